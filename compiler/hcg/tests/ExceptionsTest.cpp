// Exceptions in whole functions: the object tables of blocks with destructible objects, try
// statements with their catch-types records and dispatch, the regions of throw lists, and the
// handler of an array new-expression that destroys exactly the elements built, as golden texts
// of hand-built trees.

#include "compiler/hcg/tests/BodyFixture.h"
#include "compiler/hcg/tests/FunctionFixture.h"

#include "compiler/hcg/FunctionGenerator.h"
#include "compiler/tree/BlockTables.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TreeMemory.h"

namespace QOR::HCG::Testing {
namespace {

// Builds small functions around a class with a constructor and a destructor and compares the code
// generated for them, block by block, with golden texts. The helpers make the tree nodes for
// constructed locals, handlers and try statements; a test starts a function, assembles its
// statements and hands them to the body before generating. The texts fix the frame layout of
// object tables and try blocks as well as the order of the stores that link and unlink them. Label
// numbers are part of the texts too, and catch-types records draw from the same numbering as
// blocks.
class ExceptionsTest : public BodyTest {
protected:
    // A class T of one int with a constructor and a destructor.
    void SetUp() override {
        // The base fixture is set up first, since the class and its member functions are built
        // with its helpers.
        BodyTest::SetUp();
        cls_ = record("T", IRI::CM_STRUCT, 32, {{"m", intT()}}, {0});
        type_ = IRI::getClassType(cls_);
        ctor_ = member("T", 1);
        dtor_ = member("~T", 2);
        // The class is marked as having a destructor in addition to getting the member function.
        IRI::setClassDtor(cls_, true);
    }
    // ctorDtor tells the kinds apart: 1 makes a constructor, 2 a destructor. Neither takes
    // parameters, so calls to them in the golden texts pass the object's address alone.
    SmallObject *member(const char *name, int ctorDtor) {
        return memberFunction(cls_, name, voidT(), ctorDtor);
    }
    // The declaration has no initial value; the constructor to call travels in the node's reserve
    // field.
    Node *constructed(SmallObject *object) {
        Node *n = datum(object, nullptr);
        n->reserve = ctor_;
        return n;
    }
    // A scope of its own for a handler or a try body.
    std::vector<Node *> inner(std::vector<Node *> statements) {
        return scope(nested(block_), std::move(statements));
    }
    // The caught type sits in semantic, and a null type stands for a handler of everything. The
    // body hangs below the node as a statement chain in its own nested scope.
    Node *handler(TypeElem *caught, std::vector<Node *> body) {
        Node *n = op(IRI::N_CATCH, nullptr, {chain(inner(std::move(body)))});
        n->semantic = caught;
        return n;
    }
    // try { body } followed by the handlers.
    Node *tryStatement(std::vector<Node *> body, std::vector<Node *> handlers) {
        // The handlers keep the order they are given in, which is the order of the entries in the
        // catch-types record; a handler of everything therefore belongs last.
        Node *list = op(IRI::N_LIST, nullptr, handlers);
        return op(IRI::N_TRY, nullptr, {chain(inner(std::move(body))), list});
    }
    HighCodeGenerator::Options exceptions() {
        HighCodeGenerator::Options options = noDebug();
        options.exceptions = true;
        return options;
    }

