// Static single assignment form of one function's graph over its registers: building it (phi
// placement by iterated dominance frontiers, pruned by liveness or not, and renaming over the
// dominator tree), the tables the passes query (defining block and instruction of every name, the
// register each name stands for, use-def and def-use chains, the phi nodes and edge map of every
// block), and leaving it again, either by mapping every name back to its register or by turning
// the phi nodes into copies at the ends of the predecessors.
//
// Names are unsigned numbers; 0 stands for no register, and as a phi argument for no definition
// reaching along that edge. Operands that an operation both reads and writes keep their
// registers; memory is not part of the form.

#pragma once

#include "compiler/base/memory/Allocator.h"
#include "compiler/base/memory/Memory.h"
#include "compiler/ici/CFG.h"
#include "compiler/ici/DataFlow.h"

#include <ostream>
#include <vector>

namespace QOR::SHL {
class ReportMessage;
class SparseSet;
} // namespace QOR::SHL

namespace QOR::LCG {

using ICI::ArenaList;
using ICI::ArenaVector;

// Bits of the flag word of SSA::build. Exactly one of the first three is set.
enum SSAFlags : unsigned {
    ssaMinimal = 0x001,
    ssaSemiPruned = 0x002,
    ssaPruned = 0x004,
    ssaBuildDefUse = 0x008,
    ssaBuildUseDef = 0x010,
    ssaFoldCopies = 0x020,
    ssaSimplifyPhis = 0x040,
    ssaWarnUndefined = 0x100,
};

struct PhiNode : MMF::ArenaObject {
    PhiNode(MMF::Arena &arena, unsigned oldName, ICI::Type type, std::size_t edges)
        : oldName(oldName), type(type), parms(edges, 0u, arena) {}

    unsigned oldName;
    unsigned newName = 0;
    ICI::Type type;
    bool removed = false;
    // Entry k: the name arriving along the block's edgeMap[k].
    ArenaVector<unsigned> parms;
};

// A definition or a use of a name. For a definition: the index among the operation's
// definitions (0 for a phi node). For a use in an operation: the index of the use among that
// operation's uses. For a phi argument: the argument index, and block is the predecessor.
struct ChainNode : MMF::ArenaObject {
    bool isPhi = false;
    void *node = nullptr;
    unsigned position = 0;
    ICI::Block *block = nullptr;

    PhiNode *phi() const { return isPhi ? static_cast<PhiNode *>(node) : nullptr; }
    ICI::Operation *operation() const {
        return isPhi ? nullptr : static_cast<ICI::Operation *>(node);
    }
};

struct ParmMapNode {
    unsigned index;
    ICI::Block *successor;
};

using PhiList = ArenaList<PhiNode *>;
using ChainList = ArenaList<ChainNode *>;
using EdgeMap = ArenaVector<ICI::Edge *>;

// The block annotation of SSA form: the data-flow sets, the block's phi nodes, for every
// successor with phi nodes the argument index this block supplies there, and the edge each
// phi argument arrives along.
class AnnotationSSA : public AnnotationDFA, public MMF::ArenaObject {
public:
    explicit AnnotationSSA(MMF::Arena &arena) : phiNodes(arena), parmMap(arena), edgeMap(arena) {}

    PhiList phiNodes;
    ArenaList<ParmMapNode> parmMap;
    EdgeMap edgeMap;
};

using SSAAnnotationCreator = AnnotationSSA *(*)(MMF::Arena &arena);
AnnotationSSA *intAnnotationCreator(MMF::Arena &arena);

// Placed in an arena; its owner runs the destructor before the arena goes (its tables are
// ordinary vectors).
class SSA : public MMF::ArenaObject {
public:
    // A renaming stack entry: the name, and the old name pushed before it in the same block.
    struct Name {
        unsigned name;
        unsigned prevPushed;
        Name *below;
    };
    struct NameStack {
        Name *top = nullptr;
        bool empty() const { return top == nullptr; }
    };
    struct AssignmentNode {
        ICI::Type type;
        ICI::Block *block;
    };
    // Phi replacement's record of one name.
    struct CopyData {
        ICI::Type type = 0;
        unsigned source = 0;
        unsigned usedBy = 0;
        unsigned liveOut = 0;
        unsigned current = 0;
        unsigned temp = 0;
        NameStack names;
    };

    SSA(MMF::Arena &arena, ICI::CFG *cfg, ICI::InstGenerator &generator,
        SHL::ReportMessage *reporter);
    SSA(const SSA &) = delete;
    SSA &operator=(const SSA &) = delete;

    void setAnnotationCreator(SSAAnnotationCreator creator) { annotationCreator_ = creator; }
    // Puts the graph into SSA form. False, with the graph unchanged, for a flag word that does
    // not select exactly one of minimal, semi-pruned and pruned, or for a graph that renaming
    // cannot handle (a copy folded into register 0).
    bool build(unsigned flags);

