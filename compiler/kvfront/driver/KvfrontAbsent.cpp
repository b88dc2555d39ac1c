// Stand-ins for kvfront's passes that this build does not contain yet.
//
// The scope display is set up and released by the compiler tables; set-up and release of tables
// that do not exist yet do nothing. The parser accepts an input without any text, which is an
// empty translation unit; anything else, and every pass that would write records, fails as not
// available.

#include "compiler/kvfront/driver/Passes.h"
#include "compiler/kvfront/driver/Unavailable.h"
#include "compiler/kvfront/expr/TypeNames.h"
#include "compiler/kvfront/lexparse/Source.h"
#include "compiler/kvfront/tables/Tables.h"

#include <cctype>
#include <cstdio>

namespace kvfront {

// The tables' messages name types and objects with the expression layer's texts.
void InitScopeDisplay() {
    InstallTypeNames();
    InitScopes();
}

void InitPredefinedNames() {}

void InitSupportObjects() {}

void ParseTranslationUnit() {
    int c;
    while ((c = std::fgetc(SourceStream())) != EOF)
        if (!std::isspace(c))
            Unavailable("the parser");
}

void PlaceSupportDeclarations() {}

void BuildStabsTypeTable(const char *) { Unavailable("the stabs writer"); }

void PutSymbolTable() { Unavailable("the symbol table writer"); }

void SetFoldOptions(int32_t) {}

void SecondPass() { Unavailable("the code generator"); }

void FreeSyntaxTree() {}

void FreeScopeBlocks() { FreeAllBlocks(); }

void FreeBaseClassArray() {}

} // namespace kvfront
