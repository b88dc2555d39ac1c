// Module handles over dlopen: one record per library, counted by this layer so that a handle
// can be asked for its count and file name.
#include "outside/win32/Library.h"

#include <dlfcn.h>
#include <link.h>
#include <map>
#include <memory>
#include <mutex>

namespace w32 {

struct Module {
    void *handle;
    std::string fileName;
    int count;
};

namespace {
std::mutex modulesMutex;
std::map<void *, std::unique_ptr<Module>> modules; // by dlopen handle
thread_local std::string lastError;

Module *find(HMODULE module) {
    for (auto &[handle, record] : modules)
        if (record.get() == module)
            return record.get();
    return nullptr;
}
} // namespace

HMODULE LoadLibrary(const char *path) {
    std::lock_guard lock(modulesMutex);
    if (!path || !*path) {
        lastError = "no library name";
        return nullptr;
    }
    void *handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char *why = dlerror();
        lastError = why ? why : "cannot load the library";
        return nullptr;
    }
    auto &record = modules[handle];
    if (record) {
        ++record->count;
        return record.get();
    }
    std::string fileName = path;
    link_map *map = nullptr;
    if (dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 && map && map->l_name && *map->l_name)
        fileName = map->l_name;
    record = std::make_unique<Module>(Module{handle, fileName, 1});
    return record.get();
}

bool FreeLibrary(HMODULE module) {
    std::lock_guard lock(modulesMutex);
    Module *record = find(module);
    if (!record)
        return false;
    void *handle = record->handle;
    if (--record->count == 0)
        modules.erase(handle);
    dlclose(handle);
    return true;
}

void *GetProcAddress(HMODULE module, const char *name) {
    std::lock_guard lock(modulesMutex);
    Module *record = find(module);
    return record && name ? dlsym(record->handle, name) : nullptr;
}

std::string GetModuleFileName(HMODULE module) {
    std::lock_guard lock(modulesMutex);
    Module *record = find(module);
    return record ? record->fileName : std::string();
}

std::string ModuleFileNameOf(const void *address) {
    Dl_info info;
    if (!dladdr(address, &info) || !info.dli_fname)
        return "";
    return info.dli_fname;
}

int ModuleLoadCount(HMODULE module) {
    std::lock_guard lock(modulesMutex);
    Module *record = find(module);
    return record ? record->count : 0;
}

std::string LastLoadError() { return lastError; }

} // namespace w32
