// Blocks with their object tables, the scope display and class friends and members.
//
// A block's object table keeps its objects in the order they were made: 50 slots inside the
// block, then 50-slot chunks made one ahead of need, pointed to from the block up to chunk 50 and
// chained through their last word after that, so a block has no limit and no slot ever moves.
// The display is a stack of 64 scope objects whose level 0 is the global scope.

#include "compiler/kvfront/driver/Messages.h"
#include "compiler/kvfront/tables/Lookup.h"
#include "compiler/kvfront/tables/NameTexts.h"
#include "compiler/kvfront/tables/SyntaxTree.h"
#include "compiler/kvfront/tables/Tables.h"
#include "compiler/kvfront/tables/TypeChains.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace kvfront {

namespace {

// Builds the blocks that hold objects and keeps track of which scope is open. NewBlock links its
// blocks into one chain that FreeAllBlocks later releases, getExtenderByNum appends an object to a
// block, and GiveObject finds it again by index. InitScopes has to run first. After that, opening,
// closing or stepping between scopes moves level and currentBlock together, so that currentBlock
// stays the block of display[level]. The class functions at the end walk a class's block, where
// the base entries come first and byte 36 of the class gives their number.
constexpr int chunkCells = ChunkSlots + 1; // the slots and the link to the next chunk
// The inline slots fill cells 9 to 58, cell 59 points to them, cells 60 to 109 point to chunks 1
// to 50, and the object count follows in cell 110.
constexpr int chunk0Cell = 9;
constexpr int chunk0PointerCell = 59;
constexpr int countCell = 110;

// The newest block. Cell 0 of a block leads to the next older one and cell 1 to the next newer
// one.
Block chainHead = nullptr;
Cell globalScope[8];
Object display[DisplayLevels];
int32_t level = 0;
Block currentBlock = nullptr;
// Position of the one backward walk that FirstBackward starts and NextBackward continues; a second
// walk started meanwhile would displace the first.
int32_t backwardCursor = -1;

Cell *newChunk() {
    auto *chunk = static_cast<Cell *>(std::calloc(chunkCells, sizeof(Cell)));
    if (chunk == nullptr)
        Fatal(8, "extended Object Table");
    return chunk;
}

// Chunk c of a block's object table, or none when it was not made.
Cell *ObjectChunk(Block block, int32_t c) {
    // Cells of the block reach chunks 0 to 50 directly. Chunk 52 is found from chunk 50 by
    // following two links, through chunk 51.
    if (c <= 50)
        return cellPtr<Cell>(block, chunk0PointerCell + c);
    Cell *chunk = cellPtr<Cell>(block, chunk0PointerCell + 50);
    for (int32_t i = 50; i < c && chunk != nullptr; ++i)
        chunk = cellPtr<Cell>(chunk, ChunkSlots);
    return chunk;
}

void pushScope(Object object) {
    // Level 0 is taken by the global scope, so the last usable index is DisplayLevels - 1 and the
    // check must come before the increment.
    if (level == DisplayLevels - 1)
        Fatal(17, "");
    display[++level] = object;
    currentBlock = getBlock(object);
}

bool isFunctionKind(int32_t kind) { return kind == 6 || kind == 7 || kind == 19 || kind == 20; }

void releaseBlockContents(Block block) {
    FreeUsingNamespaces(block);
    // A block made without a table has block[8] zero and is allocated with a different cell count,
    // so the chunk cells must not be read.
    if (block[8] == 0)
        return;
    // Chunks 51 and up can be reached only through the link in chunk 50, so they are freed before
    // the loop below frees chunk 50 itself.
    Cell *chained = cellPtr<Cell>(block, chunk0PointerCell + 50);
    for (chained = chained != nullptr ? cellPtr<Cell>(chained, ChunkSlots) : nullptr;
         chained != nullptr;) {
        Cell *next = cellPtr<Cell>(chained, ChunkSlots);
        std::free(chained);
        chained = next;
    }
    // Starts at 1 because chunk 0 lies inside the block and goes with it. Pointers to chunks that
    // were not made are null, which free accepts.
    for (int32_t c = 1; c <= 50; ++c)
        std::free(cellPtr<Cell>(block, chunk0PointerCell + c));
    // The suspended bodies and the class layout belong to later layers, which keep them in pool
    // memory that the run releases as a whole.
}

} // namespace

