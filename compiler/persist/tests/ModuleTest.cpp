// Module files: a module over a fixture tree stored the way the compiler stores it, read back
// by the object-file reader, with its labels, name tables and tree.

#include "compiler/persist/ModuleFile.h"
#include "compiler/persist/tests/ModuleDump.h"
#include "compiler/persist/tests/Scratch.h"
#include "compiler/persist/tests/TreeFixtures.h"
#include "compiler/tree/BlockTables.h"
#include "compiler/tree/Ident.h"
#include "compiler/tree/NodeOps.h"
#include "compiler/tree/TTT.h"
#include "compiler/tree/TypeChains.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace QOR::TUF {
namespace {

using OFILE::test::readFile;
using OFILE::test::Scratch;

// The compiler's store: a new user file, the module attached deeply, commit, save, detach.
void store(Module *module, const std::string &path) {
    auto file =
        std::make_unique<OFILE::OUFile>(path.c_str(), OFILE::OUFile::createNew, nullptr, nullptr);
    file->attach(module, true);
    file->commit(false, false);
    file->save(nullptr);
    file->detach(module, true);
}

std::vector<std::string> texts(const std::vector<Name> &names) {
    std::vector<std::string> out;
    for (const Name &n : names)
        out.push_back(n.text);
    return out;
}

class ModuleTest : public ::testing::Test {
protected:
    ModuleTest() {
        IRI::testing::describeTypes(tree);
        IRI::testing::buildFixture(tree);
    }
    IRI::TTT tree;
    Scratch scratch;
};

TEST_F(ModuleTest, StoredModuleReadsBackWithLabelTablesAndTree) {
    std::string path = scratch.path("a.ir");
    {
        Module module(&tree, 1);
        module.addLabel(new ToolLabel(2, 0x10000, "", 0x0102));
        module.setName("a");
        store(&module, path);
    }
    std::vector<uint8_t> bytes = readFile(path);
    ASSERT_GE(bytes.size(), 100u);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 4),
              (std::vector<uint8_t>{8, 4, 2, 1}));
    EXPECT_EQ(OFILE::test::le32(bytes, 4), 2u);
    EXPECT_EQ(OFILE::test::le32(bytes, 8), 2u);
    std::string text(bytes.begin(), bytes.end());
    EXPECT_NE(text.find("QOR::IRI::TypesDescriptionImpl v1.1"), std::string::npos);

    OFILE::OFile file(path.c_str(), OFILE::OFile::modeReadOnly, nullptr);
    OFILE::OIterator it(&file, Module::classId, false);
    auto *module = dynamic_cast<Module *>(*it);
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(module->getName(), "a");
    EXPECT_EQ(module->getType(), Module::library);
    ToolLabel *label = module->getLastLabel();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getToolID(), 2u);
    EXPECT_EQ(label->getToolVer(), 65536u);
    EXPECT_STREQ(label->getModuleName(), "");
    EXPECT_EQ(label->getToolReturnCode(), 0x0102u);
    // The fixture's definitions are public; the used names the table gives, each with the
    // module that carries it.
    EXPECT_EQ(texts(module->getPublics()), (std::vector<std::string>{"::g", "::c", "::f(int)"}));
    ASSERT_FALSE(module->getPublics().empty());
    ASSERT_EQ(module->getPublics()[0].modules.size(), 1u);
    EXPECT_EQ(module->getPublics()[0].modules[0], module);
    EXPECT_EQ(texts(module->getExterns()), std::vector<std::string>{}); // e is never used

    IRI::TTT *loaded = module->getTTT();
    ASSERT_NE(loaded, nullptr);
    EXPECT_NE(loaded, &tree);
    EXPECT_EQ(IRI::testing::compareTrees(tree, *loaded), "");
    EXPECT_EQ(testing::dumpModuleFile(path.c_str()), "module a\n" + IRI::testing::dumpTree(tree));
}

TEST_F(ModuleTest, InlineDefinitionsAndUnusedExternsStayOutOfTheTables) {
    IRI::LockCurrentTTT lock(&tree);
    IRI::BlockTables *root = tree.getRootBlock();
    IRI::SmallObject *inlined = IRI::ReserveObject(root, IRI::ObFun);
    inlined->ident = IRI::find_in_hash("inl", true);
    IRI::setFunMode(inlined, IRI::ST_NAMESPACE_DEFINITION);
    IRI::setFunInline(inlined, 1);
    IRI::setObBackRef(inlined, IRI::CreateCmpdNode());
    IRI::SmallObject *declared = IRI::ReserveObject(root, IRI::ObFun);
    declared->ident = IRI::find_in_hash("decl", true);
    IRI::setFunMode(declared, IRI::ST_EXTERN);
    Module module(&tree, 0);
    // Neither the inline definition nor the unused declaration is named.
    EXPECT_EQ(texts(module.getPublics()), (std::vector<std::string>{"::g", "::c", "::f(int)"}));
    EXPECT_EQ(texts(module.getExterns()), std::vector<std::string>{});
    IRI::setFunUsed(declared, true);
    IRI::setFunInline(inlined, 0);
    Module used(&tree, 0);
    std::vector<std::string> publics = texts(used.getPublics());
    std::vector<std::string> externs = texts(used.getExterns());
    EXPECT_EQ(publics, (std::vector<std::string>{"::g", "::c", "::f(int)", "inl"}));
    EXPECT_EQ(externs, std::vector<std::string>{"decl"});
}

