// The generator's loads and stores as exact instruction lists per generator kind: offsets from a
// base under the first generation, the KV2104 and the second generation, two-word values, base
// plus index, the pseudo-register variables, bit fields, the volatile marks, and the internal
// errors of accesses without their registers.

#include "compiler/base/kernel/Unavailable.h"
#include "compiler/chip/tests/GeneratedCode.h"
#include "compiler/ici/OpType.h"
#include "compiler/tree/Fatal.h"

#include <gtest/gtest.h>

#include <functional>

namespace QOR::ICI::KV::Testing {
namespace {

constexpr Reg ar3 = 4;

// One set of accesses and the full text it must produce. The kind picks the generation: 2 is the
// first, 3 the KV2104 and 4 the second. The run function may append several accesses, whose
// instructions then follow each other in expected.
struct Case {
    OperationKind kind;
    std::function<void(Generated &)> run;
    Lines expected;
};

// Builds a new Generated for each case, so temporaries start again at 101 and no instruction of
// one case shows up in the next. The whole listing is compared, so an extra, missing or reordered
// instruction fails.
void runCases(const std::vector<Case> &cases) {
    int i = 0;
    for (const Case &c : cases) {
        Generated g(c.kind);
        c.run(g);
        EXPECT_EQ(g.listing(), c.expected) << "case " << i;
        ++i;
    }
}

TEST(ChipLoadStoreGenerator, OffsetsFromABase) {
    // Temporaries from 101 up print as error_unknown_reg, so the numbers after u: and d: are what
    // tell them apart. The load defines 9 and 101: the addressing mode adds 5 to the register it
    // uses, which is why it works on a copy.
    const Lines copyAndModify = {"COPYs u:2 d:101 | error_unknown_reg = ar1 set",
                                 "LDR+=C c:5 u:101 d:9,101 | gr0 = [error_unknown_reg+=5]"};
    // For two words the offset is added once and the copy then walks over them: ar0, the low word,
    // comes from ar1 + 5 and gr0, the high word, from ar1 + 6. The last access needs no increment,
    // since nothing reads the copy afterwards.
    const Lines twoWordsThroughACopy = {
        "COPYs u:2 d:101 | error_unknown_reg = ar1 set",
        "ADDC c:5 u:101 d:101 | error_unknown_reg = error_unknown_reg + 5",
        "LDR++ u:101 d:1,101 | ar0 = [error_unknown_reg++]",
        "LDR u:101 d:9 | gr0 = [error_unknown_reg]"};
    // A 0 for the base register or for the offset expression means there is none. The last
    // argument but one is the volatile flag.
    auto load1 = [](Generated &g) {
        g.generator.loadRegOffset(0, tInt, gr0, tPointer, ar1, g.num(5), 0, false, 0);
    };
    auto load2 = [](Generated &g) {
        g.generator.loadRegOffset(0, tLongLong, ar0gr0, tPointer, ar1, g.num(5), 0, false, 0);
    };
    runCases({
        // The base keeps its value: the first generation modifies a copy of it.
        {2, load1, copyAndModify},
        {4, load1, {"LDR+C c:5 u:2 d:9 | gr0 = [ar1+5]"}},
        // The KV2104 addresses as the first generation does.
        {3, load1, copyAndModify},
        {2, load2, twoWordsThroughACopy},
        {3, load2, twoWordsThroughACopy},
        // The high word's offset is folded by the expression table.
        {4, load2, {"LDR+C c:5 u:2 d:1 | ar0 = [ar1+5]", "LDR+C c:6 u:2 d:9 | gr0 = [ar1+6]"}},
        {4,
         [](Generated &g) {
             g.generator.loadRegOffset(0, tDouble, ar0gr0, tPointer, ar1, 0, 0, false, 0);
         },
         {"LDR u:2 d:1 | ar0 = [ar1]", "LDR+C c:1 u:2 d:9 | gr0 = [ar1+1]"}},
        {4,
         [](Generated &g) {
             Expr x = g.lab("_x");
             g.generator.loadRegOffset(0, tLongLong, ar0gr0, tPointer, 0, x, 0, false, 0);
         },
         {"LDC c:_x d:1 | ar0 = [_x]", "LDC c:_x + 1 d:9 | gr0 = [_x + 1]"}},
        {2,
         [](Generated &g) {
             // Under the first generation a two-word access to a label goes through a register
             // that holds the address and is stepped from _x to _x + 1. The one-word load of the
             // next case names the label in the instruction itself.
             g.generator.loadRegOffset(0, tLongLong, ar0gr0, tPointer, 0, g.lab("_x"), 0, false, 0);
         },
         {"LDIs c:_x d:101 p0 | error_unknown_reg = _x set",
          "LDR++ u:101 d:1,101 | ar0 = [error_unknown_reg++]",
          "LDR u:101 d:9 | gr0 = [error_unknown_reg]"}},
        {2,
         [](Generated &g) {
             // A zero offset changes nothing in the base, so even the first generation reads
             // through ar1 without a copy.
             g.generator.loadRegOffset(0, tInt, gr0, tPointer, ar1, 0, 0, false, 0);
             g.generator.loadRegOffset(0, tInt, gr1, tPointer, 0, g.lab("_x"), 0, false, 0);
         },
         {"LDR u:2 d:9 | gr0 = [ar1]", "LDC c:_x d:10 | gr1 = [_x]"}},
        {2,
         [](Generated &g) {
             g.generator.storeRegOffset(0, tInt, gr0, tPointer, ar1, g.num(5), 0, false, 0);
             g.generator.storeRegOffset(0, tUnsigned, gr0, tPointer, ar1, 0, 0, false, 0);
             g.generator.storeRegOffset(0, tUnsigned, gr0, tPointer, 0, g.lab("_x"), 0, false, 0);
         },
         {"COPYs u:2 d:101 | error_unknown_reg = ar1 set",
          "ST+=C c:5 u:9,101 d:101 | [error_unknown_reg += 5] = gr0", "STR u:2,9 | [ar1] = gr0",
          "STC c:_x u:9 | [_x] = gr0"}},
        {3,
         [](Generated &g) {
             g.generator.storeRegOffset(0, tInt, gr0, tPointer, ar1, g.num(5), 0, false, 0);
         },
         {"COPYs u:2 d:101 | error_unknown_reg = ar1 set",
          "ST+=C c:5 u:9,101 d:101 | [error_unknown_reg += 5] = gr0"}},
        {4,
         [](Generated &g) {
             // The second generation adds the offset within the access, so no operation defines
             // ar1 or takes a temporary. Two words at offset 5 use 5 and 6; at offset 0 they use
             // the plain form and then 1.
             g.generator.storeRegOffset(0, tInt, gr0, tPointer, ar1, g.num(5), 0, false, 0);
             g.generator.storeRegOffset(0, tLongLong, ar0gr0, tPointer, ar1, g.num(5), 0, false, 0);
             g.generator.storeRegOffset(0, tLongLong, ar0gr0, tPointer, ar1, 0, 0, false, 0);
         },
         {"ST+C c:5 u:2,9 | [ar1 + 5] = gr0", "ST+C c:5 u:2,1 | [ar1 + 5] = ar0",
          "ST+C c:6 u:2,9 | [ar1 + 6] = gr0", "STR u:2,1 | [ar1] = ar0",
          "ST+C c:1 u:2,9 | [ar1 + 1] = gr0"}},
        {3,
         [](Generated &g) {
             g.generator.storeRegOffset(0, tDouble, ar0gr0, tPointer, ar1, g.num(2), 0, false, 0);
         },
         {"COPYs u:2 d:101 | error_unknown_reg = ar1 set",
          "ADDC c:2 u:101 d:101 | error_unknown_reg = error_unknown_reg + 2",
          "STR++ u:1,101 d:101 | [error_unknown_reg++] = ar0",
          "STR u:101,9 | [error_unknown_reg] = gr0"}},
    });
}

TEST(ChipLoadStoreGenerator, BaseAndIndex) {
    runCases({
        {2,
         [](Generated &g) {
             g.generator.loadRegReg(0, tInt, gr0, tPointer, ar1, tInt, gr1, 0, false, 0);
         },
         {"COPYs u:2 d:101 | error_unknown_reg = ar1 set",
          "ADD u:101,10 d:101 | error_unknown_reg = error_unknown_reg + gr1 noflags",
          "LDR u:101 d:9 | gr0 = [error_unknown_reg]"}},
        // A pointer index is copied first.
        {4,
         [](Generated &g) {
             g.generator.storeRegReg(0, tInt, gr0, tPointer, ar1, tPointer, ar2, 0, false, 0);
         },
         {"COPYs u:2 d:101 | error_unknown_reg = ar1 set",
          "COPYs u:3 d:102 | error_unknown_reg = ar2 set",
          "ADD u:101,102 d:101 | error_unknown_reg = error_unknown_reg + error_unknown_reg "
          "noflags",
          "STR u:101,9 | [error_unknown_reg] = gr0"}},
        {2,
         [](Generated &g) {
             // For two words the sum is built in one temporary and copied to a second one, which
             // the increments step. Unlike the form with a constant offset, the last access
             // increments as well. The store does not reuse the load's temporaries but takes 103
             // and 104.
             g.generator.loadRegReg(0, tLongLong, ar0gr0, tPointer, ar1, tInt, gr1, 0, false, 0);
             g.generator.storeRegReg(0, tLongLong, ar0gr0, tPointer, ar1, tInt, gr1, 0, false, 0);
         },
         {"COPYs u:2 d:102 | error_unknown_reg = ar1 set",
          "ADD u:102,10 d:102 | error_unknown_reg = error_unknown_reg + gr1 noflags",
          "COPYs u:102 d:101 | error_unknown_reg = error_unknown_reg set",
          "LDR++ u:101 d:1,101 | ar0 = [error_unknown_reg++]",
          "LDR++ u:101 d:9,101 | gr0 = [error_unknown_reg++]",
          "COPYs u:2 d:104 | error_unknown_reg = ar1 set",
          "ADD u:104,10 d:104 | error_unknown_reg = error_unknown_reg + gr1 noflags",
          "COPYs u:104 d:103 | error_unknown_reg = error_unknown_reg set",
          "STR++ u:1,103 d:103 | [error_unknown_reg++] = ar0",
          "STR++ u:9,103 d:103 | [error_unknown_reg++] = gr0"}},
    });
}

TEST(ChipLoadStoreGenerator, PseudoRegisterVariables) {
    runCases({
        // "___intr" is read-only: the load reads register 49, the store writes memory.
        {2,
         [](Generated &g) {
             Expr intr = g.lab("___intr");
             g.generator.loadRegOffset(0, tUnsigned, gr0, tPointer, 0, intr, 0, false, 0);
             g.generator.storeRegOffset(0, tUnsigned, gr0, tPointer, 0, intr, 0, false, 0);
         },
         {"PSEVDO d:49 | ", "COPYs u:49 d:9 | gr0 = intr set",
          "STC c:___intr u:9 | [___intr] = gr0"}},
        // The variable is bound to its one type.
        {2,
         [](Generated &g) {
             g.generator.loadRegOffset(0, tInt, gr0, tPointer, 0, g.lab("___ar0"), 0, false, 0);
         },
         {"LDC c:___ar0 d:9 | gr0 = [___ar0]"}},
        {2,
         [](Generated &g) {
             // The pair name covers registers 7 and 15, and each half is copied by itself. The
             // load puts a PSEVDO before each copy, so the register has a definition ahead of its
             // use; the store needs none, because its copies define the registers themselves.
             Expr pair = g.lab("___ar6gr6");
             g.generator.loadRegOffset(0, 4, ar0gr0, tPointer, 0, pair, 0, false, 0);
             g.generator.storeRegOffset(0, 4, ar1gr1, tPointer, 0, pair, 0, false, 0);
         },
         {"PSEVDO d:7 | ", "COPYs u:7 d:1 | ar0 = ar6 set", "PSEVDO d:15 | ",
          "COPYs u:15 d:9 | gr0 = gr6 set", "COPYs u:2 d:7 | ar6 = ar1 set",
          "COPYs u:10 d:15 | gr6 = gr1 set"}},
        {2,
         [](Generated &g) {
             // The label is memory for this load under the first generation, and register 62 for
             // the store under the second in the next case.
             g.generator.loadRegOffset(0, tUnsigned, gr0, tPointer, 0, g.lab("___pcr"), 0, false,
                                       0);
         },
         {"LDC c:___pcr d:9 | gr0 = [___pcr]"}},
        {4,
         [](Generated &g) {
             g.generator.storeRegOffset(0, tUnsigned, gr0, tPointer, 0, g.lab("___pcr"), 0, false,
                                        0);
         },
         {"COPYs u:9 d:62 | pcr = gr0 set"}},
    });
    // The copies are volatile whatever the access asked.
    Generated g;
    g.generator.loadRegOffset(0, tUnsigned, gr0, tPointer, 0, g.lab("___gr1"), 0, false, 0);
    auto ops = g.operations();
    ASSERT_EQ(ops.size(), 2u);
    EXPECT_TRUE(ops[1]->isVolatile());
}

TEST(ChipLoadStoreGenerator, VolatileMarks) {
    // A load marks its address set-up too; a store only the store.
    Generated g;
    g.generator.loadRegOffset(0, tLongLong, ar0gr0, tPointer, ar1, g.num(5), 0, true, 0);
    for (const Operation *op : g.operations())
        EXPECT_TRUE(op->isVolatile()) << op->details()->getOpcode();
    Generated s;
    // The sequence is copy, add, store with increment, store. The flags are gathered in that
    // order, so the comparison also fixes the number of operations at four.
    s.generator.storeRegOffset(0, tLongLong, ar0gr0, tPointer, ar1, s.num(5), 0, true, 0);
    std::vector<bool> marks;
    for (const Operation *op : s.operations())
        marks.push_back(op->isVolatile());
    EXPECT_EQ(marks, (std::vector<bool>{false, false, true, true}));
    Generated one;
    one.generator.storeRegOffset(0, tInt, gr0, tPointer, ar1, 0, 0, true, 0);
    ASSERT_EQ(one.listing(), Lines{"STR u:2,9 | [ar1] = gr0"});
    EXPECT_TRUE(one.operations()[0]->isVolatile());
}

// A missing base or index register stops the compilation; nothing is written to standard output.
TEST(ChipLoadStoreGenerator, MissingRegistersAreInternalErrors) {
    const std::function<void(Generated &)> runs[] = {
        [](Generated &g) { g.generator.loadRegReg(0, tInt, gr0, tPointer, 0, tInt, gr1, 0, 0, 0); },
        [](Generated &g) {
            g.generator.loadRegReg(0, tInt, gr0, tPointer, ar1, tInt, 0, 0, false, 0);
        },
        [](Generated &g) {
            g.generator.storeRegReg(0, tLongLong, ar0gr0, tPointer, 0, tInt, gr1, 0, false, 0);
        },
        [](Generated &g) {
            g.generator.storeRegReg(0, tInt, gr0, tPointer, ar1, tInt, 0, 0, false, 0);
        },
    };
    int i = 0;
    for (const auto &run : runs) {
        Generated g;
        ::testing::internal::CaptureStdout();
        try {
            run(g);
            ADD_FAILURE() << "case " << i << " generated without complaint";
        } catch (const IRI::Fatal &fatal) {
            EXPECT_EQ(fatal.GetCode(), 253) << "case " << i;
        }
        // This runs whether the call threw Fatal or not. The capture has to be closed before the
        // next pass opens another.
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), "") << "case " << i;
        // The listing must be empty, so the registers are checked before the first operation is
        // appended, not halfway through the address.
        EXPECT_TRUE(g.listing().empty()) << "case " << i;
        ++i;
    }
}

