// The debug information of one unit between its directives and its sections.
//
// DwarfDirectives.cpp reads the DWARF directives (or, with -ga, the unit's source lines) into a
// `DebugInfo`: the DIE tree with its attribute values already encoded, the source directories and
// files, the call-frame entries as the bytes of .debug_frame, the address ranges and the public
// names. DwarfSections.cpp lays the tree out and writes the six sections. Fields that point into
// another debug section are relocated against that section (type 3, a byte offset); code
// addresses against their symbol or code section (type 1, in words).
#pragma once

#include "outside/kvasm/Kvasm.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kvasm::dwarf {

// The debug sections, in the order they are written.
enum DebugSection { Info, Abbrev, Line, Frame, Aranges, Pubnames, SectionCount };
inline constexpr const char *kSectionNames[SectionCount] = {".debug_info",    ".debug_abbrev",
                                                            ".debug_line",    ".debug_frame",
                                                            ".debug_aranges", ".debug_pubnames"};

// A relocation's `section` for a debug section whose index is not known yet.
inline int placeholder(DebugSection s) { return -2 - static_cast<int>(s); }

// Bytes of a debug section (little-endian fields) with the relocations of its fields.
struct Bytes {
    std::vector<uint8_t> data;
    std::vector<Relocation> relocations; // offsets in bytes

    size_t size() const { return data.size(); }
    void u8(uint32_t v) { data.push_back(static_cast<uint8_t>(v)); }
    void u16(uint32_t v);
    void u32(uint32_t v);
    void uleb(uint32_t v);
    void sleb(int32_t v);
    void text(const std::string &s); // with its zero byte
    // A code address (in words): the value's symbol, or the start of code section `section`,
    // plus the value's number.
    void address(const Value &v, int section = -1);
    // A byte offset into another debug section.
    void sectionOffset(DebugSection s, uint32_t offset);
    void patch32(size_t at, uint32_t v);
    void append(const Bytes &other);
};

uint32_t ulebSize(uint32_t v);

struct Attribute {
    uint16_t name;
    uint16_t form;
    Bytes value;
    std::string ref; // DW_FORM_ref4: the label of the DIE referred to
    int position;
};

struct Die {
    uint16_t tag = 0;
    std::string label;
    int position = -1;
    std::vector<Attribute> attributes;
    std::vector<size_t> children; // indices into DebugInfo::dies
    bool hasChildren = false;
    uint32_t offset = 0; // from the start of the unit's header
};

struct SourceFile {
    std::string name;
    uint32_t directory = 0, mtime = 0, length = 0;
};

// An address range: from a symbol (or the start of a code section) plus an offset, in words.
struct Range {
    Value start;
    int section = -1;
    uint32_t length = 0;
};

struct Pubname {
    std::string name;
    std::string die;
    int position;
};

struct DebugInfo {
    std::vector<Die> dies; // dies[0] is the root when there is one
    std::vector<std::string> directories;
    std::vector<SourceFile> files;
    std::vector<LineSequence> sequences;
    std::vector<Range> ranges;
    std::vector<Pubname> pubnames;
    Bytes frame;
};

// Reads the unit's directives (or its -ga lines) into `info`. False after reported errors.
bool readDebugInfo(const Source &source, const Options &options, const Unit &unit, DebugInfo &info,
                   Diagnostics &diagnostics);

// Writes the sections of `info` and appends them to the unit. False after reported errors.
bool writeDebugSections(const Source &source, DebugInfo &info, Unit &unit,
                        Diagnostics &diagnostics);

} // namespace kvasm::dwarf
