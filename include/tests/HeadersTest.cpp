// The kit's C headers against the compiler's description of the chip's types: every limit and
// every fixed-width type is worked out here from the description (value bits and signedness of
// each type, the bits of an addressable unit, the placement of a pointer) and checked with
// static assertions that this machine's gcc evaluates over the installed headers. The floating
// limits are those of the IEEE format of the description's width, which gcc knows as its own
// float and double. The headers are read as C and, as kvcpp reads them (with __KV__), as C++.

#include "compiler/driver/FrontEndForFS.h"
#include "compiler/tree/TTT.h"
#include "compiler/tree/TypesDescription.h"
#include "testing/Process.h"
#include "testing/Scratch.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using QOR::IRI::TPCODE;
namespace IRI = QOR::IRI;

// An unset KORVANE gives "/include". The test for null is needed because a std::string can't be
// built from a null pointer.
std::string kitInclude() {
    const char *kit = std::getenv("KORVANE");
    return std::string(kit ? kit : "") + "/include";
}

// The front end only to install its description; it reports nothing here.
class Installer : public QOR::FrontEndWithTTT {
    void handleMessage(QOR::SHL::MessageType, int32_t, const char *, int32_t, int32_t, const char *,
                       va_list) override {}
    void handleOpenModule(const char *, int32_t) override {}
    void handleCloseModule() override {}
};

// Holds the tree from which the description was obtained, so the two are used together. The
// options and the front end are needed only while the table is set up and end with the
// constructor.
class Types {
public:
    Types() {
        QOR::FEC::Options options;
        Installer frontEnd;
        // Must come before getTypesDescription, since this call installs the description that d_
        // then points to.
        frontEnd.setTypesTable(&tree_, &options);
        d_ = tree_.getTypesDescription();
    }
    IRI::TypesDescription &operator*() const { return *d_; }
    int bits(TPCODE code) const { return d_->getFundTypePlacement(code).bits; }

private:
    IRI::TTT tree_;
    // Obtained from tree_ and not deleted here; use it only while this object lives.
    IRI::TypesDescription *d_ = nullptr;
};

// Spells the minimum as a negated maximum less one, because 9223372036854775808 doesn't fit in a
// long long literal. For 8 bits the text is "(-127LL - 1)". Valid for widths from 1 to 64.
std::string minOf(int bits) { return "(-" + std::to_string((1ULL << (bits - 1)) - 1) + "LL - 1)"; }
std::string maxOf(int bits) { return std::to_string((1ULL << (bits - 1)) - 1) + "LL"; }
// Width 64 is a case of its own because shifting a 64-bit value by 64 is undefined. For 32 bits
// the result is "4294967295ULL".
std::string umaxOf(int bits) {
    return std::to_string(bits == 64 ? ~0ULL : (1ULL << bits) - 1) + "ULL";
}

struct Checks {
    std::string text;
    int n = 0;
    // The condition is also pasted into the message, so that a failure names itself in the
    // compiler's output; a condition must therefore hold no double quotes. The first check, for a
    // unit of 32 bits, reads _Static_assert(CHAR_BIT == 32, "check 1: CHAR_BIT == 32");
    void add(const std::string &condition) {
        text += "_Static_assert(" + condition + ", \"check " + std::to_string(++n) + ": " +
                condition + "\");\n";
    }
    void range(const std::string &prefix, int bits, bool withMin = true) {
        if (withMin)
            add(prefix + "_MIN == " + minOf(bits));
        add(prefix + "_MAX == " + maxOf(bits));
    }
};

// The C type names of the integer types in the order a fixed-width type takes the first that
// fits exactly.
struct Named {
    TPCODE code;
    const char *name;
};
// "long long" must stay before "long": both have 64 bits here, but C treats them as different
// types, and the header defines int64_t as long long. "signed char" is written out because plain
// char is a distinct type too.
const Named kSigned[] = {{IRI::TP_SCHAR, "signed char"},
                         {IRI::TP_SHORT, "short"},
                         {IRI::TP_INT, "int"},
                         {IRI::TP_LLONG, "long long"},
                         {IRI::TP_LONG, "long"}};
const Named kUnsigned[] = {{IRI::TP_UCHAR, "unsigned char"},
                           {IRI::TP_USHORT, "unsigned short"},
                           {IRI::TP_UINT, "unsigned int"},
                           {IRI::TP_ULLONG, "unsigned long long"},
                           {IRI::TP_ULONG, "unsigned long"}};

