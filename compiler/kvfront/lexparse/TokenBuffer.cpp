// Token buffers, the recording of member-function bodies and their replay.
//
// Recording turns on the source lexer's line reports, so that a replayed body sets the lines of
// its own tokens; each body also starts with the line it began on. Replays nest with classes: a
// class defined in a replayed body replays its own bodies on top of the outer replay, and each
// replay keeps the position it must restore at its end.

#include "compiler/kvfront/lexparse/TokenBuffer.h"

#include "compiler/kvfront/driver/FileNames.h"
#include "compiler/kvfront/driver/MemPools.h"
#include "compiler/kvfront/driver/Messages.h"
#include "compiler/kvfront/driver/TokenCodes.h"
#include "compiler/kvfront/lexparse/ExtendedLexer.h"
#include "compiler/kvfront/lexparse/Lexer.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace kvfront {

using namespace tok;

namespace {

// Tokens pass through a queue of chunks: appendEntry writes at the tail with heap copies of the
// texts, and TokenBufferRead takes from the head and frees as it goes, so a buffer can be read
// only once. RecordBody fills the buffer of the innermost class while RegisterSuspendedMember
// links the members into a ring. StartReplay cuts that ring into a list and pushes a frame on the
// stack `replays`; NextReplayToken then hands out the tokens and NextSuspendedMember the members.
// Tokens do not name their member, so bodies must be recorded in the order in which members are
// registered.
constexpr int32_t Catch = 275, Try = 277;

// These texts are plain null-terminated strings. The range tests here and in isStringLiteral
// depend on the numbering of the token codes.
bool hasSpelling(int32_t code) {
    return (code >= Integer && code <= Character) || code == Identifier || code == NewLine ||
           code == NewFile;
}
bool isStringLiteral(int32_t code) { return code >= String && code <= WideString; }

// The size of a string literal's text copy: its length word and the bytes it counts.
size_t countedSize(const char *text) {
    // Copied out with memcpy because a char pointer need not be aligned for an int32_t.
    int32_t length = 0;
    std::memcpy(&length, text, sizeof length);
    return sizeof length + static_cast<size_t>(length);
}

TokenChunk *newChunk() {
    auto *chunk = static_cast<TokenChunk *>(MemAlloc(sizeof(TokenChunk)));
    std::memset(chunk, 0, sizeof(TokenChunk));
    return chunk;
}

// A string literal may hold zero bytes, so its size comes from the length word; MemFree gets the
// size that appendEntry allocated.
void freeText(int32_t code, char *text) {
    if (text == nullptr)
        return;
    if (isStringLiteral(code))
        MemFree(text, countedSize(text));
    else
        FreeString(text);
}

void appendEntry(TokenBuffer *buffer, int32_t code, const char *bytes, size_t size) {
    // The slot is the running count modulo the chunk size: with 250 entries written, the next goes
    // to slot 50 of the third chunk.
    TokenEntry &entry = buffer->current->entries[buffer->written % TokenChunkEntries];
    entry.code = code;
    entry.text = nullptr;
    if (hasSpelling(code)) {
        entry.text = static_cast<char *>(MemAlloc(std::strlen(bytes) + 1));
        std::strcpy(entry.text, bytes);
    } else if (isStringLiteral(code)) {
        // The size includes the length word, and one zero byte is added after the literal's bytes.
        // For a size of 7, that is 3 bytes, the stored length is 4 and the copy takes 8 bytes. A
        // size of 4 or less gives a length of 1, just the zero byte.
        int32_t length = static_cast<int32_t>(size >= sizeof length ? size - sizeof length + 1 : 1);
        entry.text = static_cast<char *>(MemAlloc(sizeof length + static_cast<size_t>(length)));
        std::memcpy(entry.text, &length, sizeof length);
        std::memset(entry.text + sizeof length, 0, static_cast<size_t>(length));
        if (size > sizeof length)
            std::memcpy(entry.text + sizeof length, bytes + sizeof length, size - sizeof length);
    }
    // The next chunk is made as soon as the hundredth entry fills this one, so current always has
    // a free slot and a reader that finishes a chunk finds another behind it.
    if (++buffer->written % TokenChunkEntries == 0) {
        buffer->current->next = newChunk();
        buffer->current = buffer->current->next;
    }
}

void appendLine(TokenBuffer *buffer) {
    std::string line = std::to_string(CurrentLine());
    appendEntry(buffer, NewLine, line.c_str(), line.size());
}

// The current token, consumed; end of input is fatal while a body is recorded.
int32_t takeRaw() {
    int32_t code = CurrentLexToken();
    if (code == EndOfInput)
        Fatal(4, nullptr);
    SaveLexPosition();
    return code;
}

void recordTaken(TokenBuffer *buffer, int32_t code) {
    appendEntry(buffer, code, TokenSpelling(), TokenSpellingSize());
}

// Records up to and including the next "{".
void recordToBrace(TokenBuffer *buffer) {
    // There is no test for end of input here because takeRaw makes it fatal. The token is recorded
    // before it is consumed, while its spelling is still the current one.
    for (;;) {
        int32_t code = CurrentLexToken();
        recordTaken(buffer, code);
        takeRaw();
        if (code == LeftBrace)
            return;
    }
}

// Records up to and including the "}" that closes the body whose "{" was read.
void recordBraced(TokenBuffer *buffer) {
    // The depth counts only inner braces, as the opening one was consumed by the caller. In "a { b
    // } }" the first "}" takes the depth from 1 to 0 and the second, met at 0, ends the body.
    for (int depth = 0;;) {
        int32_t code = CurrentLexToken();
        if (code == EndOfInput)
            Fatal(4, nullptr);
        recordTaken(buffer, code);
        takeRaw();
        if (code == LeftBrace)
            ++depth;
        else if (code == RightBrace && depth-- == 0)
            return;
    }
}

// One replay: the record whose buffer is read, the members still to open, and the position to
// restore at its end.
struct ReplayFrame {
    SuspendedBodyRecord *record;
    Object nextMember;
    uint32_t line;
    int32_t file;
};
std::vector<ReplayFrame> replays;

} // namespace

