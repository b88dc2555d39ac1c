// The writers of kvfront's intermediate code (the .ic text that kvgen reads).
//
// Every record is one line whose first character says its kind: & directives, . line records,
// ) raw text, [ frame records, ] function ends, and operand records that start with their operator
// code and form expression trees in prefix order. Direct writers print a record on OutputFile at
// once. Buffered writers (the names ending in B, and PutLabelDef, PutLabelRecord, PutStabs)
// append it to the line buffer, which FlushLines turns into one string so that a statement's code
// can be made first and put in its place later; the buffer grows as far as a generator needs.
//
// Text fields (names, file names, stabs strings) never add a line or a field to a record: their
// separators and control bytes are written as a backslash and three octal digits.
//
// A write that fails is an error: the first failure seen after a large write or at the close is
// reported, and the closing writers remove a file they could not complete when the run created
// it (a device, a FIFO, a link or a file that was there stays).
#pragma once

#include "compiler/kvfront/driver/Messages.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace kvfront {

// Standard output until an output file is opened.
extern FILE *OutputFile;

// The output file named by -o. Opening fails quietly (the driver reports it); closing reports a
// write failure, removes the incomplete file when the run created it and then returns false.
bool OpenOutputFile(const char *path);
bool CloseOutputFile();
// Closes the output file and removes it when the run created it, for a run that produced
// nothing usable.
void DiscardOutputFile();
// Flushes standard output when it is the output; false, with the failure reported, when a write
// failed.
bool FinishStandardOutput();
// Reports a write failure of OutputFile that happened so far (once); false after one.
bool CheckOutput();

// The -p flag, written into every function head.
void SetProfileFlag(int32_t flag);

// Labels: a record whose first word is its number; numbers run over the whole file from 1.
struct Label {
    int32_t number;
    void *block; // the statement generator's bookkeeping
    int32_t words[2];
};
Label *NewLabel();
// "L%d" of a new number, in pool memory.
char *NewLabelName();
int32_t LabelNumber(const Label *label);
void FreeLabel(Label *label);

// Directives without fields (&2; code, &3; data, &4; uninitialised data, &14;, &22;, &25;).
void PutDirective(int code);
// &18; and &33;1;, once, after the first pass.
void PutLeadingRecords();
// &code;n; (&1; alignment, &5;, &6;, &7; numeric data, &11; jump, &16;, &19;, &20;).
void PutDirectiveNumber(int code, int32_t n);
// &code;text; (&5;, &6;, &7;, &50;, &51; data written as text).
void PutDirectiveValue(int code, const char *text);
// &code;text with no ';' after the text (&10;, &24;, &29;, &30;, &37;).
void PutDirectiveText(int code, const char *text);
// &17;n;name;
void PutDataObject(int32_t words, const char *name);
// &21;label;value;
void PutCase(int32_t label, int32_t value);
// &80;class;name
void PutSymbol(int32_t symbolClass, const char *name);

// &24;name when global, &62;type;size;align;, &13;number;exit;p;name
void PutFunctionHead(int32_t number, int32_t exitLabel, bool global, const char *name,
                     int32_t returnType, int32_t returnSize, int32_t returnAlign);
// &9;exit; &14; ];
void PutFunctionEnd(int32_t exitLabel);
// [number;frame size;t6;13;t
void PutFrame(int32_t function, int32_t frameSize);
// &9;n; of the label, or of a new label when none is given; returns the label.
Label *PutLabelNumber(Label *label);
// &10;name, or a new "L%d" name when none is given; returns the name written.
const char *PutLabelName(const char *name);

// The text of an inline assembly statement, length counting its terminator: one );piece record
// per line, NUL bytes skipped.
void PutRawText(const char *text, size_t length);
// A string literal of n bytes, its terminator included: one &30; record when it ends in NUL and
// its escaped form stays under 117 characters, else one &7; record per byte.
void PutStringData(const char *bytes, size_t n);
// A wide string literal of n characters, its terminator included: one &5; record each.
void PutWideStringData(const int32_t *characters, size_t n);

