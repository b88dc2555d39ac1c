// The flags that class completion gives each class against the host g++'s type traits for the
// same source: the unit goes through the whole front end in a child process, which reads the
// flags from the tree it built, and g++ builds a program that prints its traits of the same
// classes (the test is skipped without g++). Trivial, trivially copyable, standard layout and POD
// follow g++; a literal class here is one with literal members and bases that is an aggregate or
// has a constexpr constructor, where g++ also counts a trivial default constructor, so the
// literal flags are the rows' own.

#include "compiler/driver/tests/FrontEndChild.h"
#include "compiler/driver/tests/KitRuns.h"
#include "compiler/tree/BlockTables.h"
#include "compiler/tree/CompositeAttributes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace QOR::IRI;

struct Row {
    const char *what;
    const char *source;
    std::vector<const char *> classes;
    const char *literal; // one digit per class
};

const Row rows[] = {
    {"scalars, arrays and nested plain classes",
     "struct P { int a; int b[2]; }; struct Q { P p[2]; char c; }; union U { int i; P p; };",
     {"P", "Q", "U"},
     "111"},
    {"data members of different accesses are not standard layout",
     "struct M { int a; private: int b; }; class N { int a; int b; };",
     {"M", "N"},
     "00"},
    {"an empty base, bases with data and a first member of the empty base's type",
     "struct E { }; struct A { int a; }; struct D1 : E { int x; }; struct D2 : A { int y; };\n"
     "struct D3 : E { E e; int z; }; struct D4 : D1 { }; struct D5 : A, D1 { };",
     {"E", "A", "D1", "D2", "D3", "D4", "D5"},
     "1100000"},
    {"static members, typedefs and enumerations do not change the flags",
     "struct S { static int s; typedef int T; enum K { k }; T t; };",
     {"S"},
     "1"},
};

// "name trivial copyable standard pod", one line per class, from kvcpp's tree; literal receives
// the literal flags.
std::string kvcppFlags(const kvtest::ScratchDir &dir, const Row &row, std::string &literal) {
    kvtest::writeBytes(dir / "t.cpp", std::string(row.source) + "\n");
    const int code = kvtest::compileTreeInChild({"-P0", dir / "t.cpp"}, [&](TTT &tree) {
        std::string text;
        std::string literals;
        LockCurrentTTT lock(&tree);
        BlockTables *block = tree.getRootBlock();
        for (const char *name : row.classes)
            for (int i = 0; block != nullptr && i < GiveBlockSize(block); ++i) {
                SmallObject *c = GiveObjectByNum(i, block);
                if (c == nullptr || c->kind != ObClass || getObIdent(c) == nullptr ||
                    std::string(getObIdent(c)) != name)
                    continue;
                text += std::string(name) + " " + std::to_string(getClassTrivial(c)) + " " +
                        std::to_string(getClassTriviallyCopyable(c)) + " " +
                        std::to_string(getClassStandardLayout(c)) + " " +
                        std::to_string(getClassPOD(c)) + "\n";
                literals += std::to_string(getClassLiteral(c));
            }
        kvtest::writeBytes(dir / "flags.txt", text);
        kvtest::writeBytes(dir / "literal.txt", literals);
    });
    literal = code == 0 ? kvtest::readBytes(dir / "literal.txt") : "";
    return code == 0 ? kvtest::readBytes(dir / "flags.txt") : "compilation failed";
}

// The same lines from g++'s traits.
std::string gxxFlags(const kvtest::ScratchDir &dir, const Row &row) {
    std::string program = "#include <cstdio>\n#include <type_traits>\n" + std::string(row.source) +
                          "\nint main() {\n";
    for (const char *name : row.classes) {
        const std::string c = name;
        program += "  std::printf(\"" + c + " %d %d %d %d\\n\", std::is_trivial<" + c +
                   ">::value, std::is_trivially_copyable<" + c +
                   ">::value, std::is_standard_layout<" + c + ">::value, std::is_pod<" + c +
                   ">::value);\n";
    }
    program += "}\n";
    kvtest::writeBytes(dir / "host.cpp", program);
    if (kvtest::status("g++ -w -std=c++14 -o " + kvtest::quoted(dir / "host") + " " +
                       kvtest::quoted(dir / "host.cpp")) != 0)
        return "host build failed";
    kvtest::status(kvtest::quoted(dir / "host") + " > " + kvtest::quoted(dir / "host.txt"));
    return kvtest::readBytes(dir / "host.txt");
}

TEST(ClassFlags, CompletedClassesAreClassifiedAsGxxClassifiesThem) {
    if (kvtest::status("g++ --version >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "g++ is not installed";
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        kvtest::ScratchDir dir("classflags");
        std::string literal;
        EXPECT_EQ(kvcppFlags(dir, row, literal), gxxFlags(dir, row));
        EXPECT_EQ(literal, row.literal);
    }
}

} // namespace
