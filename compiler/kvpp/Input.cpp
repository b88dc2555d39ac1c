// kvpp's input stack, line reading and scanner.
//
// A logical line is read whole into a growing buffer: trigraphs are replaced in each physical
// line and a backslash before the newline joins the next physical line, so no line is too long
// and nothing is cut. The scanner works on that buffer. A line whose first non-blank character
// (after block comments closed on the line) is "#" is a directive; its text, with comments
// replaced by a blank and continued over the lines a block comment spans, goes to DoDirective.
// While a false group is skipped, lines that are no directive are dropped unread.

#include "compiler/kvpp/Input.h"

#include "compiler/kvfront/driver/TokenCodes.h"
#include "compiler/kvpp/Directives.h"
#include "compiler/kvpp/Driver.h"
#include "compiler/kvpp/Output.h"

#include <cctype>
#include <cstring>
#include <optional>

namespace kvpp {

using namespace kvfront::tok;

// The top of a stack linked through `parent`. OpenInput and OpenPseudoInput allocate the records,
// CloseInput and CloseAllInputs delete them, so a pointer to a record must not be used after its
// pop.
InputRecord *CurrentInput = nullptr;

namespace {

// A single slot shared by all inputs: a second PushBackToken before the next scan overwrites the
// first token.
std::optional<PpToken> pushedBack;

// The newline is left out because the scanner has to count it. A carriage return counts as a
// blank, so one before the newline is skipped as white space.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r'; }
// The cast is needed because the <cctype> functions are undefined for negative values, which a
// plain char above 127 can have.
bool isIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }
bool isDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

void replaceTrigraphs(std::string &line) {
    static const char from[] = "=/'()!<>-";
    static const char to[] = "#\\^[]|{}~";
    size_t out = 0;
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '?' && i + 2 < line.size() && line[i + 1] == '?') {
            if (const char *p = std::strchr(from, line[i + 2]); p != nullptr && *p != '\0') {
                line[out++] = to[p - from];
                i += 2;
                continue;
            }
        }
        line[out++] = line[i];
    }
    line.resize(out);
}

// Reads the next logical line of the current input into its buffer. At the end the buffer holds
// the byte 26, after a read failure the byte 1 (and the file counts as ended).
void readSourceLine(InputRecord *in) {
    in->buffer.clear();
    in->pos = 0;
    in->lineStart = true;
    // `atEnd` stays set, so each later read gives the end mark again.
    if (in->atEnd || in->stream == nullptr) {
        in->atEnd = true;
        // Lines taken from the file end with a newline, so a source line holding just this byte
        // does not compare equal to the mark.
        in->buffer = "\x1a";
        return;
    }
    for (;;) {
        std::string physical;
        int c;
        while ((c = std::getc(in->stream)) != EOF) {
            physical += static_cast<char>(c);
            if (c == '\n')
                break;
        }
        // Tested before the empty line, because getc returns EOF for a failure too. What was read
        // of the line until then is dropped.
        if (std::ferror(in->stream)) {
            PpError(3, "");
            in->atEnd = true;
            in->buffer = "\x01";
            return;
        }
        // Nothing more to read. With an empty buffer this is the end of the input; otherwise the
        // last line ended in a backslash and newline, and the text joined so far is still
        // delivered as a line.
        if (physical.empty()) {
            if (in->buffer.empty()) {
                in->atEnd = true;
                in->buffer = "\x1a";
                return;
            }
            break;
        }
        // Counts physical lines, so after a logical line joined from three, `line` has grown by 3
        // and names the last of them.
        ++in->line;
        replaceTrigraphs(physical);
        if (physical.size() >= 2 && physical.compare(physical.size() - 2, 2, "\\\n") == 0) {
            physical.resize(physical.size() - 2);
            in->buffer += physical;
            continue;
        }
        in->buffer += physical;
        break;
    }
    // A last line without a newline gets one. The comment and directive readers search for it or
    // index one character ahead, and rely on finding it.
    if (in->buffer.back() != '\n')
        in->buffer += '\n';
}

