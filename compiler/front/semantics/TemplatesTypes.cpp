// Type substitution: a type written inside a template is rebuilt element by element under the
// current bindings of the template parameters, giving the hashed type of the instance, or null
// when the substitution yields an invalid type. The dependent codes (template parameters,
// qualified names, template instances, expression types, decltype, auto, bounds that are
// expressions, pack elements) are handed to ProcessTemplateCode; pack expansions are unrolled
// only inside function parameter lists.
//
// InstantiateFunctionType instantiates the type of a member of a class or function made from a
// template under its owner's bindings; SimplifyType runs the same walk in the simplifying mode
// over a type being declared; instantiateExceptions carries a noexcept or throw() clause to an
// instance. Every diagnostic here waits for templateErrorChecking; the null result comes either
// way.

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/base/kernel/Unavailable.h"
#include "compiler/front/semantics/Packs.h"
#include "compiler/front/semantics/ParserServices.h"
#include "compiler/front/semantics/Templates.h"
#include "compiler/front/semantics/TemplatesCodes.h"
#include "compiler/front/semantics/TemplatesInstances.h"
#include "compiler/front/semantics/Tree2.h"
#include "compiler/front/semantics/Types.h"
#include "compiler/tree/BlockTables.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/NodeOps.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TypeChains.h"
#include "compiler/tree/TypeQueries.h"

#include <vector>

