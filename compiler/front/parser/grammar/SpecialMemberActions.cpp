// The actions of constructors, destructors and conversion functions: their declarators and
// heads, which declare the function and enter its block, their definitions (a parsed body, a
// stored one, "= default" or "= delete"), and the constructor's initialiser list.
//
// The parameter scope the parameter clause opened is closed by the declarator; the function's
// own block, which the declaring operation enters, is closed after the definition, with the
// unused-parameter check only after a parsed body.

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/base/kernel/FrontEndServices.h"
#include "compiler/front/parser/ExtendedLexan.h"
#include "compiler/front/parser/Parser.h"
#include "compiler/front/parser/SemanticValue.h"
#include "compiler/front/parser/grammar/RuleActions.h"
#include "compiler/front/semantics/ConstExpression.h"
#include "compiler/front/semantics/Context.h"
#include "compiler/front/semantics/DeclarationServices.h"
#include "compiler/front/semantics/Declarations.h"
#include "compiler/front/semantics/Initialisation.h"
#include "compiler/front/semantics/ParserServices.h"
#include "compiler/front/semantics/Semantics.h"
#include "compiler/front/semantics/Table.h"
#include "compiler/front/semantics/Templates.h"
#include "compiler/front/semantics/Tree2.h"
#include "compiler/front/semantics/TreeType.h"
#include "compiler/front/semantics/Types.h"
#include "compiler/front/semantics/Types2.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/Node.h"
#include "compiler/tree/NodeOps.h"
#include "compiler/tree/Object.h"

#include <cstring>

