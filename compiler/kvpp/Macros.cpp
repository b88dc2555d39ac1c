// kvpp's macro table, #define and #undef, and macro expansion.
//
// The table is a hash trie: a bucket that would hold a third name gets a child table one level
// down (127, 79, 31, 19, 11, 7 and 3 buckets by level), into which its names move by their hash.
// Expansion works on token lists: a call is replaced in its list by the substituted replacement
// and an end mark, and the scan goes on over the replacement, so names inside it expand in turn
// while the macro's own name, met again, is painted and never expanded.

#include "compiler/kvpp/Macros.h"

#include "compiler/kvfront/driver/TokenCodes.h"
#include "compiler/kvpp/Driver.h"
#include "compiler/kvpp/Output.h"

#include <cctype>
#include <cstring>
#include <ctime>

namespace kvpp {

using namespace kvfront::tok;

// While set, Rescan turns names that are no macros into the number 0.
bool InIfExpression = false;

namespace {

// Different primes, so that names sharing a bucket on one level tend to part on the next: hash
// 1106 falls into bucket 90 of 127, then into bucket 0 of 79.
constexpr int bucketCounts[] = {127, 79, 31, 19, 11, 7, 3};
// Must be the last index of `bucketCounts`. Chains on this level grow without a limit instead of
// splitting.
constexpr int deepestLevel = 6;
// Arguments are expanded by recursion (`substitute` rescans each one); nested expansions deeper
// than this are error 40, so that no nesting of calls can exhaust the stack.
constexpr int nestingLimit = 200;

struct Table;
// Keeps the full hash so that InsertMacro can move the entry down a level without hashing the name
// again.
struct Entry {
    Entry *next;
    Macro *macro;
    uint32_t hash;
};
// Holds either a chain or a child. Once there is a child, the chain stays empty and the count 0,
// and lookups go straight through. Removing macros does not merge a child back.
struct Bucket {
    int count = 0;
    Entry *chain = nullptr;
    Table *child = nullptr;
};
struct Table {
    int level;
    std::vector<Bucket> buckets;
    explicit Table(int level) : level(level), buckets(bucketCounts[level]) {}
};

Table *root = nullptr;
std::string runDate;
std::string runTime;
// The number of Rescan calls now running; each of its exits has to count down again.
int nesting = 0;

// Must treat names as equal exactly where NamesDiffer does, or a lookup would search the wrong
// bucket. With ShortNames both use the first 8 characters, so the flag must not change while the
// table holds names. "AB" gives 65 * 16 + 66 = 1106.
uint32_t PpHash(const std::string &name) {
    uint32_t h = 0;
    size_t length = ShortNames && name.size() > 8 ? 8 : name.size();
    for (size_t i = 0; i < length; ++i) {
        // The cast through int8_t gives bytes above 127 the same value whether char is signed or
        // not.
        h = (h << 4) + static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(name[i])));
        // The top four bits are folded into the lower ones and then cleared, so the next shift by
        // four loses nothing.
        uint32_t g = h & 0xF0000000u;
        if (g != 0)
            h = h ^ (h >> 24) ^ g;
    }
    return h;
}

// With ShortNames "longidentA" and "longidentB" are the same name, as both begin with "longiden".
bool NamesDiffer(const std::string &a, const std::string &b) {
    if (ShortNames)
        return a.compare(0, 8, b, 0, 8) != 0;
    return a != b;
}

// Needs a root, so InitMacros must have run. The whole hash is used on each level, reduced by that
// level's own bucket count.
Bucket &deepestBucket(uint32_t hash) {
    Table *table = root;
    for (;;) {
        Bucket &bucket = table->buckets[hash % table->buckets.size()];
        if (bucket.child == nullptr)
            return bucket;
        table = bucket.child;
    }
}

// The table owns its macros, so they are deleted with their entries; `next` is read before the
// entry goes.
void freeTable(Table *table) {
    for (Bucket &bucket : table->buckets) {
        for (Entry *entry = bucket.chain; entry != nullptr;) {
            Entry *next = entry->next;
            delete entry->macro;
            delete entry;
            entry = next;
        }
        if (bucket.child != nullptr)
            freeTable(bucket.child);
    }
    delete table;
}

// The value of a predefined name, or none.
bool predefinedValue(const std::string &name, std::string &value) {
    if (name == "__LINE__")
        value = " " + std::to_string(InputLine()) + " ";
    else if (name == "__FILE__")
        value = QuotedName(CurrentInputName() != nullptr ? CurrentInputName() : "");
    else if (name == "__DATE__")
        value = runDate;
    else if (name == "__TIME__")
        value = runTime;
    else if (name == "__cplusplus")
        value = " 199711L ";
    else if (name == "__STDC__")
        value = " 1 ";
    else
        return false;
    return true;
}

