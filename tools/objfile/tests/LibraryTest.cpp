// The library container: layout as written, symbols, members, extraction, byte orders, damaged
// libraries, and updates that fail.
#include "tools/objfile/ElfFile.h"
#include "tools/objfile/tests/Fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace objtest;

namespace {

// An object image on a memory stream, so that its name is just `name`.
class Object {
public:
    // Builds the object through a scratch file, then opens the image on a copy in memory. Each
    // call overwrites the same scratch.elf, which stays in the directory afterwards; a test that
    // lists the directory has to remove it first.
    Object(const TempDir &dir, const std::string &name, const std::vector<Symbol> &symbols,
           bool withSymtab = true, unsigned char encoding = ELFDATA2LSB) {
        ObjectSpec spec;
        spec.symbols = symbols;
        spec.withSymtab = withSymtab;
        spec.encoding = encoding;
        WriteObject(dir / "scratch.elf", spec);
        Bytes = ReadBytes(dir / "scratch.elf");
        Stream.str(Bytes);
        Image = std::make_unique<ELF>(&Stream, name.c_str(), 0, ELF_CMD_READ, nullptr);
    }
    ELF *operator->() { return Image.get(); }
    ELF *get() { return Image.get(); }
    std::string Bytes;

private:
    // Declared before Image so that it is destroyed after it, because Image works on a pointer to
    // this stream. For the same reason an Object must stay where it was built.
    std::stringstream Stream{std::ios::in | std::ios::out | std::ios::binary};
    std::unique_ptr<ELF> Image;
};

// Two definitions and one reference. The undefined printf must not reach the library's symbol
// table, so this list gives two library symbols, not three.
const std::vector<Symbol> MainAndWeak = {{"main", STB_GLOBAL, STT_FUNC, 1},
                                         {"w", STB_WEAK, STT_FUNC, 1},
                                         {"printf", STB_GLOBAL, STT_NOTYPE, SHN_UNDEF}};

// Members get the dates 1000, 1001 and so on, in list order. The encoding set here governs the
// library's own header and tables, not the members, and it has to be set before Update writes
// them.
void MakeLibrary(const std::string &path, std::initializer_list<ELF *> members,
                 unsigned char encoding = ELFDATA2LSB) {
    ELF_FILE lib(path.c_str(), ELF_CMD_WRITE);
    lib.NewLhdr();
    lib.GetLhdr()->lh_ident[EI_DATA] = encoding;
    time_t date = 1000;
    for (ELF *member : members)
        lib.AddElf(member, date++);
    lib.Update(ELF_CMD_WRITE);
}

// The parts follow each other without gaps: header at 0 (28 bytes), strings at 28 (14), symbols at
// 42 (two of 12 bytes), the member at 66, then the element table with three entries of 20 bytes.
// Any change to this order or to a record size breaks the numbers below.
TEST(Library, LayoutAsWritten) {
    TempDir dir;
    Object a(dir, "a.elf", MainAndWeak);
    MakeLibrary(dir / "x.lib", {a.get()});
    std::string lib = ReadBytes(dir / "x.lib");
    size_t member = a.Bytes.size();
    ASSERT_EQ(lib.size(), 28 + 14 + 24 + member + 60);
    EXPECT_EQ(lib.substr(0, 7), std::string("\x7fLIB\x01\x01\x01", 7));
    // Offset 0 holds the empty name, so "a.elf" is at 1, "main" at 7 and "w" at 12, which makes 14
    // bytes with the last zero.
    EXPECT_EQ(lib.substr(28, 14), std::string("\0a.elf\0main\0w\0", 14));
    // Each symbol is three words: name offset, element number and binding. Both belong to element
    // 2, because elements 0 and 1 are the string and symbol tables; the bindings are 1 for global
    // and 2 for weak.
    const Elf32_Word symbols[6] = {7, 2, 1, 12, 2, 2};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(Word(lib, 42 + 4 * i), symbols[i]) << i;
    EXPECT_EQ(lib.substr(66, member), a.Bytes);
    size_t table = 66 + member;
    EXPECT_EQ(Word(lib, 16), table);          // lh_offset
    // The header fields checked as single bytes are two bytes wide; in this little-endian library
    // the first byte is the low one, which is enough for such small values.
    EXPECT_EQ(lib[20], 3);                    // lh_num
    EXPECT_EQ(lib[22], 20);                   // lh_entsize
    EXPECT_EQ(lib[24], 1);                    // lh_symndx
    EXPECT_EQ(lib[26], 0);                    // lh_strndx
    // An entry is five words: name, date, offset, size and mode. Entry 0 starts at table, entry 1
    // at table + 20 and entry 2 at table + 40, so table + 28 is the offset field of entry 1.
    EXPECT_EQ(Word(lib, table + 8), 28u);     // string element offset
    EXPECT_EQ(Word(lib, table + 12), 14u);    // and size
    EXPECT_EQ(Word(lib, table + 28), 42u);    // symbol element offset
    EXPECT_EQ(Word(lib, table + 40), 1u);     // member: mh_name
    EXPECT_EQ(Word(lib, table + 44), 1000u);  // mh_date
    EXPECT_EQ(Word(lib, table + 48), 66u);    // mh_offset
    EXPECT_EQ(Word(lib, table + 52), member); // mh_size
    EXPECT_EQ(Word(lib, table + 56), 0u);     // mh_mode

    ELF_FILE read((dir / "x.lib").c_str(), ELF_CMD_READ);
    EXPECT_EQ(read.Kind(), 2);
    EXPECT_EQ(read.LibHdrSize(), 3);
    EXPECT_STREQ(read.GetMemHdr()[2].mh_namep, "a.elf");
    ASSERT_EQ(read.LibSymSize(), 2);
    EXPECT_STREQ(read.GetLibSym()[1].ls_namep, "w");
    // SearchSymbol answers with an element number and finds only global definitions, so the weak
    // "w" gives -1. IntSearchSymbolBind answers with an index into the symbol table instead: "w"
    // is symbol 1, though its element is 2.
    EXPECT_EQ(read.SearchSymbol("main"), 2);
    EXPECT_EQ(read.SearchSymbol("w"), -1);
    EXPECT_EQ(read.IntSearchSymbolBind("w", STB_WEAK), 1);
    EXPECT_STREQ(read.GetElf(2)->GetName(), "a.elf");
    // Both ways to reach a member must give the same image object, not two copies of it. Walking
    // starts after the two table elements and ends with null.
    EXPECT_EQ(read.GetElf(2), read.NextElf(nullptr));
    EXPECT_EQ(read.NextElf(read.NextElf(nullptr)), nullptr);
    EXPECT_EQ(FailureOf<ELF_ERROR_TYPE>([&] { read.GetElf(0); }),
              "Elf error - cannot get special library elements");
    EXPECT_EQ(FailureOf<ELF_ERROR_EXIST>([&] { read.GetElf(3); }),
              "Elf error - element with given index not exist");
    EXPECT_STREQ(read.GetElf(2)->GetScn(1)->GetName(), ".text");
}

// With no members the two table elements are left out as well, so the element table would start at
// 28, the very end of the file. Lookups then answer null or -1. GetElf(2) does not throw here,
// although an index past the end does in a library that has elements.
TEST(Library, EmptyLibraryIsTheHeaderAlone) {
    TempDir dir;
    MakeLibrary(dir / "e.lib", {});
    std::string lib = ReadBytes(dir / "e.lib");
    ASSERT_EQ(lib.size(), 28u);
    EXPECT_EQ(Word(lib, 16), 28u);
    EXPECT_EQ(lib[20], 0);
    ELF_FILE read((dir / "e.lib").c_str(), ELF_CMD_READ);
    EXPECT_EQ(read.GetMemHdr(), nullptr);
    EXPECT_EQ(read.NextElf(nullptr), nullptr);
    EXPECT_EQ(read.GetElf(2), nullptr);
    EXPECT_EQ(read.SearchSymbol("main"), -1);
}

TEST(Library, SymbolConflicts) {
    TempDir dir;
    Object a(dir, "a.elf", MainAndWeak);
    // The harmless "other" stands before the clashing "main", so a refused add that kept part of
    // its work would show in the counts below.
    Object b(dir, "b.elf", {{"other", STB_GLOBAL, STT_FUNC, 1}, {"main", STB_GLOBAL, STT_FUNC, 1}});
    Object weak(dir, "weak.elf", {{"main", STB_WEAK, STT_FUNC, 1}});
    Object bare(dir, "bare.elf", {}, false);
    ELF_FILE lib((dir / "x.lib").c_str(), ELF_CMD_WRITE);
    lib.NewLhdr();
    lib.AddElf(a.get(), 0);
    try {
        lib.AddElf(b.get(), 0);
        FAIL();
    } catch (const ELF_ERROR_AMBIGUITY &e) {
        EXPECT_EQ(e.SymbolName, "main");
    }
    // The refused object must leave no trace: still two tables and one member, two symbols, and 14
    // bytes of strings without "b.elf" or "other".
    EXPECT_EQ(lib.LibHdrSize(), 3);
    EXPECT_EQ(lib.LibSymSize(), 2);
    EXPECT_EQ(lib.StringSize, 14u);
    EXPECT_EQ(FailureOf<ELF_ERROR_EXIST>([&] { lib.AddElf(bare.get(), 0); }),
              "Elf error - symbol or string table not found");
    // A weak definition does not clash with a global one of the same name. The member is added as
    // the fourth element, and the search still leads to the global definition in element 2.
    lib.AddElf(weak.get(), 0);
    EXPECT_EQ(lib.SearchSymbol("main"), 2);
    EXPECT_EQ(lib.LibHdrSize(), 4);
}

// The library's byte order and those of its members are independent. A little-endian member goes
// into a big-endian library, a big-endian one is added after reopening, and each must come back
// with its own order.
TEST(Library, BigEndianLibraryKeepsItsOrder) {
    TempDir dir;
    Object a(dir, "a.elf", MainAndWeak);
    Object b(dir, "b.elf", {{"second", STB_GLOBAL, STT_FUNC, 1}}, true, ELFDATA2MSB);
    MakeLibrary(dir / "be.lib", {a.get()}, ELFDATA2MSB);
    std::string bytes = ReadBytes(dir / "be.lib");
    EXPECT_EQ(bytes[5], 2);
    EXPECT_EQ(Word(bytes, 42, ELFDATA2MSB), 7u);
    {
        // Once read, the fields are in host order whatever the file's order is. The update has to
        // translate them back, including the entries that were there before the add.
        ELF_FILE lib((dir / "be.lib").c_str(), ELF_CMD_RDWR);
        EXPECT_EQ(lib.GetLhdr()->lh_num, 3);
        EXPECT_EQ(lib.GetMemHdr()[2].mh_date, 1000u);
        EXPECT_EQ(lib.GetLibSym()[0].ls_elem, 2);
        lib.AddElf(b.get(), 2000);
        lib.Update(ELF_CMD_WRITE);
    }
    bytes = ReadBytes(dir / "be.lib");
    EXPECT_EQ(bytes[5], 2);
    ELF_FILE lib((dir / "be.lib").c_str(), ELF_CMD_READ);
    EXPECT_EQ(lib.LibHdrSize(), 4);
    EXPECT_EQ(lib.SearchSymbol("second"), 3);
    EXPECT_EQ(lib.GetMemHdr()[3].mh_date, 2000u);
    EXPECT_EQ(lib.GetMemHdr()[2].mh_date, 1000u);
    EXPECT_EQ(lib.GetElf(3)->GetEhdr()->e_ident[EI_DATA], ELFDATA2MSB);
    EXPECT_EQ(lib.GetElf(2)->GetEhdr()->e_ident[EI_DATA], ELFDATA2LSB);
    // The word at 16 is the table's offset, and 48 is 2 * 20 + 8, the offset field of element 2.
    // The raw bytes are compared with the value the reader gives.
    EXPECT_EQ(Word(bytes, Word(bytes, 16, 2) + 48, ELFDATA2MSB), lib.GetMemHdr()[2].mh_offset);
}

// Adding lays the library out only when something reads it: what a reader sees between adds
// (element numbers, offsets, symbols, conflicts) must be what the written file holds.
TEST(Library, AddsAreLaidOutWhenRead) {
    TempDir dir;
    Object a(dir, "a.elf", MainAndWeak);
    Object b(dir, "b.elf", {{"second", STB_GLOBAL, STT_FUNC, 1}});
    Object c(dir, "c.elf", {{"third", STB_GLOBAL, STT_FUNC, 1}});
    Object clash(dir, "d.elf", {{"second", STB_GLOBAL, STT_FUNC, 1}});
    MakeLibrary(dir / "x.lib", {a.get()});
    ELF_FILE lib((dir / "x.lib").c_str(), ELF_CMD_RDWR);
    lib.AddElf(b.get(), 2000);
    // This search reads the library between two adds, so the next add has to extend a layout that
    // was already made.
    EXPECT_EQ(lib.SearchSymbol("second"), 3);
    lib.AddElf(c.get(), 3000);
    // The clash is with "second", added in this session and not yet on disk. Conflicts must
    // therefore be found against pending members as well as those read from the file.
    EXPECT_THROW(lib.AddElf(clash.get(), 4000), ELF_ERROR_AMBIGUITY);
    EXPECT_EQ(lib.LibHdrSize(), 5);
    EXPECT_EQ(lib.SearchSymbol("third"), 4);
    EXPECT_STREQ(lib.GetElf(4)->Name.c_str(), "c.elf");
    // Collected before Update, so that the check compares what a reader was told with what was
    // then written. Entry i has its offset field at 20 * i + 8 in the table.
    std::vector<Elf32_Word> offsets;
    for (int i = 0; i < lib.LibHdrSize(); ++i)
        offsets.push_back(lib.GetMemHdr()[i].mh_offset);
    uint32_t size = lib.Update(ELF_CMD_WRITE);
    std::string bytes = ReadBytes(dir / "x.lib");
    EXPECT_EQ(bytes.size(), size);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Word(bytes, Word(bytes, 16) + 20 * i + 8), offsets[size_t(i)]) << i;
}

