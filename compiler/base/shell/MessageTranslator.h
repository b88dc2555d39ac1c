// Recoding of finished message lines.
//
// A message sink hands every line it builds to its translator, if it has one, before showing
// it. DefaultMessageTranslator serves the Russian texts, which the catalogue holds in code page
// 1251: for the messages language "ru_RU.866" it recodes the Cyrillic letters into code page
// 866 in place; for a Russian messages language that names UTF-8 (ru_RU.UTF-8, the usual Linux
// locale) it recodes the 1251 bytes into UTF-8, which makes the line longer, so that form works
// on a std::string. Any other messages language leaves the bytes as they are.

#pragma once

#include <cstdint>
#include <string>

namespace QOR::SHL {

class MessageTranslator {
public:
    // Recodes length bytes of text in place.
    virtual void translate(char *text, unsigned length) = 0;
    virtual ~MessageTranslator();
    // Recodes a whole line, which may grow. The base form recodes in place.
    virtual void translateLine(std::string &line);
};

class DefaultMessageTranslator : public MessageTranslator {
public:
    // The code page values: 1251 leaves the text as stored, 866 recodes in place, and
    // utf8CodePage recodes into UTF-8.
    static constexpr int32_t utf8CodePage = 65001;

    explicit DefaultMessageTranslator(const std::string &messagesLanguage);

    void translate(char *text, unsigned length) override;
    void translateLine(std::string &line) override;

    int32_t active() const { return active_; }
    int32_t codePage() const { return codePage_; }

private:
    int32_t active_;
    int32_t codePage_;
};

} // namespace QOR::SHL
