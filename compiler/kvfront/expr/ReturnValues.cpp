// The typing of a return statement's value: the value converted to the result type of the
// function being compiled, folded, and a warning when it is the address of a local object.
//
// Results of class type and of reference type need the copy constructors and the reference
// bindings of the class layers, which this build does not contain: they end the run as not
// available.

#include "compiler/kvfront/driver/Unavailable.h"
#include "compiler/kvfront/expr/Conversions.h"
#include "compiler/kvfront/expr/OperatorTypes.h"
#include "compiler/kvfront/expr/TreeTyping.h"
#include "compiler/kvfront/expr/TypeNames.h"
#include "compiler/kvfront/expr/TypingSteps.h"
#include "compiler/kvfront/numbers/Folding.h"
#include "compiler/kvfront/tables/SyntaxTree.h"
#include "compiler/kvfront/tables/TypeCompare.h"

namespace kvfront {

namespace {

// Warning 275 when the folded value is the address of a named automatic object.
void warnLocalAddress(Node *statement, TypeChain result, Node *value) {
    TpWord code = BareType(result)[0];
    if (!IsPointerCode(code) && !IsArrayCode(code))
        return;
    ConstValue folded{};
    FoldExpression(&folded, value);
    Object object = folded.object;
    if (folded.kind != AddressConstant || object == nullptr || getObjName(object) == nullptr ||
        getObjName(object) == FictName() || (objKind(object) != 1 && objKind(object) != 5))
        return;
    int32_t storage = getStorage(object);
    if (storage != 1 && storage != 2)
        return;
    SourcePlace place = NodePlace(statement);
    Warning(275, &place, getObjName(object)->text);
}

} // namespace

int32_t CheckReturn(Node *statement) {
    Object function = CurrentFunction();
    Node *value = Operand(statement, 1);
    if (value == nullptr || function == nullptr)
        return 1;
    TypeChain result = getType(function);
    TpWord code = BareType(result)[0];
    if (code == tpVoid)
        return 1;
    if (IsClassCode(code) || IsMemberPointerCode(code))
        Unavailable("class return values");
    if (IsReferenceCode(code))
        Unavailable("reference return values");
    TypeChain type = Tree_Type(value);
    if (type == nullptr)
        return 0;
    value = Operand(statement, 1);
    TypeChain rvalue = BareType(PopUpRValue(value, type));
    value = Operand(statement, 1);
    TypeChain target = BareType(result);
    int rank = CompareTypeChains(target, rvalue, 0, value);
    if (rank == 3) {
        TypeMismatchError(107, statement, rvalue, target);
        return 0;
    }
    if (rank == 2 || value->valueCode != CoffTypeWord(target))
        ApplyCheckedConversion(value, target, rvalue);
    warnLocalAddress(statement, result, Operand(statement, 1));
    return 1;
}

} // namespace kvfront
