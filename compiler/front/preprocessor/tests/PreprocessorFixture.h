// A current tree, a diagnostics host and a small scanner of texts for the preprocessor tests.
//
// The scanner knows identifiers, pp-numbers, string and character literals, the punctuators
// and line ends (a `#` first on a line is a STARTING #), which is all macro handling looks at.

#pragma once

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/base/kernel/FrontEndDiags.h"
#include "compiler/base/kernel/FrontEndServices.h"
#include "compiler/base/kernel/Options.h"
#include "compiler/base/kernel/tests/FakeFrontEnd.h"
#include "compiler/front/lexer/Lexer.h"
#include "compiler/front/preprocessor/CPP-input.h"
#include "compiler/front/preprocessor/Preprocessor.h"
#include "compiler/tree/TTT.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace QOR::FEC::testing {

// Each text is cut into lexems in one go when it is opened, and nextLexem only takes them off the
// front. The scanner owns the lexems still queued; one that has been handed out belongs to the
// caller.
class TextScanner : public ScannerServices {
public:
    // The open files, the current one last; each hands out its lexems, then EOF.
    std::vector<LexemList> files;
    // Filled by the test, from include name to text. Opening a name that is not here throws
    // std::out_of_range.
    std::map<std::string, std::string> headers;
    // A log of the includes in order, the kind written straight before the name: kind 1 and a.h
    // give "1a.h".
    std::vector<std::string> opened;
    // Plain storage for the preprocessor: reading lexems does not advance it, so it changes only
    // when it is set.
    uint32_t line = 0;
    int32_t fileName = 0;

    ~TextScanner() override {
        for (LexemList &file : files)
            freeLexemList(file);
    }
    void open(const std::string &text) {
        files.emplace_back();
        parseLexems(text.c_str(), files.back());
    }

    // An exhausted file stays open and gives an EOF lexem on each further call, until closeSource
    // removes it.
    Lexem *nextLexem() override {
        if (files.empty() || files.back().empty())
            return createLexem(LEX_EOF);
        Lexem *f = files.back().front();
        files.back().pop_front();
        return f;
    }
    // The main file does not count: one open file gives 0, and a header opened from it gives 1.
    int32_t numIncludes() override { return static_cast<int32_t>(files.size()) - 1; }
    // Needs at least one open file. Lexems not yet read are freed with it.
    void closeSource() override {
        freeLexemList(files.back());
        files.pop_back();
    }
    uint32_t lineNumber() override { return line; }
    void setLineNumber(uint32_t value) override { line = value; }
    void setFileName(int32_t index) override { fileName = index; }
    void newFileScan() override {}
    // The header's text is cut up afresh each time, so a header included twice gives its full
    // lexems twice.
    void openInclude(const char *name, int32_t kind) override {
        opened.push_back(std::to_string(kind) + name);
        open(headers.at(name));
    }
    // The raw form at the front of the current file's line.
    std::string includeName(bool system) override {
        // An empty result means that no name of the wanted form stands at the front, and the
        // lexems are then left in place.
        LexemList &file = files.back();
        if (file.empty())
            return "";
        Lexem *f = file.front();
        if (!system && f->code == LEX_PP_STRING) {
            std::string text = lexemText(f);
            file.pop_front();
            deleteLexem(f);
            // Takes off the two quotes: a five-character "a.h" becomes the three characters from
            // index 1.
            return text.substr(1, text.size() - 2);
        }
        if (!system || f->code != LEX_LESS)
            return "";
        std::string name;
        file.pop_front();
        deleteLexem(f);
        // A system name has been cut into several lexems, such as a, . and h, so it is put
        // together again from their spellings. White space between them is lost.
        while (!file.empty() && file.front()->code != TOK_GREATER) {
            name += lexemText(file.front());
            deleteLexem(file.front());
            file.pop_front();
        }
        if (!file.empty()) {
            deleteLexem(file.front());
            file.pop_front();
        }
        return name;
    }

