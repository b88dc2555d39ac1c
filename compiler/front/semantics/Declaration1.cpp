// The dispatch of one declarator of a simple declaration (intNewObject) and the declarations it
// routes to that are built: objects outside class bodies, typedef names and parameters. The
// routes to functions and members go to the services of those declarations.
//
// The module state shared by the declaration actions is the SYNC node a redeclaration leaves
// pending for the parser.

#include "compiler/front/semantics/Declarations.h"

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/base/kernel/FrontEndServices.h"
#include "compiler/base/kernel/Unavailable.h"
#include "compiler/front/semantics/ClassEnum.h"
#include "compiler/front/semantics/ClassifierServices.h"
#include "compiler/front/semantics/Context.h"
#include "compiler/front/semantics/DeclarationServices.h"
#include "compiler/front/semantics/Initialisation.h"
#include "compiler/front/semantics/LookUp.h"
#include "compiler/front/semantics/Multicore.h"
#include "compiler/front/semantics/ParserServices.h"
#include "compiler/front/semantics/Table.h"
#include "compiler/front/semantics/Templates.h"
#include "compiler/front/semantics/Tree2.h"
#include "compiler/front/semantics/TreeType.h"
#include "compiler/front/semantics/Types2.h"
#include "compiler/tree/BlockTables.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/Ident.h"
#include "compiler/tree/Node.h"
#include "compiler/tree/NodeOps.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TypeQueries.h"

#include <cstring>

