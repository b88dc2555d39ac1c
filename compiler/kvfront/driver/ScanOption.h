// kvfront's command-line scanner, which behaves as POSIX getopt.
//
// The scan state lives in globals and starts at word 1. Scanning stops at the first word that
// does not begin with '-', at a lone "-", and at "--", which also moves the next index past every
// word so that no operand follows. A letter outside the option string gives warning 411 and '?';
// a missing argument gives warning 412 and '?' (':' when the string begins with ':'). A letter
// followed by "::" takes an argument only when it is glued to the letter.
#pragma once

namespace kvfront {

// Index of the next word to scan.
extern int OptIndex;
// Position inside the current word; 0 when the next letter starts a new word.
extern int OptPosition;
// The argument of the option just returned, or none.
extern const char *OptArgument;
// The letter that was refused last.
extern int OptLetter;

// The next option letter, or -1 when the options end.
int ScanOption(int argc, char *const argv[], const char *options);
// Starts the scan again from word 1.
void ResetScanOption();

} // namespace kvfront
