// Scripted fakes of the services the type foundations need from subsystems not built yet: a
// test states which classes can be laid out or instantiated, which expressions have which
// constant values and which classes are open in the scope display.

#pragma once

#include "compiler/tree/BlockTables.h"

#include <cstdint>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace QOR::FEC::testing {

struct FakeLayout {
    int32_t size = 0; // bits
    int32_t alignment = 0;
    int32_t packed = 0;
    IRI::SmallObject *destructor = nullptr;
    bool virtualBases = false;
};

struct Neighbours {
    std::map<IRI::SmallObject *, FakeLayout> layouts;
    std::set<IRI::SmallObject *> instantiable;
    std::map<IRI::Node *, int64_t> constants;
    std::set<IRI::Node *> dependent;
    std::vector<IRI::SmallObject *> display;
    std::vector<std::pair<IRI::Node *, IRI::TypeElem *>> conversions;
};

// The fakes' script; cleared by each fixture.
Neighbours &neighbours();

// A conversion insertion that records the conversion and leaves the tree alone; the promotions
// tests install it in the insertion's hook.
IRI::Node *fakeSoftConversion(IRI::Node *node, IRI::TypeElem *type, bool inPlace);

} // namespace QOR::FEC::testing
