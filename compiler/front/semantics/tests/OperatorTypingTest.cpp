// Tests of the built-in operator typing: the built-in candidates' signatures in trial mode (as a
// table), the diagnostics and tree changes of the real typing, the conditional operator, the
// operator nodes the parser builds and the resolution of class operands.

#include "compiler/app/kernel/Options.h"
#include "compiler/front/semantics/CheckTypes.h"
#include "compiler/front/semantics/ExpressionTyping.h"
#include "compiler/front/semantics/Overloading.h"
#include "compiler/front/semantics/Selectors.h"
#include "compiler/front/semantics/Tree2.h"
#include "compiler/front/semantics/tests/FakeConversions.h"
#include "compiler/front/semantics/tests/OverloadingFixture.h"
#include "compiler/tree/NodeOps.h"

namespace QOR::FEC::testing {
namespace {

class OperatorTypingTest : public OverloadingTest {
protected:
    void SetUp() override {
        OverloadingTest::SetUp();
        insertedConversions.clear();
    }

    TypeElem *ptr(TypeElem *t) { return addPtr(t); }

    // The built-in candidate of tag for the operand types: its function type, or null.
    TypeElem *candidate(NodeTag tag, TypeElem *a, TypeElem *b) {
        Node *op = CreateNode(tag);
        TypeElem *sig = nullptr;
        TypeElem *r = Check_Types(op, a, b, nullptr, nullptr, true, &sig);
        if (r == nullptr)
            return nullptr;
        EXPECT_EQ(getRetType(sig), r);
        return sig;
    }

    // An operator node over operand expressions of the types, all lvalues.
    Node *tree(NodeTag tag, Node *a, Node *b) {
        Node *op = CreateNode(tag);
        host.nodes.insert_or_assign(op, FTB::SourcePos(-1, 0, 0));
        return b != nullptr ? CreateBinTree(op, a, b) : CreateUnTree(op, a);
    }

    // Types the node for real; the diagnostics shown, "typed" appended when it kept a type.
    std::string typed(Node *op) {
        Node *a = Operand(op, 0);
        Node *b = Operand(op, 1);
        try {
            Check_Types(op, NType(a), b != nullptr ? NType(b) : nullptr, nullptr, nullptr, false,
                        nullptr);
        } catch (const Btype &) {
            return shown();
        }
        return shown() + "typed";
    }

