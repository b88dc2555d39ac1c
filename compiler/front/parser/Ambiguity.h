// The identifier-list pre-scan of old-style C function definitions, as far as the raw feed
// needs it: whether its buffer is being replayed, and the next replayed lexem.

#pragma once

namespace QOR::FEC {

struct Lexem;

// Runs the pre-scan after a "(" of a declaration; the token to deliver for the "(": 309 when an
// identifier list was dropped after error 722, else 260. With keepCloser the "(" is already
// delivered, and a dropped list leaves its ")" to close it.
int FunctionOrInitializer(bool keepCloser = false);
bool IsAmbiguityMode();
Lexem *AmbiguityLexem();

} // namespace QOR::FEC
