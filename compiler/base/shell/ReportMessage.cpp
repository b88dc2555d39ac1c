// The compiler's message sinks.

#include "compiler/base/shell/ReportMessage.h"

#include "compiler/base/shell/TextFormat.h"

#include <cstdio>

namespace QOR::SHL {

namespace {

const char *kindFormat(MessageType type) {
    switch (type) {
    case mtDebug:
        return "debug %04d: ";
    case mtInformation:
        return "information %04d: ";
    case mtWarning:
        return "warning %04d: ";
    case mtError:
        return "error %04d: ";
    case mtFatal:
        return "fatal %04d: ";
    }
    return nullptr;
}

} // namespace

ReportMessage::~ReportMessage() = default;

void ReportMessage::setTranslator(MessageTranslator *) {}

MessageTranslator *ReportMessage::getTranslator() { return nullptr; }

std::string DefaultReportMessage::buildLine(MessageType type, int code, const char *file, int line,
                                            int col, const char *format, va_list args) {
    std::string text;
    char number[32];
    if (file != nullptr) {
        text += file;
        if (line != 0) {
            std::snprintf(number, sizeof number, " (%d", line);
            text += number;
            if (col != 0) {
                std::snprintf(number, sizeof number, ", %d", col);
                text += number;
            }
            text += ')';
        }
        text += ": ";
    }
    if (const char *kind = kindFormat(type)) {
        std::snprintf(number, sizeof number, kind, code);
        text += number;
    }
    appendFormatV(text, format, args);
    text += '\n';
    return text;
}

void DefaultReportMessage::report(MessageType type, int code, const char *file, int line, int col,
                                  const char *format, va_list args) {
    std::string text = buildLine(type, code, file, line, col, format, args);
    if (translator_ != nullptr)
        translator_->translateLine(text);
    display(type, code, text.c_str());
}

void DefaultReportMessage::display(MessageType type, int, const char *text) {
    if (type <= mtDebug)
        return;
    std::ostream &stream = type >= mtError ? errorStream_ : outputStream_;
    stream << text;
    stream.flush();
}

} // namespace QOR::SHL

namespace QOR {

void KVReportMessage::display(SHL::MessageType type, int code, const char *text) {
    if (type < SHL::mtWarning)
        return;
    DefaultReportMessage::display(type, code, text);
}

} // namespace QOR
