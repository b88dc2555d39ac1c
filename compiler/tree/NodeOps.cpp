// Node-tree operations: slot and list building, block splicing, the walks, deep copies,
// destruction back into the node allocator and the counted handles of shared subtrees.

#include "compiler/tree/NodeOps.h"

#include "compiler/tree/Object.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TTT.h"
#include "compiler/tree/TreeMemory.h"
#include "compiler/tree/TypeQueries.h"

#include <cassert>
#include <cstring>
#include <initializer_list>

namespace QOR::IRI {

Node *Operand(Node *n, int index) {
    Node *holder = n != nullptr ? Right(n) : nullptr;
    for (; holder != nullptr && index > 0; --index)
        holder = Right(holder);
    return holder != nullptr ? Down(holder) : nullptr;
}

namespace {

bool isBlockStart(Node *n) { return n->tag == N_START_BLCK || n->tag == N_DECL_BLOCK; }

Node *lastOfDownChain(Node *n) {
    while (n->down != nullptr)
        n = n->down;
    return n;
}

Node *hangOperands(Node *op, std::initializer_list<Node *> operands) {
    Node *previous = op;
    for (Node *operand : operands) {
        Node *slot = CreateNode(N_EMPTY);
        BindNodes(previous, slot, 1);
        BindNodes(slot, operand, 0);
        previous = slot;
    }
    return op;
}

} // namespace

void DeleteNode(Node *n) { TTT::get_ttt()->deleteNode(n); }

void DeleteFromTrunk(Node *p) {
    assert(p->up != nullptr);
    Node *up = p->up;
    Node *down = p->down;
    up->down = down;
    if (down != nullptr)
        down->up = up;
    DeleteNode(p);
}

// Recursion follows right links only; the down chains are walked in a loop, so a long statement
// sequence costs no stack depth.
void DestroyTree(Node *n, int self) {
    if (n == nullptr)
        return;
    Node *right = n->right;
    Node *down = n->down;
    n->right = nullptr;
    n->down = nullptr;
    DestroyTree(right, 1);
    while (down != nullptr) {
        Node *next = down->down;
        DestroyTree(down->right, 1);
        DeleteNode(down);
        down = next;
    }
    if (self)
        DeleteNode(n);
}

Node *CreateBlock(NodeTag t) {
    Node *start = CreateNode(t);
    Node *end = CreateNode(N_END_BLOCK);
    BindNodes(start, end, 0);
    start->semantic = end;
    end->semantic = start;
    start->state = NS_PTR_TO_TREE;
    end->state = NS_PTR_TO_TREE;
    return start;
}

Node *CreateCmpdNode() { return CreateBlock(N_START_BLCK); }

Node *CreateDeclNode() { return CreateBlock(N_DECL_BLOCK); }

Node *CreateTemplateParNode(SmallObject *o) {
    Node *n = CreateNode(N_TMPL_PARAM);
    n->semantic = o;
    return n;
}

Node *CreateInitList(NodeTag t) {
    Node *list = CreateNode(t);
    list->state = NS_PTR_TO_TREE;
    list->semantic = list;
    return list;
}

Node *CreateUnTree(Node *op, Node *a) { return hangOperands(op, {a}); }

Node *CreateBinTree(Node *op, Node *a, Node *b) { return hangOperands(op, {a, b}); }

Node *CreateTripletTree(Node *op, Node *a, Node *b, Node *c) { return hangOperands(op, {a, b, c}); }

Node *CreateQuadTree(Node *op, Node *a, Node *b, Node *c, Node *d) {
    return hangOperands(op, {a, b, c, d});
}

Node *CreateSixTree(Node *op, Node *a, Node *b, Node *c, Node *d, Node *e, Node *f) {
    return hangOperands(op, {a, b, c, d, e, f});
}

void BindNodes(Node *x, Node *y, int dir) {
    if (dir != 0) {
        if (x != nullptr)
            x->right = y;
        if (y != nullptr)
            y->left = x;
    } else {
        if (x != nullptr)
            x->down = y;
        if (y != nullptr)
            y->up = x;
    }
}

void InsertBetween(Node *x, Node *y, Node *z, int dir) {
    BindNodes(x, z, dir);
    BindNodes(z, y, dir);
}

void insert_after(Node *x, Node *y) {
    Node *former = x->down;
    BindNodes(x, y, 0);
    if (former != nullptr)
        BindNodes(y, former, 0);
    else
        y->down = nullptr;
}

void insert_before(Node *x, Node *y) {
    if (x->up != nullptr)
        BindNodes(x->up, y, 0);
    BindNodes(y, x, 0);
}

void move_subtree(Node *x, Node *y) {
    if (y == nullptr)
        return;
    if (y->left != nullptr) {
        y->left->right = y->right;
        if (y->right != nullptr)
            y->right->left = y->left;
    }
    if (y->up != nullptr)
        y->up->down = nullptr;
    Node *former = x->down;
    BindNodes(x, y, 0);
    Node *last = lastOfDownChain(y);
    BindNodes(last, former, 0);
}

Node *AddNode(Node *block, Node *stmt) {
    if (stmt == nullptr)
        return block;
    if (block == nullptr)
        block = CreateCmpdNode();
    if (!isBlockStart(block)) {
        Node *compound = CreateCmpdNode();
        AddNode(compound, block);
        AddNode(compound, stmt);
        return compound;
    }
    Node *end = static_cast<Node *>(block->semantic);
    Node *last = end->up;
    if (stmt->tag == N_SYNC && stmt->semantic == nullptr && stmt->down != nullptr)
        stmt = stmt->down;
    if (isBlockStart(stmt)) {
        // Splice the statements of the added block in, without its start and end.
        Node *innerEnd = static_cast<Node *>(stmt->semantic);
        Node *first = stmt->down;
        if (first != innerEnd) {
            Node *innerLast = innerEnd->up;
            BindNodes(last, first, 0);
            BindNodes(innerLast, end, 0);
        }
        DeleteNode(stmt);
        DeleteNode(innerEnd);
        return block;
    }
    BindNodes(last, stmt, 0);
    BindNodes(stmt, end, 0);
    return block;
}

Node *AddNodeFirst(Node *block, Node *stmt) {
    if (block == nullptr || stmt == nullptr)
        return block;
    Node *first = block->down;
    if (first == block->semantic)
        return AddNode(block, stmt);
    InsertBetween(block, first, stmt, 0);
    return block;
}

Node *findLastInList(Node *list) {
    if (list->semantic != nullptr)
        return static_cast<Node *>(list->semantic);
    Node *n = list;
    while (n->right != nullptr)
        n = n->right;
    return n;
}

Node *AddListNode(Node *list, Node *elem, bool force) {
    if (elem == nullptr && !force)
        return list;
    Node *element = CreateNode(N_EMPTY);
    Node *last = findLastInList(list);
    if (last == list && elem != nullptr) {
        list->pos.file = elem->pos.file;
        list->pos.line = elem->pos.line;
    }
    element->pos = (elem != nullptr ? elem : last)->pos;
    BindNodes(last, element, 1);
    BindNodes(element, elem, 0);
    list->semantic = element;
    return list;
}

// a's last-element word moves on to b's last element, so that later appends go after the joined
// elements.
Node *addLists(Node *a, Node *b) {
    if (b == nullptr || b->right == nullptr)
        return a;
    if (a == nullptr || a->right == nullptr)
        return b;
    Node *last = findLastInList(a);
    Node *bLast = findLastInList(b);
    BindNodes(last, b->right, 1);
    if (a->semantic == last)
        a->semantic = bLast;
    DeleteNode(b);
    return a;
}

// When e was its list's last element, the head's last-element word moves back to e's left node,
// so that it never names a deleted node.
Node *excludeFromList(Node *e) {
    Node *left = e->left;
    Node *right = e->right;
    left->right = right;
    if (right != nullptr) {
        right->left = left;
    } else {
        Node *head = left;
        while (head->tag == N_EMPTY && head->left != nullptr)
            head = head->left;
        if (head->semantic == e)
            head->semantic = left;
    }
    Node *element = e->down;
    if (element != nullptr)
        element->up = nullptr;
    DeleteNode(e);
    return element;
}

Node *mergeSublists(Node *list, NodeTag t) {
    Node *first = nullptr;
    for (Node *e = list->right; e != nullptr;) {
        Node *next = e->right;
        Node *sublist = e->down;
        if (sublist != nullptr && sublist->tag == t) {
            if (first == nullptr) {
                first = sublist;
            } else if (sublist->right != nullptr && first->right == nullptr) {
                // The first list is empty: it takes the elements over.
                BindNodes(first, sublist->right, 1);
                first->semantic = findLastInList(sublist);
                DeleteNode(sublist);
                excludeFromList(e);
            } else {
                addLists(first, sublist);
                excludeFromList(e);
            }
        }
        e = next;
    }
    return first;
}

Node *ConvertListToComma(Node *list) {
    if (list == nullptr || list->right == nullptr)
        return list;
    Node *last = static_cast<Node *>(list->semantic);
    int32_t state = list->state;
    void *reserve = list->reserve;
    // The elements from the first to the last: the first two innermost.
    Node *e = list->right;
    Node *result = e->down;
    for (;;) {
        Node *next = e->right;
        bool done = e == last || next == nullptr;
        if (e != list->right) {
            Node *comma = CreateNode(N_COMMA);
            Node *operand = e->down;
            if (result != nullptr)
                result->up = nullptr;
            CreateBinTree(comma, result, operand);
            comma->semantic = reserve;
            comma->state = state;
            result = comma;
        }
        DeleteNode(e);
        if (done)
            break;
        e = next;
    }
    if (result != nullptr)
        result->up = nullptr;
    DeleteNode(list);
    return result;
}

int32_t for_all_depth = 0;

void for_all(Node *n, NodeVisitor f, bool intoCalls) {
    while (n != nullptr) {
        Node *m = f(n);
        if (m == nullptr)
            return;
        if (intoCalls && m->tag == N_FUN_CALL && m->state == NS_PTR_TO_TREE) {
            ++for_all_depth;
            for_all(static_cast<Node *>(m->semantic), f, true);
            --for_all_depth;
        }
        if (m->tag == N_AGGREGATE) {
            for (Node *x = m->right; x != nullptr;) {
                Node *visited = f(x);
                if (visited == nullptr)
                    return;
                if (visited->down != nullptr)
                    for_all(visited->down, f, false);
                x = visited->right;
            }
        } else if (m->right != nullptr) {
            if (m->tag == N_EMPTY && m->down == nullptr) {
                n = m->right;
                continue;
            }
            ++for_all_depth;
            for_all(m->right, f, intoCalls);
            --for_all_depth;
        }
        n = m->down;
    }
}

void for_all_nf(Node *n, NodeVisitor f) {
    while (n != nullptr) {
        if (n->tag == N_FUN_BODY || n->tag == N_CTOR || n->tag == N_DESTRUCTOR) {
            n = n->down;
            continue;
        }
        Node *m = f(n);
        if (m == nullptr)
            return;
        if (m->right != nullptr)
            for_all_nf(m->right, f);
        n = m->down;
    }
}

void for_trunk(Node *n, int (*f)(Node *)) {
    while (n != nullptr && f(n) == 1)
        n = n->down;
}

namespace {

// A copy of one node with its right subtree; the down chain is the caller's.
Node *copyNode(Node *n) {
    Node *c = CreateNode(n->tag);
    c->pos = n->pos;
    c->state = n->state;
    c->ntype = n->ntype;
    c->lValue = n->lValue;
    c->xValue = n->xValue;
    c->reserve = n->reserve;
    if ((n->state == NS_PART_DEFINED || n->state == NS_FULL_DEFINED) && n->semantic != nullptr) {
        const char *text = static_cast<const char *>(n->semantic);
        std::size_t length = std::strlen(text);
        char *copy = static_cast<char *>(Malloc(unsigned(length + 1)));
        std::memcpy(copy, text, length + 1);
        c->semantic = copy;
    } else {
        c->semantic = n->semantic;
    }
    if (n->right != nullptr)
        BindNodes(c, CopySubtree(n->right), 1);
    return c;
}

} // namespace

Node *CopySubtree(Node *n) {
    if (n == nullptr)
        return nullptr;
    Node *head = copyNode(n);
    Node *previous = head;
    for (Node *d = n->down; d != nullptr; d = d->down) {
        Node *c = copyNode(d);
        BindNodes(previous, c, 0);
        previous = c;
    }
    return head;
}

void setUsed2(SmallObject *o) {
    if (o == nullptr)
        return;
    switch (getObMode(o)) {
    case ObVar:
        setVarUsed(o, true);
        break;
    case ObCnst:
        setCnstUsed(o, true);
        break;
    case ObVarMemb:
        setVarMembUsed(o, true);
        break;
    case ObBitField:
        setBitFieldUsed(o, true);
        break;
    case ObFormPar:
        setFormParUsed(o, true);
        break;
    case ObFun:
        setFunUsed(o, true);
        break;
    case ObFunMemb:
        setFunMembUsed(o, true);
        break;
    case ObFunConv:
        setFunConvUsed(o, true);
        break;
    case ObMou:
        setMouUsed(o, true);
        break;
    default:
        break;
    }
}

namespace {

SmallObject *objectIn(void *word) { return static_cast<SmallObject *>(word); }

Node *operandOf(Node *n, int k) {
    Node *s = n->right;
    for (int i = 1; i < k && s != nullptr; ++i)
        s = s->right;
    return s != nullptr ? s->down : nullptr;
}

// Marks the reserve objects of a list's elements when the slot holds a list, otherwise those of
// the slot and every slot after it.
void markSlotReserves(Node *slot) {
    if (slot == nullptr)
        return;
    if (slot->down != nullptr && slot->down->tag == N_LIST) {
        for (Node *e = slot->down->right; e != nullptr; e = e->right)
            setUsed2(objectIn(e->reserve));
        return;
    }
    for (Node *s = slot; s != nullptr; s = s->right)
        setUsed2(objectIn(s->reserve));
}

bool marksSemanticObject(NodeTag tag) {
    return (tag >= N_THROW && tag <= N_EXCLUSIV) || tag == N_RETURN || tag == N_ASSIGN ||
           (tag >= N_MULT_ASSIGN && tag <= N_OR_ASSIGN) || tag == N_DATA_REF ||
           tag == N_ARROW_STAR || (tag >= N_COMPLMNT && tag <= N_POST_DEC) || tag == N_INDEX ||
           (tag >= N_UNARY_MUL && tag <= N_UNARY_MINUS) || tag == N_COMMA;
}

void markUsedBy(Node *x) {
    NodeTag tag = x->tag;
    if (marksSemanticObject(tag)) {
        // An operator in state 4 holds a subtree there, not its operator function.
        if (x->state != NS_PTR_TO_TREE || tag == N_THROW || tag == N_RETURN)
            setUsed2(objectIn(x->semantic));
        return;
    }
    switch (tag) {
    case N_DATUM:
        setUsed2(objectIn(x->reserve));
        markSlotReserves(x->right);
        break;
    case N_FUN_CALL: {
        Node *callee = operandOf(x, 1);
        if (callee != nullptr && callee->ntype != nullptr) {
            if (classCLASS(callee->ntype))
                setUsed2(objectIn(x->semantic));
            else
                DetermineUsed(static_cast<Node *>(x->semantic));
        }
        markSlotReserves(x->right != nullptr ? x->right->right : nullptr);
        break;
    }
    case N_TYPE_CONV:
    case N_CONST_CAST:
    case N_DYN_CAST:
    case N_REINT_CAST:
    case N_STATC_CAST:
        if (x->ntype != nullptr && x->reserve != nullptr)
            setUsed2(static_cast<Conv *>(x->reserve)->function);
        break;
    case N_NEW:
    case N_GLOBAL_NEW:
    case N_NEW_ARRAY:
    case N_GLOBAL_NEW_ARRAY:
    case N_DELETE:
    case N_GLOBAL_DELETE:
    case N_DELETE_ARRAY:
    case N_GLOBAL_DELETE_ARRAY:
        // An allocation in state 5 holds the allocated type, not a constructor.
        if (x->state != NS_PASS1_DONE || tag == N_DELETE || tag == N_GLOBAL_DELETE ||
            tag == N_DELETE_ARRAY || tag == N_GLOBAL_DELETE_ARRAY)
            setUsed2(objectIn(x->semantic));
        setUsed2(objectIn(x->reserve));
        if (Node *first = x->right) {
            setUsed2(objectIn(first->semantic));
            setUsed2(objectIn(first->reserve));
        }
        break;
    case N_TRY: {
        Node *handlers = operandOf(x, 2);
        if (handlers != nullptr && handlers->tag == N_LIST)
            for (Node *e = handlers->right; e != nullptr; e = e->right)
                setUsed2(objectIn(e->reserve));
        break;
    }
    case N_INDR_PTR:
        if (auto **functions = static_cast<SmallObject **>(x->semantic))
            for (; *functions != nullptr; ++functions)
                setUsed2(*functions);
        break;
    case N_INIT_MEMBER:
        setUsed2(objectIn(x->semantic));
        setUsed2(objectIn(x->reserve));
        break;
    default:
        break;
    }
}

} // namespace

void DetermineUsed(Node *n) {
    for (Node *x = n; x != nullptr; x = x->down) {
        markUsedBy(x);
        if (x->right == nullptr)
            continue;
        if (x->tag == N_AGGREGATE)
            for (Node *e = x->right; e != nullptr; e = e->right)
                DetermineUsed(e->down);
        else
            DetermineUsed(x->right);
    }
}

SmallObject *determineInPlaceCtor(Node **p, TypeElem *t) {
    if (*p == nullptr)
        return nullptr;
    SmallObject *c = objectIn((*p)->reserve);
    *p = (*p)->down;
    if (*p == nullptr)
        return c;
    if (c == nullptr && grpCLASS(t) && (*p)->tag != N_AGGREGATE) {
        if ((*p)->tag == N_FUN_CALL) {
            Node *callee = operandOf(*p, 1);
            c = callee != nullptr ? objectIn(callee->semantic) : nullptr;
            *p = operandOf(*p, 2);
        } else if ((*p)->tag == N_TYPE_CONV) {
            auto *conv = static_cast<Conv *>((*p)->reserve);
            c = conv != nullptr ? conv->function : nullptr;
            *p = operandOf(*p, 1);
        }
    }
    return c;
}

namespace {

bool isSharedNode(Node *n) { return n != nullptr && n->tag == N_SHARED; }

constexpr intptr_t LOCKED = -1;

} // namespace

void shared_tree::copy(Node *node) {
    node_ = node;
    if (isSharedNode(node) && ReserveOffset(node) != LOCKED)
        ++ReserveOffset(node);
}

// The new node is counted before the old one is let go, so that assigning a handle on the same
// subtree never destroys it in between.
shared_tree &shared_tree::operator=(const shared_tree &other) {
    if (this == &other)
        return *this;
    Node *old = node_;
    copy(other.node_);
    Node *kept = node_;
    node_ = old;
    destroy();
    node_ = kept;
    return *this;
}

void shared_tree::lock() {
    if (isSharedNode(node_))
        ReserveOffset(node_) = LOCKED;
}

bool shared_tree::locked() const { return !isSharedNode(node_) || ReserveOffset(node_) == LOCKED; }

// The handle holds nothing afterwards, so that a second release cannot count the node down again.
void shared_tree::destroy() {
    Node *node = node_;
    node_ = nullptr;
    if (!isSharedNode(node) || ReserveOffset(node) == LOCKED)
        return;
    if (--ReserveOffset(node) == 0)
        DestroyTree(node, 1);
}

} // namespace QOR::IRI
