// kvlib runs on libraries of objects made by the library's own writer: the program in the kit is
// run in a scratch directory (with TZ=UTC and LC_ALL=C) and its output, exit status and files
// are checked.
#include "testing/Process.h"
#include "tools/objfile/ElfFile.h"
#include "tools/objfile/tests/Fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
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
                         "\nTarget Machine: KV2105\n - current file skipped.\n");
    EXPECT_EQ(r.exit, 1);
    EXPECT_EQ(ReadBytes(dir / "x.lib"), before); // nothing added: not written

    r = run({"-a", "x.lib", "missing.elf"});
    EXPECT_EQ(r.out, Banner + "\nCan't find any files: \"missing.elf\"\nNothing to add.\n");
    EXPECT_EQ(r.exit, 1);
    EXPECT_EQ(ReadBytes(dir / "x.lib"), before);

    r = run({"-t", "x.lib"});
    EXPECT_EQ(r.out, Banner + "\nTarget Machine: KV2103 or KV2104\n" + Done);
}

// The library with its two special elements' dates, which are the time of the run, set to 0.
std::string WithoutRunTime(std::string bytes) {
    Elf32_Word table = Word(bytes, 16);
    for (Elf32_Word entry : {table, table + 20})
        if (entry + 8 <= bytes.size())
            bytes.replace(entry + 4, 4, 4, '\0');
    return bytes;
}

// A file refused among others: the others go in, the library holds exactly what a run given
// only them writes, and the run ends with exit status 1 and without the footer.
TEST_F(Kvlib, RefusedFilesEndWithFailure) {
    // Two objects define the same hidden helper as a global, as gcc's position-independent
    // objects do.
    object("p1.elf", {"__x86.get_pc_thunk.ax", "one"});
    object("p2.elf", {"__x86.get_pc_thunk.ax", "two"});
    object("p3.elf", {"three"}, EM_KV_GEN1, 1000000200);
    object("p4.elf", {"four"}, EM_KV_GEN1, 1000000300);
    const std::string conflict = "\np2.elf - \nERROR LBR406: Symbol \"__x86.get_pc_thunk.ax\" "
                                 "(file \"p2.elf\") is already in library.";
    struct Case {
        std::vector<std::string> refused, accepted; // on r.lib and on c.lib
        std::string out;                            // of the refused run, after the banner
        std::vector<std::string> members;
    };
    const Case cases[] = {
        {{"-c", "r", "p1.elf", "p2.elf", "p3.elf"},
         {"-c", "c", "p1.elf", "p3.elf"},
         "\nCreating library...r.lib\nAdding into library: \np1.elf" + conflict + "\np3.elf",
         {"p1.elf", "p3.elf"}},
        {{"-a", "r", "p3.elf", "p2.elf", "p4.elf"},
         {"-a", "c", "p4.elf"},
         "\nAdding into library: \nERROR LBR405: File \"p3.elf\" is already in library." +
             conflict + "\np4.elf",
         {"p1.elf", "p3.elf", "p4.elf"}},
    };
    for (const Case &k : cases) {
        Result r = run(k.refused);
        EXPECT_EQ(r.out, Banner + k.out + "\n") << k.refused[0];
        EXPECT_EQ(r.exit, 1) << k.refused[0];
        EXPECT_EQ(members("r.lib"), k.members) << k.refused[0];

        Result clean = run(k.accepted);
        EXPECT_EQ(clean.exit, 0) << k.accepted[0];
        EXPECT_EQ(clean.out.substr(clean.out.size() - Done.size()), Done) << k.accepted[0];
        EXPECT_EQ(WithoutRunTime(ReadBytes(dir / "r.lib")),
                  WithoutRunTime(ReadBytes(dir / "c.lib")))
            << k.refused[0];
    }
}

