// The include-file stack: opening, the search of directory lists, and the two include orders;
// and the lines of an open file, taken from blocks read ahead.
//
// A candidate found through a directory list enters the file table under its resolved absolute
// path, so one header reached through different lists gets one index; an absolute include name
// that opens as written enters as written.

#include "compiler/base/files/FileStack.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace QOR::FST {

namespace {

// Applied to include names and directory lists alike, so that "sub\a.h" is searched for as
// "sub/a.h".
std::string withSlashes(std::string text) {
    std::replace(text.begin(), text.end(), '\\', '/');
    return text;
}

// The error_code overload makes a missing or unreachable path answer false instead of throwing.
bool isRegularFile(const std::string &path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

} // namespace

// Replaces the block with the next bytes of the stream and returns false once none are left. Views
// into the old block die here, so nextLine must save its unread tail first.
bool SourceFile::readBlock() {
    // The first block is small; each one that comes back full doubles the next, up to 64 KiB.
    constexpr size_t firstBlock = 4 * 1024, largestBlock = 64 * 1024;
    // Full blocks grow as 4, 8, 16, 32, 64 and then stay at 64 KiB.
    const size_t size = block_.empty()
                            ? firstBlock
                            : std::min(largestBlock, std::max(firstBlock, block_.size() * 2));
    block_.resize(size);
    next_ = 0;
    stream_.read(block_.data(), static_cast<std::streamsize>(size));
    const auto got = static_cast<size_t>(stream_.gcount());
    if (got < size) // the file's last block
        block_.resize(got);
    // One carriage return or NUL anywhere in the block clears the flag for all lines taken from
    // it, which spares a check of each line.
    plainBlock_ = std::memchr(block_.data(), '\r', got) == nullptr &&
                  std::memchr(block_.data(), '\0', got) == nullptr;
    return got > 0;
}

// Returns true for a line ended by a line feed, which is left out of the view, and false for the
// text after the last one, which may be empty: "a\nb" gives "a" with true, then "b" with false.
// The view points into block_ or carry_, so it holds only until the next call.
bool SourceFile::nextLine(std::string_view &line, bool &plain) {
    carry_.clear();
    plain = false;
    for (;;) {
        const char *from = block_.data() + next_, *end = block_.data() + block_.size();
        const auto *feed =
            static_cast<const char *>(std::memchr(from, '\n', static_cast<size_t>(end - from)));
        if (feed != nullptr) {
            next_ = static_cast<size_t>(feed + 1 - block_.data());
            // Nothing was carried, so the line lies whole in the current block and needs no copy.
            // This also holds when the previous block ended exactly at a line feed.
            if (carry_.empty()) {
                line = std::string_view(from, static_cast<size_t>(feed - from));
                plain = plainBlock_;
            } else {
                // The line spans blocks and is joined in carry_. plain stays false, because
                // plainBlock_ now describes only the latest block.
                carry_.append(from, feed);
                line = carry_;
            }
            return true;
        }
        // The tail must be saved before readBlock overwrites the block.
        carry_.append(from, end);
        if (!readBlock()) {
            line = carry_;
            return false;
        }
    }
}

// The main file is pushed without the include hooks, so its directory never enters
// includeDirectories_; FileStackIS keeps it in mainDirectory_ instead.
FileStack::FileStack(const std::string &mainName, FTB::FileTable &table) : table_(table) {
    std::unique_ptr<SourceFile> main(openFile(makeAbsolutePath(mainName)));
    if (!main)
        throw FileNotFoundException(mainName);
    files_.push_back(std::move(main));
}

// Closes the files from the innermost outwards, without running the declude hooks.
FileStack::~FileStack() {
    while (!files_.empty())
        files_.pop_back();
}

// An empty path counts as absolute.
bool FileStack::isAbsolutePath(const std::string &path) { return path.empty() || path[0] == '/'; }

// realpath needs an existing file; when it fails, the path comes back as given. The buffer it
// allocates is released here.
std::string FileStack::makeAbsolutePath(const std::string &path) {
    char *resolved = realpath(path.c_str(), nullptr);
    if (!resolved)
        return path;
    std::string result(resolved);
    std::free(resolved);
    return result;
}

// An inner empty piece is kept but a trailing semicolon adds none: "a;;b" gives "a", "" and "b",
// while "a;" gives only "a".
std::vector<std::string> FileStack::splitPaths(const std::string &list) {
    std::vector<std::string> pieces;
    size_t from = 0;
    while (from < list.size()) {
        size_t semicolon = list.find(';', from);
        if (semicolon == std::string::npos)
            semicolon = list.size();
        pieces.push_back(list.substr(from, semicolon - from));
        from = semicolon + 1;
    }
    return pieces;
}

// Returns a new object that the caller must own, or null when the path cannot be opened.
SourceFile *FileStack::openFile(const std::string &path) {
    // Checked before opening: a directory would open "good" and read as an empty file, and a FIFO
    // would block the open.
    if (!isRegularFile(path))
        return nullptr;
    std::ifstream stream(path);
    if (!stream.good())
        return nullptr;
    // The table is touched only after the open succeeded, so failed candidates leave no entry.
    int index = table_.add(path);
    table_[index].markRead();
    return new SourceFile(index, std::move(stream));
}

// The first hook runs while the including file is still on top, the second once the new file is. A
// failed open changes neither the stack nor the include directories, since no hook runs. The hooks
// get hookPath, the path as the search spelled it, not the resolved one.
bool FileStack::pushIfOpened(const std::string &openPath, const std::string &hookPath) {
    std::unique_ptr<SourceFile> file(openFile(openPath));
    if (!file)
        return false;
    handleIncludedFileBefore(hookPath);
    files_.push_back(std::move(file));
    handleIncludedFileAfter(hookPath);
    return true;
}

// Remembers each resolution, so a header tried repeatedly costs one realpath call.
const std::string &FileStack::resolvedCandidate(const std::string &candidate) const {
    auto found = resolved_.find(candidate);
    if (found == resolved_.end())
        found = resolved_.emplace(candidate, makeAbsolutePath(candidate)).first;
    return found->second;
}

// Offers candidates to found in list order until it returns true; false means "try the next one".
// found receives the path to open and the path as spelled.
template <class Found>
bool FileStack::searchList(const std::string &name, const std::string &list, Found found) const {
    // Only a regular file opens (see openFile), so found sees nothing else.
    const std::string file = withSlashes(name);
    // An absolute name that is not accepted here still goes through the directories below.
    if (isAbsolutePath(file) && isRegularFile(file) && found(file, file))
        return true;
    for (const std::string &directory : splitPaths(withSlashes(list))) {
        std::string candidate = directory;
        if (candidate.empty() || candidate.back() != '/')
            candidate += '/';
        candidate += file;
        // A candidate that names no regular file resolves to none either.
        if (isRegularFile(candidate) && found(resolvedCandidate(candidate), candidate))
            return true;
    }
    return false;
}

// Returns 0 when a file was pushed and 1 when none was, the reverse of the bool it tests.
int FileStack::includeFile(const std::string &name, const std::string &list) {
    return searchList(name, list,
                      [this](const std::string &openPath, const std::string &hookPath) {
                          return pushIfOpened(openPath, hookPath);
                      })
               ? 0
               : 1;
}

// Tests readability instead of opening, so a lookup adds nothing to the file table. The result is
// empty when nothing is found.
std::string FileStack::findFile(const std::string &name, const std::string &list) const {
    std::string path;
    searchList(name, list, [&path](const std::string &openPath, const std::string &) {
        if (access(openPath.c_str(), R_OK) != 0)
            return false;
        path = openPath;
        return true;
    });
    return path;
}

// The first hook still sees the closing file on the stack, the second sees it gone. An empty stack
// runs neither.
void FileStack::decludeFile() {
    if (files_.empty())
        return;
    handleDecludedFileBefore();
    files_.pop_back();
    handleDecludedFileAfter();
}

FileStackIS::FileStackIS(const std::string &mainName, FTB::FileTable &table)
    : FileStack(mainName, table),
      mainDirectory_(FTB::FileTable::splitPath(makeAbsolutePath(mainName)).first) {}

// A null entry means a list to pass over. The entries point at the live members, so they follow
// later changes to them.
std::array<const std::string *, 4> FileStackIS::searchOrder(bool user) const {
    const std::string *users = skipUser_ ? nullptr : &userPaths_;
    const std::string *systems = skipSystem_ ? nullptr : &systemPaths_;
    if (!user)
        return {users, systems, nullptr, nullptr};
    if (userFirst_)
        return {users, &includeDirectories_, &mainDirectory_, systems};
    return {&includeDirectories_, &mainDirectory_, users, systems};
}

// A user search depends on the directories of the currently open includes, so they belong in the
// key; a system search does not use them. The NUL keeps name and directories from running
// together.
std::string FileStackIS::searchKey(bool user, const std::string &name) const {
    std::string key(1, user ? 'u' : 's');
    key += name;
    if (user) {
        key += '\0';
        key += includeDirectories_;
    }
    return key;
}

// Pushes the file or throws; it never returns false. A remembered result is tried before the full
// search.
bool FileStackIS::includeAlong(bool user, const std::string &name) {
    std::string key = searchKey(user, name);
    if (auto known = found_.find(key); known != found_.end()) {
        // Copied: pushing runs the hooks, which change the include directories.
        const Found file = known->second;
        if (pushIfOpened(file.openPath, file.hookPath))
            return true;
        // The remembered file no longer opens. The failed push ran no hooks, so the iterator is
        // still valid, and the full search follows.
        found_.erase(known);
    }
    Found file;
    auto push = [this, &file](const std::string &openPath, const std::string &hookPath) {
        file = Found{openPath, hookPath};
        return pushIfOpened(openPath, hookPath);
    };
    for (const std::string *list : searchOrder(user))
        if (list != nullptr && searchList(name, *list, push)) {
            // The key was built before the push, whose hook prepends a directory; built here, it
            // would file the result under the wrong directories.
            found_.emplace(std::move(key), std::move(file));
            return true;
        }
    throw FileNotFoundException(name);
}

// Shares found_ with includeAlong, so a lookup speeds up a later include of the same name. A
// remembered path is returned without a new check, and a miss is not remembered.
std::string FileStackIS::findAlong(bool user, const std::string &name) const {
    std::string key = searchKey(user, name);
    if (auto known = found_.find(key); known != found_.end())
        return known->second.openPath;
    Found file;
    auto readable = [&file](const std::string &openPath, const std::string &hookPath) {
        if (access(openPath.c_str(), R_OK) != 0)
            return false;
        file = Found{openPath, hookPath};
        return true;
    };
    for (const std::string *list : searchOrder(user))
        if (list != nullptr && searchList(name, *list, readable))
            return found_.emplace(std::move(key), std::move(file)).first->second.openPath;
    return "";
}

bool FileStackIS::includeUserFile(const std::string &name) { return includeAlong(true, name); }

bool FileStackIS::includeSystemFile(const std::string &name) { return includeAlong(false, name); }

std::string FileStackIS::findUserFile(const std::string &name) const {
    return findAlong(true, name);
}

std::string FileStackIS::findSystemFile(const std::string &name) const {
    return findAlong(false, name);
}

// The keys of found_ leave out the user paths, so old results must go: a new user directory may
// now come before the system directory where a header was found.
void FileStackIS::addUserPaths(std::string list) {
    if (!userPaths_.empty())
        userPaths_ += ';';
    userPaths_ += list;
    found_.clear();
}

void FileStackIS::handleIncludedFileAfter(const std::string &path) {
    includeDirectories_.insert(0, FTB::FileTable::splitPath(path).first + ';');
}

// Undoes the insertion for the closing file. For the main file the list is already empty and
// nothing is removed.
void FileStackIS::handleDecludedFileBefore() {
    size_t semicolon = includeDirectories_.find(';');
    if (semicolon != std::string::npos)
        includeDirectories_.erase(0, semicolon + 1);
}

} // namespace QOR::FST

