// Objects: the bit-field primitives on attribute words, the kind check of the family accessors,
// the extension words of functions and the shared external-name word.

#include "compiler/tree/Object.h"

#include "compiler/tree/Ident.h"
#include "compiler/tree/TreeMemory.h"

#include <cassert>
#include <cstdio>

namespace QOR::IRI {

static_assert(sizeof(AttrWord) == 8, "the pair tag of the external-name word needs 64-bit words");

const uint32_t Masks[17] = {0x0,   0x1,   0x3,   0x7,   0xF,    0x1F,   0x3F,   0x7F,  0xFF,
                            0x1FF, 0x3FF, 0x7FF, 0xFFF, 0x1FFF, 0x3FFF, 0x7FFF, 0xFFFF};

namespace {

int lowBit(int hibit, int width) {
    assert(width >= 1 && width <= 16 && hibit - width + 1 >= 0 && hibit <= 31);
    return hibit - width + 1;
}

AttrWord &attributeWord(SmallObject *o, int word) {
    assert(word >= 0 && word < ATTRIBUTE_WORDS);
    return o->words[word];
}

// The extension word, or null when the object has none (only function accessors allocate them).
AttrWord *extensionWord(SmallObject *o, ObModeE expected, int word) {
    assert(word >= 0 && word < EXTENSION_WORDS);
    ALLOCE(o, expected);
    assert(o->ext != nullptr && "extension words belong to functions");
    return o->ext != nullptr ? &o->ext[word] : nullptr;
}

[[maybe_unused]] bool nameLive(AttrWord w) { return w != 0 && (w & PAIR_WORD_TAG) == 0; }
[[maybe_unused]] bool pairLive(AttrWord w) { return (w & PAIR_WORD_TAG) != 0 && uint32_t(w) != 0; }

} // namespace

unsigned getf(AttrWord word, int hibit, int width) {
    int lo = lowBit(hibit, width);
    return unsigned((word >> lo) & Masks[width]);
}

void setf(AttrWord &word, int hibit, int width, int value) {
    int lo = lowBit(hibit, width);
    AttrWord mask = AttrWord(Masks[width]) << lo;
    word = (word & ~mask) | ((AttrWord(unsigned(value)) << lo) & mask);
}

void CHECK(SmallObject *o, ObModeE expected) {
    if (o->kind == expected)
        return;
    std::fputs("tyutuytuyt\n", stderr);
    assert(!"an accessor of one object kind was used on an object of another kind");
}

unsigned GET(SmallObject *o, ObModeE expected, int word, int hibit, int width) {
    CHECK(o, expected);
    return getf(attributeWord(o, word), hibit, width);
}

void SET(SmallObject *o, ObModeE expected, int word, int hibit, int width, int value) {
    CHECK(o, expected);
    setf(attributeWord(o, word), hibit, width, value);
}

AttrWord GETA(SmallObject *o, int word, ObModeE expected) {
    CHECK(o, expected);
    return attributeWord(o, word);
}

void SETA(SmallObject *o, int word, ObModeE expected, AttrWord value) {
    CHECK(o, expected);
    attributeWord(o, word) = value;
}

void ALLOCE(SmallObject *o, ObModeE expected) {
    if (o->ext != nullptr || expected != ObFun)
        return;
    o->ext = static_cast<AttrWord *>(place_forever(EXTENSION_WORDS * sizeof(AttrWord)));
}

unsigned GETE(SmallObject *o, ObModeE expected, int word, int hibit, int width) {
    CHECK(o, expected);
    AttrWord *w = extensionWord(o, expected, word);
    return w != nullptr ? getf(*w, hibit, width) : 0;
}

void SETE(SmallObject *o, ObModeE expected, int word, int hibit, int width, int value) {
    CHECK(o, expected);
    if (AttrWord *w = extensionWord(o, expected, word))
        setf(*w, hibit, width, value);
}

AttrWord GETEA(SmallObject *o, int word, ObModeE expected) {
    CHECK(o, expected);
    AttrWord *w = extensionWord(o, expected, word);
    return w != nullptr ? *w : 0;
}

void SETEA(SmallObject *o, int word, ObModeE expected, AttrWord value) {
    CHECK(o, expected);
    if (AttrWord *w = extensionWord(o, expected, word))
        *w = value;
}

char *getNameWord(SmallObject *o, ObModeE expected, int word) {
    AttrWord w = GETA(o, word, expected);
    assert(!pairLive(w) && "the external name is read while the word holds nesting and frame size");
    return (w & PAIR_WORD_TAG) != 0 ? nullptr : reinterpret_cast<char *>(w);
}

void setNameWord(SmallObject *o, ObModeE expected, int word, char *name) {
    assert((name == nullptr || !pairLive(GETA(o, word, expected))) &&
           "an external name is stored while the word holds nesting and frame size");
    SETA(o, word, expected, reinterpret_cast<AttrWord>(name));
}

unsigned getPairField(SmallObject *o, ObModeE expected, int word, int hibit, int width) {
    AttrWord w = GETA(o, word, expected);
    assert(!nameLive(w) && "nesting or frame size is read while the word holds an external name");
    return nameLive(w) ? 0 : getf(w, hibit, width);
}

void setPairField(SmallObject *o, ObModeE expected, int word, int hibit, int width, int value) {
    AttrWord w = GETA(o, word, expected);
    assert(!nameLive(w) && "nesting or frame size is stored while the word holds an external name");
    if (nameLive(w))
        w = 0;
    w |= PAIR_WORD_TAG;
    setf(w, hibit, width, value);
    SETA(o, word, expected, w);
}

const char *getObIdent(SmallObject *o) {
    CHECK0(o);
    return o->ident != nullptr ? o->ident->text : nullptr;
}

bool isFunction(SmallObject *o) {
    switch (o->kind) {
    case ObFun:
    case ObFunMemb:
    case ObFunConv:
    case ObRejectedFun:
    case ObRejectedFunMemb:
    case ObRejectedFunConv:
        return true;
    default:
        return false;
    }
}

SmallObject *TestNone(SmallObject *o) {
    while (o != nullptr && o->kind == ObNone && o->words[11] != 0)
        o = reinterpret_cast<SmallObject *>(o->words[11]);
    return o;
}

} // namespace QOR::IRI
