// The debug directives of the assembly text: the frame conventions and source files, the line
// entries, the frame descriptions and address ranges of the functions, and the tree of debugging
// information entries, each entry written by its kind.

#include "compiler/chip/DwarfDirectives.h"

#include "compiler/base/files/FileTable.h"
#include "compiler/chip/AssemblyWriter.h"
#include "compiler/ici/CompilationUnit.h"
#include "compiler/ici/SourceComments.h"

#include <algorithm>
#include <cstdio>
#include <ios>
#include <utility>
#include <vector>

namespace QOR::LCG::KV {

using ICI::DebugEntry;

namespace {

// Sizes of the entries count words; the directives give bytes.
constexpr int kBytesPerWord = 4;

// The order here is the order of the rule lines in each common information entry. The names are
// pasted after "DW_FRAME_", so each one has to form a register constant that the assembler's DWARF
// definitions know.
const char *kCieRegisters[] = {"AR0", "AR1", "AR2", "AR3", "AR4", "AR5", "AR6", "AR7",
                               "GR0", "GR1", "GR2", "GR3", "GR4", "GR5", "GR6", "GR7"};

// Writes the default unwinding rule of each listed register: "same value" for a register the
// caller finds unchanged, "undefined" for one whose old value can't be recovered. AR5 and GR7 are
// undefined in both variants, GR6 just when gr6Undefined is set. The number is what a frame
// description names to pick its variant.
void commonInformationEntry(std::ostream &out, int number, bool gr6Undefined) {
    out << "\n.debug_frame_cie        'kr v1', " << number << ", 1, 1, DW_FRAME_RA_COL,\n";
    out << "        {\n";
    for (const char *reg : kCieRegisters) {
        const std::string name = reg;
        const bool undefined = name == "AR5" || name == "GR7" || (gr6Undefined && name == "GR6");
        out << "                "
            << (undefined ? "{DW_CFA_undefined,  DW_FRAME_" : "{DW_CFA_same_value, DW_FRAME_")
            << name << ",  0},\n";
    }
    // These two rules close the list, so the second one has no trailing comma. The frame address
    // is the frame pointer with offset 0, and the return address column is given relative to that
    // address.
    out << "                {DW_CFA_def_cfa,    DW_FRAME_FP,       0},\n";
    out << "                {DW_CFA_offset,     DW_FRAME_RA_COL,  -4}\n";
    out << "        };\n\n";
}

// Takes the path by value and changes the copy, so the file table's own string stays as it is.
// Callers apply it before escapedPath, so "C:\src\a.cpp" is already "C:/src/a.cpp" when the
// escaping runs.
std::string slashes(std::string path) {
    for (char &c : path)
        if (c == '\\')
            c = '/';
    return path;
}

// Directory and name of the unit's main file, both escaped for a quoted directive text.
std::pair<std::string, std::string> mainFile(const ICI::GlobalDebugInfo *info) {
    // Without debug information, a file table or a first file, both strings come back empty and
    // the directives are written with empty quotes. Entry 0 of the table is taken as the main
    // file.
    const FTB::FileTable *files = info ? info->getFileTable() : nullptr;
    if (files == nullptr || files->size() == 0)
        return {};
    auto [directory, name] = FTB::FileTable::splitPath((*files)[0].fullPath());
    return {ICI::escapedPath(slashes(directory)), ICI::escapedPath(name)};
}

// Any value other than 2 and 3, 0 included, is written as public.
const char *accessibility(int access) {
    switch (access) {
    case 2:
        return "DW_ACCESS_protected";
    case 3:
        return "DW_ACCESS_private";
    default:
        return "DW_ACCESS_public";
    }
}

// The default covers tmArray and whatever has no case of its own, so a modifier added to the
// enumeration needs a case here or it is tagged as an array. The subrange in entryLines is tied to
// tmArray itself, not to this tag.
const char *modifierTag(ICI::TypeModifier modifier) {
    switch (modifier) {
    case ICI::tmConst:
        return "DW_TAG_const_type";
    case ICI::tmVolatile:
        return "DW_TAG_volatile_type";
    case ICI::tmPointer:
        return "DW_TAG_pointer_type";
    case ICI::tmReference:
        return "DW_TAG_reference_type";
    default:
        return "DW_TAG_array_type";
    }
}

// Accumulates the lines of one entry, each at one indentation.
class Lines {
public:
    // Keeps a reference to the stream, so the object must not outlive it.
    Lines(std::ostream &out, int depth) : out_(out), depth_(depth) {}

