// The debugger tests' host-compiled fixtures: one C++98 source built by the host's g++ (-m32) and
// clang (big-endian ARM) into object files, whose sections the test lays out at addresses of
// its own and whose debug sections it relocates, so that the debugger core reads them as if
// linked. The layout puts every allocated section one after the other from 0x400, aligned as
// it asks; the addresses the debug entries then hold are read as word addresses of the kit.
// A compiler that is missing, or that cannot build for its target, leaves the fixture absent
// and the tests that need it skip.
#pragma once

#include "testing/Scratch.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace kvdbgtest {

// The commands that build `source` into `object`; they differ only in the compiler and target.
inline std::string gccCommand(const std::string &source, const std::string &object) {
    return "g++ -m32 -std=c++98 -gdwarf-2 -gstrict-dwarf -fno-pie -fno-rtti -fno-exceptions -c '" +
           source + "' -o '" + object + "' >/dev/null 2>&1";
}
inline std::string clangCommand(const std::string &source, const std::string &object,
                                const std::string &standard = "-std=c++98") {
    return "clang --target=armeb-linux-gnueabi " + standard +
           " -gdwarf-2 -fno-pie -fno-rtti -fno-exceptions -c '" + source + "' -o '" + object +
           "' >/dev/null 2>&1";
}

// An ELF32 object file in memory, read in its own byte order.
class HostObject {
public:
    explicit HostObject(std::string bytes) : bytes(std::move(bytes)) {}

    bool valid() const {
        return bytes.size() >= 52 &&
               bytes.compare(0, 4,
                             "\x7f"
                             "ELF") == 0 &&
               bytes[4] == 1 && (bytes[5] == 1 || bytes[5] == 2) && u16(16) == 1 /* ET_REL */ &&
               u32(32) + uint64_t(u16(48)) * 40 <= bytes.size();
    }

    // Lays the allocated sections out from `base` and applies the relocations of every debug
    // section; false for a relocation this helper does not know.
    bool relocate(uint32_t base = 0x400) {
        if (!valid())
            return false;
        unsigned count = u16(48);
        std::vector<uint32_t> address(count, 0);
        uint32_t next = base;
        for (unsigned i = 1; i < count; ++i) {
            if (!(section(i, 8) & 2)) // SHF_ALLOC
                continue;
            uint32_t align = section(i, 32) ? section(i, 32) : 1;
            next = (next + align - 1) / align * align;
            address[i] = next;
            put32(sectionHeader(i) + 12, next);
            next += section(i, 20);
        }
        unsigned machine = u16(18);
        unsigned absolute = machine == 3 ? 1 : machine == 40 ? 2 : 0; // R_386_32, R_ARM_ABS32
        for (unsigned i = 1; i < count; ++i) {
            if (section(i, 4) != 9) // SHT_REL
                continue;
            unsigned target = section(i, 28), symbols = section(i, 24);
            if (target >= count || symbols >= count ||
                sectionName(target).compare(0, 7, ".debug_") != 0)
                continue;
            for (uint32_t at = 0; at + 8 <= section(i, 20); at += 8) {
                uint32_t offset = u32(section(i, 16) + at), info = u32(section(i, 16) + at + 4);
                if ((info & 0xFF) != absolute)
                    return false;
                uint32_t symbol = section(symbols, 16) + (info >> 8) * 16;
                unsigned home = u16(symbol + 14);
                uint32_t value = u32(symbol + 4) + (home < count ? address[home] : 0);
                uint32_t place = section(target, 16) + offset;
                put32(place, u32(place) + value);
            }
        }
        return true;
    }

    const std::string &data() const { return bytes; }

