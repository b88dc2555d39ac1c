// chip_output: the chip's assembly writer on a unit of many global variables, each also named by
// a data reference, against the standard library writing lines of the same shape, for
// scripts/bench.
//
// "data N" builds a unit of N initialised globals and N data references to them and writes its
// assembly text to "data.asm"; "data-anchor N" writes the same number of lines of the same shape
// from a vector of names. Each prints a checksum so that the work cannot be optimised away. The
// references must cost a lookup each, not a search of every global.

#include "compiler/base/memory/Memory.h"
#include "compiler/chip/AssemblyWriter.h"
#include "compiler/chip/ProcessorSpecificKV2103.h"
#include "compiler/ici/CompilationUnit.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace QOR;

unsigned long long checksum(const char *path) {
    std::ifstream in(path, std::ios::binary);
    unsigned long long sum = 0;
    for (char c; in.get(c);)
        sum = sum * 31 + (unsigned char)c;
    return sum;
}

void data(int n) {
    MMF::LinuxMemoryPool heap;
    MMF::ChunkPool chunks(heap, true, 1 << 16);
    MMF::Arena arena(chunks);
    ICI::KV::ProcessorSpecificKV2103 processor(arena, 2);
    ICI::CompilationUnit &unit = *ICI::CompilationUnit::CreateCU(chunks);
    MMF::Arena &unitArena = unit.getArena();
    for (int i = 0; i < n; ++i) {
        const std::string name = "_v" + std::to_string(i);
        auto *variable = new (unitArena) ICI::Variable(unitArena, name, ICI::vbGlobal, 1, 1);
        variable->setInit(
            std::vector<ICI::InitElement>{ICI::InitElement(std::to_string(i), 1, 0, ICI::ikData)});
        unit.globalVarTable()->newVariable(variable);
        unit.addExternRefs(ICI::ExternalReference(name, false, 0));
    }
    std::ofstream out("data.asm");
    LCG::KV::AssemblyWriter writer(out, processor, 2, LCG::KV::OutputSettings{}, nullptr);
    if (!writer.write(unit))
        std::exit(1);
}

void dataAnchor(int n) {
    std::vector<std::string> names;
    for (int i = 0; i < n; ++i)
        names.push_back("_v" + std::to_string(i));
    std::ofstream out("data.asm");
    for (const std::string &name : names)
        out << "extern " << name << " : word;\n";
    for (std::size_t i = 0; i < names.size(); ++i)
        out << "data \".data\"\n\tglobal " << names[i] << " : word = (" << i
            << ");\nend \".data\";\n";
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: chip_output data|data-anchor N\n");
        return 2;
    }
    const std::string mode = argv[1];
    const int n = std::atoi(argv[2]);
    if (mode == "data")
        data(n);
    else if (mode == "data-anchor")
        dataAnchor(n);
    else
        return 2;
    std::printf("checksum %llu\n", checksum("data.asm"));
    return 0;
}
