// The grammar's actions for a template header and for the end of the declaration under it:
// the parameter-list object made at `template <`, the declaration of a non-type parameter, the
// completion of the list at its `>`, and the check of the list against the declared entity.
//
// The list object is reserved in the enclosing scope and its parameters follow it there (at
// OwnInd+1 .. OwnInd+NumPars). A non-type parameter of integral or enumeration type is a named
// constant (Cnst), any other one an object (Var); both keep storage 1.

#include "compiler/front/semantics/Templates.h"

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/base/kernel/FrontEndServices.h"
#include "compiler/base/kernel/FrontendFeatures.h"
#include "compiler/front/semantics/Context.h"
#include "compiler/front/semantics/Neighbours.h"
#include "compiler/front/semantics/ParserServices.h"
#include "compiler/front/semantics/Specifiers.h"
#include "compiler/front/semantics/Table.h"
#include "compiler/front/semantics/Tree2.h"
#include "compiler/front/semantics/Types.h"
#include "compiler/tree/BlockTables.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/Ident.h"
#include "compiler/tree/NodeOps.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TTTContainers.h"
#include "compiler/tree/TreeMemory.h"
#include "compiler/tree/TypeChains.h"
#include "compiler/tree/TypeQueries.h"
#include "compiler/tree/Verbalize.h"

