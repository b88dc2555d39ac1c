// Frame offsets: after register allocation every local and parameter gets its offset from the
// frame pointer, and every frame-slot constant of the code (a slot, or a slot plus an addend)
// becomes that number. The layout itself (direction, alignment, start, padding of the area) is the
// processor description's; slot 0 stands for the size of the function's locals area.

#include "compiler/ici/CompilationUnit.h"
#include "compiler/ici/ProcessorSpecific.h"
#include "compiler/lcg/Backend.h"

#include <algorithm>
#include <cstdlib>

namespace QOR::LCG {

using namespace ICI;

namespace {

// Offset arithmetic is done in the pointer type.
constexpr Type kPointerType = 10;

} // namespace

int calculateLocalsOrParams(VarTable *variables, const std::vector<int> &order,
                            ProcessorSpecific *processor, ExprTab *table, int start,
                            bool isLocals) {
    auto place = [&](int current, int size, int alignment, int &next, int &offset) {
        // An alignment below 1 would divide by zero in the layout rules: it means none.
        alignment = std::max(alignment, 1);
        if (isLocals)
            processor->localOffset(current, size, alignment, next, offset);
        else
            processor->paramOffset(current, size, alignment, next, offset);
    };
    int count = variables->numVariables();
    int current = start;
    for (int i = 1; i <= count; ++i) {
        Variable *variable = variables->getVariable(order.empty() ? i : order[std::size_t(i)]);
        if (variable->isPart())
            continue;
        int next = current, offset = current;
        place(current, variable->getSize(), variable->getAlignment(), next, offset);
        current = next;
        variable->setOffset(table->installNumber(offset));
    }
    const OpType *pointer = processor->getTypesTable()->getType(kPointerType);
    for (int i = 1; i <= count; ++i) {
        Variable *part = variables->getVariable(i);
        if (!part->isPart() || !table->isSum(part->getOffset()))
            continue;
        Expr local = 0, addend = 0;
        table->getSum(part->getOffset(), local, addend);
        if (!table->isLocal(local))
            continue;
        int parent = table->getLocalIndex(local) * (isLocals ? 1 : -1);
        if (parent < 1 || parent > count)
            continue;
        part->setOffset(
            table->calculateSum(variables->getVariable(parent)->getOffset(), addend, pointer));
    }
    int next = current, end = current;
    place(current, 0, 1, next, end);
    return isLocals ? processor->alignLocalSize(end) : end;
}

bool Backend::replaceLocalOffsets(CompilationUnit *unit) {
    std::vector<int> localsOrder;
    const std::vector<int> paramsOrder;
    const OpType *pointer = processor->getTypesTable()->getType(kPointerType);
    for (Function *function : unit->getFunctions()) {
        VarTable *locals = function->localVarTable();
        VarTable *params = function->paramVarTable();
        ExprTab *table = function->exprTable();
        localsOrder.clear();
        // An order that does not cover every local is not used.
        if (!getLocVarOrder(function, locals, localsOrder) ||
            localsOrder.size() <= std::size_t(locals->numVariables()))
            localsOrder.clear();

        int localsSize = 0;
        if (processor->calcLocalsBeforeParams()) {
            localsSize = calculateLocalsOrParams(locals, localsOrder, processor, table,
                                                 processor->localsOffsetFromFP(0), true);
            int start = processor->paramsOffsetFromFP(localsSize);
            fixLocalsOffset(function, start);
            calculateLocalsOrParams(params, paramsOrder, processor, table, start, false);
        } else {
            int paramsEnd = calculateLocalsOrParams(params, paramsOrder, processor, table,
                                                    processor->paramsOffsetFromFP(0), false);
            localsSize = calculateLocalsOrParams(locals, localsOrder, processor, table,
                                                 processor->localsOffsetFromFP(paramsEnd), true);
        }
        Expr sizeExpr = table->installNumber(localsSize);

        // The offset a frame-slot constant stands for; 0 for a constant that is none.
        auto rewrite = [&](Expr constant) -> Expr {
            if (constant == 0)
                return 0;
            Expr local = constant, addend = 0;
            if (table->isSum(constant)) {
                table->getSum(constant, local, addend);
                if (!table->isLocal(local))
                    return 0;
            } else if (!table->isLocal(constant)) {
                return 0;
            }
            int index = table->getLocalIndex(local);
            if (index == 0)
                return sizeExpr;
            Function *owner = table->getLocalFunction(local);
            Function *holder = owner != nullptr ? owner : function;
            VarTable *variables = index < 0 ? holder->paramVarTable() : holder->localVarTable();
            int entry = std::abs(index);
            if (entry > variables->numVariables())
                return 0;
            Expr offset = variables->getVariable(entry)->getOffset();
            if (owner != nullptr) {
                // Only an offset the owner already has can be taken over.
                if (offset == 0 || !owner->exprTable()->isNumber(offset))
                    return 0;
                offset = table->installNumber(owner->exprTable()->getNumber(offset));
            }
            return addend != 0 ? table->calculateSum(offset, addend, pointer) : offset;
        };

        CFG *graph = function->getCFG();
        for (int b = 1; b <= graph->blocksCount(); ++b) {
            Block *block = graph->getBlockByNum(b);
            if (block == graph->getStartBlock() || block == graph->getEndBlock())
                continue;
            InstructionList &list = block->instructionList();
            for (auto it = list.begin(); it != list.end(); ++it) {
                if (it == list.begin())
                    continue;
                for (Operation *operation : (*it)->operationList()) {
                    for (int j = 0; j < operation->numConsts(); ++j) {
                        if (Expr offset = rewrite(operation->constExpr(j)))
                            operation->constExpr(j) = offset;
                    }
                    if (!modifyLocalOffsets(graph->getArena(), unit, block, it, operation, table))
                        return false;
                }
            }
        }
    }
    return true;
}

} // namespace QOR::LCG
