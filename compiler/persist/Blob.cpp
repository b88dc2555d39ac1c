// The tree image's byte buffer and its container: growing on write, bounded on read.

#include "compiler/persist/Loader.h"
#include "compiler/persist/OFileErr.h"
#include "compiler/persist/Saver.h"
#include "compiler/tree/TTT.h"
#include "compiler/tree/TreeMemory.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

namespace QOR::IRI {

namespace {

constexpr uint32_t kInitialCapacity = 0x400000;

} // namespace

Blob::Blob(MMF::MemoryPool &pool) : pool_(pool), capacity_(kInitialCapacity) {
    data_ = static_cast<uint8_t *>(pool_.allocate(capacity_, false));
}

Blob::Blob(Container &source, MMF::MemoryPool &pool) : pool_(pool) {
    uint32_t length = 0;
    source.readData(&length, 4);
    // The stored length is not trusted for the allocation: the bytes come in pieces, and the
    // buffer grows only as far as the store really supplies them.
    constexpr uint32_t piece = 1u << 20;
    capacity_ = std::min(length, piece);
    data_ = static_cast<uint8_t *>(pool_.allocate(capacity_ == 0 ? 1 : capacity_, false));
    while (position_ < length) {
        uint32_t n = std::min(length - position_, piece);
        extend(n);
        source.readData(data_ + position_, n);
        position_ += n;
    }
    length_ = length;
    position_ = 0;
}

Blob::~Blob() { pool_.deallocate(data_); }

void Blob::save(Container &target) {
    uint32_t length = position_;
    target.writeData(&length, 4);
    target.writeData(data_, length);
}

void Blob::extend(uint32_t n) {
    if (uint64_t(position_) + n <= capacity_)
        return;
    uint64_t wanted = std::max<uint64_t>(uint64_t(position_) + n, uint64_t(capacity_) * 2);
    if (wanted > UINT32_MAX)
        throw OFILE::OFileErr("The tree image is too large.");
    auto *grown = static_cast<uint8_t *>(pool_.allocate(size_t(wanted), false));
    std::memcpy(grown, data_, position_);
    pool_.deallocate(data_);
    data_ = grown;
    capacity_ = uint32_t(wanted);
}

void Blob::addRaw(const void *p, uint32_t n) {
    extend(n);
    if (n != 0)
        std::memcpy(data_ + position_, p, n);
    position_ += n;
    length_ = position_;
}

void Blob::addString(const char *s) {
    if (s == nullptr)
        s = "";
    addRaw(s, uint32_t(std::strlen(s) + 1));
}

void Blob::addSizedString(const void *p) {
    uint32_t length;
    std::memcpy(&length, p, 4);
    addRaw(p, length + 4);
}

void Blob::damaged(const char *what) {
    throw OFILE::OFileErr(std::string("Invalid tree image: ") + what + ".");
}

void Blob::setIntAt(uint32_t at, uint32_t value) {
    if (at > position_ || position_ - at < 4)
        damaged("a value is put outside the image");
    std::memcpy(data_ + at, &value, 4);
}

void Blob::need(uint32_t n) const {
    if (n > length_ - position_)
        damaged("a record runs past the end");
}

uint32_t Blob::getInt() {
    uint32_t value;
    getRaw(&value, 4);
    return value;
}

bool Blob::getBool() {
    uint8_t b;
    getRaw(&b, 1);
    return b != 0;
}

void Blob::getRaw(void *p, uint32_t n) {
    need(n);
    if (n != 0)
        std::memcpy(p, data_ + position_, n);
    position_ += n;
}

char *Blob::getString() {
    const void *end = std::memchr(data_ + position_, 0, length_ - position_);
    if (end == nullptr)
        damaged("a text runs past the end");
    uint32_t n = uint32_t(static_cast<const uint8_t *>(end) - (data_ + position_)) + 1;
    auto *text = static_cast<char *>(Malloc(n));
    getRaw(text, n);
    return text;
}

char *Blob::getSizedString() {
    uint32_t length;
    need(4);
    std::memcpy(&length, data_ + position_, 4);
    if (length > length_ - position_ - 4)
        damaged("a literal runs past the end");
    auto *text = static_cast<char *>(Malloc(length + 4));
    getRaw(text, length + 4);
    return text;
}

uint32_t Blob::getCount(uint32_t minBytes) {
    uint32_t n = getInt();
    if (minBytes != 0 && n > (length_ - position_) / minBytes)
        damaged("a count runs past the end");
    return n;
}

bool Container::clearModName = false;
bool Container::createVTable = false;

Container::Container() : pool_(MMF::MemoryPool::createDefault()) {}

Container::Container(TTT *tree) : Container() {
    image_ = new Blob(*pool_);
    int n = tree->nKernel();
    image_->addInt(uint32_t(n));
    BlobStream stream(*image_);
    for (int k = 0; k < n; ++k) {
        TypesDescription *description = tree->getTypesDescription(k);
        if (description == nullptr)
            throw OFILE::OFileErr("The tree has a kernel without types description.");
        description->save(stream);
    }
    Saver saver(*image_);
    image_->setSaver(&saver);
    saver.save(tree);
    image_->setSaver(nullptr);
}

Container::~Container() {
    delete image_;
    delete pool_;
}

void Container::writeBlob() { image_->save(*this); }

void Container::readBlob() {
    delete image_;
    image_ = nullptr;
    image_ = new Blob(*this, *pool_);
}

TTT *Container::createTTT() {
    if (image_ == nullptr)
        Blob::damaged("no image");
    TTT *tree = TTT::get_ttt();
    std::unique_ptr<TTT> made;
    if (tree == nullptr) {
        made = std::make_unique<TTT>();
        tree = made.get();
    }
    LockCurrentTTT lock(tree);
    uint32_t n = image_->getCount(4);
    if (tree->getTypesDescription() == nullptr) {
        tree->setNKernel(int(n));
        for (uint32_t k = 0; k < n; ++k)
            tree->setTypesDescription(new TypesDescriptionImpl(), int(k));
    } else if (uint32_t(tree->nKernel()) != n) {
        Blob::damaged("the kernel count differs from the tree's");
    }
    BlobStream stream(*image_);
    try {
        for (uint32_t k = 0; k < n; ++k)
            tree->getTypesDescription(int(k))->load(stream);
    } catch (const std::runtime_error &error) {
        throw OFILE::OFileErr(error.what());
    }
    Loader loader(*image_, compactNew_);
    image_->setLoader(&loader);
    loader.load(tree);
    image_->setLoader(nullptr);
    made.release();
    return tree;
}

} // namespace QOR::IRI
