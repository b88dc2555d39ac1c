// The instance records of templates and the tables of counterparts they keep.
//
// While a template's body is copied into an instance, every template object that gets a copy
// (the template itself, its members, parameters and local blocks) is entered with its copy into
// the MATCHES table of the instance's record, so that later references to template objects can
// be redirected. The table is searched linearly, first pair winning; it starts with room for 512
// pairs and doubles when full. The same records answer where an instance comes from: its
// template, the primary template of a partial specialisation, the chain of partial
// specialisations through their parameter lists (primary list first, newest next).

#include "compiler/front/semantics/TemplatesInstances.h"

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/base/kernel/FrontEndServices.h"
#include "compiler/front/semantics/ConstExpression.h"
#include "compiler/front/semantics/Declarations.h"
#include "compiler/front/semantics/ExpressionTyping.h"
#include "compiler/front/semantics/LookUp.h"
#include "compiler/front/semantics/Multicore.h"
#include "compiler/front/semantics/SpecialFuns.h"
#include "compiler/front/semantics/Templates.h"
#include "compiler/tree/BlockTables.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/Ident.h"
#include "compiler/tree/NodeOps.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TreeMemory.h"
#include "compiler/tree/TreeText.h"
#include "compiler/tree/TypeChains.h"
#include "compiler/tree/TypeQueries.h"
#include "compiler/tree/Verbalize.h"

#include <cstdio>
#include <cstring>
#include <set>
#include <string>

