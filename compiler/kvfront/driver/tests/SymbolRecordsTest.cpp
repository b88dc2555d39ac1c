// Symbol records and data labels: the records written for a file scope built as the declarations
// build it, and the labels of data objects by where and how they are defined.

#include "compiler/kvfront/driver/SymbolRecords.h"
#include "compiler/kvfront/decl/ClassLayout.h"
#include "compiler/kvfront/driver/IcWriter.h"
#include "compiler/kvfront/driver/MemPools.h"
#include "compiler/kvfront/driver/XOptions.h"
#include "compiler/kvfront/driver/tests/CapturedOutput.h"
#include "compiler/kvfront/tables/PredefinedNames.h"
#include "compiler/kvfront/tables/SyntaxTree.h"
#include "compiler/kvfront/tables/TypeChains.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using namespace kvfront;

// The symbols written ahead of a unit's own, under the default -Xuscore of 1. With 0,
// ___pure_virtual loses one underscore and becomes __pure_virtual, while __dynamic_cast and
// __throw_bad_cast stay the same.
const char fixedRecords[] = "&80;1;___pure_virtual\n&80;1;__UnwindFor\n&80;0;__DtorChain\n"
                            "&80;0;__vtbl__for__9type_info\n&80;1;__dynamic_cast\n"
                            "&80;1;__throw_bad_cast\n";

// Builds a fresh file scope for each test and offers helpers that declare objects in whatever
// scope is current, so a test opens a scope with PushScope before it declares what belongs there.
class SymbolRecordsTest : public testing::Test {
protected:
    void SetUp() override {
        ResetWriter();
        ResetMessages();
        // The options go back to their defaults before the tables are set up, so any name made on
        // the way sees the default -Xuscore.
        ResetXOptions();
        ResetTables();
        InitScopes();
        output = std::make_unique<kvfront::testing_output::CapturedOutput>();
        // PutDataLabel reads its object from this global, so a definition left by the test before
        // must not remain.
        DataContext = DataDefinition{};
    }
    void TearDown() override {
        output.reset();
        ResetWriter();
        FreeAllBlocks();
        ReleasePools();
    }
    // The direct records and the buffered ones, in that order.
    std::string written() {
        WriteBufferedLines();
        return output->take();
    }
    // A type chain is a plain run of words. It comes from the table memory, so a test does not
    // free it.
    static TypeChain chain(std::initializer_list<TpWord> words) {
        auto *c = static_cast<TypeChain>(TableAlloc(words.size() * sizeof(TpWord)));
        std::copy(words.begin(), words.end(), c);
        return c;
    }
    static Object variable(const char *name, int32_t storage, const char *external = nullptr) {
        Object v = DeclareObject(FindOrAddName(name), 1);
        setStorage(v, storage);
        setType(v, SimpleType(tpInt));
        // The name is stored without the leading underscore, which the writers add: x comes out as
        // _x. Functions and members in these tests store theirs in full, as _f__Fv or _m__1X, and
        // it is written unchanged.
        setModName(v, external != nullptr ? external : name);
        return v;
    }
    static Object function(const char *name, const char *external, bool defined) {
        Object f = DeclareObject(FindOrAddName(name), 6);
        setModName(f, external);
        // A function that is only declared is marked forward. It gets a block either way, which
        // PushScope needs for the locals.
        setForward(f, defined ? 0 : 1);
        setBlock(f, NewBlock(f, true));
        return f;
    }
    std::unique_ptr<kvfront::testing_output::CapturedOutput> output;
};

TEST_F(SymbolRecordsTest, AnEmptyUnitHasTheSixFixedSymbols) {
    PutSymbolTable();
    EXPECT_EQ(fixedRecords, written());
    // The fixed names are those of the predefined names, made at the start of a run under the
    // -Xuscore of that run.
    XUscore = 0;
    PutSymbolTable();
    EXPECT_EQ(fixedRecords, written());
    InitNames();
    PutSymbolTable();
    EXPECT_EQ("&80;1;__pure_virtual\n&80;1;_UnwindFor\n&80;0;_DtorChain\n"
              "&80;0;_vtbl__for__9type_info\n&80;1;__dynamic_cast\n&80;1;__throw_bad_cast\n",
              written());
}

