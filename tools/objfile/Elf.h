// One ELF32 image in memory: a file header, an optional program header table and a chain of
// sections, each owning a chain of data buffers.
//
// An image is read lazily from its stream: the file header on opening, the tables, names and
// section data on first request. Every offset in the headers counts from the image's Base, which
// is 0 for a file of its own and the member's offset inside a library. Everything a reading call
// returns belongs to the image and stays valid until it is destroyed. Failures are exceptions of
// the ELF_ERROR family; every length, offset and count read from a file is checked against the
// file before use.
//
// The reading half (opening, headers, sections, names, data, segments, translation) links alone
// as `objfile_read`; building and writing images (NewEhdr to Update) is in `objfile`. Building a
// file, with every record in host order (Update lays out every offset and translates for the
// file's byte order):
//
//   ELF elf("prog.abs", ELF_CMD_WRITE);
//   Elf32_Ehdr *ehdr = elf.NewEhdr(EM_KV_GEN1);     // e_ident[EI_DATA] = ELFDATA2MSB for
//   big-endian ehdr->e_type = ET_EXEC; ELF_SCN *text = elf.NewScn(); text->Shdr.sh_type =
//   SHT_PROGBITS; text->Shdr.sh_flags = ELF::sectionFlagsFromName(".text");
//   text->NewData()->Assign(words, sizeof words, ELF_T_WORD, 4);
//   text->AttachName(".text");
//   elf.Update(ELF_CMD_WRITE);
#pragma once

#include "tools/objfile/ElfError.h"
#include "tools/objfile/ElfTypes.h"

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

class ELF;
class ELF_SCN;
class ELF_FILE;

// One buffer of a section's contents.
class ELF_DATA {
public:
    ELF_DATA() = default;
    ~ELF_DATA();
    ELF_DATA(const ELF_DATA &) = delete;
    ELF_DATA &operator=(const ELF_DATA &) = delete;

    // Translate the whole buffer of this record into `dest` (which may be this record), file to
    // memory or memory to file, in the given encoding (EI_DATA). Return `dest`.
    ELF_DATA *XlateToM(ELF_DATA *dest, unsigned encoding);
    ELF_DATA *XlateToF(ELF_DATA *dest, unsigned encoding);

    // Replace the buffer by an owned copy of `size` bytes, in memory form, and mark it changed.
    void Assign(const void *bytes, Elf32_Word size, Elf_Type type, Elf32_Word align = 1);

    ELF_SCN *Scn = nullptr;          // the owning section
    ELF_DATA *Next = nullptr;        // next buffer of the section
    unsigned Flags = 0;              // ELF_F_DIRTY, ELF_F_FILEVIEW, ELF_F_NOFREE
    unsigned char *Buffer = nullptr; // the bytes; owned (new[]) unless ELF_F_NOFREE
    Elf_Type Type = ELF_T_NONE;      // the records the buffer holds
    Elf32_Word Size = 0;             // size in bytes
    Elf32_Word Offset = 0;           // offset from the start of the section
    Elf32_Word Align = 0;            // alignment within the file, 0 or 1 meaning none
    Elf32_Word Version = EV_CURRENT; // 1 for every buffer the library creates

private:
    void Xlate(ELF_DATA *dest, unsigned encoding, bool toMemory);
};

// One section.
class ELF_SCN {
public:
    ELF_SCN(ELF *elf, Elf32_Word index, const Elf32_Shdr &shdr);
    ~ELF_SCN();
    ELF_SCN(const ELF_SCN &) = delete;
    ELF_SCN &operator=(const ELF_SCN &) = delete;

    // The section's name, looked up on first use; null when it has none.
    char *GetName();
    // With null the first data buffer, loaded on first use; otherwise the buffer after `prev`.
    ELF_DATA *GetData(ELF_DATA *prev);
    // ORs the dirty bits of the header and of every data buffer into Flags.
    void checkflags();
    // Frees the buffers of a section read from a file opened for reading, so that a reader
    // that has finished with them holds no copy; the next GetData reads them again. Sections
    // built or changed in memory, and the section-name string table (which the names point
    // into), keep theirs.
    void ReleaseData();

    // Building (objfile): a new empty buffer after the existing ones, which are loaded first.
    ELF_DATA *NewData();
    // Names the section in the section-name string table (made when missing).
    char *AttachName(const char *name);
    // Lays out (and with ELF_CMD_WRITE writes) this section and every section after it,
    // advancing the running position.
    void write(ELF_CMD cmd, uint64_t &position);

    char *Name = nullptr;   // points into the section-name string table; not owned
    Elf32_Word Index = 0;   // index in the section header table
    unsigned Flags = 0;     // ELF_F_DIRTY: the header or a data buffer changed
    unsigned ShdrFlags = 0; // ELF_F_DIRTY: the header changed
    ELF_SCN *Next = nullptr;
    ELF_DATA *Data = nullptr; // first data buffer, null until loaded or created
    Elf32_Shdr Shdr{};
    ELF *Elf = nullptr;

private:
    friend class ELF;
    void LoadData();
    ELF_DATA *AppendData();
    void LayoutSection(ELF_CMD cmd, uint64_t &position);
    ELF_DATA *LastData = nullptr;
    bool FromFile = false; // the section's header was read from the file
};

// One ELF image in a stream.
class ELF {
public:
    // Opens a file of its own. ELF_CMD_READ and ELF_CMD_RDWR read the file header at once;
    // ELF_CMD_WRITE opens nothing until the first write. A failure keeps its class.
    ELF(const char *path, ELF_CMD cmd);
    // An image inside a stream that belongs to somebody else (a library member). With
    // ELF_CMD_READ the image must be an ELF image and its header is read at once.
    ELF(std::iostream *stream, const char *name, uint32_t base, ELF_CMD cmd, ELF *next);
    ~ELF();
    ELF(const ELF &) = delete;
    ELF &operator=(const ELF &) = delete;

