// Constant values and their images: reading an image into a general_type, writing a value back
// as an image, finding the memory a value designates, and the text and stored forms.

#include "compiler/tree/ConstValues.h"

#include "compiler/base/numeric/x64.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/TreeMemory.h"
#include "compiler/tree/TreeText.h"
#include "compiler/tree/TypeQueries.h"
#include "compiler/tree/Verbalize.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace QOR::IRI {

namespace {

// The image is the address words (64 bytes with 8-byte pointers) followed by the bare node
// pointer, 72 bytes in all. It is built whole in a local buffer, so a smaller room cuts it off at
// a byte count without writing past dst. The room must not be negative, because it becomes a
// size_t; gtToCValue has returned before this for sizes of zero or less.
void writePointerImage(const general_type::ptr_inner &p, char *dst, int room) {
    char image[POINTER_IMAGE_SIZE];
    std::memcpy(image, p.words, sizeof p.words);
    Node *node = p.tree;
    std::memcpy(image + sizeof p.words, &node, sizeof node);
    std::memcpy(dst, image, std::size_t(std::min(room, POINTER_IMAGE_SIZE)));
}

void readPointerImage(general_type::ptr_inner &p, const char *src) {
    std::memcpy(p.words, src, sizeof p.words);
    Node *node;
    std::memcpy(&node, src + sizeof p.words, sizeof node);
    // The tree that p held is given up before it takes the node from the image, so p may already
    // hold a value.
    p.tree.destroy();
    p.tree.copy(node);
}

// The mask of a bit field of width w: all ones from 64 bits on, none for a zero width.
uint64_t bitFieldMask(int w) {
    // Both ends need their own case: shifting a 64-bit value by 64 is undefined, and a negative
    // width cannot be shifted by at all. In between, w = 3 gives (1 << 3) - 1 = 7.
    if (w <= 0)
        return 0;
    return w >= 64 ? ~uint64_t(0) : (uint64_t(1) << w) - 1;
}

char *interned(const char *text) { return PutIdent(text); }

const char *wordText(uintptr_t word) {
    return word != 0 ? reinterpret_cast<const char *>(word) : "";
}

// The shortest decimal text of up to 17 digits that reads back to the same double, so that a
// stored constant keeps every bit of its value (the sign of a zero and denormals included).
std::string realText(double v) {
    char text[64];
    for (int digits = 1; digits <= 17; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, v);
        double back = std::strtod(text, nullptr);
        // Comparing bytes rather than values tells -0 from 0. A NaN may not read back with the
        // same bits, so v != v ends the loop at the first try. As examples, 0.1 stops at one
        // digit, while 1/3 needs sixteen.
        if (std::memcmp(&back, &v, sizeof v) == 0 || v != v)
            break;
    }
    return text;
}

// A temporary block wins over the object, and its data begins 8 bytes after its start. Without a
// block the address lies in the object's stored image; the answer is null when there is no object
// or it has no image.
char *memoryOf(uintptr_t block, uintptr_t offset, uintptr_t object) {
    if (block != 0)
        return reinterpret_cast<char *>(block) + 8 + offset;
    auto *o = reinterpret_cast<SmallObject *>(object);
    char *stored = o != nullptr ? getCValue(o) : nullptr;
    return stored != nullptr ? stored + offset : nullptr;
}

std::string objectText(uintptr_t word) {
    auto *o = reinterpret_cast<SmallObject *>(word);
    return o != nullptr ? VerbalizeObject(o, false, false, false) : std::string();
}

} // namespace

