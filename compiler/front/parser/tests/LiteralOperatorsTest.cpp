// Literals with a user-defined suffix over the real token layer and the real semantics, with
// the literal features switched on: the literal operators are declared as the declarator
// actions declare them, then each literal is read and becomes the call of the operator its
// suffix and kind choose. Also the checks of a literal operator's declaration and the reading
// of a literal operator's name after the keyword operator.

#include "compiler/base/kernel/FrontEndDiags.h"
#include "compiler/base/kernel/FrontEndServices.h"
#include "compiler/base/kernel/Options.h"
#include "compiler/front/lexer/Lexan.h"
#include "compiler/front/lexer/LexanPre.h"
#include "compiler/front/lexer/LexemCodes.h"
#include "compiler/front/lexer/Lexer.h"
#include "compiler/front/lexer/Words.h"
#include "compiler/front/parser/ExtendedLexan.h"
#include "compiler/front/parser/Parser.h"
#include "compiler/front/parser/tests/NamesFeedFixture.h"
#include "compiler/front/parser/tests/TokenFeedFixture.h"
#include "compiler/front/semantics/Context.h"
#include "compiler/front/semantics/Declarations.h"
#include "compiler/front/semantics/LookUp.h"
#include "compiler/front/semantics/Multicore.h"
#include "compiler/front/semantics/RunTime.h"
#include "compiler/front/semantics/Semantics.h"
#include "compiler/front/semantics/Table.h"
#include "compiler/front/semantics/Tree2.h"
#include "compiler/front/semantics/Types2.h"
#include "compiler/front/semantics/tests/ScopeBuilders.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/Ident.h"
#include "compiler/tree/Node.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TypeChains.h"
#include "compiler/tree/TypeQueries.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace QOR::FEC::testing {
namespace {

using namespace IRI;

class LiteralOperators : public NamesFeedTest {
protected:
    void SetUp() override {
        NamesFeedTest::SetUp();
        for (int number : {56, 209, 210, 211})
            feature(number, true);
        if (size_t_type == nullptr)
            size_t_type = getFundamentalType(TP_UINT);
    }

    static TypeElem *t(TPCODE code) { return getFundamentalType(code); }
    static TypeElem *constCharPtr() { return addPtr(addConst(t(TP_CHAR))); }

    // Declares "int operator "" suffix(pars);" at file scope as the declarator actions do.
    static SmallObject *literalOperator(const char *suffix, std::vector<TypeElem *> pars) {
        SmallObject *f = ReserveObject(global(), ObReserved);
        setObXIdent(f, makeLiteralOperatorId(suffix));
        BlockTables *params = InitFunction(f, int(pars.size()), nullptr);
        std::vector<Btype> types;
        for (size_t i = 0; i < pars.size(); ++i) {
            setFormParType(GiveObjectByNum(int(i), params), pars[i]);
            types.push_back(pars[i]);
        }
        TypeElem *type = addFunType(int(types.size()), t(TP_INT), types.data(), nullptr, false,
                                    false, false, LK_CPP, 0, RQ_NONE, nullptr);
        return FunctionDeclaration(f, nullptr, 0, type, params, nullptr, false, 0, kNoLexem,
                                   nullptr);
    }

