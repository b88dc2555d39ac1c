// Tests of the type-chain builders: shared kinds are one element, qualifiers and layers travel as
// they should, and function types are rebuilt through the table.

#include "compiler/tree/TypeChains.h"
#include "compiler/tree/BlockTables.h"
#include "compiler/tree/TypeQueries.h"

#include "compiler/tree/tests/TreeHarness.h"

namespace QOR::IRI {
namespace {

using testing::TreeTest;

// Builds type chains on the fundamental types of the current tree and checks mostly by comparing
// addresses. Equal pointers mean that a builder found an existing element, different ones that the
// requests count as separate types or that the builder makes a new element per call. Sharing can
// be seen only inside one test, because the fixture gives each test its own tree. Later tests take
// layers off again and expect to arrive back at the very element they began with.
class TypeChainsTest : public TreeTest {
protected:
    TypeElem *fund(TPCODE c) { return tree().getFundamentalTypes()[c]; }
    TypeElem *intT() { return fund(TP_INT); }
};

TEST_F(TypeChainsTest, SharedBuildersReturnOneElement) {
    TypeElem *i = intT();
    EXPECT_EQ(static_cast<TypeElem *>(addPtr(i)), static_cast<TypeElem *>(addPtr(i)));
    // The const belongs to the pointed-to type, so it is part of what tells two pointer types
    // apart.
    EXPECT_NE(static_cast<TypeElem *>(addPtr(addConst(i))), static_cast<TypeElem *>(addPtr(i)));
    EXPECT_EQ(static_cast<TypeElem *>(addArray(i, 10)), static_cast<TypeElem *>(addArray(i, 10)));
    EXPECT_NE(static_cast<TypeElem *>(addArray(i, 10)), static_cast<TypeElem *>(addArray(i, 11)));
    EXPECT_EQ(addClos(i), addClos(i));
    EXPECT_EQ(addPack(i, 0), addPack(i, 0));
    // The same type and index still give two elements, because a pack and a pack element are
    // different kinds.
    EXPECT_NE(addPack(i, 1), addPackElem(i, 1));
    bool created = false;
    SmallObject *cls = makeObject(ObClass);
    setClassType(cls, createClassType(cls));
    TypeElem *pm = addPtrMemb(i, cls, &created);
    EXPECT_TRUE(created);
    // created is still true from the first call, so the builder has to write false when it finds
    // an existing element, not leave the flag alone.
    EXPECT_EQ(static_cast<TypeElem *>(addPtrMemb(i, cls, &created)), pm);
    EXPECT_FALSE(created);
    EXPECT_EQ(OBJ(pm), cls);
}

TEST_F(TypeChainsTest, References) {
    TypeElem *i = intT();
    TypeElem *lref = addRef(i);
    TypeElem *rref = addRRef(i);
    EXPECT_EQ(addRef(lref), lref);
    // References collapse as in C++: an lvalue reference wins in every mix, and only an rvalue
    // reference to an rvalue reference stays one.
    EXPECT_EQ(addRef(rref), lref);
    EXPECT_EQ(addRRef(lref), lref);
    EXPECT_EQ(addRRef(rref), rref);
    // A reference can't itself be const, so the qualifier is dropped and no layer is added.
    EXPECT_EQ(addConst(lref), lref);
}

TEST_F(TypeChainsTest, VariableLengthArrays) {
    Node *dim = node(N_DATUM);
    // With a node as its dimension an array is never shared here, even for the same node twice,
    // unlike the arrays with a constant size.
    TypeElem *a = addArray(intT(), dim);
    TypeElem *b = addArray(intT(), dim);
    EXPECT_NE(a, b);
    EXPECT_TRUE(isVLA(a));
    EXPECT_TRUE(isVLADerived(a));
    TypeElem *outer = addArray(a, 3);
    // isVLA judges the outermost array only, and that has the constant size 3. isVLADerived also
    // looks at the element types, through two constant layers in the last case but one.
    EXPECT_FALSE(isVLA(outer));
    EXPECT_TRUE(isVLADerived(outer));
    EXPECT_TRUE(isVLADerived(addArray(outer, 2)));
    EXPECT_FALSE(isVLADerived(addArray(intT(), 3)));
}

TEST_F(TypeChainsTest, FunctionTypes) {
    Btype pars[2] = {intT(), fund(TP_CHAR)};
    // Fixes everything but the default arguments and the exception list, so a difference between
    // two results comes from those two.
    auto make = [&](Node **defs, Node *ex) {
        return static_cast<TypeElem *>(
            addFunType(2, intT(), pars, defs, false, false, false, LK_CPP, 0, RQ_NONE, ex));
    };
    TypeElem *f = make(nullptr, nullptr);
    EXPECT_EQ(make(nullptr, nullptr), f);
    Node *defs[2] = {nullptr, node(N_DATUM)};
    // Default arguments keep a function type from being shared: the same array passed twice gives
    // two elements.
    EXPECT_NE(make(defs, nullptr), make(defs, nullptr));

    // throw() and throw(int) are two types; throw(int) twice is one.
    Node *intNode = node(N_DATUM);
    intNode->semantic = intT();
    TypeElem *throwsNothing = make(nullptr, list(N_LIST, {}));
    TypeElem *throwsInt = make(nullptr, list(N_LIST, {intNode}));
    EXPECT_NE(throwsNothing, throwsInt);
    EXPECT_NE(throwsNothing, f);
    // The list is built anew, so finding throwsInt requires comparing the listed types, not the
    // list's address.
    EXPECT_EQ(make(nullptr, list(N_LIST, {intNode})), throwsInt);
    EXPECT_EQ(make(nullptr, list(N_LIST, {})), throwsNothing);
    EXPECT_NE(getFunExceptions(throwsInt), nullptr);

    TypeElem *c = setFunLink(f, LK_C, false, 0);
    EXPECT_NE(c, f);
    EXPECT_EQ(getFunLink(c), LK_C);
    // Asking for the linkage the type already has returns it unchanged.
    EXPECT_EQ(setFunLink(f, LK_CPP, false, 0), f);
    TypeElem *cv = setFunCV(f, true, false);
    EXPECT_TRUE(getFunC(cv));
    EXPECT_EQ(getNumPars(Btype(cv)), 2);
    // Taking the const off rebuilds the type through the table, which leads back to f and not to
    // an equal copy.
    EXPECT_EQ(setFunCV(cv, false, false), f);
}

TEST_F(TypeChainsTest, ExceptionSpecsEqual) {
    Node *a = node(N_DATUM);
    a->semantic = intT();
    Node *b = node(N_DATUM);
    b->semantic = fund(TP_CHAR);
    EXPECT_TRUE(exceptionSpecsEqual(nullptr, nullptr));
    // An empty list is a specification that allows nothing, while null is no specification at all.
    EXPECT_FALSE(exceptionSpecsEqual(list(N_LIST, {}), nullptr));
    EXPECT_FALSE(exceptionSpecsEqual(list(N_LIST, {}), node(N_DATUM)));
    EXPECT_TRUE(exceptionSpecsEqual(list(N_LIST, {}), list(N_LIST, {})));
    EXPECT_FALSE(exceptionSpecsEqual(list(N_LIST, {}), list(N_LIST, {a})));
    EXPECT_FALSE(exceptionSpecsEqual(list(N_LIST, {a}), list(N_LIST, {})));
    EXPECT_FALSE(exceptionSpecsEqual(list(N_LIST, {a}), list(N_LIST, {b})));
    // The first elements agree, so the comparison must also notice that one list ends earlier.
    EXPECT_FALSE(exceptionSpecsEqual(list(N_LIST, {a}), list(N_LIST, {a, b})));
    EXPECT_TRUE(exceptionSpecsEqual(list(N_LIST, {a, b}), list(N_LIST, {a, b})));
}

TEST_F(TypeChainsTest, QualifierLayers) {
    TypeElem *i = intT();
    EXPECT_EQ(getModfType(i, 3), i);
    // The qualifiers are bits in one number: 5 is const (1) plus restrict (4), so removing
    // restrict below leaves 1.
    TypeElem *r = setQuals(i, 5);
    EXPECT_TRUE(isConst(r));
    EXPECT_EQ(typeElement(r)->tag, TT_MODF);
    EXPECT_EQ(getQuals(r), 5u);
    EXPECT_TRUE(isRestrict(r));
    EXPECT_EQ(delQuals(r), i);
    // Conversion to Btype drops the qualifier layer.
    EXPECT_EQ(static_cast<TypeElem *>(Btype(r)), i);
    EXPECT_EQ(setQuals(i, 5), r);
    EXPECT_EQ(getQuals(delRestrict(r)), 1u);
    EXPECT_EQ(getQuals(addStatic(addVolat(i))), 10u);

    TypeElem *dsp = getMemSpecType(i, MS_DSP);
    // Adding a memory specifier that is already there must not stack a second layer.
    EXPECT_EQ(getMemSpecType(dsp, MS_DSP), dsp);
    EXPECT_EQ(getMemSpecType(i, MS_DSP), dsp);
    EXPECT_TRUE(hasMemSpec(dsp, MS_DSP));
    EXPECT_EQ(skipMemSpec(dsp), i);
    EXPECT_TRUE(isConst(getMemSpecType(addConst(i), MS_DSP)));

    std::string text = "weird";
    // The text comes from a separate buffer, so the next lookup can match only by characters, not
    // by address.
    TypeElem *u = addUnknownAttribute(i, text.c_str());
    EXPECT_EQ(addUnknownAttribute(i, "weird"), u);
    EXPECT_STREQ(getUnknownAttributeString(u), "weird");
}

TEST_F(TypeChainsTest, Hashes) {
    TypeElem *p = addPtr(intT());
    EXPECT_EQ(getHash(addConst(p)), getHash(p) + 17);
    // const adds 17 and volatile 35, together 52.
    EXPECT_EQ(getHash(addVolat(addConst(p))), getHash(p) + 52);
    // Each character c adds 7c + 3: 682 for 'a' and 689 for 'b', 1371 in all.
    EXPECT_EQ(getStringHash("ab", 2), 7u * 'a' + 3 + 7u * 'b' + 3);
    // The byte counts as a signed char, -1, and the sum of -4 wraps around as unsigned.
    EXPECT_EQ(getStringHash("\xff", 1), unsigned(-7 + 3));
    EXPECT_EQ(get_tree_hash(nullptr), 0u);
    for (int c = 0; c < TPCODE_COUNT; ++c)
        EXPECT_EQ(static_cast<TypeElem *>(getFundamentalType(TPCODE(c))), fund(TPCODE(c)));
}

TEST_F(TypeChainsTest, ObjectKeyedTypes) {
    SmallObject *o = makeObject(ObTypedef);
    EXPECT_EQ(getTypeType(o), getTypeType(o));
    EXPECT_EQ(OBJ(getTypeType(o)), o);
    EXPECT_EQ(getPackElemType(o, 2), getPackElemType(o, 2));
    EXPECT_NE(getPackElemType(o, 2), getPackElemType(o, 3));
    EXPECT_EQ(OBJ(getPackElemType(o, 2)), o);
    EXPECT_EQ(add_auto_type(o), add_auto_type(o));
    Node *n = node(N_DATUM);
    EXPECT_EQ(add_qual_type(n), add_qual_type(n));
    // add_qual_type shares by node, but add_node_type makes a new element at each call, even for
    // the same node.
    EXPECT_NE(add_node_type(n), add_node_type(n));

    SmallObject *a = makeObject(ObClass);
    SmallObject *b = makeObject(ObClass);
    SmallObject *c = makeObject(ObClass);
    TypeElem *ta = createClassType(a);
    // Two class objects with no block in common are two types.
    EXPECT_NE(static_cast<TypeElem *>(createClassType(c)), ta);
    // Another object of the same class (sharing its block) finds the element.
    BlockTables *block = CreateBlockTables(a, false);
    setClassLocals(a, block);
    setClassLocals(b, block);
    EXPECT_EQ(static_cast<TypeElem *>(createClassType(b)), ta);
}

} // namespace
} // namespace QOR::IRI
