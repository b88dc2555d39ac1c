// Recoding of finished message lines.

#include "compiler/base/shell/MessageTranslator.h"

#include "compiler/base/shell/CodePage.h"

#include <cctype>

namespace QOR::SHL {

namespace {

// True when the code set of a locale name (the part after its last '.', up to a '@' modifier)
// is UTF-8, however it is spelled: UTF-8, utf8, Utf-8.
bool namesUtf8(const std::string &language) {
    size_t dot = language.rfind('.');
    if (dot == std::string::npos)
        return false;
    std::string codeSet = language.substr(dot + 1, language.find('@', dot) - dot - 1);
    std::string folded;
    for (char c : codeSet)
        if (c != '-')
            folded += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return folded == "utf8";
}

} // namespace

MessageTranslator::~MessageTranslator() = default;

void MessageTranslator::translateLine(std::string &line) {
    translate(line.data(), static_cast<unsigned>(line.size()));
}

DefaultMessageTranslator::DefaultMessageTranslator(const std::string &messagesLanguage)
    : active_(messagesLanguage.rfind("ru", 0) == 0 ? 1 : 0), codePage_(1251) {
    if (messagesLanguage == "ru_RU.866")
        codePage_ = 866;
    else if (namesUtf8(messagesLanguage))
        codePage_ = utf8CodePage;
}

void DefaultMessageTranslator::translate(char *text, unsigned length) {
    if (!active_ || codePage_ != 866)
        return;
    for (unsigned i = 0; i < length; ++i)
        text[i] = static_cast<char>(cp1251ToCp866(static_cast<unsigned char>(text[i])));
}

void DefaultMessageTranslator::translateLine(std::string &line) {
    if (active_ && codePage_ == utf8CodePage)
        line = cp1251ToUtf8(line);
    else
        translate(line.data(), static_cast<unsigned>(line.size()));
}

} // namespace QOR::SHL
