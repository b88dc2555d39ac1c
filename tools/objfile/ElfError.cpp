// The exceptions of the object-file library and their printer.
#include "tools/objfile/ElfError.h"

#include <cstring>

// A null text keeps its slot and leaves its bit clear: ("a", nullptr, "b") gives Present 5, so
// Text(1) is null and the message is "ab".
ELF_ERROR::ELF_ERROR(const char *text1, const char *text2, const char *text3, const char *text4) {
    const char *texts[4] = {text1, text2, text3, text4};
    for (int i = 0; i < 4; ++i)
        if (texts[i]) {
            Texts[i] = texts[i];
            Present |= 1u << i;
        }
}

const char *ELF_ERROR::Text(int index) const {
    // The range is tested first, as a shift by a negative index is undefined.
    if (index < 0 || index > 3 || !(Present & (1u << index)))
        return nullptr;
    // The pointer belongs to this exception and ends with it.
    return Texts[index].c_str();
}

std::string ELF_ERROR::Message() const {
    std::string message;
    for (int i = 0; i < 4; ++i)
        if (const char *text = Text(i))
            message += text;
    return message;
}

std::ostream &operator<<(std::ostream &out, const ELF_ERROR &error) {
    for (int i = 0; i < 4; ++i)
        if (const char *text = error.Text(i))
            out << text;
    return out;
}

// With a null symbol the message ends after the third text.
ELF_ERROR_AMBIGUITY::ELF_ERROR_AMBIGUITY(const char *symbol)
    : ELF_ERROR("Elf error ", "ambiguity between old symbols", " and new symbols", symbol),
      SymbolName(symbol ? symbol : "") {}

ELF_ERROR_SYSTEM::ELF_ERROR_SYSTEM(const char *text, const std::string &path, int error)
    : ELF_ERROR_SYSTEM(text, path, std::strerror(error)) {
    // The delegated constructor sets Error to 0, so the number is stored after it has run.
    Error = error;
}

ELF_ERROR_SYSTEM::ELF_ERROR_SYSTEM(const char *text, const std::string &path, const char *reason)
    : ELF_ERROR_FILE(text, path.c_str(), ": ", reason), Path(path), Error(0), Reason(reason) {}
