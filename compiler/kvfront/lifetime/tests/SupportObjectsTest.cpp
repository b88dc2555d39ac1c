// Tests of the predefined names, the run-time support objects, the temporaries and their
// rewrites. The name encoding is the tests' own: a plain name, or "_" and the text for a label.

#include "compiler/kvfront/lifetime/SupportObjects.h"
#include "compiler/kvfront/driver/XOptions.h"
#include "compiler/kvfront/lifetime/TemporaryRewrites.h"
#include "compiler/kvfront/tables/PredefinedNames.h"
#include "compiler/kvfront/tables/TypeCompare.h"
#include "compiler/kvfront/tables/tests/TablesFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kvfront {

// Drives the support-object and temporary functions on hand-built tables and small syntax trees,
// then reads back records, name texts, type words and node order. The naming functions defined
// first build external names by plain concatenation, so expected texts can be written out. Each
// test starts from a fixture that sets the globals steering the code: the temporary count, the
// pass and the underscore option. In pass 1 a temporary's declaration goes to the support list, so
// tests that look for it beside a statement switch to pass 2 before asking for one.
int CompilerPass = 1;

void MangleObject(Object object) { setModName(object, SaveString(getName(object))); }
// Joins the object's name and the class's name with two underscores: g in X gives g__X. The joined
// text is a local string that ends with the call, so it is saved before the record points at it.
void NameWithClass(Object cls, Object object) {
    std::string name = std::string(getName(object)) + "__" + getName(cls);
    setModName(object, SaveString(name.c_str()));
}
// The underscore is added whatever XUscore holds: 2nd gives _2nd.
void SetLabelName(const char *text, Object object) {
    setModName(object, SaveString(("_" + std::string(text)).c_str()));
}

} // namespace kvfront

