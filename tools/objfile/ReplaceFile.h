// Rewriting a file without risking its old contents.
//
// The new contents go to a temporary file in the same directory, which takes the file's place
// (by rename) only once it is complete; until then the old file stays as it was. The new file
// keeps the permissions of the one it replaces, and a symbolic link is followed, so that the
// file it names is the one replaced.
#pragma once

#include <fstream>
#include <string>

class REPLACE_FILE {
public:
    // Creates the temporary file; throws ELF_ERROR_FILE when it cannot be made.
    explicit REPLACE_FILE(const std::string &path);
    // Removes the temporary file unless it took the file's place.
    ~REPLACE_FILE();
    REPLACE_FILE(const REPLACE_FILE &) = delete;
    REPLACE_FILE &operator=(const REPLACE_FILE &) = delete;

    std::fstream &Stream() { return File; }
    // Flushes and closes the temporary file and renames it over the file; false on failure (the
    // temporary file is then removed and the old file left alone).
    bool Commit();

private:
    std::string Target, Temp;
    std::fstream File;
    bool Done = false;
};

// Moves `from` over `to` keeping the permissions of `to` (when it exists); false on failure.
bool ReplaceFileWith(const std::string &from, const std::string &to);
