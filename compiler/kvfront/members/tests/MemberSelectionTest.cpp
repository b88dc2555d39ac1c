// Tests of member selection typed over the tables: selection nodes as the parser builds them (the
// object, the qualifier and the member name in three operand cells), resolved against classes
// made with the tables' own functions.
#include "compiler/kvfront/members/tests/MembersFixture.h"

#include "compiler/kvfront/decl/Declarations.h"
#include "compiler/kvfront/expr/TreeTyping.h"
#include "compiler/kvfront/members/MemberSelection.h"
#include "compiler/kvfront/tables/SyntaxTree.h"

#include <cstring>

namespace {

using namespace kvfront;
using kvfront::testing_members::MembersTest;

// Builds selection nodes, has Tree_Type or ProcessSelector type them, and checks the resulting
// type, the rewritten node and the message text. SelectionTest assembles its nodes by hand, while
// SelectorNodes gets them from BuildSelector and LinkSelectorLeft and so covers their construction
// as well. Classes, bases and members come from the shared fixture, whose set-up installs
// ProcessSelector as the typing step for selections. Typing changes nodes in place, so a test that
// needs a second result builds a new node.
class SelectionTest : public MembersTest {
protected:
    static Object variable(const char *name, TypeChain type) {
        Object v = DeclareObject(FindOrAddName(name), 1);
        setType(v, type);
        return v;
    }
    // object.member or object->member, with an optional qualifying class.
    static Node *selection(bool arrow, Object object, const char *member, Object q = nullptr) {
        Node *name = NewNode(93);
        name->object = FindOrAddName(member);
        // Kind 87 is the arrow form and 86 the dot form. A missing qualifier still takes its place
        // as a null operand, so the member name stays third.
        return MakeTernaryNode(NewNode(arrow ? 87 : 86), CreateDataRefNode(object),
                               q != nullptr ? CreateDataRefNode(q) : nullptr, name);
    }
    // The selection as the called expression of a call without arguments.
    static Node *called(Node *callee) { return MakeBinaryNode(NewNode(59), callee, nullptr); }
    // As built, the second operand is the qualifier; after typing, the resolved member is expected
    // there, so call this only on a typed node. Cells chain through firstChild and each holds its
    // operand in next.
    static Node *memberOperand(Node *node) { return node->firstChild->firstChild->next; }
    static bool is(TypeChain type, std::initializer_list<TpWord> words) {
        // Only the listed words are compared, so a longer chain with the same start passes as
        // well. A null type fails at the first word.
        size_t i = 0;
        for (TpWord w : words)
            if (type == nullptr || type[i++] != w)
                return false;
        return true;
    }
};

TEST_F(SelectionTest, DataMembersTakeTheObjectsQualifiers) {
    // struct S { int x; mutable int m; double d; }; const S cs; S s; S *p;
    Object s = makeClass("S", 128, tpStruct);
    member(s, "x", PublicAccess);
    Object m = member(s, "m", PublicAccess);
    // The mark that lets m escape the object's const: the case for cs and m expects a reference to
    // plain int, while x in the same object stays const.
    setCellInt(m, MemberMutableCell, 1);
    member(s, "d", PublicAccess, SimpleType(tpDouble), 64);
    Object cs = variable("cs", chain({tpConst, tpStruct, word(s)}));
    Object plain = variable("s", chain({tpStruct, word(s)}));
    Object vs = variable("vs", chain({tpVolatile, tpStruct, word(s)}));
    // p itself is not const, only what it points to, so the const expected for p->x has to come
    // from the pointee.
    Object p = variable("p", chain({tpPointer, tpConst, tpStruct, word(s)}));
    struct Case {
        bool arrow;
        Object object;
        const char *member;
        std::initializer_list<TpWord> type;
        const char *offset;
    };
    const Case cases[] = {
        {false, cs, "x", {tpReference, tpConst, tpInt}, "0"},
        {false, cs, "m", {tpReference, tpInt}, "0"},
        {false, plain, "x", {tpReference, tpInt}, "0"},
        {false, vs, "d", {tpReference, tpVolatile, tpDouble}, "64"},
        {true, p, "x", {tpReference, tpConst, tpInt}, "0"},
    };
    for (const Case &k : cases) {
        Node *node = selection(k.arrow, k.object, k.member);
        TypeChain type = Tree_Type(node);
        EXPECT_TRUE(is(type, k.type)) << getName(k.object) << "." << k.member;
        Node *operand = memberOperand(node);
        ASSERT_EQ(57, operand->kind) << k.member;
        // The typed member operand keeps its offset as decimal text behind the scale word, in
        // bits: d was declared at offset 64, and x and m at the default 0.
        EXPECT_STREQ(k.offset, reinterpret_cast<const char *>(operand->scale));
        EXPECT_EQ(1, node->lvalue);
    }
    EXPECT_EQ(0, ErrorCount) << printed();
}

TEST_F(SelectionTest, TheLeftOperandMustBeAClassOrAPointerToOne) {
    Object s = makeClass("S", 32, tpStruct);
    member(s, "x", PublicAccess);
    Object o = variable("o", chain({tpStruct, word(s)}));
    Object i = variable("i", SimpleType(tpInt));
    Object pi = variable("pi", chain({tpPointer, tpInt}));
    struct Case {
        bool arrow;
        Object object;
        const char *member;
        const char *text;
    };
    // pi is a pointer but points to int, so it must give the same text as the non-pointer o. The
    // last case has a proper object and fails only when y is looked up.
    const Case cases[] = {
        {true, o, "x", "pointer to class required on left side of -> or ->*"},
        {false, i, "x", "class required on left side of . or .*"},
        {true, pi, "x", "pointer to class required on left side of -> or ->*"},
        {false, o, "y", "`y' is not a member of `S'"},
    };
    for (const Case &k : cases) {
        printed();
        EXPECT_EQ(nullptr, ProcessSelector(selection(k.arrow, k.object, k.member), nullptr));
        EXPECT_NE(std::string::npos, printed().find(k.text)) << k.text;
    }
}

TEST_F(SelectionTest, BaseMembersMustBeReachedOnceAndThroughABase) {
    // struct A { int b; }; struct B : A; struct C : A; struct D : B, C; struct E;
    Object a = makeClass("A", 32, tpStruct);
    member(a, "b", PublicAccess);
    Object b = makeClass("B", 32, tpStruct);
    derive(b, a);
    Object c = makeClass("C", 32, tpStruct);
    derive(c, a);
    Object d = makeClass("D", 32, tpStruct);
    // derive copies the base's record as it stands, so B and C need their own base before this
    // point. Neither derivation is virtual, which leaves D with two A parts and two ways to reach
    // b.
    derive(d, b);
    derive(d, c);
    Object e = makeClass("E", 32, tpStruct);
    Object object = variable("d", chain({tpStruct, word(d)}));
    printed();
    EXPECT_EQ(nullptr, Tree_Type(selection(false, object, "b")));
    EXPECT_NE(std::string::npos, printed().find("member `b' is ambiguous"));
    // E has no relation to D, so the message expected is about the qualifier and not about the
    // ambiguity of b.
    EXPECT_EQ(nullptr, Tree_Type(selection(false, object, "b", e)));
    EXPECT_NE(std::string::npos, printed().find("is not a base of"));
}

TEST_F(SelectionTest, StaticMembersEnumeratorsAndTypesAreRewritten) {
    Object s = makeClass("S", 32, tpStruct);
    Object st = member(s, "st", PublicAccess);
    setStorage(st, 3);
    Object en = NewObject(getBlock(s), 13);
    setCellPtr(en, 1, FindOrAddName("En"));
    setMembOwner(en, s);
    InsertName(getBlock(s), en);
    Object e = NewObject(getBlock(s), 14);
    setCellPtr(e, 1, FindOrAddName("e"));
    setType(e, chain({tpEnum, word(en)}));
    InsertName(getBlock(s), e);
    Object o = variable("o", chain({tpStruct, word(s)}));

    Node *list = selection(false, o, "st");
    EXPECT_TRUE(is(Tree_Type(list), {tpInt}));
    // o.st turns into a comma list of o and st: the object is still evaluated, and the list yields
    // the static member, which remains an lvalue.
    EXPECT_EQ(58, list->kind);
    EXPECT_EQ(1, list->lvalue);
    ASSERT_NE(nullptr, Operand(list, 2));
    EXPECT_EQ(o, Operand(list, 1)->object);
    EXPECT_EQ(st, Operand(list, 2)->object);

    Node *enumerator = selection(false, o, "e");
    EXPECT_TRUE(is(Tree_Type(enumerator), {tpEnum, word(en)}));
    // For an enumerator the selection node itself becomes the reference to e; o is dropped, and
    // the result is no lvalue.
    EXPECT_EQ(57, enumerator->kind);
    EXPECT_EQ(e, enumerator->object);
    EXPECT_EQ(0, enumerator->lvalue);

    printed();
    // The class's block does hold En, but as a type, which a selection may not name.
    EXPECT_EQ(nullptr, Tree_Type(selection(false, o, "En")));
    EXPECT_NE(std::string::npos, printed().find("`En' is not a member of"));
}

TEST_F(SelectionTest, PseudoDestructorsOnlyEvaluateTheirObject) {
    Object intType = DeclareObject(FindOrAddName("I"), 11);
    setType(intType, SimpleType(tpInt));
    Object longType = DeclareObject(FindOrAddName("L"), 11);
    setType(longType, SimpleType(tpLong));
    Object p = variable("p", chain({tpPointer, tpInt}));
    auto pseudo = [&](Object typedefName) {
        Node *name = NewNode(93);
        // The marker takes the place of the member name, and the type being destroyed comes from
        // the qualifier operand.
        name->object = PseudoDestructorMarker;
        return MakeTernaryNode(NewNode(87), CreateDataRefNode(p), CreateDataRefNode(typedefName),
                               name);
    };
    Node *node = pseudo(intType);
    // The call has to enclose the selection before typing, because typing rewrites the call as
    // well: its first operand becomes p alone.
    Node *call = called(node);
    EXPECT_TRUE(is(Tree_Type(node), {tpVoid}));
    EXPECT_EQ(57, Operand(call, 1)->kind);
    EXPECT_EQ(p, Operand(call, 1)->object);
    EXPECT_EQ(0, ErrorCount);
    printed();
    // The first node is called but names long where p points to int; the second names the right
    // type but has no call around it. Each adds one error, hence the count of 2 below, and both
    // are still typed void.
    for (Node *wrong : {called(pseudo(longType))->firstChild->next, pseudo(intType)})
        EXPECT_TRUE(is(Tree_Type(wrong), {tpVoid}));
    EXPECT_EQ(2, ErrorCount);
    EXPECT_NE(std::string::npos, printed().find("pseudo-destructor is used for different type"));
}

TEST_F(SelectionTest, MemberFunctionsMustBeCalledAndMoveTheObjectIntoTheCall) {
    Object s = makeClass("S", 32, tpStruct);
    Object f = memberFunction(s, "f");
    setType(f, SimpleType(tpInt));
    PushScope(s);
    // A variable typed as a pointer to f and hung on f through setAfter; typing is expected to put
    // it in place of the selection, as the check on node->object shows.
    Object companion = DeclareObject(FictName(), 1);
    setType(companion, chain({tpPointer, tpFunction, word(f)}));
    setAfter(f, companion);
    PopScope();
    Object o = variable("o", chain({tpStruct, word(s)}));
    printed();
    EXPECT_EQ(nullptr, Tree_Type(selection(false, o, "f")));
    EXPECT_NE(std::string::npos, printed().find("member function must be called"));

    Node *node = selection(false, o, "f");
    Node *call = called(node);
    Tree_Type(node);
    EXPECT_EQ(57, node->kind);
    EXPECT_EQ(companion, node->object);
    // The call takes the object's address, typed from the object's type: a pointer to o.
    auto *object = static_cast<Node *>(call->object);
    ASSERT_NE(nullptr, object);
    EXPECT_EQ(24, object->valueCode);
    ASSERT_NE(nullptr, Operand(object, 1));
    EXPECT_EQ(o, Operand(object, 1)->object);
    EXPECT_TRUE(is(reinterpret_cast<TypeChain>(node->scale), {tpPointer, tpStruct, word(s)}));
}

TEST_F(SelectionTest, DestructorsOfOtherClassesAreRefused) {
    Object c = makeClass("C", 32, tpStruct);
    Object k = makeClass("K", 32, tpStruct);
    PushScope(c);
    Object destructor = makeFunction(7, "~C", SimpleType(tpVoid), {});
    setObjByte(destructor, 22, 2);
    PopScope();
    Object obj = variable("obj", chain({tpStruct, word(k)}));
    Node *node = MakeTernaryNode(NewNode(86), CreateDataRefNode(obj), nullptr,
                                 CreateDataRefNode(destructor));
    // Without an enclosing call the refusal could come from the missing call and not from the
    // class mismatch under test.
    called(node);
    printed();
    EXPECT_EQ(nullptr, Tree_Type(node));
    EXPECT_NE(std::string::npos, printed().find("destructor name must match the class name"));
}

TEST_F(SelectionTest, PrivateMembersAreRefusedOutsideTheirClass) {
    Object s = makeClass("S", 32);
    member(s, "hidden", PrivateAccess);
    Object o = variable("o", chain({tpClass, word(s)}));
    printed();
    // Nothing here enters the scope of S, so the access counts as coming from outside the class.
    Tree_Type(selection(false, o, "hidden"));
    EXPECT_NE(std::string::npos,
              printed().find("private member `int S::hidden' is not accessible"));
}

} // namespace

