// Friend functions named in a class body, as the declarator actions hand them over, and the
// moves of function objects between blocks beneath them: where an unqualified friend is declared
// and hidden, what the befriending class records, the errors of friend declarations, and the
// friends of a class in a template, which wait in its friend block.

#include "compiler/front/lexer/Words.h"
#include "compiler/front/semantics/ClassEnum.h"
#include "compiler/front/semantics/Declarations.h"
#include "compiler/front/semantics/Tree2.h"
#include "compiler/front/semantics/tests/SemanticsFixture.h"
#include "compiler/tree/Node.h"
#include "compiler/tree/NodeOps.h"
#include "compiler/tree/ObjectRelations.h"

#include <vector>

namespace QOR::FEC::testing {
namespace {

class FriendFunctionsTest : public ClassBodyTest {
protected:
    void TearDown() override {
        leave();
        ClassBodyTest::TearDown();
    }
    // Closes every scope above file scope.
    static void leave() {
        while (CurrentLevel() > 0)
            RemoveScope(false);
    }
    // An integer node with a position for the diagnostics.
    Node *value(int v) {
        Node *node = CreateIntegerNode(v);
        host.nodes.insert_or_assign(node, FTB::SourcePos{0, 1, 1});
        return node;
    }
    static TypeElem *funType(std::vector<TPCODE> pars) {
        std::vector<Btype> types;
        for (TPCODE p : pars)
            types.push_back(t(p));
        return addFunType(int(types.size()), t(TP_VOID), types.data(), nullptr, false, false, false,
                          LK_NONE, 0, RQ_NONE, nullptr);
    }
    // The object of a declarator reserved in block under its name, with a parameter block
    // (params) of one parameter per type and the given default arguments (null: none).
    SmallObject *reserve(BlockTables *block, const char *name, std::vector<TPCODE> pars,
                         std::vector<Node *> defaults = {}) {
        SmallObject *f = ReserveObject(block, ObReserved);
        setObXIdent(f, id(name));
        params = InitFunction(f, int(pars.size()), nullptr);
        for (size_t i = 0; i < pars.size(); ++i) {
            SmallObject *p = GiveObjectByNum(int(i), params);
            setFormParType(p, t(pars[i]));
            setFormParMode(p, ST_AUTO);
            if (i < defaults.size())
                setFormParThunk(p, defaults[i]);
        }
        return f;
    }
    // "friend void name(pars);" in the class body: back names f itself for an unqualified name,
    // the namespace for a qualified one.
    SmallObject *befriend(const char *name, std::vector<TPCODE> pars, SmallObject *ns = nullptr,
                          bool definition = false, std::vector<Node *> defaults = {}) {
        SmallObject *f = reserve(getClassLocals(cls), name, pars, defaults);
        setObBackRef(f, reinterpret_cast<Node *>(ns != nullptr ? ns : f));
        return FunctionDeclaration(f, nullptr, SP_FRIEND, funType(pars), params, nullptr,
                                   definition, 0, kNoLexem, ns);
    }
    // "void name(pars);" in block, outside the class.
    SmallObject *declareOutside(BlockTables *block, const char *name, std::vector<TPCODE> pars,
                                std::vector<Node *> defaults = {}) {
        leave();
        if (block != global())
            AddScope(GetOwner(block));
        SmallObject *f = reserve(block, name, pars, defaults);
        SmallObject *r = FunctionDeclaration(f, nullptr, 0, funType(pars), params, nullptr, false,
                                             0, kNoLexem, nullptr);
        leave();
        if (SmallObject *owner = getMembOwner(cls); owner != nullptr)
            AddScope(owner);
        AddScope(cls);
        return r;
    }
    static SmallObject *inBlock(BlockTables *block, const char *name, bool hidden = false) {
        return FindInScope(block, id(name), SK_ORDINARY, false, hidden, true, false);
    }
    static bool befriends(SmallObject *f, SmallObject *c) {
        for (int j = 1; j <= getFriends(f); ++j)
            if (sameClass(getFriend(f, j), c))
                return true;
        return false;
    }

