// What the friends of class template instances leave in the tree: a unit goes through the front
// end in a child process, which reports how the friend classes and functions of each instance
// were declared in the enclosing scope and recorded on both sides.

#include "compiler/driver/tests/TemplateTreeChild.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/ObjectRelations.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace kvtest;

// The objects of that name and kind in the unit's global block, in block order.
std::vector<SmallObject *> all(TTT &tree, const char *name, ObModeE kind) {
    std::vector<SmallObject *> found;
    BlockTables *block = tree.getRootBlock();
    for (int i = 0; i < GiveBlockSize(block); ++i) {
        SmallObject *o = GiveObjectByNum(i, block);
        if (o != nullptr && o->kind == kind && getObIdent(o) != nullptr &&
            std::strcmp(getObIdent(o), name) == 0)
            found.push_back(o);
    }
    return found;
}

// Whether the class lists the other among the classes it is a friend of.
bool friendOf(SmallObject *cls, SmallObject *other) {
    for (int i = 1; i <= getClassNumFriends(cls); ++i)
        if (sameClass(getClassFriend(cls, i), other))
            return true;
    return false;
}

// How a function of the enclosing scope stands for the friend of the instance cls: hidden from
// ordinary lookup or not, taking its body from the copy in cls's friend block that moved to it,
// and befriended by cls.
std::string describe(SmallObject *f, SmallObject *cls) {
    SmallObject *origin = getFunOrigin(f);
    std::string text = getFunFromInner(f) ? "hidden" : "visible";
    text += origin != nullptr && getFunMoved(origin) == f && getMembOwner(origin) == cls
                ? " from-copy"
                : " no-copy";
    text += getFriends(f) == 1 && sameClass(getFriend(f, 1), cls) ? " friend" : " no-friend";
    return text;
}

TEST(TemplateFriends, EachInstanceDeclaresItsFriendsInTheEnclosingScope) {
    EXPECT_EQ(inChild("template<class T> class A { T v; friend class B; friend int get(A a)"
                      " { return (int)a.v; } };\n"
                      "A<int> x; A<char> y;",
                      [](TTT &tree) {
                          SmallObject *a = find(tree, "A<int>", ObClass);
                          SmallObject *c = find(tree, "A<char>", ObClass);
                          std::vector<SmallObject *> b = all(tree, "B", ObClass);
                          std::vector<SmallObject *> get = all(tree, "get", ObFun);
                          if (a == nullptr || c == nullptr || b.size() != 1 || get.size() != 2)
                              return std::to_string(b.size()) + " B, " +
                                     std::to_string(get.size()) + " get";
                          std::string text = getClassFromInner(b[0]) ? "B hidden" : "B visible";
                          text += friendOf(b[0], a) && friendOf(b[0], c) ? " of both" : " of ?";
                          text += "; " + describe(get[0], a) + "; " + describe(get[1], c);
                          return text;
                      }),
              "B hidden of both; hidden from-copy friend; hidden from-copy friend");
}

TEST(TemplateFriends, ADeclarationBeforeTheInstanceBecomesTheFriend) {
    EXPECT_EQ(inChild("template<class T> class A { T v; friend int get(A a)"
                      " { return (int)a.v; } };\n"
                      "int get(A<int>);\nA<int> x;",
                      [](TTT &tree) {
                          std::vector<SmallObject *> get = all(tree, "get", ObFun);
                          SmallObject *a = find(tree, "A<int>", ObClass);
                          if (get.size() != 1 || a == nullptr)
                              return std::to_string(get.size()) + " get";
                          return describe(get[0], a);
                      }),
              "visible from-copy friend");
}

} // namespace
