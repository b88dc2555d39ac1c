// The contract with the chip's run-time library: the names the generated code calls, reads and
// defines, with the argument words of each call and what it answers. The table lives in
// RuntimeContract.def; this header needs nothing of the generator, so that the library's own
// tests can read the same table.

#pragma once

#include <cstddef>

namespace QOR::HCG {

enum RuntimeKind { rkData, rkFunction, rkDefined, rkLabel };
enum RuntimeResult { rrNone, rrPointer, rrNumber };

enum RuntimeName {
#define RUNTIME_ENTRY(enumerator, name, kind, arguments, result) enumerator,
#include "compiler/hcg/RuntimeContract.def"
#undef RUNTIME_ENTRY
};

struct RuntimeEntry {
    const char *name;
    RuntimeKind kind;
    int arguments;
    RuntimeResult result;
};

inline constexpr RuntimeEntry kRuntimeEntries[] = {
#define RUNTIME_ENTRY(enumerator, name, kind, arguments, result) {name, kind, arguments, result},
#include "compiler/hcg/RuntimeContract.def"
#undef RUNTIME_ENTRY
};

inline constexpr const RuntimeEntry &runtimeEntry(RuntimeName name) {
    return kRuntimeEntries[std::size_t(name)];
}

} // namespace QOR::HCG
