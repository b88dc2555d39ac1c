// Comparing what the library reads with what this machine's readelf prints.
#include "tools/objfile/tests/Readelf.h"

#include "testing/Process.h"
#include "tools/objfile/Elf.h"
#include "tools/objfile/tests/Fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <vector>

namespace objtest {

namespace {

std::vector<std::string> Words(const std::string &line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

unsigned long Hex(const std::string &s) { return std::stoul(s, nullptr, 16); }

const std::map<std::string, Elf32_Word> SectionTypes = {
    {"NULL", SHT_NULL}, {"PROGBITS", SHT_PROGBITS}, {"SYMTAB", SHT_SYMTAB}, {"STRTAB", SHT_STRTAB},
    {"RELA", SHT_RELA}, {"NOBITS", SHT_NOBITS},     {"REL", SHT_REL},       {"GROUP", 17},
    {"NOTE", SHT_NOTE}};

const std::map<std::string, unsigned> SymbolTypes = {{"NOTYPE", STT_NOTYPE},
                                                     {"OBJECT", STT_OBJECT},
                                                     {"FUNC", STT_FUNC},
                                                     {"SECTION", STT_SECTION},
                                                     {"FILE", STT_FILE}};

const std::map<std::string, unsigned> Bindings = {
    {"LOCAL", STB_LOCAL}, {"GLOBAL", STB_GLOBAL}, {"WEAK", STB_WEAK}};

} // namespace

bool HaveGcc() { return std::system("gcc -m32 -x c -c -o /dev/null /dev/null 2>/dev/null") == 0; }
bool HaveReadelf() { return std::system("readelf --version >/dev/null 2>&1") == 0; }

std::string Run(const std::string &command, std::string *err) {
    kvtest::Outcome outcome = kvtest::shell(command);
    if (err)
        *err = outcome.err;
    return outcome.out;
}

void ExpectSameAsReadelf(const std::string &path) {
    std::string err;
    std::istringstream sections(Run("readelf -S -W '" + path + "'", &err));
    EXPECT_EQ(err, "") << path;
    ELF elf(path.c_str(), ELF_CMD_READ);
    unsigned seen = 0;
    for (std::string line; std::getline(sections, line);) {
        size_t open = line.find('['), close = line.find(']');
        if (open == std::string::npos || close == std::string::npos ||
            line.find("Nr]") != std::string::npos)
            continue;
        unsigned index = unsigned(std::stoul(line.substr(open + 1, close - open - 1)));
        std::vector<std::string> w = Words(line.substr(close + 1));
        if (index == 0)
            w.insert(w.begin(), "");
        ASSERT_GE(w.size(), 9u) << line;
        bool flags = w.size() == 10;
        ELF_SCN *scn = elf.GetScn(index);
        const char *name = scn->GetName();
        SCOPED_TRACE(path + ": " + line);
        EXPECT_EQ(name ? name : "", w[0]);
        ASSERT_TRUE(SectionTypes.count(w[1]));
        EXPECT_EQ(scn->Shdr.sh_type, SectionTypes.at(w[1]));
        EXPECT_EQ(scn->Shdr.sh_addr, Hex(w[2]));
        EXPECT_EQ(scn->Shdr.sh_offset, Hex(w[3]));
        EXPECT_EQ(scn->Shdr.sh_size, Hex(w[4]));
        EXPECT_EQ(scn->Shdr.sh_entsize, Hex(w[5]));
        EXPECT_EQ(scn->Shdr.sh_link, std::stoul(w[flags ? 7 : 6]));
        EXPECT_EQ(scn->Shdr.sh_info, std::stoul(w[flags ? 8 : 7]));
        EXPECT_EQ(scn->Shdr.sh_addralign, std::stoul(w[flags ? 9 : 8]));
        ++seen;
    }
    EXPECT_EQ(seen, elf.GetEhdr()->e_shnum);

    ELF_SCN *symtab = nullptr;
    for (ELF_SCN *scn = elf.NextScn(nullptr); scn; scn = elf.NextScn(scn))
        if (scn->Shdr.sh_type == SHT_SYMTAB)
            symtab = scn;
    if (!symtab)
        return;
    ELF_DATA *data = symtab->GetData(nullptr);
    auto *symbols = reinterpret_cast<const Elf32_Sym *>(data->Buffer);
    unsigned count = data->Size / sizeof(Elf32_Sym), listed = 0;
    std::istringstream table(Run("readelf -s -W '" + path + "'", &err));
    EXPECT_EQ(err, "") << path;
    for (std::string line; std::getline(table, line);) {
        std::vector<std::string> w = Words(line);
        if (w.size() < 7 || w[0].back() != ':' || w[0] == "Num:")
            continue;
        unsigned index = unsigned(std::stoul(w[0]));
        ASSERT_LT(index, count);
        const Elf32_Sym &s = symbols[index];
        SCOPED_TRACE(path + ": " + line);
        EXPECT_EQ(s.st_value, Hex(w[1]));
        EXPECT_EQ(s.st_size, std::stoul(w[2]));
        EXPECT_EQ(ELF32_ST_TYPE(s.st_info), SymbolTypes.at(w[3]));
        EXPECT_EQ(ELF32_ST_BIND(s.st_info), Bindings.at(w[4]));
        unsigned shndx = w[6] == "UND"   ? 0
                         : w[6] == "ABS" ? SHN_ABS
                         : w[6] == "COM" ? SHN_COMMON
                                         : std::stoul(w[6]);
        EXPECT_EQ(s.st_shndx, shndx);
        if (ELF32_ST_TYPE(s.st_info) != STT_SECTION) {
            EXPECT_EQ(elf.StrPtr(symtab->Shdr.sh_link, s.st_name), w.size() > 7 ? w[7] : "");
        }
        ++listed;
    }
    EXPECT_EQ(listed, count);
}

} // namespace objtest
