// The conversion nodes: their shape in the tree, the conversions clang makes implicit in the same
// declarations, the checks of the standard part (non-lvalues bound to references, ambiguous,
// inaccessible and virtual bases, bool targets, undetermined conversions) and the deprecated
// string conversion.

#include "compiler/front/semantics/Conv.h"
#include "compiler/front/semantics/CompareTypesConv.h"
#include "compiler/front/semantics/DeclarationServices.h"
#include "compiler/front/semantics/ExpressionTyping.h"
#include "compiler/front/semantics/tests/OverloadingFixture.h"

#include "compiler/base/kernel/Options.h"
#include "compiler/tree/NodeOps.h"
#include "compiler/tree/Verbalize.h"

#include <set>
#include <utility>

namespace QOR::FEC {

// The access of bases as the test scripts it: a base is inaccessible when its pair is listed.
std::set<std::pair<IRI::SmallObject *, IRI::SmallObject *>> inaccessibleBases;

int check_class_accessible(IRI::SmallObject *derived, IRI::SmallObject *base) {
    return inaccessibleBases.count({derived, base}) == 0;
}

namespace testing {
namespace {

class ConvTest : public OverloadingTest {
protected:
    void SetUp() override {
        OverloadingTest::SetUp();
        InitExpressionTyping();
        InitConversions();
        inaccessibleBases.clear();
    }
    void TearDown() override {
        setOptions(&saved);
        OverloadingTest::TearDown();
    }
    // The expression hung as the only operand of a holder node, as in a tree.
    Node *hung(Node *e) {
        CreateUnTree(CreateNode(N_LIST), e);
        return e;
    }
    // A class derived from base along one path, virtual or not, public unless listed.
    SmallObject *derivedFrom(const char *name, SmallObject *base, bool isVirtual) {
        SmallObject *d = klass(name);
        derive(d, base);
        BDHashElem *e = find_base_derived(base, d);
        e->unambiguity[1] = isVirtual ? 0 : 1;
        return d;
    }
    TypeElem *ptr(TypeElem *t) { return addPtr(t); }
    // Converts a node of type S to T as an initialiser would; the node that stands for it.
    Node *convert(Node *e, TypeElem *T) {
        Conv c = CompareTypes(T, NType(e), nullptr, e, nullptr, true, false, false);
        return InsertConversionEx(e, T, &c, false, false);
    }
    std::string trivial(TypeElem *S, TypeElem *T, Conv c, bool lvalue) {
        Node *operand = hung(expr(S, lvalue));
        Node *n = InsertSoftConversion(operand, T, false);
        host.nodes.insert_or_assign(n, FTB::SourcePos(-1, 0, 0));
        try {
            ResolveTrivialConversion(n, S, T, &c, nullptr, false, false);
        } catch (const Btype &) {
            return messages() + "abandoned";
        }
        return messages();
    }

    Options saved = Options();
};

TEST_F(ConvTest, SoftConversionTakesTheOperandsPlace) {
    Node *e = hung(expr(t(TP_INT), true));
    Node *holder = Up(e);
    TreeProcessed(e) = true;
    Node *n = InsertSoftConversion(e, t(TP_LONG), false);
    EXPECT_EQ(Type(n), N_TYPE_CONV);
    EXPECT_EQ(Down(holder), n);
    EXPECT_EQ(Up(n), holder);
    EXPECT_EQ(Down(Right(n)), e);
    EXPECT_EQ(NType(n), t(TP_LONG));
    EXPECT_FALSE(L_Value(n));
    EXPECT_TRUE(TreeProcessed(n));
    auto *record = static_cast<Conv *>(Reserve(n));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->status, CS_CONVERTIBLE);
    EXPECT_EQ(record->kind, 1);

    // In place the node keeps its identity and its former content becomes the operand.
    Node *f = hung(expr(t(TP_INT), true));
    Node *inPlace = InsertSoftConversion(f, addRef(Btype(t(TP_INT))), true);
    EXPECT_EQ(inPlace, f);
    EXPECT_EQ(Type(f), N_TYPE_CONV);
    EXPECT_EQ(Type(Down(Right(f))), N_EMPTY);
    EXPECT_TRUE(L_Value(f)) << "a conversion to an lvalue reference is an lvalue";
    EXPECT_FALSE(TreeProcessed(f));

