// Reassociation: the pattern table and its trees, the expression trees of a block, the sweeps of
// rewriting and the writing of the new operations into the block.

#include "compiler/lcg/Reassociation.h"

#include "compiler/ici/ExprTab.h"
#include "compiler/ici/HighCode.h"
#include "compiler/ici/OpType.h"
#include "compiler/ici/ProcessorSpecific.h"

#include <algorithm>

namespace QOR::LCG {

using namespace ICI::HC;

namespace {

// The patterns: the left text is matched, the right text built.
const char *const patts[][2] = {
    {"+c1c2", "a12"},
    {"+t1c1", "+c1t1"},
    {"*c1c2", "m12"},
    {"*t1c1", "*c1t1"},
    {"-c1c2", "s12"},
    {"-t1c1", "+n1t1"},
    {"+t1+t2t3", "++t1t2t3"},
    {"*t1*t2t3", "**t1t2t3"},
    {"++c1t1c2", "+a12t1"},
    {"**c1t1c2", "*m12t1"},
    {"*+c1t1c2", "+m12*c2t1"},
    {"*c1+c2t1", "+m12*c1t1"},
    {"*+t1t2c1", "+*c1t1*c1t2"},
    {"*c1+t1t2", "+*c1t1*c1t2"},
    {"*-t1t2c1", "-*c1t1*c1t2"},
    {"*c1-t1t2", "-*c1t1*c1t2"},
    {"*+t1t2t3", "+*t1t3*t2t3"},
    {"*t1+t2t3", "+*t1t2*t1t3"},
    {"*-t1t2t3", "-*t1t3*t2t3"},
    {"*t1-t2t3", "-*t1t2*t1t3"},
};
// The order of the rows matters: a sweep tries them from top to bottom, so two constants are
// offered for folding before a row that would move them. The texts are in prefix notation:
// "++c1t1c2" reads (c1 + t1) + c2 and becomes "+a12t1", so (5 + x) + 3 gives 8 + x.
constexpr std::size_t npats = sizeof patts / sizeof patts[0];

// The patterns that only move a constant to the left: with a constant on both sides they would
// swap the two for ever.
constexpr std::size_t constantToLeftPlus = 1;
// Both numbers are indices into patts, "+t1c1" at 1 and "*t1c1" at 3. A row inserted above them
// shifts them, and these constants must follow.
constexpr std::size_t constantToLeftTimes = 3;
// Distribution may make the trees grow; the sweeps of one block stop after this many.
constexpr int maxSweeps = 32;

bool isArithmetic(unsigned short k) { return k == opADD || k == opSUB || k == opMUL; }

// Operations whose copy is another computation of the same value where it stands.
bool copyable(const ICI::Operation *op) {
    // Copying a volatile operation would add an access the program does not have.
    if (!op->isHighCode() || op->isVolatile())
        return false;
    switch (op->getOpcode()) {
    case opENTRY:
    case opJSRr:
    case opJSRl:
    case opJSRrimm:
    case opJSRlimm:
    case opESCAPE:
    case opESCJMP:
    case opASMINLINE:
    case opCON:
        return false;
    default:
        // The copy gets a fresh register in defReg(0), so there must be a result to replace.
        return op->numDefs() > 0;
    }
}

using ExprNode = Reassociation::ExprNode;
using PatNode = Reassociation::PatNode;
using Context = Reassociation::Context;

// Shares the operation instead of copying it, so a constant keeps its register and its place. For
// a constant load that already stands in the block, the write step then has nothing to add.
std::unique_ptr<ExprNode> copyNode(const ExprNode &node) {
    return std::make_unique<ExprNode>(node.operation, node.pos);
}

class PatLeafNode : public PatNode {
public:
    explicit PatLeafNode(int number) : number(number) {}
    bool is_leaf() const override { return true; }
    virtual bool is_const() const = 0;

