// Type elements: the shared, hashed chains that every type of a tree is made of.
//
// A type is a reference to an element; the two low bits of the reference carry const (bit 0)
// and volatile (bit 1), so reading an element always goes through the reference with those bits
// cleared. Elements are entered in the tree's type table under a hash and never removed; the
// builders look a requested element up before making one, so that equal types of the shared
// kinds are the same element. This file holds the element header, the fundamental and modifier
// elements, the Btype handle and the table itself.
#pragma once

#include <cstdint>

namespace QOR::IRI {

// Kinds of type elements.
enum TypeTag : int32_t {
    TT_FUND = 0,
    TT_POINTER = 1,
    TT_REFERENCE = 2,
    TT_RREFERENCE = 3,
    TT_ARRAY = 4,
    TT_ENUM = 5,
    TT_CLASS = 6,
    TT_FUNC = 7,
    TT_PTRMEMB = 8,
    TT_ARRAY_NEW = 9,
    TT_ARRAY_PRE = 10,
    TT_TEMPL_PAR = 11,
    TT_NODE = 12,
    TT_QUAL = 13,
    TT_INST = 14,
    TT_INST_ID = 15,
    TT_AUTO = 16,
    TT_DECLTYPE = 17,
    TT_MEMSPEC = 18,
    TT_MODF = 19,
    TT_ENFOLDING = 20,
    TT_ENFOLDING_SHIFT = 21,
    TT_ENFOLDING_ELEM = 22,
    TT_CLOSURE = 23,
};

// Codes of the fundamental types.
enum TPCODE : int32_t {
    TP_NONE = 0,
    TP_VOID = 1,
    TP_CHAR = 2,
    TP_SCHAR = 3,
    TP_UCHAR = 4,
    TP_SHORT = 5,
    TP_USHORT = 6,
    TP_INT = 7,
    TP_UINT = 8,
    TP_LONG = 9,
    TP_ULONG = 10,
    TP_LLONG = 11,
    TP_ULLONG = 12,
    TP_BOOL = 13,
    TP_WCHAR = 14,
    TP_CHAR16 = 15,
    TP_CHAR32 = 16,
    TP_FLOAT = 17,
    TP_DOUBLE = 18,
    TP_LDOUBLE = 19,
    TP_BIT = 20,
    TP_CFLOAT = 21,
    TP_CDOUBLE = 22,
    TP_CLDOUBLE = 23,
    TP_NULLPTR = 24,
    TPCODE_COUNT = 25
};

// Qualifier bits carried in a type reference.
constexpr uintptr_t TYPE_QUAL_BITS = 3;

class TypeElem {
public:
    explicit TypeElem(TypeTag tag) : tag(tag) {}

    TypeTag getTag() const { return tag; }
    int getTagInt() const { return tag; }

    TypeTag tag;
    int32_t ir = -1;   // cached internal-representation code, -1 until set
    int32_t size = -1; // cached size in bits, -1 until set
    uint32_t hash = 0; // the hash the element was entered under
    TypeElem *higher = nullptr;
    TypeElem *lower = nullptr;
};

class FundType : public TypeElem {
public:
    explicit FundType(TPCODE code) : TypeElem(TT_FUND), code(code) { hash = uint32_t(code); }

    TPCODE code;
};

// A modifier layer: a qualifier set with bits above volatile (restrict, static) over an
// unqualified base that is never itself a modifier layer.
class ModfType : public TypeElem {
public:
    ModfType(TypeElem *base, unsigned quals) : TypeElem(TT_MODF), base(base), quals(quals) {}

    TypeElem *getType() const { return base; }
    unsigned getQuals() const { return quals; }

    TypeElem *base;
    unsigned quals;
};

struct Node;
struct SmallObject;
struct XSYM;
class Btype;

// Memory-space codes of a memory-space layer. The low four bits of a code name the processor
// kernel whose types description sizes the fundamental types under the layer.
enum MemSpec : int32_t { MS_NONE = 0, MS_DSP = 1, MS_UNKNOWN_ATTRIBUTE = 17 };

// The ref-qualifier of a member function type.
enum RefQualE : int32_t { RQ_NONE = 0, RQ_LVALUE = 1, RQ_RVALUE = 2 };

// The kinds whose first field is the next inner element.
class TypeWithBase : public TypeElem {
public:
    TypeWithBase(TypeTag tag, TypeElem *base) : TypeElem(tag), base(base) {}

