// An open object file together with those of its objects that are in memory.
//
// Opening reads the header and the directory, checking every count, offset and length against
// the file; an object's record is read only when the object is asked for. Attached objects
// enter the directory; a commit places every changed record in free space, writes them, then
// the header and the directory. All open files form one process-wide list. OIterator walks the
// objects of a class and its subclasses.
#pragma once

#include "compiler/persist/Directory.h"
#include "compiler/persist/OFileErr.h"
#include "compiler/persist/OIStream.h"
#include "compiler/persist/OPersist.h"

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace OFILE {

class OOStream;

class OFile {
public:
    // Open-mode bits.
    static constexpr int32_t modeCreate = 1;
    static constexpr int32_t modeUpdate = 2;
    static constexpr int32_t modeReadOnly = 4;
    static constexpr int32_t modeFastFind = 8;

    using NewHandler = void (*)();

    // signature: null, or four bytes the file must carry. Throws OFileErr when the file cannot
    // be opened, is not a valid object file or comes from a program of a newer user version.
    OFile(const char *path, int32_t mode, const char *signature);
    virtual ~OFile();
    OFile(const OFile &) = delete;
    OFile &operator=(const OFile &) = delete;

    // Writes every change; the first flag has no effect here. fill overwrites free regions
    // with 0xFE.
    virtual void commit(bool flag, bool fill);
    // True when the file or any loaded object is changed.
    virtual bool isDirty();

    // Reopens on path with the file's mode, never emptying the file; closes the handle.
    void reopen(const char *path);
    void close();

    static OFile *getFirstOFile() { return _fileListHead; }
    OFile *getNextOFile() const { return next_; }
    static OFile *getTail();
    static OFile *getOFile(int32_t uniqueId);
    int32_t id() const { return uniqueId_; }
    static void closeAll();

    int32_t userVersion() const { return userVersion_; }
    static int32_t userSourceVersion() { return _userSourceVersion; }
    bool isReadOnly() const { return (mode_ & modeReadOnly) != 0; }
    bool needSwap() const;
    FILE *&fd() { return stream_->handle(); }
    uint32_t getLength() const { return length_; }
    void setLength(uint32_t length) { length_ = length; }
    int32_t mode() const { return mode_; }

    void attach(OPersist *object, bool deep);
    void detach(OPersist *object, bool deep);
    // The highest id a file can hold: its next id, a signed 32-bit number, must lie above it.
    static constexpr int32_t maxObjectId = INT32_MAX - 1;

    // Enters an object in the directory. A negative own id, one above maxObjectId, one that
    // another object holds here, or no id left to give throws OFileErr and changes nothing.
    void pInsert(OPersist *object);
    void pErase(OPersist *object);
    // Refuses (OFileErr, nothing changed) an id below 1 and, for an object in the file, every id
    // that pInsert refuses.
    void setObjectOId(OPersist *object, int32_t id);
    // The object of this id whose class is classId or derived from it; null when none.
    OPersist *getObject(int32_t id, int32_t classId);
    OPersist *getObject(OEnt &entry, int32_t classId);
    OPersist *getRoot(int32_t classId) { return getObject(rootId_, classId); }
    void setRoot(OPersist *object);
    int32_t rootId() const { return rootId_; }
    // Drops the in-memory changes of a dirty object and returns it as its record holds it.
    OPersist *restore(OPersist *object);
    static OFile *oFileOf(const OPersist *object);
    int32_t objectCount(int32_t classId, bool deep) const;

    // Deletes loaded objects that are purgeable and clean, at most max; returns the count.
    int32_t purge(int32_t classId, bool deep, int32_t max);
    static int32_t purgeAll();
    static void new_handler();
    static NewHandler set_new_handler(NewHandler handler);

    // Byte size of the directory (without the free-space list).
    uint32_t size() const;
    void write(OOStream *stream) const;
    uint32_t allocateObject(OEnt &entry, uint32_t size);
    void setCurrentIndex(OPersist *object);
    void fastFindOff();

    ClassLists &classLists() { return classLists_; }
    const FreeList &freeList() const { return freeList_; }
    uint32_t directoryOffset() const { return dirOffset_; }
    int32_t directoryLength() const { return dirLength_; }

    static OFile *_fileListHead;
    static int32_t _uniqueFileId;
    static constexpr uint32_t _processorId = 0x01020408;
    static constexpr int32_t _oFileSourceVersion = 2;
    static int32_t _userSourceVersion;
    static int32_t _objectThreshold;
    static int32_t _objectCacheCount;
    static NewHandler _new_handler;

protected:
    // shownName: the file that the refusal of a newer version names (a user file opens its work
    // copy under another name).
    OFile(const char *path, int32_t mode, const char *signature, const std::string &shownName);

private:
    void init(const char *path, const char *signature);
    void readHeader(const char *signature, uint32_t physical);
    void readDirectory();
    [[noreturn]] void badFormat() const;
    void unloadSince(size_t mark);
    void checkEntry(const OPersist *object, int32_t id) const;
    void writeHeader(OOStream *stream) const;
    // Every entry whose object is loaded, in ascending class id and object id.
    template <class Visit> void forEachLoaded(Visit visit) {
        for (int32_t classId = 1; classId <= ClassLists::count; ++classId)
            if (ClassList *list = classLists_.get(classId))
                for (auto &[id, entry] : *list)
                    if (entry.object)
                        visit(entry);
    }

    std::string path_;
    std::string shownName_;
    ClassLists classLists_;
    uint32_t length_ = 0;
    FreeList freeList_{length_};
    std::unique_ptr<OIStreamFile> stream_;
    std::unique_ptr<std::map<int32_t, int32_t>> fastFind_;
    int32_t nextId_ = 1;
    uint32_t dirOffset_ = 0;
    int32_t dirLength_ = 0;
    int32_t formatVersion_ = _oFileSourceVersion;
    uint8_t processorId_[4] = {};
    int32_t userVersion_ = _userSourceVersion;
    int32_t rootId_ = 0;
    uint8_t signature_[4] = {};
    bool dirty_ = false;
    int32_t mode_;
    int32_t uniqueId_ = 0;
    OEnt *current_ = nullptr;
    OFile *next_ = nullptr;
    // The entries (class, id) loaded by the loads in progress, so that a load that fails can
    // release what it loaded: those objects may refer to the one that failed.
    std::vector<std::pair<int32_t, int32_t>> loading_;
    int loadDepth_ = 0;
};

class OIterator {
public:
    OIterator(OFile *file, int32_t classId, bool deep);
    void reset();
    OPersist *operator*();
    // Both steps move on even when loading a record throws, so a walk can go past it.
    OPersist *operator++(int);
    OPersist *operator++();
    OPersist *object(int32_t id);
    OPersist *begin();

private:
    void settle();
    bool atEnd() const { return class_ == classes_.size(); }

    OFile *file_;
    std::vector<int32_t> classes_; // ascending
    size_t class_ = 0;
    ClassList::iterator entry_;
};

} // namespace OFILE
