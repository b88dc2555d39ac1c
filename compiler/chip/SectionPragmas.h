// The chip's section pragmas: "code_section" and "data_section" name the section of the functions
// and variables that follow, "default_code_section" and "default_data_section" return to the
// default ones. A section argument holding quotes, backslashes or control characters is refused
// with a warning, so that no pragma can put text of its own into the assembly output.

#pragma once

#include "compiler/hcg/HighCodeGenerator.h"

#include <string>

namespace QOR::SHL {
class ReportMessage;
}

namespace QOR::LCG {

// Reads the words of one pragma text that begins with the given name.
class FunctionalPragmaParser {
public:
    explicit FunctionalPragmaParser(const std::string &name) : name(name) {}

    // True when the text begins with the name, followed by white space or "(", and holds a word.
    bool startParsing(const std::string &t);
    bool hasMore() const { return position < int(text.size()); }
    // The next run of letters, digits and "_" (ASCII), skipping everything before it.
    std::string getNext();

    std::string name;
    std::string text;
    int position = 0;
};

namespace KV {

class KVPragmaHandler : public HCG::PragmaHandler {
public:
    KVPragmaHandler() : PragmaHandler(nullptr, nullptr) {}

    void handleGlobalPragma(HCG::NodeIterator &pragma) override;
    void handleLocalPragma(HCG::NodeIterator &pragma, ICI::Function *function) override;

    // Applies one pragma text as handleGlobalPragma does with the text of its node.
    void handleText(const std::string &text);
    // Where the refusal of an unsafe section name is reported; none: not reported.
    void setReportSink(SHL::ReportMessage *sink) { sink_ = sink; }

private:
    // False, with a warning, when the argument after the pragma name holds a quote inside the
    // name, a backslash or a control character.
    bool safeArgument(const std::string &text, const std::string &name);
    SHL::ReportMessage *sink_ = nullptr;
};

} // namespace KV
} // namespace QOR::LCG
