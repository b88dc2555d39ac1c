// The object file: record and directory placement, ids and their range, loading through
// references (also in cycles), purging, restoring, the fill option, and updating a file of the
// other byte order.

#include "compiler/persist/OFile.h"
#include "compiler/persist/OFileErr.h"
#include "compiler/persist/tests/Classes.h"
#include "compiler/persist/tests/Scratch.h"

#include <gtest/gtest.h>

namespace OFILE::test {
namespace {

struct Layout {
    uint32_t dirOffset, dirLength, length;
};

Layout layoutOf(const std::string &path) {
    auto bytes = readFile(path);
    return {le32(bytes, 12), le32(bytes, 16), le32(bytes, 24)};
}

TEST(File, AnEmptyNewFileHasHeaderAndTenByteDirectory) {
    Scratch dir;
    std::string path = dir.path("empty.of");
    {
        OFile file(path.c_str(), 1, "KVmf");
        EXPECT_TRUE(file.isDirty());
        file.commit(false, false);
        EXPECT_FALSE(file.isDirty());
    }
    auto bytes = readFile(path);
    ASSERT_GE(bytes.size(), 115u);
    EXPECT_EQ(le32(bytes, 0), 0x01020408u);
    EXPECT_EQ(le32(bytes, 4), 2u);
    EXPECT_EQ(le32(bytes, 8), uint32_t(OFile::userSourceVersion()));
    EXPECT_EQ(layoutOf(path).dirOffset, 100u);
    EXPECT_EQ(layoutOf(path).dirLength, 10u);
    EXPECT_EQ(layoutOf(path).length, 110u);
    EXPECT_EQ(std::string(bytes.begin() + 28, bytes.begin() + 32), "KVmf");
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 32, bytes.begin() + 100),
              std::vector<uint8_t>(68, 0));
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 100, bytes.begin() + 110),
              (std::vector<uint8_t>{1, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(std::string(bytes.begin() + 111, bytes.begin() + 115), "eofm");
}

// One record of 20 bytes, rewritten in place, then grown to 30: the old record and the old
// directory region merge, and the directory moves into them.
TEST(File, RecordsAndDirectoryReuseFreedSpace) {
    Scratch dir;
    std::string path = dir.path("layout.of");
    OFile file(path.c_str(), 1, nullptr);
    auto *object = new Other(16);
    file.attach(object, false);
    file.commit(false, false);
    OEnt &entry = file.classLists().classListCr(22).at(object->oId());
    EXPECT_EQ(entry.offset, 100u);
    EXPECT_EQ(file.directoryOffset(), 120u);
    EXPECT_EQ(file.directoryLength(), 28);
    EXPECT_EQ(file.getLength(), 148u);

    object->payload.assign(16, 0x11);
    object->oSetDirty();
    file.commit(false, false);
    EXPECT_EQ(entry.offset, 100u);
    EXPECT_EQ(file.directoryOffset(), 120u);
    EXPECT_EQ(readFile(path).at(104), 0x11);

    object->payload.assign(26, 0x22);
    object->oSetDirty();
    file.commit(false, false);
    EXPECT_EQ(entry.offset, 148u);
    EXPECT_EQ(file.directoryOffset(), 100u);
    EXPECT_EQ(file.directoryLength(), 6 + 6 + 12 + 4 + 8);
    EXPECT_EQ(file.getLength(), 178u);
    ASSERT_EQ(file.freeList().regions().size(), 1u);
    EXPECT_EQ(file.freeList().regions().begin()->first, 136u);
    EXPECT_EQ(file.freeList().regions().begin()->second, 12u);
}

TEST(File, FillOverwritesFreeRegions) {
    Scratch dir;
    std::string path = dir.path("fill.of");
    OFile file(path.c_str(), 1, nullptr);
    auto *object = new Other(16);
    file.attach(object, false);
    file.commit(false, false);
    object->payload.assign(26, 0x22);
    object->oSetDirty();
    file.commit(false, true);
    auto bytes = readFile(path);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 136, bytes.begin() + 148),
              std::vector<uint8_t>(12, 0xFE));
}