    TypeElem *base;
};

class PointerType : public TypeWithBase {
public:
    explicit PointerType(TypeElem *base) : TypeWithBase(TT_POINTER, base) {}
};

class ReferenceType : public TypeWithBase {
public:
    explicit ReferenceType(TypeElem *base) : TypeWithBase(TT_REFERENCE, base) {}
};

class RReferenceType : public TypeWithBase {
public:
    explicit RReferenceType(TypeElem *base) : TypeWithBase(TT_RREFERENCE, base) {}
};

class ClosurePointerType : public TypeWithBase {
public:
    explicit ClosurePointerType(TypeElem *base) : TypeWithBase(TT_CLOSURE, base) {}
};

// An array by count, or a variable-length array whose dimension is a node.
class ArrayType : public TypeWithBase {
public:
    ArrayType(TypeElem *elem, int32_t count, bool vlaDerived)
        : TypeWithBase(TT_ARRAY, elem), count(count), vlaDerived(vlaDerived) {}
    ArrayType(TypeElem *elem, Node *dim)
        : TypeWithBase(TT_ARRAY, elem), dim(dim), flags(1), vlaDerived(true) {}

    int32_t count = 0;
    Node *dim = nullptr; // the dimension of a variable-length array
    uint8_t flags = 0;   // bit 0: variable-length (dim holds the dimension)
    bool vlaDerived;     // variable-length, or an array of such arrays
};

class EnumType : public TypeElem {
public:
    explicit EnumType(SmallObject *object) : TypeElem(TT_ENUM), object(object) {}

    SmallObject *object;
};

class ClassType : public TypeElem {
public:
    explicit ClassType(SmallObject *object) : TypeElem(TT_CLASS), object(object) {}

    SmallObject *object;
};

class FuncType : public TypeElem {
public:
    FuncType() : TypeElem(TT_FUNC) {}

    int32_t numPars = 0;
    TypeElem *ret = nullptr;
    bool ellipsis = false;
    bool isConst = false;
    bool isVolatile = false;
    uint32_t linkage = 0; // a Linkage
    uint32_t modifiers = 0;
    RefQualE refQual = RQ_NONE;
    Btype *pars = nullptr;      // numPars handles in tree memory
    Node *exceptions = nullptr; // the exception list (throw or noexcept), or null
    Node **defaults = nullptr;  // one default-argument node per parameter, or null
};

class PtrMembType : public TypeWithBase {
public:
    PtrMembType(TypeElem *member, TypeElem *cls) : TypeWithBase(TT_PTRMEMB, member), cls(cls) {}

    TypeElem *cls; // a class type, or a template parameter's type
};

class ArrayNewType : public TypeWithBase {
public:
    ArrayNewType(TypeElem *elem, Node *dim) : TypeWithBase(TT_ARRAY_NEW, elem), dim(dim) {}

    Node *dim;
};

class ArrayPreType : public TypeWithBase {
public:
    ArrayPreType(TypeElem *elem, Node *bound, TypeElem *calculated)
        : TypeWithBase(TT_ARRAY_PRE, elem), bound(bound), calculated(calculated) {}

    Node *bound;
    TypeElem *calculated; // the array type once the bound is known
};

class TemplParType : public TypeElem {
public:
    explicit TemplParType(SmallObject *object) : TypeElem(TT_TEMPL_PAR), object(object) {}

    SmallObject *object;
};

class NodeType : public TypeElem {
public:
    explicit NodeType(Node *node) : TypeElem(TT_NODE), node(node) {}

    Node *node;
};

class QualType : public TypeElem {
public:
    explicit QualType(Node *node) : TypeElem(TT_QUAL), node(node) {}

    Node *node;
};

class InstType : public TypeElem {
public:
    InstType(SmallObject *object, int32_t n, TypeElem **args)
        : TypeElem(TT_INST), object(object), numArgs(n), args(args) {}

