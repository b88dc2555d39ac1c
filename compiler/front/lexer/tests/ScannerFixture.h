// Scanning a source text: the text is written to a file opened on an include-file stack, the
// diagnostics go to a string, and the features and options the test changes are restored.

#pragma once

#include "compiler/base/kernel/CurrentFileStack.h"
#include "compiler/base/kernel/Options.h"
#include "compiler/front/lexer/Lexan.h"
#include "compiler/front/lexer/ScannerState.h"
#include "compiler/front/lexer/tests/LexerFixture.h"
#include "compiler/front/lexer/tests/ScannerHost.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace QOR::FEC::testing {

class ScannerTest : public LexerTest {
protected:
    void SetUp() override {
        LexerTest::SetUp();
        setOptions(&options);
        InitErrors();
        setDiagnosticsHost(&host);
        scan::resetScanner();
        char name[] = "/tmp/kvlexXXXXXX";
        int fd = mkstemp(name);
        ::close(fd);
        path = name;
    }
    void TearDown() override {
        delete fileStack;
        fileStack = nullptr;
        std::remove(path.c_str());
        setDiagnosticsHost(nullptr);
        Options defaults;
        setOptions(&defaults);
        LexerTest::TearDown();
    }

    // Makes text the current source and reads its first line.
    void source(const std::string &text) {
        std::ofstream(path, std::ios::binary) << text;
        delete fileStack;
        fileStack = new FrontEndFileStack(path, *tree->getFileNames(), "", "");
        scan::resetScanner();
        readLine(false);
    }
    // The lexems up to the end of file, the end of file excluded.
    std::vector<Lexem *> lexems() {
        std::vector<Lexem *> all;
        for (Lexem *l = lexem_(); l->code != LEX_EOF; l = lexem_())
            all.push_back(l);
        return all;
    }
    // The spellings of the lexems, NEW LINE as "\n", joined by single blanks.
    std::string spellings() {
        std::string text;
        for (Lexem *l : lexems()) {
            if (!text.empty())
                text += ' ';
            text += lexemText(l);
        }
        return text;
    }

    ScannerHost host;
    Options options;
    std::string path;
};

} // namespace QOR::FEC::testing
