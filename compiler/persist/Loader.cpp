// The tree image reader: sections, record readers and the resolution of indexes.

#include "compiler/persist/Loader.h"

#include "compiler/persist/ImageLayout.h"
#include "compiler/tree/BaseDerived.h"
#include "compiler/tree/BlockTables.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/ConstValues.h"
#include "compiler/tree/FileNames.h"
#include "compiler/tree/Ident.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/Overriders.h"
#include "compiler/tree/TTT.h"
#include "compiler/tree/TTTContainers.h"
#include "compiler/tree/TreeMemory.h"
#include "compiler/tree/TypeChains.h"
#include "compiler/tree/TypeElem.h"
#include "compiler/tree/TypeQueries.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace QOR::IRI {

void Loader::outOfRange(const char *what) {
    bool vowel = std::string_view("aeiou").find(what[0]) != std::string_view::npos;
    std::string text = std::string(vowel ? "an " : "a ") + what + " index out of range";
    Blob::damaged(text.c_str());
}

void Loader::load(TTT *tree) {
    LockCurrentTTT lock(tree);
    tree_ = tree;
    tree->setDialect(image_.getSigned());
    tree->setCompatibilityLevel(image_.getSigned());
    int32_t nodeCounter = image_.getSigned();
    readFiles();
    readNodes();
    readBlocks();
    readObjects();
    readIdents();
    readTypes();
    readClassRelations();
    readTemps();
    checkNodeLinks();
    resolveNodes();
    checkNodeWords();
    resolveBlocks();
    resolveObjects();
    checkObjectWords();
    checkOwners();
    checkUsedMarks();
    resolvePacks();
    resolveCValues();
    checkTypeExpressions();
    tree->setRootBlock(getBlock(rootBlock_));
    tree->setRoot(getNode(rootNode_));
    // Nodes made from now on are numbered after every node of the image.
    tree->setNodeCounter(std::max(tree->getNodeCounter(), nodeCounter));
    if (Container::createVTable)
        for (SmallObject *o : objects_)
            if (o->kind == ObClass && !isInTemplate(o) && IRI::getBlock(o) != nullptr &&
                GiveRepr(o, nullptr) != nullptr)
                add_overriders(o);
}

void Loader::readFiles() {
    uint32_t n = image_.getCount(5);
    for (uint32_t i = 0; i < n; ++i) {
        image_.getInt();
        addFileName(image_.getString());
    }
}

void Loader::readNodes() {
    uint32_t n = image_.getCount(16);
    rootNode_ = image_.getInt();
    nodes_.reserve(n);
    for (uint32_t i = 0; i < n; ++i)
        nodes_.push_back(new (tree_->createNode()) Node(N_EMPTY));
    rawNodes_.resize(n);
    for (uint32_t i = 0; i < n; ++i)
        readNode(nodes_[i], rawNodes_[i]);
    if (rootNode_ > n)
        Blob::damaged("the root node index is out of range");
}

void Loader::readNode(Node *n, RawNode &raw) {
    uint32_t kind = image_.getInt();
    if ((kind & 0xffff) >= NODE_TAG_COUNT)
        Blob::damaged("a node kind is out of range");
    n->tag = NodeTag(kind & 0xffff);
    n->exType = int16_t(kind >> 16);
    if (n->tag == N_EMPTY) {
        raw.right = image_.getInt();
        raw.left = image_.getInt();
        raw.down = image_.getInt();
        n->number = image_.getSigned();
        n->pos.file = image_.getSigned();
        n->pos.line = image_.getSigned();
        n->pos.col = image_.getSigned();
        return;
    }
    n->state = image_.getSigned();
    n->pos.file = image_.getSigned();
    n->pos.line = image_.getSigned();
    n->pos.col = image_.getSigned();
    n->number = image_.getSigned();
    raw.semantic = image_.getInt();
    raw.reserve = image_.getInt();
    // Plain words go in at once; the tags whose extras depend on the reserve word need it.
    if (reserveRef(n) == NodeRef::Plain)
        n->reserve = reinterpret_cast<void *>(intptr_t(int32_t(raw.reserve)));
    raw.ntype = image_.getInt();
    uint32_t category = image_.getInt();
    n->lValue = (category & 1) != 0;
    n->xValue = (category & 256) != 0;
    raw.right = image_.getInt();
    raw.left = image_.getInt();
    raw.down = image_.getInt();
    raw.up = image_.getInt();
    int t = n->tag;
    if (t == N_DATUM || t == N_FUN_CALL || t == N_TYPE_CONV || t == N_AGGREGATE || t == 105 ||
        t == 121) {
        uint32_t count = image_.getCount(4);
        raw.hasArguments = true;
        for (uint32_t i = 0; i < count; ++i)
            raw.arguments.push_back(image_.getInt());
    }
    readNodeExtras(n, raw);
}

void Loader::readNodeExtras(Node *n, RawNode &raw) {
    int t = n->tag;
    NodeRef sem = semanticRef(n);
    if (sem == NodeRef::Sized)
        n->semantic = image_.getSizedString();
    else if (sem == NodeRef::Text)
        n->semantic = image_.getString();
    if (t == N_TYPE_CONV || (t >= 102 && t <= 105)) {
        n->reserve = nullptr;
        if (image_.getBool()) {
            auto *conv = new (AllocTTT) Conv();
            conv->status = ConvStatus(image_.getInt());
            conv->kind = uint8_t(image_.getInt());
            raw.convFunction = image_.getInt();
            raw.convType = image_.getInt();
            n->reserve = conv;
        }
    }
    bool newForm = isNewForm(n) && n->state != NS_PASS1_DONE;
    if ((t >= N_DELETE && t <= N_GLOBAL_DELETE_ARRAY) || newForm) {
        raw.hasRightObjects = true;
        raw.rightSemantic = image_.getInt();
        raw.rightReserve = image_.getInt();
    }
    if (isNewForm(n) && !compactNew_) {
        raw.hasInitialiserMark = true;
        raw.initialiserMark = image_.getInt();
    }
    if (t == N_INDR_PTR) {
        uint32_t count = image_.getCount(4);
        for (uint32_t i = 0; i < count; ++i)
            raw.array.push_back(image_.getInt());
    }
    if (t == N_TRY || t == N_INDR_PTR) {
        n->isTryBody = image_.getBool();
        uint32_t count = image_.getCount(4);
        raw.hasHandlers = true;
        for (uint32_t i = 0; i < count; ++i)
            raw.handlers.push_back(image_.getInt());
    }
    if (t == N_DATUM || t == N_AGGREGATE || t == 136) {
        uint32_t count = image_.getCount(4);
        for (uint32_t i = 0; i < count; ++i)
            raw.elements.push_back(readElement());
    }
    if (sem == NodeRef::Pack)
        n->semantic = readPackBody();
    if (sem == NodeRef::Lambda && image_.getBool()) {
        RawLambda &l = raw.lambda;
        l.lambda = new (AllocTTT) LambdaDescriptor();
        l.owner = image_.getInt();
        l.lambda->word = image_.getInt();
        l.lambda->count = image_.getSigned();
        for (uint32_t &w : l.words)
            w = image_.getInt();
        l.last = image_.getInt();
        uint32_t count = image_.getCount(8);
        for (uint32_t i = 0; i < count; ++i) {
            uint32_t object = image_.getInt();
            l.captures.emplace_back(object, image_.getSigned());
        }
    }
}

