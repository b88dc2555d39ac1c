// Tree persistence as the compiler application uses it: a module over a finished tree, its tool
// labels, and the module file the module is stored in.

#pragma once

#include "compiler/persist/OUFile.h"

#include <cstdint>

namespace QOR::IRI {
class TTT;
}

namespace QOR::TUF {

// A label stamped with the current time; owned by the module it is added to.
class ToolLabel : public OFILE::OPersist {
public:
    ToolLabel(uint32_t toolId, uint32_t toolVersion, const char *text, uint32_t returnCode);
};

// A persistent module over a tree (type 0 ordinary, 1 library module), with its tables of
// external and public names filled from the tree.
class Module : public OFILE::OPersist {
public:
    Module(IRI::TTT *tree, int32_t type);
    // Releases the module and its labels, not the tree.
    ~Module() override;
    // Ownership of the label passes to the module.
    void addLabel(ToolLabel *label);
    void setName(const char *name);
};

} // namespace QOR::TUF
