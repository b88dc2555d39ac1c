// The debug sections of a unit, as DWARF 2 writes them with 4-byte offsets and addresses.
//
// .debug_info holds one compile unit: the DIE tree in preorder, each entry with the abbreviation
// of its tag, children and attribute forms (.debug_abbrev numbers them from 1 in first use); the
// root DIE gets DW_AT_stmt_list, a byte offset relocated to the unit's line program. The line
// program has minimum instruction length 1 (a word), line base -1, line range 4 and opcode base
// 10; each sequence starts with DW_LNE_set_address and ends at its end address. A row whose
// address equals the one before cannot be a special opcode (the kit's reader appends no row for
// a special opcode without address advance): it is DW_LNS_advance_line and DW_LNS_copy. The
// ranges form one .debug_aranges set, the public names one .debug_pubnames set.

#include "outside/kvasm/DwarfModel.h"

#include "tools/dump/dwarf/DwarfCodes.h"

#include <functional>
#include <map>

namespace kvasm::dwarf {

void Bytes::u16(uint32_t v) {
    u8(v);
    u8(v >> 8);
}

// Calling u16 twice puts the low half first, so 0x12345678 is stored as 78 56 34 12.
void Bytes::u32(uint32_t v) {
    u16(v);
    u16(v >> 16);
}

// Seven bits go out at a time, lowest first, and bit 7 marks that more follow: 300 becomes AC 02.
// The test comes after the write so that zero still gets its one byte.
void Bytes::uleb(uint32_t v) {
    do {
        const uint8_t low = v & 0x7F;
        v >>= 7;
        u8(v ? low | 0x80 : low);
    } while (v);
}

// Stops once the rest is pure sign and bit 6 of the last byte agrees with it, because a reader
// extends the sign from that bit. So -1 is the single byte 7F, but 64 needs C0 00: 40 alone would
// read back as -64.
void Bytes::sleb(int32_t v) {
    for (;;) {
        const uint8_t low = static_cast<uint8_t>(v & 0x7F);
        v >>= 7; // arithmetic: the sign fills
        const bool last = (v == 0 && !(low & 0x40)) || (v == -1 && (low & 0x40));
        u8(last ? low : low | 0x80);
        if (last)
            return;
    }
}

void Bytes::text(const std::string &s) {
    data.insert(data.end(), s.begin(), s.end());
    u8(0);
}

// The relocation is recorded before the number is written, so its offset is the field's first
// byte. A plain number, without symbol or section, gets no relocation.
void Bytes::address(const Value &v, int section) {
    if (section >= 0 || !v.symbol.empty())
        relocations.push_back({static_cast<uint32_t>(size()), kAbsolute, v.symbol, section});
    u32(v.word());
}

void Bytes::sectionOffset(DebugSection s, uint32_t offset) {
    relocations.push_back({static_cast<uint32_t>(size()), kByteOffset, "", placeholder(s)});
    u32(offset);
}

// Overwrites four bytes that must already exist; the vector does not grow here.
void Bytes::patch32(size_t at, uint32_t v) {
    for (int k = 0; k < 4; ++k)
        data[at + static_cast<size_t>(k)] = static_cast<uint8_t>(v >> (8 * k));
}

// Relocation offsets in `other` count from its own start, so each is moved by the size this buffer
// had before the bytes were added.
void Bytes::append(const Bytes &other) {
    const uint32_t base = static_cast<uint32_t>(size());
    data.insert(data.end(), other.data.begin(), other.data.end());
    for (Relocation r : other.relocations) {
        r.offset += base;
        relocations.push_back(std::move(r));
    }
}

// Must agree with Bytes::uleb, since the DIE offsets are computed from it before a byte is
// written: 127 takes one byte, 128 two.
uint32_t ulebSize(uint32_t v) {
    uint32_t n = 1;
    while (v >>= 7)
        ++n;
    return n;
}

namespace {

// The LNE values are extended opcodes and overlap the LNS ones; in the line program they are told
// apart by a zero byte and a length in front.
enum : uint8_t {
    LNS_copy = 1,
    LNS_advance_pc = 2,
    LNS_advance_line = 3,
    LNS_set_file = 4,
    LNE_end_sequence = 1,
    LNE_set_address = 2,
};
// With a range of 4, a special opcode can move the line by -1, 0, 1 or 2.
constexpr int kLineBase = -1;
constexpr uint32_t kLineRange = 4, kOpcodeBase = 10;

// Builds each section in its own buffer and touches the unit only when all have succeeded. info()
// must run before pubnames(), which uses the labels, the DIE offsets and the size it leaves
// behind. An object serves for one write, as the buffers are moved out at the end.
class Writer {
public:
    Writer(const Source &source, DebugInfo &info, Diagnostics &diagnostics)
        : source_(source), info_(info), diagnostics_(diagnostics) {}

