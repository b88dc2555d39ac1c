// Library containers: one file that holds ELF objects (its members) and a table of the symbols
// they define, so that a linker can find the member that defines a name.
//
// File layout, every value in the library's own byte order (header byte 5): the 28-byte header,
// the string element (per member: a zero byte, the member's name, a zero byte, then the names of
// the symbols it defines, each followed by a zero byte), the symbol element (12-byte records),
// the members one after another, and the element table (20-byte entries) last. Elements 0 and 1
// are the string and symbol elements as written; readers take their indices from the header.
//
// ELF_FILE reads a library (or a single ELF file) on demand, adds members, copies members out
// and writes the library back. Nothing is written except by an explicit Update(ELF_CMD_WRITE),
// which writes a new file beside the old one and puts it in its place only when it is complete.
#pragma once

#include "tools/objfile/Elf.h"

#include <ctime>
#include <fstream>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// The library header (28 bytes in the file).
struct Elf32_Lhdr {
    unsigned char lh_ident[EI_NIDENT]; // 0x7F 'L' 'I' 'B', class, encoding, version, zeros
    Elf32_Word lh_offset;              // file offset of the element table
    Elf32_Half lh_num;                 // number of elements
    Elf32_Half lh_entsize;             // size of an element header, 20
    Elf32_Half lh_symndx;              // index of the symbol element
    Elf32_Half lh_strndx;              // index of the string element
};
static_assert(sizeof(Elf32_Lhdr) == 28);

// One element header in memory (20 bytes in the file, without mh_namep).
struct Elf32_MemHdr {
    Elf32_Word mh_name;             // offset of the element's name in the string element
    const char *mh_namep = nullptr; // the name inside the string element in memory
    Elf32_Word mh_date;             // time stamp, seconds since 1970
    Elf32_Word mh_offset;           // file offset of the contents
    Elf32_Word mh_size;             // size of the contents
    Elf32_Word mh_mode;             // 0 for elements the library creates
};

// One library symbol in memory (12 bytes in the file: ls_name, ls_elem, ls_bind).
struct Elf32_LibSym {
    Elf32_Word ls_name;             // offset of the name in the string element
    const char *ls_namep = nullptr; // the name inside the string element in memory
    Elf32_Half ls_elem;             // element index of the member that defines it
    Elf32_Word ls_bind;             // STB_GLOBAL or STB_WEAK
    Elf32_Word ls_hash;             // ElfHash of the name
};

// One piece of the string element: Size bytes and a terminating zero byte.
class ELF_INTERNAL_BLOCK {
public:
    ELF_INTERNAL_BLOCK(const char *bytes, Elf32_Word size);
    ~ELF_INTERNAL_BLOCK(); // destroys the blocks after this one too
    ELF_INTERNAL_BLOCK(const ELF_INTERNAL_BLOCK &) = delete;
    ELF_INTERNAL_BLOCK &operator=(const ELF_INTERNAL_BLOCK &) = delete;

    char *GetBuffer() { return Bytes.get(); }
    Elf32_Word GetSize() const { return Size; }
    // Links `block` after this one, which must be the last of its chain.
    void AddBlock(ELF_INTERNAL_BLOCK *block);

    ELF_INTERNAL_BLOCK *Next = nullptr;

private:
    std::unique_ptr<char[]> Bytes;
    Elf32_Word Size;
};

class ELF_FILE : public std::fstream {
public:
    // ELF_CMD_READ and ELF_CMD_RDWR open an existing library or ELF file; ELF_CMD_WRITE starts a
    // new library in memory (then call NewLhdr), which the first Update(ELF_CMD_WRITE) writes.
    ELF_FILE(const char *path, ELF_CMD cmd);
    ~ELF_FILE() override;
    ELF_FILE(const ELF_FILE &) = delete;
    ELF_FILE &operator=(const ELF_FILE &) = delete;

