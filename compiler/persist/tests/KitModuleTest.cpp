// Module files the installed kvcpp writes at phase 0 (KORVANE names the kit), those of every
// program of the compiler's C++ table among them: each tree, loaded back, builds the very image
// the compiler stored and keeps the class keys of its classes; two runs on one source write the
// same bytes; and damaged copies of them load or fail with the library's error, nothing else.

#include "compiler/persist/ModuleFile.h"
#include "compiler/persist/OFileErr.h"
#include "compiler/persist/tests/MemoryContainer.h"
#include "compiler/persist/tests/Scratch.h"
#include "compiler/persist/tests/TreeFixtures.h"
#include "compiler/tree/BlockTables.h"
#include "compiler/tree/Ident.h"
#include "compiler/tree/ObjectAttributes.h"
#include "compiler/tree/TTT.h"
#include "compiler/tree/TypeElem.h"
#include "testing/TablePrograms.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace QOR::TUF {
namespace {

using OFILE::test::readFile;
using OFILE::test::Scratch;

// kvcpp -P0 with the options on the text as name in the folder: its exit status, with what it
// printed in the folder's kvcpp.out.
int runKvcpp(const Scratch &dir, const std::string &name, const std::string &text,
             const std::string &options) {
    const char *kit = std::getenv("KORVANE");
    if (kit == nullptr)
        ADD_FAILURE() << "KORVANE names no kit";
    std::string source = dir.path(name);
    OFILE::test::writeFile(source, std::vector<uint8_t>(text.begin(), text.end()));
    std::string command = "cd '" + dir.kvtest::ScratchDir::path() + "' && KORVANE='" +
                          (kit ? kit : "") + "' '" + (kit ? kit : "") + "/bin/kvcpp' -nologo -P0" +
                          options + " '" + source + "' >'" + dir.path("kvcpp.out") + "' 2>&1";
    return std::system(command.c_str());
}

// The module file kvcpp writes for the source at phase 0.
std::string modulePath(const Scratch &dir, const std::string &name) {
    std::string source = dir.path(name);
    return source.substr(0, source.rfind('.')) + ".ir";
}

// kvcpp -P0 on the text as name in the folder: the module file's path.
std::string compile(const Scratch &dir, const std::string &name, const std::string &text) {
    EXPECT_EQ(runKvcpp(dir, name, text, ""), 0) << name;
    return modulePath(dir, name);
}

// The image a module's tree builds again, its length word first as the file holds it.
std::vector<uint8_t> imageAgain(Module *module) {
    IRI::TTT *tree = module->getTTT();
    if (tree == nullptr)
        return {};
    return IRI::testing::MemoryContainer(tree).bytes;
}

struct Source {
    const char *what;
    const char *name;
    const char *text;
};

const Source kSources[] = {
    {"C functions and globals", "a.c",
     "int g = 3;\nstatic int h;\nint twice(int n) { return 2 * n + g + h; }\n"},
    {"C linkage of a function type", "b.cpp",
     "extern \"C\" int cf(int);\nextern \"C\" { typedef void (*cb)(void); }\n"
     "int use(cb f) { f(); return cf(1); }\n"},
    {"struct and class keys", "d.cpp",
     "struct S { int s; };\nclass K { public: int k; };\nunion V { int i; float f; };\n"
     "S sv; K kv; V vv;\n"},
    {"conversions", "e.cpp",
     "double d = 3;\nint f(long x) { return (int)d + static_cast<int>(x) + (short)x; }\n"},
    {"members of class type", "f.cpp",
     "struct U { int x; };\nstruct T { U u; } t;\nint f(T *p) { t.u.x = 1; return t.u.x + "
     "p->u.x; }\n"},
    {"C linkage of functions and function pointers", "g.cpp",
     "extern \"C\" { typedef int F(int); F h; void (*fp)(int); int (*g(void))(int); }\n"
     "extern \"C\" void k(void (*)(int));\nint use() { k(fp); return h(1) + g()(2); }\n"},
    // The literal hangs below the argument's holder and below that of the constructor's call.
    {"an argument made by a converting constructor", "h.cpp",
     "struct F { int r; F(int w = 0) : r(w) {} };\nint g(const F &);\nint h() { return g(1); }\n"},
    // A call of a class object through a reference, and of a closure, names the operator.
    {"calls of class objects through references and of closures", "i.cpp",
     "struct G { int operator()() { return 1; } };\nint call(G &g) { return g(); }\n"
     "template <class F> int twice(F f) { return f() + f(); }\n"
     "int main() { int n = 1; return call(*new G) + twice([n]() { return n; }); }\n"},
    {"classes with direct, indirect and virtual bases", "j.cpp",
     "struct A { int a; };\nstruct B : A { int b; };\nstruct C : virtual B { int c; };\n"
     "struct D : C, virtual A { int d; };\nint f(D &d) { return d.c + d.C::b; }\n"},
};

// The module file at path, loaded back, builds the very image the compiler stored.
void expectStoredImageAgain(const std::string &path) {
    std::vector<uint8_t> file = readFile(path);
    OFILE::OFile in(path.c_str(), OFILE::OFile::modeReadOnly, nullptr);
    OFILE::OIterator it(&in, Module::classId, false);
    auto *module = dynamic_cast<Module *>(*it);
    ASSERT_NE(module, nullptr);
    std::vector<uint8_t> again = imageAgain(module);
    ASSERT_GT(again.size(), 64u);
    // The stored image starts where the first 64 bytes of the new one do.
    auto at = std::search(file.begin(), file.end(), again.begin(), again.begin() + 64);
    ASSERT_NE(at, file.end());
    size_t start = size_t(at - file.begin());
    ASSERT_LE(start + again.size(), file.size());
    auto [stored, built] = std::mismatch(again.begin(), again.end(), at);
    EXPECT_EQ(stored, again.end())
        << "the images differ at byte " << (stored - again.begin()) << " of " << again.size();
}

TEST(KitModule, EachTreeBuildsTheStoredImageAgain) {
    for (const Source &source : kSources) {
        SCOPED_TRACE(source.what);
        Scratch dir;
        expectStoredImageAgain(compile(dir, source.name, source.text));
    }
}

// Programs of the compiler's C++ table (read from the source tree): pointers to data members,
// member functions, virtual ones, constants of them in tables and aggregates, and their
// conversions along the class hierarchy; nullptr in initialisers of pointers, pointers to
// members and std::nullptr_t objects.
TEST(KitModule, TableProgramsBuildTheStoredImageAgain) {
    const struct {
        const char *folder, *name;
    } programs[] = {{"classes", "data_member_pointers"},
                    {"classes", "member_pointer_constants"},
                    {"classes", "member_pointer_conversions"},
                    {"cxx11", "nullptr_and_aliases"}};
    for (const auto &program : programs) {
        SCOPED_TRACE(program.name);
        std::vector<uint8_t> text = readFile(std::string("../../driver/tests/cxx/") +
                                             program.folder + "/" + program.name + ".cpp");
        ASSERT_FALSE(text.empty());
        Scratch dir;
        expectStoredImageAgain(compile(dir, std::string(program.name) + ".cpp",
                                       std::string(text.begin(), text.end())));
    }
}

class KitModuleTable : public ::testing::TestWithParam<std::string> {};

std::vector<std::string> names(const std::vector<Name> &table) {
    std::vector<std::string> out;
    for (const Name &name : table)
        out.push_back(name.text);
    return out;
}

// Every program of the table, compiled as kvcc compiles it (exceptions and run-time type
// information on, the kit's headers on the include path) and then without those options, loads
// back into a tree that builds the stored image again. Without exceptions a program that throws
// or catches fails with error 0915 and is left out.
TEST_P(KitModuleTable, BuildsTheStoredImageAgain) {
    std::vector<uint8_t> bytes = readFile(GetParam());
    ASSERT_FALSE(bytes.empty());
    std::string text(bytes.begin(), bytes.end());
    const char *kit = std::getenv("KORVANE");
    std::string include = std::string(" -I'") + (kit ? kit : "") + "/include'";
    for (std::string options : {" -except -rtti", ""}) {
        SCOPED_TRACE("options:" + options);
        Scratch dir;
        int status = runKvcpp(dir, "p.cpp", text, options + include);
        std::vector<uint8_t> out = readFile(dir.path("kvcpp.out"));
        std::string printed(out.begin(), out.end());
        if (status != 0 && options.empty() && printed.find("error 0915") != std::string::npos)
            continue;
        ASSERT_EQ(status, 0) << printed;
        std::string path = modulePath(dir, "p.cpp");
        expectStoredImageAgain(path);
        // The loaded tree prints, and names what the compiler's tree named.
        OFILE::OFile in(path.c_str(), OFILE::OFile::modeReadOnly, nullptr);
        OFILE::OIterator it(&in, Module::classId, false);
        auto *module = dynamic_cast<Module *>(*it);
        ASSERT_NE(module, nullptr);
        IRI::TTT *tree = module->getTTT();
        ASSERT_NE(tree, nullptr);
        EXPECT_FALSE(IRI::testing::dumpTree(*tree).empty());
        Module tables(tree, Module::ordinary);
        EXPECT_EQ(names(tables.getPublics()), names(module->getPublics()));
        EXPECT_EQ(names(tables.getExterns()), names(module->getExterns()));
    }
}

// A gtest name per program: its path below the table's folder with the separators as '_'.
std::string programName(const ::testing::TestParamInfo<std::string> &info) {
    std::string name = info.param.substr(std::string("../../driver/tests/cxx/").size());
    name = name.substr(0, name.size() - 4);
    for (char &c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Programs, KitModuleTable,
                         ::testing::ValuesIn(kvtest::tablePrograms("../../driver/tests/cxx")),
                         programName);

// A C++ structure, class and union keep their keys through the module file (the texts of C++
// name all of them "class", so a dump of the tree does not show it).
TEST(KitModule, ClassesKeepTheirKeys) {
    Scratch dir;
    std::string path = compile(dir, kSources[2].name, kSources[2].text);
    OFILE::OFile in(path.c_str(), OFILE::OFile::modeReadOnly, nullptr);
    OFILE::OIterator it(&in, Module::classId, false);
    auto *module = dynamic_cast<Module *>(*it);
    ASSERT_NE(module, nullptr);
    IRI::TTT *tree = module->getTTT();
    ASSERT_NE(tree, nullptr);
    IRI::LockCurrentTTT lock(tree);
    std::map<std::string, IRI::ClassMode> modes;
    IRI::BlockTables *root = tree->getRootBlock();
    for (int i = 0; i < IRI::GiveBlockSize(root); ++i) {
        IRI::SmallObject *o = IRI::GiveObjectByNum(i, root);
        if (o != nullptr && o->kind == IRI::ObClass && o->ident != nullptr)
            modes[o->ident->text] = IRI::getClassMode(o);
    }
    EXPECT_EQ(modes["S"], IRI::CM_STRUCT);
    EXPECT_EQ(modes["K"], IRI::CM_CLASS);
    EXPECT_EQ(modes["V"], IRI::CM_UNION);
}

// The creation time in the file's tool label.
int32_t labelTime(const std::string &path) {
    OFILE::OFile in(path.c_str(), OFILE::OFile::modeReadOnly, nullptr);
    OFILE::OIterator it(&in, Module::classId, false);
    auto *module = dynamic_cast<Module *>(*it);
    ToolLabel *label = module != nullptr ? module->getLastLabel() : nullptr;
    return label != nullptr ? label->getCreateTime() : 0;
}

// Two compilations of one source write the same bytes (retried when the two runs fall in
// different seconds, which the tool label records).
TEST(KitModule, TwoRunsWriteTheSameBytes) {
    // Conversion nodes and the records of class relations once carried host addresses.
    for (const Source &source : {kSources[3], kSources[8]}) {
        SCOPED_TRACE(source.what);
        Scratch dir;
        for (int attempt = 0; attempt < 5; ++attempt) {
            std::string path = compile(dir, source.name, source.text);
            std::vector<uint8_t> first = readFile(path);
            int32_t firstTime = labelTime(path);
            compile(dir, source.name, source.text);
            if (labelTime(path) != firstTime)
                continue;
            EXPECT_EQ(readFile(path), first);
            break;
        }
    }
}

// Where the function-type records of PARAMETERS parameters without defaults lie in a module
// file: a record is its kind, the return type, seven words (three flags, linkage, modifiers,
// reference qualifier, parameter count), a type and a default node for each parameter, and the
// exception list.
std::vector<size_t> functionTypes(const std::vector<uint8_t> &file, uint32_t parameters) {
    using OFILE::test::le32;
    std::vector<size_t> found;
    size_t size = 4 * (10 + 2 * size_t(parameters));
    for (size_t at = 0; at + size <= file.size(); ++at) {
        bool fits = le32(file, at) == IRI::TT_FUNC && le32(file, at + 4) != 0 &&
                    le32(file, at + 8) <= 1 && le32(file, at + 12) <= 1 &&
                    le32(file, at + 16) <= 1 && le32(file, at + 20) < 16 &&
                    le32(file, at + 28) < 4 && le32(file, at + 32) == parameters;
        for (uint32_t i = 0; fits && i < parameters; ++i)
            fits = le32(file, at + 36 + 8 * i) != 0 && le32(file, at + 40 + 8 * i) == 0;
        if (fits)
            found.push_back(at);
    }
    return found;
}

// A function type whose return or parameter type index the damage makes 0 (no type) fails the
// load with the reader's message instead of being hashed with a type that is not there.
TEST(TreeImageDamage, AFunctionTypeOnNoTypeFails) {
    Scratch dir;
    std::string path = compile(dir, "five.cpp",
                               "int five(char a, short b, int c, long d, double e) {\n"
                               "    return a + b + c + int(d) + int(e);\n}\n");
    std::vector<uint8_t> file = readFile(path);
    std::vector<size_t> records = functionTypes(file, 5);
    ASSERT_EQ(records.size(), 1u);
    const struct {
        const char *what;
        size_t distance; // from the record's kind
    } cases[] = {{"the return type", 4},
                 {"the first parameter", 36},
                 {"the third parameter", 52},
                 {"the last parameter", 68}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> damaged = file;
        OFILE::test::putLe32(damaged, records[0] + c.distance, 0);
        std::string copy = dir.path("damaged.ir");
        OFILE::test::writeFile(copy, damaged);
        try {
            OFILE::OFile in(copy.c_str(), OFILE::OFile::modeReadOnly, nullptr);
            OFILE::OIterator it(&in, Module::classId, false);
            auto *module = dynamic_cast<Module *>(*it);
            ASSERT_NE(module, nullptr);
            module->getTTT();
            ADD_FAILURE() << "a function type on no type was accepted";
        } catch (const OFILE::OFileErr &error) {
            EXPECT_STREQ(error.why(), "Invalid tree image: a type is built on no type.");
        }
    }
}

// An array type damaged into a variable-length one takes its length word for the node of its
// size: with each node of the image in turn the load succeeds or fails with the library's error,
// and a size that names the array itself (h[i & 3]) fails with the reader's message.
TEST(TreeImageDamage, AnArraySizedByItselfFails) {
    using OFILE::test::le32;
    Scratch dir;
    std::string path =
        compile(dir, "h.c", "static int h[4];\nint f(int i) { return h[i & 3] + h[0]; }\n");
    std::vector<uint8_t> file = readFile(path);
    // The record of int[4] (its kind, the variable-length flag, the length, the element type)
    // among words that look like it.
    std::vector<size_t> records;
    for (size_t at = 0; at + 16 <= file.size(); ++at)
        if (le32(file, at) == IRI::TT_ARRAY && le32(file, at + 4) == 0 && le32(file, at + 8) == 4 &&
            le32(file, at + 12) != 0 && le32(file, at + 12) < 64)
            records.push_back(at);
    ASSERT_FALSE(records.empty());
    std::string copy = dir.path("damaged.ir");
    int named = 0, loads = 0;
    bool pastTheNodes = false;
    for (size_t record : records) {
        pastTheNodes = false;
        for (uint32_t node = 1; node < 100000 && !pastTheNodes; ++node) {
            std::vector<uint8_t> damaged = file;
            OFILE::test::putLe32(damaged, record + 4, 1);
            OFILE::test::putLe32(damaged, record + 8, node);
            OFILE::test::writeFile(copy, damaged);
            ++loads;
            try {
                OFILE::OFile in(copy.c_str(), OFILE::OFile::modeReadOnly, nullptr);
                OFILE::OIterator it(&in, Module::classId, false);
                auto *module = dynamic_cast<Module *>(*it);
                ASSERT_NE(module, nullptr);
                module->getTTT();
            } catch (const OFILE::OFileErr &error) {
                std::string why = error.why();
                if (why.find("node index out of range") != std::string::npos)
                    pastTheNodes = true;
                else if (why.find("a type names itself") != std::string::npos)
                    ++named;
            }
        }
    }
    EXPECT_TRUE(pastTheNodes);
    EXPECT_GE(named, 2) << "the two uses of h, of " << loads << " loads";
}

} // namespace
} // namespace QOR::TUF
