// The code pages of the Russian message texts.
//
// The message catalogue keeps its Russian texts in Windows code page 1251. A line can be shown
// as it is, recoded into IBM code page 866 for a DOS console, or recoded into UTF-8 for a Linux
// terminal. The UTF-8 recoding keeps every well-formed UTF-8 sequence that is already in the
// line (a file name or an identifier of a UTF-8 source) and recodes only the other bytes, which
// are the catalogue's 1251 letters.

#pragma once

#include <string>
#include <string_view>

namespace QOR::SHL {

// The Unicode code point of a 1251 byte; U+FFFD for 0x98, the one byte 1251 leaves unassigned.
char32_t cp1251ToUnicode(unsigned char byte);

// The 1251 byte of a code point, or -1 when 1251 has none.
int unicodeToCp1251(char32_t codePoint);

// The 866 byte of a 1251 byte: the Cyrillic letters move, every other byte stays.
unsigned char cp1251ToCp866(unsigned char byte);

// UTF-8 text as 1251 bytes. Throws std::invalid_argument at malformed UTF-8 or at a character
// that 1251 cannot hold.
std::string utf8ToCp1251(std::string_view text);

// 1251 text as UTF-8; well-formed UTF-8 sequences in the text are copied unchanged.
std::string cp1251ToUtf8(std::string_view text);

// The length of the well-formed UTF-8 sequence at text[at], or 0 when none starts there.
// ASCII bytes are sequences of length 1.
unsigned utf8SequenceLength(std::string_view text, size_t at);

} // namespace QOR::SHL
