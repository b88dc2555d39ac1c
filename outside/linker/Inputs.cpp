// The linker's inputs: objects read through the kit's ELF library, libraries searched through
// their symbol tables, and every global name resolved across what was loaded.
//
// A bare file name (no "/") is looked for in the current directory and then in the -l
// directories in their order; the first file found is taken. Every object of the command line is
// loaded first, whatever its place; then the libraries are searched in command-line order, each
// for every name still undefined, and the search starts again while a pass pulled a member, so
// that a member may need what an earlier library defines. A name two libraries define comes from
// the first of them. Resolution: a global definition beats a weak one and a common block; two
// global definitions are an error naming both objects; common blocks merge into the largest
// size and alignment; a weak definition beats a common block only while nothing else defines
// the name; a weak reference pulls no member and reads 0 when nothing defines it.

#include "outside/linker/Linker.h"

#include "tools/objfile/ElfFile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>

namespace kvlink {

namespace {

// The names the linker itself defines (Layout.cpp gives their values).
const char *const kLinkerNames[] = {"__initCalls", "__bssStart",   "__bssEnd",  "__heapStart",
                                    "__heapEnd",   "__stackStart", "__stackEnd"};

std::string hex(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", value);
    return text;
}

// Expects 1 or 2, since any other value reads as the second generation. readObject() refuses
// machines of generation 0 before a name is needed.
std::string generationName(int generation) {
    return generation == 1 ? "first-generation" : "second-generation";
}

// A name with a "/" is returned without a check that it exists, so a missing file shows up only
// when loadInputs() opens it. The `ec` overload of exists() makes a path that cannot be examined
// count as not found instead of throwing.
std::string findInput(const Options &options, const std::string &name) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (name.find('/') != std::string::npos || fs::exists(name, ec))
        return name;
    for (const std::string &dir : options.searchDirs) {
        const std::string path = dir + "/" + name;
        if (fs::exists(path, ec))
            return path;
    }
    throw LinkError("cannot find '" + name + "'");
}

// More words than any memory row holds: sizes beyond it are refused before they are added up.
constexpr uint32_t kMaxWords = 0x10000;

bool isDebugName(const std::string &name) { return name.rfind(".debug", 0) == 0; }

// Copies out of `elf` what the link needs: symbols, relocations and the kept sections. The result
// does not lean on the open file, so loadInputs() can close an object's file right after.
// Malformed or unsupported input throws before the object reaches the Loader.
std::unique_ptr<Object> readObject(ELF &elf, const std::string &name) {
    auto object = std::make_unique<Object>();
    object->name = name;
    const Elf32_Ehdr *ehdr = elf.GetEhdr();
    if (ehdr->e_type != ET_REL)
        throw LinkError(name + ": not a relocatable object");
    object->machine = ehdr->e_machine;
    object->encoding = ehdr->e_ident[EI_DATA];
    if (generationOf(object->machine) == 0)
        throw LinkError(name + ": machine " + hex(object->machine) + " is no Korvane chip's");
    const uint32_t count = ehdr->e_shnum;
    // One slot per section header, so that a symbol's st_shndx indexes this vector directly. Slots
    // of sections that are not kept stay null, and users of the vector must test for that, as
    // Layout::run() does.
    object->sections.resize(count);
    bool haveSymbols = false;
    for (ELF_SCN *scn = elf.NextScn(nullptr); scn; scn = elf.NextScn(scn)) {
        const Elf32_Shdr &shdr = scn->Shdr;
        std::vector<unsigned char> bytes;
        // A section without contents has a size but no bytes in the file, so `bytes` stays empty
        // for it. Other sections may come in several data blocks, joined here in order.
        if (shdr.sh_type != SHT_NOBITS)
            for (ELF_DATA *data = scn->GetData(nullptr); data; data = scn->GetData(data))
                bytes.insert(bytes.end(), data->Buffer, data->Buffer + data->Size);
        if (shdr.sh_type == SHT_SYMTAB) {
            if (haveSymbols)
                throw LinkError(name + ": more than one symbol table");
            haveSymbols = true;
            const size_t n = bytes.size() / sizeof(Elf32_Sym);
            object->symbols.resize(n);
            if (n != 0) // an empty table has no bytes to copy from
                std::memcpy(object->symbols.data(), bytes.data(), n * sizeof(Elf32_Sym));
            // symbolNames runs parallel to symbols: the same index serves both. A symbol without a
            // name gets an empty string to keep them in step, and Loader::add() skips it. For a
            // symbol table, sh_link is the index of its string table.
            for (const Elf32_Sym &sym : object->symbols)
                object->symbolNames.emplace_back(sym.st_name ? elf.StrPtr(shdr.sh_link, sym.st_name)
                                                             : "");
        } else if (shdr.sh_type == SHT_REL) {
            // sh_info is the index of the section the records change; 0 is ELF's reserved null
            // section. Only the index is checked here, so the records of a section that was not
            // kept are stored too, and their slot in `sections` is null.
            if (shdr.sh_info == 0 || shdr.sh_info >= count)
                throw LinkError(name + ": relocations for a section that does not exist");
            Relocations rel;
            rel.section = shdr.sh_info;
            rel.records.resize(bytes.size() / sizeof(Elf32_Rel));
            if (!rel.records.empty())
                std::memcpy(rel.records.data(), bytes.data(),
                            rel.records.size() * sizeof(Elf32_Rel));
            object->relocations.push_back(std::move(rel));
        } else if (shdr.sh_type == SHT_RELA) {
            throw LinkError(name + ": relocations with addends are not provided");
        } else if (shdr.sh_type == SHT_PROGBITS || shdr.sh_type == SHT_NOBITS) {
            const std::string sectionName = scn->GetName() ? scn->GetName() : "";
            const bool alloc = (shdr.sh_flags & SHF_ALLOC) != 0;
            if (!alloc && !isDebugName(sectionName))
                continue; // neither loaded nor debug information: not kept
            auto section = std::make_unique<InputSection>();
            section->object = object.get();
            section->index = scn->Index;
            section->name = sectionName;
            section->type = shdr.sh_type;
            section->flags = shdr.sh_flags;
            section->size = shdr.sh_size;
            // ELF uses both 0 and 1 for "no alignment". Storing 1 for both matters because
            // Layout::place() divides by this value.
            section->alignBytes = shdr.sh_addralign > 1 ? shdr.sh_addralign : 1;
            if (alloc) {
                // Loaded sections are laid out in words of 4 bytes, so they are aligned to at
                // least one word and hold whole words: 12 bytes make 3 words, 14 bytes are
                // refused. Debug sections keep their byte sizes and alignments.
                section->alignBytes = std::max<uint32_t>(section->alignBytes, 4);
                if (shdr.sh_size % 4 != 0)
                    throw LinkError(name + ": section '" + sectionName +
                                    "' is not a whole number of words");
                if (shdr.sh_size / 4 > kMaxWords)
                    throw LinkError(name + ": section '" + sectionName +
                                    "' is larger than the chip's memory");
            }
            // A power of two has no bit in common with the number below it: 8 & 7 is 0, while 12 &
            // 11 is 8 and is refused.
            if (section->alignBytes > 0x10000 || (section->alignBytes & (section->alignBytes - 1)))
                throw LinkError(name + ": section '" + sectionName + "' has a bad alignment");
            section->bytes = std::move(bytes);
            // Layout::place() reserves room by `size` but copies all of `bytes`, so the two must
            // agree for a section with contents. The check reads section->bytes because `bytes`
            // has just been moved from.
            if (shdr.sh_type != SHT_NOBITS && section->bytes.size() != section->size)
                throw LinkError(name + ": section '" + sectionName + "' is cut short");
            object->sections[scn->Index] = std::move(section);
        }
    }
    // Indices from SHN_LORESERVE up, such as SHN_COMMON, are markers rather than sections, so they
    // are let through. The others must fit the slots made above.
    for (const Elf32_Sym &sym : object->symbols)
        if (sym.st_shndx != SHN_UNDEF && sym.st_shndx < SHN_LORESERVE && sym.st_shndx >= count)
            throw LinkError(name + ": a symbol of a section that does not exist");
    return object;
}

// Builds link_.globals one object at a time. A name starts Undefined, may become Weak, then
// Common, then Defined, and does not go back; Linker is fixed from the start. The order of calls
// is add() for the objects of the command line, searchLibraries(), then finish(), which reports
// the duplicates and undefined names gathered on the way.
class Loader {
public:
    // The linker's names are entered before any object, so an object that defines one meets the
    // state Linker in resolve() and is reported as a duplicate. `_start` is marked as referenced
    // with no object behind it: that lets a library member supply it, and finish() then calls it
    // the entry point if nothing does.
    explicit Loader(Link &link) : link_(link) {
        for (const char *name : kLinkerNames)
            global(name).state = Global::Linker;
        Global &entry = global("_start");
        entry.referenced = true;
    }

