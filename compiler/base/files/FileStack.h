// The include-file stack: the open source files of one front-end run, the main source at the
// bottom and every include pushed on top until it ends.
//
// FileStack finds files in one directory list and opens them; FileStackIS adds the search order
// of quoted and angled includes; FileStackForFE adds the files read before the main source's first
// line and after its last. Every opened file enters the run's FileTable. Only regular files open:
// a directory or a device named as a source is not found.

#pragma once

#include "compiler/base/files/FileTable.h"

#include <array>
#include <exception>
#include <fstream>
#include <istream>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace QOR::FST {

// One open file: its table index, its stream, the front end's reading position in it and the
// lines read from it. Deleting it closes the file.
class SourceFile {
public:
    SourceFile(int index, std::ifstream &&stream) : index_(index), stream_(std::move(stream)) {}
    SourceFile(const SourceFile &) = delete;
    SourceFile &operator=(const SourceFile &) = delete;

    int index() const { return index_; }
    std::istream &stream() { return stream_; }
    FTB::SourcePos *pos() { return &pos_; }

    // The next physical line into line, without its line feed, valid until the next call; false
    // when the file ended before a line feed (line then holds what came before the end), and so
    // on every call after the end. plain tells that the line holds neither a carriage return nor
    // a zero byte, as its block shows (false says nothing). The stream is read in blocks ahead of
    // the lines, so a file is read either through here or through stream(), not both.
    bool nextLine(std::string_view &line, bool &plain);

private:
    // Reads the next block from the stream; false at the end of the file.
    bool readBlock();

    int index_;
    std::ifstream stream_;
    FTB::SourcePos pos_{index_, -1, -1};
    // The block read last, its lines taken up to next_; a line that goes on past the block is
    // gathered in carry_. The block grows from a small one, so that the many short headers of a
    // deep include chain take little memory each.
    std::string block_;
    size_t next_ = 0;
    std::string carry_;
    // The block holds neither a carriage return nor a zero byte.
    bool plainBlock_ = false;
};

// Thrown by every search that finds nothing; the path is the name as the caller gave it.
class FileNotFoundException : public std::exception {
public:
    explicit FileNotFoundException(const std::string &path)
        : path_(path), message_("File " + path + " not found") {}

    const char *what() const noexcept override { return message_.c_str(); }
    std::string filepath() const { return path_; }

private:
    std::string path_;
    std::string message_;
};

// Directory lists are texts of directories separated by ";".
class FileStack {
public:
    // Opens the main source; throws FileNotFoundException(mainName) when it cannot.
    FileStack(const std::string &mainName, FTB::FileTable &table);
    FileStack(const FileStack &) = delete;
    FileStack &operator=(const FileStack &) = delete;
    virtual ~FileStack();

    // Quoted and angled includes: true when the file was found and pushed, otherwise they throw
    // FileNotFoundException(name).
    virtual bool includeUserFile(const std::string &name) = 0;
    virtual bool includeSystemFile(const std::string &name) = 0;

    virtual void setSystemPaths(const std::string &list) = 0;
    virtual std::string getSystemPaths() const = 0;
    virtual void setUserPaths(std::string list) = 0;
    virtual void addUserPaths(std::string list) = 0;
    virtual std::string getUserPaths() const = 0;
    // True leaves the system paths out of every search.
    virtual void setProcessSystemPathsFlag(bool skip) = 0;
    virtual bool getProcessSystemPathsFlag() const = 0;
    // True leaves the user paths out of every search.
    virtual void setProcessUserPathsFlag(bool skip) = 0;
    virtual bool getProcessUserPathsFlag() const = 0;
    // True makes a quoted include search the user paths first.
    virtual void setProcessUserPathsFirstFlag(bool first) = 0;
    virtual bool getProcessUserPathsFirstFlag() const = 0;

    // Called around every push by includeFile and every pop by decludeFile (not for the main
    // source's push).
    virtual void handleIncludedFileBefore(const std::string &path) = 0;
    virtual void handleIncludedFileAfter(const std::string &path) = 0;
    virtual void handleDecludedFileBefore() = 0;
    virtual void handleDecludedFileAfter() = 0;

    // An empty path counts as absolute.
    static bool isAbsolutePath(const std::string &path);
    // path with links, "." and ".." resolved, or path unchanged when it does not resolve.
    static std::string makeAbsolutePath(const std::string &path);
    // The pieces of list between ";"s; a trailing ";" adds no empty piece.
    static std::vector<std::string> splitPaths(const std::string &list);

    // A new SourceFile for the regular file at path, entered in the table; null (and no table
    // entry) when path names no readable regular file. The file is not pushed.
    SourceFile *openFile(const std::string &path);
    // Searches name below each directory of list and pushes the first hit: 0 when found, 1 when
    // not.
    int includeFile(const std::string &name, const std::string &list);
    // The path under which includeFile(name, list) would open a file now, or an empty text when
    // it would find none; nothing is opened or pushed.
    std::string findFile(const std::string &name, const std::string &list) const;
    // Closes the top file.
    void decludeFile();

