// The typing of expressions: Tree_Type's entry bookkeeping and its rules for literals, string
// literals, names of objects, expression lists and comma expressions, parentheses, type-ids and
// sizeof, and the dispatch of operators (built-in or overloaded), calls, casts, member selection,
// new and delete and conditional expressions to their rules. The other forms fail as not available
// when reached.
//
// A typed node keeps its type in NType; Visited makes typing idempotent, and TreeProcessed marks a
// node whose type is complete.

#include "compiler/front/semantics/ExpressionTyping.h"
#include "compiler/front/semantics/ExpressionTypingImpl.h"

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/base/kernel/FrontEndServices.h"
#include "compiler/base/kernel/Unavailable.h"
#include "compiler/front/lexer/Words.h"
#include "compiler/front/semantics/CallReturn.h"
#include "compiler/front/semantics/CheckTypes.h"
#include "compiler/front/semantics/ConstExpression.h"
#include "compiler/front/semantics/Context.h"
#include "compiler/front/semantics/Conv.h"
#include "compiler/front/semantics/DeclarationServices.h"
#include "compiler/front/semantics/Delete.h"
#include "compiler/front/semantics/Initialisation.h"
#include "compiler/front/semantics/Lambdas.h"
#include "compiler/front/semantics/LookUp.h"
#include "compiler/front/semantics/Multicore.h"
#include "compiler/front/semantics/Neighbours.h"
#include "compiler/front/semantics/New.h"
#include "compiler/front/semantics/OverloadedSets.h"
#include "compiler/front/semantics/Overloading.h"
#include "compiler/front/semantics/Selectors.h"
#include "compiler/front/semantics/Semantics.h"
#include "compiler/front/semantics/Table.h"
#include "compiler/front/semantics/Templates.h"
#include "compiler/front/semantics/Tree2.h"
#include "compiler/front/semantics/TreeType.h"
#include "compiler/front/semantics/Types2.h"
#include "compiler/tree/BlockTables.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/Node.h"
#include "compiler/tree/NodeOps.h"
#include "compiler/tree/ObjectAttributes.h"
#include "compiler/tree/TypeChains.h"
#include "compiler/tree/TypeQueries.h"

#include <cstring>
#include <string>

