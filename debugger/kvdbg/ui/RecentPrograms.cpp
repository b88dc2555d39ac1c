// The recent-program list in the registry store.
#include "debugger/kvdbg/ui/RecentPrograms.h"

#include "debugger/kvdbg/Settings.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>

namespace kvdbg {
namespace {

constexpr const char *kSection = "\\recentDebugged\\";

std::string valueName(size_t index) {
    return kSection + std::string("file") + std::to_string(index + 1);
}

} // namespace

void RecentPrograms::Load() {
    paths_.clear();
    Prefs prefs(1);
    for (size_t i = 0; i < kEntries; ++i) {
        unsigned char *data = nullptr;
        w32::DWORD size = 0;
        if (prefs.read(valueName(i).c_str(), data, size, w32::REG_SZ) != w32::ERROR_SUCCESS)
            continue;
        std::unique_ptr<unsigned char[]> owned(data);
        const std::string path(reinterpret_cast<const char *>(data),
                               strnlen(reinterpret_cast<const char *>(data), size));
        if (!path.empty())
            paths_.push_back(path);
    }
}

void RecentPrograms::Save() const {
    Prefs prefs(1);
    for (size_t i = 0; i < kEntries; ++i) {
        const std::string path = i < paths_.size() ? paths_[i] : std::string();
        prefs.write(valueName(i).c_str(), path.c_str(), w32::DWORD(path.size() + 1), w32::REG_SZ);
    }
}

void RecentPrograms::Add(const std::string &name) {
    if (name.empty())
        return;
    // One entry per file, however it was named: the full path, as the file dialogs give it.
    std::error_code error;
    std::string path = std::filesystem::absolute(name, error).lexically_normal().string();
    if (error)
        path = name;
    paths_.erase(std::remove(paths_.begin(), paths_.end(), path), paths_.end());
    paths_.insert(paths_.begin(), path);
    if (paths_.size() > kEntries)
        paths_.resize(kEntries);
}

std::string RecentPrograms::menuText(size_t index) const {
    if (index >= paths_.size())
        return std::string();
    std::string shown = paths_[index];
    if (shown.size() > kShownLength)
        shown = "..." + shown.substr(shown.size() - (kShownLength - 3));
    return "&" + std::to_string(index + 1) + " " + shown;
}

} // namespace kvdbg
