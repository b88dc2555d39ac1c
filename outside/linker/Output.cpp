// The linked program as an ELF executable, and the map file.
//
// The executable (ET_EXEC, the first object's machine and byte order, e_entry the value of
// `_start`) holds the output sections in layout order, each loaded section with a program
// header of its own (PT_LOAD; addresses count words, sizes bytes; a bss section has no file
// bytes and p_memsz its size, which the loaders fill with zeros), the kept debug sections
// without address, and a symbol table: per object its file symbol and its local symbols of
// loaded sections, then every global with its final value. The image is made in memory and
// written through kvfile::OutputFile, so that a failed run leaves no file; the map likewise.

#include "outside/linker/Linker.h"

#include "tools/objfile/Elf.h"
#include "tools/objfile/StringTable.h"
#include "tools/outfile/OutputFile.h"

#include <cstring>
#include <sstream>

namespace kvlink {

namespace {

// Segment permissions (ELF p_flags).
constexpr Elf32_Word kExecute = 1, kWrite = 2, kRead = 4;

// A global that the program defines, with its place; false for one it leaves out.
bool globalSymbol(const Link &link, const std::string &name, const Global &g, Elf32_Sym &sym) {
    // Fills everything but st_name, which the caller adds. Clearing first leaves st_size at zero
    // for the linker's own names.
    sym = Elf32_Sym{};
    switch (g.state) {
    case Global::Undefined:
        return false;
    case Global::Linker:
        // Without a section there is no routine to point at, so the name stays out of both the
        // symbol table and the map.
        if (name == "__initCalls" && !g.section)
            return false;
        sym.st_info = ELF32_ST_INFO(STB_GLOBAL, g.section ? STT_FUNC : STT_NOTYPE);
        break;
    case Global::Common:
        sym.st_info = ELF32_ST_INFO(STB_GLOBAL, STT_OBJECT);
        // Counted in words, like the addresses.
        sym.st_size = g.commonWords;
        break;
    case Global::Weak:
    case Global::Defined: {
        // The definition's own st_info is copied, so a weak definition stays weak in the
        // executable.
        const Elf32_Sym &def = g.object->symbols[g.symbol];
        sym.st_info = def.st_info;
        sym.st_size = def.st_size;
        const SymbolPlace place = placeSymbol(link, *g.object, g.symbol);
        // A debug section has no address in chip memory, so a global in it has no word address to
        // give.
        if (place.section && place.section->kind == SectionClass::Debug)
            return false;
        sym.st_value = place.words;
        sym.st_shndx = place.section ? static_cast<Elf32_Half>(place.section->index) : SHN_ABS;
        return true;
    }
    }
    // Only the linker's names and common blocks get here; their values were set by the layout, not
    // by an object's symbol.
    sym.st_value = g.value;
    sym.st_shndx = g.section ? static_cast<Elf32_Half>(g.section->index) : SHN_ABS;
    return true;
}

// Builds the file in a fixed order: output sections, symbols, tables, names, program headers. Each
// step needs what the one before it made: symbols need section indexes, and program headers need
// file offsets.
std::string imageBytes(const Link &link) {
    std::stringstream stream(std::ios::in | std::ios::out | std::ios::binary);
    ELF elf(&stream, link.options.output.c_str(), 0, ELF_CMD_WRITE, nullptr);
    Elf32_Ehdr *ehdr = elf.NewEhdr(link.machine);
    ehdr->e_ident[EI_DATA] = static_cast<unsigned char>(link.encoding);
    ehdr->e_type = ET_EXEC;
    ehdr->e_entry = link.entry;

    std::vector<std::pair<ELF_SCN *, std::string>> names;
    std::vector<ELF_SCN *> loaded;
    for (const auto &out : link.sections) {
        ELF_SCN *scn = elf.NewScn();
        // Recorded in the link itself, since the symbols below take their st_shndx from it. The
        // sections must therefore all be made before any symbol.
        out->index = scn->Index;
        Elf32_Shdr &shdr = scn->Shdr;
        shdr.sh_type = out->type;
        shdr.sh_flags = out->flags;
        shdr.sh_addr = out->address;
        const bool alloc = out->kind != SectionClass::Debug;
        shdr.sh_addralign = out->alignBytes;
        ELF_DATA *data = scn->NewData();
        if (out->type == SHT_NOBITS) {
            // Only a size is given, with no buffer.
            data->Type = ELF_T_BYTE;
            data->Size = out->size;
            data->Align = 8;
        } else {
            // Debug contents are aligned to single bytes.
            data->Assign(out->bytes.data(), out->size, ELF_T_BYTE, alloc ? 8 : 1);
        }
        if (alloc)
            loaded.push_back(scn);
        names.emplace_back(scn, out->name);
    }

    ElfStringTable strings;
    // ELF reserves symbol 0 as an empty entry, which is also why the loop over each object's
    // symbols starts at 1.
    std::vector<Elf32_Sym> symbols(1, Elf32_Sym{});
    for (const auto &object : link.objects) {
        for (uint32_t i = 1; i < object->symbols.size(); ++i) {
            const Elf32_Sym &sym = object->symbols[i];
            const unsigned type = ELF32_ST_TYPE(sym.st_info);
            // ELF wants all local symbols before the first global, so globals wait for the second
            // loop. Section symbols are dropped.
            if (ELF32_ST_BIND(sym.st_info) != STB_LOCAL || type == STT_SECTION)
                continue;
            Elf32_Sym out = sym;
            out.st_name = strings.add(object->symbolNames[i]);
            if (type == STT_FILE) {
                symbols.push_back(out);
                continue;
            }
            // An index beyond the object's list, as SHN_ABS normally is, gives null instead of
            // reading past the end.
            const InputSection *s = sym.st_shndx < object->sections.size()
                                        ? object->sections[sym.st_shndx].get()
                                        : nullptr;
            // This test must come before placeSymbol, which throws for a symbol whose section was
            // dropped.
            if (sym.st_shndx != SHN_ABS && (!s || !s->out || s->out->kind == SectionClass::Debug))
                continue;
            // The value becomes a final word address. With an output section at word 1000, a piece
            // 16 bytes into it and a symbol at word 3 of the piece, the byte offset is 16 + 12 =
            // 28 and the address 1000 + 7 = 1007.
            const SymbolPlace place = placeSymbol(link, *object, i);
            out.st_value = place.words;
            out.st_shndx = place.section ? static_cast<Elf32_Half>(place.section->index) : SHN_ABS;
            symbols.push_back(out);
        }
    }
    // sh_info must be the index of the first global: the empty entry and three locals give 4.
    const Elf32_Word firstGlobal = static_cast<Elf32_Word>(symbols.size());
    for (const std::string &name : link.globalOrder) {
        Elf32_Sym sym;
        if (!globalSymbol(link, name, link.globals.at(name), sym))
            continue;
        // Set after globalSymbol, which clears the entry; a name it leaves out adds nothing to the
        // string table.
        sym.st_name = strings.add(name);
        symbols.push_back(sym);
    }

    ELF_SCN *symtab = elf.NewScn();
    symtab->Shdr.sh_type = SHT_SYMTAB;
    symtab->Shdr.sh_info = firstGlobal;
    symtab->Shdr.sh_addralign = 4;
    symtab->NewData()->Assign(
        symbols.data(), static_cast<Elf32_Word>(symbols.size() * sizeof(Elf32_Sym)), ELF_T_SYM, 4);
    ELF_SCN *strtab = elf.NewScn();
    strtab->Shdr.sh_type = SHT_STRTAB;
    strtab->Shdr.sh_addralign = 1;
    // Taken only now, when every symbol name has been added.
    strtab->NewData()->Assign(strings.bytes.data(), static_cast<Elf32_Word>(strings.bytes.size()),
                              ELF_T_BYTE, 1);
    symtab->Shdr.sh_link = strtab->Index;
    names.emplace_back(symtab, ".symtab");
    names.emplace_back(strtab, ".strtab");
    // Names are attached once the list has stopped growing, so growth cannot move the strings
    // behind the pointers handed over.
    for (auto &[scn, name] : names)
        scn->AttachName(name.c_str());

    Elf32_Phdr *phdr = elf.NewPhdr(static_cast<uint32_t>(loaded.size()));
    // The first update settles the layout without writing, so that sh_offset and sh_size can be
    // read below. The headers are requested before it because their number affects the layout.
    elf.Update(ELF_CMD_NULL);
    for (size_t i = 0; i < loaded.size(); ++i) {
        const Elf32_Shdr &shdr = loaded[i]->Shdr;
        const bool bss = shdr.sh_type == SHT_NOBITS;
        // Code that is not writable gets 4 + 1 = 5, writable data 4 + 2 = 6.
        const Elf32_Word flags = kRead | (shdr.sh_flags & SHF_EXECINSTR ? kExecute : 0) |
                                 (shdr.sh_flags & SHF_WRITE ? kWrite : 0);
        phdr[i] = Elf32_Phdr{PT_LOAD,
                             shdr.sh_offset,
                             shdr.sh_addr,
                             shdr.sh_addr,
                             bss ? 0 : shdr.sh_size,
                             shdr.sh_size,
                             flags,
                             8};
    }
    elf.Update(ELF_CMD_WRITE);
    return stream.str();
}

std::string hex8(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08x", value);
    return text;
}

// Needs a finished layout: `at` throws if __stackStart or __stackEnd is not among the globals.
std::string mapText(const Link &link) {
    std::string text = "Program " + link.options.output + ", entry " + hex8(link.entry) +
                       " (_start)\n\nSections (loaded: word address and words; debug: bytes)\n";
    for (const auto &out : link.sections) {
        const bool alloc = out->kind != SectionClass::Debug;
        text += out->name + " " + hex8(out->address) + " " +
                hex8(alloc ? out->size / 4 : out->size) + "\n";
        for (const InputSection *piece : out->pieces) {
            // For a loaded section at word 0x200, a piece 24 bytes in is listed at 0x206; in a
            // debug section the same piece is listed at byte 0x18.
            const uint32_t at = alloc ? out->address + piece->offset / 4 : piece->offset;
            const uint32_t size = alloc ? piece->size / 4 : piece->size;
            // A piece without an object was made by the linker.
            text += "    " + hex8(at) + " " + hex8(size) + " " +
                    (piece->object ? piece->object->name : "(linker)") + "\n";
        }
    }
    // The stack grows upwards from __stackStart to __stackEnd.
    const uint32_t stackStart = link.globals.at("__stackStart").value;
    const uint32_t stackEnd = link.globals.at("__stackEnd").value;
    text += "\nStack " + hex8(stackStart) + " " + hex8(stackEnd - stackStart) +
            " (grows upwards; set its words with -stack<words>)\n";
    text += "\nSymbols\n";
    for (const std::string &name : link.globalOrder) {
        const Global &g = link.globals.at(name);
        Elf32_Sym sym;
        // The same filter as for the symbol table, so both list the same globals with the same
        // values.
        if (!globalSymbol(link, name, g, sym))
            continue;
        // The linker's names are sorted out first, so no object is looked up for them.
        const std::string from = g.state == Global::Linker   ? "(linker)"
                                 : g.state == Global::Common ? "(common) " + g.object->name
                                                             : g.object->name;
        text += hex8(sym.st_value) + " " + name + " " + from + "\n";
    }
    return text;
}

void writeFile(kvfile::OutputFile &file, const std::string &path, const std::string &bytes) {
    // The first step that fails skips the rest. Its error code is read before abandon, so the
    // clean-up cannot change what is reported.
    if (!file.open(path) || !file.write(bytes) || !file.commit()) {
        const int error = file.error();
        file.abandon();
        throw LinkError("cannot write '" + path + "': " + std::strerror(error));
    }
}

} // namespace

// Both the image and the map text are complete in memory before a file is opened, so a failure in
// making either writes nothing.
void writeOutputs(const Link &link) {
    std::string image;
    try {
        image = imageBytes(link);
    } catch (const ELF_ERROR &e) {
        throw LinkError("cannot make '" + link.options.output + "': " + e.Message());
    }
    const std::string map = link.options.map.empty() ? "" : mapText(link);
    kvfile::OutputFile program;
    writeFile(program, link.options.output, image);
    if (link.options.map.empty())
        return;
    kvfile::OutputFile mapFile;
    try {
        writeFile(mapFile, link.options.map, map);
    } catch (const LinkError &) {
        // The program is already committed by now; abandoning it here takes it back, so a failed
        // map leaves neither file.
        program.abandon();
        throw;
    }
}

} // namespace kvlink