    void parseLexems(const char *text, LexemList &out) override {
        // The first match wins, so a longer spelling must stand before any that begins it: "<<="
        // before "<<" before "<", and "##" before "#".
        static const char *const puncts[] = {
            "...", "<<=", ">>=", "##", "<<", ">>", "<=", ">=", "==", "!=", "&&",
            "||",  "++",  "--",  "->", "+=", "-=", "*=", "/=", "(",  ")",  ",",
            ";",   "+",   "-",   "*",  "/",  "%",  "<",  ">",  "=",  "!",  "~",
            "&",   "|",   "^",   "?",  ":",  "{",  "}",  "[",  "]",  ".",  "#"};
        bool spaces = false;
        bool lineStart = true;
        const char *p = text;
        while (*p) {
            // A splice is seen only between lexems. It leaves both flags alone, so it counts
            // neither as white space nor as a line end.
            if (*p == '\\' && p[1] == '\n') { // a line continued
                p += 2;
                continue;
            }
            if (*p == ' ' || *p == '\t') {
                spaces = true;
                ++p;
                continue;
            }
            Lexem *lexem = nullptr;
            const char *start = p;
            if (*p == '\n') {
                lexem = createLexem(LEX_NEW_LINE);
                ++p;
            } else if (std::isalpha(static_cast<unsigned char>(*p)) || *p == '_') {
                while (std::isalnum(static_cast<unsigned char>(*p)) || *p == '_')
                    ++p;
                lexem = textLexem(LEX_IDENTIFIER, start, p);
            } else if (std::isdigit(static_cast<unsigned char>(*p)) ||
                       (*p == '.' && std::isdigit(static_cast<unsigned char>(p[1])))) {
                // A sign belongs to the number only after e or E, so 1e+5 is one lexem and 1+5 is
                // three. Looking back at p[-1] stays inside the text, because the first character
                // is a digit or a dot.
                while (std::isalnum(static_cast<unsigned char>(*p)) || *p == '_' || *p == '.' ||
                       ((*p == '+' || *p == '-') && (p[-1] == 'e' || p[-1] == 'E')))
                    ++p;
                lexem = textLexem(LEX_PP_NUMBER, start, p);
            } else if (*p == '"' || *p == '\'') {
                char quote = *p++;
                // A backslash takes the next character with it, so an escaped quote does not end
                // the literal. An unclosed literal runs to the end of the text.
                while (*p && *p != quote) {
                    if (*p == '\\' && p[1])
                        ++p;
                    ++p;
                }
                if (*p)
                    ++p;
                lexem = textLexem(quote == '"' ? LEX_PP_STRING : LEX_PP_CHARACTER, start, p);
            } else {
                for (const char *punct : puncts) {
                    size_t n = std::strlen(punct);
                    if (std::strncmp(p, punct, n) == 0) {
                        lexem = createLexem(punctCode(punct, lineStart));
                        p += n;
                        break;
                    }
                }
                // A character that starts no known lexem is kept in len, and stepping over it here
                // keeps the loop moving.
                if (!lexem) {
                    lexem = createLexem(LEX_ILLEGAL);
                    lexem->len = *p++;
                }
            }
            lexem->spaces = spaces;
            // Blanks go round the loop without reaching this line, so an indented # still counts
            // as the first on its line.
            lineStart = lexem->code == LEX_NEW_LINE;
            spaces = false;
            out.push_back(lexem);
        }
    }

private:
    static Lexem *textLexem(int32_t code, const char *from, const char *to) {
        Lexem *lexem = createLexem(code);
        lexem->setText(std::string(from, to).c_str());
        return lexem;
    }

    // A # has two codes depending on its place, and these three spellings are settled before the
    // table is looked at.
    static int32_t punctCode(const std::string &spelling, bool lineStart) {
        if (spelling == "#")
            return lineStart ? LEX_STARTING_HASH : LEX_INNER_HASH;
        if (spelling == "##")
            return LEX_PASTE;
        if (spelling == "...")
            return TOK_ELLIPSIS;
        // Built on the first call and shared from then on. Both loops run downwards, so the lowest
        // code wins among equal spellings in a range, and a token code replaces a named lexem code
        // with the same spelling.
        static std::map<std::string, int32_t> codes;
        if (codes.empty()) {
            for (int32_t code = LAST_NAMED_LEXEM_CODE; code >= FIRST_LEXEM_CODE; --code)
                codes[lexemName(code)] = code;
            for (int32_t code = LAST_TOKEN_CODE; code >= FIRST_TOKEN_CODE; --code)
                codes[lexemName(code)] = code;
        }
        return codes.at(spelling);
    }
};

// Diagnostics at a lexem take the lexem's own position.
class LexemHost : public FakeFrontEnd {
public:
    FTB::SourcePos lexemPosition(const Lexem *lexem) const override { return lexem->pos; }
};