// The block starts zeroed, so its count is 0 and its chunk pointers are null. It becomes the new
// head of the chain, and the caller need not free it, since FreeAllBlocks will.
Block NewBlock(Object owner, bool withTable) {
    int cells = withTable ? BlockCells : BlockCellsWithoutTable;
    auto *block = static_cast<Cell *>(std::calloc(cells, sizeof(Cell)));
    if (block == nullptr)
        Fatal(8, "compiler tables");
    setCellPtr(block, 3, owner);
    if (withTable) {
        block[8] = 1;
        setCellPtr(block, chunk0PointerCell, &block[chunk0Cell]);
    }
    setCellPtr(block, 0, chainHead);
    if (chainHead != nullptr)
        setCellPtr(chainHead, 1, block);
    chainHead = block;
    return block;
}

Block NewTableBlock(Object object) {
    Block block = NewBlock(object, true);
    setCellPtr(object, 7, block);
    return block;
}

// Takes the block out of the chain from either end or the middle, then frees its chunks and the
// block itself. Neither the display nor currentBlock is adjusted, so the block must not belong to
// an open scope. The objects listed in the table are not freed here.
void DeleteBlock(Block block) {
    if (block == nullptr)
        return;
    Block previous = cellPtr<Cell>(block, 0);
    Block next = cellPtr<Cell>(block, 1);
    if (next != nullptr)
        setCellPtr(next, 0, previous);
    if (previous != nullptr)
        setCellPtr(previous, 1, next);
    if (chainHead == block)
        chainHead = previous;
    releaseBlockContents(block);
    std::free(block);
}

void FreeAllBlocks() {
    while (chainHead != nullptr) {
        // The link to the older block is read before the free. Neighbour links are not repaired,
        // because the whole chain goes.
        Block previous = cellPtr<Cell>(chainHead, 0);
        releaseBlockContents(chainHead);
        std::free(chainHead);
        chainHead = previous;
    }
    currentBlock = nullptr;
}

// Allocates an object of the given kind and appends it to the block's table. With no block, or a
// block without a table, the object is still returned but stands in no table, so GiveObject cannot
// find it.
Object getExtenderByNum(Block block, int32_t kind) {
    Object o = static_cast<Object>(TableAlloc(ObjectSize(kind)));
    if (block == nullptr || block[8] == 0)
        return o;
    int32_t n = static_cast<int32_t>(block[countCell]);
    int32_t c = n / ChunkSlots;
    Cell *chunk = ObjectChunk(block, c);
    if (chunk == nullptr) {
        InternalErrorIn(nullptr, "NULL Extender", "getExtenderByNum");
        return nullptr;
    }
    // Filling a chunk's last slot makes the next chunk: n = 49 makes chunk 1, and n = 2549 makes
    // chunk 51, linked from chunk 50. The chunk may exist already, because DropObjectsTo lowers
    // the count but keeps the chunks; replacing it would lose the old one.
    if ((n + 1) % ChunkSlots == 0 && n != 0 && ObjectChunk(block, c + 1) == nullptr) {
        Cell *next = newChunk();
        if (c + 1 <= 50)
            setCellPtr(block, chunk0PointerCell + c + 1, next);
        else
            setCellPtr(chunk, ChunkSlots, next);
    }
    setCellPtr(chunk, n - ChunkSlots * c, o);
    block[countCell] = n + 1;
    return o;
}

// Index 120 is slot 20 of chunk 2. An empty or missing table gives null quietly for any index,
// while a bad index into a filled table is reported as an internal error.
Object GiveObject(int32_t index, Block block) {
    if (block == nullptr || block[8] == 0 || block[countCell] == 0)
        return nullptr;
    if (index < 0 || static_cast<Cell>(index) >= block[countCell]) {
        InternalErrorIn(nullptr, "incorrect index", "GiveObject");
        return nullptr;
    }
    return cellPtr<Cell>(ObjectChunk(block, index / ChunkSlots), index % ChunkSlots);
}

Object GiveObject2(int32_t index, Block block) { return GiveObject(index, block); }

