// The initialisation lists constructors get, against the order in which the host g++'s build
// constructs the same classes: the unit goes through the whole front end in a child process,
// which reads the list of the constructor's definition from the tree it built (virtual bases,
// then direct bases, then members), and g++ builds a program whose constructors of the bases'
// and members' classes log their names (the test is skipped without g++). The typing of the
// lists is checked on the same trees: a scalar member's initialiser is converted to the member's
// type.

#include "compiler/driver/tests/FrontEndChild.h"
#include "compiler/driver/tests/KitRuns.h"
#include "compiler/tree/BlockTables.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/Node.h"
#include "compiler/tree/NodeOps.h"
#include "compiler/tree/TypeQueries.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace QOR::IRI;

struct Row {
    const char *what;
    const char *classes; // declared for both compilers
    const char *logged;  // the constructors that log, for g++ alone
    const char *cls;     // the class whose constructor is read
};

// Every class a base or member names has a constructor that logs its name.
const Row rows[] = {
    {"mem-initializers written out of order",
     "struct A { A(int); }; struct C { C(); }; struct B { B(int); };\n"
     "struct D : B { A m1; C m2; D() : m2(), B(2), m1(3) {} };",
     "A::A(int) { log(\"A\"); } C::C() { log(\"C\"); } B::B(int) { log(\"B\"); }", "D"},
    {"bases without mem-initializers, a scalar member without an entry",
     "struct B1 { B1(); }; struct B2 { B2(int); }; struct M { M(); };\n"
     "struct W : B1, B2 { int i; M m; W() : B2(1) {} };",
     "B1::B1() { log(\"B1\"); } B2::B2(int) { log(\"B2\"); } M::M() { log(\"M\"); }", "W"},
};

// The class an entry initialises: a base, or the class of a member's type; "." for a member of
// another type.
std::string entryName(Node *entry) {
    auto *target = static_cast<SmallObject *>(Semantic(entry));
    if (target == nullptr)
        return "?";
    if (target->kind == ObClass)
        return getObIdent(target);
    TypeElem *type = getType(target);
    if (type != nullptr && grpCLASS(Btype(type)))
        return getObIdent(OBJ(Btype(type)));
    return ".";
}

void listNames(Node *list, std::string &out) {
    for (Node *cell = list != nullptr ? Right(list) : nullptr; cell != nullptr;
         cell = Right(cell)) {
        Node *entry = Down(cell);
        if (entry == nullptr)
            continue;
        if (Type(entry) == N_VIRTL_SUPP)
            listNames(Operand(entry, 0), out);
        else if (Type(entry) == N_INIT_MEMBER)
            out += entryName(entry) + " ";
    }
}

SmallObject *findClass(TTT &tree, const char *name) {
    BlockTables *block = tree.getRootBlock();
    for (int i = 0; block != nullptr && i < GiveBlockSize(block); ++i) {
        SmallObject *c = GiveObjectByNum(i, block);
        if (c != nullptr && c->kind == ObClass && getObIdent(c) != nullptr &&
            std::string(getObIdent(c)) == name)
            return c;
    }
    return nullptr;
}

// The definition root of the first user-written constructor of cls.
Node *userConstructor(SmallObject *cls) {
    BlockTables *block = cls != nullptr ? getClassLocals(cls) : nullptr;
    for (int i = 0; block != nullptr && i < GiveBlockSize(block); ++i) {
        SmallObject *m = GiveObjectByNum(i, block);
        if (m != nullptr && m->kind == ObFunMemb && getFunMembCtorDtor(m) == 1 &&
            !getFunMembGenerated(m))
            return static_cast<Node *>(getObBackRef(m));
    }
    return nullptr;
}

std::string kvcppOrder(const kvtest::ScratchDir &dir, const Row &row) {
    kvtest::writeBytes(dir / "t.cpp", std::string(row.classes) + "\n");
    const int code = kvtest::compileTreeInChild({"-P0", dir / "t.cpp"}, [&](TTT &tree) {
        LockCurrentTTT lock(&tree);
        std::string text;
        Node *root = userConstructor(findClass(tree, row.cls));
        if (root != nullptr && Type(root) == N_CTOR)
            listNames(Operand(root, 0), text);
        kvtest::writeBytes(dir / "order.txt", text + "\n");
    });
    return code == 0 ? kvtest::readBytes(dir / "order.txt") : "compilation failed";
}

