// Operand trees as high code: leaves become loads and constants, operators the high-code
// operation of their kind, and the logical, conditional and assignment forms the blocks and
// stores they stand for. A value keeps its back-end operand type; narrow integers (char and
// short, whose values fill a whole word) carry the memory spec of their width, and every result
// of a narrow type is cut back to that width as C converts it.

#include "outside/kvgen/Translator.h"

#include "compiler/ici/CFG.h"
#include "compiler/ici/ExprTab.h"
#include "compiler/ici/OpType.h"
#include "compiler/ici/Variable.h"

namespace kvgen {

using namespace QOR;
using namespace QOR::ICI;

namespace {

// Operand types handed to the high-code generator. Zero is left out on purpose: convert, load,
// arithmetic and branchOnCondition read a type of 0 as "no value here" and throw on it.
constexpr Type kInt = 1, kUnsigned = 2, kLong = 3, kUnsignedLong = 4, kFloat = 7, kDouble = 8,
               kPointer = 10;

// Types that share one machine word, so that convert can pass between them by changing the label
// alone. The long types are not among them and need a real conversion.
bool isWord(Type t) { return t == kInt || t == kUnsigned || t == kPointer; }
bool isFloating(Type t) { return t == kFloat || t == kDouble; }

// The numbering matters to branchOnCondition: 80 and 81 are the equalities, 82 to 85 the signed
// relations and 86 to 89 the unsigned ones. A new comparison must keep to these ranges and get a
// row in kDirectOperators.
bool isComparison(int op) { return op >= 80 && op <= 89; }

// The assignments whose result is their left operand (the increments after are not).
bool isAssignment(int op) {
    switch (op) {
    case 58:
    case 7:
    case 9:
    case 12:
    case 15:
    case 18:
    case 20:
    case 61:
    case 63:
    case 65:
    case 67:
        return true;
    default:
        return false;
    }
}

// The operators that are one operation of the high-code generator, each with its operation
// (the unsigned relations are the relations of unsigned operands).
using Operation = ICI::InstIterator (ICI::InstGenerator::*)(Type, Reg, Reg, Reg, Expr,
                                                            unsigned) const;
// One row of the table below. The shifts 64 and 66 have no row, since their count has a type of
// its own and a right shift depends on the sign; arithmetic makes them itself.
struct DirectOperator {
    int op;
    Operation make;
};
constexpr DirectOperator kDirectOperators[] = {
    {6, &ICI::InstGenerator::add},        {8, &ICI::InstGenerator::sub},
    {11, &ICI::InstGenerator::mul},       {60, &ICI::InstGenerator::div},
    {62, &ICI::InstGenerator::mod},       {14, &ICI::InstGenerator::makeAnd},
    {17, &ICI::InstGenerator::makeOr},    {19, &ICI::InstGenerator::makeXor},
    {80, &ICI::InstGenerator::compareEQ}, {81, &ICI::InstGenerator::compareNE},
    {82, &ICI::InstGenerator::compareLE}, {83, &ICI::InstGenerator::compareLT},
    {84, &ICI::InstGenerator::compareGE}, {85, &ICI::InstGenerator::compareGT},
    {86, &ICI::InstGenerator::compareLE}, {87, &ICI::InstGenerator::compareLT},
    {88, &ICI::InstGenerator::compareGE}, {89, &ICI::InstGenerator::compareGT},
};

Operation directOperation(int op) {
    for (const DirectOperator &row : kDirectOperators)
        if (row.op == op)
            return row.make;
    // The null result is how arithmetic recognises an operator it must refuse. branchOnCondition
    // calls through the result without testing it, which holds because 80 to 89 are all in the
    // table.
    return nullptr;
}

// The operator a compound assignment or an increment applies.
int appliedOperator(int op) {
    switch (op) {
    case 7:
    case 78:
        return 6;
    case 9:
    case 79:
        return 8;
    case 12:
        return 11;
    case 15:
        return 14;
    case 18:
        return 17;
    case 20:
        return 19;
    case 61:
        return 60;
    case 63:
        return 62;
    case 65:
        return 64;
    case 67:
        return 66;
    default:
        // No operator has the number 0, so arithmetic throws if a record that applies nothing gets
        // this far.
        return 0;
    }
}

} // namespace

// Decodes a type code: the low four bits are the base, the next two the outermost derivation. Code
// 19 is 16 + 3, so derivation 1, a pointer, whatever its base; code 35 is 32 + 3, so derivation 2,
// which stands for an address. Bits above these six are not looked at.
TypeInfo Translator::typeInfo(int32_t code, int line) const {
    TypeInfo t;
    if (code == 0) {
        t.isVoid = true;
        return t;
    }
    const int base = code & 15;
    const int derivation = (code >> 4) & 3;
    if (derivation == 1) {
        t.type = kPointer;
        t.isUnsigned = true;
        return t;
    }
    if (derivation != 0 || base == 8) {
        // Functions, arrays and structures stand for their address.
        t.type = kPointer;
        // isAddress tells evaluate that the operand's value is its own address, so that no load is
        // made for it. A plain pointer leaves it false, because a pointer's value has to be read.
        t.isAddress = true;
        return t;
    }
    switch (base) {
    case 2:
        // The type stays kInt for the unsigned narrow forms too: their sign lives in the spec and
        // in isUnsigned, not in the operand type.
        return TypeInfo{kInt, narrowSpecs_[0], false, false, false};
    case 3:
        return TypeInfo{kInt, narrowSpecs_[1], false, false, false};
    case 4:
        return TypeInfo{kInt, 0, false, false, false};
    case 5:
        return TypeInfo{kLong, 0, false, false, false};
    case 6:
        return TypeInfo{kFloat, 0, false, false, false};
    case 7:
        return TypeInfo{kDouble, 0, false, false, false};
    case 12:
        return TypeInfo{kInt, narrowSpecs_[2], false, false, true};
    case 13:
        return TypeInfo{kInt, narrowSpecs_[3], false, false, true};
    case 14:
        return TypeInfo{kUnsigned, 0, false, false, true};
    case 15:
        return TypeInfo{kUnsignedLong, 0, false, false, true};
    default:
        throw IcError(line, "unknown operand type " + std::to_string(code));
    }
}

Reg Translator::newRegister() { return function_->getCFG()->getNewRegister(); }

// Puts a constant expression in a new register. The load goes into the current block, so the
// register is good there and must not be carried into another block.
Reg Translator::constant(Type type, Expr value) {
    Reg r = newRegister();
    gen_.loadConst(0, type, r, value, 0, 0);
    return r;
}

// Numbers reach the expression table as decimal text, so the same path serves word, long and
// floating types.
Reg Translator::number(Type type, int64_t value) {
    return constant(type, exprs().installNumber(std::to_string(value).c_str()));
}

// Cuts a word to the width and sign of spec and records that spec on the result. With a signed
// 8-bit spec, 200 becomes -56.
Value Translator::narrow(Value value, Spec spec) {
    Reg r = newRegister();
    gen_.convertSpec(spec, kInt, r, value.reg, kInt, 0, 0, 0);
    return Value{r, kInt, spec};
}

// Brings a value to another type with as little code as it can. A void target leaves the value as
// it is, while a void source is an error. The type is settled first and the width after it, since
// narrow works on a word: a long going to a narrow type becomes a kInt and is then cut.
Value Translator::convert(Value value, const TypeInfo &to) {
    if (to.isVoid)
        return value;
    if (value.type == 0)
        throw IcError(0, "a void value is used");
    if (value.type != to.type) {
        // Between int, unsigned and pointer the bits do not change, so only the label does and the
        // register is kept.
        if (isWord(value.type) && isWord(to.type)) {
            value.type = to.type;
        } else {
            Reg r = newRegister();
            gen_.convert(0, to.type, r, value.reg, value.type, 0, 0);
            value = Value{r, to.type, 0};
        }
        value.spec = 0;
    }
    // A value that already carries the wanted spec is not cut again. Widening needs no code
    // either: a narrow value fills its word, so going to spec 0 merely drops the mark.
    if (to.spec != 0 && to.spec != value.spec)
        return narrow(value, to.spec);
    value.spec = to.spec;
    return value;
}

// The record packs the field as width * 64 + offset. The value 323 gives width 5 and offset 3; the
// field must be at least one bit wide and end within its 32-bit word.
Spec Translator::bitFieldSpec(const IcNode &node, bool isSigned) {
    const int width = int(node.value / 64), offset = int(node.value % 64);
    if (node.value < 0 || width < 1 || width + offset > 32)
        throw IcError(node.line, "bad bit-field " + std::to_string(node.value));
    return processor_.getMemorySpecTable()->installSpec(
        ICI::MemorySpec(1, width, offset, isSigned, true, true, 0));
}

// Finds a frame slot by the sign of its offset: zero and above are locals, -1 to -4 are refused,
// and from -5 down the slot must fall inside a known parameter.
Location Translator::slotLocation(const IcNode &node, const TypeInfo &type) {
    if (node.reg != 14)
        throw IcError(node.line, "frame slot of register " + std::to_string(node.reg) +
                                     " (only the frame register 14 is known)");
    const int64_t offset = node.value;
    Location where;
    where.base = frame_;
    where.type = type.type;
    where.spec = type.spec;
    if (offset >= 0) {
        if (offset > 0x100000)
            throw IcError(node.line, "frame slot " + std::to_string(offset) + " out of range");
        // highestLocal_ grows to two words past the slot's start, enough for a long or a double
        // there: slot 6 raises it to at least 8.
        highestLocal_ = std::max(highestLocal_, int32_t(offset) + 2);
        // All locals lie in the one variable locals_, so a slot is that variable's offset plus its
        // own. The sum goes in the index register, which load, store and address prefer to the
        // offset field.
        Reg index = constant(kPointer, locals_->getOffset());
        if (offset != 0) {
            Reg sum = newRegister();
            gen_.add(kPointer, sum, index, number(kPointer, offset), 0, 0);
            index = sum;
        }
        where.index = index;
        return where;
    }
    if (offset > -5)
        throw IcError(node.line,
                      "frame slot " + std::to_string(offset) + " lies in the call's link words");
    // A parameter covers the words from top up to, but not including, top + words. With top -6 and
    // two words, slot -5 is one word into it and needs an index register; slot -6 uses the
    // variable's offset directly.
    for (const Parameter &p : parameters_) {
        if (offset < p.top || offset >= p.top + p.words)
            continue;
        where.parameter = true;
        if (offset == p.top) {
            where.offset = p.variable->getOffset();
            return where;
        }
        Reg sum = newRegister();
        gen_.add(kPointer, sum, constant(kPointer, p.variable->getOffset()),
                 number(kPointer, offset - p.top), 0, 0);
        where.index = sum;
        return where;
    }
    throw IcError(node.line, "frame slot " + std::to_string(offset) + " is no parameter");
}

// Turns an object record into a place that can be read, written or have its address taken, without
// reading the object itself. It may still emit code, and for an indirection it evaluates the
// pointer, so calling it twice for one node would repeat any side effects.
Location Translator::locate(const IcNode &node) {
    const TypeInfo t = typeInfo(node.type, node.line);
    Location where;
    where.type = t.type;
    where.spec = t.spec;
    switch (node.op) {
    case 2: {
        if (node.name.empty())
            throw IcError(node.line, "named object without a name");
        // The reference is noted before the label is used; evaluateCall passes true instead for a
        // name that is called.
        noteReference(node.name, false);
        Expr label = exprs().installLabel(node.name.c_str(), nullptr);
        // An object at its label needs only the label as offset. A displacement cannot share that
        // field, so label and displacement are added into a base register.
        if (node.value == 0) {
            where.offset = label;
        } else {
            Reg sum = newRegister();
            gen_.add(kPointer, sum, constant(kPointer, label), number(kPointer, node.value), 0, 0);
            where.base = sum;
        }
        return where;
    }
    case 95:
        return slotLocation(node, t);
    case 13: {
        // kvfront reads the result of an assignment, which is its left operand, through the
        // assignment's address: *(T *)(a = b), also when the assignment ends a comma list,
        // *(T *)(x, a = b). The list's other elements are evaluated, the assignment is made and
        // a read again. Such an assignment is of the type read; one of a pointer to it, as in
        // *(p = q) or *++p, gives the address read.
        auto assignmentAtEnd = [](const IcNode *operand) {
            // Steps through conversions (104) and to the right side of comma lists (59), without
            // evaluating anything, until it meets another kind of record.
            while (operand->op == 104 || operand->op == 59)
                operand = operand->kids[operand->op == 59 ? 1 : 0].get();
            return operand;
        };
        const IcNode *operand = assignmentAtEnd(node.kids[0].get());
        // Equal types tell the two forms apart: when the assignment has the type being read, its
        // target is the object wanted; otherwise its value is the address to read through.
        if (isAssignment(operand->op) && operand->type == node.type) {
            // Walks the same path as the lambda, this time evaluating the left side of every comma
            // on it, outermost first, so that side effects keep their order ahead of the
            // assignment.
            for (const IcNode *n = node.kids[0].get(); n != operand;) {
                if (n->op == 59)
                    evaluate(*n->kids[0]);
                n = n->kids[n->op == 59 ? 1 : 0].get();
            }
            Location assigned;
            if (operand->op == 58)
                evaluateAssignment(*operand, &assigned);
            else
                evaluateUpdate(*operand, &assigned);
            assigned.type = t.type;
            // A bit-field target keeps the spec of its field. Replacing it with the read's spec
            // would make the later access cover the wrong bits of the word.
            if (operand->kids[0]->op != 103)
                assigned.spec = t.spec;
            return assigned;
        }
        where.base =
            convert(evaluate(*node.kids[0]), TypeInfo{kPointer, 0, false, false, true}).reg;
        return where;
    }
    case 103: {
        // The operand is the word that holds the field: an object (an indirection), or an
        // address (of a static word, a frame slot), which stands for the word there.
        const IcNode &word = *node.kids[0];
        // For these records the word's own location is reused, so no load happens before the field
        // access. Anything else is evaluated and taken as the word's address.
        if (word.op == 13 || word.op == 2 || word.op == 95)
            where = locate(word);
        else
            where.base = convert(evaluate(word), TypeInfo{kPointer, 0, false, false, true}).reg;
        where.type = t.isUnsigned ? kUnsigned : kInt;
        where.spec = bitFieldSpec(node, !t.isUnsigned);
        return where;
    }
    default:
        throw IcError(node.line, "operand record " + std::to_string(node.op) + " is no object");
    }
}

// Reads into a new register, by base and index when an index is set and by base and offset
// otherwise. The result carries the spec of the place, so a later convert to that same spec costs
// nothing.
Value Translator::load(const Location &where) {
    if (where.type == 0)
        throw IcError(0, "a void object is read");
    Reg r = newRegister();
    if (where.index != 0)
        gen_.loadRegReg(where.spec, where.type, r, kPointer, where.base, kPointer, where.index, 0,
                        false, 0);
    else
        gen_.loadRegOffset(where.spec, where.type, r, kPointer, where.base, where.offset, 0, false,
                           0);
    // kvfront passes a narrow argument whose sign alone changes without converting it (short
    // to unsigned short, then to unsigned int): a narrow parameter is cut to its width here.
    if (where.parameter && where.spec != 0)
        return narrow(Value{r, where.type, 0}, where.spec);
    return Value{r, where.type, where.spec};
}

// Expects a value already converted to the place's type. It chooses the addressing form by the
// same test as load, so a location works alike for both.
void Translator::store(const Location &where, const Value &value) {
    if (where.index != 0)
        gen_.storeRegReg(where.spec, where.type, value.reg, kPointer, where.base, kPointer,
                         where.index, 0, false, 0);
    else
        gen_.storeRegOffset(where.spec, where.type, value.reg, kPointer, where.base, where.offset,
                            0, false, 0);
}

// Computes base plus index or base plus offset, leaving out a part that is absent. With neither
// index nor offset the base register itself is returned, not a copy, so the caller must not write
// to it.
Reg Translator::address(const Location &where) {
    Reg r = newRegister();
    if (where.index != 0) {
        gen_.add(kPointer, r, where.base, where.index, 0, 0);
    } else if (where.offset == 0) {
        return where.base;
    } else if (where.base == 0) {
        gen_.loadConst(0, kPointer, r, where.offset, 0, 0);
    } else {
        gen_.add(kPointer, r, where.base, constant(kPointer, where.offset), 0, 0);
    }
    return r;
}

Value Translator::arithmetic(int op, const TypeInfo &given, Value a, Value b, int line) {
    // kvfront writes a member's address as the structure's address plus the member's offset,
    // typed as the member: an addition or subtraction with an address operand is address
    // arithmetic whatever its type says.
    TypeInfo type = given;
    // A pointer minus a pointer is the exception: the result is a distance, so it keeps the type
    // the record gives.
    if ((op == 6 || op == 8) && (a.type == kPointer || b.type == kPointer) &&
        !(op == 8 && a.type == kPointer && b.type == kPointer))
        type = TypeInfo{kPointer, 0, false, false, true};
    const Type t = type.type;
    if (t == 0)
        throw IcError(line, "arithmetic of type void");
    // A shift count is converted to int whatever the left side is; for a long shifted by a char,
    // only the left operand is a long.
    const bool shift = op == 64 || op == 66;
    a = convert(a, TypeInfo{t, 0, false, false, type.isUnsigned});
    if (shift)
        b = convert(b, TypeInfo{kInt, 0, false, false, false});
    else if (!(t == kPointer && isWord(b.type)))
        b = convert(b, TypeInfo{t, 0, false, false, type.isUnsigned});
    Reg r = newRegister();
    if (op == 64) {
        gen_.LSL(t, r, a.reg, kInt, b.reg, 0, 0);
    } else if (op == 66) {
        // The sign picks the shift: an unsigned operand is filled with zeros from the left, a
        // signed one with copies of its sign bit.
        if (type.isUnsigned || t == kUnsigned || t == kUnsignedLong)
            gen_.LSR(t, r, a.reg, kInt, b.reg, 0, 0);
        else
            gen_.ASR(t, r, a.reg, kInt, b.reg, 0, 0);
    } else if (Operation make = directOperation(op); make != nullptr && !isComparison(op)) {
        (gen_.*make)(t, r, a.reg, b.reg, 0, 0);
    } else {
        throw IcError(line, "operator " + std::to_string(op) + " is no arithmetic");
    }
    // The operation runs at full word width and may leave the range of a narrow result type, so
    // the cut comes last: 100 + 100 in a signed 8-bit type is 200 in the word and -56 after it.
    Value result{r, t, 0};
    if (type.spec != 0)
        result = narrow(result, type.spec);
    return result;
}

// The chip compares only to branch: a condition is a branch to one of two blocks.
void Translator::branchOnCondition(const IcNode &node, ICI::Block *ifTrue, ICI::Block *ifFalse) {
    const int op = node.op;
    // A logical not needs no instruction: the two targets trade places.
    if (op == 76) {
        branchOnCondition(*node.kids[0], ifFalse, ifTrue);
        return;
    }
    if (op == 23 || op == 24) {
        // Short circuit: for 23 a false left side goes straight to ifFalse, for 24 a true one
        // straight to ifTrue. The right side sits in a block of its own, so its code runs only
        // when the left side has not decided. Both targets are passed on, so nested conditions
        // branch directly.
        ICI::Block *second = newBlock();
        if (op == 23)
            branchOnCondition(*node.kids[0], second, ifFalse);
        else
            branchOnCondition(*node.kids[0], ifTrue, second);
        setBlock(second);
        branchOnCondition(*node.kids[1], ifTrue, ifFalse);
        return;
    }
    Reg test = newRegister();
    if (isComparison(op)) {
        // The pair is evaluated before the comparison type is chosen, because the type depends on
        // what the operands turned out to be. A pointer on either side makes it a pointer
        // comparison.
        auto [a, b] = evaluatePair(node);
        Type t = a.type == kPointer || b.type == kPointer ? kPointer : a.type;
        // The operator says how to compare: kvfront writes no conversion between the signed
        // and unsigned forms of one size (an unsigned bit-field read as an int), so an operand's
        // own type may have the other sign.
        if (op >= 86)
            t = t == kInt ? kUnsigned : t == kLong ? kUnsignedLong : t;
        else if (op >= 82)
            t = t == kUnsigned ? kInt : t == kUnsignedLong ? kLong : t;
        a = convert(a, TypeInfo{t, 0, false, false, false});
        if (!(t == kPointer && isWord(b.type)))
            b = convert(b, TypeInfo{t, 0, false, false, false});
        (gen_.*directOperation(op))(t, test, a.reg, b.reg, 0, 0);
    } else {
        Value v = evaluate(node);
        if (v.type == 0)
            throw IcError(node.line, "a void value is tested");
        // A plain value counts as true when it differs from zero in its own type, so 0.5 is true
        // and is not first cut to an integer.
        gen_.compareNE(v.type, test, v.reg, number(v.type, 0), 0, 0);
    }
    branchOn(test, ifTrue, ifFalse);
    // The branch ends the block, so there is no current block on return. The caller must call
    // setBlock before it emits anything more; the recursive cases end here as well.
    block_ = nullptr;
}

// Makes an unnamed frame variable, of two words for long and double and one for the rest. It is
// kept out of registers, because its purpose is to hold a value from one block to the next. The
// variable must enter the table first, since its offset expression is built from the index
// returned.
Location Translator::temporary(Type type) {
    MMF::Arena &arena = unit_.getArena();
    const int words = type == kLong || type == kUnsignedLong || type == kDouble ? 2 : 1;
    auto *v = new (arena) ICI::Variable(arena, "", ICI::vbTemporary, words, words);
    v->setRegister(false);
    int k = function_->localVarTable()->newVariable(v);
    v->setOffset(exprs().installLocalOffset(k, nullptr));
    Location where;
    where.base = frame_;
    where.offset = v->getOffset();
    where.type = type;
    return where;
}

// Tells whether evaluating the tree will start new blocks, in which case registers made earlier
// must be spilled. The list has to match what evaluate sends to evaluateTruth and
// evaluateConditional; a kind missed here would leave a register in use across blocks.
bool Translator::hasBlocks(const IcNode &node) {
    // Answers are remembered by node address, since the same subtree is asked about again at each
    // level above it. The nodes must therefore stay in place while the map is used.
    auto known = blocky_.find(&node);
    if (known != blocky_.end())
        return known->second;
    bool found =
        node.op == 21 || node.op == 23 || node.op == 24 || node.op == 76 || isComparison(node.op);
    for (const auto &kid : node.kids)
        found = hasBlocks(*kid) || found;
    blocky_[&node] = found;
    return found;
}

// Writes the whole word, as the temporary has no spec while the store is made. The spec is added
// to the returned location afterwards, only as a note for reload.
Location Translator::spill(const Value &value) {
    Location where = temporary(value.type);
    store(where, value);
    where.spec = value.spec;
    return where;
}

// Clears the spec for the load, since spill stored a full word, and then puts it back on the value
// so that it still counts as already cut.
Value Translator::reload(const Location &where) {
    Location plain = where;
    plain.spec = 0;
    Value v = load(plain);
    v.spec = where.spec;
    return v;
}

// A location whose registers must outlive the blocks of what is evaluated next keeps them in
// frame temporaries.
Location Translator::keep(const Location &where, std::vector<Location> &kept) {
    // Pushes exactly two entries, base and then index, as restore reads them by position. A
    // register that is absent or is the frame register gets an empty location, which restore knows
    // by its zero base. The offset is an expression, not a register, and needs no keeping.
    for (Reg r : {where.base, where.index}) {
        if (r != 0 && r != frame_)
            kept.push_back(spill(Value{r, kPointer, 0}));
        else
            kept.push_back(Location{});
    }
    return where;
}

// Must run in the block where the location will be used, after the evaluation that made blocks,
// since the reloaded registers belong to that block.
Location Translator::restore(Location where, const std::vector<Location> &kept) {
    if (kept[0].base != 0)
        where.base = reload(kept[0]).reg;
    if (kept[1].base != 0)
        where.index = reload(kept[1]).reg;
    return where;
}

// The value of a condition, a logical or a conditional expression goes through a frame
// temporary: each branch stores its value and the join loads it, so that no register lives
// across blocks.
Value Translator::evaluateTruth(const IcNode &node) {
    Location result = temporary(kInt);
    ICI::Block *yes = newBlock(), *no = newBlock(), *join = newBlock();
    branchOnCondition(node, yes, no);
    // Each arm builds its constant in its own block, 1 for yes and 0 for no.
    for (ICI::Block *arm : {yes, no}) {
        setBlock(arm);
        store(result, Value{number(kInt, arm == yes ? 1 : 0), kInt, 0});
        jumpTo(join);
    }
    setBlock(join);
    return load(result);
}

Value Translator::evaluateConditional(const IcNode &node) {
    // The two results hang under one record, 22, as its kids: the first for true, the second for
    // false.
    const IcNode &pair = *node.kids[1];
    if (pair.op != 22)
        throw IcError(pair.line, "a conditional needs its pair of results (22)");
    TypeInfo t = typeInfo(node.type, node.line);
    Location result = temporary(t.isVoid ? kInt : t.type);
    ICI::Block *whenTrue = newBlock(), *whenFalse = newBlock(), *join = newBlock();
    branchOnCondition(*node.kids[0], whenTrue, whenFalse);
    for (int i = 0; i < 2; ++i) {
        setBlock(i == 0 ? whenTrue : whenFalse);
        // An arm may itself make blocks. The store and the jump go to whatever block is current
        // after its evaluation, not necessarily the one set above.
        Value v = evaluate(*pair.kids[std::size_t(i)]);
        if (!t.isVoid)
            store(result, convert(v, t));
        jumpTo(join);
    }
    setBlock(join);
    if (t.isVoid)
        return Value{};
    // The arms stored values already converted to the result type, so the full word is loaded and
    // the spec only marked, with no second cut.
    Value v = load(result);
    v.spec = t.spec;
    return v;
}

// Evaluates left before right. The left value goes through the frame only when the right side
// makes blocks, so simple operands stay in registers.
std::pair<Value, Value> Translator::evaluatePair(const IcNode &node) {
    Value a = evaluate(*node.kids[0]);
    if (!hasBlocks(*node.kids[1]))
        return {a, evaluate(*node.kids[1])};
    Location kept = spill(a);
    Value b = evaluate(*node.kids[1]);
    return {reload(kept), b};
}

Value Translator::evaluateAssignment(const IcNode &node, Location *target) {
    const IcNode &left = *node.kids[0];
    // The place is found before the right side is evaluated, so its registers may have to outlive
    // that evaluation; the branch below spills them when the right side makes blocks.
    Location where = locate(left);
    if (hasBlocks(*node.kids[1])) {
        std::vector<Location> kept;
        keep(where, kept);
        Value v = evaluate(*node.kids[1]);
        where = restore(where, kept);
        TypeInfo to = typeInfo(left.type, left.line);
        if (left.op == 103)
            to = TypeInfo{where.type, 0, false, false, where.type == kUnsigned};
        v = convert(v, to);
        store(where, v);
        if (target != nullptr)
            *target = where;
        return left.op == 103 ? load(where) : v;
    }
    TypeInfo to = typeInfo(left.type, left.line);
    // A bit-field's value is converted to a whole word only. The store's spec puts it into the
    // field's bits, so it is not cut to a narrow type first.
    if (left.op == 103)
        to = TypeInfo{where.type, 0, false, false, where.type == kUnsigned};
    Value v = convert(evaluate(*node.kids[1]), to);
    store(where, v);
    if (target != nullptr)
        *target = where;
    // The result is the left operand after the store. For a field that means reading it back: 9
    // stored in an unsigned 3-bit field reads as 1. Elsewhere the converted value is already
    // right.
    return left.op == 103 ? load(where) : v;
}

// Serves the compound assignments and the increments after. The left operand is located once and
// that location is used for both the read and the write, so side effects in its address happen
// once.
Value Translator::evaluateUpdate(const IcNode &node, Location *target) {
    const IcNode &left = *node.kids[0];
    Location where = locate(left);
    TypeInfo to = typeInfo(left.type, left.line);
    if (left.op == 103)
        to = TypeInfo{where.type, 0, false, false, where.type == kUnsigned};
    Value operand;
    if (hasBlocks(*node.kids[1])) {
        std::vector<Location> kept;
        keep(where, kept);
        Location value = spill(evaluate(*node.kids[1]));
        where = restore(where, kept);
        operand = reload(value);
    } else {
        operand = evaluate(*node.kids[1]);
    }
    // The old value is read after the operand is evaluated, so in x += f() a change that f makes
    // to x is included.
    Value old = load(where);
    TypeInfo type = typeInfo(node.type, node.line);
    // A floating operand lifts the operation to its own type: for an int i of 3, i *= 2.5
    // multiplies as floating, giving 7.5, and only the result is converted back to int.
    if (isFloating(operand.type) && !isFloating(type.type))
        type = TypeInfo{operand.type, 0, false, false, false};
    // The operation is done at full width; the conversion to the left operand's type makes the
    // single cut that is needed.
    type.spec = 0;
    Value updated =
        convert(arithmetic(appliedOperator(node.op), type, old, operand, node.line), to);
    store(where, updated);
    if (target != nullptr)
        *target = where;
    // For 78 and 79 the value is what the object held before; this register was loaded ahead of
    // the store and is not changed by it.
    if (node.op == 78 || node.op == 79)
        return old;
    return left.op == 103 ? load(where) : updated;
}

// Argument lists are trees of 56 records; walking the left kid first gives the arguments in
// written order. A null tree, as for a call without arguments, adds nothing.
void Translator::flattenArguments(const IcNode *node, std::vector<const IcNode *> &out) {
    if (node == nullptr)
        return;
    if (node->op == 56) {
        flattenArguments(node->kids[0].get(), out);
        flattenArguments(node->kids[1].get(), out);
        return;
    }
    out.push_back(node);
}

Value Translator::evaluateCall(const IcNode &node, const IcNode &callee, const IcNode *arguments,
                               Type resultType, Spec resultSpec) {
    std::vector<const IcNode *> list;
    flattenArguments(arguments, list);
    // A direct call needs a plain name with no displacement. Anything else, a name plus an offset
    // included, is evaluated to an address and called through a register.
    const bool computedCallee = !(callee.op == 4 && !callee.name.empty() && callee.value == 0);
    // later[i]: an argument after i, or the callee, makes blocks.
    std::vector<bool> later(list.size(), computedCallee && hasBlocks(callee));
    // Runs from the last argument back so that each entry gathers all that follows it. In f(a, b ?
    // c : d, e) with a direct callee, later becomes true, false, false: only a must be spilled.
    for (std::size_t i = list.size(); i-- > 1;)
        later[i - 1] = later[i] || hasBlocks(*list[i]);
    std::vector<std::pair<Location, bool>> spilled;
    ICI::ParamList params;
    for (const IcNode *argument : list) {
        if (argument->op == 99) {
            // A structure argument is a copy in the caller's frame; the callee gets its address.
            if (argument->size <= 0 || argument->size % 32 != 0)
                throw IcError(argument->line,
                              "bad structure size " + std::to_string(argument->size));
            // The size is in bits and the copy is counted in words: a size of 96 copies three
            // words.
            Value source = evaluate(*argument->kids[0]);
            MMF::Arena &arena = unit_.getArena();
            auto *copy =
                new (arena) ICI::Variable(arena, "", ICI::vbTemporary, argument->size / 32, 1);
            copy->setRegister(false);
            int k = function_->localVarTable()->newVariable(copy);
            copy->setOffset(exprs().installLocalOffset(k, nullptr));
            Location slot;
            slot.base = frame_;
            slot.offset = copy->getOffset();
            Reg destination = address(slot);
            gen_.memoryCopy(destination, source.reg,
                            exprs().installNumber(std::to_string(argument->size / 32).c_str()), 0,
                            0);
            params.emplace_back(kPointer, destination);
            spilled.emplace_back(Location{}, false);
            // Each argument adds one entry to params and one to spilled, so the last index of
            // params is also the argument's position in later.
            if (later[params.size() - 1])
                spilled.back() = {spill(Value{destination, kPointer, 0}), true};
            continue;
        }
        Value v = evaluate(*argument);
        if (v.type == 0)
            throw IcError(argument->line, "a void argument");
        params.emplace_back(v.type, v.reg);
        spilled.emplace_back(Location{}, false);
        if (later[params.size() - 1])
            spilled.back() = {spill(v), true};
    }
    Value target;
    if (computedCallee)
        target = convert(evaluate(callee), TypeInfo{kPointer, 0, false, false, true});
    std::size_t i = 0;
    // Reloading waits until every argument and the callee have been evaluated, so that all
    // parameter registers are loaded in the block that makes the call.
    for (ICI::Param &param : params) {
        if (spilled[i].second)
            param.reg = reload(spilled[i].first).reg;
        ++i;
    }
    // A resultType of 0 means a void call: it gets no result register, and the returned value has
    // type 0, which convert rejects if something tries to use it.
    Reg result = resultType != 0 ? newRegister() : 0;
    if (!computedCallee) {
        noteReference(callee.name, true);
        gen_.callLabel(resultType, result, exprs().installLabel(callee.name.c_str(), nullptr),
                       params, 0, 1, 0);
    } else {
        gen_.callReg(resultType, result, target.reg, params, 0, 1, 0);
    }
    (void)node;
    return Value{result, resultType, resultSpec};
}

// Emits the code for one record into the current block and returns its value. The current block
// may be a different one afterwards, so a caller holding registers must ask hasBlocks first, as
// evaluatePair does.
Value Translator::evaluate(const IcNode &node) {
    const int op = node.op;
    switch (op) {
    case 4: {
        TypeInfo t = typeInfo(node.type, node.line);
        Type type = t.isVoid ? kInt : t.type;
        if (node.name.empty())
            return Value{constant(type, exprs().installNumber(node.text.c_str())), type, t.spec};
        // A constant with a name is the address of that name plus the displacement in value. It is
        // a pointer whatever type the record gives.
        noteReference(node.name, false);
        Reg r = constant(kPointer, exprs().installLabel(node.name.c_str(), nullptr));
        if (node.value != 0) {
            Reg sum = newRegister();
            gen_.add(kPointer, sum, r, number(kPointer, node.value), 0, 0);
            r = sum;
        }
        return Value{r, kPointer, 0};
    }
    case 119: {
        TypeInfo t = typeInfo(node.type, node.line);
        // strtod only checks that the whole text is a number; its result is dropped and the text
        // itself goes to the expression table.
        char *end = nullptr;
        std::strtod(node.text.c_str(), &end);
        if (node.text.empty() || *end != '\0' || !isFloating(t.type))
            throw IcError(node.line, "bad floating constant '" + node.text + "'");
        return Value{constant(t.type, exprs().installNumber(node.text.c_str())), t.type, 0};
    }
    case 2:
    case 95:
    case 103: {
        Location where = locate(node);
        // An array or structure yields its address instead of a load. A bit-field (103) is left
        // out of the test, as it is read through its word.
        if (op != 103 && typeInfo(node.type, node.line).isAddress)
            return Value{address(where), kPointer, 0};
        return load(where);
    }
    case 112: {
        // This record is the address of a slot, so it is located as a pointer, and the slot's
        // contents are not read.
        Location where = slotLocation(node, TypeInfo{kPointer, 0, false, false, true});
        return Value{address(where), kPointer, 0};
    }
    case 13: {
        TypeInfo t = typeInfo(node.type, node.line);
        // Indirection to an array, structure or function reads nothing: the pointer is already the
        // value wanted.
        if (t.isAddress)
            return convert(evaluate(*node.kids[0]), TypeInfo{kPointer, 0, false, false, true});
        return load(locate(node));
    }
    case 104: {
        // A conversion of an address is kvfront's retyping of a member's address (the member
        // at offset 0): the address stays an address.
        Value v = evaluate(*node.kids[0]);
        if (v.type == kPointer)
            return v;
        return convert(v, typeInfo(node.type, node.line));
    }
    case 6:
    case 8:
    case 11:
    case 14:
    case 17:
    case 19:
    case 60:
    case 62:
    case 64:
    case 66: {
        auto [a, b] = evaluatePair(node);
        return arithmetic(op, typeInfo(node.type, node.line), a, b, node.line);
    }
    case 10:
    case 77: {
        TypeInfo t = typeInfo(node.type, node.line);
        // Works on the full word and cuts afterwards, as the result may not fit: negating -128 in
        // a signed 8-bit type gives 128, which the cut turns back into -128.
        Value v = convert(evaluate(*node.kids[0]), TypeInfo{t.type, 0, false, false, t.isUnsigned});
        Reg r = newRegister();
        if (op == 10)
            gen_.neg(t.type, r, v.reg, 0, 0);
        else
            gen_.makeNot(t.type, r, v.reg, 0, 0);
        Value result{r, t.type, 0};
        return t.spec != 0 ? narrow(result, t.spec) : result;
    }
    case 76:
    case 80:
    case 81:
    case 82:
    case 83:
    case 84:
    case 85:
    case 86:
    case 87:
    case 88:
    case 89:
    case 23:
    case 24:
        return evaluateTruth(node);
    case 21:
        return evaluateConditional(node);
    case 59:
        // The left side is evaluated for its effects alone, so it may be void.
        evaluate(*node.kids[0]);
        return evaluate(*node.kids[1]);
    case 58:
        return evaluateAssignment(node, nullptr);
    case 70:
    case 72: {
        TypeInfo t = typeInfo(node.type, node.line);
        if (t.isAddress)
            t = TypeInfo{kPointer, 0, false, false, true};
        // 70 carries arguments in its second kid and 72 has none, so kids[1] is read for 70 only.
        return evaluateCall(node, *node.kids[0], op == 70 ? node.kids[1].get() : nullptr,
                            t.isVoid ? 0 : t.type, t.spec);
    }
    case 100:
    case 102:
        // These calls yield a pointer whatever type the record gives, and the type code is not
        // even decoded.
        return evaluateCall(node, *node.kids[0], op == 100 ? node.kids[1].get() : nullptr, kPointer,
                            0);
    case 98: {
        if (node.size <= 0 || node.size % 32 != 0)
            throw IcError(node.line, "bad structure size " + std::to_string(node.size));
        // A structure assignment: both sides evaluate to addresses, and the words are copied
        // between them. The result is the target's address, so assignments can be chained.
        auto [to, from] = evaluatePair(node);
        Value target = convert(to, TypeInfo{kPointer, 0, false, false, true});
        Value source = convert(from, TypeInfo{kPointer, 0, false, false, true});
        gen_.memoryCopy(target.reg, source.reg,
                        exprs().installNumber(std::to_string(node.size / 32).c_str()), 0, 0);
        return target;
    }
    case 99:
        return evaluate(*node.kids[0]);
    default:
        // The compound assignments and the increments after.
        if (isAssignment(op) || op == 78 || op == 79)
            return evaluateUpdate(node, nullptr);
        throw IcError(node.line, "operand record " + std::to_string(op) + " out of place");
    }
}

} // namespace kvgen
