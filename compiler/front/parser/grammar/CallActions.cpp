// The actions of function calls: the call's opening parenthesis makes the FUN-CALL node, and the
// call rules hang the callee and the argument list below it. The call is typed when the body is
// walked.

#include "compiler/front/parser/ExtendedLexan.h"
#include "compiler/front/parser/SemanticValue.h"
#include "compiler/front/parser/grammar/RuleActions.h"
#include "compiler/tree/Node.h"
#include "compiler/tree/NodeOps.h"

namespace QOR::FEC {

using namespace IRI;

int CallOpen_715(SemanticValue &result, SemanticValue *) {
    result.node = CreateNode(N_FUN_CALL);
    SetExprOnly(1);
    return 0;
}

int OperatorExpr_755(SemanticValue &result, SemanticValue *rhs) {
    Node *callee = rhs[0].node;
    Node *call = CreateNode(N_FUN_CALL);
    if (callee != nullptr)
        Pos(call) = Pos(callee);
    result.node = CreateBinTree(call, callee, nullptr);
    return 0;
}

int OperatorExpr_756(SemanticValue &result, SemanticValue *rhs) {
    result.node = CreateBinTree(rhs[1].node, rhs[0].node, rhs[2].node);
    return 0;
}

} // namespace QOR::FEC
