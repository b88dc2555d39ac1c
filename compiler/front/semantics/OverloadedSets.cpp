// Overloaded function sets met as expressions: the function of the set a target type selects (or
// the only one, without a target), the rewrite of the set expression into a reference to it, the
// messages of a set left unresolved, and the check that main is not taken as a value.
//
// Candidates are walked in the order createFunSet lists them, which is the order of their
// declarations, so the choice and every message are the same from run to run.

#include "compiler/front/semantics/OverloadedSets.h"

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/base/kernel/FrontEndServices.h"
#include "compiler/front/lexer/Words.h"
#include "compiler/front/semantics/CallServices.h"
#include "compiler/front/semantics/DeclarationServices.h"
#include "compiler/front/semantics/ExpressionTyping.h"
#include "compiler/front/semantics/LookUp.h"
#include "compiler/front/semantics/ParserServices.h"
#include "compiler/front/semantics/Templates.h"
#include "compiler/front/semantics/TemplatesDeduction.h"
#include "compiler/front/semantics/Tree2.h"
#include "compiler/front/semantics/Types2.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/Node.h"
#include "compiler/tree/NodeOps.h"
#include "compiler/tree/ObjectAttributes.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TypeChains.h"
#include "compiler/tree/TypeQueries.h"
#include "compiler/tree/Verbalize.h"

#include <map>
#include <set>
#include <string>

