// Tests of class heads, enumerations, class layout, overriding and virtual tables: each unit is
// read by the real front end's first pass, and the messages, the objects and their layouts are
// checked, or the virtual table of a class is written. Verdict rows are also given to g++
// -fsyntax-only -std=c++98 on the host: a row is an error for us exactly when g++ rejects it.

#include "compiler/kvfront/classes/Classes.h"
#include "compiler/kvfront/decl/ClassLayout.h"
#include "compiler/kvfront/descriptors/TypeDescriptors.h"
#include "compiler/kvfront/driver/Driver.h"
#include "compiler/kvfront/driver/FileNames.h"
#include "compiler/kvfront/driver/IcWriter.h"
#include "compiler/kvfront/driver/MemPools.h"
#include "compiler/kvfront/driver/Messages.h"
#include "compiler/kvfront/driver/Passes.h"
#include "compiler/kvfront/driver/XOptions.h"
#include "compiler/kvfront/driver/tests/CapturedOutput.h"
#include "compiler/kvfront/lexparse/Source.h"
#include "compiler/kvfront/members/Access.h"
#include "compiler/kvfront/tables/Lookup.h"
#include "compiler/kvfront/tables/SyntaxTree.h"
#include "testing/Scratch.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace {

using namespace kvfront;

// Whether g++ rejects the unit; -1 when g++ cannot be run here.
int gxxRejects(const kvtest::ScratchDir &dir, const std::string &source) {
    static const bool present = std::system("command -v g++ >/dev/null 2>&1") == 0;
    if (!present)
        return -1;
    std::string path = dir / "unit.cc";
    kvtest::writeBytes(path, source + "\n");
    std::string command = "g++ -fsyntax-only -std=c++98 -w " + path + " >/dev/null 2>&1";
    return std::system(command.c_str()) != 0 ? 1 : 0;
}

class Classes : public ::testing::Test {
protected:
    kvtest::ScratchDir dir{"classes"};

    void TearDown() override { finish(); }

    // Reads the unit through the first pass (with the rtti key given, unless -1); what it
    // printed.
    std::string parse(const std::string &source, int32_t rtti = -1) {
        finish();
        ResetMessages();
        ResetXOptions();
        if (rtti >= 0)
            XRtti = rtti;
        ResetWriter();
        ResetTypeDescriptors();
        ResetTables();
        ResetProgram();
        FreeFileNames();
        InitPools();
        std::string path = dir / "in.i";
        kvtest::writeBytes(path, source + "\n");
        testing::internal::CaptureStdout();
        open = true;
        try {
            OpenSource(path.c_str());
            ReadUnit();
        } catch (const RunAbandoned &) {
        }
        return testing::internal::GetCapturedStdout();
    }
    void finish() {
        if (!open)
            return;
        open = false;
        CloseSource();
        // The replay of member bodies is let go while its buffers are still there.
        InitTokenState();
        FreeScopeBlocks();
        FreeSyntaxTree();
        FreeFileNames();
        ReleasePools();
        ReleaseAllBlocks();
    }
    static Object global(const char *name) {
        return LookupInBlock(getBlock(DisplayScope(0)), nullptr, FindOrAddName(name), 0);
    }
    static Object member(Object cls, const char *name) {
        return LookupInTree(getBlock(cls), FindOrAddName(name));
    }

    struct Row {
        const char *source;
        const char *message; // nullptr: no error and no warning
    };
    // Each row read alone: its message, and g++'s verdict on it.
    void check(const std::vector<Row> &rows) {
        std::string wrong;
        for (const Row &row : rows) {
            std::string out = parse(row.source);
            bool fatal = out.find("fatal") != std::string::npos;
            bool reported =
                row.message != nullptr ? out.find(row.message) != std::string::npos : out.empty();
            if (fatal || !reported)
                wrong += std::string(row.source) + "\n" + out + "\n";
            int rejects = gxxRejects(dir, row.source);
            bool refused =
                row.message != nullptr && std::string(row.message).rfind("error", 0) == 0;
            if (rejects >= 0 && (rejects == 1) != refused)
                wrong += std::string(row.source) + ": g++ and kvfront disagree\n";
        }
        if (!wrong.empty())
            std::fputs(wrong.c_str(), stderr);
        EXPECT_TRUE(wrong.empty());
    }

private:
    bool open = false;
};

