// Source files and lines: opening and closing files on the include-file stack, reading logical
// lines into the line buffer, trigraphs and splices, and the scanner's position.
//
// A physical line is never stored beyond the buffer: characters past the limit are read and
// dropped, and error 419 is reported for the line. A zero byte in the source reads as a blank.

#include "compiler/front/lexer/ScannerState.h"

#include "compiler/base/kernel/CurrentFileStack.h"
#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/base/kernel/FrontEndServices.h"
#include "compiler/base/kernel/Options.h"
#include "compiler/front/lexer/Lexer.h"
#include "compiler/tree/FileNames.h"
#include "compiler/tree/Node.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <istream>
#include <limits>
#include <string>

namespace QOR::FEC {

namespace {

// featureBlankSplices: blanks may stand between a backslash and the line feed it splices.

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }

char trigraph(char c) {
    switch (c) {
    case '=':
        return '#';
    case '(':
        return '[';
    case ')':
        return ']';
    case '<':
        return '{';
    case '>':
        return '}';
    case '/':
        return '\\';
    case '\'':
        return '^';
    case '!':
        return '|';
    case '-':
        return '~';
    default:
        return '\0';
    }
}

// The length of a splice at p (a backslash or "??/" and the line feed), 0 when there is none.
int spliceAt(const char *p) {
    const char *q;
    if (p[0] == '\\')
        q = p + 1;
    else if (p[0] == '?' && p[1] == '?' && p[2] == '/')
        q = p + 3;
    else
        return 0;
    if (getFeature(featureBlankSplices))
        while (isBlank(*q))
            ++q;
    return *q == '\n' ? static_cast<int>(q + 1 - p) : 0;
}

FTB::SourcePos &fictFilePos() {
    static FTB::SourcePos none(0, 0, 0);
    return none;
}

// Where the main source ended, kept while the parse goes on without a file: what the parser
// reports on the end-of-file lexem's account (a declaration the end finishes) is placed there.
FTB::SourcePos &sourceEnd() {
    static FTB::SourcePos end(0, 0, 0);
    return end;
}

// Whether the buffer's logical line continues on the next physical line.
bool continues(const scan::ScannerState &s) {
    const char *begin = s.srcLine;
    const char *end = s.srcLine + s.fill; // at the zero byte
    if (end == begin || end[-1] != '\n')
        return false;
    const char *p = end - 1;
    if (getFeature(featureBlankSplices))
        while (p > begin && isBlank(p[-1]))
            --p;
    if (p - begin >= 2 && p[-1] == '\\')
        return true;
    return p - begin >= 4 && p[-3] == '?' && p[-2] == '?' && p[-1] == '/';
}

} // namespace

namespace scan {

ScannerState scannerState;

void resetScanner() {
    ScannerState &s = state();
    s.srcLine[0] = '\0';
    s.fill = 0;
    s.srcPtr = s.srcPtr0 = s.firstFeed = s.srcLine;
    s.srcLineNum = s.srcLineNum0 = 0;
    s.srcCol = 1;
    s.afterNewLine = true;
    s.byteBeforeWasZero = s.commentBefore = s.lineNumbered = false;
}

void updatePosSlow() {
    ScannerState &s = state();
    if (!inLineBuffer(s.srcPtr))
        return;
    if (s.srcPtr0 > s.srcPtr || !inLineBuffer(s.srcPtr0)) {
        s.srcPtr0 = s.srcLine;
        s.srcLineNum0 = s.srcLineNum;
        s.srcCol = 1;
    }
    int32_t col = s.srcCol;
    for (const char *p = s.srcPtr0; p < s.srcPtr; ++p) {
        if (*p == '\n') {
            if (s.srcLineNum0 < INT32_MAX)
                ++s.srcLineNum0;
            col = 1;
        } else {
            ++col;
        }
    }
    s.srcCol = col;
    s.srcPtr0 = s.srcPtr;
    FTB::SourcePos &pos = currentPos();
    pos.line = s.srcLineNum0;
    pos.col = s.srcCol;
}

char peekAtSlow(const char *p, const char **after) {
    for (;;) {
        if (int n = spliceAt(p)) {
            p += n;
            continue;
        }
        char c = *p;
        if (c == '\0' || c == '\n') {
            *after = p;
            return '\0';
        }
        if (c == '?' && p[1] == '?') {
            if (char t = trigraph(p[2])) {
                *after = p + 3;
                return t;
            }
        }
        *after = p + 1;
        return c;
    }
}

} // namespace scan

using scan::state;

// ---- Files ----

