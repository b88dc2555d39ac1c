// The chip's function heads over the compiler's scanner, token layer, parser and semantics, with
// the Keil words on: each definition's head leaves on its function the specialisation code, the
// name, the number and the register bank written, and a head that names something other than a
// non-member function is an error that leaves nothing.

#include "compiler/base/kernel/FrontendFeatures.h"
#include "compiler/driver/PassDriver.h"
#include "compiler/front/lexer/Words.h"
#include "compiler/front/parser/ExtendedLexan.h"
#include "compiler/front/parser/Parser.h"
#include "compiler/front/parser/ParserTables.h"
#include "compiler/front/parser/TrialParsing.h"
#include "compiler/front/parser/tests/TokenFeedFixture.h"
#include "compiler/front/semantics/Context.h"
#include "compiler/front/semantics/LookUp.h"
#include "compiler/front/semantics/Semantics.h"
#include "compiler/front/semantics/Table.h"
#include "compiler/tree/Ident.h"
#include "compiler/tree/ObjectAttributes.h"
#include "compiler/tree/TypeElem.h"

#include <gtest/gtest.h>

#include <string>

namespace QOR::FEC::testing {
namespace {

using namespace IRI;

class FunctionHeads : public TokenFeedTest {
protected:
    void SetUp() override {
        TokenFeedTest::SetUp();
        feature(featureKeil, true);
        InitModules();
        StartTables();
        InitNames();
        makeFundamentalTypes();
    }
    void TearDown() override {
        InitContext();
        TokenFeedTest::TearDown();
    }

    int parse(const std::string &text) {
        source(text);
        return yyparseWith(grammarTables(), grammarHooks());
    }

    // What the head left on the function: "code name value bank", "-" for a missing name. The
    // value has no reader of its own: it is the field of bits 10 to 3 of the first extension
    // word.
    static std::string specialisation(const char *function) {
        SmallObject *f = FindId(find_in_hash(function, false), 0);
        if (f == nullptr || getObMode(f) != ObFun)
            return "no function";
        auto name = [](XSYM *x) { return std::string(x != nullptr ? x->text : "-"); };
        const auto value = (uint32_t(uintptr_t(f->ext[0])) >> 3) & 0xff;
        return std::to_string(int(getFunSpec(f))) + " " + name(getFunSpecId(f)) + " " +
               std::to_string(value) + " " + name(getFunUsingId(f));
    }
};

TEST_F(FunctionHeads, EachHeadStoresItsCodeNameValueAndBank) {
    const struct {
        const char *source;
        const char *expected;
    } rows[] = {
        {"void f() {}", "0 - 0 -"},
        {"void f() _regbank bank2 {}", "1 bank2 0 -"},
        {"void f() _interrupt timer {}", "2 timer 0 -"},
        {"void f() _interrupt timer _using bank1 {}", "2 timer 0 bank1"},
        {"void f() _interrupt 5 {}", "3 - 5 -"},
        {"void f() _interrupt 2 + 3 _using bank3 {}", "3 - 5 bank3"},
        {"void f() _interrupt timer = 5 {}", "4 timer 5 -"},
        {"void f() _interrupt timer = 5 _using bank1 {}", "4 timer 5 bank1"},
        {"void f() _task_ 4 {}", "5 - 4 -"},
        {"void f() _priority_ 2 {}", "6 - 2 -"},
        // Trial 10: a name is the handler's, even one that names a constant; an expression
        // that does not begin with a name is the number.
        {"const int N = 7; void f() _interrupt N {}", "2 N 0 -"},
        {"const int N = 7; void f() _interrupt (N + 1) {}", "3 - 8 -"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.source);
        EXPECT_EQ(parse(row.source), 0);
        EXPECT_EQ(host.take(), "");
        EXPECT_EQ(specialisation("f"), row.expected);
        TearDown();
        SetUp();
    }
}

// A head on a member function, in its class or outside it, is refused: error 1045 and nothing
// stored; one on a rejected declaration adds nothing to its report; a number that is not
// constant is error 150.
TEST_F(FunctionHeads, AHeadOnAnythingButAFunctionIsRefused) {
    const struct {
        const char *source;
        const char *message;
    } rows[] = {
        {"struct S { void g(); };\nvoid S::g() _interrupt 3 {}",
         "(2, 27): error 1045: The declaration is illegal in this context\n"},
        {"struct S { void g() _regbank b {} };",
         "(1, 33): error 1045: The declaration is illegal in this context\n"},
        // A rejected declaration has its own report only.
        {"int f();\nlong f() _interrupt 3 {}", "(2, 20): error 0200: Type mismatch"},
        {"int n;\nvoid f() _task_ n {}",
         "error 0150: Constant expression required in this context\n"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.source);
        parse(row.source);
        const std::string messages = host.take();
        EXPECT_NE(messages.find(row.message), std::string::npos) << messages;
        EXPECT_EQ(messages.find('\n'), messages.size() - 1) << messages;
        TearDown();
        SetUp();
    }
}

} // namespace
} // namespace QOR::FEC::testing