TEST(File, IdsOfTheirOwnMoveNextIdOn) {
    Scratch dir;
    std::string path = dir.path("ids.of");
    OFile file(path.c_str(), 1, nullptr);
    std::vector<Node *> nodes;
    for (int i = 0; i < 9; ++i) {
        nodes.push_back(new Node("n", i));
        file.attach(nodes.back(), false);
    }
    EXPECT_EQ(nodes[2]->oId(), 3);
    file.detach(nodes[2], false);
    EXPECT_EQ(nodes[2]->oId(), 0);
    EXPECT_FALSE(nodes[2]->oAttached());
    delete nodes[2];

    auto *fifty = new Node("fifty", 50);
    fifty->setId(50);
    file.attach(fifty, false);
    auto *three = new Node("three", 3);
    three->setId(3);
    file.attach(three, false);
    auto *next = new Node("next", 0);
    file.attach(next, false);
    EXPECT_EQ(next->oId(), 52);

    // A different object under a used id would be marked in the file and never written.
    Node clash("clash", 0);
    clash.setId(50);
    EXPECT_THROW(file.attach(&clash, false), OFileErr);
    EXPECT_FALSE(clash.oAttached());
    EXPECT_EQ(file.getObject(50, 1), fifty);
    // Moving an object onto a used id leaves it where it was.
    EXPECT_THROW(file.setObjectOId(three, 50), OFileErr);
    EXPECT_EQ(file.getObject(3, 1), three);
}

// An attach the file refuses: the object stays out of it with its id, and the file as it was.
void expectRefused(OFile &file, int32_t ownId, const char *why) {
    int32_t count = file.objectCount(1, true);
    bool dirty = file.isDirty();
    Node node("refused", 0);
    node.setId(ownId);
    try {
        file.attach(&node, false);
        ADD_FAILURE() << "attached own id " << ownId;
    } catch (const OFileErr &error) {
        EXPECT_STREQ(error.why(), why) << ownId;
    }
    EXPECT_FALSE(node.oAttached()) << ownId;
    EXPECT_EQ(node.oId(), ownId);
    EXPECT_EQ(file.objectCount(1, true), count) << ownId;
    EXPECT_EQ(file.isDirty(), dirty) << ownId;
}

// Ids run from 1 to INT32_MAX - 1, since a file's next id must lie above every id it holds.
// Outside that range an attach is refused; once the last id is taken, so is every attach that
// would grow the next id. Each refusal leaves the file as it was, and the file still opens.
TEST(File, IdsStayWithinWhatAFileCanHold) {
    Scratch dir;
    std::string path = dir.path("range.of");
    {
        OFile file(path.c_str(), 1, nullptr);
        auto *low = new Node("low", 1);
        file.attach(low, false);
        for (int32_t id : {-5, -1, INT32_MIN, INT32_MAX})
            expectRefused(file, id, "Object id outside 1 to 2147483646");
        // A new id for an object in the file: refused before the object leaves the directory.
        for (int32_t id : {0, -5}) {
            EXPECT_THROW(file.setObjectOId(low, id), OFileErr) << id;
            EXPECT_EQ(low->oId(), 1);
            EXPECT_EQ(file.getObject(1, 20), low);
        }

        auto *top = new Node("top", 2);
        top->setId(INT32_MAX - 1);
        file.attach(top, false);
        file.commit(false, false);
        for (int32_t id : {0, 7, INT32_MAX - 2})
            expectRefused(file, id, "No object id left in this file");
        expectRefused(file, INT32_MAX, "Object id outside 1 to 2147483646");
        EXPECT_THROW(file.setObjectOId(low, 5), OFileErr);
        EXPECT_EQ(file.getObject(1, 20), low);
        EXPECT_FALSE(file.isDirty());
    }
    auto bytes = readFile(path);
    EXPECT_EQ(le32(bytes, le32(bytes, 12)), uint32_t(INT32_MAX)); // the stored next id
    OFile file(path.c_str(), 4, nullptr);
    EXPECT_EQ(file.objectCount(1, true), 2);
    auto *top = dynamic_cast<Node *>(file.getObject(INT32_MAX - 1, 20));
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->name, "top");
}