    int number;
};

class PatConstNode : public PatLeafNode {
public:
    PatConstNode(int number, PatNode *source) : PatLeafNode(number), source_(source) {}
    bool is_const() const override { return true; }
    bool match(ExprNode *node) override {
        // Besides answering, a match leaves the node in matched. The leaf of the same number in
        // the replacement reads it from there through source_.
        matched = node != nullptr && node->operation->getOpcode() == opLDI ? node : nullptr;
        return matched != nullptr;
    }
    std::unique_ptr<ExprNode> subst(Context &, ICI::Type) override {
        ExprNode *from = source_ != nullptr ? source_->matched : nullptr;
        return from != nullptr ? copyNode(*from) : nullptr;
    }

private:
    // In a replacement: the match tree's leaf of the same number.
    PatNode *source_;
};

class PatSubtreeNode : public PatLeafNode {
public:
    PatSubtreeNode(int number, PatNode *source) : PatLeafNode(number), source_(source) {}
    bool is_const() const override { return false; }
    bool match(ExprNode *node) override {
        // Arithmetic nodes are refused, so they can be matched only by an operator node. A
        // constant load is accepted here as well as by a c leaf, which match_tree has to allow
        // for.
        matched = node != nullptr && !isArithmetic(node->operation->getOpcode()) ? node : nullptr;
        return matched != nullptr;
    }
    std::unique_ptr<ExprNode> subst(Context &context, ICI::Type) override {
        ExprNode *from = source_ != nullptr ? source_->matched : nullptr;
        if (from == nullptr)
            return nullptr;
        // Texts such as "+*t1t2*t1t3" use t1 twice, so each use gets its own operation and
        // register. The copy keeps the place of its source and is written right after it, where
        // its operands still have the same values.
        ICI::Operation *copy = from->operation->copy(context.arena);
        copy->defReg(0) = context.newDef();
        return std::make_unique<ExprNode>(copy, from->pos);
    }

private:
    PatNode *source_;
};

class PatOpNode : public PatNode {
public:
    PatOpNode(unsigned short opcode, std::unique_ptr<PatNode> first,
              std::unique_ptr<PatNode> second)
        : opcode_(opcode), first_(std::move(first)), second_(std::move(second)) {}
    PatNode *first_child() const override { return first_.get(); }
    PatNode *second_child() const override { return second_.get(); }
    bool match(ExprNode *node) override {
        matched = nullptr;
        // Only a node with both operands in the tree can match. An operand that comes from another
        // block has left a null child and stops the pattern here.
        if (node == nullptr || node->first_child() == nullptr || node->second_child() == nullptr ||
            node->operation->getOpcode() != opcode_)
            return false;
        if (!first_->match(node->first_child()) || !second_->match(node->second_child()))
            return false;
        matched = node;
        return true;
    }
    std::unique_ptr<ExprNode> subst(Context &context, ICI::Type type) override {
        std::unique_ptr<ExprNode> a = first_->subst(context, type);
        std::unique_ptr<ExprNode> b = a != nullptr ? second_->subst(context, type) : nullptr;
        // If one side cannot be built, the whole replacement is given up and the tree stays as it
        // was. Registers already handed out for the other side simply remain unused.
        if (a == nullptr || b == nullptr)
            return nullptr;
        ICI::Reg dst = context.newDef();
        ICI::Reg x = a->operation->defReg(0), y = b->operation->defReg(0);
        ICI::Operation *op = nullptr;
        if (opcode_ == opADD)
            op = new (context.arena) AddOperation(context.arena, 0, type, dst, x, y, 0);
        else if (opcode_ == opSUB)
            op = new (context.arena) SubOperation(context.arena, 0, type, dst, x, y, 0);
        else
            op = new (context.arena) MulOperation(context.arena, 0, type, dst, x, y, 0);
        // The operation can stand only after both of its operands: with children at places 3 and 5
        // it gets place 5.
        auto node = std::make_unique<ExprNode>(op, std::max(a->pos, b->pos));
        node->children[0] = std::move(a);
        node->children[1] = std::move(b);
        return node;
    }

private:
    unsigned short opcode_;
    std::unique_ptr<PatNode> first_;
    std::unique_ptr<PatNode> second_;
};

class PatFoldNode : public PatNode {
public:
    enum FoldKind { add = 0, subtract = 1, multiply = 2, negate = 3 };

