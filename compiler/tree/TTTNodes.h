// The node access class: how the code generator and the module-file persistence work on the
// nodes of a tree that may not be the current one. The operations that make, delete or re-link
// nodes make the access object's tree current for the call and the previous tree current again
// afterwards, also when the call ends by an exception; the others forward to the tree functions
// directly. The operations are the rows of TTTNodes.def.
#pragma once

#include "compiler/tree/ConstValues.h"
#include "compiler/tree/NodeOps.h"
#include "compiler/tree/TTT.h"
#include "compiler/tree/TreeText.h"

namespace QOR::IRI {

class TTTNodes {
public:
    explicit TTTNodes(TTT *tree) : tree_(tree) {}
    virtual ~TTTNodes() = default;

#define KV_ACCESS_ROWS "compiler/tree/TTTNodes.def"
#include "compiler/tree/AccessForwarding.h"

protected:
    TTT *tree_;
};

} // namespace QOR::IRI
