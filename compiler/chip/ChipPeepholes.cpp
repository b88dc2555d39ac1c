// The chip's final peephole and its normalisation of allocated low code.

#include "compiler/chip/ChipPeepholes.h"

#include "compiler/chip/Copies.h"
#include "compiler/chip/KV2103Operation.h"
#include "compiler/chip/LoadStore.h"
#include "compiler/ici/CompilationUnit.h"
#include "compiler/ici/ExprTab.h"
#include "compiler/ici/HighCode.h"
#include "compiler/ici/InstGenerator.h"

namespace QOR::LCG::KV {

using namespace ICI::KV;

namespace {

// The banks of the replacements: address and general registers.
constexpr ICI::BankType replacementBank = 6;

} // namespace

// --- the high-code peephole ---

namespace {

bool isCompareOf(unsigned short opcode) {
    return opcode >= ICI::HC::opCMPeq && opcode <= ICI::HC::opCMPgt;
}

bool isWide(ICI::Type type) { return type >= 3 && type <= 6; }

bool isUnsignedType(ICI::Type type) { return type == 2 || type == 4 || type == 6 || type == 10; }

} // namespace

KV2103HighCodePeephole::KV2103HighCodePeephole(ICI::CompilationUnit *unit,
                                               ICI::InstGenerator *generator,
                                               SHL::ReportMessage &reporter,
                                               ICI::ProcessorSpecific *processor)
    : SSAPeepholeBase(unit, *generator, reporter, processor, false, true) {
    // A compare and its branch reach the chip only as this peephole joins them, so the call
    // stubs, whose null test of a covariant result is such a pair, are visited too.
    skipStubs = false;
    addRule(&KV2103HighCodePeephole::findCmpBranch, &KV2103HighCodePeephole::convertCmpBranch);
    addRule(&KV2103HighCodePeephole::findDeadCompare, &KV2103HighCodePeephole::removeDeadCompare);
}

bool KV2103HighCodePeephole::findCmpBranch(ICI::Operation *op, ICI::Instruction *instruction,
                                           ICI::Block *at, HoleVector &holes) {
    if (!op->isHighCode() || op->getOpcode() != ICI::HC::opBR || op->numUses() < 1)
        return false;
    ChainNode *def = ssa->useDefChain(op->useReg(0));
    ICI::Operation *compare = def != nullptr ? def->operation() : nullptr;
    if (compare == nullptr || !compare->isHighCode() || !isCompareOf(compare->getOpcode()))
        return false;
    holes.push_back(HoleRef{compare, ssa->getInstByDef(op->useReg(0)), def->block, 0});
    holes.push_back(HoleRef{op, instruction, at, 0});
    return true;
}

bool KV2103HighCodePeephole::convertCmpBranch(HoleVector &holes) {
    ICI::Operation *c = holes[0].operation, *b = holes[1].operation;
    ICI::Type t = c->getDefType();
    bool wide = isWide(t), swap = wide || isUnsignedType(t);
    ICI::Reg x = c->useReg(0), y = c->useReg(1);
    unsigned short branch = ICI::HC::opBReq;
    bool keep = false;
    switch (c->getOpcode()) {
    case ICI::HC::opCMPeq:
        keep = wide;
        break;
    case ICI::HC::opCMPne:
        branch = ICI::HC::opBRne;
        keep = wide;
        break;
    case ICI::HC::opCMPle:
        branch = swap ? ICI::HC::opBRge : ICI::HC::opBRle;
        if (swap)
            std::swap(x, y);
        break;
    case ICI::HC::opCMPge:
        branch = ICI::HC::opBRge;
        break;
    case ICI::HC::opCMPlt:
        branch = ICI::HC::opBRlt;
        break;
    case ICI::HC::opCMPgt:
        branch = swap ? ICI::HC::opBRlt : ICI::HC::opBRgt;
        if (swap)
            std::swap(x, y);
        break;
    default:
        return false;
    }
    MMF::Arena &a = cfg->getArena();
    if (!keep)
        holes[0].instruction->replaceOperation(
            c, new (a) ICI::HC::CompareOperation(a, c->getSourceLine(), ICI::HC::opCMP, t,
                                                 c->defReg(0), x, y, c->getComment()));
    holes[1].instruction->replaceOperation(
        b, new (a) ICI::HC::BranchOperation(a, b->getSourceLine(), branch, t, b->useReg(0),
                                            b->constExpr(0), b->constExpr(1), b->getComment()));
    return true;
}

bool KV2103HighCodePeephole::findDeadCompare(ICI::Operation *op, ICI::Instruction *instruction,
                                             ICI::Block *at, HoleVector &holes) {
    if (!op->isHighCode() || !isCompareOf(op->getOpcode()) || op->numDefs() < 1)
        return false;
    if (!ssa->defUseChain(op->defReg(0)).empty())
        return false;
    holes.push_back(HoleRef{op, instruction, at, 0});
    return true;
}

bool KV2103HighCodePeephole::removeDeadCompare(HoleVector &holes) {
    holes[0].operation->setCritical(false);
    return true;
}

// --- the low-code peephole on SSA form ---

KV2103LowCodePeepholeSSA::KV2103LowCodePeepholeSSA(ICI::CompilationUnit *unit,
                                                   ICI::InstGenerator *generator,
                                                   SHL::ReportMessage &reporter,
                                                   ICI::ProcessorSpecific *processor)
    : SSAPeepholeBase(unit, *generator, reporter, processor, false, true) {
    addRule(&KV2103LowCodePeepholeSSA::findAddrIncr, &KV2103LowCodePeepholeSSA::convertAddrIncr);
}

bool KV2103LowCodePeepholeSSA::findAddrIncr(ICI::Operation *op, ICI::Instruction *instruction,
                                            ICI::Block *at, HoleVector &holes) {
    if (op->getKind() != 2 || (op->getOpcode() != opLoadReg && op->getOpcode() != opStoreReg) ||
        op->numUses() < 1)
        return false;
    ICI::Reg r = op->useReg(0);
    ChainNode *def = ssa->useDefChain(r);
    ICI::Operation *step = def != nullptr ? def->operation() : nullptr;
    if (step == nullptr || step->getKind() != 2 || step->getOpcode() != opAddrDecr)
        return false;
    ChainList &uses = ssa->defUseChain(r);
    if (uses.empty() || uses.back()->isPhi || uses.back()->operation() != op)
        return false;
    holes.push_back(HoleRef{step, ssa->getInstByDef(r), def->block, 0});
    holes.push_back(HoleRef{op, instruction, at, 0});
    return true;
}

bool KV2103LowCodePeepholeSSA::convertAddrIncr(HoleVector &holes) {
    ICI::Operation *step = holes[0].operation, *m = holes[1].operation;
    if (step->getOpcode() != opAddrDecr)
        return false;
    MMF::Arena &a = cfg->getArena();
    ICI::Operation *made;
    if (m->getOpcode() == opLoadReg)
        made =
            new (a) LoadRegDecr(a, step->useReg(0), step->defReg(0), m->defReg(0), m->getDefType(),
                                replacementBank, m->getSourceLine(), m->getComment());
    else
        made =
            new (a) StoreRegDecr(a, step->useReg(0), step->defReg(0), m->useReg(1), m->getDefType(),
                                 replacementBank, m->getSourceLine(), m->getComment());
    holes[1].instruction->replaceOperation(m, made);
    step->setCritical(false);
    return true;
}

// --- after allocation ---

bool KV2103LowCodePeephole::doOperation(OpIterator at) {
    ICI::Operation *o = *at;
    if (o->getKind() != 2 || o->numConsts() < 1)
        return true;
    unsigned short code = o->getOpcode();
    ICI::Expr c = o->constExpr(0);
    bool zero = c == exprTable->installNumber("0");
    bool minusOne = c == exprTable->installNumber("-1");
    bool one = c == exprTable->installNumber("1");
    MMF::Arena &a = cfg->getArena();
    ICI::Type type = o->getDefType();
    ICI::Expr line = o->getSourceLine();
    unsigned comment = o->getComment();
    ICI::Operation *made = nullptr;
    switch (code) {
    case opLoadRegOffsetIncr:
        if (zero)
            made = new (a)
                LoadReg(a, o->useReg(0), o->defReg(0), type, replacementBank, line, comment);
        else if (minusOne)
            made = new (a) LoadRegDecr(a, o->useReg(0), o->defReg(1), o->defReg(0), type,
                                       replacementBank, line, comment);
        break;
    case opStoreRegOffsetIncr:
        if (zero)
            made = new (a)
                StoreReg(a, o->useReg(1), o->useReg(0), type, replacementBank, line, comment);
        else if (minusOne)
            made = new (a) StoreRegDecr(a, o->useReg(1), o->defReg(0), o->useReg(0), type,
                                        replacementBank, line, comment);
        break;
    case opAddConst:
    case opSubConst: {
        bool add = code == opAddConst;
        // A step of 0 in place does nothing: it goes rather than become a self-copy.
        if (zero && o->defReg(0) == o->useReg(0))
            o->setCritical(false);
        else if (zero)
            made = new (a)
                LeftCopy(a, o->defReg(0), o->useReg(0), type, replacementBank, line, comment);
        else if ((add && minusOne) || (!add && one))
            made = new (a) AddrDecr(a, o->defReg(0), o->useReg(0), type, line, comment);
        else if ((add && one) || (!add && minusOne))
            made = new (a) AddrIncr(a, o->defReg(0), o->useReg(0), type, line, comment);
        break;
    }
    case opLoadRegOffset05:
        if (zero)
            made = new (a)
                LoadReg(a, o->useReg(0), o->defReg(0), type, replacementBank, line, comment);
        break;
    case opStoreRegOffset05:
        if (zero)
            made = new (a)
                StoreReg(a, o->useReg(0), o->useReg(1), type, replacementBank, line, comment);
        break;
    default:
        break;
    }
    if (made != nullptr)
        instruction->replaceOperation(o, made);
    return true;
}

bool KV2103LowCodeNormalize::doOperation(OpIterator at) {
    ICI::Operation *o = *at;
    if (o->getKind() != 2 || o->numUses() < 1 || o->numDefs() < 1)
        return true;
    unsigned short code = o->getOpcode();
    ICI::Reg s = o->useReg(0), d = o->defReg(0);
    bool broken = false;
    if (code == opAddrIncr || code == opAddrDecr)
        broken = s != d;
    else if (code == opAddConst || code == opSubConst)
        broken = s != 0 && d != 0 && (s - 1) / 4 != (d - 1) / 4;
    if (!broken)
        return true;
    o->useReg(0) = d;
    generator.setParameters(cfg->getArena(), *block, position);
    generator.copy(typePointer, d, s, o->getSourceLine(), o->getComment());
    return true;
}

} // namespace QOR::LCG::KV
