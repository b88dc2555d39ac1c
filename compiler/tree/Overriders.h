// Virtual overriders and member enumeration: the final overrider of a virtual function in a
// class, read from the class's virtual-function table; the walk that hands every completed class
// of a scope tree once to the overrider hook; and the numbering of a class's base entries and
// data members.
#pragma once

#include "compiler/base/memory/Allocator.h"
#include "compiler/tree/Object.h"

#include <functional>
#include <set>

namespace QOR::IRI {

struct BlockTables;

using VisitedObjects = std::set<SmallObject *, std::less<SmallObject *>,
                                MMF::Allocator<SmallObject *, MMF::StackAlloc>>;

// The function that overrides vf in cls; vf itself when caller_class is cls. cls must have a
// virtual-function table that covers the slot (else null).
SmallObject *find_overriding_vf(SmallObject *cls, SmallObject *caller_class, SmallObject *vf);
// Hooks of the walk; they leave the tree unchanged.
void add_overrider(SmallObject *, SmallObject *, SmallObject *, SmallObject *);
void add_overriders(SmallObject *cls);
void doAddOverriders(BlockTables *block, VisitedObjects &visited);
// Numbers the base entries and the named data members and bit fields; answers the last number.
int enumerate_members(SmallObject *cls);

} // namespace QOR::IRI
