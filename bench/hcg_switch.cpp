// hcg_switch: the function generator lowering one switch of many cases, each ending in break,
// against the standard containers doing comparable work, for scripts/bench.
//
// "switch N" builds a tree holding `int f(int a){ switch(a){ case 0: a = 0; break; ...
// case N-1: a = N-1; break; } return a; }`, generates its unit and writes the function's dump
// to "switch.txt". "switch-anchor N" keeps N case texts in a list of blocks and writes lines of
// the same shape. Each prints a checksum so that the work cannot be optimised away. The time of
// the larger switch divided by that of the smaller shows how the cost grows with the cases.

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
#include <fstream>
#include <list>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace QOR;
using Bench::link;
using Bench::op;
using IRI::Node;

unsigned long long checksum(const std::string &text) {
    unsigned long long sum = 0;
    for (char c : text)
        sum = sum * 131 + static_cast<unsigned char>(c);
    return sum;
}

unsigned long long switchKit(int n) {
    IRI::TTT tree;
    tree.set_ttt();
    tree.setDialect(1);
    tree.setTypesDescription(makeDefaultTypes(), 0);
    IRI::TypeElem *intT = IRI::getFundamentalType(IRI::TP_INT);
    IRI::Btype parameter(intT);
    IRI::SmallObject *f = IRI::ReserveObject(tree.getRootBlock(), IRI::ObFun);
    f->ident = IRI::find_in_hash("f", true);
    IRI::setFunType(f, IRI::addFunType(1, intT, &parameter, nullptr, false, false, false, IRI::LK_C,
                                       0, IRI::RQ_NONE, nullptr));
    IRI::BlockTables *block = IRI::CreateBlockTables(f, false);
    IRI::setFunLocals(f, block);
    IRI::SmallObject *a = IRI::ReserveObject(block, IRI::ObFormPar);
    a->ident = IRI::find_in_hash("a", true);
    IRI::setFormParType(a, intT);
    auto ref = [&] {
        Node *r = IRI::CreateNode(IRI::N_DATA_REF);
        r->semantic = a;
        r->ntype = intT;
        return r;
    };
    auto number = [&](int i) {
        Node *r = IRI::CreateNode(IRI::N_INTEGER);
        r->semantic = IRI::PutIdent(std::to_string(i).c_str());
        r->ntype = intT;
        return r;
    };

    // The switch's body is a compound statement of its own scope.
    IRI::SmallObject *compound = IRI::ReserveObject(block, IRI::ObCmpd);
    IRI::setCmpdOwner(compound, f);
    IRI::BlockTables *inner = IRI::CreateBlockTables(compound, false);
    IRI::setCmpdLocals(compound, inner);
    Node *cases = IRI::CreateNode(IRI::N_START_BLCK);
    cases->reserve = inner;
    Node *last = cases;
    link(last, op(IRI::N_CASE, nullptr, {number(0)}));
    for (int i = 0; i < n; ++i) {
        if (i > 0)
            link(last, op(IRI::N_CASE, nullptr, {number(i)}));
        link(last, op(IRI::N_ASSIGN, intT, {ref(), number(i)}));
        link(last, IRI::CreateNode(IRI::N_BREAK));
    }
    Node *close = IRI::CreateNode(IRI::N_END_BLOCK);
    close->semantic = cases;
    link(last, close);
    Node *start = IRI::CreateNode(IRI::N_START_BLCK);
    start->reserve = block;
    Node *body = start;
    link(body, op(IRI::N_SWITCH, nullptr, {ref(), cases}));
    link(body, op(IRI::N_RETURN, nullptr, {ref()}));
    Node *end = IRI::CreateNode(IRI::N_END_BLOCK);
    end->semantic = start;
    link(body, end);
    Node *definition = op(IRI::N_FUN_BODY, nullptr, {nullptr, start});
    definition->semantic = f;
    IRI::setObBackRef(f, definition);
    tree.getRoot()->down = definition;
    definition->up = tree.getRoot();

    Bench::HcgSetup setup(tree);
    ICI::CompilationUnit *unit = setup.generator.generate();
    std::ostringstream text;
    for (ICI::Function *function : unit->getFunctions())
        function->dumpAll(text, nullptr);
    std::ofstream out("switch.txt");
    out << text.str();
    tree.set_ttt(nullptr);
    return checksum(text.str());
}

unsigned long long switchAnchor(int n) {
    std::list<std::vector<std::string>> blocks;
    for (int i = 0; i < n; ++i)
        blocks.push_back({"LDI " + std::to_string(i), "STor @-1", "JMPl exit"});
    std::ostringstream text;
    int label = 0;
    for (const auto &block : blocks) {
        text << "Block: L" << ++label << "\n";
        for (const std::string &line : block)
            text << line << "\n";
    }
    std::ofstream out("switch.txt");
    out << text.str();
    return checksum(text.str());
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: hcg_switch switch|switch-anchor N\n");
        return 2;
    }
    std::string mode = argv[1];
    int n = std::atoi(argv[2]);
    unsigned long long sum = mode == "switch" ? switchKit(n) : switchAnchor(n);
    std::printf("checksum %llu\n", sum);
    return 0;
}
