// The chip's final peephole and its normalisation of allocated low code.

#include "compiler/chip/ChipPeepholes.h"

#include "compiler/chip/Copies.h"
#include "compiler/chip/KV2103Operation.h"
#include "compiler/chip/LoadStore.h"
#include "compiler/ici/CompilationUnit.h"
#include "compiler/ici/ExprTab.h"
#include "compiler/ici/InstGenerator.h"

namespace QOR::LCG::KV {

using namespace ICI::KV;

namespace {

// The banks of the replacements: address and general registers.
constexpr ICI::BankType replacementBank = 6;

} // namespace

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
        if (zero)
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
