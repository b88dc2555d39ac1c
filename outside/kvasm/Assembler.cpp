// Assembling the statements into sections and symbols.
//
// Statements end with ';', except a section's opening line (data, nobits or begin and its name)
// and a label (<name>). Declarations (extern, global, local, weak, common NAME : label | word
// [size]) give a symbol its kind and binding; inside a data or nobits section the same words
// with '= (values)' or a size define a variable there. `const NAME = value;` names a constant.
// `.align;` moves to an even word address, `.align N;` to a multiple of N words (a power of two);
// a section is as aligned as the largest alignment asked in it. Every other statement is an
// instruction.
//
// Code layout follows the chip's delay slots: a jump, call or return at word j runs the words up
// to (j with bit 0 cleared) + 3 before it takes effect. Without `delayed` those words are nul;
// after a `delayed` transfer the next instructions fill them, and what a label, the section's end
// or an instruction too long for the rest leaves empty is nul. A transfer in the slots is refused.
// Two-word instructions and code labels sit at even addresses (a nul word pads when needed).
//
// Of the DWARF directives, the line entries are taken here, where the code is laid out: between
// `.debug_start_sequence;` and `.debug_end_sequence;` of a code section, `.debug_line L,F;` gives
// the next instruction laid out the line L of file F (an entry that no instruction follows
// before the next entry or the sequence's end makes no row). The other directives are kept for
// the debug sections built at the end (Dwarf.cpp). With -ga every instruction line makes a row.

#include "outside/kvasm/Kvasm.h"

#include "tools/objfile/ElfTypes.h"

#include <functional>

namespace kvasm {

namespace {

using mnemonic::Token;

bool isWord(const Token &t, const char *text) { return t.kind == Token::Word && t.text == text; }
bool isPunct(const Token &t, const char *text) { return t.kind == Token::Punct && t.text == text; }

class Assembler : public ExpressionReader {
public:
    Assembler(const Source &source, const Options &options, Unit &unit, Diagnostics &diagnostics)
        : source_(source), unit_(unit), diagnostics_(diagnostics),
          encoder_(mnemonic::Encoder::of(options.generation)), nul_(nulWord(encoder_)),
          lineTable_(options.lineTable) {
        encoder = &encoder_;
    }

    bool run();

    bool lookup(const std::string &name, int position, Value &value, std::string &error) override {
        auto it = unit_.symbols.find(name);
        if (it != unit_.symbols.end() && it->second.isConstant) {
            value = it->second.constant;
            return true;
        }
        if (name == "with" || name == "set" || name == "dup") {
            error = "a value is expected at '" + name + "'";
            return false;
        }
        (void)position;
        value = Value{};
        value.symbol = name;
        return true;
    }

private:
    const Source &source_;
    Unit &unit_;
    Diagnostics &diagnostics_;
    const mnemonic::Encoder &encoder_;
    const uint32_t nul_;
    size_t at_ = 0;
    int current_ = -1; // the open section

    const std::vector<SourceToken> &tokens() const { return source_.tokens; }
    const Position &where(size_t i) const {
        const size_t k = i < tokens().size() ? i : tokens().size() - 1;
        return source_.positions[static_cast<size_t>(tokens()[k].position)];
    }
    void error(size_t i, const std::string &text) { diagnostics_.error(where(i), text); }

    // Records a use of the symbol of a value that went into the unit.
    void use(const Value &value, size_t at) {
        if (value.symbol.empty())
            return;
        Symbol &s = symbol(value.symbol);
        if (s.firstUse < 0)
            s.firstUse = tokens()[at].position;
    }

    Symbol &symbol(const std::string &name) {
        auto [it, made] = unit_.symbols.try_emplace(name);
        if (made) {
            it->second.name = name;
            unit_.symbolOrder.push_back(name);
        }
        return it->second;
    }

    // The tokens up to the next ';' (not included); `at_` moves past the ';'.
    std::vector<SourceToken> statement() {
        std::vector<SourceToken> out;
        while (at_ < tokens().size() && !isPunct(tokens()[at_].token, ";"))
            out.push_back(tokens()[at_++]);
        if (at_ < tokens().size())
            ++at_;
        else
            missingSemicolon_ = true;
        return out;
    }
    bool missingSemicolon_ = false;