// Names that a command does not take are refused: the rest is done, the run fails.
TEST_F(Kvlib, ParametersNotTakenEndWithFailure) {
    object("a.elf", {"main"});
    object("b.elf", {"beta"});
    ASSERT_EQ(run({"-c", "x", "a.elf", "b.elf"}).exit, 0);
    std::filesystem::remove(dir / "a.elf");
    struct Case {
        std::vector<std::string> args;
        std::string out;
        std::vector<std::string> members; // afterwards
    };
    const Case cases[] = {
        {{"-e", "x", "a.elf", "@", "b.elf"},
         "\nInvalid parameter.\nExtracting files from x.lib\na.elf --> a.elf",
         {"a.elf", "b.elf"}},
        {{"-d", "x", "*.elf", "b.elf"}, "\nWildcards aren't allowed with this command.", {"a.elf"}},
    };
    for (const Case &k : cases) {
        Result r = run(k.args);
        EXPECT_EQ(r.out, Banner + k.out + "\n") << k.args[0];
        EXPECT_EQ(r.exit, 1) << k.args[0];
        EXPECT_EQ(members("x.lib"), k.members) << k.args[0];
    }
    EXPECT_TRUE(std::filesystem::exists(dir / "a.elf")); // extracted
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

TEST_F(Kvlib, DeleteOfManyNamesKeepsTheOthersInOrder) {
    // 60 members; every third is named for deletion, one of them twice, with a name the library
    // does not hold among them.
    std::vector<std::string> all, kept;
    std::vector<std::string> args = {"-d", "x"};
    for (int i = 0; i < 60; ++i) {
        std::string name = "m" + std::to_string(i) + ".elf";
        object(name, {"f" + std::to_string(i)});
        all.push_back(name);
        if (i % 3 == 1)
            args.push_back(name);
        else
            kept.push_back(name);
    }
    args.push_back("m4.elf");
    args.push_back("M7.elf");
    std::vector<std::string> create = {"-c", "x"};
    create.insert(create.end(), all.begin(), all.end());
    ASSERT_EQ(run(create).exit, 0);
    ASSERT_EQ(members("x.lib"), all);

    Result r = run(args);
    EXPECT_EQ(r.out, Banner + Done);
    EXPECT_EQ(r.exit, 0);
    EXPECT_EQ(members("x.lib"), kept);
    ELF_FILE lib((dir / "x.lib").c_str(), ELF_CMD_READ);
    EXPECT_EQ(lib.SearchSymbol("f4"), -1);
    EXPECT_EQ(lib.SearchSymbol("f7"), -1);
    EXPECT_EQ(lib.SearchSymbol("f59"), 41); // the last kept member, element 2 + 39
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

// Failures must never change a library part way nor read as success: kvlib runs here under a
// limit on file size (the full disk), as an ordinary user on read-only files, and on damaged
// libraries and planted names.
class KvlibSafety : public Kvlib {
protected:
    // Runs kvlib through the shell after `setup` (shell commands, or a command that runs it).
    Result runUnder(const std::string &setup, const std::vector<std::string> &args) {
        std::string command =
            "cd '" + dir.path() + "' && " + setup + " env TZ=UTC LC_ALL=C '" + KVLIB_PROGRAM + "'";
        for (const std::string &a : args)
            command += " '" + a + "'";
        return kvtest::shell(command + " 2>&1");
    }
    // Under a limit of 512 bytes on the size of any file written, with SIGXFSZ ignored so that
    // a write past it fails with EFBIG.
    Result runLimited(const std::vector<std::string> &args) {
        return runUnder("trap '' XFSZ; ulimit -f 1;", args);
    }
    // A library whose members are stored under the given names, made with the library's writer.
    void library(const std::string &name,
                 const std::vector<std::pair<std::string, std::string>> &members) {
        ELF_FILE lib((dir / name).c_str(), ELF_CMD_WRITE);
        lib.NewLhdr();
        for (const auto &[stored, file] : members) {
            ELF image((dir / file).c_str(), ELF_CMD_READ);
            image.Name = stored;
            lib.AddElf(&image, 1000000000);
        }
        lib.Update(ELF_CMD_WRITE);
    }
    // A library x.lib of a.elf (main) and b.elf (beta and enough more to pass 512 bytes).
    std::string twoMembers() {
        object("a.elf", {"main"});
        std::vector<std::string> globals{"beta"};
        for (int i = 0; i < 30; ++i)
            globals.push_back("padding" + std::to_string(i));
        object("b.elf", globals);
        EXPECT_EQ(run({"-c", "x", "a.elf", "b.elf"}).exit, 0);
        return ReadBytes(dir / "x.lib");
    }
};

TEST_F(KvlibSafety, ReplaceThatCannotAddLeavesTheLibraryAlone) {
    struct Case {
        const char *name;
        std::function<void()> change; // makes the new a.elf unfit
        std::string out;
    };
    const Case cases[] = {
        {"unreadable object",
         [this] {
             WriteBytes(dir / "a.elf", std::string("\x7f"
                                                   "ELF\1\1",
                                                   6));
         },
         "\na.elf - current file skipped."},
        {"symbol conflict",
         [this] {
             object("a.elf", {"first", "beta"});
         },
         "\na.elf - \nERROR LBR406: Symbol \"beta\" (file \"a.elf\") is already in library."},
        {"other machine", [this] { object("a.elf", {"main"}, EM_KV_CORE3); },
         "\na.elfx.lib\nTarget Machine: KV2103 or KV2104\na.elf\nTarget Machine: KV2105\n"
         " - current file skipped."},
    };
    for (const Case &k : cases) {
        const std::string before = twoMembers();
        k.change();
        Result r = run({"-r", "x", "a.elf"});
        EXPECT_EQ(r.out, Banner + "\nAdding into library: " + k.out + "\n") << k.name;
        EXPECT_EQ(r.exit, 1) << k.name;
        EXPECT_EQ(ReadBytes(dir / "x.lib"), before) << k.name;
        EXPECT_EQ(dir.entries(), (std::vector<std::string>{"a.elf", "b.elf", "x.lib"})) << k.name;
    }
}

TEST_F(KvlibSafety, TemporaryNamesAreNeverOpenedThroughALink) {
    const std::string before = twoMembers();
    // A link to a file that is not there yet, and one to a file that is.
    std::filesystem::create_directory(dir / "elsewhere");
    std::filesystem::create_symlink("elsewhere/planted", dir / "x.$0");
    WriteBytes(dir / "elsewhere/kept", "keep");
    std::filesystem::create_symlink("elsewhere/kept", dir / "x.$1");

    Result r = run({"-d", "x", "a.elf"});
    EXPECT_EQ(r.out, Banner + Done);
    EXPECT_EQ(members("x.lib"), std::vector<std::string>{"b.elf"});
    EXPECT_FALSE(std::filesystem::exists(dir / "elsewhere/planted"));
    EXPECT_EQ(ReadBytes(dir / "elsewhere/kept"), "keep");
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "x.$0"));
    EXPECT_EQ(dir.entries(),
              (std::vector<std::string>{"a.elf", "b.elf", "elsewhere", "x.$0", "x.$1", "x.lib"}));

    // Names left behind count as taken: with all 99 of them there, nothing is written.
    for (unsigned n = 2; n <= 0x62; ++n) {
        char name[16];
        std::snprintf(name, sizeof name, "x.$%x", n);
        WriteBytes(dir / name, "left by a killed run");
    }
    const std::string after = ReadBytes(dir / "x.lib");
    r = run({"-a", "x", "a.elf"});
    EXPECT_EQ(r.out, Banner + "\nAdding into library: \na.elf"
                              "\nINTERNAL LBR802: Can't create temporary file name.\n");
    EXPECT_EQ(r.exit, 1);
    EXPECT_EQ(ReadBytes(dir / "x.lib"), after);
    EXPECT_FALSE(std::filesystem::exists(dir / "elsewhere/planted"));
}