bool openSourceFile(const char *path, FrontEndServices::ModuleType type) {
    if (type == FrontEndServices::mainModule) {
        scan::resetScanner();
        leaveSourceEnd();
    }
    try {
        FrontEndServices::openModule(path, type);
    } catch (const FST::FileNotFoundException &e) {
        if (type == FrontEndServices::mainModule)
            FatalError(errorSourceUnopened, e.filepath().c_str());
        FatalError(type == FrontEndServices::systemHeader ? errorSystemIncludeUnopened
                                                          : errorUserIncludeUnopened,
                   path);
    }
    FTB::SourcePos &pos = currPos();
    IRI::CurrentPosPtr(&pos); // new tree nodes take the position of the new file
    pos.file = IRI::addFileName(currFullFilePath());
    if (type == FrontEndServices::mainModule)
        FrontEndServices::setCurrentLevel(0);
    state().srcLineNum = 0;
    FrontEndServices::setCurrentLine(0, nullptr);
    return true;
}

void closeSource() {
    if (fileStack == nullptr)
        return;
    const FTB::SourcePos closing = currPos();
    try {
        FrontEndServices::closeModule(); // may open the next file to include after the main source
    } catch (const FST::FileNotFoundException &e) {
        IRI::CurrentPosPtr(&currPos());
        FatalError(errorUserIncludeUnopened, e.filepath().c_str());
    }
    if (fileStack == nullptr || fileStack->currentFile() == nullptr)
        sourceEnd() = closing;
    IRI::CurrentPosPtr(&currPos());
    FrontEndServices::setCurrentLine(state().srcLineNum, nullptr);
    state().srcLineNum = currFileLine();
}

void leaveSourceEnd() { sourceEnd() = fictFilePos() = FTB::SourcePos(0, 0, 0); }

std::istream *currFile() {
    if (fileStack == nullptr)
        return nullptr;
    FST::SourceFile *top = fileStack->currentFile();
    return top != nullptr ? &top->stream() : nullptr;
}

FTB::SourcePos &currPos() {
    if (fileStack != nullptr) {
        if (FST::SourceFile *top = fileStack->currentFile())
            return *top->pos();
    }
    fictFilePos() = sourceEnd();
    return fictFilePos();
}

int32_t &currFileName() { return currPos().file; }
int32_t &currFileLine() { return currPos().line; }
int32_t &currLineCol() { return currPos().col; }

const char *currFullFilePath() {
    if (fileStack == nullptr || fileStack->currentFile() == nullptr)
        return "";
    const char *name = IRI::getFileName(fileStack->currentFile()->index());
    if (name != nullptr)
        return name;
    static std::string path;
    path = fileStack->fileTable()[fileStack->currentFile()->index()].fullPath();
    return path.c_str();
}

// ---- Lines ----

