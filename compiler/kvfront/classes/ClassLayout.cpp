// Class layout: the offsets of a class's bases, data members and bit-fields, its virtual-table
// and virtual-base pointers, its size and alignment, and whether it is an aggregate or abstract.
//
// All offsets and sizes are in bits. A layout is computed on first use and kept in the class's
// block, in pool memory that the run releases as a whole; the layout of a base or of a member's
// class is computed inside another class's when it is first needed, so the computation nests. The
// size word of a class under computation is -1.

#include "compiler/kvfront/decl/ClassLayout.h"
#include "compiler/kvfront/classes/Classes.h"
#include "compiler/kvfront/driver/MemPools.h"
#include "compiler/kvfront/driver/Messages.h"
#include "compiler/kvfront/expr/TypeNames.h"
#include "compiler/kvfront/lifetime/SupportObjects.h"
#include "compiler/kvfront/members/Access.h"
#include "compiler/kvfront/tables/Lookup.h"
#include "compiler/kvfront/tables/SyntaxTree.h"
#include "compiler/kvfront/tables/TypeChains.h"
#include "compiler/kvfront/tables/TypeCompare.h"

#include <string>

namespace kvfront {

namespace {

constexpr int SizeCell = 8, AbstractByte = 21, PureByte = 21, SpecialByte = 22;
constexpr int32_t Word = 32, DestructorLink = 64, ArrayOverhead = 64;

// The working state of one class under computation.
struct Level {
    Object cls;
    ClassLayout *layout;
    int32_t offset = 0;    // the running offset
    int32_t lastStart = 0; // the start of the member placed last
    bool isUnion = false;
    BaseListNode *vtableLender = nullptr; // the base at offset 0 that lends its pointer
    BaseListNode *vbaseLender = nullptr;
    // The class's last own virtual function, to append the next one.
    VirtualSlot **ownTail = nullptr;
};

int32_t roundUp(int32_t value, int32_t alignment) {
    return alignment > 0 ? (value + alignment - 1) / alignment * alignment : value;
}

bool isPublic(int32_t access) { return access == 0 || access == 1; }

SourcePlace classPlace(Object cls) { return NodePlace(getDebugNode(cls)); }

void append(BaseListNode **list, BaseListNode *node) {
    while (*list != nullptr)
        list = &(*list)->next;
    *list = node;
}

// Step 3: the direct bases go to the non-virtual or the virtual list, each after the virtual
// bases it brings along.
void collectBases(Object cls, ClassLayout *layout) {
    Block block = getBlock(cls);
    for (int32_t i = 0; i < getObjByte(cls, 36); ++i)
        if (Object entry = GiveObject(i, block); objKind(entry) == 9)
            AddBaseToLayout(layout, entry);
}

// The destructor that the base's layout records: the lookup of its name answers the companion.
bool destructorNotTrivial(Object cls) {
    ClassLayout *layout = LayoutOf(cls);
    return layout != nullptr && !HasNoBody(layout->destructor);
}

// Whether the entry is one of the class's own base entries (an inherited virtual base's entry
// belongs to another class's block, whose offset is that class's own).
bool ownEntry(Object cls, Object entry) {
    Block block = getBlock(cls);
    for (int32_t i = 0; i < getObjByte(cls, 36); ++i)
        if (GiveObject(i, block) == entry)
            return true;
    return false;
}

// Step 2: the bases of a list placed from the running offset.
void placeBases(Level &level, BaseListNode *list) {
    for (BaseListNode *node = list; node != nullptr; node = node->next) {
        Object base = blockOwner(getBlock(node->base));
        if (destructorNotTrivial(base))
            level.offset += DestructorLink;
        ClassLayout *inner = LayoutOf(node->base);
        if (inner == nullptr)
            continue;
        level.offset = roundUp(level.offset, inner->alignment);
        if (level.offset == 0) {
            if (inner->vtablePointer != nullptr && level.vtableLender == nullptr)
                level.vtableLender = node;
            if (inner->vbasePointer != nullptr && level.vbaseLender == nullptr)
                level.vbaseLender = node;
        }
        if (ownEntry(level.cls, node->base))
            setOffset(node->base, level.offset);
        node->offset = level.offset;
        level.layout->alignment = AlignLcm(level.layout->alignment, inner->alignment);
        level.offset += inner->sizeWithoutVirtualBases;
    }
}

// Stores the member's offset and advances the running offset by its size.
void place(Level &level, Object member, int32_t size) {
    if (getOffset(member) == -1) {
        setOffset(member, level.lastStart);
        level.offset = std::max(level.offset, level.lastStart + size);
        return;
    }
    if (level.isUnion) {
        setOffset(member, 0);
        level.offset = std::max(level.offset, size);
        return;
    }
    setOffset(member, level.offset);
    level.lastStart = level.offset;
    level.offset += size;
}

void layoutDataMember(Level &level, Object member) {
    if (!isPublic(getAccess(member)))
        level.layout->aggregate = false;
    if (getStorage(member) != 6)
        return;
    TypeChain type = getType(member);
    if (ClassSpecialHasBody(type))
        level.offset += DestructorLink;
    int32_t descriptor = 0, size = 0, alignment = Word;
    if (TypeLayout(type, &descriptor, &size, &alignment) == 0)
        return;
    TypeChain bare = type;
    if (SkipCV(&bare) == tpArray && !ClassHasConstructorBody(type) && !ClassSpecialHasBody(type))
        size -= ArrayOverhead;
    if (!level.isUnion && getOffset(member) != -1)
        level.offset = roundUp(level.offset, alignment);
    level.layout->alignment = AlignLcm(level.layout->alignment, alignment);
    place(level, member, size);
}

void layoutBitField(Level &level, Object field) {
    if (!isPublic(getAccess(field)))
        level.layout->aggregate = false;
    int32_t width = cellInt(field, BitWidthCell);
    int32_t used = level.offset % Word;
    if (width == 0 && getObjName(field) == nullptr) {
        width = Word - used;
    } else if (!level.isUnion && used + width > Word) {
        level.offset = roundUp(level.offset, Word);
    }
    level.layout->alignment = AlignLcm(level.layout->alignment, Word);
    place(level, field, width);
}

// A conversion to a class that is a base of the function's class (through references) is never
// used for a conversion to that base.
void checkConversionToBase(Object cls, Object function) {
    TypeChain type = getType(function);
    while (type != nullptr && (IsReferenceCode(type[0]) || IsCVCode(type[0])))
        ++type;
    Object target = ClassOfType(type);
    if (target != nullptr && getBlock(target) != getBlock(cls) && IsDerivedFrom(cls, target)) {
        SourcePlace place = classPlace(cls);
        Warning(336, &place, ObjectText(function));
    }
}

void layoutFunction(Level &level, Object function) {
    int32_t access = getAccess(function);
    bool userConstructor = objKind(function) == 7 && getObjByte(function, SpecialByte) == 1 &&
                           getObjByte(function, MemberImplicitByte) == 0;
    if (objKind(function) == 7 && getObjByte(function, PureByte) != 0)
        setStorage(function, 7);
    bool isVirtual = getStorage(function) == 7;
    if (userConstructor || isVirtual || !isPublic(access))
        level.layout->aggregate = false;
    if (objKind(function) == 8)
        checkConversionToBase(level.cls, function);
    if (!isVirtual)
        return;
    auto *slot = static_cast<VirtualSlot *>(MemAlloc(sizeof(VirtualSlot)));
    *slot = VirtualSlot{SlotNew, function, nullptr, nullptr, function};
    *level.ownTail = slot;
    level.ownTail = &slot->next;
    if (access == 3) {
        SourcePlace place = classPlace(level.cls);
        Warning(320, &place, ObjectText(function));
    }
}

// Step 3 of the computation: each member in declaration order.
void layoutMembers(Level &level) {
    Block block = getBlock(level.cls);
    int32_t count = static_cast<int32_t>(getObjWord110(block));
    for (int32_t i = getObjByte(level.cls, 36); i < count; ++i) {
        Object member = GiveObject(i, block);
        switch (objKind(member)) {
        case 3:
            if (getObjName(member) != FictName())
                layoutDataMember(level, member);
            break;
        case 4:
            layoutBitField(level, member);
            break;
        case 7:
        case 8:
            layoutFunction(level, member);
            break;
        default:
            break;
        }
    }
}

// The pointer is shared with the base at offset 0 that has one, or takes the next word.
void placePointer(Level &level, Object pointer, BaseListNode *lender, Object lenderPointer) {
    if (lender != nullptr) {
        setOffset(pointer, lender->offset + getOffset(lenderPointer));
        return;
    }
    level.offset = roundUp(level.offset, Word);
    setOffset(pointer, level.offset);
    level.offset += Word;
}

// The virtual bases of the lending base first, in its order, then the others.
void reorderVirtualBases(ClassLayout *layout, ClassLayout *lender) {
    BaseListNode *ordered = nullptr;
    for (BaseListNode *v = lender->virtualBases; v != nullptr; v = v->next) {
        BaseListNode **link = &layout->virtualBases;
        while (*link != nullptr && getBlock((*link)->base) != getBlock(v->base))
            link = &(*link)->next;
        if (*link == nullptr)
            continue;
        BaseListNode *node = *link;
        *link = node->next;
        node->next = nullptr;
        append(&ordered, node);
    }
    append(&ordered, layout->virtualBases);
    layout->virtualBases = ordered;
}

bool needsVirtualTable(const ClassLayout *layout) {
    if (layout->slots != nullptr || layout->vbaseSlots != nullptr)
        return true;
    for (const BaseListNode *list : {layout->directBases, layout->virtualBases})
        for (const BaseListNode *b = list; b != nullptr; b = b->next)
            if (const ClassLayout *inner = LayoutOf(b->base))
                if (inner->slots != nullptr || inner->vbaseSlots != nullptr)
                    return true;
    return false;
}

// The layout record the class's block holds, without computing one.
void *layoutRecord(Object cls) {
    Block block = getBlock(cls);
    return block != nullptr ? cellPtr<void>(block, 6) : nullptr;
}

Object classOf(Object o) {
    if (o == nullptr)
        return nullptr;
    Block block = getBlock(o);
    return block != nullptr ? blockOwner(block) : nullptr;
}

void *computeLayout(Object o) {
    do_class_offsets(o);
    Object cls = classOf(o);
    return cls != nullptr ? layoutRecord(cls) : nullptr;
}

int32_t layoutAlignment(Object cls) {
    ClassLayout *layout = LayoutOf(cls);
    return layout != nullptr ? layout->alignment : 0;
}

} // namespace

ClassLayout *LayoutOf(Object cls) {
    if (cls == nullptr || (objKind(cls) != 9 && getBlock(cls) == nullptr))
        return nullptr;
    return static_cast<ClassLayout *>(GetClassLayout(cls));
}

int32_t do_class_offsets(Object o) {
    Object cls = classOf(o);
    if (cls == nullptr || objKind(cls) != 9)
        return 0;
    if (getTmplPar(cls) != nullptr && ClassInstanceRecord(cls) == nullptr) {
        // A class template named without its arguments has no layout.
        Error(239, nullptr, "missing", getName(cls) != nullptr ? getName(cls) : "");
        return -1;
    }
    if (layoutRecord(cls) != nullptr)
        return cellInt(cls, SizeCell);
    setCellInt(cls, SizeCell, -1);
    auto *layout = static_cast<ClassLayout *>(MemAlloc(sizeof(ClassLayout)));
    *layout = ClassLayout{};
    layout->aggregate = true;
    layout->alignment = Word;
    SetClassLayout(cls, layout);
    Level level{cls, layout};
    level.isUnion = getStorage(cls) == tpUnion;
    level.ownTail = &layout->slots;

    collectBases(cls, layout);
    AddAccessPair(cls);
    for (const BaseListNode *list : {layout->directBases, layout->virtualBases})
        for (const BaseListNode *b = list; b != nullptr; b = b->next)
            CheckOverrides(b->base, cls);
    placeBases(level, layout->directBases);
    layoutMembers(level);
    if (layout->virtualBases != nullptr) {
        layout->vbasePointer = DeclareVirtualObject(cls, VirtualBasePointer);
        layout->vbaseTable = DeclareVirtualObject(cls, VirtualBaseTableObject);
        ClassLayout *lender =
            level.vbaseLender != nullptr ? LayoutOf(level.vbaseLender->base) : nullptr;
        placePointer(level, layout->vbasePointer, level.vbaseLender,
                     lender != nullptr ? lender->vbasePointer : nullptr);
        if (lender != nullptr)
            reorderVirtualBases(layout, lender);
    }
    layout->setsVirtualBases = layout->setsVirtualBases || layout->vbasePointer != nullptr;
    if (needsVirtualTable(layout)) {
        layout->setsVirtualTable = true;
        layout->vtablePointer = DeclareVirtualObject(cls, VirtualTablePointer);
        layout->vtable = DeclareVirtualObject(cls, VirtualTableObject);
        ClassLayout *lender =
            level.vtableLender != nullptr ? LayoutOf(level.vtableLender->base) : nullptr;
        placePointer(level, layout->vtablePointer, level.vtableLender,
                     lender != nullptr ? lender->vtablePointer : nullptr);
    }
    Object lendingBase = level.vtableLender != nullptr ? level.vtableLender->base : nullptr;
    if (BuildVirtualTable(layout, lendingBase) != 0)
        setObjByte(cls, AbstractByte, 1);
    layout->sizeWithoutVirtualBases = roundUp(level.offset, layout->alignment);
    level.offset = layout->sizeWithoutVirtualBases;
    placeBases(level, layout->virtualBases);
    int32_t size = level.offset != 0 ? level.offset : Word;
    size = roundUp(size, layout->alignment);
    FillBaseOffsets(cls);
    FillBaseAccess(cls);
    setCellInt(cls, SizeCell, size);
    return size;
}

int32_t VtablePointerOffset(Object cls) {
    ClassLayout *layout = LayoutOf(cls);
    return layout != nullptr && layout->vtablePointer != nullptr
               ? getOffset(layout->vtablePointer) / Word
               : -1;
}

int32_t VbasePointerOffset(Object cls) {
    ClassLayout *layout = LayoutOf(cls);
    return layout != nullptr && layout->vbasePointer != nullptr
               ? getOffset(layout->vbasePointer) / Word
               : -1;
}

void InstallClassLayout() {
    ComputeClassLayout = computeLayout;
    ClassLayoutAlignment = layoutAlignment;
}

} // namespace kvfront