TEST_F(KvlibSafety, ExtractRefusesNamesOutsideThisDirectoryAndLinks) {
    object("m.elf", {"main"});
    object("n.elf", {"next"});
    object("o.elf", {"other"});
    object("p.elf", {"last"});
    library("x.lib",
            {{"sub/..", "m.elf"}, {"dir/", "n.elf"}, {"t.elf", "o.elf"}, {"u.elf", "p.elf"}});
    std::filesystem::create_directory(dir / "out");
    WriteBytes(dir / "victim", "keep");
    std::filesystem::create_symlink("../victim", dir / "out/t.elf");

    Result r = runUnder("cd out &&", {"-e", "../x"});
    EXPECT_EQ(r.out, Banner + "\nExtracting files from ../x.lib\nsub/.. - current file skipped."
                              "\ndir/ - current file skipped.\nt.elf --> t.elf"
                              "\nERROR LBR409: Can't write file \"t.elf\": Too many levels of "
                              "symbolic links.\nu.elf --> u.elf\n");
    EXPECT_EQ(r.exit, 1);
    EXPECT_EQ(ReadBytes(dir / "victim"), "keep");
    EXPECT_EQ(ReadBytes(dir / "out/u.elf"), ReadBytes(dir / "p.elf"));
    std::vector<std::string> written;
    for (const auto &entry : std::filesystem::directory_iterator(dir / "out"))
        written.push_back(entry.path().filename().string());
    std::sort(written.begin(), written.end());
    EXPECT_EQ(written, (std::vector<std::string>{"t.elf", "u.elf"}));
}