    static PhiList &getPhiNode(ICI::Block *block) { return annotation(block).phiNodes; }
    static EdgeMap &getEdgeMap(ICI::Block *block) { return annotation(block).edgeMap; }
    static ArenaList<ParmMapNode> &getParmMap(ICI::Block *block) {
        return annotation(block).parmMap;
    }
    static AnnotationSSA &annotation(ICI::Block *block) {
        return *static_cast<AnnotationSSA *>(static_cast<AnnotationDFA *>(block->getAnnotation()));
    }

    ICI::Block *getBlockByDef(unsigned name) const { return defBlocks_[name]; }
    ICI::InstIterator getInstrIterByDef(unsigned name) const { return defInstructions_[name]; }
    ICI::Instruction *getInstByDef(unsigned name) const { return *defInstructions_[name]; }
    ChainNode *useDefChain(unsigned name) const { return useDefChains_[name]; }
    ChainList &defUseChain(unsigned name) { return *defUseChains_[name]; }
    unsigned ssaOldName(unsigned name) const {
        return name < oldNames_.size() ? oldNames_[name] : 0;
    }
    bool ssaNameExist(unsigned name) const { return ssaOldName(name) != 0; }
    unsigned ssaDefCount() const { return defCount_; }
    void ssaNewDefCount(unsigned count) { defCount_ = count; }
    void setSsaName(unsigned name, unsigned oldName);

    static unsigned findRoot(unsigned name, std::vector<unsigned> &parent);
    // The single value other than itself that the phi node merges, or 0.
    static unsigned parmCompare(const PhiNode *phi, std::vector<unsigned> &parent);

    // False when some block with several successor edges has a back edge among them.
    bool cfgEdgesSplit() const;
    // Realises every phi node as copies at the ends of the predecessors; the SSA names then stay
    // the function's registers.
    void replacePhiNodes();
    // Maps the names back to registers (unless replacePhiNodes kept them) and ends the form.
    void restore();

    bool isBuilt() const { return built_; }
    unsigned getMaxRegister() const { return maxRegister_; }
    unsigned getNameCount() const { return nameCount_; }
    bool isPruned() const { return pruned_; }
    bool hasDefUse() const { return buildDefUse_; }
    bool hasUseDef() const { return buildUseDef_; }
    ICI::CFG *getCFG() const { return cfg_; }
    MMF::Arena &getArena() const { return arena_; }

    void dumpUseDefChains(std::ostream &out) const;
    void dumpDefUseChains(std::ostream &out) const;
    void dumpPhiNodesForBlock(std::ostream &out, ICI::Block *block) const;
    void dumpPhiNodes(std::ostream &out) const;

private:
    struct RenameState;
    struct IntReplacePhiNodes;

    void placePhiNodes(unsigned name, std::vector<AssignmentNode> &list, SHL::SparseSet &hasPhi,
                       SHL::SparseSet &onList, const SHL::SparseSet &liveIn);
    bool renameResources();
    bool renameBlock(ICI::Block *block, RenameState &state, unsigned &chain);
    static void pushName(NameStack &stack, MMF::Arena &arena, SHL::SparseSet &pushed,
                         unsigned &chain, unsigned old, unsigned name, Name *&freeList);
    static bool popChain(std::vector<NameStack> &stacks, unsigned chain, Name *&freeList);
    // A numbered message of the back end through the sink, with a source position.
    void report(int type, int id, const char *file, int line, int column, ...);
    void fixDivergentOperation(ICI::Block *block, ICI::InstIterator at,
                               ICI::OperationList::iterator position, unsigned reg);
    void warnUndefinedUse(const ICI::Operation *operation, unsigned reg);
    void simplifyPhiNodes();
    void insertCopies(IntReplacePhiNodes &records);
    void copyBlock(ICI::Block *block, IntReplacePhiNodes &records, unsigned &chain);
    ICI::InstIterator copyPositionAtEnd(ICI::Block *block);
    void makeTemporary(IntReplacePhiNodes &records, unsigned temp, unsigned name);
    void growTables(unsigned count);
    void dumpPhiParms(std::ostream &out, const PhiNode *phi) const;

    SSAAnnotationCreator annotationCreator_ = intAnnotationCreator;
    MMF::ChunkPool &chunkPool_;
    MMF::Arena &cfgArena_;
    MMF::Arena &arena_;
    ICI::CFG *cfg_;
    ICI::InstGenerator &generator_;
    SHL::ReportMessage *reporter_;
    unsigned defCount_ = 0;
    bool built_ = false;
    std::vector<ChainNode *> useDefChains_;
    std::vector<ChainList *> defUseChains_;
    unsigned maxRegister_;
    bool namesKept_ = false;
    unsigned nameCount_ = 0;
    unsigned nextName_ = 1;
    bool minimal_ = false;
    bool semiPruned_ = false;
    bool pruned_ = false;
    bool buildDefUse_ = false;
    bool buildUseDef_ = false;
    bool foldCopies_ = false;
    bool simplifyPhis_ = false;
    bool warnUndefined_ = false;
    std::vector<unsigned> oldNames_;
    std::vector<ICI::Block *> defBlocks_;
    std::vector<ICI::InstIterator> defInstructions_;
    // The register variables of the function by register, made at the first warning.
    std::vector<unsigned> variableByReg_;
    bool variablesIndexed_ = false;
};

} // namespace QOR::LCG
