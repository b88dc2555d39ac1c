// kvpp's buffered output, line markers and main loop.
//
// Each input keeps the input line that the output's current line stands for. At every newline
// of the text, after every directive and when a file ends, the output is brought up to the
// input: by newlines when it is at most 40 lines behind, by a line marker otherwise. With -P no
// marker is written and newlines alone keep the count.

#include "compiler/kvpp/Output.h"

#include "compiler/kvfront/driver/TokenCodes.h"
#include "compiler/kvpp/Driver.h"
#include "compiler/kvpp/Input.h"
#include "compiler/kvpp/Macros.h"

#include <cstdio>

namespace kvpp {

namespace {

constexpr size_t bufferLimit = 3998;
constexpr uint32_t newlineDistance = 40;

std::string outputName;
FILE *stream = nullptr;
std::string buffer;
bool atLineStart = true;

void flush() {
    if (stream != nullptr && !buffer.empty())
        std::fwrite(buffer.data(), 1, buffer.size(), stream);
    buffer.clear();
}

} // namespace

void OpenOutput(const char *name) {
    outputName = name;
    atLineStart = true;
    if (outputName.empty()) {
        stream = stdout;
        return;
    }
    stream = std::fopen(name, "w");
    if (stream == nullptr)
        PpFatal(42, name);
}

void CloseOutput() {
    if (stream == nullptr)
        return;
    flush();
    bool failed = std::ferror(stream) != 0;
    if (stream == stdout)
        failed = std::fflush(stream) != 0 || failed;
    else
        failed = std::fclose(stream) != 0 || failed;
    stream = nullptr;
    if (failed)
        PpError(43, outputName.c_str());
}

void PutChar(char c) {
    buffer += c;
    atLineStart = c == '\n';
    if (buffer.size() > bufferLimit)
        flush();
}

void PutText(const std::string &text) {
    if (text.empty())
        return;
    if (buffer.size() + text.size() > bufferLimit)
        flush();
    if (text.size() > bufferLimit && stream != nullptr)
        std::fwrite(text.data(), 1, text.size(), stream);
    else
        buffer += text;
    atLineStart = text.back() == '\n';
}

void PutNewline() {
    PutChar('\n');
    if (CurrentInput != nullptr)
        ++CurrentInput->outLine;
}

std::string QuotedName(const std::string &name) {
    std::string quoted = "\"";
    for (char c : name) {
        if (c == '"' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    return quoted + '"';
}

void PutLineMarker(uint32_t line) {
    if (CurrentInput == nullptr)
        return;
    CurrentInput->outLine = line;
    if (NoLineMarkers)
        return;
    if (!atLineStart)
        PutChar('\n');
    PutText("# " + std::to_string(line) + " " + QuotedName(CurrentInput->name) + "\n");
}

void SyncLines(uint32_t line) {
    InputRecord *in = CurrentInput;
    if (in == nullptr)
        return;
    if (line >= in->outLine && (line - in->outLine <= newlineDistance || NoLineMarkers)) {
        while (in->outLine < line)
            PutNewline();
    } else if (line != in->outLine) {
        PutLineMarker(line);
    }
}

void Preprocess() {
    while (CurrentInput != nullptr) {
        PpToken token = ScanPpToken(false);
        if (token.code == kvfront::tok::EndOfInput) {
            CloseInput();
        } else if (token.code == kvfront::tok::Identifier) {
            if (ExpandIdentifier(token) == 2)
                PutChar(' ');
        } else if (token.code != kvfront::tok::Illegal) {
            PutText(token.text);
        }
    }
}

} // namespace kvpp
