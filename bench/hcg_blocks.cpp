// hcg_blocks: a function generator entering many blocks while many locals are open, the shape in
// which every local is defined in every new block, against the standard containers doing
// comparable work, for scripts/bench.
//
// "blocks N M" opens a function as the per-function entry does, makes M locals, then enters N
// blocks falling through from one to the next, and reads every local's defined blocks back.
// "blocks-anchor N M" keeps N label texts and M records in standard containers and walks them
// the same way. Each prints a checksum so that the work cannot be optimised away; peak memory
// shows whether the defined blocks cost N + M or N x M.

#include "bench/HcgSetup.h"
#include "compiler/driver/FrontEndForFS.h"
#include "compiler/hcg/FunctionGenerator.h"
#include "compiler/hcg/HighCodeGenerator.h"
#include "compiler/hcg/tests/FunctionFixture.h"
#include "compiler/tree/BlockTables.h"
#include "compiler/tree/Ident.h"
#include "compiler/tree/ObjectAttributes.h"
#include "compiler/tree/TTT.h"
#include "compiler/tree/TypeChains.h"
#include "compiler/tree/TypesDescription.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

using namespace QOR;

unsigned long long blocksKit(int blocks, int locals) {
    IRI::TTT tree;
    tree.set_ttt();
    tree.setDialect(1);
    tree.setTypesDescription(makeDefaultTypes(), 0);
    IRI::TypeElem *intT = IRI::getFundamentalType(IRI::TP_INT);

    Bench::HcgSetup setup(tree);
    HCG::HighCodeGenerator &generator = setup.generator;
    std::unique_ptr<HCG::FunctionGenerator> function =
        HCG::Testing::openFunction(generator, nullptr, "_f");

    std::vector<ICI::Variable *> variables;
    for (int i = 0; i < locals; ++i) {
        std::string name = "v" + std::to_string(i);
        IRI::SmallObject *o = IRI::ReserveObject(tree.getRootBlock(), IRI::ObVar);
        o->ident = IRI::find_in_hash(name.c_str(), true);
        IRI::setVarType(o, intT);
        IRI::setVarStorage(o, IRI::ST_AUTO);
        ICI::Variable *v = function->addVariableFunction(intT, name.c_str(), true, ICI::vbNone);
        function->enterLocal(o, v);
        variables.push_back(v);
    }
    for (int i = 0; i < blocks; ++i)
        function->setCurrentBlock(function->newBlock(), HCG::NodeIterator(), true, true);

    unsigned long long sum = 0;
    for (ICI::Variable *v : variables)
        sum += v->definedBlockCount();
    for (ICI::Expr label : variables.back()->getDefinedBlocks())
        sum = sum * 31 + label;
    function.reset();
    tree.set_ttt(nullptr);
    return sum;
}

unsigned long long blocksAnchor(int blocks, int locals) {
    std::map<int, std::size_t> variables;
    for (int i = 0; i < locals; ++i)
        variables.emplace(i, 0);
    std::unordered_map<std::string, unsigned> labels;
    std::vector<unsigned> entered;
    for (int i = 0; i < blocks; ++i) {
        auto label = unsigned(labels.size() + 1);
        labels.emplace("L" + std::to_string(i + 1), label);
        entered.push_back(label);
    }
    unsigned long long sum = 0;
    for (auto &entry : variables)
        sum += entered.size() - entry.second;
    for (unsigned label : entered)
        sum = sum * 31 + label;
    return sum;
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: hcg_blocks blocks|blocks-anchor BLOCKS LOCALS\n");
        return 2;
    }
    std::string mode = argv[1];
    int blocks = std::atoi(argv[2]);
    int locals = std::atoi(argv[3]);
    unsigned long long sum =
        mode == "blocks" ? blocksKit(blocks, locals) : blocksAnchor(blocks, locals);
    std::printf("checksum %llu\n", sum);
    return 0;
}
