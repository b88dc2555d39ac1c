// The name encoder: external names built from the object records, the scope display and the
// type chains.
//
// Names grow in std::string buffers and are saved in table memory when they are stored, so no
// name is ever cut. An unnamed class, namespace or function stands as "UNNM" in a name.

#include "compiler/kvfront/tables/NameEncoding.h"

#include "compiler/kvfront/driver/Linkage.h"
#include "compiler/kvfront/driver/Messages.h"
#include "compiler/kvfront/driver/XOptions.h"
#include "compiler/kvfront/tables/Lookup.h"
#include "compiler/kvfront/tables/TypeChains.h"

#include <cstring>
#include <vector>

namespace kvfront {

namespace {

struct OperatorCode {
    const char *text;
    const char *code;
};
constexpr OperatorCode operatorCodes[] = {
#define OPERATOR_CODE(text, code) {text, code},
#include "compiler/kvfront/tables/OperatorCodes.def"
#undef OPERATOR_CODE
};

struct TypeLetter {
    TpWord code;
    bool isSigned;
    bool isUnsigned;
    char letter;
};
constexpr TypeLetter typeLetters[] = {
#define TYPE_LETTER(code, isSigned, isUnsigned, letter)                                            \
    {code, isSigned != 0, isUnsigned != 0, letter},
#include "compiler/kvfront/tables/TypeLetters.def"
#undef TYPE_LETTER
};

constexpr int constructorCode = 1, destructorCode = 2;

Object O(TpWord word) { return reinterpret_cast<Object>(word); }

const char *plainName(Object o) {
    NameRecord *name = o != nullptr ? getObjName(o) : nullptr;
    return name != nullptr && name->text[0] != '\0' ? name->text : "UNNM";
}

void appendCounted(std::string &out, const char *text) {
    out += std::to_string(std::strlen(text));
    out += text;
}

const TypeLetter *basicLetter(TpWord code) {
    for (const TypeLetter &row : typeLetters)
        if (row.code == code)
            return &row;
    return nullptr;
}

bool isFunctionKind(int32_t kind) { return kind == 6 || kind == 7 || kind == 19 || kind == 20; }

int32_t specialCode(Object function) {
    return objKind(function) == 7 ? getObjByte(function, 22) : 0;
}

// Which of a function's parameters count in its name: [first, end).
void countedParameters(Object function, int32_t &first, int32_t &end) {
    first = 0;
    end = getNumPars(function);
    switch (objKind(function)) {
    case 7:
        if (specialCode(function) == destructorCode)
            end = 0;
        else if (specialCode(function) == constructorCode || getStorage(function) != 3)
            first = 1;
        break;
    case 8:
        first = 1;
        break;
    default:
        break;
    }
}

// The letters collected for a type before its base: pointer, reference and member-pointer
// letters in chain order, and the const and volatile met on the way.
struct Prefix {
    std::string letters;
    bool isConst = false;
    bool isVolatile = false;

