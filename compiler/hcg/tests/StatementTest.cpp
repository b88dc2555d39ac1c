// Whole functions lowered into high code: the entry and parameters, the implicit return,
// control statements, labels and jumps, conditions, and data defined inside the body, as
// golden texts of the function's instructions for hand-built trees.

#include "compiler/hcg/tests/HcgFixture.h"

#include "compiler/app/kernel/Unavailable.h"
#include "compiler/hcg/FunctionGenerator.h"
#include "compiler/ici/CompilationUnit.h"
#include "compiler/tree/Ident.h"
#include "compiler/tree/ObjectAttributes.h"
#include "compiler/tree/TreeMemory.h"

#include <sstream>

namespace QOR::HCG::Testing {
namespace {

TypeElem *intT() { return IRI::getFundamentalType(IRI::TP_INT); }

class StatementTest : public HcgTest {
protected:
    // A free function with its parameters; its block holds them and the body's locals.
    SmallObject *function(const char *name, TypeElem *result,
                          const std::vector<std::pair<const char *, TypeElem *>> &parameters) {
        std::vector<IRI::Btype> types;
        for (const auto &p : parameters)
            types.emplace_back(p.second);
        fn_ = IRI::ReserveObject(tree_->getRootBlock(), IRI::ObFun);
        fn_->ident = IRI::find_in_hash(name, true);
        IRI::setFunType(fn_,
                        IRI::addFunType(int(types.size()), result, types.data(), nullptr, false,
                                        false, false, IRI::LK_C, 0, IRI::RQ_NONE, nullptr));
        block_ = IRI::CreateBlockTables(fn_, false);
        IRI::setFunLocals(fn_, block_);
        params_.clear();
        for (const auto &p : parameters) {
            SmallObject *o = IRI::ReserveObject(block_, IRI::ObFormPar);
            o->ident = IRI::find_in_hash(p.first, true);
            IRI::setFormParType(o, p.second);
            params_.push_back(o);
        }
        return fn_;
    }
    // An automatic (or static) variable of the function's block.
    SmallObject *local(const char *name, TypeElem *type, IRI::StorageE storage = IRI::ST_AUTO) {
        SmallObject *o = IRI::ReserveObject(block_, IRI::ObVar);
        o->ident = IRI::find_in_hash(name, true);
        IRI::setVarType(o, type);
        IRI::setVarStorage(o, storage);
        IRI::setVarOwner(o, fn_);
        return o;
    }
    // Statements linked into one chain; answers its first statement.
    static Node *chain(const std::vector<Node *> &statements) {
        for (std::size_t i = 1; i < statements.size(); ++i) {
            statements[i - 1]->down = statements[i];
            statements[i]->up = statements[i - 1];
        }
        return statements.empty() ? nullptr : statements.front();
    }
    // The statements of a scope between its START BLCK and END BLOCK.
    std::vector<Node *> scope(IRI::BlockTables *block, std::vector<Node *> statements) {
        Node *start = IRI::CreateNode(IRI::N_START_BLCK);
        start->reserve = block;
        Node *end = IRI::CreateNode(IRI::N_END_BLOCK);
        end->semantic = start;
        statements.insert(statements.begin(), start);
        statements.push_back(end);
        return statements;
    }
    // The function's definition with its body, appended to the unit's top level.
    Node *define(std::vector<Node *> body) {
        Node *definition = op(IRI::N_FUN_BODY, nullptr, {nullptr, chain(scope(block_, body))});
        definition->semantic = fn_;
        IRI::setObBackRef(fn_, definition);
        return top(definition);
    }
    Node *top(Node *node) {
        if (last_ == nullptr) {
            tree_->getRoot()->down = node;
            node->up = tree_->getRoot();
        } else {
            last_->down = node;
            node->up = last_;
        }
        last_ = node;
        return node;
    }
    Node *statement(IRI::NodeTag tag, std::initializer_list<Node *> operands) {
        return op(tag, nullptr, operands);
    }
    Node *ret(Node *value) {
        return value != nullptr ? statement(IRI::N_RETURN, {value}) : statement(IRI::N_RETURN, {});
    }
    Node *assign(SmallObject *o, Node *value) {
        return op(IRI::N_ASSIGN, IRI::getType(o), {ref(o), value});
    }
    Node *less(Node *a, Node *b) { return op(IRI::N_LESS_THAN, intT(), {a, b}); }

    // The functions of the unit, without source positions.
    std::string functions() {
        generator_ = std::make_unique<HighCodeGenerator>(
            tree_.get(), runChunks(), *mangler_, instGenerator_, *processor_, pragmas_, noDebug());
        ICI::CompilationUnit *unit = generator_->generate();
        std::ostringstream out;
        for (ICI::Function *f : unit->getFunctions())
            f->dumpAll(out, nullptr);
        return out.str();
    }

    SmallObject *fn_ = nullptr;
    IRI::BlockTables *block_ = nullptr;
    std::vector<SmallObject *> params_;
};

TEST_F(StatementTest, AddReturnsTheSumOfItsParameters) {
    function("add", intT(), {{"a", intT()}, {"b", intT()}});
    define({ret(op(IRI::N_PLUS, intT(), {ref(params_[0]), ref(params_[1])}))});
    EXPECT_EQ(functions(), R"(
***********************************
Function: _add, label: _add

not leaf

Expression table
1	LABEL	_add
2	LABEL	L1, block:  "L1"
3	LOCAL	-1
4	LOCAL	-2
Parameters table
Variable: a, LOCAL, size:1, align:1, inReg, reg: 0,offset: 3,offsetHint: 0
Variable: b, LOCAL, size:1, align:1, inReg, reg: 0,offset: 4,offsetHint: 0
Variables table

------------------
Block:  "L1", buildIndex: 3, preNum: 0, postNum: 0, descendants: 0, visited: 0
Block labels: "L1"
Predecessor edges:
from START BLOCK: to "L1", normal edge
Successor edges:
from "L1" to END BLOCK:, normal edge
--- end of edges ---
--- begin block instructions ---
*s0  t0 m0	NOP	 {} {}
*s1  t0 m0	ENTRY	 ==>  r1 {} {}
*s1  t1 m0	LDor	 c4(@-2) r1 ==>  r2 { 10} {}
*s1  t1 m0	LDor	 c3(@-1) r1 ==>  r3 { 10} {}
*s1  t1 m0	ADD	 r3 r2 ==>  r4 {} {}
*s1  t1 m0	RTN	 r4 {} {}
--- end of block ---

------------------
Block:  START BLOCK:, buildIndex: 1, preNum: 0, postNum: 0, descendants: 0, visited: 0
Block labels:
Predecessor edges:
Successor edges:
from START BLOCK: to "L1", normal edge
--- end of edges ---
--- begin block instructions ---
*s0  t0 m0	NOP	 {} {}
--- end of block ---

------------------
Block:  END BLOCK:, buildIndex: 2, preNum: 0, postNum: 0, descendants: 0, visited: 0
Block labels:
Predecessor edges:
from "L1" to END BLOCK:, normal edge
Successor edges:
--- end of edges ---
--- begin block instructions ---
*s0  t0 m0	NOP	 {} {}
--- end of block ---
-- end of cfg ---
********* end of function *********
)");
}

} // namespace
} // namespace QOR::HCG::Testing
