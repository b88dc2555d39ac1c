// kvdbg's settings store: the two registry keys its settings lie under, the `Prefs` cursor
// through which windows, dialogs and the target-library manager read and write values, and the
// value helpers below it.
//
// The per-user base key is "Software\Arventa\Zolvar" under the current user; the machine-wide
// key is the same path and the debugger's product version under the local machine. A selector
// of 1 chooses the per-user key, any other value the machine-wide one. Value names follow one
// rule everywhere: a bare name is a value of the current key, "sub\key\name" a value of a
// subkey below it, and a name that starts with "\" is taken from the selected base.
#pragma once

#include "outside/win32/Registry.h"

#include <memory>
#include <string>

// The base key paths, set by the application at start-up.
void SetSettingsKeys(const std::string &userPath, const std::string &machinePath);
const std::string &UserSettingsKey();
const std::string &MachineSettingsKey();

// The values of one open key, made by `Prefs::values`; closes its key when it goes.
struct PrefsValueList {
    PrefsValueList(w32::HKEY key, w32::DWORD count, w32::DWORD nameSize, w32::DWORD dataSize);
    ~PrefsValueList();
    PrefsValueList(const PrefsValueList &) = delete;
    PrefsValueList &operator=(const PrefsValueList &) = delete;

    w32::HKEY key;
    w32::DWORD count;
    w32::DWORD nameSize; // the longest name plus one
    w32::DWORD dataSize; // the longest data
    std::unique_ptr<char[]> name;
    std::unique_ptr<unsigned char[]> data;
    w32::DWORD position = 0;
};

class Prefs {
public:
    explicit Prefs(int selector);

    // "\" the base; ".." one level up, never above the base; "\path" the base and that path;
    // any other path is appended below the current position; an empty path changes nothing.
    void cd(const char *path);
    const std::string &path() const { return path_; }

    // A new array (the caller frees it with delete[]) with the value, which must be stored with
    // `type`; a value of another type is ERROR_INVALID_DATA and nothing is returned. The result
    // is the system's error code, 0 on success.
    w32::LONG read(const char *name, unsigned char *&data, w32::DWORD &size, w32::DWORD type);
    // A 32-bit number stored as REG_DWORD of four bytes; anything else leaves `value` alone.
    w32::LONG readNumber(const char *name, uint32_t &value);
    w32::LONG write(const char *name, const void *data, w32::DWORD size, w32::DWORD type);
    // The value list of the key at `path` (as `cd`, the cursor stays); throws the system's
    // error code (a w32::LONG) when the key cannot be opened or asked.
    std::unique_ptr<PrefsValueList> values(const char *path);

private:
    w32::HKEY root() const;
    const std::string &base() const;
    // The key path and value name a value name stands for.
    void split(const char *name, std::string &key, std::string &value) const;

    int selector_;
    std::string path_;
};

// The same without a cursor: `name` is a value name, optionally after a key path and "\",
// relative to the selected base.
w32::LONG readValue(int selector, const char *name, unsigned char *&data, w32::DWORD &size,
                    w32::DWORD type);
w32::LONG writeValue(int selector, const char *name, const void *data, w32::DWORD size,
                     w32::DWORD type);
bool keyExists(int selector, const char *path);
// Copies every value and, recursively, every subkey of `source` to `path` below `root`,
// creating the keys. The first value or key that cannot be written ends the copy with its
// error code.
w32::LONG copyKeyTree(w32::HKEY source, w32::HKEY root, const char *path);
