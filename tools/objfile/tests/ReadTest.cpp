// Reading images: headers, sections, names, data and segments, in both byte orders, and the
// failures of damaged files.
#include "tools/objfile/Elf.h"
#include "tools/objfile/tests/Fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

using namespace objtest;

namespace {

// A local symbol comes before the global one, as ELF requires. With the null symbol at 0, "local"
// is symbol 1 (section 2, value 2, size 4) and "main" is symbol 2 (section 1, value 0, size 8);
// the tests below rely on these numbers.
ObjectSpec TwoSymbols(unsigned char encoding) {
    ObjectSpec spec;
    spec.encoding = encoding;
    spec.machine = EM_KV_GEN2;
    spec.symbols = {{"local", STB_LOCAL, STT_OBJECT, 2, 2, 4},
                    {"main", STB_GLOBAL, STT_FUNC, 1, 0, 8}};
    return spec;
}

// The parameter is the byte order of the file, the value stored in e_ident[EI_DATA].
class Read : public ::testing::TestWithParam<unsigned char> {};

// The expected values are the same for both byte orders: headers, symbols and relocations are
// translated while reading, but the bytes of .text are not.
TEST_P(Read, ObjectReadsInHostOrder) {
    TempDir dir;
    WriteObject(dir / "a.elf", TwoSymbols(GetParam()));
    ELF elf((dir / "a.elf").c_str(), ELF_CMD_READ);
    EXPECT_EQ(elf.Kind(), 1);
    EXPECT_EQ(std::string(elf.GetName()), dir / "a.elf");
    Elf32_Ehdr *ehdr = elf.GetEhdr();
    EXPECT_EQ(ehdr->e_ident[EI_DATA], GetParam());
    EXPECT_EQ(ehdr->e_machine, EM_KV_GEN2);
    EXPECT_EQ(ehdr->e_type, ET_REL);
    EXPECT_EQ(ehdr->e_shnum, 8);

    // The walk starts at section 1 and skips the null section, so eight section headers give seven
    // names.
    std::vector<std::string> names;
    for (ELF_SCN *scn = elf.NextScn(nullptr); scn; scn = elf.NextScn(scn))
        names.push_back(scn->GetName());
    EXPECT_EQ(names, (std::vector<std::string>{".text", ".shstrtab", ".data", ".bss", ".rel.text",
                                               ".symtab", ".strtab"}));

    ELF_DATA *text = elf.GetScn(1)->GetData(nullptr);
    ASSERT_EQ(text->Size, 8u);
    EXPECT_EQ(text->Buffer[0], 0x11); // bytes stay as stored
    EXPECT_EQ(text->Buffer[7], 0x88);

    ELF_SCN *symtab = elf.GetScn(6);
    ELF_DATA *syms = symtab->GetData(nullptr);
    EXPECT_EQ(syms->Type, ELF_T_SYM);
    EXPECT_EQ(syms->Align, 8u);
    // Three symbols of 16 bytes each, counting the null symbol.
    ASSERT_EQ(syms->Size, 48u);
    auto *sym = reinterpret_cast<Elf32_Sym *>(syms->Buffer);
    // The symbol table's sh_link is the number of the string section that holds its names, so the
    // lookup needs no fixed section number.
    EXPECT_STREQ(elf.StrPtr(symtab->Shdr.sh_link, sym[1].st_name), "local");
    EXPECT_EQ(sym[1].st_value, 2u);
    EXPECT_EQ(sym[1].st_shndx, 2);
    EXPECT_EQ(sym[2].st_size, 8u);
    EXPECT_EQ(ELF32_ST_BIND(sym[2].st_info), STB_GLOBAL);

    ELF_DATA *rel = elf.GetScn(5)->GetData(nullptr);
    EXPECT_EQ(rel->Type, ELF_T_REL);
    auto *r = reinterpret_cast<Elf32_Rel *>(rel->Buffer);
    EXPECT_EQ(r->r_offset, 4u);
    EXPECT_EQ(ELF32_R_SYM(r->r_info), 2u);

    // .bss has a size but no bytes in the file, so its data has a length and a null buffer. Code
    // that walks data by Size has to check Buffer first.
    ELF_DATA *bss = elf.GetScn(4)->GetData(nullptr);
    EXPECT_EQ(bss->Buffer, nullptr);
    EXPECT_EQ(bss->Size, 16u);
    // A section read from a file has a single data piece; asking for the one after it gives null.
    EXPECT_EQ(elf.GetScn(4)->GetData(bss), nullptr);
}

// Whatever the host's order is, one of the two differs from it, so the translation is exercised on
// each machine.
INSTANTIATE_TEST_SUITE_P(BothEncodings, Read, ::testing::Values(ELFDATA2LSB, ELFDATA2MSB));

TEST(ReadLookups, SectionsStringsAndData) {
    TempDir dir;
    WriteObject(dir / "a.elf", TwoSymbols(ELFDATA2LSB));
    ELF elf((dir / "a.elf").c_str(), ELF_CMD_READ);
    // The file has sections 0 to 7, so 8 is the first number that does not exist. Section 0 can be
    // fetched, but asking for its data throws.
    EXPECT_EQ(FailureOf<ELF_ERROR_EXIST>([&] { elf.GetScn(8); }), "Elf error - section not exist");
    ELF_SCN *null = elf.GetScn(0);
    EXPECT_EQ(FailureOf<ELF_ERROR>([&] { null->GetData(nullptr); }),
              "Elf error - SHN_UNDEF section don't have data");
    ELF_SCN *strtab = elf.GetScn(7);
    Elf32_Word size = strtab->Shdr.sh_size;
    // The two offsets fail at different steps. An offset equal to the size passes the check
    // against the section and then finds no data buffer that holds it; one more is refused by the
    // check itself.
    EXPECT_EQ(FailureOf<ELF_ERROR_INTERNAL>([&] { elf.StrPtr(7, size); }),
              "Elf internal error - no such data buffer");
    EXPECT_EQ(FailureOf<ELF_ERROR_EXIST>([&] { elf.StrPtr(7, size + 1); }),
              "Elf error - invalid offset in section SHT_STRTAB");
    EXPECT_EQ(FailureOf<ELF_ERROR_TYPE>([&] { elf.StrPtr(1, 0); }),
              "Elf error - not STRTAB section");
    // A second image of the same file. Sections belong to the image object that read them, so an
    // equal section of another image is refused.
    ELF other((dir / "a.elf").c_str(), ELF_CMD_READ);
    EXPECT_EQ(FailureOf<ELF_ERROR_TYPE>([&] { elf.NextScn(other.GetScn(1)); }),
              "Elf error - elf does not own section");
    EXPECT_EQ(FailureOf<ELF_ERROR_TYPE>([&] { strtab->GetData(elf.GetScn(1)->GetData(nullptr)); }),
              "Elf error - section does not own data");
    unsigned char *ident = elf.GetIdent(nullptr);
    EXPECT_EQ(ident[EI_CLASS], ELFCLASS32);
    // GetIdent hands over an array that the caller has to free with delete[].
    delete[] ident;
}

TEST(ReadLookups, ReleasedDataIsReadAgain) {
    TempDir dir;
    WriteObject(dir / "a.elf", TwoSymbols(ELFDATA2MSB));
    ELF elf((dir / "a.elf").c_str(), ELF_CMD_READ);
    ELF_SCN *symtab = elf.GetScn(6);
    auto *sym = reinterpret_cast<Elf32_Sym *>(symtab->GetData(nullptr)->Buffer);
    // Copied out, because ReleaseData gives up the buffer that sym points into; sym must not be
    // used after it.
    std::string before(reinterpret_cast<char *>(sym), 48);
    symtab->ReleaseData();
    EXPECT_EQ(symtab->Data, nullptr);
    ELF_DATA *again = symtab->GetData(nullptr);
    ASSERT_EQ(again->Size, 48u);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(again->Buffer), 48), before); // in host order
    // The second read replaces the released piece. It must not add another one behind it.
    EXPECT_EQ(symtab->GetData(again), nullptr);

    // The names point into the section-name table, which keeps its data; so does a changed
    // section, and a section of an image open for writing.
    ELF_SCN *names = elf.GetScn(elf.GetEhdr()->e_shstrndx);
    names->GetData(nullptr);
    names->ReleaseData();
    EXPECT_NE(names->Data, nullptr);
    EXPECT_STREQ(elf.GetScn(1)->GetName(), ".text");
    ELF_DATA *text = elf.GetScn(1)->GetData(nullptr);
    // The flag marks the data as changed. Releasing it would lose the change, since a later read
    // would bring back the file's bytes, so the same pointer must remain.
    text->Flags |= ELF_F_DIRTY;
    elf.GetScn(1)->ReleaseData();
    EXPECT_EQ(elf.GetScn(1)->Data, text);
    ELF writable((dir / "a.elf").c_str(), ELF_CMD_RDWR);
    ELF_DATA *data = writable.GetScn(2)->GetData(nullptr);
    writable.GetScn(2)->ReleaseData();
    EXPECT_EQ(writable.GetScn(2)->Data, data);
}