namespace QOR::FEC {

using namespace IRI;

namespace {

// The unary, binary, assignment, increment, subscript and pointer-member operators, which the
// operator rule types.
bool isOperatorNode(NodeTag tag) {
    return (tag >= N_NEGATION && tag <= N_EXCLUSIV) || tag == N_ASSIGN ||
           (tag >= N_MULT_ASSIGN && tag <= N_OR_ASSIGN) || tag == N_ARROW_STAR ||
           (tag >= N_COMPLMNT && tag <= N_POST_DEC) || tag == N_INDEX || tag == N_INDR_PTR ||
           (tag >= N_UNARY_MUL && tag <= N_UNARY_MINUS);
}

// A literal's type, its value category and its completeness.
TypeElem *typedLiteral(Node *e, TypeElem *type) {
    NType(e) = type;
    L_Value(e) = false;
    TreeProcessed(e) = true;
    return type;
}

// The length word at the start of a character or string literal's value record; 0 without one.
int32_t lengthWord(Node *e) {
    int32_t length = 0;
    if (Semantic(e) != nullptr)
        std::memcpy(&length, Semantic(e), sizeof length);
    return length;
}

TPCODE wideCharCode() { return TPCODE(WCHAR_TYPE[isDspMode() ? 1 : 0]); }
TPCODE wideUnderCode() { return TPCODE(WCHARUNDER[isDspMode() ? 1 : 0]); }

// The literal rule: the type of a numeric, bool or character literal; null for any other node.
TypeElem *literalRule(Node *e) {
    TPCODE code = TP_NONE;
    switch (Type(e)) {
    case N_INTEGER:
        code = TP_INT;
        break;
    case N_U_INTEGER:
        code = TP_UINT;
        break;
    case N_L_INTEGER:
        code = TP_LONG;
        break;
    case N_UL_INTEGER:
        code = TP_ULONG;
        break;
    case N_LL_INTEGER:
        code = TP_LLONG;
        break;
    case N_ULL_INTEGER:
        code = TP_ULLONG;
        break;
    case N_FLOAT:
        code = TP_FLOAT;
        break;
    case N_DOUBLE:
        code = TP_DOUBLE;
        break;
    case N_LONG:
        code = TP_LDOUBLE;
        break;
    case N_BOOL:
        code = TP_BOOL;
        break;
    case N_IMAGINARY_UNIT:
        code = TP_CFLOAT;
        break;
    case N_CHAR16:
        code = TP_CHAR16;
        break;
    case N_CHAR32:
        code = TP_CHAR32;
        break;
    case N_CHARACTER:
        code = TP_CHAR;
        if (Semantic(e) != nullptr && lengthWord(e) != 1)
            code = TP_INT;
        break;
    case N_WCHAR:
        // One 32-bit unit per character.
        code = wideCharCode();
        if (Semantic(e) != nullptr && lengthWord(e) != 4)
            code = TP_INT;
        break;
    default:
        return nullptr;
    }
    TypeElem *type = getFundamentalType(code);
    const bool character = Type(e) == N_CHARACTER || Type(e) == N_WCHAR;
    typedLiteral(e, type);
    if (Semantic(e) == nullptr)
        fillEmptyInitIntegerNode(e);
    else if (character && code == TP_INT)
        transformCharNode(e);
    return type;
}

TypeElem *stringRule(Node *e) {
    const int32_t length = lengthWord(e);
    TypeElem *element = nullptr;
    int32_t count = length;
    bool constant = !getFeature(6);
    switch (Type(e)) {
    case N_STRING:
        element = getFundamentalType(TP_CHAR);
        break;
    case N_WSTRING:
        element = getFundamentalType(getFeature(9) ? wideUnderCode() : TP_WCHAR);
        count = length / 4;
        break;
    case N_STRING16:
        element = getFundamentalType(TP_CHAR16);
        count = length / 2;
        constant = true;
        break;
    default:
        element = getFundamentalType(TP_CHAR32);
        count = length / 4;
        constant = true;
        break;
    }
    if (constant)
        element = addConst(element);
    typedLiteral(e, addArray(element, count));
    // A string literal names its array object: a reference to the array binds to it directly.
    L_Value(e) = true;
    return NType(e);
}

TypeElem *processDataRef(Node *e, bool memberOk) {
    if (NType(e) != nullptr)
        return NType(e);
    auto *object = static_cast<SmallObject *>(Semantic(e));
    // A template parameter: a type parameter's type and any other's value depend on the
    // instance.
    if (object != nullptr && isTemplateParameter(object)) {
        if (getObMode(object) == ObTypedef) {
            TypeDependent(e) = true;
            return nullptr;
        }
        ValueDependent(e) = true;
    }
    if (object != nullptr && getObMode(object) == ObAcc) {
        object = PassAccmods(object);
        Semantic(e) = object;
    }
    const ObModeE kind = object != nullptr ? getObMode(object) : ObNone;
    if (kind == ObNone || kind == ObUndefined)
        typingFailure(TP_NONE);
    // Unreachable: a template's parameter list is an object without a name, which no DATA-REF
    // names.
    if (kind == ObTemplPars)
        notAvailable("the typing of names in templates");
    TypeElem *type = getType(object);
    if (type == nullptr) {
        TypeDependent(e) = true;
        return nullptr;
    }
    L_Value(e) = true;
    if (!grpFUNC(Btype(type))) {
        if (object->ident == NameThis)
            L_Value(e) = false;
        if (grpREFERENCE(Btype(type)))
            type = Btype(type);
    }
    const bool memberWithoutObject =
        (kind == ObVarMemb && getVarMembStorage(object) != ST_STATIC) || kind == ObMou;
    if (!memberOk && memberWithoutObject && !(unevaluatedContext == 3 && Up(e) == nullptr))
        MakeError(errorMemberWithoutObject, e, getObIdent(object));
    // A static data member of a class instance gets its definition when it is first named.
    if (kind == ObVarMemb && !memberWithoutObject && getObBackRef(object) == nullptr &&
        getMembOwner(object) != nullptr && isClassByTemplate(getMembOwner(object)))
        InstantiateStaticVarMemb(object);
    if ((kind == ObVar || kind == ObCnst || kind == ObVarMemb) && getInitProc(object)) {
        MakeError(errorAutoInOwnInitializer, e);
        typingFailure(TP_NONE);
    }
    if (kind == ObEnumConst)
        L_Value(e) = false;
    // A type that depends on template parameters is known only in an instance; so is that of
    // an auto variable of a template whose initialiser depends on them.
    if (CheckTypeForTemplate(type, false) ||
        (kind == ObVar && getVarAuto(object) && IRI::isInTemplate(object))) {
        TypeDependent(e) = true;
        return type;
    }
    TreeProcessed(e) = true;
    NType(e) = type;
    if (kind == ObClass)
        return type;
    // Parameters of an enclosing function are captured as its automatic variables are, its
    // object parameter as this; the lambda's own parameters are its own.
    if (unevaluatedContext == 0 && lambdaContext() &&
        ((kind == ObVar && getVarStorage(object) == ST_AUTO && !getVarConstexpr(object)) ||
         (kind == ObFormPar && !parameterOf(GetContext(), object)))) {
        lambdaChange(e, kind == ObFormPar && getObXIdent(object) == NameThis ? nullptr : object);
        if (Type(e) != N_DATA_REF)
            return NType(e);
    }
    if (unevaluatedContext == 0 && (kind == ObVar || kind == ObFormPar))
        setUsed(object, true);
    return type;
}

// A LIST or COMMA node: its elements typed in order, the last giving the type. A COMMA node
// without a reserve word is a comma expression: from its second element on, an operand of class
// or enumeration type offers the operator functions of "," (the parse-time set in the semantic
// word, argument-dependent lookup, members), and a chosen one turns the node into its call.
// Built-in operands keep the built-in COMMA node. Where the dialect has no operator overloading
// the set is dropped unused.
TypeElem *resolveList(Node *e) {
    const bool comma = Type(e) == N_COMMA && Reserve(e) == nullptr;
    const bool overloadable = comma && !getFeature(39);
    if (comma && !overloadable)
        Semantic(e) = nullptr;
    TypeElem *type = nullptr;
    TypeElem *accumulated = nullptr;
    bool processed = true;
    bool dependent = false;
    bool first = true;
    Node *last = nullptr;
    Node *lastCell = nullptr;
    for (Node *cell = Right(e); cell != nullptr; cell = Right(cell)) {
        Node *element = Down(cell);
        if (element == nullptr)
            continue;
        type = Tree_Type(element, false);
        processed = processed && TreeProcessed(element);
        last = element;
        lastCell = cell;
        if (TypeDependent(element))
            TypeDependent(e) = true;
        if (ValueDependent(element))
            ValueDependent(e) = true;
        dependent = dependent || TypeDependent(element) || ValueDependent(element);
        if (overloadable && !first && !dependent && accumulated != nullptr && type != nullptr) {
            TypeElem *result = OverloadedOperator(N_COMMA, accumulated, type, e, nullptr);
            if (OverloadedOperatorError())
                typingFailure(TP_NONE);
            if (TypeDependent(e))
                return nullptr;
            if (Type(e) == N_FUN_CALL) {
                // The node is now the call of the chosen operator function.
                if (result != nullptr)
                    NType(e) = result;
                TreeProcessed(e) = processed;
                return result;
            }
        }
        accumulated = type;
        first = false;
    }
    if (dependent)
        return nullptr;
    if (comma && cExpressionRules() && last != nullptr && type != nullptr) {
        // A comma expression of C gives its last operand's value, never an lvalue.
        type = PopUpRValue(&Down(lastCell), type, false);
        NType(e) = type;
        L_Value(e) = false;
        X_Value(e) = false;
    } else if (last != nullptr) {
        NType(e) = NType(last);
        L_Value(e) = L_Value(last);
        X_Value(e) = X_Value(last);
    }
    TreeProcessed(e) = processed;
    return type;
}

TypeElem *processSizeofNode(Node *e) {
    ProcessSizeof(e);
    if (NType(e) == nullptr)
        typingFailure(TP_INT);
    return NType(e);
}

// A written conversion of an integer, character or bool literal to an integer or bool type (the
// condition of a for without one, a character constant of C) has its target type.
bool isLiteralConversion(Node *e) {
    auto *target = static_cast<TypeElem *>(Semantic(e));
    Node *operand = operandOf(e, 0);
    if (target == nullptr || !(grpINTEGRAL(target) || grpBOOL(target)))
        return false;
    switch (operand != nullptr ? Type(operand) : N_EMPTY) {
    case N_CHARACTER:
    case N_BOOL:
    case N_INTEGER:
    case N_U_INTEGER:
    case N_L_INTEGER:
    case N_UL_INTEGER:
    case N_LL_INTEGER:
    case N_ULL_INTEGER:
        return true;
    default:
        return false;
    }
}

TypeElem *literalConversion(Node *e) {
    auto *target = static_cast<TypeElem *>(Semantic(e));
    // A literal has its type, unless an error already met its node (a literal that a syntax
    // error or a failed operand left typed without one): the conversion then fails too.
    if (Tree_Type(operandOf(e, 0), false) == nullptr)
        return nullptr;
    NType(e) = target;
    TreeProcessed(e) = true;
    return target;
}

// A conversion node or named cast: dependent on its target type, or resolved.
TypeElem *processConversion(Node *e) {
    auto *target = static_cast<TypeElem *>(Semantic(e));
    if (target != nullptr && CheckTypeForTemplate(target, false)) {
        TypeDependent(e) = true;
        return nullptr;
    }
    if (Type(e) == N_TYPE_CONV && Reserve(e) == nullptr && isLiteralConversion(e))
        return literalConversion(e);
    return ResolveTypeConversion(e, nullptr, nullptr);
}

// The number of operand cells of e.
int operandCells(Node *e) {
    int n = 0;
    for (Node *cell = Right(e); cell != nullptr; cell = Right(cell))
        ++n;
    return n;
}

bool classOrEnumeration(TypeElem *t) { return t != nullptr && (classCLASS(t) || classENUM(t)); }

// An assignment that binds a reference rather than assigning through one: overloading is not
// considered for it.
bool bindsReference(Node *e, TypeElem *left) {
    if (Reserve(e) == nullptr)
        return false;
    if (left != nullptr && grpREFERENCE(left) && NextCode(left, true, true) != nullptr &&
        grpREFERENCE(NextCode(left, true, true)))
        return true;
    Node *first = operandOf(e, 0);
    if (first == nullptr || Type(first) != N_DATA_REF || Semantic(first) == nullptr)
        return false;
    TypeElem *declared = getType(static_cast<SmallObject *>(Semantic(first)));
    return declared != nullptr && grpREFERENCE(declared);
}

// Chooses between the overloaded and the built-in form of the operator at e.
TypeElem *CompleteOperator(Node *e, TypeElem *left, TypeElem *right) {
    const NodeTag tag = Type(e);
    bool overloadable = !getFeature(39) && (classOrEnumeration(left) || classOrEnumeration(right));
    if ((tag == N_NOT_EQ || tag == N_UNARY_AND || tag == N_INDR_PTR) && Reserve(e) != nullptr)
        overloadable = false;
    if (tag == N_ASSIGN && bindsReference(e, left))
        overloadable = false;
    if (overloadable) {
        bool useBuiltin = false;
        TypeElem *result = OverloadedOperator(tag, left, right, e, &useBuiltin);
        if (TypeDependent(e))
            return nullptr;
        if (result == nullptr && !useBuiltin)
            typingFailure(TP_NONE);
        if (Type(e) == N_DATA_REF)
            return NType(e);
        if (result != nullptr) {
            if (OverloadedOperatorError())
                typingFailure(TP_NONE);
            if (NType(e) == nullptr)
                NType(e) = result;
            return result;
        }
        left = NType(operandOf(e, 0));
        right =
            operandCells(e) == 2 && operandOf(e, 1) != nullptr ? NType(operandOf(e, 1)) : nullptr;
        if (OverloadedOperatorError())
            typingFailure(TP_NONE);
    }
    TypeElem *result = nullptr;
    {
        GlobVarSentinel<TypeElem *, &FAddrContext> context(tag == N_ASSIGN ? left : FAddrContext);
        if (isNMOverloadableOperatorNode(tag)) {
            Semantic(e) = nullptr;
            State(e) = 0;
        }
        result = Check_Types(e, left, right, nullptr, nullptr, false, nullptr);
    }
    FAddrContext = nullptr;
    if (NType(e) == nullptr)
        NType(e) = result;
    return result;
}

// The operator nodes: their operands are typed with overloaded sets left to the operator, then
// the operator is completed.
TypeElem *ResolveOperator(Node *e) {
    Node *first = operandOf(e, 0);
    if (first == nullptr)
        typingFailure(TP_NONE);
    TypeElem *left = nullptr;
    TypeElem *right = nullptr;
    {
        GlobVarSentinel<TypeElem *, &FAddrContext> context(&AnyFType);
        left = Tree_Type(first, false);
        // &C::f, or &object.f rewritten into the name of f, whose set waits for its context.
        if (Type(e) == N_UNARY_AND && (Type(first) == N_QUAL_NAME || Type(first) == N_DATA_REF) &&
            isOverloadedSetReady(first))
            return left;
        if (operandCells(e) >= 2 && Type(e) != N_INDR_PTR) {
            Node *second = operandOf(e, 1);
            if (second == nullptr)
                typingFailure(TP_NONE);
            right = Tree_Type(second, false);
        }
    }
    Node *second = Type(e) != N_INDR_PTR ? operandOf(e, 1) : nullptr;
    if (TypeDependent(first) || (second != nullptr && TypeDependent(second))) {
        TypeDependent(e) = true;
        return nullptr;
    }
    if (ValueDependent(first) || (second != nullptr && ValueDependent(second)))
        ValueDependent(e) = true;
    TypeElem *result = NType(e);
    if (result == nullptr)
        result = CompleteOperator(e, left, right);
    if (result != nullptr && !TreeProcessed(e)) {
        bool processed = true;
        for (int i = 0; i < 3; ++i)
            if (Node *operand = operandOf(e, i); operand != nullptr && !TreeProcessed(operand))
                processed = false;
        TreeProcessed(e) = processed;
    }
    return result;
}

// The pointer-to-member operator .*: both operands typed, then the built-in rule.
TypeElem *resolveDotStar(Node *e) {
    Node *first = operandOf(e, 0);
    Node *second = operandOf(e, 1);
    if (first == nullptr || second == nullptr)
        typingFailure(TP_NONE);
    TypeElem *left = Tree_Type(first, false);
    TypeElem *right = Tree_Type(second, false);
    TypeDependent(e) = TypeDependent(second);
    ValueDependent(e) = ValueDependent(second);
    // Only a dependent operand leaves the result to the instance; a member pointer's value put
    // in for a template parameter is typed but stays unprocessed, and its member's type is known.
    const bool dependent = TypeDependent(first) || ValueDependent(first) || TypeDependent(second) ||
                           ValueDependent(second);
    if ((!TreeProcessed(first) || !TreeProcessed(second)) && dependent)
        return right;
    TypeElem *result = Check_Types(e, left, right, nullptr, nullptr, false, nullptr);
    TreeProcessed(e) = true;
    return result;
}

// The conditional operator: its operands are typed with no function-address context.
TypeElem *resolveQuestion(Node *e) {
    {
        GlobVarSentinel<TypeElem *, &FAddrContext> context(nullptr);
        for (int i = 0; i < 3; ++i)
            if (Node *operand = operandOf(e, i))
                Tree_Type(operand, false);
    }
    return OverloadedQuestOperator(e);
}

// A QUAL node: its operands typed in order, the last giving the type.
TypeElem *resolveQual(Node *e) {
    TypeElem *type = nullptr;
    bool processed = true;
    for (Node *cell = Right(e); cell != nullptr; cell = Right(cell)) {
        Node *operand = Down(cell);
        if (operand == nullptr)
            continue;
        type = Tree_Type(operand, false);
        TypeDependent(e) = TypeDependent(e) || TypeDependent(operand);
        ValueDependent(e) = ValueDependent(e) || ValueDependent(operand);
        processed = processed && TreeProcessed(operand);
    }
    TreeProcessed(e) = processed;
    return type;
}

} // namespace

bool parameterOf(SmallObject *f, SmallObject *p) {
    BlockTables *block = f != nullptr ? getBlock(f) : nullptr;
    for (int i = 0; block != nullptr && i < GiveBlockSize(block); ++i)
        if (GiveObjectByNum(i, block) == p)
            return true;
    return false;
}

Node *processAlignof(Node *e) {
    GlobVarSentinel<uneval, &unevaluatedContext> level(4);
    NType(e) = size_t_type;
    int32_t align = 0;
    if (processAlignofType(static_cast<TypeElem *>(Semantic(e)), e, align)) {
        e->reserve = reinterpret_cast<void *>(intptr_t(align));
        TreeProcessed(e) = true;
    }
    return e;
}

void InitExpressionTyping() {
    FAddrContext = nullptr;
    resetDeducedReturn();
    expressionHooks.treeType = Tree_Type;
    expressionHooks.popUpRValue = PopUpRValue;
}

void constexprToRvalue(Node *e) {
    if (e == nullptr || Type(e) != N_DATA_REF)
        return;
    auto *object = static_cast<SmallObject *>(Semantic(e));
    if (object == nullptr)
        return;
    const ObModeE kind = getObMode(object);
    const bool constexprObject = (kind == ObVar && getVarConstexpr(object)) ||
                                 (kind == ObVarMemb && getVarMembConstexpr(object)) ||
                                 (kind == ObFormPar && getFormParConstexpr(object));
    if (constexprObject)
        IsTryBody(e) = true;
}

TypeElem *PopUpRValue(Node **slot, TypeElem *t, bool keepTree) {
    t = Btype(t);
    if (!keepTree && slot != nullptr)
        constexprToRvalue(*slot);
    const bool selection = slot != nullptr && *slot != nullptr &&
                           (Type(*slot) == N_DIR_PTR || Type(*slot) == N_INDR_PTR);
    if (t != nullptr && (grpREFERENCE(t) || selection)) {
        TypeElem *plain = skipRefs(t);
        if (plain != nullptr && !grpARRAY(plain) && slot != nullptr && *slot != nullptr &&
            !keepTree)
            *slot = InsertSoftConversion(*slot, plain, true);
        t = plain;
    }
    if (t != nullptr && grpMEMSPEC(t) && !classFUNDAMENTAL(t)) {
        t = skipMemSpec(t);
        if (!keepTree && slot != nullptr && *slot != nullptr)
            *slot = InsertSoftConversion(*slot, t, true);
    }
    return t;
}

TypeElem *Tree_Type(Node *e, bool memberOk) {
    if (e == nullptr)
        return nullptr;
    if (Visited(e) || TreeProcessed(e))
        return NType(e);
    if (!TreeTypableNode(Type(e))) {
        MakeError(errorUnexpected, e, NodeName(e), StateName(e));
        return nullptr;
    }
    Visited(e) = true;
    SmallObject *qualifier = nullptr;
    Node *incomplete = nullptr;
    if (Node *set = isOverloadedSet(e, &qualifier, &incomplete))
        return ProcessOverloadedSet(e, set);
    switch (Type(e)) {
    case N_EMPTY: {
        Node *operand = operandOf(e, 0);
        if (operand == nullptr)
            return NType(e);
        TypeElem *type = Tree_Type(operand, memberOk);
        NType(e) = NType(operand);
        L_Value(e) = L_Value(operand);
        X_Value(e) = X_Value(operand);
        return type;
    }
    case N_DATUM:
        return NType(e);
    case N_STRING:
    case N_WSTRING:
    case N_STRING16:
    case N_STRING32:
        return stringRule(e);
    case N_DATA_REF:
        return processDataRef(e, memberOk);
    case N_LIST:
    case N_COMMA:
        return resolveList(e);
    case N_SIZEOF:
        return processSizeofNode(e);
    case N_TYPEID: {
        L_Value(e) = false;
        auto *type = static_cast<TypeElem *>(Semantic(e));
        if (type == nullptr)
            typingFailure(TP_NONE);
        NType(e) = type;
        TreeProcessed(e) = true;
        return type;
    }
    case N_ENCLOSED: {
        Node *operand = operandOf(e, 0);
        TypeElem *type = Tree_Type(operand, memberOk);
        if (operand != nullptr) {
            TreeProcessed(e) = TreeProcessed(operand);
            TypeDependent(e) = TypeDependent(operand);
            ValueDependent(e) = ValueDependent(operand);
            NType(e) = NType(operand);
        }
        return type;
    }
    case N_TYPE_CONV:
    case N_CONST_CAST:
    case N_DYN_CAST:
    case N_REINT_CAST:
    case N_STATC_CAST:
        return processConversion(e);
    case N_FUN_CALL:
        return ResolveCall(e);
    case N_NEW:
    case N_GLOBAL_NEW:
    case N_NEW_ARRAY:
    case N_GLOBAL_NEW_ARRAY:
        return ProcessNewExpression(e);
    case N_DELETE:
    case N_GLOBAL_DELETE:
    case N_DELETE_ARRAY:
    case N_GLOBAL_DELETE_ARRAY:
        return CommonProcessDelete(e);
    case N_DOT_STAR:
        return resolveDotStar(e);
    case N_DIR_PTR:
        NType(e) = ProcessSelector(e, nullptr);
        return NType(e);
    case N_QUESTION:
        return resolveQuestion(e);
    case N_COMP_LITERAL:
        return ProcessCompoundLiteral(e);
    case N_LAMBDA:
        finishLambda(e);
        return NType(e);
    case N_NULLPTR:
        TreeProcessed(e) = true;
        NType(e) = getFundamentalType(TP_NULLPTR);
        return NType(e);
    case N_THROW:
        return ProcessThrowPass2(e);
    case N_THIS:
        return thisRule(e);
    case N_QUAL_NAME:
        return qualifiedNameRule(e, memberOk);
    case N_TYPEIDENT:
        return typeidRule(e);
    case N_ALIGNOF:
        processAlignof(e);
        if (NType(e) == nullptr)
            typingFailure(TP_INT);
        return NType(e);
    case N_AGGREGATE:
        rawProcessing(e);
        return nullptr;
    case N_QUAL:
        return resolveQual(e);
    case N_UNEVAL: {
        auto *type = static_cast<TypeElem *>(Semantic(e));
        if (type == nullptr || CheckTypeForTemplate(type, false)) {
            TypeDependent(e) = true;
            return nullptr;
        }
        TreeProcessed(e) = true;
        NType(e) = type;
        return type;
    }
    case N_TEMPORARY:
        TypeDependent(e) = NType(e) != nullptr && CheckTypeForTemplate(NType(e), false);
        TreeProcessed(e) = true;
        return NType(e);
    case N_VIRTL_SUPP:
        if (Node *operand = operandOf(e, 0)) {
            Type(e) = N_EMPTY;
            Tree_Type(operand, false);
        }
        return getFundamentalType(TP_VOID);
    case N_INCOMPLFUN:
    case N_FUNCTION_SET:
        return nullptr;
    case N_INCOMPLETE:
    case N_PACKELEM:
    case N_BEGIN_FOR:
    case N_END_FOR:
        TypeDependent(e) = true;
        return nullptr;
    case N_MEMBER:
    case N_TEMPLATE_REF:
        // A name of a dependent qualification: its type is known in an instance.
        return nullptr;
    case N_PACK_EXP:
    case N_PACKSHIFT:
        if (Node *operand = operandOf(e, 0))
            Tree_Type(operand, false);
        TypeDependent(e) = true;
        return nullptr;
    case N_SIZEOF_PACK:
        ValueDependent(e) = true;
        NType(e) = size_t_type;
        return NType(e);
    case N_TMPL_PARAM: {
        auto *object = static_cast<SmallObject *>(Semantic(e));
        TypeElem *type = object != nullptr ? getType(TestNone(object)) : nullptr;
        ValueDependent(e) = true;
        TypeDependent(e) = type != nullptr && CheckTypeForTemplate(type, false);
        TreeProcessed(e) = false;
        NType(e) = type;
        return type;
    }
    case N_NOEXCEPT:
        if (Node *operand = operandOf(e, 0))
            Tree_Type(operand, false);
        processNoexceptExpression(e);
        return NType(e);
    case N_NOEXCEPT2:
        return operandOf(e, 0) != nullptr ? Tree_Type(operandOf(e, 0), false) : nullptr;
    default:
        if (isOperatorNode(Type(e)))
            return ResolveOperator(e);
        if (TypeElem *type = literalRule(e))
            return type;
        // A tag of no expression rule (a statement wrapper such as SYNC) has no type; it stays
        // marked as visited.
        return nullptr;
    }
}

void processNoexceptExpression(Node *e) {
    Node *operand = operandOf(e, 0);
    NType(e) = getFundamentalType(TP_BOOL);
    TreeProcessed(e) = operand == nullptr || TreeProcessed(operand);
    if (operand != nullptr && (TypeDependent(operand) || ValueDependent(operand))) {
        ValueDependent(e) = true;
        return;
    }
    bool cannotThrow = true;
    if (operand != nullptr &&
        iCalculateTree(operand, false, false, nullptr, nullptr, true).kind == CT_NONE)
        cannotThrow = !checkTreeForExceptionsThrown(operand);
    e->reserve = reinterpret_cast<void *>(intptr_t(cannotThrow ? 1 : 0));
}

TypeElem *Tree_TypeEx(Node *e, bool memberOk) {
    if (PassNo == 2)
        return Tree_Type(e, memberOk);
    ContextSentinel context(detContext(true), getBlockContextAnyway());
    return Tree_Type(e, memberOk);
}

TypeElem *Tree_TypeExEx(Node *e, bool memberOk) {
    try {
        return Tree_TypeEx(e, memberOk);
    } catch (const Btype &) {
        return nullptr;
    }
}

} // namespace QOR::FEC
