// Code page tables: 1251 above 0x7F, the 1251-to-866 letter shift and UTF-8 coding.

#include "compiler/base/shell/CodePage.h"

#include <stdexcept>

namespace QOR::SHL {

namespace {

// 1251 bytes 0x80 to 0xBF; 0xC0 to 0xFF are U+0410 to U+044F in order.
constexpr char16_t kUpperHalf[64] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409,
    0x2039, 0x040A, 0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0xFFFD, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0,
    0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB,
    0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6,
    0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
};

void appendUtf8(std::string &out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

bool isContinuation(std::string_view text, size_t at, unsigned char low = 0x80,
                    unsigned char high = 0xBF) {
    if (at >= text.size())
        return false;
    auto byte = static_cast<unsigned char>(text[at]);
    return byte >= low && byte <= high;
}

} // namespace

char32_t cp1251ToUnicode(unsigned char byte) {
    if (byte < 0x80)
        return byte;
    if (byte < 0xC0)
        return kUpperHalf[byte - 0x80];
    return 0x0410 + (byte - 0xC0);
}

int unicodeToCp1251(char32_t codePoint) {
    if (codePoint < 0x80)
        return static_cast<int>(codePoint);
    if (codePoint >= 0x0410 && codePoint <= 0x044F)
        return static_cast<int>(0xC0 + (codePoint - 0x0410));
    if (codePoint == 0xFFFD)
        return -1;
    for (int i = 0; i < 64; ++i)
        if (kUpperHalf[i] == codePoint)
            return 0x80 + i;
    return -1;
}

unsigned char cp1251ToCp866(unsigned char byte) {
    if (byte >= 0xC0 && byte <= 0xEF)
        return static_cast<unsigned char>(byte - 0x40);
    if (byte >= 0xF0)
        return static_cast<unsigned char>(byte - 0x10);
    if (byte == 0xA8)
        return 0xF0;
    if (byte == 0xB8)
        return 0xF1;
    return byte;
}

unsigned utf8SequenceLength(std::string_view text, size_t at) {
    auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        return isContinuation(text, at + 1) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        unsigned char low = lead == 0xE0 ? 0xA0 : 0x80;
        unsigned char high = lead == 0xED ? 0x9F : 0xBF;
        return isContinuation(text, at + 1, low, high) && isContinuation(text, at + 2) ? 3 : 0;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        unsigned char low = lead == 0xF0 ? 0x90 : 0x80;
        unsigned char high = lead == 0xF4 ? 0x8F : 0xBF;
        return isContinuation(text, at + 1, low, high) && isContinuation(text, at + 2) &&
                       isContinuation(text, at + 3)
                   ? 4
                   : 0;
    }
    return 0;
}

std::string utf8ToCp1251(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        unsigned length = utf8SequenceLength(text, at);
        if (length == 0)
            throw std::invalid_argument("malformed UTF-8 text");
        auto lead = static_cast<unsigned char>(text[at]);
        char32_t c = lead;
        if (length > 1) {
            c = lead & (0x7F >> length);
            for (unsigned i = 1; i < length; ++i)
                c = (c << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3F);
        }
        int byte = unicodeToCp1251(c);
        if (byte < 0)
            throw std::invalid_argument("character outside code page 1251");
        out += static_cast<char>(byte);
        at += length;
    }
    return out;
}

std::string cp1251ToUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size() * 2);
    for (size_t at = 0; at < text.size();) {
        unsigned length = utf8SequenceLength(text, at);
        if (length > 0) {
            out.append(text.substr(at, length));
            at += length;
        } else {
            appendUtf8(out, cp1251ToUnicode(static_cast<unsigned char>(text[at])));
            ++at;
        }
    }
    return out;
}

} // namespace QOR::SHL
