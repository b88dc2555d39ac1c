// The tree instantiator: an instance's copy of a template's tree is rewritten in place so that
// it refers to the instance. Referenced objects become their counterparts, non-type parameters
// their bound values, sizeof and sizeof... constants, pack expansions their elements, and every
// node's expression type is substituted. The caller types the rewritten tree again, so the
// dependency marks are cleared and types the walk cannot settle are left to the typing.
//
// What stands only in function bodies (member access and qualified names through dependent
// objects, lambdas, new expressions, handlers, labels) waits for the instantiation of function
// bodies and fails as not available.

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/base/kernel/FrontEndServices.h"
#include "compiler/base/kernel/Unavailable.h"
#include "compiler/front/semantics/ConstExpression.h"
#include "compiler/front/semantics/ExpressionTyping.h"
#include "compiler/front/semantics/Packs.h"
#include "compiler/front/semantics/Templates.h"
#include "compiler/front/semantics/TemplatesArguments.h"
#include "compiler/front/semantics/TemplatesChecks.h"
#include "compiler/front/semantics/TemplatesCodes.h"
#include "compiler/front/semantics/TemplatesInstances.h"
#include "compiler/front/semantics/Tree2.h"
#include "compiler/front/semantics/Types2.h"
#include "compiler/tree/BlockTables.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/Node.h"
#include "compiler/tree/NodeOps.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TTTContainers.h"
#include "compiler/tree/TreeMemory.h"
#include "compiler/tree/TypeChains.h"
#include "compiler/tree/TypeQueries.h"

