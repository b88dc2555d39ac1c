// The actions of lambda expressions: the introducer that opens the lambda, the capture default
// and the explicit captures, the declarator that becomes the closure's call operator, and the
// expression that closes the lambda over its body. While the introducer is read, the token layer
// hands identifiers over as captures (the object lookup found, or null).
//
// The token layer's conditional-context counter is 0 inside a lambda; the introducer keeps the
// outer value in its own and the expression restores it.

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/front/lexer/Words.h"
#include "compiler/front/parser/ExtendedLexan.h"
#include "compiler/front/parser/SemanticValue.h"
#include "compiler/front/parser/grammar/RuleActions.h"
#include "compiler/front/semantics/Context.h"
#include "compiler/front/semantics/DeclarationServices.h"
#include "compiler/front/semantics/Lambdas.h"
#include "compiler/front/semantics/Table.h"
#include "compiler/front/semantics/Tree2.h"
#include "compiler/front/semantics/TreeType.h"
#include "compiler/front/semantics/Types.h"
#include "compiler/tree/BlockTables.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/Node.h"
#include "compiler/tree/TTTContainers.h"
#include "compiler/tree/TypeChains.h"
#include "compiler/tree/TypeQueries.h"

namespace QOR::FEC {

using namespace IRI;

namespace {

// A Capture: the captured object, the this node, the mode (0 by copy, 2 by reference).
struct CaptureValue {
    SmallObject *object;
    Node *thisNode;
    intptr_t mode;
};

CaptureValue captureOf(const SemanticValue &value) {
    return {value.object.object, reinterpret_cast<Node *>(value.object.second),
            reinterpret_cast<const intptr_t *>(&value)[2]};
}

void setCapture(SemanticValue &result, SmallObject *object, Node *thisNode, intptr_t mode) {
    result = {};
    result.object.object = object;
    result.object.second = reinterpret_cast<uintptr_t>(thisNode);
    reinterpret_cast<intptr_t *>(&result)[2] = mode;
}

bool isParameter(SmallObject *o) { return o != nullptr && getObMode(o) == ObFormPar; }

// Rules 834, 835: only a parameter or an automatic variable can be captured.
void checkCapturable(SmallObject *o) {
    if (o == nullptr || isParameter(o))
        return;
    if (getObMode(o) != ObVar || getVarStorage(o) != ST_AUTO)
        MakeError(errorNotCapturable, nullptr, getObIdent(o) != nullptr ? getObIdent(o) : "");
}

// Rules 830 to 833: one capture of the list, with or without "...".
int listCapture(const SemanticValue &capture, bool expanded) {
    const CaptureValue c = captureOf(capture);
    if (isParameter(c.object)) {
        if (!expanded && getFormParPack(c.object))
            MakeError(errorPackNotExpanded, nullptr, getObIdent(c.object));
        else if (expanded && !getFormParPack(c.object))
            MakeError(errorExpansionWithoutPack, nullptr);
    }
    addCapture(c.object, c.thisNode, int(c.mode), true, 0, 0);
    return 0;
}

int introducerEnd(SemanticValue &result) {
    result = {};
    result.mask.mask = uint64_t(int64_t(getCondCtx()));
    setCondCtx(0);
    return 0;
}

} // namespace

int LambdaBracket_792(SemanticValue &result, SemanticValue *) {
    SetState(5);
    SetExprOnly(1);
    createLambdaContext();
    inLambdaIntroducer = true;
    result = {};
    return 0;
}

int LambdaExpr_822(SemanticValue &result, SemanticValue *rhs) {
    Node *closure = finishLambda(rhs[2].node);
    setCondCtx(int(int64_t(rhs[0].mask.mask)));
    result = {};
    result.node = closure;
    return 0;
}

int LambdaIntroducer_823(SemanticValue &result, SemanticValue *) {
    createLambdaContext();
    return introducerEnd(result);
}

int LambdaIntroducer_824(SemanticValue &result, SemanticValue *) {
    inLambdaIntroducer = false;
    return introducerEnd(result);
}

int CaptureDefault_828(SemanticValue &, SemanticValue *) {
    if (LambdaDescriptor *d = currentLambdaDescriptor())
        d->word = LCM_BY_REFERENCE;
    return 0;
}

int CaptureDefault_829(SemanticValue &, SemanticValue *) {
    if (LambdaDescriptor *d = currentLambdaDescriptor())
        d->word = LCM_BY_COPY;
    return 0;
}

int CaptureList_830(SemanticValue &, SemanticValue *rhs) { return listCapture(rhs[0], false); }
int CaptureList_831(SemanticValue &, SemanticValue *rhs) { return listCapture(rhs[0], true); }
int CaptureList_832(SemanticValue &, SemanticValue *rhs) { return listCapture(rhs[2], false); }
int CaptureList_833(SemanticValue &, SemanticValue *rhs) { return listCapture(rhs[2], true); }

int Capture_834(SemanticValue &result, SemanticValue *rhs) {
    SmallObject *o = rhs[0].object.object;
    checkCapturable(o);
    setCapture(result, o, nullptr, 0);
    return 0;
}

int Capture_835(SemanticValue &result, SemanticValue *rhs) {
    SmallObject *o = rhs[1].object.object;
    checkCapturable(o);
    setCapture(result, o, nullptr, 2);
    return 0;
}

int Capture_836(SemanticValue &result, SemanticValue *) {
    setCapture(result, nullptr, CreateThisNode(), 0);
    return 0;
}

// The call operator of the closure from the declarator: a member function whose return type is
// the trailing one or deduced from the body, const unless the lambda is mutable; the
// parameter scope's owner becomes it.
int LambdaDeclaratorOpt_837(SemanticValue &result, SemanticValue *rhs) {
    const ParamsValue params = rhs[0].params;
    const bool mutableLambda = rhs[1].mask.mask != 0;
    Node *exceptions = rhs[2].node;
    TypeElem *trailing = rhs[4].type;
    LambdaDescriptor *d = currentLambdaDescriptor();
    BlockTables *scope = CurrentScope();
    SmallObject *op = scope != nullptr ? GetOwner(scope) : nullptr;
    if (d == nullptr || op == nullptr) {
        result = {};
        return 0;
    }
    // A syntax error in the parameters can close their scope before the declarator ends: the
    // scope is then the closure's own, which must stay a class. The closure gets the operator
    // of a lambda without a declarator.
    if (op->kind != ObFun) {
        createLambdaOperator(nullptr);
        result = {};
        return 0;
    }
    Specs specs = EmptySpecs();
    // Without a trailing return type the return type is a placeholder deduced from the body.
    specs.bits = trailing != nullptr ? SP_AUTO_TYPE : SP_VOID;
    TSP *function = MakeFunction(EmptyType(), scope, mutableLambda ? 0 : 0x2000000,
                                 int(params.count), RQ_NONE, exceptions, trailing);
    TypeElem *type = MakeTypeId(0, specs, function, false);
    *op = SmallObject();
    setObMode(op, ObFunMemb);
    setObXIdent(op, NameCall);
    setBlock(op, scope);
    setFunMembType(op, type);
    if (trailing == nullptr && type != nullptr)
        setFunMembType(op, setFunBtype(op, createAutoType(false)));
    setFunMembOwner(op, d->owner);
    setFunMembExceptions(op, exceptions);
    setFunMembMode(op, ST_MEMBER);
    createLambdaOperator(op);
    result = {};
    return 0;
}

int LambdaDeclaratorOpt_838(SemanticValue &result, SemanticValue *) {
    createLambdaOperator(nullptr);
    result = {};
    return 0;
}

int LambdaParams_839(SemanticValue &result, SemanticValue *rhs) {
    result = {};
    result.params = rhs[1].params;
    return 0;
}

int MutableOpt_841(SemanticValue &result, SemanticValue *) {
    result = {};
    return 0;
}

int MutableOpt_842(SemanticValue &result, SemanticValue *) {
    result = {};
    result.mask.mask = 1;
    return 0;
}

} // namespace QOR::FEC
