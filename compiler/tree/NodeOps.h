// Building, linking, walking, copying and destroying node trees of the current tree.
//
// The operations assume the node shapes of Node.h: an operand slot is an EMPTY node on a right
// chain whose down link is the operand; a list is a head node whose right chain is EMPTY
// elements, each holding its element in down; a block is a start node (START BLCK or DECL-BLOCK)
// whose down chain of statements ends at its END BLOCK, the two pointing at each other through
// their semantic words.
#pragma once

#include "compiler/tree/Node.h"

namespace QOR::IRI {

struct SmallObject;

// Creation and deletion.
void DeleteNode(Node *n);
// Unlinks p (which has an up link) from its down chain and deletes it.
void DeleteFromTrunk(Node *p);
// Destroys n's right subtree and the down chain below it; then n itself when self is non-zero.
void DestroyTree(Node *n, int self);
Node *CreateBlock(NodeTag t);
Node *CreateCmpdNode();
Node *CreateDeclNode();
Node *CreateTemplateParNode(SmallObject *o);
// A list head in state 4 whose semantic word (its last element) points to itself.
Node *CreateInitList(NodeTag t);
// Hang new EMPTY slots with the operands (each may be null) on op's right link; answer op.
Node *CreateUnTree(Node *op, Node *a);
Node *CreateBinTree(Node *op, Node *a, Node *b);
Node *CreateTripletTree(Node *op, Node *a, Node *b, Node *c);
Node *CreateQuadTree(Node *op, Node *a, Node *b, Node *c, Node *d);
Node *CreateSixTree(Node *op, Node *a, Node *b, Node *c, Node *d, Node *e, Node *f);

// The operand at index (0 first) of an operator or statement node; null when it has none.
Node *Operand(Node *n, int index);

// Linking. dir non-zero links along right/left, dir 0 along down/up; a null side is left alone.
void BindNodes(Node *x, Node *y, int dir);
// z goes between x and y.
void InsertBetween(Node *x, Node *y, Node *z, int dir);
// y becomes x's down node, above x's former down node.
void insert_after(Node *x, Node *y);
// y takes x's place in its down chain, with x below it.
void insert_before(Node *x, Node *y);
// Moves the down chain that starts at y to directly below x.
void move_subtree(Node *x, Node *y);

// Statement blocks: append or prepend a statement; answer the block to use from now on.
Node *AddNode(Node *block, Node *stmt);
Node *AddNodeFirst(Node *block, Node *stmt);

// Lists.
Node *findLastInList(Node *list);
// Appends an element; with force a null element gives an empty element.
Node *AddListNode(Node *list, Node *elem, bool force);
// Appends b's elements to a and deletes b's head; answers the joined list.
Node *addLists(Node *a, Node *b);
// Removes element e from its list and answers e's element.
Node *excludeFromList(Node *e);
// Merges the lists held by list's elements of tag t into the first of them, which it answers.
Node *mergeSublists(Node *list, NodeTag t);
// Turns a LIST into left-nested COMMA nodes; a one-element list into its element.
Node *ConvertListToComma(Node *list);

// Walks. The callback answers the node to continue from, or null to stop the current chain.
using NodeVisitor = Node *(*)(Node *);
// The nesting depth of for_all: 0 on the walked chain itself, above 0 inside nested walks.
extern int32_t for_all_depth;
// A node, then its right subtree (one level deeper), then its down chain; with intoCalls the
// semantic subtree of a FUN-CALL in state 4 is walked too.
void for_all(Node *n, NodeVisitor f, bool intoCalls);
// The same without depth counting; FUN-BODY, CTOR and DESTRUCTOR nodes are skipped.
void for_all_nf(Node *n, NodeVisitor f);
// Calls f on n and its down chain while f answers 1.
void for_trunk(Node *n, int (*f)(Node *));

// A deep copy: new nodes, texts of states 1 and 2 duplicated, other semantic words shared.
Node *CopySubtree(Node *n);

// Marks an object used according to its kind; null is ignored.
void setUsed2(SmallObject *o);
// Marks used every object that the down chain starting at n refers to.
void DetermineUsed(Node *n);
// For a node whose reserve word may name a constructor and whose down node is the initialiser:
// the constructor, with *p moved to the initialiser (or, for a class type initialised by a call
// or a conversion, to that call's first argument or the conversion's operand).
SmallObject *determineInPlaceCtor(Node **p, TypeElem *t);

// A handle on a subtree shared between copies of a value. The subtree hangs in the single slot
// of a SHARED node whose reserve word counts the handles (-1: locked, never destroyed through
// handles). A handle on any other node, or on null, behaves as locked.
class shared_tree {
public:
    // Takes the node without counting it: the front end hands out a new SHARED node of count 1
    // this way, so that this first handle owns the count.
    shared_tree(Node *node = nullptr) : node_(node) {}
    shared_tree(const shared_tree &other) : node_(nullptr) { copy(other.node_); }
    shared_tree &operator=(const shared_tree &other);
    ~shared_tree() { destroy(); }

    // Takes the node and counts it.
    void copy(Node *node);
    void lock();
    bool locked() const;
    // Lets go of the node: the subtree is destroyed when this was its last counted handle.
    void destroy();

    operator Node *() const { return node_; }

private:
    Node *node_;
};

} // namespace QOR::IRI
