// Conversions and operators that call functions: converting constructors and conversion
// functions, class temporaries built from a value, user-defined operators called in place of the
// built-in ones, and dynamic_cast through the run-time library, for hand-built classes.

#include "compiler/hcg/tests/BodyFixture.h"
#include "compiler/hcg/tests/FunctionFixture.h"

#include "compiler/hcg/FunctionGenerator.h"
#include "compiler/tree/BaseDerived.h"
#include "compiler/tree/BlockTables.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TreeMemory.h"

namespace QOR::HCG::Testing {
namespace {

class ConversionCallsTest : public BodyTest {
protected:
    // C holds two ints.
    void SetUp() override {
        BodyTest::SetUp();
        c_ = record("C", IRI::CM_STRUCT, 64, {{"a", intT()}, {"b", intT()}}, {0, 32});
    }
    void open() {
        HighCodeGenerator::Options options = noDebug();
        options.exceptions = false;
        options.rtti = true;
        generator_ = std::make_unique<HighCodeGenerator>(
            tree_.get(), runChunks(), *mangler_, instGenerator_, *processor_, pragmas_, options);
        fg_ = openFunction(*generator_, nullptr, "_t");
    }
    TypeElem *ct() { return IRI::getClassType(c_); }
    // A conversion node with the front end's record: the conversion function and the class to
    // construct.
    Node *conversion(TypeElem *type, Node *operand, SmallObject *function, TypeElem *constructed) {
        Node *n = op(IRI::N_TYPE_CONV, type, {operand});
        n->reserve = new (IRI::place_forever(sizeof(IRI::Conv)))
            IRI::Conv(IRI::CS_CONVERTIBLE, function, constructed, false);
        return n;
    }
    std::string run(Node *n) {
        result_ = fg_->evaluate(NodeIterator(n), FunctionGenerator::edValue);
        return instructions(fg_->function);
    }
    // B has a virtual function and its table pointer at word 1; D derives from B at 0.
    void polymorphic() {
        b_ = record("B", IRI::CM_STRUCT, 64, {{"y", intT()}}, {0});
        d_ = record("D", IRI::CM_STRUCT, 96, {{"z", intT()}}, {64});
        SmallObject *f = memberFunction(b_, "f", voidT(), 0, {}, IRI::ST_VIRTUAL);
        auto *t = new (IRI::place_forever(sizeof(IRI::ClassVirtualTable))) IRI::ClassVirtualTable();
        t->first = 1;
        t->second = 1;
        t->slots.push_back(IRI::VTEntry{f, f});
        layout(b_)->virtualTable = t;
        layout(b_)->vtablePointerOffset = 32;
        IRI::setClassVirtFunc(b_, true);
        IRI::setClassVirtFunc(d_, true);
        directBase(d_, b_, 0);
    }

