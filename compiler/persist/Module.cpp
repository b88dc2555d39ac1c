// Modules: a translation unit's tree with its public and external names and its tool labels,
// as one persistent object of the module file.

#include "compiler/persist/Factory.h"
#include "compiler/persist/ModuleFile.h"

#include "compiler/tree/BlockTables.h"
#include "compiler/tree/TTT.h"
#include "compiler/tree/TTTBlocks.h"
#include "compiler/tree/TTTNodes.h"
#include "compiler/tree/TTTObjects.h"

#include <algorithm>
#include <memory>
#include <new>

namespace QOR::TUF {

IRI::TTTObjects *pTO = nullptr;
IRI::TTTNodes *pTN = nullptr;
IRI::TTTBlocks *pTB = nullptr;

const OFILE::OMeta Module::metaClass(Module::classId, Module::New, 1);

Name::Name(std::string text, bool generated, Module *module)
    : text(std::move(text)), generated(generated) {
    if (module != nullptr)
        modules.push_back(module);
}

Name::Name(OFILE::OIStream *stream) {
    text = stream->readCString().get();
    generated = stream->readBool();
    int32_t count = stream->readLong();
    if (count < 0)
        throw OFILE::OFileErr("Invalid file data format.");
    for (int32_t i = 0; i < count; ++i)
        if (auto *module = dynamic_cast<Module *>(stream->readObject()))
            modules.push_back(module);
}

void Name::oWrite(OFILE::OOStream *stream) const {
    stream->writeCString(text.c_str());
    stream->writeBool(generated, "This name is generated from template");
    stream->writeLong(int32_t(modules.size()));
    for (const Module *module : modules)
        stream->writeObject(module, "Module");
}

const Name *Name::findIn(const std::set<Name> &names) const {
    auto found = names.find(*this);
    return found != names.end() ? &*found : nullptr;
}

bool Name::eraseIfFoundIn(std::set<Name> &names) const { return names.erase(*this) != 0; }

Module::Module(IRI::TTT *tree, int32_t type)
    : type_(type == 1 ? library : ordinary), tree_(new TTTPersist(tree, false)) {
    fillTables();
}

Module::Module(OFILE::OIStream *stream) : OPersist(stream), tree_(stream) {
    name_ = stream->readCString().get();
    type_ = stream->readShort() == 1 ? library : ordinary;
    for (std::vector<Name> *table : {&externs_, &publics_}) {
        int32_t count = stream->readLong();
        if (count < 0)
            throw OFILE::OFileErr("Invalid file data format.");
        for (int32_t i = 0; i < count; ++i)
            table->emplace_back(stream);
    }
    int32_t labels = stream->readLong();
    if (labels < 0)
        throw OFILE::OFileErr("Invalid file data format.");
    for (int32_t i = 0; i < labels; ++i)
        if (auto *label = dynamic_cast<ToolLabel *>(stream->readObject()))
            labels_.insert(label);
}

Module::~Module() {
    // An attached module, its labels and its tree belong to the file, which releases them.
    if (oAttached())
        return;
    for (ToolLabel *label : labels_)
        if (!label->oAttached())
            delete label;
    if (tree_.loaded() && !tree_.oAttached())
        tree_.Destroy();
}

OFILE::OPersist *Module::New(OFILE::OIStream *stream) { return construct<Module>(stream); }

void Module::oAttach(OFILE::OFile *file, bool deep) {
    OPersist::oAttach(file, deep);
    if (deep)
        forParts(&OPersist::oAttach, file);
}

void Module::oDetach(OFILE::OFile *file, bool deep) {
    OPersist::oDetach(file, deep);
    if (deep)
        forParts(&OPersist::oDetach, file);
}

// A deep attach or detach of the persistent tree (loaded first) and of every label.
void Module::forParts(void (OPersist::*operation)(OFILE::OFile *, bool), OFILE::OFile *file) {
    if (TTTPersist *tree = tree_.object(TTTPersist::classId))
        (tree->*operation)(file, true);
    for (ToolLabel *label : labels_)
        (label->*operation)(file, true);
}

void Module::oSetPurgeable(bool flag, OFILE::OFile *file) {
    if (flag)
        tree_.oSetPurgeable(true, file);
}

void Module::oWrite(OFILE::OOStream *stream) const {
    OPersist::oWrite(stream);
    tree_.oWrite(stream);
    stream->writeCString(name_.c_str());
    stream->writeShort(type_);
    for (const std::vector<Name> *table : {&externs_, &publics_}) {
        stream->writeLong(int32_t(table->size()));
        for (const Name &name : *table)
            name.oWrite(stream);
    }
    stream->writeLong(int32_t(labels_.size()));
    for (const ToolLabel *label : labels_)
        stream->writeObject(label);
}

void Module::addLabel(ToolLabel *label) {
    if (oAttached())
        label->oAttach(OFILE::OFile::oFileOf(this), true);
    labels_.insert(label);
    oSetDirty();
}

void Module::removeLabel(ToolLabel *label) {
    auto found = std::find(labels_.begin(), labels_.end(), label);
    if (found == labels_.end())
        return;
    if (oAttached() && label->oAttached())
        label->oDetach(OFILE::OFile::oFileOf(this), true);
    labels_.erase(found);
    oSetDirty();
}

ToolLabel *Module::getLastLabel() const { return labels_.empty() ? nullptr : *labels_.rbegin(); }

ToolLabel *Module::enumLabels(bool (*callback)(ToolLabel *, void *), void *user) const {
    for (ToolLabel *label : labels_)
        if (callback(label, user))
            return label;
    return nullptr;
}

IRI::TTT *Module::getTTT() {
    TTTPersist *tree = tree_.object(TTTPersist::classId);
    if (tree == nullptr)
        return nullptr;
    tree->oSetDirty();
    return tree->getTTT();
}

IRI::TTT *Module::getTTT() const {
    TTTPersist *tree = tree_.object(TTTPersist::classId);
    return tree != nullptr ? tree->getTTT() : nullptr;
}

void Module::fillTables() {
    IRI::TTT *tree = getTTT();
    if (tree == nullptr)
        return;
    IRI::LockCurrentTTT lock(tree);
    std::unique_ptr<IRI::TTTObjects> objects(pTO = new IRI::TTTObjects(tree));
    std::unique_ptr<IRI::TTTNodes> nodes(pTN = new IRI::TTTNodes(tree));
    std::unique_ptr<IRI::TTTBlocks> blocks(pTB = new IRI::TTTBlocks(tree));
    struct Reset {
        ~Reset() { pTO = nullptr, pTN = nullptr, pTB = nullptr; }
    } reset;
    if (tree->getRoot() != nullptr)
        pTN->determineUsed(tree->getRoot());
    scanned_.clear();
    scanBlock(tree->getRootBlock());
    scanned_.clear();
}

void Module::scanBlock(IRI::BlockTables *block) {
    using namespace IRI;
    if (block == nullptr || !scanned_.insert(block).second)
        return;
    int n = GiveBlockSize(block);
    for (int i = 0; i < n; ++i) {
        SmallObject *o = GiveObjectByNum(i, block);
        if (o == nullptr)
            continue;
        switch (pTO->getObMode(o)) {
        case ObVar:
        case ObCnst: {
            unsigned storage = pTO->getStorage(o);
            if (storage == ST_NAMESPACE_DEFINITION)
                addPublic(o, false);
            else if (storage == ST_EXTERN)
                addExtern(o, false);
            break;
        }
        case ObFun: {
            unsigned storage = pTO->getStorage(o);
            if (storage == ST_NAMESPACE_DEFINITION || storage == ST_EXTERN)
                scanFunction(o);
            break;
        }
        case ObClass:
            if (!pTO->isTemplate(o))
                scanClass(o);
            break;
        case ObCmpd:
        case ObNamsp:
            scanBlock(pTO->getBlock(o));
            break;
        default:
            break;
        }
    }
}

void Module::scanClass(IRI::SmallObject *cls) {
    using namespace IRI;
    BlockTables *block = pTO->getBlock(cls);
    if (block == nullptr || GetOwner(block) != cls || !scanned_.insert(block).second)
        return;
    int n = GiveBlockSize(block);
    for (int i = 0; i < n; ++i) {
        SmallObject *o = GiveObjectByNum(i, block);
        if (o == nullptr)
            continue;
        switch (pTO->getObMode(o)) {
        case ObVarMemb:
            if (pTO->getStorage(o) == ST_STATIC) {
                if (pTO->getObBackRef(o) != nullptr)
                    addPublic(o, false);
                else
                    addExtern(o, false);
            }
            break;
        case ObFunMemb:
        case ObFunConv:
            scanFunction(o);
            break;
        case ObClass:
            if (!pTO->isTemplate(o))
                scanClass(o);
            break;
        default:
            break;
        }
    }
}

// A function that is no template: a definition is public and its own block is scanned; a
// declaration is external.
void Module::scanFunction(IRI::SmallObject *function) {
    if (pTO->isTemplate(function))
        return;
    if (pTO->getObBackRef(function) != nullptr) {
        addPublic(function, true);
        scanBlock(pTO->getBlock(function));
    } else {
        addExtern(function, true);
    }
}

void Module::addExtern(IRI::SmallObject *object, bool check) {
    if (!pTO->getUsed(object))
        return;
    externs_.emplace_back(pTO->verbalizeName(object), check && pTO->getTmplInfo(object) != nullptr,
                          this);
}

void Module::addPublic(IRI::SmallObject *object, bool check) {
    if (check && pTO->getInline(object))
        return;
    publics_.emplace_back(pTO->verbalizeName(object), check && pTO->getTmplInfo(object) != nullptr,
                          this);
}

} // namespace QOR::TUF