    // 1 an ELF image, 2 a library container, 0 anything else.
    int Kind();
    // The 16 identification bytes into `buffer`; with null into a new[] array the caller frees.
    unsigned char *GetIdent(unsigned char *buffer);
    // The file header, read on first use. The machine presets the header before it is read.
    Elf32_Ehdr *GetEhdr(unsigned short machine = EM_KV_GEN1);
    // The program header table (e_phnum entries), read on first use.
    Elf32_Phdr *GetPhdr();
    // The section with that index (0 is the null section).
    ELF_SCN *GetScn(uint32_t index);
    // With null the section at index 1, else the section after `scn`; null after the last.
    ELF_SCN *NextScn(ELF_SCN *scn);
    // The NUL-terminated string at `offset` in the string table section `section`.
    char *StrPtr(uint32_t section, uint32_t offset);
    // Copies the segment's file contents into `dest` (p_memsz bytes); unless `noZero` is set, the
    // bytes from p_filesz to p_memsz become 0.
    void LoadProgramSegment(const Elf32_Phdr *phdr, void *dest, int noZero);
    // The image's file name, or its member name inside a library.
    const char *GetName() const { return Name.c_str(); }

    // Translate `count` records between file and memory form; `dst` may equal `src`.
    static void ToM(Elf_Type type, void *dst, const void *src, unsigned encoding, unsigned count);
    static void ToF(Elf_Type type, void *dst, const void *src, unsigned encoding, unsigned count);

    // Sets the byte written into alignment gaps; returns the image.
    ELF *Fill(int byte);
    // ORs the dirty bits of the headers and of every section into Flags.
    void checkflags();

    // Building and writing (objfile).
    Elf32_Ehdr *NewEhdr(unsigned short machine);
    Elf32_Phdr *NewPhdr(uint32_t count);
    ELF_SCN *NewScn();
    ELF_SCN *NewSHSTRTAB();
    static int sectionFlagsFromName(const char *name);
    // ELF_CMD_NULL lays the image out; ELF_CMD_WRITE lays it out and writes it. Returns its size.
    // An image of its own file is written to a new file that then replaces the old one.
    uint32_t Update(ELF_CMD cmd);
    void write(Elf32_Ehdr &ehdr);
    void write(Elf32_Phdr &phdr);
    void write(Elf32_Shdr &shdr);
    // Copies of the section headers in chain order, e_shnum entries.
    std::vector<Elf32_Shdr> buildshdr();
    // The size Update(ELF_CMD_NULL) gives an image opened for reading over these `size` bytes,
    // worked out from its headers without reading it into sections. False when the image is
    // not plain enough to tell that way (damaged, or reading or laying it out would fail): the
    // caller then reads and lays it out.
    static bool MeasureImage(const unsigned char *bytes, uint32_t size, uint32_t &laidOut);

    std::unique_ptr<Elf32_Ehdr> Ehdr; // null until read or created
    std::vector<Elf32_Phdr> Phdr;     // the program header table
    bool HasPhdr = false;             // the table has been read or created
    ELF_SCN *Scn = nullptr;           // the null section, first of the chain
    ELF_CMD Cmd = ELF_CMD_NULL;       // the command the image was opened with
    unsigned Flags = 0, EhdrFlags = 0, PhdrFlags = 0;
    std::string Name;   // file name or member name
    int Opened = 0;     // the stream is open for the image's purpose
    int OwnsStream = 0; // opened by path
    int FillByte = 0;
    ELF *Next = nullptr; // next member of a library
    uint32_t Base = 0;   // stream offset of the image's start
    std::iostream *Stream = nullptr;

private:
    friend class ELF_SCN;
    friend class ELF_FILE;

    // A member image whose stream's end (-1 when not) and first bytes (null when not) its
    // library has read already.
    ELF(std::iostream *stream, const char *name, uint32_t base, ELF_CMD cmd, ELF *next,
        int64_t streamEnd, const unsigned char *head);

    void OpenByPath(const char *path);
    void readshdr();
    ELF_SCN *AppendScn(const Elf32_Shdr &shdr);
    ELF_SCN *MakeShstrtab();
    unsigned Encoding();
    // Whether `size` bytes at `offset` from Base lie inside the stream.
    bool InFile(uint64_t offset, uint64_t size);
    // Reads `size` bytes at `offset` from Base; false when they are not all there.
    bool ReadAt(uint64_t offset, void *dest, uint64_t size);
    // Reads the image's first `size` bytes (at most a file header's worth).
    bool ReadHead(void *dest, uint64_t size);
    uint32_t Layout(ELF_CMD cmd);
    void ReadCompletely();
    bool WriteFill(uint64_t count);

    std::unique_ptr<std::iostream> StreamStore;     // the stream this image owns, if any
    std::vector<std::unique_ptr<ELF_SCN>> Sections; // by index
    bool ShdrRead = false;                          // the section header table has been read

    // An image opened for reading does not change its stream: the stream's end is measured
    // once, and the first bytes are read once for the type test, the identification and the
    // file header.
    std::iostream *SizedStream = nullptr; // the stream StreamEnd was measured on
    int64_t StreamEnd = -1;
    enum class Head : uint8_t { Unread, Read, Short } HeadState = Head::Unread;
    unsigned char HeadBytes[sizeof(Elf32_Ehdr)] = {};
};
