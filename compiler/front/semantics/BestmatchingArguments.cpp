// The arguments of a resolved call and its completion: collecting and typing the actual
// arguments before the candidates are ranked, then, once one is chosen, the deleted and access
// checks, marking it used and instantiating it, converting every argument to its parameter, and
// supplying the missing trailing arguments from default arguments.
//
// Every actual argument takes part in resolution, however many a call has: an argument left out
// of the ranking would reach the call neither converted nor promoted.

#include "compiler/front/semantics/Bestmatching.h"

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/base/kernel/FrontEndServices.h"
#include "compiler/front/semantics/CallReturn.h"
#include "compiler/front/semantics/CallServices.h"
#include "compiler/front/semantics/ExpressionTyping.h"
#include "compiler/front/semantics/Multicore.h"
#include "compiler/front/semantics/Neighbours.h"
#include "compiler/front/semantics/OverloadedSets.h"
#include "compiler/front/semantics/ParserServices.h"
#include "compiler/front/semantics/Semantics.h"
#include "compiler/front/semantics/Templates.h"
#include "compiler/front/semantics/Tree2.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/Node.h"
#include "compiler/tree/NodeOps.h"
#include "compiler/tree/ObjectAttributes.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TypeQueries.h"
#include "compiler/tree/Verbalize.h"

