// Reassociation on SSA form: the integer addition, subtraction and multiplication trees of each
// block are rewritten with a fixed table of algebraic patterns, so that constants move to the
// left, meet and fold, chains lean to the left and products distribute over sums. The new
// operations go next to the old ones, which keep their places until dead-code elimination
// removes what nothing reads any more.
//
// A pattern is a prefix text: "+", "-" and "*" are operations with two operands, "c" and "t"
// with a digit a constant and any other subtree of the matched tree, and, in a replacement,
// "a", "s" and "m" with two digits the sum, difference and product of two matched constants
// and "n" with one digit a negated constant.

#pragma once

#include "compiler/lcg/SSAOptimizationBase.h"

#include <map>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace QOR::ICI {
class TypesTable;
}

namespace QOR::LCG {

class Reassociation : public SSAOptimizationBase {
public:
    Reassociation(ICI::CompilationUnit *unit, ICI::InstGenerator *generator,
                  SHL::ReportMessage &reporter, ICI::ProcessorSpecific *processor);
    ~Reassociation() override;

    bool doFunction(ICI::Function *function) override;

    // A node of an expression tree: an operation of the block and the index of its instruction.
    struct ExprNode {
        ExprNode(ICI::Operation *operation, unsigned pos) : operation(operation), pos(pos) {}
        ICI::Operation *operation;
        unsigned pos;
        std::unique_ptr<ExprNode> children[2];
        ExprNode *first_child() const { return children[0].get(); }
        ExprNode *second_child() const { return children[1].get(); }
    };

    // What a rewrite of one block makes new operations with.
    struct Context {
        MMF::Arena &arena;
        ICI::ExprTab *table;
        ICI::Block *block;
        SSA *ssa;
        const ICI::TypesTable *types;
        ICI::Reg &lastReg;
        ICI::Reg newDef() { return ++lastReg; }
    };

    class PatNode {
    public:
        virtual ~PatNode() = default;
        virtual bool is_leaf() const { return false; }
        virtual PatNode *first_child() const { return nullptr; }
        virtual PatNode *second_child() const { return nullptr; }
        virtual bool match(ExprNode *node) = 0;
        virtual std::unique_ptr<ExprNode> subst(Context &context, ICI::Type type) = 0;

        ExprNode *matched = nullptr;
    };

    class Pattern {
    public:
        Pattern(const char *match, const char *replace);
        ~Pattern();

        bool match(ExprNode *node) { return match_ != nullptr && match_->match(node); }
        ICI::Type type() const;
        std::unique_ptr<ExprNode> rewrite(Context &context);
        PatNode *const_node(int n) const;
        PatNode *subtree_node(int n) const;
        PatNode *matchTree() const { return match_.get(); }

    private:
        std::unique_ptr<PatNode> build_tree(const char *&text, bool replacement);

        std::map<int, PatNode *> consts_;
        std::map<int, PatNode *> subtrees_;
        std::unique_ptr<PatNode> match_;
        std::unique_ptr<PatNode> replace_;
    };

    static bool isExpr(const ICI::Operation *operation);

private:
    struct ExprForest;

    void doBlock(ICI::Block *block);
    ExprNode *match_tree(ExprNode *node, std::size_t pattern);

    std::vector<std::unique_ptr<Pattern>> patterns_;
    const ICI::TypesTable *types_;
    // The last register handed out in the function: new registers never meet across blocks.
    ICI::Reg lastReg_ = 0;
};

} // namespace QOR::LCG
