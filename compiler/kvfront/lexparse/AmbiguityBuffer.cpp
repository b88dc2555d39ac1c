// The ambiguity buffer and its two decisions.
//
// A decision buffers every token it reads, starting with the token that raised the question,
// and finally consumes the current token, so that the parser reads them all again from the
// buffer. A decision taken while the buffer is still being read writes from the buffer's start
// over entries already read and keeps the unread rest after what it wrote: the parser meets every
// token once, in source order.

#include "compiler/kvfront/lexparse/AmbiguityBuffer.h"

#include "compiler/kvfront/driver/FileNames.h"
#include "compiler/kvfront/driver/Messages.h"
#include "compiler/kvfront/driver/TokenCodes.h"
#include "compiler/kvfront/lexparse/ExtendedLexer.h"
#include "compiler/kvfront/lexparse/Lexer.h"
#include "compiler/kvfront/lexparse/TokenBuffer.h"
#include "compiler/kvfront/tables/Lookup.h"
#include "compiler/kvfront/tables/TypeCompare.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

namespace kvfront {

using namespace tok;

bool AmbiguityReading = false;

namespace {

uint8_t buffer[AmbiguityBufferSize];
size_t writeIndex = 0, readIndex = 0, fillMark = 0;
// The buffered tokens from neutralFrom on were read ahead without a decision (the look-past of a
// template-id), so they are read again as if they came from the source; none when it is at
// noneNeutral. tokenStart is where the token read last began.
constexpr size_t noneNeutral = AmbiguityBufferSize;
size_t neutralFrom = noneNeutral, tokenStart = 0;
// A token that a look-past read but could not buffer: it comes after the buffered ones.
int32_t deferredCode = NoLexem;
std::string deferredText;

bool hasSpelling(int32_t code) {
    return (code >= Integer && code <= Character) || code == Identifier || code == NewLine ||
           code == NewFile;
}
bool isStringLiteral(int32_t code) { return code >= String && code <= WideString; }

// The bytes the current token takes in the buffer.
size_t bufferedSize(int32_t code) {
    if (hasSpelling(code))
        return 1 + std::strlen(CurrentTokenText()) + 1;
    if (isStringLiteral(code))
        return 1 + sizeof(int32_t) + CurrentTokenSize() + 1;
    return 1;
}

constexpr int32_t Const = 441, Volatile = 442;

void put(const void *bytes, size_t size) {
    if (writeIndex + size > AmbiguityBufferSize)
        Fatal(8, "Ambiguity Buffer");
    std::memcpy(buffer + writeIndex, bytes, size);
    writeIndex += size;
}

// The current token, consumed, buffered, and the next one made current and buffered too.
int32_t ahead() {
    SaveLexPosition();
    int32_t code = CurrentLexToken();
    BufferToken(code);
    return code;
}

void startDecision() {
    writeIndex = 0;
    if (!AmbiguityReading) {
        readIndex = fillMark = 0;
        neutralFrom = noneNeutral;
    }
}

// Sets the buffered tokens up for reading: the current token is consumed, it comes again from
// the buffer.
void finishDecision() {
    SaveLexPosition();
    size_t neutral = noneNeutral;
    if (AmbiguityReading && readIndex < fillMark) {
        size_t rest = fillMark - readIndex;
        if (writeIndex + rest > AmbiguityBufferSize)
            Fatal(8, "Ambiguity Buffer");
        // The unread rest of a look-past stays neutral where it is moved to.
        if (neutralFrom != noneNeutral)
            neutral = writeIndex + (neutralFrom > readIndex ? neutralFrom - readIndex : 0);
        std::memmove(buffer + writeIndex, buffer + readIndex, rest);
        writeIndex += rest;
    }
    neutralFrom = neutral;
    fillMark = writeIndex;
    readIndex = 0;
    AmbiguityReading = fillMark > 0 || deferredCode != NoLexem;
}

bool isTypeName(Object o) { return o != nullptr && (objKind(o) == 11 || objKind(o) == 13); }

// 0 not a type, 1 a type, 2 a qualified type name followed by "::" "*". following is the
// token read after the name, or NoLexem when nothing was read past it.
int classifyNameAhead(int32_t *following) {
    *following = NoLexem;
    NameRecord *name = CurrentTokenName();
    int32_t status = 1;
    Object found = LookupInDisplay(name, 5, &status);
    if (found == nullptr)
        return isTypeName(LookupInDisplay(name, 1, &status)) ? 1 : 0;
    int32_t next = ahead();
    *following = next;
    if (next != ColonColon)
        return 1;
    Object scope = found;
    for (;;) {
        next = ahead();
        *following = next;
        if (next != Identifier)
            return next == Star ? 2 : 1;
        // A typedef qualifies through the class it names; any other scope that is neither a
        // class nor a namespace has no names to look into.
        if (objKind(scope) == 11 && getType(scope) != nullptr) {
            if (Object cls = ClassOfType(getType(scope)))
                scope = cls;
        }
        if (objKind(scope) != 9 && objKind(scope) != 17)
            return isTypeName(scope) ? 1 : 0;
        Block block = getBlock(scope);
        Object component = objKind(scope) == 9
                               ? LookupInClass(block, CurrentTokenName(), 0, &status)
                               : LookupWithNamespaces(block, CurrentTokenName(), 0, &status);
        if (component == nullptr)
            return isTypeName(scope) ? 1 : 0;
        if (objKind(component) == 13)
            return 1;
        next = ahead();
        *following = next;
        if (next != ColonColon)
            return 1;
        scope = component;
    }
}

int looksLikeDeclaration(int mode);

// Steps 5 and 6 of the test: what follows a name that is not a type.
int afterName(int mode, int32_t opens, int32_t t) {
    if (t == RightParen) {
        int32_t closes = 1;
        for (t = ahead(); t == RightParen; t = ahead())
            ++closes;
        if (opens > closes)
            return 1;
        if (opens < closes)
            return mode == 2 ? 1 : 0;
    } else if (t != LeftParen && t != LeftBracket) {
        return 0;
    }
    if (t == LeftParen || t == LeftBracket || t == Comma || t == Semicolon || t == Assign ||
        t == Const || t == Volatile)
        return 1;
    return IsOperatorToken(t) ? 0 : 1;
}

// Whether the tokens after the current "(" read as a declarator.
int looksLikeDeclaration(int mode) {
    if (TemplateArgumentsOpen())
        return 1;
    for (;;) {
        int32_t opens = 1;
        int32_t t = ahead();
        bool again = false;
        while (!again) {
            if (t == LeftParen) {
                ++opens;
                t = ahead();
                continue;
            }
            if (t == Star || t == Ampersand) {
                t = ahead();
                if (t == Const || t == Volatile || t == RightParen)
                    return 1;
                continue;
            }
            if (t == Identifier) {
                int32_t following = NoLexem;
                int answer = classifyNameAhead(&following);
                if (answer == 2)
                    return 1;
                if (answer == 1) {
                    if (following == NoLexem)
                        following = ahead();
                    if (following != LeftParen)
                        return 1;
                    mode = 1;
                    again = true;
                    continue;
                }
                return afterName(mode, opens, following != NoLexem ? following : ahead());
            }
            if (IsClassKeyToken(t))
                return 1;
            if (!IsSimpleTypeToken(t))
                return 0;
            if (ahead() != LeftParen)
                return 1;
            mode = 1;
            if (TemplateArgumentsOpen())
                return 1;
            again = true;
        }
    }
}

} // namespace

void BufferToken(int32_t code) {
    uint8_t byte = static_cast<uint8_t>(code - 257);
    put(&byte, 1);
    if (hasSpelling(code)) {
        put(CurrentTokenText(), std::strlen(CurrentTokenText()) + 1);
    } else if (isStringLiteral(code)) {
        const char *text = CurrentTokenText();
        size_t size = CurrentTokenSize();
        int32_t length = 0;
        if (size >= sizeof length)
            std::memcpy(&length, text, sizeof length);
        if (length < 0 || static_cast<size_t>(length) > size + 1 - sizeof length)
            length = static_cast<int32_t>(size >= sizeof length ? size + 1 - sizeof length : 1);
        put(&length, sizeof length);
        if (size >= sizeof length)
            put(text + sizeof length, static_cast<size_t>(length));
        else
            put("", 1);
    }
}

int32_t ReadBufferedToken() {
    while (readIndex < fillMark) {
        tokenStart = readIndex;
        int32_t code = buffer[readIndex++] + 257;
        if (hasSpelling(code)) {
            const char *spelling = reinterpret_cast<const char *>(buffer + readIndex);
            size_t size = strnlen(spelling, fillMark - readIndex);
            SetTokenText(spelling, size);
            readIndex += size + 1;
        } else if (isStringLiteral(code)) {
            int32_t length = 0;
            std::memcpy(&length, buffer + readIndex, sizeof length);
            std::string text(reinterpret_cast<const char *>(&length), sizeof length);
            text.append(reinterpret_cast<const char *>(buffer + readIndex + sizeof length),
                        static_cast<size_t>(length > 0 ? length - 1 : 0));
            SetTokenText(text.data(), text.size());
            readIndex += sizeof length + static_cast<size_t>(length);
        } else {
            SetTokenText(TokenText(code), std::strlen(TokenText(code)));
        }
        if (readIndex >= fillMark && deferredCode == NoLexem)
            AmbiguityReading = false;
        if (code == NewLine) {
            SetCurrentLine(static_cast<uint32_t>(std::strtoul(TokenSpelling(), nullptr, 10)));
            continue;
        }
        if (code == NewFile)
            continue;
        return code;
    }
    AmbiguityReading = false;
    if (deferredCode != NoLexem) {
        int32_t code = std::exchange(deferredCode, NoLexem);
        SetTokenText(deferredText.data(), deferredText.size());
        return code;
    }
    return Replaying() ? NextReplayToken() : ScanToken();
}

bool ReadingDecidedTokens() {
    return AmbiguityReading && (neutralFrom == noneNeutral || tokenStart < neutralFrom);
}

void ResetAmbiguityBuffer() {
    writeIndex = readIndex = fillMark = 0;
    neutralFrom = noneNeutral;
    deferredCode = NoLexem;
    AmbiguityReading = false;
}

int32_t ChooseDeclOrExpr(int32_t declarationToken, int32_t expressionToken) {
    if (InDeclarationContext() || InBaseList())
        return declarationToken;
    if (CurrentLexToken() == LeftParen) {
        startDecision();
        BufferToken(LeftParen);
        int answer = looksLikeDeclaration(0);
        finishDecision();
        if (answer <= 0 && !NewSeen()) {
            SetParseContext(ExpressionContext);
            SetExprExpected(1);
            return expressionToken;
        }
    }
    if (NewSeen())
        SetParamListDone(1);
    SetParseContext(DeclarationContext);
    return declarationToken;
}

int32_t ClassifyParenthesis(int32_t t) {
    constexpr int32_t beginsParameters = 352;
    startDecision();
    BufferToken(t);
    int32_t answer = LeftParen;
    if (t == 435 || t == 436 || t == 437 || t == Const || t == Volatile || IsClassKeyToken(t) ||
        IsDeclSpecifierToken(t)) {
        answer = beginsParameters;
    } else if (IsSimpleTypeToken(t)) {
        answer =
            ahead() != LeftParen || looksLikeDeclaration(2) != 0 ? beginsParameters : LeftParen;
    } else if (t == Identifier) {
        int32_t following = NoLexem;
        int kind = classifyNameAhead(&following);
        if (kind == 2) {
            answer = beginsParameters;
        } else if (kind == 1) {
            if (following == NoLexem)
                following = ahead();
            answer = following != LeftParen || looksLikeDeclaration(2) != 0 ? beginsParameters
                                                                            : LeftParen;
        }
    }
    finishDecision();
    return answer;
}

bool MemberPointerAfterTemplateArguments() {
    // The look-ahead gives up, answering no, before it could fill the buffer: an argument list
    // that long is no pointer-to-member's qualifier in any program seen.
    constexpr size_t room = AmbiguityBufferSize / 2;
    // What it reads stays as neutral as it was: the tokens past the buffer's end, the current
    // one unless a decision still being read gave it, and those of an earlier look-past.
    size_t earlier = neutralFrom, neutral = noneNeutral;
    auto neutralRead = [&](bool fromBuffer) {
        return !fromBuffer || (earlier != noneNeutral && tokenStart >= earlier);
    };
    bool fromBuffer = AmbiguityReading;
    int32_t t = CurrentLexToken();
    if (!fromBuffer && bufferedSize(t) > room)
        return false;
    startDecision();
    if (neutralRead(fromBuffer))
        neutral = 0;
    BufferToken(t);
    int32_t angles = 1, nested = 0;
    bool answer = false;
    // A token too long for what is left of the buffer is kept aside, to come after the buffered
    // ones, and ends the look-past.
    auto next = [&] {
        fromBuffer = AmbiguityReading;
        size_t at = writeIndex;
        SaveLexPosition();
        int32_t code = CurrentLexToken();
        if (writeIndex + bufferedSize(code) > AmbiguityBufferSize) {
            deferredCode = code;
            deferredText.assign(CurrentTokenText(), CurrentTokenSize());
            return EndOfInput;
        }
        BufferToken(code);
        if (neutral == noneNeutral && neutralRead(fromBuffer))
            neutral = at;
        return code;
    };
    while (writeIndex < room) {
        if (t == LeftParen || t == LeftBracket) {
            ++nested;
        } else if (t == RightParen || t == RightBracket) {
            if (--nested < 0)
                break;
        } else if (t == Semicolon || t == LeftBrace || t == RightBrace || t == EndOfInput) {
            break;
        } else if (nested == 0 && t == Less) {
            ++angles;
        } else if (nested == 0 && (t == Greater || t == ShiftRight)) {
            angles -= t == Greater ? 1 : 2;
            if (angles <= 0) {
                answer = angles == 0 && next() == ColonColon && next() == Star;
                break;
            }
        }
        t = next();
    }
    finishDecision();
    if (neutral != noneNeutral)
        neutralFrom = neutral < fillMark ? neutral : noneNeutral;
    return answer;
}

bool IsSimpleTypeToken(int32_t code) { return code == 380 || (code >= 425 && code <= 434); }

bool IsClassKeyToken(int32_t code) {
    return code == 467 || code == 469 || code == 471 || code == 472;
}

bool IsDeclSpecifierToken(int32_t code) {
    return code == 356 || code == 357 || code == 384 || code == 438 || code == 440;
}

bool IsOperatorToken(int32_t code) {
    return (code >= 269 && code <= 274) || (code >= 402 && code <= 424) || code == 462 ||
           code == 463;
}

} // namespace kvfront
