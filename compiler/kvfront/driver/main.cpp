// kvfront: the older C++ front end, which turns kvpp's output into intermediate code for kvgen.

#include "compiler/kvfront/driver/Driver.h"

#include <csignal>
#include <cstdio>
#include <exception>

int main(int argc, char **argv) {
    // A file-size limit must show as a failed write, not end the process before the output can
    // be checked and removed.
    std::signal(SIGXFSZ, SIG_IGN);
    try {
        return kvfront::RunFrontEnd(argc, argv);
    } catch (const std::exception &e) {
        std::printf("fatal: %s\n", e.what());
        return 1;
    }
}
