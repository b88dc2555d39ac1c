// kvgen, the code generator of kvcc's older compile path: it reads the intermediate code that
// kvfront writes and writes chip assembly for kvasm.
#pragma once

#include <ostream>

namespace kvgen {

// kvgen [-q] FILE.ic -o<FILE.asm>: 0 with the assembly written; 1 after any error, with a
// message on `err` and no output file.
int runKvgen(int argc, char **argv, std::ostream &err);

} // namespace kvgen
