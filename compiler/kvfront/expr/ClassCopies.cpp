// The copy of a class object by value: whether its special members let it be copied bit by bit,
// the scale word that carries the copy's size and alignment, and whether a copy constructor can
// copy its source.

#include "compiler/kvfront/expr/ClassCopies.h"

#include "compiler/kvfront/decl/ClassLayout.h"
#include "compiler/kvfront/driver/Messages.h"
#include "compiler/kvfront/expr/TypeNames.h"
#include "compiler/kvfront/tables/NameTexts.h"
#include "compiler/kvfront/tables/SyntaxTree.h"
#include "compiler/kvfront/tables/TypeChains.h"
#include "compiler/kvfront/tables/TypeCompare.h"

#include <string>

namespace kvfront {

namespace {

// The byte of a class record that marks a class with pure virtual functions.
constexpr int AbstractByte = 21;

// Whether the type, after its references, carries the qualifier at its top level.
bool qualified(TypeChain type, TpWord qualifier) {
    bool found = false;
    for (TypeChain t = type;; ++t) {
        if (t[0] == qualifier)
            found = true;
        else if (IsReferenceCode(t[0]))
            found = false;
        else if (t[0] != tpConst && t[0] != tpVolatile)
            return found;
    }
}

void refuseCopy(Object copyConstructor, const char *what, TypeChain source, Node *position) {
    SourcePlace place = NodePlace(position);
    std::string text = std::string(TypeNameText(source)).substr(0, 79);
    Error(388, &place, ObjectText(copyConstructor), what, text.c_str());
}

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

void CheckCopySource(Object copyConstructor, TypeChain source, Node *position, Node *sourceNode) {
    TypeChain parameter = FunctionParamType(copyConstructor, 2);
    if (parameter == nullptr || source == nullptr)
        return;
    while (IsReferenceCode(source[0]))
        ++source;
    if (!qualified(parameter, tpConst)) {
        if (sourceNode != nullptr && sourceNode->lvalue == 0)
            refuseCopy(copyConstructor, "rvalue", source, position);
        else if (qualified(source, tpConst))
            refuseCopy(copyConstructor, "object", source, position);
    }
    if (qualified(source, tpVolatile) && !qualified(parameter, tpVolatile))
        refuseCopy(copyConstructor, "object", source, position);
}

} // namespace kvfront
