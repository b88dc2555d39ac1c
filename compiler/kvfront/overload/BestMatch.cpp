// Best-match resolution of a named call: every viable function of the name becomes a candidate,
// every argument is graded against every candidate, and the candidates that reach each argument's
// best grade are intersected; ties are broken by comparing the conversions pairwise.
//
// The argument and candidate tables belong to the resolution under way. A nested resolution (an
// argument conversion through a constructor) overwrites them, so the chosen row and the argument
// rows are copied out before the arguments are converted.

#include "compiler/kvfront/overload/Overload.h"

#include "compiler/kvfront/decl/Declarations.h"
#include "compiler/kvfront/expr/TreeTyping.h"
#include "compiler/kvfront/expr/TypeNames.h"
#include "compiler/kvfront/overload/OperatorFunctions.h"
#include "compiler/kvfront/tables/Lookup.h"
#include "compiler/kvfront/tables/SyntaxTree.h"
#include "compiler/kvfront/tables/TypeChains.h"
#include "compiler/kvfront/tables/TypeCompare.h"
#include "compiler/kvfront/templates/Templates.h"

#include <string>
#include <utility>
#include <vector>

namespace kvfront {

int32_t ResolutionFailed = 0;

namespace {

constexpr int DefaultArgumentCell = 7;

std::vector<ArgumentRow> argumentTable;
std::vector<Candidate> candidateTable;
// Every overload entry examined counts, viable or not; candidate indices stay below it.
int32_t candidateBitCount = 1;

SourcePlace placeOf(Node *node) { return NodePlace(node); }

// Messages of the resolution stand at the argument list, or at its cell when there is none.
Node *messageNode(Node *cell) { return cell->next != nullptr ? cell->next : cell; }

bool isMemberWithObject(Object function) {
    int32_t kind = objKind(function);
    return (kind == 7 || kind == 8) && getStorage(function) != 3;
}

int32_t parameterSlot(Object function, Node *cell, int32_t argument) {
    return argument + 1 + (EffectiveParamCount(function, cell) != getNumPars(function) ? 1 : 0);
}

TypeChain parameterType(Object function, Node *cell, int32_t argument) {
    return FunctionParamType(function, parameterSlot(function, cell, argument));
}

} // namespace

TypeChain ArgumentTypeFor(const ArgumentRow &row, TypeChain parameter) {
    TypeChain bare = parameter;
    return row.array != nullptr && bare != nullptr && IsReferenceCode(SkipCV(&bare)) ? row.array
                                                                                     : row.type;
}

void FreeArgumentRow(ArgumentRow &row) {
    FreeType(row.type);
    if (row.array != nullptr)
        FreeType(row.array);
    row.type = row.array = nullptr;
}

namespace {

void freeArgumentTypes() {
    for (ArgumentRow &row : argumentTable)
        FreeArgumentRow(row);
    argumentTable.clear();
}

// The arguments are typed before any row is filled: typing an argument that is itself a call
// runs a resolution of its own over the same tables.
bool collectArguments(Node *cell, bool member) {
    std::vector<ArgumentRow> rows;
    int32_t count = ArgumentCount(cell);
    for (int32_t i = 0; i < count; ++i) {
        // An operator call takes its operands' types from the operand-type table, where the
        // object of a member function's call has the first entry.
        int32_t operand = member ? i + 1 : i;
        TypeChain type = InOperatorMode() && operand < 2 ? DupType(GetGlobType(operand))
                                                         : Tree_Type(ArgumentAt(cell, i));
        if (type == nullptr) {
            for (ArgumentRow &row : rows)
                FreeArgumentRow(row);
            return false;
        }
        TypeChain bare = type, array = nullptr;
        if (SkipCV(&bare) == tpArray) {
            array = DupType(type);
            type = MakePointerTo(tpArrayElem(bare));
        } else {
            type = DupType(type);
        }
        rows.push_back({type, ArgumentAt(cell, i), -1, {}, array});
    }
    argumentTable = std::move(rows);
    return true;
}

bool hasDefault(Object function, int32_t slot) {
    Object parameter = FunctionParam(function, slot);
    return parameter != nullptr && cellPtr<Node>(parameter, DefaultArgumentCell) != nullptr;
}

bool cLinkage(Object function) {
    return objKind(function) == 6 && getObjByte(function, FunctionCLinkageByte) != 0;
}

bool duplicate(Object function) {
    for (const Candidate &row : candidateTable)
        if (row.function == function || (cLinkage(function) && cLinkage(row.function)))
            return true;
    return false;
}

ObjectMarks takeObjectMarks(Node *cell) {
    ObjectMarks marks;
    Node *callee = cell->parent != nullptr ? cell->parent->next : nullptr;
    if (callee == nullptr || callee->kind != 57 || callee->scale == 0)
        return marks;
    auto type = reinterpret_cast<TypeChain>(callee->scale);
    callee->scale = 0;
    TypeChain t = type;
    for (;;) {
        marks.isConst = marks.isVolatile = false;
        while (IsCVCode(t[0])) {
            marks.isConst = marks.isConst || t[0] == tpConst;
            marks.isVolatile = marks.isVolatile || t[0] == tpVolatile;
            ++t;
        }
        if (!IsReferenceCode(t[0]) && !IsPointerCode(t[0]))
            break;
        NextTypeElem(&t);
    }
    if (IsClassCode(t[0]))
        marks.cls = reinterpret_cast<Object>(t[1]);
    FreeType(type);
    return marks;
}

// A member function or conversion function called on a const or volatile object must take such
// an object: 0 when it may not be called, 1 when its object parameter is more qualified than the
// object, else 2.
int32_t objectQualification(Object function, const ObjectMarks &marks) {
    if (!isMemberWithObject(function))
        return 2;
    TypeChain self = FunctionParamType(function, 1);
    if (self == nullptr)
        return 2;
    // Past the const of the pointer and the pointer itself.
    SkipCV(&self);
    NextTypeElem(&self);
    bool isConst = false, isVolatile = false;
    for (; IsCVCode(self[0]); ++self) {
        isConst = isConst || self[0] == tpConst;
        isVolatile = isVolatile || self[0] == tpVolatile;
    }
    if ((marks.isConst && !isConst) || (marks.isVolatile && !isVolatile))
        return 0;
    return (isConst && !marks.isConst) || (isVolatile && !marks.isVolatile) ? 1 : 2;
}

// The type an argument deduces from: a named array keeps its bound, which a reference to an
// array parameter binds, where the row holds the pointer it decays to.
TypeChain deductionType(const ArgumentRow &argument) {
    Node *node = argument.node;
    if (node != nullptr && node->kind == 57 && node->object != nullptr) {
        auto *object = static_cast<Object>(node->object);
        int32_t kind = objKind(object);
        TypeChain type = kind == 1 || kind == 3 || kind == 5 ? getType(object) : nullptr;
        TypeChain bare = type;
        if (type != nullptr && SkipCV(&bare) == tpArray)
            return type;
    }
    return argument.type;
}

// Constructors and the destructor share the class's name: a call of one of them (special code 1
// or 2) chooses among its own kind only.
void collectCandidates(Object entry, int32_t special, Node *cell, Object through,
                       const ObjectMarks &marks) {
    for (Object next = nullptr; entry != nullptr; entry = next, ++candidateBitCount) {
        next = getOverload(entry);
        if (objKind(entry) == 24) {
            collectCandidates(cellPtr<Cell>(entry, 5), special, cell,
                              through != nullptr ? through : entry, marks);
            continue;
        }
        // The placeholder that a using-declaration of a function leads through.
        if (getType(entry) == PlaceholderFunctionType())
            continue;
        if (objKind(entry) == 7 && special != 0 && (getObjByte(entry, 22) == 2) != (special == 2))
            continue;
        // A function template stands for its instance for the call's argument types when they
        // deduce its parameters, else for itself, ranked with its declared parameter types.
        Object pattern = nullptr;
        if (IsTemplate(entry)) {
            pattern = entry;
            std::vector<TypeChain> types;
            for (const ArgumentRow &argument : argumentTable)
                types.push_back(deductionType(argument));
            bool created = false;
            Object instance = nullptr;
            if (Deduction(pattern, types.data(), static_cast<int32_t>(types.size())) != 0)
                instance = InstantiateFunction(pattern, &created);
            UnbindTemplateParams(pattern);
            if (instance != nullptr)
                entry = instance;
        } else if (getTmplPar(entry) != nullptr && objKind(entry) != 7) {
            continue;
        }
        int32_t parameters = EffectiveParamCount(entry, cell);
        int32_t arguments = static_cast<int32_t>(argumentTable.size());
        int32_t defaults = 0;
        if (parameters < arguments && getEllipsis(entry) == 0)
            continue;
        if (parameters > arguments) {
            if (!hasDefault(entry, parameterSlot(entry, cell, arguments)))
                continue;
            defaults = parameters - arguments;
        }
        Object function = ResolveUsing(entry);
        if (duplicate(function))
            continue;
        int32_t qualification = objectQualification(function, marks);
        if (qualification == 0)
            continue;
        Object found = through != nullptr ? through : (function != entry ? entry : nullptr);
        candidateTable.push_back(
            {function, -1, defaults, found, qualification == 1 ? 1 : 0, pattern});
    }
}

void rankArguments(Node *cell) {
    for (size_t k = 0; k < argumentTable.size(); ++k) {
        ArgumentRow &argument = argumentTable[k];
        argument.best.assign(candidateBitCount, false);
        int32_t best = RankNone;
        for (Candidate &candidate : candidateTable) {
            Object f = candidate.function;
            if (EffectiveParamCount(f, cell) < static_cast<int32_t>(k) + 1)
                candidate.rank = RankEllipsis;
            else {
                TypeChain parameter = parameterType(f, cell, static_cast<int32_t>(k));
                candidate.rank =
                    ConversionRank(parameter, ArgumentTypeFor(argument, parameter), argument.node);
            }
            best = std::min(best, candidate.rank);
        }
        for (size_t c = 0; c < candidateTable.size(); ++c) {
            int32_t rank = candidateTable[c].rank;
            if (rank == RankEllipsis || (rank == best && best < RankNone))
                argument.best[c] = true;
        }
        argument.bestRank = best;
    }
}

std::vector<bool> bestSet() {
    std::vector<bool> set(candidateBitCount, !argumentTable.empty());
    for (const ArgumentRow &argument : argumentTable)
        for (size_t c = 0; c < set.size(); ++c)
            set[c] = set[c] && c < argument.best.size() && argument.best[c];
    return set;
}

std::vector<int32_t> members(const std::vector<bool> &set) {
    std::vector<int32_t> listed;
    for (size_t c = 0; c < set.size() && c < candidateTable.size(); ++c)
        if (set[c])
            listed.push_back(static_cast<int32_t>(c));
    return listed;
}

void reportAmbiguity(Node *cell, const std::vector<int32_t> &best) {
    Object first = nullptr, second = nullptr;
    if (best.size() >= 2) {
        first = candidateTable[best[0]].function;
        second = candidateTable[best[1]].function;
    } else if (candidateTable.size() >= 2) {
        first = candidateTable[0].function;
        second = candidateTable[1].function;
    }
    TypeError(191, messageNode(cell), first, second);
    ResolutionFailed = 1;
}

void reportNoMatch(Node *cell, Object function) {
    std::string text = getObjName(function) != nullptr ? getObjName(function)->text : "";
    text += '(';
    for (size_t i = 0; i < argumentTable.size(); ++i) {
        if (i != 0)
            text += ',';
        text += TypeText(argumentTable[i].type);
    }
    text += ')';
    SourcePlace place = placeOf(messageNode(cell));
    Error(190, &place, text.c_str());
}

void reportFirstMismatch(Node *cell) {
    for (size_t i = 0; i < argumentTable.size(); ++i)
        if (argumentTable[i].bestRank == RankNone) {
            ReportParamMismatch(static_cast<int32_t>(i) + 1, candidateTable[0].function,
                                messageNode(cell));
            return;
        }
}

// The function named when no candidate is viable: an implicitly declared special member stands
// for the first declared member of its chain of its own kind (a constructor for a constructor,
// not the destructor that shares its name).
Object namedFunction(Object function) {
    if (objKind(function) != 7 || getObjByte(function, 24) == 0)
        return function;
    bool destructor = getObjByte(function, 22) == 2;
    for (Object entry = function; entry != nullptr; entry = getOverload(entry))
        if (objKind(entry) == 7 && getObjByte(entry, 24) == 0 &&
            (getObjByte(entry, 22) == 2) == destructor)
            return entry;
    return function;
}

bool usesEllipsis(Object function) {
    int32_t parameters = getNumPars(function) - (isMemberWithObject(function) ? 1 : 0);
    return getEllipsis(function) != 0 && parameters != static_cast<int32_t>(argumentTable.size());
}

// Every pair of the listed candidates is compared argument by argument; a candidate whose
// conversion is worse at some argument leaves the list and that argument's best set.
int32_t pairwiseElimination(std::vector<int32_t> listed, Node *cell) {
    std::vector<bool> out(listed.size(), false);
    int32_t eliminations = 0;
    auto eliminate = [&](size_t index, size_t argument) {
        if (out[index])
            return;
        out[index] = true;
        ++eliminations;
        if (argument < argumentTable.size())
            argumentTable[argument].best[listed[index]] = false;
    };
    for (size_t i = 0; i < listed.size(); ++i)
        for (size_t j = i + 1; j < listed.size(); ++j) {
            const Candidate &a = candidateTable[listed[i]], &b = candidateTable[listed[j]];
            if (a.qualified != b.qualified) {
                eliminate(a.qualified != 0 ? i : j, 0);
                continue;
            }
            for (size_t p = 0; p < argumentTable.size(); ++p) {
                int32_t k = static_cast<int32_t>(p);
                int32_t answer = CompareConversions(parameterType(a.function, cell, k),
                                                    parameterType(b.function, cell, k),
                                                    argumentTable[p].type, argumentTable[p].node);
                if (answer == 1)
                    eliminate(i, p);
                else if (answer == -1)
                    eliminate(j, p);
            }
        }
    std::vector<int32_t> left;
    for (size_t i = 0; i < listed.size(); ++i)
        if (!out[i])
            left.push_back(listed[i]);
    if (left.size() == 1)
        return left[0];
    return eliminations == 0 ? -1 : -eliminations - 1;
}

int32_t fail() {
    freeArgumentTypes();
    return -1;
}

int32_t selectBest(Object function, Node *cell) {
    int32_t count = static_cast<int32_t>(candidateTable.size());
    for (;;) {
        std::vector<int32_t> best = members(bestSet());
        int32_t m = static_cast<int32_t>(best.size());
        if (argumentTable.empty() && m == 0) {
            if (count == 1)
                return 0;
            // Without arguments every candidate is among the best: the qualification of the
            // object (f() against f() const) can still decide between them.
            m = count;
            for (int32_t c = 0; c < count; ++c)
                best.push_back(c);
        }
        if (m == 0) {
            if (QuietOperatorResolution()) {
                // The built-in rules decide and report.
            } else if (count > 1) {
                reportNoMatch(cell, function);
            } else if (count == 1) {
                reportFirstMismatch(cell);
            } else {
                SourcePlace place = placeOf(messageNode(cell));
                Error(193, &place, ObjectText(namedFunction(function)));
            }
            return fail();
        }
        if (m == 1)
            return best[0];
        // Template instances against the one ordinary function: that function when it is
        // defined, else, with only the two candidates, the instance.
        int32_t instances = 0, ordinary = -1;
        for (int32_t c : best) {
            if (candidateTable[c].pattern != nullptr)
                ++instances;
            else
                ordinary = c;
        }
        if (count == instances + 1 && ordinary >= 0) {
            if (getForward(candidateTable[ordinary].function) == 0)
                return ordinary;
            if (count == 2)
                for (int32_t c : best)
                    if (candidateTable[c].pattern != nullptr)
                        return c;
            reportAmbiguity(cell, best);
            return fail();
        }
        std::vector<int32_t> plain;
        for (int32_t c : best)
            if (!usesEllipsis(candidateTable[c].function))
                plain.push_back(c);
        int32_t k = static_cast<int32_t>(plain.size()) + m - static_cast<int32_t>(best.size());
        if (k == 1 && plain.size() == 1)
            return plain[0];
        if (k >= 2) {
            int32_t winner = pairwiseElimination(plain, cell);
            if (winner >= 0)
                return winner;
            // Without arguments there is no best set for an elimination to narrow.
            if (winner < -1 && !argumentTable.empty())
                continue;
        }
        reportAmbiguity(cell, best);
        return fail();
    }
}

} // namespace

int32_t ArgumentCount(Node *cell) {
    Node *list = cell != nullptr ? cell->next : nullptr;
    if (list == nullptr)
        return 0;
    if (list->kind != 58)
        return 1;
    int32_t count = 0;
    for (Node *c = list->firstChild; c != nullptr; c = c->firstChild)
        ++count;
    return count;
}

Node *ArgumentAt(Node *cell, int32_t index) {
    Node *list = cell->next;
    if (list == nullptr || list->kind != 58)
        return index == 0 ? list : nullptr;
    return Operand(list, index + 1);
}

int32_t EffectiveParamCount(Object function, Node *cell) {
    int32_t count = getNumPars(function);
    if (!isMemberWithObject(function))
        return count;
    const char *name = getName(function);
    bool allocation = name != nullptr && std::string(name).size() > 9 && name[8] == ' ' &&
                      (name[9] == 'n' || name[9] == 'd');
    Node *call = cell->parent != nullptr ? cell->parent->parent : nullptr;
    bool constructorWithoutObject = objKind(function) == 7 && getObjByte(function, 22) == 1 &&
                                    (call == nullptr || call->object == nullptr);
    return allocation || constructorWithoutObject ? count : count - 1;
}

void ReportParamMismatch(int32_t number, Object function, Node *position) {
    static const char *const ordinals[] = {"1st", "2nd", "3rd"};
    std::string ordinal =
        number >= 1 && number <= 3 ? ordinals[number - 1] : std::to_string(number) + "th";
    SourcePlace place = placeOf(position);
    Error(192, &place, ordinal.c_str(), ObjectText(function));
}

Object ResolveCall(Object function, Node *cell) {
    ResolutionFailed = 0;
    ObjectMarks marks = takeObjectMarks(cell);
    Object owner = nullptr;
    if (objKind(function) == 7 || objKind(function) == 8)
        owner = getOwner(function);
    // A using-declaration in a class names the class's member functions and its bases'.
    if (objKind(function) == 24 && getOwner(function) != nullptr &&
        objKind(getOwner(function)) == 9)
        owner = getOwner(function);
    if (!collectArguments(cell, owner != nullptr))
        return nullptr;
    candidateBitCount = 1;
    candidateTable.clear();
    int32_t special = objKind(function) == 7 ? getObjByte(function, 22) : 0;
    if (special != 1 && special != 2)
        special = 0;
    collectCandidates(function, special, cell, nullptr, marks);
    rankArguments(cell);
    int32_t index = selectBest(function, cell);
    if (index < 0)
        return nullptr;
    Candidate chosen = candidateTable[index];
    candidateTable.clear();
    // A function made from a template, or a member function of a class instance, gets its body
    // once it is called, before the check that a static or inline function called is defined.
    InstantiateFunctionBody(chosen.function);
    Object resolved = FinishSelection(chosen, cell);
    if (resolved == nullptr) {
        freeArgumentTypes();
        return nullptr;
    }
    int32_t arguments = static_cast<int32_t>(argumentTable.size());
    std::vector<ArgumentRow> rows = std::move(argumentTable);
    argumentTable.clear();
    if (ConvertArguments(chosen, std::move(rows), cell) == 0) {
        AppendDefaultArguments(chosen, arguments, cell);
        InsertObjectArgument(chosen, cell, owner, marks);
    } else {
        ExpandImplicitSpecialCall(cell->parent->parent, chosen.function);
    }
    return resolved;
}

} // namespace kvfront
