// The result types of built-in operators, as kvcpp records them in the module it writes, against
// the host clang's typing of the same C++ source (its -ast-dump; clang serves only as the oracle
// and the test is skipped without it). The operands are int, long, float, double and pointers,
// whose usual conversions give the same types whatever the chip's sizes; a pointer difference,
// whose type is the target's ptrdiff_t, is left out.

#include "compiler/driver/tests/KitRuns.h"
#include "compiler/persist/tests/ModuleDump.h"
#include "compiler/tree/Verbalize.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Expression {
    std::string parameters;
    std::string text;
};

// The expressions: one function body each.
std::vector<Expression> expressions() {
    std::vector<Expression> out;
    const char *arithmetic[] = {"int", "long", "float", "double"};
    const char *integral[] = {"int", "long"};
    for (const char *a : arithmetic)
        for (const char *b : arithmetic) {
            const std::string pars = std::string(a) + " a, " + b + " b, int c";
            for (const char *op : {"+", "-", "*", "/", "<", "==", "&&", "=", "+=", "*="})
                out.push_back({pars, std::string("a ") + op + " b"});
            out.push_back({pars, "c ? a : b"});
        }
    for (const char *a : integral)
        for (const char *b : integral) {
            const std::string pars = std::string(a) + " a, " + b + " b";
            for (const char *op : {"%", "<<", "&", "^", "|=", ">>="})
                out.push_back({pars, std::string("a ") + op + " b"});
        }
    for (const char *a : arithmetic) {
        const std::string pars = std::string(a) + " a";
        for (const char *op : {"-a", "+a", "!a", "++a", "a--", "&a"})
            out.push_back({pars, op});
    }
    for (const char *a : integral)
        out.push_back({std::string(a) + " a", "~a"});
    const std::string pointers = "int *p, const int *q, long i, int c";
    for (const char *text :
         {"p + i", "i + p", "p - i", "&p[i]", "&i[p]", "*p", "&p", "p == q", "p < q", "p = p",
          "q = p", "p += i", "p++", "--p", "c ? p : q", "c ? p : 0", "!p", "p && i", "p == 0"})
        out.push_back({pointers, text});
    return out;
}

// The type and value category of one expression: the type text and whether it is an lvalue.
struct Typing {
    std::string type;
    bool lvalue = false;
    bool operator==(const Typing &other) const {
        return type == other.type && lvalue == other.lvalue;
    }
};

std::ostream &operator<<(std::ostream &os, const Typing &t) {
    return os << "'" << t.type << "'" << (t.lvalue ? " lvalue" : "");
}

std::vector<std::string> linesOf(const std::string &text) {
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = text.find('\n', at);
        lines.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
        if (end == std::string::npos)
            break;
        at = end + 1;
    }
    return lines;
}

// The first node of each function body in the module dump: "TYPE=<type>" (a reference type
// names an lvalue of the referred type) and the "L-VALUE;" mark.
std::vector<Typing> kvcppTypings(const std::string &dump) {
    std::vector<Typing> out;
    const std::vector<std::string> lines = linesOf(dump);
    for (size_t k = 0; k + 1 < lines.size(); ++k) {
        if (lines[k].find("START BLCK") == std::string::npos)
            continue;
        const std::string &line = lines[k + 1];
        Typing t;
        t.lvalue = line.find(" L-VALUE;") != std::string::npos;
        const size_t at = line.find("TYPE=");
        if (at != std::string::npos) {
            t.type = line.substr(at + 5, line.find(" TYPE OF", at) - (at + 5));
            if (!t.type.empty() && t.type.back() == '&') {
                t.type.pop_back();
                if (!t.type.empty() && t.type.back() == ' ')
                    t.type.pop_back();
                t.lvalue = true;
            }
            // A qualifier is written after the type it qualifies: "int const *" is clang's
            // "const int *".
            if (const size_t word = t.type.find(' ');
                word != std::string::npos && t.type.compare(word, 6, " const") == 0)
                t.type = "const " + t.type.substr(0, word) + t.type.substr(word + 6);
        }
        out.push_back(t);
    }
    return out;
}

// The first expression of each compound statement in clang's dump: its quoted type and whether
// "lvalue" follows it.
std::vector<Typing> clangTypings(const std::string &dump) {
    std::vector<Typing> out;
    const std::vector<std::string> lines = linesOf(dump);
    for (size_t k = 0; k + 1 < lines.size(); ++k) {
        if (lines[k].find("CompoundStmt") == std::string::npos)
            continue;
        const std::string &line = lines[k + 1];
        Typing t;
        const size_t range = line.find("> '");
        if (range != std::string::npos) {
            const size_t open = range + 3;
            const size_t close = line.find('\'', open);
            t.type = line.substr(open, close - open);
            t.lvalue = line.compare(close + 1, 7, " lvalue") == 0;
        }
        out.push_back(t);
    }
    return out;
}

std::string output(const std::string &command) {
    std::string text;
    std::unique_ptr<FILE, int (*)(FILE *)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe)
        return text;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0;)
        text.append(buffer, n);
    return text;
}

using kvtest::quoted;

TEST(OperatorResultTypes, AgreeWithClang) {
    if (kvtest::status("clang++ --version >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no host clang to compare against";
    const char *kitPath = std::getenv("KORVANE");
    ASSERT_NE(kitPath, nullptr);
    const kvtest::Kit kit{kitPath};
    const std::vector<Expression> all = expressions();
    std::string source;
    for (size_t k = 0; k < all.size(); ++k)
        source +=
            "void f" + std::to_string(k) + "(" + all[k].parameters + ") { " + all[k].text + "; }\n";
    kvtest::ScratchDir dir("optypes");
    kvtest::writeBytes(dir / "t.cpp", source);
    ASSERT_EQ(kit.run("kvcpp", "-nologo -w -P0 " + quoted(dir / "t.cpp") + " -O" +
                                   quoted(dir / "t.ir") + " >/dev/null"),
              0);
    QOR::IRI::setCPPLikeVerbalization(true);
    const std::vector<Typing> ours =
        kvcppTypings(QOR::TUF::testing::dumpModuleFile((dir / "t.ir").c_str()));
    const std::vector<Typing> theirs = clangTypings(
        output("clang++ -std=c++11 -fsyntax-only -w -Xclang -ast-dump -fno-color-diagnostics " +
               quoted(dir / "t.cpp") + " 2>/dev/null"));
    ASSERT_EQ(ours.size(), all.size());
    ASSERT_EQ(theirs.size(), all.size());
    for (size_t k = 0; k < all.size(); ++k)
        EXPECT_EQ(ours[k], theirs[k]) << all[k].text << " over " << all[k].parameters;
}

} // namespace
