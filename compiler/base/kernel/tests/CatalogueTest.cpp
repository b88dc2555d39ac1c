// Tests of the message catalogue and the language selector, over the whole table.

#include "compiler/base/kernel/FrontEndDiags.h"
#include "compiler/base/shell/CodePage.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace QOR::FEC;

// The catalogue is checked by walking codes 0 to 1066 through two helpers that index the English
// and Russian blocks at code + 1, since entry 0 of a block holds its encoding name. Emptiness is
// compared with a listed set of free codes, and the conversions cut out of the two languages'
// formats are compared with each other. The selector tests then look texts up by code while
// switching encoding, first on a local FrontEndDiags and then on the shared diagnosticFormats(),
// which is set back to English at the end.
const char *english(int32_t code) { return FrontEndDiags::block(0)[code + 1]; }
const char *russian(int32_t code) { return FrontEndDiags::block(1)[code + 1]; }

// The printf conversions of a format, in order: '%', flags, width, precision, length, letter.
std::vector<std::string> conversions(const std::string &format) {
    std::vector<std::string> found;
    for (size_t at = format.find('%'); at != std::string::npos; at = format.find('%', at)) {
        // The search skips flags, digits, the point and the length letters, so the character it
        // stops at is the conversion letter. "%ld" is therefore kept whole as one entry and
        // differs from "%d".
        size_t end = format.find_first_not_of("-+ #0123456789.lh", at + 1);
        // Only flag or digit characters follow this '%' up to the end of the text, so there is no
        // conversion letter to take.
        if (end == std::string::npos)
            break;
        found.push_back(format.substr(at, end - at + 1));
        // The search resumes after the letter, so the second '%' of a "%%" is not taken for the
        // start of another conversion.
        at = end + 1;
    }
    return found;
}

// The codes that have no text: 30 single ones here and 185 more from the inclusive ranges below,
// such as 14 to 16, which adds three. A code that gains a text must leave this set, or the
// emptiness check fails.
std::set<int32_t> freeCodes() {
    std::set<int32_t> codes{0,   41,  45,  52,  55,  58,  119, 122, 131, 133,
                            144, 146, 160, 185, 189, 206, 215, 223, 230, 238,
                            290, 311, 315, 318, 335, 351, 359, 379, 420, 858};
    for (auto [first, last] : std::vector<std::pair<int, int>>{{14, 16},
                                                               {34, 35},
                                                               {93, 94},
                                                               {96, 99},
                                                               {124, 128},
                                                               {135, 139},
                                                               {141, 142},
                                                               {170, 171},
                                                               {173, 174},
                                                               {177, 181},
                                                               {337, 338},
                                                               {392, 393},
                                                               {408, 412},
                                                               {432, 435},
                                                               {439, 445},
                                                               {451, 500},
                                                               {917, 999}})
        for (int code = first; code <= last; ++code)
            codes.insert(code);
    return codes;
}

// Codes whose Russian text is identical to the English one. The comparison works both ways, so
// translating one of these also means removing it here.
const std::set<int32_t> kSameInBothLanguages{5, 95, 252, 253, 254, 270, 271, 272, 285, 319, 386};

TEST(MessageCatalogue, BlocksAndFreeCodes) {
    EXPECT_STREQ(english(-1), "en_US.850");
    EXPECT_STREQ(russian(-1), "ru_RU.1251");
    std::set<int32_t> free = freeCodes();
    // 30 single codes and 185 from the ranges make 215. The set merges duplicates, so a number
    // entered twice in place of another shows up as a smaller size.
    EXPECT_EQ(free.size(), 215u);
    for (int32_t code = 0; code <= 1066; ++code) {
        bool isFree = free.count(code) != 0;
        // Both directions are checked: a free code must be empty and any other code must have a
        // text. The Russian text is checked only for free codes, because 447 to 450 have English
        // but no Russian.
        EXPECT_EQ(english(code)[0] == '\0', isFree) << code;
        if (isFree) {
            EXPECT_STREQ(russian(code), "") << code;
        }
    }
}

