// Expressions lowered into high code, as golden texts of the instructions made for hand-built
// trees in a function opened as the per-function entry opens it.

#include "compiler/hcg/tests/FunctionFixture.h"
#include "compiler/hcg/tests/HcgFixture.h"

#include "compiler/base/kernel/Unavailable.h"
#include "compiler/ici/DebugInfo.h"
#include "compiler/tree/Ident.h"
#include "compiler/tree/ObjectAttributes.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TreeMemory.h"

#include <algorithm>
#include <functional>
#include <sstream>
#include <stdexcept>

namespace QOR::HCG::Testing {
namespace {

using E = FunctionGenerator::EvaluateDirectionE;

class ExpressionTest : public HcgTest {
protected:
    void SetUp() override {
        HcgTest::SetUp();
        generator_ = std::make_unique<HighCodeGenerator>(
            tree_.get(), runChunks(), *mangler_, instGenerator_, *processor_, pragmas_, noDebug());
        fg_ = openFunction(*generator_, nullptr, "_f");
    }
    // A new function of the same unit.
    void fresh() { fg_ = openFunction(*generator_, nullptr, "_f"); }
    void TearDown() override {
        fg_.reset();
        HcgTest::TearDown();
    }

    SmallObject *local(const char *name, TypeElem *type) {
        SmallObject *o = variable(name, type, IRI::ST_AUTO);
        fg_->enterLocal(o, fg_->addVariableFunction(type, name, true, ICI::vbNone));
        return o;
    }
    // The instructions made after the entry, one line each without the source position, block
    // starts and the entry left out.
    std::string code() { return instructions(fg_->function); }
    std::string run(Node *node, E direction = FunctionGenerator::edValue) {
        result_ = fg_->evaluate(NodeIterator(node), direction);
        return code();
    }

