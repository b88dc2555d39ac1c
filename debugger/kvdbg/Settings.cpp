// The settings store: base keys, the Prefs cursor, the value helpers and the copy of a key tree.
#include "debugger/kvdbg/Settings.h"

#include <vector>

using namespace w32;

namespace {

std::string userKey = "Software\\Arventa\\Zolvar";
std::string machineKey = "Software\\Arventa\\Zolvar";

HKEY rootOf(int selector) { return selector == 1 ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE; }
const std::string &baseOf(int selector) { return selector == 1 ? userKey : machineKey; }

// "a\b\name" into the key path "a\b" and the value name "name".
void splitName(const std::string &name, std::string &key, std::string &value) {
    const size_t cut = name.rfind('\\');
    if (cut == std::string::npos) {
        key.clear();
        value = name;
    } else {
        key = name.substr(0, cut);
        value = name.substr(cut + 1);
    }
}

std::string join(const std::string &a, const std::string &b) {
    if (a.empty())
        return b;
    if (b.empty())
        return a;
    return a + "\\" + b;
}

LONG readAt(HKEY root, const std::string &keyPath, const std::string &name, unsigned char *&data,
            DWORD &size, DWORD type) {
    HKEY key = nullptr;
    LONG result = RegOpenKey(root, keyPath.c_str(), KEY_READ, &key);
    if (result != ERROR_SUCCESS)
        return result;
    DWORD stored = REG_NONE, needed = 0;
    result = RegQueryValue(key, name.c_str(), &stored, nullptr, &needed);
    if (result == ERROR_SUCCESS && stored != type)
        result = ERROR_INVALID_DATA;
    if (result == ERROR_SUCCESS) {
        auto buffer = std::make_unique<unsigned char[]>(needed ? needed : 1);
        DWORD got = needed;
        result = RegQueryValue(key, name.c_str(), &stored, buffer.get(), &got);
        // The value may have changed between the two reads.
        if (result == ERROR_SUCCESS && stored != type)
            result = ERROR_INVALID_DATA;
        if (result == ERROR_SUCCESS) {
            data = buffer.release();
            size = got;
        }
    }
    RegCloseKey(key);
    return result;
}

LONG writeAt(HKEY root, const std::string &keyPath, const std::string &name, const void *data,
             DWORD size, DWORD type) {
    HKEY key = nullptr;
    LONG result = RegCreateKey(root, keyPath.c_str(), KEY_WRITE, &key, nullptr);
    if (result != ERROR_SUCCESS)
        return result;
    result = RegSetValue(key, name.c_str(), type, data, size);
    RegCloseKey(key);
    return result;
}

} // namespace

void SetSettingsKeys(const std::string &userPath, const std::string &machinePath) {
    userKey = userPath;
    machineKey = machinePath;
}
const std::string &UserSettingsKey() { return userKey; }
const std::string &MachineSettingsKey() { return machineKey; }

PrefsValueList::PrefsValueList(HKEY key, DWORD count, DWORD nameSize, DWORD dataSize)
    : key(key), count(count), nameSize(nameSize), dataSize(dataSize),
      name(std::make_unique<char[]>(nameSize)),
      data(std::make_unique<unsigned char[]>(dataSize ? dataSize : 1)) {}

PrefsValueList::~PrefsValueList() { RegCloseKey(key); }

Prefs::Prefs(int selector) : selector_(selector), path_(baseOf(selector)) { path_.reserve(128); }

HKEY Prefs::root() const { return rootOf(selector_); }
const std::string &Prefs::base() const { return baseOf(selector_); }

void Prefs::cd(const char *path) {
    const std::string p = path ? path : "";
    if (p.empty())
        return;
    if (p == "\\") {
        path_ = base();
    } else if (p == "..") {
        if (path_.size() > base().size()) {
            const size_t cut = path_.rfind('\\');
            path_.erase(cut < base().size() ? base().size() : cut);
        }
    } else if (p.front() == '\\') {
        path_ = base() + p;
    } else {
        path_ = join(path_, p);
    }
    if (path_.capacity() < path_.size() + 64)
        path_.reserve(path_.size() + 64);
}

void Prefs::split(const char *name, std::string &key, std::string &value) const {
    const std::string n = name ? name : "";
    if (!n.empty() && n.front() == '\\') {
        splitName(n.substr(1), key, value);
        key = join(base(), key);
    } else {
        splitName(n, key, value);
        key = join(path_, key);
    }
}

