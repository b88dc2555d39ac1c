// The intermediate-code writers.
//
// Each record is formatted once into a growing text and then either printed or appended to the
// line buffer, so a direct writer and its buffered sibling cannot drift apart. Buffered lines are
// pool copies of exactly their length plus one, as FlushLines frees them.
//
// Names and file names come from the source (#line markers, the working directory), so a text
// field may hold the record's own separators: a '"', a newline or another control byte is written
// as a backslash and three octal digits, and so is a ';' outside a quoted stabs string and a
// backslash inside one (where stabs type strings use ';' themselves). Ordinary names have none of
// them and are written as they stand.

#include "compiler/kvfront/driver/IcWriter.h"

#include "compiler/base/shell/TextFormat.h"
#include "compiler/kvfront/driver/FileNames.h"
#include "compiler/kvfront/driver/MemPools.h"
#include "tools/outfile/OutputFile.h"

#include <cstdarg>
#include <cstring>
#include <string>
#include <vector>

namespace kvfront {

FILE *OutputFile = stdout;

namespace {

// The longest escaped text a &30; record holds is 116 characters.
constexpr size_t StringRecordLimit = 117;
constexpr size_t LabelNameSize = 20;

int32_t profileFlag = 0;
int32_t labelCounter = 0;
std::vector<char *> lines;
// The file named by -o; a failed run removes it only when the run created it.
kvfile::OutputFile output;
std::string outputPath;
bool outputFailed = false;

// The file of the last line record and its name, so the table is searched only on a change.
int32_t lastLineFile = 0;
bool lastLineHasName = false;
std::string lastLineName;

std::string format(const char *form, ...) {
    std::string text;
    va_list args;
    va_start(args, form);
    QOR::SHL::appendFormatV(text, form, args);
    va_end(args);
    return text;
}

bool needsEscape(unsigned char byte, bool quoted) {
    bool separator = quoted ? byte == '\\' : byte == ';';
    return byte < 32 || byte == 127 || byte == '"' || separator;
}

// A text field of a record: the text itself when nothing in it needs escaping, which is the rule
// for names, else a copy with its separators escaped.
class Field {
public:
    Field(const char *text, bool quoted) : text(text != nullptr ? text : "") {
        const char *p = this->text;
        while (*p != '\0' && !needsEscape(static_cast<unsigned char>(*p), quoted))
            ++p;
        if (*p == '\0')
            return;
        escaped.assign(this->text, p);
        for (; *p != '\0'; ++p) {
            auto byte = static_cast<unsigned char>(*p);
            if (needsEscape(byte, quoted)) {
                char octal[5];
                std::snprintf(octal, sizeof octal, "\\%03o", byte);
                escaped += octal;
            } else {
                escaped += static_cast<char>(byte);
            }
        }
    }
    // An escaped text is never empty: escaping adds characters.
    const char *c_str() const { return escaped.empty() ? text : escaped.c_str(); }

private:
    const char *text;
    std::string escaped;
};

Field field(const char *text, bool quoted = false) { return Field(text, quoted); }

void direct(const std::string &record) { std::fwrite(record.data(), 1, record.size(), OutputFile); }

void buffered(const std::string &record) {
    char *line = PoolString(record.c_str());
    lines.push_back(line);
}

std::string lineRecord(const SourcePlace *place) {
    if (place->file != lastLineFile || lastLineFile == 0) {
        lastLineFile = place->file;
        const char *name = FileName(place->file);
        lastLineHasName = name != nullptr;
        lastLineName = field(name).c_str();
    }
    if (lastLineHasName)
        return format(".%d;%s;\n", place->line, lastLineName.c_str());
    return format(".%d;\n", place->line);
}

std::string stab(const char *string, int type, int other, int desc, const char *value) {
    return format("&56;\"%s\",%d,%d,%d,%s\n", field(string, true).c_str(), type, other, desc,
                  field(value).c_str());
}

std::string stabn(int type, int other, int desc, const char *value) {
    return format("&58;%d,%d,%d,%s\n", type, other, desc, field(value).c_str());
}

std::string stabIndex(const char *string, int type, int other, int desc, int value) {
    return format("&68;\".stab.index\",\"%s\",%d,%d,%d,%d\n", field(string, true).c_str(), type,
                  other, desc, value);
}

std::string directiveText(int code, const char *text) {
    return format("&%d;%s\n", code, field(text).c_str());
}

std::string objectOperand(int32_t offset, int32_t type, const char *name) {
    return format("2;%d;0;%d;%s\n", offset, type, field(name).c_str());
}

std::string constantOperand(int32_t value, int32_t type, const char *name) {
    return format("4;%d;0;%d;%s\n", value, type, field(name).c_str());
}

void appendEscaped(std::string &out, unsigned char byte) {
    if (byte >= 32 && byte < 127) {
        if (byte == '"' || byte == '\'' || byte == '\\')
            out += '\\';
        out += static_cast<char>(byte);
        return;
    }
    char octal[5];
    std::snprintf(octal, sizeof octal, "\\%03o", byte);
    out += octal;
}

void reportWriteFailure() {
    outputFailed = true;
    const char *name = outputPath.empty() ? "standard output" : outputPath.c_str();
    std::string text = format("error writing intermediate code to '%s'", name);
    Error(0, nullptr, text.c_str());
}

} // namespace

bool OpenOutputFile(const char *path) {
    if (!output.open(path))
        return false;
    OutputFile = output.stream();
    outputPath = path;
    outputFailed = false;
    return true;
}

bool CheckOutput() {
    if (outputFailed)
        return false;
    if (std::ferror(OutputFile)) {
        reportWriteFailure();
        return false;
    }
    return true;
}

bool CloseOutputFile() {
    if (OutputFile == stdout)
        return FinishStandardOutput();
    bool written = CheckOutput();
    bool closed = output.commit();
    OutputFile = stdout;
    if (written && !closed)
        reportWriteFailure();
    if (!written || !closed)
        output.abandon();
    return written && closed;
}

void DiscardOutputFile() {
    if (OutputFile == stdout)
        return;
    OutputFile = stdout;
    output.abandon();
}

bool FinishStandardOutput() {
    bool flushed = std::fflush(stdout) == 0;
    bool written = CheckOutput();
    if (written && !flushed)
        reportWriteFailure();
    return written && flushed;
}

void SetProfileFlag(int32_t flag) { profileFlag = flag; }

Label *NewLabel() {
    auto *label = static_cast<Label *>(MemAlloc(sizeof(Label)));
    *label = Label{++labelCounter, nullptr, {0, 0}};
    return label;
}

char *NewLabelName() {
    auto *name = static_cast<char *>(MemAlloc(LabelNameSize));
    std::snprintf(name, LabelNameSize, "L%d", ++labelCounter);
    return name;
}

int32_t LabelNumber(const Label *label) { return label->number; }

void FreeLabel(Label *label) { MemFree(label, sizeof(Label)); }

void PutDirective(int code) { direct(format("&%d;\n", code)); }

void PutLeadingRecords() { direct("&18;\n&33;1;\n"); }

void PutDirectiveNumber(int code, int32_t n) { direct(format("&%d;%d;\n", code, n)); }

void PutDirectiveValue(int code, const char *text) {
    direct(format("&%d;%s;\n", code, field(text).c_str()));
}

void PutDirectiveText(int code, const char *text) { direct(directiveText(code, text)); }

void PutDataObject(int32_t words, const char *name) {
    direct(format("&17;%d;%s;\n", words, field(name).c_str()));
}

void PutCase(int32_t label, int32_t value) { direct(format("&21;%d;%d;\n", label, value)); }

void PutSymbol(int32_t symbolClass, const char *name) {
    direct(format("&80;%d;%s\n", symbolClass, field(name).c_str()));
}

void PutFunctionHead(int32_t number, int32_t exitLabel, bool global, const char *name,
                     int32_t returnType, int32_t returnSize, int32_t returnAlign) {
    if (global)
        PutDirectiveText(24, name);
    direct(format("&62;%d;%d;%d;\n", returnType, returnSize, returnAlign));
    direct(format("&13;%d;%d;%d;%s\n", number, exitLabel, profileFlag, field(name).c_str()));
}

void PutFunctionEnd(int32_t exitLabel) {
    PutDirectiveNumber(9, exitLabel);
    PutDirective(14);
    direct("];\n");
}

void PutFrame(int32_t function, int32_t frameSize) {
    direct(format("[%d;%d;t6;13;t\n", function, frameSize));
}

Label *PutLabelNumber(Label *label) {
    if (label == nullptr)
        label = NewLabel();
    PutDirectiveNumber(9, label->number);
    return label;
}

const char *PutLabelName(const char *name) {
    if (name == nullptr)
        name = NewLabelName();
    PutDirectiveText(10, name);
    return name;
}

void PutRawText(const char *text, size_t length) {
    if (length <= 1) {
        direct(");\n");
        return;
    }
    std::string piece;
    bool open = false;
    for (size_t i = 0; i + 1 < length; ++i) {
        char c = text[i];
        if (c == '\0')
            continue;
        if (c == '\n') {
            direct(");" + piece + "\n");
            piece.clear();
            open = false;
            continue;
        }
        piece += c;
        open = true;
    }
    if (open)
        direct(");" + piece + "\n");
}

namespace {

// The records of a string literal, written by the writer given.
void stringData(const char *bytes, size_t n, void (*write)(const std::string &)) {
    if (n > 0 && bytes[n - 1] == '\0') {
        std::string escaped;
        for (size_t i = 0; i + 1 < n && escaped.size() < StringRecordLimit; ++i)
            appendEscaped(escaped, static_cast<unsigned char>(bytes[i]));
        if (escaped.size() < StringRecordLimit) {
            write("&30;" + escaped + "\n");
            return;
        }
    }
    for (size_t i = 0; i < n; ++i)
        write(format("&7;%d;\n", static_cast<signed char>(bytes[i])));
}

} // namespace

void PutStringData(const char *bytes, size_t n) { stringData(bytes, n, direct); }

void PutWideStringData(const int32_t *characters, size_t n) {
    for (size_t i = 0; i < n; ++i)
        PutDirectiveNumber(5, characters[i]);
}

void PutStringDataB(const char *bytes, size_t n) { stringData(bytes, n, buffered); }

void PutLine(const SourcePlace *place) { direct(lineRecord(place)); }

void PutBinary(int op, int32_t type) { direct(format("%d;%d;\n", op, type)); }

void PutUnary(int op, int32_t type) { direct(format("%d;0;%d;\n", op, type)); }

void PutObjectOperand(int32_t offset, int32_t type, const char *name) {
    direct(objectOperand(offset, type, name));
}

void PutConstant(int32_t value, int32_t type, const char *name) {
    direct(constantOperand(value, type, name));
}

void PutFrameOperand(int32_t offset, int32_t reg, int32_t type) {
    direct(format("95;%d;%d;%d;\n", offset, reg, type));
}

void PutStructAssign(int32_t type, int32_t size, int32_t align) {
    direct(format("98;%d;%d;%d;\n", type, size, align));
}

void PutStructArgument(int32_t type, int32_t size, int32_t align) {
    direct(format("99;0;%d;%d;%d;\n", type, size, align));
}

void PutStructCall(int32_t type, int32_t size, int32_t align) {
    direct(format("100;%d;%d;%d;\n", type, size, align));
}

void PutStructCallNoArguments(int32_t type, int32_t size, int32_t align) {
    direct(format("102;0;%d;%d;%d;\n", type, size, align));
}

void PutBitField(int32_t packed, int32_t type) { direct(format("103;%d;%d;\n", packed, type)); }

void PutFrameAddress(int32_t offset, int32_t reg, int32_t type) {
    direct(format("112;%d;%d;%d;\n", offset, reg, type));
}

void PutFloatConstant(int32_t type, const char *text) {
    direct(format("119;0;0;%d;%s\n", type, field(text).c_str()));
}

void PutStab(const char *string, int type, int other, int desc, const char *value) {
    direct(stab(string, type, other, desc, value));
}

void PutStabn(int type, int other, int desc, const char *value) {
    direct(stabn(type, other, desc, value));
}

void PutStabIndex(const char *string, int type, int other, int desc, int value) {
    direct(stabIndex(string, type, other, desc, value));
}

void PutLineB(const SourcePlace *place) { buffered(lineRecord(place)); }

void PutDirectiveB(int code) { buffered(format("&%d;\n", code)); }

void PutDirectiveNumberB(int code, int32_t n) { buffered(format("&%d;%d;\n", code, n)); }

void PutDataObjectB(int32_t words, const char *name) {
    buffered(format("&17;%d;%s;\n", words, field(name).c_str()));
}

void PutDirectiveValueB(int code, const char *text) {
    buffered(format("&%d;%s;\n", code, field(text).c_str()));
}

void PutAlignB(int32_t words) { PutDirectiveNumberB(1, words); }

void PutWordB(const char *text) { buffered(format("&6;%s;\n", field(text).c_str())); }

void PutCaseB(int32_t label, int32_t value) { buffered(format("&21;%d;%d;\n", label, value)); }

void PutLabelDef(const char *name) { buffered(directiveText(10, name)); }

void PutDirectiveTextB(int code, const char *text) { buffered(directiveText(code, text)); }

void PutLabelRecord(int32_t label) { PutDirectiveNumberB(9, label); }

void PutFrameB(int32_t function, int32_t frameSize) {
    buffered(format("[%d;%d;t6;13;t\n", function, frameSize));
}

void PutStabs(const char *string, int type, int other, int desc, const char *value) {
    buffered(stab(string, type, other, desc, value));
}

void PutStabnB(int type, int other, int desc, const char *value) {
    buffered(stabn(type, other, desc, value));
}

void PutStabIndexB(const char *string, int type, int other, int desc, int value) {
    buffered(stabIndex(string, type, other, desc, value));
}

void PutBinaryB(int op, int32_t type) { buffered(format("%d;%d;\n", op, type)); }

void PutAssignB(int32_t type) { PutBinaryB(58, type); }

void PutReturnValueB(int32_t type) { buffered(format("120;0;%d;\n", type)); }

void PutObjectOperandB(int32_t offset, int32_t type, const char *name) {
    buffered(objectOperand(offset, type, name));
}

void PutConstantB(int32_t value, int32_t type, const char *name) {
    buffered(constantOperand(value, type, name));
}

void PutFrameOperandB(int32_t offset, int32_t reg, int32_t type) {
    buffered(format("95;%d;%d;%d;\n", offset, reg, type));
}

void PutFrameAddressB(int32_t offset, int32_t reg, int32_t type) {
    buffered(format("112;%d;%d;%d;\n", offset, reg, type));
}

char *FlushLines() {
    if (lines.empty())
        return nullptr;
    size_t total = 0;
    for (const char *line : lines)
        total += std::strlen(line);
    auto *text = static_cast<char *>(MemAlloc(total + 1));
    char *end = text;
    for (char *line : lines) {
        size_t length = std::strlen(line);
        std::memcpy(end, line, length);
        end += length;
        MemFree(line, length + 1);
    }
    *end = '\0';
    lines.clear();
    return text;
}

void WriteBufferedLines() {
    char *text = FlushLines();
    if (text == nullptr)
        return;
    std::fputs(text, OutputFile);
    FreeString(text);
    CheckOutput();
}

size_t BufferedLineCount() { return lines.size(); }

void ResetWriter() {
    for (char *line : lines)
        FreeString(line);
    lines.clear();
    labelCounter = 0;
    profileFlag = 0;
    lastLineFile = 0;
    lastLineHasName = false;
    lastLineName.clear();
    outputFailed = false;
    outputPath.clear();
}

// Writers of the generators.

void PutConstantText(const char *value, int32_t type, const char *name) {
    direct(format("4;%s;0;%d;%s\n", field(value).c_str(), type, field(name).c_str()));
}

void PutConstantTextB(const char *value, int32_t type, const char *name) {
    buffered(format("4;%s;0;%d;%s\n", field(value).c_str(), type, field(name).c_str()));
}

void PutUnaryB(int op, int32_t type) { buffered(format("%d;0;%d;\n", op, type)); }

void PutStructAssignB(int32_t type, int32_t size, int32_t align) {
    buffered(format("98;%d;%d;%d;\n", type, size, align));
}

} // namespace kvfront
