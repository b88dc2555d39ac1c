// The function each call of a unit chooses and the conversions its arguments get, as the whole
// front end leaves them in the tree, against what clang's syntax tree shows for the same source.
// The rows' expectations are clang's; where clang is installed, its own dump of every row is read
// as well and must say the same. Only conversions whose kind is the same on the chip and on the
// host are compared: no row converts between two types whose sizes differ on one of them only.

#include "compiler/driver/tests/FrontEndChild.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/Node.h"
#include "compiler/tree/NodeOps.h"
#include "compiler/tree/ObjectAttributes.h"
#include "compiler/tree/TTT.h"
#include "compiler/tree/TypeQueries.h"
#include "compiler/tree/Verbalize.h"
#include "testing/Scratch.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace QOR::IRI;

// The kind of a conversion from one type to another, named as clang names its cast kinds.
std::string kindOf(TypeElem *from, TypeElem *to) {
    if (from == nullptr || to == nullptr)
        return "?";
    const Btype f(from), t(to);
    if (grpREFERENCE(t))
        return "Reference";
    if (grpARRAY(f) && grpPOINTER(t))
        return "ArrayToPointerDecay";
    if (grpFUNC(f) && grpPOINTER(t))
        return "FunctionToPointerDecay";
    if (grpBOOL(t) && grpINTEGRAL(f))
        return "IntegralToBoolean";
    if (grpINTEGRAL(f) && grpINTEGRAL(t))
        return "IntegralCast";
    if (grpINTEGRAL(f) && grpREAL(t))
        return "IntegralToFloating";
    if (grpREAL(f) && grpINTEGRAL(t))
        return "FloatingToIntegral";
    if (grpREAL(f) && grpREAL(t))
        return "FloatingCast";
    // The rows convert pointers only by adding qualifiers.
    if (grpPOINTER(f) && grpPOINTER(t))
        return "NoOp";
    if (grpINTEGRAL(f) && grpPOINTER(t))
        return "NullToPointer";
    return "Other";
}

// A function type's text without its qualifiers, which the two spell in different places.
std::string plainType(const std::string &type) {
    auto word = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    std::string out;
    for (size_t at = 0; at < type.size();) {
        if (type.compare(at, 5, "const") == 0 && (at == 0 || !word(type[at - 1])) &&
            (at + 5 == type.size() || !word(type[at + 5]))) {
            at += 5;
            while (at < type.size() && type[at] == ' ')
                ++at;
            continue;
        }
        out += type[at++];
    }
    // "char const *" and "const char *" both leave "char *".
    for (size_t at = out.find("  "); at != std::string::npos; at = out.find("  "))
        out.erase(at, 1);
    return out;
}

// One argument's conversions, outermost first, down to the argument as written.
std::string conversions(Node *argument) {
    std::string out;
    for (Node *n = argument; n != nullptr && Type(n) == N_TYPE_CONV;) {
        Node *operand = Right(n) != nullptr ? Down(Right(n)) : nullptr;
        if (operand == nullptr)
            break;
        // A conversion that only adds qualifiers changes no value.
        if (const std::string kind = kindOf(NType(operand), NType(n)); kind != "NoOp")
            out += (out.empty() ? "" : " ") + kind;
        n = operand;
    }
    return out.empty() ? "-" : out;
}

// "name(arguments' conversions, ...)" for a call naming a function.
std::string describe(Node *call) {
    Node *callee = Right(call) != nullptr ? Down(Right(call)) : nullptr;
    if (callee == nullptr || Type(callee) != N_DATA_REF || Semantic(callee) == nullptr)
        return "?";
    auto *f = static_cast<SmallObject *>(Semantic(callee));
    std::string out = std::string(getObIdent(f)) + " " +
                      plainType(VerbalizeType(getType(f), false, false, false)) + " (";
    Node *arguments = Right(Right(call)) != nullptr ? Down(Right(Right(call))) : nullptr;
    if (arguments != nullptr && Type(arguments) == N_LIST) {
        for (Node *cell = Right(arguments); cell != nullptr; cell = Right(cell))
            out += conversions(Down(cell)) + (Right(cell) != nullptr ? ", " : "");
    } else if (arguments != nullptr) {
        out += conversions(arguments);
    }
    return out + ")";
}

