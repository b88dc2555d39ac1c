// Pointers to members in functions: the address of a qualified member, the image an object is
// initialised from, the conversions between a base and a derived class with their null tests,
// and pointers to members as conditions and in comparisons, for hand-built class layouts.

#include "compiler/hcg/tests/BodyFixture.h"
#include "compiler/hcg/tests/FunctionFixture.h"

#include "compiler/hcg/FunctionGenerator.h"
#include "compiler/tree/BaseDerived.h"
#include "compiler/tree/BlockTables.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TreeMemory.h"

namespace QOR::HCG::Testing {
namespace {

class MemberPointersTest : public BodyTest {
protected:
    // A has x and y; D derives from a class E at 0 (no members) and from A at one word, and
    // adds z. A has the non-virtual member function f.
    void SetUp() override {
        BodyTest::SetUp();
        a_ = record("A", IRI::CM_STRUCT, 64, {{"x", intT()}, {"y", intT()}}, {0, 32});
        d_ = record("D", IRI::CM_STRUCT, 96, {{"z", intT()}}, {0});
        directBase(d_, a_, 32);
        y_ = IRI::GiveObjectByNum(1, IRI::getClassLocals(a_));
        f_ = memberFunction(a_, "f", voidT());
        freshFunction();
    }
    // A new generator with a new function, its numbering from the start.
    void freshFunction() {
        fg_.reset();
        generator_ = std::make_unique<HighCodeGenerator>(
            tree_.get(), runChunks(), *mangler_, instGenerator_, *processor_, pragmas_, noDebug());
        fg_ = openFunction(*generator_, nullptr, "_t");
    }
    TypeElem *dataOf(SmallObject *cls) { return IRI::addPtrMemb(intT(), cls, nullptr); }
    TypeElem *codeOf(SmallObject *cls) { return IRI::addPtrMemb(IRI::getType(f_), cls, nullptr); }
    std::string run(Node *n) {
        result_ = fg_->evaluate(NodeIterator(n), FunctionGenerator::edValue);
        return instructions(fg_->function);
    }
    // The instructions of a branch on the condition, into two fresh blocks.
    std::string branch(Node *condition) {
        ICI::Block *yes = fg_->newBlock();
        ICI::Block *no = fg_->newBlock();
        fg_->branch(NodeIterator(condition), yes, no);
        return instructions(fg_->function);
    }

