// Persistent objects and the registry of persistent classes.
//
// OPersist is the base of every object an object file can hold: it carries the object's id and
// its three marks (dirty, purgeable, in file) and the virtual operations through which a file
// writes, attaches, detaches, prints and releases it. Every persistent object is allocated
// through OPersist's own operator new, which counts the objects in memory against a limit.
//
// OMeta describes one persistent class: its id (1 to 80, the same in every program that reads
// the file), up to five base ids and the factory that builds an object from a stream. The
// registry of all OMeta objects lets a file build the right object for a directory entry and
// select the objects of a class and its subclasses.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <set>
#include <vector>

namespace OFILE {

class OFile;
class OIStream;
class OOStream;
class OMeta;

// Class ids in ascending order.
using OClassSet = std::set<int32_t>;

class OPersist {
public:
    OPersist() = default;
    // A copy is a new object without identity.
    OPersist(const OPersist &) {}
    OPersist &operator=(const OPersist &) { return *this; }
    // Reading constructor: clears all marks and registers the object with the stream's file as
    // the one being loaded, so that references to it met in its own record find it.
    explicit OPersist(OIStream *stream);

    virtual ~OPersist() = default;
    // The size of the record when the class knows it; -1 makes the file measure it.
    virtual int32_t oSize() const { return -1; }
    virtual void oAttach(OFile *file, bool deep);
    virtual void oDetach(OFile *file, bool deep);
    // "\nClass: NAME(ID), id=N flags=DPF\n".
    virtual void oPrint(std::ostream &out) const;
    virtual const OMeta *meta() const;
    virtual void oSetDirty() { dirty_ = true; }
    virtual void oSetPurgeable(bool flag, OFile *file);
    virtual void oWrite(OOStream *stream) const;

    int32_t oId() const { return id_; }
    void setId(int32_t id) { id_ = id; }
    bool hasIdentity() const { return id_ != 0; }
    bool oDirty() const { return dirty_; }
    void oSetClean() { dirty_ = false; }
    bool oPurgeable() const { return purgeable_; }
    void pSetPurgeable(bool flag) { purgeable_ = flag; }
    bool oAttached() const { return inFile_; }
    void oSetInFile(bool flag) { inFile_ = flag; }

    static OPersist *New(OIStream *stream);
    static const OMeta _metaClass;

    // Counted allocation; throws OFileThresholdErr when the limit holds and no handler frees
    // room.
    static void *operator new(std::size_t size);
    static void operator delete(void *block, std::size_t size);

private:
    int32_t id_ = 0;
    bool dirty_ = true;
    bool purgeable_ = false;
    bool inFile_ = false;
};

class OMeta {
public:
    using Factory = OPersist *(*)(OIStream *);
    static constexpr int32_t maxClasses = 80;
    static constexpr int maxBases = 5;

    // Registers the class; base ids end at the first 0. Throws OFileErr for an id outside 1 to
    // 80.
    OMeta(int32_t id, Factory factory, int32_t base1 = 0, int32_t base2 = 0, int32_t base3 = 0,
          int32_t base4 = 0, int32_t base5 = 0);
    OMeta(const OMeta &) = delete;
    OMeta &operator=(const OMeta &) = delete;

    // The class registered under id; null when none is.
    static const OMeta *meta(int32_t id);
    int32_t id() const { return id_; }
    // True when id is this class's or, recursively, a base's.
    bool isA(int32_t id) const;
    // This class and every class derived from it, or this class alone.
    const OClassSet &classes(bool deep) const { return deep ? deep_ : own_; }
    OPersist *construct(OIStream &stream) const { return factory_(&stream); }

    // Builds the hierarchy once; every file calls it when it opens.
    static void initialize();
    void setSubclass(OMeta *subclass) { subclasses_.push_back(subclass); }
    static void setSubclasses();
    void getClassesDeep(OClassSet &set) const;

private:
    int32_t id_;
    Factory factory_;
    int32_t bases_[maxBases] = {};
    std::vector<OMeta *> subclasses_;
    OClassSet deep_;
    OClassSet own_;

    static OMeta *_metaList[maxClasses];
    static int32_t _nmeta;
    static bool _initialized;
};

} // namespace OFILE