    Section *open() {
        return current_ < 0 ? nullptr : &unit_.sections[static_cast<size_t>(current_)];
    }

    void emit(Section &s, uint32_t word) { s.words.push_back(word); }

    // Whether `words` more fit in the unit's sections; reports the error when not.
    bool fits(size_t at, uint64_t words) {
        uint64_t total = words;
        for (const Section &s : unit_.sections)
            total += s.size();
        if (total <= kMaxUnitWords)
            return true;
        error(at, "the sections pass " + std::to_string(kMaxUnitWords) + " words");
        return false;
    }

    // Fills what is left of the delay slots with nul words.
    void closeSlots(Section &s) {
        if (!s.inSlots)
            return;
        while (s.words.size() < s.slotEnd)
            emit(s, nul_);
        s.inSlots = false;
    }

    void openSection(size_t at, Section::Kind kind, const std::string &name);
    void endSection(size_t at, const std::vector<SourceToken> &rest);
    void declaration(size_t at, const std::vector<SourceToken> &st);
    void label(size_t at, const std::string &name);
    void align(size_t at, const std::vector<SourceToken> &st);
    void constant(size_t at, const std::vector<SourceToken> &st);
    void instruction(size_t at, const std::vector<SourceToken> &st);
    bool values(size_t at, const std::vector<SourceToken> &st, size_t from, Section &s,
                uint32_t &count);
    void define(size_t at, Symbol &sym, Symbol::Kind kind, Section &s, uint32_t offset);
    void debugDirective(size_t at, const std::vector<SourceToken> &st);
    void lineRows(size_t at, uint32_t address);

