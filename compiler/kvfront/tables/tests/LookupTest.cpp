// Tests of the lookup modes over blocks, nested scopes, classes with bases and namespaces.
#include "compiler/kvfront/tables/tests/TablesFixture.h"

#include "compiler/kvfront/tables/Lookup.h"

namespace {

using namespace kvfront;
using kvfront::testing_tables::TablesTest;

TEST_F(TablesTest, ModesTakePassOrRefuseByKind) {
    NameRecord *s = FindOrAddName("S");
    Object variable = DeclareObject(s, 1);
    // Declared after the variable of the same name, so lookup meets the class first. Mode 1 has to
    // go past it to the variable, mode 2 takes it at once, and mode 6 finds neither.
    Object cls = declareClass("S");
    Object label = DeclareObject(FindOrAddName("L"), 12);
    Object enumeration = DeclareObject(FindOrAddName("E"), 13);
    struct Case {
        const char *name;
        int mode;
        Object expected;
    };
    const Case cases[] = {
        {"S", 0, cls},     {"S", 1, variable}, {"S", 3, cls},     {"S", 2, cls},
        {"L", 0, nullptr}, {"L", 4, label},    {"L", 1, nullptr}, {"E", 6, enumeration},
        {"E", 1, nullptr}, {"S", 6, nullptr},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.expected, LookupWithUsing(CurrentBlock(), FindOrAddName(c.name), c.mode))
            << c.name << " mode " << c.mode;
    // Mode 2 refuses a variable declared after the class.
    DeclareObject(s, 1);
    EXPECT_EQ(nullptr, LookupWithUsing(CurrentBlock(), s, 2));
}

TEST_F(TablesTest, HiddenAndCompilerMadeObjectsAreNotFound) {
    NameRecord *t = FindOrAddName("T");
    Object parameter = DeclareObject(t, 11);
    // An object whose cell 4 points to itself is hidden: it was declared in the block, but lookup
    // passes over it.
    parameter[4] = reinterpret_cast<Cell>(parameter);
    EXPECT_EQ(nullptr, LookupWithUsing(CurrentBlock(), t, 0));
    Object implicitMember = DeclareObject(FindOrAddName("copy"), 7);
    // Byte 24 marks a member made by the compiler. It is not found by its name, except under the
    // assignment operator's name, where the same mark makes no difference below.
    setObjByte(implicitMember, 24, 1);
    EXPECT_EQ(nullptr, LookupWithUsing(CurrentBlock(), FindOrAddName("copy"), 1));
    Object assignment = DeclareObject(AssignmentName(), 7);
    setObjByte(assignment, 24, 1);
    EXPECT_EQ(assignment, LookupWithUsing(CurrentBlock(), AssignmentName(), 1));
}

TEST_F(TablesTest, DisplayLookupSearchesOutwardAndTypedefsNameClasses) {
    NameRecord *x = FindOrAddName("x");
    Object global = DeclareObject(x, 1);
    Object cls = declareClass("Sx");
    Object typedefClass = DeclareObject(FindOrAddName("T"), 11);
    setType(typedefClass, chain({tpStruct, word(cls)}));
    NewScope(6);
    NewScope(10);
    int32_t status = 0;
    EXPECT_EQ(global, LookupInDisplay(x, 1, &status));
    EXPECT_EQ(1, status);
    Object local = DeclareObject(x, 1);
    EXPECT_EQ(local, LookupInDisplay(x, 1, &status));
    // Mode 2 wants a class, so it follows the typedef's type and answers with the class itself,
    // not with T. The typedef of int below has no class behind it and gives null.
    EXPECT_EQ(cls, LookupInDisplay(FindOrAddName("T"), 2, &status));
    Object plain = DeclareObject(FindOrAddName("I"), 11);
    setType(plain, SimpleType(tpInt));
    EXPECT_EQ(nullptr, LookupInDisplay(FindOrAddName("I"), 2, &status));
    EXPECT_EQ(nullptr, LookupInDisplay(FindOrAddName("nothing"), 1, &status));
    // Status is 1 for a name that was not found as well, so it is no sign of success: the returned
    // pointer tells that, and the tests below expect 2 for an ambiguity.
    EXPECT_EQ(1, status);
}

TEST_F(TablesTest, ClassLookupFindsBasesAndRecordsAmbiguities) {
    NameRecord *m = FindOrAddName("m");
    Object a = declareClass("A");
    // The class is not the current scope, so the member is assembled by hand: object in the
    // class's block, name, type, owner, and then InsertName to make it findable. Type and owner
    // also show up in the ambiguity message, as `int A::m'.
    Object am = NewObject(getBlock(a), 3);
    setCellPtr(am, 1, m);
    setType(am, SimpleType(tpInt));
    setMembOwner(am, a);
    InsertName(getBlock(a), am);
    Object b = declareClass("B");
    Object bm = NewObject(getBlock(b), 3);
    setCellPtr(bm, 1, m);
    setType(bm, SimpleType(tpInt));
    setMembOwner(bm, b);
    InsertName(getBlock(b), bm);
    Object single = declareClass("One");
    addBase(single, a);
    int32_t status = 0;
    EXPECT_EQ(am, LookupMember(single, m, &status));
    EXPECT_EQ(1, status);
    Object both = declareClass("Both");
    addBase(both, a);
    addBase(both, b);
    EXPECT_EQ(nullptr, LookupMember(both, m, &status));
    EXPECT_EQ(2, status);
    // A is reached twice, directly and through One, but both ways lead to the same object. This is
    // expected to count as one find, unlike Both, where two different objects named m meet.
    Object shared = declareClass("Shared");
    addBase(shared, a);
    addBase(shared, single);
    EXPECT_EQ(am, LookupMember(shared, m, &status));
    EXPECT_EQ(1, status);
    printed();
    LookupMemberOrError(both, m, nullptr);
    EXPECT_NE(std::string::npos, printed().find("ambiguity between `int A::m' and `int B::m'"));
}

TEST_F(TablesTest, UsingDirectivesAreSearchedWithoutLooping) {
    NameRecord *x = FindOrAddName("x");
    Object n1 = DeclareObject(FindOrAddName("N1"), 17);
    setBlock(n1, NewBlock(n1, true));
    Object n2 = DeclareObject(FindOrAddName("N2"), 17);
    setBlock(n2, NewBlock(n2, true));
    Object x1 = NewObject(getBlock(n1), 1);
    setCellPtr(x1, 1, x);
    InsertName(getBlock(n1), x1);
    AddUsingNamespace(getBlock(n1), n1); // a directive back to itself
    AddUsingNamespace(CurrentBlock(), n1);
    int32_t status = 0;
    // N1 nominates itself, so the search has to notice a namespace it has already been through;
    // following directives blindly would not end.
    EXPECT_EQ(x1, LookupWithNamespaces(CurrentBlock(), x, 1, &status));
    EXPECT_EQ(1, status);
    Object x2 = NewObject(getBlock(n2), 1);
    setCellPtr(x2, 1, x);
    InsertName(getBlock(n2), x2);
    AddUsingNamespace(CurrentBlock(), n2);
    EXPECT_EQ(nullptr, LookupWithNamespaces(CurrentBlock(), x, 1, &status));
    EXPECT_EQ(2, status);
}

// Entries are numbered from 1; setting one past the count appends, further is fatal; giving
// one past the count is an internal error. A block nominating more than 256 namespaces keeps
// them all, and lookup still reaches the last.
TEST_F(TablesTest, DirectiveListsAreNumberedGrowAndRefuseNumbersOutOfRange) {
    Block block = CurrentBlock();
    EXPECT_EQ(0, CountUsingNamespaces(block));
    EXPECT_EQ(nullptr, GiveNamespace(block, 1));
    NameRecord *x = FindOrAddName("x");
    Object last = nullptr;
    for (int i = 0; i < 300; ++i) {
        last = DeclareObject(FindOrAddName(("S" + std::to_string(i)).c_str()), 17);
        setBlock(last, NewBlock(last, true));
        AddUsingNamespace(block, last);
    }
    EXPECT_EQ(300, CountUsingNamespaces(block));
    EXPECT_EQ(last, GiveNamespace(block, 300));
    Object member = NewObject(getBlock(last), 1);
    setCellPtr(member, 1, x);
    InsertName(getBlock(last), member);
    int32_t status = 0;
    EXPECT_EQ(member, LookupWithNamespaces(block, x, 1, &status));

    Object first = GiveNamespace(block, 1);
    // An entry may be null without shortening the list. The old value is kept in first so that it
    // can be put back.
    SetUsingNamespace(block, 1, nullptr);
    EXPECT_EQ(nullptr, GiveNamespace(block, 1));
    SetUsingNamespace(block, 1, first);
    // With 300 entries, 301 is one past the count and appends. After that 302 is too far to read,
    // and 303, two past the new count, makes the setter print its message and throw.
    SetUsingNamespace(block, 301, first);
    EXPECT_EQ(301, CountUsingNamespaces(block));
    printed();
    EXPECT_EQ(nullptr, GiveNamespace(block, 302));
    EXPECT_NE(std::string::npos, printed().find("(internal) wrong number in GiveNamespace()"));
    EXPECT_THROW(SetUsingNamespace(block, 303, first), RunAbandoned);
    EXPECT_NE(std::string::npos, printed().find("not enough memory for namespace structure"));
    FreeUsingNamespaces(block);
    EXPECT_EQ(0, CountUsingNamespaces(block));
}

TEST_F(TablesTest, SpecialMemberFindersAnswerCompanions) {
    Object cls = declareClass("K");
    // The class scope is entered so that DeclareObject files the constructor in the class's own
    // block, and it is left again before the finders run.
    PushScope(cls);
    Object ctor = DeclareObject(FindOrAddName("K"), 7);
    setObjByte(ctor, 22, 1);
    Block ctorBlock = NewBlock(cls, true);
    setBlock(ctor, ctorBlock);
    NewObject(ctorBlock, 5); // the object parameter
    // The count takes in the object parameter, so 1 means a constructor without arguments. That is
    // why both finders match it, and both answer with the object stored by setAfter, not with the
    // constructor.
    setNumPars(ctor, 1);
    Object companion = NewObject(CurrentBlock(), 1);
    setAfter(ctor, companion);
    PopScope();
    EXPECT_EQ(companion, FindConstructor(cls));
    EXPECT_EQ(companion, FindDefaultConstructor(cls));
    EXPECT_EQ(nullptr, FindDestructor(cls));
    printed();
    // companion is a variable, not a class, so the finder reports an internal error and returns
    // null even though the predicate accepts everything.
    EXPECT_EQ(nullptr, intFindSpecialFunction(companion, [](Object) { return true; }));
    EXPECT_NE(std::string::npos, printed().find("incorrect mode in intFindSpecialFunction"));
}

} // namespace

