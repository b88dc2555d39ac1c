// Declared objects and their attribute words.
//
// Every declared entity of a translation unit is one SmallObject in tree memory: a small fixed
// head and fifteen attribute words whose meaning depends on the object's kind (ObModeE); a
// function object may own three extension words as well. Attributes are reached only through
// named accessors (ObjectAttributes.h), built on the bit-field primitives declared here.
//
// The words are pointer-sized, since many of them hold pointers; a bit field always lies in the
// low 32 bits of its word. An accessor of one kind's family used on an object of another kind is
// a fault of the caller: it writes the line "tyutuytuyt" on standard error and, in a build with
// assertions, stops there; otherwise the access goes ahead on the object's words.
#pragma once

#include <cstdint>
#include <functional>
#include <set>

namespace QOR::IRI {

struct Node;
struct XSYM;

// Object kinds. The name after Ob is the accessor family of the kind.
enum ObModeE : uint32_t {
    ObNone = 0,     // withdrawn object left as a placeholder; word 11 leads to its successor
    ObReserved = 1, // just reserved, its kind set right afterwards
    ObVar = 2,
    ObCnst = 3,
    ObVarMemb = 4,
    ObBitField = 5,
    ObFormPar = 6,
    ObFun = 7,
    ObFunMemb = 8,
    ObFunConv = 9,
    ObClass = 10,
    ObCmpd = 11,
    ObTypedef = 12,
    ObLabel = 13,
    ObEnum = 14,
    ObEnumConst = 15,
    ObNamsp = 16,
    ObUndefined = 17,       // a declaration that failed; no attributes
    ObRejectedFun = 18,     // layout of kind 7
    ObRejectedFunMemb = 19, // layout of kind 8
    ObRejectedFunConv = 20, // layout of kind 9
    ObUnused = 21,
    ObAcc = 22,
    ObBaseStub = 23,
    ObTemplInst = 24,
    ObTemplPars = 25,
    ObMou = 26,
    ObComp = 27,
    ObStaticAssert = 28,
    OB_MODE_COUNT
};

// Codes stored in attribute fields. The tree relies only on the values named here; a field holds
// whatever value of its width the front end writes.
enum StorageE : uint32_t {
    ST_NONE = 0,
    ST_AUTO = 1,
    ST_REGISTER = 2,
    ST_STATIC = 3, // also a static member or function
    ST_EXTERN = 4,
    ST_REFERENCE = 5, // what the by-kind query answers for reference objects
    ST_MEMBER = 6,    // what it answers for bit fields and anonymous-union members
    ST_VIRTUAL = 7,
    ST_NAMESPACE_DEFINITION = 9, // a definition at namespace scope without storage class
};

enum Access : uint32_t {
    AC_NONE = 0,
    AC_PUBLISHED = 1,
    AC_AUTOMATED = 2,
    AC_PUBLIC = 3,
    AC_PROTECTED = 4,
    AC_PRIVATE = 5,
    AC_INACCESSIBLE = 6,
};

enum Linkage : uint32_t { LK_NONE = 0, LK_CPP = 1, LK_C = 2 };

enum InitializerTag : uint32_t { IT_NONE = 0, IT_PARENTHESISED = 1 };

enum ClassMode : uint32_t { CM_NONE = 0, CM_UNION = 1, CM_STRUCT = 2, CM_CLASS = 3 };

// Specialisations of a function.
enum FuncSpec : uint32_t {
    FS_NONE = 0,
    FS_REGISTER_BANK = 1,
    FS_INTERRUPT_NAME = 2,
    FS_INTERRUPT_NUMBER = 3,
    FS_INTERRUPT_NAME_NUMBER = 4,
    FS_TASK = 5,
    FS_PRIORITY = 6,
};

// Specialisations of a variable.
enum VarSpec : uint32_t { VS_NONE = 0, VS_SPECIAL_FUNCTION_REGISTER = 1 };

// One attribute word.
using AttrWord = uintptr_t;

constexpr int ATTRIBUTE_WORDS = 15;
constexpr int EXTENSION_WORDS = 3;

struct SmallObject {
    // Every field starts zero, as in the zero-filled tree memory where objects are normally placed.
    SmallObject()
        : kind(), number(), ident(), hashChain(), backRef(), hidden(), usAttr(), words(),
          ext(nullptr) {}

