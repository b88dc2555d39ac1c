// Value formatting and parsing of the data types, the multi-word number conversion, the
// qualifiers' lookups through using directives, and units the scope tree refuses.
#include "debugger/kvdbg/Types.h"
#include "debugger/kvdbg/Functions.h"
#include "debugger/kvdbg/ScopeTree.h"
#include "debugger/kvdbg/TypeTable.h"
#include "debugger/kvdbg/WideInteger.h"
#include "debugger/kvdbg/tests/Symbols.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace {

using namespace kvdbgtest;

// Builds small programs in memory, runs the engine to address 0x116 and compares what the scope
// tree and its types return with expected texts, words or exceptions. The TypeFormat and TypeParse
// tests take their types from the tree of the stock symbolProgram, held by the Types fixture. The
// ScopeBuild tests swap in their own debug entries through oneUnit, and Built records the build's
// result together with what it printed. The WideInteger test needs no session: it sets
// parseWideInteger against the host's 128-bit arithmetic.
std::string text(char *owned) {
    // Takes ownership of a new[] string: the result is copied from it before the destructor frees
    // it. Pass only texts the caller owns, not ones such as firstText that belong to an exception.
    std::unique_ptr<char[]> hold(owned);
    return hold.get();
}

struct Types {
    Types() : s(symbolProgram("/nonexistent")) {
        s.engine.runToAddress(0x116);
        // ASSERT_TRUE cannot be used in a constructor, because it returns from the function, so a
        // failed build is reported here and the test body still runs.
        EXPECT_TRUE(s.engine.location->scope.ensureBuilt());
    }
    // Searches the types of the root scope only. The cast is unchecked, so the name must be that
    // of a data type.
    DBG_TYPE_DATA *type(const char *name) {
        DBG_TYPE *t = s.engine.location->scope.root->types.lookup(name);
        EXPECT_NE(t, nullptr) << name;
        return static_cast<DBG_TYPE_DATA *>(t);
    }
    Session<> s;
};

TEST(TypeFormat, ScalarTexts) {
    Types t;
    struct Case {
        const char *type;
        uint32_t w0, w1;
        const char *full, *brief;
    } cases[] = {
        {"int", 10, 0, "0x0000000a", "0x0000000a"},
        {"long long", 1, 2, "0x0000000200000001", "0x0000000200000001"},
        {"bool", 0, 0, "false( 0x0)", "false"},
        {"bool", 5, 0, "true( 0x5)", "true"},
        {"Color", 1, 0, "green ( 0x1 )", "0x1"},
        {"Color", 7, 0, "Invalid constant ( 0x7 )", "0x7"},
        {"float", 0x3f800000, 0, "1.00000000e+00 (0x3f800000)", "1.00000000e+00"},
        {"long double", 0, 0, "float values with size 128 bit not supported",
         "float values with size 128 bit not supported"},
    };
    for (const Case &c : cases) {
        // Four words, least significant first, because long double is 128 bits wide. The long long
        // case puts 1 in the low word and 2 in the high one, which prints as 0x0000000200000001.
        uint32_t words[4] = {c.w0, c.w1, 0, 0};
        // The second argument selects the form: 0 gives the full text, 1 the brief one. For Color
        // the brief form drops the enumerator's name and keeps the number, while for bool and
        // float it keeps the value and drops the raw word.
        EXPECT_EQ(text(t.type(c.type)->format(words, 0)), c.full) << c.type;
        EXPECT_EQ(text(t.type(c.type)->format(words, 1)), c.brief) << c.type;
    }
}

TEST(TypeFormat, FloatsMatchTheHost) {
    Types t;
    // Besides ordinary numbers, the list holds a negative zero, the smallest denormal, an infinity
    // and a NaN. Their expected spelling is whatever the host's printf writes.
    const float floats[] = {1.0f,
                            -0.0f,
                            3.14159f,
                            std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN(),
                            1e38f};
    for (float f : floats) {
        uint32_t w;
        std::memcpy(&w, &f, 4);
        char expected[64];
        // Nine significant digits are enough to tell any two floats apart.
        std::snprintf(expected, sizeof expected, "%.8e", static_cast<double>(f));
        EXPECT_EQ(text(t.type("float")->format(&w, 1)), expected);
    }
    const double doubles[] = {2.5, -1e-300, std::numeric_limits<double>::denorm_min(),
                              -std::numeric_limits<double>::infinity(),
                              std::numeric_limits<double>::quiet_NaN()};
    for (double d : doubles) {
        uint64_t bits;
        std::memcpy(&bits, &d, 8);
        // Targets words are stored low half first, yet the hexadecimal text shows the high half
        // first. For 2.5 the words are 0 and 0x40040000, and the text ends in
        // (0x4004000000000000).
        uint32_t words[2] = {static_cast<uint32_t>(bits), static_cast<uint32_t>(bits >> 32)};
        char expected[96];
        std::snprintf(expected, sizeof expected, "%.16e (0x%08x%08x)", d, words[1], words[0]);
        EXPECT_EQ(text(t.type("double")->format(words, 0)), expected);
    }
}