    // Writes the indentation and hands back the stream. The caller adds the attribute, its
    // separator and the newline: a comma while more attributes follow, a semicolon after the last
    // one of the entry.
    std::ostream &line() {
        ident(out_, depth_);
        return out_;
    }

private:
    std::ostream &out_;
    int depth_;
};

// The reference to a type's entry; none for type 0, which stands for a type without an entry (an
// rvalue reference), so that no record names a label that no entry carries.
void typeLine(Lines &lines, unsigned type) {
    // The line ends in a comma and may be missing altogether, so a caller has to write another
    // attribute after it to carry the closing semicolon.
    if (type != 0)
        lines.line() << "DW_AT_type, ref, type_" << type << ",\n";
}

// The search of findHighCodeRef and findLowCodeRef: the block chosen among those holding an
// operation with the comment number, by the highest or lowest number.
bool findCodeRef(ICI::Function &function, unsigned comment, std::string &label, int &offset,
                 bool highest) {
    // Returns the label of the chosen block and, in offset, the words that precede the first
    // matching instruction in it; the highest search also takes the first match within its block.
    // When nothing matches, the result is false and label and offset are left as the caller set
    // them.
    ICI::CFG &graph = *function.getCFG();
    bool found = false;
    for (int number = 1; number <= graph.blocksCount(); ++number) {
        // Blocks are visited by ascending number, so the lowest search can stop at its first hit,
        // while the highest search goes on and lets each later hit overwrite the label and offset.
        if (found && !highest)
            break;
        ICI::Block *block = graph.getBlockByNum(number);
        const ICI::InstructionList &instructions = block->instructionList();
        int words = 0;
        bool here = false;
        // The first instruction of a block is passed over, both for the match and for the word
        // count. An empty list needs its own test because stepping past the end iterator is
        // undefined.
        for (auto it = instructions.empty() ? instructions.end() : std::next(instructions.begin());
             it != instructions.end() && !here; ++it) {
            // Every operation of the instruction is compared, so a match in a later one counts
            // too, and the offset is then that of the whole instruction.
            for (const ICI::Operation *operation : (*it)->operationList())
                if (operation->getComment() == comment)
                    here = true;
            if (here)
                break;
            // The length is taken from the first operation alone, so an instruction holding two
            // operations is counted once. Pseudo operations take no room in the code and add
            // nothing.
            const auto *first = dynamic_cast<const ICI::AsmOperation *>((*it)->firstOperation());
            if (first != nullptr && !first->details()->isPseudo())
                words += first->getAsmOpDetails()->getWordNum();
        }
        if (!here)
            continue;
        found = true;
        // A block without a label still counts as found and yields an empty label, so callers have
        // to check the text as well as the result.
        const ICI::Expr first = block->getFirstLabel();
        label = first == 0 ? std::string() : function.exprTable()->getLabel(first);
        offset = words;
    }
    return found;
}

} // namespace

void ident(std::ostream &out, int d) {
    for (int i = 0; i < d; ++i)
        out << "    ";
}

// Writes seven bits per byte, lowest first, with bit 7 set on every byte but the last, and returns
// the byte count. A 64-bit value can need ten bytes, which the buffer must hold. Unsigned 300
// gives 0xAC 0x02: the low bits 0x2C with the continuation bit, then 300 >> 7 = 2.
std::size_t LEB128Encode(uint8_t *buffer, uint64_t value, bool isSigned) {
    std::size_t count = 0;
    if (!isSigned) {
        // The test comes after the byte is stored, so the value 0 still produces one byte.
        do {
            uint8_t byte = value & 0x7F;
            value >>= 7;
            if (value != 0)
                byte |= 0x80;
            buffer[count++] = byte;
        } while (value != 0);
        return count;
    }
    int64_t signedValue = int64_t(value);
    for (;;) {
        uint8_t byte = uint8_t(signedValue & 0x7F);
        // An arithmetic shift: the sign is kept.
        signedValue = signedValue < 0 ? ~(~signedValue >> 7) : signedValue >> 7;
        // Encoding may stop once the rest is pure sign and bit 6 of this byte, which a decoder
        // extends, has that same sign. So 64 needs 0xC0 0x00, because 0x40 alone would read back
        // as -64, while -64 is the single byte 0x40 and -1 the single byte 0x7F.
        const bool done =
            (signedValue == 0 && (byte & 0x40) == 0) || (signedValue == -1 && (byte & 0x40) != 0);
        if (!done)
            byte |= 0x80;
        buffer[count++] = byte;
        if (done)
            return count;
    }
}

// Writes the encoded bytes as octal escapes for a quoted assembler string: unsigned 300 becomes
// \254\002.
void writeLEB128(std::ostream &out, uint64_t value, bool isSigned) {
    uint8_t buffer[10];
    const std::size_t count = LEB128Encode(buffer, value, isSigned);
    for (std::size_t i = 0; i < count; ++i) {
        // Room for the backslash, three octal digits and the terminating null; the largest byte,
        // 255, is \377. The fixed three digits keep a following digit from being read as part of
        // the escape.
        char octal[5];
        std::snprintf(octal, sizeof octal, "\\%03o", unsigned(buffer[i]));
        out << octal;
    }
    out << std::dec;
}

bool findHighCodeRef(ICI::Function &function, unsigned comment, std::string &label, int &offset) {
    return findCodeRef(function, comment, label, offset, true);
}

bool findLowCodeRef(ICI::Function &function, unsigned comment, std::string &label, int &offset) {
    return findCodeRef(function, comment, label, offset, false);
}

// Walks from the entry itself up through its parents to the nearest function. A function type ends
// the walk with null, even if that type lies inside a function, because its parameters belong to
// the type and have no code or frame. variableLines relies on this to tell the two sorts of
// parameter apart.
ICI::Function *findCurrFunc(DebugEntry *entry) {
    for (DebugEntry *e = entry; e != nullptr; e = e->parent) {
        if (e->kind == ICI::dkFunction)
            return static_cast<ICI::DebugFunction *>(e)->function;
        if (e->kind == ICI::dkFunctionType)
            return nullptr;
    }
    return nullptr;
}

// Puts the name of each enclosing namespace or class in front while going outwards; other kinds of
// parent add nothing. For f in class B in namespace A the name grows from "f" to "B::f" to
// "A::B::f".
std::string makeFullName(DebugEntry *entry) {
    std::string name = entry->name;
    for (DebugEntry *e = entry->parent; e != nullptr; e = e->parent)
        if (e->kind == ICI::dkNamespace || e->kind == ICI::dkClass)
            name = e->name + "::" + name;
    return name;
}

// Sets debugInfo_, which mainFile and the later entries read, then writes both variants of the
// common information entry and numbers the source files.
void DwarfWriter::generateDebugFileHeader(std::ostream &out) {
    debugInfo_ = unit_.getDebugInfo();
    out << "\nDWARF_V2_CONST();\n";
    commonInformationEntry(out, 1, false);
    commonInformationEntry(out, 2, true);
    auto [directory, name] = mainFile(debugInfo_);
    out << ".debug_source_directory 1,'" << directory << "';\n";
    out << ".debug_source_file 1,1,'" << name << "',0,0;\n";
    // The main file has already been written as number 1, so the loop starts at 2. Directive
    // numbers are one above the table's indexes: number 2 is entry 1. generateDebugLine adds the
    // same 1, and the two must stay in step.
    if (const FTB::FileTable *files = debugInfo_->getFileTable())
        for (unsigned i = 2; i <= files->size(); ++i)
            out << ".debug_source_file " << i << ",1,'"
                << ICI::escapedPath(slashes((*files)[int(i - 1)].fullPath())) << "',0,0;\n";
}

// Opens the function's line sequence and defines the start label that the frame description, the
// address range and the function's debugging entry refer to. Setting the last position to -1 makes
// the first line entry of the function come out, whatever the previous function ended on.
void DwarfWriter::generateDebugFunctionHeader(std::ostream &out, const std::string &name) {
    out << '<' << name << "_debug_start>\n";
    out << ".debug_start_sequence;\n";
    lastFile_ = lastLine_ = lastColumn_ = -1;
}

void DwarfWriter::generateDebugLine(std::ostream &out, uint32_t position) {
    // Position 0 means that there is no source position; nothing is written and the last position
    // is kept.
    if (position == 0)
        return;
    int line = 0, file = 0, column = 0;
    unit_.exprTable()->getSourceLine(position, line, file, column);
    if (lastFile_ == -1 || lastLine_ == -1 || file != lastFile_ || line > lastLine_)
        out << ".debug_line " << line << ',' << file + 1 << ";\n";
    lastFile_ = file;
    lastLine_ = line;
    lastColumn_ = column;
}

// Closes what generateDebugFunctionHeader opened, so it must get the same name for the start label
// to exist. frameRules is inserted as it stands between the braces, so it has to consist of whole
// rule lines.
void DwarfWriter::generateDebugFunctionEnder(std::ostream &out, const std::string &name,
                                             const std::string &frameRules) {
    const std::string start = name + "_debug_start";
    // The length is left as a difference of two labels for the assembler to compute, as the size
    // of the code isn't known here.
    const std::string length = name + "_debug_end - " + start;
    out << ".debug_end_sequence;\n";
    out << '<' << name << "_debug_end>\n";
    // The 1 selects the first common information entry, the one in which GR6 keeps its value.
    out << ".debug_frame_fde        1, " << start << ", " << length << ",\n";
    out << "        {\n" << frameRules;
    // The closing no-operation has no comma after it, so the rules before it can each end in one,
    // and the list is not empty when frameRules is.
    out << "                {DW_CFA_nop,   0, 0}\n        };\n\n";
    out << ".debug_arange " << start << ", " << length << ";\n";
}

void DwarfWriter::generateDebugFileEnder(std::ostream &out) {
    out << "\nbegin \".text\"\n\n";
    out << "\t// Debug information.\n";
    dieDepth_ = 0;
    // Covers a call made without generateDebugFileHeader before it. With no root entry, just the
    // frame of the section is written.
    if (debugInfo_ == nullptr)
        debugInfo_ = unit_.getDebugInfo();
    if (DebugEntry *root = debugInfo_->getDebugEntryRoot())
        generateDIETree(out, root, 0);
    out << "\n\t// End of debug information.\n";
    out << "\nend \".text\";\n";
}

// dieDepth_ holds the depth of the list of entries open in the output. For a root with children A
// and B, where A has a child A1: A and A1 each open a list with .debug_die_child, closing A ends
// A1's list, B is a plain .debug_die in the list still open, and closing the root ends that list.
void DwarfWriter::generateDIETree(std::ostream &out, DebugEntry *entry, int depth) {
    // An explicit stack instead of recursion, so that a tree of any depth is written: each entry
    // is visited once to open it and once, after its subtree, to close it.
    struct Visit {
        DebugEntry *entry;
        int depth;
        bool closing;
    };
    std::vector<Visit> pending{{entry, depth, false}};
    std::vector<DebugEntry *> children;
    while (!pending.empty()) {
        // Copied, not referenced, because the pop that follows destroys the element and the pushes
        // further down may move the storage.
        const Visit visit = pending.back();
        pending.pop_back();
        const int d = visit.depth;
        if (visit.closing) {
            // Ends the lists opened below this entry. An entry without children finds dieDepth_
            // equal to its own depth and writes no end.
            while (dieDepth_ > d) {
                ident(out, dieDepth_);
                --dieDepth_;
                out << ".debug_die_endchild;\n";
            }
            out << '\n';
            continue;
        }
        ident(out, d);
        // The depth alone decides the directive: a list already open at this depth takes the entry
        // as a sibling, otherwise the entry opens a new list under its parent. This must run
        // before dieDepth_ is set to d.
        if (d == 0)
            out << ".debug_root_die\n";
        else if (dieDepth_ >= d)
            out << ".debug_die\n";
        else
            out << ".debug_die_child\n";
        dieDepth_ = d;
        entryLines(out, *visit.entry, d);
        out << '\n';
        // Pushed before the children, so that it is popped after the last of their subtrees.
        pending.push_back({visit.entry, d, true});
        children.clear();
        for (DebugEntry *child = visit.entry->firstChild; child != nullptr;
             child = child->nextSibling)
            children.push_back(child);
        // Pushed in reverse because the stack hands back the last one first; the entries then come
        // out in the tree's order.
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            pending.push_back({*it, d + 1, false});
    }
}

// Writes the label, tag and attributes of one entry, one level deeper than its directive. Each
// case has to end its attributes with exactly one semicolon, on whichever line turns out to be
// last. Labels such as type_12 are built from the entry's number, and references elsewhere build
// the same text from the number they hold.
void DwarfWriter::entryLines(std::ostream &out, DebugEntry &entry, int d) {
    Lines lines(out, d + 1);
    const unsigned n = entry.number;
    switch (entry.kind) {
    case ICI::dkCompilationUnit: {
        auto [directory, name] = mainFile(debugInfo_);
        lines.line() << "compile_unit_0, DW_TAG_compile_unit,\n";
        lines.line() << "DW_AT_name, string, '" << name << "',\n";
        lines.line() << "DW_AT_comp_dir, string, '" << directory << "',\n";
        // The unit's line program: the only one of this object's line section.
        lines.line() << "DW_AT_stmt_list, uconst, 0,\n";
        lines.line() << "DW_AT_identifier_case, uconst, DW_ID_case_sensitive,\n";
        lines.line() << "DW_AT_language, uconst, DW_LANG_C_plus_plus,\n";
        lines.line() << "DW_AT_producer, string, 'Korchip C++ Compiler';\n";
        break;
    }
    case ICI::dkNamespace:
        lines.line() << "namespace_" << n << ", DW_TAG_KR_namespace,\n";
        lines.line() << "DW_AT_name, string, '" << entry.name << "';\n";
        break;
    case ICI::dkVariable:
        variableLines(out, static_cast<ICI::DebugVariable &>(entry), d);
        break;
    case ICI::dkFunction: {
        auto &function = static_cast<ICI::DebugFunction &>(entry);
        // While the function object is present, its current label text replaces the one stored in
        // the entry. The converted label must equal the name given to generateDebugFunctionHeader
        // and generateDebugFunctionEnder, since the low and high addresses below name the labels
        // that those two define.
        if (function.function != nullptr)
            function.label = ICI::functionLabelText(*function.function);
        const std::string label = convertIdentifier(function.label);
        lines.line() << "function_" << label << ", DW_TAG_subprogram,\n";
        lines.line() << "DW_AT_name, string, '" << entry.name << "',\n";
        if (function.returnType != 0)
            lines.line() << "DW_AT_type, ref, type_" << function.returnType << ",\n";
        else
            lines.line() << "DW_AT_const_value, uconst, 0,\n";
        lines.line() << "DW_AT_low_pc, addr, " << label << "_debug_start,\n";
        lines.line() << "DW_AT_high_pc, addr, " << label << "_debug_end,\n";
        lines.line() << "DW_AT_declaration, flag, " << (function.declared ? "1," : "0,") << '\n';
        lines.line() << "DW_AT_external, flag, " << (function.isExtern ? "1," : "0,") << '\n';
        // The base that the DW_OP_fbreg offsets from frameLocation count from: AR6 with offset 0.
        lines.line() << "DW_AT_frame_base, locdesc, {DW_OP_bregx, 0, DW_LOCREG_AR6},\n";
        lines.line() << "DW_AT_return_addr, locdesc, {DW_OP_bregx, -3, DW_LOCREG_AR6};\n";
        // A directive of its own, so it follows the semicolon that ends the entry and stands at
        // the directive's depth, not the attributes'.
        if (function.isExtern) {
            ident(out, d);
            out << ".debug_pubname '" << makeFullName(&entry) << "', function_" << label << ";\n";
        }
        break;
    }
    case ICI::dkLexicalBlock:
        lexicalBlockLines(out, static_cast<ICI::DebugLexicalBlock &>(entry), d);
        break;
    case ICI::dkBaseType: {
        auto &type = static_cast<ICI::DebugBaseType &>(entry);
        lines.line() << "type_" << n << ", DW_TAG_base_type,\n";
        if (type.encoding != ICI::bteNoEncoding)
            lines.line() << "DW_AT_encoding, uconst, " << int(type.encoding) << ",\n";
        lines.line() << "DW_AT_byte_size, uconst, " << type.size * kBytesPerWord << ",\n";
        // A bit size of 0 means that the type fills its storage; offset and size in bits are then
        // both left out.
        if (type.bitSize != 0) {
            lines.line() << "DW_AT_bit_offset, uconst, " << type.bitOffset << ",\n";
            lines.line() << "DW_AT_bit_size, uconst, " << type.bitSize << ",\n";
        }
        lines.line() << "DW_AT_name, string, '" << entry.name << "';\n";
        break;
    }
    case ICI::dkTypeModifier: {
        auto &type = static_cast<ICI::DebugTypeModifier &>(entry);
        lines.line() << "type_" << n << ", " << modifierTag(type.modifier) << ",\n";
        if (type.byteSize != 0)
            lines.line() << "DW_AT_byte_size, uconst, " << type.byteSize * kBytesPerWord << ",\n";
        lines.line() << "DW_AT_type, ref, type_" << type.modifiedType << ";\n";
        // The dimension; one without a count (an array of unknown bound, or a variable-length
        // one) has a subrange without bounds.
        if (type.modifier == ICI::tmArray) {
            // The subrange's list is opened and closed right here, so dieDepth_ needs no change
            // and generateDIETree's count stays right. The enumerators below are handled the same
            // way.
            ident(out, d + 1);
            out << ".debug_die_child\n";
            ident(out, d + 2);
            out << "subrange_" << n << ", DW_TAG_subrange_type"
                << (type.arraySize != 0 ? ",\n" : ";\n");
            if (type.arraySize != 0) {
                ident(out, d + 2);
                out << "DW_AT_count, uconst, " << type.arraySize << ";\n";
            }
            ident(out, d + 1);
            out << ".debug_die_endchild;\n";
        }
        break;
    }
    case ICI::dkEnum: {
        auto &type = static_cast<ICI::DebugEnum &>(entry);
        lines.line() << "type_" << n << ", DW_TAG_enumeration_type,\n";
        if (!entry.name.empty())
            lines.line() << "DW_AT_name, string, '" << entry.name << "',\n";
        // The separator is held back until it is known whether a declaration flag follows: an
        // enumeration without elements is written as a declaration, any other ends its attributes
        // here.
        lines.line() << "DW_AT_byte_size, uconst, " << 4;
        if (type.elements.empty()) {
            out << ",\n";
            lines.line() << "DW_AT_declaration, flag, 1;\n";
            break;
        }
        out << ";\n";
        unsigned i = 0;
        for (const ICI::DebugEnumElem &element : type.elements) {
            ident(out, d + 1);
            // The first enumerator opens the list and the later ones are its siblings. The index
            // keeps the labels apart: type 12 with two elements gives enum_12_0 and enum_12_1.
            out << (i == 0 ? ".debug_die_child\n" : ".debug_die\n");
            ident(out, d + 2);
            out << "enum_" << n << '_' << i << ", DW_TAG_enumerator,\n";
            ident(out, d + 2);
            out << "DW_AT_name, string, '" << element.name << "',\n";
            ident(out, d + 2);
            out << "DW_AT_const_value, string, '" << element.value << "';\n";
            ++i;
        }
        ident(out, d + 1);
        out << ".debug_die_endchild;\n";
        break;
    }
    case ICI::dkClass: {
        auto &type = static_cast<ICI::DebugClass &>(entry);
        lines.line() << "type_" << n << ", "
                     << (type.classKind == ICI::dctUnion ? "DW_TAG_union_type"
                                                         : "DW_TAG_class_type")
                     << ",\n";
        if (!entry.name.empty())
            lines.line() << "DW_AT_name, string, '" << entry.name << "',\n";
        lines.line() << "DW_AT_byte_size, uconst, " << type.size * kBytesPerWord << ",\n";
        lines.line() << "DW_AT_declaration, flag, " << (type.incomplete ? 1 : 0) << ";\n";
        break;
    }
    case ICI::dkFunctionMember: {
        auto &member = static_cast<ICI::DebugFunctionMember &>(entry);
        if (member.function != nullptr)
            member.label = ICI::functionLabelText(*member.function);
        // The "_die" ending keeps the label of this declaration apart from "function_" plus label,
        // which the function's own entry uses.
        lines.line() << convertIdentifier(member.label) << "_die, DW_TAG_subprogram,\n";
        lines.line() << "DW_AT_accessibility, uconst, " << accessibility(member.accessibility)
                     << ",\n";
        lines.line() << "DW_AT_declaration, flag, 1,\n";
        if (member.isStatic)
            lines.line() << "DW_AT_external, flag, 1,\n";
        if (member.isVirtual) {
            lines.line() << "DW_AT_virtuality, flag, 1,\n";
            // The steps are applied in turn to the object's address: add the offset of the table
            // pointer, load the table's address through it, then add the offset of the function's
            // slot in the table.
            lines.line() << "DW_AT_vtable_elem_location, locdesc, {\n";
            ident(out, d + 2);
            out << "{ DW_OP_plus_uconst, " << member.offsetVTable << ", 0},\n";
            ident(out, d + 2);
            out << "{ DW_OP_deref, 0, 0},\n";
            ident(out, d + 2);
            out << "{ DW_OP_plus_uconst, " << member.offsetInVTable << ", 0},\n";
            lines.line() << "},\n";
        }
        if (member.returnType != 0)
            lines.line() << "DW_AT_type, ref, type_" << member.returnType << ",\n";
        lines.line() << "DW_AT_name, string, '" << entry.name << "';\n";
        break;
    }
    case ICI::dkMember: {
        auto &member = static_cast<ICI::DebugMember &>(entry);
        lines.line() << "member_die_" << n << ", DW_TAG_member,\n";
        lines.line() << "DW_AT_name, string, '" << entry.name << "',\n";
        typeLine(lines, member.type);
        if (member.byteSize != 0) {
            lines.line() << "DW_AT_byte_size, uconst, " << member.byteSize * kBytesPerWord << ",\n";
            lines.line() << "DW_AT_bit_size, uconst, " << member.bitSize << ",\n";
            lines.line() << "DW_AT_bit_offset, uconst, " << member.bitOffset << ",\n";
        }
        // The lookup uses the name as the variable table spells it; convertIdentifier is applied
        // just for the text. The three branches each write the final attribute, so every one of
        // them has to end in a semicolon.
        if (member.isStatic && !hasLabel(member.addressName)) {
            // A member that the unit neither defines nor uses (one only declared in its class)
            // has no label to locate it by.
            lines.line() << "DW_AT_external, flag, 1;\n";
        } else if (member.isStatic) {
            lines.line() << "DW_AT_external, flag, 1,\n";
            lines.line() << "DW_AT_data_member_location, locdesc,{ DW_OP_addr, "
                         << convertIdentifier(member.addressName) << ", 0};\n";
        } else {
            lines.line() << "DW_AT_artificial, flag, 15,\n";
            lines.line() << "DW_AT_data_member_location, locdesc,{ DW_OP_plus_uconst, "
                         << member.offset << ", 0};\n";
        }
        break;
    }
    case ICI::dkBaseClassMember: {
        auto &base = static_cast<ICI::DebugBaseClassMember &>(entry);
        lines.line() << "die_" << n << ", DW_TAG_inheritance,\n";
        lines.line() << "DW_AT_type, ref, type_" << base.type << ",\n";
        lines.line() << "DW_AT_accessibility, uconst, " << accessibility(base.accessibility)
                     << ",\n";
        if (base.isVirtual) {
            lines.line() << "DW_AT_virtuality, uconst, DW_VIRTUALITY_virtual,\n";
            lines.line() << "DW_AT_data_member_location, locdesc, {\n";
            const std::string steps[] = {
                "{ DW_OP_plus_uconst, " + std::to_string(base.virtualBaseOffset) + ", 0},",
                "{ DW_OP_deref, 0, 0},",
                "{ DW_OP_plus_uconst, " + std::to_string(base.offset) + ", 0},",
                "{ DW_OP_deref, 0, 0},",
                "{ DW_OP_plus_uconst, " + std::to_string(base.offset) + ", 0}",
            };
            for (const std::string &step : steps) {
                ident(out, d + 2);
                out << step << '\n';
            }
            lines.line() << "};\n";
        } else {
            lines.line() << "DW_AT_data_member_location, locdesc,{ DW_OP_plus_uconst, "
                         << base.offset << ", 0};\n";
        }
        break;
    }
    case ICI::dkFunctionType: {
        const unsigned result = static_cast<ICI::DebugFunctionType &>(entry).returnType;
        lines.line() << "type_" << n << ", DW_TAG_subroutine_type" << (result != 0 ? ",\n" : ";\n");
        if (result != 0)
            lines.line() << "DW_AT_type, ref, type_" << result << ";\n";
        break;
    }
    case ICI::dkTypedef:
        lines.line() << "die_" << n << ", DW_TAG_typedef,\n";
        typeLine(lines, static_cast<ICI::DebugTypedef &>(entry).baseType);
        lines.line() << "DW_AT_name, string, '" << entry.name << "';\n";
        break;
    case ICI::dkLabel:
        lines.line() << "die_" << n << ", DW_TAG_label,\n";
        lines.line() << "DW_AT_name, string, '" << entry.name << "',\n";
        lines.line() << "DW_AT_low_pc, addr, " << static_cast<ICI::DebugLabel &>(entry).label
                     << ";\n";
        break;
    case ICI::dkMemberPtr: {
        auto &pointer = static_cast<ICI::DebugMemberPtr &>(entry);
        lines.line() << "type_" << n << ", DW_TAG_ptr_to_member_type,\n";
        typeLine(lines, pointer.pointedType);
        lines.line() << "DW_AT_containing_type, ref, type_" << pointer.containingClass << ",\n";
        lines.line() << "DW_AT_byte_size, uconst, " << pointer.size * kBytesPerWord << ",\n";
        lines.line() << "DW_AT_use_location, locdesc, {\n";
        ident(out, d + 2);
        ident(out, d + 2);
        out << "{ DW_OP_plus_uconst, " << 17 << ", 0}\n";
        lines.line() << "};\n";
        break;
    }
    }
}

// Tells whether the assembly text has a symbol for the name, so that a location doesn't refer to
// an undefined one. The set is filled on first use and then reused, so the call must wait until
// the unit's globals and external references are complete.
bool DwarfWriter::hasLabel(const std::string &name) {
    if (labelled_.empty()) {
        const ICI::VarTable &globals = *unit_.globalVarTable();
        // Variables are numbered from 1, so the count itself is a valid number.
        for (int i = 1; i <= globals.numVariables(); ++i) {
            const ICI::Variable &variable = *globals.getVariable(i);
            switch (variable.getBind()) {
            case ICI::vbGlobal:
            case ICI::vbStatic:
            case ICI::vbWeak:
            case ICI::vbCommon:
                labelled_.insert(variable.getName());
                break;
            default:
                break;
            }
        }
        // Names from outside the unit can be referred to as well; references marked as labels are
        // left out.
        for (const ICI::ExternalReference &reference : unit_.externalRefs())
            if (!reference.isLabel)
                labelled_.insert(reference.name);
    }
    return labelled_.count(name) != 0;
}

namespace {

// The location of a local in the frame: its slot, the object at the slot's next multiple of the
// alignment (in word addresses, as the code computes it), or the object whose address the slot
// holds.
std::string frameLocation(const ICI::DebugVariable &variable, const std::string &offset) {
    // The aligned form computes (slot + alignment - 1) & -alignment, which needs a power of two.
    // With alignment 4, a slot at word 13 gives 16 & -4 = 16, and one at word 12 gives 15 & -4 =
    // 12. An indirect variable is handled first, whatever its alignment, and an alignment of 0 or
    // 1 leaves the plain slot.
    const std::string slot = "{DW_OP_fbreg, " + offset + ", 0}";
    if (variable.indirect)
        return "{" + slot + ", {DW_OP_deref, 0, 0}}";
    const int alignment = variable.frameAlignment;
    if (alignment > 1)
        return "{" + slot + ", {DW_OP_plus_uconst, " + std::to_string(alignment - 1) +
               ", 0}, {DW_OP_const4s, " + std::to_string(-alignment) + ", 0}, {DW_OP_and, 0, 0}}";
    return slot;
}

} // namespace

void DwarfWriter::variableLines(std::ostream &out, ICI::DebugVariable &variable, int d) {
    Lines lines(out, d + 1);
    const unsigned n = variable.number;
    const ICI::DebugVariableKind kind = variable.variableKind;
    if (kind == ICI::dvkUnspecifiedParameters) {
        // These entries have their own counter, raised on each use, so their labels differ across
        // all the functions written.
        lines.line() << "unspecified_" << ++unspecified_ << ", DW_TAG_unspecified_parameters,\n";
        lines.line() << "DW_AT_artificial, flag, 1;\n";
        return;
    }
    // Taken from the object at this point, so that the address below names the symbol by the
    // object's current name. Variables without an object keep the stored label.
    if ((kind == ICI::dvkStatic || kind == ICI::dvkGlobal) && variable.object != nullptr)
        variable.label = variable.object->getName();
    const std::string label = convertIdentifier(variable.label);
    switch (kind) {
    case ICI::dvkParameter:
        lines.line() << "variable_" << n << ", DW_TAG_formal_parameter,\n";
        break;
    case ICI::dvkGlobal:
        // A global is labelled by its symbol, not its number, because the .debug_pubname at the
        // end refers to it by this same text.
        lines.line() << "variable_" << label << ", DW_TAG_variable,\n";
        break;
    case ICI::dvkConst:
        lines.line() << "variable_" << convertIdentifier(variable.name) << ", DW_TAG_constant,\n";
        break;
    default:
        lines.line() << "variable_" << n << ", DW_TAG_variable,\n";
        break;
    }
    lines.line() << "DW_AT_name, string, '" << variable.name << "',\n";
    typeLine(lines, variable.type);
    if (kind == ICI::dvkConst) {
        lines.line() << "DW_AT_const_value, string, '" << variable.constValue << "',\n";
    } else if (kind == ICI::dvkLocal || kind == ICI::dvkParameter) {
        ICI::Function *function = findCurrFunc(&variable);
        const ICI::Variable *object = variable.object;
        // A parameter of a function type has no place in a frame or register, so it gets an
        // address class instead of a location.
        if (kind == ICI::dvkParameter && function == nullptr) {
            lines.line() << "DW_AT_address_class, uconst, 0,\n";
        } else if (object != nullptr && object->isRegister() && object->getVariableReg() != 0) {
            // The register holds the value, or the object's address for a parameter passed by
            // address.
            lines.line() << "DW_AT_location, locdesc, {DW_OP_" << (variable.indirect ? "b" : "")
                         << "reg" << object->getVariableReg() - 1 << ", 0, 0},\n";
        } else {
            // The offset is the text of an expression, not a number. It stays "0" when there is no
            // object, offset or function, and also for a register variable to which no register
            // was assigned, as that one fails the test above.
            std::string offset = "0";
            if (object != nullptr && !object->isRegister() && object->getOffset() != 0 &&
                function != nullptr)
                offset = function->exprTable()->getString(object->getOffset());
            lines.line() << "DW_AT_location, locdesc, " << frameLocation(variable, offset) << ",\n";
        }
    } else {
        lines.line() << "DW_AT_location, locdesc, {DW_OP_addr, " << label << ", 0},\n";
    }
    // Both branches close the entry with a semicolon; everything written before them ends in a
    // comma.
    if (kind == ICI::dvkParameter) {
        // Only a parameter the compiler made (the object parameter) is artificial.
        lines.line() << "DW_AT_artificial, flag, " << (variable.artificial ? "1;" : "0;") << '\n';
    } else {
        lines.line() << "DW_AT_declaration, flag, " << (variable.declaration ? "1," : "0,") << '\n';
        lines.line() << "DW_AT_external, flag, " << (kind == ICI::dvkGlobal ? "1;" : "0;") << '\n';
    }
    if (kind == ICI::dvkGlobal) {
        ident(out, d);
        out << ".debug_pubname '" << makeFullName(&variable) << "', variable_" << label << ";\n";
    }
}

namespace {

// The places, in the function's written order, that a lexical block's code spans: its own
// blocks' and those of the blocks nested in it; first 0 when it has none.
struct Span {
    // Positions count from 1, which leaves 0 free for "no code at all". A span such as {5, 4} is
    // empty too but keeps its place, and lexicalBlockLines treats the two differently.
    int first = 0, last = 0;
    bool empty() const { return first == 0 || first > last; }
};

class BlockSpans {
public:
    // Keeps references to all three arguments, which must outlive the object. The order vector is
    // indexed by a block's index and gives its written position, 0 for a block that isn't written.
    BlockSpans(const ICI::ExprTab &table, const ICI::CFG &graph, const std::vector<int> &order)
        : table_(table), graph_(graph), order_(order) {}

