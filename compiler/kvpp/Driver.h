// kvpp's entry: the command line, the option flags, the -D and -U list, the message reporters and
// the run from start to exit.
//
// Every kvpp module reads the option flags and reports through `PpError` and `PpWarning`, which
// print through kvfront's source printer with the name and line of the current input. A run ends
// by throwing `PpExit` with the exit status; `RunKvpp` catches it and returns the status.
#pragma once

#include <cstdint>
#include <string>

namespace kvpp {

// The option flags, all false at start.
extern bool KeepComments;   // -C
extern bool NoSystemDirs;   // -F
extern bool NoLineMarkers;  // -P
extern bool ShortNames;     // -T: eight significant characters in names
extern bool ShowBanner;     // -V
extern bool NoGarbageCheck; // -o: no "garbage after" warning

// Ends the run with the status.
struct PpExit {
    int status;
};

// Error at the current line of the current input; the text follows the message and a blank.
void PpError(int code, const char *text);
// The same as a warning, printed only while warnings are on.
void PpWarning(int code, const char *text);
// A warning with a message text already formatted.
void PpWarningText(const char *message, const char *text);
// An error, then the end of the run with status 1.
[[noreturn]] void PpFatal(int code, const char *text);
// Error 8 "for malloc", then the end of the run with status 1.
[[noreturn]] void PpOutOfMemory();
// The text of a message code, or "" outside the table.
const char *PpMessageText(int code);

// Records a -D (kind 1) or -U (kind 0) argument, in command-line order.
void AddDefineOption(const char *text, int kind);
// Applies the options, opens the output and then the input (none: standard input).
void StartPreprocess(const char *input, const char *output);

// The whole program: the command line in, the exit status out.
int RunKvpp(int argc, char **argv);

} // namespace kvpp
