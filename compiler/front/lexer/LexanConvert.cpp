// Converting literals into code units of their kind and preprocessing numbers into integer or
// floating literals of a definite lexem code.
//
// An integer literal keeps its value as decimal text (octal and hexadecimal spellings rewritten,
// printed as a signed 64-bit number), a floating literal its spelling; suffixes that decide the
// code are cut from the text, so the text is the number alone.

#include "compiler/front/lexer/Lexan.h"

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/base/kernel/FrontEndServices.h"
#include "compiler/base/numeric/f80.h"
#include "compiler/tree/Ident.h"
#include "compiler/tree/TTT.h"
#include "compiler/tree/TypeElem.h"
#include "compiler/tree/TypesDescription.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace QOR::FEC {

namespace {

// Turns the text of scanned literals and preprocessing numbers into stored values and settles
// their lexem codes. ProcessLiteral walks the body of a string or character literal, gathers code
// units in a Units object and hands them to storeUnits. A string may be visited twice: first only
// marked by a len of -1, later converted in a kind the caller picks. ProcessPpNumber leaves an
// integer's value in InterInt, where DetermineIntegerType reads it, so the two must run in that
// order. A user-defined suffix on either sort of lexem becomes an operator name through
// makeLiteralOperatorId.
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isOctal(char c) { return c >= '0' && c <= '7'; }
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// ---- Literals ----

// The code units of a literal being converted, in the width of its kind.
struct Units {
    // Decides both how characters are encoded here and the unit width storeUnits writes; it may
    // differ from the literal's own prefix when a deferred string is converted.
    LiteralKind kind;
    Lexem *lexem; // where errors are reported
    // Each entry is one finished unit whatever its final width, so the size of the vector is the
    // unit count, not the character count.
    std::vector<uint32_t> values;

