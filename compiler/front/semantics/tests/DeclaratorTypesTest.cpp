// Declarator code lists built by direct calls, as the grammar makes them, and the types they
// give, read back as declarations; the checks of forbidden combinations; and decltype and auto.

#include "compiler/front/semantics/ConstExpression.h"
#include "compiler/front/semantics/ExpressionTyping.h"
#include "compiler/front/semantics/Semantics.h"
#include "compiler/front/semantics/TreeType.h"
#include "compiler/front/semantics/Types.h"
#include "compiler/front/semantics/tests/TypesFixture.h"
#include "compiler/tree/NodeOps.h"
#include "compiler/tree/TypeChains.h"
#include "compiler/tree/TypeQueries.h"
#include "compiler/tree/Verbalize.h"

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
IRI::TypeElem *Tree_Type(IRI::Node *, bool) { return testExpressionType; }
IRI::TypeElem *Tree_TypeExEx(IRI::Node *, bool) { return testExpressionType; }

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

} // namespace
} // namespace testing
} // namespace QOR::FEC
