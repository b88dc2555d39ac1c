// The private directory that holds one kvcc run's temporary files.
//
// It is made with mkdtemp (mode 0700) under a base directory and removed with everything in it
// when the owner is destroyed, so no temporary file can meet a user's file of the same name.
#pragma once

#include <string>

namespace kvcc {

class TempDir {
public:
    TempDir() = default;
    ~TempDir();
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;

    // Makes "base/kvcc-XXXXXX"; false with `error` set when that fails.
    bool make(const std::string &base, std::string &error);
    bool made() const { return !path_.empty(); }
    const std::string &path() const { return path_; }
    // Removes the directory and its contents; failures are ignored.
    void remove();

private:
    std::string path_;
};

// The base of a private directory: TMPDIR, TMP or TEMP (the first that is set and not empty),
// else "/tmp".
std::string temporaryBase();

} // namespace kvcc
