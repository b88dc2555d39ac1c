// hcg_inline: the function generator expanding a call tree of small inline functions in place,
// against the standard containers doing comparable work, for scripts/bench.
//
// "inline D" builds a tree of `int f0(int x)` calling `f1(x) + f1(x+1) + f1(x+2) + f1(x+3)`,
// each fk calling f(k+1) the same way down to `inline int fD(int x){ return x * x; }`; f1 to fD
// are declared inline and the options expand them (rating on, depth limit D). It generates the
// unit and counts its instructions. "inline-anchor D" keeps as many blocks of instruction texts
// in a list of vectors as the expansions make. Each prints a checksum so that the work cannot be
// optimised away. The time of depth 8 divided by that of depth 7 shows how the cost grows with
// the expansions (4 times as many): each callee is rated once, not at every call.

#include "bench/HcgSetup.h"
#include "compiler/driver/FrontEndForFS.h"
#include "compiler/hcg/HighCodeGenerator.h"
#include "compiler/ici/CompilationUnit.h"
#include "compiler/tree/BlockTables.h"
#include "compiler/tree/ConstValues.h"
#include "compiler/tree/Ident.h"
#include "compiler/tree/Node.h"
#include "compiler/tree/ObjectAttributes.h"
#include "compiler/tree/TTT.h"
#include "compiler/tree/TreeMemory.h"
#include "compiler/tree/TypeChains.h"
#include "compiler/tree/TypesDescription.h"

#include <cstdio>
#include <cstdlib>
#include <list>
#include <string>
#include <vector>

namespace {

using namespace QOR;
using Bench::link;
using Bench::op;
using IRI::Node;

constexpr int kFanOut = 4;

// The generator's options with inline expansion on, as kvcpp makes them with "-inline -OPT1".
HCG::HighCodeGenerator::Options inlineOptions(int depth) {
    HCG::HighCodeGenerator::Options o = Bench::HcgSetup::noDebug();
    o.inlineMode = 1;
    o.maxInlineDepth = depth;
    return o;
}

unsigned long long inlineKit(int depth) {
    IRI::TTT tree;
    tree.set_ttt();
    tree.setDialect(1);
    tree.setTypesDescription(makeDefaultTypes(), 0);
    IRI::TypeElem *intT = IRI::getFundamentalType(IRI::TP_INT);
    IRI::Btype parameter(intT);
    auto number = [&](int i) {
        Node *r = IRI::CreateNode(IRI::N_INTEGER);
        r->semantic = IRI::PutIdent(std::to_string(i).c_str());
        r->ntype = intT;
        return r;
    };

    std::vector<IRI::SmallObject *> functions;
    std::vector<IRI::SmallObject *> parameters;
    for (int level = 0; level <= depth; ++level) {
        IRI::SmallObject *f = IRI::ReserveObject(tree.getRootBlock(), IRI::ObFun);
        f->ident = IRI::find_in_hash(("f" + std::to_string(level)).c_str(), true);
        IRI::setFunType(f, IRI::addFunType(1, intT, &parameter, nullptr, false, false, false,
                                           IRI::LK_C, 0, IRI::RQ_NONE, nullptr));
        if (level > 0)
            IRI::setFunInline(f, 1);
        IRI::BlockTables *block = IRI::CreateBlockTables(f, false);
        IRI::setFunLocals(f, block);
        IRI::SmallObject *x = IRI::ReserveObject(block, IRI::ObFormPar);
        x->ident = IRI::find_in_hash("x", true);
        IRI::setFormParType(x, intT);
        functions.push_back(f);
        parameters.push_back(x);
    }
    Node *top = tree.getRoot();
    for (int level = 0; level <= depth; ++level) {
        IRI::SmallObject *x = parameters[std::size_t(level)];
        auto ref = [&] {
            Node *r = IRI::CreateNode(IRI::N_DATA_REF);
            r->semantic = x;
            r->ntype = intT;
            return r;
        };
        Node *value = nullptr;
        if (level == depth) {
            value = op(IRI::N_MULT, intT, {ref(), ref()});
        } else {
            IRI::SmallObject *callee = functions[std::size_t(level + 1)];
            for (int i = 0; i < kFanOut; ++i) {
                Node *name = IRI::CreateNode(IRI::N_DATA_REF);
                name->semantic = callee;
                name->ntype = IRI::getType(callee);
                Node *argument = i == 0 ? ref() : op(IRI::N_PLUS, intT, {ref(), number(i)});
                Node *call = op(IRI::N_FUN_CALL, intT, {name, argument});
                value = value == nullptr ? call : op(IRI::N_PLUS, intT, {value, call});
            }
        }
        Node *start = IRI::CreateNode(IRI::N_START_BLCK);
        start->reserve = IRI::getBlock(functions[std::size_t(level)]);
        Node *body = start;
        link(body, op(IRI::N_RETURN, nullptr, {value}));
        Node *end = IRI::CreateNode(IRI::N_END_BLOCK);
        end->semantic = start;
        start->semantic = end;
        link(body, end);
        Node *definition = op(IRI::N_FUN_BODY, nullptr, {nullptr, start});
        definition->semantic = functions[std::size_t(level)];
        IRI::setObBackRef(functions[std::size_t(level)], definition);
        link(top, definition);
    }

    Bench::HcgSetup setup(tree, inlineOptions(depth));
    ICI::CompilationUnit *unit = setup.generator.generate();
    unsigned long long sum = 0;
    for (ICI::Function *function : unit->getFunctions()) {
        ICI::CFG *cfg = function->getCFG();
        for (int i = 1; i <= cfg->blocksCount(); ++i)
            sum = sum * 131 + cfg->getBlockByNum(i)->instructionList().size();
    }
    tree.set_ttt(nullptr);
    return sum;
}

unsigned long long inlineAnchor(int depth) {
    std::list<std::vector<std::string>> blocks;
    long long expansions = 0;
    for (long long level = 1, width = kFanOut; level <= depth; ++level, width *= kFanOut)
        expansions += width;
    for (long long i = 0; i < expansions; ++i)
        blocks.push_back({"LDor @-1", "STor @" + std::to_string(i), "LDor @" + std::to_string(i),
                          "ADD", "COPY", "JMPl L" + std::to_string(i)});
    unsigned long long sum = 0;
    for (const auto &block : blocks)
        for (const std::string &line : block)
            sum = sum * 131 + line.size();
    return sum;
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: hcg_inline inline|inline-anchor DEPTH\n");
        return 2;
    }
    std::string mode = argv[1];
    int depth = std::atoi(argv[2]);
    if (depth < 1 || depth > 10) {
        std::fprintf(stderr, "hcg_inline: the depth must lie between 1 and 10\n");
        return 2;
    }
    unsigned long long sum = mode == "inline" ? inlineKit(depth) : inlineAnchor(depth);
    std::printf("checksum %llu\n", sum);
    return 0;
}
