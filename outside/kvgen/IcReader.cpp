// Reading the .ic text into items: one line per record, split at ';', and the operand records
// joined into trees by the forms of IcOperators.def.

#include "outside/kvgen/IcReader.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>

namespace kvgen {

namespace {

// Turns the text into a flat list of items, with the line index as the one cursor. readIc cuts the
// text into lines, then looks at the first character at the cursor: a digit hands the cursor by
// reference to TreeParser, which moves it past a whole tree, and other lines are handled in place
// as one-line records. The operator table gives the form of an operand record, and the form
// decides both its fields and how many subtrees follow. Numeric fields go through icNumber, which
// throws with the line's number.
enum class Form {
    Named,
    Slot,
    Float,
    Binary,
    Unary,
    StructAssign,
    StructArgument,
    StructCall,
    StructCall0,
    BitField
};

struct OperatorRow {
    int code;
    Form form;
    const char *name;
};

// The included list is expanded with IC_OP defined just for it, giving one row per entry. An entry
// writes its form bare and the macro puts Form:: before it, so a form missing from the enum stops
// the build.
constexpr OperatorRow kOperators[] = {
#define IC_OP(code, form, name) {code, Form::form, name},
#include "outside/kvgen/IcOperators.def"
#undef IC_OP
};

const OperatorRow *findOperator(int code) {
    for (const OperatorRow &row : kOperators)
        if (row.code == code)
            return &row;
    return nullptr;
}

// The text split at ';' into at most `limit` pieces (0: no limit); the last piece keeps the rest.
std::vector<std::string> split(const std::string &text, std::size_t limit = 0) {
    // The result has at least one piece, so callers read the first and last without a test: an
    // empty text gives one empty piece, and "a;b;" gives a, b and an empty third.
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (true) {
        // Tested before the search, so the last piece takes the rest with its semicolons: with
        // limit 2, "a;b;c" gives a and "b;c".
        if (limit != 0 && pieces.size() + 1 == limit) {
            pieces.push_back(text.substr(start));
            return pieces;
        }
        std::size_t end = text.find(';', start);
        if (end == std::string::npos) {
            pieces.push_back(text.substr(start));
            return pieces;
        }
        pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

// The lines of the text; a last line without its newline is a truncated record.
std::vector<std::string> splitLines(const std::string &text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // A text that ends in a newline stops here with no extra empty line, which readIc would
    // otherwise take for a raw text record.
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            throw IcError(int(lines.size()) + 1, "the file ends inside a record");
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

class TreeParser {
public:
    explicit TreeParser(const std::vector<std::string> &lines) : lines_(lines) {}

    // The tree whose root is the record at index `at`; `at` moves past its last record.
    std::unique_ptr<IcNode> parse(std::size_t &at, int depth = 0) {
        if (depth > 100000)
            throw IcError(int(at) + 1, "operand tree too deep");
        if (at >= lines_.size())
            throw IcError(int(at) + 1, "the file ends inside an operand tree");
        const std::string &line = lines_[at];
        const int number = int(at) + 1;
        // A directive in the place of a missing operand stops here, so a short tree can't take in
        // a directive that follows it.
        if (line.empty() || !std::isdigit(static_cast<unsigned char>(line[0])))
            throw IcError(number, "operand record expected");
        ++at;
        auto node = std::make_unique<IcNode>();
        node->line = number;
        std::vector<std::string> f = split(line);
        node->op = int(icNumber(f[0], number, "operator code"));
        const OperatorRow *row = findOperator(node->op);
        if (row == nullptr)
            throw IcError(number, "unknown operator code " + f[0]);
        int operands = 0;
        // Checks the count of fields (the empty one after the last ';' included).
        auto expect = [&](std::size_t count) {
            if (f.size() != count || !f.back().empty())
                throw IcError(number, std::string("malformed ") + row->name + " record");
        };
        auto zero = [&](std::size_t i) {
            if (icNumber(f[i], number, "field") != 0)
                throw IcError(number, std::string("malformed ") + row->name + " record");
        };
        switch (row->form) {
        case Form::Named:
        case Form::Float:
            // Split again with a limit because a name may itself hold ';'. The name is the last
            // field with no separator after it, so this form skips the check for an empty last
            // piece that the others make.
            f = split(line, 5);
            if (f.size() != 5)
                throw IcError(number, std::string("malformed ") + row->name + " record");
            if (row->form == Form::Float)
                zero(1);
            else
                node->value = icNumber(f[1], number, "value");
            // The digits as written tell apart what value folds together: 18446744073709551615 and
            // -1 both give the value -1.
            node->text = f[1];
            zero(2);
            node->type = int32_t(icNumber(f[3], number, "operand type"));
            node->name = icUnescape(f[4]);
            if (row->form == Form::Float)
                node->text = f[4];
            break;
        // For example, "-5;0;4;" after the code makes five pieces with the empty last one and
        // gives value -5, reg 0 and type 4.
        case Form::Slot:
            expect(5);
            node->value = icNumber(f[1], number, "offset");
            node->reg = int32_t(icNumber(f[2], number, "register"));
            node->type = int32_t(icNumber(f[3], number, "operand type"));
            break;
        case Form::Binary:
            expect(3);
            node->type = int32_t(icNumber(f[1], number, "operand type"));
            operands = 2;
            break;
        case Form::Unary:
            expect(4);
            zero(1);
            node->type = int32_t(icNumber(f[2], number, "operand type"));
            operands = 1;
            break;
        case Form::StructAssign:
        case Form::StructCall:
            expect(5);
            node->type = int32_t(icNumber(f[1], number, "operand type"));
            node->size = int32_t(icNumber(f[2], number, "size"));
            node->align = int32_t(icNumber(f[3], number, "alignment"));
            operands = 2;
            break;
        case Form::StructArgument:
        case Form::StructCall0:
            expect(6);
            zero(1);
            node->type = int32_t(icNumber(f[2], number, "operand type"));
            node->size = int32_t(icNumber(f[3], number, "size"));
            node->align = int32_t(icNumber(f[4], number, "alignment"));
            operands = 1;
            break;
        case Form::BitField:
            expect(4);
            node->value = icNumber(f[1], number, "bit-field");
            node->type = int32_t(icNumber(f[2], number, "operand type"));
            operands = 1;
            break;
        }
        // Prefix order makes this work: the calls share one index, so the second operand starts
        // where the first one ended. A binary record at index 3 with two leaves reads 4 and 5 and
        // leaves the index at 6.
        for (int i = 0; i < operands; ++i)
            node->kids.push_back(parse(at, depth + 1));
        return node;
    }

private:
    const std::vector<std::string> &lines_;
};

} // namespace

int64_t icNumber(const std::string &field, int line, const char *what) {
    std::size_t i = field.size() > 0 && field[0] == '-' ? 1 : 0;
    // A lone '-' fails as an empty field does. Twenty characters hold the longest values that fit,
    // 18446744073709551615 and -9223372036854775808.
    if (i == field.size() || field.size() > 20)
        throw IcError(line, std::string("bad ") + what + " '" + field + "'");
    // The digits are checked by hand because strtoll and strtoull would skip leading blanks, take
    // a '+' and stop quietly at the first other character.
    for (std::size_t j = i; j < field.size(); ++j)
        if (!std::isdigit(static_cast<unsigned char>(field[j])))
            throw IcError(line, std::string("bad ") + what + " '" + field + "'");
    // Unsigned 64-bit values above the signed range keep their bits.
    errno = 0;
    const int64_t value = i == 1 ? int64_t(std::strtoll(field.c_str(), nullptr, 10))
                                 : int64_t(std::strtoull(field.c_str(), nullptr, 10));
    // Catches what the length lets through, such as 99999999999999999999, which has twenty digits
    // but is out of range.
    if (errno != 0)
        throw IcError(line, std::string("bad ") + what + " '" + field + "'");
    return value;
}

std::string icUnescape(const std::string &text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        auto octal = [&](std::size_t j) {
            return j < text.size() && text[j] >= '0' && text[j] <= '7';
        };
        // All three digits are needed: \101 gives 64 + 1 = 65, while \12 at the end of the text
        // gives the characters 1 and 2.
        if (octal(i + 1) && octal(i + 2) && octal(i + 3)) {
            out +=
                char(((text[i + 1] - '0') << 6) | ((text[i + 2] - '0') << 3) | (text[i + 3] - '0'));
            i += 3;
        } else {
            out += text[++i];
        }
    }
    return out;
}

std::vector<IcItem> readIc(const std::string &text) {
    const std::vector<std::string> lines = splitLines(text);
    TreeParser trees(lines);
    std::vector<IcItem> items;
    for (std::size_t at = 0; at < lines.size();) {
        const std::string &line = lines[at];
        const int number = int(at) + 1;
        IcItem item;
        item.line = number;
        if (!line.empty() && std::isdigit(static_cast<unsigned char>(line[0]))) {
            item.kind = IcKind::Tree;
            // parse moves the index itself, past the root and its operands, which is why the loop
            // has no step of its own.
            item.tree = trees.parse(at);
            items.push_back(std::move(item));
            continue;
        }
        ++at;
        if (line.empty()) {
            // An empty inline-assembly text is written as an empty line.
            item.kind = IcKind::RawText;
            items.push_back(std::move(item));
            continue;
        }
        switch (line[0]) {
        case '&': {
            std::size_t end = line.find(';');
            if (end == std::string::npos)
                throw IcError(number, "malformed directive");
            item.code = int(icNumber(line.substr(1, end - 1), number, "directive code"));
            item.rest = line.substr(end + 1);
            item.fields = split(item.rest);
            // "&9;12;" leaves the field 12, and "&18;" leaves no field at all, since its single
            // empty piece is dropped. One empty field is removed, so earlier empty ones keep their
            // places.
            if (!item.fields.empty() && item.fields.back().empty())
                item.fields.pop_back();
            break;
        }
        case '.':
            item.kind = IcKind::Line;
            item.fields = split(line.substr(1));
            if (item.fields.size() < 2 || !item.fields.back().empty())
                throw IcError(number, "malformed line record");
            icNumber(item.fields[0], number, "line number");
            break;
        case ')':
            if (line.size() < 2 || line[1] != ';')
                throw IcError(number, "malformed raw text record");
            item.kind = IcKind::RawText;
            // Kept as it stands, neither split nor unescaped, so assembly text may hold ';' and
            // backslashes.
            item.rest = line.substr(2);
            break;
        case '[':
            item.kind = IcKind::Frame;
            item.fields = split(line.substr(1));
            if (item.fields.size() != 5 || item.fields[2] != "t6" || item.fields[3] != "13" ||
                item.fields[4] != "t")
                throw IcError(number, "malformed frame record");
            icNumber(item.fields[0], number, "function number");
            if (icNumber(item.fields[1], number, "frame size") < 0)
                throw IcError(number, "negative frame size");
            break;
        case ']':
            if (line != "];")
                throw IcError(number, "malformed function end");
            item.kind = IcKind::FunctionEnd;
            break;
        default:
            throw IcError(number, "unknown record '" + line.substr(0, 20) + "'");
        }
        items.push_back(std::move(item));
    }
    return items;
}

} // namespace kvgen