// Scans a literal from its opening quote at pos; an unterminated one is error 7 (strings,
// closed with their quote) or 9 (characters).
void scanLiteral(const std::string &text, size_t &pos, std::string &spelling, char quote,
                 bool quiet) {
    spelling += text[pos++];
    while (pos < text.size() && text[pos] != quote && text[pos] != '\n' && text[pos] != '\x02') {
        if (text[pos] == '\\' && pos + 1 < text.size() && text[pos + 1] != '\n')
            spelling += text[pos++];
        spelling += text[pos++];
    }
    if (pos < text.size() && text[pos] == quote) {
        spelling += text[pos++];
        return;
    }
    // `quiet` silences the message only; the quote is added either way. An open character literal
    // keeps its spelling without one.
    if (quote == '"') {
        if (!quiet)
            PpError(7, "");
        spelling += '"';
    } else if (!quiet) {
        PpError(9, "");
    }
}

struct Punctuator {
    const char *spelling;
    int32_t code;
};

const Punctuator punctuators[] = {
#define PUNCTUATOR(spelling, code) {spelling, code},
#include "compiler/kvfront/driver/Punctuators.def"
};

// One token at pos (not white space). In a directive "#" and "##" have codes of their own.
PpToken scanOne(const std::string &text, size_t &pos, bool directive, bool quiet) {
    PpToken token;
    char c = text[pos];
    char next = pos + 1 < text.size() ? text[pos + 1] : '\0';
    // Tested before identifiers, otherwise L"a" would split into the name L and a string.
    if (c == 'L' && (next == '"' || next == '\'')) {
        token.text = "L";
        ++pos;
        scanLiteral(text, pos, token.text, next, quiet);
        token.code = next == '"' ? WideString : WideCharacter;
    } else if (c == '"' || c == '\'') {
        scanLiteral(text, pos, token.text, c, quiet);
        token.code = c == '"' ? String : Character;
    } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
        while (pos < text.size() && isIdentChar(text[pos]))
            token.text += text[pos++];
        token.code = Identifier;
    } else if (isDigit(c) || (c == '.' && isDigit(next))) {
        // Takes in more than valid numbers: a sign joins after any "e", so "1e+5" is one token,
        // but so is "0x1e+1". CheckNumber judges the spelling later.
        while (pos < text.size()) {
            char d = text[pos];
            if ((d == '+' || d == '-') && (token.text.back() == 'e' || token.text.back() == 'E'))
                token.text += text[pos++];
            else if (isIdentChar(d) || d == '.')
                token.text += text[pos++];
            else
                break;
        }
        token.code = Integer;
    } else if (directive && c == '#') {
        bool paste = next == '#';
        token.text = paste ? "##" : "#";
        token.code = paste ? PasteToken : HashToken;
        pos += token.text.size();
    } else if (directive && c == '\x02') {
        token.code = DirectiveEnd;
        ++pos;
    } else if (c == '\x01') {
        token.code = Illegal;
        ++pos;
    } else {
        // The first spelling that matches wins, so in the table a longer spelling has to stand
        // before a shorter one that it begins with.
        for (const Punctuator &p : punctuators) {
            size_t length = std::strlen(p.spelling);
            if (text.compare(pos, length, p.spelling) == 0) {
                token.text = p.spelling;
                token.code = p.code;
                pos += length;
                break;
            }
        }
        // A character that no branch knows becomes a token of its own, so it is kept in the text
        // and the scan still moves on.
        if (token.code == 0) {
            token.text = std::string(1, c);
            token.code = Integer;
            ++pos;
        }
    }
    token.offset = pos;
    return token;
}

// Steps over a block comment from its "/*" at pos, reading further lines of the input as needed
// (only when the text is the input's buffer). With write, the comment goes to the output line by
// line. End of input inside it is error 4.
void skipBlockComment(InputRecord *in, bool write) {
    if (write)
        PutText("/*");
    in->pos += 2;
    for (;;) {
        size_t end = in->buffer.find("*/", in->pos);
        if (end != std::string::npos) {
            if (write)
                PutText(in->buffer.substr(in->pos, end + 2 - in->pos));
            in->pos = end + 2;
            return;
        }
        if (write) {
            // The newline that ends the buffer is left out, since PutNewline ends the output line.
            PutText(in->buffer.substr(in->pos, in->buffer.size() - 1 - in->pos));
            PutNewline();
        }
        readSourceLine(in);
        in->lineStart = false;
        if (in->buffer == "\x1a") {
            PpError(4, "in long comment");
            return;
        }
        // The byte 1 stays in the buffer, where ScanPpToken turns it into an Illegal token.
        if (in->buffer == "\x01")
            return;
    }
}