    // The address a section, or a symbol defined in one, got in the layout; 0 when none.
    uint32_t sectionAddress(const std::string &name) const {
        for (unsigned i = 1; i < u16(48); ++i)
            if (sectionName(i) == name)
                return section(i, 12);
        return 0;
    }
    uint32_t symbolAddress(const std::string &name) const {
        for (unsigned i = 1; i < u16(48); ++i) {
            if (section(i, 4) != 2) // SHT_SYMTAB
                continue;
            size_t names = section(section(i, 24), 16);
            for (uint32_t at = 0; at + 16 <= section(i, 20); at += 16) {
                size_t symbol = section(i, 16) + at;
                unsigned home = u16(symbol + 14);
                if (name == bytes.c_str() + names + u32(symbol) && home > 0 && home < u16(48))
                    return u32(symbol + 4) + section(home, 12);
            }
        }
        return 0;
    }

private:
    bool big() const { return bytes[5] == 2; }
    uint32_t byte(size_t at) const { return static_cast<uint8_t>(bytes[at]); }
    uint32_t u16(size_t at) const {
        return big() ? byte(at) << 8 | byte(at + 1) : byte(at) | byte(at + 1) << 8;
    }
    uint32_t u32(size_t at) const {
        return big() ? u16(at) << 16 | u16(at + 2) : u16(at) | u16(at + 2) << 16;
    }
    void put32(size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes[at + (big() ? 3 - i : i)] = static_cast<char>(v >> (8 * i));
    }
    size_t sectionHeader(unsigned i) const { return u32(32) + size_t(i) * 40; }
    uint32_t section(unsigned i, unsigned field) const { return u32(sectionHeader(i) + field); }
    std::string sectionName(unsigned i) const {
        size_t names = section(u16(50), 16);
        return bytes.c_str() + names + section(i, 0);
    }

    std::string bytes;
};

// Builds `source` with `command` into `dir` and lays the object out; the laid-out object
// is written beside it. Null when the compiler is missing or cannot build for its target.
template <class Command>
std::unique_ptr<HostObject> buildHostObject(const kvtest::ScratchDir &dir, const std::string &name,
                                            const std::string &source, Command command,
                                            std::string &laidOut) {
    std::string object = dir / (name + ".o");
    laidOut = dir / (name + ".elf");
    if (std::system(command(source, object).c_str()) != 0)
        return nullptr;
    auto file = std::make_unique<HostObject>(kvtest::readBytes(object));
    if (!file->relocate())
        throw std::runtime_error("cannot lay out " + object);
    kvtest::writeBytes(laidOut, file->data());
    return file;
}

// One entry of `readelf --debug-dump=info`: its offset, depth, tag and attribute texts.
struct OracleDie {
    int depth = 0;
    std::string tag;
    std::map<std::string, std::string> attrs; // "DW_AT_name" -> the text after the colon
    std::string name() const {
        auto it = attrs.find("DW_AT_name");
        if (it == attrs.end())
            return "";
        size_t colon = it->second.rfind(": ");
        return colon == std::string::npos ? it->second : it->second.substr(colon + 2);
    }
    bool has(const std::string &attr) const { return attrs.count(attr) != 0; }
};

// The entries readelf shows for `object`, in order; empty when readelf cannot run.
inline std::vector<OracleDie> readelfDies(const kvtest::ScratchDir &dir,
                                          const std::string &object) {
    std::string out = dir / "readelf.txt";
    std::vector<OracleDie> dies;
    if (std::system(
            ("readelf --debug-dump=info '" + object + "' >'" + out + "' 2>/dev/null").c_str()) != 0)
        return dies;
    std::istringstream in(kvtest::readBytes(out));
    std::string line;
    while (std::getline(in, line)) {
        size_t open = line.find(" <"), close = line.find(">", open + 2);
        if (open == std::string::npos || close == std::string::npos)
            continue;
        size_t tag = line.find("(DW_TAG_");
        if (tag != std::string::npos && line.find("Abbrev Number") != std::string::npos) {
            OracleDie die;
            die.depth = std::atoi(line.c_str() + open + 2);
            die.tag = line.substr(tag + 1, line.find(')', tag) - tag - 1);
            dies.push_back(die);
            continue;
        }
        size_t at = line.find("DW_AT_", close);
        if (at == std::string::npos || dies.empty())
            continue;
        size_t colon = line.find(':', at);
        std::string attr = line.substr(at, line.find_first_of(" :", at) - at);
        std::string value = colon == std::string::npos ? "" : line.substr(colon + 1);
        value.erase(0, value.find_first_not_of(" \t"));
        while (!value.empty() && (value.back() == ' ' || value.back() == '\t'))
            value.pop_back();
        dies.back().attrs[attr] = value;
    }
    return dies;
}

} // namespace kvdbgtest
