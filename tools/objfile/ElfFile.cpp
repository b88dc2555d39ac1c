// Opening library containers and reading their header, tables and members on demand.
//
// Every table is checked against the file before it is allocated or read, and every name offset
// must start a zero-terminated name inside the string element; a damaged library gives the
// library's error. The string element is kept with one extra zero byte after it.
#include "tools/objfile/ElfFile.h"

#include <algorithm>
#include <cstring>

namespace {

// Everything not set here stays zero, so a new library starts with no elements and no table
// offset.
Elf32_Lhdr DefaultLhdr() {
    Elf32_Lhdr header{};
    header.lh_ident[0] = 0x7F;
    header.lh_ident[1] = 'L';
    header.lh_ident[2] = 'I';
    header.lh_ident[3] = 'B';
    header.lh_ident[EI_CLASS] = ELFCLASS32;
    header.lh_ident[EI_DATA] = ELFDATA2LSB;
    header.lh_ident[EI_VERSION] = EV_CURRENT;
    return header;
}

// A name offset must lie inside the string element and its name must end there.
const char *NameAt(const char *strings, Elf32_Word size, Elf32_Word offset) {
    // An offset equal to the size is refused too, so an empty string element holds no valid name.
    // Testing this first also keeps size - offset below from wrapping.
    if (offset >= size)
        throw ELF_ERROR_EXIST("Elf error - invalid offset in string table");
    // Only the element's own bytes are searched: with size 5 and offset 3, bytes 3 and 4. The
    // extra zero byte kept after the element does not count as an end.
    if (!std::memchr(strings + offset, 0, size - offset))
        throw ELF_ERROR_EXIST("Elf error - unterminated name in string table");
    return strings + offset;
}

} // namespace

ELF_INTERNAL_BLOCK::ELF_INTERNAL_BLOCK(const char *bytes, Elf32_Word size)
    : Bytes(new char[size_t(size) + 1]), Size(size) {
    // An empty block may come with a null pointer, which memcpy must not be given.
    if (size)
        std::memcpy(Bytes.get(), bytes, size);
    Bytes[size] = 0;
}

ELF_INTERNAL_BLOCK::~ELF_INTERNAL_BLOCK() {
    // The chain is destroyed in a loop, not by recursion: a library may have many members.
    for (ELF_INTERNAL_BLOCK *block = Next; block;) {
        ELF_INTERNAL_BLOCK *next = block->Next;
        // Unlinking first leaves the block's own destructor no chain to delete; otherwise it would
        // free `next` before the loop reaches it.
        block->Next = nullptr;
        delete block;
        block = next;
    }
}

void ELF_INTERNAL_BLOCK::AddBlock(ELF_INTERNAL_BLOCK *block) {
    if (Next)
        throw ELF_ERROR_INTERNAL("Elf internal error - string block is not the last");
    // From here the chain owns `block`: destroying an earlier block deletes it.
    Next = block;
}

ELF_FILE::ELF_FILE(const char *path, ELF_CMD cmd) : Cmd(cmd), Name(path ? path : "") {
    std::ios::openmode mode;
    switch (cmd) {
    case ELF_CMD_READ:
        mode = std::ios::in | std::ios::binary;
        break;
    case ELF_CMD_RDWR:
        // Opening with in and out neither creates nor empties a file, so a missing library fails
        // at the is_open test below.
        mode = std::ios::in | std::ios::out | std::ios::binary;
        break;
    case ELF_CMD_WRITE:
        // A new library is built in memory; the file is not touched before Update writes it,
        // so a library of that name stays whole until the new one replaces it.
        if (!path)
            throw ELF_ERROR_FILE("Elf error - Could not open file ", path);
        // The stream stays closed and Lhdr null; NewLhdr must supply the header before members are
        // added.
        FileKind = 2;
        return;
    default:
        throw ELF_ERROR_UNKNOWN("Unknown file open command ");
    }
    if (path)
        open(path, mode);
    if (!is_open())
        throw ELF_ERROR_FILE("Elf error - Could not open file ", path);
    unsigned char magic[4];
    // FileKind is still 0 here, so this read bypasses the read-ahead. A file shorter than four
    // bytes fails here.
    if (!ReadAt(0, magic, 4))
        throw ELF_ERROR_FILE("Elf Error loadind file type bytes");
    if (magic[0] == 0x7F && magic[1] == 'E' && magic[2] == 'L' && magic[3] == 'F')
        FileKind = 1;
    else if (magic[0] == 0x7F && magic[1] == 'L' && magic[2] == 'I' && magic[3] == 'B')
        FileKind = 2;
    else
        throw ELF_ERROR_TYPE("Elf error - unknown file type");
}

