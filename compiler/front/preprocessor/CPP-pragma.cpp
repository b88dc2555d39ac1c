// The #pragma directive: the pragmas the preprocessor executes itself (pack with its stack,
// __library, warning in the dialects that drop it) and the pragma lexems it leaves for the token
// layer (syscall with its operands, dsp and dsp_root, and every other accepted pragma as text).
//
// A pragma never stops the compilation: a malformed one is reported and its line skipped. The
// parsers below throw an int failure code, which doPragmaDirective turns into its report.

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/base/kernel/FrontEndServices.h"
#include "compiler/base/kernel/Options.h"
#include "compiler/front/lexer/Lexan.h"
#include "compiler/front/lexer/TreeString.h"
#include "compiler/front/lexer/Words.h"
#include "compiler/front/preprocessor/Pragma.h"
#include "compiler/front/preprocessor/Preprocessor.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace QOR::FEC {

int32_t AlStructValue = 8;
bool likeLibrary = false;

int32_t pragmaOperandCount(int32_t kind) {
    switch (kind) {
#define PRAGMA_KIND(name, number, operands)                                                        \
    case number:                                                                                   \
        return operands;
#include "compiler/front/preprocessor/PragmaKinds.def"
#undef PRAGMA_KIND
    default:
        return 0;
    }
}

namespace {

// Failure codes of the pragma parsers, each with its report.
enum PragmaFailure : int {
    failUnknown = 0,          // warning 1022
    failNoKindWord = 1,       // 1015
    failBadKindWord = 2,      // 1015
    failComma = 3,            // 1016 with ','
    failNoString = 4,         // 1017
    failNoFunction = 5,       // 1018
    failNoConvention = 6,     // 1019
    failNotStdcall = 7,       // 1020
    failNoVariable = 8,       // 1021
    failCloseParenthesis = 9, // 1016 with ')'
};

void report(int failure) {
    switch (failure) {
    case failNoKindWord:
    case failBadKindWord:
        MakeError(errorPragmaSyscallKind, nullptr);
        break;
    case failComma:
        MakeError(errorPragmaPunctuation, nullptr, ',');
        break;
    case failNoString:
        MakeError(errorPragmaSyscallString, nullptr);
        break;
    case failNoFunction:
        MakeError(errorPragmaSyscallFunction, nullptr);
        break;
    case failNoConvention:
        MakeError(errorPragmaSyscallConvention, nullptr);
        break;
    case failNotStdcall:
        MakeError(errorPragmaSyscallStdcallOnly, nullptr);
        break;
    case failNoVariable:
        MakeError(errorPragmaSyscallVariable, nullptr);
        break;
    case failCloseParenthesis:
        MakeError(errorPragmaPunctuation, nullptr, ')');
        break;
    default:
        MakeWarning(warningUnknownPragma, nullptr);
        break;
    }
}

bool frontIs(Input &in, int32_t code) {
    const Lexem *f = in.front();
    return f != nullptr && f->code == code;
}

void expect(Input &in, int32_t code, int failure) {
    if (!acceptLexem(&in, code))
        throw failure;
}

// Pops and deletes the identifier at the front, answering its text; throws the failure when the
// front is no identifier.
std::string takeIdentifier(Input &in, int failure) {
    Lexem *f = in.front();
    if (f == nullptr || f->code != LEX_IDENTIFIER)
        throw failure;
    std::string text = lexemText(f);
    in.pop_front();
    deleteLexem(f);
    return text;
}

Lexem *pragmaLexem(int32_t kind) {
    Lexem *lexem = createLexem(TOK_PRAGMA);
    lexem->len = kind;
    return lexem;
}

// Lexems taken from the input while a pragma is parsed; freed unless handed on.
struct Kept {
    LexemList lexems;
    ~Kept() { freeLexemList(lexems); }
};

} // namespace

void Preprocessor::doPragmaDirective() {
    if (!optCompile()) {
        // Only preprocessing: `#pragma` is written out and the rest of the line passes through
        // the main loop like ordinary text, macros replaced.
        pending.push_back(createLexem(LEX_STARTING_HASH));
        Lexem *word = input.front();
        input.pop_front();
        pending.push_back(word);
        return;
    }
    Lexem *directive = input.front();
    input.pop_front();
    deleteLexem(directive);
    try {
        Lexem *word = input.front();
        if (word == nullptr || word->code != LEX_IDENTIFIER)
            throw int(failUnknown);
        checkVaargs(word);
        switch (KeywordPragma(lexemText(word))) {
        case pragmaWordSyscall:
            input.pop_front();
            deleteLexem(word);
            parsePragmaSyscall();
            break;
        case pragmaWordWarning:
            if (!getFeature(featureDropWarningPragma)) {
                genericPragma(word);
                return;
            }
            // The word itself is the garbage, so every such pragma warns once.
            skipDirective(&input, false);
            return;
        case pragmaWordPack:
            input.pop_front();
            deleteLexem(word);
            parsePragmaPack();
            break;
        case pragmaWordLibrary:
            likeLibrary = true;
            break;
        case pragmaWordDsp:
        case pragmaWordDspRoot: {
            const int32_t kind =
                KeywordPragma(lexemText(word)) == pragmaWordDsp ? pragmaDsp : pragmaDspRoot;
            input.pop_front();
            deleteLexem(word);
            parsePragmaDsp(kind);
            break;
        }
        default:
            genericPragma(word);
            return;
        }
    } catch (int failure) {
        report(failure);
    }
    skipDirective(&input, true);
}

