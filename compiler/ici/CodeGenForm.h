// The code-generation form of one translation unit as the compiler application sees it: the
// compilation unit with its debug information and text dump, and the instruction generators and
// processor description that the back-end factory creates.

#pragma once

#include "compiler/ici/CompilationUnit.h"
#include "compiler/ici/InstGenerator.h"
#include "compiler/ici/ProcessorSpecific.h"