// Whether the line at the start of the input's buffer is a directive; pos then stands after
// the "#".
bool directiveStart(InputRecord *in) {
    size_t pos = 0;
    const std::string &text = in->buffer;
    for (;;) {
        while (pos < text.size() && isBlank(text[pos]))
            ++pos;
        if (text.compare(pos, 2, "/*") != 0)
            break;
        size_t end = text.find("*/", pos + 2);
        if (end == std::string::npos)
            return false;
        pos = end + 2;
    }
    if (pos >= text.size() || text[pos] != '#')
        return false;
    in->pos = pos + 1;
    return true;
}

// The text of the directive from pos to the end of its line, with comments replaced by a blank;
// a block comment continues over further lines, after which the directive goes on.
std::string directiveText(InputRecord *in) {
    std::string text;
    for (;;) {
        // skipBlockComment refills this same buffer object and sets `pos`, so after a comment over
        // several lines both describe the line on which it closed.
        const std::string &line = in->buffer;
        if (in->pos >= line.size() || line[in->pos] == '\n') {
            // The newline is consumed with the directive, so the next scan reads a new line.
            // Bringing the output up to date is left to runDirective.
            in->pos = line.size();
            return text;
        }
        char c = line[in->pos];
        if (c == '"' || c == '\'') {
            // Copied as written, so that "/*" or "//" inside is no comment.
            text += line[in->pos++];
            while (in->pos < line.size() && line[in->pos] != c && line[in->pos] != '\n') {
                if (line[in->pos] == '\\' && line[in->pos + 1] != '\n')
                    text += line[in->pos++];
                text += line[in->pos++];
            }
            if (line[in->pos] == c)
                text += line[in->pos++];
        } else if (line.compare(in->pos, 2, "//") == 0) {
            in->pos = line.size();
            return text;
        } else if (line.compare(in->pos, 2, "/*") == 0) {
            skipBlockComment(in, false);
            text += ' ';
            // The input ended or failed inside the comment; the text gathered before it still goes
            // to DoDirective.
            if (in->atEnd)
                return text;
        } else {
            text += c;
            ++in->pos;
        }
    }
}

// The text is read to the end of its line before DoDirective runs, so that an input pushed by the
// directive leaves this one standing at its next line. If another input is then on top, OpenInput
// has already written that one's line marker and no sync is due for this one.
void runDirective(InputRecord *in) {
    std::string text = directiveText(in);
    DoDirective(text);
    if (CurrentInput == in)
        SyncLines(in->line + 1);
}

} // namespace

