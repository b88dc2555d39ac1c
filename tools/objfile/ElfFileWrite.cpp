// Adding members to a library, copying them out, and laying out and writing the library.
//
// A new member is written into a memory stream of its own and read back from there, so adding
// changes nothing on disk; the library file is written only by Update(ELF_CMD_WRITE), which puts
// every member into memory first and writes the whole library to a new file that replaces the
// old one once it is complete. Writing renumbers the elements as written: string element 0,
// symbol element 1, the members from 2 in list order.
#include "tools/objfile/ElfFile.h"
#include "tools/objfile/IdentWrite.h"
#include "tools/objfile/ReplaceFile.h"

#include <cstring>
#include <sstream>
#include <string>

namespace {

// Points an image at another stream for one write and puts it back afterwards.
class RETARGET {
public:
    RETARGET(ELF *image, std::iostream *stream, uint32_t base, ELF_CMD cmd)
        : Image(image), Stream(image->Stream), Base(image->Base), Cmd(image->Cmd),
          OwnsStream(image->OwnsStream) {
        image->Stream = stream;
        image->Base = base;
        image->Cmd = cmd;
        image->OwnsStream = 0;
    }
    ~RETARGET() {
        Image->Stream = Stream;
        Image->Base = Base;
        Image->Cmd = Cmd;
        Image->OwnsStream = OwnsStream;
    }
    RETARGET(const RETARGET &) = delete;
    RETARGET &operator=(const RETARGET &) = delete;

private:
    ELF *Image;
    std::iostream *Stream;
    uint32_t Base;
    ELF_CMD Cmd;
    int OwnsStream;
};

void PutWords(std::iostream &out, const Elf32_Word *words, unsigned count, Elf_Type type,
              unsigned encoding) {
    unsigned char bytes[20];
    ELF::ToF(type, bytes, reinterpret_cast<const unsigned char *>(words), encoding, 1);
    out.write(reinterpret_cast<const char *>(bytes), count * 4);
}

Elf32_Word Now() { return Elf32_Word(time(nullptr)); }

} // namespace

void ELF_FILE::BuildTable(ELF *image, Elf32_Word stringBase, Elf32_Word elemIndex,
                          std::unique_ptr<ELF_INTERNAL_BLOCK> &block,
                          std::vector<Elf32_LibSym> &symbols, Elf32_Word &nameOffset) {
    ELF_SCN *symtab = nullptr, *strtab = nullptr;
    for (ELF_SCN *scn = image->NextScn(nullptr); scn; scn = image->NextScn(scn)) {
        const char *name = scn->GetName();
        if (!name)
            continue;
        if (scn->Shdr.sh_type == SHT_SYMTAB && std::strcmp(name, ".symtab") == 0)
            symtab = scn;
        if (scn->Shdr.sh_type == SHT_STRTAB && std::strcmp(name, ".strtab") == 0)
            strtab = scn;
    }
    if (!symtab || !strtab)
        throw ELF_ERROR_EXIST("Elf error - symbol or string table not found");

    struct Taken {
        const char *name;
        unsigned char bind;
    };
    std::vector<Taken> taken;
    ELF_DATA *data = symtab->GetData(nullptr);
    uint32_t count = data && data->Buffer ? data->Size / sizeof(Elf32_Sym) : 0;
    for (uint32_t i = 0; i < count; ++i) {
        Elf32_Sym symbol;
        std::memcpy(&symbol, data->Buffer + i * sizeof(Elf32_Sym), sizeof symbol);
        unsigned char bind = ELF32_ST_BIND(symbol.st_info);
        if (symbol.st_shndx == SHN_UNDEF || symbol.st_shndx >= SHN_LORESERVE ||
            (bind != STB_GLOBAL && bind != STB_WEAK))
            continue;
        taken.push_back({image->StrPtr(strtab->Index, symbol.st_name), bind});
    }
    for (const Taken &symbol : taken)
        if (symbol.bind == STB_GLOBAL && DefinesGlobal(symbol.name))
            throw ELF_ERROR_AMBIGUITY(symbol.name);

    std::string bytes(1, '\0');
    bytes += image->Name;
    bytes += '\0';
    std::vector<Elf32_Word> offsets;
    for (const Taken &symbol : taken) {
        offsets.push_back(Elf32_Word(bytes.size()));
        bytes += symbol.name;
        bytes += '\0';
    }
    if (uint64_t(stringBase) + bytes.size() > 0xFFFFFFFFu)
        throw ELF_ERROR_OVERFLOW("Elf error - library string table too large");
    block = std::make_unique<ELF_INTERNAL_BLOCK>(bytes.data(), Elf32_Word(bytes.size()));
    symbols.clear();
    for (size_t i = 0; i < taken.size(); ++i) {
        const char *name = block->GetBuffer() + offsets[i];
        symbols.push_back(Elf32_LibSym{stringBase + offsets[i], name, Elf32_Half(elemIndex),
                                       taken[i].bind,
                                       ElfHash(reinterpret_cast<const unsigned char *>(name))});
    }
    nameOffset = 1;
}