void Loader::resolveLambda(Node *n, const RawLambda &raw) {
    LambdaDescriptor *l = raw.lambda;
    n->semantic = l;
    if (l == nullptr)
        return;
    l->owner = getObject(raw.owner);
    l->words[0] = reinterpret_cast<uintptr_t>(getNode(raw.words[0]));
    l->words[1] = reinterpret_cast<uintptr_t>(getObject(raw.words[1]));
    l->words[2] = reinterpret_cast<uintptr_t>(getNode(raw.words[2]));
    l->words[3] = reinterpret_cast<uintptr_t>(getObject(raw.words[3]));
    l->last = getType(raw.last);
    for (const auto &[object, mode] : raw.captures)
        l->captures.emplace_back(getObject(object), LambdaCaptureMode(mode));
}

// A shared record's id: 0 for none, the id of one read before, or the next id, whose fields
// follow (answers true; the caller reads them and enters the record).
template <class T> bool Loader::sharedRecord(std::vector<T *> &read, T *&record) {
    uint32_t id = image_.getInt();
    record = nullptr;
    if (id == 0)
        return false;
    if (id <= read.size()) {
        record = read[id - 1];
        return false;
    }
    if (id != read.size() + 1)
        Blob::damaged("a shared record's id is out of order");
    return true;
}

PackInfo *Loader::readPackInfo() {
    PackInfo *pack;
    if (!sharedRecord(packInfos_, pack))
        return pack;
    pack = new (AllocTTT) PackInfo();
    packInfos_.push_back(pack);
    pack->index = image_.getSigned();
    pack->second = image_.getSigned();
    pack->body = readPackBody();
    return pack;
}

// A pack body: its kind and flag, then its elements as indexes, resolved by resolvePacks.
PackBody *Loader::readPackBody() {
    PackBody *shared;
    if (!sharedRecord(bodies_, shared))
        return shared;
    auto kind = EntityKindE(image_.getInt());
    bool flag = image_.getBool();
    uint32_t count = image_.getCount(4);
    auto *body = new (AllocTTT) PackBody(kind, flag, count);
    bodies_.push_back(body);
    RawPack raw{body, {}};
    for (uint32_t i = 0; i < count; ++i)
        raw.elements.push_back(image_.getInt());
    packs_.push_back(std::move(raw));
    return body;
}

void Loader::resolvePacks() {
    for (const RawPack &raw : packs_)
        for (size_t i = 0; i < raw.elements.size(); ++i) {
            ObjectTreeOrType &e = raw.body->elements[i];
            switch (raw.body->kind) {
            case EK_FUNCTION_PARAMETERS:
                e.value = getObject(raw.elements[i]);
                break;
            case EK_TYPES:
                e.value = getType(raw.elements[i]);
                break;
            case EK_VALUES:
                e.value = getNode(raw.elements[i]);
                break;
            default:
                if (raw.elements[i] != 0)
                    Blob::damaged("a pack element of an unknown kind");
                break;
            }
        }
}

Loader::RawElement Loader::readElement() {
    RawElement element;
    if (!image_.getBool32())
        return element;
    auto *gts = new (AllocTTT) general_type_str();
    uintptr_t *w = gts->words;
    element.gts = gts;
    w[0] = image_.getInt();
    switch (w[0]) {
    case CT_INTEGER:
    case CT_REAL:
        w[1] = reinterpret_cast<uintptr_t>(image_.getString());
        break;
    case CT_COMPLEX:
        w[1] = reinterpret_cast<uintptr_t>(image_.getString());
        w[2] = reinterpret_cast<uintptr_t>(image_.getString());
        break;
    case CT_POINTER:
    case CT_REFERENCE:
        w[1] = image_.getInt();
        w[3] = reinterpret_cast<uintptr_t>(image_.getString());
        if (w[1] == GT_BASE_OBJECT || w[1] == GT_BASE_STRING)
            element.first = image_.getInt();
        break;
    case CT_PTRMEMB:
        element.first = image_.getInt();
        element.second = image_.getInt();
        break;
    case CT_OBJECT:
        element.first = image_.getInt();  // the active member
        element.second = image_.getInt(); // the object, or the type of the value block
        w[2] = uintptr_t(intptr_t(image_.getSigned()));
        element.third = image_.getInt(); // the value block
        break;
    case CT_NONE:
    case CT_DEPENDENT:
    case CT_NULLPTR:
        break;
    default:
        Blob::damaged("an element description kind is out of range");
    }
    return element;
}

void Loader::resolveElement(Node *e, const RawElement &element) {
    general_type_str *gts = element.gts;
    e->semantic = gts;
    if (gts == nullptr)
        return;
    uintptr_t *w = gts->words;
    if ((w[0] == CT_POINTER || w[0] == CT_REFERENCE) && w[1] == GT_BASE_OBJECT)
        w[2] = reinterpret_cast<uintptr_t>(getObject(element.first));
    else if ((w[0] == CT_POINTER || w[0] == CT_REFERENCE) && w[1] == GT_BASE_STRING)
        w[2] = reinterpret_cast<uintptr_t>(getNode(element.first));
    else if (w[0] == CT_PTRMEMB) {
        w[1] = reinterpret_cast<uintptr_t>(getObject(element.first));
        w[2] = reinterpret_cast<uintptr_t>(getObject(element.second));
    } else if (w[0] == CT_OBJECT) {
        w[4] = reinterpret_cast<uintptr_t>(getObject(element.first));
        w[3] = reinterpret_cast<uintptr_t>(getTempCValue(element.third));
        w[1] = element.third != 0 ? reinterpret_cast<uintptr_t>(getType(element.second))
                                  : reinterpret_cast<uintptr_t>(getObject(element.second));
    }
}

void Loader::readBlocks() {
    uint32_t n = image_.getCount(16);
    rootBlock_ = image_.getInt();
    if (rootBlock_ > n)
        Blob::damaged("the root block index is out of range");
    rawBlocks_.resize(n);
    for (uint32_t i = 0; i < n; ++i) {
        BlockTables *b = CreateBlockTables(nullptr, false);
        blocks_.push_back(b);
        rawBlocks_[i].owner = image_.getInt();
        SetUnique(b, image_.getSigned());
        uint32_t count = image_.getCount(4);
        for (uint32_t k = 0; k < count; ++k)
            rawBlocks_[i].objects.push_back(image_.getInt());
        uint32_t spaces = image_.getCount(5);
        for (uint32_t k = 0; k < spaces; ++k) {
            uint32_t ns = image_.getInt();
            rawBlocks_[i].namespaces.emplace_back(ns, image_.getBool());
        }
    }
}

void Loader::readObjects() {
    // Five words, then the attribute words, of which a null pointer word takes one byte.
    uint32_t n = image_.getCount(20 + ATTRIBUTE_WORDS);
    objects_.reserve(n);
    for (uint32_t i = 0; i < n; ++i)
        objects_.push_back(static_cast<SmallObject *>(place_forever(sizeof(SmallObject))));
    rawObjects_.resize(n);
    for (uint32_t i = 0; i < n; ++i)
        readObject(objects_[i], rawObjects_[i]);
    uint32_t layouts = image_.getCount(1);
    for (uint32_t i = 0; i < layouts; ++i)
        readClassLayout(nullptr);
}

