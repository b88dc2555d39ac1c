// The symbolic layer over the C++ fixture: scope trees of the frames of a stop in nested
// calls, globals and locals with their values, member, element and pointer paths, bit-fields,
// signatures, and the expression evaluator with its literals.
#include "debugger/kvdbg/BreakCondition.h"
#include "debugger/kvdbg/Evaluator.h"
#include "debugger/kvdbg/Functions.h"
#include "debugger/kvdbg/ScopeTree.h"
#include "debugger/kvdbg/TypeTable.h"
#include "debugger/kvdbg/Types.h"
#include "debugger/kvdbg/Variables.h"
#include "debugger/kvdbg/tests/Symbols.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using namespace kvdbgtest;

// Drives the symbolic layer over the fixture program of Symbols.h: scopes, types, formatted
// values, assignments, expressions and breakpoint conditions. Stop runs the engine into g, keeps
// the three frames of the call chain and then writes known words to memory, so that the
// descriptions in the debug entries lead to predictable values. Its value method evaluates an
// expression in a chosen frame and formats the result, which is how most tables are checked. The
// text helper takes ownership of a returned character array, which must not be null, and frees it
// after copying.
std::string text(char *owned) {
    std::unique_ptr<char[]> hold(owned);
    return hold.get();
}

// A stop inside g (0x304) with the fixture's values in memory.
struct Stop {
    Stop() : s(symbolProgram("/nonexistent")) {
        // The run has to come first: the location, and with it the frames, exists once the engine
        // has stopped.
        s.engine.runToAddress(0x304);
        // The pointers are borrowed: g belongs to the engine's location and the other two are
        // reached through the caller links. None is deleted here, and they are of no use after the
        // engine moves on.
        g = s.engine.location.get();
        f = g->caller;
        main = f->caller;
        // The order of the pairs matters because 0x8104 occurs twice: 0x53 is written first and
        // then replaced by 9, so f's n reads 9. The locals follow from the frame bases: main's
        // base is 0x8102, so offsets 0 to 3 reach 0x8102 to 0x8105.
        const std::pair<uint32_t, uint32_t> words[] = {
            {0x1000, 0xFFFFFFFE},                       // gi = -2
            {0x1001, 7},                                // gu
            {0x1002, 1},          {0x1003, 2},          // gll, low word first
            {0x1004, 0x3f800000},                       // gf = 1.0
            {0x1005, 0},          {0x1006, 0x40040000}, // gd = 2.5
            {0x1007, 0x1000},                           // gp = &gi
            {0x1008, 1},                                // gb
            {0x1009, 2},                                // ge = blue
            {0x100A, 10},         {0x100B, 11},         {0x100C, 12},
            {0x100D, 100},        {0x100E, 101},        {0x100F, 102}, // ga
            {0x1010, 5},                                               // gs.a
            {0x1011, 0xA0000ABC}, // gs.neg = -6, gs.mid = 0xAB, gs.lo = 0xC
            {0x1012, 20},         {0x1013, 21},         {0x1014, 22},
            {0x1015, 0x1010},                     // gs.next = &gs
            {0x1016, 0x1010},                     // gsp = &gs
            {0x101A, 0x42},       {0x101B, 0x99}, // gobj.x, the global shadow
            {0x1030, 3},          {0x1031, 4},    // C::count, N::nv
            {0x8102, 0x51},       {0x8103, 0x52},       {0x8104, 0x53},
            {0x8105, 0x54},   // main's locals
            {0x8104, 9},      // f's n (main's late shares its word)
            {0x8108, 0x1000}, // g's p
        };
        for (auto [at, value] : words)
            s.chip.writeWord(at, value);
    }
    // The frame decides which names are visible, so the same text can succeed in one frame and
    // fail in another. Both the evaluated object and its formatted text belong to the caller and
    // are released here.
    std::string value(DBG_LOCATION *at, const char *expr, int shortForm = 0) {
        DBG_EXPR_EVALUATOR e;
        e.location = at;
        std::unique_ptr<DBG_VARIABLE_CONST> v(e.evaluate(expr));
        return text(v->formatValue(shortForm));
    }
    Session<> s;
    DBG_LOCATION *g, *f, *main;
};

