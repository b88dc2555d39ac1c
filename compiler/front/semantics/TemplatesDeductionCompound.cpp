// Deduction from the compound forms of a parameter type: function types (their parameter lists
// walked in step, a trailing pack expansion taking the rest), pointers to members, arrays whose
// bound is a template parameter, template-ids (matched against the argument's class or one of
// its bases) and their non-type arguments, and the arguments that have no type of their own
// (overloaded sets and braced lists).

#include "compiler/front/semantics/TemplatesDeduction.h"

#include "compiler/front/semantics/ConstExpression.h"
#include "compiler/front/semantics/DeclarationServices.h"
#include "compiler/front/semantics/ExpressionTyping.h"
#include "compiler/front/semantics/Neighbours.h"
#include "compiler/front/semantics/OverloadedSets.h"
#include "compiler/front/semantics/Semantics.h"
#include "compiler/front/semantics/TemplateStack.h"
#include "compiler/front/semantics/Templates.h"
#include "compiler/front/semantics/TemplatesDeduced.h"
#include "compiler/front/semantics/TemplatesDependent.h"
#include "compiler/front/semantics/TemplatesInstances.h"
#include "compiler/front/semantics/TemplatesScans.h"
#include "compiler/front/semantics/Tree2.h"
#include "compiler/front/semantics/Types2.h"

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/tree/BlockTables.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/Node.h"
#include "compiler/tree/NodeOps.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TTTContainers.h"
#include "compiler/tree/TypeChains.h"
#include "compiler/tree/TypeQueries.h"

namespace QOR::FEC {

using namespace IRI;

namespace {

const InstTypeMode kPartial(instPartial, false, false);

TypeTag tagOf(TypeElem *t) { return NUM(Btype(t), true); }

// The template parameter a node names (a reference or a pack element), or null.
SmallObject *parameterOf(Node *n) {
    if (n == nullptr || (Type(n) != N_TMPL_PARAM && Type(n) != N_PACKELEM))
        return nullptr;
    // A redeclaration's parameter stands for the first declaration's.
    SmallObject *o = TestNone(static_cast<SmallObject *>(Semantic(n)));
    return o != nullptr && isTemplateParameter(o) ? o : nullptr;
}

// The value of a non-type parameter as a whole, or at the element a pack-element node names.
Node *valueAt(SmallObject *param, Node *bound) {
    return Type(bound) == N_PACKELEM ? getNontypeValue(param, int(ReserveOffset(bound)))
                                     : getNontypeValue(param);
}
bool setValueAt(SmallObject *param, Node *bound, Node *value) {
    if (Type(bound) == N_PACKELEM)
        return setNontypeValue(param, value, int(ReserveOffset(bound)));
    setNontypeValue(param, value);
    return true;
}

// The class template an instance (or a base entry copied from one) was made from, taken back
// to the primary template when that was a partial specialisation.
SmallObject *primaryOf(SmallObject *cls) {
    SmallObject *origin = templateOfClass(cls);
    if (origin == nullptr)
        return nullptr;
    SmallObject *primary = GetPrimaryTemplate(origin);
    return primary != nullptr ? primary : origin;
}

// The template a template-id type names, taken to the primary template.
SmallObject *idTemplate(TypeElem *id) {
    SmallObject *tmpl = OBJ(Btype(id));
    SmallObject *primary =
        tmpl != nullptr && tmpl->kind == ObClass ? GetPrimaryTemplate(tmpl) : nullptr;
    return primary != nullptr ? primary : tmpl;
}

// The parameter lists of two function types walked in step; P's trailing pack expansion takes
// the arguments left.
class ArgIterHelper {
public:
    ArgIterHelper(Btype p, Btype a, PackIterator &packs) : p_(p), a_(a), packs_(packs) {}

