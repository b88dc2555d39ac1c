// kvlib runs on libraries of objects made by the library's own writer: the program in the kit is
// run in a scratch directory (with TZ=UTC and LC_ALL=C) and its output, exit status and files
// are checked.
#include "testing/Process.h"
#include "tools/objfile/ElfFile.h"
#include "tools/objfile/tests/Fixture.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <sys/stat.h>
#include <sys/time.h>

using namespace objtest;

namespace {

using Result = kvtest::Outcome;

class Kvlib : public ::testing::Test {
protected:
    // Runs the installed kvlib in the scratch directory.
    Result run(const std::vector<std::string> &args) {
        std::vector<std::string> argv = {"kvlib"};
        argv.insert(argv.end(), args.begin(), args.end());
        kvtest::RunOptions options;
        options.program = KVLIB_PROGRAM;
        options.dir = dir.path();
        options.env = {"TZ=UTC", "LC_ALL=C"};
        return kvtest::run(argv, options);
    }

    // An object in the scratch directory with the given global functions, dated `date`.
    void object(const std::string &name, std::vector<std::string> globals,
                Elf32_Half machine = EM_KV_GEN1, time_t date = 1000000000) {
        ObjectSpec spec;
        spec.machine = machine;
        for (const std::string &g : globals)
            spec.symbols.push_back({g, STB_GLOBAL, STT_FUNC, 1});
        std::string path = dir / name;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        WriteObject(path, spec);
        struct timeval times[2] = {{date, 0}, {date, 0}};
        utimes(path.c_str(), times);
    }

    std::vector<std::string> members(const std::string &library) {
        ELF_FILE lib((dir / library).c_str(), ELF_CMD_READ);
        std::vector<std::string> names;
        for (ELF *m = lib.NextElf(nullptr); m; m = lib.NextElf(m))
            names.push_back(m->GetName());
        return names;
    }

