// The typed output stream through which persistent objects write their records.
//
// The stream frames one record at a time. `start` gives the record's place and reservation, or
// asks only to measure: then every write counts its bytes and nothing reaches the file. A
// record is written through one 4 MiB buffer; at `finish` the reservation is filled up with zero
// bytes, and a writer that produces more than its reservation is refused instead of cut short.
#pragma once

#include "compiler/persist/Buffers.h"

#include <cstdint>
#include <cstdio>

namespace OFILE {

class OFile;
class OPersist;

class OOStream {
public:
    explicit OOStream(OFile *file) : file_(file) {}
    virtual ~OOStream() = default;
    OOStream(const OOStream &) = delete;
    OOStream &operator=(const OOStream &) = delete;

    // Every write takes last an optional label naming the field.
    virtual void writeLong(int32_t value, const char *label = nullptr) = 0;
    virtual void writeFloat(float value, const char *label = nullptr) = 0;
    virtual void writeDouble(double value, const char *label = nullptr) = 0;
    virtual void writeShort(int16_t value, const char *label = nullptr) = 0;
    virtual void writeChar(char value, const char *label = nullptr) = 0;
    virtual void writeBool(bool value, const char *label = nullptr) = 0;
    // A 16-bit length and the bytes; a text longer than 65535 bytes throws OFileErr.
    virtual void writeCString(const char *text, const char *label = nullptr) = 0;
    // A one-byte length and the bytes; a text longer than 255 bytes throws OFileErr.
    virtual void writeCString256(const char *text, const char *label = nullptr) = 0;
    virtual void writeBytes(const void *data, size_t n, const char *label = nullptr) = 0;
    virtual void writeBits(const void *data, size_t n, const char *label = nullptr) = 0;
    virtual void writeObjectId(int32_t id, const char *label = nullptr) = 0;
    // The object's id, 0 for none; the object is not attached.
    virtual void writeObject(const OPersist *object, const char *label = nullptr) = 0;
    // Writes length bytes at an absolute offset, outside the record; false while measuring.
    virtual bool writeBlob(const void *data, uint32_t offset, uint32_t length,
                           const char *label = nullptr) = 0;
    // Copies count bytes of another file, from its offset `from`, to offset `at` of this one.
    virtual void writeFile(const char *path, uint32_t at, uint32_t from, uint32_t count,
                           const char *label = nullptr) = 0;
    virtual void comment(const char *text) = 0;
    // False while measuring.
    virtual bool writing() const = 0;

    OFile *file() const { return file_; }
    // True on the first call after `start`, false after that.
    bool VBWrite() {
        bool first = !once_;
        once_ = true;
        return first;
    }

protected:
    void newRecord() { once_ = false; }

private:
    OFile *file_;
    bool once_ = false;
};

class OOStreamFile : public OOStream {
public:
    // Shares the file's handle; flushes it at the end.
    explicit OOStreamFile(OFile *file);
    // Opens path with mode and closes it at the end.
    OOStreamFile(OFile *file, const char *path, int32_t mode);
    ~OOStreamFile() override;

    void writeLong(int32_t value, const char *label = nullptr) override;
    void writeFloat(float value, const char *label = nullptr) override;
    void writeDouble(double value, const char *label = nullptr) override;
    void writeShort(int16_t value, const char *label = nullptr) override;
    void writeChar(char value, const char *label = nullptr) override;
    void writeBool(bool value, const char *label = nullptr) override;
    void writeCString(const char *text, const char *label = nullptr) override;
    void writeCString256(const char *text, const char *label = nullptr) override;
    void writeBytes(const void *data, size_t n, const char *label = nullptr) override;
    void writeBits(const void *data, size_t n, const char *label = nullptr) override;
    void writeObjectId(int32_t id, const char *label = nullptr) override;
    void writeObject(const OPersist *object, const char *label = nullptr) override;
    bool writeBlob(const void *data, uint32_t offset, uint32_t length,
                   const char *label = nullptr) override;
    void writeFile(const char *path, uint32_t at, uint32_t from, uint32_t count,
                   const char *label = nullptr) override;
    void comment(const char *) override {}
    bool writing() const override { return !measuring_; }

    void start(uint32_t offset, uint32_t length, bool measure);
    // The bytes the record produced; the reservation is written whole.
    uint32_t finish();
    bool setLength(uint32_t length);
    void open(const char *path, int32_t mode);
    void close();

private:
    void put(const void *data, size_t n);
    void flushBuffer();
    void writeAt(uint64_t offset, const void *data, size_t n);
    FILE *&handle() { return *handle_; }

    FILE *own_ = nullptr;
    FILE **handle_ = &own_;
    bool ownsHandle_ = false;
    uint32_t position_ = 0;
    uint32_t remaining_ = 0;
    uint64_t knownLength_ = 0;
    uint64_t byteCount_ = 0;
    bool measuring_ = false;
    OBuffer buffer_;
};

} // namespace OFILE