namespace QOR::FEC {

using namespace IRI;

namespace {

// Set by ObjectDeclaration when an unsized array is declared again inside a template, and emptied
// by getSyncNode. There is room for one node, so the parser has to fetch it before the next such
// redeclaration.
Node *HiddenSyncNode = nullptr;

XSYM *nameOf(SmallObject *o) { return o != nullptr ? getObXIdent(o) : nullptr; }

// A name that only an operator-function-id or a conversion-function-id makes: no identifier
// holds a blank.
bool operatorFunctionName(const XSYM *name) {
    // The nine characters compared include the blank, so an identifier such as operators differs
    // at the last of them.
    return name != nullptr && name->text != nullptr &&
           std::strncmp(name->text, "operator ", 9) == 0;
}

// The duplicate report of a declaration, unless the object was already rejected.
void duplicate(SmallObject *object) {
    if (getObMode(object) != ObUndefined)
        MakeErrorBlock(nullptr, nameOf(object));
}

// An array whose first bound is not known yet.
bool arrayWithoutSize(TypeElem *type) { return type != nullptr && isArray(type) && SIZ(type) == 0; }

// Makes the reserved object a variable of the current scope.
SmallObject *makeVariable(SmallObject *object, uint64_t specs, TypeElem *type, StorageE storage,
                          bool blockExtern) {
    setObMode(object, ObVar);
    // The object comes back non-null even when it is rejected, but as ObUndefined and not entered
    // in the hash chain. A caller that needs a real variable has to look at the mode, as
    // intNewObject does before it sets the auto flag.
    if (type != nullptr && grpPACK(type)) {
        MakeError(errorIllegalPackExpansion, nullptr);
        setObMode(object, ObUndefined);
        return object;
    }
    setVarStorage(object, storage);
    setVarType(object, type);
    setVarInitValue(object, nullptr);
    // A linkage specification in force decides the linkage; the default applies only where there
    // is none.
    setVarLinkage(object, Linkage(ExternSpec() != LK_NONE ? ExternSpec() : getDefaultLinkage()));
    setVarThread(object, IsIn(specs, SP_THREAD_LOCAL));
    setVarAuto(object, IsIn(specs, SP_AUTO_TYPE));
    setVarBExport(object, IsIn(specs, SP_EXPORT));
    setVarPascal(object, IsIn(specs, SP_PASCAL));
    SmallObject *owner = nullptr;
    // An extern declaration in a block names an object of the enclosing namespace, so that
    // namespace is its owner, with null standing for the global one. Other variables belong to the
    // function around them or, outside functions, to the owner of the current scope.
    if (blockExtern) {
        owner = CurrentNamespace();
        if (owner == DisplayScope(0))
            owner = nullptr;
    } else {
        SmallObject *function = CurrentFunction(false);
        owner = function != nullptr && CurrentLevel() > 0 ? function : GetOwner(CurrentScope());
    }
    setVarOwner(object, owner);
    AddHashChain(object);
    return object;
}

// An unnamed class or enumeration named by a typedef takes the typedef's name, so that
// messages and external names use it. With the Microsoft C++ tables the class itself stands for
// the name and the typedef goes (true); otherwise the tag stays hidden behind itself.
bool nameUnnamedType(SmallObject *t, TypeElem *type, bool noHash) {
    if (type == nullptr || !(grpCLASS(type) || grpENUM(type)))
        return false;
    // Only a type without a name of its own is touched: a typedef of a named class leaves the
    // class as it is.
    SmallObject *named = OBJ(type);
    if (named == nullptr || named->ident != nullptr)
        return false;
    // For typedef struct { int a; } S; the structure itself is entered in the hash chain under the
    // name S.
    setObXIdent(named, nameOf(t));
    AddHashChain(named);
    if (getObMode(named) == ObClass)
        setClassRenamed(named, true);
    if (getFeature(113)) {
        // With noHash set, the name was already entered by aliasDeclaration1 and has to be taken
        // out again. Otherwise it has not been entered yet and there is nothing to remove.
        if (noHash)
            DelFromHash(t, CurrentScope());
        setObMode(t, ObNone);
        return true;
    }
    setObHidden(named, named);
    return false;
}

} // namespace

// The initialiser of a suspended property declaration: properties are read only at the
// permissive C++ level, which no command line selects.
void CurrentObject1(SmallObject *) { notAvailable("the declaration analysis"); }

void InitDeclaration1() {
    HiddenSyncNode = nullptr;
    InitExternSpecs();
}

Node *getSyncNode() {
    // Reading the node also clears it, so a second call returns null until another redeclaration
    // leaves one.
    Node *sync = HiddenSyncNode;
    HiddenSyncNode = nullptr;
    return sync;
}

void putObjectInArrayDimTree(Node *node, SmallObject *object) {
    // Only the chain of down links is followed. Each array dimension on it is tied to the object;
    // nodes of other kinds are passed over unchanged.
    for (Node *n = node; n != nullptr; n = Down(n))
        if (Type(n) == N_ARRAY_DIMENSION)
            Reserve(n) = object;
}

namespace {

// The function route of a declarator: the function-specifier mask, then the declaration of a
// member function or of a non-member (or friend) function.
SmallObject *functionRoute(Specs &specs, TSP *tsp, TypeElem *type, bool definition, int lexem,
                           bool inClass, SmallObject *cls, bool complete) {
    // The mask starts empty and collects the specifiers that the declaration is to act on. A
    // misplaced specifier is usually reported and left out, so that the function is still
    // declared; static on a member of a complete class is reported but kept.
    const uint64_t bits = specs.bits;
    uint64_t mask = 0;
    // With feature 142 on, auto is passed on and only register is an error. With it off, either of
    // them is, and both together give a single message.
    if (getFeature(142)) {
        if (IsIn(bits, SP_AUTO))
            mask |= SP_AUTO;
        if (IsIn(bits, SP_REGISTER))
            MakeError(errorFunctionAutoRegister, nullptr);
    } else if (IsIn(bits, SP_AUTO | SP_REGISTER)) {
        MakeError(errorFunctionAutoRegister, nullptr);
    }
    if (IsIn(bits, SP_MUTABLE))
        MakeError(errorFunctionMutable, nullptr);
    if (!getFeature(featureTypesInSignatures) && IsIn(bits, SP_DEFINES_TYPE))
        MakeError(errorTypeAsResult, nullptr);
    // A function type named through a typedef leaves the declarator without codes, as in F f;
    // where F is a function type. Then there are no parameter block and no exception list to pass
    // on.
    TCCODE *fun = tsp->count > 0 ? tsp->codes : nullptr;
    if (fun != nullptr) {
        // The three tests set independent bits. Code 1007 sets only 0x2000000, 1013 sets 0x2000000
        // and 0x4000000, 1014 only 0x1000000, and 1017 all three.
        const int32_t code = NUMF(*fun);
        if (code == 1007 || code == 1009 || code == 1011 || code == 1013 || code == 1015 ||
            code == 1017)
            mask |= 0x2000000;
        if (code == 1008 || code == 1009 || code == 1012 || code == 1013 || code == 1016 ||
            code == 1017)
            mask |= 0x4000000;
        if (code >= 1014 && code <= 1017)
            mask |= 0x1000000;
    }
    // The two specifiers are tested in one chain, so when extern is present static is not looked
    // at.
    if (IsIn(bits, SP_EXTERN)) {
        if (inClass)
            MakeError(errorExternFunctionMember, nullptr);
        else
            mask |= SP_EXTERN;
    } else if (IsIn(bits, SP_STATIC)) {
        SmallObject *top = DisplayTop();
        // static is accepted at file level, directly in a namespace and in a class still being
        // defined. Once the class is complete it is an error, because static belongs on the
        // declaration inside the class; in a block it is an error and is dropped.
        if (CurrentLevel() == 0 || getObMode(top) == ObNamsp)
            mask |= SP_STATIC;
        else if (inClass && !complete)
            mask |= SP_STATIC;
        else if (inClass) {
            MakeError(errorStaticRedeclaration, nullptr, getObIdent(tsp->object));
            // Its parameters were read as a static member's, without the object parameter.
            mask |= SP_STATIC;
        } else {
            MakeError(errorStaticBlockFunction, nullptr);
        }
    }
    mask |= bits & (SP_FRIEND | SP_CONSTEXPR);
    // Like static, virtual counts only while the class is still open. On a later declaration of
    // the member, or on a function of no class, it is reported and left out of the mask.
    if (IsIn(bits, SP_VIRTUAL)) {
        if (inClass && !complete)
            mask |= SP_VIRTUAL;
        else if (inClass)
            MakeError(errorVirtualOutsideClass, nullptr);
        else
            MakeError(errorVirtualNonMember, nullptr);
    }
    constexpr uint64_t virtSpecifiers = 0x40000 | 0x80000;
    // These modifiers are kept only on a non-static member declared in an open class. Elsewhere
    // they are removed after the error, so that the declaration services called below do not
    // receive them.
    if (IsIn(specs.modifiers, virtSpecifiers) && (!inClass || complete || IsIn(bits, SP_STATIC))) {
        MakeError(errorVirtSpecifierPlace, nullptr, getObIdent(tsp->object));
        specs.modifiers &= ~virtSpecifiers;
    }
    mask |= bits & (SP_CTOR | SP_INLINE);
    if (IsIn(bits, SP_DTOR) && !IsIn(bits, SP_LONG))
        mask |= SP_DTOR;
    // The function code is followed by its cells: the first holds the parameter block and the
    // third the list of exceptions.
    BlockTables *params = fun != nullptr ? BLK(fun[1]) : nullptr;
    Node *exceptions = fun != nullptr ? NDE(fun[3]) : nullptr;
    SmallObject *object = tsp->object;
    // A friend is a member declaration only when a class qualifies its name.
    bool member = inClass;
    if (inClass && IsIn(bits, SP_FRIEND)) {
        // The back reference of the name leads to the class that qualifies it. So friend void
        // A::f(); is routed as a member, and friend void f(); as an ordinary function even though
        // it stands in a class. A reference from the object to itself does not count.
        auto *back = reinterpret_cast<SmallObject *>(getObBackRef(object));
        member = back != nullptr && back != object && getObMode(back) == ObClass;
    }
    const bool autoNoTrailing = IsIn(bits, SP_AUTO_TYPE) && !trailingReturnTypeDeclarator(tsp);
    // auto f(); outside a class is refused, since nothing here gives its return type. With a body,
    // or with a trailing type as in auto f() -> int;, it goes on.
    if (autoNoTrailing && !member && !definition) {
        MakeError(errorAutoNotAllowed, nullptr);
        DestroyLastObject(object, CurrentScope());
        return nullptr;
    }
    // A member declarator whose qualification named another class has lost its name: it
    // declares nothing, and its parameters were read without the object parameter.
    if (member && nameOf(object) == nullptr) {
        MakeError(errorQualificationSyntax, nullptr);
        DestroyLastObject(object, CurrentScope());
        return nullptr;
    }
    SmallObject *result = nullptr;
    if (member) {
        if (getFeature(39))
            MakeError(errorFunctionInStruct, nullptr);
        (void)cls;
        result = FunctionMemberDeclaration(object, declaratorTemplateArguments(object), mask, fun,
                                           type, params, exceptions, specs.modifiers, lexem);
        // Whether explicit fits is known only once the function is declared: it is recorded on a
        // conversion function or a constructor, and any other member function gets the error but
        // stays declared.
        if (result != nullptr && IsIn(bits, SP_EXPLICIT)) {
            if (getObMode(result) == ObFunConv)
                setFunConvExplicit(result, true);
            else if (getObMode(result) == ObFunMemb && getCtorDtor(result) == 1)
                setFunMembExplCtor(result, true);
            else
                MakeError(errorExplicitNotCtor, nullptr);
        }
    } else {
        result =
            FunctionDeclaration(object, declaratorTemplateArguments(object), mask, type, params,
                                exceptions, definition, specs.modifiers, lexem, tsp->qualifier);
    }
    if (result == nullptr)
        return nullptr;
    // A function may share its name with a function template, but not with another kind of
    // template in the same scope. The clash is reported and the function is still returned.
    if (SmallObject *t =
            FindInScope(CurrentScope(), nameOf(result), SK_ANY, false, false, true, false);
        t != nullptr && isTemplate(t) && !isFunction(t))
        MakeError(errorTemplateNameInFunction, nullptr, getObIdent(result));
    // Constructors and conversion functions are marked directly; for other functions
    // checkConstexprSpecifier decides, and it is told whether this is a definition.
    if (IsIn(mask, SP_CONSTEXPR)) {
        const ObModeE kind = getObMode(result);
        if ((kind == ObFunMemb && getCtorDtor(result) == 1) || kind == ObFunConv)
            setConstexpr(result, true);
        else
            checkConstexprSpecifier(result, false, definition);
    }
    return result;
}

} // namespace

// Builds the declarator's type if the caller gave none, then takes one of three routes: typedef,
// function or object. Functions return from their own route, while typedefs and objects share the
// tail. Each exit after the null-object test releases the declarator record and clears
// wasStatic(), so a new early return has to do both.
SmallObject *intNewObject(Specs specs, TSP *tsp, Node *init, int32_t initKind, TypeElem *type,
                          bool definition, int lexem) {
    SmallObject *object = tsp->object;
    // A declarator that the error recovery left without its object declares nothing.
    if (object == nullptr)
        return nullptr;
    const uint64_t bits = specs.bits;
    const bool inClass = ClassBody();
    SmallObject *cls = inClass ? CurrentClass() : nullptr;
    // A class is complete once its definition has been closed.
    const bool complete = cls != nullptr && !getForward(cls);
    // This has to come before MakeTypeChain, which builds the type from the codes changed here. In
    // C++11 a constexpr non-static member function is implicitly const; static members and
    // constructors cannot be const-qualified.
    if (inClass && IsIn(bits, SP_CONSTEXPR) && !IsIn(bits, SP_STATIC | SP_FRIEND | SP_CTOR) &&
        tsp->count > 0 && grpFUNCTION(NUM(tsp->codes[0])))
        codeAddFunC(tsp->codes);
    const bool autoNoTrailing = IsIn(bits, SP_AUTO_TYPE) && !trailingReturnTypeDeclarator(tsp);
    // A type named by the specifiers (decltype among them), read before building the type
    // chain, which may consume the record's type object.
    const bool typeNamed = specs.typeObject != nullptr || IsIn(bits, SP_DECLTYPE);
    if (type == nullptr)
        type = MakeTypeChain(specs, tsp, false, false);
    // The name of an operator or conversion function ("operator +", "operator int") declares
    // only a function: anything else declares nothing, and calls never meet it as a candidate.
    if (type != nullptr && !grpFUNC(type) && operatorFunctionName(nameOf(object))) {
        MakeError(errorIncorrectFunctionDeclarator, nullptr, nameOf(object)->text);
        DestroyLastObject(object, CurrentScope());
        DestroyTypeSpec(tsp);
        wasStatic() = 0;
        return nullptr;
    }
    // The object is marked as rejected but processing continues. The mark keeps later steps quiet:
    // the completeness check is skipped and a duplicate is not reported for it.
    if (type != nullptr && !checkTemplateUsage(type))
        setObMode(object, ObUndefined);
    // The attributes are parked on the object here; ObjectDeclaration and TypedefDeclaration read
    // them back when they apply them.
    setObUsAttr(object, specs.attributes);
    SmallObject *result = nullptr;
    bool isTypedef = false;
    // A bit-field takes none of the three routes and goes straight to the common tail, where
    // MemberDeclaration receives it if a class is open.
    if (getObMode(object) != ObBitField) {
        if (IsIn(bits, SP_TYPEDEF)) {
            // This catches typedef x; where int is only the default. typedef int x; carries
            // SP_INT, a named type sets typeNamed, and typedef *x; has a code, so none of these is
            // reported.
            if (type == static_cast<TypeElem *>(getFundamentalType(TP_INT)) && !typeNamed &&
                tsp->count == 0 && !IsIn(bits, SP_INT | SP_SIGNED | SP_UNSIGNED))
                MakeError(errorTypedefToEmpty, nullptr, getObIdent(object));
            // A declarator without codes still marks a typedef declaration: an empty list.
            static TCCODE noCodes[1] = {};
            noCodes[0].code = 0;
            // The result stays null whenever no new typedef is entered. That includes a valid
            // repetition such as a second typedef int T;, so null does not always mean that an
            // error was reported.
            if (TypedefDeclaration(object, type, tsp->count > 0 ? tsp->codes : noCodes, nullptr,
                                   false))
                result = object;
            isTypedef = true;
        } else if (type != nullptr && grpFUNC(type)) {
            result = functionRoute(specs, tsp, type, definition, lexem, inClass, cls, complete);
            DestroyTypeSpec(tsp);
            wasStatic() = 0;
            return result;
        } else {
            // The object route. A static member declared in a class still being defined needs
            // no complete type (it may be of the class itself, or of a template over it).
            const bool staticInOpenClass = inClass && !complete && IsIn(bits, SP_STATIC);
            // An object must have a complete, non-abstract type, but extern struct S s; may be
            // declared while S is still incomplete. An object already rejected is not checked
            // again.
            if (!IsIn(bits, SP_EXTERN) && !staticInOpenClass && getObMode(object) != ObUndefined &&
                CheckForwardAndAbstract(type, useDefine, nullptr) != 0) {
                DestroyTypeSpec(tsp);
                wasStatic() = 0;
                return nullptr;
            }
            // After the error the object carries on as an int, so that the steps below have an
            // object type to work with. An array is not handled here.
            if (type != nullptr && classVOID(type) && !isArray(type)) {
                MakeError(errorVoidObject, nullptr);
                type = getFundamentalType(TP_INT);
            }
            if (CurrentLevel() == 0 && IsIn(bits, SP_AUTO | SP_REGISTER))
                MakeError(errorAutoRegisterExternal, nullptr);
            if (IsIn(bits, SP_FRIEND | SP_INLINE | SP_VIRTUAL))
                MakeError(errorFunctionSpecifierOnObject, nullptr);
        }
    }
    // The common tail of objects and typedefs.
    if (IsIn(bits, SP_EXPLICIT))
        MakeError(errorExplicitNotCtor, nullptr);
    // The lookup may find the object itself, which is no clash; only another entry that is a
    // template is reported.
    if (SmallObject *t =
            FindInScope(CurrentScope(), nameOf(object), SK_ANY, false, false, true, false);
        t != nullptr && t != object && isTemplate(t))
        MakeError(errorTemplateNameInDeclaration, nullptr, getObIdent(object));
    if (!isTypedef && inClass) {
        // constexpr on an object implies const. The qualifier is added first because the
        // declaration records the type it is given.
        if (IsIn(bits, SP_CONSTEXPR))
            type = add_cv_array(type, true, false);
        if (IsIn(bits, SP_EXTERN)) {
            MakeError(errorExternMember, nullptr);
            // MemberDeclaration, which would receive the initialiser, is not called on this path,
            // so the tree is destroyed here.
            if (init != nullptr)
                DestroyTree(init, 1);
            result = nullptr;
        } else {
            result = MemberDeclaration(object, IsIn(bits, SP_STATIC), type, init, initKind,
                                       autoNoTrailing, false);
            // A mutable data member stays modifiable through a const object.
            if (result != nullptr && IsIn(bits, SP_MUTABLE) && getObMode(result) == ObVarMemb &&
                getStorage(result) != ST_STATIC)
                setVarMembMutable(result, true);
        }
    } else if (!isTypedef) {
        if (IsIn(bits, SP_CONSTEXPR))
            type = add_cv_array(type, true, false);
        // Only the member route takes the initialiser; an object outside a class is declared
        // without it.
        result = ObjectDeclaration(object, bits, 0, type, tsp->qualifier);
    }
    // makeVariable sets the flag for any use of auto. Here it is narrowed to declarators without a
    // trailing return type: it stays on for auto x = 1; and goes off for auto (*p)() -> int;.
    if (!isTypedef && result != nullptr && getObMode(result) == ObVar)
        setVarAuto(result, autoNoTrailing);
    DestroyTypeSpec(tsp);
    wasStatic() = 0;
    return result;
}

// Returns a new variable, the earlier object that this declaration merges with, or null after an
// error. Callers must go on with the returned pointer, since a merge destroys the object passed in
// unless it is the earlier one itself.
SmallObject *ObjectDeclaration(SmallObject *object, uint64_t specs, uint64_t, TypeElem *type,
                               SmallObject *qualifier) {
    SmallObject *top = DisplayTop();
    // A namespace also raises the level, so its members are told from block-scope objects by the
    // innermost scope.
    const bool local = CurrentLevel() > 0 && (top == nullptr || getObMode(top) != ObNamsp);
    const bool blockExtern = local && IsIn(specs, SP_EXTERN);
    // A written storage class wins, in the order tested here. Without one, a block object is
    // automatic and a namespace object is a definition, except that a const object there becomes
    // static while feature 26 is off, as C++ gives it internal linkage.
    StorageE storage;
    if (IsIn(specs, SP_AUTO))
        storage = ST_AUTO;
    else if (IsIn(specs, SP_REGISTER))
        storage = ST_REGISTER;
    else if (IsIn(specs, SP_STATIC))
        storage = ST_STATIC;
    else if (IsIn(specs, SP_EXTERN))
        storage = ST_EXTERN;
    else if (local)
        storage = ST_AUTO;
    else if (!getFeature(26) && type != nullptr && isConstEx(type))
        storage = ST_STATIC;
    else
        storage = ST_NAMESPACE_DEFINITION;
    checkArrayForQualifiers(type);
    LinkTemplateError(object);
    SmallObject *earlier = nullptr;
    bool throughNamespace = false;
    if (qualifier != nullptr) {
        // The context found the earlier declaration; a name it only reserved has none.
        earlier = getObMode(object) == ObReserved ? nullptr : object;
    } else {
        earlier =
            FindInScope(CurrentScope(), nameOf(object), SK_ORDINARY, false, false, true, false);
        // In int x; void f() { extern int x; } the block holds no x, so the second search, in the
        // enclosing namespace, finds the outer one. throughNamespace records this, because the
        // block then gets a variable of its own instead of the outer object.
        if (earlier == nullptr && blockExtern) {
            SmallObject *ns = CurrentNamespace();
            earlier = FindInScope(ns != nullptr ? getBlock(ns) : getBlock(DisplayScope(0)),
                                  nameOf(object), SK_ORDINARY, false, false, true, false);
            throughNamespace = earlier != nullptr;
        }
    }
    // Applied before any merge, because mergeAlignment below works from the attributes of the new
    // object.
    lookAttributes(getObUsAttr(object), object, kAllowAlignas);
    // With no usable earlier declaration this is a first one. If a qualified name leads to the
    // object itself, as in int N::x;, that is a redeclaration and goes on to the merge.
    if (earlier == nullptr || (earlier == object && qualifier == nullptr) ||
        getObMode(earlier) == ObUndefined)
        return makeVariable(object, specs, type, storage, blockExtern);
    SmallObject *e = earlier;
    ObModeE kind = getObMode(e);
    if (kind == ObAcc) {
        // The entry is followed to the object it stands for. A redeclaration through it is
        // accepted only for a variable with C linkage, and only when this declaration has C
        // linkage too.
        e = PassAccmods(e);
        if (e == nullptr || getObMode(e) != ObVar || getVarLinkage(e) != LK_C ||
            ExternSpec() != LK_C) {
            duplicate(object);
            return nullptr;
        }
        kind = getObMode(e);
    }
    if (kind != ObVar && kind != ObCnst) {
        duplicate(object);
        return nullptr;
    }
    // Merge with the earlier object.
    TypeElem *earlierType = getType(e);
    bool syncPending = false;
    // Differing types are tolerated only between two arrays. For auto the comparison is skipped,
    // as the type is not settled yet.
    if (!IsIn(specs, SP_AUTO_TYPE) && !EQTypes(earlierType, type)) {
        if (!(isArray(earlierType) && isArray(type))) {
            duplicate(object);
            return nullptr;
        }
        // extern int a[]; int a[4]; gives the earlier object the type int[4]. In a block inside a
        // template the earlier object is left alone: a SYNC node pairs the two, and the new
        // declaration gets a variable of its own.
        if (!throughNamespace && arrayWithoutSize(earlierType)) {
            if (local && FEC::isInTemplate(DisplayTop())) {
                Node *sync = CreateNode(N_SYNC);
                Reserve(sync) = e;
                SetSem(sync, object, false);
                HiddenSyncNode = sync;
                syncPending = true;
            } else {
                setType(e, type);
            }
        }
        // earlierType still holds the type from before any update, so the tests below compare the
        // two declarations as they were written.
        TypeElem *a = ArrayElemType(earlierType);
        TypeElem *b = ArrayElemType(type);
        const bool bothFundamental = classFUNDAMENTAL(a) && classFUNDAMENTAL(b);
        // With feature 79 off, int a[3]; int a[4]; is a duplicate, as are arrays whose element
        // types differ, while an unknown bound on either side is accepted. With it on, these tests
        // run only when both elements are fundamental and differ in size.
        if (!getFeature(79) ||
            (bothFundamental && getFundamentalSize(a) != getFundamentalSize(b))) {
            if ((SIZ(earlierType) != 0 && SIZ(type) != 0 && !syncPending &&
                 !EQTypes(earlierType, type)) ||
                !EQTypes(a, b)) {
                duplicate(object);
                return nullptr;
            }
        }
    }
    if (IsIn(specs, SP_AUTO_TYPE)) {
        // The equality test was skipped for auto, so the type declared earlier is kept on the
        // object when the new one replaces it.
        setPrevType(e, earlierType);
        setType(e, type);
    }
    mergeAlignment(e, object);
    if (IsIn(specs, SP_THREAD_LOCAL) && !getThread(e))
        MakeError(errorDifferentStorageClass, nullptr, getObIdent(e));
    if (throughNamespace || syncPending) {
        // The new variable takes the storage of the earlier one, unless that is a namespace
        // definition. A block's extern int x; is thus ST_STATIC after static int x; and stays
        // ST_EXTERN after int x;.
        const StorageE es = getStorage(e);
        return makeVariable(object, specs, type, es == ST_NAMESPACE_DEFINITION ? storage : es,
                            blockExtern);
    }
    const StorageE es = getStorage(e);
    // With feature 75 on, static after extern is accepted and the earlier object becomes a
    // namespace definition. With it off, static is a linkage conflict unless the earlier object
    // was static already.
    if (getFeature(75) && es == ST_EXTERN &&
        (specs & (SP_AUTO | SP_REGISTER | SP_STATIC | SP_EXTERN)) == SP_STATIC) {
        setStorage(e, ST_NAMESPACE_DEFINITION);
    } else if (!getFeature(75) && IsIn(specs, SP_STATIC) && es != ST_STATIC) {
        MakeError(errorLinkageConflict, nullptr);
        return nullptr;
    }
    // Two declarations without extern are two definitions. In a block they are always duplicates;
    // outside blocks int x; int x; passes only with featureCompleteArrays on.
    if ((!getFeature(featureCompleteArrays) || local) && es != ST_EXTERN &&
        !IsIn(specs, SP_EXTERN)) {
        duplicate(object);
        return nullptr;
    }
    // In extern int x; int x; the second declaration is the definition, so the merged object stops
    // being merely extern.
    if (es == ST_EXTERN && !IsIn(specs, SP_AUTO | SP_REGISTER | SP_STATIC | SP_EXTERN))
        setStorage(e, ST_NAMESPACE_DEFINITION);
    // For a qualified name the two are the same object, which must survive because it is returned.
    if (object != e)
        DestroyLastObject(object, CurrentScope());
    return e;
}

// A null code means an alias declaration, whose caller has already looked up the earlier name; a
// typedef looks it up here. True means that t is a new typedef. False also covers a harmless
// repetition and an unnamed type that took over the name, so it is not by itself an error.
bool TypedefDeclaration(SmallObject *t, TypeElem *type, TCCODE *code, SmallObject *earlier,
                        bool noHash) {
    checkNoAuto(type, nullptr);
    bool reject = false;
    if (type != nullptr && grpPACK(type)) {
        MakeError(errorIllegalPackExpansion, nullptr);
        // ObUndefined also silences the general report at the end, as the error has just been
        // given.
        setObMode(t, ObUndefined);
        reject = true;
    }
    BlockTables *parameters = nullptr;
    if (!reject && code != nullptr) {
        // Past the leading pointer, pointer-to-member, reference and qualifier codes to a
        // function code: its cells are the parameter block, the count word and the list of
        // the exceptions it may throw.
        TCCODE *c = code;
        // For typedef int (*F)(int); the walk steps over the pointer code and stops at the
        // function code. A pointer-to-member code takes up two entries, the others one.
        for (;;) {
            const int32_t k = NUM(*c);
            if (k == TC_PTR_MEMBER)
                c += 2;
            else if (k == TC_POINTER || k == TC_LREF || k == TC_RREF || k == TC_CONST ||
                     k == TC_VOLATILE || k == TC_RESTRICT)
                c += 1;
            else
                break;
        }
        if (grpFUNCTION(NUMF(*c)))
            parameters = BLK(c[1]);
        if (grpFUNCTION(NUMF(*c)) && NDE(c[3]) != nullptr) {
            // The list is destroyed and its cell cleared, so that no later reader of the codes
            // meets the destroyed tree.
            MakeError(errorExceptionSpecInTypedef, NDE(c[3]));
            DestroyTree(NDE(c[3]), 1);
            NDE(c[3]) = nullptr;
        }
    }
    if (!reject) {
        checkArrayForQualifiers(type);
        setObMode(t, ObTypedef);
        // An alias declaration under a template header declares an alias template.
        if (code != nullptr)
            LinkTemplateError(t);
        else
            LinkTemplate(t, type);
        // A C++ class may not name a member typedef after itself.
        SmallObject *cls = !getFeature(16) && ClassBody() ? CurrentClass() : nullptr;
        if (cls != nullptr && nameOf(t) != nullptr &&
            (getObXIdent(cls) == nameOf(t) || ClassOriginName(cls) == nameOf(t))) {
            MakeError(errorMemberSameAsClass, nullptr, getObIdent(t));
            reject = true;
        } else if (code != nullptr)
            earlier =
                FindInScope(CurrentScope(), nameOf(t), SK_ORDINARY, false, false, true, false);
        // An alias name is in the hash chain already, and a lookup may return the typedef itself;
        // neither is an earlier declaration.
        if (earlier == t)
            earlier = nullptr;
        lookAttributes(getObUsAttr(t), t, 0);
        if (!reject && earlier == nullptr) {
            // In C++ a class name in the same scope blocks a typedef for another type: after
            // struct S {}; a typedef int S; is rejected, while typedef S S; names the same class
            // and passes.
            if (!getFeature(featureCLinkageDefault) && code != nullptr) {
                SmallObject *tag = FindInScope(CurrentScope(), nameOf(t), SK_CLASS_ONLY, false,
                                               false, true, false);
                if (tag != nullptr && tag != t &&
                    (type == nullptr || !(grpCLASS(type) || grpENUM(type)) || OBJ(type) != tag))
                    reject = true;
            }
            // The unnamed type has taken the name over and t is not needed, so false is returned
            // without an error.
            if (!reject && nameUnnamedType(t, type, noHash))
                return false;
            if (!reject) {
                // The parameters of a function type in a typedef belong to no function, so their
                // block is handed over for removal once the typedef is accepted.
                KillUnnecessaryFunction(parameters, nullptr);
                setTypedefType(t, type);
                setTypedefDefaultType(t, nullptr);
                SmallObject *owner = GetTrueOwner(CurrentScope());
                setTypedefOwner(t, owner != nullptr ? owner : DisplayScope(0));
                setTypedefAccess(t, Access(0));
                // An alias was entered by aliasDeclaration1; a second entry would put it in the
                // chain twice.
                if (!noHash)
                    AddHashChain(t);
                return true;
            }
        } else if (!reject) {
            SmallObject *e = getObMode(earlier) == ObAcc ? PassAccmods(earlier) : earlier;
            const ObModeE k = e != nullptr ? getObMode(e) : ObNone;
            const bool cxx = !getFeature(featureCLinkageDefault);
            // A typedef may be repeated; with featureCLinkageDefault on, the earlier name may also
            // be a class or enumeration. The types must be equal, and a template never matches a
            // plain typedef.
            bool acceptable = k == ObTypedef || (!cxx && (k == ObClass || k == ObEnum));
            if (acceptable && k == ObTypedef && isTemplate(e) != isTemplate(t))
                acceptable = false;
            TypeElem *et = !acceptable      ? nullptr
                           : k == ObTypedef ? getTypedefType(e)
                                            : getClassBtypeEx(e);
            if (acceptable && bool(EQTypes(et, type))) {
                // The earlier declaration stays and t goes. An alias has to be taken out of the
                // hash chain, where a typedef has not been entered yet.
                if (code == nullptr)
                    DelFromHash(t, CurrentScope());
                else
                    DestroyLastObject(t, CurrentScope());
                return false;
            }
        }
    }
    // Every rejected typedef ends here, including a repetition with another type, such as typedef
    // int T; typedef long T;.
    if (getObMode(t) != ObUndefined)
        MakeErrorBlock(nullptr, nameOf(t));
    DestroyLastObject(t, CurrentScope());
    return false;
}

SmallObject *aliasDeclaration1(QualIdent *name, SmallObject **earlier, Node *attributes) {
    // A qualified name is reported and then treated as its last part alone, so the alias is still
    // declared.
    if (name->count > 0) {
        MakeError(errorAliasNeedsIdentifier, nullptr);
        name->count = 0;
    }
    *earlier = FindAnyInScope(CurrentScope(), name->name);
    // The lookup just above has to come first: once the new object is in the scope, it could be
    // found as its own earlier declaration.
    SmallObject *t = AddIdPrev(name->name, ObTypedef);
    name->name = nullptr;
    setObUsAttr(t, attributes);
    // The name is entered before its type has been read. The forward flag marks that state until
    // aliasDeclaration2 supplies the type, so the two calls belong together.
    setTypedefForward(t, true);
    AddHashChain(t);
    return t;
}

Node *aliasDeclaration2(SmallObject *t, SmallObject *earlier, TypeElem *type) {
    setTypedefForward(t, false);
    // The null code marks the alias form, and the last argument says that the name is already in
    // the hash chain.
    const bool declared = TypedefDeclaration(t, type, nullptr, earlier, true);
    free_nested_access_list(t);
    return declared ? CreateDebugNode(t) : nullptr;
}

Node *TypedefInitialization(SmallObject *t) {
    if (t == nullptr || !getFeature(featureVariableArrays))
        return nullptr;
    Node *dims = nullptr;
    // Yields the dimension nodes for a type such as typedef int T[n];. Outside a block this is an
    // error, but the nodes are still tied to the typedef and returned.
    if (!variablyModifiedType(getTypedefType(t), false, false, &dims))
        return nullptr;
    if (CurrentLevel() == 0 || getObMode(DisplayTop()) == ObNamsp)
        MakeError(errorVariablyModifiedScope, nullptr);
    if (dims != nullptr) {
        setTypedefInit(t, true);
        putObjectInArrayDimTree(dims, t);
    }
    return dims;
}

bool ParameterDeclaration(SmallObject *p, bool isRegister, TypeElem *type, Node *defaultArgument) {
    bool result = true;
    // A repeated name is reported and removed from the parameter. It is still built with its type
    // and keeps its place in the list, but it is not entered for lookup, and the result is false.
    if (nameOf(p) != nullptr &&
        FindInScope(CurrentScope(), nameOf(p), SK_ORDINARY, false, false, true, false) != nullptr) {
        MakeError(errorParameterRedeclared, nullptr, getObIdent(p));
        result = false;
        setObXIdent(p, nullptr);
    }
    CheckForwardAndAbstract(type, useParameter, nullptr);
    setObMode(p, ObFormPar);
    // The flag is the parameter's, so the attributes are applied once it is one.
    lookAttributes(getObUsAttr(p), p, kAllowCarriesDependency);
    setFormParMode(p, isRegister ? ST_REGISTER : ST_AUTO);
    setFormParPrototype(p, true);
    setFormParScope(p, CurrentScope());
    if (type != nullptr) {
        checkFunForQualifiers(type, true);
        // For int a[static 10] the bound 10 is saved first, since toPointer then turns the array
        // into a pointer and the bound is gone.
        if (getFeature(148) && isArray(type) && isStatic(type))
            setFormParReserve(p, SIZ(type));
        type = toPointer(type);
    }
    setFormParType(p, type);
    // The default argument is kept as written; the parameter list types it (ProcessParamThunk).
    setFormParThunk(p, defaultArgument);
    if (type != nullptr && classVOID(type))
        MakeError(errorVoidObject, nullptr);
    if (result)
        AddHashChain(p);
    return result;
}

} // namespace QOR::FEC