// .line; or .line;file name; when the file-name table names the place's file.
void PutLine(const SourcePlace *place);

// Operand records.
void PutBinary(int op, int32_t type);                                     // op;type;
void PutUnary(int op, int32_t type);                                      // op;0;type;
void PutObjectOperand(int32_t offset, int32_t type, const char *name);    // 2;...
void PutConstant(int32_t value, int32_t type, const char *name);          // 4;...
void PutFrameOperand(int32_t offset, int32_t reg, int32_t type);          // 95;...
void PutStructAssign(int32_t type, int32_t size, int32_t align);          // 98;...
void PutStructArgument(int32_t type, int32_t size, int32_t align);        // 99;0;...
void PutStructCall(int32_t type, int32_t size, int32_t align);            // 100;...
void PutStructCallNoArguments(int32_t type, int32_t size, int32_t align); // 102;0;...
void PutBitField(int32_t packed, int32_t type);                           // 103;...
void PutFrameAddress(int32_t offset, int32_t reg, int32_t type);          // 112;...
void PutFloatConstant(int32_t type, const char *text);                    // 119;0;0;...

// Stabs records: &56;"string",type,other,desc,value; &58;type,other,desc,value;
// &68;".stab.index","string",type,other,desc,value.
void PutStab(const char *string, int type, int other, int desc, const char *value);
void PutStabn(int type, int other, int desc, const char *value);
void PutStabIndex(const char *string, int type, int other, int desc, int value);

// Buffered writers.
void PutLineB(const SourcePlace *place);
void PutDirectiveB(int code);
void PutDirectiveNumberB(int code, int32_t n);
void PutDirectiveValueB(int code, const char *text);  // &code;text;
void PutDataObjectB(int32_t words, const char *name); // &17;words;name;
void PutStringDataB(const char *bytes, size_t n);
void PutAlignB(int32_t words);   // &1;n;
void PutWordB(const char *text); // &6;text;
void PutCaseB(int32_t label, int32_t value);
void PutLabelDef(const char *name); // &10;name
void PutDirectiveTextB(int code, const char *text);
void PutLabelRecord(int32_t label); // &9;n;
void PutFrameB(int32_t function, int32_t frameSize);
void PutStabs(const char *string, int type, int other, int desc, const char *value);
void PutStabnB(int type, int other, int desc, const char *value);
void PutStabIndexB(const char *string, int type, int other, int desc, int value);
void PutBinaryB(int op, int32_t type);
void PutAssignB(int32_t type);      // 58;type;
void PutReturnValueB(int32_t type); // 120;0;type;
void PutObjectOperandB(int32_t offset, int32_t type, const char *name);
void PutConstantB(int32_t value, int32_t type, const char *name);
void PutFrameOperandB(int32_t offset, int32_t reg, int32_t type);
void PutFrameAddressB(int32_t offset, int32_t reg, int32_t type);

// The buffered lines joined in order into one pool string (freed with FreeString), the buffer
// emptied; none when the buffer is empty.
char *FlushLines();
// FlushLines written on OutputFile; the stream is checked afterwards.
void WriteBufferedLines();
// The number of lines in the buffer.
size_t BufferedLineCount();

// Writers of the generators.
// 4;text;0;type;name: an integer constant given by its decimal text.
void PutConstantText(const char *value, int32_t type, const char *name);
void PutConstantTextB(const char *value, int32_t type, const char *name);
// op;0;type; into the line buffer.
void PutUnaryB(int op, int32_t type);
// 98;type;size;align; into the line buffer.
void PutStructAssignB(int32_t type, int32_t size, int32_t align);

// Forgets the buffer, the label counter and the remembered file name (for a new run).
void ResetWriter();

} // namespace kvfront
