// The computed operations of the object access class: property test and the value cells of
// enumerators and constants, kept as 64-bit emulated integers in tree memory.

#include "compiler/tree/TTTObjects.h"

#include "compiler/base/numeric/x64.h"
#include "compiler/tree/TreeMemory.h"

namespace QOR::IRI {

namespace {

// A new cell in the current tree holding the decimal text.
long long *parsedCell(const std::string &text) {
    x64_t value = 0;
    atox64(&value, text.c_str());
    return PlaceForeverX64(&value);
}

std::string cellText(long long *cell) {
    x64_t value = cell != nullptr ? *cell : 0;
    char buffer[X64TOA_BUFFER_SIZE];
    return x64toa(&value, buffer);
}

} // namespace

bool TTTObjects::isProperty(SmallObject *o) {
    return o != nullptr && (o->kind == ObVarMemb || o->kind == ObAcc) &&
           ::QOR::IRI::getPropertyInfo(o) != nullptr;
}

void TTTObjects::setEnumConstValueString(SmallObject *e, const std::string &text) const {
    LockCurrentTTT lock(tree_);
    ::QOR::IRI::setEnumConstValue(e, parsedCell(text));
}

std::string TTTObjects::getEnumConstValueString(SmallObject *e) {
    return cellText(::QOR::IRI::getEnumConstValue(e));
}

void TTTObjects::setCnstValueString(SmallObject *c, const std::string &text) const {
    LockCurrentTTT lock(tree_);
    ::QOR::IRI::setCnstValueInt(c, parsedCell(text));
}

std::string TTTObjects::getCnstValueString(SmallObject *c) {
    return cellText(::QOR::IRI::getCnstValueInt(c));
}

void TTTObjects::setEnumConstValue(SmallObject *e, int value) const {
    LockCurrentTTT lock(tree_);
    x64_t cell = 0;
    itox64(&cell, value);
    ::QOR::IRI::setEnumConstValue(e, PlaceForeverX64(&cell));
}

int TTTObjects::getEnumConstValue(SmallObject *e) {
    long long *cell = ::QOR::IRI::getEnumConstValue(e);
    if (cell == nullptr)
        return 0;
    x64_t value = *cell;
    int low = 0;
    x64toi(&value, &low);
    return low;
}

} // namespace QOR::IRI
