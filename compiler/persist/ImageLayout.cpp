// The reference kinds of node words (by tag and state) and of object words (from the tree's
// attribute layout, ObjectLayout.def).

#include "compiler/persist/ImageLayout.h"

#include "compiler/tree/BlockTables.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/ObjectLayout.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TypeElem.h"
#include "compiler/tree/TypeQueries.h"

#include <array>
#include <string_view>
#include <type_traits>

namespace QOR::IRI {

// The tag decides first, and for some tags the state, type or links decide further. The loader
// asks twice: while reading a node, to learn whether a text, sized record, pack or lambda follows
// in the extras, and again in resolveNodes once links and types are in. An answer of one of those
// four kinds must therefore rest on the tag, state and reserve word alone, since right and ntype
// are not resolved at the first call.
NodeRef semanticRef(Node *n) {
    switch (int(n->tag)) {
    case N_START_BLCK:
    case N_COMPOUND:
    case N_DECL_BLOCK:
    case N_END_BLOCK:
    case N_GOTO:
    case N_CASE:
    case N_SWITCH:
    case N_TRY:
    case 109:
    case 110: // RELEASE and UNREGISTRY name their REGISTRY
    case 127:
        return NodeRef::Node;
    case N_LABEL:
    case 114:
    case 155:
    case 156:
    case N_RETURN:
    case N_THROW:
    case N_DATUM:
    case N_DELETE:
    case N_GLOBAL_DELETE:
    case N_DELETE_ARRAY:
    case N_GLOBAL_DELETE_ARRAY:
    case 99:
    case 121:
    case 151: // SIZEOF...: the pack it counts
        return NodeRef::Object;
    case N_NEW:
    case N_GLOBAL_NEW:
    case 119:
    case 120:
        // reserveRef splits the same tags on the same state and answers Plain where this answers
        // Type, so the two must change together.
        return n->state == NS_PASS1_DONE ? NodeRef::Type : NodeRef::Object;
    case N_LIST:
        // Tested before the state: a list without a type holds a node in any state. The type must
        // already be resolved for the final answer.
        if (n->ntype == nullptr)
            return NodeRef::Node;
        return n->state == NS_PTR_TO_TREE ? NodeRef::Node : NodeRef::Object;
    case N_FUN_CALL: {
        // The callee hangs below the first Right cell, so right, down and ntype of all nodes have
        // to be linked before a call's word is resolved. Loader::callSubtree makes the same test
        // on raw indexes and must agree with this one.
        Node *callee = n->right != nullptr ? n->right->down : nullptr;
        if (callee == nullptr || callee->ntype == nullptr)
            return NodeRef::Plain; // written as 0
        // A class object called through its call operator may be bound to a reference first.
        return classCLASS(callee->ntype) ? NodeRef::Object : NodeRef::Node;
    }
    case N_TYPE_CONV:
    case N_TYPEID:
    case N_MEMBER_CONV:
    case 101:
    case 102:
    case 103:
    case 104:
    case 105:
    case 113:
    case 157:
    case N_CATCH:
    case 136:
    case 137:
    case 139: // __classid and __uuidof name their class's type
    case 140:
    case 142:
        return NodeRef::Type;
    case N_INDR_PTR:
        return NodeRef::Count;
    case N_MEMBER:
    case 145: // TEMPLATE-REF: the member template's name, as a member's
        return NodeRef::Ident;
    case 98: // QUAL_NAME: an object only where the node says its word points into a table
        return n->state == NS_PTR_TO_TABLE ? NodeRef::Object : NodeRef::Plain;
    case 41:
    case 43:
    case 96:
    case 97:
    case 163: // the literals of char16_t and char32_t, read as the narrow ones are
    case 164:
    case 165:
    case 166:
        return NodeRef::Sized;
    case 3:
    case N_LINKAGE: // read as the text of an assembly statement
    case 40:
    case 42:
    case 70:
    case 71:
    case 72:
    case 73:
    case 74:
    case 95:
    case 128:
    case 129:
        return NodeRef::Text;
    case 159:
        // Needs the reserve word in place, which is why the loader stores plain reserve words
        // before it reads the extras. A zero offset means a string follows there; otherwise the
        // word stays a number.
        return intptr_t(ReserveOffset(n)) == 0 ? NodeRef::Text : NodeRef::Plain;
    case N_LAMBDA:
        return NodeRef::Lambda;
    case N_PACKINFO:
        return NodeRef::Pack;
    default:
        break;
    }
    int t = n->tag;
    // Tags that share one rule: a subtree in state NS_PTR_TO_TREE, an object in the others. Tag
    // 50, for instance, switches between Node and Object here, while its reserve word is a Type in
    // either case.
    bool operatorLike = t == 4 || (t >= 8 && t <= 26) || t == 44 || t == 57 || t == 61 ||
                        (t >= 75 && t <= 80) || t == 82 || t == 89 || t == 100 || t == 107 ||
                        (t >= 115 && t <= 118) || t == 123 || (t >= 46 && t <= 55);
    if (operatorLike)
        return n->state == NS_PTR_TO_TREE ? NodeRef::Node : NodeRef::Object;
    return NodeRef::Plain;
}

bool isNewForm(Node *n) {
    int t = n->tag;
    return t == N_NEW || t == N_GLOBAL_NEW || t == N_NEW_ARRAY || t == N_GLOBAL_NEW_ARRAY;
}

Node *newInitialiserHolder(Node *n) {
    // The tag of n is not tested, so a caller has to know that n is a new form. The loader relies
    // on the initialiser mark, which it reads for such nodes alone.
    Node *holder = n->right != nullptr ? n->right->right : nullptr;
    return holder != nullptr && holder->tag == N_EMPTY ? holder : nullptr;
}

// Uses just tag and state, so it can be asked as soon as those are read. For the conversion tags
// the loader bypasses this answer, because their reserve word holds a Conv record built from the
// extras.
NodeRef reserveRef(Node *n) {
    switch (int(n->tag)) {
    case N_START_BLCK:
    case N_COMPOUND:
    case N_DECL_BLOCK:
        return NodeRef::Block;
    case N_END_BLOCK:
    case N_GOTO:
    case N_CASE:
    case N_DEFAULT:
    case N_LABEL:
    case 114:
    case 155:
    case 156:
        return NodeRef::Node;
    case N_RETURN:
    case N_THROW:
    case N_DATUM:
    case N_DELETE:
    case N_GLOBAL_DELETE:
    case N_DELETE_ARRAY:
    case N_GLOBAL_DELETE_ARRAY:
    case 99:
    case 121:
    case N_CATCH:
    case 136:
    case 137:
    case 98:
        return NodeRef::Object;
    case N_NEW:
    case N_GLOBAL_NEW:
    case 119:
    case 120:
        return n->state == NS_PASS1_DONE ? NodeRef::Plain : NodeRef::Object;
    case 46:
    case 47:
    case 48:
    case 49:
    case 50:
    case 51:
    case 52:
    case 53:
    case 54:
    case 55:
        return NodeRef::Type;
    case 142:
        return NodeRef::Ident;
    case N_AGGREGATE:
        return n->state == NS_PTR_TO_TABLE ? NodeRef::Object : NodeRef::Plain;
    default:
        return NodeRef::Plain;
    }
}

namespace {

using Kinds = std::array<std::array<WordKind, ATTRIBUTE_WORDS>, OB_MODE_COUNT>;

// Matches the exact type at compile time. The general pointer test must stay after the specific
// ones, or they would all become NotKept; a pointer type not listed here is written as 0 and comes
// back null. Attributes of type char * share one type, so the name tells them apart.
template <class T> constexpr WordKind pointerKind(std::string_view name) {
    if constexpr (std::is_same_v<T, SmallObject *>)
        return WordKind::Object;
    else if constexpr (std::is_same_v<T, Node *>)
        return WordKind::Node;
    else if constexpr (std::is_same_v<T, TypeElem *>)
        return WordKind::Type;
    else if constexpr (std::is_same_v<T, BlockTables *>)
        return WordKind::Block;
    else if constexpr (std::is_same_v<T, long long *>)
        return WordKind::Int64;
    else if constexpr (std::is_same_v<T, PropertyInfo *>)
        return WordKind::Property;
    else if constexpr (std::is_same_v<T, PackInfo *>)
        return WordKind::Pack;
    else if constexpr (std::is_same_v<T, char *>)
        return name == "CValue"    ? WordKind::CValue
               : name == "ModName" ? WordKind::NotKept
                                   : WordKind::Text;
    else if constexpr (std::is_pointer_v<T>)
        return WordKind::NotKept; // records the image does not carry
    else
        return WordKind::Plain;
}

struct Row {
    ObModeE kind;
    AttrArea area;
    int word;
    // True when the attribute fills its word (hibit given as ALL, -1); for a bit range, buildKinds
    // ignores the pointer kind.
    bool whole;
    WordKind pointer;
    unsigned notes;
};

#define ALL -1
#define W AttrArea::Word
#define E AttrArea::Extension
// These notes expand to 0, so AN_NAME and AN_PAIR are what buildKinds can find in a row's notes.
#define TN_GET 0
#define TN_SET 0
#define TN_BOTH 0
#define SHARED 0
#define NAME AN_NAME
#define PAIR AN_PAIR
#define KV_ATTR(fam, name, area, word, hibit, lobit, type, access, notes)                          \
    {Ob##fam, area, word, hibit == -1, pointerKind<type>(#name), unsigned(notes)},

const Row rows[] = {
#include "compiler/tree/ObjectLayout.def"
};

#undef KV_ATTR
#undef ALL
#undef W
#undef E
#undef TN_GET
#undef TN_SET
#undef TN_BOTH
#undef SHARED
#undef NAME
#undef PAIR

// A word is a reference only when every attribute placed on it is that one reference; a word
// that also carries numbers or flags is written plainly.
Kinds buildKinds() {
    // Zeroed entries read as WordKind::Plain, the first enumerator, so a word without a row is
    // written plainly.
    Kinds kinds{};
    using Marks = std::array<std::array<bool, ATTRIBUTE_WORDS>, OB_MODE_COUNT>;
    Marks seen{}, mixed{}, named{};
    for (const Row &row : rows) {
        // Extension rows number their words separately and would otherwise mark unrelated
        // attribute words.
        if (row.area != AttrArea::Word)
            continue;
        if ((row.notes & (AN_NAME | AN_PAIR)) != 0)
            named[row.kind][row.word] = true;
        WordKind mine = row.whole ? row.pointer : WordKind::Plain;
        WordKind &k = kinds[row.kind][row.word];
        // The seen flag tells a first row from the Plain default. Object followed by Object stays
        // Object; Object followed by a bit range is marked mixed and ends as Plain.
        if (!seen[row.kind][row.word])
            k = mine;
        else if (k != mine)
            mixed[row.kind][row.word] = true;
        seen[row.kind][row.word] = true;
    }
    // Runs after all rows are in, so row order does not matter. A name mark wins over a mix, as a
    // name word may also carry other attributes.
    for (unsigned kind = 0; kind < OB_MODE_COUNT; ++kind)
        for (int word = 0; word < ATTRIBUTE_WORDS; ++word)
            if (named[kind][word])
                kinds[kind][word] = WordKind::NameWord;
            else if (mixed[kind][word])
                kinds[kind][word] = WordKind::Plain;
    return kinds;
}

const Kinds &kinds() {
    static const Kinds table = buildKinds();
    return table;
}

} // namespace

// The loader also uses this to give a rejected function the extension words of an ordinary one.
ObModeE layoutKind(ObModeE kind) {
    switch (kind) {
    case ObRejectedFun:
        return ObFun;
    case ObRejectedFunMemb:
        return ObFunMemb;
    case ObRejectedFunConv:
        return ObFunConv;
    default:
        return kind;
    }
}

WordKind wordKind(ObModeE kind, int word) {
    // Guards the table index below; anything outside the table counts as Plain.
    if (kind >= OB_MODE_COUNT || word < 0 || word >= ATTRIBUTE_WORDS)
        return WordKind::Plain;
    return kinds()[layoutKind(kind)][word];
}

// The order fixes the offsets computed in valueParts, so changing it changes how existing values
// are decoded. Null or a non-class gives an empty list.
std::vector<SmallObject *> classValueParts(SmallObject *cls) {
    std::vector<SmallObject *> parts;
    if (cls == nullptr || cls->kind != ObClass)
        return parts;
    for (ClassIterator it(cls, IK_DIRECT_BASES); *it != nullptr; ++it)
        if ((*it)->kind == ObClass || (*it)->kind == ObBaseStub)
            parts.push_back(*it);
    for (ClassIterator it(cls, IK_MEMBERS); *it != nullptr; ++it) {
        SmallObject *m = *it;
        // A static member has no place in an object's value, and an unnamed bit-field is left out
        // too, so neither moves the offset of later parts.
        if ((m->kind == ObVarMemb && getStorage(m) != ST_STATIC) ||
            (m->kind == ObBitField && m->ident != nullptr))
            parts.push_back(m);
    }
    return parts;
}

// Loader::decodeValue decodes these parts in order and copies the bytes after the last one raw. A
// union gives no parts, since its active member is chosen by a word in the value itself.
std::vector<ValuePart> valueParts(TypeElem *type) {
    std::vector<ValuePart> parts;
    if (grpARRAY(type)) {
        TypeElem *element = NextCode(type, true, true);
        int n = element != nullptr ? getCValueSize(element) : 0;
        bool referring = grpPOINTER(element) || grpREFERENCE(element) || grpPTRMEMB(element) ||
                         grpARRAY(element) || grpCLASS(element);
        // Elements lie at multiples of their value size: three of 72 bytes start at 0, 72 and 144.
        for (int i = 0, count = SIZ(type); referring && n > 0 && i < count; ++i)
            parts.push_back({element, i * n, n});
    } else if (grpCLASS(type) && !grpUNION(type)) {
        // Parts are packed without alignment gaps: sizes 4, 0 and 72 give parts at 0 and 4, and
        // the empty one is dropped.
        int offset = 0;
        for (SmallObject *p : classValueParts(OBJ(Btype(type)))) {
            TypeElem *t = getType(p);
            int n = t != nullptr ? getCValueSize(t) : 0;
            if (n > 0) {
                parts.push_back({t, offset, n});
                offset += n;
            }
        }
    }
    return parts;
}

} // namespace QOR::IRI
