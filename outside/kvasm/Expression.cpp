// Expressions: numbers, named constants, symbols plus or minus an offset, and the functions
// float(), double(), loword() and hiword() of the compiler's constant loads.
//
// Integers are kept modulo 2^64 ("l" literals are 64-bit); a word takes the low 32 bits.
// float(t) reads t as a double and rounds it to single precision; double(t) is the double's bit
// pattern; loword and hiword take its low and high 32 bits.

#include "outside/kvasm/Kvasm.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace kvasm {

namespace {

using mnemonic::Token;

// An index past the last token is allowed and gives false, so callers need not test for the end.
bool isPunct(const std::vector<SourceToken> &tokens, size_t at, const char *text) {
    return at < tokens.size() && tokens[at].token.kind == Token::Punct &&
           tokens[at].token.text == text;
}

// Takes an unsigned literal; signs are handled by term(). Sets either `real` with `isFloat`, or
// `integer`.
bool parseNumber(const std::string &text, Value &value, std::string &error) {
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    // Hexadecimal is ruled out first because e is a digit there: 0x1e is the integer 30, while 1e5
    // is a real number.
    if (!hex && text.find_first_of(".eE") != std::string::npos) {
        std::string digits = text;
        while (!digits.empty() && std::strchr("fFlL", digits.back()))
            digits.pop_back();
        char *end = nullptr;
        errno = 0;
        value.real = std::strtod(digits.c_str(), &end);
        // strtod stops at the first character it cannot use, so anything left over, as in 1.2.3,
        // makes the number bad.
        if (end != digits.c_str() + digits.size()) {
            error = "bad number '" + text + "'";
            return false;
        }
        value.isFloat = true;
        return true;
    }
    std::string digits = text.substr(hex ? 2 : 0);
    // F is not stripped here, since it is a hexadecimal digit: 0xffUL keeps ff.
    while (!digits.empty() && std::strchr("uUlL", digits.back()))
        digits.pop_back();
    // Reached by a prefix with nothing but suffixes behind it, such as 0xL.
    if (digits.empty()) {
        error = "bad number '" + text + "'";
        return false;
    }
    uint64_t result = 0;
    for (char c : digits) {
        unsigned d;
        if (c >= '0' && c <= '9')
            d = static_cast<unsigned>(c - '0');
        else if (hex && c >= 'a' && c <= 'f')
            d = static_cast<unsigned>(c - 'a' + 10);
        else if (hex && c >= 'A' && c <= 'F')
            d = static_cast<unsigned>(c - 'A' + 10);
        else {
            error = "bad number '" + text + "'";
            return false;
        }
        // There is no octal: a leading zero changes nothing, and 010 is ten.
        const unsigned base = hex ? 16 : 10;
        // Tests before multiplying, as the product itself could wrap. 18446744073709551615 still
        // passes; with a final 6 instead of 5, the limit is 1844674407370955160, one less than the
        // result so far, and the number is refused.
        if (result > (UINT64_MAX - d) / base) {
            error = "number '" + text + "' out of range";
            return false;
        }
        result = result * base + d;
    }
    value.integer = result;
    return true;
}

// A symbol is carried only as a name beside an offset, so an operation that needs the actual
// number cannot be applied to it.
bool needsNumber(const Value &value, const char *what, std::string &error) {
    if (!value.symbol.empty()) {
        error = std::string(what) + " of a symbol";
        return false;
    }
    return true;
}

} // namespace

// Dropping the high half keeps negative numbers right: -1 becomes 0xffffffff.
uint32_t Value::word() const { return static_cast<uint32_t>(integer); }

// Reads the longest expression starting at `at` and leaves `at` on the first token not used, for
// the caller to judge. sum() handles the signs between terms; term() calls itself for a leading
// sign and sum() for parentheses. After a failure `error` says why, and `at` and `value` may be
// half changed.
bool ExpressionReader::read(const std::vector<SourceToken> &tokens, size_t &at, Value &value,
                            std::string &error) {
    value = Value{};
    if (!sum(tokens, at, value, error))
        return false;
    return true;
}

