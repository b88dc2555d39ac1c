// Record sizes, byte-order translation, the working version and the symbol hash.
//
// Each record type is described by the widths of its fields in file order; translation walks
// those fields, copying single bytes and reversing 16-bit and 32-bit values when the file is
// big-endian (EI_DATA 2). A little-endian file needs no work on this host.
#include "tools/objfile/Elf.h"

#include <atomic>
#include <cstring>

namespace {

// Field widths of one record, in file order: 'b' a byte copied, 'h' 16 bits, 'w' 32 bits.
const char *const RecordFields[ELF_T_NUM] = {
    nullptr,                         // no type
    "w",                             // ELF_T_ADDR
    "w",                             // ELF_T_OFF
    "b",                             // ELF_T_BYTE
    "h",                             // ELF_T_HALF
    "w",                             // ELF_T_WORD
    "w",                             // ELF_T_SWORD
    "bbbbbbbbbbbbbbbbhhwwwwwhhhhhh", // ELF_T_EHDR
    "wwwwwwww",                      // ELF_T_PHDR
    "wwwwwwwwww",                    // ELF_T_SHDR
    "wwwbbh",                        // ELF_T_SYM
    "ww",                            // ELF_T_REL
    "www",                           // ELF_T_RELA
    "bbbbbbbbbbbbbbbbwhhhh",         // ELF_T_LHDR
    "wwwww",                         // ELF_T_MEMHDR
    "www",                           // ELF_T_LIBSYM
};

const unsigned RecordSizes[ELF_T_NUM] = {0, 4, 4, 1, 2, 4, 4, 52, 32, 40, 16, 8, 12, 28, 20, 12};

std::atomic<unsigned> WorkingVersion{EV_NONE};

[[noreturn]] void UnknownType() { throw ELF_ERROR_TYPE("Elf error - unknown type in ELF::ToM"); }

void CheckType(Elf_Type type) {
    if (type == ELF_T_NONE || type >= ELF_T_NUM)
        UnknownType();
}

} // namespace

unsigned Elf32Fsize(Elf_Type type, uint32_t count, unsigned version) {
    CheckType(type);
    if (ElfVersion(version) == EV_NONE)
        return 0;
    return static_cast<unsigned>(RecordSizes[type] * count);
}

unsigned ElfVersion(unsigned version) {
    if (version == EV_NONE)
        return EV_CURRENT;
    if (version > EV_CURRENT)
        return EV_NONE;
    unsigned previous = WorkingVersion.exchange(EV_CURRENT);
    return previous == EV_NONE ? EV_CURRENT : previous;
}

unsigned ElfHash(const unsigned char *name) {
    unsigned h = 0;
    while (*name) {
        h = (h << 4) + *name++;
        unsigned g = h & 0xF0000000u;
        if (g)
            h ^= g >> 24;
        h &= ~g;
    }
    return h;
}

void Elf_Internal_tr_2byte(unsigned char *&dst, const unsigned char *&src, unsigned encoding) {
    unsigned char a = src[0], b = src[1];
    if (encoding == ELFDATANONE || encoding == ELFDATA2LSB) {
        dst[0] = a;
        dst[1] = b;
    } else {
        dst[0] = b;
        dst[1] = a;
    }
    dst += 2;
    src += 2;
}

void Elf_Internal_tr_4byte(unsigned char *&dst, const unsigned char *&src, unsigned encoding) {
    unsigned char v[4] = {src[0], src[1], src[2], src[3]};
    if (encoding == ELFDATANONE || encoding == ELFDATA2LSB)
        std::memcpy(dst, v, 4);
    else
        for (int i = 0; i < 4; ++i)
            dst[i] = v[3 - i];
    dst += 4;
    src += 4;
}

void ELF::ToM(Elf_Type type, void *destination, const void *source, unsigned encoding,
              unsigned count) {
    auto *dst = static_cast<unsigned char *>(destination);
    auto *src = static_cast<const unsigned char *>(source);
    if (dst == src && encoding == ELFDATA2LSB)
        return;
    CheckType(type);
    if (type == ELF_T_BYTE) {
        if (dst != src)
            std::memmove(dst, src, count);
        return;
    }
    const char *fields = RecordFields[type];
    for (unsigned r = 0; r < count; ++r)
        for (const char *f = fields; *f; ++f)
            switch (*f) {
            case 'b':
                *dst++ = *src++;
                break;
            case 'h':
                Elf_Internal_tr_2byte(dst, src, encoding);
                break;
            default:
                Elf_Internal_tr_4byte(dst, src, encoding);
                break;
            }
}

