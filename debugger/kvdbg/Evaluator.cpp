// The expression evaluator: expressions, operands, number literals and the result constant.
#include "debugger/kvdbg/Evaluator.h"

#include "debugger/kvdbg/DebugErrors.h"
#include "debugger/kvdbg/Location.h"
#include "debugger/kvdbg/Qualifiers.h"
#include "debugger/kvdbg/ScopeTree.h"
#include "debugger/kvdbg/Types.h"
#include "debugger/kvdbg/Variables.h"

#include <cctype>
#include <cstring>
#include <string>

namespace {

// Evaluates an expression typed as text against the frame in location and returns the value as a
// new constant. The functions share the cursor at, which moves through a private copy of the text:
// evaluate sets it up, expression handles parentheses and the two operators, and operand reads a
// dereference, a name path or, through literal, a number. Values made on the way belong to
// temporaries, which live only as long as one call of evaluate.
bool isDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }
bool isHexDigit(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// Where a name path ends: at "+", at "-" not followed by ">", at ")" or at the end.
char *pathEnd(char *p) {
    // In "p->x-1" the first "-" is followed by ">" and stays in the path, while the second one
    // ends it.
    for (; *p; ++p)
        if (*p == '+' || *p == ')' || (*p == '-' && p[1] != '>'))
            break;
    return p;
}

} // namespace

void DBG_EXPR_EVALUATOR::skipBlanks() {
    while (*at == ' ')
        ++at;
}

DBG_VARIABLE_CONST *DBG_EXPR_EVALUATOR::evaluate(const char *text) {
    if (!location || !text)
        throw DEBUG_ERROR_NULLPARAMETER();
    // The scope tree must exist before names are looked up, and literals need it too, as their
    // types are found through functionScope.
    location->scope.ensureBuilt();
    temporaries = std::make_unique<std::vector<std::unique_ptr<DBG_VARIABLE>>>();
    // A writable copy is needed because operand and literal put a zero into the text for a moment
    // to cut out one piece.
    std::unique_ptr<char[]> copy(newText(text));
    at = copy.get();
    try {
        DBG_VARIABLE *result = expression('\0');
        // The result's own words, copied: it has the constant's type.
        uint32_t *words = result->readValue();
        // The constant is made before the temporaries are released, since the result may be one of
        // them.
        auto *made = new DBG_VARIABLE_CONST(words, result->type, location);
        temporaries.reset();
        return made;
    } catch (...) {
        temporaries.reset();
        throw;
    }
}

DBG_VARIABLE *DBG_EXPR_EVALUATOR::expression(char terminator) {
    if (!*at)
        throw DEBUG_ERROR_EXPR();
    DBG_VARIABLE *left;
    if (*at == '(') {
        ++at;
        left = expression(')');
    } else {
        left = operand();
    }
    if (*at == terminator) {
        // A closing parenthesis is consumed so that the caller continues behind it. The final zero
        // is not, which keeps the cursor inside the copy.
        if (terminator)
            ++at;
        return left;
    }
    char op = *at;
    if (op != '+' && op != '-')
        throw DEBUG_ERROR_EXPR_OPERATOR();
    ++at;
    skipBlanks();
    if (!*at)
        throw DEBUG_ERROR_EXPR();
    DBG_VARIABLE *right = expression('\0');
    return left->type->applyOperator(op == '+' ? 0 : 1, left, right);
}

DBG_VARIABLE *DBG_EXPR_EVALUATOR::operand() {
    char c = *at;
    if (c == '*') {
        ++at;
        // The recursion takes one operand only, so "*p+1" adds 1 to the value pointed at, and
        // "**p" dereferences twice.
        DBG_VARIABLE *pointer = operand();
        if (pointer->type->kind != kKindPointer)
            throw DEBUG_ERROR_EXPR_TYPE();
        return pointer->type->dereference(pointer);
    }
    if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
        // For "p->x - 1" the path ends at the second "-"; the blank before it is trimmed,
        // evaluatePath sees "p->x", and the cursor then goes to the operator.
        char *end = pathEnd(at);
        char *trimmed = end;
        while (trimmed > at && trimmed[-1] == ' ')
            --trimmed;
        char saved = *trimmed;
        *trimmed = '\0';
        DBG_VARIABLE *value;
        try {
            value = location->scope.evaluatePath(at);
        } catch (const DEBUG_NO_ENTRY &) {
            // The error is built while the path is still cut off, so that it receives the name
            // alone and not the rest of the expression.
            DEBUG_ERROR_EXPR_VAR error(at);
            *trimmed = saved;
            throw error;
        } catch (...) {
            *trimmed = saved;
            throw;
        }
        *trimmed = saved;
        at = end;
        return value;
    }
    if (isDigit(c))
        return literal();
    // Any other first character (an operator, a blank, "!", "~", "&", the end) has no
    // evaluation.
    throw DEBUG_ERROR_EXPR_OPERATOR();
}

