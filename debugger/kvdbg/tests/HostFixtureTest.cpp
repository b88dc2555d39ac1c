// The symbolic layer over the host compilers' DWARF 2: one C++98 program built by g++ (-m32) and
// by clang (big-endian ARM), read in the kit's word model over memory images the tests write
// where the location expressions point, with readelf's dump as the oracle of the entries'
// shapes; and the units the debugger refuses: C, clang's default C++14, and char, short and
// bool, whose sizes are not a multiple of four bytes.
#include "debugger/kvdbg/DwarfNames.h"
#include "debugger/kvdbg/Engine.h"
#include "debugger/kvdbg/Functions.h"
#include "debugger/kvdbg/ScopeTree.h"
#include "debugger/kvdbg/Types.h"
#include "debugger/kvdbg/Variables.h"
#include "debugger/kvdbg/dbgcli/ImageChip.h"
#include "debugger/kvdbg/tests/HostObjects.h"
#include "debugger/kvdbg/tests/RunCli.h"
#include "testing/dwarf/DwarfBuilder.h"
#include "tools/dump/dwarf/Dwarf.h"
#include "tools/objfile/Elf.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

namespace {

using namespace kvdbgtest;

std::string text(char *owned) {
    std::unique_ptr<char[]> hold(owned);
    return hold.get();
}

// A number as printf's `format` writes it.
std::string hexText(const char *format, uint32_t v) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, format, v);
    return buffer;
}
std::string hex8(uint32_t v) { return hexText("0x%08x", v); }

// What differs between the two compilers' output.
struct Compiler {
    const char *name;
    std::function<std::string(const std::string &, const std::string &)> command;
    const char *bound;          // how the array's subrange gives its size
    int frameRegister;          // chip register the locals are reached from (AR5 = ebp, GR5 = sp)
    const char *frameOperation; // the locals' operation in readelf's words
    uint32_t frameBias;         // the frame base's offset from the register (g++: ebp + 8)
    const char *longLong;       // the name of long long
    unsigned loShift, midShift, negShift; // where the bit-fields sit in their word
};

const Compiler kCompilers[] = {
    {"g++", [](const std::string &s, const std::string &o) { return gccCommand(s, o); },
     "DW_AT_upper_bound", 5, "DW_OP_fbreg: ", 8, "long long int", 0, 4, 12},
    {"clang", [](const std::string &s, const std::string &o) { return clangCommand(s, o); },
     "DW_AT_count", 21, "DW_OP_breg13 (r13): ", 0, "long long", 28, 20, 16},
};

// The program built once per compiler for the whole test program; null when the compiler
// cannot build it here.
struct Built {
    std::unique_ptr<HostObject> object;
    std::string path;
    std::vector<OracleDie> dies;
};
const kvtest::ScratchDir &buildDir() {
    static kvtest::ScratchDir dir("kvdbg-host");
    return dir;
}
const Built &built(int which) {
    static Built cache[2];
    static bool tried[2] = {false, false};
    if (!tried[which]) {
        tried[which] = true;
        Built &b = cache[which];
        b.object = buildHostObject(buildDir(), kCompilers[which].name, KV_HOST_FIXTURE,
                                   kCompilers[which].command, b.path);
        if (b.object)
            b.dies =
                readelfDies(buildDir(), buildDir() / (std::string(kCompilers[which].name) + ".o"));
    }
    return cache[which];
}

// The entries below the one named `parent` (a subprogram or type), in order.
std::vector<const OracleDie *> childrenOf(const std::vector<OracleDie> &dies, const char *parent) {
    std::vector<const OracleDie *> found;
    for (size_t i = 0; i < dies.size(); ++i) {
        if (dies[i].name() != parent || dies[i].has("DW_AT_declaration"))
            continue;
        for (size_t j = i + 1; j < dies.size() && dies[j].depth > dies[i].depth; ++j)
            found.push_back(&dies[j]);
        break;
    }
    return found;
}

