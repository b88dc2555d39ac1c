// Overload resolution: admission of candidates, the ranking pass over every candidate, and the
// pairwise comparison that must leave one candidate better than every other viable one.
//
// The candidate table grows as candidates are admitted; a resolution offered any number of
// functions stays inside its table.

#include "compiler/front/semantics/Bestmatching.h"

#include "compiler/base/kernel/FrontEndServices.h"
#include "compiler/base/kernel/Options.h"
#include "compiler/front/semantics/DeclarationServices.h"
#include "compiler/front/semantics/LookUp.h"
#include "compiler/front/semantics/Neighbours.h"
#include "compiler/front/semantics/SpecialFuns.h"
#include "compiler/front/semantics/Templates.h"
#include "compiler/front/semantics/Types2.h"
#include "compiler/tree/BlockTables.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/Node.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TreeMemory.h"
#include "compiler/tree/TypeChains.h"
#include "compiler/tree/TypeQueries.h"

#include <new>
#include <set>

namespace QOR::FEC {

using namespace IRI;

// Chooses one function for a set of arguments by narrowing a table of candidates. The argument
// count and arguments come first, because admission tests arity against them and sizes each
// candidate's conversion array by them; then functions or bare types are offered, and run() ranks,
// eliminates and compares them. A candidate drops out when its type becomes null, while its record
// keeps its place. Two things reach beyond one Bestmatcher: the mark on admitted function objects,
// and this variable, which the constructor saves and clears and the destructor restores, so nested
// resolutions must end in reverse order of their start.
SmallObject *BestMatchingForCopyCtorOfClass = nullptr;

namespace {

bool isMember(SmallObject *f) {
    return f != nullptr && (getObMode(f) == ObFunMemb || getObMode(f) == ObFunConv);
}
bool isStaticMember(SmallObject *f) { return isMember(f) && getStorage(f) == ST_STATIC; }
SmallObject *ownerOf(SmallObject *f) { return f != nullptr ? getMembOwner(f) : nullptr; }

// The implicit object parameter of a member function of type type in class cls: a reference to
// the class type with the function's cv-qualifiers, an rvalue reference for a && function.
TypeElem *implicitObjectParameter(SmallObject *cls, TypeElem *type) {
    // The qualifiers go on the class before the reference is formed: a const && member of C yields
    // const C&&. A function without a ref-qualifier gets the same plain reference as a & function,
    // so callers that must tell the two apart ask getFunRef themselves.
    TypeElem *t = getClassType(cls);
    if (getFunC(Btype(type)))
        t = addConst(t);
    if (getFunV(Btype(type)))
        t = addVolat(t);
    return getFunRef(Btype(type)) == RQ_RVALUE ? addRRef(t) : addRef(t);
}

// Keeps the old-style option off while a resolution runs, on every way out.
class LockOptOldStyle {
public:
    LockOptOldStyle() : saved_(optOldStyle()) { optSetOldStyle(false); }
    ~LockOptOldStyle() { optSetOldStyle(saved_); }
    // A copy would write the saved option back a second time, possibly while the first lock still
    // needs it off.
    LockOptOldStyle(const LockOptOldStyle &) = delete;
    LockOptOldStyle &operator=(const LockOptOldStyle &) = delete;

private:
    bool saved_;
};

} // namespace

// The object's qualifiers are packed as bits, const 1 and volatile 2, so a const volatile object
// gives 3. Admission builds the same bits for each member function and compares the two.
Bestmatcher::Bestmatcher(BestMatchTypes kind, bool objConst, bool objVolatile, bool objRvalue)
    : kind_(kind), objectQualification_(int(objConst) + 2 * int(objVolatile)),
      objectRvalue_(objRvalue), savedCopyClass_(BestMatchingForCopyCtorOfClass) {
    BestMatchingForCopyCtorOfClass = nullptr;
}

Bestmatcher::~Bestmatcher() {
    // A resolution abandoned before its choice (an exception between admission and run) must
    // not leave its candidates marked, or every later resolution would refuse them unseen.
    releaseCandidates();
    BestMatchingForCopyCtorOfClass = savedCopyClass_;
}

// A negative n means the number of arguments is not known: the table of arguments stays empty and
// neither arity test in addCandidate can reject anything. A non-negative required admits only
// functions with exactly that many parameters; a negative one leaves room for defaults, packs and
// ellipses.
void Bestmatcher::setArgsNumber(int n, int required) {
    argCount_ = n;
    required_ = required;
    args_.assign(size_t(argCount_ < 0 ? 0 : argCount_), ParamInfo());
}

void Bestmatcher::setArg(int i, TypeElem *type, Node *node) {
    // An index outside the range given to setArgsNumber is ignored. The 7 is the worst rank, so
    // the first viable candidate improves on it.
    if (i >= 0 && i < int(args_.size()))
        args_[size_t(i)] = ParamInfo{type, node, 7};
}

void Bestmatcher::addFunction(SmallObject *function, SmallObject *via) {
    addCandidate(function, via, nullptr);
}

void Bestmatcher::addType(TypeElem *type) { addCandidate(nullptr, nullptr, type); }

// Applies the tests that need no conversion ranking and appends what passes. Most refusals leave
// no record beyond the counters, but a member function whose qualifiers do not fit the object is
// still admitted and gets its rank of 7 in run().
void Bestmatcher::addCandidate(SmallObject *f, SmallObject *via, TypeElem *t) {
    // An access declaration offered alone stands for the function it names: the candidate is
    // that function, found through the declaration's origin, so that a function found directly
    // and again through a using-declaration is one candidate, qualified as itself.
    if (f != nullptr && getObMode(f) == ObAcc && via == nullptr) {
        via = f;
        f = PassAccmods(f);
    }
    // This comes before the duplicate test and the refusals below, so a function that never enters
    // the table still sets the flag.
    if (f != nullptr && ((getObMode(f) == ObFun && getFunMoved(f) != nullptr) ||
                         (getObMode(f) == ObFunMemb && kind_ != BM_OPERATOR)))
        lookupStopper_ = true;
    // The mark sits on the function object, so a duplicate is found without searching the table.
    // It also means that two resolutions collecting candidates at the same time would see each
    // other's marks.
    if (f != nullptr && getAdded(f))
        return;
    ++offered_;
    TypeElem *type = t;
    if (type == nullptr && f != nullptr) {
        type = getType(f);
        // A class object called through a conversion function is ranked against the function
        // finally called, not the conversion. One step leads from a returned function pointer to
        // the function type; a second is taken when the first still ends at a pointer, as for a
        // returned reference to such a pointer.
        if (kind_ == BM_CALL_OBJECT && getObMode(f) == ObFunConv) {
            type = NextCode(Btype(getRetType(Btype(type))), true, true);
            if (type != nullptr && grpPOINTER(Btype(type)))
                type = NextCode(Btype(type), true, true);
        }
    }
    int q = 0, defaulted = 0;
    if (f != nullptr) {
        if (type == nullptr || (grpBASIC(Btype(type)) && FND(Btype(type)) == TP_NONE))
            return;
        bool plain = getObMode(f) == ObFun;
        if (getFeature(22) && !getFeature(77) && plain && !candidates_.empty())
            return;
        // A function a call declared implicitly never joins a set that already has one.
        if (getFeature(22) && plain && getFunFromCall(f) && !candidates_.empty())
            return;
        if (getFeature(77) && plain)
            candidates_.clear();
        if (name_ == nullptr && getObMode(f) != ObFunConv)
            name_ = getObXIdent(f);
        bool ctor = getObMode(f) == ObFunMemb && getCtorDtor(f) == 1;
        bool dtor = getObMode(f) == ObFunMemb && getCtorDtor(f) == 2;
        // Once set, the mode holds for the rest of the resolution. A constructor offered while the
        // table is empty switches it on for the other kinds too, and destructors are refused from
        // then on.
        constructorMode_ =
            constructorMode_ || kind_ == BM_CONSTRUCTOR || (candidates_.empty() && ctor);
        if (templateArgs_ != nullptr && !isFunctionTemplate(f))
            return;
        // The class is noted before the arity tests, so it is set even when this candidate is then
        // refused.
        if (!getFeature(203) && (constructorMode_ || (getObMode(f) == ObFunMemb && ThisIsAssOp(f))))
            BestMatchingForCopyCtorOfClass = ownerOf(f);
        int n = dtor ? 0 : getNumPars(Btype(type));
        // In an operator expression the object is argument 0, while the member's type lists only
        // the declared parameters. For a + b with a member operator+(B), the one declared
        // parameter becomes 2 and matches the two operands.
        if (kind_ == BM_OPERATOR && getObMode(f) == ObFunMemb)
            ++n;
        if (constructorMode_ && dtor)
            return;
        if (required_ >= 0 && required_ != n)
            return;
        if (kind_ != BM_CONVERSION && required_ != n) {
            // A parameter pack takes any number of arguments, none included: deduction decides.
            const int pack = hasPack(type);
            // Too many arguments are accepted only by an ellipsis or a pack: f(int) called with
            // two arguments has 1 < 2 and is rejected.
            if (n < argCount_ && !getEllipsis(Btype(type)) && pack == 0) {
                ++arityRejections_;
                return;
            }
            // Take f(int, int = 0, int = 0) called with one argument: 1 < 3, parameters 1 and 2
            // both have defaults, and defaulted becomes 2. With f(int, T...) and one argument, 1 <
            // 2 - 1 is false, so the empty pack passes without counting as a default.
            if (argCount_ >= 0 && argCount_ < n - pack) {
                // Only trailing parameters with default arguments, or packs, may be missing.
                int member = kind_ == BM_OPERATOR && getObMode(f) == ObFunMemb ? 1 : 0;
                for (int p = argCount_ - member; p < n - member; ++p)
                    if (getParamDef(Btype(type), p) == nullptr &&
                        !grpPACK(Btype(IRI::getParamType(Btype(type), p)))) {
                        ++arityRejections_;
                        return;
                    }
                defaulted = n - argCount_;
            }
        }
        if (!constructorMode_ && !dtor && isMember(f) && !isStaticMember(f)) {
            q = int(getFunC(Btype(type))) + 2 * int(getFunV(Btype(type)));
            // Each qualifier of the object must also be on the function: a const object (1)
            // against an unqualified member (0) leaves bit 1 over and gives -1. The next tests
            // refuse an rvalue object for a non-const & function and an lvalue object for a &&
            // function.
            if ((objectQualification_ & ~q) != 0)
                q = -1;
            else if (getFunRef(Btype(type)) == RQ_LVALUE && objectRvalue_ && (q & 1) == 0)
                q = -1;
            else if (getFunRef(Btype(type)) == RQ_RVALUE && !objectRvalue_)
                q = -1;
        }
        // The mark is set only after the last refusal, so a function turned away here can be
        // offered again.
        setAdded(f, true);
    }
    FuncInfoEx c;
    c.function = f;
    c.via = via;
    c.type = type;
    c.builtin = f == nullptr ? type : nullptr;
    c.defaulted = defaulted;
    c.objectQualification = q;
    // At least one element is allocated, so conversions is a valid array even without arguments.
    // Malloc returns raw storage, hence the construction in place. When the table grows, records
    // are copied with their pointer and the array itself stays where it is.
    size_t count = args_.empty() ? 1 : args_.size();
    c.conversions = static_cast<Conv *>(Malloc(sizeof(Conv) * count));
    for (size_t i = 0; i < count; ++i)
        new (&c.conversions[i]) Conv();
    candidates_.push_back(c);
}

void Bestmatcher::releaseCandidates() {
    for (FuncInfoEx &c : candidates_) {
        // After deduction, function is the generated instance, while the mark was put on the
        // template that was offered.
        SmallObject *o = c.templ != nullptr ? c.templ : c.function;
        if (o != nullptr)
            setAdded(o, false);
    }
}

TypeElem *Bestmatcher::getHiddenPar(SmallObject *f, TypeElem *type) {
    if (type == nullptr)
        type = getType(f);
    return implicitObjectParameter(implicitClass_ != nullptr ? implicitClass_ : ownerOf(f), type);
}

// The candidate's own class, never the implicit class: two candidates compare their classes.
TypeElem *Bestmatcher::getHiddenPar(int c) {
    const FuncInfoEx &x = candidates_[size_t(c)];
    SmallObject *o = x.via != nullptr ? x.via : x.function;
    SmallObject *f = x.function;
    return implicitObjectParameter(ownerOf(f),
                                   getType(o != nullptr && getObMode(o) != ObAcc ? o : f));
}

// Maps an argument index to the type it is compared with. For a member operator index 0 is the
// object and index 1 is declared parameter 0; for a conversion function the type is its result,
// whatever the index.
TypeElem *Bestmatcher::getParamType(SmallObject *f, TypeElem *type, int i, SmallObject *via) {
    if (kind_ == BM_OPERATOR && f != nullptr && getObMode(f) == ObFunMemb) {
        if (i == 0)
            return getHiddenPar(via != nullptr && getObMode(via) != ObAcc ? via : f, type);
        return IRI::getParamType(Btype(type), i - 1);
    }
    if (kind_ == BM_CONVERSION)
        return getRetType(Btype(type));
    return IRI::getParamType(Btype(type), i);
}

// Returns the declaration the winner was found through when there is one, otherwise the function.
// A built-in operator has neither, so null can also mean success: getCode() tells the cases apart.
IRI::SmallObject *Bestmatcher::run() {
    LockOptOldStyle oldStyle;
    best_ = -1;
    viableCount_ = 0;
    // The marks are lifted before ranking, so that a resolution started while this one is ranking
    // can admit the same functions.
    releaseCandidates();
    for (FuncInfoEx &c : candidates_)
        c.worseSomewhere = 0;
    for (ParamInfo &a : args_)
        a.bestRank = 7;
    int nArgs = int(args_.size());
    for (size_t ci = 0; ci < candidates_.size(); ++ci) {
        // This is a reference into the table, so nothing done while ranking may add a candidate to
        // this resolution: growth would leave it dangling.
        FuncInfoEx &c = candidates_[ci];
        SmallObject *f = c.function;
        int rank = 1, better = 0;
        if (c.type == nullptr)
            continue;
        if (f != nullptr && isFunctionTemplate(f) && !deduce(c)) {
            c.type = nullptr;
            continue;
        }
        // deduce() has replaced the template by its instance, so the function must be read again.
        f = c.function;
        int n = kind_ == BM_CONVERSION ? 1 : getNumPars(Btype(c.type));
        if (kind_ == BM_OPERATOR && f != nullptr && getObMode(f) == ObFunMemb)
            ++n;
        if (c.objectQualification == -1)
            rank = 7;
        if (rank != 7 && conversionMode_) {
            rank = nArgs > 0 && EQTypes(getRetType(Btype(c.type)), args_[0].type) ? 1 : 7;
            if (rank == 1)
                c.conversions[0].rank = 1;
        }
        for (int l = 0; rank != 7 && !conversionMode_ && l < nArgs; ++l) {
            TypeElem *A = args_[size_t(l)].type;
            Node *N = args_[size_t(l)].node;
            // Arguments beyond the parameters take rank 6, the last one still viable: for f(int,
            // ...) called with three arguments, the second and third get it. An argument without a
            // type cannot be passed this way.
            if (l >= n) {
                rank = A != nullptr ? 6 : 7;
            } else {
                TypeElem *P = getParamType(f, c.type, l, c.via);
                // A member operator without a ref-qualifier accepts an rvalue object even when it
                // is not const. Treating the object as an lvalue, and dropping its node, lets a
                // temporary be the left operand.
                if (kind_ == BM_OPERATOR && l == 0 && f != nullptr && getObMode(f) == ObFunMemb &&
                    getFunRef(Btype(c.type)) == RQ_NONE) {
                    N = nullptr;
                    A = addRef(A);
                }
                if (N != nullptr && Type(N) == N_UNARY_AND && A != nullptr)
                    N = nullptr;
                // The roles are reversed for a conversion function: its result is the source and
                // the requested type in args_[0] is the target. While a constructor is being
                // chosen, user-defined conversions of the argument are switched off, so one
                // conversion does not chain into another.
                if (kind_ == BM_CONVERSION)
                    rank = CalculateDifference(A, P, N, &c.conversions[l], false);
                else
                    rank = CalculateDifference(P, A, N, &c.conversions[l], kind_ != BM_CONSTRUCTOR);
            }
            c.conversions[l].rank = uint8_t(rank);
            if (c.conversions[l].ambiguous)
                c.ambiguousConversionUsed = 1;
            if (rank == 7)
                break;
            // With best ranks 1 and 3 so far, a candidate ranked 3 and 1 becomes worse at the
            // first argument, and the gain at the second cannot lift better from -1 again. An
            // earlier viable candidate beats it somewhere, so it cannot win and worseSomewhere
            // spares it the first comparison pass.
            if (rank < args_[size_t(l)].bestRank) {
                if (better == 0)
                    better = 1;
            } else if (rank > args_[size_t(l)].bestRank) {
                better = -1;
                if (kind_ != BM_CONVERSION)
                    c.worseSomewhere = 1;
            }
        }
        if (rank == 7) {
            c.type = nullptr;
            continue;
        }
        // The best ranks are lowered only after the whole candidate proved viable; otherwise a
        // function failing on its last argument would make the others look worse.
        for (int l = 0; l < nArgs; ++l)
            if (c.conversions[l].rank < args_[size_t(l)].bestRank)
                args_[size_t(l)].bestRank = c.conversions[l].rank;
        if (best_ < 0 || (kind_ != BM_CONVERSION && better > 0))
            best_ = int(ci);
        ++viableCount_;
    }
    if (viableCount_ == 0)
        return nullptr;
    if (viableCount_ > 1) {
        int cur = best_;
        // A tie clears best_ but keeps cur, so a later candidate that beats cur can still win: if
        // A and B tie and C beats A, C goes on to the final check.
        for (size_t d = size_t(cur) + 1; d < candidates_.size(); ++d) {
            if (candidates_[d].type == nullptr || candidates_[d].worseSomewhere)
                continue;
            int r = compareFunctions(cur, int(d), false);
            if (r > 0)
                cur = best_ = int(d);
            else if (r == 0)
                best_ = -1;
        }
        if (best_ < 0)
            return nullptr;
        for (size_t d = 0; d < candidates_.size(); ++d) {
            if (int(d) == best_ || candidates_[d].type == nullptr)
                continue;
            // The first pass skipped candidates and stopped at first differences, so the survivor
            // must now beat each remaining candidate over all arguments. A tie is enough to make
            // the call ambiguous.
            if (compareFunctions(best_, int(d), true) >= 0) {
                best_ = -1;
                return nullptr;
            }
        }
    }
    FuncInfoEx &chosen = candidates_[size_t(best_)];
    // Clearing the viable count as well makes getCode() answer BM_NO_VIABLE rather than
    // BM_AMBIGUOUS here.
    if (chosen.ambiguousConversionUsed) {
        best_ = -1;
        viableCount_ = 0;
        return nullptr;
    }
    return chosen.via != nullptr ? chosen.via : chosen.function;
}

// Negative means c1 is better, positive c2, and zero neither. Without all, the first difference
// decides; with all, the differences must agree, so c1 better on one argument and c2 on another
// gives zero. It may also clear the type of a candidate, which removes it from the rest of the
// run.
int Bestmatcher::compareFunctions(int c1, int c2, bool all) {
    FuncInfoEx &x1 = candidates_[size_t(c1)], &x2 = candidates_[size_t(c2)];
    SmallObject *f1 = x1.function, *f2 = x2.function;
    if (f1 != nullptr && f2 != nullptr && sameNamespaceObject(f1, f2)) {
        x1.type = nullptr;
        return 1;
    }
    int acc = 0;
    // Operators are left out because their object is argument 0 and is compared in the loop below.
    if ((kind_ == BM_ORDINARY || kind_ == BM_CONVERSION || kind_ == BM_CALL_OBJECT) &&
        isMember(f1) && isMember(f2) && !isStaticMember(f1) && !isStaticMember(f2)) {
        int d = CompareICS(getHiddenPar(c1), getHiddenPar(c2), nullptr, nullptr, nullptr, nullptr,
                           false, false);
        // A call of a class object reaches a conversion to a function pointer only through a
        // user-defined conversion of the object, which the object's binding to a call
        // operator beats.
        if (kind_ == BM_CALL_OBJECT && (getObMode(f1) == ObFunConv) != (getObMode(f2) == ObFunConv))
            d = getObMode(f1) == ObFunConv ? 1 : -1;
        RefQualE r1 = getFunRef(Btype(x1.type)), r2 = getFunRef(Btype(x2.type));
        // With equal object conversions, a && function beats a & function: r1 lvalue and r2 rvalue
        // give 1, in favour of the second.
        if (d == 0 && r1 != RQ_NONE && r2 != RQ_NONE)
            d = int(r2 == RQ_RVALUE && r1 == RQ_LVALUE) - int(r1 == RQ_RVALUE && r2 == RQ_LVALUE);
        if (d != 0) {
            if (!all || kind_ == BM_CONVERSION)
                return d;
            acc = d;
        }
    }
    for (int i = 0; i < int(args_.size()); ++i) {
        int r1 = x1.conversions[i].rank, r2 = x2.conversions[i].rank;
        int d = r1 < r2 ? -1 : (r1 > r2 ? 1 : 0);
        // Equal ranks are examined further only for 1, 4 and 5. Ambiguous conversions cannot be
        // told apart, so they stay tied.
        if (d == 0 && (r1 == 1 || r1 == 4 || r1 == 5) && !x1.conversions[i].ambiguous &&
            !x2.conversions[i].ambiguous) {
            TypeElem *P1 = getParamType(f1, x1.type, i, x1.via);
            TypeElem *P2 = getParamType(f2, x2.type, i, x2.via);
            TypeElem *A = args_[size_t(i)].type;
            Node *N = args_[size_t(i)].node;
            // A braced list: an initializer-list parameter wins; between scalar parameters the
            // list's element is the argument.
            if (r1 <= 5 && r2 <= 5 && N != nullptr && Type(N) == N_AGGREGATE) {
                d = int(isInitListSpec(P2)) - int(isInitListSpec(P1));
                if (d == 0 && grpSCALAR(skipRefs(P1)) && grpSCALAR(skipRefs(P2)))
                    A = getScalarBracedType(P1, N, nullptr);
            }
            // The rule that prefers binding an rvalue to an rvalue reference does not apply to an
            // implicit object parameter without a ref-qualifier, so one such member on either side
            // switches it off.
            bool refBinding = !(kind_ == BM_OPERATOR && i == 0 &&
                                ((f1 != nullptr && getObMode(f1) == ObFunMemb &&
                                  getFunRef(Btype(x1.type)) == RQ_NONE) ||
                                 (f2 != nullptr && getObMode(f2) == ObFunMemb &&
                                  getFunRef(Btype(x2.type)) == RQ_NONE)));
            if (d == 0)
                d = CompareICS(P1, P2, A, N, x1.conversions[i].function, x2.conversions[i].function,
                               kind_ == BM_CONVERSION, refBinding);
        }
        if (d != 0) {
            if (!all)
                return d;
            if (acc != 0 && acc != d)
                return 0;
            acc = d;
        }
    }
    if (acc != 0)
        return acc;
    // A non-template beats a template specialisation with the same conversions.
    int t1 = x1.templ != nullptr, t2 = x2.templ != nullptr;
    if (t1 != t2)
        return t1 - t2;
    if (t1 != 0) {
        ObjectsByCreation set{f1, f2};
        // Only an operator expression counts the object among the arguments, so only there
        // do member and non-member templates line up by an object parameter.
        SmallObject *m =
            PartialOrdering(&set, templateArgs_, int(args_.size()), kind_ == BM_OPERATOR);
        if (m != nullptr)
            return m == f1 ? -1 : 1;
    }
    // A user's function with the same parameter types hides the built-in operator, whose type is
    // cleared so that it is not compared again.
    if (CompareParameterTypes(Btype(x1.type), Btype(x2.type)).pars()) {
        int d = int(f1 == nullptr) - int(f2 == nullptr);
        if (d != 0) {
            (d > 0 ? x1 : x2).type = nullptr;
            return d;
        }
    }
    return 0;
}

// Deduces a function template candidate's arguments and puts the generated instance in its
// place; false when deduction fails or the instance would copy its own class by value.
bool Bestmatcher::deduce(FuncInfoEx &c) {
    SmallObject *f = c.function;
    // The object of a member operator takes no part in deduction, so types and args_ both start
    // one further on and stay in step.
    int skip = kind_ == BM_OPERATOR && getObMode(f) == ObFunMemb ? 1 : 0;
    int n = int(args_.size()) - skip;
    std::vector<TypeElem *> types;
    for (int i = skip; i < int(args_.size()); ++i)
        types.push_back(args_[size_t(i)].type);
    SmallObject *instance = nullptr;
    {
        TemplateSentinel bindings(f, false, false);
        DeductionSentinel deduction(f);
        if (Deduction(f, types.data(), args_.data() + skip, n, true, false, templateArgs_, false,
                      false) != 0) {
            int out = 0;
            instance = GenerateFunctionInstance(f, nullptr, &out);
            c.templ = f;
        }
        NullTemplateParameters(f, false);
    }
    if (instance == nullptr)
        return false;
    TypeElem *type = getType(instance);
    if (kind_ == BM_CALL_OBJECT && getObMode(instance) == ObFunConv)
        type = getRetType(Btype(NextCode(Btype(type), true, true)));
    // With T deduced as C, a constructor template C(T) would become C(C), and passing its argument
    // would need a constructor of C again, without end.
    if (constructorMode_ && getNumPars(Btype(type)) >= 1 &&
        EQTypes(IRI::getParamType(Btype(type), 0), getClassType(ownerOf(instance))))
        return false;
    c.function = instance;
    c.type = type;
    return true;
}

// A winner is tested first, since viableCount_ is also non-zero after a success. Before run() the
// answer is BM_NO_VIABLE.
int Bestmatcher::getCode() const {
    if (best_ >= 0)
        return BM_FOUND;
    return viableCount_ != 0 ? BM_AMBIGUOUS : BM_NO_VIABLE;
}

Conv Bestmatcher::getConv(int i) const {
    if (best_ < 0 || i < 0 || i >= int(args_.size()))
        return Conv(CS_NONE, nullptr, nullptr, false);
    return candidates_[size_t(best_)].conversions[i];
}

// Chooses the constructor that takes one argument of argType. The required count is left open, so
// C(int, int = 0) qualifies as well as C(int). Explicit constructors are passed over unless
// allowExplicit is set, and conv and code may be null when the caller does not need them.
SmallObject *ConstrBestmatching(TypeElem *argType, TypeElem *classType, Node *argNode, bool report,
                                bool allowExplicit, BestMatchCodes *code, Conv *conv) {
    Bestmatcher bm(BM_CONSTRUCTOR, false, false, false);
    bm.setArgsNumber(1, -1);
    bm.setArg(0, argType, argNode);
    SmallObject *cls = OBJ(Btype(classType));
    for (SmallObject *f = cls != nullptr ? FindCtorInClass(cls) : nullptr; f != nullptr;
         f = getOverload(f)) {
        if (getObMode(f) != ObFunMemb || getCtorDtor(f) != 1)
            continue;
        if (getFunMembExplCtor(f) && !allowExplicit)
            continue;
        bm.addFunction(f, nullptr);
    }
    SmallObject *r = bm.run();
    if (conv != nullptr)
        *conv = bm.getConv(0);
    if (report)
        bm.diagnostics();
    if (code != nullptr)
        *code = BestMatchCodes(bm.getCode());
    return r;
}

} // namespace QOR::FEC