    // The span kept for the block: the code's span cut to the enclosing block's, and cut before
    // a later sibling's start where they share a block (an earlier sibling gives way; of two
    // that start alike, the later one in the tree is left empty), so that nested ranges lie
    // inside their parents' and siblings' ranges do not overlap.
    Span kept(const ICI::DebugEntry &entry) const {
        Span range = code(entry);
        // The outermost limit is the whole function; a nested block is limited by its parent's
        // kept span, worked out recursively up to the first parent that is no lexical block.
        Span outer{1, graph_.blocksCount()};
        const ICI::DebugEntry *parent = entry.parent;
        if (parent != nullptr && parent->kind == ICI::dkLexicalBlock)
            outer = kept(*parent);
        range = cut(range, outer);
        if (range.empty() || parent == nullptr)
            return range;
        bool earlier = true; // the sibling comes before this one in the tree
        for (const ICI::DebugEntry *s = parent->firstChild; s != nullptr; s = s->nextSibling) {
            if (s == &entry) {
                earlier = false;
                continue;
            }
            if (s->kind != ICI::dkLexicalBlock)
                continue;
            // Siblings are compared by their code spans, not their kept ones. Each block's result
            // therefore depends on no sibling's result, and the comparison can't recurse back to
            // this block.
            const Span other = cut(code(*s), outer);
            if (other.empty() || other.last < range.first || other.first > range.last)
                continue;
            // With {2, 8} here and a sibling at {5, 10}, this span becomes {2, 4} and the sibling
            // keeps {5, 10}. What lies behind a shorter sibling is given up too: {2, 8} against
            // {4, 5} leaves {2, 3}. The sibling starts later, so at least one position remains.
            if (other.first > range.first)
                range.last = std::min(range.last, other.first - 1);
            else if (other.first == range.first && earlier)
                return Span{range.first, range.first - 1};
        }
        return range;
    }

private:
    // A span without code stays at first 0 instead of being raised to the outer start. Spans that
    // don't meet come out with first above last: {2, 3} cut to {5, 9} is {5, 3}, which empty()
    // recognises.
    static Span cut(Span span, Span outer) {
        if (span.first == 0)
            return span;
        return Span{std::max(span.first, outer.first), std::min(span.last, outer.last)};
    }

