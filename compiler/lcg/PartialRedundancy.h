// Partial redundancy elimination on SSA form (SSAPRE). Structurally equal expression trees of a
// function form classes; every class that no other class uses is a root whose occurrences are its
// computations, the stores that change one of its variables (kills), expression phis where its
// values may meet and their operands at the ends of the predecessors. Renaming over the dominator
// tree gives each occurrence a version; down-safety, availability and finalisation decide where a
// computation is inserted so that later ones become fully redundant; code motion keeps the values
// in temporary registers, inserts the computations and turns redundant ones into copies.
//
// A variable is the offset expression of a load or store. Memory is not in SSA form, so a store
// kills every variable it may reach: one through a frame or label address kills that variable,
// the variables of the same frame slot or label and every variable reached through a pointer; a
// store through any other address, a call, a block copy or zeroing, inline assembly and an
// escape kill every variable.

#pragma once

#include "compiler/lcg/SSAOptimizationBase.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>
#include <vector>

namespace QOR::LCG {

// A place in a block: an instruction, or the end of the block's list. index counts the
// instructions before the place, so that places of one block compare without walking the list.
class ExprPos {
public:
    ExprPos() = default;
    ExprPos(ICI::Block *block, ICI::InstIterator at, uint32_t index)
        : block_(block), at_(at), index_(index) {}
    // The block's first instruction (a phi's place) and the end of its list.
    static ExprPos head(ICI::Block *block);
    static ExprPos end(ICI::Block *block);

    ICI::Block *block() const { return block_; }
    ICI::InstIterator position() const { return at_; }
    uint32_t index() const { return index_; }
    // By block number, then by the place in the block.
    bool operator<(const ExprPos &other) const;

private:
    ICI::Block *block_ = nullptr;
    ICI::InstIterator at_{};
    uint32_t index_ = 0;
};

// A class of equal expressions: the operation seen first stands for all of them.
class ExprNode {
public:
    ExprNode(ICI::Operation *operation, ExprPos position) : operation_(operation) {
        positions_.push_back(position);
    }

    void add_position(ExprPos position) { positions_.push_back(position); }
    void add_child(int which, ExprNode *child) { children_[which] = child; }
    ExprNode *first_child() const { return children_[0]; }
    ExprNode *second_child() const { return children_[1]; }
    ExprNode *child(int which) const { return children_[which]; }
    ExprNode *parent() const { return parent_; }
    void setParent(ExprNode *parent) { parent_ = parent; }
    ICI::Operation *operation() const { return operation_; }
    std::vector<ExprPos>::const_iterator pbegin() const { return positions_.begin(); }
    std::vector<ExprPos>::const_iterator pend() const { return positions_.end(); }

private:
    ICI::Operation *operation_;
    std::vector<ExprPos> positions_;
    ExprNode *parent_ = nullptr;
    ExprNode *children_[2] = {nullptr, nullptr};

    friend class ExprPool;
    // Whether the tree has an undefined register, once known (-1 before).
    mutable int undefined_ = -1;
};

enum OccurKind : uint8_t {
    occurReal = 0,
    occurKill = 1,
    occurPhi = 2,
    occurPhiOperand = 3,
    occurInserted = 4,
    occurRemoved = 5
};

constexpr uint32_t bottomVersion = 0x80000000u;
constexpr uint32_t noIndex = 0xFFFFFFFFu;

struct ExprOccur {
    OccurKind kind = occurReal;
    uint32_t expression = noIndex;
    ExprNode *node = nullptr;
    ICI::Expr variable = 0;
    uint32_t phi = noIndex;
    ExprPos position;
    uint32_t version = 0;
    ICI::Reg temporary = 0;
    bool downSafe = true;
    bool hasRealUse = false;
    bool canBeAvail = false;
    bool later = false;
    bool reload = false;
    bool extraneous = false;
    bool save = false;
    // The processed flag of a phi operand, the replaced flag of a phi.
    bool processed = false;
    std::vector<uint32_t> operands;
    // The occurrence that defines the value; 0 when none was entered.
    uint32_t definition = 0;

