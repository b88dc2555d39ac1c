// kvcpp: the C/C++ compiler for the Korvane chips.
//
// Exit codes: 0 success; 1 the source had errors or code generation failed; 3 a command-line
// error or an unexpected failure.

#include "compiler/chip/BackendFactory_KV2103.h"
#include "compiler/driver/KVCppMain.h"

int main(int argc, char **argv) {
    QOR::LCG::KV::BackendFactory_KV2103 factory;
    return QOR::kvcppMain(factory, argc, argv);
}
