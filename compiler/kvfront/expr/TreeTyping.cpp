// Tree typing: the dispatch of Tree_Type over node kinds, data references with the choice of
// one function of an overloaded set, comma lists, conditions and the walk over a function body.
//
// A node that typing rewrites keeps its place: a conversion inserted above a node takes the
// node's position among its siblings or in its operand cell, so the statement walk and the
// operator checker read operands through their cells again after every step.

#include "compiler/kvfront/expr/TreeTyping.h"

#include "compiler/kvfront/driver/Messages.h"
#include "compiler/kvfront/driver/Unavailable.h"
#include "compiler/kvfront/driver/XOptions.h"
#include "compiler/kvfront/expr/Conversions.h"
#include "compiler/kvfront/expr/OperatorTypes.h"
#include "compiler/kvfront/expr/TypeNames.h"
#include "compiler/kvfront/expr/TypingSteps.h"
#include "compiler/kvfront/numbers/Folding.h"
#include "compiler/kvfront/tables/Lookup.h"
#include "compiler/kvfront/tables/PredefinedNames.h"
#include "compiler/kvfront/tables/SyntaxTree.h"
#include "compiler/kvfront/tables/TypeChains.h"
#include "compiler/kvfront/tables/TypeCompare.h"

#include <cstring>
#include <utility>

