// Parameter packs made concrete in instances. A pack parameter (T... xs) of a function template,
// or of a member function of a class template, becomes one parameter per element of the packs
// its type names, each named after the pack with the element's index ("xs[1]"; an unnamed pack
// gives unnamed parameters). The pack's counterpart in the instance record is a copy of the pack
// kept in a block of its own, out of the parameter list and out of every lookup: its pack record
// lists the parameters, so that the expansions of the body walk them and sizeof... counts them.
// While the packs the type names are not bound yet (a member template of a class instance), the
// parameter stays one pack, its pattern substituted as far as the bindings go.
//
// A base-specifier that is a pack expansion (struct D : Bases...) likewise gives the class
// instance one base per element.

#include "compiler/front/semantics/TemplatesClassInstances.h"

#include "compiler/front/semantics/Packs.h"
#include "compiler/front/semantics/TemplatesDeduction.h"
#include "compiler/front/semantics/TemplatesInstances.h"
#include "compiler/tree/BlockTables.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/Ident.h"
#include "compiler/tree/ObjectAttributes.h"
#include "compiler/tree/TreeMemory.h"
#include "compiler/tree/TypeChains.h"
#include "compiler/tree/TypeQueries.h"

#include <string>
#include <utility>
#include <vector>

namespace QOR::FEC {

using namespace IRI;

namespace {

const InstTypeMode kFull(instFull, false, false);

SmallObject *copyInto(BlockTables *to, SmallObject *parameter, TypeElem *type) {
    SmallObject *copy = DuplicateObjectToBlock(to, parameter);
    copy->hashChain = nullptr;
    setType(copy, type);
    return copy;
}

} // namespace

void copyPackParameter(SmallObject *parameter, BlockTables *to, SmallObject *inst,
                       SmallObject *record, Node *actuals, SmallObject *function,
                       InstTypeMode mode) {
    TypeElem *declared = getType(parameter);
    TypeElem *pattern = expansionPattern(declared);
    PackIterator packs(inst);
    if (!packs.init(declared, purposeInstantiation)) {
        SmallObject *copy = copyInto(to, parameter, pattern);
        InstantiateSimpleEntity(copy, inst, record, actuals, parameter, function, mode, to);
        if (copy->kind == ObFormPar)
            setType(copy, addPack(getType(copy), getPackShift(declared)));
        AddMatch(record, parameter, copy);
        if (getObXIdent(copy) != nullptr)
            IncludeInHashChain(to, copy);
        return;
    }
    auto *body = new (AllocTTT) PackBody(EK_FUNCTION_PARAMETERS, false, 0);
    const char *name = getObIdent(parameter);
    while (!packs.end()) {
        packs.next(false);
        SmallObject *copy = copyInto(to, parameter, pattern);
        setFormParPack(copy, false);
        InstantiateSimpleEntity(copy, inst, record, actuals, parameter, function, mode, to);
        if (name != nullptr) {
            const std::string element =
                std::string(name) + "[" + std::to_string(packs.getCount()) + "]";
            setObXIdent(copy, find_in_hash(element.c_str(), true));
            IncludeInHashChain(to, copy);
        }
        body->elements.emplace_back();
        body->elements.back().value = copy;
    }
    packs.clear();
    SmallObject *counterpart = copyInto(CreateBlockTables(function, false), parameter, declared);
    setFormParPackInfo(counterpart, new (AllocTTT) PackInfo(body, -2));
    AddMatch(record, parameter, counterpart);
}

int copyPackBase(SmallObject *stub, BlockTables *block, SmallObject *cls, Node *actuals,
                 SmallObject *record,
                 std::vector<std::pair<SmallObject *, SmallObject *>> &copies) {
    TypeElem *declared = getBaseStubType(stub);
    TypeElem *pattern = expansionPattern(declared);
    PackIterator packs(cls);
    if (!packs.init(declared, purposeInstantiation))
        return 0;
    int made = 0;
    while (!packs.end()) {
        packs.next(false);
        SmallObject *copy = DuplicateObjectToBlock(block, stub);
        copy->hashChain = nullptr;
        setBaseStubPack(copy, false);
        setBaseStubType(copy, InstantiateType(pattern, cls, actuals, kFull, false));
        AddMatch(record, stub, copy);
        copies.emplace_back(stub, copy);
        ++made;
    }
    packs.clear();
    return made;
}

} // namespace QOR::FEC