    // Collects the smallest and largest position over the whole subtree, going through entries of
    // other kinds as well, so that blocks below them count. The result covers everything in
    // between, including positions held by other blocks.
    Span code(const ICI::DebugEntry &entry) const {
        Span span;
        std::vector<const ICI::DebugEntry *> pending{&entry};
        while (!pending.empty()) {
            const ICI::DebugEntry *at = pending.back();
            pending.pop_back();
            if (at->kind == ICI::dkLexicalBlock)
                for (ICI::Expr e : static_cast<const ICI::DebugLexicalBlock *>(at)->blocks) {
                    if (!table_.isBlockLabel(e))
                        continue;
                    const ICI::Block *block = table_.getBlockLabel(e);
                    // The bound is tested before order_ is read, because a block may have an index
                    // beyond the recorded order. The graph's start and end blocks don't belong to
                    // any lexical block's range.
                    if (std::size_t(block->index()) >= order_.size() ||
                        block == graph_.getStartBlock() || block == graph_.getEndBlock())
                        continue;
                    const int p = order_[std::size_t(block->index())];
                    if (p == 0)
                        continue;
                    // first needs its own test, as 0 means "not set" and would win every minimum;
                    // for last, 0 is a proper starting value. Positions 7, 4 and 9 give {4, 9}.
                    span.first = span.first == 0 ? p : std::min(span.first, p);
                    span.last = std::max(span.last, p);
                }
            for (const ICI::DebugEntry *child = at->firstChild; child != nullptr;
                 child = child->nextSibling)
                pending.push_back(child);
        }
        return span;
    }

