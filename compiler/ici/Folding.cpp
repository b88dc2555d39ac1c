// Constant evaluation and folding of operations: the lattice values of an operation's results
// from those of its uses, and the rewrite of an operation with constant uses into a cheaper one.
//
// Every computation on a NUMBER goes through the operand type of the operation, so results have
// the target's widths. A constant that cannot be computed (texts that are not NUMBERs where
// numbers are needed, a zero divisor, a sum that cannot be formed, an operation the type has no
// meaning for) leaves the result varying.

#include "compiler/ici/ExprTab.h"
#include "compiler/ici/HighCode.h"
#include "compiler/ici/OpType.h"

#include <cmath>
#include <cstring>
#include <optional>

namespace QOR::ICI {

// Constants are propagated and operations rewritten here through one vector of lattice values:
// eval receives one value per use in it and overwrites it with the values of the results.
// HighCodeOperation::eval hands the work to an Evaluator, which dispatches on the opcode, and
// falls back to Operation::eval for kinds it does not cover. Its fold first tries a cheaper
// operation in the same list slot, then lets eval compute a constant to load. States are combined
// by meet, where the greater enumerator wins, so the order of the CnsState enumerators carries
// meaning.
CnsState meet(CnsState a, CnsState b) { return a > b ? a : b; }

// Tests one bit by shifting 1 left to it and masking: with bit "7" the mask is 128, so 200 gives
// true and 100 gives false. The shift is done in the given type, so the bit number has to lie
// within its width.
bool checkSignBit(const OpType *type, const std::string &value, const std::string &bit) {
    return !type->isEqual(type->doAnd(type->arithmeticShiftLeft("1", bit), value), "0");
}

// Undefined when some use of a register is undefined, else varying, for every definition.
void Operation::eval(std::vector<CnsValue> &values, ExprTab *, const TypesTable &) const {
    // The state is settled before values is overwritten, because the same vector brings in the
    // uses and takes out the definitions.
    CnsState state = CnsVarying;
    for (int i = 0; i < numUses() && std::size_t(i) < values.size(); ++i)
        if (values[std::size_t(i)].state == CnsUndefined && useReg(i) != 0)
            state = CnsUndefined;
    values.assign(std::size_t(numDefs()), CnsValue{state, 0});
}

bool Operation::fold(std::vector<CnsValue> &, InstGenerator &, OperationList::iterator, ExprTab *,
                     const TypesTable &) {
    return false;
}

namespace HC {

namespace {

// The evaluation of one operation over the use values it was given.
class Evaluator {
public:
    // References and pointers are kept, not copies, so the operation, the values and the tables
    // must outlive the evaluator, and a change to the vector shows at once in what s, k and use
    // return.
    Evaluator(const Operation &operation, const std::vector<CnsValue> &values, ExprTab *table,
              const TypesTable &types)
        : op_(operation), values_(values), table_(table), types_(types) {}

    // The result of the kinds with their own evaluation; none for the others.
    std::optional<CnsValue> evaluate() const;

    // A use beyond the given values counts as undefined, which lets fold ask for s(1) of an
    // operation with a single use.
    CnsState s(int i) const {
        return std::size_t(i) < values_.size() ? values_[std::size_t(i)].state : CnsUndefined;
    }
    Expr k(int i) const {
        return std::size_t(i) < values_.size() ? values_[std::size_t(i)].value : 0;
    }
    CnsValue use(int i) const {
        return std::size_t(i) < values_.size() ? values_[std::size_t(i)] : CnsValue{};
    }
    // Constant operand i, none where the operation has fewer.
    Expr c(int i) const { return i < op_.numConsts() ? op_.constExpr(i) : 0; }
    const OpType *type(Type t) const {
        return t != 0 && t < types_.getNumTypes() ? types_.getType(t) : nullptr;
    }
    const OpType *resultType() const { return type(op_.getDefType(0)); }
    bool isNumber(Expr e) const { return e != 0 && table_->isNumber(e); }
    std::string text(Expr e) const { return table_->getString(e); }
    bool isNumberText(Expr e, const char *wanted) const {
        return isNumber(e) && std::strcmp(table_->getString(e), wanted) == 0;
    }
    bool isZero(const OpType *t, Expr e) const {
        return t != nullptr && isNumber(e) && t->isEqual(text(e), t->makeConst(0));
    }
    // The NUMBER of a computed text; an empty text (no meaning in the type) is none.
    CnsValue number(const std::string &result) const {
        if (result.empty())
            return varying();
        return constant(table_->installNumber(result.c_str()));
    }

private:
    CnsValue sum(Expr a, Expr b) const;
    CnsValue binary(CnsState combined, Expr b) const;
    CnsValue unary() const;
    CnsValue shift() const;
    CnsValue compare() const;
    CnsValue convert() const;
    CnsValue branch() const;

