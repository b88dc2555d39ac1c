// Tests of table memory, name records, object records and their accessors, blocks and the
// scope display.
#include "compiler/kvfront/tables/tests/TablesFixture.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace kvfront;
using kvfront::testing_tables::TablesTest;

// Drives the table layer through its own calls and often reads the raw cells beside the accessors,
// so a shifted record layout fails here even if setter and getter still agree. Objects go into the
// current block, so a test that needs a certain owner opens it with NewScope or PushScope and
// closes it again. Messages are checked through printed(), which also empties the capture; a bare
// printed() drops earlier output so that the next check sees what follows it. Fatal conditions
// surface as RunAbandoned exceptions.
TEST_F(TablesTest, TableMemoryStoresRequestsLargerThanAChunk) {
    std::string longName(25000, 'n');
    char *saved = SaveString(longName.c_str());
    EXPECT_EQ(longName, saved);
    Cell *counted = SaveCountedString(longName.c_str());
    // The leading cell counts the text with its terminating zero, so 25000 characters give 25001,
    // and the text itself starts in the next cell.
    EXPECT_EQ(counted[0], longName.size() + 1);
    EXPECT_EQ(0, std::memcmp(counted + 1, longName.c_str(), longName.size() + 1));
    // An ordinary small request after the oversized ones must still come back zeroed; record
    // builders may leave cells unset on that promise.
    auto *small = static_cast<unsigned char *>(TableAlloc(40));
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(0, small[i]);
}

// FindOrAddName answers one record per text, so names can be compared by pointer. Empty text has
// no record at all and answers null, which a caller must expect.
TEST_F(TablesTest, NameRecordsAreUniquePerText) {
    EXPECT_EQ(nullptr, FindOrAddName(""));
    NameRecord *a = FindOrAddName("alpha");
    EXPECT_EQ(a, FindOrAddName("alpha"));
    EXPECT_NE(a, FindOrAddName("alphb"));
    // NewNameRecord skips the lookup: the text is equal but the record is another one, so a
    // pointer comparison keeps it apart from the ordinary name.
    NameRecord *hidden = NewNameRecord("alpha");
    EXPECT_NE(hidden, a);
    EXPECT_STREQ("alpha", hidden->text);
    // Buckets are unsigned for every text, high characters included.
    EXPECT_LT(NameHash("\xff\xfe\xfd\xfc\xfb\xfa\xf9\xf8"), static_cast<uint32_t>(NameBuckets));
}

TEST_F(TablesTest, DeclarationTreesAnswerTheLatestObjectAndItsHomonyms) {
    NameRecord *x = FindOrAddName("x");
    Object first = DeclareObject(x, 1);
    Object second = DeclareObject(x, 1);
    // The latest declaration of a name answers the lookup, and its cell 2 leads to the earlier
    // object of the same name.
    EXPECT_EQ(second, LookupInTree(CurrentBlock(), x));
    EXPECT_EQ(first, cellPtr<Cell>(second, 2));
    // An object without a name cannot be looked up, yet it takes its place in the block and
    // becomes the last object.
    Object unnamed = DeclareObject(nullptr, 1);
    EXPECT_EQ(unnamed, LastObjectOfBlock());
    // The lookup stays inside the block it is given: x is declared in the current block, and the
    // new block still answers null.
    Block other = NewBlock(nullptr, true);
    EXPECT_EQ(nullptr, LookupInTree(other, x));
    // Removing the latest x does not bring the first one back into view; the lookup answers null
    // although both were declared.
    RemoveNameFromBlock(second, CurrentBlock());
    EXPECT_EQ(nullptr, LookupInTree(CurrentBlock(), x));
}