TEST(Library, ExtractCopiesTheMemberBytes) {
    TempDir dir;
    Object a(dir, "a.elf", MainAndWeak);
    Object b(dir, "b.elf", {{"second", STB_GLOBAL, STT_FUNC, 1}});
    MakeLibrary(dir / "x.lib", {a.get(), b.get()});
    std::string bytes = ReadBytes(dir / "x.lib");
    ELF_FILE lib((dir / "x.lib").c_str(), ELF_CMD_READ);
    // Element 3 is the second member, as the two tables come first. The output must equal both the
    // stretch of the library the entry describes and the object that was added.
    const Elf32_MemHdr &entry = lib.GetMemHdr()[3];
    lib.ExtractToFile(lib.GetElf(3), (dir / "out.elf").c_str());
    EXPECT_EQ(ReadBytes(dir / "out.elf"), bytes.substr(entry.mh_offset, entry.mh_size));
    EXPECT_EQ(ReadBytes(dir / "out.elf"), b.Bytes);

    // From a library being changed, the member as it stands in memory.
    ELF_FILE open((dir / "x.lib").c_str(), ELF_CMD_RDWR);
    Object c(dir, "c.elf", {{"third", STB_GLOBAL, STT_FUNC, 1}});
    // ExtractToFile is given the image AddElf returns, the library's own member, rather than the
    // object passed in.
    ELF *added = open.AddElf(c.get(), 0);
    open.ExtractToFile(added, (dir / "c.out").c_str());
    EXPECT_EQ(ReadBytes(dir / "c.out"), c.Bytes);
    EXPECT_EQ(ReadBytes(dir / "x.lib"), bytes); // not written yet
    EXPECT_EQ(FailureOf<ELF_ERROR_FILE>(
                  [&] { open.ExtractToFile(added, (dir / "no/such/dir").c_str()); }),
              "Elf error - can't open file " + (dir / "no/such/dir") +
                  ": No such file or directory");
}

