// kvpp's #if evaluator: recursive descent over 32-bit values with a signedness flag.
//
// Every level takes a flag that says whether its value counts. The operand that "&&", "||" or
// "?:" does not need is parsed with the flag off: it must still be well formed, but a division
// by zero in it is no error. Arithmetic is done on the unsigned 32-bit pattern, so no value,
// not even the minimum divided by -1, can overflow the host's integers. Any syntax error makes
// the whole expression false.
//
// Parentheses, the operands of "?:" and unary operators nest by recursion; nesting deeper than
// `depthLimit` is error 41, so that no expression can exhaust the stack.

#include "compiler/kvpp/EvalIf.h"

#include "compiler/kvfront/driver/TokenCodes.h"
#include "compiler/kvpp/Driver.h"
#include "compiler/kvpp/Macros.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace kvpp {

using namespace kvfront::tok;

namespace {

// EvalIf reduces one #if line to true or false. It settles `defined` first, lets Rescan work on
// the other tokens, and gives the result to Evaluator, whose methods call each other from
// conditional, which binds loosest, down to primary, which reads single operands. They share one
// position, one failure flag and one nesting count. After a syntax error the position rests on
// DirectiveEnd, so the pending calls return without reading more. The list must end with
// DirectiveEnd, because reading a token checks no bounds.
struct Value {
    uint32_t bits;
    // Tells comparison and division how to read the pattern: 0xFFFFFFFF is -1 when set and
    // 4294967295 when clear.
    bool isSigned;
};

// Levels of parentheses, "?:" operands and unary operators one expression may nest.
constexpr int depthLimit = 256;

int32_t asSigned(uint32_t bits) { return static_cast<int32_t>(bits); }

Value signedValue(bool truth) { return {truth ? 1u : 0u, true}; }

// Good for one evaluation, since position and failure flag are not reset. It holds a reference to
// the tokens, which must outlive it.
class Evaluator {
public:
    explicit Evaluator(const std::vector<PpToken> &tokens) : tokens(tokens) {}

    bool evaluate() {
        Value v = conditional(true);
        // Tokens left over after a complete expression, as in "1 2", are a syntax error too.
        if (!failed && tokens[pos].code != DirectiveEnd)
            fail();
        return !failed && v.bits != 0;
    }

private:
    const std::vector<PpToken> &tokens;
    size_t pos = 0;
    bool failed = false;
    int depth = 0;

    int32_t peek() const { return tokens[pos].code; }
    // Consumes the token only on a match. Refusing after a failure ends the operator loops that
    // rely on it.
    bool accept(int32_t code) {
        if (failed || peek() != code)
            return false;
        ++pos;
        return true;
    }
    // Reports only the first syntax error, then skips to DirectiveEnd so that no caller finds
    // another operator. The returned 0 is a filler, as evaluate answers false once the flag is
    // set.
    Value fail(const char *detail = "expression") {
        if (!failed)
            PpError(41, detail);
        failed = true;
        while (peek() != DirectiveEnd)
            ++pos;
        return {0, true};
    }

    // Parses one nested operand with `parse`, one level deeper.
    template <typename Parse> Value nested(Parse parse) {
        // With the limit at 256, the 257th open level fails before its operand is parsed. The
        // count goes down again on return, so operands side by side do not add up.
        if (depth == depthLimit)
            return fail("expression: nested too deeply");
        ++depth;
        Value v = parse();
        --depth;
        return v;
    }

