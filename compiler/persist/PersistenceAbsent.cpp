// Stand-in for the module objects until they are built: building a module fails.

#include "compiler/app/kernel/Unavailable.h"
#include "compiler/persist/ModuleFile.h"

namespace QOR::TUF {

namespace {

constexpr const char *kAbsent = "the tree persistence";

} // namespace

KV_STAND_IN ToolLabel::ToolLabel(uint32_t, uint32_t, const char *, uint32_t) {
    notAvailable(kAbsent);
}
KV_STAND_IN Module::Module(IRI::TTT *, int32_t) { notAvailable(kAbsent); }
KV_STAND_IN Module::~Module() = default;
KV_STAND_IN void Module::addLabel(ToolLabel *) { notAvailable(kAbsent); }
KV_STAND_IN void Module::setName(const char *) { notAvailable(kAbsent); }

} // namespace QOR::TUF
