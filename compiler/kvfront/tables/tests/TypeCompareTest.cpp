// Tests of type identity, array elements, type groups and conversion ranks.
#include "compiler/kvfront/tables/tests/TablesFixture.h"

#include "compiler/kvfront/decl/ClassLayout.h"
#include "compiler/kvfront/expr/TypeNames.h"

#include "compiler/kvfront/driver/XOptions.h"
#include "compiler/kvfront/tables/TypeCompare.h"

namespace {

using namespace kvfront;
using kvfront::testing_tables::TablesTest;

// Compares chains built by hand and checks the verdicts that overload resolution rests on.
// CompareTypeChains takes the target first and ranks the source: 1 for the same type, 2 for a
// conversion, 3 for none. SameType and TypeGroup answer yes or no, and UserConversion looks into
// the blocks of both classes, so its test fills them first. Global switches such as XOld and
// RankingInProgress change the outcome and have to be put back.
TEST_F(TablesTest, SameTypeComparesStructure) {
    Object cls = declareClass("S", tpStruct);
    EXPECT_EQ(0, SameType(chain({15, 6}), chain({6})));
    // A pointer equals an array whose bound is 0, but two arrays with the different bounds 3 and 4
    // stay different.
    EXPECT_EQ(1, SameType(chain({18, 6}), chain({39, 0, 6})));
    EXPECT_EQ(1, SameType(chain({41, word(cls)}), chain({42, word(cls)})));
    // The order of qualifiers does not matter, though their presence does: {15, 6} and {6} differ.
    EXPECT_EQ(1, SameType(chain({16, 15, 6}), chain({15, 16, 6})));
    EXPECT_EQ(0, SameType(chain({39, 3, 6}), chain({39, 4, 6})));
    Object f = makeFunction(6, "f", SimpleType(6), {SimpleType(6)});
    // A const directly on a parameter does not make another function type, so g matches f, while h
    // with code 8 does not.
    Object g = makeFunction(6, "g", SimpleType(6), {chain({15, 6})});
    Object h = makeFunction(6, "h", SimpleType(6), {SimpleType(8)});
    EXPECT_EQ(1, SameType(chain({38, word(f)}), chain({38, word(g)})));
    EXPECT_EQ(0, SameType(chain({38, word(f)}), chain({38, word(h)})));
}

// Each conversion class as a table of type pairs: target, source, rank.
TEST_F(TablesTest, ConversionRanks) {
    Object e = DeclareObject(FindOrAddName("E"), 13);
    // Cell 11 of the enumeration holds its underlying type, here int.
    setCellInt(e, 11, tpInt);
    Object base = declareClass("B");
    Object derived = declareClass("D");
    addBase(derived, base);
    struct Case {
        std::initializer_list<TpWord> target;
        std::initializer_list<TpWord> source;
        int old;
        int rank;
    };
    // Direction matters: an enumeration converts to int but not back, and a derived class to its
    // base but not back. Adding const two levels down needs const on the level between: {18, 18,
    // 15, 6} from {18, 18, 6} gives 3, and {18, 15, 18, 15, 6} gives 2. A reference without const
    // does not take a value of another type, so {26, 6} from {8} gives 3.
    const Case cases[] = {
        {{6}, {6}, 0, 1},
        {{8}, {6}, 0, 2},
        {{6}, {13}, 0, 2},
        {{40, word(e)}, {6}, 0, 3},
        {{6}, {40, word(e)}, 0, 2},
        {{18, 30}, {18, 6}, 0, 2},
        {{18, 6}, {18, 30}, 0, 3},
        {{18, 6}, {18, 30}, 1, 2},
        {{18, 15, 6}, {18, 6}, 0, 2},
        {{18, 18, 15, 6}, {18, 18, 6}, 0, 3},
        {{18, 15, 18, 15, 6}, {18, 18, 6}, 0, 2},
        {{18, 41, word(base)}, {18, 41, word(derived)}, 0, 2},
        {{18, 41, word(derived)}, {18, 41, word(base)}, 0, 3},
        {{41, word(base)}, {41, word(derived)}, 0, 2},
        {{26, 15, 6}, {6}, 0, 2},
        {{26, 6}, {8}, 0, 3},
        {{30}, {6}, 0, 2},
        {{6}, {30}, 0, 3},
        {{10}, {22, word(base), 6}, 0, 2},
    };
    for (const Case &c : cases) {
        // The setting is global and changes a rank: {18, 6} from {18, 30} gives 3 with 0 and 2
        // with 1. It is put back to 0 after the loop.
        XOld = c.old;
        EXPECT_EQ(c.rank, CompareTypeChains(chain(c.target), chain(c.source), 0, nullptr))
            << "case " << (&c - cases);
    }
    XOld = 0;
}

TEST_F(TablesTest, NullPointerConstantsAndStringLiterals) {
    Node *zero = MakeIntConstNode(0);
    // The type alone is int in both calls; the node passed along shows that the value is 0, which
    // converts to a pointer, while 1 does not.
    EXPECT_EQ(2, CompareTypeChains(chain({18, 6}), SimpleType(6), 0, zero));
    // Ranking must not rewrite the tree: the constant is still a constant node afterwards.
    EXPECT_EQ(40, zero->kind);
    Node *one = MakeIntConstNode(1);
    EXPECT_EQ(3, CompareTypeChains(chain({18, 6}), SimpleType(6), 0, one));
    Node *literal = CreateStringNode("hi");
    // A string literal has the chain {18, 15, 1}. That is an exact match for pointer to const
    // char, and dropping the const is still allowed for a literal, but only as a conversion.
    EXPECT_EQ(2, CompareTypeChains(chain({18, 1}), SimpleType(15), 0, literal));
    EXPECT_EQ(1, CompareTypeChains(chain({18, 15, 1}), SimpleType(15), 0, literal));
    FreeTree(zero, true);
    FreeTree(one, true);
    FreeTree(literal, true);
}

TEST_F(TablesTest, QualificationErrorsNameTheLevel) {
    // Here the source comes first and the target second, the reverse of CompareTypeChains. Adding
    // const passes with 0; losing it gives the level, 1 in the next check.
    EXPECT_EQ(0, QualificationError(chain({18, 6}), chain({18, 15, 6})));
    EXPECT_EQ(1, QualificationError(chain({18, 15, 6}), chain({18, 6})));
    // Both chains have two pointer levels. Const added at the innermost place alone is an error,
    // and it passes once the target has const on the middle level too.
    EXPECT_NE(0, QualificationError(chain({18, 18, 6}), chain({18, 18, 15, 6})));
    EXPECT_EQ(0, QualificationError(chain({18, 18, 6}), chain({18, 15, 18, 15, 6})));
}

TEST_F(TablesTest, ArrayElementsAndGroups) {
    TypeChain array = chain({39, 2, 39, 3, 39, 4, 6});
    // 2 * 3 * 4 = 24 elements in three dimensions. Dimensions are numbered from 1, so the second
    // is 3 and asking for the fourth is reported and answers 0.
    EXPECT_EQ(24, HowManyElements(array));
    EXPECT_EQ(3, ArrayDimensions(array));
    EXPECT_EQ(3, ArrayDimension(array, 2));
    EXPECT_EQ(6, tpArrayBase(array)[0]);
    printed();
    EXPECT_EQ(0, ArrayDimension(array, 4));
    EXPECT_NE(std::string::npos, printed().find("incorrect array dimension in ArrayDimension"));
    EXPECT_EQ(nullptr, tpArrayElem(SimpleType(6)));
    EXPECT_NE(std::string::npos, printed().find("unexpected tp-code; expected:  `tpArray'"));
    // Group 4 looks through a reference and asks for const on the type itself: a const pointer
    // {15, 18, 6} belongs to it, a pointer to const {18, 15, 6} does not.
    EXPECT_TRUE(TypeGroup(4, chain({26, 15, 6})));
    EXPECT_TRUE(TypeGroup(4, chain({15, 18, 6})));
    EXPECT_FALSE(TypeGroup(4, chain({18, 15, 6})));
    EXPECT_TRUE(TypeGroup(1, chain({26, 18, 6})));
    EXPECT_FALSE(TypeGroup(17, SimpleType(6)));
    EXPECT_NE(std::string::npos, printed().find("illegal group in 'class' function"));
}

TEST_F(TablesTest, ConstructorsAndConversionFunctionsOfEqualRankAreAmbiguous) {
    Object target = declareClass("T");
    Object source = declareClass("S");
    PushScope(target);
    // The first parameter is the object being built, so the source type is matched against the
    // second, a reference to const S.
    Object ctor = makeFunction(7, "T", SimpleType(tpVoid),
                               {chain({18, 41, word(target)}), chain({26, 15, 41, word(source)})});
    setObjByte(ctor, 22, 1);
    InsertName(CurrentBlock(), ctor);
    setAfter(ctor, NewObject(CurrentBlock(), 1));
    PopScope();
    PushScope(source);
    Object conversion = NewObject(CurrentBlock(), 8);
    setCellPtr(conversion, 1, ConversionName());
    setType(conversion, chain({41, word(target)}));
    setBlock(conversion, NewBlock(source, true));
    InsertName(CurrentBlock(), conversion);
    setAfter(conversion, NewObject(CurrentBlock(), 1));
    PopScope();
    TypeChain t = chain({41, word(target)});
    TypeChain s = chain({41, word(source)});
    printed();
    // While ranking is in progress the ambiguity stays silent, since the caller is still weighing
    // candidates; the result is 1 either way.
    RankingInProgress = 1;
    EXPECT_EQ(1, UserConversion(t, s, 0, nullptr));
    EXPECT_EQ(std::string::npos, printed().find("ambiguity"));
    RankingInProgress = 0;
    EXPECT_EQ(1, UserConversion(t, s, 0, nullptr));
    std::string out = printed();
    EXPECT_NE(std::string::npos, out.find("ambiguity between"));
    // The first and the last occurrence are at the same place, so the message was printed exactly
    // once.
    EXPECT_EQ(out.find("ambiguity"), out.rfind("ambiguity"));
}

} // namespace

