// The actions of enumeration specifiers, class specifiers and heads, base clauses, the class
// body and its member declarations with bit-fields.
//
// An enumerator list carries the last enumerator's value cell and object from one enumerator to
// the next; a member is declared as soon as its declarator is complete, before its
// initialiser.

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/base/kernel/FrontEndServices.h"
#include "compiler/base/kernel/Unavailable.h"
#include "compiler/front/lexer/Lexer.h"
#include "compiler/front/lexer/Suspended.h"
#include "compiler/front/lexer/Words.h"
#include "compiler/front/parser/ExtendedLexan.h"
#include "compiler/front/parser/Parser.h"
#include "compiler/front/parser/SemanticValue.h"
#include "compiler/front/parser/TrialParsing.h"
#include "compiler/front/parser/grammar/RuleActions.h"
#include "compiler/front/semantics/AccessRights.h"
#include "compiler/front/semantics/ClassEnum.h"
#include "compiler/front/semantics/Context.h"
#include "compiler/front/semantics/DeclarationServices.h"
#include "compiler/front/semantics/Declarations.h"
#include "compiler/front/semantics/Initialisation.h"
#include "compiler/front/semantics/LookUp.h"
#include "compiler/front/semantics/Names.h"
#include "compiler/front/semantics/ParserServices.h"
#include "compiler/front/semantics/Specifiers.h"
#include "compiler/front/semantics/Table.h"
#include "compiler/front/semantics/Templates.h"
#include "compiler/front/semantics/Tree2.h"
#include "compiler/front/semantics/TreeType.h"
#include "compiler/front/semantics/Types.h"
#include "compiler/tree/BlockTables.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/Ident.h"
#include "compiler/tree/NodeOps.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/Verbalize.h"

#include <cstddef>
#include <cstring>

