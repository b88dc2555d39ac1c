// Tests of declarator type building: declarators are built as the grammar's actions build them
// (operators from the outermost inwards, then the base type) and the chains and messages are
// checked. Each row also carries the C++ declaration it stands for, and g++ -fsyntax-only on the
// host decides whether that declaration is an error; our verdict must agree, except for the rows
// marked as this compiler's own rules (a zero bound, a reference to an array of unknown bound;
// bit-fields wider than 32 bits and the rules of main are this compiler's too and have no
// oracle). The constant folder is the tests' own: integer literals
// are integer constants, a data reference is not constant, a literal with a dot is floating.

#include "compiler/kvfront/tables/DeclaratorTypes.h"
#include "compiler/kvfront/numbers/Folding.h"
#include "compiler/kvfront/tables/tests/TablesFixture.h"
#include "testing/Scratch.h"

#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

namespace kvfront {

// The result is cleared first, so each early return leaves a kind that is neither integer nor
// floating, which the callers treat as not constant. This covers a null node, a node other than a
// literal (kind 40) and a literal without text.
void FoldExpression(ConstValue *result, Node *node) {
    *result = ConstValue{};
    if (node == nullptr || node->kind != 40 || node->object == nullptr)
        return;
    const char *text = static_cast<const char *>(node->object);
    if (std::strchr(text, '.') != nullptr) {
        result->kind = FloatingConstant;
        return;
    }
    // The sign is cut off before the conversion and put back by negating: "-2" goes through atox64
    // as "2" and comes out as -2, the number that the negative-size message prints.
    bool negative = text[0] == '-';
    atox64(&result->integer, negative ? text + 1 : text);
    if (negative)
        x64neg(&result->integer);
    result->kind = IntegerConstant;
}

int AnonymousUnions = 0;
Node *DeclareAnonymousUnion(Object) {
    ++AnonymousUnions;
    return nullptr;
}

} // namespace kvfront