TEST(TypeParse, IntegralAndPointerTexts) {
    Types t;
    DBG_TYPE_DATA *i = t.type("int");
    DBG_TYPE_DATA *ll = t.type("long long");
    // The pointer type is reached through the variable gp: its type entry is turned into a type by
    // the type table instead of being looked up by name.
    DBG_TYPE *ptr =
        DBG_TYPE_TABLE::typeOf(t.s.engine.location->scope.lookupName("gp")->type->entry, nullptr);
    auto *p = static_cast<DBG_TYPE_DATA *>(ptr);
    uint32_t w[2] = {};
    // An int reads the leading number and ignores what follows, so "12abc" gives 12. A pointer
    // refuses the same text.
    EXPECT_TRUE(i->canParse("12abc"));
    i->parse(w, "12abc");
    EXPECT_EQ(w[0], 12u);
    EXPECT_FALSE(p->canParse("12abc"));
    // 0x100000000 is 2^32 and needs 33 bits: too wide for the one word of an int, but a long long
    // stores it as low word 0 and high word 1.
    EXPECT_FALSE(i->canParse("0x100000000"));
    EXPECT_TRUE(ll->canParse("0x100000000"));
    ll->parse(w, "0x100000000");
    EXPECT_EQ(w[0], 0u);
    EXPECT_EQ(w[1], 1u);
    // A pointer text beyond 32 bits would be stored cut.
    EXPECT_FALSE(p->canParse("0x100000000"));
    // parse makes the range check itself, so a caller that skipped canParse gets an exception
    // instead of a truncated address.
    EXPECT_THROW(p->parse(w, "0x100000000"), DEBUG_ERROR_EXPR_TYPE);
    EXPECT_TRUE(p->canParse("0xFFFFFFFF"));
    // A negative text is accepted although the pointer is an address; the 32-bit pattern of -1 is
    // 0xFFFFFFFF, the largest value tested just above.
    EXPECT_TRUE(p->canParse("-1"));
    p->parse(w, "0x1234");
    EXPECT_EQ(w[0], 0x1234u);
    EXPECT_TRUE(p->canParse(""));
    // A null text is a caller's error and throws; canParse returns false only for a text it can
    // read and must refuse.
    EXPECT_THROW(i->canParse(nullptr), DEBUG_ERROR_NULLPARAMETER);
    // Float values can be formatted but not parsed. EXPECT_THROW also accepts an exception derived
    // from the named class.
    EXPECT_THROW(t.type("float")->parse(w, "1"), DEBUG_ERROR);
}

