// The program's layout in chip memory, from the memory row of Memory.def.
//
// Sections of one name join into one output section, in the order the objects were loaded.
// The output sections follow each other from the row's first word: code (executable sections
// in the order their names first appear), then the ".init" section, then data (every other
// loaded section with contents), then bss (sections without contents, then the merged common
// blocks at the end of ".bss"). Every output section and every piece of code starts at an even
// word, so that two-word instructions stay even; every piece keeps its own alignment, and an
// output section starts at the largest alignment of its pieces. Gaps in
// code hold `nul` instructions, gaps in data zeros. The heap follows the bss and the stack
// takes the top of the row. Debug sections (kept with -d1) have no address: their pieces follow
// each other by their byte alignment.
//
// The ".init" sections hold the calls to the units' initialisation functions; joined, they are
// the routine `__initCalls`, which the linker ends with a return. The linker defines
// `__initCalls` (when a .init section or a reference to it exists), `__bssStart`, `__bssEnd`,
// `__heapStart`, `__heapEnd`, `__stackStart` (the first word of the stack: the start-up's ar7)
// and `__stackEnd`.

#include "outside/linker/Linker.h"

#include <algorithm>

namespace kvlink {

namespace {

struct MemoryRow {
    const char *name;
    uint32_t first, end;
};
constexpr MemoryRow kMemory[] = {
#define MEMORY_ROW(name, first, end) {name, first, end},
#include "outside/linker/Memory.def"
};
constexpr uint32_t kStackWords = 0
#define STACK_WORDS(n) +n
#include "outside/linker/Memory.def"
    ;

const MemoryRow &memory() { return kMemory[0]; }

uint32_t alignUp(uint32_t value, uint32_t align) { return (value + align - 1) / align * align; }

SectionClass classOf(const InputSection &s) {
    if (!(s.flags & SHF_ALLOC))
        return SectionClass::Debug;
    if (s.flags & SHF_EXECINSTR)
        return s.name == ".init" ? SectionClass::Init : SectionClass::Code;
    return s.type == SHT_NOBITS ? SectionClass::Bss : SectionClass::Data;
}

class Layout {
public:
    explicit Layout(Link &link)
        : link_(link), words_{nulWord(link.machine), returnWord(link.machine)} {}

    void run() {
        for (auto &object : link_.objects)
            for (auto &section : object->sections)
                if (section)
                    assign(*section);
        Global &init = link_.globals.at("__initCalls");
        if (init.referenced || find(".init"))
            endInit();
        placeCommons();
        order();
        place();
        defineSymbols(init);
    }

private:
    OutputSection *find(const std::string &name) {
        for (auto &out : link_.sections)
            if (out->name == name)
                return out.get();
        return nullptr;
    }

    OutputSection &output(const std::string &name, SectionClass kind, const InputSection &first) {
        if (OutputSection *out = find(name))
            return *out;
        auto out = std::make_unique<OutputSection>();
        out->name = name;
        out->kind = kind;
        out->type = first.type;
        out->flags = first.flags & (SHF_ALLOC | SHF_WRITE | SHF_EXECINSTR);
        link_.sections.push_back(std::move(out));
        return *link_.sections.back();
    }

    void assign(InputSection &s) {
        const SectionClass kind = classOf(s);
        if (kind == SectionClass::Debug && !link_.options.debug)
            return;
        OutputSection &out = output(s.name, kind, s);
        if (out.type != s.type)
            throw LinkError(s.object->name + ": section '" + s.name +
                            "' has contents in one object and none in another");
        out.flags |= s.flags & (SHF_WRITE | SHF_EXECINSTR);
        s.out = &out;
        out.pieces.push_back(&s);
    }

    InputSection &madePiece(const std::string &name, Elf32_Word type, Elf32_Word flags) {
        auto piece = std::make_unique<InputSection>();
        piece->name = name;
        piece->type = type;
        piece->flags = flags;
        piece->alignBytes = 8;
        link_.madeSections.push_back(std::move(piece));
        return *link_.madeSections.back();
    }

    // The return that ends `__initCalls`, with its three delay slots.
    void endInit() {
        InputSection &end = madePiece(".init", SHT_PROGBITS, SHF_ALLOC | SHF_EXECINSTR);
        for (uint32_t word : {words_.ret, words_.nul, words_.nul, words_.nul}) {
            end.bytes.resize(end.bytes.size() + 4);
            putWord(end.bytes.data() + end.bytes.size() - 4, word, link_.encoding);
        }
        end.size = static_cast<uint32_t>(end.bytes.size());
        OutputSection &out = output(".init", SectionClass::Init, end);
        end.out = &out;
        out.pieces.push_back(&end);
    }

    // The common blocks, one piece at the end of ".bss", each at its alignment.
    void placeCommons() {
        uint32_t words = 0, align = 2;
        for (const std::string &name : link_.globalOrder) {
            Global &g = link_.globals.at(name);
            if (g.state != Global::Common)
                continue;
            align = std::max(align, g.commonAlign);
            words = alignUp(words, std::max<uint32_t>(g.commonAlign, 1));
            commons_.emplace_back(&g, words);
            words += g.commonWords;
            if (words > memory().end)
                throw LinkError("the common blocks do not fit in the chip's memory");
        }
        if (commons_.empty())
            return;
        InputSection &piece = madePiece(".bss", SHT_NOBITS, SHF_ALLOC | SHF_WRITE);
        piece.alignBytes = align * 4;
        piece.size = words * 4;
        OutputSection &out = output(".bss", SectionClass::Bss, piece);
        if (out.type != SHT_NOBITS)
            throw LinkError("section '.bss' has contents: the common blocks cannot join it");
        piece.out = &out;
        out.pieces.push_back(&piece);
        commonPiece_ = &piece;
    }