// a -> b and b -> a through references filled after the record, b -> c and c -> a through
// references loaded at once: the whole graph is stored, reopened and printed.
TEST(File, AHierarchyWithCyclesRoundTrips) {
    Scratch dir;
    std::string path = dir.path("graph.of");
    {
        OFile file(path.c_str(), 1, nullptr);
        auto *a = new Node("alpha", 1);
        auto *b = new Node("beta", 2);
        auto *c = new Leaf("gamma", 3, 0.25);
        a->next = b;
        b->next = a;
        b->peer = c;
        c->peer = a;
        for (OPersist *object :
             {static_cast<OPersist *>(a), static_cast<OPersist *>(b), static_cast<OPersist *>(c)})
            file.attach(object, false);
        file.attach(new Other(3), false);
        file.setRoot(a);
        file.commit(false, false);
    }
    int32_t before = OFile::_objectCacheCount;
    {
        OFile file(path.c_str(), 2, nullptr);
        EXPECT_EQ(file.objectCount(1, true), 4);
        EXPECT_EQ(file.objectCount(20, true), 3);
        EXPECT_EQ(file.objectCount(20, false), 2);
        auto *a = dynamic_cast<Node *>(file.getRoot(20));
        ASSERT_NE(a, nullptr);
        auto *b = dynamic_cast<Node *>(a->next);
        ASSERT_NE(b, nullptr);
        auto *c = dynamic_cast<Leaf *>(b->peer);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(b->next, a);
        EXPECT_EQ(c->peer, a);
        EXPECT_EQ(b->name, "beta");
        EXPECT_EQ(c->weight, 0.25);
        EXPECT_FALSE(a->oDirty());
        EXPECT_TRUE(c->oAttached());
        EXPECT_EQ(OFile::oFileOf(c), &file);
        // Class filters: the leaf is found as a Node, not as Other.
        EXPECT_EQ(file.getObject(c->oId(), 1), c);
        EXPECT_EQ(file.getObject(c->oId(), 22), nullptr);
        EXPECT_EQ(OFile::_objectCacheCount, before + 3);
    }
    EXPECT_EQ(OFile::_objectCacheCount, before);
}

TEST(File, PurgeDeletesOnlyPurgeableCleanObjects) {
    Scratch dir;
    std::string path = dir.path("purge.of");
    OFile file(path.c_str(), 1, nullptr);
    auto *kept = new Node("kept", 1);
    auto *dropped = new Node("dropped", 2);
    auto *dirty = new Node("dirty", 3);
    for (Node *node : {kept, dropped, dirty})
        file.attach(node, false);
    file.commit(false, false);
    dropped->oSetPurgeable(true, &file);
    dirty->oSetPurgeable(true, &file);
    dirty->oSetDirty();
    EXPECT_EQ(file.purge(1, true, 2147483647), 1);
    EXPECT_EQ(file.classLists().classListCr(20).at(2).object, nullptr);
    auto *reloaded = dynamic_cast<Node *>(file.getObject(2, 20));
    ASSERT_NE(reloaded, nullptr);
    EXPECT_EQ(reloaded->name, "dropped");
    EXPECT_FALSE(reloaded->oPurgeable());
}

TEST(File, RestoreDropsInMemoryChanges) {
    Scratch dir;
    std::string path = dir.path("restore.of");
    OFile file(path.c_str(), 1, nullptr);
    auto *node = new Node("original", 1);
    file.attach(node, false);
    file.commit(false, false);
    node->name = "changed";
    node->oSetDirty();
    auto *back = dynamic_cast<Node *>(file.restore(node));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->name, "original");
    EXPECT_FALSE(back->oDirty());
}

