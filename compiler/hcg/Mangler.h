// External names of functions, data and run-time records: the mangler interface, and the generic
// C and C++ manglers, which escape every character that cannot stand in an identifier as a
// universal-character name and put an underscore in front ("main" becomes "__main").

#pragma once

#include "compiler/hcg/TreeAccess.h"

#include <string>

namespace QOR::HCG {

// Created by the back-end factory over the run's tree, deleted by its owner.
class Mangler {
public:
    virtual ~Mangler() = default;
    virtual std::string mangle(IRI::SmallObject *object) = 0;
    virtual std::string demangle(const std::string &name) = 0;
    virtual std::string mangle(const std::string &text) = 0;
};

// An ASCII letter, a decimal digit or "_"; the locale plays no part.
bool isIdentSymbol(char c);
// The text up to its end or a zero byte, identifier symbols copied and every other byte
// appended by escape(out, byte).
template <class Escape> std::string escapeNonIdentifiers(const std::string &text, Escape escape) {
    std::string out;
    for (char c : text) {
        if (c == '\0')
            break;
        if (isIdentSymbol(c))
            out += c;
        else
            escape(out, c);
    }
    return out;
}
// Every byte that is not an identifier symbol becomes "\u" and four upper-case hex digits.
std::string convertToUCN(const std::string &text);
// The inverse of convertToUCN; an escape cut short by the end of the text is copied as it stands.
std::string foldUCN(const std::string &text);

class ManglerC : public Mangler {
public:
    explicit ManglerC(IRI::TTT *tree) : tree_(tree) {}

    std::string mangle(IRI::SmallObject *object) override;
    std::string demangle(const std::string &name) override;
    std::string mangle(const std::string &text) override;

protected:
    using Convert = std::string (*)(const std::string &);
    // A plain function at file scope named "main".
    bool isMain(IRI::SmallObject *object) const;
    // The C name: empty without identifier, "__main" for main, else "_" and the converted
    // identifier.
    std::string nameOf(IRI::SmallObject *object, Convert convert) const;
    // The declaration text of the object; an array variable is spelt with an unknown bound.
    std::string declarationText(IRI::SmallObject *object);
    AllTTT tree_;
};

class ManglerCPP : public ManglerC {
public:
    explicit ManglerCPP(IRI::TTT *tree) : ManglerC(tree) {}

    std::string mangle(IRI::SmallObject *object) override;
    std::string demangle(const std::string &name) override;
    std::string mangle(const std::string &text) override;
};

} // namespace QOR::HCG
