// DBG_LOCATION: one call frame at a stop, with its registers, its source line and its caller.
//
// The innermost frame reads the chip's registers that DWARF numbers 0 to 15 name (AR0-AR7,
// GR0-GR7); each caller is unwound from its callee through the .debug_frame rules at the callee's
// PC, and the whole chain is built when the innermost frame is made (at most 1000 callers).
// Reading a register of a frame gives that frame's value; writing one in a caller writes where
// the callee keeps it (a stack word or another register). Each frame carries its scope tree.
#pragma once

#include "debugger/kvdbg/ScopeTree.h"

#include <cstdint>
#include <memory>

class DBG_ENGINE;
class DBG_UNICHIP;
class Dwarf_Debug;
class Dwarf_CU;
class Dwarf_Fde;
struct Dwarf_Frame;

// Values and valid flags by DWARF register number; 16 the return address, 17 the CFA.
struct DBG_REGISTERS {
    static constexpr int kCount = 18;
    uint32_t value[kCount] = {};
    int valid[kCount] = {};
};

// Chip register ids of DWARF registers 0 to 15.
inline constexpr uint8_t kDwarfToChip[DBG_REGISTERS::kCount] = {0,  1,  2,  3,  4,  5,  6,  7, 16,
                                                                17, 18, 19, 20, 21, 22, 23, 0, 0};

class DBG_LOCATION {
public:
    static constexpr int kMaxDepth = 1000;

    // The innermost frame at `pc` with its whole caller chain.
    DBG_LOCATION(uint32_t pc, DBG_ENGINE *engine);
    ~DBG_LOCATION();
    DBG_LOCATION(const DBG_LOCATION &) = delete;
    DBG_LOCATION &operator=(const DBG_LOCATION &) = delete;

    int isRegister64(int id);
    uint32_t readRegister(int id);
    void readRegister64(int id, uint32_t &first, uint32_t &second);
    void writeRegister(int id, uint32_t value);
    void findLine();

    DBG_LOCATION *caller = nullptr; // owned
    DBG_LOCATION *callee = nullptr;
    std::unique_ptr<DBG_REGISTERS> registers;
    DBG_ENGINE *engine;
    DBG_UNICHIP *chip;
    uint32_t pc = 0;
    Dwarf_Debug *dwarf;
    Dwarf_CU *unit = nullptr;
    Dwarf_Fde *fde = nullptr;
    int fileIndex = 0;
    uint32_t line = 0;
    int hasLine = 0;
    int exactLine = 0;
    DBG_SCOPE_TREE scope{this}; // built on first demand

private:
    DBG_LOCATION(DBG_LOCATION *callee); // a caller frame, before unwinding
    void buildCaller(int depth);
    int unwind(int depth);
    void computeCallerRegisters(const Dwarf_Frame &rules);
    uint32_t &recorded(int dwarfRegister);
};
