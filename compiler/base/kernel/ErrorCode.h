// The numbers of the front end's diagnostics.
//
// A code is the index of its message format in each language block of the message catalogue.
// A code has no fixed severity: the reporting call decides whether it is a warning, an error or
// a fatal error. Callers name codes from DiagnosticCodes.def.

#pragma once

#include <cstdint>

namespace QOR::FEC {

enum ErrorCode : int32_t {
    firstErrorCode = 0,
#define DIAGNOSTIC_CODE(name, code) name = code,
#include "compiler/base/kernel/DiagnosticCodes.def"
#undef DIAGNOSTIC_CODE
    lastErrorCode = 1066,
};

} // namespace QOR::FEC
