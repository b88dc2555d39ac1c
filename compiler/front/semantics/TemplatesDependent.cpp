// Dependent types and qualification trees: the builders of the incomplete types of template-ids,
// the self types of templates, the pending incomplete node and the qualification trees of
// dependent qualified names, with the types their nodes stand for.
//
// A qualification tree is a QUAL node whose right chain holds EMPTY elements; an element's down
// link is its node: first the head (a TYPEID or INCOMPLETE node with a type, or a data
// reference to a type parameter or typedef), then one MEMBER, MEMBER_CONV or TEMPLATE-REF node
// per `::name`. Reading a qualification from the token layer, its resolution and the
// comparisons are in TemplatesDependentNames.cpp.

#include "compiler/front/semantics/TemplatesDependent.h"

#include "compiler/front/semantics/Templates.h"
#include "compiler/front/semantics/TemplatesInstances.h"
#include "compiler/front/semantics/Tree2.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/Node.h"
#include "compiler/tree/NodeOps.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TTTContainers.h"
#include "compiler/tree/TypeChains.h"
#include "compiler/tree/TypeQueries.h"

namespace QOR::FEC {

using namespace IRI;

Node *IncompleteInst = nullptr;

// ---- The pending incomplete node ----

Node *getIncomplete() { return IncompleteInst; }

void setIncomplete(Node *node) { IncompleteInst = node; }

void nulIncomplete() {
    if (IncompleteInst != nullptr)
        DeleteNode(IncompleteInst);
    IncompleteInst = nullptr;
}

Node *CreateIncompleteFunNode(Node *node, Node *args) {
    IncompleteInst = node;
    if (node != nullptr)
        Reserve(node) = args;
    return node;
}

bool IncompleteProcessingOn() { return IncompleteInst != nullptr || globQualUnfinished.on; }

// ---- Argument types ----

namespace {

// The number of arguments an element stands for: a whole pack its elements, else one.
int argumentsOf(Node *element) {
    Node *value = Down(element);
    if (value != nullptr && Type(value) == N_PACKINFO) {
        auto *body = static_cast<PackBody *>(Semantic(value));
        return body != nullptr ? int(body->elements.size()) : 0;
    }
    return 1;
}

// The node type of a copy of an expression, the copy detached from where it was. Its right
// link holds its operands, which stay.
TypeElem *typeOfCopy(Node *value) {
    Node *copy = clone_tree(value, false, false);
    if (copy != nullptr)
        Up(copy) = nullptr;
    return getNodeType(copy);
}

TypeElem *typeOfValue(Node *value) {
    if (value != nullptr && Type(value) == N_TYPEID)
        return static_cast<TypeElem *>(Semantic(value));
    return typeOfCopy(value);
}

// The argument types one element adds: a pack's elements, else the (unwrapped) value, wrapped
// again as a pack expansion or a shifted pack.
void addArgumentTypes(Node *value, std::vector<TypeElem *> &types, size_t room) {
    if (value != nullptr && Type(value) == N_PACKINFO) {
        auto *body = static_cast<PackBody *>(Semantic(value));
        for (size_t i = 0; body != nullptr && i < body->elements.size() && types.size() < room; ++i)
            types.push_back(body->kind == EK_TYPES ? body->elements[i].type()
                                                   : typeOfCopy(body->elements[i].node()));
        return;
    }
    int shift = 0;
    bool expansion = false;
    if (value != nullptr && Type(value) == N_PACKSHIFT) {
        shift = int(ReserveOffset(value));
        expansion = true;
        value = Operand(value, 0);
    } else if (value != nullptr && Type(value) == N_PACK_EXP) {
        expansion = true;
        value = Operand(value, 0);
    }
    TypeElem *type = typeOfValue(value);
    if (expansion)
        type = shift != 0 ? addPackShift(type, shift) : addPack(type, 0);
    types.push_back(type);
}

int countArguments(Node *args) {
    Node *first = args != nullptr ? Right(args) : nullptr;
    if (first == nullptr || Down(first) == nullptr)
        return 0;
    int n = 0;
    for (Node *e = first; e != nullptr; e = Right(e))
        n += argumentsOf(e);
    return n;
}

} // namespace

std::vector<TypeElem *> MakeInstTypePars(int &n, Node *args) {
    int available = 0;
    for (Node *e = args != nullptr ? Right(args) : nullptr; e != nullptr && available < n;
         e = Right(e))
        available += argumentsOf(e);
    if (available < n)
        n = available;
    std::vector<TypeElem *> types;
    types.reserve(size_t(n));
    for (Node *e = args != nullptr ? Right(args) : nullptr; e != nullptr && int(types.size()) < n;
         e = Right(e))
        addArgumentTypes(Down(e), types, size_t(n));
    return types;
}

TypeElem *CreateIncompleteType(XSYM *name, int n, Node *args) {
    std::vector<TypeElem *> types = MakeInstTypePars(n, args);
    return getInstIdType(name, n, types.data());
}

TypeElem *CreateIncompleteType(XSYM *name, Node *args) {
    return CreateIncompleteType(name, countArguments(args), args);
}

TypeElem *CreateIncompleteType(SmallObject *tmpl, int n, Node *args) {
    std::vector<TypeElem *> types = MakeInstTypePars(n, args);
    return getInstType(tmpl, n, types.data());
}

TypeElem *CreateIncompleteType(SmallObject *tmpl, Node *args) {
    return CreateIncompleteType(tmpl, countArguments(args), args);
}

// ---- Self types and instance types ----

namespace {

// A non-type parameter as an argument of its own template: a node type over a TMPL_PARAM node,
// under a pack expansion for a pack.
TypeElem *valueParameterType(SmallObject *p) {
    Node *node = CreateTemplateParNode(p);
    if (isPackParameter(p))
        node = CreateUnTree(CreateNode(N_PACK_EXP), node);
    return getNodeType(node);
}

} // namespace

TypeElem *CreateIncompleteTypeWithFormals(SmallObject *tmpl, SmallObject *params) {
    if (params == nullptr || (params->kind == ObClass && !isTemplate(params)))
        return nullptr;
    SmallObject *list = templateParameterList(params);
    const int n = list != nullptr ? getTemplParsNumPars(list) % 1000 : 0;
    std::vector<TypeElem *> types;
    for (int i = 1; i <= n; ++i) {
        SmallObject *p = GetTemplateParameter(list, i);
        switch (p != nullptr ? p->kind : ObNone) {
        case ObCnst:
        case ObVar:
            types.push_back(valueParameterType(p));
            break;
        case ObTypedef:
            types.push_back(isPackParameter(p) ? addPack(getTypeType(p), 0) : getTypeType(p));
            break;
        default:
            return nullptr;
        }
    }
    return getInstType(tmpl, n, types.data());
}

TypeElem *CreateInstType(SmallObject *obj, SmallObject *params) {
    if (obj == nullptr)
        return nullptr;
    SmallObject *record = instanceRecordOf(obj);
    if (record == nullptr)
        return isTemplate(obj)
                   ? CreateIncompleteTypeWithFormals(obj, params != nullptr ? params : obj)
                   : getType(obj);
    if (TypeElem *cached = getTemplInstType(record))
        return cached;
    SmallObject *origin = getTemplInstOrigin(record);
    if (origin != nullptr && !isTemplate(origin))
        return nullptr;
    SmallObject *primary = origin != nullptr ? GetPrimaryTemplate(origin) : nullptr;
    Node *actuals = getTemplInstRealActuals(record);
    if (actuals == nullptr)
        actuals = getTemplInstActuals(record);
    TypeElem *type = CreateIncompleteType(primary != nullptr ? primary : origin, actuals);
    setTemplInstType(record, type);
    return type;
}

TypeElem *MakeInstOutOfInstId(SmallObject *tmpl, TypeElem *instId) {
    Btype b(instId);
    return getInstType(tmpl, getInstIdNumPars(b), getInstIdParams(b));
}

void CreateIncompleteNode(SmallObject *obj, int n, Node *args, bool destructorName) {
    if (obj != nullptr && (obj->kind == ObClass || obj->kind == ObTypedef)) {
        Node *node = CreateNode(N_INCOMPLETE);
        SetSem(node, CreateIncompleteType(obj, n, args), false);
        if (destructorName)
            Reserve(node) = node;
        IncompleteInst = node;
        DestroyTree(args, true);
        return;
    }
    Node *node = CreateNode(N_INCOMPLFUN);
    Semantic(node) = obj;
    Reserve(node) = args;
    IncompleteInst = node;
}

// ---- Qualification trees ----

Node *AddQualNodes(Node *qual, Node *node) {
    if (qual == nullptr)
        return node;
    if (node == nullptr)
        return qual;
    if (Type(qual) != N_QUAL)
        qual = CreateUnTree(CreateNode(N_QUAL), qual);
    Node *last = qual;
    while (Right(last) != nullptr)
        last = Right(last);
    Node *element = CreateNode(N_EMPTY);
    BindNodes(last, element, 1);
    BindNodes(element, node, 0);
    return qual;
}

Node *AddTypeToQual(Node *qual, TypeElem *type, bool destructorName) {
    if (type == nullptr)
        return qual;
    Node *node = nullptr;
    switch (NUM(Btype(type), true)) {
    case TT_QUAL:
        node = clone_tree(NDE(Btype(type)), false, false);
        break;
    case TT_TEMPL_PAR:
        node = CreateNode(N_TYPEID);
        break;
    default:
        node = CreateNode(N_INCOMPLETE);
        break;
    }
    if (Type(node) != N_QUAL) {
        SetSem(node, type, false);
        if (destructorName)
            Reserve(node) = node;
    }
    return AddQualNodes(qual, node);
}

Node *CreateNodeForQual(TypeElem *type) {
    const TypeTag tag = type != nullptr ? NUM(Btype(type), true) : TT_FUND;
    if (tag != TT_TEMPL_PAR && tag != TT_INST)
        return nullptr;
    Node *node = CreateNode(tag == TT_TEMPL_PAR ? N_TYPEID : N_INCOMPLETE);
    SetSem(node, type, false);
    return node;
}

TypeElem *AddQualTypes(TypeElem *a, TypeElem *b) {
    if (a == nullptr || b == nullptr)
        return a != nullptr ? a : b;
    return getQualType(AddTypeToQual(AddTypeToQual(nullptr, a, false), b, false));
}

TypeElem *AddQualTypes(TypeElem *a, Node *node) {
    return getQualType(AddQualNodes(AddTypeToQual(nullptr, a, false), node));
}

int getQualLen(Node *node) {
    if (node == nullptr || Type(node) != N_QUAL)
        return 1;
    int n = 0;
    for (Node *e = Right(node); e != nullptr; e = Right(e))
        ++n;
    return n;
}

TypeElem *getQualHeadType(Node *qual) {
    return qual != nullptr && Right(qual) != nullptr ? nodeToType(Down(Right(qual))) : nullptr;
}

TypeElem *getQualHeadType(TypeElem *qualType) {
    return qualType != nullptr && NUM(Btype(qualType), true) == TT_QUAL
               ? getQualHeadType(NDE(Btype(qualType)))
               : nullptr;
}

bool isTemplateQual(TypeElem *type) {
    if (type == nullptr || NUM(Btype(type), true) != TT_QUAL)
        return false;
    Node *last = NDE(Btype(type));
    while (last != nullptr && Right(last) != nullptr)
        last = Right(last);
    return last != nullptr && Down(last) != nullptr && Type(Down(last)) == N_TEMPLATE_REF;
}

namespace {

TypeElem *typeOfNode(Node *node, bool declared) {
    if (node == nullptr)
        return nullptr;
    switch (Type(node)) {
    case N_TYPEID:
    case N_INCOMPLETE:
        return static_cast<TypeElem *>(Semantic(node));
    case N_QUAL:
        return getQualType(node);
    case N_DATA_REF: {
        auto *object = static_cast<SmallObject *>(Semantic(node));
        if (object == nullptr)
            return nullptr;
        return !declared && object->kind == ObTypedef ? getTypeType(object) : getType(object);
    }
    default:
        return nullptr;
    }
}

} // namespace

TypeElem *nodeToType(Node *node) { return typeOfNode(node, false); }

TypeElem *CreateIncompleteTypeByNode(Node *node) { return typeOfNode(node, true); }

TypeElem *replaceUnderlyingType(TypeElem *type, TypeElem *replacement) {
    if (type == nullptr)
        return replacement;
    TypeElem *layer = Btype(type);
    TypeElem *result = replacement;
    if (layer != nullptr && layer->tag == TT_MEMSPEC) {
        auto *memSpec = static_cast<MemSpecType *>(layer);
        result = getMemSpecType(replaceUnderlyingType(memSpec->base, replacement), memSpec->code);
    }
    const unsigned quals = getQuals(type);
    return quals != 0 ? setQuals(result, getQuals(result) | quals) : result;
}

} // namespace QOR::FEC
