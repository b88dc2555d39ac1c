// A user file edited through a work copy.
//
// Opening copies the user's file into a work file created beside it under a fresh name; every
// commit goes to the work file, and only `save` or `saveAs` puts its contents in the user's
// place. The new contents are written completely into a fresh file in the target's directory,
// flushed to disk and renamed over the target, so the user file is always either the old one or
// the new one. Opening also refuses files of a newer application version and brings older ones
// up to date.
#pragma once

#include "compiler/persist/OFile.h"

#include <cstdint>
#include <iosfwd>
#include <string>

namespace OFILE {

class OUFile : public OFile {
public:
    // Open modes (mode & 7); bit 8 (fast find) passes on to the object file.
    static constexpr int32_t createNew = 1;
    static constexpr int32_t openExisting = 2;
    static constexpr int32_t openOrCreate = 3;
    static constexpr int32_t openReadOnly = 4;

    // The work file's name, removed from the disk with its owner; moving hands the name over.
    class WorkFile {
    public:
        WorkFile() = default;
        explicit WorkFile(std::string name) : name_(std::move(name)) {}
        WorkFile(WorkFile &&other) noexcept : name_(std::move(other.name_)) { other.name_.clear(); }
        WorkFile &operator=(WorkFile &&other) noexcept;
        ~WorkFile() { cleanup(); }
        void cleanup();
        const std::string &name() const { return name_; }

    private:
        std::string name_;
    };

    // workName: the work file's name, or null for a fresh one beside the user file. Throws
    // OFileErr when the file cannot be opened, is invalid or comes from a newer program.
    OUFile(const char *fileName, int32_t mode, const char *workName, const char *signature);
    ~OUFile() override;

    // Commits to the work file.
    void commit(bool flag, bool fill) override;
    // True when the user file does not hold what the work file holds.
    bool isDirty() override;
    // Saves under newName, which becomes the user file's name.
    virtual void saveAs(const char *newName);
    // Puts the work file's contents in the user file's place, with backupName (when not null)
    // keeping the previous user file.
    virtual void save(const char *backupName);
    // Prints every object of the class (alone or with its subclasses) and their count.
    virtual void print(std::ostream &out, int32_t classId, bool deep);

    const char *fileName() const { return fileName_.c_str(); }
    const std::string &workFileName() const { return work_.name(); }
    static OUFile *getOUFile(const char *fileName);
    void convert();

    // Copies count bytes (0xFFFFFFFF: all) of from into a new file to.
    static void fileCopy(const char *from, const char *to, uint32_t count);
    // Throws OFileIOErr "Not enough space." unless path can take size bytes.
    static void checkSpaceFor(const char *path, uint32_t size);
    static void compress(const char *) {}

protected:
    // The steps of a save, in order; a derived class may stop a save at any of them.
    enum class SaveStep { CheckWritable, CloseWork, Backup, Stage, Rename, Reopen };
    virtual void saveStep(SaveStep) {}

private:
    struct Prepared {
        std::string openName;
        std::string userName;
        WorkFile work;
        bool modified = false;
    };
    static Prepared createWorkFile(const char *fileName, int32_t mode, const char *workName);
    OUFile(Prepared &&prepared, int32_t mode, const char *signature);
    // Writes count bytes of from into a fresh file beside target and renames it over target.
    void install(const std::string &from, const std::string &target, uint32_t count);
    const std::string &workPath() const { return work_.name().empty() ? fileName_ : work_.name(); }

    std::string fileName_;
    WorkFile work_;
    bool modified_ = false;
};

} // namespace OFILE
