// Second-generation instruction words as the first generation's KV2104 mode executes them.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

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
