// What the scripted operator typing of the overloading tests was asked: the operand type pairs.
#pragma once

#include "compiler/tree/TypeElem.h"

#include <utility>
#include <vector>

namespace QOR::FEC::testing {
extern std::vector<std::pair<IRI::TypeElem *, IRI::TypeElem *>> operatorTypingAsked;
}
