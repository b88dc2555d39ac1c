// kvasm's entry point.

#include "outside/kvasm/Kvasm.h"

#include <iostream>

int main(int argc, char **argv) { return kvasm::runKvasm(argc, argv, std::cerr); }
