// The test classes' records and registrations.

#include "compiler/persist/tests/Classes.h"

namespace OFILE::test {

// The third argument is the base class's id: Leaf passes 20, Node's own id.
const OMeta Node::metaClass(20, Node::New, 1);
const OMeta Leaf::metaClass(21, Leaf::New, 20);
const OMeta Other::metaClass(22, Other::New, 1);

Node::Node(OIStream *in) : OPersist(in) {
    name = in->readCString().get();
    value = in->readLong();
    in->readObject(&next);
    // Loaded before this constructor returns, so in a cycle the peer can refer back to a half-read
    // object.
    peer = in->readObject();
}

void Node::oWrite(OOStream *out) const {
    out->writeCString(name.c_str());
    out->writeLong(value);
    out->writeObject(next);
    out->writeObject(peer);
}

Leaf::Leaf(OIStream *in) : Node(in) { weight = in->readDouble(); }

void Leaf::oWrite(OOStream *out) const {
    // The base part goes first, because Leaf's reading constructor runs Node(in) before it takes
    // the weight.
    Node::oWrite(out);
    out->writeDouble(weight);
}

Other::Other(OIStream *in) : OPersist(in) {
    int32_t size = in->readLong();
    // Sized before the read, which fills storage that must already exist.
    payload.resize(size_t(size));
    in->readBytes(payload.data(), payload.size());
}

void Other::oWrite(OOStream *out) const {
    out->writeLong(int32_t(payload.size()));
    out->writeBytes(payload.data(), payload.size());
}

} // namespace OFILE::test
