// Declarations without declarator, decltype, auto and alignment specifiers.
//
// The checks of NewTypeDecl run in a fixed order and each reports one numbered diagnostic and
// goes on; decltype types its operand through the expression typing and answers the declared
// type of a named entity, or the expression's type made a reference when it is an lvalue.

#include "compiler/front/semantics/TreeType.h"

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/base/kernel/ErrorCode.h"
#include "compiler/base/kernel/FrontEndServices.h"
#include "compiler/base/kernel/Unavailable.h"
#include "compiler/front/semantics/ConstExpression.h"
#include "compiler/front/semantics/DeclarationServices.h"
#include "compiler/front/semantics/ExpressionTyping.h"
#include "compiler/front/semantics/Neighbours.h"
#include "compiler/front/semantics/ParserServices.h"
#include "compiler/front/semantics/Table.h"
#include "compiler/front/semantics/Templates.h"
#include "compiler/front/semantics/Types2.h"
#include "compiler/tree/BlockTables.h"
#include "compiler/tree/NodeOps.h"
#include "compiler/tree/ObjectAttributes.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TypeChains.h"
#include "compiler/tree/TypeQueries.h"
#include "compiler/tree/Verbalize.h"

namespace QOR::FEC {

using namespace IRI;

// Deals with what a declaration says outside its declarator. NewTypeDecl takes a finished
// specifier record and ends in diagnostics, friend registration or anonymous-union nodes.
// treatDecltype and correctionForAuto instead rewrite the record, putting a type or a placeholder
// into it for MakeTypeChain to read later. Alignment flows the other way: processAlignas leaves
// its result in the node itself, where handleAlignas picks it up. The globals below carry state
// between calls, and InitTreeType puts them back to their start values.
TypeElem *InsertedDecltype = nullptr;
bool globClassOwner = false;
// Level of unevaluated typing: 0 outside, 3 while decltypeOf types its operand, 4 while an alignof
// or alignas operand is examined. A GlobVarSentinel sets it for one block, so the typing code
// reached from that block can see it.
uneval unevaluatedContext = 0;

void InitTreeType() {
    InsertedDecltype = nullptr;
    globClassOwner = false;
    unevaluatedContext = 0;
}

namespace {

// Specifiers that mean nothing without a declared name. typedef, const, volatile, static and
// extern are left out because NewTypeDecl tests them separately, under conditions of their own.
constexpr uint64_t standAloneForbidden = SP_INLINE | SP_VIRTUAL | SP_AUTO | SP_REGISTER | SP_CHAR |
                                         SP_SHORT | SP_INT | SP_LONG | SP_SIGNED | SP_UNSIGNED |
                                         SP_FLOAT | SP_DOUBLE | SP_VOID | SP_USER_TYPE |
                                         SP_MUTABLE | SP_CONSTEXPR | SP_EXPLICIT;
constexpr uint64_t classKeys = SP_CLASS | SP_STRUCT | SP_UNION;

void noIdentifier(bool warn) {
    if (warn)
        MakeWarning(errorDeclaresNoIdentifier, nullptr);
    else
        MakeError(errorDeclaresNoIdentifier, nullptr);
}

// The type an object is declared with, for decltype.
TypeElem *declaredType(SmallObject *o) {
    // Objects outside these cases, such as functions and enumeration constants, give null, and
    // decltypeOf then falls back on the type of the expression. An ObAcc object is followed to its
    // origin, through several levels if need be.
    switch (getObMode(o)) {
    case ObVar:
        return getVarType(o);
    case ObCnst:
        return getCnstType(o);
    case ObVarMemb:
        return getVarMembType(o);
    case ObFormPar:
        return getFormParType(o);
    case ObBitField:
        return getBitFieldType(o);
    case ObAcc:
        return getAccOrigin(o) != nullptr ? declaredType(getAccOrigin(o)) : nullptr;
    default:
        return nullptr;
    }
}

} // namespace

namespace {

// Links a node into the down chain right after at.
void linkAfter(Node *at, Node *node) {
    if (at == nullptr || node == nullptr)
        return;
    // The old successor must be saved in the new node before at->down is overwritten, or the rest
    // of the chain is lost. With A above B, linking N after A gives A, N, B with both directions
    // set.
    node->down = at->down;
    if (at->down != nullptr)
        at->down->up = node;
    at->down = node;
    node->up = at;
}

// The class an object names: the class itself, or the class a typedef stands for.
SmallObject *namedClass(SmallObject *object) {
    if (object == nullptr)
        return nullptr;
    if (getObMode(object) == ObClass)
        return object;
    // A typedef of something other than a class gives null, so `typedef int I; I;` inside a class
    // is not taken for a class whose members could be joined.
    if (getObMode(object) == ObTypedef) {
        TypeElem *type = getTypedefType(object);
        if (type != nullptr && classCLASS(Btype(type)))
            return OBJ(Btype(type));
    }
    return nullptr;
}

// An explicit specialisation written as `template<> class X<int>;`.
void checkSpecialisation(SmallObject *cls) {
    // The header is checked inside the class's own context. `entered` records whether
    // MakeClassContext opened scopes, and RemoveScopes may run only then, or it would close scopes
    // that belong to the caller.
    bool entered = false;
    MakeClassContext(cls, false, true, &entered);
    bool specialisation = false;
    CheckTemplateHeader(cls, CurrentLevel(), &specialisation);
    if (entered)
        RemoveScopes();
    if (isTrueClassByTemplate(cls))
        setClassExplSpec(cls, true);
}

// friend T; with T a class, a template parameter or a dependent type.
void declareFriendType(Specs specs) {
    // An empty declarator makes MakeTypeChain return the type of the specifiers alone. A missing
    // type is allowed here and comes back as int, which matches neither branch below and so
    // declares no friend.
    TSP *scratch = EmptyType();
    TypeElem *type = MakeTypeChain(specs, scratch, false, true);
    DestroyTypeSpec(scratch);
    if (type == nullptr)
        return;
    Btype b(type);
    TypeTag tag = NUM(b, true);
    if (classCLASS(b))
        CheckFriend(OBJ(b), getObXIdent(OBJ(b)), 3, type);
    else if (tag == TT_TEMPL_PAR || tag == TT_INST || tag == TT_QUAL)
        CheckFriend(nullptr, nullptr, 3, type);
}

} // namespace

// Checks the specifiers of a declaration without a declarator. `reported62` links the checks: once
// errorDeclaresNoIdentifier has been given, later steps do not give it again. For `struct { int a;
// };` inside a class with feature 58 off, the unnamed-class check reports, and the later step that
// would join the members stays silent.
void NewTypeDecl(Specs specs) {
    uint64_t bits = specs.bits;
    auto *object = static_cast<SmallObject *>(specs.typeObject);
    bool friendDecl = IsIn(bits, SP_FRIEND);
    bool reported62 = false;
    if (object != nullptr && getObXIdent(object) != nullptr && !IsIn(bits, SP_CLASSWORD))
        checkTemplateUsage(object);
    // The comparison is an equality, so a single further specifier beside the type name, such as
    // const, makes this false.
    bool userTypeOnly = bits == SP_USER_TYPE && object != nullptr &&
                        (getObMode(object) == ObClass || getObMode(object) == ObEnum);
    if (getFeature(70) && userTypeOnly) {
        if (getObMode(object) == ObClass && isClassByTemplate(object))
            checkSpecialisation(object);
    } else if (!friendDecl) {
        // Either a specifier needs a name, as in `int;`, or a class or enum keyword came with
        // neither a name nor a body, which shows as a missing object.
        bool forbidden =
            IsIn(bits, standAloneForbidden) ||
            (IsIn(bits, classKeys | SP_ENUM) && !IsIn(bits, SP_CLASSWORD) && object == nullptr);
        if (forbidden) {
            noIdentifier(getFeature(70));
            reported62 = true;
        } else if (IsIn(bits, SP_TYPEDEF)) {
            // A typedef that at least has a class or enum keyword, as in `typedef struct S {};`,
            // gets a warning; without one it is an error.
            noIdentifier(IsIn(bits, SP_ENUM | classKeys));
            reported62 = true;
        }
    }
    if (!getFeature(12) && IsIn(bits, SP_CONST | SP_VOLATILE))
        MakeError(errorIncorrectSpecifierUsage, nullptr);
    bool unnamedClass = !friendDecl && !IsIn(bits, SP_TEMPLATE_INST) && object != nullptr &&
                        getObXIdent(object) == nullptr && getObMode(object) == ObClass;
    if (unnamedClass && IsIn(bits, SP_CLASS | SP_STRUCT) && !getFeature(58) && !reported62) {
        noIdentifier(false);
        reported62 = true;
    }
    // `template struct C<int>;` names a class that its instantiation has just defined.
    if (IsIn(bits, SP_CLASS | SP_STRUCT) && IsIn(bits, SP_CLASSWORD) && !friendDecl &&
        !IsIn(bits, SP_DEFINES_TYPE) && !TemplateStack::ExplInstDeclared() && object != nullptr &&
        getObMode(object) == ObClass && !getClassForward(object))
        MakeWarning(warningSuperfluousForward, nullptr, getObIdentString(object));
    // An anonymous union may be static: only enumerations, classes and structures may not.
    if (!getFeature(12) && IsIn(bits, SP_STATIC | SP_EXTERN) &&
        IsIn(bits, SP_ENUM | SP_CLASS | SP_STRUCT))
        MakeError(errorStaticExternInTypeDefinition, nullptr);
    // An unnamed union counts as anonymous in every dialect, an unnamed class or structure only
    // under feature 58.
    bool anonymous =
        unnamedClass && (IsIn(bits, SP_UNION) || (getFeature(58) && IsIn(bits, classKeys)));
    if (anonymous && (CurrentLevel() == 0 || !getFeature(28))) {
        if (CurrentLevel() == 0 && !IsIn(bits, SP_STATIC))
            MakeError(errorGlobalAnonymousUnion, nullptr);
        linkAfter(getClassDebugNode(object), NewAnonymousUnion(object));
    } else if (getFeature(28) && CurrentClass() != nullptr && !friendDecl &&
               (unnamedClass || IsIn(bits, SP_USER_TYPE)) && namedClass(object) != nullptr) {
        // Members of a class named without a declarator join the enclosing class.
        if (getFeature(87)) {
            Node *node = NewAnonymousUnion(namedClass(object));
            // A named class may own a debug node that belongs to its definition elsewhere, so the
            // new node is linked here only for an unnamed one.
            if (getObXIdent(object) == nullptr)
                linkAfter(getClassDebugNode(object), node);
        } else if (!reported62) {
            noIdentifier(false);
        }
    }
    if (friendDecl && !IsIn(bits, SP_ENUM) && !IsIn(bits, SP_CLASSWORD))
        declareFriendType(specs);
    if (IsIn(bits, classKeys) && object != nullptr && getObMode(object) == ObClass)
        free_nested_access_list(object);
    // The flag is cleared last, so that the next declaration does not start out marked as a
    // friend.
    if (tokenLayerHooks.wasFriend != nullptr)
        *tokenLayerHooks.wasFriend = 0;
}

namespace {

// The object a name expression names: a data reference, or the member of a member access or a
// qualified name (its third operand).
SmallObject *namedObject(Node *expr) {
    if (Type(expr) == N_DIR_PTR || Type(expr) == N_INDR_PTR || Type(expr) == N_QUAL_NAME) {
        Node *holder = Right(expr);
        // Right(expr) is the holder of the first operand; two more steps reach the third holder,
        // whose Down is the member. A list that ends early leaves a null holder and so names no
        // object.
        for (int k = 0; holder != nullptr && k < 2; ++k)
            holder = Right(holder);
        expr = holder != nullptr ? Down(holder) : nullptr;
    }
    if (expr == nullptr || Type(expr) != N_DATA_REF)
        return nullptr;
    return static_cast<SmallObject *>(Semantic(expr));
}

// An automatic variable named inside a lambda body, which decltype captures unevaluated.
bool capturedInLambda(SmallObject *var) {
    if (var == nullptr || getObMode(var) != ObVar || getVarStorage(var) != 1)
        return false;
    SmallObject *cls = CurrentClass(false);
    return cls != nullptr && getObMode(cls) == ObClass && getClassLambda(cls);
}

// For `int x`, decltype(x) leaves through the declared type as int, while decltype((x)) skips that
// branch, is an lvalue and becomes int&. For `int *p`, decltype(*p) names no object, so it too
// reaches the lvalue test and gives int&.
TypeElem *decltypeOf(Node *operand, bool parenthesised) {
    TypeElem *type = nullptr;
    {
        GlobVarSentinel<uneval, &unevaluatedContext> level(3);
        type = hookedTreeType(operand, !parenthesised);
    }
    // With no type yet, the operand itself is kept inside a decltype type. The same is done
    // further down, with the type known so far, when the operand has not been fully processed.
    if (type == nullptr)
        return add_decltype_type(operand, nullptr);
    if (!parenthesised) {
        SmallObject *named = namedObject(operand);
        if (named != nullptr && getObMode(named) != ObEnumConst) {
            TypeElem *declared = declaredType(named);
            if (declared != nullptr)
                return declared;
        }
    }
    if (Type(operand) == N_DATA_REF) {
        auto *var = static_cast<SmallObject *>(Semantic(operand));
        if (capturedInLambda(var))
            if (TypeElem *captured = addCaptureUneval(var, operand, 0, 0))
                type = captured;
    }
    if (!TreeProcessed(operand))
        return add_decltype_type(operand, type);
    // An expression whose type is already a reference is left alone, so no reference to a
    // reference is requested.
    if (L_Value(operand) && !classREFERENCE(Btype(type)))
        return addRef(type);
    return type;
}

} // namespace

TypeElem *processDecltype(Node *expr, SmallObject *) {
    if (expr == nullptr)
        return nullptr;
    bool parenthesised = Type(expr) == N_ENCLOSED;
    // The parentheses are stripped here but remembered in `parenthesised`, since they change the
    // answer. An enclosing node without content is passed on as it is.
    Node *operand = parenthesised && Down(Right(expr)) != nullptr ? Down(Right(expr)) : expr;
    try {
        return decltypeOf(operand, parenthesised);
    } catch (const Btype &) {
        // The typing gave up on the operand after reporting why.
        return nullptr;
    }
}

void treatDecltype(Specs *specs, uint64_t pending, Node *incomplete) {
    globClassOwner = true;
    TypeElem *type = processDecltype(specs->decltypeOperand, nullptr);
    // An operand the typing refused (its error reported, or held by a trial parse) stands as
    // int, so that what follows the specifier still has a type.
    if (type == nullptr && (ErrStatistics.errors != 0 || specs->decltypeOperand != nullptr))
        type = getFundamentalType(TP_INT);
    // Set before the hook is called, so that the type is in place when the token layer inserts the
    // decltype.
    InsertedDecltype = type;
    uint64_t value = pending & SP_DTOR;
    // The pass driver installs the token layer's hooks before any source is read.
    if (tokenLayerHooks.insertDecltype == nullptr)
        notAvailable("the token layer");
    tokenLayerHooks.insertDecltype(value);
    setIncomplete(incomplete);
    // The whole specifier word is replaced, so specifiers gathered earlier in this record do not
    // survive. specifiedType later recognises SP_DECLTYPE and takes the type from typeObject.
    specs->bits = SP_DECLTYPE;
    specs->typeObject = type;
    TypeTag tag = type != nullptr ? NUM(Btype(type), true) : TT_FUND;
    bool templateType = isDependentTypeTag(tag) || tag == TT_INST_ID;
    // A dependent type standing alone is the decltype type itself, resolved at instantiation.
    if (incomplete != nullptr || templateType) {
        // A destructor name such as `~decltype(x)` has its type added to the unfinished qualified
        // name. Without the SP_DTOR bit, a decltype after an unfinished qualifier is an error.
        if (value != 0)
            setIncomplete(AddTypeToQual(incomplete, type, false));
        else if (incomplete != nullptr)
            MakeError(errorDecltypeNotAllowed, incomplete);
    }
    decQualParsingLevel();
}

TypeElem *checkNoAuto(TypeElem *type, Node *at) {
    TypeElem *replaced = checkAuto(type, getFundamentalType(TP_INT));
    if (replaced == nullptr)
        return type;
    MakeError(errorAutoNotDeduced, at);
    return replaced;
}

TypeElem *createAutoType(bool makePlaceholder) {
    SmallObject *placeholder = nullptr;
    if (makePlaceholder) {
        placeholder = ReserveObject(CurrentScope(), ObTypedef);
        setTypedefAuto(placeholder, true);
        if (postponedMode() && parserQueries.registerNewSemword != nullptr)
            parserQueries.registerNewSemword(placeholder, CurrentScope());
    }
    // Placeholder and type refer to each other: the type is created with the typedef object, then
    // stored as that object's parameter type. namedType reads it back from there for SP_AUTO_TYPE,
    // so the order of the two calls cannot be swapped.
    TypeElem *type = add_auto_type(placeholder);
    if (placeholder != nullptr)
        setTypedefParType(placeholder, type);
    return type;
}

void correctionForAuto(Specs &specs, TSP *, bool makePlaceholder) {
    if (!IsIn(specs.bits, SP_AUTO_TYPE))
        return;
    TypeElem *type = createAutoType(makePlaceholder);
    auto *auto_ = static_cast<AutoType *>(type);
    specs.typeObject = auto_->object;
}

} // namespace QOR::FEC

