// Object records: their creation and the attribute accessors.
//
// Where an attribute lives is read from one table built from ObjectAttributes.def, indexed by
// attribute and kind; the accessors only add the few rules that are not a fixed place (the
// owner of a member function lives in its block, a using-declaration answers for its target).

#include "compiler/kvfront/decl/ClassLayout.h"
#include "compiler/kvfront/driver/Messages.h"
#include "compiler/kvfront/tables/Lookup.h"
#include "compiler/kvfront/tables/SyntaxTree.h"
#include "compiler/kvfront/tables/Tables.h"
#include "compiler/kvfront/tables/TypeChains.h"
#include "compiler/kvfront/tables/TypeCompare.h"

#include <cstring>

namespace kvfront {

// Builds and reads object records, arrays of cells in which cell 0 holds the kind and cell 1 the
// name. An accessor hands its attribute to readAttribute or writeAttribute, which ask placeOf for
// the cell, byte or fixed value that serves the object's kind. Reads of a null object give a
// neutral value and writes to one are dropped, so callers can chain accessors without tests. A
// template parameter list waits in one shared variable between NewTemplateParList and
// AttachTemplateParList. Class layouts are computed on first request through a hook and then kept
// in the class's block.
void (*CompleteMemberClass)(Object) = nullptr;
void (*AddFunctionFriend)(Object, Object) = nullptr;
void *(*ComputeClassLayout)(Object) = nullptr;

namespace {

// Kinds run from 0 to 28; this bound sizes both kindBytes and the attribute table, so a new kind
// must raise it.
constexpr int kindCount = 29;

// The macro drops the kind and keeps only the size, so the rows of ObjectKinds.def must stand in
// kind order, without gaps.
constexpr size_t kindBytes[kindCount] = {
#define OBJECT_KIND(kind, bytes) bytes,
#include "compiler/kvfront/tables/ObjectKinds.def"
#undef OBJECT_KIND
};

// The enumerators index the rows of AttributeTable, so Count must stay last.
enum class Attribute {
    Type,
    Block,
    Forward,
    Storage,
    Mode,
    Overload,
    Inline,
    ModName,
    Offset,
    Suspended,
    NumPars,
    Ellipsis,
    Access,
    Owner,
    DebugNode,
    Friends,
    Exceptions,
    InitMode,
    TmplPar,
    TmplInfo,
    After,
    Count
};
constexpr int attributeCount = static_cast<int>(Attribute::Count);

// The kind decides how Place::index is read: as a cell number, as a byte position, or as the
// answer itself, which takes no storage in the object.
enum PlaceKind : uint8_t { NONE, CELL, BYTE, VALUE };
// These are bits to be tested with &, so a place marked BOTH (3) answers GET as well as SET.
enum Use : uint8_t { GET = 1, SET = 2, BOTH = 3 };

struct Place {
    PlaceKind kind = NONE;
    uint8_t use = 0;
    int16_t index = 0;
};

// A pair left out of the definitions stays NONE, which placeOf reports as missing. The erroneous
// entry holds the Use bits for which kinds 19 to 21 borrow the places of kinds 6 to 8.
struct AttributeTable {
    Place places[attributeCount][kindCount] = {};
    uint8_t erroneous[attributeCount] = {};
};

// Runs at compile time, so an index constant too large for int16_t stops the build instead of
// being cut short.
constexpr AttributeTable buildAttributeTable() {
    AttributeTable table;
#define OBJECT_ATTR(attr, kind, place, index, use)                                                 \
    table.places[static_cast<int>(Attribute::attr)][kind] = Place{place, use, index};
#define ERRONEOUS(attr, use) table.erroneous[static_cast<int>(Attribute::attr)] = use;
#include "compiler/kvfront/tables/ObjectAttributes.def"
#undef OBJECT_ATTR
#undef ERRONEOUS
    return table;
}

constexpr AttributeTable attributes = buildAttributeTable();

// The place of an attribute for the object's kind; none when the kind lacks it for that use.
const Place *placeOf(Attribute attribute, Object o, Use use) {
    int a = static_cast<int>(attribute);
    int32_t kind = objKind(o);
    // Kinds 19, 20 and 21 map to 6, 7 and 8: kind 20 becomes 20 - 13 = 7. The use bit is tested
    // first, so an attribute can be borrowed for reading and still be refused for writing.
    if (kind >= 19 && kind <= 21 && (attributes.erroneous[a] & use) != 0)
        kind -= 13;
    if (kind < 0 || kind >= kindCount)
        return nullptr;
    const Place &place = attributes.places[a][kind];
    // A place that exists but does not allow this use counts as no place at all, so the caller
    // reports it in the same way.
    return place.kind != NONE && (place.use & use) != 0 ? &place : nullptr;
}

// The neutral value answers both a null object and a kind without the attribute. Passing a null
// routine keeps the second case silent, which getOwner relies on.
Cell readAttribute(Attribute attribute, Object o, const char *routine, Cell neutral = 0) {
    if (o == nullptr)
        return neutral;
    const Place *place = placeOf(attribute, o, GET);
    if (place == nullptr) {
        if (routine != nullptr)
            IncorrectMode(routine);
        return neutral;
    }
    switch (place->kind) {
    case CELL:
        return o[place->index];
    case BYTE:
        return static_cast<Cell>(static_cast<intptr_t>(getObjByte(o, place->index)));
    default:
        return static_cast<Cell>(static_cast<intptr_t>(place->index));
    }
}

void writeAttribute(Attribute attribute, Object o, Cell value, const char *routine) {
    if (o == nullptr)
        return;
    const Place *place = placeOf(attribute, o, SET);
    if (place == nullptr) {
        IncorrectMode(routine);
        return;
    }
    // A VALUE place has no storage, so a write that reaches one changes nothing and reports
    // nothing.
    if (place->kind == CELL)
        o[place->index] = value;
    else if (place->kind == BYTE)
        setObjByte(o, place->index, static_cast<int32_t>(value));
}

// Together with fromInt this carries negative numbers through a cell: -1 is widened with its sign,
// and the low 32 bits give -1 again.
int32_t asInt(Cell value) { return static_cast<int32_t>(static_cast<intptr_t>(value)); }
Cell fromInt(int32_t value) { return static_cast<Cell>(static_cast<intptr_t>(value)); }
template <class T> T *asPtr(Cell value) { return reinterpret_cast<T *>(value); }
template <class T> Cell fromPtr(T *value) { return reinterpret_cast<Cell>(value); }

} // namespace

// Only the first four characters count, so a longer name with the same beginning matches too.
bool ObjNameEq4(const NameRecord *name) {
    return name != nullptr && std::strncmp(name->text, UnnmName()->text, 4) == 0;
}

// The table counts sizes in 4-byte words, and each word takes a full Cell here: 40 bytes are 10
// cells, or 80 bytes where a Cell has 8. An unknown kind has size 0.
size_t ObjectSize(int32_t kind) {
    return kind >= 0 && kind < kindCount ? kindBytes[kind] / 4 * sizeof(Cell) : 0;
}

// The kind is written at once because the attribute accessors find their places through it. A null
// block or a failed allotment gives null.
Object NewObject(Block block, int32_t kind) {
    if (block == nullptr)
        return nullptr;
    Object o = getExtenderByNum(block, kind);
    if (o != nullptr)
        setCellInt(o, 0, kind);
    return o;
}

// Sets the name but does not enter it for lookup; DeclareObject does both.
Object NewNamedObject(NameRecord *name, int32_t kind) {
    Block block = CurrentBlock();
    // An object of kind 6 belongs to the block of the nearest enclosing scope of kind 10 or 17, so
    // the search runs from the innermost level outwards. If it finds none, the current block
    // stays.
    if (kind == 6) {
        for (int32_t level = ScopeLevel(); level >= 0; --level) {
            Object scope = DisplayScope(level);
            if (objKind(scope) == 10 || objKind(scope) == 17) {
                block = getBlock(scope);
                break;
            }
        }
    }
    Object o = NewObject(block, kind);
    if (o != nullptr)
        setCellPtr(o, 1, name);
    return o;
}

Object DeclareObject(NameRecord *name, int32_t kind) {
    Object o = NewObject(CurrentBlock(), kind);
    setCellPtr(o, 1, name);
    InsertName(CurrentBlock(), o);
    return o;
}

// Copies every cell, the kind and the name included, so the target needs room for the source's
// kind. Cells that hold pointers then point to the same things in both objects.
void CopyObjectData(Object target, Object source) {
    std::memcpy(target, source, ObjectSize(objKind(source)));
}

Object CopyObject(Block block, Object object) {
    Object o = NewObject(block, objKind(object));
    if (o != nullptr)
        CopyObjectData(o, object);
    return o;
}

Object CopyObjectHere(Object object) { return CopyObject(CurrentBlock(), object); }

void DeclareHere(Object object) { InsertName(CurrentBlock(), object); }

namespace {
Object pendingTemplateParList = nullptr;
}

// A list still pending from an earlier call is replaced, so each list has to be attached or
// dropped before the next is made.
Object NewTemplateParList() {
    Object list = NewObject(CurrentBlock(), 27);
    setCellInt(list, 6, static_cast<int32_t>(getObjWord110(CurrentBlock())) - 1);
    pendingTemplateParList = list;
    return list;
}

Object PendingTemplateParList() { return pendingTemplateParList; }
void DropPendingTemplateParList() { pendingTemplateParList = nullptr; }

// Links both ways, the object to its list and the list's cell 7 to the object. Clearing the
// pending list afterwards keeps the next declaration from receiving it as well; with none pending
// the call does nothing.
void AttachTemplateParList(Object object) {
    if (pendingTemplateParList == nullptr)
        return;
    setTmplPar(object, pendingTemplateParList);
    setCellPtr(pendingTemplateParList, 7, object);
    pendingTemplateParList = nullptr;
}

TypeChain getType(Object o) {
    // An object of kind 24 passes the question on to the object in its cell 5. The limit of 1000
    // steps ends the walk even if such objects form a ring.
    for (int guard = 0; o != nullptr && objKind(o) == 24 && guard < 1000; ++guard)
        o = cellPtr<Cell>(o, 5);
    return asPtr<TpWord>(readAttribute(Attribute::Type, o, "getType"));
}
void setType(Object o, TypeChain type) {
    writeAttribute(Attribute::Type, o, fromPtr(type), "setType");
}

Block getBlock(Object o) { return asPtr<Cell>(readAttribute(Attribute::Block, o, "getBlock")); }
void setBlock(Object o, Block block) {
    writeAttribute(Attribute::Block, o, fromPtr(block), "setBlock");
}

int32_t getForward(Object o) { return asInt(readAttribute(Attribute::Forward, o, "getForward")); }
void setForward(Object o, int32_t value) {
    writeAttribute(Attribute::Forward, o, fromInt(value), "setForward");
}

// The neutral value is 5 rather than 0, so a null object matches none of the storages 1, 2 and 3
// that IsStaticOrLocal tests.
int32_t getStorage(Object o) {
    return asInt(readAttribute(Attribute::Storage, o, "getStorage", 5));
}
void setStorage(Object o, int32_t value) {
    writeAttribute(Attribute::Storage, o, fromInt(value), "setStorage");
}
int32_t getMode(Object o) { return asInt(readAttribute(Attribute::Mode, o, "getMode")); }

Object getOverload(Object o) {
    return asPtr<Cell>(readAttribute(Attribute::Overload, o, "getOverload"));
}
void setOverload(Object o, Object next) {
    writeAttribute(Attribute::Overload, o, fromPtr(next), "setOverload");
}

int32_t getInline(Object o) { return asInt(readAttribute(Attribute::Inline, o, "getInline")); }
void setInline(Object o, int32_t value) {
    writeAttribute(Attribute::Inline, o, fromInt(value), "setInline");
}

const char *getModName(Object o) {
    // An object of kind 1 or 3 with the FICT name, whose type starts with 18 and 38, takes the
    // module name of the object in the type's third word. Everything else reads its own attribute.
    if (o != nullptr && (objKind(o) == 1 || objKind(o) == 3) && getObjName(o) == FictName()) {
        TypeChain type = getType(o);
        if (type != nullptr && type[0] == 18 && type[1] == 38)
            return getModName(reinterpret_cast<Object>(type[2]));
    }
    return asPtr<const char>(readAttribute(Attribute::ModName, o, "getModName"));
}
void setModName(Object o, const char *name) {
    writeAttribute(Attribute::ModName, o, fromPtr(name), "setModName");
}

int32_t getOffset(Object o) { return asInt(readAttribute(Attribute::Offset, o, "getOffset")); }
void setOffset(Object o, int32_t offset) {
    writeAttribute(Attribute::Offset, o, fromInt(offset), "setOffset");
}

void *getSuspended(Object o) {
    return asPtr<void>(readAttribute(Attribute::Suspended, o, "getSuspended"));
}
void setSuspended(Object o, void *body) {
    writeAttribute(Attribute::Suspended, o, fromPtr(body), "setSuspended");
}

int32_t getNumPars(Object o) { return asInt(readAttribute(Attribute::NumPars, o, "getNumPars")); }
void setNumPars(Object o, int32_t count) {
    writeAttribute(Attribute::NumPars, o, fromInt(count), "setNumPars");
}

int32_t getEllipsis(Object o) {
    return asInt(readAttribute(Attribute::Ellipsis, o, "getEllipsis"));
}
void setEllipsis(Object o, int32_t value) {
    writeAttribute(Attribute::Ellipsis, o, fromInt(value), "setEllipsis");
}

int32_t getAccess(Object o) { return asInt(readAttribute(Attribute::Access, o, "getAccess")); }
void setAccess(Object o, int32_t access) {
    writeAttribute(Attribute::Access, o, fromInt(access), "setAccess");
}

// Kinds 7 and 8 answer through their block, and kind 14 with the owner of the object that its type
// refers to. For other kinds a missing owner is an ordinary null and not an error, so walks up the
// owners can end on it.
Object getOwner(Object o) {
    if (o == nullptr)
        return nullptr;
    int32_t kind = objKind(o);
    if (kind == 7 || kind == 8)
        return blockOwner(getBlock(o));
    if (kind == 14)
        return getOwner(reinterpret_cast<Object>(getType(o) != nullptr ? getType(o)[1] : 0));
    return asPtr<Cell>(readAttribute(Attribute::Owner, o, nullptr));
}
void setMembOwner(Object o, Object owner) {
    if (o != nullptr && (objKind(o) == 7 || objKind(o) == 8)) {
        // Without a block there is nowhere to store the owner, and the call has no effect.
        if (Block block = getBlock(o))
            setCellPtr(block, 3, owner);
        return;
    }
    writeAttribute(Attribute::Owner, o, fromPtr(owner), "setMembOwner");
}

Node *getDebugNode(Object o) {
    return asPtr<Node>(readAttribute(Attribute::DebugNode, o, "getDebugNode"));
}
void setDebugNode(Object o, Node *node) {
    writeAttribute(Attribute::DebugNode, o, fromPtr(node), "setDebugNode");
}

int32_t getFriends(Object o) { return asInt(readAttribute(Attribute::Friends, o, "getFriends")); }
// Takes no count: each call raises the number of friends by one.
void setFriends(Object o) {
    writeAttribute(Attribute::Friends, o, fromInt(getFriends(o) + 1), "setFriends");
}

// Friends are numbered from 1, and their indexes in the block start at the number of parameters.
// With 2 parameters, friend 1 is asked for at index 2 and friend 3 at index 4. An object without
// friends gives null silently, while a number out of range is an internal error.
Object getFriend(Object o, int32_t n) {
    int32_t count = getFriends(o);
    if (count == 0)
        return nullptr;
    if (n < 1 || n > count) {
        InternalErrorIn(nullptr, "incorrect friend number", "getFriend");
        return nullptr;
    }
    Object f = GiveObject(getNumPars(o) + n - 1, getBlock(o));
    if (f == nullptr)
        InternalErrorIn(nullptr, "incorrect index", "getFriend");
    return f;
}

Node *getExceptions(Object o) {
    return asPtr<Node>(readAttribute(Attribute::Exceptions, o, "getExceptions"));
}
int32_t getInitMode(Object o) {
    return asInt(readAttribute(Attribute::InitMode, o, "getInitMode"));
}
Object getTmplPar(Object o) {
    return asPtr<Cell>(readAttribute(Attribute::TmplPar, o, "getTmplPar"));
}
void setTmplPar(Object o, Object list) {
    writeAttribute(Attribute::TmplPar, o, fromPtr(list), "setTmplPar");
}
Object getTmplInfo(Object o) {
    return asPtr<Cell>(readAttribute(Attribute::TmplInfo, o, "getTmplInfo"));
}
void setTmplInfo(Object o, Object info) {
    writeAttribute(Attribute::TmplInfo, o, fromPtr(info), "setTmplInfo");
}
Object getAfter(Object o) { return asPtr<Cell>(readAttribute(Attribute::After, o, "getAfter")); }
void setAfter(Object o, Object companion) {
    writeAttribute(Attribute::After, o, fromPtr(companion), "setAfter");
}

int32_t getKind7Byte22(Object o) { return o != nullptr && objKind(o) == 7 ? getObjByte(o, 22) : 0; }

const char *getName(Object o) {
    NameRecord *name = o != nullptr ? getObjName(o) : nullptr;
    return name != nullptr ? name->text : nullptr;
}

// For the function kinds the answer is the companion object, which may be null; any other object
// stands for itself.
Object ResolveAlias(Object o) {
    if (o == nullptr)
        return nullptr;
    int32_t kind = objKind(o);
    bool function = (kind >= 6 && kind <= 8) || (kind >= 19 && kind <= 21);
    return function ? getAfter(o) : o;
}

Object FirstEnumerator(Object o) {
    return o != nullptr && objKind(o) == 13 ? cellPtr<Cell>(o, 10) : nullptr;
}
// An object of another kind comes back unchanged rather than as null, so a loop has to check for
// kind 14 itself to end.
Object NextEnumerator(Object o) {
    return o != nullptr && objKind(o) == 14 ? cellPtr<Cell>(o, 9) : o;
}

void *GetClassLayout(Object o) {
    Block block = o != nullptr ? getBlock(o) : nullptr;
    if (block == nullptr)
        return nullptr;
    // Cell 6 of the block caches the layout. A null result is stored as 0, so the next call asks
    // the hook again; with no hook installed the answer is whatever SetClassLayout left there.
    if (block[6] == 0 && ComputeClassLayout != nullptr)
        block[6] = reinterpret_cast<Cell>(ComputeClassLayout(o));
    return cellPtr<void>(block, 6);
}
void SetClassLayout(Object o, void *layout) {
    if (Block block = getBlock(o))
        setCellPtr(block, 6, layout);
}

// Gives the template information of a class only if it is a kind 26 record that names its
// template; every other case gives null.
Object ClassInstanceRecord(Object cls) {
    if (cls == nullptr || objKind(cls) != 9)
        return nullptr;
    Object info = getTmplInfo(cls);
    return info != nullptr && objKind(info) == 26 && info[InstanceTemplateCell] != 0 ? info
                                                                                     : nullptr;
}

Object getBlockOwnerOr(Object o) {
    Block block = getBlock(o);
    return block != nullptr ? blockOwner(block) : o;
}

// A null object counts as having no body. For others all the conditions must hold: bytes 24 and 35
// set, and a node in cell 3 without children. An object without a node therefore counts as having
// a body.
bool HasNoBody(Object o) {
    if (o == nullptr)
        return true;
    Node *node = reinterpret_cast<Node *>(o[3]);
    return getObjByte(o, 24) != 0 && getObjByte(o, 35) != 0 && node != nullptr &&
           node->firstChild == nullptr;
}

// Kind 0 acts as a wildcard and accepts any object with the FICT name.
bool IsPredefinedName(int32_t kind, Object o) {
    return o != nullptr && getObjName(o) == FictName() && (kind == 0 || objKind(o) == kind);
}

// The mark lives in byte 33 for kind 1 and in cell 8 for kind 5; other kinds are left alone.
void SetReferenced(Object o, int32_t value) {
    if (objKind(o) == 1)
        setObjByte(o, 33, value);
    else if (objKind(o) == 5)
        setCellInt(o, 8, value);
}

// Storage 3 qualifies at any level, storages 1 and 2 only inside an inner scope.
bool IsStaticOrLocal(Object o) {
    int32_t storage = getStorage(o);
    return storage == 3 || (!AtOuterLevel() && (storage == 1 || storage == 2));
}

// Tests the cheap signs first: kind 2 always counts, then a filled cell 7 of kind 1. Only after
// those does the class type decide, which may cause its layout to be computed.
bool HasInitialisation(Object o) {
    if (objKind(o) == 2)
        return true;
    if (objKind(o) != 1)
        return false;
    if (o[7] != 0)
        return true;
    TypeChain type = getType(o);
    if (type == nullptr)
        return false;
    // Moves only the local pointer past the qualifiers; the object's own type is not changed.
    SkipCV(&type);
    if (!IsClassCode(type[0]))
        return false;
    Object cls = reinterpret_cast<Object>(type[1]);
    if (FindConstructor(cls) == nullptr)
        return false;
    // A class that only the compiler's trivial default constructor builds (a C structure) leaves
    // a declaration without initialiser uninitialised: a jump may pass it.
    auto *layout = static_cast<ClassLayout *>(GetClassLayout(cls));
    // Without a layout or a default constructor in it, the constructor found above is enough to
    // count as initialisation.
    return layout == nullptr || layout->defaultConstructor == nullptr ||
           !HasNoBody(layout->defaultConstructor);
}

Object WithBody(Object o) { return HasNoBody(o) ? nullptr : o; }

bool HasDefinedClassFunction(Object o) {
    if (o == nullptr || (objKind(o) != 1 && objKind(o) != 2))
        return false;
    Object cls = ClassOfType(getType(o));
    auto *layout = cls != nullptr ? static_cast<ClassLayout *>(GetClassLayout(cls)) : nullptr;
    if (layout == nullptr)
        return false;
    // One function with a body is enough. A null entry passes HasNoBody as bodiless, so the layout
    // may leave any of the four unset.
    for (Object f : {layout->copyConstructor, layout->defaultConstructor, layout->assignment,
                     layout->destructor})
        if (!HasNoBody(f))
            return true;
    return false;
}

} // namespace kvfront
