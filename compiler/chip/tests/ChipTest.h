// What the chip's tests share: the run-long memory, a processor description of the chosen mode,
// an expression table, and an operation's assembler text.

#pragma once

#include "compiler/chip/KV2103Operation.h"
#include "compiler/chip/ProcessorSpecificKV2103.h"
#include "compiler/ici/ExprTab.h"

#include <sstream>
#include <string>

namespace QOR::ICI::KV::Testing {

// The memory the operations live in; it and what it holds last until the process ends, as the
// compiler's code generation memory does.
MMF::Arena &runArena();
// A second arena on the same memory, for copies.
MMF::Arena &otherArena();

class ChipTest {
protected:
    MMF::Arena &arena = runArena();
    ProcessorSpecificKV2103 processor{arena, 2};
    ExprTab &table = *new (arena) ExprTab(arena);

    Expr number(const char *text) { return table.installNumber(text); }
    Expr labelExpr(const char *name) { return table.installLabel(name, nullptr); }

    std::string text(const AsmOperation &operation) {
        std::ostringstream out;
        operation.outString(out, &processor, table);
        return out.str();
    }
};

} // namespace QOR::ICI::KV::Testing