// Bit fields go through the shifts, which the arithmetic part of the generator provides.
class ChipBitFields : public Generated, public ::testing::Test {
protected:
    // Field accesses run here with a register table. The three registers these tests name are
    // mapped to themselves, so the listings can be written with the chip's own numbers.
    ChipBitFields() {
        useRegTable();
        for (Reg r : {ar1, gr0, gr1})
            regTable->addRegMap(r, r);
    }
    // Installs a field of the given width and bit offset in a container of valueSize words and
    // returns the number by which an access names it. With saveBits the neighbouring bits have to
    // survive a store.
    Spec field(int valueSize, int bits, int offset, bool isSigned, bool saveBits = true) {
        return chip.getMemorySpecTable()->installSpec(
            MemorySpec(valueSize, bits, offset, isSigned, false, saveBits, 0));
    }
};

TEST_F(ChipBitFields, SignedFieldLoads) {
    // Five bits from bit 3: the left shift by 32 - 5 - 3 = 24 drops what lies above the field, and
    // the arithmetic right shift by 32 - 5 = 27 drops what lies below and copies the sign down. A
    // word of 0xA0 holds 10100 in the field and loads as -12.
    Spec spec = field(1, 5, 3, true);
    generator.loadRegOffset(spec, tInt, gr0, tPointer, ar1, 0, 0, false, 0);
    EXPECT_EQ(listing(),
              (Lines{"LDR u:2 d:9 | gr0 = [ar1]", "SHLL c:24 u:9 d:9,25 | gr0 = gr0 << 24",
                     "SHR c:27 u:9 d:9,25 | gr0 = gr0 A>> 27"}));
}