namespace QOR::FEC {

using namespace IRI;

// Turns the reduced parts of constructors, destructors and conversion functions into declared
// functions and their bodies. A declarator rule closes the parameter scope or unpacks the name, a
// head rule creates the function object and leaves its block open, a HeadDef rule prepares for the
// body, and a definition rule attaches the body and closes the scopes. The function object travels
// from head to definition in the semantic value. Lexer state, the type-specifier mode and flags
// such as IsTypeDefined and packEncountered are shared with the scanner and semantic layer, so the
// order of these calls matters.
extern int32_t WasPtrToMemb;
extern bool packEncountered;

namespace {

// The value of a conversion declarator: its name, its conversion type, the qualifier mask of
// its empty parameter clause and its ref-qualifier.
struct ConversionValue {
    // Laid over the bytes of a semantic value by memcpy, so the value must be read back through
    // conversionOf and not through the ordinary fields.
    QualIdent *name;
    TypeElem *type;
    uint64_t qualifiers;
    intptr_t refQualifier;
};
// Guards the memcpy in ConversionDeclarator_395, which would otherwise write past the end of the
// result.
static_assert(sizeof(ConversionValue) <= sizeof(SemanticValue));

ConversionValue conversionOf(const SemanticValue &value) {
    ConversionValue c;
    std::memcpy(&c, &value, sizeof c);
    return c;
}

// The value of a constructor's function try block: its initialiser list and its body.
struct TryHeadValue {
    // Copied in and out like ConversionValue. Its two pointers take less room than that record, so
    // the size check above covers it too.
    Node *initializers;
    Node *body;
};

TryHeadValue tryHeadOf(const SemanticValue &value) {
    TryHeadValue t;
    std::memcpy(&t, &value, sizeof t);
    return t;
}

// Works on a copy: the caller's specifiers keep their modifiers, and the joined set goes to the
// create call.
Specs withVirtSpecifiers(Specs specs, const SemanticValue &virtSpecifiers) {
    specs.modifiers |= virtSpecifiers.mask.mask;
    return specs;
}

// The lexem of "= default" or "= delete"; heads with neither pass kNoLexem in the same argument.
int code(const SemanticValue &deletedOrDefaulted) { return int(deletedOrDefaulted.mask.mask); }

// The declarator of a constructor: a fresh record for `object` with the parameter part.
TSP *constructorDeclarator(SmallObject *object, const ParamsValue &p) {
    // Closes the parameter scope. The callers evaluate getConstructorObject() as an argument, so
    // it runs while that scope is still open.
    RemoveScope(false);
    TSP *tsp = EmptyType();
    tsp->object = object;
    // The scope object recorded in the parameter value still leads to the block after the scope is
    // closed; without a recorded scope the block is null.
    return MakeFunction(tsp, p.scope != nullptr ? getBlock(p.scope) : nullptr, p.qualifiers,
                        int(p.count), RefQualE(p.refQualifier), p.exceptionSpec, nullptr);
}

int constructorHead(SemanticValue &result, Specs specs, TSP *declarator) {
    SetTypeSpec(0, false);
    DeclCompleted(1);
    // Declares the constructor and enters its block, which stays open until a
    // ConstructorDefinition rule removes it.
    SmallObject *f = NewConstructor(specs, declarator, kNoLexem);
    result = {};
    result.object.object = f;
    // Set after the declaration for what follows the head. The deleted and defaulted forms skip
    // it, and ConstructorDefinition_334 sets state 4 for them.
    SetState(3);
    return 0;
}

int constructorDeletedOrDefaulted(SemanticValue &result, Specs specs, TSP *declarator,
                                  const SemanticValue &how) {
    SetTypeSpec(0, false);
    DeclCompleted(1);
    SmallObject *f = NewConstructor(specs, declarator, code(how));
    result = {};
    result.object.object = f;
    return 0;
}

// A destructor head: the destructor declared from its name's record.
int destructorHead(SemanticValue &result, Specs specs, const SemanticValue &declarator,
                   const SemanticValue &exceptions, const SemanticValue &virtSpecifiers,
                   const SemanticValue *pure, int how) {
    // Ends the period that DestructorDeclarator_382 began, before the destructor is created.
    InDtorDeclaration = false;
    DeclCompleted(1);
    // The destructor's name travels as a specifier record: typeObject and bits come from it, while
    // the written specifiers arrive separately in specs.
    const Specs &name = declarator.specifier.specs;
    SetTypeSpec(0, false);
    SmallObject *f = CreateDestructor(
        static_cast<SmallObject *>(name.typeObject), withVirtSpecifiers(specs, virtSpecifiers),
        name.bits, exceptions.node, pure != nullptr ? pure->initializer.node : nullptr,
        pure != nullptr ? int(pure->initializer.kind) : 0, how);
    result = {};
    result.object.object = f;
    return 0;
}

int conversionHead(SemanticValue &result, Specs specs, const SemanticValue &declarator,
                   const SemanticValue &exceptions, const SemanticValue &virtSpecifiers,
                   const SemanticValue *pure, int how) {
    // Copied out of the raw bytes first, since the declarator holds no ordinary field that could
    // be read directly.
    const ConversionValue c = conversionOf(declarator);
    SetTypeSpec(0, false);
    SmallObject *f = CreateConversion(
        c.name, withVirtSpecifiers(specs, virtSpecifiers), c.type, exceptions.node, c.qualifiers,
        pure != nullptr ? pure->initializer.node : nullptr,
        pure != nullptr ? int(pure->initializer.kind) : 0, RefQualE(c.refQualifier), how);
    result = {};
    result.object.object = f;
    return 0;
}

// A member initialiser: the named member or base with its arguments.
int memInitializer(SemanticValue &result, Node *head, Node *arguments) {
    result = {};
    // An unresolved name gives a null node and its arguments are dropped; listElement passes that
    // null on without marking or checking it.
    result.node = head != nullptr ? CreateUnTree(head, arguments) : nullptr;
    // Ends the expression-only mode that MemInitOpenParen_367 or MemInitializerId_368 switched on,
    // and returns from state 5 to 3 for the next initialiser or the body.
    SetExprOnly(0);
    SetState(3);
    return 0;
}

Node *memberHead(const SemanticValue &id) {
    SmallObject *object = id.object.object;
    return object != nullptr ? CreateDataRefNode(object) : nullptr;
}

// A template base: the type-id of the type the template-id token carries.
Node *baseHead(const SemanticValue &name) {
    return name.type != nullptr ? CreateTypeIdNode(name.type, false) : nullptr;
}

// An initialiser of the list, marked as a pack expansion or checked for packs outside one.
Node *listElement(Node *initializer, const SemanticValue &pack) {
    if (initializer == nullptr)
        return nullptr;
    // A nonzero mask means "..." followed the initialiser, so its packs are expanded and the check
    // for stray packs is skipped.
    if (pack.mask.mask != 0)
        return addPack(initializer, 0);
    if (packEncountered) {
        // Cleared before the check, so a pack seen in this initialiser is not held against the
        // next one.
        packEncountered = false;
        checkNoPackExpansion(initializer);
    }
    return initializer;
}

// The definition that ends a constructor, destructor or conversion function head: its scope
// closed, with the unused-parameter check after a parsed body.
void closeDefinition(SmallObject *f, bool parsedBody) {
    // Without a function object no function block is removed here; RemoveScopes runs in both
    // cases.
    if (f != nullptr)
        RemoveScope(parsedBody);
    RemoveScopes();
}

bool insideTemplate() {
    SmallObject *cls = CurrentClass();
    SmallObject *owner = DisplayTop();
    // Either place is enough: the class being defined, or the object on top of the display, which
    // covers a member defined outside its class.
    return (cls != nullptr && (isTemplate(cls) || IRI::isInTemplate(cls))) ||
           (owner != nullptr && (isTemplate(owner) || IRI::isInTemplate(owner)));
}

} // namespace

// ---- Constructors ----

int ConstructorDefinition_332(SemanticValue &result, SemanticValue *rhs) {
    SmallObject *f = rhs[0].object.object;
    Node *body = rhs[1].node;
    result = {};
    // The body is attached and the parameter types are checked while the function's block is still
    // open; closing comes last.
    result.node = SpecialFunction(f, body);
    CheckParamTypes(f, body);
    // A null body comes from rules such as ConstructorBody_352, and then the unused-parameter
    // check is left out, since no use of a parameter could have been seen.
    closeDefinition(f, body != nullptr);
    return 0;
}

int ConstructorDefinition_333(SemanticValue &result, SemanticValue *rhs) {
    SmallObject *f = rhs[0].object.object;
    RemoveScope(false);
    RemoveScopes();
    // The last argument is false for a declaration that ends without a body;
    // ConstructorHeadDef_335 passes true where a body follows.
    checkConstexprSpecifier(f, true, false);
    SetState(4);
    result = {};
    return 0;
}

int ConstructorDefinition_334(SemanticValue &result, SemanticValue *rhs) {
    SmallObject *f = rhs[0].object.object;
    RemoveScope(false);
    RemoveScopes();
    SetState(4);
    result = {};
    // The deleted or defaulted function has no parsed body, so the node reached from its object is
    // handed up instead, or null when the declaration failed.
    result.node = f != nullptr ? getObBackRef(f) : nullptr;
    return 0;
}

int ConstructorHeadDef_335(SemanticValue &result, SemanticValue *rhs) {
    SmallObject *f = rhs[0].object.object;
    // Runs between head and body, so the decision to store the body for later is made before the
    // parser starts on it.
    suspendFBodyConditionally(f);
    if (getFeature(featureFunctionNames))
        createFuncName(true, false);
    checkConstexprSpecifier(f, true, true);
    result = {};
    result.object.object = f;
    return 0;
}

int ConstructorDeletedOrDefaulted_336(SemanticValue &result, SemanticValue *rhs) {
    return constructorDeletedOrDefaulted(result, rhs[0].specifier.specs, rhs[1].declarator, rhs[2]);
}

int ConstructorDeletedOrDefaulted_337(SemanticValue &result, SemanticValue *rhs) {
    Specs specs = EmptySpecs();
    // Attributes without other specifiers are put into an otherwise empty set, so one helper
    // serves both forms.
    specs.attributes = rhs[0].node;
    return constructorDeletedOrDefaulted(result, specs, rhs[1].declarator, rhs[2]);
}

int ConstructorDeletedOrDefaulted_338(SemanticValue &result, SemanticValue *rhs) {
    return constructorDeletedOrDefaulted(result, EmptySpecs(), rhs[0].declarator, rhs[1]);
}

int ConstructorHead_339(SemanticValue &result, SemanticValue *rhs) {
    return constructorHead(result, rhs[0].specifier.specs, rhs[1].declarator);
}

int ConstructorHead_340(SemanticValue &result, SemanticValue *rhs) {
    return constructorHead(result, rhs[0].specifier.specs, rhs[1].declarator);
}

int ConstructorHead_341(SemanticValue &result, SemanticValue *rhs) {
    return constructorHead(result, EmptySpecs(), rhs[0].declarator);
}

int ConstructorHead_342(SemanticValue &result, SemanticValue *rhs) {
    Specs specs = EmptySpecs();
    specs.attributes = rhs[0].node;
    return constructorHead(result, specs, rhs[1].declarator);
}

int ConstructorDeclarator_343(SemanticValue &result, SemanticValue *rhs) {
    const ParamsValue p = rhs[1].params;
    // The parameters are copied before result is cleared, so the action does not depend on the two
    // being separate storage.
    result = {};
    result.declarator = constructorDeclarator(getConstructorObject(), p);
    return 0;
}

int ConstructorDeclarator_344(SemanticValue &result, SemanticValue *rhs) {
    const ParamsValue p = rhs[2].params;
    result = {};
    result.declarator = constructorDeclarator(getConstructorObject(), p);
    return 0;
}

int ConstructorDeclarator_345(SemanticValue &result, SemanticValue *rhs) {
    TSP *tsp = rhs[0].declarator;
    const ParamsValue p = rhs[2].params;
    // The name form has already made the record with its object, so here the parameter scope is
    // closed and the function type added to that record.
    RemoveScope(false);
    result = {};
    result.declarator =
        MakeFunction(tsp, p.scope != nullptr ? getBlock(p.scope) : nullptr, p.qualifiers,
                     int(p.count), RefQualE(p.refQualifier), p.exceptionSpec, nullptr);
    return 0;
}

int ConstructorNameForm_346(SemanticValue &result, SemanticValue *rhs) {
    QualIdent *name = rhs[0].name.qualified;
    TSP *tsp = EmptyType();
    tsp->object = MakeContext(name, nullptr);
    result = {};
    result.declarator = tsp;
    return 0;
}

int ConstructorNameForm_347(SemanticValue &result, SemanticValue *rhs) {
    TSP *tsp = rhs[1].declarator;
    result = {};
    result.declarator = tsp;
    return 0;
}

int ConstructorNameForm_348(SemanticValue &result, SemanticValue *rhs) {
    QualIdent *name = rhs[0].name.qualified;
    TSP *tsp = EmptyType();
    tsp->object = MakeContext(name, nullptr);
    // The object hiding itself is the mark of "explicit".
    if (tsp->object != nullptr)
        setObHidden(tsp->object, tsp->object);
    result = {};
    result.declarator = tsp;
    return 0;
}

int ConstructorNameForm_349(SemanticValue &result, SemanticValue *rhs) {
    auto *cls = static_cast<SmallObject *>(rhs[1].specifier.specs.typeObject);
    // QualStruct() takes no arguments and picks up the name set by this call, so nothing that
    // changes the current name may come between them.
    UnqualifiedName(cls != nullptr ? ClassOriginName(cls) : nullptr, false, nullptr, nullptr);
    TSP *tsp = EmptyType();
    tsp->object = MakeContext(QualStruct(), nullptr);
    result = {};
    result.declarator = tsp;
    return 0;
}

int ConstructorBody_350(SemanticValue &result, SemanticValue *rhs) {
    Node *initializers = rhs[0].node;
    Node *body = rhs[1].node;
    result = {};
    result.node = MakeMemberBody(0, initializers, body);
    return 0;
}

int ConstructorBody_351(SemanticValue &result, SemanticValue *rhs) {
    const TryHeadValue head = tryHeadOf(rhs[0]);
    Node *handlers = rhs[1].node;
    result = {};
    result.node = EncloseTryBlock(
        CreateTryBlock(MakeMemberBody(0, head.initializers, head.body), handlers, true));
    return 0;
}

int ConstructorBody_352(SemanticValue &result, SemanticValue *) {
    // A cleared value means a null body, which ConstructorDefinition_332 takes as no parsed body.
    result = {};
    return 0;
}

int ConstructorBody_353(SemanticValue &result, SemanticValue *) {
    result = {};
    return 0;
}

int ConstructorBody_354(SemanticValue &result, SemanticValue *) {
    result = {};
    return 0;
}

int ConstructorTryHead_355(SemanticValue &result, SemanticValue *rhs) {
    // Both nodes are read before result is cleared, then packed into it for ConstructorBody_351.
    TryHeadValue head{rhs[1].node, rhs[2].node};
    result = {};
    std::memcpy(&result, &head, sizeof head);
    SaveScope();
    return 0;
}

int CtorInitializerOpt_357(SemanticValue &result, SemanticValue *rhs) {
    Node *list = rhs[0].node;
    result = {};
    // In a template the list is kept as written, because bases and members may depend on its
    // parameters; elsewhere it is turned into the constructor's initialisation list now.
    result.node = insideTemplate() ? list : MakeCtorInitList(list);
    SetState(5);
    return 0;
}

int CtorInitializer_358(SemanticValue &result, SemanticValue *rhs) {
    Node *list = rhs[1].node;
    result = {};
    result.node = list;
    return 0;
}

int MemInitializerList_359(SemanticValue &result, SemanticValue *rhs) {
    Node *initializer = listElement(rhs[0].node, rhs[1]);
    result = {};
    // The list is created even when the first initialiser is null, so MemInitializerList_360 has a
    // list to append to.
    result.node = AddListNode(CreateInitList(N_LIST), initializer, false);
    return 0;
}

int MemInitializerList_360(SemanticValue &result, SemanticValue *rhs) {
    Node *list = rhs[0].node;
    Node *initializer = listElement(rhs[2].node, rhs[3]);
    result = {};
    result.node = AddListNode(list, initializer, false);
    return 0;
}

int MemInitializer_361(SemanticValue &result, SemanticValue *rhs) {
    return memInitializer(result, memberHead(rhs[0]), rhs[2].node);
}

int MemInitializer_362(SemanticValue &result, SemanticValue *rhs) {
    // No arguments are given: the member head is kept, and the node gets a null operand.
    return memInitializer(result, memberHead(rhs[0]), nullptr);
}

int MemInitializer_363(SemanticValue &result, SemanticValue *rhs) {
    return memInitializer(result, memberHead(rhs[0]), rhs[1].node);
}

int MemInitializer_364(SemanticValue &result, SemanticValue *rhs) {
    return memInitializer(result, baseHead(rhs[0]), rhs[2].node);
}

int MemInitializer_365(SemanticValue &result, SemanticValue *rhs) {
    return memInitializer(result, baseHead(rhs[0]), rhs[1].node);
}

int MemInitializer_366(SemanticValue &result, SemanticValue *rhs) {
    return memInitializer(result, baseHead(rhs[0]), nullptr);
}

int MemInitOpenParen_367(SemanticValue &, SemanticValue *) {
    SetExprOnly(1);
    return 0;
}

int MemInitializerId_368(SemanticValue &result, SemanticValue *rhs) {
    SetState(5);
    // Switched on as soon as the name is known, so what follows is read as an expression;
    // memInitializer switches it off again.
    SetExprOnly(1);
    result = rhs[0];
    return 0;
}

int MemInitializerId_369(SemanticValue &result, SemanticValue *rhs) {
    return MemInitializerId_368(result, rhs);
}

// ---- Destructors ----

int DestructorDefinition_370(SemanticValue &result, SemanticValue *rhs) {
    SmallObject *f = rhs[0].object.object;
    Node *body = rhs[1].node;
    result = {};
    result.node = SpecialFunction(f, body);
    CheckParamTypes(f, body);
    // The unused-parameter argument is true whatever the body is, unlike in constructors, where it
    // depends on the body.
    RemoveScope(true);
    RemoveScopes();
    return 0;
}

int DestructorDefinition_371(SemanticValue &result, SemanticValue *rhs) {
    SmallObject *f = rhs[0].object.object;
    // A destructor whose body is not parsed here: the function is still completed, with a null
    // body, and its scope is closed without the unused-parameter check.
    SpecialFunction(f, nullptr);
    CheckParamTypes(f, nullptr);
    RemoveScope(false);
    RemoveScopes();
    SetState(4);
    result = {};
    return 0;
}

int DestructorDefinition_372(SemanticValue &result, SemanticValue *rhs) {
    SmallObject *f = rhs[0].object.object;
    RemoveScope(false);
    RemoveScopes();
    // Checked after the scopes are closed, when the display is back at the level around the
    // declaration.
    CheckOutsideDecl(f);
    SetState(4);
    result = {};
    return 0;
}

int DestructorDefinition_373(SemanticValue &result, SemanticValue *rhs) {
    return DestructorDefinition_372(result, rhs);
}

int DestructorDefinition_374(SemanticValue &result, SemanticValue *rhs) {
    return ConstructorDefinition_334(result, rhs);
}

int DestructorHeadDef_375(SemanticValue &result, SemanticValue *rhs) {
    SmallObject *f = rhs[0].object.object;
    // Constructors also create the function name and check constexpr at this point; a destructor
    // just decides whether its body is stored.
    suspendFBodyConditionally(f);
    result = {};
    result.object.object = f;
    return 0;
}

int DestructorDeletedOrDefaulted_376(SemanticValue &result, SemanticValue *rhs) {
    return destructorHead(result, rhs[0].specifier.specs, rhs[1], rhs[2], rhs[3], nullptr,
                          code(rhs[4]));
}

int DestructorDeletedOrDefaulted_377(SemanticValue &result, SemanticValue *rhs) {
    return DestructorDeletedOrDefaulted_376(result, rhs);
}

int DestructorDeletedOrDefaulted_378(SemanticValue &result, SemanticValue *rhs) {
    // Without a specifier symbol the other parts move down by one place, so the declarator is
    // rhs[0] and the lexem rhs[3].
    return destructorHead(result, EmptySpecs(), rhs[0], rhs[1], rhs[2], nullptr, code(rhs[3]));
}

int DestructorHead_379(SemanticValue &result, SemanticValue *rhs) {
    return destructorHead(result, rhs[0].specifier.specs, rhs[1], rhs[2], rhs[3], &rhs[4],
                          kNoLexem);
}

int DestructorHead_380(SemanticValue &result, SemanticValue *rhs) {
    return DestructorHead_379(result, rhs);
}

int DestructorHead_381(SemanticValue &result, SemanticValue *rhs) {
    return destructorHead(result, EmptySpecs(), rhs[0], rhs[1], rhs[2], &rhs[3], kNoLexem);
}

int DestructorDeclarator_382(SemanticValue &result, SemanticValue *rhs) {
    // Stays set while the exception and virt-specifiers after the name are read, and is cleared by
    // destructorHead.
    InDtorDeclaration = true;
    const uint64_t refQualifier = rhs[1].mask.mask;
    result = rhs[0];
    // A ref-qualifier is reported but not passed on: the result is the name record alone, so the
    // destructor is declared without it.
    if (refQualifier != 0)
        MakeError(errorDtorRefQualifier, nullptr);
    return 0;
}

// ---- Conversion functions ----

int ConversionFunctionDefinition_383(SemanticValue &result, SemanticValue *rhs) {
    SmallObject *f = rhs[0].object.object;
    Node *body = rhs[1].node;
    result = {};
    result.node = SpecialFunction(f, body);
    CheckParamTypes(f, body);
    checkConstexprSpecifier(f, true, true);
    // Needs the finished body, so it follows SpecialFunction, and it comes before the scope is
    // closed.
    checkConstexpr(f, true, false);
    closeDefinition(f, true);
    return 0;
}

int ConversionFunctionDefinition_384(SemanticValue &result, SemanticValue *rhs) {
    SmallObject *f = rhs[0].object.object;
    checkConstexprSpecifier(f, true, true);
    SpecialFunction(f, nullptr);
    CheckParamTypes(f, nullptr);
    // No body was parsed, so the unused-parameter check is off, while the function has still been
    // completed with a null body.
    closeDefinition(f, false);
    SetState(4);
    result = {};
    return 0;
}

int ConversionFunctionDefinition_385(SemanticValue &result, SemanticValue *rhs) {
    SmallObject *f = rhs[0].object.object;
    // A failed declaration has no function block to close and nothing to check for constexpr, but
    // RemoveScopes below still runs.
    if (f != nullptr) {
        RemoveScope(false);
        checkConstexprSpecifier(f, true, false);
    }
    RemoveScopes();
    SetState(4);
    result = {};
    return 0;
}

int ConversionFunctionDefinition_386(SemanticValue &result, SemanticValue *) {
    RemoveScope(false);
    RemoveScopes();
    SetState(4);
    result = {};
    return 0;
}

int ConversionDeletedOrDefaulted_387(SemanticValue &result, SemanticValue *rhs) {
    return conversionHead(result, rhs[0].specifier.specs, rhs[1], rhs[2], rhs[3], nullptr,
                          code(rhs[4]));
}

int ConversionDeletedOrDefaulted_388(SemanticValue &result, SemanticValue *rhs) {
    return ConversionDeletedOrDefaulted_387(result, rhs);
}

int ConversionDeletedOrDefaulted_389(SemanticValue &result, SemanticValue *rhs) {
    return conversionHead(result, EmptySpecs(), rhs[0], rhs[1], rhs[2], nullptr, code(rhs[3]));
}

int ConversionHeadDef_390(SemanticValue &result, SemanticValue *rhs) {
    SmallObject *f = rhs[0].object.object;
    // As for destructors, the function object passes through unchanged; the constexpr checks wait
    // for ConversionFunctionDefinition_383.
    suspendFBodyConditionally(f);
    result = {};
    result.object.object = f;
    return 0;
}

int ConversionHead_391(SemanticValue &result, SemanticValue *rhs) {
    return conversionHead(result, rhs[0].specifier.specs, rhs[1], rhs[2], rhs[3], &rhs[4],
                          kNoLexem);
}

int ConversionHead_392(SemanticValue &result, SemanticValue *rhs) {
    return ConversionHead_391(result, rhs);
}

int ConversionHead_393(SemanticValue &result, SemanticValue *rhs) {
    return conversionHead(result, EmptySpecs(), rhs[0], rhs[1], rhs[2], &rhs[3], kNoLexem);
}

int ConversionNameMark_394(SemanticValue &, SemanticValue *) {
    // Cleared before the conversion type is read, so ConversionDeclarator_395 reports a type
    // defined within it and not one from earlier.
    IsTypeDefined = 0;
    return 0;
}

int ConversionDeclarator_395(SemanticValue &result, SemanticValue *rhs) {
    if (IsTypeDefined != 0) {
        // Reset before reporting, so the same definition is not reported again by a later rule
        // that tests the flag.
        IsTypeDefined = 0;
        MakeError(errorTypeDefinitionNotAllowed, nullptr);
    }
    AfterOperator = false;
    RestoreQualification();
    // Closes the scope of the parameter clause before the conversion type is built. A conversion
    // function has no parameters, so just the clause's qualifiers are kept from it.
    RemoveScope(false);
    ConversionValue c{};
    c.name = rhs[0].name.qualified;
    c.type = MakeTypeId(4, rhs[2].specifier.specs, rhs[3].declarator, true);
    c.qualifiers = rhs[4].params.qualifiers;
    c.refQualifier = intptr_t(rhs[5].mask.mask);
    result = {};
    // The layout must match what conversionOf reads in conversionHead; clearing result first
    // leaves its remaining bytes at a known value.
    std::memcpy(&result, &c, sizeof c);
    return 0;
}

} // namespace QOR::FEC