    const ICI::ExprTab &table_;
    const ICI::CFG &graph_;
    const std::vector<int> &order_;
};

} // namespace

void DwarfWriter::lexicalBlockLines(std::ostream &out, ICI::DebugLexicalBlock &block, int d) {
    Lines lines(out, d + 1);
    lines.line() << "lexical_block_" << block.number << ", DW_TAG_lexical_block,\n";
    ICI::Function *function = findCurrFunc(&block);
    const std::string functionLabel =
        function == nullptr ? std::string() : convertIdentifier(ICI::functionLabelText(*function));
    // The range is taken from the laid-out code: from the first label of the earliest block
    // written that holds code of this lexical block (or of one nested in it) to the label of the
    // block written after the latest one, or the function's end. A block whose code is all gone
    // (merged away or optimised out) gets an empty range where the nearest enclosing block with
    // code starts, else at the function's start: the enclosing block's whole span would overlap
    // its siblings.
    const std::string functionStart = functionLabel + "_debug_start";
    std::string low, high;
    // Without a recorded order for the function, low and high stay empty and the last two lines
    // write the function's whole range.
    const auto orders = function == nullptr ? blockIdxMap().end() : blockIdxMap().find(function);
    if (orders != blockIdxMap().end()) {
        const ICI::ExprTab &table = *function->exprTable();
        const ICI::CFG &graph = *function->getCFG();
        const BlockSpans spans(table, graph, orders->second);
        const ICI::DebugEntry *outer = &block;
        Span span = spans.kept(block);
        // Remembered before the loop replaces span by an enclosing block's. The loop climbs just
        // for blocks with no code at all; a span emptied by cutting keeps its own place.
        const bool ownCode = span.first != 0;
        while (span.first == 0 && outer->parent != nullptr &&
               outer->parent->kind == ICI::dkLexicalBlock) {
            outer = outer->parent;
            span = spans.kept(*outer);
        }
        auto labelAt = [&](int p) {
            // Gives an empty string for the start and end blocks and for a block without a label,
            // which lets the callers' loops use empty() as their test.
            const ICI::Block *at = graph.blockSourceOrder(p);
            if (at == graph.getStartBlock() || at == graph.getEndBlock() ||
                at->getFirstLabel() == 0)
                return std::string();
            return convertIdentifier(table.getLabel(at->getFirstLabel()));
        };
        if (span.first != 0) {
            // An unlabelled block starts at the latest label written before it.
            for (int p = span.first; p >= 1 && low.empty(); --p)
                low = labelAt(p);
            // The same label at both ends makes an empty range. This must come before the search
            // for the end, which is skipped once high is set.
            if (!ownCode || span.empty())
                high = low.empty() ? functionStart : low;
            // Looks past the start and end blocks to the next block written after the span: for
            // {3, 5} with an ordinary labelled block at 6, high is that block's label. If none
            // follows, high stays empty and the function's end label is written.
            for (int p = span.last + 1; high.empty() && p <= graph.blocksCount(); ++p) {
                const ICI::Block *next = graph.blockSourceOrder(p);
                if (next == graph.getStartBlock() || next == graph.getEndBlock())
                    continue;
                high = labelAt(p);
                break;
            }
        } else {
            // No enclosing lexical block has code either. low is still empty and falls back to the
            // function's start as well, so the range is empty.
            high = functionStart;
        }
    }
    lines.line() << "DW_AT_low_pc, addr, " << (low.empty() ? functionStart : low) << ",\n";
    lines.line() << "DW_AT_high_pc, addr, " << (high.empty() ? functionLabel + "_debug_end" : high)
                 << ";\n";
}

} // namespace QOR::LCG::KV