    const Operation &op_;
    const std::vector<CnsValue> &values_;
    ExprTab *table_;
    const TypesTable &types_;
};

CnsValue Evaluator::sum(Expr a, Expr b) const {
    const OpType *t = resultType();
    if (t == nullptr)
        return varying();
    return constant(table_->calculateSum(a, b, t));
}

// The arithmetic and bitwise kinds of two operands, the second being b.
CnsValue Evaluator::binary(CnsState combined, Expr b) const {
    if (combined != CnsConstant)
        return ofState(combined);
    const OpType *t = resultType();
    Expr a = k(0);
    unsigned short opcode = op_.getOpcode();
    // Additions leave before the NUMBER test below, since calculateSum takes expressions and may
    // be given operands that are not NUMBERs.
    if (opcode == opADD || opcode == opADDI)
        return sum(a, b);
    if (t == nullptr || !isNumber(a) || !isNumber(b))
        return varying();
    std::string x = text(a), y = text(b);
    switch (opcode) {
    case opSUB:
    case opSUBI: {
        // A difference is formed as a sum with the negated second operand: 10 - 3 becomes 10 + -3
        // and gives 7. An empty text means the type has no negation.
        std::string negated = t->neg(y);
        if (negated.empty())
            return varying();
        return sum(a, table_->installNumber(negated.c_str()));
    }
    case opMUL:
    case opMULI:
        return number(t->mul(x, y));
    case opDIV:
    case opDIVI:
    case opMOD:
    case opMODI:
        if (isZero(t, b))
            return varying();
        return number(opcode == opDIV || opcode == opDIVI ? t->div(x, y) : t->mod(x, y));
    case opAND:
    case opANDI:
        return number(t->doAnd(x, y));
    case opOR:
    case opORI:
        return number(t->doOr(x, y));
    default:
        return number(t->doXor(x, y));
    }
}

CnsValue Evaluator::unary() const {
    if (s(0) != CnsConstant)
        return ofState(s(0));
    const OpType *t = resultType();
    if (t == nullptr || !isNumber(k(0)))
        return varying();
    return number(op_.getOpcode() == opNEG ? t->neg(text(k(0))) : t->doNot(text(k(0))));
}

CnsValue Evaluator::shift() const {
    // The amount is a second use in the register forms and c(0) in the immediate forms. An
    // immediate amount counts as constant, so the state then depends on the shifted value alone.
    bool registerAmount = op_.numUses() >= 2;
    CnsState amountState = registerAmount ? s(1) : CnsConstant;
    Expr amount = registerAmount ? k(1) : c(0);
    CnsState combined = registerAmount ? meet(s(0), s(1)) : s(0);
    const OpType *t = resultType();
    unsigned short opcode = op_.getOpcode();
    if (combined == CnsConstant && t != nullptr && isNumber(k(0)) && isNumber(amount)) {
        std::string x = text(k(0)), y = text(amount);
        switch (opcode) {
        case opLSL:
        case opLSLI:
            return number(t->logicalShiftLeft(x, y));
        case opLSR:
        case opLSRI:
            return number(t->logicalShiftRight(x, y));
        case opASR:
        case opASRI:
            return number(t->arithmeticShiftRight(x, y));
        default:
            return number(t->arithmeticShiftLeft(x, y));
        }
    }
    // The state says constant but no value could be computed, for example from a label, so it must
    // not be returned as it is.
    if (combined == CnsConstant)
        combined = CnsVarying;
    // Some values do not depend on the amount: 0 stays 0 in any shift, and -1 stays -1 in an
    // arithmetic right shift, which fills with the sign bit.
    if (s(0) == CnsConstant) {
        if (isNumberText(k(0), "0"))
            return constant(k(0));
        if (isNumberText(k(0), "-1") && (opcode == opASR || opcode == opASRI))
            return constant(k(0));
    } else if (amountState == CnsConstant && t != nullptr && isNumber(amount) &&
               t->isGreat(text(amount), t->makeConst(t->typeBitSize() - 1))) {
        return constant(table_->installNumber("0"));
    }
    return ofState(combined);
}

// A label, frame slot or sum compared with the NUMBER 0 stands for 1 (an address is never 0),
// each operand where it stands; equal expressions stand for 1 and 1.
CnsValue Evaluator::compare() const {
    CnsState combined = meet(s(0), s(1));
    if (combined != CnsConstant)
        return ofState(combined);
    // The range test relies on opEQ to opGT being consecutive enumerators. These kinds give
    // varying even for two constant operands.
    unsigned short opcode = op_.getOpcode();
    if (opcode >= opEQ && opcode <= opGT)
        return varying();
    std::string x, y;
    Expr a = k(0), b = k(1);
    if (isNumber(a) && isNumber(b)) {
        x = text(a);
        y = text(b);
    } else if (a == b) {
        x = y = "1";
    } else if (isNumberText(a, "0") || isNumberText(b, "0")) {
        // A label against 0 becomes 1 against 0, so CMPne and CMPgt hold; with the 0 on the left
        // it is 0 against 1 and CMPlt holds.
        x = isNumber(a) ? "0" : "1";
        y = isNumber(b) ? "0" : "1";
    } else {
        return varying();
    }
    // The comparison runs in the type of the operands, not of the result, because signedness and
    // width decide the order of two values.
    const OpType *t = type(op_.getUseType(0));
    if (t == nullptr)
        return varying();
    bool holds = false;
    switch (opcode) {
    case opCMPeq:
        holds = t->isEqual(x, y);
        break;
    case opCMPne:
        holds = t->isNotEqual(x, y);
        break;
    case opCMPle:
        holds = t->isLessEqual(x, y);
        break;
    case opCMPge:
        holds = t->isGreatEqual(x, y);
        break;
    case opCMPlt:
        holds = t->isLess(x, y);
        break;
    case opCMPgt:
        holds = t->isGreat(x, y);
        break;
    default: // CMP, three-way
        // Gives the value that branch reads: 3 against 5 yields -1, which takes BRlt, BRle and
        // BRne and leaves BRge, BRgt and BReq untaken.
        return constant(table_->installNumber(t->isEqual(x, y)   ? "0"
                                              : t->isGreat(x, y) ? "1"
                                                                 : "-1"));
    }
    return constant(table_->installNumber(holds ? "1" : "0"));
}

CnsValue Evaluator::convert() const {
    if (s(0) != CnsConstant)
        return use(0);
    const OpType *from = type(op_.listElem(1, 0));
    const OpType *to = type(op_.getDefType());
    if (from == nullptr || to == nullptr || !from->isArithmetic() || !to->isArithmetic() ||
        op_.getMemSpec() != 0)
        return varying();
    Expr value = k(0);
    // If either side is floating, OpTypeFloat converts: the source type does float to integer,
    // given the target's sign and width, and the target type does integer to float.
    if (from->isFloat() || to->isFloat()) {
        if (!isNumber(value))
            return varying();
        std::string x = text(value);
        auto *floatFrom = dynamic_cast<const OpTypeFloat *>(from);
        auto *floatTo = dynamic_cast<const OpTypeFloat *>(to);
        if (floatFrom != nullptr && floatTo != nullptr)
            return number(floatTo->convertFloatToFloat(x, floatFrom->isDouble()));
        if (floatFrom != nullptr)
            return number(floatFrom->convertFloatToInteger(x, to->isSigned(), to->typeBitSize()));
        if (floatTo != nullptr)
            return number(floatTo->convertIntegerToFloat(x, from->isSigned(), 0));
        return varying();
    }
    int sb = from->typeBitSize(), db = to->typeBitSize();
    bool sameSign = from->isSigned() == to->isSigned();
    // Each source value fits the target unchanged, so the expression is passed on and may even be
    // a label. In unsigned 8 to signed 16 bits, 200 stays 200.
    if ((sameSign && db >= sb) || (db > sb && to->isSigned()))
        return constant(value);
    if (!isNumber(value))
        return varying();
    std::string x = text(value);
    // Either the widths are equal and the signs differ, or a signed value goes to a wider unsigned
    // type. With the sign bit set, complementing in the source type and again in the target type
    // carries the bits over: signed 8-bit -1 becomes 0 and then 65535 in unsigned 16 bits, and
    // unsigned 8-bit 200 becomes 55 and then -56 in signed 8 bits.
    if (db == sb || (db > sb && from->isSigned())) {
        if (checkSignBit(from, x, std::to_string(sb - 1)))
            x = to->doNot(from->doNot(x));
        return number(x);
    }
    // Narrower.
    if (checkSignBit(from, x, std::to_string(db - 1)))
        x = to->doNot(from->reduce(from->doNot(x), db));
    else
        x = from->reduce(x, db);
    return number(x);
}

CnsValue Evaluator::branch() const {
    if (s(0) != CnsConstant)
        return use(0);
    Expr value = k(0);
    unsigned short opcode = op_.getOpcode();
    if (opcode == opJMPT) {
        // Cases are matched by expression handle. The search for the default, whose case value is
        // 0, is a separate loop, so that a default placed ahead of the matching case does not hide
        // it.
        for (int i = 0; i < op_.firstListSize(); ++i)
            if (op_.listElem(1, i) == value)
                return constant(c(i));
        for (int i = 0; i < op_.firstListSize(); ++i)
            if (op_.listElem(1, i) == 0)
                return constant(c(i));
        // No case and no default: the target is not known, and a jump to the index would be
        // no jump at all.
        return varying();
    }
    // The conditional kinds read the value as the outcome of a three-way compare: -1 for less, 0
    // for equal, 1 for greater. BR takes 1 as true, as the two-way compares deliver it.
    bool zero = isNumberText(value, "0"), one = isNumberText(value, "1"),
         minusOne = isNumberText(value, "-1");
    bool taken = false;
    switch (opcode) {
    case opBR:
        taken = one;
        break;
    case opBReq:
        taken = zero;
        break;
    case opBRne:
        taken = !zero;
        break;
    case opBRle:
        taken = !one;
        break;
    case opBRge:
        taken = !minusOne;
        break;
    case opBRlt:
        taken = minusOne;
        break;
    default: // BRgt
        taken = one;
        break;
    }
    // The constants stand in the order in which BranchOperation stores them, the taken label
    // first.
    return constant(c(taken ? 0 : 1));
}

std::optional<CnsValue> Evaluator::evaluate() const {
    switch (op_.getOpcode()) {
    case opADD:
    case opSUB:
    case opMUL:
    case opDIV:
    case opMOD:
    case opAND:
    case opOR:
    case opXOR:
        return binary(meet(s(0), s(1)), k(1));
    case opADDI:
    case opSUBI:
    case opMULI:
    case opDIVI:
    case opMODI:
    case opANDI:
    case opORI:
    case opXORI:
        return binary(s(0), c(0));
    case opNEG:
    case opNOT:
        return unary();
    case opLSL:
    case opLSLI:
    case opLSR:
    case opLSRI:
    case opASR:
    case opASRI:
    case opASL:
    case opASLI:
        return shift();
    case opCMP:
    case opEQ:
    case opNE:
    case opLE:
    case opGE:
    case opLT:
    case opGT:
    case opCMPeq:
    case opCMPne:
    case opCMPle:
    case opCMPge:
    case opCMPlt:
    case opCMPgt:
        return compare();
    case opCOPY:
        return use(0);
    case opCONV:
        return convert();
    case opLDI:
    case opJMPl:
        return constant(c(0));
    case opBR:
    case opBReq:
    case opBRne:
    case opBRle:
    case opBRge:
    case opBRlt:
    case opBRgt:
    case opJMPT:
        return branch();
    default:
        return std::nullopt;
    }
}

// A zero that may be dropped from x + k (or x - k): for floating types only the zero whose sum
// with every x, -0.0 among them, is x: -0.0 for an addition, +0.0 for a subtraction.
bool isNeutralZero(const Evaluator &e, const OpType *t, Expr k, bool subtraction) {
    if (!e.isZero(t, k))
        return false;
    if (!t->isFloat())
        return true;
    // isZero goes by equality, under which -0.0 and +0.0 are alike, so the sign bit has to
    // separate them. Adding +0.0 is not neutral, as -0.0 + +0.0 gives +0.0.
    return std::signbit(OpTypeFloat::Value(e.text(k))) != subtraction;
}

} // namespace

void HighCodeOperation::eval(std::vector<CnsValue> &values, ExprTab *table,
                             const TypesTable &types) const {
    // The evaluator reads values by reference, so its result is held in a copy before assign
    // overwrites the vector. Without a result the vector is untouched and the base rule can still
    // read the uses.
    std::optional<CnsValue> result = Evaluator(*this, values, table, types).evaluate();
    if (result)
        values.assign(1, *result);
    else
        Operation::eval(values, table, types);
}

// Returns true when the operation was replaced in its slot or a constant load was requested. Once
// the generic rule at the end has run, values holds results instead of uses, even when false comes
// back; the cases above it leave the vector as it was.
bool HighCodeOperation::fold(std::vector<CnsValue> &values, InstGenerator &generator,
                             OperationList::iterator position, ExprTab *table,
                             const TypesTable &types) {
    MMF::Arena &arena = *generator.getInstrArena();
    Evaluator e(*this, values, table, types);
    const OpType *t = e.resultType();
    Expr src = getSourceLine();
    unsigned comment = getComment();
    Type type = getDefType();
    auto replace = [&](Operation *replacement) {
        *position = replacement;
        return true;
    };
    auto loadZero = [&] {
        return replace(new (arena) LoadOperation(arena, src, 0, type, defReg(0),
                                                 table->installNumber("0"), comment));
    };
    bool c0 = e.s(0) == CnsConstant, c1 = e.s(1) == CnsConstant;
    bool twoUses = numUses() >= 2;
    // Two constant uses give false as well, so such operations reach the generic rule and are
    // computed outright.
    bool exactlyOne = twoUses && c0 != c1;
    // The constant and the register of the other use, when exactly one use is constant.
    Expr k = c0 ? e.k(0) : e.k(1);
    Reg r = !twoUses ? 0 : c0 ? useReg(1) : useReg(0);
    unsigned short opcode = getOpcode();
    switch (opcode) {
    case opADD:
        if (!exactlyOne || t == nullptr)
            break;
        if (isNeutralZero(e, t, k, false))
            return replace(new (arena) ConvertOperation(arena, src, type, defReg(0), r, comment));
        return replace(new (arena)
                           AddOperation(arena, src, type, defReg(0), r, ConstOperand{k}, comment));
    case opSUB:
        // Order matters in a subtraction: x - 5 has the immediate form SUBI, while 5 - x is left
        // as it is.
        if (!twoUses || c0 || !c1 || t == nullptr)
            break;
        if (isNeutralZero(e, t, e.k(1), true))
            return replace(new (arena)
                               ConvertOperation(arena, src, type, defReg(0), useReg(0), comment));
        return replace(new (arena) SubOperation(arena, src, type, defReg(0), useReg(0),
                                                ConstOperand{e.k(1)}, comment));
    case opMUL:
        if (!exactlyOne)
            break;
        return replace(new (arena)
                           MulOperation(arena, src, type, defReg(0), r, ConstOperand{k}, comment));
    case opDIV:
    case opMOD:
        if (!twoUses || c0 || !c1)
            break;
        return replace(new (arena) DivOperation(arena, src, opcode == opDIV ? opDIVI : opMODI, type,
                                                defReg(0), useReg(0), e.k(1), comment));
    case opAND:
        if (!exactlyOne)
            break;
        if (e.isZero(t, k))
            return loadZero();
        return replace(new (arena)
                           BitOperation(arena, src, opANDI, type, defReg(0), r, k, comment));
    case opOR:
    case opXOR:
        if (!exactlyOne)
            break;
        if (e.isZero(t, k))
            return replace(new (arena) ConvertOperation(arena, src, type, defReg(0), r, comment));
        return replace(new (arena) BitOperation(arena, src, opcode == opOR ? opORI : opXORI, type,
                                                defReg(0), r, k, comment));
    case opLSL:
    case opLSR:
    case opASR:
    case opASL: {
        if (!twoUses || c0 || !c1)
            break;
        Expr amount = e.k(1);
        // An amount of at least the type's width shifts out every bit: in 32 bits, 32 is greater
        // than 31 and the result is 0. ASR is exempt because it fills with the sign bit, which
        // gives -1 for a negative value.
        if (opcode != opASR && t != nullptr && e.isNumber(amount) &&
            t->isGreat(e.text(amount), t->makeConst(t->typeBitSize() - 1)))
            return loadZero();
        unsigned short immediate = opcode == opLSL   ? opLSLI
                                   : opcode == opLSR ? opLSRI
                                   : opcode == opASR ? opASRI
                                                     : opASLI;
        return replace(new (arena) ShiftOperation(arena, src, immediate, type, defReg(0), useReg(0),
                                                  listElem(1, 0), amount, comment));
    }
    case opLDrr:
        if (!twoUses || !c1)
            return false;
        return replace(new (arena) LoadOperation(arena, src, getMemSpec(), type, defReg(0),
                                                 useReg(0), e.k(1), comment, listElem(1, 0)));
    case opSTrr:
        // The index of a store is its third use, after the value and the base; when constant, it
        // becomes the offset of an STor.
        if (numUses() < 3 || e.s(2) != CnsConstant)
            return false;
        return replace(new (arena) StoreOperation(arena, src, getMemSpec(), type, useReg(0),
                                                  useReg(1), e.k(2), comment, listElem(1, 0)));
    case opBR:
    case opBReq:
    case opBRne:
    case opBRle:
    case opBRge:
    case opBRlt:
    case opBRgt:
    case opJMPT: {
        // Evaluates a copy, so values still describes the uses if no target is found and the
        // branch stays.
        std::vector<CnsValue> result = values;
        eval(result, table, types);
        if (result.size() != 1 || result[0].state != CnsConstant)
            return false;
        // The mark is cleared on the branch that leaves the list; the new jump takes its own from
        // the opcode table.
        setCritical(false);
        return replace(new (arena) JumpOperation(arena, src, result[0].value, comment));
    }
    // An LDI evaluates to its own constant, so the generic rule would request another load and
    // report a change each time.
    case opLDI:
    case opSTor:
    case opLDor:
    case opJMPl:
        return false;
    default:
        break;
    }

    // The generic rule: a single constant result is loaded after the instruction.
    eval(values, table, types);
    if (values.size() != 1 || values[0].state != CnsConstant || numDefs() < 1)
        return false;
    Type loadType = getDefType(0);
    Expr value = values[0].value;
    // For a negative value the types 2, 4 and 6 are replaced by the one just below, so 4 loads as
    // 3. The change affects the load alone; the operation keeps its type.
    if (table->isNumber(value) && table->getString(value)[0] == '-' &&
        (loadType == 2 || loadType == 4 || loadType == 6))
        loadType -= 1;
    // The original operation stays in the list: position is not written here, and both it and the
    // load define defReg(0).
    generator.loadConst(getMemSpec(), loadType, defReg(0), value, src, comment);
    return true;
}

} // namespace HC

} // namespace QOR::ICI
