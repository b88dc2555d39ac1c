// Stand-in for the preprocessor's file services until the scanner's file handling and the
// preprocessed-output writer exist: every operation that needs them fails.

#include "compiler/app/kernel/Unavailable.h"
#include "compiler/front/preprocessor/Preprocessor.h"

namespace QOR::FEC {

namespace {

[[noreturn]] void absent() { throw SubsystemUnavailable("the preprocessor"); }

} // namespace

void preprocessorInit(Preprocessor *) { absent(); }
void InitLexanPre() { absent(); }
void openSource(const char *, int32_t, bool *) { absent(); }

} // namespace QOR::FEC
