// The code listing and the hexadecimal listing.
//
// Code is read in pairs of words: a two-word instruction is only ever formed from an even word
// and the word after it, so a two-word instruction that starts on an odd word is reported and
// its constant is decoded as the first word of the next pair. The word columns show the words
// as stored in the section; the decoder gets them in host order.

#include "tools/dump/MDump.h"

#include "isa/Decoder.h"
#include "tools/dump/MGlobal.h"
#include "tools/dump/SectionData.h"

#include <iomanip>
#include <ostream>

using std::hex;
using std::setw;

namespace {

constexpr const char *twelveBlanks = "            ";

class CodeLister {
public:
    CodeLister(std::ostream &out, ELF *elf, ELF_SCN *scn)
        : out(out), bytes(scn), address(scn->Shdr.sh_addr),
          encoding(elf->GetEhdr()->e_ident[EI_DATA]) {}

    void list() {
        out.fill('0');
        const uint32_t pairs = bytes.size / 8;
        for (uint32_t k = 0; k < pairs; ++k) {
            const uint32_t first = 2 * k;
            if (decode(first, first + 1) == 2) {
                wordsLine(first, first + 1);
                continue;
            }
            oneWordLine(first);
            if (decode(first + 1, first + 1) == 2) {
                oneWordLine(first + 1);
                out << "\t\t Long instruction on odd address is illegal\n";
            } else {
                oneWordLine(first + 1);
            }
        }
        if (bytes.size % 8 >= 4) {
            const uint32_t last = 2 * pairs;
            if (decode(last, last) == 2) {
                lastWordLine(last);
                out << "\t\t Constant for long instruction is missed in file\n";
            } else {
                oneWordLine(last);
            }
        }
        if (bytes.size % 4)
            partialWordLine(bytes.size / 4);
    }

private:
    uint32_t stored(uint32_t index) const { return bytes.word(index * 4); }

    uint32_t host(uint32_t index) const {
        uint32_t value = stored(index);
        auto *raw = reinterpret_cast<unsigned char *>(&value);
        ELF::ToM(ELF_T_WORD, raw, raw, encoding, 1);
        return value;
    }

    // Decodes word `index` with word `constant` as its constant; the text is kept for the line.
    int decode(uint32_t index, uint32_t constant) {
        return mnmPut(text, host(index), host(constant), MGlobal::kv2105);
    }

    void lineAddress(uint32_t index) {
        const uint32_t word = address + index;
        out << hex << setw(8) << (MGlobal::AddrWord ? word : word * 4) << ": ";
    }

    void wordColumn(uint32_t index) { out << hex << setw(8) << stored(index); }

    void wordsLine(uint32_t first, uint32_t second) {
        lineAddress(first);
        wordColumn(first);
        out << ' ';
        wordColumn(second);
        out << ' ' << "   " << text << '\n';
    }

    void oneWordLine(uint32_t index) {
        lineAddress(index);
        wordColumn(index);
        out << ' ' << twelveBlanks << text << '\n';
    }

    // A two-word instruction in the last word: no word follows it, so its second column is
    // left blank.
    void lastWordLine(uint32_t index) {
        lineAddress(index);
        wordColumn(index);
        out << ' ' << "        " << ' ' << "   " << text << '\n';
    }

    // Fewer than four bytes after the last word: their values, in the order stored.
    void partialWordLine(uint32_t index) {
        lineAddress(index);
        for (uint32_t offset = index * 4; offset < bytes.size; ++offset)
            out << hex << setw(2) << unsigned(bytes.data[offset]);
        out << '\n';
    }

    std::ostream &out;
    SectionBytes bytes;
    uint32_t address;
    unsigned encoding;
    char text[mnmBufferSize];
};

} // namespace

void MDump::process_text(ELF *elf, ELF_SCN *scn) { CodeLister(out, elf, scn).list(); }

void MDump::dump(ELF *, ELF_SCN *scn, uint32_t base) {
    const SectionBytes bytes(scn);
    out.fill('0');
    for (uint32_t start = 0, line = 0; start < bytes.size; start += 16, ++line) {
        const uint32_t end = bytes.size - start < 16 ? bytes.size : start + 16;
        out << hex << setw(8) << base + (MGlobal::AddrWord ? 4 * line : 16 * line) << ": ";
        for (uint32_t word = start; word < start + 16; word += 4) {
            if (word + 4 <= end) {
                out << hex << setw(8) << bytes.word(word) << ' ';
            } else if (word < end) {
                // A partial last word: its bytes as stored, then a blank.
                for (uint32_t b = word; b < end; ++b)
                    out << hex << setw(2) << unsigned(bytes.data[b]);
                out << ' ';
            } else {
                out << "   ";
            }
        }
        out << "    ";
        for (uint32_t b = start; b < start + 16; ++b) {
            if (b >= end)
                out << ' ';
            else if (bytes.data[b] < 32)
                out << '.';
            else
                out << static_cast<char>(bytes.data[b]);
        }
        out << '\n';
    }
}
