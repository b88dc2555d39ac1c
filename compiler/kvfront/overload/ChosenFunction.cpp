// The chosen function applied to its call: the check for a static or inline function that is
// never defined, every argument passed to its parameter, and the arguments the call leaves out
// filled in from copies of the parameters' default arguments; the object of a member call becomes
// its first argument, unless the function is a trivial implicit special member, whose call is
// replaced by the member's effect.

#include "compiler/kvfront/overload/Overload.h"

#include "compiler/kvfront/decl/Declarations.h"
#include "compiler/kvfront/expr/Conversions.h"
#include "compiler/kvfront/expr/TreeTyping.h"
#include "compiler/kvfront/expr/TypeNames.h"
#include "compiler/kvfront/lifetime/SupportObjects.h"
#include "compiler/kvfront/tables/SyntaxTree.h"
#include "compiler/kvfront/tables/TypeChains.h"
#include "compiler/kvfront/tables/TypeCompare.h"

#include <cstring>

namespace kvfront {

namespace {

constexpr int DefaultArgumentCell = 7;

Node *callOf(Node *cell) { return cell->parent != nullptr ? cell->parent->parent : cell; }

int32_t firstSlot(Object function, Node *cell) {
    return EffectiveParamCount(function, cell) != getNumPars(function) ? 2 : 1;
}

// operator new, operator new [], operator delete and operator delete [] take no object.
bool isAllocationFunction(Object function) {
    const char *name = getName(function);
    return name != nullptr && std::strlen(name) > 9 && name[8] == ' ' &&
           (name[9] == 'n' || name[9] == 'd');
}

// An explicit constructor builds a named variable only when the variable's declaration
// initialises it directly, with an expression list; a temporary is built by a written
// conversion.
void checkExplicitConstructor(Object function, Node *cell) {
    if (objKind(function) != 7 || getKind7Byte22(function) != 1 ||
        getObjByte(function, ConstructorExplicitByte) == 0)
        return;
    Node *call = callOf(cell);
    auto *object = static_cast<Node *>(call->object);
    if (object != nullptr && object->kind == 24)
        object = Operand(object, 1);
    if (object == nullptr || object->kind != 57)
        return;
    auto *variable = static_cast<Object>(object->object);
    const char *name = getName(variable);
    if (objKind(variable) != 1 || (name != nullptr && IsTemporaryName(name)) ||
        getInitMode(variable) == 1)
        return;
    TypeError(292, call, function, nullptr);
}

} // namespace

// The argument list as a list node, made when the call has none.
Node *ArgumentList(Node *cell) {
    Node *list = cell->next;
    if (list != nullptr && list->kind == 58)
        return list;
    Node *fresh = NewSelfNode(58);
    Node *call = callOf(cell);
    fresh->file = call->file;
    fresh->line = call->line;
    if (list != nullptr) {
        list->previous = nullptr;
        AppendToList(fresh, list);
    }
    cell->next = fresh;
    fresh->previous = cell;
    return fresh;
}

Object FinishSelection(const Candidate &chosen, Node *cell) {
    Object function = chosen.function;
    bool member = objKind(function) == 7 || objKind(function) == 8;
    bool staticFunction = getStorage(function) == 3 && !member;
    if (getObjNode(function) == nullptr && (staticFunction || getInline(function) != 0)) {
        SourcePlace place = NodePlace(callOf(cell));
        Error(222, &place, ObjectText(function));
    }
    return ResolveAlias(function);
}

void WarnTemporaryArgument(Node *position, int32_t slot) {
    SourcePlace place = NodePlace(position);
    Warning(226, &place, slot);
}

int32_t ConvertArguments(const Candidate &chosen, std::vector<ArgumentRow> rows, Node *cell) {
    Object function = chosen.function;
    int32_t parameters = EffectiveParamCount(function, cell);
    int32_t offset = firstSlot(function, cell);
    checkExplicitConstructor(function, cell);
    for (size_t i = 0; i < rows.size(); ++i) {
        int32_t index = static_cast<int32_t>(i);
        Node *argument = ArgumentAt(cell, index);
        bool beyond = index >= parameters;
        // An argument that the ellipsis takes is passed as an ellipsis argument whatever rank
        // another candidate gave it.
        TypeChain parameter = beyond ? rows[i].type : FunctionParamType(function, index + offset);
        int32_t rank = beyond ? RankEllipsis : rows[i].bestRank;
        if (PassArgument(argument, argument, ArgumentTypeFor(rows[i], parameter), parameter,
                         rank) != 0)
            WarnTemporaryArgument(argument, index + offset);
    }
    for (ArgumentRow &row : rows)
        FreeArgumentRow(row);
    // A trivial implicit special member has no function to call: the call stands for its effect.
    return (objKind(function) == 7 || objKind(function) == 8) && HasNoBody(function) ? 1 : 0;
}

void AppendDefaultArguments(const Candidate &chosen, int32_t count, Node *cell) {
    if (chosen.defaults == 0)
        return;
    Object function = chosen.function;
    int32_t last = EffectiveParamCount(function, cell) + firstSlot(function, cell) - 1;
    Node *list = ArgumentList(cell);
    for (int32_t slot = count + firstSlot(function, cell); slot <= last; ++slot) {
        Object parameter = FunctionParam(function, slot);
        Node *copy = CopyTree(cellPtr<Node>(parameter, DefaultArgumentCell));
        AppendToList(list, copy);
        int32_t index = ArgumentCount(cell) - 1;
        TypeChain type = Tree_Type(copy);
        if (type == nullptr)
            return;
        Node *argument = ArgumentAt(cell, index);
        TypeChain target = getType(parameter);
        int32_t rank = ConversionRank(target, type, argument);
        if (rank == RankNone)
            ReportParamMismatch(slot, function, cell);
        else if (PassArgument(argument, argument, type, target, rank) != 0)
            WarnTemporaryArgument(argument, slot);
        FreeType(type);
    }
}

} // namespace kvfront

