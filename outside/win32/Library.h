// Loading shared libraries at run time: a module handle per loaded library with a load count,
// its entry points looked up by name, and the file name it was loaded from.
//
// Each LoadLibrary of a path adds one to the count of its module and each FreeLibrary takes
// one away; the library leaves the process when the count reaches 0. Paths are used as given:
// a path with a slash names a file, a bare name is looked for by the system's search.
#pragma once

#include <string>

namespace w32 {

struct Module;
using HMODULE = Module *;

// Null when the library cannot be loaded; LastLoadError tells why.
HMODULE LoadLibrary(const char *path);
// False for a handle that is not loaded.
bool FreeLibrary(HMODULE module);
void *GetProcAddress(HMODULE module, const char *name);
// The full file name of the loaded library; empty for a handle that is not loaded.
std::string GetModuleFileName(HMODULE module);
// The full file name of the module (program or library) that holds `address`.
std::string ModuleFileNameOf(const void *address);
// The module's load count, 0 for a handle that is not loaded.
int ModuleLoadCount(HMODULE module);
std::string LastLoadError();

} // namespace w32
