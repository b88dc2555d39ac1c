// String objects: a 32-bit length and the bytes, placed in tree memory.

#include "compiler/front/lexer/TreeString.h"

#include "compiler/tree/TreeMemory.h"

#include <cstring>

namespace QOR::FEC {

// Builds and reads string objects as one block: the length in the first four bytes, the text
// behind it. The length goes in and out by memcpy, so the block needs no particular alignment, and
// a negative length counts as zero.
TreeString *MakeString(const char *text, int32_t len) {
    if (len < 0)
        len = 0;
    auto *block = static_cast<char *>(IRI::place_forever(sizeof(int32_t) + len + 1u));
    std::memcpy(block, &len, sizeof len);
    if (len > 0)
        std::memcpy(block + sizeof len, text, static_cast<size_t>(len));
    return reinterpret_cast<TreeString *>(block);
}

TreeString *MakeString(const char *text) {
    // The stored length counts the terminating zero: "abc" gives 4.
    return MakeString(text, static_cast<int32_t>(std::strlen(text)) + 1);
}

const char *GetString(const TreeString *string) {
    return reinterpret_cast<const char *>(string) + sizeof(int32_t);
}

int32_t GetStringLen(const TreeString *string) {
    int32_t len;
    std::memcpy(&len, string, sizeof len);
    return len;
}

} // namespace QOR::FEC