    bool will_be_avail() const { return canBeAvail && !later; }
};

struct ExprInfo {
    ExprNode *node = nullptr;
    uint32_t nextVersion = 0;
    std::vector<uint32_t> occurrences;
    // The variables of its kills, in variable order.
    std::vector<ICI::Expr> tracked;
};

struct VarInfo {
    enum Kind : uint8_t { load = 0, store = 1, phi = 2 };
    ICI::Expr variable;
    Kind kind;
    ExprPos position;
};

class VarPool {
public:
    void clear();
    void add_load(ICI::Expr variable, ExprPos position) {
        add_real_occur(variable, position, VarInfo::load);
    }
    void add_store(ICI::Expr variable, ExprPos position) {
        add_real_occur(variable, position, VarInfo::store);
    }
    void add_real_occur(ICI::Expr variable, ExprPos position, VarInfo::Kind kind);
    void add_phi_node(ICI::Expr variable, ICI::Block *block);

    const VarInfo &operator[](uint32_t i) const { return occurrences_[i]; }
    const std::set<ICI::Expr> &variables() const { return variables_; }
    const std::vector<uint32_t> &ofVariable(ICI::Expr variable) const;
    const std::vector<uint32_t> &ofBlock(const ICI::Block *block) const;

private:
    std::vector<VarInfo> occurrences_;
    std::set<ICI::Expr> variables_;
    std::map<ICI::Expr, std::vector<uint32_t>> byVariable_;
    std::vector<std::vector<uint32_t>> byBlock_;
};

// A memory write of the function and what it reaches: its variable and whether it goes through
// a frame or label address.
struct StoreSite {
    ExprPos position;
    ICI::Expr variable = 0;
    bool classified = false;
};

class ExprPool {
public:
    ExprPool();
    ~ExprPool();

    void clear();
    void ssa(SSA *form, ICI::ExprTab *table);

    ExprNode *lookup(const ExprNode &node) { return find(node.operation()); }
    // Files the class with its children; the pool owns it.
    ExprNode *intstall(std::unique_ptr<ExprNode> node);
    bool match(const ICI::Operation *a, const ICI::Operation *b) const;
    bool match_recursive(ICI::Reg a, ICI::Reg b) const;
    static bool special_regs(ICI::Reg a, ICI::Reg b) { return a <= 1 || b <= 1; }
    void add_child(ExprNode &node, int which, ICI::Reg reg);
    void add_store(const StoreSite &site) { stores_.push_back(site); }
    void add_call(ExprPos position) { calls_.push_back(position); }
    void build_var_pool(VarPool &pool);
    void build_roots(VarPool &pool);
    void collect_vars(const ExprNode *node, std::set<ICI::Expr> &into) const;
    bool has_undef_regs(const ExprNode &node) const;

    uint32_t add_occurrence(uint32_t root, OccurKind kind, ExprPos position, ICI::Expr variable,
                            uint32_t phi);
    void add_definition(uint32_t occurrence, uint32_t definition);
    uint32_t definition(uint32_t occurrence) const { return occurs_[occurrence].definition; }

    ExprOccur &operator[](uint32_t i) { return occurs_[i]; }
    ExprInfo &info(uint32_t root) { return roots_[root]; }
    uint32_t rootCount() const { return uint32_t(roots_.size()); }
    std::vector<ExprInfo>::iterator rbegin() { return roots_.begin(); }
    std::vector<ExprInfo>::iterator rend() { return roots_.end(); }
    const std::vector<uint32_t> &ofBlock(const ICI::Block *block) const;
    // The place among the phi block's predecessor edges of the operand from source.
    static uint32_t wich_pred(const ICI::Block *source, const ExprOccur &phi);
    SSA *getSSA() const { return ssa_; }

private:
    // The defining operation of a register, or null (a phi, no definition, a reserved register).
    const ICI::Operation *definingOperation(ICI::Reg reg) const;
    ExprNode *find(const ICI::Operation *operation);
    uint64_t hashOperation(const ICI::Operation *operation) const;
    uint64_t hashRegister(ICI::Reg reg) const;
    void collectVars(const ExprNode *node, std::set<ICI::Expr> &into,
                     std::set<const ExprNode *> &seen) const;

