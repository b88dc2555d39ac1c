// What the type foundations use of the templates subsystem: the comparison of dependent
// qualifications and expressions, the substitution that resolves alias-template instances, and
// class instantiation on demand.

#pragma once

#include "compiler/tree/Object.h"
#include "compiler/tree/TypeElem.h"

#include <cstdint>
#include <set>

namespace QOR::IRI {
struct Node;
}

namespace QOR::FEC {

struct EQTypesContext;
struct ParamInfo;

// How InstantiateType substitutes: the mode code and two switches.
struct InstTypeMode {
    InstTypeMode(int32_t mode, bool first, bool second)
        : mode(mode), first(first), second(second) {}

    int32_t mode;
    bool first;
    bool second;
};

// True when two qualification trees of dependent names are the same.
bool CompareTemplateQualifications(IRI::Node *a, IRI::Node *b, EQTypesContext *ctx);
// True when two expression trees are structurally the same.
bool CompareTrees(IRI::Node *a, IRI::Node *b, EQTypesContext *ctx);
// The head type of a qualified type, or null.
IRI::TypeElem *getQualHeadType(IRI::TypeElem *type);
IRI::TypeElem *InstantiateType(IRI::TypeElem *type, IRI::SmallObject *object, IRI::Node *node,
                               InstTypeMode mode, bool flag);
// Instantiates a class-template specialisation that is only declared; 1 when it succeeded.
int MakeClassInstantiation(IRI::SmallObject *cls, bool forParameter);
// Instantiates a static data member of a class-template specialisation.
void InstantiateStaticVarMemb(IRI::SmallObject *member);
// The actual-argument list of a template-instance type.
IRI::Node *CreateActuals(IRI::TypeElem *instance);
// Instantiates a used member function of a class-template instance.
void makeFunMembInstantiationCtx(IRI::SmallObject *function, bool flag);

// Overload-resolution diagnostics are given only while this is set; deduction and
// instantiation switch it off.
extern bool templateErrorChecking;
// Non-zero when the type depends on template parameters.
int CheckTypeForTemplate(IRI::TypeElem *type, bool flag);
// Whether a type of this kind is known only from template arguments: a template parameter, a
// name qualified by a dependent type, a template instance or a decltype.
inline bool isDependentTypeTag(IRI::TypeTag tag) {
    return tag == IRI::TT_TEMPL_PAR || tag == IRI::TT_QUAL || tag == IRI::TT_INST ||
           tag == IRI::TT_DECLTYPE;
}

// Deduction of a function template's arguments from a call's argument types and the explicit
// template arguments (non-zero on success), the instance for the deduced arguments, and the
// most specialised of several instances (null when none is).
int Deduction(IRI::SmallObject *tmpl, IRI::TypeElem **argTypes, ParamInfo *args, int n, bool flag1,
              bool flag2, IRI::Node *templateArgs, bool flag3, bool flag4);
IRI::SmallObject *GenerateFunctionInstance(IRI::SmallObject *tmpl, IRI::Node *node, int *out);
IRI::SmallObject *PartialOrdering(std::set<IRI::SmallObject *> *set, IRI::Node *templateArgs,
                                  int argCount, bool flag);

// Keeps a template's parameter bindings for a scope and restores them at its end.
class TemplateSentinel {
public:
    TemplateSentinel(IRI::SmallObject *tmpl, bool flag1, bool flag2);
    ~TemplateSentinel();
    TemplateSentinel(const TemplateSentinel &) = delete;
    TemplateSentinel &operator=(const TemplateSentinel &) = delete;

private:
    IRI::SmallObject *tmpl_;
};

// Marks a template as in deduction for a scope.
class DeductionSentinel {
public:
    explicit DeductionSentinel(IRI::SmallObject *tmpl);
    ~DeductionSentinel();
    DeductionSentinel(const DeductionSentinel &) = delete;
    DeductionSentinel &operator=(const DeductionSentinel &) = delete;

private:
    IRI::SmallObject *tmpl_;
};

// The declared type of an auto variable with its placeholder deduced from an initialiser
// expression (declared plays the parameter, initialiser the argument); null after a diagnostic.
IRI::TypeElem *autoDeduction(IRI::TypeElem *declared, IRI::TypeElem *initialiser, IRI::Node *init,
                             IRI::Node *where);
// The same from a braced list.
IRI::TypeElem *autoInitListDeduction(IRI::TypeElem *declared, IRI::Node *list);
// A type that contains an auto placeholder: null when it has none, else the type with the
// placeholder replaced (the type itself when no replacement is given).
IRI::TypeElem *checkAuto(IRI::TypeElem *type, IRI::TypeElem *replacement);
// Makes qual the pending dependent qualification (null: none is pending).
void setIncomplete(IRI::Node *qual);
// Appends a type to a dependent qualification tree (a new one when qual is null).
IRI::Node *AddTypeToQual(IRI::Node *qual, IRI::TypeElem *type, bool flag);
// Whether a type contains a parameter pack; error 819 when it has none.
bool checkPackExpansion(IRI::TypeElem *type);
// Matches the open template header against a class declaration.
void CheckTemplateHeader(IRI::SmallObject *cls, int level, bool *isSpecialization);
// Whether a qualified type names a template through its qualification.
bool isTemplateQual(IRI::TypeElem *type);
// The templates being defined.
struct TemplateStack {
    static bool InTemplate();
    static bool IsCurrent(IRI::SmallObject *object);
    // Whether an explicit instantiation is being declared.
    static bool ExplInstDeclared();
};

// The template whose body is being replayed, or null; whether a template header is open.
IRI::SmallObject *getBodyLexemOriginal();
bool templateStackNotEmpty();
// Reports and drops a template header over a declaration that cannot be a template.
void LinkTemplateError(IRI::SmallObject *object);
// Reports a parameter pack of a statement used outside a pack expansion.
void checkNoPackExpansion(IRI::Node *statement);
// Closes a template argument list at its ">": the header level and the parser state.
void processRightAngle();
// Whether a type names a class template that has not been instantiated.
bool CheckObjectTypeForTemplate(IRI::TypeElem *type);
// Whether the expression holds a construct that may throw.
bool checkTreeForExceptionsThrown(IRI::Node *node);

} // namespace QOR::FEC
