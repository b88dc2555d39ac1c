// The two code spaces of lexems: parser tokens 258..417 (the grammar's terminal numbers) and
// lexem codes 10380..10533, which only the lexical stages and the token layer see.
//
// Some codes serve twice: LEX_THREAD_LOCAL is also the entry printed "__property",
// LEX_COMMENT_PASTE ("__closure") is the comment introducer made by pasting "/" with "/" or "*",
// LEX_NULLPTR prints "//nullptr".

#pragma once

#include <cstdint>

namespace QOR::FEC {

enum LexemCode : int32_t {
#define LEXEM_CODE(code, name, printable) name = code,
#define LEXEM_CODE_UNNAMED(code, name) name = code,
#include "compiler/front/lexer/LexemCodes.def"
#undef LEXEM_CODE
#undef LEXEM_CODE_UNNAMED
};

constexpr int32_t FIRST_TOKEN_CODE = 258;
constexpr int32_t LAST_TOKEN_CODE = 417;
constexpr int32_t FIRST_LEXEM_CODE = 10380;
constexpr int32_t LAST_NAMED_LEXEM_CODE = 10528;
constexpr int32_t LAST_LEXEM_CODE = 10533;

// The printable name of a code: "UNKNOWN" for a code that has none.
const char *lexemName(int code);

} // namespace QOR::FEC
