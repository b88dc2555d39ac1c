// What the generator's tests share: a tree laid out like the chip's (one address unit of 32 bits,
// int one unit, long and double two), the chip's processor description and manglers, and
// builders for the top-level data definitions and the constants the front end attaches to them.

#pragma once

#include "compiler/base/memory/Memory.h"
#include "compiler/chip/ChipMangler.h"
#include "compiler/chip/SectionPragmas.h"
#include "compiler/hcg/HighCodeGenerator.h"
#include "compiler/ici/InstGeneratorHighCode.h"
#include "compiler/ici/ProcessorSpecific.h"
#include "compiler/tree/BlockTables.h"
#include "compiler/tree/ConstValues.h"
#include "compiler/tree/Ident.h"
#include "compiler/tree/TTT.h"
#include "compiler/tree/TypeChains.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace QOR::HCG::Testing {

using IRI::Node;
using IRI::SmallObject;
using IRI::TypeElem;

MMF::ChunkPool &runChunks();

class HcgTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    TypeElem *fund(IRI::TPCODE code) { return IRI::getFundamentalType(code); }
    TypeElem *arrayOf(TypeElem *element, int count) { return IRI::addArray(element, count); }

    // A file-scope object of the root block.
    SmallObject *variable(const char *name, TypeElem *type,
                          IRI::StorageE storage = IRI::ST_NAMESPACE_DEFINITION);
    // A structure or union whose members are given as (name, type, offset in bits); the class
    // is size bits long.
    SmallObject *record(const char *name, IRI::ClassMode mode, int sizeBits,
                        const std::vector<std::pair<const char *, TypeElem *>> &members,
                        const std::vector<int> &offsets);
    // A bit-field of the class: width, bit offset and storage-unit offset in bits.
    SmallObject *bitField(SmallObject *cls, const char *name, TypeElem *type, int width, int offset,
                          int unitOffset);

    // Constant values as the front end attaches them.
    IRI::general_type_str *integer(const char *text);
    IRI::general_type_str *addressOf(SmallObject *object);
    IRI::general_type_str *stringValue();
    // A string literal node: a length word and the bytes.
    Node *literal(IRI::NodeTag tag, const std::string &bytes);
    Node *integerNode(const char *text);
    // A brace list whose cells hold the nodes and their values.
    Node *aggregate(const std::vector<std::pair<Node *, IRI::general_type_str *>> &cells);

    // Expression nodes: a reference to an object, an operator over operand cells, an integer.
    Node *ref(SmallObject *o) {
        Node *n = IRI::CreateNode(IRI::N_DATA_REF);
        n->semantic = o;
        n->ntype = IRI::getType(o);
        return n;
    }
    Node *op(IRI::NodeTag tag, TypeElem *type, const std::vector<Node *> &operands) {
        Node *n = IRI::CreateNode(tag);
        n->ntype = type;
        Node *previous = n;
        for (Node *operand : operands) {
            Node *cell = IRI::CreateNode(IRI::N_LIST);
            cell->down = operand;
            if (operand != nullptr)
                operand->up = cell;
            previous->right = cell;
            cell->left = previous;
            previous = cell;
        }
        return n;
    }
    // A call of the callee with the arguments, each in a cell after the callee's.
    Node *callNode(Node *callee, TypeElem *type, const std::vector<Node *> &arguments) {
        std::vector<Node *> operands{callee};
        operands.insert(operands.end(), arguments.begin(), arguments.end());
        return op(IRI::N_FUN_CALL, type, operands);
    }
    // A free function of the root block with its parameters.
    SmallObject *freeFunction(const char *name, TypeElem *result,
                              std::vector<IRI::Btype> parameters, bool ellipsis = false,
                              IRI::Linkage linkage = IRI::LK_C) {
        SmallObject *f = IRI::ReserveObject(tree_->getRootBlock(), IRI::ObFun);
        f->ident = IRI::find_in_hash(name, true);
        IRI::setFunType(f,
                        IRI::addFunType(int(parameters.size()), result, parameters.data(), nullptr,
                                        ellipsis, false, false, linkage, 0, IRI::RQ_NONE, nullptr));
        return f;
    }
    Node *num(const char *text, TypeElem *type = nullptr) {
        Node *n = integerNode(text);
        if (type != nullptr)
            n->ntype = type;
        return n;
    }

    // A DATUM node defining the object with its initialiser and the value the front end
    // computed for it (either may be null); define also appends it to the unit's top level.
    Node *datum(SmallObject *object, Node *init = nullptr, IRI::general_type_str *value = nullptr);
    Node *define(SmallObject *object, Node *init, IRI::general_type_str *value);
    // Appends a node to the unit's top level.
    Node *top(Node *node);
    // A PRAGMA node with the text, appended to the unit's top level.
    Node *pragma(const std::string &text);

    // Generates the unit and answers its dump.
    std::string generate(HighCodeGenerator::Options options = noDebug());
    static HighCodeGenerator::Options noDebug() {
        HighCodeGenerator::Options options;
        options.debugInfo = false;
        return options;
    }

    std::unique_ptr<IRI::TTT> tree_;
    std::unique_ptr<MMF::Arena> arena_;
    std::unique_ptr<ICI::ProcessorSpecific> processor_;
    std::unique_ptr<Mangler> mangler_;
    LCG::KV::KVPragmaHandler pragmas_;
    ICI::HC::InstGenerator_HighCode instGenerator_;
    std::unique_ptr<HighCodeGenerator> generator_;
    Node *last_ = nullptr;
};

} // namespace QOR::HCG::Testing
