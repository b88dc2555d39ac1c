// The typing entry of the constant evaluator: types an expression tree and runs a fresh
// evaluator over it. Kept apart from the evaluator so that a test may script the answers of
// this one call.

#include "compiler/front/semantics/ConstExpression.h"

#include "compiler/front/semantics/ExpressionTyping.h"
#include "compiler/tree/TypeElem.h"

namespace QOR::FEC {

using namespace IRI;

general_type iCalculateTree(Node *node, bool asLvalue, bool checkMode, general_type *target,
                            SmallObject *member, bool ignored) {
    if (node == nullptr)
        return general_type();
    // A member initialiser is typed through its expression; it evaluates as not constant.
    Node *typed = Type(node) == N_INIT_MEMBER ? Operand(node, 0) : node;
    if (typed == nullptr || !TreeTypableNode(Type(typed)))
        return general_type();
    try {
        hookedTreeType(typed, false);
    } catch (const Btype &) {
        return general_type();
    }
    if (TypeDependent(typed) || ValueDependent(typed)) {
        general_type dependent;
        dependent.kind = CT_DEPENDENT;
        return dependent;
    }
    CalculateTree evaluator(checkMode);
    return evaluator.iCalculateTree(node, asLvalue, target, member, ignored);
}

} // namespace QOR::FEC
