// kvfront's compiler tables: table memory, name records, object records, blocks and the scope
// display.
//
// Everything a program declares is an object record: an array of cells whose cell 0 is the kind
// (0 to 28) and whose other cells mean what the kind says. Cells are pointer-sized so that a cell
// can hold a record, a chain or a name; a "byte n" field is byte n % 4 of cell n / 4. Records are
// reached only through the accessors below. Records, name records and saved strings come from
// table memory, which is never given back, so every record starts out zeroed. A scope's objects
// live in its block, whose object table keeps them in the order they were made.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kvfront {

using Cell = uintptr_t;
using Object = Cell *;
using Block = Cell *;
using TpWord = intptr_t;
using TypeChain = TpWord *;
struct Node;
struct DeclNode;

// A name record: one per identifier text.
struct NameRecord {
    char *text;
    NameRecord *greater;
    NameRecord *lesser;
    DeclNode *declarations;
    DeclNode *lastNode;
};

// One node of a name's declaration tree: the latest object of the name in one block.
struct DeclNode {
    Block block;
    Object latest;
    DeclNode *lower;
    DeclNode *higher;
};

constexpr int NameBuckets = 7000;
constexpr size_t TableChunkSize = 10000;
constexpr int DisplayLevels = 64;
constexpr int BlockCells = 111;
constexpr int BlockCellsWithoutTable = 9;
constexpr int ChunkSlots = 50;
constexpr int MaxClassFriends = 4096;

// Table memory: zeroed, never freed. A request larger than a chunk gets a chunk of its own.
void *TableAlloc(size_t bytes);
char *SaveString(const char *text);
// A length cell (text length plus 1), then the text with its terminator.
Cell *SaveCountedString(const char *text);
// Copies a record whose first cell holds a length n: the cell and n + 1 bytes after it.
Cell *CopyCountedRecord(const Cell *record);
void *Copy16(const void *record);
// A copy of a chain in table memory; a shared built-in chain is returned as it is.
TypeChain CopyType(TypeChain chain);
// Starts a new run: forgets the name table (the memory stays taken) and a pending template
// parameter list.
void ResetTables();

// Names.
uint32_t NameHash(const char *text); // the bucket number of a text
NameRecord *FindOrAddName(const char *text);
NameRecord *NewNameRecord(const char *text);
void InsertName(Block block, Object object);
Object LookupInTree(Block block, NameRecord *name);
void RemoveNameFromBlock(Object object, Block block);

// Raw cells of records.
inline Cell getObjKind(const Cell *o) { return o[0]; }
inline void setObjKind(Cell *o, Cell kind) { o[0] = kind; }
inline int32_t objKind(const Cell *o) { return static_cast<int32_t>(o[0]); }
inline NameRecord *getObjName(const Cell *o) { return reinterpret_cast<NameRecord *>(o[1]); }
inline uint8_t *objBytes(Cell *o, int byte) {
    return reinterpret_cast<uint8_t *>(&o[byte / 4]) + byte % 4;
}
inline int32_t getObjByte(Cell *o, int byte) { return static_cast<int8_t>(*objBytes(o, byte)); }
inline uint32_t getObjUByte(Cell *o, int byte) { return *objBytes(o, byte); }
inline void setObjByte(Cell *o, int byte, int32_t value) {
    *objBytes(o, byte) = static_cast<uint8_t>(value);
}
template <class T> T *cellPtr(const Cell *o, int cell) { return reinterpret_cast<T *>(o[cell]); }
template <class T> void setCellPtr(Cell *o, int cell, T *value) {
    o[cell] = reinterpret_cast<Cell>(value);
}
inline int32_t cellInt(const Cell *o, int cell) { return static_cast<int32_t>(o[cell]); }
inline void setCellInt(Cell *o, int cell, int32_t value) {
    o[cell] = static_cast<Cell>(static_cast<intptr_t>(value));
}

#define KV_OBJ_WORD(n)                                                                             \
    inline Cell getObjWord##n(const Cell *o) { return o[n]; }                                      \
    inline void setObjWord##n(Cell *o, Cell v) { o[n] = v; }
