// Qualified debug names of objects declared in namespaces and classes as the declarations make
// them: a namespace and a class record the owner of the block they are declared in, a member
// function's block records its class, and data members, enumerations and namespace-scope
// variables and functions record their class or namespace.

#include "compiler/kvfront/descriptors/DebugNames.h"
#include "compiler/kvfront/tables/tests/TablesFixture.h"

#include <string>

namespace {

using namespace kvfront;

class DebugNames : public testing_tables::TablesTest {
protected:
    // An object of the kind declared in the current scope, owned as its declaration owns it.
    static Object declare(const char *name, int32_t kind) {
        Object owner = CurrentBlockOwner();
        Object o = DeclareObject(FindOrAddName(name), kind);
        if (kind == 7) {
            setBlock(o, NewBlock(o, true));
            setMembOwner(o, owner);
        } else if (owner != nullptr) {
            setMembOwner(o, owner);
        }
        if (kind == 9)
            NewTableBlock(o);
        if (kind == 17)
            setBlock(o, NewBlock(o, true));
        return o;
    }
    static Object open(const char *name, int32_t kind) {
        Object scope = declare(name, kind);
        PushScope(scope);
        return scope;
    }
};

TEST_F(DebugNames, NamesAreQualifiedByTheirClassesAndNamespaces) {
    Object g = declare("G", 9);
    Object n = open("N", 17);
    Object v = declare("v", 1);
    Object h = declare("h", 6);
    Object c = open("C", 9);
    Object x = declare("x", 3);
    Object f = declare("f", 7);
    Object e = declare("E", 13);
    open("B", 9);
    Object inner = declare("g", 7);
    PopScope();
    PopScope();
    Object m = open("M", 17);
    Object w = declare("w", 1);
    PopScope();
    PopScope();
    Object unnamed = NewObject(CurrentBlock(), 1);
    struct {
        Object object;
        const char *name;
    } cases[] = {
        {f, "N:::C::f"}, {x, "N:::C::x"}, {e, "N:::C::E"}, {inner, "N:::C::B::g"},
        {c, "N:::C"},    {v, "N:::v"},    {h, "N:::h"},    {w, "N:::M:::w"},
        {m, "N:::M"},    {n, "N"},        {g, "G"},        {unnamed, ""},
    };
    for (const auto &t : cases)
        EXPECT_STREQ(t.name, DebugName(t.object));
    std::string prefix;
    QualifierPrefix(prefix, c);
    EXPECT_EQ("N:::C::", prefix);
    EXPECT_EQ("", printed());
}

TEST_F(DebugNames, ALongQualifiedNameIsWrittenWhole) {
    std::string expected;
    for (int level = 0; level < 40; ++level) {
        std::string name = "Class" + std::to_string(level) + std::string(100, 'k');
        open(name.c_str(), 9);
        expected += name + "::";
    }
    Object member = declare("member", 3);
    EXPECT_EQ(expected + "member", DebugName(member));
}

} // namespace
