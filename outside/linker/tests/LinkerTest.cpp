// Tests of the linker over small objects that the installed kvasm makes from hand-written
// assembly (each program with its own tiny `_start`) and libraries that the installed kvlib
// makes of them: symbol resolution and library search as a table of links, each ending in the
// linker's messages or in a run on kvrun; the relocation types through kvdump's listing and a
// run; the layout against the loaders (a second-generation program on the simulated board);
// debug sections, which kvasm cannot write yet, in objects made with the kit's ELF writer, read
// back at their linked places by the kit's DWARF reader and by this machine's readelf.

#include "outside/linker/Linker.h"
#include "debugger/decoder/Encoder.h"
#include "testing/Process.h"
#include "testing/Scratch.h"
#include "testing/dwarf/DwarfBuilder.h"
#include "tools/dump/dwarf/Debug.h"
#include "tools/dump/dwarf/DwarfCodes.h"
#include "tools/dump/dwarf/Line.h"
#include "tools/dump/dwarf/Unit.h"
#include "tools/objfile/Elf.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <map>

namespace {

using kvtest::Outcome;
using kvtest::ScratchDir;

std::string kitBin() {
    const char *kit = std::getenv("KORVANE");
    return std::string(kit ? kit : "") + "/bin/";
}

Outcome tool(const std::string &name, std::vector<std::string> args, const ScratchDir &dir,
             const kvtest::RunOptions &extra = {}) {
    args.insert(args.begin(), name);
    kvtest::RunOptions options = extra;
    options.program = kitBin() + name;
    options.dir = dir.path();
    return kvtest::run(args, options);
}

bool exists(const ScratchDir &dir, const std::string &name) {
    return std::filesystem::exists(dir / name);
}

// The start-up every program here begins with: the stack, a call of _main and the end, six
// words after the entry, where kvrun stops; _main leaves its result in gr0.
const char *const kStart = R"(global _start : label;
extern __stackStart : label;
extern _main : label;
begin ".text"
<_start>
	ar7 = __stackStart set;
	call _main;
<_stop>
	goto _stop;
end ".text";
)";

// A _main whose result is the sum of _value and what _f returns in gr7.
const char *const kMainValuePlusF = R"(global _main : label;
extern _value : word;
extern _f : label;
begin ".text"
<_main>
	call _f;
	gr1 = [_value];
	gr0 = gr7 + gr1;
	return;
end ".text";
)";

std::string function(const std::string &name, int result, const std::string &needs = "") {
    std::string text = "global " + name + " : label;\n";
    if (!needs.empty())
        text += "extern " + needs + " : label;\n";
    text += "begin \".text\"\n<" + name + ">\n";
    if (!needs.empty())
        text += "\tcall " + needs + ";\n\tgr1 = " + std::to_string(result) +
                " set;\n\tgr7 = gr7 + gr1;\n"; // what the callee gave, plus this one's part
    else
        text += "\tgr7 = " + std::to_string(result) + " set;\n";
    text += "\treturn;\nend \".text\";\n";
    return text;
}

std::string value(const std::string &bind, int v) {
    return bind + " _value : word;\ndata \".data\"\n\t" + bind + " _value : word = (" +
           std::to_string(v) + ");\nend \".data\";\n";
}

struct Source {
    std::string name; // the object is the name with ".elf"
    std::string text;
    std::string target = ""; // kvasm's target switch
};

struct Library {
    std::string path;                 // relative to the work directory
    std::vector<std::string> members; // objects of the case
};

struct LinkCase {
    const char *name;
    std::vector<Source> sources;
    std::vector<Library> libraries;
    std::vector<std::string> args; // after "-q"; -oprog.abs is added unless one is given
    std::string err;               // the linker's standard error
    int result;                    // the run's exit code; -1: the link fails
    std::map<std::string, std::string> files = {}; // more input files (command files)
};