void collectCalls(Node *n, std::vector<std::string> &out, int depth = 0) {
    for (; n != nullptr && depth < 10000; n = Right(n)) {
        if (Type(n) == N_FUN_CALL)
            out.push_back(describe(n));
        collectCalls(Down(n), out, depth + 1);
    }
}

// The calls of the unit in source order, described in a child process that compiles it.
std::vector<std::string> kvcppCalls(const kvtest::ScratchDir &dir, const std::string &file) {
    const int code = kvtest::compileTreeInChild({"-P0", dir / file}, [&dir](TTT &tree) {
        std::vector<std::string> calls;
        {
            LockCurrentTTT lock(&tree);
            collectCalls(tree.getRoot(), calls);
        }
        std::string text;
        for (const std::string &c : calls)
            text += c + "\n";
        kvtest::writeBytes(dir / "calls.txt", text);
    });
    if (code != 0)
        return {"compilation failed"};
    std::vector<std::string> calls;
    std::istringstream in(kvtest::readBytes(dir / "calls.txt"));
    for (std::string line; std::getline(in, line);)
        calls.push_back(line);
    return calls;
}

// "name 'type'" of a line naming a function, else empty.
std::string calleeOf(const std::string &line) {
    const size_t at = line.find(" Function 0x");
    if (line.rfind("DeclRefExpr ", 0) != 0 || at == std::string::npos)
        return "";
    const size_t nameAt = line.find('\'', at);
    const size_t nameEnd = nameAt != std::string::npos ? line.find('\'', nameAt + 1) : nameAt;
    const size_t typeEnd = nameEnd != std::string::npos ? line.find('\'', nameEnd + 3) : nameEnd;
    if (typeEnd == std::string::npos)
        return "";
    return line.substr(nameAt + 1, nameEnd - nameAt - 1) + " " +
           plainType(line.substr(nameEnd + 3, typeEnd - nameEnd - 3));
}

// The cast kind of an implicit cast's line, else empty.
std::string castKindOf(const std::string &line) {
    if (line.rfind("ImplicitCastExpr ", 0) != 0)
        return "";
    const size_t open = line.rfind('<');
    const size_t close = open != std::string::npos ? line.find('>', open) : open;
    return close != std::string::npos ? line.substr(open + 1, close - open - 1) : "";
}

// The same description read from clang's dump: the cast kinds between a call's argument
// position and the argument as written, without the reads of lvalues, which the tree has no
// node for, and without the additions of qualifiers.
std::vector<std::string> clangCalls(const std::string &dump) {
    struct Line {
        size_t depth;
        std::string text;
    };
    std::vector<Line> lines;
    std::istringstream in(dump);
    for (std::string line; std::getline(in, line);) {
        const size_t at = line.find_first_not_of(" |`-");
        if (at != std::string::npos)
            lines.push_back({at, line.substr(at)});
    }
    std::vector<std::string> calls;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].text.rfind("CallExpr ", 0) != 0)
            continue;
        const size_t depth = lines[i].depth;
        // The children of the call: its callee first, then one subtree per argument.
        std::vector<size_t> children;
        for (size_t j = i + 1; j < lines.size() && lines[j].depth > depth; ++j)
            if (children.empty() || lines[j].depth <= lines[children.front()].depth)
                children.push_back(j);
        std::string name = "?";
        for (size_t j = children.empty() ? i : children.front(); j < lines.size(); ++j)
            if (std::string callee = calleeOf(lines[j].text); !callee.empty()) {
                name = callee;
                break;
            }
        std::string out = name + " (";
        for (size_t k = 1; k < children.size(); ++k) {
            std::string kinds;
            // A default argument's conversions are shown with its parameter, not at the call.
            if (lines[children[k]].text.rfind("CXXDefaultArgExpr", 0) == 0)
                kinds = "default";
            for (size_t j = children[k]; j < lines.size(); ++j) {
                const std::string kind = castKindOf(lines[j].text);
                if (kind.empty())
                    break;
                if (kind != "LValueToRValue" && kind != "NoOp")
                    kinds += (kinds.empty() ? "" : " ") + kind;
            }
            out += (kinds.empty() ? "-" : kinds) + (k + 1 < children.size() ? ", " : "");
        }
        calls.push_back(out + ")");
    }
    return calls;
}

