// The named accessors of object attributes: get<family><attribute> and set<family><attribute>
// for every row of ObjectLayout.def (a row without getter or setter declares only the other).
// Included by Object.h.
#pragma once

#include "compiler/tree/Object.h"

namespace QOR::IRI {

class TypeElem;
struct BlockTables;
struct PackInfo;
struct PropertyInfo;

// The value type of an int field whose getter answers a truth value; its setter takes the int.
struct TruthInt;

template <class T> struct AttrValue {
    using Get = T;
    using Set = T;
};
template <> struct AttrValue<TruthInt> {
    using Get = bool;
    using Set = int;
};

#define KV_GETTER_RW(fam, name, type) typename AttrValue<type>::Get get##fam##name(SmallObject *o);
#define KV_GETTER_RO KV_GETTER_RW
#define KV_GETTER_WO(fam, name, type)
#define KV_SETTER_RW(fam, name, type)                                                              \
    void set##fam##name(SmallObject *o, typename AttrValue<type>::Set value);
#define KV_SETTER_WO KV_SETTER_RW
#define KV_SETTER_RO(fam, name, type)
#define KV_ATTR(fam, name, area, word, hibit, lobit, type, access, notes)                          \
    KV_GETTER_##access(fam, name, type) KV_SETTER_##access(fam, name, type)
#include "compiler/tree/ObjectLayout.def"
#undef KV_ATTR
#undef KV_GETTER_RW
#undef KV_GETTER_RO
#undef KV_GETTER_WO
#undef KV_SETTER_RW
#undef KV_SETTER_WO
#undef KV_SETTER_RO

} // namespace QOR::IRI
