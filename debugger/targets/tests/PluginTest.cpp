// The target libraries as the host loads them from the kit's lib directory: the library
// objects and targets, the emulator target on the simulation model (a run to a breakpoint,
// registers and memory, the model's warnings and the instructions it cannot execute, a model
// that fails to start, resets), and the board target on the simulated board (connection, the
// driver or the access library missing, a wrong board number, a reset that fails and the
// disconnection after it).
#include "debugger/targets/TargetInterface.h"
#include "emulator/tests/ProgramFile.h"
#include "isa/Encoder.h"
#include "outside/win32/Library.h"
#include "outside/win32/Sync.h"
#include "testing/Scratch.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

std::vector<std::string> lines;
void record(int kind, const char *text) {
    EXPECT_EQ(kind, 2);
    lines.push_back(text);
}
int noHelp(int, int, const char *) { return 0; }
DBG_UI_ARCHDATA services = {record, noHelp};

std::string kit() { return std::getenv("KORVANE"); }

// One loaded target library and one target object of it.
class Plugin {
public:
    explicit Plugin(const std::string &file) {
        module_ = w32::LoadLibrary((kit() + "/lib/" + file).c_str());
        EXPECT_NE(module_, nullptr) << w32::LastLoadError();
        entry = reinterpret_cast<DllGetTargetLibraryProc>(
            w32::GetProcAddress(module_, "DllGetTargetLibrary"));
        library = entry(&services);
        target.reset(library->getTarget(0));
    }
    ~Plugin() {
        if (target && target->chip)
            target->destroyInterface();
        target.reset();
        w32::FreeLibrary(module_);
    }
    DBG_UNICHIP &chip() { return *target->chip; }

    DllGetTargetLibraryProc entry = nullptr;
    DBG_UI_TARGET_LIBRARY *library = nullptr;
    std::unique_ptr<DBG_UI_TARGET> target;

private:
    w32::HMODULE module_ = nullptr;
};

// Second-generation words of instruction texts.
std::vector<uint32_t> code(const std::vector<std::string> &texts) {
    std::vector<uint32_t> words;
    for (const std::string &text : texts) {
        const auto encoded = mnemonic::encodeListing(text, mnemonic::Generation::KV2105);
        EXPECT_TRUE(encoded) << text;
        if (encoded)
            words.insert(words.end(), encoded->begin(), encoded->end());
    }
    return words;
}

constexpr uint32_t kEntry = 0x1000, kEnd = 0x1006;
const std::string kNul = " nul with  nul ";

// Start-up that calls a routine at 0x1100 returning 0x37 in gr0, then loops at 0x1006.
ProgramSpec callingProgram() {
    ProgramSpec spec;
    spec.machine = EM_KV_GEN2;
    spec.entry = kEntry;
    spec.segments = {
        {kEntry, code({" ar7=00008000 set with  nul ", "  call 00001100 with  nul ", kNul, kNul,
                       "  goto 00001006 with  nul ", kNul, kNul})},
        {0x1100, code({" gr0=00000037 set with  nul ", "  return with  nul ", kNul, kNul, kNul})},
    };
    return spec;
}

class EmulatorTarget : public ::testing::Test {
protected:
    void SetUp() override {
        lines.clear();
        unsetenv("KV2105MODEL_FAIL");
    }
    void load(const ProgramSpec &spec) {
        const std::string file = dir / "program.abs";
        writeProgram(file, spec);
        ELF elf(file.c_str(), ELF_CMD_READ);
        plugin.chip().loadProgram(elf);
    }
    kvtest::ScratchDir dir{"emutarget"};
    Plugin plugin{"libkv2105sim.so"};
};

