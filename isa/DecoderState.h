// The generation flag of the decoder, shared by its files.
//
// `mnmPut` stores its generation argument here on every call before any helper reads it.

#pragma once

namespace mnemonic {

extern int kv2105;

} // namespace mnemonic
