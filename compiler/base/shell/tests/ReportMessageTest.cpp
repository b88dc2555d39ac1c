// Tests of the message sinks, the line translator and the code-page tables.

#include "compiler/base/shell/ReportMessage.h"
#include "compiler/base/shell/CodePage.h"
#include "compiler/base/shell/MessageTranslator.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <sstream>
#include <stdexcept>
#include <string>

namespace {

using namespace QOR::SHL;

std::string lineOf(MessageType type, int code, const char *file, int line, int col,
                   const char *format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = DefaultReportMessage::buildLine(type, code, file, line, col, format, args);
    va_end(args);
    return text;
}

void report(ReportMessage &sink, MessageType type, int code, const char *format, ...) {
    va_list args;
    va_start(args, format);
    sink.report(type, code, "t.cpp", 1, 0, format, args);
    va_end(args);
}

TEST(MessageLine, PositionKindAndText) {
    struct Case {
        MessageType type;
        int code;
        const char *file;
        int line, col;
        const char *expected;
    } cases[] = {
        {mtError, 19, "/src/t.cpp", 12, 5, "/src/t.cpp (12, 5): error 0019: x\n"},
        {mtWarning, 151, "/src/t.cpp", 12, 0, "/src/t.cpp (12): warning 0151: x\n"},
        // A column without a line is not shown; the file alone is followed by ": ".
        {mtError, 19, "t.cpp", 0, 5, "t.cpp: error 0019: x\n"},
        // No file: no position at all, whatever the line and column.
        {mtFatal, 1, nullptr, 3, 4, "fatal 0001: x\n"},
        {mtWarning, 7, "t.cpp", 0, 0, "t.cpp: warning 0007: x\n"},
        {mtFatal, -1, nullptr, 0, 0, "fatal -001: x\n"},
        {mtDebug, 3, nullptr, 0, 0, "debug 0003: x\n"},
        {mtInformation, 12345, nullptr, 0, 0, "information 12345: x\n"},
        {static_cast<MessageType>(9), 5, "t.cpp", 2, 0, "t.cpp (2): x\n"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(lineOf(c.type, c.code, c.file, c.line, c.col, "%s", "x"), c.expected);
    EXPECT_EQ(lineOf(mtFatal, 1, "command line", 0, 0, "Source file '%s' cannot be opened", "x.c"),
              "command line: fatal 0001: Source file 'x.c' cannot be opened\n");
    // An empty format ends the line after the kind word.
    EXPECT_EQ(lineOf(mtFatal, 45, "t.cpp", 7, 0, ""), "t.cpp (7): fatal 0045: \n");
}

TEST(MessageLine, LongLinesAreNotCut) {
    std::string name(30000, 'n');
    std::string text =
        lineOf(mtError, 19, "t.cpp", 1, 1, "Identifier '%s' is undefined", name.c_str());
    EXPECT_EQ(text, "t.cpp (1, 1): error 0019: Identifier '" + name + "' is undefined\n");
}

TEST(MessageSinks, DefaultSinkSplitsByType) {
    std::ostringstream errors, output;
    DefaultReportMessage sink(errors, output);
    report(sink, mtDebug, 1, "d");
    report(sink, mtInformation, 2, "i");
    report(sink, mtWarning, 3, "w");
    report(sink, mtError, 4, "e");
    report(sink, mtFatal, 5, "f");
    EXPECT_EQ(output.str(), "t.cpp (1): information 0002: i\nt.cpp (1): warning 0003: w\n");
    EXPECT_EQ(errors.str(), "t.cpp (1): error 0004: e\nt.cpp (1): fatal 0005: f\n");
}

TEST(MessageSinks, CompilerSinkShowsWarningsAndWorseOnOneStream) {
    std::ostringstream stream;
    QOR::KVReportMessage sink(stream);
    report(sink, mtDebug, 1, "d");
    report(sink, mtInformation, 2, "i");
    report(sink, mtWarning, 3, "w");
    report(sink, mtError, 4, "e");
    report(sink, mtFatal, 5, "f");
    EXPECT_EQ(stream.str(), "t.cpp (1): warning 0003: w\nt.cpp (1): error 0004: e\n"
                            "t.cpp (1): fatal 0005: f\n");
    EXPECT_EQ(sink.getTranslator(), nullptr);
}

TEST(MessageSinks, TranslatorRecodesTheWholeLine) {
    std::ostringstream stream;
    QOR::KVReportMessage sink(stream);
    DefaultMessageTranslator translator("ru_RU.866");
    sink.setTranslator(&translator);
    EXPECT_EQ(sink.getTranslator(), &translator);
    report(sink, mtError, 1, "%s", "\xCD\xE5 x");
    EXPECT_EQ(stream.str(), "t.cpp (1): error 0001: \x8D\xA5 x\n");
}

TEST(MessageTranslator, ChoosesItsCodePageFromTheMessagesLanguage) {
    struct Case {
        const char *language;
        int32_t active;
        int32_t codePage;
    } cases[] = {
        {"ru_RU.866", 1, 866},
        {"ru_RU.1251", 1, 1251},
        {"ru", 1, 1251},
        {"russian", 1, 1251},
        {"ru_RU.UTF-8", 1, DefaultMessageTranslator::utf8CodePage},
        {"ru_RU.utf8", 1, DefaultMessageTranslator::utf8CodePage},
        {"ru_RU.UTF-8@euro", 1, DefaultMessageTranslator::utf8CodePage},
        {"en_US.850", 0, 1251},
        {"en_US.UTF-8", 0, DefaultMessageTranslator::utf8CodePage},
        {"", 0, 1251},
    };
    for (const Case &c : cases) {
        DefaultMessageTranslator translator(c.language);
        EXPECT_EQ(translator.active(), c.active) << c.language;
        EXPECT_EQ(translator.codePage(), c.codePage) << c.language;
    }
}

TEST(MessageTranslator, RecodesTo866OnlyForRu866) {
    std::string all;
    for (int b = 1; b < 256; ++b)
        all += static_cast<char>(b);
    for (const char *language : {"ru_RU.1251", "ru", "en_US.850", "de"}) {
        std::string line = all;
        DefaultMessageTranslator(language).translateLine(line);
        EXPECT_EQ(line, all) << language;
    }
    std::string line = all;
    DefaultMessageTranslator("ru_RU.866")
        .translate(line.data(), static_cast<unsigned>(line.size()));
    for (int b = 1; b < 256; ++b) {
        int expected = b >= 0xC0 && b <= 0xEF ? b - 0x40
                       : b >= 0xF0            ? b - 0x10
                       : b == 0xA8            ? 0xF0
                       : b == 0xB8            ? 0xF1
                                              : b;
        EXPECT_EQ(static_cast<unsigned char>(line[static_cast<size_t>(b - 1)]), expected) << b;
    }
}

TEST(MessageTranslator, RecodesToUtf8AndKeepsUtf8AlreadyThere) {
    DefaultMessageTranslator translator("ru_RU.UTF-8");
    // "/home/юзер/t.cpp" in UTF-8, then "Не" in 1251.
    std::string line = "/home/\xD1\x8E\xD0\xB7\xD0\xB5\xD1\x80/t.cpp: error 0019: \xCD\xE5 'x'\n";
    translator.translateLine(line);
    EXPECT_EQ(line, "/home/\xD1\x8E\xD0\xB7\xD0\xB5\xD1\x80/t.cpp: error 0019: "
                    "\xD0\x9D\xD0\xB5 'x'\n");
}

TEST(CodePage, EveryByteGoesToUnicodeAndBack) {
    for (int b = 0x80; b < 0x100; ++b) {
        std::string one(1, static_cast<char>(b));
        std::string utf8 = cp1251ToUtf8(one);
        if (b == 0x98) {
            EXPECT_EQ(utf8, "\xEF\xBF\xBD");
            EXPECT_THROW(utf8ToCp1251(utf8), std::invalid_argument);
            continue;
        }
        EXPECT_EQ(utf8ToCp1251(utf8), one) << b;
    }
    EXPECT_EQ(cp1251ToUnicode(0xC0), U'\u0410');
    EXPECT_EQ(cp1251ToUnicode(0xFF), U'\u044F');
    EXPECT_EQ(cp1251ToUnicode(0xA8), U'\u0401');
    EXPECT_EQ(cp1251ToUnicode(0xB9), U'\u2116');
    EXPECT_EQ(cp1251ToUnicode(0x88), U'\u20AC');
    EXPECT_EQ(utf8ToCp1251("A\xD0\x81\xD1\x91z"), "A\xA8\xB8z");
}

TEST(CodePage, RejectsWhat1251CannotHold) {
    EXPECT_THROW(utf8ToCp1251("\xE4\xB8\xAD"), std::invalid_argument); // a CJK character
    EXPECT_THROW(utf8ToCp1251("\xC3"), std::invalid_argument);         // cut short
    EXPECT_THROW(utf8ToCp1251("\xC0\x80"), std::invalid_argument);     // overlong
    EXPECT_THROW(utf8ToCp1251("\xED\xA0\x80"), std::invalid_argument); // a surrogate
}

} // namespace
