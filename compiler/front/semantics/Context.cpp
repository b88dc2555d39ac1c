// Qualified-identifier records, their nesting levels with the token-layer flags each level
// keeps, the lambda stack, declaration coordinates, the trial-parse snapshot and the operations
// that switch the declaration context.
//
// Each fixed stack (17 records, 256 qualifiers a record, 32 parse states, 17 template balances,
// 17 lambdas) is checked on every push: going past a bound ends the compilation with fatal 332.

#include "compiler/front/semantics/Context.h"

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/base/kernel/FrontEndServices.h"
#include "compiler/front/lexer/Lexem.h"
#include "compiler/front/lexer/Words.h"
#include "compiler/front/semantics/DeclarationServices.h"
#include "compiler/front/semantics/ExpressionTyping.h"
#include "compiler/front/semantics/Multicore.h"
#include "compiler/front/semantics/Neighbours.h"
#include "compiler/front/semantics/Semantics.h"
#include "compiler/front/semantics/Table.h"
#include "compiler/front/semantics/Templates.h"
#include "compiler/front/semantics/Types.h"
#include "compiler/tree/BlockTables.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/Ident.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TreeMemory.h"
#include "compiler/tree/TypeChains.h"
#include "compiler/tree/TypeQueries.h"
#include "compiler/tree/Verbalize.h"

#include <cstring>
#include <vector>

