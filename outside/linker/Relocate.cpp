// Relocation, driven by the kit's relocation type table (tools/objfile/Relocations.def).
//
// Each row's effect is read as a sum of terms: S (the symbol's value), A (the relocated word's
// own contents), P (the relocated word's place) and whole numbers, joined by "+" and "-";
// "nothing" leaves the word alone. The row's units say what S and P measure: "words" the chip
// word address (a symbol of a debug section counts its byte offset divided by four), "bytes" the
// byte offset in the symbol's or the word's output section. A row the linker cannot read fails
// only when an object uses its type. The relocated word is the four bytes at the relocation's
// byte offset, in the file's byte order, so a debug section may relocate a word at any byte.
// The sum is taken modulo 2^32.

#include "outside/linker/Linker.h"

#include <sstream>

namespace kvlink {

namespace {

struct Term {
    enum Kind { S, A, P, Number } kind;
    int64_t sign;
    uint32_t number = 0;
};

struct RelocationType {
    unsigned type;
    const char *name;
    const char *effect;
    const char *units;
};

constexpr RelocationType kTypes[] = {
#define RELOCATION(type, name, effect, units) {type, name, effect, units},
#include "tools/objfile/Relocations.def"
};

// The terms of an effect; false when the text is no sum of the linker's terms.
bool parseEffect(const std::string &effect, std::vector<Term> &terms, bool &nothing) {
    nothing = effect == "nothing";
    if (nothing)
        return true;
    std::istringstream in(effect);
    std::string word;
    int64_t sign = 1;
    bool wantTerm = true;
    while (in >> word) {
        if (!wantTerm && (word == "+" || word == "-")) {
            sign = word == "+" ? 1 : -1;
            wantTerm = true;
            continue;
        }
        if (!wantTerm)
            return false;
        if (word == "S" || word == "A" || word == "P") {
            terms.push_back({word == "S" ? Term::S : word == "A" ? Term::A : Term::P, sign});
        } else if (word.find_first_not_of("0123456789") == std::string::npos && word.size() <= 9) {
            terms.push_back({Term::Number, sign, static_cast<uint32_t>(std::stoul(word))});
        } else {
            return false;
        }
        wantTerm = false;
    }
    return !wantTerm;
}

const RelocationType *findType(unsigned type) {
    for (const RelocationType &row : kTypes)
        if (row.type == type)
            return &row;
    return nullptr;
}

SymbolPlace placeDefinition(const Object &object, uint32_t index) {
    const Elf32_Sym &sym = object.symbols[index];
    if (sym.st_shndx == SHN_ABS)
        return {sym.st_value, sym.st_value, nullptr};
    const InputSection *s =
        sym.st_shndx < object.sections.size() ? object.sections[sym.st_shndx].get() : nullptr;
    if (!s || !s->out) {
        const std::string &name = object.symbolNames[index];
        throw LinkError(object.name + ": symbol '" + (name.empty() ? "(section)" : name) +
                        "' lies in a section that the program does not keep");
    }
    if (s->flags & SHF_ALLOC) {
        const uint32_t bytes = s->offset + sym.st_value * 4;
        return {s->out->address + bytes / 4, bytes, s->out};
    }
    const uint32_t bytes = s->offset + sym.st_value;
    return {bytes / 4, bytes, s->out};
}

} // namespace

SymbolPlace placeSymbol(const Link &link, const Object &object, uint32_t index) {
    if (index == 0)
        return {};
    const Elf32_Sym &sym = object.symbols[index];
    const std::string &name = object.symbolNames[index];
    if (ELF32_ST_BIND(sym.st_info) == STB_LOCAL || name.empty())
        return placeDefinition(object, index);
    const Global &g = link.globals.at(name);
    switch (g.state) {
    case Global::Undefined:
        return {}; // a weak reference nothing defines
    case Global::Linker:
    case Global::Common: {
        const uint32_t bytes = g.section ? (g.value - g.section->address) * 4 : g.value;
        return {g.value, bytes, g.section};
    }
    case Global::Weak:
    case Global::Defined:
        break;
    }
    return placeDefinition(*g.object, g.symbol);
}

void relocate(Link &link) {
    for (auto &object : link.objects) {
        for (const Relocations &rel : object->relocations) {
            InputSection *s = object->sections[rel.section].get();
            if (!s || !s->out)
                continue; // the section is not kept
            if (s->type == SHT_NOBITS)
                throw LinkError(object->name + ": relocations in section '" + s->name +
                                "', which has no contents");
            for (const Elf32_Rel &r : rel.records) {
                const unsigned type = ELF32_R_TYPE(r.r_info);
                const uint32_t index = ELF32_R_SYM(r.r_info);
                const std::string where = object->name + ": relocation at byte " +
                                          std::to_string(r.r_offset) + " of '" + s->name + "'";
                if (index >= object->symbols.size())
                    throw LinkError(where + " names a symbol that does not exist");
                if (r.r_offset > s->size || s->size - r.r_offset < 4)
                    throw LinkError(where + " lies outside the section");
                const RelocationType *row = findType(type);
                if (!row)
                    throw LinkError(where + " has type " + std::to_string(type) +
                                    ", which the relocation table does not know");
                std::vector<Term> terms;
                bool nothing = false;
                const std::string units = row->units;
                if (!parseEffect(row->effect, terms, nothing) ||
                    (!nothing && units != "words" && units != "bytes"))
                    throw LinkError(where + " has type " + std::to_string(type) + " (" + row->name +
                                    "), whose effect '" + row->effect + "' in " +
                                    (units.empty() ? "no units" : units) +
                                    " the linker cannot apply");
                if (nothing)
                    continue;
                const bool words = units == "words";
                const SymbolPlace symbol = placeSymbol(link, *object, index);
                unsigned char *at = s->out->bytes.data() + s->offset + r.r_offset;
                const uint32_t place = s->offset + r.r_offset;
                const uint32_t S = words ? symbol.words : symbol.bytes;
                const uint32_t A = getWord(s->bytes.data() + r.r_offset, object->encoding);
                const uint32_t P = words ? s->out->address + place / 4 : place;
                uint32_t value = 0;
                for (const Term &t : terms) {
                    const uint32_t v = t.kind == Term::S   ? S
                                       : t.kind == Term::A ? A
                                       : t.kind == Term::P ? P
                                                           : t.number;
                    value += t.sign > 0 ? v : 0u - v;
                }
                putWord(at, value, link.encoding);
            }
        }
    }
}

uint32_t getWord(const unsigned char *b, unsigned encoding) {
    if (encoding == ELFDATA2MSB)
        return uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3];
    return uint32_t(b[3]) << 24 | uint32_t(b[2]) << 16 | uint32_t(b[1]) << 8 | b[0];
}

void putWord(unsigned char *b, uint32_t value, unsigned encoding) {
    for (int i = 0; i < 4; ++i) {
        const int shift = encoding == ELFDATA2MSB ? 24 - 8 * i : 8 * i;
        b[i] = static_cast<unsigned char>(value >> shift);
    }
}

} // namespace kvlink
