// The programs of a table of test sources: every .cpp file below a folder, in name order, so that
// each table test names its programs the same way in every run. Header-only, so that any test
// target can use it without linking anything.
#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace kvtest {

// The paths as the folder's path names them (relative when it is relative); an unreadable
// folder gives what was read before the error.
inline std::vector<std::string> tablePrograms(const std::filesystem::path &root) {
    std::vector<std::string> files;
    std::error_code error;
    for (std::filesystem::recursive_directory_iterator it(root, error), end; !error && it != end;
         it.increment(error))
        if (it->is_regular_file() && it->path().extension() == ".cpp")
            files.push_back(it->path().generic_string());
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace kvtest
