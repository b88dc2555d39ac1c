// The parser's table generator: reads the automaton that bison computed for Grammar.y (its
// --xml report), turns it into the tables the parser's own LALR driver runs, and writes them as
// one C++ source defining grammarTables(), plus a second, test-only source with the symbol names
// and the kernel items of every state.
//
// Bison sees the grammar with a hidden start machinery: TranslationUnit has one extra alternative
// per trial, "KvTrial<t> Nonterminal", and two tokens only name precedence levels. The generator
// removes those tokens and rules: the states reached by a KvTrial shift become the trial entry
// states 1 to 14 (nothing leads into them any more), the states that only the hidden rules reach
// disappear, and symbols, rules and token numbers are exactly the grammar's own. It then attaches
// the trial alternative lists of TrialPositions.def to the states by their kernel items, checks
// the conflict counts and applies the resolutions of ConflictOverrides.def, and packs the full
// action and goto rows in yacc's comb form.
//
// Usage: kv_parser_tablegen REPORT.xml TABLES.cpp TESTDATA.cpp

#include "XmlReader.h"
#include "compiler/front/parser/ParserTables.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace tablegen {

namespace {

// Turns one bison report into two C++ sources in a single forward pass that run() drives. The XML
// becomes a Report in bison's own numbering, whose conflicts are counted and overridden in place.
// A Model then maps that numbering to the grammar's, an Automaton holds the renumbered states with
// full rows and trial lists, and Packed holds the compressed rows. Later stages index by numbers
// that earlier ones have checked, so the stages can't be reordered freely. Anything that doesn't
// match the expected shape throws this exception, which run() turns into a message and exit code
// 1.
class GenError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The grammar's fixed shape.
constexpr int kTerminals = 184; // 0 end, 1 error, 2 undefined, 3..183 = tokens 258..438
// Token numbers map to symbols by token - 258 + 3, so 258 becomes symbol 3 and 438 becomes 183,
// the last terminal. Both buildModel and writeTables use this formula and have to agree.
constexpr int kFirstToken = 258;
constexpr int kLastToken = 438;
constexpr int kNonterminals = 352;    // symbols 184..535
// One past the last nonterminal: 184 + 352 = 536. The test data therefore needs 537 name slots.
constexpr int kUndefinedSymbol = 536; // token numbers above 438
// Rules 1 to 850 are the grammar's. Rule 0 is bison's own $accept rule, so arrays indexed by rule
// have 851 places.
constexpr int kRules = 850;
constexpr int kTrials = 14;
// 64 MiB, or 67108864 bytes; readFile refuses a larger report.
constexpr size_t kMaxReport = 64u << 20;
// Symbols, rules, token numbers and trials are the grammar's own and fixed above; the rest of the
// tables' sizes come out of the generation and are not fixed. The states are bison's LALR(1)
// automaton of Grammar.y less the hidden start machinery, 1371 of them where the original
// tables had 1368, so state numbers beyond the entry states differ from the original ones. The
// trial lists go to every state that holds one of TrialPositions.def's positions, 155 states with
// 364 list entries where the original had 132 states and 315 entries. The comb packing is this
// generator's first fit, rows that are equal sharing their place: 8932 entries in the action and
// check tables where the original had 9973. The driver reads only the tables, so only its
// behaviour on the grammar, which the tests check, must agree.

// The flag value and the trial kinds are the driver's own.
using QOR::FEC::kTableFlag;
using QOR::FEC::TrialGoto;
using QOR::FEC::TrialToken;

// The tables of TrialPositions.def and ConflictOverrides.def, one array per kind of row: every
// macro is empty except the one an array collects.
#define TRIAL(...)
#define TRIAL_LIST(...)
#define TRIAL_AT(...)
#define TRIAL_AT_ENTRY(...)
#define CASTEXPR_LIST(...)
#define TRIAL_EXCLUDE(...)
#define EXPECTED_CONFLICTS(...)
#define PREFER_RULE(...)

// trial counts from 0, while the entry state written for it is trial + 1. The row also indexes
// Model::trialNonterminal, so trial has to lie in 0 to 13.
struct TrialSpec {
    int trial, kind, pseudoToken;
};
#undef TRIAL
// The definition file is included once per array. Just before each include one macro is given a
// body that yields an initialiser, and straight afterwards it is made empty again, so that the
// next include doesn't spill these rows into another array.
#define TRIAL(t, kind, token) {t, kind, token},
const TrialSpec kTrialSpecs[] = {
#include "TrialPositions.def"
};
#undef TRIAL
#define TRIAL(...)

struct ListSpec {
    const char *name;
    std::vector<int> trials;
};
#undef TRIAL_LIST
// The list's name is turned into a string here and in the position macros, because lists and
// positions are joined by comparing those strings in attachTrials.
#define TRIAL_LIST(name, ...) {#name, {__VA_ARGS__}},
const ListSpec kLists[] = {
#include "TrialPositions.def"
};
#undef TRIAL_LIST
#define TRIAL_LIST(...)

// One row takes one of three forms. With entryOf at -1 and castExpr false it matches states
// holding the item (rule, dot); with entryOf at 0 or more it matches one entry state, and rule and
// dot are unused; with castExpr true it is the fallback for states that got no list otherwise.
struct PositionSpec {
    const char *list;
    int rule, dot;
    int entryOf;   // >= 0: the entry state of that trial instead of a position
    bool castExpr; // every state with a goto on CastExpr and no list of its own
};
#undef TRIAL_AT
#undef TRIAL_AT_ENTRY
#undef CASTEXPR_LIST
#define TRIAL_AT(name, rule, k) {#name, rule, k, -1, false},
#define TRIAL_AT_ENTRY(name, t) {#name, 0, 0, t, false},
#define CASTEXPR_LIST(name) {#name, 0, 0, -1, true},
const PositionSpec kPositions[] = {
#include "TrialPositions.def"
};
#undef TRIAL_AT
#undef TRIAL_AT_ENTRY
#undef CASTEXPR_LIST
#define TRIAL_AT(...)
#define TRIAL_AT_ENTRY(...)
#define CASTEXPR_LIST(...)

// Takes one trial out of the list of every state that holds the item (rule, dot), whichever list
// put it there.
struct ExcludeSpec {
    int trial, rule, dot;
};
#undef TRIAL_EXCLUDE
#define TRIAL_EXCLUDE(t, rule, k) {t, rule, k},
const ExcludeSpec kExcludes[] = {
#include "TrialPositions.def"
};
#undef TRIAL_EXCLUDE
#define TRIAL_EXCLUDE(...)

struct ExpectSpec {
    int shiftReduce, reduceReduce;
};
#undef EXPECTED_CONFLICTS
#define EXPECTED_CONFLICTS(sr, rr) {sr, rr},
const ExpectSpec kExpectedRows[] = {
#include "ConflictOverrides.def"
};
// Only the first row is read into kExpected below, so a second row would be ignored silently
// without this check.
static_assert(sizeof kExpectedRows / sizeof kExpectedRows[0] == 1, "one EXPECTED_CONFLICTS row");
const ExpectSpec kExpected = kExpectedRows[0];
#undef EXPECTED_CONFLICTS
#define EXPECTED_CONFLICTS(...)

// These names are spelled out in the rows of ConflictOverrides.def, so renaming one means changing
// that file too.
enum Scope { InConflict, Everywhere };
// Both numbers are grammar rule numbers, and a row acts only in states where both rules are
// complete. InConflict changes just the tokens on which bison disabled the winner in favour of the
// loser. Everywhere hands the winner all of the loser's enabled reductions in such a state, with
// or without a conflict on the token.
struct OverrideSpec {
    int winner, loser;
    Scope scope;
};
#undef PREFER_RULE
#define PREFER_RULE(winner, loser, scope) {winner, loser, scope},
const OverrideSpec kOverrides[] = {
#include "ConflictOverrides.def"
};

#undef TRIAL
#undef TRIAL_LIST
#undef TRIAL_AT
#undef TRIAL_AT_ENTRY
#undef CASTEXPR_LIST
#undef TRIAL_EXCLUDE
#undef EXPECTED_CONFLICTS
#undef PREFER_RULE

// ---- Bison's report ----

struct Reduction {
    // The two uses of -1 are independent: a symbol of -1 marks the default reduction, a rule of -1
    // marks acceptance. A reduction that is not enabled lost a conflict; it is kept because the
    // conflict count and the overrides need it.
    int symbol; // bison symbol, -1 = $default
    int rule;   // -1 = accept
    bool enabled;
};

// All numbers here are bison's, for symbols as well as states. They mean nothing in the generated
// tables until Model::symbolMap and Automaton::newNumber have translated them.
struct BisonState {
    std::vector<std::pair<int, int>> items;       // rule, dot
    std::vector<std::pair<int, int>> transitions; // bison symbol, target state
    std::vector<int> errors;                      // bison symbols made errors (nonassociative)
    std::vector<Reduction> reductions;
};

struct BisonRule {
    int lhs;
    std::vector<int> rhs;
};

// Symbols are looked up by name because the report's rules, transitions and reductions refer to
// them by name. A slot whose name is empty is a number the report did not list.
struct Report {
    std::map<std::string, int> symbolOf;
    std::vector<std::string> names; // by bison symbol
    std::vector<int> tokenNumber;   // by bison symbol, -1 for nonterminals
    int firstNonterminal = -1;
    std::vector<BisonRule> rules;
    std::vector<BisonState> states;
};

int symbolNamed(const Report &r, const std::string &name) {
    auto it = r.symbolOf.find(name);
    if (it == r.symbolOf.end())
        throw GenError("report names an undeclared symbol " + name);
    return it->second;
}

// Symbols are read first, then rules, then states, since each part refers to the ones before it.
// Everything needed is copied out, so the XML tree may go once this returns.
Report readReport(const XmlElement &root) {
    Report r;
    const XmlElement &grammar = root.only("grammar");
    auto addSymbol = [&](const XmlElement &e, bool terminal) {
        int n = e.number("symbol-number");
        // The bound keeps a damaged number from resizing the vectors to an enormous length, and a
        // negative one from being used as an index.
        if (n < 0 || n > 4000)
            throw GenError("symbol number out of range");
        if (static_cast<size_t>(n) >= r.names.size()) {
            r.names.resize(n + 1);
            r.tokenNumber.resize(n + 1, -1);
        }
        r.names[n] = e.attribute("name");
        r.tokenNumber[n] = terminal ? e.number("token-number") : -1;
        r.symbolOf[e.attribute("name")] = n;
        if (!terminal && (r.firstNonterminal < 0 || n < r.firstNonterminal))
            r.firstNonterminal = n;
    };
    for (const XmlElement *t : grammar.only("terminals").all("terminal"))
        addSymbol(*t, true);
    for (const XmlElement *t : grammar.only("nonterminals").all("nonterminal"))
        addSymbol(*t, false);
    for (const XmlElement *e : grammar.only("rules").all("rule")) {
        int n = e->number("number");
        // The rule's number must equal its position, because the rest of the program uses bison's
        // rule number directly as an index into rules.
        if (n != static_cast<int>(r.rules.size()))
            throw GenError("rules are not numbered in order");
        BisonRule rule;
        rule.lhs = symbolNamed(r, e->only("lhs").text);
        for (const XmlElement *s : e->only("rhs").all("symbol"))
            rule.rhs.push_back(symbolNamed(r, s->text));
        r.rules.push_back(rule);
    }
    for (const XmlElement *e : root.only("automaton").all("state")) {
        if (e->number("number") != static_cast<int>(r.states.size()))
            throw GenError("states are not numbered in order");
        BisonState s;
        for (const XmlElement *i : e->only("itemset").all("item"))
            s.items.emplace_back(i->number("rule-number"), i->number("dot"));
        const XmlElement &actions = e->only("actions");
        for (const XmlElement *t : actions.only("transitions").all("transition")) {
            int sym = symbolNamed(r, t->attribute("symbol"));
            // Terminals have a token number of 0 or more and nonterminals have -1, so the symbol
            // alone decides which type the report must give. This confirms that both sections were
            // read the right way round.
            const char *expected = r.tokenNumber[sym] >= 0 ? "shift" : "goto";
            if (t->attribute("type") != expected)
                throw GenError("a transition on " + r.names[sym] + " is not a " + expected);
            s.transitions.emplace_back(sym, t->number("state"));
        }
        for (const XmlElement *t : actions.only("errors").all("error"))
            s.errors.push_back(symbolNamed(r, t->attribute("symbol")));
        for (const XmlElement *t : actions.only("reductions").all("reduction")) {
            const std::string &sym = t->attribute("symbol");
            const std::string &rule = t->attribute("rule");
            Reduction red;
            red.symbol = sym == "$default" ? -1 : symbolNamed(r, sym);
            red.rule = rule == "accept" ? -1 : t->number("rule");
            red.enabled = t->attribute("enabled") == "true";
            s.reductions.push_back(red);
        }
        r.states.push_back(std::move(s));
    }
    if (r.states.empty() || r.rules.empty())
        throw GenError("the report has no automaton");
    int rules = static_cast<int>(r.rules.size());
    // Targets can only be checked once all states are read, since a transition may lead to a state
    // with a higher number. A dot equal to the length of the right-hand side is valid and means
    // that the rule is complete. After this loop, later code indexes states, rules and dots
    // without checking them again.
    for (const BisonState &s : r.states) {
        for (auto [sym, target] : s.transitions)
            if (target < 0 || target >= static_cast<int>(r.states.size()))
                throw GenError("a transition leads to a state that does not exist");
        for (auto [rule, dot] : s.items)
            if (rule < 0 || rule >= rules || dot < 0 ||
                dot > static_cast<int>(r.rules[rule].rhs.size()))
                throw GenError("an item names a rule or position that does not exist");
        for (const Reduction &red : s.reductions)
            if (red.rule >= rules || red.rule < -1)
                throw GenError("a reduction names a rule that does not exist");
    }
    return r;
}

// ---- The grammar's view of the report ----

struct Model {
    // A reference, not a copy: the Report must outlive the Model, and changes to the report show
    // through it.
    const Report &report;
    std::vector<int> symbolMap;        // bison symbol -> grammar symbol, -1 = removed
    std::vector<int> trialToken;       // trial -> bison symbol of KvTrial<t>
    std::vector<int> trialNonterminal; // trial -> bison symbol of its nonterminal
    std::vector<int> hiddenRule;       // trial -> bison rule number
};

// Bison numbers the $accept rule 0, so the grammar's rules are 1 to 850 and the 14 trial entries
// 851 to 864. This holds only while the trial alternatives come last in the grammar's numbering,
// which buildModel checks.
bool isHiddenRule(int rule) { return rule > kRules; }

// Gives every bison symbol its grammar number, or -1 if it belongs to the hidden start machinery,
// and ties each trial to its token, nonterminal and rule. All counts must match the fixed shape
// exactly, so adding or removing a token, nonterminal or rule in Grammar.y also means changing the
// constants above.
Model buildModel(const Report &r) {
    Model m{r, std::vector<int>(r.names.size(), -1), std::vector<int>(kTrials, -1),
            std::vector<int>(kTrials, -1), std::vector<int>(kTrials, -1)};
    int terminals = 0, nonterminals = 0;
    for (size_t s = 0; s < r.names.size(); ++s) {
        if (r.names[s].empty())
            continue; // bison's undefined token is not listed
        int token = r.tokenNumber[s];
        if (token >= 0) {
            // Tokens 0 and 256 are the end and error tokens that bison numbers itself. Tokens 1001
            // to 1014 stand for trials 0 to 13; they and the two precedence tokens keep the map's
            // -1, which is how later code recognises them as hidden.
            if (token == 0)
                m.symbolMap[s] = 0;
            else if (token == 256)
                m.symbolMap[s] = 1;
            else if (token >= kFirstToken && token <= kLastToken)
                m.symbolMap[s] = token - kFirstToken + 3;
            else if (token > 1000 && token <= 1000 + kTrials)
                m.trialToken[token - 1001] = static_cast<int>(s);
            else if (r.names[s] != "KvPrecNoElse" && r.names[s] != "KvPrecPrefix")
                throw GenError("unexpected token " + r.names[s]);
            terminals += m.symbolMap[s] >= 0;
        } else if (r.names[s] != "$accept") {
            // Nonterminals are numbered in the order of bison's own numbers, starting at 184.
            // $accept takes no number, so it doesn't shift the ones after it.
            m.symbolMap[s] = kTerminals + nonterminals++;
        }
    }
    // The expected count is 183: end, error and the 181 tokens 258 to 438.
    if (terminals != kTerminals - 1) // the undefined symbol 2 is not in the report
        throw GenError("the grammar has " + std::to_string(terminals + 1) + " terminals, not 184");
    if (nonterminals != kNonterminals)
        throw GenError("the grammar has " + std::to_string(nonterminals) +
                       " nonterminals, not 352");
    if (r.rules.size() != static_cast<size_t>(kRules + 1 + kTrials))
        throw GenError("the grammar has " + std::to_string(r.rules.size()) + " rules, not " +
                       std::to_string(kRules + 1 + kTrials));
    for (int rule = kRules + 1; rule < static_cast<int>(r.rules.size()); ++rule) {
        const BisonRule &br = r.rules[rule];
        int t = -1;
        for (int i = 0; i < kTrials; ++i)
            if (br.rhs.size() == 2 && br.rhs[0] == m.trialToken[i])
                t = i;
        // Each rule must claim a trial that no earlier rule has taken. With 14 rules for 14
        // trials, passing this for each of them means that every trial has its rule and
        // nonterminal.
        if (t < 0 || m.hiddenRule[t] >= 0 || r.names[br.lhs] != "TranslationUnit")
            throw GenError("rule " + std::to_string(rule) + " is not a trial entry");
        m.hiddenRule[t] = rule;
        m.trialNonterminal[t] = br.rhs[1];
    }
    // Only the trial entries may use a hidden symbol. After this check the right-hand sides of
    // rules 1 to 850 can be translated through symbolMap without meeting a -1.
    for (int rule = 1; rule <= kRules; ++rule)
        for (int s : r.rules[rule].rhs)
            if (m.symbolMap[s] < 0)
                throw GenError("rule " + std::to_string(rule) + " uses a hidden symbol");
    return m;
}

// ---- Conflicts ----

void checkConflictsAndOverride(Report &r) {
    int shiftReduce = 0, reduceReduce = 0;
    for (const BisonState &s : r.states) {
        // Counts explicit reductions for each token; the default reduction has no token and takes
        // no part. A token with a shift and three reductions adds 1 to shiftReduce and 3 - 1 = 2
        // to reduceReduce.
        std::map<int, int> reductionsOn;
        for (const Reduction &red : s.reductions)
            if (red.symbol >= 0)
                ++reductionsOn[red.symbol];
        for (auto [sym, count] : reductionsOn) {
            bool shifts = false;
            for (auto [tsym, target] : s.transitions)
                shifts = shifts || tsym == sym;
            if (shifts)
                ++shiftReduce;
            if (count > 1)
                reduceReduce += count - 1;
        }
    }
    // Fewer conflicts than expected fail as well as more, so any change in the grammar's conflicts
    // has to be acknowledged in ConflictOverrides.def.
    if (shiftReduce != kExpected.shiftReduce || reduceReduce != kExpected.reduceReduce)
        throw GenError("the grammar has " + std::to_string(shiftReduce) + " shift/reduce and " +
                       std::to_string(reduceReduce) + " reduce/reduce conflicts; expected " +
                       std::to_string(kExpected.shiftReduce) + " and " +
                       std::to_string(kExpected.reduceReduce));
    for (const OverrideSpec &o : kOverrides) {
        int applied = 0;
        for (BisonState &s : r.states) {
            // A rule can be reduced in a state only where its dot stands at the end, so both rules
            // must appear as complete items before the state is touched.
            bool winner = false, loser = false;
            for (auto [rule, dot] : s.items) {
                winner = winner || (rule == o.winner && dot == int(r.rules[rule].rhs.size()));
                loser = loser || (rule == o.loser && dot == int(r.rules[rule].rhs.size()));
            }
            if (!winner || !loser)
                continue;
            for (Reduction &red : s.reductions) {
                if (o.scope == Everywhere) {
                    // The two rules trade places: the loser's reductions (the default among
                    // them) become the winner's, the winner's disabled ones the loser's.
                    if (red.rule == o.loser && red.enabled) {
                        red.rule = o.winner;
                        ++applied;
                    } else if (red.rule == o.winner && !red.enabled) {
                        red.rule = o.loser;
                    }
                    continue;
                }
                // Looks for a token on which the winner was disabled and the loser enabled, and
                // swaps the two flags. If rule 20 is preferred over rule 10 and bison chose 10 on
                // some token, 10 is switched off there and 20 on; tokens where only one of them
                // can reduce stay as they were. A winner that lost to a shift finds no enabled
                // loser and stays disabled.
                if (red.rule != o.winner || red.enabled)
                    continue;
                for (Reduction &other : s.reductions)
                    if (other.symbol == red.symbol && other.rule == o.loser && other.enabled) {
                        other.enabled = false;
                        red.enabled = true;
                        ++applied;
                    }
            }
        }
        // A preference that changes nothing usually has rule numbers that no longer fit the
        // grammar, so it stops the generation instead of being passed over.
        if (applied == 0)
            throw GenError("the preference of rule " + std::to_string(o.winner) + " over rule " +
                           std::to_string(o.loser) + " matches no conflict");
    }
}

// ---- The automaton as the driver sees it ----

struct Row {
    // Shift targets can't be mistaken for the 0 that means no action, because buildAutomaton
    // refuses any transition into states 0 to 14 except for the case of 0 itself, which is the
    // start state.
    std::vector<int> action; // by terminal: >0 shift, <0 reduce, 0 none, kTableFlag explicit error
    int defaultRule = 0;
    std::map<int, int> gotos; // grammar nonterminal -> state
};

struct Automaton {
    // newNumber and oldNumber are inverse to each other over the kept states. rows and trialLists
    // are indexed by the new number.
    std::vector<int> newNumber; // bison state -> state, -1 = removed
    std::vector<int> oldNumber; // state -> bison state
    std::vector<int> entryState;
    int finalState = -1;
    std::vector<Row> rows;
    std::vector<std::vector<int>> trialLists; // by state
};

// Works in four steps: find the accepting and entry states, mark what can be reached without the
// hidden symbols, number those states, and write each one's full row. Rows come last because a
// shift or goto stores the new number of its target, which may be a state later in the order.
Automaton buildAutomaton(const Model &m) {
    const Report &r = m.report;
    size_t n = r.states.size();
    Automaton a;
    a.newNumber.assign(n, -1);
    a.entryState.assign(kTrials, -1);
    auto heldBy = [&](int state, auto pred) {
        for (auto [rule, dot] : r.states[state].items)
            if (pred(rule, dot))
                return true;
        return false;
    };
    // The transitions the driver keeps: none on hidden tokens, none into a state where a hidden
    // rule is complete or continues.
    auto kept = [&](int sym, int to) {
        // This also drops $accept and the precedence tokens, since their map entry is -1 as well.
        if (m.symbolMap[sym] < 0)
            return false;
        // At dot 1 a trial rule stands in its entry state, at dot 2 it has passed its nonterminal.
        // Refusing the second keeps the goto that would finish a trial rule out of the rows.
        return !heldBy(to, [&](int rule, int dot) { return isHiddenRule(rule) && dot >= 2; });
    };
    int acceptState = -1;
    for (size_t s = 0; s < n; ++s)
        for (const Reduction &red : r.states[s].reductions)
            if (red.rule < 0)
                acceptState = static_cast<int>(s);
    // Looking at state 0 is enough, because the trial rules are alternatives of TranslationUnit
    // and their tokens can be shifted only at the very start.
    for (auto [sym, to] : r.states[0].transitions)
        for (int t = 0; t < kTrials; ++t)
            if (sym == m.trialToken[t])
                a.entryState[t] = to;
    if (acceptState < 0)
        throw GenError("the automaton has no accepting state");
    for (int t = 0; t < kTrials; ++t)
        if (a.entryState[t] < 0)
            throw GenError("trial " + std::to_string(t) + " has no entry state");
    // Reachability from the start state and the entry states.
    std::vector<bool> reached(n, false);
    // The entry states are roots of their own: the transitions that led to them from state 0 are
    // on hidden tokens, which kept() refuses. A state may be pushed several times; the reached
    // test handles it once.
    std::vector<int> work{0};
    for (int e : a.entryState)
        work.push_back(e);
    while (!work.empty()) {
        int s = work.back();
        work.pop_back();
        if (reached[s])
            continue;
        reached[s] = true;
        for (auto [sym, to] : r.states[s].transitions)
            if (kept(sym, to))
                work.push_back(to);
    }
    // Numbering: start, entry states, the others in bison's order, the accepting state last.
    auto number = [&](int s) {
        a.newNumber[s] = static_cast<int>(a.oldNumber.size());
        a.oldNumber.push_back(s);
    };
    // The fixed places matter elsewhere: attachTrials and writeTables both take the entry state of
    // trial t to be t + 1. The accepting state is left out of the loop over the other states so
    // that it gets the highest number.
    number(0);
    for (int e : a.entryState) {
        if (a.newNumber[e] >= 0)
            throw GenError("two trials share an entry state");
        number(e);
    }
    for (size_t s = 1; s < n; ++s)
        if (reached[s] && a.newNumber[s] < 0 && static_cast<int>(s) != acceptState)
            number(static_cast<int>(s));
    if (!reached[acceptState])
        throw GenError("the accepting state is unreachable");
    number(acceptState);
    a.finalState = a.newNumber[acceptState];

    for (int old : a.oldNumber) {
        const BisonState &bs = r.states[old];
        Row row;
        row.action.assign(kTerminals, 0);
        for (const Reduction &red : bs.reductions) {
            // Disabled reductions lost their conflict, or were switched off by an override, and
            // must not reach the row.
            if (red.rule < 0 || !red.enabled)
                continue;
            if (isHiddenRule(red.rule))
                throw GenError("a kept state reduces by a trial entry rule");
            if (red.symbol < 0)
                row.defaultRule = red.rule;
            else if (m.symbolMap[red.symbol] >= 0)
                row.action[m.symbolMap[red.symbol]] = -red.rule;
        }
        // Written after the reductions so that the error wins. Leaving the place at 0 would mean
        // "use the default", and the state would reduce on a token that the grammar makes an
        // error.
        for (int sym : bs.errors)
            if (m.symbolMap[sym] >= 0)
                row.action[m.symbolMap[sym]] = kTableFlag;
        for (auto [sym, to] : bs.transitions) {
            if (!kept(sym, to))
                continue;
            int g = m.symbolMap[sym];
            int target = a.newNumber[to];
            // The same test catches a target of -1, a state that was removed, since -1 is below
            // kTrials and not 0.
            if (target <= kTrials && target != 0)
                throw GenError("a transition leads into a trial entry state");
            if (g < kTerminals)
                row.action[g] = target;
            else
                row.gotos[g] = target;
        }
        // Nothing is looked up after acceptance, so the row is emptied but kept, which leaves rows
        // and state numbers in step.
        if (old == acceptState)
            row = Row{std::vector<int>(kTerminals, 0), 0, {}};
        a.rows.push_back(std::move(row));
    }
    return a;
}

// ---- Trial alternatives ----

void attachTrials(const Model &m, Automaton &a) {
    const Report &r = m.report;
    int castExpr = m.symbolMap[symbolNamed(r, "CastExpr")];
    a.trialLists.assign(a.rows.size(), {});
    for (size_t s = 0; s < a.rows.size(); ++s) {
        const BisonState &bs = r.states[a.oldNumber[s]];
        auto holds = [&](int rule, int dot) {
            return std::find(bs.items.begin(), bs.items.end(), std::make_pair(rule, dot)) !=
                   bs.items.end();
        };
        std::vector<int> &list = a.trialLists[s];
        auto add = [&](const char *name) {
            for (const ListSpec &l : kLists)
                if (std::string(l.name) == name)
                    for (int t : l.trials)
                        if (std::find(list.begin(), list.end(), t) == list.end())
                            list.push_back(t);
        };
        for (const ListSpec &l : kLists)
            for (const PositionSpec &p : kPositions)
                if (std::string(p.list) == l.name && !p.castExpr &&
                    (p.entryOf >= 0 ? static_cast<int>(s) == p.entryOf + 1 : holds(p.rule, p.dot)))
                    add(l.name);
        // The fallback applies only while the list is empty, so it never adds to a list that a
        // position gave, and the first fallback row that supplies a trial is the only one used.
        if (list.empty() && a.rows[s].gotos.count(castExpr))
            for (const PositionSpec &p : kPositions)
                if (p.castExpr && list.empty())
                    add(p.list);
        // Exclusions run last so that they also act on the fallback. Run earlier, they could empty
        // a list and let the fallback fill it again.
        for (const ExcludeSpec &e : kExcludes)
            if (holds(e.rule, e.dot))
                list.erase(std::remove(list.begin(), list.end(), e.trial), list.end());
    }
}

// ---- Comb packing ----

struct Packed {
    // An entry for a key lives at slot base + key, and check holds the key itself, or -1 for a
    // free slot. With base 37 and key 3 the slot is 40, and the entry counts only if check[40] is
    // 3. pact gives the base by state, pgoto by nonterminal, and kTableFlag there means that
    // nothing is stored and the default applies.
    std::vector<int> table, check;
    std::vector<int> pact, pgoto, defgoto;
};

// Action rows are keyed by terminal and goto columns by the state they start from, and both kinds
// go into the same table. What equals a default is left out first, which makes the vectors sparse
// enough to interleave.
Packed pack(const Automaton &a) {
    struct Vector {
        bool isGoto;
        int index;
        std::vector<std::pair<int, int>> entries; // key, value
    };
    std::vector<Vector> vectors;
    for (size_t s = 0; s < a.rows.size(); ++s) {
        Vector v{false, static_cast<int>(s), {}};
        for (int t = 0; t < kTerminals; ++t) {
            // Explicit errors are stored, because leaving one out would turn it into the default
            // reduction. With default rule 12, a row holding a shift to 40 on token 5 and -12 on
            // token 7 stores only the pair (5, 40).
            int act = a.rows[s].action[t];
            // A missing action is the default reduction (or an error without one).
            if (act != 0 && act != -a.rows[s].defaultRule)
                v.entries.emplace_back(t, act);
        }
        vectors.push_back(std::move(v));
    }
    Packed p;
    p.defgoto.assign(kNonterminals, 0);
    for (int nt = 0; nt < kNonterminals; ++nt) {
        std::map<int, int> targets;
        std::vector<std::pair<int, int>> all;
        for (size_t s = 0; s < a.rows.size(); ++s) {
            auto it = a.rows[s].gotos.find(nt + kTerminals);
            if (it != a.rows[s].gotos.end()) {
                all.emplace_back(static_cast<int>(s), it->second);
                ++targets[it->second];
            }
        }
        // The commonest target becomes the default, and a tie goes to the lowest state because the
        // map is walked in ascending order. If states 20 and 31 are each the target twice, 20 is
        // chosen. A nonterminal without any goto keeps 0.
        int best = 0, bestCount = 0;
        for (auto [target, count] : targets)
            if (count > bestCount)
                best = target, bestCount = count;
        p.defgoto[nt] = best;
        Vector v{true, nt, {}};
        for (auto [from, to] : all)
            if (to != best)
                v.entries.emplace_back(from, to);
        vectors.push_back(std::move(v));
    }
    // Longest first, since long vectors are the hardest to fit and short ones fill the gaps left
    // over. The stable sort keeps equal lengths in their original order, so the same grammar gives
    // the same tables.
    std::vector<size_t> order(vectors.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t x, size_t y) {
        return vectors[x].entries.size() > vectors[y].entries.size();
    });
    p.pact.assign(a.rows.size(), kTableFlag);
    p.pgoto.assign(kNonterminals, kTableFlag);
    std::vector<bool> used;
    // No two different vectors may have the same base, even if their slots don't overlap. check
    // records the key and not the owner, so a lookup with a shared base would accept the other
    // vector's entry. With distinct bases, a slot and its key identify one base.
    std::set<int> bases;
    // Vectors of one kind with the same entries share their place: a lookup through either finds
    // exactly its own entries.
    std::map<std::pair<bool, std::vector<std::pair<int, int>>>, int> placed;
    size_t firstFree = 0;
    for (size_t i : order) {
        const Vector &v = vectors[i];
        if (v.entries.empty())
            continue;
        auto same = placed.find({v.isGoto, v.entries});
        if (same != placed.end()) {
            (v.isGoto ? p.pgoto : p.pact)[v.index] = same->second;
            continue;
        }
        // Entries were added in ascending key order, so the first holds the lowest key. Slots are
        // never freed, so firstFree only moves up, and starting there skips bases that would put
        // the lowest key on a used slot. With firstFree 40 and lowest key 3 the first base tried
        // is 37.
        int lowKey = v.entries.front().first;
        while (firstFree < used.size() && used[firstFree])
            ++firstFree;
        for (int base = static_cast<int>(firstFree) - lowKey;; ++base) {
            // A base may be negative as long as its lowest key still lands on slot 0 or above.
            if (base + lowKey < 0 || bases.count(base))
                continue;
            bool fits = true;
            for (auto [key, value] : v.entries) {
                size_t slot = static_cast<size_t>(base + key);
                if (slot < used.size() && used[slot]) {
                    fits = false;
                    break;
                }
            }
            if (!fits)
                continue;
            for (auto [key, value] : v.entries) {
                size_t slot = static_cast<size_t>(base + key);
                if (slot >= used.size()) {
                    used.resize(slot + 1, false);
                    p.table.resize(slot + 1, 0);
                    p.check.resize(slot + 1, -1);
                }
                used[slot] = true;
                p.table[slot] = value;
                p.check[slot] = key;
            }
            bases.insert(base);
            placed[{v.isGoto, v.entries}] = base;
            (v.isGoto ? p.pgoto : p.pact)[v.index] = base;
            break;
        }
    }
    // The bases and table values are written as int16_t too, so this limit belongs to the element
    // type that writeTables uses.
    if (p.table.size() > 32767)
        throw GenError("the packed table is too large for 16-bit indexes");
    return p;
}

