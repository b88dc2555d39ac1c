// New and delete expressions over classes built in the test: the allocation and deallocation
// functions chosen (class-specific, global, placement forms), the constructor of an array new
// and its error without a default constructor, the argument list handed to the allocation
// function, and the deallocation function and destructor of the four delete forms. The class
// completion that defines implicit members on use is not part of this program: the test's own
// check records what it is asked for.

#include "compiler/front/semantics/Delete.h"
#include "compiler/front/semantics/ExpressionTyping.h"
#include "compiler/front/semantics/LookUp.h"
#include "compiler/front/semantics/New.h"
#include "compiler/front/semantics/Overloading.h"
#include "compiler/front/semantics/ParserServices.h"
#include "compiler/front/semantics/Semantics.h"
#include "compiler/front/semantics/Tree2.h"
#include "compiler/front/semantics/tests/OverloadingFixture.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/NodeOps.h"
#include "compiler/tree/ObjectAttributes.h"
#include "compiler/tree/TypeChains.h"

#include <vector>

namespace QOR::FEC {
namespace testing {
// Types new and delete expressions and reads the outcome from the finished node: Reserve holds the
// function chosen, Semantic the constructor of an array new and NType the result type, while a new
// node keeps its deallocation function and argument list on its right child. Tests first enter a
// class and its functions, where order matters because the latest declaration heads the overload
// chain. SetUp() selects pass 2, as typing is put off in pass 1. This list is shared with the
// CheckDefaultCtor functions, which lie outside the fixture and append to it; SetUp() empties it.
std::vector<IRI::SmallObject *> definedOnUse;
}
// The members whose definition on use the typing asks the class completion for.
void CheckDefaultCtor(IRI::Node *, IRI::SmallObject *member, bool) {
    testing::definedOnUse.push_back(member);
}
// Both overloads append to the same list, so a test can see which members were asked for and in
// what order, but not through which of the two calls.
void CheckDefaultCtor(IRI::SmallObject *, IRI::Node *, int, bool, IRI::SmallObject *member) {
    testing::definedOnUse.push_back(member);
}
} // namespace QOR::FEC

namespace QOR::FEC::testing {
namespace {

class NewDeleteTest : public OverloadingTest {
protected:
    void SetUp() override {
        OverloadingTest::SetUp();
        InitExpressionTyping();
        // PassNo is a global that outlives the test, so its value is kept here and put back in
        // TearDown().
        savedPass = PassNo;
        PassNo = 2;
        definedOnUse.clear();
        globalNew = CreateMallocFunction();
        globalDelete = CreateFreeFunction();
        // These lookups supply the functions expected for the global new forms and the global
        // array delete. For the global scalar delete, tests expect the function that
        // CreateFreeFunction() returned.
        globalScalarNew = FindGlobalNew(false);
        globalArrayNew = FindGlobalNew(true);
        globalArrayDelete = FindGlobalDelete(true);
    }
    void TearDown() override {
        PassNo = savedPass;
        OverloadingTest::TearDown();
    }
    Node *placed(Node *n) {
        // An entry already present for the same node pointer is overwritten, not kept.
        host.nodes.insert_or_assign(n, FTB::SourcePos(-1, 0, 0));
        return n;
    }
    TypeElem *ptr(TypeElem *type) { return addPtr(type); }
    TypeElem *voidPtr() { return ptr(t(TP_VOID)); }
    TypeElem *sizeType() { return size_t_type; }
    // A public member function of the class, joining the overload chain of its name as the
    // class declarations do: the latest declaration heads the chain.
    SmallObject *memberFunction(SmallObject *cls, XSYM *name, int ctorDtor, TypeElem *type) {
        // Looked up before the new object is added; afterwards the lookup could find the new
        // object itself and the chain would link to its own head. The result is null for the first
        // function of a name, which ends the chain.
        SmallObject *head = FindInScopeInt(getClassLocals(cls), nullptr, name, 0, false, false);
        SmallObject *f = AddId(name, ObFunMemb, getClassLocals(cls));
        setFunMembCtorDtor(f, ctorDtor);
        setFunMembType(f, type);
        setFunMembAccess(f, AC_PUBLIC);
        setFunMembLocals(f, CreateBlockTables(f, false));
        StoreOwner(getBlock(f), cls);
        setOverload(f, head);
        return f;
    }
    // A static member allocation or deallocation function of the class; usual marks the
    // deallocation function the class layout chose as the class's usual one.
    SmallObject *allocator(SmallObject *cls, XSYM *name, TypeElem *type, bool usual = false) {
        SmallObject *f = memberFunction(cls, name, 0, type);
        setFunMembMode(f, ST_STATIC);
        setFunMembDealloc(f, usual);
        return f;
    }
    SmallObject *constructor(SmallObject *cls, std::initializer_list<TypeElem *> pars) {
        setClassCtor(cls, true);
        return memberFunction(cls, getObXIdent(cls), 1, fn(t(TP_VOID), pars));
    }
    SmallObject *destructor(SmallObject *cls) {
        setClassDtor(cls, true);
        // Constructors and destructors are both entered under the name of the class; the value 1
        // or 2 tells them apart.
        return memberFunction(cls, getObXIdent(cls), 2, fn(t(TP_VOID), {}));
    }
    // A typed operand of the type.
    Node *operand(TypeElem *type) {
        Node *n = expr(type, false);
        // The type was given by hand, so the operand is marked as processed already.
        TreeProcessed(n) = true;
        return n;
    }
    Node *newNode(NodeTag tag, TypeElem *type, Node *placement = nullptr) {
        // The call with four arguments builds the node and the call with one argument types it.
        // The position is recorded in between, so that it is there when typing reports an error.
        Node *node = placed(ProcessNewExpression(tag, placement, type, nullptr));
        ProcessNewExpression(node);
        return node;
    }
    Node *deleteNode(NodeTag tag, TypeElem *type) {
        Node *node = CreateUnTree(placed(CreateNode(tag)), operand(type));
        CommonProcessDelete(node);
        return node;
    }
    static SmallObject *deallocationOf(Node *newNode) {
        // Here Reserve is read from the right child, unlike allocationOf(), which reads it from
        // the new node itself.
        return static_cast<SmallObject *>(Reserve(Right(newNode)));
    }
    static SmallObject *allocationOf(Node *node) {
        return static_cast<SmallObject *>(Reserve(node));
    }

