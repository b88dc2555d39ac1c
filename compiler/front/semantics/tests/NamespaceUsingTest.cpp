// Using-declarations over classes and namespaces built in the test: the access-modifier objects
// they enter, the overload chains they join, the members a direct base must make visible, the
// constructor and conversion-function forms, the dummy left by a declaration that came to
// nothing and the record of a dependent one.

#include "compiler/front/lexer/Words.h"
#include "compiler/front/semantics/Context.h"
#include "compiler/front/semantics/Namespace.h"
#include "compiler/front/semantics/ParserServices.h"
#include "compiler/front/semantics/tests/SemanticsFixture.h"
#include "compiler/tree/NodeOps.h"
#include "compiler/tree/TypeQueries.h"

#include <string>

namespace QOR::FEC::testing {
namespace {

class NamespaceUsingTest : public SemanticsTest {
protected:
    static TypeElem *intType() { return getFundamentalType(TP_INT); }
    static TypeElem *doubleType() { return getFundamentalType(TP_DOUBLE); }
    static TypeElem *functionType(TypeElem *ret, TypeElem *par) {
        auto *pars = static_cast<Btype *>(Malloc(sizeof(Btype) * 2));
        pars[0] = Btype(par);
        return addFunType(par != nullptr ? 1 : 0, ret, pars, nullptr, false, false, false, LK_CPP,
                          0, RQ_NONE, nullptr);
    }
    // A member function f(par) of cls, chained in front of the earlier ones of its name.
    static SmallObject *method(SmallObject *cls, const char *name, TypeElem *par,
                               Access access = AC_PUBLIC) {
        BlockTables *block = getClassLocals(cls);
        SmallObject *previous = FindInScopeInt(block, nullptr, id(name), 0, false, false);
        SmallObject *f = AddId(id(name), ObFunMemb, block);
        setFunMembType(f, functionType(intType(), par));
        setFunMembOverload(f, previous);
        setFunMembOwner(f, cls);
        setFunMembAccess(f, access);
        setFunMembLocals(f, CreateBlockTables(f, false));
        return f;
    }
    static SmallObject *constructor(SmallObject *cls) {
        SmallObject *f = method(cls, getObIdent(cls), intType());
        setFunMembCtorDtor(f, 1);
        return f;
    }
    static SmallObject *conversion(SmallObject *cls, TypeElem *to) {
        SmallObject *f = AddId(NameOperator, ObFunConv, getClassLocals(cls));
        setFunConvType(f, functionType(to, nullptr));
        setFunConvLocals(f, CreateBlockTables(f, false));
        setFunConvOwner(f, cls);
        setFunConvAccess(f, AC_PUBLIC);
        StoreOwner(getBlock(f), cls);
        return f;
    }
    static SmallObject *function(const char *name, TypeElem *par, BlockTables *block) {
        SmallObject *previous = FindInScopeInt(block, nullptr, id(name), 0, false, false);
        SmallObject *f = AddId(id(name), ObFun, block);
        setFunType(f, functionType(intType(), par));
        setFunOverload(f, previous);
        return f;
    }
    // A class with a base, whose body is open as the current scope.
    SmallObject *derived(const char *name, SmallObject *base) {
        SmallObject *d = makeClass(name);
        addBase(d, base);
        setClassCurrAccess(d, AC_PUBLIC);
        AddScope(d);
        return d;
    }
    // What lookup finds under the name in the block, newest first, down the overload chain.
    static std::string chain(BlockTables *block, const char *name) {
        std::string text;
        for (SmallObject *o = FindInScope(block, id(name), SK_ANY, false, false, false, false);
             o != nullptr; o = getOverload(o)) {
            SmallObject *entity = PassAccmods(o);
            text += getObMode(o) == ObAcc ? "using " : "";
            text += getObIdent(getMembOwner(entity)) != nullptr
                        ? std::string(getObIdent(getMembOwner(entity))) + "::"
                        : std::string();
            text += getNumPars(Btype(getType(entity))) > 0 &&
                            static_cast<TypeElem *>(getParamType(Btype(getType(entity)), 0)) ==
                                doubleType()
                        ? "f(double);"
                        : "f(int);";
        }
        return text;
    }
};

// D's own f(int) hides B's; B::f(double) joins D's chain through one access-modifier object,
// which carries D's current access. The same declaration again adds nothing, and reports 719
// once the access in force differs from the recorded one.
TEST_F(NamespaceUsingTest, AClassMemberJoinsTheDerivedClassChain) {
    SmallObject *b = makeClass("B");
    method(b, "f", intType());
    SmallObject *fd = method(b, "f", doubleType());
    SmallObject *d = derived("D", b);
    method(d, "f", intType());
    SmallObject *made = ProcessUsing(d, b, id("f"), nullptr, nullptr, b);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(getObMode(made), ObAcc);
    EXPECT_EQ(getAccOrigin(made), fd);
    EXPECT_EQ(getAccOwner(made), d);
    EXPECT_TRUE(getAccProcessed(made));
    EXPECT_EQ(getAccAccess(made), AC_PUBLIC);
    EXPECT_EQ(chain(getClassLocals(d), "f"), "using B::f(double);D::f(int);");
    EXPECT_EQ(shown(), "");

    EXPECT_EQ(ProcessUsing(d, b, id("f"), nullptr, nullptr, b), nullptr);
    EXPECT_EQ(chain(getClassLocals(d), "f"), "using B::f(double);D::f(int);");
    EXPECT_EQ(shown(), "");
    setClassCurrAccess(d, AC_PRIVATE);
    EXPECT_EQ(ProcessUsing(d, b, id("f"), nullptr, nullptr, b), nullptr);
    EXPECT_NE(shown().find("error 0719: redeclaration of"), std::string::npos);
    EXPECT_EQ(chain(getClassLocals(d), "f"), "using B::f(double);D::f(int);");
}

// A member of a base's base is named through the direct base that makes it visible; when that
// base hides it with a member of its own, 716.
TEST_F(NamespaceUsingTest, TheMemberMustBeVisibleInADirectBase) {
    for (bool hidden : {false, true}) {
        SCOPED_TRACE(hidden);
        SmallObject *a = makeClass(hidden ? "A2" : "A");
        SmallObject *g = member(a, "g");
        setVarMembOwner(g, a);
        SmallObject *b = makeClass(hidden ? "B2" : "B");
        addBase(b, a);
        if (hidden)
            setVarMembOwner(member(b, "g"), b);
        SmallObject *d = derived(hidden ? "D2" : "D", b);
        countPaths(a, d);
        SmallObject *made = ProcessUsing(d, a, id("g"), nullptr, nullptr, a);
        const std::string messages = shown();
        if (hidden) {
            EXPECT_EQ(made, nullptr);
            EXPECT_NE(messages.find("error 0716"), std::string::npos) << messages;
        } else {
            ASSERT_NE(made, nullptr) << messages;
            EXPECT_EQ(getAccOrigin(made), g);
            EXPECT_EQ(FindInScope(getClassLocals(d), id("g"), SK_ANY, false, false, false, false),
                      made);
        }
        RemoveScope(false);
    }
}

// using B::B names a constructor: error 300 without inheriting constructors; with them, an
// object for B's first constructor that lookup does not find. A qualifier that is no direct
// base gives 865.
TEST_F(NamespaceUsingTest, AConstructorIsInheritedOnlyWithItsFeature) {
    SmallObject *a = makeClass("A");
    SmallObject *b = makeClass("B");
    addBase(b, a);
    SmallObject *ctor = constructor(b);
    SmallObject *d = derived("D", b);
    countPaths(a, d);
    EXPECT_EQ(ProcessUsing(d, b, id("B"), nullptr, nullptr, b), nullptr);
    EXPECT_NE(shown().find("error 0300: 'using' declaration cannot refer to a constructor"),
              std::string::npos);
    feature(featureInheritingConstructors, true);
    SmallObject *made = ProcessUsing(d, b, id("B"), nullptr, nullptr, b);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(getAccOrigin(made), ctor);
    EXPECT_EQ(getObHidden(made), made);
    EXPECT_EQ(shown(), "");
    constructor(a);
    EXPECT_EQ(ProcessUsing(d, a, id("A"), nullptr, nullptr, a), nullptr);
    EXPECT_NE(shown().find("error 0865"), std::string::npos);
}

// using B::operator int finds the conversion function of the base; one to a type the base
// does not convert to is 302 with the type and the class; a namespace has none (301).
TEST_F(NamespaceUsingTest, AConversionFunctionOfTheBase) {
    SmallObject *b = makeClass("B");
    SmallObject *toInt = conversion(b, intType());
    SmallObject *d = derived("D", b);
    SmallObject *made = ProcessUsingOperator(d, b, intType(), nullptr, nullptr);
    ASSERT_NE(made, nullptr) << shown();
    EXPECT_EQ(getObXIdent(made), NameOperator);
    EXPECT_EQ(getAccOrigin(made), toInt);
    EXPECT_EQ(ProcessUsingOperator(d, b, doubleType(), nullptr, nullptr), nullptr);
    const std::string messages = shown();
    EXPECT_NE(messages.find("error 0302: Cannot find 'operator "), std::string::npos) << messages;
    EXPECT_NE(messages.find("()' in 'class B'"), std::string::npos) << messages;
    SmallObject *ns = makeNamespace("N");
    EXPECT_EQ(ProcessUsingOperator(d, ns, intType(), nullptr, nullptr), nullptr);
    EXPECT_NE(shown().find("error 0301"), std::string::npos);
}

// The parser's entry: the qualifier decides the checks before anything is looked up.
TEST_F(NamespaceUsingTest, TheQualifierIsChecked) {
    SmallObject *ns = makeNamespace("N");
    function("h", intType(), getBlock(ns));
    SmallObject *b = makeClass("B");
    member(b, "x");
    SmallObject *other = makeClass("C");
    member(other, "x");
    struct Row {
        SmallObject *qualifier;
        const char *name;
        bool inClass;
        const char *message;
    } rows[] = {
        {nullptr, "h", false, "error 0863: a qualified name is required in a using declaration"},
        {ns, "h", true, "error 0303: 'using' declaration for a class member 'h' must be a member"},
        {other, "x", true, "error 0211: 'class C' is not a base of 'class D'"},
        {b, "x", false, "error 0304: Cannot refer to a member 'x' of class 'B' in a non-class"},
        {ns, "nothing", false, "error 0197: 'nothing' is not a member of 'N'"},
    };
    SmallObject *d = makeClass("D");
    addBase(d, b);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.message);
        if (row.inClass)
            AddScope(d);
        QualIdent record;
        record.name = id(row.name);
        if (row.qualifier != nullptr) {
            record.qualifiers[0] = row.qualifier;
            record.count = 1;
            record.lastDeclared = row.qualifier;
        }
        ProcessUsing(&record, nullptr, false);
        const std::string messages = shown();
        EXPECT_NE(messages.find(row.message), std::string::npos) << messages;
        if (row.inClass)
            RemoveScope(false);
    }
}

