// Name lookup: one block, using-declarations and using-directives, classes with their bases,
// the scope display, and the finders of special member functions and conversion functions.

#include "compiler/kvfront/tables/Lookup.h"

#include "compiler/kvfront/driver/MemPools.h"
#include "compiler/kvfront/driver/Messages.h"
#include "compiler/kvfront/tables/NameTexts.h"
#include "compiler/kvfront/tables/SyntaxTree.h"
#include "compiler/kvfront/tables/TypeChains.h"
#include "compiler/kvfront/tables/TypeCompare.h"

namespace kvfront {

// Optional hook for computing a member's access as seen from a class block. While it is null, the
// access stored in the member itself is used.
int32_t (*EffectiveAccess)(Object, Block) = nullptr;

namespace {

// While nonzero, LookupWithUsing answers a using-declaration for an object of kind 1, 3, 6, 7 or 8
// with the declaration itself instead of its target. LookupInClass sets it for one search and
// restores it; LookupInDisplay leaves it at 0.
int usingFlag = 0;
// The two rivals of the last ambiguous lookup. They are written when a lookup sets its status to 2
// and read by ReportAmbiguity, so the report has to come before another lookup can overwrite them.
Object ambiguityFirst = nullptr;
Object ambiguitySecond = nullptr;

// Taken ends the search with the object, Passed goes on to the next object of the same name, and
// Refused ends it with nothing found.
enum Verdict { Taken, Passed, Refused };

bool typedefOfClass(Object o) {
    if (objKind(o) != 11 || getType(o) == nullptr)
        return false;
    TypeChain type = getType(o);
    return IsClassCode(SkipCV(&type));
}

// Decides by lookup mode whether an object of the right name is the one wanted. Modes 2 and 3 both
// want kinds 9 and 13 but treat other objects differently: in mode 2 a variable of the same name
// is Refused and hides the class, while mode 3 passes over it and keeps looking.
Verdict classify(Object o, int mode) {
    int32_t kind = objKind(o);
    switch (mode) {
    case 0:
        return kind == 12 ? Passed : Taken;
    case 1:
        return kind == 9 || kind == 12 || kind == 13 ? Passed : Taken;
    case 2:
    case 5:
        if (kind == 9 || kind == 13 || typedefOfClass(o) || (mode == 5 && kind == 17))
            return Taken;
        return kind == 12 ? Passed : Refused;
    case 3:
        return kind == 9 || kind == 13 ? Taken : Passed;
    case 4:
        return kind == 12 ? Taken : Passed;
    default:
        return kind == 13 ? Taken : Passed;
    }
}

int effectiveAccess(Object member, Block cls) {
    return EffectiveAccess != nullptr ? EffectiveAccess(member, cls) : getAccess(member);
}

} // namespace

void SetUsingFlag(int value) { usingFlag = value; }

// Finds the first object of the name, or the next one after previous; cell 2 links the objects of
// one name. Objects with a nonzero word 4 are left out, and with skipImplicit so are kind 7
// functions whose byte 24 is set.
Object LookupInBlock(Block block, Object previous, NameRecord *name, int skipImplicit) {
    if (block == nullptr || name == nullptr)
        return nullptr;
    Object o = previous != nullptr ? cellPtr<Cell>(previous, 2) : LookupInTree(block, name);
    for (; o != nullptr; o = cellPtr<Cell>(o, 2)) {
        if (o[4] != 0)
            continue;
        if (skipImplicit != 0 && objKind(o) == 7 && getObjByte(o, 24) != 0)
            continue;
        return o;
    }
    return nullptr;
}

Object LookupInBlockSkip(Block block, NameRecord *name) {
    return LookupInBlock(block, nullptr, name, 1);
}

// Follows a chain of using-declarations to the object they finally name. The limit of 1000 steps
// makes the loop end even if the chain runs in a circle.
Object ResolveUsing(Object object) {
    for (int guard = 0; object != nullptr && objKind(object) == 24 && guard < 1000; ++guard)
        object = cellPtr<Cell>(object, 5);
    return object;
}

// Looks in one block and sees through its using-declarations. The search starts with skipImplicit
// set, except for the assignment name, where the functions it leaves out are wanted as well.
Object LookupWithUsing(Block block, NameRecord *name, int mode) {
    if (name == nullptr)
        return nullptr;
    Object o = LookupInBlock(block, nullptr, name, name == AssignmentName() ? 0 : 1);
    while (o != nullptr) {
        Object candidate = o;
        if (objKind(o) == 24) {
            Object t = cellPtr<Cell>(o, 5);
            int32_t tk = objKind(t);
            bool direct = usingFlag != 0 && (tk == 1 || tk == 3 || tk == 6 || tk == 7 || tk == 8);
            if (!direct) {
                // The name is looked up again in the block the target belongs to, so that the mode
                // is applied to all its declarations there; the recorded target is the fallback.
                // The test against the block itself keeps this from recursing into the same
                // search.
                Object owner = getOwner(t);
                Block ownerBlock = owner != nullptr ? getBlock(owner) : nullptr;
                Object found = nullptr;
                if (ownerBlock != nullptr && ownerBlock != block)
                    found = LookupWithUsing(ownerBlock, name, mode);
                candidate = found != nullptr ? found : t;
            }
        }
        switch (classify(candidate, mode)) {
        case Taken:
            return candidate;
        case Refused:
            return nullptr;
        case Passed:
            // Goes on from o and not from candidate, because candidate may belong to the name
            // chain of another block.
            o = LookupInBlock(block, o, name, name == AssignmentName() ? 0 : 1);
            break;
        }
    }
    return nullptr;
}

// Searches a block and then, recursively, the namespaces its using-directives nominate. The status
// is 1 normally and 2 for an ambiguity, which is returned as null, so a caller has to read the
// status to tell it from a name not found.
Object LookupWithNamespaces(Block block, NameRecord *name, int mode, int32_t *status) {
    *status = 1;
    Object r = LookupWithUsing(block, name, mode);
    for (int32_t i = 1; i <= CountUsingNamespaces(block); ++i) {
        Object nominated = GiveNamespace(block, i);
        if (nominated == nullptr)
            continue;
        // The directive is blanked during the nested search. If A nominates B and B nominates A,
        // the search comes back to A, finds no entry for B and ends. The entry is restored before
        // any return below.
        SetUsingNamespace(block, i, nullptr);
        int32_t nested = 1;
        Object r2 = LookupWithNamespaces(getBlock(nominated), name, mode, &nested);
        SetUsingNamespace(block, i, nominated);
        if (nested == 2) {
            *status = 2;
            return nullptr;
        }
        // The stand-in of a name reported as unknown gives way to a declaration of the name:
        // it is no rival of one.
        if (r2 == nullptr || (r != nullptr && objKind(r2) == 18))
            continue;
        if (r == nullptr || objKind(r) == 18) {
            r = r2;
        } else if (usingFlag != 0 ? ResolveUsing(r2) != ResolveUsing(r) : r2 != r) {
            ambiguityFirst = r;
            ambiguitySecond = r2;
            *status = 2;
            return nullptr;
        }
    }
    return r;
}

// Reports its own failures: a null answer has already produced either the ambiguity message or
// error 197.
Object LookupInScopeOf(Object object, NameRecord *name, int mode) {
    int32_t status = 1;
    Object found = LookupWithNamespaces(getBlock(object), name, mode, &status);
    if (status == 2)
        ReportAmbiguity(false, nullptr);
    else if (found == nullptr)
        Error(197, nullptr, name != nullptr ? name->text : "",
              getName(object) != nullptr ? getName(object) : "");
    return found;
}

// A member of the class itself hides those of its bases, so the bases are searched only if the
// class has none. An ambiguity inside a base is passed up at once.
Object LookupInClass(Block block, NameRecord *name, int mode, int32_t *status) {
    *status = 1;
    int savedFlag = usingFlag;
    usingFlag = 1;
    Object own = LookupWithUsing(block, name, mode);
    usingFlag = savedFlag;
    if (own != nullptr || block == nullptr)
        return own;
    // The first objects of a class block are its base entries, and byte 36 of the class tells how
    // many there are. Entries of kind 25 are skipped.
    Object cls = blockOwner(block);
    int32_t bases = cls != nullptr ? getObjByte(cls, 36) : 0;
    Object best = nullptr, first = nullptr, last = nullptr;
    int distinct = 0;
    for (int32_t i = 0; i < bases; ++i) {
        Object entry = GiveObject(i, block);
        if (entry == nullptr || objKind(entry) == 25)
            continue;
        int32_t nested = 1;
        Object found = LookupInClass(getBlock(entry), name, mode, &nested);
        if (nested == 2) {
            *status = 2;
            return nullptr;
        }
        if (found == nullptr)
            continue;
        if (first == nullptr) {
            first = best = found;
            distinct = 1;
        } else {
            // Of several finds, the one with the lowest access value is kept. Finds that lead to
            // the same object do not raise distinct, so a member reached through two bases is not
            // ambiguous.
            if (effectiveAccess(found, block) < effectiveAccess(best, block))
                best = found;
            if (ResolveUsing(found) != ResolveUsing(first))
                ++distinct;
        }
        last = found;
    }
    if (distinct <= 1)
        return best;
    ambiguityFirst = ResolveUsing(first);
    ambiguitySecond = savedFlag == 0 ? ResolveUsing(last) : last;
    *status = 2;
    return nullptr;
}

Object LookupMember(Object cls, NameRecord *name, int32_t *status) {
    return LookupInClass(getBlock(cls), name, 1, status);
}

Object LookupMemberOrError(Object cls, NameRecord *name, Node *node) {
    int32_t status = 1;
    Object found = LookupMember(cls, name, &status);
    if (status == 2) {
        ReportAmbiguity(false, node);
    } else if (found == nullptr) {
        SourcePlace place = NodePlace(node);
        Error(197, node != nullptr ? &place : nullptr, name != nullptr ? name->text : "",
              getName(cls) != nullptr ? getName(cls) : "");
    }
    return found;
}

// The status is dropped here, so an ambiguous class name looks the same as an unknown one: null,
// and no message.
Object LookupClassName(Object cls, NameRecord *name) {
    int32_t status = 1;
    return LookupInClass(getBlock(cls), name, 3, &status);
}

// Walks the open scopes from the innermost outwards and stops at the first that settles the name.
// A scope can settle it with a null answer, when something else there hides the wanted kind; found
// is therefore kept apart from answer. Each way out puts usingFlag back to 0.
Object LookupInDisplay(NameRecord *name, int mode, int32_t *status) {
    *status = 1;
    if (mode != 2 && mode != 3 && mode != 5)
        usingFlag = 1;
    int32_t missedAt = -1; // the last class scope that did not hold the name
    Object answer = nullptr;
    bool found = false;
    for (int32_t level = ScopeLevel(); level >= 0 && !found; --level) {
        Object s = DisplayScope(level);
        Block b = getBlock(s);
        int32_t nested = 1;
        if (objKind(s) == 9) {
            Object r = nullptr;
            if (mode == 0 || mode == 2) {
                r = LookupInClass(b, name, 1, &nested);
                if (r != nullptr) {
                    // A constructor carries the name of its class, so the name of the class looked
                    // up within it may hit the constructor. The class is then the answer instead.
                    Object owner = getOwner(r);
                    answer = owner != nullptr && objKind(owner) == 9 && getObjName(owner) == name
                                 ? owner
                                 : r;
                    found = true;
                    break;
                }
                r = LookupInClass(b, name, 2, &nested);
            } else {
                r = LookupInClass(b, name, mode, &nested);
            }
            if (r != nullptr) {
                Verdict verdict = classify(r, mode);
                if (verdict == Passed)
                    continue;
                answer = verdict == Taken ? r : nullptr;
                found = true;
                break;
            }
            if (nested == 2) {
                *status = 2;
                usingFlag = 0;
                return nullptr;
            }
            missedAt = level;
            continue;
        }
        if (mode == 2) {
            Object r = LookupWithNamespaces(b, name, 1, &nested);
            if (r != nullptr) {
                // A typedef of a class answers with the class itself, and a class reached through
                // a copy of its record with the owner of its block.
                if (typedefOfClass(r)) {
                    TypeChain type = getType(r);
                    SkipCV(&type);
                    Object cls = reinterpret_cast<Object>(type[1]);
                    Block clsBlock = getBlock(cls);
                    answer = clsBlock != nullptr && blockOwner(clsBlock) != nullptr
                                 ? blockOwner(clsBlock)
                                 : cls;
                    found = true;
                    break;
                }
                if (objKind(r) != 9 && objKind(r) != 13) {
                    answer = nullptr;
                    found = true;
                    break;
                }
            }
        }
        Object r = LookupWithNamespaces(b, name, mode, &nested);
        if (nested == 2) {
            *status = 2;
            usingFlag = 0;
            return nullptr;
        }
        if (r != nullptr) {
            answer = r;
            found = true;
        }
    }
    usingFlag = 0;
    // Holds when the search began inside a class scope, at a deeper level, and left that class
    // without finding the name. An object of kind 1, 3 or 7 found further out is then reported
    // unless its storage is 3, 4 or 9; it is still returned.
    if (answer != nullptr && missedAt >= 0 && missedAt != ScopeLevel() &&
        (mode == 0 || mode == 1)) {
        int32_t kind = objKind(answer);
        // Only objects with a storage code have one to test (a type parameter has none).
        int32_t storage = kind == 1 || kind == 3 || kind == 7 ? getStorage(answer) : 3;
        if ((kind == 1 || kind == 3 || kind == 7) && storage != 3 && storage != 4 && storage != 9)
            Error(350, nullptr, getName(answer) != nullptr ? getName(answer) : "");
    }
    return answer;
}

Object *BaseClassArray = nullptr;
int32_t BaseClassCount = 0;
int32_t BaseClassSlots = 0;

// Drops the previous array first, so its contents are lost. A request for no slots leaves the
// array null and both counters at 0.
void AllocBaseArray(int32_t slots) {
    FreeBaseArray();
    if (slots <= 0)
        return;
    BaseClassArray = static_cast<Object *>(MemAlloc(static_cast<size_t>(slots) * sizeof(Object)));
    BaseClassSlots = slots;
}

// Empties the path but keeps the memory and BaseClassSlots for the next use.
void ResetBaseArray() { BaseClassCount = 0; }

void FreeBaseArray() {
    // The size is worked out from BaseClassSlots, so the call has to come before the counters are
    // cleared.
    MemFree(BaseClassArray, static_cast<size_t>(BaseClassSlots) * sizeof(Object));
    BaseClassArray = nullptr;
    BaseClassSlots = 0;
    BaseClassCount = 0;
}

// Adds up the offsets of the entries on the current path: offsets 8 and 4 give 12, an empty path
// gives 0.
int32_t SumBaseOffsets() {
    int32_t sum = 0;
    for (int32_t i = 0; i < BaseClassCount; ++i)
        sum += getOffset(BaseClassArray[i]);
    return sum;
}

// Compares blocks instead of objects, since a base entry is a record of its own that shares the
// block of the class. Entries without a block are passed over, as two null blocks would otherwise
// count as equal. Only direct bases are looked at.
Object FindBaseEntry(Object cls, Object base) {
    Block block = getBlock(cls);
    for (int32_t i = 0; i < getObjByte(cls, 36); ++i) {
        Object entry = GiveObject(i, block);
        // A base named by a dependent type (kind 25) is no class until an instance is made.
        if (entry != nullptr && objKind(entry) == 9 && getBlock(entry) != nullptr &&
            getBlock(entry) == getBlock(base))
            return entry;
    }
    return nullptr;
}

void ReportAmbiguity(bool asWarning, Node *node) {
    ObjectPairError(asWarning ? 1191 : 191, node, ambiguityFirst, ambiguitySecond);
}

namespace {

// Carries the choice of name from findSpecial to specialName, because intFindSpecialFunction takes
// no argument for it. It is true only during a search for assignment functions.
bool predicateAssignment = false;

NameRecord *specialName(Object cls) {
    if (predicateAssignment)
        return AssignmentName();
    if (getObjName(cls) == nullptr || getObjByte(cls, 39) != 0)
        return UnnmName();
    return getObjName(cls);
}

bool isDestructor(Object f) { return getKind7Byte22(f) == 2; }
bool isConstructor(Object f) { return getKind7Byte22(f) == 1; }
bool isConstructorOrDestructor(Object f) { return isConstructor(f) || isDestructor(f); }
// The parameter count includes __this, so 1 means no written parameters. With more, the first
// written one must have a default in cell 7, as in C(int n = 0); C++ requires the ones after it to
// have defaults too, so they need no test.
bool isDefaultConstructor(Object f) {
    if (!isConstructor(f))
        return false;
    if (getNumPars(f) == 1)
        return true;
    Object second = getNumPars(f) >= 2 ? GiveObject(1, getBlock(f)) : nullptr;
    return second != nullptr && second[7] != 0;
}
bool anyFunction(Object) { return true; }

Object findSpecial(Object cls, SpecialPredicate predicate, bool assignment) {
    predicateAssignment = assignment;
    Object found = intFindSpecialFunction(cls, predicate);
    predicateAssignment = false;
    return found;
}

} // namespace

Object FindConstructorObject(Object cls) {
    if (cls == nullptr || objKind(cls) != 9)
        return nullptr;
    return LookupInBlock(getBlock(cls), nullptr, specialName(cls), 0);
}

// Goes through the overloads of the special name in this class, linked by cell 11, and answers the
// first that the predicate accepts. Bases are not searched, and functions that skipImplicit would
// leave out are included.
Object intFindSpecialFunction(Object cls, SpecialPredicate predicate) {
    if (cls == nullptr || objKind(cls) != 9) {
        IncorrectMode("intFindSpecialFunction");
        return nullptr;
    }
    NameRecord *name = specialName(cls);
    Block block = getBlock(cls);
    if (block == nullptr || name == nullptr)
        return nullptr;
    for (Object f = LookupInBlock(block, nullptr, name, 0); f != nullptr;
         f = cellPtr<Cell>(f, 11)) {
        if (objKind(f) != 7)
            return nullptr;
        if (predicate(f))
            return ResolveAlias(f);
    }
    return nullptr;
}

// Byte 38 at 0 settles it without a search: such a class gets null.
Object FindDestructor(Object cls) {
    if (cls == nullptr || objKind(cls) != 9 || getObjByte(cls, 38) == 0)
        return nullptr;
    return findSpecial(cls, isDestructor, false);
}
Object FindConstructor(Object cls) { return findSpecial(cls, isConstructor, false); }
Object FindConstructorOrDestructor(Object cls) {
    return findSpecial(cls, isConstructorOrDestructor, false);
}
Object FindDefaultConstructor(Object cls) { return findSpecial(cls, isDefaultConstructor, false); }
Object FindAssignment(Object cls) { return findSpecial(cls, anyFunction, true); }

Object NextConversionCandidate(Block block, Object previous) {
    return previous != nullptr ? cellPtr<Cell>(previous, 2)
                               : LookupInBlock(block, nullptr, ConversionName(), 0);
}

// Conversion functions all share one name, so they are told apart by type. Passing the last result
// as previous continues behind it, and null starts from the beginning.
Object FindConversionFunction(Block block, TypeChain type, Object previous) {
    for (Object f = NextConversionCandidate(block, previous); f != nullptr; f = cellPtr<Cell>(f, 2))
        if (objKind(f) == 8 && SameType(getType(f), type))
            return f;
    return nullptr;
}

} // namespace kvfront