bool isPredefined(const std::string &name) {
    std::string value;
    return predefinedValue(name, value);
}

// Compares codes and spellings but not `white`, so a redefinition that differs only in its spacing
// counts as the same.
bool sameTokens(const std::vector<PpToken> &a, const std::vector<PpToken> &b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].code != b[i].code || a[i].text != b[i].text)
            return false;
    return true;
}

bool sameDefinition(const Macro &a, const Macro &b) {
    if (a.params != b.params || a.paramNames != b.paramNames || a.pieces.size() != b.pieces.size())
        return false;
    for (size_t i = 0; i < a.pieces.size(); ++i) {
        const Piece &p = a.pieces[i];
        const Piece &q = b.pieces[i];
        if (p.paste != q.paste || p.kind != q.kind || p.param != q.param ||
            !sameTokens(p.tokens, q.tokens))
            return false;
    }
    return true;
}

// The parameter list from the token after "(": false after an error.
bool readParameters(const std::vector<PpToken> &line, size_t &i, Macro &macro) {
    macro.params = 0;
    if (line[i].code == RightParen) {
        ++i;
        return true;
    }
    for (;;) {
        if (line[i].code != Identifier) {
            PpError(44, macro.params == 0 ? "identifier or ')' expected" : "identifier expected");
            return false;
        }
        // Uses NamesDiffer, so with ShortNames two parameters alike in their first 8 characters
        // are duplicates.
        for (const std::string &name : macro.paramNames)
            if (!NamesDiffer(name, line[i].text)) {
                PpError(15, line[i].text.c_str());
                return false;
            }
        macro.paramNames.push_back(line[i].text);
        ++macro.params;
        ++i;
        if (line[i].code == RightParen) {
            ++i;
            return true;
        }
        if (line[i].code != Comma) {
            PpError(44, line[i].code == DirectiveEnd ? "')' expected" : "',' expected");
            return false;
        }
        ++i;
    }
}

// Numbers parameters from 1, leaving 0 for a token that is none; `substitute` takes the 1 off
// again.
int parameterNumber(const Macro &macro, const PpToken &token) {
    if (token.code != Identifier)
        return 0;
    for (size_t k = 0; k < macro.paramNames.size(); ++k)
        if (!NamesDiffer(macro.paramNames[k], token.text))
            return static_cast<int>(k) + 1;
    return 0;
}

// The replacement pieces of a function-like macro from the tokens at i.
bool readPieces(const std::vector<PpToken> &line, size_t i, Macro &macro) {
    if (line[i].code == PasteToken) {
        PpError(45, "");
        ++i;
    }
    // Points into `macro.pieces`, which may move when it grows, so each branch that adds a piece
    // sets it anew or to null.
    Piece *open = nullptr; // the token piece being filled
    for (; line[i].code != DirectiveEnd; ++i) {
        const PpToken &token = line[i];
        if (token.code == PasteToken) {
            if (macro.pieces.empty() || line[i + 1].code == DirectiveEnd) {
                PpError(45, "");
                continue;
            }
            // The flag sits on the piece to the left of "##". Ending the open piece makes the
            // right operand start a piece of its own, where `substitute` can find it.
            macro.pieces.back().paste = true;
            open = nullptr;
            continue;
        }
        if (token.code == HashToken) {
            int param = parameterNumber(macro, line[i + 1]);
            if (param == 0) {
                PpError(35, "");
                return false;
            }
            Piece piece;
            piece.kind = 2;
            piece.param = param;
            piece.tokens.push_back(token);
            macro.pieces.push_back(piece);
            open = nullptr;
            ++i;
            continue;
        }
        if (int param = parameterNumber(macro, token); param != 0) {
            Piece piece;
            piece.kind = 3;
            piece.param = param;
            // The token itself is kept for sameDefinition; `substitute` uses only the number.
            piece.tokens.push_back(token);
            macro.pieces.push_back(piece);
            open = nullptr;
            continue;
        }
        if (open == nullptr) {
            macro.pieces.emplace_back();
            open = &macro.pieces.back();
        }
        open->tokens.push_back(token);
    }
    return true;
}

PpToken endMark(Macro *macro) {
    PpToken token;
    token.ends = macro;
    return token;
}