TEST(Symbols, ScopeTreeOfEachFrame) {
    Stop t;
    ASSERT_TRUE(t.main->scope.ensureBuilt());
    DBG_SCOPE_TREE &m = t.main->scope;
    EXPECT_STREQ(m.currentFunction->name, "main");
    // main lies outside any namespace, so its function scope is the root of the tree; for g,
    // further down, it is N.
    EXPECT_EQ(m.functionScope, m.root.get());
    // Visible at 0x116: the block's local and the late one; the local shadows the global.
    for (const char *n : {"local", "late", "inner", "shadow", "gi", "gs"})
        EXPECT_NO_THROW(m.lookupName(n)) << n;
    // The address tells the two variables apart: 0x8103 is main's frame base 0x8102 plus 1, while
    // the global of that name lies at 0x101B.
    EXPECT_EQ(m.lookupName("shadow")->address(), 0x8103u);
    EXPECT_THROW(m.lookupName("nv"), DEBUG_NO_ENTRY); // inside N only
    // x is a data member of C and needs an object, so it is not a name of its own.
    EXPECT_THROW(m.lookupName("x"), DEBUG_NO_ENTRY);
    DBG_QUALIFIER *c = m.root->findChild("C");
    EXPECT_TRUE(c->isClass());
    EXPECT_NE(c->variables.lookup("count"), nullptr); // static members only
    EXPECT_EQ(c->variables.lookup("x"), nullptr);
    DBG_QUALIFIER *n = m.root->findChild("N");
    EXPECT_NE(n->variables.lookup("nv"), nullptr);
    // A nested scope's name starts with the separator, and the root adds nothing to it.
    EXPECT_EQ(text(n->qualifiedName()), "::N");
    EXPECT_EQ(text(m.root->qualifiedName()), "");

    ASSERT_TRUE(t.g->scope.ensureBuilt());
    EXPECT_STREQ(t.g->scope.currentFunction->name, "g");
    EXPECT_STREQ(t.g->scope.functionScope->name, "N");
    EXPECT_THROW(t.g->scope.lookupName("gi"), DEBUG_NO_ENTRY); // another unit
}

TEST(Symbols, BlockAndStartScopeFollowThePc) {
    // Stop would already be inside g, so this test runs its own session to an earlier address in
    // main.
    Session<> s(symbolProgram("/nonexistent"));
    s.engine.runToAddress(0x112); // before the block and before late's start
    // late begins 6 after main's low address, 0x110 + 6 = 0x116, which is also where the inner
    // block starts; at 0x112 both are still hidden.
    DBG_SCOPE_TREE &m = s.engine.location->scope;
    ASSERT_TRUE(m.ensureBuilt());
    EXPECT_NO_THROW(m.lookupName("local"));
    EXPECT_THROW(m.lookupName("inner"), DEBUG_NO_ENTRY);
    EXPECT_THROW(m.lookupName("late"), DEBUG_NO_ENTRY);
}

