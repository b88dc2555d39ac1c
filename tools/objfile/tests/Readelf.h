// Comparing what the library reads with what this machine's readelf prints.
#pragma once

#include <string>

namespace objtest {

// Whether gcc (with -m32) and readelf can be run here.
bool HaveGcc();
bool HaveReadelf();

// Runs a shell command; its standard output, and its standard error into `err`.
std::string Run(const std::string &command, std::string *err = nullptr);

// Checks, as GoogleTest expectations, that the sections and symbols the library reads from the
// file equal those readelf lists, and that readelf has nothing to complain about.
void ExpectSameAsReadelf(const std::string &path);

} // namespace objtest