TEST_F(Classes, AFriendDestructorNamesTheDestructorOfACompleteClass) {
    check({
        {"struct A { ~A(); }; class B { int b; friend A::~A(); };", nullptr},
        {"struct A { void f(); ~A(); }; class B { friend void A::f(); friend A::~A(); };", nullptr},
        {"class A; class B { friend A::~A(); };",
         "error: class member `A::~A()' declared outside its class body"},
    });
}

TEST_F(Classes, ClassHeadsAndBaseListsFollowTheirRules) {
    check({
        {"struct A {}; struct A {};", "error: duplicate declaration of `struct A'"},
        {"struct A; struct A { int x; }; A a;", nullptr},
        {"class C; struct C *p;", nullptr},
        {"struct B {}; class D : B, B {};", "error: duplicate base `struct B'"},
        {"struct B {}; union U : B {};", "error: union cannot have a base class"},
        {"union B {}; struct D : B {};", "error: union cannot be a base class"},
        {"struct B; struct D : B {};", "error: must be full declaration of `struct B'"},
        {"struct A {}; struct B : A {}; struct C : A, B {};",
         "warning: inaccessible base `struct A'; base is also defined in `struct B'"},
        {"struct X { enum { X }; };", "error: member `X' has the same name as its class"},
        {"struct O { struct I { int i; }; I in; };", nullptr},
        {"friend class X;", "error: cannot specify `friend' outside class body"},
        {"class A { friend class B; int a; }; class B { int b; };", nullptr},
        {"enum E { a }; enum E { b };", "error: duplicated enum declaration for `E'"},
        {"enum E { a, b, a };", "error: multiple declaration of `a' in"},
    });
}

TEST_F(Classes, AFriendClassEntersTheFriendTableOfTheEnclosingClass) {
    parse("class A { friend class B; friend class C; int a; }; class C { int c; };");
    Object a = global("A");
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(getClassNumFriends(a), 2);
    // The friend named before its own declaration is the class declared later.
    EXPECT_EQ(getClassFriend(a, 1), global("B"));
    EXPECT_EQ(getClassFriend(a, 2), global("C"));
    EXPECT_NE(global("B"), nullptr);
}

TEST_F(Classes, ABaseTakesTheDefaultAccessOfTheClassKey) {
    parse("struct B { int b; }; struct S : B {}; class C : B {}; class P : public B {};");
    for (auto [name, access] : {std::pair{"S", 1}, {"C", 3}, {"P", 1}}) {
        Object cls = global(name);
        ASSERT_NE(cls, nullptr) << name;
        ASSERT_EQ(getObjByte(cls, 36), 1) << name;
        Object entry = GiveObject(0, getBlock(cls));
        EXPECT_EQ(BaseEntryAccess(entry), access) << name;
        EXPECT_EQ(getBlock(entry), getBlock(global("B"))) << name;
    }
}

TEST_F(Classes, AForwardReferenceInAMemberBodyDeclaresTheClassInThatFunction) {
    parse("struct S { void f() { struct Z *p = 0; } };");
    Object s = global("S");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(member(s, "Z"), nullptr);
    EXPECT_EQ(global("Z"), nullptr);
    Object f = member(s, "f");
    ASSERT_NE(f, nullptr);
    Object z = LookupInTree(getBlock(f), FindOrAddName("Z"));
    ASSERT_NE(z, nullptr);
    EXPECT_EQ(objKind(z), 9);
    EXPECT_NE(getForward(z), 0);
}

