// Run-time type descriptors.
//
// A type's descriptor is written once per file: the label of the first one written for a type is
// kept (in the class layout or in the list of other types) and every later request returns it.
// The descriptors of a class's bases are written before the class's own, so that its base tables
// can name them.

#include "compiler/kvfront/descriptors/TypeDescriptors.h"

#include "compiler/kvfront/driver/IcWriter.h"
#include "compiler/kvfront/driver/Messages.h"
#include "compiler/kvfront/expr/TypeNames.h"
#include "compiler/kvfront/tables/PredefinedNames.h"
#include "compiler/kvfront/tables/TypeChains.h"

#include <cstring>
#include <string>

namespace kvfront {

namespace {

// A type whose descriptor label no class layout keeps: a copy of its chain and the chain's
// length in bytes, which a request must match byte for byte.
struct PlainRecord {
    TypeChain type;
    size_t length;
    const char *label;
    PlainRecord *next;
};
PlainRecord *plainRecords = nullptr;

ClassLayout *layoutOf(Object cls) {
    return cls != nullptr ? static_cast<ClassLayout *>(GetClassLayout(cls)) : nullptr;
}

Object classOf(const TpWord *element) { return reinterpret_cast<Object>(element[1]); }

// The word of a class layout that keeps the label for a class type or a pointer to a class (by
// the class's qualifiers); none for other types and for classes without a layout.
const char **layoutWord(TypeChain type) {
    if (IsClassCode(type[0])) {
        ClassLayout *layout = layoutOf(classOf(type));
        return layout != nullptr ? &layout->typeDescriptor : nullptr;
    }
    if (type[0] != tpPointer)
        return nullptr;
    int qualifiers = PlainPointer;
    const TpWord *pointee = type + 1;
    for (; IsConstCode(*pointee) || *pointee == tpVolatile; ++pointee)
        qualifiers |= *pointee == tpVolatile ? VolatilePointer : ConstPointer;
    if (!IsClassCode(*pointee))
        return nullptr;
    ClassLayout *layout = layoutOf(classOf(pointee));
    return layout != nullptr ? &layout->pointerDescriptors[qualifiers] : nullptr;
}

PlainRecord *findRecord(TypeChain type) {
    size_t length = TypeChainSize(type);
    for (PlainRecord *record = plainRecords; record != nullptr; record = record->next)
        if (record->length == length && std::memcmp(record->type, type, length) == 0)
            return record;
    return nullptr;
}

const char **listedLabel(TypeChain type) {
    if (PlainRecord *found = findRecord(type))
        return &found->label;
    size_t length = TypeChainSize(type);
    auto *record = static_cast<PlainRecord *>(TableAlloc(sizeof(PlainRecord)));
    *record = PlainRecord{CopyType(type), length, nullptr, plainRecords};
    plainRecords = record;
    return &record->label;
}

// The type's name as string data under a label of its own, then the descriptor: the name's
// address and the type_info virtual table's. Returns the descriptor's label.
const char *writeDescriptor(const std::string &text) {
    const char *name = PutLabelName(nullptr);
    PutStringData(text.c_str(), text.size() + 1);
    PutDirectiveNumber(1, 1);
    const char *label = PutLabelName(nullptr);
    PutDirectiveText(29, name);
    PutDirectiveText(29, PredefinedName(Pn::TypeInfoVtbl)->text);
    return label;
}

bool hasType(TypeChain type, const char *routine) {
    if (type == nullptr)
        InternalErrorIn(nullptr, "NULL type", routine);
    return type != nullptr;
}

} // namespace

const char *TypeDescriptor(TypeChain type) {
    if (!hasType(type, "TypeDescriptor"))
        return nullptr;
    while (type[0] == tpReference)
        ++type;
    if (IsClassCode(type[0]))
        return ClassDescriptor(classOf(type));
    return PlainTypeDescriptor(type);
}

bool PlainDescriptorWritten(TypeChain type) {
    if (type == nullptr)
        return false;
    if (const char **label = layoutWord(type))
        return *label != nullptr;
    PlainRecord *record = findRecord(type);
    return record != nullptr && record->label != nullptr;
}

const char *PlainTypeDescriptor(TypeChain type) {
    if (!hasType(type, "PlainTypeDescriptor"))
        return nullptr;
    const char **label = layoutWord(type);
    if (label == nullptr)
        label = listedLabel(type);
    if (*label == nullptr)
        *label = writeDescriptor(TypeText(type));
    return *label;
}

const char *ClassDescriptor(Object cls) {
    ClassLayout *layout = layoutOf(cls);
    if (layout == nullptr) {
        InternalErrorIn(nullptr, "NULL layout", "ClassDescriptor");
        return nullptr;
    }
    if (layout->classDescriptor != nullptr)
        return layout->classDescriptor;
    PutDirective(3);
    PutDirectiveNumber(1, 1);
    for (const BaseListNode *node = layout->directBases; node != nullptr; node = node->next)
        ClassDescriptor(node->base);
    PutDirectiveNumber(1, 1);
    PutDirectiveNumber(6, 1);
    PutDirectiveNumber(6, 0);
    for (const BaseListNode *node = layout->virtualBases; node != nullptr; node = node->next)
        ClassDescriptor(node->base);
    PutDirectiveNumber(1, 1);
    layout->classDescriptor = writeDescriptor(ObjectText(cls));
    BaseClassTable(layout->directBases, 0, BaseTableMode::PublicBases);
    BaseClassTable(layout->virtualBases, 0, BaseTableMode::PublicBases);
    PutDirectiveNumber(6, 0);
    PutDirectiveNumber(6, 1);
    BaseClassTable(layout->directBases, 0, BaseTableMode::AllBases);
    BaseClassTable(layout->virtualBases, 0, BaseTableMode::AllBases);
    PutDirectiveNumber(6, 0);
    PutDirectiveNumber(6, 0);
    return layout->classDescriptor;
}

void BaseClassTable(const BaseListNode *list, int32_t offset, BaseTableMode mode) {
    for (const BaseListNode *node = list; node != nullptr; node = node->next) {
        if (mode == BaseTableMode::PublicBases && !node->isPublic)
            continue;
        int32_t at = node->offset + offset;
        PutDirectiveText(29, ClassDescriptor(node->base));
        PutDirectiveNumber(6, at / 32);
        if (const ClassLayout *layout = layoutOf(node->base))
            BaseClassTable(layout->directBases, at, mode);
    }
}

void ResetTypeDescriptors() { plainRecords = nullptr; }

} // namespace kvfront