namespace QOR::FEC {

using namespace IRI;

namespace {

constexpr int32_t kPtrToTable = 3;
constexpr int32_t kPtrToTree = 4;

// The instance a walk rewrites for: the object, the record of the instance it belongs to, and
// the object that stands in for the instance when references are matched.
struct Walk {
    SmallObject *inst = nullptr;
    SmallObject *record = nullptr;
    SmallObject *owner = nullptr;
    InstTypeMode mode;
};

bool madeFromTemplate(SmallObject *o) {
    return o != nullptr && ((o->kind == ObClass && isClassByTemplate(o)) ||
                            (isFunction(o) && isFunctionByTemplate(o)));
}

Walk walkFor(SmallObject *inst, InstTypeMode mode) {
    Walk w{inst, nullptr, inst, mode};
    if (inst == nullptr)
        return w;
    if (inst->kind == ObClass || madeFromTemplate(inst)) {
        w.record = instanceRecordOf(inst);
        return w;
    }
    for (SmallObject *o = getMembOwner(inst); o != nullptr; o = getMembOwner(o))
        if (madeFromTemplate(o)) {
            w.record = instanceRecordOf(o);
            w.owner = o;
            break;
        }
    return w;
}

Node *actualsOf(const Walk &w) {
    return w.record != nullptr ? getTemplInstActuals(w.record) : nullptr;
}

TypeElem *instantiateType(TypeElem *type, const Walk &w, bool withActuals = true) {
    GlobVarSentinel<int32_t, &templateAccessChecking> noAccess(0);
    return InstantiateType(type, w.inst, withActuals ? actualsOf(w) : nullptr, w.mode, false);
}

bool walkTree(Node *node, const Walk &w);

// The node takes over the content of other (a fresh copy) and keeps its own place in the tree.
void replaceBy(Node *node, Node *other) {
    Node *up = Up(node);
    Node *left = Left(node);
    *node = *other;
    Up(node) = up;
    Left(node) = left;
    if (Right(node) != nullptr)
        Left(Right(node)) = node;
    if (Down(node) != nullptr)
        Up(Down(node)) = node;
    DeleteNode(other);
}

SmallObject *objectOf(Node *node) { return static_cast<SmallObject *>(Semantic(node)); }

// A non-type parameter, or an element of a non-type parameter pack, replaced by its value.
bool templateParameter(Node *node, const Walk &w, bool &done) {
    done = true;
    SmallObject *param = objectOf(node);
    Node *value = nullptr;
    if (Type(node) == N_PACKELEM) {
        PackInfo *info = packRecord(param);
        const intptr_t index = ReserveOffset(node);
        if (info != nullptr && info->body != nullptr) {
            if (size_t(index) < info->body->elements.size())
                value = static_cast<Node *>(info->body->elements[size_t(index)].value);
            else
                return !info->body->flag ? w.mode != instFull : true;
        }
        if (value == nullptr) {
            done = w.mode != instFull;
            return w.mode != instFull;
        }
    } else if (PackInfo *info = isPackParameter(param) ? packRecord(param) : nullptr) {
        if (info->active()) {
            if (info->body == nullptr) {
                Type(node) = N_PACKELEM;
                ReserveOffset(node) = info->index;
                return true;
            }
            if (info->index >= 0 && size_t(info->index) < info->body->elements.size())
                value = static_cast<Node *>(info->body->elements[size_t(info->index)].value);
            if (value != nullptr && Type(value) == N_PACK_EXP)
                value = Operand(value, 0);
        } else {
            value = getInit(param);
        }
    } else {
        value = boundValue(param);
    }
    if (value == nullptr)
        return w.mode != instFull;
    if (Type(value) == N_INTEGER) {
        Type(node) = N_INTEGER;
        Semantic(node) = Semantic(value);
        NType(node) = NType(value);
        return true;
    }
    replaceBy(node, clone_tree(value, false, false));
    return true;
}

// A referenced object made to refer to its counterpart in the instance.
void rebind(Node *node, const Walk &w) {
    SmallObject *s = objectOf(node);
    if (s == nullptr)
        return;
    if (s->kind == ObClass) {
        if (TypeElem *type = instantiateType(getClassBtype(s), w); type != nullptr && OBJ(type))
            Semantic(node) = OBJ(type);
        return;
    }
    if (isTemplateParameter(s)) {
        if (s->kind != ObTypedef)
            return;
        TypeElem *bound = getTypedefType(s);
        if (bound == nullptr || NUM(Btype(bound), true) != TT_CLASS) {
            MakeError(errorActualNotClassForInit, node, getObIdentString(s));
            return;
        }
        Semantic(node) = OBJ(Btype(bound));
        return;
    }
    SmallObject *owner = getMembOwner(s);
    const bool inTemplate = isTemplate(s) || isInTemplate(s);
    if (!inTemplate && s->kind != ObFormPar && CheckTypeForTemplate(getType(s), false) == 0)
        return;
    if (owner != nullptr && !isTemplate(owner) && !isInTemplate(owner) && !madeFromTemplate(owner))
        return;
    if (w.inst == nullptr)
        return;
    SmallObject *match = FindMatchAll(w.owner, s, false, false);
    if (match == nullptr && w.record != nullptr)
        match = FindMatchEx(w.record, s);
    if (match == nullptr && (isInTemplate(owner) || isTemplate(s)))
        match = FindMatchBase(w.owner, s);
    if (match == nullptr || (s->kind == ObFun && match == w.inst))
        return;
    Semantic(node) = match;
}

// sizeof of an operand that no longer depends on the parameters: an unsigned constant.
bool sizeOf(Node *node, const Walk &w) {
    if (Right(node) != nullptr && !walkTree(Right(node), w))
        return false;
    static char text[65536];
    if (sCalculateTree(text, node, false) != CT_INTEGER)
        return true;
    Type(node) = N_U_INTEGER;
    Semantic(node) = PutIdent(text);
    DestroyTree(Right(node), true);
    Right(node) = nullptr;
    return true;
}

// T() of a scalar type is the value 0 converted to T.
void typeConversion(Node *node) {
    Node *holder = Right(node);
    auto *type = static_cast<TypeElem *>(Semantic(node));
    if (holder == nullptr || Down(holder) != nullptr || type == nullptr)
        return;
    if (grpCLASS(type))
        notAvailable("constructor calls in instantiated trees");
    BindNodes(holder, CreateIntConstNode(int64_t{0}, getFundamentalType(TP_INT), node, false), 0);
}

// The node is handled by its tag; false on failure. done: the walk of this node has ended.
bool byTag(Node *node, const Walk &w, bool &done) {
    done = false;
    switch (Type(node)) {
    case N_START_BLCK:
        if (w.record != nullptr)
            if (BlockTables *match =
                    FindMatchBlock(w.record, static_cast<BlockTables *>(Reserve(node))))
                Reserve(node) = match;
        return true;
    case N_THIS:
    case N_INIT_MEMBER:
        Semantic(node) = FindMatchAll(w.owner, objectOf(node), false, false);
        if (Type(node) == N_INIT_MEMBER)
            Reserve(node) =
                FindMatchAll(w.owner, static_cast<SmallObject *>(Reserve(node)), false, false);
        return true;
    case N_DATUM:
    case N_DATA_REF:
        rebind(node, w);
        return true;
    case N_FUN_CALL:
        if (Semantic(node) != nullptr && State(node) == kPtrToTree)
            return walkTree(static_cast<Node *>(Semantic(node)), w);
        return true;
    case N_TYPE_CONV:
    case N_TYPEID:
    case N_CONST_CAST:
    case N_DYN_CAST:
    case N_REINT_CAST:
    case N_STATC_CAST:
        if (TypeElem *type = instantiateType(static_cast<TypeElem *>(Semantic(node)), w)) {
            Semantic(node) = type;
            Instantiate(type);
            if (Type(node) == N_TYPE_CONV)
                typeConversion(node);
        }
        return true;
    case N_SIZEOF:
        done = true;
        return sizeOf(node, w);
    case N_TMPL_PARAM:
    case N_PACKELEM:
        return templateParameter(node, w, done);
    case N_INCOMPLETE:
        if (TypeElem *type = InstantiateType(static_cast<TypeElem *>(Semantic(node)), nullptr,
                                             nullptr, w.mode, false);
            type != nullptr && grpCLASS(type)) {
            Type(node) = N_TYPEID;
            Semantic(node) = type;
            State(node) = kPtrToTable;
        }
        return true;
    case N_INCOMPLFUN:
        if (Reserve(node) != nullptr &&
            InstantiateActuals(static_cast<Node *>(Reserve(node)), w.inst, w.mode) == nullptr)
            return false;
        return true;
    case N_UNEVAL:
    case N_ALIGNOF:
        Semantic(node) = instantiateType(static_cast<TypeElem *>(Semantic(node)), w, false);
        return true;
    case N_SIZEOF_PACK: {
        Node *value = CreateIntConstNode(int64_t(getPackSize(objectOf(node), w.inst)), size_t_type,
                                         node, false);
        DestroyTree(Right(node), true);
        Right(node) = nullptr;
        replaceBy(node, value);
        done = true;
        return true;
    }
    case N_MEMBER:
        if (getFeature(96))
            notAvailable("names looked up again at instantiation");
        return true;
    case N_DIR_PTR:
    case N_INDR_PTR:
    case N_QUAL_NAME:
    case N_QUAL:
    case N_MEMBER_CONV:
        notAvailable("member access and qualified names in instantiated trees");
    case N_LAMBDA:
    case N_BEGIN_FOR:
    case N_NEW:
    case N_GLOBAL_NEW:
    case N_NEW_ARRAY:
    case N_GLOBAL_NEW_ARRAY:
    case N_CATCH:
    case N_LABEL:
    case N_SYNC:
    case N_COMP_LITERAL:
        notAvailable("function template bodies");
    default:
        return true;
    }
}

// A pack expansion standing as an operand: its pattern once per element of the packs.
bool packExpansion(Node *node, const Walk &w, bool &done) {
    done = false;
    Node *holder = Up(node);
    if (holder == nullptr || Type(holder) != N_EMPTY || Down(node) != nullptr ||
        Left(holder) == nullptr)
        return true;
    PackIterator packs(w.inst);
    if (!packs.init(node, purposeInstantiation))
        return true;
    done = true;
    Node *pattern = Operand(node, 0);
    int produced = 0;
    while (!packs.end()) {
        packs.next(false);
        Node *copy = clone_tree(pattern, false, false);
        if (!walkTree(copy, w))
            return false;
        if (packs.expanded())
            copy = addPack(copy, 0);
        Node *element = CreateNode(N_EMPTY);
        element->pos = holder->pos;
        InsertBetween(Left(holder), holder, element, 1);
        BindNodes(element, copy, 0);
        ++produced;
    }
    const bool known = packs.sizeKnown();
    packs.clear();
    if (known) {
        DestroyTree(excludeFromList(holder), true);
        return true;
    }
    Type(node) = N_PACKSHIFT;
    ReserveOffset(node) = produced;
    return walkTree(pattern, w);
}

bool walkTree(Node *start, const Walk &w) {
    for (Node *node = start; node != nullptr; node = Down(node)) {
        TypeDependent(node) = false;
        ValueDependent(node) = false;
        Visited(node) = false;
        if (isNMOverloadableOperatorNode(Type(node)) && State(node) == kPtrToTree &&
            Semantic(node) != nullptr) {
            Node *call = clone_tree(static_cast<Node *>(Semantic(node)), false, false);
            if (!walkTree(call, w))
                return false;
            Semantic(node) = call;
        }
        bool done = false;
        const bool ok = Type(node) == N_PACK_EXP || Type(node) == N_PACKSHIFT
                            ? packExpansion(node, w, done)
                            : byTag(node, w, done);
        if (!ok)
            return false;
        if (done)
            return true;
        if (NType(node) != nullptr)
            NType(node) = instantiateType(NType(node), w);
        if (Right(node) != nullptr &&
            !(Type(node) == N_DATUM && NType(node) != nullptr && TreeProcessed(node)))
            if (!walkTree(Right(node), w))
                return false;
    }
    return true;
}

} // namespace

Node *InstantiateTree(Node *tree, SmallObject *inst, InstTypeMode mode) {
    if (tree == nullptr)
        return nullptr;
    return walkTree(tree, walkFor(inst, mode)) ? tree : nullptr;
}

} // namespace QOR::FEC
