// Hand-built units for the reader tests: abbreviation tables and unit headers around DIE bytes.
#pragma once

#include "tools/dump/dwarf/tests/Fixture.h"

#include <utility>
#include <vector>

namespace dwarftest {

struct AbbrevSpec {
    uint32_t code;
    uint16_t tag;
    bool children;
    std::vector<std::pair<uint16_t, uint16_t>> attributes; // (DW_AT, DW_FORM)
};

inline Bytes abbrevs(const std::vector<AbbrevSpec> &specs) {
    Bytes b;
    for (const AbbrevSpec &spec : specs) {
        b.uleb(spec.code).uleb(spec.tag).u8(spec.children ? 1 : 0);
        for (auto [attr, form] : spec.attributes)
            b.uleb(attr).uleb(form);
        b.uleb(0).uleb(0);
    }
    return b.uleb(0);
}

// A unit header (length patched to fit, version 2, abbreviations at 0, address size 4) and
// `body`, the DIEs.
inline Bytes unit(const Bytes &body, bool big = false, uint16_t version = 2,
                  uint8_t address_size = 4) {
    Bytes b(big);
    b.u32(0).u16(version).u32(0).u8(address_size).add(body);
    return b.put32(0, static_cast<uint32_t>(b.size() - 4));
}

// A file of one unit over `abbrev`, plus `extra` sections, with the reader open.
inline std::unique_ptr<DwarfFile> unit_file(const Bytes &info, const Bytes &abbrev,
                                            std::vector<Section> extra = {}, bool big = false) {
    std::vector<Section> sections = {{".debug_info", SHT_PROGBITS, info.data()},
                                     {".debug_abbrev", SHT_PROGBITS, abbrev.data()}};
    sections.insert(sections.end(), extra.begin(), extra.end());
    auto file = std::make_unique<DwarfFile>(sections, big);
    file->open();
    return file;
}

} // namespace dwarftest
