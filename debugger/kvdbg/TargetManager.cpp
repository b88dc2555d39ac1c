// The target-library manager: listing, the live target objects, their settings keys and the
// default target.
#include "debugger/kvdbg/TargetManager.h"

#include "debugger/kvdbg/Settings.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <utility>

using namespace w32;

namespace {

// Strings 61267, 61225 and 61264 of the string table.
constexpr const char *kNotATargetLibrary = "\"%s\" не является файлом библиотеки отладочных целей.";
constexpr const char *kCannotOpen = "Не получается открыть файл %s";
constexpr const char *kRemoveQuestion = "\n\nУдалить его из списка библиотек?";
constexpr const char *kDefaultFormatError = "Default target registry record format error";
constexpr DWORD kNameBuffer = 260;
constexpr DWORD kDataBuffer = 10;
constexpr DWORD kDefaultBuffer = 270;

std::string format(const char *pattern, const std::string &argument) {
    std::string text = pattern;
    const size_t at = text.find("%s");
    if (at != std::string::npos)
        text.replace(at, 2, argument);
    return text;
}

// The library's file name: the path after its last backslash, else after its last slash.
std::string fileNameOf(const std::string &path) {
    size_t cut = path.rfind('\\');
    if (cut == std::string::npos)
        cut = path.rfind('/');
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

// Lists grow in blocks of ten.
template <typename T> void append(std::vector<T> &list, T item) {
    if (list.size() == list.capacity())
        list.reserve(list.size() + 10);
    list.push_back(std::move(item));
}

// Frees a load unless it was handed on.
struct LoadedLibrary {
    HMODULE module;
    ~LoadedLibrary() {
        if (module)
            FreeLibrary(module);
    }
    HMODULE release() { return std::exchange(module, nullptr); }
};

DllGetTargetLibraryProc entryOf(HMODULE module) {
    return reinterpret_cast<DllGetTargetLibraryProc>(GetProcAddress(module, "DllGetTargetLibrary"));
}

LONG setText(HKEY key, const char *name, const std::string &text) {
    return RegSetValue(key, name, REG_SZ, text.c_str(), DWORD(text.size() + 1));
}

} // namespace

DBG_TARGET_MANAGER::DBG_TARGET_MANAGER(const DBG_UI_ARCHDATA &services, TargetManagerHost &host)
    : libraryKey_(MachineSettingsKey() + "\\targetLibraries"),
      prefsKey_(UserSettingsKey() + "\\targetPrefs"), services_(services), host_(host) {
    listAll();
}

DBG_TARGET_MANAGER::~DBG_TARGET_MANAGER() = default;

void DBG_TARGET_MANAGER::listAll() {
    HKEY key = nullptr;
    LONG result =
        RegCreateKey(HKEY_LOCAL_MACHINE, libraryKey_.c_str(), KEY_ALL_ACCESS, &key, nullptr);
    if (result != ERROR_SUCCESS) {
        host_.inform(FormatMessage(result));
        return;
    }
    DWORD count = 0;
    RegQueryInfoKey(key, nullptr, nullptr, &count, nullptr, nullptr);
    for (DWORD i = 0; i < count; ++i) {
        char name[kNameBuffer];
        unsigned char data[kDataBuffer];
        DWORD nameSize = kNameBuffer, dataSize = kDataBuffer, type = 0;
        if (RegEnumValue(key, i, name, &nameSize, &type, data, &dataSize) != ERROR_SUCCESS)
            continue;
        const std::string path = name;
        const char *question = nullptr;
        try {
            listLibrary(path);
        } catch (const DBG_UI_ERROR_INVALID_TLIB &) {
            question = kNotATargetLibrary;
        } catch (const DBG_UI_ERROR_LOAD_LIB &) {
            question = kCannotOpen;
        } catch (const DBG_UI_ERROR_DUPLICATE_TLIB &) {
            RegDeleteValue(key, path.c_str());
            --i, --count;
        }
        if (question && host_.ask(format(question, path) + kRemoveQuestion) &&
            RegDeleteValue(key, path.c_str()) == ERROR_SUCCESS)
            --i, --count;
    }
    RegCloseKey(key);
}

LIB_INFO *DBG_TARGET_MANAGER::listLibrary(const std::string &path) {
    LoadedLibrary loaded{LoadLibrary(path.c_str())};
    if (!loaded.module)
        throw DBG_UI_ERROR_LOAD_LIB();
    DllGetTargetLibraryProc entry = entryOf(loaded.module);
    if (!entry)
        throw DBG_UI_ERROR_INVALID_TLIB();
    DBG_UI_TARGET_LIBRARY *library = entry(&services_);
    if (!library)
        throw DBG_UI_ERROR_INVALID_TLIB();
    if (std::any_of(libraries_.begin(), libraries_.end(),
                    [&](const auto &l) { return l->path == path; }))
        throw DBG_UI_ERROR_DUPLICATE_TLIB();
    auto info = std::make_unique<LIB_INFO>();
    info->path = path;
    info->name = library->getLibraryName();
    LIB_INFO *listed = info.get();
    append(libraries_, std::move(info));
    const unsigned count = library->getCount();
    for (unsigned i = 0; i < count; ++i) {
        std::unique_ptr<DBG_UI_TARGET> target(library->getTarget(i));
        auto record = std::make_unique<TARGET_INFO>();
        record->name = target ? target->name : "";
        record->library = listed;
        record->index = int(i);
        append(listed->targets, record.get());
        append(targets_, std::move(record));
    }
    return listed;
}

LIB_INFO *DBG_TARGET_MANAGER::addLibrary(const std::string &path) {
    LIB_INFO *listed = listLibrary(path);
    HKEY key = nullptr;
    if (RegCreateKey(HKEY_LOCAL_MACHINE, libraryKey_.c_str(), KEY_ALL_ACCESS, &key, nullptr) ==
        ERROR_SUCCESS) {
        setText(key, path.c_str(), "");
        RegCloseKey(key);
    }
    return listed;
}

void DBG_TARGET_MANAGER::removeLibrary(LIB_INFO *library) {
    HKEY key = nullptr;
    if (RegOpenKey(HKEY_LOCAL_MACHINE, libraryKey_.c_str(), KEY_ALL_ACCESS, &key) ==
        ERROR_SUCCESS) {
        RegDeleteValue(key, library->path.c_str());
        RegCloseKey(key);
    }
    for (TARGET_INFO *record : library->targets)
        deactivate(record);
    std::erase_if(targets_, [&](const auto &t) { return t->library == library; });
    std::erase_if(libraries_, [&](const auto &l) { return l.get() == library; });
}

LIB_INFO *DBG_TARGET_MANAGER::findLibrary(const std::string &path) {
    for (const auto &l : libraries_)
        if (l->path == path)
            return l.get();
    throw DBG_UI_NO_ENTRY();
}

TARGET_INFO *DBG_TARGET_MANAGER::findTarget(const std::string &path, int index) {
    LIB_INFO *library = findLibrary(path);
    if (index < 0 || size_t(index) >= library->targets.size())
        throw DBG_UI_NO_ENTRY();
    return library->targets[size_t(index)];
}

TARGET_INFO *DBG_TARGET_MANAGER::findByTarget(DBG_UI_TARGET *target) {
    for (TARGET_INFO *record : active_)
        if (record->target == target)
            return record;
    throw DBG_UI_NO_ENTRY();
}

bool DBG_TARGET_MANAGER::isActive(const TARGET_INFO *record) const {
    return std::find(active_.begin(), active_.end(), record) != active_.end();
}

void DBG_TARGET_MANAGER::deactivate(const TARGET_INFO *record) { std::erase(active_, record); }

std::string DBG_TARGET_MANAGER::targetKey(const TARGET_INFO &record) const {
    return prefsKey_ + "\\" + std::to_string(record.index) + ":" + fileNameOf(record.library->path);
}

DBG_UI_TARGET *DBG_TARGET_MANAGER::createTarget(TARGET_INFO *record) {
    LoadedLibrary loaded{nullptr};
    HMODULE module = record->module;
    const bool reused = isActive(record);
    if (!reused) {
        loaded.module = module = LoadLibrary(record->library->path.c_str());
        if (!module)
            throw DBG_UI_ERROR_INVALID_TLIB();
    }
    DllGetTargetLibraryProc entry = entryOf(module);
    DBG_UI_TARGET_LIBRARY *library = entry ? entry(&services_) : nullptr;
    DBG_UI_TARGET *target = library ? library->getTarget(unsigned(record->index)) : nullptr;
    // Without a new object a live old one keeps its record and its load.
    if (!target)
        throw DBG_UI_ERROR_INVALID_TLIB();
    if (reused) {
        // The live object's load serves the new one; the caller deletes the old object with
        // destroyTarget, which then finds no record for it.
        deactivate(record);
    }
    loaded.release();
    record->target = target;
    record->module = module;
    active_.insert(active_.begin(), record);

    HKEY key = nullptr;
    bool created = false;
    if (RegCreateKey(HKEY_CURRENT_USER, targetKey(*record).c_str(), KEY_ALL_ACCESS, &key,
                     &created) == ERROR_SUCCESS) {
        if (created)
            target->writeSettings(key);
        target->readSettings(key);
        RegCloseKey(key);
    }
    return target;
}

void DBG_TARGET_MANAGER::destroyTarget(DBG_UI_TARGET *target) {
    TARGET_INFO *record = nullptr;
    for (TARGET_INFO *r : active_)
        if (r->target == target)
            record = r;
    if (!record) {
        delete target;
        return;
    }
    HMODULE module = record->module;
    delete target;
    record->target = nullptr;
    record->module = nullptr;
    FreeLibrary(module);
    deactivate(record);
}

void DBG_TARGET_MANAGER::changeTargetSettings(TARGET_INFO *record) {
    if (!isActive(record))
        throw DBG_UI_ERROR_NOTACTIVE_TARGET();
    if (!record->target->changeSettings())
        return;
    HKEY key = nullptr;
    if (RegOpenKey(HKEY_CURRENT_USER, targetKey(*record).c_str(), KEY_ALL_ACCESS, &key) ==
        ERROR_SUCCESS) {
        record->target->writeSettings(key);
        RegCloseKey(key);
    }
}

TARGET_INFO *DBG_TARGET_MANAGER::getDefaultTarget() {
    HKEY key = nullptr;
    if (RegOpenKey(HKEY_CURRENT_USER, prefsKey_.c_str(), KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
        throw DBG_UI_NO_ENTRY();
    char buffer[kDefaultBuffer];
    DWORD size = kDefaultBuffer, type = REG_NONE;
    const LONG result = RegQueryValue(key, "defaultTarget", &type, buffer, &size);
    // Only a text value is a record; its terminator may be missing from what was stored.
    const std::string text =
        result == ERROR_SUCCESS && type == REG_SZ ? std::string(buffer, strnlen(buffer, size)) : "";
    if (text.empty() || text == "none") {
        RegCloseKey(key);
        throw DBG_UI_NO_ENTRY();
    }
    const size_t comma = text.rfind(',');
    const std::string number = comma == std::string::npos ? "" : text.substr(comma + 1);
    if (number.empty() || number.size() > 9 ||
        !std::all_of(number.begin(), number.end(),
                     [](char c) { return std::isdigit(uint8_t(c)); })) {
        RegCloseKey(key);
        host_.protocol(kDefaultFormatError);
        throw DBG_UI_NO_ENTRY();
    }
    try {
        TARGET_INFO *record = findTarget(text.substr(0, comma), std::stoi(number));
        RegCloseKey(key);
        return record;
    } catch (const DBG_UI_NO_ENTRY &) {
        setText(key, "defaultTarget", "none");
        RegCloseKey(key);
        throw;
    }
}

void DBG_TARGET_MANAGER::setDefaultTarget(TARGET_INFO *record) {
    HKEY key = nullptr;
    if (RegCreateKey(HKEY_CURRENT_USER, prefsKey_.c_str(), KEY_ALL_ACCESS, &key, nullptr) !=
        ERROR_SUCCESS)
        return;
    setText(key, "defaultTarget",
            record ? record->library->path + "," + std::to_string(record->index) : "none");
    RegCloseKey(key);
}
