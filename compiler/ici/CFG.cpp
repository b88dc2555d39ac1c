// The control-flow graph: blocks, edges and instructions, the compacting copy, source order,
// registers, the block queries and the graph's text dump.

#include "compiler/ici/CFG.h"

#include "compiler/ici/CompilationUnit.h"
#include "compiler/ici/ExprTab.h"
#include "compiler/ici/InstGenerator.h"

#include <algorithm>
#include <memory>

namespace QOR::ICI {

Instruction::Instruction(const Instruction &other, MMF::Arena &arena) : operations_(arena) {
    for (const Operation *operation : other.operations_)
        if (operation->isCritical())
            operations_.push_back(operation->copy(arena));
}

bool Instruction::replaceOperation(Operation *old, Operation *replacement) {
    auto it = std::find(operations_.begin(), operations_.end(), old);
    if (it == operations_.end())
        return false;
    *it = replacement;
    return true;
}

bool Instruction::deleteOperation(Operation *operation) {
    auto it = std::find(operations_.begin(), operations_.end(), operation);
    if (it == operations_.end())
        return false;
    operations_.erase(it);
    return true;
}

bool Instruction::isCritical() const {
    return std::any_of(operations_.begin(), operations_.end(),
                       [](const Operation *operation) { return operation->isCritical(); });
}

void Instruction::dump(std::ostream &out, const ExprTab *table, CommentsOutputState *state) const {
    bool first = true;
    for (const Operation *operation : operations_) {
        if (!first)
            out << " || ";
        first = false;
        operation->dump(out, table, state);
    }
}

Block::Block(MMF::Arena &arena, CFG *cfg)
    : cfg_(cfg), labels_(arena), instructions_(arena), predEdges_(arena), succEdges_(arena) {}

Block::Block(const Block &other, MMF::Arena &arena)
    : cfg_(nullptr), labels_(arena), instructions_(arena), predEdges_(arena), succEdges_(arena),
      preIndex_(other.preIndex_), postIndex_(other.postIndex_), descendants_(other.descendants_),
      visited_(other.visited_), buildIndex_(other.buildIndex_), empty_(other.empty_) {
    // The opening no-operation stays; a block without one, no instruction or a first one without
    // operations, is copied as it is.
    if (!other.instructions_.empty() && !other.instructions_.front()->operationList().empty())
        other.instructions_.front()->firstOperation()->setCritical(true);
    for (const Instruction *instruction : other.instructions_)
        if (instruction->isCritical())
            instructions_.push_back(new (arena) Instruction(*instruction, arena));
}

InstIterator Block::insertInstruction(InstIterator position, Instruction *instruction) {
    empty_ = false;
    return instructions_.insert(position, instruction);
}

void Block::addBlockLabel(Expr label) {
    if (std::find(labels_.begin(), labels_.end(), label) != labels_.end())
        cfg_->getExprTable()->setBlockLabel(label, this);
    else
        labels_.push_back(label);
}

namespace {

bool isTransfer(const Operation *operation) {
    const OpDetails *details = operation->details();
    return details->isJump() || details->isReturn();
}

} // namespace

InstIterator Block::jumpInstruction(bool onlyCritical) {
    for (auto it = instructions_.begin(); it != instructions_.end(); ++it) {
        for (const Operation *operation : (*it)->operationList())
            if (isTransfer(operation) && (!onlyCritical || (*it)->isCritical()))
                return it;
    }
    return instructions_.end();
}

bool haveLabel(const Operation *operation, Expr label) {
    for (int i = 0; i < operation->numConsts(); ++i)
        if (label == 0 || operation->constExpr(i) == label)
            return true;
    return false;
}

Operation *Block::findJump(Expr label, InstIterator &position) {
    for (; position != instructions_.end(); ++position)
        for (Operation *operation : (*position)->operationList())
            if (isTransfer(operation) && haveLabel(operation, label) && operation->isCritical())
                return operation;
    return nullptr;
}

bool Block::isOnlyJump() const {
    auto last = instructions_.end();
    auto stop = instructions_.begin();
    if (instructions_.size() > 1)
        ++stop;
    while (last != stop) {
        --last;
        for (const Operation *operation : (*last)->operationList())
            if (operation->isCritical() && !operation->details()->isJump())
                return false;
    }
    return true;
}

void Block::dumpBlockName(std::ostream &out) const {
    if (this == cfg_->getStartBlock())
        out << " START BLOCK:";
    else if (this == cfg_->getEndBlock())
        out << " END BLOCK:";
    else if (labels_.empty())
        out << " --Unnamed Block--";
    else
        out << " \"" << cfg_->getExprTable()->getLabel(labels_.front()) << '"';
}

void dumpBlockName(std::ostream &out, const Block &block) { block.dumpBlockName(out); }

void Block::showLabels(std::ostream &out) const {
    const ExprTab *table = cfg_->getExprTable();
    for (Expr label : labels_)
        out << " \"" << table->getLabel(label) << '"';
}

void Block::dumpLabels(std::ostream &out) const {
    out << "Block labels:";
    showLabels(out);
    out << '\n';
}

namespace {

void dumpEdge(std::ostream &out, const Edge &edge) {
    out << "from";
    edge.source->dumpBlockName(out);
    out << " to";
    edge.target->dumpBlockName(out);
    if (edge.backEdge)
        out << ", back edge";
    else if (edge.type == edgeAbnormal)
        out << ", abnormal";
    else if (edge.type == edgeImpossible)
        out << ", impossible";
    else
        out << ", normal edge";
    out << '\n';
}

} // namespace

void Block::dumpEdges(std::ostream &out) const {
    out << "Predecessor edges:\n";
    for (const Edge *edge : predEdges_)
        dumpEdge(out, *edge);
    out << "Successor edges:\n";
    for (const Edge *edge : succEdges_)
        dumpEdge(out, *edge);
    out << "--- end of edges ---\n";
}

void Block::dumpInstructions(std::ostream &out, CommentsOutputState *state) const {
    const ExprTab *table = cfg_->getExprTable();
    for (const Instruction *instruction : instructions_)
        instruction->dump(out, table, state);
}

void Block::dump(std::ostream &out, CommentsOutputState *state) const {
    out << "\n------------------\n"
        << "Block: ";
    dumpBlockName(out);
    out << std::dec << ", buildIndex: " << buildIndex_ << ", preNum: " << preIndex_
        << ", postNum: " << postIndex_ << ", descendants: " << descendants_
        << ", visited: " << (visited_ ? 1 : 0) << '\n';
    dumpLabels(out);
    dumpEdges(out);
    out << "--- begin block instructions ---\n";
    dumpInstructions(out, state);
    out << "--- end of block ---\n";
}

CFG::CFG(MMF::Arena &arena, Function *function)
    : ArenaObjectComplex(arena), function_(function), blocks_(arena), preorder_(arena),
      postorder_(arena), sourceOrder_(arena) {}

CFG *CFG::CreateCFG(MMF::ChunkPool &pool, InstGenerator &generator, Function *function) {
    auto arena = std::make_unique<MMF::Arena>(pool);
    CFG *graph = new (*arena) CFG(*arena, function);
    arena.release();
    graph->startBlock_ = graph->createEmptyBlock(generator);
    graph->endBlock_ = graph->createEmptyBlock(generator);
    return graph;
}

void CFG::discard(CFG *graph) {
    if (graph == nullptr)
        return;
    MMF::Arena *arena = &graph->getArena();
    graph->~CFG();
    delete arena;
}

CFG *CFG::CopyCFG(MMF::ChunkPool &pool, const CFG &graph) {
    auto ownedArena = std::make_unique<MMF::Arena>(pool);
    MMF::Arena &arena = *ownedArena;
    CFG *copy = new (arena) CFG(arena, graph.function_);
    ownedArena.release();
    copy->registerCounter_ = graph.registerCounter_;
    ExprTab *table = graph.getExprTable();
    for (const Block *block : graph.blocks_) {
        Block *newBlock = new (arena) Block(*block, arena);
        newBlock->cfg_ = copy;
        copy->blocks_.push_back(newBlock);
        for (Expr label : block->labels_) {
            newBlock->labels_.push_back(label);
            table->setBlockLabel(label, newBlock);
        }
    }
    copy->startBlock_ = copy->getBlockByNum(graph.startBlock_->index());
    copy->endBlock_ = copy->getBlockByNum(graph.endBlock_->index());
    for (const Block *block : graph.blocks_)
        for (const Edge *edge : block->succEdges_)
            copy->addEdge(copy->getBlockByNum(block->index()),
                          copy->getBlockByNum(edge->target->index()), edge->type);
    return copy;
}

// The generator's arena is pointed at the graph's for the nop, and its state restored after.
Block *CFG::createEmptyBlock(InstGenerator &generator) {
    generator.pushParameters();
    Block *block = new (getArena()) Block(getArena(), this);
    generator.setParameters(getArena(), *block, block->instructions_.end());
    generator.nop(0, 0);
    blocks_.push_back(block);
    block->buildIndex_ = int(blocks_.size());
    block->empty_ = true;
    generator.popParameters();
    return block;
}

Edge *CFG::addEdge(Block *from, Block *to, EdgeType type) {
    Edge *edge = new (getArena()) Edge(from, to, type);
    edge->serial = edgeCounter_++;
    from->succEdges_.push_back(edge);
    to->predEdges_.push_back(edge);
    return edge;
}

void CFG::deleteEdge(Edge *edge) {
    edge->source->succEdges_.remove(edge);
    edge->target->predEdges_.remove(edge);
}

void CFG::deleteEdge(Block *from, Block *to) {
    auto &successors = from->succEdges_;
    auto it = std::find_if(successors.begin(), successors.end(),
                           [to](const Edge *edge) { return edge->target == to; });
    if (it == successors.end())
        return;
    Edge *edge = *it;
    successors.erase(it);
    auto &predecessors = to->predEdges_;
    auto pred = std::find(predecessors.begin(), predecessors.end(), edge);
    if (pred != predecessors.end())
        predecessors.erase(pred);
}

// The edge lists are walked as copies: deleteEdge unlinks from the very lists being walked.
bool CFG::removeBlock(Block *block) {
    auto it = std::find(blocks_.begin(), blocks_.end(), block);
    if (it == blocks_.end())
        return false;
    blocks_.erase(it);
    for (std::size_t i = 0; i < blocks_.size(); ++i)
        blocks_[i]->buildIndex_ = int(i + 1);
    std::vector<Edge *> predecessors(block->predEdges_.begin(), block->predEdges_.end());
    for (Edge *edge : predecessors)
        deleteEdge(edge->source, block);
    std::vector<Edge *> successors(block->succEdges_.begin(), block->succEdges_.end());
    for (Edge *edge : successors)
        deleteEdge(block, edge->target);
    ExprTab *table = getExprTable();
    for (Expr label : block->labels_)
        table->setBlockLabel(label, nullptr);
    return true;
}

void CFG::swapBlocks(int a, int b) {
    std::swap(blocks_[std::size_t(a - 1)], blocks_[std::size_t(b - 1)]);
    std::swap(blocks_[std::size_t(a - 1)]->buildIndex_, blocks_[std::size_t(b - 1)]->buildIndex_);
}

void CFG::newBlockOrder(std::vector<Block *> &order) {
    for (std::size_t i = 0; i < blocks_.size(); ++i) {
        blocks_[i] = order[i];
        blocks_[i]->buildIndex_ = int(i + 1);
    }
}

Block *CFG::findBlockByLabel(Expr label) const {
    for (Block *block : blocks_)
        if (std::find(block->labels_.begin(), block->labels_.end(), label) != block->labels_.end())
            return block;
    return nullptr;
}

namespace {

// -1 for the function's entry block, else the number of the last source position the block's
// instructions carry, 0 when none does.
int sourceKey(const Block &block) {
    const InstructionList &instructions = block.instructionList();
    if (instructions.size() > 1 &&
        (*std::next(instructions.begin()))->firstOperation()->details()->isEntry())
        return -1;
    for (auto it = instructions.rbegin(); it != instructions.rend(); ++it)
        if (Expr line = (*it)->firstOperation()->getSourceLine())
            return int(line);
    return 0;
}

} // namespace

// A stable sort by key: equal keys keep build order, exactly as passes of neighbour swaps would.
void CFG::makeSourceOrder() {
    std::size_t n = blocks_.size();
    std::vector<std::pair<int, Block *>> keyed;
    keyed.reserve(n);
    for (Block *block : blocks_)
        keyed.emplace_back(sourceKey(*block), block);
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    sourceOrder_.assign(n + 1, nullptr);
    for (std::size_t i = 0; i < n; ++i)
        sourceOrder_[i + 1] = keyed[i].second;
}

void CFG::clearVisited() {
    for (Block *block : blocks_)
        block->visited_ = false;
}

int CFG::getMaxRegister() const {
    Reg highest = 0;
    for (const Block *block : blocks_)
        for (const Instruction *instruction : block->instructions_)
            for (const Operation *operation : instruction->operationList()) {
                for (int i = 0; i < operation->numUses(); ++i)
                    highest = std::max(highest, operation->useReg(i));
                for (int i = 0; i < operation->numUseDefs(); ++i)
                    highest = std::max(highest, operation->useDefReg(i));
                for (int i = 0; i < operation->numDefs(); ++i)
                    highest = std::max(highest, operation->defReg(i));
            }
    return int(highest + 1);
}

ExprTab *CFG::getExprTable() const { return function_->exprTable(); }

void CFG::dumpAll(std::ostream &out, CommentsOutputState *state) {
    makeSourceOrder();
    for (int i = 1; i <= blocksCount(); ++i)
        blockSourceOrder(i)->dump(out, state);
    out << "-- end of cfg ---\n";
    out.flush();
}

} // namespace QOR::ICI
