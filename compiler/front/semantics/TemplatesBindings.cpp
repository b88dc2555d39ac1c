// Template parameter bindings: the value each parameter object holds for the instance being
// made, the argument lists they are read from and saved as, the switch that makes a parameter
// list visible to lookup, and the name checks made while a list is parsed.
//
// A type parameter (Typedef) is bound through TypedefType, a non-type constant (Cnst) through
// CnstValue and a non-type object (Var) through VarInitValue; a pack holds its elements in its
// pack record. An argument list is a LIST node whose EMPTY elements hold, in their down link, a
// TYPEID node (a type), any other expression (a value), a PACKINFO node (a whole pack) or
// nothing (no argument).

#include "compiler/front/semantics/Templates.h"

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/base/kernel/FrontEndServices.h"
#include "compiler/base/kernel/FrontendFeatures.h"
#include "compiler/front/semantics/Neighbours.h"
#include "compiler/front/semantics/Table.h"
#include "compiler/front/semantics/Tree2.h"
#include "compiler/front/semantics/Types2.h"
#include "compiler/tree/BlockTables.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/Ident.h"
#include "compiler/tree/NodeOps.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TTTContainers.h"
#include "compiler/tree/TreeMemory.h"
#include "compiler/tree/TypeChains.h"
#include "compiler/tree/TypeQueries.h"
#include "compiler/tree/Verbalize.h"

#include <cstring>

