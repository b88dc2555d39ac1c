// The encoder: tables from decoded texts to instruction bits, and the tokenizer they share.
//
// The tables are made by running the decoder over every first half and every scalar part; the
// constant word of a two-word instruction is decoded as a sentinel value whose eight digits are
// then replaced by "%c". The first bits found for a text are kept, so unused bits come out zero.

#include "isa/Encoder.h"

#include "isa/Decoder.h"
#include "isa/DecoderState.h"
#include "isa/InstructionSet.h"

#include <cctype>
#include <mutex>

namespace mnemonic {

namespace {

constexpr uint32_t kSentinel = 0x5a5a5a5a;
constexpr const char *kSentinelText = "5a5a5a5a";
constexpr std::string_view kNulScalar = " with  nul ";

// Operators, longest first.
constexpr const char *kOperators[] = {
    "*:", "<<", ">>", "++", "--", "+=", "-=", "<>", "<=", ">=", "=", "[", "]", "+", "-",
    ",",  "*",  "<",  ">",  "(",  ")",  ":",  ";",  "{",  "}",  "&", "|", "/", "%", "!"};

bool wordStart(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '$';
}
bool wordChar(char c) { return wordStart(c) || std::isdigit(static_cast<unsigned char>(c)); }

bool isHex8(const std::string &text) {
    if (text.size() != 8)
        return false;
    for (char c : text)
        if (!std::isxdigit(static_cast<unsigned char>(c)) ||
            std::isupper(static_cast<unsigned char>(c)))
            return false;
    return true;
}

// A number that so far reads as digits, an optional point and digits, then 'e' or 'E'.
bool awaitsExponentSign(const std::string &number) {
    if (number.empty() || (number.back() != 'e' && number.back() != 'E'))
        return false;
    bool point = false;
    for (size_t i = 0; i + 1 < number.size(); ++i) {
        if (number[i] == '.' && !point)
            point = true;
        else if (!std::isdigit(static_cast<unsigned char>(number[i])))
            return false;
    }
    return true;
}

// The key of a decoded text; false when the text does not tokenize.
bool keyOf(std::string_view text, std::string &key, std::vector<Token> *tokensOut = nullptr) {
    std::vector<Token> tokens;
    std::string error;
    if (!tokenize(text, tokens, error))
        return false;
    for (Token &t : tokens)
        if (t.text == kSentinelText)
            t = {Token::Punct, "%c"};
    key = joinTokens(tokens);
    if (tokensOut)
        *tokensOut = std::move(tokens);
    return true;
}

// The first-generation text of a KV2104-mode word: the second generation's address forms.
std::string kv2104Text(uint32_t word) {
    char text[mnmBufferSize];
    const isa::ClassEncoding &row = isa::classify(word);
    const bool modify = row.form == isa::OperandForm::AddressModify ||
                        row.form == isa::OperandForm::AddressModifyLong;
    mnmPut(text, word, kSentinel, modify ? 1 : 0);
    std::string body(text + 1);
    const unsigned n = isa::field::digit.of(word);
    std::string address;
    if (row.form == isa::OperandForm::MemoryShort && isa::field::mode.of(word) == 3) {
        kv2105 = 1;
        address = make_addr(3, static_cast<int>(n)).get();
        kv2105 = 0;
    } else if (row.form == isa::OperandForm::MemoryLong && isa::field::mode2.of(word) == 3) {
        address = "[ar" + std::to_string(n) + "+" + kSentinelText + "]";
    }
    if (!address.empty()) {
        const size_t at = body.find("[ reserved ]");
        if (at != std::string::npos)
            body.replace(at, 12, address);
    }
    return body;
}

// A vector word's bits from a number of the move's 16 bits: bit 0, then bits 13-20, then 22-28.
uint32_t vectorMoveBits(uint32_t n) {
    return (n & 1) | ((n >> 1) & 0xFF) << 13 | ((n >> 9) & 0x7F) << 22;
}
constexpr uint32_t kSomeOperation = 1u << 11; // a mask: keeps a move's word from being 0
constexpr uint32_t kSomeMove = 1u << 13;      // a repeat count of 2: likewise for an operation

// The two parts of a vector instruction's text; false without its " with ".
bool vectorParts(std::string_view body, std::string_view &move, std::string_view &operation) {
    const size_t with = body.find(" with ");
    if (with == std::string_view::npos)
        return false;
    move = body.substr(0, with);
    operation = body.substr(with + 6);
    return true;
}

// The vector operations, the same in every generation.
const std::unordered_map<std::string, uint32_t> &vectorOperationTable() {
    static const auto *table = [] {
        auto *made = new std::unordered_map<std::string, uint32_t>;
        char text[mnmBufferSize];
        for (uint32_t v = 0; v < 0x1000; ++v) {
            mnmPut(text, kSomeMove | v << 1, 0, 0);
            std::string_view move, operation;
            std::string key;
            if (vectorParts(text + 1, move, operation) && keyOf(operation, key))
                made->emplace(key, v << 1);
        }
        return made;
    }();
    return *table;
}

// The scalar parts, the same in every generation.
const std::unordered_map<std::string, uint32_t> &scalarTable() {
    static const auto *table = [] {
        auto *made = new std::unordered_map<std::string, uint32_t>;
        char text[mnmBufferSize];
        for (uint32_t s = 0; s < 0x10000; ++s) {
            *mnmSPCode(text, s) = '\0';
            std::string key;
            if (keyOf(text, key))
                made->emplace(key, s);
        }
        return made;
    }();
    return *table;
}

} // namespace

bool tokenize(std::string_view text, std::vector<Token> &out, std::string &error) {
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
            continue;
        }
        if (std::isdigit(static_cast<unsigned char>(c))) {
            std::string number;
            while (i < text.size()) {
                const char d = text[i];
                if (wordChar(d)) {
                    number += d;
                    ++i;
                } else if ((d == '+' || d == '-') && awaitsExponentSign(number)) {
                    number += d;
                    ++i;
                } else {
                    break;
                }
            }
            out.push_back({Token::Number, number});
            continue;
        }
        if (wordStart(c)) {
            size_t end = i;
            while (end < text.size() && wordChar(text[end]))
                ++end;
            out.push_back({Token::Word, std::string(text.substr(i, end - i))});
            i = end;
            continue;
        }
        if (c == '"') {
            std::string contents;
            ++i;
            for (;;) {
                if (i >= text.size()) {
                    error = "string without its closing quote";
                    return false;
                }
                const char d = text[i];
                if (d == '"') {
                    if (i + 1 < text.size() && text[i + 1] == '"') {
                        contents += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                if (d == '\\' && i + 1 < text.size()) {
                    if (text[i + 1] == '\\') {
                        contents += '\\';
                        i += 2;
                        continue;
                    }
                    if (i + 3 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '3' &&
                        text[i + 2] >= '0' && text[i + 2] <= '7' && text[i + 3] >= '0' &&
                        text[i + 3] <= '7') {
                        contents +=
                            static_cast<char>((text[i + 1] - '0') * 64 + (text[i + 2] - '0') * 8 +
                                              (text[i + 3] - '0'));
                        i += 4;
                        continue;
                    }
                }
                contents += d;
                ++i;
            }
            out.push_back({Token::String, contents});
            continue;
        }
        bool matched = false;
        for (const char *op : kOperators) {
            const std::string_view o(op);
            if (text.substr(i, o.size()) == o) {
                out.push_back({Token::Punct, std::string(o)});
                i += o.size();
                matched = true;
                break;
            }
        }
        if (!matched) {
            error = std::string("unexpected character '") + c + "'";
            return false;
        }
    }
    return true;
}

std::string joinTokens(const std::vector<Token> &tokens) {
    std::string key;
    for (const Token &t : tokens) {
        if (!key.empty())
            key += ' ';
        key += t.kind == Token::String ? '"' + t.text + '"' : t.text;
    }
    return key;
}

Encoder::Encoder(Generation generation) : generation_(generation) {
    const int k = generation == Generation::KV2105 ? 1 : 0;
    char text[mnmBufferSize];
    // One-word instructions first, so that a text both forms print (a constant word the text
    // does not show) gets the shorter one; instructions before the rows that name no class.
    for (int pass = 0; pass < 3; ++pass)
        for (uint32_t h = 0; h < 0x8000; ++h) {
            const uint32_t word = h << 16;
            const isa::ClassEncoding &row = isa::classify(word);
            if (row.form == isa::OperandForm::Vector)
                continue;
            const int rank = row.cls == isa::InstrClass::Illegal ? 2 : row.words == 2 ? 1 : 0;
            if (rank != pass)
                continue;
            std::string body;
            if (generation == Generation::KV2104) {
                body = kv2104Text(word);
            } else {
                mnmPut(text, word, kSentinel, k);
                body = text + 1;
            }
            if (body.size() < kNulScalar.size() ||
                body.compare(body.size() - kNulScalar.size(), kNulScalar.size(), kNulScalar) != 0)
                continue;
            body.resize(body.size() - kNulScalar.size());
            std::string key;
            std::vector<Token> tokens;
            if (!keyOf(body, key, &tokens))
                continue;
            first_.emplace(key, h);
            // The words of the texts are keywords, except those of a condition ("if v>", "if
            // not carry"), which stand only after "if" and may be names elsewhere.
            bool condition = false;
            for (const Token &t : tokens) {
                if (t.kind != Token::Word)
                    continue;
                if (t.text == "if")
                    condition = true;
                else if (t.text == "goto" || t.text == "call" || t.text == "return" ||
                         t.text == "ireturn" || t.text == "skip" || t.text == "callrel")
                    condition = false;
                if (!condition)
                    keywords_.insert(t.text);
            }
        }
    scalar_ = &scalarTable();
    // Register names of both generations, so that no register is ever read as a name.
    for (int generationFlag = 0; generationFlag < 2; ++generationFlag)
        for (int source = 0; source < 2; ++source)
            for (int index = 0; index < 64; ++index) {
                kv2105 = generationFlag;
                std::string name = DecodeRegister(index, source);
                std::vector<Token> tokens;
                std::string error;
                if (tokenize(name, tokens, error))
                    for (const Token &t : tokens)
                        if (t.kind == Token::Word)
                            keywords_.insert(t.text);
            }
}

const Encoder &Encoder::of(Generation generation) {
    static std::once_flag once[3];
    static const Encoder *encoders[3];
    const int i = static_cast<int>(generation);
    std::call_once(once[i], [&] { encoders[i] = new Encoder(generation); });
    return *encoders[i];
}

std::optional<uint32_t> Encoder::firstHalf(const std::string &key) const {
    auto it = first_.find(key);
    if (it == first_.end())
        return std::nullopt;
    return it->second;
}

std::optional<uint32_t> Encoder::scalarPart(const std::string &key) const {
    auto it = scalar_->find(key);
    if (it == scalar_->end())
        return std::nullopt;
    return it->second;
}

void Encoder::makeVectorTables() const {
    const int k = generation_ == Generation::KV2105 ? 1 : 0;
    char text[mnmBufferSize];
    vectorOperation_ = &vectorOperationTable();
    // The movement of no bits last: with the operation vnul and the marker bit clear it would be
    // the word 0, which prints "vnul" alone; "rep 1 vnul" takes an unprinted register digit.
    for (uint32_t i = 1; i <= 0x10000; ++i) {
        const uint32_t bits = vectorMoveBits(i & 0xFFFF);
        mnmPut(text, bits | kSomeOperation, 0, k);
        std::string_view move, operation;
        std::string key;
        if (vectorParts(text + 1, move, operation) && keyOf(move, key))
            vectorMove_.emplace(key, bits);
    }
}

std::optional<uint32_t> Encoder::vectorMove(const std::string &key) const {
    std::call_once(vectorOnce_, [this] { makeVectorTables(); });
    auto it = vectorMove_.find(key);
    if (it == vectorMove_.end())
        return std::nullopt;
    return it->second;
}

std::optional<uint32_t> Encoder::vectorOperation(const std::string &key) const {
    std::call_once(vectorOnce_, [this] { makeVectorTables(); });
    auto it = vectorOperation_->find(key);
    if (it == vectorOperation_->end())
        return std::nullopt;
    return it->second;
}

uint32_t Encoder::markerBit(char marker) const {
    const bool star = marker == '*';
    const bool second = generation_ == Generation::KV2105;
    return (star == second) ? 0x80000000u : 0u;
}

std::optional<std::vector<uint32_t>> encodeListing(std::string_view line, Generation generation) {
    if (line.empty() || (line[0] != '*' && line[0] != ' '))
        return std::nullopt;
    const Encoder &encoder = Encoder::of(generation);
    const std::string_view body = line.substr(1);
    std::string key;
    if (keyOf(body, key) && key == "vnul") { // the word 0, and only with the marker it shows
        if (encoder.markerBit(line[0]))
            return std::nullopt;
        return std::vector<uint32_t>{0};
    }
    if (key.rfind("rep ", 0) == 0) {
        std::string_view move, operation;
        std::string moveKey, operationKey;
        if (!vectorParts(body, move, operation) || !keyOf(move, moveKey) ||
            !keyOf(operation, operationKey))
            return std::nullopt;
        const auto m = encoder.vectorMove(moveKey);
        const auto v = encoder.vectorOperation(operationKey);
        if (!m || !v)
            return std::nullopt;
        return std::vector<uint32_t>{encoder.markerBit(line[0]) | *m | *v};
    }
    const size_t with = body.find(" with ");
    if (with == std::string_view::npos)
        return std::nullopt;
    std::vector<Token> tokens;
    std::string error;
    if (!tokenize(body.substr(0, with), tokens, error))
        return std::nullopt;
    uint32_t constant = 0;
    for (Token &t : tokens)
        if ((t.kind == Token::Number || t.kind == Token::Word) && isHex8(t.text)) {
            constant = static_cast<uint32_t>(std::stoul(t.text, nullptr, 16));
            t = {Token::Punct, "%c"};
        }
    std::string rightKey;
    if (!keyOf(body.substr(with + 6), rightKey))
        return std::nullopt;
    const auto first = encoder.firstHalf(joinTokens(tokens));
    const auto scalar = encoder.scalarPart(rightKey);
    if (!first || !scalar)
        return std::nullopt;
    const uint32_t word = encoder.markerBit(line[0]) | *first << 16 | *scalar;
    std::vector<uint32_t> words{word};
    if (isa::instructionWords(word) == 2)
        words.push_back(constant);
    return words;
}

} // namespace mnemonic
