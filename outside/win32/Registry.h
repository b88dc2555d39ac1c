// The registry that the debugger and its target libraries keep their settings in, as a small
// store of files under the user's configuration directory.
//
// Two roots, the current user's and the local machine's, each a tree of keys with named values
// (32-bit numbers and zero-terminated texts). Key and value names compare without regard to
// case; values enumerate in the order they were made, subkeys by name. Every change is written
// through to the root's file at once (a new file renamed over the old one), so a change that
// cannot be stored is refused and nothing of it stays. The files lie in
// $XDG_CONFIG_HOME/korvane, or $HOME/.config/korvane when that is not set: "registry-user" and
// "registry-machine". A file that is not a store is not overwritten; every operation on its root
// then answers ERROR_REGISTRY_CORRUPT.
#pragma once

#include <cstdint>
#include <string>

namespace w32 {

using LONG = int32_t;
using DWORD = uint32_t;

// Result codes: 0 on success, else the system's error code.
enum : LONG {
    ERROR_SUCCESS = 0,
    ERROR_FILE_NOT_FOUND = 2,
    ERROR_ACCESS_DENIED = 5,
    ERROR_INVALID_HANDLE = 6,
    ERROR_INVALID_DATA = 13,
    ERROR_WRITE_FAULT = 29,
    ERROR_INVALID_PARAMETER = 87,
    ERROR_MORE_DATA = 234,
    ERROR_NO_MORE_ITEMS = 259,
    ERROR_REGISTRY_CORRUPT = 1015,
    ERROR_KEY_DELETED = 1018,
};

// Value types.
enum : DWORD { REG_NONE = 0, REG_SZ = 1, REG_DWORD = 4 };

// Access rights of an open key.
enum : DWORD {
    KEY_READ = 1,
    KEY_SET_VALUE = 2,
    KEY_CREATE_SUB_KEY = 4,
    KEY_WRITE = KEY_SET_VALUE | KEY_CREATE_SUB_KEY,
    KEY_ALL_ACCESS = KEY_READ | KEY_WRITE,
};

struct RegKey;
using HKEY = RegKey *;

extern const HKEY HKEY_CURRENT_USER;
extern const HKEY HKEY_LOCAL_MACHINE;

// Paths are key names joined by backslashes, relative to `parent`; an empty path is the parent
// itself. A key opened or created must be closed with RegCloseKey.
LONG RegOpenKey(HKEY parent, const char *path, DWORD access, HKEY *key);
// Makes the keys of the path that are missing; `created` tells whether the last one was new.
LONG RegCreateKey(HKEY parent, const char *path, DWORD access, HKEY *key, bool *created);
LONG RegCloseKey(HKEY key);

// With `data` null only the type and size are answered; a buffer smaller than the value gives
// ERROR_MORE_DATA with `size` set to what is needed. A null or empty name is the key's default
// value.
LONG RegQueryValue(HKEY key, const char *name, DWORD *type, void *data, DWORD *size);
LONG RegSetValue(HKEY key, const char *name, DWORD type, const void *data, DWORD size);
LONG RegDeleteValue(HKEY key, const char *name);

// Value number `index`: `nameSize` holds the name buffer's size in characters and receives the
// name's length; `data` may be null (then only `dataSize` is answered). ERROR_NO_MORE_ITEMS past
// the last value.
LONG RegEnumValue(HKEY key, DWORD index, char *name, DWORD *nameSize, DWORD *type, void *data,
                  DWORD *dataSize);
// Subkey number `index`, as RegEnumValue names its values.
LONG RegEnumKey(HKEY key, DWORD index, char *name, DWORD *nameSize);
// Counts and longest lengths (names without their terminator, data in bytes); any may be null.
LONG RegQueryInfoKey(HKEY key, DWORD *subKeys, DWORD *maxSubKeyLength, DWORD *values,
                     DWORD *maxValueNameLength, DWORD *maxValueLength);

// The system's text for a result code.
std::string FormatMessage(LONG code);
// The directory the store's files are in.
std::string RegistryDirectory();

} // namespace w32
