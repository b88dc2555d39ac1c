// The persistent-object base, its counted allocation and the class registry.

#include "compiler/persist/OPersist.h"

#include "compiler/persist/OFile.h"
#include "compiler/persist/OFileErr.h"
#include "compiler/persist/OIStream.h"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <new>
#include <ostream>
#include <typeinfo>

namespace OFILE {

const OMeta OPersist::_metaClass(1, OPersist::New);

OMeta *OMeta::_metaList[OMeta::maxClasses];
int32_t OMeta::_nmeta = 0;
bool OMeta::_initialized = false;

OPersist::OPersist(OIStream *stream) : dirty_(false) { stream->file()->setCurrentIndex(this); }

void OPersist::oAttach(OFile *file, bool) { file->pInsert(this); }

void OPersist::oDetach(OFile *file, bool) { file->pErase(this); }

void OPersist::oPrint(std::ostream &out) const {
    const char *mangled = typeid(*this).name();
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> name(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), &std::free);
    out << "\nClass: " << (name ? name.get() : mangled) << "(" << meta()->id() << "), id=" << id_
        << " flags=" << int(dirty_) << int(purgeable_) << int(inFile_) << "\n";
}

const OMeta *OPersist::meta() const { return &_metaClass; }

void OPersist::oSetPurgeable(bool flag, OFile *) { purgeable_ = flag; }

void OPersist::oWrite(OOStream *) const {}

OPersist *OPersist::New(OIStream *stream) { return new OPersist(stream); }

void *OPersist::operator new(std::size_t size) {
    while (OFile::_objectCacheCount >= OFile::_objectThreshold) {
        // Without a handler there is no way to make room: refuse rather than hand out null.
        OFile::NewHandler handler = OFile::_new_handler;
        if (!handler)
            throw OFileThresholdErr(msg::ThresholdExceeded);
        handler();
    }
    void *block = ::operator new(size);
    ++OFile::_objectCacheCount;
    return block;
}

void OPersist::operator delete(void *block, std::size_t) {
    if (!block)
        return;
    --OFile::_objectCacheCount;
    ::operator delete(block);
}

OMeta::OMeta(int32_t id, Factory factory, int32_t base1, int32_t base2, int32_t base3,
             int32_t base4, int32_t base5)
    : id_(id), factory_(factory) {
    if (id < 1 || id > maxClasses)
        throw OFileErr(msg::BadClassId);
    _metaList[id - 1] = this;
    if (id > _nmeta)
        _nmeta = id;
    const int32_t given[maxBases] = {base1, base2, base3, base4, base5};
    for (int i = 0; i < maxBases && given[i]; ++i)
        bases_[i] = given[i];
    own_.insert(id);
    if (_initialized) {
        _initialized = false;
        initialize();
    }
}

const OMeta *OMeta::meta(int32_t id) {
    return id >= 1 && id <= maxClasses ? _metaList[id - 1] : nullptr;
}

bool OMeta::isA(int32_t id) const {
    if (id == id_)
        return true;
    for (int32_t base : bases_) {
        if (!base)
            break;
        // A base that names itself would never end the walk.
        const OMeta *meta = base != id_ ? OMeta::meta(base) : nullptr;
        if (base == id || (meta && meta->isA(id)))
            return true;
    }
    return false;
}

void OMeta::setSubclasses() {
    for (int32_t i = 0; i < _nmeta; ++i)
        if (_metaList[i])
            _metaList[i]->subclasses_.clear();
    for (int32_t i = 0; i < _nmeta; ++i) {
        OMeta *meta = _metaList[i];
        if (!meta)
            continue;
        for (int32_t base : meta->bases_) {
            if (!base)
                break;
            // A base id that no class registered has no list to join.
            if (OMeta *parent = const_cast<OMeta *>(OMeta::meta(base)))
                parent->setSubclass(meta);
        }
    }
}

void OMeta::getClassesDeep(OClassSet &set) const {
    if (!set.insert(id_).second)
        return;
    for (const OMeta *sub : subclasses_)
        sub->getClassesDeep(set);
}

void OMeta::initialize() {
    if (_initialized)
        return;
    setSubclasses();
    for (int32_t i = 0; i < _nmeta; ++i) {
        if (OMeta *meta = _metaList[i]) {
            meta->deep_.clear();
            meta->getClassesDeep(meta->deep_);
        }
    }
    _initialized = true;
}

} // namespace OFILE
