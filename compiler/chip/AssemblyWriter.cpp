// The assembly text writer: the file's declarations, data sections and initial values, the code
// of every function with its prologue and epilogues, the list of static constructors, and the
// places of the debug directives.

#include "compiler/chip/AssemblyWriter.h"

#include "compiler/base/files/FileTable.h"
#include "compiler/base/kernel/Unavailable.h"
#include "compiler/chip/DwarfDirectives.h"
#include "compiler/chip/FrameRules.h"
#include "compiler/chip/InstGenerator_KV2103.h"
#include "compiler/chip/KV2103Operation.h"
#include "compiler/ici/CompilationUnit.h"
#include "compiler/ici/OpType.h"
#include "compiler/ici/ProcessorSpecific.h"
#include "compiler/ici/SourceComments.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <stack>
#include <stdexcept>
#include <unordered_set>
#include <utility>

namespace QOR::LCG::KV {

using ICI::CompilationUnit;
using ICI::Function;
using ICI::InitElement;
using ICI::Variable;

namespace {

// The operand types of the chip's types table.
enum ChipType : int {
    tInt = 1,
    tUnsigned = 2,
    tLong = 3,
    tUnsignedLong = 4,
    tLongLong = 5,
    tUnsignedLongLong = 6,
    tFloat = 7,
    tDouble = 8,
    tLongDouble = 9,
    tPointer = 10,
};

// The length of the usage vector, which the register counter indexes by register number, 0 to 60.
constexpr int kRegisterCounts = 61;

// A decimal text with an optional sign, modulo 2^64: "-1" and "18446744073709551615" give the
// same 64 bits.
uint64_t readModulo64(const std::string &text) {
    // Leading blanks are skipped and reading stops at the first character that is not a digit, so
    // an empty text gives 0.
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    uint64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = value * 10 + uint64_t(text[i] - '0');
    // Unsigned subtraction wraps by definition: "-1" reads 1 and gives 2^64 - 1, the two's
    // complement pattern the data needs.
    return negative ? uint64_t(0) - value : value;
}

// The low word goes first: 4294967301, which is 2^32 + 5, is written as "5, 1".
void writeWords(std::ostream &out, uint64_t bits) {
    out << uint32_t(bits) << ", " << uint32_t(bits >> 32);
}

// These are the types PrintData writes through writeWords, so the two lists must stay in step;
// values relies on this test to keep " dup " away from pairs.
bool isTwoWord(int type) {
    return type == tLong || type == tUnsignedLong || type == tLongLong ||
           type == tUnsignedLongLong || type == tDouble || type == tLongDouble;
}

// Elements that may be written once with " dup n": single-word numbers. Strings, wide strings
// and two-word numbers are several values, so a count after them would repeat only the last.
bool compressible(const InitElement &element) {
    return element.getKind() == ICI::ikData && !isTwoWord(int(element.getType()));
}

// Type and kind are compared as well as the value, since the same value under another type may be
// written as other words.
bool sameValue(const InitElement &a, const InitElement &b) {
    return a.value() == b.value() && a.getType() == b.getType() && a.getKind() == b.getKind();
}

// A null answer means that the variable gets no data section; dataSections tests for it before
// writing anything.
const char *dataBindWord(ICI::VariableBind bind) {
    switch (bind) {
    case ICI::vbGlobal:
        return "global ";
    case ICI::vbStatic:
        return "local ";
    case ICI::vbWeak:
        return "weak ";
    default:
        return nullptr;
    }
}

// Unlike dataBindWord this never answers null: other bindings give an empty text, which can be
// streamed directly.
const char *functionBindWord(ICI::FunctionBind bind) {
    switch (bind) {
    case ICI::fbGlobal:
        return "global ";
    case ICI::fbLocal:
        return "local ";
    case ICI::fbWeak:
        return "weak ";
    default:
        return "";
    }
}

// Pseudo operations that stand alone are dropped before this check; whatever else is to be printed
// must be an AsmOperation, and a wrong one stops the writing with an exception.
const ICI::AsmOperation &chipOperation(const ICI::Operation *operation) {
    const auto *chip = dynamic_cast<const ICI::AsmOperation *>(operation);
    if (chip == nullptr)
        throw std::logic_error("the assembly writer met an operation that is not the chip's");
    return *chip;
}

// Closes the bracket that the caller opened with "//<". The file number is fetched with the line
// and column but is not written.
void writePosition(std::ostream &out, const ICI::ExprTab &table, ICI::Expr position) {
    int line = 0, file = 0, column = 0;
    table.getSourceLine(position, line, file, column);
    out << line << ',' << column << '>';
}

} // namespace

// The map is keyed by the function's address and filled at the end of UnitWriter::function, so a
// function has no entry before its text is made.
std::map<const ICI::Function *, std::vector<int>> &blockIdxMap() {
    static std::map<const ICI::Function *, std::vector<int>> orders;
    return orders;
}

std::string convertIdentifier(const std::string &text) {
    std::string converted = text;
    for (char &c : converted)
        if (c == '\\')
            c = '.';
    return converted;
}

// The result always carries its quotes: an empty name with default ".text" gives ".text", and both
// "fast" and ".fast" give ".fast". The test for an empty name must come first, because front and
// back need at least one character.
std::string sectionName(const std::string &name, const std::string &defaultName) {
    if (name.empty())
        return '"' + defaultName + '"';
    // The length test keeps a single quote character, which is both front and back, from passing
    // as a quoted name.
    if (name.size() >= 2 && name.front() == '"' && name.back() == '"')
        return name;
    if (name.front() == '.')
        return '"' + name + '"';
    return "\"." + name + '"';
}

void printString(std::ostream &out, const std::string &text) {
    out << '"';
    // Taking the bytes as unsigned keeps those above 127 positive, so each fits three octal
    // digits.
    for (unsigned char c : text) {
        if (c == '\\') {
            out << "\\\\";
        } else if (c == '"') {
            // A quote inside the text is doubled, while a backslash is escaped by another
            // backslash.
            out << "\"\"";
        } else if (c >= 0x20 && c < 0x7F) {
            out << char(c);
        } else {
            // Room for the backslash, three digits and the terminating null. Three digits are
            // always written, so a digit that follows in the text is not taken into the escape: a
            // line feed before "7" gives \0127.
            char octal[5];
            std::snprintf(octal, sizeof octal, "\\%03o", unsigned(c));
            out << octal;
        }
    }
    out << '"';
}

// Writes the value alone; separators between elements and repeat counts belong to values.
void PrintData(std::ostream &out, const InitElement &element, const ICI::TypesTable &types) {
    const std::string &value = element.getValue();
    switch (element.getKind()) {
    case ICI::ikData:
        switch (int(element.getType())) {
        case tInt:
        case tUnsigned:
        case tPointer:
            out << types.getType(element.getType())->print(value);
            break;
        case tLong:
        case tUnsignedLong:
        case tLongLong:
        case tUnsignedLongLong:
            writeWords(out, readModulo64(value));
            break;
        // The float is written as the integer with the same bits: 1.0 gives 1065353216. The value
        // is narrowed to float first, so the pattern is that of the single-precision number.
        case tFloat: {
            const float single = float(ICI::OpTypeFloat::Value(value));
            int32_t bits = 0;
            std::memcpy(&bits, &single, sizeof bits);
            out << bits;
            break;
        }
        case tDouble:
        // A long double has the 64 bits of a double here. The value 1.0 has the bits
        // 0x3FF0000000000000 and is written as "0, 1072693248".
        case tLongDouble: {
            const double full = ICI::OpTypeFloat::Value(value);
            uint64_t bits = 0;
            std::memcpy(&bits, &full, sizeof bits);
            writeWords(out, bits);
            break;
        }
        default:
            break;
        }
        break;
    case ICI::ikString:
        printString(out, value);
        break;
    case ICI::ikWString: {
        // Each byte is one character of the C locale; a byte above 127 is written as its value.
        bool first = true;
        for (unsigned char c : value) {
            // The bytes of "AB" come out as " 65, 66", one number for each; an empty value writes
            // nothing.
            out << (first ? " " : ", ") << int(c);
            first = false;
        }
        break;
    }
    // The target's name is converted as in its declaration, so both spell the same symbol; the
    // element's value is the offset added to it.
    case ICI::ikReference:
        out << convertIdentifier(element.getTarget()) << " + " << value;
        break;
    default:
        break;
    }
}

// One unit's writing. Everything goes through one stream, whose buffer is a function's kept
// text while that function is made early, and the output when the unit is written.
class AssemblyWriter::UnitWriter {
public:
    // The settings and the counter are held by reference and belong to the AssemblyWriter, so this
    // object must not outlive it. Source comments need the unit's file table and are left out
    // without one; the DWARF writer exists only with debug information, and later code tests
    // dwarf_ instead of the switch.
    UnitWriter(ICI::ProcessorSpecific &processor, int generatorKind, const OutputSettings &settings,
               const RegisterCounter &counter, CompilationUnit &unit)
        : processor_(processor), generatorKind_(generatorKind), settings_(settings),
          counter_(counter), unit_(unit), globals_(*unit.globalVarTable()) {
        if (const FTB::FileTable *files = unit.getDebugInfo()->getFileTable())
            comments_ = std::make_unique<ICI::CommentsOutputState>(*unit.exprTable(), *files,
                                                                   positions_, current_, wanted_);
        if (settings.debug)
            dwarf_.emplace(unit);
    }