void readLine(bool) {
    scan::ScannerState &s = state();
    s.afterNewLine = true;
    // The line feeds in the buffer: usually one, its terminator, which is then the first.
    int32_t feeds = 0;
    if (s.fill > 0 && s.firstFeed == s.srcLine + s.fill - 1 && *s.firstFeed == '\n')
        feeds = 1;
    else
        for (const char *p = s.srcLine, *end = s.srcLine + s.fill;
             (p = static_cast<const char *>(std::memchr(p, '\n', static_cast<size_t>(end - p)))) !=
             nullptr;
             ++p)
            ++feeds;
    // Line numbers stop at 2147483647, the largest the C standard lets #line set.
    if (!s.lineNumbered)
        s.srcLineNum = static_cast<int32_t>(
            std::min<int64_t>(int64_t{s.srcLineNum} + (s.fill == 0 ? 1 : feeds),
                              std::numeric_limits<int32_t>::max()));
    s.lineNumbered = false;
    // The length of the last physical line read, while the buffer still holds it: the end of
    // file, found on the line after it, is placed right behind it.
    int32_t lastLength = -1;
    if (s.fill > 0 && s.srcLine[s.fill - 1] == '\n') {
        const char *end = s.srcLine + s.fill - 1, *begin = end;
        while (begin > s.srcLine && begin[-1] != '\n')
            --begin;
        lastLength = static_cast<int32_t>(end - begin);
    }
    s.fill = 0;
    s.firstFeed = s.srcLine;

    FST::SourceFile *in = fileStack != nullptr ? fileStack->currentFile() : nullptr;
    bool crReported = false;
    // Diagnostics name the physical line and the column of the offending character.
    int32_t line = s.srcLineNum;
    auto reportAt = [](ErrorCode code, int32_t atLine, int32_t atCol) {
        currFileLine() = atLine;
        currLineCol() = atCol;
        MakeError(code);
    };
    std::string_view physical = ""; // without a file, an empty line
    for (;;) {
        // One physical line, without its carriage returns; what exceeds the buffer is dropped.
        bool known = false; // plain, as the file tells
        const bool atEnd = in == nullptr || !in->nextLine(physical, known);
        const int32_t lineStart = s.fill;
        const bool plain =
            known || (std::memchr(physical.data(), '\r', physical.size()) == nullptr &&
                      std::memchr(physical.data(), '\0', physical.size()) == nullptr);
        if (plain) {
            const auto room = static_cast<size_t>(SOURCE_LINE_LIMIT - 1 - s.fill);
            std::memcpy(s.srcLine + s.fill, physical.data(), std::min(room, physical.size()));
            s.fill = static_cast<int32_t>(
                std::min<size_t>(static_cast<size_t>(s.fill) + physical.size(), SOURCE_LINE_LIMIT));
        } else {
            int pendingCr = 0;
            int32_t col = 0, crCol = 0;
            for (char c : physical) {
                ++col;
                if (c == '\r') {
                    if (pendingCr++ == 0)
                        crCol = col;
                    continue;
                }
                if (pendingCr > 0 && !crReported) {
                    reportAt(errorCarriageReturn, line, crCol);
                    crReported = true;
                }
                pendingCr = 0;
                // A zero byte would end the buffer there and lose the rest of the line: it is
                // stored as a blank.
                if (s.fill < SOURCE_LINE_LIMIT - 1)
                    s.srcLine[s.fill] = c == '\0' ? ' ' : c;
                if (s.fill < SOURCE_LINE_LIMIT)
                    ++s.fill;
            }
        }
        bool tooLong = s.fill >= SOURCE_LINE_LIMIT - 1;
        if (tooLong)
            s.fill = SOURCE_LINE_LIMIT - 1;
        if (lineStart == 0) // the first line feed ends the first physical line
            s.firstFeed = s.srcLine + s.fill + (atEnd ? 1 : 0);
        s.srcLine[s.fill++] = atEnd ? scan::END_OF_FILE : '\n';
        s.srcLine[s.fill] = '\0';
        if (tooLong) {
            // The first character that does not fit, counted in its own physical line.
            reportAt(errorLineTooLong, line, SOURCE_LINE_LIMIT - 1 - lineStart);
            break;
        }
        if (atEnd || !continues(s))
            break;
        ++line;
    }
    s.srcPtr = s.srcLine;
    s.srcPtr0 = s.srcLine;
    s.srcCol = 1;
    // Nothing but the end of file: a report there names the last line, behind its last character.
    if (s.fill == 1 && s.srcLine[0] == scan::END_OF_FILE && lastLength >= 0 && s.srcLineNum > 1) {
        --s.srcLineNum;
        s.srcCol = lastLength + 1;
    }
    s.srcLineNum0 = s.srcLineNum;
    scan::currentPos().col = s.srcCol;
}

char skipSplits() {
    scan::ScannerState &s = state();
    for (;;) {
        const char *after;
        char c = scan::peekAt(s.srcPtr, &after);
        if (c == scan::END_OF_FILE) // the end of file stays where it is
            return c;
        if (c != '\0') {
            s.srcPtr = after;
            return c;
        }
        if (*after == '\n') { // a line feed is an ordinary character here
            s.srcPtr = after + 1;
            return '\n';
        }
        s.srcPtr = after;
        if (!scan::inLineBuffer(after))
            return '\0';
        readLine(false); // the end of the buffer: go on in the next line
    }
}

char skipLineEnd() {
    scan::ScannerState &s = state();
    const char *after;
    if (scan::peekAt(s.srcPtr, &after) != '\0')
        return '\0';
    if (*after == '\n') {
        s.srcPtr = after + 1;
        return '\n';
    }
    s.srcPtr = after;
    if (!scan::inLineBuffer(after))
        return scan::END_OF_FILE;
    readLine(false);
    return '\0';
}

char currSym() { return scan::currChar(); }

char nextSym() {
    const char *after;
    if (scan::peekAt(state().srcPtr, &after) == '\0')
        return '\0';
    return scan::peekAt(after, &after);
}

void move() {
    scan::takeChar();
    scan::updatePos();
}

void move2() {
    scan::takeChar();
    scan::takeChar();
    scan::updatePos();
}

char movetrying() { return skipSplits(); }

const char *&currPtr() { return state().srcPtr; }

void NewFileScan() { state().byteBeforeWasZero = false; }

void restartLine(bool numbered) {
    scan::ScannerState &s = state();
    s.lineNumbered = numbered;
    s.fill = 0;
    s.srcLine[0] = '\0';
    s.srcPtr = s.srcPtr0 = s.firstFeed = s.srcLine;
    s.afterNewLine = true;
    s.byteBeforeWasZero = true; // the buffer's line end counts as made
}

int32_t &sourceLineNumber() { return state().srcLineNum; }
bool &afterNewLine() { return state().afterNewLine; }

} // namespace QOR::FEC
