// The expression table: interning, kind queries, sum folding and the text dump.
//
// A text's hash is four bytes of Pearson's hash over one fixed byte table, each started from a
// different first step; the lowest byte is the plain byte hash, so a table of up to 256 buckets
// uses part of that and the buckets that doubling adds beyond use the higher bytes. No output
// depends on the bucket a text falls into. A table starts small: every function has one, and
// most hold a few dozen texts.

#include "compiler/ici/ExprTab.h"

#include "compiler/ici/OpType.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace QOR::ICI {

namespace {

// Both operands of the XOR in hashText are below 256, so the result always indexes inside this
// table.
constexpr unsigned char kHashBytes[256] = {
#define HASH_BYTE(value) value,
#include "compiler/ici/ExprHashBytes.def"
#undef HASH_BYTE
};

// Must be a power of two, because buckets are picked by masking the hash with the bucket count
// minus one.
constexpr uint32_t kFirstBuckets = 16;

// Every byte is taken as 0..255, also where char is signed.
uint32_t hashText(const char *text) {
    const unsigned char *p = reinterpret_cast<const unsigned char *>(text);
    // The loops below start at the second byte, which for an empty text would lie past its
    // terminator.
    if (*p == '\0')
        return 0;
    uint32_t hash = 0;
    for (unsigned j = 0; j < 4; ++j) {
        // The mask wraps the start index: a first byte of 254 starts the four rounds at entries
        // 254, 255, 0 and 1.
        unsigned h = kHashBytes[(p[0] + j) & 0xFF];
        for (const unsigned char *q = p + 1; *q != '\0'; ++q)
            h = kHashBytes[h ^ *q];
        hash |= uint32_t(h) << (8 * j);
    }
    return hash;
}

// Indexed by ExprKind, with the empty word for exprNone. The enum takes its values from the number
// column but this array goes by position, so the rows must stay in ascending order without gaps.
const char *const kKindWords[] = {
    "",
#define EXPR_KIND(name, number, word) word,
#include "compiler/ici/ExprKinds.def"
#undef EXPR_KIND
};

} // namespace

HashTable::HashTable(MMF::Arena &arena)
    : ArenaObjectComplex(arena),
      heads_(static_cast<Node **>(arena.allocate(kFirstBuckets * sizeof(Node *), true))),
      mask_(kFirstBuckets - 1) {}

Expr HashTable::find(const char *text) const {
    uint32_t hash = hashText(text);
    // The stored hash is compared first, so strcmp runs only on texts whose full 32 bits agree,
    // not on everything that shares the bucket.
    for (const Node *node = heads_[hash & mask_]; node != nullptr; node = node->next)
        if (node->hash == hash && std::strcmp(node->text, text) == 0)
            return node->index;
    return 0;
}

// Does not look for duplicates and keeps the pointer it is given, so the caller must call find
// first and pass a text that lives as long as the table.
Expr HashTable::installValue(const char *text) {
    // count_ is one more than the number of texts stored. With 16 buckets the table doubles when
    // the 16th text comes in. This must happen before the head is chosen, since grow replaces
    // heads_.
    if (count_ > mask_)
        grow();
    uint32_t hash = hashText(text);
    Node *node = static_cast<Node *>(getArena().allocate(sizeof(Node), false));
    Node *&head = heads_[hash & mask_];
    *node = Node{head, text, hash, count_};
    head = node;
    return count_++;
}

// Twice the buckets; every chain splits into two, keeping its order. The old heads stay in the
// arena.
void HashTable::grow() {
    uint32_t buckets = (mask_ + 1) * 2;
    Node **heads = static_cast<Node **>(getArena().allocate(buckets * sizeof(Node *), true));
    uint32_t mask = buckets - 1;
    for (uint32_t b = 0; b <= mask_; ++b) {
        // The mask gains one bit, so a node either stays in bucket b or moves up by the old bucket
        // count. Going from 16 to 32, hash 0x25 stays in bucket 5 while 0x35 moves from 5 to 21.
        Node **tails[2] = {&heads[b], &heads[b + mask_ + 1]};
        for (Node *node = heads_[b]; node != nullptr;) {
            // The successor is saved first because the next line clears the link, so that
            // whichever node ends a new chain is properly terminated.
            Node *next = node->next;
            Node **&tail = tails[(node->hash & mask) > mask_ ? 1 : 0];
            node->next = nullptr;
            *tail = node;
            tail = &node->next;
            node = next;
        }
    }
    // The loop above still reads the old heads and mask, so both are replaced together only after
    // it.
    heads_ = heads;
    mask_ = mask;
}