// Tests set features and headers first and then call define, expand or run, which share one
// preprocessor. Macros defined by one call are therefore seen by the next.
class PreprocessorTest : public ::testing::Test {
protected:
    void SetUp() override {
        tree = std::make_unique<IRI::TTT>();
        tree->set_ttt();
        InitErrors();
        diagnosticFormats().set_encoding("en_US.850");
        setDiagnosticsHost(&host);
        setScannerServices(&scanner);
        // A test that ran a real main source before leaves its end as the position without a
        // file; each test starts as a compilation does.
        leaveSourceEnd();
        feature(19, true); // a C dialect unless a test says otherwise
    }
    // The preprocessor goes first, while the scanner and the host it may call are still set. The
    // tree goes last, after the features have been put back.
    void TearDown() override {
        pp.reset();
        setScannerServices(nullptr);
        setDiagnosticsHost(nullptr);
        for (auto [number, on] : savedFeatures)
            setFeature(number, on);
        tree.reset();
    }
    // Only the first change of a feature saves its old value, since try_emplace leaves an existing
    // entry alone. A test that turns 85 on and then off still gets back the setting from before
    // the test.
    void feature(int32_t number, bool on) {
        savedFeatures.try_emplace(number, getFeature(number));
        setFeature(number, on);
    }
    // Built on first use, so that a test can set features and globals before the constructor runs.
    // After pp.reset() the next call builds a fresh one, without the earlier macros.
    Preprocessor &preprocessor() {
        if (!pp)
            pp = std::make_unique<Preprocessor>();
        return *pp;
    }

    // Runs `#define` over the text after the word define.
    void define(const std::string &definition) {
        LexemList lexems;
        // The directive functions expect the lexems from the directive's name to the line end,
        // without the #, so the word and the newline are added here.
        scanner.parseLexems(("define " + definition + "\n").c_str(), lexems);
        Input in(lexems);
        preprocessor().doDefineDirective(&in);
    }
    void undef(const std::string &name) {
        LexemList lexems;
        scanner.parseLexems(("undef " + name + "\n").c_str(), lexems);
        Input in(lexems);
        preprocessor().doUndefDirective(&in);
    }

    // The text with macros replaced, lexems separated by one space where they had white space.
    std::string expand(const std::string &text) {
        // The text goes straight to the preprocessor as an input list and is not opened as a file
        // in the scanner.
        LexemList lexems;
        scanner.parseLexems(text.c_str(), lexems);
        Input in(lexems);
        LexemList out;
        preprocessor().preprocess(out, &in);
        std::string result = render(out);
        freeLexemList(out);
        return result;
    }

    static std::string render(const LexemList &lexems) {
        std::string text;
        for (const Lexem *lexem : lexems) {
            // White space before the first lexem is dropped, so a result never starts with a blank
            // added here.
            if (lexem->spaces && !text.empty())
                text += ' ';
            text += lexemText(lexem);
        }
        return text;
    }

    // Preprocesses a whole main file: line ends as such, one space where a lexem had white
    // space before it.
    std::string run(const std::string &text) {
        scanner.open(text);
        std::string result;
        for (;;) {
            Lexem *lexem = preprocessor().preprocess();
            int32_t code = lexem->code;
            if (code != LEX_EOF) {
                // Indentation is dropped too: no blank is added at the start of the result or just
                // after a line end.
                if (lexem->spaces && !result.empty() && result.back() != '\n')
                    result += ' ';
                result += lexemText(lexem);
            }
            deleteLexem(lexem);
            if (code == LEX_EOF)
                return result;
        }
    }

    // The codes of the diagnostics shown since the last call, as " 1028 1023".
    std::string diagnostics() {
        std::string shown = host.take();
        std::string codes;
        // Picks the codes out of the host's text: a blank, a 1 and three more characters, the last
        // a digit, followed by a colon or the end. So " 1022: text" adds " 1022", and a longer
        // number is passed over.
        for (size_t at = shown.find(" 1"); at != std::string::npos; at = shown.find(" 1", at + 1))
            if (at + 5 <= shown.size() && std::isdigit(static_cast<unsigned char>(shown[at + 4])) &&
                (at + 5 == shown.size() || shown[at + 5] == ':'))
                codes += shown.substr(at, 5);
        return codes;
    }

    std::unique_ptr<IRI::TTT> tree;
    LexemHost host;
    TextScanner scanner;
    std::unique_ptr<Preprocessor> pp;
    // The value each feature had before the test first changed it, which TearDown puts back.
    std::map<int32_t, bool> savedFeatures;
};

} // namespace QOR::FEC::testing