TEST_F(EmulatorTarget, LibraryAndTarget) {
    EXPECT_STREQ(plugin.library->getLibraryName(),
                 "KV2105 Korvane® Software Emulators  v1.00 (libkv2105sim.so)");
    EXPECT_EQ(plugin.library->getCount(), 1u);
    EXPECT_EQ(plugin.library->getTarget(1), nullptr);
    DBG_UI_TARGET &t = *plugin.target;
    EXPECT_EQ(t.name, "Instruction level KV2105 emulator");
    EXPECT_EQ(t.chip, nullptr);
    EXPECT_EQ(t.unitIndexTables[0][0], 0);
    EXPECT_EQ(t.unitIndexTables[1][0], 1);
    EXPECT_EQ(t.unitIndexTables[1][1], 0);
    EXPECT_EQ(t.machineSpecifics->unitCount, 2u);
    EXPECT_EQ(t.instrLength(0x40000000), 2u);
    EXPECT_EQ(t.instrLength(0x50000000), 1u);
    // The export hands out the same object again, with the new services.
    DBG_UI_ARCHDATA other = {nullptr, noHelp};
    EXPECT_EQ(plugin.entry(&other), plugin.library);
    EXPECT_EQ(plugin.library->services.output, nullptr);
    EXPECT_EQ(plugin.entry(&services), plugin.library);
    EXPECT_EQ(plugin.library->services.output, services.output);

    Plugin pu("libkv2105pusim.so");
    EXPECT_STREQ(pu.library->getLibraryName(),
                 "KV2105PU Korvane® Software Emulators  v1.00 (libkv2105pusim.so)");
    EXPECT_EQ(pu.target->name, "Instruction level KV2105PU emulator");
}

TEST_F(EmulatorTarget, RunToABreakpointAndReadTheChip) {
    ASSERT_EQ(plugin.target->createInterface(), 1);
    EXPECT_EQ(lines,
              std::vector<std::string>{"Instruction level KV2105 emulator: instance was created"});
    load(callingProgram());
    DBG_UNICHIP &chip = plugin.chip();
    EXPECT_EQ(chip.getMachine(), 18);
    EXPECT_EQ(chip.getPC(), kEntry);
    chip.setBreakpoint(kEnd);
    chip.run();
    EXPECT_EQ(chip.getEvent()->kind, 1);
    EXPECT_EQ(chip.getEvent()->address, kEnd);
    EXPECT_EQ(chip.getRegister(16), 0x37u); // GR0
    EXPECT_EQ(chip.getRegister(7), 0x8000u);
    uint32_t high = 0, low = 0;
    chip.getRegister64(32, high, low); // GAR0: GR0 low, AR0 high on this target
    EXPECT_EQ(low, 0x37u);
    EXPECT_THROW(chip.getRegister64(45, high, low), DEBUG_ERROR);
    EXPECT_THROW(chip.getRegister(32), DEBUG_ERROR);
    // Memory reads give the program's own words.
    EXPECT_EQ(chip.readWord(0x1101), 0x37u);
    EXPECT_EQ(chip.readWord(0x1102), code({"  return with  nul "})[0]);
    uint32_t block[3] = {1, 2, 3};
    chip.readBlock(block, 0x7FFFFFFF, 3); // outside every bank
    EXPECT_EQ(block[0], 0xFFFFFFFFu);
    EXPECT_EQ(block[1], 2u);
    EXPECT_THROW(chip.writeBlock(block, 0x7FFFFFFF, 3), DEBUG_ERROR);
    EXPECT_EQ(chip.readWord(0x10000000 + 5), 0xBBBBBBBBu); // the second local bank
}

TEST_F(EmulatorTarget, WarningsRunOnAndUnknownCodeStops) {
    ASSERT_EQ(plugin.target->createInterface(), 1);
    // An odd stack pointer: a warning before every instruction after the first.
    ProgramSpec odd;
    odd.machine = EM_KV_GEN2;
    odd.entry = kEntry;
    odd.segments = {{kEntry, code({" ar7=00008001 set with  nul ", kNul, kNul, kNul, kNul,
                                   "  goto 00001006 with  nul ", kNul, kNul})}};
    load(odd);
    DBG_UNICHIP &chip = plugin.chip();
    chip.setBreakpoint(kEnd);
    chip.run();
    EXPECT_EQ(chip.getEvent()->kind, 1);

    ProgramSpec unknown;
    unknown.machine = EM_KV_GEN2;
    unknown.entry = kEntry;
    unknown.segments = {{kEntry, code({" pcr=gr0 set with  nul ", kNul})}};
    load(unknown);
    chip.run();
    const DEBUG_UNIC_EVENT *event = chip.getEvent();
    EXPECT_EQ(event->kind, 2);
    EXPECT_EQ(event->address, kEntry);
    const std::string text = event->what();
    EXPECT_EQ(text.rfind("Попытка выполнить некорректный код, цель невалидна: ", 0), 0u) << text;
    EXPECT_NE(text.find("pcr=gr0"), std::string::npos) << text;
    EXPECT_EQ(chip.getPC(), kEntry); // nothing was executed
}

