// Second-generation instruction words as the first generation's KV2104 mode executes them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>

class Korchip;

struct Translation {
    bool executable = false; // false: the first generation has no such instruction
    uint8_t words = 1;
    uint32_t word[2] = {};
    std::string text; // the instruction's second-generation text
};

class Translator {
public:
    // The translation of the instruction that begins with `word` (`next` the word after it).
    const Translation &of(uint32_t word, uint32_t next);

    // Executes the instruction at the PC of a chip in the KV2104 mode in its first-generation
    // form. Its words are read where `inMemory` says the program's memory holds them (the word
    // after it is 0 where memory ends); the translated words replace them for the one step and
    // are put back after it, also when the step throws, so that memory reads keep seeing the
    // program's own words. At a PC outside memory the chip's own step runs, which faults there.
    // Null once the instruction executed; the translation of an instruction that has no
    // first-generation form, which is not executed. The chip's faults pass through.
    const Translation *step(Korchip &chip, const std::function<bool(uint32_t address)> &inMemory);

private:
    std::unordered_map<uint64_t, Translation> cache_;
};
