// The raw token feed: the lowest layer of the token layer. It takes lexems from the ambiguity
// pre-scan, a replayed suspended body or the preprocessor, and on the preprocessor's lexems drops
// white space, finishes literals and numbers, counts braces, hands inline assembler to its
// reader, applies the Microsoft rewrites and joins adjacent string literals.
//
// A joined string's lexem holds a string object and length 0; every later consumer relies on
// that form. The operand lexems of a syscall pragma are delivered one by one, never joined:
// the pragma reader takes each string as an operand of its own.

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/base/kernel/FrontEndServices.h"
#include "compiler/front/lexer/LexanPre.h"
#include "compiler/front/lexer/Suspended.h"
#include "compiler/front/lexer/TreeString.h"
#include "compiler/front/parser/Ambiguity.h"
#include "compiler/front/parser/ExtendedLexan.h"
#include "compiler/front/preprocessor/Pragma.h"
#include "compiler/front/semantics/ParserServices.h"

#include <cstring>
#include <string>

namespace QOR::FEC {

Lexem *UnlexanedLexem = nullptr;

namespace {

int32_t braceLevel = 0;
// Operand lexems of a syscall pragma still to come.
int32_t pragmaOperandsOwed = 0;

// Diagnostics of the raw feed are never held back by a trial parse.
class PostponementOff {
public:
    PostponementOff() : saved(postpone) { postpone = false; }
    PostponementOff(const PostponementOff &) = delete;
    PostponementOff &operator=(const PostponementOff &) = delete;
    ~PostponementOff() { postpone = saved; }

private:
    bool saved;
};

bool isString(int32_t code) {
    return code == LEX_STRING || code == LEX_WIDE_STRING || code == LEX_UTF8_STRING ||
           code == LEX_UTF16_STRING || code == LEX_UTF32_STRING;
}

int32_t unitSize(int32_t code) {
    switch (code) {
    case LEX_CHAR16_CHARACTER:
    case LEX_UTF16_STRING:
        return 2;
    case LEX_CHAR32_CHARACTER:
    case LEX_UTF32_STRING:
    case LEX_WIDE_CHARACTER:
    case LEX_WIDE_STRING:
        return 4;
    default:
        return 1;
    }
}

int32_t unitSizeOfKind(LiteralKind kind) {
    return kind == utf16Kind ? 2 : kind == utf32Kind || kind == wideKind ? 4 : 1;
}

int32_t stringCode(LiteralKind kind) {
    switch (kind) {
    case utf8Kind:
        return LEX_UTF8_STRING;
    case wideKind:
        return LEX_WIDE_STRING;
    case utf16Kind:
        return LEX_UTF16_STRING;
    case utf32Kind:
        return LEX_UTF32_STRING;
    default:
        return LEX_STRING;
    }
}

// Replaces the lexem's units by count units of size bytes each (terminator excluded).
void storeUnits(Lexem *lexem, const void *units, int32_t count, int32_t size) {
    std::string bytes(static_cast<const char *>(units), static_cast<size_t>(count) * size);
    bytes.append(static_cast<size_t>(size), '\0');
    lexem->setOwned(bytes.data(), static_cast<int32_t>(bytes.size()));
    lexem->len = count + 1;
}

// The string finished into its string object.
void finishString(Lexem *lexem) {
    TreeString *object = MakeString(lexem);
    lexem->setShared(object);
    lexem->len = 0;
}

} // namespace

int32_t rawBraceLevel() { return braceLevel; }

Lexem *NonSpaceLexem() {
    for (;;) {
        Lexem *lexem = PrimaryLexem(false);
        const int32_t code = lexem->code;
        if (code == LEX_COMMENT || code == LEX_NEW_LINE) {
            deleteLexem(lexem);
            continue;
        }
        if (code == LEX_COMMENT_PASTE && getFeature(featureCommentPaste)) {
            // A comment made by pasting: everything up to the line end goes.
            deleteLexem(lexem);
            for (;;) {
                Lexem *skipped = PrimaryLexem(false);
                const int32_t end = skipped->code;
                if (end == LEX_EOF)
                    return skipped;
                deleteLexem(skipped);
                if (end == LEX_NEW_LINE || end == LEX_COMMENT)
                    break;
            }
            continue;
        }
        if (code == LEX_PP_STRING)
            ProcessLiteral(lexem, true, noLiteral);
        else if (code == LEX_PP_CHARACTER)
            ProcessLiteral(lexem, false, noLiteral);
        else if (code == LEX_PP_NUMBER)
            ProcessPpNumber(lexem);
        return lexem;
    }
}

void recodeLexem(Lexem *lexem, LiteralKind kind) {
    const int32_t from = lexem->code;
    const int32_t count = lexem->len > 0 ? lexem->len - 1 : 0;
    const bool wordUnits = from == LEX_UTF32_STRING || from == LEX_WIDE_STRING;
    const std::string narrow(lexemId(lexem) != nullptr ? lexemId(lexem) : "",
                             from == LEX_UTF16_STRING || wordUnits ? 0 : count);
    switch (kind) {
    case utf8Kind:
        if (from == LEX_STRING) {
            std::string units = cnvStringToUTF8(narrow.c_str());
            storeUnits(lexem, units.data(), static_cast<int32_t>(units.size()), 1);
        }
        break;
    case utf16Kind:
        if (from == LEX_WIDE_STRING) {
            std::u32string wide(lexemId32(lexem), static_cast<size_t>(count));
            std::u16string units = cnvStringUTF32ToUTF16(wide.c_str());
            storeUnits(lexem, units.data(), static_cast<int32_t>(units.size()), 2);
        } else if (from != LEX_UTF16_STRING) {
            std::u16string units = from == LEX_UTF8_STRING ? cnvStringUTF8ToUTF16(narrow.c_str())
                                                           : cnvStringToUTF16(narrow.c_str());
            storeUnits(lexem, units.data(), static_cast<int32_t>(units.size()), 2);
        }
        break;
    case utf32Kind:
        if (from == LEX_UTF16_STRING) {
            std::u16string wide(lexemId16(lexem), static_cast<size_t>(count));
            std::u32string units = cnvStringUTF16ToUTF32(wide.c_str());
            storeUnits(lexem, units.data(), static_cast<int32_t>(units.size()), 4);
        } else if (!wordUnits) {
            std::u32string units = from == LEX_UTF8_STRING ? cnvStringUTF8ToUTF32(narrow.c_str())
                                                           : cnvStringToUTF32(narrow.c_str());
            storeUnits(lexem, units.data(), static_cast<int32_t>(units.size()), 4);
        }
        break;
    case wideKind:
        // A narrow piece's bytes become wide units of the same values, as in a wide literal.
        if (from == LEX_UTF8_STRING) {
            std::u32string units = cnvStringUTF8ToUTF32(narrow.c_str());
            storeUnits(lexem, units.data(), static_cast<int32_t>(units.size()), 4);
        } else if (!wordUnits && from != LEX_UTF16_STRING) {
            std::u32string units;
            for (char c : narrow)
                units.push_back(static_cast<unsigned char>(c));
            storeUnits(lexem, units.data(), static_cast<int32_t>(units.size()), 4);
        }
        break;
    default:
        return;
    }
    lexem->code = stringCode(kind);
}

Lexem *Concatenate(std::deque<Lexem *> pieces, LiteralKind kind) {
    if (pieces.size() == 1) {
        Lexem *piece = pieces.front();
        if (piece->len == -1) {
            // The conversion takes the code of the spelling; an L-prefixed piece keeps its wide
            // code.
            const int32_t code = piece->code;
            ProcessLiteral(piece, false, noLiteral);
            piece->code = code;
        }
        return piece;
    }
    const int32_t size = unitSizeOfKind(kind);
    std::string units;
    int32_t total = 0;
    void *suffix = nullptr;
    Lexem *previous = nullptr;
    for (Lexem *piece : pieces) {
        if (piece->len == -1)
            ProcessLiteral(piece, false, kind);
        else if (stringKind(piece->code) < kind)
            recodeLexem(piece, kind);
        const int32_t count = piece->len > 0 ? piece->len - 1 : 0;
        if (count > 0 && piece->id != nullptr)
            units.append(static_cast<const char *>(piece->id), static_cast<size_t>(count) * size);
        total += count;
        if (piece->ud != nullptr) {
            if (suffix != nullptr && suffix != piece->ud)
                MakeErrorLexem(errorStringSuffixesDiffer, previous);
            suffix = piece->ud;
        }
        if (previous != nullptr)
            deleteLexem(previous);
        previous = piece;
    }
    Lexem *last = pieces.back();
    units.append(static_cast<size_t>(size), '\0');
    last->setOwned(units.data(), static_cast<int32_t>(units.size()));
    last->len = total + 1;
    last->code = stringCode(kind);
    last->ud = suffix;
    return last;
}

TreeString *MakeString(Lexem *lexem) {
    const int32_t bytes = unitSize(lexem->code) * (lexem->len > 0 ? lexem->len : 0);
    return MakeString(static_cast<const char *>(lexem->id), bytes);
}

void resetRawFeed() {
    UnlexanedLexem = nullptr;
    TurnedBackLexem = nullptr;
    braceLevel = 0;
    pragmaOperandsOwed = 0;
}

Lexem *Lexan() {
    PostponementOff off;
    if (IsAmbiguityMode())
        return AmbiguityLexem();
    if (IsSuspendedMode()) {
        // A stored body's braces open and close declaration levels as they did when it was
        // read, so that its declarations take their own coordinates, not those of the
        // declaration around the body.
        Lexem *lexem = SuspendedLexem();
        if (lexem->code == TOK_LBRACE || lexem->code == LEX_SUSP_LBRACE)
            IncDeclCoordLevel();
        else if (lexem->code == TOK_RBRACE)
            DecDeclCoordLevel();
        return lexem;
    }
    Lexem *lexem = UnlexanedLexem;
    UnlexanedLexem = nullptr;
    if (lexem == nullptr)
        lexem = NonSpaceLexem();
    const bool operand = pragmaOperandsOwed > 0;
    if (operand)
        --pragmaOperandsOwed;
    switch (lexem->code) {
    case TOK_LBRACE:
        FrontEndServices::setCurrentLevel(++braceLevel);
        IncDeclCoordLevel();
        break;
    case TOK_RBRACE:
        FrontEndServices::setCurrentLevel(--braceLevel);
        DecDeclCoordLevel();
        break;
    case LEX__ASM:
    case LEX___ASM:
        return ParseVCAsmSupLexems(lexem);
    case TOK_PRAGMA:
        pragmaOperandsOwed = pragmaOperandCount(lexem->len);
        return lexem;
    case LEX_EXTERN:
        if (getFeature(featureExternTemplate)) {
            Lexem *next = NonSpaceLexem();
            if (next->code == TOK_TEMPLATE) {
                deleteLexem(lexem);
                lexem = next;
            } else {
                UnlexanedLexem = next;
            }
        }
        break;
    default:
        break;
    }
    if (getFeature(featureWideStringPrefix) && lexem->code == LEX_IDENTIFIER &&
        lexemIdent(lexem) != nullptr && std::strcmp(lexemIdent(lexem), "L") == 0) {
        Lexem *next = PrimaryLexem(false);
        if ((next->code == LEX_STRING || next->code == LEX_PP_STRING) && !next->spaces) {
            deleteLexem(lexem);
            if (next->code == LEX_PP_STRING)
                ProcessLiteral(next, true, noLiteral);
            else if (next->len != -1)
                recodeLexem(next, wideKind);
            next->code = LEX_WIDE_STRING;
            lexem = next;
        } else {
            // It reaches the feed later as a fresh lexem of the primary feed would.
            TurnedBackLexem = next;
        }
    }
    if (!isString(lexem->code))
        return lexem;
    std::deque<Lexem *> run{lexem};
    LiteralKind kind = stringKind(lexem->code);
    if (!operand) {
        for (;;) {
            Lexem *next = NonSpaceLexem();
            if (!isString(next->code)) {
                UnlexanedLexem = next;
                break;
            }
            run.push_back(next);
            if (stringKind(next->code) > kind)
                kind = stringKind(next->code);
        }
    }
    lexem = Concatenate(run, kind);
    finishString(lexem);
    return lexem;
}

namespace {

// The end of file while skipping, at the end-of-file lexem: the file is closed by then.
[[noreturn]] void unexpectedEnd(Lexem *end) { FatalErrorLexem(errorEndOfFile, end); }

} // namespace

void SkipUntil(int closer) {
    int opener;
    switch (closer) {
    case TOK_RBRACE:
        opener = TOK_LBRACE;
        break;
    case TOK_RPAREN:
        opener = TOK_LPAREN;
        break;
    case TOK_RBRACKET:
        opener = TOK_LBRACKET;
        break;
    case TOK_GREATER:
        opener = LEX_LESS;
        break;
    default:
        return;
    }
    int nesting = 0;
    for (;;) {
        Lexem *lexem = Lexan();
        const int32_t code = lexem->code;
        if (code == LEX_EOF)
            unexpectedEnd(lexem);
        if (code == closer && nesting == 0)
            return;
        if (code == opener)
            ++nesting;
        else if (code == closer)
            --nesting;
        deleteLexem(lexem);
    }
}

void Find(int code) {
    for (;;) {
        Lexem *lexem = Lexan();
        if (lexem->code == code)
            return;
        if (lexem->code == LEX_EOF)
            unexpectedEnd(lexem);
        deleteLexem(lexem);
    }
}

} // namespace QOR::FEC
