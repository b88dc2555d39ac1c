// ELF32 records, constants and byte-order translation types (System V ABI, ELF32).
//
// The records have their standard fields, widths and order and the same layout in memory as in
// the file, so a record's bytes can be translated in place. In memory every record is in host
// byte order (the host is little-endian). The names are the standard ones: do not include the
// system's <elf.h> next to this header.
#pragma once

#include <bit>
#include <cstdint>

static_assert(std::endian::native == std::endian::little, "the host must be little-endian");

using Elf32_Addr = uint32_t;
using Elf32_Off = uint32_t;
using Elf32_Half = uint16_t;
using Elf32_Word = uint32_t;
using Elf32_Sword = int32_t;

// Open and update commands of ELF and ELF_FILE.
enum ELF_CMD : int {
    ELF_CMD_NULL = 0,  // an update that only lays the file out
    ELF_CMD_READ = 1,  // open for reading
    ELF_CMD_RDWR = 2,  // open an existing file for reading and writing
    ELF_CMD_WRITE = 3, // create a new file; as an update command: write the file
};

// Kinds of records a buffer holds; each selects a file size and a translation.
enum Elf_Type : unsigned {
    ELF_T_NONE = 0, // no type; data translations treat it as ELF_T_BYTE
    ELF_T_ADDR = 1,
    ELF_T_OFF = 2,
    ELF_T_BYTE = 3,
    ELF_T_HALF = 4,
    ELF_T_WORD = 5,
    ELF_T_SWORD = 6,
    ELF_T_EHDR = 7,
    ELF_T_PHDR = 8,
    ELF_T_SHDR = 9,
    ELF_T_SYM = 10,
    ELF_T_REL = 11,
    ELF_T_RELA = 12,
    ELF_T_LHDR = 13,
    ELF_T_MEMHDR = 14,
    ELF_T_LIBSYM = 15,
    ELF_T_NUM = 16,
};

// Dirty flag of headers, sections, images and data buffers: changed and not yet written.
constexpr unsigned ELF_F_DIRTY = 2;
// ELF_DATA::Flags: the buffer holds the file form (file byte order).
constexpr unsigned ELF_F_FILEVIEW = 4;
// ELF_DATA::Flags: the buffer is not owned and is not freed with the record.
constexpr unsigned ELF_F_NOFREE = 8;

// Identification bytes.
constexpr int EI_MAG0 = 0, EI_MAG1 = 1, EI_MAG2 = 2, EI_MAG3 = 3;
constexpr int EI_CLASS = 4, EI_DATA = 5, EI_VERSION = 6, EI_NIDENT = 16;
constexpr unsigned char ELFCLASSNONE = 0, ELFCLASS32 = 1, ELFCLASS64 = 2;
constexpr unsigned char ELFDATANONE = 0, ELFDATA2LSB = 1, ELFDATA2MSB = 2;
constexpr unsigned EV_NONE = 0, EV_CURRENT = 1;

// File types.
constexpr Elf32_Half ET_NONE = 0, ET_REL = 1, ET_EXEC = 2, ET_DYN = 3, ET_CORE = 4;

// The chip's machine codes.
constexpr Elf32_Half EM_KV_GEN1 = 17;     // first generation (KV2103, KV2104)
constexpr Elf32_Half EM_KV_CORE3 = 18;    // KorvaneCore3
constexpr Elf32_Half EM_KV_GEN2 = 0xFA32; // second generation
constexpr Elf32_Half EM_KV_SOC = 0xFA33;  // KorvaneSOC

// Section types, flags and special indices.
constexpr Elf32_Word SHT_NULL = 0, SHT_PROGBITS = 1, SHT_SYMTAB = 2, SHT_STRTAB = 3, SHT_RELA = 4,
                     SHT_HASH = 5, SHT_DYNAMIC = 6, SHT_NOTE = 7, SHT_NOBITS = 8, SHT_REL = 9,
                     SHT_SHLIB = 10, SHT_DYNSYM = 11;
constexpr Elf32_Word SHF_WRITE = 1, SHF_ALLOC = 2, SHF_EXECINSTR = 4;
constexpr Elf32_Half SHN_UNDEF = 0, SHN_LORESERVE = 0xFF00, SHN_ABS = 0xFFF1, SHN_COMMON = 0xFFF2,
                     SHN_HIRESERVE = 0xFFFF;

