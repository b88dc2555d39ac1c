// kvcpp's main program over a chip factory.

#include "compiler/driver/KVCppMain.h"

#include "compiler/chip/BackendFactory_KV2103.h"
#include "compiler/driver/KVCppStarterApp.h"
#include "compiler/persist/ModuleFile.h"

#include <exception>
#include <iostream>

namespace QOR {

int kvcppMain(LCG::KV::BackendFactory_KV2103 &factory, int argc, char **argv) {
    // Stands whenever the run does not finish: the parse answers false or anything is thrown.
    // Otherwise run's 0 or 1 replaces it.
    int exitCode = 3;
    try {
        KVCppStarterApp app(&factory);
        app.logo(std::cout);
        if (app.parse(argc, argv))
            exitCode = app.run(nullptr);
    } catch (const OFILE::OFileErr &error) {
        // Such an error from storing the module file passes through run, which catches only tree
        // exceptions and missing subsystems.
        std::cerr << "fatal error: " << error.why() << std::endl;
    } catch (const std::exception &error) {
        std::cout << "std::exception ...:" << error.what() << std::endl;
    } catch (...) {
        std::cout << "unknown exception!" << std::endl;
    }
    std::cout.flush();
    return exitCode;
}

} // namespace QOR
