// The debugger controls without a display: hexadecimal text both ways, a register's exchange
// through a chip (and a refused register), and the go-to dialog's range check and history
// through installed form answers.
#include "outside/dbguikit/DbgUiKit.h"

#include "debugger/kvdbg/dbgcli/ImageChip.h"
#include "outside/ui/Dialogs.h"

#include <gtest/gtest.h>

namespace {

// Forms are filled and read directly through setValue and value, so no control has to be shown.
// The exchange tests load with saveAndValidate false, change the text, then save through a second
// CDataExchange. The dialog test replaces the user by answers that type scripted texts; its three
// DoModal calls depend on their order, because they share those texts and the history.
TEST(DbgUiKit, HexTextBothWaysAndTheFilter) {
    struct Case {
        const char *text;
        bool ok;
        uint64_t value;
    };
    for (const Case &c : {Case{"1a2B", true, 0x1a2b}, Case{"0xffffffff", true, 0xffffffff},
                          Case{" 10 ", true, 0x10}, Case{"", false, 0}, Case{"123456789", false, 0},
                          Case{"12g", false, 0}, Case{"0x", false, 0}}) {
        uint64_t v = 0;
        EXPECT_EQ(ParseHex(c.text, v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
    EXPECT_EQ(FormatHex(0x1f), "0000001f");
    EXPECT_TRUE(CParseEdit::defaultFilter('F'));
    EXPECT_TRUE(CParseEdit::defaultFilter('\b'));
    EXPECT_FALSE(CParseEdit::defaultFilter('g'));
    CParseEdit edit(4);
    EXPECT_TRUE(edit.accepts("beef"));
    EXPECT_FALSE(edit.accepts("beef0"));

    ui::Form form("f");
    form.edit(5, "");
    unsigned long value = 0xabc;
    CDataExchange load(form, false);
    DDX_Hex(&load, 5, &value);
    EXPECT_EQ(form.value(5), "00000abc");
    form.setValue(5, "zz");
    CDataExchange save(form, true);
    DDX_Hex(&save, 5, &value);
    EXPECT_TRUE(save.failed());
    EXPECT_EQ(value, 0xabcu);
}

// Refuses register 7 both ways while getRegister stays as inherited, so the test can still look at
// what the register holds.
struct RefusingChip : DBG_IMAGE_CHIP {
    RefusingChip() : DBG_IMAGE_CHIP("p") {}
    int canWriteRegister(int id) override { return id != 7; }
    int canReadRegister(int id) override { return id != 7; }
};

TEST(DbgUiKit, RegisterEditReadsAndWritesItsRegister) {
    RefusingChip chip;
    chip.setRegister(16, 0x1234);
    ui::Form form("regs");
    // Control 101 starts as "x", so an empty text after loading shows that the exchange cleared
    // it.
    form.edit(100, "").edit(101, "x");
    CRegisterEdit gr0(16, &chip);
    gr0.setControl(100);
    CRegisterEdit refused;
    refused.bind(7, &chip, 101);
    CDataExchange load(form, false);
    gr0.DDX(&load);
    refused.DDX(&load);
    EXPECT_EQ(form.value(100), "00001234");
    EXPECT_EQ(form.value(101), "");
    form.setValue(100, "cafe");
    // A valid number, so the refusal alone keeps it out of register 7.
    form.setValue(101, "5");
    CDataExchange save(form, true);
    gr0.DDX(&save);
    refused.DDX(&save);
    EXPECT_FALSE(save.failed());
    EXPECT_EQ(chip.getRegister(16), 0xcafeu);
    EXPECT_EQ(chip.getRegister(7), 0u);
}

TEST(DbgUiKit, GotoDialogChecksTheRangeAndKeepsTheHistory) {
    // The first dialog uses up "zz", "40" and "30", the second "20", and the third finds none left
    // and cancels.
    std::vector<std::string> typed = {"zz", "40", "30", "20"};
    size_t next = 0;
    int refusals = 0;
    ui::FormAnswers answers;
    answers.form = [&](ui::Form &form) {
        if (next >= typed.size())
            return int(ui::kIdCancel);
        form.setValue(CGotoDialog::kFieldId, typed[next++]);
        return int(ui::kIdOk);
    };
    ui::TestResponses boxes;
    boxes.box = [&](const std::string &, int) {
        ++refusals;
        return int(ui::kYes);
    };
    ui::SetFormAnswers(&answers);
    ui::SetTestResponses(&boxes);
    // Already holds the text that the second dialog enters, so the removal of repeats is
    // exercised.
    std::vector<std::string> history = {"20"};
    // Lines 1 to 30: "zz" and "40" are refused, "30" taken.
    CGotoDialog lines(1, {1, 30}, history, 2);
    EXPECT_EQ(lines.DoModal(), ui::kIdOk);
    EXPECT_EQ(lines.value(), 30u);
    EXPECT_EQ(refusals, 2);
    // An address is hexadecimal; the history keeps the newest two, without repeats.
    CGotoDialog address(0, {0, 0xFFFFFFFF}, history, 2);
    EXPECT_EQ(address.DoModal(), ui::kIdOk);
    // The text "20" means 32 here, being read as hexadecimal.
    EXPECT_EQ(address.value(), 0x20u);
    // {"20"} became {"30", "20"} after the line dialog, then the repeated "20" moved to the front.
    EXPECT_EQ(history, (std::vector<std::string>{"20", "30"}));
    EXPECT_EQ(address.DoModal(), ui::kIdCancel);
    // Both installed objects are locals of this test, so they are taken out before it returns.
    ui::SetFormAnswers(nullptr);
    ui::SetTestResponses(nullptr);
}

} // namespace