namespace QOR::FEC {

using namespace IRI;

namespace {

// Turns the parser's reductions for enumerations, classes and their members into declared objects
// and declaration nodes. Each action reads the values of its right side from rhs and leaves its
// own in result, often through a small view laid over the value's words. A class head opens the
// class, the member list collects nodes and carries the current access, the closing brace lets
// stored bodies be read, and the later reductions close the scope and assemble the nodes. Members
// with an initialiser take two actions, a mid-rule one that declares the member and a final one
// that initialises it. The heads and the enumerator list also force an open declaration trial to
// commit.
constexpr uint64_t classKeys = SP_CLASS | SP_STRUCT | SP_UNION;
// Tells a specifier that defines its type from one that merely names it; class heads and
// enumerations with enumerators set it.
constexpr uint64_t definedMark = 0x20000000;

// An enumeration name: the identifier of a name that is not an enumeration yet, and the
// specifier record of the name.
struct EnumNameView {
    // Set only when no enumeration was found for the name. specs is then empty, so users test
    // ident first.
    XSYM *ident;
    Specs specs;
};
// The enumerator list so far.
struct EnumListView {
    // Value cell of the previous enumerator, from which the next one without an initialiser
    // continues.
    long long *value;
    Node *expression;
    SmallObject *enumeration;
    SmallObject *last;
};
// A member declarator: its declarator record, and in word 3 the virt-specifier bits written
// after it.
struct MemberDeclaratorView {
    TSP *declarator;
    uintptr_t reserved[2];
    // The two reserved words place this in word 3. A bit-field's value is cleared before its
    // declarator is stored, so reading it through this view yields no virt-specifiers.
    uint64_t virtSpecifiers;
};
// The views are copied over a SemanticValue byte by byte, so a view larger than it would run past
// its end.
static_assert(sizeof(EnumNameView) <= sizeof(SemanticValue));
static_assert(sizeof(EnumListView) <= sizeof(SemanticValue));
// Pins the position of the bits, so that a change to the members above stops the build instead of
// moving them silently.
static_assert(offsetof(MemberDeclaratorView, virtSpecifiers) == 3 * sizeof(uintptr_t));
// The virt-specifier bits among a declaration's modifiers.
constexpr uint64_t finalBit = 0x40000;
constexpr uint64_t overrideBit = 0x80000;
static_assert(sizeof(MemberDeclaratorView) <= sizeof(SemanticValue));

// Copies the bytes rather than casting the reference, which keeps the access within the language's
// aliasing rules. The caller must know which view the value was stored with, as nothing in it
// tells.
template <typename View> View get(const SemanticValue &v) {
    View view;
    std::memcpy(&view, &v, sizeof(View));
    return view;
}

template <typename View> void put(SemanticValue &v, const View &view) {
    // Clears the whole value first, so words beyond a smaller view do not keep what an earlier
    // reduction left there.
    v = {};
    std::memcpy(&v, &view, sizeof(View));
}

// A type being defined settles that this is a declaration, so an outermost trial opened at point
// 11 is committed and its held diagnostics come out. The returned value is not needed, and without
// such a trial nothing happens.
void settle() { forceDeclaration(); }

void specifierState() {
    SetState(4);
    NullStateE();
    SetTypeSpec(1, false);
}

SmallObject *enumerationOf(const SemanticValue &v) { return v.object.object; }

// Completes enumerator c from its predecessor's value and expression, then stores c's own for the
// next one. After "A = 5" the list holds A's cell and expression, and these are passed as the
// previous ones when "B" is completed. A null c leaves an empty value and expression behind.
void enumeratorStep(SemanticValue &result, long long *previous, Node *expression, SmallObject *c,
                    SmallObject *e, SmallObject *prev) {
    EnumListView list{nullptr, nullptr, e, c};
    if (c != nullptr) {
        CompleteEnumerator(previous, expression, c, e, prev);
        list.value = getEnumConstValue(c);
        list.expression = getEnumConstExpr(c);
    }
    put(result, list);
}

// The scope a class name found by lookup was qualified with (null: none).
SmallObject *explicitScope(const SemanticValue *typeName) {
    return typeName != nullptr ? typeName->specifier.specs.qualifier : nullptr;
}

// The class a class head names, with the key record's virt-specifiers and the name's bits.
SmallObject *headClass(Specs &key, QualIdent *name, SmallObject *found, Node **node) {
    // True only while ClassName runs: a semicolon as the lookahead means that "class X;" declares
    // the name, where "class X *p" merely refers to it. It is reset at once so that definitions do
    // not see it.
    ClassHeadDeclares = yychar == TOK_SEMICOLON;
    SmallObject *cls = ClassName(key, name, found, node, nullptr);
    ClassHeadDeclares = false;
    return cls;
}

// Common part of the heads without bases. At most one of name (a fresh identifier) and typeName (a
// type found by lookup) is given, and both are null for an unnamed class. The template header
// suspended here is resumed in ClassSpecifier_421, so the two must stay paired.
int classHead(SemanticValue &result, SemanticValue *rhs, QualIdent *name, SemanticValue *typeName) {
    SuspendTemplateHeader();
    SetState(2);
    SetTypeSpec(0, false);
    SetExprOnly(0);
    Specs key = rhs[0].specifier.specs;
    // Bits found with the type name are merged in without its class key, because the key written
    // in this head is the one that counts.
    if (typeName != nullptr)
        key.bits |= typeName->specifier.specs.bits & ~classKeys;
    Node *node = nullptr;
    SmallObject *found = typeName != nullptr
                             ? static_cast<SmallObject *>(typeName->specifier.specs.typeObject)
                             : nullptr;
    ClassHeadDeclares = false;
    SmallObject *cls = ClassName(key, name, found, &node, explicitScope(typeName));
    if (cls != nullptr)
        CreateDebugNode(cls);
    if (cls != nullptr && TemplateStack::InTemplate())
        createAccessList(cls, true);
    InsertAccessSpecifier(key.bits);
    result.specifier = {};
    result.specifier.specs = typeName != nullptr ? typeName->specifier.specs : key;
    // For a name found by lookup the class key comes from the class itself, through
    // classSpecifiers, and the name adds its remaining bits. Otherwise the key record is used as
    // it stands. Both get definedMark.
    result.specifier.specs.bits =
        (typeName != nullptr
             ? (classSpecifiers(cls) | (typeName->specifier.specs.bits & ~classKeys) | SP_CLASSWORD)
             : key.bits) |
        definedMark;
    result.specifier.specs.typeObject = cls;
    // The record names the class object now, no longer the type of the template-id: a declarator
    // after the body takes the class's type. The unnamed class that stands in for a refused
    // definition keeps the bit, which spares it the report of a declaration without a name.
    if (cls != nullptr && getObXIdent(cls) != nullptr)
        result.specifier.specs.bits &= ~SP_TEMPLATE_INST;
    result.specifier.declarations = node;
    settle();
    return 0;
}

// A member declarator: the member declared from the record and the declarator.
SmallObject *declareMember(Specs &specs, TSP *declarator) {
    SmallObject *m = yNewObject(specs, declarator);
    // Reset after each declarator, so that a pointer to member in one does not influence the next.
    wasPtrToMemb() = 0;
    RemoveScopes();
    return m;
}

// The final action of a member declarator with an initialiser: the member declared by the
// mid-rule action takes it.
void memberInit(SmallObject *member, uint64_t specifiers, const SemanticValue &init) {
    // A null member means the declaration produced no object, and the initialiser is then ignored.
    if (member != nullptr)
        MemberInitialization(member, specifiers, init.initializer.node, init.initializer.kind);
}

} // namespace

// ---- Enumerations ----

int EnumHead_398(SemanticValue &result, SemanticValue *rhs) {
    EnumNameView name = get<EnumNameView>(rhs[1]);
    // The false marks a head whose enumerators follow; OpaqueEnumDeclaration_405 passes true in
    // the same place. A missing base arrives as a null type.
    SmallObject *e = enumDeclaration(rhs[0].specifier.specs.bits, name.ident, name.specs,
                                     rhs[3].type, false, rhs[2].node);
    SetState(7);
    result = {};
    result.object.object = e;
    return 0;
}

int EnumNameOpt_400(SemanticValue &result, SemanticValue *) {
    put(result, EnumNameView{nullptr, EmptySpecs()});
    return 0;
}

// Handles "enum X" used as a type without a body. What the name stands for decides the result: an
// enumeration is kept, a using-declaration or a typedef leading to one is replaced by it, and
// anything else is an error.
int EnumTypeSpecifier_401(SemanticValue &result, SemanticValue *rhs) {
    specifierState();
    EnumNameView name = get<EnumNameView>(rhs[1]);
    result = {};
    result.specifier.specs = name.specs;
    // "enum class" is allowed where the enumeration is declared, not where it is merely referred
    // to. The error does not stop the action, so the name is still resolved.
    if (IsIn(rhs[0].specifier.specs.bits, SP_CLASS | SP_STRUCT))
        MakeError(errorEnumClassElaborated, nullptr);
    // An identifier here means lookup found no enumeration. The result keeps empty specifiers
    // after the error, and parsing goes on.
    if (name.ident != nullptr) {
        MakeError(errorEnumNotFound, nullptr, name.ident->text);
        return 0;
    }
    auto *object = static_cast<SmallObject *>(name.specs.typeObject);
    // Template instances and missing objects are passed on unjudged, and a real enumeration needs
    // no more work.
    if (IsIn(name.specs.bits, SP_TEMPLATE_INST) || object == nullptr || object->kind == ObEnum)
        return 0;
    // An enumeration named through a using-declaration.
    if (SmallObject *e = PassAccmods(object); e->kind == ObEnum) {
        result.specifier.specs.typeObject = e;
    } else if (SmallObject *e = tryEnumSelfTypedef(object)) {
        result.specifier.specs.typeObject = e;
        // The name record came from a typedef, so the enumeration bit has to be added along with
        // the object.
        result.specifier.specs.bits |= SP_ENUM;
    } else {
        MakeError(errorRedeclarationMismatch, nullptr,
                  VerbalizeObject(object, false, false, false));
    }
    return 0;
}

int EnumTypeSpecifier_402(SemanticValue &result, SemanticValue *rhs) {
    specifierState();
    Specs s = rhs[2].specifier.specs;
    result = {};
    result.specifier.specs = s;
    if (IsIn(rhs[0].specifier.specs.bits, SP_CLASS | SP_STRUCT))
        MakeError(errorEnumClassElaborated, nullptr);
    return 0;
}

// The body without enumerators. EnumeratorListHead_408 did not run for it, so the debug node and
// the settling of the trial, which that action otherwise provides, are done here.
int EnumTypeSpecifier_403(SemanticValue &result, SemanticValue *rhs) {
    specifierState();
    SmallObject *e = enumerationOf(rhs[0]);
    result = {};
    result.specifier.specs = EmptySpecs();
    result.specifier.specs.bits = SP_ENUM;
    result.specifier.specs.typeObject = e;
    if (e != nullptr) {
        result.specifier.declarations = CreateDebugNode(e);
        setEnumForward(e, false);
        finishEnumParsing(e);
        determine_enum_size(e);
    }
    IsTypeDefined = 1;
    settle();
    return 0;
}

// The body with enumerators. Its enumeration comes from the list view, and the debug node already
// exists and is only fetched.
int EnumTypeSpecifier_404(SemanticValue &result, SemanticValue *rhs) {
    specifierState();
    SmallObject *e = get<EnumListView>(rhs[0]).enumeration;
    result = {};
    result.specifier.specs = EmptySpecs();
    result.specifier.specs.bits = SP_ENUM | definedMark;
    result.specifier.specs.typeObject = e;
    if (e != nullptr) {
        result.specifier.declarations = getEnumDebugNode(e);
        // The forward mark is cleared before the enumeration is finished, and the size is
        // determined last, when the enumerators are in place.
        setEnumForward(e, false);
        finishEnumParsing(e);
        determine_enum_size(e);
    }
    IsTypeDefined = 1;
    return 0;
}

int OpaqueEnumDeclaration_405(SemanticValue &result, SemanticValue *rhs) {
    EnumNameView name = get<EnumNameView>(rhs[1]);
    enumDeclaration(rhs[0].specifier.specs.bits, name.ident, name.specs, rhs[3].type, true,
                    rhs[2].node);
    result = {};
    return 0;
}

int EnumClose_406(SemanticValue &, SemanticValue *) {
    // Reached for a comma before the closing brace. It is reported unless feature 53 is on, and
    // the enumeration is accepted either way.
    if (!getFeature(53))
        MakeError(errorUnnecessaryComma, nullptr);
    return 0;
}

int EnumClose_407(SemanticValue &, SemanticValue *) { return 0; }

int EnumeratorListHead_408(SemanticValue &result, SemanticValue *rhs) {
    SmallObject *e = enumerationOf(rhs[0]);
    // The first enumerator has no predecessor, so an undefined value cell and null pointers stand
    // in for one.
    enumeratorStep(result, getX64Undef(), nullptr, rhs[2].object.object, e, nullptr);
    if (e != nullptr)
        CreateDebugNode(e);
    settle();
    return 0;
}

int EnumeratorListHead_409(SemanticValue &result, SemanticValue *rhs) {
    EnumListView list = get<EnumListView>(rhs[0]);
    SmallObject *c = rhs[2].object.object;
    // An enumerator that could not be declared leaves the list as it was, so the next one
    // continues from the last one that could.
    if (c == nullptr) {
        put(result, list);
        return 0;
    }
    enumeratorStep(result, list.value, list.expression, c, list.enumeration, list.last);
    return 0;
}

int EnumName_410(SemanticValue &result, SemanticValue *rhs) {
    put(result, EnumNameView{nullptr, rhs[0].specifier.specs});
    return 0;
}

int EnumName_411(SemanticValue &result, SemanticValue *rhs) {
    put(result, EnumNameView{nullptr, rhs[1].specifier.specs});
    return 0;
}

// An identifier that was not delivered as an enumeration. It is looked up again only when
// unqualified. If that finds an enumeration, the result is the same as for a recognised name;
// otherwise the identifier is kept for a new declaration or for the not-found error.
int EnumName_412(SemanticValue &result, SemanticValue *rhs) {
    QualIdent *q = rhs[0].name.qualified;
    XSYM *ident = q != nullptr ? q->name : nullptr;
    // A name read again after an undone trial comes without its elaborated mark: an
    // enumeration of that name in scope is still the one named.
    SmallObject *e = ident != nullptr && q->count == 0 ? FindId(ident, SK_CLASS_ONLY) : nullptr;
    if (e != nullptr && e->kind == ObEnum) {
        Specs s = EmptySpecs();
        s.bits = SP_ENUM;
        s.typeObject = e;
        put(result, EnumNameView{nullptr, s});
        return 0;
    }
    put(result, EnumNameView{ident, EmptySpecs()});
    return 0;
}

// Builds the underlying type from its specifiers and an empty declarator, since an enum base has
// no declarator of its own.
int EnumBaseOpt_413(SemanticValue &result, SemanticValue *rhs) {
    TypeElem *type = MakeTypeId(9, rhs[1].specifier.specs, EmptyType(), false);
    result = {};
    result.type = type;
    return 0;
}

int EnumBaseOpt_414(SemanticValue &result, SemanticValue *) {
    result = {};
    return 0;
}

int EnumKey_415(SemanticValue &result, SemanticValue *) {
    result = {};
    result.specifier.specs.bits = SP_ENUM;
    return 0;
}

int EnumKey_416(SemanticValue &result, SemanticValue *rhs) {
    const uint64_t bits = rhs[0].specifier.specs.bits;
    result = {};
    // The class or struct bit stays beside SP_ENUM. The elaborated forms test it to reject a
    // scoped key.
    result.specifier.specs.bits = bits | SP_ENUM;
    return 0;
}

int EnumeratorDefinition_417(SemanticValue &result, SemanticValue *rhs) {
    SetState(7);
    SetExprOnly(0);
    SmallObject *c = rhs[0].object.object;
    // The null expression tells ProcessEnumerator that no value was written;
    // EnumeratorDefinition_418 passes the expression instead.
    ProcessEnumerator(c, nullptr, nullptr, false);
    result = {};
    result.object.object = c;
    return 0;
}

int EnumeratorDefinition_418(SemanticValue &result, SemanticValue *rhs) {
    SetState(7);
    SetExprOnly(0);
    SmallObject *c = rhs[0].object.object;
    ProcessEnumerator(c, rhs[2].node, nullptr, false);
    result = {};
    result.object.object = c;
    return 0;
}

// ---- Class specifiers and heads ----

// The class-head probe: the virt-specifier bits the token layer found after the class name.
int ClassHeadProbe_843(SemanticValue &result, SemanticValue *) {
    result = {};
    // Trial point 1 set this just before, after consuming the word itself. For "class X final {"
    // the mask is 0x40000, which the head actions add to the key's modifiers. It has to be copied
    // here, because the next probe clears it.
    result.mask.mask = classVirt;
    return 0;
}

// A class key with a name already known as a type, used without a body. The written key is passed
// to ClassName together with the name's other bits, but the result takes its key from the class
// found.
int ClassSpecifier_419(SemanticValue &result, SemanticValue *rhs) {
    SetTypeSpec(1, false);
    Specs key = rhs[0].specifier.specs;
    const uint64_t nameBits = rhs[1].specifier.specs.bits & ~classKeys;
    key.bits |= nameBits;
    auto *found = static_cast<SmallObject *>(rhs[1].specifier.specs.typeObject);
    SmallObject *cls = headClass(key, nullptr, found, nullptr);
    SpecifierValue name = rhs[1].specifier;
    result = {};
    result.specifier = name;
    // The nodes that came with the name are not taken over into this specifier.
    result.specifier.declarations = nullptr;
    result.specifier.specs.bits = classSpecifiers(cls) | nameBits | SP_CLASSWORD;
    // If ClassName yields nothing, the object the name was found as stays in the record.
    if (cls != nullptr)
        result.specifier.specs.typeObject = cls;
    return 0;
}

int ClassSpecifier_420(SemanticValue &result, SemanticValue *rhs) {
    // The qualification is swapped for the duration of the lookup and swapped back right after, so
    // the two calls have to stay paired.
    SwapQualification();
    Specs key = rhs[0].specifier.specs;
    SmallObject *cls = headClass(key, rhs[1].name.qualified, nullptr, nullptr);
    SwapQualification();
    result = {};
    result.specifier.specs = key;
    result.specifier.specs.typeObject = cls;
    return 0;
}

// Runs after the body, when the class and its stored function bodies have been read. It closes the
// class's scope and those its head opened, resumes the suspended template header and marks a type
// as defined.
int ClassSpecifier_421(SemanticValue &result, SemanticValue *rhs) {
    SpecifierValue definition = rhs[0].specifier;
    // The replayed bodies come first, then the class's own nodes.
    if (Node *bodies = rhs[1].node) {
        if (definition.declarations != nullptr)
            bodies = AddNode(bodies, definition.declarations);
        definition.declarations = bodies;
    }
    // A namespace definition read as the lookahead opened its (misplaced) scope above the class.
    // No namespace definition can follow a class specifier, so the token is a syntax error whose
    // recovery never reaches the namespace's end: its scope closes here, then the class's.
    auto *cls = static_cast<SmallObject *>(definition.specs.typeObject);
    // All parts of the test are needed: the top scope has to be a namespace lying directly on this
    // class. Otherwise the single RemoveScope below is enough.
    if (yychar == TOK_NAMESPACE_DEF && cls != nullptr && DisplayUnder() == cls &&
        DisplayTop() != nullptr && getObMode(DisplayTop()) == ObNamsp) {
        if (SmallObject *misplaced = yylval.object.object)
            setObMode(misplaced, ObNone);
        // The namespace is dropped from the token's value, so nothing that reads the lookahead
        // later can still use it.
        yylval.object.object = nullptr;
        RemoveScope(false);
    }
    RemoveScope(false);
    RemoveScopes();
    ResumeTemplateHeader();
    SetState(4);
    SetTypeSpec(1, false);
    IsClassDefined = 1;
    IsTypeDefined = 1;
    result = {};
    result.specifier = definition;
    return 0;
}

// Assembles the node of a finished class in a fixed order: pending debug nodes, the class's own
// debug node, the head's declarations, the members and finally the completion. The completion is
// computed before the head and members are added, but still goes last.
int ClassDefinition_422(SemanticValue &result, SemanticValue *rhs) {
    SpecifierValue head = rhs[0].specifier;
    auto *cls = static_cast<SmallObject *>(head.specs.typeObject);
    Node *block = CreateCmpdNode();
    if (Node *debug = ReturnDebugNode())
        block = AddNode(block, debug);
    if (cls != nullptr) {
        free_nested_access_list(cls);
        if (Node *debug = getClassDebugNode(cls))
            block = AddNode(block, debug);
        // The default arguments replayed after the close are converted to their parameters'
        // types now that the class is complete.
        SuspendedDefaultParametersProcessing(cls);
        SetFriends(cls);
    }
    // The second step of the completion runs once the outermost class being defined is
    // complete; a class nested in one still being defined waits for it.
    Node *completion = nullptr;
    if (cls != nullptr) {
        SmallObject *owner = getMembOwner(cls);
        SmallObject *real =
            owner != nullptr && getObMode(owner) == ObClass ? getClassReal(owner) : nullptr;
        // In "struct A { struct B {}; };" B's owner A is still marked forward when B ends, so B is
        // skipped. A itself has no owner class and is completed at once.
        if (real == nullptr || !getForward(real))
            completion = ClassPostProcessing2(cls);
    }
    if (head.declarations != nullptr)
        block = AddNode(block, head.declarations);
    if (rhs[1].node != nullptr)
        block = AddNode(block, rhs[1].node);
    if (completion != nullptr)
        block = AddNode(block, completion);
    result = {};
    result.specifier.specs = head.specs;
    result.specifier.declarations = block;
    SetTypeSpec(1, false);
    return 0;
}

int ClassKey_423(SemanticValue &result, SemanticValue *rhs) {
    Specs s = rhs[0].specifier.specs;
    s.bits |= SP_CLASSWORD;
    // Cleared so that attributes left in the token's value are not taken for this class's;
    // ClassKey_424 sets them when they were written.
    s.attributes = nullptr;
    result = {};
    result.specifier.specs = s;
    return 0;
}

int ClassKey_424(SemanticValue &result, SemanticValue *rhs) {
    Specs s = rhs[0].specifier.specs;
    s.bits |= SP_CLASSWORD;
    Node *attributes = rhs[1].node;
    // The part that processAlignas handles is gathered out of the sequence first. The complete
    // sequence is still stored with the key, and a null one skips the step.
    if (Node *alignment = attributes != nullptr ? mergeSublists(attributes, NodeTag(158)) : nullptr)
        processAlignas(alignment);
    s.attributes = attributes;
    result = {};
    result.specifier.specs = s;
    return 0;
}

int ClassHead_425(SemanticValue &result, SemanticValue *rhs) {
    // The probe's bits go into the key record before classHead copies it; added later they would
    // not reach ClassName.
    rhs[0].specifier.specs.modifiers |= rhs[2].mask.mask;
    return classHead(result, rhs, rhs[1].name.qualified, nullptr);
}

int ClassHead_426(SemanticValue &result, SemanticValue *rhs) {
    rhs[0].specifier.specs.modifiers |= rhs[2].mask.mask;
    return classHead(result, rhs, nullptr, &rhs[1]);
}

int ClassHead_427(SemanticValue &result, SemanticValue *rhs) {
    return classHead(result, rhs, nullptr, nullptr);
}

// Finishes a head whose bases are now read. The class itself was entered by headWithBases, so this
// action does the part of classHead that had to wait for the base list.
int ClassHead_428(SemanticValue &result, SemanticValue *rhs) {
    SuspendTemplateHeader();
    SetState(2);
    SetTypeSpec(0, false);
    SetExprOnly(0);
    SpecifierValue list = rhs[0].specifier;
    auto *cls = static_cast<SmallObject *>(list.specs.typeObject);
    headWithBasesClosed(cls);
    // Inheritance can be judged only when the last base has been added, and before the body is
    // parsed.
    CheckInheritance(cls);
    if (cls != nullptr)
        CreateDebugNode(cls);
    InsertAccessSpecifier(list.specs.bits);
    result = {};
    result.specifier = list;
    result.specifier.specs.bits |= definedMark;
    settle();
    return 0;
}

namespace {

// Enters the class before its base list is read, so that addBase has an object to attach bases to.
// State changes and definedMark are left to ClassHead_428, which runs after the last base.
int headWithBases(SemanticValue &result, SemanticValue *rhs, QualIdent *name,
                  SemanticValue *typeName) {
    Specs key = rhs[0].specifier.specs;
    key.modifiers |= rhs[2].mask.mask;
    if (typeName != nullptr)
        key.bits |= typeName->specifier.specs.bits & ~classKeys;
    Node *node = nullptr;
    SmallObject *found = typeName != nullptr
                             ? static_cast<SmallObject *>(typeName->specifier.specs.typeObject)
                             : nullptr;
    ClassHeadDeclares = false;
    // Taken before ClassName, which may open scopes, so that headWithBasesOpened can tell which
    // ones belong to this head.
    const int levelBefore = CurrentLevel();
    SmallObject *cls = ClassName(key, name, found, &node, explicitScope(typeName));
    headWithBasesOpened(cls, levelBefore);
    if (cls != nullptr && TemplateStack::InTemplate())
        createAccessList(cls, true);
    result = {};
    result.specifier.specs = key;
    result.specifier.specs.typeObject = cls;
    if (cls != nullptr && getObXIdent(cls) != nullptr)
        result.specifier.specs.bits &= ~SP_TEMPLATE_INST;
    result.specifier.declarations = node;
    return 0;
}

// Adds one base to the class in the list's record and hands that record on unchanged. The words
// are read in the layout baseSpecifier writes, so the two functions have to be changed together.
int addBase(SemanticValue &result, SemanticValue &list, SemanticValue &base, bool pack) {
    SpecifierValue v = list.specifier;
    // A base-specifier: the access word, the mask and the base object.
    const auto *words = reinterpret_cast<const uintptr_t *>(&base);
    AddClassScope(static_cast<SmallObject *>(v.specs.typeObject), Access(words[0]), words[1],
                  reinterpret_cast<SmallObject *>(words[3]), pack);
    result = {};
    result.specifier = v;
    return 0;
}

// Packs a base into four words: access, mask, an unused word and the base's object. An absent
// access specifier is stored as 0, and an absent virtual adds nothing to the mask.
int baseSpecifier(SemanticValue &result, SemanticValue *access, SemanticValue *virt,
                  SemanticValue &name) {
    uintptr_t words[4] = {};
    words[0] = access != nullptr ? uintptr_t(access->mask.mask) : 0;
    words[1] = uintptr_t(name.specifier.specs.bits | (virt != nullptr ? virt->mask.mask : 0));
    words[3] = reinterpret_cast<uintptr_t>(name.specifier.specs.typeObject);
    result = {};
    std::memcpy(&result, words, sizeof(words));
    return 0;
}

} // namespace

int ClassHeadWithBases_429(SemanticValue &result, SemanticValue *rhs) {
    // Brings back the qualification of the class name before the name is used to enter the class.
    RestoreQualification();
    return headWithBases(result, rhs, rhs[1].name.qualified, nullptr);
}

int ClassHeadWithBases_430(SemanticValue &result, SemanticValue *rhs) {
    return headWithBases(result, rhs, nullptr, &rhs[1]);
}

int BaseSpecifierList_431(SemanticValue &result, SemanticValue *rhs) {
    return addBase(result, rhs[0], rhs[1], rhs[2].mask.mask != 0);
}

int BaseSpecifierList_432(SemanticValue &result, SemanticValue *rhs) {
    // The comma takes a place, so the base and its pack mark stand one position further right than
    // for the first base.
    return addBase(result, rhs[0], rhs[2], rhs[3].mask.mask != 0);
}

// A "..." after a base-specifier or a mem-initializer: the element is a pack expansion.
int PackExpansionOpt_820(SemanticValue &result, SemanticValue *) {
    result = {};
    result.mask.mask = 1;
    return 0;
}

// No "..." after a base-specifier or a mem-initializer.
int PackExpansionOpt_821(SemanticValue &result, SemanticValue *) {
    result = {};
    result.mask.mask = 0;
    return 0;
}

int BaseColon_433(SemanticValue &, SemanticValue *) {
    if (getFeature(39))
        return yyerror(2), 1;
    SetTypeSpec(0, false);
    SetState(8);
    SetExprOnly(0);
    return 0;
}

int BaseSpecifier_434(SemanticValue &result, SemanticValue *rhs) {
    return baseSpecifier(result, nullptr, nullptr, rhs[0]);
}
int BaseSpecifier_435(SemanticValue &result, SemanticValue *rhs) {
    return baseSpecifier(result, &rhs[0], nullptr, rhs[1]);
}
int BaseSpecifier_436(SemanticValue &result, SemanticValue *rhs) {
    return baseSpecifier(result, nullptr, &rhs[0], rhs[1]);
}
int BaseSpecifier_437(SemanticValue &result, SemanticValue *rhs) {
    return baseSpecifier(result, &rhs[0], &rhs[1], rhs[2]);
}
// "virtual public B" has the words in the other order than "public virtual B", so the arguments
// are exchanged and both give the same base.
int BaseSpecifier_438(SemanticValue &result, SemanticValue *rhs) {
    return baseSpecifier(result, &rhs[1], &rhs[0], rhs[2]);
}

int BaseTypeName_440(SemanticValue &result, SemanticValue *rhs) {
    Specs s = rhs[0].specifier.specs;
    // Works on a copy of the specifiers. What TypedefClass makes of it is what the base specifier
    // will see.
    TypedefClass(s);
    result = {};
    result.specifier.specs = s;
    return 0;
}
int BaseTypeName_441(SemanticValue &result, SemanticValue *rhs) {
    return BaseTypeName_440(result, rhs);
}
int BaseTypeName_442(SemanticValue &result, SemanticValue *rhs) {
    return BaseTypeName_440(result, rhs);
}
// Leaves an empty record, so the base reaches AddClassScope with a null object.
int BaseTypeName_443(SemanticValue &result, SemanticValue *) {
    result = {};
    return 0;
}
int BaseTypeName_444(SemanticValue &result, SemanticValue *) {
    result = {};
    return 0;
}

// ---- The class close ----

int ClassClose_445(SemanticValue &, SemanticValue *) {
    SetState(4);
    SetTypeSpec(1, false);
    if (SmallObject *cls = CurrentClass())
        ClassPostProcessing(cls, 0);
    return 0;
}

int ClassCloseBrace_446(SemanticValue &result, SemanticValue *rhs) {
    Lexem *lexem = rhs[0].lexem;
    if (SmallObject *cls = CurrentClass()) {
        // The bodies stored while the class was defined (a friend defined in it) are read now;
        // those of a class nested in one still being defined wait for that class.
        SmallObject *owner = getMembOwner(cls);
        SmallObject *real =
            owner != nullptr && getObMode(owner) == ObClass ? getClassReal(owner) : nullptr;
        // Stored bodies of a nested class may use members its owner has not declared yet, so they
        // wait while the owner is marked forward.
        if (real == nullptr || !getForward(real))
            SwitchSuspended(cls);
        // From here on the class counts as complete. Classes nested in it test this mark, and so
        // does ClassDefinition_422 when it decides on their completion.
        setClassForward(cls, 0);
    }
    SetState(4);
    SetTypeSpec(1, false);
    result = {};
    result.lexem = lexem;
    return 0;
}

// A null node tells ClassSpecifier_421 that there are no bodies to put in front.
int SuspendedBodiesOpt_447(SemanticValue &result, SemanticValue *) {
    result = {};
    return 0;
}

// ---- The member list ----

int MemberSpecification_465(SemanticValue &result, SemanticValue *rhs) {
    Node *list = rhs[0].node;
    result = {};
    // Only the nodes leave the member list. The access word that travelled with them has no
    // meaning outside the class.
    result.node = list;
    return 0;
}

int MemberList_466(SemanticValue &result, SemanticValue *rhs) {
    const auto access = Access(rhs[0].mask.mask);
    result = {};
    result.node = ReturnPragmaNode();
    // The list's value has no field for the access, so the number is kept in the typeObject
    // pointer. It is not an address and must be converted back, as MemberList_468 does, before
    // use.
    result.specifier.specs.typeObject = reinterpret_cast<void *>(uintptr_t(access));
    NewAccess(access);
    UnlockDeclCoord();
    return 0;
}

int MemberList_467(SemanticValue &result, SemanticValue *rhs) {
    Node *list = rhs[0].node;
    if (Node *pragmas = ReturnPragmaNode())
        list = list != nullptr ? AddNode(list, pragmas) : pragmas;
    const auto access = Access(rhs[1].mask.mask);
    result = {};
    result.node = list;
    result.specifier.specs.typeObject = reinterpret_cast<void *>(uintptr_t(access));
    NewAccess(access);
    UnlockDeclCoord();
    return 0;
}

int MemberList_468(SemanticValue &result, SemanticValue *rhs) {
    const auto access = Access(reinterpret_cast<uintptr_t>(rhs[0].specifier.specs.typeObject));
    // Sets the list's access again after each member, so that a member which changed it, such as a
    // nested class, does not affect those that follow.
    SetAccess(access);
    Node *list = rhs[0].node;
    for (Node *add : {ReturnPragmaNode(), rhs[1].node}) {
        if (add == nullptr)
            continue;
        if (list == nullptr)
            list = CreateDeclNode();
        list = AddNode(list, add);
    }
    DeclCompleted(1);
    UnlockDeclCoord();
    // Cleared between members, so that a type defined in this one is not counted for the next.
    IsTypeDefined = 0;
    result = {};
    result.node = list;
    result.specifier.specs.typeObject = reinterpret_cast<void *>(uintptr_t(access));
    return 0;
}

int MemberList_469(SemanticValue &result, SemanticValue *rhs) {
    void *access = rhs[0].specifier.specs.typeObject;
    Node *list = rhs[0].node;
    // Collects nodes in the same order as MemberList_468, but leaves the access and declaration
    // state alone and just passes the access word along.
    for (Node *add : {ReturnPragmaNode(), rhs[1].node}) {
        if (add == nullptr)
            continue;
        if (list == nullptr)
            list = CreateDeclNode();
        list = AddNode(list, add);
    }
    result = {};
    result.node = list;
    result.specifier.specs.typeObject = access;
    return 0;
}

// ---- Member declarations ----

int MemberDecl_470(SemanticValue &result, SemanticValue *rhs) {
    SetState(2);
    Node *node = rhs[0].node;
    result = {};
    result.node = node;
    return 0;
}

int MemberDecl_471(SemanticValue &result, SemanticValue *) {
    // Inside an enumeration or an expression the lexer state belongs to that construct and must
    // not be reset.
    if (!InEnum() && !InExpr())
        SetState(2);
    result = {};
    return 0;
}

int MemberDecl_472(SemanticValue &result, SemanticValue *) {
    SetState(2);
    result = {};
    return 0;
}
int MemberDecl_473(SemanticValue &result, SemanticValue *rhs) {
    return MemberDecl_472(result, rhs);
}

int MemberDecl_474(SemanticValue &result, SemanticValue *rhs) {
    if (!InEnum())
        SetState(2);
    Node *node = rhs[0].node;
    result = {};
    result.node = node;
    return 0;
}

int MemberDecl_475(SemanticValue &result, SemanticValue *rhs) {
    return MemberDecl_472(result, rhs);
}
int MemberDecl_476(SemanticValue &result, SemanticValue *rhs) {
    return MemberDecl_470(result, rhs);
}
int MemberDecl_477(SemanticValue &result, SemanticValue *rhs) {
    return MemberDecl_470(result, rhs);
}

int MemberDecl_478(SemanticValue &result, SemanticValue *) {
    result = {};
    return 0;
}

int MemberFunctionMark_481(SemanticValue &, SemanticValue *) {
    SetState(2);
    return 0;
}

int MemberSimpleDeclaration_486(SemanticValue &result, SemanticValue *) {
    result = {};
    return 0;
}

int MemberSimpleDeclaration_487(SemanticValue &result, SemanticValue *rhs) {
    SetTypeSpec(0, false);
    SpecifierValue v = rhs[0].specifier;
    // Specifiers without a declarator, such as a nested class definition, declare the type alone.
    NewTypeDecl(v.specs);
    result = {};
    result.node = v.declarations;
    // The static and friend marks hold for one declaration; left set they would apply to the next
    // member.
    wasStatic() = 0;
    wasFriend() = 0;
    return 0;
}

int MemberSimpleDeclaration_488(SemanticValue &result, SemanticValue *rhs) {
    return MemberSimpleDeclaration_487(result, rhs);
}

int MemberSimpleDeclaration_489(SemanticValue &result, SemanticValue *rhs) {
    SetTypeSpec(0, false);
    Node *node = rhs[0].specifier.declarations;
    result = {};
    result.node = node;
    wasStatic() = 0;
    wasFriend() = 0;
    return 0;
}

int MemberSimpleDeclaration_490(SemanticValue &result, SemanticValue *) {
    // Heads and template headers that were opened but not finished are dropped here, so that the
    // next member does not start inside them.
    abandonHeadsWithBases();
    abandonTemplateHeaders();
    SetTypeSpec(0, false);
    result = {};
    wasStatic() = 0;
    wasFriend() = 0;
    return 0;
}

namespace {

// The mid-rule action of a first member declarator with specifiers; rhs points at the
// specifiers, left of the empty rule.
int firstMember(SemanticValue &result, SemanticValue *rhs) {
    Specs specs = rhs[0].specifier.specs;
    // Applied to a copy, so the correction made for this declarator does not change the specifiers
    // the rest of the list uses.
    correctionForAuto(specs, rhs[1].declarator, true);
    specs.modifiers |= get<MemberDeclaratorView>(rhs[1]).virtSpecifiers;
    SmallObject *m = declareMember(specs, rhs[1].declarator);
    rhs[1].object.object = m;
    result = {};
    result.specifier = rhs[0].specifier;
    result.specifier.specs = specs;
    result.specifier.object = m;
    return 0;
}

} // namespace

int MemberDeclMarkA_491(SemanticValue &result, SemanticValue *rhs) {
    // An empty rule has no values of its own, so rhs stands just past the specifiers and the
    // declarator, and two steps back reach the specifiers.
    return firstMember(result, rhs - 2);
}

int MemberDeclaratorList_492(SemanticValue &result, SemanticValue *rhs) {
    // Position 2 holds the value of the mid-rule action, where the declared member waits, and
    // position 3 holds the initialiser.
    memberInit(rhs[2].specifier.object, rhs[0].specifier.specs.bits, rhs[3]);
    result = {};
    // The list's original specifiers are passed on, not those of the mid-rule action, which have
    // this declarator's virt-specifiers mixed in.
    result.specifier = rhs[0].specifier;
    return 0;
}

int MemberDeclMarkB_493(SemanticValue &result, SemanticValue *rhs) {
    return firstMember(result, rhs - 2);
}

int MemberDeclaratorList_494(SemanticValue &result, SemanticValue *rhs) {
    return MemberDeclaratorList_492(result, rhs);
}

// Without an initialiser the member is declared in one action, and the specifiers go on unchanged
// to the next declarator.
int MemberDeclaratorList_495(SemanticValue &result, SemanticValue *rhs) {
    Specs specs = rhs[0].specifier.specs;
    correctionForAuto(specs, rhs[1].declarator, true);
    declareMember(specs, rhs[1].declarator);
    SpecifierValue v = rhs[0].specifier;
    result = {};
    result.specifier = v;
    return 0;
}

int MemberDeclaratorList_496(SemanticValue &result, SemanticValue *rhs) {
    return MemberDeclaratorList_495(result, rhs);
}

int MemberDeclMarkC_497(SemanticValue &result, SemanticValue *rhs) {
    // The declarator stands left of this empty rule.
    rhs -= 1;
    TSP *declarator = rhs[0].declarator;
    // A member written without specifiers has to be a function such as a constructor, and the
    // innermost declarator entry is checked for that. An empty declarator has no entry to check.
    if (declarator != nullptr && declarator->count > 0)
        CheckMemberFunction(declarator->current);
    Specs specs = EmptySpecs();
    specs.modifiers = get<MemberDeclaratorView>(rhs[0]).virtSpecifiers;
    SmallObject *m = declareMember(specs, declarator);
    rhs[0].object.object = m;
    result = {};
    result.specifier.specs = specs;
    result.specifier.object = m;
    return 0;
}

int MemberDeclaratorList_498(SemanticValue &result, SemanticValue *rhs) {
    // There were no specifiers, so 0 is passed for their bits.
    memberInit(rhs[1].specifier.object, 0, rhs[2]);
    result = {};
    result.specifier.specs = EmptySpecs();
    return 0;
}

int MemberDeclaratorList_499(SemanticValue &result, SemanticValue *rhs) {
    TSP *declarator = rhs[0].declarator;
    if (declarator != nullptr && declarator->count > 0)
        CheckMemberFunction(declarator->current);
    Specs specs = EmptySpecs();
    declareMember(specs, declarator);
    result = {};
    result.specifier.specs = specs;
    return 0;
}

int MemberDeclMarkD_500(SemanticValue &result, SemanticValue *rhs) {
    // The list, the comma and the declarator stand left of this empty rule.
    rhs -= 3;
    // Each declarator of the list has virt-specifiers of its own.
    Specs specs = rhs[0].specifier.specs;
    // Both bits, together 0xC0000, are cleared before this declarator's own are added. If the
    // list's modifiers held final (0x40000) and this one says override, only 0x80000 remains of
    // the pair.
    specs.modifiers = (specs.modifiers & ~(finalBit | overrideBit)) |
                      get<MemberDeclaratorView>(rhs[2]).virtSpecifiers;
    SmallObject *m = declareMember(specs, rhs[2].declarator);
    rhs[2].object.object = m;
    result = {};
    result.specifier = rhs[0].specifier;
    result.specifier.object = m;
    return 0;
}

int MemberDeclaratorList_501(SemanticValue &result, SemanticValue *rhs) {
    // The list, comma and declarator come first, so the mid-rule value is at 3 and the initialiser
    // at 4.
    memberInit(rhs[3].specifier.object, rhs[0].specifier.specs.bits, rhs[4]);
    result = {};
    result.specifier = rhs[0].specifier;
    return 0;
}

int MemberDeclaratorList_502(SemanticValue &result, SemanticValue *rhs) {
    Specs specs = rhs[0].specifier.specs;
    declareMember(specs, rhs[2].declarator);
    result = {};
    result.specifier = rhs[0].specifier;
    return 0;
}

int MemberDeclarator_504(SemanticValue &result, SemanticValue *rhs) {
    DeclCompleted(1);
    // Stores the virt-specifiers beside the declarator, so the mark actions can read both from a
    // single value.
    put(result, MemberDeclaratorView{rhs[0].declarator, {}, rhs[3].mask.mask});
    return 0;
}

int BitFieldDeclarator_505(SemanticValue &result, SemanticValue *rhs) {
    DeclCompleted(1);
    // The width expression is over; BitFieldColon_507 had switched expression mode on for it.
    SetExprOnly(0);
    TSP *declarator = MakeBitField(rhs[0].declarator, rhs[2].node);
    result = {};
    result.declarator = declarator;
    return 0;
}

// An unnamed bit-field has no declarator to start from, so an empty one with an unnamed context is
// made and then gets its width like any other.
int BitFieldDeclarator_506(SemanticValue &result, SemanticValue *rhs) {
    TSP *declarator = EmptyType();
    declarator->object = MakeContext(nullptr, nullptr);
    SetExprOnly(0);
    declarator = MakeBitField(declarator, rhs[1].node);
    result = {};
    result.declarator = declarator;
    return 0;
}

int BitFieldColon_507(SemanticValue &, SemanticValue *) {
    // The name is complete at the colon, and what follows is the width, so the token layer is
    // switched to expressions before the next token is read.
    DeclCompleted(1);
    SetState(5);
    SetExprOnly(1);
    return 0;
}

// ---- Virt-specifiers ----

namespace {

// The bit of a virt-specifier named by ident; error 896 for any other word.
uint64_t virtSpecifierBit(XSYM *ident) {
    if (ident != nullptr && ident == NameFinal)
        return finalBit;
    if (ident != nullptr && ident == NameOverride)
        return overrideBit;
    MakeError(errorIllegalVirtSpecifier, nullptr);
    return 0;
}

} // namespace

// Collects the bits one word at a time. "override final" gives 0x80000, then 0xC0000. In "final
// final" the second 0x40000 is already present, so it is reported and the mask stays the same. An
// illegal word adds 0 and so cannot count as repeated.
int VirtSpecifierSeqOpt_845(SemanticValue &result, SemanticValue *rhs) {
    const uint64_t seen = rhs[0].mask.mask;
    const uint64_t added = rhs[1].mask.mask;
    if (const uint64_t repeated = seen & added; repeated != 0)
        MakeError(errorVirtSpecifierRepeated, nullptr,
                  (repeated & finalBit) != 0 ? "final" : "override");
    result = {};
    result.mask.mask = seen | added;
    return 0;
}

// A virt-specifier is a word the token layer recognises only with the contextual keywords;
// without them the word is a syntax error, reported as the parser reports one.
bool virtSpecifierWords() {
    if (getFeature(featureContextual))
        return true;
    // During a trial the failure alone is enough: the parser can still take the other alternative,
    // so no message is produced.
    if (!postponedMode())
        yyerror(2);
    return false;
}

int VirtSpecifier_846(SemanticValue &result, SemanticValue *rhs) {
    QualIdent *name = rhs[0].name.qualified;
    result = {};
    // result is already cleared at this point, so the failing action leaves no stray mask behind.
    if (!virtSpecifierWords())
        return 1;
    result.mask.mask = virtSpecifierBit(name != nullptr ? name->specialName : nullptr);
    return 0;
}

// The word final or override that is also a type name in scope.
int VirtSpecifier_847(SemanticValue &result, SemanticValue *rhs) {
    const Specs specs = rhs[0].specifier.specs;
    result = {};
    if (!virtSpecifierWords())
        return 1;
    auto *named = static_cast<SmallObject *>(specs.typeObject);
    const bool instance =
        named != nullptr && (getObMode(named) == ObTemplInst ||
                             (getObMode(named) == ObClass && isClassByTemplate(named)));
    // A virt-specifier is a bare word. A qualified name, a template instance or a name without an
    // object cannot be one, even if its last part is spelled final. The error leaves the mask at
    // 0, and parsing continues.
    if (specs.qualifier != nullptr || instance || named == nullptr) {
        MakeError(errorIllegalVirtSpecifier, nullptr);
        return 0;
    }
    // The type's own identifier is compared, so a class that happens to be called final still
    // works as the specifier here.
    result.mask.mask = virtSpecifierBit(getObXIdent(named));
    return 0;
}

int VirtSpecifier_848(SemanticValue &result, SemanticValue *rhs) {
    return VirtSpecifier_847(result, rhs);
}

int VirtSpecifier_849(SemanticValue &result, SemanticValue *rhs) {
    return VirtSpecifier_847(result, rhs);
}

} // namespace QOR::FEC
