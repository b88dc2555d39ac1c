// The paths of address values and the ordering of two addresses by them. Where the dialect
// orders addresses of one object, each address carries the chain of index and member steps
// that led from the object to it: a DATA-REF of the object (or a TYPEID of the type of an
// evaluator block) innermost, wrapped by an INDEX node per index step and a DIR-PTR node per
// member step. Two addresses into the same object compare by the first step where their paths
// part: the sums of index offsets inside an array, the members' offsets inside a class.

#include "compiler/front/semantics/ConstExpression.h"

#include "compiler/base/kernel/FrontEndServices.h"
#include "compiler/front/semantics/Tree2.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/NodeOps.h"
#include "compiler/tree/ObjectAttributes.h"
#include "compiler/tree/TypeQueries.h"

namespace QOR::FEC {

using namespace IRI;

namespace {

bool pathsOn() { return getFeature(216); }

// A new path holder over node, which becomes the value's path.
void setPath(general_type &value, Node *node) { value._82.ptr.tree = createSharedTree(node); }

// A private copy of the value's path, or the innermost node of a new one. Copies of a value
// share their path, so a step is added to a copy, never to the shared tree itself.
Node *pathCopy(general_type &value) {
    Node *path = getSharedTree(value._82.ptr.tree);
    if (path != nullptr)
        return CopySubtree(path);
    const uintptr_t *w = value._82.ptr.words;
    if (w[AW_BASE] == GT_BASE_OBJECT && value.status != GS_INDETERMINATE && w[AW_OBJECT] != 0)
        return CreateDataRefNode(reinterpret_cast<SmallObject *>(w[AW_OBJECT]));
    return CreateTypeIdNode(reinterpret_cast<TypeElem *>(w[AW_OBJECT_TYPE]), false);
}

// The type an innermost path node stands for.
TypeElem *innermostType(Node *node) {
    if (Type(node) == N_TYPEID)
        return static_cast<TypeElem *>(Semantic(node));
    auto *object = static_cast<SmallObject *>(Semantic(node));
    return object != nullptr ? getType(object) : nullptr;
}

int64_t indexOffset(Node *step) {
    Node *literal = Operand(step, 1);
    return literal != nullptr && Semantic(literal) != nullptr
               ? literalTextValue(static_cast<const char *>(Semantic(literal)))
               : 0;
}

SmallObject *stepMember(Node *step) {
    Node *member = Operand(step, 2);
    return member != nullptr ? static_cast<SmallObject *>(Semantic(member)) : nullptr;
}

} // namespace

Node *PTRComparison::sink(Node *node) {
    while (node != nullptr && (Type(node) == N_INDEX || Type(node) == N_DIR_PTR))
        node = Operand(node, 0);
    return node;
}

Node *PTRComparison::prev(Node *node) {
    Node *holder = node != nullptr ? Up(node) : nullptr;
    Node *parent = holder != nullptr ? Left(holder) : nullptr;
    return parent != nullptr && (Type(parent) == N_INDEX || Type(parent) == N_DIR_PTR) ? parent
                                                                                       : nullptr;
}

void createPath(general_type &value) {
    if (pathsOn())
        setPath(value, pathCopy(value));
}

void addIndexToPath(general_type &value, int32_t offset) {
    if (!pathsOn())
        return;
    Node *step =
        CreateBinTree(CreateNode(N_INDEX), pathCopy(value),
                      CreateIntConstNode(offset, getFundamentalType(TP_INT), nullptr, false));
    setPath(value, step);
}

void addMemberToPath(general_type &value, SmallObject *member) {
    if (!pathsOn())
        return;
    Node *step = CreateTripletTree(CreateNode(N_DIR_PTR), pathCopy(value), nullptr,
                                   CreateDataRefNode(member));
    setPath(value, step);
}

void clearPath(general_type &value) {
    if (pathsOn())
        value._82.ptr.tree = shared_tree();
}

void comparePtr(general_type &left, general_type &right, NodeTag op, TypeElem *, TypeElem *) {
    const bool address = left.kind == CT_POINTER || left.kind == CT_REFERENCE;
    if (left.kind != right.kind || !address) {
        left = general_type();
        return;
    }
    const uintptr_t *x = left._82.ptr.words, *y = right._82.ptr.words;
    if (x[AW_BASE] != y[AW_BASE] ||
        (x[AW_BASE] == GT_BASE_OBJECT && x[AW_OBJECT] != y[AW_OBJECT]) ||
        (x[AW_BASE] == GT_BASE_BLOCK && x[AW_BLOCK] != y[AW_BLOCK])) {
        left = general_type();
        return;
    }
    Node *l = getSharedTree(left._82.ptr.tree), *r = getSharedTree(right._82.ptr.tree);
    if ((l == nullptr && int32_t(x[AW_TARGET_OFFSET]) != 0) ||
        (r == nullptr && int32_t(y[AW_TARGET_OFFSET]) != 0) || (l == nullptr) != (r == nullptr)) {
        left = general_type();
        return;
    }
    enum Outcome { LESS, EQUAL, GREATER, UNKNOWN };
    Outcome outcome = EQUAL;
    if (l != nullptr) {
        l = PTRComparison::sink(l);
        r = PTRComparison::sink(r);
        TypeElem *inner = l != nullptr ? innermostType(l) : nullptr;
        bool pending = inner != nullptr && !grpCLASS(inner);
        int64_t sumLeft = 0, sumRight = 0;
        bool sharedOffset = false;
        for (outcome = UNKNOWN; outcome == UNKNOWN;) {
            Node *nl = PTRComparison::prev(l), *nr = PTRComparison::prev(r);
            if (pending) {
                if (nl != nullptr && Type(nl) == N_INDEX) {
                    sumLeft += indexOffset(nl);
                    l = nl;
                } else if (nr != nullptr && Type(nr) == N_INDEX) {
                    sumRight += indexOffset(nr);
                    r = nr;
                } else if (sumLeft != sumRight) {
                    outcome = sumLeft < sumRight ? LESS : GREATER;
                } else {
                    pending = false;
                }
                continue;
            }
            if ((nl == nullptr) != (nr == nullptr)) {
                left = general_type();
                return;
            }
            if (nl == nullptr) {
                outcome = EQUAL;
                break;
            }
            SmallObject *ml = Type(nl) == N_DIR_PTR ? stepMember(nl) : nullptr;
            SmallObject *mr = Type(nr) == N_DIR_PTR ? stepMember(nr) : nullptr;
            if (ml == nullptr || mr == nullptr || getAccess(ml) != getAccess(mr)) {
                left = general_type();
                return;
            }
            if (ml != mr) {
                const int32_t ol = getOffset(ml), orr = getOffset(mr);
                if (ol != orr) {
                    outcome = ol < orr ? LESS : GREATER;
                    break;
                }
                if (ol != 0 || sharedOffset) {
                    left = general_type();
                    return;
                }
                sharedOffset = true;
            }
            TypeElem *memberType = getType(ml);
            if (memberType != nullptr && grpARRAY(memberType)) {
                pending = true;
                sumLeft = sumRight = 0;
            }
            l = nl;
            r = nr;
        }
    }
    bool result;
    switch (op) {
    case N_LESS_THAN:
        result = outcome == LESS;
        break;
    case N_GR_THAN:
        result = outcome == GREATER;
        break;
    case N_LESS_EQ:
        result = outcome != GREATER;
        break;
    case N_GR_EQ:
        result = outcome != LESS;
        break;
    case N_EQ:
        result = outcome == EQUAL;
        break;
    default:
        result = outcome != EQUAL;
        break;
    }
    left = general_type();
    left.kind = CT_INTEGER;
    left.status = GS_INTEGRAL;
    left._82.value.integer = result ? 1 : 0;
}

} // namespace QOR::FEC
