// Committing an object file: placing changed records in free space, writing them, then the
// header and the directory region (the directory followed by the free-space list).

#include "compiler/persist/Header.h"
#include "compiler/persist/OFile.h"
#include "compiler/persist/OFileErr.h"
#include "compiler/persist/OOStream.h"

#include <cstring>
#include <vector>

namespace OFILE {

uint32_t OFile::size() const {
    uint32_t size = 6;
    for (int32_t classId = 1; classId <= ClassLists::count; ++classId) {
        const ClassList &list = classLists_.classList(classId);
        if (!list.empty())
            size += 6 + 12 * static_cast<uint32_t>(list.size());
    }
    return size;
}

void OFile::write(OOStream *stream) const {
    stream->writeLong(nextId_);
    for (int32_t classId = 1; classId <= ClassLists::count; ++classId) {
        const ClassList &list = classLists_.classList(classId);
        if (list.empty())
            continue;
        stream->writeShort(static_cast<int16_t>(classId));
        stream->writeLong(static_cast<int32_t>(list.size()));
        for (const auto &[id, entry] : list) {
            stream->writeLong(id);
            stream->writeLong(static_cast<int32_t>(entry.offset));
            stream->writeLong(entry.length);
        }
    }
    stream->writeShort(0);
}

uint32_t OFile::allocateObject(OEnt &entry, uint32_t size) {
    if (uint32_t(entry.length) == size)
        return entry.offset;
    if (entry.offset && entry.length)
        freeList_.freeSpace(entry.offset, uint32_t(entry.length));
    entry.offset = freeList_.getSpace(size);
    entry.length = static_cast<int32_t>(size);
    return entry.offset;
}

void OFile::writeHeader(OOStream *stream) const {
    OFileHeader header;
    std::memcpy(header.processorId, processorId_, 4);
    header.formatVersion = formatVersion_;
    header.userVersion = userVersion_;
    header.dirOffset = static_cast<int32_t>(dirOffset_);
    header.dirLength = dirLength_;
    header.rootId = rootId_;
    header.fileLength = static_cast<int32_t>(length_);
    std::memcpy(header.signature, signature_, 4);
    header.write(*stream);
}

void OFile::commit(bool, bool fill) {
    // The header will carry the program's version, by which every record is read: each record
    // of an older program is loaded first, so that its class reads the older layout and marks
    // itself dirty where the layout changed. A record that fails to load fails the commit before
    // anything is written; records of classes this program does not know are never read.
    if (userVersion_ < _userSourceVersion)
        for (int32_t classId = 1; classId <= ClassLists::count; ++classId)
            if (ClassList *list = classLists_.get(classId); list && OMeta::meta(classId))
                for (auto &[id, entry] : *list)
                    if (!entry.object)
                        getObject(entry, classId);
    OOStreamFile stream(this);

    std::vector<OEnt *> changed;
    forEachLoaded([&changed](OEnt &entry) {
        if (entry.object->oDirty())
            changed.push_back(&entry);
    });
    for (OEnt *entry : changed) {
        int32_t size = entry->object->oSize();
        if (size < 0) {
            stream.start(0, 0, true);
            entry->object->oWrite(&stream);
            size = static_cast<int32_t>(stream.finish());
        }
        allocateObject(*entry, uint32_t(size));
    }

    if (dirOffset_)
        freeList_.freeSpace(dirOffset_, uint32_t(dirLength_));
    uint32_t reserved = size() + 4 + 8 * static_cast<uint32_t>(freeList_.count());
    dirLength_ = static_cast<int32_t>(reserved);
    dirOffset_ = freeList_.getSpace(reserved);

    if (!stream.setLength(length_))
        throw OFileIOErr(msg::FailedToCommit);

    for (OEnt *entry : changed) {
        stream.start(entry->offset, uint32_t(entry->length), false);
        entry->object->oWrite(&stream);
        stream.finish();
        entry->object->oSetClean();
    }

    userVersion_ = _userSourceVersion;
    formatVersion_ = _oFileSourceVersion;
    stream.start(0, OFileHeader::size, false);
    writeHeader(&stream);
    stream.finish();

    uint32_t written = size() + 4 + 8 * static_cast<uint32_t>(freeList_.count());
    stream.start(dirOffset_, written, false);
    write(&stream);
    stream.writeLong(static_cast<int32_t>(freeList_.count()));
    for (const auto &[offset, length] : freeList_.regions()) {
        stream.writeLong(static_cast<int32_t>(offset));
        stream.writeLong(static_cast<int32_t>(length));
    }
    if (fill) {
        std::vector<uint8_t> pattern(64000, 0xFE);
        for (const auto &[offset, length] : freeList_.regions())
            for (uint32_t done = 0; done < length;) {
                uint32_t n = std::min<uint32_t>(length - done, uint32_t(pattern.size()));
                stream.writeBlob(pattern.data(), offset + done, n);
                done += n;
            }
    }
    stream.finish();
    dirty_ = false;
}

} // namespace OFILE
