// Nodes: the statements, expressions, declarations and literals of a translation unit.
//
// A node is one fixed cell of the current tree's node allocator. Its tag says what it is; its
// state says, among other things, how the semantic word is to be read. Operands hang in EMPTY
// slot nodes along the right link (the operand is the slot's down link); sequences (statement
// chains, block contents) run along the down link. Every linking operation keeps the back links:
// when x.right is y, y.left is x; when x.down is y, y.up is x.
#pragma once

#include "compiler/base/files/FileTable.h"

#include <cstdint>

namespace QOR::IRI {

class TypeElem;

enum NodeTag : int32_t {
#define KV_NODE_TAG(id, name) N_##id,
#include "compiler/tree/NodeTags.def"
#undef KV_NODE_TAG
    NODE_TAG_COUNT
};

enum NodeState : int32_t {
    NS_NOT_DEFINED = 0,
    NS_PART_DEFINED = 1, // the semantic word is a text of the node's own
    NS_FULL_DEFINED = 2, // as 1
    NS_PTR_TO_TABLE = 3, // the semantic word points into a table (object, type, literal record)
    NS_PTR_TO_TREE = 4,  // the semantic word points to a node
    NS_PASS1_DONE = 5,
    NS_PASS2_DONE = 6,
    NS_PASS3_DONE = 7,
    NS_OVERLOADED_SET = 8,
    NS_INSTANTIATION_NEEDED = 9,
    NODE_STATE_COUNT
};

// Codes of the declaration attributes that attribute nodes carry.
enum AttrCode : int32_t {
    AT_UNKNOWN = 0,
    AT_NORETURN = 1,
    AT_CARRIES_DEPENDENCY = 2,
    AT_DSP = 3,
    AT_RISC = 4,
    ATTR_CODE_COUNT
};

// Printable names: node_name is padded with blanks to 10 characters for tags below 152.
extern const char *const node_name[NODE_TAG_COUNT];
extern const char *const state_name[NODE_STATE_COUNT];
extern const char *const attr_name[ATTR_CODE_COUNT];

struct Node;

// The reserve word of a node read and written as a count. The word is pointer-sized; a count is
// stored in the whole word, so that it reads back the same however the word is looked at.
class NodeCount {
public:
    explicit NodeCount(void *&word) : word_(word) {}

    operator intptr_t() const { return reinterpret_cast<intptr_t>(word_); }
    NodeCount &operator=(intptr_t value) {
        word_ = reinterpret_cast<void *>(value);
        return *this;
    }
    NodeCount &operator=(const NodeCount &other) { return *this = intptr_t(other); }
    NodeCount &operator+=(intptr_t d) { return *this = intptr_t(*this) + d; }
    NodeCount &operator-=(intptr_t d) { return *this = intptr_t(*this) - d; }
    NodeCount &operator++() { return *this += 1; }
    NodeCount &operator--() { return *this -= 1; }

private:
    void *&word_;
};

struct Node {
    // A cleared node of the tag, in state 0, at no position, numbered 0.
    explicit Node(NodeTag t);

    NodeTag tag;
    int16_t exType; // second tag word, stored with the tag by the module-file writer
    int32_t state;
    FTB::SourcePos pos;
    int32_t number; // creation number within the tree, from 1
    void *semantic; // object, node, type, text or record, by tag and state
    void *reserve;  // second word by tag; also read as a count
    TypeElem *ntype;
    bool isTryBody;
    bool typeDependent;
    bool valueDependent;
    bool treeProcessed;
    bool visited;
    bool lValue;
    bool xValue;
    Node *right;
    Node *left;
    Node *down;
    Node *up;

