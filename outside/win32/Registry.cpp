// The file-backed registry: the key tree of each root, its file, and the key operations.
//
// A root's file is text: the line "korvane-registry 1", then for every key that holds values
// or has no subkeys a line "[path]" followed by its values, one line each, "= TYPE NAME DATA"
// with the name and the data in hexadecimal. The file is read again whenever it changed since
// it was last read or written, so that two processes one after the other see each other's
// settings.
#include "outside/win32/Registry.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace w32 {

namespace {

constexpr const char *kMagic = "korvane-registry 1";

struct CaseLess {
    bool operator()(const std::string &a, const std::string &b) const {
        return strcasecmp(a.c_str(), b.c_str()) < 0;
    }
};

bool sameName(const std::string &a, const char *b) { return strcasecmp(a.c_str(), b) == 0; }

struct Value {
    std::string name;
    DWORD type = REG_NONE;
    std::string data;
};

struct Node {
    std::vector<Value> values;
    std::map<std::string, std::unique_ptr<Node>, CaseLess> keys;

    Value *value(const char *name) {
        for (Value &v : values)
            if (sameName(v.name, name))
                return &v;
        return nullptr;
    }
};

struct Hive {
    explicit Hive(const char *name) : fileName(name) {}
    const char *fileName;
    std::unique_ptr<Node> root = std::make_unique<Node>();
    std::string loadedPath; // the file the tree was read from
    struct timespec stamp = {};
    off_t size = -1;
    bool corrupt = false;
};

Hive hives[2] = {Hive("registry-user"), Hive("registry-machine")};
std::mutex storeMutex;

std::string hex(const std::string &bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out.empty() ? "-" : out;
}

int digitOf(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

bool unhex(const std::string &text, std::string &bytes) {
    bytes.clear();
    if (text == "-")
        return true;
    if (text.size() % 2)
        return false;
    for (size_t i = 0; i < text.size(); i += 2) {
        const int high = digitOf(text[i]), low = digitOf(text[i + 1]);
        if (high < 0 || low < 0)
            return false;
        bytes += char(high << 4 | low);
    }
    return true;
}

// Key names may hold anything but backslashes and line ends, and are not empty.
bool splitPath(const char *path, std::vector<std::string> &parts) {
    parts.clear();
    if (!path || !*path)
        return true;
    std::string part;
    for (const char *p = path;; ++p) {
        if (*p == '\\' || !*p) {
            if (part.empty())
                return false;
            parts.push_back(part);
            part.clear();
            if (!*p)
                return true;
        } else if (*p == '\n' || *p == '\r' || *p == ']') {
            return false;
        } else {
            part += *p;
        }
    }
}

bool parse(std::istream &in, Node &root) {
    std::string line;
    if (!std::getline(in, line) || line != kMagic)
        return false;
    Node *current = nullptr;
    while (std::getline(in, line)) {
        if (line.empty())
            continue;
        if (line.front() == '[' && line.back() == ']') {
            std::vector<std::string> parts;
            if (!splitPath(line.substr(1, line.size() - 2).c_str(), parts))
                return false;
            current = &root;
            for (const std::string &part : parts) {
                auto &child = current->keys[part];
                if (!child)
                    child = std::make_unique<Node>();
                current = child.get();
            }
            continue;
        }
        std::istringstream fields(line);
        std::string mark, name, data, rest;
        DWORD type = 0;
        if (!current || !(fields >> mark >> type >> name >> data) || mark != "=" ||
            (fields >> rest))
            return false;
        Value v;
        v.type = type;
        if (!unhex(name, v.name) || !unhex(data, v.data) || current->value(v.name.c_str()))
            return false;
        current->values.push_back(std::move(v));
    }
    return true;
}

void write(std::ostream &out, const Node &node, const std::string &path) {
    if (!path.empty() && (!node.values.empty() || node.keys.empty())) {
        out << '[' << path << "]\n";
        for (const Value &v : node.values)
            out << "= " << v.type << ' ' << hex(v.name) << ' ' << hex(v.data) << '\n';
    }
    for (const auto &[name, child] : node.keys)
        write(out, *child, path.empty() ? name : path + "\\" + name);
}

std::string filePath(const Hive &hive) { return RegistryDirectory() + "/" + hive.fileName; }

// Reads the root's file again when it is not the one read last or changed since.
Hive &current(Hive &hive) {
    const std::string path = filePath(hive);
    struct stat st = {};
    const bool exists = stat(path.c_str(), &st) == 0;
    if (path == hive.loadedPath &&
        (exists ? st.st_size == hive.size && st.st_mtim.tv_sec == hive.stamp.tv_sec &&
                      st.st_mtim.tv_nsec == hive.stamp.tv_nsec
                : hive.size < 0))
        return hive;
    hive.root = std::make_unique<Node>();
    hive.loadedPath = path;
    hive.corrupt = false;
    hive.size = exists ? st.st_size : -1;
    hive.stamp = exists ? st.st_mtim : timespec{};
    if (exists) {
        std::ifstream in(path, std::ios::binary);
        if (!in || !parse(in, *hive.root)) {
            hive.root = std::make_unique<Node>();
            hive.corrupt = true;
        }
    }
    return hive;
}

bool makeDirectories(const std::string &dir) {
    for (size_t slash = 1; slash != std::string::npos;) {
        slash = dir.find('/', slash + 1);
        const std::string prefix = dir.substr(0, slash);
        if (mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    return true;
}

// Writes the tree to a new file and renames it over the old one; on failure the tree is read
// back from the file, which the failed write did not touch.
LONG save(Hive &hive) {
    const std::string path = filePath(hive);
    std::ostringstream text;
    text << kMagic << '\n';
    write(text, *hive.root, "");
    const std::string bytes = text.str();
    const std::string temporary = path + ".new" + std::to_string(getpid());
    bool written = false;
    if (makeDirectories(RegistryDirectory())) {
        const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd >= 0) {
            size_t done = 0;
            while (done < bytes.size()) {
                const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
                if (n <= 0) {
                    if (n < 0 && errno == EINTR)
                        continue;
                    break;
                }
                done += size_t(n);
            }
            written = close(fd) == 0 && done == bytes.size() &&
                      rename(temporary.c_str(), path.c_str()) == 0;
        }
    }
    if (!written) {
        unlink(temporary.c_str());
        hive.loadedPath.clear();
        current(hive);
        return ERROR_WRITE_FAULT;
    }
    struct stat st = {};
    if (stat(path.c_str(), &st) == 0) {
        hive.size = st.st_size;
        hive.stamp = st.st_mtim;
    }
    return ERROR_SUCCESS;
}

} // namespace

struct RegKey {
    Hive *hive;
    std::vector<std::string> path;
    DWORD access;
};

namespace {
RegKey userRoot{&hives[0], {}, KEY_ALL_ACCESS};
RegKey machineRoot{&hives[1], {}, KEY_ALL_ACCESS};

bool predefined(HKEY key) { return key == &userRoot || key == &machineRoot; }

// The node of an open key, or null when the key was deleted meanwhile.
Node *nodeOf(const RegKey &key) {
    Node *node = current(*key.hive).root.get();
    for (const std::string &part : key.path) {
        auto found = node->keys.find(part);
        if (found == node->keys.end())
            return nullptr;
        node = found->second.get();
    }
    return node;
}

// Common checks of an operation on `key`: answers its node or sets `result`.
Node *enter(HKEY key, DWORD needed, LONG &result) {
    if (!key) {
        result = ERROR_INVALID_HANDLE;
        return nullptr;
    }
    if (current(*key->hive).corrupt) {
        result = ERROR_REGISTRY_CORRUPT;
        return nullptr;
    }
    if ((key->access & needed) != needed) {
        result = ERROR_ACCESS_DENIED;
        return nullptr;
    }
    Node *node = nodeOf(*key);
    result = node ? ERROR_SUCCESS : ERROR_KEY_DELETED;
    return node;
}

LONG copyOut(const std::string &text, char *name, DWORD *nameSize) {
    if (!nameSize)
        return ERROR_INVALID_PARAMETER;
    if (!name || *nameSize <= text.size()) {
        *nameSize = DWORD(text.size());
        return ERROR_MORE_DATA;
    }
    std::memcpy(name, text.c_str(), text.size() + 1);
    *nameSize = DWORD(text.size());
    return ERROR_SUCCESS;
}

} // namespace

const HKEY HKEY_CURRENT_USER = &userRoot;
const HKEY HKEY_LOCAL_MACHINE = &machineRoot;

std::string RegistryDirectory() {
    const char *config = std::getenv("XDG_CONFIG_HOME");
    if (config && config[0] == '/')
        return std::string(config) + "/korvane";
    const char *home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/.config/korvane";
}

namespace {

// Opens the key at `path` below `parent`; with `create` the missing keys of the path are made.
LONG openKey(HKEY parent, const char *path, DWORD access, HKEY *key, bool create, bool *created) {
    std::lock_guard lock(storeMutex);
    LONG result;
    Node *node = enter(parent, 0, result);
    std::vector<std::string> parts;
    if (!node)
        return result;
    if (!key || !splitPath(path, parts))
        return ERROR_INVALID_PARAMETER;
    bool made = false;
    for (const std::string &part : parts) {
        auto found = node->keys.find(part);
        if (found == node->keys.end()) {
            if (!create)
                return ERROR_FILE_NOT_FOUND;
            if ((parent->access & KEY_CREATE_SUB_KEY) == 0)
                return ERROR_ACCESS_DENIED;
            found = node->keys.emplace(part, std::make_unique<Node>()).first;
            made = true;
        }
        node = found->second.get();
    }
    if (made)
        if (LONG saved = save(*parent->hive); saved != ERROR_SUCCESS)
            return saved;
    std::vector<std::string> full = parent->path;
    full.insert(full.end(), parts.begin(), parts.end());
    *key = new RegKey{parent->hive, std::move(full), access};
    if (created)
        *created = made;
    return ERROR_SUCCESS;
}

} // namespace

LONG RegOpenKey(HKEY parent, const char *path, DWORD access, HKEY *key) {
    return openKey(parent, path, access, key, false, nullptr);
}

LONG RegCreateKey(HKEY parent, const char *path, DWORD access, HKEY *key, bool *created) {
    return openKey(parent, path, access, key, true, created);
}

LONG RegCloseKey(HKEY key) {
    if (!key)
        return ERROR_INVALID_HANDLE;
    if (!predefined(key))
        delete key;
    return ERROR_SUCCESS;
}

LONG RegQueryValue(HKEY key, const char *name, DWORD *type, void *data, DWORD *size) {
    std::lock_guard lock(storeMutex);
    LONG result;
    Node *node = enter(key, KEY_READ, result);
    if (!node)
        return result;
    const Value *v = node->value(name ? name : "");
    if (!v)
        return ERROR_FILE_NOT_FOUND;
    if (type)
        *type = v->type;
    if (!size)
        return data ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS;
    const DWORD needed = DWORD(v->data.size());
    if (data && *size < needed) {
        *size = needed;
        return ERROR_MORE_DATA;
    }
    if (data)
        std::memcpy(data, v->data.data(), needed);
    *size = needed;
    return ERROR_SUCCESS;
}

LONG RegSetValue(HKEY key, const char *name, DWORD type, const void *data, DWORD size) {
    std::lock_guard lock(storeMutex);
    LONG result;
    Node *node = enter(key, KEY_SET_VALUE, result);
    if (!node)
        return result;
    if ((!data && size) || (type == REG_DWORD && size != 4))
        return ERROR_INVALID_PARAMETER;
    const std::string bytes(static_cast<const char *>(data), data ? size : 0);
    if (Value *v = node->value(name ? name : "")) {
        v->type = type;
        v->data = bytes;
    } else {
        node->values.push_back({name ? name : "", type, bytes});
    }
    return save(*key->hive);
}

LONG RegDeleteValue(HKEY key, const char *name) {
    std::lock_guard lock(storeMutex);
    LONG result;
    Node *node = enter(key, KEY_SET_VALUE, result);
    if (!node)
        return result;
    auto found = std::find_if(node->values.begin(), node->values.end(),
                              [&](const Value &v) { return sameName(v.name, name ? name : ""); });
    if (found == node->values.end())
        return ERROR_FILE_NOT_FOUND;
    node->values.erase(found);
    return save(*key->hive);
}

LONG RegEnumValue(HKEY key, DWORD index, char *name, DWORD *nameSize, DWORD *type, void *data,
                  DWORD *dataSize) {
    std::lock_guard lock(storeMutex);
    LONG result;
    Node *node = enter(key, KEY_READ, result);
    if (!node)
        return result;
    if (index >= node->values.size())
        return ERROR_NO_MORE_ITEMS;
    const Value &v = node->values[index];
    if (LONG copied = copyOut(v.name, name, nameSize); copied != ERROR_SUCCESS)
        return copied;
    if (type)
        *type = v.type;
    if (dataSize) {
        const DWORD needed = DWORD(v.data.size());
        if (data && *dataSize < needed) {
            *dataSize = needed;
            return ERROR_MORE_DATA;
        }
        if (data)
            std::memcpy(data, v.data.data(), needed);
        *dataSize = needed;
    }
    return ERROR_SUCCESS;
}

LONG RegEnumKey(HKEY key, DWORD index, char *name, DWORD *nameSize) {
    std::lock_guard lock(storeMutex);
    LONG result;
    Node *node = enter(key, KEY_READ, result);
    if (!node)
        return result;
    if (index >= node->keys.size())
        return ERROR_NO_MORE_ITEMS;
    auto it = node->keys.begin();
    std::advance(it, index);
    return copyOut(it->first, name, nameSize);
}

LONG RegQueryInfoKey(HKEY key, DWORD *subKeys, DWORD *maxSubKeyLength, DWORD *values,
                     DWORD *maxValueNameLength, DWORD *maxValueLength) {
    std::lock_guard lock(storeMutex);
    LONG result;
    Node *node = enter(key, KEY_READ, result);
    if (!node)
        return result;
    DWORD longestKey = 0, longestName = 0, longestData = 0;
    for (const auto &entry : node->keys)
        longestKey = std::max(longestKey, DWORD(entry.first.size()));
    for (const Value &v : node->values) {
        longestName = std::max(longestName, DWORD(v.name.size()));
        longestData = std::max(longestData, DWORD(v.data.size()));
    }
    if (subKeys)
        *subKeys = DWORD(node->keys.size());
    if (maxSubKeyLength)
        *maxSubKeyLength = longestKey;
    if (values)
        *values = DWORD(node->values.size());
    if (maxValueNameLength)
        *maxValueNameLength = longestName;
    if (maxValueLength)
        *maxValueLength = longestData;
    return ERROR_SUCCESS;
}

std::string FormatMessage(LONG code) {
    switch (code) {
    case ERROR_SUCCESS:
        return "The operation completed successfully.";
    case ERROR_FILE_NOT_FOUND:
        return "The system cannot find the file specified.";
    case ERROR_ACCESS_DENIED:
        return "Access is denied.";
    case ERROR_INVALID_HANDLE:
        return "The handle is invalid.";
    case ERROR_INVALID_DATA:
        return "The data is invalid.";
    case ERROR_WRITE_FAULT:
        return "The system cannot write to the specified device.";
    case ERROR_INVALID_PARAMETER:
        return "The parameter is incorrect.";
    case ERROR_MORE_DATA:
        return "More data is available.";
    case ERROR_NO_MORE_ITEMS:
        return "No more data is available.";
    case ERROR_REGISTRY_CORRUPT:
        return "The registry is corrupted.";
    case ERROR_KEY_DELETED:
        return "Illegal operation attempted on a registry key that has been marked for deletion.";
    default:
        return "Unknown error " + std::to_string(code) + ".";
    }
}

} // namespace w32
