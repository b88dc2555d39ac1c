// The scope display, the block tables of the innermost scope and the namespace display.

#include "compiler/front/semantics/Table.h"

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/base/kernel/FrontEndServices.h"
#include "compiler/base/kernel/Unavailable.h"
#include "compiler/front/semantics/Multicore.h"
#include "compiler/front/semantics/Neighbours.h"
#include "compiler/front/semantics/Semantics.h"
#include "compiler/tree/BlockTables.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/Ident.h"
#include "compiler/tree/Node.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TTT.h"
#include "compiler/tree/TreeMemory.h"
#include "compiler/tree/TypeQueries.h"

#include <cstring>

namespace QOR::FEC {

using namespace IRI;

// Keeps the stack of open scopes as arrays indexed by Level, with the owner of each scope in
// Display and the block tables of the innermost one cached in CurrLevel. StartTables must run
// first: it allocates nsDisplay, which every level change marks as stale, and opens level 0 for
// the translation unit. NextLevel pushes, PredLevel pops, and most scope functions wrap these two.
// Queries for the enclosing function, class or namespace walk from Level down to 1, since level 0
// is the file scope. fillNamespaceDisplay rebuilds the lists of nominated namespaces only after a
// change.
SmallObject *Display[DISPLAY_LEVELS];
// Index of the innermost open scope, not a count: -1 when none is open, 0 when only the file scope
// is.
int Level = -1;
BlockTables *CurrLevel = nullptr;
// One count per level of how many scopes RemoveScopes has to close when it is called at that
// level.
int Depths[DISPLAY_LEVELS];
SmallObject TopLevelBlock;
NamespaceDisplay *nsDisplay = nullptr;

namespace {

// Whether entering each level raised the DSP count, so that leaving it lowers the count by
// exactly what entering added, even when the owner's type changed in between.
bool dspCounted[DISPLAY_LEVELS];
SmallObject *blockContext = nullptr;
// Cursor shared by StartSearch and PreviousObject, so only one such walk can be in progress at a
// time.
int CurrentIndex = 0;

constexpr int TAG_TRY = 84;
constexpr int TAG_CATCH = 85;

bool isFunctionKind(ObModeE kind) {
    return kind == ObFun || kind == ObFunMemb || kind == ObFunConv || kind == ObRejectedFun ||
           kind == ObRejectedFunMemb || kind == ObRejectedFunConv;
}

// Call this after Level has changed: it derives CurrLevel from the new top and marks the namespace
// display for rebuilding.
void enterCurrentLevel() {
    CurrLevel = Level >= 0 && Display[Level] != nullptr ? getBlock(Display[Level]) : nullptr;
    nsDisplay->setChanged(true);
}

// The end-of-scope checks of a function's own block: labels never defined, variables and
// parameters never used.
void checkFunctionBlock(SmallObject *function, bool checkParams) {
    std::string functionText = objectName(function);
    for (int i = 0; i < GiveBlockSize(CurrLevel); ++i) {
        SmallObject *o = GiveObjectByNum(i, CurrLevel);
        if (o == nullptr)
            continue;
        const char *name = getObIdent(o);
        if (o->kind == ObLabel && !getLabelDefined(o)) {
            MakeError(errorUndefinedLabel, nullptr, name != nullptr ? name : "",
                      functionText.c_str());
        } else if (o->kind == ObVar && name != nullptr && !getVarUsed(o) &&
                   getVarStorage(o) == ST_AUTO) {
            // An unused automatic variable with an initializer, as in "int x = 3;", is reported as
            // a value never used; plain "int x;" is reported as a variable never used.
            MakeWarning(getVarInitValue(o) != nullptr ? warningValueNeverUsed
                                                      : warningVariableNeverUsed,
                        nullptr, name, functionText.c_str());
        } else if (checkParams && o->kind == ObFormPar && name != nullptr && !getFormParUsed(o) &&
                   function->ident != nullptr) {
            MakeWarning(warningParameterNeverUsed, nullptr, name, functionText.c_str());
        }
    }
}

} // namespace

NamespaceDisplay::NamespaceDisplay() = default;

// Clears the range filled last time, not the range about to be filled. After reset(4), a call of
// reset(2) empties lists 0 to 4 and only then records 3 as the filled count.
void NamespaceDisplay::reset(int top) {
    for (int level = 0; level < filled_ && level < DISPLAY_LEVELS; ++level)
        lists_[level].clear();
    filled_ = top + 1;
}

void StartTables() {
    nsDisplay = new (AllocTTT) NamespaceDisplay();
    std::memset(static_cast<void *>(&TopLevelBlock), 0, sizeof TopLevelBlock);
    std::memset(Display, 0, sizeof Display);
    std::memset(Depths, 0, sizeof Depths);
    std::memset(dspCounted, 0, sizeof dspCounted);
    blockContext = nullptr;
    CurrentIndex = 0;
    Level = -1;
    // The kind and block are set after the memset, which would wipe them, and before NextLevel
    // makes the object level 0. The file scope is therefore an ObCmpd, not an ObNamsp, and
    // namespace tests must allow for that.
    setObMode(&TopLevelBlock, ObCmpd);
    setBlock(&TopLevelBlock, TTT::get_ttt()->getRootBlock());
    NextLevel(&TopLevelBlock, TTT::get_ttt()->getRootBlock());
}

void NextLevel(SmallObject *owner, BlockTables *block) {
    // Checked before the increment, so the highest index ever written is DISPLAY_LEVELS - 1.
    if (Level >= DISPLAY_LEVELS - 1)
        FatalError(errorBlockNesting);
    ++Level;
    Display[Level] = owner;
    CurrLevel = block;
    nsDisplay->setChanged(true);
    dspCounted[Level] = isDsp(owner, true);
    if (dspCounted[Level])
        incDspMode();
}

void AddScope(SmallObject *owner) { NextLevel(owner, getBlock(owner)); }

// The function object comes straight from permanent memory instead of a slot in the enclosing
// block, so it is in no symbol table and no hash chain. It gets no name here, and
// functionPrototypeScope relies on the missing name.
SmallObject *newFunctionScope() {
    auto *function = static_cast<SmallObject *>(place_forever(sizeof(SmallObject)));
    function->kind = ObFun;
    setFunForward(function, true);
    BlockTables *block = CreateBlockTables(function, false);
    setBlock(function, block);
    NextLevel(function, block);
    return function;
}

// Returns null without opening a level when no object can be reserved, so a caller must not close
// a scope in that case. For ObFun both owner and tag are ignored.
SmallObject *NewScope(ObModeE kind, SmallObject *owner, int tag) {
    if (kind == ObFun)
        return newFunctionScope();
    // An owner is reused only while it is still ObNone or ObFun. Otherwise a new unnamed object is
    // reserved in the enclosing scope's block, which is still the top because NextLevel runs last.
    SmallObject *object = owner != nullptr && (owner->kind == ObNone || owner->kind == ObFun)
                              ? owner
                              : AddIdPrev(nullptr, kind);
    if (object == nullptr)
        return nullptr;
    BlockTables *block = CreateBlockTables(object, false);
    setObMode(object, kind);
    if (owner == nullptr) {
        setObXIdent(object, nullptr);
        setObHashChain0(object);
    }
    if (getObHidden(object) != object)
        setObHidden(object, nullptr);
    setBlock(object, block);
    switch (kind) {
    case ObCmpd: {
        // This is the enclosing scope, as the new one is not pushed yet. A member or conversion
        // function owns the compound directly; for other scopes the owner is the one recorded in
        // their block.
        SmallObject *top = DisplayTop();
        SmallObject *cmpdOwner = nullptr;
        if (top != nullptr && (top->kind == ObFunMemb || top->kind == ObFunConv))
            cmpdOwner = top;
        else if (top != nullptr && getBlock(top) != nullptr)
            cmpdOwner = GetOwner(getBlock(top));
        setCmpdOwner(object, cmpdOwner);
        if (tag == TAG_TRY)
            setCmpdTry(object, true);
        else if (tag == TAG_CATCH)
            setCmpdCatch(object, true);
        break;
    }
    case ObTypedef:
    case ObNamsp:
        break;
    default:
        IncorrectModeIn("NewScope");
        break;
    }
    NextLevel(object, block);
    return object;
}

void PredLevel() {
    // The unit's own level, which StartTables opens, is never left: a close that recovery from
    // a syntax error did not balance finds it and changes nothing.
    if (Level <= 0)
        return;
    // The owner and the DSP flag are read before Level drops, because afterwards the index refers
    // to the outer scope. The Display slot itself is not cleared.
    SmallObject *left = Display[Level];
    bool counted = dspCounted[Level];
    dspCounted[Level] = false;
    --Level;
    enterCurrentLevel();
    // Runs once the outer scope is current again. Leaving a compound block does not recompute the
    // access list.
    if (left == nullptr || left->kind != ObCmpd)
        setAccessListByLevel();
    if (counted)
        decDspMode();
}

void takeOffScope() {
    SmallObject *top = DisplayTop();
    // The parameters are switched while the class is still the top; after PredLevel it could no
    // longer be found there.
    if (top != nullptr && top->kind == ObClass)
        SwitchTemplateParameters(top, 0);
    PredLevel();
}

void RemoveScope(bool checkParams) {
    SmallObject *top = DisplayTop();
    // The checks read CurrLevel, so they must come before PredLevel. Functions made from templates
    // are left out, and so are conversion functions.
    if (top != nullptr && CurrLevel != nullptr &&
        (top->kind == ObFun || top->kind == ObFunMemb || top->kind == ObRejectedFun ||
         top->kind == ObRejectedFunMemb) &&
        !isFunctionByTemplate(top))
        checkFunctionBlock(top, checkParams);
    PredLevel();
}

void RemoveScopes() {
    // The count is taken and cleared first, because each close changes Level and with it the slot
    // that GiveDepth reads. With a count of 2 at level 5, levels 5 and 4 are closed and level 3
    // becomes current.
    int depth = GiveDepth();
    ClearDepth();
    for (int i = 0; i < depth; ++i) {
        SmallObject *top = DisplayTop();
        if (top != nullptr && top->kind == ObClass)
            SwitchTemplateParameters(top, 0);
        RemoveScope(true);
    }
}

// Closes the scope but hands its labels to the enclosing one, so that they outlive the block they
// were found in. Returns the owner that was left; a namespace is returned without moving anything.
SmallObject *SaveScope() {
    SmallObject *left = DisplayTop();
    PredLevel();
    if (left == nullptr || left->kind == ObNamsp)
        return left;
    BlockTables *block = getBlock(left);
    for (int i = 0; block != nullptr && CurrLevel != nullptr && i < GiveBlockSize(block); ++i) {
        SmallObject *label = GiveObjectByNum(i, block);
        if (label == nullptr || label->kind != ObLabel)
            continue;
        // The copy goes into CurrLevel, which is the outer block since PredLevel has run. It must
        // be made before the original is turned into ObNone, or it would no longer be a label.
        SmallObject *copy = DuplicateObject(label);
        if (copy == nullptr)
            continue;
        AddHashChain(copy);
        setObMode(label, ObNone);
        Node *statement = getLabelNode(copy);
        // The label statement still refers to the old object, so it is pointed at the copy.
        if (statement != nullptr && statement->tag == N_LABEL)
            statement->semantic = copy;
    }
    return left;
}

// Reopens the level above using the owner still held in its Display slot. This works only if no
// other scope has been pushed there since the level was left.
void RestoreScope() {
    ++Level;
    enterCurrentLevel();
}

// Steps out temporarily, to be undone by RestoreScope. Unlike PredLevel it leaves the DSP count,
// its flag and the access list as they are.
void PreSaveScope() {
    --Level;
    enterCurrentLevel();
}

int GiveDepth() { return Level >= 0 ? Depths[Level] : 0; }
void ClearDepth() {
    if (Level >= 0)
        Depths[Level] = 0;
}
void SetDepth(int n) {
    if (Level >= 0)
        Depths[Level] = n;
}
void setDisplayChanged() { nsDisplay->setChanged(true); }

SmallObject *DisplayTop() { return Level >= 0 ? Display[Level] : nullptr; }
SmallObject *DisplayUnder() { return Level >= 1 ? Display[Level - 1] : nullptr; }
// Bounded by the array size and not by Level, so a level that has been left can still yield its
// former owner.
SmallObject *DisplayScope(int level) {
    return level >= 0 && level < DISPLAY_LEVELS ? Display[level] : nullptr;
}
int CurrentLevel() { return Level; }
BlockTables *CurrentScope() { return CurrLevel; }
bool OutermostBlock() { return Level == 0; }

// Falls back to the file scope object when no namespace is open, so the result may be of kind
// ObCmpd.
SmallObject *CurrentNamespace() {
    for (int i = Level; i >= 1; --i)
        if (Display[i]->kind == ObNamsp)
            return Display[i];
    return Display[0];
}

// With a function at level 1 and a lambda's member function at level 3, skipLambdas returns the
// level 1 function; without it the lambda's function is returned. The result is null outside any
// function.
SmallObject *CurrentFunction(bool skipLambdas) {
    for (int i = Level; i >= 1; --i) {
        SmallObject *o = Display[i];
        switch (o->kind) {
        case ObFun:
        case ObFunConv:
        case ObRejectedFun:
        case ObRejectedFunMemb:
        case ObRejectedFunConv:
            return o;
        case ObFunMemb:
            if (!(skipLambdas && getFunMembLambda(o)))
                return o;
            break;
        default:
            break;
        }
    }
    return nullptr;
}

SmallObject *CurrentClass(bool skipLambdas) {
    for (int i = Level; i >= 1; --i)
        if (Display[i]->kind == ObClass && !(skipLambdas && getClassLambda(Display[i])))
            return Display[i];
    return nullptr;
}

SmallObject *CurrentClass() { return CurrentClass(false); }

bool ClassBody() {
    SmallObject *top = DisplayTop();
    if (top == nullptr)
        return false;
    if (top->kind == ObClass)
        return true;
    SmallObject *under = DisplayUnder();
    return top->kind == ObFun && getFunPred(top) && under != nullptr && under->kind == ObClass;
}

// Yields the block of the class, not of the function, and only when the function scope lies
// directly on the class.
BlockTables *FunctionInClass() {
    SmallObject *top = DisplayTop();
    SmallObject *under = DisplayUnder();
    if (InTemplateHeader() || top == nullptr || Level <= 0 ||
        (top->kind != ObFun && top->kind != ObFunMemb) || under == nullptr ||
        under->kind != ObClass)
        return nullptr;
    return getClassLocals(under);
}

SmallObject *CurrentTemplate() {
    for (int i = Level; i >= 1; --i)
        if (isTemplate(Display[i]))
            return Display[i];
    return nullptr;
}

// The search starts with the object itself and follows member owners, independently of the open
// scopes. The limit of 1024 steps ends the walk if the owner chain is circular. Unlike the
// overload below, it gives null when nothing matches.
SmallObject *detContext(SmallObject *object) {
    int depth = 0;
    for (SmallObject *o = object; o != nullptr && depth < 1024; o = getMembOwner(o), ++depth) {
        switch (o->kind) {
        case ObFun:
        case ObFunMemb:
        case ObFunConv:
        case ObClass:
        case ObNamsp:
        case ObRejectedFun:
        case ObRejectedFunMemb:
        case ObRejectedFunConv:
            return o;
        default:
            break;
        }
    }
    return nullptr;
}

// Compound blocks are passed over. With skipLambdas both the lambda's function and its class are
// passed over, so the search ends at the context around the lambda.
SmallObject *detContext(bool skipLambdas) {
    for (int i = Level; i >= 1; --i) {
        SmallObject *o = Display[i];
        switch (o->kind) {
        case ObFun:
        case ObFunConv:
        case ObNamsp:
        case ObRejectedFun:
        case ObRejectedFunMemb:
        case ObRejectedFunConv:
            return o;
        case ObFunMemb:
        case ObClass:
            if (!(skipLambdas && getLambda(o)))
                return o;
            break;
        default:
            break;
        }
    }
    return Display[0];
}

bool LegalTemplatePosition() {
    if (Level == 0)
        return true;
    int depth = 0;
    for (SmallObject *o = DisplayTop(); o != nullptr && depth < 1024; ++depth) {
        // The file scope is a compound block of its own, and a namespace scope all the same.
        if (o == Display[0])
            return true;
        if (o->kind == ObClass) {
            // A class is as good as the place it belongs to: the walk climbs its owners, so a
            // class nested in a namespace member is accepted, while an owner chain that reaches a
            // function is refused.
            o = getMembOwner(o);
            continue;
        }
        return !(o->kind == ObFun || o->kind == ObFunMemb || o->kind == ObFunConv ||
                 o->kind == ObCmpd);
    }
    return true;
}

SmallObject *FirstParameter(bool useContext) {
    // detContext(true) skips lambdas, so inside one the parameter found belongs to the enclosing
    // member function. Static member functions have no object parameter and give null.
    SmallObject *function = useContext ? GetContext() : detContext(true);
    if (function != nullptr && (function->kind == ObFunMemb || function->kind == ObFunConv) &&
        getStorage(function) != ST_STATIC)
        return FunctionParam(function, 1);
    return nullptr;
}

bool FirstParameter(SmallObject *&out, bool useContext) {
    out = nullptr;
    // During member initializer processing the result is true although out stays null, so true
    // does not promise a usable parameter.
    if (memInitProcessing)
        return true;
    out = FirstParameter(useContext);
    return out != nullptr;
}

SmallObject *GetUpperOwner() {
    SmallObject *top = DisplayTop();
    BlockTables *block = top != nullptr ? getBlock(top) : nullptr;
    return block != nullptr ? GetOwner(block) : nullptr;
}

bool functionPrototypeScope() {
    SmallObject *top = DisplayTop();
    return top != nullptr && isFunctionKind(top->kind) && top->ident == nullptr;
}

bool InTemplateHeader() { return WeAreInTemplateHeader > 0; }

void setBlockContext(SmallObject *object) { blockContext = object; }
SmallObject *getBlockContext() { return blockContext; }
SmallObject *getBlockContextAnyway() { return PassNo == 2 ? blockContext : DisplayTop(); }

// A null block means the current scope. An unnamed object takes a slot but is not put in the hash
// chain, so it cannot be found by name.
SmallObject *AddId(XSYM *name, ObModeE kind, BlockTables *block) {
    BlockTables *target = block != nullptr ? block : CurrLevel;
    SmallObject *object = ReserveObject(target, kind);
    if (object == nullptr)
        return nullptr;
    setObXIdent(object, name);
    if (name != nullptr) {
        IncludeInHashChain(target, object);
        if (SmallObject *tmpl = CurrentTemplate())
            CheckParameterRedeclaration(tmpl, name, false);
    }
    if (postponedMode())
        parserQueries.registerNewSemword(object, target);
    return object;
}

// Reserves the object in the top scope's block but does not put it in the hash chain; a caller
// that wants it found by name has to call AddHashChain.
SmallObject *AddIdPrev(XSYM *name, ObModeE kind) {
    SmallObject *top = DisplayTop();
    SmallObject *object = ReserveObject(top != nullptr ? getBlock(top) : nullptr, kind);
    if (object == nullptr)
        return nullptr;
    setObXIdent(object, name);
    if (name != nullptr && !getFeature(featureUncheckedHiddenNames))
        if (SmallObject *tmpl = CurrentTemplate())
            CheckParameterRedeclaration(tmpl, name, false);
    if (postponedMode())
        parserQueries.registerNewSemword(object, CurrentScope());
    return object;
}

void AddHashChain(SmallObject *object) { IncludeInHashChain(CurrentScope(), object); }

SmallObject *DuplicateObject(SmallObject *object) {
    return DuplicateObjectToBlock(CurrLevel, object);
}

SmallObject *CurrentObject() {
    return CurrLevel != nullptr ? CurrentObjectInBlock(CurrLevel) : nullptr;
}

void DestroyLastObject(SmallObject *object, BlockTables *block) {
    // Only the last slot can be given back by shrinking the block. An object further in is turned
    // into ObNone instead, which keeps the numbers of the objects after it valid.
    if (block != nullptr && CurrentObjectInBlock(block) == object) {
        decBlockSize(block);
        return;
    }
    setObMode(object, ObNone);
    setNoneOrigin(object, nullptr);
}

// Unnamed functions stacked after the object are discarded with it. If a block ends in x and two
// unnamed functions, removing x frees three slots. Anything else on top stops the loop, and the
// object stays behind as an ObNone slot.
void DestroyLastObject(SmallObject *object) {
    setObMode(object, ObNone);
    setNoneOrigin(object, nullptr);
    while (CurrLevel != nullptr && GiveBlockSize(CurrLevel) > 0) {
        SmallObject *last = CurrentObjectInBlock(CurrLevel);
        if (last == object) {
            decBlockSize(CurrLevel);
            return;
        }
        if (last == nullptr || last->kind != ObFun || last->ident != nullptr)
            return;
        DestroyTable(getBlock(last), false);
        decBlockSize(CurrLevel);
    }
}

// Starts a walk from the newest object to the oldest. With three objects, this call and
// PreviousObject visit 2, 1 and 0, then null follows. The current scope must not change during the
// walk.
SmallObject *StartSearch() {
    if (CurrLevel == nullptr)
        return nullptr;
    CurrentIndex = GiveBlockSize(CurrLevel) - 1;
    return CurrentIndex >= 0 ? GiveObjectByNum(CurrentIndex, CurrLevel) : nullptr;
}

SmallObject *PreviousObject() {
    if (CurrLevel == nullptr || CurrentIndex <= 0)
        return nullptr;
    --CurrentIndex;
    return GiveObjectByNum(CurrentIndex, CurrLevel);
}

SmallObject *getFirstMember(SmallObject *cls) {
    BlockTables *block = getClassLocals(cls);
    if (block == nullptr)
        return nullptr;
    // Entries below the class's number base are skipped, as are members that are neither ObVarMemb
    // nor ObBitField.
    for (int i = getClassNumBase(cls); i < GiveBlockSize(block); ++i) {
        SmallObject *o = GiveObjectByNum(i, block);
        if (o != nullptr && (o->kind == ObVarMemb || o->kind == ObBitField))
            return o;
    }
    return nullptr;
}

void MakeErrorBlock(Node *node, XSYM *name) {
    const char *text = name != nullptr ? name->text : "";
    SmallObject *top = DisplayTop();
    if (top != nullptr && top->kind == ObNamsp) {
        std::string ns = qualifiedName(top);
        MakeError(errorNamespaceRedefinition, node, text, ns.c_str());
    } else if (top != nullptr && top->kind != ObCmpd && top->ident != nullptr &&
               getType(top) != nullptr) {
        std::string owner = objectName(top);
        MakeError(errorMultipleDefinition, node, text, owner.c_str());
    } else {
        MakeError(errorBlockRedeclaration, node, text);
    }
}

void RemoveClassOrEnum() {}

ClassRepresentation *GiveRepr(SmallObject *cls) { return IRI::GiveRepr(cls, do_class_offsets); }

void fillNamespaceDisplay(int top) {
    if (!nsDisplay->changed())
        return;
    nsDisplay->reset(top);
    // Inner levels go first because a namespace is listed once, by the first level that reaches
    // it, and a deeper level can only give an equal or deeper position.
    for (int level = top; level >= 0; --level)
        if (Display[level] != nullptr && Display[level]->kind != ObClass)
            addNamespaceToDisplay(level, Display[level]);
    // The added marks sit on the namespace objects themselves and would hide them from the next
    // rebuild. Lists 0 to top hold every marked one, since no position exceeds the level it was
    // computed for.
    for (int level = 0; level <= top; ++level)
        for (SmallObject *ns : (*nsDisplay)[level])
            setNamspAdded(ns, false);
    nsDisplay->setChanged(false);
}

void addNamespaceToDisplay(int level, SmallObject *scope) {
    BlockTables *block = getBlock(scope);
    if (block == nullptr)
        return;
    for (int i = 1; i <= GiveNamespaceNum(block); ++i) {
        bool isInline = false;
        SmallObject *ns = GiveNamespace(block, i, &isInline);
        if (ns == nullptr || getNamspAdded(ns))
            continue;
        // Marked before the recursion, so two namespaces that nominate each other do not recurse
        // forever.
        setNamspAdded(ns, true);
        (*nsDisplay)[getNamespacesIntersection(level, ns)].push_back(ns);
        // The level stays that of the original scope, so namespaces reached indirectly are also
        // placed relative to it.
        addNamespaceToDisplay(level, ns);
    }
}

// Counts how many levels, from the outermost inwards, the open scopes share with the owners of ns.
// This gives the level of the nearest namespace enclosing both, where C++ makes the names of a
// using-directive appear.
int getNamespacesIntersection(int level, SmallObject *ns) {
    SmallObject *owners[DISPLAY_LEVELS];
    int count = 0;
    for (SmallObject *o = ns; o != nullptr && o != Display[0] && count < DISPLAY_LEVELS;
         o = getMembOwner(o))
        owners[count++] = o;
    int equal = 0;
    for (int i = 1; i <= level && equal < count; ++i) {
        // owners runs from ns outwards, so it is read from its end. With A at level 1, a function
        // at level 2 and ns A::B, A matches and B differs from the function, giving 1. An
        // unrelated namespace gives 0, the file scope.
        if (Display[i] != owners[count - 1 - equal])
            break;
        ++equal;
    }
    return equal;
}

} // namespace QOR::FEC
