// The primary lexem feed and the preprocessed-output writer.
//
// Preprocessed text is the lexems' spellings, each preceded by one blank when white space or a
// comment stood before it, so any run of white space on a line becomes exactly one blank. Where
// two lexems that stand together would read back as other lexems (after a macro replacement, an
// empty macro or a paste), a blank keeps them apart, so the text scans to the same lexems again.

#include "compiler/front/lexer/LexanPre.h"

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/base/kernel/FrontEndServices.h"
#include "compiler/base/kernel/Options.h"
#include "compiler/front/lexer/Lexan.h"
#include "compiler/front/lexer/Words.h"

#include <array>
#include <cctype>
#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace QOR::FEC {

PreprocessorOutput preprocessor_output;
Lexem *TurnedBackLexem = nullptr;

namespace {

// The diagnostic of a file the compiler cannot write.

LexemFeed preprocessorFeed = nullptr;

void reportOutputError(const char *format, ...) {
    va_list args;
    va_start(args, format);
    RouteMessage(SHL::mtError, errorOutputFile, nullptr, 0, 0, format, args);
    va_end(args);
    newError(errorOutputFile);
}

// Step 1 of the feed: the turned-back lexem, else the preprocessor's (feed, when preprocessing)
// or the scanner's next.
Lexem *fetch(LexemFeed feed) {
    if (Lexem *lexem = TurnedBackLexem) {
        TurnedBackLexem = nullptr;
        return lexem;
    }
    if (feed != nullptr)
        return feed();
    return lexem_();
}

// Drops lexems up to the end of a comment made of separate "/" and "/" or "*" lexems; answers
// the end of file when it ends the comment first, else null.
Lexem *skipSplitComment(bool line) {
    bool star = !line; // the opening "*" counts as the star of "*/"
    for (;;) {
        Lexem *lexem = PrimaryLexem(false);
        const int32_t code = lexem->code;
        if (code == LEX_EOF)
            return lexem;
        deleteLexem(lexem);
        if (line && code == LEX_NEW_LINE)
            return nullptr;
        if (!line) {
            if (star && code == LEX_SLASH)
                return nullptr;
            star = code == TOK_STAR;
        }
    }
}

// The spelling of a lexem as written, into text: a converted narrow string literal with its
// quotes and backslashes escaped again.
void writtenText(const Lexem *lexem, std::string &text) {
    if (lexem->code != LEX_STRING) {
        text.assign(lexemText(lexem));
        return;
    }
    text.assign(1, '"');
    const char *units = lexemId(lexem);
    for (int32_t i = 0; units != nullptr && i + 1 < lexem->len; ++i) {
        if (units[i] == '"' || units[i] == '\\')
            text += '\\';
        text += units[i];
    }
    text += '"';
}

bool identifierChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$' || c == '\\' ||
           static_cast<unsigned char>(c) >= 0x80;
}

bool quote(char c) { return c == '"' || c == '\''; }

// Copies n bytes from `from` to `to`: the short spellings of most lexems by a few overlapping
// moves, without a call.
void copyText(char *to, const char *from, size_t n) {
    if (n > 16) {
        std::memcpy(to, from, n);
    } else if (n >= 8) {
        uint64_t head, tail;
        std::memcpy(&head, from, 8);
        std::memcpy(&tail, from + n - 8, 8);
        std::memcpy(to, &head, 8);
        std::memcpy(to + n - 8, &tail, 8);
    } else if (n >= 4) {
        uint32_t head, tail;
        std::memcpy(&head, from, 4);
        std::memcpy(&tail, from + n - 4, 4);
        std::memcpy(to, &head, 4);
        std::memcpy(to + n - 4, &tail, 4);
    } else if (n > 0) {
        to[0] = from[0];
        to[n / 2] = from[n / 2];
        to[n - 1] = from[n - 1];
    }
}

