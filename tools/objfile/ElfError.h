// The exceptions of the object-file library.
//
// Every failure of the library is thrown by value as ELF_ERROR or one of its subclasses; the
// class tells the kind of failure, the texts tell the case. An exception carries up to four texts
// that print one after another with nothing between them (absent ones are skipped). The texts
// are copied into the exception, so it stays printable after the image or library that raised
// it (and whose name it may carry) has been destroyed.
#pragma once

#include <ostream>
#include <string>

class ELF_ERROR {
public:
    ELF_ERROR() = default;
    explicit ELF_ERROR(const char *text1, const char *text2 = nullptr, const char *text3 = nullptr,
                       const char *text4 = nullptr);

    // Text 0 to 3, or null when absent.
    const char *Text(int index) const;
    // All present texts joined, as operator<< prints them.
    std::string Message() const;

private:
    std::string Texts[4];
    unsigned Present = 0; // bit i: text i is present
};

std::ostream &operator<<(std::ostream &out, const ELF_ERROR &error);

// Wrong kind of object or request.
struct ELF_ERROR_TYPE : ELF_ERROR {
    using ELF_ERROR::ELF_ERROR;
};
// Stream failure.
struct ELF_ERROR_FILE : ELF_ERROR {
    using ELF_ERROR::ELF_ERROR;
};
// File header missing or invalid.
struct ELF_ERROR_EHDR : ELF_ERROR {
    using ELF_ERROR::ELF_ERROR;
};
// Not a 32-bit file.
struct ELF_ERROR_CLASS : ELF_ERROR {
    using ELF_ERROR::ELF_ERROR;
};
// Unknown command, version or encoding.
struct ELF_ERROR_UNKNOWN : ELF_ERROR {
    using ELF_ERROR::ELF_ERROR;
};
// Something asked for does not exist, or exists already.
struct ELF_ERROR_EXIST : ELF_ERROR {
    using ELF_ERROR::ELF_ERROR;
};
// An inconsistency of the library itself.
struct ELF_ERROR_INTERNAL : ELF_ERROR {
    using ELF_ERROR::ELF_ERROR;
};
// A destination too small.
struct ELF_ERROR_OVERFLOW : ELF_ERROR {
    using ELF_ERROR::ELF_ERROR;
};
// A library header with invalid indices.
struct ELF_ERROR_LHDR : ELF_ERROR {
    using ELF_ERROR::ELF_ERROR;
};
// A library table of invalid size.
struct ELF_ERROR_SIZE : ELF_ERROR {
    using ELF_ERROR::ELF_ERROR;
};

// A failure of the system on a file: the file and the reason, the system's error number's text
// (strerror) or a text of its own (Error 0), which is the last text of the message.
struct ELF_ERROR_SYSTEM : ELF_ERROR_FILE {
    ELF_ERROR_SYSTEM(const char *text, const std::string &path, int error);
    ELF_ERROR_SYSTEM(const char *text, const std::string &path, const char *reason);
    std::string Path;
    int Error;
    std::string Reason;
};
// Every name a temporary file may take beside a file exists already.
struct ELF_ERROR_TEMPNAME : ELF_ERROR_FILE {
    using ELF_ERROR_FILE::ELF_ERROR_FILE;
};

// A global symbol that a library already defines: "Elf error ", "ambiguity between old
// symbols", " and new symbols" and the symbol's name.
struct ELF_ERROR_AMBIGUITY : ELF_ERROR {
    explicit ELF_ERROR_AMBIGUITY(const char *symbol);
    std::string SymbolName;
};