TEST_F(SymbolRecordsTest, TheFileScopeWalk) {
    // Storage 5 and 4 both give a record with 0, and storage 3 one with 3. FICT has storage 3 as
    // well but is left out because of its name.
    variable("x", 5);
    variable("s", 3);
    variable("e", 4);
    variable("FICT", 3);
    function("f", "_f__Fv", true);
    Object st = function("g", "_g__Fi", true);
    // Storage 3 turns the function's 1 into a 2, and so does the inline mark on h below. The
    // function d, only declared, and main get no record.
    setStorage(st, 3);
    Object in = function("h", "_h__Fv", true);
    setInline(in, 1);
    function("d", "_d__Fv", false);
    function("main", "main", true);
    Object withLocals = function("k", "_k__Fv", true);
    // Of the four locals only le, with storage 4, gets a record, and it comes right after that of
    // its function k.
    PushScope(withLocals);
    // A local static is labelled "L%d" where it is defined; a local extern is the unit's.
    variable("l", 3, "l__1k");
    variable("le", 4);
    variable("a", 1);
    variable("r", 2);
    PopScope();

    Object n = DeclareObject(FindOrAddName("N"), 17);
    // The walk goes into this block too, so v is listed although it is not in the file scope
    // itself.
    setBlock(n, NewBlock(n, true));
    PushScope(n);
    variable("v", 5, "v__1N");
    PopScope();

    Object x = DeclareObject(FindOrAddName("X"), 9);
    NewTableBlock(x);
    PushScope(x);
    Object member = DeclareObject(FindOrAddName("m"), 3);
    setStorage(member, 3);
    setModName(member, "_m__1X");
    // The node is what marks a static member as defined: m gets a record and u, without one, does
    // not. It lives on the stack and the tables keep a pointer to it, so it must last until the
    // symbol table is written.
    Node node{};
    setObjNode(member, &node);
    Object undefined = DeclareObject(FindOrAddName("u"), 3);
    setStorage(undefined, 3);
    setModName(undefined, "_u__1X");
    // This member has a node but no external name set, and it gets no record.
    Object table = DeclareObject(FindOrAddName("_vtbl__for"), 3);
    setStorage(table, 3);
    setObjNode(table, &node);
    PopScope();

    PutSymbolTable();
    EXPECT_EQ(std::string(fixedRecords) +
                  "&80;0;_x\n&80;3;_s\n&80;0;_e\n&80;1;_f__Fv\n&80;2;_g__Fi\n&80;2;_h__Fv\n"
                  "&80;1;_k__Fv\n&80;0;_le\n&80;0;_v__1N\n&80;0;_m__1X\n",
              written());

    // The second argument decides between 2 and 1, not the object: st has storage 3 and still
    // gives 1 when false is passed.
    PutFunctionSymbol(st, true);
    PutFunctionSymbol(st, false);
    PutStaticSymbol("L3");
    // A function without an external name has no symbol to declare.
    PutFunctionSymbol(function("q", nullptr, true), false);
    EXPECT_EQ("&80;2;_g__Fi\n&80;1;_g__Fi\n&80;3;L3\n", written());
}