// Each kind's attributes written through the setters (or raw cells) and read back.
TEST_F(TablesTest, AccessorsReadEachKindsCells) {
    struct Case {
        int32_t kind;
        int cell; // the cell getType reads, 0 when the kind has no type
        int offsetCell;
    };
    // Each row gives the kind, its type cell and its offset cell. Kind 1, for example, keeps its
    // type in cell 6 and its offset in cell 13, while kind 4 uses cells 5 and 8. A 0 in the last
    // column skips the offset check.
    const Case cases[] = {{1, 6, 13}, {2, 6, 14}, {3, 6, 11}, {4, 5, 8},
                          {5, 6, 10}, {6, 6, 0},  {7, 7, 0},  {11, 5, 0}};
    for (const Case &c : cases) {
        Object o = NewObject(CurrentBlock(), c.kind);
        TypeChain type = SimpleType(tpInt);
        setType(o, type);
        // The raw cell is compared as well as getType(), since a setter and getter that shared a
        // wrong cell would still agree with each other.
        EXPECT_EQ(o[c.cell], reinterpret_cast<Cell>(type)) << c.kind;
        EXPECT_EQ(type, getType(o)) << c.kind;
        if (c.offsetCell != 0) {
            setOffset(o, 96);
            EXPECT_EQ(96u, o[c.offsetCell]) << c.kind;
        }
    }
    printed();
    Object function = NewObject(CurrentBlock(), 7);
    setNumPars(function, 3);
    setEllipsis(function, 1);
    setInline(function, 1);
    setForward(function, 1);
    // The four attributes are single bytes at offsets 32 to 35 of the function record. Setting
    // them all before reading shows that no setter overwrites its neighbour's byte with another
    // value.
    EXPECT_EQ(3, getObjByte(function, 32));
    EXPECT_EQ(1, getObjByte(function, 33));
    EXPECT_EQ(1, getObjByte(function, 34));
    EXPECT_EQ(1, getObjByte(function, 35));
    EXPECT_EQ("", printed());
}

TEST_F(TablesTest, AccessorsOfOtherKindsAreInternalErrors) {
    Object label = NewObject(CurrentBlock(), 12);
    EXPECT_EQ(nullptr, getType(label));
    EXPECT_NE(std::string::npos, printed().find("(internal) incorrect mode in getType() function"));
    // Null is a proper answer from getOwner() here, not a failure: nothing is printed for it,
    // unlike the null that getType() gives above.
    EXPECT_EQ(nullptr, getOwner(label));
    EXPECT_EQ("", printed());
    Object usingDecl = NewObject(CurrentBlock(), 24);
    EXPECT_EQ(5, getStorage(usingDecl));
    Object conversion = NewObject(CurrentBlock(), 8);
    // No setter has run on this object, so the count of 1 and the missing ellipsis are what the
    // accessors answer for kind 8 itself.
    EXPECT_EQ(1, getNumPars(conversion));
    EXPECT_EQ(0, getEllipsis(conversion));
    Object block = NewObject(CurrentBlock(), 10);
    EXPECT_EQ(5, getStorage(block));
    EXPECT_NE(std::string::npos, printed().find("getStorage"));
}

TEST_F(TablesTest, ErroneousKindsAnswerAsTheirOriginals) {
    Object function = NewObject(CurrentBlock(), 7);
    setNumPars(function, 2);
    // Changing the kind leaves the rest of the record alone, so the parameter count stored under
    // kind 7 is still found under kind 20.
    setObjKind(function, 20);
    EXPECT_EQ(2, getNumPars(function));
    EXPECT_EQ(20, objKind(function));
    EXPECT_EQ("", printed());
    setNumPars(function, 1); // the setter does not serve the erroneous kinds
    EXPECT_NE(std::string::npos, printed().find("setNumPars"));
}

TEST_F(TablesTest, ObjectTablesGrowInChunksWithoutLimit) {
    Block block = NewBlock(nullptr, true);
    std::vector<Object> made;
    // 2700 objects go past both boundaries checked below, at 50 and at 2550.
    for (int i = 0; i < 2700; ++i) {
        made.push_back(NewObject(block, 22));
        if (i == 49) {
            EXPECT_NE(0u, block[60]); // chunk 1 exists once slot 49 is taken
        }
    }
    EXPECT_EQ(2700u, getObjWord110(block));
    // The indices are the first and last objects and the pairs on either side of the two
    // boundaries, where a wrong chunk or slot computation would show.
    for (int i : {0, 49, 50, 2549, 2550, 2699})
        EXPECT_EQ(made[i], GiveObject(i, block)) << i;
    // Indices start at 0, so the object count itself is the first index out of range and is
    // reported. A null block, in contrast, answers null without a message.
    EXPECT_EQ(nullptr, GiveObject(2700, block));
    EXPECT_NE(std::string::npos, printed().find("incorrect index"));
    EXPECT_EQ(nullptr, GiveObject(0, nullptr));
    EXPECT_EQ("", printed());
    DeleteBlock(block);
}

TEST_F(TablesTest, DisplayLimitsAreFatal) {
    // Level 0 cannot be closed. The refused call leaves it in place, which the level count below
    // relies on.
    EXPECT_THROW(PopScope(), RunAbandoned);
    EXPECT_NE(std::string::npos, printed().find("(system) out of outermost block"));
    for (int i = 1; i < DisplayLevels; ++i)
        NewScope(10);
    // Level 0 was open already, so the 63 scopes opened by the loop bring the level to 63, the
    // highest one; one more is refused.
    EXPECT_EQ(63, ScopeLevel());
    EXPECT_THROW(NewScope(10), RunAbandoned);
    EXPECT_NE(std::string::npos, printed().find("too large nesting level"));
}

