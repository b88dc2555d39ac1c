// The counterpart of a template's entity in an instance, found through the owners of both: the
// instance's own table of counterparts first, then the two owner chains walked together from
// their outermost ends while they agree, and from where they part a descent through the tables
// of the instances on the way, completing the class instances it passes.

#include "compiler/front/semantics/Templates.h"
#include "compiler/front/semantics/TemplatesInstances.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/ObjectRelations.h"

#include <vector>

namespace QOR::FEC {

using namespace IRI;

namespace {

constexpr size_t kChainLimit = 256;

// The owners of o from o outwards up to the first namespace (which is kept apart) or the end.
// False when the chain is longer than the limit.
bool ownerChain(SmallObject *o, std::vector<SmallObject *> &chain, SmallObject *&ns) {
    ns = nullptr;
    for (; o != nullptr; o = getMembOwner(o)) {
        if (o->kind == ObNamsp) {
            ns = o;
            break;
        }
        if (chain.size() == kChainLimit)
            return false;
        chain.push_back(o);
    }
    return true;
}

// The counterpart of from in the table of o, or null when o has none.
SmallObject *inTable(SmallObject *o, SmallObject *from, bool noPack) {
    return instanceRecordOf(o) != nullptr ? FindMatch(o, from, noPack) : nullptr;
}

} // namespace

SmallObject *FindMatchAll(SmallObject *inst, SmallObject *entity, bool classesOnly, bool noPack) {
    if (entity == nullptr)
        return nullptr;
    if (entity->kind == ObFormPar && getFormParPack(entity) && !noPack)
        return getCurrentFunctionParValue(entity);
    if (inst == nullptr || inst->kind == ObNamsp)
        return nullptr;
    if (!classesOnly)
        if (SmallObject *hit = inTable(inst, entity, noPack))
            return hit;
    std::vector<SmallObject *> instances;
    std::vector<SmallObject *> entities;
    SmallObject *instanceSpace = nullptr;
    SmallObject *entitySpace = nullptr;
    if (!ownerChain(inst, instances, instanceSpace) || !ownerChain(entity, entities, entitySpace))
        return nullptr;
    if (instanceSpace != entitySpace && entity->kind != ObFormPar)
        return nullptr;
    // Outermost first.
    std::vector<SmallObject *> ins(instances.rbegin(), instances.rend());
    std::vector<SmallObject *> ents(entities.rbegin(), entities.rend());
    SmallObject *agreed = nullptr;
    size_t k = 0;
    for (; k < ents.size() && k < ins.size(); ++k) {
        SmallObject *hit = inTable(ins[k], ents[k], noPack);
        if (classesOnly && k + 1 == ents.size() && hit != nullptr && isClassByTemplate(hit))
            return agreed != nullptr && isClassByTemplate(agreed) ? inTable(agreed, entity, noPack)
                                                                  : nullptr;
        if (ins[k] != ents[k] && hit != ins[k])
            break;
        agreed = ins[k];
    }
    if (k == ents.size())
        return agreed;
    SmallObject *current = agreed != nullptr ? agreed : k < ins.size() ? ins[k] : nullptr;
    for (; k < ents.size() && current != nullptr; ++k) {
        if (ents[k]->kind == ObCmpd)
            continue;
        if (current->kind == ObClass && isClassByTemplate(current) && getForward(current))
            MakeClassInstantiation(current, false);
        current = inTable(current, ents[k], noPack);
    }
    return current;
}

} // namespace QOR::FEC