TEST(MessageCatalogue, EnglishConversionCounts) {
    std::map<std::string, int> counts;
    for (int32_t code = 0; code <= 1066; ++code)
        for (const std::string &c : conversions(english(code)))
            ++counts[c];
    // The whole map is compared, so a conversion of any other form, such as one with a width or a
    // "%%", fails as well as a wrong count. Adding or rewording an English format with conversions
    // in this range means updating these totals.
    EXPECT_EQ(counts, (std::map<std::string, int>{
                          {"%s", 536}, {"%d", 32}, {"%c", 7}, {"%ld", 5}, {"%u", 1}}));
}

TEST(MessageCatalogue, RussianFormatsAskForTheSameArguments) {
    for (int32_t code = 0; code <= 1066; ++code) {
        // These four codes have an English text and an empty Russian one, so comparing their
        // conversions or wording would not fit. The selector falls back to English for them.
        if (code >= 447 && code <= 450) {
            EXPECT_STREQ(russian(code), "") << code;
            EXPECT_STRNE(english(code), "") << code;
            continue;
        }
        EXPECT_EQ(conversions(russian(code)), conversions(english(code))) << code;
        // Free codes are left out: their two empty texts are equal, yet they are not in the list
        // of identical ones.
        if (english(code)[0] != '\0') {
            // This fails for an unlisted code still in English as well as for a listed code that
            // has been translated.
            EXPECT_EQ(std::string(russian(code)) == english(code),
                      kSameInBothLanguages.count(code) != 0)
                << code;
        }
    }
}

// The Russian block holds only ASCII and the 1251 letters 0xC0 to 0xFF, never a byte that
// could continue a UTF-8 sequence, so recoding a line to UTF-8 can tell catalogue text from
// UTF-8 file names and identifiers.
TEST(MessageCatalogue, RussianBytesAreAsciiOrLetters) {
    for (int32_t code = 0; code <= 1066; ++code)
        for (const char *p = russian(code); *p; ++p) {
            // Plain char may be signed, which would make 0xCD negative and let it pass as below
            // 0x80. In code page 1251 the letters Ё and ё are 0xA8 and 0xB8, so a text that uses
            // them fails here.
            auto byte = static_cast<unsigned char>(*p);
            EXPECT_TRUE(byte < 0x80 || byte >= 0xC0) << code;
        }
}

TEST(MessageCatalogue, TextsAsWritten) {
    struct Case {
        int32_t code;
        const char *english;
        const char *russianUtf8;
    } cases[] = {
        {1, "Source file '%s' cannot be opened", "Невозможно открыть исходный файл '%s'"},
        {2, "Internal compiler error: %s at %s[%u]: %s",
         "Внутренняя ошибка компилятора: %s в %s[%u]: %s"},
        {4, "Unexpected end of the source file", "Неожиданный конец исходного файла"},
        {5, "%s", "%s"},
        {405, "Too many errors and/or warnings - compilation abandoned",
         "Слишком много ошибок и/или предупреждений; компиляция прервана"},
        {428, "Parser stack overflow", "Переполнение стека синтаксического анализатора"},
        {436, "Unrecognized character escape symbol '\\%c'",
         "Нераспознанный управляющий символ '\\%c'"},
        {504, "Not enough memory for malloc()", "Недостаточно памяти для malloc()"},
        {709,
         "implied object argument of the call doesn't match implicit object parameter of '%s' ",
         "Подразумеваемый объектный аргумент вызова не соответствует неявному объектному "
         "параметру '%s' "},
        {1042, "Too large nesting level for include-files (maximum is %d)",
         "Превышен максимальный уровень вложенности включаемых файлов (%d)"},
        {1066, "'CR' in the midst of a line (ignored)",
         "символ 'CR' посреди строки (игнорируется)"},
    };
    for (const Case &c : cases) {
        EXPECT_STREQ(english(c.code), c.english) << c.code;
        // The expected text is written in UTF-8 and recoded before the comparison, as the block
        // itself holds code page 1251.
        EXPECT_EQ(russian(c.code), QOR::SHL::utf8ToCp1251(c.russianUtf8)) << c.code;
    }
    // The bytes are spelled out for one text, so this check does not depend on utf8ToCp1251. The
    // first letter, Н, is 0xCD.
    EXPECT_EQ(std::string(russian(1)), "\xCD\xE5\xE2\xEE\xE7\xEC\xEE\xE6\xED\xEE "
                                       "\xEE\xF2\xEA\xF0\xFB\xF2\xFC \xE8\xF1\xF5\xEE\xE4\xED\xFB"
                                       "\xE9 \xF4\xE0\xE9\xEB '%s'");
}

