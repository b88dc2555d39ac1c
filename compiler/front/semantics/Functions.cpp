// The declarations of functions that are not members of the class being defined, the search of
// every function declaration for the earlier declaration it repeats, and the completion of a
// function definition.
//
// A declaration either merges into an earlier function of the same signature (the earlier
// object then stands for both, and the new one is withdrawn from its block), joins the overload
// chain of its name as a new function, or is rejected: a rejected function (kind 18) keeps its
// object so that its body can still be parsed, but no lookup finds it.
//
// In C, a function declared without parameters is unprototyped (no parameters and an
// ellipsis); it matches any later declaration with the same return type, and takes the later
// one's type and parameters. A function declared implicitly at its call is such a declaration.
//
// A friend named without qualifier in a class body is declared in the nearest enclosing
// namespace or function, hidden from ordinary lookup there, and the class records it as its
// friend; a friend template declared there takes its parameters along. A function template is
// compared with the templates of its name only; an explicit specialisation merges into the
// instance of the template it names (TemplatesFunctionSpecs.cpp), and so does an explicit
// instantiation, which the end of the declaration then makes.

#include "compiler/front/semantics/Declarations.h"

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/base/kernel/FrontEndServices.h"
#include "compiler/base/kernel/Options.h"
#include "compiler/front/lexer/Words.h"
#include "compiler/front/semantics/ClassEnum.h"
#include "compiler/front/semantics/Context.h"
#include "compiler/front/semantics/CtorsDtorsState.h"
#include "compiler/front/semantics/DeclarationServices.h"
#include "compiler/front/semantics/GenBlock.h"
#include "compiler/front/semantics/Initialisation.h"
#include "compiler/front/semantics/LookUp.h"
#include "compiler/front/semantics/Multicore.h"
#include "compiler/front/semantics/NameMangling.h"
#include "compiler/front/semantics/Neighbours.h"
#include "compiler/front/semantics/ParserServices.h"
#include "compiler/front/semantics/Semantics.h"
#include "compiler/front/semantics/SpecialFuns.h"
#include "compiler/front/semantics/Table.h"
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

#include <cstring>
#include <vector>

