// The constant evaluator on calls of constexpr functions and constructors: each parameter is
// bound to a value block holding its argument's value, and the function's single returned
// expression is evaluated in a call context of its own. The blocks a parameter held before are
// restored when the call ends, so that recursive and repeated calls each read their own
// arguments. A constructor builds the object's value image member by member from its member
// initialisers, in the place the caller gives or in a block of its own; a read of a member not
// yet built is not constant.

#include "compiler/front/semantics/ConstExpression.h"

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/front/semantics/ClassLayout.h"
#include "compiler/front/semantics/Initialisation.h"
#include "compiler/front/semantics/LookUp.h"
#include "compiler/front/semantics/TemplatesClassInstances.h"
#include "compiler/front/semantics/Types2.h"
#include "compiler/tree/BlockTables.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/NodeOps.h"
#include "compiler/tree/ObjectAttributes.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TypeQueries.h"

#include <cstring>
#include <optional>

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

// The operands of a node from the first one given on, a list unwrapped.
std::vector<Node *> operandsFrom(Node *node, int first) {
    std::vector<Node *> arguments;
    for (int i = first;; ++i) {
        Node *argument = Operand(node, i);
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

// The argument expressions of a call: the operands after the callee.
std::vector<Node *> argumentsOf(Node *call) { return operandsFrom(call, 1); }

// The first statement of a body, through the blocks that open it.
Node *firstStatement(Node *body) {
    for (int depth = 0; body != nullptr &&
                        (Type(body) == N_START_BLCK || Type(body) == N_DECL_BLOCK) && depth < 64;
         ++depth)
        body = Down(body);
    return body;
}

// Restores, when it ends, the blocks the parameters held when it began: a call binds its own.
class BlockRestore {
public:
    explicit BlockRestore(std::vector<SmallObject *> parameters)
        : parameters_(std::move(parameters)) {
        for (SmallObject *p : parameters_)
            saved_.push_back(getFormParCValue(p));
    }
    ~BlockRestore() {
        for (size_t i = 0; i < parameters_.size(); ++i)
            setFormParCValue(parameters_[i], saved_[i]);
    }
    BlockRestore(const BlockRestore &) = delete;
    BlockRestore &operator=(const BlockRestore &) = delete;

private:
    std::vector<SmallObject *> parameters_;
    std::vector<char *> saved_;
};

// The arguments of a constructor and whether the node is the definition under examination.
struct Construction {
    SmallObject *constructor = nullptr;
    std::vector<Node *> arguments;
    bool definition = false;
};

SmallObject *constructorIn(void *word) {
    auto *f = static_cast<SmallObject *>(word);
    return f != nullptr && getObMode(f) == ObFunMemb && isCtor(f) ? f : nullptr;
}

// The constructor a node calls or names, and its arguments.
Construction constructionOf(Node *node) {
    Construction c;
    switch (Type(node)) {
    case N_FUN_CALL: {
        Node *callee = Operand(node, 0);
        c.constructor = callee != nullptr && Type(callee) == N_DATA_REF
                            ? constructorIn(Semantic(callee))
                            : nullptr;
        c.arguments = operandsFrom(node, 1);
        break;
    }
    case N_CTOR:
    case N_FUN_BODY:
        c.constructor = constructorIn(Semantic(node));
        c.definition = true;
        break;
    case N_STATC_CAST:
    case N_TYPE_CONV: {
        auto *conv = static_cast<Conv *>(Reserve(node));
        c.constructor = conv != nullptr ? constructorIn(conv->function) : nullptr;
        c.arguments = operandsFrom(node, 0);
        break;
    }
    case N_INIT_MEMBER:
    case N_RETURN:
    case N_DATUM:
    case N_EMPTY:
        c.constructor = constructorIn(Reserve(node));
        c.arguments = operandsFrom(node, 0);
        break;
    default:
        break;
    }
    return c;
}

// A copy or move constructor of its class: its first parameter is a reference to the class, and
// any others have default arguments.
bool copyOrMove(SmallObject *constructor) {
    TypeElem *type = getType(constructor);
    SmallObject *cls = getMembOwner(constructor);
    if (type == nullptr || cls == nullptr || getNumPars(Btype(type)) < 1)
        return false;
    TypeElem *first = getParamType(Btype(type), 0);
    if (first == nullptr || !grpREFERENCE(first))
        return false;
    TypeElem *referred = skipRefs(first);
    if (referred == nullptr || !grpCLASS(referred) || !sameClass(OBJ(Btype(referred)), cls))
        return false;
    for (int i = 1; i < getNumPars(Btype(type)); ++i)
        if (getParamDef(Btype(type), i) == nullptr)
            return false;
    return true;
}

std::string nameOf(SmallObject *object) {
    const char *name = object != nullptr ? getObIdent(object) : nullptr;
    return name != nullptr ? name : "";
}

// The anonymous-union alias of a member in a class, or null.
SmallObject *findMou(SmallObject *member, SmallObject *cls) {
    int result = 0;
    SmallObject *found = FindMemberPrev(cls, getObXIdent(member), &result, false, 0, false);
    return found != nullptr && getObMode(found) == ObMou && getMouMember(found) == member ? found
                                                                                          : nullptr;
}

TypeElem *returnTypeOf(SmallObject *function) {
    TypeElem *type = getType(function);
    return type != nullptr ? getRetType(Btype(type)) : nullptr;
}

} // namespace

general_type *CalculateTree::classResultPlace(TypeElem *result, general_type *target,
                                              general_type &own) {
    if (result == nullptr || !grpCLASS(result) ||
        (target != nullptr && getMemoryStart(*target) != nullptr))
        return target;
    own = createTemporaryGT(result, allocTemporary(result, nullptr, nullptr, false));
    return &own;
}

int CalculateTree::setFunctionParameters(SmallObject *function, Node *call, general_type *object) {
    return setFunctionParameters(function, argumentsOf(call), object);
}

int CalculateTree::setFunctionParameters(SmallObject *function,
                                         const std::vector<Node *> &arguments,
                                         general_type *object) {
    if (function == nullptr)
        return 6;
    std::vector<SmallObject *> parameters = parametersOf(function);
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
        TypeElem *argumentType = arguments[i] != nullptr ? NType(arguments[i]) : nullptr;
        if (parameterType == nullptr || argumentType == nullptr)
            return 0;
        const bool byReference = grpREFERENCE(parameterType);
        general_type value;
        ValueBlock *block = nullptr;
        // A class object passed by value through a constructor of its own is built in the
        // parameter's block.
        Node *cell = Up(arguments[i]);
        auto *copy =
            cell != nullptr && Type(cell) == N_EMPTY && !byReference && grpCLASS(parameterType)
                ? static_cast<SmallObject *>(Reserve(cell))
                : nullptr;
        if (copy != nullptr && getObMode(copy) == ObFunMemb && isCtor(copy) && !isTrivial(copy)) {
            block = allocTemporary(parameterType, current, nullptr, false);
            general_type place = createTemporaryGT(parameterType, block);
            value = calculateConstr(cell, &place, false, false);
        } else {
            value = xCalculateTree(arguments[i], byReference, nullptr);
        }
        if (value.kind == CT_NONE || value.kind == CT_DEPENDENT)
            return value.kind == CT_NONE ? 0 : 6;
        indeterminateSeen = indeterminateSeen || value.status == GS_INDETERMINATE;
        if (block == nullptr)
            block = allocTemporary(parameterType, current, &value, false);
        blocks.push_back(block);
    }
    if (indeterminateSeen)
        return 11;
    for (size_t i = 0; i < parameters.size(); ++i)
        setFormParCValue(parameters[i], reinterpret_cast<char *>(blocks[i]));
    return 10;
}