namespace {

using namespace kvfront;
using kvfront::testing_members::MembersTest;

class SelectorNodes : public MembersTest {
protected:
    static intptr_t name(const char *text) {
        return reinterpret_cast<intptr_t>(FindOrAddName(text));
    }
    static intptr_t ref(Object o) { return reinterpret_cast<intptr_t>(o); }
};

TEST_F(SelectorNodes, SelectorsHoldTheirQualifierAndMember) {
    Object a = makeClass("A");
    Node *plain = BuildSelector(0, 0, name("x"), 100, nullptr);
    EXPECT_EQ(86, plain->kind);
    EXPECT_EQ(nullptr, Operand(plain, 1));
    EXPECT_EQ(nullptr, Operand(plain, 2));
    ASSERT_EQ(93, Operand(plain, 3)->kind);
    EXPECT_EQ(FindOrAddName("x"), Operand(plain, 3)->object);
    Node *left = CreateDataRefNode(a);
    EXPECT_EQ(plain, LinkSelectorLeft(left, plain));
    EXPECT_EQ(left, Operand(plain, 1));

    Node *qualified = BuildSelector(1, ref(a), name("x"), 0, nullptr);
    EXPECT_EQ(87, qualified->kind);
    EXPECT_EQ(a, Operand(qualified, 2)->object);

    // With a type and no name, the third operand has kind 94 and carries the type chain itself.
    Node *conversion = BuildSelector(0, 0, 0, 100, SimpleType(tpInt));
    ASSERT_EQ(94, Operand(conversion, 3)->kind);
    EXPECT_EQ(tpInt, static_cast<TypeChain>(Operand(conversion, 3)->object)[0]);
}

TEST_F(SelectorNodes, DestructorNamesMustNameAClass) {
    Object k = makeClass("K");
    Object destructor = NewObject(getBlock(k), 7);
    Object plain = makeClass("P"); // no destructor recorded
    Object forward = makeClass("Fw");
    setForward(forward, 1);
    Object typedefName = DeclareObject(FindOrAddName("TK"), 11);
    setType(typedefName, chain({tpClass, word(k)}));
    setType(DeclareObject(FindOrAddName("I"), 11), SimpleType(tpInt));
    // Of the three classes only K has a destructor recorded; P is laid out without one, and Fw is
    // marked incomplete.
    layoutOf(k)->destructor = destructor;
    layoutOf(plain);

    Node *node = BuildSelector(0, 0, name("K"), 101, nullptr);
    ASSERT_EQ(57, Operand(node, 3)->kind);
    EXPECT_EQ(destructor, Operand(node, 3)->object);
    // Through a typedef without a qualifier the class's destructor is found too.
    EXPECT_EQ(destructor, Operand(BuildSelector(0, 0, name("TK"), 101, nullptr), 3)->object);

    // A complete class without a destructor is no error: the operand stays a name node, with ~ put
    // before the class name.
    Node *none = BuildSelector(0, 0, name("P"), 101, nullptr);
    ASSERT_EQ(93, Operand(none, 3)->kind);
    EXPECT_STREQ("~P", static_cast<NameRecord *>(Operand(none, 3)->object)->text);
    EXPECT_EQ(0, ErrorCount);

    printed();
    struct Case {
        intptr_t qualifier;
        const char *name;
        const char *text;
    };
    const Case cases[] = {
        {ref(k), "TK", "destructor name must match the class name"},
        {0, "I", "destructor name must match the class name"},
        {0, "Fw", "`Fw' still has incomplete type"},
    };
    for (const Case &c : cases) {
        Node *refused = BuildSelector(0, c.qualifier, name(c.name), 1, nullptr);
        EXPECT_EQ(93, Operand(refused, 3)->kind) << c.name;
        EXPECT_NE(std::string::npos, printed().find(c.text)) << c.name;
    }
}

TEST_F(SelectorNodes, ADestructorThatDoesNothingOnlyEvaluatesTheObject) {
    Object plain = makeClass("P");
    layoutOf(plain);
    Object o = DeclareObject(FindOrAddName("o"), 1);
    setType(o, chain({tpClass, word(plain)}));
    Node *node =
        LinkSelectorLeft(CreateDataRefNode(o), BuildSelector(0, 0, name("P"), 101, nullptr));
    Node *call = MakeBinaryNode(NewNode(59), node, nullptr);
    EXPECT_EQ(tpVoid, ProcessSelector(node, nullptr)[0]);
    EXPECT_EQ(o, Operand(call, 1)->object);
    printed();
    Node *uncalled =
        LinkSelectorLeft(CreateDataRefNode(o), BuildSelector(0, 0, name("P"), 101, nullptr));
    EXPECT_EQ(nullptr, ProcessSelector(uncalled, nullptr));
    EXPECT_NE(std::string::npos, printed().find("member function must be called"));
}

TEST_F(SelectorNodes, MemberFunctionsWithoutAnObjectNeedTheirClassInContext) {
    Object a = makeClass("A");
    Object b = makeClass("B");
    derive(b, a);
    Object other = makeClass("O");
    Object f = memberFunction(a, "f");
    Object s = memberFunction(a, "s");
    // Byte 20 is 6 for the fixture's member functions; 3 marks s as static, so it passes below
    // even from the unrelated class O.
    setObjByte(s, 20, 3);
    EXPECT_EQ(f, ReportMemberCallWithoutObject(b, f));
    EXPECT_EQ(f, ReportMemberCallWithoutObject(nullptr, f));
    EXPECT_EQ(s, ReportMemberCallWithoutObject(other, s));
    printed();
    EXPECT_EQ(nullptr, ReportMemberCallWithoutObject(other, f));
    std::string out = printed();
    EXPECT_NE(std::string::npos, out.find("use . or -> to call to `f()'")) << out;
}

} // namespace
