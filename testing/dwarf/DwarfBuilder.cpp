// The debug sections of a described program, laid out as DWARF 2 (sections 6.1.2, 6.2, 6.4
// and 7.5), and the executable that carries them.
#include "testing/dwarf/DwarfBuilder.h"

#include "tools/objfile/Elf.h"

namespace dwarfbuild {

Bytes &Bytes::u8(unsigned value) {
    data_.push_back(static_cast<char>(value & 0xFF));
    return *this;
}
Bytes &Bytes::u16(unsigned value) { return u8(value).u8(value >> 8); }
Bytes &Bytes::u32(uint32_t value) { return u16(value & 0xFFFF).u16(value >> 16); }
Bytes &Bytes::uleb(uint32_t value) {
    do {
        unsigned byte = value & 0x7F;
        value >>= 7;
        u8(value ? byte | 0x80 : byte);
    } while (value);
    return *this;
}
Bytes &Bytes::sleb(int32_t value) {
    for (;;) {
        unsigned byte = static_cast<uint32_t>(value) & 0x7F;
        value >>= 7;
        bool done = (value == 0 && !(byte & 0x40)) || (value == -1 && (byte & 0x40));
        u8(done ? byte : byte | 0x80);
        if (done)
            return *this;
    }
}
Bytes &Bytes::str(const std::string &text) {
    data_ += text;
    data_.push_back('\0');
    return *this;
}
Bytes &Bytes::add(const Bytes &other) {
    data_ += other.data_;
    return *this;
}
Bytes &Bytes::put32(size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        data_[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    return *this;
}
Bytes &Bytes::align(size_t to) {
    while (data_.size() % to)
        u8(0);
    return *this;
}

namespace cfa {
Bytes defCfa(unsigned reg, int32_t offset) {
    return Bytes().u8(0x0C).uleb(reg).uleb(static_cast<uint32_t>(offset));
}
Bytes defCfaOffset(int32_t offset) { return Bytes().u8(0x0E).uleb(static_cast<uint32_t>(offset)); }
Bytes offset(unsigned reg, uint32_t factored) {
    return reg < 64 ? Bytes().u8(0x80 | reg).uleb(factored)
                    : Bytes().u8(0x05).uleb(reg).uleb(factored);
}
Bytes registerRule(unsigned reg, unsigned other) { return Bytes().u8(0x09).uleb(reg).uleb(other); }
Bytes advance(unsigned delta) {
    return delta < 64 ? Bytes().u8(0x40 | delta) : Bytes().u8(0x02).u8(delta);
}
Bytes restore(unsigned reg) { return Bytes().u8(0xC0 | reg); }
Bytes undefined(unsigned reg) { return Bytes().u8(0x07).uleb(reg); }
} // namespace cfa

namespace attr {
Attr name(const std::string &text) { return {0x03, 0x08, Bytes().str(text)}; }
Attr data(unsigned at, uint32_t value) { return {at, 0x06, Bytes().u32(value)}; }
Attr sdata(unsigned at, int32_t value) { return {at, 0x0D, Bytes().sleb(value)}; }
Attr flag(unsigned at, bool value) { return {at, 0x0C, Bytes().u8(value ? 1 : 0)}; }
Attr addr(unsigned at, uint32_t value) { return {at, 0x01, Bytes().u32(value)}; }
Attr ref(unsigned at, int label) { return {at, 0x13, Bytes().u32(0), label}; }
Attr block(unsigned at, const Bytes &expression) {
    return {at, 0x0A, Bytes().u8(static_cast<unsigned>(expression.size())).add(expression)};
}
} // namespace attr

namespace {

enum : unsigned {
    kCompileUnit = 0x11,
    kSubprogram = 0x2E,
    kName = 0x03,
    kStmtList = 0x10,
    kLowPc = 0x11,
    kHighPc = 0x12,
    kCompDir = 0x1B,
    kFormAddr = 0x01,
    kFormData4 = 0x06,
    kFormString = 0x08,
};

enum : unsigned { kLanguage = 0x13 };

// Abbreviations 1 and 2 are the unit and the plain function; 3 the unit with its language;
// every further entry gets one of its own, numbered from 4 in writing order.
Bytes fixedAbbreviations() {
    Bytes b;
    b.uleb(1).uleb(kCompileUnit).u8(1);
    b.uleb(kName).uleb(kFormString).uleb(kCompDir).uleb(kFormString);
    b.uleb(kStmtList).uleb(kFormData4).uleb(kLowPc).uleb(kFormAddr).uleb(kHighPc).uleb(kFormAddr);
    b.uleb(0).uleb(0);
    b.uleb(2).uleb(kSubprogram).u8(0);
    b.uleb(kName).uleb(kFormString).uleb(kLowPc).uleb(kFormAddr).uleb(kHighPc).uleb(kFormAddr);
    b.uleb(0).uleb(0);
    b.uleb(3).uleb(kCompileUnit).u8(1);
    b.uleb(kName).uleb(kFormString).uleb(kCompDir).uleb(kFormString);
    b.uleb(kStmtList).uleb(kFormData4).uleb(kLowPc).uleb(kFormAddr).uleb(kHighPc).uleb(kFormAddr);
    b.uleb(kLanguage).uleb(kFormData4);
    b.uleb(0).uleb(0);
    return b;
}

uint32_t lowOf(const Unit &unit) { return unit.rows.empty() ? 0 : unit.rows.front().address; }

struct InfoWriter {
    Bytes &abbrevs;
    uint32_t &nextCode;
    Bytes b;
    std::vector<std::pair<size_t, int>> fixups; // ref4 positions and their labels
    std::vector<std::pair<int, uint32_t>> labels;

    void die(const Die &d) {
        uint32_t code = nextCode++;
        abbrevs.uleb(code).uleb(d.tag).u8(d.children.empty() ? 0 : 1);
        for (const Attr &a : d.attrs)
            abbrevs.uleb(a.at).uleb(a.form);
        abbrevs.uleb(0).uleb(0);
        if (d.label >= 0)
            labels.push_back({d.label, static_cast<uint32_t>(b.size())});
        b.uleb(code);
        for (const Attr &a : d.attrs) {
            if (a.ref >= 0)
                fixups.push_back({b.size(), a.ref});
            b.add(a.value);
        }
        if (!d.children.empty()) {
            for (const Die &c : d.children)
                die(c);
            b.u8(0);
        }
    }
};

Bytes info(const Unit &unit, uint32_t lineOffset, Bytes &abbrevs, uint32_t &nextCode) {
    InfoWriter w{abbrevs, nextCode, {}, {}, {}};
    Bytes &b = w.b;
    b.u32(0).u16(2).u32(0).u8(4);
    b.uleb(unit.language ? 3 : 1).str(unit.name).str(unit.compDir).u32(lineOffset);
    b.u32(lowOf(unit)).u32(unit.sequenceEnd);
    if (unit.language)
        b.u32(unit.language);
    for (const Function &f : unit.functions)
        if (f.inInfo)
            b.uleb(2).str(f.name).u32(f.low).u32(f.high);
    for (const Die &d : unit.dies)
        w.die(d);
    b.u8(0);
    for (const auto &[at, label] : w.fixups)
        for (const auto &[l, offset] : w.labels)
            if (l == label)
                b.put32(at, offset);
    return b.put32(0, static_cast<uint32_t>(b.size() - 4));
}

// The line program: every row by its address, file and line; then the end of the sequence.
Bytes lines(const Unit &unit) {
    Bytes header;
    header.u8(1).u8(1).u8(static_cast<uint8_t>(-5)).u8(14).u8(10);
    for (unsigned length : {0u, 1u, 1u, 1u, 1u, 0u, 0u, 0u, 1u})
        header.u8(length);
    for (const std::string &dir : unit.includeDirs)
        header.str(dir);
    header.u8(0);
    for (const SourceFile &file : unit.files)
        header.str(file.name).uleb(file.directory).uleb(0).uleb(0);
    header.u8(0);
    Bytes program;
    uint32_t file = 1;
    int32_t line = 1;
    auto setAddress = [&](uint32_t address) { program.u8(0).uleb(5).u8(2).u32(address); };
    for (const LineRow &row : unit.rows) {
        setAddress(row.address);
        if (row.file != file)
            program.u8(4).uleb(file = row.file);
        if (row.line != line)
            program.u8(3).sleb(row.line - line);
        line = row.line;
        program.u8(1);
    }
    setAddress(unit.sequenceEnd);
    program.u8(0).uleb(1).u8(1);
    Bytes b;
    b.u32(0).u16(2).u32(static_cast<uint32_t>(header.size())).add(header).add(program);
    return b.put32(0, static_cast<uint32_t>(b.size() - 4));
}

Bytes frames(const Program &program) {
    Bytes b;
    b.u32(0).u32(0xFFFFFFFF).u8(1).str("kr v1").uleb(1).sleb(program.dataAlign).u8(16);
    b.add(program.cieInstructions).align(4);
    b.put32(0, static_cast<uint32_t>(b.size() - 4));
    for (const Unit &unit : program.units)
        for (const Function &f : unit.functions) {
            if (!f.hasFrame)
                continue;
            size_t start = b.size();
            b.u32(0).u32(0).u32(f.low).u32(f.high - f.low).add(f.frameInstructions).align(4);
            b.put32(start, static_cast<uint32_t>(b.size() - start - 4));
        }
    return b;
}

Bytes aranges(const Unit &unit, uint32_t infoOffset) {
    Bytes b;
    b.u32(0).u16(2).u32(infoOffset).u8(4).u8(0).align(8);
    b.u32(lowOf(unit)).u32(unit.sequenceEnd - lowOf(unit)).u32(0).u32(0);
    return b.put32(0, static_cast<uint32_t>(b.size() - 4));
}

void addSection(ELF &elf, const std::string &name, const std::string &bytes) {
    ELF_SCN *scn = elf.NewScn();
    scn->Shdr.sh_type = SHT_PROGBITS;
    scn->NewData()->Assign(bytes.data(), static_cast<Elf32_Word>(bytes.size()), ELF_T_BYTE, 1);
    scn->AttachName(name.c_str());
}

} // namespace

void writeProgram(const std::string &path, const Program &program) {
    ELF elf(path.c_str(), ELF_CMD_WRITE);
    Elf32_Ehdr *ehdr = elf.NewEhdr(EM_KV_GEN1);
    ehdr->e_type = ET_EXEC;
    ehdr->e_entry = program.entry;
    ehdr->e_ident[EI_DATA] = ELFDATA2LSB;
    Elf32_Phdr *phdr = elf.NewPhdr(static_cast<uint32_t>(program.code.size()));
    std::vector<ELF_SCN *> code;
    for (size_t i = 0; i < program.code.size(); ++i) {
        const CodeBlock &block = program.code[i];
        const uint32_t bytes = static_cast<uint32_t>(block.words.size() * 4);
        ELF_SCN *scn = elf.NewScn();
        scn->Shdr.sh_type = SHT_PROGBITS;
        scn->NewData()->Assign(block.words.data(), bytes, ELF_T_WORD, 4);
        scn->AttachName((".text" + std::to_string(i)).c_str());
        code.push_back(scn);
        phdr[i] = Elf32_Phdr{PT_LOAD, 0, block.address, block.address, bytes, bytes, 7, 4};
    }
    if (program.withDebugInfo) {
        Bytes info_, line_, aranges_;
        Bytes abbrevs = fixedAbbreviations();
        uint32_t nextCode = 4;
        for (const Unit &unit : program.units) {
            uint32_t infoOffset = static_cast<uint32_t>(info_.size());
            info_.add(info(unit, static_cast<uint32_t>(line_.size()), abbrevs, nextCode));
            line_.add(lines(unit));
            if (unit.inAranges)
                aranges_.add(aranges(unit, infoOffset));
        }
        addSection(elf, ".debug_abbrev", abbrevs.uleb(0).data());
        addSection(elf, ".debug_info", info_.data());
        addSection(elf, ".debug_line", line_.data());
        addSection(elf, ".debug_frame", frames(program).data());
        if (aranges_.size())
            addSection(elf, ".debug_aranges", aranges_.data());
    }
    elf.Update(ELF_CMD_NULL);
    for (size_t i = 0; i < code.size(); ++i)
        phdr[i].p_offset = code[i]->Shdr.sh_offset;
    elf.Update(ELF_CMD_WRITE);
}

} // namespace dwarfbuild
