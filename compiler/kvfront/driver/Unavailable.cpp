// The fatal report of a kvfront pass that this build does not contain yet.

#include "compiler/kvfront/driver/Unavailable.h"

#include <string>

namespace kvfront {

void Unavailable(const char *pass) {
    std::string text = std::string(pass) + " is not available in this build";
    PrintFatal(0, text.c_str());
    throw PassMissing{};
}

} // namespace kvfront
