// The dependent codes of a type chain replaced by their instantiated forms: an array whose bound
// is an expression, a template parameter, the type of an expression, a qualified name, a
// template instance, a template-id by name, auto, decltype and a pack element. A template
// instance is named through the template-id road with wantType set, so that the class instance
// is found or made as when the id is parsed.
//
// Under a non-zero mode the answer may stay dependent: an unbound parameter is no failure, and a
// template instance whose arguments are still dependent becomes an incomplete type again.

#include "compiler/front/semantics/TemplatesCodes.h"

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/base/kernel/FrontEndServices.h"
#include "compiler/front/semantics/ConstExpression.h"
#include "compiler/front/semantics/Packs.h"
#include "compiler/front/semantics/TemplatesDeduction.h"
#include "compiler/front/semantics/TemplatesDependent.h"
#include "compiler/front/semantics/TemplatesInstances.h"
#include "compiler/front/semantics/Tree2.h"
#include "compiler/front/semantics/TreeType.h"
#include "compiler/tree/BlockTables.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/Node.h"
#include "compiler/tree/NodeOps.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TTTContainers.h"
#include "compiler/tree/TypeChains.h"
#include "compiler/tree/TypeQueries.h"
#include "compiler/tree/Verbalize.h"

#include <vector>

namespace QOR::FEC {

using namespace IRI;

namespace {

TypeTag tagOf(TypeElem *type) { return NUM(Btype(type), true); }

// Whether dependent results are allowed: every mode but full instantiation.
bool lenient(InstTypeMode mode) { return mode != instFull; }

// Works on a clone of the bound, so the tree in the template's type stays as written for the next
// instance. With a bound of N + 1 and N bound to 3, the evaluation gives 4 and the result is a
// plain array of 4 elements.
TypeElem *arrayBound(TypeElem *type, SmallObject *inst, InstTypeMode mode) {
    Node *bound = NDE(Btype(type));
    Node *tree =
        bound != nullptr ? InstantiateTree(clone_tree(bound, false, false), inst, mode) : nullptr;
    if (tree == nullptr)
        return nullptr;
    int64_t count = 0;
    const int answer = integralConstExpression(tree, &count, false, nullptr);
    // Only full instantiation insists on a constant. In the other modes the bound may still name
    // an unbound parameter, and the code goes on to build an array with an expression bound.
    if (answer == ICE_NOT_CONSTANT && !lenient(mode)) {
        if (templateErrorChecking)
            MakeError(errorCannotInstantiateType, bound,
                      VerbalizeType(type, false, false, false).c_str());
        DestroyTree(tree, true);
        return nullptr;
    }
    // Only the array code is taken off here; the element type is used as it stands in the chain.
    TypeElem *elem = NextCode(type, false, false);
    // The substituted tree is handed to the new type, so this path must not destroy it, unlike the
    // others after the evaluation.
    if (answer != ICE_CONSTANT)
        return addArrayPreType(elem, tree, nullptr);
    DestroyTree(tree, true);
    // A known bound below 1 fails in every mode: N - 3 with N bound to 3 gives 0. The error is
    // reported only while templateErrorChecking is on, but null is returned either way.
    if (count <= 0) {
        if (templateErrorChecking)
            MakeError(errorArrayWithoutElements, bound);
        return nullptr;
    }
    return addArray(elem, int(count));
}

// The element of an active pack at its current index; one level of expansion is taken off.
TypeElem *currentPackElement(SmallObject *param, PackInfo *info) {
    if (info->body == nullptr)
        return getPackElemType(param, info->index);
    // The index is tested for being negative before the cast, which would turn it into a huge
    // size. In a pack of 3 elements, index 3 already gives null.
    if (info->index < 0 || size_t(info->index) >= info->body->elements.size())
        return nullptr;
    auto *element = static_cast<TypeElem *>(info->body->elements[size_t(info->index)].value);
    return element != nullptr && grpPACK(element) ? NextCode(element, false, false) : element;
}

// The binding is looked for in order: the parameter's own type, then the current element of a pack
// being expanded, which replaces it, then, under feature 96, what the instance's bases supply.
TypeElem *templateParameter(TypeElem *type, SmallObject *inst, Node *actuals, InstTypeMode mode) {
    SmallObject *param = OBJ(Btype(type));
    TypeElem *bound = getTypedefType(param);
    if (PackInfo *info = isPackParameter(param) ? packRecord(param) : nullptr;
        info != nullptr && info->active())
        bound = currentPackElement(param, info);
    if (getFeature(96) && inst != nullptr) {
        // A typedef matched through the bases wins over a binding already found, while
        // FindMatchBaseTypeParameter is asked only when there is none.
        if (SmallObject *match = FindMatchBase(inst, param);
            match != nullptr && match->kind == ObTypedef)
            bound = getTypedefType(match);
        else if (bound == nullptr)
            bound = FindMatchBaseTypeParameter(inst, param);
        // On this path the type found is instantiated once more for inst; the return below hands
        // the binding back unchanged.
        if (bound != nullptr)
            return InstantiateType(bound, inst, actuals, mode, false);
    }
    if (bound != nullptr)
        return bound;
    return lenient(mode) ? type : nullptr;
}

TypeElem *expressionType(TypeElem *type, SmallObject *inst, InstTypeMode mode) {
    Node *tree = InstantiateTree(clone_tree(NDE(Btype(type)), false, false), inst, mode);
    if (tree == nullptr)
        return nullptr;
    // After substitution the expression may turn out to name a class, typedef or enumeration. The
    // answer is then the type of that object, not the type of the node.
    if (getFeature(96) && Type(tree) == N_DATA_REF) {
        auto *object = static_cast<SmallObject *>(Semantic(tree));
        if (object != nullptr &&
            (object->kind == ObClass || object->kind == ObTypedef || object->kind == ObEnum))
            return getType(object);
    }
    return getNodeType(tree);
}

TypeElem *qualifiedType(TypeElem *type, SmallObject *inst, InstTypeMode mode,
                        bool templateNameAllowed) {
    TypeElem *result = nullptr;
    SmallObject *entity =
        ProcessTemplateQualification(true, NDE(Btype(type)), inst, nullptr, &result, mode, false,
                                     nullptr, templateNameAllowed, nullptr, false);
    // A null entity covers two outcomes told apart by result: still null means failure, and
    // non-null is the dependent type for a name that can't be resolved yet.
    if (entity == nullptr || entity->kind == ObTypedef || entity->kind == ObEnum)
        return result;
    // The class replaces the underlying type of result or, when the lookup left result null, of
    // the type being instantiated.
    if (entity->kind == ObClass)
        return replaceUnderlyingType(result != nullptr ? result : type,
                                     getClassBtype(getClassReal(entity)));
    // The name resolved to something that is no type, such as a function or a variable. Full
    // instantiation reports it, and the other modes leave the type as it was.
    if (lenient(mode))
        return type;
    MakeError(errorTypenameNonType, nullptr, getObIdentString(entity));
    return nullptr;
}

TypeElem *templateInstance(TypeElem *type, SmallObject *inst, InstTypeMode mode) {
    SmallObject *tmpl = OBJ(Btype(type));
    if (tmpl == nullptr)
        return nullptr;
    // A template template parameter is replaced by the template bound to it. While it is unbound,
    // tmpl remains the parameter itself.
    if (isTemplateParameter(tmpl)) {
        if (TypeElem *bound = getTypedefType(tmpl); bound != nullptr && OBJ(Btype(bound)))
            tmpl = OBJ(Btype(bound));
    } else if (tmpl->kind != ObTypedef) {
        // The template may have a counterpart in the instance. If that counterpart is no longer a
        // template, it is itself the wanted class, and the arguments are not looked at.
        if (SmallObject *match = FindMatchAll(inst, tmpl, true, false)) {
            tmpl = match;
            if (!isTemplate(tmpl))
                return getClassBtype(tmpl);
        }
    }
    Node *actuals = InstantiateActuals(CreateActuals(type), inst, mode);
    if (actuals == nullptr)
        return nullptr;
    SmallObject *owner = getMembOwner(tmpl);
    const bool ownerInTemplate = owner != nullptr && (isTemplate(owner) || isInTemplate(owner));
    // An instance is asked for only when the template's owner is itself concrete. Null is not
    // final here: the mode decides below between failure and a dependent type.
    if (!ownerInTemplate && mode != instSimplify)
        if (TypeElem *result = ProcessTemplateInstance(1, tmpl, actuals, 0, nullptr, mode))
            return result;
    switch (mode) {
    case instFull:
        DestroyTree(actuals, true);
        return nullptr;
    case instPartial:
        return CreateIncompleteType(tmpl, 0x7fffffff, actuals);
    case instSimplify:
        // When the arguments are those of the template being defined, the name means that class
        // itself, as S<T> does inside the definition of S<T>.
        if (SmallObject *current = Templates.FindCurrent(tmpl, actuals))
            return getClassBtype(current);
        return CreateIncompleteType(tmpl, 0x7fffffff, actuals);
    default:
        return nullptr;
    }
}

TypeElem *templateIdByName(TypeElem *type, SmallObject *inst, Node *actuals, InstTypeMode mode) {
    const int n = getInstIdNumPars(type);
    // A negative count is taken as zero, so the vector's size can't wrap around. One argument that
    // fails makes the whole template-id fail.
    std::vector<TypeElem *> args(size_t(n > 0 ? n : 0));
    for (int i = 0; i < n; ++i) {
        args[size_t(i)] = InstantiateType(getInstIdParam(type, i), inst, actuals, mode, true);
        if (args[size_t(i)] == nullptr)
            return nullptr;
    }
    return getInstIdType(XID(Btype(type)), n, args.empty() ? nullptr : args.data());
}

TypeElem *autoType(TypeElem *type, SmallObject *inst, InstTypeMode mode) {
    SmallObject *placeholder = OBJ(Btype(type));
    if (mode == instAuto) {
        // A bare auto stands for the shared placeholder of the deduction.
        if (placeholder == nullptr)
            placeholder = OBJAuto(type);
        TypeElem *deduced = placeholder != nullptr ? getTypedefType(placeholder) : nullptr;
        return deduced != nullptr ? deduced : type;
    }
    // Outside deduction the placeholder's counterpart in the instance gives a new auto type; with
    // no counterpart the type stays unchanged.
    SmallObject *counterpart = FindMatchAll(inst, placeholder, false, false);
    return counterpart != nullptr ? getAutoType(counterpart) : type;
}

TypeElem *packElement(TypeElem *type, InstTypeMode mode) {
    SmallObject *pack = OBJ(Btype(type));
    PackInfo *info = packRecord(pack);
    const int index = getPackElemIndex(type);
    if (info != nullptr && info->body != nullptr && index >= 0) {
        if (size_t(index) < info->body->elements.size())
            if (auto *element = static_cast<TypeElem *>(info->body->elements[size_t(index)].value))
                return element;
        // An index past the end fails outright only when the body's flag is off: with 2 elements,
        // index 2 gives null. With the flag on, the lenient modes keep the type dependent.
        if (size_t(index) >= info->body->elements.size() && !info->body->flag)
            return nullptr;
    }
    return lenient(mode) ? type : nullptr;
}

// One argument rewritten in place: a type argument's type, or an expression tree.
bool instantiateActual(Node *arg, SmallObject *inst, InstTypeMode mode) {
    // The tree returned is only tested against null, so the callers rely on arg itself having been
    // rewritten.
    if (Type(arg) != N_TYPEID)
        return InstantiateTree(arg, inst, mode) != nullptr;
    TypeElem *type =
        InstantiateType(static_cast<TypeElem *>(Semantic(arg)), inst, nullptr, mode, true);
    // The result is stored even when it is null, so after a failure the argument has lost its type
    // and the list must not be used.
    Semantic(arg) = type;
    return type != nullptr;
}

// The elements of an expansion argument, each a rewritten copy of its pattern, a pack of types
// or trees again where an element is itself expanded.
bool expandActual(Node *holder, Node *expansion, SmallObject *inst, InstTypeMode mode,
                  PackIterator &packs) {
    return unrollPackExpansion(holder, expansion, packs, [&](Node *&copy, bool element) {
        if (!instantiateActual(copy, inst, mode))
            return false;
        if (element && packs.expanded()) {
            if (Type(copy) == N_TYPEID)
                Semantic(copy) = addPack(static_cast<TypeElem *>(Semantic(copy)), 0);
            else
                copy = addPack(copy, 0);
        }
        return true;
    });
}

} // namespace

// Replaces the top code alone. A tag not handled here gives null, the same answer as a failed
// substitution, so callers must pass a dependent code.
TypeElem *ProcessTemplateCode(TypeElem *type, SmallObject *inst, Node *actuals, InstTypeMode mode,
                              bool templateNameAllowed) {
    switch (tagOf(type)) {
    case TT_ARRAY_PRE:
        return arrayBound(type, inst, mode);
    case TT_TEMPL_PAR:
        return templateParameter(type, inst, actuals, mode);
    case TT_NODE:
        return expressionType(type, inst, mode);
    case TT_QUAL:
        return qualifiedType(type, inst, mode, templateNameAllowed);
    case TT_INST:
        return templateInstance(type, inst, mode);
    case TT_INST_ID:
        return templateIdByName(type, inst, actuals, mode);
    case TT_AUTO:
        return autoType(type, inst, mode);
    // The tree goes to processDecltype instead of having its node type read, because decltype has
    // rules of its own: for an int variable x, decltype((x)) is int&.
    case TT_DECLTYPE: {
        Node *tree = InstantiateTree(clone_tree(NDE(Btype(type)), false, false), inst, mode);
        return tree != nullptr ? processDecltype(tree, inst) : nullptr;
    }
    case TT_ENFOLDING_ELEM:
        return packElement(type, mode);
    default:
        return nullptr;
    }
}

bool Instantiate(TypeElem *type) {
    if (type == nullptr)
        return false;
    // Arrays are peeled off one dimension at a time, so for S<int>[2][3] it is S<int> that gets
    // completed.
    while (tagOf(type) == TT_ARRAY)
        type = NextCode(type, false, false);
    // A type that is no class needs no completion, which counts as success.
    if (tagOf(type) != TT_CLASS)
        return true;
    SmallObject *cls = OBJ(Btype(type));
    // The forward test keeps a class that is already defined from being made again. Any answer but
    // 1 counts as failure.
    if (cls != nullptr && isClassByTemplate(cls) && getForward(cls))
        return MakeClassInstantiation(cls, false) == 1;
    return true;
}

// The first node is only the head of the list; the arguments hang below the holders to its right.
// Rewriting is done in place, so on null the list may be partly changed, and it is not destroyed
// here.
Node *InstantiateActuals(Node *list, SmallObject *inst, InstTypeMode mode) {
    if (list == nullptr)
        return nullptr;
    for (Node *holder = Right(list); holder != nullptr;) {
        // The next holder is saved first, because unrolling an expansion changes the list around
        // the current one. The walk then resumes after the elements just made and does not
        // instantiate them twice.
        Node *next = Right(holder);
        Node *arg = Down(holder);
        if (arg != nullptr && (Type(arg) == N_PACK_EXP || Type(arg) == N_PACKSHIFT)) {
            PackIterator packs(inst);
            // With Ts bound to int and char, the argument Ts... is unrolled into one argument for
            // each.
            if (packs.init(arg, purposeInstantiation)) {
                if (!expandActual(holder, arg, inst, mode, packs))
                    return nullptr;
                holder = next;
                continue;
            }
            // When init declines without an error, the expansion can't be unrolled yet. It is then
            // rewritten below like an ordinary argument.
            if (packs.error())
                return nullptr;
            packs.clear();
        }
        if (arg != nullptr && !instantiateActual(arg, inst, mode))
            return nullptr;
        holder = next;
    }
    return list;
}

} // namespace QOR::FEC