    BlockTables *params = nullptr;
};

// An unqualified friend is declared in the nearest namespace, hidden from ordinary lookup until
// the namespace declares it: the declaration there is the same function, which the class
// befriends. The class's friend block holds a visible copy that leads to it, which the lookup
// through the argument types reads; the class block keeps nothing of the friend.
TEST_F(FriendFunctionsTest, AnUnqualifiedFriendIsHiddenInTheEnclosingNamespace) {
    SmallObject *g = befriend("g", {TP_INT});
    EXPECT_EQ(shown(), "");
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(getObMode(g), ObFun);
    EXPECT_TRUE(getFunFromInner(g));
    EXPECT_EQ(inBlock(global(), "g"), nullptr);
    EXPECT_EQ(inBlock(global(), "g", true), g);
    EXPECT_EQ(GetOwner(getBlock(g)), g);
    EXPECT_TRUE(befriends(g, cls));
    EXPECT_EQ(inBlock(getClassLocals(cls), "g", true), nullptr);
    SmallObject *visible = inBlock(getFriendBlock(cls), "g");
    ASSERT_NE(visible, nullptr);
    EXPECT_EQ(getObMode(visible), ObFun);
    EXPECT_FALSE(getFunFromInner(visible));
    EXPECT_EQ(getFunMoved(visible), g);

    EXPECT_EQ(declareOutside(global(), "g", {TP_INT}), g);
    EXPECT_FALSE(getFunFromInner(g));
    EXPECT_EQ(inBlock(global(), "g"), g);
    EXPECT_EQ(shown(), "");
}

// A class inside a namespace declares its friend in that namespace; a friend that repeats an
// earlier declaration is that declaration, which stays visible. A friend may not add default
// arguments to it, nor a later declaration to a friend's.
TEST_F(FriendFunctionsTest, AFriendMergesWithTheDeclarationOfItsNamespace) {
    leave();
    SmallObject *n = makeNamespace("N");
    cls = makeClass("T", getBlock(n));
    setMembOwner(cls, n);
    setClassForward(cls, 1);
    SmallObject *earlier = declareOutside(getBlock(n), "e", {TP_INT});
    AddScope(n);
    AddScope(cls);
    SmallObject *h = befriend("h", {TP_CHAR});
    EXPECT_EQ(getFunOwner(h), n);
    EXPECT_EQ(inBlock(getBlock(n), "h", true), h);
    EXPECT_EQ(inBlock(global(), "h", true), nullptr);
    EXPECT_EQ(shown(), "");

    EXPECT_EQ(befriend("e", {TP_INT}, nullptr, false, {value(1)}), earlier);
    EXPECT_NE(shown().find("error 0789"), std::string::npos);
    EXPECT_EQ(inBlock(getBlock(n), "e"), earlier);
    EXPECT_TRUE(befriends(earlier, cls));

    SmallObject *k = befriend("k", {TP_INT}, nullptr, true, {value(2)});
    EXPECT_EQ(inBlock(getBlock(n), "k", true), k);
    EXPECT_EQ(shown(), "");
    declareOutside(getBlock(n), "k", {TP_INT}, {value(3)});
    EXPECT_NE(shown().find("error 0790"), std::string::npos);
}

// The errors of friend declarations: a default argument on a friend that is no definition
// (788), a qualified friend that is a definition (792), and a qualified friend that names no
// function of its namespace (710). A qualified friend that matches enters the friend block as an
// access entry naming the function.
TEST_F(FriendFunctionsTest, FriendDeclarationErrors) {
    SmallObject *n = makeNamespace("N");
    SmallObject *k = declareOutside(getBlock(n), "k", {TP_INT});
    EXPECT_EQ(shown(), "");

    befriend("d", {TP_INT, TP_INT}, nullptr, false, {nullptr, value(1)});
    EXPECT_NE(shown().find("error 0788"), std::string::npos);
    befriend("d2", {TP_INT}, nullptr, true, {value(1)});
    EXPECT_EQ(shown(), "");

    EXPECT_EQ(befriend("k", {TP_INT}, n), k);
    EXPECT_EQ(shown(), "");
    EXPECT_TRUE(befriends(k, cls));
    SmallObject *entry = inBlock(getFriendBlock(cls), "k");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(getObMode(entry), ObAcc);
    EXPECT_EQ(getAccOrigin(entry), k);
    EXPECT_EQ(getAccOwner(entry), cls);

    befriend("k", {TP_CHAR}, n);
    EXPECT_NE(shown().find("error 0710"), std::string::npos);
    befriend("k", {TP_INT}, n, true);
    EXPECT_NE(shown().find("error 0792"), std::string::npos);
}

// The friend of a class in a template is kept in the class's friend block only, owned by the
// scope it will be declared in: no namespace sees it, a qualified one gives no result, and the
// class's own block keeps nothing of either.
TEST_F(FriendFunctionsTest, FriendsOfAClassInATemplateWaitInItsFriendBlock) {
    SmallObject *n = makeNamespace("N");
    declareOutside(getBlock(n), "k", {TP_INT});
    SmallObject *x = makeClass("X", global());
    setClassTmplPar(cls, ReserveObject(global(), ObTemplPars));
    const int before = GiveBlockSize(getClassLocals(cls));

    SmallObject *g = befriend("g", {TP_INT});
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(getObMode(g), ObFun);
    EXPECT_EQ(GiveObjectByNum(GiveBlockSize(getFriendBlock(cls)) - 1, getFriendBlock(cls)), g);
    EXPECT_EQ(getFunOrigin(g), g);
    EXPECT_EQ(inBlock(global(), "g", true), nullptr);
    EXPECT_EQ(befriend("k", {TP_INT}, n), nullptr);
    EXPECT_EQ(GiveBlockSize(getClassLocals(cls)), before);

    // A member of another class: kept for the instance, owned by that class. As the parser leaves
    // a qualified friend, the back reference names the befriending class and the qualifying
    // class's scope is open.
    AddScope(x);
    SmallObject *m = ReserveObject(getClassLocals(x), ObReserved);
    setObXIdent(m, id("m"));
    setObBackRef(m, reinterpret_cast<Node *>(cls));
    BlockTables *slots = InitFunction(m, 1, nullptr);
    EXPECT_EQ(FunctionMemberDeclaration(m, nullptr, SP_FRIEND, nullptr, funType({}), slots, nullptr,
                                        0, kNoLexem),
              nullptr);
    RemoveScope(false);
    BlockTables *friends = getFriendBlock(cls);
    SmallObject *waiting = GiveObjectByNum(GiveBlockSize(friends) - 1, friends);
    EXPECT_EQ(getObMode(waiting), ObFunMemb);
    EXPECT_EQ(getMembOwner(waiting), x);
    EXPECT_EQ(GiveBlockSize(getClassLocals(cls)), before);
    EXPECT_EQ(shown(), "");
}

// The moves beneath: a copy takes over the parameter block and the template parameter list its
// original owns; a friend record made through a moved link lands on the object moved to; a
// nameless friend entry is not hashed; the placeholder that owned a parameter block is dropped
// once the block has another owner; a replacing object takes the defaults and the friends of
// the declaration it replaces.
TEST_F(FriendFunctionsTest, FunctionsMoveBetweenBlocks) {
    SmallObject *f = reserve(global(), "f", {TP_INT});
    setObMode(f, ObFun);
    setFunLocals(f, params);
    setFunType(f, funType({TP_INT}));
    SmallObject *header = ReserveObject(global(), ObTemplPars);
    setTemplParsOwnTmpl(header, f);
    setFunTmplPar(f, header);
    SmallObject *n = makeNamespace("N");
    SmallObject *copy = moveFunctionToBlock(getBlock(n), f);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(GiveObjectByNum(GiveBlockSize(getBlock(n)) - 1, getBlock(n)), copy);
    EXPECT_EQ(GetOwner(getBlock(f)), copy);
    EXPECT_EQ(getTemplParsOwnTmpl(header), copy);
    EXPECT_EQ(inBlock(getBlock(n), "f", true), nullptr);

    setFunMoved(f, copy);
    FormFriendEx(f, cls, nullptr, true);
    EXPECT_TRUE(befriends(copy, cls));
    EXPECT_EQ(getFriends(f), 0);

    SmallObject *nameless = placeIntoFriendBlock(getFriendBlock(cls), nullptr, cls);
    ASSERT_NE(nameless, nullptr);
    EXPECT_EQ(getObXIdent(nameless), nullptr);
    EXPECT_EQ(getAccOrigin(nameless), nullptr);

    SmallObject *placeholder = ReserveObject(global(), ObFun);
    BlockTables *owned = InitFunction(placeholder, 1, nullptr);
    KillUnnecessaryFunction(owned, placeholder);
    EXPECT_EQ(getObMode(placeholder), ObFun);
    KillUnnecessaryFunction(owned, nullptr);
    EXPECT_EQ(getObMode(placeholder), ObNone);
    KillUnnecessaryFunction(getBlock(copy), nullptr);
    EXPECT_EQ(getObMode(copy), ObFun);

    Node *one = CreateIntegerNode(1);
    SmallObject *from = reserve(global(), "r", {TP_INT, TP_CHAR}, {nullptr, one});
    setObMode(from, ObFun);
    setFunLocals(from, params);
    setFunType(from, funType({TP_INT, TP_CHAR}));
    FormFriend(from, cls, nullptr, false);
    SmallObject *to = reserve(global(), "r", {TP_INT, TP_CHAR});
    setObMode(to, ObFun);
    setFunLocals(to, params);
    setFunType(to, funType({TP_INT, TP_CHAR}));
    adjustBlockByMoved(to, from);
    EXPECT_EQ(getFormParThunk(FunctionParam(to, 1)), nullptr);
    EXPECT_EQ(getFormParThunk(FunctionParam(to, 2)), one);
    EXPECT_TRUE(befriends(to, cls));
}

// The nearest enclosing scope that is not a class: a class nested in classes at file scope
// answers the global scope, a class in a namespace the namespace.
TEST_F(FriendFunctionsTest, TheNearestEnclosingNonclassScope) {
    SmallObject *inner = makeClass("I", getClassLocals(cls));
    setMembOwner(inner, cls);
    SmallObject *innermost = makeClass("J", getClassLocals(inner));
    setMembOwner(innermost, inner);
    EXPECT_EQ(nearestEnclosingNonclass(innermost), DisplayScope(0));
    SmallObject *n = makeNamespace("N");
    SmallObject *c = makeClass("C", getBlock(n));
    setMembOwner(c, n);
    EXPECT_EQ(nearestEnclosingNonclass(c), n);
}

} // namespace
} // namespace QOR::FEC::testing