namespace {

using namespace kvfront;

// These bits are combined for the specifiers argument of AddBaseType, TypeOfTypeId and
// CheckEmptyDeclaration. They do not fit MakeFunction's qualifier argument, where 1 << 25 means
// const; here that bit is Bool and const is 1 << 2.
constexpr intptr_t Const = 1 << 2, Volatile = 1 << 3, Static = 1 << 6, Char = 1 << 8,
                   Short = 1 << 9, Int = 1 << 10, Long = 1 << 11, Signed = 1 << 12,
                   Unsigned = 1 << 13, Double = 1 << 15, Void = 1 << 16, Struct = 1 << 20,
                   Union = 1 << 21, TypedefName = 1 << 22, Bool = 1 << 25, Defines = 1 << 29;

class DeclaratorTypes : public testing_tables::TablesTest {
protected:
    void SetUp() override {
        TablesTest::SetUp();
        AnonymousUnions = 0;
    }
    // A buffer for a declarator named name (none for an abstract one).
    static TypeBuffer *buffer(const char *name = "x") {
        TypeBuffer *b = NewTypeBuffer();
        if (name != nullptr) {
            b->object = NewObject(CurrentBlock(), 0);
            setCellPtr(b->object, 1, FindOrAddName(name));
        }
        return b;
    }
    // The node keeps the pointer, not a copy of the text, so the string has to outlive the node,
    // as the string literals passed here do.
    static Node *literal(const char *text) {
        Node *node = NewNode(40);
        node->object = const_cast<char *>(text);
        return node;
    }
    static std::vector<TpWord> words(const TypeBuffer *b) {
        return std::vector<TpWord>(b->words, b->words + b->count);
    }
    static Object typedefOf(const char *name, TypeChain type) {
        Object t = DeclareObject(FindOrAddName(name), 11);
        setType(t, type);
        return t;
    }
};

// Whether g++ rejects the declarations; -1 when g++ cannot be run here.
int gxxRejects(const std::string &source) {
    static const bool present = std::system("command -v g++ >/dev/null 2>&1") == 0;
    if (!present)
        return -1;
    kvtest::ScratchDir dir{"decltypes"};
    std::string path = dir / "unit.cc";
    if (FILE *f = std::fopen(path.c_str(), "w")) {
        std::fputs(source.c_str(), f);
        std::fclose(f);
    } else {
        return -1;
    }
    // With -w and the output thrown away, the exit status alone decides, so a declaration that g++
    // merely warns about counts as accepted.
    std::string command = "g++ -fsyntax-only -w " + path + " >/dev/null 2>&1";
    return std::system(command.c_str()) != 0 ? 1 : 0;
}

// Each row builds its operators, lets AddBaseType append the base, and then has its chain, its
// message and the verdict of g++ checked. A chain reads from the declared name towards the base
// type, so `int *const p` is 15 (const), 18 (pointer), 6 (int).
TEST_F(DeclaratorTypes, OperatorsAndArraysBuildTheirChainsWithTheirChecks) {
    struct Row {
        const char *source; // what the declarator stands for
        std::function<TypeBuffer *()> build;
        std::vector<TpWord> chain; // empty: not compared
        const char *message;       // nullptr: no message
        bool ownRule = false;      // this compiler's rule, where g++ accepts
    };
    // A bound follows its 39: `a[3][4]` makes the call with 3 first and gives 39 3 39 4 6, and a
    // missing first bound is stored as 0. A refused bound, or an unknown one under a reference,
    // becomes 1, so the chain stays complete. A function takes four words: 44, or 45 with const,
    // and three more that are 0 in these rows.
    Row rows[] = {
        {"int *const p = 0;",
         [] { return MakePtrRef(nullptr, 18, 1, buffer()); },
         {15, 18, 6},
         nullptr},
        {"int a[3][4];",
         [] { return MakeArray(0, MakeArray(0, buffer(), literal("3")), literal("4")); },
         {39, 3, 39, 4, 6},
         nullptr},
        {"extern int a[][4];",
         [] { return MakeArray(0, MakeArray(0, buffer(), nullptr), literal("4")); },
         {39, 0, 39, 4, 6},
         nullptr},
        {"extern int a[3][];",
         [] { return MakeArray(0, MakeArray(0, buffer(), literal("3")), nullptr); },
         {},
         "cannot miss size for non-first array dimension"},
        {"int f()[3];",
         [] { return MakeArray(0, MakeFunction(buffer(), nullptr, 0, 0, nullptr), literal("3")); },
         {},
         "cannot declare function returning array"},
        {"int a[3]();",
         [] { return MakeFunction(MakeArray(0, buffer(), literal("3")), nullptr, 0, 0, nullptr); },
         {},
         "cannot declare array of functions"},
        {"int f()();",
         [] {
             return MakeFunction(MakeFunction(buffer(), nullptr, 0, 0, nullptr), nullptr, 0, 0,
                                 nullptr);
         },
         {},
         "cannot declare function returning function"},
        {"int (*f())[3];",
         [] {
             // The function is applied first, then the pointer, then the array, because the chain
             // starts at the name: 44 and its three words, 18, 39 3, 6. The pointer in between is
             // what makes this legal where `int f()[3]` is refused.
             TypeBuffer *b = MakeFunction(buffer(), nullptr, 0, 0, nullptr);
             return MakeArray(0, MakePtrRef(nullptr, 18, 0, b), literal("3"));
         },
         {44, 0, 0, 0, 18, 39, 3, 6},
         nullptr},
        {"int i; int & &r = i;",
         [] { return MakePtrRef(nullptr, 26, 0, MakePtrRef(nullptr, 26, 0, buffer())); },
         {},
         "cannot declare reference to reference"},
        {"int &*p;",
         [] { return MakePtrRef(nullptr, 26, 0, MakePtrRef(nullptr, 18, 0, buffer())); },
         {},
         "cannot declare pointer to reference"},
        {"int i; int &a[2] = {i, i};",
         [] { return MakePtrRef(nullptr, 26, 0, MakeArray(0, buffer(), literal("2"))); },
         {},
         "cannot declare array of references"},
        {"int n = 1; int a[n];",
         [] {
             Node *n = NewNode(57);
             return MakeArray(0, buffer(), n);
         },
         {39, 1, 6},
         "constant expression required in this context"},
        {"int a[0];",
         [] { return MakeArray(0, buffer(), literal("0")); },
         {39, 1, 6},
         "array must have at least one element",
         true},
        {"int a[-2];",
         [] { return MakeArray(0, buffer(), literal("-2")); },
         {39, 1, 6},
         "array size cannot be negative (-2)"},
        {"int a[2.5];",
         [] { return MakeArray(0, buffer(), literal("2.5")); },
         {39, 1, 6},
         "array size must be an integer constant"},
        {"extern int (&r)[];",
         [] { return MakeArray(0, MakePtrRef(nullptr, 26, 0, buffer()), nullptr); },
         {26, 39, 1, 6},
         "reference to a zero-sized array is illegal",
         true},
        {"int f() const;",
         [] { return MakeFunction(buffer(), nullptr, 1 << 25, 0, nullptr); },
         {45, 0, 0, 0, 6},
         "const/volatile cannot be applied to a non-member function"},
        {"x;", [] { return buffer(); }, {6}, "no type specified in declaration"},
    };
    for (Row &row : rows) {
        SCOPED_TRACE(row.source);
        TypeBuffer *b = row.build();
        // The row `x;` is the one whose source starts with x. It passes no specifiers, to draw the
        // missing-type message, and its chain still ends in 6, int.
        AddBaseType(row.source[0] == 'x' ? 0 : Int, 0, b);
        std::string out = printed();
        if (!row.chain.empty()) {
            EXPECT_EQ(words(b), row.chain);
        }
        if (row.message != nullptr) {
            EXPECT_NE(out.find(std::string("error: ") + row.message + "\n"), std::string::npos)
                << out;
        } else {
            EXPECT_EQ(out, "");
        }
        int rejects = gxxRejects(row.source);
        if (rejects >= 0) {
            // The expected g++ verdict is derived from the row. `int a[0];` has a message but also
            // ownRule, so g++ must accept it; `int a[-2];` has a message without ownRule, so g++
            // must reject it.
            EXPECT_EQ(rejects == 1, row.message != nullptr && !row.ownRule)
                << "g++ and kvfront disagree";
        }
        ResetMessages();
    }
}

// A row of the compiler's table matches when its specifiers are present, whatever else is set, so
// order matters: Unsigned | Short has to reach 5 before the row for Unsigned alone gives 7. Plain
// Char (1) stays apart from Char | Signed (2), while Signed alone is int (6).
TEST_F(DeclaratorTypes, TheBaseTypeComesFromTheFirstRowWhoseSpecifiersArePresent) {
    struct {
        intptr_t specifiers;
        TpWord code;
    } rows[] = {
        {Unsigned | Short, 5},
        {Short | Int | Unsigned, 5},
        {Long | Double, 14},
        {Signed, 6},
        {Char, 1},
        {Char | Signed, 2},
        {Char | Unsigned, 3},
        {Long | Int | Unsigned, 9},
        {Long, 8},
        {Bool, 10},
        {Unsigned, 7},
        {Void, 30},
    };
    for (auto row : rows) {
        TypeBuffer *b = buffer();
        AddBaseType(row.specifiers, 0, b);
        EXPECT_EQ(words(b), std::vector<TpWord>{row.code}) << std::hex << row.specifiers;
    }
    EXPECT_EQ(printed(), "");
}

TEST_F(DeclaratorTypes, ATypedefBringsItsTypeAndItsQualifiersOnce) {
    Object c = typedefOf("C", chain({15, 6}));
    TypeBuffer *b = buffer();
    // The typedef is already const and Const is given again beside it. The two must merge into one
    // 15; a chain of 15 15 6 would fail.
    AddBaseType(Const | TypedefName, word(c), b);
    EXPECT_EQ(words(b), (std::vector<TpWord>{15, 6}));

    Object r = typedefOf("R", chain({26, 6}));
    // The pointer is built before the base is known, so MakePtrRef cannot see the reference inside
    // R. AddBaseType has to catch it when it joins 18 to 26 6.
    TypeBuffer *p = MakePtrRef(nullptr, 18, 0, buffer());
    AddBaseType(TypedefName, word(r), p);
    EXPECT_NE(printed().find("error: invalid type specifier `"), std::string::npos);
    // An empty unit compiles wherever g++ runs, so the inner call is a probe: it gives -1 when g++
    // is absent, and then -1 is expected here too; otherwise a rejection, 1, is expected.
    EXPECT_EQ(gxxRejects("typedef int &R; R *p;"), gxxRejects("") == -1 ? -1 : 1);

    // A typedef without a type yet (a template type parameter) is appended as itself.
    Object t = typedefOf("T", nullptr);
    TypeBuffer *q = buffer();
    AddBaseType(TypedefName, word(t), q);
    EXPECT_EQ(words(q), (std::vector<TpWord>{61, word(t)}));
}

// The operators are built while the base type is still unknown, so the refusal has to come from
// AddBaseType, once Void meets the operator next to it.
TEST_F(DeclaratorTypes, VoidIsRefusedUnderAReferenceAnArrayOrAPointerToMember) {
    Object s = declareClass("S");
    struct {
        const char *source;
        std::function<TypeBuffer *()> build;
        const char *message;
    } rows[] = {
        {"void &r;", [] { return MakePtrRef(nullptr, 26, 0, buffer()); },
         "cannot declare reference to void type"},
        {"void a[2];", [] { return MakeArray(0, buffer(), literal("2")); },
         "cannot declare array of void type"},
        {"struct S {}; void S::*m;", [s] { return MakePtrRef(s, 22, 0, buffer()); },
         "illegal pointer to member of void type"},
    };
    for (auto &row : rows) {
        SCOPED_TRACE(row.source);
        AddBaseType(Void, 0, row.build());
        EXPECT_NE(printed().find(std::string("error: ") + row.message + "\n"), std::string::npos);
        EXPECT_EQ(gxxRejects(row.source), gxxRejects("") == -1 ? -1 : 1);
    }
}

TEST_F(DeclaratorTypes, ATypeIdGetsItsFunctionObjects) {
    // int (*)(int): a pointer to a function whose type is the return type.
    Block parameters = NewBlock(nullptr, true);
    // The pointer comes first and then the function, as `(*)(int)` reads from the place of the
    // missing name outwards. The 1 is the parameter count, passed separately from the block, which
    // is left empty here.
    TypeBuffer *b =
        MakeFunction(MakePtrRef(nullptr, 18, 0, buffer(nullptr)), parameters, 0, 1, nullptr);
    TypeChain type = TypeOfTypeId(Int, 0, b);
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type[0], 18);
    EXPECT_EQ(type[1], 38);
    // TypeOfTypeId replaces the function part by 38 and a pointer to a function object of kind 6,
    // so the chain is 18, 38, object. The return type has moved into that object's own type.
    Object function = reinterpret_cast<Object>(type[2]);
    EXPECT_EQ(objKind(function), 6);
    EXPECT_EQ(getNumPars(function), 1);
    EXPECT_EQ(getBlock(function), parameters);
    EXPECT_EQ(getType(function)[0], 6);
    EXPECT_EQ(getForward(function), 1);
    FreeType(type);

