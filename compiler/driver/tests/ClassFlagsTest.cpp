// The flags that class completion gives each class, and the states of its special members,
// against the host g++'s type traits for the same source: the unit goes through the whole front
// end in a child process, which reads the flags and members from the tree it built, and g++
// builds a program that prints its traits of the same classes (the test is skipped without g++).
// Trivial, trivially copyable, standard layout and POD follow g++; a literal class here is one with
// literal members and bases that is an aggregate or has a constexpr constructor, where g++ also
// counts a trivial default constructor, so the literal flags are the rows' own.

#include "compiler/driver/tests/FrontEndChild.h"
#include "compiler/driver/tests/KitRuns.h"
#include "compiler/front/semantics/Neighbours.h"
#include "compiler/front/semantics/ParserServices.h"
#include "compiler/front/semantics/Templates.h"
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

// One case for kvcppFlags and gxxFlags. Both read the same source, so it has to compile under
// kvcpp and under g++ -std=c++14 alike.
struct Row {
    const char *what;
    const char *source;
    // Looked up by name in the root block, so each must be declared at namespace scope. A name
    // that is not found adds no line to kvcpp's text, and the comparison with g++ then fails.
    std::vector<const char *> classes;
    // The digit at a position belongs to the class at the same position in classes. "010" for A, L
    // and Q says that only L is literal: its constexpr constructor makes it so, while Q has the
    // member A, whose own digit is 0.
    const char *literal; // one digit per class
};

// In the row of bases, E and A get 1 as aggregates, and D1 to D5 get 0 because a class with a base
// is no aggregate here and none of them has a constexpr constructor. Only this digit string is
// written by hand; the other four flags have no expectation in the row and come from g++ at run
// time.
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
    {"user-provided constructors, destructors and copies, and members and bases of such classes",
     "struct C { C(); int a; }; struct D { ~D(); int a; }; struct K { K(const K &); int a; };\n"
     "struct M { C c; }; struct N : D { }; struct O { K k; };",
     {"C", "D", "K", "M", "N", "O"},
     "000000"},
    {"defaulted members stay trivial, a constexpr constructor makes a literal class",
     "struct A { A() = default; A(const A &) = default; int a; };\n"
     "struct L { constexpr L(int v) : a(v) {} int a; }; struct Q { A a; L l; };",
     {"A", "L", "Q"},
     "010"},
};

// "name trivial copyable standard pod", one line per class, from kvcpp's tree; literal receives
// the literal flags.
std::string kvcppFlags(const kvtest::ScratchDir &dir, const Row &row, std::string &literal) {
    kvtest::writeBytes(dir / "t.cpp", std::string(row.source) + "\n");
    // The callback runs in the child process, so what it assigns to captured variables does not
    // reach the caller. Its results therefore travel through files in the scratch directory.
    const int code = kvtest::compileTreeInChild({"-P0", dir / "t.cpp"}, [&](TTT &tree) {
        std::string text;
        std::string literals;
        LockCurrentTTT lock(&tree);
        BlockTables *block = tree.getRootBlock();
        // The names form the outer loop so that the lines come out in the row's order, whatever
        // order the block holds its objects in. g++'s program prints in that order too, and the
        // texts are compared whole.
        for (const char *name : row.classes)
            for (int i = 0; block != nullptr && i < GiveBlockSize(block); ++i) {
                SmallObject *c = GiveObjectByNum(i, block);
                // The identifier is tested for null before a std::string is built from it, which
                // would be undefined for a null pointer. The kind test keeps out other objects
                // that carry the same name.
                if (c == nullptr || c->kind != ObClass || getObIdent(c) == nullptr ||
                    std::string(getObIdent(c)) != name)
                    continue;
                // The order of the four flags must stay that of the traits in gxxFlags. M of the
                // second row, with a public and a private member, gives "M 1 1 0 0": trivial and
                // trivially copyable, but neither standard layout nor POD.
                text += std::string(name) + " " + std::to_string(getClassTrivial(c)) + " " +
                        std::to_string(getClassTriviallyCopyable(c)) + " " +
                        std::to_string(getClassStandardLayout(c)) + " " +
                        std::to_string(getClassPOD(c)) + "\n";
                // Kept out of the text above because g++'s program prints no literal flag, and a
                // fifth column would make every line differ.
                literals += std::to_string(getClassLiteral(c));
            }
        kvtest::writeBytes(dir / "flags.txt", text);
        kvtest::writeBytes(dir / "literal.txt", literals);
    });
    // After a failed compilation literal is emptied as well, so that both comparisons in the test
    // fail and not just the one of the flags.
    literal = code == 0 ? kvtest::readBytes(dir / "literal.txt") : "";
    return code == 0 ? kvtest::readBytes(dir / "flags.txt") : "compilation failed";
}

