// The walker over pack expansions and the checks of packs and expansions.
//
// A pack's state is its PackInfo: the index of the current element (-2 inactive, -1 before the
// first), whether that element is itself an expansion, and the body with the elements and the
// open mark of a length still being deduced. A function parameter pack keeps the record of the
// instance being made; a template parameter pack its own.

#include "compiler/front/semantics/Packs.h"

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/front/semantics/ConstExpression.h"
#include "compiler/front/semantics/Templates.h"
#include "compiler/front/semantics/TemplatesDeduction.h"
#include "compiler/front/semantics/TemplatesScans.h"
#include "compiler/front/semantics/Tree2.h"
#include "compiler/front/semantics/Types2.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/Node.h"
#include "compiler/tree/NodeOps.h"
#include "compiler/tree/TreeMemory.h"
#include "compiler/tree/TypeChains.h"
#include "compiler/tree/TypeQueries.h"

namespace QOR::FEC {

using namespace IRI;

namespace {

// The packs of a pattern, in the order they are first met.
std::vector<SmallObject *> packsOf(Node *node, TypeElem *type) {
    TTTSmallSet<SmallObject *> set;
    if (node != nullptr)
        checkTreeForPacks(node, &set);
    if (type != nullptr)
        checkTypeForPacks(type, &set);
    return {set.begin(), set.end()};
}

PackInfo *ownPackInfo(SmallObject *pack) {
    return pack != nullptr && pack->kind == ObFormPar ? getFormParPackInfo(pack) : packRecord(pack);
}

} // namespace

PackInfo *findPackInfo(SmallObject *pack, SmallObject *context) {
    if (pack == nullptr || pack->kind != ObFormPar)
        return packRecord(pack);
    if (context == nullptr)
        return nullptr;
    SmallObject *counterpart = FindMatchAll(context, pack, false, true);
    return counterpart != nullptr ? getFormParPackInfo(counterpart) : nullptr;
}

int getPackSize(SmallObject *pack, SmallObject *context) {
    PackInfo *info = findPackInfo(pack, context);
    return info != nullptr && info->body != nullptr ? int(info->body->elements.size()) : 0;
}

SmallObject *getCurrentFunctionParValue(SmallObject *pack) {
    PackInfo *info = pack != nullptr ? getFormParPackInfo(pack) : nullptr;
    if (info == nullptr || !info->active() || info->body == nullptr || info->index < 0 ||
        size_t(info->index) >= info->body->elements.size())
        return nullptr;
    return static_cast<SmallObject *>(info->body->elements[size_t(info->index)].value);
}

// ---- The walker ----

PackIterator::~PackIterator() {
    if (active_)
        restore();
}

bool PackIterator::init(Node *pattern, PurposeE purpose) {
    if (active_) {
        error_ = true;
        return false;
    }
    int shift = 0;
    if (pattern != nullptr && Type(pattern) == N_PACKSHIFT) {
        shift = int(ReserveOffset(pattern));
        pattern = Operand(pattern, 0);
    } else if (pattern != nullptr && Type(pattern) == N_PACK_EXP) {
        pattern = Operand(pattern, 0);
    }
    purpose_ = purpose;
    packs_ = packsOf(pattern, nullptr);
    return commonInit(shift);
}

bool PackIterator::init(SmallObject *pack, PurposeE purpose) {
    if (active_) {
        error_ = true;
        return false;
    }
    purpose_ = purpose;
    packs_.assign(1, pack);
    return commonInit(0);
}

bool PackIterator::init(TypeElem *pattern, PurposeE purpose) {
    if (active_) {
        error_ = true;
        return false;
    }
    TypeElem *layer = pattern != nullptr ? static_cast<TypeElem *>(Btype(pattern)) : nullptr;
    const int shift =
        layer != nullptr && layer->tag == TT_ENFOLDING_SHIFT ? getPackShift(pattern) : 0;
    pattern = expansionPattern(pattern);
    purpose_ = purpose;
    packs_ = packsOf(nullptr, pattern);
    return commonInit(shift);
}

bool PackIterator::commonInit(int shift) {
    size_ = -1;
    sizeKnown_ = false;
    error_ = false;
    openPack_ = nullptr;
    infos_.clear();
    saved_.clear();
    bool anyBody = false;
    for (SmallObject *pack : packs_) {
        PackInfo *own = ownPackInfo(pack);
        PackInfo *info = pack->kind == ObFormPar ? findPackInfo(pack, context_) : own;
        if (info != nullptr && info->body != nullptr) {
            if (own != nullptr && own->active())
                saved_.emplace_back(pack, *own);
            if (pack->kind == ObFormPar && own == nullptr) {
                own = new (AllocTTT) PackInfo(*info);
                setFormParPackInfo(pack, own);
                info = own;
            }
            // Packs of fixed length must agree; the one pack being deduced takes their length.
            const int length = int(info->body->elements.size());
            const bool open = info->body->flag && openPack_ == nullptr;
            if (!open && sizeKnown_ && length != size_) {
                if (templateErrorChecking)
                    MakeError(errorPackLengthsDiffer, nullptr);
                error_ = true;
                infos_.push_back(info);
                clearSoft();
                return false;
            }
            if (open)
                openPack_ = info;
            if (!open || !sizeKnown_)
                size_ = length;
            sizeKnown_ = sizeKnown_ || !open;
            anyBody = true;
        }
        if (info != nullptr)
            info->index = -1;
        infos_.push_back(info);
    }
    if (!anyBody) {
        clearSoft();
        return false;
    }
    if (purpose_ != purposeDeduction && !sizeKnown_ && shift >= size_) {
        clear();
        return false;
    }
    if (openPack_ != nullptr && sizeKnown_)
        openPack_->body->elements.resize(size_t(size_));
    count_ = -1;
    active_ = true;
    while (count_ < shift - 1)
        if (next(false) != 1) {
            clear();
            return false;
        }
    return true;
}

int PackIterator::next(bool expanded) {
    ++count_;
    expanded_ = purpose_ == purposeDeduction && expanded;
    for (size_t i = 0; i < packs_.size(); ++i) {
        PackInfo *info = infos_[i];
        if (info == nullptr)
            continue;
        info->second = expanded_;
        ++info->index;
        if (info->body == nullptr)
            continue;
        const int length = int(info->body->elements.size());
        if (info->index >= length) {
            if (!info->body->flag) {
                error_ = true;
                return kPackOverrun;
            }
            size_ = length;
        }
        if (count_ >= int(info->body->elements.size()))
            info->body->elements.emplace_back();
        setValue(packs_[i], info);
    }
    return 1;
}

void PackIterator::addActual(bool, int) {
    if (openPack_ != nullptr && size_ <= count_)
        size_ = count_ + 1;
}

void PackIterator::finish() {
    if (!active_ || openPack_ == nullptr)
        return;
    openPack_->body->flag = false;
    openPack_ = nullptr;
}

void PackIterator::setExpansion(bool expanded) {
    expanded_ = expanded;
    for (PackInfo *info : infos_)
        if (info != nullptr)
            info->second = expanded;
}

void PackIterator::setValue(SmallObject *pack, PackInfo *info) {
    if (info->index < 0 || size_t(info->index) >= info->body->elements.size())
        return;
    void *element = info->body->elements[size_t(info->index)].value;
    switch (pack->kind) {
    case ObVar:
    case ObCnst: {
        auto *node = static_cast<Node *>(element);
        if (node != nullptr && Type(node) == N_PACK_EXP) {
            node = Operand(node, 0);
            expanded_ = true;
        }
        if (pack->kind == ObVar)
            setVarInitValue(pack, node);
        else
            setCnstValue(pack, node);
        break;
    }
    case ObTypedef: {
        auto *type = static_cast<TypeElem *>(element);
        TypeElem *layer = type != nullptr ? static_cast<TypeElem *>(Btype(type)) : nullptr;
        if (layer != nullptr && layer->tag == TT_ENFOLDING) {
            type = static_cast<TypeWithBase *>(layer)->base;
            expanded_ = true;
        }
        setTypedefType(pack, type);
        break;
    }
    default:
        break;
    }
}

void PackIterator::restore() {
    for (SmallObject *pack : packs_) {
        if (pack->kind == ObFormPar)
            setFormParPackInfo(pack, nullptr);
        else
            desactivateTemplateParameter(pack);
    }
    for (auto &[pack, copy] : saved_) {
        PackInfo *info = ownPackInfo(pack);
        if (info == nullptr)
            continue;
        *info = copy;
        if (info->body != nullptr)
            setValue(pack, info);
    }
    active_ = false;
}

void PackIterator::forget() {
    packs_.clear();
    saved_.clear();
    infos_.clear();
    openPack_ = nullptr;
    active_ = false;
}

void PackIterator::clear() {
    restore();
    forget();
}

void PackIterator::clearSoft() {
    for (PackInfo *info : infos_)
        if (info != nullptr)
            info->desactivate();
    forget();
}

// ---- Checks ----

bool checkPackExpansion(TypeElem *type) {
    type = expansionPattern(type);
    if (type != nullptr && checkTypeForPacks(type, nullptr))
        return true;
    MakeError(errorExpansionWithoutPack, nullptr);
    return false;
}

bool checkPackExpansion(Node *expression) {
    if (expression != nullptr && checkTreeForPacks(expression, nullptr))
        return true;
    MakeError(errorExpansionWithoutPack, expression);
    return false;
}

namespace {

bool reportUnexpanded(const TTTSmallSet<SmallObject *> &set, Node *where) {
    const char *name = !set.empty() && getObIdent(set[0]) != nullptr ? getObIdent(set[0]) : "";
    MakeError(errorPackNotExpanded, where, name);
    return false;
}

} // namespace

bool checkNoPackExpansion(TypeElem *type) {
    TTTSmallSet<SmallObject *> set;
    return type == nullptr || !checkTypeForPacks(type, &set) || reportUnexpanded(set, nullptr);
}

bool checkNoPackExpansion(Node *expression) {
    TTTSmallSet<SmallObject *> set;
    return expression == nullptr || !checkTreeForPacks(expression, &set) ||
           reportUnexpanded(set, expression);
}

TypeElem *packListArrayType(TypeElem *element, Node *list) {
    int64_t fixed = 0;
    Node *bound = nullptr;
    for (Node *cell = list != nullptr ? Right(list) : nullptr; cell != nullptr;
         cell = Right(cell)) {
        Node *value = Down(cell);
        TTTSmallSet<SmallObject *> packs;
        if (value == nullptr || Type(value) != N_PACK_EXP ||
            !checkTreeForPacks(Operand(value, 0), &packs) || packs.empty()) {
            ++fixed;
            continue;
        }
        // The packs of one expansion have one length: the first one counts it.
        Node *count = CreateNode(N_SIZEOF_PACK);
        Pos(count) = Pos(value);
        Semantic(count) = packs[0];
        NType(count) = size_t_type;
        bound = bound != nullptr ? CreateBinTree(CreateNode(N_PLUS), bound, count) : count;
    }
    if (bound == nullptr)
        return nullptr;
    if (fixed != 0)
        bound = CreateBinTree(CreateNode(N_PLUS),
                              CreateIntConstNode(fixed, size_t_type, list, false), bound);
    return addArrayPreType(element, bound, nullptr);
}

bool unrollPackExpansion(Node *holder, Node *expansion, PackIterator &packs,
                         const std::function<bool(Node *&tree, bool element)> &rewrite) {
    Node *pattern = Operand(expansion, 0);
    int produced = 0;
    while (!packs.end()) {
        packs.next(false);
        Node *copy = clone_tree(pattern, false, false);
        if (!rewrite(copy, true))
            return false;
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
    Type(expansion) = N_PACKSHIFT;
    ReserveOffset(expansion) = produced;
    return rewrite(pattern, false);
}

} // namespace QOR::FEC
