// Functional casts, value-initialised constants, member access through anonymous unions, the
// range-for begin and end expressions, throw and the exception checks, built by direct calls
// and compared through the trees' source-text form.

#include "compiler/base/kernel/Unavailable.h"
#include "compiler/front/semantics/ConstExpression.h"
#include "compiler/front/semantics/DeclarationServices.h"
#include "compiler/front/semantics/ExpressionTyping.h"
#include "compiler/front/semantics/Specifiers.h"
#include "compiler/front/semantics/Table.h"
#include "compiler/front/semantics/Tree2.h"
#include "compiler/front/semantics/Types2.h"
#include "compiler/front/semantics/tests/SemanticsFixture.h"
#include "compiler/tree/BaseDerived.h"
#include "compiler/tree/NodeOps.h"
#include "compiler/tree/TreeText.h"
#include "compiler/tree/TypeChains.h"

#include <map>

namespace QOR::FEC {

using namespace IRI;

// Fakes of the declarations, the expression typing and the evaluator: an initialisation is an
// assignment, an expression has the type it was given, and the copy-constructor check records
// what it was asked.
struct CopyCheck {
    SmallObject *cls = nullptr;
    bool movable = false;
    int calls = 0;
};
CopyCheck copyCheck;
SmallObject fakeCtor;

void free_nested_access_list(SmallObject *) {}
TypeElem *addCaptureUneval(SmallObject *, Node *, int, int) { return nullptr; }
std::map<SmallObject *, Node *> initialisers;
Node *ObjectInitialization(SmallObject *object, uint64_t, Node *init, int32_t) {
    initialisers[object] = init;
    return CreateBinTree(CreateNode(N_ASSIGN), CreateDataRefNode(object), init);
}
SmallObject *checkDtor(SmallObject *, Node *) { return nullptr; }
SmallObject *check_copy_ctor_invocation(SmallObject *cls, TypeElem *, Node *, Node *,
                                        bool movable) {
    copyCheck.cls = cls;
    copyCheck.movable = movable;
    ++copyCheck.calls;
    return &fakeCtor;
}

namespace testing {
namespace {

class Tree2BuildersTest : public SemanticsTest {
protected:
    void SetUp() override {
        SemanticsTest::SetUp();
        InitTree2();
        expressionHooks.treeType = Tree_Type;
        copyCheck = CopyCheck();
        initialisers.clear();
    }
    SmallObject *var(const char *name, TypeElem *type = nullptr) {
        SmallObject *v = declare(ObVar, name);
        setVarType(v, type != nullptr ? type : t(TP_INT));
        return v;
    }
    static TypeElem *t(TPCODE code) { return getFundamentalType(code); }
    static Specs specs(uint64_t bits, void *object = nullptr) {
        Specs s = EmptySpecs();
        s.bits = bits;
        s.typeObject = object;
        return s;
    }
    static Node *list(std::initializer_list<Node *> elements) {
        Node *l = CreateInitList(N_LIST);
        for (Node *e : elements)
            AddListNode(l, e, false);
        return l;
    }
    Node *at(Node *n) {
        host.nodes.insert_or_assign(n, FTB::SourcePos(0, 1, 1));
        return n;
    }
    static std::string text(Node *n) { return VerbalizeTree(n); }
};

// A cast without arguments is the constant of its type with no text; an integral type without
// a literal of its own, a pointer or a floating type get theirs through a conversion.
TEST_F(Tree2BuildersTest, ValueInitialisedConstants) {
    const std::pair<uint64_t, NodeTag> masks[] = {
        {SP_BOOL | SP_DTOR, N_BIT},
        {SP_UNSIGNED | SP_INT, N_INTEGER},
        {SP_SHORT | SP_INT, N_INTEGER},
        {SP_CHAR16, N_CHAR16},
        {SP_FLOAT, N_FLOAT},
    };
    for (auto [mask, tag] : masks)
        EXPECT_EQ(UndefinedValue(mask)->tag, tag) << mask;
    EXPECT_EQ(shown(), "");

    struct Row {
        TypeElem *type;
        NodeTag tag;
        bool converted;
    };
    const Row rows[] = {
        {t(TP_INT), N_INTEGER, false},        {t(TP_UINT), N_U_INTEGER, false},
        {t(TP_ULLONG), N_ULL_INTEGER, false}, {t(TP_BOOL), N_BOOL, false},
        {t(TP_SHORT), N_INTEGER, true},       {addPtr(t(TP_CHAR)), N_INTEGER, true},
        {t(TP_DOUBLE), N_DOUBLE, true},
    };
    for (const Row &row : rows) {
        Node *n = UndefinedValue(row.type, nullptr);
        if (row.converted) {
            ASSERT_EQ(n->tag, N_TYPE_CONV) << int(&row - rows);
            EXPECT_EQ(n->semantic, row.type);
            n = n->right->down;
        }
        EXPECT_EQ(n->tag, row.tag);
        EXPECT_EQ(n->semantic, nullptr);
    }
    Node *odd = UndefinedValue(t(TP_VOID), nullptr);
    EXPECT_EQ(odd->tag, N_INTEGER);
    EXPECT_NE(shown().find("unknown type in fun-like conversion"), std::string::npos);
}

// T(args) by the kind of T: basic types convert one argument, classes look for constructors.
TEST_F(Tree2BuildersTest, FunctionalCasts) {
    Node *x = CreateDataRefNode(var("x"));
    Node *cast = FunctionalTypeConversion(specs(SP_LONG), list({x}));
    ASSERT_EQ(cast->tag, N_TYPE_CONV);
    EXPECT_EQ(cast->semantic, t(TP_LONG));
    EXPECT_EQ(cast->right->down, x); // the one-element list is unwrapped
    EXPECT_EQ(FunctionalTypeConversion(specs(SP_INT), nullptr)->tag, N_INTEGER);

    Node *two = at(list({CreateIntegerNode(1), CreateIntegerNode(2)}));
    EXPECT_EQ(FunctionalTypeConversion(specs(SP_INT), two), nullptr);
    EXPECT_NE(shown().find("Must be one expression in an explicit type cast"), std::string::npos);

    SmallObject *cls = makeClass("T");
    EXPECT_EQ(FunctionalTypeConversion(specs(SP_STRUCT, cls), nullptr), nullptr);
    EXPECT_NE(shown().find("Cannot find a default constructor in 'T'"), std::string::npos);
    two = at(list({CreateIntegerNode(1), CreateIntegerNode(2)}));
    EXPECT_EQ(FunctionalTypeConversion(specs(SP_STRUCT, cls), two), nullptr);
    EXPECT_NE(shown().find("Cannot find a constructor in 'T'"), std::string::npos);
    Node *one = FunctionalTypeConversion(specs(SP_STRUCT, cls), list({CreateIntegerNode(1)}));
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->tag, N_TYPE_CONV); // T(x) is a plain conversion
    EXPECT_EQ(one->semantic, getClassType(cls));
    EXPECT_EQ(FunctionalTypeConversion(specs(SP_STRUCT | SP_DEFINES_TYPE, cls), nullptr), nullptr);
    EXPECT_NE(shown().find("Cannot define type inside type conversion"), std::string::npos);