namespace QOR::FEC {

int32_t AfterOperator2 = 0;
IRI::SmallObject *defaultProcessing = nullptr;
DeclCoord currentDeclCoord;

namespace {

// The current record is the one at qualTop, and entries below it belong to the enclosing
// constructs that are still being read. Opening a level does not clear its entry, so the entry
// holds what its last user left until UnqualifiedName starts a new name.
QualIdent QualNames[kQualLevels];
QualIdent QualNameSave[kQualLevels]; // one save area per level
int qualTop = 0;

uint64_t gStateStack[kParseStates];
int gStateTop = 0;
// The four words from here on are bit stacks with the innermost level in the lowest bit.
// FromTypename differs from the rest: its lowest bit is itself the live flag, while the others
// hold only the values saved for outer levels.
uint64_t FromTypename = 0;
uint64_t afterOperatorStack = 0;
uint64_t afterOperator2Stack = 0;
uint32_t wasTypeSpecStack = 0;
int32_t templateBalanceStack[kTemplateBalances];
int TBTop = 0;

IRI::LambdaDescriptor *lambdaStack[kLambdaLevels];
int ldTop = 0;

std::vector<DeclCoord> declCoordStack;
bool InFormPar = false;

// Pooled copies of records for the trial parses.
QualIdent *recordWaste = nullptr;

[[noreturn]] void stackOverflow() { FatalError(errorInternalProgram); }

// The token layer's state and flags; without a token layer (the semantics' own tests) the parse
// state is none, and the flags are local.
uint64_t parseState() { return parserQueries.getState != nullptr ? parserQueries.getState() : 1; }
int typeSpecFlag() {
    return parserQueries.getTypeSpec != nullptr ? parserQueries.getTypeSpec() : 0;
}
void setTypeSpecFlag(int value) {
    if (parserQueries.setTypeSpec != nullptr)
        parserQueries.setTypeSpec(value, false);
}
bool &afterOperator() {
    static bool none = false;
    return parserQueries.flags != nullptr ? *parserQueries.flags->afterOperator : none;
}
int32_t &templateBalance() {
    static int32_t none = 0;
    return parserQueries.flags != nullptr ? *parserQueries.flags->templateBalance : none;
}

// Copies a record's contents, keeping the target's pool link.
void copyRecord(QualIdent &to, const QualIdent &from) {
    QualIdent *link = to.poolLink;
    to = from;
    to.poolLink = link;
}

// Bit 0 receives the flag, older levels move up one place, and the flag restarts cleared for the
// nested construct. With stack binary 1 and a set flag the stack becomes binary 11, and
// popAttribute later answers 1 and leaves binary 1. A counter keeps only whether it was nonzero,
// so a 5 comes back as 1.
template <class Flag> void pushAttribute(Flag &flag, uint64_t &stack) {
    stack = (stack << 1) | (flag ? 1u : 0u);
    flag = Flag{};
}

uint64_t popAttribute(uint64_t &stack) {
    const uint64_t bit = stack & 1;
    stack >>= 1;
    return bit;
}

// A compound block counts as well as the function itself, because the innermost scope inside a
// body is usually a block. The rejected kinds are included so that a declaration in the body of a
// function given up with an error is still treated as local.
bool isFunctionScope(IRI::SmallObject *object) {
    if (object == nullptr)
        return false;
    switch (IRI::getObMode(object)) {
    case IRI::ObFun:
    case IRI::ObFunMemb:
    case IRI::ObFunConv:
    case IRI::ObRejectedFun:
    case IRI::ObRejectedFunMemb:
    case IRI::ObRejectedFunConv:
    case IRI::ObCmpd:
        return true;
    default:
        return false;
    }
}

// Enters scopes collected innermost first, outermost first, showing each class's template
// parameters; answers how many were entered.
int enterScopes(const std::vector<IRI::SmallObject *> &inner) {
    // Walking the list backwards leaves its first element as the top scope. For the list {Inner,
    // Outer}, Outer is added first and Inner second, so names are then declared in Inner.
    for (auto it = inner.rbegin(); it != inner.rend(); ++it) {
        AddScope(*it);
        if (IRI::getObMode(*it) == IRI::ObClass)
            SwitchTemplateParameters(*it, 1);
    }
    return static_cast<int>(inner.size());
}

} // namespace

// The token layer's friend-declaration counter; without a token layer nothing is a friend.
int32_t &wasFriend() {
    static int32_t none = 0;
    return parserQueries.flags != nullptr ? *parserQueries.flags->wasFriend : none;
}

int32_t &wasStatic() {
    static int32_t none = 0;
    return parserQueries.flags != nullptr ? *parserQueries.flags->wasStatic : none;
}
int32_t &wasPtrToMemb() {
    static int32_t none = 0;
    return parserQueries.flags != nullptr ? *parserQueries.flags->wasPtrToMemb : none;
}

// ---- Records ----

QualIdent *QualStruct() { return &QualNames[qualTop]; }

// Gives a nested construct access to the name its enclosing construct is still building. At level
// 0 there is none and the answer is null, so callers have to test it.
QualIdent *QualStructBelow() { return qualTop > 0 ? &QualNames[qualTop - 1] : nullptr; }

// The save area is chosen by the same index as the record, so a nested construct that saves its
// own name leaves the enclosing level's saved copy intact. It also means that a save and its
// restore must happen at the same level.
QualIdent *getSavedQualStruct() { return &QualNameSave[qualTop]; }

int qualLevel() { return qualTop; }

void SaveQualification() { copyRecord(*getSavedQualStruct(), *QualStruct()); }

// Everything returns to the saved state except specialName, which keeps its present value. A
// special word noticed after the save therefore survives going back to the earlier name.
void RestoreQualification() {
    QualIdent &current = *QualStruct();
    IRI::XSYM *special = current.specialName;
    copyRecord(current, *getSavedQualStruct());
    current.specialName = special;
}

// The buffer is static because a record carries 256 qualifier slots. Exchanging twice at the same
// level brings both records back to where they were.
void SwapQualification() {
    static QualIdent buffer;
    copyRecord(buffer, *QualStruct());
    copyRecord(*QualStruct(), *getSavedQualStruct());
    copyRecord(*getSavedQualStruct(), buffer);
}

// Takes a record from the free list and allocates one only when the list is empty. The caller owns
// the copy until it passes it to restoreQualIdent or releaseQualIdent, which put it back on the
// list.
QualIdent *saveQualIdent(const QualIdent *record) {
    if (record == nullptr)
        return nullptr;
    QualIdent *copy = recordWaste;
    if (copy != nullptr)
        recordWaste = copy->poolLink;
    else
        copy = new (IRI::AllocTTT) QualIdent();
    // The whole record is overwritten, so nothing of a recycled record's former name remains. The
    // link is the one part copyRecord keeps, and it is cut here because the copy is no longer on
    // the free list.
    copyRecord(*copy, *record);
    copy->poolLink = nullptr;
    return copy;
}

// The saved record is released even when there is no target to copy into, so the pointer must not
// be used after this call.
void restoreQualIdent(QualIdent *into, QualIdent *saved) {
    if (into != nullptr && saved != nullptr)
        copyRecord(*into, *saved);
    releaseQualIdent(saved);
}

// A record must be released only once. A second release would link it to itself, and two later
// calls of saveQualIdent would then receive the same record.
void releaseQualIdent(QualIdent *saved) {
    if (saved == nullptr)
        return;
    saved->poolLink = recordWaste;
    recordWaste = saved;
}

// Starts a new name in the current record. Old pointers stay in the qualifier slots, and count
// alone tells which are valid. The position, the lookup code and the ambiguity data are not reset
// here and keep the values of the previous name until they are set again.
void UnqualifiedName(IRI::XSYM *name, bool isMember, IRI::SmallObject *scope,
                     IRI::TypeElem *objectType) {
    QualIdent &r = *QualStruct();
    r.count = 0;
    r.name = name;
    r.qualNode = nullptr;
    r.isMember = isMember;
    r.scope = scope;
    r.objectType = objectType;
    r.node = nullptr;
    r.elaborated = ES_NONE;
    r.lastDeclared = nullptr;
    r.specialName = nullptr;
    r.dependentParts = 0;
}

void AddQualification(IRI::SmallObject *qualifier, IRI::SmallObject *declared) {
    QualIdent &r = *QualStruct();
    // The test comes before the write: with count 255 the last slot is filled, and with 256 the
    // compilation ends.
    if (r.count >= kQualifierSlots)
        stackOverflow();
    r.qualifiers[r.count++] = qualifier;
    r.lastDeclared = declared;
}

// When the check fails the record is left as it was, so the caller can go on with the qualifiers
// collected so far.
bool AddQualificationWithCheck(IRI::SmallObject *qualifier, IRI::SmallObject *declared) {
    if (!checkTemplateUsage(qualifier))
        return false;
    AddQualification(qualifier, declared);
    return true;
}

void AddQualifiedName(IRI::XSYM *name) {
    QualIdent &r = *QualStruct();
    r.name = name;
    // Only an unqualified name is noted, so a name spelled like one of the two words but written
    // after a qualifier stays ordinary. Nothing is cleared here when another name follows;
    // UnqualifiedName does that.
    if (r.count == 0 && name != nullptr && (name == NameFinal || name == NameOverride))
        r.specialName = name;
}

void SetQualCoordinates(Lexem *lexem) {
    if (lexem == nullptr)
        return;
    QualIdent &r = *QualStruct();
    r.file = lexem->pos.file;
    r.line = lexem->pos.line;
    r.column = lexem->pos.col;
}

void setElaborated(int32_t elaborated) { QualStruct()->elaborated = elaborated; }

// The level test keeps the flag from applying to names inside a nested construct, such as the
// template arguments of the name in the using declaration.
bool InUsing() {
    return parserQueries.flags != nullptr && *parserQueries.flags->afterUsing && qualTop == 0;
}

bool InDeclTopmost() { return qualTop == 0 && parserQueries.inDecl(); }

void setInFormPar(bool on) { InFormPar = on; }
bool inFormPar() { return InFormPar; }

IRI::SmallObject *LastQualifier(const QualIdent *record) {
    return record != nullptr ? record->lastQualifier() : nullptr;
}

IRI::XSYM *UnqualifiedIdent(const QualIdent *record) {
    return record != nullptr ? record->name : nullptr;
}

void setQualMemberNode(QualIdent *record, IRI::Node *member) {
    if (record != nullptr)
        record->node = member;
}

// ---- Levels ----

void IncQualIdentStack() {
    // Level 0 takes one of the 17 entries, so 16 nested levels fit: from 15 the index moves to 16,
    // and the next call ends the compilation.
    if (qualTop + 1 >= kQualLevels)
        stackOverflow();
    ++qualTop;
}

void DecQualIdentStack() {
    if (qualTop > 0)
        --qualTop;
}

// Opens a level for a nested construct: the record index moves on, and each flag is saved and then
// cleared, so that the construct starts with none of the outer ones. Every call needs a matching
// decQualParsingLevel, since all the stacks move together and one missing call would hand each
// outer level its neighbour's flags.
void incQualParsingLevel() {
    IncQualIdentStack();
    if (gStateTop >= kParseStates)
        stackOverflow();
    gStateStack[gStateTop++] = parseState();
    FromTypename <<= 1;
    pushAttribute(afterOperator(), afterOperatorStack);
    pushAttribute(AfterOperator2, afterOperator2Stack);
    // The type-specifier flag is reached only through a getter and a setter, so it is pushed by
    // hand instead of through pushAttribute.
    wasTypeSpecStack = (wasTypeSpecStack << 1) | (typeSpecFlag() != 0 ? 1u : 0u);
    setTypeSpecFlag(0);
}

void decQualParsingLevel() {
    DecQualIdentStack();
    // The parse state is dropped and not handed back to the token layer. It is kept only for
    // getTopmostState.
    if (gStateTop > 0)
        --gStateTop;
    FromTypename >>= 1;
    afterOperator() = popAttribute(afterOperatorStack) != 0;
    AfterOperator2 = static_cast<int32_t>(popAttribute(afterOperator2Stack));
    const int bit = static_cast<int>(wasTypeSpecStack & 1);
    wasTypeSpecStack >>= 1;
    setTypeSpecFlag(bit);
}

// Changes the current level's bit alone. From binary 10, turning it on gives 11 and turning it off
// gives 10 again, so the enclosing level's bit stays set.
void setFromTypename(bool on) {
    FromTypename = on ? (FromTypename | 1) : (FromTypename & ~uint64_t{1});
}
bool getFromTypename() { return (FromTypename & 1) != 0; }
// Opens a level of this one flag without a new record, starting with the flag off. The word is
// shared with incQualParsingLevel, so the matching popFromTypename must come before the
// surrounding level is closed.
void pushFromTypename(bool) { FromTypename <<= 1; }
void popFromTypename() { FromTypename >>= 1; }

// The bottom entry was stored when the outermost nested level was opened, so it is the state of
// the declaration itself however deep the parse is now. With no level open, the live state is that
// state.
uint64_t getTopmostState() { return gStateTop > 0 ? gStateStack[0] : parseState(); }

// A template header is a parsing level that also has its own balance. The outer balance is put
// aside and counting restarts at 0, so brackets of a nested header cannot close the outer one;
// DecTemplateHeaderLevel brings the old count back.
void IncTemplateHeaderLevel() {
    ++WeAreInTemplateHeader;
    incQualParsingLevel();
    if (TBTop >= kTemplateBalances)
        stackOverflow();
    int32_t &balance = templateBalance();
    templateBalanceStack[TBTop++] = balance;
    balance = 0;
}

void DecTemplateHeaderLevel() {
    --WeAreInTemplateHeader;
    decQualParsingLevel();
    if (TBTop > 0)
        templateBalance() = templateBalanceStack[--TBTop];
}

namespace {
// The header levels of the class bodies opened inside a template header, innermost last.
std::vector<int32_t> suspendedHeaderLevels;
} // namespace

// The levels are kept on a stack because a class body can contain another template header with a
// class body in it. Each Resume then returns the count of its own header.
void SuspendTemplateHeader() {
    suspendedHeaderLevels.push_back(WeAreInTemplateHeader);
    WeAreInTemplateHeader = 0;
}

void ResumeTemplateHeader() {
    // The stack can be empty when the error recovery has called ForgetSuspendedTemplateHeaders
    // before the class was closed; the counter then stays as it is.
    if (suspendedHeaderLevels.empty())
        return;
    WeAreInTemplateHeader = suspendedHeaderLevels.back();
    suspendedHeaderLevels.pop_back();
}

void ForgetSuspendedTemplateHeaders() { suspendedHeaderLevels.clear(); }

// ---- Lambdas ----

void newLambdaLevel(IRI::LambdaDescriptor *descriptor) {
    if (ldTop >= kLambdaLevels)
        stackOverflow();
    lambdaStack[ldTop++] = descriptor;
}

void decLambdaLevel() {
    if (ldTop > 0)
        --ldTop;
}

IRI::LambdaDescriptor *currentLambdaDescriptor() {
    return ldTop > 0 ? lambdaStack[ldTop - 1] : nullptr;
}

// Answers -1 outside any lambda. lambdaScope accepts that value and returns null, so the result
// can be passed on without a test.
int currentLambdaLevel() { return ldTop - 1; }

IRI::LambdaDescriptor *lambdaScope(int index) {
    return index >= 0 && index < ldTop ? lambdaStack[index] : nullptr;
}

// ---- Trial parses ----

void ContextState::update() {
    // The members have the same names as the file's variables and hide them here, hence the FEC
    // qualification. Only the tops are stored, not the entries below them, so a trial parse must
    // not close levels that were open when it began. A record whose contents may change has to be
    // kept with saveQualIdent.
    wasTypeSpecStack = FEC::wasTypeSpecStack;
    afterOperatorStack = FEC::afterOperatorStack;
    afterOperator2Stack = FEC::afterOperator2Stack;
    fromTypename = FromTypename;
    qualTop = FEC::qualTop;
    gStateTop = FEC::gStateTop;
    ldTop = FEC::ldTop;
}

void ContextState::restore() const {
    FEC::wasTypeSpecStack = wasTypeSpecStack;
    FEC::afterOperatorStack = afterOperatorStack;
    FEC::afterOperator2Stack = afterOperator2Stack;
    FromTypename = fromTypename;
    FEC::qualTop = qualTop;
    FEC::gStateTop = gStateTop;
    FEC::ldTop = ldTop;
    // The snapshot has no top for the balances. It is taken from WeAreInTemplateHeader as it
    // stands at this call, so a caller that resets that counter must do so first. A count of 2
    // gives a top of 2, and a value outside 0 to 16 gives 16.
    TBTop = WeAreInTemplateHeader >= 0 && WeAreInTemplateHeader < kTemplateBalances
                ? WeAreInTemplateHeader
                : kTemplateBalances - 1;
}

ContextState *saveContextState() {
    auto *state = new (IRI::AllocTTT) ContextState();
    state->update();
    return state;
}

// The snapshot is only read, so it can be restored several times, for example after each of
// several attempts.
void restoreContextState(const ContextState *state) {
    if (state != nullptr)
        state->restore();
}

// ---- Declaration coordinates ----

void SetDeclarationCoordinates(Lexem *lexem) {
    if (lexem == nullptr || currentDeclCoord.locked)
        return;
    currentDeclCoord.line = lexem->pos.line;
    currentDeclCoord.column = lexem->pos.col;
    currentDeclCoord.locked = true;
}

void UnlockDeclCoord() { currentDeclCoord.locked = false; }

// A nested declaration begins with an empty, unlocked position and can record its own start. The
// outer one returns together with its lock.
void IncDeclCoordLevel() {
    declCoordStack.push_back(currentDeclCoord);
    currentDeclCoord = {};
}

void DecDeclCoordLevel() {
    if (declCoordStack.empty())
        return;
    currentDeclCoord = declCoordStack.back();
    declCoordStack.pop_back();
}

// ---- Context switching ----

ContextSentinel::ContextSentinel(IRI::SmallObject *context, IRI::SmallObject *blockContext)
    : savedContext_(GetContext()), savedBlockContext_(getBlockContextAnyway()),
      savedPassNo_(PassNo), savedDspMode_(getDspMode()),
      savedMemInitProcessing_(memInitProcessing) {
    SetContext(context);
    setBlockContext(blockContext);
    // The mode is only ever raised here. For any other context the mode of the surrounding code
    // stays in force.
    if (context != nullptr && isDsp(context, false))
        setDspMode(1);
    PassNo = 2;
}

ContextSentinel::~ContextSentinel() {
    SetContext(savedContext_);
    setBlockContext(savedBlockContext_);
    PassNo = savedPassNo_;
    // The constructor saves this flag without changing it, so whatever the guarded code sets is
    // undone here.
    memInitProcessing = savedMemInitProcessing_;
    setDspMode(savedDspMode_);
}

ContextExSentinel::ContextExSentinel(IRI::SmallObject *object)
    : sentinel_(object, getBlockContextAnyway()) {
    // The scope of the function being defined is already open, and adding it again would put it on
    // the display twice. entered_ remembers the choice, because the current function may be
    // another one by the time of the destructor.
    if (object != CurrentFunction(false)) {
        AddScope(object);
        entered_ = true;
    }
}

ContextExSentinel::~ContextExSentinel() {
    // The destructor's body runs before sentinel_ is destroyed, so the scope is removed first and
    // the old context returns afterwards.
    if (entered_)
        RemoveScope(false);
}

// Answers false only when a namespace or the file scope was searched and lacks the name. For a
// class qualifier it answers true with found left null, which means not looked up here, not found.
bool checkQualification(IRI::SmallObject *qualifier, IRI::XSYM *name, IRI::SmallObject *&found) {
    found = nullptr;
    if (qualifier == nullptr)
        return true;
    if (IRI::getObMode(qualifier) == IRI::ObNamsp || qualifier == DisplayScope(0)) {
        found = FindInOrdinalBlock(qualifier, name, SK_ORDINARY, nullptr, true);
        return found != nullptr;
    }
    return true;
}

IRI::SmallObject *MakeContext(QualIdent *record, IRI::SmallObject **last) {
    // The file scope is a block too, but no function's.
    const bool inFunction = CurrentLevel() > 0 && isFunctionScope(DisplayTop());
    IRI::SmallObject *qualifier = record != nullptr ? record->lastQualifier() : nullptr;
    if (last != nullptr)
        *last = qualifier;
    if (record == nullptr) {
        SetDepth(0);
        return AddIdPrev(nullptr, IRI::ObReserved);
    }
    IRI::SmallObject *existing = nullptr;
    if (qualifier != nullptr) {
        checkQualification(qualifier, record->name, existing);
        // An object already declared is reused only when it is a variable or constant without an
        // owner or owned by a namespace. Defining N::x for such an x continues with the same
        // object, while a function N::f gets a new reserved object below.
        if (existing != nullptr) {
            const IRI::ObModeE kind = IRI::getObMode(existing);
            IRI::SmallObject *owner = IRI::getMembOwner(existing);
            const bool namespaceObject = kind == IRI::ObVar || kind == IRI::ObCnst;
            if (!namespaceObject || (owner != nullptr && IRI::getObMode(owner) != IRI::ObNamsp))
                existing = nullptr;
        }
    }
    // A declarator of namespace scope named only by a dependent qualification (`T::f` of a type
    // parameter) names nothing that can be declared; a friend's waits for the instance.
    const bool dependentOnly =
        record->name == nullptr && record->qualNode != nullptr && wasFriend() == 0 && !inFunction &&
        (CurrentLevel() == 0 || IRI::getObMode(DisplayTop()) == IRI::ObNamsp);
    if ((inFunction && (record->count > 0 || (record->name == nullptr && record->qualNode))) ||
        dependentOnly) {
        // After the error the qualification is dropped and the declarator goes on as an
        // unqualified one, so the caller still receives an object.
        MakeError(errorQualifiedNameNotAllowed, nullptr);
        record->count = 0;
        record->qualNode = nullptr;
        qualifier = nullptr;
        existing = nullptr;
    }
    IRI::SmallObject *befriending = nullptr;
    if (wasFriend() != 0) {
        // The befriending class has to be read now, because the scopes entered below change what
        // the current class is. A friend outside any class is treated as an ordinary declaration.
        befriending = CurrentClass();
        if (befriending == nullptr)
            wasFriend() = 0;
    }
    int entered = 0;
    if (record->count > 0) {
        std::vector<IRI::SmallObject *> chain;
        IRI::SmallObject *top = DisplayTop();
        IRI::SmallObject *scope = qualifier;
        // Collects the scopes between the qualifier and the current scope. For A::B::f declared in
        // namespace N, with A a member of N, the list is {B, A} and the walk stops at N; A and
        // then B are entered and the depth becomes 2.
        while (scope != nullptr && scope != top && scope != DisplayScope(0)) {
            chain.push_back(scope);
            scope = IRI::getMembOwner(scope);
        }
        const bool reachesTop = scope == top;
        // A qualifier that does not lie inside the current scope is an error unless the
        // declaration is at file level or a friend. No scope is entered then, and the depth stays
        // 0.
        if (!reachesTop && CurrentLevel() != 0 && wasFriend() == 0 &&
            !getFeature(featureQuietOwnMembers)) {
            MakeError(errorDefinedInOtherContext, nullptr,
                      record->name != nullptr ? record->name->text : "",
                      qualifiedName(qualifier).c_str());
        } else {
            entered = enterScopes(chain);
        }
    }
    IRI::SmallObject *result =
        existing != nullptr ? existing : AddIdPrev(record->name, IRI::ObReserved);
    SetDepth(entered);
    if (wasFriend() > 0) {
        // The back reference tells the forms of a friend apart: an unqualified one refers to
        // itself, a member of a class to the befriending class, and a member of a namespace to
        // that namespace.
        IRI::SmallObject *back = qualifier == nullptr                        ? result
                                 : IRI::getObMode(qualifier) == IRI::ObClass ? befriending
                                                                             : qualifier;
        // A friend named only by a dependent qualification (`A<T>::g`) keeps the
        // qualification, which each instance of the template resolves.
        if (record->name == nullptr && record->qualNode != nullptr)
            IRI::setObBackRef(result, record->qualNode);
        else
            IRI::setObBackRef(result, reinterpret_cast<IRI::Node *>(back));
    }
    // The name is used up, so the next declarator does not inherit it, and one friend count is
    // consumed for each declarator.
    record->count = 0;
    record->name = nullptr;
    if (wasFriend() > 0)
        --wasFriend();
    return result;
}

IRI::SmallObject *MakeClassContext(IRI::SmallObject *cls, bool report, bool keep, bool *entered) {
    bool placed = CurrentLevel() == 0;
    IRI::SmallObject *reference = DisplayTop();
    if (IRI::getMembOwner(cls) == reference) {
        placed = true;
        if (entered != nullptr)
            *entered = false;
    } else {
        // Inside a class or function the definition is misplaced. After the error the search goes
        // on from the nearest enclosing namespace, and placed is set so that the same error is not
        // given again at the end.
        if (CurrentLevel() != 0 &&
            (reference == nullptr || IRI::getObMode(reference) != IRI::ObNamsp)) {
            if (report && !getFeature(featureNoClassScopeLookup))
                MakeError(errorCannotDefineHere, nullptr, qualifiedName(cls).c_str());
            placed = true;
            while (reference != nullptr && IRI::getObMode(reference) != IRI::ObNamsp)
                reference = IRI::getMembOwner(reference);
        }
        std::vector<IRI::SmallObject *> chain;
        for (IRI::SmallObject *owner = IRI::getMembOwner(cls); owner != nullptr;
             owner = IRI::getMembOwner(owner)) {
            if (owner == reference) {
                placed = true;
                break;
            }
            // An owner that is neither a class nor a namespace, such as a function, ends the walk
            // with placed unchanged. The scopes collected so far are still entered before the
            // error is reported.
            const IRI::ObModeE kind = IRI::getObMode(owner);
            if (kind != IRI::ObClass && kind != IRI::ObNamsp)
                break;
            chain.push_back(owner);
        }
        SetDepth(enterScopes(chain));
        if (entered != nullptr)
            *entered = true;
    }
    if (report && !placed)
        MakeError(errorCannotDefineHere, nullptr, qualifiedName(cls).c_str());
    // The new class object is added after the owners' scopes are open, so it lands in the
    // innermost of them.
    return keep ? cls : AddId(IRI::getObXIdent(cls), IRI::ObClass, nullptr);
}

void makeSuspendedContext(IRI::SmallObject *function) {
    if (IRI::isTemplate(function))
        SwitchTemplateParameters(function, 1);
    // With an original body token present only the function's own scope is added. Otherwise its
    // enclosing classes are entered too, up to the current scope.
    if (getBodyLexemOriginal() != nullptr) {
        AddScope(function);
        return;
    }
    std::vector<IRI::SmallObject *> chain{function};
    for (IRI::SmallObject *owner = IRI::getMembOwner(function);
         owner != nullptr && IRI::getObMode(owner) == IRI::ObClass && owner != DisplayTop();
         owner = IRI::getMembOwner(owner))
        chain.push_back(owner);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        AddScope(*it);
        if (IRI::isTemplate(*it))
            SwitchTemplateParameters(*it, 1);
    }
    // The number of scopes is left for removeSuspendedContext. For Outer::Inner::f replayed at
    // file level the list is {f, Inner, Outer} and the depth is 3.
    parserQueries.setSDepth(static_cast<int>(chain.size()));
}