    void order() {
        std::stable_sort(link_.sections.begin(), link_.sections.end(),
                         [](const auto &a, const auto &b) { return a->kind < b->kind; });
    }

    void place() {
        const MemoryRow &memory = kMemory[0];
        uint32_t next = memory.first;
        for (auto &out : link_.sections) {
            const bool alloc = out->kind != SectionClass::Debug;
            const bool code = out->kind == SectionClass::Code || out->kind == SectionClass::Init;
            // Counted past 32 bits: pieces of no bits may together pass 4 GiB.
            uint64_t size = 0;
            out->alignBytes = alloc ? 8 : 1;
            for (InputSection *piece : out->pieces) {
                const uint32_t align =
                    code ? std::max<uint32_t>(piece->alignBytes, 8) : piece->alignBytes;
                out->alignBytes = std::max(out->alignBytes, align);
                size = (size + align - 1) / align * align;
                if (alloc && size + piece->size > 4ull * memory.end)
                    throw LinkError(tooBig(size + piece->size));
                if (size + piece->size > UINT32_MAX)
                    throw LinkError("section '" + out->name + "' is larger than 4 GiB");
                piece->offset = static_cast<uint32_t>(size);
                size += piece->size;
            }
            out->size = static_cast<uint32_t>(alloc ? (size + 3) / 4 * 4 : size);
            if (out->type != SHT_NOBITS) {
                out->bytes.assign(out->size, 0);
                if (code)
                    for (uint32_t at = 0; at + 4 <= out->size; at += 4)
                        putWord(out->bytes.data() + at, words_.nul, link_.encoding);
                for (InputSection *piece : out->pieces)
                    std::copy(piece->bytes.begin(), piece->bytes.end(),
                              out->bytes.begin() + piece->offset);
            }
            if (!alloc)
                continue;
            next = alignUp(next, out->alignBytes / 4);
            out->address = next;
            if (next > memory.end || out->size / 4 > memory.end - next)
                throw LinkError(tooBig());
            next += out->size / 4;
        }
        end_ = alignUp(next, 2);
    }

    // The stack's words: the command line's, else the memory row's.
    uint32_t stackWords() const {
        return link_.options.stackWords != 0 ? link_.options.stackWords : kStackWords;
    }

    // `placing`: the bytes counted so far of a section still being placed.
    std::string tooBig(uint64_t placing = 0) const {
        uint64_t words = placing / 4;
        for (const auto &out : link_.sections)
            if (out->kind != SectionClass::Debug)
                words += out->size / 4;
        const MemoryRow &memory = kMemory[0];
        return "the program's " + std::to_string(words) + " words do not fit in the " +
               std::to_string(stackWords() < memory.end - memory.first
                                  ? memory.end - memory.first - stackWords()
                                  : 0) +
               " words of memory below the " + std::to_string(stackWords()) + "-word stack";
    }

    void defineSymbols(Global &init) {
        const MemoryRow &memory = kMemory[0];
        if (stackWords() > memory.end - memory.first)
            throw LinkError("a stack of " + std::to_string(stackWords()) +
                            " words does not fit in the " +
                            std::to_string(memory.end - memory.first) + " words of memory");
        const uint32_t stack = memory.end - stackWords();
        if (end_ > stack)
            throw LinkError(tooBig());
        uint32_t bssStart = end_, bssEnd = end_;
        bool haveBss = false;
        for (const auto &out : link_.sections)
            if (out->kind == SectionClass::Bss) {
                bssStart = haveBss ? bssStart : out->address;
                bssEnd = out->address + out->size / 4;
                haveBss = true;
            }
        if (!haveBss) // no bss: an empty range after the data
            for (const auto &out : link_.sections)
                if (out->kind != SectionClass::Debug)
                    bssStart = bssEnd = out->address + out->size / 4;
        auto define = [&](const char *name, uint32_t value) {
            Global &g = link_.globals.at(name);
            g.value = value;
        };
        if (OutputSection *out = find(".init")) {
            init.section = out;
            init.value = out->address;
        }
        define("__bssStart", bssStart);
        define("__bssEnd", bssEnd);
        define("__heapStart", end_);
        define("__heapEnd", stack);
        define("__stackStart", stack);
        define("__stackEnd", memory.end);
        for (auto &[g, words] : commons_) {
            g->section = commonPiece_->out;
            g->value = commonPiece_->out->address + commonPiece_->offset / 4 + words;
        }
    }

    Link &link_;
    struct {
        uint32_t nul, ret;
    } words_;
    std::vector<std::pair<Global *, uint32_t>> commons_; // with their word offset in the piece
    InputSection *commonPiece_ = nullptr;
    uint32_t end_ = 0; // the first even word after the program
};

} // namespace

// The encoder's words for these texts in both generations (the tests compare them); the linker
// does not build the encoder's tables for two words.
uint32_t nulWord(Elf32_Half machine) {
    return generationOf(machine) == 2 ? 0x50100000 : 0xD0100000;
}
uint32_t returnWord(Elf32_Half machine) {
    return generationOf(machine) == 2 ? 0x0BF70000 : 0x83F70000;
}

void layOut(Link &link) { Layout(link).run(); }

} // namespace kvlink