// Assembles `name`.asm into `name`.elf. kvasm takes a while to start, so an object is made once
// per text and target and copied after that.
::testing::AssertionResult assemble(const ScratchDir &dir, const std::string &name,
                                    const std::string &text, const std::string &target = "") {
    static std::map<std::string, std::string> made;
    const std::string key = target + "\n" + text;
    if (auto at = made.find(key); at != made.end()) {
        kvtest::writeBytes(dir / (name + ".elf"), at->second);
        return ::testing::AssertionSuccess();
    }
    kvtest::writeBytes(dir / (name + ".asm"), text);
    std::vector<std::string> args = {name + ".asm", "-o" + name + ".elf"};
    if (!target.empty())
        args.insert(args.begin(), target);
    const Outcome as = tool("kvasm", args, dir);
    if (as.exit != 0)
        return ::testing::AssertionFailure() << name << ": " << as.err << as.out;
    made[key] = kvtest::readBytes(dir / (name + ".elf"));
    return ::testing::AssertionSuccess();
}

void build(const ScratchDir &dir, const LinkCase &c) {
    for (const Source &s : c.sources)
        ASSERT_TRUE(assemble(dir, s.name, s.text, s.target));
    for (const Library &l : c.libraries) {
        std::filesystem::create_directories(std::filesystem::path(dir / l.path).parent_path());
        std::vector<std::string> args = {"-c", l.path};
        for (const std::string &m : l.members)
            args.push_back(m + ".elf");
        const Outcome lib = tool("kvlib", args, dir);
        ASSERT_EQ(lib.exit, 0) << l.path << ": " << lib.out;
        for (const std::string &m : l.members) // members only in the library
            std::filesystem::remove(dir / (m + ".elf"));
    }
    for (const auto &[name, text] : c.files)
        kvtest::writeBytes(dir / name, text);
}

Source startup() { return {"start", kStart}; }