// Namespace members at file scope: the functions join the chain of the name there, a variable
// declared under the name already is error 26 and is not added, and the same entity twice is
// accepted. A recorded object that the resolution did not use becomes a dummy function that
// keeps its overload link.
TEST_F(NamespaceUsingTest, NamespaceMembersAndTheDummy) {
    SmallObject *ns = makeNamespace("N");
    SmallObject *nf = function("f", intType(), getBlock(ns));
    SmallObject *own = function("f", doubleType(), global());
    SmallObject *made = ProcessUsing(DisplayScope(0), ns, id("f"), nullptr, nullptr, ns);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(getAccOrigin(made), nf);
    EXPECT_EQ(getAccOverload(made), own);
    EXPECT_EQ(getAccOwner(made), nullptr);
    EXPECT_EQ(ProcessUsing(DisplayScope(0), ns, id("f"), nullptr, nullptr, ns), nullptr);
    EXPECT_EQ(shown(), "");

    SmallObject *nx = variable("x", getBlock(ns), ST_STATIC);
    variable("x", global(), ST_STATIC);
    EXPECT_EQ(ProcessUsing(DisplayScope(0), ns, id("x"), nullptr, nullptr, ns), nullptr);
    EXPECT_NE(shown().find("error 0026: Multiple definition of 'x'"), std::string::npos);

    SmallObject *pending = AddId(id("x"), ObAcc, global());
    setAccOverload(pending, own);
    EXPECT_EQ(ProcessUsing(DisplayScope(0), ns, id("x"), nullptr, pending, ns), pending);
    EXPECT_EQ(getObMode(pending), ObFun);
    EXPECT_EQ(getType(pending), globDummy());
    EXPECT_EQ(getFunOverload(pending), own);
    (void)nx;
}

