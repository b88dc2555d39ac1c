// Writing files without risking their old contents or any node that is not a regular file.
//
// REPLACE_FILE collects a file's new contents in memory; Commit writes them to a temporary file
// beside the file and renames it over the file, so that the file is either old or new whatever
// fails. The temporary is named after the file's base name, "<base>.$<n>" with n in lower-case
// hexadecimal from 0 to 62, and is created exclusively: a name that exists (a file, a link, a
// temporary left by a run that was killed) is never opened, the next number is tried instead.
// The new file keeps the permissions of the one it replaces. Only a regular file is replaced: a
// symbolic link to a regular file is kept and the file it names rewritten in place, and any
// other node (a device, a FIFO, a socket, a directory, a dangling link) is refused.
#pragma once

#include <sstream>
#include <string>

class REPLACE_FILE {
public:
    // Creates the temporary file. Throws ELF_ERROR_TEMPNAME when every name is taken and
    // ELF_ERROR_SYSTEM when the system refuses to create it or the path names a node that is
    // not replaced.
    explicit REPLACE_FILE(const std::string &path);
    // Removes the temporary file unless it took the file's place.
    ~REPLACE_FILE();
    REPLACE_FILE(const REPLACE_FILE &) = delete;
    REPLACE_FILE &operator=(const REPLACE_FILE &) = delete;

    // The new contents.
    std::iostream &Stream() { return Contents; }
    // Writes the contents into the temporary file and renames it over the file (or into the file
    // a link names). A failure throws ELF_ERROR_SYSTEM naming the file; the temporary file is
    // removed and the file left alone (a file written in place holds what reached it).
    void Commit();

private:
    std::string Path, Temp;
    int Fd = -1;
    bool InPlace = false;
    std::stringstream Contents{std::ios::in | std::ios::out | std::ios::binary};
};

// The file a path finally names: a symbolic link is replaced by its target.
std::string ResolveLink(const std::string &path);
// The directory of a path, "." when it names none.
std::string DirectoryOf(const std::string &path);
// Writes a new file, or truncates and rewrites an existing one, never through a symbolic link at
// the path; a device or FIFO is written as it is. A failure throws ELF_ERROR_SYSTEM and removes
// the file when this call created it, so no partial new file remains.
void WriteWholeFile(const std::string &path, const std::string &bytes);
