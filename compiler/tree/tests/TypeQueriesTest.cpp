// Tests of the type predicates and queries: kind and group tests through layers and references,
// sizes and array dimensions.

#include "compiler/tree/TypeQueries.h"

#include "compiler/tree/ConstValues.h"
#include "compiler/tree/TypeChains.h"
#include "compiler/tree/TypesDescription.h"
#include "compiler/tree/tests/TreeHarness.h"

#include <string>

namespace QOR::IRI {
namespace {

using testing::TreeTest;

// Checks type predicates and size queries on types built by hand from the fixture tree's
// fundamental types. A test wraps a base type in references, pointers, arrays or memory-space
// layers and asks how much of that wrapping a query sees through. The size tests first install a
// description per kernel, because the sizes asked for in bits come from there. Types are compared
// by address, which works because building an equal type again yields the same element.
class TypeQueriesTest : public TreeTest {
protected:
    TypeElem *fund(TPCODE c) { return tree().getFundamentalTypes()[c]; }

    // Kernel k's description: every fundamental type `units` addressable units of 8 bits.
    void describe(int k, int units) {
        // The same placement goes into all entries: with 4 units a type has size 4, alignment 4
        // and 32 value bits, with 2 units 16 bits.
        std::string names[TPCODE_COUNT];
        TypesDescriptionImpl::FundamentalEntry entries[TPCODE_COUNT];
        for (int i = 0; i < TPCODE_COUNT; ++i)
            entries[i] = {{units, units, 8 * units}, nullptr};
        TypesDescriptionImpl::DataHolder d{TPCODE_COUNT, entries,  TP_SCHAR, TP_INT, TP_USHORT,
                                           TP_UINT,      TP_UCHAR, {4, 4},   {4, 4}, {4, 4},
                                           {8, 4},       8,        {8, 4}};
        tree().setTypesDescription(new TypesDescriptionImpl(&d), k);
    }
};

TEST_F(TypeQueriesTest, FundamentalGroups) {
    struct Case {
        TPCODE code;
        bool integer, chr, sgn, uns, boolean, real, promoted;
    };
    // Plain char and wchar_t count as characters but are neither signed nor unsigned here,
    // char16_t is an integer but no character, and void belongs to no group except the basic
    // types.
    const Case cases[] = {
        {TP_CHAR, true, true, false, false, false, false, false},
        {TP_SCHAR, true, true, true, false, false, false, false},
        {TP_UINT, true, false, false, true, false, false, true},
        {TP_BOOL, true, false, false, false, true, false, false},
        {TP_BIT, true, false, false, false, true, false, false},
        {TP_WCHAR, true, true, false, false, false, false, false},
        {TP_CHAR16, true, false, false, false, false, false, false},
        {TP_DOUBLE, false, false, false, false, false, true, true},
        {TP_VOID, false, false, false, false, false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        TypeElem *t = getMemSpecType(fund(c.code), MS_DSP); // grp looks through the layer
        EXPECT_EQ(grpINTEGER(t), c.integer);
        EXPECT_EQ(grpCHAR(t), c.chr);
        EXPECT_EQ(grpSIGNED(t), c.sgn);
        EXPECT_EQ(grpUNSIGNED(t), c.uns);
        EXPECT_EQ(grpBOOL(t), c.boolean);
        EXPECT_EQ(grpREAL(t), c.real);
        EXPECT_EQ(grpPROMOTED(t), c.promoted);
        EXPECT_TRUE(grpBASIC(t));
    }
    // The class tests ask for one kind, not a group: unsigned long is not classUNSIGNED. For
    // classBOOL, bit counts as bool, even behind a reference.
    EXPECT_TRUE(classUNSIGNED(fund(TP_UINT)));
    EXPECT_FALSE(classUNSIGNED(fund(TP_ULONG)));
    EXPECT_TRUE(classBOOL(addRef(fund(TP_BIT))));
    EXPECT_TRUE(classVOID(fund(TP_VOID)));
}

TEST_F(TypeQueriesTest, ThroughReferences) {
    TypeElem *refToPtr = addRef(addPtr(fund(TP_INT)));
    // classPOINTER drops the reference first and finds the pointer, grpPOINTER does not, and
    // classREFERENCE judges the outermost element.
    EXPECT_TRUE(classPOINTER(refToPtr));
    EXPECT_FALSE(grpPOINTER(refToPtr));
    EXPECT_TRUE(classREFERENCE(refToPtr));
    // A fundamental type has nothing beneath it, so the step down ends in null.
    EXPECT_EQ(NextCode(fund(TP_INT), true, true), nullptr);
    TypeElem *layer = getMemSpecType(fund(TP_INT), MS_DSP);
    EXPECT_EQ(NextCode(layer, false, false), fund(TP_INT));
    EXPECT_EQ(fund_btype(addRRef(layer)), fund(TP_INT));
}

TEST_F(TypeQueriesTest, Arrays) {
    // Built from the inside out, this is int[3][4]: 3 × 4 = 12 elements, and dimension 2, counted
    // from 1 at the outside, is 4.
    TypeElem *a = addArray(addArray(fund(TP_INT), 4), 3);
    EXPECT_EQ(HowManyElements(a), 12);
    EXPECT_EQ(ArrayDimensions(a), 2);
    EXPECT_EQ(ArrayDimension(a, 2, nullptr), 4);
    EXPECT_EQ(ArrayTermType(a), fund(TP_INT));
    EXPECT_EQ(HowManyElements(fund(TP_INT)), 1);

    Node *dim = node(N_DATUM);
    TypeElem *vla = addArray(fund(TP_INT), dim);
    Node *got = nullptr;
    // A bound known only as an expression gives size -1; the optional second argument receives the
    // node of that expression.
    EXPECT_EQ(SIZ(vla), -1);
    EXPECT_EQ(SIZ(vla, &got), -1);
    EXPECT_EQ(got, dim);

    TypeElem *constInts = addArray(addConst(fund(TP_INT)), 5);
    // The const sits on the elements, not on the array, so only the Ex variants look far enough to
    // find and remove it.
    EXPECT_TRUE(isConstEx(constInts));
    EXPECT_FALSE(isConst(constInts));
    EXPECT_EQ(delConstEx(constInts), static_cast<TypeElem *>(addArray(fund(TP_INT), 5)));
}

TEST_F(TypeQueriesTest, DimensionsAndVariablyModifiedTypes) {
    TypeElem *vla = addArray(fund(TP_INT), node(N_DATUM));
    Node *first = calculateDimension(vla);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->tag, N_ARRAY_DIMENSION);
    EXPECT_EQ(first->semantic, vla);
    // A dimension is handed out once: the second call for the same array answers null, so a caller
    // does not evaluate the bound twice.
    EXPECT_EQ(calculateDimension(vla), nullptr);

    TypeElem *vla2 = addArray(fund(TP_INT), node(N_DATUM));
    EXPECT_TRUE(variablyModifiedType(addPtr(vla2), false, false, nullptr));
    Btype pars[1] = {addPtr(vla2)};
    TypeElem *f = addFunType(1, fund(TP_VOID), pars, nullptr, false, false, false, LK_CPP, 0,
                             RQ_NONE, nullptr);
    // The parameter is a pointer to a variable-length array, but the function type counts as
    // variably modified only when the second argument asks for parameters to be examined.
    EXPECT_FALSE(variablyModifiedType(f, false, false, nullptr));
    EXPECT_TRUE(variablyModifiedType(f, true, false, nullptr));

    Node *dims = nullptr;
    EXPECT_TRUE(variablyModifiedType(addArray(vla2, node(N_DATUM)), false, false, &dims));
    EXPECT_NE(dims, nullptr);
}

TEST_F(TypeQueriesTest, SizesComeFromTheKernelsDescription) {
    describe(0, 4);
    describe(1, 2);
    TypeElem *i = fund(TP_INT);
    EXPECT_EQ(getTypeCore(i), 0);
    EXPECT_EQ(getFundamentalSize(i), 32);
    TypeElem *onCore1 = getMemSpecType(fund(TP_SHORT), MemSpec(0x21));
    // The memory space 0x21 leads to kernel 1, whose description says 2 units, hence 2 × 8 = 16
    // bits instead of the 32 of kernel 0.
    EXPECT_EQ(getTypeCore(onCore1), 1);
    EXPECT_EQ(getFundamentalSize(onCore1), 16);

    // An unknown attribute names no kernel: the type is sized by the kernel beneath it.
    TypeElem *attributed = addUnknownAttribute(fund(TP_LONG), "odd");
    EXPECT_EQ(getTypeCore(attributed), 0);
    EXPECT_EQ(getFundamentalSize(attributed), 32);
    // A kernel the tree does not describe is not looked up.
    EXPECT_EQ(getFundamentalSize(getMemSpecType(fund(TP_CHAR), MemSpec(0x05))), 0);

    EXPECT_EQ(getCValueSize(addArray(fund(TP_INT), 3)), 12);
    EXPECT_EQ(getCValueSize(addRef(fund(TP_INT))), POINTER_IMAGE_SIZE);
    // Constant images do not follow the description: double takes 8 bytes although kernel 0
    // describes it with 4 units.
    EXPECT_EQ(getCValueSize(fund(TP_DOUBLE)), 8);
}

} // namespace
} // namespace QOR::IRI
