// Named stand-ins for blocks and functions in the tests of the expression table and operations:
// the tables only keep and hand back their pointers and ask the fakes of FakeGraph.cpp for their
// names.

#pragma once

#include "compiler/ici/ExprTab.h"

namespace QOR::ICI::Testing {

struct FakeNamed {
    const char *name;

    Block *block() { return reinterpret_cast<Block *>(this); }
    Function *function() { return reinterpret_cast<Function *>(this); }

    template <class T> static const FakeNamed &of(const T &object) {
        return *reinterpret_cast<const FakeNamed *>(&object);
    }
};

} // namespace QOR::ICI::Testing