    // 1 a single ELF file, 2 a library.
    int Kind() const { return FileKind; }
    Elf32_Lhdr *GetLhdr();
    void NewLhdr();
    // The number of elements, the string and symbol elements included.
    int LibHdrSize();
    // The element table (LibHdrSize entries), null for a library without elements.
    Elf32_MemHdr *GetMemHdr();
    // The symbol table (LibSymSize entries), null when it is empty.
    Elf32_LibSym *GetLibSym();
    int LibSymSize();
    // The element index of the member that defines the global symbol `name`, or -1.
    int SearchSymbol(const char *name);
    // The position in the symbol table of `name` with that binding, or -1.
    int IntSearchSymbolBind(const char *name, unsigned char bind);
    // With null the first member, else the member after `prev`; null at the end. A single ELF
    // file has one image.
    ELF *NextElf(ELF *prev);
    // The member at that element index.
    ELF *GetElf(uint32_t index);
    // Adds `image` as a new member with that date; returns the member image (owned here).
    ELF *AddElf(ELF *image, time_t date);
    // Copies a member's bytes into a new file (never through a symbolic link at the path); a
    // failure leaves no file there.
    void ExtractToFile(ELF *member, const char *path);
    // ELF_CMD_NULL lays the library out, ELF_CMD_WRITE writes it; returns its size.
    uint32_t Update(ELF_CMD cmd);
    // A new member's string block and symbols (its name offset in the block is 1). Throws
    // ELF_ERROR_AMBIGUITY for a global symbol the library already defines.
    void BuildTable(ELF *image, Elf32_Word stringBase, Elf32_Word elemIndex,
                    std::unique_ptr<ELF_INTERNAL_BLOCK> &block, std::vector<Elf32_LibSym> &symbols,
                    Elf32_Word &nameOffset);

    int FileKind = 0;
    ELF *Members = nullptr; // first member, chained through ELF::Next
    ELF_CMD Cmd;
    std::string Name;
    std::unique_ptr<Elf32_Lhdr> Lhdr;
    std::vector<Elf32_MemHdr> MemHdr;
    ELF_INTERNAL_BLOCK *StringBuffer = nullptr, *LastStringBuffer = nullptr;
    Elf32_Word StringSize = 0;
    std::vector<Elf32_LibSym> SymbolTable;
    int SymbolSize = 0;

private:
    bool InFile(uint64_t offset, uint64_t size);
    // A library container opened for reading does not change: small reads are served from a
    // stretch of the file read ahead, so that neighbouring members cost one read, not one each.
    bool ReadAt(uint64_t offset, void *dest, uint64_t size);
    bool ReadDirect(uint64_t offset, void *dest, uint64_t size);
    void BuildMembers();
    void LoadAll();
    // Lays the library out again when members were added since the last layout: adding only
    // appends, and every reader of offsets or element numbers settles first.
    void Settle();
    bool ReadMemberOnce(ELF *member, std::string &bytes);
    // Whether a member already defines the global symbol `name` (a hash set of the names).
    bool DefinesGlobal(const char *name);
    void AppendMember(std::unique_ptr<ELF> member, uint32_t element);
    void Canonicalise();
    uint32_t Layout(std::iostream *out, std::vector<uint32_t> &bases);

    std::unique_ptr<ELF_INTERNAL_BLOCK> StringStore; // owns the string chain
    std::vector<std::unique_ptr<ELF>> MemberStore;
    std::vector<uint32_t> MemberElement; // element index of each member, in list order
    std::vector<int> MemberAt;           // list position of the member at each element index, or -1
    std::unordered_map<const ELF *, size_t> MemberPosition; // list position of each member
    std::unordered_set<std::string_view> GlobalNames;       // names inside the string chain
    bool MemHdrRead = false, SymbolsRead = false, MembersBuilt = false;
    bool AllLoaded = false, LayoutStale = false, GlobalsIndexed = false, NamesFilled = false;
    int64_t FileEnd = -1;        // a library opened for reading has its size measured once
    std::vector<char> ReadAhead; // the stretch of the file read ahead, from ReadAheadAt
    uint64_t ReadAheadAt = 0;
};
