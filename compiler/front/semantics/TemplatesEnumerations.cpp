// The enumerations of an instance: an enumeration declared in a class template or in the body of
// a function made from a template is filled for the instance from its pattern. Its underlying
// type is substituted, its enumerators (already copied with the other objects of the scope) are
// chained to it, and the values that depended on template parameters are computed again; the
// values that did not are kept, cut to an underlying type that changed.

#include "compiler/front/semantics/TemplatesClassInstances.h"

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/front/semantics/ClassEnum.h"
#include "compiler/front/semantics/ConstExpression.h"
#include "compiler/front/semantics/TemplatesInstances.h"
#include "compiler/front/semantics/Tree2.h"
#include "compiler/front/semantics/Types2.h"
#include "compiler/tree/BlockTables.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TreeMemory.h"
#include "compiler/tree/TypeChains.h"
#include "compiler/tree/TypeQueries.h"
#include "compiler/tree/Verbalize.h"

#include <string>
#include <utility>
#include <vector>

namespace QOR::FEC {

using namespace IRI;

namespace {

const InstTypeMode kFull(instFull, false, false);

// The underlying type of the instance: the pattern's, substituted when it depends on template
// parameters; int after error 812 when the substitution is no integral type. instantiated tells
// whether it was substituted.
TypeElem *underlyingType(SmallObject *pattern, SmallObject *context, Node *actuals,
                         bool &instantiated) {
    TypeElem *under = getEnumUnder(pattern);
    instantiated = under != nullptr && CheckTypeForTemplate(under, false) != 0;
    if (!instantiated)
        return under;
    TypeElem *type = InstantiateType(under, context, actuals, kFull, false);
    if (type != nullptr && (grpINTEGRAL(type) || classENUM(type)))
        return type;
    const std::string text = type != nullptr ? MakeType(std::string(), type) : std::string();
    MakeError(errorEnumBaseNotIntegral, getEnumDebugNode(pattern), text.c_str());
    return getFundamentalType(TP_INT);
}

// The pairs (pattern enumerator, instance enumerator) in order. A scoped enumeration gets a block
// of its own, whose objects are copies of the pattern's; the enumerators of an unscoped one were
// copied with the scope around it.
std::vector<std::pair<SmallObject *, SmallObject *>>
enumeratorPairs(SmallObject *pattern, SmallObject *instance, SmallObject *record) {
    std::vector<std::pair<SmallObject *, SmallObject *>> pairs;
    if (getEnumScoped(instance)) {
        BlockTables *from = getEnumLocals(pattern);
        BlockTables *to = CreateBlockTables(instance, false);
        setEnumLocals(instance, to);
        for (int i = 0; from != nullptr && i < GiveBlockSize(from); ++i) {
            SmallObject *object = GiveObjectByNum(i, from);
            if (object == nullptr || object->kind == ObNone)
                continue;
            SmallObject *copy = DuplicateObjectToBlock(to, object);
            copy->hashChain = nullptr;
            if (getObXIdent(copy) != nullptr)
                IncludeInHashChain(to, copy);
            AddMatch(record, object, copy);
            pairs.emplace_back(object, copy);
        }
        return pairs;
    }
    for (SmallObject *c = getEnumFirst(pattern); c != nullptr; c = getEnumConstNext(c))
        if (SmallObject *copy = FindMatch(record, c))
            pairs.emplace_back(c, copy);
    return pairs;
}

} // namespace

void makeEnumInstantiation(SmallObject *pattern, SmallObject *instance, SmallObject *record,
                           SmallObject *context, SmallObject *owner) {
    setEnumOwner(instance, owner);
    // The copy took over the pattern's type: it gets one of its own.
    setEnumType(instance, createEnumType(instance, int(getHash(instance))));
    bool instantiated = false;
    TypeElem *under = underlyingType(pattern, context, getTemplInstActuals(record), instantiated);
    setEnumUnder(instance, under);
    if (getEnumForwardDecl(pattern))
        return;
    setEnumFirst(instance, nullptr);
    SmallObject *previous = nullptr;
    for (auto [from, to] : enumeratorPairs(pattern, instance, record)) {
        if (to->kind != ObEnumConst) {
            InstantiateSimpleEntity(to, context, record, getTemplInstActuals(record), from,
                                    instance, kFull, getEnumLocals(instance));
            continue;
        }
        setEnumConstEnum(to, instance);
        setEnumConstNext(to, nullptr);
        if (previous == nullptr)
            setEnumFirst(instance, to);
        else
            setEnumConstNext(previous, to);
        if (under != nullptr)
            setEnumConstType(to, under);
        if (getEnumConstFromExpr(from)) {
            if (getEnumConstValue(from) == getX64Undef()) {
                Node *copy = clone_tree(getEnumConstExpr(from), false, false);
                setEnumConstExpr(to, nullptr);
                ProcessEnumerator(to, InstantiateTree(copy, context, kFull), instance, true);
            } else if (instantiated && under != nullptr) {
                int64_t value = *getEnumConstValue(from);
                x64cut(&value, under);
                if (value != *getEnumConstValue(from)) {
                    const long long cut = value;
                    setEnumConstValue(to, PlaceForeverX64(&cut));
                    MakeError(errorEnumeratorDoesNotFit, getEnumDebugNode(pattern), getObIdent(to));
                }
            }
        } else if (getEnumConstValue(from) == getX64Undef() ||
                   (instantiated && previous != nullptr)) {
            CompleteEnumerator(previous != nullptr ? getEnumConstValue(previous) : getX64Undef(),
                               nullptr, to, instance, previous);
        }
        previous = to;
    }
    determine_enum_size(instance);
    SaveDebugNode(instance);
}

} // namespace QOR::FEC