namespace {

using namespace kvfront;
using kvfront::testing_tables::TablesTest;

// A member function of cls; an implicit one is inline, marked as made by the compiler, and its
// definition node has no body.
Object specialMember(Object cls, int32_t special, bool implicit, Node *definition) {
    // The member is declared in the current block, so the caller must have the class scope open.
    // An assignment has a name of its own; constructors and destructors both go under the class
    // name, and byte 22 tells them apart: 1 and 2.
    Object f = DeclareObject(special == 0 ? AssignmentName() : getObjName(cls), 7);
    setObjByte(f, 22, special);
    setObjByte(f, 24, implicit ? 1 : 0);
    setObjByte(f, 35, implicit ? 1 : 0);
    setObjNode(f, definition);
    return f;
}

TEST_F(TablesTest, SpecialMemberBodiesAreReadFromTheClassLayout) {
    // One zeroed node serves as the definition of several members: it stands for a definition
    // without a body.
    Node definition{};
    Object trivial = declareClass("T");
    PushScope(trivial);
    Object trivialDestructor = specialMember(trivial, 2, true, &definition);
    specialMember(trivial, 1, true, &definition);
    PopScope();
    ClassLayout trivialLayout{};
    trivialLayout.destructor = trivialDestructor;
    SetClassLayout(trivial, &trivialLayout);

    Object user = declareClass("U");
    PushScope(user);
    Object userDestructor = specialMember(user, 2, false, &definition);
    specialMember(user, 1, true, &definition);
    // This constructor is the user's own but has no definition node, and it stands beside an
    // implicit one in the same class.
    specialMember(user, 1, false, nullptr);
    PopScope();
    ClassLayout userLayout{};
    userLayout.destructor = userDestructor;
    SetClassLayout(user, &userLayout);

    Object virtualBase = declareClass("V");
    ClassLayout virtualLayout{};
    // Any non-null pointer will do to say that there are virtual bases. It does not lead to a real
    // list node, so it must not be followed.
    virtualLayout.virtualBases = reinterpret_cast<BaseListNode *>(&virtualLayout);
    SetClassLayout(virtualBase, &virtualLayout);

    // A class whose layout is not computed has a user destructor that cannot be seen yet.
    Object unlaid = declareClass("W");
    PushScope(unlaid);
    specialMember(unlaid, 2, false, &definition);
    PopScope();

    struct Case {
        TypeChain type;
        bool construction;
        bool destruction;
        bool definedFunction;
    };
    // Qualifiers and array dimensions are peeled off before the class is examined, but a pointer
    // to a class is not the class. Virtual bases alone give a construction body, while the third
    // answer stays false for that class.
    const Case cases[] = {
        {chain({41, word(trivial)}), false, false, false},
        {chain({15, 39, 4, 41, word(trivial)}), false, false, false},
        {chain({41, word(user)}), true, true, true},
        {chain({39, 2, 39, 3, 15, 42, word(user)}), true, true, true},
        {chain({18, 41, word(user)}), false, false, false},
        {chain({41, word(virtualBase)}), true, false, false},
        {chain({41, word(unlaid)}), false, false, false},
        {SimpleType(tpInt), false, false, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.construction, ClassHasConstructorBody(c.type)) << TypeText(c.type);
        EXPECT_EQ(c.destruction, ClassSpecialHasBody(c.type)) << TypeText(c.type);
        Object variable = NewObject(CurrentBlock(), 1);
        setType(variable, c.type);
        EXPECT_EQ(c.definedFunction, HasDefinedClassFunction(variable)) << TypeText(c.type);
    }
    // Only variables and constants are asked.
    Object member = NewObject(CurrentBlock(), 3);
    setType(member, chain({41, word(user)}));
    EXPECT_FALSE(HasDefinedClassFunction(member));
    EXPECT_EQ("", printed());
}

} // namespace
