// Constant evaluation and folding of high-code operations, as one table of operations with the
// states of their uses and what evaluation gives, and one of the rewrites folding makes. Among
// them the compares of an address with 0, which keep each operand where it stands, and the
// floating additions of zero, which become a copy only when that keeps -0.0.

#include "compiler/ici/ExprTab.h"
#include "compiler/ici/HighCode.h"
#include "compiler/ici/tests/GraphFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace QOR::ICI::Testing {
namespace {

using namespace HC;

// Checks how high-code operations are evaluated on constants and how folding rewrites them, one
// instruction at a time in block A. Each use gets a state, undefined, varying or a constant from
// the graph's expression table. Evaluation replaces that list by the results, which are compared
// as text; folding takes the same kind of list, changes the code, and says whether it did. After a
// fold the tests look at the instruction again through its iterator and, where a constant load is
// added, at the instruction behind it.
class Folding : public testing::Test, public GraphFixture {
public:
    Folding() {
        a = block("A");
        at(a);
    }

    // The first character decides: a digit or a minus makes a number, so "-0.0" is one, and other
    // words become labels without a block, which stand for addresses.
    Expr e(const std::string &word) {
        if ((word[0] >= '0' && word[0] <= '9') || word[0] == '-')
            return table().installNumber(word.c_str());
        return table().installLabel(word.c_str(), nullptr);
    }
    // "u" undefined, "v" varying, "=EXPR" a constant.
    std::vector<CnsValue> values(const std::vector<std::string> &uses) {
        std::vector<CnsValue> list;
        for (const std::string &use : uses)
            list.push_back(use == "u"   ? CnsValue{CnsUndefined, 0}
                           : use == "v" ? CnsValue{CnsVarying, 0}
                                        : CnsValue{CnsConstant, e(use.substr(1))});
        return list;
    }
    std::string text(const CnsValue &value) {
        if (value.state == CnsUndefined)
            return "undefined";
        if (value.state == CnsVarying)
            return "varying";
        std::ostringstream out;
        table().dumpExpr(out, value.value);
        return out.str();
    }
    // The operation as the last instruction of A.
    InstIterator place(Operation *operation) { return generator.generateInstruction(operation); }
    // Folding may put another operation into the instruction, so the operation is fetched through
    // the iterator each time; a pointer taken before the fold may name the replaced one.
    Operation *op(InstIterator it) { return (*it)->firstOperation(); }
    MMF::Arena &codeArena() { return graph().getArena(); }

    std::string evaluate(Operation *operation, const std::vector<std::string> &uses) {
        std::vector<CnsValue> list = values(uses);
        // The list goes in with the states of the uses and comes back with the results, so an
        // operation without uses, such as LDI, starts from an empty list and still yields a value.
        operation->eval(list, &table(), types());
        std::string result;
        for (const CnsValue &value : list)
            result += (result.empty() ? "" : ",") + text(value);
        return result;
    }
    bool fold(InstIterator it, const std::vector<std::string> &uses) {
        std::vector<CnsValue> list = values(uses);
        generator.pushParameters();
        // Code that folding adds has to land right behind the folded instruction, so the insertion
        // point is moved there and the earlier one restored afterwards.
        generator.setParameters(codeArena(), *a, std::next(it));
        bool rewritten =
            op(it)->fold(list, generator, (*it)->operationList().begin(), &table(), types());
        generator.popParameters();
        return rewritten;
    }
    const TypesTable &types() { return *processor.getTypesTable(); }
    std::string line(const Operation *operation) {
        std::ostringstream out;
        operation->dump(out, &table(), nullptr);
        return out.str();
    }

