// Opening an object file, its directory checks, loading and entering objects, purging, and the
// process-wide list of open files.

#include "compiler/persist/OFile.h"

#include "compiler/persist/Header.h"
#include "compiler/persist/OFileErr.h"

#include <algorithm>
#include <cstring>

namespace OFILE {

// Opens an object file, checks its header and directory, and then hands out objects by id,
// building each from its record when it is first asked for. The directory keeps, per class and id,
// an entry with the record's offset and length and, once loaded, the object; loading, entering,
// erasing and purging all work on these entries. Loads nest, because finishing one record resolves
// its references through getObject again, so loading_ and loadDepth_ follow the whole chain back
// to the outermost load. A file joins the process-wide list only after its checks have passed.
OFile *OFile::_fileListHead = nullptr;
int32_t OFile::_uniqueFileId = 1;
// The module file's data version: 2 since the tree image keeps the initialiser mark of new
// expressions.
int32_t OFile::_userSourceVersion = 2;
int32_t OFile::_objectThreshold = 2147483647;
int32_t OFile::_objectCacheCount = 0;
OFile::NewHandler OFile::_new_handler = &OFile::new_handler;

OFile::OFile(const char *path, int32_t mode, const char *signature)
    : OFile(path, mode, signature, path ? path : "") {}

OFile::OFile(const char *path, int32_t mode, const char *signature, const std::string &shownName)
    : path_(path ? path : ""), shownName_(shownName), mode_(mode) {
    // The stream must exist before init, which measures the file through it and reads the header
    // and directory from it.
    stream_ = std::make_unique<OIStreamFile>(this, path_.c_str(), mode);
    init(path_.c_str(), signature);
}

OFile::~OFile() {
    fastFind_.reset();
    forEachLoaded([this](OEnt &entry) { entry.object->oSetPurgeable(true, this); });
    forEachLoaded([](OEnt &entry) {
        delete entry.object;
        entry.object = nullptr;
    });
    // link is the address of the pointer that leads to the current file, so unlinking the head
    // needs no separate case.
    for (OFile **link = &_fileListHead; *link; link = &(*link)->next_) {
        if (*link == this) {
            *link = next_;
            break;
        }
    }
}

void OFile::badFormat() const { throw OFileIOErr(path_, msg::InvalidFormat); }

void OFile::init(const char *, const char *signature) {
    fastFind_.reset();
    dirOffset_ = 0;
    dirLength_ = 0;
    rootId_ = 0;
    formatVersion_ = _oFileSourceVersion;
    std::memcpy(processorId_, &_processorId, 4);
    userVersion_ = _userSourceVersion;
    dirty_ = false;
    if (mode_ & modeFastFind)
        fastFind_ = std::make_unique<std::map<int32_t, int32_t>>();
    OMeta::initialize();

    int64_t physical = stream_->fileLength();
    if (physical < 0)
        throw OFileIOErr(path_, msg::FailedToOpen);
    // An empty file is a new one: its logical length starts just behind the header, ids start at
    // 1, and it is dirty so that it counts as changed even before an object is entered.
    if (physical == 0) {
        length_ = OFileHeader::size;
        nextId_ = 1;
        dirty_ = true;
        if (signature)
            std::memcpy(signature_, signature, 4);
    } else {
        // Offsets and lengths are held in unsigned 32-bit numbers, so a longer file could not be
        // addressed.
        if (physical > int64_t(UINT32_MAX))
            badFormat();
        try {
            readHeader(signature, static_cast<uint32_t>(physical));
            readDirectory();
        } catch (...) {
            fastFind_.reset();
            throw;
        }
    }
    // Appending keeps the list in opening order. Nothing after this point throws, so a file that
    // was refused is never linked and uses up no unique id.
    next_ = nullptr;
    OFile **tail = &_fileListHead;
    while (*tail)
        tail = &(*tail)->next_;
    *tail = this;
    uniqueId_ = _uniqueFileId++;
}

void OFile::readHeader(const char *signature, uint32_t physical) {
    OFileHeader header;
    stream_->start(0, OFileHeader::usedSize);
    header.read(*stream_);
    stream_->finish();
    // The stream asks needSwap for each number, and needSwap looks at processorId_. init set it to
    // this program's own id, so the first read took the bytes as they stand; storing the file's id
    // here is what makes the second read reverse them.
    std::memcpy(processorId_, header.processorId, 4);
    // Every number of the header after the processor id was read with the byte order it sets.
    if (needSwap()) {
        stream_->start(0, OFileHeader::usedSize);
        header.read(*stream_);
        stream_->finish();
    }
    if (header.formatVersion < 1 || header.formatVersion > _oFileSourceVersion)
        badFormat();
    if (signature && std::memcmp(signature, header.signature, 4) != 0)
        badFormat();
    formatVersion_ = header.formatVersion;
    userVersion_ = header.userVersion;
    // Records of a newer program may have a layout this one does not know.
    if (userVersion_ > _userSourceVersion)
        throw OFileIOErr(shownName_, msg::NewerVersion);
    dirOffset_ = static_cast<uint32_t>(header.dirOffset);
    dirLength_ = header.dirLength;
    rootId_ = header.rootId;
    std::memcpy(signature_, header.signature, 4);
    if (header.fileLength < 0)
        badFormat();
    // A stored length of 0 means that the physical length counts. Bytes behind the logical end are
    // accepted: a stored 900 with 1000 bytes on disk gives 900, while a stored 1000 with 900 on
    // disk is refused.
    length_ = header.fileLength ? static_cast<uint32_t>(header.fileLength) : physical;
    // A logical end beyond the bytes on disk means the file was cut short.
    if (length_ < OFileHeader::size || length_ > physical)
        badFormat();
    if (dirLength_ < 0 || dirOffset_ < OFileHeader::size ||
        uint64_t(dirOffset_) + uint64_t(dirLength_) > length_)
        badFormat();
}

void OFile::readDirectory() {
    // Every region the directory names, to check that none overlaps another.
    std::vector<std::pair<uint32_t, uint32_t>> regions{{dirOffset_, uint32_t(dirLength_)}};
    // A zero length passes with any offset because it names no bytes. The sum is formed in 64
    // bits, since in 32 bits a large offset plus length could wrap round to a small number and
    // pass.
    auto inside = [this](uint32_t offset, int32_t length) {
        return length >= 0 && (length == 0 || (offset >= OFileHeader::size &&
                                               uint64_t(offset) + uint64_t(length) <= length_));
    };
    // Bounding the stream to the directory's length makes a count that is too high fail as soon as
    // the reads run past the directory's end.
    stream_->start(dirOffset_, static_cast<uint32_t>(dirLength_));
    nextId_ = stream_->readLong();
    int32_t highestId = 0;
    int32_t lastClass = 0;
    for (;;) {
        int32_t classId = stream_->readShort();
        if (classId == 0)
            break;
        // Class ids must rise strictly, so a class listed twice is refused along with one outside
        // the known range.
        if (classId <= lastClass || classId > ClassLists::count)
            badFormat();
        lastClass = classId;
        int32_t count = stream_->readLong();
        if (count < 0)
            badFormat();
        ClassList &list = classLists_.classListCr(classId);
        int32_t lastId = 0;
        for (int32_t i = 0; i < count; ++i) {
            int32_t id = stream_->readLong();
            auto offset = static_cast<uint32_t>(stream_->readLong());
            int32_t length = stream_->readLong();
            // Ids must rise strictly within a class, which also makes the insertion hint at the
            // list's end correct. The search through the other classes refuses an id that two
            // classes share.
            if (id <= lastId || !inside(offset, length) || classLists_.findAny(id, nullptr))
                badFormat();
            lastId = id;
            highestId = std::max(highestId, id);
            list.emplace_hint(list.end(), id, OEnt{nullptr, offset, length, id});
            if (length)
                regions.emplace_back(offset, uint32_t(length));
            if (fastFind_)
                fastFind_->emplace(id, classId);
        }
    }
    int32_t count = stream_->readLong();
    if (count < 0)
        badFormat();
    for (int32_t i = 0; i < count; ++i) {
        auto offset = static_cast<uint32_t>(stream_->readLong());
        int32_t length = stream_->readLong();
        if (length <= 0 || !inside(offset, length))
            badFormat();
        freeList_.add(offset, uint32_t(length));
        regions.emplace_back(offset, uint32_t(length));
    }
    stream_->finish();
    // The free list must end up with as many regions as were read, and the next id must lie above
    // every id in use: with 7 as the highest, 8 is the lowest next id accepted.
    if (freeList_.count() != size_t(count) || nextId_ <= highestId)
        badFormat();
    std::sort(regions.begin(), regions.end());
    // After sorting by offset, comparing neighbours is enough to find any overlap. A region at 100
    // of length 20 may be followed by one at 120, but not by one at 119.
    for (size_t i = 1; i < regions.size(); ++i)
        if (uint64_t(regions[i - 1].first) + regions[i - 1].second > regions[i].first)
            badFormat();
}

bool OFile::needSwap() const {
    uint32_t id;
    std::memcpy(&id, processorId_, 4);
    return id != _processorId;
}

void OFile::reopen(const char *path) {
    int32_t mode = mode_;
    // The create bit gives way to update so that the file's contents survive: mode 9 (create and
    // fast find) becomes 10 (update and fast find). mode_ itself keeps its value.
    if (mode & modeCreate)
        mode = (mode & ~3) | modeUpdate;
    stream_->open(path, mode);
}

void OFile::close() { stream_->close(); }

OFile *OFile::getTail() {
    OFile *file = _fileListHead;
    while (file && file->next_)
        file = file->next_;
    return file;
}

OFile *OFile::getOFile(int32_t uniqueId) {
    for (OFile *file = _fileListHead; file; file = file->next_)
        if (file->uniqueId_ == uniqueId)
            return file;
    return nullptr;
}

void OFile::closeAll() {
    // Each destructor unlinks its file, which is what moves the loop on; the files go in reverse
    // order of opening. Every open file must have been allocated with new.
    while (OFile *tail = getTail())
        delete tail;
}

void OFile::attach(OPersist *object, bool deep) {
    if (object)
        object->oAttach(this, deep);
}

void OFile::detach(OPersist *object, bool deep) {
    if (object)
        object->oDetach(this, deep);
}

// Throws when entering object under id (0: the next id) would leave the file with an id it
// cannot store or read back.
void OFile::checkEntry(const OPersist *object, int32_t id) const {
    if (id < 0 || id > maxObjectId)
        throw OFileErr(msg::BadObjectId);
    // Below the next id, the next id still grows by one; at the top there is none left.
    if (id < nextId_ && nextId_ > maxObjectId)
        throw OFileErr(msg::IdsExhausted);
    if (id) {
        // Under an id that is taken the object would be marked in the file and never written.
        OEnt *entry = classLists_.findAny(id, nullptr);
        if (entry && entry->object != object)
            throw OFileErr(msg::IdInUse);
    }
}

void OFile::pInsert(OPersist *object) {
    int32_t classId = object->meta()->id();
    int32_t id = object->oId();
    // The check stands before the first change, so a refused object is neither marked nor
    // numbered.
    checkEntry(object, id);
    object->oSetDirty();
    object->oSetInFile(true);
    // Keeps nextId_ above every id in the directory. With nextId_ at 10, an object without an id
    // gets 10 and leaves 11; one that brings 15 leaves 16; one that brings 4 leaves 11.
    if (!id) {
        id = nextId_++;
        object->setId(id);
    } else if (id >= nextId_) {
        nextId_ = id + 1;
    } else {
        ++nextId_;
    }
    // Offset and length 0 mean that no record exists yet; the object was marked dirty above, so
    // the next commit finds it and places it.
    classLists_.classListCr(classId).emplace(id, OEnt{object, 0, 0, id});
    if (fastFind_)
        fastFind_->emplace(id, classId);
    dirty_ = true;
}

void OFile::pErase(OPersist *object) {
    ClassList *list = classLists_.get(object->meta()->id());
    if (!list)
        return;
    auto it = list->find(object->oId());
    // The entry must hold this very object; another object with the same class and id leaves the
    // directory untouched.
    if (it == list->end() || it->second.object != object)
        return;
    // An object that was never committed has no space to give back.
    if (it->second.offset && it->second.length)
        freeList_.freeSpace(it->second.offset, uint32_t(it->second.length));
    list->erase(it);
    if (fastFind_)
        fastFind_->erase(object->oId());
    // The id is cleared last because the list and the fast-find index are both searched by it.
    object->oSetInFile(false);
    object->setId(0);
    dirty_ = true;
}

void OFile::setObjectOId(OPersist *object, int32_t id) {
    if (id <= 0)
        throw OFileErr(msg::BadObjectId);
    // Outside a file there is no directory to keep in step, so only the object's own id changes.
    if (!object->oAttached()) {
        object->setId(id);
        return;
    }
    // Checked before the object leaves the directory, so that a refusal leaves it in place.
    checkEntry(object, id);
    // pErase finds the entry by the old id and then clears it, so the new id can be set only
    // afterwards. pInsert makes a fresh entry without a record, and the next commit writes the
    // object anew.
    pErase(object);
    object->setId(id);
    pInsert(object);
}

OPersist *OFile::getObject(int32_t id, int32_t classId) {
    if (fastFind_) {
        auto it = fastFind_->find(id);
        if (it == fastFind_->end())
            return nullptr;
        classId = it->second;
    }
    const OMeta *meta = OMeta::meta(classId);
    if (!meta)
        return nullptr;
    // The entry may lie in the list of a subclass; found receives that class, whose meta has to
    // build the object.
    int32_t found = 0;
    OEnt *entry = classLists_.find(id, meta->classes(true), &found);
    return entry ? getObject(*entry, found) : nullptr;
}

// Deletes what was loaded after mark, newest first, and leaves the loads before it alone. Entries
// are looked up again by class and id, so one that is gone or holds no object is passed over.
void OFile::unloadSince(size_t mark) {
    while (loading_.size() > mark) {
        auto [classId, id] = loading_.back();
        loading_.pop_back();
        if (ClassList *list = classLists_.get(classId)) {
            auto it = list->find(id);
            if (it != list->end() && it->second.object) {
                delete it->second.object;
                it->second.object = nullptr;
            }
        }
    }
}

OPersist *OFile::getObject(OEnt &entry, int32_t classId) {
    // An object in memory is returned as it is, so repeated requests give the same pointer.
    if (entry.object) {
        entry.object->pSetPurgeable(false);
        return entry.object;
    }
    const OMeta *meta = OMeta::meta(classId);
    if (!meta)
        return nullptr;
    size_t mark = loading_.size();
    // Recorded before construction, so that a failure further out can release this object as well.
    loading_.emplace_back(classId, entry.id);
    ++loadDepth_;
    stream_->start(entry.offset, static_cast<uint32_t>(entry.length));
    current_ = &entry;
    OPersist *object = nullptr;
    try {
        object = meta->construct(*stream_);
    } catch (...) {
        // The object's memory is gone; what it loaded may point at it.
        current_ = nullptr;
        // setCurrentIndex may have stored the half-built object here. Left in place, it would be
        // deleted a second time by unloadSince.
        entry.object = nullptr;
        stream_->abort();
        unloadSince(mark);
        --loadDepth_;
        throw;
    }
    current_ = nullptr;
    // Must precede finish, which loads the references: if object 5 refers to 6 and 6 back to 5,
    // loading 6 finds 5 here instead of building it again.
    entry.object = object;
    object->setId(entry.id);
    object->oSetInFile(true);
    try {
        stream_->finish();
    } catch (...) {
        // Here the object is complete and stored in its entry, so unloadSince deletes it too.
        // finish has already taken its own frame off the stream's stack, so no abort is needed.
        unloadSince(mark);
        --loadDepth_;
        throw;
    }
    // The record of loads is kept until the outermost one succeeds, since a later failure there
    // must still release objects whose own loads went well.
    if (--loadDepth_ == 0)
        loading_.clear();
    return object;
}

void OFile::setCurrentIndex(OPersist *object) {
    // Only the first object built for the entry is its object; a part that a record builds
    // inline must not take its place.
    if (current_ && !current_->object)
        current_->object = object;
}

void OFile::setRoot(OPersist *object) {
    // Only the id is kept, so an object that has none yet leaves the file without a root.
    rootId_ = object ? object->oId() : 0;
    dirty_ = true;
}

OPersist *OFile::restore(OPersist *object) {
    if (!object->oDirty())
        return object;
    int32_t classId = object->meta()->id();
    int32_t id = object->oId();
    ClassList *list = classLists_.get(classId);
    if (!list)
        return object;
    auto it = list->find(id);
    if (it == list->end() || it->second.object != object)
        return object;
    delete object;
    // Without this, getObject would return the deleted object. The caller must go on with the
    // returned pointer, as the old one is dead.
    it->second.object = nullptr;
    return getObject(id, classId);
}

OFile *OFile::oFileOf(const OPersist *object) {
    for (OFile *file = _fileListHead; file; file = file->next_) {
        ClassList *list = file->classLists_.get(object->meta()->id());
        if (!list)
            continue;
        auto it = list->find(object->oId());
        // Ids are unique only within one file, so the pointer decides which file holds the object.
        if (it != list->end() && it->second.object == object)
            return file;
    }
    return nullptr;
}

int32_t OFile::objectCount(int32_t classId, bool deep) const {
    const OMeta *meta = OMeta::meta(classId);
    if (!meta)
        return 0;
    size_t count = 0;
    // Counts directory entries, whether or not their objects are loaded.
    for (int32_t id : meta->classes(deep))
        count += classLists_.classList(id).size();
    return static_cast<int32_t>(count);
}

bool OFile::isDirty() {
    // A changed object found here sets dirty_, so later calls skip the walk until a commit clears
    // it.
    if (!dirty_)
        forEachLoaded([this](OEnt &entry) {
            if (entry.object->oDirty())
                dirty_ = true;
        });
    return dirty_;
}

int32_t OFile::purge(int32_t classId, bool deep, int32_t max) {
    const OMeta *meta = OMeta::meta(classId);
    int32_t count = 0;
    if (!meta)
        return 0;
    for (int32_t id : meta->classes(deep)) {
        ClassList *list = classLists_.get(id);
        if (!list)
            continue;
        for (auto &[objectId, entry] : *list) {
            if (count >= max)
                return count;
            // Dirty objects stay, because their changes exist only in memory. The entry of a
            // purged object remains, so its id can be loaded again from the record.
            if (entry.object && entry.object->oPurgeable() && !entry.object->oDirty()) {
                OPersist *object = entry.object;
                entry.object = nullptr;
                delete object;
                ++count;
            }
        }
    }
    return count;
}

int32_t OFile::purgeAll() {
    int32_t count = 0;
    for (OFile *file = _fileListHead; file; file = file->next_)
        count += file->purge(1, true, 2147483647);
    return count;
}

void OFile::new_handler() {
    purgeAll();
    if (_objectCacheCount >= _objectThreshold)
        throw OFileThresholdErr(msg::ThresholdExceeded);
}

OFile::NewHandler OFile::set_new_handler(NewHandler handler) {
    NewHandler previous = _new_handler;
    _new_handler = handler;
    return previous;
}

void OFile::fastFindOff() {
    // From here on lookups search the class lists by the caller's class, and insertions and
    // erasures no longer maintain an index.
    fastFind_.reset();
    mode_ &= ~modeFastFind;
}

} // namespace OFILE