// The dummy takes position 0, matching the hash table's count that starts at 1, so an index means
// the same entry in both.
ExprTab::ExprTab(MMF::Arena &arena)
    : ArenaObjectComplex(arena), hash_(new (arena) HashTable(arena)), entries_(arena) {
    ExprValue none;
    none.number = 0;
    entries_.push_back(ExprType{"", exprNone, none, nullptr});
}

Expr ExprTab::installValue(ExprKind kind, const char *text, ExprValue value, Function *function) {
    if (Expr found = hash_->find(text))
        return found;
    std::size_t length = std::strlen(text);
    // Callers pass buffers of temporary strings, so the text is copied into the arena; the entry
    // and the hash node then share that copy.
    char *copy = static_cast<char *>(getArena().allocate(length + 1, false));
    std::memcpy(copy, text, length + 1);
    // Each new text adds one entry here and one in the hash table. Adding to only one of them
    // would shift all later indices apart.
    entries_.push_back(ExprType{copy, kind, value, function});
    return hash_->installValue(copy);
}

Expr ExprTab::installNumber(int n) {
    ExprValue value;
    value.number = n;
    return installValue(exprNumber, std::to_string(n).c_str(), value, nullptr);
}

// The value lives in the text alone; the number field is 0 whatever the text says. Texts that
// differ in spelling, such as 5 and 05, are separate entries.
Expr ExprTab::installNumber(const char *text) {
    ExprValue value;
    value.number = 0;
    return installValue(exprNumber, text, value, nullptr);
}

// A name already in the table keeps its earlier block, and the one passed here is ignored;
// setBlockLabel changes the binding.
Expr ExprTab::installLabel(const char *name, Block *block) {
    ExprValue value;
    value.block = block;
    return installValue(exprLabel, name, value, nullptr);
}

Expr ExprTab::installSourceLine(int line, int file, int column) {
    ExprValue value;
    value.number = line;
    std::string text =
        std::to_string(line) + ";" + std::to_string(file) + ";" + std::to_string(column);
    return installValue(exprSource, text.c_str(), value, nullptr);
}

// The text is built to its own length, however long the function's label.
Expr ExprTab::installLocalOffset(int slot, Function *function) {
    ExprValue value;
    value.number = slot;
    std::string text = "@" + std::to_string(slot);
    // The label keeps equal slot numbers of differently labelled functions apart, as interning
    // looks at the text only.
    if (function != nullptr)
        text += std::string(":") + functionLabelText(*function);
    return installValue(exprLocal, text.c_str(), value, function);
}

Expr ExprTab::installSum(Expr base, Expr offset) {
    if (!(isLabel(base) || isLocal(base)) || !isNumber(offset))
        return 0;
    ExprValue value;
    value.number = int(base);
    // The text holds the indices of the operands, not their own texts: entry 7 plus entry 9 is
    // 7+9. The offset index is stored nowhere else, and getSum reads it back from here.
    std::string text = std::to_string(base) + "+" + std::to_string(offset);
    return installValue(exprSum, text.c_str(), value, nullptr);
}

Expr ExprTab::calculateSum(Expr a, Expr b, const OpType *type) {
    // The tests below expect the number in b, so this swap relies on exprNumber being smaller than
    // the label, local and sum kinds.
    if (checked(a).kind < checked(b).kind)
        std::swap(a, b);
    if (isNumber(a) && isNumber(b))
        return installNumber(type->add(getString(a), getString(b)).c_str());
    // The number is folded into the existing offset, so sums never nest: base + 8 plus 4 becomes
    // base + 12 when the type's add yields 12.
    if (isSum(a) && isNumber(b)) {
        Expr base, offset;
        getSum(a, base, offset);
        Expr n = installNumber(type->add(getString(offset), getString(b)).c_str());
        return installSum(base, n);
    }
    if ((isLabel(a) || isLocal(a)) && isNumber(b))
        return installSum(a, b);
    return 0;
}

