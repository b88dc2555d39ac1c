// The chip's external names: letters, digits, "_" and "." alone. Every other printable character
// is written as "." and a code character of the escape table; "main" at file scope is "__main".

#pragma once

#include "compiler/hcg/Mangler.h"

#include <string>

namespace QOR::LCG::KV {

// An ASCII letter, a decimal digit or "_"; the locale plays no part.
bool isIdentSymbol(char c);
// Identifier symbols stay; a character of the escape table becomes "." and its code. A character
// outside the table (a control character or a byte above 0x7E) becomes ".x" and two lower-case
// hexadecimal digits, so that the name keeps to the allowed characters and decodes back.
std::string convertToUCN(const std::string &text);
// The inverse of convertToUCN. A "." that ends the text or is followed by no code is copied as
// it stands.
std::string foldUCN(const std::string &text);

class KorvaneCMangler : public HCG::ManglerC {
public:
    explicit KorvaneCMangler(IRI::TTT *tree) : ManglerC(tree) {}

    std::string mangle(IRI::SmallObject *object) override;
    std::string demangle(const std::string &name) override;
    std::string mangle(const std::string &text) override;
};

class KorvaneCPPMangler : public KorvaneCMangler {
public:
    explicit KorvaneCPPMangler(IRI::TTT *tree) : KorvaneCMangler(tree) {}

    std::string mangle(IRI::SmallObject *object) override;
    std::string demangle(const std::string &name) override;
    std::string mangle(const std::string &text) override;
};

} // namespace QOR::LCG::KV