namespace QOR::FEC {

using namespace IRI;

namespace {

// Sets a parameter's being-typed mark for the typing of its default argument, and clears it on
// every way out.
class ParSentinel {
public:
    // A null parameter makes the sentinel inert. The mark is what addDefaults tests through
    // getFormParProcessing, so a default argument whose typing comes back to its own parameter is
    // reported as cyclic instead of recursing without end.
    explicit ParSentinel(SmallObject *parameter) : parameter_(parameter) {
        if (parameter_ != nullptr)
            setFormParProcessing(parameter_, true);
    }
    ~ParSentinel() {
        if (parameter_ != nullptr)
            setFormParProcessing(parameter_, false);
    }
    ParSentinel(const ParSentinel &) = delete;
    ParSentinel &operator=(const ParSentinel &) = delete;

private:
    SmallObject *parameter_;
};

bool isMemberFunction(SmallObject *f) { return f != nullptr && getObMode(f) == ObFunMemb; }

// Types, ranks and converts the default argument d of parameter p of f; false after a mismatch.
void convertDefault(SmallObject *f, Node *call, Node *d, int p, bool inBody, bool list) {
    TypeElem *type = Tree_Type(d, false);
    TypeElem *parameterType = FunctionParamType(f, p);
    Conv conversion;
    // User-defined conversions may take part, so a default of class type can still reach the
    // parameter. Rank 7 means that no conversion exists; any other rank leaves in conversion the
    // record that ProcessOneArgument needs below.
    const int rank = CalculateDifference(parameterType, type, d, &conversion, true);
    if (rank == 7) {
        if (inBody && list)
            MakeError(errorDefaultArgumentMismatch, call, p,
                      VerbalizeObject(f, false, false, false));
        else
            MakeErrorTypeMismatch(p, f, call);
        return;
    }
    if (ProcessOneArgument(d, type, parameterType, rank, &conversion))
        MakeWarning(warningTemporaryForReference, call, p);
}

} // namespace

// Collects the arguments under the call node and types them; a null call falls back on the node of
// an earlier call. A negative argCount_ means the number is still open, while a value set
// beforehand caps what is collected. The records start at rank 7, no conversion.
int Bestmatcher::fillActualArguments(Node *call) {
    if (call != nullptr)
        callNode_ = call;
    Node *part = callNode_ != nullptr ? Down(callNode_) : nullptr;
    if (part == nullptr) {
        argCount_ = 0;
        args_.clear();
        return 1;
    }
    // A braced list is read as a list of arguments just when bli_ is set; otherwise {1, 2} is a
    // single argument.
    const bool list = Type(part) == N_LIST || (bli_ && Type(part) == N_AGGREGATE);
    if (!list && argCount_ < 0) {
        argCount_ = 1;
        args_.assign(1, ParamInfo{nullptr, part, 7});
    } else {
        // The head of a list holds no argument itself: its cells follow along Right and carry the
        // arguments under Down. With a limit of 2 and three cells the loop stops after the second;
        // with a negative limit it runs to the last cell. Afterwards argCount_ is the number
        // really found.
        Node *first = list ? Right(part) : callNode_;
        const int limit = argCount_;
        std::vector<ParamInfo> collected;
        for (Node *cell = first; cell != nullptr && (limit < 0 || int(collected.size()) < limit);
             cell = Right(cell))
            collected.push_back(ParamInfo{nullptr, Down(cell), 7});
        args_ = std::move(collected);
        argCount_ = int(args_.size());
    }
    // The context must be in place before the loop, because the arguments are typed inside it.
    GlobVarSentinel<TypeElem *, &FAddrContext> addressContext(&AnyFType);
    for (ParamInfo &a : args_)
        a.type = a.node != nullptr ? Tree_Type(a.node, false) : nullptr;
    return 1;
}

// Expects best_ to index a candidate, which ordinaryBestmatching ensures by leaving earlier. The
// result is null for a built-in operator and for a deleted function; BestMatching turns the null
// of a deleted function into the error-type exception.
SmallObject *Bestmatcher::checks() {
    const FuncInfoEx &chosen = candidates_[size_t(best_)];
    // Access is judged on the declaration the function was reached through, if there is one, while
    // deletion is read from the function itself.
    SmallObject *n = chosen.via != nullptr ? chosen.via : chosen.function;
    SmallObject *f = chosen.function;
    // Reduces the object's type to a class: references go first, then one pointer level, so C, C &
    // and C * all end at C. A type that is no class by then leaves objectClass null.
    TypeElem *objectType = objType_ != nullptr ? skipRefs(objType_) : nullptr;
    if (objectType != nullptr && grpPOINTER(Btype(objectType)))
        objectType = NextCode(Btype(objectType), true, true);
    SmallObject *objectClass =
        objectType != nullptr && grpCLASS(Btype(objectType)) ? OBJ(Btype(objectType)) : nullptr;
    Node *position = funExpr_ != nullptr ? funExpr_ : callNode_;
    if (f != nullptr && getDeleted(f)) {
        if (templateErrorChecking)
            MakeError(errorCallOfDeleted, nullptr, VerbalizeObject(f, false, false, false));
        return nullptr;
    }
    bool general = false;
    // Decides which access check applies. Constructors and destructors are checked here against
    // their own class, without an object class; other member functions wait for the general check
    // below unless they are generated.
    switch (n != nullptr ? getObMode(n) : ObNone) {
    case ObFunMemb:
        if (unevaluatedContext <= 1)
            CheckDefaultCtor(position, n, false);
        if (getCtorDtor(n) != 0)
            CheckAccessRights(n, position, getMembOwner(n), nullptr);
        else
            general = !getFunMembGenerated(n);
        break;
    case ObFunConv:
    case ObAcc:
        general = true;
        break;
    default:
        break;
    }
    // The general check is passed over for a free function, for a conversion function found while
    // calling an object, and for a set whose Reserve is filled.
    if (general && f != nullptr && getObMode(f) != ObFun &&
        !(kind_ == BM_CALL_OBJECT && getObMode(n) == ObFunConv) &&
        !(setNode_ != nullptr && Reserve(setNode_) != nullptr))
        CheckAccessRights(n, funExpr_, namingObject_, objectClass);
    if (!getFeature(86) && f != nullptr && !isTrueFunctionByTemplate(f) &&
        getObBackRef(f) == nullptr &&
        (getInline(f) || (getObMode(f) == ObFun && getStorage(f) == ST_STATIC)))
        addInlineFunctionForCheck(f, funExpr_);
    return f;
}

// Works on the given arguments alone, since addDefaults runs later; total nevertheless counts the
// defaults still to come, so that a call with one given and one defaulted argument is not taken
// for a one-argument call.
void Bestmatcher::treeTyping() {
    const FuncInfoEx &chosen = candidates_[size_t(best_)];
    SmallObject *f = chosen.function;
    TypeElem *type = chosen.type;
    Node *enclosing =
        callNode_ != nullptr && Left(callNode_) != nullptr ? Left(Left(callNode_)) : nullptr;
    const int total = argCount_ + chosen.defaulted;
    if (f != nullptr) {
        setLocalUsed(f, true);
        checkDsp(f);
    }
    const int n = kind_ == BM_OPERATOR ? required_ : getNumPars(Btype(type));
    // A function that is still a template at this point has no instance to call and is reported.
    // Free functions and instances of function templates are instantiated from chosen.templ,
    // anything else by way of the member function.
    if (chosen.templ != nullptr) {
        if (isFunctionTemplate(f))
            MakeError(errorFunctionTemplateInstantiation, enclosing,
                      VerbalizeObject(chosen.templ, false, false, false));
        else if (getObMode(f) == ObFun || isTrueFunctionByTemplate(f))
            makeFunctionInstantiationCtx(chosen.templ, f, true, false);
        else
            makeFunMembInstantiationCtx(f, false);
    } else if (f != nullptr) {
        makeFunMembInstantiationCtx(f, false);
    }
    // The first operand of a member operator is the object itself, so conversion starts at index
    // 1: for a + b with a member operator+, just b is converted.
    const int first = kind_ == BM_OPERATOR && isMemberFunction(f) ? 1 : 0;
    if (total == 0 && enclosing != nullptr && Type(enclosing) == N_FUN_CALL &&
        Right(enclosing) != nullptr && Right(Right(enclosing)) != nullptr)
        Right(Right(enclosing)) = nullptr;
    for (int i = first; i < int(args_.size()); ++i) {
        Node *node = args_[size_t(i)].node;
        if (node == nullptr)
            continue;
        // Arguments beyond the parameters, as those matched by an ellipsis, are processed against
        // their own type. With one parameter and three arguments, indexes 1 and 2 take this way;
        // skipping them would leave them unprocessed.
        TypeElem *parameterType = i < n ? getParamType(f, type, i, nullptr) : args_[size_t(i)].type;
        Conv &conversion = chosen.conversions[i];
        // Read before the sentinel below overwrites the global, because the constructor case has
        // to put the same value back in force.
        SmallObject *copyClass = BestMatchingForCopyCtorOfClass;
        bool temporary = false;
        {
            // Only a constructor's own class is kept from choosing a copy constructor for its
            // argument; a by-value parameter of a chosen assignment is built as any other.
            GlobVarSentinel<SmallObject *, &BestMatchingForCopyCtorOfClass> copying(
                constructorMode_ ? copyClass : nullptr);
            temporary = ProcessOneArgument(node, args_[size_t(i)].type, parameterType,
                                           conversion.rank, &conversion);
        }
        if (temporary && isMemberFunction(f) && getMembOwner(f) != copyClass)
            MakeWarning(warningTemporaryForReference, callNode_, i + 1);
        // A call with exactly one argument carries it directly under the holder, so a list of one
        // cell is dissolved: the holder takes over the cell's Reserve and Down, and the argument's
        // Up must follow. If a default is still to come, total is 2 and the list stays for
        // addDefaults to extend.
        if (i == 0 && total == 1 && enclosing != nullptr && Type(enclosing) == N_FUN_CALL) {
            Node *holder = Right(Right(enclosing));
            Node *list = holder != nullptr ? Down(holder) : nullptr;
            if (list != nullptr && Type(list) == N_LIST && Right(list) != nullptr) {
                Node *element = Right(list);
                Reserve(holder) = Reserve(element);
                Down(holder) = Down(element);
                if (Down(holder) != nullptr)
                    Up(Down(holder)) = holder;
            }
        }
    }
}

// A built-in operator has no function, hence no default arguments to supply.
void Bestmatcher::addDefaults() {
    if (best_ < 0)
        return;
    const FuncInfoEx &chosen = candidates_[size_t(best_)];
    if (chosen.function != nullptr)
        FEC::addDefaults(chosen.function, callNode_, argCount_, chosen.defaulted, ctorCallInBody_);
}

// Appends copies of the defaults for parameters given + 1 up to the last. For f(int, int = 2, int
// = 3) called with one argument, given is 1, missing is 2, and p runs over 2 and 3.
void addDefaults(SmallObject *f, Node *call, int given, int missing, bool inBody) {
    if (missing == 0 || f == nullptr || call == nullptr)
        return;
    // In a non-static function the parameter objects and defaults are stored one place further on,
    // so its parameter 1 is read at index 2. The count from the function type and the p passed to
    // convertDefault go without this shift.
    const int member = isNonStaticFunction(f) ? 1 : 0;
    Node *part = Down(call);
    Node *list = nullptr;
    if (part != nullptr && Type(part) == N_LIST) {
        // Three shapes are brought to a list: an existing one is kept, a lone argument is wrapped,
        // and an empty call gets a new list if two or more are missing. An empty call missing one
        // argument keeps list null and receives the default directly.
        list = part;
    } else if (part != nullptr) {
        list = CreateInitList(N_LIST);
        AddListNode(list, part, false);
        Down(call) = list;
        Up(list) = call;
    } else if (missing >= 2) {
        list = CreateInitList(N_LIST);
        Down(call) = list;
        Up(list) = call;
    }
    const int count = getNumPars(Btype(getType(f)));
    for (int p = given + 1; p <= count; ++p) {
        SmallObject *parameter = FunctionParam(f, member + p);
        Node *stored = getArgDefault(f, member + p);
        if (stored == nullptr || (parameter != nullptr && getFormParProcessing(parameter))) {
            // A member of a class template whose defaults are not read yet: every instance
            // types the call again, once its own defaults are there.
            if (stored == nullptr && IRI::isInTemplate(f))
                return;
            // A stored default reaching this point belongs to a parameter already being typed,
            // which makes it cyclic; the remaining cases have no default at all. Either way the
            // rest of the parameters are left alone.
            if (stored != nullptr)
                MakeError(errorCyclicDefaultArgument, stored);
            else if (parameter != nullptr && getObXIdent(parameter) != nullptr)
                MakeError(errorMissingDefaultValue, nullptr, getObIdent(parameter));
            else
                MakeError(errorMissingUnnamedDefault, nullptr);
            return;
        }
        // Must stand before the conversion, whose typing of the copy is what could lead back to
        // this parameter. It ends with the loop pass, so the next parameter starts unmarked.
        ParSentinel processing(parameter);
        // Each call converts its own copy: the stored default serves every later call as well.
        Node *d = clone_tree(stored, false, false);
        if (list != nullptr) {
            AddListNode(list, d, false);
            convertDefault(f, call, d, p, inBody, true);
            continue;
        }
        // Reached when nothing was given and one argument is missing, so a single default
        // completes the call.
        Down(call) = d;
        Up(d) = call;
        convertDefault(f, call, d, p, inBody, false);
        return;
    }
}

// Counts the given arguments from the tree: the cells after the head of a list, or one for a bare
// argument. Up(args) must be the call node, since the defaults are attached there.
void addDefaults(SmallObject *f, Node *args, bool inBody) {
    if (f == nullptr)
        return;
    int given = 0;
    if (args != nullptr && Type(args) == N_LIST) {
        for (Node *cell = Right(args); cell != nullptr; cell = Right(cell))
            ++given;
    } else if (args != nullptr) {
        given = 1;
    }
    const int count = getNumPars(Btype(getType(f)));
    // With more arguments than parameters, as an ellipsis allows, the difference is negative and
    // the loop over missing parameters does not run, so no default is added.
    if (given != count)
        addDefaults(f, args != nullptr ? Up(args) : nullptr, given, count - given, inBody);
}

} // namespace QOR::FEC
