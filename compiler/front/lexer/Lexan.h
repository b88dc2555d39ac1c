// The scanner: source lines, characters, lexems, include names, the text services of the
// preprocessor (splitting, stringizing, pasting), and the reading and conversion of literals and
// preprocessing numbers with the character-set conversions they use.
//
// The scanner reads one logical line at a time into its line buffer and never calls the
// preprocessor; the preprocessor and the primary feed pull lexems from it through lexem_.

#pragma once

#include "compiler/base/files/FileTable.h"
#include "compiler/base/kernel/FrontEndServices.h"
#include "compiler/front/lexer/Lexem.h"

#include <cstdint>
#include <iosfwd>
#include <string>

namespace QOR::IRI {
struct XSYM;
}

namespace QOR::FEC {

// Room of the line buffer: a logical line of up to SOURCE_LINE_LIMIT - 1 characters, its
// terminator and a zero byte.
constexpr int32_t SOURCE_LINE_LIMIT = 65536;
// The default room of a paste result array: lexems and the closing null entry.
constexpr int32_t CONCATENATE_CAPACITY = 16;

// ---- Source files ----

// Opens path as the main source (type 0), a system include (1) or a user include (2) and makes
// it the current position; a file that cannot be opened is fatal 1, 502 or 501.
bool openSourceFile(const char *path, FrontEndServices::ModuleType type);
// Closes the current file and returns to the one that included it; a file to include after the
// main source that cannot be opened is fatal 501.
void closeSource();
// The input stream of the current file, or null.
std::istream *currFile();
FTB::SourcePos &currPos();
int32_t &currFileName();
int32_t &currFileLine();
int32_t &currLineCol();
const char *currFullFilePath();

// ---- Lines and characters ----

void readLine(bool noJoin);
char skipSplits();
// At the end of the current line (currSym() answers 0): takes its line feed, answered as '\n',
// or at the end of the line buffer reads the next line without taking any of its characters,
// answered as 0. Answers END_OF_FILE when there is no next line to read.
char skipLineEnd();
char currSym();
char nextSym();
void move();
void move2();
char movetrying();
const char *&currPtr();
void NewFileScan();
// Empties the line buffer after a file switch, so that the next lexem is scanned from the next
// line of the current file and no line end is made for the emptied buffer. With `numbered`, the
// line counter already holds the number of that next line (an includer going on after the
// included file), else the next line is counted as the line after the counter's.
void restartLine(bool numbered = false);
// The line number of the first physical line in the buffer.
int32_t &sourceLineNumber();
// True at the start of a line until the first lexem other than '#'.
bool &afterNewLine();

// ---- Lexems ----

Lexem *lexem_();
// Right after lexem_ answered a line end at the end of the line buffer: reads the next line and,
// when its lexems could only be dropped by a skipped group (no directive, comment, literal,
// splice, form feed, or character of another code page), takes it with its line end, leaving
// the scanner as lexem_ would have. Answers whether it did; otherwise the scanner stands where
// it stood, or at the start of the line just read.
bool SkipPlainLine();
Lexem *QCharSequence();
Lexem *HCharSequence();
// The name that HCharSequence (system) or QCharSequence would make a lexem of, as text only;
// false where they answer null.
bool IncludeNameText(bool system, std::string &name);
// Replaces the lexems in out by those scanned from text.
void ParseLexems(LexemList *out, const char *text);
void Stringize(LexemList *in, LexemList *out);
// The text of that string literal: the spellings between double quotes, one blank where a lexem
// (not the first) or a placeholder before it had white space, quotes and backslashes of string
// and character literals escaped.
std::string StringizedText(const LexemList &in);
std::string Stringize(const char *text);
// The lexems of a ## b, appended to out; an invalid paste gives more than one.
void Concatenate(const Lexem *a, const Lexem *b, LexemList *out);
// The same into the array out of capacity entries: at most capacity - 1 lexems (the rest of an
// invalid paste is dropped), then a null entry, whose place is returned.
Lexem **Concatenate(const Lexem *a, const Lexem *b, Lexem **out,
                    int32_t capacity = CONCATENATE_CAPACITY);

// Whether code point cp may begin (start) or continue an identifier (C++11 Annex E).
bool identifierCodePoint(uint32_t cp, bool start);

// ---- Literals ----

enum LiteralKind : int32_t { noLiteral = 0, narrowKind, utf8Kind, wideKind, utf16Kind, utf32Kind };
LiteralKind stringKind(int code);

bool tryLiteral(char c, Lexem **out);
Lexem *Literal();
Lexem *rawLiteral(FTB::SourcePos start, LiteralKind kind);
Lexem *PpNumber();

void ProcessLiteral(Lexem *lexem, bool deferOnly, LiteralKind kind);
void ProcessPpNumber(Lexem *lexem);
IRI::XSYM *makeLiteralOperatorId(const char *suffix);

// ---- The source code page and Unicode ----

// Selects the source code page: that of the locale named by the source language option, or code
// page 1251 when the option is empty or names no locale. The choice is private to the
// conversions here; the process locale is never changed, so the month names of __DATE__ and the
// reading of numbers in #if stay those of the C locale.
void setSourceLocale();
// The code point of one source byte, 0xFFFFFFFF when the code page has none for it.
uint32_t sourceCodePoint(unsigned char byte);

std::string cnvStringToUTF8(const char *s);
std::u16string cnvStringToUTF16(const char *s);
std::u32string cnvStringToUTF32(const char *s);
int cnvCharToUTF16(unsigned short *out, const char *s, int n);
unsigned cnvCharToUTF32(const char *s, int n);
int cnvToChar(unsigned cp, char *out);
int cnvToUTF8(unsigned cp, char *out);
int cnvFromUTF8(unsigned *cp, const char *s);
int cnvUTF32ToUTF16(unsigned cp, unsigned short *out);
int cnvUTF16ToUTF32(unsigned *cp, const unsigned short *s);
std::u16string cnvStringUTF32ToUTF16(const char32_t *s);
std::u32string cnvStringUTF16ToUTF32(const char16_t *s);
std::u32string cnvStringUTF8ToUTF32(const char *s);
std::u16string cnvStringUTF8ToUTF16(const char *s);

} // namespace QOR::FEC
