// The stack of open extern "C"/"C++" blocks, and the builders of encoded names: name parts are
// the decimal length followed by the text, classes nested in classes are prefixed "Q" with their
// count, types are written as prefix letters over a fundamental code, and a function's name is
// its name part, "__", its class part, "F" and its parameter signature.

#include "compiler/front/semantics/NameMangling.h"

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/base/kernel/FrontEndServices.h"
#include "compiler/front/lexer/Words.h"
#include "compiler/front/semantics/Neighbours.h"
#include "compiler/front/semantics/Table.h"
#include "compiler/tree/BlockTables.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/Ident.h"
#include "compiler/tree/Object.h"
#include "compiler/tree/ObjectAttributes.h"
#include "compiler/tree/TreeMemory.h"
#include "compiler/tree/TypeChains.h"
#include "compiler/tree/TypeElem.h"
#include "compiler/tree/TypeQueries.h"
#include "compiler/tree/Verbalize.h"

#include <cstring>
#include <vector>

namespace QOR::FEC {

using namespace IRI;

namespace {

// One open linkage specification. It starts unbraced and is marked braced later by
// TopExternSpecAggregate.
struct LinkageSpec {
    int linkage;
    bool braced;
};

std::vector<LinkageSpec> &linkageStack() {
    // Built on first use, so it does not depend on the order in which static objects of other
    // translation units are initialized.
    static std::vector<LinkageSpec> stack;
    return stack;
}

} // namespace

void InitExternSpecs() { linkageStack().clear(); }

// Must be balanced by EndExternSpec, or the linkage would go on applying to the declarations that
// follow.
void BeginExternSpec(int linkage) { linkageStack().push_back({linkage, false}); }

// The innermost specification wins: extern "C++" inside extern "C" gives C++ linkage until it is
// popped. Feature 30 overrides the whole stack with C linkage.
int ExternSpec() {
    if (getFeature(30))
        return int(LK_C);
    return linkageStack().empty() ? int(LK_NONE) : linkageStack().back().linkage;
}

bool AtExternC() { return ExternSpec() == int(LK_C); }

// Outside any specification the answer is true, the same as directly inside a braced one.
bool IsExternSpecAggregate() { return linkageStack().empty() || linkageStack().back().braced; }

void TopExternSpecAggregate() {
    if (!linkageStack().empty())
        linkageStack().back().braced = true;
}

void EndExternSpec() {
    if (!linkageStack().empty())
        linkageStack().pop_back();
}

namespace {

// The length in front lets a reader tell where the name ends without a separator: Foo becomes
// 3Foo. A missing name is replaced by the common text for unnamed entities, so the part is still
// written.
void namePart(std::string &out, const char *name) {
    if (name == nullptr || *name == 0)
        name = NameUnnamed != nullptr ? NameUnnamed->text : "";
    out += std::to_string(std::strlen(name));
    out += name;
}

// Null for a null object as well as for one without an identifier, so callers must handle a null
// text.
const char *nameText(SmallObject *o) {
    XSYM *name = o != nullptr ? getObXIdent(o) : nullptr;
    return name != nullptr ? name->text : nullptr;
}

// The code of a fundamental type, null for the types that have none.
const char *fundamentalCode(TPCODE code) {
    // char, signed char and unsigned char have separate codes because C++ treats them as three
    // distinct types that can be overloaded on.
    switch (code) {
    case TP_VOID:
        return "v";
    case TP_CHAR:
        return "c";
    case TP_SCHAR:
        return "Sc";
    case TP_UCHAR:
        return "Uc";
    case TP_SHORT:
        return "s";
    case TP_USHORT:
        return "Us";
    case TP_INT:
        return "i";
    case TP_UINT:
        return "Ui";
    case TP_LONG:
        return "l";
    case TP_ULONG:
        return "Ul";
    case TP_LLONG:
        return "q";
    case TP_ULLONG:
        return "Uq";
    case TP_BOOL:
        return "b";
    case TP_WCHAR:
        return "w";
    case TP_FLOAT:
        return "f";
    case TP_DOUBLE:
        return "d";
    case TP_LDOUBLE:
        return "r";
    case TP_BIT:
        return "x";
    case TP_NULLPTR:
        return "n";
    default:
        return nullptr;
    }
}

// A namespace or function owner counts as none, which ends the chain in MakeClassSignature at the
// outermost class.
SmallObject *classOwner(SmallObject *cls) {
    SmallObject *owner = getClassOwner(cls);
    return owner != nullptr && getObMode(owner) == ObClass ? owner : nullptr;
}

// The owner class of a member function or conversion function.
SmallObject *memberClass(SmallObject *fn) {
    // Expects a member or conversion function; whatever is not ObFunMemb is read as a conversion.
    return getObMode(fn) == ObFunMemb ? getFunMembOwner(fn) : getFunConvOwner(fn);
}

// The name part of a function's own name: the operator's mnemonic, or its name.
void functionName(std::string &out, SmallObject *fn) {
    const char *name = nameText(fn);
    // The 9 skips "operator " including its blank, so "operator +=" gives _apl__ while a plain f
    // gives f__. A quote after the blank means a literal operator, which has no mnemonic and keeps
    // its full text.
    if (name != nullptr && std::strncmp(name, "operator ", 9) == 0 && name[9] != 0 &&
        name[9] != '"')
        MakeOperatorSignature(out, name + 9);
    else
        out += name != nullptr ? name : "";
    out += "__";
}

// The name part of a member function: constructors and destructors by their mark.
void memberName(std::string &out, SmallObject *fn) {
    // Mark 1 is a constructor and 2 a destructor. Their fixed texts replace the name, which the
    // class part that follows supplies anyway.
    const int special = getFunMembCtorDtor(fn);
    if (special == 1)
        out += "_ct__";
    else if (special == 2)
        out += "_dt__";
    else
        functionName(out, fn);
}

} // namespace

// With a class, encodes it and its enclosing classes: A gives 1A, and B nested in A gives Q21A1B.
// With null, encodes the scopes open on the display instead, so the result depends on where the
// parse stands. skipFunctions matters just in the null case.
void MakeClassSignature(std::string &out, SmallObject *cls, int skipFunctions) {
    if (cls != nullptr) {
        std::vector<SmallObject *> chain;
        for (SmallObject *c = cls; c != nullptr; c = classOwner(c))
            chain.push_back(c);
        if (chain.size() > 1) {
            out += "Q";
            out += std::to_string(chain.size());
        }
        // The chain was collected from the inside outwards, so it is written backwards to put the
        // outermost class first.
        for (auto it = chain.rbegin(); it != chain.rend(); ++it)
            namePart(out, nameText(*it));
        return;
    }
    const int levels = CurrentLevel();
    // At global level nothing is written, which is why a global f(int) becomes f__Fi.
    if (levels == 0)
        return;
    // The count is given only when functions and blocks are kept, since then each level writes a
    // part. When they are skipped, levels and parts can differ in number, so nested namespaces N
    // and M give plain 1N1M.
    if (skipFunctions == 0 && levels >= 2) {
        out += "Q";
        out += std::to_string(levels);
    }
    for (int level = 1; level <= levels; ++level) {
        SmallObject *owner = DisplayScope(level);
        // A level without an owner is treated as ObNone and reaches the default, which writes an
        // error marker in its place.
        switch (owner != nullptr ? getObMode(owner) : ObNone) {
        case ObFun:
        case ObFunMemb:
            if (skipFunctions == 0)
                namePart(out, nameText(owner));
            break;
        case ObClass:
        case ObNamsp:
            namePart(out, nameText(owner));
            break;
        case ObCmpd:
            if (skipFunctions == 0)
                namePart(out, "__cmpd");
            break;
        default:
            namePart(out, "__err");
            break;
        }
    }
}

// Walks from the outermost layer inwards, each layer's qualifiers before its own letter: const
// char * gives PCc, whereas char *const gives CPc.
void MakeTypeSignature(std::string &out, TypeElem *type) {
    // The prefixes, collected apart: a type without a signature writes none of them.
    std::string prefix;
    TypeElem *t = type;
    for (int layers = 0; t != nullptr; ++layers) {
        if (isConst(t))
            prefix += "C";
        if (isVolat(t))
            prefix += "V";
        const TypeTag tag = NUM(t, false);
        if (tag == TT_MEMSPEC) {
            prefix += getSpecLiteral(getMemSpec(t));
            t = NextCode(t, true, false);
        } else if (tag == TT_POINTER) {
            prefix += "P";
            t = NextCode(t, true, false);
        } else if (tag == TT_REFERENCE || tag == TT_RREFERENCE) {
            prefix += "R";
            t = NextCode(t, true, false);
        } else if (tag == TT_PTRMEMB) {
            // The class comes between the M and the member's type, so int A::* gives M1Ai.
            prefix += "M";
            TypeElem *cls = getPtrMembObjectType(t);
            MakeClassSignature(prefix, cls != nullptr ? OBJ(cls) : nullptr, 1);
            t = NextCode(t, true, false);
        } else if (tag == TT_ARRAY) {
            prefix += "A";
            prefix += std::to_string(SIZ(t));
            // Closes the array size; without it the digits would run into a following name length.
            // Three elements of class Foo give A3_3Foo.
            prefix += "_";
            t = NextCode(t, true, false);
        } else {
            break;
        }
    }
    if (t == nullptr)
        return;
    switch (NUM(t, false)) {
    case TT_FUND:
        // The prefix is copied once the code is known, so a type without a code leaves out
        // unchanged.
        if (const char *code = fundamentalCode(FND(t))) {
            out += prefix;
            out += code;
        } else {
            InternalErrorIn(nullptr, "unknown type", "MakeTypeSignature");
        }
        return;
    case TT_CLASS:
    case TT_ENUM:
        out += prefix;
        MakeClassSignature(out, OBJ(t), 1);
        return;
    // The return type is not encoded: a pointer to void(int) gives PFi.
    case TT_FUNC:
        out += prefix;
        out += "F";
        MakeFunctionSignature(out, t);
        return;
    case TT_TEMPL_PAR: {
        out += prefix;
        out += "t";
        const char *name = nameText(OBJ(t));
        out += std::to_string(name != nullptr ? std::strlen(name) : 0);
        out += name != nullptr ? name : "";
        return;
    }
    default:
        return;
    }
}

// Appends the parameters in order, then letters for properties of the function type itself, which
// keep types apart that differ in nothing else. An empty list is written v, so a lone ellipsis
// gives ve.
void MakeFunctionSignature(std::string &out, TypeElem *funcType) {
    const int n = getNumPars(funcType);
    for (int i = 0; i < n; ++i)
        MakeTypeSignature(out, getParamType(funcType, i));
    if (n == 0)
        out += "v";
    if (getEllipsis(funcType))
        out += "e";
    if (getFunC(funcType))
        out += "c";
    if (getFunV(funcType))
        out += "l";
    if (getFunLink(funcType) == LK_C)
        out += "x";
}

// op is the text after "operator ", and it must match a table row exactly. Because whole strings
// are compared, the order of the rows does not matter and "+" cannot be mistaken for "+=".
void MakeOperatorSignature(std::string &out, const char *op) {
    static const struct {
        const char *op;
        const char *code;
    } OpMnemos[] = {
        {"++", "pp"},  {"+=", "apl"},  {"+", "pl"},   {"--", "mm"},   {"-=", "ami"}, {"->*", "rm"},
        {"->", "rf"},  {"-", "mi"},    {"*=", "amu"}, {"*", "ml"},    {"/=", "adv"}, {"/", "dv"},
        {"%=", "amd"}, {"%", "md"},    {"^=", "aer"}, {"^", "er"},    {"&=", "aad"}, {"&&", "aa"},
        {"&", "ad"},   {"||", "oo"},   {"|=", "aor"}, {"|", "or"},    {"~", "co"},   {"!=", "ne"},
        {"!", "nt"},   {"==", "eq"},   {"=", "as"},   {"<<=", "als"}, {"<<", "ls"},  {"<=", "le"},
        {"<", "lt"},   {">>=", "ars"}, {">>", "rs"},  {">=", "ge"},   {">", "gt"},   {",", "cm"},
        {"()", "cl"},  {"[]", "vc"},
    };
    // Written before the lookup, so a text found in no row leaves the underscore alone.
    out += "_";
    const size_t length = std::strlen(op);
    // The first letter is enough to decide, as the table's operators all begin with punctuation.
    // new gives _nw and delete[] gives _dla.
    if (op[0] == 'n' || op[0] == 'd') {
        // new and delete; any longer text is the array form.
        const bool plain = length == (op[0] == 'n' ? 3u : 6u);
        out += op[0] == 'n' ? (plain ? "nw" : "nwa") : (plain ? "dl" : "dla");
        return;
    }
    for (const auto &row : OpMnemos)
        if (std::strcmp(row.op, op) == 0) {
            out += row.code;
            return;
        }
}

// For a member A::f(int) the result is f__1AFi, and for a constructor A::A() it is _ct__1AFv.
// Other kinds of object get their bare name with no signature.
void MangleFunction(std::string &out, SmallObject *fn) {
    switch (getObMode(fn)) {
    case ObFunMemb:
        memberName(out, fn);
        MakeClassSignature(out, memberClass(fn), 1);
        break;
    case ObFunConv:
        out += "_op";
        // A conversion function is named by its target type, which is its return type: operator
        // int of A gives _opi__1AFv.
        MakeTypeSignature(out, getRetType(getType(fn)));
        out += "__";
        MakeClassSignature(out, memberClass(fn), 1);
        break;
    case ObFun:
        functionName(out, fn);
        // A null class takes the enclosing names from the display, so the function's own scope
        // must be the open one when this runs.
        MakeClassSignature(out, nullptr, 1);
        break;
    default:
        if (const char *name = nameText(fn))
            out += name;
        return;
    }
    out += "F";
    MakeFunctionSignature(out, getType(fn));
}

// The class part comes from the caller's cls and not from the owner of fn as in MangleFunction. A
// null cls falls back to the open scopes.
void MangleFunctionFromTemplate(std::string &out, SmallObject *fn, SmallObject *cls) {
    if (getObMode(fn) == ObFunMemb) {
        memberName(out, fn);
    } else if (getObMode(fn) == ObFunConv) {
        out += "_op";
        MakeTypeSignature(out, getType(fn));
        out += "__";
    }
    MakeClassSignature(out, cls, 1);
    out += "F";
    MakeFunctionSignature(out, getType(fn));
}

// Builds name, "__" and class, so member x of A becomes x__1A. No parameter signature is added, so
// overloads of one name in a class would share the result.
void CreateDistortedMember(SmallObject *cls, SmallObject *member) {
    std::string name = nameText(member) != nullptr ? nameText(member) : "";
    name += "__";
    MakeClassSignature(name, cls, 1);
    CreateExternName(name.c_str(), member);
}

void CreateDistortedName(SmallObject *) {}

} // namespace QOR::FEC
