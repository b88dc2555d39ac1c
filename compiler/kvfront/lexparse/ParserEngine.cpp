// kvfront's LALR(1) parser engine.
//
// One loop runs the automaton: push the state, decide by the action base (always the default
// reduction, or one look-up of the look-ahead's terminal in the packed table), shift, reduce or
// recover. After a syntax error the status is 3: errors stay unreported until three tokens have
// been shifted, and a second error before any shift drops the look-ahead token.

#include "compiler/kvfront/lexparse/ParserEngine.h"

#include <cstddef>
#include <cstring>
#include <memory>

namespace kvfront {

int ParserErrorCount = 0;

namespace {

constexpr int32_t noToken = -2;
constexpr int32_t errorTerminal = 1;
constexpr int32_t undefinedTerminal = 2;

// The two stacks: in the frame's arrays until they first grow, then in one heap block.
class ParserStacks {
public:
    ParserStacks() {
        std::memset(frameStates, 0, sizeof frameStates);
        std::memset(frameValues, 0, sizeof frameValues);
    }

    // False when the stacks already hold their maximum.
    bool grow() {
        if (capacity >= ParserMaximumDepth)
            return false;
        int32_t next = capacity * 2 < ParserMaximumDepth ? capacity * 2 : ParserMaximumDepth;
        size_t valueBytes = sizeof(TokenValue) * static_cast<size_t>(next);
        size_t stateBytes = sizeof(int16_t) * static_cast<size_t>(next);
        auto block = std::make_unique<TokenValue[]>(
            static_cast<size_t>(next) + (stateBytes + sizeof(TokenValue) - 1) / sizeof(TokenValue));
        auto *newValues = block.get();
        auto *newStates = reinterpret_cast<int16_t *>(newValues + next);
        std::memset(static_cast<void *>(newValues), 0, valueBytes);
        std::memset(newStates, 0, stateBytes);
        std::memcpy(static_cast<void *>(newValues), values, sizeof(TokenValue) * capacity);
        std::memcpy(newStates, states, sizeof(int16_t) * capacity);
        heap = std::move(block);
        values = newValues;
        states = newStates;
        capacity = next;
        return true;
    }

    int16_t *states = frameStates;
    TokenValue *values = frameValues;
    int32_t capacity = ParserInitialDepth;

private:
    int16_t frameStates[ParserInitialDepth];
    TokenValue frameValues[ParserInitialDepth];
    std::unique_ptr<TokenValue[]> heap;
};

int32_t terminalOf(const ParserTables &t, int32_t code) {
    if (code <= 0)
        return 0;
    if (code > t.maxCode)
        return undefinedTerminal;
    return t.translate[code];
}

// The packed entry at base + symbol when its check entry is check, else none (false).
bool packedEntry(const ParserTables &t, int32_t base, int32_t symbol, int32_t check,
                 int32_t *entry) {
    int32_t index = base + symbol;
    if (index < 0 || index > t.lastIndex || t.check[index] != check)
        return false;
    *entry = t.packed[index];
    return true;
}

} // namespace

int RunParser(const ParserTables &t, const TokenSource &source) {
    ParserStacks stacks;
    ParserErrorCount = 0;
    int32_t top = -1; // the index of the top entry
    int32_t state = 0;
    int32_t lookahead = noToken;
    int32_t recovery = 0; // tokens still to shift before errors are reported again
    TokenValue pushValue{};

    for (;;) {
        // Push the state with its value.
        if (top + 1 >= stacks.capacity && !stacks.grow()) {
            source.error("memory exhausted", nullptr);
            return 2;
        }
        ++top;
        stacks.states[top] = static_cast<int16_t>(state);
        stacks.values[top] = pushValue;

        int32_t rule = 0;
        int32_t base = t.actionBase[state];
        bool syntaxError = false;
        if (base == t.actionBaseDefault) {
            rule = t.defaultReduction[state];
            syntaxError = rule == 0;
        } else {
            if (lookahead == noToken)
                lookahead = source.lex();
            if (lookahead <= 0)
                lookahead = 0;
            int32_t terminal = terminalOf(t, lookahead);
            int32_t entry = 0;
            if (!packedEntry(t, base, terminal, terminal, &entry)) {
                rule = t.defaultReduction[state];
                syntaxError = rule == 0;
            } else if (entry == 0 || entry == t.packedError) {
                syntaxError = true;
            } else if (entry > 0) {
                if (entry == t.finalState)
                    return 0;
                pushValue = *source.value;
                lookahead = noToken;
                if (recovery > 0)
                    --recovery;
                state = entry;
                continue;
            } else {
                rule = -entry;
            }
        }

        if (!syntaxError) {
            int32_t length = t.ruleLength[rule];
            TokenValue result =
                top + 1 - length < stacks.capacity ? stacks.values[top + 1 - length] : TokenValue{};
            if (t.action != nullptr)
                t.action(rule, result, &stacks.values[top]);
            top -= length;
            int32_t uncovered = stacks.states[top];
            int32_t nonterminal = t.ruleLeft[rule] - t.terminals;
            int32_t target = 0;
            if (!packedEntry(t, t.gotoBase[nonterminal], uncovered, uncovered, &target))
                target = t.defaultGoto[nonterminal];
            state = target;
            pushValue = result;
            continue;
        }

        // A syntax error: report it unless one was reported just before, then pop to a state
        // that shifts the error terminal.
        if (recovery == 0) {
            ++ParserErrorCount;
            source.error("syntax error", nullptr);
        }
        if (recovery == 3) {
            if (lookahead == 0)
                return 1;
            if (source.discard != nullptr)
                source.discard();
            lookahead = noToken;
        }
        recovery = 3;
        int32_t errorState = 0;
        for (;;) {
            int32_t errorBase = t.actionBase[stacks.states[top]];
            int32_t entry = 0;
            if (errorBase != t.actionBaseDefault &&
                packedEntry(t, errorBase, errorTerminal, errorTerminal, &entry) && entry > 0) {
                errorState = entry;
                break;
            }
            if (top == 0)
                return 1;
            --top;
        }
        pushValue = *source.value;
        state = errorState;
    }
}

} // namespace kvfront
