// The encoding direction of the decoder: instruction text back into instruction words.
//
// The encoder is the decoder read backwards. For each generation it decodes every first half
// (bits 16-30, with a marked constant word) and every scalar part (bits 0-15) once, and keeps
// the first bits that print each text; encoding looks a text up there. So every text the decoder
// prints assembles to words that print that text again, and the two directions cannot drift
// apart. Texts are compared as token sequences, so blanks do not matter; the constant word of a
// two-word instruction stands in a text as the token "%c". A vector instruction's text is its
// data movement ("rep N ...", from bits 0, 13-20 and 22-28), " with " and its vector operation
// (bits 1-12); the two are decoded apart in the same way, and the word 0 alone prints "vnul".
//
// `encodeListing` reads one line in the decoder's own form: the marker character (bit 31), the
// first half, " with " and the scalar part (or a vector instruction's two parts), constants as
// eight hexadecimal digits.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace mnemonic {

// The chip generations the encoder knows: the first generation, the first generation in KV2104
// mode (address forms of the second generation) and the second generation.
enum class Generation { KV2103, KV2104, KV2105 };

struct Token {
    enum Kind { Word, Number, Punct, String };
    Kind kind;
    std::string text; // a string token holds its contents, quotes and escapes resolved
};

// Splits instruction or statement text into tokens: words (letters, digits, '_', '.', '$', not
// beginning with a digit), numbers (a digit, then letters, digits and points; an exponent sign
// after 'e' belongs to the number when the number has a point), double-quoted strings ("" is a
// quote, \\ a backslash, \ooo an octal byte) and punctuation (the longest of the operators the
// texts use). Answers false with `error` set on an unterminated string or an unknown character.
bool tokenize(std::string_view text, std::vector<Token> &out, std::string &error);

// The tokens joined by single blanks: the form texts are looked up in.
std::string joinTokens(const std::vector<Token> &tokens);

class Encoder {
public:
    // The encoder of a generation, built on first use.
    static const Encoder &of(Generation generation);

    // Bits 16-30 of the instruction whose first half reads `key`.
    std::optional<uint32_t> firstHalf(const std::string &key) const;
    // Bits 0-15 of the scalar part that reads `key`.
    std::optional<uint32_t> scalarPart(const std::string &key) const;
    // Bits 0, 13-20 and 22-28 of the vector instruction whose data movement reads `key`.
    std::optional<uint32_t> vectorMove(const std::string &key) const;
    // Bits 1-12 of the vector operation that reads `key`.
    std::optional<uint32_t> vectorOperation(const std::string &key) const;
    // Whether `word` is a register name of either generation or a word of some first-half text
    // outside its condition.
    bool isKeyword(const std::string &word) const { return keywords_.count(word) != 0; }
    // Bit 31 for the marker character the decoder shows ('*' or ' ').
    uint32_t markerBit(char marker) const;
    Generation generation() const { return generation_; }

private:
    explicit Encoder(Generation generation);
    Generation generation_;
    std::unordered_map<std::string, uint32_t> first_;
    const std::unordered_map<std::string, uint32_t> *scalar_ = nullptr;
    // The vector tables, made on first use (most texts have no vector instruction).
    void makeVectorTables() const;
    mutable std::once_flag vectorOnce_;
    mutable std::unordered_map<std::string, uint32_t> vectorMove_;
    mutable const std::unordered_map<std::string, uint32_t> *vectorOperation_ = nullptr;
    std::unordered_set<std::string> keywords_;
};

// The words of one line in the decoder's form; nothing when the line is not such a text.
std::optional<std::vector<uint32_t>> encodeListing(std::string_view line, Generation generation);

} // namespace mnemonic