    // Through typedefs: a pointer gets a zero argument, a function type has no value.
    SmallObject *pointer = declare(ObTypedef, "P");
    setTypedefType(pointer, addPtr(t(TP_INT)));
    Node *null = FunctionalTypeConversion(specs(SP_USER_TYPE, pointer), nullptr);
    ASSERT_EQ(null->tag, N_TYPE_CONV);
    EXPECT_EQ(null->right->down->tag, N_INTEGER);
    SmallObject *function = declare(ObTypedef, "F");
    TypeElem *fnType = addFunType(0, t(TP_INT), nullptr, nullptr, false, false, false, LK_CPP, 0,
                                  RQ_NONE, nullptr);
    setTypedefType(function, fnType);
    EXPECT_EQ(FunctionalTypeConversion(specs(SP_USER_TYPE, function), nullptr), nullptr);
    EXPECT_NE(shown().find("Cannot create undefined value of type"), std::string::npos);
    SmallObject *unsignedType = declare(ObTypedef, "U");
    setTypedefType(unsignedType, t(TP_UINT));
    EXPECT_EQ(FunctionalTypeConversion(specs(SP_USER_TYPE, unsignedType), nullptr)->tag,
              N_U_INTEGER);
}

// A member of an anonymous union inside an anonymous struct of X, named in a member function,
// is spelled out through both unnamed objects.
TEST_F(Tree2BuildersTest, MembersOfNestedAnonymousUnions) {
    SmallObject *x = makeClass("X");
    SmallObject *outer = makeClass("anonStruct", getClassLocals(x));
    SmallObject *inner = makeClass("anonUnion", getClassLocals(outer));
    SmallObject *m = member(inner, "member");
    SmallObject *u2 = member(outer, "anon2");
    setVarMembType(u2, getClassType(inner));
    SmallObject *aliasInOuter = declare(ObMou, "member", getClassLocals(outer));
    setMouObject(aliasInOuter, u2);
    setMouMember(aliasInOuter, m);
    SmallObject *u1 = member(x, "anon1");
    setVarMembType(u1, getClassType(outer));
    SmallObject *aliasInX = declare(ObMou, "member", getClassLocals(x));
    setMouObject(aliasInX, u1);
    setMouMember(aliasInX, m);
    SmallObject *thisParam = declare(ObFormPar, "__this");

    EXPECT_EQ(text(CreateThisTree(thisParam, aliasInX, nullptr)),
              "__this->X::anon1.anonStruct::anon2.anonUnion::member");
    EXPECT_EQ(text(CreateThisTree(thisParam, u1, nullptr)), "__this->X::anon1");
    EXPECT_EQ(text(CreateDirectUnnamedTree(aliasInOuter)), "anonStruct::anon2.anonUnion::member");
    bool isMember = true;
    EXPECT_EQ(getMouPrevious(m, isMember), nullptr);
    EXPECT_FALSE(isMember);
    EXPECT_EQ(getMouPrevious(aliasInOuter, isMember), m);
    EXPECT_TRUE(isMember);
}

// for (x : a) over int a[4] runs from a to a + 4, the count typed ptrdiff_t.
TEST_F(Tree2BuildersTest, RangeOverAnArray) {
    SmallObject *a = var("a", addArray(t(TP_INT), 4));
    Node *givenBegin = CreateNode(N_BEGIN_FOR);
    Node *begin = givenBegin;
    Node *end = nullptr;
    EXPECT_TRUE(createRangeForBeginEndNodes(a, &begin, &end));
    EXPECT_EQ(begin, givenBegin); // the given node is reused
    EXPECT_EQ(text(begin), "::a");
    EXPECT_EQ(text(end), "::a+4");
    EXPECT_EQ(end->right->right->down->ntype, ptrdiff_t_type);

    // A range of a class without begin and end members calls the free functions.
    SmallObject *cls = makeClass("R");
    SmallObject *r = var("r", getClassType(cls));
    begin = end = nullptr;
    EXPECT_TRUE(createRangeForBeginEndNodes(r, &begin, &end));
    ASSERT_EQ(begin->tag, N_FUN_CALL);
    EXPECT_EQ(begin->right->down->tag, N_MEMBER);
    EXPECT_EQ(begin->right->down->state, 11);
    EXPECT_EQ(begin->right->right->down->semantic, r);
}

// An lvalue may be moved from when it names an automatic variable of the try block's scope.
TEST_F(Tree2BuildersTest, MoveFromThrownLvalues) {
    SmallObject *tryBlock = NewScope(ObCmpd, nullptr, 84);
    SmallObject *local = variable("local", CurrLevel, ST_AUTO);
    setVarOwner(local, tryBlock);
    SmallObject *kept = variable("kept", CurrLevel, ST_STATIC);
    setVarOwner(kept, tryBlock);
    Node *localRef = CreateDataRefNode(local);
    localRef->lValue = true;
    Node *keptRef = CreateDataRefNode(kept);
    keptRef->lValue = true;
    EXPECT_TRUE(determineMovePossible(localRef, tryBlock));
    EXPECT_FALSE(determineMovePossible(keptRef, tryBlock));
    EXPECT_FALSE(determineMovePossible(localRef, nullptr));
    EXPECT_TRUE(determineMovePossible(CreateIntegerNode(1), tryBlock)); // not an lvalue
    RemoveScopes();
}

// throw; is void and complete; the types of a throw list are checked.
TEST_F(Tree2BuildersTest, ThrowAndThrowLists) {
    Node *rethrow = CreateNode(N_THROW);
    EXPECT_EQ(ProcessThrowPass2(rethrow), t(TP_VOID));
    EXPECT_TRUE(rethrow->treeProcessed);
    EXPECT_EQ(rethrow->ntype, t(TP_VOID));

    SmallObject *f = declare(ObFun, "f");
    Node *spec = at(
        list({CreateTypeIdNode(addArray(t(TP_INT), 3), false),
              CreateTypeIdNode(addConst(t(TP_INT)), false), CreateTypeIdNode(t(TP_INT), false)}));
    setExceptions(f, spec);
    Node *result = CreateNode(N_EMPTY);
    EXPECT_EQ(ProcessExceptions(f, result), result);
    std::string messages = shown();
    EXPECT_NE(messages.find("warning 0325: Array type"), std::string::npos);
    EXPECT_NE(messages.find("warning 0327: Top-level cv-qualifiers of type"), std::string::npos);
    EXPECT_EQ(messages.find("warning", messages.find("0327") + 4), std::string::npos); // int
    EXPECT_EQ(ProcessExceptions(f, nullptr), nullptr);
    EXPECT_EQ(shown(), "");
}

// A constexpr constructor whose body is a function-try-block loses constexpr.
TEST_F(Tree2BuildersTest, ConstexprConstructorWithTryBlock) {
    SmallObject *cls = makeClass("C");
    SmallObject *ctor = declare(ObFunMemb, "C", getClassLocals(cls));
    setFunMembConstexpr(ctor, true);
    Node *body = CreateCmpdNode();
    Node *function = at(CreateBinTree(CreateNode(N_CTOR), CreateDataRefNode(ctor), body));
    function->semantic = ctor;
    EXPECT_EQ(CreateTryBlock(function, CreateInitList(N_LIST), true), function);
    EXPECT_NE(shown().find("the body of constexpr constructor 'C' is function-try-block"),
              std::string::npos);
    EXPECT_FALSE(getFunMembConstexpr(ctor));
    EXPECT_EQ(function->right->right->down->down->tag, N_TRY);
}

// Inside a member function a non-static data member is reached through this; a static member
// and a name outside any class stay plain references.
TEST_F(Tree2BuildersTest, NamesInsideMemberFunctions) {
    SmallObject *cls = makeClass("C");
    SmallObject *field = member(cls, "field");
    SmallObject *shared = member(cls, "shared");
    setVarMembStorage(shared, ST_STATIC);
    SmallObject *global = var("global");
    SmallObject *g = declare(ObFunMemb, "g", getClassLocals(cls));
    BlockTables *block = CreateBlockTables(g, false);
    setBlock(g, block);
    NextLevel(g, block);
    SmallObject *thisParam = declare(ObFormPar, "__this");

    int data = 0;
    Node *reached = MakeExpressionNode(nullptr, field, &data);
    ASSERT_EQ(reached->tag, N_QUAL_NAME);
    EXPECT_EQ(reached->semantic, reinterpret_cast<void *>(intptr_t(1)));
    EXPECT_EQ(reached->right->down->semantic, thisParam);
    EXPECT_EQ(reached->right->right->down, nullptr); // no qualifying class
    Node *plain = reached->right->right->right->down;
    EXPECT_EQ(plain->semantic, field);
    EXPECT_EQ(plain->reserve, &data);
    for (SmallObject *object : {shared, global}) {
        Node *n = MakeExpressionNode(nullptr, object, nullptr);
        EXPECT_EQ(n->tag, N_DATA_REF);
        EXPECT_EQ(n->semantic, object);
    }
    takeOffScope();
    // Outside a member function even a data member is a plain reference.
    EXPECT_EQ(MakeExpressionNode(nullptr, field, nullptr)->tag, N_DATA_REF);
}

// for (int x : a) over int a[4]: the range, begin and end objects initialised in turn, the loop
// from begin to end, and the loop variable initialised from *begin in front of the body.
TEST_F(Tree2BuildersTest, RangeForLoop) {
    SmallObject *a = var("a", addArray(t(TP_INT), 4));
    NewScope(ObCmpd, nullptr, 0);
    NewScope(ObCmpd, nullptr, 0);
    NewScope(ObCmpd, nullptr, 0);
    SmallObject *range = var("__range", getVarType(a));
    SmallObject *begin = var("__begin");
    SmallObject *end = var("__end");
    SmallObject *x = var("x");
    Node *init = CreateDataRefNode(a);
    init->ntype = getVarType(a);
    int level = CurrentLevel();
    Node *body = CreateIntegerNode(7);
    Node *loop = processRangeFor(CreateNode(N_FOR), range, begin, end, x, init, body);
    EXPECT_EQ(CurrentLevel(), level - 3);
    // The condition's conversion to bool prints as "()": this fixture names no types.
    EXPECT_EQ(text(loop), "{\n"
                          "    ::__range=::a\n"
                          "    {\n"
                          "        ::__begin=::__range\n"
                          "        ::__end=::__range+4\n"
                          "        for ( ; ()::__begin!=::__end; ++::__begin )\n"
                          "            {\n"
                          "                ::x=*::__begin\n"
                          "                7\n"
                          "            }\n"
                          "\n"
                          "    }\n"
                          "\n"
                          "}\n");
}

// A dependent range leaves its begin and end to the instantiation.
TEST_F(Tree2BuildersTest, RangeForOverADependentRange) {
    NewScope(ObCmpd, nullptr, 0);
    NewScope(ObCmpd, nullptr, 0);
    NewScope(ObCmpd, nullptr, 0);
    SmallObject *range = var("__range");
    SmallObject *begin = var("__begin");
    SmallObject *end = var("__end");
    Node *init = CreateNode(N_EMPTY);
    init->typeDependent = true;
    processRangeFor(CreateNode(N_FOR), range, begin, end, var("x"), init, nullptr);
    Node *first = initialisers[begin];
    Node *last = initialisers[end];
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->tag, N_BEGIN_FOR);
    EXPECT_EQ(first->semantic, range);
    EXPECT_EQ(first->reserve, last);
    EXPECT_EQ(last->tag, N_END_FOR);
    EXPECT_EQ(last->semantic, range);
}

// throw x for a class lvalue inside a try block may move x; throw of void is reported.
TEST_F(Tree2BuildersTest, ThrowOperands) {
    Node *nothing = at(CreateNode(N_EMPTY));
    nothing->ntype = t(TP_VOID);
    nothing->treeProcessed = true;
    Node *throwVoid = CreateUnTree(CreateNode(N_THROW), nothing);
    EXPECT_EQ(ProcessThrowPass2(throwVoid), t(TP_VOID));
    EXPECT_NE(shown().find("Operand of unary 'throw' operator cannot be of type 'void'"),
              std::string::npos);
    EXPECT_TRUE(throwVoid->treeProcessed);

    Node *dependent = CreateNode(N_EMPTY);
    dependent->typeDependent = true;
    Node *throwDependent = CreateUnTree(CreateNode(N_THROW), dependent);
    EXPECT_EQ(ProcessThrowPass2(throwDependent), nullptr);
    EXPECT_TRUE(throwDependent->typeDependent);

    SmallObject *cls = makeClass("E");
    SmallObject *tryBlock = NewScope(ObCmpd, nullptr, 84);
    setCmpdTry(tryBlock, true);
    setBlockContext(tryBlock);
    SmallObject *e = variable("e", CurrLevel, ST_AUTO);
    setVarType(e, getClassType(cls));
    setVarOwner(e, tryBlock);
    Node *operand = CreateDataRefNode(e);
    operand->ntype = getClassType(cls);
    operand->lValue = true;
    // The class's implicit destructor passes its checks, so the throw is typed as void.
    EXPECT_EQ(ProcessThrowPass2(CreateUnTree(CreateNode(N_THROW), operand)), t(TP_VOID));
    EXPECT_EQ(copyCheck.calls, 1);
    EXPECT_EQ(copyCheck.cls, cls);
    EXPECT_TRUE(copyCheck.movable);
    setBlockContext(nullptr);
    RemoveScopes();
}

// A class handler's parameter is copied from the thrown object, so its copy is checked.
TEST_F(Tree2BuildersTest, ClassHandlersCheckTheirCopy) {
    SmallObject *cls = makeClass("E");
    Node *handler = CreateHandlerNode(nullptr, getClassType(cls), CreateCmpdNode());
    CreateTryBlock(CreateCmpdNode(), list({handler}), false);
    EXPECT_EQ(copyCheck.calls, 1);
    EXPECT_EQ(copyCheck.cls, cls);
    EXPECT_FALSE(copyCheck.movable);
}

} // namespace
} // namespace testing
} // namespace QOR::FEC
