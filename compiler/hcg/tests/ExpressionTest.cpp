// Expressions lowered into high code, as golden texts of the instructions made for hand-built
// trees in a function opened as the per-function entry opens it.

#include "compiler/hcg/tests/FunctionFixture.h"
#include "compiler/hcg/tests/HcgFixture.h"

#include "compiler/app/kernel/Unavailable.h"
#include "compiler/tree/Ident.h"
#include "compiler/tree/ObjectAttributes.h"
#include "compiler/tree/TreeMemory.h"

#include <functional>
#include <sstream>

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
    Node *ref(SmallObject *o) {
        Node *n = IRI::CreateNode(IRI::N_DATA_REF);
        n->semantic = o;
        n->ntype = IRI::getType(o);
        return n;
    }
    Node *op(IRI::NodeTag tag, TypeElem *type, std::initializer_list<Node *> operands) {
        Node *n = IRI::CreateNode(tag);
        n->ntype = type;
        Node *previous = n;
        for (Node *operand : operands) {
            Node *cell = IRI::CreateNode(IRI::N_LIST);
            cell->down = operand;
            if (operand != nullptr)
                operand->up = cell;
            previous->right = cell;
            cell->left = previous;
            previous = cell;
        }
        return n;
    }
    Node *num(const char *text, TypeElem *type = nullptr) {
        Node *n = integerNode(text);
        if (type != nullptr)
            n->ntype = type;
        return n;
    }
    // The instructions made after the entry, one line each without the source position, block
    // starts and the entry left out.
    std::string code() {
        std::ostringstream out;
        ICI::CFG *cfg = fg_->function->getCFG();
        for (int i = 1; i <= cfg->blocksCount(); ++i)
            cfg->getBlockByNum(i)->dumpInstructions(out, nullptr);
        std::istringstream lines(out.str());
        std::string text;
        for (std::string line; std::getline(lines, line);) {
            if (line.find("\tNOP\t") != std::string::npos ||
                line.find("\tENTRY\t") != std::string::npos)
                continue;
            std::size_t type = line.find(" t");
            line = line.substr(type == std::string::npos ? 0 : type + 1);
            for (char &c : line)
                if (c == '\t')
                    c = ' ';
            if (line.size() >= 6 && line.compare(line.size() - 6, 6, " {} {}") == 0)
                line.resize(line.size() - 6);
            text += line + "\n";
        }
        return text;
    }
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

} // namespace
} // namespace QOR::HCG::Testing
