// Building ELF images in memory, laying them out and writing them.
//
// The layout is fixed: the file header, the program header table right after it, the sections
// in index order (each aligned, gaps filled with the image's fill byte) and the section header
// table right after the last section's contents. Laying out computes every offset, size and
// alignment; writing does the same while it writes. An image of its own file is written to a new
// file beside the old one, which it replaces only when it is complete.
#include "tools/objfile/Elf.h"
#include "tools/objfile/IdentWrite.h"
#include "tools/objfile/ReplaceFile.h"

#include <algorithm>
#include <cstring>
#include <fstream>

namespace {

constexpr uint64_t MaxImageSize = 0xFFFFFFFFu;

uint64_t RoundUp(uint64_t value, uint64_t align) {
    return align <= 1 ? value : (value + align - 1) / align * align;
}

// A position beyond what 32-bit offsets can hold cannot be laid out.
void CheckPosition(uint64_t position) {
    if (position > MaxImageSize)
        throw ELF_ERROR_OVERFLOW("Elf error - image too large");
}

} // namespace

Elf32_Ehdr *ELF::NewEhdr(unsigned short machine) {
    if (Ehdr)
        return Ehdr.get();
    if (Cmd != ELF_CMD_WRITE)
        return GetEhdr(machine);
    Ehdr = std::make_unique<Elf32_Ehdr>(machine);
    EhdrFlags |= ELF_F_DIRTY;
    Flags |= ELF_F_DIRTY;
    return Ehdr.get();
}

Elf32_Phdr *ELF::NewPhdr(uint32_t count) {
    Elf32_Ehdr *ehdr = GetEhdr();
    if (count > 0xFFFF)
        throw ELF_ERROR_OVERFLOW("Elf error - too many program headers");
    Phdr.assign(count, Elf32_Phdr{});
    HasPhdr = true;
    ehdr->e_phnum = Elf32_Half(count);
    ehdr->e_phentsize = sizeof(Elf32_Phdr);
    PhdrFlags |= ELF_F_DIRTY;
    EhdrFlags |= ELF_F_DIRTY;
    return Phdr.data();
}

ELF_SCN *ELF::NewScn() {
    Elf32_Ehdr *ehdr = GetEhdr();
    readshdr();
    if (Sections.empty())
        AppendScn(Elf32_Shdr{});
    if (Sections.size() >= SHN_LORESERVE)
        throw ELF_ERROR_OVERFLOW("Elf error - too many sections");
    ELF_SCN *scn = AppendScn(Elf32_Shdr{});
    ehdr->e_shnum = Elf32_Half(Sections.size());
    scn->Flags |= ELF_F_DIRTY;
    scn->ShdrFlags |= ELF_F_DIRTY;
    EhdrFlags |= ELF_F_DIRTY;
    return scn;
}

ELF_DATA *ELF_SCN::NewData() {
    if (Index == 0)
        throw ELF_ERROR_TYPE("Elf error - SHN_UNDEF section can't have data");
    if (!Data && FromFile && Elf->Cmd != ELF_CMD_WRITE)
        LoadData();
    ELF_DATA *data = AppendData();
    data->Flags |= ELF_F_DIRTY;
    Flags |= ELF_F_DIRTY;
    return data;
}

ELF_SCN *ELF::MakeShstrtab() {
    ELF_SCN *strtab = NewScn();
    strtab->Shdr.sh_name = 0;
    strtab->Shdr.sh_type = SHT_STRTAB;
    strtab->Shdr.sh_addralign = 1;
    strtab->Shdr.sh_entsize = 0;
    GetEhdr()->e_shstrndx = Elf32_Half(strtab->Index);
    strtab->NewData()->Assign("", 1, ELF_T_BYTE, 1);
    strtab->AttachName(".shstrtab");
    return strtab;
}

ELF_SCN *ELF::NewSHSTRTAB() {
    if (GetEhdr()->e_shstrndx != 0)
        throw ELF_ERROR_EXIST("Elf error - ", "section \".shstrtab\" already exist");
    return MakeShstrtab();
}

