// The list of recently debugged programs: the newest first, at most six, kept in the per-user
// key "recentDebugged" as the values "file1" to "file6" and shown in the target menu with each
// name shortened to 30 characters.
#pragma once

#include <string>
#include <vector>

namespace kvdbg {

class RecentPrograms {
public:
    static constexpr size_t kEntries = 6;
    static constexpr size_t kShownLength = 30;

    void Load();
    void Save() const;
    // Puts the file's full path first (a relative name counts from the working directory),
    // dropping an older entry of the same path and the oldest beyond six.
    void Add(const std::string &name);
    const std::vector<std::string> &paths() const { return paths_; }
    // The menu text of entry i: its number and the path, shortened from the left.
    std::string menuText(size_t index) const;

private:
    std::vector<std::string> paths_;
};

} // namespace kvdbg