// Works from left to right, so 10 - 3 - 2 is 5. The result holds at most one symbol.
bool ExpressionReader::sum(const std::vector<SourceToken> &tokens, size_t &at, Value &value,
                           std::string &error) {
    if (!term(tokens, at, value, error))
        return false;
    while (isPunct(tokens, at, "+") || isPunct(tokens, at, "-")) {
        // Go on only when a value follows: "ar1 = 5 + gr1" is not this expression's.
        const size_t next = at + 1;
        // A sign with nothing behind it is not an error here; it stays unread.
        if (next >= tokens.size())
            break;
        const Token &t = tokens[next].token;
        // A signed offset ("sym + -2") starts a term too.
        const bool startsTerm = t.kind == Token::Number ||
                                (t.kind == Token::Punct && (t.text == "(" || t.text == "-")) ||
                                (t.kind == Token::Word && !(encoder && encoder->isKeyword(t.text)));
        // `at` has not moved yet, so the caller finds the sign itself as the next token.
        if (!startsTerm)
            break;
        const bool minus = tokens[at].token.text == "-";
        at = next;
        Value right;
        if (!term(tokens, at, right, error))
            return false;
        if (value.isFloat || right.isFloat) {
            error = "arithmetic on a floating-point number";
            return false;
        }
        // The symbol may stand on either side of a plus: 4 + sym is the same as sym + 4.
        if (!right.symbol.empty()) {
            if (minus || !value.symbol.empty()) {
                error = minus ? "a symbol cannot be subtracted" : "sum of two symbols";
                return false;
            }
            value.symbol = right.symbol;
        }
        // The difference may wrap: 2 - 5 is 2^64 - 3, whose low word 0xfffffffd is -3 as a 32-bit
        // number.
        value.integer = minus ? value.integer - right.integer : value.integer + right.integer;
    }
    return true;
}

// Reads one operand and moves `at` past it. Without an encoder no word counts as a keyword, so
// each can be a name.
bool ExpressionReader::term(const std::vector<SourceToken> &tokens, size_t &at, Value &value,
                            std::string &error) {
    if (at >= tokens.size()) {
        error = "a value is missing";
        return false;
    }
    const Token &t = tokens[at].token;
    if (t.kind == Token::Number) {
        ++at;
        return parseNumber(t.text, value, error);
    }
    if (t.kind == Token::Punct && (t.text == "-" || t.text == "+")) {
        ++at;
        // The sign takes just one term, so -5 + 3 is -2 and not -8.
        if (!term(tokens, at, value, error))
            return false;
        if (t.text == "-") {
            if (!needsNumber(value, "negation", error))
                return false;
            if (value.isFloat)
                value.real = -value.real;
            else
                value.integer = 0 - value.integer;
        }
        return true;
    }
    if (t.kind == Token::Punct && t.text == "(") {
        ++at;
        if (!sum(tokens, at, value, error))
            return false;
        if (!isPunct(tokens, at, ")")) {
            error = "')' expected";
            return false;
        }
        ++at;
        return true;
    }
    if (t.kind != Token::Word || (encoder && encoder->isKeyword(t.text))) {
        error = "a value is expected at '" + t.text + "'";
        return false;
    }
    const std::string name = t.text;
    const int position = tokens[at].position;
    ++at;
    // These names are functions only in front of a parenthesis; otherwise they are looked up like
    // any other name.
    const bool function =
        (name == "float" || name == "double" || name == "loword" || name == "hiword") &&
        isPunct(tokens, at, "(");
    if (!function)
        return lookup(name, position, value, error);
    ++at;
    Value inner;
    if (!sum(tokens, at, inner, error))
        return false;
    if (!isPunct(tokens, at, ")")) {
        error = "')' expected";
        return false;
    }
    ++at;
    if (!needsNumber(inner, name.c_str(), error))
        return false;
    value = Value{};
    if (name == "float" || name == "double") {
        // Integers are read as signed here, so float(-1) gives -1.0 and not a number near 2^64.
        const double real =
            inner.isFloat ? inner.real : static_cast<double>(static_cast<int64_t>(inner.integer));
        if (name == "float") {
            // The bits are copied, not converted: float(1) is 0x3f800000. The result counts as an
            // integer, so an offset may be added to it.
            const float single = static_cast<float>(real);
            uint32_t bits;
            std::memcpy(&bits, &single, sizeof bits);
            value.integer = bits;
        } else {
            // As this too yields an integer, it can go into the word functions:
            // hiword(double(1.0)) is 0x3ff00000 and its loword is 0.
            std::memcpy(&value.integer, &real, sizeof real);
        }
        return true;
    }
    if (inner.isFloat) {
        error = name + " of a floating-point number: write double() inside it";
        return false;
    }
    value.integer = name == "loword" ? inner.integer & 0xffffffffu : inner.integer >> 32;
    return true;
}

} // namespace kvasm
