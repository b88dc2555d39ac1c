// The register allocators: global allocation by graph colouring (from level 1) and block-local
// allocation (level 0).

#pragma once

#include "compiler/lcg/GlobalAllocation.h"
#include "compiler/lcg/LocalAllocation.h"
