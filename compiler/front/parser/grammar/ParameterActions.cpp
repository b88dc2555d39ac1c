// The actions of a function declarator's parameter part: the parameter scope it opens and
// closes, each parameter's declaration, default arguments, ref-qualifiers and the lists of
// exceptions a function may throw. Their result is the value of the FunctionParams pseudo-token
// that the declarator rules hand to the declarator builders.

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/front/lexer/Suspended.h"
#include "compiler/front/parser/ExtendedLexan.h"
#include "compiler/front/parser/SemanticValue.h"
#include "compiler/front/parser/grammar/RuleActions.h"
#include "compiler/front/semantics/Declarations.h"
#include "compiler/front/semantics/Names.h"
#include "compiler/front/semantics/ParserServices.h"
#include "compiler/front/semantics/Semantics.h"
#include "compiler/front/semantics/Table.h"
#include "compiler/front/semantics/Templates.h"
#include "compiler/front/semantics/Tree2.h"
#include "compiler/front/semantics/TreeType.h"
#include "compiler/front/semantics/Types.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/Node.h"
#include "compiler/tree/NodeOps.h"
#include "compiler/tree/ObjectAttributes.h"
#include "compiler/tree/TypeChains.h"
#include "compiler/tree/TypeQueries.h"

namespace QOR::FEC {

using namespace IRI;

namespace {

// Collects a function declarator's parameter part into one params value while the parser reduces
// its rules. ParamsOpenParen_268 opens the scope and saves the type-specifier mode; a parameter's
// declarator, "=" and default argument then pass through startParameter, EqualsSign_216 and
// declareParameter, and the list rules keep the count. The tail rules add qualifiers,
// ref-qualifier and exception list, and FunctionParamsSuffix_186 puts the saved mode back. The
// steps share afterArg, waitingParameter and defaultOf, so they depend on running in the order of
// the source text.
constexpr uint64_t kVariadic = 0x1000000;
// Set in the qualifiers of an empty list when feature 23 is off; with the feature on, the empty
// list gets kVariadic instead.
constexpr uint64_t kEmptyList = 0x800000;
// Added to the count when the first parameter has a default argument, and taken off by the
// remainder in ParamsTail_194. With k = 0 a first parameter with a default gives 1001, a second
// one makes it 1002, and 1002 % 1000 leaves 2.
constexpr int kDefaultFlag = 1000;

// The parameter just declared, waiting for a possible default argument (the token layer's
// afterArg says that one waits), and the parameter whose default argument is being read.
SmallObject *waitingParameter = nullptr;
// Saved by startParameter and put back by declareParameter, so a parameter list nested inside a
// default argument leaves the outer value as it was.
SmallObject *defaultOf = nullptr;

// The parameter kept in a parameter declarator's word 9 while its default argument is read.
SmallObject *&keptParameter(SemanticValue &v) {
    // Word 9 lies outside the named fields used here, so a rule that makes a parameter declarator
    // has to fill it before declareParameter reads it.
    return *reinterpret_cast<SmallObject **>(reinterpret_cast<uintptr_t *>(&v) + 9);
}

// A specifier mask with no bit outside the calling conventions, "__msreturn" and "__closure".
bool noTypeGivingSpecifier(uint64_t bits) {
    // True for an empty mask too. The list rules then return 1, which makes the parser treat the
    // reduction as a syntax error before anything is declared.
    return (bits & ~(SP_CALLING_CONVENTIONS | SP_MSRETURN | SP_CLOSURE)) == 0;
}

// Declares one parameter; answers its position in the scope (past a hidden one).
int declareParameter(SemanticValue &specifiers, SemanticValue &declarator,
                     SemanticValue &defaultArgument) {
    // Puts back the value saved when this declarator was reduced, which ends the reading of this
    // parameter's own default argument.
    defaultOf = keptParameter(declarator);
    keptParameter(declarator) = nullptr;
    // The position is asked for before xNewObject adds the parameter to the scope.
    const int k = checkDefaultParameter();
    TSP *tsp = declarator.declarator;
    // Kept in a local because the declarator record is destroyed below while the parameter object
    // is still needed.
    SmallObject *parameter = tsp != nullptr ? tsp->object : nullptr;
    xNewObject(specifiers.specifier.specs, tsp, defaultArgument.node);
    // A default argument is typed against its parameter at once, unless the class it belongs to
    // is still being defined (the class completion types it then).
    if (parameter != nullptr && getObMode(parameter) == ObFormPar &&
        getFormParThunk(parameter) != nullptr) {
        SmallObject *cls = CurrentClass();
        if (cls == nullptr || !getForward(cls))
            setFormParThunk(parameter, ProcessParamThunk(parameter, getFormParThunk(parameter)));
    }
    if (tsp != nullptr) {
        // From here on the record is gone; callers use the returned position and do not touch the
        // declarator again.
        tsp->count = 0;
        DestroyTypeSpec(tsp);
    }
    // The next parameter starts with no type specifier seen; the mode of the surrounding
    // declaration is still held by the opening parenthesis.
    SetTypeSpec(0, false);
    return k;
}

// A parameter declarator: marked as a parameter, waiting for a default argument.
void startParameter(SemanticValue &result) {
    if (result.declarator != nullptr && result.declarator->object != nullptr)
        argDeclarator(result.declarator->object);
    // Tells EqualsSign_216 that a following "=" starts a default argument and not some other
    // initialiser.
    afterArg = 1;
    waitingParameter = result.declarator != nullptr ? result.declarator->object : nullptr;
    keptParameter(result) = defaultOf;
}

// A type of a throw list as a type-id node appended to the list; a pack expansion is its
// pattern, marked as a pack.
Node *appendThrownType(Node *list, TypeElem *type) {
    checkTemplateUsage(type);
    // The type may be replaced here, so the pack test and the node below have to use the returned
    // one.
    type = checkNoAuto(type, nullptr);
    const bool pack = type != nullptr && grpPACK(Btype(type));
    if (pack)
        type = NextCode(Btype(type), true, true);
    // For a pack the node is made from the pattern first and wrapped afterwards, so the list holds
    // the marked node and not the bare type.
    Node *node = CreateTypeIdNode(type, false);
    if (pack)
        node = addPack(node, 0);
    return AddListNode(list, node, false);
}

// The value of a clause that declares no parameter: the count and scope stay zero, and the
// qualifiers alone tell an empty list from a variadic one.
int trivial(SemanticValue &result, uint64_t qualifiers) {
    result.params = {};
    result.params.qualifiers = qualifiers;
    CurrentIsFunction();
    return 0;
}

} // namespace

int FunctionParamsSuffix_186(SemanticValue &result, SemanticValue *rhs) {
    // The specifiers after the parameters belong to the outer declaration again, so the mode saved
    // at the opening parenthesis is restored before the value is passed up.
    SetTypeSpec(int(rhs[0].savedMode.mode), false);
    result.params = rhs[1].params;
    return 0;
}

int ParamsEndMark_187(SemanticValue &, SemanticValue *rhs) {
    // The TrivialParams value two symbols below this empty rule's position.
    rhs[-2].params.scope = DisplayTop();
    return 0;
}

int FunctionParamsSuffix_188(SemanticValue &result, SemanticValue *rhs) {
    result.params = rhs[0].params;
    // Clauses of this form declare no parameters; the scope noted by ParamsEndMark_187 survives
    // the copy.
    result.params.count = 0;
    result.params.refQualifier = rhs[1].mask.mask;
    result.params.exceptionSpec = rhs[4].node;
    return 0;
}

int TrivialParamClause_189(SemanticValue &result, SemanticValue *) {
    return trivial(result, getFeature(23) ? CVQualCode(nullptr) | kVariadic : kEmptyList);
}

int TrivialParamClause_190(SemanticValue &result, SemanticValue *rhs) {
    const uint64_t bits = rhs[2].mask.mask;
    // The error does not stop the reduction: the qualifiers are passed on unchanged, variadic bit
    // included.
    if (IsIn(bits, kVariadic))
        MakeError(errorVoidObject, nullptr);
    return trivial(result, bits);
}

int TrivialParamClause_191(SemanticValue &result, SemanticValue *rhs) {
    return trivial(result, rhs[0].mask.mask);
}

int TrivialParamClause_192(SemanticValue &result, SemanticValue *rhs) {
    return TrivialParamClause_189(result, rhs);
}

int TrivialParamClause_193(SemanticValue &result, SemanticValue *rhs) {
    return trivial(result, rhs[0].mask.mask);
}

int ParamsTail_194(SemanticValue &result, SemanticValue *rhs) {
    // Removes the default-argument flag, so the declarator builders and ProcessParameters see the
    // plain number of parameters.
    const int count = int(rhs[0].params.count % kDefaultFlag);
    result.params = {};
    result.params.scope = DisplayTop();
    // The low 32 bits of the closing mask are sign-extended, so a set bit 31 also sets bits 32 to
    // 63. The clause's own qualifiers are joined in to keep kVariadic from
    // ParameterDeclClause_244.
    result.params.qualifiers =
        uint64_t(int64_t(int32_t(rhs[1].mask.mask))) | rhs[0].params.qualifiers;
    result.params.count = count;
    result.params.refQualifier = rhs[2].mask.mask;
    result.params.exceptionSpec = rhs[4].node;
    ProcessParameters(count);
    return 0;
}

// The tail without declared parameters: count and scope stay zero, so a declarator built from it
// passes a null block.
int ParamsTail_195(SemanticValue &result, SemanticValue *rhs) {
    result.params = {};
    result.params.qualifiers = rhs[1].mask.mask;
    result.params.refQualifier = rhs[2].mask.mask;
    result.params.exceptionSpec = rhs[4].node;
    return 0;
}

int ParamsClose_197(SemanticValue &result, SemanticValue *rhs) {
    result.mask.mask = rhs[0].mask.mask | CVQualToFunQual(rhs[2].specifier.specs.bits);
    return 0;
}

int ParamsClose_198(SemanticValue &result, SemanticValue *rhs) {
    result.mask.mask = CVQualToFunQual(rhs[2].specifier.specs.bits);
    return 0;
}

int RefQualifierOpt_199(SemanticValue &result, SemanticValue *) {
    // Without the feature a ref-qualifier is a syntax error, and the value is left unset. With it,
    // 1 and 2 name the two forms and 0 means none was written.
    if (!getFeature(183))
        return 1;
    result.mask.mask = 1;
    return 0;
}

int RefQualifierOpt_200(SemanticValue &result, SemanticValue *) {
    if (!getFeature(183))
        return 1;
    result.mask.mask = 2;
    return 0;
}

int RefQualifierOpt_201(SemanticValue &result, SemanticValue *) {
    result.mask.mask = 0;
    return 0;
}

int ParameterList_202(SemanticValue &result, SemanticValue *rhs) {
    if (noTypeGivingSpecifier(rhs[0].specifier.specs.bits))
        return 1;
    const int k = declareParameter(rhs[0], rhs[1], rhs[2]);
    result.params = {};
    // k counts from zero, so position 0 gives 1, or 1001 with a default argument. The position
    // passed to haulUpLastParameter carries no flag.
    result.params.count = k + 1 + (rhs[2].node != nullptr ? kDefaultFlag : 0);
    haulUpLastParameter(k);
    return 0;
}

int ParameterList_203(SemanticValue &result, SemanticValue *rhs) {
    return ParameterList_202(result, rhs);
}

int ParameterList_204(SemanticValue &result, SemanticValue *rhs) {
    if (noTypeGivingSpecifier(rhs[2].specifier.specs.bits))
        return 1;
    // May already include the flag: 1001 before gives 1002 after. A default argument on this later
    // parameter adds nothing more.
    const intptr_t before = rhs[0].params.count;
    declareParameter(rhs[2], rhs[3], rhs[4]);
    // The declarations that came with the specifiers are destroyed once the parameter has been
    // declared from them.
    if (rhs[2].specifier.declarations != nullptr)
        DestroyTree(rhs[2].specifier.declarations, 1);
    result.params = {};
    result.params.count = before + 1;
    haulUpLastParameter(int(before));
    return 0;
}

int ParameterList_205(SemanticValue &result, SemanticValue *rhs) {
    return ParameterList_204(result, rhs);
}

int ParamDeclaratorOpt_208(SemanticValue &result, SemanticValue *) {
    result.declarator = EmptyType();
    // An unnamed parameter still gets an object, so that startParameter can mark it and a default
    // argument has something to belong to.
    result.declarator->object = MakeContext(nullptr, nullptr);
    startParameter(result);
    return 0;
}

int ParamDeclaratorOpt_209(SemanticValue &result, SemanticValue *rhs) {
    DeclCompleted(1);
    WasPtrToMemb = 0;
    result.declarator = rhs[0].declarator;
    startParameter(result);
    return 0;
}

int ParamDeclaratorOpt_210(SemanticValue &result, SemanticValue *rhs) {
    WasPtrToMemb = 0;
    result.declarator = rhs[0].declarator;
    // An abstract declarator has a type but no name, so it is given a nameless object before
    // startParameter looks at it.
    result.declarator->object = MakeContext(nullptr, nullptr);
    startParameter(result);
    return 0;
}

int ParamDeclaratorOpt_211(SemanticValue &result, SemanticValue *) {
    result.declarator = EmptyType();
    // Does not wait for a default argument, but must still fill the kept word, because
    // declareParameter restores defaultOf from it.
    keptParameter(result) = defaultOf;
    return 0;
}

int DefaultArgumentOpt_212(SemanticValue &result, SemanticValue *) {
    result.node = nullptr;
    // The wait ends without an "=". Left set, afterArg would make a later, unrelated "=" look like
    // a default argument.
    afterArg = 0;
    waitingParameter = nullptr;
    SetState(4);
    return 0;
}

int DefaultArgumentOpt_213(SemanticValue &result, SemanticValue *rhs) {
    SetExprOnly(0);
    // Undoes what EqualsSign_216 set up: its saved specifier mode comes back, and state 4 replaces
    // the expression's state 5.
    SetTypeSpec(int(rhs[0].savedMode.mode), false);
    SetState(4);
    result.node = rhs[1].node;
    return 0;
}

int DefaultArgumentOpt_214(SemanticValue &result, SemanticValue *) {
    // A node that is not null, so ParameterList_202 still counts the parameter as having a default
    // argument.
    result.node = CreateNode(N_SYNC);
    SetState(4);
    return 0;
}

int DefaultArgumentOpt_215(SemanticValue &result, SemanticValue *rhs) {
    // Run first, so the modes are restored even when the braced list is then refused and the
    // parameter goes on without a default.
    DefaultArgumentOpt_213(result, rhs);
    if (!getFeature(197)) {
        MakeError(errorAggregateDefault, nullptr);
        result.node = nullptr;
    }
    return 0;
}

int EqualsSign_216(SemanticValue &result, SemanticValue *) {
    // In a class still being defined the argument is suspended and defaultOf stays as it was;
    // otherwise the waiting parameter becomes the one being read. When nothing waits, the "=" just
    // saves the mode and changes state.
    if (afterArg != 0) {
        SmallObject *cls = CurrentClass();
        if (cls != nullptr && getForward(cls))
            SuspendArgDefault();
        else
            defaultOf = waitingParameter;
    }
    afterArg = 0;
    waitingParameter = nullptr;
    SetState(5);
    result.savedMode.mode = uint64_t(GetTypeSpec());
    return 0;
}

int ParameterDeclClause_243(SemanticValue &result, SemanticValue *rhs) {
    result.params = {};
    // The count is copied with its default-argument flag, which ParamsTail_194 strips.
    result.params.count = rhs[0].params.count;
    return 0;
}

int ParameterDeclClause_244(SemanticValue &result, SemanticValue *rhs) {
    result.params = {};
    result.params.count = rhs[0].params.count;
    result.params.qualifiers = kVariadic;
    return 0;
}

int ExceptionSpecOpt_245(SemanticValue &result, SemanticValue *) {
    result.node = nullptr;
    return 0;
}

int ExceptionSpecOpt_247(SemanticValue &result, SemanticValue *rhs) {
    processNoexceptSpecification(rhs[0].node);
    result.node = rhs[0].node;
    return 0;
}

int ThrowSpecMark_248(SemanticValue &, SemanticValue *) {
    // Cleared before the list is read, so DynamicExceptionSpec_249 reacts to types defined inside
    // the list alone.
    IsTypeDefined = 0;
    return 0;
}

// throw ( type-id-list ): no type may be defined inside the list.
int DynamicExceptionSpec_249(SemanticValue &result, SemanticValue *rhs) {
    result.node = rhs[3].node;
    DeclCompleted(0);
    if (IsTypeDefined != 0) {
        IsTypeDefined = 0;
        MakeError(errorTypeDefinitionNotAllowed, nullptr);
    }
    if (packEncountered)
        checkNoPackExpansion(result.node);
    return 0;
}

int DynamicExceptionSpec_250(SemanticValue &result, SemanticValue *) {
    // An empty list, not null: "throw()" has to differ from a function without any exception
    // specification, whose node is null.
    result.node = CreateInitList(N_LIST);
    return 0;
}

int NoexceptSpec_251(SemanticValue &result, SemanticValue *) {
    result.node = CreateNode(N_NOEXCEPT2);
    return 0;
}

int NoexceptSpec_252(SemanticValue &result, SemanticValue *rhs) {
    result.node = CreateUnTree(CreateNode(N_NOEXCEPT2), rhs[2].node);
    return 0;
}

int TypeIdList_253(SemanticValue &result, SemanticValue *rhs) {
    result.node = appendThrownType(CreateInitList(N_LIST), rhs[0].type);
    return 0;
}

int TypeIdList_254(SemanticValue &result, SemanticValue *rhs) {
    result.node = appendThrownType(rhs[0].node, rhs[2].type);
    return 0;
}

// The "(" of a parenthesised initialiser, which also opens an empty parameter list.
int InitOpenParen_267(SemanticValue &result, SemanticValue *) {
    SetState(5);
    result.savedMode.mode = uint64_t(GetTypeSpec());
    SetTypeSpec(0, false);
    return 0;
}

int ParamsOpenParen_268(SemanticValue &result, SemanticValue *) {
    // The scope must be open before the first parameter is declared; ParamsTail_194 later finds it
    // with DisplayTop. The slot for a hidden parameter is reserved first, ahead of the declared
    // ones.
    NewScope(ObModeE(7), CurrentObject(), 0);
    ReserveDefaultParameter();
    SetState(4);
    result.savedMode.mode = uint64_t(GetTypeSpec());
    SetTypeSpec(0, false);
    return 0;
}

} // namespace QOR::FEC
