// The pack records kept in tree-memory containers: a pack body of a kind and its elements, made
// for a pack parameter by the kind of that parameter.

#include "compiler/tree/TTTContainers.h"

#include "compiler/tree/Object.h"

#include <cassert>

namespace QOR::IRI {

PackBody::PackBody(EntityKindE kind, bool flag, unsigned count) : kind(kind), flag(flag) {
    elements.resize(count);
}

namespace {

EntityKindE kindOfParameter(SmallObject *parameter) {
    switch (parameter->kind) {
    case ObFormPar:
        return EK_FUNCTION_PARAMETERS;
    case ObTypedef:
        return EK_TYPES;
    case ObVar:
    case ObCnst:
        return EK_VALUES;
    default:
        assert(false &&
               "a pack parameter is a formal parameter, a typedef, a variable or a constant");
        return EK_NONE;
    }
}

} // namespace

PackBody::PackBody(SmallObject *parameter, bool flag, unsigned count)
    : PackBody(kindOfParameter(parameter), flag, count) {}

void PackInfo::setppb(SmallObject *parameter, bool flag) {
    body = new (AllocTTT) PackBody(parameter, flag, 0);
}

} // namespace QOR::IRI