    // Field accessors: each answers a reference to its field.
    static NodeTag &Type(Node *n) { return n->tag; }
    static int16_t &ExType(Node *n) { return n->exType; }
    static int32_t &State(Node *n) { return n->state; }
    static FTB::SourcePos &Pos(Node *n) { return n->pos; }
    static int32_t &File(Node *n) { return n->pos.file; }
    static int32_t &Line(Node *n) { return n->pos.line; }
    static int32_t &Col(Node *n) { return n->pos.col; }
    static void *&Semantic(Node *n) { return n->semantic; }
    static void *&Reserve(Node *n) { return n->reserve; }
    static NodeCount ReserveOffset(Node *n) { return NodeCount(n->reserve); }
    static TypeElem *&NType(Node *n) { return n->ntype; }
    static bool &IsTryBody(Node *n) { return n->isTryBody; }
    static bool &TypeDependent(Node *n) { return n->typeDependent; }
    static bool &ValueDependent(Node *n) { return n->valueDependent; }
    static bool &TreeProcessed(Node *n) { return n->treeProcessed; }
    static bool &Visited(Node *n) { return n->visited; }
    static bool &L_Value(Node *n) { return n->lValue; }
    static bool &X_Value(Node *n) { return n->xValue; }
    static Node *&Right(Node *n) { return n->right; }
    static Node *&Left(Node *n) { return n->left; }
    static Node *&Down(Node *n) { return n->down; }
    static Node *&Up(Node *n) { return n->up; }

    static bool isGlvalue(Node *n) { return n->lValue || n->xValue; }
    static bool isPrvalue(Node *n) { return !isGlvalue(n); }
};

inline NodeTag &Type(Node *n) { return Node::Type(n); }
inline int16_t &ExType(Node *n) { return Node::ExType(n); }
inline int32_t &State(Node *n) { return Node::State(n); }
inline FTB::SourcePos &Pos(Node *n) { return Node::Pos(n); }
inline int32_t &File(Node *n) { return Node::File(n); }
inline int32_t &Line(Node *n) { return Node::Line(n); }
inline int32_t &Col(Node *n) { return Node::Col(n); }
inline void *&Semantic(Node *n) { return Node::Semantic(n); }
inline void *&Reserve(Node *n) { return Node::Reserve(n); }
inline NodeCount ReserveOffset(Node *n) { return Node::ReserveOffset(n); }
inline TypeElem *&NType(Node *n) { return Node::NType(n); }
inline bool &IsTryBody(Node *n) { return Node::IsTryBody(n); }
inline bool &TypeDependent(Node *n) { return Node::TypeDependent(n); }
inline bool &ValueDependent(Node *n) { return Node::ValueDependent(n); }
inline bool &TreeProcessed(Node *n) { return Node::TreeProcessed(n); }
inline void TreeProcessed(Node *n, bool processed) { n->treeProcessed = processed; }
inline bool &Visited(Node *n) { return Node::Visited(n); }
inline bool &L_Value(Node *n) { return Node::L_Value(n); }
inline bool &X_Value(Node *n) { return Node::X_Value(n); }
inline Node *&Right(Node *n) { return Node::Right(n); }
inline Node *&Left(Node *n) { return Node::Left(n); }
inline Node *&Down(Node *n) { return Node::Down(n); }
inline Node *&Up(Node *n) { return Node::Up(n); }
inline bool isGlvalue(Node *n) { return Node::isGlvalue(n); }
inline bool isPrvalue(Node *n) { return Node::isPrvalue(n); }

// A new node of the current tree: the next node number, everything cleared, the position that
// CurrentPosPtr points at (none for the root START node), state 3 for the tags whose semantic
// word refers into a table and 0 for the others.
Node *CreateNode(NodeTag tag);

// The position new nodes take; null gives them file, line and column 0.
const FTB::SourcePos *CurrentPosPtr();
void CurrentPosPtr(const FTB::SourcePos *pos);

// Printable names of a node's tag and state and of an attribute code.
const char *NodeName(Node *n);
const char *StateName(Node *n);
const char *AttrName(AttrCode code);

// The operator tags a non-member operator function may overload.
bool isNMOverloadableOperatorNode(NodeTag tag);
// STRING and WSTRING only.
bool isStringLiteral(Node *n);
// The byte count of a STRING or WSTRING literal record; 0 for any other node.
int getStringLen(Node *n);
// Whether the node designates a bit field. *member (when given) gets the DATA-REF node reached,
// or null for a conditional expression, whose reserve word marks a bit-field result.
bool isBitfield(Node *n, Node **member);

} // namespace QOR::IRI