    TempDir dir;
};

const std::string Banner = "\nLibrarian * v1.06";
const std::string Done = "\nWork complete.\n";

TEST_F(Kvlib, CreateAndList) {
    object("obj/A.ELF", {"alpha"});
    object("b.elf", {"bravo"}, EM_KV_GEN1, 1000000100);
    object("noext", {"gamma"});
    Result r = run({"-c", "my", "obj/A.ELF", "b.elf", "noext", "b.elf"});
    EXPECT_EQ(r.out, Banner +
                         "\nCreating library...my.lib\nAdding into library: \nobj/A.ELF"
                         "\nb.elf\nnoext" +
                         Done);
    EXPECT_EQ(r.exit, 0);
    EXPECT_EQ(members("my.lib"), (std::vector<std::string>{"obj/A.ELF", "b.elf", "noext"}));

    std::string size = std::to_string(ReadBytes(dir / "b.elf").size());
    std::string pad(7 - size.size(), ' ');
    r = run({"my"});
    EXPECT_EQ(r.out, Banner + "\nLibrary (my.lib) content: " + "\n  1 :        A.ELF : " + pad +
                         size + " : Sun Sep  9 01:46:40 2001" + "\n  2 :        b.elf : " + pad +
                         size + " : Sun Sep  9 01:48:20 2001" + "\n  3 :       noext. : " + pad +
                         size + " : Sun Sep  9 01:46:40 2001" + Done);
}

TEST_F(Kvlib, AddSkipsWhatItCannotTake) {
    object("a.elf", {"main"});
    object("dup.elf", {"other", "main"});
    object("k5.elf", {"five"}, EM_KV_CORE3);
    ASSERT_EQ(run({"-c", "x.lib", "a.elf"}).exit, 0);
    const std::string before = ReadBytes(dir / "x.lib");

    Result r = run({"-a", "x.lib", "a.elf", "dup.elf", "k5.elf"});
    EXPECT_EQ(r.out, Banner + "\nAdding into library: " +
                         "\nERROR LBR405: File \"a.elf\" is already in library." +
                         "\ndup.elf - \nERROR LBR406: Symbol \"main\" (file \"dup.elf\") is "
                         "already in library." +
                         "\nk5.elfx.lib\nTarget Machine: KV2103 or KV2104\nk5.elf"
                         "\nTarget Machine: KV2105\n - current file skipped." +
                         Done);
    EXPECT_EQ(r.exit, 0);
    EXPECT_EQ(ReadBytes(dir / "x.lib"), before); // nothing added: not written

    r = run({"-a", "x.lib", "missing.elf"});
    EXPECT_EQ(r.out, Banner + "\nCan't find any files: \"missing.elf\"\nNothing to add." + Done);
    EXPECT_EQ(ReadBytes(dir / "x.lib"), before);

    r = run({"-t", "x.lib"});
    EXPECT_EQ(r.out, Banner + "\nTarget Machine: KV2103 or KV2104\n" + Done);
}

TEST_F(Kvlib, CreateRefusesAnObjectAndMakesAnEmptyLibrary) {
    object("a.elf", {"main"});
    const std::string object = ReadBytes(dir / "a.elf");
    Result r = run({"-c", "a.elf"});
    EXPECT_EQ(r.out, Banner + "\nERROR LBR403: File \"a.elf\" is not a library.\n");
    EXPECT_EQ(r.exit, 1);
    EXPECT_EQ(ReadBytes(dir / "a.elf"), object);

    r = run({"-c", "empty"});
    EXPECT_EQ(r.out, Banner + "\nCreating library...empty.lib\nNothing to add." + Done);
    EXPECT_EQ(ReadBytes(dir / "empty.lib").size(), 28u);
    r = run({"-l", "empty"});
    EXPECT_EQ(r.out, Banner + "\nLibrary (empty.lib) content: " + Done);
    r = run({"-t", "empty"});
    EXPECT_EQ(r.out, Banner + "\nTarget Machine: Unknown\n" + Done);
}

TEST_F(Kvlib, DeleteComparesNamesAsGiven) {
    object("a.elf", {"main"});
    object("B.elf", {"beta"});
    ASSERT_EQ(run({"-c", "x", "a.elf", "B.elf"}).exit, 0);
    chmod((dir / "x.lib").c_str(), 0640);
    time_t start = time(nullptr);

    Result r = run({"-d", "x", "A.ELF"}); // no member of that name
    EXPECT_EQ(r.out, Banner + Done);
    EXPECT_EQ(members("x.lib"), (std::vector<std::string>{"a.elf", "B.elf"}));
    {
        ELF_FILE lib((dir / "x.lib").c_str(), ELF_CMD_READ);
        EXPECT_GE(time_t(lib.GetMemHdr()[2].mh_date), start); // copied with the time of the run
    }

    r = run({"-d", "x", "a.elf"});
    EXPECT_EQ(r.out, Banner + Done);
    EXPECT_EQ(members("x.lib"), std::vector<std::string>{"B.elf"});
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"B.elf", "a.elf", "x.lib"}));
    struct stat st;
    ASSERT_EQ(stat((dir / "x.lib").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    ELF_FILE lib((dir / "x.lib").c_str(), ELF_CMD_READ);
    EXPECT_EQ(lib.SearchSymbol("beta"), 2);
    EXPECT_EQ(lib.SearchSymbol("main"), -1);
}

TEST_F(Kvlib, ExtractWritesDisplayNamesHere) {
    object("obj/x.elf", {"ex"});
    object("plain", {"pl"});
    object("y.elf", {"why"});
    ASSERT_EQ(run({"-c", "x", "obj/x.elf", "plain", "y.elf"}).exit, 0);
    const std::string plain = ReadBytes(dir / "plain");
    std::remove((dir / "y.elf").c_str());
    std::remove((dir / "plain").c_str());

    Result r = run({"-e", "x", "x.elf", "y.elf", "other/y.elf"});
    EXPECT_EQ(r.out, Banner +
                         "\nExtracting files from x.lib\nobj/x.elf --> x.elf"
                         "\ny.elf --> y.elf\ny.elf --> y.elf" +
                         Done);
    EXPECT_EQ(ReadBytes(dir / "x.elf"), ReadBytes(dir / "obj/x.elf"));

    r = run({"-e", "x"});
    EXPECT_EQ(r.out, Banner +
                         "\nExtracting files from x.lib\nobj/x.elf --> x.elf"
                         "\nplain --> plain.\ny.elf --> y.elf" +
                         Done);
    EXPECT_EQ(ReadBytes(dir / "plain."), plain);
}

TEST_F(Kvlib, ReplaceTakesTheNewContents) {
    object("a.elf", {"first"});
    object("b.elf", {"beta"});
    ASSERT_EQ(run({"-c", "x", "a.elf", "b.elf"}).exit, 0);
    object("a.elf", {"second"});
    Result r = run({"-r", "x", "a.elf"});
    EXPECT_EQ(r.out, Banner + "\nAdding into library: \na.elf" + Done);
    EXPECT_EQ(members("x.lib"), (std::vector<std::string>{"b.elf", "a.elf"}));
    ELF_FILE lib((dir / "x.lib").c_str(), ELF_CMD_READ);
    EXPECT_EQ(lib.SearchSymbol("first"), -1);
    EXPECT_EQ(lib.SearchSymbol("second"), 3);
}

} // namespace