    // int (S::*)() const: a member function with a const this.
    Object s = declareClass("S");
    TypeBuffer *m =
        MakeFunction(MakePtrRef(s, 22, 0, buffer(nullptr)), nullptr, 1 << 25, 0, nullptr);
    EXPECT_EQ(printed(), "");
    type = TypeOfTypeId(Int, 0, m);
    ASSERT_NE(type, nullptr);
    // A pointer to member takes two words, 22 and the class, so 38 sits at index 2 and the object
    // at index 3, one further than for the plain pointer above.
    EXPECT_EQ(type[0], 22);
    EXPECT_EQ(type[2], 38);
    Object member = reinterpret_cast<Object>(type[3]);
    EXPECT_EQ(objKind(member), 7);
    // No parameters were passed to MakeFunction; the one counted here is the object parameter,
    // which is the first object in the member's block.
    EXPECT_EQ(getNumPars(member), 1);
    TypeChain self = getType(GiveObject(0, getBlock(member)));
    // This reads as a const pointer to const S: the first 15 is on the pointer itself, the second
    // comes from the function's const qualifier.
    EXPECT_EQ(std::vector<TpWord>(self, self + 5),
              (std::vector<TpWord>{15, 18, 15, tpClass, word(s)}));
    FreeType(type);

    EXPECT_EQ(TypeOfTypeId(Int | Defines, 0, buffer(nullptr)), nullptr);
    EXPECT_NE(printed().find("error: cannot define type in new operator, casting, exception or "
                             "conversion function\n"),
              std::string::npos);
}

