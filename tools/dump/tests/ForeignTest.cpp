// Objects of another toolchain (this machine's gcc -m32 -c): the header, section, symbol and
// relocation values kvdump lists must agree with readelf's.

#include "tools/dump/tests/DumpFixture.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

namespace {

using namespace dumptest;

const char *const source = R"(
int counter = 5;
int common_thing;
static int hidden[4];
extern int ext(int);
__attribute__((weak)) int weakling(void) { return 1; }
__attribute__((visibility("hidden"))) int hid = 3;
const char *greeting(void) { return "hello"; }
int f(int x) { return ext(x) + counter + hidden[1] + common_thing; }
)";

std::vector<std::string> lines(const std::string &text) {
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        result.push_back(line);
    return result;
}

std::vector<std::string> fields(const std::string &line) {
    std::vector<std::string> result;
    std::istringstream in(line);
    for (std::string field; in >> field;)
        result.push_back(field);
    return result;
}

bool startsWith(const std::string &text, const std::string &prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

// The text after `key` on the first line that starts with it (leading blanks and tabs off).
std::string valueOf(const std::vector<std::string> &text, const std::string &key) {
    for (const std::string &line : text) {
        const std::string trimmed = line.substr(
            line.find_first_not_of(" \t") == std::string::npos ? 0 : line.find_first_not_of(" \t"));
        if (startsWith(trimmed, key)) {
            const std::string rest = trimmed.substr(key.size());
            const size_t start = rest.find_first_not_of(" \t");
            return start == std::string::npos ? "" : rest.substr(start);
        }
    }
    ADD_FAILURE() << "no line " << key;
    return "";
}

unsigned long number(const std::string &text, int base) { return std::stoul(text, nullptr, base); }

struct SectionRow {
    std::string name, type;
    unsigned long addr, off, size, es, lk, inf, al;
    std::string flags; // W, A and X only
};

std::string wax(const std::string &flags) {
    std::string result;
    for (char c : std::string("WAX"))
        if (flags.find(c) != std::string::npos)
            result += c;
    return result;
}

std::vector<SectionRow> readelfSections(const std::string &text) {
    std::vector<SectionRow> rows;
    for (const std::string &line : lines(text)) {
        const size_t close = line.find("] ");
        if (!startsWith(line, "  [") || close == std::string::npos ||
            line.find("[Nr]") != line.npos)
            continue;
        const std::vector<std::string> f = fields(line.substr(close + 1));
        if (f.size() < 9 || f[0] == "NULL")
            continue; // the null section, which kvdump does not list
        const bool hasFlags = f.size() == 10;
        const size_t n = f.size();
        rows.push_back({f[0], f[1], number(f[2], 16), number(f[3], 16), number(f[4], 16),
                        number(f[5], 16), number(f[n - 3], 10), number(f[n - 2], 10),
                        number(f[n - 1], 10), hasFlags ? wax(f[6]) : ""});
    }
    return rows;
}

// kvdump's section header blocks.
std::vector<SectionRow> kvdumpSections(const std::string &text) {
    std::vector<SectionRow> rows;
    const std::vector<std::string> all = lines(text);
    for (size_t i = 0; i < all.size(); ++i) {
        if (!startsWith(all[i], "Section: "))
            continue;
        SectionRow row{};
        row.name = all[i].substr(9, all[i].find(" index:") - 9);
        const std::vector<std::string> block(all.begin() + i, all.begin() + i + 12);
        row.type = valueOf(block, "Type:");
        const std::string flags = valueOf(block, "Flags:");
        row.flags = std::string(flags.find("Writable") != flags.npos ? "W" : "") +
                    (flags.find("Allocate") != flags.npos ? "A" : "") +
                    (flags.find("Executable") != flags.npos ? "X" : "");
        row.addr = number(valueOf(block, "Load address:"), 16);
        row.off = number(valueOf(block, "Offset in file:"), 16);
        row.size = number(valueOf(block, "Size:"), 16);
        row.lk = number(valueOf(block, "Link:"), 10);
        row.inf = number(valueOf(block, "Info:"), 10);
        row.al = number(valueOf(block, "Align address:"), 10);
        row.es = number(valueOf(block, "Entity size:"), 10);
        rows.push_back(row);
    }
    return rows;
}

// kvdump's name of each readelf section type.
std::string typeText(const std::string &type) {
    static const std::map<std::string, std::string> names = {
        {"PROGBITS", "Program defined bytes"},
        {"SYMTAB", "Symbol table"},
        {"STRTAB", "String table"},
        {"RELA", "Relocation with addend table"},
        {"NOTE", "Note"},
        {"NOBITS", "No bits"},
        {"REL", "Relocation table"},
        {"GROUP", "invalid: 17"},
    };
    const auto found = names.find(type);
    return found == names.end() ? "?" + type : found->second;
}

struct SymbolRow {
    std::string name;
    unsigned long value, size;
    std::string bind, type, other, where;
};

std::vector<SymbolRow> readelfSymbols(const std::string &text,
                                      const std::vector<SectionRow> &sections) {
    static const std::map<std::string, std::string> binds = {
        {"LOCAL", "Local"}, {"GLOBAL", "Global"}, {"WEAK", "Weak"}};
    static const std::map<std::string, std::string> types = {{"NOTYPE", "No type"},
                                                             {"OBJECT", "Data object"},
                                                             {"FUNC", "Function"},
                                                             {"SECTION", "Section"},
                                                             {"FILE", "File"}};
    static const std::map<std::string, std::string> visibility = {
        {"DEFAULT", "00"}, {"INTERNAL", "01"}, {"HIDDEN", "02"}, {"PROTECTED", "03"}};
    std::vector<SymbolRow> rows;
    bool inTable = false;
    for (const std::string &line : lines(text)) {
        if (startsWith(line, "Symbol table '.symtab'"))
            inTable = true;
        const std::vector<std::string> f = fields(line);
        if (!inTable || f.size() < 7 || f[0].back() != ':' || f[0] == "Num:")
            continue;
        SymbolRow row;
        row.value = number(f[1], 16);
        row.size = startsWith(f[2], "0x") ? number(f[2], 16) : number(f[2], 10);
        row.type = types.at(f[3]);
        row.bind = binds.at(f[4]);
        row.other = visibility.at(f[5]);
        const std::string &ndx = f[6];
        if (ndx == "UND")
            row.where = ",undefined";
        else if (ndx == "ABS")
            row.where = ",absolute symbol";
        else if (ndx == "COM")
            row.where = ",common symbol";
        else
            row.where = ",defined in " + sections.at(number(ndx, 10) - 1).name;
        row.name = f.size() > 7 ? f[7] : "";
        if (row.type == "Section")
            row.name = "Section " + row.name;
        rows.push_back(row);
    }
    return rows;
}

std::vector<SymbolRow> kvdumpSymbols(const std::string &text) {
    std::vector<SymbolRow> rows;
    const std::vector<std::string> all = lines(text);
    for (size_t i = 0; i + 1 < all.size(); ++i) {
        const size_t value = all[i].find(":value: ");
        if (value == std::string::npos || !startsWith(all[i + 1], "\t, type: "))
            continue;
        SymbolRow row;
        row.name = all[i].substr(0, value);
        row.value = number(all[i].substr(value + 8, 8), 16);
        row.size = number(all[i].substr(all[i].find(",size: ") + 7, 8), 16);
        row.bind = all[i].substr(all[i].find(", binding: ") + 11);
        const std::string &second = all[i + 1];
        const size_t other = second.find(",other: ");
        row.type = second.substr(9, other - 9);
        row.other = second.substr(other + 8, 2);
        row.where = second.substr(other + 10);
        rows.push_back(row);
    }
    return rows;
}

struct RelocationRow {
    unsigned long offset;
    std::string symbol;
};

// Relocation entries by section: readelf names the section symbols by their sections too.
std::map<std::string, std::vector<RelocationRow>> readelfRelocations(const std::string &text) {
    std::map<std::string, std::vector<RelocationRow>> sections;
    std::vector<RelocationRow> *current = nullptr;
    for (const std::string &line : lines(text)) {
        if (startsWith(line, "Relocation section '")) {
            const size_t end = line.find('\'', 20);
            current = &sections[line.substr(20, end - 20)];
            continue;
        }
        const std::vector<std::string> f = fields(line);
        if (!current || f.size() < 3 || f[0] == "Offset") {
            if (line.empty())
                current = nullptr;
            continue;
        }
        current->push_back({number(f[0], 16), f.size() >= 5 ? f[4] : ""});
    }
    return sections;
}

std::map<std::string, std::vector<RelocationRow>> kvdumpRelocations(const std::string &text) {
    std::map<std::string, std::vector<RelocationRow>> sections;
    std::vector<RelocationRow> *current = nullptr;
    for (const std::string &line : lines(text)) {
        if (startsWith(line, "Section ") && !startsWith(line, "Section: ")) {
            current = &sections[line.substr(8)];
            continue;
        }
        if (!current || !startsWith(line, "Offset: 0x"))
            continue;
        const size_t name = line.find("bind to symbol:") + 15;
        current->push_back(
            {number(line.substr(10, 8), 16), line.substr(name, line.find(", Rel Type: ") - name)});
    }
    return sections;
}

void compareWithReadelf(const std::string &object) {
    const std::string readelf = hostCommand("LC_ALL=C readelf -W -h -S -s -r " + object);
    ASSERT_FALSE(readelf.empty());
    const Result run = kvdump({"-w", object});
    ASSERT_EQ(run.exit, 0) << run.err;
    ASSERT_EQ(run.err, "");
    const std::vector<std::string> ours = lines(run.out);
    const std::vector<std::string> theirs = lines(readelf);

    // The file header.
    EXPECT_EQ(valueOf(ours, "File class:"), "32 bits class");
    EXPECT_EQ(valueOf(theirs, "Class:"), "ELF32");
    EXPECT_EQ(valueOf(ours, "Data encoding:"), "low significant byte first");
    EXPECT_EQ(valueOf(ours, "File type:"), "Object relocatable file");
    EXPECT_EQ(valueOf(theirs, "Type:"), "REL (Relocatable file)");
    EXPECT_EQ(valueOf(ours, "Target machine:"), "Intel Architecture");
    const std::vector<std::pair<const char *, const char *>> hexFields = {
        {"Entry address:", "Entry point address:"},
        {"Program Segment Header Table offset:", "Start of program headers:"},
        {"Section Header Table offset:", "Start of section headers:"},
        {"User define flags:", "Flags:"},
        {"ELF header size:", "Size of this header:"},
        {"Program Segment Header size:", "Size of program headers:"},
        {"Section Header size:", "Size of section headers:"},
    };
    for (const auto &[mine, theirName] : hexFields) {
        const std::string value = valueOf(theirs, theirName);
        const int base = startsWith(value, "0x") ? 16 : 10;
        EXPECT_EQ(number(valueOf(ours, mine), 16), number(value, base)) << mine;
    }
    EXPECT_EQ(number(valueOf(ours, "Number of Program Segments:"), 10),
              number(valueOf(theirs, "Number of program headers:"), 10));
    EXPECT_EQ(number(valueOf(ours, "Number of Sections:"), 10),
              number(valueOf(theirs, "Number of section headers:"), 10));
    EXPECT_EQ(number(valueOf(ours, "Index of .shstrtab sections:"), 10),
              number(valueOf(theirs, "Section header string table index:"), 10));

    // The section headers.
    const std::vector<SectionRow> sections = readelfSections(readelf);
    const std::vector<SectionRow> listed = kvdumpSections(run.out);
    ASSERT_EQ(listed.size(), sections.size());
    ASSERT_GT(sections.size(), 5u);
    for (size_t i = 0; i < sections.size(); ++i) {
        const SectionRow &a = listed[i], &b = sections[i];
        EXPECT_EQ(a.name, b.name);
        EXPECT_EQ(a.type, typeText(b.type)) << b.name;
        EXPECT_EQ(a.flags, b.flags) << b.name;
        EXPECT_EQ(a.addr, b.addr) << b.name;
        EXPECT_EQ(a.off, b.off) << b.name;
        EXPECT_EQ(a.size, b.size) << b.name;
        EXPECT_EQ(a.es, b.es) << b.name;
        EXPECT_EQ(a.lk, b.lk) << b.name;
        EXPECT_EQ(a.inf, b.inf) << b.name;
        EXPECT_EQ(a.al, b.al) << b.name;
    }

    // The symbols.
    const std::vector<SymbolRow> symbols = readelfSymbols(readelf, sections);
    const std::vector<SymbolRow> ourSymbols = kvdumpSymbols(run.out);
    ASSERT_EQ(ourSymbols.size(), symbols.size());
    ASSERT_GT(symbols.size(), 5u);
    for (size_t i = 0; i < symbols.size(); ++i) {
        const SymbolRow &a = ourSymbols[i], &b = symbols[i];
        EXPECT_EQ(a.name, b.name) << i;
        EXPECT_EQ(a.value, b.value) << b.name;
        EXPECT_EQ(a.size, b.size) << b.name;
        EXPECT_EQ(a.bind, b.bind) << b.name;
        EXPECT_EQ(a.type, b.type) << b.name;
        EXPECT_EQ(a.other, b.other) << b.name;
        EXPECT_EQ(a.where, b.where) << b.name;
    }

    // The relocations.
    const auto relocations = readelfRelocations(readelf);
    const auto ourRelocations = kvdumpRelocations(run.out);
    ASSERT_FALSE(relocations.empty());
    for (const auto &[name, entries] : relocations) {
        ASSERT_TRUE(ourRelocations.count(name)) << name;
        const std::vector<RelocationRow> &mine = ourRelocations.at(name);
        ASSERT_EQ(mine.size(), entries.size()) << name;
        for (size_t i = 0; i < entries.size(); ++i) {
            EXPECT_EQ(mine[i].offset, entries[i].offset) << name << " " << i;
            EXPECT_EQ(mine[i].symbol, entries[i].symbol) << name << " " << i;
        }
    }
}

class Foreign : public testing::TestWithParam<const char *> {};

TEST_P(Foreign, AgreesWithReadelf) {
    if (hostCommand("command -v gcc && command -v readelf").empty())
        GTEST_SKIP() << "gcc or readelf is not installed";
    TempDir dir;
    writeFile(dir / "x.c", source);
    const std::string object = dir / "x.o";
    if (hostCommand("gcc -m32 -c " + std::string(GetParam()) + " -o " + object + " " +
                    (dir / "x.c") + " && echo ok")
            .empty())
        GTEST_SKIP() << "gcc -m32 -c does not work here";
    compareWithReadelf(object);
}

INSTANTIATE_TEST_SUITE_P(Options, Foreign,
                         testing::Values("-O0 -fcommon", "-O2 -g -ffunction-sections",
                                         "-Os -fno-pic -fdata-sections"));

} // namespace
