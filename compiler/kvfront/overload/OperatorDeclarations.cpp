// The checks of an operator function's declaration: the number of parameters its operator takes,
// whether it must be a member, the return type of the allocation, deallocation and arrow
// operators, the parameters they require, and no default arguments. The declaration stands after
// every message.
//
// The parameter count is the function's own: for a member function it includes the slot of the
// object parameter, so a binary member operator has two.

#include "compiler/kvfront/overload/OperatorFunctions.h"

#include "compiler/kvfront/decl/Declarations.h"
#include "compiler/kvfront/driver/Messages.h"
#include "compiler/kvfront/tables/Lookup.h"
#include "compiler/kvfront/tables/TypeChains.h"
#include "compiler/kvfront/tables/TypeCompare.h"

#include <cstring>
#include <string>

namespace kvfront {

namespace {

enum Rule { Allocation, Deallocation, OneOrTwo, Two, One, Increment, Decrement, Arrow, Call };
enum Membership { Member, Either };

struct OperatorRow {
    const char *text;
    Rule rule;
    Membership membership;
};

constexpr OperatorRow operatorTable[] = {
#define OPERATOR(text, rule, membership) {text, rule, membership},
#include "compiler/kvfront/overload/OperatorTable.def"
};

constexpr int32_t StaticStorage = 3, VirtualStorage = 7;

// The function under test, its name for the messages, whether it is a member function, and the
// number of parameter slots before the written ones (the slot kept for the object parameter).
struct Subject {
    Object function;
    const char *name;
    bool member;
    int32_t hidden;
};

int32_t hiddenSlots(Object function) {
    Block block = getBlock(function);
    Object first = block != nullptr && getNumPars(function) > 0 ? GiveObject(0, block) : nullptr;
    return first != nullptr && objKind(first) == 5 && cellInt(first, ParameterImplicitCell) != 0
               ? 1
               : 0;
}

const OperatorRow *findRow(const char *text) {
    for (const OperatorRow &row : operatorTable)
        if (std::strcmp(row.text, text) == 0)
            return &row;
    return nullptr;
}

// Parameter i (1 for the first written one), or none.
Object parameter(const Subject &f, int32_t i) {
    Block block = getBlock(f.function);
    int32_t slot = f.hidden + i - 1;
    if (block == nullptr || i < 1 || slot >= getNumPars(f.function))
        return nullptr;
    return GiveObject(slot, block);
}

int32_t writtenCount(const Subject &f) { return getNumPars(f.function) - f.hidden; }

TpWord bareCode(TypeChain type) {
    if (type == nullptr)
        return tpNone;
    return SkipCV(&type);
}

bool isVoid(TypeChain type) { return type != nullptr && bareCode(type) == tpVoid; }

bool isPointerToVoid(TypeChain type) {
    if (type == nullptr || bareCode(type) != tpPointer)
        return false;
    SkipCV(&type);
    return isVoid(type + 1);
}

bool isIntegral(TypeChain type) { return type != nullptr && IsIntegralCode(bareCode(type)); }

// The class a type names, through one reference, or none.
Object classThroughReference(TypeChain type) { return ClassOfType(StripReferenceAndCV(type)); }

bool isClassOrEnum(TypeChain type) {
    TypeChain bare = StripReferenceAndCV(type);
    return bare != nullptr && (ClassOfType(bare) != nullptr || bare[0] == tpEnum);
}

void requireClassOrEnumParam(const Subject &f) {
    if (getBlock(f.function) == nullptr)
        return;
    for (int32_t i = 1; i <= writtenCount(f); ++i)
        if (isClassOrEnum(getType(parameter(f, i))))
            return;
    Error(232, nullptr, f.name);
}

void countError(const Subject &f, const char *count, const char *plural) {
    Error(f.member ? 229 : 230, nullptr, f.name, count, plural);
}

void requireReturn(const Subject &f, bool (*test)(TypeChain), const char *text) {
    if (!test(getType(f.function)))
        Error(234, nullptr, f.name, text);
}

// The arrow operator returns a pointer to a class, or a class (or a reference to one) whose own
// arrow operator continues the chain.
void checkArrowReturn(const Subject &f) {
    TypeChain type = getType(f.function);
    if (type != nullptr && bareCode(type) == tpPointer) {
        TypeChain pointee = type;
        SkipCV(&pointee);
        ++pointee;
        SkipCV(&pointee);
        if (ClassOfType(pointee) != nullptr)
            return;
    }
    Object cls = classThroughReference(type);
    if (cls == nullptr) {
        Error(234, nullptr, f.name, "(pointer to, reference to) a class");
        return;
    }
    int32_t status = 1;
    Object arrow = getBlock(cls) != nullptr
                       ? LookupMember(cls, FindOrAddName("operator ->"), &status)
                       : nullptr;
    if (status == 2)
        ReportAmbiguity(true, nullptr);
    else if (arrow == nullptr || objKind(arrow) != 7)
        Error(197, nullptr, "operator ->()", getName(cls) != nullptr ? getName(cls) : "");
}

// The count of the one-operand forms: the object parameter only, or none without a block.
bool takesNoOperand(const Subject &f) {
    return getNumPars(f.function) <= (getBlock(f.function) != nullptr ? 1 : 0);
}

void checkAllocation(const Subject &f, bool allocation) {
    if (writtenCount(f) < 1)
        countError(f, allocation ? " at least one" : " one or more", allocation ? "" : "s");
    if (getStorage(f.function) == VirtualStorage)
        Error(334, nullptr, allocation ? "new" : "delete");
    if (f.member)
        setStorage(f.function, StaticStorage);
    if (allocation) {
        Object size = parameter(f, 1);
        if (size != nullptr && !isIntegral(getType(size)))
            Error(235, nullptr, f.name);
        requireReturn(f, isPointerToVoid, "void*");
        return;
    }
    Object pointer = parameter(f, 1);
    if (pointer != nullptr && !isPointerToVoid(getType(pointer)))
        Error(364, nullptr);
    requireReturn(f, isVoid, "void");
}

void checkCount(const Subject &f, Rule rule) {
    int32_t n = getNumPars(f.function);
    switch (rule) {
    case OneOrTwo:
    case Increment:
    case Decrement:
        if (!f.member) {
            if (n != 1 && n != 2)
                countError(f, " one or two", "s");
            requireClassOrEnumParam(f);
        } else if (n > 2) {
            countError(f, " less than two", "s");
        }
        if (rule != OneOrTwo && n == 2) {
            Object last = parameter(f, writtenCount(f));
            TypeChain type = last != nullptr ? getType(last) : nullptr;
            if (type == nullptr || bareCode(type) != tpInt)
                Error(233, nullptr, f.name);
        }
        break;
    case Two:
        if (n != 2)
            countError(f, f.member ? " one" : " two", f.member ? "" : "s");
        if (!f.member)
            requireClassOrEnumParam(f);
        break;
    case One:
        if (f.member ? !takesNoOperand(f) : n != 1)
            countError(f, f.member ? "out" : " one", f.member ? "s" : "");
        if (!f.member)
            requireClassOrEnumParam(f);
        break;
    case Arrow:
        // The arrow operator is judged as a member function even where it is declared as none.
        if (!takesNoOperand(f))
            Error(229, nullptr, f.name, "out", "s");
        checkArrowReturn(f);
        break;
    default:
        break;
    }
}

void checkDefaults(const Subject &f) {
    for (int32_t i = 1; i <= writtenCount(f); ++i) {
        Object p = parameter(f, i);
        if (p != nullptr && cellPtr<Node>(p, ParameterDefaultCell) != nullptr)
            Error(348, nullptr, f.name);
    }
}

} // namespace

TypeChain StripReferenceAndCV(TypeChain type) {
    if (type == nullptr)
        return nullptr;
    if (IsReferenceCode(SkipCV(&type)))
        ++type;
    SkipCV(&type);
    return type;
}

int CheckOperatorFunction(Object function) {
    const char *name = getName(function);
    if (name == nullptr || std::strlen(name) < 10 || std::strncmp(name, "operator ", 9) != 0)
        return 0;
    const OperatorRow *row = findRow(name + 9);
    if (row == nullptr) {
        Error(252, nullptr, "unknown operator", "CheckOperatorFunction");
        return 0;
    }
    // A friend declared in a class body is a non-member: only member functions are judged as
    // members.
    Subject f{function, name, objKind(function) == 7, hiddenSlots(function)};
    if (f.member && getStorage(function) == StaticStorage && row->rule != Allocation &&
        row->rule != Deallocation)
        Error(231, nullptr, name);
    if (!f.member && row->membership == Member)
        Error(228, nullptr, name);
    if (row->rule == Call)
        return 0;
    if (row->rule == Allocation || row->rule == Deallocation) {
        checkAllocation(f, row->rule == Allocation);
        return 1;
    }
    checkCount(f, row->rule);
    checkDefaults(f);
    return 0;
}

} // namespace kvfront
