// The actions of attribute-specifier sequences and alignas specifiers. A sequence is a LIST
// node whose elements are the specifiers: ATTRIBUTE nodes from the token layer and ALIGNAS nodes
// over their operand. The operand is left untyped here: the declaration that carries the list
// evaluates its alignas nodes, and the declaration actions judge which attributes it allows.
//
// An alignas of a pack keeps the pattern under a pack-expansion node, so that an instance
// expands it into one operand per element.

#include "compiler/front/parser/SemanticValue.h"
#include "compiler/front/parser/grammar/RuleActions.h"
#include "compiler/front/semantics/Packs.h"
#include "compiler/front/semantics/Tree2.h"
#include "compiler/tree/Node.h"
#include "compiler/tree/NodeOps.h"
#include "compiler/tree/TypeQueries.h"

namespace QOR::FEC {

using namespace IRI;

int AttributeSpecifierSeq_811(SemanticValue &result, SemanticValue *rhs) {
    Node *list = CreateInitList(N_LIST);
    AddListNode(list, rhs[0].node, false);
    result.node = list;
    return 0;
}

int AttributeSpecifierSeq_812(SemanticValue &result, SemanticValue *rhs) {
    result.node = AddListNode(rhs[0].node, rhs[1].node, false);
    return 0;
}

// alignas(type-id): a pack names its pattern, expanded.
int AlignasSpecifier_816(SemanticValue &result, SemanticValue *rhs) {
    TypeElem *type = rhs[2].type;
    const bool pack = type != nullptr && grpPACK(Btype(type));
    if (pack)
        type = NextCode(Btype(type), true, true);
    Node *operand = CreateTypeIdNode(type, false);
    if (pack)
        operand = addPack(operand, 0);
    result.node = CreateUnTree(rhs[0].node, operand);
    return 0;
}

int AlignasSpecifier_817(SemanticValue &result, SemanticValue *rhs) {
    result.node = CreateUnTree(rhs[0].node, rhs[2].node);
    return 0;
}

// alignas(type-id ...): the type must hold a pack to expand.
int AlignasSpecifier_818(SemanticValue &result, SemanticValue *rhs) {
    TypeElem *type = rhs[2].type;
    checkPackExpansion(type);
    result.node = CreateUnTree(rhs[0].node, addPack(CreateTypeIdNode(type, false), 0));
    return 0;
}

// alignas(expression ...): the expression must hold a pack to expand.
int AlignasSpecifier_819(SemanticValue &result, SemanticValue *rhs) {
    Node *expression = rhs[2].node;
    checkPackExpansion(expression);
    result.node = CreateUnTree(rhs[0].node, addPack(expression, 0));
    return 0;
}

} // namespace QOR::FEC
