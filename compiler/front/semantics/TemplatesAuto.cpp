// Deduction of auto types: a variable (or a new expression) declared with auto gets its type by
// the rules of a call, the declared type playing the parameter and the initialiser's type the
// argument; the reset of the deduction module for each compilation; and the typing of the
// template arguments of calls made inside templates, which tells whether they still depend on
// the template's parameters.
//
// An auto placeholder is a typedef object whose type is the one deduced; a bare auto that names
// no object of its own stands for one shared placeholder, saved and cleared around every
// deduction so that nested deductions do not disturb each other.

#include "compiler/front/semantics/TemplatesDeduction.h"

#include "compiler/front/semantics/CallServices.h"
#include "compiler/front/semantics/DeclarationServices.h"
#include "compiler/front/semantics/ExpressionTyping.h"
#include "compiler/front/semantics/OverloadedSets.h"
#include "compiler/front/semantics/Semantics.h"
#include "compiler/front/semantics/Templates.h"
#include "compiler/front/semantics/TemplatesDeduced.h"
#include "compiler/front/semantics/Tree2.h"
#include "compiler/front/semantics/Types2.h"

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/tree/BlockTables.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/Node.h"
#include "compiler/tree/TTT.h"
#include "compiler/tree/TreeMemory.h"
#include "compiler/tree/TypeChains.h"
#include "compiler/tree/TypeQueries.h"

#include <vector>