namespace kvfront {

namespace {

// The mode of a node that holds its own type in its object slot (MarkTypedTree); no other node
// has it.
constexpr int32_t TypedTreeMode = 6;

} // namespace

TypeChain (*CallTyping)(Node *) = nullptr;
TypeChain (*NewTyping)(Node *) = nullptr;
MemberPointerSteps MemberPointerTyping{};

ExceptionTypingSteps ExceptionTyping{};

const ExceptionTypingSteps &ExceptionSteps() {
    Installed(ExceptionTyping.throwType, "exception handling");
    return ExceptionTyping;
}

const MemberPointerSteps &MemberPointers() {
    Installed(MemberPointerTyping.selection, "pointers to members");
    return MemberPointerTyping;
}
TypeChain (*DeleteTyping)(Node *) = nullptr;
TypeChain (*MemberSelectionTyping)(Node *, TypeChain) = nullptr;

TypeChain MemberSelectionType(Node *node, TypeChain left) {
    return Installed(MemberSelectionTyping, "member selection")(node, left);
}

void MarkUsed(Object function) {
    if (FunctionNamed != nullptr)
        FunctionNamed(function);
    if (int32_t flags = getInline(function); flags != 0)
        setInline(function, flags | InlineNeeded);
}

TypeChain FunctionAddressContext = nullptr;

namespace {

// The call marker: a word no type chain starts at.
TpWord callMarker[1] = {tpNone};

TpWord codeOf(TypeChain type) { return type != nullptr ? SkipCV(&type) : 0; }

void errorText(int code, Node *node, const char *text) {
    SourcePlace place = NodePlace(node);
    Error(code, &place, text);
}

// The constant kinds and their types.
struct ConstantRow {
    int32_t kind;
    TpWord code;
};
constexpr ConstantRow constantRows[] = {
    {40, tpInt},  {41, tpChar},  {42, tpFloat},  {70, tpUInt},    {81, tpUInt},
    {71, tpLong}, {72, tpULong}, {73, tpDouble}, {74, tpLDouble}, {95, tpBool},
};

TypeChain constantType(Node *node, TpWord code) {
    TypeChain type = SimpleType(code);
    node->valueCode = CoffTypeWord(type);
    node->lvalue = 0;
    return type;
}

TypeChain literalType(Node *node) {
    node->lvalue = 0;
    TypeChain type = node->kind == 43 ? SimpleType(15) : MakeChain({tpPointer, tpConst, tpWChar});
    node->valueCode = CoffTypeWord(type);
    return type;
}

TypeChain wideCharacterType(Node *node) {
    auto *record = static_cast<Cell *>(node->object);
    return constantType(node, record != nullptr && record[0] == 2 ? tpInt : tpWChar);
}

bool isOperatorKind(int32_t kind) {
    return (kind >= 8 && kind <= 26) || kind == 44 || (kind >= 46 && kind <= 55) || kind == 61 ||
           (kind >= 75 && kind <= 79) || kind == 82 || kind == 87;
}

bool isUnexpectedKind(int32_t kind) {
    return kind <= 1 || (kind >= 3 && kind <= 6) || (kind >= 27 && kind <= 39) || kind == 56 ||
           kind == 80 || kind == 89;
}

TypeChain transparentType(Node *node) {
    Node *operand = Operand(node, 1);
    TypeChain type = Tree_Type(operand);
    operand = Operand(node, 1);
    if (type != nullptr) {
        node->valueCode = operand->valueCode;
        node->lvalue = operand->lvalue;
    }
    return type;
}

TypeChain voidExpression(Node *node) {
    if (Node *operand = Operand(node, 1)) {
        if (Tree_Type(operand) == nullptr)
            return nullptr;
        node->kind = 2;
    }
    node->lvalue = 0;
    return SimpleType(tpVoid);
}

bool isFunctionSet(Object object) { return getObjName(object) == FictName(); }

// The function that a function set's type points to.
Object setFunction(Object set) {
    TypeChain type = getType(set);
    return type != nullptr && type[0] == tpPointer && type[1] == tpFunction
               ? reinterpret_cast<Object>(type[2])
               : nullptr;
}

bool isMainFunction(Object function) {
    const char *name = function != nullptr ? getName(function) : nullptr;
    return name != nullptr && std::strcmp(name, "main") == 0 && objKind(function) == 6;
}

TypeChain functionSetType(Node *node, Object set) {
    node->lvalue = getObjNode(set) != nullptr ? 1 : 0;
    if (FunctionAddressContext == CallMarker() || node->valueCode != 0)
        return DupType(getType(set));
    Object function = setFunction(set);
    if (FunctionAddressContext == nullptr) {
        if (function != nullptr && getOverload(function) != nullptr) {
            errorText(276, node, ObjectText(set));
            return nullptr;
        }
    } else {
        Object chosen = SelectFunctionByContext(set, FunctionAddressContext, node);
        if (chosen == nullptr) {
            std::string name = ObjectText(set);
            std::string type = TypeText(FunctionAddressContext);
            SourcePlace place = NodePlace(node);
            Error(277, &place, name.c_str(), type.c_str());
            return nullptr;
        }
        function = chosen;
        if (Object companion = getAfter(chosen))
            set = companion;
        node->object = set;
        node->valueCode = 0;
    }
    if (isMainFunction(function) && getObjNode(set) == nullptr) {
        errorText(175, node, "");
        return nullptr;
    }
    if (function != nullptr) {
        SetReferenced(function, 1);
        MarkUsed(function);
    }
    TypeChain type = DupType(getType(set));
    node->valueCode = CoffTypeWord(type);
    return type;
}

bool isNonStaticMember(Object object) { return objKind(object) == 3 && getStorage(object) != 3; }

// c ? a : b and its friends are typed by the operator checker; this is the declared type of a
// named object as an expression sees it.
TypeChain declaredType(Node *node, Object object) {
    TypeChain declared = getType(object);
    if (declared == nullptr)
        return nullptr;
    TpWord code = codeOf(declared);
    if (code == tpArray) {
        node->lvalue = 0;
        return DupType(declared);
    }
    if (IsClassCode(code) || IsMemberPointerCode(code) || isNonStaticMember(object)) {
        node->valueCode = 24;
        return PrefixType(tpReference, declared);
    }
    if (objKind(object) == 2)
        return PrefixType(tpConst, declared);
    if (IsReferenceCode(code))
        return DupType(BareType(declared));
    return DupType(declared);
}

TypeChain memberSelection(Node *node);

// The member named by a qualified name: a static member stands for itself, a data member that
// is not static needs an object.
TypeChain qualifiedMemberType(Node *node) {
    Node *named = Operand(node, 3);
    Object member =
        ResolveAlias(static_cast<Object>(named != nullptr ? named->object : node->object));
    if (member == nullptr)
        return nullptr;
    bool member_ = objKind(member) == 3 || objKind(member) == 4 || objKind(member) == 7;
    // &C::m: the & makes the pointer to member.
    if (member_ && getStorage(member) != 3 && IsAddressOperand(node)) {
        node->lvalue = 1;
        return DupType(getType(member));
    }
    // A function set stands for its functions: a static member function needs no object.
    Object function = isFunctionSet(member) ? setFunction(member) : nullptr;
    if (!member_ || getStorage(member) == 3 || (function != nullptr && getStorage(function) == 3)) {
        node->kind = 57;
        node->object = member;
        return DatumType(node);
    }
    // Inside a member function the name has this for its object: this->q::m.
    if (Operand(node, 1) != nullptr) {
        node->kind = 87;
        return memberSelection(node);
    }
    errorText(157, node, ObjectText(member));
    FreeTree(node->firstChild, true);
    node->firstChild = nullptr;
    Node *zero = MakeIntConstNode(0);
    node->kind = 40;
    node->mode = 3;
    node->object = zero->object;
    FreeNode(zero);
    return nullptr;
}

TypeChain typeidType(Node *node) {
    Node *operand = Operand(node, 1);
    int32_t savedInline = std::exchange(XInline, 0);
    TypeChain type = Tree_Type(operand);
    XInline = savedInline;
    if (type == nullptr)
        return nullptr;
    operand = Operand(node, 1);
    if (operand->kind == 57 && isFunctionSet(static_cast<Object>(operand->object)))
        type = getType(static_cast<Object>(operand->object)) + 1;
    TypeChain bare = ReferredType(type);
    while (bare != nullptr && IsReferenceCode(bare[0]))
        bare = ReferredType(bare);
    // Only an object has a dynamic type: a type-id names its own type.
    if (IsClassCode(codeOf(bare)) && operand->kind != 83)
        return ExceptionSteps().polymorphicTypeid(node, bare);
    Object info = ExceptionSteps().typeInfoObject(bare);
    return info != nullptr ? TypeInfoReference(node, info) : nullptr;
}

TypeChain objectSlotType(Node *node, bool rvalue) {
    if (rvalue)
        node->lvalue = 0;
    return DupType(static_cast<TypeChain>(node->object));
}

bool referenceToReference(TypeChain type) {
    TypeChain bare = BareType(type);
    return bare != nullptr && IsReferenceCode(bare[0]) && IsReferenceCode(codeOf(bare + 1));
}

bool referenceToClass(TypeChain type) {
    TypeChain bare = BareType(type);
    return bare != nullptr && IsReferenceCode(bare[0]) && IsClassCode(codeOf(bare + 1));
}

bool referenceDatum(Node *operand) {
    if (operand == nullptr || operand->kind != 57)
        return false;
    TypeChain declared = getType(static_cast<Object>(operand->object));
    return declared != nullptr && IsReferenceCode(codeOf(declared));
}

// A reference to a reference read once: a dereference above the operand, which reads the
// reference's value.
TypeChain dropReference(Node *operand, TypeChain type) {
    Node *dereference = InsertAbove(operand, 11);
    dereference->lvalue = 1;
    TypeChain held = DupType(BareType(type) + 1);
    dereference->valueCode = CoffTypeWord(held);
    return held;
}

TypeChain memberSelection(Node *node) {
    TypeChain left = Tree_Type(Operand(node, 1));
    if (left == nullptr)
        return nullptr;
    // A reference member names its reference: the object is what the reference holds.
    if (referenceToReference(left)) {
        left = dropReference(Operand(node, 1), left);
    }
    TypeChain type = MemberSelectionType(node, left);
    if (type != nullptr)
        node->valueCode = CoffTypeWord(type);
    return type;
}

bool skipsOverloading(Node *node, TypeChain left, TypeChain right) {
    bool marked = node->scale != 0;
    if (marked && (node->kind == 21 || node->kind == 87 || (node->kind == 24 && right == nullptr)))
        return true;
    return node->kind == 44 && marked &&
           (referenceToReference(left) || referenceDatum(Operand(node, 1)));
}

// Integer-constant kinds whose text a folded value replaces.
bool isIntegerConstant(const Node *node) {
    return node->kind == 40 || (node->kind >= 70 && node->kind <= 72);
}

void becomeConstant(Node *node, const ConstValue &value) {
    char text[X64TOA_BUFFER_SIZE];
    x64toa(&value.integer, text);
    FreeTree(node->firstChild, true);
    node->firstChild = nullptr;
    node->kind = 40;
    node->mode = 3;
    node->object = SaveString(text);
    node->valueCode = 4;
    node->lvalue = 0;
}

bool isExpressionStatement(int32_t kind) {
    return (kind >= 7 && kind <= 26) || (kind >= 40 && kind <= 44) || (kind >= 46 && kind <= 55) ||
           kind == 57 || (kind >= 59 && kind <= 68) || (kind >= 70 && kind <= 79) || kind == 82 ||
           kind == 86 || kind == 87 || kind == 92 || kind == 98 || (kind >= 101 && kind <= 105);
}

void typeExpressionStatement(Node *statement) {
    Node *before = statement->previous;
    if (Tree_Type(statement) == nullptr)
        return;
    if (before != nullptr && before->next != statement)
        statement = before->next;
    ConstValue value{};
    FoldExpression(&value, statement);
    if (value.kind == IntegerConstant)
        becomeConstant(statement, value);
}

// The statement's elements moved into the statement list after it; it stays as an empty
// transparent node.
void flattenCommaList(Node *list) {
    Node *after = list;
    for (Node *cell = list->firstChild; cell != nullptr;) {
        Node *element = cell->next;
        Node *nextCell = cell->firstChild;
        FreeNode(cell);
        if (element != nullptr) {
            element->previous = element->next = element->parent = nullptr;
            InsertAfter(after, element);
            after = element;
        }
        cell = nextCell;
    }
    list->firstChild = nullptr;
    list->kind = 2;
    list->object = nullptr;
}

// Whether the statement stands in the run that starts at the node and ends before the end.
bool followsInRun(const Node *node, const Node *statement, const Node *end) {
    for (; node != nullptr && node != end; node = node->next)
        if (node == statement)
            return true;
    return false;
}

// Whether the switch's value was typed; its body is typed only then.
bool switchTyped(Node *statement) {
    Node *control = Operand(statement, 1);
    TypeChain type = Tree_Type(control);
    if (type == nullptr)
        return false;
    control = Operand(statement, 1);
    if (referenceToClass(type)) {
        Node *conversion = InsertConvNode(control, SimpleType(tpInt));
        int errorsBefore = ErrorCount;
        type = ConvertByUserConversion(type, conversion);
        // A class without a conversion to an integral type is no switch value.
        if (type == nullptr && ErrorCount == errorsBefore)
            errorText(129, statement, "switch");
        if (type == nullptr)
            return false;
    } else {
        type = PopUpRValue(control, type);
    }
    TpWord code = codeOf(type);
    if (!IsIntegralOrEnumCode(code)) {
        errorText(129, statement, "switch");
        return false;
    }
    if (code != tpInt)
        InsertConvNode(Operand(statement, 1), SimpleType(tpInt));
    TypeStatements(Operand(statement, 2));
    return true;
}

// A statement part that typing refused refuses the statements it governs, which are not typed,
// when an error said why.
void refuseTree(Node *tree, int errorsBefore) {
    if (ErrorCount != errorsBefore)
        MarkRefusedTree(tree);
}

void typeSwitch(Node *statement) {
    int errorsBefore = ErrorCount;
    if (!switchTyped(statement))
        refuseTree(statement, errorsBefore);
}

void typeFor(Node *statement) {
    if (Node *init = Operand(statement, 1))
        TypeStatements(init);
    int errorsBefore = ErrorCount;
    Node *condition = Operand(statement, 2);
    bool refused = condition != nullptr && CheckCondition("for", condition) != 0;
    Node *step = refused ? nullptr : Operand(statement, 3);
    if (refused || (step != nullptr && Tree_Type(step) == nullptr)) {
        refuseTree(statement, errorsBefore);
        return;
    }
    TypeStatements(Operand(statement, 4));
}

void walkOperand(Node *statement, int i) {
    if (Node *operand = Operand(statement, i))
        TypeStatements(operand);
}

void typeStatement(Node *statement) {
    int errorsBefore = ErrorCount;
    switch (statement->kind) {
    case 27:
        if (CheckCondition("if", Operand(statement, 1)) == 0) {
            walkOperand(statement, 2);
            walkOperand(statement, 3);
        } else {
            refuseTree(statement, errorsBefore);
        }
        return;
    case 33:
        if (CheckCondition("while", Operand(statement, 1)) == 0)
            walkOperand(statement, 2);
        else
            refuseTree(statement, errorsBefore);
        return;
    case 34:
        walkOperand(statement, 1);
        errorsBefore = ErrorCount;
        if (CheckCondition("do", Operand(statement, 2)) != 0)
            refuseTree(Operand(statement, 2), errorsBefore);
        return;
    case 35:
        typeFor(statement);
        return;
    case 32:
        CheckReturn(statement);
        return;
    case 36:
        typeSwitch(statement);
        return;
    case 58:
        flattenCommaList(statement);
        return;
    case 28:
        walkOperand(statement, 1);
        return;
    case 99:
        CopyObjectData(reinterpret_cast<Object>(statement->scale),
                       static_cast<Object>(statement->object));
        return;
    case 111:
        if (Operand(statement, 1) != nullptr)
            walkOperand(statement, 1);
        else
            statement->kind = 2;
        return;
    default:
        if (isExpressionStatement(statement->kind) && statement->valueCode == 0)
            typeExpressionStatement(statement);
        return;
    }
}

} // namespace

TypeChain CallMarker() { return callMarker; }

namespace {

TypeChain nodeType(Node *node) {
    if (node == nullptr) {
        InternalError(nullptr, "NULL node in Tree_Type()");
        return nullptr;
    }
    if (node->mode == TypedTreeMode)
        return DupType(static_cast<TypeChain>(node->object));
    int32_t kind = node->kind;
    if (kind == 2 && node->firstChild != nullptr)
        return transparentType(node);
    if (isUnexpectedKind(kind) || kind == 2) {
        SourcePlace place = NodePlace(node);
        UnexpectedNode(&place);
        return nullptr;
    }
    if (isOperatorKind(kind))
        return OperatorOperandsType(node);
    for (const ConstantRow &row : constantRows)
        if (row.kind == kind)
            return constantType(node, row.code);
    switch (kind) {
    case 7:
        return ExceptionSteps().throwType(node);
    case 96:
        return wideCharacterType(node);
    case 43:
    case 97:
        return literalType(node);
    case 57:
        return DatumType(node);
    case 58:
        return CommaListType(node);
    case 59:
        return Installed(CallTyping, "function calls")(node);
    case 60:
        return MemberPointers().selection(node, nullptr, nullptr);
    case 62:
    case 102:
    case 103:
    case 104:
    case 105:
        return ConversionNodeType(node, nullptr);
    case 63:
    case 64:
        return Installed(NewTyping, "new expressions")(node);
    case 65:
    case 66:
    case 67:
    case 68:
        return Installed(DeleteTyping, "delete expressions")(node);
    case 83:
    case 107:
        return objectSlotType(node, kind == 83);
    case 86:
        return memberSelection(node);
    case 92:
        return CheckConditionalExpr(node, nullptr);
    case 98:
        // A member pointer constant that &C::m became.
        if (node->mode == 1)
            return MemberPointers().address(nullptr, node);
        return qualifiedMemberType(node);
    case 101:
        return typeidType(node);
    case 111:
        return voidExpression(node);
    default:
        return nullptr;
    }
}

} // namespace

// A node whose typing reported an error and gave no type is refused: the code writer passes over
// it.
TypeChain Tree_Type(Node *node) {
    int errorsBefore = ErrorCount;
    TypeChain type = nodeType(node);
    if (type == nullptr && ErrorCount != errorsBefore)
        MarkRefused(node);
    return type;
}

TypeChain OperatorOperandsType(Node *node) {
    TypeChain left = Tree_Type(Operand(node, 1));
    if (left == nullptr)
        return nullptr;
    TypeChain right = nullptr;
    if (Node *operand = Operand(node, 2); operand != nullptr && node->kind != 87) {
        TypeChain saved = FunctionAddressContext;
        if (node->kind == 44)
            FunctionAddressContext = left;
        right = Tree_Type(operand);
        FunctionAddressContext = saved;
        if (right == nullptr)
            return nullptr;
    }
    return OperatorNodeType(node, left, right);
}

TypeChain OperatorNodeType(Node *node, TypeChain left, TypeChain right) {
    bool init = node->kind == 44 && node->scale != 0;
    // A reference member names its reference: the operand is what the reference holds, for an
    // operator function as for a built-in operator; only an initialisation binds the reference.
    if (right != nullptr && referenceToReference(right))
        right = dropReference(Operand(node, 2), right);
    if (!init && referenceToReference(left))
        left = dropReference(Operand(node, 1), left);
    if (!skipsOverloading(node, left, right)) {
        TypeChain result = OverloadOperator(node->kind, left, right, node);
        if (OperatorOverloadError != 0)
            return nullptr;
        if (result != nullptr) {
            // A class result that the operator function builds stands as a reference to its
            // registered temporary, which is no lvalue: a reference bound to it keeps it.
            TypeChain registered = RegisteredTemporaryType(node);
            node->lvalue = IsReferenceCode(codeOf(result)) && registered == nullptr ? 1 : 0;
            FreeType(registered);
            if (node->valueCode == 0)
                node->valueCode = CoffTypeWord(result);
            return result;
        }
    }
    bool leftClass = referenceToClass(left), rightClass = referenceToClass(right);
    bool oneClass = leftClass != rightClass;
    if ((oneClass || (leftClass && rightClass && node->kind != 44)) && !(init && oneClass))
        ApplyClassConversions(node, &left, &right);
    if (node->kind == 44)
        FunctionAddressContext = left;
    TypeChain result = CheckExprTypes(node, left, right);
    if (node->kind == 44)
        FunctionAddressContext = nullptr;
    if (result != nullptr && node->valueCode == 0)
        node->valueCode = CoffTypeWord(result);
    return result;
}

TypeChain CommaListType(Node *node) {
    TypeChain type = nullptr;
    Node *lastCell = nullptr;
    int32_t overloaded = -1;
    for (Node *cell = node->firstChild; cell != nullptr; cell = cell->firstChild) {
        TypeChain element = Tree_Type(cell->next);
        if (element == nullptr)
            return nullptr;
        // An operator function for the comma takes the place of the two elements it joins.
        TypeChain result = type != nullptr ? OverloadOperator(58, type, element, cell) : nullptr;
        if (OperatorOverloadError != 0)
            return nullptr;
        overloaded = result != nullptr ? (IsReferenceCode(codeOf(result)) ? 1 : 0) : -1;
        type = result != nullptr ? result : element;
        lastCell = cell;
    }
    if (lastCell == nullptr)
        return nullptr;
    node->valueCode = lastCell->next->valueCode;
    node->lvalue = overloaded >= 0 ? overloaded : lastCell->next->lvalue;
    if (overloaded >= 0)
        node->valueCode = CoffTypeWord(type);
    return type;
}

void MarkTypedTree(Node *node, TypeChain type) {
    node->mode = TypedTreeMode;
    node->object = DupType(type);
}

TypeChain TypeInfoReference(Node *node, Object info) {
    FreeTree(node->firstChild, true);
    node->firstChild = nullptr;
    node->kind = 43;
    node->mode = 2;
    node->object = info;
    node->valueCode = 24;
    node->lvalue = 1;
    return PrefixType(tpReference, PrefixType(tpConst, getType(info)));
}

TypeChain DatumType(Node *node) {
    auto object = ResolveAlias(ResolveUsing(static_cast<Object>(node->object)));
    if (object == nullptr) {
        InternalErrorIn(nullptr, "EMPTY sem. word", "DatumType");
        return nullptr;
    }
    // An undeclared name (kind 18) was reported where it was met: it has no type.
    if (objKind(object) == 18)
        return nullptr;
    // A namespace names no value: as an operand it is reported as a name unknown there.
    if (objKind(object) == 17) {
        errorText(19, node, getName(object) != nullptr ? getName(object) : "");
        return nullptr;
    }
    if (FunctionNamed != nullptr)
        FunctionNamed(object);
    node->lvalue = 1;
    if (isFunctionSet(object))
        return functionSetType(node, object);
    if (objKind(object) == 14)
        node->lvalue = 0;
    if (getObjName(object) == PredefinedName(Pn::This))
        node->lvalue = 0;
    TypeChain type = declaredType(node, object);
    if (type != nullptr && node->valueCode == 0)
        node->valueCode = CoffTypeWord(type);
    return type;
}

Object (*FunctionTemplateOfType)(Object, Object) = nullptr;
void (*FunctionNamed)(Object) = nullptr;

Object SelectFunctionByContext(Object set, TypeChain context, Node *node) {
    TypeChain bare = ReferredType(context);
    Object target = nullptr;
    if (bare != nullptr && bare[0] == tpPointer && codeOf(bare + 1) == tpFunction)
        target = reinterpret_cast<Object>(BareType(bare + 1)[1]);
    else if (bare != nullptr && bare[0] == tpMemberPointer && codeOf(bare + 2) == tpFunction)
        target = reinterpret_cast<Object>(BareType(bare + 2)[1]);
    return FindFunctionOfType(setFunction(set), target, node);
}

namespace {

// The function of the chain whose type is the function's, in found; a using-declaration is
// followed into the chain of the functions it brings. False after a second match (message 191);
// one function reached twice is one match. A function template's instance for the type is kept
// in deduced, which a plain match replaces.
bool matchFunctionOfType(Object chain, Object function, Node *node, Object *found,
                         Object *deduced) {
    for (Object entry = chain; entry != nullptr; entry = getOverload(entry)) {
        if (objKind(entry) == 24) {
            if (!matchFunctionOfType(cellPtr<Cell>(entry, 5), function, node, found, deduced))
                return false;
            continue;
        }
        if (FunctionTemplateOfType != nullptr)
            if (Object instance = FunctionTemplateOfType(entry, function)) {
                if (*deduced == nullptr)
                    *deduced = instance;
                continue;
            }
        if (entry == *found || getType(entry) == PlaceholderFunctionType() ||
            SameFunctionType(entry, function) != 1)
            continue;
        if (*found != nullptr) {
            TypeError(191, node, *found, entry);
            return false;
        }
        *found = entry;
    }
    return true;
}

} // namespace

Object FindFunctionOfType(Object chain, Object function, Node *node) {
    if (function == nullptr)
        return chain != nullptr && getOverload(chain) == nullptr ? chain : nullptr;
    Object found = nullptr, deduced = nullptr;
    if (!matchFunctionOfType(chain, function, node, &found, &deduced))
        return nullptr;
    if (found == nullptr)
        found = deduced;
    if (found != nullptr && getObjName(found) == AssignmentName() && HasNoBody(found) &&
        getObjNode(found) == nullptr) {
        errorText(403, node, ObjectText(found));
        return nullptr;
    }
    return found;
}

Node *MakeCondition(Node *tree) {
    if (tree == nullptr || tree->kind == 5)
        return tree;
    if (tree->kind != 58)
        return MakeConvNode(SimpleType(tpBool), tree);
    Node *cell = tree->firstChild;
    while (cell != nullptr && cell->firstChild != nullptr)
        cell = cell->firstChild;
    Node *last = cell != nullptr ? cell->next : nullptr;
    if (last == nullptr)
        return tree;
    if (last->kind == 44) {
        SourcePlace place = NodePlace(last);
        Warning(151, &place, "");
    }
    if (last->kind != 8 && (last->kind < 16 || last->kind > 21))
        InsertAbove(last, 62)->object = DupType(SimpleType(tpBool));
    return tree;
}

int CheckCondition(const char *statement, Node *condition) {
    if (condition == nullptr)
        return 1;
    bool constantBefore = isIntegerConstant(condition);
    Node *before = condition->previous;
    TypeChain type = Tree_Type(condition);
    if (type == nullptr)
        return 1;
    if (before != nullptr && before->next != condition)
        condition = before->next;
    if (!IsArithOrEnumCode(codeOf(type))) {
        errorText(129, condition, statement);
        return 1;
    }
    ConstValue value{};
    FoldExpression(&value, condition);
    if (value.kind != IntegerConstant)
        return 0;
    becomeConstant(condition, value);
    if (!constantBefore) {
        bool zero = std::strcmp(static_cast<const char *>(condition->object), "0") == 0;
        SourcePlace place = NodePlace(condition);
        Warning(zero && condition->scale == 0 ? 242 : 241, &place, statement);
    }
    return 0;
}

void TypeStatements(Node *list) {
    if (list == nullptr)
        return;
    Node *end = list->kind == 5 || list->kind == 88 ? static_cast<Node *>(list->object) : nullptr;
    Node *statement = end != nullptr ? list->next : list;
    while (statement != nullptr && statement != end) {
        Node *before = statement->previous;
        bool skipped = (statement->mode == 1 || statement->mode == 2) &&
                       !(statement->kind == 43 && statement->mode == 1);
        if (statement->kind == 5 || statement->kind == 88) {
            TypeStatements(statement);
            statement = static_cast<Node *>(statement->object);
        } else if (!skipped) {
            typeStatement(statement);
            // A statement that its typing replaced goes on from its replacement (the
            // declarations of its temporaries first); one that got declarations put before it
            // goes on after itself. A replaced statement may still be linked, as an element of
            // the comma list that took its place: only the statement run tells.
            if (before != nullptr && before->next != statement &&
                !followsInRun(before->next, statement, end))
                statement = before->next;
        }
        statement = statement != nullptr ? statement->next : nullptr;
    }
}

Node *InsertConvNode(Node *node, TypeChain type) {
    Node *conversion = InsertAbove(node, 62);
    conversion->object = DupType(type);
    conversion->lvalue = IsReferenceCode(codeOf(type)) ? 1 : 0;
    conversion->valueCode = CoffTypeWord(type);
    return conversion;
}

} // namespace kvfront
