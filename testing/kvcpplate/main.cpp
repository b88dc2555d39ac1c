// kvcpplate: kvcpp with the optimiser's last passes switched on. A test program only, built
// from kvcpp's own libraries: its back-end options are those of the level given, plus partial
// redundancy elimination, local value numbering and reassociation, which no level of kvcpp
// runs. The differential test of these passes (scripts/difftest-late) puts it in a kit's place
// of kvcpp, so that kvcc drives it as it drives kvcpp.
//
// Exit codes: those of kvcpp.

#include "compiler/chip/BackendFactory_KV2103.h"
#include "compiler/driver/KVCppStarterApp.h"
#include "compiler/persist/ModuleFile.h"

#include <exception>
#include <iostream>

namespace {

class LatePassesFactory : public QOR::LCG::KV::BackendFactory_KV2103 {
public:
    QOR::LCG::Backend::Options *createBackendOptions(int32_t level, bool debug) override {
        QOR::LCG::Backend::Options *options =
            BackendFactory_KV2103::createBackendOptions(level, debug);
        options->redundancy = true;
        options->valueNumbering = true;
        options->reassociate = true;
        return options;
    }
};

} // namespace

int main(int argc, char **argv) {
    int exitCode = 3;
    LatePassesFactory factory;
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