// ---- Output ----

std::string cString(const std::string &s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

// The values must not be empty, since C++ has no arrays of length zero. Twelve values go on a
// line, and the comma after the last one is allowed in an initialiser.
void writeArray(std::ostream &out, const char *type, const char *name,
                const std::vector<int> &values) {
    out << "constexpr " << type << " " << name << "[" << values.size() << "] = {";
    for (size_t i = 0; i < values.size(); ++i) {
        out << (i % 12 == 0 ? "\n    " : " ") << values[i] << ",";
    }
    out << "\n};\n\n";
}

void writeTables(std::ostream &out, const Model &m, const Automaton &a, const Packed &p) {
    const Report &r = m.report;
    // Every token number that has no symbol of its own, such as 1 to 255 and 257, keeps 2, the
    // undefined symbol.
    std::vector<int> translate(kLastToken + 1, 2);
    translate[0] = 0;
    translate[256] = 1;
    for (int t = kFirstToken; t <= kLastToken; ++t)
        translate[t] = t - kFirstToken + 3;
    // Place 0 of r1 stays 0 because $accept has no grammar number; only the length of rule 0 is
    // filled in.
    std::vector<int> r1(kRules + 1, 0), r2(kRules + 1, 0);
    r2[0] = static_cast<int>(r.rules[0].rhs.size());
    for (int rule = 1; rule <= kRules; ++rule) {
        r1[rule] = m.symbolMap[r.rules[rule].lhs];
        r2[rule] = static_cast<int>(r.rules[rule].rhs.size());
    }
    // The trial lists are laid end to end, each closed by -1, and sttries gives each state's start
    // or -1 for none. For three states with no list, {2, 5} and {1}, sttries is -1, 0, 3 and tryno
    // is 2, 5, -1, 1, -1.
    std::vector<int> defact, sttries, tryno;
    for (size_t s = 0; s < a.rows.size(); ++s) {
        defact.push_back(a.rows[s].defaultRule);
        if (a.trialLists[s].empty()) {
            sttries.push_back(-1);
            continue;
        }
        sttries.push_back(static_cast<int>(tryno.size()));
        for (int t : a.trialLists[s])
            tryno.push_back(t);
        tryno.push_back(-1);
    }
    out << "// The parser's tables, generated at build time from Grammar.y by the parser's table\n"
           "// generator; not to be edited.\n\n"
           "#include \"compiler/front/parser/ParserTables.h\"\n"
           "#include \"compiler/front/parser/grammar/RuleActions.h\"\n\n"
           "#include <cstdint>\n\n"
           "namespace QOR::FEC {\n\nnamespace {\n\n";
    writeArray(out, "int16_t", "kTranslate", translate);
    writeArray(out, "int16_t", "kR1", r1);
    writeArray(out, "int16_t", "kR2", r2);
    writeArray(out, "int16_t", "kDefact", defact);
    writeArray(out, "int16_t", "kPact", p.pact);
    writeArray(out, "int16_t", "kPgoto", p.pgoto);
    writeArray(out, "int16_t", "kDefgoto", p.defgoto);
    writeArray(out, "int16_t", "kTable", p.table);
    writeArray(out, "int16_t", "kCheck", p.check);
    writeArray(out, "int16_t", "kStTries", sttries);
    writeArray(out, "int16_t", "kTryNo", tryno);
    // The rows are written in the order TrialPositions.def gives them. The declared length is
    // kTrials, so more than 14 rows would not compile.
    out << "constexpr TrialRecord kTries[" << kTrials << "] = {\n";
    for (const TrialSpec &t : kTrialSpecs)
        out << "    {" << (t.kind == TrialToken ? "TrialToken" : "TrialGoto") << ", " << t.trial + 1
            << ", " << t.pseudoToken << ", " << m.symbolMap[m.trialNonterminal[t.trial]] << "},\n";
    // The initialiser is positional, so its order has to follow the fields of ParserTables. The
    // number after kTable and kCheck is the last valid index, not the size.
    out << "};\n\n} // namespace\n\n"
           "const ParserTables &grammarTables() {\n"
           "    static const ParserTables tables = {\n"
        << "        kTranslate, " << kLastToken << ", " << kUndefinedSymbol << ",\n"
        << "        kR1, kR2, " << kRules << ",\n"
        << "        kDefact, kPact, " << a.rows.size() << ",\n"
        << "        kPgoto, kDefgoto, " << kTerminals << ", " << kNonterminals << ",\n"
        << "        kTable, kCheck, " << p.table.size() - 1 << ",\n"
        << "        kStTries, kTryNo, kTries, " << kTrials << ",\n"
        << "        " << a.finalState
        << ", grammarAction};\n"
           "    return tables;\n}\n\n} // namespace QOR::FEC\n";
}

void writeTestData(std::ostream &out, const Model &m, const Automaton &a) {
    const Report &r = m.report;
    std::vector<std::string> names(kUndefinedSymbol + 1);
    names[2] = "$undefined";
    names[kUndefinedSymbol] = "$above-438";
    for (size_t s = 0; s < r.names.size(); ++s)
        if (m.symbolMap[s] >= 0)
            names[m.symbolMap[s]] = r.names[s];
    // Items are stored flat, and start has one place more than there are states, so state s owns
    // the range from start[s] up to start[s + 1]. rhsStart does the same for rules. Items with the
    // dot at 0 are left out, which leaves state 0 with an empty range.
    std::vector<int> start, rules, dots;
    for (int old : a.oldNumber) {
        start.push_back(static_cast<int>(rules.size()));
        for (auto [rule, dot] : r.states[old].items)
            if (dot > 0 && !isHiddenRule(rule)) {
                rules.push_back(rule);
                dots.push_back(dot);
            }
    }
    start.push_back(static_cast<int>(rules.size()));
    std::vector<int> rhsStart, rhs;
    // Rule 0 can be translated like the rest, because its right-hand side is made of
    // TranslationUnit and the end token, and both have grammar numbers.
    for (int rule = 0; rule <= kRules; ++rule) {
        rhsStart.push_back(static_cast<int>(rhs.size()));
        for (int sym : r.rules[rule].rhs)
            rhs.push_back(m.symbolMap[sym]);
    }
    rhsStart.push_back(static_cast<int>(rhs.size()));
    out << "// The grammar's symbol names, its rules' right-hand sides and the kernel items of\n"
           "// every state, generated with the parser's tables for its tests; not to be edited.\n\n"
           "#include \"compiler/front/parser/grammar/tests/GrammarTestData.h\"\n\n"
           "#include <cstdint>\n\n"
           "namespace QOR::FEC::grammar_test {\n\nnamespace {\n\n";
    writeArray(out, "int16_t", "kStart", start);
    writeArray(out, "int16_t", "kRules", rules);
    writeArray(out, "int16_t", "kDots", dots);
    writeArray(out, "int16_t", "kRhsStart", rhsStart);
    writeArray(out, "int16_t", "kRhs", rhs);
    out << "constexpr const char *kNames[" << names.size() << "] = {\n";
    for (const std::string &n : names)
        out << "    " << cString(n) << ",\n";
    out << "};\n\n} // namespace\n\n"
           "const char *symbolName(int symbol) {\n"
           "    return symbol >= 0 && symbol < "
        << names.size()
        << " ? kNames[symbol] : \"\";\n}\n\n"
           "std::vector<int> ruleRhs(int rule) {\n"
           "    std::vector<int> symbols;\n"
           "    if (rule < 0 || rule > "
        << kRules
        << ")\n        return symbols;\n"
           "    for (int i = kRhsStart[rule]; i < kRhsStart[rule + 1]; ++i)\n"
           "        symbols.push_back(kRhs[i]);\n"
           "    return symbols;\n}\n\n"
           "std::vector<KernelItem> kernelItems(int state) {\n"
           "    std::vector<KernelItem> items;\n"
           "    if (state < 0 || state >= "
        << a.oldNumber.size()
        << ")\n        return items;\n"
           "    for (int i = kStart[state]; i < kStart[state + 1]; ++i)\n"
           "        items.push_back({kRules[i], kDots[i]});\n"
           "    return items;\n}\n\n} // namespace QOR::FEC::grammar_test\n";
}

// Opened in binary mode so that the bytes reach the XML reader unchanged on every platform.
std::string readFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw GenError("cannot read " + path);
    std::ostringstream text;
    text << in.rdbuf();
    if (text.str().size() > kMaxReport)
        throw GenError(path + " is too large for a grammar report");
    return text.str();
}