Object LastObject(Block block) {
    int32_t count = static_cast<int32_t>(getObjWord110(block));
    return count > 0 ? GiveObject(count - 1, block) : nullptr;
}

Object LastObjectOfBlock() { return LastObject(currentBlock); }

// With three objects the walk gives indexes 2, 1 and 0, then null. The cursor is only an index and
// currentBlock is read again at each step, so the scope must not change during the walk.
Object FirstBackward() {
    backwardCursor = static_cast<int32_t>(getObjWord110(currentBlock));
    return NextBackward();
}

Object NextBackward() {
    if (--backwardCursor < 0)
        return nullptr;
    return GiveObject(backwardCursor, currentBlock);
}

// Removes objects from the end of the current block, up to and including the given one. It stops
// early, leaving the entry in place, at an object that has a name or is of a kind other than 6 and
// 22. Only the count goes down, so later objects reuse the slots.
void DropObjectsTo(Object object) {
    Block block = currentBlock;
    if (block == nullptr || block[8] == 0)
        return;
    // A parameter scope and the function type made from its list share one block: it goes once.
    std::vector<Block> deleted;
    while (block[countCell] > 0) {
        Object last = LastObject(block);
        if (objKind(last) == 22) {
            --block[countCell];
        } else if (last == object) {
            --block[countCell];
            return;
        } else if (getObjName(last) != nullptr || objKind(last) != 6) {
            return;
        } else {
            Block own = getBlock(last);
            // The list is only compared by address, so keeping pointers to deleted blocks in it
            // does no harm.
            if (std::find(deleted.begin(), deleted.end(), own) == deleted.end()) {
                deleted.push_back(own);
                DeleteBlock(own);
            }
            --block[countCell];
        }
    }
}

// Makes a parameter block from the objects of source, up to its first entry of kind 6. The copies
// are new objects of kind 5, entered by name in the new block.
Block NewParamBlock(Object owner, Block source) {
    Block block = NewBlock(owner, source == nullptr || source[8] != 0);
    int32_t count = static_cast<int32_t>(getObjWord110(source));
    for (int32_t i = 0; i < count; ++i) {
        Object from = GiveObject(i, source);
        if (objKind(from) == 6)
            break;
        Object to = NewObject(block, 5);
        setCellPtr(to, 1, getObjName(from));
        InsertName(block, to);
        to[5] = from[5];
        setCellPtr(to, 6, CopyType(cellPtr<TpWord>(from, 6)));
        to[7] = from[7];
        // Cell 8 starts at zero whatever the source held, as CloseFunctionScope gives warning 154
        // by this cell and must judge the copy on its own.
        to[8] = to[9] = to[10] = 0;
    }
    return block;
}

// Drops the old chain without freeing it, so FreeAllBlocks must have run before a second call. The
// global scope object is static storage and stands in no block's table.
void InitScopes() {
    chainHead = nullptr;
    std::memset(globalScope, 0, sizeof globalScope);
    globalScope[0] = 10;
    level = 0;
    display[0] = globalScope;
    currentBlock = NewBlock(nullptr, true);
    setCellPtr(globalScope, 5, currentBlock);
}

void NewScope(int32_t kind) {
    if (kind != 6 && kind != 10 && kind != 17)
        IncorrectMode("NewScope");
    // The scope's record is made before pushScope, while currentBlock is still the enclosing
    // block.
    Object scope = NewNamedObject(nullptr, kind);
    // Inside a scope without a block (the body of the stand-in for a refused member) the new
    // scope's record stands in a block of its own.
    if (scope == nullptr)
        scope = NewObject(NewBlock(nullptr, true), kind);
    Block block = NewBlock(nullptr, true);
    setBlock(scope, block);
    if (kind == 6) {
        scope[5] = scope[6] = 0;
        setObjByte(scope, 28, 0);
        setObjByte(scope, 29, 0);
        setObjByte(scope, 30, 1);
        setObjByte(scope, 31, 0);
        setObjByte(scope, 32, 0);
        setObjByte(scope, 33, 1);
        scope[11] = scope[12] = scope[13] = scope[14] = scope[15] = 0;
    }
    pushScope(scope);
}

void PushScope(Object object) { pushScope(object); }

