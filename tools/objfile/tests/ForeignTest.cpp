// Objects that another toolchain made, and the library's own output, checked against readelf.
#include "tools/objfile/Elf.h"
#include "tools/objfile/ElfFile.h"
#include "tools/objfile/tests/Fixture.h"
#include "tools/objfile/tests/Readelf.h"

#include <gtest/gtest.h>

using namespace objtest;

namespace {

const char *const Source = R"(
int counter = 3;
static int hidden;
const char message[] = "a constant string";
int add(int x) { return x + counter + hidden; }
extern int elsewhere;
int fetch(void) { return elsewhere; }
__attribute__((weak)) int fallback(void) { return 1; }
int common_block[16];
)";

class Foreign : public ::testing::Test {
protected:
    void SetUp() override {
        if (!HaveGcc() || !HaveReadelf())
            GTEST_SKIP() << "gcc -m32 or readelf is not available";
        WriteBytes(dir / "t.c", Source);
        std::string err;
        objtest::Run(
            "gcc -m32 -O1 -g -fcommon -c -o '" + (dir / "t.o") + "' '" + (dir / "t.c") + "'", &err);
        ASSERT_EQ(err, "");
    }
    TempDir dir;
};

TEST_F(Foreign, GccObjectReadsAsReadelfShowsIt) { ExpectSameAsReadelf(dir / "t.o"); }

// A gcc object stored in a library and extracted again is laid out anew; readelf still reads
// it, and its sections and symbols are those of the original.
TEST_F(Foreign, GccObjectSurvivesALibrary) {
    {
        ELF_FILE lib((dir / "t.lib").c_str(), ELF_CMD_WRITE);
        lib.NewLhdr();
        ELF object((dir / "t.o").c_str(), ELF_CMD_READ);
        lib.AddElf(&object, 0);
        lib.Update(ELF_CMD_WRITE);
        EXPECT_EQ(lib.SearchSymbol("add"), 2);
        EXPECT_EQ(lib.SearchSymbol("fallback"), -1);     // weak
        EXPECT_EQ(lib.SearchSymbol("elsewhere"), -1);    // undefined
        EXPECT_EQ(lib.SearchSymbol("common_block"), -1); // common
    }
    ELF_FILE lib((dir / "t.lib").c_str(), ELF_CMD_READ);
    lib.ExtractToFile(lib.NextElf(nullptr), (dir / "back.o").c_str());
    ExpectSameAsReadelf(dir / "back.o");

    ELF original((dir / "t.o").c_str(), ELF_CMD_READ), back((dir / "back.o").c_str(), ELF_CMD_READ);
    for (ELF_SCN *a = original.NextScn(nullptr), *b = back.NextScn(nullptr); a || b;
         a = original.NextScn(a), b = back.NextScn(b)) {
        ASSERT_TRUE(a && b);
        EXPECT_STREQ(a->GetName(), b->GetName());
        EXPECT_EQ(a->Shdr.sh_size, b->Shdr.sh_size);
        if (a->Shdr.sh_type != SHT_NOBITS) {
            EXPECT_EQ(
                std::string(reinterpret_cast<char *>(a->GetData(nullptr)->Buffer), a->Shdr.sh_size),
                std::string(reinterpret_cast<char *>(b->GetData(nullptr)->Buffer),
                            b->Shdr.sh_size));
        }
    }
}

TEST(OwnOutput, ReadelfReadsWhatTheWriterWrites) {
    if (!HaveReadelf())
        GTEST_SKIP() << "readelf is not available";
    TempDir dir;
    for (unsigned char encoding : {ELFDATA2LSB, ELFDATA2MSB}) {
        ObjectSpec spec;
        spec.encoding = encoding;
        spec.symbols = {{"file.c", STB_LOCAL, STT_FILE, SHN_ABS},
                        {"start", STB_GLOBAL, STT_FUNC, 1, 0, 8},
                        {"table", STB_WEAK, STT_OBJECT, 2, 2, 4},
                        {"buffer", STB_GLOBAL, STT_OBJECT, 3, 0, 16},
                        {"extern_fn", STB_GLOBAL, STT_NOTYPE, SHN_UNDEF}};
        std::string path = dir / ("own" + std::to_string(encoding) + ".elf");
        WriteObject(path, spec);
        ExpectSameAsReadelf(path);
    }
}

} // namespace