    // The one literal of the source as the parser receives it.
    Node *literal(const std::string &text) {
        source(text);
        EXPECT_EQ(yylex(), TOK_PRIMARYEXPR) << text;
        return yylval.node;
    }
    static SmallObject *callee(Node *call) {
        return static_cast<SmallObject *>(Semantic(Down(Right(call))));
    }
    static Node *argument(Node *call, int i) {
        Node *holder = Right(Right(call));
        Node *args = Down(holder);
        if (Type(args) != N_LIST)
            return i == 0 ? args : nullptr;
        Node *element = Right(args);
        for (int k = 0; k < i && element != nullptr; ++k)
            element = Right(element);
        return element != nullptr ? Down(element) : nullptr;
    }
    // The string under the conversions the call's typing put around an argument.
    static Node *stringUnder(Node *argument) {
        while (argument != nullptr && Type(argument) != N_STRING)
            argument = Right(argument) != nullptr ? Down(Right(argument)) : nullptr;
        return argument;
    }
    std::string shown() { return host.take(); }
};

// Every integer literal, whatever its own type, goes to the cooked operator taking unsigned
// long long, every floating literal to the one taking long double, with the literal's value.
TEST_F(LiteralOperators, NumbersReachTheirCookedOperators) {
    SmallObject *x = literalOperator("_x", {t(TP_ULLONG)});
    SmallObject *km = literalOperator("_km", {t(TP_LDOUBLE)});
    EXPECT_EQ(shown(), "");
    struct Case {
        const char *text;
        SmallObject *op;
        NodeTag tag;
        const char *value;
    } cases[] = {
        {"1ull_x", x, N_ULL_INTEGER, "1ULL"}, {"123_x", x, N_ULL_INTEGER, "123ULL"},
        {"7l_x", x, N_ULL_INTEGER, "7ULL"},   {"0x10u_x", x, N_ULL_INTEGER, "16ULL"},
        {"1.5_km", km, N_LONG, "1.5L"},       {"2.5f_km", km, N_LONG, "2.5L"},
        {"3e2l_km", km, N_LONG, "3e2L"},
    };
    for (const Case &c : cases) {
        Node *call = literal(c.text);
        ASSERT_NE(call, nullptr) << c.text;
        EXPECT_EQ(Type(call), N_FUN_CALL) << c.text;
        EXPECT_EQ(callee(call), c.op) << c.text;
        Node *value = argument(call, 0);
        ASSERT_NE(value, nullptr) << c.text;
        EXPECT_EQ(Type(value), c.tag) << c.text;
        EXPECT_STREQ(static_cast<const char *>(Semantic(value)), c.value) << c.text;
        EXPECT_EQ(shown(), "") << c.text;
    }
}

// Without a cooked operator a number goes to the raw one with its spelling; without any
// operator of its suffix, or with only one taking another type, it is error 906.
TEST_F(LiteralOperators, RawOperatorsAndMissingOnes) {
    SmallObject *raw = literalOperator("_r", {constCharPtr()});
    literalOperator("_c", {t(TP_CHAR)});
    Node *call = literal("123_r");
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(callee(call), raw);
    Node *spelling = stringUnder(argument(call, 0));
    ASSERT_NE(spelling, nullptr);
    EXPECT_STREQ(getString(spelling), "123");
    EXPECT_EQ(shown(), "");
    for (const char *text : {"1_none", "2_c"}) {
        EXPECT_EQ(literal(text), nullptr) << text;
        EXPECT_NE(shown().find("error 0906: no matching 'operator \"\" _"), std::string::npos)
            << text;
    }
}

// A raw operator and a literal operator template of one suffix leave a number without a choice.
TEST_F(LiteralOperators, ARawOperatorBesideATemplateIsAmbiguous) {
    literalOperator("_t", {constCharPtr()});
    SmallObject *templated = literalOperator("_t", {t(TP_LDOUBLE)});
    setFunTmplPar(templated, ReserveObject(global(), ObTemplPars));
    EXPECT_EQ(literal("12_t"), nullptr);
    EXPECT_NE(shown().find("error 0905: both raw literal operator and template literal operator "
                           "exist for user-defined suffix 'operator \"\" _t'"),
              std::string::npos);
}

// Strings pass themselves and their length as a size_t; characters themselves.
TEST_F(LiteralOperators, StringsAndCharactersPassThemselves) {
    SmallObject *s = literalOperator("_s", {constCharPtr(), size_t_type});
    SmallObject *c = literalOperator("_c", {t(TP_CHAR)});
    Node *call = literal("\"abc\"_s");
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(callee(call), s);
    ASSERT_NE(argument(call, 1), nullptr);
    EXPECT_NE(stringUnder(argument(call, 0)), nullptr);
    call = literal("'a'_c");
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(callee(call), c);
    EXPECT_EQ(shown(), "");
}

// The parameter lists a literal operator may have; any other is error 902.
TEST_F(LiteralOperators, DeclarationsTakeTheAllowedParameters) {
    struct Case {
        const char *suffix;
        std::vector<TypeElem *> pars;
        bool valid;
    } cases[] = {
        {"_a", {constCharPtr()}, true},
        {"_b", {t(TP_ULLONG)}, true},
        {"_c", {t(TP_LDOUBLE)}, true},
        {"_d", {t(TP_WCHAR)}, true},
        {"_e", {addPtr(addConst(t(TP_CHAR32))), size_t_type}, true},
        {"_f", {t(TP_INT)}, false},
        {"_g", {t(TP_DOUBLE)}, false},
        {"_h", {addPtr(t(TP_INT)), size_t_type}, false},
        {"_i", {constCharPtr(), t(TP_INT)}, false},
        {"_j", {}, false},
    };
    for (const Case &c : cases) {
        SmallObject *f = literalOperator(c.suffix, c.pars);
        const std::string out = shown();
        if (c.valid) {
            EXPECT_EQ(out, "") << c.suffix;
        } else {
            EXPECT_NE(out.find("error 0902: illegal literal operator"), std::string::npos) << out;
            EXPECT_NE(out.find(std::string("operator \"\" ") + c.suffix), std::string::npos) << out;
        }
        EXPECT_EQ(getObMode(f), ObFun) << c.suffix;
    }
}

// After the keyword operator, "" and an identifier (or "" with the suffix joined to it) name a
// literal operator only with the user-defined literals; without them the keyword starts a
// conversion function's name.
TEST_F(LiteralOperators, TheNameAfterOperatorNeedsTheFeature) {
    for (const char *text : {"operator \"\" _x", "operator \"\"_x"}) {
        source(text);
        EXPECT_EQ(yylex(), TOK_IDENTIFIER) << text;
        EXPECT_EQ(yylval.name.qualified->name, makeLiteralOperatorId("_x")) << text;
    }
    feature(211, false);
    source("operator \"\" _x");
    EXPECT_EQ(yylex(), TOK_CONVFUNID);
}

} // namespace
} // namespace QOR::FEC::testing