namespace QOR {

// The search paths must be set before the first includeNext, which already searches them.
template <class Base>
FileStackForFE<Base>::FileStackForFE(const std::string &mainName, FTB::FileTable &table,
                                     const std::string &includesAtBegin,
                                     const std::string &includesAtEnd,
                                     const FST::IncludeSearch &search)
    : Base(mainName, table), includesAtBegin_(includesAtBegin), includesAtEnd_(includesAtEnd) {
    this->setUserPaths(search.userPaths);
    this->setSystemPaths(search.systemPaths);
    this->setProcessSystemPathsFlag(search.skipSystemPaths);
    includeNext(includesAtBegin_);
}

// Takes one name off the front: "a.h;b.h" includes a.h and leaves "b.h". A name that is not found
// throws before it is erased.
template <class Base> void FileStackForFE<Base>::includeNext(std::string &list) {
    if (list.empty())
        return;
    size_t semicolon = list.find(';');
    this->includeUserFile(list.substr(0, semicolon));
    list.erase(0, semicolon == std::string::npos ? list.size() : semicolon + 1);
}

// Closing one listed file pushes the next, so the files of a list are read one after another
// rather than nested. Once a list is used up, further calls do nothing.
template <class Base> void FileStackForFE<Base>::handleDecludedFileAfter() {
    Base::handleDecludedFileAfter();
    if (this->size() == 0)
        includeNext(includesAtBegin_);
    else if (this->size() < 0)
        includeNext(includesAtEnd_);
}

// The member templates are defined in this source file, so each base in use needs its
// instantiation here.
template class FileStackForFE<FST::FileStackIS>;

} // namespace QOR
