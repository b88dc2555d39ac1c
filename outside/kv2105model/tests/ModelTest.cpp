// The model stand-in: which configurations make a device, what its banks hold, and the
// translation of second-generation instructions, checked by decoding the result as the first
// generation's text.
#include "outside/kv2105model/Model.h"
#include "outside/kv2105model/Translate.h"

#include "isa/Decoder.h"
#include "isa/Encoder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const uint32_t kBases[4] = {0, 0x80000000u, 0x10000000u, 0xA0000000u};
const uint32_t kSizes[4] = {0x8000, 0x8000, 0x1000000, 0x1000000};

MODEL_CONFIG config(const uint32_t *bases = kBases, uint32_t count = 4) {
    return {count, bases, kSizes, {0, 0, 0, 0, 0}, 4, {0, 0}};
}

TEST(Model, ConfigurationsAndBanks) {
    EXPECT_EQ(CreateDevice(nullptr), nullptr);
    const MODEL_CONFIG three = config(kBases, 3);
    EXPECT_EQ(CreateDevice(&three), nullptr);
    EXPECT_STREQ(ModelLastError(), "kv2105model: the configuration must name four memory banks");
    const uint32_t misplaced[4] = {0, 0x80000000u, 0x10000001u, 0xA0000000u};
    const MODEL_CONFIG odd = config(misplaced);
    EXPECT_EQ(CreateDevice(&odd), nullptr);

    const MODEL_CONFIG good = config();
    MODEL_DEVICE *device = CreateDevice(&good);
    ASSERT_NE(device, nullptr) << ModelLastError();
    device->reset();
    EXPECT_TRUE(device->fits(0, 0x10000 * 4, 0)); // 0x8000 units of two words
    EXPECT_FALSE(device->fits(0xFFFF, 8, 0));
    EXPECT_TRUE(device->fits(0xA0000000u + 0xFFFF, 4, 0));
    EXPECT_FALSE(device->fits(0x20000000u, 4, 0));
    EXPECT_FALSE(device->fits(0, 3, 0));
    const uint32_t words[2] = {1, 2};
    device->write(words, 0, 0x10000000u, 8);
    uint32_t back[2] = {};
    device->read(back, 0, 0x10000000u, 8);
    EXPECT_EQ(back[1], 2u);
    EXPECT_THROW(device->read(back, 0, 0x20000000u, 4), const char *);
    uint32_t value = 0x1234;
    device->setRegister(1, 7, &value);
    value = 0;
    device->getRegister(1, 7, &value);
    EXPECT_EQ(value, 0x1234u);
    EXPECT_THROW(device->getRegister(9, 0, &value), const char *);
    SysDestroy();
}

// The vector unit's groups and queues of a fresh device: nb2 is a register, the synapse layout
// sb2 is read from SB's even bits (which a store keeps), the rows and queues are empty.
TEST(Model, VectorUnitGroupsAndQueues) {
    const MODEL_CONFIG good = config();
    MODEL_DEVICE *device = CreateDevice(&good);
    ASSERT_NE(device, nullptr) << ModelLastError();
    device->reset();
    uint32_t value[2] = {0x12345678, 0};
    device->setRegister(25, 0, value);
    value[0] = 0xFFFFFFFF;
    device->setRegister(15, 0, value);
    struct Row {
        int group, index;
        uint32_t low, high;
    };
    for (const Row &r : {Row{25, 0, 0x12345678, 0}, Row{15, 0, 0xAAAAAAAA, 0}, Row{27, 0, 0, 0},
                         Row{28, 0, 0, 0}, Row{29, 31, 0, 0}, Row{30, 0, 0, 0}, Row{32, 0, 0, 0}}) {
        uint32_t got[2] = {7, 7};
        device->getRegister(r.group, r.index, got);
        EXPECT_EQ(got[0], r.low) << r.group;
        if (r.group == 29 || r.group == 32) {
            EXPECT_EQ(got[1], r.high) << r.group;
        }
    }
    for (const Row &r : {Row{29, 32, 0, 0}, Row{31, 0, 0, 0}, Row{27, 1, 0, 0}, Row{33, 0, 0, 0}})
        EXPECT_THROW(device->getRegister(r.group, r.index, value), const char *) << r.group;
    EXPECT_THROW(device->setRegister(29, 0, value), const char *);
    uint64_t entries[32];
    uint32_t count = 5;
    device->readQueue(1, entries, &count);
    EXPECT_EQ(count, 0u);
    EXPECT_THROW(device->readQueue(2, entries, &count), const char *);
    SysDestroy();
}

TEST(Model, TranslationThroughTheText) {
    struct Row {
        const char *second; // a second-generation text
        const char
            *first; // its translation read as first-generation text (the marker stays), or null
    };
    const Row rows[] = {
        {"  return with  nul ", "  return with  nul "},
        {" gr1=pc set with  nul ", " gr1=rx set with  nul "},
        {" ar7=00008000 set with  nul ", " ar7=00008000 set with  nul "},
        {" gr1=gr0 set with  nul ", " gr1=gr0 set with  nul "},
        {" nbl=gr0 set with  nul ", " nb1l=gr0 set with  nul "},
        {" [ar0]=pc with  nul ", " [ar0]=rx with  nul "},
        {" pr3=gr0 set with  nul ", nullptr},
        {" pcr=gr0 set with  nul ", nullptr},
    };
    Translator translator;
    for (const Row &row : rows) {
        const auto words = mnemonic::encodeListing(row.second, mnemonic::Generation::KV2105);
        ASSERT_TRUE(words) << row.second;
        const uint32_t next = words->size() > 1 ? (*words)[1] : 0;
        const Translation &t = translator.of((*words)[0], next);
        EXPECT_EQ(t.text, row.second);
        EXPECT_EQ(t.executable, row.first != nullptr) << row.second;
        if (!row.first || !t.executable)
            continue;
        char text[mnmBufferSize];
        mnmPut(text, t.word[0], t.word[1], 0);
        EXPECT_STREQ(text, row.first);
        EXPECT_EQ(&translator.of((*words)[0], next), &t); // kept
    }
}

} // namespace
