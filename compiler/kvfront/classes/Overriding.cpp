// Overriding: which member of a class overrides a virtual function of a base, and what a member
// that does not override it does (it hides it).
//
// The checks run while the class is laid out, before its own members are walked, so that an
// overrider is already virtual when the walk lists the class's own virtual functions.

#include "compiler/kvfront/classes/Classes.h"
#include "compiler/kvfront/decl/ClassLayout.h"
#include "compiler/kvfront/driver/Messages.h"
#include "compiler/kvfront/expr/TypeNames.h"
#include "compiler/kvfront/members/Access.h"
#include "compiler/kvfront/tables/Lookup.h"
#include "compiler/kvfront/tables/SyntaxTree.h"
#include "compiler/kvfront/tables/TypeChains.h"
#include "compiler/kvfront/tables/TypeCompare.h"

#include <string>

namespace kvfront {

namespace {

constexpr int SpecialByte = 22;
constexpr size_t MaxTextLength = 79;

bool isDestructor(Object f) { return objKind(f) == 7 && getObjByte(f, SpecialByte) == 2; }
bool isConstructor(Object f) { return objKind(f) == 7 && getObjByte(f, SpecialByte) == 1; }

std::string shortText(Object o) { return std::string(ObjectText(o)).substr(0, MaxTextLength); }

// The types of a throw clause (a list of type nodes).
template <class Visit> void forEachThrown(Node *list, Visit visit) {
    if (list == nullptr)
        return;
    for (Node *cell = list->firstChild; cell != nullptr; cell = cell->firstChild)
        if (cell->next != nullptr)
            visit(static_cast<TypeChain>(cell->next->object));
}

TypeChain withoutCV(TypeChain type) {
    if (type != nullptr)
        SkipCV(&type);
    return type;
}

void checkOverrideExceptions(Object baseFunction, Object overrider) {
    Node *allowed = getExceptions(baseFunction);
    if (allowed == nullptr)
        return;
    Node *given = getExceptions(overrider);
    bool lessRestrictive = given == nullptr;
    forEachThrown(given, [&](TypeChain thrown) {
        bool listed = false;
        forEachThrown(allowed, [&](TypeChain base) {
            listed = listed || SameType(withoutCV(thrown), withoutCV(base)) != 0;
        });
        lessRestrictive = lessRestrictive || !listed;
    });
    if (!lessRestrictive)
        return;
    SourcePlace place = NodePlace(given != nullptr ? given : getDebugNode(overrider));
    std::string text = shortText(overrider);
    Error(326, &place, text.c_str(), ObjectText(baseFunction));
}

// Whether a member of the class hides the base's virtual function; an overrider found becomes
// virtual.
bool findOverrider(Object cls, Object baseFunction) {
    Block block = getBlock(cls);
    Object first = nullptr;
    for (Object o = LookupInTree(block, getObjName(baseFunction)); o != nullptr;
         o = cellPtr<Cell>(o, 2)) {
        int32_t kind = objKind(o);
        if (kind == 24)
            continue;
        if (first == nullptr)
            first = o;
        if (kind != 7 && kind != 8)
            return true;
        if (isConstructor(o) || isDestructor(o))
            return true;
        int32_t match = CompareOverride(o, baseFunction);
        if (match == 1) {
            checkOverrideExceptions(baseFunction, o);
            setStorage(o, 7);
            return false;
        }
        if (match == -1) {
            std::string text = ObjectText(o);
            Error(321, nullptr, text.c_str(), ObjectText(baseFunction));
            return false;
        }
    }
    return first != nullptr;
}

// Whether base is a public base of cls along some path, read from the base lists: the override
// checks run while the class is laid out, before its access records are complete.
bool publicBaseByLists(Object cls, Object base) {
    ClassLayout *layout = LayoutOf(cls);
    if (layout == nullptr)
        return false;
    for (BaseListNode *list : {layout->directBases, layout->virtualBases})
        for (BaseListNode *b = list; b != nullptr; b = b->next)
            if (b->isPublic &&
                (getBlock(b->base) == getBlock(base) || publicBaseByLists(b->base, base)))
                return true;
    return false;
}

Object ownDestructor(Object cls) {
    Block block = getBlock(cls);
    int32_t count = static_cast<int32_t>(getObjWord110(block));
    for (int32_t i = getObjByte(cls, 36); i < count; ++i)
        if (Object o = GiveObject(i, block); isDestructor(o))
            return o;
    return nullptr;
}

} // namespace

void CheckOverrides(Object base, Object cls) {
    ClassLayout *layout = LayoutOf(base);
    if (layout == nullptr)
        return;
    for (VirtualSlot *list : {layout->slots, layout->vbaseSlots})
        for (VirtualSlot *slot = list; slot != nullptr; slot = slot->next) {
            Object function = slot->function;
            if (function == nullptr)
                continue;
            // A covariant override fills two slots of the base; it is checked once.
            bool seen = false;
            for (VirtualSlot *earlier = list; earlier != slot && !seen; earlier = earlier->next)
                seen = earlier->function == function;
            if (seen)
                continue;
            if (isDestructor(function)) {
                if (Object destructor = ownDestructor(cls))
                    setStorage(destructor, 7);
                continue;
            }
            Object hiding = LookupInTree(getBlock(cls), getObjName(function));
            if (findOverrider(cls, function) && hiding != nullptr) {
                SourcePlace place = NodePlace(getDebugNode(cls));
                std::string text = shortText(hiding);
                Warning(319, &place, text.c_str(), ObjectText(function));
            }
        }
}

int32_t CompareOverride(Object f, Object g) {
    if (isDestructor(f) && isDestructor(g))
        return 1;
    if (objKind(f) != objKind(g) || SameParametersSkipThis(f, g) != 1)
        return 0;
    TypeChain a = getType(f);
    TypeChain b = getType(g);
    if (SameType(a, b))
        return 1;
    // Conversion functions are told apart by the type they convert to.
    if (objKind(f) == 8)
        return 0;
    if (a == nullptr || b == nullptr)
        return -1;
    bool pointers = a[0] == tpPointer && b[0] == tpPointer;
    bool references = a[0] == tpReference && b[0] == tpReference;
    if (!pointers && !references)
        return -1;
    ++a;
    ++b;
    auto qualifiers = [](TypeChain t, bool &isConst, bool &isVolatile) {
        for (; t != nullptr && IsCVCode(*t); ++t) {
            isConst = isConst || *t == tpConst;
            isVolatile = isVolatile || *t == tpVolatile;
        }
    };
    bool fConst = false, fVolatile = false, gConst = false, gVolatile = false;
    qualifiers(a, fConst, fVolatile);
    qualifiers(b, gConst, gVolatile);
    // The overrider's class may be less qualified than the base function's, never more.
    if ((fConst && !gConst) || (fVolatile && !gVolatile))
        return -1;
    Object fClass = ClassOfType(withoutCV(a));
    Object gClass = ClassOfType(withoutCV(b));
    if (fClass == nullptr || gClass == nullptr || !IsDerivedFrom(fClass, gClass) ||
        (BasePathAccess(fClass, gClass) > PublicAccess && !publicBaseByLists(fClass, gClass)))
        return -1;
    return 1;
}

} // namespace kvfront
