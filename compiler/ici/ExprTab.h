// The expression table: every constant operand of the intermediate code (a number, a label, a
// source position, a frame slot, or a label or slot plus a number) interned by its text.
//
// An Expr is an index into one table; 0 is the dummy entry that no kind query accepts, and the
// real entries are numbered from 1 in order of first installation. Interning is by text alone: a
// text installed again gets its first index back, with the kind, value and function of its first
// installation. The compilation unit and every function own one table each; entries are never
// removed, and only a label's block binding changes after installation.

#pragma once

#include "compiler/base/memory/Allocator.h"
#include "compiler/base/memory/Memory.h"
#include "compiler/ici/Handles.h"

#include <cstdint>
#include <ostream>
#include <vector>

namespace QOR::ICI {

class Block;
class Function;
class OpType;

// What the table needs of the graph and the functions, defined with them: the block's name as the
// graph dump writes it, and the text of the function's own label in the function's table.
void dumpBlockName(std::ostream &out, const Block &block);
const char *functionLabelText(const Function &function);

enum ExprKind : uint8_t {
    exprNone = 0,
#define EXPR_KIND(name, number, word) name = number,
#include "compiler/ici/ExprKinds.def"
#undef EXPR_KIND
};

// The texts of the table and their indices: the chains of a bucket array that doubles when it
// holds more texts than buckets, so that interning stays one hash and a short chain walk however
// large the table grows. The node keeps the entry's own text copy.
class HashTable : public MMF::ArenaObjectComplex {
public:
    explicit HashTable(MMF::Arena &arena);

    // The index of the text, 0 when it is not in the table.
    Expr find(const char *text) const;
    // Enters a text not in the table under the next index and returns that index.
    Expr installValue(const char *text);
    // The index the next text will get.
    unsigned getCount() const { return count_; }

private:
    struct Node {
        Node *next;
        const char *text;
        uint32_t hash;
        Expr index;
    };

    void grow();

    Node **heads_;
    uint32_t mask_; // buckets - 1; the bucket count is a power of two, at least 16
    unsigned count_ = 1;
};

class ExprTab : public MMF::ArenaObjectComplex {
public:
    union ExprValue {
        int number;   // NUMBER, SOURCE (the line), LOCAL (the slot), SUM (the base index)
        Block *block; // LABEL
    };

    struct ExprType {
        const char *text;
        ExprKind kind;
        ExprValue value;
        Function *function; // LOCAL only
    };

    explicit ExprTab(MMF::Arena &arena);

    Expr installNumber(int n);
    Expr installNumber(const char *text);
    Expr installLabel(const char *name, Block *block);
    Expr installSourceLine(int line, int file, int column);
    Expr installLocalOffset(int slot, Function *function);
    // base + offset, only for a LABEL or LOCAL base and a NUMBER offset; 0 otherwise.
    Expr installSum(Expr base, Expr offset);
    // The sum of two expressions folded with the type's add, or 0 when they cannot be combined.
    Expr calculateSum(Expr a, Expr b, const OpType *type);

    // Kind tests; an index past the end throws ExceptionInvalidParameter.
    bool isNumber(Expr e) const { return checked(e).kind == exprNumber; }
    bool isLabel(Expr e) const { return checked(e).kind == exprLabel; }
    bool isSourceLine(Expr e) const { return checked(e).kind == exprSource; }
    bool isLocal(Expr e) const { return checked(e).kind == exprLocal; }
    bool isSum(Expr e) const { return checked(e).kind == exprSum; }
    bool isBlockLabel(Expr e) const { return isLabel(e) && entries_[e].value.block != nullptr; }

    // The parts of an expression; each throws ExceptionInvalidParameter for another kind.
    const char *getNumber(Expr e) const { return of(e, exprNumber).text; }
    const char *getLabel(Expr e) const { return of(e, exprLabel).text; }
    Block *getBlockLabel(Expr e) const;
    int getLocalIndex(Expr e) const { return of(e, exprLocal).value.number; }
    Function *getLocalFunction(Expr e) const { return of(e, exprLocal).function; }
    void getSourceLine(Expr e, int &line, int &file, int &column) const;
    void getSum(Expr e, Expr &base, Expr &offset) const;

    // Rebinds a label to a block or to none; throws for any other expression.
    void setBlockLabel(Expr e, Block *block);

    // Without a check of the index.
    const char *getString(Expr e) const { return entries_[e].text; }
    const ExprType &getConstExpr(Expr e) const { return entries_[e]; }
    ExprType &getExpr(Expr e) { return entries_[e]; }

    Expr findExpr(const char *text) const { return hash_->find(text); }
    // The number of entries, the dummy entry included.
    unsigned exprCount() const { return hash_->getCount(); }

    // The expression as an operand of the dump; 0 writes nothing.
    void dumpExpr(std::ostream &out, Expr e) const;
    // Numbers, labels and sums of them only; false for anything else.
    bool printValueString(std::ostream &out, Expr e) const;
    // One line per entry from 1.
    void dump(std::ostream &out) const;

private:
    const ExprType &checked(Expr e) const;
    const ExprType &of(Expr e, ExprKind kind) const;
    Expr installValue(ExprKind kind, const char *text, ExprValue value, Function *function);

    HashTable *hash_;
    std::vector<ExprType, MMF::Allocator<ExprType, MMF::Arena>> entries_;
};

} // namespace QOR::ICI
