// The constant evaluator on calls of constexpr functions: each parameter is bound to a value
// block holding its argument's value, and the function's single returned expression is
// evaluated in a call context of its own. The blocks a parameter held before are restored when
// the call ends, so that recursive and repeated calls each read their own arguments.

#include "compiler/front/semantics/ConstExpression.h"

#include "compiler/tree/BlockTables.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/NodeOps.h"
#include "compiler/tree/ObjectAttributes.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TypeQueries.h"

namespace QOR::FEC {

using namespace IRI;

namespace {

// The parameter objects of a function, in order: a member function's object parameter (this)
// first.
std::vector<SmallObject *> parametersOf(SmallObject *function) {
    std::vector<SmallObject *> parameters;
    BlockTables *block = getBlock(function);
    TypeElem *type = getType(function);
    const int n = type != nullptr ? getNumPars(Btype(type)) + getFirstParNum(function) - 1 : 0;
    for (int i = 0; block != nullptr && i < n && i < GiveBlockSize(block); ++i)
        if (SmallObject *p = GiveObjectByNum(i, block); p != nullptr && p->kind == ObFormPar)
            parameters.push_back(p);
    return parameters;
}

// The argument expressions of a call: the operands after the callee, a list unwrapped.
std::vector<Node *> argumentsOf(Node *call) {
    std::vector<Node *> arguments;
    for (int i = 1;; ++i) {
        Node *argument = Operand(call, i);
        if (argument == nullptr)
            break;
        if (Type(argument) == N_LIST) {
            for (int k = 0; Operand(argument, k) != nullptr; ++k)
                arguments.push_back(Operand(argument, k));
        } else {
            arguments.push_back(argument);
        }
    }
    return arguments;
}

// The first statement of a body, through the blocks that open it.
Node *firstStatement(Node *body) {
    for (int depth = 0; body != nullptr &&
                        (Type(body) == N_START_BLCK || Type(body) == N_DECL_BLOCK) && depth < 64;
         ++depth)
        body = Down(body);
    return body;
}

// Restores the blocks the parameters held before a call.
class ParContext {
public:
    ParContext(std::vector<SmallObject *> &parameters, std::vector<char *> &saved)
        : parameters_(parameters), saved_(saved) {}
    ~ParContext() {
        for (size_t i = 0; i < parameters_.size() && i < saved_.size(); ++i)
            setFormParCValue(parameters_[i], saved_[i]);
    }
    ParContext(const ParContext &) = delete;
    ParContext &operator=(const ParContext &) = delete;

private:
    std::vector<SmallObject *> &parameters_;
    std::vector<char *> &saved_;
};

} // namespace

int CalculateTree::setFunctionParameters(SmallObject *function, Node *call,
                                         std::vector<char *> &saved, general_type *object) {
    if (function == nullptr)
        return 6;
    std::vector<SmallObject *> parameters = parametersOf(function);
    std::vector<Node *> arguments = argumentsOf(call);
    const size_t leading = object != nullptr ? 1 : 0;
    if (arguments.size() + leading != parameters.size())
        return 0;
    std::vector<ValueBlock *> blocks;
    bool indeterminateSeen = false;
    if (object != nullptr) {
        TypeElem *thisType = getType(parameters[0]);
        if (thisType == nullptr || !grpPOINTER(thisType))
            return 0;
        indeterminateSeen = object->status == GS_INDETERMINATE;
        blocks.push_back(allocTemporary(thisType, current, object, false));
    }
    for (size_t i = 0; i < arguments.size(); ++i) {
        TypeElem *parameterType = getType(parameters[i + leading]);
        TypeElem *argumentType = NType(arguments[i]);
        if (parameterType == nullptr || argumentType == nullptr)
            return 0;
        const bool byReference = grpREFERENCE(parameterType);
        general_type value = xCalculateTree(arguments[i], byReference, nullptr);
        if (value.kind == CT_NONE || value.kind == CT_DEPENDENT)
            return value.kind == CT_NONE ? 0 : 6;
        indeterminateSeen = indeterminateSeen || value.status == GS_INDETERMINATE;
        blocks.push_back(allocTemporary(parameterType, current, &value, false));
    }
    if (indeterminateSeen)
        return 11;
    saved.clear();
    for (size_t i = 0; i < parameters.size(); ++i) {
        saved.push_back(getFormParCValue(parameters[i]));
        setFormParCValue(parameters[i], reinterpret_cast<char *>(blocks[i]));
    }
    return 10;
}

general_type CalculateTree::calculateFunction(SmallObject *function, general_type *target) {
    Node *definition = function != nullptr ? function->backRef : nullptr;
    Node *statement = definition != nullptr && Type(definition) == N_FUN_BODY
                          ? firstStatement(Operand(definition, 1))
                          : nullptr;
    if (statement != nullptr && Type(statement) != N_RETURN)
        statement = Operand(statement, 0);
    Node *returned =
        statement != nullptr && Type(statement) == N_RETURN ? Operand(statement, 0) : nullptr;
    if (returned == nullptr || !TreeProcessed(returned))
        return general_type();
    TypeElem *type = getType(function);
    TypeElem *result = type != nullptr ? getRetType(Btype(type)) : nullptr;
    CallContext context(this);
    return xCalculateTree(returned, result != nullptr && grpREFERENCE(result), target);
}

void CalculateTree::hoistToThis(general_type &value, bool isAddress) {
    if (isAddress) {
        value.kind = CT_POINTER;
        return;
    }
    const uintptr_t *v = value._82.value.words;
    auto *block = reinterpret_cast<ValueBlock *>(v[2]);
    const uintptr_t object = block == nullptr ? v[0] : 0;
    const uintptr_t offset = v[1];
    const int32_t state = value.status == GS_INDETERMINATE ? GS_INDETERMINATE : GS_ADDRESS;
    value = general_type();
    value.kind = CT_POINTER;
    value.status = state;
    uintptr_t *w = value._82.ptr.words;
    w[AW_BASE] = block != nullptr ? GT_BASE_BLOCK : GT_BASE_OBJECT;
    w[AW_BLOCK] = reinterpret_cast<uintptr_t>(block);
    w[AW_OBJECT] = object;
    w[AW_HOST_OFFSET] = offset;
}

general_type CalculateTree::callFunction(Node *call, SmallObject *function, general_type *target,
                                         Node *objectNode) {
    // Constructors and destructors build and end objects, which the completion of C++ classes
    // provides; they are not evaluated here.
    const bool member = function->kind == ObFunMemb && getFirstParNum(function) == 2;
    if (function->kind != ObFun && function->kind != ObFunMemb)
        return general_type();
    if (function->kind == ObFunMemb && getCtorDtor(function) != 0)
        return general_type();
    // A member call binds its object's address to the object parameter.
    general_type self;
    if (member) {
        if (objectNode == nullptr || NType(objectNode) == nullptr)
            return general_type();
        const bool pointer = grpPOINTER(skipRefs(NType(objectNode)));
        self = xCalculateTree(objectNode, !pointer, nullptr);
        if (self.kind == CT_NONE || self.kind == CT_DEPENDENT)
            return self.kind == CT_NONE ? general_type() : general_type{CT_DEPENDENT, 0, {}};
        if (self.kind != CT_OBJECT && self.kind != CT_REFERENCE && self.kind != CT_POINTER)
            return general_type();
        hoistToThis(self, self.kind != CT_OBJECT);
    }
    std::vector<SmallObject *> parameters = parametersOf(function);
    std::vector<char *> saved;
    // The argument blocks live as long as the call.
    CallContext arguments(this);
    const int bound = setFunctionParameters(function, call, saved, member ? &self : nullptr);
    if (bound == 0)
        return general_type();
    // An indeterminate argument (check mode) gives an indeterminate value of the return type.
    if (bound == 11) {
        TypeElem *type = getType(function);
        TypeElem *result = type != nullptr ? getRetType(Btype(type)) : nullptr;
        if (result == nullptr)
            return general_type();
        general_type value = generateDefaultGeneralValue(result);
        value.status = GS_INDETERMINATE;
        return value;
    }
    if (bound == 6)
        return general_type{CT_DEPENDENT, 0, {}};
    ParContext restore(parameters, saved);
    return calculateFunction(function, target);
}

} // namespace QOR::FEC