general_type CValueToGT(TypeElem *type, char *mem, int off, SmallObject *obj, bool uninit) {
    general_type g;
    // An uninitialised value still gets its kind from the type, but its bytes are not read.
    if (uninit)
        g.status = GT_UNINITIALISED;
    char *p = mem + off;
    int n = getCValueSize(type);
    general_type::value_area &v = g._82.value;
    if (grpINTEGRAL(type)) {
        g.kind = CT_INTEGER;
        if (!uninit) {
            uint64_t x = 0;
            // The bytes 34 12 give 0x1234. Going through unsigned char keeps a byte of 0x80 or
            // more from sign-extending over the bits above it.
            for (int i = 0; i < std::min(n, 8); ++i)
                x |= uint64_t(static_cast<unsigned char>(p[i])) << (8 * i);
            v.integer = int64_t(x);
        }
    } else if (grpREAL(type)) {
        g.kind = CT_REAL;
        if (!uninit) {
            g.status = 1;
            std::memcpy(&v.real, p, sizeof v.real);
        }
    } else if (grpPOINTER(type) || grpREFERENCE(type)) {
        g.kind = grpPOINTER(type) ? CT_POINTER : CT_REFERENCE;
        if (!uninit) {
            g.status = 2;
            readPointerImage(g._82.ptr, p);
        }
    } else if (grpPTRMEMB(type)) {
        g.kind = CT_PTRMEMB;
        if (!uninit) {
            g.status = 2;
            std::memcpy(v.words, p, sizeof v.words);
        }
    } else if (grpNULLPTR(type)) {
        g.kind = CT_NULLPTR;
    } else if (grpCLASS(type) || grpARRAY(type)) {
        g.kind = CT_OBJECT;
        if (!uninit)
            g.status = 2;
        // An object value refers to its memory instead of copying it. With obj, later reads go
        // through that object's stored image. Without it, word 0 is the type and word 2 is mem -
        // 8, which undoes the 8 that memoryOf adds: mem 0x1008 and off 16 store 0x1000 and 16,
        // which lead back to 0x1018.
        v.words[0] =
            obj != nullptr ? reinterpret_cast<uintptr_t>(obj) : reinterpret_cast<uintptr_t>(type);
        v.words[1] = uintptr_t(intptr_t(off));
        v.words[2] = obj != nullptr ? 0 : reinterpret_cast<uintptr_t>(mem) - 8;
        if (grpUNION(type) && !uninit) {
            int32_t active;
            std::memcpy(&active, mem, sizeof active);
            v.words[3] = uintptr_t(intptr_t(active));
        }
    }
    return g;
}

int gtToCValue(general_type &value, TypeElem *type, char *dst, SmallObject *obj) {
    int n = getCValueSize(type);
    // The image keeps the node as a bare pointer, so the subtree is locked here. This happens even
    // when the size then proves to be zero or less and nothing is written.
    if (value.kind == CT_POINTER || value.kind == CT_REFERENCE)
        value._82.ptr.tree.lock();
    if (n <= 0)
        return n;
    general_type::value_area &v = value._82.value;
    switch (value.kind) {
    case CT_INTEGER: {
        if (obj != nullptr && obj->kind == ObBitField) {
            int w = getBitFieldSize(obj);
            // The value itself is changed, not just the image, so the caller sees the narrowed
            // number afterwards: 13 in a field of width 3 becomes 13 & 7 = 5. For a signed
            // declared type, x64ext then gets the index of the field's top bit, here 2.
            v.integer = int64_t(uint64_t(v.integer) & bitFieldMask(w));
            TypeElem *declared = getType(obj);
            if (w > 0 && w < 64 && declared != nullptr && grpSIGNED(declared)) {
                x64_t x = v.integer;
                x64ext(&x, w - 1);
                v.integer = x;
            }
        }
        auto x = uint64_t(v.integer);
        for (int i = 0; i < std::min(n, 8); ++i)
            dst[i] = char(x >> (8 * i));
        break;
    }
    case CT_REAL:
        std::memcpy(dst, &v.real, std::size_t(std::min(n, 8)));
        break;
    case CT_COMPLEX:
    case CT_PTRMEMB:
        std::memcpy(dst, &v, std::size_t(std::min(n, int(sizeof v))));
        break;
    case CT_POINTER:
    case CT_REFERENCE:
        writePointerImage(value._82.ptr, dst, n);
        break;
    case CT_OBJECT: {
        char *m = getMemoryStart(value);
        // Without memory to copy from, dst keeps its bytes, yet the size is still returned.
        if (m == nullptr)
            break;
        // The first four bytes of a union image hold the active member, taken from the value's
        // word 3 and not from the source memory. They are written after the move, because source
        // and target may overlap.
        if (grpUNION(type) && n >= 4) {
            auto active = int32_t(intptr_t(v.words[3]));
            std::memmove(dst + 4, m + 4, std::size_t(n - 4));
            std::memcpy(dst, &active, sizeof active);
        } else {
            std::memmove(dst, m, std::size_t(n));
        }
        break;
    }
    default:
        break;
    }
    return n;
}

char *getMemoryStart(general_type &value) {
    const uintptr_t *p = value._82.ptr.words;
    const uintptr_t *v = value._82.value.words;
    switch (value.kind) {
    case CT_POINTER:
    case CT_REFERENCE:
        // A pointer leads to memory through its temporary block or through a base object. Other
        // bases, such as a string, give null unless there is a block.
        if (p[7] != 0 || p[0] == GT_BASE_OBJECT)
            return memoryOf(p[7], p[2], p[0] == GT_BASE_OBJECT ? p[5] : 0);
        return nullptr;
    case CT_OBJECT:
        return memoryOf(v[2], v[1], v[2] != 0 ? 0 : v[0]);
    default:
        return nullptr;
    }
}

