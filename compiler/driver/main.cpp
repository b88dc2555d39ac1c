// kvcpp: the C/C++ compiler for the Korvane chips.
//
// Exit codes: 0 success; 1 the source had errors or code generation failed; 3 a command-line
// error or an unexpected failure.

#include "compiler/chip/BackendFactory_KV2103.h"
#include "compiler/driver/KVCppStarterApp.h"
#include "compiler/persist/ModuleFile.h"

#include <exception>
#include <iostream>

int main(int argc, char **argv) {
    int exitCode = 3;
    QOR::LCG::KV::BackendFactory_KV2103 factory;
    try {
        QOR::KVCppStarterApp app(&factory);
        app.logo(std::cout);
        if (app.parse(argc, argv))
            exitCode = app.run(nullptr);
    } catch (const OFILE::OFileErr &error) {
        std::cerr << "fatal error: " << error.why() << std::endl;
    } catch (const std::exception &error) {
        std::cout << "std::exception ...:" << error.what() << std::endl;
    } catch (...) {
        std::cout << "unknown exception!" << std::endl;
    }
    std::cout.flush();
    return exitCode;
}
