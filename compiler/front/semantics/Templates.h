// What the type foundations use of the templates subsystem: the comparison of dependent
// qualifications and expressions, the substitution that resolves alias-template instances, and
// class instantiation on demand.

#pragma once

#include "compiler/front/semantics/TemplateStack.h"
#include "compiler/tree/Object.h"
#include "compiler/tree/TypeElem.h"

#include <cstdint>

namespace QOR::IRI {
struct Node;
struct PackBody;
struct XSYM;
} // namespace QOR::IRI

namespace QOR::FEC {

struct EQTypesContext;
struct ParamInfo;

// How far a substitution goes: every parameter bound (instFull), what is bound (instPartial),
// no class instantiated (instSimplify), auto placeholders replaced (instAuto); subst expands an
// alias template named with dependent arguments all the same.
enum InstTypeModeE : int32_t { instFull = 0, instPartial = 1, instSimplify = 2, instAuto = 3 };

struct InstTypeMode {
    InstTypeMode(int32_t mode, bool first, bool second)
        : mode(mode), first(first), second(second) {}

    operator InstTypeModeE() const { return static_cast<InstTypeModeE>(mode); }
    bool subst() const { return first; }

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
// The initialiser a non-static data member of a class instance takes from its template, made
// on first use; null when there is none.
IRI::Node *instantiateMemInit(IRI::SmallObject *member);
// The default argument of a function made from a template for its parameter at position (as
// FunctionParam counts), made on its first use and kept.
IRI::Node *InstantiateFunctionDefaultArgument(IRI::SmallObject *function, int position);
// Makes every default argument of a function made from a template that its type marks.
void instantiateDefaultArguments(IRI::SmallObject *function);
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
IRI::SmallObject *PartialOrdering(IRI::ObjectsByCreation *set, IRI::Node *templateArgs,
                                  int argCount, bool flag);

// Keeps the parameter bindings of up to 16 templates for a scope and restores them, newest
// first, when it ends (also when an exception passes). A 17th template is not saved.
class TemplateSentinel {
public:
    static constexpr int kRoom = 16;

    TemplateSentinel(IRI::SmallObject *tmpl, bool nullOnRestore, bool unused);
    explicit TemplateSentinel(bool nullOnRestore);
    ~TemplateSentinel();
    TemplateSentinel(const TemplateSentinel &) = delete;
    TemplateSentinel &operator=(const TemplateSentinel &) = delete;

    bool SaveInst(IRI::SmallObject *tmpl);
    void restoreInst();
    int saved() const { return count_; }

    static void init() { count = 0; }
    // The number of live sentinels.
    static int count;

private:
    IRI::SmallObject *templates_[kRoom] = {};
    IRI::SmallObject *instances_[kRoom] = {};
    IRI::Node *actuals_[kRoom] = {};
    int count_ = 0;
    bool nullOnRestore_;
};

// Marks a template's parameter list as in deduction for a scope.
class DeductionSentinel {
public:
    explicit DeductionSentinel(IRI::SmallObject *tmpl);
    ~DeductionSentinel();
    DeductionSentinel(const DeductionSentinel &) = delete;
    DeductionSentinel &operator=(const DeductionSentinel &) = delete;

private:
    IRI::SmallObject *list_;
    int saved_;
};

// Walks the actual arguments of a template-id and steps into the element vectors of packs:
// each actual is a kind (2 a type, 3 an expression node; inside a pack the pack's element kind)
// and its value.
class ActualsIterator {
public:
    struct Actual {
        int kind = 0;
        void *value = nullptr;
    };

    explicit ActualsIterator(IRI::Node *actuals);
    ActualsIterator &operator++();
    const Actual *operator->() const { return &actual_; }
    bool end() const { return entry_ == nullptr; }

private:
    // Takes the operand of the current entry, entering a non-empty pack and skipping empty ones.
    void settle();

    IRI::Node *entry_ = nullptr;
    IRI::Node *operand_ = nullptr;
    IRI::PackBody *body_ = nullptr;
    unsigned position_ = 0;
    Actual actual_;
};

// A qualified name that has been started and not finished: its state code, last name and
// specifier set.
struct QualUnfinished {
    uint64_t On(int state, IRI::XSYM *name, uint64_t specs) {
        on = true;
        this->state = state;
        this->name = name;
        this->specs = specs;
        return specs;
    }
    void Off() { *this = QualUnfinished(); }

    bool on = false;
    int state = 0;
    IRI::XSYM *name = nullptr;
    uint64_t specs = 0;
};
extern QualUnfinished globQualUnfinished;
extern bool globQualIsName;

// The postponed mode of the trial parse, set for a scope.
class PostponedModeSentinel {
public:
    explicit PostponedModeSentinel(bool on);
    ~PostponedModeSentinel();
    PostponedModeSentinel(const PostponedModeSentinel &) = delete;
    PostponedModeSentinel &operator=(const PostponedModeSentinel &) = delete;

private:
    bool saved_;
};
void setPostponedMode(bool on);

// The declared type of an auto variable with its placeholder deduced from an initialiser
// expression (declared plays the parameter, initialiser the argument); null after a diagnostic.
IRI::TypeElem *autoDeduction(IRI::TypeElem *declared, IRI::TypeElem *initialiser, IRI::Node *init,
                             IRI::Node *where);
// The same from a braced list.
IRI::TypeElem *autoInitListDeduction(IRI::TypeElem *declared, IRI::Node *list);
// A type that contains an auto placeholder: null when it has none, else the type with the
// placeholder replaced (the type itself when no replacement is given).
IRI::TypeElem *checkAuto(IRI::TypeElem *type, IRI::TypeElem *replacement);
// The auto placeholder on a type's declarator path (through pointers, references, arrays,
// pointers to members and function return types), or null.
IRI::TypeElem *checkAuto0(IRI::TypeElem *type);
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
// The template whose body is being replayed, or null; whether a template header is open.
IRI::SmallObject *getBodyLexemOriginal();
bool templateStackNotEmpty();
// Reports and drops a template header over a declaration that cannot be a template.
void LinkTemplateError(IRI::SmallObject *object);
// Reports a parameter pack of a statement used outside a pack expansion.
bool checkNoPackExpansion(IRI::Node *statement);
// Closes a template argument list at its ">": the header level and the parser state.
void processRightAngle();
// The class template that a type names through its declarators, or null.
IRI::SmallObject *CheckObjectTypeForTemplate(IRI::TypeElem *type);
// Whether the expression holds a construct that may throw.
bool checkTreeForExceptionsThrown(IRI::Node *node);

} // namespace QOR::FEC
