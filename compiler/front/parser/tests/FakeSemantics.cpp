// Working stand-ins for the semantic services the token layer calls, for its tests: a display of
// scope levels that trials open and close, a lookup table the tests fill, and records of the
// calls made.

#include "compiler/front/parser/tests/FakeSemantics.h"

#include "compiler/base/kernel/Unavailable.h"
#include "compiler/front/parser/ExtendedLexan.h"
#include "compiler/front/semantics/ClassifierServices.h"
#include "compiler/front/semantics/ExpressionTyping.h"
#include "compiler/front/semantics/LookUp.h"
#include "compiler/front/semantics/Neighbours.h"
#include "compiler/front/semantics/Selectors.h"
#include "compiler/front/semantics/Specifiers.h"
#include "compiler/front/semantics/Table.h"
#include "compiler/front/semantics/Tree2.h"
#include "compiler/front/semantics/Types2.h"
#include "compiler/tree/Node.h"
#include "compiler/tree/NodeOps.h"

namespace QOR::FEC {

namespace testing {
FakeScopes fakeScopes;
}
using testing::fakeScopes;

int32_t WeAreInTemplateHeader = 0;
int32_t WeAreInTemplateDeclaration = 0;
// The classification stand-ins read the lexems through the token layer under test.
ParserQueries parserQueries = {nullptr, nullptr, nullptr, Step,    Forget,  Recall,  lastId,
                               &yylval, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                               nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                               nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                               nullptr, nullptr, nullptr, nullptr};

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
// Names before "::" (kind 5) and tags (kinds 2 and 3) find only what can stand there.
IRI::SmallObject *FindId(IRI::XSYM *name, int kind) {
    auto found = fakeScopes.names.find(name);
    if (found == fakeScopes.names.end())
        return nullptr;
    const IRI::ObModeE mode = IRI::getObMode(found->second);
    const bool scope = mode == IRI::ObClass || mode == IRI::ObEnum || mode == IRI::ObNamsp;
    if ((kind == SK_QUALIFIER && !scope && mode != IRI::ObTypedef) ||
        ((kind == SK_CLASS || kind == SK_CLASS_ONLY) && !scope))
        return nullptr;
    return found->second;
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
ContextSentinel::ContextSentinel(IRI::SmallObject *, IRI::SmallObject *)
    : savedContext_{}, savedBlockContext_{}, savedPassNo_{}, savedDspMode_{},
      savedMemInitProcessing_{} {}
ContextSentinel::~ContextSentinel() = default;
void addToTemplateAccessList(IRI::SmallObject *, IRI::SmallObject *, IRI::SmallObject *,
                             IRI::Node *, IRI::Node *) {}
void add_nested_access_list(IRI::SmallObject *, IRI::SmallObject *, IRI::SmallObject *) {}
int CheckAccessRights(IRI::SmallObject *member, IRI::Node *, IRI::SmallObject *,
                      IRI::SmallObject *) {
    fakeScopes.checked.push_back(member);
    return 1;
}
void CheckDefaultCtor(IRI::SmallObject *, IRI::Node *, int, bool, IRI::SmallObject *) {}
void CheckDefaultCtor(IRI::Node *, IRI::SmallObject *, bool) {}
void addToTemplateCheckList(IRI::Node *, IRI::Node *) {}

// The classification of names: C's three kinds of identifier from the lookup table (a typedef
// name, a tag after a class key or enum, a plain identifier); a qualified name is not read.
int QualifiedItem(int, int, bool, IRI::SmallObject *, IRI::TypeElem *) { return 0; }
int StandaloneId(int, int afterClass, Lexem *) {
    Forget();
    IRI::XSYM *name = lastId();
    yylval = {};
    IRI::SmallObject *object = FindId(name, afterClass != 0 ? SK_CLASS_ONLY : SK_ORDINARY);
    const IRI::ObModeE kind = object != nullptr ? IRI::getObMode(object) : IRI::ObNone;
    if (afterClass != 0 && (kind == IRI::ObClass || kind == IRI::ObEnum)) {
        yylval.specifier.specs.typeObject = object;
        return kind == IRI::ObClass ? TOK_QUALCLASSSPEC : TOK_QUALENUMSPEC;
    }
    if (afterClass == 0 && kind == IRI::ObTypedef) {
        yylval.specifier.specs.typeObject = object;
        return TOK_QUALTYPESPEC;
    }
    yylval.name.ident = name;
    return TOK_IDENTIFIER;
}
uint64_t CVQualCode(IRI::Node *) { return 0; }
void SetDeclarationCoordinates(Lexem *) {}
void SetQualCoordinates(Lexem *) {}
void AddQualification(IRI::SmallObject *, IRI::SmallObject *) {}
int CheckTemplateName(IRI::SmallObject *, IRI::TTTVector<IRI::SmallObject *> *, int, bool) {
    return 0;
}
bool getFromTypename() { return false; }
void setFromTypename(bool) {}
void ProcessNamespaceAlias(IRI::XSYM *) { throw SubsystemUnavailable("the fake namespaces"); }
IRI::SmallObject *NewNamespace(IRI::XSYM *, bool) {
    throw SubsystemUnavailable("the fake namespaces");
}
void incQualParsingLevel() {}
// The token layer's extern "C"/"C++" blocks open nothing here, and no body is typed.
void BeginExternSpec(int) {}
IRI::SmallObject *GetContext() { return nullptr; }
void IncTemplateHeaderLevel() { ++WeAreInTemplateHeader; }
IRI::SmallObject *CreateStartWord(int) { throw SubsystemUnavailable("the fake templates"); }
// No unit of these tests reads a dependent name.
IRI::Node *getIncomplete() { return nullptr; }
// No dependent name is ever pending here.
int ProcessIncompleteName(IRI::Node *, bool) { return 0; }
void setQualMemberNode(QualIdent *, IRI::Node *) {}

// What the classifier asks of declarations, statements and types.
IRI::SmallObject *AddId(IRI::XSYM *, IRI::ObModeE, IRI::BlockTables *) {
    throw SubsystemUnavailable("the declarations of the fake scopes");
}
IRI::Node *AddLabel(IRI::XSYM *, IRI::Node *labelOrGoto) { return labelOrGoto; }
bool ClassBody() { return fakeScopes.classBody; }
IRI::Node *CreateTypeConversion(IRI::TypeElem *type, IRI::Node *expr, bool, bool) {
    fakeScopes.conversions.push_back({type, expr});
    return expr;
}
IRI::SmallObject *CurrentClassName(IRI::XSYM *) { return nullptr; }
IRI::SmallObject *FindInScope(IRI::BlockTables *, IRI::XSYM *, int, bool, bool, bool, bool) {
    return nullptr;
}
IRI::SmallObject *CurrentFunction(bool) { return nullptr; }
Specs EmptySpecs() { return Specs{}; }
bool InTemplateHeader() { return false; }
bool LegalTemplatePosition() { return true; }
IRI::Node *SavePragmaNode(IRI::Node *node) {
    fakeScopes.pragmas.push_back(node);
    return node;
}
void SetSem(IRI::Node *node, void *p, bool) { IRI::Semantic(node) = p; }
int32_t getTypePrecision(IRI::TypeElem *type) {
    auto found = fakeScopes.precision.find(type);
    return found == fakeScopes.precision.end() ? 0 : found->second;
}
// No enumeration is defined in these tests.
IRI::SmallObject *Enumerator(IRI::XSYM *) { notAvailable("enumerations"); }

// Member selection and the operator-function lookup of expression lists lie above the token
// layer's fakes: a list is a plain one, and a member name is not classified here.
int MemberSelectorNew(bool) { notAvailable("member selection"); }
void setSelectionLeftOperand(IRI::Node **) {}
IRI::Node *CreateOpInitList(int32_t tag) { return IRI::CreateInitList(IRI::NodeTag(tag)); }

// A literal with a user-defined suffix is recorded and stands for itself; operator names are
// not classified here.
IRI::Node *selectLiteralOperator(Lexem *literal, IRI::Node *cooked) {
    fakeScopes.literals.emplace_back(literal->code, static_cast<IRI::XSYM *>(literal->ud));
    return cooked != nullptr ? cooked : IRI::CreateNode(IRI::N_FUN_CALL);
}
int SpecialFunctionId(IRI::SmallObject *, bool) { notAvailable("operator functions"); }

// No class of the scripted scopes is made from a template, and no suspended property
// initialiser is met.
IRI::SmallObject *templateOfClass(IRI::SmallObject *) { return nullptr; }
void CurrentObject1(IRI::SmallObject *) { notAvailable("the declaration analysis"); }

} // namespace QOR::FEC
