// Opening ELF images and reading them on demand.
//
// Nothing is read before it is asked for: the file header on opening, the program header table,
// the section header table (with every section's name) and each section's data on first use.
// Before anything is allocated or read, its extent is checked against the stream, so a damaged
// or hostile file gives the library's error and never a large allocation or a read past its end.
// A failed read clears the stream's error state, so the image stays usable afterwards.
#include "tools/objfile/Elf.h"

#include <cstring>
#include <fstream>

namespace {

int KindOfMagic(const unsigned char *magic) {
    if (magic[0] != 0x7F)
        return 0;
    if (magic[1] == 'E' && magic[2] == 'L' && magic[3] == 'F')
        return 1;
    if (magic[1] == 'L' && magic[2] == 'I' && magic[3] == 'B')
        return 2;
    return 0;
}

} // namespace

ELF::ELF(const char *path, ELF_CMD cmd) : Cmd(cmd), Name(path ? path : ""), OwnsStream(1) {
    if (cmd != ELF_CMD_READ && cmd != ELF_CMD_RDWR && cmd != ELF_CMD_WRITE)
        throw ELF_ERROR_UNKNOWN("Elf error - Unknown file open command");
    if (cmd == ELF_CMD_WRITE)
        return; // the file is made by the first write
    OpenByPath(path);
    if (Kind() == 0)
        throw ELF_ERROR_TYPE("Elf error - unknown file type");
    GetEhdr(EM_KV_GEN1);
}

ELF::ELF(std::iostream *stream, const char *name, uint32_t base, ELF_CMD cmd, ELF *next)
    : ELF(stream, name, base, cmd, next, -1, nullptr) {}

ELF::ELF(std::iostream *stream, const char *name, uint32_t base, ELF_CMD cmd, ELF *next,
         int64_t streamEnd, const unsigned char *head)
    : Cmd(cmd), Name(name ? name : ""), Opened(1), Next(next), Base(base), Stream(stream) {
    if (cmd == ELF_CMD_READ && streamEnd >= 0) {
        SizedStream = stream;
        StreamEnd = streamEnd;
    }
    if (cmd == ELF_CMD_READ && head) {
        std::memcpy(HeadBytes, head, sizeof HeadBytes);
        HeadState = Head::Read;
    }
    if (!stream || stream->fail())
        throw ELF_ERROR_FILE("Elf error - error open file");
    if (cmd == ELF_CMD_READ) {
        if (Kind() != 1)
            throw ELF_ERROR_TYPE("Elf error - unknown file type");
        GetEhdr(EM_KV_GEN1);
    }
}

ELF::~ELF() {
    if (Cmd == ELF_CMD_RDWR || Cmd == ELF_CMD_WRITE)
        checkflags();
    if (Opened && Stream)
        Stream->flush();
}

void ELF::OpenByPath(const char *path) {
    auto file = std::make_unique<std::fstream>();
    auto mode = std::ios::in | std::ios::binary;
    if (Cmd == ELF_CMD_RDWR)
        mode |= std::ios::out;
    if (path)
        file->open(path, mode);
    if (!file->is_open())
        throw ELF_ERROR_FILE("Elf error - Could not open file ", path);
    Stream = file.get();
    StreamStore = std::move(file);
    Opened = 1;
}

bool ELF::InFile(uint64_t offset, uint64_t size) {
    if (!Stream)
        return false;
    int64_t end = StreamEnd;
    if (Cmd != ELF_CMD_READ || SizedStream != Stream || end < 0) {
        Stream->clear();
        Stream->seekg(0, std::ios::end);
        end = Stream->tellg();
        Stream->clear();
        SizedStream = Cmd == ELF_CMD_READ ? Stream : nullptr;
        StreamEnd = end;
    }
    return end >= 0 && uint64_t(Base) + offset + size <= uint64_t(end);
}

