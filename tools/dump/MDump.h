// kvdump's printers: one ELF image, its headers and each section's contents, and the tables of
// a library container.
//
// All listings go to one output stream (standard output in kvdump), whose number base and fill
// character persist from one output to the next: a printer switches the base only where its
// listing says so, and the code, data, symbol and relocation listings set the fill to '0'.
// Failures of the object-file library end the image being printed (`showfile`) or the file
// (`run`) with "Error in file" on the error stream; the run goes on with the next one and
// `failed` remembers it for the exit status.
//
// `process_section` dispatches each section by type and, for program bits, by name; every
// section whose name begins with ".debug_" goes to `process_debug`, which holds the DWARF
// listings and the reader that lives for one image.

#pragma once

#include <cstdint>
#include <iosfwd>

class ELF;
class ELF_SCN;
class ELF_DATA;
class ELF_FILE;
class ELF_ERROR;
class MFileList;
class Dwarf_Debug;
class Dwarf_Attribute;
enum Elf_Type : unsigned;

// One attribute line of a DIE listing, `indent` blanks in.
void PrintAttribute(Dwarf_Attribute *attribute, std::ostream &out, int indent);

// Decodes one value of the command line: the low word as an instruction, the high word as its
// constant or as an instruction of its own.
void decodeSingle(unsigned long long value, std::ostream &out);

// Does what the command line that `files` has read asks: decodes its value, or prints its files.
// Returns the exit status: 0 when everything was printed, 1 when anything failed.
int runDump(MFileList &files, std::ostream &out, std::ostream &err);

class MDump {
public:
    MDump(MFileList *files, std::ostream &out, std::ostream &err)
        : files(files), out(out), err(err) {}

    // Prints every file named on the command line.
    void run();
    // Prints one image: a file or a library member.
    void showfile(ELF *elf);
    // Whether printing any file or image failed.
    bool failed() const { return anyFailed; }

    void process_ehdr(ELF *elf);
    void process_phdr(ELF *elf);
    void process_shdr(ELF *elf);
    void process_section(ELF *elf, ELF_SCN *scn);
    void process_text(ELF *elf, ELF_SCN *scn);
    void process_data(ELF *elf, ELF_SCN *scn);
    // The hexadecimal listing of the section's data from address `base`.
    void dump(ELF *elf, ELF_SCN *scn, uint32_t base);
    void process_symtab(ELF *elf, ELF_SCN *scn);
    void process_strtab(ELF *elf, ELF_SCN *scn);
    void process_rel(ELF *elf, ELF_SCN *scn);
    void process_rela(ELF *elf, ELF_SCN *scn);
    void process_nobits(ELF *elf, ELF_SCN *scn);
    void process_dummy_section(ELF *elf, ELF_SCN *scn);
    void process_dynsym(ELF *elf, ELF_SCN *scn);
    void process_note(ELF *elf, ELF_SCN *scn);
    void process_dynamic(ELF *elf, ELF_SCN *scn);
    void process_hash(ELF *elf, ELF_SCN *scn);

    // A section whose name begins with ".debug_", while DWARF sections are decoded.
    void process_debug(ELF *elf, ELF_SCN *scn);
    // Ends the DWARF state of the image that has been printed.
    void release_debug();
    void process_debug_info(Dwarf_Debug &debug, ELF *elf, ELF_SCN *scn);
    void process_debug_frame(Dwarf_Debug &debug, ELF *elf, ELF_SCN *scn);
    void process_debug_pubnames(Dwarf_Debug &debug, ELF *elf, ELF_SCN *scn);
    void process_debug_aranges(Dwarf_Debug &debug, ELF *elf, ELF_SCN *scn);
    void process_debug_line(Dwarf_Debug &debug, ELF *elf, ELF_SCN *scn);
    void process_debug_loc(Dwarf_Debug &debug, ELF *elf, ELF_SCN *scn);
    void process_debug_str(Dwarf_Debug &debug, ELF *elf, ELF_SCN *scn);
    void process_debug_macinfo(Dwarf_Debug &debug, ELF *elf, ELF_SCN *scn);
    void process_debug_abbrev(Dwarf_Debug &debug, ELF *elf, ELF_SCN *scn);

    void process_lhdr(ELF_FILE *file);
    void process_libsym(ELF_FILE *file);
    void process_libmemhdr(ELF_FILE *file);

private:
    void showlibrary(ELF_FILE *file, const char *name);
    // The name of a relocation's symbol, or a marker for an index outside the symbol table.
    void relocationSymbol(ELF *elf, ELF_SCN *scn, uint32_t index, bool sectionRule);
    // The heading and the records of a REL or RELA section.
    template <typename Record>
    void relocations(ELF *elf, ELF_SCN *scn, const char *title, Elf_Type type, bool sectionRule);
    // Whether the image's DWARF reader points into the section's data.
    bool debugHolds(ELF_SCN *scn) const;
    // A reader failure inside a DWARF listing: its text, after "Error in DWARF information: "
    // and with a line end when `prefixed`; the run's exit status reports it.
    void debugFailure(const ELF_ERROR &error, bool prefixed);

    MFileList *files;
    std::ostream &out;
    std::ostream &err;
    bool anyFailed = false;
};
