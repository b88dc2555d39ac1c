// Length-prefixed byte strings in the tree's permanent memory: the string objects that string
// literals, pragma texts and inline-assembler texts carry into the tree.
//
// A string object is a 32-bit length followed by that many bytes. It is made once and never
// changed; it goes with the tree. The front end's lower layers (preprocessor, token layer) make
// them, so they live here rather than with the scopes that also use them.

#pragma once

#include <cstdint>

namespace QOR::FEC {

struct TreeString;

// A string object of len bytes copied from text (which may hold zero bytes).
TreeString *MakeString(const char *text, int32_t len);
// A string object of the text with its terminating zero (length strlen + 1).
TreeString *MakeString(const char *text);
// The bytes and the stored length of a string object.
const char *GetString(const TreeString *string);
int32_t GetStringLen(const TreeString *string);

} // namespace QOR::FEC
