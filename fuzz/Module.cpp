// Fuzz target: a module file opened read-only and each of its modules walked the way a client of
// the file walks it: the tree loaded, its name tables filled again from the loaded tree (which
// marks the used objects), its image built again, and the tree printed.

#include "compiler/persist/ModuleFile.h"
#include "compiler/persist/OFileErr.h"
#include "compiler/tree/TTT.h"
#include "compiler/tree/TreeDump.h"
#include "fuzz/Memory.h"

#include <cstdarg>

namespace {

// An image built only to be measured: the bytes go nowhere.
class Discard : public QOR::IRI::Container {
public:
    explicit Discard(QOR::IRI::TTT *tree) : Container(tree) { writeBlob(); }
    void readData(void *, unsigned) override {}
    void writeData(void *, unsigned) override {}
};

void quiet(int, const char *, va_list) {}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static kvfuzz::MemoryFile file;
    const char *name = file.hold(data, size);
    QOR::IRI::DebugMessage = quiet;
    try {
        OFILE::OFile in(name, OFILE::OFile::modeReadOnly, nullptr);
        for (OFILE::OIterator it(&in, QOR::TUF::Module::classId, false); *it != nullptr; ++it) {
            auto *module = dynamic_cast<QOR::TUF::Module *>(*it);
            if (module == nullptr)
                continue;
            try {
                QOR::IRI::TTT *tree = module->getTTT();
                if (tree == nullptr)
                    continue;
                QOR::TUF::Module again(tree, QOR::TUF::Module::ordinary);
                Discard image(tree);
                QOR::IRI::LockCurrentTTT lock(tree);
                QOR::IRI::PrintTree(tree->getRoot(), 0);
            } catch (const OFILE::OFileErr &) {
                // A damaged module leaves the others readable.
            }
        }
    } catch (const OFILE::OFileErr &) {
    }
    return 0;
}
