// The debug nodes of member typedefs: a typedef declared in a class gets its node (queued with
// the class's), one declared in a class template gets its node at once. The unit goes through the
// front end in a child process (TemplateTreeChild.h), which reports what the tree holds.

#include "compiler/driver/tests/TemplateTreeChild.h"
#include "compiler/tree/CompositeAttributes.h"

#include <gtest/gtest.h>

namespace {

using namespace kvtest;

// "name: node" for each typedef of the class whose debug node names it, "name: none" otherwise.
std::string typedefNodes(TTT &tree, const char *className,
                         std::initializer_list<const char *> names) {
    SmallObject *cls = find(tree, className, ObClass);
    if (cls == nullptr)
        return std::string("no class ") + className;
    std::string out;
    for (const char *name : names) {
        SmallObject *t = find(tree, name, ObTypedef, getClassLocals(cls));
        Node *debug = t != nullptr ? getDebugNode(t) : nullptr;
        out += std::string(name) + ": " +
               (debug != nullptr && Semantic(debug) == t ? "node" : "none") + "\n";
    }
    return out;
}

TEST(MemberTypedefNodes, EachMemberTypedefHasItsDebugNode) {
    EXPECT_EQ(inChild("struct S { typedef int I; typedef S *P; I i; P p; };",
                      [](TTT &tree) {
                          return typedefNodes(tree, "S", {"I", "P"});
                      }),
              "I: node\nP: node\n");
    EXPECT_EQ(inChild("template<class T> struct B { typedef T V; V v; }; B<int> b;",
                      [](TTT &tree) { return typedefNodes(tree, "B", {"V"}); }),
              "V: node\n");
}

} // namespace