ELF_FILE::~ELF_FILE() {
    // Members use this stream; they go first.
    Members = nullptr;
    MemberStore.clear();
}

bool ELF_FILE::InFile(uint64_t offset, uint64_t size) {
    // Only a file opened for reading keeps its measured size; in the other modes it is measured at
    // each call.
    int64_t end = FileEnd;
    if (Cmd != ELF_CMD_READ || end < 0) {
        // A fail state left by an earlier operation would make the seek fail.
        clear();
        seekg(0, std::ios::end);
        end = tellg();
        clear();
        if (Cmd == ELF_CMD_READ)
            FileEnd = end;
    }
    // The end is exclusive: 28 bytes at offset 100 fit a file of 128. A closed stream gives end
    // -1, and then even a size of 0 is refused.
    return end >= 0 && offset + size <= uint64_t(end);
}

bool ELF_FILE::ReadAt(uint64_t offset, void *dest, uint64_t size) {
    constexpr uint64_t Stretch = 64 * 1024;
    if (Cmd != ELF_CMD_READ || FileKind != 2 || size > Stretch)
        return ReadDirect(offset, dest, size);
    // This call also sets FileEnd, which the length below needs. As the request fits the file and
    // the stretch, the length is never less than `size`.
    if (!InFile(offset, size))
        return false;
    if (size == 0)
        return true;
    // A stretch from 1000 with 65536 bytes ends at 66536; 20 bytes at 66530 would end at 66550, so
    // a new stretch is read from 66530. An empty buffer always misses, since size is above 0 here.
    if (offset < ReadAheadAt || offset + size > ReadAheadAt + ReadAhead.size()) {
        uint64_t length = std::min<uint64_t>(Stretch, uint64_t(FileEnd) - offset);
        ReadAhead.resize(length);
        if (!ReadDirect(offset, ReadAhead.data(), length)) {
            // The buffer may be partly overwritten while ReadAheadAt still names the old place, so
            // nothing may be served from it.
            ReadAhead.clear();
            return false;
        }
        ReadAheadAt = offset;
    }
    std::memcpy(dest, ReadAhead.data() + (offset - ReadAheadAt), size);
    return true;
}

bool ELF_FILE::ReadDirect(uint64_t offset, void *dest, uint64_t size) {
    if (!InFile(offset, size))
        return false;
    if (size == 0)
        return true;
    seekg(std::streamoff(offset));
    read(static_cast<char *>(dest), std::streamsize(size));
    // The result is taken before clear() wipes the state; the clear lets later reads work after a
    // failed one.
    bool ok = good() && uint64_t(gcount()) == size;
    clear();
    return ok;
}

Elf32_Lhdr *ELF_FILE::GetLhdr() {
    if (Lhdr) {
        // Added members leave the header's offset and counts stale. Settle changes the header in
        // place, so pointers handed out earlier remain valid.
        Settle();
        return Lhdr.get();
    }
    if (FileKind != 2)
        throw ELF_ERROR_TYPE("ElfLib error - not a library");
    if (Cmd == ELF_CMD_WRITE)
        throw ELF_ERROR_EXIST("ElfLib error - library header not exist");
    auto header = std::make_unique<Elf32_Lhdr>(DefaultLhdr());
    if (!ReadAt(0, header.get(), sizeof(Elf32_Lhdr)))
        throw ELF_ERROR_FILE("Elf error - error read lib header");
    // The identification is single bytes, so it can be tested before the byte order is converted.
    if (header->lh_ident[EI_CLASS] != ELFCLASS32)
        throw ELF_ERROR_CLASS("Elf error - cannot read not 32 bit class library");
    auto *raw = reinterpret_cast<unsigned char *>(header.get());
    ELF::ToM(ELF_T_LHDR, raw, raw, header->lh_ident[EI_DATA], 1);
    // The header is kept only once it has passed, so after a failure the next call reads it again.
    Lhdr = std::move(header);
    return Lhdr.get();
}

void ELF_FILE::NewLhdr() {
    if (Lhdr)
        return;
    // Only a new library gets the default header; an opened one keeps the header in its file.
    if (Cmd == ELF_CMD_WRITE)
        Lhdr = std::make_unique<Elf32_Lhdr>(DefaultLhdr());
    else
        GetLhdr();
}

int ELF_FILE::LibHdrSize() { return GetLhdr()->lh_num; }

