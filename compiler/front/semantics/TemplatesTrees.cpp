// The tree instantiator: an instance's copy of a template's tree is rewritten in place so that
// it refers to the instance. Referenced objects become their counterparts, non-type parameters
// their bound values, sizeof and sizeof... constants, pack expansions their elements, and every
// node's expression type is substituted. The caller types the rewritten tree again, so the
// dependency marks are cleared and types the walk cannot settle are left to the typing.
//
// Member accesses and qualified names take the steps of TemplatesMemberAccess.cpp, nodes with
// objects of their own (new expressions, handlers, compound literals, range-based for) those of
// TemplatesTreeObjects.cpp. A lambda is made for the instance by the lambdas' own unit
// (Lambdas.cpp), from the closure class the instance's block already holds.

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/base/kernel/FrontEndServices.h"
#include "compiler/front/semantics/AccessRights.h"
#include "compiler/front/semantics/ConstExpression.h"
#include "compiler/front/semantics/ExpressionTyping.h"
#include "compiler/front/semantics/Lambdas.h"
#include "compiler/front/semantics/Packs.h"
#include "compiler/front/semantics/ParserServices.h"
#include "compiler/front/semantics/SpecialFuns.h"
#include "compiler/front/semantics/Templates.h"
#include "compiler/front/semantics/TemplatesArguments.h"
#include "compiler/front/semantics/TemplatesChecks.h"
#include "compiler/front/semantics/TemplatesClassInstances.h"
#include "compiler/front/semantics/TemplatesCodes.h"
#include "compiler/front/semantics/TemplatesInstances.h"
#include "compiler/front/semantics/TemplatesTreeWalk.h"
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
#include "compiler/tree/Verbalize.h"

#include <cstdlib>