bool ELF::ReadAt(uint64_t offset, void *dest, uint64_t size) {
    if (!InFile(offset, size))
        return false;
    if (size == 0)
        return true;
    Stream->seekg(std::streamoff(Base + offset));
    Stream->read(static_cast<char *>(dest), std::streamsize(size));
    bool ok = Stream->good() && uint64_t(Stream->gcount()) == size;
    Stream->clear();
    return ok;
}

bool ELF::ReadHead(void *dest, uint64_t size) {
    if (Cmd != ELF_CMD_READ || size > sizeof HeadBytes)
        return ReadAt(0, dest, size);
    if (HeadState == Head::Unread)
        HeadState = ReadAt(0, HeadBytes, sizeof HeadBytes) ? Head::Read : Head::Short;
    if (HeadState == Head::Short) // shorter than a file header: read what is asked for
        return ReadAt(0, dest, size);
    std::memcpy(dest, HeadBytes, size);
    return true;
}

int ELF::Kind() {
    if (Ehdr)
        return KindOfMagic(Ehdr->e_ident);
    unsigned char magic[4];
    if (!ReadHead(magic, 4))
        throw ELF_ERROR_FILE("Elf Error loadind file type bytes");
    return KindOfMagic(magic);
}

unsigned char *ELF::GetIdent(unsigned char *buffer) {
    unsigned char ident[EI_NIDENT];
    if (Ehdr)
        std::memcpy(ident, Ehdr->e_ident, EI_NIDENT);
    else if (!ReadHead(ident, EI_NIDENT))
        throw ELF_ERROR_FILE("Elf error reading file identification byte");
    if (!buffer)
        buffer = new unsigned char[EI_NIDENT];
    std::memcpy(buffer, ident, EI_NIDENT);
    return buffer;
}

Elf32_Ehdr *ELF::GetEhdr(unsigned short machine) {
    if (Ehdr)
        return Ehdr.get();
    if (Cmd == ELF_CMD_WRITE)
        throw ELF_ERROR_EHDR("Elf error - Elf header not exist");
    if (Kind() != 1)
        throw ELF_ERROR_TYPE("Elf error - not ELF file");
    auto header = std::make_unique<Elf32_Ehdr>(machine);
    if (!ReadHead(header.get(), sizeof(Elf32_Ehdr)))
        throw ELF_ERROR_FILE("Elf error - error read elf header");
    if (header->e_ident[EI_CLASS] != ELFCLASS32)
        throw ELF_ERROR_CLASS("Elf error - cannot read 64 bit class file");
    auto *bytes = reinterpret_cast<unsigned char *>(header.get());
    ToM(ELF_T_EHDR, bytes, bytes, header->e_ident[EI_DATA], 1);
    Ehdr = std::move(header);
    return Ehdr.get();
}

unsigned ELF::Encoding() { return GetEhdr()->e_ident[EI_DATA]; }

Elf32_Phdr *ELF::GetPhdr() {
    if (HasPhdr)
        return Phdr.data();
    Elf32_Ehdr *ehdr = GetEhdr();
    if (ehdr->e_phoff == 0 || Cmd == ELF_CMD_WRITE)
        throw ELF_ERROR_EXIST("Elf error program header table not exist");
    std::vector<Elf32_Phdr> table(ehdr->e_phnum, Elf32_Phdr{});
    uint64_t bytes = uint64_t(ehdr->e_phnum) * std::min<unsigned>(ehdr->e_phentsize, 32);
    if (!ReadAt(ehdr->e_phoff, table.data(), bytes))
        throw ELF_ERROR_FILE("Elf error reading file", Name.c_str());
    auto *raw = reinterpret_cast<unsigned char *>(table.data());
    ToM(ELF_T_PHDR, raw, raw, ehdr->e_ident[EI_DATA], ehdr->e_phnum);
    Phdr = std::move(table);
    HasPhdr = true;
    return Phdr.data();
}

ELF_SCN *ELF::AppendScn(const Elf32_Shdr &shdr) {
    auto scn = std::make_unique<ELF_SCN>(this, Elf32_Word(Sections.size()), shdr);
    if (Sections.empty())
        Scn = scn.get();
    else
        Sections.back()->Next = scn.get();
    Sections.push_back(std::move(scn));
    return Sections.back().get();
}

