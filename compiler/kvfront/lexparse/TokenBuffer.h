// Token buffers and recorded bodies: the member-function bodies of a class, kept as tokens until
// the class is complete and then fed back to the parser.
//
// A token buffer holds entries of {code, text} in chunks of 100; the text is a heap copy of the
// spelling of identifiers, numbers, characters, NewLine and NewFile tokens (for string and wide
// literals a 32-bit length and the bytes), none for the others. A class's recorded-body record
// sits in cell 4 of its block: its buffer and the last member whose body it holds; those members
// form a ring through their suspended-body cell.
#pragma once

#include "compiler/kvfront/tables/Tables.h"

#include <cstdint>

namespace kvfront {

constexpr int32_t TokenChunkEntries = 100;

struct TokenEntry {
    int32_t code;
    char *text;
};
struct TokenChunk {
    TokenEntry entries[TokenChunkEntries];
    TokenChunk *next;
};
struct TokenBuffer {
    int32_t written;
    int32_t read;
    TokenChunk *first;
    TokenChunk *current;
    int32_t line;
    int32_t file;
};
struct SuspendedBodyRecord {
    TokenBuffer *buffer;
    Object lastMember;
};

TokenBuffer *NewTokenBuffer();
// Appends the code with the source lexer's current token text.
void TokenBufferAppend(TokenBuffer *buffer, int32_t code);
// The next code, its text restored into the source lexer's token text (freed after use, each
// chunk freed once read); -1 at the end.
int32_t TokenBufferRead(TokenBuffer *buffer);
void RewindTokenBuffer(TokenBuffer *buffer);
void FreeTokenBuffer(TokenBuffer *buffer);

// The record of the innermost class scope (made on first use) and its buffer.
SuspendedBodyRecord *ClassBodyList();
TokenBuffer *ClassBodyBuffer();
void RegisterSuspendedMember(Object member);
// Records a body that starts at "{" (kind 0), at a ctor-initializer's ":" (1) or at a function
// try block's "try" (2); the starting token is consumed.
void RecordBody(int kind);
void StartReplay();
void NextSuspendedMember();
// The next replayed token for NextRawToken.
int32_t NextReplayToken();
// Whether a body is being replayed.
bool Replaying();
void ResetReplay();

} // namespace kvfront
