// Reading records: buffered reads bounded by the record, byte-order reversal, strings and
// references.

#include "compiler/persist/OIStream.h"

#include "compiler/persist/FileIO.h"
#include "compiler/persist/OFile.h"
#include "compiler/persist/OFileErr.h"

namespace OFILE {

// Reads values from a file through a buffer that is filled only from the record given to start, so
// reading past a record's end throws. Records nest: start saves the outer reading place on stack_,
// and finish or abort brings it back. References read into a target wait in the record's frame
// until finish, which loads them through OFile::getObject, and that in turn starts and finishes
// further records on this stream.
OIStreamFile::OIStreamFile(OFile *file, const char *path, int32_t mode) : OIStream(file) {
    open(path, mode);
}

OIStreamFile::~OIStreamFile() { close(); }

void OIStreamFile::open(const char *path, int32_t mode) {
    close();
    o_fopen(handle_, path, mode);
}

void OIStreamFile::close() { o_fclose(handle_); }

int64_t OIStreamFile::fileLength() { return o_fileLength(handle_); }

void OIStreamFile::badData() { throw OFileIOErr(msg::InvalidDataFormat); }

void OIStreamFile::start(uint32_t offset, uint32_t length) {
    // The buffer has read ahead, so the place to return to is position_ less the unread bytes. For
    // a 50-byte record at 100, fully buffered with 12 bytes used, 38 are unread: position 112 and
    // 38 remaining are saved.
    size_t unread = buffer_.toRead();
    stack_.push_back(StrmInfo{
        static_cast<uint32_t>(position_ - unread), static_cast<uint32_t>(remaining_ + unread), {}});
    buffer_.set(0);
    position_ = offset;
    remaining_ = length;
}

void OIStreamFile::restore(const StrmInfo &saved) {
    buffer_.set(0);
    position_ = saved.position;
    remaining_ = saved.remaining;
    // A pointer from readCStringD therefore ends with the record, or with any record loaded in
    // between.
    lastString_.reset();
}

void OIStreamFile::finish() {
    if (stack_.empty())
        return;
    // The frame is taken off before its references are resolved, because each load pushes frames
    // of its own and may throw. The targets must still be valid at this point.
    StrmInfo saved = std::move(stack_.back());
    stack_.pop_back();
    restore(saved);
    for (const OSmartPtr &ref : saved.pending)
        *ref.target = ref.id ? file()->getObject(ref.id, 1) : nullptr;
}

// Drops the pending references without writing to their targets, whose memory may have gone with
// the object that failed.
void OIStreamFile::abort() {
    if (stack_.empty())
        return;
    StrmInfo saved = std::move(stack_.back());
    stack_.pop_back();
    restore(saved);
}

// Refills the buffer from the record's next bytes.
void OIStreamFile::fill() {
    if (!remaining_)
        badData();
    size_t chunk = std::min<size_t>(remaining_, OIBuffer::bufferSize());
    uint8_t *data = buffer_.set(0);
    if (!o_fseek(handle_, position_) || o_fread(handle_, data, chunk) != chunk)
        badData();
    buffer_.set(chunk);
    position_ += static_cast<uint32_t>(chunk);
    remaining_ -= static_cast<uint32_t>(chunk);
}

void OIStreamFile::get(void *dst, size_t n) {
    auto *out = static_cast<uint8_t *>(dst);
    // A value may straddle two fills of the buffer, so it is collected piece by piece.
    while (n) {
        if (!buffer_.toRead())
            fill();
        size_t got = buffer_.read(out, n);
        out += got;
        n -= got;
    }
}

int32_t OIStreamFile::readLong() {
    int32_t value;
    get(&value, 4);
    if (file()->needSwap())
        OUtilityFunction::swap32(&value);
    return value;
}

float OIStreamFile::readFloat() {
    float value;
    get(&value, 4);
    if (file()->needSwap())
        OUtilityFunction::swap32(&value);
    return value;
}

double OIStreamFile::readDouble() {
    double value;
    get(&value, 8);
    if (file()->needSwap())
        OUtilityFunction::swap64(&value);
    return value;
}

int16_t OIStreamFile::readShort() {
    int16_t value;
    get(&value, 2);
    if (file()->needSwap())
        OUtilityFunction::swap16(&value);
    return value;
}

char OIStreamFile::readChar() {
    char value;
    get(&value, 1);
    return value;
}

bool OIStreamFile::readBool() { return readChar() != 0; }

// The cast keeps long lengths positive: a stored 0xFFFF is read as -1 and becomes 65535.
uint16_t OIStreamFile::readLength16() { return static_cast<uint16_t>(readShort()); }

void OIStreamFile::readCString(char *buffer, size_t size) {
    uint16_t n = readLength16();
    // The buffer needs room for the terminator too: a text of 9 bytes takes a size of at least 10.
    if (size_t(n) + 1 > size)
        throw OFileErr(msg::StringBufferTooSmall);
    get(buffer, n);
    buffer[n] = 0;
}

const char *OIStreamFile::readCString256() {
    static char shared[256];
    // One length byte gives at most 255, which fits the 256 bytes with its terminator. The next
    // call overwrites the text.
    auto n = static_cast<uint8_t>(readChar());
    get(shared, n);
    shared[n] = 0;
    return shared;
}

std::unique_ptr<char[]> OIStreamFile::readCString() {
    uint16_t n = readLength16();
    std::unique_ptr<char[]> text(new char[size_t(n) + 1]);
    get(text.get(), n);
    text[n] = 0;
    return text;
}

const char *OIStreamFile::readCStringD() {
    lastString_ = readCString();
    return lastString_.get();
}

void OIStreamFile::readBytes(void *buffer, size_t n) { get(buffer, n); }

void OIStreamFile::readBits(void *buffer, size_t n) {
    get(buffer, n);
    if (file()->needSwap()) {
        auto *bytes = static_cast<uint8_t *>(buffer);
        for (size_t i = 0; i < n; ++i)
            bytes[i] = OUtilityFunction::cInvertedBits[bytes[i]];
    }
}

int32_t OIStreamFile::readObjectId() { return readLong(); }

void OIStreamFile::readObject(OPersist **target) {
    int32_t id = readObjectId();
    if (stack_.empty())
        badData();
    stack_.back().pending.push_back(OSmartPtr{id, target});
}

// Loads the object at once, in the middle of the current record; the nested start and finish
// preserve the reading place.
OPersist *OIStreamFile::readObject() {
    int32_t id = readObjectId();
    return id ? file()->getObject(id, 1) : nullptr;
}

void OIStreamFile::readBlob(void *buffer, uint32_t offset, uint32_t length) {
    if (!length)
        return;
    // Takes an absolute offset and bypasses both buffer and record bounds. Moving the handle does
    // not disturb buffered reading, since fill seeks before each read.
    if (!o_fseek(handle_, offset) || o_fread(handle_, buffer, length) != length)
        badData();
}

} // namespace OFILE