void Loader::readObject(SmallObject *o, RawObject &raw) {
    uint32_t kind = image_.getInt();
    if (kind >= OB_MODE_COUNT)
        Blob::damaged("an object kind is out of range");
    o->kind = ObModeE(kind);
    raw.ident = image_.getInt();
    raw.chain = image_.getInt();
    raw.backRef = image_.getInt();
    raw.hidden = image_.getInt();
    for (int w = 0; w < ATTRIBUTE_WORDS; ++w) {
        AttrWord &word = o->words[w];
        switch (wordKind(o->kind, w)) {
        case WordKind::Plain:
            word = AttrWord(intptr_t(image_.getSigned()));
            break;
        case WordKind::NotKept:
            image_.getInt();
            break;
        case WordKind::Object:
        case WordKind::Node:
        case WordKind::Type:
        case WordKind::Block:
            raw.words[w] = image_.getInt();
            break;
        case WordKind::Int64:
            if (image_.getBool()) {
                long long value;
                image_.getX64(&value);
                word = reinterpret_cast<AttrWord>(PlaceForeverX64(&value));
            }
            break;
        case WordKind::Text:
            word = reinterpret_cast<AttrWord>(image_.getString());
            break;
        case WordKind::Property:
            if (image_.getBool()) {
                auto *p = new (AllocTTT) PropertyInfo();
                uint32_t b = image_.getInt();
                p->flags = uint8_t(((b >> 5) & 1) | (b & 16) | ((b >> 2) & 2) | (b & 4) |
                                   ((b << 2) & 8) | ((b << 5) & 32));
                for (uint32_t &node : raw.propertyNodes[w])
                    node = image_.getInt();
                long long v;
                image_.getX64(&v);
                p->values[1] = v;
                image_.getX64(&v);
                p->values[0] = v;
                word = reinterpret_cast<AttrWord>(p);
            }
            break;
        case WordKind::CValue:
            word = reinterpret_cast<AttrWord>(readCValue(o, 0));
            break;
        case WordKind::Pack:
            word = reinterpret_cast<AttrWord>(readPackInfo());
            break;
        case WordKind::NameWord: {
            uint32_t low = image_.getInt();
            if (image_.getBool())
                word = PAIR_WORD_TAG | low;
            break;
        }
        }
    }
    ObModeE k = layoutKind(o->kind);
    if (k == ObFun) {
        ALLOCE(o, ObFun);
        uint32_t first = image_.getInt();
        o->ext[0] = first;
        unsigned spec = first & 7;
        if (spec == 1 || spec == 2 || spec == 4)
            raw.specId = image_.getInt();
        raw.usingId = image_.getInt();
    }
    if (k == ObVar || k == ObVarMemb || k == ObFun || k == ObFunMemb || k == ObFunConv)
        image_.getBool();
    if (o->kind == ObClass) {
        uint32_t count = image_.getCount(4);
        for (uint32_t i = 0; i < count; ++i)
            raw.friends.push_back(image_.getInt());
    }
}

void Loader::readClassLayout(SmallObject *) {
    if (!image_.getBool()) {
        layouts_.push_back(nullptr);
        return;
    }
    auto *r = static_cast<ClassRepresentation *>(place_forever(sizeof(ClassRepresentation)));
    new (r) ClassRepresentation();
    r->prvalueCopyCtor = getObject(image_.getInt());
    r->innerSize = image_.getSigned();
    uint32_t conversions = image_.getCount(4);
    if (conversions != 0) {
        r->conversions = static_cast<SmallObject **>(
            place_forever(unsigned((conversions + 1) * sizeof(SmallObject *))));
        for (uint32_t i = 0; i < conversions; ++i)
            r->conversions[i] = getObject(image_.getInt());
    }
    for (BaseClassEntry **chain : {&r->virtualBases, &r->directBases}) {
        uint32_t count = image_.getCount(32);
        BaseClassEntry **link = chain;
        for (uint32_t i = 0; i < count; ++i) {
            auto *e = static_cast<BaseClassEntry *>(place_forever(sizeof(BaseClassEntry)));
            e->base = getObject(image_.getInt());
            for (AttrWord &w : e->words)
                w = AttrWord(intptr_t(image_.getSigned()));
            *link = e;
            link = &e->next;
        }
    }
    if (image_.getBool()) {
        auto *vt = new (AllocTTT) ClassVirtualTable();
        vt->first = image_.getSigned();
        vt->second = image_.getSigned();
        uint32_t count = image_.getCount(8);
        for (uint32_t i = 0; i < count; ++i) {
            SmallObject *introducer = getObject(image_.getInt());
            SmallObject *overrider = getObject(image_.getInt());
            vt->slots.push_back({introducer, overrider});
        }
        r->virtualTable = vt;
    }
    layouts_.push_back(r);
}

void Loader::readIdents() {
    uint32_t n = image_.getCount(1);
    for (uint32_t i = 0; i < n; ++i) {
        char *text = image_.getString();
        XSYM *x = find_in_hash(text, false);
        if (x == nullptr)
            Blob::damaged("an identifier is empty");
        idents_.push_back(x);
    }
}

void Loader::readTypes() {
    uint32_t n = image_.getCount(8);
    for (uint32_t i = 0; i < n; ++i)
        types_.push_back(readType());
}

// A type that a type constructor builds on: it must be there.
TypeElem *Loader::componentType() const {
    TypeElem *t = getType(image_.getInt());
    if (t == nullptr)
        Blob::damaged("a type is built on no type");
    return t;
}