// The reference points into entries_, and a later installation may move the entries. The texts are
// in the arena and stay where they are.
const ExprTab::ExprType &ExprTab::checked(Expr e) const {
    if (e >= exprCount())
        throw ExceptionInvalidParameter();
    return entries_[e];
}

// Index 0 passes checked but fails here, since no caller asks for exprNone.
const ExprTab::ExprType &ExprTab::of(Expr e, ExprKind kind) const {
    const ExprType &entry = checked(e);
    if (entry.kind != kind)
        throw ExceptionInvalidParameter();
    return entry;
}

Block *ExprTab::getBlockLabel(Expr e) const {
    Block *block = of(e, exprLabel).value.block;
    // A label may exist before its block is bound; isBlockLabel tells the two cases apart without
    // throwing.
    if (block == nullptr)
        throw ExceptionInvalidParameter();
    return block;
}

void ExprTab::getSourceLine(Expr e, int &line, int &file, int &column) const {
    if (std::sscanf(of(e, exprSource).text, "%d;%d;%d", &line, &file, &column) != 3)
        throw ExceptionInvalidParameter();
}

void ExprTab::getSum(Expr e, Expr &base, Expr &offset) const {
    int first, second;
    if (std::sscanf(of(e, exprSum).text, "%d+%d", &first, &second) != 2)
        throw ExceptionInvalidParameter();
    base = Expr(first);
    offset = Expr(second);
}

void ExprTab::setBlockLabel(Expr e, Block *block) {
    // Called only for its exception, which stops a wrong index or kind before the write.
    of(e, exprLabel);
    entries_[e].value.block = block;
}

// A frame slot's text is "@slot" or "@slot:label", exactly the operand form.
void ExprTab::dumpExpr(std::ostream &out, Expr e) const {
    if (e == 0)
        return;
    const ExprType &entry = checked(e);
    switch (entry.kind) {
    case exprNumber:
    case exprLabel:
    case exprLocal:
        out << entry.text;
        break;
    case exprSource:
        out << '$' << entry.text;
        break;
    // The recursion is one level deep, because installSum accepts only a label or local as base
    // and a number as offset.
    case exprSum: {
        Expr base, offset;
        getSum(e, base, offset);
        dumpExpr(out, base);
        out << " + ";
        dumpExpr(out, offset);
        break;
    }
    case exprNone:
        break;
    }
}

bool ExprTab::printValueString(std::ostream &out, Expr e) const {
    const ExprType &entry = checked(e);
    switch (entry.kind) {
    case exprNumber:
    case exprLabel:
        out << entry.text;
        return true;
    case exprSum: {
        Expr base, offset;
        getSum(e, base, offset);
        // A sum on a frame slot fails at its base, before anything is written, so a false result
        // leaves the stream untouched.
        if (!printValueString(out, base))
            return false;
        out << " + ";
        return printValueString(out, offset);
    }
    default:
        return false;
    }
}

void ExprTab::dump(std::ostream &out) const {
    for (Expr e = 1; e < exprCount(); ++e) {
        const ExprType &entry = entries_[e];
        // Going through to_string keeps the digits decimal whatever number format the caller has
        // set on the stream.
        out << std::to_string(e) << '\t' << kKindWords[entry.kind] << '\t';
        switch (entry.kind) {
        case exprNumber:
            out << entry.text;
            break;
        case exprLabel:
            out << entry.text;
            if (entry.value.block != nullptr) {
                out << ", block: ";
                dumpBlockName(out, *entry.value.block);
            }
            break;
        case exprLocal:
            out << entry.text + 1; // the slot and the function's label, without the "@"
            break;
        case exprSource: {
            int line, file, column;
            getSourceLine(e, line, file, column);
            out << "file: " << std::to_string(file) << ", line: " << std::to_string(line)
                << ", column: " << std::to_string(column);
            break;
        }
        case exprSum: {
            Expr base, offset;
            getSum(e, base, offset);
            out << "base: " << std::to_string(base) << '(';
            dumpExpr(out, base);
            out << "), offset: " << std::to_string(offset) << '(';
            dumpExpr(out, offset);
            out << ')';
            break;
        }
        case exprNone:
            break;
        }
        out << '\n';
    }
    out.flush();
}

} // namespace QOR::ICI
