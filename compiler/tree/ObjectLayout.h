// The object attribute layout as data: one entry per attribute of ObjectLayout.def, for the code
// that walks the layout as a whole (the tree image, the dumps, the layout's own tests).
#pragma once

#include "compiler/tree/Object.h"

#include <cstddef>

namespace QOR::IRI {

enum class AttrArea : uint8_t { Word, Extension };

enum class AttrValueKind : uint8_t { Flag, Number, Code, Pointer };

enum AttrNote : unsigned {
    AN_TESTNONE_GET = 1, // the getter passes the object through TestNone
    AN_TESTNONE_SET = 2, // the setter does
    AN_SHARED = 4,       // another attribute occupies the same bits
    AN_NAME = 8,         // the external-name use of a function's shared word
    AN_PAIR = 16,        // the nesting and frame-size use of that word
};

struct AttributeLayout {
    ObModeE kind;
    const char *family;
    const char *name;
    AttrArea area;
    int word;  // attribute word 0..14, or extension word 0..2
    int hibit; // -1 for a whole word
    int lobit; // -1 for a whole word
    AttrValueKind value;
    unsigned notes;
    // The named accessors, with the value as a raw word: a flag as 0 or 1, a number or code in
    // the low 32 bits, a pointer as its address. Null where the attribute has no such accessor.
    AttrWord (*get)(SmallObject *);
    void (*set)(SmallObject *, AttrWord);

    bool wholeWord() const { return hibit < 0; }
    int width() const { return wholeWord() ? int(sizeof(AttrWord) * 8) : hibit - lobit + 1; }
};

extern const AttributeLayout attributeLayout[];
extern const std::size_t attributeLayoutSize;

} // namespace QOR::IRI