// The same lines from g++'s traits.
std::string gxxFlags(const kvtest::ScratchDir &dir, const Row &row) {
    std::string program = "#include <cstdio>\n#include <type_traits>\n" + std::string(row.source) +
                          "\nint main() {\n";
    for (const char *name : row.classes) {
        const std::string c = name;
        // The doubled backslash leaves \n as an escape in the generated source. Each trait value
        // is a bool, which becomes an int when passed to printf, so %d prints 0 or 1 as
        // std::to_string does on the other side.
        program += "  std::printf(\"" + c + " %d %d %d %d\\n\", std::is_trivial<" + c +
                   ">::value, std::is_trivially_copyable<" + c +
                   ">::value, std::is_standard_layout<" + c + ">::value, std::is_pod<" + c +
                   ">::value);\n";
    }
    program += "}\n";
    kvtest::writeBytes(dir / "host.cpp", program);
    // The failure text differs from kvcppFlags' "compilation failed" on purpose of the comparison:
    // if both compilers reject a row, the two texts still do not match and the test does not pass.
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
        // The two calls may be evaluated in either order, which is harmless because they write
        // different files. The check of literal has to be a later statement, since kvcppFlags is
        // what fills it.
        EXPECT_EQ(kvcppFlags(dir, row, literal), gxxFlags(dir, row));
        EXPECT_EQ(literal, row.literal);
    }
}

// The special members each class gets, checked through the traits g++ gives the same class: for
// the default constructor, the copy constructor, the copy assignment and the destructor whether
// it can be used (declared and not deleted), whether it is trivial and, but for the destructor,
// whether it throws nothing.
struct MemberRow {
    const char *what;
    const char *source;
    std::vector<const char *> classes;
};

// K shows how a line reads: its const member leaves it without a usable default constructor or
// assignment, while copying and destroying are trivial, so both sides give "K 0 0 0 1 1 1 0 0 0 1
// 1".
const MemberRow memberRows[] = {
    {"plain classes, a const member, a reference member and a class without default constructor",
     "struct P { int a; }; struct K { const int c; }; struct R { int &r; };\n"
     "struct N { N(int); }; struct H { N n; };",
     {"P", "K", "R", "N", "H"}},
    {"user-provided members make the implicit ones of members and bases non-trivial",
     "struct C { C(); C(const C &); C &operator=(const C &); ~C(); int a; };\n"
     "struct M { C c; int b; }; struct B : C { int d; }; struct A { C c[2]; };",
     {"C", "M", "B", "A"}},
    {"a copy constructor taking a non-const reference, and deleted members",
     "struct T { T(); T(T &); }; struct U { T t; };\n"
     "struct E { E() = delete; E(const E &) = delete; }; struct F { E e; };",
     {"T", "U", "E", "F"}},
    {"members that may throw",
     "struct Z { Z() throw(int); }; struct Y { Z z; }; struct X { X(const X &); X(); };\n"
     "struct V { X x; };",
     {"Z", "Y", "X", "V"}},
};

// The member of cls a predicate picks, or null.
template <typename F> SmallObject *member(SmallObject *cls, F pick) {
    BlockTables *block = getClassLocals(cls);
    // The kind is tested before pick is called, so a predicate can rely on getting a member
    // function that is not null. The first match wins.
    for (int i = 0; block != nullptr && i < GiveBlockSize(block); ++i)
        if (SmallObject *m = GiveObjectByNum(i, block);
            m != nullptr && m->kind == ObFunMemb && pick(m))
            return m;
    return nullptr;
}

TypeElem *firstParameter(SmallObject *f) {
    TypeElem *type = getType(f);
    // The count is checked before parameter 0 is asked for; a function without parameters gives
    // null, which refersTo answers with false.
    return type != nullptr && getNumPars(Btype(type)) > 0
               ? static_cast<TypeElem *>(getParamType(Btype(type), 0))
               : nullptr;
}

bool refersTo(TypeElem *p, SmallObject *cls) {
    // Only lvalue references pass, so a constructor or assignment taking C && is not mistaken for
    // the copying one.
    if (p == nullptr || !grpLREF(Btype(p)))
        return false;
    TypeElem *referee = skipRefs(p);
    // Constness of the referee is not looked at, so T(T &) counts as a copy constructor just as
    // K(const K &) does.
    return referee != nullptr && grpCLASS(Btype(referee)) && OBJ(Btype(referee)) == cls;
}

