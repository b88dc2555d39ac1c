// The linker's entry point.

#include "outside/linker/Linker.h"

#include <iostream>

int main(int argc, char **argv) { return kvlink::runLinker(argc, argv, std::cerr); }