// Closes the innermost scope and returns its object, whose block stays allocated. Unless the scope
// is of kind 9 or 17, its labels move to the enclosing block, so they climb scope by scope until
// CloseFunctionScope checks them.
Object PopScope() {
    if (level == 0)
        Fatal(18, "");
    Object closed = display[level];
    Block closedBlock = currentBlock;
    --level;
    // This must come before the label loop, because the copies are meant for the enclosing block.
    currentBlock = getBlock(display[level]);
    if (objKind(closed) == 9 || objKind(closed) == 17)
        return closed;
    int32_t count = static_cast<int32_t>(getObjWord110(closedBlock));
    for (int32_t i = 0; i < count; ++i) {
        Object label = GiveObject(i, closedBlock);
        if (objKind(label) != 12)
            continue;
        Object copy = CopyObjectHere(label);
        copy[2] = 0;
        InsertName(currentBlock, copy);
        // Kind 0 retires the old entry: its slot stays, so the indexes of the others hold, and the
        // loops that select by kind pass over it.
        setObjKind(label, 0);
        Node *statement = cellPtr<Node>(label, 6);
        // The statement node still refers to the old label and is turned to the copy.
        if (statement != nullptr && statement->kind == 39)
            SetNodeObject(statement, copy, false);
    }
    return closed;
}

// Reports on the objects of a function scope, then leaves it. Unlike PopScope it moves no labels
// outward. For scopes that isFunctionKind rejects it only steps down a level.
void CloseFunctionScope(int flag) {
    Object function = display[level];
    if (isFunctionKind(objKind(function))) {
        std::string functionText;
        // The function's text is built at the first message and kept, so a function without
        // messages does not pay for it.
        auto textOfFunction = [&]() -> const char * {
            if (functionText.empty())
                functionText = ObjectNameText(function);
            return functionText.c_str();
        };
        int32_t count = static_cast<int32_t>(getObjWord110(currentBlock));
        for (int32_t i = 0; i < count; ++i) {
            Object o = GiveObject(i, currentBlock);
            NameRecord *name = getObjName(o);
            if (name == nullptr)
                continue;
            switch (objKind(o)) {
            case 1:
                if (getObjByte(o, 33) == 0 && name != FictName())
                    Warning(o[7] != 0 ? 153 : 159, nullptr, name->text, textOfFunction());
                break;
            case 5:
                // Parameters are reported only when the caller asks with flag and the function has
                // a name.
                if (o[8] == 0 && flag != 0 && getObjName(function) != nullptr)
                    Warning(154, nullptr, name->text, textOfFunction());
                break;
            case 12:
                if (o[5] == 0)
                    Error(152, nullptr, name->text, textOfFunction());
                break;
            default:
                break;
            }
        }
    }
    if (level == 0)
        Fatal(18, "");
    --level;
    currentBlock = getBlock(display[level]);
}

// Closes as many scopes as cell 2 of the current block counts.
void ClosePendingScopes() {
    int32_t n = static_cast<int32_t>(currentBlock[2]);
    // The count is read and cleared first, because currentBlock changes with the first scope
    // closed.
    currentBlock[2] = 0;
    for (int32_t i = 0; i < n; ++i) {
        Object scope = display[level];
        // The hook runs while the class is still on the display, and only if the class belongs to
        // the owner of the scope just outside it. The level test guards the access to level - 1.
        if (objKind(scope) == 9 && CompleteMemberClass != nullptr && level > 0 &&
            getOwner(scope) == blockOwner(getBlock(display[level - 1])))
            CompleteMemberClass(scope);
        CloseFunctionScope(1);
    }
}

// Steps outward without clearing the display entry, so that LevelUp can return to it. A scope
// pushed in between would overwrite that entry.
void LevelDown() {
    if (level > 0)
        currentBlock = getBlock(display[--level]);
}

void LevelUp() {
    if (level < DisplayLevels - 1 && display[level + 1] != nullptr)
        currentBlock = getBlock(display[++level]);
}

Object CurrentScope() { return display[level]; }

Object DisplayScope(int32_t at) {
    if (at < 0 || at > level) {
        InternalErrorIn(nullptr, "incorrect level number", "DisplayScope");
        return nullptr;
    }
    return display[at];
}