std::vector<LinkCase> linkCases() {
    const std::string none;
    return {
        {"objects link and run",
         {startup(),
          {"main", kMainValuePlusF},
          {"f", function("_f", 30)},
          {"v", value("global", 12)}},
         {},
         {"start.elf", "main.elf", "f.elf", "v.elf"},
         none,
         42},
        {"an undefined name is reported with its user, every one",
         {startup(), {"main", kMainValuePlusF}},
         {},
         {"start.elf", "main.elf"},
         "linker: error: undefined symbol '_value' (used in main.elf)\n"
         "linker: error: undefined symbol '_f' (used in main.elf)\n",
         -1},
        {"the entry point is needed",
         {{"f", function("_f", 1)}},
         {},
         {"f.elf"},
         "linker: error: undefined symbol '_start' (the program's entry point)\n",
         -1},
        {"two global definitions name both objects",
         {startup(),
          {"main", kMainValuePlusF},
          {"f", function("_f", 1)},
          {"g", function("_f", 2)},
          {"v", value("global", 1)}},
         {},
         {"start.elf", "main.elf", "f.elf", "g.elf", "v.elf"},
         "linker: error: duplicate symbol '_f' in f.elf and g.elf\n",
         -1},
        {"a global definition beats a weak one before it",
         {startup(),
          {"main", kMainValuePlusF},
          {"f", function("_f", 30)},
          {"w", value("weak", 1)},
          {"v", value("global", 12)}},
         {},
         {"start.elf", "main.elf", "f.elf", "w.elf", "v.elf"},
         none,
         42},
        {"and after it",
         {startup(),
          {"main", kMainValuePlusF},
          {"f", function("_f", 30)},
          {"v", value("global", 12)},
          {"w", value("weak", 1)}},
         {},
         {"start.elf", "main.elf", "f.elf", "v.elf", "w.elf"},
         none,
         42},
        {"a weak definition alone counts",
         {startup(), {"main", kMainValuePlusF}, {"f", function("_f", 30)}, {"w", value("weak", 2)}},
         {},
         {"start.elf", "main.elf", "f.elf", "w.elf"},
         none,
         32},
        {"common blocks merge; the largest size counts",
         {startup(),
          {"main", R"(global _main : label;
common _buf : word[2];
extern _fill : label;
begin ".text"
<_main>
	call _fill;
	gr0 = [_buf + 7];
	gr1 = [_buf];
	gr0 = gr0 + gr1;
	return;
end ".text";
)"},
          {"fill", R"(global _fill : label;
common _buf : word[8];
begin ".text"
<_fill>
	gr7 = 40 set;
	[_buf + 7] = gr7;
	gr7 = 2 set;
	[_buf] = gr7;
	return;
end ".text";
)"},
          {"after", R"(global _after : word;
data ".data"
	global _after : word = (99);
end ".data";
)"}},
         {},
         {"start.elf", "main.elf", "fill.elf", "after.elf"},
         none,
         42},
        {"a definition beats a common block",
         {startup(),
          {"main", R"(global _main : label;
common _value : word[1];
begin ".text"
<_main>
	gr0 = [_value];
	return;
end ".text";
)"},
          {"v", value("global", 17)}},
         {},
         {"start.elf", "main.elf", "v.elf"},
         none,
         17},
        {"members are pulled when needed, transitively, and only then",
         {startup(),
          {"main", kMainValuePlusF},
          {"v", value("global", 2)},
          {"f", function("_f", 10, "_g")},
          {"g", function("_g", 30)},
          {"unused", function("_u", 1, "_nowhere")}},
         {{"lib.lib", {"unused", "f", "g"}}},
         {"start.elf", "main.elf", "v.elf", "lib.lib"},
         none,
         42},
        {"the start-up comes from a library like any needed name",
         {startup(),
          {"main", kMainValuePlusF},
          {"f", function("_f", 40)},
          {"v", value("global", 2)}},
         {{"crt.lib", {"start"}}},
         {"main.elf", "f.elf", "v.elf", "crt.lib"},
         none,
         42},
        {"a member may need what an earlier library defines",
         {startup(),
          {"main", kMainValuePlusF},
          {"f", function("_f", 10, "_g")},
          {"g", function("_g", 30)},
          {"v", value("global", 2)}},
         {{"first.lib", {"g"}}, {"second.lib", {"f"}}},
         {"start.elf", "main.elf", "v.elf", "first.lib", "second.lib"},
         none,
         42},
        {"the first library that defines a name gives it",
         {startup(),
          {"main", kMainValuePlusF},
          {"f", function("_f", 40)},
          {"v1", value("global", 2)},
          {"v2", value("global", 5)}},
         {{"one.lib", {"v1"}}, {"two.lib", {"v2"}}},
         {"start.elf", "main.elf", "f.elf", "two.lib", "one.lib"},
         none,
         45},
        {"a bare name is looked for in the -l directories in their order",
         {startup(),
          {"main", kMainValuePlusF},
          {"f", function("_f", 40)},
          {"v1", value("global", 2)},
          {"v2", value("global", 5)}},
         {{"d1/val.lib", {"v1"}}, {"d2/val.lib", {"v2"}}},
         {"-ld2", "-ld1", "start.elf", "main.elf", "f.elf", "val.lib"},
         none,
         45},
        {"the other order",
         {startup(),
          {"main", kMainValuePlusF},
          {"f", function("_f", 40)},
          {"v1", value("global", 2)},
          {"v2", value("global", 5)}},
         {{"d1/val.lib", {"v1"}}, {"d2/val.lib", {"v2"}}},
         {"-ld1", "start.elf", "main.elf", "-ld2", "f.elf", "val.lib"},
         none,
         42},
        {"a missing input",
         {startup()},
         {},
         {"-ld1", "start.elf", "nothere.lib"},
         "linker: error: cannot find 'nothere.lib'\n",
         -1},
        {"command files, nested, with a quoted name",
         {startup(),
          {"main", kMainValuePlusF},
          {"f", function("_f", 40)},
          {"v", value("global", 2)}},
         {},
         {"@args", "v.elf"},
         none,
         42,
         {{"args", "-oprog.abs\n  start.elf @more\n"},
          {"more", "\"main.elf\" f.elf"},
          {"loop", "@loop"}}},
        {"a command file naming itself stops",
         {startup()},
         {},
         {"@loop"},
         "linker: error: command files nested more than 8 deep at '@loop'\n",
         -1,
         {{"loop", "@loop"}}},
        {"mixed generations are refused",
         {startup(), {"f", function("_f", 1), "-2105"}},
         {},
         {"start.elf", "f.elf"},
         "linker: error: f.elf: a second-generation object in a first-generation program: mixed "
         "generations are not provided\n",
         -1},
        {"a name the linker defines is not an object's",
         {startup(), {"main", function("_main", 1)}, {"s", R"(global __heapStart : word;
data ".data"
	global __heapStart : word = (1);
end ".data";
)"}},
         {},
         {"start.elf", "main.elf", "s.elf"},
         "linker: error: duplicate symbol '__heapStart' in s.elf and the linker\n",
         -1},
    };
}

// Symbol resolution and the library search, a case a test, each to the linker's messages or to
// the program's result on kvrun.
class LinkerResolution : public ::testing::TestWithParam<LinkCase> {};

TEST_P(LinkerResolution, LinksOrFails) {
    const LinkCase &c = GetParam();
    ScratchDir dir("linker");
    build(dir, c);
    std::vector<std::string> args = {"-q"};
    bool named = false;
    for (const std::string &a : c.args)
        named = named || a.rfind("-o", 0) == 0 || a[0] == '@';
    if (!named)
        args.push_back("-oprog.abs");
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Outcome link = tool("linker", args, dir);
    EXPECT_EQ(link.err, c.err);
    EXPECT_EQ(link.out, "");
    if (c.result < 0) {
        EXPECT_EQ(link.exit, 1);
        EXPECT_FALSE(exists(dir, "prog.abs"));
        return;
    }
    ASSERT_EQ(link.exit, 0);
    const Outcome run = tool("kvrun", {"prog.abs"}, dir);
    EXPECT_EQ(run.exit, c.result) << run.out;
}

INSTANTIATE_TEST_SUITE_P(Cases, LinkerResolution, ::testing::ValuesIn(linkCases()),
                         [](const ::testing::TestParamInfo<LinkCase> &info) {
                             std::string name = info.param.name;
                             for (char &ch : name)
                                 ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             return name;
                         });

TEST(LinkerLinks, RefusedOptionsAndInputs) {
    const struct {
        const char *arg, *err;
    } cases[] = {
        {"-stack100", "option '-stack100' is not provided"},
        {"-heap100", "option '-heap100' is not provided"},
        {"-cconfig.cfg", "option '-cconfig.cfg' is not provided"},
        {"-r", "option '-r' is not provided"},
        {"-full_names", "option '-full_names' is not provided"},
        {"-d2", "option '-d2' is not provided"},
        {"-o", "option '-o' needs a file name"},
        {"a.elz", "'a.elz': compressed objects are not provided"},
    };
    ScratchDir dir("linker");
    ASSERT_TRUE(assemble(dir, "start", kStart));
    for (const auto &c : cases) {
        const Outcome link = tool("linker", {"-q", "-oprog.abs", c.arg, "start.elf"}, dir);
        EXPECT_EQ(link.exit, 1) << c.arg;
        EXPECT_EQ(link.err, std::string("linker: error: ") + c.err + "\n");
        EXPECT_FALSE(exists(dir, "prog.abs")) << c.arg;
    }
    // Neither an object nor a library; an executable is no object either.
    kvtest::writeBytes(dir / "text.elf", "not an object\n");
    Outcome link = tool("linker", {"-oprog.abs", "text.elf"}, dir);
    EXPECT_EQ(link.exit, 1);
    EXPECT_EQ(link.err.rfind("linker: error: text.elf: ", 0), 0u) << link.err;
    ASSERT_TRUE(assemble(dir, "main", function("_main", 1)));
    ASSERT_EQ(tool("linker", {"-oprog.abs", "start.elf", "main.elf"}, dir).exit, 0);
    link = tool("linker", {"-oagain.abs", "prog.abs"}, dir);
    EXPECT_EQ(link.err, "linker: error: prog.abs: not a relocatable object\n");
    EXPECT_FALSE(exists(dir, "again.abs"));
}

TEST(LinkerLinks, AFailedWriteLeavesNoOutput) {
    ScratchDir dir("linker");
    ASSERT_TRUE(assemble(dir, "start", kStart));
    ASSERT_TRUE(assemble(dir, "main", function("_main", 1)));
    kvtest::RunOptions limited;
    limited.fileSizeLimit = 200;
    Outcome link = tool("linker", {"-oprog.abs", "start.elf", "main.elf"}, dir, limited);
    EXPECT_EQ(link.exit, 1);
    EXPECT_EQ(link.err.rfind("linker: error: cannot write 'prog.abs': ", 0), 0u) << link.err;
    EXPECT_FALSE(exists(dir, "prog.abs"));
    // The map fails after the program was written: neither stays.
    std::filesystem::create_directory(dir / "map");
    link = tool("linker", {"-oprog.abs", "-mmap", "start.elf", "main.elf"}, dir);
    EXPECT_EQ(link.exit, 1);
    EXPECT_EQ(link.err.rfind("linker: error: cannot write 'map': ", 0), 0u) << link.err;
    EXPECT_FALSE(exists(dir, "prog.abs"));
}

// The .init sections, joined in load order behind __initCalls and ended by the linker's return,
// run before main when the start-up calls __initCalls; each multiplies by ten and adds its digit.
TEST(LinkerLinks, InitSectionsJoinBehindInitCalls) {
    ScratchDir dir("linker");
    const std::string start = R"(global _start : label;
extern __stackStart : label;
extern __initCalls : label;
extern _main : label;
begin ".text"
<_start>
	ar7 = __stackStart set;
	call _run;
<_stop>
	goto _stop;
<_run>
	call __initCalls;
	call _main;
	return;
end ".text";
)";
    auto init = [](int digit) {
        const std::string d = std::to_string(digit), f = "_init" + d;
        return "extern _x : word;\nbegin \".init\"\n\tcall " + f + ";\nend \".init\";\n" +
               "begin \".text\"\n<" + f +
               ">\n\tgr1 = [_x];\n\tgr2 = gr1 << 3;\n\tgr1 = gr1 << 1;\n\tgr1 = gr1 + gr2;\n"
               "\tgr2 = " +
               d + " set;\n\tgr1 = gr1 + gr2;\n\t[_x] = gr1;\n\treturn;\nend \".text\";\n";
    };
    const std::string main = R"(global _main : label;
global _x : word;
data ".data"
	global _x : word = (0);
end ".data";
begin ".text"
<_main>
	gr0 = [_x];
	return;
end ".text";
)";
    for (const auto &[name, text] : std::vector<std::pair<std::string, std::string>>{
             {"start", start}, {"main", main}, {"i1", init(1)}, {"i2", init(2)}}) {
        ASSERT_TRUE(assemble(dir, name, text));
    }
    ASSERT_EQ(tool("linker",
                   {"-oprog.abs", "-mprog.map", "start.elf", "main.elf", "i1.elf", "i2.elf"}, dir)
                  .exit,
              0);
    EXPECT_EQ(tool("kvrun", {"prog.abs"}, dir).exit, 12);
    const std::string map = kvtest::readBytes(dir / "prog.map");
    EXPECT_NE(map.find(".init 0x"), std::string::npos) << map;
    EXPECT_NE(map.find(" __initCalls (linker)"), std::string::npos) << map;
    // Without any .init, a start-up that calls __initCalls still finds a bare return.
    ASSERT_EQ(tool("linker", {"-oplain.abs", "start.elf", "main.elf"}, dir).exit, 0);
    EXPECT_EQ(tool("kvrun", {"plain.abs"}, dir).exit, 0);
}

} // namespace

namespace {

TEST(LinkerWords, TheLinkersInstructionsAreTheEncodersInBothGenerations) {
    for (const auto &[machine, generation] :
         {std::pair{EM_KV_GEN1, mnemonic::Generation::KV2103},
          std::pair{EM_KV_GEN2, mnemonic::Generation::KV2105}}) {
        const mnemonic::Encoder &e = mnemonic::Encoder::of(generation);
        const uint32_t nul = *e.scalarPart("nul");
        EXPECT_EQ(kvlink::nulWord(machine), e.markerBit(' ') | *e.firstHalf("nul") << 16 | nul);
        EXPECT_EQ(kvlink::returnWord(machine),
                  e.markerBit(' ') | *e.firstHalf("return") << 16 | nul);
    }
}

} // namespace
