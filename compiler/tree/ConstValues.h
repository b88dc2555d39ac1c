// Constant values: the general_type record of a value computed by the constant evaluator, its
// stored companion general_type_str, and the conversions between a value and the byte image
// (CValue) that a constant object keeps in tree memory.
//
// Images follow the host: an integer is its low bytes, least significant first; a real is the
// 8 bytes of the double; a pointer or reference is the pointer part (the words and the node of
// its locked subtree); a pointer to member is the value area; a class or array is its bytes.
#pragma once

#include "compiler/tree/NodeOps.h"
#include "compiler/tree/Object.h"

#include <cstdint>
#include <string>

namespace QOR::IRI {

class TypeElem;

// What a value is; the constant evaluator also throws these.
enum const_types : int32_t {
    CT_NONE = 0,
    CT_INTEGER = 1,
    CT_REAL = 2,
    CT_COMPLEX = 3,
    CT_POINTER = 4,
    CT_PTRMEMB = 5,
    CT_DEPENDENT = 6,
    CT_REFERENCE = 7,
    CT_OBJECT = 8, // a class or array object
    CT_NULLPTR = 9,
    CT_STRING = 13, // string initialisers of general_type_str only
};

// Status 3: no value is stored yet.
constexpr int32_t GT_UNINITIALISED = 3;

// Base kinds of an address.
constexpr uintptr_t GT_BASE_OBJECT = 12;
constexpr uintptr_t GT_BASE_STRING = 13;

struct general_type {
    // The address a pointer or reference designates. Words used here: 0 the base kind, 1 the
    // displacement shown in the text form, 2 the byte offset into the memory, 5 the base object
    // or node, 7 a temporary memory block (data 8 bytes after its start); the others belong to
    // the constant evaluator.
    struct ptr_inner {
        uintptr_t words[8] = {};
        shared_tree tree;
    };
    // Integer, real and complex values; for a pointer to member four words; for an object the
    // object (or the type of a temporary), the byte offset, the temporary block and a union's
    // active-member word.
    union value_area {
        int64_t integer;
        double real;
        double complex[2];
        uintptr_t words[4];
    };
    struct value_parts {
        value_area value = {};
        ptr_inner ptr;
    };

    const_types kind = CT_NONE;
    int32_t status = 0;
    value_parts _82;
};

// The sizes of the images of pointers and references, and of pointers to members.
constexpr int POINTER_IMAGE_SIZE = int(sizeof(uintptr_t) * 9);
constexpr int PTRMEMB_IMAGE_SIZE = int(sizeof(general_type::value_area));

// The stored form: word 0 the kind; texts are interned copies in tree memory.
struct general_type_str {
    general_type_str() = default;
    explicit general_type_str(const general_type &value);

    uintptr_t words[5] = {};
};

general_type CValueToGT(TypeElem *type, char *mem, int off, SmallObject *obj, bool uninit);
// Writes the image of value as type to dst (never more than the type's image size) and answers
// that size. obj is the object being initialised; a bit field masks the value to its width.
int gtToCValue(general_type &value, TypeElem *type, char *dst, SmallObject *obj);
char *getMemoryStart(general_type &value);
char *getMemoryStart(general_type_str &value);
int32_t getActiveMember(general_type &value);
std::string printGTS(general_type_str *value);

// Narrow text of n wide units; a unit above 0xFF is written as a \u or \U escape.
template <class Unit> std::string convertWideCharToChar(Unit *s, int n);

} // namespace QOR::IRI