    ObModeE kind;
    int32_t number; // creation number within the tree, from 1; 0 for one made outside a block
    XSYM *ident;
    SmallObject *hashChain; // next object of the same identifier in the block's hash chain
    Node *backRef;          // the node that defines the object; non-null exactly when defined
    SmallObject *hidden;    // non-null hides the object from name lookup
    Node *usAttr;           // the attribute-specifier nodes written on the declaration
    AttrWord words[ATTRIBUTE_WORDS];
    AttrWord *ext; // the extension words of a function, allocated on first use
};

// Objects in the order of their creation, for sets whose walks must not follow the addresses
// the tree's memory gave them. Objects made outside a block (numbered 0) fall back to identity.
struct CreationOrder {
    bool operator()(const SmallObject *a, const SmallObject *b) const {
        if (a->number != b->number)
            return a->number < b->number;
        return std::less<const SmallObject *>()(a, b);
    }
};
using ObjectsByCreation = std::set<SmallObject *, CreationOrder>;

// Bit-field primitives. A field is named by its highest bit and its width (at most 16) and lies
// in the low 32 bits of its word; bit 0 is the least significant.
extern const uint32_t Masks[17];
unsigned getf(AttrWord word, int hibit, int width);
// Bits of value above the width are dropped; bits outside the field are left alone.
void setf(AttrWord &word, int hibit, int width, int value);

// The kind check of every family accessor; see the file comment.
void CHECK(SmallObject *o, ObModeE expected);
// The check of the head-field accessors: nothing to check.
inline void CHECK0(SmallObject *) {}
// Called by the by-kind accessors for a kind without the attribute; does nothing.
inline void FAILURE(int) {}

unsigned GET(SmallObject *o, ObModeE expected, int word, int hibit, int width);
void SET(SmallObject *o, ObModeE expected, int word, int hibit, int width, int value);
AttrWord GETA(SmallObject *o, int word, ObModeE expected);
void SETA(SmallObject *o, int word, ObModeE expected, AttrWord value);

// The same on the extension words; every one allocates the words first (ALLOCE).
unsigned GETE(SmallObject *o, ObModeE expected, int word, int hibit, int width);
void SETE(SmallObject *o, ObModeE expected, int word, int hibit, int width, int value);
AttrWord GETEA(SmallObject *o, int word, ObModeE expected);
void SETEA(SmallObject *o, int word, ObModeE expected, AttrWord value);
// Places three zero words in the current tree when the object has none and expected is a
// function (kind 7); the test is on the accessor's expected kind.
void ALLOCE(SmallObject *o, ObModeE expected);

// The external-name word of a function is also the word of the pair maximal block nesting
// (bits 31-16) and frame size (bits 15-0). The two uses are never live at once: the word carries
// PAIR_WORD_TAG while it holds the pair, a name is refused while the pair is live and the pair
// while a name is stored (an assertion; without assertions the newer use replaces the older and
// each getter answers 0 or null for the use that is not live). A null name clears the word.
constexpr AttrWord PAIR_WORD_TAG = AttrWord(1) << (sizeof(AttrWord) * 8 - 1);
char *getNameWord(SmallObject *o, ObModeE expected, int word);
void setNameWord(SmallObject *o, ObModeE expected, int word, char *name);
unsigned getPairField(SmallObject *o, ObModeE expected, int word, int hibit, int width);
void setPairField(SmallObject *o, ObModeE expected, int word, int hibit, int width, int value);

// Head fields.
inline ObModeE getObMode(SmallObject *o) {
    CHECK0(o);
    return o->kind;
}
inline void setObMode(SmallObject *o, ObModeE kind) {
    CHECK0(o);
    o->kind = kind;
}
inline XSYM *getObXIdent(SmallObject *o) {
    CHECK0(o);
    return o->ident;
}
inline void setObXIdent(SmallObject *o, XSYM *ident) {
    CHECK0(o);
    o->ident = ident;
}
// The identifier's text, or null for an object without identifier.
const char *getObIdent(SmallObject *o);
inline void setObHashChain0(SmallObject *o) {
    CHECK0(o);
    o->hashChain = nullptr;
}
inline Node *getObBackRef(SmallObject *o) {
    CHECK0(o);
    return o->backRef;
}
inline void setObBackRef(SmallObject *o, Node *node) {
    CHECK0(o);
    o->backRef = node;
}
inline SmallObject *getObHidden(SmallObject *o) {
    CHECK0(o);
    return o->hidden;
}
inline void setObHidden(SmallObject *o, SmallObject *hidden) {
    CHECK0(o);
    o->hidden = hidden;
}
inline Node *getObUsAttr(SmallObject *o) {
    CHECK0(o);
    return o->usAttr;
}
inline void setObUsAttr(SmallObject *o, Node *attributes) {
    CHECK0(o);
    o->usAttr = attributes;
}

// Predicates.
inline bool objectDefined(SmallObject *o) { return o->backRef != nullptr; }
// Kinds 7 to 9 and the rejected function kinds 18 to 20.
bool isFunction(SmallObject *o);
inline bool isConversionFunction(SmallObject *o) { return o->kind == ObFunConv; }
// Follows placeholders (kind 0) through their origin links: the first object reached that is
// not a placeholder, or the last placeholder when its origin is null; null for null.
SmallObject *TestNone(SmallObject *o);

} // namespace QOR::IRI

#include "compiler/tree/ObjectAttributes.h"
