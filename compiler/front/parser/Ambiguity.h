// The identifier-list pre-scan of old-style C function definitions, as far as the raw feed
// needs it: whether its buffer is being replayed, and the next replayed lexem.

#pragma once

namespace QOR::FEC {

struct Lexem;

bool IsAmbiguityMode();
Lexem *AmbiguityLexem();

} // namespace QOR::FEC