    int run() {
        const int np = getNumPars(p_), na = getNumPars(a_);
        int i = 0, j = 0;
        while (i < np) {
            TypeElem *P = getParamType(p_, i);
            TypeElem *A = j < na ? static_cast<TypeElem *>(getParamType(a_, j)) : nullptr;
            bool expandedA = false;
            bool stay = false;
            if (isPackExpansionType(P)) {
                if (!packs_.active() && (i != np - 1 || !packs_.init(P, purposeDeduction)))
                    return resNO;
                stay = true;
                if (j >= na)
                    break;
                if (int r = packs_.next(A != nullptr && isPackExpansionType(A)); r != 1)
                    return r;
                P = expansionPattern(P);
            } else if (j >= na) {
                return resDIFF_TYPE;
            }
            if (isPackExpansionType(A)) {
                if (!packs_.active())
                    return resDIFF_TYPE;
                A = expansionPattern(A);
                expandedA = true;
            }
            const int r = ComparePA(P, A);
            if (r == resAMBIG || r == resDIFF_TYPE)
                return r;
            if (packs_.active())
                packs_.addActual(expandedA, j);
            if (!stay)
                ++i;
            ++j;
        }
        if (j < na)
            return resDIFF_TYPE;
        if (packs_.active() && packs_.sizeKnown() && packs_.size() > packs_.getCount() + 1)
            return resPACK_OVERRUN;
        packs_.finish();
        return resYES;
    }

private:
    Btype p_, a_;
    PackIterator &packs_;
};

} // namespace

int CmpPtrFunPA(TypeElem *P, TypeElem *A) {
    Btype p(P), a(A);
    if (A == nullptr || !grpFUNC(a))
        return resDIFF_TYPE;
    if (getEllipsis(p) != getEllipsis(a) || getFunV(p) != getFunV(a) || getFunC(p) != getFunC(a) ||
        getFunRef(p) != getFunRef(a) || getFunLink(p) != getFunLink(a))
        return resDIFF_TYPE;
    PackIterator packs;
    if (int r = ArgIterHelper(p, a, packs).run(); r != resYES)
        return r;
    return ComparePA(getRetType(p), getRetType(a));
}

int CmpPtrMembPA(TypeElem *P, TypeElem *A, bool qualConv) {
    A = skipRefs(A);
    if (A == nullptr || !grpPTRMEMB(Btype(A)))
        return resDIFF_TYPE;
    int r = ComparePA(getPtrMembObjectType(Btype(P)), getPtrMembObjectType(Btype(A)));
    if (grpDED_NO(r))
        return r;
    r = ComparePA(NextCode(Btype(P), true, true), NextCode(Btype(A), true, true), true, qualConv);
    return grpDED_NO(r) ? r : resYES;
}

int CmpArrayPrePA(TypeElem *P, TypeElem *A, bool qualConv) {
    const TypeTag at = A != nullptr ? tagOf(A) : TT_FUND;
    if (at != TT_ARRAY && at != TT_ARRAY_PRE)
        return resDIFF_TYPE;
    auto *array = static_cast<ArrayPreType *>(skipMemSpec(Btype(P)));
    Node *bound = array->bound;
    SmallObject *param = parameterOf(bound);
    if (param == nullptr)
        return resNO;
    if (int r = ComparePA(NextCode(Btype(P), true, true), NextCode(Btype(A), true, true), true,
                          qualConv);
        r != resYES)
        return r;
    if (GetTmplParExpl(param))
        return resYES;
    if (at == TT_ARRAY_PRE) {
        Node *other = static_cast<ArrayPreType *>(skipMemSpec(Btype(A)))->bound;
        SmallObject *otherParam = parameterOf(other);
        if (otherParam == nullptr || !EQTypes(getType(param), getType(otherParam)))
            return resAMBIG;
        if (Node *value = valueAt(param, bound)) {
            if (parameterOf(value) != otherParam ||
                (Type(other) == N_PACKELEM &&
                 (Type(value) != N_PACKELEM || ReserveOffset(value) != ReserveOffset(other))))
                return resAMBIG;
            return resYES;
        }
        return setValueAt(param, bound, other) ? resYES : resAMBIG;
    }
    const int n = ArrayDimension(Btype(A), 1, nullptr);
    TypeElem *type = InstantiateType(getType(param), nullptr, nullptr, kPartial, false);
    const bool dependent = type != nullptr && CheckTypeForTemplate(type, false) != 0;
    if (type == nullptr || (!dependent && !grpINTEGRAL(Btype(type))))
        return resAMBIG;
    if (Node *value = valueAt(param, bound)) {
        // The value is compared as a number: evaluating it into text would need a buffer that
        // a long value (or a deep recursion of comparisons) could overrun.
        general_type constant;
        {
            GlobVarSentinel<uneval, &unevaluatedContext> unevaluated(2);
            constant = iCalculateTree(value, false, false, nullptr, nullptr, false);
        }
        for_all(value, clearProcessed, false);
        if (constant.kind != CT_INTEGER) {
            InternalErrorIn(value, "Constant expression required", "CmpArrayPrePA");
            return resYES;
        }
        return int64_t(constant._82.value.integer) == n ? resYES : resAMBIG;
    }
    Node *value = nullptr;
    if (dependent) {
        value = CreateIntegerNode(n);
        if (param->kind == ObVar)
            setVarFromArrayDim(param, true);
    } else {
        value = CreateIntConstNode(int64_t(n), type, nullptr, false);
    }
    return setValueAt(param, bound, value) ? resYES : resAMBIG;
}

int CmpInstPA(TypeElem *P, TypeElem *A, int depth) {
    if (A == nullptr)
        return resDIFF_TYPE;
    SmallObject *remembered = nullptr;
    if (tagOf(A) != TT_INST) {
        if (tagOf(A) != TT_CLASS)
            return resDIFF_TYPE;
        SmallObject *cls = OBJ(Btype(A));
        remembered = cls;
        if (cls != nullptr && isTemplate(cls)) {
            A = CreateInstType(cls, TemplateFunctionActual);
        } else if (cls != nullptr && primaryOf(cls) != nullptr) {
            if (TypeElem *inst = CreateInstType(cls, TemplateFunction))
                A = inst;
        }
    }
    SmallObject *ptmpl = idTemplate(P);
    SmallObject *atmpl = A != nullptr && tagOf(A) == TT_INST ? idTemplate(A) : nullptr;
    if (ptmpl != nullptr && isTemplateParameter(ptmpl) && atmpl != nullptr) {
        // A's template may be a template template parameter itself (a partial specialisation
        // compared with itself or with another): the value is then the type that names it.
        TypeElem *templateType = isTemplateParameter(atmpl) ? getTypeType(atmpl) : getType(atmpl);
        if (TypeElem *value = getTypeValue(ptmpl)) {
            if (!GetTmplParExpl(ptmpl) && !EQTypes(value, templateType))
                return resAMBIG;
        } else {
            setTypeValue(ptmpl, templateType);
        }
        return cmpInst0(A, P);
    }
    if (atmpl == nullptr || ptmpl == nullptr || !sameClass(atmpl, ptmpl)) {
        if (depth == 0 || remembered == nullptr)
            return resDIFF_TYPE;
        SmallObject *found = nullptr;
        const int r = deduceBaseDerived(remembered, ptmpl, P, &found);
        return r == resNO || r == 0 ? resDIFF_TYPE : r;
    }
    return cmpInst0(A, P);
}

int cmpInst0(TypeElem *A, TypeElem *P) {
    Btype a(A), p(P);
    const int na = getInstNumPars(a), np = getInstNumPars(p);
    PackIterator packs;
    int r = resYES;
    int i = 0;
    for (int k = 0; k < np;) {
        TypeElem *Pk = getInstParam(p, k);
        const bool expansion = isPackExpansionType(Pk);
        if (expansion) {
            if (!packs.active() && (k != np - 1 || !packs.init(Pk, purposeDeduction)))
                return resNO;
            if (i >= na) {
                if (packs.sizeKnown() && packs.size() > packs.getCount() + 1)
                    return resPACK_OVERRUN;
                break;
            }
            TypeElem *next = getInstParam(a, i);
            if (int step = packs.next(next != nullptr && isPackExpansionType(next)); step != 1)
                return step;
            Pk = expansionPattern(Pk);
        }
        if (i >= na)
            return resDIFF_TYPE;
        TypeElem *Ai = getInstParam(a, i);
        const bool expandedA = isPackExpansionType(Ai);
        if (packs.active())
            packs.setExpansion(expandedA);
        if (expandedA) {
            if (!packs.active())
                return resDIFF_TYPE;
            Ai = expansionPattern(Ai);
        }
        if (tagOf(Pk) == TT_NODE)
            r = Ai != nullptr && tagOf(Ai) == TT_NODE ? comparePNode(NDE(Btype(Ai)), NDE(Btype(Pk)))
                                                      : resDIFF_TYPE;
        else
            r = ComparePA(Pk, Ai);
        if (grpDED_WRONG(r))
            break;
        if (packs.active())
            packs.addActual(expandedA, i);
        if (!expansion)
            ++k;
        ++i;
    }
    packs.finish();
    return i >= na ? r : resDIFF_TYPE;
}

namespace {

// One base instance against P under a parameter set of its own: a comparison that fails takes
// back what it recorded, so that the next base starts afresh. P's template may be a template
// template parameter, which any base made from a class template may bind.
int compareBase(SmallObject *base, TypeElem *P, bool templateParameter) {
    ParamSet *outer = pSetSet;
    ParamSet trial;
    GlobVarSentinel<ParamSet *, &pSetSet> current(&trial);
    TypeElem *A = CreateInstType(base, TemplateFunction);
    const int r = templateParameter ? CmpInstPA(P, A, 0) : cmpInst0(A, P);
    if (r != resYES)
        trial.null();
    else if (outer != nullptr)
        outer->insert(trial);
    return r;
}

} // namespace

int deduceBaseDerived(SmallObject *cls, SmallObject *ptmpl, TypeElem *P, SmallObject **found) {
    if (cls == nullptr || cls->kind != ObClass)
        return 0;
    if (primaryOf(cls) != nullptr && getForward(cls))
        MakeClassInstantiation(cls, false);
    if (getForward(cls))
        return resNO;
    BlockTables *block = getClassLocals(cls);
    const int bases = getClassNumBase(cls);
    for (int i = 0; block != nullptr && i < bases && i < GiveBlockSize(block); ++i) {
        SmallObject *entry = GiveObjectByNum(i, block);
        if (entry == nullptr || entry->kind != ObClass)
            continue;
        SmallObject *base = getClassReal(entry) != nullptr ? getClassReal(entry) : entry;
        const bool templateParameter = ptmpl != nullptr && isTemplateParameter(ptmpl);
        if (primaryOf(base) == ptmpl || (templateParameter && primaryOf(base) != nullptr)) {
            const int r = compareBase(base, P, templateParameter);
            if (r != resYES && r != resNO && r != resDIFF_TYPE)
                return r;
            if (r == resYES)
                *found = base;
        }
        const int r = deduceBaseDerived(base, ptmpl, P, found);
        if (r != resYES && r != resNO && r != 0)
            return r;
    }
    return *found != nullptr ? resYES : resNO;
}

Node *checkExpansion(SmallObject *param, Node *A) {
    PackInfo *info = param != nullptr && isPackParameter(param) ? packRecord(param) : nullptr;
    if (info != nullptr && info->active() && info->second != 0 && checkTreeForPacks(A, nullptr))
        return addPack(A, 0);
    return A;
}

int comparePNode(Node *A, Node *P) {
    if (A == nullptr || P == nullptr)
        return resDIFF_TYPE;
    if (Type(P) == N_TMPL_PARAM) {
        SmallObject *param = parameterOf(P);
        if (param == nullptr)
            return resDIFF_TYPE;
        TypeElem *type = InstantiateType(getType(param), nullptr, nullptr, kPartial, false);
        if (SmallObject *other = parameterOf(A)) {
            if (!EQTypes(getType(param), getType(other)))
                return resDIFF_TYPE;
        } else if (type != nullptr && CheckTypeForTemplate(type, false) == 0) {
            Node *typed = Type(A) == N_PACK_EXP ? Operand(A, 0) : A;
            TypeElem *actual = nullptr;
            try {
                actual = Tree_Type(typed, false);
            } catch (const Btype &) {
                return resDIFF_TYPE;
            }
            // A reference parameter's value is the object it refers to.
            if (actual == nullptr || !EQTypesModCV(skipRefs(actual), skipRefs(type)))
                return resDIFF_TYPE;
        }
        A = checkExpansion(param, A);
        if (Node *value = getNontypeValue(param))
            return CompareTrees(value, A, nullptr) ? resYES : resAMBIG;
        setNontypeValue(param, A);
        return resYES;
    }
    if (CompareTrees(A, P, nullptr))
        return resYES;
    return DestroyTmlpParList(CreateTmplParListForTree(P, nullptr)) ? resNO : resDIFF_TYPE;
}

bool isOverloadedSetArgument(Node *arg) {
    SmallObject *qualifier = nullptr;
    Node *incomplete = nullptr;
    return arg != nullptr && isOverloadedSet(arg, &qualifier, &incomplete) != nullptr;
}

namespace {

// A parameter that takes any type takes the type of the set's only function: a copy of the
// argument is resolved to it, and the original waits for the conversion to the deduced type.
int singleFunction(Node *arg, TypeElem *&A) {
    const FunSetEntry one = FindFunctionOfType(nullptr, arg, true);
    if (one.function == nullptr)
        return resNO;
    A = ResolveOverloadedSet(clone_tree(arg, false, false),
                             FuncInfo(one.function, static_cast<SmallObject *>(one.info)));
    return A != nullptr ? resCORRECTED : resNO;
}

// Each function of the set against the function type P under a parameter set of the trial's
// own: exactly one match deduces, and its values join the outer set.
int trialOfSet(TypeElem *P, Node *arg, const TTTVector<FuncInfo> &candidates, bool member) {
    SmallObject *qualifier = nullptr;
    Node *explicitArgs = nullptr;
    isOverloadedSet(arg, &qualifier, &explicitArgs);
    ParamSet *outer = pSetSet;
    ParamSet trial;
    GlobVarSentinel<ParamSet *, &pSetSet> current(&trial);
    SmallObject *match = nullptr;
    int result = resDIFF_TYPE;
    for (const FuncInfo &c : candidates) {
        SmallObject *f = c.function;
        if (SmallObject *tmpl = candidateTemplate(c)) {
            bool argsOk = true;
            f = fullFunctionDeduction(tmpl, nullptr, explicitArgs, &argsOk, true);
            // A template that gives no instance makes the set a context that deduces nothing.
            if (f == nullptr) {
                result = resNO;
                match = nullptr;
                break;
            }
        }
        trial.null();
        trial.clear();
        const bool nonStatic = getObMode(f) != ObFun && getStorage(f) != ST_STATIC;
        if (nonStatic != member || ComparePA(P, getType(f)) != resYES)
            continue;
        if (match != nullptr) {
            result = resAMBIG;
            match = nullptr;
            break;
        }
        match = f;
    }
    trial.null();
    trial.clear();
    if (match == nullptr)
        return result;
    ComparePA(P, getType(match));
    if (outer != nullptr)
        outer->insert(trial);
    return resYES;
}

} // namespace

int CmpPFS(TypeElem *P, Node *arg, TypeElem *&A) {
    TypeElem *target = skipRefs(P);
    TypeElem *memberClass = nullptr;
    if (target != nullptr && grpPOINTER(Btype(target))) {
        target = NextCode(Btype(target), true, true);
    } else if (target != nullptr && grpPTRMEMB(Btype(target))) {
        memberClass = getPtrMembObjectType(Btype(target));
        target = NextCode(Btype(target), true, true);
    }
    if (target == nullptr)
        return resNO;
    if (!grpFUNC(Btype(target))) {
        const TypeTag tag = tagOf(target);
        return tag == TT_TEMPL_PAR || tag == TT_AUTO || tag == TT_ENFOLDING_ELEM
                   ? singleFunction(arg, A)
                   : resNO;
    }
    TTTVector<FuncInfo> candidates = createFunSet(arg);
    if (memberClass != nullptr) {
        // A pointer to member is taken only as &C::f, of a set of members.
        TypeElem *qualifier = getOverloadedSetQualifier(arg);
        if (qualifier == nullptr || candidates.empty() ||
            getObMode(candidates.front().function) == ObFun)
            return resDIFF_TYPE;
        if (const int r = ComparePA(memberClass, qualifier); r != resYES && r != resNO)
            return r;
    }
    return trialOfSet(target, arg, candidates, memberClass != nullptr);
}

int CmpInitList(TypeElem *P, Node *list) {
    if (P == nullptr || list == nullptr || tagOf(P) != TT_INST ||
        !isInitializerListProper(OBJ(Btype(P))))
        return resNO;
    auto *id = static_cast<InstType *>(static_cast<TypeElem *>(Btype(P)));
    Node *first = Right(list) != nullptr ? Down(Right(list)) : nullptr;
    if (id->numArgs < 1 || first == nullptr || NType(first) == nullptr)
        return resNO;
    // Every element must have the first one's type; that type deduces the element type.
    TypeElem *element = delQuals(skipRefs(NType(first)));
    for (Node *cell = Right(list); cell != nullptr; cell = Right(cell)) {
        Node *e = Down(cell);
        if (e == nullptr || NType(e) == nullptr || !EQTypes(delQuals(skipRefs(NType(e))), element))
            return resNO;
    }
    return callComparePA(id->args[0], NType(first), true, false, false, 0, first);
}

} // namespace QOR::FEC