    std::vector<std::unique_ptr<ExprNode>> owned_;
    // The classes by kind, in insertion order within a kind.
    std::map<unsigned short, std::vector<ExprNode *>> classes_;
    // The classes by the hash of their representative, in insertion order: equal operations
    // hash alike, so a lookup compares only with these.
    std::unordered_map<uint64_t, std::vector<ExprNode *>> byHash_;
    std::vector<StoreSite> stores_;
    std::vector<ExprPos> calls_;
    std::vector<ExprInfo> roots_;
    std::vector<ExprOccur> occurs_;
    std::vector<std::vector<uint32_t>> byBlock_;
    SSA *ssa_ = nullptr;
    ICI::ExprTab *table_ = nullptr;
    mutable std::vector<uint64_t> registerHashes_;
    mutable std::vector<bool> registerHashed_;
};

// Is the operation a candidate, a store of a variable, a call; and does it write memory that
// no variable names.
bool isExpr(const ICI::Operation *operation);
bool isStore(const ICI::Operation *operation);
bool isCall(const ICI::Operation *operation);
bool writesUnknownMemory(const ICI::Operation *operation);

class PartialRedudancyElimination : public SSAOptimizationBase {
public:
    PartialRedudancyElimination(ICI::CompilationUnit *unit, ICI::InstGenerator *generator,
                                SHL::ReportMessage &reporter, ICI::ProcessorSpecific *processor);

    bool doFunction(ICI::Function *function) override;
    bool preOptimization() override;
    bool userInitFunction() override;

    enum ItemType : uint32_t { varItem = 0, exprItem = 1 };
    struct RenameItem {
        ItemType type;
        uint32_t index;
    };

    // Adds the iterated dominance frontier of the blocks to result (no block twice).
    void iteratedDomFrontier(const std::vector<ICI::Block *> &blocks,
                             std::vector<ICI::Block *> &result);

    void placePhis();
    void varRename();
    void down_safe(uint32_t root);
    void will_be_avail(uint32_t root);
    void finalize(uint32_t root);
    void code_motion();

    ExprPool &pool() { return exprPool_; }
    VarPool &variables() { return varPool_; }

private:
    struct Renaming;
    struct CodeMotion;

    void gather();
    void varRenameBlock(ICI::Block *block, Renaming &state);
    bool match_versions(Renaming &state, uint32_t root);
    void push_occurrence(Renaming &state, uint32_t occurrence, std::vector<uint32_t> &pushed);
    void new_version(Renaming &state, uint32_t occurrence, std::vector<uint32_t> &pushed);
    void check_down_safe(Renaming &state, uint32_t root);

    void reset_can_be_avail(uint32_t root, uint32_t phi);
    void reset_later(uint32_t root, uint32_t phi);
    void finalize_1(uint32_t root);
    void finalize_2(uint32_t root);
    void set_save(uint32_t root, uint32_t occurrence);
    void set_replacement(uint32_t root, uint32_t phi, uint32_t replacement);
    void remove_phi_node(uint32_t phi);
    // Dominance of places by the dominator tree's preorder intervals.
    bool dominate(const ExprPos &a, const ExprPos &b) const;
    bool strictlyDominates(const ICI::Block *a, const ICI::Block *b) const;
    void numberDominatorTree();
    // The root's occurrences grouped by block, blocks in dominator-tree preorder.
    std::vector<std::vector<uint32_t>> byDominatorOrder(uint32_t root);
    std::vector<uint32_t> phisOf(uint32_t root);

    ExprPool exprPool_;
    VarPool varPool_;
    // Per block number: the dominator tree's preorder number and the size of its subtree.
    std::vector<uint32_t> domPre_;
    std::vector<uint32_t> domSize_;
    std::vector<ICI::Block *> domOrder_;
    // The marks of iteratedDomFrontier, by block number, with the stamp of the current call.
    std::vector<uint32_t> inResult_;
    std::vector<uint32_t> queued_;
    uint32_t stamp_ = 0;
    // The pushes of the block varRenameBlock renamed last: variables and roots.
    std::vector<uint32_t> pendingVariables_;
    std::vector<uint32_t> pendingRoots_;
};

} // namespace QOR::LCG
