// Declarator code lists built by direct calls, as the grammar makes them, and the types they
// give, read back as declarations; the checks of forbidden combinations; and decltype and auto.

#include "compiler/front/semantics/ConstExpression.h"
#include "compiler/front/semantics/Context.h"
#include "compiler/front/semantics/ExpressionTyping.h"
#include "compiler/front/semantics/Semantics.h"
#include "compiler/front/semantics/Templates.h"
#include "compiler/front/semantics/TreeType.h"
#include "compiler/front/semantics/Types.h"
#include "compiler/front/semantics/tests/TypesFixture.h"
#include "compiler/tree/NodeOps.h"
#include "compiler/tree/TypeChains.h"
#include "compiler/tree/TypeQueries.h"
#include "compiler/tree/Verbalize.h"

#include "compiler/base/kernel/Unavailable.h"
#include "compiler/front/lexer/Words.h"
#include "compiler/front/semantics/Table.h"

#include <map>

namespace QOR::FEC {

// Stand-ins for the evaluator, the expression typing, the token layer and the templates.
std::map<IRI::Node *, int64_t> testConstants;
IRI::TypeElem *testExpressionType = nullptr;

int integralConstExpression(IRI::Node *expr, int64_t *value, bool, IRI::TypeElem *) {
    auto it = testConstants.find(expr);
    if (it == testConstants.end())
        return ICE_NOT_CONSTANT;
    *value = it->second;
    testConstants.erase(it); // the node is destroyed once evaluated; its address may come back
    return ICE_CONSTANT;
}
IRI::TypeElem *fakeTreeType(IRI::Node *, bool) { return testExpressionType; }

namespace testing {

// The types fixture's script of fakes; these tests use none of them.
Neighbours &neighbours() {
    static Neighbours script;
    return script;
}

namespace {

class DeclaratorTypesTest : public TypesTest {
protected:
    void SetUp() override {
        TypesTest::SetUp();
        InitTypes();
        InitTreeType();
        expressionHooks.treeType = fakeTreeType;
        testConstants.clear();
        testExpressionType = nullptr;
    }
    // An expression node the fake front end can place in a message.
    Node *expression() {
        Node *n = CreateNode(N_EMPTY);
        host.nodes.insert_or_assign(n, FTB::SourcePos(0, 1, 1));
        return n;
    }
    Node *constant(int64_t v) {
        Node *n = expression();
        testConstants[n] = v;
        return n;
    }
    static Specs specs(uint64_t bits) {
        Specs s = EmptySpecs();
        s.bits = bits;
        return s;
    }
    static PtrRef op(int32_t code, int32_t cv = 0, TypeElem *cls = nullptr) {
        return PtrRef{cls, code, cv, nullptr};
    }
    std::string spell(uint64_t bits, TSP *tsp) {
        Specs s = specs(bits);
        TypeElem *type = MakeTypeChain(s, tsp, false, true);
        DestroyTypeSpec(tsp);
        return VerbalizeType(type, false, false, false);
    }
};

struct Case {
    const char *declaration;
    const char *expected;
};

TEST_F(DeclaratorTypesTest, DeclaratorsReadAsDeclarations) {
    SmallObject *cls = makeClass("C");
    std::map<std::string, std::string> got;
    Node *bound = CreateNode(N_EMPTY);
    // int *(*f[3])(void): array of 3, pointer, function (void), pointer.
    {
        TSP *t = EmptyType();
        MakeArray(0, t, constant(3), 0, 0);
        MakePtrRef(op(TC_POINTER), t, 0);
        MakeFunction(t, nullptr, 0, 0, RQ_NONE, nullptr, nullptr);
        MakePtrRef(op(TC_POINTER), t, 0);
        got["int *(*f[3])(void)"] = spell(SP_INT, t);
    }
    {
        TSP *t = EmptyType();
        MakeArray(0, t, constant(10), 0, 0);
        MakePtrRef(op(TC_POINTER), t, 0);
        got["int *a[10]"] = spell(SP_INT, t);
    }
    {
        TSP *t = EmptyType();
        MakePtrRef(op(TC_POINTER), t, 0);
        MakeArray(0, t, constant(10), 0, 0);
        got["int (*a)[10]"] = spell(SP_INT, t);
    }
    {
        TSP *t = EmptyType();
        MakePtrRef(op(TC_LREF), t, 0);
        MakeArray(0, t, constant(4), 0, 0);
        got["char (&r)[4]"] = spell(SP_CHAR, t);
    }
    {
        TSP *t = EmptyType();
        MakePtrRef(op(TC_RREF), t, 0);
        got["const int &&r"] = spell(SP_INT | SP_CONST, t);
    }
    {
        TSP *t = EmptyType();
        MakePtrRef(op(TC_PTR_MEMBER, 0, type(cls)), t, 0);
        got["int C::*pm"] = spell(SP_INT, t);
    }
    {
        TSP *t = EmptyType();
        MakePtrRef(op(TC_POINTER, 1), t, 0);
        got["int *const p"] = spell(SP_INT, t);
    }
    {
        TSP *t = EmptyType();
        MakeArray(0, t, nullptr, 0, 0);
        got["int a[]"] = spell(SP_INT, t);
    }
    {
        setFeature(147, true);
        TSP *t = EmptyType();
        MakeArray(0, t, bound, 0, 0);
        got["int v[n]"] = spell(SP_INT, t);
        setFeature(147, false);
    }
    {
        TSP *t = EmptyType();
        got["long long unsigned"] = spell(SP_LONG_LONG | SP_UNSIGNED | SP_INT, t);
    }
    {
        TSP *t = EmptyType();
        got["long double _Complex"] = spell(SP_LONG | SP_DOUBLE | SP_COMPLEX, t);
    }
    {
        TSP *t = EmptyType();
        got["signed char"] = spell(SP_CHAR | SP_SIGNED, t);
    }
    const std::map<std::string, std::string> expected = {
        {"int *(*f[3])(void)",
         VerbalizeType(addArray(addPtr(addFunType(0, addPtr(t(TP_INT)), nullptr, nullptr, false,
                                                  false, false, LK_CPP, 0, RQ_NONE, nullptr)),
                                3),
                       false, false, false)},
        {"int *a[10]", "int *[10]"},
        {"int (*a)[10]", "int (*)[10]"},
        {"char (&r)[4]", "char (&)[4]"},
        {"const int &&r", VerbalizeType(addRRef(addConst(t(TP_INT))), false, false, false)},
        {"int C::*pm",
         VerbalizeType(addPtrMemb(t(TP_INT), type(cls), nullptr), false, false, false)},
        {"int *const p", VerbalizeType(addConst(addPtr(t(TP_INT))), false, false, false)},
        {"int a[]", "int []"},
        {"int v[n]", VerbalizeType(addArray(t(TP_INT), bound), false, false, false)},
        {"long long unsigned", "unsigned long long"},
        {"long double _Complex", "_Complex long double"},
        {"signed char", "signed char"},
    };
    for (const auto &[declaration, text] : expected)
        EXPECT_EQ(got[declaration], text) << declaration;
    EXPECT_EQ(messages(), "");
}

// Forbidden combinations report their diagnostic and declare the fallback type.
TEST_F(DeclaratorTypesTest, ForbiddenCombinationsFallBack) {
    TSP *d = EmptyType();
    MakePtrRef(op(TC_LREF), d, 0);
    MakePtrRef(op(TC_RREF), d, 0); // int &&&x
    EXPECT_EQ(spell(SP_INT, d), "int &");
    EXPECT_NE(messages().find("References to references are not allowed"), std::string::npos);

    d = EmptyType();
    MakePtrRef(op(TC_LREF), d, 0);
    MakePtrRef(op(TC_POINTER), d, 0); // reference, then pointer: accepted as a pointer chain
    d->count = 0;
    d->codes[0].code = 0;
    MakePtrRef(op(TC_POINTER), d, 0);
    MakePtrRef(op(TC_LREF), d, 0); // int &*p
    EXPECT_EQ(spell(SP_INT, d), "int *");
    EXPECT_NE(messages().find("Pointers to references are not allowed"), std::string::npos);

    d = EmptyType();
    MakeFunction(d, nullptr, 0, 0, RQ_NONE, nullptr, nullptr);
    MakeArray(0, d, constant(3), 0, 0); // int f()[3]
    EXPECT_EQ(spell(SP_INT, d), VerbalizeType(fn(t(TP_INT), {}), false, false, false));
    EXPECT_NE(messages().find("Cannot declare function returning array"), std::string::npos);

    d = EmptyType();
    MakeFunction(d, nullptr, 0, 0, RQ_NONE, nullptr, nullptr);
    MakeFunction(d, nullptr, 0, 0, RQ_NONE, nullptr, nullptr); // int f()()
    EXPECT_NE(messages().find("Function cannot return a function"), std::string::npos);
    DestroyTypeSpec(d);

    // The same with a trailing return type on the inner function: its code carries the flag.
    d = EmptyType();
    MakeFunction(d, nullptr, 0, 0, RQ_NONE, nullptr, t(TP_INT));
    int cells = d->count;
    MakeFunction(d, nullptr, 0, 0, RQ_NONE, nullptr, nullptr); // auto f() -> int, then ()
    EXPECT_NE(messages().find("Function cannot return a function"), std::string::npos);
    EXPECT_EQ(d->count, cells); // nothing appended
    DestroyTypeSpec(d);

    d = EmptyType();
    MakeArray(0, d, constant(0), 0, 0); // int a[0]
    EXPECT_EQ(spell(SP_INT, d), "int [1]");
    EXPECT_NE(messages().find("Array must have at least one element"), std::string::npos);

    d = EmptyType();
    MakeArray(0, d, expression(), 0, 0); // int a[n] without variable-length arrays
    EXPECT_EQ(spell(SP_INT, d), "int [1]");
    EXPECT_NE(messages().find("Constant expression required"), std::string::npos);

    d = EmptyType();
    MakePtrRef(op(TC_LREF), d, 0);
    EXPECT_EQ(spell(SP_VOID, d), "void");
    EXPECT_NE(messages().find("Invalid type specifier"), std::string::npos);
}

// A declarator longer than the first cell store grows it; every operator is kept.
TEST_F(DeclaratorTypesTest, LongDeclaratorsGrowTheCellStore) {
    TSP *d = EmptyType();
    constexpr int pointers = 400; // one qualifier and one pointer code each: 800 cells
    for (int i = 0; i < pointers; ++i)
        MakePtrRef(op(TC_POINTER, 1), d, 0);
    EXPECT_EQ(d->count, 2 * pointers);
    EXPECT_GE(d->capacity, d->count + 1);
    Specs s = specs(SP_INT);
    TypeElem *type = MakeTypeChain(s, d, false, true);
    DestroyTypeSpec(d);
    TypeElem *expected = t(TP_INT);
    for (int i = 0; i < pointers; ++i)
        expected = addConst(addPtr(expected));
    EXPECT_EQ(type, expected);
    // The recycled record keeps its grown store and starts empty.
    TSP *again = EmptyType();
    EXPECT_EQ(again, d);
    EXPECT_EQ(again->count, 0);
    DestroyTypeSpec(again);
}

// decltype of a variable is its declared type, of a parenthesised lvalue a reference; auto
// without initializer is reported and becomes int.
TEST_F(DeclaratorTypesTest, DecltypeAndAuto) {
    SmallObject *x = named(ObVar, "x");
    setVarType(x, t(TP_INT));
    Node *ref = CreateNode(N_DATA_REF);
    Semantic(ref) = x;
    L_Value(ref) = true;
    TreeProcessed(ref) = true;
    testExpressionType = t(TP_INT);
    EXPECT_EQ(processDecltype(ref, nullptr), t(TP_INT));
    Node *enclosed = CreateUnTree(CreateNode(N_ENCLOSED), ref);
    EXPECT_EQ(processDecltype(enclosed, nullptr), addRef(t(TP_INT)));
    TreeProcessed(ref) = false; // dependent: kept as a decltype type over the operand
    EXPECT_EQ(NUM(Btype(processDecltype(enclosed, nullptr)), false), TT_DECLTYPE);

    TypeElem *automatic = createAutoType(false);
    EXPECT_EQ(checkNoAuto(automatic, nullptr), t(TP_INT));
    EXPECT_NE(messages().find("'auto' type cannot be deduced"), std::string::npos);
    EXPECT_EQ(checkNoAuto(t(TP_CHAR), nullptr), t(TP_CHAR));

    // A placeholder under pointers, references, arrays and a return type is replaced there,
    // with the qualifiers it carried; a type without one answers null.
    TypeElem *constRef = addRef(addConst(automatic));
    EXPECT_EQ(checkAuto(constRef, t(TP_CHAR)), addRef(addConst(t(TP_CHAR))));
    EXPECT_EQ(checkAuto(constRef, nullptr), constRef);
    EXPECT_EQ(checkAuto(addPtr(addArray(automatic, 3)), t(TP_LONG)),
              static_cast<TypeElem *>(addPtr(addArray(t(TP_LONG), 3))));
    Btype pars[1] = {t(TP_INT)};
    TypeElem *function = addFunType(1, addPtr(automatic), pars, nullptr, false, false, false,
                                    LK_CPP, 0, RQ_NONE, nullptr);
    EXPECT_EQ(checkAuto(function, t(TP_CHAR)),
              static_cast<TypeElem *>(addFunType(1, addPtr(t(TP_CHAR)), pars, nullptr, false, false,
                                                 false, LK_CPP, 0, RQ_NONE, nullptr)));
    EXPECT_EQ(checkAuto(addPtr(t(TP_CHAR)), t(TP_INT)), nullptr);
    EXPECT_EQ(checkNoAuto(addPtr(automatic), nullptr), static_cast<TypeElem *>(addPtr(t(TP_INT))));

    Specs s = specs(SP_AUTO_TYPE);
    TSP *tsp = EmptyType();
    MakeTypeChain(s, tsp, false, true); // no placeholder
    EXPECT_NE(messages().find("'auto' specifier is not allowed here"), std::string::npos);
    DestroyTypeSpec(tsp);
}

TEST_F(DeclaratorTypesTest, DeclarationsWithoutDeclarator) {
    NewTypeDecl(specs(SP_INT)); // int;
    EXPECT_NE(messages().find("Declaration must declare at least one identifier"),
              std::string::npos);
    SmallObject *cls = makeClass("S");
    Specs s = specs(SP_STRUCT | SP_CLASSWORD);
    s.typeObject = cls;
    NewTypeDecl(s); // struct S; for a defined S
    EXPECT_NE(messages().find("Superfluous forward declaration 'S'"), std::string::npos);
    s.bits = SP_STRUCT | SP_STATIC | SP_DEFINES_TYPE | SP_CLASSWORD;
    NewTypeDecl(s); // static struct S { ... };
    EXPECT_NE(messages().find("Specifiers 'static' and 'extern' are not allowed"),
              std::string::npos);
}

// Each type-id context names its own diagnostic for the specifiers it forbids; contexts 0 and 9
// report none of them, and mutable is refused everywhere.
TEST_F(DeclaratorTypesTest, TypeIdContextsReportTheirSpecifiers) {
    struct Row {
        int context;
        uint64_t bits;
        const char *message; // null: nothing reported
    };
    const Row rows[] = {
        {1, SP_STATIC, "Specifiers 'static' and 'extern' are not allowed in argument declaration"},
        {1, SP_TYPEDEF, "'typedef' is not allowed in argument declaration"},
        {1, SP_VIRTUAL, "Cannot use 'friend'/'inline'/'virtual' in parameter declaration"},
        {2, SP_EXTERN, "Cannot specify 'static'/'extern' in type specifiers in 'using'"},
        {3, SP_TYPEDEF, "Cannot specify 'typedef' in type-id"},
        {4, SP_INLINE, "Cannot specify 'friend'/'inline'/'virtual' in conversion function name"},
        {5, SP_STATIC, "Cannot specify 'static'/'extern' in exception declaration"},
        {6, SP_STATIC, "Cannot specify 'static'/'extern' in 'new' expression"},
        {7, SP_TYPEDEF, "Cannot specify 'typedef' in '.' operator"},
        {8, SP_FRIEND, "Cannot specify 'friend'/'inline'/'virtual' in '->' operator"},
        {0, SP_STATIC | SP_TYPEDEF | SP_FRIEND, nullptr},
        {9, SP_STATIC | SP_TYPEDEF | SP_FRIEND, nullptr},
        {3, SP_MUTABLE, "Cannot specify 'mutable' outside class body"},
        {0, SP_MUTABLE, "Cannot specify 'mutable' outside class body"},
    };
    for (const Row &row : rows) {
        TypeElem *type = MakeTypeId(row.context, specs(SP_INT | row.bits), EmptyType(), false);
        EXPECT_EQ(type, t(TP_INT)) << row.context;
        std::string shown = messages();
        if (row.message == nullptr)
            EXPECT_EQ(shown, "") << row.context;
        else
            EXPECT_NE(shown.find(row.message), std::string::npos) << row.context << ": " << shown;
    }
    // A type defined inside a new expression's type-id gives no type at all.
    tokenLayerHooks.newState = [] { return 1; };
    EXPECT_EQ(MakeTypeId(6, specs(SP_STRUCT | SP_DEFINES_TYPE), EmptyType(), false), nullptr);
    EXPECT_NE(messages().find("Type definition is not allowed"), std::string::npos);
    tokenLayerHooks.newState = [] { return 0; };
    EXPECT_NE(MakeTypeId(6, specs(SP_INT | SP_DEFINES_TYPE), EmptyType(), false), nullptr);
    tokenLayerHooks.newState = nullptr;

    // The record goes back with its code array; the next declarator reuses both and builds its
    // own type in them.
    TSP *record = EmptyType();
    MakePtrRef(op(TC_POINTER), record, 0);
    TCCODE *codes = record->codes;
    EXPECT_EQ(MakeTypeId(3, specs(SP_INT), record, false),
              static_cast<TypeElem *>(addPtr(t(TP_INT))));
    TSP *next = EmptyType();
    EXPECT_EQ(next, record);
    EXPECT_EQ(next->codes, codes);
    EXPECT_EQ(MakeTypeId(3, specs(SP_CHAR), next, false), t(TP_CHAR));
    EXPECT_EQ(messages(), "");
}

// Bit-field widths: a negative width, or zero for a named member, is reported and becomes 0; an
// unnamed zero-width field is accepted; a width that is no constant is reported.
TEST_F(DeclaratorTypesTest, BitFieldWidths) {
    InitNames();
    StartTables();
    struct Row {
        const char *name;
        int64_t width; // -100: not a constant
        const char *message;
        int32_t size;
    };
    const Row rows[] = {
        {"a", 3, nullptr, 3},
        {"b", -1, "Illegal bit-field size (-1)", 0},
        {"c", 0, "Illegal bit-field size (0)", 0},
        {nullptr, 0, nullptr, 0},
        {"d", -100, "Constant expression required in bit field", 0},
    };
    for (const Row &row : rows) {
        SmallObject *member = ReserveObject(CurrentScope(), ObVarMemb);
        member->ident = row.name != nullptr ? find_in_hash(row.name, true) : nullptr;
        TSP *tsp = EmptyType();
        EXPECT_EQ(MakeBitField(tsp, row.width == -100 ? expression() : constant(row.width)), tsp);
        DestroyTypeSpec(tsp);
        EXPECT_EQ(getObMode(member), ObBitField) << row.width;
        EXPECT_EQ(getBitFieldSize(member), row.size) << row.width;
        std::string shown = messages();
        if (row.message == nullptr)
            EXPECT_EQ(shown, "") << row.width;
        else
            EXPECT_NE(shown.find(row.message), std::string::npos) << shown;
    }
    RemoveScopes();
}

// Calling-convention codes land on the function they precede or follow; __closure turns the
// pointer around a function into a closure pointer and is an error anywhere else.
TEST_F(DeclaratorTypesTest, FunctionModifiersAndClosures) {
    // int (__fastcall *f)(): pointer, modifiers, function.
    TSP *d = EmptyType();
    MakePtrRef(op(TC_POINTER), d, 0);
    addFunMods(SP_FASTCALL, d, false);
    MakeFunction(d, nullptr, 0, 0, RQ_NONE, nullptr, nullptr);
    Specs s = specs(SP_INT);
    TypeElem *type = MakeTypeChain(s, d, false, true);
    DestroyTypeSpec(d);
    ASSERT_EQ(NUM(Btype(type), false), TT_POINTER);
    EXPECT_EQ(getFunModf(NextCode(type, false, true)), 0x1u);

    // __pascal written after the function is accepted; __stdcall there is not.
    d = EmptyType();
    MakeFunction(d, nullptr, 0, 0, RQ_NONE, nullptr, nullptr);
    addFunMods(SP_PASCAL, d, true);
    s = specs(SP_INT);
    type = MakeTypeChain(s, d, false, true);
    DestroyTypeSpec(d);
    EXPECT_EQ(getFunModf(type), 0x8u);
    EXPECT_EQ(messages(), "");
    d = EmptyType();
    addFunMods(SP_STDCALL, d, true);
    spell(SP_INT, d);
    EXPECT_NE(messages().find("illegal use of function modifiers"), std::string::npos);

    // void (__closure *p)(): the closure comes with the specifiers.
    d = EmptyType();
    MakePtrRef(op(TC_POINTER), d, 0);
    MakeFunction(d, nullptr, 0, 0, RQ_NONE, nullptr, nullptr);
    s = specs(SP_VOID | SP_CLOSURE);
    type = MakeTypeChain(s, d, false, true);
    DestroyTypeSpec(d);
    EXPECT_EQ(NUM(Btype(type), false), TT_CLOSURE);
    EXPECT_EQ(getFunModf(NextCode(type, false, true)), 0u); // the closure bit is not kept
    EXPECT_EQ(messages(), "");

    // __closure on a plain pointer, and on a reference to a function.
    d = EmptyType();
    MakePtrRef(op(TC_POINTER), d, 0);
    EXPECT_EQ(spell(SP_INT | SP_CLOSURE, d), "int *");
    EXPECT_NE(messages().find("illegal use of __closure modifier"), std::string::npos);
    d = EmptyType();
    MakePtrRef(op(TC_LREF), d, 0);
    MakeFunction(d, nullptr, 0, 0, RQ_NONE, nullptr, nullptr);
    spell(SP_VOID | SP_CLOSURE, d);
    EXPECT_NE(messages().find("illegal use of __closure modifier"), std::string::npos);
}

// A typedef name gives its type, also through an access declaration; the auto placeholder
// gives the type that stands for the deduced one.
TEST_F(DeclaratorTypesTest, TypedefNames) {
    SmallObject *i = named(ObTypedef, "I");
    setTypedefType(i, t(TP_UINT));
    SmallObject *access = named(ObAcc, "I");
    setAccOrigin(access, i);
    for (SmallObject *name : {i, access}) {
        TSP *d = EmptyType();
        MakePtrRef(op(TC_POINTER), d, 0);
        Specs s = specs(SP_USER_TYPE);
        s.typeObject = name;
        EXPECT_EQ(MakeTypeChain(s, d, false, true), static_cast<TypeElem *>(addPtr(t(TP_UINT))));
        DestroyTypeSpec(d);
    }
    Specs s = specs(SP_AUTO_TYPE);
    correctionForAuto(s, nullptr, false);
    EXPECT_EQ(s.typeObject, nullptr); // no placeholder asked for
    InitNames();
    StartTables();
    correctionForAuto(s, nullptr, true);
    auto *placeholder = static_cast<SmallObject *>(s.typeObject);
    ASSERT_NE(placeholder, nullptr);
    s.bits = SP_USER_TYPE;
    TSP *d = EmptyType();
    EXPECT_EQ(MakeTypeChain(s, d, false, true), getTypedefParType(placeholder));
    DestroyTypeSpec(d);
    EXPECT_EQ(NUM(Btype(getTypedefParType(placeholder)), false), TT_AUTO);
    RemoveScopes();
}

// A memory space in the specifiers replaces the one a typedef's type already carries.
TEST_F(DeclaratorTypesTest, MemorySpaceReplacesTheTypedefs) {
    SmallObject *i = named(ObTypedef, "D");
    setTypedefType(i, getMemSpecType(t(TP_INT), MS_DSP));
    TSP *d = EmptyType();
    Specs s = specs(SP_USER_TYPE);
    s.typeObject = i;
    s.memorySpace = MemSpec(16);
    TypeElem *r = MakeTypeChain(s, d, false, true);
    DestroyTypeSpec(d);
    EXPECT_EQ(r, static_cast<TypeElem *>(getMemSpecType(t(TP_INT), MemSpec(16))));
    EXPECT_FALSE(hasMemSpec(r, MS_DSP));
}

// The unnamed function that owned a prototype scope is emptied once the type is made; a named
// owner is left alone.
TEST_F(DeclaratorTypesTest, PrototypeOwnersAreEmptied) {
    for (const char *name : {static_cast<const char *>(nullptr), "g"}) {
        SmallObject *owner = named(ObFun, name);
        setFunForward(owner, true);
        BlockTables *block = CreateBlockTables(owner, false);
        TSP *d = EmptyType();
        MakeFunction(d, block, 0, 0, RQ_NONE, nullptr, nullptr);
        EXPECT_EQ(spell(SP_INT, d), VerbalizeType(fn(t(TP_INT), {}), false, false, false));
        EXPECT_EQ(getObMode(owner), name == nullptr ? ObNone : ObFun);
    }
}

// With dialect feature 44 a prototype's parameters move in front of the other objects of its
// block, each group in its order.
TEST_F(DeclaratorTypesTest, ParametersMoveFirstWithFeature44) {
    BlockTables *block = CreateBlockTables(nullptr, false);
    std::vector<SmallObject *> made;
    for (ObModeE kind : {ObVar, ObFormPar, ObTypedef, ObFormPar}) {
        SmallObject *o = ReserveObject(block, kind);
        made.push_back(o);
    }
    setFeature(44, true);
    TSP *d = EmptyType();
    MakeFunction(d, block, 0, 2, RQ_NONE, nullptr, nullptr);
    DestroyTypeSpec(d);
    setFeature(44, false);
    const std::vector<SmallObject *> expected = {made[1], made[3], made[0], made[2]};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(GiveObjectByNum(i, block), expected[size_t(i)]) << i;
}

// A pack parameter outside a template cannot expand: unnamed and last it makes the function an
// ellipsis function, otherwise it is reported.
TEST_F(DeclaratorTypesTest, ParameterPacksOutsideTemplates) {
    for (bool named : {false, true}) {
        BlockTables *block = CreateBlockTables(nullptr, false);
        SmallObject *first = ReserveObject(block, ObFormPar);
        first->ident = find_in_hash("a", true);
        setFormParType(first, t(TP_INT));
        SmallObject *pack = ReserveObject(block, ObFormPar);
        pack->ident = named ? find_in_hash("rest", true) : nullptr;
        setFormParType(pack, t(TP_INT));
        setFormParPack(pack, true);
        TSP *d = EmptyType();
        MakeFunction(d, block, 0, 2, RQ_NONE, nullptr, nullptr);
        Specs s = specs(SP_VOID);
        TypeElem *type = MakeTypeChain(s, d, false, true);
        DestroyTypeSpec(d);
        EXPECT_FALSE(getFormParPack(pack));
        std::string shown = messages();
        if (named) {
            EXPECT_NE(shown.find("the type of a function parameter pack doesn't contain"),
                      std::string::npos);
            EXPECT_EQ(type, fn(t(TP_VOID), {t(TP_INT), t(TP_INT)}));
        } else {
            EXPECT_EQ(shown, "");
            EXPECT_EQ(type, fn(t(TP_VOID), {t(TP_INT)}, true));
        }
    }
}

// decltype names the declared type of a member reached by member access; treatDecltype hands
// the type to the token layer and makes the specifiers name it.
TEST_F(DeclaratorTypesTest, DecltypeOfMembersAndAsSpecifier) {
    SmallObject *m = named(ObVarMemb, "m");
    setVarMembType(m, addConst(t(TP_INT)));
    Node *member = CreateNode(N_DATA_REF);
    Semantic(member) = m;
    Node *access = CreateTripletTree(CreateNode(N_DIR_PTR), expression(), nullptr, member);
    TreeProcessed(access) = true;
    testExpressionType = t(TP_INT);
    EXPECT_EQ(processDecltype(access, nullptr), addConst(t(TP_INT)));
    // An rvalue that is not a name keeps its type.
    Node *sum = CreateNode(N_PLUS);
    TreeProcessed(sum) = true;
    EXPECT_EQ(processDecltype(sum, nullptr), t(TP_INT));

    static uint64_t handed = 1;
    tokenLayerHooks.insertDecltype = [](uint64_t value) { handed = value; };
    Specs s = specs(SP_DECLTYPE | SP_CONST);
    s.decltypeOperand = sum;
    // It ends by leaving the qualified-name level that decltype opened.
    incQualParsingLevel();
    EXPECT_NO_THROW(treatDecltype(&s, SP_DTOR, nullptr));
    EXPECT_EQ(qualLevel(), 0);
    EXPECT_EQ(handed, SP_DTOR);
    EXPECT_EQ(s.bits, SP_DECLTYPE);
    EXPECT_EQ(s.typeObject, t(TP_INT));
    EXPECT_EQ(InsertedDecltype, t(TP_INT));
    EXPECT_TRUE(globClassOwner);
    // A dependent decltype standing alone is a decltype type, resolved at instantiation.
    Node *dependent = CreateNode(N_PLUS);
    s = specs(SP_DECLTYPE);
    s.decltypeOperand = dependent;
    incQualParsingLevel();
    EXPECT_NO_THROW(treatDecltype(&s, 0, nullptr));
    EXPECT_EQ(NUM(Btype(static_cast<TypeElem *>(s.typeObject)), false), TT_DECLTYPE);
    EXPECT_EQ(messages().find("decltype is not allowed here"), std::string::npos);
    tokenLayerHooks.insertDecltype = nullptr;
}

// alignas takes the largest of its constant arguments; one that is not a power of two is
// reported and still counts; a dependent argument leaves the value open.
TEST_F(DeclaratorTypesTest, AlignasEvaluatesItsArguments) {
    Node *e = CreateUnTree(CreateNode(N_ALIGNAS), constant(8));
    AddListNode(e, constant(12), false);
    AddListNode(e, constant(0), false);
    processAlignas(e);
    EXPECT_NE(messages().find("alignment must be a power of 2"), std::string::npos);
    EXPECT_EQ(intptr_t(e->reserve), 12);
    EXPECT_TRUE(TreeProcessed(e));

    Node *dependent = expression();
    ValueDependent(dependent) = true;
    Node *open = CreateUnTree(CreateNode(N_ALIGNAS), dependent);
    processAlignas(open);
    EXPECT_TRUE(ValueDependent(open));
    EXPECT_FALSE(TreeProcessed(open));
    EXPECT_EQ(unevaluatedContext, 0);
}

// Declarations without declarator: an anonymous union at file scope must be static; a friend
// class declaration with no friend pending declares nothing.
TEST_F(DeclaratorTypesTest, AnonymousUnionsAndFriends) {
    InitNames();
    StartTables();
    SmallObject *anon = makeClass(nullptr);
    Specs s = specs(SP_UNION | SP_CLASSWORD | SP_DEFINES_TYPE);
    s.typeObject = anon;
    NewTypeDecl(s);
    EXPECT_NE(messages().find("Global anonymous union must be declared 'static'"),
              std::string::npos);
    setFeature(12, true); // static allowed with a type definition
    s.bits |= SP_STATIC;
    NewTypeDecl(s);
    EXPECT_EQ(messages(), "");

    SmallObject *cls = makeClass("T");
    s = specs(SP_FRIEND | SP_USER_TYPE);
    s.typeObject = cls;
    NewTypeDecl(s);
    EXPECT_EQ(messages(), ""); // friend T; is not a declaration that declares nothing
    RemoveScopes();
}

// A class template named without arguments is reported while parsing, where a declarator
// derives a type from it; after the parse the check is off. An array of a class that holds a
// zero-size array is reported where zero-size arrays are allowed, and kept.
TEST_F(DeclaratorTypesTest, TemplateUsageAndZeroSizeElements) {
    SmallObject *v = makeClass("V");
    setClassTmplPar(v, makeObject(ObTemplPars));
    TSP *d = EmptyType();
    MakePtrRef(op(TC_POINTER), d, 0);
    Specs s = specs(SP_CLASS);
    s.typeObject = v;
    MakeTypeChain(s, d, false, true);
    DestroyTypeSpec(d);
    std::string shown = messages();
    EXPECT_NE(shown.find("Cannot use template 'V' without instantiating"), std::string::npos)
        << shown;
    PassNo1 = 2;
    EXPECT_TRUE(checkTemplateUsage(type(v)));
    PassNo1 = 1;
    EXPECT_FALSE(checkTemplateUsage(v));
    messages();

    SmallObject *holder = makeClass("H");
    setClassUnsized(holder, true);
    for (bool allowed : {false, true}) {
        setFeature(59, allowed);
        d = EmptyType();
        MakeArray(0, d, constant(2), 0, 0);
        s = specs(SP_STRUCT);
        s.typeObject = holder;
        EXPECT_EQ(MakeTypeChain(s, d, false, true),
                  static_cast<TypeElem *>(addArray(type(holder), 2)));
        DestroyTypeSpec(d);
        bool reported = messages().find("Arrays of objects containing zero-size arrays are "
                                        "illegal") != std::string::npos;
        EXPECT_EQ(reported, allowed);
    }
}

} // namespace
} // namespace testing
} // namespace QOR::FEC