    int32_t savedPass = 0;
    SmallObject *globalNew = nullptr, *globalDelete = nullptr, *globalScalarNew = nullptr,
                *globalArrayNew = nullptr, *globalArrayDelete = nullptr;
};

TEST_F(NewDeleteTest, ClassNewTakesTheClassFunctionsAndTheGlobalFormTheGlobalOnes) {
    SmallObject *cls = klass("S");
    SmallObject *ownNew = allocator(cls, NameNew, fn(voidPtr(), {sizeType()}));
    SmallObject *sized = allocator(cls, NameDelete, fn(t(TP_VOID), {voidPtr(), sizeType()}));
    // Of the two scalar deletes, this one carries the usual mark and is the one expected for a
    // plain new of S.
    SmallObject *usual = allocator(cls, NameDelete, fn(t(TP_VOID), {voidPtr()}), true);
    (void)sized;
    SmallObject *ownArrayNew = allocator(cls, NameArrayNew, fn(voidPtr(), {sizeType()}));
    SmallObject *ownArrayDelete =
        allocator(cls, NameArrayDelete, fn(t(TP_VOID), {voidPtr()}), true);
    struct Row {
        // The tag can change during typing: N_NEW of an array type is expected to end as
        // N_NEW_ARRAY.
        NodeTag written, typed;
        TypeElem *type;
        SmallObject *allocation, *deallocation;
        TypeElem *result;
    };
    TypeElem *S = type(cls);
    // A new of S[3] has type pointer to S, because the outermost dimension is dropped from the
    // result.
    TypeElem *S3 = addArray(S, 3);
    const Row rows[] = {
        {N_NEW, N_NEW, S, ownNew, usual, ptr(S)},
        {N_GLOBAL_NEW, N_GLOBAL_NEW, S, globalScalarNew, globalDelete, ptr(S)},
        {N_NEW, N_NEW_ARRAY, S3, ownArrayNew, ownArrayDelete, ptr(S)},
        {N_GLOBAL_NEW, N_GLOBAL_NEW_ARRAY, S3, globalArrayNew, globalArrayDelete, ptr(S)},
    };
    for (const Row &r : rows) {
        Node *node = newNode(r.written, r.type);
        EXPECT_EQ(Type(node), r.typed);
        EXPECT_EQ(allocationOf(node), r.allocation);
        EXPECT_EQ(deallocationOf(node), r.deallocation);
        EXPECT_EQ(NType(node), r.result);
        // The node must also record that its pass 2 typing is finished.
        EXPECT_EQ(State(node), NS_PASS2_DONE);
    }
    EXPECT_EQ(messages(), "");
}

TEST_F(NewDeleteTest, PlacementNewPassesSizeFirstAndFindsTheDeleteWithTheSameParameters) {
    SmallObject *cls = klass("S");
    SmallObject *placementNew = allocator(cls, NameNew, fn(voidPtr(), {sizeType(), t(TP_INT)}));
    SmallObject *placementDelete =
        allocator(cls, NameDelete, fn(t(TP_VOID), {voidPtr(), t(TP_INT)}));
    // Declared last and marked as usual, this one heads the chain, yet the placement delete must
    // win because its parameters after the first match those of the placement new.
    allocator(cls, NameDelete, fn(t(TP_VOID), {voidPtr()}), true);
    Node *argument = literal("1");
    Node *node = newNode(N_NEW, type(cls), argument);
    EXPECT_EQ(allocationOf(node), placementNew);
    EXPECT_EQ(deallocationOf(node), placementDelete);
    // A single placement argument becomes the second element of a new list, after the size.
    Node *list = Down(Right(node));
    ASSERT_EQ(Type(list), N_LIST);
    ASSERT_NE(Right(list), nullptr);
    // Cells hang off Right(list) and keep their value in Down. The first cell holds the size, so
    // it must not be the written argument; that one sits in the second cell, which ends the list.
    EXPECT_NE(Down(Right(list)), argument);
    ASSERT_NE(Right(Right(list)), nullptr);
    EXPECT_EQ(Down(Right(Right(list))), argument);
    EXPECT_EQ(Right(Right(Right(list))), nullptr);
}

TEST_F(NewDeleteTest, PlacementDeleteIsFoundForAnyNumberOfParameters) {
    SmallObject *cls = klass("S");
    // The first parameters differ by nature, a size against a pointer, so the match has to rest on
    // those that follow.
    std::vector<Btype> allocationPars{Btype(sizeType())};
    std::vector<Btype> deletePars{Btype(voidPtr())};
    // Adds 300 parameters alternating between int and double, giving 301 on both sides, so a
    // difference in any position would count.
    for (int i = 0; i < 300; ++i) {
        allocationPars.push_back(Btype(t(i % 2 == 0 ? TP_INT : TP_DOUBLE)));
        deletePars.push_back(allocationPars.back());
    }
    auto function = [&](TypeElem *ret, std::vector<Btype> &pars) {
        return addFunType(int(pars.size()), ret, pars.data(), nullptr, false, false, false, LK_CPP,
                          0, RQ_NONE, nullptr);
    };
    SmallObject *allocation = allocator(cls, NameNew, function(voidPtr(), allocationPars));
    SmallObject *usual = allocator(cls, NameDelete, fn(t(TP_VOID), {voidPtr()}), true);
    SmallObject *matching = allocator(cls, NameDelete, function(t(TP_VOID), deletePars));
    // The chain starts at the most recent declaration.
    SmallObject *chain = FindClassDelete(cls, false);
    // The usual delete is on the same chain but has one parameter, so it must be passed over for
    // the one with all 301.
    EXPECT_EQ(SelectDeallocator(allocation, chain, false), matching);
    deletePars.pop_back();
    SmallObject *shorter = klass("T");
    allocator(shorter, NameDelete, function(t(TP_VOID), deletePars));
    // With the last parameter removed the delete has 300 against 301, and a near match is no
    // match: the result is null.
    EXPECT_EQ(SelectDeallocator(allocation, FindClassDelete(shorter, false), false), nullptr);
    // With no allocation function to compare against, the usual deallocation function is returned.
    EXPECT_EQ(SelectDeallocator(nullptr, usual, false), usual);
}

TEST_F(NewDeleteTest, ArrayNewOfAClassNeedsADefaultConstructor) {
    SmallObject *withoutDefault = klass("S");
    // A constructor that needs an int cannot be called without arguments, so the elements of the
    // array have nothing to initialize them.
    constructor(withoutDefault, {t(TP_INT)});
    Node *node = newNode(N_NEW, addArray(type(withoutDefault), 3));
    EXPECT_EQ(messages(), "command line: error 0201: Cannot find default constructor to initialize "
                          "array element of type 'S'\n");
    // After the error the node carries no constructor.
    EXPECT_EQ(Semantic(node), nullptr);

    SmallObject *withDefault = klass("D");
    SmallObject *byDefault = constructor(withDefault, {});
    // The inner array has 4 elements and the outer one 2, so this is a new of D[2][4].
    Node *array = newNode(N_NEW, addArray(addArray(type(withDefault), 4), 2));
    EXPECT_EQ(messages(), "");
    EXPECT_EQ(Semantic(array), byDefault);
    // The failed array new above left nothing in the list, and this one asks for its constructor
    // once, not once per element or dimension.
    EXPECT_EQ(definedOnUse, std::vector<SmallObject *>{byDefault});
    // Dropping the outer dimension of D[2][4] leaves a pointer to D[4].
    EXPECT_EQ(NType(array), ptr(addArray(type(withDefault), 4)));
    // The size is the count of the innermost elements times the size of one.
    Node *size = Down(Right(array));
    ASSERT_EQ(Type(size), N_MULT);
    Node *count = Down(Right(size));
    ASSERT_NE(count, nullptr);
    // 2 times 4 gives 8 innermost elements. The constant is held as text, hence the string
    // comparison.
    EXPECT_STREQ(static_cast<const char *>(Semantic(count)), "8");
}

TEST_F(NewDeleteTest, DeleteChoosesTheOneParameterDeallocationOfTheDeletedClass) {
    SmallObject *both = klass("S");
    SmallObject *plain = allocator(both, NameDelete, fn(t(TP_VOID), {voidPtr()}));
    // Declared after the one-parameter form and so ahead of it on the chain, which shows that the
    // choice does not simply take the head.
    allocator(both, NameDelete, fn(t(TP_VOID), {voidPtr(), sizeType()}));
    SmallObject *sizedOnly = klass("T");
    SmallObject *sized = allocator(sizedOnly, NameDelete, fn(t(TP_VOID), {voidPtr(), sizeType()}));
    SmallObject *arrays = klass("U");
    SmallObject *arrayDelete = allocator(arrays, NameArrayDelete, fn(t(TP_VOID), {voidPtr()}));
    struct Row {
        NodeTag tag;
        TypeElem *operandType;
        SmallObject *deallocation;
    };
    // S has both forms and gets the one-parameter delete; T has just the sized form and gets that.
    // The global forms ignore what the class declares, and the last row shows an array delete of S
    // falling back to the global function, since S declares no array form.
    const Row rows[] = {
        {N_DELETE, ptr(type(both)), plain},
        {N_DELETE, ptr(type(sizedOnly)), sized},
        {N_GLOBAL_DELETE, ptr(type(both)), globalDelete},
        // A pointer to an array deletes its innermost element class.
        {N_DELETE, ptr(addArray(addArray(type(both), 2), 2)), plain},
        {N_DELETE_ARRAY, ptr(type(arrays)), arrayDelete},
        {N_GLOBAL_DELETE_ARRAY, ptr(type(arrays)), globalArrayDelete},
        {N_DELETE_ARRAY, ptr(type(both)), globalArrayDelete},
    };
    for (const Row &r : rows) {
        Node *node = deleteNode(r.tag, r.operandType);
        // The node name is printed on failure because several rows share this check.
        EXPECT_EQ(Reserve(node), r.deallocation) << NodeName(node);
        EXPECT_EQ(NType(node), t(TP_VOID));
    }
    EXPECT_EQ(messages(), "");
}

TEST_F(NewDeleteTest, DeleteOfAClassObjectGoesThroughItsConversionToAPointer) {
    SmallObject *holder = klass("H");
    SmallObject *toPointer = conversion(holder, ptr(t(TP_INT)));
    setFunConvAccess(toPointer, AC_PUBLIC);
    // Built by hand instead of through deleteNode(), whose operand() would mark the class object
    // as processed already.
    Node *node = CreateUnTree(placed(CreateNode(N_DELETE)), expr(type(holder), true));
    CommonProcessDelete(node);
    EXPECT_EQ(messages(), "");
    EXPECT_EQ(Reserve(node), globalDelete);
    // The operand below the node is now the converted one, of type pointer to int, and an int has
    // no class delete, which is why the global function is chosen.
    Node *converted = Down(Right(node));
    ASSERT_NE(converted, nullptr);
    EXPECT_EQ(NType(converted), ptr(t(TP_INT)));
}

TEST_F(NewDeleteTest, DeleteAsksForTheDestructorAndWaitsDuringTheParse) {
    SmallObject *cls = klass("S");
    SmallObject *dtor = destructor(cls);
    deleteNode(N_DELETE, ptr(type(cls)));
    // The destructor is requested even though S has no deallocation function of its own.
    EXPECT_EQ(definedOnUse, std::vector<SmallObject *>{dtor});

    // In pass 1 the same call must leave the node without a type and without a deallocation
    // function. TearDown() restores the pass number.
    PassNo = 1;
    Node *early = deleteNode(N_DELETE, ptr(type(cls)));
    EXPECT_EQ(NType(early), nullptr);
    EXPECT_EQ(Reserve(early), nullptr);
}

} // namespace
} // namespace QOR::FEC::testing