    std::unique_ptr<FunctionGenerator> fg_;
    Result result_;
};

TypeElem *intT() { return IRI::getFundamentalType(IRI::TP_INT); }
TypeElem *uintT() { return IRI::getFundamentalType(IRI::TP_UINT); }
TypeElem *charT() { return IRI::getFundamentalType(IRI::TP_CHAR); }
TypeElem *longT() { return IRI::getFundamentalType(IRI::TP_LONG); }
TypeElem *ptr(TypeElem *t) { return IRI::addPtr(t); }

const E kNothing = FunctionGenerator::edNothing;
const E kValue = FunctionGenerator::edValue;
const E kLocation = FunctionGenerator::edLocation;

TEST_F(ExpressionTest, PointerArithmeticScalesByTheElementSize) {
    TypeElem *four = arrayOf(intT(), 4);
    struct Case {
        const char *title;
        std::function<Node *()> tree;
        const char *code;
    } cases[] = {
        {"p + 1, 1-unit elements",
         [&] {
             return op(IRI::N_PLUS, ptr(charT()), {ref(local("p", ptr(charT()))), num("1")});
         },
         "t1 m0 LDI  c3(1) ==>  r2\n"
         "t10 m0 LDor  c2(@1) r1 ==>  r3 { 10} {}\n"
         "t10 m0 CONV  r2 ==>  r4 { 1} {}\n"
         "t10 m0 ADD  r3 r4 ==>  r5\n"},
        {"p + 1, 4-unit elements",
         [&] {
             return op(IRI::N_PLUS, ptr(four), {ref(local("p", ptr(four))), num("1")});
         },
         "t1 m0 LDI  c3(1) ==>  r2\n"
         "t10 m0 LDor  c2(@1) r1 ==>  r3 { 10} {}\n"
         "t1 m0 LDI  c4(4) ==>  r4\n"
         "t1 m0 MUL  r2 r4 ==>  r5\n"
         "t10 m0 CONV  r5 ==>  r6 { 1} {}\n"
         "t10 m0 ADD  r3 r6 ==>  r7\n"},
        {"i + p, 4-unit elements",
         [&] {
             SmallObject *p = local("p", ptr(four));
             return op(IRI::N_PLUS, ptr(four), {ref(local("i", intT())), ref(p)});
         },
         "t10 m0 LDor  c2(@1) r1 ==>  r2 { 10} {}\n"
         "t1 m0 LDor  c3(@2) r1 ==>  r3 { 10} {}\n"
         "t1 m0 LDI  c4(4) ==>  r4\n"
         "t1 m0 MUL  r3 r4 ==>  r5\n"
         "t10 m0 CONV  r5 ==>  r6 { 1} {}\n"
         "t10 m0 ADD  r2 r6 ==>  r7\n"},
        {"p - q, 2-unit elements",
         [&] {
             SmallObject *p = local("p", ptr(longT()));
             return op(IRI::N_MINUS, intT(), {ref(p), ref(local("q", ptr(longT())))});
         },
         "t10 m0 LDor  c3(@2) r1 ==>  r2 { 10} {}\n"
         "t10 m0 LDor  c2(@1) r1 ==>  r3 { 10} {}\n"
         "t10 m0 SUB  r3 r2 ==>  r4\n"
         "t1 m0 CONV  r4 ==>  r5 { 10} {}\n"
         "t1 m0 LDI  c4(2) ==>  r6\n"
         "t1 m0 DIV  r5 r6 ==>  r7\n"},
        {"p - 1, 1-unit elements",
         [&] {
             return op(IRI::N_MINUS, ptr(charT()), {ref(local("p", ptr(charT()))), num("1")});
         },
         "t1 m0 LDI  c3(1) ==>  r2\n"
         "t10 m0 LDor  c2(@1) r1 ==>  r3 { 10} {}\n"
         "t10 m0 CONV  r2 ==>  r4 { 1} {}\n"
         "t10 m0 SUB  r3 r4 ==>  r5\n"},
    };
    for (const Case &c : cases) {
        fresh();
        EXPECT_EQ(run(c.tree()), c.code) << c.title;
        EXPECT_EQ(result_.kind(), Result::kRegister) << c.title;
    }
}

TEST_F(ExpressionTest, ShiftsBySignednessCountFirst) {
    SmallObject *a = local("a", intT());
    SmallObject *n = local("n", intT());
    EXPECT_EQ(run(op(IRI::N_LEFT_SHIFT, intT(), {ref(a), ref(n)})),
              "t1 m0 LDor  c3(@2) r1 ==>  r2 { 10} {}\n"
              "t1 m0 LDor  c2(@1) r1 ==>  r3 { 10} {}\n"
              "t1 m0 ASL  r3 r2 ==>  r4 { 1} {}\n");
    fresh();
    a = local("a", uintT());
    n = local("n", intT());
    EXPECT_EQ(run(op(IRI::N_RGHT_SHIFT, uintT(), {ref(a), ref(n)})),
              "t1 m0 LDor  c3(@2) r1 ==>  r2 { 10} {}\n"
              "t2 m0 LDor  c2(@1) r1 ==>  r3 { 10} {}\n"
              "t2 m0 LSR  r3 r2 ==>  r4 { 1} {}\n");
    // A shift assignment takes its instruction from the operation type (the reserve type), and
    // converts to it and back.
    fresh();
    SmallObject *c = local("c", charT());
    n = local("n", intT());
    Node *assign = op(IRI::N_LSHIFT_ASSIGN, charT(), {ref(c), ref(n)});
    assign->reserve = uintT();
    EXPECT_EQ(run(assign, kNothing), "t1 m0 LDor  c3(@2) r1 ==>  r2 { 10} {}\n"
                                     "t1 m1 LDor  c2(@1) r1 ==>  r3 { 10} {}\n"
                                     "t2 m0 CONV  r3 ==>  r4 { 1 1} {}\n"
                                     "t2 m0 LSL  r4 r2 ==>  r5 { 1} {}\n"
                                     "t1 m1 CONV  r5 ==>  r6 { 2 0} {}\n"
                                     "t1 m1 STor  c2(@1) r1 r6 { 10} {}\n");
}

TEST_F(ExpressionTest, SubscriptsEitherWayGiveOneRegisterPair) {
    const char *code = "t1 m0 LDor  c3(@2) r1 ==>  r2 { 10} {}\n"
                       "t10 m0 LDI  c2(@1) ==>  r4\n"
                       "t10 m0 ADD  r4 r1 ==>  r3\n"
                       "t10 m0 CONV  r2 ==>  r5 { 1} {}\n";
    for (bool arrayFirst : {true, false}) {
        fresh();
        SmallObject *a = local("a", arrayOf(intT(), 3));
        SmallObject *i = local("i", intT());
        Node *index = arrayFirst ? op(IRI::N_INDEX, intT(), {ref(a), ref(i)})
                                 : op(IRI::N_INDEX, intT(), {ref(i), ref(a)});
        EXPECT_EQ(run(index, kLocation), code);
        EXPECT_EQ(result_.kind(), Result::kRegReg);
        EXPECT_EQ(result_.getRegister(), 3u);
        EXPECT_EQ(result_.getIndex(), 5u);
    }
}

TEST_F(ExpressionTest, CommaAsStatementAndAsValue) {
    auto comma = [&] {
        SmallObject *a = local("a", intT());
        SmallObject *b = local("b", intT());
        return op(IRI::N_COMMA, intT(), {op(IRI::N_ASSIGN, intT(), {ref(a), num("1")}), ref(b)});
    };
    const std::string store = "t1 m0 LDI  c4(1) ==>  r2\n"
                              "t1 m0 STor  c2(@1) r1 r2 { 10} {}\n";
    EXPECT_EQ(run(comma(), kNothing), store);
    EXPECT_EQ(result_.kind(), Result::kEmpty);
    fresh();
    EXPECT_EQ(run(comma()), store + "t1 m0 LDor  c3(@2) r1 ==>  r3 { 10} {}\n");
    EXPECT_EQ(result_.getRegister(), 3u);
}

TEST_F(ExpressionTest, Assignments) {
    SmallObject *s = record("S", IRI::CM_STRUCT, 96, {{"a", intT()}, {"b", intT()}}, {0, 32});
    TypeElem *st = IRI::getClassType(s);
    SmallObject *x = local("x", st);
    SmallObject *y = local("y", st);
    EXPECT_EQ(run(op(IRI::N_ASSIGN, st, {ref(x), ref(y)}), kNothing), "t10 m0 LDI  c3(@2) ==>  r3\n"
                                                                      "t10 m0 ADD  r3 r1 ==>  r2\n"
                                                                      "t10 m0 LDI  c2(@1) ==>  r5\n"
                                                                      "t10 m0 ADD  r5 r1 ==>  r4\n"
                                                                      "t0 m0 MCOPY  c4(3) r2 r4\n");

    fresh();
    TypeElem *et = IRI::getClassType(record("E", IRI::CM_STRUCT, 0, {}, {}));
    x = local("x", et);
    y = local("y", et);
    EXPECT_EQ(run(op(IRI::N_ASSIGN, et, {ref(x), ref(y)}), kNothing).find("MCOPY"),
              std::string::npos);

    // The value of an assignment to a volatile object is read back from it.
    fresh();
    TypeElem *vt = IRI::addVolat(intT());
    SmallObject *v = local("v", vt);
    EXPECT_EQ(run(op(IRI::N_ASSIGN, vt, {ref(v), num("5")})),
              "t1 m0 LDI  c3(5) ==>  r2\n"
              "t1 m0 STor  c2(@1) r1 r2 { 10} {}\n"
              "t1 m0 LDor  c2(@1) r1 ==>  r3 { 10} {}\n");

    // So is that of a bit-field: 9 stored into 3 bits reads back as 1 through the field's spec.
    fresh();
    SmallObject *b = record("B", IRI::CM_STRUCT, 32, {}, {});
    SmallObject *f = bitField(b, "f", uintT(), 3, 5, 0);
    SmallObject *w = local("w", IRI::getClassType(b));
    Node *field = op(IRI::N_DIR_PTR, uintT(), {ref(w), nullptr, ref(f)});
    EXPECT_EQ(run(op(IRI::N_ASSIGN, uintT(), {field, num("9", uintT())})),
              "t10 m0 LDI  c3(0) ==>  r2\n"
              "t10 m0 LDI  c2(@1) ==>  r3\n"
              "t10 m0 ADD  r2 r3 ==>  r4\n"
              "t2 m0 LDI  c4(9) ==>  r5\n"
              "t2 m5 STrr  r5 r1 r4 { 10 10} {}\n"
              "t2 m5 LDrr  r1 r4 ==>  r6 { 10 10} {}\n");
    const ICI::MemorySpec *spec = processor_->getMemorySpecTable()->getSpec(5);
    EXPECT_EQ(spec->getBitSize(), 3);
    EXPECT_EQ(spec->getBitOffset(), 5);
    EXPECT_TRUE(spec->needSaveBits());
    EXPECT_FALSE(spec->sign());
    ICI::Function *fn = fg_->function;
    EXPECT_FALSE(fn->localVarTable()->getVariable(1)->isRegister());
}

TEST_F(ExpressionTest, NamesUsedForNothingGenerateNothing) {
    SmallObject *x = local("x", intT());
    SmallObject *g = variable("g", intT(), IRI::ST_EXTERN);
    EXPECT_EQ(run(ref(x), kNothing), "");
    EXPECT_EQ(run(ref(g), kNothing), "");
    EXPECT_FALSE(generator_->variables().contains(g));
    EXPECT_EQ(run(num("3"), kNothing), "");
}

TEST_F(ExpressionTest, DataReferences) {
    SmallObject *s = record("S", IRI::CM_STRUCT, 64, {{"a", intT()}}, {0});
    TypeElem *st = IRI::getClassType(s);
    // A class parameter is read through the address passed in its slot.
    SmallObject *p = IRI::ReserveObject(tree_->getRootBlock(), IRI::ObFormPar);
    p->ident = IRI::find_in_hash("p", true);
    IRI::setFormParType(p, st);
    fg_->enterLocal(p, fg_->addVariableFunction(st, "p", false, ICI::vbNone));
    EXPECT_EQ(run(ref(p)), "t10 m0 LDor  c2(@-1) r1 ==>  r2 { 10} {}\n");
    EXPECT_EQ(result_.kind(), Result::kRegister);

    fresh();
    SmallObject *a = local("a", arrayOf(intT(), 3));
    EXPECT_EQ(run(ref(a)), "t10 m0 LDI  c2(@1) ==>  r3\n"
                           "t10 m0 ADD  r3 r1 ==>  r2\n");

    // A local static and a global are addressed by their labels; an undefined global by its
    // mangled name, and it then becomes an external reference of the unit.
    fresh();
    SmallObject *local = variable("s", intT(), IRI::ST_STATIC);
    MMF::Arena &unitArena = generator_->getCompileUnit()->getArena();
    fg_->enterLocal(local,
                    new (unitArena) ICI::Variable(unitArena, "L9__static__s", ICI::vbStatic, 1, 1));
    SmallObject *g = variable("g", intT(), IRI::ST_EXTERN);
    EXPECT_EQ(run(op(IRI::N_PLUS, intT(), {ref(local), ref(g)})),
              "t1 m0 LDor  c2(_g) r0 ==>  r2 { 10} {}\n"
              "t1 m0 LDor  c3(L9__static__s) r0 ==>  r3 { 10} {}\n"
              "t1 m0 ADD  r3 r2 ==>  r4\n");
    EXPECT_TRUE(generator_->variables().contains(g));
    EXPECT_EQ(generator_->variables()[g], nullptr);

    // A function is the constant of its label, and is entered into the unit's functions.
    fresh();
    SmallObject *h = IRI::ReserveObject(tree_->getRootBlock(), IRI::ObFun);
    h->ident = IRI::find_in_hash("h", true);
    IRI::setFunType(h, IRI::addFunType(0, intT(), nullptr, nullptr, false, false, false, IRI::LK_C,
                                       0, IRI::RQ_NONE, nullptr));
    EXPECT_EQ(run(ref(h)), "t10 m0 LDI  c2(_h) ==>  r2\n");
    EXPECT_TRUE(generator_->functions().contains(h));

    // An enumerator is a constant of its value.
    fresh();
    SmallObject *colour = IRI::ReserveObject(tree_->getRootBlock(), IRI::ObEnum);
    colour->ident = IRI::find_in_hash("colour", true);
    TypeElem *enumType = IRI::createEnumType(colour);
    IRI::setEnumUnder(colour, intT());
    SmallObject *green = IRI::ReserveObject(tree_->getRootBlock(), IRI::ObEnumConst);
    green->ident = IRI::find_in_hash("green", true);
    IRI::setEnumConstType(green, enumType);
    generator_->tree().setEnumConstValueString(green, "2");
    EXPECT_EQ(run(ref(green)), "t1 m0 LDI  c2(2) ==>  r2\n");
}

TEST_F(ExpressionTest, NamedConstantsLoadTheirValueAndGetMemoryOnce) {
    SmallObject *k = IRI::ReserveObject(tree_->getRootBlock(), IRI::ObCnst);
    k->ident = IRI::find_in_hash("k", true);
    IRI::setCnstType(k, intT());
    IRI::setCnstStorage(k, IRI::ST_AUTO);
    generator_->tree().setCnstValueString(k, "7");
    fg_->declareConstant(k);
    EXPECT_EQ(run(ref(k)), "t1 m0 LDI  c2(7) ==>  r2\n");
    EXPECT_TRUE(fg_->function->localVarTable()->numVariables() == 0);

    // Its address, first needed a block later, stores the value right after the instruction
    // before the declaration; a second use finds the same slot.
    ICI::Block *later = fg_->newBlock();
    fg_->setCurrentBlock(later, NodeIterator(), true, true);
    Node *address = op(IRI::N_UNARY_AND, ptr(intT()), {ref(k)});
    fg_->evaluate(NodeIterator(address), kValue);
    EXPECT_EQ(run(op(IRI::N_UNARY_AND, ptr(intT()), {ref(k)})),
              "t1 m0 LDI  c2(7) ==>  r3\n"
              "t1 m0 STor  c4(@1) r1 r3 { 10} {}\n"
              "t1 m0 LDI  c2(7) ==>  r2\n"
              "t0 m0 JMPl  c3(L2)\n"
              "t10 m0 LDI  c4(@1) ==>  r5\n"
              "t10 m0 ADD  r5 r1 ==>  r4\n"
              "t10 m0 LDI  c4(@1) ==>  r7\n"
              "t10 m0 ADD  r7 r1 ==>  r6\n");
    ICI::Variable *slot = fg_->getVariable(k);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(fg_->function->localVarTable()->numVariables(), 1);
    EXPECT_FALSE(slot->isRegister());
    // Defined in the block of its declaration and in every block entered since.
    std::vector<Expr> defined = slot->getDefinedBlocks();
    ASSERT_EQ(defined.size(), 2u);
    EXPECT_EQ(defined[0], fg_->entryBlock->getFirstLabel());
    EXPECT_EQ(defined[1], later->getFirstLabel());
}

TEST_F(ExpressionTest, UnaryOperators) {
    TypeElem *boolT = fund(IRI::TP_BOOL);
    struct Case {
        const char *title;
        std::function<Node *()> tree;
        E direction;
        const char *code;
        uint32_t value; // the register of the result
    } cases[] = {
        {"&x", [&] { return op(IRI::N_UNARY_AND, ptr(intT()), {ref(local("x", intT()))}); }, kValue,
         "t10 m0 LDI  c2(@1) ==>  r3\n"
         "t10 m0 ADD  r3 r1 ==>  r2\n",
         2},
        {"*p", [&] { return op(IRI::N_UNARY_MUL, intT(), {ref(local("p", ptr(intT())))}); }, kValue,
         "t10 m0 LDor  c2(@1) r1 ==>  r2 { 10} {}\n"
         "t1 m0 LDor  c0 r2 ==>  r3 { 10} {}\n",
         3},
        {"-x", [&] { return op(IRI::N_UNARY_MINUS, intT(), {ref(local("x", intT()))}); }, kValue,
         "t1 m0 LDor  c2(@1) r1 ==>  r2 { 10} {}\n"
         "t1 m0 NEG  r2 ==>  r3\n",
         3},
        {"~x", [&] { return op(IRI::N_COMPLMNT, intT(), {ref(local("x", intT()))}); }, kValue,
         "t1 m0 LDor  c2(@1) r1 ==>  r2 { 10} {}\n"
         "t1 m0 NOT  r2 ==>  r3\n",
         3},
        {"++x", [&] { return op(IRI::N_PRE_INC, intT(), {ref(local("x", intT()))}); }, kValue,
         "t1 m0 LDor  c2(@1) r1 ==>  r2 { 10} {}\n"
         "t1 m0 LDI  c3(1) ==>  r3\n"
         "t1 m0 ADD  r2 r3 ==>  r4\n"
         "t1 m0 STor  c2(@1) r1 r4 { 10} {}\n",
         4},
        {"p++ over 2-unit elements gives the old pointer",
         [&] { return op(IRI::N_POST_INC, ptr(longT()), {ref(local("p", ptr(longT())))}); }, kValue,
         "t10 m0 LDor  c2(@1) r1 ==>  r2 { 10} {}\n"
         "t10 m0 LDI  c3(2) ==>  r3\n"
         "t10 m0 ADD  r2 r3 ==>  r4\n"
         "t10 m0 STor  c2(@1) r1 r4 { 10} {}\n",
         2},
        {"c-- promotes and converts back",
         [&] { return op(IRI::N_POST_DEC, charT(), {ref(local("c", charT()))}); }, kValue,
         "t1 m1 LDor  c2(@1) r1 ==>  r2 { 10} {}\n"
         "t1 m0 CONV  r2 ==>  r3 { 1 1} {}\n"
         "t1 m0 LDI  c3(1) ==>  r4\n"
         "t1 m0 SUB  r3 r4 ==>  r5\n"
         "t1 m1 CONV  r5 ==>  r6 { 1 0} {}\n"
         "t1 m1 STor  c2(@1) r1 r6 { 10} {}\n",
         2},
        {"++b stores 1 unread", [&] { return op(IRI::N_PRE_INC, boolT, {ref(local("b", boolT))}); },
         kNothing,
         "t2 m0 LDI  c3(1) ==>  r2\n"
         "t2 m0 STor  c2(@1) r1 r2 { 10} {}\n",
         0},
        {"b-- read for its value stores 1 - b",
         [&] { return op(IRI::N_POST_DEC, boolT, {ref(local("b", boolT))}); }, kValue,
         "t2 m0 LDor  c2(@1) r1 ==>  r2 { 10} {}\n"
         "t2 m0 LDI  c3(1) ==>  r3\n"
         "t2 m0 SUB  r3 r2 ==>  r4\n"
         "t2 m0 STor  c2(@1) r1 r4 { 10} {}\n",
         2},
    };
    for (const Case &c : cases) {
        fresh();
        EXPECT_EQ(run(c.tree(), c.direction), c.code) << c.title;
        EXPECT_EQ(result_.getRegister(), c.value) << c.title;
    }
}

TEST_F(ExpressionTest, CompoundAssignments) {
    // To a volatile object: the location is the value, read again from memory.
    TypeElem *vt = IRI::addVolat(intT());
    SmallObject *v = local("v", vt);
    Node *add = op(IRI::N_PLUS_ASSIGN, vt, {ref(v), num("2")});
    add->reserve = intT();
    EXPECT_EQ(run(add), "t1 m0 LDI  c3(2) ==>  r2\n"
                        "t1 m0 LDor  c2(@1) r1 ==>  r3 { 10} {}\n"
                        "t1 m0 ADD  r3 r2 ==>  r4\n"
                        "t1 m0 STor  c2(@1) r1 r4 { 10} {}\n"
                        "t1 m0 LDor  c2(@1) r1 ==>  r5 { 10} {}\n");
    // To a bit-field: the location is returned.
    fresh();
    SmallObject *b = record("B", IRI::CM_STRUCT, 32, {}, {});
    SmallObject *f = bitField(b, "f", uintT(), 3, 5, 0);
    SmallObject *w = local("w", IRI::getClassType(b));
    Node *orAssign =
        op(IRI::N_OR_ASSIGN, uintT(),
           {op(IRI::N_DIR_PTR, uintT(), {ref(w), nullptr, ref(f)}), num("1", uintT())});
    orAssign->reserve = uintT();
    run(orAssign, kLocation);
    EXPECT_EQ(result_.kind(), Result::kRegReg);
    EXPECT_NE(result_.spec(), 0u);
    // A pointer steps by its elements.
    fresh();
    SmallObject *p = local("p", ptr(longT()));
    EXPECT_EQ(run(op(IRI::N_MINUS_ASSIGN, ptr(longT()), {ref(p), num("3")}), kNothing),
              "t1 m0 LDI  c3(3) ==>  r2\n"
              "t10 m0 LDor  c2(@1) r1 ==>  r3 { 10} {}\n"
              "t1 m0 LDI  c4(2) ==>  r5\n"
              "t1 m0 MUL  r2 r5 ==>  r6\n"
              "t10 m0 CONV  r6 ==>  r7 { 1} {}\n"
              "t10 m0 SUB  r3 r7 ==>  r4\n"
              "t10 m0 STor  c2(@1) r1 r4 { 10} {}\n");
}

TEST_F(ExpressionTest, MemberSelection) {
    SmallObject *s = record("S", IRI::CM_STRUCT, 96, {{"a", intT()}, {"c", intT()}}, {0, 64});
    TypeElem *st = IRI::getClassType(s);
    SmallObject *c = IRI::GiveObjectByNum(1, IRI::getClassLocals(s));
    // Bit offset 64 in 32-bit address units is offset 2.
    SmallObject *p = local("p", ptr(st));
    EXPECT_EQ(run(op(IRI::N_INDR_PTR, intT(), {ref(p), nullptr, ref(c)}), kLocation),
              "t10 m0 LDor  c2(@1) r1 ==>  r2 { 10} {}\n");
    EXPECT_EQ(result_.kind(), Result::kRegOffset);
    EXPECT_STREQ(fg_->exprs().getNumber(result_.getOffset()), "2");

    // A global object's member: its label and the member offset summed into a register.
    fresh();
    SmallObject *g = variable("gs", st, IRI::ST_EXTERN);
    EXPECT_EQ(run(op(IRI::N_DIR_PTR, intT(), {ref(g), nullptr, ref(c)})),
              "t10 m0 LDI  c3(2) ==>  r2\n"
              "t10 m0 LDI  c2(_gs) ==>  r3\n"
              "t10 m0 ADD  r2 r3 ==>  r4\n"
              "t1 m0 LDor  c0 r4 ==>  r5 { 10} {}\n");

    // A 3-bit field at bit 5 of its unit: the unit's location with a spec of 3 bits at 5.
    fresh();
    SmallObject *b = record("B", IRI::CM_STRUCT, 64, {}, {});
    SmallObject *f = bitField(b, "f", fund(IRI::TP_INT), 3, 37, 32);
    SmallObject *q = local("q", ptr(IRI::getClassType(b)));
    run(op(IRI::N_INDR_PTR, intT(), {ref(q), nullptr, ref(f)}), kLocation);
    EXPECT_EQ(result_.kind(), Result::kRegOffset);
    EXPECT_STREQ(fg_->exprs().getNumber(result_.getOffset()), "1");
    const ICI::MemorySpec *spec = processor_->getMemorySpecTable()->getSpec(result_.spec());
    EXPECT_EQ(spec->getBitSize(), 3);
    EXPECT_EQ(spec->getBitOffset(), 5);
    EXPECT_TRUE(spec->sign());
    EXPECT_TRUE(spec->needSaveBits());
}

TEST_F(ExpressionTest, ConversionsOverTheOperandTypes) {
    TypeElem *all[] = {intT(),
                       uintT(),
                       longT(),
                       fund(IRI::TP_ULONG),
                       fund(IRI::TP_LLONG),
                       fund(IRI::TP_ULLONG),
                       fund(IRI::TP_FLOAT),
                       fund(IRI::TP_DOUBLE),
                       fund(IRI::TP_LDOUBLE),
                       ptr(intT())};
    for (int from = 0; from < 10; ++from) {
        for (int to = 0; to < 10; ++to) {
            fresh();
            SmallObject *x = local("x", all[from]);
            std::string load =
                "t" + std::to_string(from + 1) + " m0 LDor  c2(@1) r1 ==>  r2 { 10} {}\n";
            std::string convert = from == to
                                      ? ""
                                      : "t" + std::to_string(to + 1) + " m0 CONV  r2 ==>  r3 { " +
                                            std::to_string(from + 1) + " 0} {}\n";
            EXPECT_EQ(run(op(IRI::N_TYPE_CONV, all[to], {ref(x)})), load + convert)
                << from << " to " << to;
            EXPECT_EQ(result_.type(), Type(to + 1));
        }
    }
    // char holds a memory spec of its own, which the conversion carries.
    fresh();
    SmallObject *c = local("c", charT());
    EXPECT_EQ(run(op(IRI::N_TYPE_CONV, intT(), {ref(c)})),
              "t1 m1 LDor  c2(@1) r1 ==>  r2 { 10} {}\n"
              "t1 m0 CONV  r2 ==>  r3 { 1 1} {}\n");
    // A conversion to void keeps only the effects.
    fresh();
    SmallObject *i = local("i", intT());
    EXPECT_EQ(run(op(IRI::N_TYPE_CONV, fund(IRI::TP_VOID), {ref(i)})), "");
    EXPECT_EQ(result_.kind(), Result::kEmpty);
}

TEST_F(ExpressionTest, ConversionsOfNullPointersAndIntoTemporaries) {
    // nullptr becomes a null pointer of the target type.
    Node *null = IRI::CreateNode(IRI::N_NULLPTR);
    null->ntype = fund(IRI::TP_NULLPTR);
    EXPECT_EQ(run(op(IRI::N_TYPE_CONV, ptr(intT()), {null})), "t10 m0 LDI  c2(0) ==>  r2\n");
    // A conversion the front end marked as building a scalar temporary stores the value,
    // converted to the temporary's type, into it and is the temporary's location.
    fresh();
    SmallObject *x = local("x", intT());
    Node *conversion = op(IRI::N_TYPE_CONV, longT(), {ref(x)});
    conversion->reserve = new (IRI::place_forever(sizeof(IRI::Conv)))
        IRI::Conv(IRI::CS_CONVERTIBLE, nullptr, longT(), false);
    EXPECT_EQ(run(conversion, kLocation), "t1 m0 LDor  c2(@1) r1 ==>  r2 { 10} {}\n"
                                          "t3 m0 CONV  r2 ==>  r3 { 1 0} {}\n"
                                          "t3 m0 STor  c3(@2) r1 r3 { 10} {}\n");
    EXPECT_EQ(result_.kind(), Result::kRegOffset);
    EXPECT_EQ(result_.getRegister(), fg_->framePointer);
}

TEST_F(ExpressionTest, DerivedToBase) {
    SmallObject *first = record("O", IRI::CM_STRUCT, 32, {{"o", intT()}}, {0});
    SmallObject *second = record("A", IRI::CM_STRUCT, 32, {{"a", intT()}}, {0});
    SmallObject *derived = record("D", IRI::CM_STRUCT, 96, {{"x", intT()}}, {0});
    IRI::add_base_derived(first, derived);
    IRI::add_base_derived(second, derived);
    IRI::find_base_derived(first, derived)->staticOffset = 0;
    IRI::find_base_derived(second, derived)->staticOffset = 64;
    TypeElem *ot = IRI::getClassType(first);
    TypeElem *at = IRI::getClassType(second);
    TypeElem *dt = IRI::getClassType(derived);

    // A pointer is adjusted only when it is not null.
    SmallObject *p = local("p", ptr(dt));
    EXPECT_EQ(run(op(IRI::N_TYPE_CONV, ptr(at), {ref(p)})),
              "t10 m0 LDor  c2(@1) r1 ==>  r2 { 10} {}\n"
              "t10 m0 LDI  c3(0) ==>  r3\n"
              "t10 m0 CMPne  r3 r2 ==>  r4\n"
              "t0 m0 BR  c4(L2) c5(L3) r4\n"
              "t10 m0 LDI  c6(2) ==>  r5\n"
              "t10 m0 ADD  r2 r5 ==>  r6\n"
              "t10 m0 COPY  r6 ==>  r2\n"
              "t0 m0 JMPl  c5(L3)\n");
    EXPECT_EQ(result_.getRegister(), 2u);
    EXPECT_EQ(fg_->function->getCFG()->blocksCount(), 5);

    // A base at offset 0 needs nothing.
    fresh();
    p = local("p", ptr(dt));
    EXPECT_EQ(run(op(IRI::N_TYPE_CONV, ptr(ot), {ref(p)})),
              "t10 m0 LDor  c2(@1) r1 ==>  r2 { 10} {}\n");

    // Back to the derived class, the offset is taken off.
    fresh();
    SmallObject *q = local("q", ptr(at));
    EXPECT_NE(run(op(IRI::N_STATC_CAST, ptr(dt), {ref(q)})).find("t10 m0 SUB  r2 r5 ==>  r6\n"),
              std::string::npos);

    // An object has an address that cannot be null: no test.
    fresh();
    SmallObject *d = local("d", dt);
    EXPECT_EQ(run(op(IRI::N_TYPE_CONV, IRI::addRef(at), {ref(d)}), kLocation),
              "t10 m0 LDI  c2(@1) ==>  r3\n"
              "t10 m0 ADD  r3 r1 ==>  r2\n"
              "t10 m0 LDI  c3(2) ==>  r4\n"
              "t10 m0 ADD  r2 r4 ==>  r5\n");
    EXPECT_EQ(result_.kind(), Result::kRegOffset);
    EXPECT_EQ(result_.getRegister(), 5u);
}

TEST_F(ExpressionTest, ConvertResultByKind) {
    NodeIterator none;
    TypeHelper::TypeSpec intSpec{1, 0};
    ICI::ExprTab &table = fg_->exprs();
    Expr seven = table.installNumber("7");
    // A register asked for a value comes back unchanged.
    Result r(Result::Register{}, 9, intSpec);
    Result same = fg_->convertResult(r, none, kValue);
    EXPECT_EQ(same.kind(), Result::kRegister);
    EXPECT_EQ(same.getRegister(), 9u);
    EXPECT_EQ(code(), "");
    // A constant asked for a location is one at no base.
    Result at = fg_->convertResult(Result(Result::Constant{}, seven, intSpec), none, kLocation);
    EXPECT_EQ(at.kind(), Result::kRegOffset);
    EXPECT_EQ(at.getRegister(), 0u);
    EXPECT_EQ(at.getOffset(), seven);
    // A register asked for a location is one at offset 0.
    Result base = fg_->convertResult(r, none, kLocation);
    EXPECT_EQ(base.kind(), Result::kRegOffset);
    EXPECT_EQ(base.getRegister(), 9u);
    EXPECT_EQ(base.getOffset(), 0u);
    // Nothing wanted: the empty result; an empty result stays empty.
    EXPECT_EQ(fg_->convertResult(r, none, kNothing).kind(), Result::kEmpty);
    EXPECT_EQ(fg_->convertResult(Result(), none, kValue).kind(), Result::kEmpty);
    EXPECT_EQ(code(), "");
    // A location read for its value is one load with the location's spec; the value has none.
    Result loaded = fg_->convertResult(Result(Result::RegOffset{}, 4, seven, 1, 3), none, kValue);
    EXPECT_EQ(code(), "t1 m3 LDor  c2(7) r4 ==>  r2 { 10} {}\n");
    EXPECT_EQ(loaded.spec(), 0u);
    // The address of a location without a base is one constant load; with offset 0 and no
    // destination it is the base itself.
    fresh();
    Reg address = fg_->convertLValue2Poinetr(
        Result(Result::RegOffset{}, 0, fg_->exprs().installNumber("7"), intSpec), none, 0);
    EXPECT_EQ(code(), "t10 m0 LDI  c2(7) ==>  r2\n");
    EXPECT_EQ(address, 2u);
    EXPECT_EQ(fg_->convertLValue2Poinetr(Result(Result::RegOffset{}, 6, 0, intSpec), none, 0), 6u);
    EXPECT_EQ(code(), "t10 m0 LDI  c2(7) ==>  r2\n");
    // Into a given register the base is copied as the address it is, also for a location of a
    // two-word long.
    fresh();
    EXPECT_EQ(fg_->convertLValue2Poinetr(
                  Result(Result::RegOffset{}, 6, 0, TypeHelper::TypeSpec{3, 0}), none, 8),
              8u);
    EXPECT_EQ(code(), "t10 m0 COPY  r6 ==>  r8\n");
}

TEST_F(ExpressionTest, VariablesOfTheFunction) {
    ICI::Variable *named = fg_->addVariableFunction(intT(), "n", true, ICI::vbNone);
    ICI::Variable *unnamed = fg_->addVariableFunction(intT(), nullptr, true, ICI::vbNone);
    ICI::Variable *first = fg_->addVariableFunction(intT(), "a", false, ICI::vbNone);
    ICI::Variable *second = fg_->addVariableFunction(intT(), "b", false, ICI::vbNone);
    EXPECT_EQ(named->getBind(), ICI::vbLocal);
    EXPECT_EQ(unnamed->getBind(), ICI::vbTemporary);
    EXPECT_EQ(fg_->exprs().getLocalIndex(second->getOffset()), -2);
    // A frame slot whose address is used no longer lives in a register.
    EXPECT_TRUE(second->isRegister());
    fg_->checkAddressOfVariable(fg_->exprs().installNumber("2"));
    EXPECT_TRUE(second->isRegister());
    fg_->checkAddressOfVariable(second->getOffset());
    EXPECT_FALSE(second->isRegister());
    EXPECT_TRUE(first->isRegister());
    // A temporary of a class with a trivial destructor is not registered in a table.
    TypeElem *st = IRI::getClassType(record("S", IRI::CM_STRUCT, 32, {{"a", intT()}}, {0}));
    FunctionGenerator::TempVariable t = fg_->addTemporaryVariable(st, ICI::vbNone, NodeIterator());
    EXPECT_EQ(t.index, -1);
    EXPECT_EQ(t.table, nullptr);
    Result address = fg_->getTemporaryAddress(&t);
    EXPECT_EQ(address.getRegister(), fg_->framePointer);
    EXPECT_EQ(address.getOffset(), t.variable->getOffset());
    EXPECT_EQ(fg_->fullExpression.temporaries.size(), 1u);
    // A static temporary of a class is a global with a zero image, outside the full expression.
    FunctionGenerator::TempVariable g =
        fg_->addTemporaryVariable(st, ICI::vbStatic, NodeIterator());
    EXPECT_EQ(g.variable->getBind(), ICI::vbStatic);
    EXPECT_EQ(g.variable->getInit().size(), 1u);
    Result label = fg_->getTemporaryAddress(&g);
    EXPECT_EQ(label.getRegister(), 0u);
    EXPECT_STREQ(fg_->exprs().getLabel(label.getOffset()), g.variable->getName().c_str());
    EXPECT_EQ(fg_->fullExpression.temporaries.size(), 1u);

    EXPECT_EQ(FunctionGenerator::encodePlatformData(5, true), 0x80000005u);
    EXPECT_EQ(FunctionGenerator::encodePlatformData(5, false), 5u);
    EXPECT_EQ(fg_->createExpr(1), fg_->createExpr(1));
    EXPECT_STREQ(fg_->exprs().getNumber(fg_->createExpr(0xFFFFFFFFu)), "-1");
}

TEST_F(ExpressionTest, LiteralTexts) {
    auto literalNode = [&](IRI::NodeTag tag, const char *text, TypeElem *type) {
        Node *n = IRI::CreateNode(tag);
        n->semantic = text != nullptr ? IRI::PutIdent(text) : nullptr;
        n->ntype = type;
        return n;
    };
    struct Case {
        Node *node;
        const char *code;
    } cases[] = {
        {literalNode(IRI::N_UL_INTEGER, "10UL", fund(IRI::TP_ULONG)),
         "t4 m0 LDI  c2(10) ==>  r2\n"},
        {literalNode(IRI::N_LONG, "1.5L", fund(IRI::TP_LDOUBLE)), "t9 m0 LDI  c2(1.5) ==>  r2\n"},
        {literalNode(IRI::N_NULLPTR, nullptr, fund(IRI::TP_NULLPTR)),
         "t10 m0 LDI  c2(0) ==>  r2\n"},
        {literal(IRI::N_CHARACTER, "\xFF"), "t1 m1 LDI  c2(-1) ==>  r2\n"},
    };
    cases[3].node->ntype = charT();
    for (const Case &c : cases) {
        fresh();
        EXPECT_EQ(run(c.node), c.code);
    }
    // A constant whose value is not wanted makes nothing; a string literal still gets its data.
    fresh();
    EXPECT_EQ(run(literalNode(IRI::N_INTEGER, "5", intT()), kNothing), "");
    Node *text = literal(IRI::N_STRING, std::string("ab\0", 3));
    text->ntype = arrayOf(charT(), 3);
    EXPECT_EQ(run(text, kNothing), "");
    EXPECT_EQ(generator_->getCompileUnit()->globalVarTable()->numVariables(), 1);
    EXPECT_EQ(run(text), "t10 m0 LDI  c2(__str__616200) ==>  r2\n");
    // sizeof is the front end's number.
    fresh();
    Node *size = IRI::CreateNode(IRI::N_SIZEOF);
    size->reserve = reinterpret_cast<void *>(intptr_t(3));
    size->ntype = uintT();
    EXPECT_EQ(run(size), "t2 m0 LDI  c2(3) ==>  r2\n");
    // So is the noexcept operator's truth; its operand is not run.
    fresh();
    SmallObject *x = local("x", intT());
    Node *store = op(IRI::N_ASSIGN, intT(), {ref(x), literalNode(IRI::N_INTEGER, "1", intT())});
    Node *verdict = op(IRI::N_NOEXCEPT, fund(IRI::TP_BOOL), {store});
    verdict->reserve = reinterpret_cast<void *>(intptr_t(0));
    EXPECT_EQ(run(verdict), "t2 m0 LDI  c3(0) ==>  r2\n");
}

// Character literals of 16 and 32 bits are lowered as the narrow ones are, with their own
// units, and so are their string literals.
TEST_F(ExpressionTest, WideLiteralsKeepTheirUnits) {
    TypeElem *c16 = fund(IRI::TP_CHAR16);
    SmallObject *c = local("c", c16);
    Node *a = literal(IRI::N_CHAR16, std::string("a\0", 2));
    a->ntype = c16;
    EXPECT_EQ(run(op(IRI::N_ASSIGN, c16, {ref(c), a}), kNothing),
              "t2 m0 LDI  c3(97) ==>  r2\n"
              "t2 m0 STor  c2(@1) r1 r2 { 10} {}\n");
    fresh();
    Node *wide = literal(IRI::N_CHAR32, std::string("\x01\x00\x01\x00", 4));
    wide->ntype = fund(IRI::TP_CHAR32);
    EXPECT_EQ(run(wide), "t2 m0 LDI  c2(65537) ==>  r2\n");
    fresh();
    Node *text = literal(IRI::N_STRING16, std::string("a\0b\0\0\0", 6));
    text->ntype = arrayOf(c16, 3);
    EXPECT_EQ(run(text), "t10 m0 LDI  c2(L4__str16) ==>  r2\n");
    EXPECT_EQ(run(text), "t10 m0 LDI  c2(L4__str16) ==>  r2\n"
                         "t10 m0 LDI  c2(L4__str16) ==>  r3\n");
    std::ostringstream out;
    generator_->getCompileUnit()->globalVarTable()->dumpAll(out);
    EXPECT_EQ(out.str(), "Variable: L4__str16, STATIC, size:3, align:1, reg: 0,offset: "
                         "0,offsetHint: 0\n"
                         "\tDATA, 97, type: 2, memSpec: 0\n"
                         "\tDATA, 98, type: 2, memSpec: 0\n"
                         "\tDATA, 0, type: 2, memSpec: 0\n");
}

// A wide character is the character's code in the literal's type, not its first byte as a
// signed number; and a literal without text is 0.
TEST_F(ExpressionTest, CharacterValues) {
    // A wide character's record holds one 32-bit unit.
    Node *e9 = literal(IRI::N_WCHAR, std::string("\xE9\0\0\0", 4));
    e9->ntype = fund(IRI::TP_WCHAR);
    EXPECT_EQ(run(e9), "t1 m0 LDI  c2(233) ==>  r2\n");
    fresh();
    Node *big = literal(IRI::N_WCHAR, std::string("\x34\x12\0\0", 4));
    big->ntype = fund(IRI::TP_WCHAR);
    EXPECT_EQ(run(big), "t1 m0 LDI  c2(4660) ==>  r2\n");
    fresh();
    Node *u = literal(IRI::N_CHAR16, std::string("\x34\x12", 2));
    u->ntype = fund(IRI::TP_CHAR16);
    EXPECT_EQ(run(u), "t2 m0 LDI  c2(4660) ==>  r2\n");
    for (IRI::NodeTag tag : {IRI::N_CHARACTER, IRI::N_WCHAR, IRI::N_INTEGER, IRI::N_DOUBLE}) {
        fresh();
        Node *empty = IRI::CreateNode(tag);
        empty->ntype = intT();
        EXPECT_EQ(run(empty), "t1 m0 LDI  c2(0) ==>  r2\n") << tag;
    }
}

TEST_F(ExpressionTest, OtherTagsGiveNothing) {
    for (IRI::NodeTag tag : {IRI::N_LABEL, IRI::N_IF, IRI::N_LIST, IRI::N_PACK_EXP}) {
        fresh();
        EXPECT_EQ(run(op(tag, intT(), {}), kValue), "");
        EXPECT_EQ(result_.kind(), Result::kEmpty);
    }
    // Unary plus is its operand with the caller's direction.
    SmallObject *a = local("a", arrayOf(intT(), 2));
    EXPECT_EQ(run(op(IRI::N_UNARY_PLUS, arrayOf(intT(), 2), {ref(a)}), kLocation), "");
    EXPECT_EQ(result_.kind(), Result::kRegOffset);
    // A substituted node is its result, whatever is asked.
    SmallObject *x = local("x", intT());
    Node *node = ref(x);
    fg_->substitutedNode = NodeIterator(node);
    fg_->substitutedResult = Result(Result::RegReg{}, 3, 4, 1, 0);
    EXPECT_EQ(run(node, kValue), "");
    EXPECT_EQ(result_.kind(), Result::kRegReg);
}

// Every local is defined in each block entered after it joined the locals.
TEST_F(ExpressionTest, LocalsAreDefinedInTheBlocksEnteredSince) {
    std::vector<std::pair<ICI::Variable *, std::vector<Expr>>> expected;
    auto join = [&](const char *name) {
        SmallObject *o = local(name, intT());
        expected.emplace_back(fg_->getVariable(o), std::vector<Expr>());
    };
    auto enter = [&](bool jump) {
        ICI::Block *b = fg_->newBlock();
        fg_->setCurrentBlock(b, NodeIterator(), jump, true);
        for (auto &entry : expected)
            entry.second.push_back(b->getFirstLabel());
    };
    join("a");
    enter(true);
    join("b");
    enter(false);
    enter(true);
    join("c");
    enter(true);
    for (const auto &entry : expected)
        EXPECT_EQ(entry.first->getDefinedBlocks(), entry.second) << entry.first->getName();
    // The full expression saw every block since it began.
    EXPECT_EQ(fg_->fullExpression.blocks.size(), 5u);
}

TEST_F(ExpressionTest, BlocksAndPositions) {
    ICI::Block *a = fg_->newBlock();
    ICI::Block *b = fg_->newBlock();
    EXPECT_NE(a->getFirstLabel(), b->getFirstLabel());
    // After a return there is no current block, and entering one makes no jump.
    fg_->setCurrentBlock(nullptr, NodeIterator(), false, false);
    EXPECT_EQ(fg_->currentBlock, nullptr);
    fg_->setCurrentBlock(a, NodeIterator(), true, true);
    EXPECT_EQ(code(), "");
    EXPECT_TRUE(a->predEdges().empty());
    // Falling into a block jumps to its label, with an edge.
    fg_->setCurrentBlock(b, NodeIterator(), true, true);
    EXPECT_EQ(code(), "t0 m0 JMPl  c3(L3)\n");
    EXPECT_EQ(a->succEdges().size(), 1u);

    Node *one = num("1");
    Node *two = num("2");
    one->pos.line = two->pos.line = 7;
    one->pos.col = two->pos.col = 3;
    EXPECT_EQ(fg_->nodePosition(NodeIterator(one)), fg_->nodePosition(NodeIterator(two)));
    EXPECT_EQ(fg_->nodePosition(NodeIterator()), 0u);
    // A forced position stands for every node, a missing one too.
    Node *later = op(IRI::N_PLUS, intT(), {one, num("3")});
    later->pos.line = 6;
    fg_->setExpressionPosition(NodeIterator(later));
    Expr forced = fg_->forcedPosition;
    EXPECT_NE(forced, 0u);
    EXPECT_EQ(fg_->nodePosition(NodeIterator()), forced);
    int line, file, column;
    generator_->getCompileUnit()->exprTable()->getSourceLine(forced, line, file, column);
    EXPECT_EQ(line, 7);
    EXPECT_EQ(column, 3);
    fg_->setExpressionPosition(NodeIterator());
    EXPECT_EQ(fg_->forcedPosition, 0u);
}

// Inner functions reach an enclosing function's frame through the chain of saved frame bases.
TEST_F(ExpressionTest, EnclosingFunctionsFrames) {
    SmallObject *outerFn = IRI::ReserveObject(tree_->getRootBlock(), IRI::ObFun);
    SmallObject *middleFn = IRI::ReserveObject(tree_->getRootBlock(), IRI::ObFun);
    SmallObject *innerFn = IRI::ReserveObject(tree_->getRootBlock(), IRI::ObFun);
    auto outer = openFunction(*generator_, outerFn, "_outer");
    auto middle = openFunction(*generator_, middleFn, "_middle");
    fg_ = openFunction(*generator_, innerFn, "_inner");
    TypeElem *voidPtr = ptr(fund(IRI::TP_VOID));
    middle->outerGenerator = outer.get();
    middle->outerFrameVariable =
        middle->addVariableFunction(voidPtr, "__outer_FP", false, ICI::vbNone);
    fg_->outerGenerator = middle.get();
    fg_->outerFrameVariable = fg_->addVariableFunction(voidPtr, "__outer_FP", false, ICI::vbNone);
    SmallObject *x = variable("x", intT(), IRI::ST_AUTO);
    ICI::Variable *slot = outer->addVariableFunction(intT(), "x", true, ICI::vbNone);
    outer->enterLocal(x, slot);

    EXPECT_EQ(fg_->getOuterFunctionFP(innerFn, NodeIterator()), fg_->framePointer);
    EXPECT_EQ(code(), "");
    EXPECT_EQ(run(ref(x)), "t10 m0 LDor  c2(@-1) r1 ==>  r2 { 10} {}\n"
                           "t10 m0 LDor  c3(@-1:) r2 ==>  r3 { 10} {}\n"
                           "t1 m0 LDor  c4(@1:) r3 ==>  r4 { 10} {}\n");
    EXPECT_EQ(fg_->exprs().getLocalFunction(3), middle->function);
    EXPECT_EQ(fg_->exprs().getLocalFunction(4), outer->function);
    EXPECT_FALSE(slot->isRegister());
    EXPECT_FALSE(generator_->variables().contains(x));
}

TEST_F(ExpressionTest, LockRestoresOnEveryWayOut) {
    ICI::Block *saved = fg_->newBlock();
    ICI::Block *loop = fg_->newBlock();
    fg_->breakBlock = saved;
    try {
        Lock<ICI::Block *> lock(loop, &fg_->breakBlock);
        EXPECT_EQ(fg_->breakBlock, loop);
        throw std::runtime_error("left");
    } catch (const std::runtime_error &) {
    }
    EXPECT_EQ(fg_->breakBlock, saved);
    remover_chars suffixes("uUlL");
    std::string text = "10UL";
    text.erase(std::remove_if(text.begin(), text.end(), suffixes), text.end());
    EXPECT_EQ(text, "10");
}

// An initialiser that is all constants is copied from an image in the unit's data.
TEST_F(ExpressionTest, StaticImagesAndValueInitialisation) {
    TypeElem *three = arrayOf(intT(), 3);
    Node *list = aggregate({{integerNode("1"), integer("1")}, {integerNode("2"), integer("2")}});
    Reg destination = fg_->newRegister();
    EXPECT_TRUE(fg_->generateTryStaticInit(NodeIterator(list), NodeIterator(list), three,
                                           destination, false));
    EXPECT_EQ(code(), "t10 m0 LDI  c2(L2__copy_init) ==>  r3\n"
                      "t0 m0 MCOPY  c3(3) r3 r2\n");
    std::ostringstream out;
    generator_->getCompileUnit()->globalVarTable()->dumpAll(out);
    EXPECT_EQ(out.str(), "Variable: L2__copy_init, STATIC, size:3, align:1, reg: 0,offset: "
                         "0,offsetHint: 0\n"
                         "\tDATA, 1, type: 1, memSpec: 0\n"
                         "\tDATA, 2, type: 1, memSpec: 0\n"
                         "\tDATA, 0, type: 1, memSpec: 0\n");
    // A value that is not a constant is left to generated code.
    fresh();
    Node *unknown = aggregate({{IRI::CreateNode(IRI::N_DATA_REF), nullptr}});
    EXPECT_FALSE(fg_->generateTryStaticInit(NodeIterator(unknown), NodeIterator(unknown), three,
                                            fg_->newRegister(), false));
    EXPECT_EQ(code(), "");

    // Value initialisation zeroes a class with members and nothing of an empty one.
    fresh();
    SmallObject *full = record("F", IRI::CM_STRUCT, 64, {{"a", intT()}}, {0});
    IRI::setClassNonEmpty(full, true);
    SmallObject *empty = record("E", IRI::CM_STRUCT, 0, {}, {});
    auto constructorOf = [&](SmallObject *cls) {
        SmallObject *c = IRI::ReserveObject(IRI::getClassLocals(cls), IRI::ObFunMemb);
        IRI::InitFunction(c, 0, cls);
        IRI::setFunMembCtorDtor(c, 1);
        return c;
    };
    Reg object = fg_->newRegister();
    fg_->generateClassValueInit(NodeIterator(), constructorOf(full), object);
    fg_->generateClassValueInit(NodeIterator(), constructorOf(empty), object);
    EXPECT_EQ(code(), "t0 m0 MZERO  c2(2) r2\n");
}

TEST_F(ExpressionTest, ConstructorsAndDestructorsTakingTheHiddenFlag) {
    SmallObject *cls = record("C", IRI::CM_STRUCT, 32, {{"a", intT()}}, {0});
    auto member = [&](int kind, IRI::StorageE storage) {
        SmallObject *f = IRI::ReserveObject(IRI::getClassLocals(cls), IRI::ObFunMemb);
        IRI::InitFunction(f, 0, cls);
        IRI::setFunMembCtorDtor(f, kind);
        AllTTT::setStorage(f, storage);
        return f;
    };
    EXPECT_FALSE(fg_->isSecondParamCtorDtor(member(1, IRI::ST_MEMBER)));
    EXPECT_FALSE(fg_->isSecondParamCtorDtor(member(2, IRI::ST_MEMBER)));
    EXPECT_TRUE(fg_->isSecondParamCtorDtor(member(2, IRI::ST_VIRTUAL)));
    EXPECT_FALSE(fg_->isSecondParamCtorDtor(member(0, IRI::ST_VIRTUAL)));
}

// A function called directly is its label; the vector form of a destructor that takes the
// hidden flag is named apart and recorded for generation.
TEST_F(ExpressionTest, CallsOfFreeFunctions) {
    // Each argument is evaluated in order and passed with its type in the first list.
    SmallObject *f = freeFunction("f", intT(), {intT(), intT()});
    EXPECT_EQ(run(op(IRI::N_FUN_CALL, intT(), {ref(f), num("1"), num("2")})),
              "t1 m0 LDI  c3(1) ==>  r2\n"
              "t1 m0 LDI  c4(2) ==>  r3\n"
              "t1 m0 JSRl  c2(_f) r2 r3 ==>  r4 { 1 1} { 1}\n");
    EXPECT_EQ(result_.kind(), Result::kRegister);
    EXPECT_TRUE(generator_->functions().contains(f));
    EXPECT_EQ(generator_->functions()[f], nullptr);

    // Small integers are passed as int, to a declared parameter and to an ellipsis alike; a
    // float stays float.
    fresh();
    TypeElem *shortT = fund(IRI::TP_SHORT), *floatT = fund(IRI::TP_FLOAT);
    SmallObject *g = freeFunction("g", fund(IRI::TP_VOID), {charT()}, true);
    SmallObject *c = local("c", charT()), *s = local("s", shortT), *x = local("x", floatT);
    EXPECT_EQ(
        run(op(IRI::N_FUN_CALL, fund(IRI::TP_VOID), {ref(g), ref(c), ref(s), ref(x)}), kNothing),
        "t1 m1 LDor  c2(@1) r1 ==>  r2 { 10} {}\n"
        "t1 m3 LDor  c3(@2) r1 ==>  r3 { 10} {}\n"
        "t7 m0 LDor  c4(@3) r1 ==>  r4 { 10} {}\n"
        "t0 m0 JSRl  c5(_g) r2 r3 r4 ==>  r0 { 1 1 7} { 1}\n");

    // A reference parameter is given the variable's address.
    fresh();
    SmallObject *h = freeFunction("h", fund(IRI::TP_VOID), {IRI::addRef(intT())});
    SmallObject *i = local("i", intT());
    EXPECT_EQ(run(op(IRI::N_FUN_CALL, fund(IRI::TP_VOID), {ref(h), ref(i)}), kNothing),
              "t10 m0 LDI  c2(@1) ==>  r3\n"
              "t10 m0 ADD  r3 r1 ==>  r2\n"
              "t0 m0 JSRl  c3(_h) r2 ==>  r0 { 10} { 1}\n");

    // A char result comes back as int and is converted to char.
    fresh();
    SmallObject *k = freeFunction("k", charT(), {});
    EXPECT_EQ(run(op(IRI::N_FUN_CALL, charT(), {ref(k)})), "t1 m0 JSRl  c2(_k) ==>  r2 {} { 1}\n"
                                                           "t1 m1 CONV  r2 ==>  r3 { 1 0} {}\n");

    // Through a pointer: the pointer's value is the callee, read before the arguments.
    fresh();
    TypeElem *pointer =
        ptr(IRI::addFunType(1, intT(), std::vector<IRI::Btype>{intT()}.data(), nullptr, false,
                            false, false, IRI::LK_C, 0, IRI::RQ_NONE, nullptr));
    SmallObject *p = local("p", pointer);
    EXPECT_EQ(run(op(IRI::N_FUN_CALL, intT(), {ref(p), num("3")})),
              "t10 m0 LDor  c2(@1) r1 ==>  r2 { 10} {}\n"
              "t1 m0 LDI  c3(3) ==>  r3\n"
              "t1 m0 JSRr  r2 r3 ==>  r4 { 1} { 1}\n");
}

// An argument list given as one LIST supplies all its elements; the variable-argument builtins
// are known by their name and their one parameter before an ellipsis.
TEST_F(ExpressionTest, CallArgumentListsAndBuiltins) {
    SmallObject *f = freeFunction("f", intT(), {intT(), intT()});
    Node *list = op(IRI::N_LIST, nullptr, {num("1"), num("2")});
    EXPECT_EQ(run(op(IRI::N_FUN_CALL, intT(), {ref(f), list})),
              "t1 m0 LDI  c3(1) ==>  r2\n"
              "t1 m0 LDI  c4(2) ==>  r3\n"
              "t1 m0 JSRl  c2(_f) r2 r3 ==>  r4 { 1 1} { 1}\n");

    fresh();
    SmallObject *other = freeFunction("__builtin_va_arg", intT(), {intT(), intT()}, true);
    EXPECT_EQ(run(op(IRI::N_FUN_CALL, intT(), {ref(other), num("1"), num("2")})),
              "t1 m0 LDI  c3(1) ==>  r2\n"
              "t1 m0 LDI  c4(2) ==>  r3\n"
              "t1 m0 JSRl  c2(___builtin_va_arg) r2 r3 ==>  r4 { 1 1} { 1}\n");
    SmallObject *builtin = freeFunction("__builtin_va_arg", intT(), {intT()}, true);
    EXPECT_THROW(run(op(IRI::N_FUN_CALL, intT(), {ref(builtin), num("1")})), std::logic_error);
}

TEST_F(ExpressionTest, CallsWithClassValues) {
    SmallObject *cls = record("S", IRI::CM_STRUCT, 64, {{"a", intT()}, {"b", intT()}}, {0, 32});
    TypeElem *st = IRI::getClassType(cls);
    SmallObject *empty = record("E", IRI::CM_STRUCT, 0, {}, {});
    TypeElem *et = IRI::getClassType(empty);
    // A class by value is copied into a temporary whose address is passed; an empty class is
    // not copied.
    SmallObject *f = freeFunction("f", fund(IRI::TP_VOID), {st, et});
    SmallObject *a = local("a", st), *e = local("e", et);
    EXPECT_EQ(run(op(IRI::N_FUN_CALL, fund(IRI::TP_VOID), {ref(f), ref(a), ref(e)}), kNothing),
              "t10 m0 LDI  c2(@1) ==>  r3\n"
              "t10 m0 ADD  r3 r1 ==>  r2\n"
              "t10 m0 LDI  c3(@2) ==>  r5\n"
              "t10 m0 ADD  r5 r1 ==>  r4\n"
              "t10 m0 LDI  c5(@3) ==>  r7\n"
              "t10 m0 ADD  r7 r1 ==>  r6\n"
              "t0 m0 MCOPY  c6(2) r2 r6\n"
              "t10 m0 LDI  c7(@4) ==>  r9\n"
              "t10 m0 ADD  r9 r1 ==>  r8\n"
              "t0 m0 JSRl  c4(_f) r6 r8 ==>  r0 { 10 10} { 1}\n");

    // A class result is built in a temporary whose address is the hidden first argument; the
    // call's value is the temporary's location.
    fresh();
    SmallObject *g = freeFunction("g", st, {intT()});
    EXPECT_EQ(run(op(IRI::N_FUN_CALL, st, {ref(g), num("1")}), kLocation),
              "t1 m0 LDI  c3(1) ==>  r2\n"
              "t10 m0 LDI  c4(@1) ==>  r4\n"
              "t10 m0 ADD  r4 r1 ==>  r3\n"
              "t0 m0 JSRl  c2(_g) r3 r2 ==>  r0 { 10 1} { 1}\n");
    EXPECT_EQ(result_.kind(), Result::kRegOffset);
}

TEST_F(ExpressionTest, CallsOfMemberFunctions) {
    SmallObject *cls = record("C", IRI::CM_STRUCT, 32, {{"a", intT()}}, {0});
    TypeElem *ct = IRI::getClassType(cls);
    auto member = [&](const char *name, int kind, IRI::StorageE storage,
                      std::vector<IRI::Btype> parameters) {
        SmallObject *f = IRI::ReserveObject(IRI::getClassLocals(cls), IRI::ObFunMemb);
        f->ident = IRI::find_in_hash(name, true);
        IRI::InitFunction(f, 0, cls);
        IRI::setFunMembCtorDtor(f, kind);
        IRI::setFunMembType(f, IRI::addFunType(int(parameters.size()), intT(), parameters.data(),
                                               nullptr, false, false, false, IRI::LK_CPP, 0,
                                               IRI::RQ_NONE, nullptr));
        AllTTT::setStorage(f, storage);
        return f;
    };
    SmallObject *p = local("p", ptr(ct));
    // A new function with the pointer p among its locals.
    auto again = [&] {
        fresh();
        p = local("p", ptr(ct));
    };
    auto call = [&](SmallObject *f, Node *callee, std::initializer_list<Node *> operands) {
        Node *n = callNode(callee, intT(), operands);
        n->semantic = f;
        return n;
    };

    // Through an object: the object pointer is argument 0.
    SmallObject *m = member("m", 0, IRI::ST_MEMBER, {intT()});
    EXPECT_EQ(run(call(m, ref(p), {num("1")})), "t10 m0 LDor  c2(@1) r1 ==>  r2 { 10} {}\n"
                                                "t1 m0 LDI  c4(1) ==>  r3\n"
                                                "t1 m0 JSRl  c3(_m) r2 r3 ==>  r4 { 10 1} { 1}\n");

    // A static member through an object: the object is evaluated for its effects only.
    again();
    SmallObject *s = member("s", 0, IRI::ST_STATIC, {intT()});
    EXPECT_EQ(run(call(s, ref(p), {num("2")})), "t1 m0 LDI  c4(2) ==>  r2\n"
                                                "t1 m0 JSRl  c3(_s) r2 ==>  r3 { 1} { 1}\n");

    // A virtual destructor named with its class is called by its label, with the flag 1 after
    // the object pointer.
    again();
    SmallObject *d = member("~C", 2, IRI::ST_VIRTUAL, {});
    Node *qualified = op(IRI::N_QUAL_NAME, IRI::getFunMembType(d), {num("0"), num("0"), num("0")});
    static_cast<Node *>(NodeIterator(qualified).second())->semantic = cls;
    static_cast<Node *>(NodeIterator(qualified).third())->semantic = d;
    Node *destroy = call(nullptr, qualified, {});
    destroy->semantic = ref(p);
    EXPECT_EQ(run(destroy, kNothing), "t10 m0 LDor  c2(@1) r1 ==>  r2 { 10} {}\n"
                                      "t2 m0 LDI  c4(1) ==>  r3\n"
                                      "t0 m0 JSRl  c3(_.aC) r2 r3 ==>  r0 { 10 2} { 1}\n");

    // A constructor called without an object builds a temporary, whose location is the value.
    fresh();
    SmallObject *c = member("C", 1, IRI::ST_MEMBER, {intT()});
    EXPECT_EQ(run(call(nullptr, ref(c), {num("5")}), kLocation),
              "t10 m0 LDI  c3(@1) ==>  r3\n"
              "t10 m0 ADD  r3 r1 ==>  r2\n"
              "t1 m0 LDI  c4(5) ==>  r4\n"
              "t0 m0 JSRl  c2(_C) r2 r4 ==>  r0 { 10 1} { 1}\n");
    EXPECT_EQ(result_.kind(), Result::kRegOffset);

    // A class argument with a copy constructor is copied by calling it; a trivial copy
    // constructor called through an object is a block copy.
    again();
    SmallObject *a = local("a", ct);
    SmallObject *copy = member("C", 1, IRI::ST_MEMBER, {IRI::addRef(ct)});
    SmallObject *f = freeFunction("f", intT(), {ct});
    Node *byValue = call(nullptr, ref(f), {ref(a)});
    byValue->right->right->reserve = copy;
    EXPECT_EQ(run(byValue), "t10 m0 LDI  c3(@2) ==>  r3\n"
                            "t10 m0 ADD  r3 r1 ==>  r2\n"
                            "t10 m0 LDI  c5(@3) ==>  r5\n"
                            "t10 m0 ADD  r5 r1 ==>  r4\n"
                            "t0 m0 JSRl  c6(_C) r4 r2 ==>  r0 { 10 10} { 1}\n"
                            "t1 m0 JSRl  c4(_f) r4 ==>  r6 { 10} { 1}\n");
    again();
    a = local("a", ct);
    IRI::setFunMembTrivial(copy, true);
    EXPECT_EQ(run(call(copy, ref(p), {ref(a)}), kNothing),
              "t10 m0 LDor  c2(@1) r1 ==>  r2 { 10} {}\n"
              "t10 m0 LDI  c3(@2) ==>  r4\n"
              "t10 m0 ADD  r4 r1 ==>  r3\n"
              "t0 m0 MCOPY  c4(1) r3 r2\n");

    // An implicit default constructor called with only the object first value-initialises it.
    again();
    SmallObject *implicit = member("C", 1, IRI::ST_MEMBER, {});
    IRI::setFunMembImplicit(implicit, true);
    IRI::setClassNonEmpty(cls, true);
    EXPECT_EQ(run(call(implicit, ref(p), {}), kNothing),
              "t10 m0 LDor  c2(@1) r1 ==>  r2 { 10} {}\n"
              "t0 m0 MZERO  c4(1) r2\n"
              "t0 m0 JSRl  c3(_C) r2 ==>  r0 { 10} { 1}\n");

    // Virtual calls read the virtual table.
    again();
    SmallObject *v = member("v", 0, IRI::ST_VIRTUAL, {});
    EXPECT_THROW(run(call(v, ref(p), {})), SubsystemUnavailable);
}

TEST_F(ExpressionTest, FunctionAddresses) {
    SmallObject *cls = record("C", IRI::CM_STRUCT, 32, {{"a", intT()}}, {0});
    auto member = [&](const char *name, int kind, IRI::StorageE storage) {
        SmallObject *f = IRI::ReserveObject(IRI::getClassLocals(cls), IRI::ObFunMemb);
        f->ident = IRI::find_in_hash(name, true);
        IRI::InitFunction(f, 0, cls);
        IRI::setFunMembCtorDtor(f, kind);
        IRI::setFunMembType(f,
                            IRI::addFunType(0, fund(IRI::TP_VOID), nullptr, nullptr, false, false,
                                            false, IRI::LK_CPP, 0, IRI::RQ_NONE, nullptr));
        AllTTT::setStorage(f, storage);
        return f;
    };
    SmallObject *destructor = member("~C", 2, IRI::ST_VIRTUAL);
    SmallObject *constructor = member("C", 1, IRI::ST_MEMBER);
    SmallObject *plain = member("f", 0, IRI::ST_EXTERN);
    std::string name = generator_->mangler().mangle(destructor);
    Result r = fg_->getFunMembAddress(destructor, 0, NodeIterator(), true, true);
    EXPECT_EQ(r.kind(), Result::kConstant);
    EXPECT_EQ(fg_->exprs().getLabel(r.getConstant()), name + "__vector");
    EXPECT_TRUE(generator_->vectorDtorClasses().contains(destructor));
    EXPECT_TRUE(generator_->functions().contains(destructor));
    Result c = fg_->getFunMembAddress(constructor, 0, NodeIterator(), false, true);
    EXPECT_EQ(fg_->exprs().getLabel(c.getConstant()), generator_->mangler().mangle(constructor));
    EXPECT_FALSE(generator_->functions().contains(constructor));
    EXPECT_EQ(fg_->getFunMembAddress(plain, 0, NodeIterator(), true, false).kind(), Result::kEmpty);
    EXPECT_EQ(code(), "");
    // Through an object, a virtual function is read from the virtual table.
    EXPECT_THROW(fg_->getFunMembAddress(destructor, 5, NodeIterator(), true, false),
                 SubsystemUnavailable);
}

// The scope of a statement is that of the innermost block open before it; a complete nested
// block in between is skipped.
TEST_F(ExpressionTest, EnclosingBlockOfAStatement) {
    auto *outer = reinterpret_cast<IRI::BlockTables *>(uintptr_t(0x1000));
    auto *inner = reinterpret_cast<IRI::BlockTables *>(uintptr_t(0x2000));
    std::vector<Node *> chain;
    auto statement = [&](IRI::NodeTag tag, IRI::BlockTables *scope) {
        Node *n = IRI::CreateNode(tag);
        n->reserve = scope;
        if (!chain.empty()) {
            chain.back()->down = n;
            n->up = chain.back();
        }
        chain.push_back(n);
        return n;
    };
    Node *open = statement(IRI::N_START_BLCK, outer);
    statement(IRI::N_INTEGER, nullptr);
    statement(IRI::N_START_BLCK, inner);
    Node *inside = statement(IRI::N_INTEGER, nullptr);
    statement(IRI::N_END_BLOCK, nullptr);
    Node *after = statement(IRI::N_INTEGER, nullptr);
    EXPECT_EQ(fg_->getEnclosingBlock(NodeIterator(after)), outer);
    EXPECT_EQ(fg_->getEnclosingBlock(NodeIterator(inside)), inner);
    EXPECT_EQ(fg_->getEnclosingBlock(NodeIterator(open)), outer);
    open->up = nullptr;
    Node *alone = IRI::CreateNode(IRI::N_INTEGER);
    EXPECT_EQ(fg_->getEnclosingBlock(NodeIterator(alone)), nullptr);
}

// A constant with static storage inside a function gets a data object of its own.
TEST_F(ExpressionTest, StaticConstantsInsideFunctions) {
    SmallObject *fn = IRI::ReserveObject(tree_->getRootBlock(), IRI::ObFun);
    SmallObject *k = IRI::ReserveObject(tree_->getRootBlock(), IRI::ObCnst);
    k->ident = IRI::find_in_hash("k", true);
    IRI::setCnstType(k, intT());
    IRI::setCnstStorage(k, IRI::ST_STATIC);
    IRI::setCnstOwner(k, fn);
    generator_->tree().setCnstValueString(k, "4");
    define(k, integerNode("4"), integer("4"));
    EXPECT_EQ(run(op(IRI::N_UNARY_AND, ptr(intT()), {ref(k)})),
              "t10 m0 LDI  c3(L2__static__k) ==>  r2\n");
    EXPECT_EQ(run(op(IRI::N_UNARY_AND, ptr(intT()), {ref(k)})),
              "t10 m0 LDI  c3(L2__static__k) ==>  r2\n"
              "t10 m0 LDI  c3(L2__static__k) ==>  r3\n");
    ICI::Variable *v = fg_->getVariable(k);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->getBind(), ICI::vbStatic);
    EXPECT_FALSE(v->isRegister());
    std::ostringstream out;
    v->dump(out);
    EXPECT_EQ(out.str(), "Variable: L2__static__k, STATIC, size:1, align:1, reg: 0,offset: "
                         "0,offsetHint: 0\n"
                         "\tDATA, 4, type: 1, memSpec: 0\n");
}

// The instructions that compute and store a variable's new value are recorded in its debug
// entry; with nothing tracked nothing is recorded.
TEST_F(ExpressionTest, AssignmentsFeedTheDebugVariable) {
    // Debug entries live as long as the unit, as the generator's do.
    MMF::Arena &unitArena = generator_->getCompileUnit()->getArena();
    auto debugVariable = [&](const char *name) { return new (unitArena) ICI::DebugVariable(name); };
    SmallObject *x = local("x", intT());
    ICI::DebugVariable &entry = *debugVariable("x");
    fg_->getVariable(x)->setDebugVariable(&entry);
    run(op(IRI::N_PLUS, intT(), {ref(x), num("1")}));
    EXPECT_TRUE(entry.nodes.empty());
    fresh();
    x = local("x", intT());
    fg_->getVariable(x)->setDebugVariable(&entry);
    run(op(IRI::N_ASSIGN, intT(), {ref(x), num("5")}), kNothing);
    ASSERT_EQ(entry.nodes.size(), 1u);
    EXPECT_EQ(entry.nodes.front()->ops.size(), 2u);
    EXPECT_TRUE(fg_->dbgStates.empty());
    // Two tracked variables both see an instruction.
    ICI::DebugVariable &outer = *debugVariable("o");
    ICI::DebugVariable &inner = *debugVariable("i");
    fg_->dbgBegVar(&outer);
    fg_->dbgBegVar(&inner);
    fg_->dbgInsert(fg_->gen().nop(0, 0), true);
    fg_->dbgEndVar();
    fg_->dbgEndVar();
    EXPECT_EQ(outer.nodes.front()->ops.size(), 1u);
    EXPECT_EQ(inner.nodes.front()->ops.size(), 1u);
    EXPECT_EQ(inner.nodes.front()->ops.front(), outer.nodes.front()->ops.front());
}

} // namespace
} // namespace QOR::HCG::Testing
