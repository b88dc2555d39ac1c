// The targets' settings dialogs: their forms and the checks of what the user typed.
#include "debugger/targets/TargetDialogs.h"

#include <cerrno>
#include <cstdlib>

namespace {

constexpr const char *kCaption = "Startup parameters";

// The whole text as a decimal integer in [low, high], with an optional sign; false for anything
// else, a number out of range included.
bool integerIn(const std::string &text, long low, long high, long &value) {
    size_t start = 0;
    while (start < text.size() && (text[start] == ' ' || text[start] == '\t'))
        ++start;
    size_t end = text.size();
    while (end > start && (text[end - 1] == ' ' || text[end - 1] == '\t'))
        --end;
    const std::string digits = text.substr(start, end - start);
    if (digits.empty())
        return false;
    char *stop = nullptr;
    errno = 0;
    const long parsed = std::strtol(digits.c_str(), &stop, 10);
    if (errno || *stop || parsed < low || parsed > high)
        return false;
    value = parsed;
    return true;
}

std::string rangeRefusal(long low, long high) {
    return "Please enter an integer between " + std::to_string(low) + " and " +
           std::to_string(high) + ".";
}

constexpr long kMinBanksK = 32, kMaxBanksK = 4096;
constexpr long kMaxBoard = 32;

} // namespace

CTEmuSettingsDialog::CTEmuSettingsDialog(int32_t memoryBanksSize, std::function<void()> help)
    : form_(kCaption), help_(std::move(help)) {
    form_.group("Size of memory banks:")
        .text(kExplanation, "Program emulator has four equal sized memory banks. Specify "
                            "desired\nmemory banks' size.")
        .edit(kSize, std::to_string(memoryBanksSize / 1024), true)
        .text(kUnit, "Kb", true)
        .button(ui::kIdOk, "&Set")
        .button(ui::kIdCancel, "&Cancel");
}

std::string CTEmuSettingsDialog::check(const ui::Form &form) {
    long value = 0;
    return integerIn(form.value(kSize), kMinBanksK, kMaxBanksK, value)
               ? std::string()
               : rangeRefusal(kMinBanksK, kMaxBanksK);
}

int32_t CTEmuSettingsDialog::memoryBanksSize() const {
    long value = 0;
    integerIn(form_.value(kSize), kMinBanksK, kMaxBanksK, value);
    return int32_t(value * 1024);
}

int CTEmuSettingsDialog::DoModal(QWidget *parent) {
    return ui::RunForm(parent, form_, {check, help_}) == ui::kIdOk ? 1 : 0;
}

CTPB8810SettingsDialog::CTPB8810SettingsDialog(int32_t boardNumber, int32_t detectMonitor)
    : form_(kCaption) {
    form_.group("Processor location:")
        .text(0, "Device #  (counted from 0):")
        .edit(kBoard, std::to_string(boardNumber), false, true)
        .group("Just In Time debugging")
        .check(kDetect, "Try to restore connection with the debug monitor on the target processor.",
               detectMonitor != 0)
        .button(ui::kIdOk, "&Set")
        .button(ui::kIdCancel, "&Cancel");
}

std::string CTPB8810SettingsDialog::check(const ui::Form &form) {
    long value = 0;
    return integerIn(form.value(kBoard), 0, kMaxBoard, value) ? std::string()
                                                              : rangeRefusal(0, kMaxBoard);
}

int32_t CTPB8810SettingsDialog::boardNumber() const {
    long value = 0;
    integerIn(form_.value(kBoard), 0, kMaxBoard, value);
    return int32_t(value);
}

int CTPB8810SettingsDialog::DoModal(QWidget *parent) {
    return ui::RunForm(parent, form_, {check, {}}) == ui::kIdOk ? 1 : 0;
}
