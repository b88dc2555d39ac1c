// A fixture for the tests of the token layer, over the table tests' fixture: a source file in a
// scratch folder opened as the run's input, fresh tables and scope display, the extended lexer
// started, and a name classifier of the tests' own (a typedef name is a type that the ambiguity
// buffer may turn into its expression form, any other name is xlxmId with its name record).
#pragma once

#include "compiler/kvfront/driver/FileNames.h"
#include "compiler/kvfront/driver/Messages.h"
#include "compiler/kvfront/expr/TypeNames.h"
#include "compiler/kvfront/lexparse/AmbiguityBuffer.h"
#include "compiler/kvfront/lexparse/ExtendedLexer.h"
#include "compiler/kvfront/lexparse/Source.h"
#include "compiler/kvfront/tables/Lookup.h"
#include "compiler/kvfront/tables/SyntaxTree.h"
#include "compiler/kvfront/tables/Tables.h"
#include "compiler/kvfront/tables/tests/TablesFixture.h"
#include "testing/Scratch.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace kvfront::testing_tokens {

inline int32_t classifyForTests(int, TokenValue *value) {
    NameRecord *name = CurrentTokenName();
    int32_t status = 1;
    Object found = LookupInDisplay(name, 1, &status);
    SaveLexPosition();
    value->value = reinterpret_cast<intptr_t>(name);
    if (found != nullptr && objKind(found) == 11)
        return ChooseDeclOrExpr(283, 290);
    return xlxm::Id;
}

class TokenLayerTest : public testing_tables::TablesTest {
protected:
    kvtest::ScratchDir dir{"tokens"};

    void SetUp() override {
        TablesTest::SetUp();
        LexServices = ExtendedLexerServices{};
        LexServices.classifyName = classifyForTests;
    }
    void TearDown() override {
        CloseSource();
        LexStart();
        TablesTest::TearDown();
        FreeFileNames();
    }

    // Opens the text as the input and starts the extended lexer in that parse context.
    void open(const std::string &source, int32_t context = DeclarationContext) {
        std::string path = dir / "in.i";
        kvtest::writeBytes(path, source);
        FreeFileNames();
        OpenSource(path.c_str());
        LexStart();
        SetParseContext(context);
    }
    // Fresh tables, messages, program and scope display for the next unit of a table of cases.
    static void fresh() {
        ResetMessages();
        ResetTables();
        ResetProgram();
        FreeAllBlocks();
        InitScopes();
    }
    // The node of the last token's value word, freed; its kind, or -1 for none.
    static int32_t takeNode() {
        auto *node = reinterpret_cast<Node *>(yylval.value);
        if (node == nullptr)
            return -1;
        int32_t kind = node->kind;
        FreeNode(node);
        yylval.value = 0;
        return kind;
    }
};

} // namespace kvfront::testing_tokens
