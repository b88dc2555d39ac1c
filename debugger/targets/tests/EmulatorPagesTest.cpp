// The emulator's vector unit pages without a display: the layout packing, the column fields
// and row groups a layout makes, the field texts in each display mode, and the pages over a
// scripted device: the registers page shows and writes its values (sb2 only shown), the
// storages count the entries they list, a typed layout changes the matrix page's grid but not
// the model, and a refresh reloads the model's layout.
#include "debugger/targets/EmulatorPages.h"
#include "debugger/targets/MatrixGrid.h"

#include "debugger/kvdbg/dbgcli/ImageChip.h"
#include "outside/kv2105model/Model.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

namespace {

using namespace kvgrid;

TEST(MatrixGrid, LayoutsFieldsAndTexts) {
    EXPECT_EQ(PackLayout(0xAAAAAAAAAAAAAAAAull), 0xFFFFFFFFu);
    EXPECT_EQ(PackLayout(0x5555555555555555ull), 0u);
    EXPECT_EQ(PackLayout(UnpackLayout(0x80000001u)), 0x80000001u);
    EXPECT_EQ(UnpackLayout(1), 2u);

    EXPECT_EQ(ColumnFields(0), std::vector<int>{64});
    EXPECT_EQ(ColumnFields(uint64_t(1) << 62), (std::vector<int>{1, 63}));
    EXPECT_EQ(ColumnFields(uint64_t(1) << 31), (std::vector<int>{32, 32}));
    EXPECT_EQ(RowGroups(0), std::vector<int>{32});
    EXPECT_EQ(RowGroups(1u << 16), (std::vector<int>{16, 16}));

    struct Case {
        uint64_t row;
        int offset, width, mode;
        const char *text;
    };
    for (const Case &c : {Case{0xFF00000000000000ull, 0, 8, kSigned, "-1"},
                          Case{0xFF00000000000000ull, 0, 8, kUnsigned, "255"},
                          Case{0xFF00000000000000ull, 0, 8, kHex, "ff"},
                          Case{0xC000000000000000ull, 0, 2, kHex, "3"}, // no leading zeros
                          Case{0x8000000000000000ull, 0, 1, kSigned, "1"},
                          Case{0x00F0000000000000ull, 8, 4, kHex, "f"},
                          Case{0x0000000000000005ull, 32, 32, kHex, "00000005"}})
        EXPECT_EQ(FieldText(c.row, c.offset, c.width, c.mode), c.text)
            << c.row << " " << c.offset << " " << c.width << " " << c.mode;
}

// A device holding the groups the pages read. As the model, it refuses to write the groups it
// only reads (sb2, the matrices' rows, vector memory) and records what it refused.
class ScriptedDevice : public MODEL_DEVICE {
public:
    void read(void *, int, uint32_t, uint32_t) override {}
    void write(const void *, int, uint32_t, uint32_t) override {}
    int fits(uint32_t, uint32_t, int) override { return 1; }
    void fill(uint32_t, int, uint32_t, uint32_t) override {}
    void setRegister(int group, int index, const uint32_t *value) override {
        if (group >= 27 && group <= 32) {
            refused.push_back(group);
            throw "no such register";
        }
        groups[{group, index}] = *value;
    }
    void getRegister(int group, int index, uint32_t *value) override {
        const auto it = groups.find({group, index});
        if (it == groups.end())
            throw "no such register";
        value[0] = uint32_t(it->second);
        value[1] = uint32_t(it->second >> 32);
    }
    void setPC(uint32_t) override {}
    void readQueue(int queue, uint64_t *entries, uint32_t *count) override {
        const std::vector<uint64_t> &q = queues[queue ? 1 : 0];
        std::copy(q.begin(), q.end(), entries);
        *count = uint32_t(q.size());
    }
    uint32_t getPC(int) override { return 0; }
    void reset() override {}
    void step() override {}
    std::map<std::pair<int, int>, uint64_t> groups;
    std::vector<uint64_t> queues[2];
    std::vector<int> refused;
};

QApplication &application() {
    static int argc = 1;
    static char name[] = "kv_emupages_test";
    static char *argv[] = {name, nullptr};
    static QApplication *app = new QApplication(argc, argv);
    return *app;
}

TEST(EmulatorPages, RegistersAndMatrixOverTheDevice) {
    application();
    ScriptedDevice device;
    DBG_IMAGE_CHIP chip("p");
    chip.setRegister(58, 0x58);
    device.groups[{25, 0}] = 0x22222222;
    device.groups[{26, 0}] = 0x11111111;
    device.groups[{15, 0}] = 0x2; // packed bit 0
    device.groups[{16, 0}] = 0;
    device.groups[{29, 3}] = 0xFF00000000000000ull;
    device.groups[{27, 0}] = 0x8; // sb2: packed bit 1
    device.groups[{28, 0}] = 0;
    CTargetSpecPage **pages = nullptr;
    unsigned count = 0;
    CreateEmulatorPages(&device, &chip, nullptr, pages, count);
    ASSERT_EQ(count, 4u);
    QWidget host;
    auto *registers = static_cast<CTEmuSpecRegisters *>(pages[0]);
    QWidget *window = registers->createWindow(&host);
    EXPECT_EQ(registers->form().value(1056), "00000058");
    EXPECT_EQ(registers->form().value(1007), "1111111122222222");
    EXPECT_EQ(registers->form().value(1006), "00000001");
    EXPECT_EQ(registers->form().value(1060), "00000000");
    // An edit is written at once: the first edit is f1cr.
    QLineEdit *f1cr = window->findChildren<QLineEdit *>().at(0);
    f1cr->setFocus();
    f1cr->selectAll();
    QTest::keyClicks(f1cr, "abc");
    EXPECT_EQ(chip.getRegister(58), 0xabcu);
    // sb1 is written to its groups as a layout; sb2 is shown but takes no typing, so the page
    // never asks the model for the write it refuses.
    const QList<QLineEdit *> edits = window->findChildren<QLineEdit *>();
    QLineEdit *sb1 = edits.at(4), *sb2 = edits.at(5);
    sb1->selectAll();
    QTest::keyClicks(sb1, "3");
    EXPECT_EQ((device.groups[{15, 0}]), 0xAu);
    EXPECT_EQ(registers->form().value(1011), "00000002");
    EXPECT_TRUE(sb2->isReadOnly());
    sb2->setFocus();
    sb2->selectAll();
    QTest::keyClicks(sb2, "8000");
    EXPECT_EQ(sb2->text(), "00000002");
    EXPECT_EQ(registers->form().value(1011), "00000002");
    EXPECT_EQ(device.refused, std::vector<int>{});

    auto *work = static_cast<CTEmuSpecMatrix *>(pages[3]);
    work->createWindow(&host);
    EXPECT_EQ(work->row(3), 0xFF00000000000000ull);
    EXPECT_EQ(work->nb(), 0x1111111122222222ull);
    QLineEdit *synapse = work->createWindow(&host)->findChildren<QLineEdit *>().at(1);
    synapse->selectAll();
    QTest::keyClicks(synapse, "8000");
    EXPECT_EQ(work->sb(), 0x8000u);
    EXPECT_EQ((device.groups[{27, 0}]), 0x8u); // the model keeps its layout
    work->refresh(0);
    EXPECT_EQ(work->sb(), 2u);
    for (unsigned i = 0; i < count; ++i)
        delete pages[i];
    delete[] pages;
}

// The storages: vector memory from its groups, the queues' entries oldest first, and each
// queue's counter the count of the entries it lists, also where INTR's count bits say other.
TEST(EmulatorPages, TheStoragesCountWhatTheyList) {
    application();
    ScriptedDevice device;
    device.groups[{30, 0}] = 1;
    device.groups[{31, 0}] = 0x0123456789abcdefull;
    device.queues[1] = {1, 0xffffffffffffffffull};
    CTEmuSpecStorages storages(&device, nullptr);
    QWidget host;
    storages.createWindow(&host);
    struct Row {
        uint32_t intr;
        std::vector<uint64_t> results;
        const char *count, *list;
    };
    for (const Row &r : {Row{1u << 11, {5}, "1", "0000000000000005\n"},
                         Row{0, {5, 6}, "2", "0000000000000005\n0000000000000006\n"},
                         Row{3u << 11 | 1u << 10, {}, "0", ""}}) {
        device.groups[{12, 0}] = r.intr;
        device.queues[0] = r.results;
        storages.refresh(0);
        EXPECT_EQ(storages.form().value(1024), r.count) << r.intr;
        EXPECT_EQ(storages.form().value(1023), r.list) << r.intr;
        EXPECT_EQ(storages.form().value(1022), "1");
        EXPECT_EQ(storages.form().value(1020), "0123456789abcdef\n");
        EXPECT_EQ(storages.form().value(1026), "2");
        EXPECT_EQ(storages.form().value(1025), "0000000000000001\nffffffffffffffff\n");
    }
}

} // namespace
