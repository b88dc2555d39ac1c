// The placement of an initialisation: the entry points of the initialiser engine, which set the
// engine up for a declared object, a temporary, an aggregate element or a constant evaluation,
// choose by the target type between the aggregate walk, the scalar conversion and nothing, and
// leave the converted or bracketed initialiser, its constant values and a constexpr object's
// value image in the tree.

#include "compiler/front/semantics/DataProcess.h"

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/base/kernel/FrontEndServices.h"
#include "compiler/base/kernel/Options.h"
#include "compiler/base/kernel/Unavailable.h"
#include "compiler/front/lexer/Words.h"
#include "compiler/front/semantics/CompareTypes.h"
#include "compiler/front/semantics/CompareTypesConv.h"
#include "compiler/front/semantics/ConstExpression.h"
#include "compiler/front/semantics/Conv.h"
#include "compiler/front/semantics/DeclarationServices.h"
#include "compiler/front/semantics/ExpressionTyping.h"
#include "compiler/front/semantics/OverloadedSets.h"
#include "compiler/front/semantics/Semantics.h"
#include "compiler/front/semantics/Templates.h"
#include "compiler/front/semantics/Tree2.h"
#include "compiler/front/semantics/Types2.h"
#include "compiler/tree/BlockTables.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/NodeOps.h"
#include "compiler/tree/ObjectAttributes.h"
#include "compiler/tree/TreeMemory.h"
#include "compiler/tree/TypeChains.h"
#include "compiler/tree/TypeQueries.h"
#include "compiler/tree/Verbalize.h"

#include <cstring>
#include <new>

