// Partial specialisations of class templates: which one a template-id uses. A partial
// specialisation fits the id when its parameters can be deduced from the id's arguments and its
// argument list, with the deduced values put in, gives the id again. Of the specialisations that
// fit, the one chosen is more specialised than every other: its argument list can be matched by
// each other's, and not the other way round. When no single one is, the id is ambiguous (622)
// and the primary template is used.
//
// A specialisation's parameters are bound globally while it is tried, so every try saves and
// restores them: the specialisation may be in the middle of its own instantiation (a recursive
// type list asks for the next shorter list from inside the longer one's).

#include "compiler/front/semantics/TemplatesInstances.h"

#include "compiler/front/semantics/ExpressionTyping.h"
#include "compiler/front/semantics/TemplateStack.h"
#include "compiler/front/semantics/Templates.h"
#include "compiler/front/semantics/TemplatesChecks.h"
#include "compiler/front/semantics/TemplatesDeduction.h"
#include "compiler/front/semantics/Types2.h"

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/Verbalize.h"

#include <string>
#include <vector>

namespace QOR::FEC {

using namespace IRI;

namespace {

const InstTypeMode kPartial(instPartial, false, false);

// The argument list a partial specialisation was declared with.
TypeElem *specialisedArguments(SmallObject *spec) { return getTemplParsSpecs(getTmplPar(spec)); }

// Clears a template's bindings and makes its packs empty ones ready to be filled.
void unbind(SmallObject *tmpl) {
    NullTemplateParameters(tmpl, false);
    SetTemplateParameters(tmpl, nullptr, false, true);
}

// Whether P matches A, recording the values of the parameters P names.
bool IsSpec(TypeElem *P, TypeElem *A) { return ComparePA(P, A) == resYES; }

// Whether P's parameters, those of tmpl, can be deduced from A (they are unbound first and
// afterwards).
bool deducesFrom(SmallObject *tmpl, TypeElem *P, TypeElem *A) {
    unbind(tmpl);
    const bool yes = IsSpec(P, A);
    NullTemplateParameters(tmpl, false);
    return yes;
}

// A partial specialisation, its parameter block (its place in the chain) and its argument list.
struct Candidate {
    SmallObject *spec = nullptr;
    SmallObject *pars = nullptr;
    TypeElem *args = nullptr;
};

class DetermineSpecializationClass {
public:
    DetermineSpecializationClass(SmallObject *&tmpl, Node *&actuals)
        : tmpl_(tmpl), actuals_(actuals), primary_(tmpl) {
        GlobVarSentinel<bool, &templateErrorChecking> quiet(false);
        id_ =
            InstantiateFunctionType(CreateIncompleteType(tmpl, actuals), primary_, kPartial, false);
    }

    bool Run() {
        if (id_ == nullptr)
            return false;
        std::vector<Candidate> fitting;
        for (Candidate c; NextAppropriate(c);)
            fitting.push_back(c);
        if (fitting.empty())
            return false;
        best_ = fitting.front();
        bool decided = true;
        for (size_t i = 1; i < fitting.size(); ++i)
            decided = FindBest(fitting[i]);
        if (!decided)
            return ambiguous(fitting.back());
        // Each step compared one candidate with the best of those before it; the choice must
        // also beat the ones it never met.
        for (const Candidate &c : fitting) {
            if (c.spec == best_.spec)
                continue;
            const Candidate chosen = best_;
            if (!FindBest(c) || best_.spec != chosen.spec) {
                best_ = chosen;
                return ambiguous(c);
            }
        }
        TemplateSentinel keep(best_.spec, false, false);
        DeductionSentinel deduction(best_.spec);
        if (!IsAppropriate(best_, false))
            return false;
        actuals_ = MakeActualList(best_.spec, false);
        tmpl_ = best_.spec;
        return true;
    }

private:
    // The next specialisation of the chain after c (the first when c has none) that fits the
    // id, tried with its bindings saved; false at the end of the chain.
    bool NextAppropriate(Candidate &c) {
        SmallObject *list = c.pars != nullptr ? c.pars : getTmplPar(primary_);
        for (list = list != nullptr ? getTemplParsPred(list) : nullptr; list != nullptr;
             list = getTemplParsPred(list)) {
            c = Candidate{getTemplParsOwnTmpl(list), list, nullptr};
            if (c.spec == nullptr)
                continue;
            TemplateSentinel keep(c.spec, false, false);
            DeductionSentinel deduction(c.spec);
            if (IsAppropriate(c, true))
                return true;
        }
        return false;
    }

    // The type in the bindings of the enclosing class instance, when there is one.
    TypeElem *inContext(TypeElem *type) {
        return InstantiateFunctionType(type, primary_, kPartial, false);
    }

    // Whether the candidate fits the id; c.args becomes its argument list in context. Its
    // parameters keep their deduced values unless clear is set.
    bool IsAppropriate(Candidate &c, bool clear) {
        GlobVarSentinel<SmallObject *, &TemplateFunction> parameters(c.spec);
        GlobVarSentinel<SmallObject *, &TemplateFunctionActual> arguments(primary_);
        unbind(c.spec);
        GlobVarSentinel<bool, &templateErrorChecking> quiet(false);
        c.args = inContext(specialisedArguments(c.spec));
        bool yes = c.args != nullptr && !grpDED_WRONG(ComparePA(c.args, id_)) &&
                   IsAllDeduct(c.spec, true, nullptr);
        if (yes) {
            GlobVarSentinel<int32_t, &templateAccessChecking> noAccess(0);
            TypeElem *deduced = inContext(c.args);
            yes = deduced != nullptr && EQTypes(deduced, id_);
        }
        if (clear)
            NullTemplateParameters(c.spec, false);
        return yes;
    }

    // Compares c with the best so far: true when one of the two is more specialised (and is
    // the best afterwards), false when neither is.
    bool FindBest(const Candidate &c) {
        TemplateSentinel keepBest(best_.spec, false, false);
        TemplateSentinel keepOther(c.spec, false, false);
        const bool otherAtLeast = deducesFrom(best_.spec, best_.args, c.args);
        const bool bestAtLeast = deducesFrom(c.spec, c.args, best_.args);
        if (otherAtLeast == bestAtLeast)
            return false;
        if (otherAtLeast)
            best_ = c;
        return true;
    }

    bool ambiguous(const Candidate &c) {
        const std::string first = VerbalizeType(c.args, false, false, false);
        const std::string second = VerbalizeType(best_.args, false, false, false);
        MakeError(errorAmbiguousPartialSpecialization, nullptr, first.c_str(), second.c_str());
        return false;
    }

    SmallObject *&tmpl_;
    Node *&actuals_;
    SmallObject *primary_;
    TypeElem *id_ = nullptr;
    Candidate best_;
};

} // namespace

bool DetermineSpecialization(SmallObject *&tmpl, Node *&actuals) {
    if (tmpl == nullptr || !hasPartialSpecs(tmpl))
        return false;
    return DetermineSpecializationClass(tmpl, actuals).Run();
}

} // namespace QOR::FEC
