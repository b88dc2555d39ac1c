// The operator nodes the parser builds, with the parse-time lookup of the non-member operator
// functions visible for them; the operator name of each node tag; and the lookups of operator,
// allocation and deallocation functions.

#include "compiler/front/semantics/Overloading.h"
#include "compiler/front/semantics/OperatorServices.h"

#include "compiler/base/kernel/FrontEndServices.h"
#include "compiler/front/lexer/Words.h"
#include "compiler/front/semantics/ExpressionTyping.h"
#include "compiler/front/semantics/LookUp.h"
#include "compiler/front/semantics/ScopeDisplay.h"
#include "compiler/front/semantics/Tree2.h"
#include "compiler/tree/BlockTables.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/NodeOps.h"
#include "compiler/tree/ObjectAttributes.h"

#include <vector>

namespace QOR::FEC {

using namespace IRI;

// Gives operator nodes, as the parser builds them, the non-member functions that an unqualified
// lookup of their operator name finds, so that a later resolution can rank them together with
// members. The switch below maps a node tag to that name; the tree builders link the operands
// first and then run the lookup, whose result goes into the semantic or the reserve word of the
// node. Separate from this, single functions are looked up by name in a class or in the global
// scope, and the searches for allocation and deallocation functions try one such lookup after
// another until one succeeds.
XSYM *OperatorName(int tag) {
    switch (NodeTag(tag)) {
    case N_NEGATION:
        return NameNegation;
    case N_PLUS:
    case N_UNARY_PLUS:
        return NamePlus;
    case N_MINUS:
    case N_UNARY_MINUS:
        return NameMinus;
    case N_MULT:
    case N_UNARY_MUL:
        return NameMult;
    case N_DIVIDE:
        return NameDiv;
    case N_REST:
        return NameRest;
    case N_LEFT_SHIFT:
        return NameLeftShift;
    case N_RGHT_SHIFT:
        return NameRighShift;
    case N_LESS_THAN:
        return NameLT;
    case N_GR_THAN:
        return NameGT;
    case N_LESS_EQ:
        return NameLE;
    case N_GR_EQ:
        return NameGE;
    case N_EQ:
        return NameEQ;
    case N_NOT_EQ:
        return NameNEQ;
    case N_LOG_OR:
        return NameLogicalOr;
    case N_LOG_AND:
        return NameLogicalAnd;
    case N_AND:
    case N_UNARY_AND:
        return NameAnd;
    case N_OR:
        return NameOr;
    case N_EXCLUSIV:
        return NameExclusive;
    case N_ASSIGN:
        return NameAssign;
    case N_MULT_ASSIGN:
        return NameMulAssign;
    case N_DIV_ASSIGN:
        return NameDivAssign;
    case N_REST_ASSIGN:
        return NameRemAssign;
    case N_PLUS_ASSIGN:
        return NamePlusAssign;
    case N_MINUS_ASSIGN:
        return NameMinusAssign;
    case N_RSHIFT_ASSIGN:
        return NameRighShiftAssign;
    case N_LSHIFT_ASSIGN:
        return NameLeftShiftAssign;
    case N_AND_ASSIGN:
        return NameAndAssign;
    case N_XOR_ASSIGN:
        return NameXorAssign;
    case N_OR_ASSIGN:
        return NameOrAssign;
    case N_LIST:
    case N_COMMA:
        return NameList;
    case N_FUN_CALL:
        return NameCall;
    case N_ARROW_STAR:
        return NameIndirectPtrMemb;
    case N_TYPE_CONV:
    case N_TYPEID:
    case N_QUESTION:
        return NameQuest;
    case N_COMPLMNT:
        return NameComlement;
    case N_PRE_INC:
    case N_POST_INC:
        return NameIncrement;
    case N_PRE_DEC:
    case N_POST_DEC:
        return NameDecrement;
    case N_INDEX:
        return NameArray;
    case N_INDR_PTR:
        return NameIndirectPtr;
    default:
        return nullptr;
    }
}

// A tag without an operator name, or a name with nothing visible, leaves both words of the node
// untouched.
void findOperators(Node *node, Node *tree, bool intoSemantic) {
    (void)tree;
    XSYM *name = OperatorName(Type(node));
    if (name != nullptr) {
        int out = 0;
        TTTVector<SmallObject *> set;
        SmallObject *found = FindId(name, SK_NO_CLASSES, out, true, &set, false, nullptr);
        if (found != nullptr) {
            // The first function found stands for the reference, and the whole set goes along as
            // its candidates for ranking.
            std::vector<SmallObject *> candidates(set.begin(), set.end());
            Node *ref = CreateDataRefNode(found, &candidates);
            if (intoSemantic)
                Semantic(node) = ref;
            else
                Reserve(node) = ref;
        }
    }
    // Set even when nothing was found, so the state alone does not tell that a function set is
    // present.
    State(node) = NS_PTR_TO_TREE;
}

Node *CreateOpBinTree(Node *op, Node *left, Node *right) {
    Node *tree = CreateBinTree(op, left, right);
    // C++ allows operator = only as a member, so no non-member can apply. Compound assignments
    // such as += may be non-members and are looked up.
    if (Type(op) != N_ASSIGN)
        findOperators(op, tree, true);
    return tree;
}

Node *CreateOpUnTree(Node *op, Node *operand) {
    Node *tree = CreateUnTree(op, operand);
    // Unary and binary forms share a name: for -x the set found under NameMinus can also hold
    // two-parameter functions, which only the ranking by argument count rules out.
    findOperators(op, tree, true);
    return tree;
}

Node *CreateOpInitList(int32_t tag) {
    Node *list = CreateInitList(NodeTag(tag));
    // A list head's semantic word is its last element: the functions go into the reserve word.
    findOperators(list, list, false);
    return list;
}

SmallObject *FindOperator(XSYM *name, SmallObject *cls) {
    if (name == nullptr)
        return nullptr;
    // With a class the member lookup is final: a null result is returned without trying the global
    // scope, which is left to the callers.
    if (cls != nullptr) {
        int out = 0;
        return FindMemberPrev(cls, name, &out, true, SK_ORDINARY, true);
    }
    BlockTables *global = getBlock(DisplayScope(0));
    return global != nullptr ? FindInScopeInt(global, nullptr, name, 0, false, true) : nullptr;
}

SmallObject *FindGlobalNew(bool array) {
    // If only the single-object form is declared, a request for the array form still gets that
    // one.
    if (array) {
        if (SmallObject *f = FindOperator(NameArrayNew, nullptr))
            return f;
    }
    return FindOperator(NameNew, nullptr);
}

SmallObject *FindGlobalDelete(bool array) {
    if (array) {
        if (SmallObject *f = FindOperator(NameArrayDelete, nullptr))
            return f;
    }
    return FindOperator(NameDelete, nullptr);
}

SmallObject *FindClassNew(SmallObject *cls, bool array) {
    if (SmallObject *f = FindOperator(array ? NameArrayNew : NameNew, cls))
        return f;
    // A class that declares only the single-object form is passed over for an array: the order is
    // the class's array form, the global array form, then the global single form.
    return FindGlobalNew(array);
}

SmallObject *FindClassDelete(SmallObject *cls, bool array) {
    if (SmallObject *f = FindOperator(array ? NameArrayDelete : NameDelete, cls))
        return f;
    // Same order as for allocation, so both lookups of a class fall back alike.
    return FindGlobalDelete(array);
}

} // namespace QOR::FEC
