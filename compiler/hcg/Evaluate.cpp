// The expression dispatcher: the one entry through which every expression node becomes high
// code. It picks the handler and the instruction by the node's tag and shapes the handler's
// result to what the caller asked for.

#include "compiler/hcg/FunctionGenerator.h"

namespace QOR::HCG {

using G = ICI::InstGenerator;

namespace {

// Decides between arithmetic and logical shifts. References are looked through, so an int & counts
// as signed, and a missing type counts as unsigned.
bool isSigned(AllTTT &t, IRI::TypeElem *type) {
    return type != nullptr && t.grpSIGNED(t.skipRefs(type));
}

} // namespace

// Overloaded operators, the substituted node and complex arithmetic are tried in that order before
// the tag is looked at. A case that sets r and breaks leaves the shaping to convertResult at the
// end; a case that returns has a handler that was given the direction and shapes its own result,
// or has no value to give.
Result FunctionGenerator::evaluate(NodeIterator node, EvaluateDirection direction) {
    Result overloaded;
    // This has to come first: an overloaded operator keeps the tag of the built-in one, and the
    // switch would emit an instruction for it instead of the call.
    if (checkOverloadOperator(node, &overloaded))
        return convertResult(overloaded, node, direction);
    // One node can stand for a value that was already computed; its result is returned as it is,
    // without emitting the node's code again. The null test keeps an empty node from matching when
    // no substitution is set.
    if (static_cast<IRI::Node *>(substitutedNode) != nullptr &&
        static_cast<IRI::Node *>(node) == static_cast<IRI::Node *>(substitutedNode))
        return substitutedResult;
    // The handler has been given the direction, so a complex result isn't converted a second time.
    if (Result complex; evaluateComplex(node, direction, &complex))
        return complex;

    Result r;
    switch (node.tag()) {
    case IRI::N_THROW:
        r = evaluateThrow(node);
        break;
    case IRI::N_NEGATION:
    case IRI::N_LESS_THAN:
    case IRI::N_GR_THAN:
    case IRI::N_LESS_EQ:
    case IRI::N_GR_EQ:
    case IRI::N_EQ:
    case IRI::N_NOT_EQ:
    case IRI::N_LOG_OR:
    case IRI::N_LOG_AND:
        r = evaluateBranch(node);
        break;
    // In C and C++ the operators + and - accept pointers too, unlike the ones that share
    // evaluateBinOp, and they have handlers of their own.
    case IRI::N_PLUS:
        r = evaluateAdd(node);
        break;
    case IRI::N_MINUS:
        r = evaluateSub(node);
        break;
    case IRI::N_MULT:
        r = evaluateBinOp(node, &G::mul);
        break;
    case IRI::N_DIVIDE:
        r = evaluateBinOp(node, &G::div);
        break;
    case IRI::N_REST:
        r = evaluateBinOp(node, &G::mod);
        break;
    case IRI::N_AND:
        r = evaluateBinOp(node, &G::makeAnd);
        break;
    case IRI::N_OR:
        r = evaluateBinOp(node, &G::makeOr);
        break;
    case IRI::N_EXCLUSIV:
        r = evaluateBinOp(node, &G::makeXor);
        break;
    case IRI::N_LEFT_SHIFT:
        r = evaluateShiftOp(node, isSigned(tt(), node.type()) ? &G::ASL : &G::LSL);
        break;
    case IRI::N_RGHT_SHIFT:
        // The choice changes the value for negative numbers: with 32 bits, -8 >> 1 is -4 with ASR
        // but 2147483644 with LSR.
        r = evaluateShiftOp(node, isSigned(tt(), node.type()) ? &G::ASR : &G::LSR);
        break;
    case IRI::N_INTEGER:
    case IRI::N_FLOAT:
    case IRI::N_U_INTEGER:
    case IRI::N_L_INTEGER:
    case IRI::N_UL_INTEGER:
    case IRI::N_DOUBLE:
    case IRI::N_LONG:
    case IRI::N_BOOL:
    case IRI::N_LL_INTEGER:
    case IRI::N_ULL_INTEGER:
    case IRI::N_NULLPTR:
        // A constant has no side effects, so when nothing is wanted no register is loaded for it.
        if (EvaluateDirectionE(direction) == edNothing)
            return Result();
        r = evaluateConstant(node);
        break;
    // The 16- and 32-bit literals are lowered as the narrow ones are, with their own units.
    case IRI::N_CHARACTER:
    case IRI::N_WCHAR:
    case IRI::N_CHAR16:
    case IRI::N_CHAR32:
        r = evaluateCharConstant(node);
        break;
    case IRI::N_STRING:
    case IRI::N_WSTRING:
    case IRI::N_STRING16:
    case IRI::N_STRING32:
        r = evaluateStringConstant(node);
        break;
    case IRI::N_ASSIGN:
        r = evaluateAssign(node, direction);
        break;
    case IRI::N_MULT_ASSIGN:
        r = evaluateAssignOp(node, direction, &G::mul);
        break;
    case IRI::N_DIV_ASSIGN:
        r = evaluateAssignOp(node, direction, &G::div);
        break;
    case IRI::N_REST_ASSIGN:
        r = evaluateAssignOp(node, direction, &G::mod);
        break;
    case IRI::N_PLUS_ASSIGN:
        r = evaluateAssignOp(node, direction, &G::add);
        break;
    case IRI::N_MINUS_ASSIGN:
        r = evaluateAssignOp(node, direction, &G::sub);
        break;
    case IRI::N_AND_ASSIGN:
        r = evaluateAssignOp(node, direction, &G::makeAnd);
        break;
    case IRI::N_XOR_ASSIGN:
        r = evaluateAssignOp(node, direction, &G::makeXor);
        break;
    case IRI::N_OR_ASSIGN:
        r = evaluateAssignOp(node, direction, &G::makeOr);
        break;
    case IRI::N_RSHIFT_ASSIGN:
        // The signedness is read from the reserve type here, not from the node's own type as for
        // the plain shifts. In C the two can differ: an assignment has the type of its left
        // operand, while an unsigned char is shifted as an int.
        r = evaluateAssignShiftOp(node, direction,
                                  isSigned(tt(), node.reserveType()) ? &G::ASR : &G::LSR);
        break;
    case IRI::N_LSHIFT_ASSIGN:
        r = evaluateAssignShiftOp(node, direction,
                                  isSigned(tt(), node.reserveType()) ? &G::ASL : &G::LSL);
        break;
    case IRI::N_DATUM:
        // A declaration inside the code emits its data and has no value, so there is nothing to
        // convert.
        generateInnerData(node);
        return Result();
    case IRI::N_DATA_REF:
        return evaluateDataRef(node, direction);
    case IRI::N_FUN_CALL:
        r = evaluateCall(node, direction);
        break;
    case IRI::N_DOT_STAR:
    case IRI::N_ARROW_STAR:
        r = evaluatePtrMemb(node, direction.target());
        break;
    case IRI::N_TYPE_CONV:
    case IRI::N_CONST_CAST:
    case IRI::N_REINT_CAST:
    case IRI::N_STATC_CAST:
        return evaluateTypeConv(node, direction);
    case IRI::N_NEW:
    case IRI::N_GLOBAL_NEW:
    case IRI::N_NEW_ARRAY:
    case IRI::N_GLOBAL_NEW_ARRAY:
        r = evaluateNew(node);
        break;
    case IRI::N_DELETE:
    case IRI::N_GLOBAL_DELETE:
    case IRI::N_DELETE_ARRAY:
    case IRI::N_GLOBAL_DELETE_ARRAY:
        r = evaluateDelete(node);
        break;
    case IRI::N_COMPLMNT:
        r = evaluateUnOp(node, &G::makeNot);
        break;
    case IRI::N_UNARY_MINUS:
        r = evaluateUnOp(node, &G::neg);
        break;
    case IRI::N_PRE_INC:
        // The last argument is true for the prefix forms. With x at 5 both forms leave 6 in x, but
        // ++x gives 6 and x++ gives 5.
        return evaluatePredPostOp(node, direction, &G::add, true);
    case IRI::N_PRE_DEC:
        return evaluatePredPostOp(node, direction, &G::sub, true);
    case IRI::N_POST_INC:
        return evaluatePredPostOp(node, direction, &G::add, false);
    case IRI::N_POST_DEC:
        return evaluatePredPostOp(node, direction, &G::sub, false);
    case IRI::N_SIZEOF:
    case IRI::N_ALIGNOF:  // the front end keeps both values in the reserve slot
    case IRI::N_NOEXCEPT: // and the noexcept operator's truth, 1 or 0; its operand is not run
        r = evaluateSizeof(node);
        break;
    case IRI::N_INDEX:
        r = evaluateSubscript(node);
        break;
    case IRI::N_DIR_PTR:
    case IRI::N_INDR_PTR:
    case IRI::N_QUAL_NAME:
        r = evaluateSelector(node, direction);
        break;
    case IRI::N_QUESTION:
        return evaluateCondition(node, direction);
    case IRI::N_TYPEIDENT:
        r = evaluateTypeid(node);
        break;
    case IRI::N_DYN_CAST:
        r = evaluateDynamicCast(node);
        break;
    case IRI::N_UNARY_MUL:
        r = evaluateIndirection(node);
        break;
    case IRI::N_UNARY_AND:
        r = evaluateAddress(node);
        break;
    case IRI::N_UNARY_PLUS:
        // Unary plus needs no instruction. The operand is evaluated with the caller's direction
        // and comes back already shaped, so it must not pass through convertResult again.
        return evaluate(node.first(), direction);
    case IRI::N_COMMA:
        return evaluateComma(node, direction);
    case IRI::N_COMP_LITERAL:
        r = evaluateCompoundLiteral(node);
        break;
    case IRI::N_ARRAY_DIMENSION:
        generateArrayBound(node);
        return Result();
    default:
        // A tag without a case emits nothing and gives an empty result, so a new kind of
        // expression node needs a case above.
        return Result();
    }
    return convertResult(r, node, direction);
}

} // namespace QOR::HCG