TEST(Symbols, GlobalValuesFormatted) {
    Stop t;
    // The full text is the default form and the brief one the short form. Paths can be traced by
    // hand: ga[1] is the word at 0x100D + 1, which holds 101 or 0x65, and gs.arr[2] is at 0x1010 +
    // 2 + 2 = 0x1014, which holds 22 or 0x16. gs.next points back to gs, so following it twice
    // still ends at arr[0], which is 20 or 0x14.
    struct Case {
        const char *expr;
        const char *full;
        const char *brief;
    } cases[] = {
        {"gi", "0xfffffffe", "0xfffffffe"},
        {"gu", "0x00000007", "0x00000007"},
        {"gll", "0x0000000200000001", "0x0000000200000001"},
        {"gf", "1.00000000e+00 (0x3f800000)", "1.00000000e+00"},
        {"gd", "2.5000000000000000e+00 (0x4004000000000000)", "2.5000000000000000e+00"},
        {"gp", "0x00001000", "0x00001000"},
        {"gb", "true( 0x1)", "true"},
        {"ge", "blue ( 0x2 )", "0x2"},
        {"gt", "0x0000000a", "0x0000000a"},
        {"gc", "0x0000000b", "0x0000000b"},
        {"gv", "0x0000000c", "0x0000000c"},
        {"ga", "{ (array) }", "{ (array) }"},
        {"gs", "{...}", "{...}"},
        {"gun", "{...}", "{...}"},
        {"ga[1]", "0x00000065", "0x00000065"},
        {"gs.a", "0x00000005", "0x00000005"},
        {"gs.arr[2]", "0x00000016", "0x00000016"},
        {"gs.lo", "0x0000000c", "0x0000000c"},
        {"gs.mid", "0x000000ab", "0x000000ab"},
        {"gs.neg", "0xfffffffa", "0xfffffffa"},
        {"gsp->a", "0x00000005", "0x00000005"},
        {"gs.next->next->arr[0]", "0x00000014", "0x00000014"},
        {"*gp", "0xfffffffe", "0xfffffffe"},
        {"gobj.x", "0x00000042", "0x00000042"},
        {"(gi)", "0xfffffffe", "0xfffffffe"},
        {"local", "0x00000051", "0x00000051"},
        {"inner", "0x00000054", "0x00000054"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(t.value(t.main, c.expr), c.full) << c.expr;
        EXPECT_EQ(t.value(t.main, c.expr, 1), c.brief) << c.expr;
    }
    // Type names through the qualifier and typedef chains.
    DBG_SCOPE_TREE &m = t.main->scope;
    // A typedef keeps its outermost name, Int2, and is not resolved to Int or int.
    EXPECT_STREQ(m.lookupName("gt")->type->name(), "Int2");
    EXPECT_STREQ(m.lookupName("gc")->type->name(), "const int");
    EXPECT_STREQ(m.lookupName("gv")->type->name(), "volatile int");
    EXPECT_STREQ(m.lookupName("gp")->type->name(), "int *");
    EXPECT_STREQ(m.lookupName("ga")->type->name(), "int[3]");
    // The entry gives 24 bytes, which at four bytes to a word makes 6.
    EXPECT_EQ(m.lookupName("gs")->type->sizeInWords(), 6u);
}

TEST(Symbols, BitFieldWritesKeepTheirNeighbours) {
    Stop t;
    DBG_SCOPE_TREE &m = t.main->scope;
    DBG_VARIABLE *mid = m.evaluatePath("gs.mid");
    // mid occupies bits 4 to 11, so in 0xA0000ABC the digits AB become 5D and the result is
    // 0xA00005DC. A write of the whole word would destroy lo and neg.
    uint32_t value = 0x5D;
    mid->writeValue(&value);
    EXPECT_EQ(t.s.chip.readWord(0x1011), 0xA00005DCu);
    DBG_VARIABLE *neg = m.evaluatePath("gs.neg");
    value = 0xFFFFFFFF; // -1: only four bits land
    neg->writeValue(&value);
    // neg is the top four bits: A becomes F and the other 28 bits stay as the previous write left
    // them.
    EXPECT_EQ(t.s.chip.readWord(0x1011), 0xF00005DCu);
    // Reading extends the sign: the four bits 1111 come back as -1 over the full word.
    EXPECT_EQ(t.value(t.main, "gs.neg"), "0xffffffff");
    EXPECT_EQ(t.value(t.main, "gs.lo"), "0x0000000c");
}

TEST(Symbols, SignaturesOfTheCallChain) {
    Stop t;
    // From the innermost frame outwards. A function without a return type prints as void, and an
    // empty parameter list as void between the parentheses; the spacing is compared exactly.
    const char *expected[] = {
        "int g( int * p = 0x00001000, int m = 0x00000777 )",
        "void f( int n = 0x00000009 )",
        "int main(  void )",
    };
    // Each signature needs the scope of its own frame, since the argument values are read there: p
    // from memory at 0x8108, m from a register.
    DBG_LOCATION *frame = t.g;
    for (const char *line : expected) {
        ASSERT_TRUE(frame->scope.ensureBuilt());
        EXPECT_EQ(text(frame->scope.currentFunction->signature()), line);
        frame = frame->caller;
    }
    // The name gi is not visible from g, but its value is reachable through p: the word at 0x8108
    // holds 0x1000, and the word there is -2.
    EXPECT_EQ(t.value(t.g, "*p"), "0xfffffffe");
    EXPECT_EQ(t.value(t.g, "m"), "0x00000777");
}

TEST(Symbols, LiteralsInANamespaceFunction) {
    Stop t;
    // The prefixes choose the base as in C, so 017 is octal and gives 15, or 0xf; a U suffix and
    // enclosing parentheses are accepted too.
    struct Case {
        const char *expr;
        const char *value;
    } cases[] = {
        {"5", "0x00000005"},    {"017", "0x0000000f"}, {"0x1F", "0x0000001f"},
        {"(12)", "0x0000000c"}, {"10U", "0x0000000a"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(t.value(t.g, c.expr), c.value) << c.expr;
    // main.c has the floating types.
    EXPECT_EQ(t.value(t.main, "1.5f", 1), "1.50000000e+00");
    // Without the suffix the literal is a double, hence the sixteen decimals where the float above
    // has eight.
    EXPECT_EQ(t.value(t.main, "2.5", 1), "2.5000000000000000e+00");
}

TEST(Symbols, EvaluatorErrors) {
    Stop t;
    DBG_EXPR_EVALUATOR e;
    e.location = t.main;
    // Turns the outcome into text that can be compared. If the evaluation unexpectedly succeeds,
    // its result is deleted and the returned words match none of the expected messages; an
    // exception outside the DEBUG_EXCEPTION family would escape and fail the test.
    auto fails = [&](const char *expr) -> std::string {
        try {
            delete e.evaluate(expr);
        } catch (const DEBUG_EXCEPTION &x) {
            return x.what();
        }
        return "no error";
    };
    EXPECT_EQ(fails("nothing"), "can't find variable 'nothing'");
    // A binary * is not recognized at all, whereas + and - are recognized and end in the
    // unrealised error. The messages are compared letter for letter, including their spelling.
    EXPECT_EQ(fails("gi * gu"), "sintax error: unrecognized operator");
    EXPECT_EQ(fails("1+2"), DEBUG_ERROR_UNREALISED().what());
    EXPECT_EQ(fails("gi - gu"), DEBUG_ERROR_UNREALISED().what());
    EXPECT_EQ(fails(""), "error in debug expression");
    // None of these characters may begin an expression, not even a blank, although a leading *
    // may.
    for (const char *first : {" gi", "!gi", "~gi", "&gi", "-1"})
        EXPECT_EQ(fails(first), "sintax error: unrecognized operator") << first;
    // ga has three elements, so 2 is the last valid index.
    EXPECT_EQ(fails("ga[3]"), "index out of bound");
    EXPECT_EQ(fails("ga[1"), "missing ']'");
    EXPECT_EQ(fails("gi.a"), "bad type in expression");
    EXPECT_EQ(fails("*gi"), "bad type in expression");
    // The message carries the path up to the member that failed, not just the member's name.
    EXPECT_EQ(fails("gs.zz"), "can't find variable 'gs.zz'");
}

// Breakpoint conditions: one value that must not be zero, or two compared as C compares them.
TEST(Symbols, BreakConditionsCompareValues) {
    Stop t;
    // The comparisons respect the sign of the type: gi holds 0xFFFFFFFE and is below zero as an
    // int, while gu is unsigned. Blanks around the operator are optional, and a pointer may be
    // compared with a number.
    const struct {
        const char *condition;
        bool holds;
    } cases[] = {
        {"gi", true},         {"gs.a == 5", true}, {"gs.a != 5", false}, {"ga[2] == 102", true},
        {"ga[1]==12", false}, {"gi < 0", true},    {"gi >= 0", false},   {"gu > 6", true},
        {"gu <= 6", false},   {"*gp == gi", true}, {"(gu) == 7", true},  {"gp == 0x1000", true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(kvdbg::BreakConditionHolds(c.condition, *t.main), c.holds) << c.condition;
    // What cannot be evaluated is an error, never an answer.
    for (const char *bad : {"nothing == 1", "gi ==", "gs == 5", "gf < 2", "gi = 3"})
        EXPECT_THROW(kvdbg::BreakConditionHolds(bad, *t.main), DEBUG_EXCEPTION) << bad;
}

TEST(Symbols, ResultsKeepTheirWords) {
    Stop t;
    // Results are copies of the value's words with its type, whatever the kind.
    DBG_EXPR_EVALUATOR e;
    e.location = t.main;
    std::unique_ptr<DBG_VARIABLE_CONST> s(e.evaluate("gs"));
    // The value array holds the structure's words in memory order: index 0 is a at 0x1010 and
    // index 5 is next at 0x1015.
    EXPECT_EQ(s->sizeInWords(), 6u);
    EXPECT_EQ(s->value[0], 5u);
    EXPECT_EQ(s->value[5], 0x1010u);
    std::unique_ptr<DBG_VARIABLE_CONST> un(e.evaluate("gun"));
    // The union takes the size of its largest member, the double of 8 bytes, which is two words.
    EXPECT_EQ(un->sizeInWords(), 2u);
    EXPECT_EQ(t.value(t.main, "gb"), "true( 0x1)");
    EXPECT_EQ(t.value(t.main, "ge"), "blue ( 0x2 )");
    EXPECT_EQ(t.value(t.main, "gf", 1), "1.00000000e+00");
}

TEST(Symbols, AssignThroughTypes) {
    Stop t;
    DBG_SCOPE_TREE &m = t.main->scope;
    DBG_EXPR_EVALUATOR e;
    e.location = t.main;
    // The evaluated literal is owned here, whereas the variables from lookupName belong to the
    // scope tree and must not be deleted.
    std::unique_ptr<DBG_VARIABLE_CONST> seven(e.evaluate("7"));
    DBG_VARIABLE *gi = m.lookupName("gi");
    // The assignment goes through to the target's memory, so the word is read back from the chip
    // rather than from the variable.
    gi->type->assign(gi, seven.get());
    EXPECT_EQ(t.s.chip.readWord(0x1000), 7u);
    // A boolean's text does not begin with a number: an integral destination gets 0.
    DBG_VARIABLE *gu = m.lookupName("gu");
    // gu held 7 before, so the 0 read back proves that a write took place.
    gu->type->assign(gu, m.lookupName("gb"));
    EXPECT_EQ(t.s.chip.readWord(0x1001), 0u);
    // The two refusals differ: a float source has the wrong type for an int, while an enumeration
    // does not accept the assignment at all.
    EXPECT_THROW(gi->type->assign(gi, m.lookupName("gf")), DEBUG_ERROR_EXPR_TYPE);
    DBG_VARIABLE *ge = m.lookupName("ge");
    EXPECT_THROW(ge->type->assign(ge, seven.get()), DEBUG_ERROR_EXPR_ASSIGN);
}

TEST(Symbols, TypeTableHandsOutOneObjectPerEntry) {
    Stop t;
    ASSERT_TRUE(t.main->scope.ensureBuilt());
    DBG_TYPE *a = t.main->scope.lookupName("gi")->type;
    DBG_TYPE *b = t.main->scope.lookupName("local")->type;
    // gi and local refer to the same int entry, so comparing pointers is enough to compare their
    // types.
    EXPECT_EQ(a, b);
    EXPECT_EQ(DBG_TYPE_TABLE::find(a->entry), a);
    // A plain int, its const variant and its typedef stay apart.
    EXPECT_NE(t.main->scope.lookupName("gc")->type, a);
    EXPECT_NE(t.main->scope.lookupName("gt")->type, a);
    // The structure's pointer member found the structure being built.
    auto *s = static_cast<DBG_TYPE_DATA_OBJECT *>(t.main->scope.lookupName("gs")->type);
    auto *next = static_cast<DBG_TYPE_DATA_SCALAR_POINTER *>(s->findMember("next")->type);
    EXPECT_EQ(next->target, s);
    t.s.engine.runToAddress(0x306); // a new location empties the table
    EXPECT_EQ(DBG_TYPE_TABLE::instance(), nullptr);
    // With no table present, a lookup throws instead of returning null. The type pointers obtained
    // earlier are not used beyond this point.
    EXPECT_THROW(DBG_TYPE_TABLE::find(nullptr), DEBUG_ERROR_UNREALISED);
}

} // namespace
