// Damaged and hostile files: each gives the object-file library's error for that file on
// standard error, the next file is still listed, and the run exits with 1.

#include "tools/dump/tests/DumpFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>

namespace {

using namespace dumptest;

// Sections: 1 .text, 2 .symtab, 3 .strtab, 4 .shstrtab.
void writeGood(const std::string &path) {
    // Entry 0 is the null symbol that ELF requires. Entry 1 takes its name from offset 1 of
    // .strtab ("f"), has value 0 and size 4, and belongs to section 1, .text, whose single word it
    // covers.
    const std::vector<Elf32_Sym> symbols = {{},
                                            {1, 0, 4, ELF32_ST_INFO(STB_GLOBAL, STT_FUNC), 0, 1}};
    Image image;
    // The order fixes the indexes that shdrField and symbolAt rely on: .text is 1, .symtab 2,
    // .strtab 3. The string table is built with an explicit length of 3 because its leading null
    // would otherwise end the string at once.
    image.sections = {
        {".text", SHT_PROGBITS, words({0x00370000})},
        {".symtab", SHT_SYMTAB, records(symbols), ELF_T_SYM, 0, 3, 1},
        {".strtab", SHT_STRTAB, std::string("\0f\0", 3)},
    };
    writeImage(path, image);
}

// Copies four bytes in host order, so on a little-endian host it gives the value the file holds.
// The caller must pass an offset with four bytes behind it, as no bounds are checked.
uint32_t wordAt(const std::string &path, size_t offset) {
    const std::string bytes = readFile(path);
    uint32_t value = 0;
    std::memcpy(&value, bytes.data() + offset, 4);
    return value;
}

// The file offset of field `field` of section `index`'s header.
size_t shdrField(const std::string &path, unsigned index, size_t field) {
    // Offset 32 of an ELF32 header holds e_shoff, and a section header takes 40 bytes. Field 16 of
    // section 2 is thus at e_shoff + 96. The fields used here are 16 (sh_offset) and 20 (sh_size).
    return wordAt(path, 32) + 40 * index + field;
}

// The file offset of symbol `index` in .symtab.
size_t symbolAt(const std::string &path, unsigned index) {
    // Follows sh_offset of section 2 and then steps 16 bytes per symbol. The name is at the
    // returned offset and the section index 14 bytes after it.
    return wordAt(path, shdrField(path, 2, 16)) + 16 * index;
}

// `make` writes the damaged file at the path it is given; `error` is the expected second line on
// standard error, without its newline and with the directory shown as $WORK.
struct Case {
    const char *name;
    std::function<void(const std::string &)> make;
    const char *error;
};

const std::vector<Case> &cases() {
    static const std::vector<Case> table = {
        {"not ELF", [](const std::string &p) { writeFile(p, "hello, world\n"); },
         "Elf error - unknown file type"},
        {"short header",
         [](const std::string &p) {
             // The literal is split after \x7f because a hex escape would swallow the following E
             // as another digit. The seven bytes have the ELF magic but are far short of the
             // 52-byte header.
             writeFile(p, "\x7f"
                          "ELF\x01\x01\x01");
         },
         "Elf error - error read elf header"},
        {"64-bit class",
         [](const std::string &p) {
             writeGood(p);
             // Byte 4 of the identification is the file class, where 2 means 64-bit.
             patch(p, 4, "\x02");
         },
         "Elf error - cannot read 64 bit class file"},
        {"section table past the end",
         [](const std::string &p) {
             writeGood(p);
             patch(p, 32, word(0x7ffffff0));
         },
         "Elf error loading section header"},
        {"too many sections",
         [](const std::string &p) {
             writeGood(p);
             // Offset 48 is e_shnum. With 65535 headers of 40 bytes the table would need 2,621,400
             // bytes, far more than the file has.
             patch(p, 48, half(0xffff));
         },
         "Elf error loading section header"},
        {"section names in a missing section",
         [](const std::string &p) {
             writeGood(p);
             // Offset 50 is e_shstrndx; the file has five sections counting the null one, so index
             // 200 does not exist.
             patch(p, 50, half(200));
         },
         "Elf error - section not exist"},
        {"section data past the end",
         [](const std::string &p) {
             writeGood(p);
             // Only the size of .text changes, so its header still loads and the error comes when
             // the data is read.
             patch(p, shdrField(p, 1, 20), word(0xfffffff0));
         },
         "Elf error - error read file data"},
        {"program headers past the end",
         [](const std::string &p) {
             writeGood(p);
             // Both fields are needed: e_phoff (28) points past the end, and e_phnum (44) must be
             // nonzero for there to be a table to read.
             patch(p, 28, word(0x100000));
             patch(p, 44, half(0x800));
         },
         "Elf error reading file$WORK/bad"},
        {"symbol name past its string table",
         [](const std::string &p) {
             writeGood(p);
             patch(p, symbolAt(p, 1), word(0x1000));
         },
         "Elf error - invalid offset in section SHT_STRTAB"},
        {"symbol in a missing section",
         [](const std::string &p) {
             writeGood(p);
             // The section index of symbol "f" becomes 80, while the file's own indexes end at 4.
             patch(p, symbolAt(p, 1) + 14, half(0x50));
         },
         "Elf error - section not exist"},
        {"library with a bad string index",
         [](const std::string &p) {
             // The header is 7 + 9 + 4 + 8 = 28 bytes long, so the first word, 28, is also the
             // size of the file.
             writeFile(p, std::string("\x7f"
                                      "LIB\x01\x01\x01",
                                      7) +
                              std::string(9, '\0') + word(28) + half(2) + half(20) + half(1) +
                              half(2));
         },
         "Elf error - invalid string index"},
        {"library element table past the end",
         [](const std::string &p) {
             writeFile(p, std::string("\x7f"
                                      "LIB\x01\x01\x01",
                                      7) +
                              std::string(9, '\0') + word(0x7fffff00) + half(0xffff) + half(20) +
                              half(1) + half(0));
         },
         "Elf error loading library header's table"},
    };
    return table;
}

// The damaged file comes first on the command line, so finding the good one in the output proves
// that the run went on.
TEST(Damaged, EachFileFailsAloneAndTheRunSaysSo) {
    for (const Case &c : cases()) {
        TempDir dir;
        c.make(dir / "bad");
        writeGood(dir / "good.elf");
        const Result run = kvdump({"-e", dir / "bad", dir / "good.elf"});
        EXPECT_EQ(run.exit, 1) << c.name;
        // The whole of standard error is compared, so the good file must add nothing to it.
        EXPECT_EQ(normal(run.err, dir), "Error in file $WORK/bad\n" + std::string(c.error) + "\n")
            << c.name;
        EXPECT_NE(normal(run.out, dir).find("File: $WORK/good.elf\n"), std::string::npos) << c.name;
        // The decoded instruction shows that the good file's contents were listed, not just its
        // name.
        EXPECT_NE(run.out.find("00000000: 00370000             * return with  nul \n"),
                  std::string::npos)
            << c.name;
    }
}

TEST(Damaged, MissingFile) {
    TempDir dir;
    writeGood(dir / "good.elf");
    // These options leave nothing to print for a good file, which is why standard output can be
    // required to be empty below.
    const Result run = kvdump({"-h", "-e", "-s", "-d", dir / "none", dir / "good.elf"});
    EXPECT_EQ(run.exit, 1);
    EXPECT_EQ(normal(run.err, dir),
              "Error in file $WORK/none\nElf error - Could not open file $WORK/none\n");
    EXPECT_EQ(run.out, "");
}

// A section listed before the damage is printed; the image ends at the damaged one.
TEST(Damaged, ListingStopsAtTheDamagedSection) {
    TempDir dir;
    writeGood(dir / "bad.elf");
    // Field 20 is sh_size, so .strtab claims more data than the file holds while .text, listed
    // earlier, stays readable.
    patch(dir / "bad.elf", shdrField(dir / "bad.elf", 3, 20), word(0xfffffff0)); // .strtab
    const Result run = kvdump({"-h", "-e", "-s", dir / "bad.elf"});
    EXPECT_EQ(run.exit, 1);
    EXPECT_NE(run.out.find("Section .text\n00000000: 00370000"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("Section .strtab"), std::string::npos) << run.out;
    EXPECT_EQ(normal(run.err, dir), "Error in file $WORK/bad.elf\nElf error - error read file "
                                    "data\n");
}

// Random damage to the headers and tables of a listed file never crashes kvdump's printers: every
// run ends with a listing (0) or with the library's error for the file (1). The printers run in
// this process, where the sanitizers watch every read.
TEST(Damaged, RandomDamageNeverCrashes) {
    TempDir dir;
    writeGood(dir / "good.elf");
    const std::string good = readFile(dir / "good.elf");
    // The fixed seed gives the same damage on each run, so the round number in a failure message
    // is enough to repeat it.
    std::mt19937 random(16110);
    for (int round = 0; round < 150; ++round) {
        std::string bytes = good;
        // One to four bytes are hit per round; round 6, for example, changes three.
        const int changes = 1 + round % 4;
        for (int i = 0; i < changes; ++i) {
            // Mostly the file header and the section header table, where offsets live.
            const bool header = random() % 2;
            // The table offset comes from the undamaged file, because an earlier change in this
            // round may have overwritten the one in `bytes`.
            const size_t shoff = wordAt(dir / "good.elf", 32);
            // Picks a byte of the 52-byte file header, or one between the start of the section
            // header table and the end of the file.
            const size_t at = header ? random() % 52 : shoff + random() % (bytes.size() - shoff);
            // About a third of the changes write 0xff, which makes sizes and offsets huge; the
            // others keep the low byte of a random number, which may equal the byte already there.
            bytes[at] = static_cast<char>(random() % 3 == 0 ? 0xff : random());
        }
        writeFile(dir / "damaged.elf", bytes);
        const Result run = dumpHere({dir / "damaged.elf"});
        EXPECT_TRUE(run.exit == 0 || run.exit == 1) << "round " << round << run.err;
        if (run.exit == 1) {
            // Searching backwards from position 0 is a prefix test. The error text after it
            // depends on the damage and is not compared.
            EXPECT_EQ(normal(run.err, dir).rfind("Error in file $WORK/damaged.elf\n", 0), 0u)
                << "round " << round << run.err;
        }
    }
}

} // namespace