namespace QOR::FEC {

using namespace IRI;

// ---- Helpers shared by the engine's units ----

std::vector<Node *> listCells(Node *list) {
    std::vector<Node *> cells;
    for (Node *cell = list != nullptr ? Right(list) : nullptr; cell != nullptr; cell = Right(cell))
        cells.push_back(cell);
    return cells;
}

Node *newCell(Node *value) {
    Node *cell = CreateNode(N_EMPTY);
    if (value != nullptr)
        BindNodes(cell, value, 0);
    return cell;
}

void placeInCell(Node *cell, Node *node) {
    if (Down(cell) == node)
        return;
    Up(node) = nullptr;
    Down(cell) = nullptr;
    BindNodes(cell, node, 0);
}

Node *buildAggregate(const std::vector<Node *> &cells, TypeElem *type, Node *reuse) {
    Node *list = CreateInitList(N_AGGREGATE);
    if (reuse != nullptr)
        Pos(list) = Pos(reuse);
    Node *last = list;
    for (Node *cell : cells) {
        Node *c = cell != nullptr ? cell : CreateNode(N_EMPTY);
        Right(c) = nullptr;
        Left(c) = nullptr;
        BindNodes(last, c, 1);
        last = c;
    }
    Semantic(list) = last;
    NType(list) = type;
    TreeProcessed(list) = true;
    return list;
}

void storeConstant(Node *node, const general_type &value) {
    void *memory = Malloc(sizeof(general_type_str));
    if (memory == nullptr)
        FatalError(8, "constant values");
    Semantic(node) = new (memory) general_type_str(value);
}

bool isAnyStringLiteral(Node *node) {
    if (node == nullptr)
        return false;
    const NodeTag tag = Type(node);
    return tag == N_STRING || tag == N_WSTRING || tag == N_STRING16 || tag == N_STRING32;
}

void abortInitialisation() { throw Btype(getFundamentalType(TP_INT)); }

bool this_is_complex_type(TypeElem *type) {
    return type != nullptr &&
           (grpFUNC(type) || grpCLASS(type) || isArray(type) || grpPTRMEMB(type));
}

// The module's state: the identifier of the function-name variable and the running number of
// the temporaries of constexpr references.
void InitData() {
    resetFuncName();
    resetRefTemporaries();
}

// Whether the declared object is the parameter of an exception handler: its declaration lies in
// the handler's head, a few links from the CATCH node that names it. A declaration at the start
// of the handler's body is as near, so the CATCH node must name the object itself.
bool handlerParameter(Node *declaration, SmallObject *object) {
    Node *n = declaration;
    for (int step = 0; n != nullptr && step < 6; ++step) {
        if (Type(n) == N_CATCH)
            return object != nullptr && Reserve(n) == object;
        n = Up(n) != nullptr ? Up(n) : Left(n);
    }
    return false;
}

// ---- The engine's text of the element being initialised ----

std::string DataProcess::verbalize() const {
    std::string text;
    if (objectName != nullptr)
        text = objectName;
    else if (targetType != nullptr)
        text = VerbalizeType(targetType, false, false, false) + "()";
    else
        text = "<compound-literal>";
    for (const PathStep &step : path)
        if (step.member != nullptr)
            text += std::string(".") + step.member;
        else if (step.index >= 0)
            text += "[" + std::to_string(step.index) + "]";
    return text;
}

// ---- Scalars ----

void DataProcess::writeImage(general_type &value, TypeElem *type, int imageOffset) {
    if (image == nullptr || imageOffset < 0)
        return;
    const int size = getCValueSize(type);
    if (size <= 0 || imageOffset + size > imageSize)
        return;
    // Only values with a fixed image are written: integers, reals and the images of class
    // objects. Addresses and pointers to members would carry host words: their cells stay zero
    // and the value is kept beside the image.
    if ((value.kind == CT_POINTER || value.kind == CT_REFERENCE) &&
        (grpPOINTER(type) || grpREFERENCE(type)))
        keepImageAddress(image + imageOffset, value);
    else if (value.kind == CT_PTRMEMB && grpPTRMEMB(type))
        keepImageAddress(image + imageOffset, value);
    else if (value.kind == CT_INTEGER || value.kind == CT_REAL)
        gtToCValue(value, type, image + imageOffset, imageMember != nullptr ? imageMember : object);
    else if (value.kind == CT_OBJECT && grpCLASS(type) && getMemoryStart(value) != nullptr)
        gtToCValue(value, type, image + imageOffset, nullptr);
}

void DataProcess::allocateImage(int size) {
    if (size <= 0)
        return;
    image = static_cast<char *>(Malloc(unsigned(size)));
    if (image == nullptr)
        FatalError(8, "constant values");
    std::memset(image, 0, size_t(size));
    imageSize = size;
    if (object != nullptr && getObMode(object) != ObCnst)
        setCValue(object, image);
}

void DataProcess::nonConstantnessDetected(const general_type &value) {
    if (evaluationMode)
        throw int(value.kind);
    if (value.kind == CT_DEPENDENT) {
        image = nullptr;
        if (isConstexpr && object != nullptr)
            setCValue(object, nullptr);
        return;
    }
    MakeError(errorConstantExpressionRequired, initRoot != nullptr ? initRoot : declNode);
    if (object != nullptr && getConstexpr(object))
        setConstexpr(object, false);
    isConstexpr = false;
}

bool DataProcess::Check_Init(TypeElem *type, Node *slot, int imageOffset) {
    Node *init = Down(slot);
    const bool aggregateTarget = isArray(type) || classCLASS(type);
    if (Type(init) == N_LIST && HowManyInits(init) >= 2 && !classCLASS(type)) {
        if (!trialMode)
            MakeError(errorListForScalar, init, VerbalizeType(type, false, false, false).c_str());
        abortInitialisation();
    }
    TypeElem *source = NType(init) != nullptr ? NType(init) : Tree_Type(init, false);
    if (source == nullptr)
        abortInitialisation();
    ErrorCode code{};
    // Copy-initialisation takes user-defined conversions too; direct initialisation also takes
    // explicit ones.
    const Conv conv =
        CompareTypes(type, source, nullptr, init, &code, true, directInit != 0, false);
    if (conv.status == CS_NONE) {
        if (aggregateTarget)
            return false;
        if (trialMode)
            abortInitialisation();
        if (optOldStyle()) {
            MakeWarning(warningCStyleInitialization, init, verbalize().c_str(),
                        VerbalizeType(source, false, false, false).c_str());
        } else {
            MakeError(errorInitializationMismatch, init, verbalize().c_str(),
                      VerbalizeType(source, false, false, false).c_str());
            abortInitialisation();
        }
    } else if (!trialMode) {
        // A braced list's elements must not narrow where braced initialisation is C++11's.
        if (braced && getFeature(feature::bracedInitialisation))
            checkNarrowing(type, init);
        // Identical types need no conversion node.
        if (!(conv.status == CS_IDENTITY && EQTypes(type, source))) {
            InsertInitialiserConversion(slot, init, type, source, conv);
        }
        // A constexpr reference bound to a value gets the temporary the value lives in.
        if (isConstexpr && grpREFERENCE(type) && storage != StorageE(11))
            insertRefTemporary(Down(slot), object, isConstexpr);
    }
    if (trialMode && !evaluationMode)
        return true;
    Node *value = Down(slot);
    const bool reference = grpREFERENCE(type);
    general_type constant = evaluator != nullptr
                                ? rCalculateTree(evaluator, value, reference, nullptr, nullptr)
                                : iCalculateTree(value, reference, false, nullptr, nullptr, false);
    const bool notConstant = constant.kind == CT_NONE || constant.kind == CT_DEPENDENT ||
                             (constant.kind == CT_REFERENCE && !reference);
    if (notConstant) {
        if (evaluationMode)
            throw int(constant.kind);
        if (mustBeConstant)
            nonConstantnessDetected(constant);
        return true;
    }
    storeConstant(slot, constant);
    writeImage(constant, type, imageOffset);
    return true;
}

void DataProcess::setConstantExpression1() {
    if (getFeature(feature::constantInitialisers) &&
        (storage == ST_STATIC || storage == ST_NAMESPACE_DEFINITION || storage == ST_EXTERN ||
         (object != nullptr && getObMode(object) != ObVarMemb)))
        mustBeConstant =
            mustBeConstant || (storage != ST_AUTO && storage != ST_REGISTER) || object == nullptr;
}

namespace {

// Whether an object of the type may be initialised by a set of overloaded functions: a pointer
// or reference to a function, or a pointer to a member function.
bool functionTarget(TypeElem *T) {
    TypeElem *t = T != nullptr ? static_cast<TypeElem *>(Btype(skipRefs(T))) : nullptr;
    if (t != nullptr && grpFUNC(t))
        return true;
    if (t == nullptr || !(grpPOINTER(t) || grpPTRMEMB(t)))
        return false;
    TypeElem *to = NextCode(t, false, false);
    return to != nullptr && grpFUNC(Btype(to));
}

} // namespace

bool typeInitialValue(TypeElem *target, Node *value) {
    {
        GlobVarSentinel<TypeElem *, &FAddrContext> context(functionTarget(target) ? &AnyFType
                                                                                  : FAddrContext);
        if (Tree_Type(value, false) == nullptr && !isOverloadedSetReady(value))
            return false;
    }
    if (!isOverloadedSetReady(value))
        return true;
    ErrorCode code{};
    const Conv choice =
        CompareTypes(target, NType(value), nullptr, value, &code, true, false, false);
    if (choice.overloadChoice == nullptr) {
        OverloadedSetError(value, target);
        return false;
    }
    ResolveOverloadedSet(value, FuncInfo(choice.overloadChoice,
                                         static_cast<SmallObject *>(choice.overloadChoiceInfo)));
    return true;
}

// Braces around a scalar are peeled; an empty list is the zero value where the dialect lets a
// braced list initialise a scalar (C++), else error 145.
bool DataProcess::Place_Init_Ordinary() {
    if (targetType != nullptr && CheckObjectTypeForTemplate(targetType)) {
        TypeDependent(declNode) = true;
        return true;
    }
    Node *slot = Right(declNode);
    while (Type(initRoot) == N_AGGREGATE && !getFeature(feature::bracedInitialisation)) {
        Node *first = Right(initRoot);
        if (first == nullptr) {
            // A type of no known kind (a template parameter whose header was refused) has no
            // zero value either.
            if (grpREFERENCE(targetType) || getFeature(feature::cDialect) ||
                !grpSCALAR(targetType)) {
                MakeError(errorAggregateInitializer, declNode,
                          objectName != nullptr ? objectName : "");
                return false;
            }
            Node *zero = UndefinedValue(targetType, initRoot);
            initRoot = zero;
            break;
        }
        Node *element = Down(first);
        // A syntax error left the braces without their value; it was reported.
        if (element == nullptr)
            return false;
        Up(element) = nullptr;
        Down(first) = nullptr;
        BindNodes(slot, element, 0);
        initRoot = element;
    }
    // A parenthesised initialiser of one expression is that expression, so that a class
    // object's conversion function is called on the object itself.
    if (Type(initRoot) == N_LIST && HowManyInits(initRoot) == 1 && Right(initRoot) != nullptr &&
        Down(Right(initRoot)) != nullptr) {
        Node *element = Down(Right(initRoot));
        Up(element) = nullptr;
        Down(Right(initRoot)) = nullptr;
        BindNodes(slot, element, 0);
        initRoot = element;
    }
    // With braced initialisation a braced list stands for its one element, or for the zero
    // value when it is empty; the reduction checks narrowing itself.
    if (Type(initRoot) == N_AGGREGATE && !grpREFERENCE(targetType)) {
        Node *reduced = scalarBracedProcessing(targetType, initRoot);
        if (reduced == nullptr)
            return false;
        if (Down(slot) != reduced)
            placeInCell(slot, reduced);
        initRoot = reduced;
        braced = false;
    }
    if (object != nullptr && getObMode(object) == ObVar)
        setVarInitValue(object, initRoot);
    setConstantExpression1();
    if (!typeInitialValue(targetType, initRoot))
        return false;
    if (TypeDependent(initRoot) || ValueDependent(initRoot)) {
        TypeDependent(declNode) = true;
        return true;
    }
    return Check_Init(targetType, slot, 0);
}

// ---- Arrays, classes and other complex targets ----

bool DataProcess::Place_Complex_Data() {
    if (storage == ST_EXTERN && initRoot == nullptr)
        return true;
    setConstantExpression1();
    if (isArray(targetType)) {
        if (initRoot == nullptr) {
            if (SIZ(targetType) == 0 && storage != ST_EXTERN) {
                if (storage != ST_NAMESPACE_DEFINITION) {
                    MakeError(errorIncompleteObject, declNode, verbalize().c_str());
                    return false;
                }
                if (getFeature(feature::completeArrays))
                    return true;
                if (!getFeature(feature::tentativeArrays)) {
                    MakeError(errorIncompleteMightBeExtern, declNode, verbalize().c_str());
                    return false;
                }
                MakeWarning(errorIncompleteMightBeExtern, declNode, verbalize().c_str());
                if (object != nullptr)
                    setStorage(object, ST_EXTERN);
                return true;
            }
            TypeElem *element = ArrayTermType(targetType);
            if (classCLASS(element) && ConstructableType(element))
                Place_Ordinary_Array_Constructor(getClassReal(OBJ(Btype(delQuals(element)))));
            if (classCLASS(element) && DestructableType(element))
                checkDestructor(element);
            return true;
        }
        if (Type(initRoot) != N_AGGREGATE && !isAnyStringLiteral(initRoot)) {
            MakeError(errorIllegalArrayInitializer, declNode,
                      objectName != nullptr ? objectName : "");
            return false;
        }
        if (isVLA(targetType)) {
            MakeError(errorVariableArrayInitialized, declNode);
            return false;
        }
        if (getFeature(feature::constantInitialisers) && !getFeature(feature::runTimeAggregates))
            mustBeConstant = true;
        Node *result = nullptr;
        TypeElem *type = targetType;
        const int walk = Init_Aggregate_Array(type, result, initRoot, nullptr, nullptr, 0);
        if (trialMode)
            return walk != 1;
        if (result != nullptr) {
            placeInCell(Right(declNode), result);
            initRoot = result;
            if (!isAnyStringLiteral(result))
                NType(result) = type;
            if (object != nullptr && getObMode(object) == ObVar)
                setVarInitValue(object, result);
        }
        if (type != targetType) {
            targetType = type;
            NType(declNode) = type;
            if (object != nullptr)
                setType(object, type);
        }
        return walk != 1;
    }
    if (grpPTRMEMB(targetType)) {
        // A pointer to member without initialiser has nothing to place.
        if (initRoot == nullptr)
            return true;
        if (HowManyInits(initRoot) >= 2) {
            MakeError(errorTooManyInitializers, declNode, verbalize().c_str());
            return false;
        }
        try {
            return Place_Init_Ordinary();
        } catch (const Btype &) {
            return false;
        }
    }
    if (grpCLASS(targetType)) {
        const bool cxx = !getFeature(feature::cDialect);
        if (initRoot == nullptr) {
            const bool done = !cxx || !ConstructableType(targetType) || Place_Constructor();
            if (cxx && DestructableType(targetType))
                checkDestructor(targetType);
            return done;
        }
        bool done = false;
        if (Type(initRoot) == N_AGGREGATE) {
            if (getFeature(feature::constantInitialisers) &&
                !getFeature(feature::runTimeAggregates))
                mustBeConstant = true;
            Node *result = nullptr;
            const int walk =
                Init_Aggregate_Class(targetType, result, initRoot, nullptr, nullptr, 0);
            if (trialMode)
                return walk != 1;
            if (walk != 1 && result != nullptr) {
                placeInCell(Right(declNode), result);
                initRoot = result;
                if (object != nullptr && getObMode(object) == ObVar)
                    setVarInitValue(object, result);
            }
            done = walk != 1;
        } else if (getFeature(feature::cDialect) ||
                   (getClassTriviallyCopyable(OBJ(targetType)) && !ConstructableType(targetType))) {
            // A class with declared constructors is built by one of them, also when it is
            // trivially copyable: V v(1, 2) calls V(int, int).
            done = Place_Class_By_Expression();
        } else {
            done = Place_Constructor();
        }
        if (cxx && DestructableType(targetType))
            checkDestructor(targetType);
        return done;
    }
    return true;
}

// In C a structure or union takes a value of its own type whole.
bool DataProcess::Place_Class_By_Expression() {
    Node *slot = Right(declNode);
    TypeElem *source = Tree_Type(initRoot, false);
    if (source == nullptr)
        return false;
    if (!Check_Init(targetType, slot, 0)) {
        MakeError(errorInitializationMismatch, initRoot, verbalize().c_str(),
                  VerbalizeType(source, false, false, false).c_str());
        return false;
    }
    return true;
}

int DataProcess::dataManufacture(Node *node, Node *context, SmallObject *contextObject) {
    declNode = node;
    contextNode = context;
    if (Type(node) == N_TEMPORARY_INIT) {
        storage = StorageE(11);
        targetType = NType(node);
        objectName = "temporary";
        directInit = 1;
    } else {
        object = static_cast<SmallObject *>(Semantic(node));
        if (object == nullptr)
            return 0;
        const ObModeE kind = getObMode(object);
        storage = getStorage(object);
        targetType = getType(object);
        NType(node) = targetType;
        objectName = getObIdent(object);
        // The unnamed namespace already gives its objects internal linkage.
        if (contextObject == nullptr && kind != ObCnst && storage == ST_STATIC) {
            SmallObject *owner = getMembOwner(object);
            if (owner != nullptr && getObMode(owner) == ObNamsp && getObXIdent(owner) == NameUnique)
                MakeWarning(warningStaticInUnnamedNamespace, node, objectName);
        }
        directInit = kind == ObCnst                         ? 1
                     : (kind == ObVar || kind == ObVarMemb) ? int(getInitMode(object))
                                                            : 0;
    }
    initRoot = Right(node) != nullptr ? Down(Right(node)) : nullptr;
    braced = initRoot != nullptr && Type(initRoot) == N_AGGREGATE;
    if (targetType == nullptr)
        return 0;
    if (CheckObjectTypeForTemplate(targetType)) {
        TypeDependent(node) = true;
        return 1;
    }
    if (object != nullptr && getConstexpr(object)) {
        isConstexpr = true;
        mustBeConstant = true;
        int size = getCValueSize(targetType);
        if (isArray(targetType) && SIZ(targetType) == 0 && braced)
            size = getCValueSize(ArrayElemType(targetType)) * HowManyInits(initRoot);
        allocateImage(size);
    }
    try {
        if (this_is_complex_type(targetType)) {
            if ((initRoot != nullptr || !handlerParameter(node, object)) && !Place_Complex_Data())
                return 0;
        } else if (initRoot != nullptr) {
            for_all(initRoot, pass2, false);
            initRoot = Down(Right(node));
            // Braces around a scalar: only a complex type behind a reference may take a
            // braced list whole, where braced initialisation is on.
            if (!getFeature(feature::bracedInitialisation) ||
                !this_is_complex_type(skipRefs(targetType))) {
                while (Type(initRoot) == N_AGGREGATE && HowManyInits(initRoot) == 1 &&
                       Right(initRoot) != nullptr && Down(Right(initRoot)) != nullptr &&
                       Type(Down(Right(initRoot))) == N_AGGREGATE) {
                    Node *inner = Down(Right(initRoot));
                    Up(inner) = nullptr;
                    Down(Right(initRoot)) = nullptr;
                    BindNodes(Right(node), inner, 0);
                    initRoot = inner;
                }
                if (Type(initRoot) == N_AGGREGATE &&
                    (HowManyInits(initRoot) > 1 ||
                     (Right(initRoot) != nullptr && Down(Right(initRoot)) != nullptr &&
                      Type(Down(Right(initRoot))) == N_AGGREGATE))) {
                    MakeError(errorAggregateInitializer, node,
                              objectName != nullptr ? objectName : "");
                    return 0;
                }
            }
            if (!Place_Init_Ordinary() || TypeDependent(node))
                return TypeDependent(node) ? 1 : 0;
        } else if (grpREFERENCE(targetType) && storage != ST_EXTERN &&
                   !handlerParameter(node, object)) {
            MakeError(errorReferenceNotInitialized, node, verbalize().c_str());
            return 0;
        }
    } catch (const Btype &) {
        return 0;
    }
    TreeProcessed(node) = true;
    return 1;
}

// ---- Entry points ----

int dataManufacture(Node *declNode, Node *contextNode, SmallObject *contextObject) {
    DataProcess engine;
    return engine.dataManufacture(declNode, contextNode, contextObject);
}

void Data_Manufacture(Node *datum, Node *function, Node *) {
    dataManufacture(datum, function, nullptr);
}

bool generalAggregateInitialization(TypeElem *type, SmallObject *object, Node *init, bool trialMode,
                                    bool directInit, Node *contextNode, bool, Conv *conv) {
    DataProcess engine;
    engine.object = object;
    engine.storage = ST_MEMBER;
    engine.targetType = type != nullptr ? type : (object != nullptr ? getType(object) : nullptr);
    engine.objectName = object != nullptr ? getObIdent(object) : nullptr;
    engine.directInit = directInit ? 1 : 0;
    engine.trialMode = trialMode;
    engine.contextNode = contextNode;
    engine.declNode = contextNode;
    engine.initRoot = init;
    engine.braced = init != nullptr && Type(init) == N_AGGREGATE;
    // Unreachable: every caller initialises an array or a class (an array new, a class new's
    // constructor choice, an array or class member in a constructor's list).
    if (engine.targetType == nullptr ||
        (!isArray(engine.targetType) && !classCLASS(engine.targetType)))
        notAvailable("the aggregate initialisation of scalars");
    Node *result = nullptr;
    TypeElem *walked = engine.targetType;
    int walk = 1;
    try {
        // A class takes the list as an aggregate; any other class is refused by the walk.
        walk = isArray(walked)
                   ? engine.Init_Aggregate_Array(walked, result, init, nullptr, nullptr, -1)
                   : engine.Init_Aggregate_Class(walked, result, init, nullptr, nullptr, -1);
    } catch (const Btype &) {
        if (!trialMode)
            throw;
        walk = 1;
    }
    if (conv != nullptr && trialMode)
        conv->rank = walk == 1 ? 7 : 1;
    // The fully bracketed list (every element, those without a value with their default
    // constructor) takes the place of the braced list given.
    if (!trialMode && walk != 1 && result != nullptr && result != init && init != nullptr &&
        Up(init) != nullptr && Down(Up(init)) == init) {
        Node *holder = Up(init);
        Up(init) = nullptr;
        Down(holder) = nullptr;
        BindNodes(holder, result, 0);
    }
    return walk != 1;
}

void bracketAggregateList(TypeElem *type, Node *list) {
    TypeElem *target = type != nullptr ? delQuals(skipRefs(type)) : nullptr;
    if (target == nullptr || !classCLASS(target) || list == nullptr || Type(list) != N_AGGREGATE ||
        TypeDependent(list) || ValueDependent(list) || Up(list) == nullptr ||
        Down(Up(list)) != list)
        return;
    try {
        generalAggregateInitialization(target, nullptr, list, false, false, nullptr, true, nullptr);
    } catch (const Btype &) {
    }
}

int calculateAggregate(TypeElem *type, Node *init, general_type *value, CalculateTree *evaluator) {
    DataProcess engine;
    engine.targetType = type;
    engine.initRoot = init;
    engine.declNode = init;
    engine.trialMode = true;
    engine.braced = true;
    engine.evaluationMode = true;
    engine.mustBeConstant = true;
    engine.evaluator = evaluator;
    const bool cls = type != nullptr && classCLASS(type);
    if (type == nullptr || (!isArray(type) && !cls))
        return 0;
    const int size = getCValueSize(type);
    std::vector<char> buffer(size_t(size > 0 ? size : 0));
    engine.image = buffer.empty() ? nullptr : buffer.data();
    engine.imageSize = size;
    Node *result = nullptr;
    TypeElem *walked = type;
    try {
        const int walk =
            cls ? engine.Init_Aggregate_Class(type, result, init, nullptr, nullptr, 0)
                : engine.Init_Aggregate_Array(walked, result, init, nullptr, nullptr, 0);
        if (walk != 0)
            return 0;
    } catch (int kind) {
        return kind;
    } catch (const Btype &) {
        return 0;
    }
    if (value == nullptr || size <= 0)
        return CT_OBJECT;
    // The image is built at the place the value designates, which counts as built then; without
    // a place, in a block of tree memory of its own.
    char *place =
        value->kind == CT_POINTER || value->kind == CT_REFERENCE ? getMemoryStart(*value) : nullptr;
    if (place != nullptr) {
        std::memcpy(place, buffer.data(), size_t(size));
        if (evaluator != nullptr)
            evaluator->setBuiltLength(*value, size);
        return CT_OBJECT;
    }
    auto *block = static_cast<ValueBlock *>(Malloc(unsigned(size + 8)));
    if (block == nullptr)
        FatalError(8, "constant values");
    std::memset(block, 0, 8);
    block->length = size;
    std::memcpy(block->image(), buffer.data(), size_t(size));
    *value = general_type();
    value->kind = CT_OBJECT;
    value->status = GS_ADDRESS;
    value->_82.value.words[0] = reinterpret_cast<uintptr_t>(type);
    value->_82.value.words[2] = reinterpret_cast<uintptr_t>(block);
    return CT_OBJECT;
}

bool checkConstNotInit(SmallObject *object, TypeElem *type, Node *node) {
    if (object == nullptr || getObMode(object) != ObVar)
        return true;
    const StorageE storage = getVarStorage(object);
    if (storage != ST_AUTO && storage != ST_STATIC && storage != ST_REGISTER)
        return true;
    if (type == nullptr || !isConstEx(type) || ConstructableType(type))
        return true;
    if (getFeature(feature::msConstants) && classCLASS(type))
        return true;
    if (!getFeature(feature::msConstants) && getFeature(feature::uninitialisedConst))
        return true;
    const char *name = getObIdent(object);
    MakeError(errorConstNotInitialized, node, name != nullptr ? name : "");
    return false;
}

} // namespace QOR::FEC
