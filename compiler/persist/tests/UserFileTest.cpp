// The user file with its work copy: open modes, version checks, save and saveAs, the printed
// listing, and saves stopped at every step, which must leave the user file old or new.

#include "compiler/persist/OFileErr.h"
#include "compiler/persist/OUFile.h"
#include "compiler/persist/tests/Classes.h"
#include "compiler/persist/tests/Scratch.h"
#include "testing/PlantedNode.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>

namespace OFILE::test {
namespace {

// A user file holding one node with the given name.
void makeUserFile(const std::string &path, const std::string &name) {
    // The order matters: attach hands the node to the file, commit carries it to the work file,
    // and save brings the work file's content to the path. The destructor then removes the work
    // file, so a caller finds just the finished user file.
    OUFile file(path.c_str(), OUFile::createNew, nullptr, nullptr);
    file.attach(new Node(name, 7), false);
    file.commit(false, false);
    file.save(nullptr);
}

// Reads the name from disk through a second, read-only OUFile, so it sees what was saved and not
// what an open file still holds in memory. The node is asked for as id 1 of class 20, the first
// object attached in these tests; if that is not a Node the result is empty. Read-only opening
// makes no work copy, so a call does not disturb the directory counts.
std::string nameIn(const std::string &path) {
    OUFile file(path.c_str(), OUFile::openReadOnly, nullptr, nullptr);
    auto *node = dynamic_cast<Node *>(file.getObject(1, 20));
    return node ? node->name : "";
}

TEST(UserFile, ANewFileIsModifiedAndItsWorkFileLiesBesideIt) {
    Scratch dir;
    std::string path = dir.path("new.ir");
    {
        // The inner scope ends the file's life before the last check, which looks at what the
        // destructor leaves behind.
        OUFile file(path.c_str(), OUFile::createNew, nullptr, nullptr);
        EXPECT_TRUE(file.isDirty());
        EXPECT_EQ(OUFile::getOUFile(path.c_str()), &file);
        // ASSERT and not EXPECT, because the next line indexes the list and must not run when it
        // is empty.
        ASSERT_EQ(dir.files().size(), 1u);
        // A result of 0 from rfind with start 0 means the name begins with "new.ir."; the rest of
        // the work file's name is left open.
        EXPECT_EQ(dir.files()[0].rfind("new.ir.", 0), 0u) << dir.files()[0];
        EXPECT_FALSE(fileExists(path));
    }
    // Destroyed without saving: no user file, no work file.
    EXPECT_TRUE(dir.files().empty());
}

TEST(UserFile, SaveStoresTheWorkCopyAndKeepsWorking) {
    Scratch dir;
    std::string path = dir.path("kept.ir");
    OUFile file(path.c_str(), OUFile::createNew, nullptr, nullptr);
    auto *node = new Node("first", 1);
    file.attach(node, false);
    file.commit(false, false);
    file.save(nullptr);
    EXPECT_FALSE(file.isDirty());
    EXPECT_EQ(nameIn(path), "first");
    // The user file holds the work file's whole bytes, its "eofm" mark included.
    auto bytes = readFile(path);
    // Offset 24 holds the logical length, at which a file written by saveAs ends exactly. A plain
    // save copies more than that, so the size must exceed it by at least five bytes.
    EXPECT_GE(bytes.size(), size_t(le32(bytes, 24)) + 5);
    node->name = "second";
    // A plain write to a field goes unnoticed by the file, so the node must be marked by hand for
    // the next commit to store it.
    node->oSetDirty();
    EXPECT_TRUE(file.isDirty());
    file.commit(false, false);
    // A commit reaches the work file alone; the user file keeps the old name until save.
    EXPECT_EQ(nameIn(path), "first");
    file.save(nullptr);
    EXPECT_EQ(nameIn(path), "second");
    // The user file and the work file of the still open OUFile; a leftover from either save would
    // make it three.
    EXPECT_EQ(dir.files().size(), 2u);
}

TEST(UserFile, NamesLongerThan255CharactersWork) {
    Scratch dir;
    // Each component stays under the usual limit of 255 for a single name, 200 for the directory
    // and 203 for the file, while the whole path has more than 404 characters.
    std::string sub = dir.path(std::string(200, 'd'));
    std::filesystem::create_directory(sub);
    std::string path = sub + "/" + std::string(200, 'f') + ".ir";
    makeUserFile(path, "long");
    OUFile file(path.c_str(), OUFile::openExisting, nullptr, nullptr);
    EXPECT_EQ(std::string(file.fileName()), path);
    EXPECT_EQ(OUFile::getOUFile(path.c_str()), &file);
    EXPECT_EQ(nameIn(path), "long");
}

TEST(UserFile, OpenModes) {
    Scratch dir;
    std::string path = dir.path("modes.ir");
    {
        OUFile missing(path.c_str(), OUFile::openOrCreate, nullptr, nullptr);
        EXPECT_TRUE(missing.isDirty());
        // Class 1 with true counts objects of derived classes too, so 0 means the new file is
        // empty; further down, class 20 with false counts plain nodes only.
        EXPECT_EQ(missing.objectCount(1, true), 0);
    }
    makeUserFile(path, "there");
    {
        OUFile existing(path.c_str(), OUFile::openOrCreate, nullptr, nullptr);
        EXPECT_FALSE(existing.isDirty());
        EXPECT_EQ(existing.objectCount(20, false), 1);
    }
    {
        OUFile readOnly(path.c_str(), OUFile::openReadOnly, nullptr, nullptr);
        EXPECT_TRUE(readOnly.isReadOnly());
        EXPECT_EQ(dir.files().size(), 1u); // no work copy
    }
    EXPECT_THROW(OUFile(dir.path("absent.ir").c_str(), OUFile::openExisting, nullptr, nullptr),
                 OFileIOErr);
    EXPECT_THROW(OUFile(path.c_str(), 5, nullptr, nullptr), OFileErr);
    // Still just modes.ir: the refused opens created neither absent.ir nor a work copy.
    EXPECT_EQ(dir.files().size(), 1u);
}

TEST(UserFile, ANewerApplicationVersionIsRefusedByName) {
    Scratch dir;
    std::string path = dir.path("newer.ir");
    makeUserFile(path, "x");
    auto bytes = readFile(path);
    // Offset 8 holds the application version. One above the program's own is the smallest value
    // that must be refused.
    putLe32(bytes, 8, uint32_t(OFile::userSourceVersion() + 1));
    writeFile(path, bytes);
    try {
        OUFile file(path.c_str(), OUFile::openExisting, nullptr, nullptr);
        // Without this line the test would pass silently if the constructor did not throw.
        ADD_FAILURE() << "opened a newer file";
    } catch (const OFileIOErr &error) {
        EXPECT_EQ(std::string(error.why()),
                  path + ": The application file has a newer version than thisprogram.");
    }
    EXPECT_EQ(dir.files().size(), 1u); // the work copy is gone again
}

// A save renames a fresh file into place: over a device, a FIFO or a link (as the user file or
// as its backup) it is refused, and the node stays as it was.
TEST(UserFile, ASaveNeverReplacesANodeThatIsNotARegularFile) {
    using kvtest::NodeKind;
    for (NodeKind kind : {NodeKind::Device, NodeKind::Fifo, NodeKind::Link})
        for (bool asBackup : {false, true}) {
            SCOPED_TRACE(std::to_string(int(kind)) + (asBackup ? " backup" : " user file"));
            Scratch dir;
            kvtest::ScratchDir outside;
            std::string path = dir.path("user.ir"), nodePath = dir.path("node");
            kvtest::PlantedNode node(kind, nodePath, outside.path());
            // Leaves out this one combination when the node could not be planted, and goes on with
            // the others.
            if (node.skipped())
                continue;
            // A backup is made only of a user file that already exists, so without this one the
            // save would never touch the planted node.
            if (asBackup)
                makeUserFile(path, "old");
            const std::string target = asBackup ? path : nodePath;
            {
                OUFile file(target.c_str(), asBackup ? OUFile::openExisting : OUFile::createNew,
                            nullptr, nullptr);
                file.attach(new Node("new", 2), false);
                file.commit(false, false);
                try {
                    file.save(asBackup ? nodePath.c_str() : nullptr);
                    ADD_FAILURE() << "the save was not refused";
                } catch (const OFileErr &error) {
                    EXPECT_EQ(std::string(error.why()),
                              nodePath + ": Not a regular file; it is not replaced.");
                }
            }
            // Checked after the file is destroyed, so that its cleanup is covered as well as the
            // refused save.
            EXPECT_EQ(node.check(), "");
            std::vector<std::string> left = {"node"};
            if (asBackup) {
                EXPECT_EQ(nameIn(path), "old");
                left.push_back("user.ir");
            }
            // The comparison depends on order, so "node" comes before "user.ir". The work file is
            // gone by now, and no half-made replacement may remain.
            EXPECT_EQ(dir.files(), left);
        }
}

TEST(UserFile, AnOlderFileIsBroughtUpToDate) {
    Scratch dir;
    std::string path = dir.path("older.ir");
    makeUserFile(path, "old");
    auto bytes = readFile(path);
    // Version 0 stands for an older file. Opening raises the version in the work copy and marks it
    // modified, but the file on disk changes only with the save below.
    putLe32(bytes, 8, 0);
    writeFile(path, bytes);
    OUFile file(path.c_str(), OUFile::openExisting, nullptr, nullptr);
    EXPECT_EQ(file.userVersion(), OFile::userSourceVersion());
    EXPECT_TRUE(file.isDirty());
    file.save(nullptr);
    EXPECT_EQ(le32(readFile(path), 8), uint32_t(OFile::userSourceVersion()));
    EXPECT_EQ(nameIn(path), "old");
}

TEST(UserFile, BackupsKeepThePreviousFile) {
    Scratch dir;
    std::string path = dir.path("backed.ir"), backup = dir.path("backed.bak");
    {
        OUFile file(path.c_str(), OUFile::createNew, nullptr, nullptr);
        file.attach(new Node("one", 1), false);
        file.commit(false, false);
        file.save(backup.c_str()); // nothing to back up yet
        EXPECT_FALSE(fileExists(backup));
    }
    OUFile file(path.c_str(), OUFile::openExisting, nullptr, nullptr);
    dynamic_cast<Node *>(file.getObject(1, 20))->name = "two";
    // This relies on getObject returning the same object in memory for the same id; otherwise the
    // mark would miss the node whose name was just changed.
    file.getObject(1, 20)->oSetDirty();
    file.commit(false, false);
    file.save(backup.c_str());
    EXPECT_EQ(nameIn(path), "two");
    EXPECT_EQ(nameIn(backup), "one");
}

TEST(UserFile, SaveAsEndsAtTheLogicalLength) {
    Scratch dir;
    std::string path = dir.path("a.ir"), other = dir.path("b.ir");
    OUFile file(path.c_str(), OUFile::createNew, nullptr, nullptr);
    file.attach(new Node("as", 1), false);
    file.commit(false, false);
    file.saveAs(other.c_str());
    EXPECT_STREQ(file.fileName(), other.c_str());
    EXPECT_FALSE(file.isDirty());
    auto bytes = readFile(other);
    EXPECT_EQ(bytes.size(), size_t(le32(bytes, 24)));
    EXPECT_EQ(nameIn(other), "as");
    // The file was never saved under its first name, and saveAs moves on to the new name without
    // creating the old one.
    EXPECT_FALSE(fileExists(path));
}

TEST(UserFile, PrintListsEveryObjectOfTheClass) {
    Scratch dir;
    std::string path = dir.path("print.ir");
    {
        OUFile file(path.c_str(), OUFile::createNew, nullptr, nullptr);
        auto *a = new Node("a", 1);
        auto *b = new Leaf("b", 2, 1.0);
        // The two nodes point at each other, so storing and listing must cope with a cycle and
        // still count each object once.
        a->next = b;
        b->peer = a;
        file.attach(a, false);
        file.attach(b, false);
        file.attach(new Other(2), false);
        file.commit(false, false);
        file.save(nullptr);
    }
    OUFile file(path.c_str(), OUFile::openExisting, nullptr, nullptr);
    std::ostringstream all, nodes;
    // Ids follow the order of attaching. Class 1 with true takes in derived classes and lists all
    // three objects, while class 20 with false below leaves out the Leaf and the Other.
    file.print(all, 1, true);
    EXPECT_EQ(all.str(), "\nClass: OFILE::test::Node(20), id=1 flags=001\n"
                         "\nClass: OFILE::test::Leaf(21), id=2 flags=001\n"
                         "\nClass: OFILE::test::Other(22), id=3 flags=001\n"
                         "\nTotal number of objects = 3");
    file.print(nodes, 20, false);
    EXPECT_EQ(nodes.str(), "\nClass: OFILE::test::Node(20), id=1 flags=001\n"
                           "\nTotal number of objects = 1");
}

// A user file whose save stops with a failure at one chosen step.
class FailingFile : public OUFile {
public:
    FailingFile(const char *path, int32_t mode) : OUFile(path, mode, nullptr, nullptr) {}
    // Steps count from 0, so -1 matches none and saves run undisturbed until a test sets a step.
    int failAt = -1;
    // Holds only while Reopen is the last SaveStep; a step added after it would never be tried by
    // the loop below.
    static constexpr int stepCount = int(SaveStep::Reopen) + 1;

protected:
    void saveStep(SaveStep step) override {
        if (int(step) == failAt)
            throw OFileIOErr("injected failure");
    }
};

TEST(UserFile, ASaveStoppedAtAnyStepLeavesTheOldOrTheNewFile) {
    for (bool existed : {false, true}) {
        for (int step = 0; step < FailingFile::stepCount; ++step) {
            Scratch dir;
            std::string path = dir.path("stopped.ir"), backup = dir.path("stopped.bak");
            if (existed)
                makeUserFile(path, "old");
            FailingFile file(path.c_str(), existed ? OUFile::openExisting : OUFile::createNew);
            if (existed)
                dynamic_cast<Node *>(file.getObject(1, 20))->name = "new";
            else
                file.attach(new Node("new", 1), false);
            file.getObject(1, 20)->oSetDirty();
            file.commit(false, false);
            // Set only after the commit, so the failure can strike nothing but the save under
            // test.
            file.failAt = step;
            // Also proves that each step is reached, even when there is no earlier user file to
            // back up; a step passed over would not throw.
            EXPECT_THROW(file.save(backup.c_str()), OFileErr) << step;
            // A missing user file reads as "", which is acceptable only if none existed before the
            // save.
            std::string held = fileExists(path) ? nameIn(path) : "";
            if (existed)
                EXPECT_TRUE(held == "old" || held == "new") << step << ": " << held;
            else
                EXPECT_TRUE(held == "" || held == "new") << step << ": " << held;
            // No stray files: the user file, the work file and perhaps the backup.
            size_t expected = 1 + (fileExists(path) ? 1 : 0) + (fileExists(backup) ? 1 : 0);
            // For example, a save stopped before any backup was made, over an existing file,
            // leaves 1 + 1 + 0 = 2 files.
            EXPECT_EQ(dir.files().size(), expected) << step;
            // The work file is open again: the next save goes through.
            file.failAt = -1;
            file.commit(false, false);
            file.save(nullptr);
            EXPECT_EQ(nameIn(path), "new") << step;
        }
    }
}

} // namespace
} // namespace OFILE::test
