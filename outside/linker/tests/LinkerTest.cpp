// Tests of the linker over small objects that the installed kvasm makes from hand-written
// assembly (each program with its own tiny `_start`) and libraries that the installed kvlib
// makes of them: symbol resolution and library search as a table of links, each ending in the
// linker's messages or in a run on kvrun; the relocation types through kvdump's listing and a
// run; the layout against the loaders (a second-generation program on the simulated board);
// debug sections, which kvasm cannot write yet, in objects made with the kit's ELF writer, read
// back at their linked places by the kit's DWARF reader and by this machine's readelf and
// llvm-dwarfdump.

#include "outside/linker/Linker.h"
#include "isa/Encoder.h"
#include "testing/ElfImage.h"
#include "testing/Process.h"
#include "testing/Scratch.h"
#include "testing/dwarf/DwarfBuilder.h"
#include "tools/dump/dwarf/Attribute.h"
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
    // The start-up, a _main of _value and _f, an _f and two objects that define _value.
    const std::vector<Source> twoValues = {startup(),
                                           {"main", kMainValuePlusF},
                                           {"f", function("_f", 40)},
                                           {"v1", value("global", 2)},
                                           {"v2", value("global", 5)}};
    // Libraries of one name in two directories, each with one of the two.
    const std::vector<Library> inTwoDirectories = {{"d1/val.lib", {"v1"}}, {"d2/val.lib", {"v2"}}};
    // The same with a weak and a global definition of _value.
    const std::vector<Source> weakAndGlobal = {startup(),
                                               {"main", kMainValuePlusF},
                                               {"f", function("_f", 30)},
                                               {"w", value("weak", 1)},
                                               {"v", value("global", 12)}};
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
         weakAndGlobal,
         {},
         {"start.elf", "main.elf", "f.elf", "w.elf", "v.elf"},
         none,
         42},
        {"and after it",
         weakAndGlobal,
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
        {"a common block larger than the definition that beats it fails the link",
         {startup(),
          {"main", R"(global _main : label;
common _value : word[4];
begin ".text"
<_main>
	gr0 = [_value + 3];
	return;
end ".text";
)"},
          {"v", value("global", 17)}},
         {},
         {"start.elf", "main.elf", "v.elf"},
         "linker: error: main.elf: common block '_value' of 4 words is larger than its definition "
         "(1 words) in v.elf\n",
         -1},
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
         twoValues,
         {{"one.lib", {"v1"}}, {"two.lib", {"v2"}}},
         {"start.elf", "main.elf", "f.elf", "two.lib", "one.lib"},
         none,
         45},
        {"a bare name is looked for in the -l directories in their order",
         twoValues,
         inTwoDirectories,
         {"-ld2", "-ld1", "start.elf", "main.elf", "f.elf", "val.lib"},
         none,
         45},
        {"the other order",
         twoValues,
         inTwoDirectories,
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
        {"-stack", "option '-stack' needs a number of words"},
        {"-stack0x", "option '-stack0x' needs a number of words"},
        {"-stack12k", "option '-stack12k' needs a number of words"},
        {"-stack101", "option '-stack101': the stack's size must be even and not 0"},
        {"-stack0", "option '-stack0': the stack's size must be even and not 0"},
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
    // An object whose symbol table and relocation section are empty (found by the fuzz target:
    // the empty tables were copied from no bytes).
    kvtest::Image bare;
    bare.sections = {{".text", SHT_PROGBITS, std::string(8, '\0'), ELF_T_WORD},
                     {".symtab", SHT_SYMTAB, "", ELF_T_SYM, 0, 3},
                     {".strtab", SHT_STRTAB, std::string(1, '\0')},
                     {".rel.text", SHT_REL, "", ELF_T_REL, 0, 2, 1}};
    kvtest::writeImage(dir / "bare.elf", bare);
    link = tool("linker", {"-obare.abs", "start.elf", "main.elf", "bare.elf"}, dir);
    EXPECT_EQ(link.exit, 0) << link.err;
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

namespace {

// Objects for what kvasm does not write (debug sections, type 3 and unknown relocation types),
// made with the kit's ELF writer.
struct ObjSection {
    std::string name;
    Elf32_Word type, flags;
    std::string bytes;
};
struct ObjSymbol {
    std::string name;
    uint32_t value;
    uint32_t section; // 1-based index into the sections; 0 undefined
    unsigned char bind, type;
};
struct ObjRelocation {
    uint32_t section; // 1-based, as above
    uint32_t offset;  // bytes
    uint32_t symbol;  // 1-based index into the symbols, or a section symbol: 1000 + section
    unsigned type;
};

void writeObject(const std::string &path, Elf32_Half machine,
                 const std::vector<ObjSection> &sections, const std::vector<ObjSymbol> &symbols,
                 const std::vector<ObjRelocation> &relocations) {
    ELF elf(path.c_str(), ELF_CMD_WRITE);
    elf.NewEhdr(machine)->e_type = ET_REL;
    std::vector<ELF_SCN *> scns;
    std::vector<std::pair<ELF_SCN *, std::string>> names;
    for (const ObjSection &s : sections) {
        ELF_SCN *scn = elf.NewScn();
        scn->Shdr.sh_type = s.type;
        scn->Shdr.sh_flags = s.flags;
        scn->Shdr.sh_addralign = s.flags & SHF_ALLOC ? 8 : 1;
        scn->NewData()->Assign(s.bytes.data(), Elf32_Word(s.bytes.size()), ELF_T_BYTE, 1);
        scns.push_back(scn);
        names.emplace_back(scn, s.name);
    }
    std::string strings(1, '\0');
    std::vector<Elf32_Sym> syms(1, Elf32_Sym{});
    for (ELF_SCN *scn : scns) // the section symbols, 1 to n
        syms.push_back({0, 0, 0, ELF32_ST_INFO(STB_LOCAL, STT_SECTION), 0, Elf32_Half(scn->Index)});
    const uint32_t firstNamed = uint32_t(syms.size());
    for (const ObjSymbol &s : symbols) {
        syms.push_back({Elf32_Word(strings.size()), s.value, 0, ELF32_ST_INFO(s.bind, s.type), 0,
                        Elf32_Half(s.section ? scns[s.section - 1]->Index : SHN_UNDEF)});
        strings += s.name + '\0';
    }
    ELF_SCN *symtab = elf.NewScn();
    symtab->Shdr.sh_type = SHT_SYMTAB;
    symtab->Shdr.sh_info = firstNamed; // the named ones are global here
    symtab->NewData()->Assign(syms.data(), Elf32_Word(syms.size() * sizeof(Elf32_Sym)), ELF_T_SYM,
                              4);
    ELF_SCN *strtab = elf.NewScn();
    strtab->Shdr.sh_type = SHT_STRTAB;
    strtab->NewData()->Assign(strings.data(), Elf32_Word(strings.size()), ELF_T_BYTE, 1);
    symtab->Shdr.sh_link = strtab->Index;
    names.emplace_back(symtab, ".symtab");
    names.emplace_back(strtab, ".strtab");
    for (uint32_t i = 1; i <= sections.size(); ++i) {
        std::vector<Elf32_Rel> records;
        for (const ObjRelocation &r : relocations)
            if (r.section == i)
                records.push_back(
                    {r.offset,
                     ELF32_R_INFO(r.symbol >= 1000 ? r.symbol - 1000 : firstNamed + r.symbol - 1,
                                  r.type)});
        if (records.empty())
            continue;
        ELF_SCN *rel = elf.NewScn();
        rel->Shdr.sh_type = SHT_REL;
        rel->Shdr.sh_link = symtab->Index;
        rel->Shdr.sh_info = scns[i - 1]->Index;
        rel->NewData()->Assign(records.data(), Elf32_Word(records.size() * sizeof(Elf32_Rel)),
                               ELF_T_REL, 4);
        names.emplace_back(rel, ".rel" + sections[i - 1].name);
    }
    for (auto &[scn, name] : names)
        scn->AttachName(name.c_str());
    elf.Update(ELF_CMD_WRITE);
}

std::string words(std::initializer_list<uint32_t> list) {
    dwarfbuild::Bytes b;
    for (uint32_t w : list)
        b.u32(w);
    return b.data();
}

constexpr Elf32_Word kCode = SHF_ALLOC | SHF_EXECINSTR, kData = SHF_ALLOC | SHF_WRITE;

// The linked program's global symbols by name, and its section headers by name.
struct Linked {
    std::map<std::string, uint32_t> symbols;
    std::map<std::string, Elf32_Shdr> sections;
    std::map<std::string, std::string> contents;
};

Linked readLinked(const std::string &path) {
    Linked linked;
    ELF elf(path.c_str(), ELF_CMD_READ);
    for (ELF_SCN *scn = elf.NextScn(nullptr); scn; scn = elf.NextScn(scn)) {
        const std::string name = scn->GetName() ? scn->GetName() : "";
        linked.sections[name] = scn->Shdr;
        std::string bytes;
        if (scn->Shdr.sh_type != SHT_NOBITS)
            for (ELF_DATA *d = scn->GetData(nullptr); d; d = scn->GetData(d))
                bytes.append(reinterpret_cast<const char *>(d->Buffer), d->Size);
        linked.contents[name] = bytes;
        if (scn->Shdr.sh_type == SHT_SYMTAB) {
            const auto *syms = reinterpret_cast<const Elf32_Sym *>(bytes.data());
            for (size_t i = 0; i < bytes.size() / sizeof(Elf32_Sym); ++i)
                if (syms[i].st_name && ELF32_ST_BIND(syms[i].st_info) != STB_LOCAL)
                    linked.symbols[elf.StrPtr(scn->Shdr.sh_link, syms[i].st_name)] =
                        syms[i].st_value;
        }
    }
    return linked;
}

uint32_t wordAt(const std::string &bytes, size_t at) {
    uint32_t w = 0;
    for (int i = 3; i >= 0; --i)
        w = w << 8 | static_cast<unsigned char>(bytes.at(at + size_t(i)));
    return w;
}

std::string hex8(uint32_t v) {
    char text[16];
    std::snprintf(text, sizeof text, "%08x", v);
    return text;
}

// Types 1 and 2 as kvasm writes them: the words kvdump lists, and the run that uses them.
TEST(LinkerRelocation, AbsoluteAndRelativeWordsInCodeAndData) {
    ScratchDir dir("linker");
    ASSERT_TRUE(assemble(dir, "start", R"(global _start : label;
extern __stackStart : label;
extern _main : label;
begin ".text"
<_start>
	ar7 = __stackStart set;
	callrel _main;
<_stop>
	skip _stop;
end ".text";
)"));
    ASSERT_TRUE(assemble(dir, "main", R"(global _main : label;
global _value : word;
data ".data"
	global _value : word = (40);
	local _table : word[3] = (7, _value + 1, _main);
end ".data";
begin ".text"
<_main>
	gr0 = [_table];
	gr1 = [_value];
	gr0 = gr0 + gr1;
	return;
end ".text";
)"));
    ASSERT_EQ(tool("linker", {"-oprog.abs", "start.elf", "main.elf"}, dir).exit, 0);
    const Linked linked = readLinked(dir / "prog.abs");
    const uint32_t start = linked.symbols.at("_start"), main = linked.symbols.at("_main"),
                   v = linked.symbols.at("_value");
    // _table follows _value: its second word is _value + 1 and its third _main.
    const std::string &data = linked.contents.at(".data");
    EXPECT_EQ(wordAt(data, 8), v + 1);
    EXPECT_EQ(wordAt(data, 12), main);
    const Outcome dump = tool("kvdump", {"-h", "-e", "-p", "-s", "prog.abs"}, dir);
    // S + A - P - 1 for the constant words at _start + 3 and _start + 7.
    EXPECT_NE(dump.out.find("callrel " + hex8(main - (start + 3) - 1)), std::string::npos)
        << dump.out;
    EXPECT_NE(dump.out.find("skip " + hex8(start + 6 - (start + 7) - 1)), std::string::npos);
    EXPECT_NE(dump.out.find("gr1=[" + hex8(v) + "]"), std::string::npos);
    EXPECT_NE(dump.out.find(hex8(start) + ": "), std::string::npos);
    EXPECT_EQ(tool("kvrun", {"prog.abs"}, dir).exit, 47);
}

// Type 3 counts bytes in the joined output section; type 0 leaves the word; a type the table
// does not know fails; relocations may sit at any byte of a debug section.
TEST(LinkerRelocation, ByteOffsetsNoneAndUnknownTypes) {
    ScratchDir dir("linker");
    const std::string code = words({0x83F70000, 0xD0100000, 0xD0100000, 0xD0100000});
    writeObject(dir / "a.o", EM_KV_GEN1,
                {{".text", SHT_PROGBITS, kCode, code},
                 {".data", SHT_PROGBITS, kData, words({1, 2, 3, 4, 5})}},
                {{"_start", 0, 1, STB_GLOBAL, STT_FUNC}}, {});
    // b's .data comes after a's five words (20 bytes), at 24 by its two-word alignment; its
    // label sits at its word 2, so the label is at byte 32 of the output's .data.
    writeObject(
        dir / "b.o", EM_KV_GEN1,
        {{".data", SHT_PROGBITS, kData, words({0x12345678, 0, 4, 100})},
         {".debug_x", SHT_PROGBITS, 0, std::string(3, '\0') + words({5, 6})}},
        {{"_label", 2, 1, STB_GLOBAL, STT_OBJECT}},
        {{1, 0, 1, 0}, {1, 8, 1, 3}, {1, 12, 1000 + 1, 3}, {2, 3, 1, 1}, {2, 7, 1000 + 2, 3}});
    ASSERT_EQ(tool("linker", {"-oprog.abs", "-d1", "a.o", "b.o"}, dir).err, "");
    const Linked linked = readLinked(dir / "prog.abs");
    const std::string &data = linked.contents.at(".data");
    ASSERT_EQ(data.size(), 40u);
    EXPECT_EQ(wordAt(data, 24), 0x12345678u); // type 0
    EXPECT_EQ(wordAt(data, 32), 32u + 4);     // type 3: _label's byte offset + A
    EXPECT_EQ(wordAt(data, 36), 24u + 100);   // type 3 against b's .data: its piece's offset + A
    const std::string &debug = linked.contents.at(".debug_x");
    EXPECT_EQ(wordAt(debug, 3), linked.symbols.at("_label") + 5); // type 1 at byte 3: words
    EXPECT_EQ(wordAt(debug, 7), 0u + 6);                          // type 3 in its own section

    writeObject(dir / "c.o", EM_KV_GEN1, {{".data", SHT_PROGBITS, kData, words({0, 0})}},
                {{"_c", 0, 1, STB_GLOBAL, STT_OBJECT}}, {{1, 4, 1, 77}});
    Outcome link = tool("linker", {"-oprog2.abs", "a.o", "c.o"}, dir);
    EXPECT_EQ(link.err, "linker: error: c.o: relocation at byte 4 of '.data' has type 77, which "
                        "the relocation table does not know\n");
    EXPECT_FALSE(exists(dir, "prog2.abs"));
    writeObject(dir / "d.o", EM_KV_GEN1, {{".data", SHT_PROGBITS, kData, words({0, 0})}},
                {{"_d", 0, 1, STB_GLOBAL, STT_OBJECT}}, {{1, 6, 1, 1}});
    link = tool("linker", {"-oprog2.abs", "a.o", "d.o"}, dir);
    EXPECT_EQ(link.err, "linker: error: d.o: relocation at byte 6 of '.data' lies outside the "
                        "section\n");
}

// A type 3 word read by a running program: b's .data follows a's two words, so `_offsets` lies
// at byte 8 of the output's .data and its second word, relocated against it, holds 8 + 100.
TEST(LinkerRelocation, AByteOffsetRunsOnKvrun) {
    ScratchDir dir("linker");
    ASSERT_TRUE(assemble(dir, "start", R"(global _start : label;
extern _offsets : word;
begin ".text"
<_start>
	gr0 = [_offsets + 1];
	nul;
	nul;
	nul;
	nul;
<_stop>
	goto _stop;
end ".text";
)"));
    writeObject(dir / "a.o", EM_KV_GEN1, {{".data", SHT_PROGBITS, kData, words({1, 2})}}, {}, {});
    writeObject(dir / "b.o", EM_KV_GEN1, {{".data", SHT_PROGBITS, kData, words({0, 100})}},
                {{"_offsets", 0, 1, STB_GLOBAL, STT_OBJECT}}, {{1, 4, 1, 3}});
    ASSERT_EQ(tool("linker", {"-oprog.abs", "start.elf", "a.o", "b.o"}, dir).err, "");
    EXPECT_EQ(tool("kvrun", {"prog.abs"}, dir).exit, 108);
}

// A section's alignment places its piece and its output section: b's 16-word data follows a's
// odd-sized one at the next multiple of 16 in memory, the bss of a 64-word alignment likewise,
// and the program runs with those addresses.
TEST(LinkerLayout, SectionsAtTheirAlignment) {
    ScratchDir dir("linker");
    ASSERT_TRUE(assemble(dir, "a", R"(global _start : label;
extern _wide : word;
extern _zeros : word;
data ".data"
	global _odd : word[3] = (1, 2, 3);
end ".data";
begin ".text"
<_start>
	gr0 = [_wide];
	gr1 = _zeros set;
	gr0 = gr0 + gr1;
<_stop>
	goto _stop;
end ".text";
)"));
    ASSERT_TRUE(assemble(dir, "b", R"(data ".data"
	.align 16;
	global _wide : word = (7);
end ".data";
nobits ".bss"
	global _one : word;
	.align 64;
	global _zeros : word[5];
end ".bss";
)"));
    ASSERT_EQ(tool("linker", {"-oprog.abs", "a.elf", "b.elf"}, dir).err, "");
    const Linked linked = readLinked(dir / "prog.abs");
    const uint32_t wide = linked.symbols.at("_wide"), zeros = linked.symbols.at("_zeros");
    EXPECT_EQ(wide % 16, 0u);
    EXPECT_EQ(zeros % 64, 0u);
    EXPECT_EQ(linked.sections.at(".data").sh_addr % 16, 0u);
    EXPECT_EQ(linked.sections.at(".data").sh_addralign, 64u);
    EXPECT_EQ(linked.sections.at(".bss").sh_addralign, 256u);
    EXPECT_EQ(wide - linked.symbols.at("_odd"), 16u);
    EXPECT_EQ(tool("kvrun", {"prog.abs"}, dir).exit, int((7 + zeros) & 0xff));
}

// Pieces of no bits that together pass 4 GiB (64 objects of 256 each, every one as large as the
// chip's memory): the output section's size is counted past 32 bits, so the program is refused
// as too big instead of wrapping round to an empty ".bss".
TEST(LinkerLayout, PiecesPastFourGigabytesDoNotFit) {
    ScratchDir dir("linker");
    ASSERT_TRUE(assemble(dir, "start", kStart));
    ASSERT_TRUE(assemble(dir, "main", function("_main", 1)));
    kvtest::Image wide;
    kvtest::Section bss;
    bss.name = ".bss";
    bss.type = SHT_NOBITS;
    bss.size = 0x40000;
    wide.sections.assign(0x100, bss);
    std::vector<std::string> args = {"-q", "-oprog.abs", "start.elf", "main.elf"};
    for (int i = 0; i < 64; ++i) {
        args.push_back("w" + std::to_string(i) + ".elf");
        kvtest::writeImage(dir / args.back(), wide);
    }
    const Outcome link = tool("linker", args, dir);
    EXPECT_EQ(link.exit, 1);
    EXPECT_NE(link.err.find("do not fit in the"), std::string::npos) << link.err;
    EXPECT_FALSE(exists(dir, "prog.abs"));
}

// A weak reference pulls no member and reads 0 when nothing defines it.
TEST(LinkerRelocation, AWeakReferenceNothingDefinesIsZero) {
    ScratchDir dir("linker");
    writeObject(dir / "a.o", EM_KV_GEN1,
                {{".text", SHT_PROGBITS, kCode, words({0x83F70000, 0xD0100000})},
                 {".data", SHT_PROGBITS, kData, words({5, 0})}},
                {{"_start", 0, 1, STB_GLOBAL, STT_FUNC}, {"_maybe", 0, 0, STB_WEAK, STT_NOTYPE}},
                {{2, 0, 2, 1}});
    ASSERT_TRUE(assemble(dir, "maybe", function("_maybe", 1, "_nowhere")));
    ASSERT_EQ(tool("kvlib", {"-c", "maybe.lib", "maybe.elf"}, dir).exit, 0);
    ASSERT_EQ(tool("linker", {"-oprog.abs", "a.o", "maybe.lib"}, dir).err, "");
    EXPECT_EQ(wordAt(readLinked(dir / "prog.abs").contents.at(".data"), 0), 5u);
}

// kvcc's own command line reaches the linker: the demo's examples/linker, its function put in a
// library found through -L, linked with a map and run.
TEST(LinkerLinks, KvccBuildsTheExample) {
    ScratchDir dir("linker");
    std::filesystem::create_directory(dir / "lib");
    for (const char *name : {"main.asm", "lib/answer.asm"})
        std::filesystem::copy_file(std::string(LINKER_EXAMPLES) + "/" +
                                       std::filesystem::path(name).filename().string(),
                                   dir / name);
    ASSERT_EQ(tool("kvcc", {"-Sc", "-olib/answer.elf", "lib/answer.asm"}, dir).exit, 0);
    ASSERT_EQ(tool("kvlib", {"-c", "lib/answer.lib", "lib/answer.elf"}, dir).exit, 0);
    const Outcome kvcc = tool(
        "kvcc", {"-2103", "-oanswer.abs", "main.asm", "-Llib", "answer.lib", "-manswer.map"}, dir);
    ASSERT_EQ(kvcc.exit, 0) << kvcc.out << kvcc.err;
    EXPECT_NE(kvtest::readBytes(dir / "answer.map").find(" _answer answer.lib(lib/answer.elf)\n"),
              std::string::npos)
        << kvtest::readBytes(dir / "answer.map");
    EXPECT_EQ(tool("kvrun", {"answer.abs"}, dir).exit, 42);
}

using namespace Dwarf;

// Two units, each with its compile-unit entry (low and high pc relocated to its function,
// abbreviations and line program found by type 3 offsets) and a line program whose address is
// relocated at an odd byte: linked with -d1, the kit's reader and readelf find each unit's
// function and file at the linked addresses, llvm-dwarfdump verifies them; without -d1 no debug
// section stays.
TEST(LinkerDebug, DebugSectionsJoinedAndRelocated) {
    ScratchDir dir("linker");
    auto unit = [&](const std::string &name, bool withStart) {
        const std::string file = name + ".c";
        dwarfbuild::Bytes abbrev;
        abbrev.uleb(1).uleb(DW_TAG_compile_unit).u8(0);
        abbrev.uleb(DW_AT_name).uleb(DW_FORM_string).uleb(DW_AT_low_pc).uleb(DW_FORM_addr);
        abbrev.uleb(DW_AT_high_pc).uleb(DW_FORM_addr).uleb(DW_AT_stmt_list).uleb(DW_FORM_data4);
        abbrev.u8(0).u8(0).u8(0);
        dwarfbuild::Bytes info;
        info.u32(0).u16(2).u32(0).u8(4).uleb(1).str(file);
        const uint32_t lowAt = uint32_t(info.size());
        info.u32(0).u32(4);
        const uint32_t stmtAt = uint32_t(info.size());
        info.u32(0);
        info.put32(0, uint32_t(info.size() - 4));
        dwarfbuild::Bytes header;
        header.u8(1).u8(1).u8(uint8_t(-5)).u8(14).u8(10);
        for (unsigned n : {0, 1, 1, 1, 1, 0, 0, 0, 1})
            header.u8(n);
        header.u8(0).str(file).uleb(0).uleb(0).uleb(0).u8(0);
        dwarfbuild::Bytes line;
        line.u32(0).u16(2).u32(uint32_t(header.size())).add(header);
        line.u8(0).uleb(5).u8(2); // DW_LNE_set_address
        const uint32_t addressAt = uint32_t(line.size());
        line.u32(0).u8(1).u8(2).uleb(2).u8(0).uleb(1).u8(1); // copy, advance 2, end
        line.put32(0, uint32_t(line.size() - 4));
        const std::string code = words({0xC4400000 | 0, 7, 0x83F70000, 0xD0100000});
        std::vector<ObjSymbol> symbols = {{"_" + name, 0, 1, STB_GLOBAL, STT_FUNC}};
        if (withStart)
            symbols.push_back({"_start", 0, 1, STB_GLOBAL, STT_FUNC});
        writeObject(dir / (name + ".o"), EM_KV_GEN1,
                    {{".text", SHT_PROGBITS, kCode, code},
                     {".debug_abbrev", SHT_PROGBITS, 0, abbrev.data()},
                     {".debug_info", SHT_PROGBITS, 0, info.data()},
                     {".debug_line", SHT_PROGBITS, 0, line.data()}},
                    symbols,
                    {{3, 6, 1000 + 2, 3},
                     {3, lowAt, 1, 1},
                     {3, lowAt + 4, 1, 1},
                     {3, stmtAt, 1000 + 4, 3},
                     {4, addressAt, 1, 1}});
    };
    unit("one", true);
    unit("two", false);
    ASSERT_EQ(tool("linker", {"-oprog.abs", "-d1", "one.o", "two.o"}, dir).err, "");
    const Linked linked = readLinked(dir / "prog.abs");
    const uint32_t one = linked.symbols.at("_one"), two = linked.symbols.at("_two");
    EXPECT_EQ(two, one + 4);
    {
        ELF elf((dir / "prog.abs").c_str(), ELF_CMD_READ);
        Dwarf_Debug debug(&elf);
        std::vector<std::string> seen;
        for (Dwarf_CU *cu = debug.next_cu(nullptr); cu; cu = debug.next_cu(cu)) {
            Dwarf_Die *die = cu->top_die();
            std::string text =
                std::string(die->name()) + " " + hex8(die->lowpc()) + "-" + hex8(die->highpc());
            text += std::string(" ") + (*cu->srcfiles())[0]->name;
            cu->walk_lines([&](Dwarf_Line &row) { text += " " + hex8(row.address); });
            seen.push_back(text);
        }
        EXPECT_EQ(seen,
                  (std::vector<std::string>{"one.c " + hex8(one) + "-" + hex8(one + 4) + " one.c " +
                                                hex8(one) + " " + hex8(one + 2),
                                            "two.c " + hex8(two) + "-" + hex8(two + 4) + " two.c " +
                                                hex8(two) + " " + hex8(two + 2)}));
    }
    kvtest::RunOptions plain;
    plain.program = "/usr/bin/readelf";
    const Outcome readelf =
        kvtest::run({"readelf", "--debug-dump=info,line", dir / "prog.abs"}, plain);
    EXPECT_EQ(readelf.exit, 0) << readelf.err;
    for (uint32_t pc : {one, two}) {
        char low[64];
        std::snprintf(low, sizeof low, "DW_AT_low_pc      : 0x%x", pc);
        EXPECT_NE(readelf.out.find(low), std::string::npos) << readelf.out;
    }
    EXPECT_NE(readelf.out.find("two.c"), std::string::npos);
    EXPECT_EQ(readelf.err, "");
    kvtest::RunOptions verifier;
    verifier.program = "/usr/bin/llvm-dwarfdump";
    const Outcome verify = kvtest::run({"llvm-dwarfdump", "--verify", dir / "prog.abs"}, verifier);
    EXPECT_EQ(verify.exit, 0) << verify.out << verify.err;

    ASSERT_EQ(tool("linker", {"-oplain.abs", "one.o", "two.o"}, dir).exit, 0);
    for (const auto &[name, shdr] : readLinked(dir / "plain.abs").sections)
        EXPECT_NE(name.rfind(".debug", 0), 0u) << name;
}

// A second-generation program for the board: every loaded segment lies in the board loader's
// internal memory from word 512, and pb8810run (on the simulated board) loads it, starts it and
// sees it end six words after its entry. (The simulated board runs the first generation's
// emulator, which reads some second-generation words otherwise, so the result is not checked.)
// A first-generation program is refused there, and the second-generation one by kvrun.
TEST(LinkerBoard, SecondGenerationProgramLoadsAndEndsOnTheBoard) {
    ScratchDir dir("linker");
    for (const std::string target : {"", "-2105"}) {
        ASSERT_TRUE(assemble(dir, "start" + target, kStart, target));
        ASSERT_TRUE(assemble(dir, "main" + target, kMainValuePlusF, target));
        ASSERT_TRUE(assemble(dir, "f" + target, function("_f", 30), target));
        ASSERT_TRUE(assemble(dir, "v" + target, value("global", 12), target));
        const std::vector<std::string> objects = {"start" + target + ".elf",
                                                  "main" + target + ".elf", "f" + target + ".elf",
                                                  "v" + target + ".elf"};
        std::vector<std::string> args = {"-oprog" + target + ".abs"};
        args.insert(args.end(), objects.begin(), objects.end());
        ASSERT_EQ(tool("linker", args, dir).err, "");
    }
    {
        ELF elf((dir / "prog-2105.abs").c_str(), ELF_CMD_READ);
        EXPECT_EQ(elf.GetEhdr()->e_machine, EM_KV_GEN2);
        const Elf32_Phdr *phdr = elf.GetPhdr();
        ASSERT_GT(elf.GetEhdr()->e_phnum, 0);
        for (int i = 0; i < elf.GetEhdr()->e_phnum; ++i) {
            EXPECT_GE(phdr[i].p_paddr, 512u);
            EXPECT_LE(phdr[i].p_paddr + phdr[i].p_memsz / 4, 0xF9FFu); // kvrun's banks too
        }
    }
    kvtest::RunOptions board;
    board.env = {"PB8810SIM=1"};
    const Outcome run = tool("pb8810run", {"prog-2105.abs"}, dir, board);
    EXPECT_EQ(run.out.rfind("Start user program on processor...\n", 0), 0u) << run.out;
    EXPECT_EQ(run.out.find("ERROR"), std::string::npos) << run.out;
    const Outcome gen1 = tool("pb8810run", {"prog.abs"}, dir, board);
    EXPECT_EQ(gen1.exit, 1);
    EXPECT_EQ(tool("kvrun", {"prog.abs"}, dir).exit, 42);
    const Outcome refused = tool("kvrun", {"prog-2105.abs"}, dir);
    EXPECT_EQ(refused.exit, 1);
    EXPECT_NE(refused.out.find("different target machines"), std::string::npos) << refused.out;
}

} // namespace