int32_t ScopeLevel() { return level; }
Block CurrentBlock() { return currentBlock; }
bool AtOuterLevel() { return level == 0; }
bool InClassScope() { return objKind(display[level]) == 9; }

Object FindClassScope() {
    for (int32_t at = level; at >= 1; --at)
        if (objKind(display[at]) == 9)
            return display[at];
    return nullptr;
}

// The kinds differ from those of isFunctionKind: 8 and 21 count here, 19 does not. Level 0 is not
// looked at.
Object FindFunctionScope() {
    for (int32_t at = level; at >= 1; --at) {
        int32_t kind = objKind(display[at]);
        if (kind == 6 || kind == 7 || kind == 8 || kind == 20 || kind == 21)
            return display[at];
    }
    return nullptr;
}

bool InNamespaceScope() {
    int32_t kind = objKind(display[level]);
    // A class directly in the global scope counts too, but not a class at a deeper level.
    return level == 0 || kind == 17 || (kind == 9 && level == 1);
}

Object CurrentBlockOwner() { return blockOwner(getBlock(display[level])); }

Object BlockOwnerOf(Object o) {
    return objKind(o) == 7 || objKind(o) == 8 ? blockOwner(getBlock(o)) : nullptr;
}

// When the open class has this name, the name is looked up again from the enclosing scope and that
// result is returned, so it need not be the object on the display. The result is null if the
// lookup finds something other than a class.
Object CurrentClassIs(NameRecord *name) {
    Object scope = display[level];
    if (objKind(scope) != 9 || getObjName(scope) != name || level == 0)
        return nullptr;
    int32_t status = 0;
    Object found = LookupWithNamespaces(getBlock(display[level - 1]), name, 3, &status);
    return found != nullptr && objKind(found) == 9 ? found : nullptr;
}

Block EnclosingClassOfMember() {
    int32_t kind = objKind(display[level]);
    if ((kind == 6 || kind == 7) && level > 0 && objKind(display[level - 1]) == 9)
        return getBlock(display[level - 1]);
    return nullptr;
}

Object FirstDataMember(Object cls) {
    Block block = getBlock(cls);
    int32_t count = static_cast<int32_t>(getObjWord110(block));
    // Starting at the base count skips the base entries at the front of the block.
    for (int32_t i = getObjByte(cls, 36); i < count; ++i) {
        Object o = GiveObject(i, block);
        if (objKind(o) == 3 || objKind(o) == 4)
            return o;
    }
    return nullptr;
}

// Cell 0 of the friend table holds the count less one, and friends stand from cell 1 on. The first
// friend finds -1, goes to cell 1 and leaves 0. A friend that has a block is recorded as that
// block's owner. Duplicates are not looked for, so a repeated friend takes another entry.
void AddClassFriend(Object afriend, Object cls) {
    Block friendBlock = getBlock(afriend);
    Object entry = friendBlock != nullptr ? blockOwner(friendBlock) : afriend;
    Cell *table = cellPtr<Cell>(cls, 14);
    if (table == nullptr) {
        table = static_cast<Cell *>(std::calloc(MaxClassFriends + 1, sizeof(Cell)));
        if (table == nullptr)
            Fatal(8, "friends tables");
        // The zero left by calloc would read as one friend, so an empty table needs -1.
        setCellInt(table, 0, -1);
        setCellPtr(cls, 14, table);
    }
    int32_t last = cellInt(table, 0);
    // last + 1 is the present count. A friend beyond the limit is reported and not stored.
    if (last + 1 >= MaxClassFriends) {
        Error(52, nullptr, getName(entry) != nullptr ? getName(entry) : "");
        return;
    }
    setCellInt(table, 0, last + 1);
    setCellPtr(table, last + 2, entry);
}

int32_t getClassNumFriends(Object cls) {
    if (cls == nullptr) {
        InternalErrorIn(nullptr, "NULL pointer to class", "getClassNumFriends");
        return 0;
    }
    Cell *table = cellPtr<Cell>(cls, 14);
    return table != nullptr ? cellInt(table, 0) + 1 : 0;
}

