// The section stamp of the generated objects: the code and data section names that the chip's
// section pragmas select, and the operations that put them on every function and global variable
// the generator makes. Empty names mean the default sections.

#pragma once

#include <string>

namespace QOR::ICI {
class Function;
class Variable;
} // namespace QOR::ICI

namespace QOR::LCG::KV {

// Process-wide, empty at start, changed only by the chip's section pragmas.
extern std::string codeSegment;
extern std::string dataSegment;

} // namespace QOR::LCG::KV

namespace QOR::HCG {

// The selected data section becomes the variable's segment; nothing when none is selected.
void updatePlatformData(ICI::Variable *variable);
// The same with the code section for a function.
void updatePlatformData(ICI::Function *function);

} // namespace QOR::HCG