TEST_F(KvlibSafety, DamagedLibrariesEndWithFailure) {
    object("a.elf", {"alpha"});
    object("b.elf", {"bravo"});
    object("c.elf", {"charlie"});
    ASSERT_EQ(run({"-c", "x", "a.elf", "b.elf", "c.elf"}).exit, 0);
    const std::string good = ReadBytes(dir / "x.lib");

    // The element table runs past the end of the file.
    std::string bytes = good;
    bytes[19] = char(0x7F);
    WriteBytes(dir / "table.lib", bytes);
    Result r = run({"-l", "table"});
    EXPECT_EQ(r.out, Banner + "\nLibrary (table.lib) content: \nInternal Error.\n");
    EXPECT_EQ(r.exit, 1);

    // The second member's section header table lies far outside it.
    bytes = good;
    ELF_FILE lib((dir / "x.lib").c_str(), ELF_CMD_READ);
    size_t second = lib.GetMemHdr()[3].mh_offset;
    bytes[second + 32 + 3] = char(0x7F);
    WriteBytes(dir / "member.lib", bytes);
    std::filesystem::remove(dir / "a.elf");
    std::filesystem::remove(dir / "b.elf");
    std::filesystem::remove(dir / "c.elf");
    r = run({"-e", "member"});
    EXPECT_EQ(r.out, Banner + "\nExtracting files from member.lib\na.elf --> a.elf\nb.elf --> b.elf"
                              "\nError during extracting.\nc.elf --> c.elf\n");
    EXPECT_EQ(r.exit, 1);
    EXPECT_EQ(dir.entries(),
              (std::vector<std::string>{"a.elf", "c.elf", "member.lib", "table.lib", "x.lib"}));
}

TEST_F(KvlibSafety, FullDiskLeavesEveryFileAsItWas) {
    const std::string before = twoMembers();
    object("c.elf", {"charlie"});
    object("a.elf", {"changed"});
    const std::string tooLarge = ": File too large.\n";
    struct Case {
        std::vector<std::string> args;
        std::string out;
    };
    const Case cases[] = {
        {{"-c", "x", "c.elf"}, "\nCreating library...x.lib\nAdding into library: \nc.elf"},
        {{"-a", "x", "c.elf"}, "\nAdding into library: \nc.elf"},
        {{"-d", "x", "b.elf"}, ""},
        {{"-r", "x", "a.elf"}, "\nAdding into library: \na.elf"},
    };
    for (const Case &k : cases) {
        Result r = runLimited(k.args);
        EXPECT_EQ(r.out, Banner + k.out + "\nERROR LBR409: Can't write file \"x.lib\"" + tooLarge)
            << k.args[0];
        EXPECT_EQ(r.exit, 1) << k.args[0];
        EXPECT_EQ(ReadBytes(dir / "x.lib"), before) << k.args[0];
        EXPECT_EQ(dir.entries(), (std::vector<std::string>{"a.elf", "b.elf", "c.elf", "x.lib"}))
            << k.args[0];
    }

    // Extraction into the full disk: the member cut short is removed.
    std::filesystem::create_directory(dir / "out");
    Result r = runUnder("cd out && trap '' XFSZ; ulimit -f 1;", {"-e", "../x", "b.elf"});
    EXPECT_EQ(r.out, Banner +
                         "\nExtracting files from ../x.lib\nb.elf --> b.elf"
                         "\nERROR LBR409: Can't write file \"b.elf\"" +
                         tooLarge);
    EXPECT_EQ(r.exit, 1);
    EXPECT_TRUE(std::filesystem::is_empty(dir / "out"));
}

TEST_F(KvlibSafety, ReadOnlyLibraryAndDirectory) {
    // The permissions hold for an ordinary user only: as root kvlib runs as nobody.
    const bool root = geteuid() == 0;
    std::string as;
    if (root) {
        as = "setpriv --reuid=65534 --regid=65534 --clear-groups";
        if (chown(dir.path().c_str(), 65534, 65534) != 0 ||
            std::system("setpriv --help >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "cannot run kvlib as an ordinary user";
    }
    const std::string before = twoMembers();
    if (root) {
        ASSERT_EQ(chown((dir / "x.lib").c_str(), 65534, 65534), 0);
    }
    object("a.elf", {"changed"});
    for (const char *mode : {"-r", "-a", "-d"}) {
        chmod((dir / "x.lib").c_str(), 0444);
        Result r = runUnder(as, {mode, "x", "a.elf"});
        EXPECT_EQ(r.out,
                  Banner + "\nERROR LBR409: Can't write file \"x.lib\": Permission denied.\n")
            << mode;
        EXPECT_EQ(r.exit, 1) << mode;
        EXPECT_EQ(ReadBytes(dir / "x.lib"), before) << mode;

        chmod((dir / "x.lib").c_str(), 0644);
        chmod(dir.path().c_str(), 0555);
        r = runUnder(as, {mode, "x", "a.elf"});
        chmod(dir.path().c_str(), 0700);
        EXPECT_EQ(r.out, Banner + "\nERROR LBR410: Can't write into directory \".\": Permission "
                                  "denied.\n")
            << mode;
        EXPECT_EQ(r.exit, 1) << mode;
        EXPECT_EQ(ReadBytes(dir / "x.lib"), before) << mode;
    }
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"a.elf", "b.elf", "x.lib"}));
}

} // namespace
