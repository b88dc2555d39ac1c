// kvcpplate: kvcpp with the optimiser's last passes switched on. A test program only, built
// from kvcpp's own libraries: its back-end options are those of the level given, plus partial
// redundancy elimination, local value numbering and reassociation, which no level of kvcpp
// runs. The differential test of these passes (scripts/difftest-late) puts it in a kit's place
// of kvcpp, so that kvcc drives it as it drives kvcpp.
//
// Exit codes: those of kvcpp.

#include "compiler/chip/BackendFactory_KV2103.h"
#include "compiler/driver/KVCppMain.h"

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
    LatePassesFactory factory;
    return QOR::kvcppMain(factory, argc, argv);
}
