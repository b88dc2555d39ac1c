// Debug entries: the tree of source-level things a debugger must know (the unit, namespaces,
// functions, lexical blocks, variables, constants and types), owned and numbered by the unit's
// GlobalDebugInfo. An entry gets its number when it is first linked into the tree, so numbers
// follow linking order from 1; the root keeps 0. Entries refer to each other by number. The
// phase-1 dump writes the tree as text; the walk over it is iterative, so a tree of any depth
// dumps without deep recursion.

#pragma once

#include "compiler/base/memory/Allocator.h"
#include "compiler/base/memory/Memory.h"
#include "compiler/ici/CFG.h"
#include "compiler/ici/Handles.h"

#include <deque>
#include <ostream>
#include <string>

namespace QOR::FTB {
class FileTable;
}

namespace QOR::ICI {

class Function;
class Variable;

enum DebugKind : int {
#define DEBUG_KIND_ERROR(text)
#define DEBUG_KIND(enumerator, code, name) enumerator = code,
#include "compiler/ici/DebugNames.def"
#undef DEBUG_KIND
#undef DEBUG_KIND_ERROR
};

enum DebugVariableKind : int {
#define DEBUG_VARIABLE_KIND_ERROR(text)
#define DEBUG_VARIABLE_KIND(enumerator, code, name) enumerator = code,
#include "compiler/ici/DebugNames.def"
#undef DEBUG_VARIABLE_KIND
#undef DEBUG_VARIABLE_KIND_ERROR
};

enum BaseTypeEncoding : int {
#define BASE_TYPE_ENCODING_ERROR(text)
#define BASE_TYPE_ENCODING(enumerator, code, name) enumerator = code,
#include "compiler/ici/DebugNames.def"
#undef BASE_TYPE_ENCODING
#undef BASE_TYPE_ENCODING_ERROR
};

enum TypeModifier : int {
#define TYPE_MODIFIER_ERROR(text)
#define TYPE_MODIFIER(enumerator, code, name) enumerator = code,
#include "compiler/ici/DebugNames.def"
#undef TYPE_MODIFIER
#undef TYPE_MODIFIER_ERROR
};

enum DebugClassKind : int {
#define CLASS_KIND_ERROR(text)
#define CLASS_KIND(enumerator, code, name) enumerator = code,
#include "compiler/ici/DebugNames.def"
#undef CLASS_KIND
#undef CLASS_KIND_ERROR
};

// The names the dump writes; a value outside its enumeration gives the enumeration's error text.
const char *debugKindName(int kind);
const char *debugVariableKindName(int kind);
const char *baseTypeEncodingName(int encoding);
const char *typeModifierName(int modifier);
const char *debugClassKindName(int kind);

// No virtual destructor: entries live in the unit's arena and are never deleted.
class DebugEntry : public MMF::ArenaObject {
public:
    explicit DebugEntry(DebugKind kind) : kind(kind) {}
    DebugEntry(DebugKind kind, const std::string &entryName) : kind(kind), name(entryName) {}

    // The common line, then the class's own line where it has fields.
    virtual void dump(std::ostream &out, int depth);
    // This entry and its subtree, children one level deeper, first child first.
    void dumpTree(std::ostream &out, int depth);
    static void dumpOffset(std::ostream &out, int count);

    DebugEntry *firstChild = nullptr;
    DebugEntry *nextSibling = nullptr;
    DebugEntry *parent = nullptr;
    DebugKind kind;
    unsigned number = 0;
    std::string name;
};

class DebugCompileUnit : public DebugEntry {
public:
    DebugCompileUnit() : DebugEntry(dkCompilationUnit) {}
};

class DebugNamespace : public DebugEntry {
public:
    explicit DebugNamespace(const std::string &name) : DebugEntry(dkNamespace, name) {}
};

class DebugVariable : public DebugEntry {
public:
    // Comment numbers of the operations that store the variable, collected before the cursor.
    struct DebugNode {
        std::deque<unsigned> ops;
        std::deque<unsigned>::iterator cursor = ops.end();
    };

    explicit DebugVariable(const std::string &name) : DebugEntry(dkVariable, name) {}
    DebugVariable(const DebugVariable &) = delete;
    DebugVariable &operator=(const DebugVariable &) = delete;

    void dump(std::ostream &out, int depth) override;

    void startNewNode();
    void insertOperation(Operation *operation, bool front);
    void insertOpBack(InstIterator position);
    void insertOpFront(InstIterator position);
    void exitBackOp();

    Variable *object = nullptr;
    unsigned type = 0;
    DebugVariableKind variableKind = dvkNoKind;
    bool declaration = false;
    bool artificial = false;
    unsigned startScope = 0;
    std::string constValue;
    // Owned by the entry; the entries are never destroyed, so the nodes live for the run.
    std::deque<DebugNode *> nodes;
    int offset = 0;
    std::string label;
    // The variable's slot or register holds the object's address: a parameter passed by address,
    // or a variable-length array, whose slot keeps where its storage starts on the stack.
    bool indirect = false;
    // A local whose slot is larger than the object, which lies at the first address of the
    // slot that is a multiple of this alignment (in words); 0 when the slot's start is the
    // object's.
    int frameAlignment = 0;
};

class DebugFunction : public DebugEntry {
public:
    DebugFunction(const std::string &name, const std::string &functionLabel)
        : DebugEntry(dkFunction, name), label(functionLabel) {}
    void dump(std::ostream &out, int depth) override;

