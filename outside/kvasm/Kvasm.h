// kvasm: the chip assembler standing in for the one the kit expects, as a library.
//
// `runKvasm` is the whole program: command line, assembly, object file. Inside, the source is
// read into statements (Source.cpp), assembled into sections and symbols (Assembler.cpp, with
// the instruction texts in Instructions.cpp and the expressions in Expression.cpp), its DWARF
// directives or -ga line table made into the debug sections (DwarfDirectives.cpp, with the bytes of
// each section in DwarfSections.cpp) and written as a relocatable ELF object (Object.cpp). Any
// error is reported as "file:line: error: text" and leaves no object.
#pragma once

#include "isa/Encoder.h"

#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace kvasm {

// The relocation types of tools/objfile/Relocations.def that kvasm writes.
inline constexpr uint8_t kAbsolute = 1, kRelative = 2, kByteOffset = 3;

// The largest alignment `.align N;` takes, in words (the linker's limit of 64 KiB).
inline constexpr uint32_t kMaxAlignWords = 0x4000;

// The most words a unit's sections hold together (the largest size a declaration takes), so
// that sizes, `dup` counts and alignments cannot wrap a section's size or fill the memory.
inline constexpr uint32_t kMaxUnitWords = 1u << 24;

struct Options {
    mnemonic::Generation generation = mnemonic::Generation::KV2103;
    uint16_t machine = 17;
    std::vector<std::string> includeDirs;
    bool lineTable = false; // -ga
    std::string input;
    std::string output;
};

// Where a token came from, after the #line directives of the preprocessor.
struct Position {
    std::string file;
    int line = 0;
};

struct SourceToken {
    mnemonic::Token token;
    int position; // index into Source::positions
};

// The statements of a source: its tokens in order, includes and imports read in place.
struct Source {
    std::vector<SourceToken> tokens;
    std::vector<Position> positions;
};

// Collects the errors of one run.
class Diagnostics {
public:
    explicit Diagnostics(std::ostream &out) : out_(out) {}
    void error(const Position &where, const std::string &text);
    void error(const std::string &text); // not tied to a line
    int count() const { return count_; }

private:
    std::ostream &out_;
    int count_ = 0;
};

// Reads `path` and what it includes and imports. False after an error it has reported.
bool readSource(const std::string &path, const Options &options, Source &source,
                Diagnostics &diagnostics);

// A value of an expression: a number (integer or floating) or a symbol plus an integer.
struct Value {
    bool isFloat = false;
    double real = 0;
    uint64_t integer = 0;
    std::string symbol; // empty for a plain number
    uint32_t word() const;
};

// One relocation: the word at `offset` of its section refers to `symbol`, or, when `symbol` is
// empty, to the start of the unit's section `section` (through its section symbol). Offsets
// count words in a program section, bytes in a debug section.
struct Relocation {
    uint32_t offset;
    uint8_t type;
    std::string symbol;
    int section = -1;
};

struct Section {
    enum Kind { Code, Data, Bss, Debug };
    std::string name;
    Kind kind;
    std::vector<uint32_t> words;
    std::vector<uint8_t> bytes; // a Debug section's contents
    uint32_t bssWords = 0;      // the size of a Bss section
    uint32_t alignWords = 2;    // the largest alignment asked in the section, in words
    std::vector<Relocation> relocations;
    // Delay slots of the last `delayed` transfer still to fill: the section's size that ends them.
    uint32_t slotEnd = 0;
    bool inSlots = false;
    uint32_t size() const { return kind == Bss ? bssWords : static_cast<uint32_t>(words.size()); }
};

// A source line at a code address (in words): one row of the line table.
struct LineRow {
    uint32_t address;
    uint32_t file; // the line table's file number, from 1
    uint32_t line;
    int position = -1; // of the line entry, for messages
};

// The rows of one stretch of code in one section, from `start` up to `end` (word addresses).
struct LineSequence {
    int section;
    uint32_t start;
    uint32_t end = 0;
    std::vector<LineRow> rows;
};

struct Symbol {
    enum Kind { Unknown, Label, Word };
    std::string name;
    Kind kind = Unknown;
    int bind = -1; // -1 none given, else STB_LOCAL, STB_GLOBAL or STB_WEAK
    bool external = false;
    bool common = false;
    bool defined = false;
    bool isConstant = false;
    Value constant;
    int section = -1;
    uint32_t value = 0; // in words
    uint32_t size = 0;  // in words
    int declaredAt = -1;
    int firstUse = -1;
};

// The assembled unit.
struct Unit {
    std::vector<Section> sections;
    std::map<std::string, Symbol> symbols;
    std::vector<std::string> symbolOrder; // names in the order they first appeared
    // The DWARF directives that build the debug sections at the end, in text order (line entries
    // and sequences excepted: they are the `sequences`).
    std::vector<std::vector<SourceToken>> debugStatements;
    std::vector<LineSequence> sequences;
    bool hasDebug = false; // the text carries DWARF directives
    // With -ga: a sequence per code section, one row per instruction line, and the files named.
    std::vector<LineSequence> sourceLines;
    std::vector<std::string> sourceFiles;
};

// The words of one instruction statement.
struct Instruction {
    std::vector<uint32_t> words;
    bool hasConstant = false;
    Value constant;
    bool relative = false; // the constant is a distance from the instruction
    bool transfer = false; // a jump, call or return: it has delay slots
    bool delayed = false;
};

// Expression reading over a token range; Assembler.cpp provides the symbol lookup.
class ExpressionReader {
public:
    virtual ~ExpressionReader() = default;
    // The value of a named constant, or a symbol reference; false with `error` for a name that
    // cannot stand in an expression.
    virtual bool lookup(const std::string &name, int position, Value &value,
                        std::string &error) = 0;
    // Reads an expression from tokens[at]; advances `at`.
    bool read(const std::vector<SourceToken> &tokens, size_t &at, Value &value, std::string &error);
    // Words that end an expression (the encoder's keywords).
    const mnemonic::Encoder *encoder = nullptr;

private:
    bool sum(const std::vector<SourceToken> &tokens, size_t &at, Value &value, std::string &error);
    bool term(const std::vector<SourceToken> &tokens, size_t &at, Value &value, std::string &error);
};

// Encodes one statement's tokens; false with `error` when no instruction reads so.
bool encodeInstruction(const std::vector<SourceToken> &tokens, const mnemonic::Encoder &encoder,
                       ExpressionReader &expressions, Instruction &out, std::string &error);

// "KV2103", "KV2104" or "second-generation", for messages.
std::string generationName(const mnemonic::Encoder &encoder);

// The nul instruction word of a generation (no operation in either half).
uint32_t nulWord(const mnemonic::Encoder &encoder);

// Assembles the source into the unit. False after errors it has reported.
bool assemble(const Source &source, const Options &options, Unit &unit, Diagnostics &diagnostics);

// Builds the debug sections of the unit from its DWARF directives, or with -ga its source line
// table, and appends them to its sections. False after errors it has reported.
bool buildDebugSections(const Source &source, const Options &options, Unit &unit,
                        Diagnostics &diagnostics);

// Writes the unit as a relocatable object; false after an error it has reported.
bool writeObject(const Unit &unit, const Options &options, Diagnostics &diagnostics);

// The program: options, assembly, object. Answers the exit status.
int runKvasm(int argc, char **argv, std::ostream &err);

} // namespace kvasm
