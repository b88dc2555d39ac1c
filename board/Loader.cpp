// The program loader and the synchronisation exchange.
//
// Memory the host cannot reach (internal and local memory) is staged in shared memory from
// word 0x10000008 and copied by the board's resident loader (command 4); shared segments are
// written through the shared window and read back. The loader needs the shared window: a board
// that maps none is refused, and every write is checked against the window's size.
#include "board/BoardDevice.h"

#include "tools/objfile/Elf.h"

#include <chrono>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

using namespace pb8810;

namespace {

using Clock = std::chrono::steady_clock;

constexpr uint32_t kStaging = 0x10000008u;
constexpr uint32_t kStagingOffset = kStaging - kSharedStart;
constexpr uint32_t kMaxCopy = 0xFFFFF8u;
constexpr auto kHandshakeLimit = std::chrono::seconds(10);
const char *const kBadRanges = "Bad address ranges in program";

struct Range {
    uint64_t start, end;
};

// Failures that are not ELF errors: the board did not answer or has no window for the data.
struct BoardFailure {};

bool handshake(PX_Device &d, uint32_t command, uint32_t mb0, uint32_t mb1, uint32_t mb2) {
    d.write(PB_CTL_MAILBOX0, mb0);
    d.write(PB_CTL_MAILBOX1, mb1);
    d.write(PB_CTL_MAILBOX2, mb2);
    d.write(PB_CTL_COMMAND, command);
    const auto start = Clock::now();
    bool seen = false;
    while (!(seen = (d.read(PB_CTL_STATUS) & PB_ST_READY) != 0) &&
           Clock::now() - start < kHandshakeLimit) {
    }
    d.write(PB_CTL_STATUS, PB_ST_READY);
    return seen;
}

// Whether [start, end) of a segment lies in one of the internal ranges (end may equal the
// range's end).
bool internal(uint64_t start, uint64_t end, uint32_t internalStart) {
    const Range ranges[] = {
        {internalStart, 0x10000}, {0x80000000u, 0x80010000u}, {0xA0000000u, 0xA1000000u}};
    for (const Range &r : ranges)
        if (start >= r.start && start < r.end && end <= r.end)
            return true;
    return false;
}

bool shared(uint64_t start, uint64_t end, uint32_t sharedStart) {
    return start >= sharedStart && start < kSharedEnd && end <= kSharedEnd;
}

uint64_t endOf(const Elf32_Phdr &ph) { return uint64_t(ph.p_paddr) + ph.p_memsz / 4; }

// The segment's memory image in memory word order: file bytes, then zeros up to p_memsz.
std::vector<uint32_t> image(ELF &elf, const Elf32_Phdr &ph, unsigned encoding) {
    if (ph.p_memsz < ph.p_filesz)
        throw ELF_ERROR_TYPE("Elf Error - invalid size of segment");
    const uint32_t words = ph.p_memsz / 4;
    std::vector<uint32_t> buffer((uint64_t(ph.p_memsz) + 3) / 4);
    elf.LoadProgramSegment(&ph, buffer.data(), 0);
    ELF::ToM(ELF_T_WORD, buffer.data(), buffer.data(), encoding, words);
    buffer.resize(words);
    return buffer;
}

void loadInternal(PX_Device &d, const Elf32_Phdr &ph, const std::vector<uint32_t> &words) {
    if (!d.shared || d.sharedWords <= kStagingOffset)
        throw BoardFailure{};
    const uint32_t piece = std::min<uint32_t>(kMaxCopy, d.sharedWords - kStagingOffset);
    for (uint32_t sent = 0; sent < words.size();) {
        const uint32_t n = std::min<uint32_t>(piece, uint32_t(words.size()) - sent);
        std::memcpy(d.shared + kStagingOffset, words.data() + sent, size_t(n) * 4);
        if (!handshake(d, PB_CMD_COPY, kStaging, ph.p_paddr + sent, n))
            throw BoardFailure{};
        sent += n;
    }
}

void loadShared(PX_Device &d, const Elf32_Phdr &ph, const std::vector<uint32_t> &words) {
    const uint64_t offset = ph.p_paddr - kSharedStart;
    if (!d.shared || offset + words.size() > d.sharedWords)
        throw BoardFailure{};
    std::memcpy(d.shared + offset, words.data(), words.size() * 4);
    std::vector<uint32_t> back(words.size());
    std::memcpy(back.data(), d.shared + offset, back.size() * 4);
    if (back != words)
        throw ELF_ERROR("Error in loading program data.");
}

int load(PX_Device &d, const char *file, uint32_t internalStart, uint32_t sharedStart) {
    std::unique_ptr<ELF> elf;
    try {
        elf = std::make_unique<ELF>(file, ELF_CMD_READ);
    } catch (...) {
        return PL_FILE;
    }
    try {
        if (elf->Kind() != 1)
            throw ELF_ERROR("Wrong kind of file");
        const Elf32_Ehdr *eh = elf->GetEhdr(EM_KV_GEN1);
        if (eh->e_machine != EM_KV_CORE3 && eh->e_machine != EM_KV_GEN2)
            throw ELF_ERROR("Wrong machine type");
        if (eh->e_type != ET_EXEC)
            throw ELF_ERROR("Bad file type");
        if (eh->e_phnum == 0)
            throw ELF_ERROR("Program have not program segments");
        const unsigned encoding = eh->e_ident[EI_DATA];
        const Elf32_Phdr *phdrs = elf->GetPhdr();
        for (unsigned i = 0; i < eh->e_phnum; ++i) {
            const Elf32_Phdr &ph = phdrs[i];
            if (ph.p_type == PT_LOAD && internal(ph.p_paddr, endOf(ph), internalStart))
                loadInternal(d, ph, image(*elf, ph, encoding));
        }
        for (unsigned i = 0; i < eh->e_phnum; ++i) {
            const Elf32_Phdr &ph = phdrs[i];
            if (ph.p_type != PT_LOAD || internal(ph.p_paddr, endOf(ph), internalStart))
                continue;
            if (!shared(ph.p_paddr, endOf(ph), sharedStart))
                throw ELF_ERROR(kBadRanges);
            loadShared(d, ph, image(*elf, ph, encoding));
        }
        if (!handshake(d, PB_CMD_START, eh->e_entry, 0, 0))
            throw BoardFailure{};
    } catch (const ELF_ERROR &e) {
        char text[80];
        std::snprintf(text, sizeof text, "%s", e.Message().c_str());
        return std::strcmp(text, kBadRanges) == 0 ? PL_BAD_ADDRESS : PL_FAILED;
    } catch (const BoardFailure &) {
        return PL_FAILED;
    } catch (const std::bad_alloc &) {
        return PL_FAILED;
    }
    return PL_OK;
}

// Waits until `test` holds, sleeping 1 ms between polls; false once the process timeout passed.
template <typename Test> bool await(Test test) {
    const auto start = Clock::now();
    const auto limit = std::chrono::milliseconds(PX_Timeout());
    while (!test()) {
        if (PX_Timeout() && Clock::now() - start > limit)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

} // namespace

int PX_LoadProgram(PL_Access *access, const char *file, uint32_t internalStart,
                   uint32_t sharedStart) {
    if (!PX_ValidAccess(access) || !file)
        return PL_FAILED;
    PX_Device &d = *access->board->device;
    if (!(d.read(PB_CTL_STATUS) & PB_ST_READY))
        return PL_FAILED;
    d.write(PB_CTL_STATUS, PB_ST_READY);
    return load(d, file, internalStart, sharedStart);
}

int PX_SyncArray(PL_Access *access, const uint32_t values[3], uint32_t *results[3]) {
    if (!PX_ValidAccess(access))
        return PL_FAILED;
    PX_Device &d = *access->board->device;
    // The exchange words are the first six of shared memory.
    if (!d.shared || d.sharedWords < 6)
        return PL_FAILED;
    uint32_t *w = d.shared;
    w[5] = values[0];
    w[3] = values[1];
    w[4] = values[2];
    d.write(PB_CTL_COMMAND, PB_CMD_COPY);
    if (!await([&] { return (d.read(PB_CTL_STATUS) & PB_ST_SYNC) != 0; }))
        return PL_TIMEOUT;
    if (results[0])
        *results[0] = w[2];
    w[2] = 0;
    if (results[1])
        *results[1] = w[0];
    if (results[2])
        *results[2] = w[1];
    d.write(PB_CTL_STATUS, PB_ST_SYNC);
    if (!await([&] { return (d.read(PB_CTL_COMMAND) & PB_CMD_COPY) == 0; }))
        return PL_TIMEOUT;
    return PL_OK;
}