TypeElem *Loader::readType() {
    uint32_t tag = image_.getInt();
    switch (tag) {
    case TT_FUND: {
        uint32_t code = image_.getInt();
        if (code >= TPCODE_COUNT)
            Blob::damaged("a fundamental type code is out of range");
        return getFundamentalType(TPCODE(code));
    }
    case TT_MODF: {
        uint32_t quals = image_.getInt();
        return addQuals(componentType(), quals);
    }
    case TT_POINTER:
        return addPtr(componentType());
    case TT_REFERENCE:
    case TT_RREFERENCE: {
        // A reference to a reference stands as it was written (the front end gives a non-static
        // data member one reference layer more), where addRef and addRRef would fold it.
        TypeElem *base = componentType();
        int hash = int(getHash(base));
        if (grpREFERENCE(base))
            return tag == TT_REFERENCE ? put_ref_type(base, hash) : put_rref_type(base, hash);
        return tag == TT_REFERENCE ? addRef(base) : addRRef(base);
    }
    case TT_ENFOLDING:
        return addPack(componentType(), 0);
    case TT_CLOSURE:
        return addClos(componentType());
    case TT_ARRAY: {
        bool vla = image_.getInt() != 0;
        uint32_t size = image_.getInt();
        TypeElem *next = componentType();
        return vla ? addArray(next, getNode(size)) : addArray(next, int(size));
    }
    case TT_ENUM: {
        uint32_t hash = image_.getInt();
        return createEnumType(getObject(image_.getInt()), int(hash));
    }
    case TT_CLASS: {
        uint32_t hash = image_.getInt();
        return createClassType(getObject(image_.getInt()), int(hash));
    }
    case TT_FUNC: {
        // The return and parameter types are hashed into the function type: none may be missing.
        TypeElem *ret = componentType();
        uint32_t v[7];
        for (uint32_t &x : v)
            x = image_.getInt();
        uint32_t count = v[6];
        if (count > (image_.length() - image_.position()) / 8)
            Blob::damaged("a count runs past the end");
        Btype *pars =
            count != 0 ? static_cast<Btype *>(place_forever(count * sizeof(Btype))) : nullptr;
        Node **defaults = nullptr;
        for (uint32_t i = 0; i < count; ++i) {
            pars[i] = Btype(componentType());
            if (Node *d = getNode(image_.getInt())) {
                if (defaults == nullptr)
                    defaults = static_cast<Node **>(place_forever(count * sizeof(Node *)));
                defaults[i] = d;
            }
        }
        uint32_t exceptions = image_.getInt();
        getNode(exceptions); // bounded now; the list is put in once the nodes are linked
        // A type with an exception list is entered under a stand-in list of its own, so that
        // it stays apart from every other type until its list is put in.
        Node standIn(N_EMPTY);
        standIn.reserve = reinterpret_cast<void *>(uintptr_t(types_.size() + 1));
        TypeElem *f =
            addFunType(int(count), ret, pars, defaults, v[0] != 0, v[1] != 0, v[2] != 0,
                       Linkage(v[3]), v[4], RefQualE(v[5]), exceptions != 0 ? &standIn : nullptr);
        if (exceptions != 0)
            exceptionLists_.emplace_back(static_cast<FuncType *>(typeElement(f)), exceptions);
        return f;
    }
    case TT_PTRMEMB: {
        TypeElem *cls = componentType();
        TypeElem *next = componentType();
        return addPtrMemb(next, cls, nullptr);
    }
    case TT_ARRAY_NEW: {
        Node *dim = getNode(image_.getInt());
        return addArrayNewType(componentType(), dim);
    }
    case TT_ARRAY_PRE: {
        TypeElem *next = componentType();
        Node *bound = getNode(image_.getInt());
        return addArrayPreType(next, bound, getType(image_.getInt()));
    }
    case TT_TEMPL_PAR:
        return getTypeType(getObject(image_.getInt()));
    case TT_AUTO:
        return getAutoType(getObject(image_.getInt()));
    case TT_NODE:
        return getNodeType(getNode(image_.getInt()));
    case TT_QUAL:
        return getQualType(getNode(image_.getInt()));
    case TT_INST:
    case TT_INST_ID: {
        uint32_t count = image_.getCount(4);
        auto **args =
            static_cast<TypeElem **>(place_forever(unsigned((count + 1) * sizeof(TypeElem *))));
        // Every argument is hashed into the instance's type: none may be missing.
        for (uint32_t i = 0; i < count; ++i)
            args[i] = componentType();
        uint32_t last = image_.getInt();
        return tag == TT_INST ? getInstType(getObject(last), int(count), args)
                              : getInstIdType(getIdent(last), int(count), args);
    }
    case TT_DECLTYPE: {
        Node *node = getNode(image_.getInt());
        return getDecltypeType(node, getType(image_.getInt()));
    }
    case TT_MEMSPEC: {
        TypeElem *next = componentType();
        return getMemSpecType(next, MemSpec(image_.getInt()));
    }
    case TT_ENFOLDING_SHIFT: {
        int shift = image_.getSigned();
        return addPackShift(componentType(), shift);
    }
    case TT_ENFOLDING_ELEM: {
        int index = image_.getSigned();
        return getPackElemType(getObject(image_.getInt()), index);
    }
    default:
        Blob::damaged("a type tag is out of range");
    }
}

void Loader::readClassRelations() {
    uint32_t n = image_.getCount(44);
    for (uint32_t i = 0; i < n; ++i) {
        auto *e = new (AllocTTT) BDHashElem();
        e->base = getBlock(image_.getInt());
        e->derived = getBlock(image_.getInt());
        for (int32_t *v : {&e->hash, &e->staticOffset, &e->vtOffset, &e->valueOffset,
                           &e->nonVirtualOffset, &e->vbPtrOffset, &e->publicAccess})
            *v = image_.getSigned();
        image_.getRaw(e->unambiguity, 4);
        e->vbPtrOwner = getObject(image_.getInt());
        // Entering the record resets two offsets and its hash; the offsets are the image's.
        int32_t valueOffset = e->valueOffset;
        int32_t vbPtrOffset = e->vbPtrOffset;
        add_base_derived(e);
        e->valueOffset = valueOffset;
        e->vbPtrOffset = vbPtrOffset;
    }
}

// The subtree a call holds in its semantic word (the object expression of a call whose callee
// has a type that is no class), as an index, or 0; read from the raw links, which are in range.
uint32_t Loader::callSubtree(size_t i) const {
    const RawNode &raw = rawNodes_[i];
    if (nodes_[i]->tag != N_FUN_CALL || raw.right == 0)
        return 0;
    uint32_t callee = rawNodes_[raw.right - 1].down;
    TypeElem *type = callee != 0 ? getType(rawNodes_[callee - 1].ntype) : nullptr;
    // The test of the image's layout: a class object, perhaps bound to a reference first.
    if (type == nullptr || classCLASS(type))
        return 0;
    return raw.semantic;
}

// The walks over a tree follow Right and Down away from the root, into the subtree a call holds,
// from a block's start to its end (to go on after the block), into the values a pack holds (the
// printer spells them), and Up towards the root. The tree may share a node between two holders
// (an operand that the call of a converting constructor takes as its argument too), but a
// damaged image must not send the walks round a circle, nor make them reach nodes so many times
// over that their cost grows without bound; and no chain of Up links may come back on itself.
void Loader::checkNodeLinks() const {
    size_t n = rawNodes_.size();
    auto inRange = [n](uint32_t link) {
        if (link > n)
            outOfRange("node");
        return link;
    };
    std::vector<uint32_t> up(n, 0);
    for (size_t i = 0; i < n; ++i) {
        inRange(rawNodes_[i].right);
        inRange(rawNodes_[i].down);
        up[i] = inRange(rawNodes_[i].up);
    }
    // The block end is fourth (blockEnd): the walks reach it through the block's statements too,
    // so it adds no cost of its own. A pack's values come after it.
    constexpr size_t blockEnd = 3;
    std::unordered_map<const PackBody *, const std::vector<uint32_t> *> packValues;
    for (const RawPack &raw : packs_)
        if (raw.body->kind == EK_VALUES)
            packValues.emplace(raw.body, &raw.elements);
    std::vector<std::vector<uint32_t>> below(n);
    for (size_t i = 0; i < n; ++i) {
        const int t = nodes_[i]->tag;
        const uint32_t end = t == N_START_BLCK || t == N_DECL_BLOCK ? rawNodes_[i].semantic : 0;
        below[i] = {rawNodes_[i].right, rawNodes_[i].down, inRange(callSubtree(i)), inRange(end)};
        if (t == N_PACKINFO && semanticRef(nodes_[i]) == NodeRef::Pack)
            if (auto found = packValues.find(static_cast<PackBody *>(nodes_[i]->semantic));
                found != packValues.end())
                for (uint32_t value : *found->second)
                    below[i].push_back(inRange(value));
    }
    // Depth first from every node: a walk from a node costs the node and the walks below it.
    const uint64_t limit = std::max<uint64_t>(uint64_t(n) * 64, uint64_t(1) << 16);
    std::vector<uint8_t> state(n, 0); // 0 not seen, 1 on the path being followed, 2 done
    std::vector<uint64_t> cost(n, 0);
    std::vector<std::pair<uint32_t, int>> path;
    for (size_t start = 0; start < n; ++start) {
        if (state[start] != 0)
            continue;
        state[start] = 1;
        path.emplace_back(uint32_t(start), 0);
        while (!path.empty()) {
            const uint32_t k = path.back().first;
            const size_t next = size_t(path.back().second++);
            if (next < below[k].size()) {
                const uint32_t link = below[k][next];
                if (link == 0 || state[link - 1] == 2)
                    continue;
                if (state[link - 1] == 1)
                    Blob::damaged("the node links run in a circle");
                state[link - 1] = 1;
                path.emplace_back(link - 1, 0);
                continue;
            }
            uint64_t c = 1;
            for (size_t l = 0; l < below[k].size(); ++l)
                if (l != blockEnd && below[k][l] != 0)
                    c += cost[below[k][l] - 1];
            if (c > limit)
                Blob::damaged("the node links reach nodes too many times over");
            cost[k] = c;
            state[k] = 2;
            path.pop_back();
        }
    }
    // Each Up chain is followed until it ends or meets a node already known to end.
    std::vector<uint8_t> seen(n, 0); // 0 not seen, 1 on the chain being followed, 2 ends
    for (size_t i = 0; i < n; ++i) {
        size_t k = i;
        while (seen[k] == 0) {
            seen[k] = 1;
            if (up[k] == 0)
                break;
            k = up[k] - 1;
        }
        if (seen[k] == 1 && up[k] != 0)
            Blob::damaged("the node links run in a circle");
        for (k = i; seen[k] == 1; k = up[k] - 1) {
            seen[k] = 2;
            if (up[k] == 0)
                break;
        }
    }
}