    SmallObject *a_ = nullptr, *d_ = nullptr, *y_ = nullptr, *f_ = nullptr;
    std::unique_ptr<FunctionGenerator> fg_;
    Result result_;
};

// &A::y is the address of the record made for the class and the member.
TEST_F(MemberPointersTest, AddressOfAQualifiedMemberIsItsRecord) {
    Node *classNode = IRI::CreateNode(IRI::N_DATA_REF);
    classNode->semantic = a_;
    Node *memberNode = ref(y_);
    Node *name = op(IRI::N_QUAL_NAME, intT(), {nullptr, classNode, memberNode});
    EXPECT_EQ(run(op(IRI::N_UNARY_AND, dataOf(a_), {name})),
              "t10 m0 LDI  c2(__A_y__ptr_memb) ==>  r2\n");
    EXPECT_EQ(result_.kind(), Result::kRegister);
    // &D::y names A's member: its type points into A, and so does its record.
    freshFunction();
    Node *derivedNode = IRI::CreateNode(IRI::N_DATA_REF);
    derivedNode->semantic = d_;
    Node *viaDerived = op(IRI::N_QUAL_NAME, intT(), {nullptr, derivedNode, ref(y_)});
    EXPECT_EQ(run(op(IRI::N_UNARY_AND, dataOf(a_), {viaDerived})),
              "t10 m0 LDI  c2(__A_y__ptr_memb) ==>  r2\n");
}

// Between a base and a derived class the offset of a data member and the adjustment of a
// member function move by the base's offset; the table offset and the function stay. A null
// pointer to member stays null. A base at offset 0 changes nothing.
TEST_F(MemberPointersTest, ConversionsMoveByTheBaseOffset) {
    SmallObject *pa = variable("pa", dataOf(a_));
    EXPECT_EQ(run(op(IRI::N_TYPE_CONV, dataOf(d_), {ref(pa)})),
              "t10 m0 LDI  c2(_pa) ==>  r2\n"
              "t10 m0 LDI  c3(@1) ==>  r4\n"
              "t10 m0 ADD  r4 r1 ==>  r3\n"
              "t10 m0 LDI  c4(-1) ==>  r5\n"
              "t10 m0 LDor  c5(0) r2 ==>  r6 { 10} {}\n"
              "t10 m0 CMPne  r5 r6 ==>  r7\n"
              "t0 m0 BR  c6(L2) c7(L3) r7\n"
              "t10 m0 LDI  c9(1) ==>  r9\n"
              "t10 m0 ADD  r6 r9 ==>  r8\n"
              "t10 m0 STor  c5(0) r3 r8 { 10} {}\n"
              "t0 m0 JMPl  c8(L4)\n"
              "t10 m0 LDI  c4(-1) ==>  r10\n"
              "t10 m0 STor  c5(0) r3 r10 { 10} {}\n"
              "t0 m0 JMPl  c8(L4)\n");
}

TEST_F(MemberPointersTest, FunctionConversionsMoveOnlyTheAdjustment) {
    SmallObject *pf = variable("pf", codeOf(d_));
    EXPECT_EQ(run(op(IRI::N_TYPE_CONV, codeOf(a_), {ref(pf)})),
              "t10 m0 LDI  c2(_pf) ==>  r2\n"
              "t10 m0 LDI  c3(@1) ==>  r4\n"
              "t10 m0 ADD  r4 r1 ==>  r3\n"
              "t10 m0 LDI  c4(-1) ==>  r5\n"
              "t10 m0 LDor  c5(0) r2 ==>  r6 { 10} {}\n"
              "t10 m0 CMPne  r5 r6 ==>  r7\n"
              "t0 m0 BR  c6(L2) c7(L3) r7\n"
              "t10 m0 STor  c5(0) r3 r6 { 10} {}\n"
              "t10 m0 LDor  c9(1) r2 ==>  r8 { 10} {}\n"
              "t10 m0 STor  c9(1) r3 r8 { 10} {}\n"
              "t10 m0 LDor  c10(2) r2 ==>  r9 { 10} {}\n"
              "t10 m0 LDI  c4(-1) ==>  r11\n"
              "t10 m0 ADD  r9 r11 ==>  r10\n"
              "t10 m0 STor  c10(2) r3 r10 { 10} {}\n"
              "t0 m0 JMPl  c8(L4)\n"
              "t10 m0 LDI  c4(-1) ==>  r12\n"
              "t10 m0 STor  c5(0) r3 r12 { 10} {}\n"
              "t0 m0 JMPl  c8(L4)\n");
}

// A pointer to member is true when its first word is not -1; two are equal when their records
// are, word by word for member functions, and != is the negation of ==.
TEST_F(MemberPointersTest, AConditionTestsTheFirstWord) {
    SmallObject *pf = variable("pf", codeOf(a_));
    EXPECT_EQ(branch(ref(pf)), "t10 m0 LDI  c4(_pf) ==>  r2\n"
                               "t10 m0 LDI  c5(-1) ==>  r3\n"
                               "t10 m0 LDor  c6(0) r2 ==>  r4 { 10} {}\n"
                               "t10 m0 CMPne  r3 r4 ==>  r5\n"
                               "t0 m0 BR  c2(L2) c3(L3) r5\n");
}

// Each comparison runs in a function of its own.
TEST_F(MemberPointersTest, Comparisons) {
    struct Case {
        bool functions;
        IRI::NodeTag tag;
        const char *expected;
    };
    const Case cases[] = {
        {false, IRI::N_EQ,
         "t10 m0 LDI  c4(_qa) ==>  r2\n"
         "t10 m0 LDI  c5(_pa) ==>  r3\n"
         "t10 m0 LDor  c6(0) r2 ==>  r5 { 10} {}\n"
         "t10 m0 LDor  c6(0) r3 ==>  r6 { 10} {}\n"
         "t10 m0 CMPeq  r6 r5 ==>  r4\n"
         "t0 m0 BR  c2(L2) c3(L3) r4\n"},
        {true, IRI::N_NOT_EQ,
         "t10 m0 LDI  c4(_qf) ==>  r2\n"
         "t10 m0 LDI  c5(_pf) ==>  r3\n"
         "t10 m0 LDor  c6(0) r2 ==>  r6 { 10} {}\n"
         "t10 m0 LDor  c6(0) r3 ==>  r7 { 10} {}\n"
         "t10 m0 CMPeq  r7 r6 ==>  r5\n"
         "t0 m0 BR  c7(L4) c2(L2) r5\n"
         "t10 m0 LDor  c8(1) r2 ==>  r9 { 10} {}\n"
         "t10 m0 LDor  c8(1) r3 ==>  r10 { 10} {}\n"
         "t10 m0 CMPeq  r10 r9 ==>  r8\n"
         "t0 m0 BR  c9(L5) c2(L2) r8\n"
         "t10 m0 LDor  c10(2) r2 ==>  r11 { 10} {}\n"
         "t10 m0 LDor  c10(2) r3 ==>  r12 { 10} {}\n"
         "t10 m0 CMPeq  r12 r11 ==>  r4\n"
         "t0 m0 BR  c3(L3) c2(L2) r4\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.functions ? "functions" : "data");
        freshFunction();
        TypeElem *type = c.functions ? codeOf(a_) : dataOf(a_);
        SmallObject *p = variable(c.functions ? "pf" : "pa", type);
        SmallObject *q = variable(c.functions ? "qf" : "qa", type);
        EXPECT_EQ(branch(op(c.tag, fund(IRI::TP_BOOL), {ref(p), ref(q)})), c.expected);
    }
}

// An object initialised from a constant pointer to member copies the member's record, or the
// null record without a member; with no value on the initialiser no image is made.
TEST_F(MemberPointersTest, ImagesCopyTheConstantRecord) {
    Node *init = num("0");
    Node *holder = op(IRI::N_ASSIGN, dataOf(a_), {init});
    Reg destination = fg_->newRegister();
    EXPECT_FALSE(fg_->generateTryStaticInit(NodeIterator(holder), NodeIterator(init), dataOf(a_),
                                            destination, false));
    auto *value = new (IRI::place_forever(sizeof(IRI::general_type_str))) IRI::general_type_str();
    value->words[0] = IRI::CT_PTRMEMB;
    value->words[1] = reinterpret_cast<uintptr_t>(a_);
    value->words[2] = reinterpret_cast<uintptr_t>(y_);
    init->up->semantic = value;
    EXPECT_TRUE(fg_->generateTryStaticInit(NodeIterator(holder), NodeIterator(init), dataOf(a_),
                                           destination, false));
    value->words[2] = 0;
    EXPECT_TRUE(fg_->generateTryStaticInit(NodeIterator(holder), NodeIterator(init), dataOf(a_),
                                           destination, false));
    EXPECT_EQ(instructions(fg_->function), "t10 m0 LDI  c2(__A_y__ptr_memb) ==>  r3\n"
                                           "t0 m0 MCOPY  c3(1) r3 r2\n"
                                           "t10 m0 LDI  c4(__NULL_data__ptr_memb) ==>  r4\n"
                                           "t0 m0 MCOPY  c3(1) r4 r2\n");
}

} // namespace
} // namespace QOR::HCG::Testing
