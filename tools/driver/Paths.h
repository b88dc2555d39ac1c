// File-name helpers of kvcc: quoting for display, base names, extensions and file identity.
#pragma once

#include <string>

namespace kvcc {

// The text as a shell would need it to stay one word: a text with a space that is not already
// quoted comes back inside double quotes. Only the -Snoexec display uses it; tools get every
// argument unquoted.
std::string QuotePathSpaces(const std::string &text);

// The name's last component (after the last "/" or "\"), cut before its last "." when that
// "." is not the component's first character.
std::string baseName(const std::string &name);

// The extension from the last "." of the name's last component on, or "" when that component
// has no "." after its first character.
std::string extensionOf(const std::string &name);

// A key that two names of the same file share: the resolved path where the file or its
// directory exists, else the name made absolute and normalised.
std::string fileIdentity(const std::string &name);

} // namespace kvcc
