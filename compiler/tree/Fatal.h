// The exception that abandons a compilation from inside the tree or the diagnostics layer.
//
// Code 0 means the fatal diagnostic has already been reported; any other code is the number of a
// diagnostic still to be reported, with the optional text as its argument. The text is an owned
// copy, so a Fatal can be caught, copied and rethrown after the thrower's buffers are gone.
#pragma once

#include <cstdint>
#include <string>

namespace QOR::IRI {

class Fatal {
public:
    Fatal() = default;
    // text may be null: then the exception carries no text.
    Fatal(int code, const char *text);

    int GetCode() const { return code_; }
    // The text, or null when none was given.
    const char *GetText() const { return hasText_ ? text_.c_str() : nullptr; }

private:
    int32_t code_ = 0;
    bool hasText_ = false;
    std::string text_;
};

} // namespace QOR::IRI
