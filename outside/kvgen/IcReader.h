// The reader of kvfront's intermediate code: the .ic text as a list of items, each a directive,
// a line record, a raw text, a frame record, a function end or a whole operand tree.
//
// Every record is one line whose fields are separated by ';'. Operand records come in prefix
// order and are joined here into trees by the arity of their operator code, so that a truncated
// or malformed tree is found while reading, before anything is translated. Every fault is an
// IcError naming the line of the record that shows it.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace kvgen {

// A fault of the intermediate code, at a line of the file (1 for the first).
class IcError : public std::runtime_error {
public:
    IcError(int line, const std::string &text) : std::runtime_error(text), line_(line) {}
    int line() const { return line_; }

private:
    int line_;
};

// One operand record and its operands. `value` is the record's first number after the code
// (an offset, a constant's value, a packed bit-field); `reg`, `size` and `align` are set for the
// forms that carry them; `name` is a leaf's name or a floating constant's text.
struct IcNode {
    int line = 0;
    int op = 0;
    int32_t type = 0;
    int64_t value = 0;
    int32_t reg = 0;
    int32_t size = 0;
    int32_t align = 0;
    std::string text; // the constant's text as written (4 and 119)
    std::string name;
    std::vector<std::unique_ptr<IcNode>> kids;
};

enum class IcKind { Directive, Line, RawText, Frame, FunctionEnd, Tree };

// One item of the file. A directive has its code and its fields (the text after the code, split
// at ';', without the empty field after a final ';'); `rest` is the whole text after the code's
// ';', for the directives whose one field is a name or text that may hold any character.
struct IcItem {
    IcKind kind = IcKind::Directive;
    int line = 0;
    int code = 0;
    std::vector<std::string> fields;
    std::string rest;
    std::unique_ptr<IcNode> tree;
};

// Reads the whole text; throws IcError at the first malformed or truncated record.
std::vector<IcItem> readIc(const std::string &text);

// A field as a decimal number (with an optional '-'); throws IcError when it is not one.
int64_t icNumber(const std::string &field, int line, const char *what);

// Undoes the writer's escapes in a name or text field: a backslash and three octal digits is
// that byte, a backslash and another character is that character.
std::string icUnescape(const std::string &text);

} // namespace kvgen