void removeSuspendedContext() {
    // The depth must be read before it is cleared. Clearing comes before the early return, so a
    // stale depth cannot reach the next replayed body.
    const int depth = parserQueries.giveSDepth();
    parserQueries.clearSDepth();
    IRI::SmallObject *top = DisplayTop();
    if (top == nullptr || IRI::getObMode(top) == IRI::ObNone)
        return;
    for (int i = 0; i < depth; ++i) {
        IRI::SmallObject *scope = DisplayTop();
        // The template parameters are hidden while their scope is still on top; after RemoveScope
        // the top would be a different scope.
        if (scope != nullptr && IRI::isTemplate(scope))
            SwitchTemplateParameters(scope, 0);
        RemoveScope(false);
    }
}

void InitContext() {
    declCoordStack.clear();
    currentDeclCoord = {};
    wasTypeSpecStack = 0;
    afterOperatorStack = 0;
    afterOperator2Stack = 0;
    FromTypename = 0;
    AfterOperator2 = 0;
    // The free list is dropped, not freed, since its records belong to the tree's memory.
    recordWaste = nullptr;
    qualTop = 0;
    WeAreInTemplateHeader = 0;
    suspendedHeaderLevels.clear();
    TBTop = 0;
    gStateTop = 0;
    ldTop = 0;
    InFormPar = false;
    // The records are cleared completely because UnqualifiedName leaves some fields alone, and a
    // position or lookup result from an earlier run would otherwise show through.
    for (int i = 0; i < kQualLevels; ++i) {
        QualNames[i] = QualIdent();
        QualNameSave[i] = QualIdent();
    }
    defaultProcessing = nullptr;
    memInitProcessing = false;
    unevaluatedContext = 0;
}

} // namespace QOR::FEC