// Deletes the macro when it is due, so callers must not touch the pointer afterwards.
void removeIfDue(Macro *macro) {
    if (macro->uses == 0 && macro->pinned == 0 && macro->removeLater)
        RemoveMacro(macro);
}

// Undoes the count made when the mark was put in. Each mark has to be passed exactly once, or
// `uses` would go wrong and the macro would stay blocked or be freed too early.
void passEndMark(const PpToken &token) {
    --token.ends->uses;
    removeIfDue(token.ends);
}

// One token whose spelling is the two spellings together.
void paste(PpToken &left, const PpToken &right) {
    left.text += right.text;
    left.painted = false;
    const std::string &s = left.text;
    if (!s.empty() && (std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_')) {
        bool name = true;
        for (char c : s)
            name = name && (std::isalnum(static_cast<unsigned char>(c)) || c == '_');
        left.code = name ? Identifier : left.code;
    } else if (!s.empty() && std::isdigit(static_cast<unsigned char>(s[0]))) {
        left.code = Integer;
    }
}

PpToken stringize(const std::vector<PpToken> &argument) {
    std::string text = "\"";
    for (size_t i = 0; i < argument.size(); ++i) {
        const PpToken &token = argument[i];
        if (token.ends != nullptr)
            continue;
        // White space between two tokens becomes one blank, and that before the first token is
        // dropped.
        if (i > 0 && token.white)
            text += ' ';
        bool literal = token.code == String || token.code == Character ||
                       token.code == WideString || token.code == WideCharacter;
        for (char c : token.text) {
            // Only inside literals: the argument x + "y" becomes "x + \"y\"", while a backslash
            // outside a literal is copied bare.
            if (literal && (c == '"' || c == '\\'))
                text += '\\';
            text += c;
        }
    }
    PpToken token;
    token.code = String;
    token.text = text + '"';
    return token;
}

using Arguments = std::vector<std::vector<PpToken>>;

// Needs as many arguments as the macro has parameters, which splitArguments has checked. With a ##
// b as replacement, the arguments x and 1 give x1.
std::vector<PpToken> substitute(const Macro &macro, const Arguments &args) {
    std::vector<PpToken> result;
    bool pasteNext = false;
    for (const Piece &piece : macro.pieces) {
        std::vector<PpToken> part;
        if (piece.kind == 1) {
            part = piece.tokens;
        } else if (piece.kind == 2) {
            part.push_back(stringize(args[piece.param - 1]));
        } else {
            // A copy, because expanding changes the tokens and the same parameter may occur again,
            // perhaps beside "#" or "##", where the unexpanded argument is needed.
            part = args[piece.param - 1];
            // An argument next to "##" on either side goes in unexpanded; the others are fully
            // expanded before they are inserted.
            if (!piece.paste && !pasteNext)
                Rescan(part);
        }
        if (pasteNext && !result.empty() && !part.empty()) {
            paste(result.back(), part.front());
            part.erase(part.begin());
        }
        result.insert(result.end(), part.begin(), part.end());
        pasteNext = piece.paste;
    }
    if (!result.empty())
        result.front().white = true;
    return result;
}

// Splits the tokens of a call at the top-level commas; false unless the count fits the macro.
bool splitArguments(const Macro &macro, const std::vector<PpToken> &tokens, Arguments &args) {
    args.assign(1, {});
    int depth = 0;
    for (const PpToken &token : tokens) {
        if (token.code == LeftParen)
            ++depth;
        else if (token.code == RightParen)
            --depth;
        if (token.code == Comma && depth == 0) {
            args.emplace_back();
            continue;
        }
        args.back().push_back(token);
    }
    // The list starts with one empty argument. For a macro without parameters "F()" means none;
    // for a macro with one parameter it stays as an empty argument.
    if (macro.params == 0 && args.size() == 1 && args[0].empty())
        args.clear();
    return static_cast<int>(args.size()) == macro.params;
}

void callError(const Macro &macro) {
    std::string text = "`" + macro.name + "': `)' expected";
    PpError(46, text.c_str());
}

// Expands the name at list[i] in place; false when it stays.
bool expandInList(std::vector<PpToken> &list, size_t i, Macro *macro) {
    std::vector<PpToken> replacement;
    size_t end = i + 1;
    if (macro->params < 0) {
        if (!macro->pieces.empty())
            replacement = macro->pieces.front().tokens;
    } else {
        size_t j = i + 1;
        // An end mark may stand between the name and its "(" when the name came last in another
        // macro's replacement: with G defined as F, "G(1)" becomes F, the mark of G, then "(1)".
        while (j < list.size() && list[j].ends != nullptr)
            ++j;
        if (j >= list.size() || list[j].code != LeftParen)
            return false;
        std::vector<PpToken> inside;
        // Marks are kept out of the arguments, which may be copied several times or dropped. They
        // are passed only once the call has proved right; after an error they stay in the list for
        // Rescan.
        std::vector<size_t> passedMarks;
        int depth = 0;
        size_t k = j + 1;
        for (; k < list.size() && list[k].code != DirectiveEnd; ++k) {
            const PpToken &token = list[k];
            if (token.ends != nullptr) {
                passedMarks.push_back(k);
                continue;
            }
            if (token.code == RightParen && depth == 0)
                break;
            if (token.code == LeftParen)
                ++depth;
            else if (token.code == RightParen)
                --depth;
            inside.push_back(token);
        }
        Arguments args;
        if (k >= list.size() || list[k].code != RightParen ||
            !splitArguments(*macro, inside, args)) {
            callError(*macro);
            return false;
        }
        // None of these marks is the macro's own, because Rescan comes here only while its `uses`
        // is 0, so the macro outlives this step.
        for (size_t m = i + 1; m < j; ++m)
            passEndMark(list[m]);
        for (size_t m : passedMarks)
            passEndMark(list[m]);
        replacement = substitute(*macro, args);
        end = k + 1;
    }
    // The first token takes over the spacing of the name it replaces, which stringizing would
    // show.
    if (!replacement.empty())
        replacement.front().white = list[i].white;
    // Counted before the replacement is scanned, so that the macro's own name is painted until the
    // mark is passed.
    ++macro->uses;
    replacement.push_back(endMark(macro));
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(i),
               list.begin() + static_cast<std::ptrdiff_t>(end));
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(i), replacement.begin(),
                replacement.end());
    return true;
}