TEST(ReadLookups, OnlyTheNullSectionOrNoTable) {
    TempDir dir;
    {
        // Both images are closed at the end of the inner scope, before their files are read back.
        ELF elf((dir / "null.elf").c_str(), ELF_CMD_WRITE);
        elf.NewEhdr(EM_KV_GEN1);
        elf.NewScn()->Shdr.sh_type = SHT_NULL;
        elf.Update(ELF_CMD_WRITE);
        ELF bare((dir / "bare.elf").c_str(), ELF_CMD_WRITE);
        bare.NewEhdr(EM_KV_GEN1);
        bare.Update(ELF_CMD_WRITE);
    }
    // Keep only the null section: e_shnum 1.
    std::string bytes = ReadBytes(dir / "null.elf");
    // Offset 48 is the low byte of e_shnum in a little-endian file. The headers behind the first
    // one stay in the file but are no longer counted.
    bytes[48] = 1;
    WriteBytes(dir / "null.elf", bytes);
    ELF one((dir / "null.elf").c_str(), ELF_CMD_READ);
    // A table holding only the null section is valid and the walk simply ends, while a file
    // without a table throws. Callers have to tell the two apart.
    EXPECT_EQ(one.NextScn(nullptr), nullptr);
    ELF bare((dir / "bare.elf").c_str(), ELF_CMD_READ);
    EXPECT_EQ(FailureOf<ELF_ERROR_EXIST>([&] { bare.NextScn(nullptr); }),
              "Elf error - no sections to get");
    EXPECT_EQ(FailureOf<ELF_ERROR_EXIST>([&] { bare.GetScn(0); }),
              "Elf error - no sections in file");
    EXPECT_EQ(FailureOf<ELF_ERROR_EXIST>([&] { bare.GetPhdr(); }),
              "Elf error program header table not exist");
}

