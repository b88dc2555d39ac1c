// Scans that answer one question over a whole type or expression: does it mention template
// parameters (and which), does it hold an unexpanded parameter pack (and which), does it still
// depend on a template, which class template does it name, where is its auto placeholder (and
// the type with the placeholder replaced), and may an expression throw (the noexcept operator).
//
// A type is walked along its chain; an expression it holds (an array bound, a non-type
// argument, a decltype) is walked with the tree's visitor, which answers a node to descend into
// it or null to stay out of its operands. The visitors are plain functions, so a scan keeps its
// result and its collecting set in the globals below; a scan started inside another one (through
// a type inside the tree) shares them, and the answer accumulates. The sets keep their objects
// in the order they were first met, so that what the scans collect never depends on addresses.

#include "compiler/front/semantics/TemplatesScans.h"

#include "compiler/front/semantics/Conv.h"
#include "compiler/front/semantics/Neighbours.h"
#include "compiler/front/semantics/Templates.h"
#include "compiler/front/semantics/Types2.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/Node.h"
#include "compiler/tree/NodeOps.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TypeChains.h"
#include "compiler/tree/TypeQueries.h"

namespace QOR::FEC {

using namespace IRI;

bool thereArePacks = false;
TTTSmallSet<SmallObject *> *ppacked = nullptr;
bool exceptionsThrown = false;

namespace {

// Deeper chains than this are not types a program can write; they end the walk.
constexpr int kDepthLimit = 4096;

TypeElem *next(Btype b) { return NextCode(b, true, true); }

void collect(TTTSmallSet<SmallObject *> *set, SmallObject *object) {
    if (set != nullptr && object != nullptr)
        set->insert(TestNone(object));
}

// Whether a node's semantic word points into the tables (an object or a type), not at a text,
// a tree or an overloaded set.
bool tableWord(Node *n) {
    const auto state = NodeState(State(n));
    return state != NS_PART_DEFINED && state != NS_FULL_DEFINED && state != NS_PTR_TO_TREE &&
           state != NS_OVERLOADED_SET;
}

// The object a node names, or null.
SmallObject *objectOf(Node *n) {
    return n != nullptr && tableWord(n) ? static_cast<SmallObject *>(Semantic(n)) : nullptr;
}

bool isCast(NodeTag tag) {
    return tag == N_TYPE_CONV || tag == N_TYPEID || tag == N_CONST_CAST || tag == N_DYN_CAST ||
           tag == N_REINT_CAST || tag == N_STATC_CAST;
}

// The explicit template arguments of a call by a template's name (f<T>(x)) are no operands of
// the node, so the walks do not reach them by themselves: whether one of them passes the test
// for a type (a TYPEID argument) or the test for a tree (any other). Every argument is tested.
template <class TypeTest, class TreeTest>
bool anyExplicitArgument(Node *n, TypeTest ofType, TreeTest ofTree) {
    bool found = false;
    for (Node *holder = Right(static_cast<Node *>(Reserve(n))); holder != nullptr;
         holder = Right(holder)) {
        Node *arg = Down(holder);
        if (arg == nullptr)
            continue;
        const bool inner = Type(arg) == N_TYPEID
                               ? tableWord(arg) && ofType(static_cast<TypeElem *>(Semantic(arg)))
                               : ofTree(arg);
        found = found || inner;
    }
    return found;
}

// ---- Template parameters ----

bool typeForTemplPars(TypeElem *type, TTTSmallSet<SmallObject *> *set, int depth);

// A tree walk inside a type: the walk's globals are saved, so that the type's answer does not
// mix with the scan around it, and the answer is the tree's own.
bool treeForTemplPars(Node *node, TTTSmallSet<SmallObject *> *set) {
    return node != nullptr && checkTreeForTemplPars(node, set);
}

Node *checkTreeForTemplPars0(Node *n) {
    const NodeTag tag = Type(n);
    if (tag == N_DATA_REF) {
        SmallObject *o = TestNone(objectOf(n));
        if (o != nullptr && getObMode(o) == ObTypedef && isTemplateParameter(o)) {
            thereArePacks = true;
            collect(ppacked, o);
        }
    } else if (isCast(tag) || tag == N_INCOMPLETE) {
        if (tableWord(n)) {
            TTTSmallSet<SmallObject *> *set = ppacked;
            const bool found = thereArePacks;
            const bool inner = typeForTemplPars(static_cast<TypeElem *>(Semantic(n)), set, 0);
            ppacked = set;
            thereArePacks = found || inner;
        }
    } else if (tag == N_TMPL_PARAM) {
        thereArePacks = true;
        collect(ppacked, static_cast<SmallObject *>(Semantic(n)));
    } else if (tag == N_INCOMPLFUN && Reserve(n) != nullptr) {
        TTTSmallSet<SmallObject *> *set = ppacked;
        const bool found = thereArePacks;
        const bool inner = anyExplicitArgument(
            n, [set](TypeElem *type) { return typeForTemplPars(type, set, 0); },
            [set](Node *arg) { return treeForTemplPars(arg, set); });
        ppacked = set;
        thereArePacks = found || inner;
    }
    return n;
}

bool typeForTemplPars(TypeElem *type, TTTSmallSet<SmallObject *> *set, int depth) {
    if (type == nullptr || depth > kDepthLimit)
        return false;
    Btype b(type);
    switch (NUM(b, true)) {
    case TT_FUNC: {
        bool found = typeForTemplPars(getRetType(b), set, depth + 1);
        for (int i = 0; i < getNumPars(b); ++i)
            found = typeForTemplPars(getParamType(b, i), set, depth + 1) || found;
        return found;
    }
    case TT_PTRMEMB: {
        const bool found = typeForTemplPars(getPtrMembObjectType(b), set, depth + 1);
        return typeForTemplPars(next(b), set, depth + 1) || found;
    }
    case TT_POINTER:
    case TT_REFERENCE:
    case TT_RREFERENCE:
    case TT_ARRAY:
    case TT_ARRAY_NEW:
    case TT_ENFOLDING:
    case TT_ENFOLDING_SHIFT:
        return typeForTemplPars(next(b), set, depth + 1);
    case TT_ARRAY_PRE: {
        auto *a = static_cast<ArrayPreType *>(skipMemSpec(b));
        const bool found = treeForTemplPars(a->bound, set);
        return typeForTemplPars(next(b), set, depth + 1) || found;
    }
    case TT_TEMPL_PAR:
        collect(set, OBJ(b));
        return true;
    case TT_NODE:
    case TT_DECLTYPE:
        return treeForTemplPars(NDE(b), set);
    case TT_QUAL:
        // The qualification's parameters are collected, but a name qualified by them is no
        // parameter itself.
        treeForTemplPars(NDE(b), set);
        return false;
    case TT_INST: {
        bool found = false;
        SmallObject *tmpl = OBJ(b);
        if (tmpl != nullptr && getObMode(tmpl) == ObTypedef) {
            collect(set, tmpl);
            found = true;
        }
        for (int i = 0; i < getInstNumPars(b); ++i)
            found = typeForTemplPars(getInstParam(b, i), set, depth + 1) || found;
        return found;
    }
    case TT_INST_ID: {
        bool found = false;
        for (int i = 0; i < getInstIdNumPars(b); ++i)
            found = typeForTemplPars(getInstIdParam(b, i), set, depth + 1) || found;
        return found;
    }
    default:
        return false;
    }
}

// ---- Parameter packs ----

bool typeForPacks(TypeElem *type, TTTSmallSet<SmallObject *> *set, int depth);

bool treeForPacks(Node *node, TTTSmallSet<SmallObject *> *set) {
    return node != nullptr && checkTreeForPacks(node, set);
}

bool isPackObject(SmallObject *o) {
    if (o == nullptr)
        return false;
    const ObModeE kind = getObMode(o);
    return (kind == ObVar || kind == ObFormPar || kind == ObTypedef || kind == ObCnst) &&
           getPack(o);
}

Node *checkTreeForPacks0(Node *n) {
    const NodeTag tag = Type(n);
    if (tag == N_PACK_EXP || tag == N_PACKSHIFT)
        return nullptr;
    if (tag == N_TMPL_PARAM) {
        SmallObject *p = TestNone(static_cast<SmallObject *>(Semantic(n)));
        if (isPackObject(p)) {
            thereArePacks = true;
            collect(ppacked, p);
        }
    } else if (isCast(tag)) {
        if (tableWord(n)) {
            TTTSmallSet<SmallObject *> *set = ppacked;
            const bool found = thereArePacks;
            const bool inner = typeForPacks(static_cast<TypeElem *>(Semantic(n)), set, 0);
            ppacked = set;
            thereArePacks = found || inner;
        }
    } else if (tag == N_DATA_REF) {
        SmallObject *o = TestNone(objectOf(n));
        if (o != nullptr && getObMode(o) != ObCnst && isPackObject(o)) {
            thereArePacks = true;
            collect(ppacked, o);
        }
    } else if (tag == N_INCOMPLFUN && Reserve(n) != nullptr) {
        TTTSmallSet<SmallObject *> *set = ppacked;
        const bool found = thereArePacks;
        const bool inner = anyExplicitArgument(
            n, [set](TypeElem *type) { return typeForPacks(type, set, 0); },
            [set](Node *arg) {
                return Type(arg) != N_PACK_EXP && Type(arg) != N_PACKSHIFT &&
                       treeForPacks(arg, set);
            });
        ppacked = set;
        thereArePacks = found || inner;
    }
    return n;
}

bool typeForPacks(TypeElem *type, TTTSmallSet<SmallObject *> *set, int depth) {
    if (type == nullptr || depth > kDepthLimit)
        return false;
    Btype b(type);
    switch (NUM(b, true)) {
    case TT_FUNC: {
        bool found = typeForPacks(getRetType(b), set, depth + 1);
        for (int i = 0; i < getNumPars(b); ++i)
            found = typeForPacks(getParamType(b, i), set, depth + 1) || found;
        return found;
    }
    case TT_PTRMEMB: {
        const bool found = typeForPacks(getPtrMembObjectType(b), set, depth + 1);
        return typeForPacks(next(b), set, depth + 1) || found;
    }
    case TT_POINTER:
    case TT_REFERENCE:
    case TT_RREFERENCE:
    case TT_ARRAY:
    case TT_ARRAY_NEW:
        return typeForPacks(next(b), set, depth + 1);
    case TT_ARRAY_PRE: {
        auto *a = static_cast<ArrayPreType *>(skipMemSpec(b));
        const bool found = treeForPacks(a->bound, set);
        return typeForPacks(next(b), set, depth + 1) || found;
    }
    case TT_TEMPL_PAR: {
        SmallObject *p = TestNone(OBJ(b));
        if (p == nullptr || getObMode(p) != ObTypedef || !getPack(p))
            return false;
        collect(set, p);
        return true;
    }
    case TT_NODE:
    case TT_DECLTYPE:
        return treeForPacks(NDE(b), set);
    case TT_QUAL:
        return typeForPacks(getQualHeadType(b), set, depth + 1);
    case TT_INST: {
        bool found = false;
        SmallObject *tmpl = TestNone(OBJ(b));
        if (tmpl != nullptr && getObMode(tmpl) == ObTypedef && getPack(tmpl)) {
            collect(set, tmpl);
            found = true;
        }
        for (int i = 0; i < getInstNumPars(b); ++i)
            found = typeForPacks(getInstParam(b, i), set, depth + 1) || found;
        return found;
    }
    case TT_INST_ID: {
        bool found = false;
        for (int i = 0; i < getInstIdNumPars(b); ++i)
            found = typeForPacks(getInstIdParam(b, i), set, depth + 1) || found;
        return found;
    }
    default:
        return false;
    }
}

// ---- Template dependence ----

int typeForTemplate(TypeElem *type, bool autoCounts, int depth) {
    if (type == nullptr || depth > kDepthLimit)
        return 0;
    Btype b(type);
    switch (NUM(b, true)) {
    case TT_ENUM:
    case TT_CLASS:
        return IRI::isInTemplate(OBJ(b)) ? 1 : 0;
    case TT_FUNC: {
        if (typeForTemplate(getRetType(b), autoCounts, depth + 1) != 0)
            return 1;
        for (int i = 0; i < getNumPars(b); ++i)
            if (typeForTemplate(getParamType(b, i), autoCounts, depth + 1) != 0)
                return 1;
        return 0;
    }
    case TT_ARRAY_PRE:
    case TT_NODE:
    case TT_QUAL:
    case TT_INST:
    case TT_DECLTYPE:
    case TT_ENFOLDING:
    case TT_ENFOLDING_SHIFT:
    case TT_ENFOLDING_ELEM:
        return 1;
    case TT_PTRMEMB:
        if (typeForTemplate(getPtrMembObjectType(b), autoCounts, depth + 1) != 0)
            return 1;
        return typeForTemplate(next(b), autoCounts, depth + 1);
    case TT_POINTER:
    case TT_REFERENCE:
    case TT_RREFERENCE:
    case TT_ARRAY:
    case TT_ARRAY_NEW:
        return typeForTemplate(next(b), autoCounts, depth + 1);
    case TT_TEMPL_PAR:
        return isTemplateParameter(TestNone(OBJ(b))) ? 1 : 0;
    case TT_AUTO:
        return autoCounts ? 1 : 0;
    default:
        return 0;
    }
}

SmallObject *objectTypeForTemplate(TypeElem *type, int depth) {
    if (type == nullptr || depth > kDepthLimit)
        return nullptr;
    Btype b(type);
    switch (NUM(b, true)) {
    case TT_CLASS: {
        SmallObject *cls = OBJ(b);
        return isTemplate(cls) ? cls : nullptr;
    }
    case TT_FUNC: {
        if (SmallObject *hit = objectTypeForTemplate(getRetType(b), depth + 1))
            return hit;
        for (int i = 0; i < getNumPars(b); ++i)
            if (SmallObject *hit = objectTypeForTemplate(getParamType(b, i), depth + 1))
                return hit;
        return nullptr;
    }
    case TT_PTRMEMB:
        if (SmallObject *hit = objectTypeForTemplate(getPtrMembObjectType(b), depth + 1))
            return hit;
        return objectTypeForTemplate(next(b), depth + 1);
    case TT_POINTER:
    case TT_REFERENCE:
    case TT_ARRAY:
        return objectTypeForTemplate(next(b), depth + 1);
    default:
        return nullptr;
    }
}

// ---- Exceptions ----

bool throwingSpec(Node *spec) { return !nonThrowingSpec(spec); }

bool throwingFunction(SmallObject *f) { return f != nullptr && !isNonThrowingFunction(f); }

// The exception specification of a function type reached through at most one pointer.
Node *specOfType(TypeElem *type) {
    if (type == nullptr)
        return nullptr;
    Btype b(type);
    if (grpPOINTER(b))
        b = Btype(next(b));
    return grpFUNC(b) ? getFunExceptions(b) : nullptr;
}

bool isFunctionObject(SmallObject *o) {
    if (o == nullptr)
        return false;
    const ObModeE kind = getObMode(o);
    return kind == ObFun || kind == ObFunMemb || kind == ObFunConv;
}

// The function an operand's slot keeps: the constructor or conversion function that the
// initialisation of the operand chose.
SmallObject *slotFunction(Node *slot) {
    if (slot == nullptr || Type(slot) != N_EMPTY)
        return nullptr;
    auto *f = static_cast<SmallObject *>(Reserve(slot));
    return f != nullptr && isFunctionObject(f) ? f : nullptr;
}

// Operands from the first given on that are passed through a function that may throw; the
// elements of a LIST operand count one by one.
bool operandsThrow(Node *holder, int first) {
    int i = 0;
    for (Node *slot = Right(holder); slot != nullptr; slot = Right(slot), ++i) {
        if (i < first)
            continue;
        Node *operand = Down(slot);
        if (operand != nullptr && Type(operand) == N_LIST) {
            for (Node *e = Right(operand); e != nullptr; e = Right(e))
                if (throwingFunction(slotFunction(e)))
                    return true;
        } else if (throwingFunction(slotFunction(slot))) {
            return true;
        }
    }
    return false;
}

bool callThrows(Node *call) {
    Node *callee = Operand(call, 0);
    bool throws = false;
    if (callee != nullptr && Type(callee) == N_DATA_REF) {
        SmallObject *o = TestNone(objectOf(callee));
        const ObModeE kind = o != nullptr ? getObMode(o) : ObNone;
        if (isFunctionObject(o)) {
            throws = throwingFunction(o);
        } else if (kind == ObVar || kind == ObFormPar || kind == ObVarMemb) {
            TypeElem *type = getType(o);
            if (type != nullptr && classCLASS(Btype(type))) {
                // The call of a class object goes through its call operator.
                SmallObject *op = State(call) == NS_PTR_TO_TABLE
                                      ? static_cast<SmallObject *>(Semantic(call))
                                      : nullptr;
                throws = isFunctionObject(op) && throwingFunction(op);
            } else {
                throws = throwingSpec(specOfType(skipRefs(type)));
            }
        }
    } else if (callee != nullptr) {
        throws = throwingSpec(specOfType(skipRefs(NType(callee))));
    }
    return throws || operandsThrow(call, 1);
}

bool conversionThrows(Node *n) {
    auto *conv = static_cast<Conv *>(Reserve(n));
    if (conv != nullptr) {
        SmallObject *f = conv->function;
        if (f != nullptr && isFunctionObject(f) && throwingFunction(f))
            return true;
    } else if (Type(n) == N_DYN_CAST) {
        TypeElem *target = NType(n);
        if (target != nullptr && grpREFERENCE(Btype(target)))
            return true;
    }
    return false;
}

Node *checkTreeForExceptionsThrown0(Node *n) {
    bool throws = false;
    switch (Type(n)) {
    case N_THROW:
        throws = true;
        break;
    case N_FUN_CALL:
        throws = callThrows(n);
        break;
    case N_NEW:
    case N_GLOBAL_NEW:
    case N_DELETE:
    case N_GLOBAL_DELETE:
    case N_DELETE_ARRAY:
    case N_GLOBAL_DELETE_ARRAY:
    case N_NEW_ARRAY:
    case N_GLOBAL_NEW_ARRAY: {
        // A typed allocation or deallocation keeps its operator function and its constructor
        // or destructor in its two words.
        if (State(n) == NS_PASS2_DONE) {
            auto *semantic = static_cast<SmallObject *>(Semantic(n));
            auto *reserve = static_cast<SmallObject *>(Reserve(n));
            throws = (isFunctionObject(semantic) && throwingFunction(semantic)) ||
                     (isFunctionObject(reserve) && throwingFunction(reserve));
        }
        break;
    }
    case N_TYPE_CONV:
    case N_CONST_CAST:
    case N_DYN_CAST:
    case N_STATC_CAST:
        throws = conversionThrows(n) || throwingFunction(slotFunction(Right(n)));
        break;
    case N_RETURN:
    case N_INIT_MEMBER:
        throws = throwingFunction(slotFunction(Right(n)));
        break;
    case N_AGGREGATE:
        throws = operandsThrow(n, 0);
        break;
    case N_TYPEIDENT: {
        Node *operand = Operand(n, 0);
        if (operand != nullptr && Type(operand) != N_TYPEID && L_Value(operand)) {
            TypeElem *type = NType(operand);
            throws = type != nullptr && classCLASS(Btype(type)) &&
                     isPolymorphicClass(OBJ(Btype(skipRefs(type))));
        }
        break;
    }
    case N_SIZEOF:
    case N_ALIGNOF:
    case N_NOEXCEPT:
    case N_NOEXCEPT2:
        return nullptr;
    default:
        break;
    }
    if (throws) {
        exceptionsThrown = true;
        return nullptr;
    }
    return n;
}

} // namespace

bool checkTypeForTemplPars(TypeElem *type, TTTSmallSet<SmallObject *> *set) {
    return typeForTemplPars(type, set, 0);
}

bool checkTreeForTemplPars(Node *node, TTTSmallSet<SmallObject *> *set) {
    thereArePacks = false;
    ppacked = set;
    for_all(node, checkTreeForTemplPars0, false);
    return thereArePacks;
}

bool checkTypeForPacks(TypeElem *type, TTTSmallSet<SmallObject *> *set) {
    return typeForPacks(type, set, 0);
}

bool checkTreeForPacks(Node *node, TTTSmallSet<SmallObject *> *set) {
    thereArePacks = false;
    ppacked = set;
    for_all(node, checkTreeForPacks0, false);
    return thereArePacks;
}

int CheckTypeForTemplate(TypeElem *type, bool autoCounts) {
    return typeForTemplate(type, autoCounts, 0);
}

SmallObject *CheckObjectTypeForTemplate(TypeElem *type) { return objectTypeForTemplate(type, 0); }

TypeElem *checkAuto0(TypeElem *type) {
    for (int depth = 0; type != nullptr && depth < kDepthLimit; ++depth) {
        Btype b(type);
        switch (NUM(b, true)) {
        case TT_AUTO:
            return type;
        case TT_POINTER:
        case TT_REFERENCE:
        case TT_RREFERENCE:
        case TT_ARRAY:
        case TT_PTRMEMB:
        case TT_ARRAY_NEW:
        case TT_ARRAY_PRE:
            type = NextCode(b, false, true);
            break;
        case TT_FUNC:
            type = getRetType(b);
            break;
        default:
            return nullptr;
        }
    }
    return nullptr;
}

namespace {

// The type with the placeholder on its declarator path replaced by deduced: every layer from
// the placeholder outwards is built again around the replacement, keeping its qualifiers,
// bounds and parameters.
TypeElem *replacePlaceholder(TypeElem *type, TypeElem *deduced) {
    const unsigned quals = getQuals(type);
    Btype b(type);
    TypeElem *e = skipMemSpec(b);
    TypeElem *rebuilt = nullptr;
    switch (e->tag) {
    case TT_AUTO:
        return addQuals(deduced, quals);
    case TT_POINTER:
        rebuilt = addPtr(replacePlaceholder(static_cast<PointerType *>(e)->base, deduced));
        break;
    case TT_REFERENCE:
        rebuilt = addRef(replacePlaceholder(static_cast<ReferenceType *>(e)->base, deduced));
        break;
    case TT_RREFERENCE:
        rebuilt = addRRef(replacePlaceholder(static_cast<RReferenceType *>(e)->base, deduced));
        break;
    case TT_ARRAY: {
        auto *a = static_cast<ArrayType *>(e);
        TypeElem *elem = replacePlaceholder(a->base, deduced);
        rebuilt = (a->flags & 1) != 0 ? addArray(elem, a->dim) : addArray(elem, int(a->count));
        break;
    }
    case TT_PTRMEMB: {
        auto *m = static_cast<PtrMembType *>(e);
        bool created = false;
        rebuilt = addPtrMemb(replacePlaceholder(m->base, deduced), m->cls, &created);
        break;
    }
    case TT_ARRAY_NEW: {
        auto *a = static_cast<ArrayNewType *>(e);
        rebuilt = addArrayNewType(replacePlaceholder(a->base, deduced), a->dim);
        break;
    }
    case TT_ARRAY_PRE: {
        auto *a = static_cast<ArrayPreType *>(e);
        rebuilt = addArrayPreType(replacePlaceholder(a->base, deduced), a->bound, a->calculated);
        break;
    }
    case TT_FUNC: {
        auto *f = static_cast<FuncType *>(e);
        rebuilt = addFunType(f->numPars, replacePlaceholder(f->ret, deduced), f->pars, f->defaults,
                             f->ellipsis, f->isConst, f->isVolatile, Linkage(f->linkage),
                             f->modifiers, f->refQual, f->exceptions);
        break;
    }
    default:
        return type;
    }
    if (grpMEMSPEC(b))
        rebuilt = getMemSpecType(rebuilt, getMemSpec(b));
    return quals != 0 ? addQuals(rebuilt, quals) : rebuilt;
}

} // namespace

TypeElem *checkAuto(TypeElem *type, TypeElem *deduced) {
    if (checkAuto0(type) == nullptr)
        return nullptr;
    if (deduced == nullptr)
        return type;
    return replacePlaceholder(type, deduced);
}

bool checkTreeForExceptionsThrown(Node *node) {
    exceptionsThrown = false;
    for_all(node, checkTreeForExceptionsThrown0, false);
    return exceptionsThrown;
}

bool isNonThrowingFunction(SmallObject *f) {
    return f != nullptr && nonThrowingSpec(getExceptions(f));
}

// The template a class instance was made from, read from the class's instance record.
SmallObject *templateOfClass(SmallObject *cls) {
    SmallObject *info = cls != nullptr && cls->kind == ObClass ? getClassTmplInfo(cls) : nullptr;
    return info != nullptr && info->kind == ObTemplInst ? getTemplInstOrigin(info) : nullptr;
}

} // namespace QOR::FEC
