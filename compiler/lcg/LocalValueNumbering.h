// Local value numbering on SSA form: inside one block, an expression that computes the same
// value as an earlier one of the block is dropped and its uses read the earlier result. Operands
// are equal by the structure of their definitions; a loaded value is equal only to the loads the
// pool found equal to it, since memory is not in SSA form. A store drops the loads it may change
// (and what was built on them) by a coarse classification of the memory touched; a call, a block
// copy or zeroing, inline assembly and an escape drop every load.

#pragma once

#include "compiler/lcg/SSAOptimizationBase.h"

#include <map>
#include <memory>
#include <vector>

namespace QOR::ICI {
class TypesTable;
}

namespace QOR::LCG {

class LocalValueNumbering : public SSAOptimizationBase {
public:
    LocalValueNumbering(ICI::CompilationUnit *unit, ICI::InstGenerator *generator,
                        SHL::ReportMessage &reporter, ICI::ProcessorSpecific *processor);

    bool doFunction(ICI::Function *function) override;

    class ExprPool;
    class ExprNode {
    public:
        explicit ExprNode(ICI::Operation *operation) : operation_(operation) {}

        ICI::Operation *operation() const { return operation_; }
        ExprNode *first_child() const { return children_[0]; }
        ExprNode *second_child() const { return children_[1]; }
        const std::vector<ExprNode *> &parents() const { return parents_; }

    private:
        friend class ExprPool;
        ICI::Operation *operation_;
        std::vector<ExprNode *> parents_;
        ExprNode *children_[2] = {nullptr, nullptr};
        bool removed_ = false;
    };

    // The expressions of one block, by opcode index in insertion order.
    class ExprPool {
    public:
        ExprPool(SSA *ssa, const ICI::TypesTable *types, ICI::ExprTab *table,
                 std::vector<ICI::Reg> &values);

        ExprNode *lookup(const ExprNode &node) const;
        void intstall(std::unique_ptr<ExprNode> node);
        bool match(const ICI::Operation *a, const ICI::Operation *b) const;
        bool match_recursive(ICI::Reg a, ICI::Reg b) const;
        static bool special_regs(ICI::Reg a, ICI::Reg b) { return a <= 1 || b <= 1; }
        void add_child(ExprNode &node, ICI::Reg reg);
        // The loads a store (or any write of unknown memory, with store null) may change go,
        // with what was built on them.
        void remove_load(const ICI::Operation *store);
        void remove_expr(const ICI::Operation *store);
        void remove_node(ExprNode *node);

    private:
        struct Memory {
            enum Kind { unclassified, local, global } kind = unclassified;
            ICI::Expr object = 0;
        };
        Memory get_type_memory(const ICI::Operation *op) const;
        const ICI::Operation *definingOperation(ICI::Reg reg) const;
        bool sameWidth(const ICI::Operation *a, const ICI::Operation *b) const;

        SSA *ssa_;
        const ICI::TypesTable *types_;
        ICI::ExprTab *table_;
        std::vector<ICI::Reg> &values_;
        std::vector<std::unique_ptr<ExprNode>> nodes_;
        std::map<unsigned short, std::vector<ExprNode *>> byIndex_;
    };

    static bool isExpr(const ICI::Operation *operation);
    static bool isStore(const ICI::Operation *operation);

private:
    void doBlock(ICI::Block *block);
    bool canSubst(ICI::Reg result, ICI::Block *block);
    void substUses(ICI::Reg from, ICI::Reg to);

    // The value number of every SSA name: the name whose value it is known to hold.
    std::vector<ICI::Reg> values_;
};

} // namespace QOR::LCG
