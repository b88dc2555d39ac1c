// Functional type conversions.
//
// The specifier word says which kind of type is converted to: a class key, the simple type bits
// or the enumeration bit; a type name says it through its own record or, for a typedef, through
// the head of its type chain.

#include "compiler/kvfront/lexparse/FunctionalConversion.h"

#include "compiler/kvfront/driver/Messages.h"
#include "compiler/kvfront/driver/Unavailable.h"
#include "compiler/kvfront/tables/Lookup.h"
#include "compiler/kvfront/tables/SyntaxTree.h"
#include "compiler/kvfront/tables/TypeChains.h"

namespace kvfront {

const SpecifierPair EmptyValue{0, nullptr};
FunctionalConversionServices ConversionServices{};

namespace {

constexpr intptr_t classKeys = 0x80000 | 0x100000 | 0x200000;
constexpr intptr_t simpleTypes = 0xFF00 | 0x10000 | 0x20000 | 0x2000000;
constexpr intptr_t enumKey = 0x40000;
constexpr intptr_t boolKey = 0x2000000;
constexpr intptr_t wcharKey = 0x20000;
constexpr intptr_t definedInside = 0x20000000;
constexpr int32_t listKind = 58;

// Other: a typedef of a pointer, reference, pointer to member, array or function type, which
// converts as a cast to that type does; the cast's typing refuses the targets no cast can have.
enum class Target { None, Class, Basic, Enum, Other };

// The kind of the type a type name denotes, with its class object for a class.
Target typeNameTarget(Object typeName, Object *cls) {
    if (typeName == nullptr)
        return Target::None;
    switch (objKind(typeName)) {
    case 9:
        *cls = typeName;
        return Target::Class;
    case 13:
        return Target::Enum;
    case 11: {
        TypeChain chain = getType(typeName);
        if (chain == nullptr)
            return Target::None;
        TpWord code = SkipCV(&chain);
        if (IsClassCode(code)) {
            *cls = reinterpret_cast<Object>(chain[1]);
            return Target::Class;
        }
        if (code == tpEnum)
            return Target::Enum;
        return IsBasicCode(code) ? Target::Basic : Target::Other;
    }
    default:
        return Target::None;
    }
}

int elementCount(const Node *list) {
    int count = 0;
    for (const Node *cell = list->firstChild; cell != nullptr; cell = cell->firstChild)
        ++count;
    return count;
}

// The only element of a list, the list's nodes freed.
Node *takeOnlyElement(Node *list) {
    Node *cell = list->firstChild;
    if (cell == nullptr)
        return list;
    Node *element = cell->next;
    if (element != nullptr)
        element->previous = nullptr;
    FreeNode(cell);
    FreeNode(list);
    return element;
}

TypeChain typeOf(intptr_t specifiers, Object typeName) {
    if (typeName != nullptr && objKind(typeName) == 11)
        return getType(typeName);
    // A run installs the service with the layers; only a unit test of this layer reaches this.
    return Installed(ConversionServices.typeOfSpecifiers, "declarator types")(specifiers, typeName);
}

Node *classConversion(Object cls, Node *arguments) {
    // A run installs the service with the layers; only a unit test of this layer reaches this.
    auto constructorCall = Installed(ConversionServices.constructorCall, "constructor calls");
    const char *name = cls != nullptr && getName(cls) != nullptr ? getName(cls) : "";
    // A class made from a template is completed first: its constructors come with its members.
    if (cls != nullptr && getForward(cls) != 0 && ClassInstanceRecord(cls) != nullptr &&
        CompleteIncompleteType != nullptr) {
        TpWord chain[2] = {static_cast<TpWord>(getStorage(cls)), reinterpret_cast<TpWord>(cls)};
        CompleteIncompleteType(chain, nullptr);
    }
    if (arguments == nullptr && FindDefaultConstructor(cls) == nullptr) {
        Error(202, nullptr, "default", name);
        return nullptr;
    }
    Node *call = constructorCall(cls, arguments);
    if (call == nullptr) {
        Error(202, nullptr, "suitable", name);
        FreeTree(arguments, true);
    }
    return call;
}

} // namespace

Node *FunctionalTypeConversion(intptr_t specifiers, Object typeName, Node *arguments) {
    if (arguments != nullptr && arguments->kind == listKind && elementCount(arguments) == 1)
        arguments = takeOnlyElement(arguments);
    if ((specifiers & definedInside) != 0)
        Error(116, nullptr, "inside type conversion");
    Object cls = nullptr;
    Target target = typeNameTarget(typeName, &cls);
    if (target == Target::None) {
        if ((specifiers & classKeys) != 0)
            target = Target::Class;
        else if ((specifiers & enumKey) != 0)
            target = Target::Enum;
        else if ((specifiers & simpleTypes) != 0)
            target = Target::Basic;
    }
    switch (target) {
    case Target::Class:
        return classConversion(cls, arguments);
    case Target::Basic:
    case Target::Other:
        // T() of a typedef: the type's zero, which the specifier word does not describe.
        if (arguments == nullptr)
            return typeName != nullptr && objKind(typeName) == 11
                       ? MakeConvNode(getType(typeName), MakeIntConstNode(0))
                       : UndefinedValue(specifiers);
        if (arguments->kind == listKind) {
            Error(212, nullptr);
            return arguments;
        }
        return MakeConvNode(typeOf(specifiers, typeName), arguments);
    case Target::Enum:
        if (arguments == nullptr) {
            Warning(404, nullptr);
            return MakeConvNode(typeOf(specifiers, typeName), MakeIntConstNode(0));
        }
        return MakeConvNode(typeOf(specifiers, typeName), SingleExpression(arguments));
    case Target::None:
        break;
    }
    // A type name that an earlier error left without its type (a typedef whose declaration
    // failed) was reported with it.
    if (ErrorCount == 0)
        InternalErrorIn(nullptr, "wrong type in function-like conversion",
                        "FunctionalTypeConversion");
    FreeTree(arguments, true);
    return nullptr;
}

Node *UndefinedValue(intptr_t specifiers) {
    int32_t kind;
    if ((specifiers & 0x100) != 0)
        kind = 41;
    else if ((specifiers & 0x800) != 0)
        kind = 74;
    else if ((specifiers & 0x4000) != 0)
        kind = 42;
    else if ((specifiers & 0x8000) != 0)
        kind = 73;
    else if ((specifiers & (0x200 | 0x400 | 0x1000 | 0x2000)) != 0)
        kind = 40;
    else if ((specifiers & (boolKey | wcharKey)) != 0)
        // bool and wchar_t have no literal kind of their own: their zero is a converted 0.
        return MakeConvNode(typeOf(specifiers, nullptr), MakeIntConstNode(0));
    else {
        InternalErrorIn(nullptr, "bad scale in fun-like conversion", "UndefinedValue");
        return nullptr;
    }
    return NewNode(kind);
}

Node *SingleExpression(Node *tree) {
    if (tree == nullptr || tree->kind != listKind)
        return tree;
    if (elementCount(tree) != 1) {
        Error(212, nullptr);
        return tree;
    }
    return takeOnlyElement(tree);
}

} // namespace kvfront