TEST(WideInteger, AgainstHostArithmetic) {
    const char *texts[] = {"0",
                           "12345678901234567890",
                           "0xFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF",
                           "-1",
                           "  +0777",
                           "0x1fz",
                           "340282366920938463463374607431768211455",
                           "-0x8000"};
    // The loop repeats the conversion in plain host code: spaces, one sign, a base prefix, then
    // digits up to the first that does not belong to the base. It yields both the value and the
    // place where reading must stop.
    for (const char *t : texts) {
        unsigned __int128 expected = 0;
        const char *p = t;
        while (*p == ' ')
            ++p;
        bool negative = *p == '-';
        if (*p == '+' || *p == '-')
            ++p;
        int base = 10;
        if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
            base = 16;
            p += 2;
        } else if (*p == '0') {
            // The leading 0 is not skipped: it counts as an octal digit of value 0. A plain "0"
            // therefore still has a digit to read, and "0777" gives 511.
            base = 8;
        }
        for (; *p; ++p) {
            // 99 is above every base in use, so a character that is neither digit nor letter ends
            // the number. In "0x1fz" the z counts as 35, which is not below 16, so the value is
            // 0x1f and the end points at the z.
            int digit = std::isdigit(*p)   ? *p - '0'
                        : std::isalpha(*p) ? std::tolower(*p) - 'a' + 10
                                           : 99;
            if (digit >= base)
                break;
            // The largest text is 2^128 - 1, so this never wraps.
            expected = expected * base + digit;
        }
        // Negation is modulo 2^128, as in two's complement: "-1" sets all four words to
        // 0xFFFFFFFF, and "-0x8000" gives 0xFFFF8000 in the lowest word with the other three all
        // ones.
        if (negative)
            expected = -expected;
        uint32_t words[4];
        const char *end = nullptr;
        // Base 0 asks the function to find the base from the prefix; a return of 0 means that the
        // value fitted.
        EXPECT_EQ(parseWideInteger(words, 4, t, &end, 0), 0) << t;
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(words[i], static_cast<uint32_t>(expected >> (32 * i))) << t << " " << i;
        EXPECT_EQ(end, p) << t;
    }
    uint32_t words[2];
    const char *end = nullptr;
    // A text without a single digit is no failure: the return is still 0, and only the end
    // pointer, left at the start of the text, shows that nothing was read.
    EXPECT_EQ(parseWideInteger(words, 2, "abc", &end, 10), 0);
    EXPECT_STREQ(end, "abc");
    // 2^64 does not fit in two words: the digits before the last stay.
    EXPECT_EQ(parseWideInteger(words, 2, "18446744073709551616", &end, 1), 1);
    // The return of 1 reports the overflow, and the words hold the text without its final 6. The
    // digits were read as decimal although the base argument was 1.
    EXPECT_EQ((static_cast<uint64_t>(words[1]) << 32) | words[0], 1844674407370955161ull);
    EXPECT_EQ(parseWideInteger(words, 2, "zz", &end, 36), 0);
    // Each z is worth 35 in base 36, so "zz" is 35 * 36 + 35 = 1295.
    EXPECT_EQ(words[0], 35u * 36 + 35);
}

// ---------------------------------------------------------------------------------------------
// Units the scope tree refuses, and namespaces with using directives.

Program oneUnit(std::vector<Die> dies, uint32_t language) {
    // Only the entries and the language of the first unit are replaced; the rest of the stock
    // program stays, so the run to 0x116 works as before.
    Program p = symbolProgram("/nonexistent");
    p.units[0].dies = std::move(dies);
    p.units[0].language = language;
    return p;
}

// A session stopped at 0x116 with the scope build already attempted. Tests must look at valid
// before they use the tree's root, which stays null for some refused units.
struct Built {
    explicit Built(Program p) : s(p) {
        s.engine.runToAddress(0x116);
        // Capturing starts after the run, so output holds only what the build prints. It has to
        // end before the next Built is made, because googletest allows one stdout capture at a
        // time.
        testing::internal::CaptureStdout();
        valid = s.engine.location->scope.ensureBuilt();
        output = testing::internal::GetCapturedStdout();
    }
    DBG_SCOPE_TREE &tree() { return s.engine.location->scope; }
    Session<> s;
    int valid;
    std::string output;
};

TEST(ScopeBuild, RefusedUnits) {
    // main spans 0x110 to 0x11C in every unit of these tests, so the stop at 0x116 falls inside
    // it.
    std::vector<Die> mainOnly = {baseType(kInt, "int", 5, 4),
                                 function("main", 0x110, 0x11C, kInt, {})};
    {
        Built c(oneUnit(mainOnly, 1)); // C
        EXPECT_FALSE(c.valid);
        EXPECT_EQ(c.output, "ERROR: this path not yet realised\n");
    }
    // These languages are refused without a message, unlike C above. The empty root and the
    // exception from lookupName are then the only signs.
    for (uint32_t language : {0u, 0x21u}) { // none; C++14 (clang's default)
        Built b(oneUnit(mainOnly, language));
        EXPECT_FALSE(b.valid);
        EXPECT_EQ(b.output, "");
        EXPECT_EQ(b.tree().root, nullptr);
        EXPECT_THROW(b.tree().lookupName("x"), DEBUG_ERROR_UNREALISED);
    }
    // char, short and bool of one and two bytes are no sizes of this chip.
    for (unsigned size : {1u, 2u}) {
        std::vector<Die> dies = mainOnly;
        dies.insert(dies.begin(), baseType(40, "char", 6, size));
        dies.push_back(global("c", 40, 0x1000));
        // Language 4 is C++, which the later tests build successfully, so the refusal here comes
        // from the size of char alone.
        Built b(oneUnit(dies, 4));
        EXPECT_EQ(b.output, "ERROR: Can't recognize DWARF debug information\n");
    }
}

