// The two rewrites global allocation makes in the code: a copy in front of every operation that
// reads and writes one register, so that both operands can be one name; and, after a failed
// colouring, a frame slot for every spilled live range with a load before each use and a store
// after each definition, each into a new short-lived name.

#include "compiler/ici/CompilationUnit.h"
#include "compiler/ici/ExprTab.h"
#include "compiler/ici/OpType.h"
#include "compiler/ici/ProcessorSpecific.h"
#include "compiler/ici/Variable.h"
#include "compiler/lcg/GlobalAllocation.h"
#include "compiler/tree/Fatal.h"

#include <iterator>
#include <string>
#include <unordered_map>

namespace QOR::LCG {

using ICI::Block;
using ICI::InstIterator;
using ICI::Operation;
using ICI::Reg;

namespace {

constexpr int internalErrorCode = 253;
// The operand type of addresses: the base type of frame slots.
constexpr ICI::Type addressType = 10;
// The type in which a value without a one-word type of its own is spilled.
constexpr ICI::Type wordType = 2;

// The memory home of one spilled live range.
struct DefParam {
    ICI::Type type = 0;
    ICI::Spec spec = 0;
    ICI::Expr offset = 0;
    ICI::Variable *variable = nullptr;
};

} // namespace

void GlobalRegisterAllocation::insertCopiesForDefUseRegisters(ICI::CFG *graph) {
    Reg maxPhysical = Reg(processor->getMaxPhysicalReg());
    // The first SSA name of every old register, for the registers the copies bring in.
    std::unordered_map<Reg, unsigned> firstName;
    for (unsigned i = ssa->ssaDefCount(); i-- > 1;)
        if (ssa->ssaNameExist(i))
            firstName[ssa->ssaOldName(i)] = i;
    for (int i = 1; i <= graph->blocksCount(); ++i) {
        Block *b = graph->blockPreorder(i);
        ICI::InstructionList &list = b->instructionList();
        if (list.empty())
            continue;
        for (auto at = std::next(list.begin()); at != list.end(); ++at)
            for (Operation *op : (*at)->operationList()) {
                if (!op->isCritical() || op->getKind() != 2)
                    continue;
                auto *chip = static_cast<ICI::AsmOperation *>(op);
                for (int j = 0; j < op->numUses(); ++j) {
                    int k = chip->correspondingDefIndex(j);
                    if (k < 0 || k >= op->numDefs())
                        continue;
                    Reg u = op->useReg(j), d = op->defReg(k);
                    if (u == d || u == 0 || d == 0)
                        continue;
                    lowCode.setParameters(graph->getArena(), *b, at);
                    lowCode.copy(op->getDefType(k), d, u, op->getSourceLine(), op->getComment());
                    InstIterator last = std::prev(at);
                    (*last)->setAnnotation(new (graph->getArena().allocate(
                        sizeof(ICI::AnnotationInstruction), true)) ICI::AnnotationInstruction());
                    for (Operation *made : (*last)->operationList()) {
                        auto rename = [&](Reg &r) {
                            if (r <= maxPhysical || r == u || r == d)
                                return;
                            if (auto found = firstName.find(r); found != firstName.end())
                                r = found->second;
                        };
                        for (int x = 1; x < made->numDefs(); ++x)
                            rename(made->defReg(x));
                        for (int x = 1; x < made->numUses(); ++x)
                            rename(made->useReg(x));
                    }
                    op->useReg(j) = d;
                }
            }
    }
}

void GRAData::correctRegisterNames(InstIterator from, InstIterator to,
                                   const RegisterRename &rename) {
    auto fix = [&rename](Reg &r) {
        if (r == 0)
            return;
        if (r == rename.stackPointer && rename.stackName != 0)
            r = rename.stackName;
        else if (r == rename.framePointer && rename.frameName != 0)
            r = rename.frameName;
    };
    for (auto at = std::next(from); at != to; ++at)
        for (Operation *op : (*at)->operationList()) {
            for (int d = 0; d < op->numDefs(); ++d)
                fix(op->defReg(d));
            for (int u = 0; u < op->numUses(); ++u)
                fix(op->useReg(u));
        }
}

unsigned GRAData::generateSpillCode(MMF::Arena &a, ICI::CFG *cfg, SSA *ssa,
                                    ICI::InstGenerator_LowCode &generator,
                                    ICI::ProcessorSpecific *description) {
    unsigned count = graph.getSSACount();
    unsigned defCount = ssa->ssaDefCount();
    ICI::Function *function = cfg->getFunction();
    ICI::CompilationUnit *unit = function->getCU();
    MMF::Arena &variables = unit != nullptr ? unit->getArena() : cfg->getArena();
    ICI::TypesTable *types = description->getTypesTable();

    // Homes.
    std::vector<DefParam> homes(count);
    for (unsigned i = 1; i < count; ++i) {
        if (graph.getState(i) != lrSpilled)
            continue;
        unsigned r = graph.getAlias(i);
        DefParam &home = homes[r];
        if (home.variable != nullptr)
            continue;
        home.type = wordType;
        if (r < defCount && ssa->hasUseDef())
            if (ChainNode *def = ssa->useDefChain(r); def != nullptr && def->node != nullptr) {
                if (def->isPhi) {
                    home.type = def->phi()->type;
                } else {
                    home.type = def->operation()->getDefType(int(def->position));
                    home.spec = def->operation()->getMemSpec();
                }
            }
        if (home.type == 0 || home.type >= types->getNumTypes() ||
            types->getType(home.type)->getStoreSize() != 1)
            home.type = wordType;
        int index = graph.getVariableRegister(r, cfg, ssa);
        if (index > 0)
            home.variable = function->localVarTable()->getVariable(index);
        else if (index < 0)
            home.variable = function->paramVarTable()->getVariable(-index);
        if (home.variable == nullptr) {
            ICI::OpType *t = types->getType(home.type);
            auto *v = new (variables) ICI::Variable(variables, "", ICI::vbTemporary,
                                                    int(t->getStoreSize()), int(t->getAlignment()));
            int slot = function->localVarTable()->newVariable(v);
            v->setOffset(function->exprTable()->installLocalOffset(slot, nullptr));
            v->setVariableReg(graph.getOldName(r));
            home.variable = v;
        }
        home.offset = home.variable->getOffset();
    }

    // Scratch registers: new names in the banks of the registers kept from allocation.
    unsigned next = count;
    ICI::RegFreeTable scratch(a);
    for (const PhysicalRegisters::RegisterInfo &r : registers.registers())
        if (description->isRegPreservedFromAlloc(r.reg))
            scratch.insertFreeReg(next++, r.bank);
    scratch.freeAllRegs();
    generator.setFreeTable(&scratch);

    RegisterRename rename;
    rename.framePointer = Reg(description->getFramePointerRegNum());
    rename.stackPointer = Reg(description->getStackPointerRegNum());
    for (unsigned i = 1; i < defCount; ++i) {
        if (ssa->ssaOldName(i) == rename.framePointer)
            rename.frameName = i;
        if (ssa->ssaOldName(i) == rename.stackPointer)
            rename.stackName = i;
    }
    if (rename.frameName == 0) {
        generator.setFreeTable(nullptr);
        throw IRI::Fatal(internalErrorCode, ("register allocation: " + function->getName() +
                                             " spills without a frame pointer")
                                                .c_str());
    }

    auto spilled = [this, count](Reg r) {
        return r != 0 && r < count && graph.getState(r) == lrSpilled;
    };
    for (int i = 1; i <= cfg->blocksCount(); ++i) {
        Block *b = cfg->blockPreorder(i);
        ICI::InstructionList &list = b->instructionList();
        if (list.empty())
            continue;
        for (auto at = std::next(list.begin()); at != list.end();) {
            InstIterator storesEnd = std::next(at);
            for (Operation *op : (*at)->operationList()) {
                op->setCritical(true);
                auto *chip = op->getKind() == 2 ? static_cast<ICI::AsmOperation *>(op) : nullptr;
                // A use tied to a definition keeps one name with it.
                std::vector<std::pair<int, Reg>> tied;
                for (int u = 0; u < op->numUses(); ++u) {
                    Reg r = op->useReg(u);
                    if (!spilled(r))
                        continue;
                    const DefParam &home = homes[graph.getAlias(r)];
                    Reg t = next++;
                    InstIterator before = std::prev(at);
                    generator.setParameters(cfg->getArena(), *b, at);
                    generator.loadRegOffset(home.spec, home.type, t, addressType,
                                            rename.framePointer, home.offset, op->getSourceLine(),
                                            false, op->getComment());
                    correctRegisterNames(before, at, rename);
                    op->useReg(u) = t;
                    if (int k = chip != nullptr ? chip->correspondingDefIndex(u) : -1;
                        k >= 0 && k < op->numDefs() && op->defReg(k) == r)
                        tied.emplace_back(k, t);
                }
                for (int d = 0; d < op->numDefs(); ++d) {
                    Reg r = op->defReg(d);
                    if (!spilled(r))
                        continue;
                    const DefParam &home = homes[graph.getAlias(r)];
                    Reg t = 0;
                    for (auto [k, name] : tied)
                        if (k == d)
                            t = name;
                    if (t == 0)
                        t = next++;
                    InstIterator before = std::prev(storesEnd);
                    generator.setParameters(cfg->getArena(), *b, storesEnd);
                    generator.storeRegOffset(home.spec, home.type, t, addressType,
                                             rename.framePointer, home.offset, op->getSourceLine(),
                                             false, op->getComment());
                    correctRegisterNames(before, storesEnd, rename);
                    op->defReg(d) = t;
                }
            }
            at = storesEnd;
        }
    }
    generator.setFreeTable(nullptr);
    return next;
}

} // namespace QOR::LCG