char *ELF_SCN::AttachName(const char *name) {
    if (Index == 0)
        throw ELF_ERROR_TYPE("Elf error - SHN_UNDEF section can't have name");
    if (GetName())
        throw ELF_ERROR_EXIST("Elf error - name of section already exist");
    Elf32_Ehdr *ehdr = Elf->GetEhdr();
    if (ehdr->e_shstrndx == 0)
        Elf->MakeShstrtab();
    ELF_DATA *data = Elf->GetScn(ehdr->e_shstrndx)->NewData();
    data->Assign(name, Elf32_Word(std::strlen(name) + 1), ELF_T_BYTE, 1);
    Name = reinterpret_cast<char *>(data->Buffer);
    Elf->Update(ELF_CMD_NULL);
    Shdr.sh_name = data->Offset;
    ShdrFlags |= ELF_F_DIRTY;
    Flags |= ELF_F_DIRTY;
    return Name;
}

int ELF::sectionFlagsFromName(const char *name) {
    static const char *const writable[] = {".bss", ".data", ".heap", ".stack"};
    static const char *const code[] = {".text", ".init", ".fini"};
    for (const char *n : writable)
        if (std::strcmp(name, n) == 0)
            return SHF_WRITE | SHF_ALLOC;
    for (const char *n : code)
        if (std::strcmp(name, n) == 0)
            return SHF_ALLOC | SHF_EXECINSTR;
    return SHF_ALLOC;
}

void ELF::ReadCompletely() {
    Elf32_Ehdr *ehdr = GetEhdr();
    if (ehdr->e_phnum != 0)
        GetPhdr();
    readshdr();
    for (size_t i = 1; i < Sections.size(); ++i)
        if (!Sections[i]->Data && Sections[i]->FromFile && !(Sections[i]->Flags & ELF_F_DIRTY))
            Sections[i]->LoadData();
}

uint32_t ELF::Update(ELF_CMD cmd) {
    if (cmd != ELF_CMD_NULL && cmd != ELF_CMD_WRITE)
        throw ELF_ERROR_UNKNOWN("Elf error - unknown file Update command");
    if (cmd == ELF_CMD_WRITE && Cmd == ELF_CMD_READ)
        throw ELF_ERROR_TYPE("Elf error - attempt write read only file");
    if (Cmd == ELF_CMD_WRITE && !Ehdr)
        throw ELF_ERROR_EHDR("Elf error - elf header not exist");
    if (Kind() != 1)
        throw ELF_ERROR_TYPE("Elf error - not ELF file");
    if (Cmd != ELF_CMD_WRITE)
        ReadCompletely();
    if (cmd != ELF_CMD_WRITE || !OwnsStream)
        return Layout(cmd);

    // An image of its own file: write a new file and let it replace the old one.
    REPLACE_FILE replacement(Name);
    std::iostream *old = Stream;
    Stream = &replacement.Stream();
    uint32_t size;
    try {
        size = Layout(cmd);
    } catch (...) {
        Stream = old;
        throw;
    }
    Stream = old;
    replacement.Commit();
    auto file =
        std::make_unique<std::fstream>(Name, std::ios::in | std::ios::out | std::ios::binary);
    Stream = file->is_open() ? file.get() : nullptr;
    StreamStore = file->is_open() ? std::move(file) : nullptr;
    Opened = Stream != nullptr;
    return size;
}

bool ELF::WriteFill(uint64_t count) {
    char fill[4096];
    std::memset(fill, FillByte, sizeof fill);
    while (count > 0 && Stream->good()) {
        uint64_t chunk = std::min<uint64_t>(count, sizeof fill);
        Stream->write(fill, std::streamsize(chunk));
        count -= chunk;
    }
    return Stream->good();
}

