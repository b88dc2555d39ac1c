// The section pragmas: the forms that select a section, the forms that change nothing, the
// default pragmas, and the refusal of section names that could reach the assembly text as
// text of their own.

#include "compiler/chip/SectionPragmas.h"

#include "compiler/base/memory/Memory.h"
#include "compiler/base/shell/ReportMessage.h"
#include "compiler/hcg/SectionStamp.h"
#include "compiler/ici/Variable.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace QOR::LCG::KV {
namespace {

class Warnings : public SHL::ReportMessage {
public:
    void report(SHL::MessageType type, int, const char *, int, int, const char *format,
                va_list args) override {
        char text[256];
        std::vsnprintf(text, sizeof text, format, args);
        lines.push_back(std::to_string(int(type)) + ":" + text);
    }
    void display(SHL::MessageType, int, const char *) override {}
    std::vector<std::string> lines;
};

class SectionPragmas : public ::testing::Test {
protected:
    void SetUp() override {
        codeSegment.clear();
        dataSegment.clear();
        handler.setReportSink(&warnings);
    }
    void TearDown() override {
        codeSegment.clear();
        dataSegment.clear();
    }
    KVPragmaHandler handler;
    Warnings warnings;
};

TEST_F(SectionPragmas, FormsThatSelectASection) {
    const struct {
        const char *text;
        const char *code;
        const char *data;
    } cases[] = {
        {"code_section(fast)", "fast", ""},
        {"code_section fast", "fast", ""},
        {"code_section ( fast )", "fast", ""},
        {"code_section(\".fast\")", "fast", ""},
        {"code_section(my.sec)", "my", ""},
        {"data_section(table) more", "", "table"},
        {"code_section", "", ""},
        {"code_section()", "", ""},
        {"code_sectionx(a)", "", ""},
        {"something_else(a)", "", ""},
    };
    for (const auto &row : cases) {
        codeSegment.clear();
        dataSegment.clear();
        handler.handleText(row.text);
        EXPECT_EQ(codeSegment, row.code) << row.text;
        EXPECT_EQ(dataSegment, row.data) << row.text;
    }
    EXPECT_TRUE(warnings.lines.empty());
}

TEST_F(SectionPragmas, DefaultsReturnToTheDefaultSections) {
    handler.handleText("code_section(fast)");
    handler.handleText("data_section(slow)");
    handler.handleText("default_code_section");
    EXPECT_EQ(codeSegment, "");
    EXPECT_EQ(dataSegment, "slow");
    handler.handleText("default_data_section");
    EXPECT_EQ(dataSegment, "");
}

TEST_F(SectionPragmas, UnsafeNamesAreRefusedWithAWarning) {
    handler.handleText("code_section(fast)");
    for (const char *text : {"code_section(\"a\\\"b\")", "code_section(a\n.word 5)",
                             "code_section(\"x\\ny\")", "code_section(a'b)"}) {
        handler.handleText(text);
        EXPECT_EQ(codeSegment, "fast") << text;
    }
    ASSERT_EQ(warnings.lines.size(), 4u);
    EXPECT_EQ(warnings.lines[0].substr(0, 2), "2:");
}

TEST_F(SectionPragmas, StampAppliesTheSelectedSections) {
    MMF::LinuxMemoryPool heap;
    MMF::ChunkPool chunks(heap, true, 4096);
    MMF::Arena arena(chunks);
    ICI::Variable before(arena, "_a", ICI::vbGlobal, 1, 1);
    HCG::updatePlatformData(&before);
    EXPECT_EQ(before.getSegment(), "");
    handler.handleText("data_section(slow)");
    ICI::Variable after(arena, "_b", ICI::vbGlobal, 1, 1);
    HCG::updatePlatformData(&after);
    EXPECT_EQ(after.getSegment(), "slow");
}

} // namespace
} // namespace QOR::LCG::KV