    Function *function = nullptr;
    std::string label;
    bool declared = false;
    bool isExtern = false;
    unsigned returnType = 0;
};

class DebugLexicalBlock : public DebugEntry {
public:
    explicit DebugLexicalBlock(MMF::Arena &arena) : DebugEntry(dkLexicalBlock), blocks(arena) {}
    void dump(std::ostream &out, int depth) override;

    unsigned lowPC = 0;
    unsigned highPC = 0;
    LabelList blocks;
};

class DebugBaseType : public DebugEntry {
public:
    explicit DebugBaseType(const std::string &name) : DebugEntry(dkBaseType, name) {}
    void dump(std::ostream &out, int depth) override;

    BaseTypeEncoding encoding = bteNoEncoding;
    int size = 0;
    int bitSize = 0;
    int bitOffset = 0;
};

class DebugTypeModifier : public DebugEntry {
public:
    DebugTypeModifier() : DebugEntry(dkTypeModifier) {}
    void dump(std::ostream &out, int depth) override;

    unsigned modifiedType = 0;
    TypeModifier modifier = tmNoModifier;
    int byteSize = 0;
    int arraySize = 0;
};

struct DebugEnumElem {
    DebugEnumElem(const std::string &n, const std::string &v) : name(n), value(v) {}
    std::string name;
    std::string value;
};

class DebugEnum : public DebugEntry {
public:
    DebugEnum(MMF::Arena &arena, const std::string &name)
        : DebugEntry(dkEnum, name), elements(arena) {}
    void dump(std::ostream &out, int depth) override;

    unsigned baseType = 0;
    ArenaList<DebugEnumElem> elements;
};

class DebugClass : public DebugEntry {
public:
    explicit DebugClass(const std::string &name) : DebugEntry(dkClass, name) {}
    void dump(std::ostream &out, int depth) override;

    DebugClassKind classKind = dctNoType;
    int size = 0;
    bool incomplete = false;
};

class DebugFunctionMember : public DebugEntry {
public:
    explicit DebugFunctionMember(const std::string &name) : DebugEntry(dkFunctionMember, name) {}
    void dump(std::ostream &out, int depth) override;

    Function *function = nullptr;
    std::string label;
    unsigned specification = 0;
    unsigned returnType = 0;
    bool isVirtual = false;
    bool isStatic = false;
    int accessibility = 0;
    int offsetVTable = 0;
    int offsetInVTable = 0;
};

class DebugMember : public DebugEntry {
public:
    explicit DebugMember(const std::string &name) : DebugEntry(dkMember, name) {}
    void dump(std::ostream &out, int depth) override;

    unsigned type = 0;
    bool isStatic = false;
    int offset = 0;
    int byteSize = 0;
    int bitSize = 0;
    int bitOffset = 0;
    std::string addressName;
};

class DebugBaseClassMember : public DebugEntry {
public:
    explicit DebugBaseClassMember(const std::string &name) : DebugEntry(dkBaseClassMember, name) {}
    void dump(std::ostream &out, int depth) override;

    unsigned type = 0;
    bool isVirtual = false;
    int offset = 0;
    int virtualBaseOffset = -1;
    int accessibility = 1;
};

class DebugFunctionType : public DebugEntry {
public:
    DebugFunctionType() : DebugEntry(dkFunctionType) {}
    void dump(std::ostream &out, int depth) override;

    unsigned returnType = 0;
};

class DebugTypedef : public DebugEntry {
public:
    explicit DebugTypedef(const std::string &name) : DebugEntry(dkTypedef, name) {}
    void dump(std::ostream &out, int depth) override;

    unsigned baseType = 0;
};

class DebugLabel : public DebugEntry {
public:
    explicit DebugLabel(const std::string &name) : DebugEntry(dkLabel, name) {}
    void dump(std::ostream &out, int depth) override;

    std::string label;
};

class DebugMemberPtr : public DebugEntry {
public:
    DebugMemberPtr() : DebugEntry(dkMemberPtr) {}
    void dump(std::ostream &out, int depth) override;

    int size = 0;
    bool function = false;
    unsigned pointedType = 0;
    unsigned containingClass = 0;
};

// The unit's debug information: file table, root entry and the entry counter.
class GlobalDebugInfo : public MMF::ArenaObject {
public:
    explicit GlobalDebugInfo(MMF::Arena &) {}

    // Returns the previous table.
    const FTB::FileTable *setFileTable(const FTB::FileTable *table);
    const FTB::FileTable *getFileTable() const { return fileTable_; }
    void setDebugEntryRoot(DebugEntry *root) { root_ = root; }
    DebugEntry *getDebugEntryRoot() const { return root_; }

    // parent's first child becomes e (callers use it while parent has none).
    void addDebugEntryChild(DebugEntry *parent, DebugEntry *e);
    void addDebugEntrySibling(DebugEntry *previous, DebugEntry *e);
    unsigned getNextDebugIndex() { return unsigned(++lastIndex_); }

    void dumpDebugInfo(std::ostream &out) const;

private:
    const FTB::FileTable *fileTable_ = nullptr;
    DebugEntry *root_ = nullptr;
    int lastIndex_ = 0;
};

} // namespace QOR::ICI
