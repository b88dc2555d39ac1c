// Member functions and conversion functions declared in a class body, and the qualified friend
// declarations of another class's member: the member's kind, mode and attributes, its implicit
// object parameter "this", and the search for the earlier declaration it repeats.
//
// A member function is redeclared only out of its class, never inside it: a second declaration
// of the same signature in the class body is a duplicate. A friend declaration of a member of a
// complete class names a member that must already be declared there; the befriending class then
// records that member as its friend.

#include "compiler/front/semantics/ClassEnum.h"

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/base/kernel/FrontEndServices.h"
#include "compiler/front/lexer/Words.h"
#include "compiler/front/semantics/DeclarationServices.h"
#include "compiler/front/semantics/Declarations.h"
#include "compiler/front/semantics/LookUp.h"
#include "compiler/front/semantics/Multicore.h"
#include "compiler/front/semantics/Namespace.h"
#include "compiler/front/semantics/ParserServices.h"
#include "compiler/front/semantics/Semantics.h"
#include "compiler/front/semantics/SpecialFuns.h"
#include "compiler/front/semantics/Table.h"
#include "compiler/front/semantics/Templates.h"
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

#include <set>
#include <string>
#include <vector>

namespace QOR::FEC {

using namespace IRI;

namespace {

XSYM *nameOf(SmallObject *o) { return o != nullptr ? getObXIdent(o) : nullptr; }

std::string text(SmallObject *o) { return VerbalizeObject(o, false, false, false); }

bool isClass(SmallObject *o) { return o != nullptr && getObMode(o) == ObClass; }

bool isMemberKind(ObModeE kind) { return kind == ObFunMemb || kind == ObFunConv; }

bool rejected(SmallObject *f) {
    const ObModeE kind = getObMode(f);
    return kind == ObUndefined || kind == ObRejectedFun || kind == ObRejectedFunMemb ||
           kind == ObRejectedFunConv;
}

SmallObject *reject(SmallObject *f) {
    setObMode(f, getObMode(f) == ObFun ? ObRejectedFun : ObRejectedFunMemb);
    return f;
}

SmallObject *duplicate(SmallObject *f) {
    if (!rejected(f))
        MakeErrorBlock(nullptr, nameOf(f));
    return reject(f);
}

// A free slot for the object parameter: an unnamed parameter without type.
bool freeSlot(SmallObject *o) {
    return o != nullptr && getObMode(o) == ObFormPar && getObXIdent(o) == nullptr &&
           getFormParType(o) == nullptr;
}

// The parameters now belong to a definition or to a declaration that is finished.
void clearPrototypes(SmallObject *f) {
    BlockTables *block = getBlock(f);
    for (int i = getFirstParNum(f); block != nullptr && i <= GiveBlockSize(block); ++i)
        if (SmallObject *p = FunctionParam(f, i); p != nullptr)
            setFormParPrototype(p, false);
}

// Creates f's parameter block from its type: the object parameter slot first when withThis,
// then one parameter (storage 1) per parameter of the type. The class owns the block.
BlockTables *createParameters(SmallObject *f, SmallObject *cls, bool withThis) {
    TypeElem *type = getType(f);
    const int n = type != nullptr ? getNumPars(Btype(type)) : 0;
    BlockTables *block = InitFunction(f, n + (withThis ? 1 : 0), cls);
    for (int i = 0; i < n; ++i) {
        SmallObject *p = GiveObjectByNum(i + (withThis ? 1 : 0), block);
        setFormParType(p, getParamType(Btype(type), i));
        setFormParMode(p, ST_AUTO);
    }
    return block;
}

// Takes the object parameter out of f's block: a static member defined out of its class was
// read with room for one, which it has not, so that its parameters line up with the
// declaration's.
void dropObjectParameter(SmallObject *f) {
    BlockTables *block = getBlock(f);
    SmallObject *self =
        block != nullptr && GiveBlockSize(block) > 0 ? GiveObjectByNum(0, block) : nullptr;
    if (self == nullptr || getObMode(self) != ObFormPar || getObXIdent(self) != NameThis)
        return;
    DelFromHash(self, block);
    const int n = GiveBlockSize(block);
    for (int i = 0; i + 1 < n; ++i)
        *GiveObjectPointerByNum(i, block) = GiveObjectByNum(i + 1, block);
    decBlockSize(block);
    if (getObMode(f) == ObFunMemb)
        setFunMembMode(f, ST_STATIC);
}

// Puts a free slot for the object parameter in front of the parameters of the block: a member
// refused as static (a static constructor) was read without one.
SmallObject *insertObjectParameter(BlockTables *block) {
    SmallObject *added = ReserveObject(block, ObFormPar);
    const int n = GiveBlockSize(block);
    for (int i = n - 1; i > 0; --i)
        *GiveObjectPointerByNum(i, block) = GiveObjectByNum(i - 1, block);
    *GiveObjectPointerByNum(0, block) = added;
    return added;
}

} // namespace

void setFunctionAttributes(SmallObject *f, uint64_t modifiers) {
    unsigned attributes = 0;
    if (modifiers & 0x8)
        attributes |= 1;
    if (modifiers & 0x20)
        attributes |= 2;
    if (modifiers & 0x10)
        attributes |= 4;
    if (getObMode(f) == ObFunMemb)
        setFunMembFAttr(f, getFunMembFAttr(f) | attributes);
    else if (getObMode(f) == ObFunConv)
        setFunConvFAttr(f, getFunConvFAttr(f) | attributes);
    else if (getObMode(f) == ObFun)
        setFunFAttr(f, getFunFAttr(f) | attributes);
}

void setFunctionMemberAttributes(SmallObject *f, uint64_t modifiers) {
    unsigned attributes = 0;
    if (modifiers & 0x2000)
        attributes |= 1;
    if (modifiers & 0x4000)
        attributes |= 2;
    if (modifiers & 0x40000)
        attributes |= 4;
    if (modifiers & 0x80000)
        attributes |= 8;
    if (getObMode(f) == ObFunMemb)
        setFunMembFMAttr(f, getFunMembFMAttr(f) | attributes);
    else if (getObMode(f) == ObFunConv)
        setFunConvFMAttr(f, getFunConvFMAttr(f) | attributes);
}

SmallObject *FormThisLow(SmallObject *slot, BlockTables *block, TypeElem *type) {
    if (block == nullptr)
        return nullptr;
    if (slot == nullptr)
        slot = ReserveObject(block, ObFormPar);
    setObMode(slot, ObFormPar);
    setObXIdent(slot, NameThis);
    setFormParMode(slot, ST_AUTO);
    setFormParType(slot, type);
    setFormParUsed(slot, true);
    setFormParScope(slot, block);
    IncludeInHashChain(block, slot);
    return slot;
}

void FormThis(SmallObject *f, bool isConst, bool isVolatile) {
    SmallObject *cls = DisplayTop();
    BlockTables *block = getBlock(f);
    if (block == nullptr)
        block = createParameters(f, isClass(cls) ? cls : nullptr, true);
    TypeElem *type = nullptr;
    if (isClass(cls)) {
        TypeElem *object = getClassType(cls);
        if (isConst)
            object = addConst(object);
        if (isVolatile)
            object = addVolat(object);
        type = addConst(addPtr(object));
    } else {
        type = getFundamentalType(TP_INT);
    }
    SmallObject *slot = GiveBlockSize(block) > 0 ? GiveObjectByNum(0, block) : nullptr;
    if (slot != nullptr && getObMode(slot) == ObFormPar && getObXIdent(slot) == NameThis)
        return;
    if (slot != nullptr && !freeSlot(slot))
        slot = insertObjectParameter(block);
    FormThisLow(slot, block, type);
}

SmallObject *FunctionMemberDeclaration(SmallObject *f, Node *templateArguments, uint64_t mask,
                                       TCCODE *code, TypeElem *type, BlockTables *parameters,
                                       Node *exceptions, uint64_t modifiers, int lexem) {
    const bool underHeader = Templates.NonAssoc();
    // 1. C++ linkage; a pack expansion is no type of a member.
    if (type != nullptr && getFunLink(type) == LK_NONE)
        type = setFunLink(type, LK_CPP, false, 0);
    if (type != nullptr && grpPACK(type)) {
        MakeError(errorIllegalPackExpansion, nullptr);
        setObMode(f, ObUndefined);
        return f;
    }
    SmallObject *cls =
        GetOwner(getBlock(DisplayTop()) != nullptr ? getBlock(DisplayTop()) : CurrentScope());
    if (!isClass(cls))
        cls = CurrentClass();
    const bool isFriend = IsIn(mask, SP_FRIEND);
    // A member of a class template defined outside it names the template with the header's
    // parameters (`A<T> A<T>::f()`); bound to the class's own, as the type inside it is.
    if (type != nullptr && !isFriend && isClass(cls) && !getForward(cls) && IRI::isTemplate(cls))
        type = SimplifyType(type);
    // 2. The kind; a name that already names another kind of member is a duplicate.
    XSYM *name = nameOf(f);
    const ObModeE kind = name == NameOperator ? ObFunConv : ObFunMemb;
    if (!isFriend && isClass(cls) && getForward(cls) && name != nullptr) {
        for (SmallObject *e =
                 FindInScope(getClassLocals(cls), name, SK_ORDINARY, false, true, false, false);
             e != nullptr; e = e->hashChain) {
            // A using-declaration that waits for the instance may name functions.
            if (e == f || nameOf(e) != name ||
                (getObMode(e) == ObAcc && getAccOrigin(e) == nullptr))
                continue;
            SmallObject *named = getObMode(e) == ObAcc ? PassAccmods(e) : e;
            const ObModeE k = named != nullptr ? getObMode(named) : ObNone;
            if (k == ObClass || k == ObEnum || k == ObNone)
                continue;
            if (!isMemberKind(k) && !rejected(named)) {
                if (getObMode(f) != ObUndefined)
                    MakeErrorBlock(nullptr, name);
                break;
            }
        }
    }
    // 3. Mode and the member's words.
    const bool declaredStatic = IsIn(mask, SP_STATIC);
    StorageE mode = declaredStatic ? ST_STATIC : IsIn(mask, SP_VIRTUAL) ? ST_VIRTUAL : ST_MEMBER;
    int ctorDtor = IsIn(mask, SP_CTOR) ? 1 : IsIn(mask, SP_DTOR) ? 2 : 0;
    setObMode(f, kind);
    if (kind == ObFunMemb) {
        setFunMembMode(f, mode);
        setFunMembLocals(f, parameters);
        setFunMembForward(f, true);
        setFunMembAccess(f, accessInForce());
        setFunMembPureVirtual(f, false);
        setFunMembInline(f, IsIn(mask, SP_INLINE) ? 1 : 0);
        setFunMembAccessLocals(f, 0);
        setFunMembExceptions(f, exceptions);
        setFunMembType(f, type);
        setFunMembCtorDtor(f, ctorDtor);
        setFunMembExplCtor(f, false);
        setFunMembGenerated(f, false);
    } else {
        setFunConvMode(f, mode);
        setFunConvLocals(f, code != nullptr && BLK(code[1]) != nullptr ? BLK(code[1]) : parameters);
        setFunConvExceptions(f, code != nullptr && NDE(code[3]) != nullptr ? NDE(code[3])
                                                                           : exceptions);
        setFunConvForward(f, true);
        setFunConvAccess(f, accessInForce());
        setFunConvPureVirtual(f, false);
        setFunConvInline(f, IsIn(mask, SP_INLINE) ? 1 : 0);
        setFunConvAccessLocals(f, 0);
        setFunConvType(f, type);
        setFunConvGenerated(f, false);
    }
    // 5. The header in front of the member makes it a member template, or (`template<>`) an
    // explicit specialisation.
    bool specialisation = false;
    if (underHeader) {
        // A friend's qualification is no scope of this declaration: it is not checked.
        Templates.LinkTemplate(f, nullptr, isFriend ? -1 : CurrentLevel(), &specialisation, false);
        if (isTemplate(f) && templateArguments != nullptr) {
            MakeError(errorTemplateIdNotSpecialization, nullptr);
            templateArguments = nullptr;
        }
        if (specialisation && templateArguments == nullptr)
            templateArguments = CreateNode(N_LIST);
        if (isTemplate(f) && mode == ST_VIRTUAL) {
            MakeError(errorVirtualMemberTemplate, nullptr, text(f).c_str());
            mode = ST_MEMBER;
            if (kind == ObFunMemb)
                setFunMembMode(f, mode);
            else
                setFunConvMode(f, mode);
        }
    }
    // 4. Attributes from the modifier word.
    setFunctionAttributes(f, modifiers);
    setFunctionMemberAttributes(f, modifiers);
    // 6. = delete, = default.
    if (lexem == kDeleteLexem)
        setDeleted(f, true);
    else if (lexem == kDefaultLexem && kind == ObFunMemb)
        setFunMembDefaulted(f, true);
    // 7. The owner, and the parameter block, which f now owns.
    if (isClass(cls))
        setMembOwner(f, cls);
    BlockTables *block = getBlock(f);
    if (block != nullptr) {
        SmallObject *owner = GetOwner(block);
        if (owner != nullptr && owner != f && getObMode(owner) == ObFun &&
            getType(owner) == nullptr)
            setObMode(owner, ObNone);
        StoreOwner(block, f);
    }
    // 8. The DSP memory spaces of a multicore program.
    if (multicore()) {
        if (isClass(cls) && isDsp(cls, false)) {
            // A member of a DSP class works in the DSP space, and belongs to its class's root.
            type = propagateDsp(type);
            if (kind == ObFunMemb) {
                setFunMembType(f, type);
                if (ctorDtor == 0)
                    setFunMembDspRoot(f, getClassDspRoot(cls));
            } else {
                setFunConvType(f, type);
                setFunConvDspRoot(f, getClassDspRoot(cls));
            }
        } else {
            checkDsp(type, isDspMode());
        }
    }
    // 9. Operator functions are checked; allocation and deallocation functions are static.
    const bool staticOperator = kind == ObFunMemb && CheckOperatorFunction(f);
    if (getObMode(f) == ObRejectedFunMemb)
        return f;
    // 10. The function type's qualifiers go into the mask.
    const bool isConst = type != nullptr && getFunC(type);
    const bool isVolatile = type != nullptr && getFunV(type);
    if (isConst)
        mask |= 0x2000000;
    if (isVolatile)
        mask |= 0x4000000;
    // 11, 12. The parameters, with the object parameter of a non-static member.
    const bool hasThis = !declaredStatic && !staticOperator;
    if (block == nullptr && type != nullptr && getNumPars(Btype(type)) > 0)
        block = createParameters(f, cls, hasThis);
    if (hasThis) {
        FormThis(f, isConst, isVolatile);
    } else {
        if (declaredStatic && (isConst || isVolatile))
            MakeError(errorStaticMemberCv, nullptr);
        if (declaredStatic && type != nullptr && getFunRef(type) != RQ_NONE)
            MakeError(errorStaticMemberRefQualifier, nullptr, text(f).c_str());
        if (getBlock(f) == nullptr)
            createParameters(f, cls, false);
    }
    // 14. A virtual member makes its class polymorphic.
    if (mode == ST_VIRTUAL && isClass(cls))
        setClassVirtFunc(cls, true);
    // 15, 16. Friends: a friend destructor, and the class whose member is befriended.
    if (isFriend && IsIn(mask, SP_DTOR) && kind == ObFunMemb)
        setFunMembCtorDtor(f, ctorDtor = 2);
    SmallObject *befriending = nullptr;
    BlockTables *search = nullptr;
    if (isFriend) {
        // The back reference names the befriending class; the member is searched in the class
        // that qualifies its name, whose scope is open. Any other back reference is the scope
        // to search, and the befriending class is the current one.
        auto *named = reinterpret_cast<SmallObject *>(getObBackRef(f));
        if (isClass(named)) {
            befriending = named;
        } else {
            befriending = CurrentClass();
            if (named != nullptr && getBlock(named) != nullptr)
                search = getBlock(named);
        }
        // The friend of a class in a template waits in its friend block for the instance.
        if (befriending != nullptr && IRI::isInTemplate(befriending)) {
            // The copy's back reference holds its explicit template arguments only.
            setObBackRef(f, nullptr);
            placeIntoFriendBlockSpecial(getFriendBlock(befriending), search, f, templateArguments,
                                        befriending, true);
            DestroyLastObject(f, CurrentScope());
            return nullptr;
        }
    }
    // 17. Constructors return the object's address; only they are named like the class.
    if (isClass(cls) && kind == ObFunMemb) {
        XSYM *className = ClassOriginName(cls);
        if (className == nullptr)
            className = nameOf(cls);
        if (ctorDtor == 1 && type != nullptr) {
            Btype ret = addPtr(getClassType(cls));
            std::vector<Btype> pars;
            const int n = getNumPars(Btype(type));
            for (int i = 0; i < n; ++i)
                pars.push_back(getParamType(Btype(type), i));
            type =
                addFunType(n, ret, pars.data(), getAllDefs(type), getEllipsis(Btype(type)),
                           getFunC(Btype(type)), getFunV(Btype(type)), getFunLink(Btype(type)),
                           getFunModf(Btype(type)), getFunRef(Btype(type)), getFunExceptions(type));
            setFunMembType(f, type);
        } else if (ctorDtor == 0 && name != nullptr && name == className) {
            MakeError(errorCtorReturnsValue, nullptr);
        }
        if (ctorDtor != 0 && className != nullptr && className != name)
            setObXIdent(f, className);
    }
    // 18. The attributes of the declaration.
    lookAttributes(getObUsAttr(f), f, kAllowNoReturn | kAllowCarriesDependency);
    // 19. The earlier declaration this one repeats.
    SmallObject *r = FindSameFunction(kind, mask, f, search, templateArguments, LK_CPP, false,
                                      isFriend, nullptr);
    // 20. The befriending class records the member.
    if (isFriend) {
        if (r == nullptr || r == f) {
            MakeError(errorFriendNoMatch, nullptr);
        } else if (befriending != nullptr) {
            FormFriend(r, befriending, nullptr, false);
            placeIntoFriendBlock(getFriendBlock(befriending), r, befriending);
        }
    }
    if (underHeader)
        Templates.PostProcessing(r, isFriend);
    // 21. The prototype marks.
    if (r != nullptr && !rejected(r))
        clearPrototypes(r);
    return r;
}

// ---- The search among the members of a class ----

SmallObject *FindSameMember(int kind, uint64_t mask, SmallObject *f, BlockTables *block,
                            Linkage linkage, bool qualifiedFriend, Node *templateArguments) {
    // A member template is compared with the member templates of its name only, its
    // parameters matched by position with the candidate's.
    const bool fTemplate = isTemplate(f);
    SmallObject *fList = fTemplate ? getTmplPar(f) : nullptr;
    SmallObject *cls = getMembOwner(f);
    if (!isClass(cls))
        cls = CurrentClass();
    if (!isClass(cls))
        return f;
    const bool complete = !getForward(cls);
    // Template arguments name an instance of a member template; so does an explicit
    // instantiation without them, deduced, except in a class made from a template, where it
    // names a member made with the class.
    const bool specialisationSearch =
        templateArguments != nullptr ||
        (TemplateStack::ExplInstDeclared() && !isClassByTemplate(cls));
    const int ctorDtor = kind == ObFunMemb ? getCtorDtor(f) : 0;
    BlockTables *search = block != nullptr ? block : getClassLocals(cls);
    XSYM *name = nameOf(f);
    SmallObject *head = nullptr;
    SmallObject *first = name != nullptr
                             ? FindInScope(search, name, SK_ORDINARY, false, true, false, false)
                             : nullptr;
    SmallObject *match = nullptr;
    // The instances of member templates that a specialisation may name.
    ObjectsByCreation instances;
    bool templateCandidate = false;
    for (SmallObject *c = SkipUselessFunctions(search, first, head); c != nullptr;
         c = SkipUselessFunctions(search, c->hashChain, head)) {
        if (c == f || nameOf(c) != name)
            continue;
        if (getObMode(c) == ObAcc) {
            // A member of the same signature hides a using-declaration of a base's member,
            // also one declared before it: the declaration leaves the name's hash chain and
            // becomes a dummy on the overload chain, which no call takes.
            SmallObject *named = PassAccmods(c);
            if (!qualifiedFriend && named != nullptr && EQFunctions(named, f)) {
                DelFromHash(c, search);
                makeDummy(c);
            }
            continue;
        }
        if (getObMode(c) != ObModeE(kind))
            return duplicate(f);
        if (getMembOwner(c) != nullptr && !sameClass(getMembOwner(c), cls))
            continue;
        if (kind == ObFunMemb && getCtorDtor(c) != ctorDtor)
            continue;
        // The constructors the compiler makes (forwarding and inheriting ones) are never what a
        // declaration of the user redeclares.
        if (ctorDtor == 1 && (getFunMembNoCtorInits(c) || getFunMembFromUsing(c)))
            continue;
        if (ctorDtor == 2) {
            if (!complete)
                return duplicate(f);
            match = c;
            break;
        }
        if (specialisationSearch && !fTemplate && isTemplate(c)) {
            templateCandidate = true;
            if (SmallObject *inst = specDeduction(c, f, templateArguments, getType(c), getType(f)))
                instances.insert(inst);
            continue;
        }
        if (specialisationSearch && !fTemplate)
            continue;
        if (isTemplate(c) != fTemplate)
            continue;
        if (fTemplate && !CompareTemplates(fList, getTmplPar(c), false, false))
            continue;
        EQTypesContext context;
        context.first = fList;
        context.second = fTemplate ? getTmplPar(c) : nullptr;
        EQTypesContext *in = fTemplate ? &context : nullptr;
        TypeElem *ft = getType(f);
        TypeElem *ct = getType(c);
        const FunDiff diff = kind == ObFunConv ? CompareConversionParameterTypes(ft, ct, in)
                                               : CompareParameterTypes(ft, ct, in);
        if (diff.all()) {
            match = c;
            break;
        }
        if (diff.parsqual()) {
            if (!diff.ret() || !EQTypes(getRetType(Btype(ft)), getRetType(Btype(ct)), in)) {
                // Member templates that differ in their return types are overloads.
                if (fTemplate)
                    continue;
                MakeError(errorRedeclarationMismatch, nullptr, text(c).c_str());
                return reject(f);
            }
            match = c;
            break;
        }
        if (diff.pars()) {
            // Only the qualifiers differ: an overload, unless static and non-static meet or only
            // one of the two has a ref-qualifier.
            const bool fStatic = getStorage(f) == ST_STATIC;
            const bool cStatic = getStorage(c) == ST_STATIC;
            if (fStatic != cStatic)
                MakeError(errorStaticSameParameters, nullptr, text(f).c_str());
            else if ((getFunRef(ft) == RQ_NONE) != (getFunRef(ct) == RQ_NONE))
                MakeError(errorRefQualifierMix, nullptr, text(f).c_str());
        }
    }
    if (specialisationSearch && templateCandidate) {
        // A specialisation merges into the instance it names, never into a member by its
        // signature.
        if (instances.empty()) {
            MakeError(errorSpecializationMatchesNoTemplate, nullptr, text(f).c_str());
            return f;
        }
        // An explicit instantiation names the instance as it is, whatever made it before.
        match = specialisedInstance(instances, templateArguments,
                                    qualifiedFriend || TemplateStack::ExplInstDeclared());
        if (match == nullptr)
            return f;
    }
    if (match != nullptr) {
        SmallObject *matchList = fTemplate ? getTmplPar(match) : nullptr;
        const bool rewrite = fTemplate && Templates.needSuppress(matchList);
        if (getStorage(match) == ST_STATIC && getStorage(f) != ST_STATIC)
            dropObjectParameter(f);
        if (ProcessSameFunction(f, match, kind, mask, linkage, search, false, rewrite) == 1)
            return duplicate(f);
        // The earlier member now stands for both; f leaves the block it was declared in, and
        // the parameters of its header become forwards of the earlier ones.
        BlockTables *fb = getBlock(f);
        if (fb != nullptr && fb == getBlock(match))
            StoreOwner(fb, match);
        DestroyLastObject(f, CurrentScope());
        if (fTemplate)
            Templates.SuppressTemplateParameters(matchList, f);
        return match;
    }
    if (complete) {
        MakeError(errorNotAMember, nullptr, text(f).c_str(), text(cls).c_str());
        return reject(f);
    }
    // A new member. Once a parameter has a default argument, every later one has one.
    std::vector<SmallObject *> memberParameters;
    BlockTables *params = getBlock(f);
    for (int i = getFirstParNum(f); params != nullptr && i <= GiveBlockSize(params); ++i)
        if (SmallObject *p = FunctionParam(f, i); p != nullptr)
            memberParameters.push_back(p);
    checkLaterDefaultArguments(memberParameters);
    setLinkage(f, linkage);
    if (kind == ObFunMemb)
        setOverload(f, head != f ? head : nullptr);
    IncludeInHashChain(search, f);
    return f;
}

} // namespace QOR::FEC
