// The binary operators: comma, subscripts, shifts, arithmetic and bitwise operators, pointer
// plus or minus an integer, the difference of two pointers, and plain assignment. The right
// operand's code comes before the left one's.

#include "compiler/hcg/FunctionGenerator.h"

#include "compiler/tree/BaseDerived.h"

#include <utility>

namespace QOR::HCG {

using IRI::TypeElem;

namespace {

// Turns binary operator nodes into instructions: operands are evaluated to registers or a
// location, instructions are made through gen(), and a Result names the register or address.
// evaluateAdd and evaluateSub look at the operand types, passing plain arithmetic to evaluateBinOp
// and a pointer with an integer to evaluatePointerOffset, which scales the integer by the element
// size. evaluateSubscript scales in a similar way but returns an address that is not loaded yet.
// evaluateAssign stores through a location and hands conditional targets with a reserve entry to
// assignThroughCondition.
bool isPointer(AllTTT &t, TypeElem *type) {
    return type != nullptr && t.NUM(t.skipRefs(type), true) == IRI::TT_POINTER;
}

} // namespace

int FunctionGenerator::copySize(TypeElem *type) const {
    int space = types().getMemSpec(type);
    if (tt().NUM(type, true) == IRI::TT_CLASS) {
        // The class's size in bits (the layout record's inner size counts the cells of constant
        // values, not bits).
        int bits = tt().getTypeSize(type);
        int charBit = types().getCharBit(space);
        // A class of 96 bits in a space with 8-bit units gives 12. A unit size of zero or less
        // counts as 1, which keeps the division defined.
        return bits / (charBit > 0 ? charBit : 1);
    }
    return types().getPlacement(type, space).size;
}

Result FunctionGenerator::evaluateComma(NodeIterator node, EvaluateDirection direction) {
    // The first operand is evaluated for its effects only. The caller's direction goes to the
    // second, so a comma expression can yield a location as well as a value.
    evaluate(node.first(), edNothing);
    return evaluate(node.second(), direction);
}

Result FunctionGenerator::evaluateBinOp(NodeIterator node, BinaryOp op) {
    // Separate statements fix the order of the operands; as arguments of one call they could be
    // evaluated in either order.
    Reg right = evaluate(node.second(), edValue).getRegister();
    Reg left = evaluate(node.first(), edValue).getRegister();
    TypeHelper::TypeSpec s = types().getTypeSpec(tt().skipRefs(node.type()), 0);
    Reg d = newRegister();
    dbgInsert((gen().*op)(s.type, d, left, right, nodePosition(node), 0), true);
    return Result(Result::Register{}, d, s.type, 0);
}

Result FunctionGenerator::evaluateShiftOp(NodeIterator node, ShiftOp op) {
    NodeIterator value = node.first();
    NodeIterator count = node.second();
    Reg c = evaluate(count, edValue).getRegister();
    Reg v = evaluate(value, edValue).getRegister();
    // Value and count each keep their own type, as in a long long shifted by an int. The result
    // takes the value's type.
    TypeHelper::TypeSpec sv = typeSpecOf(tt().skipRefs(value.type()));
    TypeHelper::TypeSpec sc = typeSpecOf(tt().skipRefs(count.type()));
    Reg d = newRegister();
    dbgInsert((gen().*op)(sv.type, d, v, sc.type, c, nodePosition(node), 0), true);
    return Result(Result::Register{}, d, sv.type, 0);
}

Result FunctionGenerator::evaluateAdd(NodeIterator node) {
    if (!isPointer(tt(), node.first().type()) && !isPointer(tt(), node.second().type()))
        return evaluateBinOp(node, &ICI::InstGenerator::add);
    return evaluatePointerOffset(node, &ICI::InstGenerator::add);
}

Result FunctionGenerator::evaluatePointerOffset(NodeIterator node, BinaryOp op) {
    Reg i = evaluate(node.second(), edValue).getRegister();
    Reg p = evaluate(node.first(), edValue).getRegister();
    TypeElem *pt = tt().skipRefs(node.first().type());
    TypeElem *it = tt().skipRefs(node.second().type());
    // In 2 + p the pointer comes second, so registers and types are swapped together. From here on
    // i and it belong to the integer, p and pt to the pointer; p - 2 is already in that order.
    if (!isPointer(tt(), pt)) {
        std::swap(i, p);
        std::swap(it, pt);
    }
    TypeHelper::TypeSpec sp = typeSpecOf(pt);
    TypeHelper::TypeSpec si = typeSpecOf(it);
    Expr at = nodePosition(node);
    std::vector<ICI::InstIterator> made;
    // The integer is scaled in its own type, then converted to the pointer's type and added or
    // subtracted. For p + 3 with elements of 4 units, 3 becomes 12. Without a scale register the
    // multiplication is left out.
    if (Reg scale = scaleOf(tt().nextCode(pt, true, true), si, node)) {
        Reg scaled = newRegister();
        made.push_back(gen().mul(si.type, scaled, i, scale, at, 0));
        i = scaled;
    }
    Reg c = newRegister();
    made.push_back(gen().convert(sp.spec, sp.type, c, i, si.type, at, 0));
    Reg d = newRegister();
    made.push_back((gen().*op)(sp.type, d, p, c, at, 0));
    for (ICI::InstIterator instruction : made)
        dbgInsert(instruction, true);
    return Result(Result::Register{}, d, sp.type, 0);
}

Result FunctionGenerator::evaluateSub(NodeIterator node) {
    TypeElem *lt = tt().skipRefs(node.first().type());
    TypeElem *rt = tt().skipRefs(node.second().type());
    if (!isPointer(tt(), lt) && !isPointer(tt(), rt))
        return evaluateBinOp(node, &ICI::InstGenerator::sub);
    // One side is a pointer by now, so an integral other side means pointer minus integer; what
    // remains is the difference of two pointers.
    if (tt().grpINTEGRAL(lt) || tt().grpINTEGRAL(rt))
        return evaluatePointerOffset(node, &ICI::InstGenerator::sub);
    Reg right = evaluate(node.second(), edValue).getRegister();
    Reg left = evaluate(node.first(), edValue).getRegister();
    Expr at = nodePosition(node);
    TypeHelper::TypeSpec sl = types().getTypeSpec(lt, 0);
    Reg r = newRegister();
    gen().sub(sl.type, r, left, right, at, 0);
    TypeHelper::TypeSpec sd = types().getTypeSpec(tt().skipRefs(node.type()), 0);
    Reg q = newRegister();
    gen().convert(sd.spec, sd.type, q, r, sl.type, at, 0);
    // The division comes after the conversion to the result type, which C++ makes signed, so a
    // negative distance stays negative. With elements of 4 units, 112 - 100 gives 12 and then 3;
    // the reverse gives -3.
    if (Reg s = scaleOf(tt().nextCode(lt, true, true), sd, node, false)) {
        Reg quotient = newRegister();
        gen().div(sd.type, quotient, q, s, at, 0);
        q = quotient;
    }
    return Result(Result::Register{}, q, sd.type, 0);
}

Result FunctionGenerator::evaluateSubscript(NodeIterator node) {
    NodeIterator b = node.first();
    NodeIterator x = node.second();
    TypeElem *bt = tt().skipRefs(b.type());
    TypeElem *xt = tt().skipRefs(x.type());
    IRI::TypeTag btag = tt().NUM(bt, true);
    // C++ allows 2[a] for a[2], so when the first operand is neither pointer nor array, the
    // operands and their types change places.
    if (btag != IRI::TT_POINTER && btag != IRI::TT_ARRAY) {
        std::swap(b, x);
        std::swap(bt, xt);
    }
    // An array type is replaced by a pointer to its element, so the code below handles one form
    // only.
    if (tt().NUM(bt, true) == IRI::TT_ARRAY)
        bt = tt().addPtr(tt().nextCode(bt, true, true));
    Reg index = evaluate(x, edValue).getRegister();
    Reg base = evaluate(b, edValue).getRegister();
    TypeHelper::TypeSpec sb = typeSpecOf(bt);
    TypeHelper::TypeSpec sx = typeSpecOf(xt);
    TypeElem *e = tt().nextCode(bt, true, true);
    int me = types().getMemSpec(e);
    Expr at = nodePosition(node);
    // The size of such an element is not a constant, so the factor comes from scaleOf in a
    // register instead of being loaded below.
    if (hasVariableSize(e)) {
        Reg scaled = newRegister();
        dbgInsert(gen().mul(sx.type, scaled, index, scaleOf(e, sx, node), at, 0), true);
        index = scaled;
        Reg c = newRegister();
        dbgInsert(gen().convert(sb.spec, sb.type, c, index, sx.type, at, 0), true);
        return Result(Result::RegReg{}, base, c, types().getRValueTypeSpec(node.type(), me));
    }
    // The element size is turned into bits and then into units of the function's space. With 4
    // cells of 8 bits and 8-bit units the scale is 32 / 8 = 4, so index 3 becomes offset 12.
    int scale = types().getPlacement(e, me).size * types().getCharBit(me);
    int unitBits = types().getCharBit(functionSpace());
    scale = unitBits > 0 ? scale / unitBits : scale;
    // An element of one unit, such as a char in a byte-addressed space, needs no multiplication.
    if (scale != 1) {
        Reg s = newRegister();
        dbgInsert(gen().loadConst(sx.spec, sx.type, s, createExpr(unsigned(scale)), at, 0), true);
        Reg scaled = newRegister();
        dbgInsert(gen().mul(sx.type, scaled, index, s, at, 0), true);
        index = scaled;
    }
    Reg c = newRegister();
    dbgInsert(gen().convert(sb.spec, sb.type, c, index, sx.type, at, 0), true);
    // Base and offset stay apart in the result, and nothing is loaded here, so the same subscript
    // can serve as a value or as the target of a store.
    return Result(Result::RegReg{}, base, c, types().getRValueTypeSpec(node.type(), me));
}

Result FunctionGenerator::evaluateAssign(NodeIterator node, EvaluateDirection direction) {
    NodeIterator left = node.first();
    if (left.tag() == IRI::N_QUESTION && left.reserve() != nullptr)
        return assignThroughCondition(node, direction);
    // This must be matched by dbgEndVar below, so no path between the two may return early.
    dbgBegVar(dbgResolve(node));
    // The left side comes first here, and only as a location; its old value is not asked for.
    Result l = evaluate(node.first(), edLocation);
    Result r = evaluate(node.second(), edValue);
    TypeElem *t = tt().skipRefs(node.type());
    IRI::TypeTag tag = tt().NUM(t, true);
    if (tag == IRI::TT_FUND || tag == IRI::TT_ENUM || tag == IRI::TT_POINTER) {
        bool isVolatile = tt().isVolat(t);
        dbgInsert(storeValue(l, r.getRegister(), node, isVolatile), true);
        // In these cases the result is the location, whatever the caller asked for, so a later use
        // goes back to the stored object instead of reusing the right operand's register.
        if (isVolatile || savesBits(l))
            direction = EvaluateDirection(edLocation);
    } else if (tag == IRI::TT_CLASS || tag == IRI::TT_PTRMEMB) {
        dbgEscape();
        // A class is copied from address to address: the right operand's register serves as the
        // source pointer. When copySize gives 0, no copy is made.
        Reg destination = convertLValue2Poinetr(l, node, 0);
        int size = copySize(t);
        if (size != 0)
            dbgInsert(gen().memoryCopy(destination, r.getRegister(), createExpr(unsigned(size)),
                                       nodePosition(node), 0),
                      false);
    }
    dbgEndVar();
    switch (EvaluateDirectionE(direction)) {
    case edValue:
        return r;
    case edLocation:
        return l;
    default:
        return Result();
    }
}

// (k ? s.a : s.b) = v between bit-fields: the fields have no common location, so each arm
// stores the value, computed once, into its own field.
Result FunctionGenerator::assignThroughCondition(NodeIterator node, EvaluateDirection direction) {
    NodeIterator condition = node.first();
    // The value is computed before the branch, so its register is set on both paths and the right
    // side's effects happen once.
    Result r = evaluate(node.second(), edValue);
    TypeElem *t = tt().skipRefs(node.type());
    const bool isVolatile = t != nullptr && tt().isVolat(t);
    ICI::Block *yes = newBlock();
    ICI::Block *no = newBlock();
    ICI::Block *join = newBlock();
    branch(condition.first(), yes, no);
    const std::pair<NodeIterator, ICI::Block *> arms[] = {{condition.second(), yes},
                                                          {condition.third(), no}};
    for (const auto &[arm, block] : arms) {
        setCurrentBlock(block, NodeIterator(), false, true);
        // The counter is raised while an arm's code is made, because that code runs on only one of
        // the two paths. It must drop again before the next arm.
        ++fullExpression.conditional;
        Result l = evaluate(arm, edLocation);
        dbgInsert(storeValue(l, r.getRegister(), node, isVolatile), true);
        --fullExpression.conditional;
        // If the arm left no current block, control does not reach its end and no edge to the join
        // is added.
        if (currentBlock != nullptr)
            setCurrentBlock(join, node, true, false);
    }
    setCurrentBlock(join, NodeIterator(), false, true);
    // Only a request for a value gets a register back; a request for a location yields an empty
    // Result.
    return EvaluateDirectionE(direction) == edValue ? r : Result();
}

} // namespace QOR::HCG