namespace QOR::FEC {

using namespace IRI;

namespace {

XSYM *nameOf(SmallObject *o) { return o != nullptr ? getObXIdent(o) : nullptr; }

std::string text(SmallObject *o) { return VerbalizeObject(o, false, false, false); }

bool isFunctionKind(ObModeE kind) {
    return kind == ObFun || kind == ObFunMemb || kind == ObFunConv;
}

// A C function declared without parameter list: no parameters and an ellipsis.
bool unprototyped(TypeElem *type) {
    return type != nullptr && grpFUNC(type) && getNumPars(type) == 0 && getEllipsis(type);
}

// The parameter objects of a function's block, in order.
std::vector<SmallObject *> parameters(BlockTables *block) {
    std::vector<SmallObject *> out;
    for (int i = 0; block != nullptr && i < GiveBlockSize(block); ++i)
        if (SmallObject *p = GiveObjectByNum(i, block); p != nullptr && getObMode(p) == ObFormPar)
            out.push_back(p);
    return out;
}

// Makes f rejected: kept for its body, found by no lookup.
SmallObject *reject(SmallObject *f) {
    setObMode(f, getObMode(f) == ObFun ? ObRejectedFun : ObRejectedFunMemb);
    return f;
}

SmallObject *duplicate(SmallObject *f) {
    const ObModeE kind = getObMode(f);
    if (kind != ObRejectedFun && kind != ObRejectedFunMemb && kind != ObRejectedFunConv)
        MakeErrorBlock(nullptr, nameOf(f));
    return reject(f);
}

} // namespace

void enterOverloadChain(BlockTables *block, SmallObject *f, XSYM *name) {
    SmallObject *head = nullptr;
    SkipUselessFunctions(block, FindInScope(block, name, SK_ORDINARY, false, true, true, false),
                         head);
    setOverload(f, head);
    IncludeInHashChain(block, f);
}

void giveParameters(SmallObject *f) {
    TypeElem *type = getType(f);
    const int n = getNumPars(type);
    BlockTables *block = InitFunction(f, n, nullptr);
    for (int i = 0; i < n; ++i) {
        SmallObject *p = GiveObjectByNum(i, block);
        setFormParType(p, getParamType(type, i));
        setFormParMode(p, ST_AUTO);
    }
}

void checkLaterDefaultArguments(const std::vector<SmallObject *> &parameters) {
    bool defaulted = false;
    for (SmallObject *p : parameters) {
        if (getFormParThunk(p) != nullptr) {
            defaulted = true;
        } else if (defaulted) {
            if (nameOf(p) != nullptr)
                MakeError(errorMissingDefaultValue, nullptr, getObIdent(p));
            else
                MakeError(errorMissingUnnamedDefault, nullptr);
            break;
        }
    }
}

// ---- The implicit declaration and the small services ----

SmallObject *CreateUnknownFunction(XSYM *name) {
    BlockTables *file = getBlock(DisplayScope(0));
    SmallObject *f = ReserveObject(file, ObFun);
    setObXIdent(f, name);
    IncludeInHashChain(file, f);
    if (postponedMode())
        parserQueries.registerNewSemword(f, file);
    // int name(), unprototyped, with C linkage.
    setFunType(f, addFunType(0, getFundamentalType(TP_INT), nullptr, nullptr, true, false, false,
                             LK_C, 0, RQ_NONE, nullptr));
    setFunOwner(f, nullptr);
    setFunMode(f, ST_EXTERN);
    setFunExceptions(f, nullptr);
    setFunForward(f, true);
    setFunAccess(f, Access(0));
    setFunPred(f, 0);
    setFunInline(f, 0);
    setFunLocals(f, nullptr);
    setFunFromCall(f, true);
    setFunLinkage(f, LK_C);
    return f;
}

void adjustFunLinkage(SmallObject *f, SmallObject *earlier) {
    if (getLinkage(f) == LK_NONE)
        setLinkage(f, earlier != nullptr ? getLinkage(earlier) : Linkage(getDefaultLinkage()));
    TypeElem *type = getType(f);
    if (type != nullptr && getFunLink(type) == LK_NONE) {
        TypeElem *et = earlier != nullptr ? getType(earlier) : nullptr;
        const Linkage linkage = et != nullptr ? getFunLink(et) : Linkage(getDefaultLinkage());
        setType(f, setFunLink(type, linkage, false, 0));
    }
}

void MislinkageError(Node *where, const char *name) {
    if (getFeature(125))
        MakeWarning(errorLinkageMismatch, where, name);
    else
        MakeError(errorLinkageMismatch, where, name);
}

// ---- Redeclaration matching ----

SmallObject *SkipUselessFunctions(BlockTables *, SmallObject *start, SmallObject *&head) {
    for (SmallObject *o = start; o != nullptr; o = o->hashChain) {
        const ObModeE kind = getObMode(o);
        // A class or enumeration shares the name without taking part.
        if (kind == ObClass || kind == ObEnum || kind == ObNone)
            continue;
        if (kind == ObAcc) {
            SmallObject *named = PassAccmods(o);
            if (named == nullptr || !isFunctionKind(getObMode(named)))
                return nullptr;
            if (head == nullptr)
                head = o;
            return o;
        }
        if (!isFunctionKind(kind))
            return nullptr;
        if (head == nullptr && !getFromInner(o))
            head = o;
        return o;
    }
    return nullptr;
}

namespace {

SmallObject *nextCandidate(BlockTables *block, SmallObject *c, SmallObject *&head) {
    return SkipUselessFunctions(block, c->hashChain, head);
}

// The function type with the default arguments of the parameters of block in place of its own.
TypeElem *withBlockDefaults(TypeElem *type, BlockTables *block) {
    const int n = getNumPars(Btype(type));
    std::vector<Btype> pars;
    for (int i = 0; i < n; ++i)
        pars.push_back(getParamType(Btype(type), i));
    return addFunType(n, getRetType(Btype(type)), pars.data(),
                      collect_defaults(block, n, FirstDeclaredParam(block, n)),
                      getEllipsis(Btype(type)), getFunC(Btype(type)), getFunV(Btype(type)),
                      getFunLink(Btype(type)), getFunModf(Btype(type)), getFunRef(Btype(type)),
                      getFunExceptions(type));
}

// Merges the new parameters into the earlier function's one by one: the names, and the default
// arguments, which a redeclaration may add but not repeat. The earlier function's type then
// carries the defaults of both declarations.
void mergeParameters(SmallObject *f, SmallObject *e, bool isFriend) {
    BlockTables *fb = getBlock(f);
    BlockTables *eb = getBlock(e);
    const std::vector<SmallObject *> fp = parameters(fb);
    const std::vector<SmallObject *> ep = parameters(eb);
    bool friendOnce = false, earlierFriendOnce = false, added = false;
    for (size_t i = 0; i < fp.size() && i < ep.size(); ++i) {
        SmallObject *now = fp[i];
        SmallObject *was = ep[i];
        XSYM *name = nameOf(now);
        if (name != nameOf(was)) {
            DelFromHash(was, eb);
            setObXIdent(was, name);
            IncludeInHashChain(eb, was);
        }
        Node *newDefault = getFormParThunk(now);
        Node *oldDefault = getFormParThunk(was);
        if (oldDefault != nullptr && getFromInner(e) && !earlierFriendOnce) {
            MakeError(errorFriendDefaultRedeclared, nullptr, text(e).c_str());
            earlierFriendOnce = true;
        }
        if (newDefault != nullptr && isFriend && !friendOnce) {
            MakeError(errorFriendAddsDefault, nullptr);
            friendOnce = true;
        }
        if (getFormParCarriesDependency(now) && !getFormParCarriesDependency(was))
            MakeError(errorCarriesDependencyNotFirst, nullptr, name != nullptr ? name->text : "",
                      text(e).c_str());
        if (newDefault != nullptr && isTrueFunctionByTemplate(e)) {
            // An instance takes its defaults from its template, never from a specialisation.
            MakeError(errorDefaultInExplicitSpecialization, nullptr);
        } else if (newDefault != nullptr && oldDefault != nullptr) {
            MakeError(errorDuplicatedDefaultParameter, nullptr, int(i + 1));
        } else if (newDefault != nullptr) {
            setFormParThunk(was, newDefault);
            setFormParAccessList(was, getFormParAccessList(now));
            setFormParInstList(was, getFormParInstList(now));
            setFormParThunk(now, nullptr);
            setFormParAccessList(now, nullptr);
            setFormParInstList(now, nullptr);
            if (isFunctionByTemplate(e))
                MakeError(errorDefaultInExplicitSpecialization, nullptr);
            added = true;
        } else if (oldDefault == nullptr && added) {
            if (name != nullptr)
                MakeError(errorMissingDefaultValue, nullptr, name->text);
            else
                MakeError(errorMissingUnnamedDefault, nullptr);
            added = false;
        }
    }
    setType(e, withBlockDefaults(getType(e), eb));
}

// A constructor of a complete class whose redeclaration added a default to its first or second
// parameter may now serve as a default or one-argument constructor: a forwarding constructor
// takes that place.
void forwardAddedDefaults(SmallObject *e, TypeElem *earlierType) {
    SmallObject *cls = getMembOwner(e);
    if (getObMode(e) != ObFunMemb || getCtorDtor(e) != 1 || cls == nullptr ||
        getObMode(cls) != ObClass || getForward(cls) || isTemplate(e) || earlierType == nullptr)
        return;
    TypeElem *type = getType(e);
    const int n = getNumPars(Btype(type));
    for (int i = 0; i < n && i < 2; ++i) {
        const bool had =
            i < getNumPars(Btype(earlierType)) && getParamDef(Btype(earlierType), i) != nullptr;
        if (getParamDef(Btype(type), i) != nullptr && !had) {
            FillDefPars(cls, e, i + 1);
            return;
        }
    }
}

} // namespace

void SetParameterNames(SmallObject *f, SmallObject *e, bool isFriend, bool) {
    // Default template arguments belong to a friend template only where it is defined, and
    // only to its one declaration.
    if (isTemplate(f) && getBlock(e) != nullptr) {
        if (isFriend)
            checkFunctionTemplateForDefaults(getTmplPar(f), errorFriendFunctionTemplateDefaults);
        else if (getFromInner(e))
            checkFunctionTemplateForDefaults(getTmplPar(e), errorFriendFunctionTemplateDefaults);
    }
    TypeElem *earlierType = getType(e);
    // An unprototyped C declaration has no parameters to merge; one made at a call has no block
    // at all and takes the later declaration's.
    const bool earlierUnprototyped = getFeature(23) && unprototyped(earlierType);
    if ((getBlock(e) == nullptr && !earlierUnprototyped) ||
        (getFeature(23) && unprototyped(getType(f))))
        return;
    setType(e, getType(f));
    BlockTables *fb = getBlock(f);
    const bool earlierEmpty = parameters(getBlock(e)).empty();
    if (fb != nullptr && ((earlierUnprototyped && getObBackRef(e) == nullptr) ||
                          (earlierEmpty && !parameters(fb).empty()))) {
        setBlock(e, fb);
        StoreOwner(fb, e);
        return;
    }
    mergeParameters(f, e, isFriend);
    forwardAddedDefaults(e, earlierType);
}

int ProcessSameFunction(SmallObject *f, SmallObject *e, int kind, uint64_t mask, Linkage linkage,
                        BlockTables *, bool inner, bool rewrite) {
    if (getDeleted(f) && !isFunctionByTemplate(e))
        MakeError(errorDeletedNotFirst, nullptr, text(e).c_str());
    // A member is never redeclared inside the class being defined.
    if (kind == ObFunMemb || kind == ObFunConv) {
        SmallObject *cls = getMembOwner(e);
        if (cls != nullptr && getObMode(cls) == ObClass && getForward(cls))
            return 1;
    }
    if (IsIn(mask, SP_INLINE) && getInline(e) == 0 && !getUsed(e))
        setInline(e, 1);
    if (IsIn(mask, SP_STATIC) && getStorage(e) != ST_STATIC) {
        if (getFeature(75)) {
            setStorage(e, ST_STATIC);
        } else if (getInline(e) == 0 && !IsIn(mask, SP_INLINE)) {
            MakeError(errorStaticRedeclaration, nullptr, text(e).c_str());
        } else {
            setStorage(e, ST_STATIC);
            setInline(e, 1);
        }
    }
    checkFirstDeclarationAttributes(f, e);
    if (IsIn(mask, SP_CONSTEXPR) != getConstexpr(e))
        MakeError(errorConstexprNotInAll, nullptr, text(e).c_str());
    if (kind == ObFun) {
        TypeElem *et = getType(e);
        if (linkage != LK_NONE && (linkage != getLinkage(e) || linkage != getFunLink(et)))
            MislinkageError(nullptr, text(e).c_str());
        setType(f, setFunLink(getType(f), getFunLink(et), false, 0));
    }
    // A redeclared template's type needs no rewriting in the earlier parameters: once merged,
    // its own parameters forward to them.
    if (!inner)
        SetParameterNames(f, e, IsIn(mask, SP_FRIEND), rewrite);
    return 0;
}

SmallObject *FindSameFunction(int kind, uint64_t mask, SmallObject *f, BlockTables *block,
                              Node *templateArguments, Linkage linkage, bool inner,
                              bool qualifiedFriend, SmallObject *qualifier) {
    if (kind != ObFun)
        return FindSameMember(kind, mask, f, block, linkage, qualifiedFriend, templateArguments);
    // A template is compared with templates only, its parameters matched by position with the
    // candidate's. Template arguments, an explicit instantiation or a qualified friend name an
    // instance of a template, which deduction would find among the template candidates.
    const bool fTemplate = isTemplate(f);
    SmallObject *fList = fTemplate ? getTmplPar(f) : nullptr;
    const bool explicitInstantiation = TemplateStack::ExplInstDeclared();
    const bool specialisationSearch = templateArguments != nullptr || explicitInstantiation ||
                                      (qualifiedFriend && !TemplateStack::InTemplate());
    const bool nonTemplatesOnly =
        !explicitInstantiation && !fTemplate && templateArguments == nullptr;
    ObjectsByCreation instances;
    // A qualified name, and an explicit instantiation, may name a function of an inline
    // namespace of the scope.
    const bool namespaceWalk = qualifier != nullptr || explicitInstantiation;
    BlockTables *search = block != nullptr ? block : CurrentScope();
    if (qualifier != nullptr && getBlock(qualifier) != nullptr)
        search = getBlock(qualifier);
    const bool cxx = !getFeature(23);
    SmallObject *first = FindInScope(search, nameOf(f), SK_ORDINARY, false, true, true, false);
    if (first == f)
        first = first->hashChain;
    if (first != nullptr && !inner) {
        SmallObject *named = getObMode(first) == ObAcc ? PassAccmods(first) : first;
        if (named == nullptr || !isFunctionKind(getObMode(named))) {
            MakeError(errorBlockRedeclaration, nullptr,
                      nameOf(f) != nullptr ? nameOf(f)->text : "");
            return reject(f);
        }
    }
    // The blocks searched: the scope, and under the namespace walk the inline namespaces it
    // lists after it.
    std::vector<BlockTables *> blocks{search};
    if (namespaceWalk)
        for (int i = 1; i <= GiveNamespaceNum(search); ++i) {
            bool isInline = false;
            SmallObject *ns = GiveNamespace(search, i, &isInline);
            if (isInline && ns != nullptr && getBlock(ns) != nullptr)
                blocks.push_back(getBlock(ns));
        }
    SmallObject *head = nullptr;
    SmallObject *match = nullptr;
    BlockTables *matchBlock = search;
    for (BlockTables *in : blocks) {
        SmallObject *otherHead = nullptr;
        SmallObject *&chainHead = in == search ? head : otherHead;
        SmallObject *start =
            in == search ? first
                         : FindInScope(in, nameOf(f), SK_ORDINARY, false, true, true, false);
        for (SmallObject *c = SkipUselessFunctions(in, start, chainHead); c != nullptr;
             c = nextCandidate(in, c, chainHead)) {
            if (c == f)
                continue;
            if (getObMode(c) == ObAcc) {
                SmallObject *named = PassAccmods(c);
                if (qualifier == nullptr && EQFunctions(named, f) && getLinkage(named) != LK_C)
                    MakeError(errorUsingDeclarationConflict, nullptr, text(f).c_str(),
                              text(named).c_str());
                continue;
            }
            if (getObMode(c) != ObFun) {
                // A function of another kind under the same name.
                return duplicate(f);
            }
            const bool cTemplate = isTemplate(c);
            if ((!nonTemplatesOnly && !cTemplate) ||
                (!fTemplate && !specialisationSearch && cTemplate))
                continue;
            if (fTemplate && !CompareTemplates(fList, getTmplPar(c), false, false))
                continue;
            if (specialisationSearch && cTemplate) {
                if (SmallObject *inst =
                        specDeduction(c, f, templateArguments, getType(c), getType(f)))
                    instances.insert(inst);
                continue;
            }
            EQTypesContext context;
            context.first = fList;
            context.second = fTemplate ? getTmplPar(c) : nullptr;
            TypeElem *ft = getType(f);
            TypeElem *ct = getType(c);
            const FunDiff diff = CompareParameterTypes(ft, ct, fTemplate ? &context : nullptr);
            bool matched = diff.all();
            if (!matched) {
                bool sameParameters = diff.parsqual();
                const bool eitherUnprototyped = unprototyped(ft) || unprototyped(ct);
                if (getLinkage(c) == LK_C && linkage == LK_C && !diff.pars()) {
                    if (!getFeature(23) && !getFeature(77))
                        MakeError(errorCLinkageOverload, nullptr, text(f).c_str());
                    else if (eitherUnprototyped)
                        sameParameters = true;
                    else if (getFeature(77))
                        MakeWarning(errorCLinkageOverload, nullptr, text(f).c_str());
                    else
                        MakeError(errorCLinkageOverload, nullptr, text(f).c_str());
                }
                if (sameParameters || (getFeature(23) && eitherUnprototyped)) {
                    // The comparison stops at differing parameters: the return types are
                    // compared here.
                    if (!diff.ret() ||
                        !EQTypes(getRetType(ft), getRetType(ct), fTemplate ? &context : nullptr)) {
                        // Templates that differ in their return types are overloads.
                        if (fTemplate)
                            continue;
                        MakeError(errorRedeclarationMismatch, nullptr, text(c).c_str());
                        return reject(f);
                    }
                    matched = true;
                }
            }
            // Template arguments name a specialisation, never a redeclaration.
            if (!matched || templateArguments != nullptr)
                continue;
            if (namespaceWalk && match != nullptr) {
                MakeError(errorAmbiguity, nullptr, text(match).c_str(), text(c).c_str());
                return reject(f);
            }
            match = c;
            matchBlock = in;
            if (!namespaceWalk)
                break;
        }
        if (match != nullptr && !namespaceWalk)
            break;
    }
    if (specialisationSearch &&
        (templateArguments != nullptr || explicitInstantiation || match == nullptr)) {
        if (!instances.empty()) {
            // The specialisation merges into the instance it names. An explicit instantiation
            // names the instance as it is, which none of the checks of a specialisation concern.
            match = specialisedInstance(instances, templateArguments,
                                        qualifiedFriend || explicitInstantiation);
            if (match == nullptr)
                return f;
        } else if (templateArguments != nullptr || explicitInstantiation) {
            MakeError(errorSpecializationMatchesNoTemplate, nullptr, text(f).c_str());
            return f;
        }
    }
    // A qualified friend that names no function is reported by the friend declaration.
    if (match == nullptr && qualifiedFriend)
        return f;
    if (match == nullptr && namespaceWalk) {
        MakeError(errorNotAMember, nullptr, text(f).c_str(), text(qualifier).c_str());
        return reject(f);
    }
    if (match != nullptr) {
        SmallObject *matchList = fTemplate ? getTmplPar(match) : nullptr;
        const bool rewrite = fTemplate && Templates.needSuppress(matchList);
        if (ProcessSameFunction(f, match, kind, mask, linkage, search, inner, rewrite) == 1)
            return duplicate(f);
        // The earlier declaration now stands for both.
        if (getFromInner(match) && !getFromInner(f)) {
            SmallObject *overloadHead = head != match ? head : getOverload(match);
            // The visible functions of the name may follow the match in the hash chain (a friend
            // declared the match after they were declared).
            SmallObject *c = match->hashChain;
            while (overloadHead == nullptr &&
                   (c = SkipUselessFunctions(matchBlock, c, overloadHead)) != nullptr)
                c = c->hashChain;
            DelFromHash(match, matchBlock);
            setOverload(match, overloadHead);
            IncludeInHashChain(matchBlock, match);
            setFunFromInner(match, 0);
        }
        setFunFromCall(match, false);
        BlockTables *fb = getBlock(f);
        if (fb != nullptr && fb == getBlock(match))
            StoreOwner(fb, match);
        DestroyLastObject(f, search);
        // The new header's parameters become forwards of the earlier ones.
        if (fTemplate)
            Templates.SuppressTemplateParameters(matchList, f);
        return match;
    }
    // A new function. Once a parameter has a default argument, every later one has one.
    checkLaterDefaultArguments(parameters(getBlock(f)));
    setLinkage(f, linkage != LK_NONE ? linkage : Linkage(getDefaultLinkage()));
    if (getFunLink(getType(f)) == LK_NONE)
        setType(f, setFunLink(getType(f), getLinkage(f), false, 0));
    if (head != nullptr && !getFromInner(f)) {
        if (cxx && nameOf(f) == NameMain &&
            (CurrentLevel() == 0 || getObMode(DisplayTop()) == ObNamsp))
            MakeError(errorMainOverloaded, nullptr);
        setOverload(f, head);
    } else {
        setOverload(f, nullptr);
    }
    IncludeInHashChain(search, f);
    return f;
}

// ---- Function declarations ----

namespace {

bool rejectedFunction(SmallObject *f) {
    const ObModeE kind = getObMode(f);
    return kind == ObRejectedFun || kind == ObRejectedFunMemb || kind == ObRejectedFunConv;
}

// Where a friend declared in a class body is searched and declared.
struct FriendPlace {
    SmallObject *befriending = nullptr;
    SmallObject *scope = nullptr; // the enclosing non-class scope of an unqualified friend
    BlockTables *search = nullptr;
    bool unqualified = false;
    bool inTemplate = false;       // the befriending class lies in a template
    bool declaredTemplate = false; // an unqualified friend template that is no definition
};

// The friend declaration before its search: its default arguments, how it was named and, for an
// unqualified friend, its move into the nearest enclosing namespace or function, where ordinary
// lookup does not see it until that scope declares it. f becomes the moved copy. A friend of a
// class in a template stays in the class's friend block only, until the class is instantiated.
FriendPlace placeFriend(SmallObject *&f, bool definition, Node *templateArguments) {
    FriendPlace place;
    if (!definition) {
        const std::vector<SmallObject *> pars = parameters(getBlock(f));
        if (!pars.empty() && getFormParThunk(pars.back()) != nullptr)
            MakeError(errorFriendDeclarationDefault, getFormParThunk(pars.back()));
    }
    // A friend without a name of its own was named by a dependent qualification, which its back
    // reference holds; any other names the scope it was found in.
    Node *qualification = nameOf(f) == nullptr ? getObBackRef(f) : nullptr;
    auto *named =
        qualification == nullptr ? reinterpret_cast<SmallObject *>(getObBackRef(f)) : nullptr;
    setObBackRef(f, nullptr);
    place.unqualified = nameOf(f) != nullptr && named == f;
    if (definition && !place.unqualified)
        MakeError(errorQualifiedFriendDefinition, nullptr);
    // Only the definition of a friend template may give default template arguments.
    if (isTemplate(f) && !definition)
        checkFunctionTemplateForDefaults(getTmplPar(f), errorFriendFunctionTemplateDefaults);
    place.befriending = CurrentClass();
    place.inTemplate = place.befriending != nullptr && IRI::isInTemplate(place.befriending);
    if (!place.unqualified) {
        if (named != nullptr && named != f && getBlock(named) != nullptr)
            place.search = getBlock(named);
    } else {
        place.scope = nearestEnclosingNonclass(place.befriending);
        place.search = getBlock(place.scope);
    }
    SmallObject *declared = f;
    if (place.inTemplate) {
        f = placeIntoFriendBlockSpecial(getFriendBlock(place.befriending), place.search, f,
                                        qualification != nullptr ? qualification
                                                                 : templateArguments,
                                        place.befriending, !place.unqualified);
        DestroyLastObject(declared, CurrentScope());
        for (SmallObject *p : parameters(getBlock(f)))
            setFormParPrototype(p, false);
        if (definition)
            setFunInTemplate(f, true);
        return place;
    }
    if (!place.unqualified)
        return place;
    place.declaredTemplate = isTemplate(f) && !definition;
    SmallObject *copy = moveFunctionToBlock(place.search, f);
    setFunOwner(copy, place.scope == DisplayScope(0) ? nullptr : place.scope);
    if (!getFeature(127))
        setFunFromInner(copy, 1);
    DestroyLastObject(declared, CurrentScope());
    f = copy;
    return place;
}

// The friend after its search: a friend template that is new where it was declared takes a copy
// of its header there, to which its own parameters lead; the class records r as its friend and
// enters it into its friend block, an unqualified friend as a visible copy moved to r, any other
// as an access entry.
void recordFriend(const FriendPlace &place, SmallObject *f, SmallObject *r) {
    if (place.declaredTemplate && r == f && f != nullptr)
        for (STemplateHeader &h : Templates.headers)
            if (h.params != nullptr && h.params == getTmplPar(f)) {
                Templates.RelocateTemplate(&h, place.search);
                setTmplPar(f, h.params);
                setTemplParsOwnTmpl(h.params, f);
                break;
            }
    const bool insideFunction =
        place.unqualified && place.scope != DisplayScope(0) && getObMode(place.scope) != ObNamsp;
    if (r == nullptr || !rejectedFunction(r))
        FormFriendEx(r, place.befriending, nullptr, true);
    if ((!place.unqualified || insideFunction) && (r == nullptr || r == f))
        MakeError(errorFriendNoMatch, nullptr);
    if (r == nullptr || rejectedFunction(r) || place.befriending == nullptr)
        return;
    BlockTables *friends = getFriendBlock(place.befriending);
    if (!place.unqualified) {
        placeIntoFriendBlock(friends, r, place.befriending);
        return;
    }
    SmallObject *visible = DuplicateObjectToBlock(friends, r);
    if (visible == nullptr)
        return;
    if (postponedMode())
        parserQueries.registerNewSemword(visible, friends);
    visible->hashChain = nullptr;
    setFunFromInner(visible, 0);
    enterOverloadChain(friends, visible, nameOf(r));
    setFunMoved(visible, r);
}

} // namespace

SmallObject *FunctionDeclaration(SmallObject *f, Node *templateArguments, uint64_t mask,
                                 TypeElem *type, BlockTables *params, Node *exceptions,
                                 bool definition, uint64_t, int lexem, SmallObject *qualifier) {
    const bool isFriend = IsIn(mask, SP_FRIEND);
    setObMode(f, ObFun);
    setFunMode(f, IsIn(mask, SP_STATIC) ? ST_STATIC : ST_EXTERN);
    setFunExceptions(f, exceptions);
    setFunLocals(f, params);
    // The qualifiers a non-member function type cannot have are reported and dropped.
    if (getFunC(type) || getFunV(type)) {
        MakeError(errorCvNonMemberFunction, nullptr);
        type = setFunCV(type, false, false);
    }
    if (getFunRef(type) != RQ_NONE)
        MakeError(errorNonMemberRefQualifier, nullptr);
    const int n = getNumPars(type);
    bool ellipsis = getEllipsis(type);
    // A C definition with an empty parameter list takes no arguments.
    if (getFeature(23) && !getFeature(24) && definition && n == 0)
        ellipsis = false;
    const Linkage linkage = Linkage(ExternSpec());
    Linkage typeLinkage = getFunLink(type);
    std::vector<Btype> pars;
    for (int i = 0; i < n; ++i)
        pars.push_back(getParamType(type, i));
    TypeElem *ret = getRetType(type);
    setFunForward(f, true);
    setFunAccess(f, Access(0));
    setFunPred(f, 0);
    setFunInline(f, IsIn(mask, SP_INLINE) ? 1 : 0);
    // The header in front of the declaration makes it a template, or (`template<>`) an explicit
    // specialisation.
    bool specialisation = false;
    const bool underHeader = Templates.NonAssoc();
    if (underHeader) {
        // A friend's qualification is no scope of this declaration: it is not checked.
        Templates.LinkTemplate(f, nullptr, isFriend ? -1 : CurrentLevel(), &specialisation, false);
        if (isTemplate(f) && templateArguments != nullptr) {
            MakeError(errorTemplateIdNotSpecialization, nullptr);
            templateArguments = nullptr;
        }
        if (specialisation && templateArguments == nullptr)
            templateArguments = CreateNode(N_LIST);
    }
    // A function a pragma names works in the DSP space: its parameters move there, and one of
    // the root list is a DSP root. Only a target of two kernels gets here; kvcpp's has one.
    if (multicore()) {
        bool root = false;
        if (declaredAsDsp(getObMode(DisplayTop()) == ObNamsp ? DisplayTop() : nullptr,
                          nameOf(f) != nullptr ? nameOf(f)->text : "", root)) {
            for (Btype &p : pars)
                p = propagateDsp(p);
            if (root)
                setFunDspRoot(f, true);
        } else {
            for (Btype &p : pars)
                checkDsp(p, isDspMode());
        }
    }
    if (getFeature(147) && definition) {
        // A bound written "[*]" belongs to prototypes only.
        for (SmallObject *p : parameters(params))
            if (variablyModifiedType(getFormParType(p), false, true, nullptr)) {
                MakeError(errorStarOutsidePrototype, nullptr);
                break;
            }
    }
    if (typeLinkage == LK_NONE && linkage != LK_NONE)
        typeLinkage = linkage;
    if (typeLinkage == LK_NONE && (isTemplate(f) || specialisation))
        typeLinkage = Linkage(getDefaultLinkage());
    type = addFunType(n, ret, pars.data(), getAllDefs(type), ellipsis, false, false, typeLinkage,
                      getFunModf(type), RQ_NONE, getFunExceptions(type));
    setFunType(f, type);
    if (params == nullptr && n > 0) {
        giveParameters(f);
    } else if (params != nullptr) {
        SmallObject *owner = GetOwner(params);
        if (owner != nullptr && owner != f && getObMode(owner) == ObFun &&
            getType(owner) == nullptr)
            setObMode(owner, ObNone);
        StoreOwner(params, f);
        if (getFeature(44))
            for (int i = 0; i < GiveBlockSize(params); ++i)
                if (SmallObject *o = GiveObjectByNum(i, params);
                    o != nullptr && getObMode(o) != ObFormPar && getObMode(o) != ObEnumConst)
                    setMembOwner(o, f);
    }
    CheckOperatorFunction(f);
    if (lexem == kDeleteLexem)
        setFunDeleted(f, true);
    FriendPlace place;
    if (isFriend) {
        place = placeFriend(f, definition, templateArguments);
        // A friend of a class in a template is not declared before the class's instance.
        if (place.inTemplate)
            return place.unqualified ? f : nullptr;
    }
    SmallObject *top = DisplayTop();
    const bool atNamespace = CurrentLevel() == 0 || getObMode(top) == ObNamsp;
    if (atNamespace && CurrentLevel() > 0)
        setFunOwner(f, top);
    if (linkage == LK_C)
        setFunModName(f, nullptr);
    if (!atNamespace && qualifier == nullptr && !isFriend) {
        if (getFeature(142) && (definition || IsIn(mask, SP_AUTO))) {
            // A GNU C nested function.
            setFunOwner(f, GetOwner(CurrentScope()));
            setFunMode(f, ST_STATIC);
            if (IsIn(mask, SP_EXTERN))
                MakeError(errorNestedExtern, nullptr);
        } else if (CheckTypeForTemplate(getType(f), false) == 0) {
            // The declaration also declares the function in the enclosing namespace. One whose
            // type depends on template parameters does so in each instance of its template.
            SmallObject *ns = CurrentNamespace();
            BlockTables *nsBlock = getBlock(ns != nullptr ? ns : DisplayScope(0));
            SmallObject *copy = DuplicateObjectToBlock(nsBlock, f);
            if (postponedMode())
                parserQueries.registerNewSemword(copy, nsBlock);
            setFunLocals(copy, nullptr);
            setFunOwner(copy, ns == DisplayScope(0) ? nullptr : ns);
            setFunFromInner(copy, 1);
            SmallObject *found = FindSameFunction(ObFun, mask, copy, nsBlock, nullptr, linkage,
                                                  true, false, nullptr);
            if (found == copy) {
                giveParameters(copy);
                setFunMoved(f, copy);
            } else {
                setFunFromInner(copy, 0);
                setFunMoved(f, found);
            }
        }
    }
    lookAttributes(getObUsAttr(f), f, kAllowNoReturn | kAllowCarriesDependency);
    SmallObject *result = FindSameFunction(ObFun, mask, f, place.search, templateArguments, linkage,
                                           false, isFriend && !place.unqualified, qualifier);
    if (isFriend)
        recordFriend(place, f, result);
    if (underHeader)
        Templates.PostProcessing(result, isFriend);
    if (definition && result != nullptr)
        for (SmallObject *p : parameters(getBlock(result)))
            setFormParPrototype(p, false);
    return result;
}

// ---- Function definitions ----

namespace {

// The line of the body a defined function already has, or takes from a friend.
int bodyLine(SmallObject *f) {
    if (Node *body = getObBackRef(f))
        return int(Line(body));
    const FTB::SourcePos *at = getFunBodyCoordinates(f);
    return at != nullptr ? int(at->line) : 0;
}

} // namespace

SmallObject *NewFunction(Specs specs, TSP *tsp, int defaultOrDelete) {
    TCCODE *code = tsp->count > 0 ? tsp->codes : nullptr;
    if (code != nullptr && NUM(*code) == TC_MODS_BEFORE)
        code += 2;
    if (code == nullptr || code >= tsp->codes + tsp->count || !grpFUNCTION(NUMF(*code))) {
        SmallObject *object = tsp->object;
        XSYM *name = object != nullptr ? getObXIdent(object) : nullptr;
        if (tsp->count == 0 && (specs.bits == 0 || IsIn(specs.bits, SP_TYPEDEF)))
            MakeError(errorNotATypeName, nullptr, name != nullptr ? name->text : "???");
        else
            MakeError(errorIncorrectFunctionDeclarator, nullptr,
                      name != nullptr ? name->text : "???");
        if (object != nullptr)
            DestroyLastObject(object, CurrentScope());
        DestroyTypeSpec(tsp);
        return nullptr;
    }
    if (IsIn(specs.bits, SP_TYPEDEF))
        MakeError(errorTypedefInDefinition, nullptr);
    SmallObject *top = DisplayTop();
    const bool atNamespace = CurrentLevel() == 0 || getObMode(top) == ObNamsp;
    if (!atNamespace && !ClassBody() && !IsIn(specs.bits, SP_FRIEND) && !getFeature(142))
        MakeError(errorNestedFunction, nullptr);
    if (IsIn(specs.bits, SP_INLINE) && !atNamespace && !ClassBody())
        MakeError(errorLocalInline, nullptr);
    if (IsIn(specs.bits, SP_STATIC) && optWarnOldStatics() && CurrentLevel() > 0 &&
        getObMode(top) == ObNamsp)
        MakeWarning(warningStaticInNamespace, nullptr);
    SmallObject *f = intNewObject(specs, tsp, nullptr, 0, nullptr, true, defaultOrDelete);
    if (f == nullptr)
        return nullptr;
    if (getObMode(f) == ObTypedef) {
        // The typedef stands; the body is parsed by an unnamed rejected function and dropped.
        SmallObject *holder = AddIdPrev(nullptr, ObRejectedFun);
        InitFunction(holder, 0, nullptr);
        return holder;
    }
    const ObModeE kind = getObMode(f);
    if (kind == ObRejectedFun || kind == ObRejectedFunMemb) {
        if (getBlock(f) == nullptr)
            InitFunction(f, 0, nullptr);
        return f;
    }
    if (TemplateStack::ExplInstDeclared()) {
        MakeError(errorExplicitInstantiationBody, nullptr);
        // A header after the `template` of the instantiation leaves its parameters in the
        // function, which no instance binds: an unnamed rejected function parses the body and
        // drops it.
        if (CheckTypeForTemplate(getType(f), false) != 0 || TemplateStack::InTemplate()) {
            SmallObject *holder = AddIdPrev(nullptr, ObRejectedFun);
            InitFunction(holder, 0, nullptr);
            return holder;
        }
    }
    // A function that a friend of a class instance declared has the friend's body.
    if (!getForward(f) || getObBackRef(f) != nullptr ||
        (getObMode(f) == ObFun && getFunHasBody(f))) {
        MakeError(errorFunctionDefinedTwice, nullptr, VerbalizeObject(f, false, false, false),
                  bodyLine(f));
        // The second body is parsed and dropped.
        setObMode(f, ObRejectedFun);
        return f;
    }
    if (defaultOrDelete == kDeleteLexem) {
        setForward(f, false);
        Node *node = CreateNode(N_FUN_BODY);
        SetSem(node, f, true);
    } else if (defaultOrDelete == kDefaultLexem && checkDefaultCorrect1(f, false)) {
        // A defaulted member is defined when it is first used, or at once outside its class.
        setFunMembDefaulted(f, true);
        SmallObject *owner = getMembOwner(f);
        if (owner != nullptr && getObMode(owner) == ObClass && getForward(owner))
            setFunMembInline(f, 1);
        else
            CheckDefaultCtor(nullptr, f, true);
    }
    if (getModName(f) == nullptr)
        CreateDistortedName(f);
    if (getBlock(f) == nullptr)
        InitFunction(f, 0, nullptr);
    if (!getFeature(8))
        CheckMainFunction(f);
    if (getFeature(29)) {
        BlockTables *block = getBlock(f);
        for (int i = 0; block != nullptr && i < GiveBlockSize(block); ++i)
            if (SmallObject *p = GiveObjectByNum(i, block);
                p != nullptr && getObMode(p) == ObFormPar && getObXIdent(p) == nullptr) {
                MakeError(errorParameterNameMissing, nullptr,
                          VerbalizeObject(f, false, false, false));
                break;
            }
    }
    free_nested_access_list(f);
    return f;
}

Node *OrdinaryFunction(SmallObject *function, Node *body) {
    if (function == nullptr)
        return nullptr;
    if (getObMode(function) == ObRejectedFun) {
        setObMode(function, ObFun);
        if (body != nullptr)
            DestroyTree(body, 1);
        return nullptr;
    }
    body = ProcessExceptions(function, body);
    setForward(function, false);
    Node *node = CreateNode(N_FUN_BODY);
    if (currentDeclCoord.line != 0) {
        Line(node) = currentDeclCoord.line;
        Col(node) = currentDeclCoord.column;
    }
    SetSem(node, function, true);
    return CreateBinTree(node, nullptr, body);
}

// ---- Function completion ----

void CheckNoReturn(Node *position, bool noWarning, int relaxed) {
    if (getFeature(21))
        return;
    SmallObject *f = GetContext();
    if (f == nullptr || nameOf(f) == NameMain || getCtorDtor(f) != 0)
        return;
    TypeElem *ret = getType(f) != nullptr ? getRetType(getType(f)) : nullptr;
    if (ret == nullptr || classVOID(ret))
        return;
    const bool relax =
        relaxed != 0 || optOldStyle() || (getFeature(54) && getHasAsm(f)) || getFeature(174);
    if (!relax)
        MakeError(errorNoReturnValue, position, text(f).c_str());
    else if (!noWarning)
        MakeWarning(errorNoReturnValue, position, text(f).c_str());
}

namespace {

// Marks the body being checked as one the compiler wrote itself or not, so that its warnings are
// held back or shown, and restores the mark of the enclosing body afterwards, also when an
// exception passes: a user's function checked inside a generated body still warns.
class GeneratedBodyWarnings {
public:
    explicit GeneratedBodyWarnings(bool generated) : saved_(generatedBody) {
        generatedBody = generated;
    }
    GeneratedBodyWarnings(const GeneratedBodyWarnings &) = delete;
    GeneratedBodyWarnings &operator=(const GeneratedBodyWarnings &) = delete;
    ~GeneratedBodyWarnings() { generatedBody = saved_; }

private:
    bool saved_;
};

// Puts the statements of the block, in their order, in front of the body's first statement.
void prependStatements(Node *body, Node *block) {
    std::vector<Node *> statements;
    auto *end = static_cast<Node *>(Semantic(block));
    for (Node *s = Down(block); s != nullptr && s != end; s = Down(s))
        statements.push_back(s);
    for (auto s = statements.rbegin(); s != statements.rend(); ++s)
        AddNodeFirst(body, *s);
}

} // namespace

bool add_check_member(SmallObject *member) {
    (void)getStorage(member);
    return true;
}

int Function_Manufacture(Node *definition) {
    auto *f = static_cast<SmallObject *>(Semantic(definition));
    if (f == nullptr)
        return 1;
    const ObModeE kind = getObMode(f);
    if (kind != ObFun && kind != ObFunMemb && kind != ObFunConv)
        return 1;
    TypeElem *ret = getType(f) != nullptr ? getRetType(getType(f)) : nullptr;
    if (ret == nullptr) {
        UnExpectedType(definition, const_cast<char *>("function without return type"));
        State(definition) = 2;
        return 1;
    }
    // A class returned by value must be complete: a template specialisation is instantiated
    // first, and a type without size is an internal error.
    if (classCLASS(ret)) {
        SmallObject *cls = OBJ(ret);
        if (cls != nullptr && isClassByTemplate(cls) && getForward(cls) &&
            MakeClassInstantiation(cls, false) == 0)
            return 1;
    }
    int32_t ir = 0, size = 0, alignment = 0;
    if (!classVOID(ret) && get_sizes(ret, &ir, &size, &alignment) < 0) {
        // An enumeration whose body did not parse, a template parameter left in scope by a
        // template head that recovery discarded, or a class only declared (the deduced result of
        // a lambda returning such a parameter) has no size: the result type is incomplete.
        if (classENUM(ret) || NUM(Btype(ret), true) == TT_TEMPL_PAR || classCLASS(ret))
            TypeObjectError(errorResultIncomplete, true, definition, ret, f);
        else if (classFUNDAMENTAL(ret) && FND(Btype(ret)) == TP_NONE && wereErrors(true))
            ; // a type that failed (an alias whose declaration did not parse): reported already
        else
            UnExpectedType(definition, VerbalizeType(ret, false, false, false).c_str());
        State(definition) = 2;
        return 1;
    }
    Node *initializers = Right(definition);
    SmallObject *cls = kind == ObFunMemb ? getMembOwner(f) : nullptr;
    if (cls != nullptr && getObMode(cls) != ObClass)
        cls = nullptr;
    // An implicit constructor other than the copy constructor reads its members' storage.
    if (Type(definition) == N_CTOR && cls != nullptr && getFunMembGenerated(f) &&
        !getFunMembTrivial(f) && f != specialSlot(cls, kindCopyCtor))
        ProcessClass(cls, 1, add_check_member);
    // A destructor made from a template gets the calls of its members' and bases' destructors.
    if (Type(definition) == N_DESTRUCTOR && cls != nullptr && isFunctionByTemplate(f) &&
        initializers != nullptr && Down(initializers) == nullptr)
        if (Node *calls = AddDestructorCalls(cls, definition))
            BindNodes(initializers, calls, 0);
    if (initializers != nullptr && Down(initializers) != nullptr) {
        try {
            ProcessCtorInitializers(Down(initializers), f);
        } catch (const Btype &) {
            // The typing layer's abort after a reported error.
            if (kind == ObFunMemb)
                setFunMembConstexpr(f, false);
        }
    }
    Node *bodyCell = initializers != nullptr ? Right(initializers) : nullptr;
    Node *body = bodyCell != nullptr ? Down(bodyCell) : nullptr;
    if (body != nullptr) {
        // The bounds of variably modified parameters are computed first, in parameter order.
        if (getFeature(147)) {
            Node *dims = nullptr;
            for (SmallObject *p : parameters(getBlock(f)))
                variablyModifiedType(getFormParType(p), false, false, &dims);
            if (dims != nullptr)
                prependStatements(body, dims);
        }
        try {
            do_treetype(body);
        } catch (const Btype &) {
            // The typing layer's abort after a reported error.
        }
        {
            GeneratedBodyWarnings quiet(kind == ObFunMemb && getFunMembGenerated(f));
            cg_block(body);
        }
        if (getInline(f) != 0 && !wereErrors(false))
            setInline(f, getInline(f) | 2);
        if (State(definition) != 2)
            considerFuncNameNode(definition);
    }
    // Like the objects of the unnamed namespace, only functions declared static there are
    // reported: the message names the static specifier.
    if (kind == ObFun && getInline(f) == 0 && getFunMode(f) == ST_STATIC) {
        SmallObject *owner = getFunOwner(f);
        if (owner != nullptr && getObMode(owner) == ObNamsp && nameOf(owner) == NameUnique)
            MakeWarning(warningStaticInUnnamedNamespace, nullptr, text(f).c_str());
    }
    State(definition) = 2;
    return 1;
}

} // namespace QOR::FEC