TEST(ReadOpen, FailuresKeepTheirClass) {
    TempDir dir;
    WriteBytes(dir / "text", "hello, world\n");
    // The literal is split because a hex escape takes as many hex digits as follow, and E is one.
    // The file then has three bytes, too few to tell its type, which is a file error and not a
    // type error.
    WriteBytes(dir / "short", "\x7f"
                              "EL");
    // A header of 28 bytes with no elements and its table offset at the end is an empty library.
    // It is recognized as one, so the error says it is not an ELF file rather than that the type
    // is unknown.
    std::string lib("\x7fLIB\x01\x01\x01", 7);
    lib.resize(28, '\0');
    lib[16] = 28;
    WriteBytes(dir / "x.lib", lib);
    std::string wide = ReadBytes((WriteObject(dir / "a.elf", TwoSymbols(1)), dir / "a.elf"));
    wide[EI_CLASS] = ELFCLASS64;
    WriteBytes(dir / "wide.elf", wide);
    // These 30 bytes still carry the 64 bit class, yet the expected failure is the short header:
    // the whole header is read before the class is judged.
    WriteBytes(dir / "header.elf", wide.substr(0, 30));

    auto open = [&](const std::string &name) { ELF elf((dir / name).c_str(), ELF_CMD_READ); };
    EXPECT_EQ(FailureOf<ELF_ERROR_FILE>([&] { open("missing"); }),
              "Elf error - Could not open file " + (dir / "missing"));
    EXPECT_EQ(FailureOf<ELF_ERROR_TYPE>([&] { open("text"); }), "Elf error - unknown file type");
    EXPECT_EQ(FailureOf<ELF_ERROR_FILE>([&] { open("short"); }),
              "Elf Error loadind file type bytes");
    EXPECT_EQ(FailureOf<ELF_ERROR_TYPE>([&] { open("x.lib"); }), "Elf error - not ELF file");
    EXPECT_EQ(FailureOf<ELF_ERROR_CLASS>([&] { open("wide.elf"); }),
              "Elf error - cannot read 64 bit class file");
    EXPECT_EQ(FailureOf<ELF_ERROR_FILE>([&] { open("header.elf"); }),
              "Elf error - error read elf header");
    EXPECT_EQ(FailureOf<ELF_ERROR_UNKNOWN>([&] { ELF e("x", ELF_CMD(7)); }),
              "Elf error - Unknown file open command");
    // An image opened for writing starts without a header, and GetEhdr throws until NewEhdr has
    // made one.
    ELF created((dir / "new.elf").c_str(), ELF_CMD_WRITE);
    EXPECT_EQ(FailureOf<ELF_ERROR_EHDR>([&] { created.GetEhdr(); }),
              "Elf error - Elf header not exist");
}