    SmallObject *c_ = nullptr, *b_ = nullptr, *d_ = nullptr;
    std::unique_ptr<FunctionGenerator> fg_;
    Result result_;
};

// C(int) builds a temporary of C from the operand; the value is the temporary's address.
TEST_F(ConversionCallsTest, AConvertingConstructorBuildsATemporary) {
    SmallObject *make = memberFunction(c_, "C", voidT(), 1, {intT()});
    open();
    EXPECT_EQ(run(conversion(ct(), num("3"), make, nullptr)),
              "t10 m0 LDI  c2(@1) ==>  r3\n"
              "t10 m0 ADD  r3 r1 ==>  r2\n"
              "t1 m0 LDI  c3(3) ==>  r4\n"
              "t0 m0 JSRl  c4(_C) r2 r4 ==>  r0 { 10 1} { 1}\n");
    EXPECT_EQ(result_.kind(), Result::kRegister);
}

// operator int() is called on the object; a conversion function returning a class builds its
// result in a temporary passed after the object.
TEST_F(ConversionCallsTest, AConversionFunctionIsCalledOnTheObject) {
    SmallObject *toInt = memberFunction(c_, "operator int", intT());
    SmallObject *object = variable("c", ct());
    open();
    EXPECT_EQ(run(conversion(intT(), ref(object), toInt, nullptr)),
              "t10 m0 LDI  c2(_c) ==>  r2\n"
              "t1 m0 JSRl  c3(_operator._int) r2 ==>  r3 { 10} { 1}\n");
    SmallObject *toC = memberFunction(c_, "operator C", ct());
    open();
    EXPECT_EQ(run(conversion(ct(), ref(object), toC, nullptr)),
              "t10 m0 LDI  c2(_c) ==>  r2\n"
              "t10 m0 LDI  c3(@1) ==>  r4\n"
              "t10 m0 ADD  r4 r1 ==>  r3\n"
              "t0 m0 JSRl  c4(_operator._C) r2 r3 ==>  r0 { 10 10} { 1}\n");
}

// A class to construct without a function copies the operand into a temporary.
TEST_F(ConversionCallsTest, AClassValueIsCopiedIntoATemporary) {
    SmallObject *object = variable("c", ct());
    open();
    EXPECT_EQ(run(conversion(ct(), ref(object), nullptr, ct())), "t10 m0 LDI  c3(_c) ==>  r2\n"
                                                                 "t10 m0 LDI  c2(@1) ==>  r4\n"
                                                                 "t10 m0 ADD  r4 r1 ==>  r3\n"
                                                                 "t0 m0 MCOPY  c4(2) r2 r3\n");
}

// A class value that a converting constructor makes is built in the temporary itself: one
// construction, no copy, so that a reference bound to it names the object the constructor built.
TEST_F(ConversionCallsTest, AConstructedValueIsBuiltInTheTemporary) {
    SmallObject *make = memberFunction(c_, "C", voidT(), 1, {intT()});
    open();
    EXPECT_EQ(run(conversion(ct(), conversion(ct(), num("3"), make, nullptr), nullptr, ct())),
              "t10 m0 LDI  c2(@1) ==>  r3\n"
              "t10 m0 ADD  r3 r1 ==>  r2\n"
              "t1 m0 LDI  c3(3) ==>  r4\n"
              "t0 m0 JSRl  c4(_C) r2 r4 ==>  r0 { 10 1} { 1}\n"
              "t10 m0 LDI  c2(@1) ==>  r6\n"
              "t10 m0 ADD  r6 r1 ==>  r5\n");
}

// A member operator takes the object first, then its operand; a free one takes its operands as
// a call's arguments; a virtual one is read from the object's table.
TEST_F(ConversionCallsTest, OverloadedOperatorsAreCalls) {
    SmallObject *plus = memberFunction(c_, "operator+", intT(), 0, {intT()});
    SmallObject *object = variable("c", ct());
    open();
    Node *sum = op(IRI::N_PLUS, intT(), {ref(object), num("1")});
    sum->semantic = plus;
    EXPECT_EQ(run(sum), "t10 m0 LDI  c3(_c) ==>  r2\n"
                        "t1 m0 LDI  c4(1) ==>  r3\n"
                        "t1 m0 JSRl  c2(_operator.b) r2 r3 ==>  r4 { 10 1} { 1}\n");
    SmallObject *minus =
        freeFunction("operator-", intT(), {IRI::addRef(ct()), intT()}, false, IRI::LK_CPP);
    open();
    Node *difference = op(IRI::N_MINUS, intT(), {ref(object), num("2")});
    difference->semantic = minus;
    EXPECT_EQ(run(difference), "t10 m0 LDI  c3(_c) ==>  r2\n"
                               "t1 m0 LDI  c4(2) ==>  r3\n"
                               "t1 m0 JSRl  c2(_operator.c) r2 r3 ==>  r4 { 10 1} { 1}\n");
}

TEST_F(ConversionCallsTest, AVirtualOperatorIsReadFromTheTable) {
    polymorphic();
    SmallObject *neg = memberFunction(b_, "operator-", intT(), 0, {}, IRI::ST_VIRTUAL);
    layout(b_)->virtualTable->slots.push_back(IRI::VTEntry{neg, neg});
    IRI::setIndexVT(neg, 1);
    SmallObject *object = variable("b", IRI::getClassType(b_));
    open();
    Node *negation = op(IRI::N_UNARY_MINUS, intT(), {ref(object)});
    negation->semantic = neg;
    EXPECT_EQ(run(negation), "t10 m0 LDI  c2(_b) ==>  r2\n"
                             "t10 m0 LDor  c3(1) r2 ==>  r3 { 10} {}\n"
                             "t10 m0 LDor  c3(1) r3 ==>  r4 { 10} {}\n"
                             "t1 m0 JSRr  r4 r2 ==>  r5 { 10} { 1}\n");
}

// A downcast of a polymorphic pointer asks the run time, unless the pointer is null; a cast to
// a reference is not guarded; an upcast needs no run-time check.
TEST_F(ConversionCallsTest, DynamicCastAsksTheRunTime) {
    polymorphic();
    SmallObject *pb = variable("pb", IRI::addPtr(IRI::getClassType(b_)));
    open();
    EXPECT_EQ(run(op(IRI::N_DYN_CAST, IRI::addPtr(IRI::getClassType(d_)), {ref(pb)})),
              "t10 m0 LDor  c2(_pb) r0 ==>  r2 { 10} {}\n"
              "t10 m0 LDI  c3(___class._B__catch_info) ==>  r3\n"
              "t10 m0 LDI  c4(0) ==>  r5\n"
              "t10 m0 CMPne  r2 r5 ==>  r6\n"
              "t0 m0 BR  c5(L2) c6(L3) r6\n"
              "t10 m0 LDor  c8(1) r2 ==>  r7 { 10} {}\n"
              "t10 m0 LDI  c9(___class._D._.0__catch_info) ==>  r8\n"
              "t10 m0 JSRl  c10(__dynamicCast) r2 r3 r7 r8 ==>  r4 { 10 10 10 10} { 1}\n"
              "t0 m0 JMPl  c7(L4)\n"
              "t10 m0 LDI  c4(0) ==>  r4\n"
              "t0 m0 JMPl  c7(L4)\n");
    SmallObject *rb = variable("rb", IRI::getClassType(b_));
    open();
    EXPECT_EQ(run(op(IRI::N_DYN_CAST, IRI::addRef(IRI::getClassType(d_)), {ref(rb)})),
              "t10 m0 LDI  c2(_rb) ==>  r2\n"
              "t10 m0 LDI  c3(___class._B__catch_info) ==>  r3\n"
              "t10 m0 LDor  c4(1) r2 ==>  r5 { 10} {}\n"
              "t10 m0 LDI  c5(___class._D__catch_info) ==>  r6\n"
              "t10 m0 JSRl  c6(__dynamicCast) r2 r3 r5 r6 ==>  r4 { 10 10 10 10} { 1}\n");
    SmallObject *pd = variable("pd", IRI::addPtr(IRI::getClassType(d_)));
    open();
    EXPECT_EQ(run(op(IRI::N_DYN_CAST, IRI::addPtr(IRI::getClassType(b_)), {ref(pd)})),
              "t10 m0 LDor  c2(_pd) r0 ==>  r2 { 10} {}\n");
}

} // namespace
} // namespace QOR::HCG::Testing
