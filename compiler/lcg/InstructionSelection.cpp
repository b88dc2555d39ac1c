// Instruction selection: every function's high code is replayed, operation by operation, on the
// chip's low-code generator into a new graph with the same block numbers, labels and edges. The
// generator records which low-code registers each high-code register became; register variables
// follow that record, and one whose register became two is split into two part variables.

#include "compiler/base/memory/Memory.h"
#include "compiler/ici/CompilationUnit.h"
#include "compiler/ici/HighCode.h"
#include "compiler/ici/OpType.h"
#include "compiler/ici/ProcessorSpecific.h"
#include "compiler/lcg/Backend.h"

#include <vector>

namespace QOR::LCG {

using namespace ICI;
using namespace ICI::HC;

namespace {

// The call's arguments: each type of the first list with the use after the kind's fixed ones.
ParamList callParameters(const Operation &call) {
    ParamList params;
    int fixed = call.details()->numUses();
    for (int k = 0; k < call.firstListSize(); ++k)
        params.emplace_back(call.listElem(1, k), call.useReg(fixed + k));
    return params;
}

unsigned short convention(const Operation &call) {
    return call.secondListSize() > 0 ? static_cast<unsigned short>(call.listElem(2, 0)) : 0;
}

// Operands that an escape's form may not have read as none.
Reg useOrNone(const Operation &operation, int i) {
    return i < operation.numUses() ? operation.useReg(i) : 0;
}
Reg defOrNone(const Operation &operation) {
    return operation.numDefs() > 0 ? operation.defReg(0) : 0;
}
Expr constOrNone(const Operation &operation, int i) {
    return i < operation.numConsts() ? operation.constExpr(i) : 0;
}

} // namespace

bool Backend::instructionSelection(CompilationUnit *unit) {
    MMF::Arena arena(pool);
    RegTable registers(arena);
    // The register mappings of one function go with it: the arena never reuses what the table
    // lets go, so each function's mappings are released after its selection.
    for (Function *function : unit->getFunctions()) {
        arena.setMark();
        selectFunction(function, registers);
        registers.clear();
        arena.releaseMarked();
    }
    lcGenerator->setRegTable(nullptr);
    return true;
}

void Backend::selectFunction(Function *function, RegTable &registers) {
    CFG *old = function->getCFG();
    ExprTab *table = function->exprTable();
    CFG *graph = CFG::CreateCFG(pool, *lcGenerator, function);
    graph->setRegisterBase(int(processor->getMaxPhysicalReg()));
    registers.clear();
    lcGenerator->setRegTable(&registers);

    auto translate = [&](Block &from, Block &to) {
        lcGenerator->setParameters(graph->getArena(), to, to.instructionList().end());
        InstructionList &list = from.instructionList();
        for (auto it = list.begin(); it != list.end(); ++it) {
            if (it == list.begin())
                continue;
            if ((*it)->numOps() == 1)
                generateOperation((*it)->firstOperation());
            else
                lcGenerator->special(*it);
        }
    };

    // New blocks by old block number; made in order, so they keep the numbers.
    std::vector<Block *> blocks(std::size_t(old->blocksCount()) + 1, nullptr);
    for (int i = 1; i <= old->blocksCount(); ++i) {
        Block *from = old->getBlockByNum(i);
        if (from == old->getStartBlock()) {
            blocks[std::size_t(i)] = graph->getStartBlock();
            continue;
        }
        if (from == old->getEndBlock()) {
            blocks[std::size_t(i)] = graph->getEndBlock();
            continue;
        }
        Block *to = graph->createEmptyBlock(*lcGenerator);
        blocks[std::size_t(i)] = to;
        translate(*from, *to);
        for (Expr label : from->getLabels()) {
            to->addBlockLabel(label);
            table->setBlockLabel(label, to);
        }
    }
    if (old->getEndBlock()->instructionList().size() > 1)
        translate(*old->getEndBlock(), *graph->getEndBlock());
    for (int i = 1; i <= old->blocksCount(); ++i) {
        for (const Edge *edge : old->getBlockByNum(i)->succEdges())
            graph->addEdge(blocks[std::size_t(i)], blocks[std::size_t(edge->target->index())],
                           edge->type);
    }

    const OpType *word = processor->getTypesTable()->getType(2);
    // Parts live with the unit, as the variables they split do.
    MMF::Arena &unitArena = function->getCU()->getArena();
    for (VarTable *variables : {function->localVarTable(), function->paramVarTable()}) {
        // Parts appended here are reached too, and skipped.
        for (int j = 1; j <= variables->numVariables(); ++j) {
            Variable *variable = variables->getVariable(j);
            if (!variable->isRegister() || variable->isPart())
                continue;
            Reg high = variable->getVariableReg();
            int count = high != 0 ? registers.sizeRegMap(high) : 0;
            Reg low = count == 1 ? registers.getRegMap(high, 0) : 0;
            for (int l = 0; count > 1 && l < count; ++l) {
                auto *part =
                    new (unitArena) Variable(unitArena, "part of " + variable->getName(), vbPart,
                                             word->getStoreSize(), word->getAlignment());
                Expr partOffset = table->installNumber(word->getStoreSize() * l);
                part->setPartOffset(partOffset);
                part->setOffset(table->installSum(variable->getOffset(), partOffset));
                part->setRegister(true);
                part->setVariableReg(registers.getRegMap(high, l));
                variables->newVariable(part);
            }
            variable->setVariableReg(low);
            if (low == 0)
                variable->setRegister(false);
        }
    }
    CFG::discard(function->replaceCFG(graph));
}

void Backend::generateOperation(Operation *operation) {
    if (operation->details()->isPseudo())
        return;
    const Operation &o = *operation;
    const InstGenerator_LowCode &g = *lcGenerator;
    Expr src = o.getSourceLine();
    unsigned cmt = o.getComment();
    Spec s = o.getMemSpec();
    Type t = o.getDefType();
    auto d0 = [&] { return o.defReg(0); };
    auto u = [&](int i) { return o.useReg(i); };
    auto k = [&](int i) { return o.constExpr(i); };
    auto list1 = [&](int i) { return o.listElem(1, i); };

    switch (o.getOpcode()) {
    case opNOP:
        g.nop(src, 0);
        break;
    case opENTRY:
        g.entry(d0(), ParamList(), src, cmt);
        break;
    case opJSRr:
        g.callReg(t, d0(), u(0), callParameters(o), src, convention(o), cmt);
        break;
    case opJSRl:
        g.callLabel(t, d0(), k(0), callParameters(o), src, convention(o), cmt);
        break;
    case opRTN:
        g.makeReturn(t, u(0), src, cmt);
        break;
    case opLDI:
    case opCON:
        g.loadConst(s, t, d0(), k(0), src, cmt);
        break;
    case opLDor:
        g.loadRegOffset(s, t, d0(), list1(0), u(0), k(0), src, o.isVolatile(), cmt);
        break;
    case opLDrr:
        g.loadRegReg(s, t, d0(), o.getUseType(0), u(0), o.getUseType(1), u(1), src, o.isVolatile(),
                     cmt);
        break;
    case opSTor:
        g.storeRegOffset(s, t, u(1), list1(0), u(0), k(0), src, o.isVolatile(), cmt);
        break;
    case opSTrr:
        g.storeRegReg(s, t, u(0), o.getUseType(1), u(1), o.getUseType(2), u(2), src, o.isVolatile(),
                      cmt);
        break;
    case opADD:
        g.add(t, d0(), u(0), u(1), src, cmt);
        break;
    case opSUB:
        g.sub(t, d0(), u(0), u(1), src, cmt);
        break;
    case opMUL:
        g.mul(t, d0(), u(0), u(1), src, cmt);
        break;
    case opDIV:
        g.div(t, d0(), u(0), u(1), src, cmt);
        break;
    case opMOD:
        g.mod(t, d0(), u(0), u(1), src, cmt);
        break;
    case opAND:
        g.makeAnd(t, d0(), u(0), u(1), src, cmt);
        break;
    case opOR:
        g.makeOr(t, d0(), u(0), u(1), src, cmt);
        break;
    case opXOR:
        g.makeXor(t, d0(), u(0), u(1), src, cmt);
        break;
    case opADDI:
        g.addImm(t, d0(), u(0), k(0), src, cmt);
        break;
    case opSUBI:
        g.subImm(t, d0(), u(0), k(0), src, cmt);
        break;
    case opMULI:
        g.mulImm(t, d0(), u(0), k(0), src, cmt);
        break;
    case opDIVI:
        g.divImm(t, d0(), u(0), k(0), src, cmt);
        break;
    case opMODI:
        g.modImm(t, d0(), u(0), k(0), src, cmt);
        break;
    case opANDI:
        g.andImm(t, d0(), u(0), k(0), src, cmt);
        break;
    case opORI:
        g.orImm(t, d0(), u(0), k(0), src, cmt);
        break;
    case opXORI:
        g.xorImm(t, d0(), u(0), k(0), src, cmt);
        break;
    case opNEG:
        g.neg(t, d0(), u(0), src, cmt);
        break;
    case opNOT:
        g.makeNot(t, d0(), u(0), src, cmt);
        break;
    case opCOPY:
        g.copy(t, d0(), u(0), src, cmt);
        break;
    case opLSL:
        g.LSL(t, d0(), u(0), o.getUseType(1), u(1), src, cmt);
        break;
    case opLSR:
        g.LSR(t, d0(), u(0), o.getUseType(1), u(1), src, cmt);
        break;
    case opASR:
        g.ASR(t, d0(), u(0), o.getUseType(1), u(1), src, cmt);
        break;
    case opASL:
        g.ASL(t, d0(), u(0), o.getUseType(1), u(1), src, cmt);
        break;
    case opLSLI:
        g.LSLImm(t, d0(), u(0), o.getUseType(0), k(0), src, cmt);
        break;
    case opLSRI:
        g.LSRImm(t, d0(), u(0), o.getUseType(0), k(0), src, cmt);
        break;
    case opASRI:
        g.ASRImm(t, d0(), u(0), o.getUseType(0), k(0), src, cmt);
        break;
    case opASLI:
        g.ASLImm(t, d0(), u(0), o.getUseType(0), k(0), src, cmt);
        break;
    case opJMPl:
        g.jumpToLabel(k(0), src, cmt);
        break;
    case opJMPT: {
        JumpTargetList targets;
        for (int i = 0; i < o.numConsts(); ++i)
            targets.emplace_back(list1(i), k(i));
        g.jumpToTable(t, u(0), targets, src, cmt);
        break;
    }
    case opBR:
        g.branch(u(0), k(0), k(1), src, cmt);
        break;
    case opCMP:
        g.compare(t, d0(), u(0), u(1), src, cmt);
        break;
    case opCMPeq:
        g.compareEQ(t, d0(), u(0), u(1), src, cmt);
        break;
    case opCMPne:
        g.compareNE(t, d0(), u(0), u(1), src, cmt);
        break;
    case opCMPle:
        g.compareLE(t, d0(), u(0), u(1), src, cmt);
        break;
    case opCMPge:
        g.compareGE(t, d0(), u(0), u(1), src, cmt);
        break;
    case opCMPlt:
        g.compareLT(t, d0(), u(0), u(1), src, cmt);
        break;
    case opCMPgt:
        g.compareGT(t, d0(), u(0), u(1), src, cmt);
        break;
    case opBReq:
        g.branchEQ(t, u(0), k(0), k(1), src, cmt);
        break;
    case opBRne:
        g.branchNE(t, u(0), k(0), k(1), src, cmt);
        break;
    case opBRle:
        g.branchLE(t, u(0), k(0), k(1), src, cmt);
        break;
    case opBRge:
        g.branchGE(t, u(0), k(0), k(1), src, cmt);
        break;
    case opBRlt:
        g.branchLT(t, u(0), k(0), k(1), src, cmt);
        break;
    case opBRgt:
        g.branchGT(t, u(0), k(0), k(1), src, cmt);
        break;
    case opCONV:
        if (o.firstListSize() == 1)
            g.convert(s, t, d0(), u(0), list1(0), src, cmt);
        else if (o.firstListSize() == 2)
            g.convertSpec(s, t, d0(), u(0), list1(0), list1(1), src, cmt);
        break;
    case opMCOPY:
        // The high-code generator stores the source first and the destination second.
        g.memoryCopy(u(1), u(0), k(0), src, cmt);
        break;
    case opMZERO:
        g.memoryZero(u(0), k(0), src, cmt);
        break;
    case opASMINLINE:
        if (auto *inlineAsm = dynamic_cast<const AsmInlineOperation *>(operation)) {
            const AsmInlineOperation::SubstTable &substitutions = *inlineAsm->getSubstTable();
            g.inlineAsm(inlineAsm->getInlineText(),
                        std::vector<InlineAsmSubst>(substitutions.begin(), substitutions.end()),
                        src, cmt);
        }
        break;
    case opESCAPE:
        if (auto *escape = dynamic_cast<const Escape *>(operation)) {
            unsigned short target = escape->getTargetOpcode();
            if (target == 68 || target == 67 || target == 31) {
                ParamExList params;
                int fixed = o.details()->numUses();
                for (int i = 0; i < o.firstListSize(); ++i) {
                    uint32_t word = i + 1 < o.secondListSize() ? o.listElem(2, i + 1) : 0;
                    if ((word & 0x80000000u) != 0)
                        params.push_back(ParamEx::expr(list1(i), word & 0x7FFFFFFFu));
                    else
                        params.push_back(ParamEx::reg(list1(i), useOrNone(o, fixed + i)));
                }
                Expr e = target == 68 || target == 31 ? constOrNone(o, 0) : 0;
                Reg r = target == 67 || target == 31 ? useOrNone(o, 0) : 0;
                g.escape(target, t, defOrNone(o), e, r, params, convention(o), src, cmt);
            } else {
                Reg x = o.numDefs() > 0 ? d0() : useOrNone(o, 2);
                Reg y = o.numUses() > 1 ? u(1) : 0;
                g.escape(target, t, x, useOrNone(o, 0), y, constOrNone(o, 0), constOrNone(o, 1),
                         src, cmt);
            }
        }
        break;
    case opESCJMP:
        if (auto *jump = dynamic_cast<const EscapeJump *>(operation))
            g.escape(jump->getTargetOpcode(), t, defOrNone(o), useOrNone(o, 0), useOrNone(o, 1),
                     constOrNone(o, 0), constOrNone(o, 1), src, cmt);
        break;
    default:
        // HALT, JMPr, the value tests EQ to GT, the asserts, the calls with constant
        // arguments and unknown kinds make no low code.
        break;
    }
}

} // namespace QOR::LCG
