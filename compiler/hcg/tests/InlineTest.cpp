// Calls expanded in place and assembler statements in whole hand-built functions: which calls
// the options let through, the size rating, the limits on nesting and recursion, returns and
// statics inside an expansion, and the inline-assembly instruction with the objects its text
// names.

#include "compiler/hcg/tests/BodyFixture.h"

#include "compiler/hcg/FunctionGenerator.h"
#include "compiler/ici/HighCode.h"
#include "compiler/tree/AsmNames.h"
#include "compiler/tree/TreeMemory.h"

#include <algorithm>

namespace QOR::HCG::Testing {
namespace {

class InlineTest : public BodyTest {
protected:
    static HighCodeGenerator::Options inlining(int mode) {
        HighCodeGenerator::Options options = noDebug();
        options.inlineMode = mode;
        return options;
    }
    // A function of the unit's own, declared inline when asked.
    SmallObject *internal(const char *name, TypeElem *result,
                          const std::vector<std::pair<const char *, TypeElem *>> &parameters,
                          bool declaredInline) {
        SmallObject *f = function(name, result, parameters);
        AllTTT::setStorage(f, IRI::ST_STATIC);
        AllTTT::setInline(f, declaredInline);
        return f;
    }
    Node *call(SmallObject *f, std::initializer_list<Node *> arguments) {
        return callNode(ref(f), IRI::getRetType(IRI::getType(f)), arguments);
    }
    // `static [inline] int sq(int x){ return x*x; }`
    SmallObject *square(bool declaredInline) {
        SmallObject *sq = internal("sq", intT(), {{"x", intT()}}, declaredInline);
        SmallObject *x = params_[0];
        body({ret(op(IRI::N_MULT, intT(), {ref(x), ref(x)}))});
        return sq;
    }
    // The body of ab, the function just declared with one int parameter:
    // `{ if (x < 0) return 0 - x; return x; }`, then `int g(int y){ return ab(y); }`.
    void absoluteValueAndCaller(SmallObject *ab) {
        SmallObject *x = params_[0];
        body({statement(IRI::N_IF, {less(ref(x), num("0")),
                                    ret(op(IRI::N_MINUS, intT(), {num("0"), ref(x)}))}),
              ret(ref(x))});
        function("g", intT(), {{"y", intT()}});
        body({ret(call(ab, {ref(params_[0])}))});
    }
    static int count(const std::string &text, const std::string &part) {
        int n = 0;
        for (std::size_t at = text.find(part); at != std::string::npos;
             at = text.find(part, at + part.size()))
            ++n;
        return n;
    }
    // The blocks of one function in a dump of blocks.
    static std::string section(const std::string &dump, const std::string &name) {
        std::size_t from = dump.find(name + ":\n");
        if (from == std::string::npos)
            return "";
        std::size_t to = dump.find("\n_", from);
        return dump.substr(from, to == std::string::npos ? std::string::npos : to + 1 - from);
    }
    // The unit's external references, one a line.
    std::string externals() {
        std::ostringstream out;
        generator_->getCompileUnit()->dumpExternRefs(out);
        return out.str();
    }
    // The function of the unit with the name.
    ICI::Function *unitFunction(const std::string &name) {
        for (ICI::Function *f : generator_->getCompileUnit()->getFunctions())
            if (f->getName() == name)
                return f;
        return nullptr;
    }
};

// Which modes expand a small function, declared inline or not; an expansion leaves no call
// and no definition of a declared-inline callee, a call marks the callee used.
TEST_F(InlineTest, TheModeDecidesWhichCallsAreExpanded) {
    SmallObject *sq = square(true);
    function("g", intT(), {{"y", intT()}});
    body({ret(call(sq, {ref(params_[0])}))});
    struct Case {
        bool declaredInline;
        int mode;
        bool expanded;
    };
    const Case cases[] = {{true, 0, false},  {true, 1, true},   {true, 2, true},
                          {true, 3, true},   {true, 4, true},   {true, 5, false},
                          {false, 1, false}, {false, 2, true},  {false, 3, false},
                          {false, 4, true},  {false, 0, false}, {false, -1, false}};
    for (const Case &c : cases) {
        AllTTT::setInline(sq, c.declaredInline);
        std::string dump = blocks(inlining(c.mode));
        std::string g = section(dump, "_g");
        SCOPED_TRACE(std::to_string(c.declaredInline) + " mode " + std::to_string(c.mode));
        EXPECT_EQ(count(g, "JSRl"), c.expanded ? 0 : 1);
        EXPECT_EQ(count(g, "MUL"), c.expanded ? 1 : 0);
        EXPECT_EQ(dump.find("_sq:") != std::string::npos, !c.expanded || !c.declaredInline);
    }
    // The argument is stored into the expansion's parameter, a local of g; the value comes
    // back in the call's result register, and the expansion jumps to the continuation block.
    AllTTT::setInline(sq, true);
    EXPECT_EQ(blocks(inlining(1)), R"(_g:
"L1"
  -> "L2"
  t0 m0 ENTRY  ==>  r1
  t1 m0 LDor  c3(@-1) r1 ==>  r2 { 10} {}
  t1 m0 STor  c6(@1) r1 r2 { 10} {}
  t1 m0 LDor  c6(@1) r1 ==>  r4 { 10} {}
  t1 m0 LDor  c6(@1) r1 ==>  r5 { 10} {}
  t1 m0 MUL  r5 r4 ==>  r6
  t1 m0 COPY  r6 ==>  r3
  t0 m0 JMPl  c5(L2)
"L2"
  -> END BLOCK:
  t1 m0 RTN  r3
)");
}

// A directly recursive function is expanded into itself as far as the limits allow: with the
// default limits twice (the call in its own body, then the call in that expansion), the third
// call stays a call. Each expansion stores the argument into its own copy of the parameter.
TEST_F(InlineTest, RecursionAndNestingAreBounded) {
    SmallObject *r = internal("r", intT(), {{"n", intT()}}, false);
    body({ret(call(r, {ref(params_[0])}))});
    struct Case {
        int depth;
        int recursion;
        int expansions;
    };
    for (const Case &c :
         {Case{8, 1, 2}, Case{8, 0, 1}, Case{1, 1, 1}, Case{0, 1, 0}, Case{2, 5, 2}}) {
        HighCodeGenerator::Options options = inlining(2);
        options.maxInlineDepth = c.depth;
        options.maxInlineRecursion = c.recursion;
        std::string dump = blocks(options);
        SCOPED_TRACE("depth " + std::to_string(c.depth) + " recursion " +
                     std::to_string(c.recursion));
        EXPECT_EQ(count(dump, "JSRl"), 1);
        EXPECT_EQ(count(dump, " STor "), c.expansions);
    }
}

// The rating: 5 for a floating type, 2 for a class, 1 for any other type or none, summed over a
// node, its operands and the statements after it. A body is rated once for the unit, not at
// each call, and only when the mode asks for it; the definitions after it do not count.
TEST_F(InlineTest, RatingOfTypesNodesAndBodies) {
    SmallObject *cls = record("S", IRI::CM_STRUCT, 32, {{"m", intT()}}, {0});
    TypeElem *doubleT = fund(IRI::TP_DOUBLE);
    SmallObject *sq = internal("sq", doubleT, {{"d", doubleT}}, true);
    SmallObject *d = params_[0];
    Node *product = op(IRI::N_MULT, doubleT, {ref(d), ref(d)});
    Node *result = ret(product);
    body({result});
    SmallObject *big = internal("big", intT(), {{"x", intT()}}, true);
    std::vector<Node *> statements;
    for (int i = 0; i < 120; ++i)
        statements.push_back(ref(params_[0]));
    body(statements);
    function("g", doubleT, {{"y", doubleT}});
    body({call(big, {num("1")}),
          ret(op(IRI::N_PLUS, doubleT,
                 {call(sq, {ref(params_[0])}), call(sq, {ref(params_[0])})}))});

    functions(inlining(1));
    FunctionGenerator probe(generator_.get(), false, 0);
    EXPECT_EQ(probe.rateInline(static_cast<TypeElem *>(nullptr)), 1);
    EXPECT_EQ(probe.rateInline(intT()), 1);
    EXPECT_EQ(probe.rateInline(IRI::addPtr(intT())), 1);
    EXPECT_EQ(probe.rateInline(fund(IRI::TP_FLOAT)), 5);
    EXPECT_EQ(probe.rateInline(doubleT), 5);
    EXPECT_EQ(probe.rateInline(IRI::getClassType(cls)), 2);
    EXPECT_EQ(probe.rateInline(NodeIterator(product)), 15);
    // The return statement with its operand, and the end of its scope after it.
    EXPECT_EQ(probe.rateInline(NodeIterator(result)), 17);

    // Mode 1: the square is expanded twice, rated once; the large function is called.
    std::string dump = blocks(inlining(1));
    std::string g = section(dump, "_g");
    EXPECT_EQ(count(g, "JSRl"), 1);
    EXPECT_EQ(count(g, "MUL"), 2);
    auto &ratings = generator_->inlineRatings();
    EXPECT_EQ(ratings.size(), 2u);
    EXPECT_LE(ratings[sq], 99);
    EXPECT_GT(ratings[big], 99);
    // Mode 3 takes every declared-inline function and rates none.
    g = section(blocks(inlining(3)), "_g");
    EXPECT_EQ(count(g, "JSRl"), 0);
    EXPECT_TRUE(generator_->inlineRatings().empty());
}

// A return inside an expansion copies its value into the call's result register and jumps to
// the continuation; both returns of the body meet there.
TEST_F(InlineTest, ReturnsOfAnExpansionJumpToItsContinuation) {
    SmallObject *ab = internal("ab", intT(), {{"x", intT()}}, true);
    absoluteValueAndCaller(ab);
    EXPECT_EQ(blocks(inlining(3)), R"(_g:
"L1"
  -> "L3"
  -> "L4"
  t0 m0 ENTRY  ==>  r1
  t1 m0 LDor  c3(@-1) r1 ==>  r2 { 10} {}
  t1 m0 STor  c6(@1) r1 r2 { 10} {}
  t1 m0 LDI  c9(0) ==>  r4
  t1 m0 LDor  c6(@1) r1 ==>  r5 { 10} {}
  t1 m0 CMPlt  r5 r4 ==>  r6
  t0 m0 BR  c7(L3) c8(L4) r6
"L2"
  -> END BLOCK:
  t1 m0 RTN  r3
"L3"
  -> "L2"
  t1 m0 LDor  c6(@1) r1 ==>  r7 { 10} {}
  t1 m0 LDI  c9(0) ==>  r8
  t1 m0 SUB  r8 r7 ==>  r9
  t1 m0 COPY  r9 ==>  r3
  t0 m0 JMPl  c5(L2)
"L4"
  -> "L2"
  t1 m0 LDor  c6(@1) r1 ==>  r10 { 10} {}
  t1 m0 COPY  r10 ==>  r3
  t0 m0 JMPl  c5(L2)
)");
}

// With exceptions on, an expansion of a noexcept function links the throw list's try block on
// entry and unlinks it on each of its ways out (its two returns).
TEST_F(InlineTest, AnExpansionGuardsTheThrowListOfItsFunction) {
    SmallObject *ab = internal("ab", intT(), {{"x", intT()}}, true);
    Node *nothrow = IRI::CreateNode(IRI::N_NOEXCEPT2);
    nothrow->reserve = reinterpret_cast<void *>(uintptr_t(1));
    IRI::Btype parameter(intT());
    IRI::setFunType(ab, IRI::addFunType(1, intT(), &parameter, nullptr, false, false, false,
                                        IRI::LK_C, 0, IRI::RQ_NONE, nothrow));
    absoluteValueAndCaller(ab);
    HighCodeGenerator::Options options = inlining(3);
    options.exceptions = true;
    EXPECT_EQ(section(blocks(options), "_g"), R"(_g:
"L1"
  -> "L3"
  -> "L4"
  t0 m0 ENTRY  ==>  r1
  t1 m0 LDor  c3(@-1) r1 ==>  r2 { 10} {}
  t10 m0 LDI  c7(__noexceptSpecifictionCatchTypes) ==>  r4
  t10 m0 STor  c9(@1 + 2) r1 r4 { 10} {}
  t10 m0 LDor  c10(__curTryBlock) r0 ==>  r5 { 10} {}
  t10 m0 STor  c6(@1) r1 r5 { 10} {}
  t10 m0 LDI  c6(@1) ==>  r7
  t10 m0 ADD  r7 r1 ==>  r6
  t10 m0 STor  c10(__curTryBlock) r0 r6 { 10} {}
  t1 m0 STor  c11(@2) r1 r2 { 10} {}
  t1 m0 LDI  c14(0) ==>  r8
  t1 m0 LDor  c11(@2) r1 ==>  r9 { 10} {}
  t1 m0 CMPlt  r9 r8 ==>  r10
  t0 m0 BR  c12(L3) c13(L4) r10
"L2"
  -> END BLOCK:
  t1 m0 RTN  r3
"L3"
  -> "L2"
  t1 m0 LDor  c11(@2) r1 ==>  r11 { 10} {}
  t1 m0 LDI  c14(0) ==>  r12
  t1 m0 SUB  r12 r11 ==>  r13
  t10 m0 LDor  c6(@1) r1 ==>  r14 { 10} {}
  t10 m0 STor  c10(__curTryBlock) r0 r14 { 10} {}
  t1 m0 COPY  r13 ==>  r3
  t0 m0 JMPl  c5(L2)
"L4"
  -> "L2"
  t1 m0 LDor  c11(@2) r1 ==>  r15 { 10} {}
  t10 m0 LDor  c6(@1) r1 ==>  r16 { 10} {}
  t10 m0 STor  c10(__curTryBlock) r0 r16 { 10} {}
  t1 m0 COPY  r15 ==>  r3
  t0 m0 JMPl  c5(L2)
)");
}

// A static of a function expanded twice is one variable of the unit.
TEST_F(InlineTest, ExpansionsShareTheStaticsOfTheirFunction) {
    SmallObject *next = internal("next", intT(), {}, true);
    SmallObject *c = local("c", intT(), IRI::ST_STATIC);
    body({datum(c, num("0"), integer("0")), assign(c, op(IRI::N_PLUS, intT(), {ref(c), num("1")})),
          ret(ref(c))});
    function("g", intT(), {});
    body({ret(op(IRI::N_PLUS, intT(), {call(next, {}), call(next, {})}))});
    std::string dump = blocks(inlining(3));
    EXPECT_EQ(dump.find("_next:"), std::string::npos);
    EXPECT_EQ(count(dump, "__static__c"), 6);
    std::ostringstream globals;
    generator_->getCompileUnit()->globalVarTable()->dumpAll(globals);
    EXPECT_EQ(count(globals.str(), "Variable: "), 1);
}

// A static that needs a guarded first pass keeps only its own function from expansion: a
// function defined before it is still expanded, and it is still expanded inside that function.
TEST_F(InlineTest, OnlyTheCalleesOwnGuardedStaticKeepsItFromExpansion) {
    SmallObject *sq = square(true);
    function("g", intT(), {{"y", intT()}});
    body({ret(call(sq, {ref(params_[0])}))});
    SmallObject *once = internal("once", intT(), {}, true);
    SmallObject *s = local("s", intT(), IRI::ST_STATIC);
    body({datum(s, call(sq, {num("2")})), ret(ref(s))});
    function("h", intT(), {});
    body({ret(call(once, {}))});
    std::string dump = blocks(inlining(3));
    EXPECT_EQ(count(section(dump, "_g"), "JSRl"), 0);
    EXPECT_EQ(count(section(dump, "_once"), "JSRl"), 0);
    EXPECT_EQ(count(section(dump, "_h"), "JSRl"), 1);
}

// An assembler statement stands in a block of its own between two fall-through jumps, its text
// unchanged, each named object paired with what denotes it: a parameter its frame slot (and the
// parameter leaves the register candidates), a label its block (which gains an edge from the
// statement), a function and a global their external names (both declared as used), a static
// local its variable's name, an object of no such kind nothing.
TEST_F(InlineTest, AssemblerStatements) {
    SmallObject *h = freeFunction("h", voidT(), {});
    SmallObject *gv = variable("gv", intT(), IRI::ST_EXTERN);
    function("f", intT(), {{"a", intT()}, {"b", intT()}});
    SmallObject *a = params_[0];
    SmallObject *s = local("s", intT(), IRI::ST_STATIC);
    Node *target = label("done", nullptr);
    SmallObject *cls = record("S", IRI::CM_STRUCT, 32, {{"m", intT()}}, {0});
    std::vector<SmallObject *> named{a,  static_cast<SmallObject *>(target->semantic), h, gv, s,
                                     cls};
    auto *names = static_cast<IRI::AsmNames *>(
        IRI::place_forever(unsigned(sizeof(IRI::AsmNames) + named.size() * sizeof(SmallObject *))));
    names->text = const_cast<char *>("ld a, done\n\tcall h, gv, s");
    names->count = named.size();
    std::copy(named.begin(), named.end(), names->objects());
    Node *statement = IRI::CreateNode(IRI::N_ASM);
    statement->semantic = names;
    body({datum(s, num("0"), integer("0")), statement, ret(ref(params_[1])), target, ret(ref(a))});
    EXPECT_EQ(blocks(), R"(_f:
"L1"
  -> "L3"
  t0 m0 ENTRY  ==>  r1
  t0 m0 JMPl  c5(L3)
"L3"
  -> "L4__label__done"
  -> "L5"
  t0 m0 ASMINLINE 
  t0 m0 JMPl  c10(L5)
"L4__label__done"
  -> END BLOCK:
  t1 m0 LDor  c3(@-1) r1 ==>  r3 { 10} {}
  t1 m0 RTN  r3
"L5"
  -> END BLOCK:
  t1 m0 LDor  c4(@-2) r1 ==>  r2 { 10} {}
  t1 m0 RTN  r2
)");

    ICI::Function *f = unitFunction("_f");
    const ICI::HC::AsmInlineOperation *assembly = nullptr;
    for (int i = 1; i <= f->getCFG()->blocksCount(); ++i)
        for (ICI::Instruction *instruction : f->getCFG()->getBlockByNum(i)->instructionList())
            if (auto *o = dynamic_cast<const ICI::HC::AsmInlineOperation *>(
                    instruction->firstOperation()))
                assembly = o;
    ASSERT_NE(assembly, nullptr);
    EXPECT_EQ(assembly->getInlineText(), "ld a, done\n\tcall h, gv, s");
    std::string pairs;
    for (const ICI::InlineAsmSubst &pair : *assembly->getSubstTable()) {
        std::ostringstream value;
        f->exprTable()->dumpExpr(value, pair.value);
        pairs += pair.name + "=" + value.str() + " ";
    }
    EXPECT_EQ(pairs, "a=@-1 done=L4__label__done h=_h gv=_gv s=L2__static__s S= ");
    std::ostringstream parameters;
    f->paramVarTable()->dumpAll(parameters);
    EXPECT_EQ(parameters.str(),
              "Variable: a, LOCAL, size:1, align:1, reg: 0,offset: 3,offsetHint: 0\n"
              "Variable: b, LOCAL, size:1, align:1, inReg, reg: 0,offset: 4,offsetHint: 0\n");
    EXPECT_EQ(externals(),
              "--- external references ---\n_gv 0 0\n_h 1 0\n--- end of external references ---\n");
}

} // namespace
} // namespace QOR::HCG::Testing
