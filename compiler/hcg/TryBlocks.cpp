// A try statement and the start of its handlers. The handler types go into a catch-types record
// the run time matches a thrown object against; the body runs inside a try block whose jump
// buffer the run time returns to with the number of the handler it chose, and a table jump on
// that number dispatches to the handler. A handler's parameter is initialised from the thrown
// object, and the exception is marked as caught.

#include "compiler/hcg/FunctionGenerator.h"

#include "compiler/hcg/SectionStamp.h"
#include "compiler/ici/CompilationUnit.h"
#include "compiler/tree/TypeElem.h"

namespace QOR::HCG {

using IRI::SmallObject;
using IRI::TypeElem;

// Emits code in an order that differs from the order of execution: the try entry first supplies
// the dispatch block and the selector register, then come the body and the handlers, and the
// dispatch block is filled last, when the label of each handler is known.
void FunctionGenerator::generateTry(NodeIterator node, NodeIterator constructor) {
    int space = functionSpace();
    NodeIterator handlers = node.second();
    std::vector<NodeIterator> catchNodes;
    std::vector<TypeElem *> caught;
    // The first cell of the handler chain is skipped; handlers start at its right neighbour, each
    // hanging below its cell. A missing chain gives no iterations.
    for (NodeIterator h = isNode(handlers) ? handlers.getRight() : NodeIterator(); isNode(h);
         h.right())
        if (isNode(h.getDown()) && h.getDown().tag() == IRI::N_CATCH) {
            // Both vectors grow together, so index j names the same handler in each. The dispatch
            // numbers below are j + 1, so this order must stay that of the catch-types record.
            catchNodes.push_back(h.getDown());
            caught.push_back(h.getDown().semanticType());
        }
    ICI::Variable *catches = newCatchTypes("0", space, caught);

    ICI::Block *dispatch = nullptr;
    Reg selector = 0;
    ICI::Variable *tryBlock = generateExceptionTryEntry(node, catches, &dispatch, &selector);
    NodeIterator body = node.first();
    blockObjects.emplace_back(*arena);
    blockObjects.back().scope = isNode(body) ? body.reserveBlock() : nullptr;
    blockObjects.back().tryBlock = tryBlock;
    // Called after the try entry, so what it emits for the constructor belongs to the try block
    // and exceptions there reach these handlers.
    if (isNode(constructor))
        generateFunctionBeginning(constructor);
    generateBlock(body, false, NodeIterator());

    ICI::Block *after = newBlock();
    Expr at = nodePosition(node);
    auto leave = [&] {
        // A null current block means that control does not reach this end, so neither jump nor
        // edge is added.
        if (currentBlock == nullptr)
            return;
        gen().jumpToLabel(after->getFirstLabel(), at, 0);
        function->getCFG()->addEdge(currentBlock, after, ICI::edgeNormal);
    };
    leave();

    // A constructor or destructor cannot end normally through its function-try-block's handler.
    bool rethrowAtEnd = static_cast<IRI::Node *>(node)->isTryBody &&
                        tt().getObMode(functionObject) == IRI::ObFunMemb &&
                        int(tt().getFunMembCtorDtor(functionObject)) != 0;
    ICI::JumpTargetList targets;
    std::vector<ICI::Block *> blocks;
    for (std::size_t j = 0; j < catchNodes.size(); ++j) {
        NodeIterator handler = catchNodes[j];
        ICI::Block *block = newBlock();
        blocks.push_back(block);
        // The last handler also takes every number the others do not.
        Expr value = j + 1 == catchNodes.size() ? Expr(0) : createExpr(unsigned(j + 1));
        // With three handlers the values are 1, 2 and null, so number 3 reaches the last handler
        // through the null entry. A lone handler has the null entry only.
        targets.emplace_back(value, block->getFirstLabel());
        NodeIterator handlerBody = handler.first();
        blockObjects.emplace_back(*arena);
        blockObjects.back().scope = isNode(handlerBody) ? handlerBody.reserveBlock() : nullptr;
        // generateExceptionInitCatch reads this field from the top entry, so it must be set before
        // the handler's block is generated.
        blockObjects.back().handler = handler;
        blockObjects.back().rethrowAtEnd = rethrowAtEnd;
        setCurrentBlock(block, handler, false, true);
        generateBlock(handlerBody, false, NodeIterator());
        leave();
    }

    setCurrentBlock(dispatch, node, false, true);
    TypeHelper::TryBlockLayout l = types().getExceptionTryBlock(0);
    gen().jumpToTable(l.resultType, selector, targets, at, 0);
    for (ICI::Block *block : blocks)
        function->getCFG()->addEdge(dispatch, block, ICI::edgeNormal);
    // Code after the statement continues here, even when neither the body nor a handler jumps to
    // it.
    setCurrentBlock(after, node, false, true);
}

// Without a type or a variable there is nothing to initialise, and only the call that marks the
// exception as caught is emitted.
void FunctionGenerator::generateExceptionInitCatch(NodeIterator position, TypeElem *type,
                                                   ICI::Variable *variable, SmallObject *object) {
    int space = type != nullptr ? types().getMemSpec(type) : 0;
    Expr at = nodePosition(position);
    if (currentBlock == nullptr)
        setCurrentBlock(newBlock(), NodeIterator(), false, true);
    if (type != nullptr && variable != nullptr) {
        highCodeGenerator->addRuntimeExternal(rtCurThrownObject,
                                              int(encodePlatformData(space, false)));
        Reg thrown = newRegister();
        // The loaded value is the address of the thrown object, not the object itself.
        gen().loadRegOffset(0, 10, thrown, 0, 0,
                            exprs().installLabel(runtimeEntry(rtCurThrownObject).name, nullptr), at,
                            false, 0);
        IRI::TypeTag tag = tt().NUM(type, true);
        Reg base = 0;
        Expr offset = 0;
        frameAddress(variable, position, base, offset);
        if (tag == IRI::TT_CLASS || tag == IRI::TT_PTRMEMB) {
            SmallObject *copy = nullptr;
            if (!blockObjects.empty() && blockObjects.back().handler != nullptr) {
                // The node above the handler holds the copy function in its reserve field; copy
                // stays null when there is no handler or no such node.
                NodeIterator holder = NodeIterator(blockObjects.back().handler).getUp();
                copy = isNode(holder) ? holder.reserveObject() : nullptr;
            }
            Reg address = convertLValue2Poinetr(
                Result(Result::RegOffset{}, base, offset, typeSpecOf(tt().addPtr(type))), position,
                0);
            callCopyCtor(type, copy, position, address, thrown, nullptr);
            // The parameter is registered for destruction only after the copy call, so a copy that
            // throws leaves no unbuilt object to destroy.
            TempVariable parameter = gatherExceptionInfo(object, variable, 0, nullptr);
            addVariableToDestroy(address, &parameter, position);
        } else if (tag == IRI::TT_REFERENCE || tag == IRI::TT_RREFERENCE) {
            // A reference parameter stores the address itself, so changes made through it reach
            // the thrown object.
            TypeHelper::TypeSpec s = types().getTypeSpec(type, space);
            gen().storeRegOffset(s.spec, s.type, thrown, 10, base, offset, at, false, 0);
        } else {
            TypeHelper::TypeSpec s = types().getTypeSpec(type, space);
            Reg value = newRegister();
            gen().loadRegOffset(s.spec, s.type, value, 10, thrown, createExpr(0), at, false, 0);
            gen().storeRegOffset(s.spec, s.type, value, 10, base, offset, at, false, 0);
        }
    }
    // Comes after the initialisation, so the parameter is complete before the exception counts as
    // caught.
    callRuntime(rtExceptionCatched, ICI::ParamList(), int(encodePlatformData(space, false)), 0,
                position);
}

} // namespace QOR::HCG