// Words that the walks over a tree read through by the node's kind must hold what they read: a
// block's start names its END BLOCK (whose own words are read as nodes), and an aggregate in any
// state but 0 names its member object, which only state 3 keeps as one.
void Loader::checkNodeWords() const {
    for (Node *n : nodes_) {
        if ((n->tag == N_START_BLCK || n->tag == N_DECL_BLOCK) && n->semantic != nullptr &&
            static_cast<Node *>(n->semantic)->tag != N_END_BLOCK)
            Blob::damaged("a block's start names no block end");
        if (n->tag == N_AGGREGATE && n->state != 0 && n->state != NS_PTR_TO_TABLE &&
            n->reserve != nullptr)
            Blob::damaged("an aggregate's member word names no object");
        // A call whose callee has no type holds no subtree of its first operand: the word is
        // written as 0.
        if (n->tag == N_FUN_CALL && semanticRef(n) == NodeRef::Plain && n->semantic != nullptr)
            Blob::damaged("a call of an operand without type holds a subtree");
        // The printer reads the semantic word of a function body, a constructor, a destructor, a
        // type object and a comma as an object in every state: in state 4, where the image
        // holds a subtree there, they hold none.
        int t = n->tag;
        if ((t == N_FUN_BODY || t == N_CTOR || t == N_DESTRUCTOR || t == N_TYPEDEB ||
             t == N_COMMA) &&
            n->state == NS_PTR_TO_TREE && n->semantic != nullptr)
            Blob::damaged("a node that names an object holds a subtree");
        // A declaration's semantic word is read as its object in state 3 and as a text in the
        // states that neither name a set of functions nor leave it undefined; the image holds
        // an object or a subtree there, never a text.
        if ((t == N_DATUM || t == N_DATA_REF || t == N_TMPL_PARAM) && n->semantic != nullptr &&
            n->state != NS_PTR_TO_TABLE && n->state != NS_OVERLOADED_SET &&
            n->state != NS_NOT_DEFINED)
            Blob::damaged("a declaration names its object in a state that reads a text");
        // A sizeof calls no operator function: its semantic word, kept as it stands, is empty.
        if (n->tag == N_SIZEOF && n->semantic != nullptr)
            Blob::damaged("a sizeof names an operator function");
        // The reserve word of an operand's holder (a node that hangs as the Right of another) is
        // read as the operand's copy constructor: a holder that is no EMPTY node keeps an object
        // there, or nothing.
        if (Node *holder = n->right; holder != nullptr && holder->tag != N_EMPTY &&
                                     holder->reserve != nullptr &&
                                     reserveRef(holder) != NodeRef::Object)
            Blob::damaged("an operand's holder names no copy constructor");
    }
}

// An entity made from a template names its instance record, which every reader of the entity
// reads as one; a compound scope has its block. A function's type is read as a function type
// wherever the function is named: it is one, or the empty type of a name that stands for its
// overloads.
void Loader::checkObjectWords() const {
    for (SmallObject *o : objects_) {
        const bool function = o->kind == ObFun || o->kind == ObFunMemb || o->kind == ObFunConv;
        SmallObject *info = o->kind == ObClass ? getClassTmplInfo(o)
                            : function         ? getTmplInfo(o)
                                               : nullptr;
        if (info != nullptr && info->kind != ObTemplInst)
            Blob::damaged("an instance names no instance record");
        // A compound statement's scope is named by the unique number of its block.
        if (o->kind == ObCmpd && getCmpdLocals(o) == nullptr)
            Blob::damaged("a compound scope has no block");
        TypeElem *type = function ? IRI::getType(o) : nullptr;
        if (type != nullptr && !grpFUNC(type) &&
            !(NUM(type, true) == TT_FUND && FND(type) == TP_NONE))
            Blob::damaged("a function's type is no function type");
    }
}

// Naming an entity, encoding its name and finding what encloses it walk from an object to its
// owner until there is none: a damaged image must not bring that chain back on itself.
void Loader::checkOwners() const {
    std::unordered_map<SmallObject *, uint8_t> seen; // 1 on the chain being followed, 2 ends
    for (SmallObject *start : objects_) {
        SmallObject *o = start;
        while (o != nullptr && seen[o] == 0) {
            seen[o] = 1;
            o = getMembOwner(o);
        }
        if (o != nullptr && seen[o] == 1)
            Blob::damaged("the owners of an object run in a circle");
        for (o = start; o != nullptr && seen[o] == 1; o = getMembOwner(o))
            seen[o] = 2;
    }
}

