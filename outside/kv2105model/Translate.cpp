// Translation through the instruction text: the decoder prints the second-generation word, the
// register names that the generations spell differently are renamed, and the encoder of the
// KV2104 mode reads the text back. What that encoder cannot read has no first-generation form.
#include "outside/kv2105model/Translate.h"

#include "emulator/Korchip.h"

#include "isa/Decoder.h"
#include "isa/Encoder.h"
#include "isa/InstructionSet.h"

#include <cctype>
#include <cstring>

namespace {

bool isNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Replaces the whole word `from` by `to` in text[begin, end); answers the new end.
size_t rename(std::string &text, size_t begin, size_t end, const char *from, const char *to) {
    const size_t length = std::strlen(from);
    for (size_t at = text.find(from, begin); at != std::string::npos && at + length <= end;
         at = text.find(from, at + 1)) {
        const bool before = at == 0 || !isNameChar(text[at - 1]);
        const bool after = at + length == text.size() || !isNameChar(text[at + length]);
        if (before && after) {
            text.replace(at, length, to);
            end = end + std::strlen(to) - length;
        }
    }
    return end;
}

// The second generation reads the program counter as "pc" where the first reads "rx", and
// writes the NB register as "nb", "nbl", "nbh" where the first writes "nb1", "nb1l", "nb1h".
// Names before the first '=' of the first half are written, names after it are read.
std::string firstGenerationText(std::string text) {
    const size_t with = text.find(" with ");
    size_t end = with == std::string::npos ? text.size() : with;
    const size_t assign = text.find('=');
    if (assign != std::string::npos && assign < end) {
        size_t written = assign;
        written = rename(text, 0, written, "nb", "nb1");
        written = rename(text, 0, written, "nbl", "nb1l");
        written = rename(text, 0, written, "nbh", "nb1h");
        end += written - assign;
        rename(text, written, end, "pc", "rx");
    }
    return text;
}

} // namespace

const Translation &Translator::of(uint32_t word, uint32_t next) {
    // Only a two-word instruction depends on the word after it; the length is the class
    // table's, the same in both generations.
    const bool twoWords = isa::instructionWords(word) == 2;
    auto [entry, fresh] = cache_.try_emplace(twoWords ? word | uint64_t(next) << 32 : word);
    Translation &t = entry->second;
    if (!fresh)
        return t;
    char text[mnmBufferSize];
    t.words = uint8_t(mnmPut(text, word, next, 1));
    t.text = text;
    const auto encoded =
        mnemonic::encodeListing(firstGenerationText(t.text), mnemonic::Generation::KV2104);
    if (encoded && encoded->size() == t.words) {
        t.executable = true;
        t.word[0] = (*encoded)[0];
        if (t.words == 2)
            t.word[1] = (*encoded)[1];
    }
    return t;
}

const Translation *Translator::step(Korchip &chip,
                                    const std::function<bool(uint32_t address)> &inMemory) {
    const uint32_t pc = chip.getPC();
    if (!inMemory(pc)) {
        chip.stepInstruction();
        return nullptr;
    }
    const uint32_t original[2] = {chip.readWord(pc), inMemory(pc + 1) ? chip.readWord(pc + 1) : 0};
    const Translation &t = of(original[0], original[1]);
    if (!t.executable)
        return &t;
    const unsigned swapped =
        t.word[0] != original[0] || (t.words == 2 && t.word[1] != original[1]) ? t.words : 0;
    for (unsigned i = 0; i < swapped; ++i)
        chip.writeWord(pc + i, t.word[i]);
    const auto restore = [&] {
        for (unsigned i = 0; i < swapped; ++i)
            if (chip.readWord(pc + i) == t.word[i])
                chip.writeWord(pc + i, original[i]);
    };
    try {
        chip.stepInstruction();
    } catch (...) {
        restore();
        throw;
    }
    restore();
    return nullptr;
}
