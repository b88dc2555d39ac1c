// The type access class: how the code generator reads and builds the types of one tree. The
// operations that can make type elements make the access object's tree current for the call and
// the previous tree current again afterwards, however the call ends; the others are the tree's
// type functions themselves (TTTTypes.def). The static operations that can make elements
// (setQuals, addRestrict, delRestrict) and addClos make them in the current tree.
#pragma once

#include "compiler/tree/TTT.h"
#include "compiler/tree/TypeChains.h"
#include "compiler/tree/TypeCompare.h"
#include "compiler/tree/TypeElem.h"
#include "compiler/tree/TypeQueries.h"
#include "compiler/tree/Verbalize.h"

#include <string>

namespace QOR::IRI {

class TTTTypes {
public:
    explicit TTTTypes(TTT *tree) : tree_(tree) {}
    virtual ~TTTTypes() = default;

    // Works on the current tree.
    TypeElem *addClos(TypeElem *r) const { return ::QOR::IRI::addClos(r); }

#define KV_ACCESS_ROWS "compiler/tree/TTTTypes.def"
#include "compiler/tree/AccessForwarding.h"

protected:
    TTT *tree_;
};

} // namespace QOR::IRI