TEST_F(EmulatorTarget, AStopFromAnotherThreadEndsARunThatNeverStops) {
    ASSERT_EQ(plugin.target->createInterface(), 1);
    ProgramSpec loop;
    loop.machine = EM_KV_GEN2;
    loop.entry = kEntry;
    loop.segments = {{kEntry, code({"  goto 00001000 with  nul ", kNul, kNul})}};
    load(loop);
    DBG_UNICHIP &chip = plugin.chip();
    w32::Thread worker([&] { chip.run(); });
    for (int i = 0; i < 1000 && !chip.isRunning(); ++i)
        worker.wait(10);
    EXPECT_EQ(chip.isRunning(), 1);
    EXPECT_THROW(chip.getPC(), DEBUG_ERROR_RUNNED);
    EXPECT_EQ(chip.stop(0), 1);
    while (!worker.wait(10)) // a run that had not begun yet takes the next stop
        chip.stop(0);
    EXPECT_EQ(chip.getEvent()->kind, 4);
    EXPECT_LT(chip.getEvent()->address - kEntry, 4u);
}

TEST_F(EmulatorTarget, ProgramsTheModelRefuses) {
    ASSERT_EQ(plugin.target->createInterface(), 1);
    ProgramSpec first = returning(1, kEntry); // machine 17
    EXPECT_THROW(load(first), DEBUG_ERROR_DIFF_TARGETMACHINE);
    ProgramSpec outside = callingProgram();
    outside.segments[1].address = 0x20000000; // between the second local bank and 0x80000000
    EXPECT_THROW(load(outside), DEBUG_ERROR_UNIC_MEMORY);
    EXPECT_EQ(plugin.chip().hasProcess(), 0);
}

TEST_F(EmulatorTarget, AFailingModelAndResets) {
    setenv("KV2105MODEL_FAIL", "1", 1);
    EXPECT_EQ(plugin.target->createInterface(), 0);
    EXPECT_EQ(plugin.target->chip, nullptr);
    unsetenv("KV2105MODEL_FAIL");
    ASSERT_EQ(plugin.target->createInterface(), 1);
    load(callingProgram());
    EXPECT_EQ(plugin.target->createInterface(), 1); // a fresh device, the process stays
    EXPECT_EQ(plugin.chip().hasProcess(), 1);
    EXPECT_EQ(plugin.target->resetInterface(), 1);
    EXPECT_EQ(plugin.chip().hasProcess(), 0);
    // A reset whose new device cannot be made says so.
    setenv("KV2105MODEL_FAIL", "1", 1);
    EXPECT_EQ(plugin.target->resetInterface(), 0);
    unsetenv("KV2105MODEL_FAIL");
    EXPECT_EQ(plugin.target->chip, nullptr);
    EXPECT_EQ(plugin.target->destroyInterface(), 1);
    const std::string name = "Instruction level KV2105 emulator: ";
    EXPECT_EQ(lines, (std::vector<std::string>{
                         name + "instance was not created: kv2105model: the device cannot be "
                                "started (KV2105MODEL_FAIL)",
                         name + "instance was created", name + "instance was updated",
                         name + "instance was destroyed", name + "instance was created",
                         name + "instance was destroyed",
                         name + "instance was not created: kv2105model: the device cannot be "
                                "started (KV2105MODEL_FAIL)",
                         name + "instance was destroyed"}));
}

TEST_F(EmulatorTarget, Settings) {
    setenv("XDG_CONFIG_HOME", dir.path().c_str(), 1);
    w32::HKEY key = nullptr;
    ASSERT_EQ(
        w32::RegCreateKey(w32::HKEY_CURRENT_USER, "prefs", w32::KEY_ALL_ACCESS, &key, nullptr), 0);
    EXPECT_EQ(plugin.target->readSettings(key), 0); // nothing stored yet
    EXPECT_EQ(plugin.target->writeSettings(key), 1);
    uint32_t value = 0;
    w32::DWORD size = 4, type = 0;
    EXPECT_EQ(w32::RegQueryValue(key, "memoryBanksSize", &type, &value, &size), 0);
    EXPECT_EQ(value, 0x80000u);
    // A value of another type or size is not taken.
    w32::RegSetValue(key, "memoryBanksSize", w32::REG_SZ, "12", 3);
    EXPECT_EQ(plugin.target->readSettings(key), 0);
    w32::RegCloseKey(key);
}