void writeFile(const std::string &path, const std::string &text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    if (!out)
        throw GenError("cannot write " + path);
}

} // namespace

// Returns 0 on success, 1 when generation or file access fails and 2 for a wrong number of
// arguments.
int run(int argc, char **argv) {
    if (argc != 4) {
        std::cerr << "usage: kv_parser_tablegen REPORT.xml TABLES.cpp TESTDATA.cpp\n";
        return 2;
    }
    try {
        std::string text = readFile(argv[1]);
        Report report = readReport(*parseXml(text));
        checkConflictsAndOverride(report);
        Model model = buildModel(report);
        Automaton automaton = buildAutomaton(model);
        attachTrials(model, automaton);
        Packed packed = pack(automaton);
        // Both sources are built in memory before either file is opened, so an error in any
        // earlier stage leaves existing outputs untouched.
        std::ostringstream tables, testData;
        writeTables(tables, model, automaton, packed);
        writeTestData(testData, model, automaton);
        writeFile(argv[2], tables.str());
        writeFile(argv[3], testData.str());
    } catch (const std::exception &e) {
        std::cerr << "kv_parser_tablegen: " << argv[1] << ": " << e.what() << "\n";
        return 1;
    }
    return 0;
}

} // namespace tablegen

int main(int argc, char **argv) { return tablegen::run(argc, argv); }