    void add(std::unique_ptr<Object> object) {
        checkMachine(*object);
        // Taken before the move empties `object`. The Object itself stays where it is when
        // link_.objects grows, so the pointers to it kept in Global::object remain valid.
        Object &o = *object;
        link_.objects.push_back(std::move(object));
        for (uint32_t i = 0; i < o.symbols.size(); ++i) {
            const Elf32_Sym &sym = o.symbols[i];
            const unsigned bind = ELF32_ST_BIND(sym.st_info);
            // Local names do not take part in resolution between objects. Nameless symbols are
            // left out because they would otherwise all meet in one global called "".
            if (bind == STB_LOCAL || o.symbolNames[i].empty())
                continue;
            resolve(o, i, bind);
        }
    }

    // Pulls the members that define undefined names until a pass over the libraries pulls none.
    void searchLibraries(std::vector<std::pair<std::string, std::unique_ptr<ELF_FILE>>> &libs) {
        // The elements already taken from each library. Without this record, a member listed for a
        // name it does not in fact define would be loaded again on every pass, and the search
        // would not end.
        std::vector<std::set<int>> pulled(libs.size());
        for (bool more = true; more;) {
            more = false;
            for (size_t l = 0; l < libs.size(); ++l) {
                ELF_FILE &lib = *libs[l].second;
                // The size is read anew each time, because add() may append names that a pulled
                // member needs; those are then searched in this same pass. For the same reason
                // `name` is a copy: growth of globalOrder may move its strings.
                for (size_t n = 0; n < link_.globalOrder.size(); ++n) {
                    const std::string name = link_.globalOrder[n];
                    const Global &g = link_.globals.at(name);
                    if (g.state != Global::Undefined || !g.referenced)
                        continue;
                    // The first search gives an element number directly. The second, for weak
                    // definitions, gives a position in the library's symbol table, from which
                    // ls_elem leads to the element.
                    int element = lib.SearchSymbol(name.c_str());
                    if (element < 0) {
                        const int at = lib.IntSearchSymbolBind(name.c_str(), STB_WEAK);
                        if (at >= 0)
                            element = lib.GetLibSym()[at].ls_elem;
                    }
                    if (element < 0 || !pulled[l].insert(element).second)
                        continue;
                    ELF *member = lib.GetElf(static_cast<uint32_t>(element));
                    add(readObject(*member, libs[l].first + "(" + member->GetName() + ")"));
                    more = true;
                }
            }
        }
    }

