// The declarator entry points the grammar calls for object, typedef and parameter declarators,
// the small actions around parameter lists, and the placement of a declared object without
// initialiser (its DATUM node), the checks of a declared object's initialiser and the constexpr
// mark. The initialisation itself belongs to the initialiser engine, which the second pass runs
// over the object's DATUM node.

#include "compiler/front/semantics/Declarations.h"

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/base/kernel/FrontEndServices.h"
#include "compiler/base/kernel/Options.h"
#include "compiler/front/semantics/ClassifierServices.h"
#include "compiler/front/semantics/ConstExpression.h"
#include "compiler/front/semantics/Context.h"
#include "compiler/front/semantics/DeclarationServices.h"
#include "compiler/front/semantics/Initialisation.h"
#include "compiler/front/semantics/LookUp.h"
#include "compiler/front/semantics/NameMangling.h"
#include "compiler/front/semantics/Neighbours.h"
#include "compiler/front/semantics/Packs.h"
#include "compiler/front/semantics/ParserServices.h"
#include "compiler/front/semantics/Semantics.h"
#include "compiler/front/semantics/Table.h"
#include "compiler/front/semantics/TemplateStack.h"
#include "compiler/front/semantics/TemplatesScans.h"
#include "compiler/front/semantics/Tree2.h"
#include "compiler/front/semantics/TreeType.h"
#include "compiler/front/semantics/Types2.h"
#include "compiler/tree/BlockTables.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/Node.h"
#include "compiler/tree/NodeOps.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TreeMemory.h"
#include "compiler/tree/TypeQueries.h"

#include <cstdlib>
#include <cstring>

