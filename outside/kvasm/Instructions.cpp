// Instruction statements: the compiler's texts and the decoder's, into words.
//
// A statement is a first half, " with " and a scalar part, or either alone. Each half is turned
// into the token form the decoder prints, and looked up in the encoder's tables (the decoder
// read backwards), so every word comes from the instruction set's own fields. The compiler's
// spellings that the decoder does not print are rewritten first:
//   push X / pop X            [ar7++] = X / X = [--ar7]
//   arN++ / arN--             arN += 1 / arN += -1 (two words: there is no one-word form)
//   X - c, X -= c             X + (-c), X += (-c)
//   arN = arN + c, arN = arN - c   arN += c, arN += (-c)
//   arN,grN (a pair)          grN,arN
//   pc (read)                 rx
//   if u< / if u>=            if not carry / if carry
//   delayed                   (no bits: the delay slots are the assembler's business)
//   A xor not B               not A xor B
//   A >> 0 (any kind)         A << 0
// A lone scalar part gets the first half "nul" and the marker "*"; everything else the marker
// " ". A vector instruction ("rep N ... with OPERATION") is its data movement and its vector
// operation, looked up as the decoder prints them; "vnul" alone is the word 0.

#include "outside/kvasm/Kvasm.h"

#include "isa/InstructionSet.h"

