// The actions of the translation unit and of namespace-scope declarations: the declaration
// sequence that builds the unit's tree, simple declarations with their init-declarators,
// using-declarations and access declarations, and the empty attribute and initialiser parts
// they are read with.

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/front/lexer/Lexem.h"
#include "compiler/front/parser/ExtendedLexan.h"
#include "compiler/front/parser/SemanticValue.h"
#include "compiler/front/parser/grammar/RuleActions.h"
#include "compiler/front/semantics/ClassEnum.h"
#include "compiler/front/semantics/ClassifierServices.h"
#include "compiler/front/semantics/ConstExpression.h"
#include "compiler/front/semantics/Context.h"
#include "compiler/front/semantics/DeclarationServices.h"
#include "compiler/front/semantics/Declarations.h"
#include "compiler/front/semantics/NameMangling.h"
#include "compiler/front/semantics/Names.h"
#include "compiler/front/semantics/Namespace.h"
#include "compiler/front/semantics/ParserServices.h"
#include "compiler/front/semantics/Table.h"
#include "compiler/front/semantics/Templates.h"
#include "compiler/front/semantics/Tree2.h"
#include "compiler/front/semantics/TreeType.h"
#include "compiler/front/semantics/Types.h"
#include "compiler/tree/Node.h"
#include "compiler/tree/NodeOps.h"
#include "compiler/tree/ObjectAttributes.h"
#include "compiler/tree/ObjectRelations.h"