// A set of characters as a table, to be asked once per lexem pair.
struct CharSet {
    bool in[256];
    constexpr explicit CharSet(const char *members) : in() {
        for (; *members != '\0'; ++members)
            in[static_cast<unsigned char>(*members)] = true;
    }
    bool operator()(char c) const { return in[static_cast<unsigned char>(c)]; }
};

// Characters next to which nothing joins into a longer lexem.
constexpr CharSet alone("()[]{},;~");
bool standsAlone(char c) { return alone(c); }

bool encodingPrefix(std::string_view text) {
    static const char *const prefixes[] = {"L", "u", "U", "u8", "R", "LR", "uR", "UR", "u8R"};
    for (const char *prefix : prefixes)
        if (text == prefix)
            return true;
    return false;
}

constexpr CharSet punctuation("!%&*+-/:<=>^|#~.");
bool isPunctuation(char c) { return punctuation(c); }

// Letters and digits as the C locale has them, in which the compiler runs.
constexpr CharSet nameStarts("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_");
constexpr CharSet nameChars("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_0123456789");
bool isNameStart(char c) { return nameStarts(c); }

bool isNameChar(char c) { return nameChars(c); }

bool isNumberChar(char c) { return isNameChar(c) || c == '.' || c == '+' || c == '-'; }

bool allOf(std::string_view text, bool (*test)(char)) {
    for (char c : text)
        if (!test(c))
            return false;
    return true;
}

// An identifier of basic characters.
bool isPlainName(std::string_view text, int32_t code) {
    return code == LEX_IDENTIFIER && isNameStart(text.front()) && allOf(text, isNameChar);
}

// The answers of the pairs met most, where the scanner's answer is known without scanning: a
// name or number ends at punctuation that cannot continue it, punctuation ends at a name, and
// two names or numbers run together. -1 when the rules of wouldJoin must tell.
int knownJoin(std::string_view left, int32_t leftCode, std::string_view right, int32_t rightCode) {
    const char a = left.back(), b = right.front();
    if (isNameChar(a) && isNameChar(b))
        return 1; // a name or number goes on through letters and digits
    if (isNameChar(a)) {
        if (!isPunctuation(b) || !allOf(right, isPunctuation))
            return -1;
        if (isPlainName(left, leftCode))
            return 0;
        // A number takes a sign only after an exponent, and dots.
        if (leftCode == LEX_PP_NUMBER && allOf(left, isNumberChar) && b != '.' && b != '+' &&
            b != '-')
            return 0;
        return -1;
    }
    if (!isPunctuation(a) || !allOf(left, isPunctuation))
        return -1;
    if (isPlainName(right, rightCode))
        return 0;
    if (a != '.' && rightCode == LEX_PP_NUMBER && std::isdigit(static_cast<unsigned char>(b)) &&
        allOf(right, isNumberChar))
        return 0;
    return -1;
}

// The codes of the punctuators the scanner makes: with neither digraph mark nor alternative word
// their spelling depends on the code alone.
constexpr int32_t punctuatorCodes[] = {
    TOK_NOT,      LEX_NE,       LEX_STARTING_HASH, LEX_PASTE,      LEX_INNER_HASH, LEX_MOD_ASSIGN,
    TOK_RBRACE,   LEX_PERCENT,  TOK_ANDAND,        LEX_AND_ASSIGN, TOK_AMP,        TOK_LPAREN,
    TOK_RPAREN,   TOK_COMMA,    TOK_SEMICOLON,     TOK_QUESTION,   TOK_LBRACKET,   TOK_RBRACKET,
    TOK_LBRACE,   TOK_TILDE,    LEX_MUL_ASSIGN,    TOK_STAR,       TOK_INC,        LEX_ADD_ASSIGN,
    LEX_PLUS,     TOK_DEC,      LEX_SUB_ASSIGN,    LEX_ARROW_STAR, LEX_ARROW,      LEX_MINUS,
    LEX_DOT_STAR, TOK_ELLIPSIS, LEX_DOT,           LEX_DIV_ASSIGN, LEX_SLASH,      LEX_COLONCOLON,
    TOK_COLON,    LEX_LE,       LEX_SHL_ASSIGN,    LEX_SHL,        LEX_LESS,       LEX_EQ,
    TOK_ASSIGN,   LEX_GE,       LEX_SHR_ASSIGN,    LEX_SHR,        TOK_GREATER,    LEX_XOR_ASSIGN,
    TOK_XOR,      TOK_OROR,     LEX_OR_ASSIGN,     TOK_OR,         LEX_BACKSLASH,
};

} // namespace

