// The declaration actions around initialisers that need conversions and constant values: the
// initialisers of members declared in a class body and the pure specifier of member functions,
// the deduction of auto types, default arguments (checked for local names and converted to their
// parameter's type), static_assert declarations and noexcept clauses.

#include "compiler/front/semantics/Initialisation.h"

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/base/kernel/FrontEndServices.h"
#include "compiler/front/lexer/TreeString.h"
#include "compiler/front/semantics/CallServices.h"
#include "compiler/front/semantics/CompareTypesConv.h"
#include "compiler/front/semantics/ConstExpression.h"
#include "compiler/front/semantics/Context.h"
#include "compiler/front/semantics/Conv.h"
#include "compiler/front/semantics/DeclarationServices.h"
#include "compiler/front/semantics/ExpressionTyping.h"
#include "compiler/front/semantics/OverloadedSets.h"
#include "compiler/front/semantics/ParserServices.h"
#include "compiler/front/semantics/Semantics.h"
#include "compiler/front/semantics/Table.h"
#include "compiler/front/semantics/Templates.h"
#include "compiler/front/semantics/TemplatesChecks.h"
#include "compiler/front/semantics/TemplatesDeduction.h"
#include "compiler/front/semantics/TemplatesInstances.h"
#include "compiler/front/semantics/TemplatesScans.h"
#include "compiler/front/semantics/Tree2.h"
#include "compiler/front/semantics/Types2.h"
#include "compiler/tree/BlockTables.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/Node.h"
#include "compiler/tree/NodeOps.h"
#include "compiler/tree/ObjectAttributes.h"
#include "compiler/tree/TypeQueries.h"
#include "compiler/tree/Verbalize.h"

#include <map>
#include <string>

