// The actions of primary expressions: names, parenthesised expressions, sizeof with its operand
// forms, and comma-separated expression lists. They build the expression trees only; typing
// happens when the body is walked.
//
// sizeof keeps the unevaluated-context level found at its keyword and restores it once its
// operand is complete, so nested sizeof operands restore correctly.

#include "compiler/app/kernel/Diagnostics.h"
#include "compiler/app/kernel/FrontEndServices.h"
#include "compiler/front/parser/ExtendedLexan.h"
#include "compiler/front/parser/SemanticValue.h"
#include "compiler/front/parser/grammar/RuleActions.h"
#include "compiler/front/semantics/Context.h"
#include "compiler/front/semantics/ExpressionTyping.h"
#include "compiler/front/semantics/Names.h"
#include "compiler/front/semantics/Tree2.h"
#include "compiler/front/semantics/TreeType.h"
#include "compiler/front/semantics/Types.h"
#include "compiler/tree/Node.h"
#include "compiler/tree/NodeOps.h"

#include <cstring>

namespace QOR::FEC {

using namespace IRI;

namespace {

// SizeofKeyword: the sizeof node and the unevaluated-context level before the keyword.
struct SizeofValue {
    Node *node;
    intptr_t outerLevel;
};

SizeofValue sizeofOf(const SemanticValue &value) {
    SizeofValue view{};
    std::memcpy(&view, &value, sizeof view);
    return view;
}

// The end of a sizeof: the expression state, the level restored, the node over its operand.
Node *finishSizeof(const SemanticValue &keyword, Node *operand) {
    const SizeofValue value = sizeofOf(keyword);
    SetState(5);
    SetExprOnly(1);
    unevaluatedContext = uneval(value.outerLevel);
    return CreateUnTree(value.node, operand);
}

// A type written in an expression must not define one.
void typeDefinitionInExpression() {
    if (IsTypeDefined != 0) {
        IsTypeDefined = 0;
        MakeError(errorTypeDefinitionInExpression);
    }
}

} // namespace

int SizeofKeyword_716(SemanticValue &result, SemanticValue *rhs) {
    SetExprOnly(0);
    SizeofValue value{rhs[0].node, intptr_t(unevaluatedContext)};
    if (value.node == nullptr)
        value.node = CreateNode(N_SIZEOF);
    result = {};
    std::memcpy(&result, &value, sizeof value);
    unevaluatedContext = 4;
    IsTypeDefined = 0;
    return 0;
}

int SizeofTypeName_719(SemanticValue &result, SemanticValue *rhs) {
    result = rhs[0];
    return 0;
}

int SizeofTypeName_720(SemanticValue &result, SemanticValue *rhs) {
    result = rhs[0];
    return 0;
}

int ParenTypeId_721(SemanticValue &result, SemanticValue *rhs) {
    result.type = checkNoAuto(rhs[1].type, nullptr);
    return 0;
}

int ParenExpr_724(SemanticValue &result, SemanticValue *rhs) {
    CheckPointerToMember(rhs[1].node);
    result.node = ConvertListToComma(rhs[1].node);
    SetState(5);
    return 0;
}

int ParenExpr_725(SemanticValue &result, SemanticValue *) {
    result.node = nullptr;
    return 0;
}

int OperatorExpr_748(SemanticValue &result, SemanticValue *rhs) {
    typeDefinitionInExpression();
    checkTemplateUsage(rhs[1].type);
    result.node = finishSizeof(rhs[0], CreateTypeIdNode(rhs[1].type, false));
    return 0;
}

int OperatorExpr_749(SemanticValue &result, SemanticValue *rhs) {
    TypeElem *type = MakeTypeId(3, rhs[1].specifier.specs, EmptyType(), true);
    Node *node = finishSizeof(rhs[0], CreateTypeIdNode(type, false));
    if (!getFeature(69))
        MakeError(errorSizeofWithoutBrackets);
    result.node = node;
    return 0;
}

int OperatorExpr_750(SemanticValue &result, SemanticValue *rhs) {
    result.node = finishSizeof(rhs[0], rhs[1].node);
    return 0;
}

int OperatorExpr_769(SemanticValue &result, SemanticValue *rhs) {
    QualIdent *record = rhs[0].name.qualified;
    if (record->node == nullptr)
        result.node = undefinedName(record);
    else if (record->count > 0)
        result.node = record->node;
    else
        result.node = checkName(record->node);
    return 0;
}

int OperatorExpr_770(SemanticValue &result, SemanticValue *rhs) {
    result.node = rhs[1].name.qualified->node;
    return 0;
}

int OperatorExpr_771(SemanticValue &result, SemanticValue *rhs) {
    result.node = rhs[1].name.qualified->node;
    return 0;
}

int Expression_806(SemanticValue &result, SemanticValue *rhs) {
    result.node = AddListNode(CreateOpInitList(N_LIST), rhs[0].node, false);
    return 0;
}

int Expression_807(SemanticValue &result, SemanticValue *rhs) {
    result.node = AddListNode(rhs[0].node, rhs[2].node, false);
    return 0;
}

int CommaOp_808(SemanticValue &, SemanticValue *) {
    SetExprOnly(1);
    return 0;
}

} // namespace QOR::FEC