// Symbol bindings and types.
constexpr unsigned char STB_LOCAL = 0, STB_GLOBAL = 1, STB_WEAK = 2;
constexpr unsigned char STT_NOTYPE = 0, STT_OBJECT = 1, STT_FUNC = 2, STT_SECTION = 3, STT_FILE = 4;
constexpr unsigned char ELF32_ST_BIND(unsigned char info) { return info >> 4; }
constexpr unsigned char ELF32_ST_TYPE(unsigned char info) { return info & 0xF; }
constexpr unsigned char ELF32_ST_INFO(unsigned char bind, unsigned char type) {
    return static_cast<unsigned char>((bind << 4) + (type & 0xF));
}
constexpr Elf32_Word ELF32_R_SYM(Elf32_Word info) { return info >> 8; }
constexpr unsigned char ELF32_R_TYPE(Elf32_Word info) { return info & 0xFF; }
constexpr Elf32_Word ELF32_R_INFO(Elf32_Word sym, unsigned char type) { return (sym << 8) + type; }

// Segment types.
constexpr Elf32_Word PT_NULL = 0, PT_LOAD = 1, PT_DYNAMIC = 2, PT_INTERP = 3, PT_NOTE = 4,
                     PT_SHLIB = 5, PT_PHDR = 6;

// The file header. A new header has the defaults of an empty ELF32 file for the given machine.
struct Elf32_Ehdr {
    unsigned char e_ident[EI_NIDENT];
    Elf32_Half e_type;
    Elf32_Half e_machine;
    Elf32_Word e_version;
    Elf32_Addr e_entry;
    Elf32_Off e_phoff;
    Elf32_Off e_shoff;
    Elf32_Word e_flags;
    Elf32_Half e_ehsize;
    Elf32_Half e_phentsize;
    Elf32_Half e_phnum;
    Elf32_Half e_shentsize;
    Elf32_Half e_shnum;
    Elf32_Half e_shstrndx;

    Elf32_Ehdr();
    // Throws ELF_ERROR_EHDR "Unknown target processor.\n" for a machine the kit does not know.
    explicit Elf32_Ehdr(unsigned short machine);
};

struct Elf32_Phdr {
    Elf32_Word p_type;
    Elf32_Off p_offset;
    Elf32_Addr p_vaddr;
    Elf32_Addr p_paddr;
    Elf32_Word p_filesz;
    Elf32_Word p_memsz;
    Elf32_Word p_flags;
    Elf32_Word p_align;
};

struct Elf32_Shdr {
    Elf32_Word sh_name;
    Elf32_Word sh_type;
    Elf32_Word sh_flags;
    Elf32_Addr sh_addr;
    Elf32_Off sh_offset;
    Elf32_Word sh_size;
    Elf32_Word sh_link;
    Elf32_Word sh_info;
    Elf32_Word sh_addralign;
    Elf32_Word sh_entsize;
};

struct Elf32_Sym {
    Elf32_Word st_name;
    Elf32_Addr st_value;
    Elf32_Word st_size;
    unsigned char st_info;
    unsigned char st_other;
    Elf32_Half st_shndx;
};

struct Elf32_Rel {
    Elf32_Addr r_offset;
    Elf32_Word r_info;
};

struct Elf32_Rela {
    Elf32_Addr r_offset;
    Elf32_Word r_info;
    Elf32_Sword r_addend;
};

static_assert(sizeof(Elf32_Ehdr) == 52 && sizeof(Elf32_Phdr) == 32 && sizeof(Elf32_Shdr) == 40);
static_assert(sizeof(Elf32_Sym) == 16 && sizeof(Elf32_Rel) == 8 && sizeof(Elf32_Rela) == 12);

// The file size of `count` records of `type`; 0 when `version` is not supported. Throws
// ELF_ERROR_TYPE for type 0 or a type above ELF_T_LIBSYM.
unsigned Elf32Fsize(Elf_Type type, uint32_t count, unsigned version);

// 0 gives 1 (the supported version); a version above 1 gives 0; 1 sets the working version and
// gives the previous one (1 when there was none).
unsigned ElfVersion(unsigned version);

// The System V ABI hash of a NUL-terminated name.
unsigned ElfHash(const unsigned char *name);

// One 16-bit or 32-bit value from `src` into `dst` in the given encoding (EI_DATA: 2 reverses the
// bytes, 0 and 1 copy); both pointers advance.
void Elf_Internal_tr_2byte(unsigned char *&dst, const unsigned char *&src, unsigned encoding);
void Elf_Internal_tr_4byte(unsigned char *&dst, const unsigned char *&src, unsigned encoding);