namespace QOR::FEC {

using namespace IRI;

TypeElem *FAddrContext = nullptr;
// A placeholder whose address alone is used.
TypeElem AnyFType(TT_FUND);

namespace {

[[noreturn]] void typingFailure() { throw Btype(getFundamentalType(TP_NONE)); }

Node *operandOf(Node *e, int n) {
    Node *cell = Right(e);
    for (; cell != nullptr && n > 0; --n)
        cell = Right(cell);
    return cell != nullptr ? Down(cell) : nullptr;
}

bool isSelection(Node *n) { return Type(n) == N_DIR_PTR || Type(n) == N_INDR_PTR; }
bool hasMemberName(Node *n) { return Type(n) == N_QUAL_NAME || isSelection(n); }

// The set expression without its address-of.
Node *setExpression(Node *e) { return Type(e) == N_UNARY_AND ? operandOf(e, 0) : e; }

// A target type as the function type it asks for: references stripped, the pointee of a pointer,
// member pointer or closure; null for anything else.
TypeElem *functionTarget(TypeElem *target) {
    if (target == nullptr || target == &AnyFType)
        return nullptr;
    TypeElem *t = skipRefs(target);
    Btype b(t);
    if (grpPOINTER(b) || grpPTRMEMB(b) || grpCLOSURE(b))
        t = NextCode(b, true, true);
    return t != nullptr && grpFUNC(Btype(t)) ? t : nullptr;
}

// The written form of a target for messages: references stripped, the pointee of a pointer.
TypeElem *writtenTarget(TypeElem *target) {
    TypeElem *t = skipRefs(target);
    Btype b(t);
    if (grpPOINTER(b) || grpPTRMEMB(b) || grpCLOSURE(b))
        return NextCode(b, true, true);
    return t;
}

bool isNonStaticMember(SmallObject *f) {
    return getObMode(f) != ObFun && getStorage(f) != ST_STATIC;
}

std::string typeText(TypeElem *t) {
    return t != nullptr ? VerbalizeType(t, false, false, false) : std::string();
}

} // namespace

SmallObject *candidateTemplate(const FuncInfo &c) {
    if (c.resolution != nullptr)
        return static_cast<SmallObject *>(c.resolution);
    return isFunctionTemplate(c.function) || isTemplate(c.function) ? c.function : nullptr;
}

void CheckMain(Node *at, SmallObject *fn) {
    if (getFeature(8) || fn == nullptr || getObMode(fn) != ObFun || fn->ident != NameMain ||
        getMembOwner(fn) != nullptr)
        return;
    MakeError(errorMainAddress, at);
    typingFailure();
}

TypeElem *ProcessOverloadedSet(Node *e, Node *set) {
    if (isOverloadedSetReady(e))
        return NType(e);
    if (set == nullptr) {
        SmallObject *qualifier = nullptr;
        Node *incomplete = nullptr;
        set = isOverloadedSetEx(e, &qualifier, &incomplete);
    }
    Node *s = e;
    if (Type(e) == N_UNARY_AND) {
        s = operandOf(e, 0);
        Semantic(e) = nullptr;
        State(e) = 0;
    }
    State(s) = NS_OVERLOADED_SET;
    if (set != nullptr && Type(set) == N_DATA_REF)
        CheckMain(set, static_cast<SmallObject *>(Semantic(set)));
    if (hasMemberName(s))
        if (Node *object = operandOf(s, 0))
            Tree_Type(object, false);
    const FunSetEntry chosen = FindFunctionOfType(nullptr, e, FAddrContext == nullptr);
    if (chosen.function != nullptr) {
        ResolveOverloadedSet(e, FuncInfo(chosen.function, static_cast<SmallObject *>(chosen.info)));
    } else if (FAddrContext == nullptr) {
        OverloadedSetError(e, nullptr);
        typingFailure();
    }
    L_Value(e) = false;
    L_Value(s) = true;
    return NType(e);
}

FunSetEntry FindFunctionOfType(TypeElem *target, Node *e, bool complain) {
    Node *s = setExpression(e);
    TTTVector<FuncInfo> candidates = createFunSet(e);
    if (candidates.empty() || s == nullptr)
        return {};
    Node *n = hasMemberName(s) ? operandOf(s, 2) : s;
    Node *explicitArgs =
        n != nullptr && Type(n) == N_INCOMPLFUN ? static_cast<Node *>(Reserve(n)) : nullptr;
    if (explicitArgs != nullptr) {
        treeTypeActuals(explicitArgs);
        if (TypeDependent(explicitArgs)) {
            TypeDependent(e) = true;
            return {};
        }
    }
    const FuncInfo &first = candidates.front();
    if (getObMode(first.function) == ObFunMemb && getCtorDtor(first.function) != 0)
        return {first.function, first.second};
    TypeElem *wanted = functionTarget(target);
    // Written template arguments name specialisations only: the functions that are no templates
    // are passed over.
    if (explicitArgs == nullptr) {
        const FuncInfo *match = nullptr;
        for (const FuncInfo &c : candidates) {
            if (candidateTemplate(c) != nullptr) {
                if (wanted == nullptr)
                    return {};
                continue;
            }
            if (wanted != nullptr && !EQTypes(getType(c.function), wanted))
                continue;
            if (match == nullptr)
                match = &c;
            else if (!sameNamespaceObject(match->function, c.function))
                return {}; // ambiguous
        }
        if (match != nullptr)
            return {match->function, match->second};
    }
    // The instances the templates of the set give for the wanted type (or for the written
    // arguments alone), by their templates.
    ObjectsByCreation instances;
    std::map<SmallObject *, const FuncInfo *> instanceOf;
    for (const FuncInfo &c : candidates) {
        SmallObject *tmpl = candidateTemplate(c);
        if (tmpl == nullptr)
            continue;
        bool argsOk = true;
        if (SmallObject *inst =
                fullFunctionDeduction(tmpl, wanted, explicitArgs, &argsOk, complain)) {
            instances.insert(inst);
            instanceOf.emplace(inst, &c);
        }
    }
    // Without a target two specialisations leave the choice open; with one the most specialised
    // template's is taken.
    if (instances.empty() || (wanted == nullptr && instances.size() > 1))
        return {};
    SmallObject *chosen = instances.size() == 1
                              ? *instances.begin()
                              : PartialOrdering(&instances, explicitArgs, -1, false);
    if (chosen != nullptr)
        return {chosen, instanceOf[chosen]->second};
    return {};
}

TypeElem *ResolveOverloadedSet(Node *e, FuncInfo chosen) {
    SmallObject *f = chosen.function;
    SmallObject *via = chosen.second != nullptr ? chosen.second : f;
    Node *s = setExpression(e);
    Node *r = s;
    SmallObject *q = nullptr;
    const bool selection = isSelection(s);
    if (hasMemberName(s)) {
        if (Node *middle = operandOf(s, 1))
            q = static_cast<SmallObject *>(Semantic(middle));
        r = operandOf(s, 2);
    }
    if (getObMode(f) == ObFunMemb) {
        CheckDefaultCtor(r, f, false);
        if (getStorage(f) == ST_STATIC)
            r = s;
    }
    State(s) = 0;
    const bool written = Type(r) == N_INCOMPLFUN;
    Type(r) = N_DATA_REF;
    State(r) = NS_PTR_TO_TABLE;
    Semantic(r) = f;
    Right(r) = nullptr;
    // A name with written template arguments keeps them no longer.
    if (written && Reserve(r) != nullptr) {
        DestroyTree(static_cast<Node *>(Reserve(r)), 1);
        Reserve(r) = nullptr;
    }
    // A function made from a template, or a member of a class instance, gets its body.
    makeFunMembInstantiationCtx(f, false);
    checkDeleted(f, r);
    TypeElem *t = getType(f);
    TypeElem *result = t;
    if (isNonStaticMember(f)) {
        CheckAccessRights(via, r, q, getFeature(131) ? nullptr : q);
        if (selection) {
            result = addClos(t);
        } else if (!(unevaluatedContext != 0 && Type(e) == N_QUAL_NAME && Up(e) == nullptr)) {
            result = addPtrMemb(t, getMembOwner(f), nullptr);
            Node *first = Type(e) == N_UNARY_AND ? Right(s) : nullptr;
            const bool addressForm = Type(s) == N_QUAL_NAME && first != nullptr &&
                                     (Down(first) == nullptr || Semantic(Down(first)) == nullptr);
            if (!addressForm && !getFeature(110))
                MakeError(errorMemberAddressForm, r, getPureIdent(f));
        }
        NType(r) = result;
        NType(e) = result;
        NType(s) = result;
    } else {
        if (q != nullptr || via != f)
            CheckAccessRights(via, r, q, q);
        NType(r) = t;
        NType(e) = addPtr(t);
        NType(s) = t;
    }
    TreeProcessed(r) = true;
    TreeProcessed(s) = true;
    TreeProcessed(e) = true;
    return result;
}

TypeElem *getOverloadedSetQualifier(Node *e) {
    if (e == nullptr || Type(e) != N_UNARY_AND)
        return nullptr;
    Node *s = operandOf(e, 0);
    if (s == nullptr || Type(s) != N_QUAL_NAME)
        return nullptr;
    Node *middle = operandOf(s, 1);
    auto *cls = middle != nullptr ? static_cast<SmallObject *>(Semantic(middle)) : nullptr;
    return cls != nullptr && getObMode(cls) == ObClass ? static_cast<TypeElem *>(getClassType(cls))
                                                       : nullptr;
}

void OverloadedSetError(Node *e, TypeElem *target) {
    Node *s = setExpression(e);
    TypeElem *written = target != nullptr ? writtenTarget(target) : nullptr;
    SmallObject *qualifier = nullptr;
    Node *incomplete = nullptr;
    Node *set = isOverloadedSetEx(s, &qualifier, &incomplete);
    if (set != nullptr && Type(set) == N_MEMBER_CONV) {
        const std::string name = "operator " + typeText(static_cast<TypeElem *>(Semantic(set)));
        if (written != nullptr)
            MakeError(errorNoConversionOfType, e, typeText(written).c_str());
        else
            MakeError(errorNoAddressContext, e, name.c_str());
    } else if (set != nullptr) {
        Node *named = Type(set) == N_FUNCTION_SET ? operandOf(set, 0) : set;
        auto *f = named != nullptr ? static_cast<SmallObject *>(Semantic(named)) : nullptr;
        const char *name = f != nullptr ? getPureIdent(f) : "";
        if (written != nullptr)
            MakeError(errorNoFunctionOfType, e, name, typeText(written).c_str());
        else
            MakeError(errorNoAddressContext, e, name);
    }
    if (s != nullptr)
        State(s) = 0;
}

} // namespace QOR::FEC
