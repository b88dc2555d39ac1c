// A small hierarchy of persistent classes for the tests: Node (20) with a name, a number, a
// reference read after its record (`next`) and one read at once (`peer`); Leaf (21), a Node
// with a weight; Other (22), unrelated, holding a counted run of bytes.
#pragma once

#include "compiler/persist/OFile.h"
#include "compiler/persist/OOStream.h"

#include <string>
#include <vector>

namespace OFILE::test {

class Node : public OPersist {
public:
    Node(std::string name, int32_t value) : name(std::move(name)), value(value) {}
    explicit Node(OIStream *in);
    static OPersist *New(OIStream *in) { return new Node(in); }
    static const OMeta metaClass;
    const OMeta *meta() const override { return &metaClass; }
    void oWrite(OOStream *out) const override;

    std::string name;
    int32_t value = 0;
    OPersist *next = nullptr;
    OPersist *peer = nullptr;
};

class Leaf : public Node {
public:
    Leaf(std::string name, int32_t value, double weight)
        : Node(std::move(name), value), weight(weight) {}
    explicit Leaf(OIStream *in);
    static OPersist *New(OIStream *in) { return new Leaf(in); }
    static const OMeta metaClass;
    const OMeta *meta() const override { return &metaClass; }
    void oWrite(OOStream *out) const override;

    double weight = 0;
};

class Other : public OPersist {
public:
    explicit Other(size_t size) : payload(size, 0x5A) {}
    explicit Other(OIStream *in);
    static OPersist *New(OIStream *in) { return new Other(in); }
    static const OMeta metaClass;
    const OMeta *meta() const override { return &metaClass; }
    // The record: a long count and the bytes, 4 + size in all.
    void oWrite(OOStream *out) const override;

    std::vector<uint8_t> payload;
};

} // namespace OFILE::test