TEST_F(ChipBitFields, FieldsStoredIntoTheirContainer) {
    // The constant is the complement of 31 << 3 = 248. The value is cut to five bits by shifting
    // out its upper part: 37 << 27 keeps 5 << 27, and >> 24 then leaves 5 << 3 = 40, so an
    // oversized value can't reach the neighbouring bits.
    Spec spec = field(1, 5, 3, false);
    generator.storeRegOffset(spec, tUnsigned, gr1, tPointer, ar1, 0, 0, false, 0);
    Lines lines = listing();
    // The container is fetched, the field's bits (mask 248) cleared and the value merged in.
    EXPECT_EQ(lines,
              (Lines{"LDR u:2 d:101 | error_unknown_reg = [ar1]",
                     "LDIs c:4294967047 d:102 p0 | error_unknown_reg = 4294967047 set",
                     "AND u:101,102 d:101 | error_unknown_reg = error_unknown_reg and "
                     "error_unknown_reg noflags",
                     "COPYs u:10 d:102 | error_unknown_reg = gr1 set",
                     "SHLL c:27 u:102 d:102,25 | error_unknown_reg = error_unknown_reg << 27",
                     "SHLR c:24 u:102 d:102,25 | error_unknown_reg = error_unknown_reg >> 24",
                     "OR u:101,102 d:101 | error_unknown_reg = error_unknown_reg or "
                     "error_unknown_reg noflags",
                     "STR u:2,101 | [ar1] = error_unknown_reg"}));
}

