// Programs with alignas and attributes on kvrun against the host's g++ builds: the alignment of
// classes, members and objects, written as a number or a type or expanded from a pack in a
// template, and the standard attributes a declaration may carry. A program checks only what
// holds on both machines: the chip's addressable unit is a 32-bit word, so its alignof and
// sizeof differ from the host's, and its assembler aligns data to two words at most, so only an
// address's two-word alignment is checked. Then the chip's function heads, whose words only
// the Keil words switch on: such a program compiles, links and runs, and its specialisations
// survive the module file.

#include "compiler/base/kernel/FrontEndServices.h"
#include "compiler/base/kernel/FrontendFeatures.h"
#include "compiler/driver/tests/FeaturePrograms.h"
#include "compiler/driver/tests/FrontEndChild.h"
#include "compiler/driver/tests/KitRuns.h"
#include "compiler/persist/ModuleFile.h"
#include "compiler/tree/BlockTables.h"
#include "compiler/tree/Ident.h"
#include "compiler/tree/ObjectAttributes.h"
#include "compiler/tree/TTT.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Program = kvtest::CxxProgram;

const Program programs[] = {
    {"classes and members follow alignas written as a number, a constant or a type",
     "struct alignas(8) P { int a; };\n"
     "struct M { char c; alignas(8) int x; char d; };\n"
     "struct alignas(double) D { char c; };\n"
     "struct alignas(4) alignas(8) Two { char c; };\n"
     "union alignas(16) U { int i; char c; };\n"
     "const int K = 8;\n"
     "struct alignas(K) Q { char c; };\n"
     "struct Outer { char c; P p; };\n"
     "static int offset(const void *base, const void *field) {\n"
     "    return (int)((const char *)field - (const char *)base);\n"
     "}\n"
     "int main() {\n"
     "    if (alignof(P) < 8 || sizeof(P) % 8 != 0) return 1;\n"
     "    M m;\n"
     "    if (offset(&m, &m.x) % 8 != 0 || alignof(M) < 8 || sizeof(M) % 8 != 0) return 2;\n"
     "    if (alignof(D) < alignof(double)) return 3;\n"
     "    if (alignof(Two) < 8) return 4;\n"
     "    if (alignof(U) < 16 || sizeof(U) % 16 != 0) return 5;\n"
     "    if (alignof(Q) < 8) return 6;\n"
     "    P arr[3];\n"
     "    if (offset(&arr[0], &arr[1]) % 8 != 0) return 7;\n"
     "    Outer o;\n"
     "    if (offset(&o, &o.p) % 8 != 0) return 8;\n"
     "    m.c = 1; m.x = 5; m.d = 2; arr[2].a = 7;\n"
     "    if (m.c + m.x + m.d + arr[2].a != 15) return 9;\n"
     "    return 0;\n"
     "}\n"},
    {"globals, locals and local statics with alignas lie on two-word boundaries",
     "char c0 = 1;\n"
     "alignas(2) char g2 = 2;\n"
     "char c1 = 3;\n"
     "alignas(long long) char g3 = 4;\n"
     "struct alignas(2) W { char c; };\n"
     "char c2 = 5;\n"
     "W w = {6};\n"
     "int main() {\n"
     "    if ((unsigned long)&g2 % 2 != 0) return 1;\n"
     "    if ((unsigned long)&g3 % alignof(long long) != 0) return 2;\n"
     "    if ((unsigned long)&w % 2 != 0) return 3;\n"
     "    char l0 = 7;\n"
     "    alignas(2) char l1 = 8;\n"
     "    static char s0 = 9;\n"
     "    alignas(2) static char s1 = 10;\n"
     "    if ((unsigned long)&l1 % 2 != 0) return 4;\n"
     "    if ((unsigned long)&s1 % 2 != 0) return 5;\n"
     "    if (c0 + g2 + c1 + g3 + c2 + w.c + l0 + l1 + s0 + s1 != 55) return 6;\n"
     "    return 0;\n"
     "}\n"},
    // g++ takes the last value of an expanded list of numbers, so the largest stands last.
    {"an instance takes the alignment its template's parameters and packs give",
     "template <class... T> struct Packed { char d; alignas(T...) char c; };\n"
     "template <int... N> struct alignas(N...) Numbers { char c; };\n"
     "template <int N> struct alignas(N) ByNumber { char c; };\n"
     "template <class T> struct Buffer { char d; alignas(T) char buf[sizeof(T)]; };\n"
     "template <class... T> int local() { char d = 1; alignas(T...) char c = 2; return d + c; "
     "}\n"
     "int main() {\n"
     "    if (alignof(Packed<char, double>) < alignof(double)) return 1;\n"
     "    Packed<char, long long> p;\n"
     "    if (((char *)&p.c - (char *)&p) % alignof(long long) != 0) return 2;\n"
     "    if (alignof(Numbers<1, 2, 8>) < 8) return 3;\n"
     "    if (alignof(ByNumber<16>) < 16 || sizeof(ByNumber<16>) % 16 != 0) return 4;\n"
     "    Buffer<double> b;\n"
     "    if ((b.buf - (char *)&b) % alignof(double) != 0) return 5;\n"
     "    if (local<int, double>() != 3) return 6;\n"
     "    return 0;\n"
     "}\n"},
    {"the attributes a declaration may carry, and unknown ones, leave the program as it is",
     "[[noreturn]] void stop(int code);\n"
     "[[maybe_unused]] static int spare = 4;\n"
     "[[deprecated]] int old() { return 1; }\n"
     "[[nodiscard]] int value() { return 41; }\n"
     "struct S { [[noreturn]] void fail(); [[maybe_unused]] int n; };\n"
     "int count(int *p [[carries_dependency]]) { return *p; }\n"
     "int main() {\n"
     "    int n = 1;\n"
     "    [[maybe_unused]] int unused = 0;\n"
     "    S s;\n"
     "    s.n = 2;\n"
     "    [[nodiscard]] int result = value() + old() + count(&n) + s.n;\n"
     "    return result == 45 ? 0 : 1;\n"
     "}\n"},
};

