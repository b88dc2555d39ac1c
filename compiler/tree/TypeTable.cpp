// The type table of the current tree and the fundamental elements every tree starts with.

#include "compiler/tree/TypeElem.h"

#include "compiler/tree/TTT.h"
#include "compiler/tree/TreeMemory.h"
#include "compiler/tree/Verbalize.h"

#include <cassert>

namespace QOR::IRI {

TypeHashTable hash_table;

namespace {

TypeElem *&bucketOf(unsigned h) {
    TTT *tree = TTT::get_ttt();
    assert(tree != nullptr && "the type table is the current tree's");
    return tree->getTypeBuckets()[h % TYPE_HASH_BUCKETS];
}

} // namespace

TypeElem *TypeHashTable::find(unsigned h) {
    TypeElem *e = bucketOf(h);
    while (e != nullptr && e->hash != h)
        e = e->hash < h ? e->higher : e->lower;
    return e;
}

// An element entered under a hash already present takes that element's place in the tree, and
// both its links lead to the element it displaced, which keeps its own subtrees. So a walk toward
// another hash passes through the whole chain of one hash in the same direction.
TypeElem *TypeHashTable::put(TypeElem *e, unsigned h) {
    TypeElem **link = &bucketOf(h);
    while (*link != nullptr && (*link)->hash != h)
        link = (*link)->hash < h ? &(*link)->higher : &(*link)->lower;
    TypeElem *displaced = *link;
    *link = e;
    e->hash = h;
    e->higher = displaced;
    e->lower = displaced;
    return e;
}

TypeElem *next_chain(TypeElem *e) { return e->higher == e->lower ? e->higher : nullptr; }

void makeFundamentalTypes(Btype **out) {
    Btype *types = new (AllocTTT) Btype[TPCODE_COUNT];
    *out = types;
    for (int code = 0; code < TPCODE_COUNT; ++code) {
        auto *element = new (AllocTTT) FundType(TPCODE(code));
        types[code] = Btype(element);
        hash_table.put(element, unsigned(code));
    }
}

void makeFundamentalTypes() {}

void destroyFundamentalTypes(Btype *types) {
    if (types == nullptr)
        return;
    for (int code = 0; code < TPCODE_COUNT; ++code)
        Delete(static_cast<FundType *>(static_cast<TypeElem *>(types[code])));
    Dealloc(types);
}

Btype getFundamentalType(TPCODE code) {
    for (TypeElem *e = hash_table.find(unsigned(code)); e != nullptr; e = next_chain(e))
        if (e->tag == TT_FUND && static_cast<FundType *>(e)->code == code)
            return Btype(e);
    return Btype();
}

namespace {

void indentBy(int indent) {
    for (int i = 0; i < indent; ++i)
        Message(4, " ");
}

} // namespace

void printTypes(TypeElem *e, int indent) {
    if (e == nullptr)
        return;
    indentBy(indent);
    Message(4, "%s\t\t\thash = %d\n", VerbalizeType(e, false, false, false).c_str(), int(e->hash));
    if (e->higher != nullptr) {
        indentBy(indent);
        printTypes(e->higher, indent + 4);
    }
    if (e->lower != nullptr && e->lower != e->higher) {
        indentBy(indent);
        printTypes(e->lower, indent + 4);
    }
}

void printTypesTable() {
    Message(4, "Types table\n");
    for (unsigned i = 0; i < TYPE_HASH_BUCKETS; ++i)
        printTypes(TTT::get_ttt()->getTypeBuckets()[i], 0);
}

} // namespace QOR::IRI