TokenBuffer *NewTokenBuffer() {
    auto *buffer = static_cast<TokenBuffer *>(MemAlloc(sizeof(TokenBuffer)));
    buffer->written = buffer->read = 0;
    buffer->first = buffer->current = newChunk();
    buffer->line = static_cast<int32_t>(CurrentLine());
    buffer->file = CurrentFile();
    return buffer;
}

void TokenBufferAppend(TokenBuffer *buffer, int32_t code) {
    appendEntry(buffer, code, TokenSpelling(), TokenSpellingSize());
}

int32_t TokenBufferRead(TokenBuffer *buffer) {
    if (buffer == nullptr || buffer->read >= buffer->written)
        return -1;
    TokenEntry &entry = buffer->first->entries[buffer->read % TokenChunkEntries];
    int32_t code = entry.code;
    // An entry without text gets its spelling from its code. A string is handed back without the
    // zero byte that appendEntry added, so a copy of 8 bytes gives a size of 7 again.
    if (entry.text == nullptr)
        SetTokenText(TokenText(code), std::strlen(TokenText(code)));
    else if (isStringLiteral(code))
        SetTokenText(entry.text, countedSize(entry.text) - 1);
    else
        SetTokenText(entry.text, std::strlen(entry.text));
    freeText(code, entry.text);
    entry.text = nullptr;
    if (++buffer->read % TokenChunkEntries == 0) {
        TokenChunk *next = buffer->first->next;
        MemFree(buffer->first, sizeof(TokenChunk));
        buffer->first = next;
        if (next == nullptr)
            buffer->current = nullptr;
    }
    return code;
}