// Members are read ahead in stretches of the library: members in and across stretches, taken
// in any order, come out whole.
TEST(Library, ExtractsManyMembersInAnyOrder) {
    TempDir dir;
    // Held by pointer because a growing vector would otherwise have to move the objects, while
    // their images refer to the streams inside them. They also outlive the update that writes the
    // members.
    std::vector<std::unique_ptr<Object>> objects;
    {
        ELF_FILE lib((dir / "many.lib").c_str(), ELF_CMD_WRITE);
        lib.NewLhdr();
        for (int i = 0; i < 300; ++i) {
            std::string name = "m" + std::to_string(i);
            objects.push_back(std::make_unique<Object>(
                dir, name + ".elf", std::vector<Symbol>{{name, STB_GLOBAL, STT_FUNC, 1}}));
            lib.AddElf(objects.back()->get(), 0);
        }
        lib.Update(ELF_CMD_WRITE);
    }
    // Checks the test's own premise: the library must exceed 131072 bytes, or the jumps below
    // would cover too little of it.
    ASSERT_GT(ReadBytes(dir / "many.lib").size(), 2u * 64 * 1024);
    ELF_FILE lib((dir / "many.lib").c_str(), ELF_CMD_READ);
    // 7919 % 300 is 119, which shares no factor with 300, so the order is a permutation: 0, 119,
    // 238, 57 and so on. Changing the member count needs a multiplier that still has no common
    // factor with it.
    std::vector<int> order;
    for (int i = 0; i < 300; ++i)
        order.push_back((i * 7919) % 300); // every member once, jumping about
    for (int i : order) {
        // Object i is element i + 2, after the two tables.
        lib.ExtractToFile(lib.GetElf(uint32_t(i + 2)), (dir / "out.elf").c_str());
        ASSERT_EQ(ReadBytes(dir / "out.elf"), objects[i]->Bytes) << "member " << i;
        EXPECT_STREQ(lib.GetElf(uint32_t(i + 2))->GetName(),
                     ("m" + std::to_string(i) + ".elf").c_str());
    }
}

