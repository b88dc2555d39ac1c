// The entry points of the front end's passes that the driver calls, in the order it calls them.
//
// The lexer's token state, the scope display, the predefined names and the run-time support
// objects are set up before the parse; after it the driver writes the leading records and the
// symbol records and, when no error was found, runs the second pass.
#pragma once

#include <cstdint>

namespace kvfront {

void InitTokenState();
void InitScopeDisplay();
void InitPredefinedNames();
void InitSupportObjects();
// Parses the whole input into the top-level list of the syntax tree.
void ParseTranslationUnit();
// Moves the declaration nodes of the run-time support objects in front of the first item of a
// non-empty top-level list.
void PlaceSupportDeclarations();
// Builds the stabs type table for the source name into the line buffer.
void BuildStabsTypeTable(const char *sourceName);
// Generates the code and data of every top-level item.
void SecondPass();

void FreeSyntaxTree();
void FreeScopeBlocks();
void FreeBaseClassArray();

} // namespace kvfront