namespace kvasm {

namespace {

using mnemonic::Token;

bool is(const Token &t, Token::Kind kind, const char *text) {
    return t.kind == kind && t.text == text;
}
bool isWord(const Token &t, const char *text) { return is(t, Token::Word, text); }
bool isPunct(const Token &t, const char *text) { return is(t, Token::Punct, text); }

const char *const kTransferWords[] = {"goto", "call",    "return", "ireturn",
                                      "skip", "callrel", "delayed"};

bool isTransferWord(const Token &t) {
    for (const char *w : kTransferWords)
        if (isWord(t, w))
            return true;
    return false;
}

// Keys to try for a first half: as written and with any of its register pairs swapped
// (the compiler writes "ar0,gr0", the decoder "gr0,ar0"), each also with pc read as rx.
std::vector<std::string> variants(const std::vector<Token> &tokens,
                                  const mnemonic::Encoder &encoder) {
    std::vector<size_t> pairs;
    for (size_t i = 0; i + 2 < tokens.size(); ++i)
        if (tokens[i].kind == Token::Word && isPunct(tokens[i + 1], ",") &&
            tokens[i + 2].kind == Token::Word && encoder.isKeyword(tokens[i].text) &&
            encoder.isKeyword(tokens[i + 2].text)) {
            pairs.push_back(i);
            i += 2;
        }
    if (pairs.size() > 3)
        pairs.resize(3);
    std::vector<std::string> keys;
    for (unsigned pc = 0; pc < 2; ++pc)
        for (unsigned mask = 0; mask < (1u << pairs.size()); ++mask) {
            std::vector<Token> form = tokens;
            for (size_t k = 0; k < pairs.size(); ++k)
                if (mask & (1u << k))
                    std::swap(form[pairs[k]], form[pairs[k] + 2]);
            if (pc)
                for (Token &t : form)
                    if (isWord(t, "pc"))
                        t.text = "rx";
            keys.push_back(mnemonic::joinTokens(form));
        }
    return keys;
}

// The first half in the decoder's token form; its constant, if any, in `out`.
bool firstHalfKey(const std::vector<SourceToken> &in, const mnemonic::Encoder &encoder,
                  ExpressionReader &expressions, std::vector<Token> &key, Instruction &out,
                  std::string &error) {
    std::vector<SourceToken> tokens = in;
    size_t at = 0;
    if (at < tokens.size() && isWord(tokens[at].token, "if")) {
        key.push_back(tokens[at++].token);
        while (at < tokens.size() && !isTransferWord(tokens[at].token)) {
            const Token &t = tokens[at].token;
            if (isWord(t, "u") && at + 1 < tokens.size()) {
                const Token &op = tokens[at + 1].token;
                if (isPunct(op, "<")) {
                    key.push_back({Token::Word, "not"});
                    key.push_back({Token::Word, "carry"});
                    at += 2;
                    continue;
                }
                if (isPunct(op, ">=")) {
                    key.push_back({Token::Word, "carry"});
                    at += 2;
                    continue;
                }
            }
            key.push_back(t);
            ++at;
        }
    }
    if (at < tokens.size() && isWord(tokens[at].token, "delayed")) {
        out.delayed = true;
        ++at;
    }
    std::vector<SourceToken> rest(tokens.begin() + static_cast<long>(at), tokens.end());
    // push X, pop X; arN++ and arN--.
    if (!rest.empty() && (isWord(rest[0].token, "push") || isWord(rest[0].token, "pop"))) {
        const int p = rest[0].position;
        std::vector<SourceToken> operand(rest.begin() + 1, rest.end());
        std::vector<SourceToken> address = {{{Token::Punct, "["}, p},
                                            {{Token::Word, "ar7"}, p},
                                            {{Token::Punct, "++"}, p},
                                            {{Token::Punct, "]"}, p}};
        std::vector<SourceToken> made;
        if (isWord(rest[0].token, "push")) {
            made = address;
            made.push_back({{Token::Punct, "="}, p});
            made.insert(made.end(), operand.begin(), operand.end());
        } else {
            address[1] = {{Token::Punct, "--"}, p};
            address[2] = {{Token::Word, "ar7"}, p};
            made = operand;
            made.push_back({{Token::Punct, "="}, p});
            made.insert(made.end(), address.begin(), address.end());
        }
        rest = made;
    }
    // arN = arN + c and arN = arN - c: the chip adds to a register in place only as arN += c.
    if (rest.size() > 4 && rest[0].token.kind == Token::Word && isPunct(rest[1].token, "=") &&
        rest[2].token.kind == Token::Word && rest[2].token.text == rest[0].token.text &&
        (isPunct(rest[3].token, "+") || isPunct(rest[3].token, "-")) &&
        encoder.isKeyword(rest[0].token.text)) {
        rest[1].token = {Token::Punct, isPunct(rest[3].token, "+") ? "+=" : "-="};
        rest.erase(rest.begin() + 2, rest.begin() + 4);
    }
    if (rest.size() == 2 && rest[0].token.kind == Token::Word &&
        (isPunct(rest[1].token, "++") || isPunct(rest[1].token, "--")) &&
        encoder.isKeyword(rest[0].token.text)) {
        out.hasConstant = true;
        out.constant = Value{};
        out.constant.integer = isPunct(rest[1].token, "++") ? 1 : UINT64_MAX;
        key.push_back(rest[0].token);
        key.push_back({Token::Punct, "+="});
        key.push_back({Token::Punct, "%c"});
        return true;
    }
    for (size_t i = 0; i < rest.size();) {
        const Token &t = rest[i].token;
        const bool value = t.kind == Token::Number || isPunct(t, "(") ||
                           (t.kind == Token::Word && !encoder.isKeyword(t.text));
        bool negative = false;
        if (isPunct(t, "-") && i + 1 < rest.size() && !key.empty() &&
            (isPunct(key.back(), "=") || isPunct(key.back(), "+=") || isPunct(key.back(), "[") ||
             isPunct(key.back(), "-=") || isPunct(key.back(), "+"))) {
            const Token &n = rest[i + 1].token;
            negative = n.kind == Token::Number || isPunct(n, "(") ||
                       (n.kind == Token::Word && !encoder.isKeyword(n.text));
        }
        if (t.kind == Token::String) {
            error = "a string is no operand";
            return false;
        }
        if (!value && !negative) {
            key.push_back(t);
            ++i;
            continue;
        }
        if (out.hasConstant) {
            error = "an instruction has one constant";
            return false;
        }
        if (!expressions.read(rest, i, out.constant, error))
            return false;
        if (out.constant.isFloat) {
            error = "a floating-point constant needs float() or double()";
            return false;
        }
        out.hasConstant = true;
        // X - c and X -= c are X + (-c) and X += (-c).
        if (!key.empty() && (isPunct(key.back(), "-") || isPunct(key.back(), "-="))) {
            if (!out.constant.symbol.empty()) {
                error = "a symbol cannot be subtracted";
                return false;
            }
            out.constant.integer = 0 - out.constant.integer;
            key.back().text = key.back().text == "-" ? "+" : "+=";
        }
        key.push_back({Token::Punct, "%c"});
    }
    return true;
}

// The scalar part in the decoder's token form.
std::vector<Token> scalarKey(const std::vector<SourceToken> &in) {
    std::vector<Token> key;
    for (const SourceToken &t : in)
        key.push_back(t.token);
    for (size_t k = 1; k + 2 < key.size(); ++k)
        if (isWord(key[k], "xor") && isWord(key[k + 1], "not")) {
            const Token a = key[k - 1], b = key[k + 2];
            key[k - 1] = {Token::Word, "not"};
            key[k] = a;
            key[k + 1] = {Token::Word, "xor"};
            key[k + 2] = b;
            break;
        }
    for (size_t k = 0; k + 1 < key.size(); ++k)
        if (isPunct(key[k], ">>") && is(key[k + 1], Token::Number, "0"))
            key[k].text = "<<";
    return key;
}

} // namespace

std::string generationName(const mnemonic::Encoder &encoder) {
    switch (encoder.generation()) {
    case mnemonic::Generation::KV2103:
        return "KV2103";
    case mnemonic::Generation::KV2104:
        return "KV2104";
    default:
        return "second-generation";
    }
}

uint32_t nulWord(const mnemonic::Encoder &encoder) {
    return encoder.markerBit(' ') | *encoder.firstHalf("nul") << 16 | *encoder.scalarPart("nul");
}

namespace {

// A vector instruction: the word of its two parts, or the word 0 for "vnul".
bool encodeVector(const std::vector<SourceToken> &tokens, const mnemonic::Encoder &encoder,
                  Instruction &out, std::string &error) {
    std::vector<Token> move, operation;
    bool with = false;
    for (const SourceToken &t : tokens) {
        if (!with && isWord(t.token, "with"))
            with = true;
        else
            (with ? operation : move).push_back(t.token);
    }
    if (move.size() == 1 && !with && isWord(move[0], "vnul")) {
        out.words.push_back(0);
        return true;
    }
    const std::string moveKey = mnemonic::joinTokens(move);
    if (!with || operation.empty()) {
        error = "a vector instruction reads 'rep N ... with OPERATION', not '" + moveKey + "'";
        return false;
    }
    const auto m = encoder.vectorMove(moveKey);
    const auto v = encoder.vectorOperation(mnemonic::joinTokens(operation));
    if (!m || !v) {
        error = "no " + generationName(encoder) + " vector " +
                (m ? "operation reads '" + mnemonic::joinTokens(operation)
                   : "instruction reads '" + moveKey) +
                "'";
        return false;
    }
    out.words.push_back(encoder.markerBit(' ') | *m | *v);
    return true;
}

} // namespace

bool encodeInstruction(const std::vector<SourceToken> &tokens, const mnemonic::Encoder &encoder,
                       ExpressionReader &expressions, Instruction &out, std::string &error) {
    out = Instruction{};
    if (!tokens.empty() &&
        (isWord(tokens[0].token, "rep") || (tokens.size() == 1 && isWord(tokens[0].token, "vnul"))))
        return encodeVector(tokens, encoder, out, error);
    size_t with = tokens.size();
    for (size_t i = 0; i < tokens.size(); ++i)
        if (isWord(tokens[i].token, "with")) {
            with = i;
            break;
        }
    const std::vector<SourceToken> left(tokens.begin(), tokens.begin() + static_cast<long>(with));
    const std::vector<SourceToken> right =
        with < tokens.size()
            ? std::vector<SourceToken>(tokens.begin() + static_cast<long>(with) + 1, tokens.end())
            : std::vector<SourceToken>{};
    if (left.empty() && with < tokens.size()) {
        error = "nothing before 'with'";
        return false;
    }
    if (with < tokens.size() && right.empty()) {
        error = "nothing after 'with'";
        return false;
    }

    std::optional<uint32_t> first;
    std::string firstError;
    bool notFound = false; // the first half read well but is no instruction
    Instruction attempt;
    if (!left.empty()) {
        std::vector<Token> key;
        if (firstHalfKey(left, encoder, expressions, key, attempt, firstError)) {
            for (const std::string &k : variants(key, encoder))
                if ((first = encoder.firstHalf(k)))
                    break;
            if (!first) {
                firstError = "no " + generationName(encoder) + " instruction reads '" +
                             mnemonic::joinTokens(key) + "'";
                notFound = true;
            }
        }
    }
    uint32_t marker = encoder.markerBit(' ');
    uint32_t scalar = 0;
    if (with < tokens.size()) {
        if (!first) {
            error = firstError;
            return false;
        }
        const auto s = encoder.scalarPart(mnemonic::joinTokens(scalarKey(right)));
        if (!s) {
            error = "no " + generationName(encoder) + " scalar operation reads '" +
                    mnemonic::joinTokens(scalarKey(right)) + "'";
            return false;
        }
        scalar = *s;
    } else if (!first) {
        // A lone scalar part: the first half does nothing.
        const auto s = encoder.scalarPart(mnemonic::joinTokens(scalarKey(left)));
        if (!s) {
            std::vector<Token> written;
            for (const SourceToken &t : left)
                written.push_back(t.token);
            error = notFound ? "no " + generationName(encoder) + " instruction reads '" +
                                   mnemonic::joinTokens(written) + "'"
                             : firstError;
            return false;
        }
        attempt = Instruction{};
        first = encoder.firstHalf("nul");
        marker = encoder.markerBit('*');
        scalar = *s;
    }
    out = attempt;
    uint32_t word = marker | *first << 16 | scalar;
    // The KV2103 reads an address-arithmetic target's bit 2 from bit 24 and ignores bit 18,
    // where the KV2104 reads it: writing it in both makes one object run on either chip.
    if (encoder.generation() == mnemonic::Generation::KV2103) {
        const isa::OperandForm form = isa::classify(word).form;
        if (form == isa::OperandForm::AddressModify || form == isa::OperandForm::AddressModifyLong)
            word = (word & ~(1u << 18)) | isa::field::modifiedHigh1.of(word) << 18;
    }
    out.words.push_back(word);
    if (isa::instructionWords(word) == 2)
        out.words.push_back(out.hasConstant ? out.constant.word() : 0);
    else if (out.hasConstant) {
        error = "internal: a constant for a one-word instruction";
        return false;
    }
    const isa::ClassEncoding &row = isa::classify(word);
    out.transfer = isa::isTransfer(word) || isa::isReturn(word);
    out.relative = (row.cls == isa::InstrClass::JumpLong && isa::field::mode2.of(word) == 3);
    return true;
}

} // namespace kvasm