// A plain object file opens as kind 1 and is walked like a library with one member, whose name is
// the path it was opened by. Calls that need a library throw a type error instead of answering
// with null.
TEST(Library, SingleElfFileOpensAsOneImage) {
    TempDir dir;
    WriteObject(dir / "a.elf", ObjectSpec{});
    ELF_FILE file((dir / "a.elf").c_str(), ELF_CMD_READ);
    EXPECT_EQ(file.Kind(), 1);
    EXPECT_EQ(FailureOf<ELF_ERROR_TYPE>([&] { file.GetLhdr(); }), "ElfLib error - not a library");
    ELF *image = file.NextElf(nullptr);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(std::string(image->GetName()), dir / "a.elf");
    EXPECT_STREQ(image->GetScn(1)->GetName(), ".text");
    EXPECT_EQ(file.NextElf(image), nullptr);
    EXPECT_EQ(FailureOf<ELF_ERROR_TYPE>([&] { file.Update(ELF_CMD_NULL); }),
              "Elf error - not library");
    WriteBytes(dir / "text", "not a library");
    EXPECT_EQ(FailureOf<ELF_ERROR_TYPE>([&] { ELF_FILE f((dir / "text").c_str(), ELF_CMD_READ); }),
              "Elf error - unknown file type");
    EXPECT_EQ(FailureOf<ELF_ERROR_UNKNOWN>([&] { ELF_FILE f("x", ELF_CMD_NULL); }),
              "Unknown file open command ");
    // The file is neither writable nor a library; the error reported for the add is the one about
    // the open mode.
    ELF_FILE readOnly((dir / "a.elf").c_str(), ELF_CMD_READ);
    EXPECT_EQ(FailureOf<ELF_ERROR_TYPE>([&] { readOnly.AddElf(image, 0); }),
              "Elf error - can't add elements for read-only library");
}