    Value conditional(bool live) {
        Value c = logicalOr(live);
        if (!accept(Question))
            return c;
        bool pick = c.bits != 0;
        // Both operands are parsed, but only the chosen one is live: in "1 ? 2 : 1/0" the division
        // runs with the flag off and reports nothing. Recursion in the last operand groups "a ? b
        // : c ? d : e" from the right.
        Value a = nested([&] { return conditional(live && pick); });
        if (!accept(Colon))
            return fail();
        Value b = nested([&] { return conditional(live && !pick); });
        return pick ? a : b;
    }
    Value logicalOr(bool live) {
        Value v = logicalAnd(live);
        while (accept(OrOr)) {
            // Worked out again for each "||", so in "0 || 1 || 1/0" the second round already knows
            // the answer and the division is not live. The right side is still parsed to move the
            // position past it.
            bool known = v.bits != 0;
            Value r = logicalAnd(live && !known);
            v = signedValue(known || r.bits != 0);
        }
        return v;
    }
    Value logicalAnd(bool live) {
        Value v = bitOr(live);
        while (accept(AndAnd)) {
            // The mirror case of logicalOr: a zero on the left settles the result, so in "0 &&
            // 1/0" the right side is parsed but not live.
            bool known = v.bits == 0;
            Value r = bitOr(live && !known);
            v = signedValue(!known && r.bits != 0);
        }
        return v;
    }
    Value bitOr(bool live) {
        Value v = bitXor(live);
        while (accept(Bar)) {
            Value r = bitXor(live);
            v = {v.bits | r.bits, v.isSigned && r.isSigned};
        }
        return v;
    }
    Value bitXor(bool live) {
        Value v = bitAnd(live);
        while (accept(Caret)) {
            Value r = bitAnd(live);
            v = {v.bits ^ r.bits, v.isSigned && r.isSigned};
        }
        return v;
    }
    Value bitAnd(bool live) {
        Value v = equality(live);
        while (accept(Ampersand)) {
            Value r = equality(live);
            v = {v.bits & r.bits, v.isSigned};
        }
        return v;
    }
    Value equality(bool live) {
        Value v = relation(live);
        for (;;) {
            // Comparing patterns is enough for either signedness, so "-1 == 0xFFFFFFFF" is true.
            if (accept(Equal))
                v = signedValue(v.bits == relation(live).bits);
            else if (accept(NotEqual))
                v = signedValue(v.bits != relation(live).bits);
            else
                return v;
        }
    }
    Value relation(bool live) {
        Value v = shift(live);
        for (;;) {
            int32_t op = peek();
            if (op != Less && op != Greater && op != LessEqual && op != GreaterEqual)
                return v;
            if (failed)
                return v;
            ++pos;
            Value r = shift(live);
            // One unsigned operand makes the comparison unsigned: "-1 < 0" is true, but "-1 < 0U"
            // compares 0xFFFFFFFF with 0 and is false.
            bool both = v.isSigned && r.isSigned;
            int cmp = both ? (asSigned(v.bits) < asSigned(r.bits)   ? -1
                              : asSigned(v.bits) > asSigned(r.bits) ? 1
                                                                    : 0)
                           : (v.bits < r.bits   ? -1
                              : v.bits > r.bits ? 1
                                                : 0);
            bool truth = op == Less        ? cmp < 0
                         : op == Greater   ? cmp > 0
                         : op == LessEqual ? cmp <= 0
                                           : cmp >= 0;
            v = signedValue(truth);
        }
    }
    Value shift(bool live) {
        Value v = additive(live);
        for (;;) {
            // The mask keeps the count in 0 to 31, because C++ leaves a shift of a 32-bit value by
            // 32 or more undefined. "1 << 33" therefore shifts by 1 and gives 2.
            if (accept(ShiftLeft))
                v.bits <<= additive(live).bits & 31;
            else if (accept(ShiftRight))
                v.bits >>= additive(live).bits & 31;
            else
                return v;
        }
    }
    Value additive(bool live) {
        Value v = multiplicative(live);
        for (;;) {
            if (accept(Plus)) {
                Value r = multiplicative(live);
                v = {v.bits + r.bits, v.isSigned && r.isSigned};
            } else if (accept(Minus)) {
                Value r = multiplicative(live);
                // "2 - 3" gives 0xFFFFFFFF, which is -1 while both operands are signed and
                // 4294967295 once either is unsigned.
                v = {v.bits - r.bits, v.isSigned && r.isSigned};
            } else {
                return v;
            }
        }
    }
    Value multiplicative(bool live) {
        Value v = unary(live);
        for (;;) {
            int32_t op = peek();
            if (failed || (op != Star && op != Slash && op != Percent))
                return v;
            ++pos;
            Value r = unary(live);
            v = arithmetic(op, v, r, live);
        }
    }
    Value arithmetic(int32_t op, Value a, Value b, bool live) {
        bool both = a.isSigned && b.isSigned;
        if (op == Star)
            return {a.bits * b.bits, both};
        // Tested before either division below, since dividing by zero is undefined in the host.
        // Unlike fail, this leaves the failure flag alone: parsing goes on with 0, so "1/0 || 1"
        // reports the error and still yields true.
        if (b.bits == 0) {
            if (live)
                PpError(41, "expression: division by zero");
            return {0, both};
        }
        if (!both)
            return {op == Slash ? a.bits / b.bits : a.bits % b.bits, false};
        // 64 bits make room for the minimum divided by -1: the quotient 2147483648 fits, and the
        // cast back gives the pattern 0x80000000.
        int64_t x = asSigned(a.bits);
        int64_t y = asSigned(b.bits);
        int64_t result = op == Slash ? x / y : x % y;
        return {static_cast<uint32_t>(result), true};
    }
    Value unary(bool live) {
        if (accept(Not)) {
            Value v = nested([&] { return unary(live); });
            return {v.bits == 0 ? 1u : 0u, v.isSigned};
        }
        if (accept(Minus)) {
            Value v = nested([&] { return unary(live); });
            return {0u - v.bits, true};
        }
        return primary(live);
    }
    Value primary(bool live) {
        if (failed)
            return {0, true};
        if (accept(LeftParen)) {
            // Restarts at the loosest level, so any operator may stand inside the parentheses;
            // nested counts the level.
            Value v = nested([&] { return conditional(live); });
            if (!accept(RightParen))
                return fail();
            return v;
        }
        const PpToken &token = tokens[pos];
        switch (token.code) {
        case Integer:
            ++pos;
            return number(token.text);
        case Character:
            ++pos;
            // The start index skips the opening quote, and for a wide constant also the prefix
            // letter before it.
            return character(token.text, 1);
        case WideCharacter:
            ++pos;
            return character(token.text, 2);
        case Identifier:
            ++pos;
            // A name still present after Rescan counts as 0.
            return {0, false};
        default:
            return fail();
        }
    }
    Value number(const std::string &spelling) {
        int kind = CheckNumber(spelling);
        if (kind == 0) {
            PpError(48, spelling.c_str());
            // Sets the flag directly instead of calling fail, so that error 48 is not followed by
            // error 41; the skip to DirectiveEnd is the same.
            failed = true;
            while (peek() != DirectiveEnd)
                ++pos;
            return {0, true};
        }
        if (kind == 2) {
            double d = std::strtod(spelling.c_str(), nullptr);
            // Converting a double outside the int32_t range is undefined, so it is clamped first.
            // The condition is negated because every comparison with NaN is false; NaN thus enters
            // the branch and becomes 2147483647. Values in range lose their fraction: 2.9 gives 2.
            if (!(d > -2147483649.0 && d < 2147483648.0)) // out of range or not a number
                d = d < 0 ? -2147483648.0 : 2147483647.0;
            return {static_cast<uint32_t>(static_cast<int32_t>(d)), true};
        }
        size_t i = 0;
        unsigned base = 10;
        if (spelling.size() > 1 && spelling[0] == '0' &&
            (spelling[1] == 'x' || spelling[1] == 'X')) {
            base = 16;
            i = 2;
        } else if (spelling[0] == '0') {
            base = 8;
        }
        uint64_t value = 0;
        for (; i < spelling.size() && std::isxdigit(static_cast<unsigned char>(spelling[i])); ++i) {
            char c = static_cast<char>(std::tolower(static_cast<unsigned char>(spelling[i])));
            unsigned digit =
                c <= '9' ? static_cast<unsigned>(c - '0') : static_cast<unsigned>(c - 'a' + 10);
            // Ends the number at a hex letter or digit the base does not have; other suffix
            // letters, such as L, already stop the loop condition.
            if (digit >= base)
                break;
            value = value * base + digit;
            // Cutting to 32 bits after every digit keeps the 64-bit product from overflowing and
            // leaves the value modulo 2^32: 0x100000001 becomes 1.
            if (value > 0xFFFFFFFFull)
                value &= 0xFFFFFFFFull;
        }
        bool hasU = spelling.find_first_of("uU", i) != std::string::npos;
        // A value above 0x7FFFFFFF has no signed 32-bit form: like C with 32-bit int and long
        // (C90 6.1.3.2), it is unsigned even without a U, so "0x80000000 < 0" is false.
        return {static_cast<uint32_t>(value), !hasU && value <= 0x7FFFFFFF};
    }
    Value character(const std::string &spelling, size_t start) {
        uint32_t value = 0;
        size_t i = start;
        bool first = true;
        while (i < spelling.size() && spelling[i] != '\'') {
            uint32_t c;
            if (spelling[i] == '\\') {
                ++i;
                c = PpEscape(spelling, i);
            } else {
                c = static_cast<unsigned char>(spelling[i++]);
            }
            if (start == 1) // a plain character constant: its one character
                return {first ? c : value, true};
            // Wide constants gather all their characters, eight bits at a time: the loop turns
            // "ab" into 97 * 256 + 98 = 24930, and further characters push the earliest ones out
            // of the 32 bits. An empty constant skips the loop and gives 0.
            value = value * 256 + c;
            first = false;
        }
        return {value, true};
    }
};

// Replaces "defined NAME" and "defined ( NAME )" by 1L or 0L; false for a malformed one.
bool resolveDefined(std::vector<PpToken> &list) {
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].code != Identifier || list[i].text != "defined")
            continue;
        size_t name = i + 1;
        size_t end = i + 2;
        // The lookahead stays inside the list because it ends with DirectiveEnd: a parenthesis or
        // an identifier is never the last token, and the test of i + 3 runs only after an
        // identifier was found at i + 2.
        if (list[name].code == LeftParen) {
            name = i + 2;
            end = i + 4;
            if (list[name].code != Identifier || list[i + 3].code != RightParen)
                return false;
        } else if (list[name].code != Identifier) {
            return false;
        }
        // The token of `defined` itself becomes the number and the rest is erased: one token for
        // "defined X", three for "defined ( X )". The loop then goes on with the token that
        // follows.
        list[i].code = Integer;
        list[i].text = IsDefinedName(list[name].text) ? "1L" : "0L";
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(i + 1),
                   list.begin() + static_cast<std::ptrdiff_t>(end));
    }
    return true;
}

} // namespace

