// kvgen's entry point.

#include "outside/kvgen/Kvgen.h"

#include <iostream>

int main(int argc, char **argv) { return kvgen::runKvgen(argc, argv, std::cerr); }
