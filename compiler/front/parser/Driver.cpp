// The LALR(1) driver: yacc's table-driven automaton, with trial points. In a state that has a
// list of trial alternatives the driver first tries to recognise each alternative's nonterminal
// from the current input position; the token layer saves its state when a trial begins, a
// syntax error inside an open trial backs out to the trial's start and tries the next
// alternative, and a trial that recognises its nonterminal is committed.
//
// Trial records keep stack indexes, never addresses, because the stacks move when they grow.
// A trial of kind 2 ends by feeding its pseudo-token; the lookahead it displaces goes onto a
// push-back stack that is read before the token source.
//
// Each stack slot also keeps how many template argument lists and qualified-name levels (those
// of a decltype operand) the token layer held open when its symbol was complete, not counting
// those that the tokens read ahead opened. Error recovery resumes at a slot and closes the lists
// and levels opened after it: the input it discards can never close them.

#include "compiler/front/parser/Parser.h"
#include "compiler/front/parser/ParserTables.h"
#include "compiler/front/parser/TrialParsing.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace QOR::FEC {

int yychar = -2;

namespace {

constexpr int kInitialDepth = 200;
constexpr int kMaxDepth = 10000;
constexpr int kPushBackSlots = 200;
constexpr int kNoToken = -2;

// Template argument lists and qualified-name levels open, or opened by reading a token.
struct Opened {
    int32_t lists = 0;
    int32_t levels = 0;
    Opened &operator+=(const Opened &o) {
        lists += o.lists;
        levels += o.levels;
        return *this;
    }
    Opened operator-(const Opened &o) const { return {lists - o.lists, levels - o.levels}; }
};

struct PushedToken {
    int16_t token;
    Opened opened; // what reading it opened
    SemanticValue value;
};

struct TrialSlot {
    int16_t origin;      // state on top when the trial began
    int16_t alternative; // position in the origin state's alternative list
    bool settled;        // the trial can no longer be undone
    int32_t depth;       // index of the origin state's slot
    int32_t savedChar;   // yychar when the trial began
    Opened savedOpened;  // what that lookahead opened
    SemanticValue savedValue;
    // The tokens pushed back when the trial began: they were read before it, so the token
    // layer does not give them again when the trial is undone.
    std::vector<PushedToken> savedPushBack;
};

class Automaton {
public:
    Automaton(const ParserTables &tables, const ParserHooks &hooks) : t(tables), hooks(hooks) {}
    int run();

    void settle(int level) {
        if (level >= 0 && level < openTrials)
            ring[level].settled = true;
    }

private:
    enum class Step { NewState, TrialLookup, Action, Default, BeginTrial, Reduce, Error, Recover };

    void grow();
    // Makes room for one more slot on the stacks.
    void room() {
        if (top + 1 >= capacity)
            grow();
    }
    int symbolOf(int token) const;
    // Makes the newest pushed-back token the lookahead.
    void popPushedToken() {
        --pushedTokens;
        yychar = pushBack[pushedTokens].token;
        yylval = pushBack[pushedTokens].value;
        lookaheadOpened = pushBack[pushedTokens].opened;
    }
    void pushBackLookahead() {
        if (pushedTokens >= kPushBackSlots)
            overflow();
        pushBack[pushedTokens].token = static_cast<int16_t>(yychar);
        pushBack[pushedTokens].value = yylval;
        pushBack[pushedTokens].opened = lookaheadOpened;
        ++pushedTokens;
        lookaheadOpened = {};
    }
    // Recovery resumes at the top slot: the lists and levels opened since its symbol was
    // complete are closed, but those of the lookahead, which the parse may still read.
    void closeListsAbove() {
        const Opened keep = yychar != kNoToken ? lookaheadOpened : Opened{};
        if (hooks.closeLists)
            hooks.closeLists(opened[top].lists + keep.lists);
        if (hooks.closeQualLevels)
            hooks.closeQualLevels(opened[top].levels + keep.levels);
    }
    // Recovery resumes at the top slot. A ">>" that met two open lists was meant to close them
    // (outside the dialect): when recovery closes them instead, the ">>" goes with them, so that
    // what follows the lists (a class body after a base) is read as it stands.
    void resumeAtTop() {
        if (hooks.closeScopes)
            hooks.closeScopes(levels[top]);
        const int before = openLists();
        closeListsAbove();
        if (yychar != kNoToken && lookaheadOpened.lists == 0 && hooks.listsClosedBy &&
            hooks.listsClosedBy(yychar) > 0 && before - openLists() >= hooks.listsClosedBy(yychar))
            discardLookahead();
    }
    // A lookahead that recovery skips closes the lists and levels it opened.
    // Closing a template header closes its level too, so the levels' mark is taken first.
    void discardLookahead() {
        const Opened before = current() - lookaheadOpened;
        if (hooks.closeLists && lookaheadOpened.lists > 0)
            hooks.closeLists(before.lists);
        if (hooks.closeQualLevels && lookaheadOpened.levels > 0)
            hooks.closeQualLevels(before.levels);
        yychar = kNoToken;
        lookaheadOpened = {};
    }
    int openLists() const { return hooks.openLists ? hooks.openLists() : 0; }
    Opened current() const { return {openLists(), hooks.qualLevel ? hooks.qualLevel() : 0}; }
    // What is open once the symbols on the stack are complete: what the tokens read ahead
    // opened is not theirs.
    Opened openedOfStack() const {
        Opened ahead = yychar != kNoToken ? lookaheadOpened : Opened{};
        for (int i = 0; i < pushedTokens; ++i)
            ahead += pushBack[i].opened;
        return current() - ahead;
    }
    void fetchLookahead();
    int trialAt(int origin, int alternative) const {
        return t.yytryno[t.yysttries[origin] + alternative];
    }
    bool undoSearch();
    Step beginTrial();
    Step reduce();
    [[noreturn]] void overflow();

