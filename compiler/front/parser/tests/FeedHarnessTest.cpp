// The primary feed, the raw feed and the token buffer run together over small sources: what
// the buffer delivers, printed as codes, spellings, joined string objects and pragma kinds.

#include "compiler/front/parser/tests/TokenLayerFixture.h"

namespace {

using namespace QOR;
using namespace QOR::FEC;

class FeedHarness : public QOR::FEC::testing::TokenLayerTest {};

TEST_F(FeedHarness, DeliversTheSourceAsTheTokenLayerSeesIt) {
    struct Case {
        const char *source;
        std::vector<int> features;
        const char *delivered;
    } cases[] = {
        {"int a = 1; // c\n/* d */ a;", {}, "int a = 1 ; a ;"},
        {"\"a\" \"b\"\n\"c\"", {}, "10399:abc\\0"},
        {"\"x\"", {}, "10399:x\\0"},
        {"\"a\" \"b\" L\"c\"", {}, "10401:a\\0\\0\\0b\\0\\0\\0c\\0\\0\\0\\0\\0\\0\\0"},
        {"u\"a\" U\"b\"", {210}, "10533:a\\0\\0\\0b\\0\\0\\0\\0\\0\\0\\0"},
        {"u8\"\\xc3\\xa9\" L\"w\"",
         {209},
         "10401:\xc3\\0\\0\\0\xa9\\0\\0\\0w\\0\\0\\0\\0\\0\\0\\0"},
        {"L\"ab\" x", {73}, "10401:a\\0\\0\\0b\\0\\0\\0\\0\\0\\0\\0 x"},
        {"L \"ab\"", {73}, "L 10399:ab\\0"},
        {"#define P L\nP\"ab\"", {73}, "10401:a\\0\\0\\0b\\0\\0\\0\\0\\0\\0\\0"},
        {"#define P L\nP\"ab\"", {}, "L 10399:ab\\0"},
        {"extern template int f;", {124}, "template int f ;"},
        {"extern \"C\" int f;", {124}, "extern 10399:C\\0 int f ;"},
        {"extern int f;", {124}, "extern int f ;"},
        {"#pragma message(\"m\")\nint x;", {}, "#pragma19 int x ;"},
        {"#pragma syscall(dll, \"lib\", 3, stdcall)\nint x;",
         {},
         "#pragma4 10399:lib\\0 3 int x ;"},
        {"#pragma syscall(vm, \"n\")\n\"s\" \"t\"", {}, "#pragma8 10399:n\\0 10399:st\\0"},
    };
    for (const Case &c : cases) {
        for (int number : c.features)
            feature(number, true);
        EXPECT_EQ(buffered(c.source), c.delivered) << c.source;
        for (int number : c.features)
            feature(number, false);
    }
}

} // namespace
