// The include-file stack of the running compilation.

#include "compiler/base/kernel/CurrentFileStack.h"

namespace QOR::FEC {

FrontEndFileStack *fileStack = nullptr;

} // namespace QOR::FEC