bool haveClang() { return std::system("clang++ --version > /dev/null 2>&1") == 0; }

// clang's description agrees with the tree's when every argument agrees; clang does not show
// the conversion of a default argument at the call.
bool agree(const std::vector<std::string> &clang, const std::vector<std::string> &tree) {
    if (clang.size() != tree.size())
        return false;
    for (size_t i = 0; i < clang.size(); ++i) {
        const std::string &c = clang[i], &t = tree[i];
        size_t a = 0, b = 0;
        while (a < c.size() && b < t.size()) {
            if (c.compare(a, 7, "default") == 0) {
                a += 7;
                while (b < t.size() && t[b] != ',' && t[b] != ')')
                    ++b;
                continue;
            }
            if (c[a] != t[b])
                return false;
            ++a;
            ++b;
        }
        if (a != c.size() || b != t.size())
            return false;
    }
    return true;
}

struct Row {
    const char *source;
    std::vector<std::string> calls; // in source order
};

const Row rows[] = {
    {"int f(int a, double b) { return a + (int)b; }\n"
     "int g() { char c = 'a'; return f(c, 1) + f(2.5, 'b'); }\n",
     {"f int (int, double) (IntegralCast, IntegralToFloating)",
      "f int (int, double) (FloatingToIntegral, IntegralToFloating)"}},
    // Of overloads the exact match is chosen and needs no conversion.
    {"void h(int); void h(double);\n"
     "void g() { h(1); h(1.5); h(2.5f); h('c'); }\n",
     {"h void (int) (-)", "h void (double) (-)", "h void (double) (FloatingCast)",
      "h void (int) (IntegralCast)"}},
    // Arrays decay to pointers; 0 becomes a null pointer.
    {"void p(const char *s, int *q);\n"
     "void g() { char b[4]; p(b, 0); p(\"s\", 0); }\n",
     {"p void (char *, int *) (ArrayToPointerDecay, NullToPointer)",
      "p void (char *, int *) (ArrayToPointerDecay, NullToPointer)"}},
    // A default argument is converted like a given one.
    {"void d(long x, double y = 1);\n"
     "void g() { d(1); d(2, 3); }\n",
     {"d void (long, double) (IntegralCast, IntegralToFloating)",
      "d void (long, double) (IntegralCast, IntegralToFloating)"}},
};

TEST(CallConversions, ChosenCalleesAndArgumentConversionsAgreeWithClang) {
    const bool clang = haveClang();
    for (const Row &row : rows) {
        SCOPED_TRACE(row.source);
        kvtest::ScratchDir dir("calls");
        kvtest::writeBytes(dir / "t.cpp", row.source);
        EXPECT_EQ(kvcppCalls(dir, "t.cpp"), row.calls);
        if (!clang)
            continue;
        const std::string command = "clang++ -std=c++98 -fsyntax-only -Xclang -ast-dump "
                                    "-fno-color-diagnostics " +
                                    dir / "t.cpp" + " > " + dir / "clang.txt" + " 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << kvtest::readBytes(dir / "clang.txt");
        const std::vector<std::string> seen = clangCalls(kvtest::readBytes(dir / "clang.txt"));
        EXPECT_TRUE(agree(seen, row.calls)) << ::testing::PrintToString(seen);
    }
}

// Every argument of a long variadic call is promoted, the last as the first.
TEST(CallConversions, EveryArgumentOfALongVariadicCallIsPromoted) {
    std::string source = "void v(int, ...);\nvoid g() { float f = 1; v(1";
    std::string expected = "v void (int,...) (-";
    for (int i = 0; i < 299; ++i) {
        source += ", f";
        expected += ", FloatingCast";
    }
    source += "); }\n";
    expected += ")";
    kvtest::ScratchDir dir("calls");
    kvtest::writeBytes(dir / "t.cpp", source);
    EXPECT_EQ(kvcppCalls(dir, "t.cpp"), std::vector<std::string>{expected});
}

} // namespace
