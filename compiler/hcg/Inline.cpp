// Inline expansion of calls: the size rating of a function body, the decision whether a call is
// expanded in place (the options' mode and the limits on nesting and recursion), and the
// expansion itself, in which a second generator lays the callee's body into the caller's graph
// between the caller's current block and a continuation block.

#include "compiler/hcg/FunctionGenerator.h"

#include "compiler/tree/TypeQueries.h"

namespace QOR::HCG {

using IRI::SmallObject;
using IRI::TypeElem;

namespace {

constexpr int kLargestInlineRating = 99;

// Whether a body defines a static whose first pass runs code (a class object, or an
// initialiser without a constant value): that code and its guard are made once, in the
// function's own body, so such a body is not expanded elsewhere.
bool hasGuardedStatic(AllTTT &t, NodeIterator node) {
    for (NodeIterator x = node; isNode(x); x.down()) {
        if (x.tag() == IRI::N_DATUM && x.semanticObject() != nullptr &&
            t.getObMode(x.semanticObject()) == IRI::ObVar &&
            t.getStorage(x.semanticObject()) == IRI::ST_STATIC) {
            TypeElem *type = t.getType(x.semanticObject());
            while (type != nullptr && t.NUM(type, true) == IRI::TT_ARRAY)
                type = t.nextCode(type, true, true);
            NodeIterator holder = x.getRight();
            if ((type != nullptr && t.NUM(type, true) == IRI::TT_CLASS) ||
                (isNode(holder) && isNode(holder.getDown()) && holder.semantic() == nullptr))
                return true;
        }
        for (NodeIterator s = x.getRight(); isNode(s); s.right())
            if (hasGuardedStatic(t, s.getDown()))
                return true;
    }
    return false;
}

// The same for one definition: its own operands, not the definitions that follow it at the top
// level (walking those made every rating cost the rest of the unit). A body that declares a
// variable-length array is kept out of line too: its storage moves its own function's stack.
bool definitionHasGuardedStatic(AllTTT &t, NodeIterator definition) {
    for (NodeIterator s = definition.getRight(); isNode(s); s.right())
        if (hasGuardedStatic(t, s.getDown()) || declaresVariableArray(t, s.getDown()))
            return true;
    return false;
}

} // namespace

int FunctionGenerator::rateInline(TypeElem *type) const {
    if (type == nullptr)
        return 1;
    if (IRI::grpREAL(IRI::Btype(type)))
        return 5;
    IRI::TypeTag tag = tt().NUM(type, true);
    if (tag == IRI::TT_CLASS || tag == IRI::TT_PTRMEMB)
        return 2;
    return 1;
}

int FunctionGenerator::rateInline(NodeIterator node) const {
    int rating = 0;
    for (NodeIterator x = node; isNode(x); x.down()) {
        rating += rateInline(x.type());
        for (NodeIterator s = x.getRight(); isNode(s); s.right())
            rating += rateInline(s.getDown());
    }
    return rating;
}

bool FunctionGenerator::rateInline(SmallObject *callee) {
    auto *definition = static_cast<IRI::Node *>(tt().getObBackRef(callee));
    if (definition == nullptr || tt().getEllipsis(callee) || tt().isInnerFunction(callee))
        return false;
    int depth = 1;
    int repetitions = 0;
    for (FunctionGenerator *g = inlineCaller; g != nullptr; g = g->inlineCaller) {
        ++depth;
        if (g->functionObject == callee)
            ++repetitions;
    }
    const HighCodeGenerator::Options &options = highCodeGenerator->options();
    if (options.inlineMode < 1 || options.inlineMode > 4)
        return false;
    if (options.maxInlineDepth < depth || options.maxInlineRecursion < repetitions)
        return false;
    auto &guarded = highCodeGenerator->inlineGuardedStatics();
    auto known = guarded.find(callee);
    if (known == guarded.end())
        known = guarded.emplace(callee, definitionHasGuardedStatic(tt(), NodeIterator(definition)))
                    .first;
    if (known->second)
        return false;
    // The rating of the body: the definition with its operands, not the definitions that
    // follow it at the top level. Each body is rated once for the unit.
    auto small = [&] {
        auto &ratings = highCodeGenerator->inlineRatings();
        auto found = ratings.find(callee);
        if (found == ratings.end()) {
            NodeIterator d(definition);
            int rating = rateInline(d.type());
            for (NodeIterator s = d.getRight(); isNode(s); s.right())
                rating += rateInline(s.getDown());
            found = ratings.emplace(callee, rating).first;
        }
        return found->second <= kLargestInlineRating;
    };
    bool declaredInline = tt().getInline(callee);
    switch (options.inlineMode) {
    case 1:
        return declaredInline && small();
    case 2:
        return small();
    case 3:
        return declaredInline;
    case 4:
        return declaredInline || small();
    default:
        return false;
    }
}

void FunctionGenerator::generateInline(SmallObject *object, FunctionGenerator *caller,
                                       ICI::ParamList &parameters, Reg result,
                                       ICI::Block *continuation) {
    inlineCaller = caller;
    inlineExitBlock = continuation;
    inlineResult = result;
    inlineArguments = &parameters;
    functionObject = object;
    entryBlock = caller->currentBlock;
    function = caller->function;
    currentBlock = caller->currentBlock;
    framePointer = caller->framePointer;
    // The blocks entered here are blocks of the caller's function: its locals are defined in
    // them as in the caller's own.
    blockLog = caller->blockLog;
    bool constructor =
        tt().getObMode(object) == IRI::ObFunMemb && int(tt().getFunMembCtorDtor(object)) == 1;

    NodeIterator definition(static_cast<IRI::Node *>(tt().getObBackRef(object)));
    beginFullExpression();
    ICI::Variable *catchInfo = nullptr;
    throwListTryBlock = nullptr;
    if (highCodeGenerator->options().exceptions && generateExceptionSpecCatches(object, &catchInfo))
        throwListTryBlock = generateExceptionTryEntry(definition, catchInfo, nullptr, nullptr);
    generateExceptionStartBlock(definition.second());
    createFunctionParameters(definition);
    endFullExpression(definition, true);

    if (!constructor)
        generateFunctionBeginning(definition);
    generateBlock(definition.second(), false, constructor ? definition : NodeIterator());
    if (currentBlock == nullptr)
        return;
    if (throwListTryBlock != nullptr)
        removeTryBlock(definition, throwListTryBlock);
    gen().jumpToLabel(continuation->getFirstLabel(),
                      nodePosition(definition.second().semanticNode()), 0);
    function->getCFG()->addEdge(currentBlock, continuation, ICI::edgeNormal);
}

} // namespace QOR::HCG