general_type CalculateTree::calculateFunction(SmallObject *function, general_type *target) {
    instantiateForEvaluation(function);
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
    TypeElem *result = returnTypeOf(function);
    general_type own;
    target = classResultPlace(result, target, own);
    auto *constructor = static_cast<SmallObject *>(Reserve(statement));
    if (constructor != nullptr && getObMode(constructor) == ObFunMemb && isCtor(constructor))
        return calculateConstr(statement, target, false, false);
    CallContext context(this);
    general_type value =
        xCalculateTree(returned, result != nullptr && grpREFERENCE(result), target);
    // A class object read from elsewhere (a parameter, a local block) is copied to the result's
    // place, which outlives the call's blocks.
    if (result == nullptr || !grpCLASS(result) || value.kind != CT_OBJECT ||
        value.status == GS_INDETERMINATE || target == nullptr)
        return value;
    char *from = getMemoryStart(value);
    char *to = getMemoryStart(*target);
    const int32_t size = getCValueSize(result);
    if (from == nullptr || to == nullptr || from == to || size <= 0)
        return value;
    if (auto *source = reinterpret_cast<ValueBlock *>(value._82.value.words[2]);
        source != nullptr && source->length < int32_t(intptr_t(value._82.value.words[1])) + size)
        return general_type();
    std::memmove(to, from, size_t(size));
    general_type copy = *target;
    setBuiltLength(copy, size);
    dereference(result, copy, false, true, true);
    return copy;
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
    const bool member = function->kind == ObFunMemb && getFirstParNum(function) == 2;
    if (function->kind != ObFun && function->kind != ObFunMemb)
        return general_type();
    if (function->kind == ObFunMemb && isCtor(function))
        return calculateConstr(call, target, false, false);
    // A destructor ends an object, which no constant evaluation does.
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
    // A class result outlives the call: its block belongs to the caller's context.
    general_type own;
    target = classResultPlace(returnTypeOf(function), target, own);
    BlockRestore restore(parametersOf(function));
    // The argument blocks live as long as the call.
    CallContext arguments(this);
    const int bound = setFunctionParameters(function, call, member ? &self : nullptr);
    if (bound == 0)
        return general_type();
    // An indeterminate argument (check mode) gives an indeterminate value of the return type.
    if (bound == 11) {
        TypeElem *result = returnTypeOf(function);
        if (result == nullptr)
            return general_type();
        general_type value = generateDefaultGeneralValue(result);
        value.status = GS_INDETERMINATE;
        return value;
    }
    if (bound == 6)
        return general_type{CT_DEPENDENT, 0, {}};
    return calculateFunction(function, target);
}

