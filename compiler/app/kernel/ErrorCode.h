// The numbers of the front end's diagnostics.
//
// A code is the index of its message format in each language block of the message catalogue.
// A code has no fixed severity: the reporting call decides whether it is a warning, an error or
// a fatal error. Callers name codes by number, as ErrorCode(19).

#pragma once

#include <cstdint>

namespace QOR::FEC {

enum ErrorCode : int32_t {
    firstErrorCode = 0,
    errorNotImplemented = 245,
    errorInternalIn = 252,
    errorInternal = 253,
    errorUnexpected = 254,
    errorTooManyMessages = 405,
    lastErrorCode = 1066,
};

} // namespace QOR::FEC