    // The number of open files minus one: 0 with only the main source, -1 when empty.
    int size() const { return static_cast<int>(files_.size()) - 1; }
    SourceFile *currentFile() { return files_.empty() ? nullptr : files_.back().get(); }
    FTB::FileTable &fileTable() { return table_; }

protected:
    bool pushIfOpened(const std::string &openPath, const std::string &hookPath);
    // Offers found(openPath, hookPath) the candidates for name in list, in search order, until
    // it answers true; answers whether one was taken.
    template <class Found>
    bool searchList(const std::string &name, const std::string &list, Found found) const;

private:
    // makeAbsolutePath of a candidate that names a regular file, resolved once per run: a run
    // reads a tree that does not change under it, and a header included again is found again.
    const std::string &resolvedCandidate(const std::string &candidate) const;

    std::vector<std::unique_ptr<SourceFile>> files_;
    FTB::FileTable &table_;
    mutable std::unordered_map<std::string, std::string> resolved_;
};

// The include search of the compiler.
//
// A quoted include looks in the directories of the files being included (innermost first), then
// in the main source's directory, then in the user paths and last in the system paths; the
// user-first flag moves the user paths to the front. An angled include looks only in the user
// and the system paths.
class FileStackIS : public FileStack {
public:
    FileStackIS(const std::string &mainName, FTB::FileTable &table);

    bool includeUserFile(const std::string &name) override;
    bool includeSystemFile(const std::string &name) override;
    // The path that includeUserFile or includeSystemFile would open for name now, or an empty
    // text when it would find none; nothing is opened or pushed.
    std::string findUserFile(const std::string &name) const;
    std::string findSystemFile(const std::string &name) const;

    // Each setter forgets the files found so far, since the search they came from changed.
    void setSystemPaths(const std::string &list) override {
        systemPaths_ = list;
        found_.clear();
    }
    std::string getSystemPaths() const override { return systemPaths_; }
    void setUserPaths(std::string list) override {
        userPaths_ = std::move(list);
        found_.clear();
    }
    void addUserPaths(std::string list) override;
    std::string getUserPaths() const override { return userPaths_; }
    void setProcessSystemPathsFlag(bool skip) override {
        skipSystem_ = skip;
        found_.clear();
    }
    bool getProcessSystemPathsFlag() const override { return skipSystem_; }
    void setProcessUserPathsFlag(bool skip) override {
        skipUser_ = skip;
        found_.clear();
    }
    bool getProcessUserPathsFlag() const override { return skipUser_; }
    void setProcessUserPathsFirstFlag(bool first) override {
        userFirst_ = first;
        found_.clear();
    }
    bool getProcessUserPathsFirstFlag() const override { return userFirst_; }

    void handleIncludedFileBefore(const std::string &) override {}
    void handleIncludedFileAfter(const std::string &path) override;
    void handleDecludedFileBefore() override;
    void handleDecludedFileAfter() override {}

private:
    // The directory lists a quoted (user) or angled include searches, in order; null entries
    // stand for the sets left out.
    std::array<const std::string *, 4> searchOrder(bool user) const;
    // The search of a quoted (user) or angled include: pushes the first hit or throws; or finds
    // it without opening.
    bool includeAlong(bool user, const std::string &name);
    std::string findAlong(bool user, const std::string &name) const;

    // The file a search found: the path it opens under and the path the inclusion hooks see.
    struct Found {
        std::string openPath;
        std::string hookPath;
    };
    // The key of a search in found_: its kind and name and, for a quoted include, the
    // directories of the files being included, which are the only part of the search that
    // changes while the lists and flags stay.
    std::string searchKey(bool user, const std::string &name) const;
    // Every search that found a file, kept for the run: a run reads a tree that does not change
    // under it, so a header included again from the same place is found again without a look at
    // the file system. A remembered file that no longer opens is searched for again.
    mutable std::unordered_map<std::string, Found> found_;

    std::string mainDirectory_;
    std::string systemPaths_;
    std::string userPaths_;
    // The directory of every file above the main source, innermost first, each followed by ";".
    std::string includeDirectories_;
    bool skipSystem_ = false;
    bool skipUser_ = false;
    bool userFirst_ = false;
};

// The search settings a stack needs before it opens its first include.
struct IncludeSearch {
    std::string userPaths;
    std::string systemPaths;
    bool skipSystemPaths = false;
};

} // namespace QOR::FST

namespace QOR {

// A stack that reads the files of includesAtBegin, one after another and each with its own
// includes, before the main source, and those of includesAtEnd after it. Both lists hold file
// names separated by ";" and are consumed from the front; each name is searched like a quoted
// include.
template <class Base> class FileStackForFE : public Base {
public:
    // The search settings apply before the first file of includesAtBegin is searched; the
    // setters change them later.
    FileStackForFE(const std::string &mainName, FTB::FileTable &table,
                   const std::string &includesAtBegin, const std::string &includesAtEnd,
                   const FST::IncludeSearch &search = {});

    // Opens the first file of list and removes it from list; nothing when list is empty.
    void includeNext(std::string &list);
    // After a close: the next begin-list file once only the main source is left, the next
    // end-list file once the main source itself has closed.
    void handleDecludedFileAfter() override;

private:
    std::string includesAtBegin_;
    std::string includesAtEnd_;
};

extern template class FileStackForFE<FST::FileStackIS>;

} // namespace QOR
