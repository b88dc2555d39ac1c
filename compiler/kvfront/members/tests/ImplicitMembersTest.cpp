// Tests of the implicit special members made at the end of a class: which are declared, with what
// parameters, which the user's own members replace, and that trivial ones get no body.
#include "compiler/kvfront/members/tests/MembersFixture.h"

#include "compiler/kvfront/lexparse/GrammarSteps.h"
#include "compiler/kvfront/lifetime/SupportObjects.h"
#include "compiler/kvfront/members/ImplicitMembers.h"
#include "compiler/kvfront/tables/Lookup.h"
#include "compiler/kvfront/tables/SyntaxTree.h"
#include "compiler/kvfront/tables/TypeCompare.h"

namespace {

using namespace kvfront;
using kvfront::testing_members::MembersTest;

class ImplicitMembersTest : public MembersTest {
protected:
    // A constructor of cls declared by the user, with parameters after this of the given types
    // (a default argument on the last when asked), on the overload chain of its name.
    static Object userConstructor(Object cls, std::initializer_list<TypeChain> parameters,
                                  bool lastDefault = false) {
        Object previous = LookupInBlock(getBlock(cls), nullptr, getObjName(cls), 0);
        Object f = memberFunction(cls, getName(cls));
        setOverload(f, previous);
        setObjByte(f, 22, 1);
        Block block = getBlock(f);
        NewObject(block, 5); // this
        Object last = nullptr;
        for (TypeChain p : parameters) {
            last = NewObject(block, 5);
            setType(last, p);
        }
        if (lastDefault && last != nullptr)
            last[7] = reinterpret_cast<Cell>(MakeIntConstNode(5));
        setNumPars(f, static_cast<int32_t>(parameters.size()) + 1);
        return f;
    }
    static int32_t kindsIn(Node *list) {
        int32_t count = 0;
        for (Node *n = list != nullptr ? list->next : nullptr; n != nullptr && n->kind != 6;
             n = n->next)
            ++count;
        return count;
    }
};

TEST_F(ImplicitMembersTest, AScalarClassGetsFourMembersWithoutBodies) {
    Object s = makeClass("S", 64, tpStruct);
    member(s, "i", PublicAccess);
    member(s, "p", PublicAccess, chain({tpPointer, tpInt}));
    Node *list = MakeImplicitMembers(s);
    EXPECT_EQ(4, kindsIn(list));
    ClassLayout *layout = layoutOf(s);
    struct Case {
        Object member;
        int32_t special, parameters, node;
    };
    const Case cases[] = {
        {layout->destructor, 2, 2, 89},
        {layout->defaultConstructor, 1, 1, 80},
        {layout->copyConstructor, 1, 2, 80},
        {layout->assignment, 0, 2, 4},
    };
    for (const Case &k : cases) {
        ASSERT_NE(nullptr, k.member);
        EXPECT_EQ(7, objKind(k.member));
        EXPECT_EQ(k.special, getKind7Byte22(k.member));
        EXPECT_EQ(k.parameters, getNumPars(k.member));
        EXPECT_EQ(PublicAccess, getAccess(k.member));
        ASSERT_NE(nullptr, getObjNode(k.member));
        EXPECT_EQ(k.node, reinterpret_cast<Node *>(getObjNode(k.member))->kind);
        EXPECT_TRUE(IsTrivialMember(k.member));
        EXPECT_EQ(s, BlockOwnerOf(k.member));
        ASSERT_NE(nullptr, getAfter(k.member));
        EXPECT_EQ(FictName(), getObjName(getAfter(k.member)));
    }
    // The copy operations take a reference to the const class; the constructors answer a pointer
    // to it, the assignment a reference.
    TpWord constReference[] = {tpReference, tpConst, tpStruct, reinterpret_cast<TpWord>(s)};
    for (Object copy : {layout->copyConstructor, layout->assignment})
        EXPECT_EQ(1, SameType(getType(GiveObject(1, getBlock(copy))), constReference));
    EXPECT_EQ(tpPointer, getType(layout->defaultConstructor)[0]);
    EXPECT_EQ(tpReference, getType(layout->assignment)[0]);
    EXPECT_NE(nullptr, FindDestructor(s)); // the class is marked as having one
    EXPECT_EQ(layout->copyConstructor, FindCopyCtor(s));
    EXPECT_EQ(layout->assignment, FindCopyAssignment(s));
}

TEST_F(ImplicitMembersTest, UserConstructorsDecideTheDefaultAndCopyConstructors) {
    // struct X { X(int); }; gets no default constructor.
    Object x = makeClass("X", 32, tpStruct);
    Object fromInt = userConstructor(x, {SimpleType(tpInt)});
    MakeImplicitMembers(x);
    EXPECT_EQ(nullptr, layoutOf(x)->defaultConstructor);
    ASSERT_NE(nullptr, layoutOf(x)->copyConstructor);
    EXPECT_NE(fromInt, layoutOf(x)->copyConstructor);
    bool joined = false; // the implicit members join the overload set of the name
    for (Object f = layoutOf(x)->copyConstructor; f != nullptr; f = getOverload(f))
        joined = joined || f == fromInt;
    EXPECT_TRUE(joined);

    // struct Y { Y(); Y(const Y &); }; keeps both.
    Object y = makeClass("Y", 32, tpStruct);
    Object plain = userConstructor(y, {});
    Object copy = userConstructor(y, {chain({tpReference, tpConst, tpStruct, word(y)})});
    MakeImplicitMembers(y);
    EXPECT_EQ(plain, layoutOf(y)->defaultConstructor);
    EXPECT_EQ(copy, layoutOf(y)->copyConstructor);
    EXPECT_EQ(copy, FindCopyCtor(y));
}

TEST_F(ImplicitMembersTest, ConstantAndReferenceMembersLeaveNoCopyAssignment) {
    for (TypeChain type : {chain({tpReference, tpInt}), chain({tpConst, tpInt}),
                           chain({tpVolatile, tpConst, tpInt})}) {
        Object r = makeClass("R", 32, tpStruct);
        member(r, "m", PublicAccess, type);
        Node *list = MakeImplicitMembers(r);
        EXPECT_EQ(3, kindsIn(list));
        EXPECT_EQ(nullptr, layoutOf(r)->assignment);
        EXPECT_NE(nullptr, layoutOf(r)->copyConstructor);
    }
}

TEST_F(ImplicitMembersTest, AConstructorWithDefaultsIsReachedThroughAForwardingConstructor) {
    // struct X { X(int = 5); }; gets a default constructor that returns the call X(5) on its
    // object, and the user's constructor loses its default argument.
    Object x = makeClass("X", 32, tpStruct);
    Object fromInt = userConstructor(x, {SimpleType(tpInt)}, true);
    Object companion = NewObject(getBlock(x), 3);
    setAfter(fromInt, companion);
    MakeImplicitMembers(x);
    Object forwarding = layoutOf(x)->defaultConstructor;
    ASSERT_NE(nullptr, forwarding);
    EXPECT_NE(fromInt, forwarding);
    EXPECT_EQ(1, getNumPars(forwarding));
    EXPECT_EQ(0, getObjByte(forwarding, MemberImplicitByte));
    EXPECT_FALSE(IsTrivialMember(forwarding));
    EXPECT_EQ(nullptr, cellPtr<Node>(FunctionParam(fromInt, 2), 7));
    auto *definition = reinterpret_cast<Node *>(getObjNode(forwarding));
    ASSERT_NE(nullptr, definition);
    EXPECT_EQ(80, definition->kind);
    Node *body = Operand(definition, 2);
    ASSERT_NE(nullptr, body);
    Node *statement = body->next;
    ASSERT_EQ(32, statement->kind);
    Node *call = Operand(statement, 1);
    ASSERT_EQ(59, call->kind);
    EXPECT_EQ(companion, Operand(call, 1)->object);
    auto *object = static_cast<Node *>(call->object);
    ASSERT_NE(nullptr, object);
    EXPECT_EQ(FunctionParam(forwarding, 1), object->object);
    Node *argument = Operand(call, 2);
    ASSERT_NE(nullptr, argument);
    EXPECT_EQ(40, argument->kind);
    EXPECT_STREQ("5", static_cast<const char *>(argument->object));
    EXPECT_EQ(6, statement->next->kind); // the body's one statement
}

} // namespace
