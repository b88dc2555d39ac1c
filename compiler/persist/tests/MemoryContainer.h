// A tree-image container over a byte vector, for the tests.
#pragma once

#include "compiler/persist/OFileErr.h"
#include "compiler/persist/TreeImage.h"

#include <cstring>
#include <vector>

namespace QOR::IRI::testing {

class MemoryContainer : public Container {
public:
    MemoryContainer() = default;
    explicit MemoryContainer(TTT *tree) : Container(tree) { writeBlob(); }
    explicit MemoryContainer(std::vector<uint8_t> bytes) : bytes(std::move(bytes)) { readBlob(); }

    // Like a file record: a read past the bytes fails with the library's error.
    void readData(void *data, unsigned size) override {
        if (size > bytes.size() - at)
            throw OFILE::OFileErr("Invalid file data format.");
        std::memcpy(data, bytes.data() + at, size);
        at += size;
    }
    void writeData(void *data, unsigned size) override {
        auto *p = static_cast<uint8_t *>(data);
        bytes.insert(bytes.end(), p, p + size);
    }

    std::vector<uint8_t> bytes;
    size_t at = 0;
};

} // namespace QOR::IRI::testing
