// Tests of the access classes: two trees side by side, the access objects of one used while the
// other is current (also when the forwarded call throws), every per-kind attribute accessor
// reaching the field of the tree accessor it stands for, and the few operations that compute.

#include "compiler/tree/TTTBlocks.h"
#include "compiler/tree/TTTNodes.h"
#include "compiler/tree/TTTObjects.h"
#include "compiler/tree/TTTTypes.h"

#include "compiler/tree/Ident.h"
#include "compiler/tree/tests/TreeHarness.h"

#include <climits>
#include <cstring>
#include <new>
#include <type_traits>

namespace QOR::IRI {
namespace {

using testing::TreeTest;

// The fixture's tree is current; other() is a second tree, never current between calls.
class AccessTest : public TreeTest {
protected:
    void SetUp() override {
        TreeTest::SetUp();
        other_ = std::make_unique<TTT>();
    }
    void TearDown() override {
        other_.reset();
        TreeTest::TearDown();
    }

    TTT *other() { return other_.get(); }

    static SmallObject *makeClass(const char *name) {
        SmallObject *cls = makeObject(ObClass);
        cls->ident = find_in_hash(name, true);
        setClassMode(cls, CM_CLASS);
        InitClass(cls);
        setClassType(cls, createClassType(cls));
        return cls;
    }

private:
    std::unique_ptr<TTT> other_;
};

TEST_F(AccessTest, NodeOperationsWorkOnTheAccessObjectsTree) {
    TTTNodes nodes(other());
    int32_t ownCount = tree().getNodeCounter();
    int32_t otherCount = other()->getNodeCounter();

    Node *op = nodes.createNode(N_PLUS);
    Node *tree = nodes.createBinTree(op, nodes.createNode(N_INTEGER), nodes.createNode(N_INTEGER));
    Node *copy = nodes.copySubtree(tree);

    EXPECT_EQ(TTT::get_ttt(), &this->tree());
    EXPECT_EQ(this->tree().getNodeCounter(), ownCount);
    // Three nodes, two slots; the copy as many again.
    EXPECT_EQ(other()->getNodeCounter(), otherCount + 10);
    EXPECT_EQ(copy->tag, N_PLUS);
    EXPECT_EQ(nodes.verbalizeTree(copy), VerbalizeTree(tree));
}

TEST_F(AccessTest, TypeConstructionUsesTheAccessObjectsTypeTable) {
    TTTTypes types(other());
    Btype otherInt = types.getFundamentalType(TP_INT);
    ASSERT_NE(static_cast<TypeElem *>(otherInt), fundamental(TP_INT));

    Btype ptr = types.addPtr(otherInt);
    EXPECT_EQ(TTT::get_ttt(), &tree());
    EXPECT_EQ(TTTTypes::nextCode(ptr, true, true), static_cast<TypeElem *>(otherInt));
    {
        LockCurrentTTT lock(other());
        EXPECT_EQ(addPtr(otherInt), ptr);
    }
    // The same call through an access object of the current tree finds nothing of the other's.
    EXPECT_NE(TTTTypes(&tree()).addPtr(fundamental(TP_INT)), ptr);

    Btype before = types.getFundamentalType(TP_CHAR);
    types.makeFundamentalTypes();
    EXPECT_EQ(types.getFundamentalType(TP_CHAR), before);
}

TEST_F(AccessTest, AnExceptionLeavingAForwardedCallRestoresTheCurrentTree) {
    TTTTypes types(other());
    // An instance of INT_MAX arguments needs more tree memory than one request may take.
    EXPECT_THROW(types.getInstType(nullptr, INT_MAX, nullptr), std::bad_alloc);
    EXPECT_EQ(TTT::get_ttt(), &tree());

    TTT::set_ttt(nullptr);
    EXPECT_THROW(types.getInstType(nullptr, INT_MAX, nullptr), std::bad_alloc);
    EXPECT_EQ(TTT::get_ttt(), nullptr);
    tree().set_ttt();
}

TEST_F(AccessTest, ObjectAndBlockRelationsAnswerForTheAccessObjectsTree) {
    SmallObject *base;
    SmallObject *derived;
    SmallObject *function;
    {
        LockCurrentTTT lock(other());
        base = makeClass("B");
        derived = makeClass("D");
        add_base_derived(base, derived);
        setNumStatics(4);
        function = makeObject(ObFun);
    }
    TTTObjects objects(other());
    TTTBlocks blocks(other());

    EXPECT_TRUE(objects.isBaseDerived(base, derived));
    EXPECT_EQ(TTT::get_ttt(), &tree());
    EXPECT_FALSE(is_base_derived(base, derived)); // this tree has no such record
    EXPECT_NE(blocks.findBaseDerived(base, derived), nullptr);
    EXPECT_EQ(find_base_derived(base, derived), nullptr);
    EXPECT_EQ(objects.getNumStatics(), 4);
    EXPECT_EQ(getNumStatics(), 0);
    EXPECT_EQ(objects.findOverridingVf(derived, derived, function), function);

    // The function's extension words are placed in the access object's tree.
    objects.setFunLinkage(function, LK_C);
    EXPECT_EQ(objects.getFunLinkage(function), LK_C);
    EXPECT_EQ(objects.getLinkage(function), LK_C);
    EXPECT_EQ(TTT::get_ttt(), &tree());

    blocks.addOverriders(other()->getRootBlock());
    EXPECT_EQ(TTT::get_ttt(), &tree());
    EXPECT_TRUE(objects.isBaseDerived(base, derived));
}

// A value for a set-then-get round trip of an attribute of type T: non-zero, fitting a one-bit
// field, and a real address for a pointer.
template <class T> T sample() {
    static AttrWord target[4];
    if constexpr (std::is_pointer_v<T>)
        return reinterpret_cast<T>(target);
    else if constexpr (std::is_same_v<T, bool>)
        return true;
    else
        return static_cast<T>(1);
}

template <class T> T zero() {
    if constexpr (std::is_pointer_v<T>)
        return nullptr;
    else
        return static_cast<T>(0);
}

struct AttributeCase {
    const char *name;
    ObModeE kind;
    bool (*roundTrip)(SmallObject *);
};

// Set through the access class, read through the tree accessor; then the other way round.
template <class G, class S>
bool roundTrip(SmallObject *o, G &accessGet, S &accessSet, G &get, S &set) {
    using Value = std::invoke_result_t<G &, SmallObject *>;
    accessSet(o, sample<Value>());
    bool forward = get(o) == sample<Value>();
    set(o, zero<Value>());
    return forward && accessGet(o) == zero<Value>();
}

const AttributeCase attributeCases[] = {
#define KV_OBJ_ATTR(family, attribute)                                                             \
    {#family #attribute, Ob##family, [](SmallObject *o) {                                          \
         return roundTrip(o, TTTObjects::get##family##attribute,                                   \
                          TTTObjects::set##family##attribute, get##family##attribute,              \
                          set##family##attribute);                                                 \
     }},
#include "compiler/tree/TTTObjectAttributes.def"
#undef KV_OBJ_ATTR
};

TEST_F(AccessTest, EveryAttributeAccessorReachesTheFieldOfItsTreeAccessor) {
    for (const AttributeCase &c : attributeCases) {
        SCOPED_TRACE(c.name);
        SmallObject *o = makeObject(c.kind);
        EXPECT_TRUE(c.roundTrip(o));
        EXPECT_EQ(o->kind, c.kind);
    }
}

TEST_F(AccessTest, ValueStringsOfEnumeratorsAndConstants) {
    TTTObjects objects(&tree());
    SmallObject *e = makeObject(ObEnumConst);
    objects.setEnumConstValueString(e, "-5");
    EXPECT_EQ(TTTObjects::getEnumConstValueString(e), "-5");
    EXPECT_EQ(TTTObjects::getEnumConstValue(e), -5);
    objects.setEnumConstValue(e, 7);
    EXPECT_EQ(TTTObjects::getEnumConstValueString(e), "7");
    objects.setEnumConstValueString(e, "4294967298"); // 2^32 + 2: the low word
    EXPECT_EQ(TTTObjects::getEnumConstValue(e), 2);

    SmallObject *c = makeObject(ObCnst);
    setCnstType(c, fundamental(TP_INT));
    setCnstAccess(c, AC_PROTECTED);
    SmallObject before = *c;
    objects.setCnstValueString(c, "123");
    EXPECT_EQ(TTTObjects::getCnstValueString(c), "123");
    for (int i = 0; i < ATTRIBUTE_WORDS; ++i) {
        if (i != 4) {
            EXPECT_EQ(c->words[i], before.words[i]) << "word " << i;
        }
    }

    // A constant without a value cell reads as 0.
    EXPECT_EQ(TTTObjects::getCnstValueString(makeObject(ObCnst)), "0");
    EXPECT_EQ(TTTObjects::getEnumConstValue(makeObject(ObEnumConst)), 0);
}

TEST_F(AccessTest, ValueCellsArePlacedInTheAccessObjectsTree) {
    SmallObject *e;
    {
        LockCurrentTTT lock(other());
        e = makeObject(ObEnumConst);
    }
    TTTObjects(other()).setEnumConstValue(e, 9);
    EXPECT_EQ(TTT::get_ttt(), &tree());
    // Reading the cell needs no current tree.
    EXPECT_EQ(TTTObjects::getEnumConstValue(e), 9);
}

TEST_F(AccessTest, ClassQueriesAndBlocks) {
    SmallObject *cls = makeClass("C");
    EXPECT_EQ(TTTObjects::getClassNumMembers(cls), 0);
    TTTObjects::setClassNumMembers(cls, 5);
    EXPECT_EQ(TTTObjects::getClassNumMembers(cls), 0);
    EXPECT_EQ(TTTBlocks::giveRepr(cls), nullptr);

    BlockTables *block = TTTBlocks::createBlockTables(cls);
    EXPECT_EQ(TTTBlocks::getOwner(block), nullptr);
    EXPECT_EQ(TTTBlocks::giveUnique(block), 0);

    SmallObject *member = makeObject(ObVarMemb);
    EXPECT_FALSE(TTTObjects::isProperty(member));
    setVarMembPropertyInfo(member, new (AllocTTT) PropertyInfo);
    EXPECT_TRUE(TTTObjects::isProperty(member));
    EXPECT_FALSE(TTTObjects::isProperty(nullptr));

    SmallObject *v = makeObject(ObVar);
    TTTObjects::setVarInitMode(v, true);
    EXPECT_EQ(getVarInitMode(v), IT_PARENTHESISED);
    TTTObjects::setVarInitMode(v, IT_NONE);
    EXPECT_EQ(getVarInitMode(v), IT_NONE);

    SetVerbalizeContext(cls);
    EXPECT_EQ(TTTObjects::setVerbalizeContext(nullptr), cls);
    EXPECT_EQ(TTTObjects::verbalizeObjectName(cls, true), VerbalizeObjectName(cls, true, false));
}

TEST_F(AccessTest, NodeWalksAndConstantImages) {
    // forAll stays out of the semantic subtree of a call in state 4.
    Node *callee = node(N_DATA_REF);
    Node *call = CreateUnTree(node(N_FUN_CALL), callee);
    call->state = NS_PTR_TO_TREE;
    call->semantic = node(N_INTEGER);
    Node *stmt = node(N_START_BLCK);
    stmt->down = call;
    static int visited;
    visited = 0;
    TTTNodes::forAll(stmt, [](Node *n) {
        ++visited;
        EXPECT_NE(n->tag, N_INTEGER);
        return n;
    });
    EXPECT_EQ(visited, 4);

    describeTypes();
    int32_t value = 42;
    char image[sizeof value];
    std::memcpy(image, &value, sizeof value);
    general_type_str s = TTTNodes::CValueToGTS(fundamental(TP_INT), image, 0, nullptr, false);
    EXPECT_EQ(s.words[0], uintptr_t(CT_INTEGER));
    EXPECT_STREQ(reinterpret_cast<const char *>(s.words[1]), "42");
}

} // namespace
} // namespace QOR::IRI