// A layout row: the unit, the class, its size and alignment in bits, and members by offset.
struct LayoutRow {
    const char *source;
    const char *cls;
    int32_t size;
    int32_t alignment;
    std::map<std::string, int32_t> offsets;
};

TEST_F(Classes, LayoutsPlaceBasesMembersAndPointers) {
    const std::vector<LayoutRow> rows = {
        {"struct E {};", "E", 32, 32, {}},
        {"struct S { char a; double d; };", "S", 128, 64, {{"a", 0}, {"d", 64}}},
        {"struct B { int a : 20; int b : 20; };", "B", 64, 32, {{"a", 0}, {"b", 32}}},
        {"struct C { int a : 5; int : 0; int b : 3; };", "C", 64, 32, {{"a", 0}, {"b", 32}}},
        {"struct P { int a : 5; int b : 27; int c : 1; };",
         "P",
         64,
         32,
         {{"a", 0}, {"b", 5}, {"c", 32}}},
        {"union U { char c; double d; int i; };", "U", 64, 64, {{"c", 0}, {"d", 0}, {"i", 0}}},
        {"struct T { int n[3]; char c; };", "T", 128, 32, {{"n", 0}, {"c", 96}}},
        {"struct A { int x; }; struct D : A { int y; };", "D", 64, 32, {{"y", 32}}},
        {"struct A { char c; }; struct D : A { double y; };", "D", 128, 64, {{"y", 64}}},
        {"struct V { virtual void f(); int x; };", "V", 64, 32, {{"x", 0}}},
        {"struct V { virtual void f(); int x; }; struct W : V { virtual void g(); int y; };",
         "W",
         96,
         32,
         {{"y", 64}}},
        {"struct A { int x; }; struct D : virtual A { int y; };", "D", 96, 32, {{"y", 0}}},
    };
    std::string wrong;
    for (const LayoutRow &row : rows) {
        std::string out = parse(row.source);
        Object cls = global(row.cls);
        if (!out.empty() || cls == nullptr) {
            wrong += std::string(row.source) + ": " + out + "\n";
            continue;
        }
        int32_t size = do_class_offsets(cls);
        ClassLayout *layout = LayoutOf(cls);
        if (size != row.size || layout == nullptr || layout->alignment != row.alignment)
            wrong += std::string(row.source) + ": size " + std::to_string(size) + " alignment " +
                     std::to_string(layout != nullptr ? layout->alignment : -1) + "\n";
        for (const auto &[name, offset] : row.offsets) {
            Object m = member(cls, name.c_str());
            if (m == nullptr || getOffset(m) != offset)
                wrong += std::string(row.source) + ": " + name + " at " +
                         std::to_string(m != nullptr ? getOffset(m) : -1) + "\n";
        }
    }
    EXPECT_EQ(wrong, "");
}

// g++'s layout of a class made of int-sized members only, where the host's rules and ours agree
// word for word: the size and the members' offsets, in 32-bit words; empty when g++ cannot be
// run here.
std::vector<int32_t> hostWords(const kvtest::ScratchDir &dir, const std::string &source,
                               const std::string &cls, const std::vector<std::string> &members) {
    static const bool present = std::system("command -v g++ >/dev/null 2>&1") == 0;
    if (!present)
        return {};
    std::string program = "#include <cstddef>\n#include <cstdio>\n" + source +
                          "\nint main() { std::printf(\"%d\", (int)(sizeof(" + cls + ") / 4));";
    for (const std::string &m : members)
        program += " std::printf(\" %d\", (int)(offsetof(" + cls + ", " + m + ") / 4));";
    program += " return 0; }\n";
    std::string path = dir / "layout.cc";
    std::string binary = dir / "layout";
    std::string output = dir / "layout.out";
    kvtest::writeBytes(path, program);
    std::string command =
        "g++ -std=c++98 -w -o " + binary + " " + path + " && " + binary + " > " + output;
    if (std::system(command.c_str()) != 0)
        return {};
    std::vector<int32_t> words;
    if (FILE *in = std::fopen(output.c_str(), "r")) {
        for (int value; std::fscanf(in, "%d", &value) == 1;)
            words.push_back(value);
        std::fclose(in);
    }
    return words;
}

