// The generated code that meets the run-time library or the argument layout of the chip: the
// variable-argument builtins, the global initialisation function with its destructor nodes and
// registrations, and the calls of the run-time contract, as golden high-code texts of
// hand-built trees.

#include "compiler/hcg/tests/FunctionFixture.h"
#include "compiler/hcg/tests/HcgFixture.h"

#include "compiler/base/kernel/Unavailable.h"
#include "compiler/hcg/RuntimeContract.h"
#include "compiler/ici/CompilationUnit.h"
#include "compiler/tree/BaseDerived.h"
#include "compiler/tree/BlockTables.h"
#include "compiler/tree/Ident.h"
#include "compiler/tree/ObjectAttributes.h"
#include "compiler/tree/TreeMemory.h"

#include <sstream>
#include <stdexcept>

namespace QOR::HCG::Testing {
namespace {

TypeElem *intT() { return IRI::getFundamentalType(IRI::TP_INT); }
TypeElem *voidT() { return IRI::getFundamentalType(IRI::TP_VOID); }
TypeElem *ptr(TypeElem *t) { return IRI::addPtr(t); }

class RuntimeFeaturesTest : public HcgTest {
protected:
    void open() {
        generator_ = std::make_unique<HighCodeGenerator>(
            tree_.get(), runChunks(), *mangler_, instGenerator_, *processor_, pragmas_, noDebug());
        fg_ = openFunction(*generator_, nullptr, "_f");
    }
    void TearDown() override {
        fg_.reset();
        HcgTest::TearDown();
    }
    SmallObject *local(const char *name, TypeElem *type) {
        SmallObject *o = variable(name, type, IRI::ST_AUTO);
        fg_->enterLocal(o, fg_->addVariableFunction(type, name, true, ICI::vbNone));
        return o;
    }
    // A member function of the class: kind 1 constructor, 2 destructor.
    SmallObject *member(SmallObject *cls, const char *name, int kind) {
        SmallObject *f = IRI::ReserveObject(IRI::getClassLocals(cls), IRI::ObFunMemb);
        f->ident = IRI::find_in_hash(name, true);
        IRI::InitFunction(f, 0, cls);
        IRI::setFunMembCtorDtor(f, kind);
        IRI::setFunMembType(f, IRI::addFunType(0, voidT(), nullptr, nullptr, false, false, false,
                                               IRI::LK_CPP, 0, IRI::RQ_NONE, nullptr));
        AllTTT::setStorage(f, IRI::ST_MEMBER);
        return f;
    }
    ICI::Function *function(const std::string &name) {
        for (ICI::Function *f : generator_->getCompileUnit()->getFunctions())
            if (f->getName() == name)
                return f;
        return nullptr;
    }
    // The unit's external references, without the dump's banners.
    std::string externals() {
        std::ostringstream out;
        generator_->getCompileUnit()->dumpExternRefs(out);
        std::string text = out.str();
        const std::string head = "--- external references ---\n";
        const std::string tail = "--- end of external references ---\n";
        if (text.compare(0, head.size(), head) == 0)
            text.erase(0, head.size());
        if (text.size() >= tail.size() &&
            text.compare(text.size() - tail.size(), tail.size(), tail) == 0)
            text.erase(text.size() - tail.size());
        return text;
    }
    std::string globals() {
        std::ostringstream out;
        generator_->getCompileUnit()->globalVarTable()->dumpAll(out);
        return out.str();
    }

