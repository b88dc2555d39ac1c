// The user file with its work copy: making the copy, version conversion, and saving by a fresh
// file renamed into place.

#include "compiler/persist/OUFile.h"

#include "compiler/persist/OFileErr.h"
#include "tools/outfile/OutputFile.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <ostream>
#include <sys/stat.h>
#include <unistd.h>

namespace OFILE {

namespace {

constexpr uint32_t wholeFile = 0xFFFFFFFF;

std::string directoryOf(const std::string &path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
}

// A new, empty file with a name nobody can guess, in dir (beside `near` when it names one).
// Returns its open descriptor and sets name.
int makeFresh(const std::string &near, std::string &name) {
    std::string stem =
        near.empty() ? (std::filesystem::temp_directory_path() / "ofile").string() : near;
    name = stem + ".XXXXXX";
    int fd = mkstemp(name.data());
    if (fd < 0)
        throw OFileIOErr(stem, msg::CannotCreate);
    return fd;
}

// Copies up to count bytes of from into to; false when a block is written short or the source
// cannot be read.
bool copyBlocks(FILE *from, FILE *to, uint32_t count) {
    std::vector<char> block(64000);
    uint64_t left = count;
    while (left) {
        size_t want = size_t(std::min<uint64_t>(left, block.size()));
        size_t got = std::fread(block.data(), 1, want, from);
        if (got && std::fwrite(block.data(), 1, got, to) != got)
            return false;
        left -= got;
        if (got < want)
            return !std::ferror(from);
    }
    return true;
}

// A save renames a fresh file over its target, or removes a backup before it is made again:
// only nothing or a regular file may be there, never a device, a FIFO, a directory or a link.
void refuseNonRegular(const std::string &path) {
    kvfile::PathState state = kvfile::PathState::of(path);
    if (state.exists && !state.regular())
        throw OFileIOErr(path, msg::NotRegularFile);
}

mode_t defaultMode() {
    mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

} // namespace

OUFile::WorkFile &OUFile::WorkFile::operator=(WorkFile &&other) noexcept {
    if (this != &other) {
        cleanup();
        name_ = std::move(other.name_);
        other.name_.clear();
    }
    return *this;
}

void OUFile::WorkFile::cleanup() {
    if (!name_.empty() && kvfile::PathState::of(name_).regular())
        std::remove(name_.c_str());
    name_.clear();
}

OUFile::Prepared OUFile::createWorkFile(const char *fileName, int32_t mode, const char *workName) {
    Prepared prepared;
    prepared.userName = fileName ? fileName : "";
    int32_t kind = mode & 7;
    if (kind < createNew || kind > openReadOnly)
        throw OFileIOErr(prepared.userName, msg::BadOpenMode);
    if (kind == openReadOnly) {
        prepared.openName = prepared.userName;
        return prepared;
    }
    bool copy = kind == openExisting;
    if (kind == openOrCreate) {
        FILE *probe = std::fopen(prepared.userName.c_str(), "rb");
        copy = probe != nullptr;
        if (probe)
            std::fclose(probe);
    }
    prepared.modified = !copy;
    int fd = -1;
    if (workName) {
        prepared.work = WorkFile(workName);
    } else {
        std::string name;
        fd = makeFresh(prepared.userName, name);
        prepared.work = WorkFile(name);
    }
    if (copy) {
        if (fd >= 0)
            ::close(fd);
        fileCopy(prepared.userName.c_str(), prepared.work.name().c_str(), wholeFile);
    } else if (fd >= 0) {
        ::close(fd);
    }
    prepared.openName = prepared.work.name();
    return prepared;
}

OUFile::OUFile(const char *fileName, int32_t mode, const char *workName, const char *signature)
    : OUFile(createWorkFile(fileName, mode, workName), mode, signature) {}

OUFile::OUFile(Prepared &&prepared, int32_t mode, const char *signature)
    : OFile(prepared.openName.c_str(), mode, signature, prepared.userName),
      fileName_(std::move(prepared.userName)), work_(std::move(prepared.work)),
      modified_(prepared.modified) {
    // A failure here removes the work file (work_) and closes the object file on the way out.
    convert();
}

OUFile::~OUFile() {
    close();
    work_.cleanup();
}

OUFile *OUFile::getOUFile(const char *fileName) {
    for (OFile *file = getFirstOFile(); file; file = file->getNextOFile())
        if (auto *user = dynamic_cast<OUFile *>(file);
            user && fileName && user->fileName_ == fileName)
            return user;
    return nullptr;
}

bool OUFile::isDirty() {
    if (!modified_ && OFile::isDirty())
        modified_ = true;
    return modified_;
}

void OUFile::commit(bool flag, bool fill) {
    OFile::commit(flag, fill);
    modified_ = true;
}

void OUFile::convert() {
    if (userSourceVersion() < userVersion())
        throw OFileIOErr(fileName_, msg::NewerVersion);
    if (userVersion() >= userSourceVersion())
        return;
    OIterator all(this, 1, true);
    for (int32_t i = 0, n = objectCount(1, true); i < n; ++i)
        all++;
    if (isReadOnly())
        return;
    commit(false, false);
    purge(1, true, INT_MAX);
}

void OUFile::print(std::ostream &out, int32_t classId, bool deep) {
    OIterator objects(this, classId, deep);
    int32_t count = 0;
    for (int32_t i = 0, n = objectCount(classId, deep); i < n; ++i) {
        if (OPersist *object = objects++) {
            object->oPrint(out);
            ++count;
        }
    }
    out << "\nTotal number of objects = " << count;
}

void OUFile::install(const std::string &from, const std::string &target, uint32_t count) {
    refuseNonRegular(target);
    struct stat old;
    mode_t mode = ::stat(target.c_str(), &old) == 0 ? (old.st_mode & 07777) : defaultMode();
    std::string staged;
    FILE *out = fdopen(makeFresh(target, staged), "wb");
    WorkFile stagedFile(staged); // removed unless renamed into place
    if (!out)
        throw OFileIOErr(target, msg::CannotCreate);
    FILE *in = std::fopen(from.c_str(), "rb");
    if (!in) {
        std::fclose(out);
        throw OFileIOErr(from, msg::FailedToOpen);
    }
    bool ok = copyBlocks(in, out, count);
    std::fclose(in);
    ok = ok && std::fflush(out) == 0 && ::fchmod(fileno(out), mode) == 0 &&
         ::fsync(fileno(out)) == 0;
    ok = std::fclose(out) == 0 && ok;
    if (!ok)
        throw OFileIOErr(target, msg::FailedToWriteFile);
    saveStep(SaveStep::Rename);
    if (std::rename(staged.c_str(), target.c_str()) != 0)
        throw OFileIOErr(target, msg::CannotWrite);
    stagedFile = WorkFile(); // the name is the target's now
    // Make the rename itself durable.
    int dir = ::open(directoryOf(target).c_str(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

void OUFile::save(const char *backupName) {
    saveStep(SaveStep::CheckWritable);
    refuseNonRegular(fileName_);
    if (backupName)
        refuseNonRegular(backupName);
    const kvfile::PathState before = kvfile::PathState::of(fileName_);
    bool existed = before.exists;
    FILE *probe = std::fopen(fileName_.c_str(), "ab");
    if (!probe)
        throw OFileIOErr(fileName_, msg::CannotWrite);
    std::fclose(probe);
    kvfile::removeNewFile(fileName_, before); // the probe's own file

    saveStep(SaveStep::CloseWork);
    close();
    try {
        saveStep(SaveStep::Backup);
        if (backupName && existed) {
            std::remove(backupName);
            checkSpaceFor(backupName, getLength());
            // The backup shares the old file's bytes; the user file itself stays in place.
            if (::link(fileName_.c_str(), backupName) != 0)
                fileCopy(fileName_.c_str(), backupName, wholeFile);
        }
        saveStep(SaveStep::Stage);
        if (workPath() != fileName_)
            install(workPath(), fileName_, wholeFile);
        saveStep(SaveStep::Reopen);
        reopen(workPath().c_str());
    } catch (const OFileErr &) {
        reopen(workPath().c_str());
        throw;
    }
    modified_ = false;
}

void OUFile::saveAs(const char *newName) {
    std::string target = newName ? newName : "";
    close();
    try {
        if (target != workPath())
            install(workPath(), target, getLength());
        reopen(workPath().c_str());
    } catch (const OFileErr &) {
        reopen(workPath().c_str());
        throw;
    }
    fileName_ = target;
    modified_ = false;
}

void OUFile::fileCopy(const char *from, const char *to, uint32_t count) {
    refuseNonRegular(to);
    std::remove(to);
    FILE *in = std::fopen(from, "rb");
    if (!in)
        throw OFileIOErr(from, msg::FailedToOpen);
    kvfile::OutputFile out; // a copy that fails goes, when this run made it
    if (!out.open(to)) {
        std::fclose(in);
        throw OFileIOErr(to, msg::FailedToOpen);
    }
    bool ok = copyBlocks(in, out.stream(), count);
    std::fclose(in);
    ok = out.commit() && ok;
    if (!ok) {
        out.abandon();
        throw OFileIOErr(to, msg::FailedToWriteFile);
    }
}

void OUFile::checkSpaceFor(const char *path, uint32_t size) {
    kvfile::OutputFile probe; // removed again, when this run made it
    if (!probe.open(path))
        throw OFileIOErr(path, msg::CannotCreate);
    FILE *file = probe.stream();
    bool ok = fseeko(file, static_cast<off_t>(size), SEEK_SET) == 0 &&
              std::fwrite(&size, 1, 4, file) == 4 && std::fflush(file) == 0;
    probe.abandon();
    if (!ok)
        throw OFileIOErr(path, msg::NotEnoughSpace);
}

} // namespace OFILE