Elf32_MemHdr *ELF_FILE::GetMemHdr() {
    Settle();
    // The flag, not the table, tells whether reading was done, since a library without elements
    // has an empty table too.
    if (MemHdrRead)
        return MemHdr.empty() ? nullptr : MemHdr.data();
    Elf32_Lhdr *header = GetLhdr();
    if (Cmd == ELF_CMD_WRITE || header->lh_num == 0) {
        MemHdrRead = true;
        return nullptr;
    }
    if (header->lh_symndx >= header->lh_num)
        throw ELF_ERROR_LHDR("Elf error - invalid symbol index");
    if (header->lh_strndx >= header->lh_num)
        throw ELF_ERROR_LHDR("Elf error - invalid string index");

    std::vector<unsigned char> raw(size_t(header->lh_num) * 20); // at most 1.3 MB
    if (!ReadAt(header->lh_offset, raw.data(), raw.size()))
        throw ELF_ERROR_FILE("Elf error loading library header's table");
    ELF::ToM(ELF_T_MEMHDR, raw.data(), raw.data(), header->lh_ident[EI_DATA], header->lh_num);
    std::vector<Elf32_MemHdr> table(header->lh_num);
    for (size_t i = 0; i < table.size(); ++i) {
        // The file's entry is five words, while the structure in memory has a pointer after the
        // first, so the words are copied one by one and the name is filled in below.
        Elf32_Word words[5];
        std::memcpy(words, raw.data() + i * 20, 20);
        table[i] = Elf32_MemHdr{words[0], nullptr, words[1], words[2], words[3], words[4]};
    }

    const Elf32_MemHdr &strings = table[header->lh_strndx];
    if (!InFile(strings.mh_offset, strings.mh_size))
        throw ELF_ERROR_FILE("Elf error loading library string table");
    std::vector<char> bytes(strings.mh_size);
    if (!ReadAt(strings.mh_offset, bytes.data(), bytes.size()))
        throw ELF_ERROR_FILE("Elf error loading library string table");
    auto block = std::make_unique<ELF_INTERNAL_BLOCK>(bytes.data(), strings.mh_size);
    // The names of the string and symbol elements are checked as well; one bad name refuses the
    // whole table.
    for (Elf32_MemHdr &entry : table)
        entry.mh_namep = NameAt(block->GetBuffer(), block->GetSize(), entry.mh_name);

    // Members change only from here on, so a failure above leaves the library as unread. Moving
    // the owner does not move the block, so the name pointers stay valid.
    StringStore = std::move(block);
    StringBuffer = LastStringBuffer = StringStore.get();
    StringSize = StringStore->GetSize();
    MemHdr = std::move(table);
    MemHdrRead = true;
    return MemHdr.data();
}

Elf32_LibSym *ELF_FILE::GetLibSym() {
    Settle();
    if (SymbolsRead)
        return SymbolTable.empty() ? nullptr : SymbolTable.data();
    // GetMemHdr also loads the header and the string block used below.
    if (Cmd == ELF_CMD_WRITE || !GetMemHdr())
        throw ELF_ERROR_EXIST("Elf error - symbol table not exist");
    const Elf32_Lhdr *header = Lhdr.get();
    const Elf32_MemHdr &element = MemHdr[header->lh_symndx];
    // Bytes after the last whole record are ignored: size 30 gives 2 records. Size 0 is an empty
    // table, while 1 to 11 is an error.
    uint32_t count = element.mh_size / 12;
    if (element.mh_size != 0 && element.mh_size < 12)
        throw ELF_ERROR_SIZE("Elf error - invalid size of library symbol table");
    if (!InFile(element.mh_offset, uint64_t(count) * 12))
        throw ELF_ERROR_FILE("Elf error loading library symbol table");
    std::vector<unsigned char> raw(size_t(count) * 12);
    if (!ReadAt(element.mh_offset, raw.data(), raw.size()))
        throw ELF_ERROR_FILE("Elf error loading library symbol table");
    ELF::ToM(ELF_T_LIBSYM, raw.data(), raw.data(), header->lh_ident[EI_DATA], count);
    std::vector<Elf32_LibSym> symbols(count);
    for (size_t i = 0; i < count; ++i) {
        Elf32_Word words[3];
        std::memcpy(words, raw.data() + i * 12, 12);
        // AddElf sets SymbolsRead, so no block has been added when this runs and StringSize is
        // still the size of the first block.
        const char *name = NameAt(StringBuffer->GetBuffer(), StringSize, words[0]);
        // The element index is the low half of its word. The hash is not in the file; it is
        // computed here for IntSearchSymbolBind.
        symbols[i] = Elf32_LibSym{words[0], name, Elf32_Half(words[1] & 0xFFFF), words[2],
                                  ElfHash(reinterpret_cast<const unsigned char *>(name))};
    }
    SymbolTable = std::move(symbols);
    SymbolSize = int(SymbolTable.size());
    SymbolsRead = true;
    return SymbolTable.empty() ? nullptr : SymbolTable.data();
}

