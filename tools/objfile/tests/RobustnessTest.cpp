// Damaged files, made by changing bytes of good ones at random: every reading operation either
// works or raises the library's error; nothing reads out of bounds (the check build's sanitizers
// would say so) and nothing else escapes.
#include "tools/objfile/ElfFile.h"
#include "tools/objfile/tests/Fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <sstream>

using namespace objtest;

namespace {

// Reads everything an image offers.
void ReadAll(ELF &elf) {
    Elf32_Ehdr *ehdr = elf.GetEhdr();
    if (ehdr->e_phnum)
        elf.GetPhdr();
    for (ELF_SCN *scn = elf.NextScn(nullptr); scn; scn = elf.NextScn(scn)) {
        scn->GetName();
        for (ELF_DATA *data = scn->GetData(nullptr); data; data = scn->GetData(data))
            if (scn->Shdr.sh_type == SHT_SYMTAB && data->Buffer)
                for (Elf32_Word i = 0; i < data->Size / sizeof(Elf32_Sym); ++i) {
                    Elf32_Sym sym;
                    std::memcpy(&sym, data->Buffer + i * sizeof sym, sizeof sym);
                    elf.StrPtr(scn->Shdr.sh_link, sym.st_name);
                }
    }
    elf.Update(ELF_CMD_NULL);
}

std::string Mutate(std::string bytes, std::mt19937 &random, size_t span) {
    int changes = 1 + int(random() % 4);
    for (int i = 0; i < changes; ++i)
        bytes[random() % std::min(span, bytes.size())] = char(random());
    return bytes;
}

TEST(Robustness, MutatedObjectsGiveErrorsOnly) {
    TempDir dir;
    ObjectSpec spec;
    spec.encoding = ELFDATA2MSB;
    spec.symbols = {{"a", STB_LOCAL, STT_OBJECT, 2}, {"main", STB_GLOBAL, STT_FUNC, 1}};
    WriteObject(dir / "a.elf", spec);
    const std::string good = ReadBytes(dir / "a.elf");
    std::mt19937 random(2024);
    int failures = 0;
    for (int round = 0; round < 400; ++round) {
        // Mostly the headers: the file header and the section header table at the end.
        std::string bytes = Mutate(good, random, round % 2 ? 52 : good.size());
        if (round % 3 == 0)
            bytes = Mutate(bytes, random, good.size());
        std::stringstream stream(bytes, std::ios::in | std::ios::out | std::ios::binary);
        try {
            ELF elf(&stream, "m.elf", 0, ELF_CMD_READ, nullptr);
            ReadAll(elf);
        } catch (const ELF_ERROR &) {
            ++failures;
        }
    }
    EXPECT_GT(failures, 0);
}

TEST(Robustness, MutatedLibrariesGiveErrorsOnly) {
    TempDir dir;
    ObjectSpec spec;
    spec.symbols = {{"main", STB_GLOBAL, STT_FUNC, 1}, {"w", STB_WEAK, STT_FUNC, 1}};
    WriteObject(dir / "a.elf", spec);
    {
        ELF_FILE lib((dir / "x.lib").c_str(), ELF_CMD_WRITE);
        lib.NewLhdr();
        ELF object((dir / "a.elf").c_str(), ELF_CMD_READ);
        lib.AddElf(&object, 0);
        lib.Update(ELF_CMD_WRITE);
    }
    const std::string good = ReadBytes(dir / "x.lib");
    size_t table = Word(good, 16);
    std::mt19937 random(99);
    const int rounds = 300;
    int read = 0, failed = 0, other = 0;
    for (int round = 0; round < rounds; ++round) {
        std::string bytes = good;
        // The library header, its strings and symbols, or its element table.
        size_t at = round % 3 == 0   ? random() % 28
                    : round % 3 == 1 ? 28 + random() % 38
                                     : table + random() % (good.size() - table);
        bytes[at] = char(random());
        WriteBytes(dir / "m.lib", bytes);
        try {
            ELF_FILE lib((dir / "m.lib").c_str(), ELF_CMD_READ);
            lib.GetMemHdr();
            lib.SearchSymbol("main");
            for (ELF *member = lib.NextElf(nullptr); member; member = lib.NextElf(member)) {
                ReadAll(*member);
                lib.ExtractToFile(member, (dir / "out.elf").c_str());
            }
            lib.Update(ELF_CMD_NULL);
            ++read;
        } catch (const ELF_ERROR &) {
            ++failed;
        } catch (...) {
            ++other;
        }
    }
    // Only the library's own errors, and the damage is neither all caught nor all let through.
    EXPECT_EQ(other, 0);
    EXPECT_GT(failed, 0) << read << " read";
    EXPECT_GT(read, 0) << failed << " failed";
    EXPECT_EQ(read + failed, rounds);
}

} // namespace