TEST(Library, DamagedLibrariesGiveTheLibrarysError) {
    TempDir dir;
    Object a(dir, "a.elf", MainAndWeak);
    MakeLibrary(dir / "x.lib", {a.get()});
    const std::string good = ReadBytes(dir / "x.lib");
    size_t table = Word(good, 16);
    // Takes the bytes by value, so good stays intact for the next case. With width 2 only the
    // first two bytes of value are copied, which are its low half on a little-endian host.
    auto put = [](std::string bytes, size_t at, Elf32_Word value, int width = 4) {
        std::memcpy(&bytes[at], &value, width);
        return bytes;
    };
    // Several values sit just past a limit. The string index 3 equals the element count, and the
    // name offset 14 equals the string size. A string size of 13 cuts off the zero after "w". The
    // table offset 0xFFFFFFF0 plus 60 bytes would wrap to 44 in 32 bits, and the symbol size
    // 0xFFFFFFF0 is a multiple of 12, so a check of divisibility alone would let it pass.
    struct Case {
        const char *what;
        std::string bytes;
        std::string failure;
    } cases[] = {
        {"string index", put(good, 26, 3, 2), "Elf error - invalid string index"},
        {"symbol index", put(good, 24, 7, 2), "Elf error - invalid symbol index"},
        {"table beyond the end", put(good, 16, 0xFFFFFFF0),
         "Elf error loading library header's table"},
        {"huge element count", put(good, 20, 0xFFFF, 2),
         "Elf error loading library header's table"},
        {"string element beyond the end", put(good, table + 12, 0x7FFFFFFF),
         "Elf error loading library string table"},
        {"name offset beyond the strings", put(good, table + 40, 14),
         "Elf error - invalid offset in string table"},
        {"name without its zero", put(good, table + 12, 13),
         "Elf error - unterminated name in string table"},
        {"huge symbol element", put(good, table + 32, 0xFFFFFFF0),
         "Elf error loading library symbol table"},
        {"symbol element of 5 bytes", put(good, table + 32, 5),
         "Elf error - invalid size of library symbol table"},
        {"symbol name offset beyond the strings", put(good, 42 + 12, 99),
         "Elf error - invalid offset in string table"},
        {"member beyond the end", put(good, table + 48, 0x7FFFFF00),
         "Elf Error loadind file type bytes"},
        {"truncated header", good.substr(0, 20), "Elf error - error read lib header"},
    };
    for (const Case &c : cases) {
        WriteBytes(dir / "bad.lib", c.bytes);
        // Opening stands outside FailureOf, so it must succeed even for the header cut to 20
        // bytes. The damage shows only when the header, tables or members are first asked for.
        ELF_FILE lib((dir / "bad.lib").c_str(), ELF_CMD_READ);
        // The three calls go from the element table and names to the symbols and then the first
        // member. The first one to throw decides the text that is compared.
        std::string failure = FailureOf<ELF_ERROR>([&] {
            lib.GetMemHdr();
            lib.GetLibSym();
            lib.NextElf(nullptr);
        });
        EXPECT_EQ(failure, c.failure) << c.what;
    }
}