// "usable trivial nothrow" of one member: a missing member is not usable.
std::string states(SmallObject *f) {
    if (f == nullptr)
        return " 0 0 0";
    // No specification means the member may throw. A noexcept node decides by its stored value;
    // any other specification promises nothing thrown only when nothing stands to its right.
    Node *spec = getFunMembExceptions(f);
    const bool nothrow = spec != nullptr && (Type(spec) == N_NOEXCEPT2 ? ReserveOffset(spec) != 0
                                                                       : Right(spec) == nullptr);
    // A deleted member gives " 0 0 0" even if its trivial flag is set, because the g++ traits are
    // false for an operation that cannot be used. Each state takes two characters, a space and a
    // digit, which is why the caller can cut a destructor's states after four to keep the first
    // two.
    return std::string(" ") + (getDeleted(f) ? "0" : "1") + " " +
           (getFunMembTrivial(f) && !getDeleted(f) ? "1" : "0") + " " +
           (nothrow && !getDeleted(f) ? "1" : "0");
}

std::string kvcppMembers(const kvtest::ScratchDir &dir, const MemberRow &row) {
    kvtest::writeBytes(dir / "t.cpp", std::string(row.source) + "\n");
    const int code = kvtest::compileTreeInChild({"-P0", dir / "t.cpp"}, [&](TTT &tree) {
        std::string text;
        LockCurrentTTT lock(&tree);
        BlockTables *block = tree.getRootBlock();
        for (const char *name : row.classes)
            for (int i = 0; block != nullptr && i < GiveBlockSize(block); ++i) {
                SmallObject *c = GiveObjectByNum(i, block);
                if (c == nullptr || c->kind != ObClass || getObIdent(c) == nullptr ||
                    std::string(getObIdent(c)) != name)
                    continue;
                auto ctor = [](SmallObject *m) { return getFunMembCtorDtor(m) == 1; };
                // Parameters are counted without regard to default arguments, so the rows use no
                // constructor that is a default constructor only through them.
                SmallObject *def = member(c, [&](SmallObject *m) {
                    return ctor(m) && getNumPars(Btype(getType(m))) == 0;
                });
                // The reference test is what tells a copy constructor from another one with a
                // single parameter, such as N(int).
                SmallObject *copy = member(c, [&](SmallObject *m) {
                    return ctor(m) && getNumPars(Btype(getType(m))) == 1 &&
                           refersTo(firstParameter(m), c);
                });
                SmallObject *assign = member(c, [&](SmallObject *m) {
                    // The identifier in the tree has a space before the equals sign; without it no
                    // assignment would be found and its states would all read 0.
                    return getObIdent(m) != nullptr && std::string(getObIdent(m)) == "operator =" &&
                           refersTo(firstParameter(m), c);
                });
                SmallObject *dtor =
                    member(c, [](SmallObject *m) { return getFunMembCtorDtor(m) == 2; });
                // Whether a destructor throws is left out: g++ makes every destructor noexcept.
                text += std::string(name) + states(def) + states(copy) + states(assign) +
                        states(dtor).substr(0, 4) + "\n";
            }
        kvtest::writeBytes(dir / "members.txt", text);
    });
    return code == 0 ? kvtest::readBytes(dir / "members.txt") : "compilation failed";
}

std::string gxxMembers(const kvtest::ScratchDir &dir, const MemberRow &row) {
    std::string program = "#include <cstdio>\n#include <type_traits>\n" + std::string(row.source) +
                          "\nint main() {\n";
    for (const char *name : row.classes) {
        const std::string c = name;
        // Eleven values in the order kvcppMembers writes them: three each for default
        // construction, copying and assignment, then two for the destructor. The source argument
        // is a non-const lvalue, so that T(T &) counts as usable here too.
        program += "  std::printf(\"" + c +
                   " %d %d %d %d %d %d %d %d %d %d %d\\n\", "
                   "std::is_default_constructible<" +
                   c +
                   ">::value, "
                   "std::is_trivially_default_constructible<" +
                   c +
                   ">::value, "
                   "std::is_nothrow_default_constructible<" +
                   c +
                   ">::value, "
                   "std::is_constructible<" +
                   c + ", " + c +
                   " &>::value, "
                   "std::is_trivially_constructible<" +
                   c + ", " + c +
                   " &>::value, "
                   "std::is_nothrow_constructible<" +
                   c + ", " + c +
                   " &>::value, "
                   "std::is_assignable<" +
                   c + " &, " + c +
                   " &>::value, "
                   "std::is_trivially_assignable<" +
                   c + " &, " + c +
                   " &>::value, "
                   "std::is_nothrow_assignable<" +
                   c + " &, " + c +
                   " &>::value, "
                   "std::is_destructible<" +
                   c +
                   ">::value, "
                   "std::is_trivially_destructible<" +
                   c + ">::value);\n";
    }
    program += "}\n";
    kvtest::writeBytes(dir / "host.cpp", program);
    // The language level matters for the rows as well: throw(int) in the last one is no longer
    // allowed from C++17 on.
    if (kvtest::status("g++ -w -std=c++14 -o " + kvtest::quoted(dir / "host") + " " +
                       kvtest::quoted(dir / "host.cpp")) != 0)
        return "host build failed";
    kvtest::status(kvtest::quoted(dir / "host") + " > " + kvtest::quoted(dir / "host.txt"));
    return kvtest::readBytes(dir / "host.txt");
}

