// Data members, bit-fields and anonymous unions of a class being defined.
//
// A member is declared when its declarator is complete. An anonymous union declares one hidden
// object of the union's type and, for each of its members, an alias in the enclosing scope that
// names the member through that object.

#include "compiler/front/semantics/ClassEnum.h"

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/base/kernel/FrontEndServices.h"
#include "compiler/base/kernel/Unavailable.h"
#include "compiler/front/lexer/Words.h"
#include "compiler/front/semantics/DeclarationServices.h"
#include "compiler/front/semantics/LookUp.h"
#include "compiler/front/semantics/Semantics.h"
#include "compiler/front/semantics/Table.h"
#include "compiler/front/semantics/TemplateStack.h"
#include "compiler/front/semantics/Templates.h"
#include "compiler/front/semantics/Tree2.h"
#include "compiler/front/semantics/Types.h"
#include "compiler/front/semantics/Types2.h"
#include "compiler/tree/BlockTables.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/Ident.h"
#include "compiler/tree/Node.h"
#include "compiler/tree/NodeOps.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TypeChains.h"
#include "compiler/tree/TypeQueries.h"
#include "compiler/tree/Verbalize.h"

#include <string>

namespace QOR::FEC {

using namespace IRI;

namespace {

bool localToFunction(SmallObject *cls) {
    for (SmallObject *o = cls != nullptr ? getMembOwner(cls) : nullptr; o != nullptr;
         o = getMembOwner(o))
        if (o->kind == ObFun || o->kind == ObFunMemb || o->kind == ObFunConv)
            return true;
    return false;
}

SmallObject *declareAlias(XSYM *name, SmallObject *member, SmallObject *hidden,
                          SmallObject *owner) {
    SmallObject *alias = AddId(name, ObMou, nullptr);
    if (alias == nullptr)
        return nullptr;
    setMouMember(alias, member);
    setMouObject(alias, hidden);
    setMouOwner(alias, owner);
    if (member->kind == ObVarMemb)
        setVarMembMou(member, alias);
    return alias;
}

// Drops the declaration `m` repeated for `kept`: it becomes a placeholder leading to `kept`, and
// leaves its block when it is the block's last object.
void dropRepeated(SmallObject *m, SmallObject *kept) {
    BlockTables *block = CurrentScope();
    if (block != nullptr && CurrentObjectInBlock(block) == m) {
        decBlockSize(block);
        return;
    }
    setObMode(m, ObNone);
    setNoneOrigin(m, kept);
}

SmallObject *duplicateMember(SmallObject *m, SmallObject *earlier, Node *init) {
    if (getObMode(m) != ObUndefined)
        MakeErrorBlock(nullptr, getObXIdent(m));
    dropRepeated(m, earlier);
    if (init != nullptr)
        DestroyTree(init, 1);
    return nullptr;
}

// Whether the static member of a class instance still holds the definition its template's
// generic one gave it when the instance was made.
bool holdsGenericDefinition(SmallObject *member) {
    SmallObject *origin = getTmplOrigin(member);
    return origin != nullptr && getObBackRef(member) != nullptr &&
           getObBackRef(member) == getObBackRef(origin);
}

// Takes back what the generic definition gave the member: a constant becomes the static data
// member it was declared as, without value or definition, so that the explicit specialisation
// defines it.
void reopenForSpecialisation(SmallObject *member) {
    if (getObMode(member) == ObCnst) {
        TypeElem *type = getCnstType(member);
        SmallObject *owner = getCnstOwner(member);
        SmallObject *origin = getCnstTmplOrigin(member);
        const auto access = Access(getCnstAccess(member));
        const bool used = getCnstUsed(member);
        for (auto &word : member->words)
            word = 0;
        setObMode(member, ObVarMemb);
        setVarMembStorage(member, ST_STATIC);
        setVarMembType(member, type);
        setVarMembOwner(member, owner);
        setVarMembAccess(member, access);
        setVarMembUsed(member, used);
        setVarMembTmplOrigin(member, origin);
    } else {
        setVarMembInitValue(member, nullptr);
    }
    setObBackRef(member, nullptr);
}

// The definition `m` of a member outside its complete class: it merges with the static member
// `earlier` declared in the class, which then stands for it. An explicit specialisation of a
// member of a class instance replaces the definition the instance took from its template.
SmallObject *staticMemberDefinition(SmallObject *m, SmallObject *earlier, SmallObject *cls,
                                    bool isStatic, TypeElem *type, Node *init,
                                    bool specialisation) {
    if (specialisation && holdsGenericDefinition(earlier))
        reopenForSpecialisation(earlier);
    mergeAlignment(earlier, m);
    const ObModeE kind = getObMode(earlier);
    if (kind == ObCnst) {
        if (!EQTypes(getCnstType(earlier), type))
            return duplicateMember(m, earlier, init);
    } else if (kind == ObVarMemb) {
        TypeElem *declared = getVarMembType(earlier);
        if (!EQTypes(declared, type)) {
            // Only the first bound of an array may be left out in the class and given here.
            const bool completesBound =
                declared != nullptr && type != nullptr && isArray(declared) && isArray(type) &&
                SIZ(declared) == 0 && SIZ(type) != 0 &&
                EQTypes(NextCode(declared, true, true), NextCode(type, true, true));
            if (!completesBound)
                return duplicateMember(m, earlier, init);
            setVarMembType(earlier, type);
        }
    } else {
        return duplicateMember(m, earlier, init);
    }
    const StorageE storage = kind == ObCnst ? getCnstStorage(earlier) : getVarMembStorage(earlier);
    if (storage != ST_STATIC)
        return duplicateMember(m, earlier, init);
    if (getObBackRef(earlier) != nullptr) {
        MakeError(errorStaticMemberDefinedTwice, nullptr, getObIdent(earlier));
        setObMode(m, ObUndefined);
        if (init != nullptr)
            DestroyTree(init, 1);
        return nullptr;
    }
    // A nested class is defined in its enclosing class's scope once that class is complete.
    if (CurrentLevel() > 0) {
        SmallObject *below = DisplayScope(CurrentLevel() - 1);
        if (below != nullptr && below->kind == ObClass &&
            (getForward(below) || getMembOwner(cls) != below))
            return duplicateMember(m, earlier, init);
    }
    if (isStatic)
        MakeError(errorStaticNotAllowedHere, nullptr);
    dropRepeated(m, earlier);
    return earlier;
}

} // namespace

SmallObject *MemberDeclaration(SmallObject *m, bool isStatic, TypeElem *type, Node *init,
                               int32_t kind, bool autoType, bool) {
    if (m == nullptr)
        return nullptr;
    if (type != nullptr && grpBIT(type))
        MakeError(errorBitMember, nullptr);
    if (getObMode(m) == ObUndefined)
        return m;
    if (getFeature(147) && type != nullptr && variablyModifiedType(type, false, false, nullptr))
        MakeError(errorVariablyModifiedScope, nullptr);
    checkArrayForQualifiers(type);
    lookAttributes(getObUsAttr(m), m, kAllowAlignas);
    SmallObject *cls = GetOwner(CurrentScope());
    if (cls == nullptr || cls->kind != ObClass)
        return nullptr;
    // A class template's definition of its member outside it names the template with the
    // header's parameters (`A<T> *A<T>::p`): bound to the class's own, as inside the class.
    if (type != nullptr && !getForward(cls) && isTemplate(cls))
        type = SimplifyType(type);
    // An out-of-class definition in a class made from a template takes its `template<>`.
    const STemplateHeader *header = Templates.NonAssoc() ? Templates.GetFirstFree() : nullptr;
    const bool specialisation = header != nullptr && header->params != nullptr &&
                                getTemplParsNumPars(header->params) == 0 && isClassByTemplate(cls);
    if (!getForward(cls))
        CheckTemplateHeader(m, 0, nullptr);
    if (autoType && !isStatic) {
        MakeError(errorAutoNotAllowed, nullptr);
        return nullptr;
    }
    XSYM *name = getObXIdent(m);
    if (isStatic && name != nullptr && name == getObXIdent(cls)) {
        MakeError(errorMemberSameAsClass, nullptr, name->text);
        return nullptr;
    }
    if (getClassMode(cls) == CM_UNION) {
        if (isStatic)
            MakeError(errorUnionStaticMember, nullptr);
        if (type != nullptr && classREFERENCE(type) && !getFeature(108)) {
            std::string text = MakeType(std::string(), type);
            MakeError(errorUnionReferenceMember, nullptr, text.c_str());
        }
    }
    SmallObject *earlier =
        name != nullptr ? FindInScope(CurrentScope(), name, SK_ORDINARY, false, false, false, true)
                        : nullptr;
    if (earlier != nullptr && earlier != m) {
        if (!getForward(cls)) {
            SmallObject *member =
                staticMemberDefinition(m, earlier, cls, isStatic, type, init, specialisation);
            // `template<> int A<int>::s;` only declares the specialisation, which a definition
            // with an initialiser gives, here or in another unit: no instance is made of it. The
            // specialisation is the program's one definition, no instance each unit may make.
            if (member != nullptr && specialisation && getObMode(member) == ObVarMemb) {
                setVarMembExplSpec(member, true);
                if (init == nullptr)
                    setVarMembExplInstDecl(member, true);
            }
            return member;
        }
        MakeErrorBlock(nullptr, name);
        setObMode(m, ObUndefined);
        if (init != nullptr)
            DestroyTree(init, 1);
        return nullptr;
    }
    if (!getForward(cls)) {
        MakeError(errorNotAMember, nullptr, name != nullptr ? name->text : "", getObIdent(cls));
        return nullptr;
    }
    if (isStatic && localToFunction(cls))
        MakeError(errorLocalClassStatic, nullptr, name != nullptr ? name->text : "");
    if (getObMode(m) == ObBitField) {
        if (isStatic)
            MakeError(errorStaticBitField, nullptr);
        if (type != nullptr && !grpINTEGRAL(type) && !classENUM(type) &&
            !CheckTypeForTemplate(type, false))
            MakeError(errorBitFieldType, nullptr);
        setBitFieldType(m, type);
        setBitFieldOwner(m, cls);
        setBitFieldAccess(m, accessInForce());
    } else {
        setObMode(m, ObVarMemb);
        setVarMembStorage(m, isStatic ? ST_STATIC : ST_MEMBER);
        setVarMembInitValue(m, init);
        setVarMembInitMode(m, InitializerTag(kind));
        setVarMembType(m, type);
        setVarMembAccess(m, accessInForce());
        setVarMembAuto(m, autoType);
        setVarMembOwner(m, cls);
    }
    if (name != nullptr && earlier == nullptr)
        AddHashChain(m);
    return m;
}

Node *NewAnonymousUnion(SmallObject *u) {
    if (u == nullptr)
        return nullptr;
    SmallObject *top = DisplayTop();
    const bool inClass = top != nullptr && top->kind == ObClass;
    const bool extended = getFeature(58);
    SmallObject *hidden = AddIdPrev(NameHidden, inClass ? ObVarMemb : ObVar);
    if (hidden == nullptr)
        return nullptr;
    TypeElem *type = getClassType(u);
    Node *datum = nullptr;
    if (inClass) {
        setVarMembType(hidden, type);
        setVarMembOwner(hidden, top);
        setVarMembStorage(hidden, ST_MEMBER);
        setVarMembAccess(hidden, accessInForce());
    } else {
        setVarType(hidden, type);
        setVarUsed(hidden, true);
        const bool file = CurrentLevel() == 0 || (top != nullptr && top->kind == ObNamsp);
        setVarStorage(hidden, file ? ST_STATIC : ST_AUTO);
        setVarOwner(hidden, top);
        datum = CreateNode(N_DATUM);
        Semantic(datum) = hidden;
        setObBackRef(hidden, datum);
    }
    BlockTables *block = getClassLocals(u);
    for (int i = 0; block != nullptr && i < GiveBlockSize(block); ++i) {
        SmallObject *m = GiveObjectByNum(i, block);
        if (m == nullptr)
            continue;
        XSYM *name = getObXIdent(m);
        if (inClass && name != nullptr && name == getObXIdent(top))
            MakeError(errorMemberSameAsClass, nullptr, name->text);
        const ObModeE kind = getObMode(m);
        if (kind == ObVarMemb || (extended && kind == ObBitField)) {
            if (name == nullptr || (extended && name == NameHidden))
                continue;
            if (FindInScope(CurrentScope(), name, SK_ORDINARY, false, false, false, true) !=
                nullptr) {
                MakeError(errorMultipleDefinitionOf, nullptr, name->text);
                continue;
            }
            declareAlias(name, m, hidden, top);
            const Access a = kind == ObBitField ? getBitFieldAccess(m) : getVarMembAccess(m);
            if (a > AC_PUBLIC)
                MakeError(errorAnonymousUnionAccess, nullptr, name->text);
        } else if (extended && kind == ObMou) {
            if (FindInScope(CurrentScope(), name, SK_ORDINARY, false, false, false, true) !=
                nullptr) {
                MakeError(errorMultipleDefinitionOf, nullptr, name->text);
                continue;
            }
            declareAlias(name, getMouMember(m), hidden, top);
        } else if (kind == ObFunMemb || kind == ObFunConv) {
            if (!(kind == ObFunMemb ? getFunMembGenerated(m) : getFunConvGenerated(m))) {
                std::string text = VerbalizeObject(m, false, false, false);
                MakeError(errorAnonymousUnionMember, nullptr, text.c_str());
            }
        } else if (kind != ObVar && kind != ObClass && kind != ObBitField) {
            std::string text = VerbalizeObject(m, false, false, false);
            MakeError(errorAnonymousUnionMember, nullptr, text.c_str());
        } else if (kind == ObBitField && !extended) {
            std::string text = VerbalizeObject(m, false, false, false);
            MakeError(errorAnonymousUnionMember, nullptr, text.c_str());
        }
    }
    return datum;
}

} // namespace QOR::FEC