namespace {

using namespace kvfront;
using kvfront::testing_tables::TablesTest;

TEST_F(TablesTest, BaseArraySumsOffsetsAndGoesBackToItsPool) {
    const int32_t offsets[] = {0, 64, 160};
    AllocBaseArray(3);
    ASSERT_NE(nullptr, BaseClassArray);
    EXPECT_EQ(3, BaseClassSlots);
    ResetBaseArray();
    for (int32_t offset : offsets) {
        Object entry = NewObject(CurrentBlock(), 9);
        setOffset(entry, offset);
        // BaseClassCount is the fill mark and must stay within BaseClassSlots; the three offsets
        // fill the three slots exactly, and their sum is 0 + 64 + 160 = 224.
        BaseClassArray[BaseClassCount++] = entry;
    }
    EXPECT_EQ(224, SumBaseOffsets());
    ResetBaseArray();
    EXPECT_EQ(0, SumBaseOffsets());
    // Three slots of a pointer each come from one pool class and go back to it.
    size_t pooled = PooledBlocks(3 * sizeof(Object));
    FreeBaseArray();
    EXPECT_EQ(pooled + 1, PooledBlocks(3 * sizeof(Object)));
    EXPECT_EQ(nullptr, BaseClassArray);
    EXPECT_EQ(0, SumBaseOffsets());
    // A class without base specifiers holds no array; a second allocation releases the first.
    AllocBaseArray(0);
    EXPECT_EQ(nullptr, BaseClassArray);
    AllocBaseArray(2);
    // Counted after the array of two is taken, so the rise by one comes from the next allocation
    // giving it back. The one-slot array must come from another pool class, or it would use up
    // that block again.
    pooled = PooledBlocks(2 * sizeof(Object));
    AllocBaseArray(1);
    EXPECT_EQ(pooled + 1, PooledBlocks(2 * sizeof(Object)));
    EXPECT_EQ(1, BaseClassSlots);
    FreeBaseArray();
    EXPECT_EQ("", printed());
}

} // namespace
