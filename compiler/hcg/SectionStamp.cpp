// The selected sections and their stamp on functions and variables.

#include "compiler/hcg/SectionStamp.h"

#include "compiler/ici/CompilationUnit.h"
#include "compiler/ici/Variable.h"

namespace QOR::LCG::KV {

std::string codeSegment;
std::string dataSegment;

} // namespace QOR::LCG::KV

namespace QOR::HCG {

void updatePlatformData(ICI::Variable *variable) {
    if (!LCG::KV::dataSegment.empty())
        variable->setSegment(LCG::KV::dataSegment);
}

void updatePlatformData(ICI::Function *function) {
    if (!LCG::KV::codeSegment.empty())
        function->setSegment(LCG::KV::codeSegment);
}

} // namespace QOR::HCG