    std::unique_ptr<FunctionGenerator> fg_;
};

// Both walks take the argument pointer's address and a null pointer of the wanted type. The
// upward one answers the pointer before its step; the downward one steps below the argument,
// aligning a two-word argument to its even first word. A class argument's slot holds its
// address, so the answer is a location.
TEST_F(RuntimeFeaturesTest, VariableArgumentsWalkTheArgumentArea) {
    SmallObject *cls = record("S", IRI::CM_STRUCT, 96, {{"a", intT()}}, {0});
    TypeElem *longLong = fund(IRI::TP_LLONG);
    struct Case {
        const char *title;
        const char *builtin;
        TypeElem *wanted;
        const char *code;
        int kind;
        Reg answer;
    } cases[] = {
        {"upwards, one word", "__builtin_va_arg", intT(),
         "t10 m0 LDor  c2(@1) r1 ==>  r2 { 10} {}\n"
         "t10 m0 LDor  c3(0) r2 ==>  r3 { 10} {}\n"
         "t10 m0 LDI  c4(1) ==>  r4\n"
         "t10 m0 ADD  r3 r4 ==>  r5\n"
         "t10 m0 STor  c3(0) r2 r5 { 10} {}\n",
         Result::kRegister, 3},
        {"upwards, two words", "__builtin_va_arg", longLong,
         "t10 m0 LDor  c2(@1) r1 ==>  r2 { 10} {}\n"
         "t10 m0 LDor  c3(0) r2 ==>  r3 { 10} {}\n"
         "t10 m0 LDI  c4(2) ==>  r4\n"
         "t10 m0 ADD  r3 r4 ==>  r5\n"
         "t10 m0 STor  c3(0) r2 r5 { 10} {}\n",
         Result::kRegister, 3},
        {"downwards, one word", "__builtin_va_arg_rev", intT(),
         "t10 m0 LDor  c2(@1) r1 ==>  r2 { 10} {}\n"
         "t10 m0 LDor  c3(0) r2 ==>  r3 { 10} {}\n"
         "t1 m0 LDI  c4(1) ==>  r4\n"
         "t10 m0 SUB  r3 r4 ==>  r5\n"
         "t10 m0 STor  c3(0) r2 r5 { 10} {}\n",
         Result::kRegister, 3},
        {"downwards, two words", "__builtin_va_arg_rev", longLong,
         "t10 m0 LDor  c2(@1) r1 ==>  r2 { 10} {}\n"
         "t10 m0 LDor  c3(0) r2 ==>  r3 { 10} {}\n"
         "t1 m0 LDI  c4(1) ==>  r4\n"
         "t1 m0 CONV  r3 ==>  r5 { 10} {}\n"
         "t1 m0 SUB  r5 r4 ==>  r6\n"
         "t1 m0 LSR  r6 r4 ==>  r7 { 1} {}\n"
         "t1 m0 LSL  r7 r4 ==>  r8 { 1} {}\n"
         "t10 m0 CONV  r8 ==>  r9 { 1} {}\n"
         "t10 m0 SUB  r9 r4 ==>  r10\n"
         "t10 m0 STor  c3(0) r2 r10 { 10} {}\n",
         Result::kRegister, 9},
        {"downwards, a class by its address", "__builtin_va_arg_rev", IRI::getClassType(cls),
         "t10 m0 LDor  c2(@1) r1 ==>  r2 { 10} {}\n"
         "t10 m0 LDor  c3(0) r2 ==>  r3 { 10} {}\n"
         "t1 m0 LDI  c4(1) ==>  r4\n"
         "t10 m0 SUB  r3 r4 ==>  r5\n"
         "t10 m0 STor  c3(0) r2 r5 { 10} {}\n",
         Result::kRegOffset, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        open();
        SmallObject *builtin =
            freeFunction(c.builtin, ptr(voidT()), {ptr(ptr(fund(IRI::TP_CHAR)))}, true);
        SmallObject *pointer = local("pap", ptr(ptr(fund(IRI::TP_CHAR))));
        Node *call = op(IRI::N_FUN_CALL, ptr(voidT()),
                        {ref(builtin), ref(pointer), num("0", ptr(c.wanted))});
        Result r;
        ASSERT_TRUE(fg_->checkBuiltinFunction(NodeIterator(call), builtin, &r));
        EXPECT_EQ(instructions(fg_->function), c.code);
        EXPECT_EQ(r.kind(), c.kind);
        EXPECT_EQ(r.getRegister(), c.answer);
        EXPECT_EQ(r.type(), 10u);
        EXPECT_EQ(externals(), "");
    }
}

// A unit whose globals all have static images has no initialisation function; a dynamic
// initialiser opens "__init0", local, marked as an initialisation function, which collects the
// code and returns once at the end.
TEST_F(RuntimeFeaturesTest, DynamicInitialisersGoIntoTheInitialisationFunction) {
    define(variable("s", intT()), num("4"), integer("4"));
    open();
    generator_->generate();
    EXPECT_EQ(function("__init0"), nullptr);

    SmallObject *f = freeFunction("next", intT(), {intT()});
    define(variable("a", intT()), op(IRI::N_FUN_CALL, intT(), {ref(f), num("1")}), nullptr);
    define(variable("b", intT()), op(IRI::N_FUN_CALL, intT(), {ref(f), num("2")}), nullptr);
    open();
    generator_->generate();
    ICI::Function *init = function("__init0");
    ASSERT_NE(init, nullptr);
    EXPECT_TRUE(init->isInit());
    EXPECT_EQ(init->getBind(), ICI::fbLocal);
    EXPECT_EQ(init->getCallingConvention(), 1);
    EXPECT_EQ(init->getPlatformData(), 0u);
    EXPECT_EQ(instructions(init), "t1 m0 LDI  c5(1) ==>  r2\n"
                                  "t1 m0 JSRl  c4(_next) r2 ==>  r3 { 1} { 1}\n"
                                  "t1 m0 STor  c3(_a) r0 r3 { 10} {}\n"
                                  "t1 m0 LDI  c7(2) ==>  r4\n"
                                  "t1 m0 JSRl  c4(_next) r4 ==>  r5 { 1} { 1}\n"
                                  "t1 m0 STor  c6(_b) r0 r5 { 10} {}\n"
                                  "t0 m0 RTN  r0\n");
}

// A single object's node holds its address, its destructor's and a third word for the library;
// an array's node starts with 0 and adds the array, its element count and element size. Each
// registration passes the node's address to "__addDtor", declared once.
TEST_F(RuntimeFeaturesTest, StaticObjectsWithDestructorsAreRegistered) {
    SmallObject *cls = record("C", IRI::CM_STRUCT, 64, {{"a", intT()}, {"b", intT()}}, {0, 32});
    SmallObject *destructor = member(cls, "~C", 2);
    TypeElem *ct = IRI::getClassType(cls);
    open();
    MMF::Arena &arena = generator_->getCompileUnit()->getArena();
    auto *one = new (arena) ICI::Variable(arena, "_one", ICI::vbGlobal, 2, 1);
    auto *three = new (arena) ICI::Variable(arena, "_three", ICI::vbGlobal, 6, 1);
    SmallObject *oneObject = variable("one", ct);
    generator_->addDestroyGlobalVariable(one, oneObject, NodeIterator(), ct, destructor);
    generator_->addDestroyGlobalVariable(three, nullptr, NodeIterator(), arrayOf(ct, 3),
                                         destructor);
    generator_->generate();
    std::string dtor = generator_->mangler().mangle(destructor);
    EXPECT_EQ(globals(),
              "Variable: L3__nodedtor__one, STATIC, size:3, align:1, reg: 0,offset: "
              "0,offsetHint: 0\n"
              "\tREFERENCE, _one, value: , 0, type: 10, memSpec: 0\n"
              "\tREFERENCE, " +
                  dtor +
                  ", value: , 0, type: 10, memSpec: 0\n"
                  "Variable: L4__nodedtor___three, STATIC, size:6, align:1, reg: 0,offset: "
                  "0,offsetHint: 0\n"
                  "\tDATA, 0, type: 10, memSpec: 0\n"
                  "\tREFERENCE, " +
                  dtor +
                  ", value: , 0, type: 10, memSpec: 0\n"
                  "\tDATA, 0, type: 10, memSpec: 0\n"
                  "\tREFERENCE, _three, value: , 0, type: 10, memSpec: 0\n"
                  "\tDATA, 3, type: 2, memSpec: 0\n"
                  "\tDATA, 2, type: 2, memSpec: 0\n");
    EXPECT_EQ(instructions(function("__init0")), "t10 m0 LDI  c4(L3__nodedtor__one) ==>  r2\n"
                                                 "t0 m0 JSRl  c5(__addDtor) r2 ==>  r0 { 10} { 1}\n"
                                                 "t10 m0 LDI  c6(L4__nodedtor___three) ==>  r3\n"
                                                 "t0 m0 JSRl  c5(__addDtor) r3 ==>  r0 { 10} { 1}\n"
                                                 "t0 m0 RTN  r0\n");
    // The destructor is used, and declared while nothing defines it.
    EXPECT_EQ(externals(), "__addDtor 1 0\n" + dtor + " 1 0\n");
    EXPECT_TRUE(generator_->functions().contains(destructor));
}

// A run-time call must have the argument words of the contract's table.
TEST_F(RuntimeFeaturesTest, RuntimeCallsFollowTheContract) {
    open();
    ICI::ParamList none;
    EXPECT_THROW(fg_->callRuntime(rtAddDtor, none, 0, 0, NodeIterator()), std::logic_error);
    EXPECT_THROW(fg_->callRuntime(rtCurTryBlock, none, 0, 0, NodeIterator()), std::logic_error);
    EXPECT_EQ(fg_->callRuntime(rtExceptionCatched, none, 0, 0, NodeIterator()), 0u);
    EXPECT_EQ(fg_->callRuntime(rtExceptionCatched, none, 0, 0, NodeIterator()), 0u);
    EXPECT_EQ(externals(), "__exceptionCatched 1 0\n");
}

// New and delete of a class C (two words) with a constructor and a destructor, and of int,
// through hand-built nodes: the allocation function is the node's reserved object, the
// constructor its semantic object; the size holder carries the destructor and the
// deallocation function.
class NewDeleteTest : public RuntimeFeaturesTest {
protected:
    void SetUp() override {
        RuntimeFeaturesTest::SetUp();
        cls_ = record("C", IRI::CM_STRUCT, 64, {{"a", intT()}, {"b", intT()}}, {0, 32});
        constructor_ = member(cls_, "C", 1);
        destructor_ = member(cls_, "~C", 2);
        TypeElem *uint = fund(IRI::TP_UINT);
        operatorNew_ = cppFunction("new", ptr(voidT()), {uint});
        operatorDelete_ = cppFunction("delete", voidT(), {ptr(voidT())});
        sizedDelete_ = cppFunction("delete", voidT(), {ptr(voidT()), uint});
    }
    SmallObject *cppFunction(const char *name, TypeElem *result, std::vector<IRI::Btype> types) {
        SmallObject *f = freeFunction(name, result, types);
        IRI::setFunType(f, IRI::addFunType(int(types.size()), result, types.data(), nullptr, false,
                                           false, false, IRI::LK_CPP, 0, IRI::RQ_NONE, nullptr));
        return f;
    }
    TypeElem *ct() { return IRI::getClassType(cls_); }
    Node *deleteNode(IRI::NodeTag tag, SmallObject *pointer, SmallObject *deallocation,
                     SmallObject *destructor) {
        Node *n = op(tag, voidT(), {ref(pointer)});
        n->reserve = deallocation;
        n->semantic = destructor;
        return n;
    }
    Node *newNode(IRI::NodeTag tag, TypeElem *type, Node *size, SmallObject *constructor,
                  SmallObject *destructor) {
        Node *n = op(tag, type, {size});
        n->reserve = operatorNew_;
        n->semantic = constructor;
        n->right->semantic = destructor;
        n->right->reserve = operatorDelete_;
        return n;
    }
    // A new function with the locals p (C *), n (unsigned) and q (int *).
    void begin(HighCodeGenerator::Options options = noDebug()) {
        generator_ = std::make_unique<HighCodeGenerator>(
            tree_.get(), runChunks(), *mangler_, instGenerator_, *processor_, pragmas_, options);
        fg_ = openFunction(*generator_, nullptr, "_f");
        pointer_ = local("p", ptr(ct()));
        count_ = local("n", fund(IRI::TP_UINT));
        ints_ = local("q", ptr(intT()));
    }
    std::string run(Node *n) {
        fg_->evaluate(NodeIterator(n), FunctionGenerator::edValue);
        return instructions(fg_->function);
    }

    SmallObject *cls_ = nullptr, *constructor_ = nullptr, *destructor_ = nullptr;
    SmallObject *operatorNew_ = nullptr, *operatorDelete_ = nullptr, *sizedDelete_ = nullptr;
    SmallObject *pointer_ = nullptr, *count_ = nullptr, *ints_ = nullptr;
};

// Every delete tests the pointer against null and ends in one block. A sized deallocation
// function gets the object's size, and for an array of a class with a destructor the whole
// block, count included; that array's count is read in front of the elements, which are
// destroyed from the last to the first before the block is freed at its start. An array of
// int reads no count and frees the pointer itself.
TEST_F(NewDeleteTest, DeleteTestsForNullDestroysAndFrees) {
    begin();
    EXPECT_EQ(run(deleteNode(IRI::N_DELETE, ints_, operatorDelete_, nullptr)),
              "t10 m0 LDor  c4(@3) r1 ==>  r2 { 10} {}\n"
              "t10 m0 LDI  c5(0) ==>  r3\n"
              "t10 m0 CMPne  r2 r3 ==>  r4\n"
              "t0 m0 BR  c6(L2) c7(L3) r4\n"
              "t0 m0 JSRl  c8(_delete) r2 ==>  r0 { 10} { 1}\n"
              "t0 m0 JMPl  c7(L3)\n");
    begin();
    EXPECT_EQ(run(deleteNode(IRI::N_DELETE, pointer_, sizedDelete_, destructor_)),
              "t10 m0 LDor  c2(@1) r1 ==>  r2 { 10} {}\n"
              "t10 m0 LDI  c5(0) ==>  r3\n"
              "t10 m0 CMPne  r2 r3 ==>  r4\n"
              "t0 m0 BR  c6(L2) c7(L3) r4\n"
              "t0 m0 JSRl  c8(_.aC) r2 ==>  r0 { 10} { 1}\n"
              "t10 m0 LDI  c9(2) ==>  r5\n"
              "t0 m0 JSRl  c10(_delete) r2 r5 ==>  r0 { 10 2} { 1}\n"
              "t0 m0 JMPl  c7(L3)\n");
    begin();
    EXPECT_EQ(run(deleteNode(IRI::N_DELETE_ARRAY, pointer_, sizedDelete_, destructor_)),
              "t10 m0 LDor  c2(@1) r1 ==>  r2 { 10} {}\n"
              "t10 m0 LDI  c5(0) ==>  r3\n"
              "t10 m0 CMPne  r2 r3 ==>  r4\n"
              "t0 m0 BR  c6(L2) c7(L3) r4\n"
              "t2 m0 LDI  c8(2) ==>  r5\n"
              "t10 m0 SUB  r2 r5 ==>  r6\n"
              "t2 m0 LDor  c5(0) r6 ==>  r7 { 10} {}\n"
              "t10 m0 LDI  c8(2) ==>  r8\n"
              "t2 m0 MUL  r8 r7 ==>  r9\n"
              "t10 m0 CONV  r9 ==>  r10 { 2} {}\n"
              "t10 m0 LDI  c5(0) ==>  r11\n"
              "t0 m0 JMPl  c10(L4)\n"
              "t10 m0 CMPne  r10 r11 ==>  r12\n"
              "t0 m0 BR  c11(L5) c12(L6) r12\n"
              "t10 m0 SUB  r10 r8 ==>  r13\n"
              "t10 m0 COPY  r13 ==>  r10\n"
              "t10 m0 ADD  r2 r10 ==>  r14\n"
              "t0 m0 JSRl  c9(_.aC) r14 ==>  r0 { 10} { 1}\n"
              "t0 m0 JMPl  c10(L4)\n"
              "t10 m0 CONV  r9 ==>  r15 { 2} {}\n"
              "t10 m0 LDI  c8(2) ==>  r16\n"
              "t10 m0 ADD  r15 r16 ==>  r17\n"
              "t0 m0 JSRl  c13(_delete) r6 r17 ==>  r0 { 10 2} { 1}\n"
              "t0 m0 JMPl  c7(L3)\n");
    begin();
    EXPECT_EQ(run(deleteNode(IRI::N_DELETE_ARRAY, ints_, operatorDelete_, nullptr)),
              "t10 m0 LDor  c4(@3) r1 ==>  r2 { 10} {}\n"
              "t10 m0 LDI  c5(0) ==>  r3\n"
              "t10 m0 CMPne  r2 r3 ==>  r4\n"
              "t0 m0 BR  c6(L2) c7(L3) r4\n"
              "t0 m0 JSRl  c8(_delete) r2 ==>  r0 { 10} { 1}\n"
              "t0 m0 JMPl  c7(L3)\n");
}

// An array freed by a function that takes its size keeps its count in front of the elements,
// also when they need no destructor: new writes it, delete reads it back for the size.
TEST_F(NewDeleteTest, AnArrayFreedWithItsSizeKeepsItsCount) {
    HighCodeGenerator::Options off = noDebug();
    off.exceptions = false;
    begin(off);
    Node *size = op(IRI::N_MULT, fund(IRI::TP_UINT), {ref(count_), num("1", fund(IRI::TP_UINT))});
    Node *allocation = newNode(IRI::N_NEW_ARRAY, ptr(intT()), size, nullptr, nullptr);
    allocation->right->reserve = sizedDelete_;
    EXPECT_EQ(run(allocation), "t2 m0 LDor  c3(@2) r1 ==>  r2 { 10} {}\n"
                               "t2 m0 LDI  c5(1) ==>  r3\n"
                               "t2 m0 MUL  r3 r2 ==>  r4\n"
                               "t2 m0 LDI  c6(2) ==>  r5\n"
                               "t2 m0 ADD  r4 r5 ==>  r6\n"
                               "t10 m0 JSRl  c7(_new) r6 ==>  r7 { 2} { 1}\n"
                               "t10 m0 COPY  r7 ==>  r8\n"
                               "t10 m0 LDI  c8(0) ==>  r9\n"
                               "t10 m0 CMPne  r7 r9 ==>  r10\n"
                               "t0 m0 BR  c9(L2) c10(L3) r10\n"
                               "t2 m0 STor  c0 r7 r2 { 10} {}\n"
                               "t10 m0 LDI  c6(2) ==>  r12\n"
                               "t10 m0 ADD  r12 r7 ==>  r11\n"
                               "t10 m0 COPY  r11 ==>  r8\n"
                               "t0 m0 JMPl  c10(L3)\n");
    begin();
    EXPECT_EQ(run(deleteNode(IRI::N_DELETE_ARRAY, ints_, sizedDelete_, nullptr)),
              "t10 m0 LDor  c4(@3) r1 ==>  r2 { 10} {}\n"
              "t10 m0 LDI  c5(0) ==>  r3\n"
              "t10 m0 CMPne  r2 r3 ==>  r4\n"
              "t0 m0 BR  c6(L2) c7(L3) r4\n"
              "t2 m0 LDI  c8(2) ==>  r5\n"
              "t10 m0 SUB  r2 r5 ==>  r6\n"
              "t2 m0 LDor  c5(0) r6 ==>  r7 { 10} {}\n"
              "t10 m0 LDI  c9(1) ==>  r8\n"
              "t2 m0 MUL  r8 r7 ==>  r9\n"
              "t10 m0 CONV  r9 ==>  r10 { 2} {}\n"
              "t10 m0 CONV  r9 ==>  r11 { 2} {}\n"
              "t10 m0 LDI  c8(2) ==>  r12\n"
              "t10 m0 ADD  r11 r12 ==>  r13\n"
              "t0 m0 JSRl  c10(_delete) r6 r13 ==>  r0 { 10 2} { 1}\n"
              "t0 m0 JMPl  c7(L3)\n");
}

// A new of int is the allocation call alone. A class with a constructor is built at the
// pointer behind a null test; an array of it allocates count times size plus the count's
// words, stores the count at the block's start and builds the elements behind it. With
// exceptions on, the construction runs in a try block whose handler frees the block, whose
// address waits in the frame, and throws on.
TEST_F(NewDeleteTest, NewAllocatesCountsAndConstructs) {
    HighCodeGenerator::Options off = noDebug();
    off.exceptions = false;
    begin(off);
    EXPECT_EQ(run(newNode(IRI::N_NEW, ptr(intT()), num("1", fund(IRI::TP_UINT)), nullptr, nullptr)),
              "t2 m0 LDI  c5(1) ==>  r2\n"
              "t10 m0 JSRl  c6(_new) r2 ==>  r3 { 2} { 1}\n");
    begin(off);
    EXPECT_EQ(run(newNode(IRI::N_NEW, ptr(ct()), num("2", fund(IRI::TP_UINT)), constructor_,
                          destructor_)),
              "t2 m0 LDI  c5(2) ==>  r2\n"
              "t10 m0 JSRl  c6(_new) r2 ==>  r3 { 2} { 1}\n"
              "t10 m0 LDI  c7(0) ==>  r4\n"
              "t10 m0 CMPne  r3 r4 ==>  r5\n"
              "t0 m0 BR  c8(L2) c9(L3) r5\n"
              "t0 m0 JSRl  c10(_C) r3 ==>  r0 { 10} { 1}\n"
              "t0 m0 JMPl  c9(L3)\n");
    begin(off);
    Node *size = op(IRI::N_MULT, fund(IRI::TP_UINT), {ref(count_), num("2", fund(IRI::TP_UINT))});
    EXPECT_EQ(run(newNode(IRI::N_NEW_ARRAY, ptr(ct()), size, constructor_, destructor_)),
              "t2 m0 LDor  c3(@2) r1 ==>  r2 { 10} {}\n"
              "t2 m0 LDI  c5(2) ==>  r3\n"
              "t2 m0 MUL  r3 r2 ==>  r4\n"
              "t2 m0 LDI  c5(2) ==>  r5\n"
              "t2 m0 ADD  r4 r5 ==>  r6\n"
              "t10 m0 JSRl  c6(_new) r6 ==>  r7 { 2} { 1}\n"
              "t10 m0 COPY  r7 ==>  r8\n"
              "t10 m0 LDI  c7(0) ==>  r9\n"
              "t10 m0 CMPne  r7 r9 ==>  r10\n"
              "t0 m0 BR  c8(L2) c9(L3) r10\n"
              "t2 m0 STor  c0 r7 r2 { 10} {}\n"
              "t10 m0 LDI  c5(2) ==>  r12\n"
              "t10 m0 ADD  r12 r7 ==>  r11\n"
              "t10 m0 COPY  r11 ==>  r8\n"
              "t10 m0 LDI  c7(0) ==>  r13\n"
              "t10 m0 CONV  r4 ==>  r14 { 2} {}\n"
              "t10 m0 LDI  c5(2) ==>  r15\n"
              "t0 m0 JMPl  c10(L4)\n"
              "t10 m0 CMPne  r13 r14 ==>  r16\n"
              "t0 m0 BR  c11(L5) c9(L3) r16\n"
              "t10 m0 ADD  r11 r13 ==>  r17\n"
              "t0 m0 JSRl  c12(_C) r17 ==>  r0 { 10} { 1}\n"
              "t10 m0 ADD  r13 r15 ==>  r18\n"
              "t10 m0 COPY  r18 ==>  r13\n"
              "t0 m0 JMPl  c10(L4)\n");
    begin();
    EXPECT_EQ(run(newNode(IRI::N_NEW, ptr(ct()), num("2", fund(IRI::TP_UINT)), constructor_,
                          destructor_)),
              "t2 m0 LDI  c5(2) ==>  r2\n"
              "t10 m0 JSRl  c6(_new) r2 ==>  r3 { 2} { 1}\n"
              "t10 m0 LDI  c7(0) ==>  r4\n"
              "t10 m0 CMPne  r3 r4 ==>  r5\n"
              "t0 m0 BR  c8(L2) c9(L3) r5\n"
              "t10 m0 STor  c10(@4) r1 r3 { 10} {}\n"
              "t10 m0 LDor  c12(__curObjectTable) r0 ==>  r6 { 10} {}\n"
              "t10 m0 STor  c14(@5 + 1) r1 r6 { 10} {}\n"
              "t10 m0 LDI  c15(L4__catch_info) ==>  r7\n"
              "t10 m0 STor  c16(@5 + 2) r1 r7 { 10} {}\n"
              "t10 m0 LDor  c17(__curTryBlock) r0 ==>  r8 { 10} {}\n"
              "t10 m0 STor  c11(@5) r1 r8 { 10} {}\n"
              "t10 m0 LDI  c11(@5) ==>  r10\n"
              "t10 m0 ADD  r10 r1 ==>  r9\n"
              "t10 m0 STor  c17(__curTryBlock) r0 r9 { 10} {}\n"
              "t10 m0 LDI  c19(@5 + 4) ==>  r12\n"
              "t10 m0 ADD  r12 r1 ==>  r11\n"
              "t2 m0 JSRl  c20(_setjmp) r11 ==>  r13 { 10} { 1}\n"
              "t2 m0 LDI  c7(0) ==>  r14\n"
              "t2 m0 CMPne  r14 r13 ==>  r15\n"
              "t0 m0 BR  c22(L6) c21(L5) r15\n"
              "t0 m0 JSRl  c23(_C) r3 ==>  r0 { 10} { 1}\n"
              "t10 m0 LDor  c11(@5) r1 ==>  r16 { 10} {}\n"
              "t10 m0 STor  c17(__curTryBlock) r0 r16 { 10} {}\n"
              "t0 m0 JMPl  c9(L3)\n"
              "t10 m0 LDor  c10(@4) r1 ==>  r17 { 10} {}\n"
              "t0 m0 JSRl  c24(_delete) r17 ==>  r0 { 10} { 1}\n"
              "t0 m0 JSRl  c25(__exceptionCatched) ==>  r0 {} { 1}\n"
              "t10 m0 LDI  c7(0) ==>  r18\n"
              "t10 m0 LDI  c7(0) ==>  r19\n"
              "t0 m0 JSRl  c26(__throwObject) r18 r19 ==>  r0 { 10 10} { 1}\n"
              "t0 m0 JMPl  c9(L3)\n");
}

// typeid of a type is the location of its type-information record, which names the class
// information of std::type_info (declared, since the unit does not define it) and spells the
// type. A thrown int is allocated, stored and thrown with the catch record of int and no
// destructor; a rethrow passes two nulls. The catch record of const int is flags 3 and the
// address of int's, which holds the flags word 1 alone; a pointer's is 16 and its pointee's.
TEST_F(RuntimeFeaturesTest, TypeidAndThrowUseTheTypeRecords) {
    SmallObject *std = IRI::ReserveObject(tree_->getRootBlock(), IRI::ObNamsp);
    std->ident = IRI::find_in_hash("std", true);
    IRI::BlockTables *scope = IRI::CreateBlockTables(std, false);
    IRI::setNamspLocals(std, scope);
    SmallObject *typeInfo = IRI::ReserveObject(scope, IRI::ObClass);
    typeInfo->ident = IRI::find_in_hash("type_info", true);
    IRI::setClassMode(typeInfo, IRI::CM_CLASS);
    IRI::InitClass(typeInfo);
    IRI::setClassType(typeInfo, IRI::createClassType(typeInfo));
    TypeElem *infoType = IRI::getClassType(typeInfo);

    open();
    Node *id = op(IRI::N_TYPEIDENT, infoType, {op(IRI::N_TYPEID, intT(), {})});
    id->semantic = intT();
    Result r = fg_->evaluate(NodeIterator(id), FunctionGenerator::edLocation);
    EXPECT_EQ(r.kind(), Result::kRegOffset);
    std::string record = "__" + generator_->typeHelper().getMangledTypeName(intT()) + "__type_info";
    EXPECT_EQ(fg_->exprs().getLabel(r.getOffset()), record);
    std::string info = "_" + generator_->mangler().mangle(typeInfo) + "__class_rinfo";
    EXPECT_EQ(externals(), info + " 0 0\n");
    EXPECT_EQ(globals(), "Variable: " + record +
                             ", WEAK, size:5, align:1, reg: 0,offset: 0,offsetHint: 0\n"
                             "\tREFERENCE, " +
                             info +
                             ", value: , 0, type: 10, memSpec: 0\n"
                             "\tSTRING, int, type: 1, memSpec: 1\n");

    open();
    fg_->evaluate(NodeIterator(op(IRI::N_THROW, voidT(), {num("5")})),
                  FunctionGenerator::edNothing);
    fg_->evaluate(NodeIterator(op(IRI::N_THROW, voidT(), {})), FunctionGenerator::edNothing);
    std::string intCatch =
        "__" + generator_->typeHelper().getMangledTypeName(intT()) + "__catch_info";
    EXPECT_EQ(instructions(fg_->function),
              "t1 m0 LDI  c2(5) ==>  r2\n"
              "t2 m0 LDI  c3(1) ==>  r3\n"
              "t10 m0 JSRl  c4(__allocateThrownObject) r3 ==>  r4 { 2} { 1}\n"
              "t1 m0 STor  c5(0) r4 r2 { 10} {}\n"
              "t10 m0 LDI  c6(" +
                  intCatch +
                  ") ==>  r5\n"
                  "t10 m0 LDI  c5(0) ==>  r6\n"
                  "t0 m0 JSRl  c7(__throwObject) r5 r6 ==>  r0 { 10 10} { 1}\n"
                  "t10 m0 LDI  c5(0) ==>  r7\n"
                  "t10 m0 LDI  c5(0) ==>  r8\n"
                  "t0 m0 JSRl  c7(__throwObject) r7 r8 ==>  r0 { 10 10} { 1}\n");
    EXPECT_EQ(externals(), "__allocateThrownObject 1 0\n__throwObject 1 0\n");

    open();
    ICI::Variable *constInt = generator_->addCatchType(IRI::addConst(intT()));
    ICI::Variable *charPointer = generator_->addCatchType(ptr(fund(IRI::TP_CHAR)));
    EXPECT_EQ(constInt->getSize(), 2);
    EXPECT_EQ(charPointer->getSize(), 2);
    EXPECT_EQ(
        globals(),
        "Variable: ___int._const.___catch_info, WEAK, size:2, align:1, reg: 0,offset: "
        "0,offsetHint: 0\n"
        "\tDATA, 3, type: 2, memSpec: 0\n"
        "\tREFERENCE, ___int__catch_info, value: , 0, type: 10, memSpec: 0\n"
        "Variable: ___int__catch_info, WEAK, size:1, align:1, reg: 0,offset: 0,offsetHint: 0\n"
        "\tDATA, 1, type: 2, memSpec: 0\n"
        "Variable: ___char._.0__catch_info, WEAK, size:2, align:1, reg: 0,offset: "
        "0,offsetHint: 0\n"
        "\tDATA, 16, type: 2, memSpec: 0\n"
        "\tREFERENCE, ___char__catch_info, value: , 0, type: 10, memSpec: 0\n"
        "Variable: ___char__catch_info, WEAK, size:1, align:1, reg: 0,offset: 0,offsetHint: 0\n"
        "\tDATA, 1, type: 2, memSpec: 0\n");
}

// The catch record of a class lists its catchable bases: a public base B of C at 32 bits is
// listed once with its offset in words and no virtual-base pointer (B's own record lists none);
// made private, it is not listed.
TEST_F(RuntimeFeaturesTest, ClassCatchRecordsListTheirBases) {
    SmallObject *b = record("B", IRI::CM_STRUCT, 32, {{"x", intT()}}, {0});
    SmallObject *c = record("C", IRI::CM_STRUCT, 64, {{"y", intT()}}, {0});
    auto *repr =
        new (IRI::place_forever(sizeof(IRI::ClassRepresentation))) IRI::ClassRepresentation{};
    IRI::SetRepr(c, repr);
    auto *entry = new (IRI::place_forever(sizeof(IRI::BaseClassEntry))) IRI::BaseClassEntry{};
    entry->base = b;
    entry->words[0] = IRI::AttrWord(32);
    repr->directBases = entry;
    IRI::add_base_derived(b, c);
    IRI::BDHashElem *path = IRI::find_base_derived(b, c);
    path->staticOffset = 32;
    path->unambiguity[0] = 1;
    path->publicAccess = IRI::AC_PUBLIC;
    open();
    ICI::Variable *info = generator_->addCatchType(IRI::getClassType(c));
    EXPECT_EQ(info->getSize(), 5);
    EXPECT_EQ(globals(), "Variable: ___class._C__catch_info, WEAK, size:5, align:1, reg: 0,offset: "
                         "0,offsetHint: 0\n"
                         "\tDATA, 32, type: 2, memSpec: 0\n"
                         "\tDATA, 1, type: 2, memSpec: 0\n"
                         "\tREFERENCE, ___class._B__catch_info, value: , 0, type: 10, memSpec: 0\n"
                         "\tDATA, 1, type: 2, memSpec: 0\n"
                         "\tDATA, -1, type: 2, memSpec: 0\n"
                         "Variable: ___class._B__catch_info, WEAK, size:2, align:1, reg: 0,offset: "
                         "0,offsetHint: 0\n"
                         "\tDATA, 32, type: 2, memSpec: 0\n"
                         "\tDATA, 0, type: 2, memSpec: 0\n");
    // Made private, the base can no longer catch.
    path->publicAccess = IRI::AC_PRIVATE;
    open();
    EXPECT_EQ(generator_->addCatchType(IRI::getClassType(c))->getSize(), 2);
}

// A const class keeps its qualifier in the catch records, also below a pointer, where a handler
// of a pointer to const tells it from a pointer to the unqualified class.
TEST_F(RuntimeFeaturesTest, ConstClassesHaveCatchRecordsOfTheirOwn) {
    SmallObject *b = record("B", IRI::CM_STRUCT, 32, {{"x", intT()}}, {0});
    open();
    ICI::Variable *pointer = generator_->addCatchType(ptr(IRI::addConst(IRI::getClassType(b))));
    EXPECT_EQ(globals(), "Variable: ___class._B._const._.0__catch_info, WEAK, size:2, align:1, "
                         "reg: 0,offset: 0,offsetHint: 0\n"
                         "\tDATA, 16, type: 2, memSpec: 0\n"
                         "\tREFERENCE, ___class._B._const__catch_info, value: , 0, type: 10, "
                         "memSpec: 0\n"
                         "Variable: ___class._B._const__catch_info, WEAK, size:2, align:1, "
                         "reg: 0,offset: 0,offsetHint: 0\n"
                         "\tDATA, 2, type: 2, memSpec: 0\n"
                         "\tREFERENCE, ___class._B__catch_info, value: , 0, type: 10, memSpec: 0\n"
                         "Variable: ___class._B__catch_info, WEAK, size:2, align:1, reg: 0,offset: "
                         "0,offsetHint: 0\n"
                         "\tDATA, 32, type: 2, memSpec: 0\n"
                         "\tDATA, 0, type: 2, memSpec: 0\n");
    EXPECT_NE(pointer, generator_->addCatchType(ptr(IRI::getClassType(b))));
}

// A data member through a pointer to member is the object's address plus the offset that the
// member pointer's record holds.
TEST_F(RuntimeFeaturesTest, MemberPointersSelectTheOffsetFromTheRecord) {
    SmallObject *cls = record("S", IRI::CM_STRUCT, 64, {{"a", intT()}, {"b", intT()}}, {0, 32});
    TypeElem *memberPointer = IRI::addPtrMemb(intT(), cls, nullptr);
    open();
    SmallObject *object = local("o", ptr(IRI::getClassType(cls)));
    SmallObject *pm = local("pm", memberPointer);
    Result r = fg_->evaluate(NodeIterator(op(IRI::N_ARROW_STAR, intT(), {ref(object), ref(pm)})),
                             FunctionGenerator::edLocation);
    EXPECT_EQ(r.kind(), Result::kRegReg);
    EXPECT_EQ(r.getRegister(), 2u);
    EXPECT_EQ(r.getIndex(), 5u);
    EXPECT_EQ(instructions(fg_->function), "t10 m0 LDor  c2(@1) r1 ==>  r2 { 10} {}\n"
                                           "t10 m0 LDI  c3(@2) ==>  r4\n"
                                           "t10 m0 ADD  r4 r1 ==>  r3\n"
                                           "t10 m0 LDor  c4(0) r3 ==>  r5 { 10} {}\n");
}

} // namespace
} // namespace QOR::HCG::Testing
