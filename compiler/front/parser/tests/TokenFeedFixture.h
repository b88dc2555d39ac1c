// The token layer over the compiler's own scanner and preprocessor: a source text is written to
// a file on an include-file stack, scanned into positioned lexems, preprocessed, and read through
// the raw feed into a fresh token buffer. Diagnostics go to a string; the ones held during a
// trial go into the token layer's trial records, as in the compiler.

#pragma once

#include "compiler/base/kernel/CurrentFileStack.h"
#include "compiler/base/kernel/FrontEndDiags.h"
#include "compiler/base/kernel/FrontEndServices.h"
#include "compiler/base/kernel/Options.h"
#include "compiler/base/kernel/tests/FakeFrontEnd.h"
#include "compiler/front/lexer/Lexan.h"
#include "compiler/front/lexer/LexanPre.h"
#include "compiler/front/lexer/Lexer.h"
#include "compiler/front/lexer/ScannerState.h"
#include "compiler/front/lexer/TreeString.h"
#include "compiler/front/parser/Parser.h"
#include "compiler/front/preprocessor/CPP-input.h"
#include "compiler/front/preprocessor/Preprocessor.h"
#include "compiler/tree/Node.h"
#include "compiler/tree/TTT.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>

namespace QOR::FEC::testing {

// Positions come from the lexems and the scanner; held diagnostics go to the trial records.
class TokenLayerHost : public FakeFrontEnd {
public:
    FTB::SourcePos lexemPosition(const Lexem *lexem) const override { return lexem->pos; }
    FTB::SourcePos nodePosition(const IRI::Node *node) const override { return node->pos; }
    FTB::SourcePos scannerPosition() const override { return currPos(); }
    void postponeError(int32_t type, int32_t code, const char *file, int32_t line, int32_t col,
                       const char *text) override {
        FEC::postponeError(type, code, file, line, col, text);
    }
    bool pendingErrors() const override { return FEC::pendingErrors(); }
};

// The front end's module hooks: the fixture opens the main file itself; closing it at its end
// empties the include-file stack, which ends the input.
class QuietFrontEnd : public FrontEndServices {
public:
    void handleOpenModule(const char *, int32_t) override {}
    void handleCloseModule() override {
        fileStack->decludeFile();
        if (fileStack->size() < 0) {
            delete fileStack;
            fileStack = nullptr;
        }
    }
};

class TokenFeedTest : public ::testing::Test {
protected:
    void SetUp() override {
        tree = std::make_unique<IRI::TTT>();
        tree->set_ttt();
        setOptions(&options);
        InitErrors();
        diagnosticFormats().set_encoding("en_US.850");
        setDiagnosticsHost(&host);
        setScannerServices(nullptr);
        setSourceLocale();
        resetTokenLayerSettings();
        UnlexanedLexem = nullptr;
        TurnedBackLexem = nullptr;
        char name[] = "/tmp/kvtokXXXXXX";
        ::close(mkstemp(name));
        path = name;
    }
    void TearDown() override {
        setPreprocessorFeed(nullptr);
        prepro = nullptr;
        pp.reset();
        // The token layer owns its buffer and frees it when the next unit starts.
        su = nullptr;
        postpone = false;
        UnlexanedLexem = nullptr;
        TurnedBackLexem = nullptr;
        delete fileStack;
        fileStack = nullptr;
        std::remove(path.c_str());
        setDiagnosticsHost(nullptr);
        for (auto [number, on] : savedFeatures)
            setFeature(number, on);
        Options defaults;
        setOptions(&defaults);
        tree.reset();
    }

    void feature(int32_t number, bool on) {
        savedFeatures.try_emplace(number, getFeature(number));
        setFeature(number, on);
    }

    // Makes the text the main file behind a fresh preprocessor and token buffer; the keyword
    // tables are built for the features set so far.
    void source(const std::string &text) {
        setPreprocessorFeed(nullptr);
        prepro = nullptr;
        pp.reset();
        UnlexanedLexem = nullptr;
        TurnedBackLexem = nullptr;
        InitWords();
        std::ofstream(path, std::ios::binary) << text;
        delete fileStack;
        fileStack = new FrontEndFileStack(path, *tree->getFileNames(), "", "");
        scan::resetScanner();
        readLine(false);
        pp = std::make_unique<Preprocessor>();
        prepro = pp.get();
        setPreprocessorFeed([] { return prepro->preprocess(); });
        StartExtLexan();
    }

    // A lexem as the harness prints it: a string by its code and the bytes of its string
    // object (zero bytes as \0), a pragma by its kind, an identifier by its name, everything
    // else by its spelling.
    static std::string render(const Lexem *lexem) {
        switch (lexem->code) {
        case LEX_STRING:
        case LEX_WIDE_STRING:
        case LEX_UTF8_STRING:
        case LEX_UTF16_STRING:
        case LEX_UTF32_STRING: {
            if (lexem->len != 0)
                return "unjoined string";
            auto *object = static_cast<const TreeString *>(lexem->id);
            std::string text = std::to_string(lexem->code) + ":";
            const char *bytes = GetString(object);
            for (int32_t i = 0; i < GetStringLen(object); ++i)
                text += bytes[i] == '\0' ? std::string("\\0") : std::string(1, bytes[i]);
            return text;
        }
        case TOK_PRAGMA:
            return "#pragma" + std::to_string(lexem->len);
        case LEX_IDENTIFIER:
            return lexemIdent(lexem);
        default:
            return lexemText(lexem);
        }
    }

    // The next count tokens of yylex (all up to the end of input by default), each as render
    // shows it with its value, one blank between them.
    template <class Render> static std::string parsed(Render render, int count = 1000) {
        std::string text;
        for (int i = 0; i < count; ++i) {
            const int token = yylex();
            if (token == -1)
                break;
            text += (text.empty() ? "" : " ") + render(token);
        }
        return text;
    }

    // The lexems the token buffer delivers up to the end of input, one blank between them.
    std::string buffered(const std::string &text) {
        source(text);
        std::string result;
        for (;;) {
            Lexem *lexem = Step();
            Forget();
            if (lexem->code == LEX_EOF)
                return result;
            result += (result.empty() ? "" : " ") + render(lexem);
            su->shiftLookahead();
        }
    }

    std::unique_ptr<IRI::TTT> tree;
    QuietFrontEnd frontEnd;
    TokenLayerHost host;
    Options options;
    std::unique_ptr<Preprocessor> pp;
    std::map<int32_t, bool> savedFeatures;
    std::string path;
};

} // namespace QOR::FEC::testing
