// A small automaton written by hand as a readable matrix (per state its actions, default rule,
// gotos and trial alternatives) and packed into the driver's comb tables, with a scripted token
// source and a scripted token layer for the trial events.
//
// Terminal symbols are 0 (end of input), 1 (error), 2 (undefined) and 3 onwards for the token
// numbers 258 onwards; nonterminal symbols follow the terminals. Rule actions go to one
// function of the test, since the tables hold a plain function pointer.

#pragma once

#include "compiler/front/parser/Parser.h"
#include "compiler/front/parser/ParserTables.h"
#include "compiler/front/parser/TrialParsing.h"

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace QOR::FEC::testing {

constexpr int kToken0 = 258;
constexpr int tokenSymbol(int token) { return token - kToken0 + 3; }

// An action entry: shift(s), reduce(r), or accept (the shift into the final state).
constexpr int shift(int state) { return state; }
constexpr int reduce(int rule) { return -rule; }

struct HandState {
    std::map<int, int> actions; // symbol -> entry
    int defaultRule = 0;
    std::map<int, int> gotos; // nonterminal symbol -> state
    std::vector<int> trials;  // alternatives in the order they are tried
};

struct HandRule {
    int lhs;
    int length;
};

class HandAutomaton {
public:
    // `tokens` named tokens (258 onwards), nonterminals after them; rules[0] is unused.
    HandAutomaton(int tokens, int nonterminals, std::vector<HandRule> rules,
                  std::vector<HandState> states, std::vector<TrialRecord> tries, int finalState,
                  RuleAction action)
        : rules_(std::move(rules)), states_(std::move(states)), tries_(std::move(tries)) {
        const int terminals = 3 + tokens;
        const int maxToken = kToken0 + tokens - 1;
        translate_.assign(maxToken + 1, 2);
        translate_[0] = 0;
        translate_[256] = 1;
        for (int i = 0; i < tokens; ++i)
            translate_[kToken0 + i] = static_cast<int16_t>(3 + i);
        for (const HandRule &rule : rules_) {
            r1_.push_back(static_cast<int16_t>(rule.lhs));
            r2_.push_back(static_cast<int16_t>(rule.length));
        }
        const int count = static_cast<int>(states_.size());
        for (int s = 0; s < count; ++s) {
            defact_.push_back(static_cast<int16_t>(states_[s].defaultRule));
            std::map<int, int> row = states_[s].actions;
            pact_.push_back(row.empty() ? kTableFlag : static_cast<int16_t>(place(row)));
            if (states_[s].trials.empty()) {
                sttries_.push_back(-1);
            } else {
                sttries_.push_back(static_cast<int16_t>(tryno_.size()));
                for (int trial : states_[s].trials)
                    tryno_.push_back(static_cast<int16_t>(trial));
                tryno_.push_back(-1);
            }
        }
        for (int n = 0; n < nonterminals; ++n) {
            std::map<int, int> column;
            for (int s = 0; s < count; ++s) {
                auto found = states_[s].gotos.find(terminals + n);
                if (found != states_[s].gotos.end())
                    column[s] = found->second;
            }
            defgoto_.push_back(column.empty() ? 0 : static_cast<int16_t>(column.begin()->second));
            pgoto_.push_back(column.empty() ? 0 : static_cast<int16_t>(place(column)));
        }
        if (tryno_.empty())
            tryno_.push_back(-1);
        if (tries_.empty())
            tries_.push_back({});
        tables.yytranslate = translate_.data();
        tables.maxToken = maxToken;
        tables.undefinedSymbol = terminals + nonterminals;
        tables.yyr1 = r1_.data();
        tables.yyr2 = r2_.data();
        tables.rules = static_cast<int>(rules_.size()) - 1;
        tables.yydefact = defact_.data();
        tables.yypact = pact_.data();
        tables.states = count;
        tables.yypgoto = pgoto_.data();
        tables.yydefgoto = defgoto_.data();
        tables.firstNonterminal = terminals;
        tables.nonterminals = nonterminals;
        tables.yytable = table_.data();
        tables.yycheck = check_.data();
        tables.last = static_cast<int>(table_.size()) - 1;
        tables.yysttries = sttries_.data();
        tables.yytryno = tryno_.data();
        tables.yytries = tries_.data();
        tables.trials = static_cast<int>(tries_.size());
        tables.finalState = finalState;
        tables.action = action;
    }

    ParserTables tables{};

private:
    // First fit of a row at a base of its own, so that no lookup can match another row's entry.
    int place(const std::map<int, int> &row) {
        for (int base = 0;; ++base) {
            if (bases_.count(base) != 0)
                continue;
            bool fits = true;
            for (auto [column, entry] : row) {
                const int i = base + column;
                if (i < static_cast<int>(check_.size()) && check_[i] != -1)
                    fits = false;
            }
            if (!fits)
                continue;
            for (auto [column, entry] : row) {
                const size_t i = static_cast<size_t>(base + column);
                if (i >= check_.size()) {
                    check_.resize(i + 1, -1);
                    table_.resize(i + 1, 0);
                }
                check_[i] = static_cast<int16_t>(column);
                table_[i] = static_cast<int16_t>(entry);
            }
            bases_.insert(base);
            return base;
        }
    }

    std::vector<HandRule> rules_;
    std::vector<HandState> states_;
    std::vector<TrialRecord> tries_;
    std::vector<int16_t> translate_, r1_, r2_, defact_, pact_, pgoto_, defgoto_, table_, check_;
    std::vector<int16_t> sttries_, tryno_;
    std::set<int> bases_;
};

// The token source and the token layer of a test: tokens with a value word each, the answers to
// try events by trial number (0 when not given), and a log of every event and report. An undo
// rewinds the tokens to where its trial began.
struct Script {
    explicit Script(std::vector<int> tokens = {}, std::map<int, std::vector<int>> answers = {})
        : tokens(std::move(tokens)), answers(std::move(answers)) {}

    std::vector<int> tokens;
    size_t next = 0;
    std::map<int, std::vector<int>> answers; // trial -> answers to its successive tries
    std::map<int, size_t> marks;             // level -> token position when its trial began
    std::vector<std::string> log;
    int reports = 0;

    static QOR::IRI::Node *valueOf(int index) {
        return reinterpret_cast<QOR::IRI::Node *>(static_cast<uintptr_t>(1000 + index));
    }

    ParserHooks hooks() {
        return {[this] {
                    if (next >= tokens.size())
                        return -1;
                    yylval = {};
                    yylval.node = valueOf(static_cast<int>(next));
                    log.push_back("lex " + std::to_string(tokens[next]));
                    return tokens[next++];
                },
                [this](short trial, int level, int event, int lookahead) {
                    static const char *names[] = {"try", "undo", "commit"};
                    log.push_back(std::string(names[event]) + " " + std::to_string(trial) + "@" +
                                  std::to_string(level) + (lookahead != 0 ? "+" : ""));
                    // An undone trial reads its tokens again, as the token buffer rewinds.
                    if (event == yyUndo)
                        next = marks[level];
                    if (event != yyTry)
                        return 0;
                    marks[level] = next;
                    std::vector<int> &queue = answers[trial];
                    if (queue.empty())
                        return 0;
                    const int answer = queue.front();
                    queue.erase(queue.begin());
                    return answer;
                },
                [this](int why) {
                    ++reports;
                    log.push_back("error " + std::to_string(why));
                    return 0;
                },
                {},
                {},
                {},
                {},
                {},
                {},
                {}};
    }

    std::string joined() const {
        std::string text;
        for (const std::string &line : log)
            text += (text.empty() ? "" : ", ") + line;
        return text;
    }
};

} // namespace QOR::FEC::testing