    bool write(Unit &unit);

private:
    const Source &source_;
    // Changed while writing: the root DIE may gain an attribute, each DIE reached from the root
    // gets its offset, and the frame bytes are moved away.
    DebugInfo &info_;
    Diagnostics &diagnostics_;
    Bytes sections_[SectionCount];
    // Set at the start of write(); info() reads the Line entry to decide whether the root refers
    // to a line program.
    bool present_[SectionCount] = {};
    std::map<std::string, int> labels_; // DIE label -> index, -1 when defined twice

    // A negative position stands for an item without a place in the source; the message then goes
    // out without one.
    void error(int position, const std::string &text) {
        if (position >= 0)
            diagnostics_.error(source_.positions[static_cast<size_t>(position)], text);
        else
            diagnostics_.error(text);
    }
    bool info();
    void line();
    void aranges();
    bool pubnames();
};

// Walks the tree twice: layout() fixes each entry's offset, then emit() writes the bytes. A
// reference to a DIE further on can thus be filled in at once. There must be at least one DIE.
bool Writer::info() {
    std::vector<Die> &dies = info_.dies;
    // Has to happen before layout(), so that the attribute counts in the root's abbreviation and
    // size.
    if (present_[Line]) {
        Attribute a{Dwarf::DW_AT_stmt_list, Dwarf::DW_FORM_data4, {}, {}, -1};
        a.value.sectionOffset(Line, 0);
        dies[0].attributes.push_back(std::move(a));
    }
    // Abbreviations in first use, and the offsets of the entries, in preorder.
    std::map<std::vector<uint32_t>, uint32_t> codes;
    std::vector<uint32_t> code(dies.size());
    Bytes &abbrev = sections_[Abbrev];
    // Length 4, version 2, abbreviation offset 4 and address size 1 make 11 bytes, so the root DIE
    // is at offset 11.
    uint32_t offset = 11; // the unit's header
    std::function<void(size_t)> layout = [&](size_t i) {
        Die &d = dies[i];
        // Entries share an abbreviation only if tag, children flag and the attribute names and
        // forms, in order, are all equal; the values play no part.
        std::vector<uint32_t> key{d.tag, d.hasChildren ? 1u : 0u};
        for (const Attribute &a : d.attributes) {
            key.push_back(a.name);
            key.push_back(a.form);
        }
        // The size is read before the insertion, so the first code is 1. Code 0 must stay free, as
        // it marks the end of a list of children.
        auto [it, made] = codes.emplace(key, static_cast<uint32_t>(codes.size() + 1));
        if (made) {
            abbrev.uleb(it->second);
            abbrev.uleb(d.tag);
            abbrev.u8(d.hasChildren ? 1 : 0);
            // The first two elements of the key are the tag and the children flag, already written
            // above.
            for (size_t k = 2; k < key.size(); ++k)
                abbrev.uleb(key[k]);
            // A zero name and a zero form end the attribute list.
            abbrev.u8(0);
            abbrev.u8(0);
        }
        code[i] = it->second;
        // Taken before the entry's own size is added: a DIE's offset is that of its abbreviation
        // code.
        d.offset = offset;
        offset += ulebSize(it->second);
        for (const Attribute &a : d.attributes)
            offset += static_cast<uint32_t>(a.value.size());
        for (size_t c : d.children)
            layout(c);
        // Room for the zero byte that closes the children. It follows the flag, not the list, so
        // an entry flagged but without children has it too; emit() tests the same flag.
        if (d.hasChildren)
            offset += 1;
    };
    layout(0);
    abbrev.u8(0);
    // A label used twice is no error by itself; it is reported only when a reference or a public
    // name asks for it.
    for (size_t i = 0; i < dies.size(); ++i) {
        auto [it, made] = labels_.emplace(dies[i].label, static_cast<int>(i));
        if (!made)
            it->second = -1;
    }

    Bytes &out = sections_[Info];
    // The length leaves out its own four bytes: a root entry of 20 bytes gives an offset of 31 and
    // a length of 27.
    out.u32(offset - 4);
    out.u16(2);
    out.sectionOffset(Abbrev, 0);
    out.u8(4);
    bool ok = true;
    // Must visit the entries in the same order and write the same sizes as layout(), or the
    // offsets stored in the DIEs would no longer match the bytes.
    std::function<void(size_t)> emit = [&](size_t i) {
        const Die &d = dies[i];
        out.uleb(code[i]);
        for (const Attribute &a : d.attributes) {
            const size_t at = out.size();
            out.append(a.value);
            if (a.form != Dwarf::DW_FORM_ref4)
                continue;
            auto it = labels_.find(a.ref);
            // After an error the walk goes on, so that one run reports all the bad references.
            if (it == labels_.end() || it->second < 0) {
                error(a.position, it == labels_.end() ? "no DIE is labelled '" + a.ref + "'"
                                                      : "DIE label '" + a.ref + "' is not unique");
                ok = false;
                continue;
            }
            // The attribute's value must already hold four bytes, which are replaced here by the
            // target's offset from the unit header.
            out.patch32(at, dies[static_cast<size_t>(it->second)].offset);
        }
        for (size_t c : d.children)
            emit(c);
        if (d.hasChildren)
            out.u8(0);
    };
    emit(0);
    return ok;
}

void Writer::line() {
    Bytes &out = sections_[Line];
    out.u32(0); // unit length, patched
    out.u16(2);
    // Remembers where the header length stands; the value counts from the byte after that field to
    // the end of the file table.
    const size_t headerLength = out.size();
    out.u32(0); // header length, patched
    out.u8(1);  // minimum instruction length: a word
    out.u8(1);  // default is_stmt
    out.u8(static_cast<uint8_t>(kLineBase));
    out.u8(kLineRange);
    out.u8(kOpcodeBase);
    for (uint8_t n : {0, 1, 1, 1, 1, 0, 0, 0, 1}) // operands of the standard opcodes 1 to 9
        out.u8(n);
    for (const std::string &d : info_.directories)
        out.text(d);
    // An empty name ends the directory list, and another one below ends the file list.
    out.u8(0);
    for (const SourceFile &f : info_.files) {
        out.text(f.name);
        out.uleb(f.directory);
        out.uleb(f.mtime);
        out.uleb(f.length);
    }
    out.u8(0);
    out.patch32(headerLength, static_cast<uint32_t>(out.size() - headerLength - 4));

    for (const LineSequence &q : info_.sequences) {
        // An extended opcode: zero, then the length 5, which is the opcode byte plus a 4-byte
        // address.
        out.u8(0);
        out.uleb(5);
        out.u8(LNE_set_address);
        Value start;
        start.integer = q.start;
        out.address(start, q.section);
        // The state a line program reader has after the opcode above: file and line start at 1 in
        // every sequence. They are tracked here so that only differences are written.
        uint32_t address = q.start, file = 1, line = 1;
        for (const LineRow &row : q.rows) {
            if (row.file != file) {
                out.u8(LNS_set_file);
                out.uleb(row.file);
                file = row.file;
            }
            // The difference is unsigned, so rows must come in ascending address order, starting
            // no lower than the sequence.
            const uint32_t advance = row.address - address;
            const int32_t delta = static_cast<int32_t>(row.line - line);
            // One line on and three words on gives 2 + 4 * 3 + 10 = 24. The result means something
            // only if the line step is in range, which the condition below checks.
            const uint32_t special =
                static_cast<uint32_t>(delta - kLineBase) + kLineRange * advance + kOpcodeBase;
            if (advance > 0 && delta >= kLineBase && delta < kLineBase + int(kLineRange) &&
                special <= 255) {
                out.u8(special);
            } else {
                // The long form moves the registers one by one, and the copy then appends the row.
                // Five lines and three words on is written as 03 05 02 03 01.
                if (delta != 0) {
                    out.u8(LNS_advance_line);
                    out.sleb(delta);
                }
                if (advance != 0) {
                    out.u8(LNS_advance_pc);
                    out.uleb(advance);
                }
                out.u8(LNS_copy);
            }
            address = row.address;
            line = row.line;
        }
        // The end marker takes the current address as the sequence's end, so the address is first
        // moved there from the last row.
        if (q.end > address) {
            out.u8(LNS_advance_pc);
            out.uleb(q.end - address);
        }
        out.u8(0);
        out.uleb(1);
        out.u8(LNE_end_sequence);
    }
    out.patch32(0, static_cast<uint32_t>(out.size() - 4));
}

void Writer::aranges() {
    Bytes &out = sections_[Aranges];
    out.u32(0);
    out.u16(2);
    out.sectionOffset(Info, 0);
    out.u8(4);  // address size
    out.u8(0);  // segment size
    out.u32(0); // the first pair at offset 16, a multiple of twice the address size
    for (const Range &r : info_.ranges) {
        out.address(r.start, r.section);
        out.u32(r.length);
    }
    // A pair of zeros ends the list of ranges.
    out.u32(0);
    out.u32(0);
    out.patch32(0, static_cast<uint32_t>(out.size() - 4));
}

bool Writer::pubnames() {
    Bytes &out = sections_[Pubnames];
    out.u32(0);
    out.u16(2);
    out.sectionOffset(Info, 0);
    // The size of the whole unit, its length field included, which is why .debug_info must be
    // complete by now.
    out.u32(static_cast<uint32_t>(sections_[Info].size()));
    bool ok = true;
    for (const Pubname &p : info_.pubnames) {
        auto it = labels_.find(p.die);
        if (it == labels_.end() || it->second < 0) {
            error(p.position, it == labels_.end() ? "no DIE is labelled '" + p.die + "'"
                                                  : "DIE label '" + p.die + "' is not unique");
            ok = false;
            continue;
        }
        out.u32(info_.dies[static_cast<size_t>(it->second)].offset);
        out.text(p.name);
    }
    // A zero offset ends the list. No DIE can have it, since the unit's header comes first.
    out.u32(0);
    out.patch32(0, static_cast<uint32_t>(out.size() - 4));
    return ok;
}

bool Writer::write(Unit &unit) {
    const bool tree = !info_.dies.empty();
    present_[Info] = present_[Abbrev] = tree;
    // The line program is reached through the root DIE, so without a tree it is left out. The
    // call-frame bytes do not depend on the tree.
    present_[Line] = tree && (!info_.sequences.empty() || !info_.files.empty());
    present_[Frame] = info_.frame.size() != 0;
    present_[Aranges] = tree && !info_.ranges.empty();
    present_[Pubnames] = tree && !info_.pubnames.empty();
    // The names are checked before anything is built, so a clash leaves the unit as it was.
    for (int s = 0; s < SectionCount; ++s)
        if (present_[s])
            for (const Section &each : unit.sections)
                if (each.name == kSectionNames[s]) {
                    diagnostics_.error(std::string("section '") + kSectionNames[s] +
                                       "' is the debug information's");
                    return false;
                }
    if (present_[Line])
        line();
    bool ok = !tree || info();
    // pubnames() stands left of the && so that it runs, and reports its own errors, even when
    // info() has failed.
    if (present_[Pubnames])
        ok = pubnames() && ok;
    if (present_[Aranges])
        aranges();
    sections_[Frame] = std::move(info_.frame);
    // The last exit on failure; from here on sections are added to the unit.
    if (!ok)
        return false;

    // The sections in their order after the unit's own; placeholders become their indices.
    int index[SectionCount];
    // Indices are given out in the order in which the loop below appends. With three sections in
    // the unit and only Info, Abbrev and Frame present, these become 3, 4 and 5.
    int next = static_cast<int>(unit.sections.size());
    for (int s = 0; s < SectionCount; ++s)
        index[s] = present_[s] ? next++ : -1;
    for (int s = 0; s < SectionCount; ++s) {
        if (!present_[s])
            continue;
        Section section;
        section.name = kSectionNames[s];
        section.kind = Section::Debug;
        section.bytes = std::move(sections_[s].data);
        for (Relocation r : sections_[s].relocations) {
            // Placeholders start at -2, so -1 (no section) and real indices pass unchanged. For
            // Abbrev, -3 turns into -2 - (-3) = 1, its place in `index`.
            if (r.section <= placeholder(Info))
                r.section = index[-2 - r.section];
            section.relocations.push_back(std::move(r));
        }
        unit.sections.push_back(std::move(section));
    }
    return true;
}

} // namespace

bool writeDebugSections(const Source &source, DebugInfo &info, Unit &unit,
                        Diagnostics &diagnostics) {
    Writer writer(source, info, diagnostics);
    return writer.write(unit);
}

} // namespace kvasm::dwarf

bool kvasm::buildDebugSections(const Source &source, const Options &options, Unit &unit,
                               Diagnostics &diagnostics) {
    dwarf::DebugInfo info;
    // The && keeps a unit whose directives could not be read from getting any debug sections.
    return dwarf::readDebugInfo(source, options, unit, info, diagnostics) &&
           dwarf::writeDebugSections(source, info, unit, diagnostics);
}
