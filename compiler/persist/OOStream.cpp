// Writing records: the buffer, positioned writes that grow the file, byte-order reversal and
// the encodings of strings and references.

#include "compiler/persist/OOStream.h"

#include "compiler/persist/FileIO.h"
#include "compiler/persist/OFile.h"
#include "compiler/persist/OFileErr.h"
#include "compiler/persist/OPersist.h"

#include <cstring>

namespace OFILE {

OOStreamFile::OOStreamFile(OFile *file) : OOStream(file), handle_(&file->fd()) {
    knownLength_ = static_cast<uint64_t>(std::max<int64_t>(o_fileLength(handle()), 0));
}

OOStreamFile::OOStreamFile(OFile *file, const char *path, int32_t mode) : OOStream(file) {
    open(path, mode);
}

OOStreamFile::~OOStreamFile() {
    if (ownsHandle_)
        close();
    else
        o_fflush(handle());
}

void OOStreamFile::open(const char *path, int32_t mode) {
    close();
    handle_ = &own_;
    o_fopen(own_, path, mode);
    ownsHandle_ = true;
    knownLength_ = static_cast<uint64_t>(std::max<int64_t>(o_fileLength(own_), 0));
}

void OOStreamFile::close() {
    if (ownsHandle_)
        o_fclose(own_);
    ownsHandle_ = false;
}

void OOStreamFile::start(uint32_t offset, uint32_t length, bool measure) {
    byteCount_ = 0;
    newRecord();
    measuring_ = measure;
    if (measure)
        return;
    position_ = offset;
    remaining_ = length;
    buffer_.reset();
}

void OOStreamFile::writeAt(uint64_t offset, const void *data, size_t n) {
    if (measuring_ || !n)
        return;
    uint64_t end = offset + n;
    if (end > knownLength_ && end <= UINT32_MAX && o_setLength(handle(), uint32_t(end)))
        knownLength_ = end;
    if (!o_fseek(handle(), offset) || o_fwrite(handle(), data, n) != n)
        throw OFileIOErr(msg::WriteFailure);
}

// Writes the buffer's bytes into the reservation.
void OOStreamFile::flushBuffer() {
    if (buffer_.used() > remaining_)
        throw OFileErr(msg::RecordTooLong);
    writeAt(position_, buffer_.data(), buffer_.used());
    position_ += static_cast<uint32_t>(buffer_.used());
    remaining_ -= static_cast<uint32_t>(buffer_.used());
    buffer_.reset();
}

void OOStreamFile::put(const void *data, size_t n) {
    byteCount_ += n;
    if (measuring_)
        return;
    auto *in = static_cast<const uint8_t *>(data);
    while (n) {
        size_t copied = buffer_.write(in, n);
        in += copied;
        n -= copied;
        if (buffer_.full())
            flushBuffer();
    }
}

uint32_t OOStreamFile::finish() {
    if (!measuring_) {
        if (buffer_.used() > remaining_)
            throw OFileErr(msg::RecordTooLong);
        // Whatever the writer left of its reservation is written as zero bytes.
        while (remaining_) {
            size_t chunk = std::min<size_t>(remaining_, OBuffer::bufferSize());
            if (buffer_.used() < chunk)
                std::memset(buffer_.data() + buffer_.used(), 0, chunk - buffer_.used());
            writeAt(position_, buffer_.data(), chunk);
            position_ += static_cast<uint32_t>(chunk);
            remaining_ -= static_cast<uint32_t>(chunk);
            buffer_.reset();
        }
        buffer_.reset();
    }
    return static_cast<uint32_t>(byteCount_);
}

bool OOStreamFile::setLength(uint32_t length) {
    if (!o_setLength(handle(), length))
        return false;
    knownLength_ = length;
    return true;
}

void OOStreamFile::writeLong(int32_t value, const char *) {
    if (file()->needSwap())
        OUtilityFunction::swap32(&value);
    put(&value, 4);
}

void OOStreamFile::writeFloat(float value, const char *) {
    if (file()->needSwap())
        OUtilityFunction::swap32(&value);
    put(&value, 4);
}

void OOStreamFile::writeDouble(double value, const char *) {
    if (file()->needSwap())
        OUtilityFunction::swap64(&value);
    put(&value, 8);
}

void OOStreamFile::writeShort(int16_t value, const char *) {
    if (file()->needSwap())
        OUtilityFunction::swap16(&value);
    put(&value, 2);
}

void OOStreamFile::writeChar(char value, const char *) { put(&value, 1); }

void OOStreamFile::writeBool(bool value, const char *) { writeChar(value ? 1 : 0); }

void OOStreamFile::writeCString(const char *text, const char *) {
    size_t n = text ? std::strlen(text) : 0;
    if (n > 0xFFFF)
        throw OFileErr(msg::StringTooLong);
    writeShort(static_cast<int16_t>(static_cast<uint16_t>(n)));
    put(text, n);
}

void OOStreamFile::writeCString256(const char *text, const char *) {
    size_t n = text ? std::strlen(text) : 0;
    if (n > 0xFF)
        throw OFileErr(msg::StringTooLong);
    writeChar(static_cast<char>(static_cast<uint8_t>(n)));
    put(text, n);
}

void OOStreamFile::writeBytes(const void *data, size_t n, const char *) { put(data, n); }

void OOStreamFile::writeBits(const void *data, size_t n, const char *) {
    if (!file()->needSwap()) {
        put(data, n);
        return;
    }
    const auto *bytes = static_cast<const uint8_t *>(data);
    for (size_t i = 0; i < n; ++i)
        put(&OUtilityFunction::cInvertedBits[bytes[i]], 1);
}

void OOStreamFile::writeObjectId(int32_t id, const char *) { writeLong(id); }

void OOStreamFile::writeObject(const OPersist *object, const char *) {
    writeObjectId(object ? object->oId() : 0);
}

bool OOStreamFile::writeBlob(const void *data, uint32_t offset, uint32_t length, const char *) {
    writeAt(offset, data, length);
    return !measuring_;
}

void OOStreamFile::writeFile(const char *path, uint32_t at, uint32_t from, uint32_t count,
                             const char *) {
    if (measuring_ || !count)
        return;
    FILE *source = nullptr;
    o_fopen(source, path, 4);
    if (!o_fseek(source, from)) {
        o_fclose(source);
        throw OFileIOErr(msg::InvalidDataFormat);
    }
    uint8_t chunk[1024];
    while (count) {
        size_t n = std::min<size_t>(count, sizeof chunk);
        if (o_fread(source, chunk, n) != n) {
            o_fclose(source);
            throw OFileIOErr(msg::InvalidDataFormat);
        }
        try {
            writeAt(at, chunk, n);
        } catch (...) {
            o_fclose(source);
            throw;
        }
        at += static_cast<uint32_t>(n);
        count -= static_cast<uint32_t>(n);
    }
    o_fclose(source);
}

} // namespace OFILE
