// Whole functions lowered into high code: the entry and parameters, the implicit return,
// control statements, labels and jumps, conditions, and data defined inside the body, as
// golden texts of the function's instructions for hand-built trees.

#include "compiler/hcg/tests/BodyFixture.h"
#include "compiler/hcg/tests/FunctionFixture.h"
#include "compiler/hcg/tests/HcgFixture.h"

#include "compiler/base/kernel/Unavailable.h"
#include "compiler/hcg/FunctionGenerator.h"
#include "compiler/ici/CompilationUnit.h"
#include "compiler/tree/Ident.h"
#include "compiler/tree/ObjectAttributes.h"
#include "compiler/tree/TreeMemory.h"

#include <sstream>

namespace QOR::HCG::Testing {
namespace {

// Builds the syntax tree of a small C or C++ function by hand, lowers it and compares the dumped
// blocks, tables or counters with expected text. The usual path is function(), which opens a
// function, then local() for its variables, then body(), which attaches the statements, and last
// blocks() or functions(), which runs the lowering and returns the dump. These steps share the
// fixture's params_, block_, fn_ and tree_, so their order matters, and a test that reads the
// unit's tables through generator_ does so after the dump. The tests near the end skip part of
// this path and drive a FunctionGenerator directly. Labels, registers and expression numbers are
// part of the expected texts, so a change in the order of lowering shows up even when the code
// still means the same.
class StatementTest : public BodyTest {};

// The one test that spells out the full dump of functions(), with both tables and the empty start
// and end blocks. The others mostly use blocks(), which leaves out the NOPs and predecessor edges
// and is easier to keep up to date.
TEST_F(StatementTest, AddReturnsTheSumOfItsParameters) {
    function("add", intT(), {{"a", intT()}, {"b", intT()}});
    body({ret(op(IRI::N_PLUS, intT(), {ref(params_[0]), ref(params_[1])}))});
    // Parameters take the slots -1, -2 and so on in declaration order. The offset printed for a
    // variable is the number of its entry in the expression table, not a distance: offset 3 for a
    // is entry 3, LOCAL -1. The right operand is loaded first, b into r2 and then a into r3, yet
    // ADD still names them in source order, r3 r2.
    EXPECT_EQ(functions(), R"(
***********************************
Function: _add, label: _add

not leaf

Expression table
1	LABEL	_add
2	LABEL	L1, block:  "L1"
3	LOCAL	-1
4	LOCAL	-2
Parameters table
Variable: a, LOCAL, size:1, align:1, inReg, reg: 0,offset: 3,offsetHint: 0
Variable: b, LOCAL, size:1, align:1, inReg, reg: 0,offset: 4,offsetHint: 0
Variables table

------------------
Block:  "L1", buildIndex: 3, preNum: 0, postNum: 0, descendants: 0, visited: 0
Block labels: "L1"
Predecessor edges:
from START BLOCK: to "L1", normal edge
Successor edges:
from "L1" to END BLOCK:, normal edge
--- end of edges ---
--- begin block instructions ---
*s0  t0 m0	NOP	 {} {}
*s1  t0 m0	ENTRY	 ==>  r1 {} {}
*s1  t1 m0	LDor	 c4(@-2) r1 ==>  r2 { 10} {}
*s1  t1 m0	LDor	 c3(@-1) r1 ==>  r3 { 10} {}
*s1  t1 m0	ADD	 r3 r2 ==>  r4 {} {}
*s1  t1 m0	RTN	 r4 {} {}
--- end of block ---

------------------
Block:  START BLOCK:, buildIndex: 1, preNum: 0, postNum: 0, descendants: 0, visited: 0
Block labels:
Predecessor edges:
Successor edges:
from START BLOCK: to "L1", normal edge
--- end of edges ---
--- begin block instructions ---
*s0  t0 m0	NOP	 {} {}
--- end of block ---

------------------
Block:  END BLOCK:, buildIndex: 2, preNum: 0, postNum: 0, descendants: 0, visited: 0
Block labels:
Predecessor edges:
from "L1" to END BLOCK:, normal edge
Successor edges:
--- end of edges ---
--- begin block instructions ---
*s0  t0 m0	NOP	 {} {}
--- end of block ---
-- end of cfg ---
********* end of function *********
)");
}

// A function called twice and defined nowhere is one external reference of the unit.
TEST_F(StatementTest, CalledUndefinedFunctionIsOneExternal) {
    // h gets no body() call, so it stays a mere declaration and the dump holds _g alone.
    SmallObject *h = function("h", intT(), {{"x", intT()}});
    function("g", intT(), {{"y", intT()}});
    // Each use of the lambda builds a new call node, callee first and then the argument, so the
    // two calls do not share a subtree.
    auto call = [&] { return op(IRI::N_FUN_CALL, intT(), {ref(h), ref(params_[0])}); };
    // The first call stands as an expression statement: its result r3 is dropped, but the call
    // itself must stay. The argument is loaded afresh for the second call, whose result r5 is
    // returned.
    body({call(), ret(call())});
    EXPECT_EQ(blocks(), R"(_g:
"L1"
  -> END BLOCK:
  t0 m0 ENTRY  ==>  r1
  t1 m0 LDor  c3(@-1) r1 ==>  r2 { 10} {}
  t1 m0 JSRl  c4(_h) r2 ==>  r3 { 1} { 1}
  t1 m0 LDor  c3(@-1) r1 ==>  r4 { 10} {}
  t1 m0 JSRl  c4(_h) r4 ==>  r5 { 1} { 1}
  t1 m0 RTN  r5
)");
    // The external references are collected while the calls are lowered, so this dump has to
    // follow blocks(). Both JSRl instructions name the same entry c4(_h), and the list shows _h
    // once.
    std::ostringstream externals;
    generator_->getCompileUnit()->dumpExternRefs(externals);
    EXPECT_EQ(externals.str(), "--- external references ---\n_h 1 0\n"
                               "--- end of external references ---\n");
}

// The closing return depends on the function: a void one ends in RTN r0, which carries no value,
// while an int main with no return statement loads 0 and returns it.
TEST_F(StatementTest, FallingOffTheEnd) {
    function("f", voidT(), {});
    SmallObject *x = local("x", intT());
    // The definition of x has no initialiser and so emits nothing; the constant 1 and the store
    // come from the assignment. Locals take positive slots, here @1, where parameters take
    // negative ones.
    body({datum(x), assign(x, num("1"))});
    // The second function is lowered into the same unit. Block labels run on, from L1 to L2, while
    // registers and expression numbers start over.
    function("main", intT(), {});
    body({});
    EXPECT_EQ(blocks(), R"(_f:
"L1"
  -> END BLOCK:
  t0 m0 ENTRY  ==>  r1
  t1 m0 LDI  c4(1) ==>  r2
  t1 m0 STor  c3(@1) r1 r2 { 10} {}
  t0 m0 RTN  r0
__main:
"L2"
  -> END BLOCK:
  t0 m0 ENTRY  ==>  r1
  t1 m0 LDI  c3(0) ==>  r2
  t1 m0 RTN  r2
)");
}

// A return closes its block, so the statement after it needs a new one. L2 is still lowered and
// dumped although no block lists it as a successor; dropping such code is not done at this stage.
TEST_F(StatementTest, CodeAfterReturnHasNoPredecessor) {
    function("f", intT(), {});
    body({ret(num("1")), ret(num("2"))});
    EXPECT_EQ(blocks(), R"(_f:
"L1"
  -> END BLOCK:
  t0 m0 ENTRY  ==>  r1
  t1 m0 LDI  c3(1) ==>  r2
  t1 m0 RTN  r2
"L2"
  -> END BLOCK:
  t1 m0 LDI  c5(2) ==>  r3
  t1 m0 RTN  r3
)");
}

TEST_F(StatementTest, IfStatements) {
    function("f", intT(), {{"a", intT()}, {"b", intT()}});
    SmallObject *a = params_[0];
    SmallObject *b = params_[1];
    // The children of the statement are the condition, the branch taken when it holds and an
    // optional else branch. The first has no else, so its false edge leads straight to L3, the
    // code that follows. In the second both branches return, so no joining block appears after L5.
    body({statement(IRI::N_IF, {less(ref(a), ref(b)), ret(num("1"))}),
          statement(IRI::N_IF, {less(ref(a), ref(b)), ret(num("2")), ret(num("3"))})});
    // BR names the target for a true condition first. For a = 1 and b = 2 the comparison r4 holds
    // and control goes to L2, which returns 1.
    EXPECT_EQ(blocks(), R"(_f:
"L1"
  -> "L2"
  -> "L3"
  t0 m0 ENTRY  ==>  r1
  t1 m0 LDor  c4(@-2) r1 ==>  r2 { 10} {}
  t1 m0 LDor  c3(@-1) r1 ==>  r3 { 10} {}
  t1 m0 CMPlt  r3 r2 ==>  r4
  t0 m0 BR  c5(L2) c6(L3) r4
"L2"
  -> END BLOCK:
  t1 m0 LDI  c7(1) ==>  r5
  t1 m0 RTN  r5
"L3"
  -> "L4"
  -> "L5"
  t1 m0 LDor  c4(@-2) r1 ==>  r6 { 10} {}
  t1 m0 LDor  c3(@-1) r1 ==>  r7 { 10} {}
  t1 m0 CMPlt  r7 r6 ==>  r8
  t0 m0 BR  c8(L4) c9(L5) r8
"L4"
  -> END BLOCK:
  t1 m0 LDI  c10(2) ==>  r9
  t1 m0 RTN  r9
"L5"
  -> END BLOCK:
  t1 m0 LDI  c11(3) ==>  r10
  t1 m0 RTN  r10
)");
}

// A negation in a condition costs no instruction. The comparison is the same CMPlt as for a < b,
// and only the two labels of BR change places: when a < b holds, control goes to L3 and skips the
// assignment in L2.
TEST_F(StatementTest, NegatedComparisonSwapsTheTargets) {
    function("f", intT(), {{"a", intT()}, {"b", intT()}});
    SmallObject *a = params_[0];
    SmallObject *b = params_[1];
    body({statement(IRI::N_IF,
                    {op(IRI::N_NEGATION, intT(), {less(ref(a), ref(b))}), assign(a, num("0"))}),
          ret(ref(a))});
    EXPECT_EQ(blocks(), R"(_f:
"L1"
  -> "L3"
  -> "L2"
  t0 m0 ENTRY  ==>  r1
  t1 m0 LDor  c4(@-2) r1 ==>  r2 { 10} {}
  t1 m0 LDor  c3(@-1) r1 ==>  r3 { 10} {}
  t1 m0 CMPlt  r3 r2 ==>  r4
  t0 m0 BR  c6(L3) c5(L2) r4
"L2"
  -> "L3"
  t1 m0 LDI  c7(0) ==>  r5
  t1 m0 STor  c3(@-1) r1 r5 { 10} {}
  t0 m0 JMPl  c6(L3)
"L3"
  -> END BLOCK:
  t1 m0 LDor  c3(@-1) r1 ==>  r6 { 10} {}
  t1 m0 RTN  r6
)");
}

TEST_F(StatementTest, LogicalOperatorsAndConditionalOperator) {
    function("f", intT(), {{"a", intT()}, {"b", intT()}});
    SmallObject *a = params_[0];
    SmallObject *b = params_[1];
    // The same operators are lowered as jumps in a condition and as a value elsewhere. As a value,
    // a && b loads 1 or 0 into the one register r22 in two blocks that meet in L10. The arms of
    // the conditional operator likewise both copy into r27. When it is assigned to, the arms
    // compute addresses into r32 instead, and the store of 5 goes through that register.
    body({statement(IRI::N_IF, {op(IRI::N_LOG_AND, intT(), {ref(a), ref(b)}), ret(num("1"))}),
          statement(IRI::N_IF, {op(IRI::N_LOG_OR, intT(), {ref(a), ref(b)}), ret(num("2"))}),
          assign(a, op(IRI::N_LOG_AND, intT(), {ref(a), ref(b)})),
          assign(b, op(IRI::N_QUESTION, intT(), {ref(a), num("4"), ref(b)})),
          op(IRI::N_ASSIGN, intT(),
             {op(IRI::N_QUESTION, intT(), {ref(a), ref(a), ref(b)}), num("5")}),
          ret(ref(b))});
    // Blocks are printed by label number, not in order of execution: L4, the test of b for the
    // first &&, was labelled after the targets L2 and L3 but is lowered before them, as its
    // registers r5 to r7 show. Only a = 0 and b = 0 pass both ifs. Then a becomes 0, b keeps 0,
    // the last assignment picks b because a is 0, and the function returns 5.
    EXPECT_EQ(blocks(), R"(_f:
"L1"
  -> "L4"
  -> "L3"
  t0 m0 ENTRY  ==>  r1
  t1 m0 LDor  c3(@-1) r1 ==>  r2 { 10} {}
  t1 m0 LDI  c8(0) ==>  r3
  t1 m0 CMPne  r2 r3 ==>  r4
  t0 m0 BR  c7(L4) c6(L3) r4
"L2"
  -> END BLOCK:
  t1 m0 LDI  c9(1) ==>  r8
  t1 m0 RTN  r8
"L3"
  -> "L5"
  -> "L7"
  t1 m0 LDor  c3(@-1) r1 ==>  r9 { 10} {}
  t1 m0 LDI  c8(0) ==>  r10
  t1 m0 CMPne  r9 r10 ==>  r11
  t0 m0 BR  c10(L5) c12(L7) r11
"L4"
  -> "L2"
  -> "L3"
  t1 m0 LDor  c4(@-2) r1 ==>  r5 { 10} {}
  t1 m0 LDI  c8(0) ==>  r6
  t1 m0 CMPne  r5 r6 ==>  r7
  t0 m0 BR  c5(L2) c6(L3) r7
"L5"
  -> END BLOCK:
  t1 m0 LDI  c13(2) ==>  r15
  t1 m0 RTN  r15
"L6"
  -> "L11"
  -> "L9"
  t1 m0 LDor  c3(@-1) r1 ==>  r16 { 10} {}
  t1 m0 LDI  c8(0) ==>  r17
  t1 m0 CMPne  r16 r17 ==>  r18
  t0 m0 BR  c17(L11) c15(L9) r18
"L7"
  -> "L5"
  -> "L6"
  t1 m0 LDor  c4(@-2) r1 ==>  r12 { 10} {}
  t1 m0 LDI  c8(0) ==>  r13
  t1 m0 CMPne  r12 r13 ==>  r14
  t0 m0 BR  c10(L5) c11(L6) r14
"L8"
  -> "L10"
  t1 m0 LDI  c9(1) ==>  r22
  t0 m0 JMPl  c16(L10)
"L9"
  -> "L10"
  t1 m0 LDI  c8(0) ==>  r22
  t0 m0 JMPl  c16(L10)
"L10"
  -> "L12"
  -> "L13"
  t1 m0 STor  c3(@-1) r1 r22 { 10} {}
  t1 m0 LDor  c3(@-1) r1 ==>  r23 { 10} {}
  t1 m0 LDI  c8(0) ==>  r24
  t1 m0 CMPne  r23 r24 ==>  r25
  t0 m0 BR  c18(L12) c19(L13) r25
"L11"
  -> "L8"
  -> "L9"
  t1 m0 LDor  c4(@-2) r1 ==>  r19 { 10} {}
  t1 m0 LDI  c8(0) ==>  r20
  t1 m0 CMPne  r19 r20 ==>  r21
  t0 m0 BR  c14(L8) c15(L9) r21
"L12"
  -> "L14"
  t1 m0 LDI  c21(4) ==>  r26
  t1 m0 COPY  r26 ==>  r27
  t0 m0 JMPl  c20(L14)
"L13"
  -> "L14"
  t1 m0 LDor  c4(@-2) r1 ==>  r28 { 10} {}
  t1 m0 COPY  r28 ==>  r27
  t0 m0 JMPl  c20(L14)
"L14"
  -> "L15"
  -> "L16"
  t1 m0 STor  c4(@-2) r1 r27 { 10} {}
  t1 m0 LDor  c3(@-1) r1 ==>  r29 { 10} {}
  t1 m0 LDI  c8(0) ==>  r30
  t1 m0 CMPne  r29 r30 ==>  r31
  t0 m0 BR  c22(L15) c23(L16) r31
"L15"
  -> "L17"
  t10 m0 LDI  c3(@-1) ==>  r33
  t10 m0 ADD  r33 r1 ==>  r32
  t0 m0 JMPl  c24(L17)
"L16"
  -> "L17"
  t10 m0 LDI  c4(@-2) ==>  r34
  t10 m0 ADD  r34 r1 ==>  r32
  t0 m0 JMPl  c24(L17)
"L17"
  -> END BLOCK:
  t1 m0 LDI  c25(5) ==>  r35
  t1 m0 STor  c8(0) r32 r35 { 10} {}
  t1 m0 LDor  c4(@-2) r1 ==>  r36 { 10} {}
  t1 m0 RTN  r36
)");
}

// A nested scope of the function's body: its block belongs to a compound object of the
// enclosing block.
TEST_F(StatementTest, Loops) {
    // The loops differ in where continue leads: to the condition at the top in a while (L6 jumps
    // to L5), and to the condition at the bottom in a do (L13 jumps to L11).
    function("f", intT(), {{"a", intT()}, {"b", intT()}});
    SmallObject *a = params_[0];
    SmallObject *b = params_[1];
    Node *one = num("1");
    // A for node holds the condition, the step and then the body; a do node holds the body and
    // then the condition. The constant condition 1 is still compared with 0 at run time. As the
    // for body is a plain break, its step block L10 has no predecessor, yet it is kept and jumps
    // back to the test in L7.
    body({statement(IRI::N_WHILE, {less(ref(a), ref(b)), assign(a, ref(b))}), assign(b, num("2")),
          statement(IRI::N_WHILE, {less(ref(a), ref(b)), statement(IRI::N_CONTINUE, {})}),
          statement(IRI::N_FOR, {one, assign(a, num("3")), statement(IRI::N_BREAK, {})}),
          statement(IRI::N_DO,
                    {chain({statement(IRI::N_IF, {ref(a), statement(IRI::N_CONTINUE, {})}),
                            assign(b, num("4"))}),
                     less(ref(a), ref(b))}),
          ret(ref(a))});
    // In the do loop L9 is both the exit of the for and the start of the body, so the body runs
    // before any test. L11 then compares a with b and goes back to L9 while a < b.
    EXPECT_EQ(blocks(), R"(_f:
"L1"
  -> "L2"
  t0 m0 ENTRY  ==>  r1
  t0 m0 JMPl  c5(L2)
"L2"
  -> "L3"
  -> "L4"
  t1 m0 LDor  c4(@-2) r1 ==>  r2 { 10} {}
  t1 m0 LDor  c3(@-1) r1 ==>  r3 { 10} {}
  t1 m0 CMPlt  r3 r2 ==>  r4
  t0 m0 BR  c6(L3) c7(L4) r4
"L3"
  -> "L2"
  t1 m0 LDor  c4(@-2) r1 ==>  r5 { 10} {}
  t1 m0 STor  c3(@-1) r1 r5 { 10} {}
  t0 m0 JMPl  c5(L2)
"L4"
  -> "L5"
  t1 m0 LDI  c8(2) ==>  r6
  t1 m0 STor  c4(@-2) r1 r6 { 10} {}
  t0 m0 JMPl  c9(L5)
"L5"
  -> "L6"
  -> "L7"
  t1 m0 LDor  c4(@-2) r1 ==>  r7 { 10} {}
  t1 m0 LDor  c3(@-1) r1 ==>  r8 { 10} {}
  t1 m0 CMPlt  r8 r7 ==>  r9
  t0 m0 BR  c10(L6) c11(L7) r9
"L6"
  -> "L5"
  t0 m0 JMPl  c9(L5)
"L7"
  -> "L8"
  -> "L9"
  t1 m0 LDI  c14(1) ==>  r10
  t1 m0 LDI  c15(0) ==>  r11
  t1 m0 CMPne  r10 r11 ==>  r12
  t0 m0 BR  c12(L8) c13(L9) r12
"L8"
  -> "L9"
  t0 m0 JMPl  c13(L9)
"L9"
  -> "L13"
  -> "L14"
  t1 m0 LDor  c3(@-1) r1 ==>  r14 { 10} {}
  t1 m0 LDI  c15(0) ==>  r15
  t1 m0 CMPne  r14 r15 ==>  r16
  t0 m0 BR  c20(L13) c21(L14) r16
"L10"
  -> "L7"
  t1 m0 LDI  c17(3) ==>  r13
  t1 m0 STor  c3(@-1) r1 r13 { 10} {}
  t0 m0 JMPl  c11(L7)
"L11"
  -> "L9"
  -> "L12"
  t1 m0 LDor  c4(@-2) r1 ==>  r18 { 10} {}
  t1 m0 LDor  c3(@-1) r1 ==>  r19 { 10} {}
  t1 m0 CMPlt  r19 r18 ==>  r20
  t0 m0 BR  c13(L9) c19(L12) r20
"L12"
  -> END BLOCK:
  t1 m0 LDor  c3(@-1) r1 ==>  r21 { 10} {}
  t1 m0 RTN  r21
"L13"
  -> "L11"
  t0 m0 JMPl  c18(L11)
"L14"
  -> "L11"
  t1 m0 LDI  c22(4) ==>  r17
  t1 m0 STor  c4(@-2) r1 r17 { 10} {}
  t0 m0 JMPl  c18(L11)
)");
}

TEST_F(StatementTest, Switches) {
    function("f", intT(), {{"a", intT()}});
    SmallObject *a = params_[0];
    // A statement before the first case label belongs to no case: a = 9 lands in L2, which nothing
    // jumps to, and from there falls into L4. The labels for 1 and 2 stand together and so share
    // the block L4.
    Node *withDefault = statement(
        IRI::N_SWITCH, {ref(a), chain({assign(a, num("9")), statement(IRI::N_CASE, {num("1")}),
                                       statement(IRI::N_CASE, {num("2")}), assign(a, num("3")),
                                       statement(IRI::N_BREAK, {}), statement(IRI::N_DEFAULT, {}),
                                       assign(a, num("4"))})});
    // With no default, a value that matches no case goes to the block after the switch, here L7.
    Node *withoutDefault = statement(
        IRI::N_SWITCH, {ref(a), chain({statement(IRI::N_CASE, {num("5")}), ret(num("6"))})});
    // A switch without labels still evaluates its operand and ends in a jump table with one entry,
    // the way past the body. The body becomes L8, which has no predecessor.
    Node *withoutLabels = statement(IRI::N_SWITCH, {ref(a), assign(a, num("7"))});
    body({withDefault, withoutDefault, withoutLabels, ret(ref(a))});
    // JMPT lists its targets, the tested register and then one number for each target. These are
    // expression numbers, not case values: 8 and 9 are the entries of the constants 1 and 2, and 0
    // stands for the default. Two cases with one target give two equal edges from L1 to L4. Called
    // with 2, the function sets a to 3 in L4, matches nothing in the second switch and returns 3.
    EXPECT_EQ(blocks(), R"(_f:
"L1"
  -> "L4"
  -> "L4"
  -> "L5"
  t0 m0 ENTRY  ==>  r1
  t1 m0 LDor  c3(@-1) r1 ==>  r2 { 10} {}
  t1 m0 JMPT  c7(L4) c7(L4) c11(L5) r2 { 8 9 0} {}
"L2"
  -> "L4"
  t1 m0 LDI  c6(9) ==>  r3
  t1 m0 STor  c3(@-1) r1 r3 { 10} {}
  t0 m0 JMPl  c7(L4)
"L3"
  -> "L6"
  -> "L7"
  t1 m0 LDor  c3(@-1) r1 ==>  r6 { 10} {}
  t1 m0 JMPT  c13(L6) c14(L7) r6 { 15 0} {}
"L4"
  -> "L3"
  t1 m0 LDI  c10(3) ==>  r4
  t1 m0 STor  c3(@-1) r1 r4 { 10} {}
  t0 m0 JMPl  c5(L3)
"L5"
  -> "L3"
  t1 m0 LDI  c12(4) ==>  r5
  t1 m0 STor  c3(@-1) r1 r5 { 10} {}
  t0 m0 JMPl  c5(L3)
"L6"
  -> END BLOCK:
  t1 m0 LDI  c16(6) ==>  r7
  t1 m0 RTN  r7
"L7"
  -> "L9"
  t1 m0 LDor  c3(@-1) r1 ==>  r8 { 10} {}
  t1 m0 JMPT  c18(L9) r8 { 0} {}
"L8"
  -> "L9"
  t1 m0 LDI  c19(7) ==>  r9
  t1 m0 STor  c3(@-1) r1 r9 { 10} {}
  t0 m0 JMPl  c18(L9)
"L9"
  -> END BLOCK:
  t1 m0 LDor  c3(@-1) r1 ==>  r10 { 10} {}
  t1 m0 RTN  r10
)");
}

// goto forward into an enclosing scope and within one, a label that follows a jump, two labels
// sharing a block; break and continue leave nested scopes.
TEST_F(StatementTest, LabelsAndJumps) {
    function("f", intT(), {{"a", intT()}});
    SmallObject *a = params_[0];
    // The inner scope's tables are made under block_, so the jump to out leaves a nested scope for
    // an enclosing one.
    IRI::BlockTables *inner = nested(block_);
    // Both scopes are made empty first because labels and jumps refer to the start node of the
    // scope they stand in. The statements are put in once those nodes exist.
    std::vector<Node *> innerScope = scope(inner, {});
    Node *innerStart = innerScope.front();
    std::vector<Node *> outerScope = scope(block_, {});
    Node *outerStart = outerScope.front();
    Node *out = label("out", outerStart);
    Node *here = label("here", innerStart);
    Node *again = label("again", innerStart);
    // A scope's list opens with its start node and closes with its end node, so inserting before
    // the last element keeps the statements inside. The jump to here skips a = 2, and here and
    // again follow each other with nothing between them.
    innerScope.insert(innerScope.end() - 1,
                      {assign(a, num("1")), jumpTo(here, innerStart), assign(a, num("2")), here,
                       again, jumpTo(out, innerStart)});
    std::vector<Node *> statements = innerScope;
    // The label out and the return come after the end node of the inner scope and so belong to the
    // outer one.
    statements.push_back(out);
    statements.push_back(ret(ref(a)));
    outerScope.insert(outerScope.end() - 1, statements.begin(), statements.end());
    // The labels are tied to outerStart, so the definition has to wrap this very list of nodes. It
    // is put together here, with fn_ as the function it defines, and handed to top() in place of a
    // call to body().
    Node *definition = op(IRI::N_FUN_BODY, nullptr, {nullptr, chain(outerScope)});
    definition->semantic = fn_;
    top(definition);
    // Execution sets a to 1, jumps over L3 and returns 1. L3 keeps the skipped a = 2 with no edge
    // into it, and one block carries the two labels here and again.
    EXPECT_EQ(blocks(), R"(_f:
"L1"
  -> "L2__label__here"
  t0 m0 ENTRY  ==>  r1
  t1 m0 LDI  c4(1) ==>  r2
  t1 m0 STor  c3(@-1) r1 r2 { 10} {}
  t0 m0 JMPl  c5(L2__label__here)
"L2__label__here" "L4__label__again"
  -> "L5__label__out"
  t0 m0 JMPl  c9(L5__label__out)
"L3"
  -> "L2__label__here"
  t1 m0 LDI  c7(2) ==>  r3
  t1 m0 STor  c3(@-1) r1 r3 { 10} {}
  t0 m0 JMPl  c5(L2__label__here)
"L5__label__out"
  -> END BLOCK:
  t1 m0 LDor  c3(@-1) r1 ==>  r4 { 10} {}
  t1 m0 RTN  r4
)");
}

TEST_F(StatementTest, BreakAndContinueThroughNestedScopes) {
    function("f", intT(), {{"a", intT()}});
    SmallObject *a = params_[0];
    // The scopes form a chain, innerScope in loopScope in block_, so break and continue each have
    // two scopes to leave.
    IRI::BlockTables *loopScope = nested(block_);
    IRI::BlockTables *innerScope = nested(loopScope);
    std::vector<Node *> inside =
        scope(innerScope, {statement(IRI::N_IF, {ref(a), statement(IRI::N_BREAK, {})}),
                           statement(IRI::N_CONTINUE, {})});
    std::vector<Node *> loopBody = scope(loopScope, inside);
    body({statement(IRI::N_WHILE, {ref(a), chain(loopBody)}), ret(ref(a))});
    // Neither scope holds anything to destroy, so leaving them adds no instruction: break is the
    // single jump from L5 to L4, behind the loop, and continue the single jump from L6 to L2, its
    // condition.
    EXPECT_EQ(blocks(), R"(_f:
"L1"
  -> "L2"
  t0 m0 ENTRY  ==>  r1
  t0 m0 JMPl  c4(L2)
"L2"
  -> "L3"
  -> "L4"
  t1 m0 LDor  c3(@-1) r1 ==>  r2 { 10} {}
  t1 m0 LDI  c7(0) ==>  r3
  t1 m0 CMPne  r2 r3 ==>  r4
  t0 m0 BR  c5(L3) c6(L4) r4
"L3"
  -> "L5"
  -> "L6"
  t1 m0 LDor  c3(@-1) r1 ==>  r5 { 10} {}
  t1 m0 LDI  c7(0) ==>  r6
  t1 m0 CMPne  r5 r6 ==>  r7
  t0 m0 BR  c8(L5) c9(L6) r7
"L4"
  -> END BLOCK:
  t1 m0 LDor  c3(@-1) r1 ==>  r8 { 10} {}
  t1 m0 RTN  r8
"L5"
  -> "L4"
  t0 m0 JMPl  c6(L4)
"L6"
  -> "L2"
  t0 m0 JMPl  c4(L2)
)");
}

TEST_F(StatementTest, LocalData) {
    function("f", intT(), {{"a", intT()}});
    SmallObject *a = params_[0];
    SmallObject *x = local("x", intT());
    SmallObject *y = local("y", intT());
    SmallObject *v = local("v", arrayOf(intT(), 3));
    SmallObject *c = local("c", intT(), IRI::ST_STATIC);
    // Each entry of an aggregate pairs the expression with its constant value, or with null when
    // it has none. The null for a makes the whole list of v be stored element by element. The
    // static c comes with a constant, so it needs no code at all.
    body({datum(x), datum(y, ref(a)),
          datum(v, aggregate({{num("1"), integer("1")}, {ref(a), nullptr}})),
          datum(c, num("5"), integer("5")), ret(op(IRI::N_PLUS, intT(), {ref(x), ref(c)}))});
    // The address of v is worked out once into r3 and its elements are stored at offsets 0, 1 and
    // 2. The list gives two values for three elements, so the last store writes 0. Locals on the
    // frame are reached through r1, the static through r0.
    EXPECT_EQ(blocks(), R"(_f:
"L1"
  -> END BLOCK:
  t0 m0 ENTRY  ==>  r1
  t1 m0 LDor  c3(@-1) r1 ==>  r2 { 10} {}
  t1 m0 STor  c5(@2) r1 r2 { 10} {}
  t10 m0 LDI  c6(@3) ==>  r4
  t10 m0 ADD  r4 r1 ==>  r3
  t1 m0 LDI  c8(1) ==>  r5
  t1 m0 STor  c7(0) r3 r5 { 10} {}
  t1 m0 LDor  c3(@-1) r1 ==>  r6 { 10} {}
  t1 m0 STor  c8(1) r3 r6 { 10} {}
  t1 m0 LDI  c7(0) ==>  r7
  t1 m0 STor  c9(2) r3 r7 { 10} {}
  t1 m0 LDor  c10(L2__static__c) r0 ==>  r8 { 10} {}
  t1 m0 LDor  c4(@1) r1 ==>  r9 { 10} {}
  t1 m0 ADD  r9 r8 ==>  r10
  t1 m0 RTN  r10
)");
    // The value of c has to show up here, as the function has no store for it: the variable's
    // image in the unit holds the 5.
    std::ostringstream globals;
    generator_->getCompileUnit()->globalVarTable()->dumpAll(globals);
    EXPECT_EQ(globals.str(), "Variable: L2__static__c, STATIC, size:1, align:1, inReg, reg: "
                             "0,offset: 0,offsetHint: 0\n\tDATA, 5, type: 1, memSpec: 0\n");
}

// A static local whose initialiser is not constant is initialised once, under a guard.
TEST_F(StatementTest, StaticLocalFromAParameter) {
    tree_->setDialect(2);
    function("f", intT(), {{"a", intT()}});
    SmallObject *a = params_[0];
    SmallObject *s = local("s", intT(), IRI::ST_STATIC);
    body({datum(s, ref(a)), ret(ref(s))});
    // The guard L3__staticinit__s is loaded and compared with 0, and anything else skips to L5. In
    // L4 the value is stored before the guard is set to 1. A first call with 7 stores 7 and
    // returns it; a later call with 9 finds the guard set and returns 7 again.
    EXPECT_EQ(blocks(), R"(_f:
"L1"
  -> "L5"
  -> "L4"
  t0 m0 ENTRY  ==>  r1
  t2 m0 LDor  c4(L3__staticinit__s) r0 ==>  r2 { 10} {}
  t1 m0 CONV  r2 ==>  r3 { 2 0} {}
  t1 m0 LDI  c5(0) ==>  r4
  t1 m0 CMPne  r3 r4 ==>  r5
  t0 m0 BR  c7(L5) c6(L4) r5
"L4"
  -> "L5"
  t1 m0 LDor  c3(@-1) r1 ==>  r6 { 10} {}
  t1 m0 STor  c8(L2__static__s) r0 r6 { 10} {}
  t2 m0 LDI  c9(1) ==>  r7
  t2 m0 STor  c4(L3__staticinit__s) r0 r7 { 10} {}
  t0 m0 JMPl  c7(L5)
"L5"
  -> END BLOCK:
  t1 m0 LDor  c8(L2__static__s) r0 ==>  r8 { 10} {}
  t1 m0 RTN  r8
)");
    // The guard has an image of 0, which is what lets the first call enter the initialisation. The
    // variable itself has no image, as its value is known at run time only.
    std::ostringstream globals;
    generator_->getCompileUnit()->globalVarTable()->dumpAll(globals);
    EXPECT_EQ(globals.str(),
              "Variable: L2__static__s, STATIC, size:1, align:1, inReg, reg: 0,offset: "
              "0,offsetHint: 0\nVariable: L3__staticinit__s, STATIC, size:1, align:1, inReg, "
              "reg: 0,offset: 0,offsetHint: 0\n\tDATA, 0, type: 2, memSpec: 0\n");
}

// A static reference bound to a parameter is set under the guard to the parameter's address;
// one bound to the value of a call has a temporary of its own, set under its guard from the
// call.
TEST_F(StatementTest, StaticReferenceToAParameter) {
    tree_->setDialect(2);
    function("f", intT(), {{"a", intT()}});
    SmallObject *r = local("r", IRI::addRef(intT()), IRI::ST_STATIC);
    // The binding needs the parameter itself and not its value, which the lValue mark expresses.
    // The code then forms the address from slot -1 and r1 and stores that in the reference.
    Node *a = ref(params_[0]);
    a->lValue = true;
    // b is declared by hand in the root block as a function without parameters that returns int.
    // It has no definition, and the call yields a plain value with no address of its own to bind
    // to.
    SmallObject *b = IRI::ReserveObject(tree_->getRootBlock(), IRI::ObFun);
    b->ident = IRI::find_in_hash("b", true);
    IRI::setFunType(b, IRI::addFunType(0, intT(), nullptr, nullptr, false, false, false,
                                       IRI::LK_CPP, 0, IRI::RQ_NONE, nullptr));
    SmallObject *t = local("t", IRI::addRef(intT()), IRI::ST_STATIC);
    body({datum(r, a), datum(t, op(IRI::N_FUN_CALL, intT(), {ref(b)})), ret(num("0"))});
    // For r the guarded block stores an address into the reference. For t it stores the call's
    // result r13 into L7__temporary__ and has no store into the reference at all, since that
    // address is fixed beforehand. Each static has its own guard, so the two are initialised
    // independently.
    EXPECT_EQ(blocks(), R"(_f:
"L1"
  -> "L5"
  -> "L4"
  t0 m0 ENTRY  ==>  r1
  t2 m0 LDor  c4(L3__staticinit__r) r0 ==>  r2 { 10} {}
  t1 m0 CONV  r2 ==>  r3 { 2 0} {}
  t1 m0 LDI  c5(0) ==>  r4
  t1 m0 CMPne  r3 r4 ==>  r5
  t0 m0 BR  c7(L5) c6(L4) r5
"L4"
  -> "L5"
  t10 m0 LDI  c3(@-1) ==>  r7
  t10 m0 ADD  r7 r1 ==>  r6
  t10 m0 STor  c8(L2__static__r) r0 r6 { 10} {}
  t2 m0 LDI  c9(1) ==>  r8
  t2 m0 STor  c4(L3__staticinit__r) r0 r8 { 10} {}
  t0 m0 JMPl  c7(L5)
"L5"
  -> "L10"
  -> "L9"
  t2 m0 LDor  c10(L8__staticinit__t) r0 ==>  r9 { 10} {}
  t1 m0 CONV  r9 ==>  r10 { 2 0} {}
  t1 m0 LDI  c5(0) ==>  r11
  t1 m0 CMPne  r10 r11 ==>  r12
  t0 m0 BR  c12(L10) c11(L9) r12
"L9"
  -> "L10"
  t1 m0 JSRl  c14(_b) ==>  r13 {} { 1}
  t1 m0 STor  c13(L7__temporary__) r0 r13 { 10} {}
  t2 m0 LDI  c9(1) ==>  r14
  t2 m0 STor  c10(L8__staticinit__t) r0 r14 { 10} {}
  t0 m0 JMPl  c12(L10)
"L10"
  -> END BLOCK:
  t1 m0 LDI  c5(0) ==>  r15
  t1 m0 RTN  r15
)");
    std::ostringstream globals;
    generator_->getCompileUnit()->globalVarTable()->dumpAll(globals);
    // The reference's own image is the temporary's address.
    EXPECT_NE(globals.str().find("Variable: L6__static__t, STATIC, size:1, align:1, inReg, reg: "
                                 "0,offset: 0,offsetHint: 0\n\tREFERENCE, L7__temporary__, "
                                 "value: , 0, type: 10, memSpec: 0\n"),
              std::string::npos);
}

// The static of a function is one variable of the unit, whichever generator meets its
// definition.
TEST_F(StatementTest, AStaticLocalIsOneVariableOfTheUnit) {
    function("f", intT(), {});
    SmallObject *c = local("c", intT(), IRI::ST_STATIC);
    // The definition node is kept because it is lowered twice, first as part of the body and then
    // by a second generator.
    Node *definition = datum(c, num("5"), integer("5"));
    body({definition, ret(ref(c))});
    functions();
    // The second generator shares the unit through generator_ but starts with no function, so the
    // function and its object are set by hand before generateData() meets the definition again. It
    // must find the variable already recorded for c rather than create another, which the count of
    // 1 confirms.
    FunctionGenerator again(generator_.get(), false, 0);
    again.function = generator_->getCompileUnit()->getFunctions().front();
    again.functionObject = fn_;
    again.generateData(NodeIterator(definition), false);
    EXPECT_EQ(again.getVariable(c), generator_->localStatics()[c]);
    EXPECT_EQ(generator_->getCompileUnit()->globalVarTable()->numVariables(), 1);
}

// A member function returning a class: this in slot -1, the return slot next, then the
// declared parameters.
TEST_F(StatementTest, ParameterSlotsOfAMemberFunction) {
    tree_->setDialect(2);
    SmallObject *cls = record("S", IRI::CM_STRUCT, 32, {{"m", intT()}}, {0});
    TypeElem *type = IRI::getClassType(cls);
    IRI::Btype parameter(intT());
    // A member function is reserved among its class's locals, so the function, its type and its
    // block tables are set up here step by step. fn_ and block_ must be in place before body()
    // uses them.
    fn_ = IRI::ReserveObject(IRI::getClassLocals(cls), IRI::ObFunMemb);
    fn_->ident = IRI::find_in_hash("get", true);
    IRI::setFunMembType(fn_, IRI::addFunType(1, type, &parameter, nullptr, false, false, false,
                                             IRI::LK_CPP, 0, IRI::RQ_NONE, nullptr));
    block_ = IRI::CreateBlockTables(fn_, false);
    IRI::setFunMembLocals(fn_, block_);
    // The parameters are reserved in the order of their slots, this before x. The tree has no
    // object for the return slot; the lowering puts __return between them, which moves x from -2
    // to -3.
    SmallObject *self = IRI::ReserveObject(block_, IRI::ObFormPar);
    self->ident = IRI::find_in_hash("this", true);
    IRI::setFormParType(self, IRI::addPtr(type));
    SmallObject *x = IRI::ReserveObject(block_, IRI::ObFormPar);
    x->ident = IRI::find_in_hash("x", true);
    IRI::setFormParType(x, intT());
    body({});
    // Just the expression and parameter tables are compared, so the instructions of the empty body
    // do not matter here. Offset 4 of __return refers to entry 4, LOCAL -2.
    std::string dump = functions();
    std::size_t from = dump.find("Expression table");
    std::size_t to = dump.find("Variables table");
    EXPECT_EQ(dump.substr(from, to - from), R"(Expression table
1	LABEL	_get
2	LABEL	L1, block:  "L1"
3	LOCAL	-1
4	LOCAL	-2
5	LOCAL	-3
Parameters table
Variable: this, LOCAL, size:1, align:1, inReg, pointer, reg: 0,offset: 3,offsetHint: 0
Variable: __return, LOCAL, size:1, align:1, inReg, pointer, reg: 0,offset: 4,offsetHint: 0
Variable: x, LOCAL, size:1, align:1, inReg, reg: 0,offset: 5,offsetHint: 0
)");
}

// A structure from a brace list: member by member, or from a constant pattern when the whole
// list is constant.
TEST_F(StatementTest, StructuresFromAggregates) {
    SmallObject *cls = record("P", IRI::CM_STRUCT, 64, {{"x", intT()}, {"y", intT()}}, {0, 32});
    TypeElem *type = IRI::getClassType(cls);
    function("f", intT(), {{"a", intT()}});
    SmallObject *a = params_[0];
    SmallObject *p = local("p", type);
    SmallObject *q = local("q", type);
    // p contains the parameter a and so is built member by member; q is constant throughout and is
    // copied from a pattern.
    body({datum(p, aggregate({{ref(a), nullptr}, {num("2"), integer("2")}})),
          datum(q, aggregate({{num("3"), integer("3")}, {num("4"), integer("4")}})), ret(ref(a))});
    // The record gives member offsets in bits, the code in units of 32: y at bit 32 is stored at
    // offset 1, and MCOPY moves 2 units from the pattern in r8 to q in r6. The slot numbers count
    // variables and not storage, so q is @2 although p before it is two units long.
    EXPECT_EQ(blocks(), R"(_f:
"L1"
  -> END BLOCK:
  t0 m0 ENTRY  ==>  r1
  t10 m0 LDI  c4(@1) ==>  r3
  t10 m0 ADD  r3 r1 ==>  r2
  t1 m0 LDor  c3(@-1) r1 ==>  r4 { 10} {}
  t1 m0 STor  c5(0) r2 r4 { 10} {}
  t1 m0 LDI  c7(2) ==>  r5
  t1 m0 STor  c6(1) r2 r5 { 10} {}
  t10 m0 LDI  c8(@2) ==>  r7
  t10 m0 ADD  r7 r1 ==>  r6
  t10 m0 LDI  c9(L2__copy_init) ==>  r8
  t0 m0 MCOPY  c7(2) r8 r6
  t1 m0 LDor  c3(@-1) r1 ==>  r9 { 10} {}
  t1 m0 RTN  r9
)");
}

// An expression statement's instructions take the latest position of its nodes; the return
// takes its own, the entry the definition's.
TEST_F(StatementTest, PositionsOfStatements) {
    function("f", intT(), {{"a", intT()}, {"b", intT()}});
    auto at = [](Node *n, int line, int column) {
        n->pos.line = line;
        n->pos.col = column;
        return n;
    };
    Node *left = at(ref(params_[0]), 3, 5);
    Node *right = at(ref(params_[1]), 3, 9);
    // The operator stands at column 7, between its operands at 5 and 9. The instructions of the
    // assignment are expected at 3:9, the furthest of the three, and not at the operator.
    Node *statement = at(op(IRI::N_ASSIGN, intT(), {left, right}), 3, 7);
    Node *definition = body({statement, at(ret(ref(params_[0])), 4, 5)});
    // body() returns the definition node, whose position has to be set before functions() lowers
    // the tree.
    at(definition, 1, 1);
    functions();
    ICI::CompilationUnit *unit = generator_->getCompileUnit();
    // Numbers 1 and 2 belong to the start and end blocks, so 3 is the first block with code.
    ICI::Block *block = unit->getFunctions().front()->getCFG()->getBlockByNum(3);
    std::string positions;
    for (ICI::Instruction *instruction : block->instructionList()) {
        int line = 0, file = 0, column = 0;
        // The position is an entry in the expression table, held by an instruction's first
        // operation. Entry 0 means none was recorded and leaves 0:0, as for the load in the
        // return, whose operand node was given no position.
        Expr e = instruction->firstOperation()->getSourceLine();
        if (e != 0)
            unit->exprTable()->getSourceLine(e, line, file, column);
        positions += std::to_string(line) + ":" + std::to_string(column) + " ";
    }
    // The nop, the entry, the load and store of the assignment, the load and the return.
    EXPECT_EQ(positions, "0:0 1:1 3:9 3:9 0:0 4:5 ");
}

// Removing a temporary after a call lowers the count of live objects only for a temporary
// that has an entry in the object table: a scalar or trivially destructible one has none.
TEST_F(StatementTest, RemovingATemporaryWithoutAnEntryKeepsTheLiveCount) {
    // The generator is made here with exceptions on, because the object table and its live count
    // are worked on directly and no tree is lowered.
    HighCodeGenerator::Options options = noDebug();
    options.exceptions = true;
    generator_ = std::make_unique<HighCodeGenerator>(
        tree_.get(), runChunks(), *mangler_, instGenerator_, *processor_, pragmas_, options);
    std::unique_ptr<FunctionGenerator> fg = openFunction(*generator_, nullptr, "_f");
    FunctionGenerator::TempVariable plain =
        fg->addTemporaryVariable(intT(), ICI::vbNone, NodeIterator());
    EXPECT_EQ(plain.index, -1);
    // The count is set by hand as if some other object were live. Index -1 says that the temporary
    // has no entry, so its removal must leave the count at 1; a removal that lowered it regardless
    // would lose track of that object.
    fg->fullExpression.entryCount = 1;
    fg->removeTemporaryVariable(NodeIterator(), nullptr);
    EXPECT_EQ(fg->fullExpression.entryCount, 1);
    EXPECT_TRUE(fg->fullExpression.temporaries.empty());
    // One with an entry leaves the object table and the live count.
    FunctionGenerator::TempVariable first =
        fg->addTemporaryVariable(intT(), ICI::vbNone, NodeIterator());
    fg->addTemporaryVariable(intT(), ICI::vbNone, NodeIterator());
    // first is a copy, so the index is changed in the generator's own record of the temporary.
    // That gives it an entry, and removing it by its variable, while a second temporary remains,
    // takes the count from 1 to 0.
    fg->fullExpression.temporaries.front().index = 0;
    fg->removeTemporaryVariable(NodeIterator(), first.variable);
    EXPECT_EQ(fg->fullExpression.entryCount, 0);
}

// Ending a full expression records the blocks it entered as defining its temporaries.
TEST_F(StatementTest, TemporariesAreDefinedInTheBlocksOfTheirFullExpression) {
    generator_ = std::make_unique<HighCodeGenerator>(
        tree_.get(), runChunks(), *mangler_, instGenerator_, *processor_, pragmas_, noDebug());
    std::unique_ptr<FunctionGenerator> fg = openFunction(*generator_, nullptr, "_f");
    // The temporary is made while the entry block is current, which is why that block's label is
    // expected first in the list.
    FunctionGenerator::TempVariable t =
        fg->addTemporaryVariable(intT(), ICI::vbNone, NodeIterator());
    ICI::Block *next = fg->newBlock();
    // Entering a second block before the full expression ends makes it one of the blocks recorded
    // for the temporary. Ending the expression then empties both lists, so a later expression does
    // not inherit these temporaries or blocks. The variable itself stays reachable through t.
    fg->setCurrentBlock(next, NodeIterator(), true, true);
    fg->endFullExpression(NodeIterator(), true);
    EXPECT_EQ(t.variable->getDefinedBlocks(),
              (std::vector<Expr>{fg->entryBlock->getFirstLabel(), next->getFirstLabel()}));
    EXPECT_TRUE(fg->fullExpression.temporaries.empty());
    EXPECT_TRUE(fg->fullExpression.blocks.empty());
}

// With exceptions on, a function without a throw list and without objects to
// destroy needs no tables: its code is the same as without.
TEST_F(StatementTest, ExceptionsOnWithNothingToDestroy) {
    function("f", intT(), {{"a", intT()}});
    SmallObject *a = params_[0];
    SmallObject *x = local("x", intT());
    IRI::BlockTables *inner = nested(block_);
    // The break leaves a nested scope inside a loop, a place where cleanup code would have to go
    // if there were an object to destroy.
    body({datum(x, ref(a)),
          statement(IRI::N_WHILE, {ref(a), chain(scope(inner, {statement(IRI::N_BREAK, {})}))}),
          ret(ref(x))});
    // The same tree is lowered twice, so lowering must not change it in a way that affects the
    // second run. Comparing the full dumps also requires equal tables, labels and registers, not
    // just equal instructions.
    std::string without = functions();
    HighCodeGenerator::Options options = noDebug();
    options.exceptions = true;
    EXPECT_EQ(functions(options), without);
}

} // namespace
} // namespace QOR::HCG::Testing
