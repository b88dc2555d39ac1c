// The captures of lambdas: the closure member that stands for an entity a lambda body uses or
// its capture list names, made on the first capture. Explicit captures come from the capture
// list, implicit ones from the typing of the body, which asks for every automatic variable, every
// parameter of an enclosing function and this. Where a capture comes from is read from the scope
// display, which holds the enclosing scopes while a body is typed: the closures it crosses are
// counted, and a capture across several lambdas is made in the enclosing closure first, the inner
// closure copying that closure's member.

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/front/lexer/Words.h"
#include "compiler/front/semantics/Context.h"
#include "compiler/front/semantics/DeclarationServices.h"
#include "compiler/front/semantics/ExpressionTyping.h"
#include "compiler/front/semantics/LambdasShared.h"
#include "compiler/front/semantics/ParserServices.h"
#include "compiler/front/semantics/RunTime.h"
#include "compiler/front/semantics/Table.h"
#include "compiler/front/semantics/TemplateStack.h"
#include "compiler/front/semantics/Tree2.h"
#include "compiler/tree/BlockTables.h"
#include "compiler/tree/NodeOps.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TypeChains.h"

#include <string>

namespace QOR::FEC {

using namespace IRI;
using namespace lambdas;

namespace {

bool isClosure(SmallObject *o) {
    return o != nullptr && getObMode(o) == ObClass && getClassLambda(o);
}

bool isLambdaFunction(SmallObject *o) {
    return o != nullptr && getObMode(o) == ObFunMemb && getFunMembLambda(o);
}

const char *nameOf(SmallObject *obj) {
    const char *name = obj != nullptr ? getObIdent(obj) : "this";
    return name != nullptr ? name : "";
}

bool inBlock(BlockTables *block, SmallObject *obj) {
    for (int i = 0; block != nullptr && i < GiveBlockSize(block); ++i)
        if (GiveObjectByNum(i, block) == obj)
            return true;
    return false;
}

// Where a capture of obj (of this when null) comes from, as seen from the innermost lambda
// level: how many closures it crosses, and for this the class it points to. Walks the display
// outwards from the closure class of the lambda at `level`: closures are counted, blocks and
// member functions passed, and the search ends at the scope that declares obj; any other scope
// means there is nothing to capture (depth 0).
struct Crossing {
    int depth = 0;
    TypeElem *thisType = nullptr;
    SmallObject *thisSource = nullptr; // the object parameter this is copied from, when known
};

// Whether obj is declared in block or in a block nested in it.
bool inBlockDeep(BlockTables *block, SmallObject *obj) {
    for (int i = 0; block != nullptr && i < GiveBlockSize(block); ++i) {
        SmallObject *o = GiveObjectByNum(i, block);
        if (o == obj)
            return true;
        if (o != nullptr && getObMode(o) == ObCmpd && inBlockDeep(getBlock(o), obj))
            return true;
    }
    return false;
}

// The function a closure class lies in.
SmallObject *enclosingFunction(SmallObject *cls) {
    SmallObject *o = cls != nullptr ? getMembOwner(cls) : nullptr;
    while (o != nullptr && getObMode(o) == ObCmpd)
        o = getMembOwner(o);
    return o != nullptr && isFunction(o) ? o : nullptr;
}

// The crossing of a lambda made in an instance, where the display does not hold the scopes it
// lies in: the lambda levels are walked outwards as long as each closure lies in the call
// function of the next, and the entity is looked for among the locals of each call function
// and then of the function they all lie in.
// The type of this in the member function f of cls, const and volatile as f is; a plain
// member function's when f is none.
TypeElem *thisTypeIn(SmallObject *f, SmallObject *cls) {
    SmallObject *self = f != nullptr && getMembOwner(f) == cls ? thisOf(f) : nullptr;
    TypeElem *type = self != nullptr && getObXIdent(self) == NameThis ? getType(self) : nullptr;
    return type != nullptr ? type : addConst(addPtr(getClassType(cls)));
}

Crossing crossingInInstance(SmallObject *obj, int level) {
    Crossing c;
    int depth = 0;
    for (int l = level; l >= 0; --l) {
        LambdaDescriptor *d = lambdaScope(l);
        SmallObject *f = callFunction(d);
        if (obj != nullptr && f != nullptr && inBlockDeep(getBlock(f), obj))
            return c.depth = depth, c;
        ++depth;
        SmallObject *around = enclosingFunction(closureOf(d));
        LambdaDescriptor *outer = lambdaScope(l - 1);
        if (around != nullptr && outer != nullptr && around == callFunction(outer))
            continue;
        if (around == nullptr)
            return Crossing{};
        if (obj != nullptr)
            return inBlockDeep(getBlock(around), obj) ? (c.depth = depth, c) : Crossing{};
        SmallObject *cls = getObMode(around) == ObFunMemb || getObMode(around) == ObFunConv
                               ? getMembOwner(around)
                               : nullptr;
        if (cls == nullptr || getObMode(cls) != ObClass)
            return Crossing{};
        c.depth = depth;
        c.thisType = thisTypeIn(around, cls);
        c.thisSource = thisOf(around);
        return c;
    }
    return Crossing{};
}

Crossing findCrossing(SmallObject *obj, int level) {
    LambdaDescriptor *d = lambdaScope(level);
    Crossing c;
    int i = Level;
    while (i > 0 && Display[i] != closureOf(d))
        --i;
    if (i <= 0)
        return crossingInInstance(obj, level);
    int depth = 0;
    for (; i > 0; --i) {
        SmallObject *owner = Display[i];
        if (owner == nullptr)
            return c;
        if (obj != nullptr && inBlock(getBlock(owner), obj)) {
            c.depth = depth;
            return c;
        }
        const ObModeE kind = getObMode(owner);
        if (isClosure(owner)) {
            ++depth;
            continue;
        }
        if (kind == ObCmpd || isLambdaFunction(owner))
            continue;
        if (obj == nullptr) {
            // this: the first class that is no closure, or the class of the member function.
            SmallObject *cls = kind == ObClass ? owner : nullptr;
            if (cls == nullptr && (kind == ObFunMemb || kind == ObFunConv))
                cls = getMembOwner(owner);
            if (cls != nullptr && getObMode(cls) == ObClass) {
                c.depth = depth;
                c.thisType = thisTypeIn(kind == ObClass ? CurrentFunction(true) : owner, cls);
            }
            return c;
        }
        if (kind == ObFun || kind == ObFunMemb || kind == ObFunConv)
            continue;
        return c;
    }
    return c;
}

SmallObject *namedBy(Node *node) {
    return node != nullptr && Type(node) == N_DATA_REF ? static_cast<SmallObject *>(Semantic(node))
                                                       : nullptr;
}

// A parameter of the lambda's own call function, this among them, is never captured.
bool ownParameter(LambdaDescriptor *d, SmallObject *obj) {
    SmallObject *f = callFunction(d);
    return obj != nullptr && f != nullptr && getObMode(obj) == ObFormPar &&
           inBlock(getBlock(f), obj);
}

// What a capture captures: the object a data reference names, none (this) for the object
// parameter of a member function.
SmallObject *capturedObject(SmallObject *obj, Node *node) {
    if (obj == nullptr && node != nullptr && Type(node) == N_DATA_REF)
        obj = static_cast<SmallObject *>(Semantic(node));
    if (obj != nullptr && getObMode(obj) == ObFormPar && getObXIdent(obj) == NameThis)
        return nullptr;
    return obj;
}

// The default argument being parsed, where a lambda may capture nothing.
bool inDefaultArgument() { return inFormPar() || unevaluatedContext == 1; }

SmallObject *memberFor(LambdaDescriptor *d, SmallObject *obj) {
    auto found = d->standIns.find(obj);
    return found != d->standIns.end() ? found->second : nullptr;
}

// The member of d's closure that captures obj (this when null) with the type given, and its
// constructor parameter, initialising expression and initialiser entry.
SmallObject *makeCapture(LambdaDescriptor *d, SmallObject *obj, TypeElem *type, int mode,
                         Node *init) {
    SmallObject *cls = closureOf(d);
    const std::string name = std::string(obj != nullptr ? nameOf(obj) : "this") + "$";
    TypeElem *memberType = mode == LCM_BY_REFERENCE ? addRef(skipRefs(type)) : skipRefs(type);
    SmallObject *member = CreateMember(cls, PutStand(name.c_str()), memberType);
    if (member == nullptr)
        return nullptr;
    setObHidden(member, obj);
    if (memberInits(d) == nullptr) {
        if (inDefaultArgument())
            MakeError(errorLambdaCaptureInDefault, nullptr);
        setMemberInits(d, CreateInitList(N_LIST));
    }
    SmallObject *ctor = closureCtor(d);
    BlockTables *ctorBlock = getBlock(ctor);
    SmallObject *param = ReserveObject(ctorBlock, ObFormPar);
    setObXIdent(param, getObXIdent(member));
    setFormParType(param, grpREFERENCE(Btype(memberType)) ? memberType : addRef(memberType));
    setFormParMode(param, ST_AUTO);
    setFormParScope(param, ctorBlock);
    setFormParUsed(param, true);
    IncludeInHashChain(ctorBlock, param);
    setCaptureArgs(d, AddListNode(captureArgs(d), init, false));
    Node *entry = CreateNode(N_INIT_MEMBER);
    Semantic(entry) = member;
    CreateUnTree(entry, CreateDataRefNode(param));
    setMemberInits(d, AddListNode(memberInits(d), entry, false));
    d->standIns[obj] = member;
    return member;
}

// The capture of obj at lambda level `level`, `depth` closures away from where obj lives.
SmallObject *captureAt(SmallObject *obj, int mode, bool explicitCapture, int depth, int level,
                       const Crossing &from) {
    LambdaDescriptor *d = lambdaScope(level);
    if (d == nullptr)
        return nullptr;
    if (explicitCapture)
        ++d->count;
    if (SmallObject *member = memberFor(d, obj)) {
        if (explicitCapture) {
            MakeError(errorCaptureRepeated, nullptr, nameOf(obj));
            return nullptr;
        }
        return member;
    }
    if (explicitCapture) {
        if (mode == LCM_NONE)
            mode = LCM_BY_COPY;
        if (mode == captureDefault(d)) {
            MakeError(errorCaptureSameAsDefault, nullptr, nameOf(obj));
            return nullptr;
        }
    } else {
        mode = captureDefault(d);
        if (mode == LCM_NONE) {
            MakeError(errorCaptureWithoutDefault, nullptr, nameOf(obj));
            return nullptr;
        }
    }
    if (obj != nullptr && getObMode(obj) == ObFormPar && getFormParPack(obj)) {
        if (d->count == 0 && inDefaultArgument())
            MakeError(errorLambdaCaptureInDefault, nullptr);
        d->captures.emplace_back(obj, LambdaCaptureMode(mode));
        return nullptr;
    }
    TypeElem *type = nullptr;
    Node *init = nullptr;
    if (depth > 1) {
        SmallObject *outer = captureAt(obj, LCM_NONE, false, depth - 1, level - 1, from);
        LambdaDescriptor *enclosing = lambdaScope(level - 1);
        if (outer == nullptr || enclosing == nullptr)
            return nullptr;
        type = getType(outer);
        SmallObject *op = callFunction(enclosing);
        if (!grpREFERENCE(Btype(type)) && constOperator(op))
            type = addConst(type);
        init = CreateTripletTree(CreateNode(N_INDR_PTR), CreateDataRefNode(thisOf(op)), nullptr,
                                 CreateDataRefNode(outer));
    } else if (obj == nullptr) {
        type = from.thisType;
        init = from.thisSource != nullptr ? CreateDataRefNode(from.thisSource) : CreateThisNode();
    } else {
        type = getType(obj);
        init = CreateDataRefNode(obj);
    }
    if (type == nullptr)
        return nullptr;
    return makeCapture(d, obj, type, mode, init);
}

} // namespace

SmallObject *addCapture(SmallObject *obj, Node *node, int mode, bool explicitCapture, int depth,
                        int level) {
    if (depth == 0)
        level = currentLambdaLevel();
    LambdaDescriptor *d = lambdaScope(level);
    if (d == nullptr || (obj == nullptr && node == nullptr))
        return nullptr;
    // In a template the capture list is kept, to be captured in each instance.
    if (explicitCapture && (TemplateStack::InTemplate() || IRI::isInTemplate(closureOf(d)))) {
        ++d->count;
        d->captures.emplace_back(obj, LambdaCaptureMode(mode));
        return nullptr;
    }
    if (depth == 0 && ownParameter(d, obj != nullptr ? obj : namedBy(node)))
        return nullptr;
    obj = capturedObject(obj, node);
    Crossing from;
    if (depth == 0 && memberFor(d, obj) == nullptr) {
        from = findCrossing(obj, level);
        if (from.depth == 0) {
            if (explicitCapture)
                ++d->count;
            return nullptr;
        }
        depth = from.depth;
    }
    return captureAt(obj, mode, explicitCapture, depth, level, from);
}

TypeElem *addCaptureUneval(SmallObject *obj, Node *node, int depth, int level) {
    if (depth == 0)
        level = currentLambdaLevel();
    LambdaDescriptor *d = lambdaScope(level);
    if (d == nullptr || (obj == nullptr && node == nullptr))
        return nullptr;
    if (depth == 0 && ownParameter(d, obj != nullptr ? obj : namedBy(node)))
        return nullptr;
    obj = capturedObject(obj, node);
    if (SmallObject *member = memberFor(d, obj))
        return getType(member);
    TypeElem *thisType = nullptr;
    if (depth == 0) {
        const Crossing c = findCrossing(obj, level);
        if (c.depth == 0)
            return nullptr;
        depth = c.depth;
        thisType = c.thisType;
    }
    if (captureDefault(d) == LCM_NONE) {
        MakeError(errorCaptureWithoutDefault, nullptr, nameOf(obj));
        return nullptr;
    }
    TypeElem *type = nullptr;
    if (depth > 1) {
        type = addCaptureUneval(obj, node, depth - 1, level - 1);
        LambdaDescriptor *enclosing = lambdaScope(level - 1);
        if (type != nullptr && enclosing != nullptr && !grpREFERENCE(Btype(type)) &&
            constOperator(callFunction(enclosing)))
            type = addConst(type);
    } else {
        type = obj != nullptr ? getType(obj) : thisType;
    }
    if (type == nullptr)
        return nullptr;
    type = skipRefs(type);
    if (captureDefault(d) == LCM_BY_COPY && constOperator(callFunction(d)))
        type = addConst(type);
    return type;
}

} // namespace QOR::FEC