namespace QOR::FEC {

using namespace IRI;

namespace {

// The shared placeholder, made in the tree on first use.
SmallObject *sharedPlaceholder() {
    if (simpleAutoTypedef == nullptr) {
        simpleAutoTypedef = ReserveObject(TTT::get_ttt()->getRootBlock(), ObTypedef);
        setTypedefAuto(simpleAutoTypedef, true);
    }
    return simpleAutoTypedef;
}

// Clears the shared placeholder's type for a deduction and gives the old one back after it.
class SimpleAutoTypedefSentinel {
public:
    SimpleAutoTypedefSentinel() : saved_(getTypedefType(sharedPlaceholder())) {
        setTypedefType(simpleAutoTypedef, nullptr);
    }
    ~SimpleAutoTypedefSentinel() { setTypedefType(simpleAutoTypedef, saved_); }
    SimpleAutoTypedefSentinel(const SimpleAutoTypedefSentinel &) = delete;
    SimpleAutoTypedefSentinel &operator=(const SimpleAutoTypedefSentinel &) = delete;

private:
    TypeElem *saved_;
};

// The placeholders of the element type of std::initializer_list<E>, typedefs without a type,
// that deductions from braced lists take and give back; the tree's memory holds them.
std::vector<SmallObject *> elementPlaceholders;

SmallObject *takeElementPlaceholder() {
    if (elementPlaceholders.empty()) {
        SmallObject *e = ReserveObject(TTT::get_ttt()->getRootBlock(), ObTypedef);
        setTypedefAuto(e, true);
        return e;
    }
    SmallObject *e = elementPlaceholders.back();
    elementPlaceholders.pop_back();
    return e;
}

void giveBack(SmallObject *e) {
    setTypedefType(e, nullptr);
    elementPlaceholders.push_back(e);
}

} // namespace

void InitDeducing() {
    TemplateFunction = nullptr;
    TemplateFunctionActual = nullptr;
    pSetSet = nullptr;
    simpleAutoTypedef = nullptr;
    elementPlaceholders.clear();
}

TypeElem *autoDeduction(TypeElem *P, TypeElem *A, Node *init, Node *where) {
    SimpleAutoTypedefSentinel sentinel;
    bool adjust = true;
    const bool lvalue = init != nullptr ? L_Value(init) : A != nullptr && grpLREF(Btype(A));
    if (P != nullptr && grpRREF(Btype(P)) && A != nullptr && lvalue) {
        if (!grpLREF(Btype(A)))
            A = addRef(A);
        adjust = false;
    }
    int r = resNO;
    if (A == nullptr && isOverloadedSetArgument(init)) {
        r = CmpPFS(P, init, A);
        if (r == resCORRECTED)
            r = callComparePA(P, A, adjust, false, false, 2, nullptr);
    } else {
        r = callComparePA(P, A, adjust, false, false, 2, nullptr);
    }
    if (r == resYES)
        if (TypeElem *type =
                InstantiateType(P, nullptr, nullptr, InstTypeMode(instAuto, false, false), false))
            return type;
    MakeError(r == resAMBIG ? errorAutoDeducedMismatch : errorAutoCannotDeduce, where);
    return nullptr;
}

TypeElem *autoInitListDeduction(TypeElem *P, Node *list) {
    SmallObject *cls = getInitListClass();
    if (cls == nullptr) {
        MakeError(errorInitializerListUndefined, list);
        return nullptr;
    }
    SimpleAutoTypedefSentinel sentinel;
    // The auto of P stands for std::initializer_list<E> while E is deduced from the elements;
    // an earlier declarator of the declaration left the type it deduced.
    SmallObject *placeholder = P != nullptr ? OBJAuto(checkAuto0(P)) : nullptr;
    if (placeholder == nullptr) {
        MakeError(errorAutoCannotDeduce, list);
        return nullptr;
    }
    TypeElem *previous = getTypedefType(placeholder);
    SmallObject *element = takeElementPlaceholder();
    auto **arguments = new (AllocTTT) TypeElem *[1];
    arguments[0] = getAutoType(element);
    TypeElem *pattern = getInstType(cls, 1, arguments);
    setTypedefType(placeholder, pattern);
    const InstTypeMode autoMode(instAuto, false, false);
    TypeElem *declared = InstantiateType(P, nullptr, nullptr, autoMode, false);
    const int r = declared != nullptr ? CmpInitList(delQuals(skipRefs(declared)), list) : resNO;
    TypeElem *made = r == resYES ? InstantiateType(pattern, nullptr, nullptr,
                                                   InstTypeMode(instFull, false, false), false)
                                 : nullptr;
    giveBack(element);
    if (made == nullptr || (previous != nullptr && !EQTypes(previous, made))) {
        MakeError(r == resAMBIG || made != nullptr ? errorAutoDeducedMismatch
                                                   : errorAutoCannotDeduce,
                  list);
        setTypedefType(placeholder, nullptr);
        return nullptr;
    }
    setTypedefType(placeholder, made);
    return InstantiateType(P, nullptr, nullptr, autoMode, false);
}

// Function names among the arguments stay sets: the any-function context keeps them for the
// deduction that will see them.
void treeTypeActuals(Node *actuals) {
    GlobVarSentinel<TypeElem *, &FAddrContext> context(&AnyFType);
    bool dependent = false;
    for (Node *cell = actuals != nullptr ? Right(actuals) : nullptr; cell != nullptr;
         cell = Right(cell)) {
        Node *argument = Down(cell);
        if (argument == nullptr)
            continue;
        if (Type(argument) == N_TYPEID) {
            auto *type = static_cast<TypeElem *>(Semantic(argument));
            SmallObject *cls = type != nullptr && grpCLASS(type) ? OBJ(Btype(type)) : nullptr;
            // A class template named as the argument of a template template parameter is no
            // dependent type, though its own class type stands for its parameters.
            const bool templateArgument =
                cls != nullptr && isTemplate(cls) && !isTemplateParameter(cls);
            dependent =
                dependent || (cls != nullptr && IRI::isInTemplate(getMembOwner(cls))) ||
                (type != nullptr && !templateArgument && CheckTypeForTemplate(type, false) != 0);
            continue;
        }
        Tree_Type(argument, false);
        dependent = dependent || TypeDependent(argument) || ValueDependent(argument);
    }
    if (actuals != nullptr)
        TypeDependent(actuals) = dependent;
}

// A call whose callee names its template arguments but stayed incomplete in a template: the
// arguments are typed, and the call waits for the instance when they depend on parameters.
void ResolveIncompleteCall(Node *call) {
    Node *callee = Operand(call, 0);
    if (callee != nullptr && Type(callee) == N_FUNCTION_SET)
        callee = Operand(callee, 0);
    auto *actuals = callee != nullptr && Type(callee) == N_INCOMPLFUN
                        ? static_cast<Node *>(Reserve(callee))
                        : nullptr;
    if (actuals == nullptr)
        return;
    treeTypeActuals(actuals);
    if (TypeDependent(actuals))
        TypeDependent(call) = true;
}

} // namespace QOR::FEC
