// The actions of template declarations: their heads and parameter lists, type and non-type
// parameters with defaults, the declaration under the heads, and template-ids with their
// argument lists.
//
// Every `template<...>` head pushes its parameter-list object on the template stack; the
// declaration's end completes the template and pops the heads. While a list is read its count
// carries 1000 when the parameter read last has a default; the closing `>` drops the mark. A
// template-id token brings the token layer's state (bits 0-3), expression-only flag (bit 4) and
// type-specifier mode (bit 5) from where the template name was met, and the argument list's
// closing `>` puts them back.

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/base/kernel/FrontEndServices.h"
#include "compiler/base/kernel/FrontendFeatures.h"
#include "compiler/front/parser/ExtendedLexan.h"
#include "compiler/front/parser/SemanticValue.h"
#include "compiler/front/parser/grammar/RuleActions.h"
#include "compiler/front/semantics/Context.h"
#include "compiler/front/semantics/ParserServices.h"
#include "compiler/front/semantics/Specifiers.h"
#include "compiler/front/semantics/Table.h"
#include "compiler/front/semantics/Templates.h"
#include "compiler/front/semantics/Tree2.h"
#include "compiler/front/semantics/TreeType.h"
#include "compiler/front/semantics/Types.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/NodeOps.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TypeChains.h"
#include "compiler/tree/TypeQueries.h"

