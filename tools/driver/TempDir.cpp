// The private directory of a kvcc run's temporary files.
#include "tools/driver/TempDir.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

namespace kvcc {

TempDir::~TempDir() { remove(); }

bool TempDir::make(const std::string &base, std::string &error) {
    std::string pattern = base + "/kvcc-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data()) == nullptr) {
        error = std::strerror(errno);
        return false;
    }
    path_ = buffer.data();
    return true;
}

void TempDir::remove() {
    if (path_.empty())
        return;
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
    path_.clear();
}

std::string temporaryBase() {
    for (const char *name : {"TMPDIR", "TMP", "TEMP"}) {
        const char *value = std::getenv(name);
        if (value != nullptr && *value != '\0')
            return value;
    }
    return "/tmp";
}

} // namespace kvcc
