// A chip generator for tests of the register tables: every generator operation emits nothing
// and answers the insertion point, so only the base class's register operations act.

#pragma once

#include "compiler/ici/InstGenerator.h"

namespace QOR::ICI::Testing {

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"

class TestLowCode : public InstGenerator_LowCode {
public:
    explicit TestLowCode(ProcessorSpecific *processor) : InstGenerator_LowCode(2, processor) {}

#define INST_GEN_OP(name, parameters)                                                              \
    InstIterator name parameters const override { return getIter(); }
#include "compiler/ici/InstGeneratorOps.def"
#undef INST_GEN_OP
#define LOW_CODE_OP(name, parameters)                                                              \
    InstIterator name parameters const override { return getIter(); }
#include "compiler/ici/LowCodeOps.def"
#undef LOW_CODE_OP
};

#pragma GCC diagnostic pop

} // namespace QOR::ICI::Testing
