// Stand-in for the module objects until they are built: building a module fails.

#include "compiler/app/kernel/Unavailable.h"
#include "compiler/persist/ModuleFile.h"

namespace {

[[noreturn]] void absent() { throw QOR::SubsystemUnavailable("the tree persistence"); }

} // namespace

namespace QOR::TUF {

ToolLabel::ToolLabel(uint32_t, uint32_t, const char *, uint32_t) { absent(); }
Module::Module(IRI::TTT *, int32_t) { absent(); }
Module::~Module() = default;
void Module::addLabel(ToolLabel *) { absent(); }
void Module::setName(const char *) { absent(); }

} // namespace QOR::TUF
