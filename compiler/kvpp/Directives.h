// kvpp's directives: dispatch, conditional inclusion with its stack and skip depth, #include with
// its search of the include directories, #line and #error.
#pragma once

#include <string>

namespace kvpp {

// Above 0 while a false group is skipped.
extern int SkipDepth;

// Appends a user directory (-I).
void AddIncludeDir(const char *directory);
void FreeIncludeDirs();

// Carries out the directive whose text (after the "#", without the newline) is given.
void DoDirective(const std::string &text);

// A file's conditionals start above a mark; at its end the open ones are error 5.
void OpenCondLevel();
void CloseFileConds();

} // namespace kvpp