    CompilationUnit &unit() const { return unit_; }
    // The function's text, kept for write.
    void keep(Function &function);
    // The whole unit into out, each kept text in its function's place; false when the output
    // failed.
    bool write(std::ostream &out);

private:
    void write();
    void externalReferences();
    void functionDeclarations();
    void dataDeclarations();
    void dataSections();
    void values(const ICI::InitList &list);
    void function(Function &function);
    void instruction(Function &function, const ICI::Instruction &instruction, FrameWriter &frame,
                     const std::string &label);
    void staticConstructors();

    // Without a buffer the stream is in a failed state and writes nothing. Each call of rdbuf with
    // a buffer clears that state, so keep and write can attach one in turn.
    std::ostream stream_{nullptr};
    std::ostream &out_ = stream_;
    ICI::ProcessorSpecific &processor_;
    int generatorKind_;
    const OutputSettings &settings_;
    const RegisterCounter &counter_;
    CompilationUnit &unit_;
    ICI::VarTable &globals_;
    std::stack<ICI::SrcPos> positions_;
    ICI::SrcPos current_{-1, 0};
    ICI::SrcPos wanted_{-1, 0};
    std::unique_ptr<ICI::CommentsOutputState> comments_;
    std::optional<DwarfWriter> dwarf_;
    // One vector serves all functions and is cleared before each count.
    std::vector<int> usage_ = std::vector<int>(kRegisterCounts, 0);
    int epilogues_ = 0; // epilogues written in the current function
    // The texts made early, in the unit's order; the next one to write.
    std::vector<std::pair<const Function *, std::string>> kept_;
    // Moves forward only, which is why texts must be kept in the unit's order.
    std::size_t nextKept_ = 0;
};

// The text is made by the same function that write uses, so the DWARF writer and the comment state
// advance as the text is made, not when it is put into the output.
void AssemblyWriter::UnitWriter::keep(Function &f) {
    std::stringbuf text;
    stream_.rdbuf(&text);
    function(f);
    // The buffer is local, so the stream must let go of it before it is destroyed. Its string is
    // then moved out without a copy.
    stream_.rdbuf(nullptr);
    kept_.emplace_back(&f, std::move(text).str());
}

bool AssemblyWriter::UnitWriter::write(std::ostream &out) {
    // stream_ shares the buffer of out but has its own error state and formatting, so number
    // formats set on out do not reach the text.
    stream_.rdbuf(out.rdbuf());
    write();
    // The failure has to be passed on before the buffer is detached, since out does not see errors
    // met by another stream and detaching resets the state of stream_.
    if (!stream_)
        out.setstate(std::ios::badbit);
    stream_.rdbuf(nullptr);
    kept_.clear();
    nextKept_ = 0;
    // Flushing brings out errors that buffering had put off, so the answer covers the last bytes
    // too.
    out.flush();
    return !out.fail();
}

void AssemblyWriter::UnitWriter::write() {
    if (settings_.debug)
        out_ << "import from dwarf_ct;\n";
    out_ << "\n\t// External references.\n";
    externalReferences();
    out_ << "\n\t// Function declaration.\n";
    functionDeclarations();
    out_ << "\n\t// Data declaration.\n";
    dataDeclarations();
    out_ << '\n';
    dataSections();
    if (dwarf_) {
        out_ << "\nbegin \".text\"\n";
        dwarf_->generateDebugFileHeader(out_);
        out_ << "\n\nend \".text\";\n";
    }
    // A kept text is used only when its function is next in turn. With A and C kept from a unit of
    // A, B and C, A is copied, B is made now from its graph, and C is copied.
    for (Function *f : unit_.getFunctions()) {
        if (nextKept_ < kept_.size() && kept_[nextKept_].first == f) {
            // Moving the text out frees its memory as soon as it is written, instead of holding
            // every function until the end of the unit.
            std::string text = std::move(kept_[nextKept_++].second);
            out_.write(text.data(), std::streamsize(text.size()));
        } else {
            function(*f);
        }
    }
    out_ << "\nbegin \".text\"\n\nend \".text\";\n";
    staticConstructors();
    if (dwarf_) {
        dwarf_->generateDebugFileEnder(out_);
        out_ << '\n';
    }
}

// Names found in the variable table are skipped here, because dataDeclarations deals with those
// variables; labels are written without that test.
void AssemblyWriter::UnitWriter::externalReferences() {
    std::unordered_set<std::string> globalNames;
    for (int i = 1; i <= globals_.numVariables(); ++i)
        globalNames.insert(globals_.getVariable(i)->getName());
    // A pseudo-register variable names a chip register: its reads and writes are register
    // copies, and no object defines it.
    auto isPseudoRegister = [this](const std::string &name) {
        auto named = [&name](const ICI::KV::PseudoRegRow &row) { return name == row.label; };
        // The second table of pseudo-registers counts only for generator kind 4; under other kinds
        // its names are declared as ordinary external words.
        return std::any_of(std::begin(ICI::KV::pr), std::end(ICI::KV::pr), named) ||
               (generatorKind_ == 4 &&
                std::any_of(std::begin(ICI::KV::pr2105), std::end(ICI::KV::pr2105), named));
    };
    for (const ICI::ExternalReference &reference : unit_.externalRefs()) {
        if (!reference.isLabel && isPseudoRegister(reference.name))
            continue;
        if (reference.isLabel)
            out_ << "extern " << convertIdentifier(reference.name) << " : label;\n";
        else if (globalNames.count(reference.name) == 0)
            out_ << "extern " << convertIdentifier(reference.name) << " : word;\n";
    }
}

// All functions are declared before any data or code, so initial values and calls can name a
// function whose body comes later.
void AssemblyWriter::UnitWriter::functionDeclarations() {
    for (const Function *f : unit_.getFunctions())
        out_ << functionBindWord(f->getBind()) << convertIdentifier(ICI::functionLabelText(*f))
             << " : label;\n";
}

void AssemblyWriter::UnitWriter::dataDeclarations() {
    // The variable table is numbered from 1, so the last index is the count itself.
    for (int i = 1; i <= globals_.numVariables(); ++i) {
        const Variable &variable = *globals_.getVariable(i);
        const char *word = nullptr;
        switch (variable.getBind()) {
        // Defined global and weak variables are also declared "extern" here; their real binding
        // word is written with the definition in dataSections.
        case ICI::vbGlobal:
        case ICI::vbWeak:
            word = "extern ";
            break;
        case ICI::vbStatic:
            word = "local ";
            break;
        // A common variable appears only in this declaration, as dataBindWord gives it no section.
        case ICI::vbCommon:
            word = "common ";
            break;
        default:
            continue;
        }
        out_ << word << convertIdentifier(variable.getName()) << " : word";
        // A size of 0 leaves out the brackets and declares the bare word.
        if (variable.getSize() != 0)
            out_ << '[' << variable.getSize() << ']';
        out_ << ";\n";
    }
}

void AssemblyWriter::UnitWriter::dataSections() {
    for (int i = 1; i <= globals_.numVariables(); ++i) {
        const Variable &variable = *globals_.getVariable(i);
        const char *word = dataBindWord(variable.getBind());
        // Only defined data gets a section: a common block is the linker's, and a variable of
        // any other binding has no name line to write.
        if (word == nullptr)
            continue;
        const bool initialised = !variable.getInit().empty();
        // Uninitialised data goes to a section of its own, marked "nobits": the segment "fast"
        // gives ".fast" with initial values and ".fast.bss" without, and an empty segment gives
        // ".data" or ".bss".
        const std::string section = initialised
                                        ? sectionName(variable.getSegment(), ".data")
                                        : sectionName(variable.getSegment() + ".bss", ".bss");
        out_ << (initialised ? "data " : "nobits ") << section << '\n';
        // Two words is the assembler's plain `.align`; a wider alignment names its words.
        if (variable.getAlignment() == 2)
            out_ << "\t.align;\n";
        else if (variable.getAlignment() > 2)
            out_ << "\t.align " << variable.getAlignment() << ";\n";
        out_ << '\t' << word << convertIdentifier(variable.getName()) << " : word";
        if (variable.getSize() != 0)
            out_ << '[' << variable.getSize() << ']';
        if (initialised) {
            out_ << " = (";
            values(variable.getInit());
            out_ << ')';
        }
        out_ << ";\nend " << section << ";\n";
    }
}

// Runs of equal single-word elements are folded: the integers 0, 0, 0, 5 become "0 dup 3, 5".
// Elements that cannot be folded always form a run of one.
void AssemblyWriter::UnitWriter::values(const ICI::InitList &list) {
    const ICI::TypesTable &types = *processor_.getTypesTable();
    bool first = true;
    for (auto it = list.begin(); it != list.end();) {
        auto last = it;
        std::size_t count = 1;
        if (compressible(*it))
            for (auto next = std::next(it); next != list.end() && sameValue(*next, *it); ++next) {
                last = next;
                ++count;
            }
        if (!first)
            out_ << ", ";
        first = false;
        PrintData(out_, *last, types);
        if (count > 1)
            out_ << " dup " << count;
        // Continues after the whole run; stepping from its first element would write the repeated
        // ones again.
        it = std::next(last);
    }
}

// The function's graph and expression table must still exist here. The steps depend on each other:
// registers are counted before the frame writer is built, and the blocks are put in source order
// before they are walked.
void AssemblyWriter::UnitWriter::function(Function &f) {
    const std::string section = sectionName(f.getSegment(), ".text");
    const std::string label = convertIdentifier(ICI::functionLabelText(f));
    out_ << "\nbegin " << section << '\n';
    if (const char *word = functionBindWord(f.getBind()); *word != '\0')
        out_ << '\n' << word;
    out_ << label << " : label;\n";
    out_ << '<' << label << ">\n";
    if (dwarf_) {
        dwarf_->generateDebugFunctionHeader(out_, label);
        out_ << '\n';
    }
    // Both are members shared by all functions of the unit, so they must start from zero: old
    // counts would be taken for registers of this function, and epilogue labels are numbered from
    // 1 in each.
    std::fill(usage_.begin(), usage_.end(), 0);
    epilogues_ = 0;
    if (settings_.usedRegisters) {
        // The chip's back end always gives the counter; only a writer made without one stops here.
        if (!counter_)
            notAvailable("the count of the registers a function uses");
        counter_(f, usage_);
    }
    // With usedRegisters off the usage is all zeros, so the switch is passed too and the frame
    // writer can tell the two cases apart.
    FrameWriter frame(usage_, settings_.usedRegisters, generatorKind_, f.isStub());

    ICI::CFG &graph = *f.getCFG();
    const ICI::ExprTab &table = *f.exprTable();
    graph.makeSourceOrder();
    const int count = graph.blocksCount();
    // One slot more than the blocks, so that a block index up to the count fits without shifting.
    // Slot 0 stays 0 unless a block has that index.
    std::vector<int> order(std::size_t(count) + 1, 0);
    for (int position = 1; position <= count; ++position) {
        ICI::Block *block = graph.blockSourceOrder(position);
        // Recorded before the start and end blocks are skipped, so these have positions too
        // although they write no text.
        order[std::size_t(block->index())] = position;
        if (block == graph.getStartBlock() || block == graph.getEndBlock())
            continue;
        // The first labelled block after the prologue settles what the frame writer left pending.
        // A block without a label passes it on to a later one.
        if (frame.pending() && block->getFirstLabel() != 0)
            frame.completeAtLabel(convertIdentifier(table.getLabel(block->getFirstLabel())));
        for (ICI::Expr blockLabel : block->getLabels())
            out_ << '<' << convertIdentifier(table.getLabel(blockLabel)) << ">\n";
        const ICI::InstructionList &instructions = block->instructionList();
        // The first entry of each block's list is passed over and never printed, so the list must
        // not be empty.
        for (auto it = std::next(instructions.begin()); it != instructions.end(); ++it)
            instruction(f, **it, frame, label);
    }
    // emplace leaves an existing entry alone, so a function whose text is made twice keeps its
    // first order.
    blockIdxMap().emplace(&f, std::move(order));
    if (dwarf_) {
        // No labelled block came, so the pending part is closed at the function's end. This must
        // happen before the rules are read for the DWARF text.
        if (frame.pending())
            frame.completeAtEnd(label);
        dwarf_->generateDebugFunctionEnder(out_, label, frame.rules());
        out_ << '\n';
    }
    out_ << "\n\t//end of function\n";
    out_ << "\nend " << section << ";\n";
}

// Writes one instruction word as a line, with its source positions after it. Operand texts come
// from the function's expression table, but positions are looked up in the unit's.
void AssemblyWriter::UnitWriter::instruction(Function &f, const ICI::Instruction &instruction,
                                             FrameWriter &frame, const std::string &label) {
    const ICI::ExprTab &table = *f.exprTable();
    const ICI::ExprTab &positions = *unit_.exprTable();
    const ICI::Operation *first = instruction.firstOperation();
    const ICI::Expr p1 = first->getSourceLine();
    ICI::Expr p2 = 0;
    // The line directive goes out before the instruction, so that it applies to the code that
    // follows it.
    if (dwarf_)
        dwarf_->generateDebugLine(out_, p1);
    if (comments_)
        ICI::srcOutput(out_, first, comments_.get());
    const ICI::OpDetails &details = *first->details();
    if (details.isEntry()) {
        frame.prologue(out_, *first, table, label);
    } else if (details.isReturn()) {
        // With debug information each epilogue starts at a label of its own, from which its
        // frame rules count the words exactly.
        const std::string start =
            dwarf_ ? label + "_debug_epilogue" + std::to_string(++epilogues_) : std::string();
        frame.epilogue(out_, chipOperation(first), &processor_, table, start);
    } else if (details.isPseudo() && instruction.numOps() == 1) {
        // Leaves before the line end is written, so a lone pseudo operation adds no empty line; a
        // line directive or source comment may already have gone out for it.
        return;
    } else {
        // Operations of one word are joined by " with ", but one in slot 1 starts after a
        // semicolon: A, then B in another slot, then C in slot 1 give "A with B;", a tab and C.
        const ICI::AsmOperation *last = nullptr;
        for (const ICI::Operation *operation : instruction.operationList()) {
            const ICI::AsmOperation &chip = chipOperation(operation);
            if (last == nullptr)
                out_ << '\t';
            else
                out_ << (chip.getAsmOpDetails()->getSlotNum() == 1 ? ";\t" : " with ");
            chip.outString(out_, &processor_, table);
            last = &chip;
        }
        p2 = last->getSourceLine();
        // An inline assembly text that comes last gets no semicolon added; it goes out just as
        // outString writes it.
        if (last->getOpcode() != ICI::KV::opAsmInline)
            out_ << ';';
    }
    if (p1 != 0) {
        out_ << "                                  //<";
        writePosition(out_, positions, p1);
    }
    // The second position is shown only when the last operation comes from another place than the
    // first. It stays 0 for prologues and epilogues, which therefore show one position at most.
    if (p2 != 0 && p2 != p1) {
        out_ << "    //<";
        writePosition(out_, positions, p2);
    }
    out_ << '\n';
}

// The section is opened by the first initialising function found, so a unit without any writes
// nothing here. The calls follow the unit's function order.
void AssemblyWriter::UnitWriter::staticConstructors() {
    bool any = false;
    for (const Function *f : unit_.getFunctions()) {
        if (!f->isInit())
            continue;
        if (!any)
            out_ << "\nbegin \".init\"\n";
        any = true;
        out_ << "\tcall " << convertIdentifier(ICI::functionLabelText(*f)) << ";\n";
    }
    if (any)
        out_ << "\nend \".init\";\n";
}

// Keeps only the stream's address, so the stream must live until write has been called.
AssemblyWriter::AssemblyWriter(std::ostream &out, ICI::ProcessorSpecific &processor,
                               int generatorKind, const OutputSettings &settings,
                               RegisterCounter counter)
    : AssemblyWriter(processor, generatorKind, settings, std::move(counter)) {
    out_ = &out;
}

AssemblyWriter::AssemblyWriter(ICI::ProcessorSpecific &processor, int generatorKind,
                               const OutputSettings &settings, RegisterCounter counter)
    : processor_(processor), generatorKind_(generatorKind), settings_(settings),
      counter_(std::move(counter)) {}

// Defined here because the unique_ptr needs the complete UnitWriter to delete it, and the header
// only declares that class.
AssemblyWriter::~AssemblyWriter() = default;

// The unit is recognised by its address. Asking for another one replaces the writer and drops
// texts kept for the first, so a unit must be written before the next one is begun.
AssemblyWriter::UnitWriter &AssemblyWriter::unitWriter(ICI::CompilationUnit &unit) {
    if (!writer_ || &writer_->unit() != &unit)
        writer_ =
            std::make_unique<UnitWriter>(processor_, generatorKind_, settings_, counter_, unit);
    return *writer_;
}

void AssemblyWriter::keepFunction(ICI::CompilationUnit &unit, ICI::Function &function) {
    unitWriter(unit).keep(function);
}

// Needs a writer made with a stream; the other constructor leaves out_ null.
bool AssemblyWriter::write(ICI::CompilationUnit &unit) { return write(unit, *out_); }

bool AssemblyWriter::write(ICI::CompilationUnit &unit, std::ostream &out) {
    bool written = unitWriter(unit).write(out);
    // The state ends with the unit, even after a failed write, and no reference to the unit stays
    // behind. Writing the same unit again makes every text anew from the graphs.
    writer_.reset();
    return written;
}

} // namespace QOR::LCG::KV
