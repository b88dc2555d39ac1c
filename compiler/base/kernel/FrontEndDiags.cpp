// The selector of the message language and the two language blocks built from the catalogue.

#include "compiler/base/kernel/FrontEndDiags.h"

#include "compiler/base/kernel/MessageCatalogue.h"
#include "compiler/base/shell/CodePage.h"

#include <array>
#include <cstring>
#include <deque>
#include <string>

namespace QOR::FEC {

namespace {

constexpr int32_t kEnglish = 0;
constexpr int32_t kRussian = 1;

using Block = std::array<const char *, FrontEndDiags::blockSize>;

struct Blocks {
    Block english;
    Block russian;
    // The 1251 forms of the Russian texts; a deque keeps their addresses fixed.
    std::deque<std::string> russianTexts;

    Blocks() {
        english.fill("");
        russian.fill("");
        english[0] = "en_US.850";
        russian[0] = "ru_RU.1251";
        for (size_t i = 0; i < messageTextCount; ++i) {
            const MessageText &row = messageTexts[i];
            english[static_cast<size_t>(row.code) + 1] = row.english;
            if (row.russian == nullptr) {
                russian[static_cast<size_t>(row.code) + 1] = row.english;
            } else {
                russianTexts.push_back(SHL::utf8ToCp1251(row.russian));
                russian[static_cast<size_t>(row.code) + 1] = russianTexts.back().c_str();
            }
        }
    }
};

const Blocks &blocks() {
    static const Blocks built;
    return built;
}

} // namespace

const char *const *FrontEndDiags::block(int32_t language) {
    return language == kRussian ? blocks().russian.data() : blocks().english.data();
}

FrontEndDiags::FrontEndDiags() : format_(block(kEnglish)) {}

const char *FrontEndDiags::get_format(int32_t code) const {
    if (code < firstCode || code > lastCode)
        return nullptr;
    const char *text = format_[code + 1];
    if (text[0] == '\0')
        return block(kEnglish)[code + 1];
    return text;
}

bool FrontEndDiags::set_encoding(const char *name) {
    for (int32_t language : {kEnglish, kRussian}) {
        if (name != nullptr && std::strcmp(block(language)[0], name) == 0) {
            format_ = block(language);
            return true;
        }
    }
    format_ = block(kEnglish);
    return false;
}

FrontEndDiags &diagnosticFormats() {
    static FrontEndDiags selector;
    return selector;
}

bool setMessagesLanguage(const char *messagesLanguage) {
    std::string language = messagesLanguage != nullptr ? messagesLanguage : "";
    if (language.rfind("ru", 0) == 0)
        language = "ru_RU.1251";
    else if (language.rfind("en", 0) == 0)
        language = "en_US.850";
    return diagnosticFormats().set_encoding(language.c_str());
}

} // namespace QOR::FEC
