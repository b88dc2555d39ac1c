// The assembly text writer: the file's declarations and data, and the code of every function.

#include "compiler/chip/AssemblyWriter.h"

#include <utility>

namespace QOR::LCG::KV {

std::map<const ICI::Function *, std::vector<int>> &blockIdxMap() {
    static std::map<const ICI::Function *, std::vector<int>> orders;
    return orders;
}

std::string convertIdentifier(const std::string &text) {
    std::string converted = text;
    for (char &c : converted)
        if (c == '\\')
            c = '.';
    return converted;
}

std::string sectionName(const std::string &name, const std::string &defaultName) {
    if (name.empty())
        return '"' + defaultName + '"';
    if (name.size() >= 2 && name.front() == '"' && name.back() == '"')
        return name;
    if (name.front() == '.')
        return '"' + name + '"';
    return "\"." + name + '"';
}

AssemblyWriter::AssemblyWriter(std::ostream &out, ICI::ProcessorSpecific &processor,
                               int generatorKind, const OutputSettings &settings,
                               RegisterCounter counter)
    : out_(out), processor_(processor), generatorKind_(generatorKind), settings_(settings),
      counter_(std::move(counter)) {}

} // namespace QOR::LCG::KV