TEST_F(Classes, LayoutsOfIntMembersAgreeWithTheHost) {
    struct HostRow {
        const char *source;
        const char *cls;
        std::vector<std::string> members;
    };
    const std::vector<HostRow> rows = {
        {"struct T { int n[3]; int c; };", "T", {"n", "c"}},
        {"struct A { int x; }; struct D : A { int y; int z; };", "D", {"y", "z"}},
        {"struct A { int x; }; struct B { int b[2]; }; struct D : A, B { int y; };", "D", {"y"}},
        {"union U { int a; int b[2]; };", "U", {"a", "b"}},
        {"struct I { int i; int j; }; struct O { int h; I in; int k; };", "O", {"h", "in", "k"}},
    };
    std::string wrong;
    for (const HostRow &row : rows) {
        std::vector<int32_t> host = hostWords(dir, row.source, row.cls, row.members);
        if (host.empty())
            continue;
        std::string out = parse(row.source);
        Object cls = global(row.cls);
        if (!out.empty() || cls == nullptr) {
            wrong += std::string(row.source) + ": " + out + "\n";
            continue;
        }
        std::vector<int32_t> ours{do_class_offsets(cls) / 32};
        for (const std::string &m : row.members)
            ours.push_back(getOffset(member(cls, m.c_str())) / 32);
        if (ours != host)
            wrong += std::string(row.source) + ": differs from g++\n";
    }
    EXPECT_EQ(wrong, "");
}

TEST_F(Classes, VirtualPointersAreOwnOrSharedWithTheFirstBase) {
    parse("struct V { int x; virtual void f(); };"
          "struct W : V { virtual void g(); int y; };"
          "struct N { int n; }; struct M : N { virtual void h(); };"
          "struct A { int a; }; struct D : virtual A { int d; };");
    EXPECT_EQ(VtablePointerOffset(global("V")), 1);
    EXPECT_EQ(VtablePointerOffset(global("W")), 1);
    EXPECT_EQ(VtablePointerOffset(global("N")), -1);
    EXPECT_EQ(VtablePointerOffset(global("M")), 1);
    EXPECT_EQ(VbasePointerOffset(global("D")), 1);
    EXPECT_EQ(VbasePointerOffset(global("A")), -1);
    ClassLayout *d = LayoutOf(global("D"));
    ASSERT_NE(d, nullptr);
    ASSERT_NE(d->virtualBases, nullptr);
    EXPECT_EQ(d->virtualBases->offset, 64);
    EXPECT_EQ(d->sizeWithoutVirtualBases, 64);
}

TEST_F(Classes, AggregatesHaveNoConstructorsAndNoVirtualFunctions) {
    parse("struct P { int x; int f(); }; struct Q { Q(); int x; };"
          "struct R { virtual void f(); };");
    EXPECT_TRUE(LayoutOf(global("P"))->aggregate);
    EXPECT_FALSE(LayoutOf(global("Q"))->aggregate);
    EXPECT_FALSE(LayoutOf(global("R"))->aggregate);
}