void ELF::readshdr() {
    if (ShdrRead)
        return;
    Elf32_Ehdr *ehdr = GetEhdr();
    ShdrRead = true;
    if (ehdr->e_shoff == 0 || ehdr->e_shnum == 0 || Cmd == ELF_CMD_WRITE)
        return;
    std::vector<Elf32_Shdr> headers(ehdr->e_shnum);
    try {
        if (!ReadAt(ehdr->e_shoff, headers.data(), headers.size() * sizeof(Elf32_Shdr)))
            throw ELF_ERROR_FILE("Elf error loading section header");
        auto *raw = reinterpret_cast<unsigned char *>(headers.data());
        ToM(ELF_T_SHDR, raw, raw, ehdr->e_ident[EI_DATA], ehdr->e_shnum);
        for (const Elf32_Shdr &shdr : headers)
            AppendScn(shdr)->FromFile = true;
        if (ehdr->e_shstrndx != 0)
            for (auto &scn : Sections)
                scn->Name = StrPtr(ehdr->e_shstrndx, scn->Shdr.sh_name);
    } catch (...) {
        Sections.clear();
        Scn = nullptr;
        ShdrRead = false;
        throw;
    }
}

ELF_SCN *ELF::GetScn(uint32_t index) {
    readshdr();
    if (Sections.empty())
        throw ELF_ERROR_EXIST("Elf error - no sections in file");
    if (index < Sections.size() && index > 0xFEFF)
        throw ELF_ERROR_EXIST("Elf error - request non-phisical section");
    if (index >= Sections.size())
        throw ELF_ERROR_EXIST("Elf error - section not exist");
    return Sections[index].get();
}

ELF_SCN *ELF::NextScn(ELF_SCN *scn) {
    readshdr();
    if (Sections.empty())
        throw ELF_ERROR_EXIST("Elf error - no sections to get");
    if (!scn)
        return Sections.size() > 1 ? Sections[1].get() : nullptr;
    if (scn->Elf != this)
        throw ELF_ERROR_TYPE("Elf error - elf does not own section");
    return scn->Next;
}

char *ELF::StrPtr(uint32_t section, uint32_t offset) {
    ELF_SCN *scn = GetScn(section);
    if (scn->Shdr.sh_type != SHT_STRTAB)
        throw ELF_ERROR_TYPE("Elf error - not STRTAB section");
    if (offset > scn->Shdr.sh_size)
        throw ELF_ERROR_EXIST("Elf error - invalid offset in section SHT_STRTAB");
    for (ELF_DATA *data = scn->GetData(nullptr); data; data = data->Next) {
        uint64_t end = uint64_t(data->Offset) + data->Size;
        if (end <= offset)
            continue;
        if (!data->Buffer || offset < data->Offset)
            break;
        auto *text = reinterpret_cast<char *>(data->Buffer) + (offset - data->Offset);
        if (!std::memchr(text, 0, end - offset))
            throw ELF_ERROR_EXIST("Elf error - unterminated string in section SHT_STRTAB");
        return text;
    }
    throw ELF_ERROR_INTERNAL("Elf internal error - no such data buffer");
}

void ELF::LoadProgramSegment(const Elf32_Phdr *phdr, void *destination, int noZero) {
    auto *dest = static_cast<char *>(destination);
    // The sizes are checked first: the destination holds only p_memsz bytes.
    if (phdr->p_memsz < phdr->p_filesz)
        throw ELF_ERROR_TYPE("Elf Error - invalid size of segment");
    if (phdr->p_filesz != 0 && !ReadAt(phdr->p_offset, dest, phdr->p_filesz))
        throw ELF_ERROR_FILE("Elf Error - can not load program segment");
    if (!noZero && phdr->p_memsz != phdr->p_filesz)
        std::memset(dest + phdr->p_filesz, 0, phdr->p_memsz - phdr->p_filesz);
}

ELF *ELF::Fill(int byte) {
    FillByte = byte;
    return this;
}