class HostFixture : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        c = &kCompilers[GetParam()];
        b = &built(GetParam());
        if (!b->object)
            GTEST_SKIP() << c->name << " cannot build the fixture here";
        if (b->dies.empty())
            GTEST_SKIP() << "readelf is missing";
    }
    uint32_t symbol(const char *name) const { return b->object->symbolAddress(name); }
    uint32_t textAddress() const { return b->object->sectionAddress(".text"); }

    // The global values the image holds, at the word addresses of their symbols.
    std::vector<std::pair<uint32_t, uint32_t>> globalWords() const {
        uint32_t bits = 3u << c->loShift | 0xABu << c->midShift | 0xAu << c->negShift;
        return {
            {symbol("gi"), 7},
            {symbol("gu"), 8},
            {symbol("gll"), 2},
            {symbol("gll") + 1, 1},
            {symbol("gf"), 0x3fc00000}, // 1.5
            {symbol("gd"), 0},
            {symbol("gd") + 1, 0x40020000}, // 2.25
            {symbol("gp"), symbol("gi")},
            {symbol("gr"), symbol("gi")},
            {symbol("ge"), 5},
            {symbol("gt"), 11},
            {symbol("gc"), 12},
            {symbol("gv"), 13},
            {symbol("ga"), 1},
            {symbol("ga") + 1, 2},
            {symbol("ga") + 2, 3},
            {symbol("gbits"), bits},
            {symbol("gbits") + 4, 0x77}, // whole: byte offset 4 read as words
            {symbol("gobj") + 4, 0x61},  // Base::b
            {symbol("gobj") + 8, 0x62},  // d
            {symbol("gnode"), 0x55},
            {symbol("gnode") + 4, symbol("gnode")},
            {symbol("_ZN7Derived5countE"), 3},
            {symbol("_ZZ3addiiE5calls"), 4},
        };
    }

    const Compiler *c = nullptr;
    const Built *b = nullptr;
};

// Where readelf's dump says each of add's parameters and locals lies, as a word address from
// the frame register's value `frame`.
std::map<std::string, uint32_t> localAddresses(const Compiler &c, const Built &b, uint32_t frame) {
    std::map<std::string, uint32_t> at;
    for (const OracleDie *d : childrenOf(b.dies, "add")) {
        auto loc = d->attrs.find("DW_AT_location");
        if (loc == d->attrs.end())
            continue;
        size_t op = loc->second.find(c.frameOperation);
        if (op != std::string::npos)
            at[d->name()] = frame + c.frameBias +
                            static_cast<uint32_t>(std::atoi(loc->second.c_str() + op +
                                                            std::strlen(c.frameOperation)));
    }
    return at;
}

// The lexical blocks of add, outermost first: low and high PC laid out in .text.
std::vector<std::pair<uint32_t, uint32_t>> blocksOfAdd(const Built &b, uint32_t text) {
    std::vector<std::pair<uint32_t, uint32_t>> blocks;
    for (const OracleDie *d : childrenOf(b.dies, "add"))
        if (d->tag == "DW_TAG_lexical_block")
            blocks.push_back(
                {text + static_cast<uint32_t>(std::stoul(d->attrs.at("DW_AT_low_pc"), nullptr, 16)),
                 text +
                     static_cast<uint32_t>(std::stoul(d->attrs.at("DW_AT_high_pc"), nullptr, 16))});
    return blocks;
}

TEST_P(HostFixture, EntryShapesTheReaderMeets) {
    // The unit is C++ (4), the array's size comes as the compiler writes it, and the static
    // member's definition names its declaration instead of repeating name and type.
    ASSERT_FALSE(b->dies.empty());
    EXPECT_EQ(b->dies[0].tag, "DW_TAG_compile_unit");
    EXPECT_EQ(b->dies[0].attrs.at("DW_AT_language").substr(0, 1), "4");
    bool bound = false, definition = false, declaration = false;
    for (size_t i = 0; i < b->dies.size(); ++i) {
        const OracleDie &d = b->dies[i];
        if (d.tag == "DW_TAG_subrange_type")
            bound = bound || d.has(c->bound);
        if (d.tag == "DW_TAG_variable" && d.has("DW_AT_specification") && !d.has("DW_AT_type") &&
            !d.has("DW_AT_name"))
            definition = true;
        if (d.tag == "DW_TAG_member" && d.name() == "count")
            declaration = d.has("DW_AT_declaration") && d.has("DW_AT_external");
    }
    EXPECT_TRUE(bound) << c->bound;
    EXPECT_TRUE(definition);
    EXPECT_TRUE(declaration);
}

