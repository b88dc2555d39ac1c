// Compilation-unit headers, abbreviations and DIE trees.
//
// unit := length(4) version(2) abbrev_offset(4) address_size(1) DIE-chain
// chain := DIE [children-chain if the abbreviation says so] ... 0
// The top-level chain holds the compile-unit DIE alone.

#include "tools/dump/dwarf/Unit.h"

#include "tools/dump/dwarf/Abbrev.h"
#include "tools/dump/dwarf/Attribute.h"
#include "tools/dump/dwarf/Cursor.h"
#include "tools/dump/dwarf/Debug.h"
#include "tools/dump/dwarf/DwarfCodes.h"
#include "tools/dump/dwarf/DwarfError.h"
#include "tools/dump/dwarf/Line.h"

#include <memory>
#include <vector>

using namespace Dwarf;

namespace {

const char *const BAD_LENGTH = "bad length of compilation unit ";

// Reads the chains that follow `first`, just read with its values ending at `at`: the
// children of a DIE that has them, then its siblings, up to the null entry that ends the
// chain of `first`. `child(parent, depth)` and `sibling(previous, depth)` read the DIE at `at`
// and return it; `depth` counts from 0 at `first`'s chain. `top` says that `first` is the
// compile-unit DIE, which may have no siblings. The DIEs handed back to `sibling` as
// `previous` are the ones the calls returned; a reader that keeps no DIE does not look at them.
template <class Child, class Sibling>
void read_chains(Dwarf_CU *cu, uint32_t &at, Dwarf_Die *first, bool top, Child child,
                 Sibling sibling) {
    const uint8_t *data = cu->debug->info_data;
    const uint8_t *end = cu->unit_end();
    // The unit's end closes every chain still open, as other producers leave out the null
    // entries that would end the unit; nothing is read beyond it.
    auto byte_at = [&](uint32_t position) -> uint8_t {
        return data + position < end ? data[position] : 0;
    };
    auto step = [&] {
        if (data + at < end)
            ++at;
    };
    // The DIEs whose children are being read, each waiting for its own siblings.
    struct Pending {
        Dwarf_Die *die;
        bool top;
    };
    std::vector<Pending> parents;
    Dwarf_Die *die = first;
    bool die_top = top;
    for (;;) {
        if (die->has_child()) {
            if (byte_at(at) != 0) {
                parents.push_back({die, die_top});
                die = child(die, static_cast<int>(parents.size()));
                die_top = false;
                continue;
            }
            step();
        }
        // The rest of die's sibling chain, and of every finished parent's.
        for (;;) {
            if (byte_at(at) != 0)
                break;
            step();
            if (parents.empty())
                return;
            die = parents.back().die;
            die_top = parents.back().top;
            parents.pop_back();
        }
        if (die_top)
            throw Dwarf_Error_Die("DW_TAG_compile_unit DIE can't have siblings");
        die = sibling(die, static_cast<int>(parents.size()));
        die_top = false;
    }
}

} // namespace

Dwarf_CU::Dwarf_CU(uint32_t offset, Dwarf_Debug *debug) : offset(offset), debug(debug) {
    const uint8_t *info_end = debug->info_data + debug->info_size;
    Dwarf_Cursor in(debug->info_data + offset, info_end, debug->byteorder);
    uint32_t unit_length = in.u32();
    uint16_t unit_version = in.u16();
    uint32_t unit_abbrev = in.u32();
    uint8_t unit_address_size = in.u8();
    uint64_t end = static_cast<uint64_t>(offset) + debug->offsize + unit_length;
    if (!in.ok() || unit_length < debug->offsize + 3u || end > debug->info_size)
        throw Dwarf_Error_CU(BAD_LENGTH);
    if (unit_address_size != debug->offsize)
        throw Dwarf_Error_CU("CU header address size not match Elf class");
    if (unit_version != 2)
        throw Dwarf_Error_CU("incorrect version stamp");
    if (unit_abbrev >= debug->abbrev_size)
        throw Dwarf_Error_CU("bad offset in section .debug_abbrev");
    length = unit_length;
    version = unit_version;
    abbrev_offset = unit_abbrev;
    address_size = unit_address_size;

    std::unique_ptr<Dwarf_Abbrev_Tab> table(new Dwarf_Abbrev_Tab(1000));
    for (uint32_t at = abbrev_offset;;) {
        std::unique_ptr<Dwarf_Abbrev> abbrev(new Dwarf_Abbrev(at, debug));
        if (abbrev->code == 0)
            break;
        table->insert(abbrev.get());
        abbrev.release();
    }
    abbrevs = table.release();
}

