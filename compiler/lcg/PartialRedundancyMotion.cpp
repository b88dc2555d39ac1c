// Partial redundancy elimination: code motion. Every live phi gets a temporary register, a saved
// computation delivers its value in its own result register, an inserted computation is a copy
// of its expression tree at the end of its block, a reload becomes a copy from its definition's
// temporary, and every operand of a live phi a copy into the phi's temporary at the end of its
// predecessor. The new registers are numbered after the SSA names.

#include "compiler/ici/HighCode.h"
#include "compiler/lcg/PartialRedundancy.h"

namespace QOR::LCG {

using namespace ICI::HC;

struct PartialRedudancyElimination::CodeMotion {
    SSA *ssa;
    ICI::CFG *cfg;
    ExprPool &pool;
    uint32_t next;
    MMF::Arena &arena;

    uint32_t lastDef() const { return next; }

    void visit(ICI::Block *b);
    ICI::Reg copy_node(const ExprNode *node, std::vector<ICI::Instruction *> &list);
    ICI::Operation *gen_copy(const ExprNode *node, ICI::Reg destination, ICI::Reg source);
    ICI::InstIterator backup_cmp(ICI::Block *b, ICI::InstIterator at);
    ICI::Instruction *holding(ICI::Operation *op) {
        auto *made = new (arena) ICI::Instruction(arena);
        made->operationList().push_back(op);
        return made;
    }
};

void PartialRedudancyElimination::code_motion() {
    CodeMotion motion{ssa, cfg, exprPool_, ssa->ssaDefCount(), cfg->getArena()};
    for (ICI::Block *b : domOrder_)
        motion.visit(b);
    ssa->ssaNewDefCount(motion.lastDef());
}

ICI::Reg PartialRedudancyElimination::CodeMotion::copy_node(const ExprNode *node,
                                                            std::vector<ICI::Instruction *> &list) {
    ICI::Reg result = next++;
    ICI::Reg first = 0, second = 0;
    if (node->first_child() != nullptr)
        first = copy_node(node->first_child(), list);
    if (node->second_child() != nullptr)
        second = copy_node(node->second_child(), list);
    ICI::Operation *clone = node->operation()->copy(arena);
    clone->setCritical(true);
    if (first != 0 && clone->numUses() > 0)
        clone->useReg(0) = first;
    if (second != 0 && clone->numUses() > 1)
        clone->useReg(1) = second;
    clone->defReg(0) = result;
    list.push_back(holding(clone));
    return result;
}

ICI::Operation *PartialRedudancyElimination::CodeMotion::gen_copy(const ExprNode *node,
                                                                  ICI::Reg destination,
                                                                  ICI::Reg source) {
    const ICI::Operation *model = node->operation();
    return new (arena) ConvertOperation(arena, model->getSourceLine(), model->getDefType(),
                                        destination, source, model->getComment());
}

ICI::InstIterator PartialRedudancyElimination::CodeMotion::backup_cmp(ICI::Block *b,
                                                                      ICI::InstIterator at) {
    ICI::InstructionList &list = b->instructionList();
    if (at == list.end() || (*at)->operationList().empty())
        return at;
    unsigned short jump = (*at)->firstOperation()->getOpcode();
    bool conditional = jump == opBR || (jump >= opBReq && jump <= opBRgt);
    if (!conditional || at == list.begin() || std::prev(at) == list.begin())
        return at;
    ICI::InstIterator before = std::prev(at);
    if ((*before)->operationList().empty())
        return at;
    unsigned short k = (*before)->firstOperation()->getOpcode();
    if (k == opCMP || (k >= opCMPeq && k <= opCMPgt))
        return before;
    return at;
}

void PartialRedudancyElimination::CodeMotion::visit(ICI::Block *b) {
    if (b == cfg->getStartBlock() || b == cfg->getEndBlock())
        return;
    std::vector<ICI::Instruction *> list;
    for (ICI::Edge *edge : b->succEdges())
        for (uint32_t i : pool.ofBlock(edge->target))
            if (pool[i].kind == occurPhi && pool[i].temporary == 0)
                pool[i].temporary = next++;
    const std::vector<uint32_t> &here = pool.ofBlock(b);
    for (uint32_t i : here)
        if (pool[i].kind == occurPhi && pool[i].temporary == 0)
            pool[i].temporary = next++;
    // Inserted computations add to the block's list while it is walked: walk by index.
    for (std::size_t n = 0; n < pool.ofBlock(b).size(); ++n) {
        ExprOccur &x = pool[pool.ofBlock(b)[n]];
        if (x.kind == occurReal && x.save)
            x.temporary = (*x.position.position())->firstOperation()->defReg(0);
        else if (x.kind == occurInserted)
            x.temporary = copy_node(x.node, list);
    }
    for (uint32_t i : pool.ofBlock(b)) {
        ExprOccur &x = pool[i];
        if (x.kind == occurReal && x.reload) {
            ICI::Reg source = pool[x.definition].temporary;
            if (source == 0)
                continue;
            ICI::Instruction *inst = *x.position.position();
            ICI::Operation *old = inst->firstOperation();
            ICI::Operation *copy = gen_copy(x.node, old->defReg(0), source);
            inst->operationList().clear();
            inst->operationList().push_back(copy);
        } else if (x.kind == occurPhiOperand) {
            ICI::Reg source = pool[x.definition].temporary;
            ICI::Reg target = pool[x.phi].temporary;
            // An operand of a phi that no reload reads may come from a computation that keeps
            // no temporary: its phi's value is dead, and the operand needs no code.
            if (source == 0 || target == 0)
                continue;
            list.push_back(holding(gen_copy(x.node, target, source)));
        }
    }
    if (list.empty())
        return;
    ICI::InstIterator at = backup_cmp(b, b->jumpInstruction(false));
    for (ICI::Instruction *inst : list)
        b->insertInstruction(at, inst);
}

} // namespace QOR::LCG