LONG Prefs::read(const char *name, unsigned char *&data, DWORD &size, DWORD type) {
    std::string key, value;
    split(name, key, value);
    return readAt(root(), key, value, data, size, type);
}

LONG Prefs::readNumber(const char *name, uint32_t &value) {
    unsigned char *data = nullptr;
    DWORD size = 0;
    LONG result = read(name, data, size, REG_DWORD);
    if (result == ERROR_SUCCESS && size != 4)
        result = ERROR_INVALID_DATA;
    if (result == ERROR_SUCCESS)
        value = uint32_t(data[0]) | uint32_t(data[1]) << 8 | uint32_t(data[2]) << 16 |
                uint32_t(data[3]) << 24;
    delete[] data;
    return result;
}

LONG Prefs::write(const char *name, const void *data, DWORD size, DWORD type) {
    std::string key, value;
    split(name, key, value);
    return writeAt(root(), key, value, data, size, type);
}

std::unique_ptr<PrefsValueList> Prefs::values(const char *path) {
    Prefs at(*this);
    at.cd(path);
    HKEY key = nullptr;
    LONG result = RegOpenKey(root(), at.path().c_str(), KEY_READ, &key);
    if (result != ERROR_SUCCESS)
        throw result;
    DWORD count = 0, longestName = 0, longestData = 0;
    result = RegQueryInfoKey(key, nullptr, nullptr, &count, &longestName, &longestData);
    if (result != ERROR_SUCCESS) {
        RegCloseKey(key);
        throw result;
    }
    return std::make_unique<PrefsValueList>(key, count, longestName + 1, longestData);
}

LONG readValue(int selector, const char *name, unsigned char *&data, DWORD &size, DWORD type) {
    std::string key, value;
    splitName(name ? name : "", key, value);
    return readAt(rootOf(selector), join(baseOf(selector), key), value, data, size, type);
}

LONG writeValue(int selector, const char *name, const void *data, DWORD size, DWORD type) {
    std::string key, value;
    splitName(name ? name : "", key, value);
    return writeAt(rootOf(selector), join(baseOf(selector), key), value, data, size, type);
}

bool keyExists(int selector, const char *path) {
    HKEY key = nullptr;
    if (RegOpenKey(rootOf(selector), path, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

LONG copyKeyTree(HKEY source, HKEY root, const char *path) {
    HKEY target = nullptr;
    LONG result = RegCreateKey(root, path, KEY_WRITE, &target, nullptr);
    if (result != ERROR_SUCCESS)
        return result;
    DWORD subKeys = 0, longestKey = 0, values = 0, longestName = 0, longestData = 0;
    result = RegQueryInfoKey(source, &subKeys, &longestKey, &values, &longestName, &longestData);
    if (result != ERROR_SUCCESS) {
        RegCloseKey(target);
        return result;
    }
    std::vector<char> name(std::max(longestName, longestKey) + 1);
    std::vector<unsigned char> data(longestData ? longestData : 1);
    for (DWORD i = 0; result == ERROR_SUCCESS; ++i) {
        DWORD nameSize = DWORD(name.size()), dataSize = DWORD(data.size()), type = REG_NONE;
        const LONG read =
            RegEnumValue(source, i, name.data(), &nameSize, &type, data.data(), &dataSize);
        if (read == ERROR_NO_MORE_ITEMS)
            break;
        if (read != ERROR_SUCCESS)
            continue; // an entry that cannot be read is skipped
        // A value that cannot be written ends the copy, and the caller learns why.
        result = RegSetValue(target, name.data(), type, data.data(), dataSize);
    }
    for (DWORD i = 0; result == ERROR_SUCCESS; ++i) {
        DWORD nameSize = DWORD(name.size());
        const LONG read = RegEnumKey(source, i, name.data(), &nameSize);
        if (read == ERROR_NO_MORE_ITEMS)
            break;
        HKEY child = nullptr;
        if (read != ERROR_SUCCESS || RegOpenKey(source, name.data(), KEY_READ, &child))
            continue;
        result = copyKeyTree(child, root, (std::string(path) + "\\" + name.data()).c_str());
        RegCloseKey(child);
    }
    RegCloseKey(target);
    return result;
}