Dwarf_CU::~Dwarf_CU() {
    delete macros;
    delete abbrevs;
    release_lines();
}

void Dwarf_CU::release_entries() {
    release_lines();
    line_read = 0;
    compdir = nullptr;
    first_die = nullptr;
    top = nullptr;
    entries.release();
}

void Dwarf_CU::release_lines() {
    delete files;
    delete dirs;
    delete lines;
    files = nullptr;
    dirs = nullptr;
    lines = nullptr;
}

const uint8_t *Dwarf_CU::unit_end() const {
    return debug->info_data + offset + length + debug->offsize;
}

Dwarf_Die *Dwarf_CU::get_first_die() {
    if (first_die)
        return first_die;
    uint32_t at = offset + 2 * debug->offsize + 3;
    if (debug->info_data + at >= unit_end() || debug->info_data[at] == 0)
        throw Dwarf_No_Entry();
    try {
        first_die = new (entries) Dwarf_Die(at, this, nullptr);
        if (first_die->tag() != DW_TAG_compile_unit)
            throw Dwarf_Error_Die("first DIE in CU not DW_TAG_compile_unit");
        first_die->read_subtree(at, 1);
    } catch (...) {
        first_die = nullptr;
        top = nullptr;
        entries.release();
        throw;
    }
    return first_die;
}

Dwarf_Die *Dwarf_CU::top_die() {
    if (first_die)
        return first_die;
    if (!top) {
        check_entries();
        uint32_t at = offset + 2 * debug->offsize + 3;
        top = new (entries) Dwarf_Die(at, this, nullptr);
    }
    return top;
}

void Dwarf_CU::check_entries() {
    if (entries_checked)
        return;
    read_entries(nullptr);
    entries_checked = 1;
}

void Dwarf_CU::walk_entries(const std::function<void(Dwarf_Die *, int)> &visit) {
    check_entries();
    read_entries(&visit);
}

void Dwarf_CU::read_entries(const std::function<void(Dwarf_Die *, int)> *visit) {
    // The same reading as get_first_die, in the same order and with the same errors, keeping
    // only the DIE just read.
    uint32_t at = offset + 2 * debug->offsize + 3;
    if (debug->info_data + at >= unit_end() || debug->info_data[at] == 0)
        throw Dwarf_No_Entry();
    Dwarf_Arena scratch;
    auto read = [&](Dwarf_Die *, int depth) {
        scratch.reset();
        Dwarf_Die *die = new (scratch) Dwarf_Die(at, this, nullptr, scratch);
        if (visit)
            (*visit)(die, depth);
        return die;
    };
    Dwarf_Die *first = read(nullptr, 0);
    if (first->tag() != DW_TAG_compile_unit)
        throw Dwarf_Error_Die("first DIE in CU not DW_TAG_compile_unit");
    read_chains(this, at, first, true, read, read);
}

Dwarf_Die *Dwarf_CU::off_cu_die(uint32_t relative) {
    uint32_t target = offset + relative;
    Dwarf_Die *die = get_first_die();
    if (target == die->offset)
        return die;
    if (target < die->offset)
        throw Dwarf_Error_Die("invalid offset in DIE reference");
    for (;;) {
        while (die->sibling && die->sibling->offset <= target) {
            die = die->sibling;
            if (die->offset == target)
                return die;
        }
        if (!die->child)
            throw Dwarf_No_Entry();
        die = die->child;
        if (die->offset == target)
            return die;
        if (die->offset > target)
            throw Dwarf_Error_Die("invalid offset in DIE reference");
    }
}

Dwarf_Macro_Tab *Dwarf_CU::get_macroinfo() {
    read_macro();
    return macros;
}

void Dwarf_CU::read_macro() {
    // Macro information is not decoded.
    delete new Dwarf_Macro_Tab(0);
    throw Dwarf_No_Entry();
}

Dwarf_Die::Dwarf_Die(uint32_t &at, Dwarf_CU *cu, Dwarf_Die *parent)
    : Dwarf_Die(at, cu, parent, cu->entries) {}

