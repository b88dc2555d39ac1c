// The small builders and predicates of expression nodes: constants and strings, data
// references and this, type-id nodes, conversions, pack expansions, lists and attributes,
// overloaded-set recognition, shared subtrees and source positions.
//
// New nodes take their position from the tree's current-position pointer; PosSentinel moves
// that pointer for the span of one construction.

#include "compiler/front/semantics/Tree2.h"

#include "compiler/app/kernel/Diagnostics.h"
#include "compiler/app/kernel/FrontEndServices.h"
#include "compiler/front/lexer/TreeString.h"
#include "compiler/front/semantics/Specifiers.h"
#include "compiler/front/semantics/Table.h"
#include "compiler/tree/NodeOps.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TTT.h"
#include "compiler/tree/TreeMemory.h"
#include "compiler/tree/TypeChains.h"
#include "compiler/tree/TypeQueries.h"

#include <cstdio>
#include <cstring>

namespace QOR::FEC {

using namespace IRI;

namespace {

Node *textNode(NodeTag tag, const char *text) {
    Node *n = CreateNode(tag);
    n->semantic = const_cast<char *>(text);
    return n;
}

} // namespace

Node *CreateIntegerNode(int32_t value) {
    if (value == 0)
        return textNode(N_INTEGER, PutIdent("0"));
    char text[16];
    std::snprintf(text, sizeof text, "%ld", long(value));
    return textNode(N_INTEGER, PutIdent(text));
}

Node *CreateIntegerNode(char *text) { return textNode(N_INTEGER, text); }

Node *CreateStringNode(char *text) {
    return textNode(N_STRING, reinterpret_cast<char *>(MakeString(text)));
}

char *getString(Node *node) {
    if (node == nullptr || (node->tag != N_STRING && node->tag != N_WSTRING) ||
        node->semantic == nullptr)
        return nullptr;
    return static_cast<char *>(node->semantic) + 4;
}

Node *UndefinedValue(uint64_t specifiers) {
    uint64_t mask =
        specifiers & (SP_CHAR | SP_SHORT | SP_INT | SP_LONG | SP_SIGNED | SP_UNSIGNED | SP_FLOAT |
                      SP_DOUBLE | SP_WCHAR | SP_BOOL | SP_DTOR | SP_CHAR16 | SP_CHAR32);
    NodeTag tag = N_INTEGER;
    if ((mask & SP_LONG_LONG) == SP_LONG_LONG)
        tag = N_LL_INTEGER;
    else if (mask == SP_UNSIGNED || mask == SP_INT || mask == SP_SHORT || mask == SP_SIGNED)
        tag = N_INTEGER;
    else if (mask == SP_CHAR)
        tag = N_CHARACTER;
    else if (mask == SP_LONG)
        tag = N_L_INTEGER;
    else if (mask == SP_WCHAR)
        tag = N_WCHAR;
    else if (mask == SP_FLOAT)
        tag = N_FLOAT;
    else if (mask == SP_DOUBLE)
        tag = N_DOUBLE;
    else if (mask == SP_CHAR16)
        tag = N_CHAR16;
    else if (mask == SP_CHAR32)
        tag = N_CHAR32;
    else if (mask == SP_BOOL)
        tag = N_BOOL;
    else {
        Message(3, "pos code: %lx\n", static_cast<unsigned long>(specifiers));
        InternalErrorIn(nullptr, "bad scale in fun-like conversion", "UndefinedValue");
    }
    return textNode(tag, nullptr);
}

Node *CreateDataRefNode(SmallObject *object) {
    Node *n = CreateNode(N_DATA_REF);
    n->semantic = object;
    return n;
}

Node *CreateDataRefNode(SmallObject *object, const std::vector<SmallObject *> *candidates) {
    if (candidates == nullptr || candidates->empty())
        return CreateDataRefNode(object);
    if (candidates->size() == 1)
        return CreateDataRefNode(candidates->front());
    Node *set = CreateInitList(N_FUNCTION_SET);
    for (SmallObject *candidate : *candidates)
        AddListNode(set, CreateDataRefNode(candidate), false);
    return set;
}

Node *CreateTypeIdNode(TypeElem *type, bool selfReference) {
    Node *n = CreateNode(N_TYPEID);
    n->semantic = type != nullptr ? type : static_cast<TypeElem *>(getFundamentalType(TP_VOID));
    if (selfReference)
        n->reserve = n;
    return n;
}

Node *CreateThisNode(SmallObject *thisParam) {
    if (thisParam != nullptr)
        return CreateDataRefNode(thisParam);
    Node *n = CreateNode(N_THIS);
    n->semantic = CurrentClass(true);
    return n;
}

Node *CreateThisNode() {
    SmallObject *thisParam = FirstParameter(false);
    if (thisParam == nullptr) {
        MakeError(errorThisOutsideMember, nullptr);
        return nullptr;
    }
    return CreateDataRefNode(thisParam);
}

Node *CreateTypeConversion(TypeElem *type, Node *expr, bool variablyModified, bool inPlace) {
    Node *conversion = CreateNode(N_TYPE_CONV);
    if (inPlace && expr != nullptr) {
        // The conversion takes the expression's place and identity: the expression's contents
        // move into a fresh node that becomes the operand.
        Node *moved = CreateNode(expr->tag);
        Node *links[4] = {expr->right, expr->left, expr->down, expr->up};
        *moved = *expr;
        moved->right = expr->right;
        moved->left = moved->down = moved->up = nullptr;
        if (moved->right != nullptr)
            moved->right->left = moved;
        *expr = *conversion;
        expr->left = links[1];
        expr->down = links[2];
        expr->up = links[3];
        expr->right = nullptr;
        DeleteNode(conversion);
        conversion = expr;
        expr = moved;
    }
    CreateUnTree(conversion, expr);
    conversion->semantic = type;
    conversion->reserve = nullptr;
    if (expr != nullptr)
        conversion->pos = expr->pos;
    if (variablyModified && getFeature(147)) {
        Node *dims = nullptr;
        if (variablyModifiedType(type, false, false, &dims) && dims != nullptr) {
            Node *list = CreateInitList(N_LIST);
            for (Node *holder = dims->right; holder != nullptr; holder = holder->right) {
                Node *size = holder->down;
                if (size == nullptr)
                    continue;
                if (size->tag == N_ARRAY_DIMENSION) {
                    size->up = nullptr;
                    holder->down = nullptr;
                    AddListNode(list, size, false);
                }
            }
            AddListNode(list, conversion, false);
            DestroyTree(dims, 1);
            list->tag = N_COMMA;
            list->semantic = nullptr;
            return list;
        }
    }
    return conversion;
}

Node *CreateForcedTypeConversion(TypeElem *type, Node *expr) {
    Node *conversion = CreateTypeConversion(type, expr, false, false);
    Conv *record = new (AllocTTT) Conv();
    record->kind = 2;
    conversion->reserve = record;
    return conversion;
}

bool CheckOneElement(Node *args) {
    if (args != nullptr && args->tag == N_LIST && args->right != nullptr &&
        args->right->right != nullptr) {
        MakeError(errorOneExpressionInCast, args);
        return false;
    }
    return true;
}

bool CheckExplicit(uint64_t specifiers) {
    if ((specifiers & SP_DEFINES_TYPE) == 0)
        return true;
    MakeError(errorTypeInConversion, nullptr);
    return false;
}

TypeElem *toPointer(TypeElem *type) {
    if (type == nullptr)
        return nullptr;
    switch (NUM(type, true)) {
    case TT_ARRAY:
    case TT_ARRAY_PRE:
        return addPtr(NextCode(type, false, true));
    case TT_FUNC:
        return addPtr(type);
    default:
        return type;
    }
}

Node *addPack(Node *expr, int index) {
    Node *pack = CreateUnTree(CreateNode(index != 0 ? N_PACKSHIFT : N_PACK_EXP), expr);
    if (index != 0)
        pack->reserve = reinterpret_cast<void *>(intptr_t(index));
    return pack;
}

bool isPackNode(Node *node) {
    return node != nullptr && (node->tag == N_PACK_EXP || node->tag == N_PACKSHIFT);
}

bool isAggregateNode(Node *node) { return node != nullptr && node->tag == N_AGGREGATE; }

void CorrectListNode(Node *list) { list->semantic = findLastInList(list); }

void CheckPointerToMember(Node *list) {
    if (list == nullptr || list->tag != N_LIST || list->right == nullptr ||
        list->right->right != nullptr)
        return;
    Node *element = list->right->down;
    if (element != nullptr && (element->tag == N_QUAL_NAME || element->tag == N_QUAL) &&
        element->right != nullptr)
        element->right->semantic = reinterpret_cast<void *>(intptr_t(1));
}

Node *addAttr(Node *a, Node *b) {
    if (a == nullptr)
        return b;
    if (b == nullptr)
        return a;
    return addLists(a, b);
}

void CorrectInitialization(Node *old, Node *at, Node *replacement) {
    Node *datum = at != nullptr ? at->left : nullptr;
    if (datum == nullptr || datum->tag != N_DATUM)
        return;
    auto *object = static_cast<SmallObject *>(datum->semantic);
    if (object == nullptr || object->backRef != datum || object->kind != ObVar)
        return;
    if (getVarInitValue(object) == old)
        setVarInitValue(object, replacement);
}

namespace {

bool isFunctionRef(Node *n) {
    if (n->tag != N_DATA_REF || n->semantic == nullptr)
        return false;
    auto *object = static_cast<SmallObject *>(n->semantic);
    while (object != nullptr && object->kind == ObAcc)
        object = getAccOrigin(object);
    return object != nullptr &&
           (object->kind == ObFun || object->kind == ObFunMemb || object->kind == ObFunConv);
}

Node *operandOf(Node *n, int k) {
    Node *holder = n->right;
    for (; holder != nullptr && k > 0; --k)
        holder = holder->right;
    return holder != nullptr ? holder->down : nullptr;
}

Node *overloadedSet(Node *node, SmallObject **qualifier, Node **incomplete, NodeTag a, NodeTag b,
                    int qualOperand, int nextOperand) {
    *qualifier = nullptr;
    *incomplete = nullptr;
    if (node != nullptr && node->tag == N_UNARY_AND)
        node = operandOf(node, 0);
    if (node != nullptr && (node->tag == a || node->tag == b)) {
        Node *qual = operandOf(node, qualOperand);
        if (qual != nullptr)
            *qualifier = static_cast<SmallObject *>(qual->semantic);
        node = operandOf(node, nextOperand);
    }
    if (node != nullptr && node->tag == N_INCOMPLFUN) {
        *incomplete = static_cast<Node *>(node->reserve);
        if (*incomplete == nullptr)
            return nullptr;
        node = operandOf(node, 0);
    }
    if (node == nullptr)
        return nullptr;
    if (isFunctionRef(node) || node->tag == N_MEMBER_CONV || node->tag == N_FUNCTION_SET)
        return node;
    return nullptr;
}

} // namespace

Node *isOverloadedSet(Node *node, SmallObject **qualifier, Node **incomplete) {
    return overloadedSet(node, qualifier, incomplete, N_QUAL_NAME, N_QUAL_NAME, 1, 2);
}

Node *isClosureSet(Node *node, SmallObject **qualifier, Node **incomplete) {
    return overloadedSet(node, qualifier, incomplete, N_DIR_PTR, N_INDR_PTR, 1, 2);
}

Node *isOverloadedSetEx(Node *node, SmallObject **qualifier, Node **incomplete) {
    Node *set = isOverloadedSet(node, qualifier, incomplete);
    if (set == nullptr && getFeature(165))
        set = isClosureSet(node, qualifier, incomplete);
    return set;
}

bool isOverloadedSetReadyEx(Node *node) {
    if (node == nullptr || node->ntype != nullptr)
        return false;
    if (node->state == NS_OVERLOADED_SET)
        return true;
    Node *inner = node->tag == N_UNARY_AND ? operandOf(node, 0) : nullptr;
    return inner != nullptr && inner->state == NS_OVERLOADED_SET;
}

bool isOverloadedSetReady(Node *node) {
    if (!isOverloadedSetReadyEx(node))
        return false;
    if (node->state == NS_OVERLOADED_SET)
        return true;
    SmallObject *qualifier;
    Node *incomplete;
    return isClosureSet(node, &qualifier, &incomplete) == nullptr;
}

shared_tree createSharedTree(Node *tree) {
    Node *shared = CreateUnTree(CreateNode(N_SHARED), tree);
    shared->reserve = reinterpret_cast<void *>(intptr_t(1));
    return shared_tree(shared);
}

Node *getSharedTree(shared_tree &shared) {
    Node *node = shared;
    return node != nullptr && node->right != nullptr ? node->right->down : nullptr;
}

void setSharedTree(shared_tree &shared, Node *tree) {
    Node *node = shared;
    if (node == nullptr || node->right == nullptr)
        return;
    node->right->down = nullptr;
    BindNodes(node->right, tree, 0);
}

void SetSem(Node *node, void *p, bool backRef) {
    node->semantic = p;
    if (backRef && p != nullptr)
        static_cast<SmallObject *>(p)->backRef = node;
}

void SetAttrs(Node *node, Node *from) {
    // Along the down chain iteratively, into the right subtrees through an explicit stack.
    std::vector<Node *> pending{node};
    while (!pending.empty()) {
        Node *n = pending.back();
        pending.pop_back();
        for (; n != nullptr; n = n->down) {
            n->pos = from->pos;
            if (n->right != nullptr)
                pending.push_back(n->right);
        }
    }
}

PosSentinel::PosSentinel(const SourcePos &pos) : saved_(CurrentPosPtr()) { CurrentPosPtr(&pos); }
PosSentinel::~PosSentinel() { CurrentPosPtr(saved_); }

bool operator<(const SourcePos &a, const SourcePos &b) {
    if (a.file != b.file)
        return false;
    return a.line < b.line || (a.line == b.line && a.col < b.col);
}

} // namespace QOR::FEC
