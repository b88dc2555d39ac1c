// A breakpoint's condition: the split at its comparison and the integral values compared.
#include "debugger/kvdbg/BreakCondition.h"

#include "debugger/kvdbg/DebugErrors.h"
#include "debugger/kvdbg/Evaluator.h"
#include "debugger/kvdbg/Location.h"
#include "debugger/kvdbg/Types.h"
#include "debugger/kvdbg/Variables.h"

#include <cstdint>
#include <memory>

namespace kvdbg {
namespace {

// Decides whether a breakpoint's condition text holds in a given frame. The text is cut at its
// first comparison outside brackets, each side is trimmed and evaluated, both results are widened
// to 64 bits, and the operator is applied to them. Text without a comparison is evaluated whole
// and holds when some word of its value is nonzero. No state is kept between calls, and errors
// thrown on the way reach the caller.
enum class Compare { None, Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual };

// The first comparison outside brackets and parentheses: where it starts and how long it is.
Compare findComparison(const std::string &text, size_t &at, size_t &length) {
    int depth = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const char next = i + 1 < text.size() ? text[i + 1] : '\0';
        if (c == '[' || c == '(')
            ++depth;
        else if (c == ']' || c == ')')
            --depth;
        // A closing bracket has already lowered the depth here, so matching resumes right after
        // it: in "table[i<2] != 9" the "<" is passed over at depth 1 and "!=" splits the text.
        if (depth != 0)
            continue;
        // Written for each top-level character, so both outputs mean something only when the
        // result is not None. For "i == 3" they end as 2 and 2, leaving "i " and " 3".
        at = i;
        length = next == '=' ? 2 : 1;
        if (c == '=' && next == '=')
            return Compare::Equal;
        if (c == '!' && next == '=')
            return Compare::NotEqual;
        if (c == '<')
            return next == '=' ? Compare::LessEqual : Compare::Less;
        // "->" selects a member; only a ">" of its own compares.
        if (c == '>' && (i == 0 || text[i - 1] != '-'))
            return next == '=' ? Compare::GreaterEqual : Compare::Greater;
    }
    return Compare::None;
}

std::string trimmed(const std::string &text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return std::string();
    // A non-space exists by now, so the backward search must succeed: "  ab " gives first 2 and
    // last 3, hence 2 characters.
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::unique_ptr<DBG_VARIABLE_CONST> evaluate(const std::string &text, DBG_LOCATION &frame) {
    DBG_EXPR_EVALUATOR evaluator;
    evaluator.location = &frame;
    return std::unique_ptr<DBG_VARIABLE_CONST>(evaluator.evaluate(trimmed(text).c_str()));
}

// An integral, enumeration or pointer value of one or two words, widened.
struct Number {
    int64_t value;
    bool isSigned;
};

Number numberOf(DBG_VARIABLE_CONST &value) {
    const DBG_TYPE_DATA *type = value.type;
    const uint32_t words = type ? type->sizeInWords() : 0;
    if (!type || (type->kind != kKindIntegral && type->kind != kKindPointer) || words < 1 ||
        words > 2)
        throw DEBUG_ERROR_EXPR_TYPE();
    const uint32_t *w = value.value.get();
    const bool isSigned = type->kind == kKindIntegral && (type->flags & kSigned);
    // The low word comes first: words 1 and 2 read as 0x200000001.
    if (words == 2)
        return Number{int64_t(uint64_t(w[0]) | uint64_t(w[1]) << 32), isSigned};
    // The word 0xffffffff widens to -1 when signed and to 4294967295 otherwise.
    return Number{isSigned ? int64_t(int32_t(w[0])) : int64_t(w[0]), isSigned};
}

bool compare(Compare op, Number left, Number right) {
    // Mixed signedness compares as unsigned, as C converts the operands.
    const bool asSigned = left.isSigned && right.isSigned;
    // All four orderings come from this one test, by swapping the operands, negating the result or
    // both.
    const auto less = [&](Number a, Number b) {
        return asSigned ? a.value < b.value : uint64_t(a.value) < uint64_t(b.value);
    };
    switch (op) {
    case Compare::Equal:
        return left.value == right.value;
    case Compare::NotEqual:
        return left.value != right.value;
    case Compare::Less:
        return less(left, right);
    case Compare::LessEqual:
        return !less(right, left);
    case Compare::Greater:
        return less(right, left);
    case Compare::GreaterEqual:
        return !less(left, right);
    case Compare::None:
        break;
    }
    return false;
}

} // namespace

bool BreakConditionHolds(const std::string &condition, DBG_LOCATION &frame) {
    size_t at = 0, length = 0;
    const Compare op = findComparison(condition, at, length);
    if (op == Compare::None) {
        std::unique_ptr<DBG_VARIABLE_CONST> value = evaluate(condition, frame);
        // A value with no type, or with a size of zero, still has its first word tested.
        const uint32_t size =
            value->type && value->type->sizeInWords() ? value->type->sizeInWords() : 1;
        for (uint32_t i = 0; i < size; ++i)
            if (value->value[i])
                return true;
        return false;
    }
    const std::string right = condition.substr(at + length);
    if (trimmed(right).empty())
        throw DEBUG_ERROR_EXPR();
    // The left side is evaluated first, so when both sides would fail, its error is the one
    // thrown.
    std::unique_ptr<DBG_VARIABLE_CONST> leftValue = evaluate(condition.substr(0, at), frame);
    std::unique_ptr<DBG_VARIABLE_CONST> rightValue = evaluate(right, frame);
    return compare(op, numberOf(*leftValue), numberOf(*rightValue));
}

} // namespace kvdbg
