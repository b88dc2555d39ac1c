// Stand-ins for the passes this build does not contain yet.
//
// The scope display is set up and released by the compiler tables; set-up and release of tables
// that do not exist yet do nothing. The parser accepts an input without any text, which is an
// empty translation unit; anything else, and every pass that would write records, fails as not
// available.

#include "compiler/frontend/driver/Passes.h"
#include "compiler/frontend/driver/Unavailable.h"
#include "compiler/frontend/expr/TypeNames.h"
#include "compiler/frontend/lexparse/Source.h"
#include "compiler/frontend/tables/Tables.h"

#include <cctype>
#include <cstdio>
#include <string>

namespace kvfront {

void Unavailable(const char *pass) {
    std::string text = std::string(pass) + " is not available in this build";
    PrintFatal(0, text.c_str());
    throw PassMissing{};
}

void InitTokenState() {}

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
