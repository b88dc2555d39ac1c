// Reading the compiler's DWARF directives (and, with -ga, the unit's source lines) into the
// debug information of the unit.
//
// The directives, each ending with ';':
//   DWARF_V2_CONST();                      the call of the constants module: nothing to do
//   .debug_frame_cie 'aug', N, code, data, ra, { {op, a, b}, ... };
//   .debug_frame_fde N, start, length, { {op, a, b}, ... };
//   .debug_arange start, length;
//   .debug_source_directory N, 'dir';      N = 1, 2, ... in order
//   .debug_source_file N, D, 'name', mtime, length;
//   .debug_root_die | .debug_die | .debug_die_child  label, TAG, (ATTR, form, value,)... ;
//   .debug_die_endchild;
//   .debug_pubname 'name', label;
// `.debug_die_child` makes the entry the first child of the entry before it, `.debug_die` its
// next sibling, `.debug_die_endchild` closes the children of the entry that opened them. Forms:
// string ('text'), uconst (a 4-byte constant), flag (a byte), ref (a DIE label), addr (a code or
// data address, relocated) and locdesc ({op, a, b} or a braced list of them). DIE labels are
// names of their own, apart from the unit's symbols. A DW_AT_stmt_list of the text is dropped:
// the root DIE gets the one that points at the unit's line table.
//
// Values are the assembler's expressions, read after the code is laid out: a label stands for
// its address in its section, so a difference of labels of one section is a number of words.

#include "outside/kvasm/DwarfModel.h"

#include "tools/dump/dwarf/DwarfCodes.h"
#include "tools/objfile/ElfTypes.h"

#include <filesystem>

namespace kvasm::dwarf {

namespace {

using mnemonic::Token;
using Tokens = std::vector<SourceToken>;

// The call-frame instructions by their codes (DWARF 2, 7.23).
enum : uint32_t {
    CFA_advance_loc = 0x40,
    CFA_offset = 0x80,
    CFA_restore = 0xC0,
    CFA_set_loc = 0x01,
    CFA_advance_loc1 = 0x02,
    CFA_advance_loc2 = 0x03,
    CFA_advance_loc4 = 0x04,
    CFA_offset_extended = 0x05,
    CFA_restore_extended = 0x06,
    CFA_undefined = 0x07,
    CFA_same_value = 0x08,
    CFA_register = 0x09,
    CFA_remember_state = 0x0A,
    CFA_restore_state = 0x0B,
    CFA_def_cfa = 0x0C,
    CFA_def_cfa_register = 0x0D,
    CFA_def_cfa_offset = 0x0E,
};

constexpr uint16_t kProducer = 0x25; // DW_AT_producer

class Reader : public ExpressionReader {
public:
    Reader(const Source &source, const Options &options, const Unit &unit, DebugInfo &info,
           Diagnostics &diagnostics)
        : source_(source), options_(options), unit_(unit), info_(info), diagnostics_(diagnostics),
          encoder_(mnemonic::Encoder::of(options.generation)) {
        encoder = &encoder_;
    }

    bool directives();
    void sourceLines();

    bool lookup(const std::string &name, int position, Value &value, std::string &error) override {
        (void)position;
        auto it = unit_.symbols.find(name);
        if (it != unit_.symbols.end() && it->second.isConstant) {
            value = it->second.constant;
            return true;
        }
        value = Value{};
        if (addressMode_) {
            if (it == unit_.symbols.end() ||
                !(it->second.defined || it->second.external || it->second.common)) {
                error = "undefined symbol '" + name + "'";
                return false;
            }
            value.symbol = name;
            return true;
        }
        if (it == unit_.symbols.end() || !it->second.defined) {
            error = "'" + name + "' has no value here";
            return false;
        }
        if (labelSection_ >= 0 && labelSection_ != it->second.section) {
            error = "labels of different sections in one value";
            return false;
        }
        labelSection_ = it->second.section;
        value.integer = it->second.value;
        return true;
    }

private:
    const Source &source_;
    const Options &options_;
    const Unit &unit_;
    DebugInfo &info_;
    Diagnostics &diagnostics_;
    const mnemonic::Encoder &encoder_;
    bool addressMode_ = false;
    int labelSection_ = -1;