// A file made on a big-endian machine is read with every number reversed and stays big-endian
// when it is updated.
TEST(File, AnUpdatedFileKeepsItsByteOrder) {
    Scratch dir;
    std::string path = dir.path("big.of");
    Bytes b{true, {}};
    b.raw({1, 2, 4, 8}).u32(2).u32(1).u32(100).u32(10).u32(0).u32(0).raw({0, 0, 0, 0});
    b.zeros(68).u32(1).u16(0).u32(0);
    writeFile(path, b.data); // file length 0: the size on disk
    {
        OFile file(path.c_str(), 2, nullptr);
        EXPECT_TRUE(file.needSwap());
        EXPECT_EQ(file.getLength(), 110u);
        file.attach(new Node("big", 0x01020304), false);
        file.commit(false, false);
    }
    auto bytes = readFile(path);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 8),
              (std::vector<uint8_t>{1, 2, 4, 8, 0, 0, 0, 2}));
    // The record behind the old directory region: name "big" (00 03 'b' 'i' 'g'), then the
    // value big-endian.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 110, bytes.begin() + 119),
              (std::vector<uint8_t>{0, 3, 'b', 'i', 'g', 1, 2, 3, 4}));
    OFile file(path.c_str(), 4, nullptr);
    auto *node = dynamic_cast<Node *>(file.getObject(1, 20));
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->value, 0x01020304);
}

TEST(File, ReadOnlyFilesCannotCommit) {
    Scratch dir;
    std::string path = dir.path("ro.of");
    {
        OFile file(path.c_str(), 1, nullptr);
        file.commit(false, false);
    }
    OFile file(path.c_str(), 4, nullptr);
    EXPECT_TRUE(file.isReadOnly());
    file.attach(new Node("x", 1), false);
    try {
        file.commit(false, false);
        ADD_FAILURE() << "committed a read-only file";
    } catch (const OFileIOErr &error) {
        EXPECT_EQ(std::string(error.why()).rfind("Failed to commit file.", 0), 0u);
    }
    EXPECT_TRUE(file.isDirty());
}

// The header's user version says how every record is read: a file of a newer program is
// refused by name, and a commit of an older file reads each of its records first (so that their
// classes read the older layout) before the program's version goes into the header.
TEST(File, UserVersionsOfOtherPrograms) {
    Scratch dir;
    std::string path = dir.path("versions.of");
    {
        OFile file(path.c_str(), 1, nullptr);
        file.attach(new Node("a", 1), false);
        file.attach(new Node("b", 2), false);
        file.commit(false, false);
    }
    std::vector<uint8_t> good = readFile(path);
    std::vector<uint8_t> bytes = good;
    putLe32(bytes, 8, uint32_t(OFile::userSourceVersion() + 1));
    writeFile(path, bytes);
    try {
        OFile file(path.c_str(), 4, nullptr);
        ADD_FAILURE() << "opened a newer file";
    } catch (const OFileIOErr &error) {
        EXPECT_EQ(std::string(error.why()),
                  path + ": The application file has a newer version than thisprogram.");
    }
    bytes = good;
    putLe32(bytes, 8, 1);
    writeFile(path, bytes);
    {
        OFile file(path.c_str(), 2, nullptr);
        int32_t before = OFile::_objectCacheCount;
        file.attach(new Node("c", 3), false);
        file.commit(false, false);
        EXPECT_EQ(OFile::_objectCacheCount, before + 3); // a, b and the new c
    }
    EXPECT_EQ(le32(readFile(path), 8), uint32_t(OFile::userSourceVersion()));
    // A record that cannot be read fails the commit, which leaves the older file as it was.
    bytes = good;
    putLe32(bytes, 8, 1);
    putLe32(bytes, 100, 0x7FFFFFFF); // the first record's name length
    writeFile(path, bytes);
    {
        OFile file(path.c_str(), 2, nullptr);
        file.attach(new Node("c", 3), false);
        EXPECT_THROW(file.commit(false, false), OFileErr);
    }
    EXPECT_EQ(readFile(path), bytes);
}

} // namespace
} // namespace OFILE::test
