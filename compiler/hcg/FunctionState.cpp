// The function generator's state and the small services all its operations use: registers,
// blocks and the switch of the current block, source positions, local lookup, the enclosing
// scopes of a statement, frames of enclosing functions, and the tracking of which
// instructions build a debug variable's current location.

#include "compiler/hcg/FunctionGenerator.h"

#include "compiler/ici/CompilationUnit.h"
#include "compiler/ici/DebugInfo.h"

namespace QOR::HCG {

using IRI::SmallObject;

// Keeps the state that one function's generation shares and feeds it to the instruction generator
// and the expression tables. Instructions go to whichever block setCurrentBlock chose last, so a
// block has to be made current before code is emitted into it. That call can also record the block
// for the scopes and variables open at that moment. Source positions pass through nodePosition,
// where a forced position overrides the node's own. The debug states form a stack, opened by
// dbgBegVar and closed by dbgEndVar, and dbgInsert walks all of it.
FunctionGenerator::FunctionGenerator(HighCodeGenerator *owner, bool globalInit, int core)
    : highCodeGenerator(owner), tree(&owner->tree()), globalInit(globalInit),
      arena(std::make_unique<MMF::Arena>(owner->chunkPool())), fullExpression(*arena) {
    MMF::Arena &unitArena = owner->getCompileUnit()->getArena();
    // Allocated in the unit's arena, not the generator's own, because enterLocal shares it with
    // variables that may be read after this generator is gone.
    blockLog = MMF::newObjectParam<ICI::DefinedBlockLog>(unitArena, unitArena);
    if (globalInit)
        startInitGlobalVariable(core);
}

FunctionGenerator::~FunctionGenerator() {
    for (DbgState *state : dbgStates)
        delete state;
}

Reg FunctionGenerator::newRegister() { return function->getCFG()->getNewRegister(); }

ICI::Block *FunctionGenerator::newBlock(const char *label) {
    ICI::Block *block = function->getCFG()->createEmptyBlock(gen());
    std::string text = label != nullptr ? std::string(label) : unit().createNewLabel();
    block->addBlockLabel(exprs().installLabel(text.c_str(), block));
    return block;
}

// The jump and the edge are made first, while the instruction generator still appends to the old
// block; after setParameters the jump would land in the new one. Passing the current block again,
// without jump or locals, moves the insertion point back to its end.
void FunctionGenerator::setCurrentBlock(ICI::Block *block, NodeIterator position, bool jump,
                                        bool addLocals) {
    if (jump && currentBlock != nullptr && block != nullptr) {
        gen().jumpToLabel(block->getFirstLabel(), nodePosition(position), 0);
        function->getCFG()->addEdge(currentBlock, block, ICI::edgeNormal);
    }
    currentBlock = block;
    if (block == nullptr)
        return;
    gen().setParameters(function->getCFG()->getArena(), *block, block->instructionList().end());
    if (addLocals)
        addBlockLocals(block);
}

void FunctionGenerator::addBlockLocals(ICI::Block *block) {
    Expr label = block->getFirstLabel();
    blockLog->push_back(label);
    fullExpression.blocks.push_back(block);
    for (auto &entry : trueConstants)
        entry.second->blocks.push_back(block);
    for (ICI::DebugLexicalBlock *lexical : lexicalBlocks)
        lexical->blocks.push_back(label);
}

ICI::Variable *FunctionGenerator::getVariable(SmallObject *object) const {
    auto found = locals.find(object);
    return found != locals.end() ? found->second : nullptr;
}

void FunctionGenerator::enterLocal(SmallObject *object, ICI::Variable *variable) {
    locals[object] = variable;
    variable->shareDefinedBlocks(blockLog);
}

// Walks backwards, up where there is an up link and left otherwise. An end marker belongs to a
// scope already closed, so its start marker must be passed over. From c in { { a; } c; } the walk
// meets the inner end (depth 1), the inner start (back to 0), then the outer start at depth 0,
// which is the answer.
IRI::BlockTables *FunctionGenerator::getEnclosingBlock(NodeIterator position) const {
    int depth = 0;
    NodeIterator node = position;
    while (static_cast<IRI::Node *>(node) != nullptr) {
        if (node.tag() == IRI::N_END_BLOCK) {
            ++depth;
        } else if (node.tag() == IRI::N_START_BLCK) {
            if (depth == 0)
                return node.reserveBlock();
            --depth;
        }
        NodeIterator up = node.getUp();
        node = static_cast<IRI::Node *>(up) != nullptr ? up : node.getLeft();
    }
    return nullptr;
}

void FunctionGenerator::getEnclosingBlock(IRI::BlockTables *scope,
                                          std::vector<IRI::BlockTables *> &chain) const {
    chain.reserve(20);
    chain.clear();
    while (scope != nullptr) {
        chain.push_back(scope);
        SmallObject *owner = tt().getOwner(scope);
        SmallObject *outer = owner != nullptr ? tt().getMembOwner(owner) : nullptr;
        if (outer == nullptr)
            break;
        scope = tt().getBlock(outer);
    }
}

// Follows the saved frame pointers outwards, one load per nesting level. If the target is this
// function, its own frame pointer is returned without a load; a target two levels out costs two
// loads, the second based on the register the first one filled.
Reg FunctionGenerator::getOuterFunctionFP(SmallObject *target, NodeIterator position) {
    Reg r = framePointer;
    TypeHelper::TypeSpec ts = typeSpecOf(tt().addPtr(types().fundamental(IRI::TP_VOID)));
    for (FunctionGenerator *g = this; g != nullptr && g->functionObject != target;
         g = g->outerGenerator) {
        Reg next = newRegister();
        Expr offset = g->outerFrameVariable->getOffset();
        // The slot belongs to the enclosing function's table, so it is entered in this function's
        // table, with its owner, before an instruction here can name it.
        if (g != this)
            offset = exprs().installLocalOffset(g->exprs().getLocalIndex(offset), g->function);
        gen().loadRegOffset(ts.spec, ts.type, next, 10, r, offset, nodePosition(position), false,
                            0);
        r = next;
    }
    return r;
}

bool FunctionGenerator::isSecondParamCtorDtor(SmallObject *object) const {
    if (object == nullptr || tt().getObMode(object) != IRI::ObFunMemb)
        return false;
    int kind = int(tt().getFunMembCtorDtor(object));
    if (kind != 1 && kind != 2)
        return false;
    SmallObject *owner = tt().getMembOwner(object);
    SmallObject *cls = owner != nullptr ? tt().getClassReal(owner) : nullptr;
    IRI::ClassRepresentation *repr = cls != nullptr ? tt().giveRepr(cls) : nullptr;
    if (repr != nullptr && repr->virtualBases != nullptr)
        return true;
    return kind == 2 && tt().getStorage(object) == IRI::ST_VIRTUAL;
}

Expr FunctionGenerator::nodePosition(NodeIterator node) const {
    if (forcedPosition != 0)
        return forcedPosition;
    if (static_cast<IRI::Node *>(node) == nullptr)
        return 0;
    return unit().exprTable()->installSourceLine(node.line(), node.file(), node.column());
}

// Finds the furthest position by line, then column: (12, 3) beats (11, 40). The node counts with
// its own position, a right sibling through its children, which are searched the same way.
std::pair<int, int> FunctionGenerator::getExpressionPosition(NodeIterator node) const {
    std::pair<int, int> latest(node.line(), node.column());
    for (NodeIterator s = node.getRight(); static_cast<IRI::Node *>(s) != nullptr; s.right()) {
        NodeIterator down = s.getDown();
        if (static_cast<IRI::Node *>(down) == nullptr)
            continue;
        std::pair<int, int> inner = getExpressionPosition(down);
        if (inner > latest)
            latest = inner;
    }
    return latest;
}

void FunctionGenerator::setExpressionPosition(NodeIterator node) {
    if (static_cast<IRI::Node *>(node) == nullptr) {
        forcedPosition = 0;
        return;
    }
    std::pair<int, int> at = getExpressionPosition(node);
    forcedPosition = unit().exprTable()->installSourceLine(at.first, node.file(), at.second);
}

ICI::DebugVariable *FunctionGenerator::dbgResolve(NodeIterator node) const {
    NodeIterator target = node.first();
    if (static_cast<IRI::Node *>(target) == nullptr || target.tag() != IRI::N_DATA_REF)
        return nullptr;
    SmallObject *object = target.semanticObject();
    if (object == nullptr)
        return nullptr;
    int kind = tt().getObMode(object);
    if (kind != IRI::ObVar && kind != IRI::ObFormPar)
        return nullptr;
    ICI::Variable *variable = getVariable(object);
    if (variable == nullptr && kind != IRI::ObFormPar) {
        auto &globals = highCodeGenerator->variables();
        variable = globals.contains(object) ? globals[object] : nullptr;
    }
    return variable != nullptr ? variable->getDebugVariable() : nullptr;
}

// A null variable is pushed too, so that each dbgBegVar can be matched by one dbgEndVar whether or
// not dbgResolve found something.
void FunctionGenerator::dbgBegVar(ICI::DebugVariable *variable) {
    if (variable != nullptr)
        variable->startNewNode();
    dbgStates.push_front(new DbgState{variable, false});
}

void FunctionGenerator::dbgEndVar() {
    if (dbgStates.empty())
        return;
    delete dbgStates.front();
    dbgStates.pop_front();
}

void FunctionGenerator::dbgSetRev(bool backOnly) {
    if (!dbgStates.empty())
        dbgStates.front()->backOnly = backOnly;
}

void FunctionGenerator::dbgEscape() {
    if (!dbgStates.empty() && dbgStates.front()->variable != nullptr)
        dbgStates.front()->variable->exitBackOp();
}

// An instruction built inside nested variables joins the location of each of them. A state marked
// backOnly takes it at the back even when the caller asks for the front.
void FunctionGenerator::dbgInsert(ICI::InstIterator instruction, bool atFront) {
    for (DbgState *state : dbgStates) {
        if (state->variable == nullptr)
            continue;
        if (atFront && !state->backOnly)
            state->variable->insertOpFront(instruction);
        else
            state->variable->insertOpBack(instruction);
    }
}

// The detour through int keeps negative values that were passed as unsigned: 4294967288 is entered
// as -8.
Expr FunctionGenerator::createExpr(unsigned value) {
    return exprs().installNumber(std::to_string(int(value)).c_str());
}

// Once its address is taken, a variable must live in memory, so its register flag is cleared.
// Indices from 1 up number the locals; the others are negated to number the parameters, so -2
// means parameter 2. Index 0 gives slot 0 and fails the range test.
void FunctionGenerator::checkAddressOfVariable(Expr expression) {
    ICI::ExprTab &table = exprs();
    if (expression == 0 || !table.isLocal(expression))
        return;
    int index = table.getLocalIndex(expression);
    ICI::Function *owner = table.getLocalFunction(expression);
    if (owner == nullptr)
        owner = function;
    ICI::VarTable *variables = index >= 1 ? owner->localVarTable() : owner->paramVarTable();
    int slot = index >= 1 ? index : -index;
    if (slot >= 1 && slot <= variables->numVariables())
        variables->getVariable(slot)->setRegister(false);
}

} // namespace QOR::HCG
