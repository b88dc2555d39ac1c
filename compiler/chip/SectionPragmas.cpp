// The section pragmas and the reader of their words.

#include "compiler/chip/SectionPragmas.h"

#include "compiler/base/shell/ReportMessage.h"
#include "compiler/hcg/SectionStamp.h"

#include <cstdarg>
#include <cstdint>
#include <cstring>

namespace QOR::LCG {

namespace {

bool isWordChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

} // namespace

bool FunctionalPragmaParser::startParsing(const std::string &t) {
    text = t;
    std::size_t n = name.size();
    // The length is tested before text[n] is read, and the character after the name must end it,
    // so "code_sections x" is no match. On failure the text is cleared, which makes hasMore()
    // false and getNext() return an empty string.
    if (text.compare(0, n, name) != 0 || text.size() <= n ||
        !(isBlank(text[n]) || text[n] == '(')) {
        text.clear();
        position = 0;
        return false;
    }
    position = int(n);
    // Stops at the first word, so "code_section ()" returns false and the current section stays as
    // it is.
    while (hasMore() && !isWordChar(text[std::size_t(position)]))
        ++position;
    return hasMore();
}

std::string FunctionalPragmaParser::getNext() {
    while (hasMore() && !isWordChar(text[std::size_t(position)]))
        ++position;
    int start = position;
    while (hasMore() && isWordChar(text[std::size_t(position)]))
        ++position;
    // At the end of the text start equals the size, for which substr gives an empty string instead
    // of throwing.
    return text.substr(std::size_t(start), std::size_t(position - start));
}

namespace KV {

namespace {

void warn(SHL::ReportMessage *sink, const char *format, ...) {
    if (sink == nullptr)
        return;
    va_list args;
    va_start(args, format);
    sink->report(SHL::mtWarning, 0, nullptr, 0, 0, format, args);
    va_end(args);
}

} // namespace

bool KVPragmaHandler::safeArgument(const std::string &text, const std::string &name) {
    // Relies on startParsing having matched the name first; with a text shorter than the name,
    // substr would throw.
    std::string argument = text.substr(name.size());
    auto trim = [](std::string &s) {
        std::size_t b = 0, e = s.size();
        while (b < e && (s[b] == ' ' || s[b] == '\t'))
            ++b;
        while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t'))
            --e;
        s = s.substr(b, e - b);
    };
    trim(argument);
    if (argument.size() >= 2 && argument.front() == '(' && argument.back() == ')') {
        argument = argument.substr(1, argument.size() - 2);
        trim(argument);
    }
    // One enclosing pair is dropped, so ("fast") leaves fast. The size test keeps a single quote
    // character from counting as both ends; it stays and is refused below.
    if (argument.size() >= 2 && argument.front() == '"' && argument.back() == '"')
        argument = argument.substr(1, argument.size() - 2);
    for (char c : argument) {
        // As a signed char, a byte above 0x7F would be negative and be refused as a control
        // character.
        auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\'' || c == '\\' || u < 0x20 || u == 0x7F) {
            warn(sink_,
                 "#pragma %s ignored: the section name holds a quote, a backslash or a "
                 "control character",
                 name.c_str());
            return false;
        }
    }
    return true;
}

void KVPragmaHandler::handleText(const std::string &text) {
    try {
        FunctionalPragmaParser code("code_section");
        if (code.startParsing(text) && safeArgument(text, code.name))
            codeSegment = code.getNext();
        if (text == "default_code_section")
            codeSegment.clear();
        FunctionalPragmaParser data("data_section");
        if (data.startParsing(text) && safeArgument(text, data.name))
            dataSegment = data.getNext();
        if (text == "default_data_section")
            dataSegment.clear();
    } catch (...) {
        // A pragma that cannot be read changes nothing more.
    }
}

void KVPragmaHandler::handleGlobalPragma(HCG::NodeIterator &pragma) {
    HCG::NodeIterator holder = pragma.getRight();
    if (static_cast<IRI::Node *>(holder) == nullptr)
        return;
    HCG::NodeIterator textNode = holder.getDown();
    if (static_cast<IRI::Node *>(textNode) == nullptr || textNode.semantic() == nullptr)
        return;
    const char *record = static_cast<const char *>(textNode.semantic());
    uint32_t length = 0;
    // memcpy reads the count without requiring the record to be aligned.
    std::memcpy(&length, record, 4);
    // The record's length counts the text's terminating zero: the text ends at the first one.
    std::string text(record + 4, length);
    if (std::size_t zero = text.find('\0'); zero != std::string::npos)
        text.resize(zero);
    handleText(text);
}

void KVPragmaHandler::handleLocalPragma(HCG::NodeIterator &, ICI::Function *) {}

} // namespace KV
} // namespace QOR::LCG
