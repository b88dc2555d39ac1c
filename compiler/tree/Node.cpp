// Node records: creation in the current tree with the current position and the next number,
// the printable names of tags, states and attribute codes, and the node predicates.

#include "compiler/tree/Node.h"

#include "compiler/tree/Object.h"
#include "compiler/tree/TTT.h"

#include <cassert>
#include <cstring>
#include <new>

namespace QOR::IRI {

namespace {

// Names of tags below 152 are padded with blanks to 10 characters.
constexpr int PADDED_TAGS = 152;
constexpr int PADDED_WIDTH = 10;

struct NameText {
    char text[24];
};

constexpr NameText nameText(const char *name, bool padded) {
    NameText result{};
    int i = 0;
    for (; name[i] != '\0'; ++i)
        result.text[i] = name[i];
    for (; padded && i < PADDED_WIDTH; ++i)
        result.text[i] = ' ';
    return result;
}

constexpr NameText nodeNameTexts[NODE_TAG_COUNT] = {
#define KV_NODE_TAG(id, name) nameText(name, N_##id < PADDED_TAGS),
#include "compiler/tree/NodeTags.def"
#undef KV_NODE_TAG
};

const FTB::SourcePos *currentPosPtr = nullptr;

// Tags whose semantic word refers into a table from the start.
bool startsInTable(NodeTag tag) {
    switch (tag) {
    case N_ASM:
    case N_FUN_BODY:
    case N_GOTO:
    case N_CASE:
    case N_LABEL:
    case N_INTEGER:
    case N_CHARACTER:
    case N_FLOAT:
    case N_STRING:
    case N_THIS:
    case N_DATUM:
    case N_DATA_REF:
    case N_FUN_CALL:
    case N_TYPE_CONV:
    case N_LINKAGE:
    case N_U_INTEGER:
    case N_L_INTEGER:
    case N_UL_INTEGER:
    case N_DOUBLE:
    case N_LONG:
    case N_CTOR:
    case N_TYPEID:
    case N_DESTRUCTOR:
    case N_PSEUDO_DESTR:
    case N_MEMBER:
    case N_MEMBER_CONV:
    case N_WCHAR:
    case N_WSTRING:
    case N_SYNC:
    case N_TMPL_PARAM:
    case N_INCOMPLFUN:
    case N_LL_INTEGER:
    case N_ULL_INTEGER:
    case N_TEMPORARY:
    case N_TEMPORARY_INIT:
    case N_CHAR16:
    case N_CHAR32:
    case N_STRING16:
    case N_STRING32:
        return true;
    default:
        return false;
    }
}

} // namespace

const char *const node_name[NODE_TAG_COUNT] = {
#define KV_NODE_TAG(id, name) nodeNameTexts[N_##id].text,
#include "compiler/tree/NodeTags.def"
#undef KV_NODE_TAG
};

const char *const state_name[NODE_STATE_COUNT] = {
    "NOT DEFINED ", "PART DEFINED", "FULL DEFINED", "PTR TO TABLE",   "PTR TO TREE ",
    "PASS1 DONE",   "PASS2 DONE",   "PASS3 DONE",   "OVERLOADED SET", "INSTANTIATION NEEDED",
};

const char *const attr_name[ATTR_CODE_COUNT] = {"UNKNOWN ", "noreturn", "carries_dependency", "dsp",
                                                "risc"};

Node::Node(NodeTag t)
    : tag(t), exType(0), state(NS_NOT_DEFINED), pos(0, 0, 0), number(0), semantic(nullptr),
      reserve(nullptr), ntype(nullptr), isTryBody(false), typeDependent(false),
      valueDependent(false), treeProcessed(false), visited(false), lValue(false), xValue(false),
      right(nullptr), left(nullptr), down(nullptr), up(nullptr) {}

Node *CreateNode(NodeTag tag) {
    TTT *tree = TTT::get_ttt();
    assert(tree != nullptr && "nodes are created in the current tree");
    Node *n = new (tree->createNode()) Node(tag);
    n->number = tree->nextNodeNumber();
    if (currentPosPtr != nullptr && tag != N_START)
        n->pos = *currentPosPtr;
    if (startsInTable(tag))
        n->state = NS_PTR_TO_TABLE;
    return n;
}

const FTB::SourcePos *CurrentPosPtr() { return currentPosPtr; }

void CurrentPosPtr(const FTB::SourcePos *pos) { currentPosPtr = pos; }

// Tags and states may come from outside (a loaded module file): an unknown one reads as
// tag or state 0 rather than past the end of the table.
const char *NodeName(Node *n) {
    int32_t tag = n->tag;
    return node_name[tag >= 0 && tag < NODE_TAG_COUNT ? tag : 0];
}

const char *StateName(Node *n) {
    int32_t state = n->state;
    return state_name[state >= 0 && state < NODE_STATE_COUNT ? state : 0];
}

const char *AttrName(AttrCode code) {
    return attr_name[code >= 0 && code < ATTR_CODE_COUNT ? code : 0];
}

bool isNMOverloadableOperatorNode(NodeTag tag) {
    return (tag >= N_NEGATION && tag <= N_EXCLUSIV) ||
           (tag >= N_MULT_ASSIGN && tag <= N_OR_ASSIGN) || tag == N_ARROW_STAR ||
           (tag >= N_COMPLMNT && tag <= N_POST_DEC) ||
           (tag >= N_UNARY_MUL && tag <= N_UNARY_MINUS) || tag == N_COMMA;
}

bool isStringLiteral(Node *n) { return n->tag == N_STRING || n->tag == N_WSTRING; }

int getStringLen(Node *n) {
    if (!isStringLiteral(n) || n->semantic == nullptr)
        return 0;
    int32_t count;
    std::memcpy(&count, n->semantic, sizeof count);
    return count;
}

bool isBitfield(Node *n, Node **member) {
    if (n->tag == N_QUESTION) {
        if (member != nullptr)
            *member = nullptr;
        return n->reserve != nullptr;
    }
    if (n->tag == N_DIR_PTR || n->tag == N_INDR_PTR) {
        n = n->right != nullptr ? n->right->right : nullptr;
        if (n != nullptr && n->right != nullptr)
            n = n->right->down;
    }
    if (member != nullptr)
        *member = n;
    if (n == nullptr || n->tag != N_DATA_REF || n->semantic == nullptr)
        return false;
    return getObMode(static_cast<SmallObject *>(n->semantic)) == ObBitField;
}

} // namespace QOR::IRI