namespace QOR::FEC {

using namespace IRI;

namespace {

uintptr_t *words(SemanticValue &v) { return reinterpret_cast<uintptr_t *>(&v); }

SmallObject *headerOf(SemanticValue &v) { return v.object.object; }

// A parameter declaration's value: the parameter and whether a default was given.
int parameterValue(SemanticValue &result, SmallObject *param, bool hasDefault) {
    result.object.object = param;
    result.object.second = hasDefault ? 1 : 0;
    return 0;
}

int nonTypeParameter(SemanticValue &result, Specs specs, TSP *declarator, Node *defaultValue) {
    SmallObject *param = TemplateParameter(specs, declarator, defaultValue);
    return parameterValue(result, param, defaultValue != nullptr);
}

// The templated entity of a declaration without declarators, kept in the object word.
int templated(SemanticValue &result, SmallObject *entity) {
    result.specifier.count = 0;
    result.specifier.object = entity;
    return 0;
}

SmallObject *definedObject(Node *definition) {
    return definition != nullptr ? static_cast<SmallObject *>(Semantic(definition)) : nullptr;
}

// The opening value of a template-id: the token's four words, with the type-specifier mode in
// bit 5 of the state word.
int templateIdOpen(SemanticValue &result, SemanticValue &token) {
    result = {};
    for (int i = 0; i < 4; ++i)
        words(result)[i] = words(token)[i];
    if (GetTypeSpec() != 0)
        words(result)[0] |= uintptr_t{1} << 5;
    SetTypeSpec(0, false);
    return 0;
}

// After a template-id's arguments: the token layer's state as it was at the template name.
void restoreTokenState(uint64_t state) {
    SetState(state & 15);
    SetExprOnly(int((state >> 4) & 1));
    SetTypeSpec(int((state >> 5) & 1), false);
    IsClassDefined = 0;
}

int templateInstance(SemanticValue &open, Node *arguments) {
    processRightAngle();
    const uint64_t state = words(open)[0];
    ProcessTemplateInstance(0, reinterpret_cast<SmallObject *>(words(open)[3]), arguments, state,
                            reinterpret_cast<Node *>(words(open)[2]),
                            InstTypeMode(instFull, false, false));
    restoreTokenState(state);
    return 0;
}

int templateInstanceId(SemanticValue &open, Node *arguments) {
    processRightAngle();
    const uint64_t state = words(open)[0];
    ProcessTemplateInstanceId(0, reinterpret_cast<XSYM *>(words(open)[3]), arguments,
                              reinterpret_cast<Node *>(words(open)[2]), state);
    restoreTokenState(state);
    return 0;
}

} // namespace

// Template declarations and heads.

int TemplateDeclaration_640(SemanticValue &result, SemanticValue *rhs) {
    SmallObject *entity = rhs[1].specifier.count < 1 ? rhs[1].specifier.object : nullptr;
    PostProcessTemplate(headerOf(rhs[0]), entity, false);
    PopTemplates();
    SetState(4);
    result = {};
    return 0;
}

int TemplateHeadSeq_641(SemanticValue &, SemanticValue *rhs) {
    PushTemplate(headerOf(rhs[0]), false);
    return 0;
}

int TemplateHeadSeq_642(SemanticValue &, SemanticValue *rhs) {
    PushNextTemplate(headerOf(rhs[1]));
    return 0;
}

// `template` without a list: an explicit instantiation.
int TemplateHeadSeq_643(SemanticValue &result, SemanticValue *) {
    result = {};
    ProcessTemplateParameters(nullptr);
    IsClassDefined = 0;
    PushTemplate(nullptr, false);
    return 0;
}

// `extern template`: an explicit instantiation declaration; any other storage class is an error.
int TemplateHeadSeq_644(SemanticValue &result, SemanticValue *rhs) {
    const uint64_t storage = rhs[0].mask.mask;
    SmallObject *header = headerOf(rhs[1]);
    ProcessTemplateParameters(header);
    result = {};
    result.object.object = header;
    if (storage != SP_EXTERN) {
        MakeError(errorStorageWithTemplate, nullptr, verbalizeSpecifier(storage));
        PushTemplate(header, false);
    } else {
        PushTemplate(header, true);
    }
    IsClassDefined = 0;
    return 0;
}

// template<>: an explicit specialisation.
int TemplateHead_645(SemanticValue &result, SemanticValue *rhs) {
    SmallObject *header = headerOf(rhs[0]);
    processRightAngle();
    if (header != nullptr)
        setTemplParsNumPars(header, 0);
    ProcessTemplateParameters(header);
    decTemplateDepth();
    result = {};
    result.object.object = header;
    IsClassDefined = 0;
    return 0;
}

int TemplateHead_646(SemanticValue &result, SemanticValue *rhs) {
    SmallObject *header = headerOf(rhs[0]);
    processRightAngle();
    if (header != nullptr)
        setTemplParsNumPars(header, getTemplParsNumPars(header) % 1000);
    ProcessTemplateParameters(header);
    // The head of a template template parameter: its scope closes and the parameter's name
    // follows.
    if (decTemplateDepth() > 0) {
        AfterTemplateDeclaration = DisplayTop();
        RemoveScope(true);
        SetState(6);
    }
    result = {};
    result.object.object = header;
    IsClassDefined = 0;
    return 0;
}

int TemplateParamListOpen_647(SemanticValue &result, SemanticValue *rhs) {
    SmallObject *header = headerOf(rhs[0]);
    SmallObject *param = rhs[1].object.object;
    const int count = rhs[1].object.second != 0 ? 1001 : 1;
    if (header != nullptr && param != nullptr) {
        CheckParamName(header, param);
        setTemplParsNumPars(header, count);
        setMembOwner(param, header);
        haulUpLastTemplateParameter(header, count);
    }
    result = {};
    result.object.object = header;
    IsClassDefined = 0;
    return 0;
}

int TemplateParamListOpen_648(SemanticValue &result, SemanticValue *rhs) {
    SmallObject *header = headerOf(rhs[0]);
    SmallObject *param = rhs[2].object.object;
    if (header != nullptr && param != nullptr) {
        int n = getTemplParsNumPars(header);
        setMembOwner(param, header);
        CheckParamName(header, param);
        // The new parameter is the one after the n already declared.
        haulUpLastTemplateParameter(header, n % 1000 + 1);
        n = n % 1000 + (rhs[2].object.second != 0 ? 1000 : 0);
        setTemplParsNumPars(header, n + 1);
    }
    result = {};
    result.object.object = header;
    IsClassDefined = 0;
    return 0;
}

int TemplateParamComma_649(SemanticValue &, SemanticValue *) {
    SetState(6);
    return 0;
}

int TemplateOpen_650(SemanticValue &, SemanticValue *) {
    SetState(6);
    return 0;
}

// Template parameters.

int TypeTemplateParameter_653(SemanticValue &result, SemanticValue *rhs) {
    inTemplateDefault = false;
    TypeElem *defaultType = rhs[1].type;
    SmallObject *param = TemplateTypeParameter(rhs[0].object.object, defaultType);
    return parameterValue(result, param, defaultType != nullptr);
}

int TypeTemplateParameter_654(SemanticValue &result, SemanticValue *rhs) {
    inTemplateDefault = false;
    TypeElem *defaultType = rhs[2].type;
    SmallObject *param = TemplateTypeParameter(rhs[1].object.object, defaultType);
    return parameterValue(result, param, defaultType != nullptr);
}

int TemplateParamDefaultOpt_655(SemanticValue &result, SemanticValue *) {
    result = {};
    return 0;
}

int TemplateParamDefaultOpt_656(SemanticValue &result, SemanticValue *rhs) {
    TypeElem *type = checkNoAuto(rhs[1].type, nullptr);
    result = {};
    result.type = type;
    return 0;
}

// `= name` where no type of that name is known.
int TemplateParamDefaultOpt_657(SemanticValue &result, SemanticValue *rhs) {
    QualIdent *name = rhs[1].name.qualified;
    Node *node = name != nullptr ? name->node : nullptr;
    result = {};
    result.type = node != nullptr ? getNodeType(node) : nullptr;
    if (!getFeature(featureUnknownTemplateNames))
        MakeError(errorTypeParamDefaultName, nullptr);
    return 0;
}

int NonTypeTemplateParameter_658(SemanticValue &result, SemanticValue *rhs) {
    TSP *declarator = EmptyType();
    declarator->object = MakeContext(nullptr, nullptr);
    return nonTypeParameter(result, rhs[0].specifier.specs, declarator, rhs[1].node);
}

int NonTypeTemplateParameter_659(SemanticValue &result, SemanticValue *rhs) {
    return NonTypeTemplateParameter_658(result, rhs);
}

int NonTypeTemplateParameter_660(SemanticValue &result, SemanticValue *rhs) {
    DeclCompleted(1);
    WasPtrToMemb = 0;
    return nonTypeParameter(result, rhs[0].specifier.specs, rhs[1].declarator, rhs[2].node);
}

int NonTypeTemplateParameter_661(SemanticValue &result, SemanticValue *rhs) {
    return NonTypeTemplateParameter_660(result, rhs);
}

int NonTypeTemplateParameter_662(SemanticValue &result, SemanticValue *rhs) {
    TSP *declarator = rhs[1].declarator;
    if (declarator != nullptr)
        declarator->object = MakeContext(nullptr, nullptr);
    SetTypeSpec(0, false);
    WasPtrToMemb = 0;
    return nonTypeParameter(result, rhs[0].specifier.specs, declarator, rhs[2].node);
}

int NonTypeTemplateParameter_663(SemanticValue &result, SemanticValue *rhs) {
    return NonTypeTemplateParameter_662(result, rhs);
}

int TemplateArgDefaultOpt_664(SemanticValue &result, SemanticValue *) {
    result = {};
    return 0;
}

int TemplateArgDefaultOpt_665(SemanticValue &result, SemanticValue *rhs) {
    SetExprOnly(0);
    result = {};
    result.node = rhs[1].node;
    return 0;
}

// Templated declarations: the entity of a declaration without declarators.

// A declaration with a type object names a class or nothing; without one, the object its
// declaration node refers to (the first declaration of a declaration block).
int TemplatedDeclaration_666(SemanticValue &result, SemanticValue *rhs) {
    result = rhs[0];
    SmallObject *entity = nullptr;
    auto *object = static_cast<SmallObject *>(rhs[0].specifier.specs.typeObject);
    if (object != nullptr) {
        if (rhs[0].specifier.count < 1 && IsIn(rhs[0].specifier.specs.bits, SP_CLASSWORD) &&
            getObMode(object) == ObClass) {
            if (isClassByTemplate(object) && rhs[0].specifier.declarations != nullptr)
                SaveInstantiationTree(rhs[0].specifier.declarations, false, false);
            entity = object;
        }
    } else if (Node *node = rhs[0].specifier.declarations; node != nullptr) {
        if (Type(node) == N_DECL_BLOCK) {
            Node *first = Down(node);
            entity =
                first != nullptr && Type(first) != N_END_BLOCK ? definedObject(first) : nullptr;
        } else {
            entity = definedObject(node);
        }
    }
    result.specifier.object = entity;
    return 0;
}

int TemplatedDeclaration_667(SemanticValue &result, SemanticValue *rhs) {
    SmallObject *entity = definedObject(rhs[0].node);
    result = {};
    return templated(result, entity);
}

int TemplatedDeclaration_668(SemanticValue &result, SemanticValue *rhs) {
    return TemplatedDeclaration_667(result, rhs);
}

int TemplatedDeclaration_669(SemanticValue &result, SemanticValue *rhs) {
    return TemplatedDeclaration_667(result, rhs);
}

int TemplatedDeclaration_670(SemanticValue &result, SemanticValue *rhs) {
    return TemplatedDeclaration_667(result, rhs);
}

int TemplatedDeclaration_671(SemanticValue &result, SemanticValue *) {
    result = {};
    return templated(result, nullptr);
}

// Template-ids and their arguments.

int TemplateQualifier_672(SemanticValue &, SemanticValue *rhs) {
    return templateInstance(rhs[0], rhs[1].node);
}

int TemplateQualifier_673(SemanticValue &, SemanticValue *rhs) {
    return templateInstance(rhs[1], rhs[2].node);
}

int TemplateQualifier_674(SemanticValue &, SemanticValue *rhs) {
    return templateInstanceId(rhs[0], rhs[1].node);
}

int TemplateQualifier_675(SemanticValue &, SemanticValue *rhs) {
    return templateInstanceId(rhs[1], rhs[2].node);
}

int TemplateInstanceOpen_676(SemanticValue &result, SemanticValue *rhs) {
    return templateIdOpen(result, rhs[0]);
}

int TemplateInstanceOpen_677(SemanticValue &result, SemanticValue *rhs) {
    return templateIdOpen(result, rhs[1]);
}

int TemplateKeywordIdOpen_678(SemanticValue &result, SemanticValue *rhs) {
    return templateIdOpen(result, rhs[0]);
}

int TemplateKeywordIdOpen_679(SemanticValue &result, SemanticValue *rhs) {
    return templateIdOpen(result, rhs[1]);
}

int TemplateArgumentList_680(SemanticValue &result, SemanticValue *) {
    result = {};
    return 0;
}

int TemplateArgumentList_681(SemanticValue &result, SemanticValue *rhs) {
    Node *argument = rhs[0].node;
    result = {};
    result.node = AddListNode(CreateInitList(N_LIST), argument, false);
    return 0;
}

int TemplateArgumentList_682(SemanticValue &result, SemanticValue *rhs) {
    Node *list = rhs[0].node != nullptr ? rhs[0].node : CreateInitList(N_LIST);
    Node *argument = rhs[2].node;
    result = {};
    result.node = AddListNode(list, argument, false);
    return 0;
}

int TemplateArgComma_683(SemanticValue &, SemanticValue *) {
    SetState(5);
    return 0;
}

int TemplateArgument_684(SemanticValue &, SemanticValue *) {
    SetExprOnly(0);
    return 0;
}

int TemplateArgument_685(SemanticValue &result, SemanticValue *rhs) {
    SetExprOnly(0);
    Node *expression = rhs[0].node;
    result = {};
    result.node = checkPackExpansion(expression) ? addPack(expression, 0) : expression;
    return 0;
}

int TemplateArgument_686(SemanticValue &result, SemanticValue *rhs) {
    TypeElem *type = checkNoAuto(rhs[0].type, nullptr);
    const bool pack = type != nullptr && grpPACK(Btype(type));
    if (pack)
        type = NextCode(Btype(type), true, true);
    Node *node = CreateTypeIdNode(type, false);
    result = {};
    result.node = pack ? addPack(node, 0) : node;
    return 0;
}

} // namespace QOR::FEC
