// Blocks: the record of one scope and the objects it declares, in order of entry, and the scope
// entries through which an identifier finds the objects of its name in a block.
//
// Objects sit in extenders of 50 slots that never move, so a slot's address stays valid while
// the block grows: extender 0 lies inside the record, extenders 1 to 50 are reached through the
// extender table, later ones through the link word of the extender before them. Every identifier
// keeps a search tree of (block, first object) entries ordered by a 16-bit hash of the block's
// address; the objects of one name in one block are chained newest first.
#pragma once

#include "compiler/tree/Object.h"

#include <cstdint>

namespace QOR::IRI {

struct BlockTables;
struct ClassVirtualTable;

constexpr int EXTENDER_SLOTS = 50;
constexpr int EXTENDER_TABLE_SIZE = 51;
// The room of a new namespace list; a full list grows.
constexpr int NAMESPACE_LIST_ROOM = 256;

struct ObjectExtender {
    SmallObject *slots[EXTENDER_SLOTS];
    ObjectExtender *link; // the next extender, from extender 50 on
};

// One base-class entry of a class layout: the base's class object first, the next entry in the
// ninth word.
struct BaseClassEntry {
    SmallObject *base;
    AttrWord words[7];
    BaseClassEntry *next;
};

// The layout record of a class, made by the class layout and attached to the class's block.
struct ClassRepresentation {
    BaseClassEntry *virtualBases;
    BaseClassEntry *directBases;
    ClassVirtualTable *virtualTable;
    SmallObject *prvalueCopyCtor;
    int32_t innerSize;
    // The class's conversion functions, inherited ones included, null-terminated; built on the
    // first request and kept for the rest of the unit.
    SmallObject **conversions = nullptr;
    // Placed by the class layout, in bits, -1 while it places none: the class's own
    // virtual-table pointer, and the word of a polymorphic virtual base that holds the address
    // of the complete object.
    int32_t vtablePointerOffset = -1;
    int32_t completeObjectPointerOffset = -1;
    // The class's alignment in bits as its layout requires it (alignas and members included);
    // 0 until the layout sets it.
    int32_t alignment = 0;
    // The deallocation function chosen for the class when it is completed, or null; and, when
    // that is the class's own, the global one, which ::delete asks its virtual destructor for.
    SmallObject *classDelete = nullptr;
    SmallObject *globalDelete = nullptr;
};

struct NamespaceEntry {
    SmallObject *ns;
    bool flag; // an inline namespace
};

// The namespaces a scope nominates, numbered from 1.
struct NamespaceList {
    int32_t count;
    int32_t room;
    NamespaceEntry *entries;
};

// One block that declares objects of a name, in that name's search tree.
struct ScopeEntry {
    BlockTables *block;
    SmallObject *first; // the most recently entered object of the name in the block
    ScopeEntry *left;
    ScopeEntry *right;
};

struct BlockTables {
    int32_t unique; // block number from the process-wide block counter; 0 in a block made empty
    int32_t depth;
    SmallObject *owner;
    ClassRepresentation *repr;
    NamespaceList *namespaces;
    ObjectExtender inlineExtender;
    ObjectExtender *extenders[EXTENDER_TABLE_SIZE]; // extenders[0] is &inlineExtender
    int32_t size;                                   // number of objects in the block
};

// A new block in tree memory. With empty false it takes the next block number and the owner;
// with empty true everything is 0 (a loader fills owner, number and objects itself). No memory
// for the record throws Fatal 8 "compiler tables".
BlockTables *CreateBlockTables(SmallObject *owner, bool empty);
// Releases the representation, the namespace list and the extenders; with release also the
// record. Size and extender pointers stay, so the block is not to be used again.
void DestroyBlockTables(BlockTables *block, bool release);
void DestroyTable(BlockTables *block, bool release); // null does nothing
void DestroyAllTables();
void del_class_repr(ClassRepresentation *repr);

// Sets the process-wide block counter to 0.
void InitBlocks();

int GiveUnique(BlockTables *block);
void SetUnique(BlockTables *block, int unique);
int GiveDepth(BlockTables *block);
void SetDepth(BlockTables *block, int depth);
void StoreOwner(BlockTables *block, SmallObject *owner);
SmallObject *GetTrueOwner(BlockTables *block);
// The owner, except that a member or conversion function's block answers its class.
SmallObject *GetOwner(BlockTables *block);
int GiveBlockSize(BlockTables *block);
void decBlockSize(BlockTables *block);
inline void CHECKBL(BlockTables *) {}

// Objects of a block.
SmallObject *ReserveObject(BlockTables *block, ObModeE kind);
SmallObject *ExtendObjectTable(BlockTables *block);
SmallObject **intExtendObjectTable(BlockTables *block);
SmallObject *GiveObjectByNum(int n, BlockTables *block);
SmallObject **GiveObjectPointerByNum(int n, BlockTables *block);
void SetObjectByNum(int n, BlockTables *block, SmallObject *object);
SmallObject *CurrentObjectInBlock(BlockTables *block);
ObjectExtender *getExtenderByNo(BlockTables *block, int k);
void moveSemword(int from, int to, BlockTables *block);
SmallObject **ReservePlaceForFriend(BlockTables *block, int k);

// Names in blocks.
void IncludeInHashChain(BlockTables *block, SmallObject *object);
void DelFromHash(SmallObject *object, BlockTables *block);
SmallObject *search_in_scope(BlockTables *block, XSYM *name);
SmallObject *PreSearch(XSYM *name, SmallObject *previous, BlockTables *block);
SmallObject *PreSearch(char *name, SmallObject *previous, BlockTables *block);
SmallObject *getObNextChain(SmallObject *object);
void HashAllObjects(BlockTables *block);
int16_t HashPointer(void *p);

// Namespace list.
NamespaceList **GiveNamespaces(BlockTables *block);
void AddNamespace(BlockTables *block, SmallObject *ns, bool flag);
int GiveNamespaceNum(BlockTables *block);
SmallObject *GiveNamespace(BlockTables *block, int n, bool *flag);
void SetNamespace(BlockTables *block, int n, SmallObject *ns);
void DestroyNamespaces(BlockTables *block);

// Object copies.
void CopyObject(SmallObject *to, SmallObject *from);
SmallObject *DuplicateObjectToBlock(BlockTables *block, SmallObject *from);
void CopyObAttributes(SmallObject *to, SmallObject *from);
void CopyObject1(SmallObject *to, SmallObject *from);

// Classes; each expects a class object (kind 10).
SmallObject *getClassReal(SmallObject *cls);
SmallObject *getClassRealInScope(SmallObject *cls);
void SetRepr(SmallObject *cls, ClassRepresentation *repr);
ClassRepresentation *GiveRepr(SmallObject *cls, int (*make)(SmallObject *));
SmallObject *getPrvalueCopyCtor(SmallObject *cls);

} // namespace QOR::IRI
