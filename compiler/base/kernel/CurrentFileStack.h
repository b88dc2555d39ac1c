// The include-file stack of the running compilation.
//
// The front end bound to the file system creates the stack when it opens the main source and
// deletes it when the main source closes; the scanner reads its position from the top file.

#pragma once

#include "compiler/base/files/FileStack.h"

namespace QOR::FEC {

using FrontEndFileStack = FileStackForFE<FST::FileStackIS>;

// Null while no main source is open.
extern FrontEndFileStack *fileStack;

} // namespace QOR::FEC

namespace QOR {

inline FEC::FrontEndFileStack *&fileStack = FEC::fileStack;

} // namespace QOR