void ELF::checkflags() {
    Flags |= (EhdrFlags | PhdrFlags) & ELF_F_DIRTY;
    for (auto &scn : Sections) {
        scn->checkflags();
        Flags |= scn->Flags & ELF_F_DIRTY;
    }
}

ELF_SCN::ELF_SCN(ELF *elf, Elf32_Word index, const Elf32_Shdr &shdr)
    : Index(index), Shdr(shdr), Elf(elf) {}

ELF_SCN::~ELF_SCN() {
    for (ELF_DATA *data = Data; data;) {
        ELF_DATA *next = data->Next;
        delete data;
        data = next;
    }
}

ELF_DATA *ELF_SCN::AppendData() {
    auto *data = new ELF_DATA;
    data->Scn = this;
    if (LastData)
        LastData->Next = data;
    else
        Data = data;
    LastData = data;
    return data;
}

char *ELF_SCN::GetName() {
    if (Name)
        return Name;
    Elf32_Ehdr *ehdr = Elf->GetEhdr();
    if (ehdr->e_shstrndx == 0 || Shdr.sh_name == 0)
        return nullptr;
    Name = Elf->StrPtr(ehdr->e_shstrndx, Shdr.sh_name);
    return Name;
}

void ELF_SCN::LoadData() {
    Elf_Type type = ELF_T_BYTE;
    switch (Shdr.sh_type) {
    case SHT_NULL:
    case SHT_NOBITS: {
        ELF_DATA *data = AppendData();
        data->Type = ELF_T_BYTE;
        data->Size = Shdr.sh_type == SHT_NOBITS ? Shdr.sh_size : 0;
        return;
    }
    case SHT_SYMTAB:
        type = ELF_T_SYM;
        break;
    case SHT_RELA:
        type = ELF_T_RELA;
        break;
    case SHT_REL:
        type = ELF_T_REL;
        break;
    default:
        break;
    }
    unsigned record = Elf32Fsize(type, 1, EV_CURRENT);
    if (!Elf->InFile(Shdr.sh_offset, Shdr.sh_size))
        throw ELF_ERROR_FILE("Elf error - error read file data");
    std::unique_ptr<unsigned char[]> bytes(new unsigned char[Shdr.sh_size ? Shdr.sh_size : 1]);
    if (!Elf->ReadAt(Shdr.sh_offset, bytes.get(), Shdr.sh_size))
        throw ELF_ERROR_FILE("Elf error - error read file data");
    ELF::ToM(type, bytes.get(), bytes.get(), Elf->Encoding(), Shdr.sh_size / record);
    ELF_DATA *data = AppendData();
    data->Buffer = bytes.release();
    data->Type = type;
    data->Size = Shdr.sh_size;
    data->Align = type == ELF_T_BYTE ? record : 8;
}

ELF_DATA *ELF_SCN::GetData(ELF_DATA *prev) {
    if (Index == 0)
        throw ELF_ERROR("Elf error - SHN_UNDEF section don't have data");
    if (!Data && FromFile && Elf->Cmd != ELF_CMD_WRITE)
        LoadData();
    if (!prev)
        return Data;
    if (prev->Scn != this)
        throw ELF_ERROR_TYPE("Elf error - section does not own data");
    return prev->Next;
}

void ELF_SCN::ReleaseData() {
    if (!Data || !FromFile || Elf->Cmd != ELF_CMD_READ || Index == Elf->GetEhdr()->e_shstrndx)
        return;
    for (ELF_DATA *data = Data; data; data = data->Next)
        if (data->Flags & ELF_F_DIRTY)
            return;
    for (ELF_DATA *data = Data; data;) {
        ELF_DATA *next = data->Next;
        delete data;
        data = next;
    }
    Data = nullptr;
    LastData = nullptr;
}

void ELF_SCN::checkflags() {
    Flags |= ShdrFlags & ELF_F_DIRTY;
    for (ELF_DATA *data = Data; data; data = data->Next)
        Flags |= data->Flags & ELF_F_DIRTY;
}