// Restores only the file and line noted when the buffer was made; the read index stays where it
// is.
void RewindTokenBuffer(TokenBuffer *buffer) {
    SetCurrentFile(buffer->file);
    SetCurrentLine(static_cast<uint32_t>(buffer->line));
}

void FreeTokenBuffer(TokenBuffer *buffer) {
    if (buffer == nullptr)
        return;
    // Starts at the first unread entry, since the texts before it were freed on reading. With 30
    // read and 250 written, the first chunk gives up entries 30 to 99, the second 100 to 199 and
    // the third 200 to 249. A last chunk that is still empty is freed too.
    int32_t index = buffer->read;
    for (TokenChunk *chunk = buffer->first; chunk != nullptr;) {
        for (; index < buffer->written; ++index) {
            TokenEntry &entry = chunk->entries[index % TokenChunkEntries];
            freeText(entry.code, entry.text);
            if ((index + 1) % TokenChunkEntries == 0) {
                ++index;
                break;
            }
        }
        TokenChunk *next = chunk->next;
        MemFree(chunk, sizeof(TokenChunk));
        chunk = next;
    }
    MemFree(buffer, sizeof(TokenBuffer));
}

SuspendedBodyRecord *ClassBodyList() {
    Object cls = FindClassScope();
    Block block = cls != nullptr ? getBlock(cls) : nullptr;
    if (block == nullptr)
        return nullptr;
    auto *record = cellPtr<SuspendedBodyRecord>(block, 4);
    if (record == nullptr) {
        record = static_cast<SuspendedBodyRecord *>(TableAlloc(sizeof(SuspendedBodyRecord)));
        setCellPtr(block, 4, record);
    }
    return record;
}

TokenBuffer *ClassBodyBuffer() {
    SuspendedBodyRecord *record = ClassBodyList();
    if (record == nullptr)
        return nullptr;
    if (record->buffer == nullptr)
        record->buffer = NewTokenBuffer();
    return record->buffer;
}

void RegisterSuspendedMember(Object member) {
    SuspendedBodyRecord *record = ClassBodyList();
    if (record == nullptr)
        return;
    auto isFunction = [](Object o) {
        int32_t kind = objKind(o);
        return kind == 6 || kind == 7 || kind == 8 || kind == 19;
    };
    // For an object of another kind, the function is taken from cell 2 of the type of the current
    // block's last object. If that gives nothing, no member is registered.
    if (member != nullptr && !isFunction(member)) {
        Object last = LastObject(CurrentBlock());
        TypeChain type = last != nullptr ? getType(last) : nullptr;
        member = type != nullptr ? reinterpret_cast<Object>(type[2]) : nullptr;
        if (member == nullptr)
            return;
        // A declaration that an error left as no function (a destructor refused as a second
        // declaration of the class's name) has its body read by a record of its own.
        if (!isFunction(member))
            member = nullptr;
    }
    // A placeholder takes the member's place in the ring, so that the members after it still meet
    // their own bodies.
    if (member == nullptr)
        member = NewNamedObject(FindOrAddName("ERROR"), 7);
    // lastMember points at the newest member, whose link leads back to the oldest. After A, B and
    // C the links are A to B, B to C and C to A, so appending and finding the first both take one
    // step.
    if (record->lastMember == nullptr) {
        setSuspended(member, member);
    } else {
        setSuspended(member, getSuspended(record->lastMember));
        setSuspended(record->lastMember, member);
    }
    record->lastMember = member;
}

