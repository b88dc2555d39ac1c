// The record an inline-assembly node carries in its semantic word once the front end has found
// the objects its text names: the text, the number of objects and the objects, in the order the
// objects were created, each once. Every slot is pointer-sized; the objects follow the header in
// the same allocation. The high-code generator and the chip back end read it through this layout.
#pragma once

#include "compiler/tree/TreeForward.h"

#include <cstdint>

namespace QOR::IRI {

struct AsmNames {
    char *text;
    uintptr_t count;

    SmallObject **objects() { return reinterpret_cast<SmallObject **>(this + 1); }
    SmallObject *const *objects() const { return reinterpret_cast<SmallObject *const *>(this + 1); }
};

static_assert(sizeof(AsmNames) == 2 * sizeof(void *));

} // namespace QOR::IRI