// ---- Constructors ----

namespace {

bool isAddressValue(const general_type &g) {
    return g.kind == CT_POINTER || g.kind == CT_REFERENCE;
}

// The place of a member or base of an object: the object's place moved by offset bytes of the
// image.
general_type placeAt(const general_type &place, int32_t offset) {
    general_type moved = place;
    uintptr_t &host = moved._82.ptr.words[AW_HOST_OFFSET];
    host = uintptr_t(intptr_t(int32_t(intptr_t(host)) + offset));
    return moved;
}

} // namespace

general_type CalculateTree::calculateConstr(Node *node, general_type *target, bool report, bool) {
    Counter counter;
    if (node == nullptr || cnt > NESTING_LIMIT || ++steps > STEP_LIMIT)
        return general_type();
    Construction c = constructionOf(node);
    SmallObject *constructor = c.constructor;
    instantiateForEvaluation(constructor);
    Node *definition = constructor != nullptr ? getObBackRef(constructor) : nullptr;
    const bool copy = constructor != nullptr && copyOrMove(constructor);
    if (constructor == nullptr ||
        (!copy && (!getFunMembConstexpr(constructor) || definition == nullptr)))
        return general_type();
    // A copy or move constructor the user wrote without constexpr is never constant; one the
    // compiler made is, when it is trivial or defined.
    if (copy && !getFunMembConstexpr(constructor) && !isTrivial(constructor) &&
        !getFunMembGenerated(constructor))
        return general_type();
    if (definition == nullptr && !isTrivial(constructor))
        return general_type();
    if (getFunMembConstexprBeingChecked(constructor)) {
        MakeError(errorRecursiveDelegatingCtor, node, nameOf(constructor).c_str());
        return general_type();
    }
    BeingChecked examined(c.definition ? constructor : nullptr);

    SmallObject *cls = getMembOwner(constructor);
    TypeElem *classType = cls != nullptr ? getClassType(cls) : nullptr;
    if (classType == nullptr)
        return general_type();
    const int32_t len = getCValueSize(classType);
    if (len < 0)
        return general_type();

    // The memory of the image: the target's, or a block of its own that outlives this evaluator
    // outside check mode.
    general_type place;
    char *memory = nullptr;
    SmallObject *imageObject = nullptr;
    ValueBlock *imageBlock = nullptr;
    int32_t imageOffset = 0;
    if (target != nullptr && isAddressValue(*target)) {
        const uintptr_t *w = target->_82.ptr.words;
        const auto host = int32_t(intptr_t(w[AW_HOST_OFFSET]));
        auto *object = reinterpret_cast<SmallObject *>(w[AW_OBJECT]);
        auto *block = reinterpret_cast<ValueBlock *>(w[AW_BLOCK]);
        if (host >= 0 && block == nullptr && w[AW_BASE] == GT_BASE_OBJECT && object != nullptr &&
            getCValue(object) != nullptr) {
            memory = getCValue(object) + host;
            imageObject = object;
        } else if (host >= 0 && block != nullptr) {
            memory = block->image() + host;
            imageBlock = block;
        }
        if (memory != nullptr) {
            place = *target;
            imageOffset = host;
        }
    }
    if (memory == nullptr) {
        imageBlock = allocTemporary(classType, nullptr, nullptr, !checkMode);
        place = createTemporaryGT(classType, imageBlock);
        memory = imageBlock->image();
    }
    std::memset(memory, 0, size_t(len));
    general_type image;
    image.kind = CT_OBJECT;
    image.status = GS_ADDRESS;
    uintptr_t *v = image._82.value.words;
    v[0] = imageObject != nullptr ? reinterpret_cast<uintptr_t>(imageObject)
                                  : reinterpret_cast<uintptr_t>(classType);
    v[1] = uintptr_t(intptr_t(imageOffset));
    v[2] = reinterpret_cast<uintptr_t>(imageBlock);

    // A trivial copy or move copies the source's image, which must exist and be built.
    if (copy && isTrivial(constructor)) {
        if (c.arguments.empty())
            return general_type();
        general_type source = xCalculateTree(c.arguments[0], false, &place);
        // The source bound to the reference parameter: the object it designates.
        if (source.kind == CT_REFERENCE)
            dereference(classType, source, false, true, true);
        if (source.kind == CT_NONE || source.kind == CT_DEPENDENT)
            return source;
        if (source.kind != CT_OBJECT)
            return general_type();
        if (source.status == GS_INDETERMINATE) {
            image.status = GS_INDETERMINATE;
            return image;
        }
        char *from = getMemoryStart(source);
        const uintptr_t *s = source._82.value.words;
        auto *sourceBlock = reinterpret_cast<ValueBlock *>(s[2]);
        auto *sourceObject =
            sourceBlock == nullptr ? reinterpret_cast<SmallObject *>(s[0]) : nullptr;
        const auto sourceOffset = int32_t(intptr_t(s[1]));
        const bool built = sourceBlock != nullptr
                               ? sourceBlock->length >= sourceOffset + len
                               : sourceObject != constructed || builtLength >= sourceOffset + len;
        if (from == nullptr || (!checkMode && !built))
            return general_type();
        if (!checkMode && from != memory)
            std::memmove(memory, from, size_t(len));
        if (imageBlock != nullptr && imageBlock->length < imageOffset + len)
            imageBlock->length = imageOffset + len;
        if (getClassMode(cls) == CM_UNION && len >= 4) {
            int32_t word = 0;
            std::memcpy(&word, memory, sizeof word);
            v[3] = uintptr_t(intptr_t(word));
        }
        return image;
    }

    // The object parameter holds the place; the others their arguments.
    general_type self = place;
    self.kind = CT_POINTER;
    self.status = checkMode ? GS_INDETERMINATE : GS_ADDRESS;
    std::vector<SmallObject *> parameters = parametersOf(constructor);
    BlockRestore restore(parameters);
    CallContext arguments(this);
    if (c.definition) {
        // The constructor under examination: its parameters are indeterminate values.
        for (size_t i = 1; i < parameters.size(); ++i) {
            TypeElem *type = getType(parameters[i]);
            general_type unknown = generateDefaultGeneralValue(type);
            unknown.status = GS_INDETERMINATE;
            setFormParCValue(parameters[i], reinterpret_cast<char *>(
                                                allocTemporary(type, current, &unknown, false)));
        }
    } else {
        const int bound = setFunctionParameters(constructor, c.arguments, &self);
        if (bound == 0)
            return general_type();
        if (bound == 6)
            return general_type{CT_DEPENDENT, 0, {}};
        // An indeterminate argument binds nothing: only a check may go on, where parameters
        // read as indeterminate values; a real evaluation would read an enclosing call's.
        if (bound == 11 && !checkMode)
            return general_type();
    }

    Node *list = definition != nullptr ? Operand(definition, 0) : nullptr;
    if (list != nullptr && Type(list) != N_LIST)
        list = nullptr;
    // A delegating constructor builds the object through the constructor it names.
    if (isForwardingCtor(constructor)) {
        Node *delegation = forwardedConstruction(definition);
        if (delegation == nullptr)
            return general_type();
        return calculateConstr(delegation, &place, report, false);
    }
    if (list == nullptr)
        return image;
    CallContext body(this);
    return constructMembers(constructor, list, image, place, report);
}