// Bytes above 0x7f are not counted as control characters; without the cast they would be negative
// where char is signed and fall below 0x20.
bool HasControlCharacters(const std::string &name) {
    for (char c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            return true;
    return false;
}

bool OpenInput(const char *path) {
    // The main file is the one opened on an empty stack. A pseudo input still open at this point
    // would make it count as an included file, so that has to be closed first.
    bool isMain = CurrentInput == nullptr;
    FILE *stream;
    std::string name;
    if (path == nullptr || (*path == '\0' && isMain)) {
        stream = stdin;
        name = "stdin";
    } else {
        name = path;
        // A name that a line marker cannot carry is not opened at all and is reported like a file
        // that failed to open.
        stream = HasControlCharacters(name) ? nullptr : std::fopen(path, "r");
    }
    if (stream == nullptr) {
        if (isMain)
            PpFatal(1, path);
        PpError(1, path);
        return false;
    }
    auto *record = new InputRecord;
    record->name = name;
    record->stream = stream;
    record->parent = CurrentInput;
    CurrentInput = record;
    // Pairs with CloseFileConds in CloseInput, which runs only for inputs with a stream.
    OpenCondLevel();
    PutLineMarker(1);
    return true;
}

// Without a stream ScanPpToken reports the end at once, and CloseInput drops the record without
// closing conditions or writing a marker.
void OpenPseudoInput(const char *name) {
    auto *record = new InputRecord;
    record->name = name;
    record->atEnd = true;
    record->parent = CurrentInput;
    CurrentInput = record;
}

void CloseInput() {
    InputRecord *in = CurrentInput;
    if (in == nullptr)
        return;
    if (in->stream != nullptr) {
        // Runs before the pop, while InputLine and CurrentInputName still answer for the file that
        // is ending.
        CloseFileConds();
        if (in->stream != stdin && std::fclose(in->stream) != 0)
            PpError(2, in->name.c_str());
    }
    // A macro call cut off by the end of the file pushes the end token back. If it were kept, the
    // parent would seem to end as well.
    pushedBack.reset();
    CurrentInput = in->parent;
    bool wasFile = in->stream != nullptr;
    delete in;
    if (CurrentInput != nullptr && wasFile) {
        // `line` is the last line read, so the parent goes on at the one after it.
        PutLineMarker(CurrentInput->line + 1);
        SyncLines(CurrentInput->line + 1);
    }
}

// Unlike CloseInput it reports nothing, closes no conditions and writes no markers.
void CloseAllInputs() {
    while (CurrentInput != nullptr) {
        InputRecord *in = CurrentInput;
        if (in->stream != nullptr && in->stream != stdin)
            std::fclose(in->stream);
        CurrentInput = in->parent;
        delete in;
    }
    pushedBack.reset();
}

uint32_t InputLine() { return CurrentInput != nullptr ? CurrentInput->line : 0; }

void SetInputLine(uint32_t line) {
    if (CurrentInput != nullptr)
        CurrentInput->line = line;
}

void SetInputName(const std::string &name) {
    if (CurrentInput != nullptr)
        CurrentInput->name = name;
}

const char *CurrentInputName() {
    return CurrentInput != nullptr ? CurrentInput->name.c_str() : nullptr;
}

void PushBackToken(const PpToken &token) { pushedBack = token; }

PpToken ScanPpToken(bool collecting) {
    if (pushedBack) {
        PpToken token = *pushedBack;
        pushedBack.reset();
        return token;
    }
    bool white = false;
    for (;;) {
        // Fetched anew in each round, because a directive run below may have pushed another input.
        InputRecord *in = CurrentInput;
        if (in == nullptr || in->stream == nullptr) {
            PpToken end;
            end.code = EndOfInput;
            return end;
        }
        // Also true for a record just opened, whose buffer is empty; this is how its first line
        // gets read.
        if (in->pos >= in->buffer.size()) {
            readSourceLine(in);
            continue;
        }
        // `pos` does not move here, so further calls give the end again until CloseInput pops the
        // input.
        if (in->atEnd && in->buffer == "\x1a") {
            PpToken end;
            end.code = EndOfInput;
            end.white = white;
            return end;
        }
        if (in->lineStart) {
            in->lineStart = false;
            // Comes before the skip test, so directives still reach DoDirective inside a skipped
            // group. It also runs while arguments are collected, so a #undef between two arguments
            // takes effect there.
            if (directiveStart(in)) {
                runDirective(in);
                white = true;
                continue;
            }
            if (SkipDepth > 0) {
                in->pos = in->buffer.size();
                continue;
            }
        }
        const std::string &line = in->buffer;
        char c = line[in->pos];
        if (isBlank(c)) {
            while (in->pos < line.size() && isBlank(line[in->pos]))
                ++in->pos;
            // A run of blanks is written as one, and so is a comment that is not kept.
            if (!collecting)
                PutChar(' ');
            white = true;
        } else if (c == '\n') {
            ++in->pos;
            if (!collecting)
                SyncLines(in->line + 1);
            white = true;
        } else if (line.compare(in->pos, 2, "/*") == 0) {
            bool write = KeepComments && !collecting;
            if (!write && !collecting)
                PutChar(' ');
            skipBlockComment(in, write);
            white = true;
        } else if (line.compare(in->pos, 2, "//") == 0) {
            size_t end = line.find('\n', in->pos);
            if (KeepComments && !collecting)
                PutText(line.substr(in->pos, end - in->pos));
            // Stops on the newline rather than after it, so the next round counts the line.
            in->pos = end;
            white = true;
        } else {
            PpToken token = scanOne(line, in->pos, false, false);
            token.white = white;
            return token;
        }
    }
}

std::vector<PpToken> ScanFromText(const std::string &text) {
    std::string line = text + '\x02';
    std::vector<PpToken> tokens;
    size_t pos = 0;
    bool white = false;
    // Literals left open in a skipped group, such as an apostrophe in plain text, are no error.
    bool quiet = SkipDepth > 0;
    for (;;) {
        while (isBlank(line[pos]) || line[pos] == '\n') {
            ++pos;
            white = true;
        }
        PpToken token = scanOne(line, pos, true, quiet);
        token.white = white;
        white = false;
        tokens.push_back(token);
        if (token.code == DirectiveEnd)
            return tokens;
    }
}

int CheckNumber(const std::string &s) {
    size_t i = 0;
    size_t n = s.size();
    // Moves `i` over the characters accepted and returns their number, so that callers can reject
    // an empty run.
    auto digits = [&](auto accept) {
        size_t start = i;
        while (i < n && accept(static_cast<unsigned char>(s[i])))
            ++i;
        return i - start;
    };
    // One U and one L in either order and case: "10UL" and "10lu" pass, "10LL" does not. It must
    // reach the end of the spelling.
    auto integerSuffix = [&]() {
        int u = 0, l = 0;
        for (; i < n; ++i) {
            char c = static_cast<char>(std::toupper(static_cast<unsigned char>(s[i])));
            if (c == 'U' && u++ == 0)
                continue;
            if (c == 'L' && l++ == 0)
                continue;
            return false;
        }
        return true;
    };
    if (n >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        i = 2;
        if (digits([](int c) { return std::isxdigit(c) != 0; }) == 0)
            return 0;
        return integerSuffix() ? 1 : 0;
    }
    size_t whole = digits([](int c) { return std::isdigit(c) != 0; });
    bool floating = false;
    // "1." and ".5" are floating numbers, while a lone "." has no digit on either side and is
    // none.
    if (i < n && s[i] == '.') {
        ++i;
        size_t fraction = digits([](int c) { return std::isdigit(c) != 0; });
        if (whole == 0 && fraction == 0)
            return 0;
        floating = true;
    } else if (whole == 0) {
        return 0;
    }
    if (i < n && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < n && (s[i] == '+' || s[i] == '-'))
            ++i;
        if (digits([](int c) { return std::isdigit(c) != 0; }) == 0)
            return 0;
        floating = true;
    }
    // The octal check waits until a fraction and an exponent are ruled out: "08" is no number, but
    // "08.5" is a valid floating one.
    if (!floating) {
        if (s[0] == '0')
            for (size_t k = 0; k < whole; ++k)
                if (s[k] > '7')
                    return 0;
        return integerSuffix() ? 1 : 0;
    }
    int f = 0, l = 0;
    for (; i < n; ++i) {
        char c = static_cast<char>(std::toupper(static_cast<unsigned char>(s[i])));
        if (c == 'F' && f++ == 0)
            continue;
        if (c == 'L' && l++ == 0)
            continue;
        return 0;
    }
    return 2;
}

// The separator is kept so that a file name can be appended directly: "a/b.h" gives "a/", and
// "b.h" gives an empty string.
std::string DirectoryOf(const std::string &path) {
    size_t end = path.find_last_of("/:\\");
    return end == std::string::npos ? std::string() : path.substr(0, end + 1);
}

// Existing means that the file can be opened for reading.
bool FileExists(const std::string &path) {
    if (HasControlCharacters(path))
        return false;
    FILE *file = std::fopen(path.c_str(), "r");
    if (file == nullptr)
        return false;
    std::fclose(file);
    return true;
}

} // namespace kvpp
