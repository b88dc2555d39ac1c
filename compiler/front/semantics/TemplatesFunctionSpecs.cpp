// Explicit specialisations of function templates, `template<> int g<int>(int)` or with the
// arguments deduced, `template<> int g(int)`: each template of the name is deduced against the
// declaration's type, and partial ordering chooses among the instances that fit. The
// declaration then merges into the chosen instance, which is never instantiated from its
// template: the declaration's own body (or that of another unit) defines it. A use that has
// already asked for the instance's body makes a later specialisation an error.

#include "compiler/front/semantics/Declarations.h"

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/front/semantics/TemplateStack.h"
#include "compiler/front/semantics/Templates.h"
#include "compiler/front/semantics/TemplatesBodies.h"
#include "compiler/front/semantics/TemplatesDeduction.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/NodeOps.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/Verbalize.h"

#include <algorithm>

namespace QOR::FEC {

using namespace IRI;

namespace {

std::string text(SmallObject *o) { return VerbalizeObject(o, false, false, false); }

} // namespace

Node *declaratorTemplateArguments(SmallObject *f) {
    SmallObject *tmpl = globalPrimaryTemplate;
    Node *arguments = globalActuals;
    globalPrimaryTemplate = nullptr;
    globalActuals = nullptr;
    if (f == nullptr || tmpl == nullptr || getObXIdent(tmpl) != getObXIdent(f))
        return nullptr;
    // An empty list `g<>` still names a specialisation.
    return arguments != nullptr ? arguments : CreateNode(N_LIST);
}

SmallObject *specDeduction(SmallObject *functionTemplate, SmallObject *f, Node *templateArguments,
                           TypeElem *, TypeElem *fType) {
    if (functionTemplate == nullptr || (f == nullptr && fType == nullptr))
        return nullptr;
    bool argumentsFit = false;
    return fullFunctionDeduction(functionTemplate, fType != nullptr ? fType : getType(f),
                                 templateArguments, &argumentsFit, false);
}

SmallObject *specialisedInstance(ObjectsByCreation &instances, Node *templateArguments,
                                 bool isFriend) {
    SmallObject *chosen = instances.size() == 1
                              ? *instances.begin()
                              : PartialOrdering(&instances, templateArguments, -1, false);
    if (chosen == nullptr) {
        auto second = std::next(instances.begin());
        MakeError(errorAmbiguity, nullptr, text(*instances.begin()).c_str(), text(*second).c_str());
        return nullptr;
    }
    if (isFriend || getExplSpec(chosen))
        return chosen;
    if (getDeleted(chosen))
        MakeError(errorDeletedFunctionUse, nullptr, text(chosen).c_str());
    // A use has asked for the instance's body already: the specialisation comes too late.
    const auto &queued = BodyLexemSentinel::DelayedInstantiation;
    const bool requested = std::any_of(queued.begin(), queued.end(), [chosen](const auto &entry) {
        return entry.second == chosen;
    });
    if (!getForward(chosen) || getObBackRef(chosen) != nullptr || getUsed(chosen) || requested) {
        MakeError(errorSpecializationAfterInstantiation, nullptr);
        return nullptr;
    }
    return chosen;
}

} // namespace QOR::FEC