TEST(ScopeBuild, UsingDirectives) {
    auto space = [](const char *n, int label, std::vector<Die> children) {
        return Die{dw::TAG_KR_namespace, {name(n)}, std::move(children), label};
    };
    auto uses = [](int target) {
        return Die{dw::TAG_KR_using, {ref(dw::AT_KR_using_target, target)}};
    };
    // A and B each hold a namespace C. E reaches A's C by two routes, directly and through D,
    // while F reaches two different ones. Every namespace named by a directive stands earlier in
    // the list than the directive itself; the second unit below breaks that order.
    std::vector<Die> dies = {
        baseType(kInt, "int", 5, 4),
        space("A", 50, {space("C", 51, {})}),
        space("B", 52, {space("C", 53, {})}),
        space("D", 54, {uses(50)}),
        space("E", 55, {uses(50), uses(54)}),
        space("F", 56, {uses(50), uses(52)}),
        function("main", 0x110, 0x11C, kInt, {}),
    };
    Built b(oneUnit(dies, 4));
    ASSERT_TRUE(b.valid) << b.output;
    DBG_QUALIFIER *root = b.tree().root.get();
    DBG_QUALIFIER *e = root->findChild("E");
    // Through A directly and through D: found once.
    DBG_QUALIFIER *c = e->lookupScope("C", nullptr, 0);
    EXPECT_EQ(text(c->qualifiedName()), "::A::C");
    // A try block replaces EXPECT_THROW because the two texts inside the exception are checked as
    // well.
    try {
        root->findChild("F")->lookupScope("C", nullptr, 0);
        ADD_FAILURE() << "no ambiguity";
    } catch (const DEBUG_ERROR_AMBIGUITY &a) {
        EXPECT_STREQ(a.firstText, "::A::C");
        EXPECT_STREQ(a.secondText, "::B::C");
    }
    // The root has no using directive, so the nested namespaces called C are not visible from it.
    EXPECT_THROW(root->lookupScope("C", nullptr, 0), DEBUG_NO_ENTRY);
    // With a third argument of 1 the lookup is refused, even though A is a direct child of the
    // root.
    EXPECT_THROW(root->lookupScope("A", nullptr, 1), DEBUG_ERROR_UNREALISED);

    // A directive naming a namespace that has no scope yet.
    std::vector<Die> early = {baseType(kInt, "int", 5, 4), space("G", 57, {uses(58)}),
                              space("H", 58, {}), function("main", 0x110, 0x11C, kInt, {})};
    // G's directive refers to label 58, but H, which carries that label, comes after G in the
    // list.
    Built m(oneUnit(early, 4));
    EXPECT_EQ(m.output, "ERROR: this path not yet realised\n");
}

