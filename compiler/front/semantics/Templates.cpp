// The template stack: the headers of the declaration being parsed, from the first `template<`
// prefix to the end of the declaration, their association with the entities declared, and the
// merge of a redeclaration's parameters into the first declaration's list.
//
// A header is pushed by the grammar at its prefix, prepared and associated by the declaration
// actions (assocCount counts the associated headers from the bottom) and popped when the
// declaration ends, which hides its parameters again. Nested prefixes of one declaration
// (`template<..> template<..>`) are counted in extraCount so that the declaration pops exactly
// its own headers.

#include "compiler/front/semantics/Templates.h"
#include "compiler/front/semantics/TemplatesBodies.h"
#include "compiler/front/semantics/TemplatesDependent.h"

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/base/kernel/FrontEndServices.h"
#include "compiler/base/kernel/FrontendFeatures.h"
#include "compiler/front/semantics/Table.h"
#include "compiler/front/semantics/Types2.h"
#include "compiler/tree/BlockTables.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/Ident.h"
#include "compiler/tree/NodeOps.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TTTContainers.h"
#include "compiler/tree/Verbalize.h"

namespace QOR::FEC {

using namespace IRI;

TemplateStack Templates;
int32_t WeAreInTemplateDeclaration = 0;
bool templateErrorChecking = true;
Node *globalActuals = nullptr;
SmallObject *globalPrimaryTemplate = nullptr;

QualUnfinished globQualUnfinished;
bool globQualIsName = false;

// Resets the template state that outlives a single unit, since these are globals of the process.
// The binding globals, the depth and the stack go back to their start values together, because a
// header or depth left behind would make the next unit look as if it began inside a template.
void InitTemplates() {
    globQualUnfinished.Off();
    globQualIsName = false;
    IncompleteInst = nullptr;
    globalActuals = nullptr;
    globalPrimaryTemplate = nullptr;
    templateErrorChecking = true;
    WeAreInTemplateDeclaration = 0;
    Templates.Init();
    TemplateSentinel::init();
    // A unit that stopped inside a replay or with instantiations queued leaves pointers into its
    // own tree, which the next unit of the process must not follow.
    BodyLexemSentinel::DelayedInstantiation.clear();
    BodyLexemSentinel::Original = nullptr;
}

// Drops the headers without going through PopTemplate, so no parameter list is switched off or
// turned into a placeholder here. The depth WeAreInTemplateDeclaration is not part of the object;
// InitTemplates resets it beside this call.
void TemplateStack::Init() {
    headers.clear();
    assocCount = 0;
    sequenceSize = 0;
    extraCount = 0;
    prepared = false;
    headerChecked = false;
    externTemplate = false;
}

// The depth rises on every call, but a header is pushed only while extraCount is 0. The extern
// flag belongs to the whole stack, not to one header, so each pushed header overwrites it.
int TemplateStack::PushTemplate(SmallObject *params, bool isExtern) {
    if (extraCount == 0) {
        headers.emplace_back(params, nullptr);
        externTemplate = isExtern;
    }
    return ++WeAreInTemplateDeclaration;
}

// Sorts a further prefix into one of two counts that PopTemplates reads. With one header on the
// stack, the next makes sequenceSize 2 and another makes it 3. With two headers and sequenceSize
// still 0, as for a member template inside a class template, extraCount becomes 2 at once, because
// it also counts the prefix already pushed.
TemplateStack &TemplateStack::PushNext(SmallObject *params) {
    const bool extendsBase = headers.size() == 1 || headers.size() == sequenceSize;
    headers.emplace_back(params, nullptr);
    if (extendsBase)
        sequenceSize = unsigned(headers.size());
    else
        extraCount = extraCount == 0 ? 2 : extraCount + 1;
    return *this;
}

// Hides the list the header stands for at this moment: its own when it kept it or was never
// associated, otherwise the one it was merged into. That list is null for a header without a list,
// and then nothing is hidden. An empty stack is left alone and the depth is not lowered.
void TemplateStack::PopTemplate() {
    if (headers.empty())
        return;
    STemplateHeader &h = headers.back();
    // A header that no declaration took (`template <class T> ;`) hides its own parameters.
    if (SmallObject *list = h.keepOwnParams || h.assocParams == nullptr ? h.params : h.assocParams)
        SwitchTemplateParameters(list, 0);
    // An empty `template<>` list that nothing took over is left as a placeholder.
    if (h.params != nullptr && getObMode(h.params) == ObTemplPars &&
        getTemplParsOwnTmpl(h.params) == nullptr && getTemplParsNumPars(h.params) == 0) {
        setObMode(h.params, ObNone);
        setNoneOrigin(h.params, nullptr);
    }
    // The reference h dies here, so everything that reads the header has to come before this line.
    headers.pop_back();
    --WeAreInTemplateDeclaration;
}

// Ends one declaration. A header that was prepared but never associated is first counted as taken,
// so that it does not pass for a stray prefix. Then exactly one case applies: the extra nested
// headers go, or the whole base sequence, or just the innermost header.
void TemplateStack::PopTemplates() {
    if (prepared) {
        prepared = false;
        ++assocCount;
    }
    if (extraCount != 0) {
        for (; extraCount > 0; --extraCount)
            PopTemplate();
        extraCount = 0;
    } else if (headers.size() == sequenceSize) {
        while (!headers.empty())
            PopTemplate();
        sequenceSize = 0;
        // The depth is set rather than counted down, because PushNext adds headers without raising
        // it. One PushTemplate and one PushNext give depth 1 with two headers, so two pops would
        // leave -1.
        WeAreInTemplateDeclaration = 0;
    } else {
        PopTemplate();
    }
    // The popped headers may have been associated ones. With two headers, both associated, one pop
    // leaves assocCount at 2 and size at 1; without the cut, the next pushed header would already
    // count as associated.
    if (assocCount > headers.size())
        assocCount = unsigned(headers.size());
}

void TemplateStack::PopNonAssoc() {
    while (headers.size() > assocCount)
        PopTemplate();
}

// Reports the headers that no declaration took, once for all of them, and removes them. A prepared
// header is counted as associated first, as in PopTemplates, so it is neither reported nor popped.
void TemplateStack::CheckNonAssoc() {
    if (prepared) {
        prepared = false;
        ++assocCount;
    }
    if (NonAssoc()) {
        MakeError(errorExtraTemplatePrefixes, nullptr);
        PopNonAssoc();
    }
}

// The associated headers fill the indices below assocCount, so that index is the outermost free
// one. The pointer survives later pushes, since a deque keeps references valid when it grows at
// its end, but not the pop of that header.
STemplateHeader *TemplateStack::GetFirstFree() {
    return assocCount < headers.size() ? &headers[assocCount] : nullptr;
}

// A null list marks the form without angle brackets; `template<>` has a list object with no
// parameters and therefore answers false.
bool TemplateStack::ExplInstDeclared() {
    return !Templates.headers.empty() && Templates.headers.back().params == nullptr;
}

// Searches the associated headers outermost first and skips those without parameters, so
// `template<>` is never found. A list with Specs is compared through the origin of its owner,
// which lets a specialisation's header be found by the template it derives from; without an origin
// the owner itself is compared.
STemplateHeader *TemplateStack::FindAssoc(SmallObject *tmpl) {
    for (unsigned i = 0; i < assocCount && i < headers.size(); ++i) {
        SmallObject *list = headers[i].assocParams;
        if (list == nullptr || getObMode(list) != ObTemplPars || getTemplParsNumPars(list) <= 0)
            continue;
        SmallObject *owner = getTemplParsOwnTmpl(list);
        if (getTemplParsSpecs(list) != nullptr)
            if (SmallObject *origin = FindTmplOrigin(owner))
                owner = origin;
        if (owner != nullptr && sameClass(owner, tmpl))
            return &headers[i];
    }
    return nullptr;
}

// Finding the header is not enough: tmpl applied to args must also equal the header's own instance
// type. In a template A<T>, the id A<T> matches while A<int> does not. PrepareTemplate sets
// selfType only for a class with a non-empty list, so a header without one answers null.
SmallObject *TemplateStack::FindCurrent(SmallObject *tmpl, Node *args) {
    STemplateHeader *h = FindAssoc(tmpl);
    if (h == nullptr || h->selfType == nullptr)
        return nullptr;
    TypeElem *type = CreateIncompleteType(tmpl, args);
    if (type == nullptr || !EQTypes(type, h->selfType))
        return nullptr;
    return getTemplParsOwnTmpl(h->assocParams);
}

TypeElem *TemplateStack::RestoreActuals(SmallObject *tmpl) {
    STemplateHeader *h = FindAssoc(tmpl);
    return h != nullptr ? h->selfType : nullptr;
}

// Looks only at the innermost associated header, the one at assocCount - 1; outer templates are
// not considered.
SmallObject *TemplateStack::CompareLastAssoc(TypeElem *type) {
    if (assocCount == 0 || assocCount > headers.size())
        return nullptr;
    STemplateHeader &h = headers[assocCount - 1];
    if (h.selfType == nullptr || type == nullptr || !EQTypes(type, h.selfType))
        return nullptr;
    return h.assocParams != nullptr ? getTemplParsOwnTmpl(h.assocParams) : nullptr;
}

namespace {

// The class or namespace a template belongs to, or null.
SmallObject *ownerOfList(SmallObject *list) {
    SmallObject *tmpl =
        list != nullptr && getObMode(list) == ObTemplPars ? getTemplParsOwnTmpl(list) : nullptr;
    return tmpl != nullptr ? getMembOwner(tmpl) : nullptr;
}

// An unknown owner on either side counts as equal, so a list not yet tied to a template, or a
// template without an owner, does not prevent a merge.
bool sameOwners(SmallObject *a, SmallObject *b) {
    return a == nullptr || b == nullptr || sameClass(a, b);
}

// Both modes count as the same sort of parameter, so a merge may pair an ObVar with an ObCnst.
bool isNonTypeParameter(SmallObject *p) { return getObMode(p) == ObVar || getObMode(p) == ObCnst; }

const char *templateText(SmallObject *list) {
    SmallObject *tmpl = getTemplParsOwnTmpl(list);
    return tmpl != nullptr ? VerbalizeObject(tmpl, false, true, false) : "";
}

} // namespace

// Says in advance whether SuppressTemplateParameters would take the merging path for the last
// associated header, by the same owner test.
bool TemplateStack::needSuppress(SmallObject *params) {
    if (assocCount == 0 || assocCount > headers.size())
        return false;
    STemplateHeader &h = headers[assocCount - 1];
    if (h.params == nullptr)
        return false;
    return sameOwners(ownerOfList(h.params), ownerOfList(params));
}

// Ties the last associated header to the first declaration's list. With matching owners the new
// list is merged into it. With different owners the header keeps its own list, taken from decl
// when one is given, and keepOwnParams makes PopTemplate hide that list instead of the first one.
void TemplateStack::SuppressTemplateParameters(SmallObject *firstParams, SmallObject *decl) {
    if (assocCount == 0 || assocCount > headers.size())
        return;
    STemplateHeader &h = headers[assocCount - 1];
    h.assocParams = firstParams;
    if (h.params == nullptr)
        return;
    if (sameOwners(ownerOfList(h.params), ownerOfList(firstParams))) {
        SuppressTemplateParameters(&h);
        return;
    }
    h.keepOwnParams = true;
    if (decl != nullptr) {
        h.params = getTmplPar(decl);
        if (h.params != nullptr)
            setTemplParsOwnTmpl(h.params, decl);
    }
}

// Merges the new list into the old one parameter by parameter: names and defaults move to the old
// parameters, and the new ones become placeholders leading there. Both must be distinct
// ObTemplPars lists, so calling it again on a merged header does nothing. A new parameter beyond
// the end of the old list is passed over unchanged.
void TemplateStack::SuppressTemplateParameters(STemplateHeader *header) {
    SmallObject *fresh = header->params;
    SmallObject *old = header->assocParams;
    if (fresh == nullptr || old == nullptr || fresh == old || getObMode(fresh) != ObTemplPars ||
        getObMode(old) != ObTemplPars)
        return;
    const char *name = templateText(old);
    BlockTables *oldBlock = getTemplParsOwnBlock(old);
    BlockTables *freshBlock = getTemplParsOwnBlock(fresh);
    bool defaultSeen = false;
    const int n = getTemplParsNumPars(fresh);
    for (int i = 1; i <= n; ++i) {
        SmallObject *p = GetTemplateParameter(fresh, i);
        SmallObject *q = i <= getTemplParsNumPars(old) ? GetTemplateParameter(old, i) : nullptr;
        if (p == nullptr || q == nullptr)
            continue;
        // The body after the redeclaration uses the new names.
        if (getObXIdent(p) != getObXIdent(q)) {
            // The old parameter leaves the hash under its old name and enters again under the new
            // one, so the rename has to stand between the two steps. An unnamed new parameter
            // leaves the old one unnamed and out of the hash.
            if (oldBlock != nullptr && getObXIdent(q) != nullptr)
                DelFromHash(q, oldBlock);
            setObXIdent(q, getObXIdent(p));
            if (oldBlock != nullptr && getObXIdent(q) != nullptr)
                IncludeInHashChain(oldBlock, q);
        }
        const bool typeParam = getObMode(p) == ObTypedef && getObMode(q) == ObTypedef;
        const bool valueParam = isNonTypeParameter(p) && isNonTypeParameter(q);
        if (typeParam || valueParam) {
            if (typeParam) {
                setTypedefTmplPar(q, getTypedefTmplPar(p));
                setTypedefTmplBlock(q, getTypedefTmplBlock(p));
            }
            const bool newHas =
                typeParam ? getTypedefDefaultType(p) != nullptr : getDefaultValue(p) != nullptr;
            const bool oldHas =
                typeParam ? getTypedefDefaultType(q) != nullptr : getDefaultValue(q) != nullptr;
            // Once either list has given a default, each later pair needs one from either side.
            // Merging `<class A = char, class B>` into `<class T, class U = int>` passes, as the
            // second default comes from the old list; were U without a default, B would be
            // reported.
            if (!defaultSeen || newHas || oldHas) {
                if (newHas && oldHas && !getFeature(featureRepeatedTemplateDefaults))
                    MakeError(typeParam ? errorRedeclDefaultTypeTwice
                                        : errorRedeclDefaultValueTwice,
                              nullptr, i, name);
                // The new default replaces an old one even after the error above. It is moved, not
                // shared: the new parameter's slot is cleared.
                if (newHas) {
                    if (typeParam) {
                        setTypedefDefaultType(q, getTypedefDefaultType(p));
                        setTypedefDefaultType(p, nullptr);
                    } else {
                        setDefaultValue(q, getDefaultValue(p));
                        setDefaultValue(p, nullptr);
                    }
                    defaultSeen = true;
                }
                if (oldHas)
                    defaultSeen = true;
            } else if (getObXIdent(p) != nullptr) {
                MakeError(typeParam ? errorRedeclNoDefaultType : errorRedeclNoDefaultValue, nullptr,
                          getObXIdent(p)->text, name);
            } else {
                MakeError(typeParam ? errorRedeclNoDefaultTypeAt : errorRedeclNoDefaultValueAt,
                          nullptr, i, name);
            }
        }
        // Every later reference to the new parameter lands on the old one.
        if (freshBlock != nullptr && getObXIdent(p) != nullptr)
            DelFromHash(p, freshBlock);
        setObMode(p, ObNone);
        setObHidden(p, p);
        setNoneOrigin(p, q);
    }
    setObMode(fresh, ObNone);
    setNoneOrigin(fresh, old);
    // From here the header has the old list as both params and assocParams. That list is switched
    // on for what follows the redeclaration, and PopTemplate switches it off again.
    header->params = old;
    SwitchTemplateParameters(old, 1);
}

void TemplateStack::RelocateTemplate(BlockTables *block) {
    RelocateTemplate(GetFirstFree(), block);
}

// Does nothing without a header or a real list, which covers the call above when no header is
// free. The copy is made first, while the old list and its parameters still have their modes.
void TemplateStack::RelocateTemplate(STemplateHeader *h, BlockTables *block) {
    if (h == nullptr || h->params == nullptr || getObMode(h->params) != ObTemplPars)
        return;
    SmallObject *old = h->params;
    SmallObject *copy = CopyTemplateHeader(old, block);
    h->params = copy;
    SwitchTemplateParameters(old, 0);
    const int n = getTemplParsNumPars(old);
    for (int i = 1; i <= n; ++i) {
        SmallObject *p = GetTemplateParameter(old, i);
        if (p == nullptr)
            continue;
        SmallObject *target = GetTemplateParameter(copy, i);
        setObMode(p, ObNone);
        setNoneOrigin(p, target);
    }
    // The list itself is turned into a placeholder last, because the loop still reaches the
    // parameters through it.
    setObMode(old, ObNone);
    setNoneOrigin(old, copy);
    if (h->assocParams == old)
        h->assocParams = copy;
}

// Asks three sources in turn: the original of a replayed body, or else the top of the display;
// then the open scopes; then the headers. The scope walk ends at the nearest namespace and never
// reaches level 0. The headers cover the stretch where a template has no scope yet; an empty
// `template<>` does not count.
bool TemplateStack::InTemplate() {
    SmallObject *replayed = getBodyLexemOriginal();
    if (IRI::isInTemplate(replayed != nullptr ? replayed : DisplayTop()))
        return true;
    for (int i = CurrentLevel(); i >= 1; --i) {
        SmallObject *owner = DisplayScope(i);
        if (owner == nullptr)
            continue;
        if (getObMode(owner) == ObNamsp)
            break;
        if (isTemplate(owner))
            return true;
    }
    for (const STemplateHeader &h : Templates.headers)
        if (h.params != nullptr && getObMode(h.params) == ObTemplPars &&
            getTemplParsNumPars(h.params) > 0)
            return true;
    return false;
}

// Unlike InTemplate, the walk does not stop at a namespace, so any enclosing class can match.
// Inside a partial specialisation, its primary template counts as current too.
bool TemplateStack::IsCurrent(SmallObject *tmpl) {
    if (tmpl == nullptr)
        return false;
    for (int i = CurrentLevel(); i >= 1; --i) {
        SmallObject *scope = DisplayScope(i);
        if (scope == nullptr || getObMode(scope) != ObClass)
            continue;
        if (sameClass(scope, tmpl))
            return true;
        if (isPartialSpec(scope))
            if (SmallObject *primary = GetPrimaryTemplate(scope))
                if (sameClass(primary, tmpl))
                    return true;
    }
    // A class template's header keeps it current until its definition closes: declarators that
    // follow the closed body (a lost ';') name the template as any other code does.
    for (const STemplateHeader &h : Templates.headers)
        if (h.params != nullptr && getObMode(h.params) == ObTemplPars)
            if (SmallObject *own = getTemplParsOwnTmpl(h.params))
                if (sameClass(own, tmpl) && (getObMode(own) != ObClass || getForward(own)))
                    return true;
    return false;
}

// Association of a header with the entity declared under it.

STemplateHeader *TemplateStack::PrepareTemplate(SmallObject *entity) {
    if (assocCount >= headers.size())
        return nullptr;
    if (entity != nullptr && getObMode(entity) == ObFunMemb && isDtor(entity))
        MakeError(errorDestructorTemplate, nullptr, VerbalizeObject(entity, false, false, true));
    STemplateHeader &h = headers[assocCount];
    if (SmallObject *list = h.params) {
        if (getTemplParsNumPars(list) > 0)
            setTemplParsOwnTmpl(list, entity);
        else if (entity != nullptr && getObMode(entity) == ObClass && !isClassByTemplate(entity))
            MakeError(errorNotSpecialization, nullptr, VerbalizeObject(entity, false, false, true));
        SimplifyTemplate(list);
        if (entity != nullptr && getObMode(entity) == ObClass && getTemplParsNumPars(list) > 0)
            h.selfType = CreateIncompleteTypeWithFormals(entity, list);
    }
    // Until a redeclaration merges it, the header stands for its own list;
    // SuppressTemplateParameters may replace this later.
    h.assocParams = h.params;
    prepared = true;
    return &h;
}

// Completes the association and prepares the header only if that has not been done, so its errors
// are not reported twice.
STemplateHeader *TemplateStack::AssociateTemplate(SmallObject *entity, bool checkDefaults) {
    if (!prepared && PrepareTemplate(entity) == nullptr)
        return nullptr;
    // The prepared flag can outlive its header if that was popped in between, so the index is
    // tested again before use.
    if (assocCount >= headers.size()) {
        prepared = false;
        return nullptr;
    }
    STemplateHeader &h = headers[assocCount];
    prepared = false;
    if (h.params != nullptr && checkDefaults && entity != nullptr && getObMode(entity) == ObClass)
        checkFunctionTemplateForDefaults(h.params, errorFriendTemplateDefaults);
    ++assocCount;
    // The owner is set again because the entity given here may differ from the one the header was
    // prepared with.
    if (h.params != nullptr && getTemplParsNumPars(h.params) > 0)
        setTemplParsOwnTmpl(h.params, entity);
    return &h;
}

// Accepts only a lone, free header without a list, as in `template struct A<int>;`, and associates
// it at once.
bool TemplateStack::CheckExplInst(SmallObject *entity) {
    if (!(NonAssoc() && headers.size() == 1 && headers.front().params == nullptr))
        return false;
    AssociateTemplate(entity, false);
    return true;
}

void PushTemplate(SmallObject *params, bool externTemplate) {
    Templates.PushTemplate(params, externTemplate);
}
void PushNextTemplate(SmallObject *params) { Templates.PushNext(params); }
void PopTemplates() { Templates.PopTemplates(); }
void HideTemplateHeader() {}
bool templateStackNotEmpty() { return !Templates.headers.empty(); }

// Reports an entity that cannot be a template and removes the free headers, so that CheckNonAssoc
// does not complain about them again.
void LinkTemplateError(SmallObject *obj) {
    if (!Templates.NonAssoc())
        return;
    MakeError(errorCannotBeTemplate, nullptr,
              obj != nullptr ? VerbalizeObject(obj, false, false, true) : "");
    Templates.PopNonAssoc();
}

// The scoped savers of template state.

int TemplateSentinel::count = 0;

TemplateSentinel::TemplateSentinel(SmallObject *tmpl, bool nullOnRestore, bool)
    : nullOnRestore_(nullOnRestore) {
    if (tmpl != nullptr)
        SaveInst(tmpl);
    ++count;
}

TemplateSentinel::TemplateSentinel(bool nullOnRestore) : nullOnRestore_(nullOnRestore) { ++count; }

TemplateSentinel::~TemplateSentinel() {
    restoreInst();
    --count;
}

// Records what is needed to bind the template again later. The current instance normally suffices;
// during deduction the bindings themselves are written to a partial argument list. When all kRoom
// places are taken, nothing is saved and the answer is false.
bool TemplateSentinel::SaveInst(SmallObject *tmpl) {
    if (count_ >= kRoom)
        return false;
    SmallObject *list = templateParameterList(tmpl);
    templates_[count_] = tmpl;
    instances_[count_] = list != nullptr ? getTemplParsCurrentInst(list) : nullptr;
    actuals_[count_] =
        list != nullptr && getTemplParsDeduction(list) ? MakeActualList(list, true) : nullptr;
    ++count_;
    return true;
}

// Restores in reverse order, so a template saved twice ends with its earliest state. Arguments
// come from the saved list, or else from the saved instance; with neither, the bindings stay as
// they are unless nullOnRestore_ clears them. Since count_ falls to 0, the destructor repeats
// nothing after an explicit call.
void TemplateSentinel::restoreInst() {
    while (count_ > 0) {
        --count_;
        SmallObject *tmpl = templates_[count_];
        SmallObject *list = templateParameterList(tmpl);
        if (nullOnRestore_)
            NullTemplateParameters(tmpl, false);
        Node *actuals = actuals_[count_];
        if (actuals == nullptr && instances_[count_] != nullptr &&
            getObMode(instances_[count_]) == ObTemplInst)
            actuals = getTemplInstActuals(instances_[count_]);
        if (actuals != nullptr)
            SetTemplateParameters(tmpl, actuals, false, false);
        if (list != nullptr)
            setTemplParsCurrentInst(list, instances_[count_]);
    }
}

// Turns deduction on for the list, which also makes SaveInst keep partial bindings. The
// initialiser of saved_ reads list_, so list_ must be declared before it in the class.
DeductionSentinel::DeductionSentinel(SmallObject *tmpl)
    : list_(templateParameterList(tmpl)),
      saved_(list_ != nullptr ? getTemplParsDeduction(list_) : 0) {
    if (list_ != nullptr)
        setTemplParsDeduction(list_, 1);
}

// The earlier value comes back rather than 0, so an inner sentinel does not end the deduction of
// an outer one.
DeductionSentinel::~DeductionSentinel() {
    if (list_ != nullptr)
        setTemplParsDeduction(list_, saved_);
}

// The node passed in is only the head of the list; the first argument is its right neighbour.
ActualsIterator::ActualsIterator(Node *actuals) {
    entry_ = actuals != nullptr ? Right(actuals) : nullptr;
    settle();
}

// Moves to the next entry that yields an argument and flattens packs. For int, a pack of char and
// long, and 5, the iteration gives int with kind 2, char and long with the pack's own kind, and 5
// with kind 3. Empty packs yield nothing, and at the end actual_ is reset.
void ActualsIterator::settle() {
    for (; entry_ != nullptr; entry_ = Right(entry_)) {
        operand_ = Down(entry_);
        body_ = nullptr;
        if (operand_ != nullptr && Type(operand_) == N_PACKINFO) {
            auto *body = static_cast<PackBody *>(Semantic(operand_));
            if (body == nullptr || body->elements.empty())
                continue;
            body_ = body;
            position_ = 0;
            actual_ = {int(body->kind), body->elements[0].value};
            return;
        }
        if (operand_ != nullptr && Type(operand_) == N_TYPEID)
            actual_ = {2, Semantic(operand_)};
        else
            actual_ = {3, operand_};
        return;
    }
    actual_ = {};
}

// Steps within the current pack first and moves to the next entry only after its last element. At
// the end of the list it does nothing.
ActualsIterator &ActualsIterator::operator++() {
    if (entry_ == nullptr)
        return *this;
    if (body_ != nullptr && position_ + 1 < body_->elements.size()) {
        ++position_;
        actual_ = {int(body_->kind), body_->elements[position_].value};
        return *this;
    }
    entry_ = Right(entry_);
    settle();
    return *this;
}

void setPostponedMode(bool on) { postpone = on; }

// The old mode is read in the initialiser, before the body changes it, so nested sentinels each
// return to the mode they found.
PostponedModeSentinel::PostponedModeSentinel(bool on) : saved_(postponedMode()) {
    setPostponedMode(on);
}
PostponedModeSentinel::~PostponedModeSentinel() { setPostponedMode(saved_); }

} // namespace QOR::FEC