    PatFoldNode(FoldKind kind, PatNode *first, PatNode *second)
        : kind_(kind), first_(first), second_(second) {}
    // Folds belong to replacement texts, where the node is built and not matched.
    bool match(ExprNode *) override {
        matched = nullptr;
        return false;
    }
    std::unique_ptr<ExprNode> subst(Context &context, ICI::Type type) override {
        const ICI::OpType *opType = context.types->getType(type);
        ExprNode *a = first_ != nullptr ? first_->matched : nullptr;
        if (a == nullptr || opType == nullptr)
            return nullptr;
        ICI::Expr x = a->operation->constExpr(0);
        ICI::ExprTab &table = *context.table;
        if (kind_ == negate) {
            // A constant that is not a plain number cannot be negated here, so x - c stays a
            // subtraction for it.
            if (!table.isNumber(x))
                return nullptr;
            ICI::Expr value = table.installNumber(opType->neg(table.getString(x)).c_str());
            return load(context, type, value, a->operation->getSourceLine(),
                        a->operation->getComment(), a->pos);
        }
        ExprNode *b = second_ != nullptr ? second_->matched : nullptr;
        if (b == nullptr)
            return nullptr;
        ICI::Expr y = b->operation->constExpr(0);
        ICI::Expr value = 0;
        if (table.isNumber(x) && table.isNumber(y)) {
            std::string text = kind_ == add ? opType->add(table.getString(x), table.getString(y))
                               : kind_ == subtract
                                   ? opType->sub(table.getString(x), table.getString(y))
                                   : opType->mul(table.getString(x), table.getString(y));
            if (text.empty())
                return nullptr;
            value = table.installNumber(text.c_str());
        } else if (kind_ == add) {
            // A sum with a constant that is not a plain number is left to calculateSum. A
            // difference or product of such constants keeps value at 0, and the fold is given up
            // below.
            value = table.calculateSum(x, y, opType);
        }
        if (value == 0)
            return nullptr;
        return load(context, type, value, 0, 0, std::max(a->pos, b->pos));
    }

private:
    static std::unique_ptr<ExprNode> load(Context &context, ICI::Type type, ICI::Expr value,
                                          ICI::Expr source, unsigned comment, unsigned pos) {
        auto *op = new (context.arena)
            LoadOperation(context.arena, source, 0, type, context.newDef(), value, comment);
        return std::make_unique<ExprNode>(op, pos);
    }

    FoldKind kind_;
    PatNode *first_;
    PatNode *second_;
};

} // namespace

Reassociation::Pattern::Pattern(const char *match, const char *replace) {
    // The match text must be parsed first: it fills consts_ and subtrees_, in which the leaves and
    // folds of the replacement look up their partners.
    match_ = build_tree(match, false);
    replace_ = build_tree(replace, true);
}

Reassociation::Pattern::~Pattern() = default;

PatNode *Reassociation::Pattern::const_node(int n) const {
    auto it = consts_.find(n);
    return it == consts_.end() ? nullptr : it->second;
}

PatNode *Reassociation::Pattern::subtree_node(int n) const {
    auto it = subtrees_.find(n);
    return it == subtrees_.end() ? nullptr : it->second;
}

ICI::Type Reassociation::Pattern::type() const {
    return match_ != nullptr && match_->matched != nullptr
               ? match_->matched->operation->getDefType()
               : 0;
}

// Must follow a successful match of this pattern before the next one is tried, because the
// replacement is built from the nodes that match left in the pattern tree. Null means that some
// part could not be built, for example a fold.
std::unique_ptr<ExprNode> Reassociation::Pattern::rewrite(Context &context) {
    return replace_ != nullptr ? replace_->subst(context, type()) : nullptr;
}

// Parses by recursive descent. The text pointer is passed by reference, so a call uses up the
// characters of its own node and leaves the rest for the next one.
std::unique_ptr<PatNode> Reassociation::Pattern::build_tree(const char *&text, bool replacement) {
    char c = *text;
    if (c == '\0')
        return nullptr;
    ++text;
    auto digit = [&text]() {
        int n = *text >= '0' && *text <= '9' ? *text - '0' : 0;
        if (*text != '\0')
            ++text;
        return n;
    };
    switch (c) {
    case '+':
    case '-':
    case '*': {
        unsigned short opcode = c == '+' ? opADD : c == '-' ? opSUB : opMUL;
        // The operands are built in separate statements because C++ does not fix the order in
        // which call arguments are evaluated, and the first operand has to read the text first.
        std::unique_ptr<PatNode> first = build_tree(text, replacement);
        std::unique_ptr<PatNode> second = build_tree(text, replacement);
        if (first == nullptr || second == nullptr)
            return nullptr;
        return std::make_unique<PatOpNode>(opcode, std::move(first), std::move(second));
    }
    case 'c': {
        int n = digit();
        auto leaf = std::make_unique<PatConstNode>(n, replacement ? const_node(n) : nullptr);
        if (!replacement)
            consts_[n] = leaf.get();
        return leaf;
    }
    case 't': {
        int n = digit();
        auto leaf = std::make_unique<PatSubtreeNode>(n, replacement ? subtree_node(n) : nullptr);
        if (!replacement)
            subtrees_[n] = leaf.get();
        return leaf;
    }
    case 'a':
    case 's':
    case 'm': {
        int a = digit();
        int b = digit();
        auto kind = c == 'a'   ? PatFoldNode::add
                    : c == 's' ? PatFoldNode::subtract
                               : PatFoldNode::multiply;
        return std::make_unique<PatFoldNode>(kind, const_node(a), const_node(b));
    }
    case 'n':
        return std::make_unique<PatFoldNode>(PatFoldNode::negate, const_node(digit()), nullptr);
    default:
        return nullptr;
    }
}

Reassociation::Reassociation(ICI::CompilationUnit *unit, ICI::InstGenerator *generator,
                             SHL::ReportMessage &reporter, ICI::ProcessorSpecific *processor)
    : SSAOptimizationBase(unit, *generator, reporter, processor, false, false, true),
      types_(processor->getTypesTable()) {
    buildFlags = ssaPruned | ssaBuildUseDef;
    for (std::size_t i = 0; i < npats; ++i)
        patterns_.push_back(std::make_unique<Pattern>(patts[i][0], patts[i][1]));
}

Reassociation::~Reassociation() = default;

bool Reassociation::isExpr(const ICI::Operation *op) {
    if (!op->isHighCode() || !isArithmetic(op->getOpcode()))
        return false;
    ICI::Type type = op->getDefType();
    // An arithmetic operation of an excluded type may still enter a tree as an operand, but it
    // gets no children there. Neither a leaf nor an operator node matches it, so it is left alone.
    return type != 0 && type != 7 && type != 8 && type != 9;
}

// The trees of one block: the operations taken into some tree, the roots in the order built and
// which of them changed.
struct Reassociation::ExprForest {
    std::unordered_set<const ICI::Operation *> taken;
    std::vector<std::unique_ptr<ExprNode>> roots;
    std::vector<bool> changed;

