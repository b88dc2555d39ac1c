// kvpp: the stand-alone C and C++ preprocessor of the older compile path.

#include "compiler/kvpp/Driver.h"

int main(int argc, char **argv) { return kvpp::RunKvpp(argc, argv); }
