// Stand-ins for the steps of the layers above expression typing that this build does not
// contain yet: class conversions (operands of classes without conversion functions pass
// unchanged), run-time type information and exceptions.

#include "compiler/kvfront/driver/Unavailable.h"
#include "compiler/kvfront/expr/TypingSteps.h"
#include "compiler/kvfront/overload/OperatorFunctions.h"
#include "compiler/kvfront/tables/TypeChains.h"
#include "compiler/kvfront/tables/TypeCompare.h"

namespace kvfront {

namespace {

[[noreturn]] void classConversions() { Unavailable("class conversions"); }

// Whether the class, or one of its bases, declares a conversion function.
bool hasConversionFunctions(Object cls) {
    Block block = getBlock(cls);
    auto count = static_cast<int32_t>(getObjWord110(block));
    for (int32_t i = 0; i < count; ++i) {
        Object entry = GiveObject(i, block);
        if (objKind(entry) == 8)
            return true;
        if (i < getObjByte(cls, 36) && objKind(entry) == 9 && hasConversionFunctions(entry))
            return true;
    }
    return false;
}

// An operand whose class could convert it: a class, or a reference to one, with conversion
// functions.
bool convertible(TypeChain type) {
    if (type == nullptr)
        return false;
    TypeChain bare = type;
    if (IsReferenceCode(SkipCV(&bare)))
        ++bare;
    Object cls = ClassOfType(bare);
    return cls != nullptr && getBlock(cls) != nullptr && hasConversionFunctions(cls);
}

} // namespace

// Expression typing's steps of later layers.
// Without conversion functions nothing converts and the built-in rules decide.
int32_t ConvertClassOperands(Node *, TypeChain *left, TypeChain *right) {
    if (convertible(*left) || (right != nullptr && convertible(*right)))
        classConversions();
    return 1;
}
TypeChain ConvertByUserConversion(TypeChain, Node *) { classConversions(); }
// A conversion node whose source class could convert needs the class conversions; any other
// finds no operator function and the built-in rules decide.
TypeChain OverloadConversion(TypeChain, TypeChain source, Node *) {
    if (convertible(source))
        classConversions();
    return nullptr;
}
TypeChain AdjustClassPointer(Node *, Object, Object, TypeChain, int32_t) { classConversions(); }
int32_t DynamicClassCast(Node *, TypeChain, TypeChain) { Unavailable("dynamic_cast"); }
TypeChain PolymorphicTypeid(Node *, TypeChain) { Unavailable("run-time type information"); }
Object TypeInfoObject(TypeChain) { Unavailable("run-time type information"); }
TypeChain ThrowType(Node *) { Unavailable("exception handling"); }

} // namespace kvfront
