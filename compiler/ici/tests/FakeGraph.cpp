// Fakes of what the expression table asks of blocks and functions, which the tests stand for by
// FakeNamed records: a block's name is written as the graph dump writes a labelled block, and a
// function's label text is its name.

#include "compiler/ici/tests/FakeGraph.h"

namespace QOR::ICI {

void dumpBlockName(std::ostream &out, const Block &block) {
    out << " \"" << Testing::FakeNamed::of(block).name << '"';
}

const char *functionLabelText(const Function &function) {
    return Testing::FakeNamed::of(function).name;
}

} // namespace QOR::ICI
