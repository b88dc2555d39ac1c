// The source code page and the Unicode encodings of literals.
//
// Every source byte is one character of a single-byte code page. The code page is read once
// into a private table of code points (from the locale the source language option names, through
// a locale object of its own, or code page 1251 by default), so converting a literal never
// touches the process locale.

#include "compiler/front/lexer/Lexan.h"

#include "compiler/base/kernel/Options.h"

#include <array>
#include <clocale>
#include <cwchar>
#include <locale.h>

namespace QOR::FEC {

namespace {

constexpr uint32_t none = 0xFFFFFFFF;

// Code page 1251, bytes 0x80..0xFF.
constexpr uint32_t cp1251High[128] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039,
    0x040A, 0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    none,   0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408,
    0x00A4, 0x0490, 0x00A6, 0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB,
    0x0458, 0x0405, 0x0455, 0x0457, 0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423,
    0x0424, 0x0425, 0x0426, 0x0427, 0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437, 0x0438, 0x0439, 0x043A, 0x043B,
    0x043C, 0x043D, 0x043E, 0x043F, 0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};

struct CodePage {
    std::array<uint32_t, 256> toCodePoint{};
    bool ready = false;
};

CodePage &codePage() {
    static CodePage page;
    return page;
}

// Reads the code points of a locale's single bytes; false when the locale cannot be made.
bool readLocale(const char *name, std::array<uint32_t, 256> &table) {
    locale_t locale = newlocale(LC_CTYPE_MASK, name, static_cast<locale_t>(nullptr));
    if (locale == static_cast<locale_t>(nullptr))
        return false;
    locale_t previous = uselocale(locale);
    for (unsigned byte = 0; byte < 256; ++byte) {
        char c = static_cast<char>(byte);
        wchar_t wide = 0;
        std::mbstate_t state{};
        size_t used = std::mbrtowc(&wide, &c, 1, &state);
        table[byte] = used == 1 || (byte == 0 && used == 0) ? static_cast<uint32_t>(wide) : none;
    }
    uselocale(previous);
    freelocale(locale);
    return true;
}

const std::array<uint32_t, 256> &table() {
    CodePage &page = codePage();
    if (!page.ready)
        setSourceLocale();
    return page.toCodePoint;
}

// The code point of the byte at s for a string conversion: a byte the code page cannot convert
// keeps its own value, so no zero unit appears inside the string.
uint32_t stringCodePoint(const char *s) {
    uint32_t cp = table()[static_cast<unsigned char>(*s)];
    return cp == none ? static_cast<unsigned char>(*s) : cp;
}

} // namespace

void setSourceLocale() {
    CodePage &page = codePage();
    const char *name = optLanguage();
    if (name == nullptr || *name == '\0' || !readLocale(name, page.toCodePoint)) {
        for (unsigned byte = 0; byte < 128; ++byte)
            page.toCodePoint[byte] = byte;
        for (unsigned byte = 128; byte < 256; ++byte)
            page.toCodePoint[byte] = cp1251High[byte - 128];
    }
    page.ready = true;
}

uint32_t sourceCodePoint(unsigned char byte) { return table()[byte]; }

int cnvToChar(unsigned cp, char *out) {
    if (cp >= 0x10000)
        return 0;
    const auto &page = table();
    for (unsigned byte = 0; byte < 256; ++byte) {
        if (page[byte] == cp) {
            out[0] = static_cast<char>(byte);
            return 1;
        }
    }
    return 0;
}

unsigned cnvCharToUTF32(const char *s, int n) {
    if (n < 1)
        return 0;
    uint32_t cp = sourceCodePoint(static_cast<unsigned char>(*s));
    return cp == none ? 0 : cp;
}

int cnvCharToUTF16(unsigned short *out, const char *s, int n) {
    unsigned cp = cnvCharToUTF32(s, n);
    if (cp == 0 && (n < 1 || *s != '\0'))
        return 0;
    return cnvUTF32ToUTF16(cp, out);
}