namespace QOR::FEC {

// Writes `align` only when it returns true. A reference counts as the type it refers to and an
// array as its element, so `int (&)[3]` gives the alignment of int. A dependent type returns false
// without an error and marks the node, so that processAlignas can pass the dependence on.
bool processAlignofType(TypeElem *type, Node *at, int32_t &align) {
    GlobVarSentinel<uneval, &unevaluatedContext> level(4);
    type = skipRefs(type);
    while (type != nullptr && grpARRAY(Btype(type)))
        type = NextCode(type, false, true);
    type = checkNoAuto(type, at);
    if (type == nullptr)
        return false;
    TypeTag tag = NUM(Btype(type), true);
    if (isDependentTypeTag(tag)) {
        if (at != nullptr)
            ValueDependent(at) = true;
        return false;
    }
    if (classCLASS(Btype(type))) {
        SmallObject *cls = OBJ(Btype(type));
        // A class template's instance may be merely declared so far. It is instantiated first and
        // the forward flag read again, so the error is left for classes that are still incomplete
        // afterwards.
        if (cls != nullptr && isClassByTemplate(cls) && getClassForward(cls))
            MakeClassInstantiation(cls, false);
        if (cls != nullptr && getClassForward(cls)) {
            MakeError(errorAlignofIncomplete, at, VerbalizeType(type, false, false, false).c_str());
            if (at != nullptr)
                at->ntype = nullptr;
            return false;
        }
    }
    align = alignOfType(type, at);
    return true;
}

// Dependence of an argument spreads to the whole node, and the result is then withheld. For
// alignas(8, 16) the loop raises max from 0 to 8 to 16, and 16 is stored in `reserve`.
Node *processAlignas(Node *e) {
    GlobVarSentinel<uneval, &unevaluatedContext> level(4);
    int64_t max = 0;
    for (Node *holder = Right(e); holder != nullptr; holder = Right(holder)) {
        Node *a = Down(holder);
        if (a == nullptr)
            continue;
        hookedTreeTypeExEx(a, false);
        if (TypeDependent(a))
            TypeDependent(e) = true;
        if (ValueDependent(a))
            ValueDependent(e) = true;
        if (TypeDependent(a) || ValueDependent(a))
            continue;
        int64_t value = 0;
        if (Type(a) == N_TYPEID) {
            int32_t align = 0;
            if (!processAlignofType(static_cast<TypeElem *>(Semantic(a)), a, align))
                continue;
            value = align;
        } else {
            switch (integralConstExpression(a, &value, true, size_t_type)) {
            case ICE_DEPENDENT:
                ValueDependent(a) = ValueDependent(e) = true;
                continue;
            case ICE_CONSTANT:
                break;
            default:
                continue;
            }
        }
        // An alignment of zero asks for nothing and leaves max as it was.
        if (value == 0)
            continue;
        uint32_t low = uint32_t(uint64_t(value));
        // A power of two has a single bit set, so clearing its lowest bit leaves 0: 8 & 7 is 0,
        // while 12 & 11 is 8 and is reported.
        if ((low & (low - 1)) != 0)
            MakeError(errorAlignmentNotPowerOfTwo, a);
        if (int64_t(low) > max)
            max = low;
    }
    if (!TypeDependent(e) && !ValueDependent(e)) {
        e->reserve = reinterpret_cast<void *>(intptr_t(max));
        TreeProcessed(e, true);
    }
    return e;
}

int handleAlignas(Node *attributes, SmallObject *v) {
    int result = 0;
    for (Node *e = attributes != nullptr ? Right(attributes) : nullptr; e != nullptr;) {
        // The successor is fetched first because excludeFromList may take this holder out of the
        // list.
        Node *next = Right(e);
        Node *a = Down(e);
        if (a != nullptr && Type(a) == N_ALIGNAS) {
            processAlignas(a);
            const int value = int(intptr_t(a->reserve));
            if (TypeDependent(a) || ValueDependent(a) || value == 0)
                return 0;
            // The first value stands. With 8 followed by 16, the second node is reported and
            // removed and the result stays 8; a repeated 8 is accepted.
            if (result != 0 && value != result) {
                const char *name = v != nullptr ? getObIdent(v) : nullptr;
                MakeError(errorAlignmentsDiffer, a, name != nullptr ? name : "");
                excludeFromList(e);
            } else {
                result = value;
            }
        }
        e = next;
    }
    return result;
}

} // namespace QOR::FEC
