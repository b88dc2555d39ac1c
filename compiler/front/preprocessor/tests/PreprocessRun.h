// One run of the preprocessor over a main source file, every lexem pulled through
// `Preprocessor::preprocess` as the compiler pulls them. The tree, the options and the
// diagnostics are set up for the run and let go after it. No test framework is needed, so the
// fuzz targets share it with the tests.

#pragma once

#include "compiler/base/kernel/CurrentFileStack.h"
#include "compiler/base/kernel/DiagnosticsHost.h"
#include "compiler/base/kernel/FrontEndDiags.h"
#include "compiler/base/kernel/FrontEndServices.h"
#include "compiler/base/kernel/Options.h"
#include "compiler/base/kernel/tests/FakeFrontEnd.h"
#include "compiler/front/lexer/Lexan.h"
#include "compiler/front/preprocessor/CPP-input.h"
#include "compiler/front/preprocessor/Preprocessor.h"
#include "compiler/tree/Node.h"
#include "compiler/tree/TTT.h"

#include <functional>
#include <memory>
#include <string>

namespace QOR::FEC::testing {

// Preprocesses the file `main` as C (feature 19), the diagnostics going to `host` and the lexer
// reached through `scanner` (null for the lexer's own services), and hands every lexem up to and
// including the end of file to `take` before it is deleted. The module services are the
// caller's (a FileFrontEnd, say); `setUp`, when given, sees the preprocessor before the first
// lexem. False when a fatal error ended the run.
inline bool PreprocessFile(const std::string &main, DiagnosticsHost &host, ScannerServices *scanner,
                           const std::function<void(const Lexem *)> &take,
                           const std::function<void(Preprocessor &)> &setUp = {}) {
    auto tree = std::make_unique<IRI::TTT>();
    tree->set_ttt();
    Options options;
    setOptions(&options);
    InitErrors();
    setDiagnosticsHost(&host);
    setScannerServices(scanner);
    setSourceLocale();
    setFeature(19, true);
    bool finished = true;
    try {
        openSourceFile(main.c_str(), FrontEndServices::mainModule);
        readLine(false);
        Preprocessor preprocessor;
        prepro = &preprocessor;
        if (setUp)
            setUp(preprocessor);
        for (;;) {
            Lexem *lexem = preprocessor.preprocess();
            const bool end = lexem->code == LEX_EOF;
            take(lexem);
            deleteLexem(lexem);
            if (end)
                break;
        }
    } catch (const FakeFatal &) {
        finished = false;
    }
    prepro = nullptr;
    delete fileStack;
    fileStack = nullptr;
    IRI::CurrentPosPtr(nullptr);
    setDiagnosticsHost(nullptr);
    setScannerServices(nullptr);
    return finished;
}

} // namespace QOR::FEC::testing