TEST_P(HostFixture, ReaderSeesTheEntriesReadelfShows) {
    // Every entry in the same order, at the same depth and with the same name, in either byte
    // order.
    ELF elf(b->path.c_str(), ELF_CMD_READ);
    Dwarf_Debug debug(&elf);
    Dwarf_CU *unit = debug.next_cu(nullptr);
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(debug.next_cu(unit), nullptr);
    std::vector<std::pair<int, std::string>> kit, oracle;
    std::vector<std::pair<Dwarf_Die *, int>> pending{{unit->get_first_die(), 0}};
    while (!pending.empty()) {
        auto [die, depth] = pending.back();
        pending.pop_back();
        kit.push_back({depth, die->hasattr(dbgdw::AT_name) ? die->name() : ""});
        if (die->sibling && depth > 0)
            pending.push_back({die->sibling, depth});
        if (die->child)
            pending.push_back({die->child, depth + 1});
    }
    for (const OracleDie &d : b->dies)
        oracle.push_back({d.depth, d.name()});
    EXPECT_EQ(kit, oracle);
    EXPECT_EQ(unit->get_first_die()->srclang(), 4u);
}

// A stand at a PC in add over an image with the globals and add's frame.
struct Stand {
    Stand(const std::string &program, uint32_t pc) : chip(program.c_str()) { chip.setPC(pc); }
    void attach() { engine.attach(&chip); }
    DBG_SCOPE_TREE &tree() {
        DBG_SCOPE_TREE &t = engine.currentLocation->scope;
        t.ensureBuilt();
        return t;
    }
    DBG_IMAGE_CHIP chip;
    DBG_ENGINE engine{0};
};

DBG_VARIABLE_GLOBAL *variableNamed(DBG_QUALIFIER *scope, const char *name) {
    for (auto it = scope->variables.first(); it.valid(); it.next())
        if (std::strcmp(it.get()->name, name) == 0)
            return it.get();
    return nullptr;
}

TEST_P(HostFixture, LocalsFollowTheNestedBlocks) {
    auto blocks = blocksOfAdd(*b, textAddress());
    ASSERT_EQ(blocks.size(), 2u);
    const uint32_t frame = 0x3000;
    auto at = localAddresses(*c, *b, frame);
    for (const char *n : {"x", "y", "sum", "inner", "deeper"})
        ASSERT_TRUE(at.count(n)) << n;
    struct Case {
        uint32_t pc;
        std::vector<std::string> visible, hidden;
    } cases[] = {
        {blocks[1].first, {"sum", "calls", "inner", "deeper"}, {}},
        {blocks[0].first, {"sum", "calls", "inner"}, {"deeper"}},
        {blocks[0].second, {"sum", "calls"}, {"inner", "deeper"}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.pc);
        Stand s(b->path, k.pc);
        s.chip.setRegister(c->frameRegister, frame);
        std::map<std::string, uint32_t> values;
        for (auto &[name, address] : at) {
            values[name] = 0x10 + static_cast<uint32_t>(values.size());
            s.chip.writeWord(address, values[name]);
        }
        values["calls"] = 4;
        for (auto [address, v] : globalWords())
            s.chip.writeWord(address, v);
        s.attach();
        DBG_SCOPE_TREE &tree = s.tree();
        ASSERT_TRUE(tree.currentFunction);
        EXPECT_EQ(text(tree.currentFunction->signature()), "int add( int x = " + hex8(values["x"]) +
                                                               ", int y = " + hex8(values["y"]) +
                                                               " )");
        for (const std::string &n : k.visible) {
            DBG_VARIABLE *v = tree.lookupName(n.c_str());
            std::unique_ptr<uint32_t[]> words(v->readValue());
            EXPECT_EQ(words[0], values[n]) << n;
        }
        for (const std::string &n : k.hidden)
            EXPECT_THROW(tree.lookupName(n.c_str()), DEBUG_NO_ENTRY) << n;
    }
}

