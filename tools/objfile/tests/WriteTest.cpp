// Building, laying out and writing images.
#include "tools/objfile/Elf.h"
#include "tools/objfile/tests/Fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <sys/stat.h>

using namespace objtest;

namespace {

ELF_SCN *Section(ELF &elf, Elf32_Word type, Elf32_Word size, Elf32_Word addralign,
                 Elf_Type kind = ELF_T_BYTE) {
    ELF_SCN *scn = elf.NewScn();
    scn->Shdr.sh_type = type;
    scn->Shdr.sh_addralign = addralign;
    std::string bytes(size, '\x42');
    scn->NewData()->Assign(bytes.data(), size, kind, 1);
    return scn;
}

TEST(Write, HeaderOnlyImageIs52Bytes) {
    TempDir dir;
    ELF elf((dir / "h.elf").c_str(), ELF_CMD_WRITE);
    elf.NewEhdr(EM_KV_GEN1);
    EXPECT_EQ(dir.entries().size(), 0u); // nothing is made before the first write
    EXPECT_EQ(elf.Update(ELF_CMD_WRITE), 52u);
    std::string bytes = ReadBytes(dir / "h.elf");
    ASSERT_EQ(bytes.size(), 52u);
    EXPECT_EQ(bytes[EI_DATA], ELFDATA2LSB);
    EXPECT_EQ(Word(bytes, 28), 0u);  // e_phoff
    EXPECT_EQ(Word(bytes, 32), 52u); // e_shoff
    EXPECT_EQ(bytes[48], 0);         // e_shnum
}

TEST(Write, SectionsAreAlignedAndTheTableFollowsTheLastOne) {
    ELF elf("unused.elf", ELF_CMD_WRITE);
    elf.NewEhdr(EM_KV_GEN1);
    ELF_SCN *bits = Section(elf, SHT_PROGBITS, 6, 4);
    ELF_SCN *symtab = Section(elf, SHT_SYMTAB, 32, 0, ELF_T_SYM);
    ELF_SCN *last = Section(elf, SHT_PROGBITS, 5, 1);
    EXPECT_EQ(elf.Update(ELF_CMD_NULL), 101u + 4 * 40);
    EXPECT_EQ(bits->Shdr.sh_offset, 52u);
    EXPECT_EQ(bits->Shdr.sh_size, 6u);
    EXPECT_EQ(symtab->Shdr.sh_offset, 64u);
    EXPECT_EQ(symtab->Shdr.sh_entsize, 16u);
    EXPECT_EQ(symtab->Shdr.sh_addralign, 8u);
    EXPECT_EQ(last->Shdr.sh_offset, 96u);
    EXPECT_EQ(elf.GetEhdr()->e_shoff, 101u); // not aligned
}

TEST(Write, NobitsSectionAlignsWithoutSize) {
    ELF elf("unused.elf", ELF_CMD_WRITE);
    elf.NewEhdr(EM_KV_GEN1);
    Section(elf, SHT_PROGBITS, 6, 1);
    ELF_SCN *bss = elf.NewScn();
    bss->Shdr.sh_type = SHT_NOBITS;
    bss->Shdr.sh_addralign = 16;
    bss->Shdr.sh_size = 0x40;
    ELF_SCN *after = Section(elf, SHT_PROGBITS, 2, 1);
    elf.Update(ELF_CMD_NULL);
    EXPECT_EQ(bss->Shdr.sh_offset, 64u);
    EXPECT_EQ(bss->Shdr.sh_size, 0x40u);
    EXPECT_EQ(after->Shdr.sh_offset, 64u);

    ELF_DATA *untyped = bss->NewData();
    untyped->Size = 4;
    EXPECT_THROW(elf.Update(ELF_CMD_NULL), ELF_ERROR_TYPE);
}

TEST(Write, NamesBuildTheStringTable) {
    ELF elf("unused.elf", ELF_CMD_WRITE);
    elf.NewEhdr(EM_KV_GEN1);
    ELF_SCN *text = Section(elf, SHT_PROGBITS, 4, 4);
    ELF_SCN *data = Section(elf, SHT_PROGBITS, 4, 4);
    text->AttachName(".text");
    data->AttachName(".data");
    Elf32_Half strndx = elf.GetEhdr()->e_shstrndx;
    ELF_SCN *strtab = elf.GetScn(strndx);
    EXPECT_EQ(strtab->Shdr.sh_size, 23u);
    EXPECT_EQ(text->Shdr.sh_name, 11u);
    EXPECT_STREQ(elf.StrPtr(strndx, 1), ".shstrtab");
    EXPECT_STREQ(elf.StrPtr(strndx, 17), ".data");
    EXPECT_THROW(text->AttachName(".other"), ELF_ERROR_EXIST);
    EXPECT_THROW(elf.GetScn(0)->AttachName("x"), ELF_ERROR_TYPE);
    EXPECT_THROW(elf.NewSHSTRTAB(), ELF_ERROR_EXIST);
    elf.Update(ELF_CMD_NULL);
    EXPECT_EQ(strtab->Shdr.sh_size, 23u);
    EXPECT_EQ(ELF::sectionFlagsFromName(".bss"), 3);
    EXPECT_EQ(ELF::sectionFlagsFromName(".init"), 6);
    EXPECT_EQ(ELF::sectionFlagsFromName(".text2"), 2);
}

// A big-endian image is written in its own order and stays in host order in memory.
TEST(Write, BigEndianBuffersAreTranslatedForTheWriteOnly) {
    TempDir dir;
    ELF elf((dir / "be.elf").c_str(), ELF_CMD_WRITE);
    elf.NewEhdr(EM_KV_GEN1)->e_ident[EI_DATA] = ELFDATA2MSB;
    ELF_SCN *words = elf.NewScn();
    words->Shdr.sh_type = SHT_PROGBITS;
    Elf32_Word values[2] = {0x01020304, 0xA0B0C0D0};
    ELF_DATA *data = words->NewData();
    data->Assign(values, 8, ELF_T_WORD, 4);
    elf.Update(ELF_CMD_WRITE);
    EXPECT_EQ(std::memcmp(data->Buffer, values, 8), 0);
    EXPECT_FALSE(data->Flags & ELF_F_FILEVIEW);
    EXPECT_FALSE(data->Flags & ELF_F_DIRTY);
    std::string bytes = ReadBytes(dir / "be.elf");
    EXPECT_EQ(Word(bytes, 52, ELFDATA2MSB), 0x01020304u);
    EXPECT_EQ(Word(bytes, 56, ELFDATA2MSB), 0xA0B0C0D0u);
    EXPECT_EQ(Word(bytes, 32, ELFDATA2MSB), 60u); // e_shoff
}

TEST(Write, LayingOutAReadImageLeavesItsFile) {
    TempDir dir;
    WriteObject(dir / "a.elf", ObjectSpec{});
    const std::string before = ReadBytes(dir / "a.elf");
    ELF elf((dir / "a.elf").c_str(), ELF_CMD_READ);
    EXPECT_EQ(elf.Update(ELF_CMD_NULL), before.size());
    for (ELF_SCN *scn = elf.NextScn(nullptr); scn; scn = elf.NextScn(scn))
        EXPECT_NE(scn->Data, nullptr);
    EXPECT_THROW(elf.Update(ELF_CMD_WRITE), ELF_ERROR_TYPE);
    EXPECT_THROW(elf.Update(ELF_CMD_RDWR), ELF_ERROR_UNKNOWN);
    EXPECT_EQ(ReadBytes(dir / "a.elf"), before);
}

// A field of `bytes` in the file's encoding.
void Put(std::string &bytes, size_t offset, uint32_t value, int width, unsigned encoding) {
    for (int i = 0; i < width; ++i) {
        int shift = encoding == ELFDATA2MSB ? 8 * (width - 1 - i) : 8 * i;
        bytes[offset + i] = char(value >> shift);
    }
}

// The offset of `field` in section header `index` of the image `b`.
size_t sh(const std::string &b, unsigned encoding, int index, int field) {
    return size_t(Word(b, 32, encoding)) + 40 * index + field;
}

// Measuring an image from its headers gives what laying it out after reading it gives, on
// plain images, and refuses wherever reading or laying out would fail.
TEST(Write, MeasureFromTheHeadersAgreesWithTheLayout) {
    using Change = void (*)(std::string &, unsigned);
    struct Case {
        const char *what;
        bool plain; // measured from the headers
        Change change;
    };
    const Case cases[] = {
        {"as written", true, [](std::string &, unsigned) {}},
        {"no name table", true, [](std::string &b, unsigned e) { Put(b, 50, 0, 2, e); }},
        {"name table out of range", false,
         [](std::string &b, unsigned e) { Put(b, 50, 200, 2, e); }},
        {"name table not STRTAB", false,
         [](std::string &b, unsigned e) { Put(b, sh(b, e, 2, 4), SHT_PROGBITS, 4, e); }},
        {"name outside the table", false,
         [](std::string &b, unsigned e) { Put(b, sh(b, e, 1, 0), 0xFFFF, 4, e); }},
        {"wide alignment", true,
         [](std::string &b, unsigned e) { Put(b, sh(b, e, 1, 32), 64, 4, e); }},
        {"aligned nobits", true,
         [](std::string &b, unsigned e) { Put(b, sh(b, e, 4, 32), 32, 4, e); }},
        {"relocations align to 8", true,
         [](std::string &b, unsigned e) { Put(b, sh(b, e, 5, 32), 1, 4, e); }},
        {"null section of symbol type", true,
         [](std::string &b, unsigned e) { Put(b, sh(b, e, 0, 4), SHT_SYMTAB, 4, e); }},
        {"null type in the middle", true,
         [](std::string &b, unsigned e) { Put(b, sh(b, e, 3, 4), SHT_NULL, 4, e); }},
        {"code made nobits", true,
         [](std::string &b, unsigned e) { Put(b, sh(b, e, 1, 4), SHT_NOBITS, 4, e); }},
        {"section beyond the file", false,
         [](std::string &b, unsigned e) { Put(b, sh(b, e, 1, 20), 0x7FFFFFFF, 4, e); }},
        {"program headers", true,
         [](std::string &b, unsigned e) {
             Put(b, 28, 52, 4, e);
             Put(b, 44, 2, 2, e);
         }},
        {"program headers nowhere", false, [](std::string &b, unsigned e) { Put(b, 44, 1, 2, e); }},
        {"no section table", true, [](std::string &b, unsigned e) { Put(b, 32, 0, 4, e); }},
        {"table beyond the file", false, [](std::string &b, unsigned e) { Put(b, 48, 300, 2, e); }},
        {"64-bit class", false, [](std::string &b, unsigned) { b[EI_CLASS] = 2; }},
        {"unknown version", false, [](std::string &b, unsigned) { b[EI_VERSION] = 2; }},
        {"short", false, [](std::string &b, unsigned) { b.resize(51); }},
    };
    TempDir dir;
    for (unsigned encoding : {ELFDATA2LSB, ELFDATA2MSB}) {
        ObjectSpec spec;
        spec.encoding = (unsigned char)encoding;
        spec.symbols = {{"main", STB_GLOBAL, STT_FUNC, 1, 0, 8}};
        WriteObject(dir / "a.elf", spec);
        const std::string written = ReadBytes(dir / "a.elf");
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.what) + (encoding == ELFDATA2MSB ? ", big-endian" : ""));
            std::string bytes = written;
            c.change(bytes, encoding);
            uint32_t measured = 0;
            bool told = ELF::MeasureImage(reinterpret_cast<const unsigned char *>(bytes.data()),
                                          uint32_t(bytes.size()), measured);
            EXPECT_EQ(told, c.plain);
            std::stringstream stream(bytes, std::ios::in | std::ios::out | std::ios::binary);
            try {
                ELF image(&stream, "a.elf", 0, ELF_CMD_READ, nullptr);
                uint32_t laidOut = image.Update(ELF_CMD_NULL);
                if (told) {
                    EXPECT_EQ(measured, laidOut);
                }
            } catch (const ELF_ERROR &error) {
                EXPECT_FALSE(told) << error.Message();
            }
        }
    }
}