class AttributePrograms : public kvtest::CxxProgramTable {};

TEST_P(AttributePrograms, KvccBuildsThemWithGxxsResult) { expectRunsAsGxxs("attributeprograms"); }

INSTANTIATE_TEST_SUITE_P(Programs, AttributePrograms, ::testing::ValuesIn(programs));

// The heads are empty for the host's build, which knows none of the chip's words.
const Program headPrograms[] = {
    {"functions with the chip's heads are ordinary functions to call",
     "#ifdef __GNUC__\n"
     "#define HEAD(words)\n"
     "#else\n"
     "#define HEAD(words) words\n"
     "#endif\n"
     "int ticks;\n"
     "void tick() HEAD(_interrupt 3 _using bank1) { ++ticks; }\n"
     "void timer() HEAD(_interrupt timer0 = 5) { ticks += 10; }\n"
     "void serial() HEAD(_interrupt serial0) { ticks += 100; }\n"
     "void task() HEAD(_task_ 2) { ticks += 1000; }\n"
     "void priority() HEAD(_priority_ 1) { ticks += 10000; }\n"
     "int bank(int n) HEAD(_regbank bank2) { return ticks + n; }\n"
     "int main() {\n"
     "    tick(); tick(); timer(); serial(); task(); priority();\n"
     "    return bank(100000) == 111112 ? 0 : 1;\n"
     "}\n"},
};

class FunctionHeadPrograms : public kvtest::FeatureProgramTable {};

TEST_P(FunctionHeadPrograms, RunAsGxxsBuild) {
    expectRunsAsGxxs("functionheadprograms", {"", "-OPT1", "-OPT2"}, QOR::FEC::featureKeil);
}

INSTANTIATE_TEST_SUITE_P(Programs, FunctionHeadPrograms, ::testing::ValuesIn(headPrograms));

// Each function of the unit's outermost block named by one letter (not the run-time entities the
// front end declares) with what its head stored: "name code name value bank", the value read
// from bits 10 to 3 of the first extension word, which has no reader.
std::string headsOf(QOR::IRI::TTT &tree) {
    using namespace QOR::IRI;
    LockCurrentTTT lock(&tree);
    std::string text;
    BlockTables *root = tree.getRootBlock();
    auto name = [](XSYM *x) { return std::string(x != nullptr ? x->text : "-"); };
    for (int i = 0; root != nullptr && i < GiveBlockSize(root); ++i) {
        SmallObject *o = GiveObjectByNum(i, root);
        if (o == nullptr || o->kind != ObFun || o->ident == nullptr || o->ext == nullptr ||
            o->ident->text[0] == '\0' || o->ident->text[1] != '\0')
            continue;
        const auto value = (uint32_t(uintptr_t(o->ext[0])) >> 3) & 0xff;
        text += name(o->ident) + " " + std::to_string(int(getFunSpec(o))) + " " +
                name(getFunSpecId(o)) + " " + std::to_string(value) + " " + name(getFunUsingId(o)) +
                "\n";
    }
    return text;
}

// The specialisations a unit's heads stored come back from its module file as they were.
TEST(FunctionHeadModules, TheHeadsSurviveTheModuleFile) {
    kvtest::ScratchDir dir("functionheadmodules");
    const std::string source = dir / "t.cpp";
    kvtest::writeBytes(source, "void a() _regbank b1 {}\n"
                               "void b() _interrupt timer {}\n"
                               "void c() _interrupt 7 _using b2 {}\n"
                               "void d() _interrupt serial = 4 _using b3 {}\n"
                               "void e() _task_ 9 {}\n"
                               "void f() _priority_ 3 {}\n"
                               "void g() {}\n");
    const std::string expected = "a 1 b1 0 -\n"
                                 "b 2 timer 0 -\n"
                                 "c 3 - 7 b2\n"
                                 "d 4 serial 4 b3\n"
                                 "e 5 - 9 -\n"
                                 "f 6 - 3 -\n"
                                 "g 0 - 0 -\n";
    std::string built;
    ASSERT_EQ(
        kvtest::compileTreeInChild(
            {"-nologo", "-P0", "-S" + source, "-O" + (dir / "t.ir")},
            [&](QOR::IRI::TTT &tree) { kvtest::writeBytes(dir / "heads.txt", headsOf(tree)); },
            dir / "messages.txt",
            [](QOR::KVCppStarterApp &) { QOR::FEC::setFeature(QOR::FEC::featureKeil, true); }),
        0)
        << kvtest::readBytes(dir / "messages.txt");
    EXPECT_EQ(kvtest::readBytes(dir / "heads.txt"), expected);
    OFILE::OFile file((dir / "t.ir").c_str(), OFILE::OFile::modeReadOnly, nullptr);
    OFILE::OIterator it(&file, QOR::TUF::Module::classId, false);
    auto *module = dynamic_cast<QOR::TUF::Module *>(*it);
    ASSERT_NE(module, nullptr);
    QOR::IRI::TTT *tree = module->getTTT();
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(headsOf(*tree), expected);
}

} // namespace