// A width over 32 is reported but stored as it is (33), while an illegal one is reported and
// stored as 0. Zero is legal for an unnamed field and an error for a named one, hence the two rows
// with the same width.
TEST_F(DeclaratorTypes, ABitFieldTakesItsWidth) {
    struct {
        const char *source;
        const char *name, *width;
        int32_t stored;
        const char *message;
    } rows[] = {
        {"struct S { unsigned x : 3; };", "x", "3", 3, nullptr},
        {"struct S { long long x : 33; };", "x", "33", 33,
         "the width of bit-field is too large (33)"},
        {"struct S { int : 0; };", nullptr, "0", 0, nullptr},
        {"struct S { int x : 0; };", "x", "0", 0, "illegal bit-field size (0)"},
        {"struct S { int x : -1; };", "x", "-1", 0, "illegal bit-field size (-1)"},
    };
    for (auto row : rows) {
        SCOPED_TRACE(row.source);
        // An unnamed bit-field still declares an object, without a name.
        TypeBuffer *b = buffer(row.name);
        // buffer(nullptr) attaches no object, and the width is read back from b->object, so the
        // row without a name gets an object made by hand.
        if (row.name == nullptr)
            b->object = NewObject(CurrentBlock(), 0);
        MakeBitField(b, literal(row.width));
        EXPECT_EQ(objKind(b->object), 4);
        EXPECT_EQ(cellInt(b->object, 7), row.stored);
        std::string out = printed();
        if (row.message != nullptr) {
            EXPECT_NE(out.find(std::string("error: ") + row.message + "\n"), std::string::npos)
                << out;
        } else {
            EXPECT_EQ(out, "");
        }
        ResetMessages();
    }
}