// Reads the arguments of a call from the text; false when the call is wrong (the tokens read,
// with the closing parenthesis when there was one, are then in tokens, to be written as they
// stand).
bool readTextArguments(const Macro &macro, std::vector<PpToken> &tokens, Arguments &args) {
    int depth = 0;
    for (;;) {
        PpToken token = ScanPpToken(true);
        if (token.code == EndOfInput) {
            // Handed back so that the next scan meets the end again instead of losing it.
            PushBackToken(token);
            callError(macro);
            return false;
        }
        if (token.code == Illegal)
            continue;
        if (token.code == RightParen && depth == 0)
            break;
        if (token.code == LeftParen)
            ++depth;
        else if (token.code == RightParen)
            --depth;
        tokens.push_back(token);
    }
    if (!splitArguments(macro, tokens, args)) {
        callError(macro);
        // The parenthesis was read but not stored; adding it lets the caller write the whole call
        // back. At the end of input there was none to add.
        PpToken close;
        close.code = RightParen;
        close.text = ")";
        tokens.push_back(close);
        return false;
    }
    return true;
}

} // namespace

void InitMacros() {
    root = new Table(0);
    // Taken once, so that all uses of the date and time in a run agree.
    std::time_t now = std::time(nullptr);
    const char *text = std::ctime(&now);
    std::string stamp = text != nullptr ? text : "Thu Jan  1 00:00:00 1970\n";
    // Cuts by the fixed layout of ctime: "Thu Jan  1 00:00:00 1970" gives "Jan  1 1970" here and
    // "00:00:00" for the time.
    runDate = "\"" + stamp.substr(4, 7) + stamp.substr(20, 4) + "\"";
    runTime = "\"" + stamp.substr(11, 8) + "\"";
}

void FreeMacros() {
    if (root != nullptr)
        freeTable(root);
    root = nullptr;
}

// Finds only macros in the table; the predefined names are not stored there.
Macro *LookupMacro(const std::string &name) {
    if (root == nullptr)
        return nullptr;
    uint32_t hash = PpHash(name);
    for (Entry *entry = deepestBucket(hash).chain; entry != nullptr; entry = entry->next)
        if (!NamesDiffer(entry->macro->name, name))
            return entry->macro;
    return nullptr;
}