// A module's name tables take the objects its tree uses: the marking walks the statements and
// reads these words as objects (DetermineUsed), some of them whatever the node's state, and the
// printer reads the word of a handler's holder as the copy constructor of its parameter. Each
// must name an object of the image, or nothing.
void Loader::checkUsedMarks() const {
    std::unordered_set<const void *> objects(objects_.begin(), objects_.end());
    auto object = [&objects](const void *word) {
        if (word != nullptr && objects.count(word) == 0)
            Blob::damaged("a word the marking of used objects reads names no object");
    };
    auto reserves = [&object](Node *slot) {
        if (slot != nullptr && slot->down != nullptr && slot->down->tag == N_LIST)
            slot = slot->down->right;
        for (; slot != nullptr; slot = slot->right)
            object(slot->reserve);
    };
    for (Node *x : nodes_) {
        int t = x->tag;
        if ((t >= N_THROW && t <= N_EXCLUSIV) || t == N_RETURN || t == N_ASSIGN ||
            (t >= N_MULT_ASSIGN && t <= N_OR_ASSIGN) || t == N_DATA_REF || t == N_ARROW_STAR ||
            (t >= N_COMPLMNT && t <= N_POST_DEC) || t == N_INDEX ||
            (t >= N_UNARY_MUL && t <= N_UNARY_MINUS) || t == N_COMMA) {
            if (x->state != NS_PTR_TO_TREE || t == N_THROW || t == N_RETURN)
                object(x->semantic);
            continue;
        }
        Node *callee = t == N_FUN_CALL && x->right != nullptr ? x->right->down : nullptr;
        switch (t) {
        case N_DATUM:
            object(x->reserve);
            reserves(x->right);
            break;
        case N_FUN_CALL:
            if (callee != nullptr && callee->ntype != nullptr && classCLASS(callee->ntype))
                object(x->semantic);
            reserves(x->right != nullptr ? x->right->right : nullptr);
            break;
        case N_NEW:
        case N_GLOBAL_NEW:
        case N_NEW_ARRAY:
        case N_GLOBAL_NEW_ARRAY:
        case N_DELETE:
        case N_GLOBAL_DELETE:
        case N_DELETE_ARRAY:
        case N_GLOBAL_DELETE_ARRAY:
            if (!isNewForm(x) || x->state != NS_PASS1_DONE)
                object(x->semantic);
            object(x->reserve);
            if (x->right != nullptr) {
                object(x->right->semantic);
                object(x->right->reserve);
            }
            break;
        case N_TRY:
            if (Node *handlers = x->right != nullptr && x->right->right != nullptr
                                     ? x->right->right->down
                                     : nullptr;
                handlers != nullptr && handlers->tag == N_LIST)
                for (Node *e = handlers->right; e != nullptr; e = e->right)
                    object(e->reserve);
            break;
        case N_INIT_MEMBER:
            object(x->semantic);
            object(x->reserve);
            break;
        case N_CATCH:
            if (x->up != nullptr)
                object(x->up->reserve);
            break;
        default:
            break;
        }
    }
}

// A type can hold expressions whose names and nodes have types of their own: the size of an
// array, a function type's exception clause, the expression of decltype or of a dependent type.
// Types are read inner part first, so only those can lead from a type back to itself; a damaged
// image must not let them, or spelling the type would go round without end.
void Loader::checkTypeExpressions() const {
    // The types a node and the nodes the printer spells from it name: its operands and the
    // statements after it, the subtree a call holds, a block's end and the values and types of
    // a pack. The node links are checked already; shared nodes are walked once.
    auto named = [](Node *top, std::vector<TypeElem *> &out) {
        if (top == nullptr)
            return;
        std::vector<Node *> work = {top};
        std::unordered_set<Node *> seen = {top};
        auto follow = [&work, &seen](void *link) {
            if (auto *next = static_cast<Node *>(link); next != nullptr && seen.insert(next).second)
                work.push_back(next);
        };
        while (!work.empty()) {
            Node *n = work.back();
            work.pop_back();
            out.push_back(n->ntype);
            for (int which : {0, 1}) {
                void *word = which == 0 ? n->semantic : n->reserve;
                bool conversion = n->tag == N_TYPE_CONV || (n->tag >= 102 && n->tag <= 105);
                if (word == nullptr || (which == 1 && conversion))
                    continue;
                NodeRef ref = which == 0 ? semanticRef(n) : reserveRef(n);
                auto *object = static_cast<SmallObject *>(word);
                // An access declaration is followed by its own walk, not here.
                if (ref == NodeRef::Object && object->kind != ObAcc)
                    out.push_back(IRI::getType(object));
                else if (ref == NodeRef::Type)
                    out.push_back(static_cast<TypeElem *>(word));
            }
            follow(n->down);
            follow(n->right);
            if ((n->tag == N_FUN_CALL || n->tag == N_START_BLCK || n->tag == N_DECL_BLOCK) &&
                semanticRef(n) == NodeRef::Node)
                follow(n->semantic);
            if (n->tag == N_PACKINFO && semanticRef(n) == NodeRef::Pack && n->semantic != nullptr) {
                auto *pack = static_cast<PackBody *>(n->semantic);
                for (ObjectTreeOrType &e : pack->elements)
                    if (pack->kind == EK_TYPES)
                        out.push_back(e.type());
                    else if (pack->kind == EK_VALUES)
                        follow(e.node());
            }
        }
    };
    // The parts of a type, the types its expressions name among them.
    auto parts = [&named](TypeElem *t) {
        std::vector<TypeElem *> out;
        auto arguments = [&out](const auto *instance) {
            out.insert(out.end(), instance->args, instance->args + instance->numArgs);
        };
        switch (t->tag) {
        case TT_MODF:
            out.push_back(static_cast<ModfType *>(t)->base);
            break;
        case TT_POINTER:
        case TT_REFERENCE:
        case TT_RREFERENCE:
        case TT_CLOSURE:
        case TT_ENFOLDING:
        case TT_ENFOLDING_SHIFT:
            out.push_back(static_cast<TypeWithBase *>(t)->base);
            break;
        case TT_MEMSPEC:
            out.push_back(static_cast<MemSpecType *>(t)->base);
            break;
        case TT_ARRAY: {
            auto *a = static_cast<ArrayType *>(t);
            out.push_back(a->base);
            if ((a->flags & 1) != 0)
                named(a->dim, out);
            break;
        }
        case TT_ARRAY_NEW:
            out.push_back(static_cast<ArrayNewType *>(t)->base);
            named(static_cast<ArrayNewType *>(t)->dim, out);
            break;
        case TT_ARRAY_PRE: {
            auto *a = static_cast<ArrayPreType *>(t);
            out.push_back(a->base);
            out.push_back(a->calculated);
            named(a->bound, out);
            break;
        }
        case TT_NODE:
            named(static_cast<NodeType *>(t)->node, out);
            break;
        case TT_QUAL:
            named(static_cast<QualType *>(t)->node, out);
            break;
        case TT_DECLTYPE:
            out.push_back(static_cast<DecltypeType *>(t)->computed);
            named(static_cast<DecltypeType *>(t)->node, out);
            break;
        case TT_INST:
            arguments(static_cast<InstType *>(t));
            break;
        case TT_INST_ID:
            arguments(static_cast<InstIdType *>(t));
            break;
        case TT_FUNC: {
            auto *f = static_cast<FuncType *>(t);
            out.push_back(f->ret);
            for (int32_t i = 0; i < f->numPars; ++i)
                out.push_back(f->pars[i]);
            // Spelling the type spells its exception clause: the thrown types, and the names
            // and types a noexcept expression holds.
            if (Node *clause = f->exceptions; clause != nullptr && clause->tag == N_LIST) {
                for (Node *e = clause->right; e != nullptr; e = e->right)
                    named(e->down, out);
            } else if (clause != nullptr && clause->right != nullptr) {
                named(clause->right->down, out); // the expression of noexcept(...)
            }
            break;
        }
        case TT_PTRMEMB:
            out.push_back(static_cast<PtrMembType *>(t)->base);
            out.push_back(static_cast<PtrMembType *>(t)->cls);
            break;
        default:
            break;
        }
        return out;
    };
    std::unordered_map<TypeElem *, uint8_t> state; // 1 being walked, 2 done
    struct Step {
        TypeElem *type;
        std::vector<TypeElem *> parts;
        size_t next = 0;
    };
    for (TypeElem *start : types_) {
        if (start == nullptr || state[typeElement(start)] != 0)
            continue;
        std::vector<Step> path;
        path.push_back({typeElement(start), parts(typeElement(start))});
        state[typeElement(start)] = 1;
        while (!path.empty()) {
            Step &step = path.back();
            if (step.next == step.parts.size()) {
                state[step.type] = 2;
                path.pop_back();
                continue;
            }
            TypeElem *part = typeElement(step.parts[step.next++]);
            if (part == nullptr)
                continue;
            uint8_t &seen = state[part];
            if (seen == 1)
                Blob::damaged("a type names itself through an expression it holds");
            if (seen == 0) {
                seen = 1;
                path.push_back({part, parts(part)});
            }
        }
    }
}