TEST(ClassFlags, ImplicitMembersHaveTheStatesGxxGivesThem) {
    if (kvtest::status("g++ --version >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "g++ is not installed";
    for (const MemberRow &row : memberRows) {
        SCOPED_TRACE(row.what);
        kvtest::ScratchDir dir("classmembers");
        EXPECT_EQ(kvcppMembers(dir, row), gxxMembers(dir, row));
    }
}

// What a use asked to be defined while a trial parse was open.
struct HeldDefinition {
    SmallObject *cls = nullptr;
    int kind = 0;
    int count = 0;
};
// At namespace scope because the hook that fills it is a lambda without captures. It is filled and
// read inside the child only.
HeldDefinition held;

// A use of an implicit member during a trial parse, which may still be undone, leaves the member
// declared and hands it to the trial; the trial's commit, which asks again, defines it.
TEST(ClassFlags, AUseDuringATrialParseDefinesTheMemberOnlyWhenTheTrialCommits) {
    kvtest::ScratchDir dir("classmembers");
    // C declares no members of its own besides m, so its copy constructor is implicit, and M's
    // user-provided one keeps it from being trivial. Nothing in the unit uses it, so it should
    // still be only declared when the tree is read.
    kvtest::writeBytes(dir / "t.cpp", "struct M { M(); M(const M &); }; struct C { M m; };\n");
    const int code = kvtest::compileTreeInChild({"-P0", dir / "t.cpp"}, [&](TTT &tree) {
        LockCurrentTTT lock(&tree);
        SmallObject *c = nullptr;
        BlockTables *block = tree.getRootBlock();
        for (int i = 0; block != nullptr && i < GiveBlockSize(block); ++i)
            if (SmallObject *o = GiveObjectByNum(i, block); o != nullptr && o->kind == ObClass &&
                                                            getObIdent(o) != nullptr &&
                                                            std::string(getObIdent(o)) == "C")
                c = o;
        SmallObject *copy = c != nullptr ? member(c,
                                                  [&](SmallObject *m) {
                                                      return getFunMembCtorDtor(m) == 1 &&
                                                             getNumPars(Btype(getType(m))) == 1;
                                                  })
                                         : nullptr;
        std::string text = copy != nullptr && getForward(copy) ? "declared" : "not declared";
        // The hook must be in place before the postponed mode is switched on. It only records the
        // request, which lets the test play the part of the trial's commit itself.
        QOR::FEC::parserQueries.postponeDefaultCtorCheck = [](SmallObject *cls, Node *, int kind,
                                                              SmallObject *) {
            held.cls = cls;
            held.kind = kind;
            ++held.count;
        };
        QOR::FEC::setPostponedMode(true);
        QOR::FEC::CheckDefaultCtor(nullptr, copy, false);
        // Switched off before the second request below, which stands for the commit and must
        // define the member instead of being held again.
        QOR::FEC::setPostponedMode(false);
        text += std::string(" ") + (getForward(copy) ? "waits" : "defined") + " " +
                std::to_string(held.count) + " " + std::to_string(held.kind) +
                (held.cls == c ? " C" : " ?");
        // The first request named the member itself; this one names only the class and the kind
        // that the hook was given, so it also shows that these two are enough to find the member
        // again.
        QOR::FEC::CheckDefaultCtor(held.cls, nullptr, held.kind, false, nullptr);
        text += std::string(" ") + (getForward(copy) ? "waits" : "defined");
        kvtest::writeBytes(dir / "held.txt", text);
    });
    ASSERT_EQ(code, 0);
    // In order: the state before any use, the state after the use in the trial, one call of the
    // hook, the kind it received for the copy constructor, the class it received, and the state
    // after the commit.
    EXPECT_EQ(kvtest::readBytes(dir / "held.txt"), "declared waits 1 2 C defined");
}

} // namespace