namespace QOR::FEC {

using namespace IRI;

namespace {

// A new compound node with the pending pragma and debug nodes and then `node` appended.
Node *appendPending(Node *compound, Node *node) {
    compound = AddNode(compound, ReturnPragmaNode());
    compound = AddNode(compound, ReturnDebugNode());
    return AddNode(compound, node);
}

void startDeclaration() {
    if (OutermostBlock() || (DisplayTop() != nullptr && getObMode(DisplayTop()) == ObNamsp))
        SetState(4);
    WasStatic = 0;
    WasFriend = 0;
    UnlockDeclCoord();
    IsTypeDefined = 0;
}

// Whether the specifiers define a class template (a class template's definition followed by a
// declarator): a declarator of such a declaration declares nothing, since an object of the
// template itself would reach the class layouts, which take no template.
bool definesClassTemplate(const Specs &specs) {
    if (!IsIn(specs.bits, SP_DEFINES_TYPE))
        return false;
    auto *cls = static_cast<SmallObject *>(specs.typeObject);
    return cls != nullptr && getObMode(cls) == ObClass && isTemplate(cls);
}

// The declarator of an init-declarator head: declares it, takes the pending SYNC node and
// appends the object's node to the declaration list.
void declareHead(SemanticValue &result, SpecifierValue head, TSP *declarator, bool checkAuto) {
    if (checkAuto)
        correctionForAuto(head.specs, declarator, true);
    bool illegal = false;
    if (checkAuto && IsClassDefined != 0) {
        // The class itself first: the declarator's type over it would need its layout.
        illegal = definesClassTemplate(head.specs);
        Specs copy = head.specs;
        TypeElem *type = illegal ? nullptr : MakeTypeChain(copy, declarator, false, false);
        if (type != nullptr && CheckTypeForTemplate(type, false) != 0)
            illegal = true;
    }
    if (illegal)
        declarator->object = nullptr;
    SmallObject *object = nullptr;
    Node *node = NewObject(head.specs, declarator, nullptr, 0, &object);
    Node *sync = getSyncNode();
    if (illegal)
        MakeError(errorIllegalDeclaration, nullptr);
    DeclCompleted(1);
    Node *list = head.declarations != nullptr ? head.declarations : CreateDeclNode();
    if (sync != nullptr && node != nullptr)
        node = AddNode(node, sync);
    list = AddNode(list, node);
    result.specifier.specs = head.specs;
    result.specifier.declarations = list;
    result.specifier.count = 1;
    result.specifier.object = object;
    WasPtrToMemb = 0;
    IsClassDefined = 0;
    IsTypeDefined = 0;
}

} // namespace

int TranslationUnit_1(SemanticValue &, SemanticValue *rhs) {
    SaveTree(AddTempVar(rhs[0].node));
    return 0;
}

int DeclarationSeqOpt_6(SemanticValue &result, SemanticValue *) {
    result.node = nullptr;
    return 0;
}

int DeclarationSeq_8(SemanticValue &result, SemanticValue *rhs) {
    result.node = appendPending(CreateCmpdNode(), rhs[0].node);
    seqp = true;
    return 0;
}

int DeclarationSeq_9(SemanticValue &result, SemanticValue *rhs) {
    startDeclaration();
    result.node = appendPending(CreateCmpdNode(), rhs[0].node);
    seqp = true;
    return 0;
}

int DeclarationSeq_10(SemanticValue &result, SemanticValue *rhs) {
    startDeclaration();
    result.node = appendPending(rhs[0].node, rhs[1].node);
    seqp = true;
    return 0;
}

int DeclarationSeq_11(SemanticValue &result, SemanticValue *rhs) {
    result.node = AddNode(rhs[0].node, rhs[1].node);
    seqp = true;
    return 0;
}

int Declaration_12(SemanticValue &result, SemanticValue *rhs) {
    result.node = rhs[0].specifier.declarations;
    IsTypeDefined = 0;
    return 0;
}

// An inline-assembler declaration: the node the token layer made of it, with the objects its
// text names resolved.
int Declaration_18(SemanticValue &result, SemanticValue *rhs) {
    result.node = rhs[0].node;
    FindAsmNames(rhs[0].node);
    return 0;
}

int Declaration_21(SemanticValue &result, SemanticValue *) {
    result.node = nullptr;
    return 0;
}

int Declaration_22(SemanticValue &result, SemanticValue *) {
    result.node = nullptr;
    return 0;
}

int Declaration_26(SemanticValue &result, SemanticValue *rhs) {
    result.node = rhs[0].specifier.declarations;
    return 0;
}

int Declaration_27(SemanticValue &result, SemanticValue *rhs) {
    result.node = rhs[0].specifier.declarations;
    return 0;
}

int32_t sfrAddress(int64_t value) {
    // An address outside the chip's 16-bit register space, below 0 as above 65535.
    if (value < 0 || value > 65535) {
        MakeError(errorIllegalInitializer, nullptr);
        return 0;
    }
    return int32_t(value);
}

namespace {

// The keyword of an sfr or sbit declaration: a type specifier counts as seen, the address that
// follows is an expression.
void registerKeyword() {
    SetTypeSpec(1, false);
    SetExprOnly(1);
    SetState(4);
}

// The head of an sfr or sbit declaration: a fresh declarator of the name, its scope entered.
TSP *registerHead(SemanticValue &name) {
    TSP *tsp = EmptyType();
    tsp->object = MakeContext(name.name.qualified, &tsp->qualifier);
    return tsp;
}

// Declares the register of an sfr or sbit declaration at its address: an unsigned volatile
// object with the special-function-register specialisation.
void declareRegister(SemanticValue &result, TSP *head, Node *addressExpression) {
    if (!OutermostBlock() && (DisplayTop() == nullptr || getObMode(DisplayTop()) != ObNamsp))
        MakeError(errorIllegalContext, nullptr);
    int64_t value = 0;
    if (integralConstExpression(addressExpression, &value, true, nullptr) != ICE_CONSTANT)
        value = 0;
    const int32_t address = sfrAddress(value);
    Specs specs = EmptySpecs();
    specs.bits = SP_UNSIGNED | SP_VOLATILE;
    SmallObject *object = nullptr;
    NewObject(specs, head, nullptr, 0, &object);
    if (object != nullptr && getObMode(object) == ObVar) {
        setVarSpec(object, VS_SPECIAL_FUNCTION_REGISTER);
        setVarSpecVal(object, address);
    }
    DeclCompleted(1);
    result.specifier = {};
    result.specifier.declarations = CreateDeclNode();
    if (object != nullptr && getObMode(object) == ObVar)
        result.specifier.declarations = AddNode(
            result.specifier.declarations, ObjectInitialization(object, specs.bits, nullptr, 0));
    WasPtrToMemb = 0;
    RemoveScopes();
    SetTypeSpec(0, false);
    SetExprOnly(0);
}

} // namespace

int SfrDeclaration_28(SemanticValue &result, SemanticValue *rhs) {
    declareRegister(result, rhs[0].declarator, rhs[2].node);
    return 0;
}

int SfrHead_29(SemanticValue &result, SemanticValue *rhs) {
    result.declarator = registerHead(rhs[1]);
    return 0;
}

int SfrKeyword_30(SemanticValue &, SemanticValue *) {
    registerKeyword();
    return 0;
}

// An sbit names a register bit by its address, declared as its sfr twin declares a register.
int SbitDeclaration_31(SemanticValue &result, SemanticValue *rhs) {
    return SfrDeclaration_28(result, rhs);
}

int SbitHead_32(SemanticValue &result, SemanticValue *rhs) { return SfrHead_29(result, rhs); }

int SbitKeyword_33(SemanticValue &result, SemanticValue *rhs) { return SfrKeyword_30(result, rhs); }

int NamespaceDefinition_34(SemanticValue &result, SemanticValue *rhs) {
    FinishNamespace();
    if (SmallObject *misplaced = rhs[0].object.object)
        setObMode(misplaced, ObNone);
    result.node = rhs[1].node;
    deleteLexem(rhs[2].lexem);
    return 0;
}

// Runs before the semicolon is read. The directive's node is its attribute list, the value two
// symbols below this empty rule (the "using namespace" token itself carries none).
int UsingDirectiveMark_35(SemanticValue &, SemanticValue *rhs) {
    ProcessUsingNamespace(rhs[-2].node);
    return 0;
}

// ---- Using-declarations and access declarations ----

namespace {

int usingName(const SemanticValue &name, bool isTypename) {
    if (isTypename)
        setFromTypename(false);
    ProcessUsing(name.name.qualified, nullptr, isTypename);
    return 0;
}

// A conversion function's name with its target type, read after the saved qualified name.
int usingConversion(const SemanticValue &name, const SemanticValue &specifiers,
                    const SemanticValue &declarator) {
    AfterOperator = false;
    RestoreQualification();
    TypeElem *type = MakeTypeId(2, specifiers.specifier.specs, declarator.declarator, true);
    ProcessUsing(name.name.qualified, type, false);
    return 0;
}

} // namespace

int UsingDeclaration_37(SemanticValue &, SemanticValue *rhs) { return usingName(rhs[1], false); }
int UsingDeclaration_38(SemanticValue &, SemanticValue *rhs) {
    return usingConversion(rhs[1], rhs[2], rhs[3]);
}
int UsingDeclaration_39(SemanticValue &, SemanticValue *rhs) { return usingName(rhs[2], true); }
int UsingDeclaration_41(SemanticValue &, SemanticValue *rhs) { return usingName(rhs[2], false); }
int UsingDeclaration_42(SemanticValue &, SemanticValue *rhs) { return usingName(rhs[3], true); }
int UsingDeclaration_43(SemanticValue &, SemanticValue *rhs) { return usingName(rhs[2], false); }
int UsingDeclaration_44(SemanticValue &, SemanticValue *rhs) { return usingName(rhs[3], true); }
int UsingDeclaration_45(SemanticValue &, SemanticValue *rhs) {
    return usingConversion(rhs[2], rhs[3], rhs[4]);
}
int AccessDeclaration_46(SemanticValue &, SemanticValue *rhs) { return usingName(rhs[0], false); }
int AccessDeclaration_47(SemanticValue &, SemanticValue *rhs) { return usingName(rhs[1], false); }
int AccessDeclaration_48(SemanticValue &, SemanticValue *rhs) {
    return usingConversion(rhs[0], rhs[1], rhs[2]);
}
int AccessDeclaration_49(SemanticValue &, SemanticValue *rhs) {
    return usingConversion(rhs[1], rhs[2], rhs[3]);
}

int SimpleDeclaration_50(SemanticValue &result, SemanticValue *) {
    result.specifier = {};
    result.specifier.specs = EmptySpecs();
    return 0;
}

int SimpleDeclaration_51(SemanticValue &result, SemanticValue *rhs) {
    SetTypeSpec(0, false);
    NewTypeDecl(rhs[0].specifier.specs);
    result.specifier = rhs[0].specifier;
    result.specifier.count = 0;
    IsClassDefined = 0;
    IsTypeDefined = 0;
    return 0;
}

int SimpleDeclaration_52(SemanticValue &result, SemanticValue *rhs) {
    return SimpleDeclaration_51(result, rhs);
}

int SimpleDeclaration_53(SemanticValue &result, SemanticValue *rhs) {
    SetTypeSpec(0, false);
    result.specifier = rhs[0].specifier;
    return 0;
}

void abandonTemplateHeaders() {
    Templates.AbandonDeclaration();
    ForgetSuspendedTemplateHeaders();
    while (InTemplateHeader())
        DecTemplateHeaderLevel();
    while (getTemplateDepth() > 0)
        decTemplateDepth();
}

int SimpleDeclaration_54(SemanticValue &result, SemanticValue *) {
    abandonHeadsWithBases();
    abandonTemplateHeaders();
    // A friend or static specifier of the discarded declaration (a member template's, in a
    // class) is not the next declaration's.
    WasStatic = 0;
    WasFriend = 0;
    result.specifier = {};
    result.specifier.specs = EmptySpecs();
    SetTypeSpec(0, false);
    return 0;
}

int InitDeclaratorList_55(SemanticValue &result, SemanticValue *rhs) {
    SpecifierValue head = rhs[0].specifier;
    Node *node = ObjectInitialization(head.object, head.specs.bits, rhs[1].initializer.node,
                                      int32_t(rhs[1].initializer.kind));
    result.specifier = head;
    if (node != nullptr) {
        if (result.specifier.declarations == nullptr)
            result.specifier.declarations = CreateDeclNode();
        result.specifier.declarations = AddNode(result.specifier.declarations, node);
    }
    RemoveScopes();
    return 0;
}

int InitDeclaratorHead_56(SemanticValue &result, SemanticValue *rhs) {
    declareHead(result, rhs[0].specifier, rhs[1].declarator, true);
    return 0;
}

int InitDeclaratorHead_57(SemanticValue &result, SemanticValue *rhs) {
    declareHead(result, rhs[0].specifier, rhs[1].declarator, true);
    return 0;
}

int InitDeclaratorHead_58(SemanticValue &result, SemanticValue *rhs) {
    SpecifierValue head{};
    head.specs = EmptySpecs();
    declareHead(result, head, rhs[0].declarator, false);
    return 0;
}

int InitDeclaratorHead_59(SemanticValue &result, SemanticValue *rhs) {
    SpecifierValue list = rhs[0].specifier;
    SmallObject *object = nullptr;
    // The first declarator reported the class template's definition (see declareHead).
    if (definesClassTemplate(list.specs))
        rhs[2].declarator->object = nullptr;
    Node *node = NewObject(list.specs, rhs[2].declarator, nullptr, 0, &object);
    DeclCompleted(1);
    if (list.declarations == nullptr)
        list.declarations = CreateDeclNode();
    list.declarations = AddNode(list.declarations, node);
    result.specifier = list;
    result.specifier.count = list.count + 1;
    result.specifier.object = object;
    WasPtrToMemb = 0;
    IsClassDefined = 0;
    IsTypeDefined = 0;
    return 0;
}

// The token layer pushed the language linkage when it made the linkage token.
int LinkageSpecification_111(SemanticValue &result, SemanticValue *rhs) {
    result.node = rhs[1].node;
    EndExternSpec();
    return 0;
}

int LinkageBody_112(SemanticValue &result, SemanticValue *rhs) {
    result.node = rhs[1].node;
    deleteLexem(rhs[2].lexem);
    return 0;
}

int LinkageOpenBrace_114(SemanticValue &, SemanticValue *) {
    TopExternSpecAggregate();
    return 0;
}

int DeclaratorComma_62(SemanticValue &, SemanticValue *) {
    SetTypeSpec(1, false);
    SetState(4);
    return 0;
}

int AliasName_307(SemanticValue &result, SemanticValue *rhs) {
    SmallObject *earlier = nullptr;
    result.object.object = aliasDeclaration1(rhs[0].name.qualified, &earlier, rhs[1].node);
    result.object.second = reinterpret_cast<uintptr_t>(earlier);
    AfterUsing = false;
    SetState(5);
    SetExprOnly(0);
    return 0;
}

int AliasDeclaration_63(SemanticValue &result, SemanticValue *rhs) {
    result.node = aliasDeclaration2(
        rhs[1].object.object, reinterpret_cast<SmallObject *>(rhs[1].object.second), rhs[3].type);
    return 0;
}

int InitializerOpt_255(SemanticValue &result, SemanticValue *) {
    result.initializer.kind = 0;
    result.initializer.node = nullptr;
    return 0;
}

int AttributeSpecifierSeqOpt_809(SemanticValue &result, SemanticValue *) {
    result.node = nullptr;
    return 0;
}

} // namespace QOR::FEC
