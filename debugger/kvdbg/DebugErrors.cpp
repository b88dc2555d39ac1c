// The exceptions that build their texts: expected character, unknown variable, ambiguity.
#include "debugger/kvdbg/DebugErrors.h"

#include <cstring>
#include <memory>
#include <new>
#include <string>

namespace {

// Builds the message texts of the exceptions that name a character, a variable or two clashing
// objects. The first two write into fixed arrays inside the exception; the ambiguity classes hold
// pointers, and ownsTexts decides whether the destructor frees them. This literal is lent, never
// freed.
const char *const NO_NAME = "Can't construct name of ambiguous object";

char *copyText(const char *text) {
    size_t length = std::strlen(text) + 1;
    char *copy = new char[length];
    std::memcpy(copy, text, length);
    return copy;
}

char *joined(const char *scope, const char *name) {
    std::string text = std::string(scope) + "::" + name;
    return copyText(text.c_str());
}

} // namespace

DEBUG_ERROR_EXPR_EXPECTED::DEBUG_ERROR_EXPR_EXPECTED(char expected) {
    std::string t = std::string("missing '") + expected + "'";
    // Needs 12 of the 20 bytes, terminator included.
    std::memcpy(text, t.c_str(), t.size() + 1);
}

DEBUG_ERROR_EXPR_VAR::DEBUG_ERROR_EXPR_VAR(const char *name) {
    std::string t = "can't find variable '";
    // At most 32 characters are read, so the longest text is 21 + 32 + 1 characters plus the
    // terminator, 55 of 56 bytes. A null name gives empty quotes.
    t.append(name ? name : "", name ? strnlen(name, 32) : 0);
    t += "'";
    std::memcpy(text, t.c_str(), t.size() + 1);
}

DEBUG_ERROR_AMBIGUITY::DEBUG_ERROR_AMBIGUITY(const DEBUG_ERROR_AMBIGUITY &other)
    : DEBUG_ERROR(other), firstText(other.firstText), secondText(other.secondText),
      ownsTexts(other.ownsTexts) {
    if (!ownsTexts)
        return;
    // Drops the pointers shared with the source before allocating; otherwise the handler below
    // would free the source's text if the first copy failed.
    firstText = secondText = nullptr;
    try {
        firstText = copyText(other.firstText);
        secondText = copyText(other.secondText);
    } catch (const std::bad_alloc &) {
        delete[] firstText;
        firstText = secondText = NO_NAME;
        ownsTexts = 0;
    }
}

DEBUG_ERROR_AMBIGUITY::~DEBUG_ERROR_AMBIGUITY() {
    if (ownsTexts) {
        delete[] firstText;
        delete[] secondText;
    }
}

DEBUG_ERROR_AMBIGUITY_CONST::DEBUG_ERROR_AMBIGUITY_CONST(const char *firstScope,
                                                         const char *secondScope, const char *name)
    : DEBUG_ERROR_AMBIGUITY(NO_NAME, NO_NAME, 0) {
    // Both texts are complete before either is stored, and ownsTexts is set last. If the second
    // allocation throws, the first text is freed here and the base destructor still sees lent
    // texts.
    std::unique_ptr<char[]> first(joined(firstScope, name));
    std::unique_ptr<char[]> second(joined(secondScope, name));
    firstText = first.release();
    secondText = second.release();
    ownsTexts = 1;
}
