// The tree image: one translation unit's whole tree as one byte image, and the container that
// moves the image in and out of a store through two byte operations.
//
// Every integer in the image is 32 bits in the writing machine's byte order; every reference is
// the index the writer gave the entity (0 for none), never an address. Reading checks every
// count, length and index against the image and fails with OFILE::OFileErr on a damaged one.
#pragma once

#include "compiler/base/memory/Memory.h"
#include "compiler/tree/TypesDescription.h"

#include <cstdint>

namespace QOR::IRI {

class TTT;
class Saver;
class Loader;

// A growable byte buffer from a memory pool: written front to back while the image is built,
// read front to back (through a cursor bounded by its length) while it is loaded.
class Blob {
public:
    // An empty image for writing, 4 MiB allocated at once.
    explicit Blob(MMF::MemoryPool &pool);
    // An image read through the container: a 4-byte length, then that many bytes.
    Blob(class Container &source, MMF::MemoryPool &pool);
    Blob(const Blob &) = delete;
    Blob &operator=(const Blob &) = delete;
    ~Blob();

    // Writes the length word and the bytes written so far through the container.
    void save(Container &target);

    void extend(uint32_t n);
    void addRaw(const void *p, uint32_t n);
    void addInt(uint32_t value) { addRaw(&value, 4); }
    void addBool(bool value) {
        uint8_t b = value ? 1 : 0;
        addRaw(&b, 1);
    }
    void addX64(const long long *value) { addRaw(value, 8); }
    // The text and its zero byte; null is written as the empty string.
    void addString(const char *s);
    // A 32-bit length L followed by L bytes, as p holds them.
    void addSizedString(const void *p);

    // The reads fail with OFileErr past the end of the image.
    uint32_t getInt();
    int32_t getSigned() { return static_cast<int32_t>(getInt()); }
    bool getBool();
    // An int read as a truth value.
    bool getBool32() { return getInt() != 0; }
    void getRaw(void *p, uint32_t n);
    void getX64(long long *value) { getRaw(value, 8); }
    // The zero-terminated text at the cursor, copied into the current tree's memory.
    char *getString();
    // A length word and its bytes, copied (length word included) into the current tree's memory.
    char *getSizedString();
    // Passes over n bytes, which must lie inside the image.
    void skip(uint32_t n) {
        need(n);
        position_ += n;
    }
    // Puts a 4-byte value in place of one written earlier at offset at.
    void setIntAt(uint32_t at, uint32_t value);
    // A count of records of at least minBytes each, checked against the bytes left.
    uint32_t getCount(uint32_t minBytes);
    // Fails with the image's error.
    [[noreturn]] static void damaged(const char *what);

    uint32_t position() const { return position_; }
    uint32_t length() const { return length_; }
    const uint8_t *data() const { return data_; }
    MMF::MemoryPool &getPool() { return pool_; }
    void setSaver(Saver *saver) { saver_ = saver; }
    void setLoader(Loader *loader) { loader_ = loader; }
    Saver *getSaver() const { return saver_; }
    Loader *getLoader() const { return loader_; }

private:
    void need(uint32_t n) const;

    MMF::MemoryPool &pool_;
    uint32_t capacity_ = 0;
    uint32_t position_ = 0;
    uint32_t length_ = 0; // bytes readable (a read image) or written (a written one)
    uint8_t *data_ = nullptr;
    Saver *saver_ = nullptr;
    Loader *loader_ = nullptr;
};

// The byte stream through which the types descriptions save and load themselves.
class BlobStream : public Stream {
public:
    explicit BlobStream(Blob &blob) : blob_(blob) {}
    void read(void *data, unsigned size) override { blob_.getRaw(data, size); }
    void write(const void *data, unsigned size) override { blob_.addRaw(data, size); }

private:
    Blob &blob_;
};

// Owns a pool and the image; a subclass supplies the store's two byte operations.
class Container {
public:
    // No image yet (readBlob makes one).
    Container();
    // Builds the tree's image at once.
    explicit Container(TTT *tree);
    Container(const Container &) = delete;
    Container &operator=(const Container &) = delete;
    virtual ~Container();

    virtual void readData(void *data, unsigned size) = 0;
    virtual void writeData(void *data, unsigned size) = 0;

    void writeBlob();
    void readBlob();
    // Rebuilds the tree: into the current tree when there is one, else into a new tree, which
    // the caller then owns.
    TTT *createTTT();
    Blob *image() const { return image_; }
    // The image to read was written before new expressions kept the mark of their initialiser
    // holder.
    void setCompactNew(bool compact) { compactNew_ = compact; }

    // Read by the loader: clear every object's module name; add overriders to loaded classes.
    static bool clearModName;
    static bool createVTable;

private:
    MMF::MemoryPool *pool_;
    Blob *image_ = nullptr;
    bool compactNew_ = false;
};

} // namespace QOR::IRI