Node *forwardedConstruction(Node *definition) {
    Node *list = definition != nullptr ? Operand(definition, 0) : nullptr;
    if (list != nullptr && Type(list) == N_LIST)
        return Operand(list, 0);
    if (list != nullptr)
        return nullptr;
    // A forwarding constructor's body is one return of the call of the constructor it
    // forwards to, under the conversions its typing put there.
    Node *n = definition != nullptr ? Operand(definition, 1) : nullptr;
    while (n != nullptr && (Type(n) == N_START_BLCK || Type(n) == N_DECL_BLOCK))
        n = Down(n);
    if (n == nullptr || Type(n) != N_RETURN)
        return nullptr;
    Node *call = Operand(n, 0);
    while (call != nullptr && Type(call) != N_FUN_CALL &&
           (Type(call) == N_TYPE_CONV || Type(call) == N_STATC_CAST))
        call = Operand(call, 0);
    return call != nullptr && Type(call) == N_FUN_CALL ? call : nullptr;
}

general_type CalculateTree::constructMembers(SmallObject *constructor, Node *list,
                                             general_type &image, general_type &place,
                                             bool report) {
    SmallObject *cls = getMembOwner(constructor);
    TypeElem *classType = getClassType(cls);
    const bool isUnion = getClassMode(cls) == CM_UNION;
    char *memory = getMemoryStart(image);
    const auto imageOffset = int32_t(intptr_t(image._82.value.words[1]));
    auto *imageBlock = reinterpret_cast<ValueBlock *>(image._82.value.words[2]);
    // Records that the bytes up to end (from the image's start) are built.
    auto built = [&](int32_t end) {
        if (imageBlock != nullptr)
            imageBlock->length = std::max(imageBlock->length, imageOffset + end);
        else
            builtLength = std::max(builtLength, imageOffset + end);
    };
    // A call inside that may not be evaluated makes the member's initialiser not constant, so
    // that a check names the member.
    auto guarded = [](auto evaluate) -> general_type {
        try {
            return evaluate();
        } catch (const general_type &) {
            return general_type();
        }
    };
    auto notConstant = [&](Node *init, SmallObject *member) {
        if (report)
            MakeError(errorConstexprMemberInitNotConstant, init, nameOf(member).c_str(),
                      nameOf(constructor).c_str());
        return general_type();
    };
    // A base or a member of class type is built at its place: the constructor's answer when it
    // stops there (not constant, or dependent), nothing when it goes on.
    auto buildClassPart = [&](Node *init, SmallObject *member,
                              general_type &at) -> std::optional<general_type> {
        general_type value =
            guarded([&] { return calculateConstr(init, checkMode ? nullptr : &at, false, false); });
        if (value.kind == CT_NONE)
            return notConstant(init, member);
        if (value.kind == CT_DEPENDENT)
            return value;
        return std::nullopt;
    };
    for (Node *cell = Right(list); cell != nullptr; cell = Right(cell)) {
        Node *init = Down(cell);
        if (init == nullptr || Type(init) != N_INIT_MEMBER)
            return general_type();
        auto *member = static_cast<SmallObject *>(Semantic(init));
        if (member == nullptr)
            return general_type();
        Node *expression = Operand(init, 0);
        if (getObMode(member) == ObClass) {
            if (sameClass(member, cls)) {
                // A delegation inside the list.
                SmallObject *other = constructorIn(Reserve(init));
                if (other == nullptr || !getFunMembConstexpr(other))
                    return general_type();
                if (checkMode) {
                    general_type unknown = generateDefaultGeneralValue(classType);
                    unknown.status = GS_INDETERMINATE;
                    return unknown;
                }
                return calculateConstr(init, &place, report, false);
            }
            // A base class is built at its place in the image.
            const int32_t offset = get_inner_offset(cls, member);
            if (offset < 0)
                return general_type();
            general_type at = placeAt(place, offset);
            if (std::optional<general_type> stop = buildClassPart(init, member, at))
                return *stop;
            continue;
        }
        // A member of an anonymous union is initialised through its alias in this class.
        SmallObject *alias = nullptr;
        if (getObMode(member) == ObMou) {
            alias = member;
            member = getMouMember(alias);
        } else if (SmallObject *owner = getMembOwner(member);
                   owner != nullptr && !sameClass(owner, cls)) {
            alias = findMou(member, cls);
            if (alias == nullptr)
                return general_type();
        }
        if (member == nullptr)
            return general_type();
        const ObModeE mode = getObMode(member);
        if (mode != ObVarMemb && mode != ObBitField)
            return general_type();
        TypeElem *type = getType(member);
        const int32_t offset = getInnerOffset(alias != nullptr ? alias : member);
        const int32_t size = type != nullptr ? getCValueSize(type) : -1;
        if (type == nullptr || size < 0)
            return general_type();
        SmallObject *initialised = alias != nullptr ? getMouObject(alias) : member;
        if (isUnion && memory != nullptr) {
            const int32_t word = unionMemberWord(initialised);
            std::memcpy(memory, &word, sizeof word);
            image._82.value.words[3] = uintptr_t(intptr_t(word));
        }
        if (alias != nullptr && memory != nullptr) {
            SmallObject *aggregate = getMouObject(alias);
            TypeElem *aggregateType = aggregate != nullptr ? getType(aggregate) : nullptr;
            if (aggregateType != nullptr && grpCLASS(aggregateType) &&
                getClassMode(OBJ(Btype(aggregateType))) == CM_UNION) {
                const int32_t word = unionMemberWord(member);
                std::memcpy(memory + getInnerOffset(aggregate), &word, sizeof word);
            }
        }
        general_type at = placeAt(place, offset);
        if (expression != nullptr && Type(expression) == N_AGGREGATE) {
            int kind = 0;
            guarded([&] {
                kind = calculateAggregate(type, expression, &at, this);
                return general_type();
            });
            if (kind != CT_OBJECT)
                return kind == CT_DEPENDENT ? general_type{CT_DEPENDENT, 0, {}}
                                            : notConstant(init, member);
            built(offset + size);
            continue;
        }
        if (grpCLASS(type)) {
            if (std::optional<general_type> stop = buildClassPart(init, member, at))
                return *stop;
            built(offset + size);
            continue;
        }
        if (grpARRAY(type) || expression == nullptr)
            return notConstant(init, member);
        // A parenthesised initialiser comes as a list: a scalar member takes its one element.
        if (Type(expression) == N_LIST) {
            if (Operand(expression, 0) == nullptr || Operand(expression, 1) != nullptr)
                return notConstant(init, member);
            expression = Operand(expression, 0);
        }
        general_type value =
            guarded([&] { return xCalculateTree(expression, grpREFERENCE(type), nullptr); });
        if (value.kind == CT_DEPENDENT)
            return value;
        if (value.kind == CT_NONE || !finalCheck(value, false))
            return notConstant(init, member);
        if (memory != nullptr)
            gtToCValue(value, type, memory + offset, member);
        built(offset + size);
    }
    return image;
}