void RecordBody(int kind) {
    TokenBuffer *buffer = ClassBodyBuffer();
    if (buffer == nullptr)
        return;
    SetRecording(1);
    // Each body opens with this marker and its line, which keeps the bodies apart in the one
    // buffer that the class's members share.
    appendEntry(buffer, xlxm::NextSuspendedBody, "", 0);
    appendLine(buffer);
    if (kind == 0) {
        appendEntry(buffer, 459, "", 0);
        recordBraced(buffer);
    } else if (kind == 1) {
        appendEntry(buffer, 460, "", 0);
        recordToBrace(buffer);
        recordBraced(buffer);
    } else {
        // For "try { a } catch (E) { b }" the record holds 461, 459, "a }", "catch (E) {" and "b
        // }". The codes 460 and 459 are written where the ":" or the opening token was consumed.
        appendEntry(buffer, 461, "", 0);
        if (CurrentLexToken() == Colon) {
            takeRaw();
            appendEntry(buffer, 460, "", 0);
            recordToBrace(buffer);
        } else {
            takeRaw();
            appendEntry(buffer, 459, "", 0);
        }
        for (;;) {
            recordBraced(buffer);
            // Line reports after a "}" are held back until the next token is known. They join the
            // record only if a handler follows; otherwise the body has ended and they are dropped.
            std::vector<std::string> lines;
            while (CurrentLexToken() == NewLine) {
                lines.emplace_back(CurrentTokenText());
                SaveLexPosition();
            }
            if (CurrentLexToken() != Catch)
                break;
            for (const std::string &line : lines)
                appendEntry(buffer, NewLine, line.c_str(), line.size());
            recordToBrace(buffer);
        }
    }
    SetRecording(0);
}

void StartReplay() {
    SuspendedBodyRecord *record = ClassBodyList();
    if (record == nullptr || record->buffer == nullptr || record->lastMember == nullptr)
        return;
    // The last member's link leads to the first. Setting it to null turns the ring into a list
    // that ends, which is how NextSuspendedMember knows that no member is left.
    auto *first = static_cast<Object>(getSuspended(record->lastMember));
    setSuspended(record->lastMember, nullptr);
    // The position is saved before RewindTokenBuffer overwrites it.
    replays.push_back(ReplayFrame{record, first, CurrentLine(), CurrentFile()});
    RewindTokenBuffer(record->buffer);
}

void NextSuspendedMember() {
    if (replays.empty()) {
        LevelUp();
        return;
    }
    ReplayFrame &frame = replays.back();
    Object member = frame.nextMember;
    if (member == nullptr) {
        LevelUp();
        return;
    }
    // The frame moves on to the following member before this one's scope is opened.
    frame.nextMember = static_cast<Object>(getSuspended(member));
    PushScope(member);
}

int32_t NextReplayToken() {
    // Needs a replay in progress, which Replaying tells, as back() on an empty vector is
    // undefined.
    ReplayFrame &frame = replays.back();
    for (;;) {
        int32_t code = TokenBufferRead(frame.record->buffer);
        // Line entries are used up here and not returned: one with the text "42" makes 42 the
        // current line, and the loop reads on.
        if (code == NewLine) {
            SetCurrentLine(static_cast<uint32_t>(std::strtoul(TokenSpelling(), nullptr, 10)));
            continue;
        }
        if (code == NewFile)
            continue;
        if (code != -1)
            return code;
        // At the end of the buffer the record is emptied, so the class can record again, and the
        // position from before the replay returns. The frame is a reference into the vector, so
        // pop_back must come after its last use.
        FreeTokenBuffer(frame.record->buffer);
        frame.record->buffer = nullptr;
        frame.record->lastMember = nullptr;
        SetCurrentLine(frame.line);
        SetCurrentFile(frame.file);
        replays.pop_back();
        SetParseContext(DeclarationContext);
        SetTokenText("", 0);
        return xlxm::EndSuspended;
    }
}

bool Replaying() { return !replays.empty(); }

// Drops all replays in progress with their unread tokens, without restoring a position.
void ResetReplay() {
    for (ReplayFrame &frame : replays) {
        FreeTokenBuffer(frame.record->buffer);
        frame.record->buffer = nullptr;
    }
    replays.clear();
}

} // namespace kvfront
