// The tree instantiator's steps for nodes that carry objects or types of their own besides their
// operands: declarations, new expressions, exception handlers, compound literals and the begin
// and end of a range-based for whose range waited for the instance.

#include "compiler/front/semantics/Initialisation.h"
#include "compiler/front/semantics/Templates.h"
#include "compiler/front/semantics/TemplatesCodes.h"
#include "compiler/front/semantics/TemplatesTreeWalk.h"
#include "compiler/front/semantics/Tree2.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/Node.h"
#include "compiler/tree/NodeOps.h"
#include "compiler/tree/TypeQueries.h"

namespace QOR::FEC::treewalk {

using namespace IRI;

namespace {

// A word that names an object of the template names its counterpart in the instance.
void matchWord(void *&word, const Walk &w) {
    if (word != nullptr)
        if (SmallObject *match =
                FindMatchAll(w.owner, static_cast<SmallObject *>(word), false, false))
            word = match;
}

// Whether the object is the parameter of a handler around the node.
bool handlerParameter(Node *node, SmallObject *object) {
    for (Node *n = node; n != nullptr; n = Left(n) != nullptr ? Left(n) : Up(n))
        if (Type(n) == N_CATCH && Reserve(n) == object)
            return true;
    return false;
}

} // namespace

Node *declaration(Node *node, SmallObject *object) {
    Node *earlier = getObBackRef(object);
    if (object->kind != ObUndefined && earlier != nullptr && earlier != node &&
        NType(earlier) != nullptr && TreeProcessed(earlier) &&
        (Up(node) != nullptr || Left(node) != nullptr)) {
        // The definition made with the object takes the declaration's place in the tree.
        Up(earlier) = Up(node);
        Left(earlier) = Left(node);
        Down(earlier) = Down(node);
        if (Up(node) != nullptr)
            Down(Up(node)) = earlier;
        else
            Right(Left(node)) = earlier;
        if (Down(node) != nullptr)
            Up(Down(node)) = earlier;
        Down(node) = nullptr;
        DestroyTree(node, true);
        return earlier;
    }
    SetSem(node, object, true);
    TypeElem *type = object->kind != ObUndefined ? getType(object) : nullptr;
    if (Right(node) == nullptr && type != nullptr && isConstEx(type) &&
        !handlerParameter(node, object))
        checkConstNotInit(object, type, node);
    return node;
}

void newExpression(Node *node, const Walk &w) {
    // Not typed yet: the word holds the allocated type.
    if (State(node) == NS_PASS1_DONE) {
        Semantic(node) = instantiateType(static_cast<TypeElem *>(Semantic(node)), w);
        return;
    }
    // Typed: the words name the allocation function, constructor, destructor and deallocation
    // function.
    matchWord(Semantic(node), w);
    matchWord(Reserve(node), w);
    if (Node *holder = Right(node)) {
        matchWord(Semantic(holder), w);
        matchWord(Reserve(holder), w);
    }
}

void handler(Node *node, const Walk &w) {
    auto *written = static_cast<TypeElem *>(Semantic(node));
    if (written != nullptr) {
        TypeElem *type = instantiateType(written, w);
        Semantic(node) = type;
        // A handler of a class, or of a pointer to one, needs the class complete.
        if (type != nullptr) {
            TypeElem *caught = skipRefs(type);
            if (grpPOINTER(caught) && grpCLASS(NextCode(caught, true, true)))
                Instantiate(NextCode(caught, true, true));
            else if (grpCLASS(caught))
                Instantiate(caught);
        }
        // A type that waited for the instance is checked now, and a class parameter learns its
        // copy constructor.
        if (type != nullptr && w.mode == instFull && CheckTypeForTemplate(written, false) != 0 &&
            Up(node) != nullptr)
            checkHandler(Up(node));
    }
    Reserve(node) = FindMatchAll(w.owner, static_cast<SmallObject *>(Reserve(node)), false, false);
}

void compoundLiteral(Node *node, const Walk &w) {
    Semantic(node) = instantiateType(static_cast<TypeElem *>(Semantic(node)), w);
    if (SmallObject *match =
            FindMatchAll(w.owner, static_cast<SmallObject *>(Reserve(node)), false, false)) {
        Reserve(node) = match;
        setObBackRef(match, node);
    }
}

void rangeForEnds(Node *node, const Walk &w) {
    SmallObject *range = FindMatchAll(w.owner, objectOf(node), false, false);
    if (range == nullptr)
        return;
    // The begin and the end are rebuilt where each of them stands: the copy's begin no longer
    // knows the copy's end.
    const bool begin = Type(node) == N_BEGIN_FOR;
    Reserve(node) = nullptr;
    Node *beginExpr = begin ? node : nullptr;
    Node *endExpr = begin ? nullptr : node;
    createRangeForBeginEndNodes(range, &beginExpr, &endExpr);
    DestroyTree(begin ? endExpr : beginExpr, true);
}

} // namespace QOR::FEC::treewalk