TEST(ScopeBuild, MemberFunctionsAndBases) {
    // Virtuality is 2 for a pure virtual function, 1 for a virtual one and 0 for a plain one. Only
    // the plain one gets a code address, and only the virtual one a vtable location.
    auto method = [](const char *n, unsigned virtuality) {
        Die d{dw::TAG_subprogram, {name(n), data(dw::AT_virtuality, virtuality)}};
        if (virtuality == 1)
            d.attrs.push_back(block(dw::AT_vtable_elem_location, Bytes().u8(0x30)));
        if (virtuality == 0)
            d.attrs.push_back(addr(dw::AT_low_pc, 0x200));
        return d;
    };
    auto base = [](int type, uint32_t offset) {
        return Die{dw::TAG_inheritance,
                   {ref(dw::AT_type, type), block(dw::AT_data_member_location, opPlus(offset))}};
    };
    // Sizes are given in bytes but offsets in 32-bit words: D takes 12 bytes, with A at word 0, B
    // at word 1 and y at word 2. A and B both have a member x, which makes the name ambiguous in
    // D.
    std::vector<Die> dies = {
        baseType(kInt, "int", 5, 4),
        {dw::TAG_class_type,
         {name("V"), data(dw::AT_byte_size, 4)},
         {method("pv", 2), method("v", 1), method("plain", 0)}},
        {dw::TAG_structure_type,
         {name("A"), data(dw::AT_byte_size, 4)},
         {memberOf("x", kInt, 0)},
         60},
        {dw::TAG_structure_type,
         {name("B"), data(dw::AT_byte_size, 4)},
         {memberOf("x", kInt, 0)},
         61},
        {dw::TAG_structure_type,
         {name("D"), data(dw::AT_byte_size, 12)},
         {base(60, 0), base(61, 1), memberOf("y", kInt, 2)},
         62},
        global("d", 62, 0x1000),
        function("main", 0x110, 0x11C, kInt, {}),
    };
    Built b(oneUnit(dies, 4));
    ASSERT_TRUE(b.valid) << b.output;
    DBG_QUALIFIER *v = b.tree().root->findChild("V");
    // A function without a code address throws, and the exception tells the cases apart: pure
    // virtual, or virtual with an address that only the vtable would give.
    EXPECT_THROW(v->functions.lookup("pv")->codeAddress(), DEBUG_ERROR_PURE_FUNCTION);
    EXPECT_THROW(v->functions.lookup("v")->codeAddress(), DEBUG_ERROR_UNREALISED);
    EXPECT_EQ(v->functions.lookup("plain")->codeAddress(), 0x200u);
    // The entry has neither a type nor parameters, which reads as a function returning void and
    // taking nothing.
    EXPECT_STREQ(v->functions.lookup("plain")->type->name(), "void (  )");
    auto *d = static_cast<DBG_TYPE_DATA_OBJECT *>(b.tree().lookupName("d")->type);
    EXPECT_STREQ(d->findMember("y")->name, "y");
    try {
        d->findMember("x");
        ADD_FAILURE() << "no ambiguity";
    } catch (const DEBUG_ERROR_AMBIGUITY_CONST &a) {
        // Neither base hides the other's x, so both are named, in the order of the bases and
        // without a leading "::".
        EXPECT_STREQ(a.firstText, "A::x");
        EXPECT_STREQ(a.secondText, "B::x");
    }
    EXPECT_THROW(d->findMember("z"), DEBUG_NO_ENTRY);
}