// Nothing is written but by an explicit update, and a failed update leaves the library as it was.
TEST(Library, FailedUpdateLeavesTheLibrary) {
    TempDir dir;
    Object a(dir, "a.elf", MainAndWeak);
    Object b(dir, "b.elf", {{"second", STB_GLOBAL, STT_FUNC, 1}});
    MakeLibrary(dir / "x.lib", {a.get()});
    // The helper's scratch file has to go, because the directory listing below must show the
    // library alone, with no temporary file left by the failed update.
    std::remove((dir / "scratch.elf").c_str());
    const std::string before = ReadBytes(dir / "x.lib");
    {
        ELF_FILE lib((dir / "x.lib").c_str(), ELF_CMD_RDWR);
        ELF *added = lib.AddElf(b.get(), 0);
        EXPECT_EQ(ReadBytes(dir / "x.lib"), before);
        ELF_DATA *bss = added->GetScn(4)->GetData(nullptr);
        bss->Type = ELF_T_NONE; // makes writing the member fail
        EXPECT_THROW(lib.Update(ELF_CMD_WRITE), ELF_ERROR_TYPE);
        EXPECT_EQ(ReadBytes(dir / "x.lib"), before);
        EXPECT_EQ(dir.entries(), std::vector<std::string>{"x.lib"});
        // With the type restored, only the symbol conflict can make the next call fail. It shows
        // that the open library still knows its symbols after the failed update.
        bss->Type = ELF_T_BYTE;
        EXPECT_THROW(lib.AddElf(a.get(), 0), ELF_ERROR_AMBIGUITY);
    }
    EXPECT_EQ(ReadBytes(dir / "x.lib"), before); // destroying writes nothing
}

} // namespace