    // Puts all gathered problems into one error, duplicates first. A name with only weak
    // references is still Undefined here but not `referenced`, so it passes.
    void finish() {
        std::string errors;
        for (const std::string &name : link_.globalOrder) {
            const Global &g = link_.globals.at(name);
            if (g.state != Global::Undefined || !g.referenced)
                continue;
            errors += errors.empty() ? "" : "\n";
            errors += "undefined symbol '" + name + "' (" +
                      (g.object ? "used in " + g.object->name : "the program's entry point") + ")";
        }
        if (!duplicates_.empty())
            errors = duplicates_ + (errors.empty() ? "" : "\n" + errors);
        if (!errors.empty())
            throw LinkError(errors);
    }

private:
    // Finds the entry or makes an Undefined one. Each name enters globalOrder once, at its first
    // appearance, and that order decides the library search, the error text and the placing of
    // common blocks.
    Global &global(const std::string &name) {
        auto [it, added] = link_.globals.try_emplace(name);
        if (added)
            link_.globalOrder.push_back(name);
        return it->second;
    }

    // The first object added sets the program's machine and byte order; 0 means none has been
    // added yet. Later ones need the same generation, not the same machine number, and
    // link_.machine keeps the first one's.
    void checkMachine(const Object &o) {
        if (!link_.machine) {
            link_.machine = o.machine;
            link_.encoding = o.encoding;
            return;
        }
        const int want = generationOf(link_.machine), have = generationOf(o.machine);
        if (want != have)
            throw LinkError(o.name + ": a " + generationName(have) + " object in a " +
                            generationName(want) + " program: mixed generations are not provided");
        if (o.encoding != link_.encoding)
            throw LinkError(o.name + ": mixed byte orders are not provided");
    }

    void duplicate(const std::string &name, const std::string &first, const std::string &second) {
        duplicates_ += duplicates_.empty() ? "" : "\n";
        duplicates_ += "duplicate symbol '" + name + "' in " + first + " and " + second;
    }