// Takes the first entry of exactly this width, so the order of the list decides between types of
// equal width.
std::string typeWithBits(const Types &types, const Named (&list)[5], int bits) {
    for (const Named &n : list)
        if (types.bits(n.code) == bits)
            return n.name;
    // Not a type name on purpose of the check: inside _Generic it is a syntax error, so a width
    // that no type has makes the compilation fail.
    return "(none)";
}

// Yields 1 only for a compatible type, so equal width is not enough: int64_t defined as long would
// give 0 against "long long". _Generic needs C11, which the test asks for with -std=c11.
std::string isType(const std::string &name, const std::string &type) {
    return "_Generic((" + name + ")0, " + type + ": 1, default: 0)";
}

std::string checksFromDescription() {
    Types types;
    Checks c;
    c.add("CHAR_BIT == " + std::to_string((*types).getCharBit()));
    c.range("SCHAR", types.bits(IRI::TP_SCHAR));
    c.add("UCHAR_MAX == " + umaxOf(types.bits(IRI::TP_UCHAR)));
    // Plain char has the range of the type under it, so its limits are compared with the signed or
    // the unsigned names.
    const bool charSigned = (*types).getCharUnder() == IRI::TP_SCHAR;
    c.add(std::string("CHAR_MIN == ") + (charSigned ? "SCHAR_MIN" : "0"));
    c.add(std::string("CHAR_MAX == ") + (charSigned ? "SCHAR_MAX" : "UCHAR_MAX"));
    c.range("SHRT", types.bits(IRI::TP_SHORT));
    c.add("USHRT_MAX == " + umaxOf(types.bits(IRI::TP_USHORT)));
    c.range("INT", types.bits(IRI::TP_INT));
    c.add("UINT_MAX == " + umaxOf(types.bits(IRI::TP_UINT)));
    c.range("LONG", types.bits(IRI::TP_LONG));
    c.add("ULONG_MAX == " + umaxOf(types.bits(IRI::TP_ULONG)));
    c.range("LLONG", types.bits(IRI::TP_LLONG));
    c.add("ULLONG_MAX == " + umaxOf(types.bits(IRI::TP_ULLONG)));

    for (int bits : {8, 16, 32, 64}) {
        const std::string n = std::to_string(bits);
        c.add(isType("int" + n + "_t", typeWithBits(types, kSigned, bits)));
        c.add(isType("uint" + n + "_t", typeWithBits(types, kUnsigned, bits)));
        c.range("INT" + n, bits);
        c.add("UINT" + n + "_MAX == " + umaxOf(bits));
        c.range("INT_LEAST" + n, bits);
    }
    // The size counts addressable units, so it is multiplied by the bits of one: a pointer of one
    // 32-bit unit gives 32, and intptr_t must then be int.
    const int pointerBits = (*types).getVarPointerPlacement().size * (*types).getCharBit();
    c.add(isType("intptr_t", typeWithBits(types, kSigned, pointerBits)));
    c.add(isType("uintptr_t", typeWithBits(types, kUnsigned, pointerBits)));
    c.range("INTPTR", pointerBits);
    c.add("UINTPTR_MAX == " + umaxOf(pointerBits));
    // sizeof gives unsigned int, a pointer difference int.
    c.add(isType("size_t", "unsigned int"));
    c.add(isType("ptrdiff_t", "int"));
    c.add("SIZE_MAX == " + umaxOf(types.bits(IRI::TP_UINT)));
    c.range("PTRDIFF", types.bits(IRI::TP_INT));
    c.range("WCHAR", types.bits(IRI::TP_WCHAR));
    // Here the width is fixed at 64 and not read from the description.
    c.range("INTMAX", 64);

    // Floating types: the host's IEEE formats of the same widths.
    auto host = [](int bits) { return bits == 32 ? std::string("__FLT") : std::string("__DBL"); };
    // The host format is chosen by width and not by name, so a 64-bit long double is compared with
    // the host's __DBL_ macros, whatever the host's own long double is.
    const struct {
        const char *prefix;
        TPCODE code;
    } floating[] = {{"FLT", IRI::TP_FLOAT}, {"DBL", IRI::TP_DOUBLE}, {"LDBL", IRI::TP_LDOUBLE}};
    for (const auto &f : floating) {
        const std::string h = host(types.bits(f.code));
        // Builds names such as LDBL_MAX_EXP == __DBL_MAX_EXP__. The comparison is exact for MAX,
        // MIN and EPSILON too, so the decimal constants in float.h need enough digits to round to
        // the very same value.
        for (const char *what : {"MANT_DIG", "DIG", "MIN_EXP", "MIN_10_EXP", "MAX_EXP",
                                 "MAX_10_EXP", "MAX", "MIN", "EPSILON"})
            c.add(std::string(f.prefix) + "_" + what + " == " + h + "_" + what + "__");
    }
    c.add("FLT_RADIX == 2");
    return c.text;
}

