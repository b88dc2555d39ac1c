// module_dump FILE: prints the tree of every module in a module file (a test tool, not
// installed).

#include "compiler/persist/OFileErr.h"
#include "compiler/persist/tests/ModuleDump.h"

#include <cstdio>

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: module_dump FILE\n");
        return 2;
    }
    try {
        std::fputs(QOR::TUF::testing::dumpModuleFile(argv[1]).c_str(), stdout);
    } catch (const OFILE::OFileErr &error) {
        std::fprintf(stderr, "fatal error: %s\n", error.why());
        return 1;
    }
    return 0;
}