    Node *g = hung(expr(t(TP_INT), false));
    Node *x = InsertSoftConversion(g, addRRef(Btype(t(TP_INT))), false);
    EXPECT_TRUE(X_Value(x));
    EXPECT_FALSE(L_Value(x));
}

// The implicit conversions clang shows (ImplicitCastExpr, beside its LValueToRValue reads) for
//   struct B {}; struct D : B {};
//   void f(int i, short s, char *p, D *d, float fl) {
//     long l = i; int i2 = s; const char *cp = p; bool b = i; B *bp = d; double db = fl;
//     int i3 = fl; void *vp = p; bool b2 = p; int *np = 0; int same = i; }
// each make one conversion node to the declared type over the initialiser; the initialiser of
// the declared type itself makes none.
TEST_F(ConvTest, ConversionsWhereClangMakesThemImplicit) {
    SmallObject *B = klass("B");
    SmallObject *D = derivedFrom("D", B, false);
    TypeElem *charPtr = ptr(t(TP_CHAR));
    struct Row {
        const char *clangKind;
        TypeElem *source;
        TypeElem *target;
        bool nullLiteral;
    } rows[] = {
        {"IntegralCast", t(TP_INT), t(TP_LONG), false},
        {"IntegralCast", t(TP_SHORT), t(TP_INT), false},
        {"NoOp", charPtr, ptr(addConst(t(TP_CHAR))), false},
        {"IntegralToBoolean", t(TP_INT), t(TP_BOOL), false},
        {"DerivedToBase", ptr(type(D)), ptr(type(B)), false},
        {"FloatingCast", t(TP_FLOAT), t(TP_DOUBLE), false},
        {"FloatingToIntegral", t(TP_FLOAT), t(TP_INT), false},
        {"BitCast", charPtr, ptr(t(TP_VOID)), false},
        {"PointerToBoolean", charPtr, t(TP_BOOL), false},
        {"NullToPointer", t(TP_INT), ptr(t(TP_INT)), true},
    };
    for (const Row &row : rows) {
        Node *e = hung(row.nullLiteral ? literal("0") : expr(row.source, true));
        Node *holder = Up(e);
        Node *n = convert(e, row.target);
        ASSERT_NE(n, nullptr) << row.clangKind;
        EXPECT_EQ(Type(n), N_TYPE_CONV) << row.clangKind;
        EXPECT_EQ(Down(holder), n) << row.clangKind;
        EXPECT_EQ(Down(Right(n)), e) << row.clangKind;
        EXPECT_EQ(NType(n), row.target) << row.clangKind;
        EXPECT_EQ(messages(), "") << row.clangKind;
    }
    Node *same = hung(expr(t(TP_INT), true));
    EXPECT_EQ(convert(same, t(TP_INT)), same) << "no node for a conversion to the same type";
    EXPECT_EQ(Type(Up(same)), N_EMPTY);
}

TEST_F(ConvTest, StandardPartChecksByStatus) {
    SmallObject *X = klass("X");
    TypeElem *intRef = addRef(Btype(t(TP_INT)));
    struct Row {
        const char *what;
        TypeElem *source;
        TypeElem *target;
        ConvStatus status;
        bool lvalue;
        const char *expected; // a part of the messages, "" for none
        bool abandoned;
    } rows[] = {
        {"not convertible", t(TP_INT), ptr(t(TP_INT)), CS_NONE, true, "error 0107", true},
        {"non-lvalue to a reference", t(TP_INT), intRef, CS_CONVERTIBLE, false, "error 0263", true},
        {"lvalue to a reference", t(TP_INT), intRef, CS_CONVERTIBLE, true, "", false},
        {"non-class to a class", t(TP_INT), type(X), CS_CONVERTIBLE, false, "error 0107", true},
        {"undetermined", t(TP_INT), t(TP_LONG), CS_UNKNOWN, false, "", false},
    };
    for (const Row &row : rows) {
        const std::string shown =
            trivial(row.source, row.target, Conv(row.status, nullptr, nullptr, false), row.lvalue);
        EXPECT_NE(shown.find(row.expected), std::string::npos) << row.what << ": " << shown;
        EXPECT_EQ(shown.find("abandoned") != std::string::npos, row.abandoned) << row.what;
        if (*row.expected == '\0') {
            EXPECT_EQ(shown, "") << row.what;
        }
    }
}

TEST_F(ConvTest, AnswersTheConvertedType) {
    Node *operand = hung(expr(t(TP_INT), false));
    Node *n = InsertSoftConversion(operand, t(TP_BOOL), false);
    Conv c(CS_CONVERTIBLE, nullptr, nullptr, false);
    EXPECT_EQ(ResolveTrivialConversion(n, t(TP_INT), t(TP_BOOL), &c, nullptr, false, false),
              t(TP_BOOL));
    EXPECT_EQ(NType(n), t(TP_BOOL));
    Conv unknown(CS_UNKNOWN, nullptr, nullptr, false);
    EXPECT_EQ(ResolveTrivialConversion(n, t(TP_INT), t(TP_LONG), &unknown, nullptr, false, false),
              t(TP_INT))
        << "an undetermined conversion answers the source type";
}

TEST_F(ConvTest, ClassRelationsOfPointersAndMemberPointers) {
    SmallObject *A = klass("A");
    SmallObject *D = derivedFrom("D", A, false);
    SmallObject *V = klass("V");
    SmallObject *W = derivedFrom("W", V, true);
    SmallObject *P = klass("P");
    SmallObject *Q = derivedFrom("Q", P, false);
    inaccessibleBases.insert({Q, P});
    SmallObject *M = klass("M");
    SmallObject *N = derivedFrom("N", M, false);
    find_base_derived(M, N)->unambiguity[0] = 2; // M occurs twice in N
    TypeElem *intOfV = addPtrMemb(t(TP_INT), V, nullptr);
    TypeElem *intOfW = addPtrMemb(t(TP_INT), W, nullptr);
    const Conv implicit(CS_CONVERTIBLE, nullptr, nullptr, false);
    Conv forced = implicit;
    forced.kind = 2;
    struct Row {
        const char *what;
        TypeElem *source;
        TypeElem *target;
        Conv c;
        const char *expected;
        bool abandoned;
    } rows[] = {
        {"derived to base", ptr(type(D)), ptr(type(A)), implicit, "", false},
        {"base to derived through a virtual base", ptr(type(V)), ptr(type(W)), implicit,
         "error 0800", true},
        {"derived to a virtual base", ptr(type(W)), ptr(type(V)), implicit, "", false},
        {"member of a virtual base to the derived", intOfV, intOfW, implicit, "error 0798", true},
        {"member of the derived to its virtual base", intOfW, intOfV, implicit, "error 0799", true},
        {"through an inaccessible base", ptr(type(Q)), ptr(type(P)), implicit, "error 0314", false},
        {"through an ambiguous base", ptr(type(N)), ptr(type(M)), implicit, "error 0313", true},
        {"forced through an ambiguous base", ptr(type(N)), ptr(type(M)), forced, "", false},
    };
    for (const Row &row : rows) {
        const std::string shown = trivial(row.source, row.target, row.c, false);
        EXPECT_NE(shown.find(row.expected), std::string::npos) << row.what << ": " << shown;
        EXPECT_EQ(shown.find("abandoned") != std::string::npos, row.abandoned) << row.what;
        if (*row.expected == '\0') {
            EXPECT_EQ(shown, "") << row.what;
        }
    }
    feature(128, true);
    EXPECT_EQ(trivial(intOfV, intOfW, implicit, false), "")
        << "silent where a member of a virtual base may go to the derived class";
}

TEST_F(ConvTest, InaccessibleBaseReportedWhenInserted) {
    SmallObject *P = klass("P");
    SmallObject *Q = derivedFrom("Q", P, false);
    inaccessibleBases.insert({Q, P});
    Node *e = hung(expr(ptr(type(Q)), false));
    Conv c(CS_CONVERTIBLE, nullptr, nullptr, false);
    Node *n = InsertConversion(e, ptr(type(P)), NType(e), &c, true);
    const std::string shown = messages();
    EXPECT_NE(shown.find("error 0107"), std::string::npos) << shown;
    const size_t first = shown.find("error 0314");
    ASSERT_NE(first, std::string::npos) << shown;
    EXPECT_NE(shown.find("error 0314", first + 1), std::string::npos)
        << "once for the insertion, once for the class relation: " << shown;
    EXPECT_EQ(Type(n), N_TYPE_CONV) << "the node stays";
}

TEST_F(ConvTest, StringLiteralToPointerToNonConstCharacter) {
    Options warn;
    warn.setWarnOldStatics(true);
    setOptions(&warn);
    struct Row {
        NodeTag literal;
        TypeElem *target;
        bool warned;
    } rows[] = {
        {N_STRING, ptr(t(TP_CHAR)), true},
        {N_STRING, ptr(addConst(t(TP_CHAR))), false},
        {N_WSTRING, ptr(t(TP_WCHAR)), true},
        {N_WSTRING, ptr(t(TP_CHAR)), false},
    };
    for (const Row &row : rows) {
        Node *s = CreateNode(row.literal);
        host.nodes.insert_or_assign(s, FTB::SourcePos(-1, 0, 0));
        check_deprecated_conversion(row.target, s);
        EXPECT_EQ(messages().find("warning 0349") != std::string::npos, row.warned)
            << VerbalizeType(row.target, false, false, false);
    }
}

} // namespace
} // namespace testing
} // namespace QOR::FEC
