// The object attribute layout, checked as a whole: every family's attributes and words, no two
// attributes sharing bits unless they are meant to, and every accessor reading and writing
// exactly its own bits.

#include "TreeHarness.h"

#include "compiler/tree/ObjectLayout.h"

#include <array>
#include <map>
#include <set>
#include <string>

namespace QOR::IRI::testing {
namespace {

// The families: kind, number of attributes, attribute words used, extension words used.
struct Family {
    ObModeE kind;
    int attributes;
    // Sets, because several attributes usually lie in one word and each word counts once.
    std::set<int> words;
    std::set<int> extension;
};

// Both ends are included, and more holds the words after a gap: range(0, 4, {6, 7}) gives 0 to 4,
// 6 and 7.
std::set<int> range(int from, int to, std::set<int> more = {}) {
    for (int i = from; i <= to; ++i)
        more.insert(i);
    return more;
}

// These numbers are written out by hand as a second source beside attributeLayout. An attribute
// added to the table needs its family's count raised here, and its word added if the family did
// not use it before.
const Family families[] = {
    {ObNone, 1, {11}, {}},
    {ObVar, 30, range(0, 13), {}},
    {ObCnst, 25, range(0, 4, {6, 7, 8, 9, 11, 12}), {}},
    {ObVarMemb, 28, range(0, 14), {}},
    {ObBitField, 12, range(0, 9), {}},
    {ObFormPar, 19, range(0, 11), {}},
    {ObFun, 45, range(0, 13), {0, 1, 2}},
    {ObFunMemb, 50, range(0, 13), {}},
    {ObFunConv, 36, range(0, 12), {}},
    {ObClass, 47, range(0, 13), {}},
    {ObCmpd, 9, range(0, 5), {}},
    {ObTypedef, 14, range(0, 8), {}},
    {ObLabel, 4, range(0, 3), {}},
    {ObEnum, 12, range(0, 7), {}},
    {ObEnumConst, 7, range(0, 5), {}},
    {ObNamsp, 6, range(0, 4), {}},
    {ObAcc, 10, range(0, 7), {}},
    {ObBaseStub, 4, {0, 1}, {}},
    {ObTemplInst, 12, range(0, 10), {}},
    {ObTemplPars, 11, range(0, 7, {9}), {}},
    {ObMou, 6, range(0, 3, {5}), {}},
    {ObComp, 4, range(0, 3), {}},
    {ObStaticAssert, 2, {0, 1}, {}},
};

// The attributes meant to share bits, as "family.attribute" pairs.
const std::set<std::pair<std::string, std::string>> sharedPlaces = {
    {"Typedef.Auto", "Typedef.Forward"},        {"VarMemb.Index", "VarMemb.Mou"},
    {"FunMemb.IndexVT", "FunMemb.Second"},      {"Fun.ModName", "Fun.MaxBlockNesting"},
    {"Fun.ModName", "Fun.FrameSizeVM"},         {"FunMemb.ModName", "FunMemb.MaxBlockNesting"},
    {"FunMemb.ModName", "FunMemb.FrameSizeVM"}, {"FunConv.ModName", "FunConv.MaxBlockNesting"},
    {"FunConv.ModName", "FunConv.FrameSizeVM"},
};

// Gives the keys used in sharedPlaces: family "Fun" and name "ModName" become "Fun.ModName".
std::string nameOf(const AttributeLayout &a) { return std::string(a.family) + "." + a.name; }

// The bits of its word that an attribute owns.
AttrWord bitsOf(const AttributeLayout &a) {
    // Answered first, so that Masks is indexed only with the width of a real bit field.
    if (a.wholeWord())
        return ~AttrWord(0);
    // A field of width 2 at bit 27 owns 3 << 27. An attribute noted AN_PAIR also owns the tag bit
    // of its word, since setting the attribute may change it.
    return (AttrWord(Masks[a.width()]) << a.lobit) | ((a.notes & AN_PAIR) ? PAIR_WORD_TAG : 0);
}

// Slot of an attribute's word in an object image: words 0..14, then extension words.
int slotOf(const AttributeLayout &a) {
    // Extension word 1 therefore has slot 16, and one slot number identifies a word in either
    // area.
    return a.area == AttrArea::Word ? a.word : ATTRIBUTE_WORDS + a.word;
}

using Image = std::array<AttrWord, ATTRIBUTE_WORDS + EXTENSION_WORDS>;

// Takes a copy of all the words, so that states before and after a call can be compared. An object
// without extension words gets zeros in those slots.
Image imageOf(const SmallObject *o) {
    Image image{};
    for (int i = 0; i < ATTRIBUTE_WORDS; ++i)
        image[i] = o->words[i];
    for (int i = 0; o->ext != nullptr && i < EXTENSION_WORDS; ++i)
        image[ATTRIBUTE_WORDS + i] = o->ext[i];
    return image;
}

// Answers a reference, so tests can also write bits past the setters. For an extension attribute
// the object must have its extension words; freshFor sees to that.
AttrWord &wordOf(SmallObject *o, const AttributeLayout &a) {
    return a.area == AttrArea::Word ? o->words[a.word] : o->ext[a.word];
}

// The largest raw value of an attribute, as its getter answers it.
AttrWord maximumOf(const AttributeLayout &a) {
    // A flag reads as 1 however wide its field is; the used flag of a variable, for one, has two
    // bits.
    if (a.value == AttrValueKind::Flag)
        return 1;
    // Shaped like an aligned address: it fits in 47 bits and its low four bits are clear.
    if (a.value == AttrValueKind::Pointer)
        return AttrWord(0x00007FFFFFFFFFF0ull);
    // Other whole-word values are tried with 32 bits only, while a field is tried with all its
    // bits set.
    return a.wholeWord() ? AttrWord(0xFFFFFFFFu) : AttrWord(Masks[a.width()]);
}

class LayoutTest : public TreeTest {
protected:
    // A fresh object of the attribute's kind, with its extension words when it uses them.
    SmallObject *freshFor(const AttributeLayout &a) {
        SmallObject *o = makeObject(a.kind);
        // Without this step ext may be null, and wordOf would go through it.
        if (a.area == AttrArea::Extension)
            ALLOCE(o, a.kind);
        return o;
    }
};

TEST(LayoutTable, FamiliesHaveTheirAttributesAndWords) {
    std::map<ObModeE, int> counts;
    std::map<ObModeE, std::set<int>> words, extension;
    for (std::size_t i = 0; i < attributeLayoutSize; ++i) {
        const AttributeLayout &a = attributeLayout[i];
        // operator[] makes the entry on first use, so counts ends up with one entry for each kind
        // in the table.
        ++counts[a.kind];
        (a.area == AttrArea::Word ? words : extension)[a.kind].insert(a.word);
        // A row may lack a getter or a setter, but not both; the accessor test relies on this when
        // it calls the getter of a row without a setter.
        EXPECT_TRUE(a.get != nullptr || a.set != nullptr) << nameOf(a);
        // Bit fields stay in the low 32 bits of the word and are at most 16 wide.
        if (!a.wholeWord()) {
            EXPECT_GE(a.lobit, 0) << nameOf(a);
            EXPECT_LE(a.hibit, 31) << nameOf(a);
            EXPECT_LE(a.width(), 16) << nameOf(a);
        }
    }
    // Has to precede the loop: counts[f.kind] would add a missing kind, and the sizes would then
    // agree by accident.
    EXPECT_EQ(counts.size(), std::size(families));
    for (const Family &f : families) {
        EXPECT_EQ(counts[f.kind], f.attributes) << "kind " << f.kind;
        EXPECT_EQ(words[f.kind], f.words) << "kind " << f.kind;
        EXPECT_EQ(extension[f.kind], f.extension) << "kind " << f.kind;
    }
}

TEST(LayoutTable, OnlyTheSharedPlacesOverlap) {
    std::set<std::pair<std::string, std::string>> overlaps;
    for (std::size_t i = 0; i < attributeLayoutSize; ++i) {
        // Each pair is met once, with the earlier row of the table first. The pairs in
        // sharedPlaces must be written in that same order to match.
        for (std::size_t j = i + 1; j < attributeLayoutSize; ++j) {
            const AttributeLayout &a = attributeLayout[i], &b = attributeLayout[j];
            if (a.kind != b.kind || a.area != b.area || a.word != b.word)
                continue;
            // Pair attributes in one word own the same tag bit, which is no overlap of their
            // values, so the tag is left out.
            if ((bitsOf(a) & bitsOf(b) & ~PAIR_WORD_TAG) != 0)
                overlaps.emplace(nameOf(a), nameOf(b));
        }
    }
    EXPECT_EQ(overlaps, sharedPlaces);
    for (std::size_t i = 0; i < attributeLayoutSize; ++i) {
        const AttributeLayout &a = attributeLayout[i];
        bool shared = false;
        for (const auto &[x, y] : sharedPlaces)
            shared = shared || x == nameOf(a) || y == nameOf(a);
        // Holds in both directions: a row with the note must be in the list, and a row in the list
        // must have the note.
        EXPECT_EQ((a.notes & AN_SHARED) != 0, shared) << nameOf(a);
    }
}

TEST_F(LayoutTest, EveryAccessorOwnsExactlyItsBits) {
    for (std::size_t i = 0; i < attributeLayoutSize; ++i) {
        const AttributeLayout &a = attributeLayout[i];
        SCOPED_TRACE(nameOf(a));
        SmallObject *o = freshFor(a);
        const AttrWord max = maximumOf(a);
        if (a.get != nullptr) {
            EXPECT_EQ(a.get(o), 0u) << "a fresh object reads 0";
        }
        if (a.set == nullptr) {
            // No setter: the getter reads whatever the bits hold.
            wordOf(o, a) = a.wholeWord() ? max : wordOf(o, a) | (max << a.lobit);
            EXPECT_EQ(a.get(o), max);
            continue;
        }
        Image before = imageOf(o);
        // The largest value touches every bit the setter can reach, which makes a write outside
        // the field visible.
        a.set(o, max);
        Image after = imageOf(o);
        for (int s = 0; s < int(before.size()); ++s) {
            // XOR leaves just the bits that differ. Slots other than the attribute's own allow
            // none, so a setter that writes a neighbouring word is caught too.
            AttrWord changed = before[s] ^ after[s];
            AttrWord allowed = s == slotOf(a) ? bitsOf(a) : 0;
            EXPECT_EQ(changed & ~allowed, 0u) << "bits outside the attribute changed in slot " << s;
        }
        if (a.get != nullptr) {
            EXPECT_EQ(a.get(o), max);
        } else if (!a.wholeWord()) {
            // A row without a getter is checked by taking the field out of the word by hand.
            EXPECT_EQ((wordOf(o, a) >> a.lobit) & Masks[a.width()], max);
        }

        if (!a.wholeWord() && a.value != AttrValueKind::Flag) {
            // For a width of 2 this sets binary 101, and only the 1 may remain. The dropped bit
            // would otherwise land in the next attribute.
            a.set(o, (AttrWord(1) << a.width()) | 1); // bits above the width are dropped
            EXPECT_EQ((wordOf(o, a) >> a.lobit) & Masks[a.width()], 1u);
        }
        a.set(o, 0);
        // Nothing else was set in this object, so the whole word must be 0 again; only the pair
        // tag may stay behind.
        EXPECT_EQ(wordOf(o, a) & ~PAIR_WORD_TAG, 0u);
    }
}

TEST_F(LayoutTest, TestNoneRowsWorkThroughAPlaceholder) {
    int rows = 0;
    for (std::size_t i = 0; i < attributeLayoutSize; ++i) {
        const AttributeLayout &a = attributeLayout[i];
        if (!(a.notes & (AN_TESTNONE_GET | AN_TESTNONE_SET)))
            continue;
        ++rows;
        SCOPED_TRACE(nameOf(a));
        SmallObject *o = freshFor(a);
        SmallObject *placeholder = placeholderOf(o);
        // Taken before the write, to show later that a value set through the placeholder did not
        // land in the placeholder's own words.
        Image placeholderBefore = imageOf(placeholder);
        const AttrWord max = maximumOf(a);
        // Setter and getter carry separate notes. Whichever side is noted goes through the
        // placeholder and the other goes to the object directly, so the value has to cross from
        // one to the other.
        if (a.notes & AN_TESTNONE_SET) {
            a.set(placeholder, max);
            EXPECT_EQ(imageOf(placeholder), placeholderBefore);
        } else {
            a.set(o, max);
        }
        if (a.notes & AN_TESTNONE_GET) {
            EXPECT_EQ(a.get(placeholder), max);
        } else if (a.get != nullptr) {
            EXPECT_EQ(a.get(o), max);
        } else {
            // With no getter, the object's own bits show that the write through the placeholder
            // arrived.
            EXPECT_NE(wordOf(o, a) & bitsOf(a), 0u);
        }
    }
    // Without this count the test would pass if the notes vanished from the table and every row
    // were skipped.
    EXPECT_EQ(rows, 7 + 23 + 14); // Var, Cnst, Typedef
}

TEST_F(LayoutTest, NamedAccessorsAgreeWithTheTable) {
    SmallObject *v = makeObject(ObVar);
    setVarUsed(v, true);
    EXPECT_EQ(v->words[0], AttrWord(1) << 27) << "1 in the 2-bit field";
    EXPECT_TRUE(getVarUsed(v));
    // A value the setter does not write: the getter must test the whole field, not just its low
    // bit.
    v->words[0] = AttrWord(2) << 27;
    EXPECT_TRUE(getVarUsed(v)) << "any non-zero field reads true";

    SmallObject *c = makeObject(ObClass);
    EXPECT_EQ(getClassTmplOrigin(c), nullptr);
    SmallObject *m = makeObject(ObFunMemb);
    EXPECT_FALSE(getFunMembConstexprChecked(m));
    setVarOffset(v, -1);
    // The words are unsigned, so the getter has to bring the sign back.
    EXPECT_EQ(getVarOffset(v), -1);
    setBitFieldSize(makeObject(ObBitField), 0);
}

} // namespace
} // namespace QOR::IRI::testing
