// The operators that work on locations: address, indirection, member selection (bit-fields
// included), increment and decrement, compound assignment; and negation and complement.
// A bit-field's location carries a memory spec with its width and bit offset, through which the
// back end extracts and inserts the bits.

#include "compiler/hcg/FunctionGenerator.h"

#include "compiler/ici/OpType.h"
#include "compiler/ici/ProcessorSpecific.h"

namespace QOR::HCG {

using IRI::SmallObject;
using IRI::TypeElem;

namespace {

bool sameType(AllTTT &t, TypeElem *a, TypeElem *b) {
    return t.eqTypesTTT(t.delQuals(a), t.delQuals(b)) != 0;
}

Result byDirection(FunctionGenerator::EvaluateDirectionE kind, Result value, Result location) {
    switch (kind) {
    case FunctionGenerator::edValue:
        return value;
    case FunctionGenerator::edLocation:
        return location;
    default:
        return Result();
    }
}

// Whether a bit-field of the type reads back with its sign: an enumeration's field does only when
// one of its enumerators is negative, so that a field wide enough for the values keeps them all.
bool signedField(AllTTT &t, TypeElem *type, bool placementSigned) {
    if (!placementSigned || t.NUM(type, true) != IRI::TT_ENUM)
        return placementSigned;
    for (SmallObject *c = t.getEnumFirst(t.OBJ(type));
         c != nullptr && t.getObMode(c) == IRI::ObEnumConst; c = t.getEnumConstNext(c))
        if (t.getEnumConstValue(c) < 0)
            return true;
    return false;
}

} // namespace

bool FunctionGenerator::savesBits(const Result &location) const {
    if (location.spec() == 0)
        return false;
    const ICI::MemorySpec *spec =
        highCodeGenerator->processor().getMemorySpecTable()->getSpec(location.spec());
    return spec != nullptr && spec->needSaveBits();
}

Reg FunctionGenerator::loadConstant(TypeHelper::TypeSpec s, Expr value, NodeIterator node,
                                    bool track) {
    Reg r = newRegister();
    ICI::InstIterator made = gen().loadConst(s.spec, s.type, r, value, nodePosition(node), 0);
    if (track)
        dbgInsert(made, true);
    return r;
}

Reg FunctionGenerator::convertValue(Reg value, TypeHelper::TypeSpec from, TypeHelper::TypeSpec to,
                                    NodeIterator node) {
    Reg r = newRegister();
    dbgInsert(
        gen().convertSpec(to.spec, to.type, r, value, from.type, from.spec, nodePosition(node), 0),
        true);
    return r;
}

int FunctionGenerator::sizeOf(TypeElem *type) const {
    return types().getPlacement(type, types().getMemSpec(type)).size;
}

Reg FunctionGenerator::scaleOf(TypeElem *type, TypeHelper::TypeSpec s, NodeIterator node,
                               bool track) {
    if (!hasVariableSize(type)) {
        const int size = sizeOf(type);
        return size == 1 ? 0 : loadConstant(s, createExpr(unsigned(size)), node, track);
    }
    TypeHelper::TypeSpec u = typeSpecOf(types().fundamental(IRI::TP_UINT));
    Reg size = variableSize(type, node);
    return s.type == u.type && s.spec == u.spec ? size : convertValue(size, u, s, node);
}

Result FunctionGenerator::evaluateAddress(NodeIterator node) {
    TypeHelper::TypeSpec s = types().getRValueTypeSpec(node.type(), 0);
    NodeIterator operand = node.first();
    Reg address;
    if (operand.tag() == IRI::N_QUAL_NAME &&
        tt().NUM(tt().skipRefs(node.type()), true) == IRI::TT_PTRMEMB)
        address = memberPointerAddress(node);
    else
        address = convertLValue2Poinetr(evaluate(operand, edLocation), node, 0);
    return Result(Result::Register{}, address, s);
}

Result FunctionGenerator::evaluateIndirection(NodeIterator node) {
    NodeIterator operand = node.first();
    Reg p = evaluate(operand, edValue).getRegister();
    TypeElem *t = node.type();
    TypeHelper::TypeSpec s = types().getRValueTypeSpec(t, types().getMemSpec(t));
    TypeElem *pointee = tt().nextCode(tt().skipRefs(operand.type()), true, true);
    if (pointee != nullptr && tt().grpFUNC(pointee))
        return Result(Result::Register{}, p, s);
    return Result(Result::RegOffset{}, p, 0, s);
}

Result FunctionGenerator::evaluateUnOp(NodeIterator node, UnaryOp op) {
    Reg r = evaluate(node.first(), edValue).getRegister();
    TypeHelper::TypeSpec s = typeSpecOf(tt().skipRefs(node.type()));
    Reg d = newRegister();
    dbgInsert((gen().*op)(s.type, d, r, nodePosition(node), 0), true);
    return Result(Result::Register{}, d, s);
}

Result FunctionGenerator::evaluatePredPostOp(NodeIterator node, EvaluateDirection direction,
                                             BinaryOp op, bool prefix) {
    dbgBegVar(dbgResolve(node));
    NodeIterator operand = node.first();
    Result l = evaluate(operand, edLocation);
    TypeElem *t = tt().skipRefs(operand.type());
    TypeHelper::TypeSpec s = typeSpecOf(t);
    Reg old = 0;
    Reg v;
    if (!tt().classBOOL(t)) {
        old = convertResult(l, node, edValue).getRegister();
        TypeElem *u = tt().NUM(t, true) == IRI::TT_FUND ? types().integralPromotion(t) : t;
        TypeHelper::TypeSpec su = typeSpecOf(u);
        bool promoted = !sameType(tt(), u, t);
        Reg value = promoted ? convertValue(old, s, su, node) : old;
        Reg stepRegister = tt().NUM(u, true) == IRI::TT_POINTER
                               ? scaleOf(tt().nextCode(u, true, true), su, node)
                               : 0;
        if (stepRegister == 0)
            stepRegister = loadConstant(su, createExpr(1), node);
        v = newRegister();
        dbgInsert((gen().*op)(su.type, v, value, stepRegister, nodePosition(node), 0), true);
        if (promoted)
            v = convertValue(v, su, s, node);
    } else {
        // A bool steps to true by an increment; a decrement (C's) flips it, 1 - old.
        bool increment = node.tag() == IRI::N_PRE_INC || node.tag() == IRI::N_POST_INC;
        if (!increment || (!prefix && EvaluateDirectionE(direction) == edValue))
            old = convertResult(l, node, edValue).getRegister();
        v = loadConstant(s, createExpr(1), node);
        if (!increment) {
            Reg flipped = newRegister();
            dbgInsert(gen().sub(s.type, flipped, v, old, nodePosition(node), 0), true);
            v = flipped;
        }
    }
    storeValue(l, v, node, tt().isVolat(t));
    dbgEndVar();
    return byDirection(direction, Result(Result::Register{}, prefix ? v : old, s.type, 0), l);
}

FunctionGenerator::CompoundOperands FunctionGenerator::compoundOperands(NodeIterator node) {
    dbgBegVar(dbgResolve(node));
    CompoundOperands o;
    o.right = evaluate(node.second(), edValue).getRegister();
    o.location = evaluate(node.first(), edLocation);
    o.value = convertResult(o.location, node, edValue).getRegister();
    o.leftType = tt().skipRefs(node.first().type());
    return o;
}

Result FunctionGenerator::storeCompound(NodeIterator node, EvaluateDirection direction,
                                        const CompoundOperands &o, Reg value) {
    bool isVolatile = tt().isVolat(o.leftType);
    storeValue(o.location, value, node, isVolatile);
    dbgEndVar();
    // The value of a volatile object or a bit-field is read back from its location.
    if (isVolatile || savesBits(o.location))
        direction = EvaluateDirection(edLocation);
    return byDirection(direction, Result(Result::Register{}, value, typeSpecOf(o.leftType)),
                       o.location);
}

Result FunctionGenerator::evaluateAssignShiftOp(NodeIterator node, EvaluateDirection direction,
                                                ShiftOp op) {
    CompoundOperands o = compoundOperands(node);
    TypeElem *ot = node.reserveType() != nullptr ? node.reserveType() : o.leftType;
    TypeHelper::TypeSpec sl = typeSpecOf(o.leftType);
    TypeHelper::TypeSpec so = typeSpecOf(ot);
    TypeHelper::TypeSpec sc = typeSpecOf(tt().skipRefs(node.second().type()));
    bool differs = !sameType(tt(), ot, o.leftType);
    Reg x = differs ? convertValue(o.value, sl, so, node) : o.value;
    Reg v = newRegister();
    dbgInsert((gen().*op)(so.type, v, x, sc.type, o.right, nodePosition(node), 0), true);
    if (differs)
        v = convertValue(v, so, sl, node);
    return storeCompound(node, direction, o, v);
}

Result FunctionGenerator::evaluateAssignOp(NodeIterator node, EvaluateDirection direction,
                                           BinaryOp op) {
    CompoundOperands o = compoundOperands(node);
    TypeElem *lt = o.leftType;
    TypeHelper::TypeSpec sl = typeSpecOf(lt);
    Reg x = o.value;
    Reg y = o.right;
    Reg v = newRegister();
    Expr at = nodePosition(node);
    if (tt().NUM(lt, true) == IRI::TT_POINTER) {
        TypeHelper::TypeSpec sy = typeSpecOf(tt().skipRefs(node.second().type()));
        TypeHelper::TypeSpec sp = typeSpecOf(lt);
        if (Reg size = scaleOf(tt().nextCode(lt, true, true), sy, node)) {
            Reg scaled = newRegister();
            dbgInsert(gen().mul(sy.type, scaled, y, size, at, 0), true);
            y = scaled;
        }
        Reg converted = newRegister();
        dbgInsert(gen().convert(sp.spec, sp.type, converted, y, sy.type, at, 0), true);
        dbgInsert((gen().*op)(sp.type, v, x, converted, at, 0), true);
    } else {
        TypeElem *ot = node.reserveType() != nullptr ? node.reserveType() : lt;
        TypeHelper::TypeSpec so = typeSpecOf(ot);
        bool differs = !sameType(tt(), ot, lt);
        if (differs)
            x = convertValue(x, sl, so, node);
        dbgInsert((gen().*op)(so.type, v, x, y, at, 0), true);
        if (differs)
            v = convertValue(v, so, sl, node);
    }
    return storeCompound(node, direction, o, v);
}

Result FunctionGenerator::evaluateSelector(NodeIterator node, EvaluateDirection direction) {
    TempVariable *temporary = direction.target();
    NodeIterator objectNode = node.first();
    SmallObject *member = node.third().semanticObject();
    bool hasObject = static_cast<IRI::Node *>(objectNode) != nullptr;
    Result base;
    if (node.tag() == IRI::N_INDR_PTR || (node.tag() == IRI::N_QUAL_NAME && hasObject)) {
        Reg p = evaluate(objectNode, edValue).getRegister();
        TypeElem *pointer = tt().skipRefs(objectNode.type());
        base = Result(Result::RegOffset{}, p, 0, typeSpecOf(pointer));
    } else if (node.tag() == IRI::N_DIR_PTR) {
        base = evaluate(objectNode, EvaluateDirection(edLocation, temporary));
    }
    int kind = int(tt().getObMode(member));
    bool isBitField = kind == IRI::ObBitField;
    // A named constant initialised in its class and defined nowhere has no storage: a selection
    // that reads it reads its value.
    bool valueOnly =
        kind == IRI::ObEnumConst || (kind == IRI::ObCnst && tt().getObBackRef(member) == nullptr &&
                                     EvaluateDirectionE(direction) != edLocation);
    if (!isBitField && !(kind == IRI::ObVarMemb && tt().getStorage(member) != IRI::ST_STATIC))
        return evaluateDataRef(node.third(), valueOnly ? edValue : edLocation);

    int bits = isBitField ? int(tt().getBitFieldUnitOffset(member)) : int(tt().getOffset(member));
    int charBit = types().getCharBit(functionSpace());
    Expr offset = createExpr(unsigned(bits / (charBit > 0 ? charBit : 1)));
    TypeElem *memberType = tt().getType(member);
    int m = types().getMemSpec(memberType);
    TypeHelper::TypeSpec s = types().getRValueTypeSpec(node.type(), m);
    if (isBitField) {
        TypeHelper::Placement p = types().getPlacement(memberType, m);
        ICI::MemorySpec spec(
            p.size, int(tt().getBitFieldSize(member)), int(tt().getBitFieldOffset(member)) - bits,
            signedField(tt(), tt().delQuals(memberType), p.isSigned), true, true, m);
        s.spec = highCodeGenerator->processor().getMemorySpecTable()->installSpec(spec);
    }
    Expr at = nodePosition(node);
    Result location;
    if (base.kind() == Result::kRegOffset && base.getOffset() != 0) {
        Reg memberOffset = loadConstant(base.typeSpec(), offset, node, false);
        checkAddressOfVariable(base.getOffset());
        Reg baseOffset = loadConstant(base.typeSpec(), base.getOffset(), node, false);
        Reg sum = newRegister();
        gen().add(base.type(), sum, memberOffset, baseOffset, at, 0);
        location = base.getRegister() != 0 ? Result(Result::RegReg{}, base.getRegister(), sum, s)
                                           : Result(Result::RegOffset{}, sum, 0, s);
    } else if (base.kind() == Result::kRegOffset) {
        location = Result(Result::RegOffset{}, base.getRegister(), offset, s);
    } else if (base.kind() == Result::kRegReg) {
        Reg memberOffset = loadConstant(base.typeSpec(), offset, node, false);
        Reg sum = newRegister();
        gen().add(base.type(), sum, memberOffset, base.getIndex(), at, 0);
        location = Result(Result::RegReg{}, base.getRegister(), sum, s);
    } else {
        location = base;
        location.setTypeSpec(s);
    }
    IRI::TypeTag tag = tt().NUM(memberType, true);
    if (tag == IRI::TT_REFERENCE || tag == IRI::TT_RREFERENCE)
        location = dereferenceResult(location, node);
    return location;
}

} // namespace QOR::HCG
