// The preprocessor's main loop and directives (the C standard's 6.10): the dispatch of
// directives, conditional groups and their skipping, #include, #line, #error, #warning, the end
// of files and the line directives of the output; and its macro handling: the macro table with
// the predefined macros, nested expansion, identifier handling with the in-process set that stops
// recursive replacement (6.10.3.4), and #define and #undef.

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/base/kernel/FrontEndServices.h"
#include "compiler/base/kernel/Options.h"
#include "compiler/front/lexer/Lexan.h"
#include "compiler/front/lexer/Lexer.h"
#include "compiler/front/lexer/Words.h"
#include "compiler/front/preprocessor/CPP-macro.h"
#include "compiler/front/preprocessor/Pragma.h"
#include "compiler/front/preprocessor/Preprocessor.h"
#include "compiler/tree/FileNames.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>

namespace QOR::FEC {

Preprocessor *prepro = nullptr;

namespace {

bool isEnd(const Lexem *lexem) {
    return !lexem || lexem->code == LEX_NEW_LINE || lexem->code == LEX_EOF;
}

Lexem *literalAtScanner(int32_t code, const char *text) {
    Lexem *lexem = createLexem(code, currFileName(), currFileLine(), currLineCol());
    lexem->setText(text);
    return lexem;
}

void refill(LexemList &repList, Lexem *lexem) {
    freeLexemList(repList);
    repList.push_back(lexem);
}

void getLineMacroRepList(LexemList &repList) {
    char text[16];
    std::snprintf(text, sizeof text, "%ld", static_cast<long>(currFileLine()));
    Lexem *line = literalAtScanner(LEX_LONG_INTEGER_LITERAL, text);
    line->add |= ADD_PLAIN_SPELLING;
    refill(repList, line);
}

void getFileMacroRepList(LexemList &repList) {
    const char *name = IRI::getFileName(currFileName());
    refill(repList, literalAtScanner(LEX_STRING, name ? name : ""));
}

// The clock is read once per macro, at its first replacement, so every use in a compilation
// gives the same text.
const struct tm &fixedTime(std::time_t &when, bool &read) {
    if (!read) {
        when = std::time(nullptr);
        read = true;
    }
    static struct tm broken;
    localtime_r(&when, &broken);
    return broken;
}

void getDateMacroRepList(LexemList &repList) {
    static std::time_t when;
    static bool read = false;
    refill(repList, literalAtScanner(LEX_STRING, formatMacroDate(fixedTime(when, read)).c_str()));
}

void getTimeMacroRepList(LexemList &repList) {
    static std::time_t when;
    static bool read = false;
    refill(repList, literalAtScanner(LEX_STRING, formatMacroTime(fixedTime(when, read)).c_str()));
}

} // namespace

std::string formatMacroDate(const struct tm &time) {
    // The C standard's 6.10.8.1 fixes these names; strftime's %b would follow the locale.
    static const char *const months[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                           "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    char text[32];
    int month = time.tm_mon >= 0 && time.tm_mon < 12 ? time.tm_mon : 0;
    std::snprintf(text, sizeof text, "%s %02d %04d", months[month], time.tm_mday,
                  time.tm_year + 1900);
    return text;
}

std::string formatMacroTime(const struct tm &time) {
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", time.tm_hour, time.tm_min, time.tm_sec);
    return text;
}

Preprocessor::Preprocessor() : packStack{{"", AlStructValue / 8}} {
    // The predefined macros are scanned from their texts.
    scannerServices();
    definePredefinedMacros();
}

Preprocessor::~Preprocessor() {
    freeLexemList(pending);
    ScannerServices *scanner = scannerServices();
    while (scanner->numIncludes() >= 0)
        scanner->closeSource();
    for (auto &entry : macros)
        delete entry.second;
    for (Macro *macro : retired)
        delete macro;
}

void Preprocessor::setOutput(PreprocessorOutputBase *out, bool lines, bool fileLines) {
    output = out;
    lineDirectives = lines;
    fileLineDirectives = fileLines;
}

namespace {

Lexem *spacedLexem(int32_t code, const char *text) {
    Lexem *lexem = createLexem(code, currFileName(), currFileLine(), currLineCol());
    lexem->setText(text);
    lexem->spaces = true;
    return lexem;
}

// The text of a string literal lexem, converted in place: escapes resolved. A literal of 16- or
// 32-bit units gives its spelling between the quotes instead.
std::string literalText(Lexem *literal) {
    std::string spelling = lexemText(literal);
    ProcessLiteral(literal, false, noLiteral);
    if (literal->code == LEX_STRING || literal->code == LEX_WIDE_STRING ||
        literal->code == LEX_UTF8_STRING) {
        const char *text = lexemId(literal);
        return text ? text : "";
    }
    size_t open = spelling.find('"');
    if (open == std::string::npos || spelling.size() < open + 2)
        return "";
    return spelling.substr(open + 1, spelling.size() - open - 2);
}

const char *currentFileName() {
    const char *name = IRI::getFileName(currFileName());
    return name ? name : "";
}

} // namespace

void Preprocessor::genLineDirective(Lexem *number, Lexem *file, bool newlineBefore,
                                    bool newlineAfter) {
    auto emit = [this](Lexem *lexem) {
        if (output)
            output->out(lexem);
        deleteLexem(lexem);
    };
    if (newlineBefore)
        emit(createLexem(LEX_NEW_LINE));
    emit(createLexem(LEX_STARTING_HASH));
    Lexem *word = createLexem(LEX_IDENTIFIER);
    word->setText("line");
    emit(word);
    emit(number);
    if (file)
        emit(file);
    if (newlineAfter)
        emit(createLexem(LEX_NEW_LINE));
}

void Preprocessor::genStartLineDirective() {
    if (fileLineDirectives)
        genLineDirective(spacedLexem(LEX_PP_NUMBER, "1"),
                         spacedLexem(LEX_STRING, currentFileName()), false, true);
}

void Preprocessor::pushCondition(int32_t value, uint32_t line) {
    condStates.push_back(value);
    condLines.push_back(line);
}

void Preprocessor::popCondition() {
    if (condStates.size() > 1) {
        condStates.pop_back();
        condLines.pop_back();
    }
}

Lexem *Preprocessor::preprocess() {
    while (pending.empty()) {
        Lexem *f = input.front_lexem_or_comment();
        switch (f->code) {
        case LEX_STARTING_HASH:
            processDirective();
            break;
        case LEX_IDENTIFIER:
            if (watch && watch->phase != GuardWatch::inside)
                stopWatch();
            checkVaargs(f);
            processIdentifier(pending, &input, true);
            break;
        case LEX_EOF:
            processEndOfFile();
            break;
        case PP_MACRO_START:
        case PP_MACRO_END:
            input.pop_front();
            applyMarker(f);
            deleteLexem(f);
            break;
        case PP_INCLUDE_SKIPPED:
            input.pop_front();
            deleteLexem(f);
            scannerServices()->skipInclude();
            continueIncluder();
            break;
        default:
            if (watch && watch->phase != GuardWatch::inside)
                watchLexem(f);
            input.pop_front();
            lineOpen = f->code != LEX_NEW_LINE;
            return f;
        }
    }
    Lexem *first = pending.front();
    pending.pop_front();
    lineOpen = first->code != LEX_NEW_LINE;
    return first;
}

void Preprocessor::processDirective() {
    Lexem *hash = input.front();
    input.pop_front();
    deleteLexem(hash);
    Lexem *word = input.front();
    uint32_t line = static_cast<uint32_t>(word->pos.line);
    const int32_t code = word->code == LEX_IDENTIFIER ? KeywordCpp(lexemText(word)) : -1;
    // Only the first directive outside any group of a watched header may open its guard.
    std::string guardName;
    std::string *guard = nullptr;
    bool taken = false;
    if (watch) {
        if (watch->phase == GuardWatch::before && (code == ppIfndef || code == ppIf))
            guard = &guardName;
        else
            watchDirective(code);
    }
    auto fail = [this, word](ErrorCode code) {
        MakeErrorLexem(code, word);
        input.pop_front();
        deleteLexem(word);
        skipDirective(&input, false);
    };
    auto take = [this, word] {
        input.pop_front();
        deleteLexem(word);
    };
    if (word->code == LEX_IDENTIFIER) {
        switch (code) {
        case ppDefine:
            doDefineDirective(&input);
            break;
        case ppElif:
            if (state() == condTaken) {
                take();
                skipDirective(&input, true);
                state() = condSkipTaken;
                condLines.back() = line;
            } else {
                fail(state() == condNone ? errorElifWithoutIf : errorElifAfterElse);
            }
            break;
        case ppElse:
            if (state() == condTaken) {
                take();
                skipDirective(&input, false);
                state() = condSkipElse;
                condLines.back() = line;
            } else {
                fail(state() == condTakenElse ? errorElseAfterElse : errorElseWithoutIf);
            }
            break;
        case ppEndif:
            if (state() != condNone) {
                take();
                skipDirective(&input, false);
                popCondition();
            } else {
                fail(errorEndifWithoutIf);
            }
            break;
        case ppError:
            doErrorDirective(true);
            break;
        case ppIf:
            taken = doIfOrElifDirective(&input, guard);
            pushCondition(taken ? condTaken : condSkipUntaken, line);
            break;
        case ppIfdef:
            taken = doIfdefOrIfndefDirective();
            pushCondition(taken ? condTaken : condSkipUntaken, line);
            break;
        case ppIfndef:
            taken = !doIfdefOrIfndefDirective(guard);
            pushCondition(taken ? condTaken : condSkipUntaken, line);
            break;
        case ppInclude:
            doIncludeDirective();
            break;
        case ppLine:
            doLineDirective();
            break;
        case ppPragma:
            doPragmaDirective();
            break;
        case ppUndef:
            doUndefDirective(&input);
            break;
        case ppWarning:
            doErrorDirective(false);
            break;
        default:
            fail(errorBadDirectiveName);
            break;
        }
    } else if (word->code != LEX_NEW_LINE) {
        fail(errorMissingDirectiveName);
    }
    // Only a reading that skips the whole group shows what a later one would give.
    if (guard) {
        if (guardName.empty() || taken) {
            stopWatch();
        } else {
            watch->macro = guardName;
            watch->depth = condStates.size();
            watch->phase = GuardWatch::inside;
        }
    }
    while (state() >= condSkipUntaken) {
        Lexem *f = input.front();
        if (f->code == LEX_EOF)
            break;
        if (f->code == LEX_STARTING_HASH) {
            scanDirective();
        } else {
            input.pop_front();
            const bool lineEnd = f->code == LEX_NEW_LINE;
            deleteLexem(f);
            // Whole lines of a skipped group go at once, as long as nothing waits in the input.
            if (lineEnd && input.empty())
                while (scannerServices()->skipPlainLine()) {
                }
        }
    }
}

void Preprocessor::scanDirective() {
    Lexem *hash = input.front();
    input.pop_front();
    deleteLexem(hash);
    Lexem *word = input.front();
    uint32_t line = static_cast<uint32_t>(word->pos.line);
    if (word->code == LEX_NEW_LINE)
        return;
    if (word->code != LEX_IDENTIFIER) {
        MakeErrorLexem(errorMissingDirectiveName, word);
        input.pop_front();
        deleteLexem(word);
        skipDirective(&input, false);
        return;
    }
    int32_t code = KeywordCpp(lexemText(word));
    if (watch)
        watchDirective(code);
    if (code == ppElif && state() == condSkipUntaken) {
        if (doIfOrElifDirective(&input)) {
            state() = condTaken;
            condLines.back() = line;
        }
        return;
    }
    if (code == ppElif && state() == condSkipElse)
        MakeErrorLexem(errorElifAfterElse, word);
    if (code == ppElse && state() == condSkipElse)
        MakeErrorLexem(errorElseAfterElse, word);
    input.pop_front();
    deleteLexem(word);
    switch (code) {
    case ppIf:
    case ppIfdef:
    case ppIfndef:
        skipDirective(&input, true);
        pushCondition(condSkipTaken, line);
        break;
    case ppElse:
        if (state() == condSkipUntaken) {
            skipDirective(&input, false);
            state() = condTakenElse;
            condLines.back() = line;
        } else {
            skipDirective(&input, true);
            if (state() == condSkipTaken) {
                state() = condSkipElse;
                condLines.back() = line;
            }
        }
        break;
    case ppEndif:
        skipDirective(&input, false);
        popCondition();
        break;
    default:
        skipDirective(&input, true);
        break;
    }
}

bool Preprocessor::doIfdefOrIfndefDirective(std::string *read) {
    Lexem *word = input.front();
    input.pop_front();
    bool result = false;
    Lexem *name = input.front();
    if (name->code == LEX_IDENTIFIER) {
        result = findMacro(lexemText(name)) != nullptr;
        if (read)
            *read = lexemText(name);
        input.pop_front();
        deleteLexem(name);
    } else {
        MakeErrorLexem(errorIfdefIdentifier, name->code == LEX_NEW_LINE ? nullptr : name);
    }
    deleteLexem(word);
    skipDirective(&input, false);
    return result;
}

void Preprocessor::doErrorDirective(bool isError) {
    Lexem *word = input.front();
    input.pop_front();
    deleteLexem(word);
    // The text is bounded like a source line; longer messages are cut, never overrun.
    constexpr size_t limit = 1023;
    std::string text;
    for (Lexem *f = input.front(); !isEnd(f); f = input.front()) {
        if (f->spaces)
            text += ' ';
        text += lexemText(f);
        input.pop_front();
        deleteLexem(f);
    }
    if (text.size() > limit)
        text.resize(limit);
    if (isError)
        FatalError(errorDirectiveMessage, text.c_str());
    MakeWarning(errorDirectiveMessage, nullptr, text.c_str());
}

void Preprocessor::doLineDirective() {
    Lexem *word = input.front();
    input.pop_front();
    deleteLexem(word);
    LexemList operand;
    input.pop_front(operand, LEX_NEW_LINE);
    Input raw(operand);
    LexemList list;
    preprocess(list, &raw);
    Input expanded(list);
    Lexem *number = expanded.front();
    auto isNumber = [](const Lexem *lexem) {
        switch (lexem->code) {
        case LEX_INTEGER_LITERAL:
        case LEX_UNSIGNED_INTEGER_LITERAL:
        case LEX_LONG_INTEGER_LITERAL:
        case LEX_LONG_UNSIGNED_INTEGER_LITERAL:
        case LEX_LONG_LONG_LITERAL:
        case LEX_UNSIGNED_LONG_LONG_LITERAL:
        case LEX_PP_NUMBER:
            return true;
        default:
            return false;
        }
    };
    if (!number || !isNumber(number)) {
        MakeErrorLexem(errorLineFormUnsupported, number);
        return;
    }
    expanded.pop_front();
    unsigned long value = std::strtoul(lexemText(number), nullptr, 0);
    // The C standard bounds the line number by 1 and 2147483647, which the line counter holds;
    // a line 0 would leave the next line without a position.
    if (value == 0 || value > 2147483647ul) {
        MakeErrorLexem(errorLineFormUnsupported, number);
        deleteLexem(number);
        return;
    }
    Lexem *file = expanded.front();
    if (file && file->code != LEX_PP_STRING) {
        MakeErrorLexem(errorLineFormUnsupported, file);
        deleteLexem(number);
        return;
    }
    scannerServices()->setLineNumber(static_cast<uint32_t>(value - 1));
    if (file) {
        expanded.pop_front();
        std::string name = literalText(file);
        scannerServices()->setFileName(IRI::addFileName(name.c_str()));
    }
    if (Lexem *extra = expanded.front())
        MakeErrorLexem(errorDirectiveGarbage, extra);
    if (lineDirectives)
        genLineDirective(number, file, false, false);
    else {
        deleteLexem(number);
        if (file)
            deleteLexem(file);
    }
}

void Preprocessor::doIncludeDirective() {
    Lexem *word = input.front();
    input.pop_front();
    ScannerServices *scanner = scannerServices();
    if (scanner->numIncludes() == 255)
        FatalError(errorIncludeNesting, 256);
    std::string name;
    int32_t kind = 0;
    for (int attempt = 0; kind == 0; ++attempt) {
        if (attempt == 0) {
            if (!(name = scanner->includeName(true)).empty())
                kind = 1;
            else if (!(name = scanner->includeName(false)).empty())
                kind = 2;
            if (kind)
                break;
        } else {
            Lexem *f = input.front();
            if (f->code == LEX_PP_STRING) {
                name = literalText(f);
                input.pop_front();
                deleteLexem(f);
                kind = 2;
                break;
            }
            if (f->code == LEX_LESS) {
                input.pop_front();
                deleteLexem(f);
                for (f = input.front(); f->code != TOK_GREATER; f = input.front()) {
                    if (f->code == LEX_NEW_LINE || f->code == LEX_EOF) {
                        MakeErrorLexem(ErrorCode(f->code == LEX_EOF ? 503 : 155), f);
                        break;
                    }
                    name += lexemText(f);
                    input.pop_front();
                    deleteLexem(f);
                }
                if (f->code == TOK_GREATER) {
                    input.pop_front();
                    deleteLexem(f);
                }
                kind = 1;
                break;
            }
        }
        if (attempt > 100) {
            Lexem *f = input.front();
            MakeErrorLexem(errorIncludeName, f, isEnd(f) ? "" : lexemText(f));
            deleteLexem(word);
            skipDirective(&input, false);
            return;
        }
        LexemList operand;
        input.pop_front(operand, LEX_NEW_LINE);
        Input raw(operand);
        LexemList list;
        preprocess(list, &raw);
        input.push_front(list);
        scanner->newFileScan();
    }
    uint32_t line = static_cast<uint32_t>(word->pos.line);
    deleteLexem(word);
    skipDirective(&input, true);
    // With line directives the directive naming the header stands for the include line's end,
    // which then follows the directive that names the includer again.
    Lexem *lineEnd = input.front();
    if (fileLineDirectives && lineEnd->code == LEX_NEW_LINE) {
        input.pop_front();
        deleteLexem(lineEnd);
    }
    // What waits before the header's first lexem: the include line's end, or nothing.
    Lexem *held = nullptr;
    bool plain = true;
    if (!input.empty()) {
        held = input.front();
        input.pop_front();
        plain = held->code == LEX_NEW_LINE && input.empty();
    }
    if (plain && skipGuardedInclude(name.c_str(), kind, held))
        return;
    if (held)
        input.push_front(held);
    scanner->openInclude(name.c_str(), kind);
    pushCondition(condNone, line);
    genStartLineDirective();
    if (plain)
        startWatch(held != nullptr);
}

bool Preprocessor::skipGuardedInclude(const char *name, int32_t kind, Lexem *held) {
    // The include's search is remembered by the file stack once made, so asking where it leads
    // costs no look at the file system after the first time.
    if (guardedFiles.empty())
        return false;
    const auto depth = static_cast<size_t>(std::max(scannerServices()->numIncludes(), 0));
    if (knownGuards.size() <= depth)
        knownGuards.resize(depth + 1);
    std::string key(1, static_cast<char>(kind));
    key += name;
    auto &known = knownGuards[depth];
    auto hit = known.find(key);
    if (hit == known.end()) {
        auto found = guardedFiles.find(scannerServices()->includePath(name, kind));
        if (found == guardedFiles.end())
            return false;
        hit = known.emplace(std::move(key), &found->second).first;
    }
    const IncludeGuard &guard = *hit->second;
    if (!findMacro(guard.macro))
        return false;
    if (fileLineDirectives)
        genLineDirective(spacedLexem(LEX_PP_NUMBER, "1"),
                         spacedLexem(LEX_STRING, guard.lineName.c_str()), false, true);
    LexemList lexems;
    if (!optCompile() && !fileLineDirectives) {
        // Preprocessed text without line directives gives no line for the skipped header: the
        // include line begins a line and its end would only add an empty one, as would the
        // header's own line ends.
        if (held)
            deleteLexem(held);
    } else {
        if (held)
            lexems.push_back(held);
        for (const LineEnd &end : guard.lineEnds) {
            Lexem *lexem = createLexem(LEX_NEW_LINE, end.pos.file, end.pos.line, end.pos.col);
            lexem->spaces = end.spaces;
            lexems.push_back(lexem);
        }
    }
    lexems.push_back(createLexem(PP_INCLUDE_SKIPPED));
    input.push_front(lexems);
    return true;
}

void Preprocessor::startWatch(bool held) {
    const auto depth = static_cast<size_t>(scannerServices()->numIncludes());
    if (guardWatches.size() <= depth)
        guardWatches.resize(depth + 1);
    GuardWatch &opened = guardWatches[depth];
    opened = GuardWatch{};
    opened.phase = GuardWatch::before;
    opened.lineName = currentFileName();
    opened.held = held;
    opened.diagnostics = routedDiagnostics();
    watch = &opened;
}

void Preprocessor::watchLexem(const Lexem *lexem) {
    if (lexem->code != LEX_NEW_LINE)
        stopWatch();
    else if (watch->held)
        watch->held = false;
    else
        watch->lineEnds.push_back(LineEnd{lexem->pos, lexem->spaces});
}

void Preprocessor::watchDirective(int32_t word) {
    if (watch->phase != GuardWatch::inside)
        stopWatch();
    else if (condStates.size() == watch->depth) {
        if (word == ppEndif)
            watch->phase = GuardWatch::after;
        else if (word == ppElse || word == ppElif)
            stopWatch();
    }
}

void Preprocessor::endWatch() {
    if (watch->phase == GuardWatch::after && watch->diagnostics == routedDiagnostics()) {
        guardedFiles[scannerServices()->currentPath()] =
            IncludeGuard{watch->macro, watch->lineName, watch->lineEnds};
    }
    stopWatch();
}

void Preprocessor::findWatch() {
    const int32_t depth = scannerServices()->numIncludes();
    watch = nullptr;
    if (depth >= 0 && static_cast<size_t>(depth) < guardWatches.size() &&
        guardWatches[static_cast<size_t>(depth)].phase != GuardWatch::off)
        watch = &guardWatches[static_cast<size_t>(depth)];
}

namespace {

// The text of a _Pragma operand: the prefix and the quotes dropped, \" and \\ reduced to the
// character; any other escape stays as written.
std::string destringize(const char *spelling) {
    const char *p = spelling;
    if (*p == 'L')
        ++p;
    if (*p == '"')
        ++p;
    const char *end = spelling + std::strlen(spelling);
    if (end > p)
        --end; // the closing quote
    std::string text;
    for (; p < end; ++p) {
        if (*p == '\\' && p + 1 < end && (p[1] == '"' || p[1] == '\\'))
            ++p;
        else if (*p == '\\' && p + 1 < end)
            text += *p++;
        text += *p;
    }
    return text;
}

} // namespace

void Preprocessor::doPragmaOpDirective() {
    Lexem *word = input.front();
    input.pop_front();
    deleteLexem(word);
    // A lexem that does not fit stays in the input: it may be the line end or the end of file.
    if (!acceptLexem(&input, TOK_LPAREN)) {
        MakeErrorLexem(errorPragmaOperatorSyntax, input.front(), "(");
        return;
    }
    Lexem *literal = input.front();
    if (!literal || literal->code != LEX_PP_STRING) {
        MakeErrorLexem(errorPragmaOperatorSyntax, literal, "string literal");
        return;
    }
    input.pop_front();
    std::string text = destringize(lexemText(literal));
    deleteLexem(literal);
    LexemList lexems;
    scannerServices()->parseLexems(text.c_str(), lexems);
    if (!acceptLexem(&input, TOK_RPAREN)) {
        MakeErrorLexem(errorPragmaOperatorSyntax, input.front(), ")");
        freeLexemList(lexems);
        return;
    }
    if (!optCompile()) {
        // A line of its own, so that the output shows a #pragma line wherever the operator was.
        pending.push_back(createLexem(LEX_NEW_LINE));
        pending.push_back(createLexem(LEX_STARTING_HASH));
        Lexem *pragma = createLexem(LEX_IDENTIFIER);
        pragma->setText("pragma");
        pending.push_back(pragma);
        if (!lexems.empty())
            lexems.front()->spaces = true;
        pending.splice(pending.end(), lexems);
        pending.push_back(createLexem(LEX_NEW_LINE));
        return;
    }
    LexemList line;
    line.push_back(createLexem(LEX_NEW_LINE)); // stands in for the directive word
    line.splice(line.end(), lexems);
    line.push_back(createLexem(LEX_NEW_LINE));
    input.push_front(line);
    doPragmaDirective();
}

void Preprocessor::processEndOfFile() {
    while (state() != condNone) {
        if (getFeature(featureMissingEndifWarns))
            MakeWarning(errorMissingEndif, nullptr, condLines.back());
        else
            MakeError(errorMissingEndif, nullptr, condLines.back());
        popCondition();
    }
    ScannerServices *scanner = scannerServices();
    Lexem *eof = input.front();
    input.pop_front();
    if (watch)
        endWatch();
    // The closed file's watch and known guards go; a file opened by the close itself has none.
    const auto closed = static_cast<size_t>(std::max(scanner->numIncludes(), 0));
    guardWatches.resize(std::min(guardWatches.size(), closed));
    knownGuards.resize(std::min(knownGuards.size(), closed));
    scanner->closeSource();
    popCondition();
    findWatch();
    if (scanner->numIncludes() < 0) {
        pending.push_back(eof);
        return;
    }
    deleteLexem(eof);
    continueIncluder();
}

void Preprocessor::continueIncluder() {
    ScannerServices *scanner = scannerServices();
    // The includer's counter holds the include line, and the next line read gets the number set
    // here. A file that follows a begin-list or end-list file has not been read yet: its counter
    // holds -1 and its first line is 1. Lines stop at 2147483647, the largest #line may set.
    uint32_t line = scanner->lineNumber() + 1;
    if (line == 0)
        line = 1;
    else if (line > 2147483647u)
        line = 2147483647u;
    scanner->setLineNumber(line);
    // The last line of a file without a final line end still ends before the includer goes on.
    if (lineOpen && !fileLineDirectives)
        pending.push_back(createLexem(LEX_NEW_LINE, currFileName(), currFileLine(), 0));
    if (fileLineDirectives) {
        char text[16];
        std::snprintf(text, sizeof text, "%lu", static_cast<unsigned long>(line));
        genLineDirective(spacedLexem(LEX_PP_NUMBER, text),
                         spacedLexem(LEX_STRING, currentFileName()), true, false);
        pending.push_back(createLexem(LEX_NEW_LINE, currFileName(), currFileLine(), 0));
    }
}

void Preprocessor::insertMacro(Macro *macro) {
    if (!macros.emplace(macro->name(), macro).second)
        delete macro;
    else
        nameMarks[nameMark(macro->name())] = true;
}

void Preprocessor::removeMacro(Macro *macro) {
    macros.erase(macro->name());
    // Only a directive of the main loop takes a macro out, with nothing waiting in front of the
    // input: no replacement is being built and no marker of one is left in a stream, so the
    // macro goes at once. One still in process (a replacement whose end marker was lost in an
    // argument list) keeps its object, which the in-process set names, until the end.
    if (!isMacroProcess(macro)) {
        delete macro;
        return;
    }
    macro->releaseBody();
    retired.push_back(macro);
}

Macro *Preprocessor::findMacro(std::string_view name) const {
    if (!nameMarks[nameMark(name)])
        return nullptr;
    auto found = macros.find(name);
    return found == macros.end() ? nullptr : found->second;
}

bool Preprocessor::isMacroProcess(const Macro *macro) const {
    return std::find(macrosInProcess.begin(), macrosInProcess.end(), macro) !=
           macrosInProcess.end();
}

void Preprocessor::applyMarker(const Lexem *marker) {
    if (marker->code == PP_MACRO_START)
        macrosInProcess.push_back(static_cast<const Macro *>(marker->id));
    else if (!macrosInProcess.empty())
        macrosInProcess.pop_back();
}

void Preprocessor::preprocess(LexemList &list, Input *in) {
    for (Lexem *f = in->front(); f && f->code != LEX_EOF; f = in->front()) {
        if (f->code == PP_MACRO_START || f->code == PP_MACRO_END) {
            in->pop_front();
            applyMarker(f);
            deleteLexem(f);
        } else if (f->code == LEX_IDENTIFIER && inCondition &&
                   KeywordCpp(lexemText(f)) == ppDefined) {
            passDefinedOperator(list, in);
        } else if (f->code == LEX_IDENTIFIER) {
            checkVaargs(f);
            processIdentifier(list, in, false);
        } else {
            list.push_back(f);
            in->pop_front();
        }
    }
}

void Preprocessor::passDefinedOperator(LexemList &list, Input *in) {
    // Markers between the parts still open and close their replacements.
    auto take = [&](bool (*wanted)(const Lexem *)) {
        for (Lexem *f = in->front(); f; f = in->front()) {
            if (f->code == PP_MACRO_START || f->code == PP_MACRO_END) {
                in->pop_front();
                applyMarker(f);
                deleteLexem(f);
                continue;
            }
            if (!wanted(f))
                return false;
            in->pop_front();
            list.push_back(f);
            return true;
        }
        return false;
    };
    take([](const Lexem *) { return true; }); // `defined`
    bool parenthesised = take([](const Lexem *f) { return f->code == TOK_LPAREN; });
    take([](const Lexem *f) { return f->code == LEX_IDENTIFIER; });
    if (parenthesised)
        take([](const Lexem *f) { return f->code == TOK_RPAREN; });
}

void Preprocessor::processIdentifier(LexemList &list, Input *in, bool topLevel) {
    Lexem *name = in->front();
    Macro *macro = name->add == 0 ? findMacro(lexemSpelling(name)) : nullptr;
    if (macro && isMacroProcess(macro)) {
        name->add = ADD_NO_REPLACE;
        macro = nullptr;
    }
    if (!macro && topLevel && getFeature(featurePragmaOperator) &&
        std::strcmp(lexemText(name), "_Pragma") == 0) {
        doPragmaOpDirective();
        return;
    }
    if (!macro) {
        list.push_back(name);
        in->pop_front();
        return;
    }
    if (macro->isFunctionLike()) {
        LexemList kept;
        kept.push_back(name);
        in->pop_front();
        Lexem *f = in->front();
        for (;
             f && (f->code == LEX_NEW_LINE || f->code == PP_MACRO_START || f->code == PP_MACRO_END);
             f = in->front()) {
            in->pop_front();
            if (f->code == LEX_NEW_LINE) {
                kept.push_back(f);
            } else {
                applyMarker(f);
                deleteLexem(f);
            }
        }
        if (!f || f->code != TOK_LPAREN) {
            list.splice(list.end(), kept);
            return;
        }
        kept.pop_front();
        freeLexemList(kept);
    }
    Lexem *popped = in->front(); // the `(` or the object-like name
    in->pop_front();
    LexemList local;
    macro->replace(this, local, in, name);
    if (popped != name)
        deleteLexem(popped);
    deleteLexem(name);
    in->push_front(local);
}

void Preprocessor::skipDirective(Input *in, bool quiet) {
    for (Lexem *f = in->front(); f && f->code != LEX_NEW_LINE; f = in->front()) {
        if (f->code == LEX_EOF) {
            MakeWarning(errorEndOfFileInDirective, nullptr);
            return;
        }
        if (!quiet)
            MakeWarning(errorDirectiveGarbage, nullptr);
        quiet = true;
        in->pop_front();
        deleteLexem(f);
    }
}

void Preprocessor::doDefineDirective(Input *in) {
    Lexem *word = in->front();
    in->pop_front();
    Lexem *name = in->front();
    if (isEnd(name) || name->code != LEX_IDENTIFIER) {
        MakeErrorLexem(errorDefineIdentifier, isEnd(name) ? nullptr : name);
    } else {
        in->pop_front();
        Lexem *next = in->front();
        bool functionLike = next && next->code == TOK_LPAREN && !next->spaces;
        std::string text = lexemText(name);
        if (KeywordCpp(text.c_str()) == ppDefined) {
            MakeErrorLexem(errorDefinedAsMacroName, name);
        } else {
            checkVaargs(name);
            Macro *old = findMacro(text.c_str());
            try {
                if (old) {
                    bool permissive = getFeature(featurePermissiveRedefinition);
                    if (old->isFunctionLike() != functionLike) {
                        if (permissive)
                            MakeWarning(errorMacroKindChange, nullptr);
                        else
                            MakeErrorLexem(errorMacroKindChange, name);
                    }
                    if (old->isPredefined()) {
                        MakeErrorLexem(errorPredefinedRedefined, name);
                    } else if (permissive && (old->isFunctionLike() || functionLike)) {
                        removeMacro(old);
                        old = nullptr;
                    } else {
                        old->redefine(in);
                    }
                }
                if (!old) {
                    // Held until inserted: a syntax error or a fatal diagnostic (too many
                    // errors) inside the definition leaves nothing behind.
                    std::unique_ptr<Macro> macro(
                        functionLike ? static_cast<Macro *>(new FunctionLikeMacro(text.c_str()))
                                     : new ObjectLikeMacro(text.c_str()));
                    macro->define(in);
                    insertMacro(macro.release());
                }
            } catch (int) {
                // A syntax error in the parameter list abandons the definition.
            }
        }
        deleteLexem(name);
    }
    deleteLexem(word);
    skipDirective(in, false);
}

void Preprocessor::doUndefDirective(Input *in) {
    Lexem *word = in->front();
    in->pop_front();
    Lexem *name = in->front();
    if (isEnd(name) || name->code != LEX_IDENTIFIER) {
        MakeErrorLexem(errorUndefIdentifier, isEnd(name) ? nullptr : name);
    } else {
        in->pop_front();
        checkVaargs(name);
        if (Macro *macro = findMacro(lexemText(name))) {
            if (macro->isPredefined())
                MakeErrorLexem(errorPredefinedUndefined, name);
            else
                removeMacro(macro);
        }
        deleteLexem(name);
    }
    deleteLexem(word);
    skipDirective(in, false);
}

void Preprocessor::definePredefinedMacro(const char *name, const char *value) {
    if (optUndefAll() || optUndefs().count(name))
        return;
    insertMacro(new PredefinedMacro(name, value));
}

void Preprocessor::definePredefinedMacros() {
    insertMacro(new SpecialPredefinedMacro("__LINE__", getLineMacroRepList));
    insertMacro(new SpecialPredefinedMacro("__FILE__", getFileMacroRepList));
    insertMacro(new SpecialPredefinedMacro("__DATE__", getDateMacroRepList));
    insertMacro(new SpecialPredefinedMacro("__TIME__", getTimeMacroRepList));
    if (!getFeature(featureNoCplusplusMacro))
        insertMacro(new PredefinedMacro("__cplusplus", "199711l"));
    definePredefinedMacro("__PNCPP__", "200");
    if (!getFeature(featureNoStdc))
        definePredefinedMacro("__STDC__", "1");
    if (getFeature(featureGnuAttributes)) {
        auto *attribute = new FunctionLikeMacro("__attribute__");
        attribute->defineEmptyMacro(1);
        insertMacro(attribute);
    }
    if (optGNUExtensions())
        definePredefinedMacro("__PNC_GNU_EXTENSION__", "1");
    for (const auto &[name, entry] : optDefines()) {
        if (entry.second)
            definePredefinedMacro(name.c_str(), entry.first.c_str());
        else
            insertMacro(new ObjectLikeMacro(name.c_str(), entry.first.c_str()));
    }
}

} // namespace QOR::FEC