    const ParserTables &t;
    const ParserHooks &hooks;

    // The stacks: frame storage first, heap storage after growth.
    int16_t frameStates[kInitialDepth];
    SemanticValue frameValues[kInitialDepth];
    Opened frameOpened[kInitialDepth];
    int32_t frameLevels[kInitialDepth];
    std::unique_ptr<int16_t[]> heapStates;
    std::unique_ptr<SemanticValue[]> heapValues;
    std::unique_ptr<Opened[]> heapOpened;
    std::unique_ptr<int32_t[]> heapLevels;
    int16_t *states = frameStates;
    SemanticValue *values = frameValues;
    Opened *opened = frameOpened;
    int32_t *levels = frameLevels; // the scope level when the slot's symbol was complete
    int capacity = kInitialDepth;
    int top = -1;

    TrialSlot ring[TRIAL_SLOTS];
    int openTrials = 0;
    PushedToken pushBack[kPushBackSlots];
    int pushedTokens = 0;

    int state = 0;
    int alternative = 0; // k: the alternative of the state tried next
    int pending = -1;    // the trial that is pending in this state
    int rule = 0;
    int recovering = 0;     // tokens still to be shifted before another report
    Opened lookaheadOpened; // what reading the lookahead opened
    SemanticValue result{};
};

// Thrown when the stacks cannot grow and the report of the overflow returned.
struct Abandoned {};

// The driver whose trials settleTrial marks: the innermost running parse.
Automaton *running = nullptr;

[[noreturn]] void Automaton::overflow() {
    hooks.error(1);
    // A host whose report returns leaves the parse abandoned all the same.
    throw Abandoned{};
}

void Automaton::grow() {
    if (capacity >= kMaxDepth)
        overflow();
    const int larger = capacity * 2 < kMaxDepth ? capacity * 2 : kMaxDepth;
    auto newStates = std::make_unique<int16_t[]>(larger);
    auto newValues = std::make_unique<SemanticValue[]>(larger);
    auto newOpened = std::make_unique<Opened[]>(larger);
    auto newLevels = std::make_unique<int32_t[]>(larger);
    for (int i = 0; i <= top; ++i) {
        newStates[i] = states[i];
        newValues[i] = values[i];
        newOpened[i] = opened[i];
        newLevels[i] = levels[i];
    }
    heapStates = std::move(newStates);
    heapValues = std::move(newValues);
    heapOpened = std::move(newOpened);
    heapLevels = std::move(newLevels);
    states = heapStates.get();
    values = heapValues.get();
    opened = heapOpened.get();
    levels = heapLevels.get();
    capacity = larger;
}

int Automaton::symbolOf(int token) const {
    if (token <= 0)
        return 0;
    if (token > t.maxToken)
        return t.undefinedSymbol;
    return t.yytranslate[token];
}

void Automaton::fetchLookahead() {
    if (yychar != kNoToken)
        return;
    if (pushedTokens > 0) {
        popPushedToken();
    } else {
        const Opened before = current();
        yychar = hooks.lex();
        lookaheadOpened = current() - before;
    }
    if (yychar <= 0)
        yychar = 0;
}

// Backs out to the newest trial that can still be undone; settled records above it are
// dropped, but the oldest one is kept when it is settled.
bool Automaton::undoSearch() {
    while (openTrials > 0) {
        TrialSlot &slot = ring[openTrials - 1];
        if (slot.settled) {
            if (openTrials == 1)
                return false;
            --openTrials;
            continue;
        }
        --openTrials;
        state = slot.origin;
        yychar = slot.savedChar;
        yylval = slot.savedValue;
        lookaheadOpened = slot.savedOpened;
        // A token that a pseudo-token trial inside it pushed back was read during the trial,
        // and the token layer gives it again; those pushed back before it are the parser's.
        pushedTokens = static_cast<int>(slot.savedPushBack.size());
        std::copy(slot.savedPushBack.begin(), slot.savedPushBack.end(), pushBack);
        hooks.notify(static_cast<int16_t>(trialAt(slot.origin, slot.alternative)), openTrials,
                     yyUndo, slot.savedChar != kNoToken);
        top = slot.depth;
        states[top] = slot.origin;
        alternative = slot.alternative + 1;
        return true;
    }
    return false;
}

Automaton::Step Automaton::beginTrial() {
    const int trial = pending;
    if (yychar == kNoToken && pushedTokens > 0)
        popPushedToken();
    if (openTrials >= TRIAL_SLOTS)
        overflow();
    TrialSlot &slot = ring[openTrials];
    slot.savedChar = yychar;
    slot.savedOpened = lookaheadOpened;
    slot.savedValue = yylval;
    // A pseudo-token fed with a lookahead held leaves that lookahead pushed back when the state
    // it reaches begins a trial (a parenthesised constructor declarator in a class).
    slot.savedPushBack.assign(pushBack, pushBack + pushedTokens);
    const int answer =
        hooks.notify(static_cast<int16_t>(trial), openTrials, yyTry, yychar != kNoToken);
    if (answer < 0) {
        ++alternative;
        return Step::TrialLookup;
    }
    slot.origin = static_cast<int16_t>(state);
    slot.alternative = static_cast<int16_t>(alternative);
    slot.settled = answer != 0;
    slot.depth = top;
    ++openTrials;
    state = t.yytries[trial].entryState;
    states[top] = static_cast<int16_t>(state);
    alternative = 0;
    return Step::TrialLookup;
}

Automaton::Step Automaton::reduce() {
    const int length = t.yyr2[rule];
    SemanticValue *rhs = &values[top + 1 - length];
    // An empty rule keeps the previous reduction's result as its own.
    if (length > 0)
        result = rhs[0];
    if (t.action(rule, result, rhs) != 0)
        return Step::Recover;
    top -= length;
    state = states[top];
    const int lhs = t.yyr1[rule];

    if (openTrials > 0) {
        TrialSlot &slot = ring[openTrials - 1];
        const int trial = trialAt(slot.origin, slot.alternative);
        const TrialRecord &record = t.yytries[trial];
        if (slot.depth == top && record.nonterminal == lhs) {
            --openTrials;
            state = slot.origin;
            states[top] = slot.origin;
            if (!slot.settled)
                hooks.notify(static_cast<int16_t>(trial), openTrials, yyCommit, 0);
            if (record.kind == TrialToken) {
                if (yychar != kNoToken)
                    pushBackLookahead();
                yychar = record.pseudoToken;
                lookaheadOpened = {};
                yylval = result;
                pending = -1;
                return Step::Action;
            }
        }
    }

    room();
    values[top + 1] = result;
    const int nonterminal = lhs - t.firstNonterminal;
    const int from = states[top];
    const int g = t.yypgoto[nonterminal] + from;
    if (g >= 0 && g <= t.last && t.yycheck[g] == from)
        state = t.yytable[g];
    else
        state = t.yydefgoto[nonterminal];
    return Step::NewState;
}

int Automaton::run() {
    Step step = Step::NewState;
    state = 0;
    for (;;) {
        switch (step) {
        case Step::NewState:
            room();
            ++top;
            states[top] = static_cast<int16_t>(state);
            opened[top] = openedOfStack();
            levels[top] = hooks.scopeLevel ? hooks.scopeLevel() : 0;
            alternative = 0;
            [[fallthrough]];
        case Step::TrialLookup:
            pending = -1;
            if (t.yysttries[state] != -1)
                pending = trialAt(state, alternative);
            if (pending != -1 && t.yytries[pending].kind == TrialToken) {
                step = Step::BeginTrial;
                break;
            }
            [[fallthrough]];
        case Step::Action: {
            step = Step::Default;
            const int base = t.yypact[state];
            if (base == kTableFlag)
                break;
            fetchLookahead();
            const int symbol = symbolOf(yychar);
            const int i = base + symbol;
            if (i < 0 || i > t.last || t.yycheck[i] != symbol)
                break;
            const int a = t.yytable[i];
            if (a < 0 && a != kTableFlag) {
                rule = -a;
                step = Step::Reduce;
            } else if (pending != -1) {
                step = Step::BeginTrial;
            } else if (a == 0 || a == kTableFlag) {
                step = Step::Error;
            } else if (a == t.finalState) {
                return 0;
            } else {
                if (yychar != 0)
                    yychar = kNoToken;
                room();
                values[top + 1] = yylval;
                if (recovering > 0)
                    --recovering;
                state = a;
                step = Step::NewState;
            }
            break;
        }
        case Step::Default:
            rule = t.yydefact[state];
            if (rule != 0)
                step = Step::Reduce;
            else
                step = pending != -1 ? Step::BeginTrial : Step::Error;
            break;
        case Step::BeginTrial:
            step = beginTrial();
            break;
        case Step::Reduce:
            step = reduce();
            break;
        case Step::Error:
            step = Step::Recover;
            if (recovering == 0) {
                if (undoSearch()) {
                    step = Step::TrialLookup;
                    break;
                }
                hooks.error(2);
            }
            break;
        case Step::Recover: {
            if (undoSearch()) {
                step = Step::TrialLookup;
                break;
            }
            if (recovering == 3) {
                if (yychar == 0)
                    return 1;
                discardLookahead();
            }
            recovering = 3;
            // Pop states until one has an action on the error token.
            for (;;) {
                state = states[top];
                const int base = t.yypact[state];
                const int i = base + 1;
                if (base != kTableFlag && i >= 0 && i <= t.last && t.yycheck[i] == 1) {
                    const int a = t.yytable[i];
                    if (a < 0 && a != kTableFlag) {
                        resumeAtTop();
                        rule = -a;
                        step = Step::Reduce;
                        break;
                    }
                    if (a == t.finalState)
                        return 0;
                    if (a > 0) {
                        resumeAtTop();
                        room();
                        values[top + 1] = yylval;
                        state = a;
                        step = Step::NewState;
                        break;
                    }
                }
                // A settled trial's entry state took its origin's place in this slot: the
                // trial is given up, and the origin state, whose construct may recover from
                // the error (the block around a classic for statement), is back.
                if (openTrials > 0 && ring[openTrials - 1].depth >= top) {
                    --openTrials;
                    if (ring[openTrials].depth == top) {
                        states[top] = ring[openTrials].origin;
                        continue;
                    }
                }
                if (top == 0)
                    return 1;
                --top;
            }
            break;
        }
        }
    }
}

// Keeps the running parse's lookahead and the innermost driver across a nested call.
class NestedCall {
public:
    explicit NestedCall(Automaton *inner) : outerChar(yychar), outerValue(yylval), outer(running) {
        running = inner;
        yychar = kNoToken;
    }
    NestedCall(const NestedCall &) = delete;
    NestedCall &operator=(const NestedCall &) = delete;
    ~NestedCall() {
        yychar = outerChar;
        yylval = outerValue;
        running = outer;
    }

private:
    int outerChar;
    SemanticValue outerValue;
    Automaton *outer;
};

} // namespace

int yyparseWith(const ParserTables &tables, const ParserHooks &hooks) {
    Automaton automaton(tables, hooks);
    NestedCall nested(&automaton);
    try {
        return automaton.run();
    } catch (Abandoned &) {
        // A stack overflow whose report did not end the compilation.
        return 1;
    }
}

void settleTrial(int level) {
    if (running != nullptr)
        running->settle(level);
}

} // namespace QOR::FEC
