// The braced-list services: the narrowing check of a braced initialiser, the reduction of a
// braced list around a scalar, the raw typing of braced lists whose target is not known yet,
// the aggregate test, and the std::initializer_list hooks. The class template is recognised by
// its name in namespace std, so that auto and template parameters deduce from braced lists;
// the rest of the hooks stay inert: no list constructor exists, so a braced list that would
// initialise such an object is refused with a diagnostic.

#include "compiler/front/semantics/Initialisation.h"

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/front/lexer/Words.h"
#include "compiler/front/semantics/ConstExpression.h"
#include "compiler/front/semantics/DeclarationServices.h"
#include "compiler/front/semantics/ExpressionTyping.h"
#include "compiler/front/semantics/LookUp.h"
#include "compiler/front/semantics/Neighbours.h"
#include "compiler/front/semantics/ScopeDisplay.h"
#include "compiler/front/semantics/Table.h"
#include "compiler/front/semantics/Tree2.h"
#include "compiler/front/semantics/Types2.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/Node.h"
#include "compiler/tree/NodeOps.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TypeQueries.h"

namespace QOR::FEC {

using namespace IRI;

namespace {

// Reads and rewrites braced lists held as an aggregate node whose cells chain through Right, each
// cell holding its element in Down. The scalar path peels the braces off one layer at a time,
// types what is left and passes it to the narrowing check, which can also look through braces by
// itself. Lists without a known target are typed recursively, with dependence flags gathered
// upwards. The std::initializer_list lookup runs through the scope tables at each call and keeps
// no state of its own.
bool isBraced(Node *node) { return node != nullptr && Type(node) == N_AGGREGATE; }

Node *firstElement(Node *list) { return Right(list) != nullptr ? Down(Right(list)) : nullptr; }

} // namespace

// Anything that is not a braced list, null included, counts as one initialiser. Nested lists are
// not flattened: {1, {2, 3}} gives 2.
int HowManyInits(Node *init) {
    if (!isBraced(init))
        return 1;
    int n = 0;
    for (Node *cell = Right(init); cell != nullptr; cell = Right(cell))
        ++n;
    return n;
}

bool isInitListSpec(TypeElem *) { return false; }

SmallObject *getInitListClass() {
    SmallObject *global = DisplayScope(0);
    SmallObject *std = global != nullptr ? FindAnyInScope(getBlock(global), NameStd) : nullptr;
    std = std != nullptr ? PassAccmods(std) : nullptr;
    if (std == nullptr || getObMode(std) != ObNamsp)
        return nullptr;
    SmallObject *cls = FindAnyInScope(getBlock(std), PutStand("initializer_list"));
    cls = cls != nullptr ? PassAccmods(cls) : nullptr;
    return cls != nullptr && getObMode(cls) == ObClass && isTemplate(cls) ? cls : nullptr;
}

bool isInitializerListProper(SmallObject *cls) {
    SmallObject *list = cls != nullptr ? getInitListClass() : nullptr;
    // The null test on list matters: without it, a class that comes from no template could match a
    // lookup that found nothing, null being equal to null.
    return list != nullptr && (cls == list || templateOfClass(cls) == list);
}

// True means the error has already been reported and the object must not be initialised; a null
// type or any other class gives false silently.
bool refuseInitListObject(TypeElem *type, Node *where) {
    TypeElem *t = type != nullptr ? delQuals(skipRefs(type)) : nullptr;
    if (t == nullptr || !grpCLASS(Btype(t)) || !isInitializerListProper(OBJ(Btype(t))))
        return false;
    MakeError(errorInitializerListNoConstructor, where);
    return true;
}

// Only first elements are followed, so {{}, 1} counts as empty while {1, {}} does not.
bool isEmptyAggregate(Node *list) {
    if (!isBraced(list))
        return false;
    for (Node *e = list; isBraced(e); e = firstElement(e))
        if (firstElement(e) == nullptr)
            return true;
    return false;
}

// For {{5}, 6} the answer is the type of 5, and innermost receives that node. An empty innermost
// list yields the target without its reference and leaves innermost null; an unbraced node yields
// null for both.
TypeElem *getScalarBracedType(TypeElem *target, Node *list, Node **innermost) {
    if (innermost != nullptr)
        *innermost = nullptr;
    if (!isBraced(list))
        return nullptr;
    Node *e = list;
    while (isBraced(e))
        e = firstElement(e);
    if (e == nullptr)
        return target != nullptr ? skipRefs(target) : nullptr;
    if (innermost != nullptr)
        *innermost = e;
    return NType(e);
}

bool checkNarrowing(TypeElem *target, Node *init) {
    Node *expression = init;
    if (isBraced(init))
        getScalarBracedType(target, init, &expression);
    // Empty braces arrive here as a null expression and pass. An untyped expression passes too, so
    // the initialiser has to be typed before this check.
    if (expression == nullptr || NType(expression) == nullptr || target == nullptr)
        return true;
    TypeElem *source = skipRefs(NType(expression));
    TypeElem *to = skipRefs(target);
    if (EQTypes(to, source))
        return true;
    // Evaluation is left until the types alone cannot settle the question. The kind must be tested
    // before the value is read, since it tells which member was filled.
    const auto constant = [&](general_type &value) {
        value = iCalculateTree(expression, false, false, nullptr, nullptr, false);
        return value.kind != CT_NONE;
    };
    bool narrowing = false;
    general_type value;
    const bool sourceReal = grpREAL(source), targetReal = grpREAL(to);
    const bool sourceIntegral = grpINTEGRAL(source), targetIntegral = grpINTEGRAL(to);
    // A real source never reaches an integral target, not even as a constant: 2.0 for an int is
    // reported.
    if (sourceReal && targetIntegral) {
        narrowing = true;
    } else if (sourceReal && targetReal) {
        if (FND(to) < FND(source))
            narrowing = !(constant(value) && value.kind == CT_REAL &&
                          typeFit(&value._82.value.real, source, to));
    } else if (sourceIntegral && targetReal) {
        narrowing = !(constant(value) && value.kind == CT_INTEGER &&
                      typeFitIntReal(&value._82.value.integer, source, to));
    } else if (sourceIntegral && targetIntegral) {
        const int from = getTypePrecision(source), bits = getTypePrecision(to);
        const bool wider =
            bits > from || (bits == from && isSignedType(source) == isSignedType(to));
        // A constant is accepted if its value fits: for an 8-bit signed target, an int 100 passes
        // and 300 is reported.
        if (!wider)
            narrowing = !(constant(value) && value.kind == CT_INTEGER &&
                          typeFit(&value._82.value.integer, source, to));
    }
    if (!narrowing)
        return true;
    MakeError(errorNarrowing, expression);
    return false;
}

Node *scalarBracedProcessing(TypeElem *target, Node *list) {
    Node *node = list;
    while (isBraced(node)) {
        const int count = HowManyInits(node);
        if (count > 1) {
            MakeError(errorScalarBracedList, node);
            return nullptr;
        }
        // An empty list has its old type and marks cleared before UndefinedValue receives it; the
        // result returns at once, past the narrowing check.
        if (count == 0) {
            Visited(node) = false;
            TreeProcessed(node) = false;
            NType(node) = nullptr;
            Node *zero = UndefinedValue(target != nullptr ? skipRefs(target) : target, node);
            hookedTreeType(zero, false);
            return zero;
        }
        Node *cell = Right(node);
        Node *element = Down(cell);
        Node *parent = Up(node);
        // The links are cut before the deletions so that the surviving element cannot be reached
        // from the cell or list being deleted.
        Down(cell) = nullptr;
        Up(element) = nullptr;
        Right(node) = nullptr;
        DeleteNode(cell);
        // The element takes the list's place only where the list hangs directly below its parent;
        // otherwise the caller must use the returned node.
        if (parent != nullptr && Down(parent) == node) {
            Up(node) = nullptr;
            BindNodes(parent, element, 0);
        }
        DeleteNode(node);
        node = element;
        hookedTreeType(node, false);
    }
    // The result is ignored: after a narrowing error the expression is still returned.
    checkNarrowing(target, node);
    return node;
}

void rawProcessing(Node *node) {
    if (node == nullptr)
        return;
    if (!isBraced(node)) {
        hookedTreeType(node, false);
        return;
    }
    // An empty list ends up processed; one unprocessed element at any depth leaves all the lists
    // around it unprocessed.
    bool processed = true;
    for (Node *cell = Right(node); cell != nullptr; cell = Right(cell)) {
        Node *element = Down(cell);
        if (element == nullptr)
            continue;
        rawProcessing(element);
        TypeDependent(node) = TypeDependent(node) || TypeDependent(element);
        ValueDependent(node) = ValueDependent(node) || ValueDependent(element);
        processed = processed && TreeProcessed(element);
    }
    TreeProcessed(node) = processed;
}

// The type is tested as given, so references and qualifiers should be stripped first, as
// resolveInitListConv does.
bool isAggregate(TypeElem *type) {
    if (type == nullptr)
        return false;
    if (isArray(type))
        return true;
    return grpCLASS(type) && IsAggregateClass(OBJ(type));
}

} // namespace QOR::FEC