    // Applies one non-local symbol to its global entry. The order of the tests carries the rules:
    // references first, then the linker's own names, common blocks, weak definitions, and last the
    // global definitions that replace the weaker kinds.
    void resolve(Object &o, uint32_t index, unsigned bind) {
        const Elf32_Sym &sym = o.symbols[index];
        const std::string &name = o.symbolNames[index];
        Global &g = global(name);
        if (sym.st_shndx == SHN_UNDEF) {
            // While a name is Undefined, `object` holds its first user, for the message in
            // finish(); once something defines the name, it holds the definer.
            if (g.state == Global::Undefined && !g.object)
                g.object = &o;
            // Set even when the name is already defined: Layout reads it for `__initCalls`, which
            // is the linker's own.
            if (bind != STB_WEAK)
                g.referenced = true;
            return;
        }
        if (g.state == Global::Linker) {
            duplicate(name, o.name, "the linker");
            return;
        }
        if (sym.st_shndx == SHN_COMMON) {
            if (g.state == Global::Defined) {
                checkCommonFits(name, o.name, sym.st_size, g);
                return;
            }
            // A common block replaces a weak definition as well as an undefined entry. Later
            // blocks of the name only enlarge it: 4 words aligned to 2 and 10 words aligned to 1
            // give 10 words aligned to 2.
            if (g.state != Global::Common) {
                g.state = Global::Common;
                g.object = &o;
                g.symbol = index;
            }
            if (sym.st_size > kMaxWords)
                throw LinkError(o.name + ": common block '" + name +
                                "' is larger than the chip's memory");
            g.commonWords = std::max(g.commonWords, sym.st_size);
            // For a common symbol st_value holds the alignment, here in words. 0 passes the test
            // and leaves commonAlign as it was; Layout raises it to at least 1 before dividing.
            if (sym.st_value > kMaxWords || (sym.st_value & (sym.st_value - 1)))
                throw LinkError(o.name + ": common block '" + name + "' has a bad alignment");
            g.commonAlign = std::max<uint32_t>(g.commonAlign, sym.st_value);
            return;
        }
        if (bind == STB_WEAK) {
            // The first weak definition stays; later ones, and those that meet a common block or a
            // global definition, are ignored without an error.
            if (g.state == Global::Undefined) {
                g.state = Global::Weak;
                g.object = &o;
                g.symbol = index;
            }
            return;
        }
        if (g.state == Global::Defined) {
            duplicate(name, g.object->name, o.name);
            return;
        }
        // The common block's object must be noted before `g` is overwritten, and `g` must hold the
        // definition before checkCommonFits() runs, which reads the defined size through it.
        const bool wasCommon = g.state == Global::Common;
        const std::string commonObject = wasCommon ? g.object->name : std::string();
        g.state = Global::Defined;
        g.object = &o;
        g.symbol = index;
        if (wasCommon)
            checkCommonFits(name, commonObject, g.commonWords, g);
    }

    // A definition takes the place of the common blocks of its name: a larger block would run
    // past the defined object.
    static void checkCommonFits(const std::string &name, const std::string &commonObject,
                                uint32_t commonWords, const Global &g) {
        const uint32_t definedWords = g.object->symbols[g.symbol].st_size;
        if (commonWords > definedWords)
            throw LinkError(commonObject + ": common block '" + name + "' of " +
                            std::to_string(commonWords) + " words is larger than its definition (" +
                            std::to_string(definedWords) + " words) in " + g.object->name);
    }

    Link &link_;
    std::string duplicates_;
};

} // namespace

// Returns 0 for a machine the linker does not know, which readObject() turns into an error.
// Several machine numbers share generation 2, and their objects may be linked together.
int generationOf(Elf32_Half machine) {
    if (machine == EM_KV_GEN1)
        return 1;
    if (machine == EM_KV_GEN2 || machine == EM_KV_CORE3 || machine == EM_KV_SOC)
        return 2;
    return 0;
}

void loadInputs(Link &link) {
    Loader loader(link);
    std::vector<std::pair<std::string, std::unique_ptr<ELF_FILE>>> libraries;
    for (const std::string &input : link.options.inputs) {
        const std::string path = findInput(link.options, input);
        try {
            auto file = std::make_unique<ELF_FILE>(path.c_str(), ELF_CMD_READ);
            if (file->Kind() == 2) {
                // Only set aside here, under the name as given, which appears in messages as
                // "library(member)". The file must stay open, since searchLibraries() reads
                // members from it once all objects are in.
                libraries.emplace_back(input, std::move(file));
                continue;
            }
            ELF *image = file->NextElf(nullptr);
            if (!image)
                throw LinkError(input + ": neither an object nor a library");
            loader.add(readObject(*image, input));
        } catch (const ELF_ERROR &e) {
            throw LinkError(input + ": " + e.Message());
        }
    }
    try {
        loader.searchLibraries(libraries);
    } catch (const ELF_ERROR &e) {
        throw LinkError("reading a library member: " + e.Message());
    }
    // Must come last: until the libraries have been searched, an undefined name may still find its
    // definition.
    loader.finish();
}

} // namespace kvlink
