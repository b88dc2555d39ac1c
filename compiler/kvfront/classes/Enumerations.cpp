// Enumerations: the enum head read after the keyword, the enumerators of a body, their values
// and the underlying type chosen when the body closes.
//
// An enumerator's value is an x64 kept in its record; while no value is known the record holds
// none, and the one shared unset record stands for that state where the grammar passes a
// previous value along (also as the previous value of the first enumerator). A value that
// depends on a template parameter stays a tree.

#include "compiler/kvfront/classes/Classes.h"
#include "compiler/kvfront/driver/Messages.h"
#include "compiler/kvfront/driver/TokenCodes.h"
#include "compiler/kvfront/expr/TypeNames.h"
#include "compiler/kvfront/lexparse/ExtendedLexer.h"
#include "compiler/kvfront/lexparse/GrammarSteps.h"
#include "compiler/kvfront/numbers/Folding.h"
#include "compiler/kvfront/tables/Lookup.h"
#include "compiler/kvfront/tables/PredefinedNames.h"
#include "compiler/kvfront/tables/SyntaxTree.h"
#include "compiler/kvfront/tables/TypeChains.h"

#include <algorithm>

namespace kvfront {

namespace {

// The parser token of an enum head without a body.
constexpr int32_t ElaboratedEnum = 304;

// Cells of an enumeration (kind 13) and of an enumerator (kind 14).
constexpr int EnumOwnerCell = 6, EnumMadeCell = 9, FirstEnumeratorCell = 10, UnderlyingCell = 11;
// The enumerators of one enumeration form a chain: the enumeration's first-enumerator cell holds
// the head, and this cell of each enumerator holds the next one.
constexpr int EnumeratorTreeCell = 7, NextEnumeratorCell = 9;

x64 unsetValue{};
// The enumeration whose body is being read and the tail of its chain. EnumHead sets them only for
// a body it accepts, so a skipped body leaves both as they were.
Object currentEnum = nullptr;
Object lastEnumerator = nullptr;

const char *nameText(NameRecord *name) { return name != nullptr ? name->text : ""; }

// Leaves the closing brace of a body current: the grammar reads it as the end of the body.
void skipBody() {
    // Starts inside the body, so the caller must already have moved past the opening brace. In "{
    // A { B } C }" the inner pair takes depth to 1 and back to 0, and the last brace, met at depth
    // 0, ends the loop without being passed.
    for (int depth = 0;;) {
        int32_t code = CurrentLexToken();
        if (code == tok::EndOfInput)
            Fatal(4, nullptr);
        if (code == tok::RightBrace && depth == 0)
            return;
        if (code == tok::LeftBrace)
            ++depth;
        else if (code == tok::RightBrace)
            --depth;
        SaveLexPosition();
    }
}

Object newEnum(NameRecord *name) {
    // An enumeration without a name is made with NewObject rather than declared, so error paths
    // can ask for one without disturbing an object that already holds the name.
    Object e = name != nullptr ? DeclareObject(name, 13) : NewObject(CurrentBlock(), 13);
    setCellPtr(e, EnumOwnerCell, blockOwner(CurrentBlock()));
    setCellInt(e, EnumMadeCell, -1);
    setForward(e, 1);
    return e;
}

// A body that cannot be read as this enumeration's: skipped, the head answers as defined.
int32_t skippedBody(TokenValue *value, Object e) {
    // The body's enumerators never reach DeclareEnumerator, so the chain of the object handed back
    // stays unchanged.
    skipBody();
    value->extra = reinterpret_cast<intptr_t>(e);
    return xlxm::EnumSpecifier;
}

} // namespace

int32_t EnumHead(TokenValue *value) {
    bool global = AcceptToken(tok::ColonColon) != 0;
    NameRecord *name = nullptr;
    if (CurrentLexToken() == tok::Identifier) {
        name = CurrentTokenName();
        SaveLexPosition();
        if (CurrentLexToken() == tok::ColonColon) {
            // A qualified name is not resolved. The head answers with a fresh placeholder
            // enumeration carrying the predefined error name, so the grammar still receives an
            // object of kind 13.
            Error(74, nullptr, nameText(name));
            Object error = NewObject(CurrentBlock(), 13);
            setCellPtr(error, 1, PredefinedName(Pn::ErrorObject));
            value->extra = reinterpret_cast<intptr_t>(error);
            return ElaboratedEnum;
        }
    }
    if (name != nullptr) {
        // A body defines the enumeration in this scope; a reference may name an outer one.
        Block block = global ? getBlock(DisplayScope(0)) : CurrentBlock();
        int32_t status = 0;
        Object found = global || CurrentLexToken() == tok::LeftBrace
                           ? LookupInBlock(block, nullptr, name, 0)
                           : LookupInDisplay(name, 0, &status);
        // With a body this is a redefinition: the message is given and the first definition keeps
        // its enumerators. Without one it is a plain reference to the enumeration found.
        if (found != nullptr && objKind(found) == 13) {
            if (CurrentLexToken() == tok::LeftBrace) {
                Error(40, nullptr, nameText(name));
                SaveLexPosition();
                return skippedBody(value, found);
            }
            value->extra = reinterpret_cast<intptr_t>(found);
            return ElaboratedEnum;
        }
        if (found != nullptr) {
            if (CurrentLexToken() == tok::LeftBrace) {
                if (objKind(found) != 0)
                    Error(20, nullptr, nameText(name), CurrentScopeText());
                SaveLexPosition();
                return skippedBody(value, newEnum(nullptr));
            }
            Error(51, nullptr, nameText(name));
            value->extra = reinterpret_cast<intptr_t>(found);
            return ElaboratedEnum;
        }
        if (global)
            Error(156, nullptr, nameText(name));
    }
    // Reached for a nameless head and for a name that was not found, with or without a body; a
    // missing brace is left to ExpectToken. The two pointers must be set before the first
    // enumerator is declared.
    Object e = newEnum(name);
    currentEnum = e;
    lastEnumerator = nullptr;
    value->extra = reinterpret_cast<intptr_t>(e);
    ExpectToken(tok::LeftBrace);
    return xlxm::EnumSpecifier;
}

Object DeclareEnumerator(NameRecord *name) {
    // A duplicate answers null and leaves the chain alone; SetEnumeratorValue accepts that null
    // and merely frees the initializer.
    if (name != nullptr && LookupInBlock(CurrentBlock(), nullptr, name, 0) != nullptr) {
        Error(20, nullptr, nameText(name), CurrentScopeText());
        return nullptr;
    }
    Object enumerator = NewNamedObject(name, 14);
    // For { A, B } the enumeration's cell gets A, then A's next cell gets B. Linking happens
    // before any value is known, so an enumerator whose initializer is refused still stays in the
    // chain.
    if (currentEnum != nullptr) {
        if (lastEnumerator == nullptr)
            setCellPtr(currentEnum, FirstEnumeratorCell, enumerator);
        else
            setCellPtr(lastEnumerator, NextEnumeratorCell, enumerator);
    }
    lastEnumerator = enumerator;
    return enumerator;
}

intptr_t UnsetEnumValue() { return reinterpret_cast<intptr_t>(&unsetValue); }

intptr_t EnumeratorValueRecord(Object enumerator) {
    // An enumerator whose value is only a tree also answers with the unset record, so the caller
    // has to look at EnumeratorValueTree as well.
    x64 *value = enumerator != nullptr ? cellPtr<x64>(enumerator, EnumeratorValueCell) : nullptr;
    return value != nullptr ? reinterpret_cast<intptr_t>(value) : UnsetEnumValue();
}

Node *EnumeratorValueTree(Object enumerator) {
    return enumerator != nullptr ? cellPtr<Node>(enumerator, EnumeratorTreeCell) : nullptr;
}

// Takes over the initializer's tree: it is either freed or, for a dependent value, kept in the
// enumerator.
void SetEnumeratorValue(Object enumerator, Node *value) {
    if (enumerator == nullptr) {
        FreeTree(value, true);
        return;
    }
    // DeclareHere is called only now, when the initializer's tree is already built. An enumerator
    // named like the current class is not declared, yet its value is still worked out below.
    if (CurrentClassIs(getObjName(enumerator)) != nullptr)
        Error(267, nullptr, nameText(getObjName(enumerator)));
    else
        DeclareHere(enumerator);
    if (value == nullptr)
        return;
    ConstValue folded{};
    FoldExpression(&folded, value);
    switch (folded.kind) {
    case IntegerConstant: {
        auto *record = static_cast<x64 *>(TableAlloc(sizeof(x64)));
        *record = folded.integer;
        setCellPtr(enumerator, EnumeratorValueCell, record);
        FreeTree(value, true);
        return;
    }
    case DependentConstant:
        // The tree now belongs to the enumerator, so this path must not reach the FreeTree at the
        // end.
        setCellPtr(enumerator, EnumeratorTreeCell, value);
        return;
    case NotConstant:
        Error(150, nullptr, "in enumerator");
        break;
    default:
        Error(330, nullptr, "enumerator initializer");
        break;
    }
    // A refused initializer leaves both value cells empty, so ImplicitEnumeratorValue treats the
    // enumerator as if it had none.
    FreeTree(value, true);
}

void ImplicitEnumeratorValue(intptr_t previousValue, Node *previousTree, Object enumerator,
                             Object enumeration) {
    // Set before the early return, so that enumerators with explicit values get their type here
    // too.
    setType(enumerator, CopyType(MakeChain({tpEnum, reinterpret_cast<TpWord>(enumeration)})));
    if (cellPtr<x64>(enumerator, EnumeratorValueCell) != nullptr ||
        EnumeratorValueTree(enumerator) != nullptr)
        return;
    // A tree takes precedence over the previous value. It is copied because the previous
    // enumerator keeps its own: after A = N, B becomes N + 1 and C becomes (N + 1) + 1.
    if (previousTree != nullptr) {
        Node *sum = MakeBinaryNode(NewNode(9), CopyTree(previousTree), MakeIntConstNode(1));
        setCellPtr(enumerator, EnumeratorTreeCell, sum);
        return;
    }
    auto *record = static_cast<x64 *>(TableAlloc(sizeof(x64)));
    auto *previous = reinterpret_cast<const x64 *>(previousValue);
    // The unset record is recognized by address, not by content, so an explicit 0 before this
    // enumerator still counts and gives 1. Without a previous value nothing is written, and the
    // first enumerator's 0 depends on TableAlloc handing out cleared memory.
    if (previous != &unsetValue && previous != nullptr) {
        *record = *previous;
        x64inc(record);
    }
    setCellPtr(enumerator, EnumeratorValueCell, record);
}

void EnumUnderlyingType(Object enumeration) {
    int32_t width = 0;
    bool negative = false;
    for (Object e = FirstEnumerator(enumeration); e != nullptr; e = NextEnumerator(e)) {
        const x64 *value = cellPtr<x64>(e, EnumeratorValueCell);
        // Values that are still trees have no record and do not influence the choice; with no
        // known value at all the width stays 0 and the type is int.
        if (value == nullptr)
            continue;
        negative = negative || x64tst(value) < 0;
        width = std::max(width, x64hibit(value) + 1);
    }
    // For non-negative values, a largest value of 0x7FFFFFFF has width 31 and stays int, while
    // 0x80000000 has width 32 and takes tpUInt. A negative value beside width 32 needs tpLong, as
    // an unsigned type could not hold it. What fits none of the types falls back to int with a
    // warning.
    TpWord code = tpInt;
    if (width == 32)
        code = negative ? tpLong : tpUInt;
    else if (width > 32 && width < 64)
        code = tpLong;
    else if (width == 64 && !negative)
        code = tpULong;
    else if (width >= 64) {
        Warning(385, nullptr);
        code = tpInt;
    }
    setCellInt(enumeration, UnderlyingCell, static_cast<int32_t>(code));
    // Finishing an enumeration other than the open one must not end the open one's chain.
    if (enumeration == currentEnum) {
        currentEnum = nullptr;
        lastEnumerator = nullptr;
    }
}

void InstallEnumerations() {
    LexServices.enumHead = EnumHead;
    LexServices.enumerator = DeclareEnumerator;
    currentEnum = nullptr;
    lastEnumerator = nullptr;
}

} // namespace kvfront