// Two labels stamped in one second: both kept in insertion order; removing one removes and
// detaches that one only.
TEST_F(ModuleTest, RemoveLabelTakesOnlyTheGivenLabel) {
    std::string path = scratch.path("labels.ir");
    Module module(&tree, 0);
    auto *first = new ToolLabel(2, 1, "one", 0);
    auto *second = first->clone();
    module.addLabel(first);
    module.addLabel(second);
    ASSERT_EQ(first->getCreateTime(), second->getCreateTime());
    EXPECT_EQ(module.getLastLabel(), second);
    EXPECT_EQ(module.enumLabels([](ToolLabel *, void *) { return false; }, nullptr), nullptr);
    EXPECT_EQ(module.enumLabels([](ToolLabel *l, void *user) { return l == user; }, second),
              second);

    OFILE::OUFile file(path.c_str(), OFILE::OUFile::createNew, nullptr, nullptr);
    file.attach(&module, true);
    EXPECT_TRUE(first->oAttached());
    module.removeLabel(first);
    EXPECT_FALSE(first->oAttached());
    EXPECT_TRUE(second->oAttached());
    EXPECT_EQ(module.getLastLabel(), second);
    EXPECT_EQ(module.enumLabels([](ToolLabel *l, void *user) { return l == user; }, first),
              nullptr);
    file.detach(&module, true);
    delete first;
}

TEST_F(ModuleTest, LabelNameAndEmptyModuleRecords) {
    std::string path = scratch.path("empty.ir");
    IRI::TTT empty;
    IRI::testing::describeTypes(empty);
    {
        Module module(&empty, 0);
        module.addLabel(new ToolLabel(7, 3, "name", 9));
        store(&module, path);
    }
    OFILE::OFile file(path.c_str(), OFILE::OFile::modeReadOnly, nullptr);
    auto *module = dynamic_cast<Module *>(*OFILE::OIterator(&file, Module::classId, false));
    ASSERT_NE(module, nullptr);
    EXPECT_TRUE(module->getPublics().empty());
    EXPECT_TRUE(module->getExterns().empty());
    ASSERT_NE(module->getLastLabel(), nullptr);
    EXPECT_STREQ(module->getLastLabel()->getModuleName(), "name");
    EXPECT_EQ(module->getLastLabel()->getToolID(), 7u);
    EXPECT_EQ(IRI::testing::compareTrees(empty, *module->getTTT()), "");
}

// A module file of user version 1, whose tree image has no initialiser mark after a new
// expression, reads back unmarked; opening it as a user file rewrites it in the current form.
TEST(ModuleFile, AFileOfTheEarlierVersionReadsAndIsBroughtUpToDate) {
    const int32_t mark = 0x4B52414D; // a plain number found nowhere else in the file
    Scratch scratch;
    std::string path = scratch.path("old.ir");
    IRI::TTT tree;
    IRI::testing::describeTypes(tree);
    IRI::testing::buildNewExpressions(tree, mark);
    {
        Module module(&tree, 0);
        module.setName("old");
        store(&module, path);
    }
    // The image inside the tree's record: its length, the kernel count, the description's text.
    std::vector<uint8_t> bytes = readFile(path);
    std::string text(bytes.begin(), bytes.end());
    size_t description = text.find("QOR::IRI::TypesDescriptionImpl v1.1");
    ASSERT_NE(description, std::string::npos);
    size_t lengthAt = description - 12;
    uint32_t length = OFILE::test::le32(bytes, lengthAt);
    size_t end = lengthAt + 4 + length;
    size_t dropped = IRI::testing::dropWords(bytes, lengthAt + 4, end, uint32_t(mark));
    ASSERT_EQ(dropped, 8u);
    // The record keeps its size: the bytes cut from the image are made up after it.
    bytes.insert(bytes.begin() + long(end - 4 * dropped), 4 * dropped, 0);
    OFILE::test::putLe32(bytes, lengthAt, uint32_t(length - 4 * dropped));
    OFILE::test::putLe32(bytes, 8, 1);
    OFILE::test::writeFile(path, bytes);

    for (void **word : IRI::testing::newInitialiserMarks(tree))
        *word = nullptr;
    const std::string expected = "module old\n" + IRI::testing::dumpTree(tree);
    EXPECT_EQ(testing::dumpModuleFile(path.c_str()), expected);
    {
        OFILE::OUFile file(path.c_str(), OFILE::OUFile::openExisting, nullptr, nullptr);
        file.save(nullptr);
    }
    EXPECT_EQ(OFILE::test::le32(readFile(path), 8), 2u);
    EXPECT_EQ(testing::dumpModuleFile(path.c_str()), expected);
}

} // namespace
} // namespace QOR::TUF
