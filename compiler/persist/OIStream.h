// The typed input stream through which persistent objects read their records.
//
// A record is framed by start/finish, nested to any depth: reading another object's record
// inside a record saves the outer position and count and restores them at its finish. Every
// read stays inside the record and the file; one that cannot get its bytes throws OFileIOErr
// "Invalid file data format". References read with readObject(target) are filled only when the
// record finishes, so records may refer to each other in cycles.
#pragma once

#include "compiler/persist/Buffers.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

namespace OFILE {

class OFile;
class OPersist;

// A reference read from a record and filled when the record finishes.
struct OSmartPtr {
    int32_t id;
    OPersist **target;
};

// The reading state of the record around the one being read.
struct StrmInfo {
    uint32_t position;
    uint32_t remaining;
    std::vector<OSmartPtr> pending;
};

class OIStream {
public:
    explicit OIStream(OFile *file) : file_(file) {}
    virtual ~OIStream() = default;
    OIStream(const OIStream &) = delete;
    OIStream &operator=(const OIStream &) = delete;

    virtual int32_t readLong() = 0;
    virtual float readFloat() = 0;
    virtual double readDouble() = 0;
    virtual int16_t readShort() = 0;
    virtual char readChar() = 0;
    virtual bool readBool() = 0;
    // Reads a string into buffer and terminates it; the buffer must hold its length plus one.
    virtual void readCString(char *buffer, size_t size) = 0;
    // A short string in one static buffer shared by all streams, valid until the next call.
    virtual const char *readCString256() = 0;
    // A new terminated array that the caller owns.
    virtual std::unique_ptr<char[]> readCString() = 0;
    // A string kept by the stream until the next call or the end of the record.
    virtual const char *readCStringD() = 0;
    virtual void readBytes(void *buffer, size_t n) = 0;
    virtual void readBits(void *buffer, size_t n) = 0;
    virtual int32_t readObjectId() = 0;
    // Reads an id now; the target is filled with the loaded object when the record finishes.
    virtual void readObject(OPersist **target) = 0;
    // Reads an id and loads the object at once (null for 0).
    virtual OPersist *readObject() = 0;
    // Reads length bytes at an absolute offset, outside the record.
    virtual void readBlob(void *buffer, uint32_t offset, uint32_t length) = 0;

    OFile *file() const { return file_; }

private:
    OFile *file_;
};

class OIStreamFile : public OIStream {
public:
    // Opens path with mode (o_fopen) and closes it at the end if still open.
    OIStreamFile(OFile *file, const char *path, int32_t mode);
    ~OIStreamFile() override;

    int32_t readLong() override;
    float readFloat() override;
    double readDouble() override;
    int16_t readShort() override;
    char readChar() override;
    bool readBool() override;
    void readCString(char *buffer, size_t size) override;
    const char *readCString256() override;
    std::unique_ptr<char[]> readCString() override;
    const char *readCStringD() override;
    void readBytes(void *buffer, size_t n) override;
    void readBits(void *buffer, size_t n) override;
    int32_t readObjectId() override;
    void readObject(OPersist **target) override;
    OPersist *readObject() override;
    void readBlob(void *buffer, uint32_t offset, uint32_t length) override;

    void start(uint32_t offset, uint32_t length);
    // Ends the innermost record, restores the outer one, then fills its pending references.
    void finish();
    // Ends the innermost record and drops its pending references.
    void abort();

    void open(const char *path, int32_t mode);
    void close();
    bool isOpen() const { return handle_ != nullptr; }
    // The physical length of the file; -1 when it cannot be taken.
    int64_t fileLength();
    FILE *&handle() { return handle_; }

private:
    void get(void *dst, size_t n);
    void fill();
    uint16_t readLength16();
    [[noreturn]] void badData();
    void restore(const StrmInfo &saved);

    FILE *handle_ = nullptr;
    OIBuffer buffer_;
    uint32_t position_ = 0;
    uint32_t remaining_ = 0;
    std::vector<StrmInfo> stack_;
    std::unique_ptr<char[]> lastString_;
};

} // namespace OFILE
