// kvcpp's main program over a chip factory: the application built, its logo, the command line
// parsed and the compilation run, with every exception caught. kvcpp passes its factory; test
// programs pass one that changes what the back end runs.

#pragma once

namespace QOR::LCG::KV {
class BackendFactory_KV2103;
}

namespace QOR {

// Exit codes: 0 success; 1 the source had errors or code generation failed; 3 a command-line
// error or an unexpected failure.
int kvcppMain(LCG::KV::BackendFactory_KV2103 &factory, int argc, char **argv);

} // namespace QOR
