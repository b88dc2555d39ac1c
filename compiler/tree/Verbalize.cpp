// Spelling of types, objects, templates and scopes. A type is spelled from the outermost layer
// inwards: each layer writes its qualifiers and its declarator part in front of (or, for arrays
// and functions, around) the declarator built so far, so that the innermost layer's type name
// ends up in front of everything.

#include "compiler/tree/Verbalize.h"

#include "compiler/tree/BlockTables.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/Ident.h"
#include "compiler/tree/Node.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TTT.h"
#include "compiler/tree/TreeText.h"
#include "compiler/tree/TypeChains.h"
#include "compiler/tree/TypeQueries.h"
#include "compiler/tree/TypesDescription.h"

#include <cstring>

namespace QOR::IRI {

namespace {

bool CPPLikeVerbalization = true;
bool bVerbalizeShowRenamedNames = false;
SmallObject *VerbalizeContext = nullptr;
// The text of the last VerbalizeObject call.
std::string TypeRepresentation;

bool isFunctionKind(ObModeE kind) {
    return kind == ObFun || kind == ObFunMemb || kind == ObFunConv;
}

bool isScopeKind(ObModeE kind) {
    return isFunctionKind(kind) || kind == ObClass || kind == ObCmpd || kind == ObNamsp;
}

TypeElem *typeOfNode(Node *n) { return static_cast<TypeElem *>(n->semantic); }
SmallObject *objectOfNode(Node *n) { return static_cast<SmallObject *>(n->semantic); }

// " >" after a text that already ends in ">", so that two closing brackets never touch.
std::string closeAngle(const std::string &text) {
    return !text.empty() && text.back() == '>' ? " >" : ">";
}

std::string withDeclarator(std::string text, const std::string &declarator) {
    if (!declarator.empty())
        text += " " + declarator;
    return text;
}

const char *identOr(SmallObject *o, const char *missing) {
    const char *name = o != nullptr ? getObIdent(o) : nullptr;
    return name != nullptr ? name : missing;
}

// The text kept with a literal node: an integer's digits, or a character record's characters.
std::string literalText(Node *n) {
    if (n->semantic == nullptr)
        return std::string();
    if (n->tag == N_CHARACTER)
        return static_cast<const char *>(n->semantic) + sizeof(int32_t);
    return static_cast<const char *>(n->semantic);
}

bool isIntegerLiteral(NodeTag tag) {
    switch (tag) {
    case N_INTEGER:
    case N_CHARACTER:
    case N_U_INTEGER:
    case N_L_INTEGER:
    case N_UL_INTEGER:
    case N_LL_INTEGER:
    case N_ULL_INTEGER:
        return true;
    default:
        return false;
    }
}

// "<", the arguments of a list node's elements, and the closing bracket.
template <class Argument>
std::string argumentList(std::string name, Node *arguments, Argument argument) {
    if (arguments == nullptr)
        return name;
    name += "<";
    for (Node *e = arguments->right; e != nullptr; e = e->right) {
        name += argument(e->down);
        if (e->right != nullptr)
            name += ", ";
    }
    return name + closeAngle(name);
}

std::string instanceArguments(std::string text, TypeElem *layer, bool shortForm, bool fullScope) {
    text += "<";
    int n = getInstNumPars(layer);
    for (int i = 0; i < n; ++i) {
        text += MakeType("", getInstParam(layer, i), false, shortForm, false, fullScope);
        if (i + 1 < n)
            text += ", ";
    }
    return text + closeAngle(text);
}

// The elements of a qualified name: a type or an object first, then "::" and each name.
std::string qualifiedName(Node *head, bool shortForm, bool fullScope) {
    std::string text;
    bool first = true;
    for (Node *e = head != nullptr ? head->right : nullptr; e != nullptr; e = e->right) {
        Node *n = e->down;
        if (n == nullptr)
            continue;
        if (first) {
            if (n->tag == N_TYPEID || n->tag == N_INCOMPLETE)
                text += MakeType("", typeOfNode(n), false, shortForm, false, fullScope);
            else if (n->tag == N_DATA_REF)
                text += VerbalizeObject(objectOfNode(n), shortForm, true, false);
            first = false;
            continue;
        }
        text += "::";
        if (n->tag == N_MEMBER)
            text += MakeTree(0, n);
        else if (n->tag == N_INCOMPLETE)
            text += "template " + MakeType("", typeOfNode(n), false, shortForm, false, fullScope);
        else if (n->tag == N_DATA_REF)
            text += getObIdentString(objectOfNode(n));
    }
    return text;
}

// The qualifiers of one layer in front of the declarator; they read in the opposite order.
void writeQualifiers(std::string &d, TypeElem *layer) {
    MemSpec m = getMemSpec(Btype(layer));
    if (m != MS_NONE)
        d.insert(0, getSpecLiteral(m) + " ");
    unsigned q = getQuals(layer);
    if (q & 2)
        d.insert(0, "volatile ");
    if (q & 1)
        d.insert(0, "const ");
    if (q & 4)
        d.insert(0, "restrict ");
    if (NUM(layer, true) == TT_FUNC) {
        static const char *const conventions[] = {"__fastcall ", "__stdcall ", "__msfastcall ",
                                                  "__pascal ", "__msreturn "};
        unsigned modifiers = getFunModf(layer);
        for (unsigned bit = 0; bit < 5; ++bit)
            if (modifiers & (1u << bit))
                d.insert(0, conventions[bit]);
    }
}

std::string fundamentalName(TPCODE code) {
    TTT *tree = TTT::get_ttt();
    TypesDescription *d = tree != nullptr ? tree->getTypesDescription() : nullptr;
    return d != nullptr ? d->getFundTypeName(code) : std::string();
}

std::string exceptionClause(Node *spec) {
    if (spec == nullptr)
        return std::string();
    if (spec->tag == N_LIST) {
        std::string text = " throw (";
        for (Node *e = spec->right; e != nullptr; e = e->right) {
            if (e->down != nullptr)
                text += VerbalizeType(typeOfNode(e->down), false, false, false);
            if (e->right != nullptr)
                text += ", ";
        }
        return text + ")";
    }
    if (spec->tag == N_NOEXCEPT || spec->tag == N_NOEXCEPT2) {
        Node *expression = spec->right != nullptr ? spec->right->down : nullptr;
        if (expression != nullptr)
            return " noexcept (" + VerbalizeTree(expression) + ")";
        return spec->reserve == nullptr ? " noexcept (false)" : " noexcept";
    }
    return std::string();
}

} // namespace

std::string MakeCharString(const char *text) { return text != nullptr ? text : ""; }

void setCPPLikeVerbalization(bool on) { CPPLikeVerbalization = on; }
bool getCPPLikeVerbalization() { return CPPLikeVerbalization; }
void setVerbalizeShowRenamedNames(bool on) { bVerbalizeShowRenamedNames = on; }
bool getVerbalizeShowRenamedNames() { return bVerbalizeShowRenamedNames; }
SmallObject *GetVerbalizeContext() { return VerbalizeContext; }

SmallObject *SetVerbalizeContext(SmallObject *context) {
    SmallObject *previous = VerbalizeContext;
    VerbalizeContext = context;
    return previous;
}

std::string getSpecLiteral(MemSpec m) { return m == MS_DSP ? "__dsp" : "UNKNOWN"; }

bool IsVerbalize(SmallObject *scope) {
    for (SmallObject *x = VerbalizeContext; x != nullptr; x = getMembOwner(x)) {
        if (x == scope)
            return false;
        if (scope != nullptr && x->kind == scope->kind && isScopeKind(x->kind) &&
            sameClass(x, scope))
            return false;
    }
    return true;
}

std::string unnamedClassName(SmallObject *cls) {
    std::string text = "__UNNAM@";
    if (Node *debug = getClassDebugNode(cls))
        text += std::to_string(intptr_t(ReserveOffset(debug)));
    return text;
}

void EnumerateBlocks(BlockTables *scope) {
    int number = 0;
    for (int i = 0; i < GiveBlockSize(scope); ++i) {
        SmallObject *o = GiveObjectByNum(i, scope);
        if (o != nullptr && o->kind == ObCmpd)
            setCmpdNumber(o, ++number);
    }
}

std::string MakeBlockId(SmallObject *block) {
    if (getCmpdNumber(block) == 0) {
        SmallObject *owner = getMembOwner(block);
        if (BlockTables *scope = owner != nullptr ? getBlock(owner) : nullptr)
            EnumerateBlocks(scope);
    }
    return "?bl" + std::to_string(getCmpdNumber(block));
}

std::string MakeTemplateClass(SmallObject *object, bool, bool fullScope) {
    if (object->kind == ObCmpd)
        return fullScope ? MakeBlockId(object) : "CMPD";
    const char *ident = getPureIdent(object);
    if (object->kind != ObClass)
        return ident != nullptr ? ident : "UNNAM";
    if (bVerbalizeShowRenamedNames && getClassRenamed(object))
        ident = nullptr;
    SmallObject *info = getClassTmplInfo(object);
    SmallObject *origin = info != nullptr ? getTemplInstOrigin(info) : nullptr;
    if (info != nullptr && origin == nullptr)
        return MakeCharString(getTemplInstName(info)).empty() ? "UNNAM" : getTemplInstName(info);
    if (info == nullptr || !isTemplate(origin))
        return ident != nullptr ? ident : unnamedClassName(object);
    SmallObject *header = getTmplPar(origin);
    bool specified = header != nullptr && getTemplParsSpecs(header) != nullptr;
    Node *arguments = specified ? getTemplInstRealActuals(info) : getTemplInstActuals(info);
    if (arguments != nullptr)
        return identOr(object, "UNNAM");
    return ident != nullptr ? ident : "UNNAM";
}

std::string MakeNestedClass(SmallObject *object, bool shortForm, bool fullScope) {
    std::string text;
    bool first = true;
    for (SmallObject *o = object; o != nullptr; o = getMembOwner(o), first = false) {
        if (!first && !IsVerbalize(o))
            break;
        switch (o->kind) {
        case ObFun:
        case ObFunMemb:
        case ObFunConv:
            if (!fullScope)
                return text;
            return VerbalizeObject(o, shortForm, true, false) + std::string(first ? "" : "::") +
                   text;
        case ObCmpd:
            // The file scope's block, which has no owner, is no qualifier.
            if (!fullScope || (!first && getMembOwner(o) == nullptr))
                return text;
            [[fallthrough]];
        case ObClass:
        case ObEnum:
        case ObNamsp:
            if (!first)
                text.insert(0, "::");
            text.insert(0, MakeTemplateClass(o, shortForm, fullScope));
            continue;
        case ObTypedef:
            return getObIdentString(o);
        default:
            return text;
        }
    }
    return text;
}

std::string MakeClassType(SmallObject *object, bool shortForm, bool fullScope) {
    std::string text;
    if (!shortForm && object != nullptr) {
        if (object->kind == ObEnum)
            text = "enum";
        else if (object->kind == ObClass) {
            ClassMode mode = getClassMode(object);
            if (mode == CM_UNION)
                text = "union";
            else if (mode == CM_STRUCT || mode == CM_CLASS)
                text = CPPLikeVerbalization ? "class" : "struct";
        }
        if (!text.empty())
            text += " ";
    }
    return object != nullptr ? text + MakeNestedClass(object, shortForm, fullScope) : text;
}

std::string MakeNestedClassGlob(SmallObject *owner, bool shortForm, bool fullScope) {
    if (owner == nullptr)
        return CPPLikeVerbalization ? "::" : "";
    if (owner->kind == ObClass || owner->kind == ObNamsp || fullScope)
        return IsVerbalize(owner) ? MakeNestedClass(owner, shortForm, fullScope) + "::" : "";
    return std::string();
}

std::string MakeType(const std::string &declarator, TypeElem *type, bool parenthesize,
                     bool shortForm, bool noReturnType, bool fullScope) {
    std::string d = declarator;
    for (TypeElem *layer = type; layer != nullptr; parenthesize = true) {
        writeQualifiers(d, layer);
        switch (NUM(layer, true)) {
        case TT_POINTER:
            d.insert(0, "*");
            break;
        case TT_REFERENCE:
            d.insert(0, "&");
            break;
        case TT_RREFERENCE:
            d.insert(0, "&&");
            break;
        case TT_ARRAY:
        case TT_ARRAY_NEW:
        case TT_ARRAY_PRE:
            layer = MakeArrayType(d, parenthesize, layer, false);
            continue;
        case TT_PTRMEMB:
            MakePtrMembType(d, layer, shortForm, fullScope);
            break;
        case TT_ENFOLDING:
            d.insert(0, "...");
            break;
        case TT_ENFOLDING_SHIFT:
            d.insert(0, "(... >> " + std::to_string(getPackShift(layer)) + ")");
            break;
        case TT_CLOSURE:
            d.insert(0, "__closure *");
            break;
        case TT_ENFOLDING_ELEM:
            d.insert(0, "[" + std::to_string(getPackElemIndex(layer)) + "] ");
            return withDeclarator(identOr(OBJ(layer), "UNNAM"), d);
        case TT_ENUM:
        case TT_CLASS:
            d.insert(0, " ");
            d.insert(0, MakeClassType(OBJ(layer), shortForm, fullScope));
            if (!d.empty() && d.back() == ' ')
                d.pop_back();
            return d;
        case TT_FUNC:
            return MakeFunctionType(d, layer, parenthesize, shortForm, noReturnType, fullScope);
        case TT_TEMPL_PAR:
            return withDeclarator(identOr(OBJ(layer), "UNNAM"), d);
        case TT_NODE:
            return VerbalizeTree(NDE(layer)) + d;
        case TT_AUTO:
            return "auto " + d;
        case TT_DECLTYPE: {
            std::string f = "decltype (" + VerbalizeTree(NDE(layer)) + ")";
            if (isCalculated(layer))
                f += " /* =" + MakeType("", CALC_TYPE(layer), false, true, true, fullScope) + " */";
            return withDeclarator(f, d);
        }
        case TT_QUAL:
            return withDeclarator(qualifiedName(NDE(layer), shortForm, fullScope), d);
        case TT_INST: {
            SmallObject *templ = TestNone(OBJ(layer));
            std::string f = templ != nullptr ? MakeNestedClass(templ, shortForm, false) : "";
            return withDeclarator(instanceArguments(f, layer, shortForm, fullScope), d);
        }
        case TT_INST_ID: {
            XSYM *ident = XID(layer);
            std::string f = ident != nullptr ? MakeCharString(ident->text) : "";
            return withDeclarator(instanceArguments(f, layer, shortForm, fullScope), d);
        }
        case TT_FUND:
            return MakeSimpleType(d, FND(layer));
        default:
            return std::string();
        }
        layer = NextCode(layer, true, true);
    }
    return std::string();
}

std::string MakeType(std::string declarator, TypeElem *type) {
    return MakeType(declarator, type, false, false, false, false);
}

TypeElem *MakeArrayType(std::string &declarator, bool parenthesize, TypeElem *type, bool) {
    if (parenthesize)
        declarator = "(" + declarator + ")";
    TypeElem *layer = type;
    for (; layer != nullptr; layer = NextCode(layer, true, true)) {
        TypeTag kind = NUM(layer, true);
        if (kind != TT_ARRAY && kind != TT_ARRAY_NEW && kind != TT_ARRAY_PRE)
            break;
        declarator += "[";
        Node *bound = NDE(layer);
        if (kind == TT_ARRAY_NEW) {
            declarator += bound != nullptr ? VerbalizeTree(bound) : std::to_string(SIZ(layer));
        } else if (kind == TT_ARRAY_PRE) {
            declarator += VerbalizeTree(bound);
            if (isCalculated(layer))
                declarator += "/*=" + std::to_string(SIZ(CALC_TYPE(layer))) + "*/";
        } else if (isVLA(layer)) {
            declarator += bound != nullptr ? VerbalizeTree(bound) : "*";
        } else if (SIZ(layer) != 0) {
            declarator += std::to_string(SIZ(layer));
        }
        declarator += "]";
    }
    return layer;
}

std::string MakeFunctionType(std::string declarator, TypeElem *type, bool parenthesize,
                             bool shortForm, bool noReturnType, bool fullScope) {
    if (type == nullptr)
        return "NULL!?";
    std::string text = parenthesize ? "(" + declarator + ")(" : declarator + "(";
    int n = getNumPars(Btype(type));
    for (int i = 0; i < n; ++i) {
        text += MakeType("", getParamType(type, i), false, shortForm, false, fullScope);
        if (i + 1 < n)
            text += ", ";
    }
    if (getEllipsis(Btype(type)))
        text += n > 0 ? ",..." : "...";
    text += ")";
    if (getFunC(type))
        text += " const";
    if (getFunV(type))
        text += " volatile";
    if (getFunRef(type) == RQ_LVALUE)
        text += " &";
    else if (getFunRef(type) == RQ_RVALUE)
        text += " &&";
    if (!noReturnType) {
        text = MakeType(text, getRetType(type), true, shortForm, false, fullScope);
        if (getFunLink(type) == LK_C && CPPLikeVerbalization)
            text.insert(0, "extern C ");
    }
    return text + exceptionClause(getFunExceptions(type));
}

void MakePtrMembType(std::string &declarator, TypeElem *type, bool shortForm, bool fullScope) {
    declarator.insert(0, "::*");
    std::string cls = MakeType("", getPtrMembObjectType(type), false, shortForm, false, fullScope);
    if (cls.compare(0, 6, "class ") == 0 || cls.compare(0, 6, "union ") == 0)
        cls.erase(0, 6);
    declarator.insert(0, cls);
}

std::string MakeSimpleType(std::string declarator, TPCODE code) {
    return withDeclarator(fundamentalName(code), declarator);
}

std::string VerbalizeType(TypeElem *type, bool shortForm, bool noReturnType, bool fullScope) {
    return MakeType("", type, false, shortForm, noReturnType, fullScope);
}

namespace {

bool hasNoType(TypeElem *t) { return t != nullptr && NUM(t, true) == TT_FUND && FND(t) == 0; }

// The text of an object without the final "template " and without the copy into the buffer.
std::string spellObject(SmallObject *object, bool shortForm, bool nameOnly, bool fullScope) {
    if (object->kind == ObClass || object->kind == ObEnum)
        return MakeClassType(object, shortForm, fullScope);
    if (isFunctionKind(object->kind)) {
        if (getType(object) == nullptr)
            return getObIdentString(object);
        if (hasNoType(getType(object))) {
            SmallObject *overload = getOverload(object);
            if (overload != nullptr && overload->kind == ObAcc)
                overload = getAccOrigin(overload);
            if (overload == nullptr || getType(overload) == nullptr ||
                hasNoType(getType(overload)) || !isFunctionKind(overload->kind))
                return MakeCharString(getPureIdent(object));
            object = overload;
        }
    }
    SmallObject *owner = getMembOwner(object);
    bool unknown = false;
    if (owner == nullptr && (object->kind == ObFunMemb || object->kind == ObFunConv)) {
        SmallObject *info = getTmplInfo(object);
        owner = info != nullptr ? getTemplInstOwner(info) : getCurrentClass();
        unknown = owner == nullptr;
    }
    std::string text;
    if (object->kind != ObFormPar)
        text = unknown ? "UNKNOWN::" : MakeNestedClassGlob(owner, shortForm, fullScope);
    text += VerbalizeObjectName(object, shortForm, fullScope);
    TypeElem *type = getType(object);
    switch (object->kind) {
    case ObVar:
    case ObCnst:
    case ObVarMemb:
    case ObBitField:
    case ObFormPar:
    case ObEnumConst:
        return nameOnly ? text : MakeType(text, type, false, shortForm, false, fullScope);
    case ObFunMemb: {
        int kind = getFunMembCtorDtor(object);
        if (kind == 2)
            return text + "()";
        return MakeFunctionType(text, type, false, shortForm, nameOnly || kind == 1, fullScope);
    }
    case ObFun:
        return MakeFunctionType(text, type, false, shortForm, nameOnly, fullScope);
    case ObFunConv:
        return text + " " + MakeFunctionType("", type, false, shortForm, false, fullScope);
    case ObTypedef:
        if (!nameOnly && type != nullptr)
            text = MakeType(text, type, false, shortForm, false, fullScope);
        return shortForm ? text : "typedef " + text;
    default:
        return text;
    }
}

} // namespace

const char *VerbalizeObject(SmallObject *object, bool shortForm, bool nameOnly, bool fullScope) {
    std::string text = spellObject(object, shortForm, nameOnly, fullScope);
    if (isTemplate(object))
        text.insert(0, "template ");
    TypeRepresentation = std::move(text);
    return TypeRepresentation.c_str();
}

std::string VerbalizeName(SmallObject *object) {
    return VerbalizeObject(object, true, true, false);
}

std::string VerbalizeObjectName(SmallObject *object, bool shortForm, bool fullScope) {
    std::string tilde = object->kind == ObFunMemb && getFunMembCtorDtor(object) == 2 ? "~" : "";
    if (!isTrueClassByTemplate(object) && !isTrueFunctionByTemplate(object))
        return tilde + getObIdentString(object);
    SmallObject *info = object->kind == ObClass ? getClassTmplInfo(object) : getTmplInfo(object);
    SmallObject *origin = getTemplInstOrigin(info);
    if (origin == nullptr)
        return MakeCharString(getTemplInstName(info));
    if (object->kind == ObFunConv)
        return getObIdentString(origin);
    Node *arguments = getTemplInstRealActuals(info);
    if (arguments == nullptr)
        arguments = getTemplInstActuals(info);
    return tilde + VerbalizeIncompleteTemplFun(origin, arguments, shortForm, fullScope);
}

std::string VerbalizeIncompleteTemplFun(SmallObject *origin, Node *arguments, bool shortForm,
                                        bool fullScope) {
    return argumentList(getObIdentString(origin), arguments, [&](Node *n) -> std::string {
        if (n == nullptr)
            return "???";
        if (n->tag == N_TYPEID)
            return VerbalizeType(typeOfNode(n), shortForm, false, fullScope);
        if (isIntegerLiteral(n->tag))
            return literalText(n);
        return VerbalizeTree(n);
    });
}

std::string verbalizeTemplateSpecialization(SmallObject *object, Node *arguments, bool fullScope) {
    return argumentList(getObIdentString(object), arguments, [&](Node *n) -> std::string {
        if (n == nullptr)
            return "?";
        if (n->tag == N_TYPEID)
            return MakeType("", typeOfNode(n), false, true, false, fullScope);
        if (isIntegerLiteral(n->tag))
            return literalText(n);
        return VerbalizeTree(n);
    });
}

std::string VerbalizeTemplate(SmallObject *templ) {
    if (templ == nullptr)
        return "???";
    std::string text = getObIdentString(templ);
    text += "<";
    int n = GetTemplateParameters(templ);
    for (int i = 1; i <= n; ++i) {
        SmallObject *par = GetTemplateParameter(templ, i);
        if (par != nullptr && (par->kind == ObVar || par->kind == ObCnst))
            text += VerbalizeType(getType(par), false, false, false);
        else if (par != nullptr && par->kind == ObTypedef)
            text += getObIdentString(par);
        if (i < n)
            text += ", ";
    }
    return text + closeAngle(text);
}

} // namespace QOR::IRI
