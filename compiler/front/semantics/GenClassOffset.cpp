// Class layout: where each base subobject, data member and bit-field of a complete class lies,
// the class's size and alignments, and its layout record. Everything is in bits.
//
// A class is laid out on the first request for its layout record; its bases are laid out first.
// Bit-fields of one type share an allocation unit of that type while they fit; a zero width or
// a member of another type closes the unit. Sizes past the 32-bit range, and bit-fields past
// the 16-bit range of their offset, are reported and refused instead of wrapping.

#include "compiler/front/semantics/ClassLayout.h"
#include "compiler/front/semantics/MakeClassLayout.h"

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/base/kernel/FrontEndServices.h"
#include "compiler/front/lexer/Words.h"
#include "compiler/front/semantics/Semantics.h"
#include "compiler/front/semantics/Table.h"
#include "compiler/front/semantics/Types2.h"
#include "compiler/tree/BaseDerived.h"
#include "compiler/tree/BlockTables.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/Node.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TreeMemory.h"
#include "compiler/tree/TypeChains.h"
#include "compiler/tree/TypeQueries.h"

#include <algorithm>
#include <new>

namespace QOR::FEC {

using namespace IRI;

namespace {

// Computes a class layout in one forward pass driven by run(). The base entries are first sorted
// into a direct and a virtual list, then direct bases, data members, a table pointer if needed and
// virtual base pointers are placed, and virtual bases follow the finished non-virtual part. The
// steps share the cursor offset_ and the record repr_, and each starts where the one before
// stopped, so their order is the layout itself. do_class_offsets() runs this once per class and
// afterwards answers from the stored record.
constexpr int64_t kLimit = INT32_MAX;
constexpr int64_t kBitFieldOffsetLimit = 0xFFFF;

// The cast is unchecked; it relies on run() creating the record it attaches to a class as a
// LayoutRecord.
LayoutRecord *recordOf(ClassRepresentation *repr) { return static_cast<LayoutRecord *>(repr); }

// Entries are never freed. Of the words, 0 receives the base's offset, 1 its value cell, 2 its
// index in the virtual table, and 4 says whether the path to the base is public.
BaseClassEntry *newEntry(SmallObject *entry, int publicPath) {
    auto *e = static_cast<BaseClassEntry *>(place_forever(sizeof(BaseClassEntry)));
    new (e) BaseClassEntry();
    e->base = entry;
    e->words[4] = AttrWord(publicPath);
    return e;
}

// Adds at the tail because list order is placement order; walking the links rather than the
// entries makes an empty list no special case.
void append(BaseClassEntry *&list, BaseClassEntry *e) {
    BaseClassEntry **link = &list;
    while (*link != nullptr)
        link = &(*link)->next;
    *link = e;
}

} // namespace

MakeClassLayout::MakeClassLayout(SmallObject *cls) : cls_(cls), packAlign_(getClassAlign(cls)) {
    if (packAlign_ <= 0)
        packAlign_ = AlStructValue;
}

// Rounds up to a multiple of align, which need not be a power of two: 33 with 32 gives 64, while
// 64 stays 64. The early return also keeps zero out of the division.
int64_t adjustOffset(int64_t offset, int64_t align) {
    if (align <= 1)
        return offset;
    return (offset + align - 1) / align * align;
}

// Packing can lower the natural alignment but not the required one: pack 8, natural 32, required 8
// gives 8, but required 64 gives 64. The result is rounded up to a power of two, so 24 becomes 32,
// and the bound on the loop keeps the shift inside 32 bits.
int32_t calculateAlignment(int32_t pack, int32_t natural, int32_t required) {
    const int32_t smaller = std::min(pack, natural);
    const int32_t wanted = std::max(smaller, required);
    int32_t a = 1;
    while (a < wanted && a < (1 << 30))
        a <<= 1;
    return a;
}

namespace {

// The type of the virtual-function table pointer.
TypeElem *voidPointerType() { return addPtr(getFundamentalType(TP_VOID)); }

// The attribute bits of a member function's virt-specifiers.
constexpr unsigned kFinal = 4;
constexpr unsigned kOverride = 8;

} // namespace

// Places a hidden member, such as a table pointer, at the cursor and returns its offset. A type
// whose size can't be found counts as empty with alignment 1, so the layout can go on.
int64_t MakeClassLayout::considerMember(TypeElem *type) {
    int32_t ir = 0, s = 0, r = 0, n = 0, c = 0;
    if (get_sizes(type, &ir, &s, &r, &n, &c) < 0 || s < 0) {
        s = 0;
        r = n = 1;
    }
    const int32_t a = calculateAlignment(packAlign_, n, r);
    const int64_t at = adjustOffset(offset_, a);
    offset_ = isUnion_ ? std::max<int64_t>(offset_, s) : at + s;
    repr_->packedAlign = std::max(repr_->packedAlign, a);
    repr_->requiredAlign = std::max(repr_->requiredAlign, r);
    if (offset_ > kLimit)
        tooLarge();
    return at;
}

// Must run after processVirtualFunctions(), which makes overriding functions virtual and marks
// them as overriders; earlier, a function that is virtual only through its base would be reported.
// The scan starts behind the base entries, which come first in the class's locals.
void MakeClassLayout::checkVirtSpecifiers() {
    BlockTables *block = getClassLocals(cls_);
    for (int i = getClassNumBase(cls_); block != nullptr && i < GiveBlockSize(block); ++i) {
        SmallObject *f = GiveObjectByNum(i, block);
        if (f == nullptr || f->kind != ObFunMemb ||
            !(getFunMembAttribute(f, kFinal) || getFunMembAttribute(f, kOverride)))
            continue;
        if (getStorage(f) == ST_VIRTUAL) {
            if (getFunMembAttribute(f, kOverride) && !getOverrider(f))
                MakeError(errorOverridesNothing, getClassDebugNode(cls_), getObIdent(f));
        } else {
            MakeError(errorVirtSpecNonVirtual, getClassDebugNode(cls_), getObIdent(f));
        }
    }
}

// Reports once per class, however many members overflow. The flag remains set and makes run()
// return -1 as the size.
void MakeClassLayout::tooLarge() {
    if (!tooLarge_)
        MakeError(errorArrayBoundTooBig, getClassDebugNode(cls_));
    tooLarge_ = true;
}

// Adds one base to the lists, after the virtual bases it brings along. vbPointerOwners_ grows in
// step with virtualBases: element k names the direct non-virtual base whose pointer to virtual
// base k can be reused, or is null if this class needs its own.
void MakeClassLayout::representationBuilder(SmallObject *entry) {
    if (entry == nullptr || entry->kind != ObClass)
        return;
    if (getFeature(59) && getClassUnsized(entry))
        MakeError(errorBaseZeroSizedArray, nullptr);
    repr_->isAggregate = false;
    const bool virt = getClassVirtual(entry);
    auto *b = recordOf(GiveRepr(entry));
    if (b == nullptr)
        return;
    if (b->virtualTable != nullptr)
        hasVirtualFunctions_ = true;
    const bool isPublic = getClassAccess(entry) == AC_PUBLIC;
    for (BaseClassEntry *v = b->virtualBases; v != nullptr; v = v->next) {
        size_t k = 0;
        BaseClassEntry *same = repr_->virtualBases;
        for (; same != nullptr && !sameClass(same->base, v->base); same = same->next)
            ++k;
        if (same != nullptr) {
            // An all-public path through a later base turns the flag on; a non-public one doesn't
            // turn it off.
            if (v->words[4] != 0 && isPublic)
                same->words[4] = 1;
            // The first non-virtual base that has such a pointer becomes its owner. A virtual base
            // can't, since its distance from this class is not fixed.
            if (vbPointerOwners_[k] == nullptr && !virt)
                vbPointerOwners_[k] = entry;
        } else {
            append(repr_->virtualBases, newEntry(v->base, v->words[4] != 0 && isPublic));
            vbPointerOwners_.push_back(virt ? nullptr : entry);
        }
    }
    BaseClassEntry *&list = virt ? repr_->virtualBases : repr_->directBases;
    for (BaseClassEntry *o = list; o != nullptr; o = o->next)
        if (virt && sameClass(o->base, entry))
            return;
    append(list, newEntry(entry, isPublic));
    if (virt)
        vbPointerOwners_.push_back(nullptr);
}

// Places the bases of one list from start on and returns the end of the last. Run for direct bases
// from bit 0, and for virtual bases from the end of the non-virtual part.
int64_t MakeClassLayout::baseSizeWalker(BaseClassEntry *list, int64_t start, int32_t &valueCells,
                                        bool virtualList) {
    for (BaseClassEntry *n = list; n != nullptr; n = n->next) {
        auto *b = recordOf(GiveRepr(n->base));
        if (b == nullptr)
            continue;
        const int32_t a = calculateAlignment(packAlign_, b->nvPackedAlign, b->nvRequiredAlign);
        // Only a base at bit 0 can share its table pointer with the class. If a 32-bit base
        // without virtual functions comes first, a polymorphic second base starts at 32 or later
        // and doesn't become primary.
        if (start == 0 && b->virtualTable != nullptr && primaryBase_ == nullptr)
            primaryBase_ = n;
        offset_ = adjustOffset(start, a);
        n->words[0] = AttrWord(offset_);
        if (getClassLiteral(n->base))
            n->words[1] = AttrWord(valueCells);
        // Only the base's non-virtual part is counted; its virtual bases are in this class's own
        // virtual list and get their room once, there.
        offset_ += b->nonVirtualSize;
        repr_->requiredAlign = std::max(repr_->requiredAlign, b->requiredAlign);
        repr_->packedAlign = std::max(repr_->packedAlign, b->packedAlign);
        valueCells += b->innerSize;
        // A polymorphic virtual base is followed by the word that holds the address of the
        // complete object its constructors and destructors work on.
        if (virtualList && getClassVirtFunc(getClassReal(n->base)))
            considerMember(voidPointerType());
        if (getClassNonEmpty(n->base))
            setClassNonEmpty(cls_, true);
        if (offset_ > kLimit) {
            tooLarge();
            // Clamping keeps the offsets of the remaining bases near the 32-bit range after the
            // error.
            offset_ = kLimit;
        }
        start = offset_;
    }
    return start;
}

// Needs the direct bases' offsets, and must run before the non-virtual size is fixed because the
// pointers it adds belong to that part.
void MakeClassLayout::placeVirtualBasePointers() {
    size_t i = 0;
    for (BaseClassEntry *v = repr_->virtualBases; v != nullptr; v = v->next, ++i) {
        BDHashElem *record = find_base_derived(v->base, cls_);
        SmallObject *owner = i < vbPointerOwners_.size() ? vbPointerOwners_[i] : nullptr;
        if (owner == nullptr) {
            const int64_t at = considerMember(voidPointerType());
            if (record != nullptr) {
                record->vbPtrOffset = int32_t(at);
                record->vbPtrOwner = nullptr;
            }
            continue;
        }
        BDHashElem *inner = find_base_derived(v->base, owner);
        int32_t ownerAt = 0;
        for (BaseClassEntry *n = repr_->directBases; n != nullptr; n = n->next)
            if (n->base == owner)
                ownerAt = int32_t(n->words[0]);
        if (record != nullptr && inner != nullptr) {
            // The pointer's offset in the owner is shifted by the owner's place here: 32 inside a
            // base at 64 gives 96.
            record->vbPtrOffset = inner->vbPtrOffset + ownerAt;
            record->vbPtrOwner = owner;
        }
    }
}

// The first usual form wins wherever it is declared; the second is taken only while nothing is
// chosen. Other signatures are ignored.
void MakeClassLayout::chooseDeallocation(SmallObject *member) {
    const bool array = member->ident == NameArrayDelete;
    if (!array && member->ident != NameDelete)
        return;
    SmallObject *&chosen = array ? arrayDeallocation_ : deallocation_;
    TypeElem *type = getType(member);
    if (type == nullptr)
        return;
    if (EQTypes(type, usualDeleteType1))
        chosen = member;
    else if (chosen == nullptr && EQTypes(type, usualDeleteType2))
        chosen = member;
}

void MakeClassLayout::memberWalker(SmallObject *member) {
    if (isUnion_) {
        // Each union member starts at 0 with no open unit; sizeSoFar_ keeps the largest extent.
        offset_ = 0;
        unitSize_ = -1;
    }
    const ObModeE kind = getObMode(member);
    if (kind == ObFunMemb || kind == ObFunConv) {
        if (kind == ObFunMemb)
            chooseDeallocation(member);
        if (getStorage(member) == ST_VIRTUAL || getPureVirtual(member)) {
            // An index of -1 means no slot yet; processVirtualFunctions() assigns one later.
            setIndexVT(member, -1);
            repr_->isAggregate = false;
            hasVirtualFunctions_ = true;
            if (getAccess(member) == AC_PRIVATE)
                MakeWarning(warningVirtualPrivate, getClassDebugNode(cls_), getObIdent(member));
        }
        if (kind == ObFunMemb && getFunMembCtorDtor(member) == 1 && !getFunMembGenerated(member))
            repr_->isAggregate = false;
        return;
    }
    const bool bitField = kind == ObBitField;
    if (!bitField && !(kind == ObVarMemb && getVarMembStorage(member) == ST_MEMBER))
        return;
    setClassNonEmpty(cls_, true);
    TypeElem *type = bitField ? getBitFieldType(member) : getVarMembType(member);
    // A reference member holds no object of its class, so only a class-typed member passes
    // the pointer-to-member flag on.
    if (type != nullptr && !classREFERENCE(type) &&
        (classPTRMEMB(type) ||
         (classCLASS(type) && getClassHasMemPtr(getClassReal(OBJ(Btype(type)))))))
        setClassHasMemPtr(cls_, true);
    int32_t ir = 0, s = 0, r = 0, n = 0, c = 0;
    if (type == nullptr || get_sizes(type, &ir, &s, &r, &n, &c) < 0 || s < 0) {
        s = 0;
        r = n = 1;
    }
    if (int32_t units = getExplicitAlignment(member, nullptr); units > 0) {
        const int32_t explicitBits = units * currentByteSize(type);
        // Explicit alignment goes into the required value, so packing can't reduce it. With 8-bit
        // bytes, 16 units become 128 bits.
        r = std::max(r, explicitBits);
    }
    const int32_t a = calculateAlignment(packAlign_, n, r);
    int64_t advance = s;
    if (bitField) {
        if (getBitFieldAccess(member) > AC_PUBLIC)
            repr_->isAggregate = false;
        int64_t w = getBitFieldSize(member);
        if (w > s) {
            MakeWarning(warningBitFieldTooWide, getBitFieldExpr(member), getObIdent(member), int(w),
                        int(s));
            w = s;
            setBitFieldSize(member, int(w));
        }
        // With 20 bits used of a 32-bit unit, a further 12 bits fit, but 15 would end at 35 and
        // open a new unit at 32. After an ordinary member unitSize_ is -1, which matches no size.
        if (isUnion_ || unitSize_ != s || unitAlign_ != r || unitEnd_ < offset_ + w || w == 0) {
            if (!isUnion_)
                offset_ = adjustOffset(std::max(unitEnd_, sizeSoFar_), a);
            repr_->requiredAlign = std::max(repr_->requiredAlign, r);
            repr_->packedAlign = std::max(repr_->packedAlign, a);
            // A zero-width field leaves a unit without room, so the next field with a width has to
            // open another.
            unitEnd_ = w == 0 ? offset_ : offset_ + s;
        }
        unitAlign_ = r;
        unitSize_ = s;
        setBitFieldUnitOffset(member, int(unitEnd_ - s));
        advance = w;
    } else {
        if (getVarMembInitValue(member) != nullptr || getVarMembAccess(member) > AC_PUBLIC)
            repr_->isAggregate = false;
        if (unitSize_ != -1) {
            // The member goes behind the whole unit, not the last used bit: after 3 bits of a
            // 32-bit unit, a char lies at 32.
            offset_ = unitEnd_;
            unitSize_ = -1;
        }
        offset_ = adjustOffset(offset_, a);
        repr_->requiredAlign = std::max(repr_->requiredAlign, r);
        repr_->packedAlign = std::max(repr_->packedAlign, a);
    }
    // Tested before anything is stored, so a refused member gets no offset and doesn't move the
    // cursor.
    if (offset_ + advance > kLimit) {
        tooLarge();
        return;
    }
    if (bitField) {
        // A bit-field records its own offset, in a 16-bit field; its unit's offset is kept
        // beside it. A bit-field further into its class is refused rather than wrapped.
        if (offset_ > kBitFieldOffsetLimit) {
            tooLarge();
            return;
        }
        setBitFieldOffset(member, int(offset_));
        setBitFieldInnerOffset(member, valueOffset_);
    } else {
        setVarMembOffset(member, int(offset_));
        setVarMembInnerOffset(member, valueOffset_);
    }
    offset_ += advance;
    // Union members share one value offset and the longest sets the end; otherwise each member's
    // cells follow those of the one before.
    if (isUnion_) {
        valueEnd_ = std::max(valueEnd_, valueOffset_ + c);
    } else {
        valueEnd_ += c;
        valueOffset_ = valueEnd_;
    }
    // Including unitEnd_ counts a partly used unit in full.
    sizeSoFar_ = std::max({sizeSoFar_, offset_, unitEnd_});
}

// Returns the size in bits, or -1 if the class is too large.
int MakeClassLayout::run() {
    isUnion_ = getClassMode(cls_) == CM_UNION;
    valueOffset_ = valueEnd_ = isUnion_ ? 4 : 0;
    repr_ = static_cast<LayoutRecord *>(place_forever(sizeof(LayoutRecord)));
    new (repr_) LayoutRecord();
    BlockTables *block = getClassLocals(cls_);
    const int bases = getClassNumBase(cls_);
    for (int i = 0; block != nullptr && i < bases && i < GiveBlockSize(block); ++i)
        representationBuilder(GiveObjectByNum(i, block));
    // Attached before it is filled, so that a request for this class during the steps below finds
    // a record instead of starting a second layout.
    SetRepr(cls_, repr_);
    fill_base_derived1(cls_);
    if (getFeature(59) && getClassUnsized(cls_) && repr_->virtualBases != nullptr) {
        MakeError(errorZeroSizedArrayClass, nullptr, getObIdent(cls_));
        setClassUnsized(cls_, false);
    }
    offset_ = baseSizeWalker(repr_->directBases, 0, valueEnd_, false);
    sizeSoFar_ = offset_;
    valueOffset_ = valueEnd_;
    for (int i = bases; block != nullptr && i < GiveBlockSize(block); ++i)
        if (SmallObject *m = GiveObjectByNum(i, block))
            memberWalker(m);
    // In a union the cursor stands at the end of the last member, which need not be the largest.
    offset_ = sizeSoFar_;
    // Marked only after all members are seen, because a later one can replace the choice.
    for (SmallObject *f : {deallocation_, arrayDeallocation_})
        if (f != nullptr)
            setFunMembDealloc(f, true);
    setClassVirtFunc(cls_, hasVirtualFunctions_);
    if (hasVirtualFunctions_) {
        // With a primary base the class shares that base's table pointer; without one it gets
        // a pointer of its own after its data members.
        if (primaryBase_ != nullptr) {
            auto *b = recordOf(GiveRepr(primaryBase_->base));
            repr_->vptrOffset = b->vptrOffset + int32_t(primaryBase_->words[0]);
            repr_->primaryBaseEntry = primaryBase_->base;
        } else {
            repr_->vptrOffset = int32_t(considerMember(voidPointerType()));
        }
        repr_->vtablePointerOffset = repr_->vptrOffset;
    }
    placeVirtualBasePointers();
    int64_t size = adjustOffset(offset_, repr_->packedAlign);
    if (int32_t explicitAlign = getExplicitAlignmentInBits(cls_); explicitAlign > 0) {
        // An explicit alignment below what bases and members require is ignored with a warning.
        if (explicitAlign < repr_->requiredAlign)
            MakeWarning(warningAlignasTooSmall, getClassDebugNode(cls_));
        else
            repr_->requiredAlign = explicitAlign;
    }
    // Size and alignments are saved before virtual bases can raise them; a derived class places
    // this one as a base by these values.
    repr_->nonVirtualSize = int32_t(std::min<int64_t>(size, kLimit));
    repr_->nvRequiredAlign = repr_->requiredAlign;
    repr_->nvPackedAlign = repr_->packedAlign;
    if (hasVirtualFunctions_)
        repr_->completeObjectPointerOffset = repr_->nonVirtualSize;
    if (repr_->virtualBases != nullptr) {
        offset_ = size;
        size = baseSizeWalker(repr_->virtualBases, size, valueEnd_, true);
    }
    if (size == 0 && getExplicitAlignmentInBits(cls_) > 0)
        size = getExplicitAlignmentInBits(cls_);
    const int column = getClassType(cls_) != nullptr ? typeColumn(getClassType(cls_)) : 0;
    if (size != 0) {
        // Rounding the size keeps array elements aligned: 40 bits with alignment 32 become 64.
        size = adjustOffset(size, std::max(repr_->packedAlign, repr_->requiredAlign));
    } else {
        // An empty class takes one character, also as a base, unless the feature leaves its size
        // at zero.
        if (!getFeature(161))
            size = repr_->nonVirtualSize = SZCHAR[column];
        repr_->requiredAlign = repr_->packedAlign = ALCHAR[column];
    }
    fill_base_derived2(cls_);
    if (hasVirtualFunctions_) {
        // The table must exist before processVirtualFunctions() fills it. In other classes it
        // stays null, which is how derived classes tell that a base has no virtual functions.
        repr_->virtualTable = new (place_forever(sizeof(ClassVirtualTable))) ClassVirtualTable();
        repr_->virtualTable->first = repr_->virtualTable->second = 0;
        processVirtualFunctions();
    } else {
        // processVirtualFunctions() makes this call itself once the table indexes are known.
        fill_base_derived3(cls_);
    }
    // The rounding above can itself cross the limit: 2147483640 with alignment 32 becomes
    // 2147483648.
    if (size > kLimit) {
        tooLarge();
        size = kLimit;
    }
    if (tooLarge_)
        size = -1;
    setTypeSize(getClassType(cls_), int32_t(size));
    repr_->innerSize = valueEnd_;
    repr_->size = int32_t(size);
    repr_->alignment = repr_->requiredAlign;
    checkVirtSpecifiers();
    return int32_t(size);
}

// Returns -1 for a null class, a template or a class that was too large.
int32_t do_class_offsets(SmallObject *cls) {
    cls = getClassReal(cls);
    if (cls == nullptr)
        return -1;
    if (isTemplate(cls)) {
        InternalErrorIn(nullptr, "Template", "do_class_offsets");
        return -1;
    }
    // A failed layout is remembered too, so its errors are not reported again.
    if (ClassRepresentation *done = GiveRepr(cls, nullptr))
        return recordOf(done)->size;
    MakeClassLayout layout(cls);
    return layout.run();
}

// Zero stands for a missing record.
int32_t getReprAlignment(ClassRepresentation *repr) {
    return repr != nullptr ? recordOf(repr)->requiredAlign : 0;
}

int32_t getReprPackedAlignment(ClassRepresentation *repr) {
    return repr != nullptr ? recordOf(repr)->packedAlign : 0;
}

bool getReprAggregate(ClassRepresentation *repr) {
    return repr != nullptr && recordOf(repr)->isAggregate;
}

bool IsAggregateClass(SmallObject *cls) { return getReprAggregate(GiveRepr(cls)); }

void InitGenClassOffset() {}

} // namespace QOR::FEC