general_type CalculateTree::calculateClassInit(Node *node, general_type *target, bool report,
                                               bool extraFlag) {
    try {
        return calculateConstr(node, target, report, extraFlag);
    } catch (const general_type &) {
        return general_type();
    }
}

void CalculateTree::calculateArrayElemRef(general_type &value, TypeElem *elementType,
                                          int64_t index) {
    uintptr_t *w = value._82.ptr.words;
    const int64_t units = SizeOfType(elementType, nullptr);
    const int64_t bytes = getCValueSize(elementType);
    const int64_t target = int64_t(int32_t(w[AW_TARGET_OFFSET])) + units * index;
    const auto host0 = int32_t(intptr_t(w[AW_HOST_OFFSET]));
    const int64_t host = host0 == -1 ? -1 : int64_t(host0) + bytes * index;
    auto fits = [](int64_t x) { return x >= INT32_MIN && x <= INT32_MAX; };
    if (!fits(target) || !fits(host)) {
        value = general_type();
        return;
    }
    w[AW_TARGET_OFFSET] = uintptr_t(intptr_t(target));
    w[AW_HOST_OFFSET] = uintptr_t(intptr_t(host));
}

general_type iCalculateClassInit(Node *node, general_type *target) {
    CalculateTree evaluator(false);
    return evaluator.calculateClassInit(node, target, false, false);
}

general_type iCalculateDefaultClassInit(SmallObject *constructor, general_type *target,
                                        Node *positionNode) {
    // The constructor rides on an EMPTY node placed where the object is declared.
    Node *node = CreateNode(N_EMPTY);
    Reserve(node) = constructor;
    if (positionNode != nullptr)
        Pos(node) = Pos(positionNode);
    CalculateTree evaluator(false);
    general_type value = evaluator.calculateClassInit(node, target, false, false);
    SmallObject *cls = constructor != nullptr ? getMembOwner(constructor) : nullptr;
    if (target != nullptr && cls != nullptr && isAddressValue(*target)) {
        uintptr_t &host = target->_82.ptr.words[AW_HOST_OFFSET];
        host = uintptr_t(intptr_t(int32_t(intptr_t(host)) + getCValueSize(getClassType(cls))));
    }
    return value;
}

} // namespace QOR::FEC
