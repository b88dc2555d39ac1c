// The implicit conversions of small C++ bodies, compared with those clang makes of the same
// sources: every conversion node the front end inserts is named by the kind clang gives its
// implicit cast (IntegralCast, FloatingToIntegral, NoOp, ...), and the two lists must agree.
// clang serves as the oracle only; the sources use types whose sizes agree on the chip and on
// a 32-bit host, and no written casts. Without clang++ the test is skipped.

#include "compiler/chip/BackendFactory_KV2103.h"
#include "compiler/driver/KVCppStarterApp.h"
#include "compiler/tree/Node.h"
#include "compiler/tree/NodeOps.h"
#include "compiler/tree/TTT.h"
#include "compiler/tree/TreeMemory.h"
#include "compiler/tree/TypeChains.h"
#include "compiler/tree/TypeQueries.h"
#include "testing/Scratch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace QOR::IRI;

QOR::LCG::KV::BackendFactory_KV2103 factory;

const char *const sources[] = {
    "void f(int i, unsigned u, float fl, double db) {\n"
    "  unsigned a = i; float b = i; int c = fl; double d = fl; float e = db; bool g = i;\n"
    "  bool h = db; int j = u; int same = i; }\n",
    "void f(char *p, int i) {\n"
    "  bool h = p; void *vp = p; const char *cp = p; int *np = 0; char *q = p; }\n",
    "int f(int i, double d) { double s = i + d; return d; }\n",
    "enum E { X, Y }; void g(); void f() { int a[2]; int *p = a; void (*fp)() = g;\n"
    "  E e = Y; int k = e; unsigned m = 'c'; bool b = 1.5f; }\n",
};

// The kind clang names the implicit conversion from S to T by; empty for a conversion clang
// makes no node for (an lvalue read, the same type).
std::string clangKind(TypeElem *S, TypeElem *T) {
    if (S == nullptr || T == nullptr)
        return "";
    Btype s(skipRefs(S));
    Btype t(skipRefs(T));
    const bool sPointer = grpPOINTER(s);
    const bool sFloating = grpREAL(s);
    const bool sIntegral = grpINTEGRAL(s) || grpBOOL(s) || classENUM(s);
    if (classBOOL(t) && !classBOOL(s))
        return sPointer    ? "PointerToBoolean"
               : sFloating ? "FloatingToBoolean"
                           : "IntegralToBoolean";
    if (grpINTEGRAL(t))
        return sFloating ? "FloatingToIntegral" : sIntegral && !(s == t) ? "IntegralCast" : "";
    if (grpREAL(t))
        return sIntegral ? "IntegralToFloating" : sFloating && !(s == t) ? "FloatingCast" : "";
    if (grpPOINTER(t)) {
        if (grpARRAY(s))
            return "ArrayToPointerDecay";
        if (grpFUNC(s))
            return "FunctionToPointerDecay";
        if (!sPointer)
            return "NullToPointer";
        Btype to(NextCode(t, true, true));
        Btype from(NextCode(s, true, true));
        if (classVOID(to) && !classVOID(from))
            return "BitCast";
        return s == t ? "" : "NoOp";
    }
    return "Other";
}

std::vector<std::string> found;

Node *collect(Node *n) {
    if (n != nullptr && n->tag == N_TYPE_CONV && n->right != nullptr && n->right->down != nullptr)
        if (std::string kind = clangKind(n->right->down->ntype, n->ntype); !kind.empty())
            found.push_back(kind);
    return n;
}

// Compiles the source in a child process (each compilation starts from fresh front-end state);
// the child writes the kinds of its conversion nodes, one a line. Answers the child's exit code.
int kitKinds(const kvtest::ScratchDir &dir, std::vector<std::string> &kinds) {
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        int code = 3;
        {
            std::string source = dir / "t.cpp";
            std::array<std::string, 3> words = {"kvcpp", "-P0", source};
            std::vector<char *> argv;
            for (std::string &word : words)
                argv.push_back(word.data());
            TTT tree;
            QOR::KVCppStarterApp app(&factory);
            if (app.parse(static_cast<int>(argv.size()), argv.data()))
                code = app.run(&tree);
            std::string text;
            {
                LockCurrentTTT lock(&tree);
                for_all(tree.getRoot(), collect, false);
            }
            for (const std::string &kind : found)
                text += kind + "\n";
            kvtest::writeBytes(dir / "kinds.txt", text);
            TTT::set_ttt(nullptr);
        }
        std::fflush(nullptr);
        _exit(code);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    const std::string text = kvtest::readBytes(dir / "kinds.txt");
    for (size_t at = 0, end = 0; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
        kinds.push_back(text.substr(at, end - at));
    return WEXITSTATUS(status);
}

// clang's implicit casts of the source, lvalue reads left out.
std::vector<std::string> clangKinds(const kvtest::ScratchDir &dir) {
    const std::string command = "clang++ --target=i386-unknown-linux-gnu -std=c++11 -fsyntax-only "
                                "-Xclang -ast-dump -fno-color-diagnostics '" +
                                (dir / "t.cpp") + "' 2>/dev/null";
    std::vector<std::string> kinds;
    FILE *pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return kinds;
    char line[4096];
    while (std::fgets(line, sizeof line, pipe) != nullptr) {
        const std::string text = line;
        if (text.find("ImplicitCastExpr") == std::string::npos)
            continue;
        const size_t close = text.rfind('>');
        const size_t open = text.rfind('<', close);
        if (open == std::string::npos || close == std::string::npos)
            continue;
        std::string kind = text.substr(open + 1, close - open - 1);
        if (kind != "LValueToRValue")
            kinds.push_back(kind);
    }
    pclose(pipe);
    return kinds;
}

TEST(ConversionKinds, ImplicitConversionsAreThoseClangMakes) {
    if (std::system("clang++ --version >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no clang++ on this machine";
    for (const char *source : sources) {
        SCOPED_TRACE(source);
        kvtest::ScratchDir dir("conversionkinds");
        kvtest::writeBytes(dir / "t.cpp", source);
        std::vector<std::string> expected = clangKinds(dir);
        ASSERT_FALSE(expected.empty());
        std::vector<std::string> kinds;
        ASSERT_EQ(kitKinds(dir, kinds), 0);
        std::sort(expected.begin(), expected.end());
        std::sort(kinds.begin(), kinds.end());
        EXPECT_EQ(kinds, expected);
    }
}

} // namespace
