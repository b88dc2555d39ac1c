// The module file's persistent objects: a module over one translation unit's tree, with its
// tables of public and external names, its tool labels, and the persistent tree, which travels
// as one tree image inside its record.
//
// Ownership: a module owns its labels and its persistent tree while they are not attached to a
// file. A module built over a tree the caller holds (the compiler's run tree) never frees that
// tree; a tree rebuilt from a module file belongs to its persistent tree and goes with it.
#pragma once

#include "compiler/persist/OFile.h"
#include "compiler/persist/OIStream.h"
#include "compiler/persist/OOStream.h"
#include "compiler/persist/OUFile.h"
#include "compiler/persist/TreeImage.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace QOR::IRI {
class TTT;
class TTTObjects;
class TTTNodes;
class TTTBlocks;
struct BlockTables;
struct SmallObject;
} // namespace QOR::IRI

namespace OFILE {

// A reference to a persistent object that is loaded from its file on first use: with a zero id
// the pointer is the object (or null); with a non-zero id it is not loaded yet and the file is
// kept to load it from.
template <class T> class OnDemandT {
public:
    explicit OnDemandT(T *object = nullptr) : object_(object) {}
    explicit OnDemandT(OIStream *stream) : id_(stream->readObjectId()) {
        if (id_ != 0)
            file_ = stream->file();
    }

    T *object(int32_t classId) {
        if (id_ != 0) {
            OPersist *found = file_->getObject(id_, classId);
            object_ = dynamic_cast<T *>(found);
            if (found != nullptr && object_ == nullptr)
                throw OFileErr("Invalid file data format.");
            file_ = nullptr;
            id_ = 0;
        }
        return object_;
    }
    T *operator->() { return object(1); }
    bool loaded() const { return id_ == 0; }
    // The object as it stands, null while not loaded.
    T *peek() const { return id_ == 0 ? object_ : nullptr; }

    int32_t oId() const { return id_ != 0 ? id_ : object_ != nullptr ? object_->oId() : 0; }
    bool oAttached() const { return id_ != 0 ? true : object_ != nullptr && object_->oAttached(); }
    void purge(OFile *file) {
        if (id_ != 0 || object_ == nullptr)
            return;
        id_ = object_->oId();
        file_ = file != nullptr ? file : OFile::oFileOf(object_);
        object_ = nullptr;
    }
    void oSetPurgeable(bool flag, OFile *file) {
        if (id_ != 0 || object_ == nullptr)
            return;
        if (flag)
            object_->oSetPurgeable(true, file);
        purge(file);
    }
    void Destroy() {
        if (id_ == 0) {
            delete object_;
            object_ = nullptr;
        }
    }
    void oWrite(OOStream *stream, const char *label = nullptr) const {
        stream->writeObjectId(oId(), label);
    }

private:
    int32_t id_ = 0;
    T *object_ = nullptr;
    OFile *file_ = nullptr;
};

} // namespace OFILE

namespace QOR::TUF {

class Module;

// A label of one tool run that produced or processed the module, stamped with its creation time.
class ToolLabel : public OFILE::OPersist {
public:
    static constexpr int32_t classId = 11;

    ToolLabel(uint32_t toolId, uint32_t toolVersion, const char *moduleName, uint32_t returnCode);
    explicit ToolLabel(OFILE::OIStream *stream);
    static OFILE::OPersist *New(OFILE::OIStream *stream);
    static const OFILE::OMeta metaClass;
    const OFILE::OMeta *meta() const override { return &metaClass; }
    void oWrite(OFILE::OOStream *stream) const override;

    ToolLabel *clone() const;
    uint32_t getToolID() const { return toolId_; }
    uint32_t getToolVer() const { return toolVersion_; }
    uint32_t getToolReturnCode() const { return returnCode_; }
    int32_t getCreateTime() const { return createTime_; }
    const char *getModuleName() const { return moduleName_.c_str(); }

private:
    ToolLabel() = default;

    uint32_t toolId_ = 0;
    uint32_t toolVersion_ = 0;
    uint32_t returnCode_ = 0;
    std::string moduleName_;
    int32_t createTime_ = 0;
};

// A name the module defines for others or needs from them.
class Name {
public:
    Name(std::string text, bool generated, Module *module);
    explicit Name(OFILE::OIStream *stream);
    void oWrite(OFILE::OOStream *stream) const;

    void addTo(std::vector<Name> &names) const { names.push_back(*this); }
    const Name *findIn(const std::set<Name> &names) const;
    bool eraseIfFoundIn(std::set<Name> &names) const;
    bool operator<(const Name &other) const { return text < other.text; }

    std::string text;
    bool generated = false;
    std::vector<Module *> modules;
};

// The persistent tree. Its record is a flag and, with a tree, the tree's image.
class TTTPersist : public OFILE::OPersist {
public:
    static constexpr int32_t classId = 12;
    // The module file's user version from which the tree image keeps the mark of a new
    // expression's initialiser holder. Images of older files are read without it, and converting
    // such a file rewrites them.
    static constexpr int32_t newMarkVersion = 2;

