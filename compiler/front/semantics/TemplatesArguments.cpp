// The arguments of a template-id bound to the template's parameters: the walk that checks each
// argument against its parameter's kind and binds it, the evaluation and conversion of one
// non-type argument, and the completion of a short list from the parameters' defaults.
//
// An argument that depends on template parameters is bound as it stands and raises the
// dependence word to 1; a pack expansion among the arguments raises it to 2 and ends the walk,
// since its length is known only when it is expanded. A rejected argument fails the whole list
// and leaves the earlier bindings in place for the caller to clear.

#include "compiler/front/semantics/TemplatesArguments.h"

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/base/kernel/FrontEndServices.h"
#include "compiler/front/semantics/ConstExpression.h"
#include "compiler/front/semantics/ExpressionTyping.h"
#include "compiler/front/semantics/OperatorServices.h"
#include "compiler/front/semantics/OverloadedSets.h"
#include "compiler/front/semantics/Templates.h"
#include "compiler/front/semantics/TemplatesChecks.h"
#include "compiler/front/semantics/TemplatesInstances.h"
#include "compiler/front/semantics/TemplatesScans.h"
#include "compiler/front/semantics/Tree2.h"
#include "compiler/front/semantics/Types.h"
#include "compiler/front/semantics/Types2.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/Node.h"
#include "compiler/tree/NodeOps.h"
#include "compiler/tree/ObjectAttributes.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TTTContainers.h"
#include "compiler/tree/TypeChains.h"
#include "compiler/tree/TypeQueries.h"
#include "compiler/tree/Verbalize.h"

#include <string>
#include <utility>
#include <vector>