    // The statement being read and the error it stops at.
    const Tokens *st_ = nullptr;
    size_t at_ = 0;
    std::string error_;

    // The DIE tree while it is read: the entries whose children are open, and the last entry.
    std::vector<size_t> parents_;
    size_t last_ = 0;
    std::vector<std::pair<uint32_t, size_t>> cies_; // number, offset in .debug_frame
    int firstNeedingRoot_ = -1;                     // a directive that needs the DIE tree

    const Position &position(int p) const { return source_.positions[static_cast<size_t>(p)]; }
    bool fail(const std::string &text) {
        if (error_.empty())
            error_ = text;
        return false;
    }
    bool atEnd() const { return at_ >= st_->size(); }
    const Token &peek() const { return (*st_)[at_].token; }
    bool isPunct(const char *p) const {
        return !atEnd() && peek().kind == Token::Punct && peek().text == p;
    }
    // " at the end" or " at 'token'", for messages.
    std::string here() const { return atEnd() ? " at the end" : " at '" + peek().text + "'"; }
    bool punct(const char *p) {
        if (!isPunct(p))
            return fail(std::string("'") + p + "' expected" + here());
        ++at_;
        return true;
    }
    // A token of `kind` (a name or a text in quotes) into `out`.
    bool take(Token::Kind kind, const char *what, std::string &out) {
        if (atEnd() || peek().kind != kind)
            return fail(std::string(what) + " expected" + here());
        out = peek().text;
        ++at_;
        return true;
    }
    bool word(std::string &out) { return take(Token::Word, "a name", out); }
    bool string(std::string &out) { return take(Token::String, "a text in quotes", out); }
    bool expression(Value &v, bool address) {
        addressMode_ = address;
        labelSection_ = -1;
        std::string text;
        if (!read(*st_, at_, v, text))
            return fail(text);
        if (v.isFloat)
            return fail("a floating-point number needs float() or double()");
        return true;
    }
    // A code or data address: a symbol plus an offset; a label local to the unit is taken as its
    // section's start plus its offset, so that the unlinked object reads right.
    bool address(Value &v, int &section) {
        section = -1;
        if (!expression(v, true))
            return false;
        if (v.symbol.empty())
            return true;
        const Symbol &sym = unit_.symbols.at(v.symbol);
        if (sym.defined && !sym.external && (sym.bind < 0 || sym.bind == STB_LOCAL)) {
            section = sym.section;
            v.integer += sym.value;
            v.symbol.clear();
        }
        return true;
    }
    bool number(uint32_t &out) {
        Value v;
        if (!expression(v, false))
            return false;
        out = v.word();
        return true;
    }
    bool end() { return atEnd() || fail("unexpected text" + here()); }

