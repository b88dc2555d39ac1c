// Working stand-ins for the semantic services the token layer calls, for its tests: a display of
// scope levels that trials open and close, a lookup table the tests fill, and records of the
// calls made.

#include "compiler/front/parser/tests/FakeSemantics.h"

#include "compiler/front/semantics/Neighbours.h"
#include "compiler/tree/Node.h"

namespace QOR::FEC {

namespace testing {
FakeScopes fakeScopes;
}
using testing::fakeScopes;

int32_t WeAreInTemplateHeader = 0;
ParserQueries parserQueries = {};

IRI::SmallObject *CurrentClass() { return nullptr; }
int CurrentLevel() { return fakeScopes.level; }
IRI::BlockTables *CurrentScope() { return nullptr; }
IRI::SmallObject *DisplayTop() { return fakeScopes.top; }
IRI::SmallObject *DisplayScope(int) { return fakeScopes.top; }
void takeOffScope() { --fakeScopes.level; }
void RemoveScope(bool) { --fakeScopes.level; }
void DestroyLastObject(IRI::SmallObject *object, IRI::BlockTables *) {
    fakeScopes.destroyed.push_back(object);
}
bool isInTemplate(IRI::SmallObject *) { return false; }
IRI::TypeElem *globDummy() { return nullptr; }
IRI::Node *ProcessParamThunk(IRI::SmallObject *, IRI::Node *thunk) { return thunk; }
IRI::SmallObject *FindId(IRI::XSYM *name, int) {
    auto found = fakeScopes.names.find(name);
    return found == fakeScopes.names.end() ? nullptr : found->second;
}
IRI::Node *CreateDataRefNode(IRI::SmallObject *object) {
    IRI::Node *node = IRI::CreateNode(IRI::N_DATA_REF);
    IRI::Semantic(node) = object;
    return node;
}
void IncDeclCoordLevel() { ++fakeScopes.coordLevel; }
void DecDeclCoordLevel() { --fakeScopes.coordLevel; }
bool inFormPar() { return fakeScopes.formPar; }
void setInFormPar(bool on) { fakeScopes.formPar = on; }
QualIdent *QualStruct() { return nullptr; }
QualIdent *QualStructBelow() { return nullptr; }
QualIdent *saveQualIdent(const QualIdent *) { return nullptr; }
void restoreQualIdent(QualIdent *, QualIdent *) {}
void releaseQualIdent(QualIdent *) {}
void UnqualifiedName(IRI::XSYM *, bool, IRI::SmallObject *, IRI::TypeElem *) {}
IRI::XSYM *ClassOriginName(IRI::SmallObject *) { return nullptr; }
IRI::SmallObject *MakeContext(QualIdent *, IRI::SmallObject **) { return nullptr; }
ContextState *saveContextState() { return nullptr; }
void restoreContextState(const ContextState *) {}
ContextEx GetContextEx() { return {0, nullptr}; }
IRI::SmallObject *getBlockContextAnyway() { return nullptr; }
ContextSentinel::ContextSentinel(IRI::SmallObject *, IRI::SmallObject *) : saved{} {}
ContextSentinel::~ContextSentinel() = default;
void addToTemplateAccessList(IRI::SmallObject *, IRI::SmallObject *, IRI::SmallObject *,
                             IRI::Node *, IRI::Node *) {}
void add_nested_access_list(IRI::SmallObject *, IRI::SmallObject *, IRI::SmallObject *) {}
void CheckAccessRights(IRI::SmallObject *member, IRI::Node *, IRI::SmallObject *,
                       IRI::SmallObject *) {
    fakeScopes.checked.push_back(member);
}
void CheckDefaultCtor(IRI::SmallObject *, IRI::Node *, int, bool, IRI::SmallObject *) {}
void CheckDefaultCtor(IRI::Node *, IRI::SmallObject *, bool) {}
void addToTemplateCheckList(IRI::Node *, IRI::Node *) {}

} // namespace QOR::FEC