    // The image of a tree inside the persistent tree's record.
    class Container : public OFILE::OPersist, public IRI::Container {
    public:
        static constexpr int32_t classId = 10;

        explicit Container(IRI::TTT *tree) : IRI::Container(tree) {}
        explicit Container(OFILE::OIStream *stream);
        static OFILE::OPersist *New(OFILE::OIStream *stream);
        static const OFILE::OMeta _metaClass;
        const OFILE::OMeta *meta() const override { return &_metaClass; }
        void oWrite(OFILE::OOStream *stream) const override;
        void readData(void *data, unsigned size) override;
        void writeData(void *data, unsigned size) override;

    private:
        OFILE::OOStream *out_ = nullptr;
        OFILE::OIStream *in_ = nullptr;
    };

    // owns: whether the persistent tree frees the tree with itself.
    TTTPersist(IRI::TTT *tree, bool owns);
    explicit TTTPersist(OFILE::OIStream *stream);
    TTTPersist(const TTTPersist &);
    TTTPersist &operator=(const TTTPersist &) { return *this; }
    ~TTTPersist() override;
    static OFILE::OPersist *New(OFILE::OIStream *stream);
    static const OFILE::OMeta _metaClass;
    const OFILE::OMeta *meta() const override { return &_metaClass; }
    void oSetDirty() override;
    void oWrite(OFILE::OOStream *stream) const override;

    IRI::TTT *getTTT() const { return tree_; }
    void setTTT(IRI::TTT *tree, bool deleteOld);

private:
    IRI::TTT *tree_ = nullptr;
    bool owns_ = false;
    mutable Container *cached_ = nullptr;
    mutable bool stale_ = true;
};

// A persistent module over one translation unit's tree.
class Module : public OFILE::OPersist {
public:
    static constexpr int32_t classId = 30;
    enum Type : int16_t { ordinary = 0, library = 1 };

    // A module over a tree the caller keeps (type 0 ordinary, 1 library module); its name
    // tables are filled from the tree at once.
    Module(IRI::TTT *tree, int32_t type);
    explicit Module(OFILE::OIStream *stream);
    // Deletes the labels and the persistent tree that are not attached to a file.
    ~Module() override;
    static OFILE::OPersist *New(OFILE::OIStream *stream);
    static const OFILE::OMeta metaClass;
    const OFILE::OMeta *meta() const override { return &metaClass; }
    void oAttach(OFILE::OFile *file, bool deep) override;
    void oDetach(OFILE::OFile *file, bool deep) override;
    void oSetPurgeable(bool flag, OFILE::OFile *file) override;
    void oWrite(OFILE::OOStream *stream) const override;

    void setName(const char *name) { name_ = name != nullptr ? name : ""; }
    const std::string &getName() const { return name_; }
    Type getType() const { return type_; }
    // Ownership of the label passes to the module.
    void addLabel(ToolLabel *label);
    // Removes and detaches the given label only; the caller owns it afterwards.
    void removeLabel(ToolLabel *label);
    ToolLabel *getLastLabel() const;
    ToolLabel *enumLabels(bool (*callback)(ToolLabel *, void *), void *user) const;
    // The tree, loading the persistent tree first when needed; the first form marks it dirty.
    IRI::TTT *getTTT();
    IRI::TTT *getTTT() const;
    const std::vector<Name> &getPublics() const { return publics_; }
    const std::vector<Name> &getExterns() const { return externs_; }

    struct LessToolLabel {
        bool operator()(const ToolLabel *a, const ToolLabel *b) const {
            return a->getCreateTime() < b->getCreateTime();
        }
    };

private:
    void forParts(void (OPersist::*operation)(OFILE::OFile *, bool), OFILE::OFile *file);
    void fillTables();
    void scanBlock(IRI::BlockTables *block);
    void scanClass(IRI::SmallObject *cls);
    void scanFunction(IRI::SmallObject *function);
    void addExtern(IRI::SmallObject *object, bool check);
    void addPublic(IRI::SmallObject *object, bool check);

    std::vector<Name> publics_;
    std::vector<Name> externs_;
    // The blocks fillTables has scanned: each once, so a damaged tree's blocks that contain
    // their own owners cannot send the scan round in a circle.
    std::set<IRI::BlockTables *> scanned_;
    Type type_ = ordinary;
    std::string name_;
    mutable OFILE::OnDemandT<TTTPersist> tree_;
    std::multiset<ToolLabel *, LessToolLabel> labels_;
};

// The tree facades while fillTables runs; null otherwise.
extern IRI::TTTObjects *pTO;
extern IRI::TTTNodes *pTN;
extern IRI::TTTBlocks *pTB;

} // namespace QOR::TUF
