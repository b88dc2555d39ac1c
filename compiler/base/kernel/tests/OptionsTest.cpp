// Tests of the front-end option set and the accessors of its process-wide copy.

#include "compiler/base/kernel/Options.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace QOR::FEC;

// Runs first: until setOptions the accessors read the defaults.
TEST(Options, AccessorsBeforeSetOptionsGiveTheDefaults) {
    EXPECT_EQ(optMaxErrors(), 25);
    EXPECT_EQ(optMaxWarnings(), 100000);
    EXPECT_TRUE(optWarnings());
    EXPECT_TRUE(optCompile());
    EXPECT_STREQ(optSrcFile(), "");
    EXPECT_TRUE(hoptToRussian());
}

TEST(Options, Defaults) {
    Options o;
    EXPECT_EQ(o.maxNumberOfErrors(), 25);
    EXPECT_EQ(o.maxNumberOfWarnings(), 100000);
    EXPECT_EQ(o.tabWidth(), 1);
    EXPECT_EQ(o.alignment(), 0);
    EXPECT_EQ(o.keywords(), 0);
    EXPECT_EQ(o.libraryNames(), 0);
    EXPECT_EQ(o.dialect(), 0);
    EXPECT_EQ(o.compatLevel(), 0);
    for (bool on : {o.doCompile(), o.doPreprocess(), o.exceptions(), o.inlines(), o.genRTTI(),
                    o.warnings(), o.skipAsmComments()})
        EXPECT_TRUE(on);
    for (bool off : {o.ignoreStandardPlaces(),
                     o.isCharUnsigned(),
                     o.genDebugInfo(),
                     o.errorLevel(),
                     o.keepComments(),
                     o.genLineNumbers(),
                     o.GNUExtensions(),
                     o.oldStyle(),
                     o.storeOutput(),
                     o.genProfileInfo(),
                     o.translateComments(),
                     o.translateKeywords(),
                     o.translateLibraryNames(),
                     o.translateUserNames(),
                     o.translate(),
                     o.undefAll(),
                     o.visualOutput(),
                     o.warnOldStatics(),
                     o.oldStandard(),
                     o.preprocessOnly()})
        EXPECT_FALSE(off);
    EXPECT_TRUE(o.sourceFilename().empty() && o.outputFilename().empty() &&
                o.sourceLanguage().empty() && o.messagesLanguage().empty());
    EXPECT_TRUE(o.defines().empty() && o.undefs().empty() && !o.getQuiets(0));
    EXPECT_TRUE(o.GNUExtensionAllowed());
    EXPECT_TRUE(o.NestedFunctionsAllowed());
}

TEST(Options, PreprocessOnlyAndQuiets) {
    Options p;
    p.setDoCompile(false).setDoPreprocess(true);
    EXPECT_TRUE(p.preprocessOnly());
    Options pl;
    pl.setGenLineNumbers(true).setDoCompile(false).setDoPreprocess(true);
    EXPECT_TRUE(pl.preprocessOnly() && pl.genLineNumbers());

    Options q;
    q.setQuiets(5, true).setQuiets(5, true);
    EXPECT_TRUE(q.getQuiets(5));
    q.setQuiets(5, false);
    EXPECT_FALSE(q.getQuiets(5));

    // init() restores the switches but keeps texts and collections.
    q.setSourceFilename("a.c").setWarnings(false).setQuiets(7, true);
    q.defines()["X"] = {"", false};
    q.init();
    EXPECT_TRUE(q.warnings());
    EXPECT_EQ(q.sourceFilename(), "a.c");
    EXPECT_TRUE(q.getQuiets(7));
    EXPECT_EQ(q.defines().size(), 1u);
}

TEST(Options, SemicolonLists) {
    struct Case {
        const char *list, *item;
        bool inFront;
        const char *expected;
    } cases[] = {
        {"a", "", false, "a"},       {"a", "b;", false, "a;b"}, {"a;b", "c", true, "c;a;b"},
        {"", "x;", false, "x"},      {"a", ";", false, "a;"},   {"", ";", false, ""},
        {"a", "b;;", false, "a;b;"}, {"", "", true, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Options::addToSemicolonList(c.list, c.item, c.inFront), c.expected)
            << c.list << " + " << c.item;
}

TEST(Options, SetOptionsCopiesEverythingAndSettersChangeOnlyTheCopy) {
    Options given;
    given.setSourceFilename("/src/t.cpp")
        .setOutputFilename("t.asm")
        .setMessagesLanguage("ru")
        .setSourceLanguage("ru_RU.1251")
        .setMaxNumberOfErrors(3)
        .setDialect(3)
        .setQuiets(151, true);
    given.defines()["N"] = {"", false};
    given.defines()["__KV__"] = {"1", true};
    given.undefs().insert("__KV__");
    setOptions(&given);
    EXPECT_STREQ(optSrcFile(), "/src/t.cpp");
    EXPECT_STREQ(optOutFile(), "t.asm");
    EXPECT_STREQ(optMessages(), "ru");
    EXPECT_STREQ(optLanguage(), "ru_RU.1251");
    EXPECT_EQ(optMaxErrors(), 3);
    EXPECT_TRUE(optQuiets(151));
    EXPECT_EQ(optDefines().at("N"), std::make_pair(std::string(), false));
    EXPECT_EQ(optUndefs().count("__KV__"), 1u);

    optSetWarnings(false);
    optSetKeepComments(true);
    optSetOldStyle(true);
    EXPECT_FALSE(optWarnings());
    EXPECT_TRUE(optKeepComments() && optOldStyle());
    EXPECT_TRUE(given.warnings());
    EXPECT_FALSE(given.keepComments());

    Options copy(given);
    given.defines().clear();
    EXPECT_EQ(copy.defines().size(), 2u);
    EXPECT_EQ(copy.maxNumberOfErrors(), 3);

    Options defaults;
    setOptions(&defaults);
    EXPECT_TRUE(optWarnings());
    EXPECT_TRUE(hoptPutLinesTogether());
}

} // namespace