KV_OBJ_WORD(4)
KV_OBJ_WORD(5)
KV_OBJ_WORD(6)
KV_OBJ_WORD(7)
KV_OBJ_WORD(8)
KV_OBJ_WORD(9)
KV_OBJ_WORD(10)
KV_OBJ_WORD(11)
KV_OBJ_WORD(12)
KV_OBJ_WORD(13)
KV_OBJ_WORD(14)
KV_OBJ_WORD(15)
KV_OBJ_WORD(16)
KV_OBJ_WORD(17)
KV_OBJ_WORD(18)
KV_OBJ_WORD(19)
KV_OBJ_WORD(20)
#undef KV_OBJ_WORD
inline Cell getObjWord110(const Cell *block) { return block != nullptr ? block[110] : 0; }
inline void setObjWord2(Cell *o, Cell v) {
    if (o != nullptr)
        o[2] = v;
}
inline void clearObjWord2(Cell *o) { o[2] = 0; }
inline Cell *objWord4Addr(Cell *o) { return o != nullptr ? &o[4] : nullptr; }
inline Cell *objWord7Addr(Cell *o) { return o != nullptr ? &o[7] : nullptr; }
inline Cell *ObjData(Cell *o) { return &o[1]; }
inline void incObjByte36(Cell *o) { setObjByte(o, 36, getObjByte(o, 36) + 1); }
inline Object getObjNode(Cell *o) { return cellPtr<Cell>(o, 3); }
inline void setObjNode(Cell *o, void *node) { o[3] = reinterpret_cast<Cell>(node); }
bool ObjNameEq4(const NameRecord *name);

// Object creation.
size_t ObjectSize(int32_t kind);
Object getExtenderByNum(Block block, int32_t kind);
Object NewObject(Block block, int32_t kind);
Object NewNamedObject(NameRecord *name, int32_t kind);
Object DeclareObject(NameRecord *name, int32_t kind);
Object CopyObject(Block block, Object object);
Object CopyObjectHere(Object object);
void DeclareHere(Object object);
void CopyObjectData(Object target, Object source);
Object NewTemplateParList();
void AttachTemplateParList(Object object);
// The template parameter list made last and not yet attached to a declaration, or none; dropping
// it leaves its record where it stands.
Object PendingTemplateParList();
void DropPendingTemplateParList();

// Attribute accessors: the kind decides the cell; a kind without that attribute is internal
// error 252 "incorrect mode" and answers 0 (getStorage 5, getOwner 0 silently).
TypeChain getType(Object o);
void setType(Object o, TypeChain type);
Block getBlock(Object o);
void setBlock(Object o, Block block);
int32_t getForward(Object o);
void setForward(Object o, int32_t value);
int32_t getStorage(Object o);
void setStorage(Object o, int32_t value);
int32_t getMode(Object o);
Object getOverload(Object o);
void setOverload(Object o, Object next);
// The inline word of a function: its flags beside the inline mark (1) say that its body was
// checked and that an out-of-line copy is needed.
constexpr int32_t InlineChecked = 2, InlineNeeded = 4;
int32_t getInline(Object o);
void setInline(Object o, int32_t value);
const char *getModName(Object o);
void setModName(Object o, const char *name);
int32_t getOffset(Object o);
void setOffset(Object o, int32_t offset);
void *getSuspended(Object o);
void setSuspended(Object o, void *body);
int32_t getNumPars(Object o);
void setNumPars(Object o, int32_t count);
int32_t getEllipsis(Object o);
void setEllipsis(Object o, int32_t value);
int32_t getAccess(Object o);
void setAccess(Object o, int32_t access);
Object getOwner(Object o);
void setMembOwner(Object o, Object owner);
Node *getDebugNode(Object o);
void setDebugNode(Object o, Node *node);
int32_t getFriends(Object o);
void setFriends(Object o);
Object getFriend(Object o, int32_t n);
Node *getExceptions(Object o);
int32_t getInitMode(Object o);
Object getTmplPar(Object o);
void setTmplPar(Object o, Object list);
Object getTmplInfo(Object o);
void setTmplInfo(Object o, Object info);
Object getAfter(Object o);
void setAfter(Object o, Object companion);
int32_t getKind7Byte22(Object o);
const char *getName(Object o);
Object ResolveAlias(Object o);
Object FirstEnumerator(Object o);
Object NextEnumerator(Object o);
void *GetClassLayout(Object o);
void SetClassLayout(Object o, void *layout);
Object getBlockOwnerOr(Object o);
bool HasNoBody(Object o);
bool IsPredefinedName(int32_t kind, Object o);
void SetReferenced(Object o, int32_t value);
bool IsStaticOrLocal(Object o);
bool HasInitialisation(Object o);
Object WithBody(Object o);
// A variable or constant of a class type (or array of one) whose class layout records a special
// member with a body; false while the class's layout is not computed.
bool HasDefinedClassFunction(Object o);