// The order g++'s build constructs the class's bases and members in.
std::string gxxOrder(const kvtest::ScratchDir &dir, const Row &row) {
    const std::string program = "#include <cstdio>\nstatic void log(const char *s) { "
                                "std::printf(\"%s \", s); }\n" +
                                std::string(row.classes) + "\n" + row.logged + "\nint main() { " +
                                row.cls + " x; (void)x; std::printf(\"\\n\"); }\n";
    kvtest::writeBytes(dir / "host.cpp", program);
    if (kvtest::status("g++ -w -std=c++14 -o " + kvtest::quoted(dir / "host") + " " +
                       kvtest::quoted(dir / "host.cpp")) != 0)
        return "host build failed";
    kvtest::status(kvtest::quoted(dir / "host") + " > " + kvtest::quoted(dir / "host.txt"));
    return kvtest::readBytes(dir / "host.txt");
}

TEST(CtorInitLists, EntriesFollowTheOrderGxxConstructsIn) {
    if (kvtest::status("g++ --version >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "g++ is not installed";
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        kvtest::ScratchDir dir("ctorinitlists");
        EXPECT_EQ(kvcppOrder(dir, row), gxxOrder(dir, row));
    }
}

// A scalar member initialised from a value of another type gets the conversion to its type, and
// a member of the same type none: the list is typed when the constructor is completed.
TEST(CtorInitLists, ScalarInitialisersAreConvertedToTheMembersTypes) {
    kvtest::ScratchDir dir("ctorinitlists");
    kvtest::writeBytes(dir / "t.cpp", "struct T { int v; double d; T() : v(1.5), d(2.5) {} };\n");
    const int code = kvtest::compileTreeInChild({"-P0", dir / "t.cpp"}, [&](TTT &tree) {
        LockCurrentTTT lock(&tree);
        std::string text;
        Node *root = userConstructor(findClass(tree, "T"));
        Node *list = root != nullptr ? Operand(root, 0) : nullptr;
        for (Node *cell = list != nullptr ? Right(list) : nullptr; cell != nullptr;
             cell = Right(cell)) {
            Node *entry = Down(cell);
            Node *arguments = entry != nullptr ? Operand(entry, 0) : nullptr;
            Node *value = arguments != nullptr && Right(arguments) != nullptr
                              ? Down(Right(arguments))
                              : nullptr;
            TypeElem *type = value != nullptr ? NType(value) : nullptr;
            text += std::string(getObIdent(static_cast<SmallObject *>(Semantic(entry)))) + ":" +
                    (type == nullptr             ? "untyped"
                     : classINTEGER(Btype(type)) ? "int"
                     : classDOUBLE(Btype(type))  ? "double"
                                                 : "other") +
                    " ";
        }
        kvtest::writeBytes(dir / "types.txt", text);
    });
    ASSERT_EQ(code, 0);
    EXPECT_EQ(kvtest::readBytes(dir / "types.txt"), "v:int d:double ");
}

// A base or member written with empty parentheses calls the class's default constructor, not
// whichever constructor its class declares first (here the converting and copy ones).
TEST(CtorInitLists, EmptyParenthesesCallTheDefaultConstructor) {
    kvtest::ScratchDir dir("ctorinitlists");
    kvtest::writeBytes(dir / "t.cpp",
                       "struct In { In(int); In(const In &); In(); int v; };\n"
                       "struct Out : In { In in; In row[2]; Out() : In(), in(), row() {} };\n");
    const int code = kvtest::compileTreeInChild({"-P0", dir / "t.cpp"}, [&](TTT &tree) {
        LockCurrentTTT lock(&tree);
        std::string text;
        Node *root = userConstructor(findClass(tree, "Out"));
        Node *list = root != nullptr ? Operand(root, 0) : nullptr;
        for (Node *cell = list != nullptr ? Right(list) : nullptr; cell != nullptr;
             cell = Right(cell)) {
            Node *entry = Down(cell);
            if (entry == nullptr || Type(entry) != N_INIT_MEMBER)
                continue;
            auto *called = static_cast<SmallObject *>(Reserve(entry));
            text += entryName(entry) + ":" +
                    (called == nullptr ? std::string("none") : std::to_string(getNumPars(called))) +
                    " ";
        }
        kvtest::writeBytes(dir / "called.txt", text);
    });
    ASSERT_EQ(code, 0);
    EXPECT_EQ(kvtest::readBytes(dir / "called.txt"), "In:0 In:0 .:0 ");
}

} // namespace