uint32_t ELF::Layout(ELF_CMD cmd) {
    Elf32_Ehdr *ehdr = GetEhdr();
    unsigned char *ident = ehdr->e_ident;
    PrepareIdent(ident, "ELF");
    ehdr->e_ehsize = sizeof(Elf32_Ehdr);

    bool writing = cmd == ELF_CMD_WRITE;
    if (writing) {
        if (!Stream || Stream->fail())
            throw ELF_ERROR_FILE("Elf file ", Name.c_str(), " error");
        Stream->seekp(std::streamoff(Base));
        write(*ehdr); // a placeholder until the offsets are known
        EhdrFlags &= ~ELF_F_DIRTY;
    }

    uint64_t position = sizeof(Elf32_Ehdr);
    Elf32_Off phoff = 0;
    if (HasPhdr && !Phdr.empty()) {
        phoff = Elf32_Off(position);
        ehdr->e_phnum = Elf32_Half(Phdr.size());
        if (writing) {
            for (Elf32_Phdr &phdr : Phdr)
                write(phdr);
            PhdrFlags &= ~ELF_F_DIRTY;
        }
        ehdr->e_phentsize = sizeof(Elf32_Phdr);
        position += Phdr.size() * sizeof(Elf32_Phdr);
    }

    readshdr();
    if (!Sections.empty())
        Sections.front()->write(cmd, position);

    Elf32_Off shoff = Elf32_Off(position);
    if (writing) {
        for (Elf32_Shdr &shdr : buildshdr())
            write(shdr);
        for (auto &scn : Sections)
            scn->ShdrFlags &= ~ELF_F_DIRTY;
    }
    position += uint64_t(ehdr->e_shnum) * sizeof(Elf32_Shdr);
    ehdr->e_shentsize = sizeof(Elf32_Shdr);
    CheckPosition(position);

    if (writing) {
        std::streamoff end = Stream->tellp();
        if (end < 0 || uint64_t(end) - Base != position)
            throw ELF_ERROR_INTERNAL("Elf internal error - different file size");
    }
    ehdr->e_phoff = phoff;
    ehdr->e_shoff = shoff;
    if (!writing)
        return uint32_t(position);
    Stream->seekp(std::streamoff(Base));
    write(*ehdr);
    Stream->flush();
    if (Stream->fail())
        throw ELF_ERROR_FILE("Elf error saving file", Name.c_str());
    Flags &= ~ELF_F_DIRTY;
    return uint32_t(position);
}

