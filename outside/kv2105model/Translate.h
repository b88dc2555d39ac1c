// Second-generation instruction words as the first generation's KV2104 mode executes them.
#pragma once

#include <cstdint>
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

private:
    std::unordered_map<uint64_t, Translation> cache_;
};

// Executes one instruction of a chip in the KV2104 mode in its translated form `t`: the words of
// the instruction at `pc` (`original` as the program has them) are replaced for the one step and
// put back after it, also when the step throws, so that memory reads keep seeing the program's
// own words.
void StepTranslated(Korchip &chip, uint32_t pc, const uint32_t original[2], const Translation &t);
