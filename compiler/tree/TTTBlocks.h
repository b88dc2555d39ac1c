// The block access class: blocks, class layouts and the base/derived relation of one tree, for
// the code generator and the module-file persistence. The rows of TTTBlocks.def work on the
// current tree; findBaseDerived and addOverriders make the access object's tree current for the
// call and the previous tree current again afterwards, however the call ends.
#pragma once

#include "compiler/tree/BaseDerived.h"
#include "compiler/tree/BlockTables.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TTT.h"

namespace QOR::IRI {

class TTTBlocks {
public:
    explicit TTTBlocks(TTT *tree) : tree_(tree) {}
    virtual ~TTTBlocks() = default;

    BDHashElem *findBaseDerived(SmallObject *base, SmallObject *derived) const;
    // Hands every completed class of the scope tree below block once to the overrider hook.
    void addOverriders(BlockTables *block) const;

#define KV_ACCESS_ROWS "compiler/tree/TTTBlocks.def"
#include "compiler/tree/AccessForwarding.h"

protected:
    TTT *tree_;
};

} // namespace QOR::IRI
