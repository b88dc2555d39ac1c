// The simulation model of the second-generation chip that the emulator plug-ins drive.
//
// `CreateDevice` makes the model's one device from a configuration of memory banks;
// `SysDestroy` releases it. The device executes one instruction per `step` and reaches memory
// and registers by chip word address and by register group. A failing instruction throws either
// a constant text or a pointer to the model's error record (valid until the device's next
// step), whose kind says what failed; a warning record is thrown after an instruction that did
// execute.
#pragma once

#include <cstdint>

// The configuration the device is made from (11 words; the bank tables are pointers).
struct MODEL_CONFIG {
    uint32_t bankCount;
    const uint32_t *bankBases; // word addresses
    const uint32_t *bankSizes; // in 64-bit units, two words each
    uint32_t reserved3[5];
    uint32_t word8;
    uint32_t reserved9[2];
};

struct MODEL_ERROR {
    enum Kind : int32_t { Emulator = -1, InvalidCode = 1, Warning = 2 };
    char text[512];
    int32_t kind;
};

class MODEL_DEVICE {
public:
    virtual ~MODEL_DEVICE() = default;
    // Memory, by word address with counts in bytes (a multiple of 4); space is 0. A range
    // outside the banks throws a constant text.
    virtual void read(void *buffer, int space, uint32_t address, uint32_t bytes) = 0;
    virtual void write(const void *buffer, int space, uint32_t address, uint32_t bytes) = 0;
    virtual int fits(uint32_t address, uint32_t bytes, int space) = 0;
    virtual void fill(uint32_t value, int space, uint32_t address, uint32_t bytes) = 0;
    // Registers by group and index; 32 bits of the value are used, two words for the 64-bit
    // rows of the vector unit's groups (29 the work matrix, 31 vector memory, 32 the shadow
    // matrix).
    virtual void setRegister(int group, int index, const uint32_t *value) = 0;
    virtual void getRegister(int group, int index, uint32_t *value) = 0;
    virtual void setPC(uint32_t address) = 0;
    // The entries of a queue of the vector unit, oldest first (at most 32): 0 the result queue,
    // 1 the weight queue.
    virtual void readQueue(int queue, uint64_t *entries, uint32_t *count) = 0;
    virtual uint32_t getPC(int flag) = 0;
    virtual void reset() = 0;
    virtual void step() = 0;
};

// Null when the device cannot be made; ModelLastError tells why. A device made before is
// released first: the model holds one device at a time.
MODEL_DEVICE *CreateDevice(const MODEL_CONFIG *config);
void SysDestroy();
const char *ModelLastError();
// The model's name: "kv2105model" or "kv2105pumodel".
const char *ModelName();
