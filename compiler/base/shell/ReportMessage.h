// The compiler's message sinks.
//
// The compiler never writes a diagnostic itself: it hands a severity, a message code, a source
// position and a printf format with its arguments to a ReportMessage. The default sink builds
// one line from them,
//
//     file (line, column): error 0019: text
//
// (the column only with a line, the parenthesised part only with a line, the position part only
// with a file), lets its translator recode the line, and hands it to display(), which picks the
// stream. Lines are built in a growing string, so no message is ever cut.

#pragma once

#include "compiler/base/shell/MessageTranslator.h"

#include <cstdarg>
#include <cstdint>
#include <ostream>
#include <string>

namespace QOR::SHL {

enum MessageType : int32_t {
    mtDebug = 0,
    mtInformation = 1,
    mtWarning = 2,
    mtError = 3,
    mtFatal = 4,
};

class ReportMessage {
public:
    virtual ~ReportMessage();
    virtual void report(MessageType type, int code, const char *file, int line, int col,
                        const char *format, va_list args) = 0;
    virtual void display(MessageType type, int code, const char *text) = 0;
    virtual void setTranslator(MessageTranslator *translator);
    virtual MessageTranslator *getTranslator();
};

// Errors and fatal errors go to the error stream, information and warnings to the output
// stream; debug messages are dropped. The streams and the translator are referenced, not owned.
class DefaultReportMessage : public ReportMessage {
public:
    DefaultReportMessage(std::ostream &errorStream, std::ostream &outputStream)
        : errorStream_(errorStream), outputStream_(outputStream) {}

    void report(MessageType type, int code, const char *file, int line, int col, const char *format,
                va_list args) override;
    void display(MessageType type, int code, const char *text) override;
    void setTranslator(MessageTranslator *translator) override { translator_ = translator; }
    MessageTranslator *getTranslator() override { return translator_; }

    // The line report() shows, before translation, with its final newline.
    static std::string buildLine(MessageType type, int code, const char *file, int line, int col,
                                 const char *format, va_list args);

private:
    std::ostream &errorStream_;
    std::ostream &outputStream_;
    MessageTranslator *translator_ = nullptr;
};

} // namespace QOR::SHL

namespace QOR {

// kvcpp's sink: one stream for everything, and only warnings and worse are shown.
class KVReportMessage : public SHL::DefaultReportMessage {
public:
    explicit KVReportMessage(std::ostream &stream) : DefaultReportMessage(stream, stream) {}

    void display(SHL::MessageType type, int code, const char *text) override;
};

} // namespace QOR
