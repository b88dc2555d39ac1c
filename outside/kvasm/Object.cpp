// The relocatable object: the unit's sections, a symbol table, its strings and one relocation
// section per section that has relocations, written through the kit's ELF writer.
//
// Symbol values and sizes count words, relocation offsets bytes. The symbol table holds the
// source file's name, a section symbol per section, the local symbols and then the global and
// weak ones; symbols declared extern and not defined are undefined globals, common blocks have
// the section index SHN_COMMON with their alignment (one word) as value. Debug sections hold
// bytes and take no memory; a relocation without a symbol name refers to its target section's
// symbol.

#include "outside/kvasm/Kvasm.h"

#include "tools/objfile/Elf.h"
#include "tools/objfile/StringTable.h"

#include <filesystem>

namespace kvasm {

namespace {

unsigned char symbolType(const Symbol &s) {
    if (s.kind == Symbol::Label)
        return s.declaredAt >= 0 ? STT_FUNC : STT_NOTYPE;
    return s.kind == Symbol::Word ? STT_OBJECT : STT_NOTYPE;
}

} // namespace

bool writeObject(const Unit &unit, const Options &options, Diagnostics &diagnostics) {
    try {
        ELF elf(options.output.c_str(), ELF_CMD_WRITE);
        Elf32_Ehdr *ehdr = elf.NewEhdr(options.machine);
        ehdr->e_type = ET_REL;

        std::vector<ELF_SCN *> sections;
        for (const Section &s : unit.sections) {
            ELF_SCN *scn = elf.NewScn();
            Elf32_Shdr &shdr = scn->Shdr;
            shdr.sh_addralign = s.alignWords * 4; // the memory's; the file's stays two words
            ELF_DATA *data = scn->NewData();
            if (s.kind == Section::Debug) {
                shdr.sh_type = SHT_PROGBITS;
                shdr.sh_addralign = 1;
                data->Assign(s.bytes.data(), static_cast<Elf32_Word>(s.bytes.size()), ELF_T_BYTE,
                             1);
            } else if (s.kind == Section::Bss) {
                shdr.sh_type = SHT_NOBITS;
                shdr.sh_flags = SHF_ALLOC | SHF_WRITE;
                data->Type = ELF_T_BYTE;
                data->Size = s.bssWords * 4;
                data->Align = 8;
            } else {
                shdr.sh_type = SHT_PROGBITS;
                shdr.sh_flags =
                    s.kind == Section::Code ? SHF_ALLOC | SHF_EXECINSTR : SHF_ALLOC | SHF_WRITE;
                data->Assign(s.words.data(), static_cast<Elf32_Word>(s.words.size() * 4),
                             ELF_T_WORD, 8);
            }
            sections.push_back(scn);
        }

        // Symbols: locals first, as ELF wants.
        ElfStringTable strings;
        std::vector<Elf32_Sym> symbols(1, Elf32_Sym{});
        std::map<std::string, Elf32_Word> index;
        const std::string file = std::filesystem::path(options.input).filename().string();
        symbols.push_back(
            {strings.add(file), 0, 0, ELF32_ST_INFO(STB_LOCAL, STT_FILE), 0, SHN_ABS});
        for (ELF_SCN *scn : sections)
            symbols.push_back({0, 0, 0, ELF32_ST_INFO(STB_LOCAL, STT_SECTION), 0,
                               static_cast<Elf32_Half>(scn->Index)});
        auto add = [&](const Symbol &s, unsigned char bind) {
            Elf32_Sym sym{};
            sym.st_name = strings.add(s.name);
            if (s.common) {
                sym.st_shndx = SHN_COMMON;
                sym.st_value = 1;
                sym.st_size = s.size;
                sym.st_info = ELF32_ST_INFO(STB_GLOBAL, STT_OBJECT);
            } else if (s.defined) {
                sym.st_shndx =
                    static_cast<Elf32_Half>(sections[static_cast<size_t>(s.section)]->Index);
                sym.st_value = s.value;
                sym.st_size = s.size;
                sym.st_info = ELF32_ST_INFO(bind, symbolType(s));
            } else {
                sym.st_shndx = SHN_UNDEF;
                sym.st_info = ELF32_ST_INFO(STB_GLOBAL, symbolType(s));
            }
            index[s.name] = static_cast<Elf32_Word>(symbols.size());
            symbols.push_back(sym);
        };
        auto bindOf = [](const Symbol &s) -> unsigned char {
            if (s.common || (!s.defined && s.external))
                return STB_GLOBAL;
            if (s.bind >= 0)
                return static_cast<unsigned char>(s.bind);
            return s.external ? STB_GLOBAL : STB_LOCAL;
        };
        for (const std::string &name : unit.symbolOrder) {
            const Symbol &s = unit.symbols.at(name);
            if (!s.isConstant && (s.defined || s.common || s.external) && bindOf(s) == STB_LOCAL)
                add(s, STB_LOCAL);
        }
        const Elf32_Word firstGlobal = static_cast<Elf32_Word>(symbols.size());
        for (const std::string &name : unit.symbolOrder) {
            const Symbol &s = unit.symbols.at(name);
            if (!s.isConstant && (s.defined || s.common || s.external) && bindOf(s) != STB_LOCAL)
                add(s, bindOf(s));
        }

        ELF_SCN *symtab = elf.NewScn();
        symtab->Shdr.sh_type = SHT_SYMTAB;
        symtab->Shdr.sh_info = firstGlobal;
        symtab->Shdr.sh_addralign = 4;
        symtab->NewData()->Assign(symbols.data(),
                                  static_cast<Elf32_Word>(symbols.size() * sizeof(Elf32_Sym)),
                                  ELF_T_SYM, 4);
        ELF_SCN *strtab = elf.NewScn();
        strtab->Shdr.sh_type = SHT_STRTAB;
        strtab->Shdr.sh_addralign = 1;
        strtab->NewData()->Assign(strings.bytes.data(),
                                  static_cast<Elf32_Word>(strings.bytes.size()), ELF_T_BYTE, 1);
        symtab->Shdr.sh_link = strtab->Index;

        std::vector<std::pair<ELF_SCN *, std::string>> names;
        for (size_t i = 0; i < unit.sections.size(); ++i)
            names.emplace_back(sections[i], unit.sections[i].name);
        names.emplace_back(symtab, ".symtab");
        names.emplace_back(strtab, ".strtab");
        for (size_t i = 0; i < unit.sections.size(); ++i) {
            const Section &s = unit.sections[i];
            if (s.relocations.empty())
                continue;
            std::vector<Elf32_Rel> records;
            const uint32_t unit = s.kind == Section::Debug ? 1 : 4; // offsets in bytes
            for (const Relocation &r : s.relocations) {
                // The section symbols follow the null and the file symbol, in section order.
                const Elf32_Word symbol =
                    r.symbol.empty() ? static_cast<Elf32_Word>(2 + r.section) : index.at(r.symbol);
                records.push_back({r.offset * unit, ELF32_R_INFO(symbol, r.type)});
            }
            ELF_SCN *rel = elf.NewScn();
            rel->Shdr.sh_type = SHT_REL;
            rel->Shdr.sh_link = symtab->Index;
            rel->Shdr.sh_info = sections[i]->Index;
            rel->Shdr.sh_addralign = 4;
            rel->NewData()->Assign(records.data(),
                                   static_cast<Elf32_Word>(records.size() * sizeof(Elf32_Rel)),
                                   ELF_T_REL, 4);
            names.emplace_back(rel, ".rel" + s.name);
        }
        // Names last, so that the section-name table follows every section.
        for (auto &[scn, name] : names)
            scn->AttachName(name.c_str());
        elf.Update(ELF_CMD_WRITE);
    } catch (const ELF_ERROR &e) {
        diagnostics.error("cannot write '" + options.output + "': " + e.Message());
        return false;
    } catch (const std::exception &e) {
        diagnostics.error("cannot write '" + options.output + "': " + e.what());
        return false;
    }
    return true;
}

} // namespace kvasm
