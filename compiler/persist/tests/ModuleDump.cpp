// The test-side module-file reader.

#include "compiler/persist/tests/ModuleDump.h"

#include "compiler/persist/ModuleFile.h"
#include "compiler/persist/tests/TreeFixtures.h"
#include "compiler/tree/TTT.h"

namespace QOR::TUF::testing {

std::string dumpModuleFile(const char *path) {
    OFILE::OFile file(path, OFILE::OFile::modeReadOnly, nullptr);
    std::string out;
    for (OFILE::OIterator it(&file, Module::classId, false); *it != nullptr; ++it) {
        auto *module = dynamic_cast<Module *>(*it);
        if (module == nullptr)
            continue;
        out += "module " + module->getName() + "\n";
        if (IRI::TTT *tree = module->getTTT())
            out += IRI::testing::dumpTree(*tree);
    }
    return out;
}

} // namespace QOR::TUF::testing
