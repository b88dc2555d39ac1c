// hcg_data: the high-code generator's static image of one initialised array at the scale of a
// large table, against the standard containers doing comparable work, for scripts/bench.
//
// "array N" builds a tree holding `int a[N] = {0, 1, ..., N-1};`, generates its unit and writes
// the variable's dump to "array.txt". "array-anchor N" keeps N decimal texts in a vector and
// writes lines of the same shape. "tree N" only builds the input tree, so that its cost can be
// told from the generator's. Both write their text to the file as it is made, as kvcpp writes
// its dump, and print a checksum of it so that the work cannot be optimised away. Peak memory
// divided by N is the cost of one element, tree included; the difference from "tree N" is the
// generator's own.

#include "bench/HcgSetup.h"
#include "compiler/driver/FrontEndForFS.h"
#include "compiler/hcg/HighCodeGenerator.h"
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
#include <cstring>
#include <fstream>
#include <memory>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace QOR;

// The checksum of a text: sum = sum * 131 + each byte.
unsigned long long checksum(std::string_view text, unsigned long long sum = 0) {
    for (char c : text)
        sum = sum * 131 + static_cast<unsigned char>(c);
    return sum;
}

// A stream buffer that sums what passes through it and hands it on to a file in blocks.
class SummingFile : public std::streambuf {
public:
    explicit SummingFile(const char *name) : out_(name, std::ios::binary) {
        setp(buffer_, buffer_ + sizeof buffer_);
    }
    ~SummingFile() override { drain(); }
    unsigned long long sum() {
        drain();
        return sum_;
    }

protected:
    int_type overflow(int_type c) override {
        drain();
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }
    int sync() override {
        drain();
        return 0;
    }

private:
    void drain() {
        std::string_view block(pbase(), std::size_t(pptr() - pbase()));
        sum_ = checksum(block, sum_);
        out_.write(block.data(), std::streamsize(block.size()));
        setp(buffer_, buffer_ + sizeof buffer_);
    }

    std::ofstream out_;
    unsigned long long sum_ = 0;
    char buffer_[1 << 16];
};

unsigned long long arrayKit(int n, bool generate) {
    IRI::TTT tree;
    tree.set_ttt();
    tree.setDialect(1);
    tree.setTypesDescription(makeDefaultTypes(), 0);
    IRI::TypeElem *intT = IRI::getFundamentalType(IRI::TP_INT);
    IRI::SmallObject *a = IRI::ReserveObject(tree.getRootBlock(), IRI::ObVar);
    a->ident = IRI::find_in_hash("a", true);
    IRI::setVarType(a, IRI::addArray(intT, n));
    IRI::setVarStorage(a, IRI::ST_NAMESPACE_DEFINITION);

    IRI::Node *list = IRI::CreateNode(IRI::N_AGGREGATE);
    IRI::Node *previous = list;
    for (int i = 0; i < n; ++i) {
        auto *value =
            static_cast<IRI::general_type_str *>(IRI::place_forever(sizeof(IRI::general_type_str)));
        *value = IRI::general_type_str();
        value->words[0] = IRI::CT_INTEGER;
        value->words[1] = reinterpret_cast<uintptr_t>(IRI::PutIdent(std::to_string(i).c_str()));
        IRI::Node *cell = IRI::CreateNode(IRI::N_LIST);
        IRI::Node *number = IRI::CreateNode(IRI::N_INTEGER);
        cell->semantic = value;
        cell->down = number;
        number->up = cell;
        previous->right = cell;
        cell->left = previous;
        previous = cell;
    }
    IRI::Node *datum = IRI::CreateNode(IRI::N_DATUM);
    IRI::Node *holder = IRI::CreateNode(IRI::N_LIST);
    datum->semantic = a;
    datum->right = holder;
    holder->left = datum;
    holder->down = list;
    list->up = holder;
    tree.getRoot()->down = datum;
    datum->up = tree.getRoot();
    IRI::setObBackRef(a, datum);

    if (!generate) {
        tree.set_ttt(nullptr);
        return 0;
    }
    Bench::HcgSetup setup(tree);
    HCG::HighCodeGenerator &generator = setup.generator;
    ICI::CompilationUnit *unit = generator.generate();
    SummingFile file("array.txt");
    std::ostream out(&file);
    ICI::VarTable *globals = unit->globalVarTable();
    for (int i = 1; i <= globals->numVariables(); ++i)
        globals->getVariable(i)->dump(out);
    out.flush();
    tree.set_ttt(nullptr);
    return file.sum();
}

unsigned long long arrayAnchor(int n) {
    std::vector<std::string> values;
    for (int i = 0; i < n; ++i)
        values.push_back(std::to_string(i));
    SummingFile file("array.txt");
    std::ostream out(&file);
    out << "Variable: _a, GLOBAL, size:" << n << ", align:1, reg: 0,offset: 0,offsetHint: 0\n";
    for (const std::string &v : values)
        out << "\tDATA, " << v << ", type: 1, memSpec: 0\n";
    out.flush();
    return file.sum();
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: hcg_data array|tree|array-anchor N\n");
        return 2;
    }
    std::string mode = argv[1];
    int n = std::atoi(argv[2]);
    unsigned long long sum = mode == "array"  ? arrayKit(n, true)
                             : mode == "tree" ? arrayKit(n, false)
                                              : arrayAnchor(n);
    std::printf("checksum %llu\n", sum);
    return 0;
}