TEST_F(Classes, OverridingIsCheckedAgainstTheBases) {
    check({
        {"struct B { virtual int f(); }; struct D : B { int f(); };", nullptr},
        {"struct B { virtual int f(); }; struct D : B { long f(); };",
         "error: return type of the function"},
        {"struct B { virtual void f(int); }; struct D : B { void f(); };",
         "warning: class member `void D::f()' hides base class virtual function"},
        {"struct B { virtual void f(); }; struct D : B { int f; };",
         "warning: class member `int D::f' hides base class virtual function"},
        {"struct B { virtual void f() throw(int); }; struct D : B { void f(); };",
         "error: exception specifications of the override virtual function"},
        {"struct B { virtual void f() throw(int); }; struct D : B { void f() throw(int); };",
         nullptr},
        {"struct A {}; struct C : A {}; struct B { virtual A *f(); };"
         "struct D : B { C *f(); };",
         nullptr},
        {"struct A {}; struct B { virtual const A *f(); }; struct D : B { A *f(); };", nullptr},
        {"struct A {}; struct B { virtual A *f(); }; struct D : B { const A *f(); };",
         "error: return type of the function"},
    });
}

TEST_F(Classes, AnOverriderBecomesVirtualAndAPureFunctionMakesTheClassAbstract) {
    parse("struct B { virtual void f(); virtual void g() = 0; }; struct D : B { void f(); };"
          "struct E : D { void g(); };");
    Object d = global("D");
    do_class_offsets(d);
    EXPECT_EQ(getStorage(member(d, "f")), 7);
    EXPECT_NE(getObjByte(d, 21), 0);
    Object e = global("E");
    do_class_offsets(e);
    EXPECT_EQ(getObjByte(e, 21), 0);
    EXPECT_EQ(VirtualSlotIndex(e, member(e, "g")), 1);
    EXPECT_EQ(VirtualSlotIndex(e, member(d, "f")), 0);
}

class VirtualTables : public Classes {
protected:
    // The virtual table of the class, written with rtti on or off; the unit must read cleanly.
    std::string table(const std::string &source, const char *cls, int32_t rtti = 0) {
        std::string out = parse(source);
        EXPECT_EQ(out, "");
        XRtti = rtti;
        testing_output::CapturedOutput output;
        Object c = global(cls);
        EXPECT_NE(c, nullptr);
        EmitVirtualTable(c);
        return output.take();
    }
};

TEST_F(VirtualTables, AClassWithOneVirtualFunctionHasOneElement) {
    const char *unit = "struct S { virtual void f(); };";
    EXPECT_EQ(table(unit, "S"), "&2;\n&3;\n&10;__vtbl__for__1S\n&29;_f__1SFv\n&6;0;\n");
    // Under rtti the descriptor comes first, and the table is preceded by its label and the
    // offset 0 of the class's own part.
    std::string out = table(unit, "S", 1);
    std::string label = ClassDescriptor(global("S"));
    size_t start = out.find("&2;\n&3;\n");
    ASSERT_NE(start, std::string::npos) << out;
    EXPECT_EQ(out.substr(start), "&2;\n&3;\n&1;1;\n&29;" + label +
                                     "\n&6;0;\n&10;__vtbl__for__1S\n&29;_f__1SFv\n&6;0;\n");
}

TEST_F(VirtualTables, SlotsFollowOverridingThroughTheBases) {
    // A pure function names __pure_virtual.
    EXPECT_EQ(table("struct P { virtual void f() = 0; };", "P"),
              "&2;\n&3;\n&10;__vtbl__for__1P\n&29;___pure_virtual\n&6;0;\n");
    // Overriding a function of the first base adds no slot: the slot names the derived
    // function, and the base's part follows (the base shares the table pointer at offset 0).
    EXPECT_EQ(table("struct B { virtual void f(); virtual void g(); };"
                    "struct D : B { void f(); };",
                    "D"),
              "&2;\n&3;\n&10;__vtbl__for__1D\n&29;_f__1DFv\n&6;0;\n&29;_g__1BFv\n&6;0;\n"
              "&29;_f__1DFv\n&6;0;\n&29;_g__1BFv\n&6;0;\n");
    // The same function from two unrelated bases, not overridden, is an empty slot; the second
    // base's part calls its own function with this adjusted back to it.
    EXPECT_EQ(table("struct A { int a; virtual void f(); }; struct B { int b; virtual void f(); };"
                    "struct C : A, B {};",
                    "C"),
              "&2;\n&3;\n&10;__vtbl__for__1C\n&6;0;\n&6;0;\n&6;0;\n&6;0;\n"
              "&29;_f__1AFv\n&6;0;\n&29;_f__1BFv\n&6;0;\n");
    // Overridden in the derived class, the second base's part reaches the derived function with
    // this moved back by the base's offset.
    EXPECT_EQ(table("struct A { int a; virtual void f(); }; struct B { int b; virtual void f(); };"
                    "struct C : A, B { void f(); };",
                    "C"),
              "&2;\n&3;\n&10;__vtbl__for__1C\n&29;_f__1CFv\n&6;0;\n"
              "&29;_f__1CFv\n&6;0;\n&29;_f__1CFv\n&6;-2;\n");
}