Dwarf_Die::Dwarf_Die(uint32_t &at, Dwarf_CU *cu, Dwarf_Die *parent, Dwarf_Arena &arena)
    : parent(parent), cu(cu), offset(at) {
    Dwarf_Debug *debug = cu->debug;
    const uint8_t *end = cu->unit_end();
    Dwarf_Cursor in(debug->info_data + at, end, debug->byteorder);
    uint32_t code = in.uleb_word();
    if (!in.ok())
        throw Dwarf_Error_CU(BAD_LENGTH);
    if (code == 0)
        throw Dwarf_Error_Internal("zero DIE code in constructor Dwarf_Die::Dwarf_Die");
    abbrev = cu->abbrevs->find_at_code(code);
    const uint8_t *pos = in.pos();
    // A failure leaves the attributes made so far in the region, which the unit releases.
    Dwarf_Attribute *tail = nullptr;
    for (uint32_t i = 0; i < abbrev->attr_count; ++i) {
        auto *attribute = new (arena) Dwarf_Attribute(&abbrev->attrs[i], pos, this);
        (tail ? tail->next : attrs) = attribute;
        tail = attribute;
    }
    at = static_cast<uint32_t>(pos - debug->info_data);
}

void Dwarf_Die::read_subtree(uint32_t &at, int top) {
    if (child || sibling)
        throw Dwarf_Error_Internal("not null references in Dwarf_Die::read_subtree");
    read_chains(
        cu, at, this, top != 0,
        [&](Dwarf_Die *parent, int) {
            return parent->child = new (cu->entries) Dwarf_Die(at, cu, parent);
        },
        [&](Dwarf_Die *previous, int) {
            return previous->sibling = new (cu->entries) Dwarf_Die(at, cu, previous->parent);
        });
}

Dwarf_Die *Dwarf_Die::next() {
    if (child)
        return child;
    for (Dwarf_Die *die = this; die; die = die->parent)
        if (die->sibling)
            return die->sibling;
    return nullptr;
}

Dwarf_Die *Dwarf_Die::findoff(uint32_t target) {
    for (Dwarf_Die *die = this;;) {
        if (die->offset == target)
            return die;
        if (die->sibling && die->sibling->offset <= target)
            die = die->sibling;
        else if (die->child)
            die = die->child;
        else
            throw Dwarf_No_Entry();
    }
}

Dwarf_Attribute *Dwarf_Die::nextattr(Dwarf_Attribute *attribute) {
    if (!attribute)
        return attrs;
    if (attribute->die != this)
        throw Dwarf_Error_Die_Attribute("attribute is not owned by DIE");
    return attribute->next;
}

Dwarf_Attribute *Dwarf_Die::attr(uint16_t code) {
    for (Dwarf_Attribute *attribute = attrs; attribute; attribute = attribute->next)
        if (attribute->attr() == code)
            return attribute;
    throw Dwarf_No_Entry();
}

int Dwarf_Die::hasattr(uint16_t code) {
    for (Dwarf_Attribute *attribute = attrs; attribute; attribute = attribute->next)
        if (attribute->attr() == code)
            return 1;
    return 0;
}

uint16_t Dwarf_Die::tag() const {
    if (!abbrev)
        throw Dwarf_Error_Internal("internal - null abbreviation in die");
    return abbrev->tag;
}

uint16_t Dwarf_Die::has_child() const {
    if (!abbrev)
        throw Dwarf_Error_Internal("internal - null abbreviation in die");
    return abbrev->children;
}

uint32_t Dwarf_Die::die_cu_offset() const {
    if (!cu)
        throw Dwarf_Error_Internal("internal - null cu context in die");
    return offset - cu->offset;
}

const char *Dwarf_Die::name() { return attr(DW_AT_name)->form_string(); }

uint32_t Dwarf_Die::address_of(uint16_t code) {
    Dwarf_Attribute *attribute = attr(code);
    if (attribute->form() != DW_FORM_addr)
        throw Dwarf_Error_Die_Attribute("bad formed DIE");
    return attribute->form_addr();
}

uint32_t Dwarf_Die::lowpc() { return address_of(DW_AT_low_pc); }
uint32_t Dwarf_Die::highpc() { return address_of(DW_AT_high_pc); }
uint32_t Dwarf_Die::bytesize() { return attr(DW_AT_byte_size)->form_udata(); }
uint32_t Dwarf_Die::bitsize() { return attr(DW_AT_bit_size)->form_udata(); }
uint32_t Dwarf_Die::bitoffset() { return attr(DW_AT_bit_offset)->form_udata(); }
uint32_t Dwarf_Die::srclang() { return attr(DW_AT_language)->form_udata(); }
uint32_t Dwarf_Die::arrayorder() { return attr(DW_AT_ordering)->form_udata(); }
