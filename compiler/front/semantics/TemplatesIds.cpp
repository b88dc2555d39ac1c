// Template-ids met while parsing: the arguments are bound to the template's parameters, and the
// id then names a class instance (found or made in the instance table), the template being
// defined when it names itself, or, when the arguments depend on template parameters, an
// incomplete node left for the token classifier. The answer goes back to the parser as an
// identifier inserted into the token stream: the instance's signature name, the template's own
// name after a failure, or an empty identifier that stands for the pending incomplete node.
//
// The same road with wantType set answers the instance's type instead; the type instantiation
// uses it. Function templates are never instantiated here: their ids wait for the call.

#include "compiler/front/semantics/Templates.h"

#include "compiler/base/kernel/FrontEndServices.h"
#include "compiler/front/semantics/Context.h"
#include "compiler/front/semantics/ExpressionTyping.h"
#include "compiler/front/semantics/Neighbours.h"
#include "compiler/front/semantics/ParserServices.h"
#include "compiler/front/semantics/Table.h"
#include "compiler/front/semantics/TemplatesArguments.h"
#include "compiler/front/semantics/TemplatesChecks.h"
#include "compiler/front/semantics/TemplatesDependent.h"
#include "compiler/front/semantics/TemplatesInstances.h"
#include "compiler/front/semantics/Tree2.h"
#include "compiler/front/semantics/TreeType.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/Ident.h"
#include "compiler/tree/Node.h"
#include "compiler/tree/NodeOps.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TypeChains.h"
#include "compiler/tree/TypeQueries.h"