namespace QOR::FEC {

using namespace IRI;

// ---- Members declared in a class body ----

namespace {

// Dialect switch: non-static data members may have initialisers (C++11).
constexpr int kMemberInitialisers = 193;

// The initialiser of a data member met in its class body.
void initialiseDataMember(SmallObject *m, uint64_t specifiers, Node *init, int32_t kind) {
    const bool isStatic = getVarMembStorage(m) == ST_STATIC;
    if (IsIn(specifiers, SP_CONSTEXPR) && !isStatic)
        MakeError(errorConstexprNonStaticMember, nullptr, getObIdent(m));
    if (getVarMembAuto(m) && init == nullptr) {
        MakeError(errorAutoNotDeduced, nullptr);
        setObMode(m, ObUndefined);
        return;
    }
    SmallObject *cls = CurrentClass();
    if (init == nullptr || cls == nullptr || !getForward(cls))
        return;
    const auto drop = [&] {
        setVarMembInitValue(m, nullptr);
        DestroyTree(init, 1);
    };
    if (!isStatic) {
        if (!getFeature(kMemberInitialisers)) {
            MakeError(errorNonStaticMemberInitialized, nullptr);
            drop();
            return;
        }
        // The initialiser waits for the constructors, which place it for each object.
        setVarMembInitValue(m, init);
        setVarMembInitMode(m, InitializerTag(kind));
        return;
    }
    if (getVarMembAuto(m) && objectAutoDeduction(m, init) == nullptr) {
        setObMode(m, ObUndefined);
        return;
    }
    TypeElem *type = getVarMembType(m);
    // A type naming a template parameter (const T) is as dependent as a template's own class.
    const bool dependent = type == nullptr || CheckTypeForTemplate(type, false) != 0 ||
                           CheckObjectTypeForTemplate(type);
    if (!dependent && !isConstEx(type)) {
        MakeError(errorMemberInitNotConst, nullptr);
        drop();
        return;
    }
    if (!dependent && !grpLITERAL(type)) {
        MakeError(errorStaticMemberInitType, nullptr);
        drop();
        return;
    }
    setConstexpr(m, true);
    setVarMembOwner(m, cls);
    Node *datum = CreateNode(N_DATUM);
    if (currentDeclCoord.line != 0) {
        Line(datum) = currentDeclCoord.line;
        Col(datum) = currentDeclCoord.column;
    }
    SetSem(datum, m, false);
    CreateUnTree(datum, init);
    setObBackRef(m, nullptr);
    setVarMembInitValue(m, init);
    setVarMembInitMode(m, InitializerTag(kind));
    // An initialiser that names template parameters is placed in each instance.
    if (dependent || checkTreeForTemplPars(init, nullptr))
        return;
    dataManufacture(datum, nullptr, nullptr);
    if (Right(datum) != nullptr && Down(Right(datum)) != nullptr)
        setVarMembInitValue(m, Down(Right(datum)));
    if (getObMode(m) == ObVarMemb)
        makeNamedConstant(m, datum);
}

} // namespace

void MemberInitialization(SmallObject *m, uint64_t specifiers, Node *init, int32_t kind) {
    if (m == nullptr)
        return;
    const ObModeE mode = getObMode(m);
    if (mode == ObUndefined || mode == ObBitField)
        return;
    if (mode == ObFun || mode == ObFunMemb || mode == ObFunConv) {
        FunctionInitialization(m, init, specifiers);
        return;
    }
    if (mode == ObTypedef) {
        if (init != nullptr)
            MakeError(errorInitializerInTypedef, nullptr);
        return;
    }
    if (mode != ObVarMemb)
        return;
    initialiseDataMember(m, specifiers, init, kind);
    if (getObMode(m) == ObVarMemb || getObMode(m) == ObCnst)
        checkAlignas(m);
}

void FunctionInitialization(SmallObject *f, Node *init, uint64_t specifiers) {
    if (f == nullptr || init == nullptr || !CheckPureSpecifier(init))
        return;
    const ObModeE mode = getObMode(f);
    const bool member = mode == ObFunMemb || mode == ObFunConv;
    if (!member || IsIn(specifiers, SP_STATIC | SP_FRIEND) ||
        (mode == ObFunMemb && getFunMembMode(f) == ST_STATIC)) {
        MakeError(errorPureSpecifierNonMember, nullptr, getObIdent(f));
        return;
    }
    if (mode == ObFunMemb)
        setFunMembPureVirtual(f, true);
    else
        setFunConvPureVirtual(f, true);
    SmallObject *cls = CurrentClass();
    if (cls != nullptr && getForward(cls))
        setClassAbstract(cls, true);
    TypeElem *type = getType(f);
    TypeElem *returned = type != nullptr ? getRetType(Btype(type)) : nullptr;
    if (returned != nullptr && classCLASS(returned) && OBJ(returned) != nullptr &&
        getClassAbstract(OBJ(returned)))
        MakeError(errorReturnsAbstractType, nullptr,
                  VerbalizeType(returned, false, false, false).c_str());
    // The object parameter comes first.
    const int parameters = type != nullptr ? getNumPars(Btype(type)) + 1 : 0;
    for (int i = 1; i <= parameters; ++i)
        if (SmallObject *p = FunctionParam(f, i))
            CheckForwardAndAbstract(getFormParType(p), useParameter, nullptr);
}

FTB::SourcePos *getFunBodyCoordinates(SmallObject *f) {
    const ObModeE mode = f != nullptr ? getObMode(f) : ObNone;
    if (mode != ObFun && mode != ObFunMemb && mode != ObFunConv)
        return nullptr;
    // A defined function's back reference is its body.
    if (!getForward(f))
        if (auto *body = static_cast<Node *>(getObBackRef(f)))
            return &Pos(body);
    // A function that a friend of a class instance declared has the body of the friend's copy.
    if (SmallObject *origin = mode == ObFun ? getFunOrigin(f) : nullptr;
        origin != nullptr && origin != f)
        f = origin;
    // An instance's body is its template function's, found through the instance table.
    SmallObject *record = isFunctionByTemplate(f) ? getTmplInfo(f) : nullptr;
    if (record == nullptr || getTemplInstMatches(record) == nullptr)
        return nullptr;
    SmallObject *origin = FindMatchReverse(record, f);
    return origin != nullptr && origin != f ? getFunBodyCoordinates(origin) : nullptr;
}

// ---- auto ----

TypeElem *objectAutoDeduction(SmallObject *v, Node *init) {
    if (v == nullptr || init == nullptr)
        return nullptr;
    TypeElem *declared = getType(v);
    setInitProc(v, true);
    try {
        GlobVarSentinel<TypeElem *, &FAddrContext> anyFunction(&AnyFType);
        Tree_Type(init, false);
    } catch (const Btype &) {
        // The typing reported its error; a fatal one ends the compilation as it passes.
        setInitProc(v, false);
        setObMode(v, ObUndefined);
        return nullptr;
    }
    setInitProc(v, false);
    if (TypeDependent(init) || (declared != nullptr && CheckObjectTypeForTemplate(declared)))
        return declared;
    TypeElem *deduced = nullptr;
    if (Type(init) == N_AGGREGATE) {
        deduced = autoInitListDeduction(declared, init);
    } else if (NType(init) != nullptr || isOverloadedSetArgument(init)) {
        deduced = autoDeduction(declared, NType(init), init, init);
    } else {
        MakeError(errorAutoCannotDeduce, init);
        return nullptr;
    }
    if (deduced == nullptr)
        return nullptr;
    setType(v, deduced);
    TypeElem *previous = getObMode(v) == ObVar ? getVarPrevType(v) : nullptr;
    if (previous != nullptr && !EQTypes(previous, deduced))
        MakeErrorBlock(nullptr, getObXIdent(v));
    setAuto(v, false);
    return deduced;
}

// ---- Default arguments ----

namespace {

Node *checkParamThunkIter(Node *node) {
    if (Type(node) != N_DATA_REF)
        return node;
    auto *object = static_cast<SmallObject *>(Semantic(node));
    if (object == nullptr)
        return node;
    const ObModeE kind = getObMode(object);
    const bool local =
        kind == ObVar && (getVarStorage(object) == ST_AUTO || getVarStorage(object) == ST_REGISTER);
    if (local || kind == ObFormPar) {
        const char *name = getObIdent(object);
        MakeError(errorLocalInDefaultArgument, node, name != nullptr ? name : "");
    }
    return node;
}

} // namespace

void check_param_thunk(Node *defaultTree) {
    if (defaultTree != nullptr)
        for_all(defaultTree, checkParamThunkIter, false);
}

Node *ProcessParamThunk(SmallObject *parameter, Node *defaultTree) {
    if (parameter == nullptr || defaultTree == nullptr)
        return defaultTree;
    GlobVarSentinel<SmallObject *, &defaultProcessing> processing(parameter);
    GlobVarSentinel<uneval, &unevaluatedContext> unevaluated(1);
    check_param_thunk(defaultTree);
    TypeElem *target = getType(parameter);
    try {
        TypeElem *source = Tree_Type(defaultTree, false);
        if (TypeDependent(defaultTree) ||
            (target != nullptr &&
             (CheckTypeForTemplate(target, false) != 0 || CheckObjectTypeForTemplate(target))))
            return defaultTree;
        // A braced list has no type of its own: it stays as written, its elements typed, and
        // initialises the parameter at each call as a braced argument does.
        if (isAggregateNode(defaultTree))
            return defaultTree;
        if (source == nullptr || target == nullptr)
            return nullptr;
        ErrorCode code{};
        const Conv conv =
            CompareTypes(target, source, nullptr, defaultTree, &code, false, false, false);
        if (conv.status == CS_NONE) {
            MakeError(errorCannotConvert, defaultTree,
                      VerbalizeType(target, false, false, false).c_str(),
                      VerbalizeType(source, false, false, false).c_str());
            return nullptr;
        }
        if (conv.status == CS_IDENTITY && EQTypes(target, source))
            return defaultTree;
        return InsertSoftConversion(defaultTree, target, false);
    } catch (const Btype &) {
        return nullptr;
    }
}

// ---- Copies of default arguments ----

namespace {

// The state of one copy: the object standing for this, the block that receives variables for
// temporaries, whether the copy is evaluated, and the temporaries met so far.
struct CopyState {
    SmallObject *thisObject = nullptr;
    BlockTables *block = nullptr;
    bool evaluated = false;
    std::map<uintptr_t, SmallObject *> objects; // temporary number to variable
    std::map<uintptr_t, uintptr_t> temporaries; // temporary number to new number
};
CopyState copyState;

void markUsed(SmallObject *object) {
    switch (getObMode(object)) {
    case ObBitField:
    case ObMou:
    case ObFun:
    case ObFunMemb:
    case ObFunConv:
        setUsed(object, true);
        break;
    case ObVar:
    case ObVarMemb:
        if (!getConstexpr(object))
            setUsed(object, true);
        break;
    default:
        break;
    }
}

// A variable standing for a temporary of an evaluated copy.
SmallObject *temporaryVariable(TypeElem *type) {
    BlockTables *block = copyState.block != nullptr ? copyState.block : CurrentScope();
    SmallObject *variable = ReserveObject(block, ObVar);
    setObHidden(variable, variable);
    if (SmallObject *owner = block != nullptr ? GetOwner(block) : nullptr)
        setMembOwner(variable, owner);
    setVarStorage(variable, StorageE(11));
    setVarType(variable, type);
    return variable;
}

} // namespace

Node *changeThis(Node *node) {
    switch (Type(node)) {
    case N_SIZEOF:
        return nullptr; // the operand of sizeof stays as it is
    case N_THIS:
        if (copyState.thisObject != nullptr) {
            Type(node) = N_DATA_REF;
            Semantic(node) = copyState.thisObject;
        }
        return node;
    case N_DATA_REF:
        if (copyState.evaluated && Semantic(node) != nullptr)
            markUsed(static_cast<SmallObject *>(Semantic(node)));
        return node;
    case N_TEMPORARY:
    case N_TEMPORARY_INIT: {
        const auto number = reinterpret_cast<uintptr_t>(Semantic(node));
        if (!copyState.evaluated) {
            auto [at, fresh] = copyState.temporaries.try_emplace(number, 0);
            if (fresh)
                at->second = uintptr_t(getTemporaryIndex());
            Semantic(node) = reinterpret_cast<void *>(at->second);
            return node;
        }
        SmallObject *&variable = copyState.objects[number];
        if (variable == nullptr)
            variable = temporaryVariable(NType(node));
        Semantic(node) = variable;
        if (Type(node) == N_TEMPORARY_INIT) {
            Type(node) = N_DATUM;
            setObBackRef(variable, node);
        } else {
            Type(node) = N_DATA_REF;
        }
        return node;
    }
    default:
        return node;
    }
}

void postCopyDefaultProcessing(Node *copy, SmallObject *thisObject, BlockTables *block,
                               bool evaluated) {
    copyState.thisObject = thisObject;
    copyState.block = block;
    copyState.evaluated = evaluated;
    if (copy != nullptr)
        for_all(copy, changeThis, false);
    copyState = CopyState();
}

namespace {

// The function-template instances that typing the parameter's default asked for are made when
// a call uses the default.
void instantiateDefaultList(SmallObject *parameter) {
    if (parameter == nullptr || parameter->kind != ObFormPar)
        return;
    const TTTVector<SmallObject *> *instances = getDefaultInstances(parameter);
    for (size_t i = 0; instances != nullptr && i < instances->size(); ++i)
        makeFunMembInstantiationCtx((*instances)[i], false);
}

} // namespace

Node *getArgDefault(SmallObject *function, int position) {
    if (function == nullptr)
        return nullptr;
    // A function that a friend of a class instance declared has the friend's defaults, made for
    // that instance.
    if (SmallObject *origin = getObMode(function) == ObFun ? getFunOrigin(function) : nullptr;
        origin != nullptr && origin != function && isFunctionByTemplate(origin) &&
        !isTemplate(origin))
        function = origin;
    // The defaults are kept with the parameters of the function's type; an instance makes its
    // own from the template's on first use.
    const int member = isNonStaticFunction(function) ? 1 : 0;
    TypeElem *type = getType(function);
    const int p = position - 1 - member;
    Node *stored = nullptr;
    if (isFunctionByTemplate(function))
        stored = InstantiateFunctionDefaultArgument(function, position);
    else if (type != nullptr && p >= 0 && p < getNumPars(Btype(type)))
        stored = getParamDef(Btype(type), p);
    // A default still kept as tokens (its class is not complete yet) cannot serve a call: the
    // call misses the argument.
    if (stored == nullptr || Type(stored) == N_SYNC)
        return nullptr;
    // Each call gets a copy of its own: the stored tree is never placed in a call.
    Node *copy = clone_tree(stored, false, false);
    postCopyDefaultProcessing(copy, nullptr, CurrentScope(), unevaluatedContext == 0);
    instantiateDefaultList(FunctionParam(function, position));
    return copy;
}

// ---- static_assert ----

namespace {

bool isAssertMessage(Node *message) {
    if (message == nullptr)
        return false;
    const NodeTag tag = Type(message);
    return tag == N_STRING || tag == N_WSTRING || tag == N_STRING16 || tag == N_STRING32;
}

// The characters of a narrow message; the text of a wider one is left to its reader.
std::string messageText(Node *message) {
    if (message == nullptr || Type(message) != N_STRING || Semantic(message) == nullptr)
        return "";
    const auto *record = static_cast<const TreeString *>(Semantic(message));
    const int32_t length = GetStringLen(record);
    std::string text(GetString(record), size_t(length > 0 ? length : 0));
    while (!text.empty() && text.back() == '\0')
        text.pop_back();
    return text;
}

bool nonNull(const general_type &value) {
    for (uintptr_t word : value._82.value.words)
        if (word != 0)
            return true;
    for (uintptr_t word : value._82.ptr.words)
        if (word != 0)
            return true;
    return false;
}

} // namespace

Node *processStaticAssert(Node *condition, Node *message) {
    if (!isAssertMessage(message))
        MakeError(errorStaticAssertMessage, message != nullptr ? message : condition);
    if (condition == nullptr)
        return nullptr;
    Node *converted = CreateForcedTypeConversion(getFundamentalType(TP_BOOL), condition);
    general_type value;
    try {
        value = iCalculateTree(converted, false, false, nullptr, nullptr, false);
        if (value.kind == CT_NONE)
            value = iCalculateTree(condition, false, false, nullptr, nullptr, false);
    } catch (const Btype &) {
        return nullptr;
    }
    bool holds = true;
    switch (value.kind) {
    case CT_INTEGER:
        holds = value._82.value.integer != 0;
        break;
    case CT_POINTER:
    case CT_PTRMEMB:
        holds = nonNull(value);
        break;
    case CT_DEPENDENT: {
        Node *assertion = CreateBinTree(CreateNode(N_STATIC_ASSERT), converted, message);
        SmallObject *cls = CurrentClass();
        if (cls != nullptr && ClassBody()) {
            SmallObject *kept = ReserveObject(CurrentScope(), ObStaticAssert);
            setObBackRef(kept, assertion);
            setMembOwner(kept, cls);
            return nullptr;
        }
        return assertion;
    }
    default:
        // No usable value, and every kind the assertion cannot test (floating values among
        // them), is no constant expression convertible to bool.
        MakeError(errorStaticAssertNotConstant, condition);
        return nullptr;
    }
    if (!holds)
        MakeError(errorStaticAssertFailed, condition, messageText(message).c_str());
    return nullptr;
}

// ---- noexcept ----

bool processNoexceptSpecification(Node *spec) {
    if (spec == nullptr)
        return false;
    Node *operand = Right(spec) != nullptr ? Down(Right(spec)) : nullptr;
    if (operand == nullptr) {
        // noexcept alone, or a clause evaluated before.
        if (Right(spec) == nullptr && !TreeProcessed(spec))
            ReserveOffset(spec) = 1;
        return ReserveOffset(spec) != 0;
    }
    TypeElem *type = Tree_TypeExEx(operand, false);
    operand = Down(Right(spec));
    if (type == nullptr || TypeDependent(operand) || ValueDependent(operand) ||
        !TreeProcessed(operand))
        return false;
    TreeProcessed(spec) = true;
    Node *condition = operand;
    if (!grpBOOL(type)) {
        Up(operand) = nullptr;
        Down(Right(spec)) = nullptr;
        condition = CreateForcedTypeConversion(getFundamentalType(TP_BOOL), operand);
        BindNodes(Right(spec), condition, 0);
    }
    general_type value;
    try {
        value = iCalculateTree(condition, false, false, nullptr, nullptr, false);
    } catch (const Btype &) {
        return false;
    }
    if (value.kind == CT_NONE) {
        MakeError(errorStaticAssertNotConstant, operand);
        return false;
    }
    if (value.kind != CT_INTEGER)
        return false;
    ReserveOffset(spec) = value._82.value.integer != 0 ? 1 : 0;
    // The operand goes: the noexcept clause now carries its value.
    Up(condition) = nullptr;
    Right(spec) = nullptr;
    return ReserveOffset(spec) != 0;
}

} // namespace QOR::FEC