class BoardTarget : public ::testing::Test {
protected:
    void SetUp() override {
        lines.clear();
        setenv("PB8810SIM", "1", 1);
    }
    void TearDown() override { setenv("KORVANE", kitPath.c_str(), 1); }
    const std::string kitPath = kit();
    const std::string name = "KV2106 processor on PB8810 board: ";
    kvtest::ScratchDir dir{"boardtarget"};
};

TEST_F(BoardTarget, ConnectsAndDisconnects) {
    Plugin plugin("libkv2106pb8810.so");
    EXPECT_STREQ(plugin.library->getLibraryName(),
                 "PB8810 board with KV2106 Korvane® (libkv2106pb8810.so)");
    EXPECT_EQ(plugin.target->name, "KV2106 processor on PB8810 board");
    ASSERT_EQ(plugin.target->createInterface(), 1);
    EXPECT_EQ(plugin.chip().getMachine(), 0xFA32);
    CTargetSpecPage **pages = nullptr;
    unsigned count = 0;
    plugin.target->createSpecPages(pages, count);
    ASSERT_EQ(count, 1u);
    pages[0]->refresh(0);
    delete pages[0];
    delete[] pages;
    EXPECT_EQ(plugin.target->destroyInterface(), 1);
    EXPECT_EQ(plugin.target->chip, nullptr);
    EXPECT_EQ(lines, (std::vector<std::string>{
                         name + "resetting device # 0... successful,\n\tconnected to device # 0, "
                                "processor # 0.",
                         name + "disconnected from device # 0, processor # 0."}));
}

TEST_F(BoardTarget, NoDriverNoLibraryAndAWrongBoard) {
    Plugin plugin("libkv2106pb8810.so");
    unsetenv("PB8810SIM");
    EXPECT_EQ(plugin.target->createInterface(), 0);
    setenv("PB8810SIM", "1", 1);
    setenv("KORVANE", dir.path().c_str(), 1); // a kit without the access library
    EXPECT_EQ(plugin.target->createInterface(), 0);
    setenv("KORVANE", kitPath.c_str(), 1);
    setenv("XDG_CONFIG_HOME", dir.path().c_str(), 1);
    w32::HKEY key = nullptr;
    ASSERT_EQ(
        w32::RegCreateKey(w32::HKEY_CURRENT_USER, "prefs", w32::KEY_ALL_ACCESS, &key, nullptr), 0);
    const uint32_t five = 5;
    w32::RegSetValue(key, "boardNumber", w32::REG_DWORD, &five, 4);
    EXPECT_EQ(plugin.target->readSettings(key), 1);
    w32::RegCloseKey(key);
    EXPECT_EQ(plugin.target->createInterface(), 0);
    EXPECT_EQ(plugin.target->chip, nullptr);
    EXPECT_EQ(lines, (std::vector<std::string>{
                         name + "Can't open pb8810pci driver.\n\t(driver not started (NT) or not "
                                "installed).\n\t(the pb8810pci of this machine is simulated: "
                                "PB8810SIM=1 selects the simulated board).",
                         name + "Error loading access library dll\n\tfile libpb8810load.so not "
                                "found or corrupt",
                         name + "invalid board number"}));
}

TEST_F(BoardTarget, AFailedResetLeavesNothingToFreeTwice) {
    Plugin plugin("libkv2106pb8810.so");
    ASSERT_EQ(plugin.target->createInterface(), 1);
    setenv("KORVANE", dir.path().c_str(), 1); // the monitor image is gone
    EXPECT_EQ(plugin.target->resetInterface(), 0);
    EXPECT_EQ(plugin.target->chip, nullptr);
    EXPECT_EQ(plugin.target->destroyInterface(), 1); // the host's call after a failed reset
    EXPECT_EQ(plugin.target->resetInterface(), 0);   // and a reset while disconnected
    setenv("KORVANE", kitPath.c_str(), 1);
    ASSERT_EQ(plugin.target->createInterface(), 1);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[1], name + "resetting device # 0... can't load debug kernel file");
    EXPECT_EQ(lines[2], name + "disconnected from device # 0, processor # 0.");
}

} // namespace
