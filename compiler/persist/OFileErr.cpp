// The system's description of the last error, appended to I/O failures.

#include "compiler/persist/OFileErr.h"

#include "compiler/persist/FileIO.h"

namespace OFILE {

std::string OFileIOErr::addSystemMessage(const std::string &text) {
    char system[256];
    o_lastError(system, sizeof system);
    if (!system[0])
        return text;
    return text + "(" + system + ")";
}

} // namespace OFILE