namespace QOR::FEC {

using namespace IRI;

namespace {

void report(ErrorCode code) {
    if (templateErrorChecking)
        MakeError(code, nullptr);
}

TypeTag tagOf(TypeElem *type) { return NUM(Btype(type), true); }

// An element type of an array: no function and no reference.
bool acceptableElement(TypeElem *elem) {
    if (grpFUNC(elem)) {
        report(errorFunctionArrayElement);
        return false;
    }
    if (grpREFERENCE(elem)) {
        report(errorPointerToReference);
        return false;
    }
    return true;
}

TypeElem *instantiateClass(TypeElem *type, SmallObject *inst, InstTypeMode mode) {
    SmallObject *cls = OBJ(Btype(type));
    bool match = true;
    if (cls != nullptr && isTemplateParameter(cls)) {
        TypeElem *bound = getType(cls);
        if (bound != nullptr && tagOf(bound) == TT_CLASS)
            cls = OBJ(Btype(bound));
        else if (bound != nullptr)
            return bound;
        else if (mode != instFull)
            match = false;
        else
            return nullptr;
    }
    if (match && inst != nullptr) {
        // The template's own name inside its members names the instance.
        SmallObject *record = instanceRecordOf(inst);
        if (inst->kind == ObClass && record != nullptr &&
            getClassReal(cls) == getTemplInstOrigin(record))
            cls = inst;
        else if (SmallObject *found = FindMatchAll(inst, cls, false, false))
            cls = found;
    }
    return getClassBtype(cls);
}

// The parameters of a function type; a pack expansion is unrolled over its elements once they
// are known and kept as an expansion while they are not.
TypeElem *instantiateFunction(TypeElem *type, SmallObject *inst, Node *actuals, InstTypeMode mode) {
    TypeElem *ret = InstantiateType(getRetType(type), inst, actuals, mode, false);
    if (ret == nullptr)
        return nullptr;
    const int n = getNumPars(type);
    std::vector<Btype> pars;
    PackIterator packs(inst);
    for (int i = 0; i < n; ++i) {
        TypeElem *param = getParamType(type, i);
        const bool expansion = grpPACK(param);
        TypeElem *pattern = expansion ? NextCode(param, false, false) : param;
        const int shift = expansion ? getPackShift(param) : 0;
        bool unrolled = false;
        if (expansion && packs.init(param, purposeInstantiation))
            unrolled = true;
        else if (expansion && packs.error())
            return nullptr;
        for (;;) {
            bool keepExpansion = expansion && !unrolled;
            int keptShift = shift;
            if (unrolled) {
                if (packs.end()) {
                    const bool known = packs.sizeKnown();
                    keptShift = packs.size();
                    packs.clear();
                    if (known)
                        break;
                    keepExpansion = true;
                    unrolled = false;
                } else {
                    packs.next(false);
                    keepExpansion = packs.expanded();
                }
            }
            TypeElem *result = InstantiateType(pattern, inst, actuals, mode, false);
            if (result == nullptr)
                return nullptr;
            if (classVOID(result) && !keepExpansion) {
                report(errorVoidObject);
                return nullptr;
            }
            result = delQuals(toPointer(result));
            if (keepExpansion)
                result = keptShift != 0 ? addPackShift(result, keptShift) : addPack(result, 0);
            pars.emplace_back(result);
            if (!unrolled)
                break;
        }
    }
    if (grpFUNC(ret))
        report(errorFunctionReturnsFunction);
    else if (grpARRAY(ret))
        report(errorFunctionReturnsArray);
    return addFunType(int(pars.size()), ret, pars.empty() ? nullptr : pars.data(), nullptr,
                      getEllipsis(type), getFunC(type), getFunV(type), getFunLink(type),
                      getFunModf(type), getFunRef(type), nullptr);
}

TypeElem *instantiatePointerToMember(TypeElem *type, SmallObject *inst, Node *actuals,
                                     InstTypeMode mode) {
    TypeElem *member = InstantiateType(NextCode(type, false, false), inst, actuals, mode, false);
    TypeElem *cls = InstantiateType(getPtrMembObjectType(type), inst, actuals, mode, false);
    if (member == nullptr || cls == nullptr)
        return nullptr;
    const TypeTag clsTag = tagOf(cls);
    if (grpREFERENCE(member) ||
        (clsTag != TT_CLASS && clsTag != TT_TEMPL_PAR && clsTag != TT_QUAL && clsTag != TT_INST)) {
        report(errorPointerToReference);
        return nullptr;
    }
    return addPtrMemb(member, cls, nullptr);
}

TypeElem *instantiateArrayNew(TypeElem *type, SmallObject *inst, Node *actuals, InstTypeMode mode) {
    TypeElem *elem = InstantiateType(NextCode(type, false, false), inst, actuals, mode, false);
    if (elem == nullptr || !acceptableElement(elem))
        return nullptr;
    Node *dim = InstantiateTree(clone_tree(ArrayNewDimension(type), false, false), inst, mode);
    return dim != nullptr ? addArrayNewType(elem, dim) : nullptr;
}

TypeElem *instantiateArrayPre(TypeElem *type, SmallObject *inst, Node *actuals, InstTypeMode mode,
                              bool flag) {
    TypeElem *bound = ProcessTemplateCode(type, inst, actuals, mode, flag);
    if (bound == nullptr)
        return nullptr;
    TypeElem *elem = InstantiateType(NextCode(bound, false, false), inst, actuals, mode, false);
    if (elem == nullptr || !acceptableElement(elem))
        return nullptr;
    if (tagOf(bound) == TT_ARRAY)
        return addArray(elem, SIZ(bound));
    if (mode == instFull)
        return nullptr;
    return addArrayPreType(elem, NDE(bound), nullptr);
}

TypeElem *instantiateElement(TypeElem *type, SmallObject *inst, Node *actuals, InstTypeMode mode,
                             bool flag) {
    switch (tagOf(type)) {
    case TT_FUND:
        return type;
    case TT_POINTER: {
        TypeElem *to = InstantiateType(NextCode(type, false, false), inst, actuals, mode, false);
        if (to == nullptr || (grpFUNC(to) && checkFunForQualifiers(to, templateErrorChecking)))
            return nullptr;
        if (grpREFERENCE(to)) {
            report(errorPointerToReference);
            return nullptr;
        }
        return addPtr(to);
    }
    case TT_REFERENCE:
    case TT_RREFERENCE: {
        TypeElem *to = InstantiateType(NextCode(type, false, false), inst, actuals, mode, false);
        if (to == nullptr || (grpFUNC(to) && checkFunForQualifiers(to, templateErrorChecking)))
            return nullptr;
        return tagOf(type) == TT_REFERENCE ? addRef(to) : addRRef(to);
    }
    case TT_ARRAY: {
        if (isVLADerived(type))
            return type;
        TypeElem *elem = InstantiateType(NextCode(type, false, false), inst, actuals, mode, false);
        if (elem == nullptr || !acceptableElement(elem))
            return nullptr;
        return addArray(elem, SIZ(type));
    }
    case TT_ENUM:
        if (inst != nullptr)
            if (SmallObject *record = instanceRecordOf(inst))
                if (SmallObject *match = FindMatchEx(record, OBJ(Btype(type))))
                    return getEnumBtype(match);
        return type;
    case TT_CLASS:
        return instantiateClass(type, inst, mode);
    case TT_FUNC:
        return instantiateFunction(type, inst, actuals, mode);
    case TT_PTRMEMB:
        return instantiatePointerToMember(type, inst, actuals, mode);
    case TT_ARRAY_NEW:
        return instantiateArrayNew(type, inst, actuals, mode);
    case TT_ARRAY_PRE:
        return instantiateArrayPre(type, inst, actuals, mode, flag);
    case TT_TEMPL_PAR:
    case TT_QUAL:
    case TT_ENFOLDING_ELEM:
        return ProcessTemplateCode(type, inst, actuals, mode, flag);
    case TT_NODE:
    case TT_INST:
    case TT_INST_ID:
    case TT_AUTO:
    case TT_DECLTYPE:
        return ProcessTemplateCode(type, inst, actuals, mode, false);
    case TT_CLOSURE: {
        TypeElem *to = InstantiateType(NextCode(type, false, false), inst, actuals, mode, false);
        if (to == nullptr)
            return nullptr;
        const TypeTag toTag = tagOf(to);
        if (toTag != TT_FUNC && toTag != TT_TEMPL_PAR && toTag != TT_QUAL) {
            report(errorPointerToReference);
            return nullptr;
        }
        return addClos(to);
    }
    default:
        return nullptr;
    }
}

} // namespace

TypeElem *InstantiateType(TypeElem *type, SmallObject *inst, Node *actuals, InstTypeMode mode,
                          bool flag) {
    if (type == nullptr)
        return nullptr;
    if (const unsigned quals = getQuals(type); quals != 0) {
        TypeElem *rest = InstantiateType(delQuals(type), inst, actuals, mode, flag);
        if (rest == nullptr)
            return nullptr;
        if (grpFUNC(rest)) {
            report(errorQualifiedFunctionType);
            return nullptr;
        }
        return add_cv_array(rest, (quals & 1) != 0, (quals & 2) != 0);
    }
    if (grpMEMSPEC(type)) {
        const MemSpec code = getMemSpec(type);
        TypeElem *inner = InstantiateType(skipMemSpec(type), inst, actuals, mode, flag);
        return inner != nullptr ? getMemSpecType(inner, code) : nullptr;
    }
    return instantiateElement(type, inst, actuals, mode, flag);
}

TypeElem *InstantiateFunctionType(TypeElem *type, SmallObject *member, InstTypeMode mode,
                                  bool flag) {
    SmallObject *owner = member != nullptr ? getMembOwner(member) : nullptr;
    if (owner == nullptr || !(isClassByTemplate(owner) || isFunctionByTemplate(owner)))
        return InstantiateType(type, nullptr, nullptr, mode, flag);
    TemplateSentinel sentinel(false);
    SetTemplateParametersEx(owner, nullptr, sentinel, true);
    TypeElem *result = InstantiateType(type, owner, nullptr, mode, flag);
    NullTemplateParametersEx(owner, false);
    return result;
}

// The instance's own copy of the clause. A noexcept clause that depended on the template's
// parameters is evaluated once every parameter is bound; until then it waits, as written.
Node *instantiateExceptions(Node *exceptions, SmallObject *inst, InstTypeMode mode) {
    Node *spec = InstantiateTree(clone_tree(exceptions, false, false), inst, mode);
    if (spec != nullptr && Type(spec) == N_NOEXCEPT2 && mode == instFull)
        processNoexceptSpecification(spec);
    return spec;
}

TypeElem *SimplifyType(TypeElem *type) {
    return InstantiateType(type, nullptr, nullptr, InstTypeMode(instSimplify, false, false), false);
}

// The parameter list's types are rebuilt with the current bindings by the type instantiation;
// a list of a template being declared holds no binding to rebuild with.
void SimplifyTemplate(SmallObject *) {}

} // namespace QOR::FEC