    SmallObject *incomplete(const char *name) {
        SmallObject *cls = makeClass(name);
        setClassForward(cls, 1);
        return cls;
    }
};

TEST_F(OperatorTypingTest, BuiltInCandidateSignatures) {
    TypeElem *i = t(TP_INT), *s = t(TP_SHORT), *d = t(TP_DOUBLE), *ll = t(TP_LLONG);
    TypeElem *b = t(TP_BOOL), *pi = ptr(i), *pc = ptr(t(TP_CHAR)), *pv = ptr(t(TP_VOID));
    TypeElem *cpi = ptr(addConst(i));
    struct Case {
        NodeTag tag;
        TypeElem *a, *b;
        TypeElem *result, *left, *right; // null result: no candidate
    } cases[] = {
        {N_MULT, s, s, i, i, i},
        {N_AND, s, s, i, i, i},
        {N_DIVIDE, i, d, d, i, d},
        {N_REST, d, i, nullptr, nullptr, nullptr},
        {N_LEFT_SHIFT, s, ll, i, i, ll},
        {N_LOG_AND, i, pi, b, b, b},
        {N_PLUS, i, pi, pi, ptrdiff_t_type, pi},
        {N_PLUS, pi, i, pi, pi, ptrdiff_t_type},
        {N_MINUS, pi, cpi, ptrdiff_t_type, cpi, cpi},
        {N_MINUS, pi, pc, nullptr, nullptr, nullptr},
        {N_LESS_THAN, pi, cpi, b, cpi, cpi},
        {N_EQ, pv, pi, b, pv, pv},
        {N_INDEX, i, pi, addRef(i), ptrdiff_t_type, pi},
        {N_INDEX, pi, i, addRef(i), pi, ptrdiff_t_type},
        {N_REST_ASSIGN, addRef(s), ll, addRef(s), addRef(s), ll},
        {N_MULT_ASSIGN, addRef(s), d, s, addRef(s), d},
        {N_QUESTION, i, i, nullptr, nullptr, nullptr},
    };
    for (const Case &c : cases) {
        TypeElem *sig = candidate(c.tag, c.a, c.b);
        SCOPED_TRACE(NodeName(CreateNode(c.tag)));
        if (c.result == nullptr) {
            EXPECT_EQ(sig, nullptr);
            continue;
        }
        ASSERT_NE(sig, nullptr);
        EXPECT_EQ(getRetType(sig), c.result);
        EXPECT_EQ(getParamType(sig, 0), Btype(c.left));
        EXPECT_EQ(getParamType(sig, 1), Btype(c.right));
    }
    EXPECT_EQ(shown(), "") << "trial mode reports nothing";
    TypeElem *unary = candidate(N_COMPLMNT, s, nullptr);
    ASSERT_NE(unary, nullptr);
    EXPECT_EQ(getNumPars(unary), 1);
    EXPECT_EQ(getRetType(unary), i);
}

TEST_F(OperatorTypingTest, IncompletePointeesOfferNoCandidateAndReportNothing) {
    SmallObject *cls = incomplete("Incomplete");
    TypeElem *p = ptr(getClassType(cls));
    EXPECT_EQ(candidate(N_PLUS, p, t(TP_INT)), nullptr);
    EXPECT_EQ(candidate(N_MINUS, p, p), nullptr);
    EXPECT_EQ(candidate(N_UNARY_MUL, p, nullptr), nullptr);
    EXPECT_EQ(candidate(N_PLUS, ptr(t(TP_VOID)), t(TP_INT)), nullptr);
    EXPECT_EQ(shown(), "");
}

TEST_F(OperatorTypingTest, RejectionsAndTheirMessages) {
    TypeElem *i = t(TP_INT), *d = t(TP_DOUBLE), *pi = ptr(i);
    struct Case {
        NodeTag tag;
        TypeElem *a, *b;
        const char *message;
    } cases[] = {
        {N_REST, i, d, "0166: Cannot apply '%' operator for operands of types 'int' and 'double'"},
        {N_REST, d, d, "0167: Cannot apply '%' operator for operands of type 'double'"},
        {N_MINUS, pi, ptr(t(TP_CHAR)),
         "0172: Cannot apply binary '-' operator for pointers of "
         "different types 'char' and 'int'"},
        {N_NEGATION, t(TP_VOID), nullptr, "0165: Operand of unary '!' operator cannot be"},
        {N_MULT, pi, i, "0166: Cannot apply '*' operator"},
        {N_LESS_THAN, pi, ptr(t(TP_CHAR)), "0075: Cannot determine composite type"},
        {N_UNARY_MUL, i, nullptr,
         "0168: Cannot apply unary '*' operator for operand of type 'int'"},
    };
    for (const Case &c : cases) {
        Node *op = tree(c.tag, expr(c.a, true), c.b != nullptr ? expr(c.b, true) : nullptr);
        const std::string out = typed(op);
        EXPECT_NE(out.find(c.message), std::string::npos) << out;
        EXPECT_EQ(out.find("typed"), std::string::npos) << out;
    }
}

TEST_F(OperatorTypingTest, NullPointerConstantsInEquality) {
    TypeElem *pi = ptr(t(TP_INT));
    Node *zero = tree(N_EQ, expr(pi, true), literal("0"));
    EXPECT_EQ(typed(zero), "typed");
    EXPECT_EQ(NType(zero), t(TP_BOOL));
    EXPECT_EQ(NType(Operand(zero, 1)), pi) << "the literal is converted to the pointer type";
    Node *one = tree(N_EQ, expr(pi, true), literal("1"));
    const std::string out = typed(one);
    EXPECT_NE(out.find("0166: Cannot apply '==' operator for operands of types 'int *' and 'int'"),
              std::string::npos)
        << out;
}

TEST_F(OperatorTypingTest, RealTypingConvertsOperandsAndSetsTheNode) {
    TypeElem *s = t(TP_SHORT), *i = t(TP_INT), *ll = t(TP_LLONG);
    Node *a = expr(s, true), *b = expr(s, true);
    Node *op = tree(N_AND, a, b);
    EXPECT_EQ(typed(op), "typed");
    EXPECT_EQ(NType(op), i);
    EXPECT_FALSE(L_Value(op));
    EXPECT_EQ(insertedConversions.size(), 2u) << "both operands become int";
    Node *shift = tree(N_LEFT_SHIFT, expr(s, true), expr(ll, true));
    EXPECT_EQ(typed(shift), "typed");
    EXPECT_EQ(NType(shift), i) << "a shift keeps the promoted left type";
    EXPECT_EQ(NType(Operand(shift, 1)), ll);
    // A comma expression has the right operand's type and lvalue-ness, nothing converted.
    insertedConversions.clear();
    Node *comma = tree(N_COMMA, expr(s, false), expr(ll, true));
    EXPECT_EQ(typed(comma), "typed");
    EXPECT_EQ(NType(comma), ll);
    EXPECT_TRUE(L_Value(comma));
    EXPECT_TRUE(insertedConversions.empty());
    // A pointer step records the element size (one 32-bit unit for an int).
    Node *step = tree(N_PLUS, expr(ptr(i), true), expr(i, false));
    EXPECT_EQ(typed(step), "typed");
    EXPECT_EQ(intptr_t(ReserveOffset(step)), 1);
    EXPECT_EQ(NType(step), ptr(i));
}

TEST_F(OperatorTypingTest, SubscriptsAddressesAndMemberPointers) {
    TypeElem *i = t(TP_INT), *pi = ptr(i);
    Node *braced = CreateNode(N_AGGREGATE);
    NType(braced) = i; // typed, so that the operator does not type the list itself
    // i[p] is typed as p[i]: the operands change places in the tree.
    Node *index = expr(i, false), *pointer = expr(pi, false);
    Node *sub = tree(N_INDEX, index, pointer);
    EXPECT_EQ(typed(sub), "typed");
    EXPECT_EQ(Operand(sub, 0), pointer);
    EXPECT_EQ(Operand(sub, 1), index);
    EXPECT_EQ(NType(sub), addRef(i));
    EXPECT_TRUE(L_Value(sub));
    struct Case {
        NodeTag tag;
        Node *a, *b;
        const char *message;
    } cases[] = {
        {N_PLUS, expr(i, false), braced, "0145: Aggregate initializer for '' is not allowed"},
        {N_UNARY_MINUS, expr(pi, false), nullptr, "0168: Cannot apply unary '-' operator"},
        {N_DOT_STAR, expr(type(klass("K")), true), expr(i, false),
         "0256: Pointer to class member required"},
        {N_UNARY_AND, expr(i, false), nullptr, "0162: Operand is not an lvalue in unary '&'"},
    };
    for (const Case &c : cases) {
        if (c.b != nullptr)
            host.nodes.insert_or_assign(c.b, FTB::SourcePos(-1, 0, 0));
        const std::string out = typed(tree(c.tag, c.a, c.b));
        EXPECT_NE(out.find(c.message), std::string::npos) << out;
        EXPECT_EQ(out.find("typed"), std::string::npos) << out;
    }
    // The address of a register variable is only warned about outside the C dialect's rule.
    SmallObject *r = variable("r", nullptr, ST_REGISTER);
    Node *ref = CreateDataRefNode(r);
    host.nodes.insert_or_assign(ref, FTB::SourcePos(-1, 0, 0));
    NType(ref) = i;
    L_Value(ref) = true;
    Node *address = tree(N_UNARY_AND, ref, nullptr);
    const std::string out = typed(address);
    EXPECT_NE(out.find("warning 0274"), std::string::npos) << out;
    EXPECT_NE(out.find("typed"), std::string::npos) << out;
    EXPECT_EQ(NType(address), pi);
}

TEST_F(OperatorTypingTest, IncrementsAndAssignments) {
    TypeElem *b = t(TP_BOOL), *i = t(TP_INT);
    EXPECT_NE(typed(tree(N_POST_DEC, expr(b, true), nullptr))
                  .find("0257: Cannot apply '--' operator for operand of type 'bool'"),
              std::string::npos);
    const std::string warned = typed(tree(N_PRE_INC, expr(b, true), nullptr));
    EXPECT_NE(warned.find("warning 0258"), std::string::npos) << warned;
    EXPECT_NE(warned.find("typed"), std::string::npos);
    EXPECT_NE(typed(tree(N_POST_INC, expr(i, false), nullptr))
                  .find("0149: Operand is not an lvalue in postfix '++' operator"),
              std::string::npos);
    SmallObject *e = named(ObEnum, "E");
    setEnumUnder(e, i);
    EXPECT_NE(typed(tree(N_PRE_INC, expr(createEnumType(e), true), nullptr)).find("0148"),
              std::string::npos)
        << "also an unscoped enumeration";
    const std::string constant = typed(tree(N_ASSIGN, expr(addConst(i), true), expr(i, false)));
    EXPECT_NE(constant.find("0110: Cannot assign a value to object of constant type 'int const '"),
              std::string::npos)
        << constant;
    EXPECT_NE(typed(tree(N_ASSIGN, expr(i, false), expr(i, false))).find("0169"),
              std::string::npos);
    Node *assign = tree(N_ASSIGN, expr(i, true), expr(t(TP_DOUBLE), false));
    EXPECT_EQ(typed(assign), "typed");
    EXPECT_TRUE(L_Value(assign));
    EXPECT_EQ(NType(Operand(assign, 1)), i) << "the double is converted to int";
    Node *mod = tree(N_REST_ASSIGN, expr(t(TP_SHORT), true), expr(t(TP_LONG), false));
    EXPECT_EQ(typed(mod), "typed");
    EXPECT_EQ(NType(mod), addRef(t(TP_SHORT)));
    EXPECT_EQ(static_cast<TypeElem *>(Reserve(mod)), t(TP_LONG)) << "the computation type";
}

TEST_F(OperatorTypingTest, EnumerationAssignmentUnderTheOldStyleOption) {
    SmallObject *e = named(ObEnum, "E");
    setEnumUnder(e, t(TP_INT));
    TypeElem *et = createEnumType(e);
    const std::string out = typed(tree(N_ASSIGN, expr(et, true), expr(t(TP_INT), false)));
    EXPECT_EQ(out, "command line: error 0046: C style - 'int' cannot be converted to 'enum E'\n");
    // As a warning the conversion is made and the assignment stays typed.
    optSetOldStyle(true);
    Node *assign = tree(N_ASSIGN, expr(et, true), expr(t(TP_INT), false));
    const std::string lenient = typed(assign);
    optSetOldStyle(false);
    EXPECT_NE(lenient.find("warning 0046"), std::string::npos) << lenient;
    EXPECT_NE(lenient.find("typed"), std::string::npos) << lenient;
    EXPECT_EQ(NType(assign), et);
    EXPECT_EQ(NType(Operand(assign, 1)), et);
}

TEST_F(OperatorTypingTest, ConditionalOperator) {
    TypeElem *s = t(TP_SHORT), *l = t(TP_LONG), *i = t(TP_INT);
    struct Case {
        TypeElem *a, *b, *result, *second, *third;
    } cases[] = {
        {s, l, l, i, l},
        {s, s, s, s, s},
        {ptr(i), ptr(addConst(i)), ptr(addConst(i)), ptr(i), ptr(addConst(i))},
    };
    for (const Case &c : cases) {
        Node *q = CreateNode(N_QUESTION);
        TypeElem *a = c.a, *b = c.b, *sig = nullptr;
        TypeElem *r = ProcessQuest(q, t(TP_BOOL), &a, &b, nullptr, nullptr, true, &sig, nullptr);
        ASSERT_EQ(r, c.result);
        EXPECT_EQ(getParamType(sig, 0), Btype(t(TP_BOOL)));
        EXPECT_EQ(getParamType(sig, 1), Btype(c.second));
        EXPECT_EQ(getParamType(sig, 2), Btype(c.third));
    }
    // Two int lvalues give an int lvalue; int and void give no type and ask for error 112.
    Node *q = tree(N_QUESTION, expr(t(TP_BOOL), false), nullptr);
    Node *e1 = expr(i, true), *e2 = expr(i, true);
    TypeElem *a = i, *b = i;
    EXPECT_EQ(ProcessQuest(q, t(TP_BOOL), &a, &b, e1, e2, false, nullptr, nullptr), addRef(i));
    EXPECT_TRUE(L_Value(q));
    bool flag = false;
    TypeElem *v = t(TP_VOID);
    EXPECT_EQ(ProcessQuest(q, t(TP_BOOL), &a, &v, nullptr, nullptr, true, nullptr, &flag), nullptr);
    EXPECT_TRUE(flag);
    // A trial never converts the condition.
    insertedConversions.clear();
    Node *cond = expr(i, false);
    Node *q2 = tree(N_QUESTION, cond, nullptr);
    a = b = i;
    ProcessQuest(q2, i, &a, &b, nullptr, nullptr, true, nullptr, nullptr);
    EXPECT_TRUE(insertedConversions.empty());
}

TEST_F(OperatorTypingTest, IncompatibleConditionalReportsOnlyItsOwnError) {
    Node *q = CreateNode(N_QUESTION);
    host.nodes.insert_or_assign(q, FTB::SourcePos(-1, 0, 0));
    CreateTripletTree(q, expr(t(TP_BOOL), false), expr(t(TP_INT), false),
                      expr(ptr(t(TP_VOID)), false));
    EXPECT_THROW(OverloadedQuestOperator(q), Btype);
    const std::string out = shown();
    EXPECT_NE(out.find("0106: Incompatible types 'int' and 'void *' in ?: operator"),
              std::string::npos)
        << out;
    EXPECT_EQ(out.find("0768"), std::string::npos);
}

TEST_F(OperatorTypingTest, OperatorTreesRecordVisibleOperatorFunctions) {
    SmallObject *cls = klass("C");
    TypeElem *ct = type(cls);
    SmallObject *plus = function("operator +", fn(ct, {ct, ct}));
    (void)plus;
    Node *a = expr(ct, true), *b = expr(ct, true);
    Node *op = CreateOpBinTree(CreateNode(N_PLUS), a, b);
    EXPECT_EQ(State(op), NS_PTR_TO_TREE);
    ASSERT_NE(Semantic(op), nullptr) << "the global operator + was found";
    Node *assign = CreateOpBinTree(CreateNode(N_ASSIGN), expr(ct, true), expr(ct, true));
    EXPECT_EQ(Semantic(assign), nullptr) << "= looks up no non-member function";
    Node *neg = CreateOpUnTree(CreateNode(N_NEGATION), expr(t(TP_INT), false));
    EXPECT_EQ(Semantic(neg), nullptr);
    EXPECT_EQ(State(neg), NS_PTR_TO_TREE);
    EXPECT_EQ(OperatorName(N_POST_INC), NameIncrement);
    EXPECT_EQ(OperatorName(N_QUESTION), NameQuest);
    EXPECT_EQ(OperatorName(N_DATA_REF), nullptr);
}

TEST_F(OperatorTypingTest, FundamentalOperandsNeverReachResolution) {
    Node *op = tree(N_PLUS, expr(t(TP_INT), false), expr(t(TP_INT), false));
    Semantic(op) = op;
    EXPECT_EQ(OverloadedOperator(N_PLUS, t(TP_INT), t(TP_INT), op, nullptr), nullptr);
    EXPECT_EQ(Semantic(op), nullptr) << "the parse-time set is dropped";
    EXPECT_EQ(shown(), "");
}

TEST_F(OperatorTypingTest, MemberSelectionOfANonClass) {
    Node *sel = CreateNode(N_DIR_PTR);
    host.nodes.insert_or_assign(sel, FTB::SourcePos(-1, 0, 0));
    Node *member = CreateNode(N_MEMBER);
    Semantic(member) = find_in_hash("m", true);
    CreateTripletTree(sel, expr(t(TP_INT), true), nullptr, member);
    EXPECT_THROW(ProcessSelector(sel, t(TP_INT)), Btype);
    EXPECT_NE(shown().find("0195: Class required on left side of '.' or '.*' operator"),
              std::string::npos);
}

// A selector object.member (or ->) over an object expression of the type.
class MemberSelectionTest : public OperatorTypingTest {
protected:
    Node *select(NodeTag tag, TypeElem *objectType, bool lvalue, const char *name) {
        Node *sel = CreateNode(tag);
        host.nodes.insert_or_assign(sel, FTB::SourcePos(-1, 0, 0));
        Node *m = CreateNode(N_MEMBER);
        host.nodes.insert_or_assign(m, FTB::SourcePos(-1, 0, 0));
        Semantic(m) = find_in_hash(name, true);
        CreateTripletTree(sel, expr(objectType, lvalue), nullptr, m);
        return sel;
    }
};

TEST_F(MemberSelectionTest, DataStaticAndEnumeratorMembers) {
    SmallObject *base = makeClass("B");
    member(base, "b");
    SmallObject *derived = makeClass("D");
    addBase(derived, base);
    member(derived, "m");
    SmallObject *s = declare(ObVar, "s", getClassLocals(derived));
    setVarStorage(s, ST_STATIC);
    setVarType(s, t(TP_LONG));
    setVarMembOwner(member(derived, "k"), derived);
    TypeElem *dt = getClassType(derived);

    Node *m = select(N_DIR_PTR, addConst(dt), true, "m");
    EXPECT_EQ(ProcessSelector(m, NType(Operand(m, 0))), addConst(t(TP_INT)))
        << "a member of a const object is const";
    EXPECT_TRUE(L_Value(m));
    EXPECT_EQ(Type(Operand(m, 2)), N_DATA_REF);

    insertedConversions.clear();
    Node *b = select(N_DIR_PTR, dt, true, "b");
    EXPECT_EQ(ProcessSelector(b, dt), t(TP_INT));
    ASSERT_EQ(insertedConversions.size(), 1u) << "the object is converted to the base";
    EXPECT_EQ(insertedConversions[0].second, addRef(getClassType(base)));

    Node *st = select(N_DIR_PTR, addConst(dt), false, "s");
    EXPECT_EQ(ProcessSelector(st, addConst(dt)), t(TP_LONG)) << "the declared type";
    EXPECT_TRUE(L_Value(st)) << "an lvalue even through an rvalue object";

    Node *arrow = select(N_INDR_PTR, ptr(dt), false, "m");
    EXPECT_EQ(ProcessSelector(arrow, ptr(dt)), t(TP_INT));
    EXPECT_TRUE(L_Value(arrow));
    EXPECT_EQ(shown(), "");

    EXPECT_THROW(ProcessSelector(select(N_INDR_PTR, dt, true, "m"), dt), Btype);
    EXPECT_NE(shown().find("0196: Pointer to class required"), std::string::npos);
}

TEST_F(MemberSelectionTest, AddressOfABitField) {
    SmallObject *cls = makeClass("S");
    SmallObject *bits = declare(ObBitField, "f", getClassLocals(cls));
    setBitFieldOwner(bits, cls);
    setBitFieldType(bits, t(TP_INT));
    Node *sel = select(N_DIR_PTR, getClassType(cls), true, "f");
    ASSERT_EQ(ProcessSelector(sel, getClassType(cls)), t(TP_INT));
    Node *address = tree(N_UNARY_AND, sel, nullptr);
    const std::string out = typed(address);
    EXPECT_NE(out.find("0147: Cannot take an address of bit-field 'f'"), std::string::npos) << out;
}

TEST_F(OperatorTypingTest, ClassOperandWithoutOperator) {
    SmallObject *cls = klass("C");
    Node *op = tree(N_PLUS, expr(type(cls), true), literal("1"));
    EXPECT_EQ(OverloadedOperator(N_PLUS, type(cls), t(TP_INT), op, nullptr), nullptr);
    const std::string out = shown();
    EXPECT_NE(out.find("0768: no matching operator +"), std::string::npos) << out;
}

TEST_F(OperatorTypingTest, MutuallyConvertibleConditionalOperands) {
    SmallObject *a = klass("A");
    SmallObject *b = klass("B");
    conversion(a, type(b));
    conversion(b, type(a));
    Node *q = CreateNode(N_QUESTION);
    host.nodes.insert_or_assign(q, FTB::SourcePos(-1, 0, 0));
    CreateTripletTree(q, expr(t(TP_BOOL), false), expr(type(a), false), expr(type(b), false));
    EXPECT_THROW(OverloadedQuestOperator(q), Btype);
    const std::string out = shown();
    EXPECT_NE(out.find("0112: ambiguous '?' operation"), std::string::npos) << out;
    EXPECT_EQ(out.find("0768"), std::string::npos) << out;
    EXPECT_EQ(out.find("0106"), std::string::npos) << out;
}

// A comma expression as the parser builds it: a list of the two operands turned into a COMMA
// node, the operator functions visible at that point in its semantic word.
class CommaTest : public OperatorTypingTest {
protected:
    Node *comma(Node *a, Node *b) {
        Node *list = CreateOpInitList(N_LIST);
        AddListNode(list, a, false);
        AddListNode(list, b, false);
        Node *e = ConvertListToComma(list);
        host.nodes.insert_or_assign(e, FTB::SourcePos(-1, 0, 0));
        return e;
    }
};

TEST_F(CommaTest, BuiltInOperandsKeepTheCommaNode) {
    SmallObject *cls = klass("C");
    function(NameList->text, fn(t(TP_LONG), {type(cls), t(TP_INT)}));
    struct Case {
        TypeElem *a, *b;
        bool lvalue;
    } cases[] = {
        {t(TP_INT), t(TP_DOUBLE), true},
        {t(TP_VOID), ptr(t(TP_CHAR)), false},
        {type(cls), type(cls), true}, // no viable operator: the built-in comma, silently
    };
    for (const Case &c : cases) {
        Node *e = comma(expr(c.a, false), expr(c.b, c.lvalue));
        EXPECT_EQ(Tree_Type(e, false), c.b);
        EXPECT_EQ(Type(e), N_COMMA);
        EXPECT_EQ(NType(e), c.b);
        EXPECT_EQ(L_Value(e), c.lvalue);
        EXPECT_EQ(Semantic(e), nullptr) << "the parse-time set is not kept";
    }
    EXPECT_EQ(shown(), "");
    // Without operator overloading the set is never consulted.
    feature(39, true);
    Node *e = comma(expr(type(cls), false), literal("1"));
    EXPECT_EQ(Tree_Type(e, false), t(TP_INT));
    EXPECT_EQ(Type(e), N_COMMA);
    EXPECT_EQ(shown(), "");
}

TEST_F(CommaTest, AnOperatorFunctionTurnsTheCommaIntoItsCall) {
    SmallObject *cls = klass("C");
    SmallObject *global = function(NameList->text, fn(t(TP_LONG), {type(cls), t(TP_INT)}));
    Node *first = expr(type(cls), true);
    Node *e = comma(first, literal("1"));
    EXPECT_EQ(Tree_Type(e, false), t(TP_LONG));
    EXPECT_EQ(Type(e), N_FUN_CALL);
    EXPECT_EQ(NType(e), t(TP_LONG));
    ASSERT_NE(Operand(e, 0), nullptr);
    EXPECT_EQ(Semantic(Operand(e, 0)), global);
    EXPECT_EQ(shown(), "");

    SmallObject *other = klass("M");
    SmallObject *member = method(other, NameList->text, 0, fn(addRef(t(TP_SHORT)), {t(TP_INT)}));
    Node *object = expr(type(other), true);
    Node *m = comma(object, literal("2"));
    EXPECT_EQ(Tree_Type(m, false), addRef(t(TP_SHORT)));
    EXPECT_EQ(Type(m), N_FUN_CALL);
    EXPECT_TRUE(L_Value(m)) << "an lvalue reference result";
    EXPECT_EQ(Semantic(m), object) << "the object expression of the member call";
    EXPECT_EQ(Semantic(Operand(m, 0)), member);
    EXPECT_EQ(shown(), "");
}

class ArrowChainTest : public OperatorTypingTest {
protected:
    SmallObject *arrow(SmallObject *cls, TypeElem *ret) {
        return method(cls, NameIndirectPtr->text, 0, fn(ret, {}));
    }
    Node *selector(TypeElem *objectType) {
        Node *sel = CreateNode(N_INDR_PTR);
        host.nodes.insert_or_assign(sel, FTB::SourcePos(-1, 0, 0));
        CreateTripletTree(sel, expr(objectType, true), nullptr, CreateNode(N_MEMBER));
        return sel;
    }
};

TEST_F(ArrowChainTest, ChainsEndAtAPointerALoopOrTheDepthLimit) {
    SmallObject *target = klass("T");
    SmallObject *a = klass("A");
    SmallObject *last = arrow(a, ptr(type(target)));
    Node *sel = selector(type(a));
    EXPECT_EQ(OverloadedSelectOperator(NameIndirectPtr, type(a), sel), last);
    EXPECT_EQ(Type(Operand(sel, 0)), N_FUN_CALL) << "the object became the call of operator ->";
    EXPECT_EQ(shown(), "");

    SmallObject *x = klass("X");
    SmallObject *y = klass("Y");
    arrow(x, type(y));
    arrow(y, type(x));
    EXPECT_EQ(OverloadedSelectOperator(NameIndirectPtr, type(x), selector(type(x))), nullptr);
    std::string out = shown();
    EXPECT_NE(out.find("0713: loop in sequence of 'operator ->' functions"), std::string::npos)
        << out;
    EXPECT_EQ(out.find("0713", out.find("0713") + 1), std::string::npos) << "reported once";

    // Ever-new classes, each returning the next, stop at the depth limit.
    std::vector<SmallObject *> chain;
    for (int k = 0; k <= maxArrowChain + 1; ++k)
        chain.push_back(klass(("C" + std::to_string(k)).c_str()));
    for (size_t k = 0; k + 1 < chain.size(); ++k)
        arrow(chain[k], type(chain[k + 1]));
    arrow(chain.back(), ptr(type(target)));
    EXPECT_EQ(OverloadedSelectOperator(NameIndirectPtr, type(chain[0]), selector(type(chain[0]))),
              nullptr);
    out = shown();
    EXPECT_NE(out.find("0713"), std::string::npos) << out;
}

TEST_F(ArrowChainTest, AUserOperatorTurnsTheNodeIntoACall) {
    SmallObject *cls = klass("C");
    SmallObject *plus = method(cls, NamePlus->text, 0, fn(t(TP_LONG), {t(TP_INT)}));
    Node *object = expr(type(cls), true);
    Node *op = tree(N_PLUS, object, literal("1"));
    EXPECT_EQ(OverloadedOperator(N_PLUS, type(cls), t(TP_INT), op, nullptr), t(TP_LONG));
    EXPECT_EQ(Type(op), N_FUN_CALL);
    EXPECT_EQ(Semantic(op), object) << "the object expression of the member call";
    ASSERT_NE(Operand(op, 0), nullptr);
    EXPECT_EQ(Semantic(Operand(op, 0)), plus);
    EXPECT_EQ(Type(Operand(op, 1)), N_INTEGER) << "the argument follows the callee";
    EXPECT_EQ(shown(), "");
}

} // namespace
} // namespace QOR::FEC::testing
