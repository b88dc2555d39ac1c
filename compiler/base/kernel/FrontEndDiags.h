// The selector of the message language.
//
// It points at one language block of the message catalogue: English ("en_US.850", plain ASCII)
// or Russian ("ru_RU.1251", code page 1251). The kernel asks it for the format of a code each
// time it routes a diagnostic, so a held diagnostic keeps the language active when it was held.

#pragma once

#include <cstdint>

namespace QOR::FEC {

class FrontEndDiags {
public:
    // Entries of a block: the encoding name, then the formats of codes 0 to 1068.
    static constexpr int32_t blockSize = 1070;
    static constexpr int32_t firstCode = 0;
    static constexpr int32_t lastCode = 1068;

    // Points at the English block.
    FrontEndDiags();

    // The active block's format of code, or null for a code outside 0 to 1066. The Russian block
    // has no texts for codes 447 to 450; for those the English format is answered.
    const char *get_format(int32_t code) const;

    // Selects the block whose encoding name is exactly name and answers true; any other name
    // selects the English block and answers false.
    bool set_encoding(const char *name);

    // The block of a language: 0 English, 1 Russian.
    static const char *const *block(int32_t language);

private:
    const char *const *format_;
};

// The one selector of the process (the kernel's FrontEnd::diags).
FrontEndDiags &diagnosticFormats();

// Chooses the message language from the messages language option: a text beginning with "ru"
// selects "ru_RU.1251", one beginning with "en" selects "en_US.850", and any other text is
// passed to set_encoding unchanged (so it selects English). Answers set_encoding's result.
bool setMessagesLanguage(const char *messagesLanguage);

} // namespace QOR::FEC
