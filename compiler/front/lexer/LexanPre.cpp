// The primary lexem feed and the preprocessed-output writer.
//
// Preprocessed text is the lexems' spellings, each preceded by one blank when white space or a
// comment stood before it, so any run of white space on a line becomes exactly one blank.

#include "compiler/front/lexer/LexanPre.h"

#include "compiler/app/kernel/Diagnostics.h"
#include "compiler/app/kernel/FrontEndServices.h"
#include "compiler/app/kernel/Options.h"
#include "compiler/front/lexer/Lexan.h"
#include "compiler/front/lexer/Words.h"

#include <cstdarg>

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

// Step 1 of the feed: the turned-back lexem, else the preprocessor's or the scanner's next.
Lexem *fetch() {
    if (Lexem *lexem = TurnedBackLexem) {
        TurnedBackLexem = nullptr;
        return lexem;
    }
    if (optPreprocess() && preprocessorFeed != nullptr)
        return preprocessorFeed();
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

} // namespace

void setPreprocessorFeed(LexemFeed feed) { preprocessorFeed = feed; }

bool PreprocessorOutput::initialize(const char *path) {
    terminate();
    path_ = path != nullptr ? path : "";
    stream_ = std::fopen(path_.c_str(), "w");
    if (stream_ == nullptr) {
        reportOutputError("Cannot open file '%s' for the preprocessed output", path_.c_str());
        return false;
    }
    return true;
}

void PreprocessorOutput::writeFailed() {
    reportOutputError("Cannot write the preprocessed output to file '%s'", path_.c_str());
    std::fclose(stream_);
    stream_ = nullptr;
}

void PreprocessorOutput::out(const Lexem *lexem) {
    if (stream_ == nullptr)
        return;
    bool ok = !lexem->spaces || std::fputc(' ', stream_) != EOF;
    if (lexem->code == LEX_STRING) {
        ok = ok && std::fputc('"', stream_) != EOF;
        const char *text = lexemId(lexem);
        for (int32_t i = 0; ok && text != nullptr && i + 1 < lexem->len; ++i) {
            if (text[i] == '"' || text[i] == '\\')
                ok = std::fputc('\\', stream_) != EOF;
            ok = ok && std::fputc(text[i], stream_) != EOF;
        }
        ok = ok && std::fputc('"', stream_) != EOF;
    } else {
        ok = ok && std::fputs(lexemText(lexem), stream_) != EOF;
    }
    if (!ok)
        writeFailed();
}

void PreprocessorOutput::terminate() {
    if (stream_ == nullptr)
        return;
    bool failed = std::ferror(stream_) != 0;
    failed = std::fclose(stream_) != 0 || failed;
    stream_ = nullptr;
    if (failed)
        reportOutputError("Cannot write the preprocessed output to file '%s'", path_.c_str());
}

void openPreprocessedOutput() {
    const char *path = optOutFile();
    if (optPreprocess() && !optCompile() && path != nullptr && *path != '\0')
        preprocessor_output.initialize(path);
}

Lexem *PrimaryLexem(bool allowIllegal) {
    for (;;) {
        Lexem *lexem = fetch();
        if (!optCompile()) {
            if (lexem->code != LEX_EOF) {
                preprocessor_output.out(lexem);
                deleteLexem(lexem);
                continue;
            }
            preprocessor_output.terminate();
        }
        if (getFeature(featureMsComments) && lexem->code == LEX_SLASH) {
            Lexem *next = fetch();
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