    const bool lineTable_;
    // The sequence open for line entries (an index into the unit's sequences), and the entry
    // that waits for its instruction.
    int sequence_ = -1;
    bool pendingLine_ = false;
    LineRow pending_{};
};

void Assembler::openSection(size_t at, Section::Kind kind, const std::string &name) {
    if (open()) {
        error(at, "section '" + name + "' opened inside section '" + open()->name + "'");
        return;
    }
    for (size_t i = 0; i < unit_.sections.size(); ++i)
        if (unit_.sections[i].name == name) {
            if (unit_.sections[i].kind != kind) {
                error(at, "section '" + name + "' opened as another kind");
                return;
            }
            current_ = static_cast<int>(i);
            return;
        }
    Section s;
    s.name = name;
    s.kind = kind;
    unit_.sections.push_back(std::move(s));
    current_ = static_cast<int>(unit_.sections.size() - 1);
}

void Assembler::endSection(size_t at, const std::vector<SourceToken> &rest) {
    Section *s = open();
    if (!s) {
        error(at, "'end' outside a section");
        return;
    }
    if (rest.size() != 1 || rest[0].token.kind != Token::String || rest[0].token.text != s->name) {
        error(at, "'end' must name the open section \"" + s->name + "\"");
        return;
    }
    closeSlots(*s);
    current_ = -1;
}

void Assembler::define(size_t at, Symbol &sym, Symbol::Kind kind, Section &s, uint32_t offset) {
    if (sym.defined || sym.common || sym.isConstant) {
        error(at, "'" + sym.name + "' is defined twice");
        return;
    }
    if (sym.kind != Symbol::Unknown && sym.kind != kind) {
        error(at, "'" + sym.name + "' was declared as a " +
                      (sym.kind == Symbol::Label ? "label" : "word"));
        return;
    }
    sym.kind = kind;
    sym.defined = true;
    sym.section = static_cast<int>(&s - unit_.sections.data());
    sym.value = offset;
}

void Assembler::label(size_t at, const std::string &name) {
    Section *s = open();
    if (!s) {
        error(at, "label '" + name + "' outside a section");
        return;
    }
    if (s->kind == Section::Code) {
        closeSlots(*s);
        if (s->words.size() % 2)
            emit(*s, nul_);
    }
    Symbol &sym = symbol(name);
    const Symbol::Kind kind = sym.kind == Symbol::Unknown ? Symbol::Label : sym.kind;
    define(at, sym, kind, *s, s->size());
}

void Assembler::align(size_t at, const std::vector<SourceToken> &st) {
    Section *s = open();
    if (!s) {
        error(at, "'.align' outside a section");
        return;
    }
    uint32_t words = 2;
    if (st.size() > 1) {
        Value value;
        std::string text;
        size_t i = 1;
        if (!read(st, i, value, text) || i != st.size() || value.isFloat || !value.symbol.empty() ||
            value.integer == 0 || value.integer > kMaxAlignWords ||
            (value.integer & (value.integer - 1)) != 0) {
            error(at, "'.align' takes a power of two up to " + std::to_string(kMaxAlignWords) +
                          " words");
            return;
        }
        words = static_cast<uint32_t>(value.integer);
    }
    if (s->kind == Section::Code)
        closeSlots(*s);
    if (!fits(at, (words - s->size() % words) % words))
        return;
    s->alignWords = std::max(s->alignWords, words);
    while (s->size() % words != 0) {
        if (s->kind == Section::Bss)
            ++s->bssWords;
        else
            emit(*s, s->kind == Section::Code ? nul_ : 0);
    }
}

void Assembler::constant(size_t at, const std::vector<SourceToken> &st) {
    if (st.size() < 4 || st[1].token.kind != Token::Word || !isPunct(st[2].token, "=")) {
        error(at, "a constant reads 'const NAME = value;'");
        return;
    }
    const std::string &name = st[1].token.text;
    if (encoder_.isKeyword(name)) {
        error(at, "'" + name + "' is a register or instruction word");
        return;
    }
    Value value;
    std::string text;
    size_t i = 3;
    if (!read(st, i, value, text) || i != st.size()) {
        error(at, text.empty() ? "unexpected text after the constant's value" : text);
        return;
    }
    Symbol &sym = symbol(name);
    if (sym.defined || sym.isConstant || sym.kind != Symbol::Unknown || sym.firstUse >= 0) {
        error(at, "'" + name + "' is already a symbol");
        return;
    }
    sym.isConstant = true;
    sym.constant = value;
}

bool Assembler::values(size_t at, const std::vector<SourceToken> &st, size_t from, Section &s,
                       uint32_t &count) {
    size_t i = from;
    if (i >= st.size() || !isPunct(st[i].token, "(")) {
        error(at, "initial values are written '= (...)'");
        return false;
    }
    ++i;
    for (;;) {
        if (i < st.size() && st[i].token.kind == Token::String) {
            for (unsigned char c : st[i].token.text) {
                emit(s, c);
                ++count;
            }
            ++i;
        } else {
            Value value;
            std::string text;
            if (!read(st, i, value, text)) {
                error(at, text);
                return false;
            }
            if (value.isFloat) {
                error(at, "a floating-point initial value needs float() or double()");
                return false;
            }
            uint64_t times = 1;
            if (i < st.size() && isWord(st[i].token, "dup")) {
                ++i;
                Value n;
                if (!read(st, i, n, text) || !n.symbol.empty() || n.isFloat) {
                    error(at, text.empty() ? "'dup' needs a number" : text);
                    return false;
                }
                times = n.integer;
                if (times > (1u << 24)) {
                    error(at, "'dup' count too large");
                    return false;
                }
            }
            if (!fits(at, times))
                return false;
            use(value, at);
            for (uint64_t k = 0; k < times; ++k) {
                if (!value.symbol.empty())
                    s.relocations.push_back(
                        {static_cast<uint32_t>(s.words.size()), kAbsolute, value.symbol});
                emit(s, value.word());
                ++count;
            }
        }
        if (i < st.size() && isPunct(st[i].token, ",")) {
            ++i;
            continue;
        }
        break;
    }
    if (i >= st.size() || !isPunct(st[i].token, ")") || i + 1 != st.size()) {
        error(at, "')' expected after the initial values");
        return false;
    }
    return true;
}

void Assembler::declaration(size_t at, const std::vector<SourceToken> &st) {
    const std::string &how = st[0].token.text;
    if (st.size() < 4 || st[1].token.kind != Token::Word || !isPunct(st[2].token, ":") ||
        (!isWord(st[3].token, "label") && !isWord(st[3].token, "word"))) {
        error(at, "a declaration reads '" + how + " NAME : label;' or '" + how +
                      " NAME : word[size];'");
        return;
    }
    const std::string &name = st[1].token.text;
    if (encoder_.isKeyword(name)) {
        error(at, "'" + name + "' is a register or instruction word");
        return;
    }
    const Symbol::Kind kind = isWord(st[3].token, "label") ? Symbol::Label : Symbol::Word;
    size_t i = 4;
    uint32_t size = 0;
    bool sized = false;
    if (i < st.size() && isPunct(st[i].token, "[")) {
        ++i;
        Value n;
        std::string text;
        if (!read(st, i, n, text) || !n.symbol.empty() || n.isFloat || i >= st.size() ||
            !isPunct(st[i].token, "]")) {
            error(at, text.empty() ? "a size reads '[number]'" : text);
            return;
        }
        ++i;
        if (n.integer > (1u << 24)) {
            error(at, "size too large");
            return;
        }
        size = static_cast<uint32_t>(n.integer);
        sized = true;
    }
    if (kind == Symbol::Label && sized) {
        error(at, "a label has no size");
        return;
    }
    const bool initial = i < st.size() && isPunct(st[i].token, "=");
    if (!initial && i != st.size()) {
        error(at, "unexpected text after the declaration");
        return;
    }
    Symbol &sym = symbol(name);
    if (sym.isConstant) {
        error(at, "'" + name + "' is a constant");
        return;
    }
    if (sym.kind != Symbol::Unknown && sym.kind != kind) {
        error(at,
              "'" + name + "' was declared as a " + (sym.kind == Symbol::Label ? "label" : "word"));
        return;
    }
    if (sym.declaredAt < 0)
        sym.declaredAt = st[0].position;
    const int bind = how == "global"   ? STB_GLOBAL
                     : how == "local"  ? STB_LOCAL
                     : how == "weak"   ? STB_WEAK
                     : how == "common" ? STB_GLOBAL
                                       : -1;
    if (how == "common") {
        if (sym.defined || kind != Symbol::Word || initial) {
            error(at, sym.defined ? "'" + name + "' is defined twice"
                                  : "a common block reads 'common NAME : word[size];'");
            return;
        }
        sym.kind = kind;
        sym.common = true;
        sym.bind = STB_GLOBAL;
        sym.size = sized ? size : 1;
        return;
    }
    Section *s = open();
    const bool defines = s && s->kind != Section::Code && kind == Symbol::Word && how != "extern";
    if (how == "extern") {
        sym.external = true;
        sym.kind = kind;
        if (sized)
            sym.size = size;
        if (initial)
            error(at, "an extern declaration has no initial values");
        return;
    }
    if (!defines) {
        if (initial) {
            error(at, "initial values belong to a data section");
            return;
        }
        sym.kind = kind;
        sym.bind = bind;
        if (sized)
            sym.size = size;
        return;
    }
    // A variable defined in a data or nobits section.
    const uint32_t words = sized ? size : 1;
    if (s->kind == Section::Bss) {
        if (initial) {
            error(at, "a nobits section has no initial values");
            return;
        }
        if (!fits(at, words))
            return;
        define(at, sym, kind, *s, s->bssWords);
        s->bssWords += words;
    } else {
        const uint32_t start = s->size();
        define(at, sym, kind, *s, start);
        uint32_t count = 0;
        if (initial && !values(at, st, i + 1, *s, count))
            return;
        if (sized && count > size) {
            error(at, "more initial values than '" + name + "' has words");
            return;
        }
        if (count < words && !fits(at, words - count))
            return;
        while (count < words) {
            emit(*s, 0);
            ++count;
        }
        sym.size = count;
        sym.bind = bind;
        return;
    }
    sym.bind = bind;
    sym.size = words;
}

void Assembler::instruction(size_t at, const std::vector<SourceToken> &st) {
    Section *s = open();
    if (!s || s->kind != Section::Code) {
        error(at, "an instruction belongs to a code section (begin \"NAME\")");
        return;
    }
    Instruction ins;
    std::string text;
    if (!encodeInstruction(st, encoder_, *this, ins, text)) {
        error(at, text);
        return;
    }
    const uint32_t n = static_cast<uint32_t>(ins.words.size());
    if (s->inSlots) {
        if (ins.transfer) {
            error(at, "a jump, call or return in the delay slots of another");
            return;
        }
        // One that does not fit what is left of the slots comes after them.
        const uint32_t start =
            static_cast<uint32_t>(s->words.size()) + (n == 2 ? s->words.size() % 2 : 0);
        if (start + n > s->slotEnd)
            closeSlots(*s);
    }
    if (n == 2 && s->words.size() % 2) {
        emit(*s, nul_);
    }
    const uint32_t j = static_cast<uint32_t>(s->words.size());
    lineRows(at, j);
    for (uint32_t k = 0; k < n; ++k)
        emit(*s, ins.words[k]);
    use(ins.constant, at);
    if (ins.hasConstant && !ins.constant.symbol.empty())
        s->relocations.push_back(
            {j + 1, ins.relative ? kRelative : kAbsolute, ins.constant.symbol});
    if (s->inSlots) {
        if (s->words.size() >= s->slotEnd)
            s->inSlots = false;
        return;
    }
    if (ins.transfer) {
        s->slotEnd = (j & ~1u) + 4;
        s->inSlots = true;
        if (!ins.delayed)
            closeSlots(*s);
    }
}

// The rows of the instruction laid out at `address` of the open section.
void Assembler::lineRows(size_t at, uint32_t address) {
    const int section = current_;
    if (pendingLine_ && sequence_ >= 0) {
        LineSequence &q = unit_.sequences[static_cast<size_t>(sequence_)];
        if (q.section == section) {
            pending_.address = address;
            q.rows.push_back(pending_);
            pendingLine_ = false;
        }
    }
    if (!lineTable_)
        return;
    const Position &p = where(at);
    uint32_t file = 0;
    while (file < unit_.sourceFiles.size() && unit_.sourceFiles[file] != p.file)
        ++file;
    if (file == unit_.sourceFiles.size())
        unit_.sourceFiles.push_back(p.file);
    LineSequence *q = nullptr;
    for (LineSequence &each : unit_.sourceLines)
        if (each.section == section)
            q = &each;
    if (!q) {
        unit_.sourceLines.push_back({section, 0, 0, {}});
        q = &unit_.sourceLines.back();
    }
    const LineRow row{address, file + 1, static_cast<uint32_t>(p.line)};
    if (q->rows.empty() || q->rows.back().file != row.file || q->rows.back().line != row.line)
        q->rows.push_back(row);
}

// A DWARF directive: sequences and line entries now, the others kept for the end.
void Assembler::debugDirective(size_t at, const std::vector<SourceToken> &st) {
    unit_.hasDebug = true;
    const std::string &head = st[0].token.text;
    if (head != ".debug_start_sequence" && head != ".debug_end_sequence" && head != ".debug_line") {
        unit_.debugStatements.push_back(st);
        return;
    }
    Section *s = open();
    if (!s || s->kind != Section::Code) {
        error(at, "'" + head + "' belongs to a code section");
        return;
    }
    const int section = current_;
    if (head == ".debug_start_sequence") {
        if (st.size() != 1 || sequence_ >= 0) {
            error(at, st.size() != 1 ? "'.debug_start_sequence;' has no operands"
                                     : "a sequence started inside another");
            return;
        }
        sequence_ = static_cast<int>(unit_.sequences.size());
        unit_.sequences.push_back({section, s->size(), 0, {}});
        pendingLine_ = false;
        return;
    }
    if (sequence_ < 0 || unit_.sequences[static_cast<size_t>(sequence_)].section != section) {
        error(at, "'" + head + "' outside a sequence of this section");
        return;
    }
    LineSequence &q = unit_.sequences[static_cast<size_t>(sequence_)];
    if (head == ".debug_end_sequence") {
        if (st.size() != 1) {
            error(at, "'.debug_end_sequence;' has no operands");
            return;
        }
        closeSlots(*s);
        q.end = s->size();
        sequence_ = -1;
        pendingLine_ = false;
        return;
    }
    // .debug_line LINE, FILE
    Value line, file;
    std::string text;
    size_t i = 1;
    if (!read(st, i, line, text) || i >= st.size() || !isPunct(st[i].token, ",") ||
        !read(st, ++i, file, text) || i != st.size() || !line.symbol.empty() ||
        !file.symbol.empty() || line.isFloat || file.isFloat) {
        error(at, text.empty() ? "a line entry reads '.debug_line LINE, FILE;'" : text);
        return;
    }
    pending_ = {0, file.word(), line.word(), st[0].position};
    pendingLine_ = true;
}

bool Assembler::run() {
    while (at_ < tokens().size()) {
        const size_t at = at_;
        const Token &t = tokens()[at].token;
        // Section openers and labels end without ';'.
        if ((isWord(t, "data") || isWord(t, "nobits") || isWord(t, "begin")) &&
            at + 1 < tokens().size() && tokens()[at + 1].token.kind == Token::String) {
            const Section::Kind kind = isWord(t, "data")     ? Section::Data
                                       : isWord(t, "nobits") ? Section::Bss
                                                             : Section::Code;
            at_ += 2;
            openSection(at, kind, tokens()[at + 1].token.text);
            continue;
        }
        if (isPunct(t, "<") && at + 2 < tokens().size() &&
            tokens()[at + 1].token.kind == Token::Word && isPunct(tokens()[at + 2].token, ">")) {
            at_ += 3;
            label(at, tokens()[at + 1].token.text);
            continue;
        }
        missingSemicolon_ = false;
        const std::vector<SourceToken> st = statement();
        if (missingSemicolon_) {
            error(at, "';' expected at the end of the statement");
            return false;
        }
        if (st.empty())
            continue;
        const Token &head = st[0].token;
        if (isWord(head, "end"))
            endSection(at, std::vector<SourceToken>(st.begin() + 1, st.end()));
        else if (isWord(head, "extern") || isWord(head, "global") || isWord(head, "local") ||
                 isWord(head, "weak") || isWord(head, "common"))
            declaration(at, st);
        else if (isWord(head, ".align"))
            align(at, st);
        else if (isWord(head, "const"))
            constant(at, st);
        else if (head.kind == Token::Word &&
                 (head.text.rfind(".debug_", 0) == 0 || head.text == "DWARF_V2_CONST"))
            debugDirective(at, st);
        else
            instruction(at, st);
    }
    if (Section *s = open())
        diagnostics_.error(where(tokens().size()), "section \"" + s->name + "\" is not ended");
    if (sequence_ >= 0)
        diagnostics_.error(where(tokens().size()), "a sequence of line entries is not ended");

    // Every symbol used or declared must be defined here or declared extern.
    for (const std::string &name : unit_.symbolOrder) {
        Symbol &sym = unit_.symbols[name];
        if (sym.isConstant || sym.defined || sym.common)
            continue;
        if (sym.external)
            continue;
        const int p = sym.firstUse >= 0 ? sym.firstUse : sym.declaredAt;
        if (p >= 0)
            diagnostics_.error(source_.positions[static_cast<size_t>(p)],
                               sym.firstUse >= 0 ? "undefined symbol '" + name + "'"
                                                 : "'" + name + "' is declared but not defined");
    }
    return diagnostics_.count() == 0;
}

} // namespace

bool assemble(const Source &source, const Options &options, Unit &unit, Diagnostics &diagnostics) {
    Assembler assembler(source, options, unit, diagnostics);
    return assembler.run() && buildDebugSections(source, options, unit, diagnostics);
}

} // namespace kvasm