namespace kvfront {

void InsertObjectArgument(const Candidate &chosen, Node *cell, Object owner,
                          const ObjectMarks &marks) {
    Object function = chosen.function;
    int32_t kind = objKind(function);
    if ((kind != 7 && kind != 8) || getStorage(function) == 3 || getMode(function) == 3 ||
        isAllocationFunction(function))
        return;
    Node *call = callOf(cell);
    auto *object = static_cast<Node *>(call->object);
    if (object == nullptr) {
        SourcePlace place = NodePlace(call);
        Error(120, &place, ObjectText(function));
        return;
    }
    call->object = nullptr;
    // The object is a pointer to the object (its address, for a call through .): typed here
    // when it is not typed yet, else not typed again (the conversions and reads its typing put
    // into it would be checked once more), its type being the pointer to the class its selection
    // found.
    TypeChain type = nullptr;
    if (object->valueCode == 0)
        type = Tree_Type(object);
    else if (marks.cls != nullptr)
        type = DupType(PointerToClassType(marks.cls, marks.isConst      ? tpConst
                                                     : marks.isVolatile ? tpVolatile
                                                                        : 0));
    Object cls = getOwner(function);
    if (owner != nullptr && cls != nullptr && getBlock(owner) != getBlock(cls)) {
        object = MakeConvNode(PointerToClassType(cls, 0), object);
        FreeType(type != nullptr ? ConversionNodeType(object, type) : Tree_Type(object));
    }
    FreeType(type);
    // A list (the pointer moved to a base through a temporary) stays one argument.
    if (object->kind == 58) {
        Node *wrapped = MakeUnaryNode(NewNode(2), object);
        wrapped->valueCode = object->valueCode;
        SetTreePosition(wrapped, object->line, object->file);
        object = wrapped;
    }
    Node *arguments = cell->next;
    if (arguments == nullptr) {
        cell->next = object;
        object->previous = cell;
        return;
    }
    InsertIntoList(ArgumentList(cell), object);
}

} // namespace kvfront