bool ELF_FILE::DefinesGlobal(const char *name) {
    if (!GlobalsIndexed) {
        if (Cmd != ELF_CMD_WRITE || SymbolsRead) {
            try {
                GetLibSym();
            } catch (const ELF_ERROR_EXIST &) {
            }
        }
        for (const Elf32_LibSym &symbol : SymbolTable)
            if (symbol.ls_bind == STB_GLOBAL)
                GlobalNames.insert(symbol.ls_namep);
        GlobalsIndexed = true;
    }
    return GlobalNames.count(name) != 0;
}

void ELF_FILE::Settle() {
    if (!LayoutStale)
        return;
    LayoutStale = false;
    Canonicalise();
    std::vector<uint32_t> bases(MemberStore.size());
    Layout(nullptr, bases);
}

// Reads the element table, the symbols (a library may have none) and every member, and lays
// each member out, so that a new file can be written from memory alone. Members added later are
// laid out as they come, so this happens once.
void ELF_FILE::LoadAll() {
    if (AllLoaded)
        return;
    GetMemHdr();
    try {
        GetLibSym();
    } catch (const ELF_ERROR_EXIST &) {
    }
    BuildMembers();
    for (ELF *member = Members; member; member = member->Next)
        member->Update(ELF_CMD_NULL);
    AllLoaded = true;
}

ELF *ELF_FILE::AddElf(ELF *image, time_t date) {
    if (Cmd == ELF_CMD_READ)
        throw ELF_ERROR_TYPE("Elf error - can't add elements for read-only library");
    // The header as it stands: the layout waits for the write.
    Elf32_Lhdr *header = Lhdr ? Lhdr.get() : GetLhdr();
    LoadAll();

    uint32_t size = image->Update(image->Cmd == ELF_CMD_READ ? ELF_CMD_NULL : ELF_CMD_WRITE);
    bool first = MemHdr.empty();
    uint32_t element = first ? header->lh_num + 2u : header->lh_num;
    if (element >= 0xFFFF)
        throw ELF_ERROR_OVERFLOW("Elf error - too many library elements");

    std::unique_ptr<ELF_INTERNAL_BLOCK> block;
    std::vector<Elf32_LibSym> symbols;
    Elf32_Word nameOffset = 0;
    BuildTable(image, StringSize, element, block, symbols, nameOffset);
    Elf32_MemHdr entry{StringSize + nameOffset,
                       block->GetBuffer() + nameOffset,
                       Elf32_Word(date),
                       header->lh_offset,
                       size,
                       0};

    // The member's bytes go to a memory stream of its own; the library file is not touched.
    auto copy =
        std::make_unique<std::stringstream>(std::ios::in | std::ios::out | std::ios::binary);
    try {
        RETARGET target(image, copy.get(), 0, ELF_CMD_WRITE);
        image->Update(ELF_CMD_WRITE);
    } catch (const ELF_ERROR &) {
        throw ELF_ERROR_FILE("Elf error can't copy file ", image->Name.c_str());
    }
    auto member = std::make_unique<ELF>(copy.get(), entry.mh_namep, 0, ELF_CMD_READ, nullptr);
    member->StreamStore = std::move(copy);
    member->Update(ELF_CMD_NULL);
    member->Cmd = Cmd;

    if (first) {
        MemHdr.assign(2, Elf32_MemHdr{0, nullptr, 0, 0, 0, 0});
        header->lh_num = Elf32_Half(header->lh_num + 2);
        header->lh_strndx = 0;
        header->lh_symndx = 1;
    }
    MemHdr.resize(element + 1, Elf32_MemHdr{0, nullptr, 0, 0, 0, 0});
    MemHdr[element] = entry;
    MemHdrRead = true;
    ELF_INTERNAL_BLOCK *added = block.get();
    if (LastStringBuffer)
        LastStringBuffer->AddBlock(block.release());
    else
        StringStore = std::move(block);
    if (!StringBuffer)
        StringBuffer = added;
    LastStringBuffer = added;
    StringSize += added->GetSize();
    SymbolTable.insert(SymbolTable.end(), symbols.begin(), symbols.end());
    SymbolSize = int(SymbolTable.size());
    SymbolsRead = true;
    for (const Elf32_LibSym &symbol : symbols)
        if (symbol.ls_bind == STB_GLOBAL)
            GlobalNames.insert(symbol.ls_namep);
    // Entries without a name get the empty one; later entries always have a name.
    if (!NamesFilled) {
        for (Elf32_MemHdr &special : MemHdr)
            if (!special.mh_namep)
                special.mh_namep = StringBuffer->GetBuffer();
        NamesFilled = true;
    }

    ELF *result = member.get();
    AppendMember(std::move(member), element);
    header->lh_num = Elf32_Half(header->lh_num + 1);
    LayoutStale = true;
    return result;
}

