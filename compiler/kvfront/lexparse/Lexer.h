// kvfront's source lexer: turns the characters of kvpp's output into token codes.
//
// The lexer reads the input line by line, honours kvpp's line markers ("# N \"NAME\"" or
// "#line N \"NAME\"", where a backslash in the name takes the next character as it stands),
// drops comments, rewrites integer literals in decimal, normalises floating ones, decodes
// escapes, and tells keywords from identifiers through one hash. The token codes are those of
// TokenCodes.h; their texts come from `TokenText`.
#pragma once

#include "compiler/kvfront/numbers/X64.h"

#include <cstddef>
#include <cstdint>

namespace kvfront {

// The code of the last token scanned (477, no token, before the first).
extern int32_t CurrentToken;
// The hash of the last spelling given to HashName, 0 to 6999.
extern int32_t CurrentHash;
// The value of the last integer literal.
extern x64 LiteralValue;

// Skips white space, comments and line markers and scans one token: its code, with its spelling
// in the token text. While recording, 479 (NewFile) or 478 (NewLine) come first when a marker
// named a file or the line changed.
int32_t ScanToken();
// The token text: identifiers and numbers as NUL-terminated text, a character literal as its
// byte and NUL, string and wide literals as a 32-bit length (bytes plus one), the bytes and NUL.
const char *TokenSpelling();
// The size of the token text without its final NUL.
size_t TokenSpellingSize();
// Puts size bytes back as the token text (the token layer hands buffered tokens back this way).
void SetTokenText(const char *bytes, size_t size);

// Hashes the spelling into CurrentHash and returns it.
int32_t HashName(const char *spelling);
// The token code of a keyword, 0 for any other spelling.
int32_t KeywordLookup(const char *spelling);
// While set, line markers are passed on as NewFile and NewLine tokens instead of registering
// file names.
void SetRecording(int on);

// Empties the line buffer and clears the recording state (at the opening of a source).
void ResetLexer();

} // namespace kvfront
