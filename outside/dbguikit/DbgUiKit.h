// The debugger controls: hexadecimal edits, the hexadecimal data exchange, an edit bound to a
// chip register and the go-to dialog.
//
// Controls live in forms (outside/ui): a data exchange moves values between a dialog's members
// and its form's controls, in the direction `saveAndValidate` gives, and a value that cannot be
// taken back marks the exchange failed with the reason, so the dialog stays open.
#pragma once

#include "outside/ui/Form.h"

#include <cstdint>
#include <string>
#include <vector>

class DBG_UNICHIP;
class QWidget;

// One exchange between a form and the members of its dialog.
struct CDataExchange {
    CDataExchange(ui::Form &form, bool saveAndValidate)
        : form(form), saveAndValidate(saveAndValidate) {}
    // Marks the exchange failed; the first reason stays.
    void fail(const std::string &why) {
        if (failure.empty())
            failure = why;
    }
    bool failed() const { return !failure.empty(); }

    ui::Form &form;
    bool saveAndValidate;
    std::string failure;
};

// An edit of at most `maximumLength` hexadecimal digits.
class CParseEdit {
public:
    explicit CParseEdit(int maximumLength = 8) : maximumLength_(maximumLength) {}
    virtual ~CParseEdit() = default;
    // Non-zero when the typed character is taken: hexadecimal digits and the editing keys.
    static int defaultFilter(int character);
    // Whether the whole text may stand in the edit: filtered characters, not too long.
    bool accepts(const std::string &text) const;
    int maximumLength() const { return maximumLength_; }

private:
    int maximumLength_;
};

// Parses hexadecimal text of at most `digits` digits (an optional "0x"); false when it is none.
bool ParseHex(const std::string &text, uint64_t &value, int digits = 8);
// Eight lower-case hexadecimal digits.
std::string FormatHex(uint32_t value);

// Exchanges a 32-bit value with the control `id` as hexadecimal text.
void DDX_Hex(CDataExchange *exchange, int id, unsigned long *value);

// An edit bound to one register of a chip: its exchange reads the register into the control
// and writes the control's value into the register.
class CRegisterEdit : public CParseEdit {
public:
    CRegisterEdit() = default;
    CRegisterEdit(uint8_t registerId, DBG_UNICHIP *chip) : registerId_(registerId), chip_(chip) {}
    void bind(int registerId, DBG_UNICHIP *chip, int controlId, QWidget *parent = nullptr);
    void setControl(int controlId) { controlId_ = controlId; }
    // A register the chip refuses shows as empty and is not written; a chip error fails the
    // exchange with its text.
    virtual void DDX(CDataExchange *exchange);
    int registerId() const { return registerId_; }
    int controlId() const { return controlId_; }

private:
    int registerId_ = 0;
    DBG_UNICHIP *chip_ = nullptr;
    int controlId_ = 0;
};

// The modal go-to dialog. Kind 0 asks for an address (hexadecimal), kind 1 for a line number
// (decimal); a value outside [low, high] is refused and asked again. The history is the
// caller's: the entered texts, newest first, at most `historyLength` of them.
class CGotoDialog {
public:
    struct Range {
        uint32_t low, high;
    };
    CGotoDialog(int kind, Range range, std::vector<std::string> &history, int historyLength,
                QWidget *parent = nullptr);
    // ui::kIdOk or ui::kIdCancel.
    int DoModal();
    // The value entered, valid after OK.
    uint32_t value() const { return value_; }
    // The refusal of a text, empty when it is a value of the range.
    std::string check(const std::string &text, uint32_t &value) const;

    static constexpr int kFieldId = 1001;

private:
    int kind_;
    Range range_;
    std::vector<std::string> &history_;
    int historyLength_;
    QWidget *parent_;
    uint32_t value_ = 0;
};