TEST_F(SymbolRecordsTest, DataLabelsOutsideFunctions) {
    Object g = variable("g", 5, "g");
    // The fields are filled by position, so a field added in the middle of DataDefinition would
    // shift the later values. The first five are the object, its kind, its name, its type and its
    // storage.
    DataContext = DataDefinition{g, 1, "g", getType(g), 5, nullptr, nullptr, false, 0, nullptr};
    // True selects the &4 record and false &3. The second argument is an alignment in bits and is
    // written in words of 32, so 32 gives &1;1; and 64 below gives &1;2;. Storage 5 adds the &24
    // record.
    EXPECT_STREQ("_g", PutDataLabel(true, 32));
    EXPECT_EQ("&4;\n&24;_g\n&1;1;\n&10;_g\n", written());

    Object s = variable("s", 3);
    DataContext = DataDefinition{s, 1, "s", getType(s), 3, nullptr, nullptr, false, 0, nullptr};
    EXPECT_STREQ("_s", PutDataLabel(false, 64));
    EXPECT_EQ("&3;\n&1;2;\n&10;_s\n", written());

    // A member of kind 3 gets the &24 record even with storage 3, while the plain variable s above
    // does not.
    Object m = DeclareObject(FindOrAddName("m"), 3);
    setModName(m, "_m__1X");
    DataContext =
        DataDefinition{m, 3, "m__1X", SimpleType(tpInt), 3, nullptr, nullptr, false, 0, nullptr};
    EXPECT_STREQ("_m__1X", PutDataLabel(true, 32));
    EXPECT_EQ("&4;\n&24;_m__1X\n&1;1;\n&10;_m__1X\n", written());

    // An external object without initialiser writes nothing; with one it is defined here.
    Object e = variable("e", 4);
    Node init{};
    DataContext = DataDefinition{e, 1, "e", getType(e), 4, nullptr, nullptr, false, 0, nullptr};
    EXPECT_STREQ("_e", PutDataLabel(true, 32));
    EXPECT_EQ("", written());
    DataContext.initializer = &init;
    PutDataLabel(false, 32);
    EXPECT_EQ("&3;\n&24;_e\n&1;1;\n&10;_e\n", written());
}

TEST_F(SymbolRecordsTest, LocalStaticsAndCommonBlocks) {
    Object f = function("f", "_f__Fv", true);
    Object g = function("g", "_g__Fv", true);
    Object l = variable("l", 3);
    DataContext = DataDefinition{l, 1, "l", getType(l), 3, nullptr, f, false, 0, nullptr};
    // Only the L is fixed here; the digits come from the result and must appear again in the &10
    // record. There is no &24 record, since the name is local to the function.
    std::string label = PutDataLabel(true, 32);
    EXPECT_EQ('L', label[0]);
    EXPECT_EQ("&4;\n&1;1;\n&10;" + label + "\n", written());

    // In a common block the label is made from the function's external name and a counter, and no
    // &10 record is written, only the section and the alignment. The counter goes from 0 to 1
    // within _f__Fv and starts at 0 again when the function changes to g.
    DataContext.commonBlock = true;
    EXPECT_STREQ("_f__Fv__0", PutDataLabel(false, 32));
    EXPECT_STREQ("_f__Fv__1", PutDataLabel(false, 32));
    DataContext.function = g;
    EXPECT_STREQ("_g__Fv__0", PutDataLabel(false, 32));
    EXPECT_EQ("&3;\n&1;1;\n&3;\n&1;1;\n&3;\n&1;1;\n", written());
}

TEST_F(SymbolRecordsTest, ArraysOfClassObjectsCarryTheirCount) {
    // Static, because SetClassLayout is given its address and the tables are torn down only after
    // the test's locals are gone.
    static ClassLayout layout{};
    Object cls = DeclareObject(FindOrAddName("C"), 9);
    NewTableBlock(cls);
    Object dtor = DeclareObject(FindOrAddName("~C"), 7);
    layout.destructor = dtor;
    SetClassLayout(cls, &layout);
    Object a = variable("a", 3);
    // Three arrays of two objects each: the count written ahead of the label is the product, 3 * 2
    // = 6, and not the outer bound.
    setType(a, chain({tpArray, 3, tpArray, 2, tpClass, reinterpret_cast<TpWord>(cls)}));
    DataContext = DataDefinition{a, 1, "a", getType(a), 3, nullptr, nullptr, false, 0, nullptr};
    // The section is &3 although true is passed, unlike for the plain variables above.
    PutDataLabel(true, 32);
    EXPECT_EQ("&3;\n&1;1;\n&6;6;\n&16;1;\n&10;_a\n", written());
    // With a four-word alignment two words of padding keep the first element aligned.
    PutDataLabel(true, 128);
    // Two words of padding, the count and one more word make four, so the label falls on the
    // four-word boundary again.
    EXPECT_EQ("&3;\n&1;4;\n&16;2;\n&6;6;\n&16;1;\n&10;_a\n", written());
}

} // namespace