namespace QOR::FEC {

using namespace IRI;

namespace {

constexpr uint64_t kDestructorBit = uint64_t{1} << 31;

void insertIdentifier(const char *text) {
    if (parserQueries.insertIdentifierInside != nullptr)
        parserQueries.insertIdentifierInside(text);
}

// What the inserted identifier stands for, read by the token classifier.
void insertEntity(SmallObject *entity, uint64_t value) {
    if (TokenLayerFlags *flags = parserQueries.flags) {
        *flags->insertedEntity = entity;
        *flags->insertedValue = value;
    }
}
void insertValue(uint64_t value) {
    if (TokenLayerFlags *flags = parserQueries.flags)
        *flags->insertedValue = value;
}
void insertType(TypeElem *type) {
    if (TokenLayerFlags *flags = parserQueries.flags)
        *flags->insertedType = reinterpret_cast<SmallObject *>(type);
}

const char *nameOf(SmallObject *object) {
    const char *name = object != nullptr ? getObIdent(object) : nullptr;
    return name != nullptr ? name : "";
}

int parameterCount(SmallObject *tmpl) {
    SmallObject *list = templateParameterList(tmpl);
    return list != nullptr ? getTemplParsNumPars(list) % 1000 : 0;
}

// Whether an object lies inside a template: a template itself, or a member of one.
bool insideTemplate(SmallObject *object) {
    return object != nullptr && (isTemplate(object) || IRI::isInTemplate(object));
}

// Whether the id stays dependent: on a template parameter, in a template, or with dependent
// arguments.
bool isDependent(SmallObject *tmpl, int &dependence, InstTypeMode mode) {
    if (isTemplateParameter(tmpl)) {
        dependence = 1;
        return true;
    }
    if (insideTemplate(getMembOwner(tmpl))) {
        dependence = 1;
        return true;
    }
    if (getFeature(102) && getObMode(tmpl) == ObClass && getForward(tmpl) &&
        insideTemplate(DisplayTop())) {
        dependence = 1;
        return true;
    }
    return dependence != 0 && !(getObMode(tmpl) == ObTypedef && mode.subst());
}

// A template naming itself inside its own definition.
void namesItself(SmallObject *tmpl, SmallObject *current, Node *args, uint64_t state,
                 Node *qualifier) {
    DestroyTree(args, true);
    if (qualifier != nullptr) {
        insertIdentifier("");
        setIncomplete(AddTypeToQual(qualifier, createClassType(current), true));
    } else {
        insertIdentifier(nameOf(tmpl));
        insertEntity(current, state & kDestructorBit);
    }
    NullTemplateParameters(tmpl, false);
}

TypeElem *classInstance(int wantType, SmallObject *tmpl, Node *args, uint64_t state,
                        Node *qualifier) {
    XSYM *signature = MakeTemplateSignature(tmpl, args);
    SmallObject *instance = GenerateClassInstance(tmpl, signature, args);
    if (wantType != 0) {
        NullTemplateParameters(tmpl, false);
        return instance != nullptr ? getClassBtype(instance) : nullptr;
    }
    if (qualifier != nullptr) {
        insertIdentifier("");
        insertValue(state & kDestructorBit);
        setIncomplete(AddTypeToQual(qualifier, createClassType(instance), true));
    } else {
        insertIdentifier(signature->text);
        const bool own = CurrentClass() != nullptr && sameClass(CurrentClass(), instance);
        insertEntity(instance,
                     own || (state & kDestructorBit) != 0 ? state & kDestructorBit : state);
    }
    if (getMembOwner(tmpl) != nullptr && getObMode(getMembOwner(tmpl)) == ObClass)
        globClassOwner = true;
    else if (QualStruct()->count > 0)
        globClassOwner = true;
    NullTemplateParameters(tmpl, false);
    return nullptr;
}

TypeElem *aliasInstance(int wantType, SmallObject *tmpl, int dependence, uint64_t state,
                        Node *qualifier) {
    TypeElem *type = nullptr;
    {
        ContextSentinel context(detContext(tmpl), getBlockContextAnyway());
        GlobVarSentinel<int32_t, &templateAccessChecking> access(1);
        GlobVarSentinel<bool, &templateErrorChecking> errors(true);
        type = InstantiateFunctionType(
            getTypedefType(tmpl), tmpl,
            InstTypeMode(dependence != 0 ? instPartial : instFull, false, false), false);
    }
    NullTemplateParameters(tmpl, false);
    if (wantType != 0)
        return type;
    insertIdentifier("");
    if (qualifier != nullptr) {
        insertValue(state & kDestructorBit);
        setIncomplete(AddTypeToQual(qualifier, type, true));
    } else {
        // A substitution that failed has been reported; the error type keeps the declaration.
        insertType(type != nullptr ? type : globDummy());
    }
    return nullptr;
}

} // namespace

TypeElem *ProcessTemplateInstance(int wantType, SmallObject *tmpl, Node *args, uint64_t state,
                                  Node *qualifier, InstTypeMode mode) {
    if (tmpl == nullptr)
        return nullptr;
    if (SmallObject *origin = FindTmplOrigin(tmpl))
        tmpl = origin;
    insertValue(0);
    if (args == nullptr)
        args = CreateInitList(N_LIST);
    int actualCount = 0;
    CheckTemplateArgumentsThemselves(args, actualCount, templateErrorChecking);
    const ObModeE kind = getObMode(tmpl);
    const bool classOrAlias = kind == ObClass || kind == ObTypedef;
    if (!classOrAlias && qualifier != nullptr) {
        // A function template whose id completes an existing node.
        CreateIncompleteFunNode(qualifier, args);
        insertIdentifier("");
        return nullptr;
    }
    const int parameters = parameterCount(tmpl);
    if (wantType == 0) {
        if (SmallObject *current = Templates.FindCurrent(tmpl, args)) {
            namesItself(tmpl, current, args, state, qualifier);
            return nullptr;
        }
    }
    if (kind == ObFun || kind == ObFunMemb) {
        CreateIncompleteNode(tmpl, 0, args, false);
        insertIdentifier("");
        return nullptr;
    }
    TemplateSentinel sentinel(tmpl, false, false);
    int dependence = 0;
    bool error = false;
    if (isTemplateParameter(tmpl)) {
        error = AddDefaultParameters(tmpl, actualCount, parameters, args, &dependence);
        if (!error)
            actualCount = parameters;
    }
    error = !CheckTemplateArguments(tmpl, args, dependence, templateErrorChecking, true) || error;
    const bool dependent = isDependent(tmpl, dependence, mode);
    SmallObject *owner = getMembOwner(tmpl);
    if (!dependent && owner != nullptr && getObMode(owner) == ObClass && isClassByTemplate(owner))
        SetTemplateParametersEx(owner, nullptr, sentinel, true);
    if (!error && dependence <= 1 && actualCount < parameters) {
        error = AddDefaultParameters(tmpl, actualCount, parameters, args, &dependence);
        actualCount = parameters;
    }
    if (error) {
        if (wantType == 0) {
            DestroyTree(args, true);
            insertIdentifier(nameOf(tmpl));
        }
        NullTemplateParameters(tmpl, false);
        return nullptr;
    }
    if (dependent) {
        NullTemplateParameters(tmpl, false);
        if (wantType == 0) {
            CreateIncompleteNode(tmpl, actualCount, args, (state & kDestructorBit) != 0);
            if (qualifier != nullptr) {
                Node *node = getIncomplete();
                Reserve(node) = node;
                setIncomplete(AddQualNodes(qualifier, node));
            }
            insertIdentifier("");
        }
        return nullptr;
    }
    if (kind == ObClass)
        return classInstance(wantType, tmpl, args, state, qualifier);
    return aliasInstance(wantType, tmpl, dependence, state, qualifier);
}

} // namespace QOR::FEC
