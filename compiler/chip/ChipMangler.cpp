// The chip's manglers and their escape table.

#include "compiler/chip/ChipMangler.h"

#include <cstring>

namespace QOR::LCG::KV {

using IRI::SmallObject;

namespace {

// The 32 printable ASCII characters outside identifiers, each beside its code character.
constexpr const char kPlain[] = " !\"#$%&'()*+,-./:;<=>?@[\\]^`{|}~";
constexpr const char kCode[] = "_iqmno6d120b9c.e8r3g4jl5f7pkshta";

const char *hexDigits = "0123456789abcdef";

int hexValue(char c) {
    const char *p = c != '\0' ? std::strchr(hexDigits, c) : nullptr;
    return p != nullptr ? int(p - hexDigits) : -1;
}

} // namespace

bool isIdentSymbol(char c) { return HCG::isIdentSymbol(c); }

std::string convertToUCN(const std::string &text) {
    return HCG::escapeNonIdentifiers(text, [](std::string &out, char c) {
        const char *p = std::strchr(kPlain, c);
        out += '.';
        if (p != nullptr) {
            out += kCode[p - kPlain];
        } else {
            auto u = static_cast<unsigned char>(c);
            out += 'x';
            out += hexDigits[u >> 4];
            out += hexDigits[u & 15];
        }
    });
}

std::string foldUCN(const std::string &text) {
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        char c = text[i];
        if (c != '.' || i + 1 >= text.size()) {
            out += c;
            ++i;
            continue;
        }
        char code = text[i + 1];
        if (code == 'x' && i + 3 < text.size() && hexValue(text[i + 2]) >= 0 &&
            hexValue(text[i + 3]) >= 0) {
            out += char(hexValue(text[i + 2]) * 16 + hexValue(text[i + 3]));
            i += 4;
            continue;
        }
        const char *p = code != '\0' ? std::strchr(kCode, code) : nullptr;
        if (p != nullptr) {
            out += kPlain[p - kCode];
            i += 2;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

std::string KorvaneCMangler::mangle(const std::string &text) {
    return text == "main" ? "__main" : "_" + convertToUCN(text);
}

std::string KorvaneCMangler::mangle(SmallObject *object) { return nameOf(object, convertToUCN); }

std::string KorvaneCMangler::demangle(const std::string &name) {
    return name.empty() ? "" : foldUCN(name.substr(1));
}

std::string KorvaneCPPMangler::mangle(SmallObject *object) {
    if (tree_.getLinkage(object) == IRI::LK_C || isMain(object))
        return KorvaneCMangler::mangle(object);
    return "_" + convertToUCN(declarationText(object));
}

std::string KorvaneCPPMangler::demangle(const std::string &name) {
    return KorvaneCMangler::demangle(name);
}

std::string KorvaneCPPMangler::mangle(const std::string &text) {
    return KorvaneCMangler::mangle(text);
}

} // namespace QOR::LCG::KV
