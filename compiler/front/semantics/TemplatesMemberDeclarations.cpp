// The member declarations of a class template that are no objects of their own type: a
// static_assert, checked again in every instance with the instance's arguments, and a
// using-declaration. One that named its target when the template was defined keeps it (or takes
// the target's counterpart in the instance); one whose qualifier depends on the template's
// parameters is resolved now, in the instance, as the parser resolves any other.

#include "compiler/front/semantics/TemplatesClassInstances.h"

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/front/semantics/Initialisation.h"
#include "compiler/front/semantics/Namespace.h"
#include "compiler/front/semantics/Selectors.h"
#include "compiler/front/semantics/TemplatesCodes.h"
#include "compiler/front/semantics/TemplatesDependent.h"
#include "compiler/front/semantics/TemplatesInstances.h"
#include "compiler/front/semantics/Tree2.h"
#include "compiler/front/semantics/Types2.h"
#include "compiler/tree/BaseDerived.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/NodeOps.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TypeQueries.h"
#include "compiler/tree/Verbalize.h"

#include <string>

namespace QOR::FEC {

using namespace IRI;

namespace {

const InstTypeMode kFull(instFull, false, false);

// The counterpart in the instance of an object of the template, or the object itself.
SmallObject *matchOf(SmallObject *inst, SmallObject *object) {
    SmallObject *match = object != nullptr ? FindMatchAll(inst, object, false, false) : nullptr;
    return match != nullptr ? match : object;
}

// The class a dependent using-declaration names its member through, instantiated; null after
// its error (or, under a partial substitution, when it is no class yet).
SmallObject *usingQualifier(Node *qualifier, Node *at, SmallObject *inst, Node *actuals,
                            InstTypeMode mode) {
    TypeElem *type =
        InstantiateType(CreateIncompleteTypeByNode(qualifier), inst, actuals, kFull, false);
    if (type != nullptr && grpCLASS(type) && Instantiate(type))
        return OBJ(Btype(type));
    if (mode == instFull)
        MakeError(errorUsingQualifierNotClass, at,
                  type != nullptr ? VerbalizeType(type, false, false, false).c_str() : "");
    return nullptr;
}

// A using-declaration whose qualifier depends on the template's parameters, resolved in the
// instance; copy is the recorded object, which the first access modifier made takes over.
void resolveDependentUsing(SmallObject *copy, SmallObject *inst, SmallObject *record, Node *actuals,
                           SmallObject *tmpl, InstTypeMode mode) {
    Node *name = clone_tree(getAccExpr(copy), false, false);
    Node *at = name;
    Node *qualifier = SplitQual(&name);
    if (qualifier == nullptr || name == nullptr) {
        MakeError(errorUsingNeedsQualifier, at);
        return;
    }
    SmallObject *naming = usingQualifier(qualifier, at, inst, actuals, mode);
    if (naming == nullptr)
        return;
    SmallObject *owner = matchOf(inst, getMembOwner(copy));
    if (naming != owner && !is_base_derived(naming, owner)) {
        ObjectError(errorNotABase, true, at, naming, owner);
        return;
    }
    setMembOwner(copy, owner);
    setAccExpr(copy, nullptr);
    SmallObject *made = nullptr;
    if (Type(name) == N_MEMBER_CONV)
        made = ProcessUsingOperator(
            owner, naming,
            InstantiateType(static_cast<TypeElem *>(Semantic(name)), inst, actuals, kFull, false),
            at, copy);
    else if (Type(name) == N_MEMBER)
        made = ProcessUsing(owner, naming, static_cast<XSYM *>(Semantic(name)), at, copy, nullptr);
    if (made != nullptr && made != copy && record != nullptr)
        changeMatch(record, tmpl, made);
}

} // namespace

void instantiateStaticAssertion(SmallObject *copy, SmallObject *inst, SmallObject *tmpl) {
    setMembOwner(copy, matchOf(inst, getMembOwner(tmpl)));
    Node *stored = getObBackRef(tmpl);
    Node *tree = stored != nullptr ? InstantiateTree(clone_tree(stored, false, false), inst, kFull)
                                   : nullptr;
    setObBackRef(copy, tree);
    if (tree != nullptr)
        processStaticAssert(Operand(tree, 0), Operand(tree, 1));
}

void instantiateAccessDeclaration(SmallObject *copy, SmallObject *inst, SmallObject *record,
                                  Node *actuals, SmallObject *tmpl, InstTypeMode mode) {
    setAccTmplOrigin(copy, tmpl);
    if (SmallObject *target = getAccOrigin(copy)) {
        if (getAccProcessed(copy) && IRI::isInTemplate(getMembOwner(target)))
            setAccOrigin(copy, matchOf(inst, target));
        return;
    }
    if (getAccExpr(copy) != nullptr)
        resolveDependentUsing(copy, inst, record, actuals, tmpl, mode);
}

} // namespace QOR::FEC