namespace QOR::FEC {

using namespace IRI;

// Takes a parameter list itself or an object that links to one. The result is null or an
// ObTemplPars object, because the link's mode is checked before it is returned, so callers need
// only a null test before using the list accessors.
SmallObject *templateParameterList(SmallObject *tmpl) {
    if (tmpl == nullptr)
        return nullptr;
    if (getObMode(tmpl) == ObTemplPars)
        return tmpl;
    switch (getObMode(tmpl)) {
    case ObFun:
    case ObFunMemb:
    case ObFunConv:
    case ObClass:
    case ObTypedef: {
        SmallObject *list = getTmplPar(tmpl);
        return list != nullptr && getObMode(list) == ObTemplPars ? list : nullptr;
    }
    default:
        return nullptr;
    }
}

bool isPackParameter(SmallObject *p) {
    switch (getObMode(p)) {
    case ObTypedef:
        return getTypedefPack(p);
    case ObCnst:
        return getCnstPack(p);
    case ObVar:
        return getVarPack(p);
    default:
        return false;
    }
}

namespace {

int parameterCount(SmallObject *list) {
    // Only the remainder below 1000 of the stored number is the count, so a stored 2003 gives 3. A
    // null list gives 0, which lets callers loop from 1 to n without testing the list first.
    return list != nullptr ? getTemplParsNumPars(list) % 1000 : 0;
}

} // namespace

// Null for a pack parameter that has no record yet, as well as for other kinds of object; a caller
// that needs a record to write to goes through ensurePackRecord.
PackInfo *packRecord(SmallObject *p) {
    switch (getObMode(p)) {
    case ObTypedef:
        return getTypedefPackInfo(p);
    case ObCnst:
        return getCnstPackInfo(p);
    case ObVar:
        return getVarPackInfo(p);
    default:
        return nullptr;
    }
}

namespace {

// Other kinds of object are ignored without an error, so ensurePackRecord would return a record
// attached to nothing for them. Its callers test the pack flag first.
void setPackRecord(SmallObject *p, PackInfo *info) {
    switch (getObMode(p)) {
    case ObTypedef:
        setTypedefPackInfo(p, info);
        break;
    case ObCnst:
        setCnstPackInfo(p, info);
        break;
    case ObVar:
        setVarPackInfo(p, info);
        break;
    default:
        break;
    }
}

// The pack record of a pack parameter, made when it has none yet.
PackInfo *ensurePackRecord(SmallObject *p) {
    PackInfo *info = packRecord(p);
    if (info == nullptr) {
        info = new (AllocTTT) PackInfo();
        setPackRecord(p, info);
    }
    return info;
}

// Binds one parameter that is not a pack from an argument node.
void bindValue(SmallObject *p, Node *value, bool explicitArgs) {
    switch (getObMode(p)) {
    case ObCnst:
        setCnstValue(p, value);
        // The explicit mark is set here but not cleared: binding again with explicitArgs false
        // leaves an earlier mark standing. nullTemplateParameterValue is what takes it off.
        if (explicitArgs)
            setCnstExplInst(p, true);
        break;
    case ObTypedef:
        // The node's Semantic is read as a type without a look at the node's kind, so a type
        // parameter must be given a TYPEID node.
        setTypedefType(p, static_cast<TypeElem *>(Semantic(value)));
        if (explicitArgs)
            setTypedefExplInst(p, true);
        break;
    case ObVar:
        setVarInitValue(p, value);
        if (explicitArgs)
            setVarExplInst(p, true);
        break;
    default:
        break;
    }
}

// Appends one argument to a pack's elements: a type for a type pack, the node otherwise.
void appendToPack(SmallObject *p, PackBody *body, Node *value) {
    // An empty list element adds nothing to the pack: the elements int, empty, char give a pack of
    // two.
    if (body == nullptr || value == nullptr)
        return;
    if (getObMode(p) == ObTypedef)
        body->elements.push_back(ObjectTreeOrType(static_cast<TypeElem *>(Semantic(value))));
    else
        body->elements.push_back(ObjectTreeOrType(value));
}

// Accepts the null cursor at the end of a list, so callers may ask for the value before they test
// for the end.
Node *elementValue(Node *element) { return element != nullptr ? Down(element) : nullptr; }

} // namespace

SmallObject *TemplateTypeParameter(SmallObject *param, TypeElem *defaultType) {
    if (param == nullptr)
        return nullptr;
    // The mode has to be set before ensurePackRecord runs, since the record is stored through an
    // accessor chosen by mode. The pack flag is only read here, so the caller must have set it
    // already.
    setObMode(param, ObTypedef);
    setTypedefAccess(param, AC_NONE);
    // A pack has no elements until arguments bind it; an unbound pack's record holds no body.
    if (getTypedefPack(param))
        ensurePackRecord(param);
    // A default given to a pack is reported and dropped; the parameter itself is still returned
    // and usable.
    if (defaultType != nullptr) {
        if (getTypedefPack(param))
            MakeError(errorPackDefault, nullptr);
        else
            setTypedefDefaultType(param, defaultType);
    }
    return param;
}

// Walks parameters and list elements side by side. For parameters T, Ts... and the list int, char,
// long, T is bound to int and Ts collects char and long. Ordinary parameters beyond the end of the
// list keep the values they had.
void SetTemplateParameters(SmallObject *tmpl, Node *list, bool explicitArgs, bool resetPacks) {
    // With resetPacks a null list still runs the loop: the cursor stays null, so packs are set up
    // afresh while other parameters are passed over.
    if (list == nullptr && !resetPacks)
        return;
    SmallObject *params = templateParameterList(tmpl);
    const int n = parameterCount(params);
    Node *cursor = list != nullptr ? Right(list) : nullptr;
    for (int i = 1; i <= n; ++i) {
        SmallObject *p = GetTemplateParameter(params, i);
        if (p == nullptr)
            continue;
        if (isPackParameter(p)) {
            PackInfo *info = ensurePackRecord(p);
            info->desactivate();
            Node *value = elementValue(cursor);
            // A whole pack counts as one element, so the parameters after it can still be bound
            // from the rest of the list. The body is taken over by pointer, not copied: the record
            // and the PACKINFO node then share one PackBody.
            if (value != nullptr && Type(value) == N_PACKINFO) {
                info->body = static_cast<PackBody *>(Semantic(value));
                cursor = Right(cursor);
                continue;
            }
            // This must come before the loop, because appendToPack is handed info->body as it
            // stands after this call and drops the value when the body is null.
            info->setppb(p, resetPacks);
            // Loose elements are all taken to the end of the list. The cursor is then null, so an
            // ordinary parameter after the pack is not bound by this list.
            for (; cursor != nullptr; cursor = Right(cursor))
                appendToPack(p, info->body, elementValue(cursor));
            continue;
        }
        if (cursor == nullptr)
            continue;
        // An empty element uses up its position but leaves the earlier binding alone: with the
        // elements empty, char for T and U, T keeps its value and U becomes char.
        if (Node *value = elementValue(cursor))
            bindValue(p, value, explicitArgs);
        cursor = Right(cursor);
    }
}

// Binds the parameter at position i, counted from 1. The value is the argument node itself, not
// the EMPTY element that would hold it in a list; a null value leaves the binding unchanged.
void SetTemplateParameter(SmallObject *tmpl, Node *value, int i) {
    SmallObject *p = GetTemplateParameter(templateParameterList(tmpl), i);
    if (p == nullptr || value == nullptr)
        return;
    if (isPackParameter(p)) {
        PackInfo *info = ensurePackRecord(p);
        if (Type(value) == N_PACKINFO) {
            info->body = static_cast<PackBody *>(Semantic(value));
            return;
        }
        info->setppb(p, false);
        // For a pack the further arguments hang on the Right links of the first value, so a node
        // still linked to unrelated siblings would bring them into the pack.
        for (Node *v = value; v != nullptr; v = Right(v))
            appendToPack(p, info->body, v);
        return;
    }
    bindValue(p, value, false);
}

// Binds the parameters of the object and then, going outwards, those of each enclosing instance.
// For a member template f of A<int>, f takes the given list and A's parameter is then bound to int
// from the record of A<int>.
void SetTemplateParametersEx(SmallObject *obj, Node *list, TemplateSentinel &sentinel,
                             bool explicitArgs) {
    if (obj == nullptr)
        return;
    // A function that is neither a template nor an instance has no parameters of its own, so the
    // walk starts at its owner; a plain member of A<int> starts at A<int>.
    if (isFunction(obj) && !isTemplate(obj) && !isFunctionByTemplate(obj))
        obj = getMembOwner(obj);
    SmallObject *record = nullptr;
    // Without a list the object's own instance record supplies the arguments. When the caller does
    // give a list, record stays null and the current instance of the innermost parameter list is
    // not changed.
    if (obj != nullptr && list == nullptr && getObMode(obj) != ObTypedef) {
        record = getTmplInfo(obj);
        if (record != nullptr && getObMode(record) == ObTemplInst)
            list = getTemplInstActuals(record);
        else
            record = nullptr;
    }
    for (int depth = 0; obj != nullptr && depth < 1024; ++depth) {
        SmallObject *params = templateParameterList(obj);
        // An instance without a list of its own uses the template it was made from. params may
        // then be the template rather than its list, which is why the list is looked up again
        // before the current instance is set.
        if (params == nullptr && record != nullptr)
            params = getTemplInstOrigin(record);
        if (params != nullptr && (isTemplate(params) || getObMode(params) == ObTemplPars)) {
            // Saving has to precede the binding, or the sentinel would keep the new values in
            // place of the old ones.
            sentinel.SaveInst(params);
            if (list != nullptr)
                SetTemplateParameters(params, list, explicitArgs, false);
            if (record != nullptr)
                if (SmallObject *own = templateParameterList(params))
                    setTemplParsCurrentInst(own, record);
        }
        obj = getMembOwner(obj);
        // The walk ends at the first owner that is not an instance, even if an instance lies
        // further out. From here on each level takes its arguments from its own record, no longer
        // from the caller's list.
        if (obj == nullptr || !((getObMode(obj) == ObClass && isClassByTemplate(obj)) ||
                                (isFunction(obj) && isFunctionByTemplate(obj))))
            break;
        record = getTmplInfo(obj);
        if (record == nullptr || getObMode(record) != ObTemplInst)
            break;
        list = getTemplInstActuals(record);
    }
}

// Binds a parameter of one template to the matching parameter of another, not to a concrete
// argument: a type parameter gets the type of the other one, a non-type parameter the node that
// refers to it.
void SetTemplateParameterForTemplate(SmallObject *tmpl, SmallObject *other, int i, bool) {
    SmallObject *p = GetTemplateParameter(templateParameterList(tmpl), i);
    SmallObject *q = GetTemplateParameter(templateParameterList(other), i);
    if (p == nullptr || q == nullptr)
        return;
    // The accessors follow the kind of p alone, so q is expected to be the same kind of parameter.
    switch (getObMode(p)) {
    case ObCnst:
        setCnstValue(p, getObBackRef(q));
        break;
    case ObTypedef:
        setTypedefType(p, getTypeType(q));
        break;
    case ObVar:
        setVarInitValue(p, getObBackRef(q));
        break;
    default:
        break;
    }
}

void SetTemplateParametersForTemplate(SmallObject *tmpl, SmallObject *other) {
    // The count comes from tmpl. Where other has fewer parameters the lookup gives null and that
    // position is skipped.
    const int n = parameterCount(templateParameterList(tmpl));
    for (int i = 1; i <= n; ++i)
        SetTemplateParameterForTemplate(tmpl, other, i, false);
}

// Compares two types written in terms of different templates. With T of tmpl bound to U of other,
// a type written with T can be matched against one written with U. If either template is null the
// types are compared with the bindings as they stand.
bool ContextEQTypes(TypeElem *a, TypeElem *b, SmallObject *tmpl, SmallObject *other,
                    bool nullAfter) {
    TemplateSentinel sentinel(tmpl, false, false);
    if (tmpl != nullptr && other != nullptr) {
        SetTemplateParametersForTemplate(tmpl, other);
        if (SmallObject *list = templateParameterList(tmpl))
            setTemplParsCurrentInst(list, other);
    }
    EQTypesContext context;
    // The result is taken before the bindings are cleared, because the comparison depends on them.
    const bool equal = bool(EQTypes(a, b, &context));
    if (nullAfter && tmpl != nullptr)
        NullTemplateParameters(tmpl, false);
    return equal;
}

void SwitchTemplateParameters(SmallObject *obj, int on) {
    if (obj == nullptr)
        return;
    // The parameters belong to the template, not to the instance, so for a class instance the work
    // is done on the origin's list: switching on binds it from the instance's record, switching
    // off clears both the bindings and the current instance.
    if (getFeature(featureInstanceParameterSwitch) && getObMode(obj) == ObClass &&
        isTrueClassByTemplate(obj)) {
        SmallObject *record = getClassTmplInfo(obj);
        SmallObject *origin = record != nullptr && getObMode(record) == ObTemplInst
                                  ? getTemplInstOrigin(record)
                                  : nullptr;
        if (SmallObject *list = templateParameterList(origin)) {
            if (on != 0) {
                setTemplParsCurrentInst(list, record);
                SetTemplateParameters(list, getTemplInstActuals(record), false, false);
            } else {
                setTemplParsCurrentInst(list, nullptr);
                NullTemplateParameters(list, false);
            }
            // The rest of the function then works on the template's list, which
            // templateParameterList returns unchanged.
            obj = list;
        }
    }
    SmallObject *list = templateParameterList(obj);
    if (list == nullptr)
        return;
    const int switched = getTemplParsSwitched(list);
    // The count stops at zero, so switching off a list that was never switched on leaves it at 0
    // instead of making it negative.
    setTemplParsSwitched(list, on != 0 ? switched + 1 : (switched > 0 ? switched - 1 : 0));
    const int n = parameterCount(list);
    // A parameter is hidden by pointing its hidden link at itself and visible when that link is
    // null. NullTemplateParameters uses the same convention when asked to hide.
    for (int i = 1; i <= n; ++i)
        if (SmallObject *p = GetTemplateParameter(list, i))
            setObHidden(p, on != 0 ? nullptr : p);
}

// Clears the value and its marks but leaves defaults and the pack record alone. The callers treat
// the record differently: NullTemplateParameter clears it, desactivateTemplateParameter
// deactivates it.
void nullTemplateParameterValue(SmallObject *param) {
    switch (getObMode(param)) {
    case ObCnst:
        setCnstValue(param, nullptr);
        setCnstExplInst(param, false);
        break;
    case ObTypedef:
        setTypedefType(param, nullptr);
        setTypedefExplInst(param, false);
        break;
    case ObVar:
        setVarInitValue(param, nullptr);
        setVarExplInst(param, false);
        setVarFromArrayDim(param, false);
        break;
    default:
        break;
    }
}

void NullTemplateParameter(SmallObject *param) {
    if (param == nullptr)
        return;
    nullTemplateParameterValue(param);
    if (PackInfo *info = packRecord(param))
        info->clear();
}

void NullTemplateParameters(SmallObject *tmpl, bool hide) {
    SmallObject *list = templateParameterList(tmpl);
    const int n = parameterCount(list);
    for (int i = 1; i <= n; ++i)
        if (SmallObject *p = GetTemplateParameter(list, i)) {
            NullTemplateParameter(p);
            if (hide)
                setObHidden(p, p);
        }
}

void NullTemplateParametersEx(SmallObject *obj, bool hide) {
    // The owner step is in the loop header, so the continue below passes over one instance and
    // still reaches those around it. The depth bound ends the walk on an endless owner chain.
    for (int depth = 0; obj != nullptr && depth < 1024; obj = getMembOwner(obj), ++depth) {
        const bool byTemplate = (getObMode(obj) == ObClass && isClassByTemplate(obj)) ||
                                (isFunction(obj) && isFunctionByTemplate(obj));
        if (!byTemplate)
            break;
        if (!fromTemplate(obj))
            continue;
        SmallObject *record = getTmplInfo(obj);
        // The values to clear sit on the template's parameters, reached through the record's
        // origin; the argument list saved in the record stays as it was.
        if (record != nullptr && getObMode(record) == ObTemplInst)
            NullTemplateParameters(getTemplInstOrigin(record), hide);
    }
}

// Does nothing for a parameter that is not a pack, whose value therefore stays bound.
void desactivateTemplateParameter(SmallObject *param) {
    if (param == nullptr || !isPackParameter(param))
        return;
    nullTemplateParameterValue(param);
    if (PackInfo *info = packRecord(param))
        info->desactivate();
}

namespace {

// Parameter k of a list being parsed: the objects after the list in its block.
SmallObject *declaredParameter(SmallObject *params, BlockTables *block, int k) {
    // Positions count from the list's own index: with the list at 5, parameter 1 is at 6 and
    // parameter 2 at 7. A position past the end of the block gives null, which covers parameters
    // not entered yet.
    const int at = getTemplParsOwnInd(params) + k;
    return block != nullptr && at < GiveBlockSize(block) ? GiveObjectByNum(at, block) : nullptr;
}

bool sameName(SmallObject *o, XSYM *name) {
    // An unnamed parameter matches nothing, not even another unnamed one. Names held in separate
    // XSYM records still match when their text is equal.
    XSYM *own = o != nullptr ? getObXIdent(o) : nullptr;
    return own != nullptr && name != nullptr &&
           (own == name || std::strcmp(own->text, name->text) == 0);
}

} // namespace

SmallObject *FindTemplateParameter(SmallObject *params, XSYM *name) {
    // Only a list is accepted here, not a template that has one; CheckParameterRedeclaration
    // therefore passes the result of getTmplPar.
    if (params == nullptr || getObMode(params) != ObTemplPars)
        return nullptr;
    BlockTables *block = getTemplParsOwnBlock(params);
    const int n = parameterCount(params);
    for (int k = 1; k <= n; ++k) {
        SmallObject *p = declaredParameter(params, block, k);
        if (sameName(p, name))
            return p;
    }
    return nullptr;
}

void CheckParamName(SmallObject *params, SmallObject *param) {
    if (params == nullptr || param == nullptr || getObXIdent(param) == nullptr)
        return;
    XSYM *name = getObXIdent(param);
    // Parameters are looked up in the current scope, not in the list's recorded block, so this
    // must be called while the scope that holds them is still the current one.
    BlockTables *scope = CurrentScope();
    const int n = parameterCount(params);
    for (int k = 1; k <= n; ++k) {
        SmallObject *p = declaredParameter(params, scope, k);
        // The new parameter may already be in the block, so it is kept from being reported as a
        // duplicate of itself.
        if (p != param && sameName(p, name)) {
            MakeError(errorTemplateParamDuplicate, nullptr, name->text);
            return;
        }
    }
    // The check is forced because it would otherwise return at once while WeAreInTemplateHeader is
    // set. It finds an inner template<class T> that reuses the T of an enclosing class template.
    if (!getFeature(featureUncheckedHiddenNames))
        CheckParameterRedeclaration(DisplayTop(), name, true);
}

void CheckParameterRedeclaration(SmallObject *scope, XSYM *name, bool force) {
    if ((WeAreInTemplateHeader != 0 && !force) || name == nullptr)
        return;
    for (int depth = 0; scope != nullptr && depth < 1024; scope = getMembOwner(scope), ++depth) {
        // The search covers the enclosing templates up to the nearest namespace and reports at
        // most one clash.
        if (getObMode(scope) == ObNamsp)
            return;
        if (!isTemplate(scope))
            continue;
        if (FindTemplateParameter(getTmplPar(scope), name) != nullptr) {
            MakeError(errorTemplateParamRedeclared, nullptr, name->text);
            return;
        }
    }
}

void haulUpLastTemplateParameter(SmallObject *params, int n) {
    BlockTables *scope = CurrentScope();
    if (params == nullptr || scope == nullptr)
        return;
    // declaredParameter finds parameters by position, so parameter n must sit exactly n places
    // after its list. With the list at 4 and n = 2 the place is 6; if another object is there and
    // the parameter is at 7, entry 7 is moved to 6.
    const int position = getTemplParsOwnInd(params) + n % 1000;
    if (position >= GiveBlockSize(scope))
        return;
    SmallObject *at = GiveObjectByNum(position, scope);
    // Nothing is moved when the place already holds a template parameter.
    if (at == nullptr || isTemplateParameter(at))
        return;
    for (int i = position + 1; i < GiveBlockSize(scope); ++i)
        if (isTemplateParameter(GiveObjectByNum(i, scope))) {
            moveSemword(i, position, scope);
            return;
        }
}

// Saves the current bindings as an argument list that SetTemplateParameters can read back. With
// partial set, an unbound parameter becomes an empty element; otherwise its default is used where
// it has one.
Node *MakeActualList(SmallObject *tmpl, bool partial) {
    SmallObject *list = templateParameterList(tmpl);
    Node *actuals = CreateInitList(N_LIST);
    const int n = parameterCount(list);
    for (int i = 1; i <= n; ++i) {
        SmallObject *p = GetTemplateParameter(list, i);
        if (p == nullptr)
            break;
        if (isPackParameter(p)) {
            PackInfo *info = packRecord(p);
            if (info != nullptr && info->body != nullptr) {
                Node *pack = CreateNode(N_PACKINFO);
                // The node shares the parameter's pack body, whereas constant and object values
                // are cloned. A later change to that body shows in the saved list too.
                Semantic(pack) = info->body;
                AddListNode(actuals, pack, true);
            } else if (partial) {
                // The empty element holds the pack's place, so that later arguments still line up
                // with their parameters.
                AddListNode(actuals, nullptr, true);
            } else {
                // In a full list an unbound pack ends the list early, leaving out the parameters
                // after it as well.
                break;
            }
            continue;
        }
        Node *value = nullptr;
        switch (getObMode(p)) {
        case ObCnst:
            // The bound value comes first, then the default; a constant with neither gets the
            // integer 1, so a full list has no empty element for it.
            if (getCnstValue(p) != nullptr)
                value = clone_tree(getCnstValue(p), false, false);
            else if (!partial)
                value = getCnstDefaultValue(p) != nullptr
                            ? clone_tree(getCnstDefaultValue(p), false, false)
                            : CreateIntegerNode(int32_t{1});
            break;
        case ObTypedef:
            if (getTypedefType(p) != nullptr)
                value = CreateTypeIdNode(getTypedefType(p), false);
            else if (!partial)
                value = CreateTypeIdNode(getTypedefDefaultType(p), false);
            break;
        case ObVar:
            // Unlike a constant, an object with neither value nor default gives an empty element
            // even in a full list.
            if (getVarInitValue(p) != nullptr)
                value = clone_tree(getVarInitValue(p), false, false);
            else if (!partial && getVarDefaultValue(p) != nullptr)
                value = clone_tree(getVarDefaultValue(p), false, false);
            break;
        default:
            break;
        }
        AddListNode(actuals, value, true);
    }
    return actuals;
}

// Builds the list from the arguments written in an instance type instead of from parameter
// bindings. Type arguments are numbered from 0 here, while template parameters are numbered from
// 1.
Node *CreateActuals(TypeElem *instType) {
    if (instType == nullptr)
        return nullptr;
    const TypeTag tag = NUM(instType, true);
    if (tag != TT_INST && tag != TT_INST_ID)
        return nullptr;
    Node *actuals = CreateInitList(N_LIST);
    const int n = getInstNumPars(instType);
    for (int i = 0; i < n; ++i) {
        TypeElem *arg = getInstParam(instType, i);
        // A pack expansion is listed as its pattern, wrapped again with the same shift.
        const TypeTag argTag = arg != nullptr ? NUM(arg, true) : TT_FUND;
        const bool expansion = argTag == TT_ENFOLDING || argTag == TT_ENFOLDING_SHIFT;
        // The shift is read before arg is replaced by the pattern, which is no longer the
        // expansion that carries it.
        const int shift = expansion ? getPackShift(arg) : 0;
        if (expansion)
            arg = NextCode(arg, true, true);
        // An argument that wraps an expression is cloned out of its type node; the others are
        // listed as types.
        Node *value = arg != nullptr && NUM(arg, true) == TT_NODE
                          ? clone_tree(NDE(arg), false, false)
                          : CreateTypeIdNode(arg, false);
        AddListNode(actuals, expansion ? addPack(value, shift) : value, true);
    }
    return actuals;
}

// Strips every default from the list and returns whether there was one, so the declaration can go
// on without them.
bool checkFunctionTemplateForDefaults(SmallObject *params, ErrorCode code) {
    SmallObject *list = templateParameterList(params);
    const int n = parameterCount(list);
    bool removed = false;
    for (int i = 1; i <= n; ++i) {
        SmallObject *p = GetTemplateParameter(list, i);
        if (p == nullptr)
            continue;
        Node *at = nullptr;
        if (getObMode(p) == ObTypedef && getTypedefDefaultType(p) != nullptr) {
            setTypedefDefaultType(p, nullptr);
        } else if ((getObMode(p) == ObVar || getObMode(p) == ObCnst) &&
                   getDefaultValue(p) != nullptr) {
            // Kept before the default is cleared, because the error is placed at this node. A type
            // default supplies no node, so its error is made with a null one.
            at = getDefaultValue(p);
            setDefaultValue(p, nullptr);
        } else {
            continue;
        }
        // Only the first parameter with a default is reported; later ones lose theirs silently.
        if (!removed)
            MakeError(code, at, VerbalizeObject(p, false, true, false));
        removed = true;
    }
    return removed;
}

} // namespace QOR::FEC
