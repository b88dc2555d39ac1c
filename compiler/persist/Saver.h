// The tree image writer: numbers every node, block, object, type, identifier and value block of
// the constant evaluator that the tree reaches, then writes each kind as one section of records
// in index order, references as indexes. Constant values are written part by part as their
// types lay them out, so that the references inside them become indexes too.
//
// One record writer serves both passes: while numbering it writes nothing and gives every new
// entity the next index of its kind (queueing it, so that the walk needs no recursion along
// node chains); afterwards it writes the bytes and only looks indexes up. So the walk numbers
// exactly what the records refer to.
#pragma once

#include "compiler/persist/TreeImage.h"

#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

namespace QOR::IRI {

struct Node;
struct SmallObject;
struct BlockTables;
struct XSYM;
struct ClassRepresentation;
struct general_type_str;
struct PackBody;
struct PackInfo;
struct LambdaDescriptor;
class TypeElem;

class Saver {
public:
    explicit Saver(Blob &image) : image_(image) {}
    Saver(const Saver &) = delete;
    Saver &operator=(const Saver &) = delete;

    void save(TTT *tree);

    // The index of the entity, numbering it first while the walk runs; 0 for null.
    uint32_t addNode(Node *n);
    uint32_t addBlock(BlockTables *b);
    uint32_t addObject(SmallObject *o);
    uint32_t addType(TypeElem *t);
    uint32_t addIdent(XSYM *x);
    // A value block of the constant evaluator (an 8-byte header, then the image of the type).
    uint32_t addTempCValue(TypeElem *type, char *block);

private:
    using TempKey = std::pair<char *, TypeElem *>;

    template <class K> struct Space {
        std::unordered_map<K, uint32_t> index;
        std::vector<K> order; // order[i - 1] has index i
    };
    template <class K> uint32_t number(Space<K> &space, K key, std::vector<K> *work);

    void putInt(uint32_t v) {
        if (numbered_)
            image_.addInt(v);
    }
    void putBool(bool v) {
        if (numbered_)
            image_.addBool(v);
    }
    void putString(const char *s) {
        if (numbered_)
            image_.addString(s);
    }
    void putRaw(const void *p, uint32_t n) {
        if (numbered_)
            image_.addRaw(p, n);
    }

    void drain();
    void walkClassRelations(bool write);
    void writeNode(Node *n);
    void writeNodeWord(Node *n, void *word, int which);
    void writeArgumentObjects(Node *n);
    void writeNodeExtras(Node *n);
    void writeElement(const general_type_str *gts);
    void writeBlock(BlockTables *b);
    void writeObject(SmallObject *o);
    void writeObjectWord(SmallObject *o, int w);
    void writeClassLayout(SmallObject *cls);
    void writeType(TypeElem *t);
    void writeCValue(TypeElem *type, const char *value);
    void writeValueParts(TypeElem *type, const char *value, int size);
    void writeTemp(const TempKey &temp);
    void writePackInfo(const PackInfo *pack);
    void writePackBody(const PackBody *body);
    void writeLambda(const LambdaDescriptor *lambda);
    uint32_t memberObject(uintptr_t word);
    bool shared(std::unordered_map<const void *, uint32_t> &ids, const void *record);

    Blob &image_;
    TTT *tree_ = nullptr;
    bool numbered_ = false;
    Space<Node *> nodes_;
    Space<BlockTables *> blocks_;
    Space<SmallObject *> objects_;
    Space<TypeElem *> types_;
    Space<XSYM *> idents_;
    std::vector<Node *> nodeWork_;
    std::vector<BlockTables *> blockWork_;
    std::vector<SmallObject *> objectWork_;
    std::map<TempKey, uint32_t> tempIndex_;
    std::vector<TempKey> temps_; // temps_[i - 1] has index i
    std::vector<TempKey> tempWork_;
    std::unordered_map<uint32_t, uint32_t> lowObjects_; // low 32 bits of an object to its index
    // Records several holders may share, by the id the writing pass gave each on first meeting.
    std::unordered_map<const void *, uint32_t> packIds_, bodyIds_;
};

} // namespace QOR::IRI
