// The one-time guards of local statics: a guard word tested before the object's dynamic
// initialisation and set by it, and tested again before its destruction at the end of the
// program.
//
// The pieces are texts of buffered records; the data-definition layer puts the object's
// initialisation or destruction code between the first and the second piece.

#include "compiler/kvfront/driver/MemPools.h"
#include "compiler/kvfront/driver/SymbolRecords.h"
#include "compiler/kvfront/gen/Generation.h"
#include "compiler/kvfront/tables/TypeCompare.h"

#include <map>
#include <string>

namespace kvfront {

namespace {

// The guard names that declarations keep for their termination code.
std::map<const Node *, std::string> guardNames;

// 109;0; 81;4; 2;0;0;4;guard 4;value;0;4; 4;label;0;4;: skip to the label when the guard holds
// the value.
void skipWhenGuardIs(const std::string &guard, int32_t value, Label *label) {
    PutBinaryB(109, 0);
    PutBinaryB(81, 4);
    PutObjectOperandB(0, 4, guard.c_str());
    PutConstantB(value, 4, nullptr);
    PutConstantB(LabelNumber(label), 4, nullptr);
}

void setGuard(const Node *place, const std::string &guard, int32_t value) {
    SourcePlace at = NodePlace(place);
    PutLineB(&at);
    PutAssignB(4);
    PutObjectOperandB(0, 4, guard.c_str());
    PutConstantB(value, 4, nullptr);
}

} // namespace

const char *GuardName(const Node *declaration) {
    auto found = guardNames.find(declaration);
    return found != guardNames.end() ? found->second.c_str() : nullptr;
}

void GuardedInitBegin(Node *declaration, char **first, char **second, bool keepName,
                      bool alreadyGuarded, bool twoStep) {
    auto *object = static_cast<Object>(declaration->object);
    std::string guard;
    if (alreadyGuarded && GuardName(declaration) != nullptr) {
        guard = GuardName(declaration);
    } else if (DataContext.commonBlock && object == DataContext.object) {
        // A common block's guard is a common block too, named after the object's label.
        guard = NextCommonBlockName() + "__init";
        DefineGuardWord(guard.c_str());
    } else if (CurrentFunction() != nullptr && object != nullptr && getModName(object) != nullptr) {
        guard = std::string(getModName(object)) + "__init";
        DefineGuardWord(guard.c_str());
    } else {
        char *name = NewLabelName();
        guard = name;
        MemFree(name, 20);
        DefineGuardWord(guard.c_str());
    }
    Label *skip = alreadyGuarded ? nullptr : NewLabel();
    SourcePlace at = NodePlace(declaration);
    if (skip != nullptr) {
        PutLineB(&at);
        skipWhenGuardIs(guard, 1, skip);
    }
    setGuard(declaration, guard, twoStep ? 2 : 1);
    *first = FlushLines();
    if (skip != nullptr) {
        PutLabelRecord(LabelNumber(skip));
        if (twoStep)
            setGuard(declaration, guard, 1);
        FreeLabel(skip);
    }
    *second = FlushLines();
    if (keepName)
        guardNames[declaration] = guard;
}

void GuardedTermBegin(Node *declaration, char **first, char **second) {
    const char *kept = GuardName(declaration);
    std::string guard = kept != nullptr ? kept : "";
    Label *end = NewLabel(), *middle = NewLabel();
    SourcePlace at = NodePlace(declaration);
    PutLineB(&at);
    skipWhenGuardIs(guard, 0, end);
    PutLabelRecord(LabelNumber(middle));
    *first = FlushLines();
    PutLabelRecord(LabelNumber(end));
    *second = FlushLines();
    FreeLabel(end);
    FreeLabel(middle);
    guardNames.erase(declaration);
}

} // namespace kvfront
