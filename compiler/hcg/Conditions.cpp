// Conditions turned into control flow: comparisons and the truth of a value as two-way
// branches, && and || and ! as branches between blocks, the value of a condition, the
// conditional operator and the do-while statement.

#include "compiler/hcg/FunctionGenerator.h"

#include "compiler/base/kernel/Unavailable.h"

namespace QOR::HCG {

using ICI::Block;
using IRI::TypeElem;

void FunctionGenerator::branchOn(Reg test, ICI::Block *whenTrue, ICI::Block *whenFalse, Expr at) {
    gen().branch(test, whenTrue->getFirstLabel(), whenFalse->getFirstLabel(), at, 0);
    function->getCFG()->addEdge(currentBlock, whenTrue, ICI::edgeNormal);
    function->getCFG()->addEdge(currentBlock, whenFalse, ICI::edgeNormal);
}

void FunctionGenerator::branchOnNotNull(TypeHelper::TypeSpec spec, Reg pointer, Block *&whenSet,
                                        Block *&whenNull, NodeIterator node, Expr at) {
    Reg zero = loadConstant(spec, createExpr(0), node);
    Reg notNull = newRegister();
    dbgInsert(gen().compareNE(spec.type, notNull, pointer, zero, at, 0), false);
    whenSet = newBlock();
    whenNull = newBlock();
    branchOn(notNull, whenSet, whenNull, at);
    setCurrentBlock(whenSet, node, false, true);
}

void FunctionGenerator::branch(NodeIterator node, Block *whenTrue, Block *whenFalse) {
    using G = ICI::InstGenerator;
    const bool comparison = node.tag() == IRI::N_EQ || node.tag() == IRI::N_NOT_EQ;
    if (isComplex(node.type()) ||
        (comparison && (isComplex(node.first().type()) || isComplex(node.second().type())))) {
        Reg truth = complexTruth(node);
        Expr at = nodePosition(node);
        TypeHelper::TypeSpec s = typeSpecOf(types().fundamental(IRI::TP_INT));
        Reg zero = loadConstant(s, createExpr(0), node, false);
        Reg test = newRegister();
        gen().compareNE(s.type, test, truth, zero, at, 0);
        branchOn(test, whenTrue, whenFalse, at);
        setCurrentBlock(nullptr, NodeIterator(), false, false);
        return;
    }
    switch (node.tag()) {
    case IRI::N_NEGATION:
        return branch(node.first(), whenFalse, whenTrue);
    case IRI::N_LESS_THAN:
        return branchCondition(node, whenTrue, whenFalse, &G::compareLT);
    case IRI::N_GR_THAN:
        return branchCondition(node, whenTrue, whenFalse, &G::compareGT);
    case IRI::N_LESS_EQ:
        return branchCondition(node, whenTrue, whenFalse, &G::compareLE);
    case IRI::N_GR_EQ:
        return branchCondition(node, whenTrue, whenFalse, &G::compareGE);
    case IRI::N_EQ:
        return branchCondition(node, whenTrue, whenFalse, &G::compareEQ);
    case IRI::N_NOT_EQ:
        return branchCondition(node, whenTrue, whenFalse, &G::compareNE);
    case IRI::N_LOG_OR:
        return branchOr(node, whenTrue, whenFalse);
    case IRI::N_LOG_AND:
        return branchAnd(node, whenTrue, whenFalse);
    default:
        return branchExpr(node, whenTrue, whenFalse);
    }
}

void FunctionGenerator::branchAnd(NodeIterator node, Block *whenTrue, Block *whenFalse) {
    Block *middle = newBlock();
    branch(node.first(), middle, whenFalse);
    setCurrentBlock(middle, NodeIterator(), false, true);
    ++fullExpression.conditional;
    branch(node.second(), whenTrue, whenFalse);
    --fullExpression.conditional;
}

void FunctionGenerator::branchOr(NodeIterator node, Block *whenTrue, Block *whenFalse) {
    Block *middle = newBlock();
    branch(node.first(), whenTrue, middle);
    setCurrentBlock(middle, NodeIterator(), false, true);
    ++fullExpression.conditional;
    branch(node.second(), whenTrue, whenFalse);
    --fullExpression.conditional;
}

void FunctionGenerator::branchCondition(NodeIterator node, Block *whenTrue, Block *whenFalse,
                                        BinaryOp compare) {
    Reg right = evaluate(node.second(), edValue).getRegister();
    Reg left = evaluate(node.first(), edValue).getRegister();
    TypeElem *type = tt().skipRefs(node.first().type());
    IRI::TypeTag tag = tt().NUM(type, true);
    Expr position = nodePosition(node);
    Reg test = newRegister();
    if (tag == IRI::TT_PTRMEMB) {
        // Record against record, word by word: the table offset, the slot or address and the
        // adjustment of a member function; the one offset of a data member.
        TypeHelper::TypeSpec word = pointerSpec();
        int size = types().getPlacement(tt().addPtr(types().fundamental(IRI::TP_VOID)), 0).size;
        auto field = [&](Reg record, int index) {
            Reg value = newRegister();
            gen().loadRegOffset(word.spec, word.type, value, 10, record,
                                createExpr(unsigned(index * size)), position, false, 0);
            return value;
        };
        TypeElem *member = tt().nextCode(type, true, true);
        if (member != nullptr && tt().grpFUNC(member)) {
            // Equal only when every word is: a difference in any word decides at once.
            if (compare == &ICI::InstGenerator::compareNE) {
                std::swap(whenTrue, whenFalse);
                compare = &ICI::InstGenerator::compareEQ;
            }
            for (int index = 0; index < 2; ++index) {
                Reg c = newRegister();
                (gen().*compare)(word.type, c, field(left, index), field(right, index), position,
                                 0);
                Block *next = newBlock();
                branchOn(c, next, whenFalse, position);
                setCurrentBlock(next, NodeIterator(), false, true);
            }
            (gen().*compare)(word.type, test, field(left, 2), field(right, 2), position, 0);
        } else {
            (gen().*compare)(word.type, test, field(left, 0), field(right, 0), position, 0);
        }
    } else {
        TypeHelper::TypeSpec s = types().getTypeSpec(type, 0);
        (gen().*compare)(s.type, test, left, right, position, 0);
    }
    branchOn(test, whenTrue, whenFalse, position);
    setCurrentBlock(nullptr, NodeIterator(), false, false);
}

void FunctionGenerator::branchExpr(NodeIterator node, Block *whenTrue, Block *whenFalse) {
    int tag = node.tag();
    // A conversion to bool is a test of its operand. One without a reserve (a literal's, as in
    // "while (0)") names no conversion function either, and evaluating it would branch here again.
    // The target may be cv-qualified ("const bool b = x != 0;" converts to const bool): that is
    // still a conversion to bool, and evaluating it would branch here again as well.
    if ((tag == IRI::N_TYPE_CONV || tag == IRI::N_STATC_CAST || tag == IRI::N_CONST_CAST) &&
        tt().delQuals(tt().skipRefs(node.type())) == types().fundamental(IRI::TP_BOOL) &&
        (!isNode(node.reserveNode()) || node.reserveNode().state() == 0))
        return branch(node.first(), whenTrue, whenFalse);
    Reg value = evaluate(node, edValue).getRegister();
    TypeElem *type = tt().skipRefs(node.type());
    Expr position = nodePosition(node);
    if (tt().NUM(type, true) == IRI::TT_PTRMEMB) {
        // A null pointer to member holds -1 in its record's first word.
        TypeHelper::TypeSpec word = pointerSpec();
        Reg null = newRegister();
        gen().loadConst(word.spec, word.type, null, exprs().installNumber("-1"), position, 0);
        Reg first = newRegister();
        gen().loadRegOffset(word.spec, word.type, first, 10, value, createExpr(0), position, false,
                            0);
        Reg test = newRegister();
        gen().compareNE(word.type, test, null, first, position, 0);
        branchOn(test, whenTrue, whenFalse, position);
        setCurrentBlock(nullptr, NodeIterator(), false, false);
        return;
    }
    TypeHelper::TypeSpec s = types().getRValueTypeSpec(type, 0);
    if (s.spec != 0) {
        Reg plain = newRegister();
        gen().convertSpec(0, s.type, plain, value, s.type, s.spec, position, 0);
        value = plain;
    }
    Reg zero = newRegister();
    gen().loadConst(0, s.type, zero, createExpr(0), position, 0);
    Reg test = newRegister();
    gen().compareNE(s.type, test, value, zero, position, 0);
    branchOn(test, whenTrue, whenFalse, position);
    setCurrentBlock(nullptr, NodeIterator(), false, false);
}

Result FunctionGenerator::evaluateBranch(NodeIterator node) {
    Block *yes = newBlock();
    Block *no = newBlock();
    Block *join = newBlock();
    branch(node, yes, no);
    TypeElem *type = tt().skipRefs(node.type());
    TypeHelper::TypeSpec s = typeSpecOf(type);
    Expr position = nodePosition(node);
    Reg r = newRegister();
    setCurrentBlock(yes, NodeIterator(), false, true);
    gen().loadConst(s.spec, s.type, r, createExpr(1), position, 0);
    setCurrentBlock(join, node, true, false);
    setCurrentBlock(no, NodeIterator(), false, true);
    gen().loadConst(s.spec, s.type, r, createExpr(0), position, 0);
    setCurrentBlock(join, node, true, true);
    return Result(Result::Register{}, r, s);
}

Result FunctionGenerator::evaluateCondition(NodeIterator node, EvaluateDirection direction) {
    Block *yes = newBlock();
    Block *no = newBlock();
    branch(node.first(), yes, no);
    TypeElem *type = tt().skipRefs(node.type());
    Block *join = tt().classVOID(type) ? nullptr : newBlock();
    TypeHelper::TypeSpec s = types().getRValueTypeSpec(type, 0);
    Expr position = nodePosition(node);
    Reg merged = 0;

    auto arm = [&](NodeIterator operand, Block *block) {
        setCurrentBlock(block, NodeIterator(), false, true);
        ++fullExpression.conditional;
        bool isVoid = tt().classVOID(tt().skipRefs(operand.type()));
        Result r = evaluate(operand, isVoid ? EvaluateDirection(edNothing) : direction);
        --fullExpression.conditional;
        if (!isVoid && direction != edNothing) {
            switch (r.kind()) {
            case Result::kRegister:
                if (merged == 0 && s.spec == 0 && block == no) {
                    merged = r.getRegister();
                    break;
                }
                if (merged == 0)
                    merged = newRegister();
                if (s.spec != 0)
                    dbgInsert(gen().convertSpec(s.spec, s.type, merged, r.getRegister(), s.type,
                                                s.spec, position, 0),
                              true);
                else
                    dbgInsert(gen().copy(s.type, merged, r.getRegister(), position, 0), true);
                break;
            case Result::kRegOffset:
            case Result::kRegReg:
                if (merged == 0)
                    merged = newRegister();
                convertLValue2Poinetr(r, operand, merged);
                break;
            case Result::kConstant:
                if (merged == 0)
                    merged = newRegister();
                dbgInsert(gen().loadConst(s.spec, s.type, merged, r.getConstant(), position, 0),
                          true);
                break;
            default:
                break;
            }
        } else if (isVoid && join != nullptr && direction != edNothing && currentBlock != nullptr) {
            // A void arm of a conditional with a value is a throw expression, which does not
            // come back; the merge register still takes a value on its path, so that every
            // path into the join defines it.
            if (merged == 0)
                merged = newRegister();
            if (direction == edLocation)
                dbgInsert(gen().loadConst(0, 10, merged, createExpr(0), position, 0), true);
            else
                dbgInsert(gen().loadConst(s.spec, s.type, merged, createExpr(0), position, 0),
                          true);
        }
        if (currentBlock != nullptr) {
            if (join == nullptr)
                join = newBlock();
            setCurrentBlock(join, node, true, false);
        }
    };
    arm(node.second(), yes);
    arm(node.third(), no);
    setCurrentBlock(join, NodeIterator(), false, join != nullptr);
    if (direction == edValue)
        return Result(Result::Register{}, merged, s);
    if (direction == edLocation)
        return Result(Result::RegOffset{}, merged, createExpr(0), s);
    return Result();
}

void FunctionGenerator::generateDo(NodeIterator node) {
    Block *head = loopHeader(node);
    Block *test = newBlock();
    Block *exit = newBlock();
    {
        Lock<Block *> breakTarget(exit, &breakBlock);
        Lock<Block *> continueTarget(test, &continueBlock);
        Lock<IRI::Node *> breakOwner(node, &breakNode);
        Lock<IRI::Node *> continueOwner(node, &continueNode);
        generateBlock(node.first(), false, NodeIterator());
        if (currentBlock != nullptr)
            setCurrentBlock(test, node, true, true);
        else
            setCurrentBlock(test, NodeIterator(), false, true);
        branch(node.second(), head, exit);
        setCurrentBlock(exit, NodeIterator(), false, true);
    }
}

} // namespace QOR::HCG