    bool frameRules(Bytes &out);
    bool frameRule(Bytes &out);
    bool cie();
    bool fde();
    bool locationOp(Bytes &out);
    bool location(Bytes &out);
    bool entry(const std::string &header);
    bool attribute(Die &die);
    bool statement(const Tokens &st);
};

// {op, a, b}: one call-frame instruction.
bool Reader::frameRule(Bytes &out) {
    uint32_t op = 0, a = 0, b = 0;
    Value where;
    int section = -1;
    if (!punct("{") || !number(op) || !punct(","))
        return false;
    if (op == CFA_set_loc ? !address(where, section) : !number(a))
        return false;
    if (!punct(",") || !number(b) || !punct("}"))
        return false;
    auto withRegister = [&](uint32_t base, uint32_t extended) {
        if (a < 64) {
            out.u8(base | a);
        } else {
            out.u8(extended);
            out.uleb(a);
        }
    };
    switch (op) {
    case CFA_advance_loc:
    case CFA_advance_loc1:
    case CFA_advance_loc2:
    case CFA_advance_loc4:
        // The shortest form that holds the delta; a delta below 0 cannot be written.
        if (static_cast<int32_t>(a) < 0)
            return fail("a location advance of " + std::to_string(static_cast<int32_t>(a)) +
                        " words");
        if (a < 64) {
            out.u8(CFA_advance_loc | a);
        } else if (a < 0x100) {
            out.u8(CFA_advance_loc1);
            out.u8(a);
        } else if (a < 0x10000) {
            out.u8(CFA_advance_loc2);
            out.u16(a);
        } else {
            out.u8(CFA_advance_loc4);
            out.u32(a);
        }
        return true;
    case CFA_offset:
    case CFA_offset_extended:
        withRegister(CFA_offset, CFA_offset_extended);
        out.uleb(b); // a negative offset as its 32-bit two's complement
        return true;
    case CFA_restore:
    case CFA_restore_extended:
        withRegister(CFA_restore, CFA_restore_extended);
        return true;
    case CFA_set_loc:
        out.u8(op);
        out.address(where, section);
        return true;
    case CFA_undefined:
    case CFA_same_value:
    case CFA_def_cfa_register:
        out.u8(op);
        out.uleb(a);
        return true;
    case CFA_register:
    case CFA_def_cfa:
        out.u8(op);
        out.uleb(a);
        out.uleb(b);
        return true;
    case CFA_def_cfa_offset:
        out.u8(op);
        out.uleb(a);
        return true;
    case 0x00: // DW_CFA_nop
    case CFA_remember_state:
    case CFA_restore_state:
        out.u8(op);
        return true;
    default:
        return fail("no call-frame instruction has the code " + std::to_string(op));
    }
}

// { rule, rule, ... } with an optional comma after the last.
bool Reader::frameRules(Bytes &out) {
    if (!punct("{"))
        return false;
    while (!isPunct("}")) {
        if (!frameRule(out))
            return false;
        if (!isPunct(","))
            break;
        ++at_;
    }
    return punct("}");
}

// An entry's bytes after its length field, padded with DW_CFA_nop to a whole number of words.
void closeFrameEntry(Bytes &frame, size_t start) {
    while ((frame.size() - start - 4) % 4)
        frame.u8(0);
    frame.patch32(start, static_cast<uint32_t>(frame.size() - start - 4));
}

bool Reader::cie() {
    std::string augmentation;
    uint32_t number = 0, code = 0, data = 0, ra = 0;
    if (!string(augmentation) || !punct(",") || !this->number(number) || !punct(",") ||
        !this->number(code) || !punct(",") || !this->number(data) || !punct(",") ||
        !this->number(ra) || !punct(","))
        return false;
    for (const auto &[n, offset] : cies_)
        if (n == number)
            return fail("call-frame entry " + std::to_string(number) + " defined twice");
    Bytes &frame = info_.frame;
    const size_t start = frame.size();
    frame.u32(0);
    frame.u32(0xFFFFFFFF); // a CIE
    frame.u8(1);           // version
    frame.text(augmentation);
    frame.uleb(code);
    frame.sleb(static_cast<int32_t>(data));
    frame.u8(ra);
    if (!frameRules(frame) || !end())
        return false;
    closeFrameEntry(frame, start);
    cies_.emplace_back(number, start);
    return true;
}

bool Reader::fde() {
    uint32_t number = 0, length = 0;
    Value start;
    int section = -1;
    if (!this->number(number) || !punct(",") || !address(start, section) || !punct(",") ||
        !this->number(length) || !punct(","))
        return false;
    const std::pair<uint32_t, size_t> *cie = nullptr;
    for (const auto &each : cies_)
        if (each.first == number)
            cie = &each;
    if (!cie)
        return fail("no call-frame entry " + std::to_string(number) + " before this description");
    Bytes &frame = info_.frame;
    const size_t at = frame.size();
    frame.u32(0);
    frame.sectionOffset(Frame, static_cast<uint32_t>(cie->second));
    frame.address(start, section);
    frame.u32(length);
    if (!frameRules(frame) || !end())
        return false;
    closeFrameEntry(frame, at);
    return true;
}

// {op, a, b}: one operation of a location expression (DWARF 2, 7.7.1); DW_OP_bregx's text names
// the offset, then the register, and is written register first, as DWARF has it.
bool Reader::locationOp(Bytes &out) {
    uint32_t op = 0, a = 0, b = 0;
    Value where;
    int section = -1;
    if (!punct("{") || !number(op) || !punct(","))
        return false;
    if (op == 0x03 ? !address(where, section) : !number(a))
        return false;
    if (!punct(",") || !number(b) || !punct("}"))
        return false;
    if (op > 0xFF)
        return fail("no location operation has the code " + std::to_string(op));
    out.u8(op);
    switch (op) {
    case 0x03: // DW_OP_addr
        out.address(where, section);
        return true;
    case 0x08: // DW_OP_const1u
    case 0x09: // DW_OP_const1s
    case 0x15: // DW_OP_pick
    case 0x94: // DW_OP_deref_size
    case 0x95: // DW_OP_xderef_size
        out.u8(a);
        return true;
    case 0x0A: // DW_OP_const2u
    case 0x0B: // DW_OP_const2s
    case 0x28: // DW_OP_bra
    case 0x2F: // DW_OP_skip
        out.u16(a);
        return true;
    case 0x0C: // DW_OP_const4u
    case 0x0D: // DW_OP_const4s
        out.u32(a);
        return true;
    case 0x10: // DW_OP_constu
    case 0x23: // DW_OP_plus_uconst
    case 0x90: // DW_OP_regx
    case 0x93: // DW_OP_piece
        out.uleb(a);
        return true;
    case 0x11: // DW_OP_consts
    case 0x91: // DW_OP_fbreg
        out.sleb(static_cast<int32_t>(a));
        return true;
    case 0x92: // DW_OP_bregx
        out.uleb(b);
        out.sleb(static_cast<int32_t>(a));
        return true;
    default:
        break;
    }
    if (op >= 0x70 && op <= 0x8F) { // DW_OP_breg0 .. DW_OP_breg31
        out.sleb(static_cast<int32_t>(a));
        return true;
    }
    const bool plain = op == 0x06 || (op >= 0x12 && op <= 0x14) || (op >= 0x16 && op <= 0x22) ||
                       (op >= 0x24 && op <= 0x27) || (op >= 0x29 && op <= 0x2E) ||
                       (op >= 0x30 && op <= 0x6F) || op == 0x96;
    return plain || fail("no location operation has the code " + std::to_string(op));
}

// A location description: one operation, or a braced list of them.
bool Reader::location(Bytes &out) {
    if (at_ + 1 < st_->size() && isPunct("{") && (*st_)[at_ + 1].token.kind == Token::Punct &&
        (*st_)[at_ + 1].token.text == "{") {
        ++at_;
        while (!isPunct("}")) {
            if (!locationOp(out))
                return false;
            if (!isPunct(","))
                break;
            ++at_;
        }
        return punct("}");
    }
    return locationOp(out);
}

// ATTR, form, value
bool Reader::attribute(Die &die) {
    Attribute a;
    a.position = atEnd() ? die.position : (*st_)[at_].position;
    uint32_t name = 0;
    std::string form;
    if (!number(name) || !punct(",") || !word(form) || !punct(","))
        return false;
    a.name = static_cast<uint16_t>(name);
    if (name == Dwarf::DW_AT_stmt_list) {
        // Dropped: the root DIE gets the unit's own.
        int depth = 0;
        while (!atEnd() && !(depth == 0 && isPunct(","))) {
            depth += isPunct("{") ? 1 : isPunct("}") ? -1 : 0;
            ++at_;
        }
        return true;
    }
    if (form == "string") {
        std::string text;
        if (!string(text))
            return false;
        a.form = Dwarf::DW_FORM_string;
        a.value.text(text);
    } else if (form == "uconst" || form == "flag") {
        uint32_t v = 0;
        if (!number(v))
            return false;
        if (form == "flag" && v > 0xFF)
            return fail("a flag is a byte");
        a.form = form == "flag" ? Dwarf::DW_FORM_flag : Dwarf::DW_FORM_data4;
        form == "flag" ? a.value.u8(v) : a.value.u32(v);
    } else if (form == "ref") {
        if (!word(a.ref))
            return false;
        a.form = Dwarf::DW_FORM_ref4;
        a.value.u32(0);
    } else if (form == "addr") {
        Value v;
        int section = -1;
        if (!address(v, section))
            return false;
        a.form = Dwarf::DW_FORM_addr;
        a.value.address(v, section);
    } else if (form == "locdesc") {
        Bytes expr;
        if (!location(expr))
            return false;
        if (expr.size() > 0xFFFF)
            return fail("a location description longer than 65535 bytes");
        a.form = expr.size() > 0xFF ? Dwarf::DW_FORM_block2 : Dwarf::DW_FORM_block1;
        expr.size() > 0xFF ? a.value.u16(static_cast<uint32_t>(expr.size()))
                           : a.value.u8(static_cast<uint32_t>(expr.size()));
        a.value.append(expr);
    } else {
        return fail("unknown form '" + form + "'");
    }
    die.attributes.push_back(std::move(a));
    return true;
}

// A DIE's header word, then: label, TAG, attributes.
bool Reader::entry(const std::string &header) {
    const int position = (*st_)[0].position;
    if (header == ".debug_root_die") {
        if (!info_.dies.empty())
            return fail("a second '.debug_root_die'");
    } else if (info_.dies.empty()) {
        return fail("'" + header + "' outside the tree of '.debug_root_die'");
    } else if (header == ".debug_die" && parents_.empty()) {
        return fail("'.debug_die' beside the root DIE");
    }
    Die die;
    die.position = position;
    uint32_t tag = 0;
    // An entry that fails to read still takes its place in the tree, so that one bad entry
    // gives one error rather than one for every header after it.
    bool read = word(die.label) && punct(",") && number(tag);
    die.tag = static_cast<uint16_t>(tag);
    while (read && !atEnd())
        read = punct(",") && attribute(die);
    const size_t index = info_.dies.size();
    if (header == ".debug_die_child") {
        info_.dies[last_].hasChildren = true;
        info_.dies[last_].children.push_back(index);
        parents_.push_back(last_);
    } else if (header == ".debug_die") {
        info_.dies[parents_.back()].children.push_back(index);
    }
    info_.dies.push_back(std::move(die));
    last_ = index;
    return read;
}

bool Reader::statement(const Tokens &st) {
    st_ = &st;
    at_ = 1;
    error_.clear();
    const std::string &head = st[0].token.text;
    if (head == "DWARF_V2_CONST") {
        if (st.size() == 3 && st[1].token.text == "(" && st[2].token.text == ")")
            return true;
        return fail("the call reads 'DWARF_V2_CONST();'");
    }
    if (head == ".debug_frame_cie")
        return cie();
    if (head == ".debug_frame_fde")
        return fde();
    if (head == ".debug_arange") {
        Range r;
        if (!address(r.start, r.section) || !punct(",") || !number(r.length) || !end())
            return false;
        info_.ranges.push_back(r);
        if (firstNeedingRoot_ < 0)
            firstNeedingRoot_ = st[0].position;
        return true;
    }
    if (head == ".debug_source_directory" || head == ".debug_source_file") {
        const bool directory = head == ".debug_source_directory";
        uint32_t n = 0;
        SourceFile f;
        if (!number(n) || !punct(","))
            return false;
        if (!directory && (!number(f.directory) || !punct(",")))
            return false;
        if (!string(f.name))
            return false;
        if (!directory && (!punct(",") || !number(f.mtime) || !punct(",") || !number(f.length)))
            return false;
        if (!end())
            return false;
        const size_t count = directory ? info_.directories.size() : info_.files.size();
        if (n != count + 1)
            return fail(std::string(directory ? "directory" : "source file") + " " +
                        std::to_string(n) + " where " + std::to_string(count + 1) + " comes next");
        if (directory)
            info_.directories.push_back(f.name);
        else
            info_.files.push_back(f);
        return true;
    }
    if (head == ".debug_root_die" || head == ".debug_die" || head == ".debug_die_child")
        return entry(head);
    if (head == ".debug_die_endchild") {
        if (!end())
            return false;
        if (parents_.empty())
            return fail("'.debug_die_endchild' without open children");
        last_ = parents_.back();
        parents_.pop_back();
        return true;
    }
    if (head == ".debug_pubname") {
        Pubname p;
        p.position = st[0].position;
        if (!string(p.name) || !punct(",") || !word(p.die) || !end())
            return false;
        info_.pubnames.push_back(p);
        return true;
    }
    return fail("unknown directive '" + head + "'");
}

bool Reader::directives() {
    bool ok = true;
    for (const Tokens &st : unit_.debugStatements) {
        if (!statement(st)) {
            diagnostics_.error(position(st[std::min(at_, st.size() - 1)].position), error_);
            ok = false;
        }
    }
    if (!ok)
        return false;
    if (!parents_.empty()) {
        diagnostics_.error(position(info_.dies[parents_.back()].position),
                           "the children of this DIE are not closed with '.debug_die_endchild;'");
        return false;
    }
    info_.sequences = unit_.sequences;
    for (const LineSequence &q : info_.sequences)
        for (const LineRow &row : q.rows)
            if (row.file == 0 || row.file > info_.files.size()) {
                diagnostics_.error(position(row.position),
                                   "line entry for file " + std::to_string(row.file) +
                                       ", which no '.debug_source_file' declares");
                return false;
            }
    const bool needsRoot = !info_.ranges.empty() || !info_.pubnames.empty() ||
                           !info_.sequences.empty() || !info_.files.empty();
    if (needsRoot && info_.dies.empty()) {
        if (firstNeedingRoot_ >= 0)
            diagnostics_.error(position(firstNeedingRoot_),
                               "the debug information has no '.debug_root_die'");
        else
            diagnostics_.error("the debug information has no '.debug_root_die'");
        return false;
    }
    return true;
}

// -ga: a compile unit for the source itself, its files and one sequence per code section.
void Reader::sourceLines() {
    namespace fs = std::filesystem;
    std::error_code ec;
    std::string directory = fs::current_path(ec).string();
    Die root;
    root.tag = Dwarf::DW_TAG_compile_unit;
    root.label = "compile_unit_0";
    auto text = [&](uint16_t name, const std::string &value) {
        Attribute a{name, Dwarf::DW_FORM_string, {}, {}, -1};
        a.value.text(value);
        root.attributes.push_back(std::move(a));
    };
    // The source the first instruction came from (after kvcpp's #line), else the input.
    text(Dwarf::DW_AT_name, unit_.sourceFiles.empty() ? options_.input : unit_.sourceFiles[0]);
    if (!directory.empty())
        text(Dwarf::DW_AT_comp_dir, directory);
    text(kProducer, "kvasm");
    info_.dies.push_back(std::move(root));
    for (const std::string &file : unit_.sourceFiles)
        info_.files.push_back({file, 0, 0, 0});
    for (LineSequence q : unit_.sourceLines) {
        q.end = unit_.sections[static_cast<size_t>(q.section)].size();
        info_.ranges.push_back({Value{}, q.section, q.end});
        info_.sequences.push_back(std::move(q));
    }
}

} // namespace

bool readDebugInfo(const Source &source, const Options &options, const Unit &unit, DebugInfo &info,
                   Diagnostics &diagnostics) {
    Reader reader(source, options, unit, info, diagnostics);
    if (unit.hasDebug)
        return reader.directives();
    if (options.lineTable && !unit.sourceLines.empty())
        reader.sourceLines();
    return true;
}

} // namespace kvasm::dwarf
