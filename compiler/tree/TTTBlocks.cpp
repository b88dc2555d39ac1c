// The instance members of the block access class, which work on the access object's own tree.

#include "compiler/tree/TTTBlocks.h"

#include "compiler/tree/Overriders.h"

namespace QOR::IRI {

namespace {

// The chunk size of the walk's own stack allocator.
constexpr unsigned OVERRIDER_WALK_CHUNK = 40896;

} // namespace

BDHashElem *TTTBlocks::findBaseDerived(SmallObject *base, SmallObject *derived) const {
    LockCurrentTTT lock(tree_);
    return find_base_derived(base, derived);
}

void TTTBlocks::addOverriders(BlockTables *block) const {
    LockCurrentTTT lock(tree_);
    // The set of classes already handed over lives on a stack allocator of the walk's own, on the
    // tree's memory pool, and goes with it.
    MMF::StackAlloc region(tree_->getAlloc()->getPool(), true, OVERRIDER_WALK_CHUNK);
    VisitedObjects visited{std::less<SmallObject *>(),
                           MMF::Allocator<SmallObject *, MMF::StackAlloc>(region)};
    doAddOverriders(block, visited);
}

} // namespace QOR::IRI