    SmallObject *object;
    int32_t numArgs;
    TypeElem **args;
};

class InstIdType : public TypeElem {
public:
    InstIdType(XSYM *ident, int32_t n, TypeElem **args)
        : TypeElem(TT_INST_ID), ident(ident), numArgs(n), args(args) {}

    XSYM *ident;
    int32_t numArgs;
    TypeElem **args;
};

class AutoType : public TypeElem {
public:
    explicit AutoType(SmallObject *object) : TypeElem(TT_AUTO), object(object) {}

    SmallObject *object;
};

class DecltypeType : public TypeElem {
public:
    DecltypeType(Node *node, TypeElem *computed)
        : TypeElem(TT_DECLTYPE), node(node), computed(computed) {}

    Node *node;
    TypeElem *computed;
};

class MemSpecType : public TypeElem {
public:
    MemSpecType(TypeElem *base, MemSpec code) : TypeElem(TT_MEMSPEC), base(base), code(code) {}

    TypeElem *getType() const { return base; }
    MemSpec getMemSpec() const { return code; }

    TypeElem *base; // unqualified
    MemSpec code;
};

// A layer for an attribute the compiler does not know; the text belongs to its creator.
class UnknownAttributeType : public MemSpecType {
public:
    UnknownAttributeType(TypeElem *base, const char *text)
        : MemSpecType(base, MS_UNKNOWN_ATTRIBUTE), text(text) {}

    const char *text;
};

class EnfoldingType : public TypeWithBase {
public:
    explicit EnfoldingType(TypeElem *base) : TypeWithBase(TT_ENFOLDING, base) {}
};

// Kind 21, a pack shifted by value, or kind 22, element value of a pack type.
class EnfoldingTypeWithValue : public TypeWithBase {
public:
    EnfoldingTypeWithValue(TypeTag tag, TypeElem *base, int32_t value)
        : TypeWithBase(tag, base), value(value) {}

    int32_t value;
};

// Kind 22 over a pack object.
class PackElemType : public TypeElem {
public:
    PackElemType(SmallObject *object, int32_t index)
        : TypeElem(TT_ENFOLDING_ELEM), object(object), index(index) {}

    SmallObject *object;
    int32_t index;
};

// The element of a type reference, with the qualifier bits cleared.
inline TypeElem *typeElement(TypeElem *reference) {
    return reinterpret_cast<TypeElem *>(reinterpret_cast<uintptr_t>(reference) & ~TYPE_QUAL_BITS);
}

// A type without its top-level qualifiers: the element with the qualifier bits cleared and one
// modifier layer skipped. The default handle is the null handle.
class Btype {
public:
    Btype() = default;
    Btype(TypeElem *reference) : elem_(typeElement(reference)) {
        if (elem_ != nullptr && elem_->tag == TT_MODF)
            elem_ = static_cast<ModfType *>(elem_)->base;
    }

    operator TypeElem *() const { return elem_; }

private:
    TypeElem *elem_ = nullptr;
};

inline bool operator==(Btype a, Btype b) {
    return static_cast<TypeElem *>(a) == static_cast<TypeElem *>(b);
}

// The current tree's type table: 2001 buckets, each a binary tree of elements ordered by hash,
// elements of one hash forming a chain newest first.
class TypeHashTable {
public:
    // The newest element entered under h, or null.
    TypeElem *find(unsigned h);
    // Enters e under h (e takes the place of an element already entered under h) and answers e.
    TypeElem *put(TypeElem *e, unsigned h);
};

extern TypeHashTable hash_table;

// The next-older element of the same hash, or null.
TypeElem *next_chain(TypeElem *e);

// Dumps the subtree of e, or the whole table, through the tree's debug messages (level 4).
void printTypes(TypeElem *e, int indent);
void printTypesTable();

// The 25 fundamental elements of a new tree, entered under their codes, and their array of
// handles (indexed by code) stored in *out. Runs while the new tree is current.
void makeFundamentalTypes(Btype **out);
// Does nothing: the fundamental elements are made with the tree.
void makeFundamentalTypes();
// Gives the fundamental elements and their array back to the tree.
void destroyFundamentalTypes(Btype *types);
// The fundamental element of a code, found through the table; the null handle when there is
// none.
Btype getFundamentalType(TPCODE code);

} // namespace QOR::IRI