    // SetUp fills these before each test body runs, so the helpers may use them without a null
    // check.
    SmallObject *cls_ = nullptr, *ctor_ = nullptr, *dtor_ = nullptr;
    TypeElem *type_ = nullptr;
};

// Two objects of T in a block: the table is made with room for both (its header and two entries
// of an address and a destructor's address), linked at the block's start; each object is
// entered after its construction and released before its destruction, and the table is
// unlinked where the block ends.
TEST_F(ExceptionsTest, BlockObjectsAreListedInTheObjectTable) {
    function("f", voidT(), {});
    SmallObject *a = local("a", type_);
    SmallObject *b = local("b", type_);
    body({constructed(a), constructed(b)});
    // The size is checked in the function dump because the block text shows the table as @1 and
    // its offsets, not its length. Two header words and two entries of two words give 2 + 2 * 2 =
    // 6.
    EXPECT_NE(functions(exceptions()).find("Variable: __objectTable, TEMPORARY, size:6,"),
              std::string::npos);
    // Word 0 is the count of live objects and word 1 the previous table. The count is set to 0
    // before the table is linked, so an empty table is never seen with a stale count. For a, words
    // 2 and 3 are filled before the count becomes 1; for b, words 4 and 5 before it becomes 2. An
    // object whose constructor throws is thus not listed. At the end b goes first: the count drops
    // to 1 before its destructor is called, then to 0 before a's, so an object under destruction
    // is no longer listed.
    EXPECT_EQ(blocks(exceptions()), "_f:\n"
                                    "\"L1\"\n"
                                    "  -> END BLOCK:\n"
                                    "  t0 m0 ENTRY  ==>  r1\n"
                                    "  t2 m0 LDI  c4(0) ==>  r2\n"
                                    "  t2 m0 STor  c3(@1) r1 r2 { 10} {}\n"
                                    "  t10 m0 LDor  c5(__curObjectTable) r0 ==>  r3 { 10} {}\n"
                                    "  t10 m0 STor  c7(@1 + 1) r1 r3 { 10} {}\n"
                                    "  t10 m0 LDI  c3(@1) ==>  r5\n"
                                    "  t10 m0 ADD  r5 r1 ==>  r4\n"
                                    "  t10 m0 STor  c5(__curObjectTable) r0 r4 { 10} {}\n"
                                    "  t10 m0 LDI  c8(@2) ==>  r7\n"
                                    "  t10 m0 ADD  r7 r1 ==>  r6\n"
                                    "  t0 m0 JSRl  c9(_T) r6 ==>  r0 { 10} { 1}\n"
                                    "  t10 m0 STor  c11(@1 + 2) r1 r6 { 10} {}\n"
                                    "  t10 m0 LDI  c12(_.aT) ==>  r8\n"
                                    "  t10 m0 STor  c14(@1 + 3) r1 r8 { 10} {}\n"
                                    "  t2 m0 LDI  c6(1) ==>  r9\n"
                                    "  t2 m0 STor  c3(@1) r1 r9 { 10} {}\n"
                                    "  t10 m0 LDI  c15(@3) ==>  r11\n"
                                    "  t10 m0 ADD  r11 r1 ==>  r10\n"
                                    "  t0 m0 JSRl  c9(_T) r10 ==>  r0 { 10} { 1}\n"
                                    "  t10 m0 STor  c17(@1 + 4) r1 r10 { 10} {}\n"
                                    "  t10 m0 LDI  c12(_.aT) ==>  r12\n"
                                    "  t10 m0 STor  c19(@1 + 5) r1 r12 { 10} {}\n"
                                    "  t2 m0 LDI  c10(2) ==>  r13\n"
                                    "  t2 m0 STor  c3(@1) r1 r13 { 10} {}\n"
                                    "  t10 m0 LDI  c15(@3) ==>  r15\n"
                                    "  t10 m0 ADD  r15 r1 ==>  r14\n"
                                    "  t2 m0 LDI  c6(1) ==>  r16\n"
                                    "  t2 m0 STor  c3(@1) r1 r16 { 10} {}\n"
                                    "  t0 m0 JSRl  c12(_.aT) r14 ==>  r0 { 10} { 1}\n"
                                    "  t10 m0 LDI  c8(@2) ==>  r18\n"
                                    "  t10 m0 ADD  r18 r1 ==>  r17\n"
                                    "  t2 m0 LDI  c4(0) ==>  r19\n"
                                    "  t2 m0 STor  c3(@1) r1 r19 { 10} {}\n"
                                    "  t0 m0 JSRl  c12(_.aT) r17 ==>  r0 { 10} { 1}\n"
                                    "  t10 m0 LDor  c7(@1 + 1) r1 ==>  r20 { 10} {}\n"
                                    "  t10 m0 STor  c5(__curObjectTable) r0 r20 { 10} {}\n"
                                    "  t0 m0 RTN  r0\n");
}

// A try statement with a handler of int and one of everything: the catch-types record lists
// int's catch record and 0; the body runs where _setjmp returned 0, and the dispatch jumps on
// the handler number, the last handler taking every other number.
TEST_F(ExceptionsTest, TryStatementsDispatchOnTheHandlerNumber) {
    function("f", voidT(), {});
    SmallObject *g = freeFunction("g", voidT(), {});
    // The body and the first handler both call g, which puts a visible call into each path; the
    // second handler is empty, so its block shows the bare entry and exit calls of a handler.
    body({tryStatement({callNode(ref(g), voidT(), {})},
                       {handler(intT(), {callNode(ref(g), voidT(), {})}), handler(nullptr, {})})});
    // The try block at @1 keeps the previous try block in word 0, the current object table in word
    // 1, the catch-types record in word 2 and the jump buffer from word 4. It is linked before
    // _setjmp is called. The result r9 chooses the way: 0 goes to the body in L3, which restores
    // __curTryBlock from word 0 and jumps to L5; another value goes to the jump table in L4. Both
    // handlers lie between __exceptionCatched and __destroyThrownObject and rejoin at L5. L2 is
    // missing among the blocks because the record took that number.
    EXPECT_EQ(blocks(exceptions()), "_f:\n"
                                    "\"L1\"\n"
                                    "  -> \"L4\"\n"
                                    "  -> \"L3\"\n"
                                    "  t0 m0 ENTRY  ==>  r1\n"
                                    "  t10 m0 LDor  c4(__curObjectTable) r0 ==>  r2 { 10} {}\n"
                                    "  t10 m0 STor  c6(@1 + 1) r1 r2 { 10} {}\n"
                                    "  t10 m0 LDI  c7(L2__catch_info) ==>  r3\n"
                                    "  t10 m0 STor  c9(@1 + 2) r1 r3 { 10} {}\n"
                                    "  t10 m0 LDor  c10(__curTryBlock) r0 ==>  r4 { 10} {}\n"
                                    "  t10 m0 STor  c3(@1) r1 r4 { 10} {}\n"
                                    "  t10 m0 LDI  c3(@1) ==>  r6\n"
                                    "  t10 m0 ADD  r6 r1 ==>  r5\n"
                                    "  t10 m0 STor  c10(__curTryBlock) r0 r5 { 10} {}\n"
                                    "  t10 m0 LDI  c12(@1 + 4) ==>  r8\n"
                                    "  t10 m0 ADD  r8 r1 ==>  r7\n"
                                    "  t2 m0 JSRl  c13(_setjmp) r7 ==>  r9 { 10} { 1}\n"
                                    "  t2 m0 LDI  c14(0) ==>  r10\n"
                                    "  t2 m0 CMPne  r10 r9 ==>  r11\n"
                                    "  t0 m0 BR  c16(L4) c15(L3) r11\n"
                                    "\"L3\"\n"
                                    "  -> \"L5\"\n"
                                    "  t0 m0 JSRl  c17(_g) ==>  r0 {} { 1}\n"
                                    "  t10 m0 LDor  c3(@1) r1 ==>  r12 { 10} {}\n"
                                    "  t10 m0 STor  c10(__curTryBlock) r0 r12 { 10} {}\n"
                                    "  t0 m0 JMPl  c18(L5)\n"
                                    "\"L4\"\n"
                                    "  -> \"L6\"\n"
                                    "  -> \"L7\"\n"
                                    "  t2 m0 JMPT  c19(L6) c22(L7) r9 { 5 0} {}\n"
                                    "\"L5\"\n"
                                    "  -> END BLOCK:\n"
                                    "  t0 m0 RTN  r0\n"
                                    "\"L6\"\n"
                                    "  -> \"L5\"\n"
                                    "  t0 m0 JSRl  c20(__exceptionCatched) ==>  r0 {} { 1}\n"
                                    "  t0 m0 JSRl  c17(_g) ==>  r0 {} { 1}\n"
                                    "  t0 m0 JSRl  c21(__destroyThrownObject) ==>  r0 {} { 1}\n"
                                    "  t0 m0 JMPl  c18(L5)\n"
                                    "\"L7\"\n"
                                    "  -> \"L5\"\n"
                                    "  t0 m0 JSRl  c20(__exceptionCatched) ==>  r0 {} { 1}\n"
                                    "  t0 m0 JSRl  c21(__destroyThrownObject) ==>  r0 {} { 1}\n"
                                    "  t0 m0 JMPl  c18(L5)\n");
    std::ostringstream out;
    generator_->getCompileUnit()->globalVarTable()->dumpAll(out);
    // The record holds its kind, 0 for a try statement, then the number of entries, then one
    // reference per handler: 2 + 2 = 4 words. The handler of everything is the 0 reference. The
    // record for int is weak, so that several object files can each define it. Comparing the whole
    // dump also shows that no other global variable was made.
    EXPECT_EQ(
        out.str(),
        "Variable: L2__catch_info, STATIC, size:4, align:1, reg: 0,offset: 0,offsetHint: 0\n"
        "\tDATA, 0, type: 2, memSpec: 0\n"
        "\tDATA, 2, type: 2, memSpec: 0\n"
        "\tREFERENCE, ___int__catch_info, value: , 0, type: 10, memSpec: 0\n"
        "\tREFERENCE, 0, value: , 0, type: 10, memSpec: 0\n"
        "Variable: ___int__catch_info, WEAK, size:1, align:1, reg: 0,offset: 0,offsetHint: 0\n"
        "\tDATA, 1, type: 2, memSpec: 0\n");
}

// A throw list of int and T gets a catch-types record of kind 2 and a try block whose jump
// buffer is marked instead of a _setjmp call; noexcept(true) gets the run time's record of no
// types and no mark; both try blocks are removed before the return.
TEST_F(ExceptionsTest, ThrowListsOpenARegionWithoutSetjmp) {
    // A list is a head node without an element, its cells chained through right. Each cell holds
    // an N_TYPEID node below it, and the listed type is read from that node's semantic field.
    Node *list = op(IRI::N_LIST, nullptr, {});
    Node *first = IRI::CreateNode(IRI::N_LIST);
    Node *second = IRI::CreateNode(IRI::N_LIST);
    first->down = op(IRI::N_TYPEID, intT(), {});
    first->down->semantic = intT();
    second->down = op(IRI::N_TYPEID, type_, {});
    second->down->semantic = type_;
    list->right = first;
    first->right = second;
    function("f", voidT(), {});
    // The throw list is part of the function type, so the type is replaced once the function
    // exists and before its body is given.
    IRI::setFunType(fn_, IRI::addFunType(0, voidT(), nullptr, nullptr, false, false, false,
                                         IRI::LK_CPP, 0, IRI::RQ_NONE, list));
    body({});
    // The words of the try block are filled and linked as for a try statement, but word 4, where
    // the jump buffer starts, gets the value 2 and _setjmp is not called. With no second return
    // there is nothing to branch on, so the whole function stays in one block with no dispatch.
    EXPECT_EQ(blocks(exceptions()), "_f:\n"
                                    "\"L1\"\n"
                                    "  -> END BLOCK:\n"
                                    "  t0 m0 ENTRY  ==>  r1\n"
                                    "  t10 m0 LDor  c4(__curObjectTable) r0 ==>  r2 { 10} {}\n"
                                    "  t10 m0 STor  c6(@1 + 1) r1 r2 { 10} {}\n"
                                    "  t10 m0 LDI  c7(L2__catch_info) ==>  r3\n"
                                    "  t10 m0 STor  c9(@1 + 2) r1 r3 { 10} {}\n"
                                    "  t10 m0 LDor  c10(__curTryBlock) r0 ==>  r4 { 10} {}\n"
                                    "  t10 m0 STor  c3(@1) r1 r4 { 10} {}\n"
                                    "  t10 m0 LDI  c3(@1) ==>  r6\n"
                                    "  t10 m0 ADD  r6 r1 ==>  r5\n"
                                    "  t10 m0 STor  c10(__curTryBlock) r0 r5 { 10} {}\n"
                                    "  t1 m1 LDI  c8(2) ==>  r7\n"
                                    "  t1 m1 STor  c12(@1 + 4) r1 r7 { 10} {}\n"
                                    "  t10 m0 LDor  c3(@1) r1 ==>  r8 { 10} {}\n"
                                    "  t10 m0 STor  c10(__curTryBlock) r0 r8 { 10} {}\n"
                                    "  t0 m0 RTN  r0\n");
    std::ostringstream out;
    generator_->getCompileUnit()->globalVarTable()->dumpAll(out);
    // The search starts at 1 to skip the match at position 0 and so finds the second variable; the
    // text before it is the record alone. Its layout matches that of a try statement, with kind 2
    // in the first word and two types counted in the second.
    EXPECT_EQ(out.str().substr(0, out.str().find("Variable: ", 1)),
              "Variable: L2__catch_info, STATIC, size:4, align:1, reg: 0,offset: 0,offsetHint: 0\n"
              "\tDATA, 2, type: 2, memSpec: 0\n"
              "\tDATA, 2, type: 2, memSpec: 0\n"
              "\tREFERENCE, ___int__catch_info, value: , 0, type: 10, memSpec: 0\n"
              "\tREFERENCE, ___class._T__catch_info, value: , 0, type: 10, memSpec: 0\n");

    Node *nothrow = IRI::CreateNode(IRI::N_NOEXCEPT2);
    // The value of the condition is stored in the pointer field itself: 1 is a flag here and not
    // an address, so it must not be dereferenced.
    nothrow->reserve = reinterpret_cast<void *>(uintptr_t(1));
    function("h", voidT(), {});
    IRI::setFunType(fn_, IRI::addFunType(0, voidT(), nullptr, nullptr, false, false, false,
                                         IRI::LK_CPP, 0, IRI::RQ_NONE, nothrow));
    body({});
    std::string all = blocks(exceptions());
    // The tree still holds f, so the dump lists both functions and the text is cut at h. Its block
    // is L3 because f used L1 for its block and L2 for its record. Compared with f, there is no
    // store of the object table in word 1, no mark in word 4 and no record of its own, only the
    // shared one of the run time.
    EXPECT_EQ(all.substr(all.find("_h:")),
              "_h:\n"
              "\"L3\"\n"
              "  -> END BLOCK:\n"
              "  t0 m0 ENTRY  ==>  r1\n"
              "  t10 m0 LDI  c4(__noexceptSpecifictionCatchTypes) ==>  r2\n"
              "  t10 m0 STor  c6(@1 + 2) r1 r2 { 10} {}\n"
              "  t10 m0 LDor  c7(__curTryBlock) r0 ==>  r3 { 10} {}\n"
              "  t10 m0 STor  c3(@1) r1 r3 { 10} {}\n"
              "  t10 m0 LDI  c3(@1) ==>  r5\n"
              "  t10 m0 ADD  r5 r1 ==>  r4\n"
              "  t10 m0 STor  c7(__curTryBlock) r0 r4 { 10} {}\n"
              "  t10 m0 LDor  c3(@1) r1 ==>  r6 { 10} {}\n"
              "  t10 m0 STor  c7(__curTryBlock) r0 r6 { 10} {}\n"
              "  t0 m0 RTN  r0\n");
}

// An array new of T with a brace list of two for n elements: the count of built elements
// waits in the frame, stored after each constructor returns, and the handler destroys exactly
// those, from the last, before it frees the block through the kept address and throws on.
TEST_F(ExceptionsTest, ArrayNewUndoesOnlyTheBuiltElements) {
    TypeElem *uint = fund(IRI::TP_UINT);
    SmallObject *allocate =
        HcgTest::freeFunction("new", IRI::addPtr(voidT()), {uint}, false, IRI::LK_CPP);
    SmallObject *release =
        HcgTest::freeFunction("delete", voidT(), {IRI::addPtr(voidT())}, false, IRI::LK_CPP);
    function("f", voidT(), {{"n", uint}});
    SmallObject *p = local("p", IRI::addPtr(type_));
    // The size operand covers the elements alone: n times the one word of a T. The generated code
    // adds two words in front of them, so n = 5 asks for 5 * 1 + 2 = 7 words.
    Node *size = op(IRI::N_MULT, uint, {ref(params_[0]), num("1", uint)});
    Node *items = op(IRI::N_AGGREGATE, nullptr, {num("1"), num("2")});
    Node *n = op(IRI::N_NEW_ARRAY, IRI::addPtr(type_), {size, items});
    // The node carries the functions that build: the allocation function in reserve and the
    // constructor for elements beyond the brace list in semantic. The node to its right carries
    // those that undo: the destructor in semantic and the deallocation function in reserve.
    n->reserve = allocate;
    n->semantic = ctor_;
    n->right->semantic = dtor_;
    n->right->reserve = release;
    // Each initializer names its own constructor. Since T's constructor has no parameters, the
    // values 1 and 2 don't show up as call arguments.
    for (Node *cell = items->right; cell != nullptr; cell = cell->right)
        cell->reserve = ctor_;
    body({assign(p, n)});
    // A null block skips to L3 and is assigned to p as it is. Otherwise the block's address goes
    // to @1 and a count of 0 to @2 before _setjmp, because the handler in L6 must read them from
    // the frame: registers changed after _setjmp can't be relied on after a long jump. L5 stores n
    // in the block's first word and builds two elements from word 2 on; L7 and L8 build the rest.
    // With n = 5 and the fourth constructor throwing, @2 holds 3, and L11 decrements before each
    // call, destroying elements 2, 1 and 0.
    EXPECT_EQ(blocks(exceptions()),
              "_f:\n"
              "\"L1\"\n"
              "  -> \"L2\"\n"
              "  -> \"L3\"\n"
              "  t0 m0 ENTRY  ==>  r1\n"
              "  t2 m0 LDor  c3(@-1) r1 ==>  r2 { 10} {}\n"
              "  t2 m0 LDI  c5(1) ==>  r3\n"
              "  t2 m0 MUL  r3 r2 ==>  r4\n"
              "  t2 m0 LDI  c6(2) ==>  r5\n"
              "  t2 m0 ADD  r4 r5 ==>  r6\n"
              "  t10 m0 JSRl  c7(_new) r6 ==>  r7 { 2} { 1}\n"
              "  t10 m0 COPY  r7 ==>  r8\n"
              "  t10 m0 LDI  c8(0) ==>  r9\n"
              "  t10 m0 CMPne  r7 r9 ==>  r10\n"
              "  t0 m0 BR  c9(L2) c10(L3) r10\n"
              "\"L2\"\n"
              "  -> \"L6\"\n"
              "  -> \"L5\"\n"
              "  t10 m0 STor  c11(@1) r1 r7 { 10} {}\n"
              "  t10 m0 LDI  c8(0) ==>  r11\n"
              "  t10 m0 STor  c12(@2) r1 r11 { 10} {}\n"
              "  t10 m0 LDor  c14(__curObjectTable) r0 ==>  r12 { 10} {}\n"
              "  t10 m0 STor  c15(@3 + 1) r1 r12 { 10} {}\n"
              "  t10 m0 LDI  c16(L4__catch_info) ==>  r13\n"
              "  t10 m0 STor  c17(@3 + 2) r1 r13 { 10} {}\n"
              "  t10 m0 LDor  c18(__curTryBlock) r0 ==>  r14 { 10} {}\n"
              "  t10 m0 STor  c13(@3) r1 r14 { 10} {}\n"
              "  t10 m0 LDI  c13(@3) ==>  r16\n"
              "  t10 m0 ADD  r16 r1 ==>  r15\n"
              "  t10 m0 STor  c18(__curTryBlock) r0 r15 { 10} {}\n"
              "  t10 m0 LDI  c20(@3 + 4) ==>  r18\n"
              "  t10 m0 ADD  r18 r1 ==>  r17\n"
              "  t2 m0 JSRl  c21(_setjmp) r17 ==>  r19 { 10} { 1}\n"
              "  t2 m0 LDI  c8(0) ==>  r20\n"
              "  t2 m0 CMPne  r20 r19 ==>  r21\n"
              "  t0 m0 BR  c23(L6) c22(L5) r21\n"
              "\"L3\"\n"
              "  -> END BLOCK:\n"
              "  t10 m0 STor  c4(_p) r0 r8 { 10} {}\n"
              "  t0 m0 RTN  r0\n"
              "\"L5\"\n"
              "  -> \"L7\"\n"
              "  t2 m0 STor  c0 r7 r2 { 10} {}\n"
              "  t10 m0 LDI  c6(2) ==>  r23\n"
              "  t10 m0 ADD  r23 r7 ==>  r22\n"
              "  t10 m0 COPY  r22 ==>  r8\n"
              "  t10 m0 LDI  c8(0) ==>  r24\n"
              "  t10 m0 CONV  r4 ==>  r25 { 2} {}\n"
              "  t10 m0 LDI  c5(1) ==>  r26\n"
              "  t10 m0 ADD  r22 r24 ==>  r27\n"
              "  t0 m0 JSRl  c24(_T) r27 ==>  r0 { 10} { 1}\n"
              "  t10 m0 ADD  r24 r26 ==>  r28\n"
              "  t10 m0 COPY  r28 ==>  r24\n"
              "  t10 m0 STor  c12(@2) r1 r24 { 10} {}\n"
              "  t10 m0 ADD  r22 r24 ==>  r29\n"
              "  t0 m0 JSRl  c24(_T) r29 ==>  r0 { 10} { 1}\n"
              "  t10 m0 ADD  r24 r26 ==>  r30\n"
              "  t10 m0 COPY  r30 ==>  r24\n"
              "  t10 m0 STor  c12(@2) r1 r24 { 10} {}\n"
              "  t10 m0 LDI  c5(1) ==>  r31\n"
              "  t0 m0 JMPl  c25(L7)\n"
              "\"L6\"\n"
              "  -> \"L10\"\n"
              "  t10 m0 LDor  c11(@1) r1 ==>  r36 { 10} {}\n"
              "  t10 m0 LDor  c12(@2) r1 ==>  r37 { 10} {}\n"
              "  t10 m0 LDI  c6(2) ==>  r39\n"
              "  t10 m0 ADD  r39 r36 ==>  r38\n"
              "  t10 m0 LDI  c5(1) ==>  r40\n"
              "  t10 m0 LDI  c8(0) ==>  r41\n"
              "  t0 m0 JMPl  c28(L10)\n"
              "\"L7\"\n"
              "  -> \"L8\"\n"
              "  -> \"L9\"\n"
              "  t10 m0 CMPne  r24 r25 ==>  r32\n"
              "  t0 m0 BR  c26(L8) c27(L9) r32\n"
              "\"L8\"\n"
              "  -> \"L7\"\n"
              "  -> \"L6\"\n"
              "  t10 m0 ADD  r22 r24 ==>  r33\n"
              "  t0 m0 JSRl  c24(_T) r33 ==>  r0 { 10} { 1}\n"
              "  t10 m0 ADD  r24 r31 ==>  r34\n"
              "  t10 m0 COPY  r34 ==>  r24\n"
              "  t10 m0 STor  c12(@2) r1 r24 { 10} {}\n"
              "  t0 m0 JMPl  c25(L7)\n"
              "\"L9\"\n"
              "  -> \"L3\"\n"
              "  t10 m0 LDor  c13(@3) r1 ==>  r35 { 10} {}\n"
              "  t10 m0 STor  c18(__curTryBlock) r0 r35 { 10} {}\n"
              "  t0 m0 JMPl  c10(L3)\n"
              "\"L10\"\n"
              "  -> \"L11\"\n"
              "  -> \"L12\"\n"
              "  t10 m0 CMPne  r37 r41 ==>  r42\n"
              "  t0 m0 BR  c29(L11) c30(L12) r42\n"
              "\"L11\"\n"
              "  -> \"L10\"\n"
              "  t10 m0 SUB  r37 r40 ==>  r43\n"
              "  t10 m0 COPY  r43 ==>  r37\n"
              "  t10 m0 ADD  r38 r37 ==>  r44\n"
              "  t0 m0 JSRl  c31(_.aT) r44 ==>  r0 { 10} { 1}\n"
              "  t0 m0 JMPl  c28(L10)\n"
              "\"L12\"\n"
              "  -> \"L3\"\n"
              "  t0 m0 JSRl  c32(_delete) r36 ==>  r0 { 10} { 1}\n"
              "  t0 m0 JSRl  c33(__exceptionCatched) ==>  r0 {} { 1}\n"
              "  t10 m0 LDI  c8(0) ==>  r45\n"
              "  t10 m0 LDI  c8(0) ==>  r46\n"
              "  t0 m0 JSRl  c34(__throwObject) r45 r46 ==>  r0 { 10 10} { 1}\n"
              "  t0 m0 JMPl  c10(L3)\n");
}

} // namespace
} // namespace QOR::HCG::Testing