// The forms g++ and clang write for array sizes, static data members and enumerator values.
TEST(ScopeBuild, StandardFormsOfTheHostCompilers) {
    auto array = [](int label, std::vector<Attr> bounds) {
        return Die{dw::TAG_array_type,
                   {ref(dw::AT_type, kInt)},
                   {{dw::TAG_subrange_type, std::move(bounds)}},
                   label};
    };
    // The element count is upper - lower + 1, with a lower bound of 0 when none is given: 2 - 0 +
    // 1 and 3 - 1 + 1 both make int[3]. A variable with a specification takes its name and type
    // from the declaration it refers to and adds only the location.
    std::vector<Die> dies = {
        baseType(kInt, "int", 5, 4),
        array(70, {data(dw::AT_upper_bound, 2)}),
        array(71, {data(dw::AT_lower_bound, 1), data(dw::AT_upper_bound, 3)}),
        // The definition of K::count comes before its class, as clang writes it.
        {dw::TAG_variable, {ref(dw::AT_specification, 81), block(dw::AT_location, opAddr(0x1010))}},
        {dw::TAG_class_type,
         {name("K"), data(dw::AT_byte_size, 4)},
         {memberOf("x", kInt, 0),
          {dw::TAG_member,
           {name("count"), ref(dw::AT_type, kInt), flag(dw::AT_external), flag(dw::AT_declaration)},
           {},
           81}}},
        {dw::TAG_variable,
         {name("ext"), ref(dw::AT_type, kInt), flag(dw::AT_external), flag(dw::AT_declaration)},
         {},
         82},
        {dw::TAG_variable, {ref(dw::AT_specification, 82), block(dw::AT_location, opAddr(0x1011))}},
        {dw::TAG_enumeration_type,
         {name("E"), data(dw::AT_byte_size, 4)},
         {{dw::TAG_enumerator, {name("big"), Attr{dw::AT_const_value, 0x0f, Bytes().uleb(200)}}}},
         90},
        global("a1", 70, 0x1000),
        global("a2", 71, 0x1003),
        global("e", 90, 0x1012),
        function("main", 0x110, 0x11C, kInt, {}),
    };
    Built b(oneUnit(dies, 4));
    ASSERT_TRUE(b.valid) << b.output;
    // The build must also be silent: a message would mean that one of the forms was not
    // understood.
    EXPECT_EQ(b.output, "");
    DBG_SCOPE_TREE &tree = b.tree();
    EXPECT_STREQ(tree.lookupName("a1")->type->name(), "int[3]");
    EXPECT_STREQ(tree.lookupName("a2")->type->name(), "int[3]");
    EXPECT_EQ(tree.lookupName("a2")->type->sizeInWords(), 3u);
    DBG_VARIABLE_GLOBAL *count = tree.root->findChild("K")->variables.lookup("count");
    ASSERT_NE(count, nullptr);
    EXPECT_STREQ(count->type->name(), "int");
    EXPECT_EQ(count->address(), 0x1010u);
    // The definition stands at the top level of the unit, but the variable belongs to K alone and
    // must not appear in the root scope too.
    EXPECT_EQ(tree.root->variables.lookup("count"), nullptr);
    EXPECT_EQ(tree.lookupName("ext")->address(), 0x1011u);
    // 200 takes two bytes in ULEB128, since one byte carries seven bits and ends at 127. A reader
    // that took a single byte would not find "big" for this value.
    uint32_t big = 200;
    EXPECT_EQ(text(tree.lookupName("e")->type->format(&big, 0)), "big ( 0xc8 )");

    // Bounds the debugger does not show: an upper bound below the lower one, and one that is
    // no constant (the expression g++ writes for a variable-length array).
    for (std::vector<Attr> bounds :
         std::vector<std::vector<Attr>>{{data(dw::AT_lower_bound, 2), data(dw::AT_upper_bound, 0)},
                                        {block(dw::AT_upper_bound, opAddr(0x1000))}}) {
        // The first pair of bounds would give 0 - 2 + 1 = -1 elements; the second has an address
        // expression where a constant is needed.
        Built refused(oneUnit({baseType(kInt, "int", 5, 4), array(72, bounds),
                               function("main", 0x110, 0x11C, kInt, {}), global("bad", 72, 0x1000)},
                              4));
        EXPECT_EQ(refused.output, "ERROR: this path not yet realised\n");
    }
}

// A subrange without bounds: an array whose size is unknown (a variable-length array, or one
// declared without a bound). Any index reaches its element; rows of such arrays cannot be placed.
TEST(ScopeBuild, ArraysOfUnknownBound) {
    std::vector<Die> dies = {
        baseType(kInt, "int", 5, 4),
        {dw::TAG_array_type, {ref(dw::AT_type, kInt)}, {{dw::TAG_subrange_type, {}}}, 72},
        {dw::TAG_array_type,
         {ref(dw::AT_type, 72)},
         {{dw::TAG_subrange_type, {data(dw::AT_count, 2)}}},
         73},
        global("open", 72, 0x1000),
        global("rows", 73, 0x1100),
        function("main", 0x110, 0x11C, kInt, {}),
    };
    Built b(oneUnit(dies, 4));
    ASSERT_TRUE(b.valid) << b.output;
    EXPECT_EQ(b.output, "");
    DBG_VARIABLE *open = b.tree().lookupName("open");
    EXPECT_STREQ(open->type->name(), "int[]");
    // The unknown size is reported as 0 words, so code that multiplies by this size must treat
    // such arrays separately.
    EXPECT_EQ(open->type->sizeInWords(), 0u);
    EXPECT_EQ(text(open->formatValue(0)), "{ (array) }");
    // No upper limit is checked. The element lies at the array's address plus the index times the
    // element size, here one word: 0x1000 + 1000.
    DBG_VARIABLE *far = open->type->element(open, 1000, &b.s.engine);
    EXPECT_STREQ(far->name, "open[1000]");
    EXPECT_EQ(far->address(), 0x1000u + 1000u);
    DBG_VARIABLE *rows = b.tree().lookupName("rows");
    EXPECT_STREQ(rows->type->name(), "int[][2]");
    // Even row 0 is refused, so the error does not depend on the index.
    EXPECT_THROW(rows->type->element(rows, 0, &b.s.engine), DEBUG_ERROR_UNREALISED);
}

} // namespace
