// Argument passing: how each argument reaches its parameter, made explicit in the tree as a
// dereference or a conversion node; and, for a call through a pointer to a function, the check
// of the argument count with the default arguments filled in.
//
// A class object passed by value is copied bit by bit: its operand cell carries the class's size
// and alignment. A reference parameter receives the address of an lvalue, or of a temporary that
// holds an rvalue. A class object whose copy needs its copy constructor or destructor is copied
// into a temporary, whose address is passed.

#include "compiler/kvfront/overload/Overload.h"

#include "compiler/kvfront/decl/ClassLayout.h"
#include "compiler/kvfront/expr/ClassCopies.h"
#include "compiler/kvfront/expr/Conversions.h"
#include "compiler/kvfront/expr/OperatorTypes.h"
#include "compiler/kvfront/expr/TreeTyping.h"
#include "compiler/kvfront/expr/TypeNames.h"
#include "compiler/kvfront/lifetime/TemporaryRewrites.h"
#include "compiler/kvfront/tables/NameTexts.h"
#include "compiler/kvfront/tables/SyntaxTree.h"
#include "compiler/kvfront/tables/TypeChains.h"
#include "compiler/kvfront/tables/TypeCompare.h"

namespace kvfront {

namespace {

constexpr int DefaultArgumentCell = 7;

TypeChain skipCV(TypeChain type) {
    SkipCV(&type);
    return type;
}

// A dereference above the argument, of the referenced type's value code.
void dereference(Node *argument, TypeChain referenced) {
    Node *node = InsertAbove(argument, 11);
    node->lvalue = 1;
    node->valueCode = CoffTypeWord(referenced);
}

// The first parameter (from 1) that has a default argument, 0 when none.
int32_t firstDefault(Object function) {
    for (int32_t slot = 1; slot <= getNumPars(function); ++slot) {
        Object parameter = FunctionParam(function, slot);
        if (parameter != nullptr && cellPtr<Node>(parameter, DefaultArgumentCell) != nullptr)
            return slot;
    }
    return 0;
}

void errorNaming(int code, Node *node, Object function) {
    SourcePlace place = NodePlace(node);
    Error(code, &place, ObjectText(function));
}

void appendDefaults(Object function, Node *call, int32_t from) {
    Node *cell = Operand(call, 1) != nullptr ? call->firstChild->firstChild : nullptr;
    if (cell == nullptr)
        return;
    Node *list = ArgumentList(cell);
    for (int32_t slot = from; slot <= getNumPars(function); ++slot)
        AppendToList(list,
                     CopyTree(cellPtr<Node>(FunctionParam(function, slot), DefaultArgumentCell)));
}

Node *argumentCell(Node *call) { return call->firstChild->firstChild; }

bool bitwiseCopy(TypeChain classType) {
    return TrivialCopyConstructor(classType) && TrivialDestructor(classType);
}

// A class parameter: an incomplete or abstract class cannot be passed; otherwise the argument's
// cell gets the class's layout when the object is copied bit by bit.
bool passableClass(Node *argument, Node *position, TypeChain parameter, int32_t rank) {
    SourcePlace place = NodePlace(position);
    if (IsIncompleteClass(parameter)) {
        Error(374, &place, TypeNameText(parameter));
        return false;
    }
    if (IsAbstractClass(parameter)) {
        Error(280, &place, "pass parameter", "abstract", TypeNameText(parameter));
        return false;
    }
    if (rank == RankEllipsis || bitwiseCopy(parameter))
        argument->previous->scale = CopyScaleWord(parameter);
    return true;
}

// The argument moves into a node of its own; the argument's node becomes the list (T = argument,
// &T), in an operand cell, for a temporary T of the referred type, declared for the statement
// that holds the call. The initialisation of T is the copy constructor's call when that does
// something, and links T into the destructor chain when its destructor does.
bool passThroughTemporary(Node *argument, TypeChain argumentType, TypeChain referred) {
    Object temporary = DeclareTemporary(1, argument, DupType(referred));
    if (temporary == nullptr)
        return false;
    Node *copy = MoveIntoNewNode(argument);
    argument->scale = 0;
    argument->lvalue = 0;
    if (!BindThroughTemporary(argument, copy, argumentType, temporary))
        return false;
    RegisterTemporary(Operand(argument, 1), referred);
    // A cell of its own keeps the list from being read as the call's argument list.
    InsertAbove(argument, 2)->valueCode = argument->valueCode;
    return true;
}

// A class object passed by value from an lvalue: of the same class a bit-by-bit copy, or a copy
// into a temporary whose address is passed; of a derived class the same copy of its part of the
// class; of another class a conversion. The copy constructor's call checks its source itself.
void passClassLvalue(Node *argument, Node *position, TypeChain argumentType,
                     TypeChain parameterType) {
    TypeChain referred = skipCV(argumentType + 1);
    Object from = ClassOfType(referred), to = ClassOfType(parameterType);
    if (from != to && !IsDerivedFrom(from, to)) {
        ApplyConversion(argument, parameterType, argumentType, true);
        return;
    }
    if (from != to) {
        // The base part keeps the const and volatile of the object.
        TypeChain qualified = AddQualifiers(parameterType, argumentType + 1);
        TypeChain basePart = PrefixType(tpReference, qualified);
        FreeType(qualified);
        argument = ApplyConversion(argument, basePart, argumentType, true);
        // The part of an lvalue is an lvalue, whatever its address became.
        argument->lvalue = 1;
        argumentType = basePart;
    }
    ClassLayout *layout = LayoutOfClassType(parameterType);
    if (layout != nullptr && layout->copyConstructor != nullptr &&
        TrivialCopyConstructor(parameterType))
        CheckCopySource(layout->copyConstructor, argumentType, position, argument);
    if (!bitwiseCopy(parameterType))
        passThroughTemporary(argument, argumentType, parameterType);
}

// A reference parameter binds to an lvalue directly: a class object, which stands for its
// address, converted when its class differs; any other object through its address. An rvalue or
// a value that needs converting first goes into a temporary whose address is passed. 1 when a
// temporary was made.
int32_t passReference(Node *argument, Node *position, TypeChain argumentType,
                      TypeChain parameterType, int32_t rank) {
    // An array object is addressable though its node is no lvalue.
    TypeChain named = argument->kind == 57 && argument->object != nullptr
                          ? getType(static_cast<Object>(argument->object))
                          : nullptr;
    bool array = named != nullptr && SkipCV(&named) == tpArray;
    bool rvalue = argument->lvalue == 0 && !IsReferenceCode(argumentType[0]) && !array;
    TypeChain referred = skipCV(parameterType) + 1;
    // A function (*p, or its name) stands for its address already, which the reference
    // receives.
    if (skipCV(referred)[0] == tpFunction && DesignatedFunction(argumentType, argument) != nullptr)
        return 0;
    int temporary = 0;
    if (ReferenceBindingRank(referred, argumentType, argument, &temporary, 0) == 3) {
        SourcePlace place = NodePlace(position);
        Error(130, &place);
        return 0;
    }
    // A value that a converting constructor makes an object of a class whose destructor does
    // something: the parameter receives the registered temporary that the constructor builds,
    // not a copy of it, which would be destroyed a second time.
    TypeChain cls = BareType(referred);
    if (IsClassCode(cls[0]) && !IsClassCode(ReferredType(argumentType)[0]) &&
        !TrivialDestructor(cls)) {
        Node *converted = ApplyCheckedConversion(argument, DupType(cls), argumentType);
        TypeChain registered = RegisteredTemporaryType(converted);
        if (registered != nullptr) {
            FreeType(registered);
            return 1;
        }
        return 0;
    }
    if (temporary != 0 || rvalue) {
        passThroughTemporary(argument, argumentType, cls);
        return 1;
    }
    if (!AddressForReference(argument, argumentType, parameterType) && rank != RankExact)
        ApplyConversion(argument, parameterType, argumentType, true);
    return 0;
}

void passOneArgument(Node *call, Object function, int32_t number) {
    Node *cell = argumentCell(call);
    Node *argument = ArgumentAt(cell, number - 1);
    TypeChain type = Tree_Type(argument);
    if (type == nullptr)
        return;
    argument = ArgumentAt(cell, number - 1);
    TypeChain parameter = type;
    int32_t rank = RankEllipsis;
    if (number <= getNumPars(function)) {
        parameter = FunctionParamType(function, number);
        int32_t answer = CompareTypeChains(parameter, type, 0, argument);
        if (answer == 3) {
            ReportParamMismatch(number, function, call);
            FreeType(type);
            return;
        }
        rank = answer == 1 ? RankExact : RankStandard;
    }
    bool alone = ArgumentStandsAlone(cell);
    if (PassArgument(argument, call, type, parameter, rank) != 0)
        WarnTemporaryArgument(call, number);
    if (alone)
        KeepArgumentAlone(cell);
    FreeType(type);
}

} // namespace

bool ArgumentStandsAlone(const Node *cell) {
    return cell->next != nullptr && cell->next->kind != 58;
}

void KeepArgumentAlone(Node *cell) {
    Node *argument = cell->next;
    if (argument != nullptr && argument->kind == 58 && argument->firstChild != nullptr)
        InsertAbove(argument, 2)->valueCode = argument->valueCode;
}

int32_t PassArgument(Node *argument, Node *position, TypeChain argumentType,
                     TypeChain parameterType, int32_t rank) {
    TypeChain a = skipCV(argumentType);
    if (IsReferenceCode(a[0]) && IsReferenceCode(skipCV(a + 1)[0])) {
        dereference(argument, skipCV(a + 1) + 1);
        a = skipCV(a + 1);
    }
    if (rank == RankEllipsis)
        parameterType = IsReferenceCode(a[0]) ? skipCV(a + 1) : a;
    TypeChain p = skipCV(parameterType);
    if (IsClassCode(p[0]) && !passableClass(argument, position, p, rank))
        return 0;
    if (IsReferenceCode(p[0]))
        return passReference(argument, position, a, parameterType, rank);
    if (IsReferenceCode(a[0]) && IsClassCode(p[0])) {
        passClassLvalue(argument, position, a, p);
        return 0;
    }
    // An object of class type is read by the conversion through its class.
    if (IsReferenceCode(a[0]) && !IsClassCode(skipCV(a + 1)[0])) {
        dereference(argument, p);
        a = skipCV(a + 1);
    }
    if (rank == RankEllipsis) {
        if (a[0] == tpFloat)
            InsertConvNode(argument, SimpleType(tpDouble));
        else if (IsClassCode(a[0]) && !TrivialCopyConstructor(a)) {
            SourcePlace place = NodePlace(position);
            Warning(264, &place);
        }
        return 0;
    }
    if (rank == RankExact)
        return 0;
    ApplyConversion(argument, parameterType, a, true);
    return 0;
}

void CheckArgCount(Object function, Node *call, TypeChain) {
    Node *cell = argumentCell(call);
    int32_t parameters = getNumPars(function), arguments = ArgumentCount(cell);
    bool ellipsis = getEllipsis(function) != 0;
    if (arguments > parameters && !ellipsis) {
        errorNaming(227, call, function);
        return;
    }
    if (arguments < parameters) {
        int32_t first = firstDefault(function);
        if (first == 0 || arguments < first - 1) {
            errorNaming(246, call, function);
            return;
        }
        appendDefaults(function, call, arguments + 1);
    }
    int32_t passed = ArgumentCount(cell);
    for (int32_t i = 1; i <= passed; ++i) {
        Node *argument = ArgumentAt(cell, i - 1);
        if (i == 1 && argument->valueCode != 0)
            continue;
        passOneArgument(call, function, i);
    }
    if (passed < parameters || (passed > parameters && !ellipsis))
        errorNaming(193, call, function);
}

} // namespace kvfront
