// The register fields over the engine's chip interface.
#include "debugger/kvdbg/ui/RegisterForm.h"

#include "debugger/kvdbg/Engine.h"
#include "debugger/kvdbg/ui/DebugSession.h"
#include "emulator/ChipDebug.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace kvdbg {

RegisterForm::RegisterForm(DebugSession &session) : session_(session) {
#define KV_REGISTER(control, name, id) fields.push_back(RegisterField{control, name, id, ""});
#include "debugger/kvdbg/ui/Registers.def"
#undef KV_REGISTER
}

std::string RegisterForm::flagsText(uint32_t psw) {
    char text[48];
    std::snprintf(text, sizeof text, "N = %d, Z = %d, V = %d, C = %d", int((psw >> 3) & 1),
                  int((psw >> 2) & 1), int((psw >> 1) & 1), int(psw & 1));
    return text;
}

void RegisterForm::load() {
    DBG_UNICHIP *chip = session_.engine.chip;
    for (RegisterField &field : fields) {
        field.text.clear();
        if (!chip || session_.engine.state == 2)
            continue;
        try {
            char text[16];
            const uint32_t value = chip->getRegister(field.id);
            std::snprintf(text, sizeof text, "%08x", value);
            field.text = text;
            if (field.id == kStatusWord)
                flags = flagsText(value);
        } catch (const DEBUG_EXCEPTION &) {
        }
    }
}

bool RegisterForm::accepts(size_t field, const std::string &textAfter) const {
    if (field >= fields.size() || !session_.state.idle || session_.state.animating ||
        session_.engine.state == 2 || textAfter.size() > 8)
        return false;
    for (char c : textAfter)
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return false;
    return true;
}

bool RegisterForm::store(size_t field, const std::string &text) {
    if (!accepts(field, text) || text.empty() || !session_.engine.chip)
        return false;
    try {
        const uint32_t value = uint32_t(std::strtoul(text.c_str(), nullptr, 16));
        session_.engine.chip->setRegister(fields[field].id, value);
        fields[field].text = text;
        if (fields[field].id == kStatusWord)
            flags = flagsText(value);
    } catch (const DEBUG_EXCEPTION &) {
        return false;
    }
    return true;
}

} // namespace kvdbg
