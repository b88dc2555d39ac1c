// The persistent tree: its record carries the tree as one tree image, built once for a commit's
// measuring and writing passes together.

#include "compiler/persist/Factory.h"
#include "compiler/persist/ModuleFile.h"

#include "compiler/tree/TTT.h"

namespace QOR::TUF {

namespace {

// The record was written by a program that left out the initialiser mark of new expressions.
bool writtenCompact(OFILE::OIStream *stream) {
    return stream->file()->userVersion() < TTTPersist::newMarkVersion;
}

} // namespace

const OFILE::OMeta TTTPersist::_metaClass(TTTPersist::classId, TTTPersist::New, 1);
const OFILE::OMeta TTTPersist::Container::_metaClass(TTTPersist::Container::classId,
                                                     TTTPersist::Container::New, 1);

TTTPersist::Container::Container(OFILE::OIStream *stream) : in_(stream) {
    readBlob();
    in_ = nullptr;
    setCompactNew(writtenCompact(stream));
}

OFILE::OPersist *TTTPersist::Container::New(OFILE::OIStream *stream) {
    return construct<Container>(stream);
}

void TTTPersist::Container::oWrite(OFILE::OOStream *stream) const {
    auto *self = const_cast<Container *>(this);
    self->out_ = stream;
    self->writeBlob();
    self->out_ = nullptr;
}

void TTTPersist::Container::readData(void *data, unsigned size) { in_->readBytes(data, size); }

void TTTPersist::Container::writeData(void *data, unsigned size) { out_->writeBytes(data, size); }

TTTPersist::TTTPersist(IRI::TTT *tree, bool owns) : tree_(tree), owns_(owns) {}

TTTPersist::TTTPersist(OFILE::OIStream *stream) : OPersist(stream) {
    if (!stream->readBool())
        return;
    Container image(stream);
    // Rebuilt into a tree of its own, whatever tree is current meanwhile.
    IRI::LockCurrentTTT none(nullptr);
    tree_ = image.createTTT();
    owns_ = true;
    // Written again in the current form when the file is converted.
    if (writtenCompact(stream))
        oSetDirty();
}

TTTPersist::TTTPersist(const TTTPersist &other) : OPersist(other) {}

TTTPersist::~TTTPersist() {
    delete cached_;
    if (owns_)
        delete tree_;
}

OFILE::OPersist *TTTPersist::New(OFILE::OIStream *stream) { return construct<TTTPersist>(stream); }

void TTTPersist::oSetDirty() {
    OPersist::oSetDirty();
    stale_ = true;
}

void TTTPersist::setTTT(IRI::TTT *tree, bool deleteOld) {
    if (deleteOld && owns_ && tree_ != nullptr && tree_ != tree)
        delete tree_;
    tree_ = tree;
    owns_ = true;
    oSetDirty();
}

void TTTPersist::oWrite(OFILE::OOStream *stream) const {
    OPersist::oWrite(stream);
    stream->writeBool(tree_ != nullptr);
    if (stale_ && cached_ != nullptr) {
        delete cached_;
        cached_ = nullptr;
    }
    if (tree_ == nullptr)
        return;
    if (cached_ == nullptr) {
        cached_ = new Container(tree_);
        stale_ = false;
    }
    cached_->oWrite(stream);
    if (stream->writing()) {
        delete cached_;
        cached_ = nullptr;
    }
}

} // namespace QOR::TUF
