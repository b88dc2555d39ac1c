// Record sizes, byte-order translation, buffer translation, headers and the exceptions.
#include "tools/objfile/Elf.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <sstream>

namespace {

TEST(Translate, BigEndianFileHeaderReversesNumbersAndKeepsIdentification) {
    Elf32_Ehdr header(EM_KV_CORE3);
    header.e_type = ET_EXEC;
    header.e_entry = 0x11223344;
    header.e_shnum = 0x0102;
    unsigned char before[52];
    std::memcpy(before, &header, 52);
    auto *bytes = reinterpret_cast<unsigned char *>(&header);

    ELF::ToF(ELF_T_EHDR, bytes, bytes, ELFDATA2MSB, 1);
    EXPECT_EQ(0, std::memcmp(bytes, before, EI_NIDENT));
    EXPECT_EQ(bytes[16], 0);
    EXPECT_EQ(bytes[17], ET_EXEC);
    EXPECT_EQ(bytes[18], 0);
    EXPECT_EQ(bytes[19], EM_KV_CORE3);
    EXPECT_EQ(bytes[24], 0x11); // e_entry, most significant byte first
    EXPECT_EQ(bytes[27], 0x44);
    EXPECT_EQ(bytes[48], 0x01); // e_shnum
    EXPECT_EQ(bytes[49], 0x02);

    ELF::ToM(ELF_T_EHDR, bytes, bytes, ELFDATA2MSB, 1);
    EXPECT_EQ(0, std::memcmp(bytes, before, 52));
}

TEST(Translate, SymbolKeepsInfoAndOtherBytes) {
    for (unsigned encoding : {ELFDATA2LSB, ELFDATA2MSB}) {
        Elf32_Sym sym{0x01020304, 0x05060708, 0x090A0B0C, 0x12, 0x34, 0x5678};
        Elf32_Sym out{};
        ELF::ToF(ELF_T_SYM, reinterpret_cast<unsigned char *>(&out),
                 reinterpret_cast<unsigned char *>(&sym), encoding, 1);
        EXPECT_EQ(out.st_info, 0x12);
        EXPECT_EQ(out.st_other, 0x34);
        EXPECT_EQ(out.st_shndx, encoding == ELFDATA2MSB ? 0x7856 : 0x5678);
        EXPECT_EQ(out.st_name, encoding == ELFDATA2MSB ? 0x04030201u : 0x01020304u);
    }
}

// Every record type, translated out and back with random contents, comes back unchanged, and
// a big-endian translation differs from the little-endian one exactly in multi-byte fields.
TEST(Translate, RoundTripOfEveryTypeInBothEncodings) {
    std::mt19937 random(7);
    for (unsigned t = ELF_T_ADDR; t < ELF_T_NUM; ++t) {
        auto type = Elf_Type(t);
        unsigned size = Elf32Fsize(type, 3, EV_CURRENT);
        std::vector<unsigned char> original(size), file(size), back(size);
        for (auto &b : original)
            b = static_cast<unsigned char>(random());
        for (unsigned encoding : {ELFDATANONE, ELFDATA2LSB, ELFDATA2MSB}) {
            ELF::ToF(type, file.data(), original.data(), encoding, t == ELF_T_BYTE ? size : 3);
            if (encoding != ELFDATA2MSB || t == ELF_T_BYTE) {
                EXPECT_EQ(file, original) << "type " << t;
            }
            ELF::ToM(type, back.data(), file.data(), encoding, t == ELF_T_BYTE ? size : 3);
            EXPECT_EQ(back, original) << "type " << t << " encoding " << encoding;
        }
    }
}

TEST(Translate, SizesVersionsAndUnknownTypes) {
    EXPECT_EQ(Elf32Fsize(ELF_T_EHDR, 3, 1), 156u);
    EXPECT_EQ(Elf32Fsize(ELF_T_EHDR, 3, 2), 0u);
    EXPECT_EQ(Elf32Fsize(ELF_T_LHDR, 1, 1), 28u);
    EXPECT_EQ(Elf32Fsize(ELF_T_MEMHDR, 2, 1), 40u);
    EXPECT_EQ(Elf32Fsize(ELF_T_LIBSYM, 1, 1), 12u);
    EXPECT_THROW(Elf32Fsize(ELF_T_NONE, 1, 1), ELF_ERROR_TYPE);
    EXPECT_THROW(Elf32Fsize(Elf_Type(16), 1, 1), ELF_ERROR_TYPE);
    unsigned char b[4] = {};
    EXPECT_THROW(ELF::ToM(Elf_Type(16), b, b, ELFDATA2MSB, 1), ELF_ERROR_TYPE);
    EXPECT_EQ(ElfVersion(0), 1u);
    EXPECT_EQ(ElfVersion(2), 0u);
    EXPECT_EQ(ElfVersion(1), 1u);
}

TEST(Translate, HashFollowsTheSystemVAbi) {
    auto hash = [](const char *s) { return ElfHash(reinterpret_cast<const unsigned char *>(s)); };
    EXPECT_EQ(hash(""), 0u);
    EXPECT_EQ(hash("printf"), 0x077905a6u);
    EXPECT_EQ(hash("main"), 0x000737feu);
    EXPECT_EQ(hash("a_rather_long_symbol_name_x"), 0x02056508u);
}

TEST(Translate, HeaderMachines) {
    Elf32_Ehdr plain;
    EXPECT_EQ(plain.e_machine, EM_KV_GEN1);
    EXPECT_EQ(plain.e_ident[EI_DATA], ELFDATANONE);
    EXPECT_EQ(plain.e_ehsize, 52);
    EXPECT_EQ(plain.e_shentsize, 40);
    for (unsigned short machine : {0x11, 0x12, 0xFA32, 0xFA33})
        EXPECT_EQ(Elf32_Ehdr(machine).e_machine, machine);
    try {
        Elf32_Ehdr bad(0x13);
        FAIL();
    } catch (const ELF_ERROR_EHDR &e) {
        EXPECT_EQ(e.Message(), "Unknown target processor.\n");
    }
}

struct Buffers {
    unsigned char a[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    unsigned char b[16] = {};
    ELF_DATA src, dst;
    Buffers() {
        src.Buffer = a;
        dst.Buffer = b;
        src.Flags = dst.Flags = ELF_F_NOFREE;
        src.Type = dst.Type = ELF_T_WORD;
        src.Size = dst.Size = 16;
    }
};

TEST(Translate, BufferTranslationChecksAndLeavesBuffersOnFailure) {
    struct Case {
        const char *text;
        void (*spoil)(Buffers &);
        bool toMemory;
    } cases[] = {
        {"Elf error - null xlate dest buffer", [](Buffers &x) { x.dst.Buffer = nullptr; }, false},
        {"Elf error - null xlate src buffer", [](Buffers &x) { x.src.Buffer = nullptr; }, false},
        {"Elf error - incompatible types in XlateToF", [](Buffers &x) { x.dst.Type = ELF_T_HALF; },
         true},
        {"Elf error - destination buffer overflow", [](Buffers &x) { x.dst.Size = 8; }, false},
        {"Elf error - unknown version", [](Buffers &x) { x.dst.Version = 2; }, false},
        {"Elf error - attempting translate file view to file view",
         [](Buffers &x) { x.src.Flags |= ELF_F_FILEVIEW; }, false},
        {"Elf error - attempting translate mem view to mem view", [](Buffers &) {}, true},
    };
    for (const Case &c : cases) {
        Buffers x;
        c.spoil(x);
        try {
            if (c.toMemory)
                x.src.XlateToM(&x.dst, ELFDATA2MSB);
            else
                x.src.XlateToF(&x.dst, ELFDATA2MSB);
            ADD_FAILURE() << c.text;
        } catch (const ELF_ERROR &e) {
            EXPECT_EQ(e.Message(), c.text);
        }
        EXPECT_EQ(x.a[0], 1);
        EXPECT_EQ(x.b[0], 0);
    }
    Buffers x;
    EXPECT_THROW(x.src.XlateToF(nullptr, 1), ELF_ERROR_TYPE);
    EXPECT_THROW(x.src.XlateToF(&x.dst, 3), ELF_ERROR_UNKNOWN);
}

TEST(Translate, BufferTranslationInPlaceSwapsAndMarksTheForm) {
    Buffers x;
    x.src.XlateToF(&x.src, ELFDATA2MSB);
    EXPECT_TRUE(x.src.Flags & ELF_F_FILEVIEW);
    EXPECT_EQ(x.a[0], 4);
    EXPECT_EQ(x.a[3], 1);
    x.src.XlateToM(&x.dst, ELFDATA2MSB);
    EXPECT_FALSE(x.dst.Flags & ELF_F_FILEVIEW);
    EXPECT_EQ(x.b[0], 1);
    EXPECT_EQ(x.b[15], 16);
}

TEST(Errors, TextsPrintInOrderAndSurviveTheirSources) {
    std::ostringstream out;
    ELF_ERROR copy;
    {
        std::string name = "prog.abs";
        ELF_ERROR_FILE error("Elf error - Could not open file ", name.c_str());
        copy = error;
    }
    out << copy;
    EXPECT_EQ(out.str(), "Elf error - Could not open file prog.abs");
    EXPECT_EQ(copy.Text(2), nullptr);

    ELF_ERROR_AMBIGUITY ambiguity("main");
    ELF_ERROR_AMBIGUITY again = ambiguity;
    EXPECT_EQ(again.SymbolName, "main");
    EXPECT_EQ(again.Message(), "Elf error ambiguity between old symbols and new symbolsmain");
}

} // namespace