DBG_TYPE_DATA *DBG_EXPR_EVALUATOR::literalType(const char *name) {
    DBG_QUALIFIER *scope = location->scope.functionScope;
    if (!scope)
        throw DEBUG_ERROR_UNDEFINED();
    // Outward to the root: in a namespace or class function "int" is a type of the root.
    for (; scope; scope = scope->parent)
        if (DBG_TYPE *type = scope->types.lookup(name))
            if (!type->isFunction())
                return static_cast<DBG_TYPE_DATA *>(type);
    throw DEBUG_NO_ENTRY();
}

DBG_VARIABLE *DBG_EXPR_EVALUATOR::literal() {
    char *start = at;
    char *p = at;
    bool floating = false;
    bool startsWithZero = *p == '0';
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        p += 2;
        while (isHexDigit(*p))
            ++p;
    } else {
        while (isDigit(*p))
            ++p;
        if (*p == '.') {
            floating = true;
            ++p;
            while (isDigit(*p))
                ++p;
        }
        if (*p == 'e' || *p == 'E') {
            char *q = p + 1;
            if (*q == '+' || *q == '-')
                ++q;
            // An exponent counts only if a digit follows. In "1e" the number ends before the "e",
            // which expression then rejects as an operator.
            if (isDigit(*q)) {
                floating = true;
                p = q;
                while (isDigit(*p))
                    ++p;
            }
        }
    }
    std::vector<const char *> candidates;
    if (floating) {
        if (*p == 'f' || *p == 'F') {
            ++p;
            candidates = {"float"};
        } else if (*p == 'l' || *p == 'L') {
            ++p;
            candidates = {"long double"};
        } else {
            candidates = {"double"};
        }
    } else {
        bool u = false, l = false;
        // Two rounds accept "u" and "l" in either order, each at most once. In "5ll" the second
        // "l" is left over and fails as an operator.
        for (int i = 0; i < 2; ++i) {
            if (!u && (*p == 'u' || *p == 'U')) {
                u = true;
                ++p;
            } else if (!l && (*p == 'l' || *p == 'L')) {
                l = true;
                ++p;
            }
        }
        // The order is the order of preference: the first type whose canParse accepts the text is
        // taken. Only numbers with a leading zero, hexadecimal ones included, may become "unsigned
        // int" without a suffix.
        if (u && l)
            candidates = {"unsigned long"};
        else if (u)
            candidates = {"unsigned int", "unsigned long"};
        else if (l)
            candidates = {"long", "unsigned long"};
        else if (startsWithZero)
            candidates = {"int", "unsigned int", "long", "unsigned long"};
        else
            candidates = {"int", "long", "unsigned long"};
    }
    // The zero goes behind the suffix, so in "12u+3" the types see "12u". The overwritten "+" is
    // put back on every way out because expression reads it next.
    char saved = *p;
    *p = '\0';
    try {
        DBG_TYPE_DATA *chosen = nullptr;
        for (const char *name : candidates) {
            DBG_TYPE_DATA *type = literalType(name);
            if (type->canParse(start)) {
                chosen = type;
                break;
            }
        }
        if (!chosen)
            throw DEBUG_ERROR_EXPR_TYPE();
        // At least one word is allocated, and all words start at zero.
        uint32_t n = chosen->sizeInWords() ? chosen->sizeInWords() : 1;
        uint32_t *words = new uint32_t[n]();
        if (floating) {
            // Floating types have no parse of their own: the host reads the text.
            std::string text(start);
            if (chosen->byteSize == 4) {
                float f = std::strtof(text.c_str(), nullptr);
                std::memcpy(words, &f, 4);
            } else if (chosen->byteSize == 8) {
                double d = std::strtod(text.c_str(), nullptr);
                uint64_t bits;
                std::memcpy(&bits, &d, 8);
                // The low half comes first: 1.0 has the bits 0x3FF0000000000000, giving words[0] =
                // 0 and words[1] = 0x3FF00000.
                words[0] = static_cast<uint32_t>(bits);
                words[1] = static_cast<uint32_t>(bits >> 32);
            } else {
                delete[] words;
                throw DEBUG_ERROR_EXPR_TYPE();
            }
        } else {
            try {
                chosen->parse(words, start);
            } catch (...) {
                delete[] words;
                throw;
            }
        }
        auto *made = new DBG_VARIABLE_CONST(words, chosen, location);
        temporaries->emplace_back(made);
        *p = saved;
        at = p;
        return made;
    } catch (...) {
        *p = saved;
        throw;
    }
}