TEST_F(VirtualTables, ACovariantOverrideKeepsASlotOfItsOwn) {
    const char *unit = "struct T { int t; }; struct S { int s; }; struct Q : T, S { int q; };"
                       "struct B { virtual S *f(); };";
    // The base's slots (in the class's table and in the base's part behind it) name a member of
    // the class that converts the result to the base's type; the function gets a slot of its
    // own for callers that expect its type.
    std::string derived = table(std::string(unit) + "struct D : B { Q *f(); };", "D");
    std::string head = "&2;\n&3;\n&10;__vtbl__for__1D\n&29;";
    ASSERT_EQ(derived.substr(0, head.size()), head) << derived;
    std::string thunk = derived.substr(head.size(), derived.find('\n', head.size()) - head.size());
    EXPECT_EQ(thunk.substr(0, 6), "___cov") << derived;
    EXPECT_EQ(derived, head + thunk + "\n&6;0;\n&29;_f__1DFv\n&6;0;\n&29;" + thunk + "\n&6;0;\n");
    // A pure override leaves every slot to the routine for pure calls.
    EXPECT_EQ(table(std::string(unit) + "struct P : B { Q *f() = 0; };", "P"),
              "&2;\n&3;\n&10;__vtbl__for__1P\n&29;___pure_virtual\n&6;0;\n"
              "&29;___pure_virtual\n&6;0;\n&29;___pure_virtual\n&6;0;\n");
}

TEST_F(VirtualTables, TheVirtualBaseTableHoldsTheOffsetsOfTheVirtualBases) {
    parse("struct V { int v; }; struct W { int w; };"
          "struct D : virtual V, virtual W { int d; };");
    testing_output::CapturedOutput output;
    EXPECT_EQ(EmitVbaseTable(global("D")), 2);
    EXPECT_EQ(output.take(), "&2;\n&3;\n&1;1;\n&10;__vbase__for__1D\n&6;2;\n&6;3;\n");
    // Written once.
    EXPECT_EQ(EmitVbaseTable(global("D")), 0);
}

TEST_F(VirtualTables, IndexTablesMapABasesSlotsAndVirtualBasesIntoTheClass) {
    parse("struct V { int v; }; struct B : virtual V { virtual void f(); virtual void g(); };"
          "struct D : B { void g(); virtual void h(); };");
    Object b = global("B"), d = global("D"), v = global("V");
    testing_output::CapturedOutput output;
    const char *slots = EmitSlotIndexTable(b, d);
    ASSERT_NE(slots, nullptr);
    EXPECT_EQ(output.take(),
              "&3;\n&1;1;\n&10;" + std::string(slots) + "\n&6;0;\n&6;0;\n&6;2;\n&6;0;\n");
    EXPECT_EQ(EmitSlotIndexTable(b, d), slots);
    EXPECT_EQ(output.take(), "");
    const char *bases = EmitVbaseIndexTable(b, d);
    ASSERT_NE(bases, nullptr);
    EXPECT_EQ(output.take(), "&3;\n&1;1;\n&10;" + std::string(bases) + "\n&6;0;\n&6;1;\n");
    const char *direct = EmitVbaseIndexTable(v, d);
    EXPECT_EQ(output.take(), "&3;\n&1;1;\n&10;" + std::string(direct) + "\n&6;1;\n");
}