// Rewriting an image of its own file goes through a new file: a failed write leaves the old
// contents and no stray file; a successful one keeps the file's permissions.
TEST(Write, RewriteReplacesTheFileOnlyWhenComplete) {
    TempDir dir;
    std::string path = dir / "a.elf";
    WriteObject(path, ObjectSpec{});
    chmod(path.c_str(), 0640);
    const std::string before = ReadBytes(path);
    {
        ELF elf(path.c_str(), ELF_CMD_RDWR);
        ELF_SCN *bss = elf.GetScn(4);
        ASSERT_EQ(bss->Shdr.sh_type, SHT_NOBITS);
        bss->GetData(nullptr)->Type = ELF_T_NONE; // fails in the layout, after writing began
        EXPECT_THROW(elf.Update(ELF_CMD_WRITE), ELF_ERROR_TYPE);
        EXPECT_EQ(ReadBytes(path), before);
        EXPECT_EQ(dir.entries(), std::vector<std::string>{"a.elf"});

        bss->GetData(nullptr)->Type = ELF_T_BYTE;
        ELF_DATA *text = elf.GetScn(1)->GetData(nullptr);
        text->Buffer[0] = 0x99;
        text->Flags |= ELF_F_DIRTY;
        elf.Update(ELF_CMD_WRITE);
    }
    std::string after = ReadBytes(path);
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"a.elf"});
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    ELF again(path.c_str(), ELF_CMD_READ);
    EXPECT_EQ(again.GetScn(1)->GetData(nullptr)->Buffer[0], 0x99);
}

TEST(Write, FailuresOfUpdate) {
    ELF noHeader("unused.elf", ELF_CMD_WRITE);
    EXPECT_THROW(noHeader.Update(ELF_CMD_NULL), ELF_ERROR_EHDR);
    EXPECT_THROW(noHeader.NewScn(), ELF_ERROR_EHDR);
    ELF wide("unused.elf", ELF_CMD_WRITE);
    wide.NewEhdr(EM_KV_GEN1)->e_ident[EI_CLASS] = ELFCLASS64;
    EXPECT_THROW(wide.Update(ELF_CMD_NULL), ELF_ERROR_TYPE);
    ELF fresh("unused.elf", ELF_CMD_WRITE);
    EXPECT_THROW(fresh.NewEhdr(0x13), ELF_ERROR_EHDR);
}

} // namespace
