// The debugger controls over forms: hexadecimal text both ways, a register's exchange through
// the chip-debug interface, and the go-to dialog as a form whose check parses the value.
#include "outside/dbguikit/DbgUiKit.h"

#include "emulator/ChipDebug.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

// Text becomes a number through ParseHex, which DDX_Hex uses for form controls and
// CGotoDialog::check for addresses; FormatHex goes the other way. A register edit exchanges
// through DDX_Hex when saving, so a bad text marks the shared CDataExchange failed and the chip is
// not written. CRegisterEdit::DDX does nothing until a chip is set, by bind or by the constructor.
// The go-to dialog uses one check twice: as the form's rule while it is open, then to store the
// value after OK.
int CParseEdit::defaultFilter(int character) {
    // Backspace and the clipboard's control characters edit the text; they are no characters
    // of it.
    if (character == '\b' || character == 3 || character == 22 || character == 24)
        return 1;
    return std::isxdigit(static_cast<unsigned char>(character)) ? 1 : 0;
}

// An empty text is accepted, since all_of holds over no characters; ParseHex refuses it.
bool CParseEdit::accepts(const std::string &text) const {
    if (int(text.size()) > maximumLength_)
        return false;
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; });
}

// On failure `value` keeps what it had. Surrounding blanks and the prefix do not count towards
// `digits`, but a blank inside the number is refused. With the default of 8 digits the result fits
// 32 bits, which DDX_Hex relies on.
bool ParseHex(const std::string &text, uint64_t &value, int digits) {
    size_t at = text.find_first_not_of(" \t");
    if (at == std::string::npos)
        return false;
    if (text.compare(at, 2, "0x") == 0 || text.compare(at, 2, "0X") == 0)
        at += 2;
    const size_t end = text.find_last_not_of(" \t") + 1;
    // "0x" alone gives at == end == 2: a prefix without digits is no number.
    if (at >= end || end - at > size_t(digits))
        return false;
    uint64_t v = 0;
    for (size_t i = at; i < end; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (!std::isxdigit(c))
            return false;
        // "1a2B" grows as 1, 0x1a, 0x1a2, 0x1a2b.
        v = v << 4 | uint64_t(std::isdigit(c) ? c - '0' : std::tolower(c) - 'a' + 10);
    }
    value = v;
    return true;
}

std::string FormatHex(uint32_t value) {
    char text[12];
    std::snprintf(text, sizeof text, "%08x", value);
    return text;
}

void DDX_Hex(CDataExchange *exchange, int id, unsigned long *value) {
    if (!exchange->saveAndValidate) {
        exchange->form.setValue(id, FormatHex(uint32_t(*value)));
        return;
    }
    uint64_t parsed = 0;
    if (!ParseHex(exchange->form.value(id), parsed)) {
        exchange->fail("\"" + exchange->form.value(id) + "\": a hexadecimal number is expected");
        return;
    }
    *value = static_cast<unsigned long>(parsed);
}

void CRegisterEdit::bind(int registerId, DBG_UNICHIP *chip, int controlId, QWidget *) {
    registerId_ = registerId;
    chip_ = chip;
    controlId_ = controlId;
}

void CRegisterEdit::DDX(CDataExchange *exchange) {
    if (!chip_)
        return;
    try {
        if (!exchange->saveAndValidate) {
            exchange->form.setValue(controlId_, chip_->canReadRegister(registerId_)
                                                    ? FormatHex(chip_->getRegister(registerId_))
                                                    : std::string());
            return;
        }
        // Returns before parsing: a register shown as empty would otherwise fail the exchange, as
        // empty text is no number.
        if (!chip_->canWriteRegister(registerId_))
            return;
        unsigned long value = 0;
        DDX_Hex(exchange, controlId_, &value);
        // failed() covers the whole exchange, so a bad text in a control exchanged earlier also
        // keeps this register unwritten.
        if (!exchange->failed())
            chip_->setRegister(registerId_, uint32_t(value));
    } catch (const DEBUG_EXCEPTION &error) {
        exchange->fail(error.what());
    }
}

CGotoDialog::CGotoDialog(int kind, Range range, std::vector<std::string> &history,
                         int historyLength, QWidget *parent)
    : kind_(kind), range_(range), history_(history), historyLength_(historyLength),
      parent_(parent) {}

std::string CGotoDialog::check(const std::string &text, uint32_t &value) const {
    uint64_t parsed = 0;
    bool ok = false;
    if (kind_ == 0) {
        ok = ParseHex(text, parsed);
    } else {
        const size_t at = text.find_first_not_of(' ');
        const size_t end = text.find_last_not_of(' ');
        // At most ten digits, so at most 9999999999: stoull cannot overflow, and a value past 32
        // bits reaches the range test whole.
        ok = at != std::string::npos && end - at < 10 &&
             std::all_of(text.begin() + long(at), text.begin() + long(end) + 1,
                         [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
        if (ok)
            parsed = std::stoull(text.substr(at, end - at + 1));
    }
    char range[64];
    std::snprintf(range, sizeof range, kind_ == 0 ? "%x..%x" : "%u..%u", range_.low, range_.high);
    if (!ok)
        return std::string(kind_ == 0 ? "Введите адрес (шестнадцатеричное число) "
                                      : "Введите номер строки ") +
               range;
    // Compared in 64 bits before narrowing: 4294967297 is refused against 1..30 rather than cut to
    // 1.
    if (parsed < range_.low || parsed > range_.high)
        return "\"" + text + "\" вне диапазона " + range;
    value = uint32_t(parsed);
    return {};
}

int CGotoDialog::DoModal() {
    ui::Form form("Перейти к");
    std::string shown;
    for (const std::string &entry : history_)
        shown += (shown.empty() ? "" : "  ") + entry;
    form.text(0, kind_ == 0 ? "&Адрес:" : "&Номер строки:")
        .edit(kFieldId, history_.empty() ? std::string() : history_.front(), kind_ == 1, true)
        .text(0, shown.empty() ? std::string() : "Ранее: " + shown)
        .button(ui::kIdOk, "OK")
        .button(ui::kIdCancel, "Отмена");
    ui::FormRules rules;
    // The rule parses into a local, so value_ stays unchanged until OK.
    rules.check = [this](const ui::Form &f) {
        uint32_t v = 0;
        return check(f.value(kFieldId), v);
    };
    if (ui::RunForm(parent_, form, rules) != ui::kIdOk)
        return ui::kIdCancel;
    const std::string text = form.value(kFieldId);
    check(text, value_);
    // Removing the text before inserting it moves a repeat to the front: {"30", "20"} with "20"
    // entered becomes {"20", "30"}.
    history_.erase(std::remove(history_.begin(), history_.end(), text), history_.end());
    history_.insert(history_.begin(), text);
    // A negative length leaves the history unbounded; 0 empties it.
    if (historyLength_ >= 0 && history_.size() > size_t(historyLength_))
        history_.resize(size_t(historyLength_));
    return ui::kIdOk;
}
