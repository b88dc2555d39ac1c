// Containers whose storage lives in a tree: the front end's vectors and small sets, and the
// small records kept in them. Storage comes from the stack allocator of the tree that was current
// when a container was built and goes with that tree; a container must not outlive its tree.
// Growth leaves the old storage in the tree.
#pragma once

#include "compiler/base/memory/Allocator.h"
#include "compiler/tree/TTT.h"
#include "compiler/tree/TreeMemory.h"

#include <cassert>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace QOR::IRI {

struct SmallObject;
struct Node;
class TypeElem;

template <class T> using TTTAllocator = MMF::Allocator<T, MMF::StackAlloc>;

inline MMF::StackAlloc &currentTreeAlloc() {
    TTT *tree = TTT::get_ttt();
    assert(tree != nullptr && "tree containers draw from the current tree");
    return *tree->getAlloc();
}

// A vector in the memory of the tree current at construction. Copies keep the source's tree;
// assignment keeps the target's.
template <class T> class TTTVector : public std::vector<T, TTTAllocator<T>> {
public:
    using Base = std::vector<T, TTTAllocator<T>>;

    TTTVector() : Base(TTTAllocator<T>(currentTreeAlloc())) {}
    TTTVector(const TTTVector &) = default;
    TTTVector &operator=(const TTTVector &) = default;
};

// A vector used as a set: no duplicates (compared with ==), in order of first insertion.
template <class T> class TTTSmallSet : public TTTVector<T> {
public:
    using iterator = typename TTTVector<T>::iterator;

    iterator find(const T &value) {
        iterator it = this->begin();
        while (it != this->end() && !(*it == value))
            ++it;
        return it;
    }

    std::pair<iterator, bool> insert(const T &value) {
        iterator it = find(value);
        if (it != this->end())
            return {it, false};
        this->push_back(value);
        return {this->end() - 1, true};
    }
};

// One candidate of overload resolution.
struct FuncInfo {
    FuncInfo(SmallObject *function, SmallObject *second) : function(function), second(second) {}

    SmallObject *function;
    SmallObject *second; // the object through which the candidate was reached
    void *resolution = nullptr;
};

// A type or a tree node; its user knows which.
struct ObjectTreeOrType {
    ObjectTreeOrType() = default;
    ObjectTreeOrType(TypeElem *type) : value(type) {}
    ObjectTreeOrType(Node *node) : value(node) {}

    TypeElem *type() const { return static_cast<TypeElem *>(value); }
    Node *node() const { return static_cast<Node *>(value); }

    void *value = nullptr;
};

enum EntityKindE : int32_t { EK_NONE = 0, EK_FUNCTION_PARAMETERS = 1, EK_TYPES = 2, EK_VALUES = 3 };

// The elements of one parameter pack.
struct PackBody {
    PackBody() = default;
    PackBody(EntityKindE kind, bool flag, unsigned count);
    // The kind follows the parameter: formal parameter, typedef, or variable or constant.
    PackBody(SmallObject *parameter, bool flag, unsigned count);
    PackBody(const PackBody &) = default;
    PackBody &operator=(const PackBody &) = default;

    TTTVector<ObjectTreeOrType> elements;
    EntityKindE kind = EK_NONE;
    bool flag = false;
};

// The state of one pack during template processing: index -2 is inactive.
struct PackInfo {
    PackInfo() = default;
    PackInfo(PackBody *body, int index) : index(index), body(body) {}

    bool active() const { return index >= -1; }
    void desactivate() { index = -2; }
    void clear() { body = nullptr; }
    // A new body for the parameter; the old one stays in tree memory.
    void setppb(SmallObject *parameter, bool flag);

    int32_t index = -2;
    int32_t second = 0;
    PackBody *body = nullptr;
};

enum LambdaCaptureMode : int32_t { LCM_NONE = 0, LCM_BY_COPY = 1, LCM_BY_REFERENCE = 2 };

// One lambda under analysis.
struct LambdaDescriptor {
    LambdaDescriptor() = default;
    LambdaDescriptor(const LambdaDescriptor &) = default;

    SmallObject *owner = nullptr; // the closure class
    uintptr_t word = 0;           // the capture default, a LambdaCaptureMode
    int32_t count = 0;            // the explicit captures met so far
    // The captured parameter packs with their modes.
    TTTVector<std::pair<SmallObject *, LambdaCaptureMode>> captures;
    // Each captured object (null for this) and the closure member that holds it, in the tree's
    // memory like the descriptor itself, whose destructor never runs.
    using StandIn = std::pair<SmallObject *const, SmallObject *>;
    std::map<SmallObject *, SmallObject *, std::less<SmallObject *>, TTTAllocator<StandIn>>
        standIns{TTTAllocator<StandIn>(currentTreeAlloc())};
    // The member-initialiser list (a node), the call function (an object), the list of the
    // closure constructor's arguments (a node) and the closure constructor (an object).
    uintptr_t words[4] = {};
    TypeElem *last = nullptr; // the deduced return type
};

// One slot of a virtual-function table.
struct VTEntry {
    SmallObject *introducer; // the function that introduced the slot
    SmallObject *overrider;  // the final overrider for the class
};

// The virtual-function table of one class, placed in tree memory.
struct ClassVirtualTable {
    // The two words are the class layout's; they start unset.
    ClassVirtualTable() : slots(TTTAllocator<VTEntry>(currentTreeAlloc())) {}
    ~ClassVirtualTable() = default;

    int32_t first;
    int32_t second;
    std::vector<VTEntry, TTTAllocator<VTEntry>> slots;
};

} // namespace QOR::IRI