void ELF::ToF(Elf_Type type, void *dst, const void *src, unsigned encoding, unsigned count) {
    ToM(type, dst, src, encoding, count); // swapping is symmetric
}

Elf32_Ehdr::Elf32_Ehdr() {
    std::memset(this, 0, sizeof *this);
    e_ident[EI_MAG0] = 0x7F;
    e_ident[EI_MAG1] = 'E';
    e_ident[EI_MAG2] = 'L';
    e_ident[EI_MAG3] = 'F';
    e_ident[EI_CLASS] = ELFCLASS32;
    e_ident[EI_DATA] = ELFDATANONE;
    e_ident[EI_VERSION] = EV_CURRENT;
    e_machine = EM_KV_GEN1;
    e_version = EV_CURRENT;
    e_ehsize = sizeof(Elf32_Ehdr);
    e_phentsize = sizeof(Elf32_Phdr);
    e_shentsize = sizeof(Elf32_Shdr);
}

// One library serves the librarian, the dumper and the programs that load chip code, so a
// header made for a machine accepts every machine code of the kit.
Elf32_Ehdr::Elf32_Ehdr(unsigned short machine) : Elf32_Ehdr() {
    if (machine != EM_KV_GEN1 && machine != EM_KV_CORE3 && machine != EM_KV_GEN2 &&
        machine != EM_KV_SOC)
        throw ELF_ERROR_EHDR("Unknown target processor.\n");
    e_machine = machine;
}

ELF_DATA::~ELF_DATA() {
    if (!(Flags & ELF_F_NOFREE))
        delete[] Buffer;
}

void ELF_DATA::Assign(const void *bytes, Elf32_Word size, Elf_Type type, Elf32_Word align) {
    auto *copy = new unsigned char[size ? size : 1];
    if (size)
        std::memcpy(copy, bytes, size);
    if (!(Flags & ELF_F_NOFREE))
        delete[] Buffer;
    Buffer = copy;
    Size = size;
    Type = type;
    Align = align;
    Flags = (Flags & ~(ELF_F_FILEVIEW | ELF_F_NOFREE)) | ELF_F_DIRTY;
    if (Scn)
        Scn->Flags |= ELF_F_DIRTY;
}

void ELF_DATA::Xlate(ELF_DATA *dest, unsigned encoding, bool toMemory) {
    if (!dest)
        throw ELF_ERROR_TYPE("Elf error - null xlate data");
    if (!dest->Buffer)
        throw ELF_ERROR_TYPE("Elf error - null xlate dest buffer");
    if (!Buffer)
        throw ELF_ERROR_TYPE("Elf error - null xlate src buffer");
    if (dest->Type != Type)
        throw ELF_ERROR_TYPE("Elf error - incompatible types in XlateToF");
    if (Size > dest->Size)
        throw ELF_ERROR_OVERFLOW("Elf error - destination buffer overflow");
    if (encoding > ELFDATA2MSB)
        throw ELF_ERROR_UNKNOWN("Elf error - unknown data encoding");
    if (Version != EV_CURRENT || dest->Version != EV_CURRENT)
        throw ELF_ERROR_UNKNOWN("Elf error - unknown version");
    bool fileView = Flags & ELF_F_FILEVIEW;
    if (toMemory && !fileView)
        throw ELF_ERROR_TYPE("Elf error - attempting translate mem view to mem view");
    if (!toMemory && fileView)
        throw ELF_ERROR_TYPE("Elf error - attempting translate file view to file view");

    Elf_Type type = Type == ELF_T_NONE ? ELF_T_BYTE : Type;
    unsigned record = RecordSizes[type];
    unsigned count = Size / record;
    ELF::ToM(type, dest->Buffer, Buffer, encoding, count);
    if (dest != this && Size % record)
        std::memmove(dest->Buffer + count * record, Buffer + count * record, Size % record);
    dest->Size = Size;
    if (toMemory)
        dest->Flags &= ~ELF_F_FILEVIEW;
    else
        dest->Flags |= ELF_F_FILEVIEW;
}

ELF_DATA *ELF_DATA::XlateToM(ELF_DATA *dest, unsigned encoding) {
    Xlate(dest, encoding, true);
    return dest;
}

ELF_DATA *ELF_DATA::XlateToF(ELF_DATA *dest, unsigned encoding) {
    Xlate(dest, encoding, false);
    return dest;
}