void Loader::resolveNodeWord(Node *n, int which, uint32_t rawWord) {
    void *&word = which == 0 ? n->semantic : n->reserve;
    switch (which == 0 ? semanticRef(n) : reserveRef(n)) {
    case NodeRef::Plain:
        word = reinterpret_cast<void *>(intptr_t(int32_t(rawWord)));
        break;
    case NodeRef::Node:
        word = getNode(rawWord);
        break;
    case NodeRef::Object:
        word = getObject(rawWord);
        break;
    case NodeRef::Type:
        word = getType(rawWord);
        break;
    case NodeRef::Block:
        word = getBlock(rawWord);
        break;
    case NodeRef::Ident:
        word = getIdent(rawWord);
        break;
    case NodeRef::Count:
    case NodeRef::Text:
    case NodeRef::Sized:
    case NodeRef::Lambda:
    case NodeRef::Pack:
        break; // read with the extras
    }
}

// The words a node writes into the cells below it (argument objects, element values, handler
// objects, an allocation's operand objects) go to list cells, whose words nothing else resolves;
// a damaged image must not send them into a node whose own words they would replace.
namespace {
void cellOnly(Node *cell, bool written) {
    if (written && cell->tag != N_EMPTY)
        Blob::damaged("a node's extras go to a node that is no cell");
}
} // namespace

void Loader::resolveNodes() {
    for (size_t i = 0; i < nodes_.size(); ++i) {
        Node *n = nodes_[i];
        const RawNode &raw = rawNodes_[i];
        n->right = getNode(raw.right);
        n->left = getNode(raw.left);
        n->down = getNode(raw.down);
        n->up = getNode(raw.up);
        n->ntype = getType(raw.ntype);
    }
    for (size_t i = 0; i < nodes_.size(); ++i) {
        Node *n = nodes_[i];
        RawNode &raw = rawNodes_[i];
        if (n->tag == N_EMPTY)
            continue;
        int t = n->tag;
        resolveNodeWord(n, 0, raw.semantic);
        bool conversion = t == N_TYPE_CONV || (t >= 102 && t <= 105);
        if (!conversion)
            resolveNodeWord(n, 1, raw.reserve);
        else if (auto *conv = static_cast<Conv *>(n->reserve)) {
            conv->function = getObject(raw.convFunction);
            conv->type = getType(raw.convType);
        }
        if (raw.hasArguments && !raw.arguments.empty()) {
            Node *l =
                t == N_FUN_CALL ? (n->right != nullptr ? n->right->right : nullptr) : n->right;
            if (l == nullptr || l->down == nullptr)
                Blob::damaged("a node without arguments has argument objects");
            bool list = l->down->tag == N_LIST || t == N_AGGREGATE;
            Node *e = l->down->tag == N_LIST ? l->down->right : l;
            if (!list && raw.arguments.size() != 1)
                Blob::damaged("a single argument has several objects");
            for (uint32_t a : raw.arguments) {
                if (e == nullptr)
                    Blob::damaged("an argument list is longer than its node's");
                cellOnly(e, a != 0);
                e->reserve = getObject(a);
                e = e->right;
            }
        }
        // Every cell of a declaration, an aggregate or a compound literal has its element
        // description, which the printer and the writer read from each one.
        if (t == N_DATUM || t == N_AGGREGATE || t == 136) {
            Node *e = n->right;
            for (const RawElement &element : raw.elements) {
                if (e == nullptr)
                    Blob::damaged("an element list is longer than its node's");
                cellOnly(e, true);
                resolveElement(e, element);
                e = e->right;
            }
            if (e != nullptr)
                Blob::damaged("an element list is shorter than its node's");
        }
        if (raw.hasRightObjects && n->right != nullptr) {
            cellOnly(n->right, raw.rightSemantic != 0 || raw.rightReserve != 0);
            n->right->semantic = getObject(raw.rightSemantic);
            n->right->reserve = getObject(raw.rightReserve);
        }
        if (Node *holder = newInitialiserHolder(n); holder != nullptr && raw.hasInitialiserMark)
            holder->reserve = reinterpret_cast<void *>(intptr_t(int32_t(raw.initialiserMark)));
        if (t == N_INDR_PTR) {
            auto **array = static_cast<SmallObject **>(
                place_forever(unsigned((raw.array.size() + 1) * sizeof(SmallObject *))));
            for (size_t k = 0; k < raw.array.size(); ++k)
                array[k] = getObject(raw.array[k]);
            n->semantic = raw.array.empty() ? nullptr : array;
        }
        if (t == N_LAMBDA)
            resolveLambda(n, raw.lambda);
        if (raw.hasHandlers && !raw.handlers.empty()) {
            Node *list =
                n->right != nullptr && n->right->right != nullptr ? n->right->right->down : nullptr;
            Node *h = list != nullptr ? list->right : nullptr;
            for (uint32_t handler : raw.handlers) {
                if (h == nullptr)
                    Blob::damaged("a handler list is longer than its node's");
                cellOnly(h, handler != 0);
                h->reserve = getObject(handler);
                h = h->right;
            }
        }
    }
}

void Loader::resolveBlocks() {
    for (size_t i = 0; i < blocks_.size(); ++i) {
        BlockTables *b = blocks_[i];
        StoreOwner(b, getObject(rawBlocks_[i].owner));
        for (uint32_t o : rawBlocks_[i].objects)
            *intExtendObjectTable(b) = getObject(o);
        for (const auto &[ns, inlined] : rawBlocks_[i].namespaces)
            AddNamespace(b, getObject(ns), inlined);
    }
}

