// The specifier table through AddSpec: which sequences are accepted, which give errors 50 and 51
// and with what spelling.

#include "compiler/front/semantics/Specifiers.h"
#include "compiler/front/semantics/tests/SemanticsFixture.h"

namespace QOR::FEC::testing {
namespace {

// Folds specifier words one at a time through AddSpec, starting from an empty record, and compares
// the resulting bits with the diagnostics that shown() collected. The record of one step is the
// input of the next, so the order of the words decides both the result and which word an error
// names. Features are switched before the words are folded, since they change what a pair means.
// shown() hands over the text gathered since its last call, so a test reads it after the fold it
// belongs to.
class SpecifiersTest : public SemanticsTest {
protected:
    static Specs spec(uint64_t bits) {
        Specs s = EmptySpecs();
        s.bits = bits;
        return s;
    }
    // The bits of a sequence read left to right.
    static uint64_t sequence(std::initializer_list<uint64_t> words) {
        Specs all = EmptySpecs();
        for (uint64_t w : words)
            all = AddSpec(all, spec(w));
        return all.bits;
    }
};

struct SpecCase {
    std::vector<uint64_t> words;
    uint64_t bits;       // the bits of the result
    const char *message; // the diagnostic shown, or "" for none
};

TEST_F(SpecifiersTest, SequencesAreCheckedInReadingOrder) {
    // Without this feature the second 'long' of a pair is a duplicate, and the rows expecting
    // SP_LONG_LONG would fail.
    feature(featureLongLong, true);
    const SpecCase cases[] = {
        {{SP_FLOAT, SP_DOUBLE}, SP_FLOAT, "error 0051: Specifier 'double' is not allowed"},
        {{SP_DOUBLE, SP_FLOAT}, SP_DOUBLE, "error 0051: Specifier 'float' is not allowed"},
        {{SP_LONG, SP_DOUBLE}, SP_LONG | SP_DOUBLE, ""},
        {{SP_DOUBLE, SP_DOUBLE}, SP_DOUBLE, "error 0050: Duplicate specifier 'double'"},
        {{SP_LONG, SP_LONG}, SP_LONG_LONG, ""},
        {{SP_LONG, SP_LONG, SP_LONG}, SP_LONG_LONG, "error 0050: Duplicate specifier 'long'"},
        {{SP_LONG, SP_LONG_LONG}, SP_LONG, "error 0050: Duplicate specifier 'long long'"},
        {{SP_STATIC, SP_VIRTUAL}, SP_STATIC, "error 0051: Specifier 'virtual' is not allowed"},
        {{SP_VIRTUAL, SP_STATIC}, SP_VIRTUAL, "error 0051: Specifier 'static' is not allowed"},
        {{SP_STDCALL, SP_STDCALL}, SP_STDCALL, ""},
        {{SP_STDCALL, SP_CDECL}, SP_STDCALL, "error 0051: Specifier '__cdecl' is not allowed"},
        {{SP_CONST, SP_VOLATILE, SP_CONST},
         SP_CONST | SP_VOLATILE,
         "error 0050: Duplicate specifier 'const'"},
        {{SP_UNSIGNED, SP_CONST | SP_VOLATILE}, SP_UNSIGNED | SP_CONST | SP_VOLATILE, ""},
        {{SP_INLINE | SP_VIRTUAL, SP_STATIC},
         SP_INLINE | SP_VIRTUAL,
         "error 0051: Specifier 'static' is not allowed"},
        {{SP_TYPEDEF, SP_MUTABLE}, SP_TYPEDEF | SP_MUTABLE, ""},
        {{SP_STRUCT | SP_DEFINES_TYPE, SP_CONST}, SP_STRUCT | SP_DEFINES_TYPE | SP_CONST, ""},
    };
    // A refused word leaves the bits gathered so far. For long, long, long the second word turns
    // SP_LONG into SP_LONG_LONG, and the third is reported as duplicate 'long' while the bits stay
    // SP_LONG_LONG.
    for (const SpecCase &c : cases) {
        Specs all = EmptySpecs();
        for (uint64_t w : c.words)
            all = AddSpec(all, spec(w));
        std::string text = shown();
        EXPECT_EQ(all.bits, c.bits) << text;
        // An empty message demands that nothing at all was reported; any other is only looked for
        // inside the text.
        if (*c.message == '\0')
            EXPECT_EQ(text, "");
        else
            EXPECT_NE(text.find(c.message), std::string::npos) << text;
    }
}

TEST_F(SpecifiersTest, LongLongAndBitTypeNeedTheirFeatures) {
    feature(featureLongLong, false);
    feature(featureBitType, false);
    EXPECT_EQ(sequence({SP_LONG, SP_LONG}), SP_LONG);
    EXPECT_NE(shown().find("Duplicate specifier 'long'"), std::string::npos);
    EXPECT_EQ(sequence({SP_BOOL, SP_BOOL}), SP_BOOL);
    EXPECT_NE(shown().find("Duplicate specifier 'bool'"), std::string::npos);
    feature(featureBitType, true);
    // With the bit type on, the second bool is no duplicate: the pair is recorded as SP_BOOL
    // together with SP_DTOR.
    EXPECT_EQ(sequence({SP_BOOL, SP_BOOL}), SP_BOOL | SP_DTOR);
    EXPECT_EQ(shown(), "");
}

TEST_F(SpecifiersTest, Int64SpellingFollowsTheLengthTypes) {
    feature(featureLengthTypes, true);
    // The spelling is stored in SpecTable, so the table is set up again after the feature changes.
    InitSpecifiers();
    // The bits are of no interest here; the refused second word is a way to get its spelling into
    // a message.
    sequence({SP_LONG, SP_LONG_LONG});
    EXPECT_NE(shown().find("Duplicate specifier '__int64'"), std::string::npos);
    feature(featureLengthTypes, false);
    InitSpecifiers();
    EXPECT_STREQ(SpecTable[SPEC_ROW_LONG_LONG].spelling, "long long");
}

TEST_F(SpecifiersTest, RecordWordsAndUnknownCombinations) {
    int typeObject = 0;
    Specs first = spec(SP_CONST);
    Specs added = spec(SP_USER_TYPE);
    added.typeObject = &typeObject;
    added.qualified = true;
    added.modifiers = 4;
    added.memorySpace = MS_DSP;
    // The first record holds only const, so the type object, qualified flag, modifiers and memory
    // space must come from the added one.
    Specs r = AddSpec(first, added);
    EXPECT_EQ(r.typeObject, &typeObject);
    EXPECT_TRUE(r.qualified);
    EXPECT_EQ(r.modifiers, 4u);
    EXPECT_EQ(r.memorySpace, MS_DSP);

    // A combination no rule covers leaves the record as it was; so does a lone ctor bit.
    EXPECT_EQ(AddSpec(first, spec(SP_INT | SP_CHAR)).bits, SP_CONST);
    EXPECT_EQ(AddSpec(first, spec(SP_CTOR)).bits, SP_CONST);
    // Both words were dropped without a diagnostic, unlike the conflicts that give errors 50 and
    // 51.
    EXPECT_EQ(shown(), "");
}

TEST_F(SpecifiersTest, VerbalizeNamesTheFirstRow) {
    EXPECT_STREQ(verbalizeSpecifier(SP_LONG_LONG), "long");
    EXPECT_STREQ(verbalizeSpecifier(SP_EXPLICIT | SP_AUTO), "auto");
    EXPECT_STREQ(verbalizeSpecifier(SP_MUTABLE), " mutable");
    // A bit without a row of its own gives null, so a caller has to test the answer before
    // printing it.
    EXPECT_EQ(verbalizeSpecifier(SP_DEFINES_TYPE), nullptr);
}

} // namespace
} // namespace QOR::FEC::testing
