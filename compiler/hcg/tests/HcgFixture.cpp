// The generator's test fixture.

#include "compiler/hcg/tests/HcgFixture.h"

#include "compiler/driver/FrontEndForFS.h"

#include "compiler/chip/BackendFactory_KV2103.h"
#include "compiler/hcg/SectionStamp.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/Ident.h"
#include "compiler/tree/NodeOps.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TreeMemory.h"
#include "compiler/tree/TypesDescription.h"

#include <cstring>
#include <sstream>

namespace QOR::HCG::Testing {

// Units live until the process ends, as in the compiler: their memory is run-long.
MMF::ChunkPool &runChunks() {
    static MMF::MemoryPool *memory = MMF::MemoryPool::createDefault();
    static MMF::ChunkPool *chunks = new MMF::ChunkPool(*memory, true, 64 * 1024);
    return *chunks;
}

void HcgTest::SetUp() {
    last_ = nullptr;
    tree_ = std::make_unique<IRI::TTT>();
    tree_->set_ttt();
    tree_->setDialect(1);
    tree_->setTypesDescription(makeDefaultTypes(), 0);
    arena_ = std::make_unique<MMF::Arena>(runChunks());
    LCG::KV::BackendFactory_KV2103 factory;
    processor_.reset(factory.createProcessorSpecific(*arena_));
    mangler_.reset(factory.createMangler(tree_.get()));
    LCG::KV::codeSegment.clear();
    LCG::KV::dataSegment.clear();
}

void HcgTest::TearDown() {
    generator_.reset();
    mangler_.reset();
    processor_.reset();
    arena_.reset();
    tree_.reset();
    IRI::CurrentPosPtr(nullptr);
    LCG::KV::codeSegment.clear();
    LCG::KV::dataSegment.clear();
}

SmallObject *HcgTest::variable(const char *name, TypeElem *type, IRI::StorageE storage) {
    SmallObject *o = IRI::ReserveObject(tree_->getRootBlock(), IRI::ObVar);
    o->ident = IRI::find_in_hash(name, true);
    IRI::setVarType(o, type);
    IRI::setVarStorage(o, storage);
    return o;
}

SmallObject *HcgTest::record(const char *name, IRI::ClassMode mode, int sizeBits,
                             const std::vector<std::pair<const char *, TypeElem *>> &members,
                             const std::vector<int> &offsets) {
    SmallObject *cls = IRI::ReserveObject(tree_->getRootBlock(), IRI::ObClass);
    cls->ident = IRI::find_in_hash(name, true);
    IRI::setClassMode(cls, mode);
    IRI::InitClass(cls);
    TypeElem *type = IRI::createClassType(cls);
    IRI::setClassType(cls, type);
    IRI::setTypeSize(type, sizeBits);
    IRI::setClassAlign(cls, 32);
    for (std::size_t i = 0; i < members.size(); ++i) {
        SmallObject *m = IRI::ReserveObject(IRI::getClassLocals(cls), IRI::ObVarMemb);
        m->ident = IRI::find_in_hash(members[i].first, true);
        IRI::setVarMembType(m, members[i].second);
        IRI::setVarMembOwner(m, cls);
        IRI::setVarMembOffset(m, offsets[i]);
    }
    return cls;
}

SmallObject *HcgTest::bitField(SmallObject *cls, const char *name, TypeElem *type, int width,
                               int offset, int unitOffset) {
    SmallObject *m = IRI::ReserveObject(IRI::getClassLocals(cls), IRI::ObBitField);
    if (name != nullptr)
        m->ident = IRI::find_in_hash(name, true);
    IRI::setBitFieldType(m, type);
    IRI::setBitFieldOwner(m, cls);
    IRI::setBitFieldSize(m, width);
    IRI::setBitFieldOffset(m, offset);
    IRI::setBitFieldUnitOffset(m, unitOffset);
    return m;
}

IRI::general_type_str *HcgTest::integer(const char *text) {
    auto *v =
        static_cast<IRI::general_type_str *>(IRI::place_forever(sizeof(IRI::general_type_str)));
    *v = IRI::general_type_str();
    v->words[0] = IRI::CT_INTEGER;
    v->words[1] = reinterpret_cast<uintptr_t>(IRI::PutIdent(text));
    return v;
}

IRI::general_type_str *HcgTest::addressOf(SmallObject *object) {
    auto *v =
        static_cast<IRI::general_type_str *>(IRI::place_forever(sizeof(IRI::general_type_str)));
    *v = IRI::general_type_str();
    v->words[0] = IRI::CT_POINTER;
    v->words[1] = IRI::GT_BASE_OBJECT;
    v->words[2] = reinterpret_cast<uintptr_t>(object);
    v->words[3] = reinterpret_cast<uintptr_t>(IRI::PutIdent("0"));
    return v;
}

IRI::general_type_str *HcgTest::stringValue() {
    auto *v =
        static_cast<IRI::general_type_str *>(IRI::place_forever(sizeof(IRI::general_type_str)));
    *v = IRI::general_type_str();
    v->words[0] = IRI::CT_STRING;
    return v;
}

Node *HcgTest::literal(IRI::NodeTag tag, const std::string &bytes) {
    Node *n = IRI::CreateNode(tag);
    auto length = uint32_t(bytes.size());
    auto *record = static_cast<char *>(IRI::place_forever(length + 4));
    std::memcpy(record, &length, 4);
    std::memcpy(record + 4, bytes.data(), length);
    n->semantic = record;
    return n;
}

Node *HcgTest::integerNode(const char *text) {
    Node *n = IRI::CreateNode(IRI::N_INTEGER);
    n->semantic = IRI::PutIdent(text);
    n->ntype = fund(IRI::TP_INT);
    return n;
}

Node *HcgTest::aggregate(const std::vector<std::pair<Node *, IRI::general_type_str *>> &cells) {
    Node *list = IRI::CreateNode(IRI::N_AGGREGATE);
    Node *previous = list;
    for (const auto &cell : cells) {
        Node *holder = IRI::CreateNode(IRI::N_LIST);
        holder->semantic = cell.second;
        holder->down = cell.first;
        if (cell.first != nullptr)
            cell.first->up = holder;
        previous->right = holder;
        holder->left = previous;
        previous = holder;
    }
    return list;
}

namespace {

void appendTop(IRI::TTT &tree, Node *&last, Node *node) {
    if (last == nullptr) {
        tree.getRoot()->down = node;
        node->up = tree.getRoot();
    } else {
        last->down = node;
        node->up = last;
    }
    last = node;
}

} // namespace

Node *HcgTest::datum(SmallObject *object, Node *init, IRI::general_type_str *value) {
    Node *datum = IRI::CreateNode(IRI::N_DATUM);
    datum->semantic = object;
    if (init != nullptr || value != nullptr) {
        Node *holder = IRI::CreateNode(IRI::N_LIST);
        holder->semantic = value;
        holder->down = init;
        if (init != nullptr)
            init->up = holder;
        datum->right = holder;
        holder->left = datum;
    }
    IRI::setObBackRef(object, datum);
    return datum;
}

Node *HcgTest::define(SmallObject *object, Node *init, IRI::general_type_str *value) {
    Node *node = datum(object, init, value);
    appendTop(*tree_, last_, node);
    return node;
}

Node *HcgTest::top(Node *node) {
    appendTop(*tree_, last_, node);
    return node;
}

Node *HcgTest::pragma(const std::string &text) {
    Node *node = IRI::CreateNode(IRI::N_PRAGMA);
    Node *holder = IRI::CreateNode(IRI::N_LIST);
    holder->down = literal(IRI::N_STRING, text);
    node->right = holder;
    appendTop(*tree_, last_, node);
    return node;
}

std::string HcgTest::generate(HighCodeGenerator::Options options) {
    generator_ = std::make_unique<HighCodeGenerator>(
        tree_.get(), runChunks(), *mangler_, instGenerator_, *processor_, pragmas_, options);
    ICI::CompilationUnit *unit = generator_->generate();
    std::ostringstream out;
    unit->dumpExternRefs(out);
    unit->globalVarTable()->dumpAll(out);
    if (options.debugInfo)
        unit->getDebugInfo()->dumpDebugInfo(out);
    return out.str();
}

} // namespace QOR::HCG::Testing