// Reads the bytes the element table gives a member with one read and measures the member in
// that copy, not through many small reads of the library nor a layout of its own; false when the
// member reaches beyond its entry or is damaged, for the caller to take the member's bytes from the
// file itself.
bool ELF_FILE::ReadMemberOnce(ELF *member, std::string &bytes) {
    const auto found = MemberPosition.find(member);
    if (found == MemberPosition.end() || MemberElement[found->second] >= MemHdr.size())
        return false;
    const Elf32_MemHdr &entry = MemHdr[MemberElement[found->second]];
    if (entry.mh_offset != member->Base || !InFile(entry.mh_offset, entry.mh_size))
        return false;
    std::string whole(entry.mh_size, '\0');
    if (!ReadAt(entry.mh_offset, whole.data(), whole.size()))
        return false;
    uint32_t size;
    // A plain member is measured from its headers; any other is read and laid out in the copy.
    if (!ELF::MeasureImage(reinterpret_cast<const unsigned char *>(whole.data()), entry.mh_size,
                           size)) {
        std::stringstream copy(std::ios::in | std::ios::out | std::ios::binary);
        copy.str(whole);
        try {
            ELF image(&copy, member->Name.c_str(), 0, ELF_CMD_READ, nullptr);
            size = image.Update(ELF_CMD_NULL);
        } catch (const ELF_ERROR &) {
            return false;
        }
    }
    if (size > entry.mh_size)
        return false;
    whole.resize(size);
    bytes = std::move(whole);
    return true;
}

void ELF_FILE::ExtractToFile(ELF *member, const char *path) {
    if (!path)
        throw ELF_ERROR_FILE("Elf error - can't open file ", path);
    // The member's bytes are gathered before the target is touched, so that a damaged member
    // leaves no file behind.
    std::string bytes;
    if (Cmd == ELF_CMD_READ && ReadMemberOnce(member, bytes)) {
        // Read in one piece and measured in memory.
    } else if (Cmd == ELF_CMD_READ) {
        // The member's own bytes, exactly as the library holds them.
        uint32_t size = member->Update(ELF_CMD_NULL);
        if (!InFile(member->Base, size))
            throw ELF_ERROR_FILE("Elf error read file ", member->Name.c_str());
        bytes.resize(size);
        if (!ReadAt(member->Base, bytes.data(), size))
            throw ELF_ERROR_FILE("Elf error read file ", member->Name.c_str());
    } else {
        // The member as it stands in memory, which may not be in the file yet.
        member->Update(ELF_CMD_NULL);
        std::stringstream copy(std::ios::in | std::ios::out | std::ios::binary);
        try {
            RETARGET retarget(member, &copy, 0, ELF_CMD_WRITE);
            member->Update(ELF_CMD_WRITE);
        } catch (const ELF_ERROR &) {
            throw ELF_ERROR_FILE("Elf error read file ", member->Name.c_str());
        }
        bytes = copy.str();
    }
    WriteWholeFile(path, bytes);
}

// Renumbers the elements as they are written: string 0, symbol 1, members from 2 in list order.
void ELF_FILE::Canonicalise() {
    if (MemHdr.empty())
        return;
    Elf32_Lhdr *header = Lhdr.get();
    std::vector<Elf32_MemHdr> table{MemHdr[header->lh_strndx], MemHdr[header->lh_symndx]};
    std::vector<int> renumber(MemHdr.size(), -1);
    MemberAt.assign(MemberElement.size() + 2, -1);
    for (size_t i = 0; i < MemberElement.size(); ++i) {
        uint32_t &element = MemberElement[i];
        renumber[element] = int(table.size());
        MemberAt[table.size()] = int(i);
        table.push_back(MemHdr[element]);
        element = uint32_t(renumber[element]);
    }
    for (Elf32_LibSym &symbol : SymbolTable)
        if (symbol.ls_elem < renumber.size() && renumber[symbol.ls_elem] >= 0)
            symbol.ls_elem = Elf32_Half(renumber[symbol.ls_elem]);
    MemHdr = std::move(table);
    header->lh_num = Elf32_Half(MemHdr.size());
    header->lh_strndx = 0;
    header->lh_symndx = 1;
}

