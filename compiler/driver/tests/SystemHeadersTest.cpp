// kvcpp -p over this machine's C library headers gives the token sequence of the machine's own
// preprocessor (gcc -E -P). Both run without predefined macros but for those given alike: the
// kit's own (__PNCPP__ and the chip macros) are given to gcc, and __STDC_VERSION__, which the
// kit does not define, to kvcpp. The headers are read in C99 and in C++ (as C++98, whose
// __cplusplus has kvcpp's value).

#include "testing/Process.h"
#include "testing/Scratch.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using kvtest::Outcome;

// Cuts the newline that ends a command's output, so the rest can be joined into a path. Text with
// no newline comes back whole.
std::string firstLine(const std::string &text) { return text.substr(0, text.find('\n')); }

bool isDirectory(const std::string &path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A file that can't be opened reads as empty text, which compare then reports as a difference at
// token 0.
std::string readFile(const std::string &path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The preprocessing tokens of a text: identifiers, numbers, literals, punctuators (longest
// first), anything else one character each.
std::vector<std::string> tokens(const std::string &text) {
    // The first match wins, so an operator must stand before its own prefixes: with "<<" ahead of
    // "<<=", the text "<<=" would split in two.
    static const char *const puncts[] = {"%:%:", "...", "<<=", ">>=", "->*", "##", "<<", ">>",
                                         "<=",   ">=",  "==",  "!=",  "&&",  "||", "++", "--",
                                         "->",   "+=",  "-=",  "*=",  "/=",  "%=", "&=", "|=",
                                         "^=",   "::",  ".*",  "<:",  ":>",  "<%", "%>", "%:"};
    std::vector<std::string> out;
    size_t i = 0;
    // The cast matters because the character functions are undefined for negative char values
    // other than EOF.
    auto ident = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    while (i < text.size()) {
        char c = text[i];
        size_t start = i;
        // White space only separates tokens, so differing line breaks and blank lines don't count.
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
            continue;
        }
        if (c == '"' || c == '\'') {
            // A backslash takes the next character with it, so an escaped quote doesn't end the
            // literal. A newline does end it, which keeps a stray apostrophe from swallowing the
            // following lines.
            for (++i; i < text.size() && text[i] != c && text[i] != '\n'; ++i)
                if (text[i] == '\\')
                    ++i;
            // Steps past the closing quote. In an unterminated literal this can run beyond the end
            // of the text, where substr below clamps the length.
            ++i;
        } else if (std::isdigit(static_cast<unsigned char>(c)) ||
                   (c == '.' && i + 1 < text.size() &&
                    std::isdigit(static_cast<unsigned char>(text[i + 1])))) {
            for (++i; i < text.size(); ++i) {
                char d = text[i];
                // A sign belongs to the number only right after an exponent letter: "1e+5" is one
                // token, "1+5" three.
                bool sign = (d == '+' || d == '-') && std::strchr("eEpP", text[i - 1]);
                if (!ident(d) && d != '.' && !sign)
                    break;
            }
        } else if (ident(c)) {
            while (i < text.size() && ident(text[i]))
                ++i;
        } else {
            size_t n = 1;
            for (const char *p : puncts)
                if (text.compare(i, std::strlen(p), p) == 0) {
                    n = std::strlen(p);
                    break;
                }
            i += n;
        }
        out.push_back(text.substr(start, i - start));
    }
    return out;
}

class SystemHeaders : public ::testing::Test {
protected:
    void SetUp() override {
        const char *kit = std::getenv("KORVANE");
        // The null check must come first here, since building a std::string from a null pointer is
        // undefined; the skip follows below.
        kvcpp = std::string(kit ? kit : "") + "/bin/kvcpp";
        if (!kit || access(kvcpp.c_str(), X_OK) != 0)
            GTEST_SKIP() << "the kit is not built";
        if (kvtest::shell("gcc --version >/dev/null 2>&1").exit != 0)
            GTEST_SKIP() << "gcc is not available";
        std::string compilerInclude = firstLine(kvtest::shell("gcc -print-file-name=include").out);
        std::string multiarch = firstLine(kvtest::shell("gcc -print-multiarch").out);
        if (!isDirectory(compilerInclude) || !isDirectory("/usr/include/" + multiarch) ||
            access("/usr/include/stdio.h", R_OK) != 0)
            GTEST_SKIP() << "the C library headers are not installed";
        // kvcpp searches the -I given last first, gcc the one given first.
        includesKv = " -I" + compilerInclude + " -I/usr/include -I/usr/include/" + multiarch;
        // Both compilers thus search the multiarch directory, then /usr/include, then the
        // compiler's own directory, so a header present in several resolves alike.
        includesGcc = " -I/usr/include/" + multiarch + " -I/usr/include -I" + compilerInclude;
        // The directory is created only once no skip applies, hence the optional.
        dir = scratch.emplace("kvcpp-headers").path();
    }

    // In C99 (gcc) or in C++ (kvcpp's default, g++ as C++98 without its _GNU_SOURCE).
    void compare(const std::string &source, bool cpp = false) {
        std::string name = cpp ? "main.cpp" : "main.c";
        std::ofstream(dir + "/" + name) << source;
        // The preprocessed text is read from main.i below; the captured output holds only
        // messages, with stderr merged in for the search for "error".
        Outcome kv = kvtest::shell("cd '" + dir + "' && '" + kvcpp + "' -nologo -p -D__x86_64__" +
                                   (cpp ? "" : " -Tc99 -D__STDC_VERSION__=199901L") + includesKv +
                                   " " + name + " 2>&1");
        ASSERT_EQ(kv.exit, 0) << kv.out;
        EXPECT_EQ(kv.out.find("error"), std::string::npos) << kv.out;
        // Here stdout is the token text itself, so stderr is dropped. -P leaves out line markers,
        // which would otherwise be read as tokens.
        Outcome gcc = kvtest::shell("cd '" + dir + "' && " +
                                    (cpp ? "g++ -std=c++98 -U_GNU_SOURCE" : "gcc -std=c99") +
                                    " -E -P -undef -nostdinc -D__x86_64__"
                                    " -D__PNCPP__=200 -D__KV__=1 -D__KV2103__=1" +
                                    includesGcc + " " + name + " 2>/dev/null");
        ASSERT_EQ(gcc.exit, 0);
        std::vector<std::string> ours = tokens(readFile(dir + "/main.i"));
        // Later calls in the same test reuse this directory and name, so a leftover main.i could
        // pass for the output of a run that wrote none.
        std::remove((dir + "/main.i").c_str());
        std::vector<std::string> theirs = tokens(gcc.out);
        // Two empty lists would otherwise compare as equal.
        ASSERT_FALSE(theirs.empty());
        size_t at = 0;
        while (at < ours.size() && at < theirs.size() && ours[at] == theirs[at])
            ++at;
        std::string context;
        // Shows up to eight tokens before the difference and eight from it on. The conditional
        // keeps the unsigned subtraction from wrapping: at 3 starts from 0.
        for (size_t k = at >= 8 ? at - 8 : 0; k < at + 8 && k < theirs.size(); ++k)
            context += theirs[k] + " ";
        EXPECT_EQ(at, theirs.size())
            << "first difference at token " << at << " of " << theirs.size() << ": ..." << context;
        // Catches surplus tokens at the end: with 12 of ours against 10 matching ones, at is 10
        // and the check above passes.
        EXPECT_EQ(ours.size(), theirs.size());
    }

    std::optional<kvtest::ScratchDir> scratch;
    std::string kvcpp, includesKv, includesGcc, dir;
};

TEST_F(SystemHeaders, SameTokensAsTheMachinesPreprocessor) {
    const char *const sets[] = {
        "#include <stdio.h>\n#include <stdlib.h>\n#include <string.h>\n",
        "#include <math.h>\n#include <complex.h>\n#include <fenv.h>\n",
        "#include <signal.h>\n#include <time.h>\n#include <pthread.h>\n",
        "#include <wchar.h>\n#include <locale.h>\n#include <inttypes.h>\n#include <ctype.h>\n",
        "#include <unistd.h>\n#include <fcntl.h>\n#include <setjmp.h>\n#include <assert.h>\n",
    };
    for (const char *set : sets) {
        SCOPED_TRACE(set);
        // A failed ASSERT leaves only compare, so the remaining sets still run.
        compare(set);
    }
}

TEST_F(SystemHeaders, SameTokensInCpp) {
    // SetUp checks for gcc alone, and g++ can be absent where gcc is installed.
    if (kvtest::shell("g++ --version >/dev/null 2>&1").exit != 0)
        GTEST_SKIP() << "g++ is not available";
    compare("#include <stdio.h>\n#include <stdlib.h>\n#include <math.h>\n#include <pthread.h>\n",
            true);
}

} // namespace