namespace QOR::FEC {

using namespace IRI;

namespace treewalk {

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

TypeElem *instantiateType(TypeElem *type, const Walk &w, bool withActuals) {
    GlobVarSentinel<int32_t, &templateAccessChecking> noAccess(0);
    return InstantiateType(type, w.inst, withActuals ? actualsOf(w) : nullptr, w.mode, false);
}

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

// A non-type parameter, or an element of a non-type parameter pack, replaced by its value.
bool templateParameter(Node *node, const Walk &w, bool &done) {
    done = true;
    // A redeclaration's parameter stands for the first declaration's, which holds the value.
    SmallObject *param = TestNone(objectOf(node));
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

// A member template named in the body of its own instance stands for the member template of the
// class instance, so that the call is resolved anew over its overloads, not for the instance
// being made; without a class made from a template around the instance, the instance stays.
SmallObject *memberTemplateOfClassInstance(SmallObject *s, const Walk &w) {
    for (SmallObject *o = w.inst; o != nullptr; o = getMembOwner(o))
        if (o->kind == ObClass && isClassByTemplate(o))
            return FindMatch(instanceRecordOf(o), s);
    return w.inst;
}

void rebind(Node *&node, const Walk &w) {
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
    const bool inTemplate = isTemplate(s) || IRI::isInTemplate(s);
    if (!inTemplate && s->kind != ObFormPar && CheckTypeForTemplate(getType(s), false) == 0)
        return;
    if (owner != nullptr && !isTemplate(owner) && !IRI::isInTemplate(owner) &&
        !madeFromTemplate(owner))
        return;
    if (w.inst == nullptr)
        return;
    SmallObject *match = FindMatchAll(w.owner, s, false, false);
    if (match == nullptr && w.record != nullptr)
        match = FindMatchEx(w.record, s);
    if (match != nullptr && match == w.inst && isTemplate(s) &&
        (s->kind == ObFunMemb || s->kind == ObFunConv))
        match = IRI::isInTemplate(owner) ? memberTemplateOfClassInstance(s, w) : nullptr;
    if (match == nullptr && (IRI::isInTemplate(owner) || isTemplate(s)))
        match = FindMatchBase(w.owner, s);
    if (match == nullptr || (s->kind == ObFun && match == w.inst)) {
        lookUpFunctionAgain(node, w);
        return;
    }
    if (Type(node) == N_DATUM)
        node = declaration(node, match);
    else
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

// The operand holder gets the value 0 when it holds nothing.
void zeroWhenEmpty(Node *holder, Node *node) {
    if (holder != nullptr && Down(holder) == nullptr)
        BindNodes(holder, CreateIntConstNode(int64_t{0}, getFundamentalType(TP_INT), node, false),
                  0);
}

// The number of elements of a LIST operand.
int listLength(Node *list) {
    int n = 0;
    for (Node *e = Right(list); e != nullptr; e = Right(e))
        ++n;
    return n;
}

// The node becomes a call of the constructor ctor with the arguments args (a LIST).
void makeConstructorCall(Node *node, SmallObject *ctor, Node *args) {
    Node *callee = CreateDataRefNode(ctor);
    callee->pos = node->pos;
    Type(node) = N_FUN_CALL;
    Semantic(node) = nullptr;
    Reserve(node) = nullptr;
    State(node) = 0;
    CreateBinTree(node, callee, args);
}

// A type conversion written T(), T(a) or T(a, b, ...) with the type now known: the value 0, a
// default constructor call or a constructor call.
void typeConversion(Node *node) {
    Node *holder = Right(node);
    auto *type = static_cast<TypeElem *>(Semantic(node));
    if (holder == nullptr || type == nullptr)
        return;
    Node *operand = Down(holder);
    if (operand == nullptr) {
        if (!grpCLASS(type)) {
            zeroWhenEmpty(holder, node);
            return;
        }
        SmallObject *cls = OBJ(Btype(type));
        SmallObject *ctor = FindDefaultCtor(cls);
        DestroyTree(Right(node), true);
        Right(node) = nullptr;
        if (ctor == nullptr) {
            MakeError(errorNoDefaultConstructor, node,
                      VerbalizeType(type, false, false, false).c_str());
            Type(node) = N_INTEGER;
            Semantic(node) = PutIdent("0");
            return;
        }
        makeConstructorCall(node, ctor, CreateInitList(N_LIST));
        return;
    }
    if (Type(operand) != N_LIST || listLength(operand) < 2)
        return;
    // A scalar takes one value at most.
    if (!grpCLASS(type)) {
        MakeError(errorConversionArguments, node, VerbalizeType(type, false, false, false).c_str());
        return;
    }
    SmallObject *cls = OBJ(Btype(type));
    if (cls == nullptr)
        return;
    if (isTemplate(cls)) {
        MakeError(errorTemplateWithoutInstantiating, node, getObIdentString(cls));
        return;
    }
    SmallObject *ctor = FindCtorInClass(cls);
    if (ctor == nullptr) {
        MakeError(errorNoConstructor, node, getObIdentString(cls));
        return;
    }
    Right(holder) = nullptr;
    Up(operand) = nullptr;
    Down(holder) = nullptr;
    DestroyTree(Right(node), true);
    Right(node) = nullptr;
    makeConstructorCall(node, ctor, operand);
}

// A type conversion whose one operand is a pack expansion, T(xs...): the operand is expanded
// first, and two or more elements become the list of T(a, b) before the conversion is settled.
bool expandedTypeConversion(Node *node, const Walk &w) {
    if (!walkTree(Right(node), w))
        return false;
    Node *first = Right(node);
    if (first != nullptr && Right(first) != nullptr) {
        Node *list = CreateInitList(N_LIST);
        for (Node *slot = first; slot != nullptr;) {
            Node *next = Right(slot);
            Node *element = Down(slot);
            if (element != nullptr)
                Up(element) = nullptr;
            AddListNode(list, element, true);
            DeleteNode(slot);
            slot = next;
        }
        Right(node) = nullptr;
        CreateUnTree(node, list);
    }
    typeConversion(node);
    if (NType(node) != nullptr)
        NType(node) = instantiateType(NType(node), w);
    // The walk of this node ends here; what follows it in a statement chain is still walked.
    return Down(node) == nullptr || walkTree(Down(node), w);
}

// A call T(arguments) through a type parameter T: a conversion to a scalar T, a constructor
// call for a class T. False after an internal error.
bool parameterTypeCall(Node *node, Node *callee, const Walk &w) {
    SmallObject *param = objectOf(callee);
    if (param == nullptr && Down(callee) != nullptr)
        param = objectOf(Down(callee));
    TypeElem *written =
        param != nullptr && param->kind == ObTypedef ? getTypedefType(param) : nullptr;
    if (written == nullptr) {
        MakeError(errorInternalIn, node, "NULL in ndINCOMPLETE_FUN", "InstantiateTree");
        return false;
    }
    TypeElem *type = InstantiateType(written, nullptr, nullptr, w.mode, false);
    if (type == nullptr)
        return true;
    Node *calleeHolder = Right(node);
    Node *argHolder = calleeHolder != nullptr ? Right(calleeHolder) : nullptr;
    if (!grpCLASS(type)) {
        Node *argument = argHolder != nullptr ? Down(argHolder) : nullptr;
        if (argument != nullptr && Type(argument) == N_LIST) {
            MakeError(errorConversionArguments, node,
                      VerbalizeType(type, false, false, false).c_str());
            return false;
        }
        if (argHolder != nullptr)
            excludeFromList(argHolder);
        DestroyTree(calleeHolder, true);
        Right(node) = argHolder;
        if (argHolder != nullptr)
            Left(argHolder) = node;
        Type(node) = N_TYPE_CONV;
        Semantic(node) = type;
        zeroWhenEmpty(argHolder, node);
        return true;
    }
    Instantiate(type);
    if (SmallObject *ctor = FindCtorInClass(OBJ(Btype(type)))) {
        Type(callee) = N_DATA_REF;
        Semantic(callee) = ctor;
        Reserve(callee) = nullptr;
        State(callee) = kPtrToTable;
        DestroyTree(Right(callee), true);
        Right(callee) = nullptr;
    }
    return true;
}

// A call: the tree or object the call was resolved to, and a call through a type parameter.
bool functionCall(Node *node, const Walk &w) {
    Node *callee = Operand(node, 0);
    if (Semantic(node) != nullptr) {
        TypeElem *calleeType = callee != nullptr ? NType(callee) : nullptr;
        if (calleeType == nullptr || !grpCLASS(calleeType)) {
            if (State(node) == kPtrToTree && !walkTree(static_cast<Node *>(Semantic(node)), w))
                return false;
        } else if (SmallObject *match = FindMatchAll(w.owner, objectOf(node), false, false)) {
            Semantic(node) = match;
        }
    }
    if (callee != nullptr && Type(callee) == N_INCOMPLFUN && Reserve(callee) == nullptr)
        return parameterTypeCall(node, callee, w);
    return true;
}

// The node is handled by its tag; false on failure. done: the walk of this node has ended. A
// declaration may hand its place to the object's earlier definition, which the walk goes on with.
bool byTag(Node *&node, const Walk &w, bool &done) {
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
        return functionCall(node, w);
    case N_TYPE_CONV:
    case N_TYPEID:
    case N_CONST_CAST:
    case N_DYN_CAST:
    case N_REINT_CAST:
    case N_STATC_CAST:
        if (TypeElem *type = instantiateType(static_cast<TypeElem *>(Semantic(node)), w)) {
            Semantic(node) = type;
            Instantiate(type);
            if (Type(node) == N_TYPE_CONV) {
                Node *operand = Right(node) != nullptr ? Down(Right(node)) : nullptr;
                if (operand != nullptr && Right(Right(node)) == nullptr &&
                    (Type(operand) == N_PACK_EXP || Type(operand) == N_PACKSHIFT)) {
                    done = true;
                    return expandedTypeConversion(node, w);
                }
                typeConversion(node);
            }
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
        // A pack that no arguments have bound yet (the parameter of a template being declared)
        // keeps its count open, except where the instance must be complete.
        PackInfo *info = findPackInfo(objectOf(node), w.inst);
        if ((info == nullptr || info->body == nullptr) && w.mode != instFull) {
            done = true;
            return true;
        }
        Node *value = CreateIntConstNode(int64_t(getPackSize(objectOf(node), w.inst)), size_t_type,
                                         node, false);
        DestroyTree(Right(node), true);
        Right(node) = nullptr;
        replaceBy(node, value);
        done = true;
        return true;
    }
    case N_MEMBER:
        return lookUpMemberName(node, w);
    case N_DIR_PTR:
    case N_INDR_PTR:
        return memberAccess(node, w);
    case N_QUAL_NAME:
        if (Reserve(node) != nullptr)
            Reserve(node) =
                FindMatchAll(w.owner, static_cast<SmallObject *>(Reserve(node)), false, false);
        return qualifiedMember(node, w);
    case N_QUAL:
        return qualifiedName(node, w, done);
    case N_MEMBER_CONV:
        if (Semantic(node) != nullptr) {
            Semantic(node) = instantiateType(static_cast<TypeElem *>(Semantic(node)), w);
            if (Semantic(node) == nullptr)
                return false;
        }
        if (Reserve(node) != nullptr)
            if (SmallObject *match =
                    FindMatchAll(w.owner, static_cast<SmallObject *>(Reserve(node)), false, false))
                Reserve(node) = match;
        return true;
    case N_LABEL:
        if (SmallObject *label = FindMatchAll(w.owner, objectOf(node), false, false)) {
            Semantic(node) = label;
            setLabelNode(label, node);
        }
        return true;
    case N_SYNC:
        if (Semantic(node) != nullptr && Reserve(node) != nullptr)
            CopyObject1(static_cast<SmallObject *>(Reserve(node)), objectOf(node));
        return true;
    case N_NEW:
    case N_GLOBAL_NEW:
    case N_NEW_ARRAY:
    case N_GLOBAL_NEW_ARRAY:
        newExpression(node, w);
        return true;
    case N_CATCH:
        handler(node, w);
        return true;
    case N_COMP_LITERAL:
        compoundLiteral(node, w);
        return true;
    case N_BEGIN_FOR:
    case N_END_FOR:
        rangeForEnds(node, w);
        done = true;
        return true;
    case N_LAMBDA: {
        done = true;
        // A lambda of a default argument gets its closure in the function the default is made
        // for, or, copied into a body (a forwarding constructor's), in the function being made.
        SmallObject *home = defaultArgumentInstance;
        if (home == nullptr && w.inst != nullptr &&
            (w.inst->kind == ObFun || w.inst->kind == ObFunMemb || w.inst->kind == ObFunConv))
            home = w.inst;
        return instantiateLambda(
            node, [&](SmallObject *o) { return FindMatchAll(w.owner, o, false, false); }, home);
    }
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
    return unrollPackExpansion(holder, node, packs, [&](Node *&copy, bool element) {
        if (!walkTree(copy, w))
            return false;
        if (element && packs.expanded())
            copy = addPack(copy, 0);
        return true;
    });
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

} // namespace treewalk

using namespace treewalk;

Node *InstantiateTree(Node *tree, SmallObject *inst, InstTypeMode mode) {
    if (tree == nullptr)
        return nullptr;
    return walkTree(tree, walkFor(inst, mode)) ? tree : nullptr;
}

void InstantiateExpr(SmallObject *member, SmallObject *inst) {
    const bool bitField = member->kind == ObBitField;
    Node *stored = bitField ? getBitFieldExpr(member) : getEnumConstExpr(member);
    if (stored == nullptr)
        return;
    Node *copy = clone_tree(stored, false, false);
    char text[100];
    const bool constant =
        InstantiateTree(copy, inst, InstTypeMode(instFull, false, false)) != nullptr &&
        sCalculateTree(text, copy, false) == CT_INTEGER;
    DestroyTree(copy, true);
    if (bitField) {
        if (!constant) {
            MakeError(errorBitFieldSizeNotConstant, stored);
            return;
        }
        int width = std::atoi(text);
        if (width < 0 || (width == 0 && getObXIdent(member) != nullptr)) {
            MakeError(errorBitFieldSize, stored, width);
            width = 0;
        }
        setBitFieldSize(member, width);
        setBitFieldExpr(member, nullptr);
        return;
    }
    if (!constant) {
        MakeError(errorEnumeratorNotInteger, stored);
        return;
    }
    const long long value = std::strtoll(text, nullptr, 10);
    setEnumConstValue(member, PlaceForeverX64(&value));
    setEnumConstExpr(member, nullptr);
}

void checkAccessList(Node *list, SmallObject *inst) {
    for (Node *entry = list != nullptr ? Right(list) : nullptr; entry != nullptr;
         entry = Right(entry)) {
        Node *check = Down(entry);
        if (check == nullptr)
            continue;
        if (Type(check) == N_ACCESS_CHECK) {
            checkAccessNode(entry, check);
            continue;
        }
        Node *copy = clone_tree(check, false, false);
        if (InstantiateTree(copy, inst, InstTypeMode(instFull, false, false)) == nullptr)
            continue;
        ContextSentinel context(inst, getBlockContextAnyway());
        GlobVarSentinel<uneval, &unevaluatedContext> unevaluated(3);
        try {
            Tree_Type(copy, true);
        } catch (const Btype &) {
        }
    }
}

} // namespace QOR::FEC