int cnvToUTF8(unsigned cp, char *out) {
    if (cp < 0x80) {
        out[0] = static_cast<char>(cp);
        return 1;
    }
    if (cp < 0x800) {
        out[0] = static_cast<char>(0xC0 | (cp >> 6));
        out[1] = static_cast<char>(0x80 | (cp & 0x3F));
        return 2;
    }
    if (cp < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (cp >> 12));
        out[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (cp & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | ((cp >> 18) & 0x07));
    out[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (cp & 0x3F));
    return 4;
}

// A byte that starts no well-formed sequence (RFC 3629: an invalid lead byte, a missing
// continuation byte, an overlong form, a surrogate or a value beyond U+10FFFF) counts as one byte
// of its own value, so a string conversion always advances and stops at the terminator.
int cnvFromUTF8(unsigned *cp, const char *s) {
    auto byte = [s](int i) { return static_cast<unsigned char>(s[i]); };
    const unsigned lead = byte(0);
    *cp = lead;
    int count;
    unsigned least;
    if (lead >= 0xC2 && lead <= 0xDF)
        count = 2, least = 0x80;
    else if (lead >= 0xE0 && lead <= 0xEF)
        count = 3, least = 0x800;
    else if (lead >= 0xF0 && lead <= 0xF4)
        count = 4, least = 0x10000;
    else
        return 1;
    unsigned value = lead & (0x7F >> count);
    for (int i = 1; i < count; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return 1;
        value = (value << 6) | (byte(i) & 0x3F);
    }
    if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 1;
    *cp = value;
    return count;
}

int cnvUTF32ToUTF16(unsigned cp, unsigned short *out) {
    if (cp < 0x10000) {
        out[0] = static_cast<unsigned short>(cp);
        return 1;
    }
    cp -= 0x10000;
    out[0] = static_cast<unsigned short>(0xD800 | ((cp >> 10) & 0x3FF));
    out[1] = static_cast<unsigned short>(0xDC00 | (cp & 0x3FF));
    return 2;
}

int cnvUTF16ToUTF32(unsigned *cp, const unsigned short *s) {
    if (s[0] >= 0xD800 && s[0] < 0xDC00 && s[1] >= 0xDC00 && s[1] < 0xE000) {
        *cp = 0x10000 + ((static_cast<unsigned>(s[0]) - 0xD800) << 10) +
              (static_cast<unsigned>(s[1]) - 0xDC00);
        return 2;
    }
    *cp = s[0];
    return 1;
}

std::string cnvStringToUTF8(const char *s) {
    std::string out;
    char bytes[4];
    for (; *s != '\0'; ++s)
        out.append(bytes, static_cast<size_t>(cnvToUTF8(stringCodePoint(s), bytes)));
    return out;
}

std::u16string cnvStringToUTF16(const char *s) {
    std::u16string out;
    for (; *s != '\0'; ++s)
        out += static_cast<char16_t>(stringCodePoint(s) & 0xFFFF);
    return out;
}

std::u32string cnvStringToUTF32(const char *s) {
    std::u32string out;
    for (; *s != '\0'; ++s)
        out += static_cast<char32_t>(stringCodePoint(s));
    return out;
}

std::u16string cnvStringUTF32ToUTF16(const char32_t *s) {
    std::u16string out;
    unsigned short units[2];
    for (; *s != 0; ++s) {
        int n = cnvUTF32ToUTF16(static_cast<unsigned>(*s), units);
        for (int i = 0; i < n; ++i)
            out += static_cast<char16_t>(units[i]);
    }
    return out;
}

std::u32string cnvStringUTF16ToUTF32(const char16_t *s) {
    std::u32string out;
    while (*s != 0) {
        unsigned short pair[2] = {static_cast<unsigned short>(s[0]),
                                  static_cast<unsigned short>(s[1])};
        unsigned cp;
        s += cnvUTF16ToUTF32(&cp, pair);
        out += static_cast<char32_t>(cp);
    }
    return out;
}

std::u32string cnvStringUTF8ToUTF32(const char *s) {
    std::u32string out;
    while (*s != '\0') {
        unsigned cp;
        s += cnvFromUTF8(&cp, s);
        out += static_cast<char32_t>(cp);
    }
    return out;
}

std::u16string cnvStringUTF8ToUTF16(const char *s) {
    std::u32string wide = cnvStringUTF8ToUTF32(s);
    return cnvStringUTF32ToUTF16(wide.c_str());
}

} // namespace QOR::FEC