const char *const kIncludes = "#include <stddef.h>\n#include <stdarg.h>\n#include <limits.h>\n"
                              "#include <stdint.h>\n#include <float.h>\n#include <string.h>\n"
                              "#include <stdlib.h>\n";

// Every header's names in use, as a program would use them.
const char *const kUses = R"(
struct pair { int first; long long second; };
int sum(int count, ...) {
    va_list ap, copy;
    va_start(ap, count);
    va_copy(copy, ap);
    int total = 0;
    for (int i = 0; i < count; ++i)
        total += va_arg(ap, int);
    total += (int)va_arg(copy, long long);
    va_end(copy);
    va_end(ap);
    return total;
}
int use(char *text) {
    char buffer[8];
    size_t n = strlen(text);
    memset(buffer, 0, sizeof buffer);
    memcpy(buffer, text, n < sizeof buffer ? n : sizeof buffer - 1);
    void *p = malloc(offsetof(struct pair, second));
    if (p == NULL)
        abort();
    free(p);
    ptrdiff_t d = &buffer[1] - &buffer[0];
    return strcmp(buffer, text) + (int)d;
}
)";

// Only checks the text, without linking or running it. -nostdinc keeps the host's headers from
// standing in for the kit's. -ffreestanding turns off the built-in library functions, whose size_t
// is the host's and may differ from the kit's unsigned int. The kit's directory is given with -I,
// so warnings inside its headers count and, with -Werror, fail the test.
kvtest::Outcome compile(const kvtest::ScratchDir &dir, const std::string &compiler,
                        const std::vector<std::string> &flags, const std::string &file,
                        const std::string &text) {
    kvtest::writeBytes(dir / file, text);
    std::vector<std::string> argv = {compiler,           "-fsyntax-only", "-nostdinc",
                                     "-ffreestanding",   "-Wall",         "-Werror",
                                     "-I" + kitInclude()};
    argv.insert(argv.end(), flags.begin(), flags.end());
    argv.push_back(dir / file);
    kvtest::RunOptions options;
    options.program = "/usr/bin/" + compiler;
    return kvtest::run(argv, options);
}

TEST(KitHeaders, LimitsAndTypesFollowTheTypesDescription) {
    kvtest::ScratchDir dir("headers");
    // The includes come first because the checks and the uses rely on their macros and types.
    const kvtest::Outcome c = compile(dir, "gcc", {"-std=c11"}, "limits.c",
                                      std::string(kIncludes) + checksFromDescription() + kUses);
    EXPECT_EQ(c.exit, 0) << c.err;
}

TEST(KitHeaders, ReadAsKvcppReadsThemInCxx) {
    kvtest::ScratchDir dir("headers");
    // __KV__ selects the declaration of __builtin_va_arg_rev with a parameter and an ellipsis. C++
    // needs it: an empty parameter list there accepts no arguments, while va_arg passes two. The
    // checks are left out since _Static_assert and _Generic are C.
    const kvtest::Outcome cxx =
        compile(dir, "g++", {"-std=c++11", "-D__KV__"}, "uses.cpp", std::string(kIncludes) + kUses);
    EXPECT_EQ(cxx.exit, 0) << cxx.err;
}

TEST(KitHeaders, EachHeaderStandsAloneAndTwice) {
    kvtest::ScratchDir dir("headers");
    for (const char *header :
         {"stddef.h", "stdarg.h", "limits.h", "stdint.h", "float.h", "string.h", "stdlib.h"}) {
        // A header on its own must bring what it uses, as string.h gets size_t from __kvdefs.h;
        // the second include relies on the guard, since C99 forbids repeating a typedef. The
        // variable is there because -pedantic objects to an empty translation unit, which limits.h
        // alone would leave.
        const std::string text =
            std::string("#include <") + header + ">\n#include <" + header + ">\nint unused;\n";
        const kvtest::Outcome c = compile(dir, "gcc", {"-std=c99", "-pedantic"}, "one.c", text);
        EXPECT_EQ(c.exit, 0) << header << ": " << c.err;
    }
}

} // namespace