// Damaged files: every offset, size and name is checked against the file.
TEST(ReadDamaged, OffsetsSizesAndNamesAreChecked) {
    TempDir dir;
    WriteObject(dir / "a.elf", TwoSymbols(ELFDATA2LSB));
    const std::string good = ReadBytes(dir / "a.elf");
    Elf32_Off shoff = Word(good, 32);
    // A section header is ten words of 4 bytes. Field 0 is the name offset, 4 the file offset and
    // 5 the size, so shdr(2, 5) is shoff + 80 + 20.
    auto shdr = [&](unsigned index, unsigned field) { return shoff + index * 40 + field * 4; };
    auto put = [](std::string bytes, size_t at, Elf32_Word value) {
        std::memcpy(&bytes[at], &value, 4);
        return bytes;
    };
    // Section 2 is the section-name table itself. The word at 48 covers two fields: 0x00090008
    // keeps the section count at 8 and sets the name table's number to 9. The truncated file ends
    // 100 bytes into the table, inside the third header.
    struct Case {
        const char *what;
        std::string bytes;
        std::string failure;
    } cases[] = {
        {"section table beyond the end", put(good, 32, Elf32_Word(good.size())),
         "Elf error loading section header"},
        {"string table offset beyond the end", put(good, shdr(2, 4), 0xFFFFFF00),
         "Elf error - error read file data"},
        {"huge string table", put(good, shdr(2, 5), 0xFFFFFFF0),
         "Elf error - error read file data"},
        {"name offset beyond the table", put(good, shdr(2, 0), 0x7FFF),
         "Elf error - invalid offset in section SHT_STRTAB"},
        {"string table without its last zero", put(good, shdr(2, 5), Word(good, shdr(2, 5)) - 1),
         "Elf error - unterminated string in section SHT_STRTAB"},
        {"name table index beyond the sections", put(good, 48, 0x00090008),
         "Elf error - section not exist"},
        {"truncated file", good.substr(0, shoff + 100), "Elf error loading section header"},
    };
    for (const Case &c : cases) {
        WriteBytes(dir / "bad.elf", c.bytes);
        // Opening reads only the file header and must succeed; the section table and the names are
        // checked at the first lookup. NextScn(nullptr) would return section 1, yet a bad name in
        // section 2 makes it fail, so the names are checked together.
        ELF elf((dir / "bad.elf").c_str(), ELF_CMD_READ);
        EXPECT_EQ(FailureOf<ELF_ERROR>([&] { elf.NextScn(nullptr); }), c.failure) << c.what;
        // The image stays usable: the same failure again, not a crash.
        EXPECT_THROW(elf.NextScn(nullptr), ELF_ERROR) << c.what;
    }

    // A section whose data lies beyond the end fails when the data is asked for.
    WriteBytes(dir / "bad.elf", put(good, shdr(6, 5), 0x7FFFFFF0));
    ELF elf((dir / "bad.elf").c_str(), ELF_CMD_READ);
    EXPECT_EQ(FailureOf<ELF_ERROR_FILE>([&] { elf.GetScn(6)->GetData(nullptr); }),
              "Elf error - error read file data");
    // After a failed read the section holds no data, so a later call cannot take a half-filled
    // buffer for a good one.
    EXPECT_EQ(elf.GetScn(6)->Data, nullptr);
}

