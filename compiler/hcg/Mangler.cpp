// The generic manglers: universal-character-name escapes for characters outside identifiers.

#include "compiler/hcg/Mangler.h"

#include "compiler/base/numeric/f80.h"

#include <cstdio>

namespace QOR::HCG {

using IRI::SmallObject;

bool AllTTT::isInnerFunction(SmallObject *object) const {
    if (object == nullptr || getObMode(object) != IRI::ObFun)
        return false;
    SmallObject *owner = getMembOwner(object);
    return owner != nullptr && (getObMode(owner) == IRI::ObCmpd || getObMode(owner) == IRI::ObFun);
}

SmallObject *AllTTT::getInnerFunctionOuter(SmallObject *object) const {
    SmallObject *owner = getMembOwner(object);
    while (owner != nullptr && getObMode(owner) != IRI::ObFun)
        owner = getMembOwner(owner);
    return owner;
}

bool isIdentSymbol(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

std::string convertToUCN(const std::string &text) {
    return escapeNonIdentifiers(text, [](std::string &out, char c) {
        char escape[8];
        std::snprintf(escape, sizeof escape, "\\u%04X", unsigned(static_cast<unsigned char>(c)));
        out += escape;
    });
}

std::string foldUCN(const std::string &text) {
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t slash = text.find('\\', i);
        if (slash == std::string::npos) {
            out.append(text, i, std::string::npos);
            break;
        }
        out.append(text, i, slash - i);
        // An escape needs "\u" and four digits inside the text; anything shorter stays as is.
        if (slash + 6 > text.size() || text[slash + 1] != 'u') {
            out.append(text, slash, std::min<std::size_t>(2, text.size() - slash));
            i = slash + 2;
            continue;
        }
        unsigned code = 0;
        bool valid = true;
        for (std::size_t k = slash + 2; k < slash + 6; ++k) {
            int v = IRI::xdigval(text[k]);
            valid = valid && v >= 0;
            code = code * 16 + unsigned(v < 0 ? 0 : v);
        }
        if (valid)
            out += char(code & 0xFF);
        else
            out.append(text, slash, 6);
        i = slash + 6;
    }
    return out;
}

bool ManglerC::isMain(SmallObject *object) const {
    const char *ident = tree_.getObIdent(object);
    return tree_.getObMode(object) == IRI::ObFun && tree_.getMembOwner(object) == nullptr &&
           ident != nullptr && std::string(ident) == "main";
}

std::string ManglerC::nameOf(SmallObject *object, Convert convert) const {
    const char *ident = tree_.getObIdent(object);
    if (ident == nullptr)
        return "";
    if (isMain(object))
        return "__main";
    return "_" + convert(ident);
}

std::string ManglerC::mangle(SmallObject *object) { return nameOf(object, convertToUCN); }

std::string ManglerC::demangle(const std::string &name) {
    if (name.empty())
        return "";
    if (name == "__main")
        return "main";
    return foldUCN(name.substr(1));
}

std::string ManglerC::mangle(const std::string &text) {
    return text == "main" ? "__main" : "_" + convertToUCN(text);
}

std::string ManglerC::declarationText(SmallObject *object) {
    IRI::TypeElem *type = tree_.getType(object);
    bool array = tree_.getObMode(object) == IRI::ObVar && type != nullptr && tree_.grpARRAY(type);
    if (array)
        tree_.setType(object, tree_.addArray(tree_.nextCode(type, true, true), 0));
    const char *spelt = tree_.verbalizeObject(object, false, false, true);
    std::string text = spelt != nullptr ? spelt : "";
    if (array)
        tree_.setType(object, type);
    return text;
}

std::string ManglerCPP::mangle(SmallObject *object) {
    if (tree_.getLinkage(object) == IRI::LK_C || isMain(object))
        return ManglerC::mangle(object);
    return "_" + convertToUCN(declarationText(object));
}

std::string ManglerCPP::demangle(const std::string &name) { return ManglerC::demangle(name); }

std::string ManglerCPP::mangle(const std::string &text) { return ManglerC::mangle(text); }

} // namespace QOR::HCG
