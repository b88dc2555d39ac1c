// Headers skipped by their include guard without being read. Every source is preprocessed twice
// over real files, once with include paths found and guards remembered and once with the
// include path unknown, so that every header is read each time it is included. Both runs must
// hand out the same lexems at the same positions, write the same line directives (with -pl) and
// report the same diagnostics; the first must open exactly the expected number of headers fewer.
// Preprocessing only without line directives (-p), the first run also leaves out the empty lines
// of the headers it skips, and only those.

#include "compiler/front/lexer/Lexan.h"
#include "compiler/front/lexer/tests/ScannerHost.h"
#include "compiler/front/preprocessor/tests/LexerRun.h"
#include "compiler/front/preprocessor/tests/PreprocessRun.h"
#include "compiler/tree/FileNames.h"
#include "testing/Scratch.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <map>
#include <string>

namespace {

using namespace QOR;
using namespace QOR::FEC;

// The lexer's services, counting the headers opened; with `unknown`, no include path is found.
class Scanner : public FEC::testing::ForwardingScanner {
public:
    bool unknown = false;
    int opened = 0;

    void openInclude(const char *name, int32_t kind) override {
        ++opened;
        lexer.openInclude(name, kind);
    }
    std::string includePath(const char *name, int32_t kind) override {
        return unknown ? "" : lexer.includePath(name, kind);
    }
};

// What the line directives write, in the same record as the lexems.
class Directives : public PreprocessorOutputBase {
public:
    explicit Directives(std::string &record) : record(record) {}
    void out(const Lexem *lexem) override { record += std::string("#[") + lexemText(lexem) + "] "; }

private:
    std::string &record;
};

struct Case {
    const char *title;
    // The files beside main.c by relative path; a text "@symlink:T" or "@hardlink:T" makes a
    // link to the file T instead.
    std::map<std::string, std::string> files;
    const char *main;
    // The headers that remembered guards leave unopened.
    int saved;
    const char *userPaths = "";
};

void PrintTo(const Case &c, std::ostream *out) { *out << c.title; }

const char *const guarded = "#ifndef A_H\n#define A_H\nint a;\n#endif\n";

const Case cases[] = {
    {"a plain guard",
     {{"a.h", guarded}},
     "#include \"a.h\"\n#include \"a.h\"\n#include \"a.h\"\n"
     "x\n#include \"a.h\"\n",
     2},
    {"#if !defined, with and without parentheses",
     {{"b.h", "#if !defined(B_H)\n#define B_H\nint b;\n#endif\n"},
      {"c.h", "#if ! defined C_H\n#define C_H\nint c;\n#endif\n"}},
     "#include \"b.h\"\n#include \"c.h\"\n#include \"b.h\"\n#include \"c.h\"\n#include \"b.h\"\n"
     "#include \"c.h\"\n",
     2},
    {"blank lines, spaces and comments around the guard, no final line end",
     {{"c.h", "/* lead\n   comment */\n\n  \n#ifndef C_H /* x */\n#define C_H\nint c;\n"
              "#endif // C_H\n \n\t\n/* end */"}},
     "#include \"c.h\"\n#include \"c.h\"\nx\n#include \"c.h\"\n#include \"c.h\"\ny\n",
     2},
    {"conditions that are no guard",
     {{"d.h", "#ifndef D_H\n#define D_H\n#endif\nint d;\n"},
      {"e.h", "#ifndef E_H\n#define E_H\n#endif\n#define E2 1\n"},
      {"f.h", "#ifdef F_H\n#else\n#define F_H\n#endif\n"},
      {"g.h", "#if !defined(G_H) && 1\n#define G_H\n#endif\n"},
      {"h.h", "#define H0\n#ifndef H_H\n#define H_H\n#endif\n"}},
     "#include \"d.h\"\n#include \"e.h\"\n#include \"f.h\"\n#include \"g.h\"\n#include \"h.h\"\n"
     "#include \"d.h\"\n#include \"e.h\"\n#include \"f.h\"\n#include \"g.h\"\n#include \"h.h\"\n"
     "#include \"d.h\"\n#include \"e.h\"\n#include \"f.h\"\n#include \"g.h\"\n#include \"h.h\"\n",
     0},
    {"#else and #elif at the top level",
     {{"f.h", "#ifndef F_H\n#define F_H\nint f;\n#else\nint g;\n#endif\n"},
      {"g.h", "#ifndef G_H\n#define G_H\n#elif 1\nint g;\n#endif\n"}},
     "#include \"f.h\"\n#include \"g.h\"\n#include \"f.h\"\n#include \"g.h\"\n#include \"f.h\"\n"
     "#include \"g.h\"\n",
     0},
    {"the guard undefined between two inclusions",
     {{"a.h", guarded}},
     "#include \"a.h\"\n#include \"a.h\"\n#undef A_H\n#include \"a.h\"\n#include \"a.h\"\n",
     1},
    {"a header that is its own guard only on its second reading",
     {{"h.h", "#ifndef H_H\n#ifdef SECOND\n#define H_H\n#endif\nint h;\n#endif\n"}},
     "#include \"h.h\"\n#include \"h.h\"\n#define SECOND\n#include \"h.h\"\n#include \"h.h\"\n"
     "#include \"h.h\"\n",
     1},
    {"the same file through a symbolic link and a hard link",
     {{"a.h", guarded}, {"link.h", "@symlink:a.h"}, {"hard.h", "@hardlink:a.h"}},
     "#include \"a.h\"\n#include \"a.h\"\n#include \"link.h\"\n#include \"link.h\"\n"
     "#include \"hard.h\"\n#include \"hard.h\"\n#include \"hard.h\"\n",
     4},
    {"the same file through -I of two folders",
     {{"one/x.h", "#ifndef X_H\n#define X_H\nint x;\n#endif\n"},
      {"two/x.h", "@hardlink:one/x.h"},
      {"two/y.h", "@symlink:../one/x.h"}},
     "#include <x.h>\n#include <x.h>\n#include <x.h>\n#include \"two/x.h\"\n#include \"two/x.h\"\n"
     "#include <y.h>\n#include <y.h>\n",
     4,
     "one;two"},
    {"nested guarded headers",
     {{"a.h", guarded}, {"o.h", "#ifndef O_H\n#define O_H\n#include \"a.h\"\nint o;\n#endif\n"}},
     "#include \"o.h\"\n#include \"o.h\"\n#include \"o.h\"\n#include \"a.h\"\n#include \"a.h\"\n",
     2},
    {"one name from includers in two folders finds each folder's header",
     {{"a/x.h", "#include \"y.h\"\n#include \"y.h\"\n#include \"y.h\"\n"},
      {"a/y.h", "#ifndef YA\n#define YA\nint ya;\n#endif\n"},
      {"b/x.h", "#include \"y.h\"\n#include \"y.h\"\n#include \"y.h\"\n"},
      {"b/y.h", "#ifndef YB\n#define YB\nint yb;\n#endif\n"}},
     "#include \"a/x.h\"\n#include \"b/x.h\"\n#include \"a/x.h\"\n",
     5},
    {"a guarded header that reports a diagnostic is read each time",
     {{"w.h", "#ifndef W_H\n#define W_H\n#endif junk\n"}},
     "#include \"w.h\"\n#include \"w.h\"\n#include \"w.h\"\n",
     0},
    {"a macro name before the include, a macro name of the header, no final line end",
     {{"a.h", guarded}},
     "#define f(x) [x]\n#define HDR \"a.h\"\n#include HDR\n#include HDR\nf\n#include HDR\n(1)\n"
     "#include \"a.h\"",
     1},
};

class IncludeGuards : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        for (const auto &[path, text] : GetParam().files) {
            const std::filesystem::path file = dir / path;
            std::filesystem::create_directories(file.parent_path());
            if (text.rfind("@symlink:", 0) == 0)
                std::filesystem::create_symlink(text.substr(9), file);
            else if (text.rfind("@hardlink:", 0) == 0)
                std::filesystem::create_hard_link(dir / text.substr(10), file);
            else
                kvtest::writeBytes(file, text);
        }
        kvtest::writeBytes(dir / "main.c", GetParam().main);
        for (const std::string &path : FST::FileStack::splitPaths(GetParam().userPaths))
            modules.userPaths += dir / path + ";";
    }

    enum Mode { compiling, lineDirectives, textOnly };

    // Every lexem as "spelling@file:line:col" (a blank before it marked "_"), the line
    // directives, then the diagnostics; with textOnly, the line ends are counted in lineEnds
    // instead.
    std::string run(bool unknown, Mode mode, int &opened, int &lineEnds) {
        FEC::testing::ReportingHost host;
        Scanner scanner;
        scanner.unknown = unknown;
        std::string result;
        Directives directives(result);
        const size_t prefix = dir.path().size() + 1;
        lineEnds = 0;
        auto take = [&](const Lexem *lexem) {
            if (mode == textOnly && lexem->code == LEX_NEW_LINE) {
                ++lineEnds;
                return;
            }
            const char *file = IRI::getFileName(lexem->pos.file);
            result += std::string(lexem->spaces ? "_" : "") + lexemText(lexem) + "@" +
                      (file ? std::string(file).substr(prefix) : "?") + ":" +
                      std::to_string(lexem->pos.line) + ":" + std::to_string(lexem->pos.col) + " ";
        };
        auto setUp = [&](Preprocessor &preprocessor) {
            if (mode == textOnly)
                options.setDoPreprocess(true).setDoCompile(false);
            if (mode == lineDirectives) {
                preprocessor.setOutput(&directives, true, true);
                preprocessor.genStartLineDirective();
            }
        };
        if (!FEC::testing::PreprocessFile(dir / "main.c", host, &scanner, take, setUp))
            result += "fatal ";
        opened = scanner.opened;
        return result + "|" + host.shown;
    }

    kvtest::ScratchDir dir{"kvguard"};
    FEC::testing::FileFrontEnd modules;
};

TEST_P(IncludeGuards, GiveWhatReadingEveryHeaderGives) {
    for (Mode mode : {compiling, lineDirectives, textOnly}) {
        SCOPED_TRACE(mode == compiling ? "compiling" : mode == textOnly ? "-p" : "-pl");
        int openedAlways = 0, openedRemembering = 0, endsAlways = 0, endsRemembering = 0;
        const std::string always = run(true, mode, openedAlways, endsAlways);
        const std::string remembering = run(false, mode, openedRemembering, endsRemembering);
        EXPECT_EQ(remembering, always);
        EXPECT_EQ(openedAlways - openedRemembering, GetParam().saved);
        // Each skipped include gives at least its own line end fewer.
        if (mode == textOnly) {
            EXPECT_LE(endsRemembering, endsAlways - GetParam().saved);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, IncludeGuards, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<Case> &info) {
                             std::string name;
                             for (const char *p = info.param.title; *p; ++p)
                                 if (std::isalnum(static_cast<unsigned char>(*p)))
                                     name += *p;
                             return name;
                         });

} // namespace