// Takes ownership of the macro. The name must not be in the table yet, which DoDefine checks
// first.
void InsertMacro(Macro *macro) {
    uint32_t hash = PpHash(macro->name);
    // After a split the search starts again from the root, because both old names and the new one
    // may meet again in one bucket of the child, which then splits too.
    for (;;) {
        Table *table = root;
        Bucket *bucket;
        for (;;) {
            bucket = &table->buckets[hash % table->buckets.size()];
            if (bucket->child == nullptr)
                break;
            table = bucket->child;
        }
        if (bucket->count < 2 || table->level >= deepestLevel) {
            bucket->chain = new Entry{bucket->chain, macro, hash};
            ++bucket->count;
            return;
        }
        Table *child = new Table(table->level + 1);
        for (Entry *entry = bucket->chain; entry != nullptr;) {
            Entry *next = entry->next;
            Bucket &target = child->buckets[entry->hash % child->buckets.size()];
            entry->next = target.chain;
            target.chain = entry;
            ++target.count;
            entry = next;
        }
        bucket->chain = nullptr;
        bucket->count = 0;
        bucket->child = child;
    }
}

// Frees the macro, so no end mark of it may still be waiting in a list. Code that may have one
// goes through `uses`, `pinned` and removeIfDue.
void RemoveMacro(Macro *macro) {
    Bucket &bucket = deepestBucket(PpHash(macro->name));
    for (Entry **link = &bucket.chain; *link != nullptr; link = &(*link)->next)
        if ((*link)->macro == macro) {
            Entry *entry = *link;
            *link = entry->next;
            --bucket.count;
            delete entry->macro;
            delete entry;
            return;
        }
}

bool IsDefinedName(const std::string &name) {
    return isPredefined(name) || LookupMacro(name) != nullptr;
}

namespace {

// The name a #define or #undef line works on: an identifier that is neither predefined nor
// "defined"; otherwise the error is reported and the line is ignored.
bool changeableMacroName(const PpToken &name, const char *directive) {
    if (name.code != Identifier) {
        PpError(31, directive);
        return false;
    }
    if (isPredefined(name.text)) {
        PpError(36, name.text.c_str());
        return false;
    }
    if (name.text == "defined") {
        PpError(39, name.text.c_str());
        return false;
    }
    return true;
}

} // namespace

void DoDefine(const std::vector<PpToken> &line) {
    const PpToken &name = line[0];
    if (!changeableMacroName(name, "#define"))
        return;
    auto *macro = new Macro;
    macro->name = name.text;
    size_t i = 1;
    bool ok;
    // The "(" must touch the name: "#define F(x) x" takes a parameter, while "#define F (x)"
    // stands for the text "(x)". Reading line[1] needs the name check above, as a line without a
    // name may hold just its end.
    if (line[1].code == LeftParen && !line[1].white) {
        i = 2;
        ok = readParameters(line, i, *macro) && readPieces(line, i, *macro);
    } else {
        // The whole replacement becomes one piece, with any "##" still among its tokens; Rescan
        // joins those during expansion.
        Piece piece;
        for (; line[i].code != DirectiveEnd; ++i)
            piece.tokens.push_back(line[i]);
        if (!piece.tokens.empty())
            piece.tokens.front().white = true;
        macro->pieces.push_back(piece);
        ok = true;
    }
    // The first definition stays, even when the new one differs and draws the warning. A faulty
    // definition has been reported already and adds no second message.
    if (Macro *old = LookupMacro(macro->name)) {
        if (ok && !sameDefinition(*old, *macro))
            PpWarning(37, macro->name.c_str());
        delete macro;
        return;
    }
    if (!ok) {
        delete macro;
        return;
    }
    InsertMacro(macro);
}

void DoUndef(const std::vector<PpToken> &line) {
    const PpToken &name = line[0];
    if (!changeableMacroName(name, "#undef"))
        return;
    if (line[1].code != DirectiveEnd) {
        PpError(31, "#undef");
        return;
    }
    Macro *macro = LookupMacro(name.text);
    if (macro == nullptr) {
        PpWarning(34, name.text.c_str());
    } else if (macro->uses != 0 || macro->pinned != 0) {
        // The text's "%s" stands for the macro's name. It is filled in here, never used as a
        // printf format, so the warning reads "macro 'F' is in use here ..." rather than showing
        // a bare "%s"; the detail is then empty.
        std::string message = PpMessageText(26);
        // Message 26 has to contain "%s": without it find returns npos and replace throws.
        message.replace(message.find("%s"), 2, macro->name);
        PpWarningText(message.c_str(), "");
        // The removal is left to removeIfDue, once the last end mark is passed or the pin is
        // released.
        macro->removeLater = true;
    } else {
        RemoveMacro(macro);
    }
}