namespace {

using namespace kvfront;

class Support : public testing_tables::TablesTest {
protected:
    void SetUp() override {
        TablesTest::SetUp();
        // Expected names such as __tmp1 count from one in each test; a count carried over from an
        // earlier test would shift them.
        ResetTemporaries();
        // A test that ended in pass 2 would otherwise make the next one's temporaries search for a
        // statement.
        CompilerPass = 1;
        XUscore = 1;
    }
    static Block fileBlock() { return getBlock(DisplayScope(0)); }
    static Object find(Block block, NameRecord *name) { return LookupInTree(block, name); }
    // Copies the first n words so that a chain compares in one expectation. No end mark is looked
    // for, so the chain must hold at least n words.
    static std::vector<TpWord> words(TypeChain chain, size_t n) {
        return std::vector<TpWord>(chain, chain + n);
    }
    // Type chains store object addresses as plain words; this turns a pointer into the word to
    // compare with.
    static TpWord word(const void *p) { return reinterpret_cast<TpWord>(p); }
};

TEST_F(Support, SourceIdentifiersReachTheInternedNamesOnly) {
    EXPECT_EQ(FindOrAddName("FICT"), FictName());
    EXPECT_EQ(FindOrAddName("operator +"), PredefinedName(Pn::OpPlus));
    EXPECT_EQ(FindOrAddName("operator delete []"), PredefinedName(Pn::OpDeleteArray));
    EXPECT_EQ(FindOrAddName("operator"), ConversionName());
    EXPECT_EQ(FindOrAddName("std"), PredefinedName(Pn::Std));
    for (Pn slot : {Pn::Return, Pn::This, Pn::Hidden, Pn::OpConditional, Pn::Fourth}) {
        NameRecord *name = PredefinedName(slot);
        // Looking up the slot's own text must give a different record. Only the pointer tells the
        // two apart, so a source identifier spelled the same cannot reach the private one.
        EXPECT_NE(FindOrAddName(name->text), name) << name->text;
    }
    EXPECT_STREQ(PredefinedName(Pn::Fourth)->text, "_4rd");
    // The tables start over: the slots name the new table's records.
    ResetTables();
    EXPECT_EQ(FindOrAddName("UNNM"), UnnmName());
    EXPECT_EQ(FindOrAddName("operator ="), AssignmentName());
}

TEST_F(Support, TheExternalFormsFollowUscore) {
    for (auto [uscore, text] : {std::pair{1, "___pure_virtual"}, std::pair{0, "__pure_virtual"}}) {
        XUscore = uscore;
        // The text depends on XUscore, so the slots are dropped after each change; otherwise the
        // second round could read the first round's text.
        ForgetPredefinedNames();
        EXPECT_STREQ(PredefinedName(Pn::PureVirtual)->text, text);
        EXPECT_NE(FindOrAddName(text), PredefinedName(Pn::PureVirtual));
    }
    XUscore = 0;
    InitNames();
    // The 9 is the length of type_info, written before the class name.
    EXPECT_STREQ(PredefinedName(Pn::TypeInfoVtbl)->text, "_vtbl__for__9type_info");
    XUscore = 1;
    ForgetPredefinedNames();
}

TEST_F(Support, TheRuntimeTypesStandDefinedAndStdHoldsTwoUndefinedClasses) {
    DeclareRuntimeTypes();
    // Each row gives a structure's name, then its members in order, each with the first word of
    // its type.
    struct Row {
        Pn name;
        std::vector<std::pair<Pn, TpWord>> members;
    };
    for (const Row &row : {Row{Pn::VtblElem, {{Pn::Func, tpPointer}, {Pn::Offset, tpInt}}},
                           Row{Pn::VbaseElem, {{Pn::Offset, tpInt}}},
                           Row{Pn::MemPtr, {{Pn::Base, tpInt}, {Pn::Offset, tpInt}}},
                           Row{Pn::MemFuncPtr,
                               {{Pn::Base, tpInt},
                                {Pn::Offset, tpInt},
                                {Pn::Func, tpPointer},
                                {Pn::Index, tpInt}}}}) {
        Object cls = find(fileBlock(), PredefinedName(row.name));
        ASSERT_NE(cls, nullptr) << PredefinedName(row.name)->text;
        EXPECT_EQ(objKind(cls), 9);
        EXPECT_EQ(getStorage(cls), tpStruct);
        EXPECT_EQ(getForward(cls), 0);
        EXPECT_EQ(getDebugNode(cls)->kind, 100);
        // Asserted rather than expected, so the loop below does not ask the block for a member it
        // lacks.
        ASSERT_EQ(getObjWord110(getBlock(cls)), row.members.size());
        for (size_t i = 0; i < row.members.size(); ++i) {
            // Members are fetched by position, so their order counts: in MemFuncPtr, Base is 0,
            // Offset 1, Func 2 and Index 3.
            Object m = GiveObject(static_cast<int32_t>(i), getBlock(cls));
            EXPECT_EQ(getObjName(m), PredefinedName(row.members[i].first));
            EXPECT_EQ(objKind(m), 3);
            EXPECT_EQ(getStorage(m), 6);
            // Only the leading word is compared: for Func this shows a pointer but not what it
            // points to.
            EXPECT_EQ(getType(m)[0], row.members[i].second);
        }
    }
    EXPECT_EQ(getOffset(find(fileBlock(), PredefinedName(Pn::MemFuncPtr))), -1);
    Object std = find(fileBlock(), FindOrAddName("std"));
    ASSERT_NE(std, nullptr);
    EXPECT_EQ(objKind(std), 17);
    for (const char *name : {"type_info", "bad_typeid"}) {
        Object cls = find(getBlock(std), FindOrAddName(name));
        ASSERT_NE(cls, nullptr) << name;
        // The forward flag is 1 for a class declared without a definition, against 0 for the
        // structures above.
        EXPECT_EQ(getForward(cls), 1) << name;
        EXPECT_EQ(getOwner(cls), std);
        EXPECT_EQ(getDebugNode(cls)->kind, 100);
        // The two classes are entered in the block of std alone, so the same names must find
        // nothing at file scope.
        EXPECT_EQ(find(fileBlock(), FindOrAddName(name)), nullptr) << name;
    }
}

TEST_F(Support, TheGlobalAllocationFunctionsAreExternal) {
    Object newResult = DeclareGlobalNew();
    Object deleteResult = DeclareGlobalDelete();
    struct Row {
        const char *name;
        TpWord result, parameter;
    };
    for (const Row &row :
         {Row{"operator new", tpPointer, tpUInt}, Row{"operator new []", tpPointer, tpUInt},
          Row{"operator delete", tpVoid, tpPointer},
          Row{"operator delete []", tpVoid, tpPointer}}) {
        Object f = find(fileBlock(), FindOrAddName(row.name));
        ASSERT_NE(f, nullptr) << row.name;
        EXPECT_EQ(objKind(f), 6);
        EXPECT_EQ(getStorage(f), 4);
        EXPECT_EQ(getType(f)[0], row.result);
        ASSERT_EQ(getNumPars(f), 1);
        EXPECT_EQ(getType(GiveObject(0, getBlock(f)))[0], row.parameter);
        EXPECT_STREQ(getModName(f), row.name);
        // The companion follows the function's record, and its type is pointer, function, then the
        // address of that same function.
        Object companion = getAfter(f);
        EXPECT_EQ(getObjName(companion), FictName());
        EXPECT_EQ(words(getType(companion), 3),
                  (std::vector<TpWord>{tpPointer, tpFunction, word(f)}));
    }
    // Each call returns the companion of the last function it makes: operator new [] for the one,
    // operator delete for the other.
    EXPECT_EQ(newResult, getAfter(find(fileBlock(), FindOrAddName("operator new []"))));
    EXPECT_EQ(deleteResult, getAfter(find(fileBlock(), FindOrAddName("operator delete"))));

    Object iterator =
        DeclareRuntimeFunction(PredefinedName(Pn::ArrayCtorIterator), SimpleType(tpInt));
    // The call returns the companion, so the function itself comes from the third word of its
    // type.
    Object f = reinterpret_cast<Object>(getType(iterator)[2]);
    EXPECT_EQ(getStorage(f), 4);
    EXPECT_EQ(getNumPars(f), 0);
    EXPECT_STREQ(getModName(f), "__ArrayCtorIterator");
    Object init = DeclareInitFunction(PredefinedName(Pn::StaticInit), "_ctor000000");
    // Storage 3 marks the static function, where the external functions above have 4.
    EXPECT_EQ(getStorage(init), 3);
    EXPECT_EQ(getType(init)[0], tpVoid);
    EXPECT_STREQ(getModName(init), "_ctor000000");
    TypeChain dtor = DestructorResultType();
    // A second call must return the same chain, not an equal copy, so a change made through one
    // caller's pointer would show in all.
    EXPECT_EQ(DestructorResultType(), dtor);
    ASSERT_EQ(dtor[1], tpFunction);
    Object dtorFunction = reinterpret_cast<Object>(dtor[2]);
    EXPECT_EQ(getType(dtorFunction)[0], tpVoid);
    EXPECT_EQ(getNumPars(dtorFunction), 1);
}

TEST_F(Support, TemporariesCountOverTheRun) {
    Object first = MakeTemporary(1, SimpleType(tpInt));
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(getName(first), "__tmp1");
    EXPECT_STREQ(getModName(first), "__tmp1");
    EXPECT_EQ(objKind(first), 1);
    EXPECT_EQ(getStorage(first), 1);
    // In a function: its block; the count goes on.
    Object f = makeFunction(6, "f", SimpleType(tpInt), {});
    // With f as the innermost scope, placement 1 means f's block and placement 2 the file scope
    // around it.
    PushScope(f);
    Object second = MakeTemporary(1, SimpleType(tpLong));
    EXPECT_STREQ(getName(second), "__tmp2");
    EXPECT_EQ(find(getBlock(f), getObjName(second)), second);
    // One scope out from the function: the file scope.
    Object third = MakeTemporary(2, SimpleType(tpInt));
    EXPECT_EQ(find(fileBlock(), getObjName(third)), third);
    PopScope();
    // Back at the outer level nothing lies one scope out, so placement 2 gives null and callers
    // must check for it.
    EXPECT_EQ(MakeTemporary(2, SimpleType(tpInt)), nullptr);
    Object ret = MakeReturnObject(f);
    EXPECT_EQ(getObjName(ret), PredefinedName(Pn::Return));
    EXPECT_EQ(getType(ret)[0], tpInt);
    // The return object carries the private record, so a source identifier __return does not find
    // it.
    EXPECT_NE(find(getBlock(f), FindOrAddName("__return")), ret);

    // The prefix needs at least one digit after it and nothing but digits: __tmp007 passes, __tmp
    // and __tmp12a do not.
    for (auto [text, is] :
         {std::pair{"__tmp1", true}, std::pair{"__tmp", false}, std::pair{"__tmp12a", false},
          std::pair{"__tmp007", true}, std::pair{"_tmp1", false}})
        EXPECT_EQ(IsTemporaryName(text), is) << text;
}

TEST_F(Support, TheVariantsOfAnOverloadSetFormASet) {
    Object cls = declareClass("X");
    PushScope(cls);
    Object one = makeFunction(7, "X", nullptr, {SimpleType(tpInt)});
    Object two = makeFunction(7, "X", nullptr, {SimpleType(tpLong)});
    for (Object ctor : {one, two}) {
        // Byte 22 tells the kinds of member function apart: 1 here for a constructor, 2 below for
        // a destructor.
        setObjByte(ctor, 22, 1);
        setInline(ctor, 5);
        setCellPtr(getBlock(ctor), 3, cls);
    }
    // Links the overloads, two leading to one, so that the variants can be checked for the same
    // link.
    setOverload(two, one);
    Object variant = RuntimeObject(two);
    ASSERT_NE(variant, nullptr);
    EXPECT_EQ(RuntimeObject(two), variant);
    EXPECT_EQ(getObjName(variant), PredefinedName(Pn::Second));
    EXPECT_EQ(getStorage(variant), 4);
    // The variant has its own inline value, 1, although the constructor was given 5.
    EXPECT_EQ(getInline(variant), 1);
    EXPECT_EQ(getKind7Byte22(variant), 0);
    // The variant shares the block of its function, so a change to parameters or locals there
    // affects both.
    EXPECT_EQ(getBlock(variant), getBlock(two));
    EXPECT_EQ(getOwner(variant), cls);
    // In the variant itself the cell points back at the variant, so asking either function for its
    // variant ends at the same object.
    EXPECT_EQ(cellPtr<Cell>(variant, VariantCell), variant);
    EXPECT_EQ(getObjByte(variant, VariantByte), 1);
    // Only the variant of two was asked for, yet its overload link already leads to the variant of
    // one.
    EXPECT_EQ(getOverload(variant), RuntimeObject(one));
    EXPECT_EQ(getObjName(getOverload(variant)), PredefinedName(Pn::Second));
    EXPECT_STREQ(getModName(variant), "_2nd");
    Object companion = getAfter(variant);
    EXPECT_EQ(objKind(companion), 3);
    EXPECT_EQ(getType(companion)[2], word(variant));
    // A destructor's and an ordinary member's variants.
    Object dtor = makeFunction(7, "~X", nullptr, {});
    setObjByte(dtor, 22, 2);
    // The value in byte 22 chooses the name: 1 gave Second, 2 gives Third, and g, where the test
    // sets no value, gets Fourth.
    EXPECT_EQ(getObjName(RuntimeObject(dtor)), PredefinedName(Pn::Third));
    Object member = makeFunction(7, "g", nullptr, {});
    EXPECT_EQ(getObjName(RuntimeObject(member)), PredefinedName(Pn::Fourth));

    // The table objects of the class, and a member added while the class is set up.
    DeclareRuntimeTypes();
    // The table's element type is this structure, so the run-time types have to be declared before
    // the table.
    Object vtblElem = find(fileBlock(), PredefinedName(Pn::VtblElem));
    Object table = DeclareVirtualObject(cls, VirtualTableObject);
    EXPECT_EQ(words(getType(table), 4),
              (std::vector<TpWord>{tpArray, 0, tpStruct, word(vtblElem)}));
    EXPECT_EQ(getStorage(table), 3);
    EXPECT_STREQ(getModName(table), "_vtbl__for__X");
    Object pointer = DeclareVirtualObject(cls, VirtualBasePointer);
    EXPECT_EQ(words(getType(pointer), 2), (std::vector<TpWord>{tpPointer, tpStruct}));
    EXPECT_EQ(getStorage(pointer), 6);
    // The pointer is a data member, with storage 6 like the members above, and has no external
    // name, unlike the static table.
    EXPECT_EQ(getModName(pointer), nullptr);
    Object added = AddRuntimeMember(FindOrAddName("extra"), SimpleType(tpInt));
    EXPECT_EQ(find(getBlock(cls), FindOrAddName("extra")), added);
    EXPECT_EQ(getAccess(added), 1);
    PopScope();
    // With the class scope popped there is no class to add to: the result is null and a message is
    // printed.
    EXPECT_EQ(AddRuntimeMember(FindOrAddName("lost"), SimpleType(tpInt)), nullptr);
    EXPECT_NE(printed().find("no block in class"), std::string::npos);
}

// A statement list holding one expression statement x + y; its operand y.
struct Unit {
    Node *list;
    Node *statement;
    Node *sum;
};

// return x + y; or, as an expression statement, x + y;
Unit expressionStatement(Object x, Object y, bool asReturn = true) {
    Node *sum = MakeBinaryNode(NewNode(9), CreateDataRefNode(x), CreateDataRefNode(y));
    // With asReturn the sum hangs below a return node; without it the sum is itself the statement,
    // and both fields of Unit name one node.
    Node *statement = asReturn ? MakeUnaryNode(NewNode(32), sum) : sum;
    Node *list = AppendStatement(NewListNode(), statement);
    return {list, statement, sum};
}

TEST_F(Support, ATemporaryIsDeclaredBeforeItsStatement) {
    Object x = DeclareObject(FindOrAddName("x"), 1);
    Object y = DeclareObject(FindOrAddName("y"), 1);
    CompilerPass = 2;
    Unit unit = expressionStatement(x, y);
    // The node passed is the operand y; the search climbs from it through the sum and the return
    // to the member of the list.
    Object t = DeclareTemporary(1, Operand(unit.sum, 2), SimpleType(tpInt));
    ASSERT_NE(t, nullptr);
    Node *declaration = unit.statement->previous;
    ASSERT_EQ(declaration->kind, 56);
    EXPECT_EQ(declaration->object, t);
    EXPECT_EQ(declaration->valueCode, -CoffTypeWord(SimpleType(tpInt)));
    // An int needs no destructor, so the declaration is the only node between the list head and
    // the statement.
    EXPECT_EQ(declaration->previous, unit.list);

    // While the first pass runs the declaration waits among the support declarations, which go
    // in front of the program's first item.
    CompilerPass = 1;
    Object u = DeclareTemporary(1, Operand(unit.sum, 1), SimpleType(tpInt));
    // The node still lies under this statement, but pass 1 returns before any statement is looked
    // for, so the list is unchanged.
    EXPECT_EQ(unit.statement->previous, declaration);
    Node *item = NewNode(56);
    AppendToProgram(item);
    PlaceSupportDeclarations();
    ASSERT_NE(ProgramHead()->next, nullptr);
    EXPECT_EQ(ProgramHead()->next->object, u);
    EXPECT_EQ(ProgramHead()->next->next, item);
    FreeTree(unit.list, true);
}

// A temporary whose class has a destructor: its declaration and registration before the
// statement, the release after it, and a destructor-chain pointer after each of the two ends. A
// return statement, which nothing after it reaches, holds the registration for a release of its
// own.
TEST_F(Support, ATemporaryWithADestructorIsRegisteredAroundItsStatement) {
    Object cls = declareClass("D");
    setObjByte(cls, 38, 1);
    PushScope(cls);
    Object dtor = makeFunction(7, "D", nullptr, {});
    setObjByte(dtor, 22, 2);
    setAfter(dtor, NewObject(getBlock(cls), 3)); // what the class walk finds the destructor by
    InsertName(getBlock(cls), dtor);
    PopScope();
    Object x = DeclareObject(FindOrAddName("x"), 1);
    CompilerPass = 2;
    // The destructor check takes the class from the second word, so the chain must carry its
    // address there.
    TpWord type[] = {tpClass, word(cls)};
    // Collects the kinds after the list head, stopping at a node of kind 6 or at the end.
    auto kindsOf = [](Node *list) {
        std::vector<int32_t> kinds;
        for (Node *n = list->next; n != nullptr && n->kind != 6; n = n->next)
            kinds.push_back(n->kind);
        return kinds;
    };
    Unit unit = expressionStatement(x, x, false);
    Object t = DeclareTemporary(1, Operand(unit.sum, 1), type);
    // In order: the temporary's declaration, its chain pointer, the registration, the sum, the
    // release and the release's chain pointer.
    EXPECT_EQ(kindsOf(unit.list), (std::vector<int32_t>{56, 56, 108, 9, 109, 56}));
    Node *declaration = unit.list->next;
    EXPECT_EQ(declaration->object, t);
    Node *registration = unit.statement->previous;
    EXPECT_EQ(registration->object, t);
    // The release names the registration node, not the temporary, which is how the two ends are
    // matched.
    EXPECT_EQ(unit.statement->next->object, registration);
    FreeTree(unit.list, true);

    Unit back = expressionStatement(x, x);
    Object first = DeclareTemporary(1, Operand(back.sum, 1), type);
    // The first two nodes are the declaration and its chain pointer, so the registration is the
    // third.
    Node *firstRegistration = back.list->next->next->next;
    ASSERT_EQ(firstRegistration->kind, 108);
    EXPECT_EQ(firstRegistration->object, first);
    DeclareTemporary(1, Operand(back.sum, 2), type);
    // Each temporary adds four nodes before the return: declaration, pointer, registration,
    // pointer. No 109 appears, since the release node is freed for a return.
    EXPECT_EQ(kindsOf(back.list), (std::vector<int32_t>{56, 56, 108, 56, 56, 56, 108, 56, 32}));
    // The field is filled only while null, so the second temporary leaves the first registration
    // in place and the return can release from there.
    EXPECT_EQ(back.statement->object, firstRegistration);
    FreeTree(back.list, true);
}

TEST_F(Support, ASubexpressionIsEvaluatedOnceBeforeTheExpression) {
    Object x = DeclareObject(FindOrAddName("x"), 1);
    Object y = DeclareObject(FindOrAddName("y"), 1);
    CompilerPass = 2;
    Unit unit = expressionStatement(x, y);
    Node *first = Operand(unit.sum, 1);
    // The last argument serves twice: its statement receives the declaration, and the node itself
    // is rewritten into the list.
    EvaluateOnce(first, SimpleType(tpInt), unit.sum);
    // x + y became (__tmp = x, __tmp + y).
    ASSERT_EQ(unit.sum->kind, 58);
    Node *assignment = Operand(unit.sum, 1);
    Node *copy = Operand(unit.sum, 2);
    ASSERT_EQ(assignment->kind, 44);
    Object t = static_cast<Object>(Operand(assignment, 1)->object);
    EXPECT_STREQ(getName(t), "__tmp1");
    // The original node for x moves into the assignment, while a newly made reading of the
    // temporary takes its old place in the sum.
    EXPECT_EQ(Operand(assignment, 2), first);
    EXPECT_EQ(first->object, x);
    ASSERT_EQ(copy->kind, 9);
    EXPECT_EQ(Operand(copy, 1)->object, t);
    EXPECT_EQ(Operand(copy, 1)->valueCode, CoffTypeWord(SimpleType(tpInt)));
    EXPECT_EQ(Operand(copy, 2)->object, y);
    // The sum's node is reused as the list and its old content goes to a copy, so the return's
    // operand link needs no change.
    EXPECT_EQ(Operand(unit.statement, 1), unit.sum);
    EXPECT_EQ(unit.statement->previous->object, t);
    FreeTree(unit.list, true);
}

} // namespace
