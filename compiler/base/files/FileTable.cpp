// The file table: a linear search over few entries, and the split of a path into its directory
// and its name.

#include "compiler/base/files/FileTable.h"

#include <algorithm>
#include <tuple>

namespace QOR::FTB {

bool FileUsageInfo::operator<(const FileUsageInfo &other) const {
    return std::tie(text, flag, pos.file, pos.line, pos.col) <
           std::tie(other.text, other.flag, other.pos.file, other.pos.line, other.pos.col);
}

int FileTable::add(const std::string &path) {
    for (size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].fullPath() == path)
            return static_cast<int>(i);
    entries_.emplace_back(path);
    return static_cast<int>(entries_.size() - 1);
}

std::pair<std::string, std::string> FileTable::splitPath(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return {std::string(), path};
    return {path.substr(0, slash), path.substr(slash + 1)};
}

} // namespace QOR::FTB
