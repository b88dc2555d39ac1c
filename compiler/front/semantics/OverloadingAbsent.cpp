// Stand-ins for what overload resolution needs of the templates subsystem, not built yet. The
// dependence test answers from the type as it stands (a type depends on template parameters
// when it contains a template parameter, a dependent qualified name, a template instance or a
// decltype); deduction, instantiation and partial ordering fail as not available.
// Only a function-template candidate reaches them, never a call of plain functions.

#include "compiler/front/semantics/Templates.h"

#include "compiler/app/kernel/Unavailable.h"
#include "compiler/tree/TypeQueries.h"

namespace QOR::FEC {

using namespace IRI;

namespace {
[[noreturn]] void absent() { throw SubsystemUnavailable("function template deduction"); }
} // namespace

bool templateErrorChecking = true;

// Through pointers, references and arrays: the kinds that stand for a type still to be known are
// the ones the typing of decltype, alignof and functional casts treats as dependent.
int CheckTypeForTemplate(TypeElem *type, bool) {
    for (int depth = 0; type != nullptr && depth < 256; ++depth) {
        Btype b(type);
        if (isDependentTypeTag(NUM(b, true)))
            return 1;
        if (!grpPOINTER(b) && !grpREFERENCE(b) && !grpARRAY(b))
            return 0;
        type = NextCode(b, true, true);
    }
    return 0;
}

int Deduction(SmallObject *, TypeElem **, ParamInfo *, int, bool, bool, Node *, bool, bool) {
    absent();
}

SmallObject *GenerateFunctionInstance(SmallObject *, Node *, int *) { absent(); }

SmallObject *PartialOrdering(std::set<SmallObject *> *, Node *, int, bool) { absent(); }

TemplateSentinel::TemplateSentinel(SmallObject *tmpl, bool, bool) : tmpl_(tmpl) { absent(); }
TemplateSentinel::~TemplateSentinel() = default;

DeductionSentinel::DeductionSentinel(SmallObject *tmpl) : tmpl_(tmpl) { absent(); }
DeductionSentinel::~DeductionSentinel() = default;

} // namespace QOR::FEC
