// What the type foundations use of the scope display: the owners of its open levels.

#pragma once

#include <cstdint>

namespace QOR::IRI {
struct SmallObject;
}

namespace QOR::FEC {

// The innermost level of the display; 0 is the global scope.
int CurrentLevel();
// The owner object of a display level.
IRI::SmallObject *DisplayScope(int level);
// The number of scopes opened per display level, and the innermost level.
extern int32_t Depths[];
extern int32_t Level;

} // namespace QOR::FEC
