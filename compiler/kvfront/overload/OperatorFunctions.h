// Operator functions: the names read after the keyword "operator", and the checks of every
// declaration of an operator function against what its operator allows.
#pragma once

#include "compiler/kvfront/lexparse/ExtendedLexer.h"
#include "compiler/kvfront/tables/Tables.h"

#include <cstdint>

namespace kvfront {

// The name record ("operator " and the symbol) of the operator read last.
extern NameRecord *ParsedOperatorName;

// Reads an operator symbol at the current token into ParsedOperatorName: 1, or 0 when none
// starts there (nothing is read).
int ParseOperatorName();

// After "operator" (the qualifier q, or none): the token for the parser, with its value.
int32_t OperatorFunctionNameToken(Object q, TokenValue *value);

// Installs the operator-name reader of the extended lexer.
void InstallOperatorNames();

} // namespace kvfront
