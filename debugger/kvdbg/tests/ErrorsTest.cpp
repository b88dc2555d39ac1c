// The texts of the core's exceptions and program events.
#include "debugger/kvdbg/DebugErrors.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(DebugErrors, Texts) {
    EXPECT_STREQ(DEBUG_ERROR_EXPR_EXPECTED(')').what(), "missing ')'");
    // A 40-character name must come out cut to its first 32 characters, so the expected text is
    // built from 32 and not 40.
    std::string name(40, 'v');
    EXPECT_EQ(std::string(DEBUG_ERROR_EXPR_VAR(name.c_str()).what()),
              "can't find variable '" + std::string(32, 'v') + "'");
    EXPECT_STREQ(DEBUG_PROG_BAD_INSTRUCTION(0, nullptr).what(), "illegal korchip instruction");
    EXPECT_STREQ(DEBUG_NO_ENTRY().what(), "no such entry");
    // Bound as the base class, so the dynamic_cast below proves that the object's real type is
    // still DEBUG_ERROR_DWARF.
    const DEBUG_ERROR &dwarf = DEBUG_ERROR_DWARF_ERROR();
    EXPECT_STREQ(dwarf.what(), "Error in DWARF debug information");
    EXPECT_TRUE(dynamic_cast<const DEBUG_ERROR_DWARF *>(&dwarf));
}

TEST(DebugErrors, AmbiguityCopies) {
    const char *lent = "/a/x.c";
    DEBUG_ERROR_AMBIGUITY borrowed(lent, lent);
    DEBUG_ERROR_AMBIGUITY copy(borrowed);
    // Compares addresses, not text: copying borrowed texts keeps the caller's pointer.
    EXPECT_EQ(copy.firstText, lent);
    DEBUG_ERROR_AMBIGUITY_CONST owned("A", "B", "m");
    DEBUG_ERROR_AMBIGUITY ownedCopy(owned);
    EXPECT_STREQ(ownedCopy.firstText, "A::m");
    EXPECT_STREQ(ownedCopy.secondText, "B::m");
    // Owned texts are duplicated instead, so the copy has equal text at its own address.
    EXPECT_NE(ownedCopy.firstText, owned.firstText);
    EXPECT_EQ(ownedCopy.ownsTexts, 1);
}

} // namespace