Object getClassFriend(Object cls, int32_t n) {
    if (cls == nullptr) {
        InternalErrorIn(nullptr, "NULL pointer to class", "getClassFriend");
        return nullptr;
    }
    Cell *table = cellPtr<Cell>(cls, 14);
    if (table == nullptr) {
        InternalErrorIn(nullptr, "NO friends in class", "getClassFriend");
        return nullptr;
    }
    // Friends are numbered from 1, which is also their cell, as cell 0 holds the counter.
    if (n < 1 || n > cellInt(table, 0) + 1) {
        InternalErrorIn(nullptr, "incorrect friend number", "getClassFriend");
        return nullptr;
    }
    return cellPtr<Cell>(table, n);
}

void GrantToMembers(Object cls, Object object) {
    Block block = getBlock(cls);
    int32_t count = static_cast<int32_t>(getObjWord110(block));
    for (int32_t i = getObjByte(cls, 36); i < count; ++i) {
        Object member = GiveObject(i, block);
        if ((objKind(member) == 7 || objKind(member) == 8) && AddFunctionFriend != nullptr)
            AddFunctionFriend(member, object);
    }
}

void GrantFriendsToMembers(Object cls) {
    int32_t friends = getClassNumFriends(cls);
    for (int32_t n = 1; n <= friends; ++n)
        GrantToMembers(cls, getClassFriend(cls, n));
}

// Mode 1 passes the class's own members to the callback, and mode 0 goes on to the members of its
// bases, recursively. Mode 3 passes the direct bases, and mode 4 each base followed by its own
// bases. A callback returning 0 ends the whole walk with 0; a full walk gives 1. Repeated bases
// are not filtered: if D has bases B and A, and B has base A, mode 4 on D gives B, A, A.
int ProcessClass(Object cls, int mode, ClassCallback callback) {
    if (cls == nullptr || objKind(cls) != 9)
        return 0;
    Block block = getBlock(cls);
    int32_t bases = getObjByte(cls, 36);
    int32_t count = static_cast<int32_t>(getObjWord110(block));
    if (mode == 0 || mode == 1) {
        for (int32_t i = bases; i < count; ++i) {
            Object entry = GiveObject(i, block);
            // An entry of kind 27 stands for the object in its cell 7, which is handled in its
            // place.
            if (objKind(entry) == 27)
                entry = cellPtr<Cell>(entry, 7);
            if (entry == nullptr)
                continue;
            switch (objKind(entry)) {
            case 0:
            case 2:
            case 11:
            case 13:
            case 14:
            case 18:
            case 19:
            case 20:
            case 21:
            case 22:
            case 26:
            case 28:
                break;
            case 3:
            case 4:
            case 8:
            case 9:
            case 24:
            case 25:
                if (callback(entry) == 0)
                    return 0;
                break;
            case 7:
                if (callback(entry) == 0)
                    return 0;
                ++i; // the member function's companion object
                break;
            case 6:
                if (getObjName(entry) == nullptr)
                    break;
                [[fallthrough]];
            default:
                InternalErrorIn(nullptr, "incorrect mode", "ProcessClass");
                return 0;
            }
        }
        if (mode == 1)
            return 1;
    }
    for (int32_t i = 0; i < bases; ++i) {
        Object base = GiveObject(i, block);
        if (mode == 0 || mode == 2) {
            if (ProcessClass(base, mode, callback) != 1)
                return 0;
        } else if (mode == 3 || mode == 4) {
            if (callback(base) == 0)
                return 0;
            if (mode == 4 && ProcessClass(base, 4, callback) == 0)
                return 0;
        }
    }
    return 1;
}

// A class counts as derived from itself, also when two objects share one block. Otherwise the
// bases are searched depth first, and a null argument gives false.
bool IsDerivedFrom(Object derived, Object base) {
    if (derived == nullptr || base == nullptr)
        return false;
    Block baseBlock = getBlock(base);
    if (derived == base || (baseBlock != nullptr && getBlock(derived) == baseBlock))
        return true;
    Block block = getBlock(derived);
    int32_t bases = getObjByte(derived, 36);
    for (int32_t i = 0; i < bases; ++i) {
        Object entry = GiveObject(i, block);
        if (objKind(entry) == 9 && IsDerivedFrom(entry, base))
            return true;
    }
    return false;
}

} // namespace kvfront
