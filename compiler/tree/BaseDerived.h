// The base/derived relation: one record for every pair of classes of which one is a direct or
// indirect base of the other, kept in the tree's table of 701 heads keyed by the two classes'
// blocks. The front end enters a class's pairs when it examines the class's base list, so the
// transitive closure is built once; the class layout then fills each record's offsets, path
// counts and access, and every later question is one hash and a short tree walk.
//
// A class is named by any class object that shares its block: a base entry of a class and the
// base class itself name the same class.
#pragma once

#include "compiler/tree/Object.h"

#include <cstdint>

namespace QOR::IRI {

struct BlockTables;
struct ClassRepresentation;
class TypeElem;

struct BDHashElem {
    BlockTables *base = nullptr;
    BlockTables *derived = nullptr;
    int32_t hash = 0;
    BDHashElem *higher = nullptr; // records with a greater hash
    BDHashElem *lower = nullptr;  // records with a smaller or equal hash
    int32_t staticOffset = 0;
    int32_t vtOffset = -1;   // where the base's virtual-function entries start
    int32_t valueOffset = 0; // the inner offset of a literal base
    int32_t nonVirtualOffset = -1;
    int32_t vbPtrOffset = -1; // the virtual base on the way; -1 when there is none
    SmallObject *vbPtrOwner = nullptr;
    // Path counts: byte 2 * a + b counts the paths with public-only (a) and non-virtual-only (b)
    // selection.
    uint8_t unambiguity[4] = {0, 0, 0, 0};
    int32_t publicAccess = 0; // an Access; 6 when there is no access path
};

int bd_hash(BlockTables *base, BlockTables *derived);
int bd_hash(SmallObject *base, SmallObject *derived);
// Records that base and all its bases are bases of derived.
void add_base_derived(SmallObject *base, SmallObject *derived);
// Enters a loaded record. The stored form has no inner offset and no virtual-base offset: they
// take the values of a new record.
void add_base_derived(BDHashElem *record);
BDHashElem *find_base_derived(SmallObject *base, SmallObject *derived);
bool is_base_derived(SmallObject *base, SmallObject *derived);
bool isSubVirtualBase(SmallObject *base, SmallObject *derived);
int get_vt_offset(SmallObject *base, SmallObject *derived);
bool public_unambigous_base(SmallObject *derived, SmallObject *base);
int check_class_unambigous(SmallObject *derived, SmallObject *base, int a, int b);
int int_check_class_public(SmallObject *derived, SmallObject *base, int (*make)(SmallObject *));
bool isVirtualBase(SmallObject *cls, ClassRepresentation *repr);
bool isVirtualBase(SmallObject *cls, SmallObject *derived);
// The inner size in the representation of the class of the type; -1 without a representation.
int getClassInnerSize(TypeElem *type);

} // namespace QOR::IRI