// The words are those of an object value moved up by one, since word 0 holds the kind. The stored
// form of a pointer keeps neither its block nor its byte offset, so it gives null here.
char *getMemoryStart(general_type_str &value) {
    if (value.words[0] != CT_OBJECT)
        return nullptr;
    return memoryOf(value.words[3], value.words[2], value.words[3] != 0 ? 0 : value.words[1]);
}

// The value must designate a union, which is not checked. An answer of 0 can also mean that there
// is no memory.
int32_t getActiveMember(general_type &value) {
    char *m = getMemoryStart(value);
    if (m == nullptr)
        return 0;
    int32_t active;
    std::memcpy(&active, m, sizeof active);
    return active;
}

general_type_str::general_type_str(const general_type &value) {
    words[0] = uintptr_t(value.kind);
    const general_type::value_area &v = value._82.value;
    const uintptr_t *p = value._82.ptr.words;
    switch (value.kind) {
    case CT_INTEGER: {
        char text[X64TOA_BUFFER_SIZE];
        x64_t x = v.integer;
        words[1] = reinterpret_cast<uintptr_t>(interned(x64toa(&x, text)));
        break;
    }
    case CT_REAL:
        words[1] = reinterpret_cast<uintptr_t>(interned(realText(v.real).c_str()));
        break;
    case CT_COMPLEX:
        words[1] = reinterpret_cast<uintptr_t>(interned(realText(v.complex[0]).c_str()));
        words[2] = reinterpret_cast<uintptr_t>(interned(realText(v.complex[1]).c_str()));
        break;
    case CT_POINTER:
    case CT_REFERENCE: {
        words[1] = p[0];
        words[2] = p[0] == GT_BASE_OBJECT || p[0] == GT_BASE_STRING ? p[5] : 0;
        // The low 32 bits of the word are read as a signed number, so 0xFFFFFFFC is stored as the
        // text "-4".
        std::string displacement = std::to_string(int32_t(uint32_t(p[1])));
        words[3] = reinterpret_cast<uintptr_t>(interned(displacement.c_str()));
        break;
    }
    case CT_PTRMEMB:
        words[1] = v.words[0];
        words[2] = v.words[1];
        break;
    case CT_OBJECT:
        for (int i = 0; i < 4; ++i)
            words[1 + i] = v.words[i];
        break;
    default:
        break;
    }
}

// An integer 42 prints as "int 42". A pointer whose base is neither an object nor a string prints
// its prefix alone, and kinds without a case, objects among them, give empty text.
std::string printGTS(general_type_str *value) {
    if (value == nullptr)
        return std::string();
    const uintptr_t *w = value->words;
    switch (w[0]) {
    case CT_INTEGER:
        return std::string("int ") + wordText(w[1]);
    case CT_REAL:
        return std::string("real ") + wordText(w[1]);
    case CT_COMPLEX:
        return std::string("complex ") + wordText(w[1]) + " + " + wordText(w[2]) + "i";
    case CT_POINTER:
    case CT_REFERENCE: {
        std::string text = w[0] == CT_POINTER ? "pointer " : "fixed variable ";
        if (w[1] == GT_BASE_OBJECT)
            return text + objectText(w[2]) + " + " + wordText(w[3]);
        if (w[1] == GT_BASE_STRING)
            return text + VerbalizeTree(reinterpret_cast<Node *>(w[2])) + " + " + wordText(w[3]);
        return text;
    }
    case CT_PTRMEMB:
        return objectText(w[1]) + "::(" + objectText(w[2]) + ")";
    case CT_NULLPTR:
        return "nullptr ";
    case CT_STRING:
        return "string ";
    default:
        return std::string();
    }
}

template <class Unit> std::string convertWideCharToChar(Unit *s, int n) {
    std::string text;
    for (int i = 0; i < n; ++i) {
        uint32_t c = s[i];
        if (c <= 0xFF) {
            text += char(c);
            continue;
        }
        char escape[16];
        std::snprintf(escape, sizeof escape, c <= 0xFFFF ? "\\u%04X" : "\\U%08X", unsigned(c));
        text += escape;
    }
    return text;
}

// The template body is visible only in this source file, so another unit type needs its own
// instantiation here to link.
template std::string convertWideCharToChar<unsigned short>(unsigned short *s, int n);
template std::string convertWideCharToChar<unsigned int>(unsigned int *s, int n);

} // namespace QOR::IRI