// Mirrors reading the image completely (ReadCompletely, with the names of readshdr) and then
// Layout, step by step; every case where those would fail answers false.
bool ELF::MeasureImage(const unsigned char *bytes, uint32_t size, uint32_t &laidOut) {
    if (size < sizeof(Elf32_Ehdr) || bytes[0] != 0x7F || bytes[1] != 'E' || bytes[2] != 'L' ||
        bytes[3] != 'F')
        return false;
    const unsigned encoding = bytes[EI_DATA];
    if (bytes[EI_CLASS] != ELFCLASS32 || (encoding != ELFDATA2LSB && encoding != ELFDATA2MSB) ||
        bytes[EI_VERSION] > EV_CURRENT)
        return false;
    Elf32_Ehdr ehdr;
    ToM(ELF_T_EHDR, &ehdr, bytes, encoding, 1);
    auto inside = [size](uint64_t offset, uint64_t length) { return offset + length <= size; };

    uint64_t position = sizeof(Elf32_Ehdr);
    if (ehdr.e_phnum != 0) {
        uint64_t table = uint64_t(ehdr.e_phnum) * std::min<unsigned>(ehdr.e_phentsize, 32);
        if (ehdr.e_phoff == 0 || !inside(ehdr.e_phoff, table))
            return false;
        position += uint64_t(ehdr.e_phnum) * sizeof(Elf32_Phdr);
    }

    std::vector<Elf32_Shdr> headers;
    if (ehdr.e_shoff != 0 && ehdr.e_shnum != 0) {
        headers.resize(ehdr.e_shnum);
        if (!inside(ehdr.e_shoff, headers.size() * sizeof(Elf32_Shdr)))
            return false;
        ToM(ELF_T_SHDR, headers.data(), bytes + ehdr.e_shoff, encoding, ehdr.e_shnum);
    }
    if (ehdr.e_shstrndx != 0 && !headers.empty()) {
        // Every section's name must be found in the section-name string table.
        if (ehdr.e_shstrndx >= headers.size() || ehdr.e_shstrndx > 0xFEFF)
            return false;
        const Elf32_Shdr &names = headers[ehdr.e_shstrndx];
        if (names.sh_type != SHT_STRTAB || !inside(names.sh_offset, names.sh_size))
            return false;
        const unsigned char *table = bytes + names.sh_offset;
        for (const Elf32_Shdr &shdr : headers)
            if (shdr.sh_name >= names.sh_size ||
                !std::memchr(table + shdr.sh_name, 0, names.sh_size - shdr.sh_name))
                return false;
    }

    for (size_t index = 0; index < headers.size(); ++index) {
        const Elf32_Shdr &shdr = headers[index];
        if (shdr.sh_type == SHT_NULL)
            continue;
        // The null section has no data; the others have one buffer of the section's bytes.
        const bool data = index != 0 && shdr.sh_type != SHT_NOBITS;
        const bool records =
            shdr.sh_type == SHT_SYMTAB || shdr.sh_type == SHT_RELA || shdr.sh_type == SHT_REL;
        if (data && !inside(shdr.sh_offset, shdr.sh_size))
            return false;
        uint64_t align = index == 0 ? 1 : std::max<uint64_t>(shdr.sh_addralign, 1);
        if (data && records)
            align = std::max<uint64_t>(align, 8);
        if (align > MaxImageSize)
            return false;
        if (records)
            align = 8;
        position = RoundUp(position, align);
        if (data)
            position += shdr.sh_size;
        if (position > MaxImageSize)
            return false;
    }
    position += uint64_t(ehdr.e_shnum) * sizeof(Elf32_Shdr);
    if (position > MaxImageSize)
        return false;
    laidOut = uint32_t(position);
    return true;
}

namespace {

// Writes one record in the file's encoding without changing the record in memory.
template <typename Record>
void WriteRecord(std::iostream *stream, const Record &record, Elf_Type type, unsigned encoding,
                 const char *failure) {
    unsigned char bytes[sizeof(Record)];
    ELF::ToF(type, bytes, reinterpret_cast<const unsigned char *>(&record), encoding, 1);
    if (stream)
        stream->write(reinterpret_cast<const char *>(bytes), sizeof bytes);
    if (!stream || stream->fail())
        throw ELF_ERROR_FILE(failure);
}

} // namespace

void ELF::write(Elf32_Ehdr &ehdr) {
    GetEhdr();
    WriteRecord(Stream, ehdr, ELF_T_EHDR, ehdr.e_ident[EI_DATA], "Elf error saving elf header");
}

void ELF::write(Elf32_Phdr &phdr) {
    WriteRecord(Stream, phdr, ELF_T_PHDR, Encoding(), "Elf error saving elf program table");
}

void ELF::write(Elf32_Shdr &shdr) {
    WriteRecord(Stream, shdr, ELF_T_SHDR, Encoding(), "Elf error saving elf section table ");
}

std::vector<Elf32_Shdr> ELF::buildshdr() {
    std::vector<Elf32_Shdr> headers(GetEhdr()->e_shnum, Elf32_Shdr{});
    for (auto &scn : Sections)
        if (scn->Index < headers.size())
            headers[scn->Index] = scn->Shdr;
    return headers;
}

void ELF_SCN::write(ELF_CMD cmd, uint64_t &position) {
    if (!Elf->Ehdr)
        throw ELF_ERROR_EHDR("Elf error - Elf header not loaded or created");
    for (ELF_SCN *scn = this; scn; scn = scn->Next)
        scn->LayoutSection(cmd, position);
}