PunctuatorSpellings::PunctuatorSpellings() : table_() {
    for (int32_t code : punctuatorCodes) {
        const Lexem probe(code);
        table_[static_cast<size_t>(slot(code))] = lexemText(&probe);
    }
}

// Whether `left` and `right`, written without a blank between them, would scan otherwise.
bool wouldJoin(std::string_view left, int32_t leftCode, std::string_view right, int32_t rightCode,
               bool quick) {
    const char a = left.back(), b = right.front();
    if (a == '/' && (b == '/' || b == '*')) // a comment would begin
        return true;
    if (leftCode == LEX_COMMENT || rightCode == LEX_COMMENT)
        return false;
    // Three dots, and "??" that begins a trigraph, join across more than two lexems.
    if ((a == '.' && b == '.') || (a == '?' && b == '?'))
        return true;
    if (standsAlone(a) || standsAlone(b))
        return false;
    if (quick) {
        if (int known = knownJoin(left, leftCode, right, rightCode); known >= 0)
            return known != 0;
    }
    // Literals, universal character names and other code pages are judged by their edges: an
    // encoding prefix before a literal, a suffix after one, or two parts of a name or number.
    auto special = [](std::string_view text) {
        for (char c : text)
            if (quote(c) || c == '\\' || static_cast<unsigned char>(c) >= 0x80)
                return true;
        return false;
    };
    if (special(left) || special(right)) {
        if (quote(b))
            return identifierChar(a) && encodingPrefix(left);
        if (quote(a))
            return identifierChar(b) && getFeature(featureUserLiterals);
        return identifierChar(a) && identifierChar(b);
    }
    // Identifiers, numbers and punctuators: the scanner itself tells.
    LexemList scanned;
    ParseLexems(&scanned, std::string(left).append(right).c_str());
    bool same = scanned.size() == 2 && left == lexemText(scanned.front()) &&
                right == lexemText(scanned.back());
    ParseLexems(&scanned, "");
    return !same;
}

void setPreprocessorFeed(LexemFeed feed) { preprocessorFeed = feed; }

bool PreprocessorOutput::initialize(const char *path) {
    terminate();
    path_ = path != nullptr ? path : "";
    last_.clear();
    lastInBuffer_ = false;
    used_ = 0;
    reserve(FLUSH_SIZE + FLUSH_SIZE / 4);
    if (!file_.open(path_)) {
        reportOutputError("Cannot open file '%s' for the preprocessed output", path_.c_str());
        return false;
    }
    stream_ = file_.stream();
    return true;
}

void PreprocessorOutput::writeFailed() {
    reportOutputError("Cannot write the preprocessed output to file '%s'", path_.c_str());
    file_.abandon();
    stream_ = nullptr;
    used_ = 0;
    lastInBuffer_ = false;
}

void PreprocessorOutput::flush() {
    if (stream_ == nullptr || used_ == 0)
        return;
    if (lastInBuffer_) { // the buffer is emptied: the last spelling moves aside
        last_.assign(last());
        lastInBuffer_ = false;
    }
    if (std::fwrite(buffer_.data(), 1, used_, stream_) != used_) {
        writeFailed();
        return;
    }
    used_ = 0;
}