TEST_P(HostFixture, StaticMemberLivesInItsClassScope) {
    Stand s(b->path, textAddress());
    for (auto [address, v] : globalWords())
        s.chip.writeWord(address, v);
    s.attach();
    DBG_SCOPE_TREE &tree = s.tree();
    ASSERT_TRUE(tree.root);
    DBG_QUALIFIER *derived = tree.root->findChild("Derived");
    DBG_VARIABLE_GLOBAL *count = variableNamed(derived, "count");
    ASSERT_TRUE(count);
    EXPECT_EQ(text(count->formatValue(0)), "0x00000003");
    EXPECT_EQ(count->address(), symbol("_ZN7Derived5countE"));
    // It is a member of its class, not a global of the unit.
    EXPECT_EQ(variableNamed(tree.root.get(), "count"), nullptr);
    EXPECT_EQ(variableNamed(tree.root.get(), "gi")->address(), symbol("gi"));
}

TEST_P(HostFixture, DbgcliShowsGlobalsLocalsAndTheSignature) {
    kvtest::ScratchDir dir("dbgcli-host");
    auto words = globalWords();
    // Stopped in add's innermost block with x = 5, y = 6, sum = 0x20, inner = 0x21, deeper = 0x22.
    auto blocks = blocksOfAdd(*b, textAddress());
    ASSERT_EQ(blocks.size(), 2u);
    const uint32_t frame = 0x3000;
    auto at = localAddresses(*c, *b, frame);
    std::map<std::string, uint32_t> locals = {
        {"x", 5}, {"y", 6}, {"sum", 0x20}, {"inner", 0x21}, {"deeper", 0x22}};
    for (auto [n, v] : locals) {
        ASSERT_TRUE(at.count(n)) << n;
        words.push_back({at[n], v});
    }
    uint32_t top = 0;
    for (auto [address, v] : words)
        top = std::max(top, address + 1);
    std::vector<uint32_t> image(top, 0);
    for (auto [address, v] : words)
        image[address] = v;
    dwarfbuild::Bytes bytes;
    for (uint32_t w : image)
        bytes.u32(w);
    kvtest::writeBytes(dir / "image.bin", bytes.data());
    std::string reg = (c->frameRegister < 16 ? "AR" : "GR") + std::to_string(c->frameRegister % 8);
    std::string out =
        runCli(b->path + " --image " + (dir / "image.bin") + " --pc " +
                   std::to_string(blocks[1].first) + " --reg " + reg + "=" + std::to_string(frame),
               "where\nlocals\nglobals\nprint ga[1]\nprint *gp\nprint gobj.b\nprint gobj.d\n"
               "print gnode.next->value\nprint gbits.lo\nprint gbits.mid\n"
               "print gbits.neg\nprint gbits.whole\nset gbits.mid = 0x12\n"
               "print gbits.lo\nprint gbits.neg\nprint ge\nprint gt\n",
               dir);
    std::string expected[] = {
        // The entry at the end of the unit that the debugger does not read: g++'s out-of-line
        // instance of an implicit constructor, whose parameters have no type of their own, and
        // clang's nameless static initialiser. The tree built before it stays.
        "> where\nERROR: Error in DWARF debug information\n#0 " + hexText("0x%x", blocks[1].first) +
            " int add( int x = 0x00000005, int y = 0x00000006 )",
        "> locals\n",
        "int x = 0x00000005\n",
        "int y = 0x00000006\n",
        "int sum = 0x00000020\n",
        "int calls = 0x00000004\n",
        "int inner = 0x00000021\n",
        "int deeper = 0x00000022\n",
        "> globals\n",
        "int gi = 0x00000007\n",
        "unsigned int gu = 0x00000008\n",
        std::string(c->longLong) + " gll = 0x0000000100000002\n",
        "float gf = 1.50000000e+00 (0x3fc00000)\n",
        "double gd = 2.2500000000000000e+00 (0x4002000000000000)\n",
        "int * gp = " + hex8(symbol("gi")) + "\n",
        "int&  gr = " + hex8(symbol("gi")) + "\n",
        "Color ge = green ( 0x5 )\n",
        "Int2 gt = 0x0000000b\n",
        "const int gc = 0x0000000c\n",
        "volatile int gv = 0x0000000d\n",
        "int[3] ga = { (array) }\n",
        "Bits gbits = {...}\n",
        "Both gboth = {...}\n",
        "Derived gobj = {...}\n",
        "ga[1] = 0x00000002\n",
        "*gp = 0x00000007\n",
        "gobj.b = 0x00000061\n",
        "gobj.d = 0x00000062\n",
        "gnode.next->value = 0x00000055\n",
        "gbits.lo = 0x00000003\n",
        "gbits.mid = 0x000000ab\n",
        "gbits.neg = 0xfffffffa\n",
        "gbits.whole = 0x00000077\n",
        "gbits.mid = 0x00000012\n> print gbits.lo\ngbits.lo = 0x00000003\n"
        "> print gbits.neg\ngbits.neg = 0xfffffffa\n",
        "ge = green ( 0x5 )\n",
        "gt = 0x0000000b\n",
    };
    for (const std::string &e : expected)
        EXPECT_NE(out.find(e), std::string::npos) << e << "\n--- output:\n" << out;
    EXPECT_EQ(out.find("ERROR"), out.rfind("ERROR")) << "reported once\n" << out;
}

