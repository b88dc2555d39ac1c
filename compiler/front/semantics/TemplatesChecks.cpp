// The checks of template arguments and of declarations under template headers.
//
// Each check reports its diagnostic and answers; none stops the compilation, so the callers go
// on with the argument or declaration as it stands.

#include "compiler/front/semantics/TemplatesChecks.h"

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/base/kernel/FrontEndServices.h"
#include "compiler/front/lexer/Words.h"
#include "compiler/front/semantics/AccessRights.h"
#include "compiler/front/semantics/Context.h"
#include "compiler/front/semantics/ExpressionTyping.h"
#include "compiler/front/semantics/ParserServices.h"
#include "compiler/front/semantics/Table.h"
#include "compiler/front/semantics/Templates.h"
#include "compiler/front/semantics/Tree2.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/NodeOps.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TypeChains.h"
#include "compiler/tree/TypeQueries.h"
#include "compiler/tree/Verbalize.h"

#include <string>

namespace QOR::FEC {

using namespace IRI;

int32_t templateAccessChecking = 0;

namespace {

std::string textOf(SmallObject *o) {
    return o != nullptr ? VerbalizeObject(o, false, false, true) : "";
}

std::string typeText(TypeElem *type) { return VerbalizeType(type, false, false, false); }

bool isUnnamedClass(SmallObject *cls) {
    XSYM *name = getObXIdent(cls);
    return name == nullptr || isUnnamed(name);
}

// Errors 664 to 667 for a class given as a type argument: through a pointer or reference
// (inner) or as the argument itself; at the argument's node when there is one.
void checkArgumentClass(TypeElem *type, bool inner, bool report, Node *at) {
    if (type == nullptr || !classCLASS(type) || getFeature(214) || !report)
        return;
    SmallObject *cls = OBJ(type);
    // A class template given to a template template parameter is no type argument.
    if (cls == nullptr || isTemplate(cls))
        return;
    if (isUnnamedClass(cls))
        MakeError(inner ? errorUnnamedTypeInArgument : errorUnnamedTypeAsArgument, at,
                  typeText(type).c_str());
    else if (isLocalEntity(cls))
        MakeError(inner ? errorLocalTypeInArgument : errorLocalTypeAsArgument, at,
                  typeText(type).c_str());
}

bool stripsHere(TypeElem *type, bool arrays) {
    switch (NUM(type, true)) {
    case TT_POINTER:
    case TT_REFERENCE:
    case TT_RREFERENCE:
        return true;
    case TT_ARRAY:
        return arrays;
    default:
        return false;
    }
}

} // namespace

// ---- Non-type arguments ----

bool CheckNontypeObject(SmallObject *obj, int index, SmallObject *tmpl, SmallObject *param,
                        TypeElem *, Node *pos, bool strict) {
    const ObModeE kind = obj != nullptr ? getObMode(obj) : ObNone;
    switch (kind) {
    case ObVarMemb:
    case ObFunMemb:
        if (getStorage(obj) == ST_STATIC)
            return true;
        break;
    case ObVar:
    case ObCnst:
    case ObFun: {
        const StorageE storage = getStorage(obj);
        if (storage == ST_EXTERN || storage == ST_NAMESPACE_DEFINITION || !strict)
            return true;
        if (index != 0)
            MakeError(errorArgumentNotExternalAt, pos, index, textOf(tmpl).c_str());
        else if (tmpl != nullptr)
            MakeError(errorArgumentNotExternal, pos, textOf(tmpl).c_str());
        else
            MakeError(errorTemplateArgumentNotExternal, pos);
        return false;
    }
    default:
        break;
    }
    if (strict)
        InitValueError(pos, param, index, tmpl);
    return false;
}

void InitValueError(Node *pos, SmallObject *, int index, SmallObject *tmpl) {
    if (index != 0)
        MakeError(errorNontypeArgumentValue, pos, index, textOf(tmpl).c_str());
    else
        MakeError(errorNontypeDefaultValue, pos);
}

void InitTypeError(SmallObject *param, TypeElem *paramType, TypeElem *actualType, Node *pos) {
    const char *name = param != nullptr && getObIdent(param) != nullptr ? getObIdent(param) : "";
    MakeError(errorTemplateArgumentType, pos, typeText(paramType).c_str(), name,
              typeText(actualType).c_str());
}

// ---- Type arguments ----

bool CheckTemplateArgumentsThemselves(Node *list, int &count, bool report) {
    count = 0;
    for (Node *element = list != nullptr ? Right(list) : nullptr; element != nullptr;
         element = Right(element)) {
        ++count;
        Node *value = Down(element);
        if (value == nullptr)
            continue;
        if (Type(value) == N_QUAL) {
            if (!getFeature(94))
                continue;
            Node *typeId = CreateTypeIdNode(getQualType(value), false);
            Up(value) = nullptr;
            BindNodes(element, typeId, 0);
            value = typeId;
        }
        if (Type(value) != N_TYPEID)
            continue;
        auto *type = static_cast<TypeElem *>(Semantic(value));
        bool stripped = false;
        while (type != nullptr && stripsHere(type, false)) {
            type = NextCode(type, true, true);
            stripped = true;
        }
        checkArgumentClass(type, stripped, report, Line(value) != 0 ? value : nullptr);
    }
    return true;
}

bool CheckTemplateTypeArgumentForNonLocalClass(TypeElem *type, bool report) {
    bool stripped = false;
    for (int depth = 0; type != nullptr && depth < 1024; ++depth) {
        if (NUM(type, true) == TT_PTRMEMB) {
            CheckTemplateTypeArgumentForNonLocalClass(getPtrMembObjectType(type), report);
        } else if (!stripsHere(type, true)) {
            break;
        }
        type = NextCode(type, true, true);
        stripped = true;
    }
    checkArgumentClass(type, stripped, report, nullptr);
    return true;
}

// ---- Declarations ----

void CheckDeclaration(SmallObject *params, SmallObject *cls, Node *pos) {
    if (cls == nullptr || getObMode(cls) != ObClass)
        return;
    if (isClassByTemplate(cls)) {
        if (params != nullptr)
            MakeError(errorObjectsInSpecialization, pos, textOf(cls).c_str());
        else
            MakeError(errorObjectsInInstantiation, nullptr, textOf(cls).c_str());
    } else if (isTemplate(cls)) {
        MakeError(errorObjectsInTemplate, pos, textOf(cls).c_str());
    }
}

void CheckFullSpecScope(SmallObject *obj, bool useDepth) {
    if (obj == nullptr)
        return;
    SmallObject *entity = obj;
    if ((getObMode(obj) == ObClass && isClassByTemplate(obj)) || isTrueFunctionByTemplate(obj))
        if (SmallObject *record = getTmplInfo(obj))
            if (SmallObject *origin = getTemplInstOrigin(record))
                entity = origin;
    const int level = CurrentLevel() - (useDepth ? GiveDepth() : 0);
    SmallObject *scope = level > 0 ? DisplayScope(level) : nullptr;
    if (scope == nullptr || scope == DisplayScope(0))
        return;
    if (getObMode(scope) == ObNamsp)
        for (SmallObject *owner = getMembOwner(entity); owner != nullptr;
             owner = getMembOwner(owner))
            if (owner == scope)
                return;
    MakeError(errorSpecializationScope, static_cast<Node *>(getObBackRef(entity)),
              textOf(entity).c_str());
}

bool checkFunctionVar(SmallObject *obj, Node *pos) {
    const ObModeE kind = obj != nullptr ? getObMode(obj) : ObNone;
    if ((kind != ObVar && kind != ObVarMemb) || getType(obj) == nullptr ||
        NUM(getType(obj), true) != TT_FUNC)
        return true;
    MakeError(errorFunctionTypedVariable, pos, textOf(obj).c_str());
    return false;
}

// ---- Access ----

// A default argument may name instances that its uses need, not its declaration: they are kept
// on the parameter (or the data member of a stored initialiser) and made when the default is used.
bool instIrrealContextCheck(SmallObject *inst) {
    if (unevaluatedContext >= 2)
        return true;
    SmallObject *owner = defaultProcessing;
    if (owner == nullptr || (owner->kind != ObFormPar && owner->kind != ObVarMemb))
        return false;
    auto *list = static_cast<TTTVector<SmallObject *> *>(getInstList(owner));
    if (list == nullptr) {
        list = new (AllocTTT) TTTVector<SmallObject *>();
        setInstList(owner, list);
    }
    list->push_back(inst);
    return true;
}

const TTTVector<SmallObject *> *getDefaultInstances(SmallObject *owner) {
    return owner != nullptr ? static_cast<TTTVector<SmallObject *> *>(getInstList(owner)) : nullptr;
}

bool templateCheckAccessRights(SmallObject *member, Node *pos, SmallObject *context,
                               SmallObject *naming) {
    if (!templateErrorChecking)
        return false;
    switch (templateAccessChecking) {
    case 1:
        return CheckAccessRights(member, pos, context, naming) != 0;
    case 2:
        // The check is made again for each instance; here the use counts as accessible.
        addToTemplateAccessList(member, context, naming, pos, nullptr);
        return true;
    default:
        return templateAccessChecking != 0;
    }
}

bool templateCheckAccessRightsForObject(SmallObject *obj, Node *pos, SmallObject *context,
                                        SmallObject *naming) {
    switch (obj != nullptr ? getObMode(obj) : ObNone) {
    case ObVar:
    case ObBitField:
    case ObFormPar:
    case ObFun:
    case ObFunMemb:
    case ObFunConv:
    case ObNamsp:
    case ObUndefined:
    case ObMou:
        return true;
    case ObVarMemb:
        if (getStorage(obj) != ST_STATIC)
            return true;
        break;
    default:
        break;
    }
    return templateCheckAccessRights(obj, pos, context, naming);
}

} // namespace QOR::FEC