void PreprocessorOutput::out(const Lexem *lexem) {
    if (stream_ == nullptr)
        return;
    const int32_t code = lexem->code;
    std::string_view text;
    if (code == LEX_STRING) {
        writtenText(lexem, text_);
        text = text_;
    } else if ((code == LEX_IDENTIFIER || code == LEX_PP_NUMBER) && lexem->owned &&
               lexem->len > 0) {
        text = lexemSpelling(lexem); // the text as scanned, whose length the lexem knows
    } else if (code == LEX_NEW_LINE) {
        text = "\n"; // as lexemText spells every line end
    } else if (const std::string_view fixed = lexem->add == 0 && lexem->id == nullptr
                                                  ? punctuators_(code)
                                                  : std::string_view();
               !fixed.empty()) {
        text = fixed;
    } else {
        text_.assign(lexemText(lexem)); // kept: the scanner run by wouldJoin may reuse it
        text = text_;
    }
    bool blank = lexem->spaces;
    if (!blank && !text.empty() && code != LEX_NEW_LINE) {
        // Next to a character that stands alone nothing joins, as wouldJoin would answer.
        const std::string_view left = last();
        blank = !left.empty() && !standsAlone(left.back()) && !standsAlone(text.front()) &&
                wouldJoin(left, lastCode_, text, code);
    }
    // A string with a zero unit is written up to it; the spelling without its end is kept aside.
    const std::string_view written = code == LEX_STRING ? text.substr(0, text.find('\0')) : text;
    reserve(written.size() + 1);
    char *at = buffer_.data() + used_;
    if (blank)
        *at++ = ' ';
    copyText(at, written.data(), written.size());
    lastStart_ = static_cast<size_t>(at - buffer_.data());
    used_ = lastStart_ + written.size();
    lastInBuffer_ = code != LEX_NEW_LINE && written.size() == text.size();
    if (code == LEX_NEW_LINE)
        last_.clear();
    else if (!lastInBuffer_)
        last_.assign(text);
    lastCode_ = code;
    if (used_ >= FLUSH_SIZE)
        flush();
}

void PreprocessorOutput::terminate() {
    flush();
    if (stream_ == nullptr)
        return;
    stream_ = nullptr;
    if (!file_.commit()) {
        reportOutputError("Cannot write the preprocessed output to file '%s'", path_.c_str());
        file_.abandon();
    }
}

void PreprocessorOutput::abandon() {
    terminate();
    file_.abandon();
}

void openPreprocessedOutput() {
    const char *path = optOutFile();
    if (optPreprocess() && !optCompile() && path != nullptr && *path != '\0')
        preprocessor_output.initialize(path);
}

Lexem *PrimaryLexem(bool allowIllegal) {
    // The options are set before the run starts; in a preprocess-only run this one loop writes
    // every lexem, so they are read once.
    const LexemFeed feed = optPreprocess() ? preprocessorFeed : nullptr;
    const bool writing = !optCompile();
    for (;;) {
        Lexem *lexem = fetch(feed);
        if (writing) {
            if (lexem->code != LEX_EOF) {
                preprocessor_output.out(lexem);
                deleteLexem(lexem);
                continue;
            }
            preprocessor_output.terminate();
        }
        if (getFeature(featureMsComments) && lexem->code == LEX_SLASH) {
            Lexem *next = fetch(feed);
            if (next->code == LEX_SLASH || next->code == TOK_STAR) {
                const bool line = next->code == LEX_SLASH;
                deleteLexem(lexem);
                deleteLexem(next);
                if (Lexem *end = skipSplitComment(line))
                    return end;
                continue;
            }
            TurnedBackLexem = next;
            return lexem;
        }
        if (lexem->code == LEX_IDENTIFIER)
            return ConvertIdentifier(lexem);
        if (lexem->code == LEX_ILLEGAL && !allowIllegal) {
            MakeErrorLexem(errorIllegalCharacter, lexem, lexem->len);
            deleteLexem(lexem);
            continue;
        }
        return lexem;
    }
}

} // namespace QOR::FEC