TEST_F(VirtualTables, PointersToMemberFunctionsReachTheirFunctionsThroughTheBases) {
    EXPECT_EQ(parse("struct B { int b; }; struct A { int a; void f(); virtual void g(); };"
                    "struct C : B, A { int c; }; struct D : virtual A { int d; };"),
              "");
    Object a = global("A"), c = global("C"), d = global("D");
    Object f = member(a, "f"), g = member(a, "g");
    ASSERT_NE(f, nullptr);
    ASSERT_NE(g, nullptr);
    // A lies behind B's one word in C; through the virtual base A of D, after D's virtual-base
    // pointer.
    int32_t inC = BaseOffset(c, a);
    EXPECT_EQ(inC, 32);
    MemberFunctionRecord direct = MemberFunctionPath(c, f);
    EXPECT_EQ(direct.form, 3);
    EXPECT_EQ(direct.thisOffset, inC);
    EXPECT_EQ(direct.vbaseIndex, -1);
    EXPECT_STREQ(direct.name, "_f__1AFv");
    MemberFunctionRecord slot = MemberFunctionPath(c, g);
    EXPECT_EQ(slot.form, 4);
    EXPECT_EQ(slot.slot, VirtualSlotIndex(c, g));
    EXPECT_GE(slot.slot, 0);
    MemberFunctionRecord throughVirtual = MemberFunctionPath(d, f);
    EXPECT_EQ(throughVirtual.form, 1);
    EXPECT_EQ(throughVirtual.vbaseIndex, 0);
    EXPECT_EQ(throughVirtual.vbasePointerOffset, VbasePointerOffset(d) * 32);
    EXPECT_EQ(MemberFunctionPath(d, g).form, 2);
    EXPECT_EQ(MemberFunctionPath(c, nullptr).form, 0);
}

TEST_F(VirtualTables, AConstructorSetsVirtualBasesApartForTheMostDerivedObject) {
    // The virtual base's construction and the store of the virtual-base pointer stand under a
    // virtual-support node at the head of the body; the table pointer is stored after it.
    EXPECT_EQ(parse("struct A { int a; A(); virtual void f(); }; struct D : virtual A { int d; };"),
              "");
    Object d = global("D");
    ClassLayout *layout = LayoutOf(d);
    ASSERT_NE(layout, nullptr);
    ASSERT_NE(layout->defaultConstructor, nullptr);
    auto *definition = reinterpret_cast<Node *>(getObjNode(layout->defaultConstructor));
    ASSERT_NE(definition, nullptr);
    Node *body = Operand(definition, 2);
    ASSERT_NE(body, nullptr);
    Node *support = body->next;
    ASSERT_EQ(support->kind, 111);
    std::vector<int32_t> kinds;
    Node *list = Operand(support, 1);
    for (Node *n = list->next; n != list->object; n = n->next)
        kinds.push_back(n->kind);
    EXPECT_EQ(kinds, (std::vector<int32_t>{59, 44}));
    Node *stores = support->next;
    ASSERT_EQ(stores->kind, 5);
    Node *store = stores->next;
    ASSERT_EQ(store->kind, 44);
    EXPECT_EQ(Operand(store, 2)->object, layout->vtable);
}

