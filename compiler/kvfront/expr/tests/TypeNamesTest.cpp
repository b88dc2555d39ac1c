// Tests of the C++ texts of types and objects in messages.
#include "compiler/kvfront/expr/TypeNames.h"

#include "compiler/kvfront/tables/tests/TablesFixture.h"

#include <string>
#include <utility>

namespace {

using namespace kvfront;
using kvfront::testing_tables::TablesTest;

// Several chains hold the same elements in another order, to check that signs, qualifiers and
// brackets land in the right place: 39, 10, 6 is an array of int, while 18, 39, 10, 6 is a pointer
// to such an array.
TEST_F(TablesTest, TypeTexts) {
    Object cls = declareClass("C");
    Object f = makeFunction(6, nullptr, SimpleType(6), {SimpleType(6), SimpleType(1)});
    // The first parameter is the hidden pointer to the object, so the pointer-to-member case below
    // expects only "(char)".
    Object m = makeFunction(7, nullptr, SimpleType(6), {chain({18, 41, word(cls)}), SimpleType(1)});
    struct Case {
        std::initializer_list<TpWord> type;
        const char *name;
        const char *text;
    };
    const Case cases[] = {
        {{6}, "x", "int x"},
        {{18, 6}, "p", "int*p"},
        {{18, 15, 1}, nullptr, "const char*"},
        {{15, 18, 6}, "p", "int*const p"},
        {{26, 13}, nullptr, "double&"},
        {{18, 38, word(f)}, "f", "int(*f)(int,char)"},
        {{39, 10, 6}, "a", "int a[10]"},
        {{18, 39, 10, 6}, "p", "int (*p)[10]"},
        {{22, word(cls), 6}, nullptr, "int (C::*)"},
        {{22, word(cls), 38, word(m)}, nullptr, "int (C::*)(char)"},
        {{18, 18, 1}, nullptr, "char**"},
        {{41, word(cls)}, nullptr, "class C"},
    };
    for (const Case &c : cases) {
        // A new string for each case, because TypeToText appends to what it is given.
        std::string text;
        TypeToText(text, c.name, chain(c.type));
        EXPECT_EQ(c.text, text);
    }
}

TEST_F(TablesTest, ObjectTexts) {
    Object ns = DeclareObject(FindOrAddName("N"), 17);
    setBlock(ns, NewBlock(ns, true));
    PushScope(ns);
    Object a = declareClass("A");
    // The qualifier in the text comes from the owner set here; the same is done for every object
    // below that is expected to show one.
    setMembOwner(a, ns);
    Object x = DeclareObject(FindOrAddName("x"), 1);
    setType(x, SimpleType(tpDouble));
    setMembOwner(x, ns);
    PopScope();
    EXPECT_STREQ("class N::A", ObjectText(a));
    EXPECT_STREQ("double N::x", ObjectText(x));
    PushScope(a);
    Object member = makeFunction(7, "f", SimpleType(6),
                                 {chain({18, 41, word(a)}), SimpleType(6), chain({18, 1})});
    setMembOwner(member, a);
    Object variadic = makeFunction(7, "g", SimpleType(6), {SimpleType(6)}, true);
    setMembOwner(variadic, a);
    // Storage 3 makes the function static: it has no hidden parameter, and its int must not be
    // skipped.
    setStorage(variadic, 3);
    Object destructor = makeFunction(7, "~A", SimpleType(tpVoid), {chain({18, 41, word(a)})});
    setMembOwner(destructor, a);
    // MemberFunctionText recognises the destructor by this value, not by the name "~A"; the void
    // result must then be missing from the text.
    setObjByte(destructor, 22, 2);
    PopScope();
    EXPECT_STREQ("int N::A::f(int,char*)", ObjectText(member));
    EXPECT_STREQ("int N::A::g(int,...)", ObjectText(variadic));
    EXPECT_STREQ("N::A::~A()", ObjectText(destructor));
    // The two leading underscores make the namespace appear as "unique".
    Object unique = DeclareObject(FindOrAddName("__unique"), 17);
    Object y = DeclareObject(FindOrAddName("y"), 1);
    setType(y, SimpleType(tpInt));
    setMembOwner(y, unique);
    EXPECT_STREQ("int unique::y", ObjectText(y));
    Object typedefObject = DeclareObject(FindOrAddName("P"), 11);
    setType(typedefObject, chain({18, 6}));
    EXPECT_STREQ("typedef int*P", ObjectText(typedefObject));
}

// An instance of a class template: a class whose template information is an instantiation
// record naming the template and the argument list.
Object makeInstance(Object tmpl, const char *name, Node *arguments) {
    // The declared name, such as "A__T3", must not show up in a text; the expected name is built
    // from the template and the arguments in the record.
    Object instance = DeclareObject(FindOrAddName(name), 9);
    setStorage(instance, tpClass);
    Object record = NewObject(CurrentBlock(), 26);
    setCellPtr(record, InstanceArgumentsCell, arguments);
    setCellPtr(record, InstanceTemplateCell, tmpl);
    setTmplInfo(instance, record);
    return instance;
}

TEST_F(TablesTest, TemplateInstancesAreNamedByTheirArguments) {
    Object a = declareClass("A");
    Node *arguments = NewSelfNode(58);
    // One argument of each sort that the text tells apart: an integer constant, a type, and a
    // string, which has no text of its own and becomes "?".
    AppendToList(arguments, MakeIntConstNode(3));
    Node *pointerType = MakeTypeNode(83, chain({18, 1}), false);
    AppendToList(arguments, pointerType);
    AppendToList(arguments, CreateStringNode("s"));
    Object instance = makeInstance(a, "A__T3", arguments);
    // Here the argument is a class type that is itself an instance, so naming the outer one goes
    // through the naming of the inner one, key word included.
    Node *nested = NewSelfNode(58);
    Node *classType = MakeTypeNode(83, chain({41, word(instance)}), false);
    AppendToList(nested, classType);
    Object outer = makeInstance(a, "A__Tnested", nested);
    Object empty = makeInstance(a, "A__T", nullptr);
    // The instance as an owner: its arguments must also appear in the qualifier of a member's
    // name.
    Object x = DeclareObject(FindOrAddName("x"), 1);
    setType(x, SimpleType(tpInt));
    setMembOwner(x, instance);
    // A record of another kind, or one without its template, is no instantiation record.
    Object plain = declareClass("P");
    setTmplInfo(plain, NewObject(CurrentBlock(), 27));
    Object unfinished = makeInstance(nullptr, "U", nullptr);
    // The last two expect the declared name, since no usable instantiation record is found for
    // them.
    const std::pair<Object, const char *> cases[] = {
        {instance, "class A<3,char*,?>"},
        {outer, "class A<class A<3,char*,?>>"},
        {empty, "class A<>"},
        {x, "int A<3,char*,?>::x"},
        {plain, "class P"},
        {unfinished, "class U"},
    };
    for (const auto &[object, text] : cases)
        EXPECT_STREQ(text, ObjectText(object));
    // Releasing a tree leaves the chains of its type nodes to their owner.
    FreeType(static_cast<TypeChain>(pointerType->object));
    // The chains are reached through the nodes, so they are released before the trees that hold
    // those nodes.
    FreeType(static_cast<TypeChain>(classType->object));
    FreeTree(arguments, true);
    FreeTree(nested, true);
}

TEST_F(TablesTest, ReportersFillMessagesAndTurnHighCodesIntoWarnings) {
    // The missing second type must be reported as "any type".
    TypeMismatchError(107, nullptr, SimpleType(tpInt), nullptr);
    // Kept in a string because two checks need the same output; the last check of this test
    // expects printed() to give only what came since the call before.
    std::string out = printed();
    EXPECT_NE(std::string::npos, out.find("int"));
    EXPECT_NE(std::string::npos, out.find("any type"));
    // Codes from 1000 up are warnings, so this is warning 191, here with empty texts for both null
    // objects.
    TypeError(1191, nullptr, nullptr, nullptr);
    EXPECT_NE(std::string::npos, printed().find("warning"));
    // With XWarn at 0 the same call must print nothing at all.
    XWarn = 0;
    TypeError(1191, nullptr, nullptr, nullptr);
    EXPECT_EQ("", printed());
}

TEST_F(TablesTest, LongNamesAreNeverCut) {
    // 3000 characters are far more than a type or name normally needs, so a fixed-size buffer
    // anywhere on the way would show. The signs stand directly before the name, without a space.
    std::string longName(3000, 'q');
    Object v = DeclareObject(FindOrAddName(longName.c_str()), 1);
    setType(v, chain({18, 18, 6}));
    EXPECT_EQ("int**" + longName, ObjectText(v));
}

} // namespace
