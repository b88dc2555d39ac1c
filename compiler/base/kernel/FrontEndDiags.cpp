// The selector of the message language and the two language blocks built from the catalogue, each
// on its first use.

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

// The encoding name that selects each language, also the first entry of its block.
constexpr const char *kEncodings[] = {"en_US.850", "ru_RU.1251"};

struct EnglishBlock {
    Block texts;

    EnglishBlock() {
        texts.fill("");
        texts[0] = kEncodings[kEnglish];
        for (size_t i = 0; i < messageTextCount; ++i)
            texts[static_cast<size_t>(messageTexts[i].code) + 1] = messageTexts[i].english;
    }
};

// Built only when the Russian texts are asked for: their conversion to 1251 is most of what
// the blocks cost, and every run of the compiler would pay it at start otherwise.
struct RussianBlock {
    Block texts;
    // The 1251 forms of the Russian texts; a deque keeps their addresses fixed.
    std::deque<std::string> converted;

    RussianBlock() {
        texts.fill("");
        texts[0] = kEncodings[kRussian];
        for (size_t i = 0; i < messageTextCount; ++i) {
            const MessageText &row = messageTexts[i];
            if (row.russian == nullptr) {
                texts[static_cast<size_t>(row.code) + 1] = row.english;
            } else {
                converted.push_back(SHL::utf8ToCp1251(row.russian));
                texts[static_cast<size_t>(row.code) + 1] = converted.back().c_str();
            }
        }
    }
};

} // namespace

const char *const *FrontEndDiags::block(int32_t language) {
    if (language == kRussian) {
        static const RussianBlock russian;
        return russian.texts.data();
    }
    static const EnglishBlock english;
    return english.texts.data();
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
        if (name != nullptr && std::strcmp(kEncodings[language], name) == 0) {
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