TEST_F(VirtualTables, ACopyConstructorThatMustSetThePointerCopiesArraysElementByElement) {
    EXPECT_EQ(parse("struct V { int n; int a[3]; virtual int f(); };"), "");
    ClassLayout *layout = LayoutOf(global("V"));
    ASSERT_NE(layout, nullptr);
    auto *definition = reinterpret_cast<Node *>(getObjNode(layout->copyConstructor));
    ASSERT_NE(definition, nullptr);
    Node *body = Operand(definition, 2);
    ASSERT_NE(body, nullptr);
    // n by an assignment, a by a loop over a declared index, then the table pointer's store (a
    // list of one), after the copies since a base's copy sets it to the base's table, and the
    // return of the object.
    std::vector<int32_t> kinds;
    for (Node *n = body->next; n != body->object; n = n->next)
        kinds.push_back(n->kind);
    EXPECT_EQ(kinds, (std::vector<int32_t>{44, 56, 35, 5, 44, 6, 32}));
}

TEST_F(VirtualTables, NumberingCountsTheBasePartsAndRecordsWhereTheyStart) {
    const char *unit =
        "struct A { int a; virtual void f(); }; struct B { int b; virtual void f(); };"
        "struct C : A, B { void f(); };";
    // The constructors number the slots while the unit is read.
    for (auto [rtti, slots, start] : {std::tuple{0, 3, 2}, {1, 5, 4}}) {
        parse(unit, rtti);
        Object c = global("C");
        EXPECT_EQ(NumberTableSlots(c), slots) << rtti;
        ClassLayout *layout = LayoutOf(c);
        ASSERT_NE(layout, nullptr);
        ASSERT_NE(layout->directBases, nullptr);
        ASSERT_NE(layout->directBases->next, nullptr);
        // The first base shares the class's table pointer at offset 0: no start of its own.
        EXPECT_EQ(layout->directBases->vtableStart, 0) << rtti;
        EXPECT_EQ(layout->directBases->next->vtableStart, start) << rtti;
    }
}

} // namespace

namespace {

TEST_F(Classes, ConstructorsAndDestructorsCheckTheirInitialisersAndReturns) {
    check({
        {"struct C { int x; C() { return 1; } };", "error: constructor cannot return a value"},
        {"struct C { int x; ~C() { return 1; } };", "error: destructor cannot return a value"},
        {"struct C { int x; C() { if (x) return; x = 1; } };", nullptr},
        {"struct E { int &r; E() { } };",
         "error: member `int&E::r' of constant or reference type must be initialized in "
         "ctor-initializer"},
        {"struct E { const int c; E() { } };", "error: member `const int E::c' of constant"},
        {"int g; struct E { int &r; E() : r(g) { } };", nullptr},
        {"struct F { static int s; F() : s(1) { } };",
         "error: static member `int F::s' cannot be initialized here"},
        {"struct A { int a; A(int); }; struct B : A { int b; B() : A(1), b(2) { } };", nullptr},
        {"struct M { int m; M(int); }; struct B { M m; int k; B() : m(3), k() { } };", nullptr},
        {"struct C { int x; C(); C(); };", "error: multiple declaration"},
        {"struct C { int x; C() { } }; C::C() { }", "error: function `C::C()' is defined twice"},
        // Array members: built by the array iterator, which needs the element's default
        // constructor; a private destructor of the element is out of reach of the destructor.
        {"struct M { int m; M(); }; struct B { M m[2]; B() { } };", nullptr},
        {"struct M { int m; M(int); }; struct B { M m[2]; B() { } };",
         "error: cannot find default constructor to initialize array element of type `M'"},
        {"struct M { int m; ~M(); }; struct B { M m[2]; ~B() { } };", nullptr},
        {"struct M { int m; M(); }; struct B { M m[2]; int k; B() : m(), k(1) { } };", nullptr},
        {"class M { ~M(); public: int m; }; struct B { M m[2]; ~B() { } };",
         "error: private member `M::~M()' is not accessible"},
        // The class name names the class after a destructor as after a constructor.
        {"struct C { ~C(); C(); C *next; C(const C &); };", nullptr},
        {"struct C { ~C() { } int f() { C c; return 0; } };", nullptr},
    });
}

} // namespace
