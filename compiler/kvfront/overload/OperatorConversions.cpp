// A conversion node whose source or target is a class, made a call of the user-defined
// conversion that converts it: a conversion function called for the source, or a converting
// constructor called for a new temporary of the target class with the source as its argument.
// The conversion is checked first: a class passed by value to the constructor, a result of an
// unrelated class, and an explicit constructor used implicitly are refused.

#include "compiler/kvfront/overload/OperatorFunctions.h"
#include "compiler/kvfront/overload/Overload.h"

#include "compiler/kvfront/decl/Declarations.h"
#include "compiler/kvfront/expr/ClassCopies.h"
#include "compiler/kvfront/expr/OperatorTypes.h"
#include "compiler/kvfront/expr/TreeTyping.h"
#include "compiler/kvfront/expr/TypeNames.h"
#include "compiler/kvfront/expr/TypingSteps.h"
#include "compiler/kvfront/lifetime/SupportObjects.h"
#include "compiler/kvfront/tables/SyntaxTree.h"
#include "compiler/kvfront/tables/TypeChains.h"
#include "compiler/kvfront/tables/TypeCompare.h"

namespace kvfront {

namespace {

Object classOf(TypeChain type) {
    return type != nullptr ? ClassOfType(StripReferenceAndCV(type)) : nullptr;
}

// The same class as the other, or one derived from it.
bool related(Object cls, Object other) {
    return cls != nullptr && other != nullptr &&
           (getBlock(cls) == getBlock(other) || IsDerivedFrom(cls, other));
}

void refused(Node *node, TypeChain source, TypeChain target) {
    TypeMismatchError(107, node, source, target);
    OperatorOverloadError = 1;
}

// Whether an explicit constructor may convert here: only in a written cast.
bool explicitAllowed(Object constructor, Node *node) {
    if (node->scale != 0 || getObjByte(constructor, ConstructorExplicitByte) == 0)
        return true;
    TypeError(292, node, constructor, nullptr);
    OperatorOverloadError = 1;
    return false;
}

// Whether the conversion to a class passes its checks; a refusal is reported.
bool checkToClass(Node *node, Object g, TypeChain target, TypeChain source) {
    Object sourceClass = classOf(source), targetClass = classOf(target);
    bool constructor = objKind(g) == 7;
    if (sourceClass == nullptr) {
        TypeChain parameter = BareType(FunctionParamType(g, 2));
        if (constructor && parameter != nullptr && IsClassCode(parameter[0])) {
            refused(node, source, target);
            return false;
        }
        return !constructor || explicitAllowed(g, node);
    }
    if (!constructor) {
        if (related(classOf(getType(g)), targetClass))
            return true;
        refused(node, source, target);
        return false;
    }
    if (!related(sourceClass, classOf(FunctionParamType(g, 2)))) {
        refused(node, source, target);
        return false;
    }
    return explicitAllowed(g, node);
}

// The constructor's call is made for a new temporary of the class, which the node then stands
// for; the temporary is linked into the destructor chain once built when its destructor does
// something.
TypeChain constructTemporary(Object constructor, Node *node, TypeChain target, TypeChain source) {
    Object cls = classOf(target);
    Object temporary = MakeTempObject(node, DupType(StripReferenceAndCV(target)));
    if (temporary == nullptr) {
        OperatorOverloadError = 1;
        return nullptr;
    }
    NoteBuiltTemporary(temporary);
    Node *object = CreateDataRefNode(temporary);
    object->file = node->file;
    object->line = node->line;
    FreeType(Tree_Type(object));
    Node *cell = node->firstChild;
    Node *operand = cell->next;
    operand->previous = nullptr;
    FreeNode(cell);
    node->firstChild = nullptr;
    MakeBinaryNode(node, object, operand);
    RewriteAsOperatorCall(constructor, node);
    TypeChain result = TypeOperatorCall(node, target, source, false);
    if (result == nullptr) {
        OperatorOverloadError = 1;
        return nullptr;
    }
    FreeType(result);
    node->valueCode = 24;
    RegisterTemporary(node, StripReferenceAndCV(target));
    return DupType(ReferenceToClassType(cls, 0));
}

} // namespace

TypeChain OverloadConversion(TypeChain target, TypeChain source, Node *node) {
    if (UserConversion(target, source, 0, Operand(node, 1)) == 0)
        return nullptr;
    // The search names the companion of the function it chose.
    Object g = CompanionFunction(UserConversionFound());
    if (g == nullptr) {
        OperatorOverloadError = 1;
        return nullptr;
    }
    TypeChain bareTarget = BareType(target);
    if (bareTarget != nullptr && IsClassCode(bareTarget[0]) &&
        !checkToClass(node, g, target, source))
        return nullptr;
    if (objKind(g) == 7)
        return constructTemporary(g, node, target, source);
    RewriteAsOperatorCall(g, node);
    TypeChain result = TypeOperatorCall(node, source, nullptr, false);
    if (result == nullptr)
        OperatorOverloadError = 1;
    return result;
}

} // namespace kvfront
