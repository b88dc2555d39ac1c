// Deduced values kept in the template parameters: a type parameter holds its value as its
// typedef type, a non-type parameter as its constant value or initial value node, and a pack
// also in the element of its body at the current index. Every setter records the parameter in
// the trial's parameter set, through which the trial is undone.
//
// The parameter lists collect what a type still needs deduced: the parameters it mentions that
// were not given explicitly, and every pack (a pack may take more elements than were given).

#include "compiler/front/semantics/TemplatesDeduced.h"

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/front/semantics/TemplateStack.h"
#include "compiler/front/semantics/TemplatesDependent.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/Node.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TreeMemory.h"
#include "compiler/tree/TypeChains.h"
#include "compiler/tree/TypeQueries.h"

namespace QOR::FEC {

using namespace IRI;

ParamSet *pSetSet = nullptr;

namespace {

// Deeper chains than this are not types a program can write; they end the walk.
constexpr int kDepthLimit = 4096;

void record(SmallObject *p) {
    if (pSetSet != nullptr)
        pSetSet->insert(p);
}

// The pack body of an active pack parameter, or null.
PackInfo *activePack(SmallObject *p) {
    PackInfo *info = isPackParameter(p) ? packRecord(p) : nullptr;
    return info != nullptr && info->body != nullptr ? info : nullptr;
}

void *element(SmallObject *p, int index) {
    PackInfo *info = activePack(p);
    if (info == nullptr || index < 0 || size_t(index) >= info->body->elements.size())
        return nullptr;
    return info->body->elements[size_t(index)].value;
}

// Whether element index of a pack can be stored: within its elements, or past them while the
// pack is open (its length still being deduced), which grows it with empty elements.
bool fits(PackInfo *info, int index) {
    return index >= 0 && (size_t(index) < info->body->elements.size() || info->body->flag);
}

bool storeElement(SmallObject *p, PackInfo *info, ObjectTreeOrType value, int index) {
    if (!fits(info, index))
        return false;
    record(p);
    if (size_t(index) >= info->body->elements.size())
        info->body->elements.resize(size_t(index) + 1);
    info->body->elements[size_t(index)] = value;
    return true;
}

void storeCurrent(SmallObject *p, ObjectTreeOrType value) {
    if (PackInfo *info = activePack(p))
        storeElement(p, info, value, info->index);
}

// Takes a parameter's value away without recording it.
void clearValue(SmallObject *p) {
    switch (p->kind) {
    case ObTypedef:
        setTypedefType(p, nullptr);
        break;
    case ObCnst:
        setCnstValue(p, nullptr);
        break;
    default:
        setVarInitValue(p, nullptr);
        break;
    }
}

bool needsValue(SmallObject *p) { return !getExplInst(p) || isPackParameter(p); }

TPNode *addIfNeeded(SmallObject *p, TPNode *list) {
    return p != nullptr && needsValue(p) ? InsTPNode(p, list) : list;
}

// The template parameter a node names, or null.
SmallObject *parameterOf(Node *n) {
    if (n == nullptr || (Type(n) != N_TMPL_PARAM && Type(n) != N_DATA_REF))
        return nullptr;
    auto *o = TestNone(static_cast<SmallObject *>(Semantic(n)));
    return o != nullptr && isTemplateParameter(o) ? o : nullptr;
}

TPNode *treeList(Node *n, TPNode *list, int depth) {
    if (depth > kDepthLimit)
        return list;
    for (Node *m = n; m != nullptr; m = Right(m))
        if (Type(m) == N_TMPL_PARAM)
            list = addIfNeeded(TestNone(static_cast<SmallObject *>(Semantic(m))), list);
    for (Node *m = n; m != nullptr; m = Right(m))
        if (Down(m) != nullptr)
            list = treeList(Down(m), list, depth + 1);
    return list;
}

TPNode *typeList(TypeElem *t, TPNode *list, int depth);

// A qualified type gives the parameter its qualification starts from.
TPNode *qualifiedList(Node *qual, TPNode *list, int depth) {
    Node *head = qual != nullptr && Type(qual) == N_QUAL && Right(qual) != nullptr
                     ? Down(Right(qual))
                     : qual;
    if (head == nullptr)
        return list;
    switch (Type(head)) {
    case N_TYPEID:
        return list;
    case N_INCOMPLETE:
        return typeList(static_cast<TypeElem *>(Semantic(head)), list, depth + 1);
    case N_DATA_REF:
        return addIfNeeded(parameterOf(head), list);
    case N_QUAL:
        return qualifiedList(head, list, depth + 1);
    default:
        InternalErrorIn(head, "illegal QUAL tree", "CreateTmplParList");
        return list;
    }
}

TPNode *typeList(TypeElem *t, TPNode *list, int depth) {
    if (t == nullptr || depth > kDepthLimit)
        return list;
    Btype b(t);
    switch (NUM(b, true)) {
    case TT_FUND:
    case TT_ENUM:
        return list;
    case TT_CLASS: {
        SmallObject *cls = OBJ(b);
        return cls != nullptr && isTemplate(cls)
                   ? typeList(CreateInstType(cls, nullptr), list, depth + 1)
                   : list;
    }
    case TT_FUNC:
        list = typeList(getRetType(b), list, depth + 1);
        for (int i = 0; i < getNumPars(b); ++i)
            list = typeList(getParamType(b, i), list, depth + 1);
        return list;
    case TT_PTRMEMB:
        list = typeList(NextCode(b, true, true), list, depth + 1);
        return typeList(getPtrMembObjectType(b), list, depth + 1);
    case TT_ARRAY_PRE: {
        // The element type as well as the bound: T[N] needs both.
        list = typeList(NextCode(b, true, true), list, depth + 1);
        auto *array = static_cast<ArrayPreType *>(skipMemSpec(b));
        return addIfNeeded(parameterOf(array->bound), list);
    }
    case TT_TEMPL_PAR:
    case TT_ENFOLDING_ELEM:
        return addIfNeeded(TestNone(OBJ(b)), list);
    case TT_NODE:
    case TT_DECLTYPE:
        return treeList(NDE(b), list, depth + 1);
    case TT_QUAL:
        return qualifiedList(NDE(b), list, depth + 1);
    case TT_INST: {
        SmallObject *tmpl = OBJ(b);
        if (tmpl != nullptr && tmpl->kind == ObTypedef && !isTemplateParameter(tmpl))
            list = typeList(getTypedefType(tmpl), list, depth + 1);
        // C<int> with C a template template parameter: C itself is deduced from the argument.
        if (tmpl != nullptr && isTemplateParameter(tmpl))
            list = addIfNeeded(TestNone(tmpl), list);
        for (int i = 0; i < getInstNumPars(b); ++i)
            list = typeList(getInstParam(b, i), list, depth + 1);
        return list;
    }
    default:
        return typeList(NextCode(b, true, true), list, depth + 1);
    }
}

// The value of a parameter for one element of its active pack, or its single value when no pack
// is active (refused for a pack parameter); the element being expanded is also the current value.
template <class Value, class Single, class Current>
bool setIndexedValue(SmallObject *p, Value *v, int index, Single single, Current current) {
    PackInfo *info = activePack(p);
    if (info == nullptr) {
        if (isPackParameter(p))
            return false;
        single(p, v);
        return true;
    }
    if (!storeElement(p, info, v, index))
        return false;
    if (index == info->index)
        current(p, v);
    return true;
}

} // namespace

// ---- Values ----

TypeElem *getTypeValue(SmallObject *p) {
    if (activePack(p) != nullptr)
        return static_cast<TypeElem *>(element(p, packRecord(p)->index));
    return getTypedefType(p);
}

TypeElem *getTypeValue(SmallObject *p, int index) {
    return static_cast<TypeElem *>(element(p, index));
}

void setTypeValue(SmallObject *p, TypeElem *t) {
    record(p);
    setTypedefType(p, t);
    storeCurrent(p, t);
}

bool setTypeValue(SmallObject *p, TypeElem *t, int index) {
    return setIndexedValue(
        p, t, index, [](SmallObject *q, TypeElem *v) { setTypeValue(q, v); }, setTypedefType);
}

Node *getNontypeValue0(SmallObject *p) {
    return p->kind == ObCnst ? getCnstValue(p) : getVarInitValue(p);
}

Node *getNontypeValue(SmallObject *p) {
    if (activePack(p) != nullptr)
        return static_cast<Node *>(element(p, packRecord(p)->index));
    return getNontypeValue0(p);
}

Node *getNontypeValue(SmallObject *p, int index) { return static_cast<Node *>(element(p, index)); }

void setNontypeValue0(SmallObject *p, Node *v) {
    record(p);
    if (p->kind == ObCnst)
        setCnstValue(p, v);
    else
        setVarInitValue(p, v);
}

void setNontypeValue(SmallObject *p, Node *v) {
    setNontypeValue0(p, v);
    storeCurrent(p, v);
}

bool setNontypeValue(SmallObject *p, Node *v, int index) {
    return setIndexedValue(
        p, v, index, [](SmallObject *q, Node *w) { setNontypeValue(q, w); }, setNontypeValue0);
}

bool GetTmplParExpl(SmallObject *p) {
    switch (p != nullptr ? p->kind : ObNone) {
    case ObVar:
        return getVarExplInst(p);
    case ObCnst:
        return getCnstExplInst(p);
    case ObTypedef:
        return getTypedefExplInst(p);
    default:
        return false;
    }
}

bool getExplInst(SmallObject *p) { return GetTmplParExpl(p); }

// ---- Parameter lists ----

TPNode *InsTPNode(SmallObject *p, TPNode *list) {
    auto *node = static_cast<TPNode *>(Malloc(sizeof(TPNode)));
    node->param = p;
    node->next = list;
    return node;
}

bool DestroyTmlpParList(TPNode *list) {
    if (list == nullptr)
        return false;
    while (list != nullptr) {
        TPNode *next = list->next;
        Free(list);
        list = next;
    }
    return true;
}

TPNode *CreateTmplParList(TypeElem *t, TPNode *list) { return typeList(t, list, 0); }

TPNode *CreateTmplParListForTree(Node *n, TPNode *list) { return treeList(n, list, 0); }

bool NeedDeduction(TypeElem *t) { return DestroyTmlpParList(CreateTmplParList(t, nullptr)); }

TypeElem *getTmplArgType(TypeElem *inst, int k) {
    if (inst != nullptr && NUM(Btype(inst), true) == TT_INST && k >= 1 &&
        k <= getInstNumPars(Btype(inst)))
        return getInstParam(Btype(inst), k - 1);
    InternalErrorIn(nullptr, "invalid parameter Type", "getTmplArgType");
    return nullptr;
}

// ---- Parameter sets ----

bool ParamSet::insert(SmallObject *p) {
    if (p == nullptr)
        return false;
    if (!isPackParameter(p)) {
        for (SmallObject *q : params_)
            if (q == p)
                return true;
        params_.push_back(p);
        return true;
    }
    if (pack_ != nullptr)
        return pack_ == p;
    pack_ = p;
    PackInfo *info = packRecord(p);
    packBody_ = info != nullptr ? info->body : nullptr;
    if (packBody_ != nullptr) {
        packElements_.assign(packBody_->elements.begin(), packBody_->elements.end());
        packOpen_ = packBody_->flag;
    }
    return true;
}

void ParamSet::insert(const ParamSet &other) {
    for (SmallObject *p : other.params_)
        insert(p);
    if (other.pack_ != nullptr) {
        pack_ = other.pack_;
        packBody_ = other.packBody_;
        packElements_ = other.packElements_;
        packOpen_ = other.packOpen_;
    }
}

void ParamSet::clear() {
    params_.clear();
    pack_ = nullptr;
    packBody_ = nullptr;
    packElements_.clear();
    packOpen_ = false;
}

void ParamSet::null() {
    for (SmallObject *p : params_)
        clearValue(p);
    if (pack_ == nullptr)
        return;
    if (PackInfo *info = packRecord(pack_)) {
        info->body = packBody_;
        if (packBody_ != nullptr) {
            packBody_->elements.assign(packElements_.begin(), packElements_.end());
            packBody_->flag = packOpen_;
        }
    }
    nullTemplateParameterValue(pack_);
}

void nullSetSet() {
    if (pSetSet != nullptr)
        pSetSet->null();
}

} // namespace QOR::FEC
