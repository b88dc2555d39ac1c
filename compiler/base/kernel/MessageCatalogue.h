// The message catalogue: the printf format of every numbered front-end diagnostic in English
// and Russian, one row per code that has a text.
//
// The Russian texts are written here in UTF-8 and stored by the selector in code page 1251.
// Each asks for the same conversions in the same order as its English format. Codes without a
// row have the empty text in both languages.

#pragma once

#include <cstddef>
#include <cstdint>

namespace QOR::FEC {

struct MessageText {
    int32_t code;
    const char *english;
    // UTF-8; null where the Russian block keeps the English text, empty where it has none.
    const char *russian;
};

extern const MessageText messageTexts[];
extern const size_t messageTextCount;

} // namespace QOR::FEC