void ELF_SCN::LayoutSection(ELF_CMD cmd, uint64_t &position) {
    bool writing = cmd == ELF_CMD_WRITE;
    std::iostream *stream = Elf->Stream;
    // Moves the position up to `target`, writing fill bytes into the gap.
    auto advance = [&](uint64_t target) {
        CheckPosition(target);
        if (writing && !Elf->WriteFill(target - position))
            throw ELF_ERROR_FILE("Elf error saving section");
        position = target;
    };

    if (Index == 0) {
        Shdr.sh_entsize = Shdr.sh_offset = Shdr.sh_size = Shdr.sh_addralign = 0;
        ShdrFlags |= ELF_F_DIRTY;
    }
    if (Shdr.sh_type == SHT_NULL) {
        if (writing)
            Flags &= ~ELF_F_DIRTY;
        return;
    }

    uint64_t align = std::max<uint64_t>(Shdr.sh_addralign, 1);
    for (ELF_DATA *data = Data; data; data = data->Next)
        align = std::max<uint64_t>(align, data->Align);
    if (align > MaxImageSize)
        throw ELF_ERROR_OVERFLOW("Elf error - image too large");

    if (Shdr.sh_type == SHT_NOBITS) {
        Shdr.sh_addralign = Elf32_Word(align);
        advance(RoundUp(position, align));
        Shdr.sh_offset = Elf32_Off(position);
        uint64_t offset = 0;
        for (ELF_DATA *data = Data; data; data = data->Next) {
            Elf32_Word record = Elf32Fsize(data->Type, 1, EV_CURRENT);
            data->Align = std::max({data->Align, Elf32_Word(1), record});
            offset = RoundUp(offset, data->Align);
            CheckPosition(offset);
            data->Offset = Elf32_Word(offset);
            offset += data->Size;
            CheckPosition(offset);
        }
        if (offset != 0)
            Shdr.sh_size = Elf32_Word(offset);
        if (writing)
            Flags &= ~ELF_F_DIRTY;
        return;
    }

    switch (Shdr.sh_type) {
    case SHT_SYMTAB:
        Shdr.sh_addralign = 8;
        Shdr.sh_entsize = sizeof(Elf32_Sym);
        break;
    case SHT_RELA:
        Shdr.sh_addralign = 8;
        Shdr.sh_entsize = sizeof(Elf32_Rela);
        break;
    case SHT_REL:
        Shdr.sh_addralign = 8;
        Shdr.sh_entsize = sizeof(Elf32_Rel);
        break;
    default:
        Shdr.sh_addralign = Elf32_Word(align);
        break;
    }
    advance(RoundUp(position, Shdr.sh_addralign));
    Shdr.sh_offset = Elf32_Off(position);
    unsigned encoding = Elf->Encoding();
    for (ELF_DATA *data = Data; data; data = data->Next) {
        data->Align = std::max<Elf32_Word>(data->Align, 1);
        advance(RoundUp(position, data->Align));
        data->Offset = Elf32_Word(position - Shdr.sh_offset);
        CheckPosition(position + data->Size);
        if (writing) {
            if (data->Size != 0) {
                if (!data->Buffer)
                    throw ELF_ERROR_TYPE("Elf error - null xlate dest buffer");
                if (!(data->Flags & ELF_F_FILEVIEW))
                    data->XlateToF(data, encoding);
                stream->write(reinterpret_cast<const char *>(data->Buffer), data->Size);
                data->XlateToM(data, encoding);
                if (stream->fail())
                    throw ELF_ERROR_FILE("Elf error saving section");
            }
            data->Flags &= ~ELF_F_DIRTY;
        }
        position += data->Size;
    }
    Shdr.sh_size = Elf32_Word(position - Shdr.sh_offset);
    if (writing)
        Flags &= ~ELF_F_DIRTY;
}
