// The tree image writer: the numbering walk, the eight sections and their records.

#include "compiler/persist/Saver.h"

#include "compiler/persist/ImageLayout.h"
#include "compiler/persist/OFileErr.h"
#include "compiler/tree/BaseDerived.h"
#include "compiler/tree/BlockTables.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/ConstValues.h"
#include "compiler/tree/FileNames.h"
#include "compiler/tree/Ident.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TTT.h"
#include "compiler/tree/TTTContainers.h"
#include "compiler/tree/TypeElem.h"
#include "compiler/tree/TypeQueries.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

namespace QOR::IRI {

// Gives key its one-based index in space and adds it on first sight; null is 0, so index i names
// order[i - 1]. The first new key makes order one long and gets 1, the next gets 2. A known key
// returns its old index without being queued again, which is what ends the walk when entities
// refer to each other in circles.
template <class K> uint32_t Saver::number(Space<K> &space, K key, std::vector<K> *work) {
    if (key == nullptr)
        return 0;
    auto found = space.index.find(key);
    if (found != space.index.end())
        return found->second;
    // Once writing has begun, the section orders are fixed. A new key would get an index with no
    // record behind it, so the save fails here instead.
    if (numbered_)
        throw OFILE::OFileErr("The tree image writer met an entity its walk did not reach.");
    space.order.push_back(key);
    auto i = uint32_t(space.order.size());
    space.index.emplace(key, i);
    // New keys are queued rather than visited, so a deep tree does not become a deep call stack.
    // Identifiers pass null because they refer to nothing, and types because addType follows their
    // parts itself.
    if (work != nullptr)
        work->push_back(key);
    return i;
}

// These serve both passes: while numbering, the call queues an entity met for the first time;
// while writing, the same call is a plain lookup. That is why one set of record writers can do the
// walk and the output.
uint32_t Saver::addNode(Node *n) { return number(nodes_, n, &nodeWork_); }
uint32_t Saver::addBlock(BlockTables *b) { return number(blocks_, b, &blockWork_); }
uint32_t Saver::addObject(SmallObject *o) { return number(objects_, o, &objectWork_); }
uint32_t Saver::addIdent(XSYM *x) { return number<XSYM *>(idents_, x, nullptr); }

// Gives the one-based index of a value block, 0 for a null block, and queues a new one so that
// drain visits what its value refers to.
uint32_t Saver::addTempCValue(TypeElem *type, char *block) {
    if (block == nullptr)
        return 0;
    // The type is part of the key because it decides how the block's record is laid out: one block
    // met under two types gets two indexes and two records.
    TempKey key(block, type);
    auto found = tempIndex_.find(key);
    if (found != tempIndex_.end())
        return found->second;
    if (numbered_)
        throw OFILE::OFileErr("The tree image writer met a value block its walk did not reach.");
    temps_.push_back(key);
    auto i = uint32_t(temps_.size());
    tempIndex_.emplace(key, i);
    tempWork_.push_back(key);
    return i;
}

// The index of an object named by a word that may hold only its low 32 bits (a union's
// active-member word): the object itself when the walk numbered it, else the one numbered
// object with those low bits; 0 when there is none or several. Looked up only while writing.
uint32_t Saver::memberObject(uintptr_t word) {
    // During the numbering walk the answer is 0 and nothing is queued, so an object named by such
    // a word alone is not brought into the image through it.
    if (!numbered_ || word == 0)
        return 0;
    auto exact = objects_.index.find(reinterpret_cast<SmallObject *>(word));
    if (exact != objects_.index.end())
        return exact->second;
    // Built at the first lookup that the exact search cannot answer, and kept: the object order no
    // longer grows once writing has begun. Objects at 0x100001000 and 0x200001000 both have the
    // low word 0x1000, so that entry becomes 0 and the lookup reports no object rather than a
    // wrong one.
    if (lowObjects_.empty())
        for (size_t i = 0; i < objects_.order.size(); ++i) {
            auto low = uint32_t(reinterpret_cast<uintptr_t>(objects_.order[i]));
            auto [it, fresh] = lowObjects_.emplace(low, uint32_t(i + 1));
            if (!fresh)
                it->second = 0; // ambiguous
        }
    auto low = lowObjects_.find(uint32_t(word));
    return low != lowObjects_.end() ? low->second : 0;
}

// Numbers a type after the types it is built from, so a pointer to int gives int index 1 and the
// pointer index 2 in an empty table. The recursion runs through type parts alone: objects and
// nodes a type names are merely queued, so a class whose members mention the class again does not
// loop here.
uint32_t Saver::addType(TypeElem *t) {
    if (t == nullptr)
        return 0;
    auto found = types_.index.find(t);
    // While writing, an unknown type must go straight to number, which throws. Running writeType
    // at this point would put one type's record in the middle of another record.
    if (found != types_.index.end() || numbered_)
        return number<TypeElem *>(types_, t, nullptr);
    writeType(t); // numbers the components first, so that they come earlier
    return number<TypeElem *>(types_, t, nullptr);
}

// Visits what the queued entities refer to until nothing new turns up; each visit is the
// record writer run without output.
void Saver::drain() {
    // One visit can refill any of the four lists, so they are all tested again on each turn. Which
    // list goes first and taking from the back decide the index numbers, and so the order of
    // records: changing either still gives a consistent image, but a different one.
    while (!nodeWork_.empty() || !blockWork_.empty() || !objectWork_.empty() ||
           !tempWork_.empty()) {
        if (!tempWork_.empty()) {
            TempKey temp = tempWork_.back();
            tempWork_.pop_back();
            writeTemp(temp);
        } else if (!nodeWork_.empty()) {
            Node *n = nodeWork_.back();
            nodeWork_.pop_back();
            writeNode(n);
        } else if (!blockWork_.empty()) {
            BlockTables *b = blockWork_.back();
            blockWork_.pop_back();
            writeBlock(b);
        } else {
            SmallObject *o = objectWork_.back();
            objectWork_.pop_back();
            // This changes the tree being saved. It has to come before writeObject, which follows
            // backRef and would otherwise number the definition and whatever hangs below it.
            if (o->kind == ObNone)
                setObBackRef(o, nullptr); // a withdrawn object keeps no definition
            writeObject(o);
        }
    }
}

// Works in two passes over the same writers: the first numbers whatever the roots and class
// relations reach, the second writes the sections using those numbers. Every record can therefore
// refer forward to entities whose own records come in a later section.
void Saver::save(TTT *tree) {
    LockCurrentTTT lock(tree);
    tree_ = tree;
    // These three go to the image directly, since the put functions give no output until numbered_
    // is set.
    image_.addInt(uint32_t(tree->getDialect()));
    image_.addInt(uint32_t(tree->getCompatibilityLevel()));
    image_.addInt(uint32_t(tree->getNodeCounter()));

    // The roots are numbered before anything else, so a root that is not null has index 1 in its
    // section.
    addNode(tree->getRoot());
    addBlock(tree->getRootBlock());
    drain();
    // The relations may name blocks and objects that the roots did not reach. They are queued
    // here, and the second drain visits what they refer to in turn.
    walkClassRelations(false);
    drain();
    // From here on the put functions write and the add functions look up; an entity without a
    // number is now an error. Nothing may be added to the walk after this line.
    numbered_ = true;

    int files = numFileNames();
    putInt(uint32_t(files));
    for (int i = 0; i < files; ++i) {
        putInt(uint32_t(i));
        putString(getFileName(i));
    }

    putInt(uint32_t(nodes_.order.size()));
    // The add functions return the number given at the start of the walk, so this is the root's
    // index and adds nothing.
    putInt(addNode(tree->getRoot()));
    for (Node *n : nodes_.order)
        writeNode(n);

    putInt(uint32_t(blocks_.order.size()));
    putInt(addBlock(tree->getRootBlock()));
    for (BlockTables *b : blocks_.order)
        writeBlock(b);

    putInt(uint32_t(objects_.order.size()));
    // Collects the classes in object order while their records go out. The layouts that follow
    // carry no class index, so the n-th layout belongs to the n-th class in the section that is
    // not a forward declaration; both the test and the order are part of the format.
    std::vector<SmallObject *> classes;
    for (SmallObject *o : objects_.order) {
        writeObject(o);
        if (o->kind == ObClass && !getForward(o))
            classes.push_back(o);
    }
    putInt(uint32_t(classes.size()));
    for (SmallObject *cls : classes)
        writeClassLayout(cls);

    putInt(uint32_t(idents_.order.size()));
    for (XSYM *x : idents_.order)
        putString(x->text);

    // In this order a type's component types have their records before it, so types can be rebuilt
    // front to back.
    putInt(uint32_t(types_.order.size()));
    for (TypeElem *t : types_.order)
        writeType(t);

    walkClassRelations(true);

    putInt(uint32_t(temps_.size()));
    for (const TempKey &temp : temps_)
        writeTemp(temp);
}

// A value block: its type, its header (length word and flag byte), then the value it holds.
void Saver::writeTemp(const TempKey &temp) {
    // The value starts 8 bytes into the block: the length word takes bytes 0 to 3 and the flag is
    // byte 4. In the numbering walk, this call reaches the type and whatever the value refers to,
    // including further value blocks.
    putInt(addType(temp.second));
    uint32_t length;
    std::memcpy(&length, temp.first, 4);
    putInt(length);
    putInt(uint8_t(temp.first[4]));
    writeCValue(temp.second, temp.first + 8);
}

namespace {

// Appends every element of one bucket's binary tree to out; a null root appends nothing. It uses
// its own stack instead of recursion, so a lopsided tree costs no call depth. The order of the
// result does not matter much, because the caller sorts it.
void forEachRelation(BDHashElem *e, std::vector<BDHashElem *> &out) {
    std::vector<BDHashElem *> stack;
    if (e != nullptr)
        stack.push_back(e);
    while (!stack.empty()) {
        BDHashElem *x = stack.back();
        stack.pop_back();
        out.push_back(x);
        if (x->lower != nullptr)
            stack.push_back(x->lower);
        if (x->higher != nullptr)
            stack.push_back(x->higher);
    }
}

} // namespace

// Runs once with write false, to number the blocks and objects the relations name, and once with
// write true for the section itself. The flag governs the leading count; the records go through
// the same calls both times. A null bucket table gives an empty list and a count of 0.
void Saver::walkClassRelations(bool write) {
    std::vector<BDHashElem *> all;
    BDHashElem **buckets = tree_->getBaseDerivedBuckets();
    for (unsigned b = 0; b < BASE_DERIVED_BUCKETS; ++b)
        forEachRelation(buckets != nullptr ? buckets[b] : nullptr, all);
    // The hash, and with it the buckets' order, comes from host addresses: the records go out
    // in the order of their blocks' unique numbers and without the hash, which the reader
    // computes again, so that the image does not depend on where the tree lay in memory.
    auto unique = [](BlockTables *b) { return b != nullptr ? GiveUnique(b) : 0; };
    // Sorts by base number first, then derived number, with a null block counting as 0: (3, 9)
    // comes before (4, 1). Relations with equal pairs keep the order in which the buckets gave
    // them.
    std::stable_sort(all.begin(), all.end(), [&](BDHashElem *x, BDHashElem *y) {
        return std::pair(unique(x->base), unique(x->derived)) <
               std::pair(unique(y->base), unique(y->derived));
    });
    if (write)
        putInt(uint32_t(all.size()));
    for (BDHashElem *e : all) {
        putInt(addBlock(e->base));
        putInt(addBlock(e->derived));
        // Seven integers, the first a constant 0 that carries nothing from the element, in keeping
        // with the hash being left out.
        for (int32_t v : {0, e->staticOffset, e->vtOffset, e->valueOffset, e->nonVirtualOffset,
                          e->vbPtrOffset, e->publicAccess})
            putInt(uint32_t(v));
        putRaw(e->unambiguity, 4);
        putInt(addObject(e->vbPtrOwner));
    }
}

// Writes the semantic word (which is 0) or the reserve word (which is 1) of a node. What the
// untyped pointer means depends on the node, so semanticRef or reserveRef must be asked before it
// is cast. Each case puts exactly one integer, which keeps the fixed part of a node record the
// same length.
void Saver::writeNodeWord(Node *n, void *word, int which) {
    NodeRef ref = which == 0 ? semanticRef(n) : reserveRef(n);
    switch (ref) {
    case NodeRef::Plain:
        if (which == 0 && n->tag == N_FUN_CALL)
            putInt(0); // a call whose callee has no type
        else
            putInt(uint32_t(reinterpret_cast<uintptr_t>(word)));
        break;
    case NodeRef::Node:
        putInt(addNode(static_cast<Node *>(word)));
        break;
    case NodeRef::Object:
        putInt(addObject(static_cast<SmallObject *>(word)));
        break;
    case NodeRef::Type:
        putInt(addType(static_cast<TypeElem *>(word)));
        break;
    case NodeRef::Block:
        putInt(addBlock(static_cast<BlockTables *>(word)));
        break;
    case NodeRef::Ident:
        putInt(addIdent(static_cast<XSYM *>(word)));
        break;
    // The word points to an array ended by a null entry. Its length is written here, with a null
    // array counting as 0.
    case NodeRef::Count: {
        uint32_t count = 0;
        for (auto **a = static_cast<SmallObject **>(word); a != nullptr && a[count] != nullptr;)
            ++count;
        putInt(count);
        break;
    }
    case NodeRef::Text:
    case NodeRef::Sized:
    case NodeRef::Lambda:
    case NodeRef::Pack:
        putInt(0); // the text or record follows among the extras
        break;
    }
}

void Saver::writeNode(Node *n) {
    // Tag in the low half, exType in the high half: tag 105 with exType 2 gives 131177. The casts
    // to 16 bits keep a negative value from spilling into the other half.
    putInt(uint32_t(uint16_t(n->tag)) | (uint32_t(uint16_t(n->exType)) << 16));
    // An empty slot has a shorter record: after the tag word come three links and four numbers,
    // with no state, type or up link. A reader must therefore look at the tag before it reads on.
    if (n->tag == N_EMPTY) {
        putInt(addNode(n->right));
        putInt(addNode(n->left));
        putInt(addNode(n->down));
        // The slot's number and position, which the tree's dumps show, are kept as well.
        putInt(uint32_t(n->number));
        putInt(uint32_t(n->pos.file));
        putInt(uint32_t(n->pos.line));
        putInt(uint32_t(n->pos.col));
        return;
    }
    putInt(uint32_t(n->state));
    putInt(uint32_t(n->pos.file));
    putInt(uint32_t(n->pos.line));
    putInt(uint32_t(n->pos.col));
    putInt(uint32_t(n->number));
    writeNodeWord(n, n->semantic, 0);
    // A conversion's reserve holds its conversion record, which follows among the extras: the
    // word itself would be a host address, so it is written as 0.
    int t = n->tag;
    bool conversion = t == N_TYPE_CONV || (t >= 102 && t <= 105);
    writeNodeWord(n, conversion ? nullptr : n->reserve, 1);
    putInt(addType(n->ntype));
    // Two flags in one integer, lValue in the low byte and xValue above it: both set gives 257.
    putInt(uint32_t(n->lValue) + 256 * uint32_t(n->xValue));
    putInt(addNode(n->right));
    putInt(addNode(n->left));
    putInt(addNode(n->down));
    putInt(addNode(n->up));
    writeArgumentObjects(n);
    writeNodeExtras(n);
}

// For the listed tags, writes a count and then the object held in the reserve word of each
// argument node; for other tags it writes nothing at all, not even a 0.
void Saver::writeArgumentObjects(Node *n) {
    int t = n->tag;
    if (t != N_DATUM && t != N_FUN_CALL && t != N_TYPE_CONV && t != N_AGGREGATE && t != 105 &&
        t != 121)
        return;
    // The arguments of a call start one sibling further on than those of the other tags, since the
    // call's first right node is not an argument.
    Node *l = t == N_FUN_CALL ? (n->right != nullptr ? n->right->right : nullptr) : n->right;
    if (l == nullptr || l->down == nullptr) {
        putInt(0);
        return;
    }
    // With a LIST node below, the arguments are the siblings after it and the LIST itself is not
    // counted, so a LIST with two followers writes 2 and two indexes. An aggregate without a LIST
    // counts from l itself. Any other tag without one has a single argument, handled below.
    if (l->down->tag == N_LIST || t == N_AGGREGATE) {
        Node *first = l->down->tag == N_LIST ? l->down->right : l;
        uint32_t count = 0;
        for (Node *e = first; e != nullptr; e = e->right)
            ++count;
        putInt(count);
        for (Node *e = first; e != nullptr; e = e->right)
            putInt(addObject(static_cast<SmallObject *>(e->reserve)));
        return;
    }
    putInt(1);
    putInt(addObject(static_cast<SmallObject *>(l->reserve)));
}

namespace {

// The handler list of a TRY: the nodes after the LIST below Right of Right.
Node *tryHandlers(Node *n) {
    // Any missing link, or a node other than a LIST at the end, gives null. The callers treat that
    // as no handlers and write a count of 0.
    if (n->right == nullptr || n->right->right == nullptr || n->right->right->down == nullptr ||
        n->right->right->down->tag != N_LIST)
        return nullptr;
    return n->right->right->down;
}

} // namespace

// Writes what the fixed part of the record has no room for. Which blocks appear, and in what
// order, follows from the tag, the state and the kind of the semantic word, so each condition here
// is part of the image format.
void Saver::writeNodeExtras(Node *n) {
    int t = n->tag;
    NodeRef sem = semanticRef(n);
    if (sem == NodeRef::Sized) {
        // Sized data begins with its own 4-byte length, which is copied along with it: a length of
        // 5 puts 9 bytes. A null pointer puts four zero bytes, the same as data of length 0.
        if (n->semantic == nullptr) {
            uint32_t zero = 0;
            putRaw(&zero, 4);
        } else {
            uint32_t length;
            std::memcpy(&length, n->semantic, 4);
            putRaw(n->semantic, length + 4);
        }
    } else if (sem == NodeRef::Text) {
        putString(static_cast<const char *>(n->semantic));
    }
    if (t == N_TYPE_CONV || (t >= 102 && t <= 105)) {
        auto *conv = static_cast<Conv *>(n->reserve);
        // A conversion record without a node type counts as absent, and then the false flag is all
        // that is written for it.
        bool present = n->ntype != nullptr && conv != nullptr;
        putBool(present);
        if (present) {
            putInt(uint32_t(conv->status));
            putInt(conv->kind);
            putInt(addObject(conv->function));
            putInt(addType(conv->type));
        }
    }
    // A new expression in state NS_PASS1_DONE leaves these two references out. The state is
    // already in the fixed part of the record, so their absence can be told from there.
    bool newForm = isNewForm(n) && n->state != NS_PASS1_DONE;
    // The range test relies on the delete tags having consecutive values from N_DELETE to
    // N_GLOBAL_DELETE_ARRAY. The two words of the right node are written as objects here, and a
    // missing right node gives two zeros so the length stays the same.
    if ((t >= N_DELETE && t <= N_GLOBAL_DELETE_ARRAY) || newForm) {
        Node *r = n->right;
        putInt(r != nullptr ? addObject(static_cast<SmallObject *>(r->semantic)) : 0);
        putInt(r != nullptr ? addObject(static_cast<SmallObject *>(r->reserve)) : 0);
    }
    if (isNewForm(n)) {
        Node *holder = newInitialiserHolder(n);
        // This reserve word is a number kept in a pointer field, not a reference, so it is written
        // as a value and must not go through an add function.
        putInt(holder != nullptr ? uint32_t(intptr_t(holder->reserve)) : 0);
    }
    if (t == N_INDR_PTR) {
        auto **a = static_cast<SmallObject **>(n->semantic);
        uint32_t count = 0;
        // The array ends at its first null entry; a null array counts as empty.
        while (a != nullptr && a[count] != nullptr)
            ++count;
        putInt(count);
        for (uint32_t i = 0; i < count; ++i)
            putInt(addObject(a[i]));
    }
    // Both tags put the flag and a handler count, so the count is 0 rather than missing when there
    // is no handler list. The loops start after the LIST node, which is not a handler.
    if (t == N_TRY || t == N_INDR_PTR) {
        putBool(n->isTryBody);
        Node *list = tryHandlers(n);
        uint32_t count = 0;
        for (Node *h = list != nullptr ? list->right : nullptr; h != nullptr; h = h->right)
            ++count;
        putInt(count);
        for (Node *h = list != nullptr ? list->right : nullptr; h != nullptr; h = h->right)
            putInt(addObject(static_cast<SmallObject *>(h->reserve)));
    }
    // Each right sibling describes one initialiser element in its semantic word. The count goes
    // first because the elements vary in length.
    if (t == N_DATUM || t == N_AGGREGATE || t == 136) {
        uint32_t count = 0;
        for (Node *e = n->right; e != nullptr; e = e->right)
            ++count;
        putInt(count);
        for (Node *e = n->right; e != nullptr; e = e->right)
            writeElement(static_cast<general_type_str *>(e->semantic));
    }
    if (sem == NodeRef::Lambda)
        writeLambda(static_cast<const LambdaDescriptor *>(n->semantic));
    else if (sem == NodeRef::Pack)
        writePackBody(static_cast<const PackBody *>(n->semantic));
}

// A lambda under analysis: its owner, two counts, its four words, its type and its captures.
void Saver::writeLambda(const LambdaDescriptor *l) {
    putBool(l != nullptr);
    if (l == nullptr)
        return;
    putInt(addObject(l->owner));
    putInt(uint32_t(l->word));
    putInt(uint32_t(l->count));
    // The four words are untyped; by position they are node, object, node, object. The casts must
    // match that order, or an address would be entered in the wrong index space.
    putInt(addNode(reinterpret_cast<Node *>(l->words[0])));
    putInt(addObject(reinterpret_cast<SmallObject *>(l->words[1])));
    putInt(addNode(reinterpret_cast<Node *>(l->words[2])));
    putInt(addObject(reinterpret_cast<SmallObject *>(l->words[3])));
    putInt(addType(static_cast<TypeElem *>(l->last)));
    putInt(uint32_t(l->captures.size()));
    for (const auto &capture : l->captures) {
        putInt(addObject(capture.first));
        putInt(uint32_t(capture.second));
    }
}

// A record that several holders may share (object copies share their pack's state, a pack node
// and a parameter their pack's elements) is written once: its id, then, the first time, its
// fields; later holders write the id alone. The numbering walk follows it every time. Answers
// whether the fields follow.
bool Saver::shared(std::unordered_map<const void *, uint32_t> &ids, const void *record) {
    if (record == nullptr) {
        putInt(0);
        return false;
    }
    // While numbering, the fields are followed for each holder and no id is given. Repeating this
    // is harmless, since entities already numbered are not queued again.
    if (!numbered_)
        return true;
    // Ids count from 1 in the order the records are met while writing, which puts a record's
    // fields at its first mention. If a node and later an object hold the same body, the node's
    // record has the id and the fields, and the object's has the id alone.
    auto [it, fresh] = ids.emplace(record, uint32_t(ids.size() + 1));
    putInt(it->second);
    return fresh;
}

// The state of a parameter pack: its index, its second word and its body.
void Saver::writePackInfo(const PackInfo *pack) {
    // Pack states and pack bodies count their ids in separate maps, so id 1 of one kind has
    // nothing to do with id 1 of the other.
    if (!shared(packIds_, pack))
        return;
    putInt(uint32_t(pack->index));
    putInt(uint32_t(pack->second));
    writePackBody(pack->body);
}

// The elements of a pack: objects for function parameters, types, or value nodes, by its kind.
void Saver::writePackBody(const PackBody *body) {
    if (!shared(bodyIds_, body))
        return;
    putInt(uint32_t(body->kind));
    putBool(body->flag);
    putInt(uint32_t(body->elements.size()));
    for (const ObjectTreeOrType &e : body->elements)
        switch (body->kind) {
        case EK_FUNCTION_PARAMETERS:
            putInt(addObject(static_cast<SmallObject *>(e.value)));
            break;
        case EK_TYPES:
            putInt(addType(e.type()));
            break;
        case EK_VALUES:
            putInt(addNode(e.node()));
            break;
        default:
            // A null element of another kind can still be written, as 0. For anything else the
            // code cannot tell what the pointer refers to. As the walk runs this same switch, the
            // error comes up before any section is written.
            if (e.value != nullptr)
                throw OFILE::OFileErr("The tree image cannot hold a pack element of kind " +
                                      std::to_string(body->kind) + ".");
            putInt(0);
            break;
        }
}

// An initialiser element's description: its kind, then its texts and references by kind.
void Saver::writeElement(const general_type_str *gts) {
    if (gts == nullptr) {
        putInt(0);
        return;
    }
    // The meaning of each word depends on the kind in word 0, so a word may be cast only inside
    // the case for its kind.
    const uintptr_t *w = gts->words;
    putInt(1);
    putInt(uint32_t(w[0]));
    switch (w[0]) {
    case CT_INTEGER:
    case CT_REAL:
        putString(reinterpret_cast<const char *>(w[1]));
        break;
    case CT_COMPLEX:
        putString(reinterpret_cast<const char *>(w[1]));
        putString(reinterpret_cast<const char *>(w[2]));
        break;
    case CT_POINTER:
    case CT_REFERENCE:
        // Word 1 says what the address is based on and word 3 is a text. Word 2 is a reference for
        // an object or a string base; for other bases nothing follows the text, so a reader has to
        // test word 1 in the same way.
        putInt(uint32_t(w[1]));
        putString(reinterpret_cast<const char *>(w[3]));
        if (w[1] == GT_BASE_OBJECT)
            putInt(addObject(reinterpret_cast<SmallObject *>(w[2])));
        else if (w[1] == GT_BASE_STRING)
            putInt(addNode(reinterpret_cast<Node *>(w[2])));
        break;
    case CT_PTRMEMB:
        putInt(addObject(reinterpret_cast<SmallObject *>(w[1])));
        putInt(addObject(reinterpret_cast<SmallObject *>(w[2])));
        break;
    case CT_OBJECT: {
        // The object holding the memory, or the type of the value block (word 3) holding it.
        auto *type = reinterpret_cast<TypeElem *>(w[1]);
        putInt(memberObject(w[4]));
        // Word 1 has two meanings: a type when word 3 points to a value block, an object when word
        // 3 is null. In the second case the cast to a type made above goes unused, because
        // addTempCValue returns 0 for a null block before it looks at the type.
        putInt(w[3] != 0 ? addType(type) : addObject(reinterpret_cast<SmallObject *>(w[1])));
        putInt(uint32_t(w[2]));
        putInt(addTempCValue(type, reinterpret_cast<char *>(w[3])));
        break;
    }
    case CT_NONE:
    case CT_DEPENDENT:
    case CT_NULLPTR: // the null pointer constant carries no words
        break;
    default:
        throw OFILE::OFileErr("The tree image cannot hold an element description of kind " +
                              std::to_string(w[0]) + ".");
    }
}

void Saver::writeBlock(BlockTables *b) {
    // A block's record names its owner, its number, its objects and its namespaces. Objects are
    // fetched by numbers from 0, namespaces by numbers from 1, so the two loops have different
    // bounds.
    putInt(addObject(GetTrueOwner(b)));
    putInt(uint32_t(GiveUnique(b)));
    int n = GiveBlockSize(b);
    putInt(uint32_t(n));
    for (int i = 0; i < n; ++i)
        putInt(addObject(GiveObjectByNum(i, b)));
    int spaces = GiveNamespaceNum(b);
    putInt(uint32_t(spaces));
    for (int i = 1; i <= spaces; ++i) {
        bool inlined = false;
        SmallObject *ns = GiveNamespace(b, i, &inlined);
        putInt(addObject(ns));
        putBool(inlined);
    }
}

void Saver::writeObjectWord(SmallObject *o, int w) {
    // The object's kind and the word's position decide together what the word is. A word
    // classified as plain that in fact held a pointer would put a host address in the image and
    // leave its target out of the walk.
    AttrWord word = o->words[w];
    switch (wordKind(o->kind, w)) {
    case WordKind::Plain:
        putInt(uint32_t(word));
        break;
    case WordKind::Object:
        putInt(addObject(reinterpret_cast<SmallObject *>(word)));
        break;
    case WordKind::Node:
        putInt(addNode(reinterpret_cast<Node *>(word)));
        break;
    case WordKind::Type:
        putInt(addType(reinterpret_cast<TypeElem *>(word)));
        break;
    case WordKind::Block:
        putInt(addBlock(reinterpret_cast<BlockTables *>(word)));
        break;
    case WordKind::Int64:
        // The word points to 8 bytes stored elsewhere, so the bytes are written and not the
        // pointer. The flag tells a missing number from a stored zero.
        putBool(word != 0);
        if (word != 0)
            putRaw(reinterpret_cast<const void *>(word), 8);
        break;
    case WordKind::NotKept:
        putInt(0);
        break;
    case WordKind::Text:
        putString(reinterpret_cast<const char *>(word));
        break;
    case WordKind::Property: {
        auto *p = reinterpret_cast<PropertyInfo *>(word);
        putBool(p != nullptr);
        if (p != nullptr) {
            uint32_t f = p->flags;
            // The image orders the flag bits differently from memory: 1 becomes 32, 2 becomes 8, 8
            // becomes 2 and 32 becomes 1, while 4 and 16 stay. Flags 35 (32 + 2 + 1) are written
            // as 41 (1 + 8 + 32).
            uint32_t bits = ((f & 1) << 5) | ((f & 16)) | ((f & 2) << 2) | ((f & 4)) |
                            ((f & 8) >> 2) | ((f & 32) >> 5);
            putInt(bits);
            for (Node *node : p->nodes)
                putInt(addNode(node));
            // The second value goes out before the first; the order is part of the format.
            putRaw(&p->values[1], 8);
            putRaw(&p->values[0], 8);
        }
        break;
    }
    case WordKind::CValue:
        // The word is a bare pointer to the value, and its layout can be known only from the
        // object's own type.
        writeCValue(getType(o), reinterpret_cast<const char *>(word));
        break;
    case WordKind::Pack:
        writePackInfo(reinterpret_cast<const PackInfo *>(word));
        break;
    case WordKind::NameWord:
        // Only the nesting and frame-size pair is kept; a module name is not.
        putInt((word & PAIR_WORD_TAG) != 0 ? uint32_t(word) : 0);
        putBool((word & PAIR_WORD_TAG) != 0);
        break;
    }
}

// A constant value: its image size, the length of its record, then the record, in which every
// reference the value's type puts in the image is an index.
void Saver::writeCValue(TypeElem *type, const char *value) {
    // A null value, a null type and a type without a value size all come down to a single 0, with
    // no length word after it.
    int size = value != nullptr && type != nullptr ? getCValueSize(type) : 0;
    if (size <= 0) {
        putInt(0);
        return;
    }
    putInt(uint32_t(size));
    // The length is not known until the record is done, so its place is remembered and filled in
    // afterwards. With the length word at 100 and the record ending at 116, the length is 116 -
    // 100 - 4 = 12, which does not count the word itself.
    uint32_t at = image_.position();
    putInt(0);
    writeValueParts(type, value, size);
    // The walk puts nothing in the image, so there is no length word to fill in.
    if (numbered_)
        image_.setIntAt(at, image_.position() - at - 4);
}

// The record of the size bytes at value, read as type; the walk never leaves those bytes.
void Saver::writeValueParts(TypeElem *type, const char *value, int size) {
    // Writes one component at the given offset and returns how many bytes it covers, 0 when it has
    // no type or no size. The caller uses the result to find where the uncovered bytes begin.
    auto part = [&](TypeElem *t, int offset) {
        int n = t != nullptr ? getCValueSize(t) : 0;
        if (n <= 0)
            return 0;
        // Checked before the recursion, so a component that would reach past the enclosing value
        // stops the save instead of reading beyond it.
        if (n > size - offset)
            throw OFILE::OFileErr("A constant value of the tree is larger than its type.");
        writeValueParts(t, value + offset, n);
        return n;
    };
    if (grpPOINTER(type) || grpREFERENCE(type)) {
        // Copied into an array first, since value is a plain byte pointer that need not be aligned
        // for words. Words 3 and 6 are types, word 7 is a value block of the type in word 6, and
        // word 8 is a node.
        uintptr_t w[9];
        std::memcpy(w, value, sizeof w);
        putInt(uint32_t(w[0]));
        putInt(uint32_t(w[1]));
        putInt(uint32_t(w[2]));
        putInt(addType(reinterpret_cast<TypeElem *>(w[3])));
        putInt(uint32_t(w[4]));
        // Word 0 says how to read word 5: an object, a node, or otherwise a number.
        if (w[0] == GT_BASE_OBJECT)
            putInt(addObject(reinterpret_cast<SmallObject *>(w[5])));
        else if (w[0] == GT_BASE_STRING)
            putInt(addNode(reinterpret_cast<Node *>(w[5])));
        else
            putInt(uint32_t(w[5]));
        putInt(addType(reinterpret_cast<TypeElem *>(w[6])));
        putInt(addTempCValue(reinterpret_cast<TypeElem *>(w[6]), reinterpret_cast<char *>(w[7])));
        putInt(addNode(reinterpret_cast<Node *>(w[8])));
    } else if (grpPTRMEMB(type)) {
        uintptr_t w[4];
        std::memcpy(w, value, sizeof w);
        putInt(addObject(reinterpret_cast<SmallObject *>(w[0])));
        putInt(addObject(reinterpret_cast<SmallObject *>(w[1])));
        putInt(uint32_t(w[2]));
        putInt(uint32_t(w[3]));
    } else if (grpUNION(type)) {
        // The first word names the active member by the low bits of its object.
        if (size < 4)
            throw OFILE::OFileErr("A union value of the tree is shorter than its member word.");
        int32_t active;
        std::memcpy(&active, value, 4);
        SmallObject *member = nullptr;
        // The active member is found by comparing the low 32 bits of each member's address with
        // the stored word, because that word means nothing outside this run. Its index is written
        // instead, or 0 when the word is 0 or no member matches.
        for (SmallObject *m : classValueParts(OBJ(Btype(type))))
            if (active != 0 && int32_t(uint32_t(reinterpret_cast<uintptr_t>(m))) == active)
                member = m;
        putInt(addObject(member));
        // The member's value starts after the 4-byte member word. In a union of 16 bytes with a
        // 4-byte active member, covered is 8 and the last 8 bytes are copied as they are.
        int covered = 4 + (member != nullptr ? part(getType(member), 4) : 0);
        putRaw(value + covered, uint32_t(size - covered));
    } else if (grpARRAY(type) || grpCLASS(type)) {
        // After the loop, covered is the end of the last part. In a value of 16 bytes with 4-byte
        // parts at 0 and 4, it is 8 and the remaining 8 bytes go out raw; without parts the whole
        // value does.
        int covered = 0;
        for (const ValuePart &p : valueParts(type))
            covered = p.offset + part(p.type, p.offset);
        putRaw(value + covered, uint32_t(size - covered)); // and what no part covers
    } else {
        putRaw(value, uint32_t(size)); // integers, enumerators and reals
    }
}

// Writes the links and attribute words that each object has, then additions that depend on its
// kind. The kind goes first because the reading of the words rests on it.
void Saver::writeObject(SmallObject *o) {
    putInt(uint32_t(o->kind));
    putInt(addIdent(o->ident));
    putInt(addObject(o->hashChain));
    // Reads the link that drain may have cleared for a withdrawn object.
    putInt(addNode(o->backRef));
    putInt(addObject(o->hidden));
    for (int w = 0; w < ATTRIBUTE_WORDS; ++w)
        writeObjectWord(o, w);
    if (layoutKind(o->kind) == ObFun) {
        // A missing extension is written as if its words were 0.
        AttrWord *ext = o->ext;
        uint32_t first = ext != nullptr ? uint32_t(ext[0]) : 0;
        putInt(first);
        // The low three bits of the first word decide whether a further identifier follows: with
        // 1, 2 or 4 the record has two identifiers, otherwise one. The first word is already
        // written, so the choice can be repeated from it.
        unsigned spec = first & 7;
        if (spec == 1 || spec == 2 || spec == 4)
            putInt(addIdent(ext != nullptr ? reinterpret_cast<XSYM *>(ext[1]) : nullptr));
        putInt(addIdent(ext != nullptr ? reinterpret_cast<XSYM *>(ext[2]) : nullptr));
    }
    // These five layout kinds have one more flag, written as false whatever the object holds.
    ObModeE k = layoutKind(o->kind);
    if (k == ObVar || k == ObVarMemb || k == ObFun || k == ObFunMemb || k == ObFunConv)
        putBool(false);
    if (o->kind == ObClass) {
        // Friends are numbered from 1, hence the inclusive bound.
        int n = getClassNumFriends(o);
        putInt(uint32_t(n));
        for (int i = 1; i <= n; ++i)
            putInt(addObject(getClassFriend(o, i)));
    }
    // In the walk the layout has to be visited with its class, or the objects it names would have
    // no numbers. While writing it is left out here, because save puts the layouts after the last
    // object record.
    if (!numbered_ && o->kind == ObClass && !getForward(o))
        writeClassLayout(o); // numbers what the layout refers to
}

void Saver::writeClassLayout(SmallObject *cls) {
    // A class without a representation is written as a single false flag, so the layouts still
    // match the classes one for one.
    ClassRepresentation *r = GiveRepr(cls, nullptr);
    putBool(r != nullptr);
    if (r == nullptr)
        return;
    putInt(addObject(r->prvalueCopyCtor));
    putInt(uint32_t(r->innerSize));
    // The conversion list ends at a null entry and may itself be null, which counts as empty.
    uint32_t conversions = 0;
    while (r->conversions != nullptr && r->conversions[conversions] != nullptr)
        ++conversions;
    putInt(conversions);
    for (uint32_t i = 0; i < conversions; ++i)
        putInt(addObject(r->conversions[i]));
    // Virtual bases first, then direct bases, each chain with its own count. An empty chain puts a
    // 0, which keeps the two apart.
    for (BaseClassEntry *chain : {r->virtualBases, r->directBases}) {
        uint32_t count = 0;
        for (BaseClassEntry *e = chain; e != nullptr; e = e->next)
            ++count;
        putInt(count);
        for (BaseClassEntry *e = chain; e != nullptr; e = e->next) {
            putInt(addObject(e->base));
            for (AttrWord w : e->words)
                putInt(uint32_t(w));
        }
    }
    ClassVirtualTable *vt = r->virtualTable;
    putBool(vt != nullptr);
    if (vt != nullptr) {
        putInt(uint32_t(vt->first));
        putInt(uint32_t(vt->second));
        putInt(uint32_t(vt->slots.size()));
        for (const VTEntry &e : vt->slots) {
            putInt(addObject(e.introducer));
            putInt(addObject(e.overrider));
        }
    }
}

void Saver::writeType(TypeElem *r) {
    // Qualifiers may sit in spare low bits of the pointer itself, so r must not be dereferenced
    // before typeElement has taken them off.
    uintptr_t quals = reinterpret_cast<uintptr_t>(r) & TYPE_QUAL_BITS;
    TypeElem *t = typeElement(r);
    // A qualified pointer has its own index and is written in the same form as a TT_MODF element:
    // tag, qualifiers, index of the unqualified type. That type was numbered first, so its record
    // comes earlier.
    if (quals != 0) {
        putInt(TT_MODF);
        putInt(uint32_t(quals));
        putInt(addType(t));
        return;
    }
    putInt(uint32_t(t->tag));
    switch (t->tag) {
    case TT_FUND:
        putInt(uint32_t(static_cast<FundType *>(t)->code));
        break;
    case TT_MODF: {
        auto *m = static_cast<ModfType *>(t);
        putInt(m->quals);
        putInt(addType(m->base));
        break;
    }
    case TT_POINTER:
    case TT_REFERENCE:
    case TT_RREFERENCE:
    case TT_ENFOLDING:
    case TT_CLOSURE:
        putInt(addType(static_cast<TypeWithBase *>(t)->base));
        break;
    case TT_ARRAY: {
        auto *a = static_cast<ArrayType *>(t);
        bool vla = (a->flags & 1) != 0;
        putInt(vla ? 1 : 0);
        // The flag just written says whether this integer is the index of the node giving the
        // bound or the element count itself.
        putInt(vla ? addNode(a->dim) : uint32_t(a->count));
        putInt(addType(a->base));
        break;
    }
    case TT_ENUM:
        putInt(t->hash);
        // The object is queued and not followed at once. This is where the circle from a type to
        // its object and back to the type is broken.
        putInt(addObject(static_cast<EnumType *>(t)->object));
        break;
    case TT_CLASS:
        putInt(t->hash);
        putInt(addObject(static_cast<ClassType *>(t)->object));
        break;
    case TT_FUNC: {
        auto *f = static_cast<FuncType *>(t);
        putInt(addType(f->ret));
        // Seven integers in fixed order. The parameter count must stay last, directly before the
        // parameters it announces.
        for (uint32_t v : {uint32_t(f->ellipsis), uint32_t(f->isConst), uint32_t(f->isVolatile),
                           f->linkage, f->modifiers, uint32_t(f->refQual), uint32_t(f->numPars)})
            putInt(v);
        for (int i = 0; i < f->numPars; ++i) {
            putInt(addType(f->pars[i]));
            // The table of default arguments may be missing altogether; each parameter then gets
            // 0, so there are two integers per parameter either way.
            putInt(addNode(f->defaults != nullptr ? f->defaults[i] : nullptr));
        }
        putInt(addNode(f->exceptions));
        break;
    }
    case TT_PTRMEMB: {
        auto *p = static_cast<PtrMembType *>(t);
        putInt(addType(p->cls));
        putInt(addType(p->base));
        break;
    }
    case TT_ARRAY_NEW: {
        auto *a = static_cast<ArrayNewType *>(t);
        putInt(addNode(a->dim));
        putInt(addType(a->base));
        break;
    }
    case TT_ARRAY_PRE: {
        auto *a = static_cast<ArrayPreType *>(t);
        putInt(addType(a->base));
        putInt(addNode(a->bound));
        putInt(addType(a->calculated));
        break;
    }
    case TT_TEMPL_PAR:
        putInt(addObject(static_cast<TemplParType *>(t)->object));
        break;
    case TT_AUTO:
        putInt(addObject(static_cast<AutoType *>(t)->object));
        break;
    case TT_NODE:
        putInt(addNode(static_cast<NodeType *>(t)->node));
        break;
    case TT_QUAL:
        putInt(addNode(static_cast<QualType *>(t)->node));
        break;
    case TT_INST: {
        auto *i = static_cast<InstType *>(t);
        putInt(uint32_t(i->numArgs));
        for (int k = 0; k < i->numArgs; ++k)
            putInt(addType(i->args[k]));
        putInt(addObject(i->object));
        break;
    }
    case TT_INST_ID: {
        auto *i = static_cast<InstIdType *>(t);
        putInt(uint32_t(i->numArgs));
        for (int k = 0; k < i->numArgs; ++k)
            putInt(addType(i->args[k]));
        putInt(addIdent(i->ident));
        break;
    }
    case TT_DECLTYPE: {
        auto *d = static_cast<DecltypeType *>(t);
        putInt(addNode(d->node));
        putInt(addType(d->computed));
        break;
    }
    case TT_MEMSPEC: {
        auto *m = static_cast<MemSpecType *>(t);
        putInt(addType(m->base));
        putInt(uint32_t(m->code));
        break;
    }
    case TT_ENFOLDING_SHIFT: {
        auto *e = static_cast<EnfoldingTypeWithValue *>(t);
        putInt(uint32_t(e->value));
        putInt(addType(e->base));
        break;
    }
    case TT_ENFOLDING_ELEM: {
        auto *e = static_cast<PackElemType *>(t);
        putInt(uint32_t(e->index));
        putInt(addObject(e->object));
        break;
    }
    }
}

} // namespace QOR::IRI