TEST_F(DeclaratorTypes, ADeclarationWithoutDeclaratorsMustDeclareSomething) {
    Object s = declareClass("S");
    // The forward flag separates S from D: `struct S;` passes silently because S is still
    // incomplete, while D, left without the flag here, counts as defined and draws the
    // superfluous-declaration warning.
    setForward(s, 1);
    Object defined = declareClass("D");
    Object u = NewObject(CurrentBlock(), 9);
    setStorage(u, tpUnion);
    struct {
        const char *source;
        intptr_t specifiers;
        Object object;
        const char *message; // nullptr: none
        // Kept apart from message because a message may be a mere warning: for `struct D {};
        // struct D;` this compiler warns and g++ accepts.
        bool gxxRejects;
    } rows[] = {
        {"struct S;", Struct, s, nullptr, false},
        {"int;", Int, nullptr, "error: need an identifier to declare", true},
        {"const struct S;", Const | Struct, s, "error: incorrect usage of `const' or `volatile'",
         true},
        {"static struct S;", Static | Struct, s,
         "error: cannot apply static/external to non-object declaration", true},
        {"struct D {}; struct D;", Struct, defined, "warning: superfluous forward declaration `D'",
         false},
        {"union { int a; };", Union, u, "error: global anonymous union must be static", true},
        {"static union { int a; };", Static | Union, u, nullptr, false},
    };
    for (auto row : rows) {
        SCOPED_TRACE(row.source);
        CheckEmptyDeclaration(row.specifiers, word(row.object));
        std::string out = printed();
        if (row.message != nullptr) {
            EXPECT_NE(out.find(row.message), std::string::npos) << out;
        } else {
            EXPECT_EQ(out, "");
        }
        int rejects = gxxRejects(std::string("int x;\n") + row.source);
        if (rejects >= 0) {
            EXPECT_EQ(rejects == 1, row.gxxRejects);
        }
        ResetMessages();
    }
    // Both union rows reach DeclareAnonymousUnion, the one without static too: its error does not
    // stop the union from being declared.
    EXPECT_EQ(AnonymousUnions, 2);
}

// A lone `long` draws the warning about the supported forms, not the error about the first
// parameter's type. `char *argv[]`, 39 0 18 1, is accepted just as `char **`, 18 18 1, is.
TEST_F(DeclaratorTypes, MainHasItsOwnRules) {
    struct {
        const char *source;
        TypeChain result;
        std::vector<TypeChain> parameters;
        const char *message;
    } rows[] = {
        {"int main(int, char *argv[]) { return 0; }",
         chain({6}),
         {chain({6}), chain({39, 0, 18, 1})},
         nullptr},
        {"int main(int, char **) { return 0; }",
         chain({6}),
         {chain({6}), chain({18, 18, 1})},
         nullptr},
        {"int main(long) { return 0; }",
         chain({6}),
         {chain({8})},
         "warning: we support main() or main(int, char**)"},
        {"void main() {}", chain({30}), {}, "warning: return type for `main' changed to integer"},
        {"int main(long, char **) { return 0; }",
         chain({6}),
         {chain({8}), chain({18, 18, 1})},
         "error: first parameter for `main' must be int"},
        {"int main(int, char *) { return 0; }",
         chain({6}),
         {chain({6}), chain({18, 1})},
         "error: second parameter for `main' must be char **"},
    };
    for (auto &row : rows) {
        SCOPED_TRACE(row.source);
        Object main = makeFunction(6, "main", row.result, {});
        Block block = getBlock(main);
        for (TypeChain p : row.parameters)
            setType(NewObject(block, 5), p);
        setNumPars(main, static_cast<int32_t>(row.parameters.size()));
        CheckMain(main);
        std::string out = printed();
        if (row.message != nullptr) {
            EXPECT_NE(out.find(row.message), std::string::npos) << out;
        } else {
            EXPECT_EQ(out, "");
        }
        // This holds for every row: the result of `void main` starts as 30, and CheckMain changes
        // it to 6 along with its warning.
        EXPECT_EQ(getType(main)[0], 6);
        ResetMessages();
    }
}

} // namespace
