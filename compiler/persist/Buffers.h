// The record buffers of the typed streams: a 2048-byte input buffer held inline and a 4 MiB
// output buffer allocated with its stream. Each copies what fits and says how much that was.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

namespace OFILE {

class OIBuffer {
public:
    static constexpr size_t bufferSize() { return 2048; }
    // Declares n valid bytes, rewinds and returns the array to fill.
    uint8_t *set(size_t n) {
        valid_ = n;
        read_ = 0;
        return data_;
    }
    size_t toRead() const { return valid_ - read_; }
    size_t read(void *dst, size_t n) {
        n = std::min(n, toRead());
        std::memcpy(dst, data_ + read_, n);
        read_ += n;
        return n;
    }

private:
    uint8_t data_[2048];
    size_t valid_ = 0;
    size_t read_ = 0;
};

class OBuffer {
public:
    static constexpr size_t bufferSize() { return 0x400000; }
    OBuffer() : data_(new uint8_t[bufferSize()]) {}
    size_t write(const void *src, size_t n) {
        n = std::min(n, bufferSize() - used_);
        std::memcpy(data_.get() + used_, src, n);
        used_ += n;
        return n;
    }
    void reset() { used_ = 0; }
    uint8_t *set() {
        used_ = 0;
        return data_.get();
    }
    uint8_t *data() { return data_.get(); }
    size_t used() const { return used_; }
    bool full() const { return used_ == bufferSize(); }

private:
    std::unique_ptr<uint8_t[]> data_;
    size_t used_ = 0;
};

} // namespace OFILE
