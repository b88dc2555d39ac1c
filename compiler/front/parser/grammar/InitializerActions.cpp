// The actions of initializers: the "=", parenthesised and braced forms that may follow a
// declarator, braced lists with C99 designators and pack expansions, the forms whose lexems the
// token layer stored, and the pure specifier. They build nodes only; the declaration actions
// hand them to the initialisation of the declared object. The static_assert declaration, whose
// check belongs to the same initialisation services, and the "[" of an array bound, which
// opens an expression like that of a designator, are here too.

#include "compiler/base/kernel/FrontEndServices.h"
#include "compiler/base/kernel/FrontendFeatures.h"
#include "compiler/front/lexer/Lexem.h"
#include "compiler/front/parser/ExtendedLexan.h"
#include "compiler/front/parser/SemanticValue.h"
#include "compiler/front/parser/grammar/RuleActions.h"
#include "compiler/front/semantics/Context.h"
#include "compiler/front/semantics/Initialisation.h"
#include "compiler/front/semantics/Templates.h"
#include "compiler/front/semantics/Tree2.h"
#include "compiler/tree/Node.h"
#include "compiler/tree/NodeOps.h"

namespace QOR::FEC {

using namespace IRI;

namespace {

// Dialect switches the initializer grammar consults.
constexpr int kBracedInitialisation = 197;
constexpr int kDesignators = 140;

void setInitializer(SemanticValue &result, intptr_t kind, Node *node) {
    result.initializer = {};
    result.initializer.kind = kind;
    result.initializer.node = node;
}

void restoreTypeSpec(const SemanticValue &saved) { SetTypeSpec(int(saved.savedMode.mode), false); }

// A list element followed by "...": a syntax error without pack expansions, else wrapped in a
// pack expansion when it names a pack (error 819 otherwise).
Node *packElement(Node *clause) {
    if (!getFeature(featurePackExpansions)) {
        yyerror(2);
        return clause;
    }
    return checkPackExpansion(clause) ? addPack(clause, 0) : clause;
}

Node *newList(Node *clause) {
    Node *list = CreateInitList(N_LIST);
    return AddListNode(list, clause, true);
}

} // namespace

int InitializerOpt_256(SemanticValue &result, SemanticValue *rhs) {
    SetExprOnly(0);
    result.initializer = rhs[0].initializer;
    return 0;
}

int BraceOrEqualInitOpt_257(SemanticValue &result, SemanticValue *) {
    setInitializer(result, 0, nullptr);
    return 0;
}

int BraceOrEqualInitOpt_258(SemanticValue &result, SemanticValue *rhs) {
    SetExprOnly(0);
    result.initializer = rhs[0].initializer;
    return 0;
}

int Initializer_260(SemanticValue &result, SemanticValue *rhs) {
    setInitializer(result, 1, rhs[0].node);
    return 0;
}

int Initializer_261(SemanticValue &result, SemanticValue *) {
    setInitializer(result, 3, nullptr);
    return 0;
}

int BraceOrEqualInit_262(SemanticValue &result, SemanticValue *rhs) {
    restoreTypeSpec(rhs[0]);
    setInitializer(result, 0, rhs[1].node);
    return 0;
}

int BraceOrEqualInit_263(SemanticValue &result, SemanticValue *rhs) {
    if (!getFeature(kBracedInitialisation))
        yyerror(2);
    setInitializer(result, 2, rhs[0].node);
    return 0;
}

// The stored lexems stand for the initializer: no node, the kind word as it came.
int BraceOrEqualInit_264(SemanticValue &result, SemanticValue *rhs) {
    const SemanticValue saved = rhs[0];
    restoreTypeSpec(saved);
    result.initializer.kind = saved.initializer.kind;
    result.initializer.node = nullptr;
    return 0;
}

int BraceOrEqualInit_265(SemanticValue &result, SemanticValue *rhs) {
    result.initializer.kind = rhs[0].initializer.kind;
    result.initializer.node = nullptr;
    return 0;
}

int ParenInitializer_266(SemanticValue &result, SemanticValue *rhs) {
    restoreTypeSpec(rhs[0]);
    result.node = rhs[1].node;
    return 0;
}

int BracedInitList_269(SemanticValue &result, SemanticValue *rhs) {
    Node *list = rhs[1].node;
    Type(list) = N_AGGREGATE;
    if (rhs[0].node != nullptr)
        Pos(list) = Pos(rhs[0].node);
    result.node = list;
    return 0;
}

int BracedInitList_270(SemanticValue &result, SemanticValue *rhs) {
    Node *list = CreateInitList(N_AGGREGATE);
    if (rhs[0].node != nullptr)
        Pos(list) = Pos(rhs[0].node);
    result.node = list;
    return 0;
}

int BracedInitClose_272(SemanticValue &, SemanticValue *rhs) {
    if (rhs[0].lexem != nullptr)
        deleteLexem(rhs[0].lexem);
    return 0;
}

int InitializerList_273(SemanticValue &result, SemanticValue *rhs) {
    result.node = newList(rhs[0].node);
    return 0;
}

int InitializerList_274(SemanticValue &result, SemanticValue *rhs) {
    result.node = newList(packElement(rhs[0].node));
    return 0;
}

int InitializerList_275(SemanticValue &result, SemanticValue *rhs) {
    result.node = AddListNode(rhs[0].node, rhs[2].node, true);
    return 0;
}

int InitializerList_276(SemanticValue &result, SemanticValue *rhs) {
    result.node = AddListNode(rhs[0].node, packElement(rhs[2].node), true);
    return 0;
}

// The designators' list with the value as its last element.
int InitializerClause_278(SemanticValue &result, SemanticValue *rhs) {
    if (!getFeature(kDesignators))
        return 1;
    result.node = AddListNode(rhs[0].node, rhs[1].node, true);
    return 0;
}

int DesignatorList_282(SemanticValue &result, SemanticValue *rhs) {
    if (!getFeature(kDesignators))
        return 1;
    result.node = AddListNode(CreateInitList(N_DESIGNATORS), rhs[0].node, true);
    return 0;
}

int DesignatorList_283(SemanticValue &result, SemanticValue *rhs) {
    if (!getFeature(kDesignators))
        return 1;
    result.node = AddListNode(rhs[0].node, rhs[1].node, true);
    return 0;
}

int Designator_284(SemanticValue &result, SemanticValue *rhs) {
    if (!getFeature(kDesignators)) {
        yyerror(2);
        return 1;
    }
    Node *index = rhs[1].node;
    Node *designator = CreateUnTree(CreateNode(N_DESIGNATOR), index);
    ReserveOffset(designator) = N_INDEX;
    if (index != nullptr)
        Pos(designator) = Pos(index);
    result.node = designator;
    return 0;
}

int Designator_285(SemanticValue &result, SemanticValue *rhs) {
    if (!getFeature(kDesignators)) {
        yyerror(2);
        return 1;
    }
    QualIdent *name = rhs[1].name.qualified;
    Node *member = name != nullptr ? name->node : nullptr;
    if (member == nullptr && name != nullptr) {
        member = CreateNode(N_MEMBER);
        Semantic(member) = name->name;
        Line(member) = name->line;
        Col(member) = name->column;
    }
    Node *designator = CreateUnTree(CreateNode(N_DESIGNATOR), member);
    ReserveOffset(designator) = N_DIR_PTR;
    if (member != nullptr)
        Pos(designator) = Pos(member);
    result.node = designator;
    return 0;
}

// A member designator whose name is missing (after the syntax error): no designator. Without this
// action the "." token's value would stand as the designator node.
int Designator_286(SemanticValue &result, SemanticValue *) {
    result.node = nullptr;
    return 0;
}

// The "[" of an array bound: an expression follows, read with no type-specifier mode.
int ArrayOpen_790(SemanticValue &result, SemanticValue *) {
    SetState(5);
    SetExprOnly(1);
    result.savedMode.mode = uint64_t(GetTypeSpec());
    SetTypeSpec(0, false);
    return 0;
}

// The "[" of a subscript designator: an expression follows.
int DesignatorBracket_791(SemanticValue &, SemanticValue *) {
    SetState(5);
    SetExprOnly(1);
    return 0;
}

int StaticAssertKeyword_60(SemanticValue &, SemanticValue *) {
    SetState(5);
    return 0;
}

int StaticAssertDeclaration_61(SemanticValue &result, SemanticValue *rhs) {
    result.node = processStaticAssert(rhs[2].node, rhs[4].node);
    return 0;
}

int PureSpecifierOpt_287(SemanticValue &result, SemanticValue *) {
    setInitializer(result, 0, nullptr);
    return 0;
}

int PureSpecifier_289(SemanticValue &result, SemanticValue *rhs) {
    restoreTypeSpec(rhs[0]);
    setInitializer(result, 0, rhs[1].node);
    return 0;
}

} // namespace QOR::FEC