namespace QOR::FEC {

using namespace IRI;

namespace {

// Null is accepted and gives false, so owners and lookup results can be tested without a null
// check first.
bool isFunctionKind(const SmallObject *o) {
    return o != nullptr && (o->kind == ObFun || o->kind == ObFunMemb || o->kind == ObFunConv);
}

} // namespace

// A class and a function keep their template information in different fields, so the kind decides
// which one is read. An object of another kind, or a null one, has no record.
SmallObject *instanceRecordOf(SmallObject *o) {
    SmallObject *info = nullptr;
    if (o != nullptr && o->kind == ObClass)
        info = getClassTmplInfo(o);
    else if (isFunctionKind(o))
        info = getTmplInfo(o);
    // The same field may hold information of another kind, so only an ObTemplInst object counts as
    // a record.
    return info != nullptr && info->kind == ObTemplInst ? info : nullptr;
}

namespace {

SmallObject *recordOf(SmallObject *o) { return instanceRecordOf(o); }

// The record itself, or the record of a class or function.
SmallObject *asRecord(SmallObject *inst) {
    // Callers may pass either the record or the object it belongs to: GenerateClassInstance hands
    // over the record, findMatchBase the class.
    return inst != nullptr && inst->kind == ObTemplInst ? inst : recordOf(inst);
}

// Null means either that there is no record or that its table was not created or has been deleted.
// Code that can do without a table asks here first, because FindMatch treats a missing one as an
// internal error.
MatchesTable *tableOf(SmallObject *inst) {
    SmallObject *record = asRecord(inst);
    return record != nullptr ? static_cast<MatchesTable *>(getTemplInstMatches(record)) : nullptr;
}

// The table of an instance that must have one, else an internal error naming the caller.
MatchesTable *matchesOf(SmallObject *inst, const char *where) {
    MatchesTable *table = tableOf(inst);
    if (table == nullptr)
        InternalErrorIn(nullptr, "no matches for function instantiation", where);
    // This may still be null if InternalErrorIn returns, which is why the callers test the result
    // again.
    return table;
}

// The capacity counts pairs, not pointers. The slots are left unset, so only the first count pairs
// may be read.
MatchesTable *newTable(int32_t capacity) {
    auto *table = static_cast<MatchesTable *>(Malloc(MatchesTable::bytesFor(capacity)));
    if (table == nullptr)
        FatalError(errorTemplateMemory);
    table->count = 0;
    table->capacity = capacity;
    return table;
}

bool madeFromTemplate(SmallObject *o) {
    return (o != nullptr && o->kind == ObClass && isClassByTemplate(o)) ||
           (isFunctionKind(o) && isFunctionByTemplate(o));
}

// The Specs type of a partial specialisation's parameter list, null for anything else.
InstType *partialPattern(SmallObject *cls) {
    // The pattern's object is the primary template and its args are the arguments written after
    // the specialisation's name. A primary template has no such pattern and gives null, which is
    // how the two are told apart below.
    if (cls == nullptr || cls->kind != ObClass || !isTemplate(cls))
        return nullptr;
    TypeElem *specs = getTemplParsSpecs(getTmplPar(cls));
    return specs != nullptr && specs->tag == TT_INST ? static_cast<InstType *>(specs) : nullptr;
}

// The class itself when it was made from a template, else its nearest owner that was.
SmallObject *classByTemplateAround(SmallObject *cls) {
    // A class nested in an instance need not count as made from a template itself, so the walk
    // goes outwards until an owner does.
    for (SmallObject *o = cls; o != nullptr; o = getMembOwner(o))
        if (o->kind == ObClass && isClassByTemplate(o))
            return o;
    return nullptr;
}

SmallObject *findMatchBase(SmallObject *cls, SmallObject *from, int depth);

// The direct bases made from templates of a class instance, in declaration order; the first
// answer of f wins.
template <typename R, typename F> R *eachTemplateBase(SmallObject *cls, F f) {
    // The bases are the first objects of the class's local block, numbered from 0. Without a block
    // n is 0 and nothing is visited.
    BlockTables *block = getClassLocals(cls);
    const int n = block != nullptr ? getClassNumBase(cls) : 0;
    for (int i = 0; i < n && i < GiveBlockSize(block); ++i) {
        SmallObject *base = GiveObjectByNum(i, block);
        // A base not made from a template is passed over together with whatever it inherits, so an
        // instance reachable only through it is not found.
        if (base == nullptr || base->kind != ObClass || !isClassByTemplate(base))
            continue;
        if (R *hit = f(base))
            return hit;
    }
    return nullptr;
}

// Base chains are finite in a valid tree; the bound keeps a damaged one from looping.
constexpr int kDepthLimit = 256;

// The class's own table is asked first, then the bases of the nearest enclosing instance, depth
// first. A counterpart in the class itself thus hides one inherited from a base.
SmallObject *findMatchBase(SmallObject *cls, SmallObject *from, int depth) {
    if (cls == nullptr || depth > kDepthLimit)
        return nullptr;
    // The test keeps FindMatch from raising its internal error for a class without a table.
    if (tableOf(cls) != nullptr)
        if (SmallObject *hit = FindMatch(cls, from, false))
            return hit;
    SmallObject *instance = classByTemplateAround(cls);
    if (instance == nullptr)
        return nullptr;
    return eachTemplateBase<SmallObject>(instance, [&](SmallObject *base) -> SmallObject * {
        if (SmallObject *hit = findMatchBase(base, from, depth + 1))
            return hit;
        SmallObject *fromOwner = getMembOwner(from);
        SmallObject *real = getClassReal(base);
        // Here the member is sought by name in the base's locals instead of by pair. This applies
        // only if its owner is the very template the base was made from; otherwise an unrelated
        // member of the same name could be taken.
        if (getFeature(96) && real != nullptr && isExplicitSpec(real) && fromOwner != nullptr &&
            fromOwner->kind == ObClass &&
            sameClass(fromOwner, getTemplateOrigin(base, false, false)))
            return FindInScope(getClassLocals(base), getObXIdent(from), 1, false, false, false,
                               false);
        // Null lets eachTemplateBase go on to the next base.
        return nullptr;
    });
}

// This reads the argument list of the instance, not the MATCHES table. It tries the object's own
// parameters, then its template bases, then its owner, and ends at the first owner not made from a
// template.
TypeElem *findMatchBaseTypeParameter(SmallObject *obj, SmallObject *param, int depth) {
    if (obj == nullptr || depth > kDepthLimit || !madeFromTemplate(obj))
        return nullptr;
    SmallObject *record = recordOf(obj);
    if (fromTemplate(obj) && record != nullptr) {
        SmallObject *list = templateParameterList(getTemplInstOrigin(record));
        // The first node of the actuals is only a head, so its right neighbour belongs to
        // parameter 1. For the second parameter, i is 2 and element has moved right twice from the
        // head.
        Node *element =
            getTemplInstActuals(record) != nullptr ? Right(getTemplInstActuals(record)) : nullptr;
        const int n = list != nullptr ? getTemplParsNumPars(list) : 0;
        for (int i = 1; i <= n; ++i, element = element != nullptr ? Right(element) : nullptr)
            if (GetTemplateParameter(list, i) == param) {
                // The parameter was found but has no argument left, or is not a type parameter.
                // The break leaves only this loop, and the search continues in the bases and the
                // owner.
                if (element == nullptr || param->kind != ObTypedef)
                    break;
                Node *value = Down(element);
                return value != nullptr ? static_cast<TypeElem *>(Semantic(value)) : nullptr;
            }
    }
    if (obj->kind == ObClass)
        if (TypeElem *hit = eachTemplateBase<TypeElem>(obj, [&](SmallObject *base) {
                return findMatchBaseTypeParameter(base, param, depth + 1);
            }))
            return hit;
    // The depth also grows on the way outwards, so one limit bounds any mixture of steps to bases
    // and owners.
    return findMatchBaseTypeParameter(getMembOwner(obj), param, depth + 1);
}

} // namespace

// ---- The MATCHES table ----

void CreateMatches(SmallObject *inst) {
    // An object without a record is silently left alone. A table the record already holds is not
    // freed here, so call DeleteMatches before creating another.
    if (SmallObject *record = asRecord(inst))
        setTemplInstMatches(record, newTable(MatchesTable::kFirstRoom));
}

// Duplicates are not checked. A second pair for the same template object is stored but stays
// hidden behind the first in FindMatch; use changeMatch to redirect an existing one. Growth frees
// the old table, so a table pointer must not be kept across this call.
void AddMatch(SmallObject *inst, SmallObject *from, SmallObject *to) {
    MatchesTable *table = tableOf(inst);
    if (table == nullptr) {
        InternalErrorIn(nullptr, "no MATCHES table", "AddMatch");
        return;
    }
    // With 512 pairs stored, the next call allocates room for 1024, copies the 512 pairs (1024
    // pointers) and puts the new pair into slots 1024 and 1025.
    if (table->count >= table->capacity) {
        MatchesTable *grown = newTable(table->capacity * 2);
        std::memcpy(grown->pairs(), table->pairs(),
                    sizeof(SmallObject *) * 2 * unsigned(table->count));
        grown->count = table->count;
        Free(table);
        // The record must point to the grown table, since the old one has just been freed.
        setTemplInstMatches(asRecord(inst), grown);
        table = grown;
    }
    // Pair i takes slot 2i for the template object and slot 2i + 1 for its copy; all searches rely
    // on this layout.
    table->pairs()[2 * table->count] = from;
    table->pairs()[2 * table->count + 1] = to;
    ++table->count;
}

SmallObject *FindMatch(SmallObject *inst, SmallObject *from, bool noPack) {
    if (inst == nullptr || from == nullptr)
        return nullptr;
    // A parameter pack is answered with its current value, whatever instance is asked, and the
    // table is not consulted. Passing noPack as true gives the plain table search for packs too.
    if (!noPack && from->kind == ObFormPar && getFormParPack(from))
        return getCurrentFunctionParValue(from);
    MatchesTable *table = matchesOf(inst, "FindMatch");
    if (table == nullptr)
        return nullptr;
    // The template side is compared with sameObject, not by address, so the pointer asked for need
    // not be the one stored.
    for (int32_t i = 0; i < table->count; ++i)
        if (sameObject(table->pairs()[2 * i], from))
            return table->pairs()[2 * i + 1];
    return nullptr;
}

// When the instance's own table has no answer, the search goes outwards through the enclosing
// instances.
SmallObject *FindMatchEx(SmallObject *inst, SmallObject *from) {
    if (SmallObject *hit = FindMatch(inst, from, false))
        return hit;
    SmallObject *record = asRecord(inst);
    if (record == nullptr)
        return nullptr;
    SmallObject *origin = getTemplInstOrigin(record);
    // This is only the starting point, whose own table is not asked: the loop first steps to its
    // owner. If the origin is a member template owned by an instance A<int>, the first table asked
    // is that of A<int>.
    SmallObject *at = origin != nullptr && isTemplate(origin) ? origin : getTemplInstOwner(record);
    for (int depth = 0; at != nullptr && depth <= kDepthLimit; ++depth) {
        at = getMembOwner(at);
        // The walk stops at the first owner not made from a template, even if an instance lies
        // further out. The null owner at the end of the chain also stops it here.
        if (!madeFromTemplate(at))
            return nullptr;
        // Each owner that gets this far needs a table, because FindMatch reports an internal error
        // without one.
        if (SmallObject *hit = FindMatch(at, from, false))
            return hit;
    }
    return nullptr;
}

// The copy is compared by address, unlike the template side in FindMatch. If several template
// objects share one copy, the pair entered first gives the answer.
SmallObject *FindMatchReverse(SmallObject *inst, SmallObject *to) {
    MatchesTable *table = matchesOf(inst, "FindMatchReverse");
    if (table == nullptr)
        return nullptr;
    for (int32_t i = 0; i < table->count; ++i)
        if (table->pairs()[2 * i + 1] == to)
            return table->pairs()[2 * i];
    return nullptr;
}

// Blocks have no pairs of their own. The block is found through the function or ObCmpd object it
// belongs to, and the answer is the block of that object's copy.
BlockTables *FindMatchBlock(SmallObject *inst, BlockTables *block) {
    MatchesTable *table = matchesOf(inst, "FindMatchBlock");
    if (table == nullptr)
        return nullptr;
    for (int32_t i = 0; i < table->count; ++i) {
        SmallObject *from = table->pairs()[2 * i];
        if (from != nullptr && (isFunctionKind(from) || from->kind == ObCmpd) &&
            getBlock(from) == block)
            return getBlock(table->pairs()[2 * i + 1]);
    }
    return nullptr;
}

SmallObject *FindMatchBase(SmallObject *cls, SmallObject *from) {
    return findMatchBase(cls, from, 0);
}

TypeElem *FindMatchBaseTypeParameter(SmallObject *obj, SmallObject *param) {
    return findMatchBaseTypeParameter(obj, param, 0);
}

// Every pair for the object is changed, not just the first. If there is no table or no such pair,
// nothing happens and no pair is added.
void changeMatch(SmallObject *inst, SmallObject *from, SmallObject *to) {
    MatchesTable *table = tableOf(inst);
    for (int32_t i = 0; table != nullptr && i < table->count; ++i)
        if (sameObject(table->pairs()[2 * i], from))
            table->pairs()[2 * i + 1] = to;
}

void DeleteMatches(SmallObject *inst) {
    SmallObject *record = asRecord(inst);
    if (record == nullptr)
        return;
    Free(getTemplInstMatches(record));
    // Clearing the pointer makes tableOf report that there is no table, so later callers do not
    // read freed memory.
    setTemplInstMatches(record, nullptr);
}

// ---- Origins ----

SmallObject *FindTmplOrigin(SmallObject *cls) {
    if (cls == nullptr || cls->kind != ObClass)
        return nullptr;
    SmallObject *origin = nullptr;
    // A class made from a template answers with the template in its record, a partial
    // specialisation with its primary template.
    if (isTrueClassByTemplate(cls))
        origin = getTemplInstOrigin(recordOf(cls));
    else if (InstType *pattern = partialPattern(cls))
        origin = pattern->object;
    SmallObject *owner = getMembOwner(cls);
    // If the class lies in an instance, its template may itself have a counterpart in the class's
    // table, and that one is preferred. The table is tested first because FindMatch insists on
    // one.
    if (origin != nullptr && madeFromTemplate(owner) && tableOf(cls) != nullptr)
        if (SmallObject *mapped = FindMatch(cls, origin, false))
            return mapped;
    return origin;
}

// The answer for an object without an origin depends on its kind: the members in the switch return
// themselves, while a class or function without a record gives null.
SmallObject *getTemplateOrigin(SmallObject *obj, bool primary, bool ownTemplate) {
    if (obj == nullptr)
        return nullptr;
    switch (obj->kind) {
    case ObCnst:
    case ObVarMemb:
    case ObBitField:
    case ObAcc:
    case ObMou:
        if (SmallObject *origin = getTmplOrigin(obj))
            return origin;
        return obj;
    default:
        break;
    }
    if ((obj->kind == ObClass && isClassByTemplate(obj)) || isTrueFunctionByTemplate(obj)) {
        SmallObject *o = getTemplInstOrigin(recordOf(obj));
        // The origin may be a partial specialisation, which is replaced by its primary template.
        // For a primary template GetPrimaryTemplate returns null and the origin stands. When
        // primary is set, ownTemplate has no effect.
        if (primary) {
            SmallObject *p = GetPrimaryTemplate(o);
            return p != nullptr ? p : o;
        }
        if (ownTemplate && o != nullptr && isTemplate(o))
            return getTemplParsOwnTmpl(getTmplPar(o));
        return o;
    }
    SmallObject *record = recordOf(obj);
    // An object that has a record but was not handled above is looked up backwards in its own
    // table. The table test avoids the internal error of FindMatchReverse.
    return record != nullptr && getTemplInstMatches(record) != nullptr
               ? FindMatchReverse(record, obj)
               : nullptr;
}

// Null is the normal answer for a template that is itself primary, so callers must fall back on
// the template they passed in.
SmallObject *GetPrimaryTemplate(SmallObject *cls) {
    InstType *pattern = partialPattern(cls);
    return pattern != nullptr ? pattern->object : nullptr;
}

int GetPartialParametersNum(SmallObject *cls) {
    InstType *pattern = partialPattern(cls);
    return pattern != nullptr ? pattern->numArgs : 0;
}

// Arguments count from 0 here, whereas GetTemplateParameter is called with numbers from 1. For a
// specialisation V<T*, int> the number of arguments is 2, index 0 is T*, index 1 is int, and index
// 2 gives null.
TypeElem *GetPartialParameter(SmallObject *cls, int i) {
    InstType *pattern = partialPattern(cls);
    if (pattern == nullptr || i < 0 || i >= pattern->numArgs)
        return nullptr;
    return pattern->args[i];
}

// The chain runs on through the specialisations' own lists, which have none of their own.
bool hasPartialSpecs(SmallObject *tmpl) {
    // Once two specialisations are chained, the newer one's list has a predecessor too, so the
    // link alone does not mark a primary template.
    return isTemplate(tmpl) && !isPartialSpec(tmpl) &&
           getTemplParsPred(getTmplPar(tmpl)) != nullptr;
}

// Include each specialisation only once: a second inclusion would close the chain into a loop, and
// walking it would not end.
void IncludeInPartialSpecsChain(SmallObject *spec) {
    SmallObject *primary = GetPrimaryTemplate(spec);
    if (primary == nullptr || !isTemplate(primary))
        return;
    SmallObject *primaryList = getTmplPar(primary);
    // The new list must take over the primary's link before that link is overwritten; in the other
    // order it would point to itself. After S1 and then S2 the chain runs primary, S2, S1.
    setTemplParsPred(getTmplPar(spec), getTemplParsPred(primaryList));
    setTemplParsPred(primaryList, getTmplPar(spec));
}

// For an object from a template, exactly one of this and isExplicitSpec holds; for any other
// object both are false.
bool isGeneratedSpec(SmallObject *obj) { return fromTemplate(obj) && !getExplSpec(obj); }

bool isExplicitSpec(SmallObject *obj) { return fromTemplate(obj) && getExplSpec(obj); }

// The walk ends at the first owner outside a template, and the last object before it is the
// answer. Null means that the object itself is not in a template.
SmallObject *OutermostTemplate(SmallObject *obj) {
    SmallObject *last = nullptr;
    for (SmallObject *o = obj; o != nullptr && isInTemplate(o); o = getMembOwner(o))
        last = o;
    return last;
}

SmallObject *DetermineSpecCorrect(SmallObject *&obj, Node *&args) {
    // The owner is read before DetermineSpecialization, so it belongs to the object passed in even
    // if that call replaces obj.
    SmallObject *owner = obj != nullptr ? getMembOwner(obj) : nullptr;
    DetermineSpecialization(obj, args);
    if (owner == nullptr || owner->kind != ObClass || !isClassByTemplate(owner) ||
        tableOf(owner) == nullptr)
        return nullptr;
    // When the owner is an instance, the object determined may belong to its template, so it is
    // exchanged for the instance's counterpart. If there is none, obj stays as determined and null
    // is returned.
    SmallObject *counterpart = FindMatch(owner, obj, false);
    if (counterpart != nullptr)
        obj = counterpart;
    return counterpart;
}

// ---- Class instances ----

SmallObject *GenerateClassInstance(SmallObject *tmpl, XSYM *name, Node *args) {
    SmallObject *owner = getMembOwner(tmpl);
    BlockTables *block = owner != nullptr ? getBlock(owner) : nullptr;
    // A template without an owner, or whose owner has no block, gets its instances in the root
    // block.
    if (block == nullptr)
        block = TTT::get_ttt()->getRootBlock();
    // An existing instance is recognised by name alone and args are not compared. The name must
    // therefore differ whenever the arguments do, or two instances would become one.
    if (SmallObject *found = FindInScope(block, name, SK_CLASS_ONLY, false, false, false, true);
        found != nullptr && found->kind == ObClass)
        return found;
    SmallObject *cls = ReserveObject(block, ObClass);
    setObXIdent(cls, name);
    IncludeInHashChain(block, cls);
    setClassMode(cls, getClassMode(tmpl));
    // The instance starts as a forward class: only its declaration and record are made here, and
    // no member of the template is copied.
    setClassForward(cls, 1);
    setClassOwner(cls, owner);
    setClassAccess(cls, getClassAccess(tmpl));
    setClassAlign(cls, getClassAlign(tmpl));

    SmallObject *list = getTmplPar(tmpl);
    SmallObject *record = ReserveObject(block, ObTemplInst);
    setTemplInstOldInst(record, list != nullptr ? getTemplParsCurrentInst(list) : nullptr);
    setClassTmplInfo(cls, record);
    setTemplInstItself(record, cls);
    setTemplInstNumPar(record, list != nullptr ? getTemplParsNumPars(list) : 0);
    setTemplInstActuals(record, args);
    setTemplInstOrigin(record, tmpl);
    setTemplInstOwner(record, cls);
    setTemplInstExplicit(record, false);

    TypeElem *type = createClassType(cls);
    if (multicore() && isDsp(tmpl, false))
        type = addDsp(type);
    setClassType(cls, type);

    // The table must exist before the first AddMatch. Entering the template with the class makes
    // the template's references to itself lead to this instance.
    CreateMatches(record);
    AddMatch(record, tmpl, cls);
    SmallObject *own = list != nullptr ? getTemplParsOwnTmpl(list) : nullptr;
    // The list may name a separate object as its own template, so that one is mapped to the class
    // as well. Because tmpl was entered first, FindMatchReverse for the class returns tmpl.
    if (own != nullptr && own != tmpl)
        AddMatch(record, own, cls);
    return cls;
}

// ---- Instance names ----

Node *clearProcessed(Node *node) {
    // The node is returned unchanged because for_all, which valueText uses to run this over a
    // whole argument tree, takes the result of the callback.
    if (node != nullptr) {
        Visited(node) = false;
        TreeProcessed(node) = false;
    }
    return node;
}

namespace {

// For these kinds valueText takes the node's Semantic as the text of the number, so add a kind
// only if its Semantic is a string.
bool isLiteral(Node *node) {
    switch (Type(node)) {
    case N_INTEGER:
    case N_U_INTEGER:
    case N_L_INTEGER:
    case N_UL_INTEGER:
    case N_LL_INTEGER:
    case N_ULL_INTEGER:
    case N_BOOL:
        return true;
    default:
        return false;
    }
}

// The text a value argument adds to an instance name.
std::string valueText(Node *value) {
    // Conversions are stripped first, so a converted literal adds the same text as the bare one.
    while (value != nullptr && Type(value) == N_TYPE_CONV)
        value = Operand(value, 0);
    if (value == nullptr || Type(value) == N_TYPEID)
        return "";
    if (isLiteral(value))
        return Semantic(value) != nullptr ? static_cast<const char *>(Semantic(value)) : "";
    general_type constant;
    {
        // The inner braces end the sentinel's life right after the evaluation, so the unevaluated
        // context does not extend to the naming below.
        GlobVarSentinel<uneval, &unevaluatedContext> unevaluated(2);
        constant = iCalculateTree(value, false, false, nullptr, nullptr, false);
    }
    // The Visited and TreeProcessed marks are cleared so that a later walk over the same argument
    // does not take its nodes for already handled.
    for_all(value, clearProcessed, false);
    std::string text;
    switch (constant.kind) {
    case CT_POINTER:
    case CT_REFERENCE: {
        const uintptr_t *w = constant._82.ptr.words;
        // Only an address based on an object has an object to name; for any other base the text of
        // the expression is used.
        auto *object =
            w[AW_BASE] == GT_BASE_OBJECT ? reinterpret_cast<SmallObject *>(w[AW_OBJECT]) : nullptr;
        text =
            object != nullptr ? VerbalizeObject(object, true, true, false) : VerbalizeTree(value);
        // The offset tells apart addresses within one object. With 4-byte elements, &a[1] adds
        // "_4" to the name of a, while &a[0] adds nothing.
        const auto offset = int32_t(uint32_t(w[AW_TARGET_OFFSET]));
        if (offset != 0)
            text += "_" + std::to_string(offset);
        break;
    }
    case CT_PTRMEMB: {
        auto *member = reinterpret_cast<SmallObject *>(constant._82.value.words[1]);
        // A null member pointer has no member to name and is written as its expression.
        text =
            member != nullptr ? VerbalizeObject(member, true, true, false) : VerbalizeTree(value);
        break;
    }
    default:
        // The argument of a reference parameter names its object, which is no constant value:
        // instances for different objects must get different names.
        if (Type(value) == N_DATA_REF && Semantic(value) != nullptr)
            text = VerbalizeObject(static_cast<SmallObject *>(Semantic(value)), true, true, false);
        // Likewise a pointer to a member left unevaluated ("&C::m"): its text names the member.
        else if (Type(value) == N_UNARY_AND)
            text = VerbalizeTree(value);
        break;
    }
    return text;
}

} // namespace

XSYM *MakeTemplateSignature(SmallObject *tmpl, Node *args) {
    std::string text;
    if (tmpl != nullptr && tmpl->kind == ObClass) {
        text = verbalizeTemplateSpecialization(tmpl, args, true);
    } else {
        // For a function f with the type argument int and the literal 3, where the type's text is
        // "int", the parts are "f__T$", "t3int" and "3", giving "f__T$t3int3".
        text = std::string(tmpl != nullptr && getObIdent(tmpl) != nullptr ? getObIdent(tmpl) : "") +
               "__T$";
        for (ActualsIterator it(args); !it.end(); ++it) {
            // An argument without a value still leaves a mark, so its place in the list shows in
            // the name.
            if (it->value == nullptr) {
                text += "X";
            } else if (it->kind == 2) {
                // Kind 2 is a type argument. The length of its text goes in front, which shows
                // where the type ends and the next argument begins.
                const std::string type =
                    VerbalizeType(static_cast<TypeElem *>(it->value), false, false, false);
                static char Buf[40];
                std::snprintf(Buf, sizeof Buf, "t%d", int(type.size()));
                text += Buf + type;
            } else {
                text += valueText(static_cast<Node *>(it->value));
            }
        }
    }
    return find_in_hash(text.c_str(), true);
}

// An earlier declaration of a function (template): a function of another kind than a function,
// a class, an enumeration or an access declaration of a function conflicts (683) and the walk
// goes on. A specialisation or explicit instantiation finds its template by deduction against
// each function template and partial ordering among the instances deduced; without one, the
// first function met is the answer.
SmallObject *TemplateFindSameFunction(BlockTables *scope, TypeElem *type, ObModeE kind, XSYM *name,
                                      SmallObject *params, Node *explicitArgs, SmallObject *context,
                                      bool deduce, bool &exact, int ctorKind) {
    // The flag becomes true only for a matching declaration or a specialisation chosen by partial
    // ordering. A result returned with exact false may be just the first function of that name.
    exact = false;
    // Deduction is used when explicit arguments are given, or when the caller asks for it and
    // there is no template parameter list. A declaration with its own list is compared directly
    // instead.
    const bool deduction = explicitArgs != nullptr || (deduce && params == nullptr);
    const bool templatesOnly = params != nullptr || explicitArgs != nullptr;
    SmallObject *fallback = nullptr;
    ObjectsByCreation deduced;
    // A function declared first as a friend, hidden from ordinary lookup, is declared all the
    // same: a later declaration of it is a redeclaration.
    for (SmallObject *c = FindInScopeInt(scope, nullptr, name, 0, true, false); c != nullptr;
         c = FindInScopeInt(scope, c, name, 0, true, false)) {
        TypeElem *ct = getType(c);
        if (isFunctionKind(c) && ct != nullptr && NUM(ct, true) == TT_FUNC) {
            // The fallback is recorded before any filter, so it can be a function that the checks
            // below reject.
            if (fallback == nullptr)
                fallback = c;
            const bool cTemplate = isTemplate(c);
            if (templatesOnly && !cTemplate)
                continue;
            // An ordinary function is compared directly even during deduction. With no explicit
            // arguments, an equal one is returned at once, ahead of any instances already deduced.
            if (!deduction || !cTemplate) {
                if (!EQFunctions(kind, type, ct, params, cTemplate ? getTmplPar(c) : nullptr, true))
                    continue;
                // A member function of equal type but another constructor or destructor kind is
                // still returned, only with exact false.
                exact = kind != ObFunMemb || ctorKind == getCtorDtor(c);
                return c;
            }
            // Candidates are only collected here, since the choice needs all of them; a template
            // whose deduction fails adds nothing.
            if (SmallObject *inst = specDeduction(c, context, explicitArgs, ct, type))
                deduced.insert(inst);
            continue;
        }
        if (c->kind == ObClass || c->kind == ObEnum)
            continue;
        if (c->kind == ObAcc && isFunctionKind(PassAccmods(c)))
            continue;
        MakeError(errorConflictingDeclaration, nullptr, name != nullptr ? name->text : "");
    }
    // If partial ordering yields no best candidate, exact stays false and the first function met
    // is returned.
    if (deduction && !deduced.empty())
        if (SmallObject *best = PartialOrdering(&deduced, explicitArgs, -1, false)) {
            exact = true;
            return best;
        }
    return fallback;
}

} // namespace QOR::FEC