INSTANTIATE_TEST_SUITE_P(Compilers, HostFixture, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int> &info) {
                             return std::string(info.param ? "Clang" : "Gcc");
                         });

// Units the debugger refuses, each with a function at the start of .text to stand in.
TEST(HostRefusals, UnitsAndSizesTheDebuggerDoesNotRead) {
    struct Case {
        const char *what;
        const char *source; // file name decides the language
        const char *program;
        std::function<std::string(const std::string &, const std::string &)> command;
        const char *expected;   // in dbgcli's answer to "globals"
        const char *unexpected; // never in it
    } cases[] = {
        {"C unit", "unit.c", "int after = 1; int use(void) { return after; }\n",
         [](const std::string &s, const std::string &o) {
             return "gcc -m32 -std=c89 -gdwarf-2 -gstrict-dwarf -c '" + s + "' -o '" + o +
                    "' >/dev/null 2>&1";
         },
         "> globals\nERROR: this path not yet realised\n", "after"},
        {"clang's default C++14", "unit.cpp", "int after = 1; int use() { return after; }\n",
         [](const std::string &s, const std::string &o) { return clangCommand(s, o, ""); },
         "> globals\nerror: this path not yet realised\n", "ERROR"},
    };
    std::vector<Case> all(std::begin(cases), std::end(cases));
    // A constant clang folds into DW_AT_const_value has no storage to read: the variable ends
    // the build (the fixture's gc is extern to have storage).
    all.push_back({"constant value", "unit.cpp", "const int k = 5; int use() { return k; }\n",
                   [](const std::string &s, const std::string &o) { return clangCommand(s, o); },
                   "> globals\nERROR: this path not yet realised\n", " k = "});
    // char, short and bool are 1, 2 and 1 bytes: the variable that has one ends the build.
    static const char *sized[] = {
        "char v = 1; int use() { return v; }\n",
        "short v = 1; int use() { return v; }\n",
        "bool v = true; int use() { return v; }\n",
    };
    for (const char *source : sized) {
        all.push_back({source, "unit.cpp", source,
                       [](const std::string &s, const std::string &o) { return gccCommand(s, o); },
                       "> globals\nERROR: Can't recognize DWARF debug information\n", " v = "});
        all.push_back(
            {source, "unit.cpp", source,
             [](const std::string &s, const std::string &o) { return clangCommand(s, o); },
             "> globals\nERROR: Can't recognize DWARF debug information\n", " v = "});
    }
    int ran = 0;
    for (const Case &k : all) {
        SCOPED_TRACE(k.what);
        kvtest::ScratchDir dir("kvdbg-refused");
        kvtest::writeBytes(dir / k.source, k.program);
        std::string path;
        auto object = buildHostObject(dir, "unit", dir / k.source, k.command, path);
        if (!object)
            continue;
        ++ran;
        kvtest::writeBytes(dir / "image.bin", "");
        std::string out = runCli(path + " --image " + (dir / "image.bin") + " --pc " +
                                     std::to_string(object->sectionAddress(".text")),
                                 "globals\n", dir);
        EXPECT_NE(out.find(k.expected), std::string::npos) << out;
        EXPECT_EQ(out.find(k.unexpected), std::string::npos) << out;
    }
    if (!ran)
        GTEST_SKIP() << "no host compiler can build the units here";
}

} // namespace