uint32_t ELF_FILE::Layout(std::iostream *out, std::vector<uint32_t> &bases) {
    Elf32_Lhdr *header = Lhdr.get();
    unsigned encoding = header->lh_ident[EI_DATA];
    bool writing = out != nullptr;
    auto check = [&] {
        if (writing && out->fail())
            throw ELF_ERROR_FILE("Elf error write library bytes");
    };
    auto putHeader = [&] {
        Elf32_Lhdr bytes;
        ELF::ToF(ELF_T_LHDR, reinterpret_cast<unsigned char *>(&bytes),
                 reinterpret_cast<const unsigned char *>(header), encoding, 1);
        out->write(reinterpret_cast<const char *>(&bytes), sizeof bytes);
        check();
    };
    if (writing) {
        out->seekp(0);
        putHeader(); // a placeholder until the offsets are known
        for (ELF_INTERNAL_BLOCK *block = StringBuffer; block; block = block->Next)
            out->write(block->GetBuffer(), block->GetSize());
        check();
    }

    Elf32_Word now = Now();
    const char *empty = StringBuffer ? StringBuffer->GetBuffer() : nullptr;
    uint64_t position = sizeof(Elf32_Lhdr);
    if (!MemHdr.empty()) {
        MemHdr[0] =
            Elf32_MemHdr{0, empty, now, Elf32_Word(position), StringSize, MemHdr[0].mh_mode};
        position += StringSize;
    }
    if (writing) {
        for (const Elf32_LibSym &symbol : SymbolTable) {
            Elf32_Word words[3] = {symbol.ls_name, symbol.ls_elem, symbol.ls_bind};
            PutWords(*out, words, 3, ELF_T_LIBSYM, encoding);
        }
        check();
    }
    if (!MemHdr.empty()) {
        Elf32_Word size = Elf32_Word(SymbolTable.size() * 12);
        MemHdr[1] = Elf32_MemHdr{0, empty, now, Elf32_Word(position), size, MemHdr[1].mh_mode};
        position += size;
    }

    for (size_t i = 0; i < MemberStore.size(); ++i) {
        ELF *member = MemberStore[i].get();
        if (position > 0xFFFFFFFFu)
            throw ELF_ERROR_OVERFLOW("Elf error - library too large");
        uint32_t size;
        if (writing) {
            RETARGET target(member, out, uint32_t(position), member->Cmd);
            size = member->Update(ELF_CMD_WRITE);
        } else {
            size = member->Update(ELF_CMD_NULL);
        }
        Elf32_MemHdr &entry = MemHdr[MemberElement[i]];
        entry.mh_offset = Elf32_Word(position);
        entry.mh_size = size;
        bases[i] = Elf32_Word(position);
        position += size;
    }
    if (position + uint64_t(header->lh_num) * 20 > 0xFFFFFFFFu)
        throw ELF_ERROR_OVERFLOW("Elf error - library too large");
    header->lh_offset = Elf32_Word(position);

    if (writing) {
        out->seekp(std::streamoff(position));
        for (const Elf32_MemHdr &entry : MemHdr) {
            Elf32_Word words[5] = {entry.mh_name, entry.mh_date, entry.mh_offset, entry.mh_size,
                                   entry.mh_mode};
            PutWords(*out, words, 5, ELF_T_MEMHDR, encoding);
        }
        check();
        out->seekp(0);
        putHeader();
        out->flush();
        check();
    }
    return Elf32_Word(position + uint64_t(header->lh_num) * 20);
}

uint32_t ELF_FILE::Update(ELF_CMD cmd) {
    if (FileKind != 2)
        throw ELF_ERROR_TYPE("Elf error - not library");
    if (cmd == ELF_CMD_WRITE && Cmd == ELF_CMD_READ)
        throw ELF_ERROR_TYPE("Elf error - attempt write read only library");
    if (cmd != ELF_CMD_NULL && cmd != ELF_CMD_WRITE)
        throw ELF_ERROR_UNKNOWN("Elf error - unknown file Update command");
    LayoutStale = false; // laid out below
    Elf32_Lhdr *header = GetLhdr();
    if (Cmd != ELF_CMD_WRITE) {
        // Everything comes into memory first: the new file is written from memory alone.
        LoadAll();
    }

    unsigned char *ident = header->lh_ident;
    PrepareIdent(ident, "LIB");
    header->lh_entsize = 20;
    Canonicalise();

    std::vector<uint32_t> bases(MemberStore.size());
    if (cmd == ELF_CMD_NULL)
        return Layout(nullptr, bases);

    REPLACE_FILE replacement(Name);
    uint32_t size = Layout(&replacement.Stream(), bases);
    replacement.Commit();
    // Every later write goes through a new file again; the stream only reads.
    close();
    clear();
    open(Name, std::ios::in | std::ios::binary);
    for (size_t i = 0; i < MemberStore.size(); ++i) {
        ELF *member = MemberStore[i].get();
        member->Stream = this;
        member->StreamStore.reset();
        member->Base = bases[i];
    }
    return size;
}
