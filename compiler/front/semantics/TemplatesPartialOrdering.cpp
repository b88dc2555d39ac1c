// Partial ordering of function templates: of several candidates (instances, or templates met
// by a redeclaration), the one whose template is more specialised than every other's. One
// template is at least as specialised as another when the other can be deduced from its
// function type; it is more specialised when the converse fails or is weaker.

#include "compiler/front/semantics/TemplatesDeduction.h"

#include "compiler/front/semantics/TemplateStack.h"
#include "compiler/front/semantics/Templates.h"

#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/ObjectRelations.h"

namespace QOR::FEC {

using namespace IRI;

namespace {

// The template a candidate was made from, or the candidate itself.
SmallObject *templateOf(SmallObject *candidate) {
    SmallObject *record = isFunctionByTemplate(candidate) ? getTmplInfo(candidate) : nullptr;
    SmallObject *origin =
        record != nullptr && record->kind == ObTemplInst ? getTemplInstOrigin(record) : nullptr;
    return origin != nullptr ? origin : candidate;
}

// Whether to can be deduced from from's function type (1 or 0).
int deducible(SmallObject *to, SmallObject *from, Node *explicitArgs, int count,
              bool memberAdjust) {
    TemplateSentinel sentinel(to, false, false);
    const int r = Deduction(to, from, explicitArgs, true, count, memberAdjust);
    NullTemplateParameters(to, false);
    return r;
}

} // namespace

SmallObject *PartialOrdering(ObjectsByCreation *candidates, Node *explicitArgs, int count,
                             bool memberAdjust) {
    if (candidates == nullptr)
        return nullptr;
    const int others = int(candidates->size()) - 1;
    for (SmallObject *c : *candidates) {
        SmallObject *tc = templateOf(c);
        int wins = 0;
        for (SmallObject *d : *candidates) {
            if (d == c)
                continue;
            SmallObject *td = templateOf(d);
            const int r1 = deducible(td, tc, explicitArgs, count, memberAdjust);
            if (r1 > 0 && deducible(tc, td, explicitArgs, count, memberAdjust) < r1)
                ++wins;
        }
        if (wins == others)
            return c;
    }
    return nullptr;
}

} // namespace QOR::FEC
