// Stand-in for the tree persistence until it is built: building a module fails.

#include "compiler/app/kernel/Unavailable.h"
#include "compiler/persist/ModuleFile.h"

#include <new>

namespace {

[[noreturn]] void absent() { throw QOR::SubsystemUnavailable("the tree persistence"); }

} // namespace

namespace OFILE {

void *OPersist::operator new(std::size_t size) { return ::operator new(size); }
void OPersist::operator delete(void *block) { ::operator delete(block); }
void OFile::attach(OPersist *, bool) { absent(); }
void OFile::detach(OPersist *, bool) { absent(); }
OUFile::OUFile(const char *, int32_t, const char *, const char *) { absent(); }
void OUFile::commit(bool, bool) { absent(); }
void OUFile::save(const char *) { absent(); }

} // namespace OFILE

namespace QOR::TUF {

ToolLabel::ToolLabel(uint32_t, uint32_t, const char *, uint32_t) { absent(); }
Module::Module(IRI::TTT *, int32_t) { absent(); }
Module::~Module() = default;
void Module::addLabel(ToolLabel *) { absent(); }
void Module::setName(const char *) { absent(); }

} // namespace QOR::TUF
