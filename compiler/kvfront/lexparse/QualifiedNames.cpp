// The qualified-name records and the specifier word.

#include "compiler/kvfront/lexparse/QualifiedNames.h"

#include "compiler/kvfront/driver/Messages.h"
#include "compiler/kvfront/lexparse/ExtendedLexer.h"
#include "compiler/kvfront/lexparse/GrammarSteps.h"

#include <utility>

namespace kvfront {

namespace {

QualifiedNameRecord current, saved, scratch;
// The class name of the class head whose base list is being read.
QualifiedNameRecord classHead;

struct SpecifierRow {
    const char *name;
    uint32_t bit;
    uint32_t excludes;
};
constexpr SpecifierRow specifierTable[] = {
#define SPECIFIER(name, bit, excludes) {name, bit, excludes},
#include "compiler/kvfront/lexparse/Specifiers.def"
#undef SPECIFIER
};
static_assert(sizeof specifierTable / sizeof *specifierTable == 27);

const SpecifierRow *rowOf(uint32_t bit) {
    for (const SpecifierRow &row : specifierTable)
        if (row.bit == bit)
            return &row;
    return nullptr;
}

// The scales that select rows, each with its rows in the order they are tried.
struct ScaleRows {
    uint32_t scale;
    uint32_t first, second;
};
constexpr ScaleRows scaleRows[] = {
    {0x1, 0x1, 0},
    {0x2, 0x2, 0},
    {0x3, 0x1, 0x2},
    {0x4, 0x4, 0},
    {0x8, 0x8, 0},
    {0xc, 0x4, 0x8},
    {0x10, 0x10, 0},
    {0x20, 0x20, 0},
    {0x40, 0x40, 0},
    {0x80, 0x80, 0},
    {0x100, 0x100, 0},
    {0x200, 0x200, 0},
    {0x400, 0x400, 0},
    {0x800, 0x800, 0},
    {0x1000, 0x1000, 0},
    {0x2000, 0x2000, 0},
    {0x4000, 0x4000, 0},
    {0x8000, 0x8000, 0},
    {0x10000, 0x10000, 0},
    {0x20000, 0x20000, 0},
    {0x40000, 0x40000, 0},
    {0x80000, 0x80000, 0},
    {0x100000, 0x100000, 0},
    {0x200000, 0x200000, 0},
    {0x400000, 0x400000, 0},
    {0x1000000, 0x1000000, 0},
    {0x2000000, 0x2000000, 0},
    {0x8000000, 0x8000000, 0},
    {0x10000000, 0x10000000, 0},
};

} // namespace

void StartQualifiedName(NameRecord *name) {
    current.count = 0;
    current.name = name;
}

void AddQualifier(Object scope) {
    if (current.count >= MaxQualifiers) {
        InternalErrorIn(nullptr, "too many qualifiers", "AddQualifier");
        return;
    }
    current.qualifiers[current.count++] = scope;
}

void SetQualifiedNameName(NameRecord *name) { current.name = name; }
QualifiedNameRecord *QualifiedName() { return &current; }
void SaveQualifiedName() { saved = current; }
void RestoreQualifiedName() { current = saved; }

void SwapQualifiedName() {
    scratch = current;
    current = saved;
    saved = scratch;
}

void ResetQualifiedNames() { current = saved = scratch = classHead = QualifiedNameRecord{}; }

QualifiedNameRecord *KeepClassHeadName() {
    classHead = current;
    return &classHead;
}

Object DeclareQualified(QualifiedNameRecord *record) {
    if (record == nullptr) {
        setObjWord2(CurrentBlock(), 0);
        return NewNamedObject(nullptr, 0);
    }
    // A friend written in a parameter (an error) leaves the parameter in its function's scope.
    int32_t scopeKind = CurrentScope() != nullptr ? objKind(CurrentScope()) : 0;
    bool parameter = scopeKind >= 6 && scopeKind <= 8;
    bool friendPending = FriendCount() > 0 && !parameter;
    Object friendClass = friendPending ? FindClassScope() : nullptr;
    int32_t toClose = 0;
    if (record->count > 0 || !friendPending) {
        if (record->count > 0)
            EndTemplateParams();
        for (; toClose < record->count; ++toClose) {
            Object scope = record->qualifiers[toClose];
            // A class declared but not defined has no scope to declare its members in.
            if (getBlock(scope) == nullptr) {
                Error(281, nullptr, getName(scope) != nullptr ? getName(scope) : "");
                break;
            }
            PushScope(scope);
            if (objKind(scope) == 9 && MemberOfOwnScopeOwner(scope) && CompleteMemberClass)
                CompleteMemberClass(scope);
        }
    } else {
        int32_t level = ScopeLevel();
        PushScope(DisplayScope(level > 0 ? level - 1 : 0));
        toClose = 1;
    }
    Object placeholder = NewNamedObject(record->name, 0);
    setObjWord2(CurrentBlock(), static_cast<Cell>(toClose));
    if (friendClass != nullptr)
        setCellPtr(placeholder, 3, friendClass);
    record->count = 0;
    record->name = nullptr;
    DropFriendCount();
    return placeholder;
}

intptr_t ScaleRow(uint32_t bit, intptr_t word) {
    const SpecifierRow *row = rowOf(bit);
    auto bits = static_cast<uint32_t>(word);
    if ((bits & row->bit) != 0) {
        Error(50, nullptr, row->name);
        return word;
    }
    if ((bits & row->excludes) != 0) {
        Error(51, nullptr, row->name);
        return word;
    }
    return static_cast<intptr_t>(bits | row->bit);
}

SpecifierWords AddSpec(intptr_t word, Object type, intptr_t scale, Object newType) {
    auto rawScale = static_cast<uint32_t>(scale);
    uint32_t defines = rawScale & DefinesBodyBit;
    rawScale &= ~DefinesBodyBit;
    Object resultType = type != nullptr ? type : newType;
    if (rawScale == MutableBit)
        return {static_cast<intptr_t>(static_cast<uint32_t>(word) | MutableBit | defines),
                resultType};
    const ScaleRows *rows = nullptr;
    for (const ScaleRows &candidate : scaleRows)
        if (candidate.scale == rawScale)
            rows = &candidate;
    if (rows == nullptr) {
        InternalErrorIn(nullptr, "incorrect type code in scale", "AddSpec");
        PlainMessage(12, "Scale: %ld\n", static_cast<long>(scale));
        return {word, type};
    }
    word = ScaleRow(rows->first, word);
    if (rows->second != 0)
        word = ScaleRow(rows->second, word);
    return {static_cast<intptr_t>(static_cast<uint32_t>(word) | defines), resultType};
}

} // namespace kvfront
