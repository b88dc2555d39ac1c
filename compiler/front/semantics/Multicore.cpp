// DSP mode of functions and data: which side a type, an object or the point of the parse is on,
// and the errors for uses that cross from one side to the other.

#include "compiler/front/semantics/Multicore.h"

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/front/semantics/Neighbours.h"
#include "compiler/front/semantics/Table.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/TTT.h"
#include "compiler/tree/TreeMemory.h"
#include "compiler/tree/TypeChains.h"
#include "compiler/tree/TypeQueries.h"

#include <cstring>

namespace QOR::FEC {

using namespace IRI;

namespace {

// Read through multicore() and by checkDsp for objects. isDspMode() does not consult it, so the
// two conditions have to be tested together where both matter.
bool bMulticore = false;
int dspMode = 0;

// Types and owners nest far less deeply than this in any program.
constexpr int MAX_DEPTH = 1024;

// Names match by text and not by pointer, so it does not matter where the caller's string is
// stored. A scope without a list, or a null name, gives false.
bool listContains(void *list, const char *name) {
    if (list == nullptr || name == nullptr)
        return false;
    for (const char *entry : *static_cast<DspNameSet *>(list))
        if (entry != nullptr && std::strcmp(entry, name) == 0)
            return true;
    return false;
}

// dsp is the side the context demands, not the side cls is on. The message is chosen by that
// demand.
void reportSide(SmallObject *cls, bool dsp) {
    std::string name = objectName(cls);
    MakeError(dsp ? errorRiscInDspMode : errorRiscDesignatesDsp, nullptr, name.c_str());
}

// An object is on the side its type says. A compound block has no side of its own and takes its
// owner's, so a block within a block of a DSP function climbs two steps to reach the function.
// With ownScopeOnly that climb is suppressed and a block answers false.
bool isDspObject(SmallObject *object, bool ownScopeOnly, int depth) {
    if (object == nullptr || depth > MAX_DEPTH)
        return false;
    switch (object->kind) {
    case ObVar:
    case ObVarMemb:
    case ObBitField:
    case ObFun:
    case ObFunMemb:
    case ObFunConv:
    case ObClass:
    case ObEnum:
    case ObRejectedFun:
    case ObRejectedFunMemb:
    case ObRejectedFunConv:
    case ObMou:
        return isDsp(getType(object));
    case ObCmpd:
        return !ownScopeOnly && isDspObject(getCmpdOwner(object), false, depth + 1);
    default:
        return false;
    }
}

// dsp is the side demanded of the type. A null type or one nested past MAX_DEPTH passes, which
// also bounds the recursion.
bool checkType(TypeElem *type, bool dsp, int depth) {
    if (type == nullptr || depth > MAX_DEPTH)
        return true;
    // With dsp false, a type lacking the DSP space ends the walk here with false and no message,
    // so a false result does not prove that an error was issued. Past this line a false dsp goes
    // with a type that carries the DSP space.
    if (!dsp && !isDsp(type))
        return false;
    switch (NUM(type, true)) {
    case TT_POINTER:
    case TT_REFERENCE:
    case TT_ARRAY:
    case TT_ARRAY_PRE:
        return checkType(NextCode(type, true, true), dsp, depth + 1);
    case TT_CLASS:
        // A class is tested twice: here the space on this use of the type, and after the
        // fall-through the side of the class object itself.
        if (isDsp(type) != dsp) {
            reportSide(OBJ(type), dsp);
            return false;
        }
        [[fallthrough]];
    case TT_INST: {
        SmallObject *object = OBJ(type);
        if (isDsp(object, false) != dsp) {
            reportSide(object, dsp);
            return false;
        }
        // Results for the arguments are dropped: a nested call may report a class on the wrong
        // side, but the instance itself still passes.
        if (NUM(type, true) == TT_INST)
            for (int i = 0; i < getInstNumPars(type); ++i)
                checkType(getInstParam(type, i), dsp, depth + 1);
        return true;
    }
    case TT_FUNC:
        // The return type is measured against the side of the parse point, while the parameters
        // below are measured against dsp.
        if (!checkType(getRetType(type), isDspMode(), depth + 1))
            return false;
        for (int i = 0; i < getNumPars(type); ++i)
            if (!checkType(getParamType(type, i), dsp, depth + 1))
                return false;
        return true;
    case TT_PTRMEMB: {
        // Both halves are evaluated before they are combined, so each can issue its own error.
        // Folding them into the return expression would let the first result suppress the second
        // check.
        bool member = checkType(NextCode(type, true, true), dsp, depth + 1);
        bool cls = checkType(getPtrMembObjectType(type), dsp, depth + 1);
        return dsp ? member && cls : member || cls;
    }
    default:
        return true;
    }
}

// Rebuilds the type from the inside out with the DSP space on each layer it passes through. For
// int * the inner int is wrapped first, a pointer to that is made, and the last line then wraps
// the pointer too.
TypeElem *propagate(TypeElem *type, int depth) {
    if (type == nullptr || depth > MAX_DEPTH)
        return type;
    TypeElem *result = type;
    switch (NUM(type, true)) {
    case TT_POINTER:
        result = addPtr(propagate(NextCode(type, true, true), depth + 1));
        break;
    case TT_REFERENCE:
        result = addRef(propagate(NextCode(type, true, true), depth + 1));
        break;
    case TT_ARRAY:
        result = addArray(propagate(NextCode(type, true, true), depth + 1), SIZ(type));
        break;
    case TT_PTRMEMB: {
        // The class of a pointer to member is handed over unchanged; just the member's type is
        // propagated. The created flag is required by the call and not used.
        bool created = false;
        result = addPtrMemb(propagate(NextCode(type, true, true), depth + 1),
                            static_cast<TypeElem *>(getPtrMembObjectType(type)), &created);
        break;
    }
    case TT_FUNC: {
        int n = getNumPars(type);
        // The extra byte keeps the request above zero when the function has no parameters.
        auto *pars = static_cast<Btype *>(Malloc(static_cast<unsigned>(sizeof(Btype) * n + 1)));
        for (int i = 0; i < n; ++i)
            pars[i] = Btype(propagate(getParamType(type, i), depth + 1));
        // Parameters alone are propagated. The return type and the remaining properties are
        // carried over, because losing one would make this a different function type.
        result = addFunType(n, getRetType(type), pars, getAllDefs(type), getEllipsis(Btype(type)),
                            getFunC(type), getFunV(type), getFunLink(type), getFunModf(type),
                            getFunRef(type), getFunExceptions(type));
        break;
    }
    case TT_CLASS:
        // The side of a class is fixed by its declaration and cannot be added at a use, so a RISC
        // class is reported and returned as it was.
        if (!isDsp(type))
            reportSide(OBJ(type), true);
        return type;
    case TT_INST: {
        SmallObject *object = OBJ(type);
        if (!isDsp(object, false)) {
            reportSide(object, true);
            return type;
        }
        int n = getInstNumPars(type);
        auto *args =
            static_cast<TypeElem **>(Malloc(static_cast<unsigned>(sizeof(TypeElem *) * n + 1)));
        for (int i = 0; i < n; ++i)
            args[i] = propagate(getInstParam(type, i), depth + 1);
        result = getInstType(object, n, args);
        break;
    }
    default:
        break;
    }
    // A type already on the DSP side is not wrapped a second time.
    return isDsp(result) ? result : getMemSpecType(result, MS_DSP);
}

} // namespace

void initMulticore() {
    TTT *tree = TTT::get_ttt();
    // Without a tree the target counts as single-kernel, so the tree has to exist before this
    // call.
    bMulticore = tree != nullptr && tree->nKernel() > 1;
    dspMode = 0;
}

bool multicore() { return bMulticore; }
bool isDspMode() { return dspMode > 0; }
int getDspMode() { return dspMode; }
void setDspMode(int n) { dspMode = n; }
// Each increment needs its matching decrement when the level closes; otherwise the parse would
// stay on the DSP side.
int incDspMode() { return ++dspMode; }
int decDspMode() { return --dspMode; }

TypeElem *addDsp(TypeElem *type) { return getMemSpecType(type, MS_DSP); }

// Looks through the outer memory-space layers and stops at the first layer that is not one. A
// pointer to DSP data is therefore not DSP itself unless the pointer carries the space.
bool isDsp(TypeElem *type) {
    for (int depth = 0; type != nullptr && depth < MAX_DEPTH; ++depth) {
        Btype layer(type);
        if (static_cast<TypeElem *>(layer) == nullptr || !grpMEMSPEC(layer))
            return false;
        MemSpec space = getMemSpec(layer);
        if (space == MS_DSP)
            return true;
        if (space == MS_NONE)
            return false;
        // Some other space is on this layer, and the DSP space may still lie beneath it.
        type = NextCode(layer, false, false);
    }
    return false;
}

bool isDsp(SmallObject *object, bool ownScopeOnly) { return isDspObject(object, ownScopeOnly, 0); }

bool declaredAsDsp(SmallObject *scope, const char *name, bool &fromRootList) {
    if (scope == nullptr)
        scope = Display[0];
    // Class, function and block scopes are refused here, and fromRootList is then left untouched.
    if (scope == nullptr || (scope != Display[0] && scope->kind != ObNamsp))
        return false;
    fromRootList = false;
    if (listContains(getDspList(scope), name))
        return true;
    // Set before the search, so it is true even when neither list has the name. Read it after a
    // true result. A name in both lists is credited to the first.
    fromRootList = true;
    return listContains(getDspRootList(scope), name);
}

bool checkDsp(SmallObject *object) {
    // Uses from the RISC side, or on a single-kernel target, pass unchecked. The error is issued
    // here, so a caller getting false need not report it again.
    if (bMulticore && isDspMode() && !isDsp(object, false)) {
        std::string name = objectName(object);
        MakeError(errorRiscInDspMode, nullptr, name.c_str());
        return false;
    }
    return true;
}

bool checkDsp(TypeElem *type, bool dsp) { return checkType(type, dsp, 0); }

TypeElem *propagateDsp(TypeElem *type) { return propagate(type, 0); }

} // namespace QOR::FEC