    // The replacement takes the matched node's register, source position, comment and place,
    // so every reader outside the tree still reads the same register.
    static void subst_def(const ExprNode &matched, ExprNode &replacement) {
        ICI::Operation *op = replacement.operation;
        op->defReg(0) = matched.operation->defReg(0);
        op->setSourceLine(matched.operation->getSourceLine());
        op->setComment(matched.operation->getComment());
        replacement.pos = matched.pos;
    }

    static bool replaceBelow(ExprNode *node, ExprNode *matched,
                             std::unique_ptr<ExprNode> &replacement) {
        for (auto &child : node->children)
            if (child.get() == matched) {
                // The assignment destroys the matched node with its subtree, so matched must not
                // be read after this.
                child = std::move(replacement);
                return true;
            }
        for (auto &child : node->children)
            if (child != nullptr && replaceBelow(child.get(), matched, replacement))
                return true;
        return false;
    }

    void subst(std::size_t root, ExprNode *matched, std::unique_ptr<ExprNode> replacement) {
        // Comes first because putting in the replacement destroys the matched node, whose register
        // and place are still needed here.
        subst_def(*matched, *replacement);
        if (roots[root].get() == matched)
            roots[root] = std::move(replacement);
        else
            replaceBelow(roots[root].get(), matched, replacement);
        changed[root] = true;
    }
};

bool Reassociation::doFunction(ICI::Function *) {
    // New registers are numbered after the SSA names, and the count runs on through the blocks of
    // the function.
    lastReg_ = ssa->ssaDefCount();
    for (int n = 1; n <= cfg->blocksCount(); ++n) {
        ICI::Block *b = cfg->getBlockByNum(n);
        if (b != cfg->getStartBlock() && b != cfg->getEndBlock())
            doBlock(b);
    }
    return true;
}

Reassociation::ExprNode *Reassociation::match_tree(ExprNode *node, std::size_t pattern) {
    if (node == nullptr)
        return nullptr;
    // Children are searched first, so an inner match is taken before an outer one and a left one
    // before a right one. Returning at once leaves the pattern's matched pointers on the node
    // found, as rewrite needs them.
    if (ExprNode *found = match_tree(node->first_child(), pattern))
        return found;
    if (ExprNode *found = match_tree(node->second_child(), pattern))
        return found;
    Pattern &p = *patterns_[pattern];
    if (!p.match(node))
        return nullptr;
    if (pattern == constantToLeftPlus || pattern == constantToLeftTimes) {
        // Since a t leaf also accepts a constant load, the match alone cannot tell x + 3 from 2 +
        // 3. Only the first may have its operands exchanged.
        PatNode *moved = p.subtree_node(1);
        if (moved != nullptr && moved->matched != nullptr &&
            moved->matched->operation->getOpcode() == opLDI)
            return nullptr;
    }
    return node;
}

void Reassociation::doBlock(ICI::Block *block) {
    ICI::InstructionList &list = block->instructionList();
    std::vector<ICI::InstIterator> places;
    std::unordered_map<const ICI::Instruction *, unsigned> index;
    for (ICI::InstIterator at = list.begin(); at != list.end(); ++at) {
        // Tree nodes store this number as their place. It refers to the block as it is now, before
        // new operations are written.
        index[*at] = unsigned(places.size());
        places.push_back(at);
    }
    ExprForest forest;

    // The node of a register's definition in this block, with the definition's own operands
    // when it is an expression; null for what cannot be taken into a tree.
    auto definition = [&](ICI::Reg reg, auto &self) -> std::unique_ptr<ExprNode> {
        ICI::Operation *op = definingOperation(*ssa, reg);
        // A definition in another block has no place in this list, so the tree ends here with a
        // null child.
        if (op == nullptr || ssa->getBlockByDef(reg) != block)
            return nullptr;
        auto found = index.find(ssa->getInstByDef(reg));
        // A node stands for the first result of its operation, so a register that is a further
        // result of it is refused too.
        if (found == index.end() || !copyable(op) || op->defReg(0) != reg)
            return nullptr;
        auto node = std::make_unique<ExprNode>(op, found->second);
        forest.taken.insert(op);
        // Only expressions are followed further. In SSA form the operands of an arithmetic
        // operation that are defined in the same block stand before it, so the recursion comes to
        // an end.
        if (isExpr(op))
            for (int i = 0; i < 2 && i < op->numUses(); ++i)
                node->children[i] = self(op->useReg(i), self);
        return node;
    };
    // Walks backwards so that a reader is met before its operands: with t = a + b and then u = t *
    // c, the tree starts at u, and t is already taken when the loop gets to it. With three
    // instructions the loop visits places 2 and 1; place 0 is not tried as a root.
    for (std::size_t p = places.size(); p-- > 1;) {
        ICI::Instruction *inst = *places[p];
        if (inst->operationList().empty())
            continue;
        ICI::Operation *op = inst->firstOperation();
        if (!isExpr(op) || forest.taken.count(op) != 0)
            continue;
        forest.taken.insert(op);
        auto root = std::make_unique<ExprNode>(op, unsigned(p));
        for (int i = 0; i < 2 && i < op->numUses(); ++i)
            root->children[i] = definition(op->useReg(i), definition);
        forest.roots.push_back(std::move(root));
    }
    if (forest.roots.empty())
        return;
    forest.changed.assign(forest.roots.size(), false);

    ICI::Reg last = lastReg_;
    Context context{cfg->getArena(), exprTable, block, ssa, types_, last};
    bool rewritten = true;
    for (int sweep = 0; rewritten && sweep < maxSweeps; ++sweep) {
        rewritten = false;
        for (std::size_t r = 0; r < forest.roots.size(); ++r)
            for (std::size_t p = 0; p < patterns_.size(); ++p) {
                // The root is fetched again for each pattern because subst may just have replaced
                // it. A pattern rewrites at most one node per tree and sweep, and the patterns
                // after it see the changed tree.
                ExprNode *matched = match_tree(forest.roots[r].get(), p);
                if (matched == nullptr)
                    continue;
                std::unique_ptr<ExprNode> replacement = patterns_[p]->rewrite(context);
                rewritten = replacement != nullptr;
                if (rewritten)
                    forest.subst(r, matched, std::move(replacement));
            }
    }
    lastReg_ = last;

    // Every new operation goes right after the instruction at its node's place, children first.
    struct WriteItem {
        ICI::Operation *operation;
        unsigned pos;
    };
    std::vector<WriteItem> items;
    auto prepare_write = [&](ExprNode *node, auto &self) -> void {
        if (node == nullptr)
            return;
        // A node is listed after both of its children, so of two items with the same place the
        // operand comes before its reader.
        self(node->second_child(), self);
        self(node->first_child(), self);
        ICI::Instruction *at = *places[node->pos];
        // An operation that still heads the instruction at its place was there before and is not
        // written again. The operations built by a rewrite differ from it and are listed.
        if (at->operationList().empty() || at->firstOperation() != node->operation)
            items.push_back(WriteItem{node->operation, node->pos});
    };
    for (std::size_t r = 0; r < forest.roots.size(); ++r)
        if (forest.changed[r])
            prepare_write(forest.roots[r].get(), prepare_write);
    for (const WriteItem &item : items) {
        // places holds only the instructions that were there at the start, so the items of one
        // place go before the same neighbour and keep their order. With five instructions, place 2
        // gives places[3] and place 4 gives the end of the list.
        ICI::InstIterator before = item.pos + 1 < places.size() ? places[item.pos + 1] : list.end();
        generateInstruction(cfg->getArena(), block, before, item.operation);
    }
}

} // namespace QOR::LCG