    // The arena comes from the GraphFixture base, which is constructed before this member.
    TestProcessor processor{arena};
    Block *a = nullptr;
};

struct EvalCase {
    const char *what;
    // A maker rather than a finished operation, because building one needs the fixture's table and
    // code arena.
    std::function<Operation *(Folding &, MMF::Arena &)> make;
    std::vector<std::string> uses;
    const char *expected;
};

// The operations share one register pattern, 3 defined from 1 and 2, which the checks on defReg
// and useReg rely on.
Operation *binary(Folding &f, unsigned short opcode, Type type) {
    MMF::Arena &m = f.codeArena();
    switch (opcode) {
    case opADD:
        return new (m) AddOperation(m, 0, type, 3, 1, 2, 0);
    case opSUB:
        return new (m) SubOperation(m, 0, type, 3, 1, 2, 0);
    case opDIV:
    case opMOD:
        return new (m) DivOperation(m, 0, opcode, type, 3, 1, 2, 0);
    case opLSL:
    case opLSR:
    case opASR:
        // A shift carries a second type for its count, which is int here whatever the type of the
        // shifted value.
        return new (m) ShiftOperation(m, 0, opcode, type, 3, 1, typeInt, 2, 0);
    default:
        // An opcode without a case above is built as a compare, so a further arithmetic opcode
        // needs a case of its own.
        return new (m) CompareOperation(m, 0, opcode, type, 3, 1, 2, 0);
    }
}

TEST_F(Folding, EvaluationTable) {
    auto bin = [](unsigned short opcode, Type type = typeInt) {
        // Captures by value, since the maker is called long after bin has returned. In the table a
        // label counts as an address above zero: label < 0 gives 0 and 0 < label gives 1. Two
        // labels compare as known only if they are the same one, and a label against 5 stays
        // varying.
        return [opcode, type](Folding &f, MMF::Arena &) { return binary(f, opcode, type); };
    };
    auto conv = [](Type to, Type from) {
        return [to, from](Folding &, MMF::Arena &m) -> Operation * {
            return new (m) ConvertOperation(m, 0, 0, to, 3, from, 1, 0);
        };
    };
    auto branchOn = [](unsigned short opcode) {
        return [opcode](Folding &f, MMF::Arena &m) -> Operation * {
            // The result of evaluating a branch is the label it goes to. Plain BR is not a test
            // for nonzero: 1 goes to T but 2 goes to F.
            return new (m) BranchOperation(m, 0, opcode, typeInt, 1, f.e("T"), f.e("F"), 0);
        };
    };
    // Results are reduced to the width and sign of the operation's type. Unsigned 2 - 5 is -3,
    // written as 4294967293, and 2147483647 + 1 wraps to -2147483648. An unsigned compare reads -1
    // as 4294967295, so it is not below 1. The remainder takes the sign of the dividend, so -7 by
    // 2 leaves -1, and a division by zero stays varying instead of being carried out.
    const EvalCase cases[] = {
        {"ADD 2, 3", bin(opADD), {"=2", "=3"}, "5"},
        {"ADD label, 4", bin(opADD), {"=lab", "=4"}, "lab + 4"},
        {"ADD label, label", bin(opADD), {"=lab", "=lab"}, "varying"},
        {"ADD undefined, varying", bin(opADD), {"u", "v"}, "undefined"},
        {"ADD varying, constant", bin(opADD), {"v", "=3"}, "varying"},
        {"ADD wraps", bin(opADD), {"=2147483647", "=1"}, "-2147483648"},
        {"SUB 2, 5 unsigned", bin(opSUB, typeUnsigned), {"=2", "=5"}, "4294967293"},
        {"DIV 7 by 0", bin(opDIV), {"=7", "=0"}, "varying"},
        {"MOD -7 by 2", bin(opMOD), {"=-7", "=2"}, "-1"},
        {"DIV of the most negative by -1 wraps",
         bin(opDIV),
         {"=-2147483648", "=-1"},
         "-2147483648"},
        {"LSL varying by 40", bin(opLSL), {"v", "=40"}, "0"},
        {"ASR varying by 40", bin(opASR), {"v", "=40"}, "0"},
        {"LSL 1 by 40", bin(opLSL), {"=1", "=40"}, "256"},
        {"ASR -1 by varying", bin(opASR), {"=-1", "v"}, "-1"},
        {"LSR 0 by undefined", bin(opLSR), {"=0", "u"}, "0"},
        {"LSR varying by 3", bin(opLSR), {"v", "=3"}, "varying"},
        {"CMPlt label, 0", bin(opCMPlt), {"=lab", "=0"}, "0"},
        {"CMPgt 0, label", bin(opCMPgt), {"=0", "=lab"}, "0"},
        {"CMPlt 0, label", bin(opCMPlt), {"=0", "=lab"}, "1"},
        {"CMPne label + 4, 0", bin(opCMPne), {"=0", "=lab"}, "1"},
        {"CMPeq label, label", bin(opCMPeq), {"=lab", "=lab"}, "1"},
        {"CMPeq label, other", bin(opCMPeq), {"=lab", "=other"}, "varying"},
        {"CMPeq label, 5", bin(opCMPeq), {"=lab", "=5"}, "varying"},
        {"CMP 3, 5", bin(opCMP), {"=3", "=5"}, "-1"},
        {"CMP 5, 3", bin(opCMP), {"=5", "=3"}, "1"},
        {"CMPlt unsigned", bin(opCMPlt, typeUnsigned), {"=-1", "=1"}, "0"},
        {"BRlt on -1", branchOn(opBRlt), {"=-1"}, "T"},
        {"BRge on -1", branchOn(opBRge), {"=-1"}, "F"},
        {"BR on 2", branchOn(opBR), {"=2"}, "F"},
        {"BR on 1", branchOn(opBR), {"=1"}, "T"},
        {"BR on varying", branchOn(opBR), {"v"}, "varying"},
        {"CONV -1 to unsigned", conv(typeUnsigned, typeInt), {"=-1"}, "4294967295"},
        {"CONV -5 to unsigned", conv(typeUnsigned, typeInt), {"=-5"}, "4294967291"},
        {"CONV -1 to long long", conv(typeLongLong, typeInt), {"=-1"}, "-1"},
        {"CONV -1 to unsigned long long",
         conv(typeUnsignedLongLong, typeInt),
         {"=-1"},
         "18446744073709551615"},
        {"CONV 4294967295 to int", conv(typeInt, typeUnsigned), {"=4294967295"}, "-1"},
        {"CONV -1 long long to unsigned", conv(typeUnsigned, typeLongLong), {"=-1"}, "4294967295"},
        {"CONV label wider", conv(typeLongLong, typeInt), {"=lab"}, "lab"},
        {"CONV label narrower", conv(typeInt, typeLongLong), {"=lab"}, "varying"},
        {"CONV 3 to double", conv(typeDouble, typeInt), {"=3"}, "3"},
        {"CONV 2.75 to int", conv(typeInt, typeDouble), {"=2.75"}, "2"},
        {"CONV undefined", conv(typeUnsigned, typeInt), {"u"}, "undefined"},
        {"COPY undefined",
         [](Folding &, MMF::Arena &m) -> Operation * {
             // The constructor with a single type and no source type makes a copy, not a
             // conversion.
             return new (m) ConvertOperation(m, 0, typeInt, 3, 1, 0);
         },
         {"u"},
         "undefined"},
        {"NEG 5",
         [](Folding &, MMF::Arena &m) -> Operation * {
             // With one source register instead of two, the same class is a negation.
             return new (m) SubOperation(m, 0, typeInt, 3, 1, 0);
         },
         {"=5"},
         "-5"},
        {"LDI",
         [](Folding &f, MMF::Arena &m) -> Operation * {
             return new (m) LoadOperation(m, 0, 0, typeInt, 3, f.e("9"), 0);
         },
         {},
         "9"},
        {"JMPT on 2",
         [](Folding &f, MMF::Arena &m) -> Operation * {
             // The pair with 0 in place of a value is the default, and here it stands before the
             // match: the search has to go past it, since 2 belongs to TWO.
             JumpTargetList targets{
                 {f.e("1"), f.e("ONE")}, {0, f.e("DEFAULT")}, {f.e("2"), f.e("TWO")}};
             return new (m) SwitchOperation(m, 0, typeInt, 1, targets, 0);
         },
         {"=2"},
         "TWO"},
        {"JMPT on 7",
         [](Folding &f, MMF::Arena &m) -> Operation * {
             JumpTargetList targets{{f.e("1"), f.e("ONE")}, {0, f.e("DEFAULT")}};
             return new (m) SwitchOperation(m, 0, typeInt, 1, targets, 0);
         },
         {"=7"},
         "DEFAULT"},
        {"JMPT without default",
         [](Folding &f, MMF::Arena &m) -> Operation * {
             // No value matches and there is no default, so no target can be named and the answer
             // is varying.
             JumpTargetList targets{{f.e("1"), f.e("ONE")}};
             return new (m) SwitchOperation(m, 0, typeInt, 1, targets, 0);
         },
         {"=7"},
         "varying"},
        {"call, base rule",
         [](Folding &f, MMF::Arena &m) -> Operation * {
             // Under the base rule a varying use outweighs an undefined one, whereas ADD answers
             // undefined for the same mix.
             return new (m) CallOperation(m, 0, typeInt, 3, ConstOperand{f.e("g")},
                                          ParamList{{typeInt, 1}, {typeInt, 0}}, 0, 0);
         },
         {"v", "u"},
         "varying"},
        {"call with an undefined argument",
         [](Folding &f, MMF::Arena &m) -> Operation * {
             return new (m) CallOperation(m, 0, typeInt, 3, ConstOperand{f.e("g")},
                                          ParamList{{typeInt, 1}}, 0, 0);
         },
         {"u"},
         "undefined"},
    };
    for (const EvalCase &c : cases)
        EXPECT_EQ(evaluate(c.make(*this, codeArena()), c.uses), c.expected) << c.what;
}

TEST_F(Folding, AddOfZeroBecomesACopyOfTheOtherOperand) {
    InstIterator it = generator.add(typeInt, 3, 1, 2, 0, 0);
    // The zero is the first operand, so the copy must read register 2, the one that is left.
    EXPECT_TRUE(fold(it, {"=0", "v"}));
    EXPECT_EQ(op(it)->getOpcode(), opCOPY);
    EXPECT_EQ(op(it)->useReg(0), 2u);
    EXPECT_EQ(op(it)->defReg(0), 3u);
    it = generator.add(typeInt, 4, 1, 2, 0, 0);
    EXPECT_TRUE(fold(it, {"v", "=6"}));
    // The constant is shown as its table index followed by its text; e("6") finds the entry the
    // fold installed or used, so the test does not depend on the index.
    EXPECT_EQ(line(op(it)),
              "*s0  t1 m0\tADDI\t c" + std::to_string(e("6")) + "(6) r1 ==>  r4 {} {}\n");
    // ADDI is left to the generic rule.
    EXPECT_FALSE(fold(it, {"v"}));
    EXPECT_EQ(op(it)->getOpcode(), opADDI);
}

TEST_F(Folding, FloatingZeroIsDroppedOnlyWhereMinusZeroSurvives) {
    struct Case {
        unsigned short opcode;
        const char *zero;
        unsigned short expected;
    } cases[] = {{opADD, "0.0", opADDI},
                 {opADD, "0", opADDI},
                 {opADD, "-0.0", opCOPY},
                 {opSUB, "-0.0", opSUBI},
                 {opSUB, "0.0", opCOPY}};
    for (const Case &c : cases) {
        InstIterator it = place(binary(*this, c.opcode, typeDouble));
        EXPECT_TRUE(fold(it, {"v", std::string("=") + c.zero}));
        EXPECT_EQ(op(it)->getOpcode(), c.expected) << c.opcode << ' ' << c.zero;
    }
    // Integers have a single zero, so here subtracting 0 is a copy without further conditions.
    InstIterator it = place(binary(*this, opSUB, typeInt));
    EXPECT_TRUE(fold(it, {"v", "=0"}));
    EXPECT_EQ(op(it)->getOpcode(), opCOPY);
}

TEST_F(Folding, ShiftsByTheWidthLoadZeroExceptArithmeticRight) {
    InstIterator lsl = place(binary(*this, opLSL, typeInt));
    // 40 is past the 32 bits of an int, so the bits of the unknown operand are all shifted out and
    // the register is not needed.
    EXPECT_TRUE(fold(lsl, {"v", "=40"}));
    EXPECT_EQ(op(lsl)->getOpcode(), opLDI);
    EXPECT_STREQ(table().getString(op(lsl)->constExpr(0)), "0");
    EXPECT_EQ(op(lsl)->getMemSpec(), 0u);
    InstIterator asr = place(binary(*this, opASR, typeInt));
    // An arithmetic shift fills with the sign, so an unknown operand leaves 0 or -1 and no single
    // constant can be loaded. Only the count moves into the instruction, unreduced.
    EXPECT_TRUE(fold(asr, {"v", "=40"}));
    EXPECT_EQ(op(asr)->getOpcode(), opASRI);
    EXPECT_STREQ(table().getString(op(asr)->constExpr(0)), "40");
    EXPECT_EQ(op(asr)->listElem(1, 0), uint32_t(typeInt));
}

TEST_F(Folding, GenericRuleLoadsTheConstantAfterTheInstruction) {
    InstIterator compare = generator.compareEQ(typeInt, 3, 1, 2, 0, 0);
    EXPECT_TRUE(fold(compare, {"=4", "=4"}));
    EXPECT_EQ(op(compare)->getOpcode(), opCMPeq);
    // The compare itself stays; the load behind it writes the same register 3, so later readers
    // get the constant 1 for 4 == 4.
    Operation *load = op(std::next(compare));
    EXPECT_EQ(load->getOpcode(), opLDI);
    EXPECT_EQ(load->defReg(0), 3u);
    EXPECT_STREQ(table().getString(load->constExpr(0)), "1");
    // A negative constant into an unsigned result is loaded with the signed type.
    InstIterator sub = place(binary(*this, opSUB, typeUnsigned));
    // Moves the insertion point to the end of A, so the copy becomes the last instruction and the
    // load that its fold adds is the one after it.
    generator.setParameters(codeArena(), *a, a->instructionList().end());
    InstIterator copy = generator.copy(typeUnsigned, 5, 4, 0, 0);
    EXPECT_TRUE(fold(copy, {"=-5"}));
    EXPECT_EQ(op(std::next(copy))->getDefType(), uint32_t(typeInt));
    EXPECT_STREQ(table().getString(op(std::next(copy))->constExpr(0)), "-5");
    // With no constant among the uses there is nothing to rewrite, and fold has to say so.
    EXPECT_FALSE(fold(sub, {"v", "v"}));
}

TEST_F(Folding, ConstantBranchBecomesAJump) {
    InstIterator it = generator.branch(1, e("T"), e("F"), 0, 0);
    Operation *old = op(it);
    EXPECT_TRUE(fold(it, {"=2"}));
    EXPECT_EQ(op(it)->getOpcode(), opJMPl);
    // 2 sends a plain BR to its false label, so the jump goes to F.
    EXPECT_EQ(op(it)->constExpr(0), e("F"));
    // The operation taken out of the instruction must not still count as critical.
    EXPECT_FALSE(old->isCritical());
    InstIterator open = generator.branch(1, e("T"), e("F"), 0, 0);
    EXPECT_FALSE(fold(open, {"v"}));
}

TEST_F(Folding, ConstantIndexMakesOffsetAccesses) {
    InstIterator load = generator.loadRegReg(2, typeInt, 3, typePointer, 1, typeInt, 2, 0, true, 0);
    // The index register 2 is known to be 8, so the access keeps base register 1 and carries the 8
    // as an offset; the memory specifier 2 has to survive the change.
    EXPECT_TRUE(fold(load, {"v", "=8"}));
    EXPECT_EQ(op(load)->getOpcode(), opLDor);
    EXPECT_EQ(op(load)->useReg(0), 1u);
    EXPECT_EQ(op(load)->constExpr(0), e("8"));
    EXPECT_EQ(op(load)->getMemSpec(), 2u);
    EXPECT_FALSE(op(load)->isVolatile());
    InstIterator store =
        generator.storeRegReg(0, typeInt, 3, typePointer, 1, typeInt, 2, 0, false, 0);
    // The failed attempt must leave the instruction as it was, because the same store is folded
    // again below.
    EXPECT_FALSE(fold(store, {"v", "v", "v"}));
    // A store has three uses and the index is the last of them, so only a constant in that place
    // gives the offset form.
    EXPECT_TRUE(fold(store, {"v", "v", "=12"}));
    EXPECT_EQ(op(store)->getOpcode(), opSTor);
    EXPECT_EQ(op(store)->useReg(1), 3u);
    EXPECT_EQ(op(store)->useReg(0), 1u);
    InstIterator andZero = generator.makeAnd(typeInt, 4, 1, 2, 0, 0);
    // An AND with 0 is 0 whatever the other operand holds, so a constant load can replace it
    // although register 1 varies.
    EXPECT_TRUE(fold(andZero, {"v", "=0"}));
    EXPECT_EQ(op(andZero)->getOpcode(), opLDI);
}

} // namespace
} // namespace QOR::ICI::Testing
