// The exceptions of the DWARF reader.
//
// Two unrelated kinds: Dwarf_No_Entry says that something asked for is absent (an attribute, a
// section, an entry, a line row) and carries nothing; callers that can live with absence catch
// it. Every real failure is a Dwarf_Error, an ELF_ERROR of the object-file library whose first
// text is the prefix ("Dwarf error - ", or "Dwarf producer error - " for the encoders) and whose
// second text is the message. The class tells the kind of failure, the text the case.
#pragma once

#include "tools/objfile/ElfError.h"

namespace Dwarf {

extern const char *const DWARFERR;      // "Dwarf error - "
extern const char *const DWARF_PRO_ERR; // "Dwarf producer error - "

// Selects the constructor that takes the four texts as they stand, without a prefix.
struct Texts {};
inline constexpr Texts bare{};

} // namespace Dwarf

struct Dwarf_No_Entry {};

class Dwarf_Error : public ELF_ERROR {
public:
    // "Dwarf error - " followed by the message.
    explicit Dwarf_Error(const char *message) : ELF_ERROR(Dwarf::DWARFERR, message) {}
    Dwarf_Error(Dwarf::Texts, const char *text1, const char *text2 = nullptr,
                const char *text3 = nullptr, const char *text4 = nullptr)
        : ELF_ERROR(text1, text2, text3, text4) {}
};

// Malformed DIE tree or reference.
struct Dwarf_Error_Die : Dwarf_Error {
    using Dwarf_Error::Dwarf_Error;
};
// Attribute unfit for a decoding.
struct Dwarf_Error_Die_Attribute : Dwarf_Error_Die {
    using Dwarf_Error_Die::Dwarf_Error_Die;
};
// Misuse of a table.
struct Dwarf_Error_Tab : Dwarf_Error {
    using Dwarf_Error::Dwarf_Error;
};
// Index out of range.
struct Dwarf_Error_Tab_Range : Dwarf_Error_Tab {
    using Dwarf_Error_Tab::Dwarf_Error_Tab;
};
// Item of another table.
struct Dwarf_Error_Tab_Match : Dwarf_Error_Tab {
    using Dwarf_Error_Tab::Dwarf_Error_Tab;
};
// Reader inconsistency, 64-bit value.
struct Dwarf_Error_Internal : Dwarf_Error {
    using Dwarf_Error::Dwarf_Error;
};
// Compilation-unit header.
struct Dwarf_Error_CU : Dwarf_Error {
    using Dwarf_Error::Dwarf_Error;
};
// Line program and source files.
struct Dwarf_Error_CU_Line : Dwarf_Error_CU {
    using Dwarf_Error_CU::Dwarf_Error_CU;
};
// Abbreviations.
struct Dwarf_Error_Abbrev : Dwarf_Error {
    using Dwarf_Error::Dwarf_Error;
};
// Reader construction.
struct Dwarf_Error_Debug : Dwarf_Error {
    using Dwarf_Error::Dwarf_Error;
};
// Object-file library failure.
struct Dwarf_Error_Elf : Dwarf_Error {
    using Dwarf_Error::Dwarf_Error;
};
// .debug_aranges.
struct Dwarf_Error_Arange : Dwarf_Error {
    using Dwarf_Error::Dwarf_Error;
};
// .debug_pubnames.
struct Dwarf_Error_Global : Dwarf_Error {
    using Dwarf_Error::Dwarf_Error;
};
// Call-frame information.
struct Dwarf_Error_Frame : Dwarf_Error {
    using Dwarf_Error::Dwarf_Error;
};
// No CIE or FDE found.
struct Dwarf_Error_Frame_Found : Dwarf_Error_Frame {
    using Dwarf_Error_Frame::Dwarf_Error_Frame;
};
// Bad CIE contents.
struct Dwarf_Error_Cie : Dwarf_Error {
    using Dwarf_Error::Dwarf_Error;
};

// The producer-side failures carry the producer prefix.
struct Dwarf_Error_Pro : Dwarf_Error {
    explicit Dwarf_Error_Pro(const char *message)
        : Dwarf_Error(Dwarf::bare, Dwarf::DWARF_PRO_ERR, message) {}
};
struct Dwarf_Error_Pro_Encode : Dwarf_Error_Pro {
    using Dwarf_Error_Pro::Dwarf_Error_Pro;
};