// The width in bits of a bit-field member (kind 4).
constexpr int BitWidthCell = 7;

// The instantiation record (kind 26) that an instance of a class template carries as its
// template information: its cell 6 holds the argument list (a list node whose elements are
// integer constants and type nodes), its cell 7 the template.
constexpr int InstanceArgumentsCell = 6;
constexpr int InstanceTemplateCell = 7;
// The instantiation record of a class that is an instance of a class template, else none.
Object ClassInstanceRecord(Object cls);

// The predefined names that this layer tests ("FICT", "UNNM", "operator =", "operator"), from
// the slots of PredefinedNames.h; forgetting them empties every slot, to be filled again.
NameRecord *FictName();
NameRecord *UnnmName();
NameRecord *AssignmentName();
NameRecord *ConversionName();
void ForgetPredefinedNames();
// Whether the object belongs to the unnamed namespace (named "__unique"), directly or through
// the namespaces and classes around it: such an object is local to its unit.
bool InUnnamedNamespace(Object o);

// Blocks.
Block NewBlock(Object owner, bool withTable);
Block NewTableBlock(Object object);
void DeleteBlock(Block block);
void FreeAllBlocks();
Block NewParamBlock(Object owner, Block source);
Object GiveObject(int32_t index, Block block);
Object GiveObject2(int32_t index, Block block);
Object LastObject(Block block);
Object LastObjectOfBlock();
Object FirstBackward();
Object NextBackward();
void DropObjectsTo(Object object);
inline Object blockOwner(Block b) { return b != nullptr ? cellPtr<Cell>(b, 3) : nullptr; }

// The scope display.
void InitScopes();
void NewScope(int32_t kind);
void PushScope(Object object);
Object PopScope();
void CloseFunctionScope(int flag);
void ClosePendingScopes();
void LevelDown();
void LevelUp();
Object CurrentScope();
Object DisplayScope(int32_t level);
int32_t ScopeLevel();
Block CurrentBlock();
bool AtOuterLevel();
bool InClassScope();
Object FindClassScope();
Object FindFunctionScope();
bool InNamespaceScope();
Object CurrentBlockOwner();
Object BlockOwnerOf(Object o);
Object CurrentClassIs(NameRecord *name);
Block EnclosingClassOfMember();
Object FirstDataMember(Object cls);

// Classes.
void AddClassFriend(Object afriend, Object cls);
void GrantFriendsToMembers(Object cls);
void GrantToMembers(Object cls, Object object);
int32_t getClassNumFriends(Object cls);
Object getClassFriend(Object cls, int32_t n);
using ClassCallback = int (*)(Object entry);
int ProcessClass(Object cls, int mode, ClassCallback callback);
// Whether derived is the class base or has it among its bases, directly or further down.
bool IsDerivedFrom(Object derived, Object base);

// The steps that later layers supply: completion of a class named inside its own scope's owner
// and the copy of a friend into a member function's block, the layout of a class. They do nothing
// (answer none) while unset.
extern void (*CompleteMemberClass)(Object cls);
extern void *(*ComputeClassLayout)(Object cls);
extern void (*AddFunctionFriend)(Object function, Object afriend);

} // namespace kvfront