TEST(LanguageSelector, EncodingsAndLookups) {
    FrontEndDiags diags;
    EXPECT_STREQ(diags.get_format(19), "Identifier '%s' is undefined");
    // Code 1068 is the last one with an entry. Past it, and for -1, the lookup gives null, while a
    // free code such as 45 gives an empty text, so callers can tell the two apart. The encoding
    // name stored in front of code 0 is not reachable as a format.
    EXPECT_STREQ(diags.get_format(1068), "namespace '%s' was not declared inline");
    EXPECT_EQ(diags.get_format(1069), nullptr);
    EXPECT_EQ(diags.get_format(-1), nullptr);
    EXPECT_STREQ(diags.get_format(45), "");
    EXPECT_TRUE(diags.set_encoding("ru_RU.1251"));
    EXPECT_EQ(std::string(diags.get_format(4)),
              QOR::SHL::utf8ToCp1251("Неожиданный конец исходного файла"));
    EXPECT_STREQ(diags.get_format(252), "(internal) '%s' in '%s()' function");
    EXPECT_STREQ(diags.get_format(45), "");
    // The Russian block has no texts for 447 to 450: the English ones stand in.
    EXPECT_STREQ(diags.get_format(447), english(447));
    EXPECT_STREQ(diags.get_format(1066), russian(1066));
    EXPECT_EQ(diags.get_format(1069), nullptr);
    for (const char *name : {"ru", "ru_RU.866", "de", "", "en_US.850 "}) {
        // Russian is selected again before each refused name, so the English text read afterwards
        // shows that a refusal switches back to English instead of keeping the last choice. Names
        // must match in full: "en_US.850" with a trailing space is refused.
        diags.set_encoding("ru_RU.1251");
        EXPECT_EQ(diags.set_encoding(name), false) << name;
        EXPECT_STREQ(diags.get_format(4), "Unexpected end of the source file") << name;
    }
    EXPECT_TRUE(diags.set_encoding("en_US.850"));
}

TEST(LanguageSelector, MessagesLanguageOption) {
    struct Case {
        const char *language;
        bool selected;
        bool russian;
    } cases[] = {
        {"ru", true, true},          {"russian", true, true}, {"ru_RU.866", true, true},
        {"ru_RU.UTF-8", true, true}, {"en", true, false},     {"en_US.UTF-8", true, false},
        {"de", false, false},        {"", false, false},
    };
    for (const Case &c : cases) {
        // setMessagesLanguage accepts more names than set_encoding does: "ru" and "ru_RU.866" are
        // refused by the latter but select Russian here. An unknown or empty language returns
        // false.
        EXPECT_EQ(setMessagesLanguage(c.language), c.selected) << c.language;
        EXPECT_EQ(std::string(diagnosticFormats().get_format(4)) != english(4), c.russian)
            << c.language;
    }
    // The selector is shared by the process, so the choice is put back for the tests that run
    // after this one.
    setMessagesLanguage("en");
}

} // namespace