    void flags(std::string &out) const {
        if (isConst)
            out += 'C';
        if (isVolatile)
            out += 'V';
    }
    void flush(std::string &out) {
        out += letters;
        flags(out);
        *this = Prefix{};
    }
};

void encodeBasic(std::string &out, Prefix &prefix, const TypeLetter &row) {
    out += prefix.letters;
    if (prefix.isConst)
        out += 'C';
    if (row.isSigned)
        out += 'S';
    if (row.isUnsigned)
        out += 'U';
    if (prefix.isVolatile)
        out += 'V';
    out += row.letter;
}

// A class and the classes and namespaces that enclose it, outermost first: classes of one name
// in two namespaces get two names, so overloads on them and their members stay apart.
std::string classForm(Object cls) {
    std::vector<Object> chain;
    for (Object c = cls; c != nullptr;) {
        chain.push_back(c);
        Object owner = getOwner(c);
        c = owner != nullptr && (objKind(owner) == 9 || objKind(owner) == 17) ? owner : nullptr;
    }
    std::string text;
    if (chain.size() > 1)
        text = "Q" + std::to_string(chain.size());
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        appendCounted(text, plainName(*it));
    return text;
}

// One level of the scope display, or none when it is left out.
const char *levelText(Object scope, bool skipFunctions) {
    int32_t kind = objKind(scope);
    if (isFunctionKind(kind))
        return skipFunctions ? nullptr : plainName(scope);
    if (kind == 9 || kind == 17)
        return plainName(scope);
    if (kind == 10)
        return skipFunctions ? nullptr : "__cmpd";
    return "__err";
}

void displayForm(std::string &out, bool skipFunctions) {
    std::vector<const char *> levels;
    for (int32_t level = 1; level <= ScopeLevel(); ++level)
        if (const char *text = levelText(DisplayScope(level), skipFunctions))
            levels.push_back(text);
    if (!skipFunctions && levels.size() >= 2)
        out += "Q" + std::to_string(levels.size());
    for (const char *text : levels)
        appendCounted(out, text);
}

// The const and volatile of the object a member function is called for, read from its __this
// (pointer to the class, cv-qualified as the function is); empty for any other function.
std::string objectQualifiers(Object function) {
    int32_t first = 0, end = 0;
    countedParameters(function, first, end);
    Block block = getBlock(function);
    if (first != 1 || specialCode(function) == constructorCode || block == nullptr)
        return "";
    Object self = GiveObject(0, block);
    TypeChain t = self != nullptr ? getType(self) : nullptr;
    while (t != nullptr && IsCVCode(t[0]))
        ++t;
    if (t == nullptr || t[0] != tpPointer)
        return "";
    bool isConst = false, isVolatile = false;
    for (++t; IsCVCode(t[0]); ++t) {
        isConst = isConst || t[0] == tpConst;
        isVolatile = isVolatile || t[0] == tpVolatile;
    }
    return std::string(isConst ? "C" : "") + (isVolatile ? "V" : "");
}

// The function part and the qualifier of a function name, then its parameters; owner gives the
// class form, none the scope display. qualifiers go between the qualifier and the parameters.
void encodeFunction(std::string &out, Object function, Object owner,
                    const std::string &qualifiers = "") {
    int32_t kind = objKind(function);
    const char *name = plainName(function);
    if (kind == 7 && specialCode(function) == constructorCode) {
        out += "_ct__";
    } else if (kind == 7 && specialCode(function) == destructorCode) {
        out += "_dt__";
    } else if (kind == 6 || kind == 7) {
        if (std::strlen(name) >= 9 && name[8] == ' ')
            EncodeOperator(name + 9, out);
        else
            out += name;
        out += "__";
    } else if (kind == 8) {
        out += "_op";
        EncodeType(out, getType(function));
        out += "__";
    } else {
        out += name;
        return;
    }
    if (owner != nullptr)
        out += classForm(owner);
    else
        EncodeQualifier(nullptr, out, out.size(), kind == 6);
    out += qualifiers;
    out += 'F';
    EncodeParams(out, function);
}

void storeLabelName(Object object, const std::string &name) {
    setModName(object, LabelName(name.c_str()));
}

} // namespace

char *LabelName(const char *name) {
    if (XUscore == 0)
        return SaveString(name);
    std::string text = "_";
    text += name;
    return SaveString(text.c_str());
}

void EncodeType(std::string &out, TypeChain type) {
    if (type == nullptr) {
        out += "?NULL TYPE";
        return;
    }
    size_t start = out.size();
    Prefix prefix;
    for (TypeChain t = type;;) {
        TpWord code = t[0];
        switch (code) {
        case tpPointer:
            prefix.letters += 'P';
            break;
        case tpReference:
            prefix.letters += 'R';
            break;
        case tpMemberPointer:
            prefix.letters += 'M';
            prefix.letters += classForm(O(t[1]));
            break;
        case tpConst:
            prefix.isConst = true;
            break;
        case tpVolatile:
            prefix.isVolatile = true;
            break;
        case 17:
            prefix.isConst = prefix.isVolatile = true;
            break;
        case tpArray:
            prefix.flush(out);
            out += 'A' + std::to_string(t[1]) + '_';
            break;
        case tpFunction:
            prefix.flush(out);
            out += 'F';
            EncodeParams(out, O(t[1]));
            return;
        case tpEnum:
        case tpClass:
        case tpStruct:
        case tpUnion:
            prefix.flush(out);
            out.insert(start, classForm(O(t[1])));
            return;
        case tpTypeParam:
            prefix.flush(out);
            out += 't';
            appendCounted(out, plainName(O(t[1])));
            return;
        default:
            if (const TypeLetter *row = basicLetter(code))
                encodeBasic(out, prefix, *row);
            else
                prefix.flush(out);
            return;
        }
        if (IsTerminalCode(code))
            return;
        NextTypeElem(&t);
    }
}

void EncodeParams(std::string &out, Object function) {
    int32_t first = 0, end = 0;
    if (function != nullptr)
        countedParameters(function, first, end);
    Block block = function != nullptr ? getBlock(function) : nullptr;
    bool any = false;
    for (int32_t i = first; block != nullptr && i < end; ++i) {
        Object parameter = GiveObject(i, block);
        if (parameter == nullptr)
            continue;
        TypeChain type = getType(parameter);
        if (type != nullptr)
            SkipCV(&type);
        EncodeType(out, type);
        any = true;
    }
    if (!any)
        out += 'v';
    if (function != nullptr && getEllipsis(function) != 0)
        out += 'e';
}

void EncodeQualifier(Object cls, std::string &out, size_t position, bool skipFunctions) {
    if (cls != nullptr)
        out.insert(position < out.size() ? position : out.size(), classForm(cls));
    else
        displayForm(out, skipFunctions);
}

void EncodeOperator(const char *text, std::string &out) {
    size_t length = std::strlen(text);
    for (const OperatorCode &row : operatorCodes) {
        size_t rowLength = std::strlen(row.text);
        bool word =
            std::strncmp(row.text, "new", 3) == 0 || std::strncmp(row.text, "delete", 6) == 0;
        bool matches = word ? length == rowLength && std::strcmp(text, row.text) == 0
                            : std::strncmp(text, row.text, rowLength) == 0;
        if (matches) {
            out += '_';
            out += row.code;
            return;
        }
    }
    // No operator function of another spelling is declared; its name stays readable.
    InternalError(nullptr, "Wrong operator for mangling");
    out += "operator ";
    out += text;
}

void EncodeFunctionName(std::string &out, Object function) {
    encodeFunction(out, function, nullptr);
}

void EncodeMemberName(std::string &out, Object function, Object owner) {
    encodeFunction(out, function, owner);
}

namespace {

// Whether the class is made from a template or lies inside one that is: the members of such a
// class are named where the instance is made or where a definition outside the class stands,
// not inside their class, so the scope display does not name their class.
bool inTemplateInstance(Object cls) {
    for (; cls != nullptr && objKind(cls) == 9; cls = getOwner(cls))
        if (getTmplInfo(cls) != nullptr)
            return true;
    return false;
}

} // namespace

namespace {

// Two members of a class that differ only in the const or volatile of their object encode alike:
// the qualified one of such a pair has its qualifiers written, so that both can be defined. The
// pair is met when its second member is named, inside the class body, before any code names
// either of them.
bool isMemberFunction(Object o) { return objKind(o) == 7 || objKind(o) == 8; }

void separateQualifiedTwin(Object object, Object owner) {
    Block block = getBlock(owner);
    NameRecord *name = getObjName(object);
    if (block == nullptr || name == nullptr)
        return;
    for (Object found = LookupInBlock(block, nullptr, name, 0); found != nullptr;
         found = LookupInBlock(block, found, name, 0)) {
        // The chain of member functions of that name, as far as it holds member functions.
        for (Object other = found; other != nullptr && isMemberFunction(other);
             other = getOverload(other)) {
            if (other == object || getModName(other) == nullptr ||
                std::strcmp(getModName(other), getModName(object)) != 0)
                continue;
            Object qualified = !objectQualifiers(object).empty() ? object : other;
            std::string qualifiers = objectQualifiers(qualified);
            if (qualifiers.empty())
                continue;
            std::string encoded;
            encodeFunction(encoded, qualified, inTemplateInstance(owner) ? owner : nullptr,
                           qualifiers);
            storeLabelName(qualified, encoded);
        }
    }
}

} // namespace

void MangleObject(Object object) {
    int32_t kind = objKind(object);
    std::string name = plainName(object);
    switch (kind) {
    case 1: {
        bool isStatic = getStorage(object) == 3;
        bool qualified =
            (isStatic && FindFunctionScope() != nullptr) || objKind(CurrentScope()) == 17;
        if (qualified && !(InCLinkage() && !isStatic)) {
            name += "__";
            EncodeQualifier(nullptr, name, name.size(), false);
        }
        setModName(object, SaveString(name.c_str()));
        return;
    }
    case 6:
    case 7:
    case 8:
        break;
    default:
        InternalError(nullptr, "Wrong object for mangling");
        return;
    }
    if (kind == 6 && name == "main") {
        setModName(object, SaveString(name.c_str()));
        return;
    }
    Object owner = kind == 7 || kind == 8 ? getOwner(object) : nullptr;
    std::string encoded;
    if (inTemplateInstance(owner)) {
        EncodeMemberName(encoded, object, owner);
    } else if (InCLinkage() && getStorage(object) != 3) {
        storeLabelName(object, name);
        return;
    } else {
        EncodeFunctionName(encoded, object);
    }
    storeLabelName(object, encoded);
    if (owner != nullptr)
        separateQualifiedTwin(object, owner);
}

void NameWithClass(Object cls, Object object) {
    std::string name = plainName(object);
    name += "__";
    name += classForm(cls);
    storeLabelName(object, name);
}

void SetLabelName(const char *text, Object object) { setModName(object, LabelName(text)); }

const char *ConstantName(Object constant) {
    std::vector<Object> spaces;
    for (Object owner = getOwner(constant); owner != nullptr && objKind(owner) == 17;
         owner = getOwner(owner))
        spaces.push_back(owner);
    if (spaces.empty())
        return getName(constant);
    std::string name = plainName(constant);
    name += "__";
    if (spaces.size() > 1)
        name += "Q" + std::to_string(spaces.size());
    for (auto it = spaces.rbegin(); it != spaces.rend(); ++it)
        appendCounted(name, plainName(*it));
    return SaveString(name.c_str());
}

} // namespace kvfront
