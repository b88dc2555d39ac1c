// The copy of a class object by value: whether its special members let it be copied bit by bit,
// and the scale word that carries the copy's size and alignment.

#include "compiler/kvfront/expr/ClassCopies.h"

#include "compiler/kvfront/decl/ClassLayout.h"
#include "compiler/kvfront/tables/TypeChains.h"
#include "compiler/kvfront/tables/TypeCompare.h"

namespace kvfront {

namespace {

// The byte of a class record that marks a class with pure virtual functions.
constexpr int AbstractByte = 21;

} // namespace

ClassLayout *LayoutOfClassType(TypeChain type) { return LayoutOfClass(ClassOfType(type)); }

ClassLayout *LayoutOfClass(Object cls) {
    if (cls == nullptr)
        return nullptr;
    void *layout = GetClassLayout(cls);
    if (layout == nullptr && ComputeClassLayout != nullptr && getForward(cls) == 0)
        layout = ComputeClassLayout(cls);
    return static_cast<ClassLayout *>(layout);
}

bool TrivialCopyConstructor(TypeChain classType) {
    ClassLayout *layout = LayoutOfClassType(classType);
    return layout == nullptr || HasNoBody(layout->copyConstructor);
}

bool TrivialAssignment(TypeChain classType) {
    ClassLayout *layout = LayoutOfClassType(classType);
    return layout == nullptr || HasNoBody(layout->assignment);
}

bool TrivialDestructor(TypeChain classType) {
    ClassLayout *layout = LayoutOfClassType(classType);
    return layout == nullptr || HasNoBody(layout->destructor);
}

intptr_t CopyScaleWord(TypeChain type) {
    int32_t descriptor = 0, size = 0, alignment = 0;
    if (TypeLayout(type, &descriptor, &size, &alignment) == 0)
        return 0;
    return (static_cast<intptr_t>(size) << 8) | (alignment & 0xFF);
}

bool IsIncompleteClass(TypeChain classType) {
    Object cls = ClassOfType(classType);
    return cls != nullptr && getForward(cls) != 0;
}

bool IsAbstractClass(TypeChain classType) {
    Object cls = ClassOfType(classType);
    return cls != nullptr && objKind(cls) == 9 && getObjByte(cls, AbstractByte) != 0;
}

} // namespace kvfront