// A field that reaches the top bit clears exactly its own bits: the bound above it is 0, not 1
// shifted by the whole width (which the arithmetic takes modulo 32, clearing bit 0 as well).
TEST_F(ChipBitFields, FieldAtTheTopClearsOnlyItsBits) {
    for (Type type : {tUnsigned, tInt}) {
        Generated g;
        g.useRegTable();
        Spec spec =
            g.chip.getMemorySpecTable()->installSpec(MemorySpec(1, 5, 27, false, false, true, 0));
        g.generator.storeRegOffset(spec, type, gr1, tPointer, ar1, 0, 0, false, 0);
        auto ops = g.operations();
        ASSERT_GE(ops.size(), 2u);
        const OpType *arithmetic = g.chip.getTypesTable()->getType(type);
        // Operation 0 fetches the container and operation 1 loads the constant that clears the
        // field. The field is bits 27 to 31, so the bits kept are 0 to 26, which is 2^27 - 1 =
        // 134217727.
        EXPECT_EQ(arithmetic->signConvert(g.exprs.getString(ops[1]->constExpr(0)), false),
                  "134217727")
            << type;
    }
}

TEST_F(ChipBitFields, WholeWordsNeedNoMerge) {
    // Two reasons to store without fetching first: a field of 32 bits at offset 0 leaves no
    // neighbours to keep, and the 8-bit field is installed with saveBits false.
    Spec whole = field(1, 32, 0, false);
    Spec plain = field(1, 8, 0, false, false);
    generator.storeRegOffset(whole, tUnsigned, gr1, tPointer, ar1, 0, 0, false, 0);
    generator.storeRegOffset(plain, tUnsigned, gr1, tPointer, ar1, 0, 0, false, 0);
    generator.loadRegOffset(whole, tUnsigned, gr0, tPointer, ar1, 0, 0, false, 0);
    EXPECT_EQ(listing(), (Lines{"STR u:2,10 | [ar1] = gr1", "STR u:2,10 | [ar1] = gr1",
                                "LDR u:2 d:9 | gr0 = [ar1]"}));
}

} // namespace
} // namespace QOR::ICI::KV::Testing
