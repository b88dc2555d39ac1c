// Damaged and hostile files: each damage alone makes opening or loading fail with OFileErr,
// never an overrun; a load that fails in a cycle of references leaves nothing half-built; a
// walk passes a record that cannot be loaded.

#include "compiler/persist/OFile.h"
#include "compiler/persist/OFileErr.h"
#include "compiler/persist/tests/Classes.h"
#include "compiler/persist/tests/Scratch.h"

#include <functional>
#include <gtest/gtest.h>
#include <map>

namespace OFILE::test {
namespace {

// A walk over a stored directory, independent of the library: where each field lies.
struct DirectoryMap {
    size_t dir = 0;
    std::map<int32_t, size_t> classAt; // class id -> position of its id field
    std::map<int32_t, size_t> entryAt; // object id -> position of its entry
    size_t end = 0;                    // the class list's end mark
    size_t freeCount = 0;

    explicit DirectoryMap(const std::vector<uint8_t> &b) : dir(le32(b, 12)) {
        size_t at = dir + 4;
        while (int16_t classId = int16_t(le16(b, at))) {
            classAt[classId] = at;
            uint32_t n = le32(b, at + 2);
            at += 6;
            for (uint32_t i = 0; i < n; ++i, at += 12)
                entryAt[int32_t(le32(b, at))] = at;
        }
        end = at;
        freeCount = at + 2;
    }
};

// Nodes 1 and 2 referring to each other, and an Other (3).
std::vector<uint8_t> validFile(const std::string &path) {
    {
        OFile file(path.c_str(), 1, nullptr);
        auto *a = new Node("a", 1);
        auto *b = new Node("b", 2);
        a->next = b;
        b->peer = a;
        file.attach(a, false);
        file.attach(b, false);
        file.attach(new Other(8), false);
        file.commit(false, false);
    }
    return readFile(path);
}

struct Damage {
    const char *what;
    std::function<void(std::vector<uint8_t> &, const DirectoryMap &)> apply;
};

TEST(Damaged, EachDamageAloneFailsToOpen) {
    const Damage damages[] = {
        {"header cut short", [](auto &b, auto &) { b.resize(20); }},
        {"file cut inside the directory", [](auto &b, auto &d) { b.resize(d.entryAt.at(2)); }},
        {"format version 3", [](auto &b, auto &) { putLe32(b, 4, 3); }},
        {"format version 0", [](auto &b, auto &) { putLe32(b, 4, 0); }},
        {"negative file length", [](auto &b, auto &) { putLe32(b, 24, 0x80000000); }},
        {"logical length past the end",
         [](auto &b, auto &) { putLe32(b, 24, uint32_t(b.size() + 1)); }},
        {"directory inside the header", [](auto &b, auto &) { putLe32(b, 12, 40); }},
        {"directory past the end", [](auto &b, auto &) { putLe32(b, 16, 0x7FFFFFF0); }},
        {"class id 81", [](auto &b, auto &d) { putLe16(b, d.classAt.at(20), 81); }},
        {"class id -3", [](auto &b, auto &d) { putLe16(b, d.classAt.at(20), 0xFFFD); }},
        {"classes out of order", [](auto &b, auto &d) { putLe16(b, d.classAt.at(22), 20); }},
        {"negative object count",
         [](auto &b, auto &d) { putLe32(b, d.classAt.at(20) + 2, 0xFFFFFFFF); }},
        {"object count past the directory",
         [](auto &b, auto &d) { putLe32(b, d.classAt.at(20) + 2, 0x7FFFFFFF); }},
        {"ids out of order", [](auto &b, auto &d) { putLe32(b, d.entryAt.at(2), 1); }},
        {"one id in two classes", [](auto &b, auto &d) { putLe32(b, d.entryAt.at(3), 2); }},
        {"negative record length",
         [](auto &b, auto &d) { putLe32(b, d.entryAt.at(1) + 8, 0xFFFFFFF0); }},
        {"record past the logical end",
         [](auto &b, auto &d) { putLe32(b, d.entryAt.at(1) + 4, le32(b, 24) - 2); }},
        {"record inside the header", [](auto &b, auto &d) { putLe32(b, d.entryAt.at(1) + 4, 60); }},
        {"records overlapping",
         [](auto &b, auto &d) {
             putLe32(b, d.entryAt.at(2) + 4, le32(b, d.entryAt.at(1) + 4) + 1);
         }},
        {"next id already used", [](auto &b, auto &d) { putLe32(b, d.dir, 3); }},
        {"negative free count", [](auto &b, auto &d) { putLe32(b, d.freeCount, 0x80000000); }},
        {"free count past the directory", [](auto &b, auto &d) { putLe32(b, d.freeCount, 1000); }},
    };
    Scratch dir;
    std::string path = dir.path("damaged.of");
    const std::vector<uint8_t> good = validFile(path);
    const DirectoryMap map(good);
    {
        OFile file(path.c_str(), 4, nullptr); // the undamaged file opens
    }
    for (const Damage &damage : damages) {
        std::vector<uint8_t> bytes = good;
        damage.apply(bytes, map);
        writeFile(path, bytes);
        EXPECT_THROW(OFile(path.c_str(), 4, nullptr), OFileErr) << damage.what;
    }
}

TEST(Damaged, AWrongSignatureOrVersionNamesTheFile) {
    Scratch dir;
    std::string path = dir.path("sig.of");
    validFile(path);
    try {
        OFile file(path.c_str(), 4, "KVmf");
        ADD_FAILURE() << "opened with the wrong signature";
    } catch (const OFileIOErr &error) {
        EXPECT_EQ(std::string(error.why()), path + ": Invalid file format");
    }
}

TEST(Damaged, AShortRecordFailsItsLoadAndLeavesItUnloaded) {
    Scratch dir;
    std::string path = dir.path("short.of");
    std::vector<uint8_t> bytes = validFile(path);
    DirectoryMap map(bytes);
    putLe32(bytes, map.entryAt.at(2) + 8, le32(bytes, map.entryAt.at(2) + 8) - 3);
    writeFile(path, bytes);
    int32_t before = OFile::_objectCacheCount;
    OFile file(path.c_str(), 4, nullptr);
    // Node 1 loads node 2 when its record finishes: both fail, neither stays.
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_THROW(file.getObject(1, 20), OFileIOErr);
        EXPECT_EQ(file.classLists().classListCr(20).at(1).object, nullptr);
        EXPECT_EQ(file.classLists().classListCr(20).at(2).object, nullptr);
        EXPECT_EQ(OFile::_objectCacheCount, before);
    }
    EXPECT_NE(file.getObject(3, 22), nullptr);
}

// a (a Leaf) loads c at once while its own record is read, and c refers back to a; a's record
// then ends early. c must not survive holding a pointer to the a that was never finished.
TEST(Damaged, AFailedLoadInACycleReleasesWhatItLoaded) {
    Scratch dir;
    std::string path = dir.path("cycle.of");
    {
        OFile file(path.c_str(), 1, nullptr);
        auto *a = new Leaf("a", 1, 2.0);
        auto *c = new Node("c", 3);
        a->peer = c;
        c->peer = a;
        file.attach(a, false);
        file.attach(c, false);
        file.commit(false, false);
    }
    std::vector<uint8_t> bytes = readFile(path);
    DirectoryMap map(bytes);
    putLe32(bytes, map.entryAt.at(1) + 8, le32(bytes, map.entryAt.at(1) + 8) - 8);
    writeFile(path, bytes);
    int32_t before = OFile::_objectCacheCount;
    OFile file(path.c_str(), 4, nullptr);
    EXPECT_THROW(file.getObject(1, 1), OFileIOErr);
    EXPECT_EQ(file.classLists().classListCr(20).at(2).object, nullptr);
    EXPECT_EQ(OFile::_objectCacheCount, before);
    EXPECT_THROW(file.getObject(2, 1), OFileIOErr);
    EXPECT_EQ(OFile::_objectCacheCount, before);
}

// A next id at the very top still opens, but leaves no id to give: attaching is refused and
// the file stays as it was.
TEST(Damaged, ANextIdAtTheTopOpensButTakesNoObject) {
    Scratch dir;
    std::string path = dir.path("top.of");
    std::vector<uint8_t> bytes = validFile(path);
    putLe32(bytes, DirectoryMap(bytes).dir, 0x7FFFFFFF);
    writeFile(path, bytes);
    OFile file(path.c_str(), 2, nullptr);
    EXPECT_NE(file.getObject(1, 20), nullptr);
    Node node("new", 4);
    try {
        file.attach(&node, false);
        ADD_FAILURE() << "attached past the last id";
    } catch (const OFileErr &error) {
        EXPECT_STREQ(error.why(), "No object id left in this file");
    }
    EXPECT_FALSE(node.oAttached());
    EXPECT_EQ(file.objectCount(1, true), 3);
    EXPECT_FALSE(file.isDirty());
}

// Nodes 4 and 5 (class 20) come first in the walk, then Others 1 to 3 (class 22); node 5's record
// ends early. Both kinds of step pass it and reach every other object exactly once.
TEST(Damaged, AWalkPassesARecordThatFailsToLoad) {
    Scratch dir;
    std::string path = dir.path("walk.of");
    {
        OFile file(path.c_str(), 1, nullptr);
        for (int i = 0; i < 3; ++i)
            file.attach(new Other(4), false);
        file.attach(new Node("four", 4), false);
        file.attach(new Node("five", 5), false);
        file.commit(false, false);
    }
    std::vector<uint8_t> bytes = readFile(path);
    DirectoryMap map(bytes);
    putLe32(bytes, map.entryAt.at(5) + 8, le32(bytes, map.entryAt.at(5) + 8) - 3);
    writeFile(path, bytes);

    for (bool postfix : {true, false}) {
        OFile file(path.c_str(), 4, nullptr);
        OIterator walk(&file, 1, true);
        std::map<int32_t, int> seen;
        int failures = 0;
        bool first = true;
        // Bounded, so that a walk stuck on the damaged record fails instead of hanging.
        for (int step = 0; step < 20; ++step) {
            try {
                OPersist *object = postfix ? walk++ : first ? *walk : ++walk;
                first = false;
                if (!object)
                    break;
                ++seen[object->oId()];
            } catch (const OFileErr &) {
                first = false;
                ++failures;
            }
        }
        EXPECT_EQ(seen, (std::map<int32_t, int>{{1, 1}, {2, 1}, {3, 1}, {4, 1}})) << postfix;
        EXPECT_EQ(failures, 1) << postfix;
        EXPECT_EQ(file.classLists().classListCr(20).at(5).object, nullptr);
    }
}

} // namespace
} // namespace OFILE::test