// A qualifier that depends on template parameters is recorded unresolved: its tree, its
// typename type and, for a constructor of the qualifier's class, no name.
TEST_F(NamespaceUsingTest, ADependentDeclarationIsRecorded) {
    SmallObject *base = makeClass("T");
    for (const char *name : {"m", "T"}) {
        SCOPED_TRACE(name);
        Node *tree = CreateNode(N_QUAL);
        Node *component = CreateNode(N_MEMBER);
        Semantic(component) = id(name);
        Node *cell = CreateNode(N_LIST);
        Down(cell) = component;
        Right(tree) = cell;
        QualIdent record;
        record.name = id(name);
        record.qualNode = tree;
        record.lastDeclared = base;
        record.dependentParts = 1;
        const int before = GiveBlockSize(global());
        ProcessUsing(&record, nullptr, false);
        ASSERT_EQ(GiveBlockSize(global()), before + 1);
        SmallObject *made = GiveObjectByNum(before, global());
        ASSERT_EQ(getObMode(made), ObAcc);
        const bool ctor = std::string(name) == "T";
        EXPECT_EQ(getObXIdent(made), ctor ? nullptr : id(name));
        EXPECT_EQ(getAccCtor(made), ctor);
        EXPECT_FALSE(getAccProcessed(made));
        EXPECT_EQ(getAccOrigin(made), nullptr);
        EXPECT_EQ(getAccExpr(made), tree);
    }
    EXPECT_EQ(shown(), "");
}

} // namespace
} // namespace QOR::FEC::testing
