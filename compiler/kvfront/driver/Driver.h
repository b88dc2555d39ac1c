// kvfront's driver: the run from the command line to the exit status, and the small services
// many modules call (the pass number, the -g and -p flags, the extern "C" depth).
//
// kvfront [options] [input]: -V prints the banner, -X<key>=<value> sets a key of the -X table,
// -a is accepted, -g asks for stabs records (and turns inline expansion off), -o <path> names the
// output, -p marks every function head. Without an input it reads standard input, without -o it
// writes standard output. The status is 1 when an error was reported, else 0.
#pragma once

#include "compiler/kvfront/driver/Linkage.h"

#include <cstdint>

namespace kvfront {

// 1 from the initialisations to the end of the first pass, 2 in the second pass.
extern int CompilerPass;
extern int32_t OptionG;
extern int32_t OptionP;
// The single operand, or none for standard input.
extern const char *InputName;
// The name of the source file that kvpp read (file 2), or of the input itself (file 1).
extern const char *PrimarySourceName;

// The text -V prints, without a newline.
extern const char *const Banner;

// Runs kvfront over the command line and returns the exit status. Each call starts from the
// state of a new process.
int RunFrontEnd(int argc, char **argv);
// The first pass over the open source up to the end of its text: the tables and the support
// objects set up and the unit parsed.
void ReadUnit();

} // namespace kvfront
