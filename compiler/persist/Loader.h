// The tree image reader: rebuilds a tree from the sections the writer wrote. Nodes, blocks and
// objects are made as their records are read, with their references kept as indexes beside
// them; types are rebuilt at once through the tree's own type builders, since each refers only
// to types before it; then every index becomes a pointer. Constant values are decoded last,
// once the types, members and class layouts they are laid out by are in place. Every index is
// checked against its section.
#pragma once

#include "compiler/persist/TreeImage.h"

#include <array>
#include <vector>

namespace QOR::IRI {

struct Node;
struct SmallObject;
struct BlockTables;
struct XSYM;
struct ClassRepresentation;
struct PackBody;
struct PackInfo;
struct LambdaDescriptor;
class TypeElem;
class FuncType;

class Loader {
public:
    // compactNew: the image was written before new expressions kept their initialiser mark.
    Loader(Blob &image, bool compactNew) : image_(image), compactNew_(compactNew) {}
    Loader(const Loader &) = delete;
    Loader &operator=(const Loader &) = delete;

    void load(TTT *tree);

    // The entity of index i of its section, null for 0; an index past the section fails.
    Node *getNode(uint32_t i) const { return at(nodes_, i, "node"); }
    BlockTables *getBlock(uint32_t i) const { return at(blocks_, i, "block"); }
    SmallObject *getObject(uint32_t i) const { return at(objects_, i, "object"); }
    TypeElem *getType(uint32_t i) const { return at(types_, i, "type"); }
    XSYM *getIdent(uint32_t i) const { return at(idents_, i, "identifier"); }
    // The value block of temporary constant value i.
    char *getTempCValue(uint32_t i) const { return at(temps_, i, "constant value"); }

private:
    // Defined here, where every user of the get functions sees it: an optimised build inlines
    // those users and keeps no out-of-line copy for another file to link.
    template <class T> static T *at(const std::vector<T *> &v, uint32_t i, const char *what) {
        if (i == 0)
            return nullptr;
        if (i > v.size())
            outOfRange(what);
        return v[i - 1];
    }
    [[noreturn]] static void outOfRange(const char *what);

    struct RawElement {
        struct general_type_str *gts = nullptr;
        uint32_t first = 0, second = 0, third = 0, fourth = 0;
    };
    struct RawLambda {
        LambdaDescriptor *lambda = nullptr;
        uint32_t owner = 0, last = 0;
        uint32_t words[4] = {};
        std::vector<std::pair<uint32_t, int32_t>> captures;
    };
    // A pack body whose elements are still indexes.
    struct RawPack {
        PackBody *body;
        std::vector<uint32_t> elements;
    };
    // A constant value read as its record: decoded once every type, object and class layout is
    // in place. The type is the owner's, or that of type index type when there is no owner.
    struct RawValue {
        char *value;
        uint32_t size;
        uint32_t at, length; // the record's place in the image
        SmallObject *owner;
        uint32_t type;
    };
    // Reads a value's record bytes, each read bounded by the record.
    struct Cursor {
        const uint8_t *p;
        uint32_t left;
        uint32_t getInt();
        void getRaw(void *to, uint32_t n);
    };
    struct RawNode {
        uint32_t semantic = 0, reserve = 0, ntype = 0;
        uint32_t right = 0, left = 0, down = 0, up = 0;
        std::vector<uint32_t> arguments;
        bool hasArguments = false;
        uint32_t convFunction = 0, convType = 0;
        uint32_t rightSemantic = 0, rightReserve = 0;
        bool hasRightObjects = false;
        uint32_t initialiserMark = 0;
        bool hasInitialiserMark = false;
        std::vector<uint32_t> array, handlers;
        bool hasHandlers = false;
        std::vector<RawElement> elements;
        RawLambda lambda;
    };
    struct RawObject {
        uint32_t ident = 0, chain = 0, backRef = 0, hidden = 0;
        std::array<uint32_t, 15> words{};
        std::array<std::array<uint32_t, 3>, 15> propertyNodes{};
        uint32_t specId = 0, usingId = 0;
        std::vector<uint32_t> friends;
    };
    struct RawBlock {
        uint32_t owner = 0;
        std::vector<uint32_t> objects;
        std::vector<std::pair<uint32_t, bool>> namespaces;
    };

    void readFiles();
    void readNodes();
    void readNode(Node *n, RawNode &raw);
    void readNodeWord(Node *n, int which, uint32_t &rawWord);
    void readNodeExtras(Node *n, RawNode &raw);
    RawElement readElement();
    void resolveElement(Node *e, const RawElement &element);
    void readBlocks();
    void readObjects();
    void readObject(SmallObject *o, RawObject &raw);
    void readClassLayout(SmallObject *cls);
    void readIdents();
    void readTypes();
    TypeElem *readType();
    TypeElem *componentType() const;
    void readClassRelations();
    uint32_t callSubtree(size_t i) const;
    void checkNodeLinks() const;
    void checkNodeWords() const;
    void checkObjectWords() const;
    void checkUsedMarks() const;
    void resolveNodes();
    void resolveNodeWord(Node *n, int which, uint32_t rawWord);
    void resolveBlocks();
    void resolveObjects();
    PackBody *readPackBody();
    PackInfo *readPackInfo();
    template <class T> bool sharedRecord(std::vector<T *> &read, T *&record);
    char *readCValue(SmallObject *owner, uint32_t type);
    void readTemps();
    void resolveLambda(Node *n, const RawLambda &raw);
    void resolvePacks();
    void resolveCValues();
    void checkTypeExpressions() const;
    void checkOwners() const;
    void decodeValue(TypeElem *type, char *value, uint32_t size, Cursor &record, int depth);

    Blob &image_;
    bool compactNew_;
    TTT *tree_ = nullptr;
    uint32_t rootNode_ = 0, rootBlock_ = 0;
    std::vector<Node *> nodes_;
    std::vector<BlockTables *> blocks_;
    std::vector<SmallObject *> objects_;
    std::vector<TypeElem *> types_;
    std::vector<XSYM *> idents_;
    std::vector<RawNode> rawNodes_;
    std::vector<RawBlock> rawBlocks_;
    std::vector<RawObject> rawObjects_;
    std::vector<ClassRepresentation *> layouts_;
    std::vector<char *> temps_;
    std::vector<RawPack> packs_;
    std::vector<PackBody *> bodies_; // by the writer's ids of shared records
    std::vector<PackInfo *> packInfos_;
    std::vector<RawValue> values_;
    std::vector<std::pair<FuncType *, uint32_t>> exceptionLists_;
};

} // namespace QOR::IRI