void Preprocessor::genericPragma(Lexem *word) {
    bool keep = false;
    if (!FrontEndServices::processPragma(lexemText(word), keep))
        throw int(failUnknown);
    std::string text = lexemText(word);
    input.pop_front();
    deleteLexem(word);
    for (Lexem *f = input.front(); f && f->code != LEX_NEW_LINE && f->code != LEX_EOF;
         f = input.front()) {
        if (f->spaces)
            text += ' ';
        text += lexemText(f);
        input.pop_front();
        deleteLexem(f);
    }
    // The line end goes with the pragma; the end of file stays, since the main loop needs it to
    // close the file.
    if (Lexem *end = input.front(); end && end->code == LEX_NEW_LINE) {
        input.pop_front();
        deleteLexem(end);
    }
    if (keep) {
        Lexem *pragma = pragmaLexem(pragmaGeneric);
        pragma->setShared(MakeString(text.c_str()));
        pending.push_back(pragma);
    }
}

// syscall ( dll|vm , "string" [ , ordinal-or-"function" , stdcall ] [ , variable ] )
void Preprocessor::parsePragmaSyscall() {
    Kept kept;
    expect(input, TOK_LPAREN, failUnknown);
    Lexem *f = input.front();
    if (f == nullptr || f->code != LEX_IDENTIFIER)
        throw int(failNoKindWord);
    const int32_t word = KeywordPragma(lexemText(f));
    if (word != pragmaWordDll && word != pragmaWordVm)
        throw int(failBadKindWord);
    int32_t kind = word == pragmaWordDll ? pragmaDllOrdinal : pragmaVm;
    input.pop_front();
    deleteLexem(f);
    expect(input, TOK_COMMA, failComma);
    f = input.front();
    if (f == nullptr || f->code != LEX_PP_STRING)
        throw int(failNoString);
    input.pop_front();
    kept.lexems.push_back(f);
    ProcessLiteral(f, false, noLiteral);
    if (kind == pragmaDllOrdinal) {
        expect(input, TOK_COMMA, failComma);
        f = input.front();
        if (f != nullptr && (f->code == LEX_PP_NUMBER || f->code == LEX_INTEGER_LITERAL)) {
            input.pop_front();
            kept.lexems.push_back(f);
        } else if (f != nullptr && f->code == LEX_PP_STRING) {
            input.pop_front();
            kept.lexems.push_back(f);
            ProcessLiteral(f, false, noLiteral);
            kind = pragmaDllFunction;
        } else {
            throw int(failNoFunction);
        }
        expect(input, TOK_COMMA, failComma);
        if (takeIdentifier(input, failNoConvention) != "stdcall")
            throw int(failNotStdcall);
    }
    if (acceptLexem(&input, TOK_COMMA)) {
        f = input.front();
        if (f == nullptr || f->code != LEX_IDENTIFIER)
            throw int(failNoVariable);
        input.pop_front();
        kept.lexems.push_back(f);
        ++kind;
    }
    expect(input, TOK_RPAREN, failCloseParenthesis);
    pending.push_back(pragmaLexem(kind));
    pending.splice(pending.end(), kept.lexems);
}

// pack ( [push|pop [, name] [,]] [number] )
void Preprocessor::parsePragmaPack() {
    expect(input, TOK_LPAREN, failUnknown);
    int32_t value = AlStructValue / 8;
    std::string name;
    enum { none, push, pop } mode = none;
    if (Lexem *f = input.front(); f && f->code == LEX_IDENTIFIER) {
        const std::string word = lexemText(f);
        if (word == "push" || word == "pop") {
            mode = word == "push" ? push : pop;
            input.pop_front();
            deleteLexem(f);
            if (acceptLexem(&input, TOK_COMMA) && frontIs(input, LEX_IDENTIFIER)) {
                name = takeIdentifier(input, failUnknown);
                acceptLexem(&input, TOK_COMMA);
            }
        }
    }
    if (Lexem *f = input.front(); f && f->code == LEX_PP_NUMBER) {
        value = std::atoi(lexemText(f));
        if (value != 1 && value != 2 && value != 4 && value != 8 && value != 16)
            throw int(failUnknown);
        input.pop_front();
        deleteLexem(f);
    }
    expect(input, TOK_RPAREN, failUnknown);
    switch (mode) {
    case push:
        packStack.emplace_back(name, value);
        break;
    case pop:
        // Down to and including the named entry; without a name, the top entry. The bottom
        // entry stays, so a pop never loses the packing the unit started with.
        if (!name.empty())
            while (packStack.size() > 1 && packStack.back().first != name)
                packStack.pop_back();
        if (packStack.size() > 1)
            packStack.pop_back();
        value = packStack.back().second;
        break;
    case none:
        packStack.back() = PackEntry("", value);
        break;
    }
    AlStructValue = value * 8;
}

// dsp ( name { , name } )
void Preprocessor::parsePragmaDsp(int32_t kind) {
    expect(input, TOK_LPAREN, failUnknown);
    std::string names;
    for (;;) {
        if (Lexem *f = input.front(); f && f->code == LEX_IDENTIFIER)
            checkVaargs(f);
        if (!names.empty())
            names += ' ';
        names += takeIdentifier(input, failUnknown);
        if (acceptLexem(&input, TOK_RPAREN))
            break;
        expect(input, TOK_COMMA, failUnknown);
    }
    Lexem *pragma = pragmaLexem(kind);
    pragma->setShared(MakeString(names.c_str()));
    pending.push_back(pragma);
}

} // namespace QOR::FEC