namespace QOR::FEC {

using namespace IRI;

// Must run before any parameter of the header is declared, since parameters are later found by
// their distance from the list object. Returns null when the list could not be entered; the
// enclosing template, if any, is linked both ways with the list.
SmallObject *CreateStartWord(int exportFlag) {
    SmallObject *owner = nullptr;
    // The header of a template template parameter opens a scope of its own: the token layer
    // has raised the header level for this list already, and the enclosing list is still open.
    if (WeAreInTemplateHeader >= 2) {
        owner = NewScope(ObTypedef, nullptr, 0);
    }
    // Entered only after the nested scope is open, so that the list of a template template
    // parameter lands in that parameter's own scope and not among the enclosing list's parameters.
    SmallObject *list = AddIdPrev(nullptr, ObTemplPars);
    if (list == nullptr)
        return nullptr;
    if (owner != nullptr && getObMode(owner) == ObTypedef)
        setTypedefTmplPar(owner, list);
    BlockTables *scope = CurrentScope();
    // The list is the newest entry, so its index is the block size less one. With five entries
    // after the insertion, OwnInd is 4 and the first parameter goes to index 5. Without a scope
    // the index is 0.
    setTemplParsOwnInd(list, scope != nullptr ? GiveBlockSize(scope) - 1 : 0);
    setTemplParsOwnTmpl(list, owner);
    setTemplParsOwnBlock(list, scope);
    setTemplParsExport(list, exportFlag != 0);
    return list;
}

namespace {

// Call this only once p has become a Cnst or a Var, because the flag and the pack record are
// stored in fields specific to the kind. The flag is written for a non-pack too, but only a pack
// gets a PackInfo.
void setParameterPack(SmallObject *p, bool pack) {
    if (getObMode(p) == ObCnst)
        setCnstPack(p, pack);
    else if (getObMode(p) == ObVar)
        setVarPack(p, pack);
    if (!pack)
        return;
    // No body until arguments bind the pack.
    auto *info = new (AllocTTT) PackInfo();
    if (getObMode(p) == ObCnst)
        setCnstPackInfo(p, info);
    else
        setVarPackInfo(p, info);
}

// The kind is set first because the setters after it write the fields of a Cnst. A null
// defaultValue means that the parameter has no default.
void makeConstant(SmallObject *p, TypeElem *type, Node *defaultValue) {
    setObMode(p, ObCnst);
    setCnstType(p, type);
    setCnstStorage(p, ST_AUTO);
    setCnstDefaultValue(p, defaultValue);
    setCnstAccess(p, AC_NONE);
}

} // namespace

// Errors are reported without giving the parameter up, so it keeps its position in the list and
// later parameters keep theirs. Null is returned only when the declarator is missing or carries no
// object, and then the specifier errors have already been given.
SmallObject *TemplateParameter(Specs specs, TSP *declarator, Node *defaultValue) {
    SmallObject *p = declarator != nullptr ? declarator->object : nullptr;
    const uint64_t bits = specs.bits;
    if (IsIn(bits, SP_DEFINES_TYPE)) {
        RemoveClassOrEnum();
        MakeError(errorTypeInTemplateParam, nullptr);
    }
    if (IsIn(bits, SP_STATIC | SP_EXTERN)) {
        MakeError(errorStaticExternInParameter, nullptr, "");
        // Takes the refused specifier out of the running count again; the friend count below is
        // handled likewise.
        if (IsIn(bits, SP_STATIC))
            --wasStatic();
    }
    if (IsIn(bits, SP_FRIEND | SP_INLINE | SP_VIRTUAL)) {
        MakeError(errorSpecifierInTemplateParam, nullptr);
        if (IsIn(bits, SP_FRIEND) && wasFriend() > 0)
            --wasFriend();
    }
    // The pack mark is moved from the declarator into a local before the type chain is built, so
    // the chain describes one element. The mark is put on the parameter itself at the end, by
    // setParameterPack.
    const bool pack = declarator != nullptr && declarator->pack != 0;
    if (declarator != nullptr)
        declarator->pack = 0;
    TypeElem *type =
        declarator != nullptr ? MakeTypeChain(specs, declarator, false, false) : nullptr;
    // An array whose element type the refused declaration left out (a class template
    // specialisation named in the header) is no type: the parameter is reported below and
    // stands as int.
    if (type != nullptr) {
        const int code = NUM(Btype(type), true);
        if ((code == TT_ARRAY || code == TT_ARRAY_PRE) &&
            NextCode(Btype(type), false, true) == nullptr)
            type = nullptr;
    }
    if (type != nullptr)
        type = toPointer(Btype(type));
    // The default is dropped as well as reported, so the pack is stored without one and
    // checkParameters does not later take it for a defaulted parameter.
    if (defaultValue != nullptr && pack) {
        MakeError(errorPackDefault, defaultValue);
        defaultValue = nullptr;
    }
    if (p == nullptr)
        return nullptr;
    if (type == nullptr || !CheckNontypeType(type)) {
        const std::string text = type != nullptr ? VerbalizeType(type, false, false, true) : "";
        if (getObXIdent(p) != nullptr)
            MakeError(errorNontypeParamType, nullptr, text.c_str(), getObXIdent(p)->text);
        else
            MakeError(errorNontypeParamTypeUnnamed, nullptr, text.c_str());
        // A refused type is replaced by int so that the rest of the header and its uses still find
        // a complete parameter. For example, "double D" is reported and then stands as an int
        // constant, with its default kept.
        makeConstant(p, getFundamentalType(TP_INT), defaultValue);
    } else if (grpINTEGRAL(Btype(type))) {
        // "int N = 3" takes this path and becomes a constant, whereas "int *P" fails the integral
        // test and becomes a Var without linkage.
        makeConstant(p, type, defaultValue);
    } else {
        setObMode(p, ObVar);
        setVarStorage(p, ST_AUTO);
        setVarLinkage(p, LK_NONE);
        setVarType(p, type);
        setVarDefaultValue(p, defaultValue);
        if (declarator != nullptr)
            DestroyTypeSpec(declarator);
    }
    setParameterPack(p, pack);
    // The name enters lookup only after kind, type and pack state are set. An unnamed parameter is
    // not entered but still counts by position.
    if (getObXIdent(p) != nullptr)
        AddHashChain(p);
    return p;
}

// Gives each non-type parameter the node that stands for it and turns function and unsized array
// types into pointers. Type parameters are passed over, and a list that is null or of another kind
// is ignored.
void ProcessTemplateParameters(SmallObject *list) {
    if (list == nullptr || getObMode(list) != ObTemplPars)
        return;
    // The count is the stored number modulo 1000, so a stored 1002 walks two parameters. Every
    // reader of NumPars here must reduce it the same way.
    const int n = getTemplParsNumPars(list) % 1000;
    for (int i = 1; i <= n; ++i) {
        SmallObject *p = GetTemplateParameter(list, i);
        if (p == nullptr)
            continue;
        TypeElem *type = nullptr;
        if (getObMode(p) == ObCnst)
            type = getCnstType(p);
        else if (getObMode(p) == ObVar)
            type = getVarType(p);
        else
            continue;
        if (type == nullptr)
            continue;
        setObBackRef(p, CreateTemplateParNode(p));
        Btype b(type);
        TypeElem *adjusted = type;
        // A function type such as int(char) becomes int(*)(char). An array whose SIZ is 0 becomes
        // a pointer to its element type; other arrays keep their type.
        if (grpFUNC(b))
            adjusted = addPtr(b);
        else if (grpARRAY(b) && SIZ(b) == 0)
            adjusted = addPtr(Btype(NextCode(b, true, true)));
        if (adjusted == type)
            continue;
        if (getObMode(p) == ObCnst)
            setCnstType(p, adjusted);
        else
            setVarType(p, adjusted);
    }
}

// Balances the level raised at the opening bracket. CreateStartWord takes a level of 2 or more for
// a nested header, so an unbalanced level would give a later list a typedef scope it should not
// have.
void processRightAngle() {
    DecTemplateHeaderLevel();
    if (parserQueries.setState != nullptr)
        parserQueries.setState(4);
}

namespace {

bool isMemberFunctionKind(SmallObject *o) {
    return getObMode(o) == ObFunMemb || getObMode(o) == ObFunConv;
}

// The checks of a list with parameters against the entity declared under it.
void checkParameters(SmallObject *list, SmallObject *entity) {
    const int n = getTemplParsNumPars(list) % 1000;
    // Only a primary class template must have its pack last. Function templates may deduce the
    // parameters after a pack, and partial specialisations have rules of their own.
    const bool classTemplate = getObMode(entity) == ObClass && !isPartialSpec(entity);
    bool packSeen = false;
    bool defaultSeen = false;
    for (int i = 1; i <= n; ++i) {
        SmallObject *p = GetTemplateParameter(list, i);
        if (p == nullptr)
            continue;
        // Tested before packSeen is updated for p, so the pack itself passes and each parameter
        // after it is reported: in "class... T, class U" the error comes at U.
        if (packSeen && classTemplate)
            MakeError(errorPackNotLast, nullptr);
        const bool pack = getPack(p);
        const bool typeParam = getObMode(p) == ObTypedef;
        const bool hasDefault =
            typeParam ? getTypedefDefaultType(p) != nullptr
                      : (getObMode(p) == ObVar || getObMode(p) == ObCnst) && getDefaultValue(p);
        // Once one parameter has a default, those after it need one too: "class T = int, class U"
        // is reported at U. A pack is exempt, as is whatever follows it. An unnamed parameter is
        // identified by its position i.
        if (defaultSeen && !packSeen && !hasDefault && !pack) {
            XSYM *name = getObXIdent(p);
            const char *text = VerbalizeObject(p, false, true, false);
            if (typeParam) {
                if (name != nullptr)
                    MakeError(errorTemplateParamNoDefaultType, nullptr, name->text);
                else
                    MakeError(errorTemplateParamNoDefaultTypeAt, nullptr, text, i);
            } else if (name != nullptr) {
                MakeError(errorTemplateParamNoDefault, nullptr, name->text);
            } else {
                MakeError(errorTemplateParamNoDefaultAt, nullptr, text, i);
            }
        }
        if (hasDefault)
            defaultSeen = true;
        if (pack)
            packSeen = true;
        // Identifiers are compared as XSYM pointers, not as text, and unnamed parameters or
        // entities are left out.
        if (getObXIdent(p) != nullptr && getObXIdent(entity) != nullptr &&
            getObXIdent(p) == getObXIdent(entity))
            MakeError(errorTemplateParamNamedLikeTemplate, nullptr, getObXIdent(p)->text);
        setObHidden(p, p);
    }
}

void saveTree(SmallObject *entity) {
    if (Node *tree = getObBackRef(entity))
        SaveInstantiationTree(tree, false, false);
}

} // namespace

// The cases are tried in a fixed order, and most end the work: no entity, explicit instantiation,
// loosely checked specialisation, a list with parameters, and last an empty list.
void PostProcessTemplate(SmallObject *list, SmallObject *entity, bool specialization) {
    Templates.HeaderChecked(false);
    if (entity == nullptr) {
        Templates.CheckNonAssoc();
        return;
    }
    if (TemplateStack::ExplInstDeclared()) {
        if (getFeature(featureUnassociatedInstantiation) && Templates.NonAssoc())
            MakeExplicitInstantiation(entity, false);
        else
            Templates.CheckNonAssoc();
        CheckFullSpecScope(entity, false);
        return;
    }
    Templates.CheckNonAssoc();
    // Done ahead of the later returns, so the tree is saved whichever of them is taken. The flag
    // computed near the end repeats this condition and must stay in step with it.
    if (isFunction(entity) && isFunctionByTemplate(entity))
        saveTree(entity);
    if (getFeature(featureLooseSpecializations) && specialization) {
        CheckFullSpecScope(entity, false);
        if (getFeature(featureInstanceParameterSwitch))
            SwitchTemplateParameters(entity, 0);
        return;
    }
    // A list object whose kind is ObNone no longer describes parameters, so the list is fetched
    // through the entity, or through the owning class for a member variable.
    if (list != nullptr && getObMode(list) == ObNone) {
        SmallObject *owner = getObMode(entity) == ObVarMemb ? getMembOwner(entity) : entity;
        list = templateParameterList(owner);
    }
    if (list == nullptr || getObMode(list) != ObTemplPars)
        return;
    if (getObMode(entity) == ObFunMemb && isDtor(entity) && isTemplate(entity))
        MakeError(errorDestructorTemplate, nullptr, VerbalizeObject(entity, false, false, true));
    SmallObject *cls = isMemberFunctionKind(entity) ? getMembOwner(entity) : nullptr;
    if (getTemplParsNumPars(list) % 1000 > 0) {
        if (getObMode(entity) == ObClass && isClassByTemplate(entity))
            MakeError(errorParamsInExplicitInstantiation, nullptr,
                      VerbalizeObject(entity, false, false, true));
        checkParameters(list, entity);
        // A member function defined outside its class template, as in "template<class T> void
        // A<T>::f()", is no template itself and takes over the parameters of its class.
        if (isMemberFunctionKind(entity) && !isTemplate(entity) && cls != nullptr &&
            isTemplate(cls))
            setTmplPar(entity, getTmplPar(cls));
        if (isMemberFunctionKind(entity) && cls != nullptr && !isTemplate(cls) &&
            !IRI::isInTemplate(cls) && getStorage(entity) == ST_VIRTUAL) {
            MakeError(errorVirtualMemberTemplate, getObBackRef(entity),
                      VerbalizeObject(entity, false, false, true));
            // After the error the function is demoted to an ordinary member, so that later code
            // does not treat a member template as virtual.
            setStorage(entity, ST_MEMBER);
        }
        return;
    }
    // template<>: an explicit specialisation.
    if (isTemplate(entity))
        return;
    if (fromTemplate(entity)) {
        // A specialisation such as "template<> void f<int>()" has no parameters left to bind, so
        // the entity and the empty list are detached from each other.
        setTmplPar(entity, nullptr);
        setTemplParsOwnTmpl(list, nullptr);
        if (!(getFeature(featureLooseSpecializations) && getObMode(entity) == ObClass))
            CheckFullSpecScope(entity, false);
        if (getFeature(featureInstanceParameterSwitch))
            SwitchTemplateParameters(entity, 0);
    }
    // A member function made from a template has had its tree saved above: a tree saved twice
    // would be linked into the unit twice.
    SmallObject *owner = getMembOwner(entity);
    const bool saved = isFunction(entity) && isFunctionByTemplate(entity);
    // Covers members of a class instance, such as "template<> int A<int>::x = 1", whose tree has
    // not been saved yet.
    if ((getObMode(entity) == ObVarMemb || isMemberFunctionKind(entity)) && !saved &&
        owner != nullptr && getObMode(owner) == ObClass && isClassByTemplate(owner))
        saveTree(entity);
}

// A non-type parameter may not be of void, class, floating or null-pointer type.
bool CheckNontypeType(TypeElem *type) {
    if (type == nullptr)
        return false;
    Btype b(type);
    // The test lists what is refused, so every other kind of type passes, pointers and references
    // among them. TemplateParameter reports the refusal.
    return !(classVOID(b) || grpCLASS(b) || grpREAL(b) || grpNULLPTR(b));
}

} // namespace QOR::FEC
