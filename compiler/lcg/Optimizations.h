// The optimiser's passes over a whole compilation unit, each built by the back end's wrapper for
// one run: CFG cleanup, tail recursion, constant propagation, dead code, copy coalescing, partial
// redundancy, local value numbering and reassociation.

#pragma once

#include "compiler/lcg/CFGCleanup.h"
#include "compiler/lcg/Coalescing.h"
#include "compiler/lcg/ConstantPropagation.h"
#include "compiler/lcg/DeadCode.h"
#include "compiler/lcg/LocalValueNumbering.h"
#include "compiler/lcg/PartialRedundancy.h"
#include "compiler/lcg/Reassociation.h"
#include "compiler/lcg/TailRecursion.h"