TEST(ReadSegments, LoadZeroFillsTheRest) {
    TempDir dir;
    {
        ELF elf((dir / "p.abs").c_str(), ELF_CMD_WRITE);
        elf.NewEhdr(EM_KV_GEN1)->e_type = ET_EXEC;
        Elf32_Phdr *phdr = elf.NewPhdr(2);
        ELF_SCN *text = elf.NewScn();
        text->Shdr.sh_type = SHT_PROGBITS;
        std::string code(0x10, '\x5A');
        text->NewData()->Assign(code.data(), 0x10, ELF_T_BYTE, 4);
        text->AttachName(".text");
        phdr[0] = Elf32_Phdr{PT_LOAD, 0, 0x100, 0x100, 0x10, 0x30, 5, 4};
        // The second segment has 0x20 bytes in the file but only 0x10 in memory, which is invalid.
        // Writing accepts it; loading must refuse it.
        phdr[1] = Elf32_Phdr{PT_LOAD, 0, 0, 0, 0x20, 0x10, 6, 4};
        // Two updates are needed. The first only lays the file out, which gives sh_offset its
        // value; the segment's offset is then set from it, and the second update writes the file.
        elf.Update(ELF_CMD_NULL);
        phdr[0].p_offset = text->Shdr.sh_offset;
        elf.Update(ELF_CMD_WRITE);
    }
    ELF elf((dir / "p.abs").c_str(), ELF_CMD_READ);
    ASSERT_EQ(elf.GetEhdr()->e_phnum, 2);
    Elf32_Phdr *phdr = elf.GetPhdr();
    EXPECT_EQ(phdr[0].p_memsz, 0x30u);
    // Filled with a value that is neither the code byte nor zero, so untouched memory can be told
    // from loaded and cleared memory.
    std::vector<char> memory(0x30, '\x7F');
    // The last argument decides about the bytes past the file size. With 1 the range 0x10 to 0x2F
    // is left alone; with 0 it is cleared, so the destination needs room for the whole p_memsz.
    elf.LoadProgramSegment(&phdr[0], memory.data(), 1);
    EXPECT_EQ(memory[0x0F], '\x5A');
    EXPECT_EQ(memory[0x10], '\x7F');
    elf.LoadProgramSegment(&phdr[0], memory.data(), 0);
    EXPECT_EQ(memory[0x10], 0);
    EXPECT_EQ(memory[0x2F], 0);
    std::vector<char> small(0x10, 1);
    EXPECT_EQ(FailureOf<ELF_ERROR_TYPE>([&] { elf.LoadProgramSegment(&phdr[1], small.data(), 0); }),
              "Elf Error - invalid size of segment");
    EXPECT_EQ(small[0], 1); // nothing was read into the short destination
    // A copy, so that the image's own program header keeps its offset.
    Elf32_Phdr far = phdr[0];
    far.p_offset = 0x7FFFFFF0;
    EXPECT_EQ(FailureOf<ELF_ERROR_FILE>([&] { elf.LoadProgramSegment(&far, memory.data(), 0); }),
              "Elf Error - can not load program segment");
}

TEST(ReadStream, MemberImageAtABase) {
    TempDir dir;
    WriteObject(dir / "a.elf", TwoSymbols(ELFDATA2MSB));
    std::string image = ReadBytes(dir / "a.elf");
    // Offsets in the image count from its own start, so each read has to add the base 0x200. The
    // filler before it makes a read that forgets the base find the wrong bytes.
    std::stringstream stream(std::string(0x200, '\x55') + image,
                             std::ios::in | std::ios::out | std::ios::binary);
    ELF member(&stream, "a.elf", 0x200, ELF_CMD_READ, nullptr);
    EXPECT_EQ(member.GetEhdr()->e_machine, EM_KV_GEN2);
    EXPECT_STREQ(member.GetScn(1)->GetName(), ".text");
    EXPECT_EQ(member.GetScn(1)->GetData(nullptr)->Buffer[0], 0x11);

    // Long enough for the type bytes to be read, so the failure is about the type and not about a
    // short file.
    std::stringstream junk(std::string(0x40, 'x'));
    EXPECT_EQ(FailureOf<ELF_ERROR_TYPE>([&] { ELF m(&junk, "j", 0, ELF_CMD_READ, nullptr); }),
              "Elf error - unknown file type");
}

} // namespace