namespace QOR::FEC {

using namespace IRI;

namespace {

std::string typeText(TypeElem *type) { return VerbalizeType(type, false, false, false); }
std::string templateText(SmallObject *tmpl) {
    return tmpl != nullptr ? VerbalizeTemplate(tmpl) : std::string();
}

bool isPackExpansion(Node *node) {
    return node != nullptr && (Type(node) == N_PACK_EXP || Type(node) == N_PACKSHIFT);
}

TypeElem *typeOfArgument(Node *node) {
    return node != nullptr && Type(node) == N_TYPEID ? static_cast<TypeElem *>(Semantic(node))
                                                     : nullptr;
}

TypeTag tagOf(TypeElem *type) { return type != nullptr ? NUM(Btype(type), true) : TT_FUND; }

void bind(SmallObject *param, Node *value, PackBody *pack) {
    if (pack != nullptr) {
        if (getObMode(param) == ObTypedef)
            pack->elements.push_back(ObjectTreeOrType(typeOfArgument(value)));
        else
            pack->elements.push_back(ObjectTreeOrType(value));
        return;
    }
    switch (getObMode(param)) {
    case ObTypedef:
        setTypedefType(param, typeOfArgument(value));
        break;
    case ObCnst:
        setCnstValue(param, value);
        break;
    case ObVar:
        setVarInitValue(param, value);
        break;
    default:
        break;
    }
}

void rejectType(SmallObject *param, TypeElem *type, bool report) {
    if (!report)
        return;
    if (param != nullptr && getObXIdent(param) != nullptr)
        MakeError(errorTemplateArgType, nullptr, typeText(type).c_str());
    else
        MakeError(errorUnnamedParamArgType, nullptr, typeText(type).c_str());
}

void requireConstant(Node *pos, int number, SmallObject *tmpl, bool report) {
    if (!report)
        return;
    if (number > 0)
        MakeError(errorTemplateArgNotConstant, pos, number, templateText(tmpl).c_str());
    else
        MakeError(errorTemplateArgConstant, pos);
}

// The entity an address or reference argument names: through unary & and a qualified name to
// a data reference, template parameter or nullptr node.
Node *namedEntityNode(Node *actual) {
    Node *node = actual;
    if (node != nullptr && Type(node) == N_UNARY_AND)
        node = Operand(node, 0);
    if (node != nullptr && Type(node) == N_QUAL_NAME)
        node = Operand(node, 2);
    return node;
}

// Types the argument under the rules of template arguments: nothing is evaluated, and an
// overloaded function set is resolved against the parameter's type when that takes an address
// or a reference. Null when typing failed; dependent is set for an argument that stays
// dependent.
TypeElem *typeArgument(Node *actual, TypeElem *parameterType, bool &dependent) {
    TypeElem *context = nullptr;
    switch (tagOf(parameterType)) {
    case TT_POINTER:
    case TT_REFERENCE:
    case TT_PTRMEMB:
        context = parameterType;
        break;
    case TT_FUNC:
        context = toPointer(parameterType);
        break;
    default:
        break;
    }
    GlobVarSentinel<TypeElem *, &FAddrContext> address(context);
    GlobVarSentinel<uneval, &unevaluatedContext> unevaluated(uneval(2));
    dependent = false;
    try {
        TypeElem *type = hookedTreeType(actual, false);
        // An address argument keeps its type with its processed marks cleared, so that it is
        // typed again where it is used; the typing leaves such a node unmarked, and a copy of it
        // (the value deduced for a parameter, substituted into another template-id) is no less
        // settled when nothing in it names a template parameter.
        const bool settled =
            TreeProcessed(actual) ||
            (NType(actual) != nullptr && CheckTypeForTemplate(NType(actual), false) == 0 &&
             !checkTreeForTemplPars(actual, nullptr));
        // An overloaded set waits for the parameter's type to choose its function.
        if ((!settled && !isOverloadedSetReady(actual)) || TypeDependent(actual) ||
            ValueDependent(actual))
            dependent = true;
        return type;
    } catch (const Btype &thrown) {
        dependent = grpINTEGER(thrown);
        return nullptr;
    }
}

// The function of an overloaded set (a specialisation deduced for a function template) that the
// parameter's type selects; the set becomes a reference to it, of its type.
TypeElem *chosenFunction(Node *set, TypeElem *parameterType, bool report) {
    const FunSetEntry chosen = FindFunctionOfType(parameterType, set, report);
    if (chosen.function == nullptr) {
        if (report && !TypeDependent(set))
            OverloadedSetError(set, parameterType);
        return nullptr;
    }
    return ResolveOverloadedSet(set,
                                FuncInfo(chosen.function, static_cast<SmallObject *>(chosen.info)));
}

Node *integralActual(SmallObject *tmpl, int number, TypeElem *type, Node *actual, TypeElem *source,
                     Conv &conv, int &dependence, bool report) {
    // A class argument reaches its value through its (constexpr) conversion function.
    Node *converted = conv.function != nullptr
                          ? hookedInsertConversion(actual, delQuals(type), source, &conv)
                          : actual;
    int64_t value = 0;
    switch (integralConstExpression(converted, &value, false, type)) {
    case ICE_DEPENDENT:
        dependence = 1;
        return actual;
    case ICE_CONSTANT:
        return nontypeConstant(value, type, actual);
    default:
        requireConstant(actual, number, tmpl, report);
        return nullptr;
    }
}

bool isZero(const general_type &value) {
    if (value.kind == CT_INTEGER)
        return value._82.value.integer == 0;
    for (uintptr_t word : value._82.value.words)
        if (word != 0)
            return false;
    return true;
}

// A pointer argument under the permissive rules: an integer or member-pointer zero is the null
// pointer, an int constant 0 (converted to the parameter's type where that is asked for); an
// address is taken unless it is a string's or an entity that may not be a template argument's.
Node *permissivePointerActual(SmallObject *tmpl, int number, SmallObject *param, TypeElem *type,
                              Node *actual, TypeElem *source, Conv &conv, int &dependence,
                              bool report) {
    const general_type given = iCalculateTree(actual, false, false, nullptr, nullptr, true);
    if (given.kind == CT_INTEGER || given.kind == CT_PTRMEMB) {
        if (!isZero(given)) {
            if (report)
                InitTypeError(param, type, source, actual);
            return nullptr;
        }
        Node *zero = CreateIntConstNode(int64_t{0}, getFundamentalType(TP_INT), actual, false);
        return getFeature(122) ? hookedInsertSoftConversion(zero, delQuals(type), false) : zero;
    }
    Node *converted =
        conv.status == CS_IDENTITY ? actual : hookedInsertConversion(actual, type, source, &conv);
    const general_type value = iCalculateTree(converted, false, false, nullptr, nullptr, true);
    switch (value.kind) {
    case CT_DEPENDENT:
        dependence = 1;
        return converted;
    case CT_NULLPTR:
        return converted;
    case CT_POINTER: {
        const uintptr_t *words = value._82.ptr.words;
        if (words[AW_BASE] == GT_BASE_STRING)
            break;
        auto *entity = reinterpret_cast<SmallObject *>(words[AW_OBJECT]);
        if (words[AW_BASE] == GT_BASE_OBJECT && entity != nullptr &&
            !CheckNontypeObject(entity, number, tmpl, param, type, actual, true))
            return nullptr;
        return converted;
    }
    default:
        break;
    }
    requireConstant(actual, number, tmpl, report);
    return nullptr;
}

bool isNonStaticMember(SmallObject *entity) {
    switch (entity != nullptr ? getObMode(entity) : ObNone) {
    case ObVarMemb:
    case ObFunMemb:
        return getStorage(entity) != ST_STATIC;
    default:
        return false;
    }
}

// A pointer, reference or pointer-to-member argument: the address of an entity that may be the
// value of a non-type parameter, or a null pointer.
Node *addressActual(SmallObject *tmpl, int number, SmallObject *param, TypeElem *type, Node *actual,
                    TypeElem *source, Conv &conv, bool parameterReference, int &dependence,
                    bool report) {
    if (parameterReference) {
        dependence = 1;
        return actual;
    }
    if (tagOf(type) == TT_POINTER && getFeature(132))
        return permissivePointerActual(tmpl, number, param, type, actual, source, conv, dependence,
                                       report);
    // No conversion function gives an address or a member pointer.
    if (conv.function != nullptr && tagOf(type) != TT_REFERENCE) {
        if (report) {
            if (tagOf(type) == TT_PTRMEMB)
                InitTypeError(param, type, source, actual);
            else
                InitValueError(actual, param, number, tmpl);
        }
        return nullptr;
    }
    Node *named = namedEntityNode(actual);
    if (named != nullptr && Type(named) == N_NULLPTR) {
        if (tagOf(type) == TT_REFERENCE) {
            requireConstant(actual, number, tmpl, report);
            return nullptr;
        }
        return actual;
    }
    if (named == nullptr || Type(named) != N_DATA_REF) {
        if (report)
            InitValueError(actual, param, number, tmpl);
        return nullptr;
    }
    auto *entity = static_cast<SmallObject *>(Semantic(named));
    if (tagOf(type) == TT_PTRMEMB) {
        // A member pointer names a member of its class, which has no linkage of its own.
        if (!isNonStaticMember(entity)) {
            if (report)
                InitValueError(actual, param, number, tmpl);
            return nullptr;
        }
    } else if (!CheckNontypeObject(entity, number, tmpl, param, type, actual, true)) {
        return nullptr;
    }
    TypeElem *target = tagOf(type) == TT_REFERENCE ? skipRefs(type) : type;
    TypeElem *given = tagOf(type) == TT_REFERENCE ? skipRefs(source) : source;
    if (tagOf(type) == TT_POINTER && tagOf(given) != TT_POINTER)
        given = toPointer(given);
    if (!EQTypesModCV(delQuals(target), delQuals(given)) &&
        !(tagOf(target) == TT_POINTER && tagOf(given) == TT_POINTER &&
          EQTypesModCV(NextCode(target, true, true), NextCode(given, true, true)))) {
        if (report)
            InitTypeError(param, type, source, actual);
        return nullptr;
    }
    // A function named without & stands for its address, as with one: both name one instance.
    if (tagOf(type) == TT_POINTER && Type(actual) != N_UNARY_AND &&
        (getObMode(entity) == ObFun || getObMode(entity) == ObFunMemb)) {
        Node *address = CreateUnTree(CreateNode(N_UNARY_AND), actual);
        address->pos = actual->pos;
        actual = address;
    }
    // Typed again where it is used.
    for (Node *n = actual; n != nullptr; n = Operand(n, 0)) {
        TreeProcessed(n, false);
        if (Type(n) != N_UNARY_AND && Type(n) != N_QUAL_NAME)
            break;
    }
    return actual;
}

} // namespace

Node *nontypeConstant(int64_t value, TypeElem *type, Node *at) {
    Node *constant = CreateIntConstNode(value, delQuals(type), at, false);
    if (classENUM(Btype(type)))
        constant = hookedInsertSoftConversion(constant, delQuals(type), false);
    return constant;
}

Node *boundValue(SmallObject *param) {
    switch (param != nullptr ? getObMode(param) : ObNone) {
    case ObVar:
        return getVarInitValue(param);
    case ObCnst:
        return getCnstValue(param);
    default:
        return nullptr;
    }
}

Node *CalculateNonTypeActual(SmallObject *tmpl, int number, SmallObject *param, TypeElem *type,
                             Node *actual, int &dependence, bool report) {
    if (!CheckNontypeType(type)) {
        if (param != nullptr)
            rejectType(param, type, report);
        return nullptr;
    }
    if (actual == nullptr)
        return nullptr;
    // Another template parameter: its value when it is bound, else the parameter itself, which
    // stays dependent when its type does.
    bool parameterReference = false;
    if (Type(actual) == N_TMPL_PARAM) {
        dependence = 1;
        auto *other = static_cast<SmallObject *>(Semantic(actual));
        if (Node *value = boundValue(other))
            return clone_tree(value, false, false);
        if (other == nullptr || CheckTypeForTemplate(getType(other), false) != 0)
            return actual;
        parameterReference = true;
    }
    // A parameter's value is not known, but its type is.
    TypeElem *source =
        parameterReference ? getType(static_cast<SmallObject *>(Semantic(actual))) : nullptr;
    if (!parameterReference) {
        bool dependent = false;
        source = typeArgument(actual, type, dependent);
        if (dependent) {
            dependence = 1;
            return actual;
        }
        if (source == nullptr && isOverloadedSetReady(actual))
            source = chosenFunction(actual, type, report);
    }
    if (source == nullptr)
        return nullptr;
    // The argument must convert to the parameter's type, and a conversion function used for it
    // must be usable in a constant expression.
    // Another parameter of the parameter's own type needs no conversion; a reference one names
    // no expression that a conversion could start from.
    Conv conv;
    if (parameterReference && EQTypes(type, source))
        conv.status = CS_IDENTITY;
    else
        conv = hookedCompareTypes(type, source, actual);
    if (conv.status == CS_NONE ||
        (!parameterReference && conv.function != nullptr && !getConstexpr(conv.function))) {
        if (report)
            InitTypeError(param, type, source, actual);
        return nullptr;
    }
    switch (tagOf(type)) {
    case TT_FUND:
    case TT_ENUM:
        if (parameterReference)
            return actual;
        return integralActual(tmpl, number, type, actual, source, conv, dependence, report);
    case TT_POINTER:
    case TT_REFERENCE:
    case TT_PTRMEMB:
        return addressActual(tmpl, number, param, type, actual, source, conv, parameterReference,
                             dependence, report);
    case TT_ARRAY:
    case TT_FUNC:
        return addressActual(tmpl, number, param, toPointer(type), actual, source, conv,
                             parameterReference, dependence, report);
    default:
        rejectType(param, type, report);
        return nullptr;
    }
}

namespace {

// The cell's argument becomes result; the old argument is detached unless result holds it (a
// conversion or an address over it).
void replaceArgument(Node *element, Node *value, Node *result) {
    if (result == value)
        return;
    if (Up(value) == element)
        Up(value) = nullptr;
    BindNodes(element, result, 0);
}

// A template template argument: a class template or a template template parameter whose
// parameter list matches the parameter's.
bool templateTemplateArgument(SmallObject *param, Node *value, int number, SmallObject *tmpl,
                              int &dependence, bool report) {
    TypeElem *type = typeOfArgument(value);
    const TypeTag tag = tagOf(type);
    SmallObject *object = tag == TT_CLASS || tag == TT_TEMPL_PAR ? OBJ(Btype(type)) : nullptr;
    if (object != nullptr && isTemplate(object)) {
        // An alias template is named by a parameter-like type too, but it is no parameter: only
        // a template template parameter passed on keeps the id dependent.
        if (tag == TT_TEMPL_PAR && isTemplateParameter(object))
            dependence = 1;
        if (CompareTemplates(templateParameterList(param), templateParameterList(object), false,
                             true, object, false, true))
            return true;
    } else if (tag == TT_QUAL) {
        dependence = 1;
        return true;
    }
    if (report)
        MakeError(errorTemplateTemplateArg, value, number, templateText(tmpl).c_str());
    dependence = 1;
    return false;
}

bool typeArgument(SmallObject *param, Node *element, int number, SmallObject *tmpl, int &dependence,
                  bool report) {
    Node *value = Down(element);
    if (Type(value) == N_QUAL && (getFeature(94) || isTemplate(param))) {
        Node *typeId = CreateTypeIdNode(getQualType(value), false);
        replaceArgument(element, value, typeId);
        value = typeId;
    }
    if (Type(value) != N_TYPEID) {
        if (report)
            MakeError(errorTemplateArgNotType, value, number, templateText(tmpl).c_str());
        return false;
    }
    if (isTemplate(param))
        return templateTemplateArgument(param, value, number, tmpl, dependence, report);
    TypeElem *type = typeOfArgument(value);
    if ((report && !checkTemplateUsage(type)) || CheckTypeForTemplate(type, false) != 0)
        dependence = 1;
    return true;
}

// A parameter of integral or enumeration type; one whose type is a type parameter takes that
// parameter's bound type, and a class type there is no permitted constant.
bool constantArgument(SmallObject *param, Node *element, int number, SmallObject *tmpl,
                      int &dependence, bool report) {
    Node *value = Down(element);
    if (Type(value) == N_TYPEID) {
        if (report)
            MakeError(errorTemplateArgNotConstant, value, number, templateText(tmpl).c_str());
        return false;
    }
    TypeElem *type = getType(param);
    if (tagOf(type) == TT_TEMPL_PAR) {
        TypeElem *bound = getTypedefType(OBJ(Btype(type)));
        if (bound == nullptr)
            return false;
        if (tagOf(bound) == TT_CLASS) {
            if (report)
                MakeError(errorClassTypeForNonTypeParam, value, typeText(type).c_str());
            return false;
        }
        setType(param, bound);
        return true;
    }
    Node *result = CalculateNonTypeActual(tmpl, number, param, type, value, dependence, report);
    if (result == nullptr) {
        dependence = 1;
        return false;
    }
    replaceArgument(element, value, result);
    return true;
}

// A parameter of pointer, reference or pointer-to-member type, whose type may use the
// parameters before it.
bool addressArgument(SmallObject *param, Node *element, int number, SmallObject *tmpl,
                     int &dependence, bool report) {
    Node *value = Down(element);
    TypeElem *type = getType(param);
    if (CheckTypeForTemplate(type, false) != 0)
        type = InstantiateFunctionType(type, tmpl, InstTypeMode(instFull, false, false), false);
    Node *result = value;
    if (type != nullptr && CheckTypeForTemplate(type, false) == 0)
        result = CalculateNonTypeActual(tmpl, number, param, type, value, dependence, report);
    if ((result == nullptr || type == nullptr) && dependence == 0)
        dependence = 1;
    if (result != nullptr)
        replaceArgument(element, value, result);
    return result != nullptr;
}

// A non-type parameter whose type is fixed: its argument needs no binding of this walk.
bool fixedConstantParameter(SmallObject *param) {
    TypeElem *type = getType(param);
    return getObMode(param) == ObCnst && tagOf(type) != TT_TEMPL_PAR &&
           CheckTypeForTemplate(type, false) == 0;
}

// An argument is written where the template-id stands, so it reads the bindings as they were
// before the walk: inside the template itself "M<C, R>" must not read R as the C that the walk
// has just bound to it. The arguments of parameters with a fixed type are therefore computed
// and put into their cells first; the answer lists those cells with whether each was accepted.
std::vector<std::pair<Node *, bool>> computeConstantsFirst(SmallObject *tmpl, SmallObject *list,
                                                           int n, Node *args, int &dependence,
                                                           bool report) {
    std::vector<std::pair<Node *, bool>> computed;
    int i = 1;
    int number = 0;
    for (Node *element = args != nullptr ? Right(args) : nullptr; element != nullptr && i <= n;
         element = Right(element)) {
        ++number;
        SmallObject *param = GetTemplateParameter(list, i);
        Node *value = Down(element);
        if (param == nullptr || value == nullptr || isPackExpansion(value))
            break;
        if (fixedConstantParameter(param) && Type(value) != N_TYPEID) {
            Node *result = CalculateNonTypeActual(tmpl, number, param, getType(param), value,
                                                  dependence, report);
            if (result != nullptr)
                replaceArgument(element, value, result);
            else
                dependence = 1;
            computed.emplace_back(element, result != nullptr);
        }
        if (!isPackParameter(param))
            ++i;
    }
    return computed;
}

// Whether the cell's argument was computed first, and with it whether it was accepted.
const std::pair<Node *, bool> *computedFirst(const std::vector<std::pair<Node *, bool>> &computed,
                                             Node *element) {
    for (const auto &cell : computed)
        if (cell.first == element)
            return &cell;
    return nullptr;
}

} // namespace

bool CheckTemplateArguments(SmallObject *tmpl, Node *args, int &dependence, bool report, bool) {
    SmallObject *list = templateParameterList(tmpl);
    const int n = list != nullptr ? getTemplParsNumPars(list) % 1000 : 0;
    bool accepted = true;
    int i = 1;
    int number = 0;
    PackBody *pack = nullptr;
    const std::vector<std::pair<Node *, bool>> computed =
        computeConstantsFirst(tmpl, list, n, args, dependence, report);
    Node *element = args != nullptr ? Right(args) : nullptr;
    for (; element != nullptr && i <= n; element = Right(element)) {
        ++number;
        SmallObject *param = GetTemplateParameter(list, i);
        Node *value = Down(element);
        if (param == nullptr || value == nullptr)
            break;
        if (isPackExpansion(value)) {
            dependence = 2;
            break;
        }
        if (isPackParameter(param) && pack == nullptr) {
            PackInfo *info = packRecord(param);
            if (info != nullptr) {
                info->setppb(param, true);
                pack = info->body;
            }
        }
        bool ok = false;
        switch (getObMode(param)) {
        case ObCnst:
            if (const std::pair<Node *, bool> *cell = computedFirst(computed, element))
                ok = cell->second;
            else
                ok = constantArgument(param, element, number, tmpl, dependence, report);
            break;
        case ObTypedef:
            ok = typeArgument(param, element, number, tmpl, dependence, report);
            break;
        case ObVar:
            ok = addressArgument(param, element, number, tmpl, dependence, report);
            break;
        default:
            break;
        }
        if (ok)
            bind(param, Down(element), pack);
        else
            accepted = false;
        if (!isPackParameter(param))
            ++i;
    }
    // A pack that no argument reached is empty.
    if (SmallObject *param = i <= n ? GetTemplateParameter(list, i) : nullptr;
        pack == nullptr && element == nullptr && param != nullptr && isPackParameter(param))
        if (PackInfo *info = packRecord(param)) {
            info->setppb(param, false);
            pack = info->body;
        }
    if (pack != nullptr)
        pack->flag = false;
    if (element != nullptr && dependence != 2) {
        if (report)
            MakeError(errorExtraTemplateArgs, Down(element), templateText(tmpl).c_str());
        return false;
    }
    return accepted;
}

bool AddDefaultParameters(SmallObject *tmpl, int from, int to, Node *args, int *dependence) {
    TemplateSentinel sentinel(tmpl, false, false);
    SmallObject *list = templateParameterList(tmpl);
    bool error = false;
    int i = from + 1;
    for (; i <= to; ++i) {
        SmallObject *param = GetTemplateParameter(list, i);
        if (param == nullptr || isPackParameter(param))
            return error;
        Node *value = nullptr;
        switch (getObMode(param)) {
        case ObCnst:
        case ObVar: {
            Node *given =
                getObMode(param) == ObCnst ? getCnstDefaultValue(param) : getVarDefaultValue(param);
            if (given == nullptr)
                break;
            Node *copy = clone_tree(given, false, false);
            if (checkTreeForTemplPars(copy, nullptr)) {
                copy = InstantiateTree(
                    copy, tmpl,
                    InstTypeMode(getObMode(param) == ObCnst ? instPartial : instFull, false,
                                 false));
                if (copy == nullptr && getObMode(param) == ObCnst) {
                    *dependence = 1;
                    break;
                }
            }
            TypeElem *type = getType(param);
            if (CheckTypeForTemplate(type, false) != 0)
                type = InstantiateFunctionType(type, tmpl, InstTypeMode(instFull, false, false),
                                               false);
            int dep = 0;
            value = CalculateNonTypeActual(tmpl, i, param, type, copy, dep, templateErrorChecking);
            if (dep != 0)
                *dependence = 1;
            if (value == nullptr)
                return true;
            break;
        }
        case ObTypedef: {
            TypeElem *type = getTypedefDefaultType(param);
            if (type == nullptr)
                break;
            if (CheckTypeForTemplate(type, false) != 0) {
                type = InstantiateType(type, tmpl, nullptr, InstTypeMode(instPartial, false, false),
                                       isTemplate(param));
                if (type == nullptr) {
                    *dependence = 1;
                    break;
                }
            }
            if (isTemplate(param)) {
                SmallObject *owner =
                    tagOf(type) == TT_CLASS ? getMembOwner(OBJ(Btype(type))) : nullptr;
                if (tagOf(type) != TT_CLASS || (owner != nullptr && isInTemplate(owner)))
                    *dependence = 1;
            } else if (CheckTypeForTemplate(type, false) != 0) {
                *dependence = 1;
            }
            value = CreateTypeIdNode(type, false);
            break;
        }
        default:
            break;
        }
        if (value == nullptr)
            break;
        AddListNode(args, value, false);
        bind(param, value, nullptr);
    }
    if (i > to)
        return error;
    if (getObMode(tmpl) == ObClass)
        MakeError(errorMissingTemplateArgs, nullptr, templateText(tmpl).c_str());
    return true;
}

} // namespace QOR::FEC