void Rescan(std::vector<PpToken> &list) {
    if (++nesting > nestingLimit) {
        --nesting;
        PpError(40, "");
        // The tokens stay unexpanded, but their marks must still be passed, or the macros they
        // belong to would count as in use for the rest of the run.
        for (size_t i = 0; i < list.size();)
            if (list[i].ends != nullptr) {
                passEndMark(list[i]);
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            } else {
                ++i;
            }
        return;
    }
    size_t i = 0;
    while (i < list.size()) {
        // Refers into the list and is invalid after an erase or an expansion, so the branches that
        // change the list do not use it afterwards.
        PpToken &token = list[i];
        if (token.ends != nullptr) {
            passEndMark(token);
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        if (token.code == PasteToken && i > 0 && list[i - 1].ends == nullptr &&
            i + 1 < list.size() && list[i + 1].ends == nullptr &&
            list[i + 1].code != DirectiveEnd) {
            // Joins the "##" of an object-like macro: "a ## b" becomes "ab". Stepping back by one
            // makes the joined token the next one scanned, so it can be a macro name itself.
            paste(list[i - 1], list[i + 1]);
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i),
                       list.begin() + static_cast<std::ptrdiff_t>(i + 2));
            --i;
            continue;
        }
        if (token.code != Identifier || token.painted) {
            ++i;
            continue;
        }
        std::string value;
        if (predefinedValue(token.text, value)) {
            // The value's blanks keep it apart in written text; as a token of a list (a #if or
            // #line operand) it is the number alone. The list is written with blanks anyway.
            size_t first = value.find_first_not_of(' ');
            value = value.substr(first, value.find_last_not_of(' ') - first + 1);
            token.code = value[0] == '"' ? String : Integer;
            token.text = value;
            ++i;
            continue;
        }
        Macro *macro = LookupMacro(token.text);
        if (macro == nullptr) {
            // "defined" is the one unknown name that stays a name here.
            if (InIfExpression && token.text != "defined") {
                token.code = Integer;
                token.text = "0";
            }
            ++i;
        } else if (macro->uses != 0) {
            // With F defined as "F + 1", the inner F is met before the mark of the outer one and
            // painted, so the result is "F + 1". The paint goes with the token, which stays
            // unexpanded even after the macro is free again.
            token.painted = true;
            // On success `i` does not move, so the first token of the replacement, or the mark of
            // an empty one, is looked at next.
            ++i;
        } else if (!expandInList(list, i, macro)) {
            ++i;
        }
    }
    --nesting;
}

// The blank after each token keeps neighbours from merging when the text is read again, such as
// two "-" into "--".
std::string WriteTokens(const std::vector<PpToken> &list) {
    std::string text;
    for (const PpToken &token : list)
        if (token.ends == nullptr && token.code != DirectiveEnd)
            text += token.text + ' ';
    return text;
}

// Returns 1 when the name was replaced, 0 when it was written as it stands, and 2 for a
// function-like name without a "(" after it. For 2 the token after the name waits in the push-back
// slot, and the white space before it was not written but shows in its `white` flag.
int ExpandIdentifier(const PpToken &token) {
    std::string value;
    if (predefinedValue(token.text, value)) {
        PutText(value);
        return 1;
    }
    Macro *macro = LookupMacro(token.text);
    if (macro == nullptr || macro->uses != 0) {
        PutText(token.text);
        return 0;
    }
    std::vector<PpToken> list;
    if (macro->params < 0) {
        if (!macro->pieces.empty())
            list = macro->pieces.front().tokens;
    } else {
        PpToken next = ScanPpToken(true);
        if (next.code != LeftParen) {
            PushBackToken(next);
            PutText(token.text);
            return 2;
        }
        std::vector<PpToken> tokens;
        Arguments args;
        // A directive among the arguments may #undef the macro: it stays until the call is done.
        ++macro->pinned;
        bool ok = readTextArguments(*macro, tokens, args);
        if (ok)
            list = substitute(*macro, args);
        // Released only after `substitute`: an argument may call the same macro, and when that
        // inner call passes its mark `uses` is back at 0, so the pin alone prevents the removal.
        --macro->pinned;
        if (!ok) {
            PutText(token.text + " ( " + WriteTokens(tokens));
            // No end mark was made for a failed call, so a #undef met among its arguments has to
            // be carried out here.
            removeIfDue(macro);
            return 0;
        }
    }
    ++macro->uses;
    list.push_back(endMark(macro));
    Rescan(list); // passes the end mark, which may remove a macro undefined meanwhile
    PutText(WriteTokens(list));
    return 1;
}

} // namespace kvpp
