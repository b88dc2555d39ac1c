// DBG_IMAGE_CHIP: dbgcli's test chip: a memory image and a register file standing at one PC.
//
// It never runs: run and step refuse, so the debugger only reads and writes its state. Memory
// is sparse; a word never written reads as 0.
#pragma once

#include "emulator/ChipDebug.h"

#include <cstdint>
#include <fstream>
#include <map>
#include <string>

// Backs the debugger's chip interface with two maps, one for memory words and one for registers,
// plus a PC. loadImage, setPC and setRegister fill that state before an engine attaches;
// afterwards the debugger reads and changes the same maps. Addresses count 32-bit words, not
// bytes.
class DBG_IMAGE_CHIP : public DBG_UNICHIP {
public:
    explicit DBG_IMAGE_CHIP(const char *program) : program(program) {}

    // Raw little-endian words from address 0; false when the file cannot be read.
    bool loadImage(const char *path) {
        std::ifstream in(path, std::ios::binary);
        if (!in)
            return false;
        unsigned char b[4];
        // Each four bytes make one word with the lowest byte first: 01 02 03 04 at the start of
        // the file becomes 0x04030201 at address 0, and the next four go to address 1. One to
        // three bytes left at the end fail the read and are dropped.
        for (uint32_t at = 0; in.read(reinterpret_cast<char *>(b), 4); ++at)
            memory[at] = b[0] | b[1] << 8 | b[2] << 16 | static_cast<uint32_t>(b[3]) << 24;
        return true;
    }

    uint16_t getMachine() override { return 17; }
    void loadProgram(ELF &) override { throw DEBUG_ERROR_UNREALISED(); }
    void setProcessName(const char *name) override { program = name; }
    // The pointer reaches into the string member, so it holds only until setProcessName changes
    // the name or the chip is destroyed.
    const char *getProcessName() override { return program.c_str(); }
    int hasProcess() override { return 1; }
    void closeProcess() override {}
    uint32_t readWord(uint32_t address) override {
        // Looking up with find keeps a read from adding an entry, so dumping a large unwritten
        // range does not grow the map.
        auto it = memory.find(address);
        return it == memory.end() ? 0 : it->second;
    }
    void readDword(uint32_t address, uint32_t &low, uint32_t &high) override {
        low = readWord(address);
        high = readWord(address + 1);
    }
    void writeWord(uint32_t address, uint32_t value) override { memory[address] = value; }
    void writeDword(uint32_t address, uint32_t low, uint32_t high) override {
        writeWord(address, low);
        writeWord(address + 1, high);
    }
    uint32_t *readBlock(uint32_t *buffer, uint32_t address, uint32_t count) override {
        for (uint32_t i = 0; i < count; ++i)
            buffer[i] = readWord(address + i);
        return buffer;
    }
    void writeBlock(const uint32_t *buffer, uint32_t address, uint32_t count) override {
        for (uint32_t i = 0; i < count; ++i)
            writeWord(address + i, buffer[i]);
    }
    void fillBlock(uint32_t address, uint32_t count, uint32_t value) override {
        for (uint32_t i = 0; i < count; ++i)
            writeWord(address + i, value);
    }
    int isRunning() override { return 0; }
    // The one event object is a member, so the pointer lasts as long as the chip and is the same
    // on each call.
    DEBUG_UNIC_EVENT *getEvent() override { return &event; }
    uint32_t getPC() override { return pc; }
    void setPC(uint32_t address) override { pc = address; }
    DEBUG_UNIC_EVENT *step() override { throw DEBUG_ERROR_UNREALISED(); }
    void stepOver() override { throw DEBUG_ERROR_UNREALISED(); }
    void run() override { throw DEBUG_ERROR_UNREALISED(); }
    int stop(int) override { return 1; }
    // Only the low eight bits of the id select a register. One not set before reads as 0, since
    // the map creates it on first access.
    uint32_t getRegister(int id) override { return registers[id & 0xFF]; }
    void getRegister64(int id, uint32_t &high, uint32_t &low) override {
        // A 64-bit id starts at 32 and joins two 32-bit registers sixteen apart: id 34 takes its
        // high word from register 18 and its low word from register 2. Ids below 32 do not name a
        // pair.
        unsigned n = static_cast<unsigned>(id) & 0xFF;
        high = registers[n - 32 + 16];
        low = registers[n - 32];
    }
    void setRegister(int id, uint32_t value) override { registers[id & 0xFF] = value; }
    void setRegister64(int id, uint32_t high, uint32_t low) override {
        unsigned n = static_cast<unsigned>(id) & 0xFF;
        registers[n - 32 + 16] = high;
        registers[n - 32] = low;
    }
    void setBreakpoint(uint32_t) override {}
    void clearBreakpoint(uint32_t) override {}
    void clearBreakpoints() override {}
    int canReadRegister(int) override { return 1; }
    int canWriteRegister(int) override { return 1; }
    int isRegister64(int id) override { return isRegisterId64(id); }
    int isLongInstruction(uint32_t) override { return 0; }
    int isCallAtPC() override { return 0; }
    uint32_t returnAddressOfCall() override { return pc + 2; }
    int isReturnAtPC() override { return 0; }
    int isJumpAtPC() override { return 0; }

private:
    std::string program;
    std::map<uint32_t, uint32_t> memory;
    std::map<unsigned, uint32_t> registers;
    uint32_t pc = 0;
    DEBUG_UNIC_STEPSTOP event{0};
};