    // A source character: bytes as they are for narrow and wide literals (a wide unit holds the
    // byte's value), else its code point in the kind's encoding.
    void plain(unsigned char byte) {
        if (kind == narrowKind || kind == wideKind) {
            values.push_back(byte);
            return;
        }
        uint32_t cp = sourceCodePoint(byte);
        // A byte the code page cannot convert keeps its own value, the same rule the string
        // conversions follow.
        if (cp == 0xFFFFFFFF)
            cp = byte;
        codePoint(cp);
    }
    // Reached only for the UTF kinds: plain and universalName deal with narrow and wide units
    // themselves. U+1F600 gives four units in UTF-8, two in UTF-16 and one in UTF-32.
    void codePoint(uint32_t cp) {
        if (kind == utf8Kind) {
            char bytes[4];
            int n = cnvToUTF8(cp, bytes);
            for (int i = 0; i < n; ++i)
                values.push_back(static_cast<unsigned char>(bytes[i]));
        } else if (kind == utf16Kind) {
            unsigned short pair[2];
            int n = cnvUTF32ToUTF16(cp, pair);
            for (int i = 0; i < n; ++i)
                values.push_back(pair[i]);
        } else {
            values.push_back(cp);
        }
    }
    // One unit of an escape: a byte for the byte kinds, else the byte zero-extended.
    void escapeByte(uint32_t value) { values.push_back(value & 0xFF); }
    // Whether a unit is a 32-bit word: a wide unit is one wchar_t.
    bool wordUnits() const { return kind == wideKind || kind == utf32Kind; }
};

// A universal character name of digits hexadecimal digits at p; answers the characters read.
const char *universalName(const char *p, const char *end, int digits, Units &units) {
    uint32_t value = 0;
    int read = 0;
    while (read < digits && p < end && IRI::xdigval(*p) >= 0) {
        value = value << 4 | static_cast<uint32_t>(IRI::xdigval(*p++));
        ++read;
    }
    // Surrogates and values beyond Unicode name no character: the escape is dropped.
    if (read < digits || (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF) {
        // No unit is added, and the digits already read stay consumed, so conversion goes on after
        // them.
        MakeErrorLexem(errorBadUcn, units.lexem);
        return p;
    }
    // A wide unit holds the character's code point itself.
    if (units.kind == wideKind) {
        units.values.push_back(value);
        return p;
    }
    char bytes[4];
    if (int n = cnvToChar(value, bytes)) {
        for (int i = 0; i < n; ++i)
            units.plain(static_cast<unsigned char>(bytes[i]));
    } else if (units.kind == narrowKind) {
        units.values.push_back('?'); // the code page has no such character
    } else {
        // Only the UTF kinds get here, with characters outside the code page, including everything
        // from U+10000 up, which cnvToChar refuses.
        units.codePoint(value);
    }
    return p;
}

// One escape sequence after its backslash at p.
const char *escape(const char *p, const char *end, Units &units) {
    // Reads without a bounds check: the caller must make sure that a character follows the
    // backslash before end.
    char c = *p++;
    switch (c) {
    case 'n':
        units.escapeByte(10);
        return p;
    case 't':
        units.escapeByte(9);
        return p;
    case 'v':
        units.escapeByte(11);
        return p;
    case 'b':
        units.escapeByte(8);
        return p;
    case 'r':
        units.escapeByte(13);
        return p;
    case 'f':
        units.escapeByte(12);
        return p;
    case 'a':
        units.escapeByte(7);
        return p;
    case '\\':
    case '?':
    case '\'':
    case '"':
        units.escapeByte(static_cast<unsigned char>(c));
        return p;
    case 'e':
        if (getFeature(featureEscapeE)) {
            units.escapeByte(27);
            return p;
        }
        // With the feature off, \e leaves the switch and is treated like any unknown escape.
        break;
    case 'x': {
        uint32_t value = 0;
        bool lost = false;
        while (p < end && IRI::xdigval(*p) >= 0) {
            // Tested before the shift: a nonzero top hexadecimal digit is about to be pushed out
            // of the 32 bits. For \x123456789 the ninth digit drops the 1 and leaves 0x23456789.
            lost = lost || (value >> 28) != 0;
            value = value << 4 | static_cast<uint32_t>(IRI::xdigval(*p++));
        }
        if (units.kind == utf16Kind) {
            if (value > 0xFFFF || lost)
                MakeWarning(warningOverflow, nullptr);
            // The value is stored as a unit, not encoded as a character, so \xD800 puts a lone
            // surrogate into a UTF-16 literal.
            units.values.push_back(value & 0xFFFF);
        } else if (units.wordUnits()) {
            if (lost)
                MakeWarning(warningOverflow, nullptr);
            units.values.push_back(value);
        } else {
            if (value > 0xFF)
                MakeWarning(warningOverflow, nullptr);
            units.values.push_back(value & 0xFF);
        }
        return p;
    }
    case 'u':
        return universalName(p, end, 4, units);
    case 'U':
        return universalName(p, end, 8, units);
    default:
        if (isOctal(c)) {
            uint32_t value = static_cast<uint32_t>(c - '0');
            // The first digit is already in value, so at most two more are taken: \1234 is the
            // unit 0123 followed by the character 4.
            for (int i = 1; i < 3 && p < end && isOctal(*p); ++i)
                value = value * 8 + static_cast<uint32_t>(*p++ - '0');
            // Three octal digits reach 511, which a wide unit can hold; the other kinds keep the
            // low byte, so \400 warns and stores 0.
            if (units.kind == wideKind) {
                units.values.push_back(value);
                return p;
            }
            if (value > 255)
                MakeWarning(warningOverflow, nullptr);
            units.escapeByte(value);
            return p;
        }
        break;
    }
    // An unknown escape stands for the character itself: \q warns and gives q, encoded like any
    // source character.
    MakeWarning(warningUnknownEscape, nullptr, c);
    units.plain(static_cast<unsigned char>(c));
    return p;
}

// Both tables are indexed by LiteralKind and must keep the order of that enum. UTF-8 character
// literals share the code of narrow ones.
int32_t literalCode(bool character, LiteralKind kind) {
    static constexpr int32_t strings[] = {
        0, LEX_STRING, LEX_UTF8_STRING, LEX_WIDE_STRING, LEX_UTF16_STRING, LEX_UTF32_STRING};
    static constexpr int32_t characters[] = {0,
                                             LEX_CHARACTER,
                                             LEX_CHARACTER,
                                             LEX_WIDE_CHARACTER,
                                             LEX_CHAR16_CHARACTER,
                                             LEX_CHAR32_CHARACTER};
    return character ? characters[kind] : strings[kind];
}

// Stores the units as the lexem's owned value, with a terminating zero unit.
void storeUnits(Lexem *lexem, const Units &units, bool string) {
    // Zeros inside the literal count too, since the length comes from the vector and not from a
    // search for a terminator.
    const size_t count = units.values.size();
    if (units.kind == utf16Kind) {
        std::u16string out(count, u'\0');
        for (size_t i = 0; i < count; ++i)
            out[i] = static_cast<char16_t>(units.values[i]);
        // The size passed is in bytes and includes the terminator, which c_str() guarantees to be
        // readable after the last unit.
        lexem->setOwned(out.c_str(), static_cast<int32_t>((count + 1) * sizeof(char16_t)));
    } else if (units.wordUnits()) {
        std::u32string out(count, U'\0');
        for (size_t i = 0; i < count; ++i)
            out[i] = static_cast<char32_t>(units.values[i]);
        lexem->setOwned(out.c_str(), static_cast<int32_t>((count + 1) * sizeof(char32_t)));
    } else {
        std::string out(count, '\0');
        for (size_t i = 0; i < count; ++i)
            out[i] = static_cast<char>(units.values[i]);
        lexem->setOwned(out.c_str(), static_cast<int32_t>(count + 1));
    }
    // len counts units, with the terminator for strings only: "abc" gets 4 and 'a' gets 1,
    // although both are stored with a zero unit.
    lexem->len = static_cast<int32_t>(count) + (string ? 1 : 0);
}

// ---- Numbers ----

int typeBits(IRI::TPCODE code, int fallback) {
    // Falls back when there is no tree, no type description, or a width of zero in it.
    IRI::TTT *tree = IRI::TTT::get_ttt();
    IRI::TypesDescription *d = tree != nullptr ? tree->getTypesDescription() : nullptr;
    int bits = d != nullptr ? d->getFundTypePlacement(code).bits : 0;
    return bits > 0 ? bits : fallback;
}

// The value of the integer being converted.
uint64_t InterInt = 0;

// 2^W - 1, W the width of long long with long long support, else of long. Computed on each use,
// since the feature and the type sizes may change between translation units.
uint64_t maxPossible() {
    int bits =
        getFeature(featureLongLong) ? typeBits(IRI::TP_LLONG, 64) : typeBits(IRI::TP_LONG, 32);
    // Shifting a 64-bit value by 64 is undefined, so the full width is answered separately; 32
    // bits give 0xFFFFFFFF.
    return bits >= 64 ? UINT64_MAX : (uint64_t{1} << bits) - 1;
}

// The lexem code of InterInt with the suffix's type index (0 none, 1 u, 2 l, 3 ul, 4 ll, 5 ull).
int32_t DetermineIntegerType(int index, bool octalOrHex) {
    // h becomes the position of the highest set bit, 0 for both 0 and 1. A value fits a signed
    // type of W bits when h < W - 1 and an unsigned one when h < W.
    int h = 0;
    for (uint64_t v = InterInt; v > 1; v >>= 1)
        ++h;
    const int I = typeBits(IRI::TP_INT, 32), L = typeBits(IRI::TP_LONG, 32),
              LL = typeBits(IRI::TP_LLONG, 64);
    const bool ll = getFeature(featureLongLong);
    switch (index) {
    case 0:
        // With a 32-bit int, 0x7FFFFFFF has h = 30 and is int, while 0x80000000 has h = 31 and
        // becomes unsigned int. Decimal 2147483648 may not turn unsigned here and goes on to the
        // long types.
        if (h < I - 1)
            return LEX_INTEGER_LITERAL;
        if (octalOrHex && h == I - 1)
            return LEX_UNSIGNED_INTEGER_LITERAL;
        [[fallthrough]];
    case 2:
        if (h < L - 1)
            return LEX_LONG_INTEGER_LITERAL;
        if (!ll)
            return LEX_LONG_UNSIGNED_INTEGER_LITERAL;
        if (octalOrHex && h == L - 1)
            return LEX_LONG_UNSIGNED_INTEGER_LITERAL;
        // A decimal value too large for long moves to long long, and to the unsigned type only
        // when bit LL - 1 is set.
        return h < LL - 1 ? LEX_LONG_LONG_LITERAL : LEX_UNSIGNED_LONG_LONG_LITERAL;
    case 1:
        if (h < I)
            return LEX_UNSIGNED_INTEGER_LITERAL;
        [[fallthrough]];
    case 3:
        // With a 32-bit long and long long support, 4294967296u has h = 32 and arrives here to
        // become unsigned long long.
        if (!ll || h < L)
            return LEX_LONG_UNSIGNED_INTEGER_LITERAL;
        return LEX_UNSIGNED_LONG_LONG_LITERAL;
    case 4:
        // longSuffix answers 2 only with long long support, so ProcessPpNumber passes index 4 or 5
        // only when ll is true.
        if (!ll)
            return LEX_INTEGER_LITERAL;
        return h < LL - 1 ? LEX_LONG_LONG_LITERAL : LEX_UNSIGNED_LONG_LONG_LITERAL;
    default:
        return ll ? LEX_UNSIGNED_LONG_LONG_LITERAL : LEX_INTEGER_LITERAL;
    }
}

// An i-form suffix (i8, i16, i32, i64) at p: its width, or 0.
int intSuffixWidth(const char *p, const char **after) {
    // after is written only on a match, so callers may use it only when the answer is not 0.
    if (lower(*p) != 'i')
        return 0;
    for (int width : {8, 16, 32, 64}) {
        char digits[4];
        std::snprintf(digits, sizeof digits, "%d", width);
        size_t n = std::strlen(digits);
        if (std::strncmp(p + 1, digits, n) == 0) {
            *after = p + 1 + n;
            return width;
        }
    }
    return 0;
}

// Consumes an l or (with long long) ll suffix at p; answers the l's taken.
int longSuffix(const char *&p) {
    if (lower(*p) != 'l')
        return 0;
    // Without long long support only the first l of ll is taken; the second stays behind as part
    // of an unread suffix.
    if (getFeature(featureLongLong) && lower(p[1]) == 'l') {
        p += 2;
        return 2;
    }
    ++p;
    return 1;
}

} // namespace

IRI::XSYM *makeLiteralOperatorId(const char *suffix) {
    // The blank after the quotes is part of the name looked up: suffix _km gives operator "" _km.
    // Strings, characters and numbers all build the name here, so they agree on its spelling.
    std::string name = "operator \"\" ";
    name += suffix;
    return IRI::find_in_hash(name.c_str(), true);
}

void ProcessLiteral(Lexem *lexem, bool deferOnly, LiteralKind kind) {
    const char *text = lexemId(lexem);
    if (text == nullptr)
        return;
    // Read before len is overwritten: -1 is the mark an earlier deferOnly call left on this
    // string.
    const bool deferred = lexem->len == -1;
    const char *p = text;
    LiteralKind own = narrowKind;
    if (*p == 'U')
        own = utf32Kind, ++p;
    else if (p[0] == 'u' && p[1] == '8')
        own = utf8Kind, p += 2;
    else if (*p == 'u')
        own = utf16Kind, ++p;
    else if (*p == 'L')
        own = wideKind, ++p;
    const bool raw = *p == 'R';
    if (raw)
        ++p;
    const char quote = *p++;
    const bool character = quote == '\'';
    // Saved because the next assignment replaces the code, which may still be needed to choose the
    // unit kind of a deferred string.
    const int32_t previousCode = lexem->code;
    lexem->code = literalCode(character, own);
    // Only ordinary strings can wait. The text stays whole, prefix and quotes included, so the
    // second call can parse it again; raw strings and characters are converted at once.
    if (deferOnly && !raw && !character) {
        lexem->len = -1;
        return;
    }
    LiteralKind unitKind = own;
    // The code follows the literal's own prefix, but the units follow the requested kind: a
    // deferred "a" converted with wideKind keeps LEX_STRING and gets 32-bit units.
    if (deferred)
        unitKind = kind != noLiteral ? kind : stringKind(previousCode);
    if (unitKind == noLiteral)
        unitKind = own;

    const char *end = text + std::strlen(text);
    const char *suffix = lexemUdId(lexem);
    // The suffix counts only when it points into this text; otherwise the literal runs to the end.
    const char *close = suffix != nullptr && suffix > text && suffix <= end ? suffix : end;
    Units units{unitKind, lexem, {}};
    if (raw) {
        // add is the delimiter's length. In R"xy(ab)xy" it is 2: three characters are skipped
        // after the opening quote and four dropped at the end, leaving ab.
        const char *body = p + lexem->add + 1;
        const char *bodyEnd = close - (lexem->add + 2);
        for (const char *q = body; q < bodyEnd; ++q)
            units.plain(static_cast<unsigned char>(*q));
    } else {
        const char *bodyEnd = close > p ? close - 1 : p; // before the closing quote
        for (const char *q = p; q < bodyEnd;) {
            // A backslash that is the last character of the body is taken as a plain character,
            // since escape needs one after it.
            if (*q == '\\' && q + 1 < bodyEnd)
                q = escape(q + 1, bodyEnd, units);
            else
                units.plain(static_cast<unsigned char>(*q++));
        }
    }
    // Copied before storeUnits gives the lexem its new value, because suffix points into the old
    // text.
    std::string suffixText = suffix != nullptr && suffix == close ? suffix : "";
    storeUnits(lexem, units, !character);
    lexem->ud = suffixText.empty() ? nullptr : makeLiteralOperatorId(suffixText.c_str());
    // len counts units here, so u'\U0001F600' is an error as well as u'ab', since it needs a
    // surrogate pair; U'\U0001F600' is one unit and passes.
    if (character && (own == utf16Kind || own == utf32Kind) && lexem->len > 1)
        MakeErrorLexem(errorMultiCharUnicode, lexem);
}

void ProcessPpNumber(Lexem *lexem) {
    if (lexemId(lexem) == nullptr)
        return;
    // A copy, because begin, q and rest point into it while the lexem's own text is replaced at
    // the end.
    const std::string text = lexemId(lexem);
    const char *begin = text.c_str();
    const char *p = begin;
    // In this mode e is a digit and p starts the exponent. With the feature off, the scan of 0x1F
    // stops at the x, and the integer branch reads the number.
    const bool hexMode = getFeature(featureHexFloat) && p[0] == '0' && lower(p[1]) == 'x';
    const char *scanFrom = hexMode ? p + 2 : p;
    const char *q = scanFrom;
    while (hexMode ? IRI::xdigval(*q) >= 0 : isDigit(*q))
        ++q;
    const char expLetter = hexMode ? 'p' : 'e';
    std::string number; // the text that stays
    const char *rest;   // what follows the number and its code suffixes
    int32_t code;
    bool errorSuffix = false;
    uint64_t &value = InterInt;
    value = 0;

    if (*q == '.' || lower(*q) == expLetter) {
        if (*q == '.') {
            ++q;
            while (hexMode ? IRI::xdigval(*q) >= 0 : isDigit(*q))
                ++q;
        }
        if (lower(*q) == expLetter) {
            ++q;
            if (*q == '+' || *q == '-')
                ++q;
            // The error does not stop the conversion: the lexem still gets a floating code and the
            // text read so far.
            if (!isDigit(*q))
                MakeErrorLexem(errorBadFloat, lexem);
            while (isDigit(*q))
                ++q;
        } else if (hexMode) {
            MakeErrorLexem(errorBinaryExponent, lexem);
        }
        // Taken before the f or l is passed, so 1.5f keeps the text 1.5 and only its code tells
        // that it is a float.
        number.assign(begin, q);
        code = LEX_DOUBLE_FLOAT_LITERAL;
        if (lower(*q) == 'f')
            code = LEX_FLOAT_LITERAL, ++q;
        else if (lower(*q) == 'l')
            code = LEX_LONG_DOUBLE_FLOAT_LITERAL, ++q;
        rest = q;
    } else {
        const uint64_t max = maxPossible();
        // A lone 0 counts as octal too, with the value 0 and the text 0.
        bool octalOrHex = begin[0] == '0';
        bool overflow = false;
        q = begin;
        if (octalOrHex && lower(begin[1]) == 'x') {
            q = begin + 2;
            if (IRI::xdigval(*q) < 0)
                MakeErrorLexem(errorBadOctalHex, lexem);
            for (; IRI::xdigval(*q) >= 0; ++q) {
                // Checked before the shift, which would lose the top digit. With a 32-bit max,
                // 0x123456789 warns and the mask leaves 0x23456789.
                if (value > (max >> 4))
                    overflow = true;
                value = ((value << 4) + static_cast<uint64_t>(IRI::xdigval(*q))) & max;
            }
            if (overflow)
                MakeWarning(warningHexValue, nullptr, text.c_str());
        } else if (octalOrHex) {
            for (; isOctal(*q); ++q) {
                if (value > (max >> 3))
                    overflow = true;
                value = ((value << 3) + static_cast<uint64_t>(*q - '0')) & max;
            }
            if (overflow)
                MakeWarning(warningOctalValue, nullptr, text.c_str());
        } else {
            // Digits beyond what 64 bits hold leave the value at its largest.
            for (; isDigit(*q); ++q) {
                uint64_t digit = static_cast<uint64_t>(*q - '0');
                // Rearranged so that the test itself cannot overflow: 18446744073709551615 is
                // still accepted, and one more sets the value to the maximum, where the flag holds
                // it for the remaining digits.
                if (overflow || value > (UINT64_MAX - digit) / 10) {
                    overflow = true;
                    value = UINT64_MAX;
                } else {
                    value = value * 10 + digit;
                }
            }
            // Unlike octal and hexadecimal, a decimal value above max is not masked, and its
            // digits stay as written.
            if (overflow || value > max)
                MakeWarning(warningDecimalRange, nullptr, text.c_str());
        }
        if (octalOrHex) {
            char decimal[32];
            // The text is signed even for unsigned codes: 017 becomes 15, and 0xFFFFFFFFFFFFFFFF
            // becomes -1 with 64-bit types, so the code is needed to read it correctly.
            std::snprintf(decimal, sizeof decimal, "%" PRId64, static_cast<int64_t>(value));
            number = decimal;
        } else {
            number.assign(begin, q);
        }
        // Suffixes.
        int index = 0;
        // 0 means undecided: suffixes that fix the type set code directly, the others set only
        // index and leave the choice to DetermineIntegerType.
        code = 0;
        const bool intSuffixes = getFeature(featureIntSuffixes);
        const char *after;
        if (lower(*q) == 'l') {
            int ls = longSuffix(q);
            if (lower(*q) == 'u') {
                ++q;
                if (ls == 2)
                    code = LEX_UNSIGNED_LONG_LONG_LITERAL;
                else
                    index = 3;
            } else {
                index = ls == 2 ? 4 : 2;
            }
        } else if (lower(*q) == 'u') {
            const char *u = q++;
            int width = intSuffixes ? intSuffixWidth(q, &after) : 0;
            if (width != 0) {
                code = width == 64 ? LEX_UNSIGNED_LONG_LONG_LITERAL : LEX_UNSIGNED_INTEGER_LITERAL;
                q = after;
                // An l or ll after the width is passed over and does not change the code.
                longSuffix(q);
            } else if (intSuffixes && lower(*q) == 'i') {
                if (getFeature(featureUserLiterals)) {
                    // For 5uid the whole uid becomes the user-defined suffix, and index stays 0,
                    // so the 5 is typed as if it had no suffix.
                    q = u; // the user-defined suffix starts at the u
                } else {
                    MakeWarning(errorBadSuffix, nullptr);
                    index = 1;
                }
            } else {
                int ls = longSuffix(q);
                index = ls == 0 ? 1 : ls == 1 ? 3 : 5;
            }
        } else if (intSuffixes && lower(*q) == 'i') {
            int width = intSuffixWidth(q, &after);
            if (width != 0) {
                code = width == 64 ? LEX_LONG_LONG_LITERAL : LEX_INTEGER_LITERAL;
                // i8, i16 and i32 share the int code; add is what tells the two narrower widths
                // apart.
                lexem->add = width == 8 ? ADD_SIZE_I8 : width == 16 ? ADD_SIZE_I16 : 0;
                q = after;
            } else if (!getFeature(featureUserLiterals)) {
                MakeWarning(errorBadSuffix, nullptr);
            }
        }
        // Must follow the digit loops, since it reads the value from InterInt.
        if (code == 0)
            code = DetermineIntegerType(index, octalOrHex);
        rest = q;
    }
    lexem->code = code;
    // Whatever the built-in suffixes left over: 12_km becomes the int 12 with the operator name
    // for _km, or an error when user-defined literals are off.
    if (*rest != '\0') {
        if (getFeature(featureUserLiterals))
            lexem->ud = makeLiteralOperatorId(rest);
        else
            errorSuffix = true;
    }
    lexem->setText(number.c_str());
    if (errorSuffix)
        MakeErrorLexem(errorBadSuffix, lexem);
}

} // namespace QOR::FEC
