// The named attribute accessors and the layout table, both generated from ObjectLayout.def.
//
// Each accessor is one primitive call on the row's place: GET/SET for a bit field, GETA/SETA for
// a whole word, their extension forms for a function's extension words, and the name and pair
// primitives for the shared external-name word, with TestNone in front where the row says so.

#include "compiler/tree/ObjectLayout.h"

#include <type_traits>

namespace QOR::IRI {

namespace {

struct Place {
    ObModeE kind;
    AttrArea area;
    int word;
    int hibit; // -1 for a whole word
    int lobit;
    unsigned notes;

    int width() const { return hibit - lobit + 1; }
};

// A value as the word a whole-word attribute stores: numbers sign- or zero-extended.
template <class T> AttrWord wordOf(T value) {
    if constexpr (std::is_same_v<T, bool>)
        return value ? 1 : 0;
    else if constexpr (std::is_pointer_v<T>)
        return reinterpret_cast<AttrWord>(value);
    else if constexpr (std::is_enum_v<T>)
        return AttrWord(uint32_t(value));
    else if constexpr (std::is_signed_v<T>)
        return AttrWord(intptr_t(value));
    else
        return AttrWord(value);
}

// A stored word or field as a value: numbers and codes from the low 32 bits.
template <class T> T valueOf(AttrWord w) {
    if constexpr (std::is_same_v<T, bool>)
        return w != 0;
    else if constexpr (std::is_pointer_v<T>)
        return reinterpret_cast<T>(w);
    else
        return static_cast<T>(uint32_t(w));
}

// A value as the raw word of the layout table: a flag 0 or 1, numbers and codes in the low 32
// bits, pointers as their address.
template <class T> AttrWord rawOf(T value) {
    if constexpr (std::is_same_v<T, bool> || std::is_pointer_v<T>)
        return wordOf(value);
    else
        return AttrWord(uint32_t(value));
}

template <class T> constexpr AttrValueKind valueKind() {
    if constexpr (std::is_same_v<T, bool>)
        return AttrValueKind::Flag;
    else if constexpr (std::is_pointer_v<T>)
        return AttrValueKind::Pointer;
    else if constexpr (std::is_enum_v<T>)
        return AttrValueKind::Code;
    else
        return AttrValueKind::Number;
}

template <class T> typename AttrValue<T>::Get readAttr(SmallObject *o, const Place &p) {
    using Value = typename AttrValue<T>::Get;
    if (p.notes & AN_TESTNONE_GET)
        o = TestNone(o);
    AttrWord w;
    if (p.notes & AN_NAME)
        w = reinterpret_cast<AttrWord>(getNameWord(o, p.kind, p.word));
    else if (p.notes & AN_PAIR)
        w = getPairField(o, p.kind, p.word, p.hibit, p.width());
    else if (p.hibit < 0)
        w = p.area == AttrArea::Word ? GETA(o, p.word, p.kind) : GETEA(o, p.word, p.kind);
    else if (p.area == AttrArea::Word)
        w = GET(o, p.kind, p.word, p.hibit, p.width());
    else
        w = GETE(o, p.kind, p.word, p.hibit, p.width());
    return valueOf<Value>(w);
}

template <class T>
void writeAttr(SmallObject *o, const Place &p, typename AttrValue<T>::Set value) {
    if (p.notes & AN_TESTNONE_SET)
        o = TestNone(o);
    AttrWord w = wordOf(value);
    int field = int(uint32_t(w));
    if (p.notes & AN_NAME)
        setNameWord(o, p.kind, p.word, reinterpret_cast<char *>(w));
    else if (p.notes & AN_PAIR)
        setPairField(o, p.kind, p.word, p.hibit, p.width(), field);
    else if (p.hibit < 0 && p.area == AttrArea::Word)
        SETA(o, p.word, p.kind, w);
    else if (p.hibit < 0)
        SETEA(o, p.word, p.kind, w);
    else if (p.area == AttrArea::Word)
        SET(o, p.kind, p.word, p.hibit, p.width(), field);
    else
        SETE(o, p.kind, p.word, p.hibit, p.width(), field);
}

} // namespace

// The row vocabulary of ObjectLayout.def, defined only around its inclusions.
#define ALL -1
#define W AttrArea::Word
#define E AttrArea::Extension
#define TN_GET AN_TESTNONE_GET
#define TN_SET AN_TESTNONE_SET
#define TN_BOTH (AN_TESTNONE_GET | AN_TESTNONE_SET)
#define SHARED AN_SHARED
#define NAME AN_NAME
#define PAIR AN_PAIR

#define KV_PLACE(fam, area, word, hibit, lobit, notes)                                             \
    Place { Ob##fam, area, word, hibit, lobit, unsigned(notes) }
#define KV_GETTER_RW(fam, name, area, word, hibit, lobit, type, notes)                             \
    typename AttrValue<type>::Get get##fam##name(SmallObject *o) {                                 \
        return readAttr<type>(o, KV_PLACE(fam, area, word, hibit, lobit, notes));                  \
    }
#define KV_GETTER_RO KV_GETTER_RW
#define KV_GETTER_WO(fam, name, area, word, hibit, lobit, type, notes)
#define KV_SETTER_RW(fam, name, area, word, hibit, lobit, type, notes)                             \
    void set##fam##name(SmallObject *o, typename AttrValue<type>::Set value) {                     \
        writeAttr<type>(o, KV_PLACE(fam, area, word, hibit, lobit, notes), value);                 \
    }
#define KV_SETTER_WO KV_SETTER_RW
#define KV_SETTER_RO(fam, name, area, word, hibit, lobit, type, notes)
#define KV_ATTR(fam, name, area, word, hibit, lobit, type, access, notes)                          \
    KV_GETTER_##access(fam, name, area, word, hibit, lobit, type, notes)                           \
        KV_SETTER_##access(fam, name, area, word, hibit, lobit, type, notes)
#include "compiler/tree/ObjectLayout.def"
#undef KV_ATTR

#define KV_RAW_GET_RW(fam, name, type)                                                             \
    [](SmallObject *o) -> AttrWord { return rawOf(get##fam##name(o)); }
#define KV_RAW_GET_RO KV_RAW_GET_RW
#define KV_RAW_GET_WO(fam, name, type) nullptr
#define KV_RAW_SET_RW(fam, name, type)                                                             \
    [](SmallObject *o, AttrWord w) { set##fam##name(o, valueOf<typename AttrValue<type>::Set>(w)); }
#define KV_RAW_SET_WO KV_RAW_SET_RW
#define KV_RAW_SET_RO(fam, name, type) nullptr
#define KV_ATTR(fam, name, area, word, hibit, lobit, type, access, notes)                          \
    {Ob##fam,                                                                                      \
     #fam,                                                                                         \
     #name,                                                                                        \
     area,                                                                                         \
     word,                                                                                         \
     hibit,                                                                                        \
     lobit,                                                                                        \
     valueKind<type>(),                                                                            \
     unsigned(notes),                                                                              \
     KV_RAW_GET_##access(fam, name, type),                                                         \
     KV_RAW_SET_##access(fam, name, type)},

const AttributeLayout attributeLayout[] = {
#include "compiler/tree/ObjectLayout.def"
};

const std::size_t attributeLayoutSize = sizeof attributeLayout / sizeof attributeLayout[0];

#undef KV_ATTR
#undef ALL
#undef W
#undef E
#undef TN_GET
#undef TN_SET
#undef TN_BOTH
#undef SHARED
#undef NAME
#undef PAIR

} // namespace QOR::IRI
