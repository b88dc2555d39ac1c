// The end of a full expression: the destruction of its constructed temporaries and the
// prologue, inserted where the full expression began, that records the blocks defining its
// temporaries and clears the flags of conditionally made ones; the early destruction of an
// argument temporary after a call.

#include "compiler/hcg/FunctionGenerator.h"

#include "compiler/app/kernel/Unavailable.h"

namespace QOR::HCG {

using IRI::TypeElem;

bool FunctionGenerator::needsDestructor(TypeElem *type) const {
    return type != nullptr && tt().NUM(type, true) == IRI::TT_CLASS &&
           types().destructable(type, nullptr) != nullptr;
}

void FunctionGenerator::endFullExpression(NodeIterator node, bool final) {
    TypeElem *boolType = types().fundamental(IRI::TP_BOOL);
    TypeHelper::TypeSpec b = types().getTypeSpec(boolType, types().getMemSpec(boolType));
    bool exceptions = highCodeGenerator->options().exceptions;
    if (fullExpression.needsDestruction)
        destruction(fullExpression.destroyAtEnd, fullExpression.objectTable, node);
    if (!final)
        return;
    bool flags = false;
    for (const TempVariable &t : fullExpression.temporaries)
        flags = flags || t.table != nullptr;
    if (fullExpression.largestCount > 0 || flags) {
        if (exceptions && fullExpression.objectTable != nullptr)
            generateExceptionDestroyTable(fullExpression.objectTable, node);
        gen().pushParameters();
        ICI::Block *start = fullExpression.block;
        ICI::InstructionList &list = start->instructionList();
        ICI::InstIterator at =
            fullExpression.start == list.end() ? list.begin() : std::next(fullExpression.start);
        gen().setParameters(function->getCFG()->getArena(), *start, at);
        if (exceptions && fullExpression.objectTable != nullptr)
            generateExceptionInitTable(fullExpression.objectTable, fullExpression.largestCount, 0,
                                       node);
        Reg zero = 0;
        Expr position = nodePosition(node);
        for (const TempVariable &t : fullExpression.temporaries) {
            for (ICI::Block *block : fullExpression.blocks) {
                if (block == nullptr)
                    continue;
                t.variable->addDefinedBlock(block->getFirstLabel());
                if (t.table != nullptr && !exceptions)
                    t.table->addDefinedBlock(block->getFirstLabel());
            }
            if (t.table == nullptr)
                continue;
            if (exceptions)
                notAvailable("the exception tables");
            if (zero == 0) {
                zero = newRegister();
                gen().loadConst(b.spec, b.type, zero, createExpr(0), position, 0);
            }
            gen().storeRegOffset(b.spec, b.type, zero, 10, framePointer, t.table->getOffset(),
                                 position, false, 0);
        }
        gen().popParameters();
    } else {
        for (const TempVariable &t : fullExpression.temporaries)
            for (ICI::Block *block : fullExpression.blocks)
                if (block != nullptr)
                    t.variable->addDefinedBlock(block->getFirstLabel());
    }
    fullExpression.block = nullptr;
    fullExpression.temporaries.clear();
    fullExpression.blocks.clear();
    fullExpression.destroyAtEnd.clear();
    fullExpression.needsDestruction = false;
    fullExpression.objectTable = nullptr;
    fullExpression.largestCount = 0;
    fullExpression.entryCount = 0;
}

void FunctionGenerator::destruction(ICI::ArenaVector<TempVariable> &objects, ICI::Variable *,
                                    NodeIterator) {
    for (std::size_t i = objects.size(); i-- > 0;)
        if (needsDestructor(objects[i].type))
            notAvailable("destructor calls");
}

void FunctionGenerator::removeTemporaryVariable(NodeIterator node, ICI::Variable *variable) {
    ICI::ArenaVector<TempVariable> &list = fullExpression.temporaries;
    std::size_t found = list.size() - 1;
    if (variable != nullptr)
        while (found > 0 && list[found].variable != variable)
            --found;
    TempVariable temporary = list[found];
    if (highCodeGenerator->options().exceptions && temporary.index != -1)
        generateExceptionDelObject(fullExpression.objectTable, temporary.index, node);
    list.erase(list.begin() + std::ptrdiff_t(found));
    // Only a temporary with an entry in the object table was counted live.
    if (temporary.index != -1)
        --fullExpression.entryCount;
    if (needsDestructor(temporary.type))
        notAvailable("destructor calls");
}

} // namespace QOR::HCG