void Loader::resolveObjects() {
    size_t layout = 0;
    for (size_t i = 0; i < objects_.size(); ++i) {
        SmallObject *o = objects_[i];
        const RawObject &raw = rawObjects_[i];
        o->ident = getIdent(raw.ident);
        o->hashChain = getObject(raw.chain);
        o->backRef = getNode(raw.backRef);
        o->hidden = getObject(raw.hidden);
        for (int w = 0; w < ATTRIBUTE_WORDS; ++w) {
            AttrWord &word = o->words[w];
            switch (wordKind(o->kind, w)) {
            case WordKind::Object:
                word = reinterpret_cast<AttrWord>(getObject(raw.words[w]));
                break;
            case WordKind::Node:
                word = reinterpret_cast<AttrWord>(getNode(raw.words[w]));
                break;
            case WordKind::Type:
                word = reinterpret_cast<AttrWord>(getType(raw.words[w]));
                break;
            case WordKind::Block:
                word = reinterpret_cast<AttrWord>(getBlock(raw.words[w]));
                break;
            case WordKind::Property:
                if (auto *p = reinterpret_cast<PropertyInfo *>(word))
                    for (int k = 0; k < 3; ++k)
                        p->nodes[k] = getNode(raw.propertyNodes[w][k]);
                break;
            default:
                break;
            }
        }
        if (o->ext != nullptr) {
            o->ext[1] = reinterpret_cast<AttrWord>(getIdent(raw.specId));
            o->ext[2] = reinterpret_cast<AttrWord>(getIdent(raw.usingId));
        }
        if (!raw.friends.empty()) {
            auto *table = static_cast<AttrWord *>(
                place_forever(unsigned((raw.friends.size() + 1) * sizeof(AttrWord))));
            table[0] = AttrWord(intptr_t(raw.friends.size()) - 1);
            for (size_t k = 0; k < raw.friends.size(); ++k)
                table[k + 1] = reinterpret_cast<AttrWord>(getObject(raw.friends[k]));
            o->words[4] = reinterpret_cast<AttrWord>(table);
        }
    }
    for (SmallObject *o : objects_) {
        if (o->kind != ObClass || getForward(o))
            continue;
        if (layout >= layouts_.size())
            Blob::damaged("a class has no layout record");
        ClassRepresentation *r = layouts_[layout++];
        if (IRI::getBlock(o) != nullptr)
            SetRepr(o, r);
    }
}

uint32_t Loader::Cursor::getInt() {
    uint32_t v;
    getRaw(&v, 4);
    return v;
}

void Loader::Cursor::getRaw(void *to, uint32_t n) {
    if (n > left)
        Blob::damaged("a constant value runs past its record");
    if (n != 0)
        std::memcpy(to, p, n);
    p += n;
    left -= n;
}

// A constant value: its image size, its record length and the record, kept in the image until
// resolveCValues decodes it. Null for size 0.
char *Loader::readCValue(SmallObject *owner, uint32_t type) {
    uint32_t size = image_.getInt();
    if (size == 0)
        return nullptr;
    uint32_t length = image_.getCount(1);
    // No part of an image is more than twice the width of its record.
    if (size / 2 > length)
        Blob::damaged("a constant value is larger than its record");
    uint32_t at = image_.position();
    image_.skip(length);
    auto *value = static_cast<char *>(place_forever(size));
    std::memset(value, 0, size);
    values_.push_back({value, size, at, length, owner, type});
    return value;
}

// The value blocks: each one's type, header and value.
void Loader::readTemps() {
    uint32_t n = image_.getCount(16);
    for (uint32_t i = 0; i < n; ++i) {
        uint32_t type = image_.getInt();
        getType(type);
        uint32_t length = image_.getInt();
        auto flag = uint8_t(image_.getInt());
        uint32_t size = image_.getInt();
        uint32_t record = size != 0 ? image_.getCount(1) : 0;
        if (size / 2 > record)
            Blob::damaged("a constant value is larger than its record");
        auto *block = static_cast<char *>(place_forever(size + 8));
        std::memset(block, 0, size + 8);
        std::memcpy(block, &length, 4);
        block[4] = char(flag);
        if (size != 0) {
            values_.push_back({block + 8, size, image_.position(), record, nullptr, type});
            image_.skip(record);
        }
        temps_.push_back(block);
    }
}

// Decodes every constant value once the types, objects and class layouts are in place, and puts
// the exception lists into their function types.
void Loader::resolveCValues() {
    for (const auto &[f, exceptions] : exceptionLists_) {
        f->exceptions = getNode(exceptions);
        // Spelling the function type reads each thrown type from its element's node.
        if (f->exceptions != nullptr && f->exceptions->tag == N_LIST)
            for (Node *e = f->exceptions->right; e != nullptr; e = e->right)
                if (e->down != nullptr && semanticRef(e->down) != NodeRef::Type)
                    Blob::damaged("a function type's thrown type is no type");
    }
    for (const RawValue &raw : values_) {
        TypeElem *type = raw.owner != nullptr ? IRI::getType(raw.owner) : getType(raw.type);
        if (type == nullptr || getCValueSize(type) != int(raw.size))
            Blob::damaged("a constant value's size differs from its type's");
        Cursor record{image_.data() + raw.at, raw.length};
        decodeValue(type, raw.value, raw.size, record, 0);
        if (record.left != 0)
            Blob::damaged("a constant value's record is longer than its type's");
    }
}

// Rebuilds the size bytes at value, read as type, from the record; never writes past them. A
// damaged image may give a class a member of its own type: nesting is bounded.
void Loader::decodeValue(TypeElem *type, char *value, uint32_t size, Cursor &record, int depth) {
    if (depth > 256)
        Blob::damaged("a constant value nests too deeply");
    auto part = [&](TypeElem *t, uint32_t offset) -> uint32_t {
        int n = t != nullptr ? getCValueSize(t) : 0;
        if (n <= 0)
            return 0;
        if (uint32_t(n) > size - offset)
            Blob::damaged("a constant value is larger than its type");
        decodeValue(t, value + offset, uint32_t(n), record, depth + 1);
        return uint32_t(n);
    };
    auto word = [&]() { return uintptr_t(intptr_t(int32_t(record.getInt()))); };
    auto pointer = [&](const void *p) { return reinterpret_cast<uintptr_t>(p); };
    if (grpPOINTER(type) || grpREFERENCE(type)) {
        uintptr_t w[9];
        if (size != sizeof w)
            Blob::damaged("a pointer value has another size");
        w[0] = word();
        w[1] = word();
        w[2] = word();
        w[3] = pointer(getType(record.getInt()));
        w[4] = word();
        if (w[0] == GT_BASE_OBJECT)
            w[5] = pointer(getObject(record.getInt()));
        else if (w[0] == GT_BASE_STRING)
            w[5] = pointer(getNode(record.getInt()));
        else
            w[5] = word();
        w[6] = pointer(getType(record.getInt()));
        w[7] = pointer(getTempCValue(record.getInt()));
        w[8] = pointer(getNode(record.getInt()));
        std::memcpy(value, w, sizeof w);
    } else if (grpPTRMEMB(type)) {
        uintptr_t w[4];
        if (size != sizeof w)
            Blob::damaged("a member pointer value has another size");
        w[0] = pointer(getObject(record.getInt()));
        w[1] = pointer(getObject(record.getInt()));
        w[2] = word();
        w[3] = word();
        std::memcpy(value, w, sizeof w);
    } else if (grpUNION(type)) {
        if (size < 4)
            Blob::damaged("a union value is shorter than its member word");
        SmallObject *member = getObject(record.getInt());
        auto active = int32_t(uint32_t(pointer(member)));
        std::memcpy(value, &active, 4);
        uint32_t covered = 4 + (member != nullptr ? part(IRI::getType(member), 4) : 0);
        record.getRaw(value + covered, size - covered);
    } else if (grpARRAY(type) || grpCLASS(type)) {
        uint32_t covered = 0;
        for (const ValuePart &p : valueParts(type))
            covered = uint32_t(p.offset) + part(p.type, uint32_t(p.offset));
        record.getRaw(value + covered, size - covered);
    } else {
        record.getRaw(value, size);
    }
}

} // namespace QOR::IRI
