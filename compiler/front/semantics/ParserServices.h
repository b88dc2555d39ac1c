// The services of scopes, lookup, trees, qualified names, declarations and templates that the
// parser's token layer calls: brace levels of the declaration coordinates, the scope display,
// the qualified-name records a trial parse saves, and the checks a trial parse postpones.
//
// The records, coordinates and sentinels are Context.cpp's; the services of the subsystems not
// built yet fail as not available in this build.

#pragma once

#include <cstdint>

namespace QOR::IRI {
struct BlockTables;
struct Node;
struct SmallObject;
struct XSYM;
class TypeElem;
} // namespace QOR::IRI

namespace QOR::FEC {

// ---- Scopes and lookup ----

// The innermost display level (0 is file scope), its block and its owner object.
int CurrentLevel();
IRI::BlockTables *CurrentScope();
IRI::SmallObject *DisplayTop();
// Leaves the innermost level (switching off a class's template parameters).
void takeOffScope();
// The end-of-scope checks, then leaves the innermost level.
void RemoveScope(bool checkParams);
// Removes an object made along an abandoned alternative from its block.
void DestroyLastObject(IRI::SmallObject *object, IRI::BlockTables *block);
// The owner object of a display level.
IRI::SmallObject *DisplayScope(int level);
// Whether an object lies inside a template.
bool isInTemplate(IRI::SmallObject *object);
// The dummy (error) type.
IRI::TypeElem *globDummy();
// A stored default argument typed and checked against its parameter.
IRI::Node *ProcessParamThunk(IRI::SmallObject *param, IRI::Node *thunk);
// Ordinary lookup of a name (kind 1: ordinary names); null when not found.
IRI::SmallObject *FindId(IRI::XSYM *name, int kind);
// A data-reference node of an object.
IRI::Node *CreateDataRefNode(IRI::SmallObject *object);

// ---- Qualified names and declaration coordinates ----

void IncDeclCoordLevel();
void DecDeclCoordLevel();
bool inFormPar();
void setInFormPar(bool on);

struct QualIdent;
// The current qualified-identifier record; the record below it is QualStruct() - 1.
QualIdent *QualStruct();
QualIdent *QualStructBelow();
// A pooled copy of a record; copying it back into a record and returning it to the pool; and
// returning it unused.
QualIdent *saveQualIdent(const QualIdent *record);
void restoreQualIdent(QualIdent *into, QualIdent *saved);
void releaseQualIdent(QualIdent *saved);
void UnqualifiedName(IRI::XSYM *name, bool flag, IRI::SmallObject *scope, IRI::TypeElem *type);
IRI::XSYM *ClassOriginName(IRI::SmallObject *cls);
IRI::SmallObject *MakeContext(QualIdent *record, IRI::SmallObject **qualifyingClass);
// Leaves a level of qualified-name parsing.
void decQualParsingLevel();
// The last qualifier of a record (null for an unqualified name) and its unqualified name.
IRI::SmallObject *LastQualifier(const QualIdent *record);
IRI::XSYM *UnqualifiedIdent(const QualIdent *record);

// The qualified-name stacks of the context module, saved with a trial parse.
struct ContextState;
ContextState *saveContextState();
void restoreContextState(const ContextState *state);

// The token layer's declaration flags: a friend declaration is parsed (a counter), the member
// declaration being parsed is static, a pointer-to-member declarator is read.
int32_t &wasFriend();
int32_t &wasStatic();
int32_t &wasPtrToMemb();

// The nesting of template headers being parsed.
extern int32_t WeAreInTemplateHeader;

// ---- Checks a trial parse postpones ----

struct NestAccess {
    IRI::SmallObject *member;
    IRI::SmallObject *context;
    IRI::SmallObject *object;
};
// The semantic context of a request: kind 2 is a declaration context with its object.
struct ContextEx {
    int32_t kind;
    IRI::SmallObject *object;
};
ContextEx GetContextEx();
IRI::SmallObject *getBlockContextAnyway();
// Installs a declaration and block context for its lifetime.
class ContextSentinel {
public:
    ContextSentinel(IRI::SmallObject *context, IRI::SmallObject *block);
    ContextSentinel(const ContextSentinel &) = delete;
    ContextSentinel &operator=(const ContextSentinel &) = delete;
    ~ContextSentinel();

private:
    IRI::SmallObject *savedContext_;
    IRI::SmallObject *savedBlockContext_;
    int32_t savedPassNo_;
    int savedDspMode_;
    bool savedMemInitProcessing_;
};
void addToTemplateAccessList(IRI::SmallObject *member, IRI::SmallObject *context,
                             IRI::SmallObject *object, IRI::Node *node, IRI::Node *templ);
void add_nested_access_list(IRI::SmallObject *member, IRI::SmallObject *context,
                            IRI::SmallObject *object);
// Non-zero when the member is accessible or its check is postponed; error 268 otherwise.
int CheckAccessRights(IRI::SmallObject *member, IRI::Node *node, IRI::SmallObject *context,
                      IRI::SmallObject *object);
void CheckDefaultCtor(IRI::SmallObject *object, IRI::Node *node, int value, bool flag,
                      IRI::SmallObject *other);
void CheckDefaultCtor(IRI::Node *node, IRI::SmallObject *object, bool flag);
void addToTemplateCheckList(IRI::Node *a, IRI::Node *b);
// The value of a noexcept clause (its node's value word); false while it cannot be
// evaluated yet.
bool processNoexceptSpecification(IRI::Node *noexceptNode);

} // namespace QOR::FEC
