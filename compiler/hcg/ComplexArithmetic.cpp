// Complex arithmetic: a complex object is its real and imaginary parts, two consecutive values of
// the real type under it, and a complex value in the code is the pair of registers that hold
// them. Objects are reached through the usual locations; + - * /, unary minus, assignment,
// compound assignment, == and != and the conversions between real, integer and complex types
// work on the parts. Division is the simple formula (a c + b d) / (c c + d d) and
// (b c - a d) / (c c + d d); a complex condition tests whether either part is not 0; ++ and --
// step the real part. Arguments, parameters and results travel as class values do: an argument
// as the address of the caller's copy, a result through the hidden result slot.

#include "compiler/hcg/FunctionGenerator.h"

#include "compiler/base/kernel/Unavailable.h"
#include "compiler/tree/TypeQueries.h"

#include <utility>

namespace QOR::HCG {

using IRI::TypeElem;

// Takes a null type and answers false, so operand types can be passed in unchecked. The kind is
// tested before the group because only a fundamental type is asked for its basic type.
bool FunctionGenerator::isComplex(TypeElem *type) const {
    TypeElem *t = type != nullptr ? tt().skipRefs(type) : nullptr;
    return t != nullptr && tt().NUM(t, true) == IRI::TT_FUND && IRI::grpCOMPLEX(IRI::Btype(t));
}

// The default answers long double for whatever is not float or double complex and checks nothing,
// so callers make sure the type is complex first.
TypeHelper::TypeSpec FunctionGenerator::complexPart(TypeElem *type) const {
    switch (int(tt().FND(tt().skipRefs(type)))) {
    case IRI::TP_CFLOAT:
        return typeSpecOf(types().fundamental(IRI::TP_FLOAT));
    case IRI::TP_CDOUBLE:
        return typeSpecOf(types().fundamental(IRI::TP_DOUBLE));
    default:
        return typeSpecOf(types().fundamental(IRI::TP_LDOUBLE));
    }
}

namespace {

// These tags are the only nodes complexAddress accepts. evaluateComplex declines them when a
// location is wanted, which leaves their address to the general evaluation.
bool isLocationTag(int tag) {
    switch (tag) {
    case IRI::N_DATA_REF:
    case IRI::N_UNARY_MUL:
    case IRI::N_INDEX:
    case IRI::N_DIR_PTR:
    case IRI::N_INDR_PTR:
    case IRI::N_COMP_LITERAL:
        return true;
    default:
        return false;
    }
}

} // namespace

// False means the node is left to the caller and *result is untouched; true means *result has been
// set. Nodes with a scalar result but complex operands are settled first, then nodes that are
// complex themselves.
bool FunctionGenerator::evaluateComplex(NodeIterator node, EvaluateDirection direction,
                                        Result *result) {
    const bool complexNode = isComplex(node.type());
    // A comparison counts as complex when either operand is, so both z == 1.0 and 1.0 == z come
    // here. The flag also keeps second() from being asked of a conversion, which is judged by its
    // first operand alone.
    const bool comparison = node.tag() == IRI::N_EQ || node.tag() == IRI::N_NOT_EQ;
    switch (node.tag()) {
    case IRI::N_EQ:
    case IRI::N_NOT_EQ:
    case IRI::N_TYPE_CONV:
    case IRI::N_STATC_CAST:
        if (complexNode ||
            !(isComplex(node.first().type()) || (comparison && isComplex(node.second().type()))))
            break;
        // A real, integer or truth value made of complex operands.
        if (EvaluateDirectionE(direction) == edNothing) {
            // With the result unused, the operands are still evaluated for their side effects, but
            // no comparison or conversion is emitted.
            complexValue(node.first());
            if (comparison)
                complexValue(node.second());
            *result = Result();
        } else {
            *result = complexToScalar(node);
        }
        return true;
    default:
        break;
    }
    // A call's complex result is the location of the temporary its result slot points to.
    if (!complexNode || node.tag() == IRI::N_FUN_CALL)
        return false;
    const EvaluateDirectionE kind = EvaluateDirectionE(direction);
    // complexAddress depends on this refusal: it calls evaluate for the location of just these
    // nodes.
    if (kind == edLocation && isLocationTag(node.tag()))
        return false;
    if (kind == edNothing) {
        complexValue(node);
        *result = Result();
        return true;
    }
    // Asked for as a value (an argument) or a location: an object that holds the value, the
    // value as its address, as a class value is.
    Reg address = 0;
    if (isLocationTag(node.tag())) {
        // The address is that of the object itself, with no temporary made, even when a value was
        // asked for.
        address = complexAddress(node);
    } else if (kind == edLocation &&
               (node.tag() == IRI::N_PRE_INC || node.tag() == IRI::N_PRE_DEC)) {
        // As a location, ++z is z itself, so the address complexStep found is used and the
        // returned value is dropped. Asked for as a value, ++z takes the temporary below instead.
        complexStep(node, &address);
    } else {
        // The conversion makes the parts match the temporary's type, since storeComplex takes the
        // width and the offset from the value and not from the object.
        ComplexValue v = convertComplex(complexValue(node), complexPart(node.type()), node);
        TempVariable temporary =
            addTemporaryVariable(tt().skipRefs(node.type()), ICI::vbNone, NodeIterator());
        address = convertLValue2Poinetr(getTemporaryAddress(&temporary), node, 0);
        storeComplex(address, v, node);
    }
    *result = kind == edLocation
                  ? Result(Result::RegOffset{}, address, createExpr(0), typeSpecOf(node.type()))
                  : Result(Result::Register{}, address, pointerSpec());
    return true;
}

// Serves prefix and postfix forms of ++ and --. The return value is that of the expression, while
// *address receives the object's address for a caller that needs the location.
FunctionGenerator::ComplexValue FunctionGenerator::complexStep(NodeIterator node, Reg *address) {
    NodeIterator object = node.first();
    TypeHelper::TypeSpec s = complexPart(object.type());
    *address = complexAddress(object);
    ComplexValue old = loadComplex(*address, s, node);
    const bool increment = node.tag() == IRI::N_PRE_INC || node.tag() == IRI::N_POST_INC;
    Reg one = loadConstant(s, exprs().installNumber("1"), node, false);
    // The imaginary register is shared with the old value because it does not change: stepping
    // 3+4i up gives 4+4i. The real part gets a new register, so the old value stays intact for the
    // postfix result.
    ComplexValue stepped{newRegister(), old.im, s};
    if (increment)
        gen().add(s.type, stepped.re, old.re, one, nodePosition(node), 0);
    else
        gen().sub(s.type, stepped.re, old.re, one, nodePosition(node), 0);
    storeComplex(*address, stepped, node);
    const bool postfix = node.tag() == IRI::N_POST_INC || node.tag() == IRI::N_POST_DEC;
    return postfix ? old : stepped;
}

// The value is converted to the function's type before it is stored, so a float complex operand
// returned as double complex fills both double parts.
void FunctionGenerator::returnComplex(NodeIterator node, NodeIterator operand, TypeElem *type) {
    // The value is stored where the caller's result slot points.
    ComplexValue v = convertComplex(complexValue(operand), complexPart(type), operand);
    // The slot variable holds the address of the result and not the result, hence the reference
    // type: the pointer is loaded from the frame first and then stored through.
    TypeHelper::TypeSpec slot = typeSpecOf(tt().addRef(type));
    Reg address = newRegister();
    gen().loadRegOffset(slot.spec, slot.type, address, 10, framePointer,
                        returnVariable->getOffset(), nodePosition(node), false, 0);
    storeComplex(address, v, node);
}

Reg FunctionGenerator::complexAddress(NodeIterator lvalue) {
    // A C tree's complex lvalues are all locations: no command line reaches the stop.
    if (!isLocationTag(lvalue.tag()))
        notAvailable("complex arithmetic (_Complex)");
    // The address ends up in one register, which compound assignment and ++ use for both the load
    // and the store. Side effects in the lvalue, as in a[i++] += z, therefore happen once.
    return convertLValue2Poinetr(evaluate(lvalue, edLocation), lvalue, 0);
}

// The imaginary part lies one part size after the real part: with a 4-byte part, at offsets 4 and
// 0. storeComplex must keep the same layout.
FunctionGenerator::ComplexValue FunctionGenerator::loadComplex(Reg address, TypeHelper::TypeSpec s,
                                                               NodeIterator node) {
    const int space = functionSpace();
    const unsigned size = unsigned(types().getPlacement(fundamentalOf(s), space).size);
    Expr at = nodePosition(node);
    ComplexValue v{newRegister(), newRegister(), s};
    gen().loadRegOffset(s.spec, s.type, v.re, 10, address, 0, at, false, 0);
    gen().loadRegOffset(s.spec, s.type, v.im, 10, address, createExpr(size), at, false, 0);
    return v;
}

// The value must already have the part type of the object. A pair of 8-byte parts stored into an
// object with 4-byte parts would write 16 bytes over 8.
void FunctionGenerator::storeComplex(Reg address, const ComplexValue &v, NodeIterator node) {
    const int space = functionSpace();
    const unsigned size = unsigned(types().getPlacement(fundamentalOf(v.s), space).size);
    Expr at = nodePosition(node);
    gen().storeRegOffset(v.s.spec, v.s.type, v.re, 10, address, 0, at, false, 0);
    gen().storeRegOffset(v.s.spec, v.s.type, v.im, 10, address, createExpr(size), at, false, 0);
}

// Maps a part's type code back to its fundamental type so that its size can be looked up: 7 is
// float, 8 is double and the rest is taken as long double. Only real types may be passed.
TypeElem *FunctionGenerator::fundamentalOf(TypeHelper::TypeSpec s) const {
    switch (s.type) {
    case 7:
        return types().fundamental(IRI::TP_FLOAT);
    case 8:
        return types().fundamental(IRI::TP_DOUBLE);
    default:
        return types().fundamental(IRI::TP_LDOUBLE);
    }
}

// When the types agree, the same registers come back and no code is emitted, so the result may
// share registers with the argument.
FunctionGenerator::ComplexValue FunctionGenerator::convertComplex(const ComplexValue &v,
                                                                  TypeHelper::TypeSpec to,
                                                                  NodeIterator node) {
    if (v.s.type == to.type && v.s.spec == to.spec)
        return v;
    return ComplexValue{convertValue(v.re, v.s, to, node), convertValue(v.im, v.s, to, node), to};
}

// Both operands must already have the same part type: the instructions and the result take theirs
// from l, and r.s is never looked at.
FunctionGenerator::ComplexValue FunctionGenerator::complexArithmetic(int tag, const ComplexValue &l,
                                                                     const ComplexValue &r,
                                                                     NodeIterator node) {
    const Type t = l.s.type;
    Expr at = nodePosition(node);
    // Each step writes a new register, so the parts of l and r can be read again by later steps,
    // as multiplication and division need.
    auto op = [&](BinaryOp f, Reg a, Reg b) {
        Reg d = newRegister();
        (gen().*f)(t, d, a, b, at, 0);
        return d;
    };
    using G = ICI::InstGenerator;
    switch (tag) {
    case IRI::N_PLUS:
    case IRI::N_PLUS_ASSIGN:
        return ComplexValue{op(&G::add, l.re, r.re), op(&G::add, l.im, r.im), l.s};
    case IRI::N_MINUS:
    case IRI::N_MINUS_ASSIGN:
        return ComplexValue{op(&G::sub, l.re, r.re), op(&G::sub, l.im, r.im), l.s};
    case IRI::N_MULT:
    case IRI::N_MULT_ASSIGN:
        // For (1+2i) * (3+4i) the real part is 3 - 8 = -5 and the imaginary part is 4 + 6 = 10.
        return ComplexValue{op(&G::sub, op(&G::mul, l.re, r.re), op(&G::mul, l.im, r.im)),
                            op(&G::add, op(&G::mul, l.re, r.im), op(&G::mul, l.im, r.re)), l.s};
    default: {
        // Both division tags arrive through the default. For (1+2i) / (3+4i) the divisor is 9 + 16
        // = 25, re is 3 + 8 = 11 and im is 6 - 4 = 2, which gives 0.44+0.08i.
        Reg divisor = op(&G::add, op(&G::mul, r.re, r.re), op(&G::mul, r.im, r.im));
        Reg re = op(&G::add, op(&G::mul, l.re, r.re), op(&G::mul, l.im, r.im));
        Reg im = op(&G::sub, op(&G::mul, l.im, r.re), op(&G::mul, l.re, r.im));
        return ComplexValue{op(&G::div, re, divisor), op(&G::div, im, divisor), l.s};
    }
    }
}

// Returns the parts in registers, in the part type the operand itself has. That can differ from
// what the surrounding operation needs, so callers convert the result.
FunctionGenerator::ComplexValue FunctionGenerator::complexValue(NodeIterator node) {
    TypeElem *type = node.type();
    if (!isComplex(type)) {
        // A real or integer operand: its value is the real part.
        TypeHelper::TypeSpec from = typeSpecOf(tt().skipRefs(type));
        Reg value = evaluate(node, edValue).getRegister();
        // A real operand keeps its own type, while an integer goes through double: int 3 becomes
        // the double pair 3 and 0.
        TypeHelper::TypeSpec s = tt().grpREAL(tt().skipRefs(type))
                                     ? from
                                     : typeSpecOf(types().fundamental(IRI::TP_DOUBLE));
        if (s.type != from.type || s.spec != from.spec)
            value = convertValue(value, from, s, node);
        return ComplexValue{value, loadConstant(s, exprs().installNumber("0"), node, false), s};
    }
    TypeHelper::TypeSpec s = complexPart(type);
    switch (node.tag()) {
    case IRI::N_ENCLOSED:
    case IRI::N_UNARY_PLUS:
        return complexValue(node.first());
    case IRI::N_COMMA:
        evaluate(node.first(), edNothing);
        return complexValue(node.second());
    case IRI::N_IMAGINARY_UNIT:
        return ComplexValue{loadConstant(s, exprs().installNumber("0"), node, false),
                            loadConstant(s, exprs().installNumber("1"), node, false), s};
    case IRI::N_TYPE_CONV:
    case IRI::N_STATC_CAST:
        // The source may be real or complex, since complexValue takes both; a real 2 converted to
        // double complex becomes 2+0i.
        return convertComplex(complexValue(node.first()), s, node);
    case IRI::N_QUESTION:
        return complexCondition(node, s);
    case IRI::N_FUN_CALL:
        // A call yields the location of its result, so the parts are loaded from there.
        return loadComplex(convertLValue2Poinetr(evaluate(node, edLocation), node, 0), s, node);
    case IRI::N_PRE_INC:
    case IRI::N_PRE_DEC:
    case IRI::N_POST_INC:
    case IRI::N_POST_DEC: {
        // Only the value is wanted here, so the address is dropped.
        Reg address = 0;
        return complexStep(node, &address);
    }
    case IRI::N_UNARY_MINUS: {
        ComplexValue v = convertComplex(complexValue(node.first()), s, node);
        Reg re = newRegister();
        Reg im = newRegister();
        gen().neg(s.type, re, v.re, nodePosition(node), 0);
        gen().neg(s.type, im, v.im, nodePosition(node), 0);
        return ComplexValue{re, im, s};
    }
    case IRI::N_PLUS:
    case IRI::N_MINUS:
    case IRI::N_MULT:
    case IRI::N_DIVIDE: {
        // The right operand is evaluated first, an order C leaves open. Both are brought to the
        // node's part type, as complexArithmetic requires.
        ComplexValue r = convertComplex(complexValue(node.second()), s, node);
        ComplexValue l = convertComplex(complexValue(node.first()), s, node);
        return complexArithmetic(node.tag(), l, r, node);
    }
    case IRI::N_ASSIGN: {
        // The right side is converted before the store, and the converted pair is also the value
        // of the assignment, so a narrowing shows in both.
        ComplexValue r = convertComplex(complexValue(node.second()), s, node);
        storeComplex(complexAddress(node.first()), r, node);
        return r;
    }
    case IRI::N_PLUS_ASSIGN:
    case IRI::N_MINUS_ASSIGN:
    case IRI::N_MULT_ASSIGN:
    case IRI::N_DIV_ASSIGN: {
        // The right side keeps its own type here, because the type of the operation is chosen only
        // after the left object has been loaded.
        ComplexValue r = complexValue(node.second());
        // The left operand may come converted to the operation's type: the object is below.
        NodeIterator object = node.first();
        // complexAddress accepts only locations, so conversions between complex types are peeled
        // off until the stored object is reached.
        while (object.tag() == IRI::N_TYPE_CONV && isComplex(object.first().type()))
            object = object.first();
        // From here s is the part type of the object and not of the node, so that the load, the
        // final conversion and the store fit the memory.
        s = complexPart(object.type());
        Reg address = complexAddress(object);
        ComplexValue l = loadComplex(address, s, node);
        // The operation is done in the type of both operands' usual conversions.
        TypeHelper::TypeSpec wide = r.s.type > l.s.type ? r.s : l.s;
        // With a float complex object and a double complex right side, the object's parts are
        // widened, the operation is done in double, and the result is narrowed to float for the
        // store.
        ComplexValue v = convertComplex(complexArithmetic(node.tag(), convertComplex(l, wide, node),
                                                          convertComplex(r, wide, node), node),
                                        s, node);
        storeComplex(address, v, node);
        return v;
    }
    default:
        // The front end makes no other complex node (complex types exist only under -Tc99):
        // no command line reaches the stop.
        if (!isLocationTag(node.tag()))
            notAvailable("complex arithmetic (_Complex)");
        return loadComplex(complexAddress(node), s, node);
    }
}

// Gives 1 or 0 in the target type. The larger type code is taken as the wider type, and both sides
// are converted to it before comparing.
Reg FunctionGenerator::complexEquality(ComplexValue l, ComplexValue r, bool equal,
                                       TypeHelper::TypeSpec target, NodeIterator node) {
    TypeHelper::TypeSpec wide = r.s.type > l.s.type ? r.s : l.s;
    l = convertComplex(l, wide, node);
    r = convertComplex(r, wide, node);
    Expr at = nodePosition(node);
    ICI::Block *imaginary = newBlock();
    ICI::Block *same = newBlock();
    ICI::Block *differs = newBlock();
    ICI::Block *join = newBlock();
    Reg test = newRegister();
    gen().compareEQ(wide.type, test, l.re, r.re, at, 0);
    // The imaginary parts are compared only if the real parts are equal. For 1+2i and 1+3i the
    // first test passes and the second goes to differs, which loads 0 for == and 1 for !=.
    branchOn(test, imaginary, differs, at);
    setCurrentBlock(imaginary, NodeIterator(), false, true);
    test = newRegister();
    gen().compareEQ(wide.type, test, l.im, r.im, at, 0);
    branchOn(test, same, differs, at);
    // One register is made for both outcomes: each block loads its own constant into it, so join
    // can use it whichever way control came.
    Reg d = newRegister();
    setCurrentBlock(same, NodeIterator(), false, true);
    gen().loadConst(target.spec, target.type, d, createExpr(equal ? 1 : 0), at, 0);
    setCurrentBlock(join, node, true, false);
    setCurrentBlock(differs, NodeIterator(), false, true);
    gen().loadConst(target.spec, target.type, d, createExpr(equal ? 0 : 1), at, 0);
    setCurrentBlock(join, node, true, true);
    return d;
}

// The result is an int register holding 1 or 0. A comparison node is decided on its two operands,
// and another node on its own value.
Reg FunctionGenerator::complexTruth(NodeIterator node) {
    TypeHelper::TypeSpec truth = typeSpecOf(types().fundamental(IRI::TP_INT));
    if (node.tag() == IRI::N_EQ || node.tag() == IRI::N_NOT_EQ) {
        ComplexValue r = complexValue(node.second());
        ComplexValue l = complexValue(node.first());
        return complexEquality(l, r, node.tag() == IRI::N_EQ, truth, node);
    }
    ComplexValue v = complexValue(node);
    Reg zero = loadConstant(v.s, exprs().installNumber("0"), node, false);
    // Testing for "not equal to 0+0i" gives the truth value: 0+2i yields 1 although its real part
    // is 0. One zero register serves both parts.
    return complexEquality(v, ComplexValue{zero, zero, v.s}, false, truth, node);
}

// Each operand is evaluated in its own block, so only the chosen one runs. Both are converted to
// s, the part type of the whole expression.
FunctionGenerator::ComplexValue FunctionGenerator::complexCondition(NodeIterator node,
                                                                    TypeHelper::TypeSpec s) {
    ICI::Block *yes = newBlock();
    ICI::Block *no = newBlock();
    ICI::Block *join = newBlock();
    branch(node.first(), yes, no);
    // The arms leave their values in different registers, so each copies its pair into these two,
    // which are what the code after join reads.
    ComplexValue merged{newRegister(), newRegister(), s};
    Expr at = nodePosition(node);
    for (auto [operand, block] : {std::pair(node.second(), yes), std::pair(node.third(), no)}) {
        setCurrentBlock(block, NodeIterator(), false, true);
        // The count is raised only around the operand, not around the condition, and lowered again
        // afterwards, so nested conditionals add up correctly.
        ++fullExpression.conditional;
        ComplexValue v = convertComplex(complexValue(operand), s, node);
        --fullExpression.conditional;
        gen().copy(s.type, merged.re, v.re, at, 0);
        gen().copy(s.type, merged.im, v.im, at, 0);
        // Evaluating an operand may leave no current block, and then there is nothing to lead to
        // join.
        if (currentBlock != nullptr)
            setCurrentBlock(join, node, true, false);
    }
    setCurrentBlock(join, NodeIterator(), false, true);
    return merged;
}

Result FunctionGenerator::complexToScalar(NodeIterator node) {
    // The target type decides the path: 0+2i converted to a truth value gives 1, but converted to
    // int gives 0, because only the real part counts there.
    TypeElem *to = tt().skipRefs(node.type());
    TypeHelper::TypeSpec target = typeSpecOf(to);
    if (node.tag() == IRI::N_EQ || node.tag() == IRI::N_NOT_EQ || tt().classBOOL(to)) {
        // Equal when both parts are; a truth value is whether either part is not 0.
        Reg d = complexTruth(node.tag() == IRI::N_EQ || node.tag() == IRI::N_NOT_EQ ? node
                                                                                    : node.first());
        TypeHelper::TypeSpec truth = typeSpecOf(types().fundamental(IRI::TP_INT));
        // complexTruth answers in int, so another target type needs one more conversion.
        if (target.type != truth.type || target.spec != truth.spec)
            d = convertValue(d, truth, target, node);
        return Result(Result::Register{}, d, target);
    }
    // The whole operand is evaluated, side effects included, and the imaginary part is then
    // dropped: 3.5+2i converted to int gives 3.
    ComplexValue v = complexValue(node.first());
    Reg real = v.re;
    if (target.type != v.s.type || target.spec != v.s.spec)
        real = convertValue(real, v.s, target, node);
    return Result(Result::Register{}, real, target);
}

} // namespace QOR::HCG