int ELF_FILE::LibSymSize() {
    try {
        GetLibSym();
    } catch (const ELF_ERROR_EXIST &) {
        // Only a missing table counts as no symbols here; errors of other classes reach the
        // caller.
        return 0;
    }
    return SymbolSize;
}

int ELF_FILE::IntSearchSymbolBind(const char *name, unsigned char bind) {
    if (Cmd == ELF_CMD_WRITE && !SymbolsRead)
        return -1;
    try {
        GetLibSym();
    } catch (const ELF_ERROR_EXIST &) {
        return -1;
    }
    unsigned hash = ElfHash(reinterpret_cast<const unsigned char *>(name));
    for (size_t i = 0; i < SymbolTable.size(); ++i) {
        const Elf32_LibSym &symbol = SymbolTable[i];
        // The hash spares most string comparisons, but different names can share one, so strcmp
        // decides. Of duplicates the first is found.
        if (symbol.ls_hash == hash && symbol.ls_bind == bind &&
            std::strcmp(symbol.ls_namep, name) == 0)
            return int(i);
    }
    return -1;
}

int ELF_FILE::SearchSymbol(const char *name) {
    int position = IntSearchSymbolBind(name, STB_GLOBAL);
    // A name that is only defined weak gives -1. The search has settled the layout, so the element
    // number is the current one.
    return position < 0 ? -1 : SymbolTable[position].ls_elem;
}

// Keeps the chain, the store and the index tables in step. A first member at element 2 gives
// MemberAt {-1, -1, 0} and MemberElement {2}.
void ELF_FILE::AppendMember(std::unique_ptr<ELF> member, uint32_t element) {
    if (!MemberStore.empty())
        MemberStore.back()->Next = member.get();
    else
        Members = member.get();
    if (MemberAt.size() <= element)
        MemberAt.resize(element + 1, -1);
    MemberAt[element] = int(MemberStore.size());
    // The position must be noted before the move below, which leaves `member` null.
    MemberPosition[member.get()] = MemberStore.size();
    MemberStore.push_back(std::move(member));
    MemberElement.push_back(element);
}

void ELF_FILE::BuildMembers() {
    if (MembersBuilt)
        return;
    if (FileKind == 1) {
        AppendMember(std::make_unique<ELF>(this, Name.c_str(), 0, Cmd, nullptr), 0);
        MembersBuilt = true;
        return;
    }
    GetMemHdr();
    const Elf32_Lhdr *header = Lhdr.get();
    // The members of a library opened for reading share its measured size and have their
    // first bytes read ahead with their neighbours'.
    const bool reading = Cmd == ELF_CMD_READ && InFile(0, 0);
    // The InFile call above has filled FileEnd.
    const int64_t end = reading ? FileEnd : -1;
    try {
        for (uint32_t i = 0; i < MemHdr.size(); ++i) {
            if (i == header->lh_strndx || i == header->lh_symndx)
                continue;
            unsigned char head[sizeof(Elf32_Ehdr)];
            // Fails when fewer bytes than an ELF header follow the offset; the member then gets no
            // bytes read ahead.
            const bool known = reading && ReadAt(MemHdr[i].mh_offset, head, sizeof head);
            AppendMember(std::unique_ptr<ELF>(new ELF(this, MemHdr[i].mh_namep, MemHdr[i].mh_offset,
                                                      Cmd, nullptr, end, known ? head : nullptr)),
                         i);
        }
    } catch (...) {
        // A half-built list is dropped whole, or the next call would append the same members
        // again.
        Members = nullptr;
        MemberStore.clear();
        MemberElement.clear();
        MemberAt.clear();
        MemberPosition.clear();
        throw;
    }
    MembersBuilt = true;
}

ELF *ELF_FILE::NextElf(ELF *prev) {
    BuildMembers();
    return prev ? prev->Next : Members;
}

ELF *ELF_FILE::GetElf(uint32_t index) {
    // GetLhdr settles first, so after an addition `index` means the new numbering, where members
    // start at 2.
    const Elf32_Lhdr *header = GetLhdr();
    // A library without elements gives null for any index; the range error below is for libraries
    // that have some.
    if (header->lh_num == 0 || (!MembersBuilt && Cmd == ELF_CMD_WRITE))
        return nullptr;
    BuildMembers();
    if (index >= header->lh_num)
        throw ELF_ERROR_EXIST("Elf error - element with given index not exist");
    if (index == header->lh_strndx || index == header->lh_symndx)
        throw ELF_ERROR_TYPE("Elf error - cannot get special library elements");
    if (index < MemberAt.size() && MemberAt[index] >= 0)
        return MemberStore[MemberAt[index]].get();
    throw ELF_ERROR_INTERNAL("Elf internal error - library member not found");
}
