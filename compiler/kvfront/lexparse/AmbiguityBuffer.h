// The ambiguity buffer: the look-ahead that tells a declaration from an expression.
//
// When a type keyword or a type name may start either, the extended lexer reads ahead, keeps the
// tokens it read in a 300-byte buffer (one byte of code less 257 per token, then its spelling or
// its counted string bytes), decides, and lets the parser read the same tokens again from the
// buffer before the source goes on. A look-ahead that does not fit is fatal 8.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kvfront {

constexpr size_t AmbiguityBufferSize = 300;

// While set, NextRawToken takes its tokens from the buffer.
extern bool AmbiguityReading;

// Appends the token of that code with the source lexer's current token text.
void BufferToken(int32_t code);
// The next buffered token, its text restored into the source lexer's token text. NewLine entries
// set the current line and are skipped, NewFile entries are skipped; reading stops at the fill
// mark.
int32_t ReadBufferedToken();
// Whether the token read last came from the buffer as a decision left it: a look-past that
// decided nothing leaves its tokens to be read as the source's.
bool ReadingDecidedTokens();
// Empties the buffer (at the start of a run).
void ResetAmbiguityBuffer();

// The two decisions. Both leave what they read buffered for the parser, the current token
// consumed.
int32_t ChooseDeclOrExpr(int32_t declarationToken, int32_t expressionToken);
int32_t ClassifyParenthesis(int32_t token);
// Whether the template arguments that begin at the current token (the one after "<") close with a
// ">" that "::" and "*" follow: the template-id qualifies a pointer-to-member declarator. Like the
// two decisions it leaves what it read buffered, the current token consumed.
bool MemberPointerAfterTemplateArguments();

bool IsSimpleTypeToken(int32_t code);
bool IsClassKeyToken(int32_t code);
bool IsDeclSpecifierToken(int32_t code);
bool IsOperatorToken(int32_t code);

} // namespace kvfront