TEST_F(TablesTest, LabelsMoveOutAndUnusedNamesAreReported) {
    NewScope(6);
    // NewScope(6) has made the function object itself, so its name and type are filled in
    // afterwards on the current scope.
    Object function = CurrentScope();
    setCellPtr(function, 1, FindOrAddName("f"));
    setType(function, SimpleType(tpVoid));
    Object parameter = DeclareObject(FindOrAddName("p"), 5);
    setType(parameter, SimpleType(tpInt));
    // An object with the fictitious name is never used either, but the report of unused names must
    // leave it out.
    Object fict = DeclareObject(FictName(), 1);
    setType(fict, SimpleType(tpInt));
    Object unused = DeclareObject(FindOrAddName("v"), 1);
    setType(unused, SimpleType(tpInt));
    NewScope(10);
    Object label = DeclareObject(FindOrAddName("L"), 12);
    // Label and statement refer to each other: the statement through its object field, the label
    // through cell 6. Moving the label has to keep the statement's side up to date.
    Node *statement = NewNode(39);
    statement->object = label;
    setCellPtr(label, 6, statement);
    // Closing the inner block puts the still undefined label into the function's block as a new
    // object. The statement then names the new object, and the old one is left with kind 0.
    PopScope();
    Object moved = LookupInTree(CurrentBlock(), FindOrAddName("L"));
    ASSERT_NE(nullptr, moved);
    EXPECT_EQ(moved, statement->object);
    EXPECT_EQ(0, objKind(label));
    printed();
    // Closing the function reports the unused variable, the parameter and the undefined label in
    // one go and returns to level 0. The label can be reported because it was moved here from the
    // inner block.
    CloseFunctionScope(1);
    std::string out = printed();
    EXPECT_NE(std::string::npos,
              out.find("variable `v' is declared in function void f() but never used"));
    EXPECT_NE(std::string::npos, out.find("parameter `p' of function void f("));
    EXPECT_NE(std::string::npos, out.find("undefined label `L' in function void f("));
    EXPECT_EQ(std::string::npos, out.find("FICT"));
    EXPECT_EQ(0, ScopeLevel());
    FreeNode(statement);
}

TEST_F(TablesTest, FriendTableHoldsAtMost4096) {
    Object cls = declareClass("C");
    Object other = declareClass("D");
    // The same friend is added over and over: duplicates are not merged, so they fill the table
    // too.
    for (int i = 0; i < MaxClassFriends; ++i)
        AddClassFriend(other, cls);
    EXPECT_EQ(MaxClassFriends, getClassNumFriends(cls));
    // Friends are numbered from 1, so 4096 is the last entry and not one past the end.
    EXPECT_EQ(other, getClassFriend(cls, 4096));
    printed();
    // The addition beyond the limit is dropped with a message that names the lost friend, and the
    // count stays as it was.
    AddClassFriend(other, cls);
    EXPECT_NE(std::string::npos, printed().find("friend table is overflow; last friend D is lost"));
    EXPECT_EQ(MaxClassFriends, getClassNumFriends(cls));
}

// Ignores the entry it is given, so a ProcessClass result of 1 shows that the callback was
// reached.
int countEntries(Object) { return 1; }

TEST_F(TablesTest, ProcessClassWalksMembersAndRefusesNamedFunctions) {
    Object cls = declareClass("C");
    PushScope(cls);
    DeclareObject(FindOrAddName("m"), 3);
    EXPECT_EQ(1, ProcessClass(cls, 1, countEntries));
    // One named object of kind 6 makes the whole walk answer 0, although the member m, accepted a
    // moment ago, is still in the class.
    DeclareObject(FindOrAddName("g"), 6);
    EXPECT_EQ(0, ProcessClass(cls, 1, countEntries));
    EXPECT_NE(std::string::npos, printed().find("incorrect mode in ProcessClass"));
    PopScope();
    // An object that is not a class answers 0 as well.
    EXPECT_EQ(0, ProcessClass(NewObject(CurrentBlock(), 1), 0, countEntries));
}

TEST_F(TablesTest, DropObjectsToRemovesTrailingFillers) {
    Object kept = DeclareObject(FindOrAddName("k"), 1);
    Object target = NewObject(CurrentBlock(), 1);
    NewObject(CurrentBlock(), 22);
    NewObject(CurrentBlock(), 22);
    // The target goes along with the two fillers behind it, so the object declared before it
    // becomes the last one.
    DropObjectsTo(target);
    EXPECT_EQ(kept, LastObjectOfBlock());
}

} // namespace
