// Stand-in for the preprocessor until it is built: every operation that needs it fails.

#include "compiler/app/kernel/Unavailable.h"
#include "compiler/front/preprocessor/Preprocessor.h"

namespace QOR::FEC {

namespace {

[[noreturn]] void absent() { throw SubsystemUnavailable("the preprocessor"); }

} // namespace

Preprocessor *prepro = nullptr;

Preprocessor::Preprocessor() { absent(); }
Preprocessor::~Preprocessor() = default;
void Preprocessor::genStartLineDirective() { absent(); }
void preprocessorInit(Preprocessor *) { absent(); }
void InitLexanPre() { absent(); }
void openSource(const char *, int32_t, bool *) { absent(); }

} // namespace QOR::FEC
