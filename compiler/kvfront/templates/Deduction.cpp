// Deduction of a function template's parameters from the argument types of a call.
//
// Each parameter type is compared with its argument type element by element; a template
// parameter met on the way is bound in place. A pair that depends on a parameter bound only by a
// later pair is put aside and retried after the first round. Results: 1 match, 2 not decided
// yet, 3 conflict, 4 no match, 5 not deducible.

#include "compiler/kvfront/decl/Declarations.h"
#include "compiler/kvfront/driver/Messages.h"
#include "compiler/kvfront/numbers/Folding.h"
#include "compiler/kvfront/numbers/X64.h"
#include "compiler/kvfront/tables/SyntaxTree.h"
#include "compiler/kvfront/tables/TypeChains.h"
#include "compiler/kvfront/tables/TypeCompare.h"
#include "compiler/kvfront/templates/Templates.h"

#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

namespace kvfront {

namespace {

// Turns the argument types of a call into bindings stored on the template's own parameter objects.
// Deduction prepares each pair, CompareForDeduction walks both chains in step and hands structured
// codes to matchers that call it again, and CompareQualified gets a second try where the shapes
// differ. Bindings are written as soon as they are found and stay there on failure, so the caller
// has to clear them with UnbindTemplateParams, as InstanceOfType does. The list of deferred pairs
// is shared by the whole file, so one Deduction must finish before another starts.
Object O(TpWord w) { return reinterpret_cast<Object>(w); }

// The range test comes first because the code table may be asked for codes 0 to 64 and nothing
// beyond.
bool isTerminal(TpWord code) { return code < 0 || code > 64 || TpRow(code).endFlag == 1; }

// Answers a pointer into the given chain, not a new one. Qualifiers behind the first other code
// stay: {15, 16, 6} gives {6}, but {18, 15, 6} is unchanged.
TypeChain withoutCV(TypeChain t) {
    while (t != nullptr && IsCVCode(t[0]))
        ++t;
    return t;
}

// Whether the chain holds a type parameter that is still unbound, or one not given explicitly.
bool holdsParameter(TypeChain chain, bool needsDeduction) {
    for (TypeChain t = chain; t != nullptr && t[0] != 0;) {
        TpWord code = t[0];
        if (code == tpTypeParam) {
            Object p = O(t[1]);
            // A parameter already bound by an earlier argument still counts when deduction is
            // asked about, so that later arguments are checked against it. For two parameters of
            // type T called with int and long, the second pair must still be compared to find the
            // conflict.
            return needsDeduction ? p[TypeParamExplicitCell] == 0 || getType(p) == nullptr
                                  : getType(p) == nullptr;
        }
        // These two answer yes without a look inside, so they are compared even when everything in
        // them is already known.
        if (code == tpArrayTmpl || code == tpTemplateId)
            return true;
        // The function object carries its own result and parameter types, each searched in turn.
        // The code ends the chain, so there is nothing to go on with afterwards.
        if (code == tpFunction) {
            Object f = O(t[1]);
            if (holdsParameter(getType(f), needsDeduction))
                return true;
            for (int32_t i = 0; i < getNumPars(f); ++i)
                if (holdsParameter(getType(GiveObject(i, getBlock(f))), needsDeduction))
                    return true;
            return false;
        }
        if (isTerminal(code))
            return false;
        // Steps over the code and its operand words; an operand read as a code would send the walk
        // astray.
        t += 1 + TpRow(code).extraWords;
    }
    return false;
}

// Whether one of the type's parameters still needs deducing (one not given explicitly), and
// whether one is a type parameter still unbound.
bool NeedsDeduction(TypeChain type) { return holdsParameter(type, true); }
bool TypeIsNotDefine(TypeChain type) { return holdsParameter(type, false); }

// The parameter that an array bound names, or none.
Object boundParameter(TypeChain array) {
    // In this form the word after the code is a tree pointer, not a number. A bound written as a
    // larger expression names no single parameter and gives null.
    auto *tree = reinterpret_cast<Node *>(array[1]);
    return tree != nullptr && tree->kind == 107 ? static_cast<Object>(tree->object) : nullptr;
}

// Settles the bound first and then the element type. With T[N] against {39, 5, 6}, N is bound to 5
// and T is compared with {6}.
int32_t CmpArrayPrePA(TypeChain p, TypeChain a) {
    if (a[0] != tpArray)
        return 4;
    Object parameter = boundParameter(p);
    if (parameter == nullptr) {
        Error(339, nullptr,
              "non-type parameter shall not be used in expression in the function declaration");
        return 4;
    }
    TypeChain type = getType(parameter);
    TpWord code = type != nullptr ? type[0] : 0;
    if (code == tpTypeParam) {
        // The bound's own type may be a type parameter that a later argument binds, so the pair is
        // put off instead of refused.
        if (TypeIsNotDefine(type))
            return 2;
        code = getType(O(type[1]))[0];
    }
    if (!IsIntegralCode(code))
        return 3;
    // A bound value is compared, never replaced: N already 5 against an array of 4 is a conflict.
    if (Node *record = ConstantRecordOf(parameter)) {
        if (std::atol(static_cast<const char *>(record->object)) != static_cast<long>(a[1]))
            return 3;
    } else {
        ConstValue value{};
        value.kind = IntegerConstant;
        value.integer = x64{};
        // The bound is passed on as decimal text, the form that atox64 reads; 32 characters hold a
        // 64-bit number with sign and terminator.
        char text[32];
        std::snprintf(text, sizeof text, "%ld", static_cast<long>(a[1]));
        atox64(&value.integer, text);
        setCellPtr(parameter, ConstantValueCell, ConstantValueRecord(value, getType(parameter)));
    }
    // Skips the code and the bound on both sides.
    return CompareForDeduction(p + 2, a + 2);
}

// The object that an address argument names: &x, &C::m, or a function named alone; none for
// any other tree.
Object addressedObject(Node *tree) {
    if (tree == nullptr)
        return nullptr;
    // A parameter stands for whatever it is bound to, which may again be a parameter, hence the
    // recursion. An unbound one leads to null.
    if (tree->kind == 107) {
        auto *parameter = static_cast<Object>(tree->object);
        return parameter != nullptr && objKind(parameter) == 1
                   ? addressedObject(cellPtr<Node>(parameter, VarParamBoundCell))
                   : nullptr;
    }
    // Kind 24 serves both the unary and the binary operator; a missing second operand marks the
    // unary one.
    if (tree->kind == 24 && Operand(tree, 2) == nullptr)
        tree = Operand(tree, 1);
    return tree != nullptr && tree->kind == 57 ? static_cast<Object>(tree->object) : nullptr;
}

// A name standing alone counts as an address only if it names an object of kind 6, since such a
// function stands for its address; a variable alone does not.
bool isAddress(Node *tree) {
    return tree != nullptr && ((tree->kind == 24 && Operand(tree, 2) == nullptr) ||
                               (tree->kind == 57 && tree->object != nullptr &&
                                objKind(static_cast<Object>(tree->object)) == 6));
}

// A constant actual of the parameter side against the argument's: their expression types must
// be the same (an exact conversion) once the parameter side's are known; an address must name the
// same object, an integer be equal or bind the parameter that the parameter side names.
int32_t compareValue(Node *p, Node *a) {
    TypeChain pType = MakeExprType(p);
    if (pType == nullptr)
        return 2;
    // While the parameter side's type is still open the type check is left out, and the values are
    // matched all the same.
    if (!TypeIsNotDefine(pType)) {
        TypeChain aType = MakeExprType(a);
        if (aType == nullptr || !SameType(withoutCV(pType), withoutCV(aType)))
            return 4;
    }
    // Addresses are compared by the object named, so &f and f are equal.
    if (isAddress(a)) {
        Object named = addressedObject(a);
        return named != nullptr && addressedObject(p) == named ? 1 : 3;
    }
    if (a == nullptr || a->kind != 40)
        return 2;
    x64 expected{};
    atox64(&expected, static_cast<const char *>(a->object));
    if (p->kind == 107) {
        auto *parameter = static_cast<Object>(p->object);
        if (objKind(parameter) != 2)
            return 2;
        // A parameter that has a value must agree with the argument; one without a value takes it
        // over.
        if (Node *record = ConstantRecordOf(parameter)) {
            x64 bound{};
            atox64(&bound, static_cast<const char *>(record->object));
            return x64cmp(&bound, &expected) == 0 ? 1 : 3;
        }
        ConstValue value{};
        value.kind = IntegerConstant;
        value.integer = expected;
        setCellPtr(parameter, ConstantValueCell, ConstantValueRecord(value, getType(parameter)));
        return 1;
    }
    // Any other expression is folded. If it does not yield an integer yet, for instance because a
    // parameter in it is unbound, the pair counts as undecided and can be retried.
    ConstValue value{};
    FoldExpression(&value, p);
    if (value.kind != IntegerConstant)
        return 2;
    return x64cmp(&value.integer, &expected) == 0 ? 1 : 3;
}

// A template-id against a template-id or a class made from a template (whose template-id is
// built for it): the same number of parameters, and the actuals pair by pair.
int32_t CmpInstPA(TypeChain p, TypeChain a) {
    TypeChain id = a;
    // A class type shows no actuals in its chain, so its template-id is rebuilt; a class that did
    // not come from a template cannot match.
    if (IsClassCode(a[0])) {
        if (ClassInstanceRecord(O(a[1])) == nullptr)
            return 4;
        id = InstanceTemplateId(O(a[1]));
    } else if (a[0] != tpTemplateId) {
        return 4;
    }
    int32_t count = GetTemplateParameters(O(p[1]));
    if (GetTemplateParameters(O(id[1])) != count)
        return 4;
    bool undecided = false;
    // The loop also stops at the number of actuals each id lists, as getTmplArgType reports an
    // internal error beyond that.
    for (int32_t n = 0;
         n < count && n < static_cast<int32_t>(p[2]) && n < static_cast<int32_t>(id[2]); ++n) {
        TypeChain pActual = getTmplArgType(n, p), aActual = getTmplArgType(n, id);
        int32_t r;
        // A type against a value can never match, whichever side holds the value.
        if (pActual[0] != tpExprType)
            r = aActual[0] != tpExprType ? CompareForDeduction(pActual, aActual) : 4;
        else if (aActual[0] != tpExprType)
            r = 4;
        else
            r = compareValue(reinterpret_cast<Node *>(pActual[1]),
                             reinterpret_cast<Node *>(aActual[1]));
        // A conflict or mismatch ends the comparison at once. An undecided pair is only
        // remembered, so that the actuals behind it still get to bind their parameters.
        if (r >= 3)
            return r;
        undecided = undecided || r == 2;
    }
    return undecided ? 2 : 1;
}

// A pointer to member against a pointer to member of the same class: the member types compared.
int32_t grpDED_NO(TypeChain p, TypeChain a) {
    if (a[0] == tpReference)
        ++a;
    if (a[0] != tpMemberPointer)
        return 4;
    // The class words are compared as pointers, so both sides must name the very same class; a
    // base does not do.
    if (p[1] != a[1])
        return 4;
    return CompareForDeduction(p + 2, a + 2);
}

// Deferred pairs, retried after the first round.
std::vector<std::pair<TypeChain, TypeChain>> deferred;

int32_t comparePair(TypeChain p, TypeChain a) {
    int32_t r = CompareForDeduction(p, a);
    // Only a difference in shape gets the second try. A conflict stays a conflict, because the
    // qualified comparison does not undo a binding, and an undecided pair waits for its retry.
    if (r == 4)
        r = CompareQualified(p, a);
    return r;
}

} // namespace

// The actuals follow the code, the template and the count, one chain after another, so they are
// found by walking. In {64, C, 2, 6, 18, 1} number 0 is {6} and number 1 is {18, 1}. The result
// points into id and lives as long as it does.
TypeChain getTmplArgType(int32_t n, TypeChain id) {
    if (id == nullptr || id[0] != tpTemplateId || n < 0 || n >= static_cast<int32_t>(id[2])) {
        InternalErrorIn(nullptr, "invalid parameter Type", "getTmplArgType");
        return nullptr;
    }
    TypeChain actual = id + 3;
    for (int32_t i = 0; i < n; ++i)
        actual += TypeChainWords(actual);
    return actual;
}

// Null as a result means that the type is not known yet, and compareValue turns it into an
// undecided pair. A null tree, in contrast, counts as int.
TypeChain MakeExprType(Node *tree) {
    if (tree == nullptr)
        return SimpleType(tpInt);
    switch (tree->kind) {
    case 24:
    case 57: {
        if (tree->kind == 24 && Operand(tree, 2) != nullptr)
            return SimpleType(tpInt);
        Object o = addressedObject(tree);
        if (o == nullptr) {
            InternalErrorIn(nullptr, "### illegal node", "MakeExprType");
            return SimpleType(tpInt);
        }
        int32_t kind = objKind(o);
        // These functions are called without a member pointer, so their address is an ordinary
        // pointer to function; the test must come before the one for members.
        if (kind == 6 || kind == 8 || (kind == 7 && getStorage(o) == 3))
            return CopyType(PointerToFunctionType(o));
        Object owner = getOwner(o);
        if ((kind == 3 || kind == 7) && owner != nullptr && objKind(owner) == 9) {
            TypeChain member = getType(o);
            std::vector<TpWord> words = {tpMemberPointer, reinterpret_cast<TpWord>(owner)};
            // The chain is the code, the owning class and the member's type, closed with 0: an int
            // member of C gives {22, C, 6, 0}.
            words.insert(words.end(), member, member + TypeChainWords(member));
            words.push_back(0);
            TypeChain chain = NewTypeChainMem(words.size() * sizeof(TpWord));
            std::copy(words.begin(), words.end(), chain);
            return CopyType(chain);
        }
        return CopyType(PrefixType(tpPointer, getType(o)));
    }
    case 40:
        return SimpleType(tpInt);
    case 41:
        return SimpleType(tpChar);
    case 70:
        return SimpleType(tpUInt);
    case 71:
        return SimpleType(tpLong);
    case 72:
        return SimpleType(tpULong);
    case 107: {
        auto *parameter = static_cast<Object>(tree->object);
        // The declared type may itself name template parameters, so what is bound so far is put in
        // first.
        return parameter != nullptr ? SubstituteType(getType(parameter)) : nullptr;
    }
    case 98:
        return nullptr;
    default:
        return SimpleType(tpInt);
    }
}

int32_t CompareForDeduction(TypeChain p, TypeChain a) {
    if (p == nullptr || a == nullptr)
        return 4;
    // Simple codes are matched one at a time and both pointers move on; any other code settles the
    // rest of the chain by itself.
    while (p[0] != 0) {
        TpWord code = p[0];
        switch (code) {
        case tpConst:
        case tpVolatile:
        case tpPointer:
        case tpReference:
            // Qualifiers must agree exactly here. The looser rules are left to CompareQualified,
            // which is why a difference answers 4 and not 3.
            if (a[0] != code)
                return 4;
            ++p;
            ++a;
            continue;
        case tpArray:
            if (a[0] != tpArray || a[1] != p[1])
                return 4;
            p += 2;
            a += 2;
            continue;
        case tpArrayTmpl:
            return CmpArrayPrePA(p, a);
        case tpTypeParam: {
            Object parameter = O(p[1]);
            // The parameter takes the whole rest of the argument chain: pointer to T against {18,
            // 15, 6} binds T to {15, 6}. Once bound, another type in the same place is a conflict.
            if (TypeChain bound = getType(parameter))
                return SameType(bound, a) ? 1 : 3;
            setType(parameter, CopyType(a));
            return 1;
        }
        case tpFunction:
            return MatchFunctionTypes(p, a);
        case tpTemplateId:
            return CmpInstPA(p, a);
        case tpMemberPointer:
            return grpDED_NO(p, a);
        default:
            return SameType(p, a) ? 1 : 4;
        }
    }
    return 4;
}

int32_t CompareQualified(TypeChain p, TypeChain a) {
    if (p == nullptr || a == nullptr)
        return 4;
    if (p[0] == tpReference)
        return CompareForDeduction(withoutCV(p + 1), a);
    // The argument's class must contain the parameter's class exactly once; two occurrences leave
    // the base ambiguous and count as no match.
    if (p[0] == tpClass)
        return a[0] == tpClass && CountBaseOccurrences(O(a[1]), O(p[1])) == 1 ? 1 : 4;
    // Takes pointers whose qualifiers differ: with pointer to const T against {18, 6}, the const
    // is set aside and T is bound to {6}.
    if (p[0] == tpPointer && a[0] == tpPointer) {
        TypeChain pp = p + 1, aa = a + 1;
        bool differed = false, outerConst = true;
        for (;;) {
            bool pc = false, pv = false, ac = false, av = false;
            for (; IsCVCode(pp[0]); ++pp)
                (pp[0] == tpConst ? pc : pv) = true;
            for (; IsCVCode(aa[0]); ++aa)
                (aa[0] == tpConst ? ac : av) = true;
            // A qualifier that the argument has and the parameter lacks would be lost, at whatever
            // pointer level it stands.
            if ((ac && !pc) || (av && !pv))
                return 4;
            if (pc != ac || pv != av) {
                if (differed && !outerConst)
                    return 4;
                differed = true;
            }
            outerConst = outerConst && pc;
            if (pp[0] != tpPointer || aa[0] != tpPointer)
                break;
            ++pp;
            ++aa;
        }
        int32_t r = CompareForDeduction(pp, aa);
        // A pointer to a derived class may still go with a pointer to its base, so the classes
        // pointed to get the base class test.
        if (r != 1 && aa[0] == tpClass)
            r = CompareQualified(pp, aa);
        return r;
    }
    return 4;
}

// Looks for the instance that has exactly the type of the given function, using that function's
// parameter types as if they were call arguments. Answers null for anything but a function
// template, for failed deduction and for an instance of another type.
Object InstanceOfType(Object tmpl, Object function) {
    if (!IsTemplate(tmpl) || objKind(tmpl) != 6 || function == nullptr)
        return nullptr;
    std::vector<TypeChain> types;
    Block block = getBlock(function);
    for (int32_t i = 0; i < getNumPars(function); ++i) {
        Object parameter = block != nullptr ? GiveObject(i, block) : nullptr;
        types.push_back(parameter != nullptr ? getType(parameter) : nullptr);
    }
    Object instance = nullptr;
    bool created = false;
    if (Deduction(tmpl, types.data(), static_cast<int32_t>(types.size())) != 0)
        instance = InstantiateFunction(tmpl, &created);
    // Has to run on success and on failure, since even a failed deduction leaves bindings behind,
    // and only after the instance is made, which needs them.
    UnbindTemplateParams(tmpl);
    // The result type takes no part in the deduction, so the finished instance is compared as a
    // whole.
    if (instance == nullptr || SameFunctionType(instance, function) != 1)
        return nullptr;
    // Its address is taken: it needs its body.
    InstantiateFunctionBody(instance);
    return instance;
}

// Answers 1 when every template parameter has a value and 0 otherwise. The counts must be equal:
// neither default arguments nor an ellipsis are considered here.
int32_t Deduction(Object tmpl, TypeChain *arguments, int32_t count) {
    if (getNumPars(tmpl) != count)
        return 0;
    deferred.clear();
    Block block = getBlock(tmpl);
    int32_t result = 1;
    for (int32_t i = 0; i < count && result == 1; ++i) {
        Object parameter = GiveObject(i, block);
        TypeChain declared = parameter != nullptr ? getType(parameter) : nullptr;
        // A parameter type with nothing left to deduce is passed over without comparing it, so a
        // result of 1 does not say that its argument converts.
        if (declared == nullptr || !NeedsDeduction(declared))
            continue;
        TypeChain p = withoutCV(declared), a = arguments[i];
        if (a == nullptr) {
            result = 0;
            break;
        }
        // A reference argument stands for the object it refers to.
        if (a[0] == tpReference)
            a = a + 1;
        // A parameter taken by value sees the argument as it is passed: outer qualifiers fall
        // away, {39, 5, 6} becomes {18, 6} and a function becomes a pointer to it. For a reference
        // none of this happens, so an array keeps its bound for deduction.
        if (p[0] != tpReference) {
            a = withoutCV(a);
            if (a[0] == tpArray)
                a = CopyType(PrefixType(tpPointer, a + 2));
            else if (a[0] == tpFunction)
                a = CopyType(PrefixType(tpPointer, a));
            // The parameter has to become a pointer too, or it would not have the same shape as
            // the adjusted argument.
            if (p[0] == tpFunction)
                p = CopyType(PrefixType(tpPointer, p));
        } else {
            ++p;
        }
        int32_t r = comparePair(p, a);
        if (r == 2)
            deferred.emplace_back(p, a);
        else if (r != 1)
            result = 0;
    }
    // The retry runs in the order the pairs were put aside, so one may bind what the next one
    // needs. There is no third round: a pair still undecided now fails the deduction.
    for (size_t k = 0; k < deferred.size() && result == 1; ++k)
        if (comparePair(deferred[k].first, deferred[k].second) != 1)
            result = 0;
    deferred.clear();
    if (result == 0)
        return 0;
    // Defaults are looked at only after all arguments have been compared, so they never displace a
    // deduced value.
    for (int32_t n = 0; n < GetTemplateParameters(tmpl); ++n) {
        Object p = GetTemplateParameter(tmpl, n);
        switch (p != nullptr ? objKind(p) : 0) {
        case 1:
            if (cellPtr<Node>(p, VarParamBoundCell) == nullptr)
                return 0;
            break;
        case 11:
            if (getType(p) == nullptr) {
                TypeChain d = cellPtr<TpWord>(p, TypeParamDefaultCell);
                if (d == nullptr)
                    return 0;
                // Parameters are settled in order, so a default may use those before it: with U
                // defaulting to pointer to T, T has its type by now.
                setType(p, SubstituteType(d));
            }
            break;
        case 2:
            if (ConstantRecordOf(p) == nullptr) {
                Node *d = cellPtr<Node>(p, ConstParamDefaultCell);
                ConstValue value{};
                if (d != nullptr) {
                    // The default is folded on a copy with the current bindings put in; the tree
                    // kept on the parameter must stay as it is for the next call.
                    Node *copy = InstantiatedTree(d);
                    FoldExpression(&value, copy);
                    FreeTree(copy, true);
                }
                if (value.kind != IntegerConstant)
                    return 0;
                setCellPtr(p, ConstantValueCell, ConstantValueRecord(value, getType(p)));
            }
            break;
        default:
            InternalErrorIn(nullptr, "invalid object", "Deduction");
            return 0;
        }
    }
    return 1;
}

} // namespace kvfront