// Expects the position on the character after the backslash and moves it past the escape it
// recognizes. The two tables run in parallel, so a new letter needs its value at the same index.
uint32_t PpEscape(const std::string &text, size_t &pos) {
    static const char letters[] = "ntvbrfa\\?'\"";
    static const uint32_t values[] = {0x0A, 0x09, 0x0B, 0x08, 0x0D, 0x0C,
                                      0x07, 0x5C, 0x3F, 0x27, 0x22};
    if (pos >= text.size())
        return 0;
    char c = text[pos];
    uint32_t value = 0;
    // strchr also finds the terminating zero of the table, so a null character has to be excluded
    // or it would index past the values.
    if (const char *p = std::strchr(letters, c); p != nullptr && c != '\0') {
        ++pos;
        return values[p - letters];
    }
    if (c == 'x') {
        ++pos;
        while (pos < text.size() && std::isxdigit(static_cast<unsigned char>(text[pos]))) {
            char d = static_cast<char>(std::tolower(static_cast<unsigned char>(text[pos++])));
            uint32_t digit =
                d <= '9' ? static_cast<uint32_t>(d - '0') : static_cast<uint32_t>(d - 'a' + 10);
            // Hex escapes may have any number of digits. Once another digit would not fit, the
            // value sticks at the maximum, so a long escape cannot wrap round to a small number
            // and miss the warning below.
            value = value > 0xFFFFFFFu ? 0xFFFFFFFFu : value * 16 + digit;
        }
    } else if (c >= '0' && c <= '7') {
        // At most three octal digits belong to the escape: "101" gives 1, then 8, then 65, and a
        // fourth digit is left as the next character.
        for (int n = 0; n < 3 && pos < text.size() && text[pos] >= '0' && text[pos] <= '7'; ++n)
            value = value * 8 + static_cast<uint32_t>(text[pos++] - '0');
    } else {
        return 0;
    }
    // The warning does not change the result; the full value is returned.
    if (value > 255)
        PpWarning(49, "");
    return value;
}

bool EvalIf(const std::vector<PpToken> &line) {
    // Shortcut for a line that is just one undefined name, which would count as 0 anyway. The
    // second token is read only after an identifier, so a line holding nothing but DirectiveEnd is
    // not overrun.
    if (line[0].code == Identifier && line[1].code == DirectiveEnd && !IsDefinedName(line[0].text))
        return false;
    std::vector<PpToken> list = line;
    // Must come before Rescan: if X is a macro for 1, expanding it first would turn "defined X"
    // into "defined 1", which is malformed.
    if (!resolveDefined(list)) {
        PpError(41, "expression");
        return false;
    }
    // The flag is raised only around this call, so that macro code can tell an #if line from
    // ordinary text.
    InIfExpression = true;
    Rescan(list);
    InIfExpression = false;
    std::vector<PpToken> tokens;
    // Entries with `ends` set are left out, since the parser looks only at code and text and could
    // not tell them from operands.
    for (const PpToken &token : list)
        if (token.ends == nullptr)
            tokens.push_back(token);
    return Evaluator(tokens).evaluate();
}

} // namespace kvpp
