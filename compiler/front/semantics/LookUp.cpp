// Name lookup in one block, in classes and their bases, in namespaces and through the display.

#include "compiler/front/semantics/LookUp.h"

#include "compiler/front/lexer/Words.h"

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/base/kernel/FrontEndServices.h"
#include "compiler/front/semantics/Neighbours.h"
#include "compiler/front/semantics/ParserServices.h"
#include "compiler/front/semantics/Table.h"
#include "compiler/tree/BlockTables.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/Ident.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TypeChains.h"
#include "compiler/tree/TypeQueries.h"

#include <algorithm>
#include <cstring>

namespace QOR::FEC {

using namespace IRI;

// Verdict of the latest CheckResult, except that a constructor or destructor met while looking for
// a class name leaves it untouched. collectMembers and FindId zero it before a scan, so FindId can
// read V_STOP after a class scope that yielded no member.
int LastCheckResult = 0;
// The two candidates of the last ambiguity, written together before a lookup answers out = 2. They
// mean something only after such an answer, and the next ambiguity overwrites them.
SmallObject *ambObject1 = nullptr;
SmallObject *ambObject2 = nullptr;
// At 0 or 1, FindInScope replaces an access declaration by the declaration it leads to. At the
// default 2 the access declaration itself is returned and the caller must use PassAccmods.
int stop_accmod = 2;

namespace {

SmallObject *originTypedef = nullptr;
// Rewritten for each candidate that CheckResult is asked to record, even one it turns down, so
// after a scan it may hold a later object than the result. FindMemberInt therefore sets it again
// from the member it chose.
SmallObject *originAccmod = nullptr;
// While this is false, FindInScopeInt passes over template parameters. FindId turns it on for its
// own search with a sentinel.
bool bTemplParsVisible = false;

// Bases deeper than this are a damaged class graph, not a program.
constexpr int MAX_BASE_DEPTH = 256;

// The assignment operator's name, "operator =" as the operator tables intern it.
bool isAssignName(XSYM *name) {
    return name != nullptr &&
           (name == NameAssign || (name->text != nullptr && std::strcmp(name->text, "=") == 0));
}

bool isClassOrEnum(SmallObject *o) { return o->kind == ObClass || o->kind == ObEnum; }

bool isCtorOrDtor(SmallObject *o) {
    return o->kind == ObFunMemb && (getFunMembCtorDtor(o) == 1 || getFunMembCtorDtor(o) == 2);
}

// The class a typedef names, or null.
SmallObject *typedefClass(SmallObject *typedefObject) {
    TypeElem *type = getTypedefType(typedefObject);
    if (type == nullptr || NUM(type, true) != TT_CLASS)
        return nullptr;
    SmallObject *cls = OBJ(type);
    return cls != nullptr ? getClassReal(cls) : nullptr;
}

SmallObject *typedefEnum(SmallObject *typedefObject) {
    TypeElem *type = getTypedefType(typedefObject);
    return type != nullptr && NUM(type, true) == TT_ENUM ? OBJ(type) : nullptr;
}

// The verdicts of the kinds that look for a class or enumeration name (2 and 5).
int classNameVerdict(SmallObject *&object, SmallObject *o, int kind, bool record, bool &keepLast) {
    // A qualifier may also be a namespace, and an enumeration when the feature is on. Without the
    // feature an enumeration answers V_STOP rather than being passed over, so it still hides an
    // outer class of the same name.
    if (kind == SK_QUALIFIER) {
        if (o->kind == ObEnum)
            return getFeature(featureEnumQualifiers) ? V_ACCEPT : V_STOP;
        if (o->kind == ObNamsp)
            return V_ACCEPT;
        if (o->kind == ObTypedef && getFeature(featureEnumQualifiers)) {
            if (SmallObject *en = typedefEnum(o)) {
                if (record) {
                    originTypedef = o;
                    // object is a reference to the caller's candidate, so this assignment makes
                    // FindInScope return the enumeration instead of the typedef.
                    object = en;
                }
                return V_ACCEPT;
            }
        }
    }
    if (isClassOrEnum(o))
        return V_ACCEPT;
    if (o->kind == ObTypedef) {
        // Asked before the type is examined, because a type parameter may stand for a class that
        // is known only after instantiation.
        if (isTemplateTypeParameter(o))
            return V_ACCEPT;
        TypeElem *type = getTypedefType(o);
        if (type == nullptr)
            return V_STOP;
        TypeTag tag = NUM(type, true);
        if (tag == TT_CLASS) {
            if (record) {
                originTypedef = o;
                object = typedefClass(o);
            }
            return V_ACCEPT;
        }
        // Template-dependent types are accepted since they may turn out to be classes. For a
        // typedef of int the answer is V_STOP: the name is found, names no class, and must not be
        // sought further out.
        return tag == TT_TEMPL_PAR || tag == TT_QUAL || tag == TT_INST ? V_ACCEPT : V_STOP;
    }
    // A constructor shares the name of its class. Passing over it must not wipe the verdict of an
    // earlier candidate, hence keepLast.
    if (isCtorOrDtor(o)) {
        keepLast = true;
        return V_OTHER_KIND;
    }
    // PassAccmods has already run, so an access declaration seen here has no origin to follow. It
    // can name a class only through a type of its own.
    if (o->kind == ObAcc)
        return getAccType(o) != nullptr ? V_ACCEPT : V_OTHER_KIND;
    return V_OTHER_KIND;
}

// The class a base entry of a class block names for member lookup, or null when the entry is
// to be passed over; *stop is set when the entry ends the visit of the bases.
SmallObject *baseForLookup(SmallObject *entry, bool *stop) {
    *stop = false;
    if (entry == nullptr) {
        *stop = true;
        return nullptr;
    }
    SmallObject *base = entry;
    // A stub stands for a base that is not a plain class object. It is passed over, without ending
    // the visit, unless its type leads to a class, directly or through a template parameter whose
    // type is already a class.
    if (entry->kind == ObBaseStub) {
        if (!getFeature(featureUnknownTemplateNames))
            return nullptr;
        TypeElem *type = getBaseStubType(entry);
        if (type == nullptr || NUM(type, true) == TT_QUAL)
            return nullptr;
        base = OBJ(type);
        if (base == nullptr)
            return nullptr;
        if (isTemplateParameter(base)) {
            TypeElem *parType = getType(base);
            if (parType == nullptr || NUM(parType, true) != TT_CLASS)
                return nullptr;
            base = OBJ(parType);
        }
    }
    // The bases are read from the first slots of the class block, so an entry there that is
    // neither a stub nor a class shows that there are no more bases to visit.
    if (base == nullptr || base->kind != ObClass) {
        *stop = true;
        return nullptr;
    }
    return base;
}

// Searches one class block and descends into the bases only when the name is not there, so a
// member hides those of the same name in its own bases. Each base is a separate branch: with D :
// B, C and x in both B and C, the set receives both and FindMemberInt has to decide.
void collectMembers(BlockTables *block, XSYM *name, int kind, MemberSet &set, bool record,
                    int depth) {
    LastCheckResult = 0;
    if (SmallObject *r = FindInScope(block, name, kind, record, false, true, false)) {
        // The recorded origin belongs to this member only when it names it: the scan may have
        // recorded a later candidate it passed over.
        SmallObject *origin =
            record && originAccmod != nullptr && PassAccmods(originAccmod) == PassAccmods(r)
                ? originAccmod
                : nullptr;
        set.insert(r, block, origin);
        return;
    }
    SmallObject *cls = GetOwner(block);
    if (cls == nullptr || cls->kind != ObClass || depth >= MAX_BASE_DEPTH)
        return;
    int bases = getClassNumBase(cls);
    for (int i = 0; i < bases && i < GiveBlockSize(block); ++i) {
        bool stop = false;
        SmallObject *base = baseForLookup(GiveObjectByNum(i, block), &stop);
        if (stop)
            break;
        if (base == nullptr)
            continue;
        // True means that the name is that of the base itself, already entered in the set, so the
        // members of the base are not searched. Under SK_ANY the class is entered but the answer
        // is false, and the search goes on into the base.
        if (TryInjected(name, base, kind, set, block))
            continue;
        if (BlockTables *baseBlock = getClassLocals(getClassReal(base)))
            collectMembers(baseBlock, name, kind, set, record, depth + 1);
    }
}

// The class that owns a member candidate, for dominance.
SmallObject *ownerClass(SmallObject *member) {
    // A quasi-injected class counts as its own owner: its name belongs to the scope of the class
    // itself, and dominance has to compare that class.
    if (member->kind == ObClass && getClassQuasiInjected(member))
        return member;
    return getMembOwner(member);
}

// Adds r2, found in a nominated namespace, to the result r of a namespace search: functions
// are gathered as overloads; other names of different entities are ambiguous. Answers false on
// an ambiguity.
bool combineNominated(SmallObject *&r, SmallObject *r2, bool passAccess,
                      TTTVector<SmallObject *> *functions) {
    // The first find becomes the result and is not put in the list. An empty list therefore means
    // that r stands alone.
    if (r == nullptr) {
        r = r2;
        return true;
    }
    SmallObject *a = passAccess ? PassAccmods(r) : r;
    SmallObject *b = passAccess ? PassAccmods(r2) : r2;
    if (a->kind == ObFun && b->kind == ObFun) {
        // The earlier result enters the list only when a second function turns up. With f1, f2 and
        // f3 found in turn, the list goes from empty to f1, f2 and then to f1, f2, f3, while r
        // stays f1.
        if (functions != nullptr) {
            if (functions->empty())
                functions->push_back(r);
            functions->push_back(r2);
        }
        return true;
    }
    // One entity reached by two paths is no conflict, and r keeps the first find.
    if (sameNamespaceObject(a, b))
        return true;
    ambObject1 = r;
    ambObject2 = r2;
    return false;
}

void reportUnknown(SmallObject *scope, XSYM *name, Node *node) {
    if (scope == Display[0]) {
        MakeError(errorUnknownGlobalName, node, name->text);
    } else {
        std::string text = objectName(scope);
        MakeError(errorNotAMember, node, name->text, text.c_str());
    }
}

// Gathers a match from the block and from each namespace it nominates, directly or through others,
// without stopping at a find and without judging ambiguity.
void findInNamespaces(BlockTables *block, XSYM *name, int kind, TTTVector<SmallObject *> *functions,
                      int depth) {
    if (block == nullptr || depth >= MAX_BASE_DEPTH)
        return;
    if (SmallObject *r = FindInScope(block, name, kind, true, false, true, false))
        if (functions != nullptr)
            functions->push_back(r);
    for (int i = 1; i <= GiveNamespaceNum(block); ++i) {
        bool isInline = false;
        SmallObject *ns = GiveNamespace(block, i, &isInline);
        if (ns == nullptr)
            continue;
        // The slot is emptied while its namespace is searched, so namespaces that nominate each
        // other do not recurse for ever. If A nominates B and B nominates A, A is entered once
        // more from B but finds its slot empty. A's match is then in the list twice.
        SetNamespace(block, i, nullptr);
        findInNamespaces(getBlock(ns), name, kind, functions, depth + 1);
        SetNamespace(block, i, ns);
    }
}

} // namespace

void MemberSet::insert(SmallObject *object, BlockTables *block, SmallObject *origin) {
    // A member reached through two paths, such as a shared base, counts once and keeps the origin
    // of its first insertion.
    for (const Item &item : items_)
        if (item.object == object)
            return;
    // Stays -1 when the object does not lie in the block itself, as can happen with a class
    // entered under the block of a class derived from it. Such an item sorts before the others of
    // that block.
    int32_t slot = -1;
    for (int i = 0; block != nullptr && i < GiveBlockSize(block); ++i)
        if (GiveObjectByNum(i, block) == object) {
            slot = i;
            break;
        }
    items_.push_back({object, origin != nullptr ? origin : object,
                      block != nullptr ? GiveUnique(block) : 0, slot});
}

void MemberSet::erase(size_t i) { items_.erase(items_.begin() + static_cast<ptrdiff_t>(i)); }

// Orders the items by block number and then by declaration slot, so the choice of the first item
// in FindMemberInt does not depend on the path by which the bases were visited. Items with equal
// keys keep their insertion order.
void MemberSet::sort() {
    std::stable_sort(items_.begin(), items_.end(), [](const Item &a, const Item &b) {
        return a.blockNumber != b.blockNumber ? a.blockNumber < b.blockNumber : a.slot < b.slot;
    });
}

// For a caller that runs another lookup before it reports an ambiguity, since that lookup may
// overwrite the pair.
void saveAmbigInfo(AmbigInfo &info) { info = {ambObject1, ambObject2}; }
void restoreAmbigInfo(const AmbigInfo &info) {
    ambObject1 = info.first;
    ambObject2 = info.second;
}
SmallObject *getOriginTypedef() { return originTypedef; }
SmallObject *getOriginAccmod() { return originAccmod; }
void clearOriginTypedef() {
    originTypedef = nullptr;
    originAccmod = nullptr;
}
void setAccStop(int n) { stop_accmod = n; }
bool GetTemplParsVisible() { return bTemplParsVisible; }
void SetTemplParsVisible(bool on) { bTemplParsVisible = on; }

void InitLookUp() {
    LastCheckResult = 0;
    ambObject1 = nullptr;
    ambObject2 = nullptr;
    stop_accmod = 2;
    originTypedef = nullptr;
    originAccmod = nullptr;
}

// Distinct symbols with the same spelling count as equal. Two null names are equal too, so a
// caller for whom null means no name must test for it first.
bool sameName(XSYM *a, XSYM *b) {
    return a == b || (a != nullptr && b != nullptr && a->text != nullptr && b->text != nullptr &&
                      std::strcmp(a->text, b->text) == 0);
}

// Follows a chain of access declarations to the declaration behind it. If the chain breaks, the
// last access declaration is returned, so the result can still be of kind ObAcc. The depth limit
// ends a chain that runs in a circle.
SmallObject *PassAccmods(SmallObject *object) {
    for (int depth = 0; object != nullptr && object->kind == ObAcc && depth < MAX_BASE_DEPTH;
         ++depth) {
        SmallObject *origin = getAccOrigin(object);
        if (origin == nullptr)
            break;
        object = origin;
    }
    return object;
}

// Returns the next visible object of the name after start, or the first when start is null;
// passing each result back as start walks all candidates. skipMode 1 passes over generated
// members, constructors and destructors, 2 only generated members, and 0 none of them. No kind is
// checked here.
SmallObject *FindInScopeInt(BlockTables *block, SmallObject *start, XSYM *name, int skipMode,
                            bool allowFromInner, bool skipAccess) {
    if (name == nullptr || block == nullptr)
        return nullptr;
    for (SmallObject *c = PreSearch(name, start, block); c != nullptr; c = c->hashChain) {
        if (c->kind == ObFunMemb && skipMode == 2 && getFunMembGenerated(c))
            continue;
        if (c->kind == ObFunMemb && skipMode == 1 && (getFunMembGenerated(c) || isCtorOrDtor(c)))
            continue;
        if (getObHidden(c) != nullptr)
            continue;
        if (skipAccess && c->kind == ObAcc)
            continue;
        if (!bTemplParsVisible && isTemplateParameter(c))
            continue;
        if (!allowFromInner && getFromInner(c))
            continue;
        return c;
    }
    return nullptr;
}

SmallObject *FindInScope(BlockTables *block, XSYM *name, int kind, bool record, bool allowFromInner,
                         bool skipCtorDtor, bool skipAccess) {
    if (name == nullptr)
        return nullptr;
    // The assignment operator is exempt from skipping because a class may have only the generated
    // one, and that one must still be found.
    int skipMode = skipCtorDtor && !isAssignName(name) ? 1 : 0;
    SmallObject *alone = nullptr;
    for (SmallObject *c =
             FindInScopeInt(block, nullptr, name, skipMode, allowFromInner, skipAccess);
         c != nullptr; c = FindInScopeInt(block, c, name, skipMode, allowFromInner, skipAccess)) {
        SmallObject *candidate = c->kind == ObAcc && stop_accmod <= 1 ? PassAccmods(c) : c;
        int verdict = CheckResult(candidate, kind, record);
        // A V_STOP candidate is returned as well, so a non-null result is not always of the kind
        // asked for. Callers that care test its kind or its verdict.
        if (verdict == V_ACCEPT || verdict == V_STOP)
            return candidate;
        // Kept until the scan ends. With a struct stat and a function stat in one block, SK_ANY
        // gives the function in whichever order they are met, and the struct only if nothing else
        // has the name.
        if (verdict == V_IF_ALONE && alone == nullptr)
            alone = candidate;
    }
    return alone;
}

// Judges the declaration behind any access declarations. V_ACCEPT and V_STOP end a scan,
// V_IF_ALONE holds the candidate in reserve, and the other verdicts let the scan go on. With
// record set it notes the origins, and for the class kinds it may replace object by the class or
// enumeration that a typedef names.
int CheckResult(SmallObject *&object, int kind, bool record) {
    if (record)
        originAccmod = object;
    SmallObject *o = PassAccmods(object);
    bool keepLast = false;
    int verdict;
    switch (kind) {
    case SK_ANY:
        verdict = o->kind == ObLabel ? V_REJECT : isClassOrEnum(o) ? V_IF_ALONE : V_ACCEPT;
        break;
    case SK_ORDINARY:
        verdict = o->kind == ObLabel || isClassOrEnum(o) ? V_OTHER_KIND : V_ACCEPT;
        break;
    case SK_CLASS:
    case SK_QUALIFIER:
        verdict = classNameVerdict(object, o, kind, record, keepLast);
        break;
    case SK_CLASS_ONLY:
        // A typedef does not satisfy this kind, but it ends the scan because it occupies the name
        // in this scope.
        verdict = o->kind == ObTypedef ? V_STOP : isClassOrEnum(o) ? V_ACCEPT : V_OTHER_KIND;
        break;
    case SK_LABEL:
        verdict = o->kind == ObLabel ? V_ACCEPT : V_OTHER_KIND;
        break;
    case SK_ENUM:
        verdict = o->kind == ObEnum ? V_ACCEPT : o->kind == ObTypedef ? V_STOP : V_OTHER_KIND;
        break;
    default:
        verdict = V_REJECT;
        break;
    }
    if (!keepLast)
        LastCheckResult = verdict;
    return verdict;
}

// Makes no call to CheckResult, so LastCheckResult and the recorded origins are left as they were.
SmallObject *FindAnyInScope(BlockTables *block, XSYM *name) {
    return FindInScopeInt(block, nullptr, name, 1, false, false);
}

// Considers only ObFun objects. Member functions have the kind ObFunMemb and are passed over.
SmallObject *FindFunctionInScope(BlockTables *block, XSYM *name) {
    int skipMode = isAssignName(name) ? 0 : 1;
    for (SmallObject *c = FindInScopeInt(block, nullptr, name, skipMode, false, false);
         c != nullptr; c = FindInScopeInt(block, c, name, skipMode, false, false))
        if (c->kind == ObFun)
            return c;
    return nullptr;
}

void FindMemberIntSet(BlockTables *block, XSYM *name, int kind, MemberSet &set, bool record) {
    collectMembers(block, name, kind, set, record, 0);
}

// Treats the name of a base class as if it were declared in that base. The item is filed under
// where, the block of the deriving class, which gives it its place in the sorted set.
bool TryInjected(XSYM *name, SmallObject *base, int kind, MemberSet &set, BlockTables *where) {
    if (getFeature(featureNoInjectedBaseNames) ||
        (getFeature(featureNoInjectedTemplateBaseNames) && templateOfClass(base) != nullptr))
        return false;
    SmallObject *real = getClassReal(base);
    const char *own = getObIdent(real);
    if (own == nullptr || name == nullptr || std::strcmp(own, name->text) != 0)
        return false;
    // Called without recording, so that the base does not replace the origin noted for a real
    // member.
    int verdict = CheckResult(base, kind, false);
    if (verdict == V_ACCEPT || verdict == V_STOP || verdict == V_IF_ALONE)
        set.insert(real, where);
    return verdict == V_ACCEPT;
}

// Answers 1 when m2 hides m1, because the class of m2 derives from that of m1, -1 for the reverse,
// and 0 when neither hides the other. The caller drops the hidden one.
int member_domination(SmallObject *m1, SmallObject *m2, SmallObject *lookupClass) {
    SmallObject *c1 = ownerClass(m1);
    SmallObject *c2 = ownerClass(m2);
    if (c1 == nullptr || c2 == nullptr)
        return 0;
    int answer;
    SmallObject *base;
    SmallObject *derived;
    if (isBaseOf(c1, c2)) {
        answer = 1;
        base = c1;
        derived = c2;
    } else if (isBaseOf(c2, c1)) {
        answer = -1;
        base = c2;
        derived = c1;
    } else {
        return 0;
    }
    // Hiding holds only if the base looks the same from the lookup class as from the derived
    // class. With B : A, C : A and D : B, C without virtual bases, D has two A parts and B has
    // one, so B::f does not hide the A::f reached through C.
    return baseUnambiguity(lookupClass, base) == baseUnambiguity(derived, base) ? answer : 0;
}

SmallObject *ChangeResult(SmallObject *object, int kind) {
    if (originAccmod == nullptr)
        originAccmod = object;
    // Set to the object as passed in, before it is resolved, even when it is no typedef.
    originTypedef = object;
    SmallObject *r = PassAccmods(object);
    if (r != nullptr && r->kind == ObTypedef) {
        if (kind == SK_CLASS || kind == SK_QUALIFIER)
            if (SmallObject *cls = typedefClass(r))
                return cls;
        if (kind == SK_QUALIFIER && getFeature(featureEnumQualifiers))
            if (SmallObject *en = typedefEnum(r))
                return en;
    }
    return r;
}

// Collects the candidates, drops the hidden ones and settles what remains. out is 2 only for a
// real ambiguity, with ambObject1 and ambObject2 set. When nothing is found the answer is null
// with out 1, so a caller must read out to tell the two apart.
SmallObject *FindMemberInt(BlockTables *block, XSYM *name, int kind, int &out,
                           bool ambiguityAllowed, bool change) {
    out = 1;
    if (block == nullptr)
        return nullptr;
    MemberSet set;
    FindMemberIntSet(block, name, kind, set, true);
    set.sort();
    if (set.empty())
        return nullptr;
    SmallObject *result = nullptr;
    size_t chosen = 0;
    if (set.size() > 1) {
        SmallObject *lookupClass = GetOwner(block);
        // Erasing shifts the indexes, so the pairs are compared afresh after each removal. Every
        // further round has one item fewer, which makes the loop end.
        for (bool changed = true; changed && set.size() > 1;) {
            changed = false;
            for (size_t x = 1; x < set.size() && !changed; ++x)
                for (size_t y = 0; y < x && !changed; ++y) {
                    int d = member_domination(set[x], set[y], lookupClass);
                    if (d != 0) {
                        set.erase(d == 1 ? x : y);
                        changed = true;
                    }
                }
        }
    }
    if (set.size() > 1) {
        SmallObject *first = set[0];
        // For a class made from a template this is the template. Different instances of one
        // template found in several bases can then be answered by the template they share.
        SmallObject *noted = first->kind == ObClass ? templateOfClass(first) : nullptr;
        bool allSame = true;
        bool sameTemplate = noted != nullptr;
        for (size_t i = 1; i < set.size(); ++i) {
            if (sameObject(first, set[i]))
                continue;
            allSame = false;
            SmallObject *t = set[i]->kind == ObClass ? templateOfClass(set[i]) : nullptr;
            if (t == nullptr || !sameClass(t, noted))
                sameTemplate = false;
        }
        if (allSame) {
            result = noted != nullptr ? noted : first;
            // An index past the end says that the result is not an item of the set, so
            // originAccmod is not replaced below.
            if (noted != nullptr)
                chosen = set.size();
        } else if (sameTemplate) {
            if (!ambiguityAllowed)
                return nullptr;
            result = noted;
            chosen = set.size();
        } else {
            // Last chance before an ambiguity: the items may be separate access declarations of
            // one declaration, as when B and C each re-declare A::x and D derives from both. The
            // first is then returned as it stands, without ChangeResult even if change is set.
            SmallObject *declaration = PassAccmods(first);
            for (size_t i = 1; i < set.size(); ++i)
                if (PassAccmods(set[i]) != declaration) {
                    ambObject1 = first;
                    ambObject2 = set[i];
                    out = 2;
                    return nullptr;
                }
            ambObject1 = nullptr;
            originAccmod = set.origin(0);
            return first;
        }
    } else {
        result = set[0];
    }
    // The origin of the lookup is the member chosen (the access declaration it came through),
    // not the last candidate the scan of the bases looked at.
    if (chosen < set.size())
        originAccmod = set.origin(chosen);
    return change ? ChangeResult(result, kind) : result;
}

// The reporting form of the member lookup: an ambiguity or an unknown name gives an error, and a
// null name gives null silently.
SmallObject *FindMember(SmallObject *cls, XSYM *name, Node *node, bool ambiguityAllowed,
                        bool change, int kind) {
    int out = 1;
    SmallObject *r = FindMemberInt(getBlock(cls), name, kind, out, ambiguityAllowed, change);
    if (r != nullptr || name == nullptr)
        return r;
    if (out != 1)
        AmbiguityError(true, node);
    else if (cls == Display[0] || !(getFeature(featureQuietOwnMembers) && cls == CurrentClass() &&
                                    !parserQueries.inExpr()))
        reportUnknown(cls, name, node);
    return nullptr;
}

// Reports nothing: the caller learns of an ambiguity from out, which may be null if it does not
// care.
SmallObject *FindMemberPrev(SmallObject *cls, XSYM *name, int *out, bool ambiguityAllowed, int kind,
                            bool change) {
    int o = 1;
    SmallObject *r = FindMemberInt(getBlock(cls), name, kind, o, ambiguityAllowed, change);
    if (out != nullptr)
        *out = o;
    return r;
}

SmallObject *FindMemberOrCtor(SmallObject *cls, XSYM *name, int *out, bool ambiguityAllowed,
                              int kind, bool change) {
    const char *own = getObIdent(getClassReal(cls));
    if (name == nullptr || own == nullptr || std::strcmp(own, name->text) != 0)
        return FindMemberPrev(cls, name, out, ambiguityAllowed, kind, change);
    // The value 0 tells the caller that the name was that of the class, so constructors were
    // sought. Only this class's own block is searched, as constructors are not taken from bases,
    // and generated ones are skipped, so the result can be null.
    if (out != nullptr)
        *out = 0;
    return FindInScopeInt(getBlock(cls), nullptr, name, 2, false, false);
}

// raw receives the member as the lookup chose it, before ChangeResult resolves access declarations
// and typedefs.
SmallObject *FindInnerClass(SmallObject *cls, XSYM *name, bool ambiguityAllowed,
                            SmallObject **raw) {
    int out = 1;
    SmallObject *r = FindMemberInt(getBlock(cls), name, SK_CLASS, out, ambiguityAllowed, false);
    if (raw != nullptr)
        *raw = r;
    return r != nullptr ? ChangeResult(r, SK_CLASS) : nullptr;
}

SmallObject *CurrentClassName(XSYM *name) {
    SmallObject *top = DisplayTop();
    SmallObject *under = DisplayUnder();
    if (!ClassBody() || under == nullptr || !sameName(name, ClassOriginName(top)))
        return nullptr;
    // The class is looked up by name in the scope just below it on the display. SK_CLASS_ONLY can
    // also return a typedef, through V_STOP, which is why the kind is tested afterwards.
    SmallObject *r = FindInScope(getBlock(under), name, SK_CLASS_ONLY, true, false, true, false);
    return r != nullptr && r->kind == ObClass ? r : nullptr;
}

// A selection on an object of no class type has no class to name (null).
XSYM *ClassOriginName(SmallObject *cls) {
    SmallObject *origin = ClassOrigin(cls);
    return origin != nullptr ? getObXIdent(origin) : nullptr;
}

// Gives the template for a class made from one and the argument itself otherwise, including null
// and objects that are no class. Comparing names through it lets the plain template name match
// inside an instance.
SmallObject *ClassOrigin(SmallObject *cls) {
    SmallObject *origin = cls != nullptr && cls->kind == ObClass ? templateOfClass(cls) : nullptr;
    return origin != nullptr ? origin : cls;
}

SmallObject *FindEnumConstInEnum(XSYM *name, SmallObject *enumeration) {
    int count = 0;
    // The count bounds the walk, so a chain that loops back on itself still ends.
    for (SmallObject *e = getEnumFirst(enumeration); e != nullptr && count < (1 << 24);
         e = getEnumConstNext(e), ++count)
        if (sameName(getObXIdent(e), name))
            return e;
    return nullptr;
}

bool sameNamespaceObject(SmallObject *a, SmallObject *b) {
    if (sameObject(a, b))
        return true;
    // Declarations with C linkage and the same name denote one entity even in different
    // namespaces, so finding both is no ambiguity.
    return a->kind == b->kind && getLinkage(a) == LK_C && getLinkage(b) == LK_C &&
           sameName(getObXIdent(a), getObXIdent(b));
}

// Qualified lookup in a namespace: its own names come first, and ordinary nominated namespaces are
// searched only if those give nothing. foundBefore carries a find from the enclosing call down, so
// directives inside an inline namespace are not followed either.
SmallObject *FindInOrdinalBlockInt(BlockTables *block, XSYM *name, int kind, int &out,
                                   TTTVector<SmallObject *> *functions, bool foundBefore,
                                   bool skipAccess) {
    out = 1;
    if (block == nullptr || name == nullptr)
        return nullptr;
    SmallObject *r = FindInScope(block, name, kind, true, false, true, skipAccess);
    // Fixed before the loop on purpose: a find in one nominated namespace must not keep the next
    // from being searched, or a conflict between them would go unseen. Inline namespaces are
    // searched even when stop is true, since their names belong to this one and may add overloads.
    bool stop = r != nullptr || foundBefore;
    for (int i = 1; i <= GiveNamespaceNum(block); ++i) {
        bool isInline = false;
        SmallObject *ns = GiveNamespace(block, i, &isInline);
        if (ns == nullptr || (!isInline && stop))
            continue;
        SetNamespace(block, i, nullptr);
        int innerOut = 1;
        SmallObject *r2 =
            FindInOrdinalBlockInt(getBlock(ns), name, kind, innerOut, functions, stop, skipAccess);
        // Restored before the result is examined, because the ambiguity branches below return at
        // once and would otherwise leave the namespace detached.
        SetNamespace(block, i, ns);
        if (r2 != nullptr) {
            if (!combineNominated(r, r2, stop_accmod <= 1, functions)) {
                out = 2;
                return nullptr;
            }
        } else if (innerOut == 2) {
            out = 2;
            return nullptr;
        }
    }
    out = 1;
    return r;
}

SmallObject *FindInOrdinalBlock(SmallObject *ns, XSYM *name, int kind,
                                TTTVector<SmallObject *> *functions, bool skipAccess) {
    int out = 1;
    SmallObject *r =
        FindInOrdinalBlockInt(getBlock(ns), name, kind, out, functions, skipAccess, skipAccess);
    if (r == nullptr && name != nullptr) {
        if (out != 1)
            AmbiguityError(true, nullptr);
        else
            reportUnknown(ns, name, nullptr);
    }
    return r;
}

// Reports an unknown name but not an ambiguity, which is left to the caller through out.
SmallObject *FindInOrdinalBlockAver(SmallObject *ns, XSYM *name, int kind,
                                    TTTVector<SmallObject *> *functions, int *out) {
    int o = 1;
    SmallObject *r = FindInOrdinalBlockInt(getBlock(ns), name, kind, o, functions, false, false);
    if (out != nullptr)
        *out = o;
    if (r == nullptr && name != nullptr && o == 1)
        reportUnknown(ns, name, nullptr);
    return r;
}

// The silent form: both a miss and an ambiguity are left to the caller.
SmallObject *FindInOrdinalBlockPrev(SmallObject *ns, XSYM *name, int kind,
                                    TTTVector<SmallObject *> *functions, int *out) {
    int o = 1;
    SmallObject *r = FindInOrdinalBlockInt(getBlock(ns), name, kind, o, functions, false, false);
    if (out != nullptr)
        *out = o;
    return r;
}

void FindInOrdinalBlockSet(SmallObject *ns, XSYM *name, int kind,
                           TTTVector<SmallObject *> *functions) {
    findInNamespaces(getBlock(ns), name, kind, functions, 0);
}

// Searches one level of the display for an unqualified name. Names of the nominated namespaces
// rank equally with the scope's own, so an own x and a different nominated x conflict. The
// namespaces are not followed further, so nominated must already list all that apply.
SmallObject *FindInOrdinalBlockInt1(BlockTables *block, XSYM *name, int kind, int &out,
                                    const TTTVector<SmallObject *> &nominated,
                                    TTTVector<SmallObject *> *functions) {
    out = 1;
    SmallObject *r = FindInScope(block, name, kind, true, false, true, false);
    // The list describes one level only, so whatever an inner level gathered is dropped.
    if (functions != nullptr)
        functions->clear();
    for (SmallObject *ns : nominated) {
        SmallObject *r2 = FindInScope(getBlock(ns), name, kind, true, false, true, false);
        if (r2 != nullptr && !combineNominated(r, r2, true, functions)) {
            out = 2;
            return nullptr;
        }
    }
    return r;
}

// Unqualified lookup from the innermost display level outwards, ending at the first level that
// settles the name. out is 2 when null means an ambiguity and 1 otherwise. The function itself
// reports only the use of an enclosing function's local variable.
SmallObject *FindId(XSYM *name, int kind, int &out, bool ambiguityAllowed,
                    TTTVector<SmallObject *> *functions, bool checkLocal, SmallObject **classOut) {
    TemplParsVisibleSentinel visible(true);
    bool skipClasses = kind == SK_NO_CLASSES || getFeature(featureNoClassScopeLookup);
    if (kind == SK_NO_CLASSES)
        kind = SK_ORDINARY;
    if (classOut != nullptr)
        *classOut = nullptr;
    if (name == nullptr) {
        out = 1;
        return nullptr;
    }
    // Must come before the loop, which reads the nominated namespaces of each level from
    // nsDisplay.
    fillNamespaceDisplay(Level);
    bool passedClass = false;
    SmallObject *result = nullptr;
    for (int level = Level; level >= 0 && result == nullptr; --level) {
        SmallObject *scope = Display[level];
        BlockTables *block = getBlock(scope);
        LastCheckResult = 0;
        if (scope->kind != ObClass) {
            int o = 1;
            result = FindInOrdinalBlockInt1(block, name, kind, o, (*nsDisplay)[level], functions);
            if (result == nullptr && o == 2) {
                out = 2;
                return nullptr;
            }
            // A result set here ends the loop through its condition; otherwise the next outer
            // level is tried.
            continue;
        }
        if (skipClasses)
            continue;
        // Names the last class scope searched, even if the name is then found outside it, so it is
        // not proof that the result is a member.
        if (classOut != nullptr)
            *classOut = scope;
        // Inside a class its own name means the class itself, ahead of any member. In an instance
        // the template's name matches and the answer is the instance, not the template.
        if ((kind == SK_ANY || kind == SK_CLASS || kind == SK_CLASS_ONLY || kind == SK_QUALIFIER) &&
            sameName(name, ClassOriginName(scope))) {
            out = 1;
            result = scope;
            break;
        }
        int o = 1;
        SmallObject *m = nullptr;
        bool classify = true;
        if (kind == SK_ANY || kind == SK_CLASS) {
            if (kind == SK_ANY) {
                int o0 = 1;
                // Run only to detect an ambiguity across all kinds. Its result is dropped, because
                // the split search below prefers ordinary names to classes.
                if (FindMemberInt(block, name, SK_ANY, o0, ambiguityAllowed, true) == nullptr &&
                    o0 == 2) {
                    out = 2;
                    return nullptr;
                }
            }
            m = FindMemberInt(block, name, SK_ORDINARY, o, ambiguityAllowed, true);
            if (m != nullptr) {
                SmallObject *owner = getMembOwner(m);
                out = 1;
                // A member found in a class that itself bears the name gives way to that class.
                if (owner != nullptr && owner->kind == ObClass &&
                    sameName(ClassOriginName(owner), name))
                    return owner;
                // The member has passed the SK_ORDINARY check. Judging it again by the requested
                // kind could turn it down under SK_CLASS, though it hides any outer class of the
                // name.
                classify = false;
            } else {
                int o2 = 1;
                m = FindMemberInt(block, name, SK_CLASS, o2, ambiguityAllowed, true);
                // An ambiguity found among ordinary members stays in o when the search for a class
                // finds nothing, so it is still answered below.
                if (m != nullptr || o2 == 2)
                    o = o2;
            }
        } else {
            m = FindMemberInt(block, name, kind, o, ambiguityAllowed, true);
        }
        if (m != nullptr) {
            int verdict = classify ? CheckResult(m, kind, true) : V_ACCEPT;
            // A member of another kind does not hide the name for this search, so the outer scopes
            // are tried.
            if (verdict == V_OTHER_KIND)
                continue;
            if (verdict == V_STOP) {
                out = 1;
                return nullptr;
            }
            if (verdict == V_ACCEPT)
                out = 1;
            result = m;
            break;
        }
        if (o == 2) {
            out = 2;
            return nullptr;
        }
        // A closure class is not counted, because the body of a lambda may use the locals of the
        // enclosing function.
        if (!getClassLambda(scope))
            passedClass = true;
        if (LastCheckResult == V_STOP) {
            out = 1;
            return nullptr;
        }
    }
    if (result == nullptr) {
        out = 1;
        return nullptr;
    }
    // A member function of a local class may not use an automatic variable or parameter of the
    // function around it: given int n in f and a struct in f whose method reads n, the search
    // passes the struct and finds n outside. The error is reported but the variable is still
    // returned. Static and extern variables are allowed.
    if (checkLocal && passedClass && !isTemplateParameter(result) && !parserQueries.inDecl() &&
        (kind == SK_ANY || kind == SK_ORDINARY)) {
        SmallObject *p = PassAccmods(result);
        StorageE storage = getStorage(p);
        if ((p->kind == ObVar || p->kind == ObFormPar) && storage != ST_STATIC &&
            storage != ST_EXTERN && storage != ST_NAMESPACE_DEFINITION)
            MakeError(errorEnclosingLocal, nullptr, getObIdentString(result));
    }
    return result;
}

// The parser's question whether an object lies in a template is the tree's (the parser's tests
// answer it themselves).
bool isInTemplate(SmallObject *object) { return IRI::isInTemplate(object); }

SmallObject *FindId(XSYM *name, int kind) {
    int found = 0;
    return FindId(name, kind, found, false, nullptr, false, nullptr);
}

// Must follow a lookup that answered out = 2, with no other lookup between, since the names come
// from ambObject1 and ambObject2.
void AmbiguityError(bool useNode, Node *node) {
    std::string first = objectName(ambObject1);
    std::string second = objectName(ambObject2);
    MakeError(errorAmbiguity, useNode ? node : nullptr, first.c_str(), second.c_str());
}

void AmbiguityErrorLexem(Lexem *lexem) {
    std::string first = objectName(ambObject1);
    std::string second = objectName(ambObject2);
    MakeErrorLexem(errorAmbiguity, lexem, first.c_str(), second.c_str());
}

} // namespace QOR::FEC
