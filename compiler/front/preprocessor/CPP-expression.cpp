// The arithmetic of conditional expressions over the 64-bit emulation, and the values of the
// literals a condition may hold.

#include "compiler/front/preprocessor/CPP-expression.h"

#include "compiler/front/lexer/Lexan.h"
#include "compiler/front/lexer/Words.h"
#include "compiler/front/preprocessor/CPP-input.h"
#include "compiler/front/preprocessor/Preprocessor.h"

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/base/kernel/FrontEndServices.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>

namespace QOR::FEC {

namespace {

// The feature is read on each call, so the width follows the setting in force when an operation
// runs.
bool wide() { return getFeature(featureLongLong); }

// The bits an operand contributes to an operation of the given signedness: in 32-bit arithmetic
// an unsigned operation reads a signed operand's 32 bits as an unsigned number.
x64_t bits(const CppValue &v, bool asSigned) {
    // With long long off a signed -1 is stored sign-extended to 64 bits. Beside an unsigned
    // operand it must become 4294967295 first, or the 64-bit unsigned operations would read it as
    // 18446744073709551615.
    if (!asSigned && !wide())
        return static_cast<x64_t>(static_cast<uint32_t>(v.value));
    return v.value;
}

// One unsigned operand makes the whole operation unsigned, as in C's usual arithmetic conversions.
bool bothSigned(const CppValue &a, const CppValue &b) { return a.isSigned && b.isSigned; }

// Gives a negative, zero or positive number that the comparison operators test against 0. In
// 32-bit arithmetic, -1 against an unsigned 1 compares 4294967295 with 1, so `-1 < 1u` is false.
int compare(const CppValue &a, const CppValue &b) {
    bool sign = bothSigned(a, b);
    x64_t x = bits(a, sign);
    x64_t y = bits(b, sign);
    return sign ? x64cmp(&x, &y) : x64ucmp(&x, &y);
}

using X64Op = int (*)(x64_t *, x64_t *);

// The operation works in place on x, and the constructor then brings the result back to the
// current width. With long long off, signed 2147483647 + 1 gives 2147483648 in 64 bits and is
// stored as -2147483648.
CppValue arithmetic(const CppValue &a, const CppValue &b, X64Op signedOp, X64Op unsignedOp) {
    bool sign = bothSigned(a, b);
    x64_t x = bits(a, sign);
    x64_t y = bits(b, sign);
    (sign ? signedOp : unsignedOp)(&x, &y);
    return CppValue(x, sign);
}

// The depth of operands that the C rules leave unevaluated (the right of a decided && or ||,
// the branch of ?: not taken): they are parsed, but their arithmetic reports nothing.
int unevaluated = 0;

CppValue division(const CppValue &a, const CppValue &b, X64Op signedOp, X64Op unsignedOp) {
    // Rebuilding the divisor through the reducing constructor tests it at the width in force: with
    // long long off, a value whose low 32 bits are zero, such as 4294967296, counts as zero.
    if (CppValue(b.value, b.isSigned).value == 0) {
        // In `0 && 1 / 0` the quotient cannot affect the result, so the dividend stands in for it
        // and the parse goes on to the end of the condition.
        if (unevaluated > 0)
            return a;
        MakeError(errorDivisionByZero);
        throw 0;
    }
    return arithmetic(a, b, signedOp, unsignedOp);
}

// A negative count wraps instead of failing: -1 reads as 4294967295, which modulo 64 is 63. Counts
// of 32 to 63 stay as they are in 32-bit arithmetic, so 1 << 40 moves the bit beyond the kept half
// and gives 0.
int shiftCount(const CppValue &b) { return static_cast<int>(static_cast<uint32_t>(b.value) % 64); }

} // namespace

// After the cut to 32 bits the value is extended again by its sign, so equal 32-bit values have
// one 64-bit form, on which the test for zero and the comparisons rely. The input 4294967295
// becomes -1 when signed and stays 4294967295 when unsigned.
CppValue::CppValue(x64_t v, bool sign) : value(v), isSigned(sign) {
    if (!wide())
        value = sign ? static_cast<x64_t>(static_cast<int32_t>(v))
                     : static_cast<x64_t>(static_cast<uint32_t>(v));
}

CppValue operator+(const CppValue &a) { return a; }

// The constructor wraps the result to the current width: in 32-bit arithmetic, negating an
// unsigned 1 gives 4294967295, and negating -2147483648 gives the same value back.
CppValue operator-(const CppValue &a) {
    x64_t x = a.value;
    x64neg(&x);
    return CppValue(x, a.isSigned);
}

CppValue operator~(const CppValue &a) {
    x64_t x = a.value;
    x64not(&x);
    return CppValue(x, a.isSigned);
}

// The bool constructor makes the result signed, so `!0u` is a signed 1 and does not turn the
// surrounding arithmetic unsigned.
CppValue operator!(const CppValue &a) { return CppValue(!static_cast<bool>(a)); }

CppValue operator*(const CppValue &a, const CppValue &b) {
    return arithmetic(a, b, x64mul, x64umul);
}

CppValue operator/(const CppValue &a, const CppValue &b) { return division(a, b, x64div, x64udiv); }

CppValue operator%(const CppValue &a, const CppValue &b) { return division(a, b, x64rem, x64urem); }

// One function serves both signednesses because two's complement addition yields the same bits
// either way; the sign only decides how the operands are extended and how the result is flagged.
// The same holds for subtraction and the bitwise operators below.
CppValue operator+(const CppValue &a, const CppValue &b) {
    return arithmetic(a, b, x64add, x64add);
}
CppValue operator-(const CppValue &a, const CppValue &b) {
    return arithmetic(a, b, x64sub, x64sub);
}
CppValue operator&(const CppValue &a, const CppValue &b) {
    return arithmetic(a, b, x64and, x64and);
}
CppValue operator^(const CppValue &a, const CppValue &b) {
    return arithmetic(a, b, x64eor, x64eor);
}
CppValue operator|(const CppValue &a, const CppValue &b) { return arithmetic(a, b, x64or, x64or); }

// The signedness of the count plays no part, unlike in the other binary arithmetic. The left
// operand needs no widening by bits(), since whatever moves above bit 31 is cut by the constructor
// in 32-bit arithmetic.
CppValue operator<<(const CppValue &a, const CppValue &b) {
    x64_t x = a.value;
    x64left(&x, shiftCount(b));
    return CppValue(x, a.isSigned);
}

// Zeros enter from the top of the operand's own width, so in 32-bit arithmetic the 32 bits are
// shifted as an unsigned number.
CppValue operator>>(const CppValue &a, const CppValue &b) {
    // In 32-bit arithmetic, -8 >> 1 starts from 4294967288 and gives 2147483644. Shifting the
    // sign-extended 64-bit form instead would bring ones into bit 31 and give -4.
    x64_t x = bits(a, false);
    x64right(&x, shiftCount(b));
    return CppValue(x, a.isSigned);
}

CppValue operator<(const CppValue &a, const CppValue &b) { return CppValue(compare(a, b) < 0); }
CppValue operator>(const CppValue &a, const CppValue &b) { return CppValue(compare(a, b) > 0); }
CppValue operator<=(const CppValue &a, const CppValue &b) { return CppValue(compare(a, b) <= 0); }
CppValue operator>=(const CppValue &a, const CppValue &b) { return CppValue(compare(a, b) >= 0); }
CppValue operator==(const CppValue &a, const CppValue &b) { return CppValue(compare(a, b) == 0); }
CppValue operator!=(const CppValue &a, const CppValue &b) { return CppValue(compare(a, b) != 0); }

// An overloaded && does not short-circuit: both operands have been computed by the time it runs.
// Silencing the side that C would skip is the work of the Unevaluated guard in
// logical_and_expression, and likewise for ||.
CppValue operator&&(const CppValue &a, const CppValue &b) {
    return CppValue(static_cast<bool>(a) && static_cast<bool>(b));
}

CppValue operator||(const CppValue &a, const CppValue &b) {
    return CppValue(static_cast<bool>(a) || static_cast<bool>(b));
}

// Parsing as long long gives room to see the overflow before clamping, whatever the size of long:
// 3000000000 becomes 2147483647. Parsing stops at a suffix such as L.
CppValue signedLiteralValue(const char *text) {
    long long v = std::strtoll(text, nullptr, 0);
    if (v > INT32_MAX)
        v = INT32_MAX;
    if (v < INT32_MIN)
        v = INT32_MIN;
    return CppValue(static_cast<int32_t>(v));
}

CppValue unsignedLiteralValue(const char *text) {
    unsigned long long v = std::strtoull(text, nullptr, 0);
    // strtoul negates a value written after a minus sign; a literal has none, so only the
    // upper limit matters.
    if (v > UINT32_MAX)
        v = UINT32_MAX;
    return CppValue(static_cast<uint32_t>(v));
}

// The signed case is read by strtoull too, so all 64 bits survive: 0xFFFFFFFFFFFFFFFF as a signed
// literal gives -1, where strtoll would stop at the largest signed value.
CppValue longLongLiteralValue(const char *text, bool isSigned) {
    return CppValue(static_cast<x64_t>(std::strtoull(text, nullptr, 0)), isSigned);
}

CppValue floatLiteralValue(const char *text) {
    const char *first = text;
    const char *last = text + std::strlen(text);
    auto format = std::chars_format::general;
    // from_chars does not accept a 0x prefix, so it is stepped over and the hexadecimal format is
    // chosen instead: 0x1.8p1 is read as 1.8p1 and gives 3.
    if (last - first > 2 && first[0] == '0' && (first[1] == 'x' || first[1] == 'X')) {
        first += 2;
        format = std::chars_format::hex;
    }
    double d = 0;
    auto [end, error] = std::from_chars(first, last, d, format);
    if (error != std::errc() || std::isnan(d))
        return CppValue(INT32_MIN);
    // Truncating before the range test lets 2147483647.9 through as 2147483647. The test must come
    // before the cast, because converting an out-of-range double to an integer is undefined.
    double t = std::trunc(d);
    if (t < INT32_MIN || t > INT32_MAX)
        return CppValue(INT32_MIN);
    return CppValue(static_cast<int32_t>(t));
}

// 'ab' gives 97 * 256 + 98 = 24930. A single byte 0xFF counts as -1, which wraps to 65535 in acc
// and reads back as -1. With more than two bytes the earliest ones are shifted out.
CppValue characterValue(const char *bytes) {
    uint16_t acc = 0;
    for (const char *p = bytes; *p; ++p)
        acc = static_cast<uint16_t>(acc * 256 + static_cast<int8_t>(*p));
    return CppValue(static_cast<int32_t>(static_cast<int16_t>(acc)));
}

// The evaluator: one function per precedence level, each binary level left-associative. Every
// operand is parsed; those the C rules do not evaluate are computed without diagnostics.

namespace {

// Parses one operand that is not evaluated when `evaluated` is false.
class Unevaluated {
public:
    // A count rather than a flag lets skipped operands nest. The destructor also runs when a
    // syntax error throws, so a failed condition cannot leave the count raised and silence
    // division errors in later ones.
    explicit Unevaluated(bool evaluated) : active_(!evaluated) { unevaluated += active_; }
    ~Unevaluated() { unevaluated -= active_; }
    Unevaluated(const Unevaluated &) = delete;
    Unevaluated &operator=(const Unevaluated &) = delete;

private:
    int active_;
};

// Parentheses, prefix operators and conditional branches nest by recursion; the nesting is
// bounded so that no input can exhaust the stack. The C standard asks for 63 levels.
constexpr int MAX_NESTING = 256;
// Shared by unary_expression and conditional_expression. Every recursive path of the grammar
// passes through one of them, so their guards bound the whole descent, parentheses included.
int nesting = 0;

class Nested {
public:
    Nested() {
        if (++nesting > MAX_NESTING)
            FatalError(errorParserStackOverflow);
    }
    ~Nested() { --nesting; }
    Nested(const Nested &) = delete;
    Nested &operator=(const Nested &) = delete;
};

// The thrown int unwinds all the precedence levels to the handler in doIfOrElifDirective. A null
// lexem means the input ended where an operand was due.
[[noreturn]] void syntaxError(Lexem *at) {
    MakeErrorLexem(errorConditionSyntax, at);
    throw 0;
}

[[noreturn]] void expected(char what, Lexem *at) {
    MakeErrorLexem(errorConditionExpected, at, what);
    throw 0;
}

// Consumes the front lexem if its code is listed and returns that code. Zero means no match or no
// input and ends the callers' loops, so 0 must not be among the codes.
int32_t acceptAny(Input *in, std::initializer_list<int32_t> codes) {
    Lexem *f = in->front();
    if (!f)
        return 0;
    for (int32_t code : codes)
        if (f->code == code) {
            in->pop_front();
            deleteLexem(f);
            return code;
        }
    return 0;
}

// The value of a processed wide, UTF-16 or UTF-32 character literal: its first unit, signed
// (the byte accumulator of narrow literals would stop at a unit's zero byte).
CppValue wideUnitValue(const Lexem *lexem) {
    if (lexem->len <= 0)
        return CppValue();
    // A 16-bit unit widens without a sign, so 0xFFFF gives 65535. A 32-bit unit keeps its bit
    // pattern, so 0xFFFFFFFF gives -1. LEX_WIDE_CHARACTER takes the 32-bit path.
    if (lexem->code == LEX_CHAR16_CHARACTER) {
        const char16_t *units = lexemId16(lexem);
        return CppValue(static_cast<int32_t>(units ? units[0] : 0));
    }
    const char32_t *units = lexemId32(lexem);
    return CppValue(static_cast<int32_t>(units ? units[0] : 0));
}

bool isKeyword(const char *text) { return Keyword(text, nullptr) != 0; }

CppValue conditional_expression(Input *in);

CppValue primary_expression(Input *in) {
    Lexem *f = in->front();
    // The condition's stream holds no line end, so a missing operand, as in `1 +`, shows up here
    // as an empty stream.
    if (!f)
        syntaxError(nullptr);
    if (f->code == TOK_LPAREN) {
        in->pop_front();
        deleteLexem(f);
        CppValue value = conditional_expression(in);
        if (!acceptLexem(in, TOK_RPAREN))
            expected(')', in->front());
        return value;
    }
    // Numbers and character literals arrive raw from the scanner and are converted here as the
    // token layer would convert them.
    if (f->code == LEX_PP_NUMBER)
        ProcessPpNumber(f);
    else if (f->code == LEX_PP_CHARACTER)
        ProcessLiteral(f, false, noLiteral);
    const char *raw = f->code == LEX_IDENTIFIER ? lexemText(f) : lexemId(f);
    std::string text = raw ? raw : "";
    CppValue value;
    switch (f->code) {
    // In 64-bit arithmetic a long of the target may be wider than 32 bits: its value is taken
    // whole rather than cut to a 32-bit long.
    case LEX_INTEGER_LITERAL:
    case LEX_LONG_INTEGER_LITERAL:
        value =
            wide() ? longLongLiteralValue(text.c_str(), true) : signedLiteralValue(text.c_str());
        break;
    case LEX_UNSIGNED_INTEGER_LITERAL:
    case LEX_LONG_UNSIGNED_INTEGER_LITERAL:
        value =
            wide() ? longLongLiteralValue(text.c_str(), false) : unsignedLiteralValue(text.c_str());
        break;
    // These values are wrapped, not saturated, when long long is off: 4294967297 is cut to 1 here,
    // where signedLiteralValue would clamp it to 2147483647.
    case LEX_LONG_LONG_LITERAL:
    case LEX_UNSIGNED_LONG_LONG_LITERAL:
        value = longLongLiteralValue(text.c_str(), f->code == LEX_LONG_LONG_LITERAL);
        break;
    case LEX_FLOAT_LITERAL:
    case LEX_DOUBLE_FLOAT_LITERAL:
    case LEX_LONG_DOUBLE_FLOAT_LITERAL:
        value = floatLiteralValue(text.c_str());
        break;
    case LEX_CHARACTER:
        value = characterValue(text.c_str());
        break;
    case LEX_WIDE_CHARACTER:
    case LEX_CHAR16_CHARACTER:
    case LEX_CHAR32_CHARACTER:
        value = wideUnitValue(f);
        break;
    // An identifier that survived macro replacement keeps the default value, a signed 0. A keyword
    // gets the same 0, with a warning.
    case LEX_IDENTIFIER:
        if (isKeyword(text.c_str()) || KeywordCpp(text.c_str()) != UNKNOWN_WORD)
            MakeWarning(warningConditionKeyword, nullptr);
        break;
    default:
        syntaxError(f);
    }
    // The lexem leaves the stream only once its value is computed. If a step above throws, the
    // stream still owns it and deletes it in its destructor.
    in->pop_front();
    deleteLexem(f);
    return value;
}

// Prefix operators apply from the inside out by recursion: `-~1` computes ~1 = -2 first and then
// 2. The nesting guard is created only after an operator was taken, so a plain operand adds no
// depth here.
CppValue unary_expression(Input *in) {
    int32_t op = acceptAny(in, {TOK_NOT, TOK_TILDE, LEX_PLUS, LEX_MINUS});
    if (op == 0)
        return primary_expression(in);
    Nested nested;
    switch (op) {
    case TOK_NOT:
        return !unary_expression(in);
    case TOK_TILDE:
        return ~unary_expression(in);
    case LEX_PLUS:
        return +unary_expression(in);
    default:
        return -unary_expression(in);
    }
}

// Folding each right operand into value at once gives left associativity: `20 / 5 * 2` becomes 4
// and then 8. The other binary levels use the same loop, each calling the next tighter level for
// its operands.
CppValue multiplicative_expression(Input *in) {
    CppValue value = unary_expression(in);
    while (int32_t op = acceptAny(in, {TOK_STAR, LEX_SLASH, LEX_PERCENT})) {
        CppValue right = unary_expression(in);
        value = op == TOK_STAR ? value * right : op == LEX_SLASH ? value / right : value % right;
    }
    return value;
}

CppValue additive_expression(Input *in) {
    CppValue value = multiplicative_expression(in);
    while (int32_t op = acceptAny(in, {LEX_PLUS, LEX_MINUS})) {
        CppValue right = multiplicative_expression(in);
        value = op == LEX_PLUS ? value + right : value - right;
    }
    return value;
}

// Operands come from the additive level, so `1 << 2 + 1` shifts by 3 and gives 8.
CppValue shift_expression(Input *in) {
    CppValue value = additive_expression(in);
    while (int32_t op = acceptAny(in, {LEX_SHL, LEX_SHR})) {
        CppValue right = additive_expression(in);
        value = op == LEX_SHL ? value << right : value >> right;
    }
    return value;
}

// Chained comparisons fold to the left over 0 or 1: `3 > 2 > 1` becomes `1 > 1`, which is 0.
CppValue relational_expression(Input *in) {
    CppValue value = shift_expression(in);
    while (int32_t op = acceptAny(in, {LEX_LESS, TOK_GREATER, LEX_LE, LEX_GE})) {
        CppValue right = shift_expression(in);
        value = op == LEX_LESS      ? value < right
                : op == TOK_GREATER ? value > right
                : op == LEX_LE      ? value <= right
                                    : value >= right;
    }
    return value;
}

CppValue equality_expression(Input *in) {
    CppValue value = relational_expression(in);
    while (int32_t op = acceptAny(in, {LEX_EQ, LEX_NE})) {
        CppValue right = relational_expression(in);
        value = op == LEX_EQ ? value == right : value != right;
    }
    return value;
}

// Equality binds tighter than &, as in C: `4 & 6 == 6` is 4 & 1, which is 0.
CppValue and_expression(Input *in) {
    CppValue value = equality_expression(in);
    while (acceptAny(in, {TOK_AMP}))
        value = value & equality_expression(in);
    return value;
}

CppValue exclusive_or_expression(Input *in) {
    CppValue value = and_expression(in);
    while (acceptAny(in, {TOK_XOR}))
        value = value ^ and_expression(in);
    return value;
}

CppValue inclusive_or_expression(Input *in) {
    CppValue value = exclusive_or_expression(in);
    while (acceptAny(in, {TOK_OR}))
        value = value | exclusive_or_expression(in);
    return value;
}

CppValue logical_and_expression(Input *in) {
    CppValue value = inclusive_or_expression(in);
    while (acceptAny(in, {TOK_ANDAND})) {
        // The guard must exist before the right operand is parsed, and it lasts for one turn of
        // the loop. In `1 && 0 && 1 / 0` the first turn evaluates 0, and the second, with value
        // now false, parses the division silently.
        Unevaluated skip(static_cast<bool>(value));
        CppValue right = inclusive_or_expression(in);
        value = value && right;
    }
    return value;
}

CppValue logical_or_expression(Input *in) {
    CppValue value = logical_and_expression(in);
    while (acceptAny(in, {TOK_OROR})) {
        // The reverse of &&: a true left side decides the result, so `1 || 1 / 0` is true without
        // a report.
        Unevaluated skip(!static_cast<bool>(value));
        CppValue right = logical_and_expression(in);
        value = value || right;
    }
    return value;
}

CppValue conditional_expression(Input *in) {
    Nested nested;
    CppValue condition = logical_or_expression(in);
    if (!acceptLexem(in, TOK_QUESTION))
        return condition;
    const bool taken = static_cast<bool>(condition);
    CppValue whenTrue;
    {
        // The block ends this guard before the other branch is parsed. If it lasted longer, `0 ? 1
        // : 1 / 0` would hide the division error of the branch that is taken.
        Unevaluated skip(taken);
        whenTrue = conditional_expression(in);
    }
    if (!acceptLexem(in, TOK_COLON))
        expected(':', in->front());
    // Recursion on this side makes ?: right-associative: `0 ? 1 : 0 ? 2 : 3` takes the inner
    // conditional and gives 3.
    Unevaluated skip(!taken);
    CppValue whenFalse = conditional_expression(in);
    return taken ? whenTrue : whenFalse;
}

} // namespace

// Lexems left after a complete expression, as in `1 2`, are an error. A line end is accepted but
// not consumed.
bool constant_expression(Input *in) {
    CppValue value = conditional_expression(in);
    Lexem *f = in->front();
    if (f && f->code != LEX_NEW_LINE)
        syntaxError(f);
    return static_cast<bool>(value);
}

// Moves the lexems up to the line end into list, which then owns them, and turns each `defined`
// operator with its operand into a literal 1 or 0. The operand names are collected only when names
// is not null.
void Preprocessor::popConditionalExpression(LexemList &list, Input *in,
                                            std::vector<std::string> *names) {
    for (Lexem *f = in->front(); f && f->code != LEX_NEW_LINE && f->code != LEX_EOF;
         f = in->front()) {
        in->pop_front();
        if (f->code != LEX_IDENTIFIER || KeywordCpp(lexemText(f)) != ppDefined) {
            list.push_back(f);
            continue;
        }
        // The position is saved before the lexem is deleted, so that the literal takes the place
        // of the operator in later messages.
        FTB::SourcePos where = f->pos;
        deleteLexem(f);
        bool parenthesised = acceptLexem(in, TOK_LPAREN);
        Lexem *name = in->front();
        if (!name || name->code != LEX_IDENTIFIER) {
            // A line end is not reported as the offending lexem. The lexem has not been popped, so
            // it stays in the stream for the caller.
            MakeErrorLexem(errorBadDefined, name && name->code != LEX_NEW_LINE ? name : nullptr);
            throw 1;
        }
        in->pop_front();
        bool known = findMacro(lexemText(name)) != nullptr;
        if (names)
            names->push_back(lexemText(name));
        deleteLexem(name);
        // The closing parenthesis is consumed by the test itself, so the order matters: the
        // feature is asked only when the parenthesis is missing, and then excuses it.
        if (parenthesised && !acceptLexem(in, TOK_RPAREN) && !getFeature(featureLooseDefined)) {
            MakeErrorLexem(errorBadDefined, nullptr);
            throw 1;
        }
        Lexem *literal = createLexem(LEX_INTEGER_LITERAL, where.file, where.line, where.col);
        literal->setText(known ? "1" : "0");
        list.push_back(literal);
    }
}

// Expects the directive's word at the front. `defined` is resolved before macro replacement, so
// that its operand is not expanded, and again afterwards for operators that replacement produced.
// For `!defined(X)` guard receives X; for other forms it is left untouched.
bool Preprocessor::doIfOrElifDirective(Input *in, std::string *guard) {
    Lexem *word = in->front();
    in->pop_front();
    bool result = false;
    try {
        LexemList list;
        std::vector<std::string> names;
        popConditionalExpression(list, in, guard ? &names : nullptr);
        // `!` and the literal that the one `defined` operator became.
        if (guard && names.size() == 1 && list.size() == 2 && list.front()->code == TOK_NOT)
            *guard = names.front();
        // This empties list, so the guard test above has to come first.
        Input condition(list);
        LexemList replaced;
        // Set for the macro replacement alone; the handler below clears it too, because preprocess
        // may leave by an exception.
        inCondition = true;
        preprocess(replaced, &condition);
        inCondition = false;
        condition.push_front(replaced);
        LexemList resolved;
        popConditionalExpression(resolved, &condition);
        condition.push_front(resolved);
        result = constant_expression(&condition);
    } catch (int) {
        // Errors of parsing, of division and of `defined` all end here whatever int they carry,
        // and the condition counts as false.
        inCondition = false;
        result = false;
    }
    deleteLexem(word);
    // Runs after success and failure alike, since the line end is still unread and an error may
    // have left lexems in front of it.
    skipDirective(in, false);
    return result;
}

} // namespace QOR::FEC