namespace QOR::FEC {

using namespace IRI;

// Whether objects of a type need construction (the conversions' query).
bool ConstructableType(TypeElem *type);

namespace {

// A DATUM node at the current declaration coordinates naming the object.
Node *createDataNode(SmallObject *object) {
    Node *datum = CreateNode(N_DATUM);
    if (currentDeclCoord.line != 0) {
        Line(datum) = currentDeclCoord.line;
        Col(datum) = currentDeclCoord.column;
    }
    SetSem(datum, object, false);
    return datum;
}

} // namespace

void makeNamedConstant(SmallObject *v, Node *datum) {
    TypeElem *type = getType(v);
    if (type == nullptr || !isConstEx(type) || isVolatEx(type) || !grpINTEGRAL(type))
        return;
    Node *value = Right(datum) != nullptr ? Down(Right(datum)) : nullptr;
    // A value that names template parameters is known only in each instance.
    if (value == nullptr || TypeDependent(value) || ValueDependent(value) ||
        checkTreeForTemplPars(value, nullptr))
        return;
    const general_type constant = iCalculateTree(value, false, false, nullptr, nullptr, false);
    if (constant.kind != CT_INTEGER)
        return;
    char buffer[40];
    getGTLiteral(buffer, constant._82.value.integer, type);
    ReconstructVariable(v, buffer);
}

namespace {

// The DATUM node that placed the in-class initialiser of a static member, found from the
// initialiser it holds.
Node *inClassDatum(SmallObject *member) {
    Node *init = getVarMembInitValue(member);
    Node *slot = init != nullptr ? Up(init) : nullptr;
    Node *datum = slot != nullptr ? Left(slot) : nullptr;
    return datum != nullptr && Type(datum) == N_DATUM && Semantic(datum) == member ? datum
                                                                                   : nullptr;
}

} // namespace

void DelIn(uint64_t &mask, uint64_t bits) { mask &= ~bits; }

void ReconstructVariable(SmallObject *v, const char *text) {
    const ObModeE kind = getObMode(v);
    if (kind != ObVar && kind != ObVarMemb)
        return;
    const bool member = kind == ObVarMemb;
    TypeElem *type = getType(v);
    StorageE storage = getStorage(v);
    if (storage == ST_EXTERN)
        storage = ST_NAMESPACE_DEFINITION;
    const bool used = getUsed(v);
    const int offset = getOffset(v);
    SmallObject *owner = member ? getVarMembOwner(v) : getVarOwner(v);
    const Linkage linkage = member ? LK_NONE : getVarLinkage(v);
    // A member keeps its access: a private constant stays private.
    const int access = member ? int(getVarMembAccess(v)) : 0;
    const bool autoType = getAuto(v);
    Node *node = CreateIntConstNode(text, type, nullptr, false);
    long long value = text[0] == '-' ? std::strtoll(text, nullptr, 10)
                                     : static_cast<long long>(std::strtoull(text, nullptr, 10));
    for (auto &word : v->words)
        word = 0;
    setObMode(v, ObCnst);
    setCnstStorage(v, storage);
    setCnstType(v, type);
    setCnstValue(v, node);
    setCnstValueInt(v, PlaceForeverX64(&value));
    setCnstUsed(v, used);
    setCnstOffset(v, offset);
    setCnstAccess(v, access);
    setCnstOwner(v, owner);
    setCnstLinkage(v, linkage);
    setCnstAuto(v, autoType);
}

Node *NewObject(Specs specs, TSP *tsp, Node *init, int32_t initKind, SmallObject **out) {
    if (IsIn(specs.bits, SP_MUTABLE)) {
        MakeError(errorMutableOutsideClass, nullptr);
        DelIn(specs.bits, SP_FRIEND | SP_MUTABLE | SP_VIRTUAL);
    }
    if (!ClassBody() && (tsp->object == nullptr || getObBackRef(tsp->object) == nullptr)) {
        if (IsIn(specs.bits, SP_FRIEND))
            MakeError(errorFriendOutsideClass, nullptr);
        if (IsIn(specs.bits, SP_VIRTUAL))
            MakeError(errorVirtualOutsideClass, nullptr);
        DelIn(specs.bits, SP_FRIEND | SP_MUTABLE | SP_VIRTUAL);
    }
    if (IsIn(specs.bits, SP_EXPLICIT)) {
        MakeError(errorExplicitOutsideClass, nullptr);
        DelIn(specs.bits, SP_EXPLICIT);
    }
    if (IsIn(specs.bits, SP_STATIC) && optWarnOldStatics() && CurrentLevel() > 0 &&
        getObMode(DisplayTop()) == ObNamsp)
        MakeWarning(warningStaticInNamespace, nullptr);
    // A declaration under extern "C"/"C++" without braces is external.
    if (!getFeature(featureCLinkageDefault) && ExternSpec() != LK_NONE && !IsExternSpecAggregate())
        specs.bits |= SP_EXTERN;
    const bool local = CurrentLevel() > 0 && getObMode(DisplayTop()) != ObNamsp;
    const bool isInline = IsIn(specs.bits, SP_INLINE);
    SmallObject *object = intNewObject(specs, tsp, init, initKind, nullptr, false, kNoLexem);
    free_nested_access_list(object);
    if (out != nullptr)
        *out = object;
    if (object == nullptr)
        return nullptr;
    switch (getObMode(object)) {
    case ObTypedef: {
        Node *list = TypedefInitialization(object);
        Node *debug = CreateDebugNode(object);
        if (list == nullptr)
            return debug;
        if (debug != nullptr)
            AddNode(list, debug);
        return list;
    }
    case ObVarMemb: {
        // A static data member defined outside its class: its declaration node, made once.
        if (out != nullptr)
            return nullptr;
        if (Node *datum = getObBackRef(object); datum != nullptr)
            return datum;
        if (getVarMembStorage(object) == ST_EXTERN) {
            setObBackRef(object, nullptr);
            return nullptr;
        }
        CreateDistortedMember(getVarMembOwner(object), object);
        Node *value = init != nullptr ? init : getVarMembInitValue(object);
        Node *datum = createDataNode(object);
        return value != nullptr ? CreateUnTree(datum, value) : datum;
    }
    case ObFunMemb:
        // A member template, or a member of a class template, is declared by a template
        // declaration, inside its class or out of it.
        if (!IRI::isInTemplate(object) && !isFunctionByTemplate(object))
            MakeError(errorMemberOutsideClass, nullptr, getObIdent(object));
        return nullptr;
    case ObFun:
        if (getModName(object) == nullptr)
            CreateDistortedName(object);
        if (isInline && local)
            MakeError(errorLocalInline, nullptr);
        return nullptr;
    default:
        return nullptr;
    }
}

namespace {

bool withoutElements(TypeElem *type) { return type != nullptr && isArray(type) && SIZ(type) == 0; }

// Whether the type is a class marked as ending in an array without elements.
bool unsizedClass(TypeElem *type) {
    if (type == nullptr || !classCLASS(type))
        return false;
    SmallObject *cls = OBJ(Btype(type));
    return cls != nullptr && getObMode(cls) == ObClass && getClassUnsized(cls);
}

} // namespace

SmallObject *yNewObject(Specs specs, TSP *tsp) {
    SmallObject *cls = CurrentClass();
    const uint64_t bits = specs.bits;
    SmallObject *m = intNewObject(specs, tsp, nullptr, 0, nullptr, false, kNoLexem);
    const ObModeE kind = m != nullptr ? getObMode(m) : ObNone;
    const bool dataMember = kind == ObVarMemb && getVarMembStorage(m) != ST_STATIC;
    TypeElem *type = dataMember ? getVarMembType(m) : nullptr;
    if (dataMember && !getFeature(featureEmptyArrays) && withoutElements(type))
        TypeError(errorDeclareIncomplete, true, nullptr, type, nullptr);
    if (getFeature(39)) {
        if (IsIn(bits, SP_AUTO | SP_REGISTER | SP_STATIC))
            MakeError(errorStructMemberStorage, nullptr);
    } else if (IsIn(bits, SP_AUTO | SP_REGISTER)) {
        MakeError(errorMemberAutoRegister, nullptr);
    }
    free_nested_access_list(m);
    if (m == nullptr)
        return nullptr;
    // A member typedef gets its debug node: inside a template at once, otherwise it is queued
    // with the class's.
    if (kind == ObTypedef) {
        if (TemplateStack::InTemplate())
            CreateDebugNode(m);
        else
            SaveDebugNode(m);
    }
    if (kind == ObVarMemb && IsIn(bits, SP_MUTABLE)) {
        if (!dataMember) {
            MakeError(errorMutableStatic, nullptr, getObIdent(m));
            CreateDistortedMember(getVarMembOwner(m), m);
        } else if (type != nullptr && isConstEx(type)) {
            MakeError(errorMutableConst, nullptr, getObIdent(m));
        }
    }
    // Only the last data member of a structure may be an array without elements, or a structure
    // that ends in one.
    if (getFeature(featureEmptyArrays) && cls != nullptr && (dataMember || kind == ObBitField)) {
        if (getClassUnsized(cls) && getClassMode(cls) != CM_UNION) {
            MakeError(errorZeroSizedArrayClass, nullptr, getObIdent(cls));
            setClassUnsized(cls, false);
        }
        if (withoutElements(type) || (!getFeature(159) && unsizedClass(type)))
            setClassUnsized(cls, true);
    }
    if (IsIn(bits, SP_FRIEND))
        wasFriend() = 1;
    if (IsIn(bits, SP_STATIC))
        wasStatic() = 1;
    return m;
}

void argDeclarator(SmallObject *parameter) {
    setObMode(parameter, ObFormPar);
    setInFormPar(true);
}

void xNewObject(Specs specs, TSP *tsp, Node *defaultArgument) {
    SmallObject *p = tsp->object;
    if (p != nullptr) {
        const uint8_t pack = tsp->pack;
        tsp->pack = 0;
        TypeElem *type = MakeTypeChain(specs, tsp, false, false);
        tsp->pack = pack;
        if (type != nullptr)
            checkTemplateUsage(type);
        const uint64_t bits = specs.bits;
        if (!getFeature(featureTypesInSignatures) && IsIn(bits, SP_DEFINES_TYPE))
            MakeError(errorTypeInParameter, nullptr);
        if (IsIn(bits, SP_STATIC | SP_EXTERN)) {
            MakeError(errorStaticExternInParameter, nullptr, "");
            if (IsIn(bits, SP_STATIC))
                --wasStatic();
        }
        if (IsIn(bits, SP_TYPEDEF))
            MakeError(errorTypedefInParameter, nullptr);
        if (IsIn(bits, SP_FRIEND | SP_INLINE | SP_VIRTUAL)) {
            MakeError(errorFriendInlineVirtualInParameter, nullptr);
            if (IsIn(bits, SP_FRIEND) && wasFriend() > 0)
                --wasFriend();
        }
        if (IsIn(bits, SP_MUTABLE))
            MakeError(errorMutableOutsideClass, nullptr);
        if (IsIn(bits, SP_CONSTEXPR))
            MakeError(errorConstexprParameter, nullptr);
        setObUsAttr(p, tsp->attributes);
        ParameterDeclaration(p, IsIn(bits, SP_REGISTER), type, defaultArgument);
        setFormParPack(p, pack != 0);
    }
    setInFormPar(false);
    setAccessListByLevel();
}

void haulUpLastParameter(int position) {
    position %= 1000;
    BlockTables *scope = CurrentScope();
    if (scope == nullptr || position >= GiveBlockSize(scope))
        return;
    SmallObject *at = GiveObjectByNum(position, scope);
    if (at == nullptr || getObMode(at) == ObFormPar)
        return;
    for (int i = position + 1; i < GiveBlockSize(scope); ++i) {
        SmallObject *next = GiveObjectByNum(i, scope);
        if (next != nullptr && getObMode(next) == ObFormPar) {
            moveSemword(i, position, scope);
            return;
        }
    }
}

namespace {

// The members of the closure whose call operator's parameters are being read: the operator is
// a member of its closure also inside a template argument list, where a function type is not
// taken as a member of the class around it.
BlockTables *closureOfParameters() {
    LambdaDescriptor *d = currentLambdaDescriptor();
    SmallObject *top = DisplayTop();
    SmallObject *under = DisplayUnder();
    if (d == nullptr || top == nullptr || under == nullptr || under != d->owner ||
        (top->kind != ObFun && top->kind != ObFunMemb))
        return nullptr;
    return getClassLocals(under);
}

} // namespace

bool ReserveDefaultParameter() {
    bool reserved = false;
    if (wasStatic() == 0 && wasPtrToMemb() != 0) {
        // The function a pointer to member points to takes the object parameter too.
        wasPtrToMemb() = 0;
        ReserveObject(CurrentScope(), ObFormPar);
        reserved = true;
    } else if (BlockTables *members = wasStatic() != 0               ? nullptr
                                      : FunctionInClass() != nullptr ? FunctionInClass()
                                                                     : closureOfParameters()) {
        // The member being declared is the last of the class, past the classes at its end.
        SmallObject *last = nullptr;
        for (int i = GiveBlockSize(members) - 1; i >= 0 && last == nullptr; --i)
            if (SmallObject *o = GiveObjectByNum(i, members); o != nullptr && o->kind != ObClass)
                last = o;
        const char *name = last != nullptr ? getObIdent(last) : nullptr;
        auto *back =
            last != nullptr ? reinterpret_cast<SmallObject *>(getObBackRef(last)) : nullptr;
        // "operator new" and "operator delete" are static without saying so.
        const bool allocation = name != nullptr && std::strlen(name) > 9 && name[8] == ' ' &&
                                (name[9] == 'n' || name[9] == 'd');
        if (name != nullptr && (back == nullptr || back->kind == ObClass) && !allocation) {
            wasPtrToMemb() = 0;
            ReserveObject(CurrentScope(), ObFormPar);
            reserved = true;
        }
    }
    if (wasFriend() > 0)
        --wasFriend();
    wasStatic() = 0;
    return reserved;
}

void ProcessParameters(int count) {
    BlockTables *scope = CurrentScope();
    for (int i = 0; scope != nullptr && i < count && i < GiveBlockSize(scope); ++i) {
        SmallObject *p = GiveObjectByNum(i, scope);
        if (p == nullptr)
            break;
        if (getObMode(p) != ObFormPar)
            continue;
        TypeElem *t = getFormParType(p);
        while (t != nullptr && (grpPOINTER(t) || grpREFERENCE(t)))
            t = NextCode(t, true, true);
        // Only a layer the parameter's own type had: the decay of an array parameter itself is
        // a pointer to its element, never to an array of unknown bound.
        if (t != getFormParType(p) && t != nullptr && isArray(t) && SIZ(t) == 0)
            MakeError(errorUnknownBoundParameter, nullptr);
    }
}

int checkDefaultParameter() {
    BlockTables *scope = CurrentScope();
    if (scope == nullptr)
        return 0;
    const int n = GiveBlockSize(scope);
    if (n > 1) {
        SmallObject *a = GiveObjectByNum(0, scope);
        SmallObject *b = GiveObjectByNum(1, scope);
        return a != nullptr && b != nullptr && getObMode(a) == ObFormPar &&
               getObMode(b) == ObFormPar;
    }
    return 0;
}

void CheckOutsideDecl(SmallObject *member) {
    if (member != nullptr && CurrentLevel() == 0)
        MakeError(errorMemberOutsideClass, nullptr, getObIdent(member));
}

// The constexpr mark of a declared entity and, for a function, of its parameters.
void checkConstexprSpecifier(SmallObject *object, bool onlyIfMarked, bool) {
    if (object == nullptr || (onlyIfMarked && !getConstexpr(object)))
        return;
    const ObModeE kind = getObMode(object);
    if (kind == ObFunMemb && getCtorDtor(object) == 2) {
        MakeError(errorConstexprDestructor, nullptr);
        setConstexpr(object, false);
        return;
    }
    if (kind != ObVar && kind != ObVarMemb && kind != ObFormPar && kind != ObFun &&
        kind != ObFunMemb && kind != ObFunConv)
        return;
    setConstexpr(object, true);
    if (kind == ObFun || kind == ObFunMemb || kind == ObFunConv) {
        TypeElem *type = getType(object);
        const int parameters = type != nullptr ? getNumPars(type) : 0;
        // A member function's object parameter comes first and is marked too.
        const int last = kind == ObFun ? parameters : parameters + 1;
        for (int i = 1; i <= last; ++i)
            if (SmallObject *p = FunctionParam(object, i))
                setConstexpr(p, true);
    }
}

Node *ObjectInitialization(SmallObject *object, uint64_t specifiers, Node *init, int32_t kind) {
    if (object == nullptr)
        return nullptr;
    const ObModeE mode = getObMode(object);
    if (mode >= ObFun && mode <= ObFunConv) {
        FunctionInitialization(object, init, specifiers);
        return nullptr;
    }
    if (mode == ObTypedef) {
        if (init != nullptr)
            MakeError(errorInitializerInTypedef, nullptr);
        return nullptr;
    }
    // Variables, static data members defined outside their class, and named constants (what a
    // const variable or static member with a constant value became).
    if (mode != ObVar && mode != ObVarMemb && mode != ObCnst)
        return nullptr;
    if (!getFeature(featureCLinkageDefault) && ExternSpec() != LK_NONE && !IsExternSpecAggregate())
        specifiers |= SP_EXTERN;
    if (IsIn(specifiers, SP_CONSTEXPR) && mode != ObCnst)
        setConstexpr(object, true);
    SmallObject *top = DisplayTop();
    const bool inClass = CurrentLevel() > 0 && getObMode(top) == ObClass;
    const bool local = CurrentLevel() > 0 && getObMode(top) != ObNamsp && !inClass;
    const bool blockExtern = local && IsIn(specifiers, SP_EXTERN);
    const bool inTemplate = FEC::isInTemplate(top);
    // A named constant counts as constexpr; only the specifier asks it for a definition.
    const bool isConstexpr = mode == ObCnst ? IsIn(specifiers, SP_CONSTEXPR) : getConstexpr(object);
    if (isConstexpr && IsIn(specifiers, SP_EXTERN) && init == nullptr)
        MakeError(errorConstexprNotDefinition, nullptr, getObIdent(object));
    // A variably modified type belongs to a block, never to an extern or a static array.
    TypeElem *type = getType(object);
    Node *dims = nullptr;
    if (getFeature(147) && type != nullptr && variablyModifiedType(type, false, false, &dims)) {
        if (!local)
            MakeError(errorVariablyModifiedScope, nullptr);
        else if (blockExtern)
            MakeError(errorExternVariablyModified, nullptr);
        else if (isVLA(type) && getStorage(object) == ST_STATIC)
            MakeError(errorStaticVariableArray, nullptr);
    }
    // The nodes that compute the variable bounds record the object and come first in the
    // result list; each is a statement of its own.
    Node *bounds = nullptr;
    if (dims != nullptr) {
        putObjectInArrayDimTree(dims, object);
        // Several bounds already come as a block of their own.
        bounds = AddNode(nullptr, dims);
    }
    Node *result = nullptr;
    Node *datum = nullptr;
    if (init != nullptr) {
        if (mode == ObCnst || getInit(object) != nullptr) {
            MakeError(errorInitializedTwice, nullptr, getObIdent(object));
            return nullptr;
        }
        if (objectDefined(object) && IsIn(specifiers, SP_EXTERN)) {
            MakeError(errorBlockRedeclaration, nullptr, getObIdent(object));
            return nullptr;
        }
        if (TemplateStack::ExplInstDeclared())
            MakeError(errorExplicitInstantiationInitializer, nullptr);
        if (getAuto(object) && objectAutoDeduction(object, init) == nullptr)
            return nullptr;
        if (blockExtern) {
            MakeError(errorInitializedExtern, nullptr);
            return nullptr;
        }
        setInit(object, init);
        // In a template a braced list that expands packs bounds the array only in an instance.
        if (inTemplate && type != nullptr && isArray(type) && SIZ(type) == 0 &&
            Type(init) == N_AGGREGATE)
            if (TypeElem *bounded = packListArrayType(ArrayElemType(type), init)) {
                type = bounded;
                setType(object, bounded);
            }
        setInitMode(object, InitializerTag(kind == 1 ? IT_PARENTHESISED : IT_NONE));
        if (getStorage(object) == ST_EXTERN)
            setStorage(object, ST_NAMESPACE_DEFINITION);
        if (!objectDefined(object)) {
            datum = CreateUnTree(createDataNode(object), init);
            result = datum;
        } else if (auto *defined = static_cast<Node *>(getObBackRef(object));
                   defined != nullptr && Type(defined) == N_DATUM && Right(defined) == nullptr) {
            // A tentative definition met before: its datum takes the initialiser, so that the
            // one definition holds the value.
            datum = CreateUnTree(defined, init);
        }
    } else {
        if (getAuto(object)) {
            MakeError(errorAutoNotDeduced, nullptr);
            setObMode(object, ObUndefined);
            return nullptr;
        }
        if (mode == ObVar && getVarStorage(object) != ST_EXTERN && !inTemplate && !getFeature(26) &&
            type != nullptr && isConstEx(type) && !ConstructableType(type) &&
            !getFeature(featureUninitialisedConst)) {
            MakeError(errorConstNotInitialized, nullptr, getObIdent(object));
            setVarStorage(object, ST_NAMESPACE_DEFINITION);
        }
        if (mode == ObVar && getFeature(27) && type != nullptr && isArray(type) && SIZ(type) == 0)
            setVarStorage(object, ST_EXTERN);
    }
    // A static data member's explicit specialisation without initialiser only declares it; an
    // explicit instantiation is defined from its template when the declaration ends.
    const bool declaredSpecialisation =
        mode == ObVarMemb && init == nullptr && getVarMembExplInstDecl(object);
    if (!objectDefined(object) && getStorage(object) != ST_EXTERN && !blockExtern &&
        !declaredSpecialisation && !TemplateStack::ExplInstDeclared()) {
        if (datum == nullptr) {
            // A constexpr member initialised in its class is defined by that initialiser's
            // node.
            Node *placed =
                mode == ObVarMemb && getConstexpr(object) ? inClassDatum(object) : nullptr;
            datum = placed != nullptr ? placed : createDataNode(object);
            result = datum;
        }
        setObBackRef(object, datum);
        if (mode == ObVarMemb)
            CreateDistortedMember(getVarMembOwner(object), object);
    }
    // The initialiser is typed and placed at once, outside templates and when no error has been
    // counted; the passes over the function body find it done.
    if (init != nullptr && datum != nullptr && !inTemplate) {
        NType(datum) = nullptr;
        pass2(datum);
        if (getObMode(object) != ObCnst && !getConstexpr(object))
            makeNamedConstant(object, datum);
    }
    checkAlignas(object);
    checkConstexprSpecifier(object, true, false);
    if (!inClass)
        checkConstexpr(object, true, false);
    // `template int A<int>::s;` is made from its template (or, after `extern`, marked) here.
    if (TemplateStack::ExplInstDeclared())
        Templates.PostProcessing(object, false);
    if (bounds != nullptr)
        return result != nullptr ? AddNode(bounds, result) : bounds;
    // The specialisation of a static data member of a class instance is defined in the unit,
    // though the template declaration around it keeps no tree. A member with a constant value
    // has become a named constant by now.
    if (mode == ObVarMemb && result != nullptr && WeAreInTemplateDeclaration > 0 && !inTemplate &&
        isClassByTemplate(getMembOwner(object))) {
        SaveInstantiationTree(result, true, true);
        return nullptr;
    }
    return result;
}

SmallObject *NewUndefName(int mode, XSYM *name) {
    BlockTables *block = CurrentScope();
    // A scope that an error left open on a class only declared has no block: the name goes to
    // the nearest scope around it that has one.
    for (int level = CurrentLevel(); block == nullptr && level >= 0; --level)
        if (SmallObject *scope = DisplayScope(level))
            block = getBlock(scope);
    SmallObject *o = nullptr;
    if (mode == 1) {
        o = AddId(name, ObNone, block);
    } else {
        o = ReserveObject(block, ObNone);
        IncludeInHashChain(block, o);
    }
    // A failed declaration: the name is reported once, not at each use.
    setObMode(o, ObUndefined);
    return o;
}

namespace {

// The declarations a condition or for-init part holds: its block's statements, or the chain
// from the node.
template <class Visit> void forEachDatum(Node *declarations, Visit visit) {
    if (declarations == nullptr)
        return;
    Node *n = declarations;
    if (Type(n) == N_START_BLCK || Type(n) == N_DECL_BLOCK)
        n = Down(n);
    for (; n != nullptr && Type(n) != N_END_BLOCK; n = Down(n))
        if (Type(n) == N_DATUM && Semantic(n) != nullptr)
            visit(static_cast<SmallObject *>(Semantic(n)));
}

// The first statement of a statement's outermost block, or null when it is none. The parser
// wraps a braced body in the statement's own block: START BLCK, then the COMPOUND of the braces,
// whose block holds the body.
Node *firstOfBlock(Node *statement) {
    Node *n = statement;
    if (n != nullptr && Type(n) == N_START_BLCK) {
        n = Down(n);
        if (n == nullptr || Type(n) != N_COMPOUND)
            return n;
    }
    if (n != nullptr && Type(n) == N_COMPOUND && Right(n) != nullptr && Down(Right(n)) != nullptr)
        return Down(Down(Right(n)));
    return nullptr;
}

} // namespace

void check_redeclaration(Node *declarations, Node *statement, ErrorCode code) {
    Node *first = firstOfBlock(statement);
    forEachDatum(declarations, [&](SmallObject *declared) {
        const char *name = getObIdent(declared);
        if (name == nullptr)
            return;
        // Nested blocks have scopes of their own: they are passed over through their END node.
        for (Node *n = first; n != nullptr && Type(n) != N_END_BLOCK; n = Down(n)) {
            if (Type(n) == N_START_BLCK && Semantic(n) != nullptr) {
                n = static_cast<Node *>(Semantic(n));
                continue;
            }
            auto *object = Type(n) == N_DATUM ? static_cast<SmallObject *>(Semantic(n)) : nullptr;
            const char *other = object != nullptr ? getObIdent(object) : nullptr;
            if (other != nullptr && std::strcmp(other, name) == 0) {
                MakeError(code, n, name);
                return;
            }
        }
    });
}

} // namespace QOR::FEC
