// The register windows without their form: one hexadecimal field per register of the chip under
// debug, read at every refresh, written as the user types while the program is stopped, and the
// condition flags of the status word as text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kvdbg {

class DebugSession;

struct RegisterField {
    int control;
    const char *name;
    int id;
    std::string text; // up to eight hexadecimal digits
};

class RegisterForm {
public:
    static constexpr int kStatusWord = 31;

    explicit RegisterForm(DebugSession &session);
    // Reads every field from the chip.
    void load();
    // Whether a typed character is taken: only while the worker is idle and nothing animates,
    // and only hexadecimal digits up to eight of them.
    bool accepts(size_t field, const std::string &textAfter) const;
    // Writes the field's text to its register; false when it is refused.
    bool store(size_t field, const std::string &text);
    static std::string flagsText(uint32_t psw);

    std::vector<RegisterField> fields;
    std::string flags; // the status word's flags

private:
    DebugSession &session_;
};

} // namespace kvdbg
