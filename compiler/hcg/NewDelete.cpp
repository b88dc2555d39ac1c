// New and delete expressions: the allocation call, the null test, the array count in front of
// the elements of a class with a destructor or of a block freed with its size, the construction
// of the object or of every element, and on delete the destruction (elements from the last to
// the first) and the deallocation call, which gets the size of the block when the chosen
// function takes one.

#include "compiler/base/kernel/Unavailable.h"
#include "compiler/hcg/FunctionGenerator.h"
#include "compiler/hcg/SectionStamp.h"
#include "compiler/tree/TypeElem.h"

#include <cstring>
#include <functional>
#include <stdexcept>

namespace QOR::HCG {

using IRI::SmallObject;
using IRI::TypeElem;

namespace {

// A deallocation function that takes the size of the block as its second parameter.
bool takesSize(AllTTT &t, TypeElem *functionType) {
    if (t.getNumPars(IRI::Btype(functionType)) != 2)
        return false;
    auto *size = static_cast<TypeElem *>(t.getParamType(functionType, 1));
    return size != nullptr && t.grpINTEGRAL(size);
}

// The number of characters of a string literal initialiser: its length word counts bytes, and a
// unit of a 16-bit literal takes two of them, of a wide or 32-bit literal four.
int literalUnits(NodeIterator literal) {
    const char *record = static_cast<const char *>(literal.semantic());
    uint32_t length = 0;
    if (record != nullptr)
        std::memcpy(&length, record, 4);
    int width = literal.tag() == IRI::N_STRING16                                      ? 2
                : literal.tag() == IRI::N_STRING32 || literal.tag() == IRI::N_WSTRING ? 4
                                                                                      : 1;
    return int(length) / width;
}

} // namespace

int FunctionGenerator::arrayCookieSize() const {
    TypeElem *size = types().fundamental(IRI::TP_UINT);
    return types().alignSize(types().getPlacement(size, types().getMemSpec(size)).size, 0);
}

void FunctionGenerator::appendDeallocationSize(SmallObject *function, CallArguments &arguments,
                                               const std::function<Reg()> &size) {
    TypeElem *type = tt().getType(function);
    if (arguments.size() != 1 || !takesSize(tt(), type))
        return;
    auto *sizeType = static_cast<TypeElem *>(tt().getParamType(type, 1));
    if (!size)
        throw std::logic_error("a deallocation function that takes a size, called without one");
    Reg value = size();
    arguments.push_back(CallArgument{sizeType, nullptr, value, nullptr});
}

Result FunctionGenerator::evaluateDelete(NodeIterator node) {
    bool array = node.tag() == IRI::N_DELETE_ARRAY || node.tag() == IRI::N_GLOBAL_DELETE_ARRAY;
    SmallObject *deallocation = node.reserveObject();
    // `delete 0` (warned as always 0) has no deallocation function: it frees nothing.
    if (deallocation == nullptr)
        return Result();
    TypeElem *functionType = tt().getType(deallocation);
    Expr at = nodePosition(node);
    MMF::Arena scratch(highCodeGenerator->chunkPool());
    CallArguments arguments(scratch);
    calculateCallArguments(node.getRight(), functionType, arguments, -1, false, 0);
    Reg pointer = arguments.front().value;

    ICI::Block *object = nullptr;
    ICI::Block *end = nullptr;
    branchOnNotNull(pointerSpec(), pointer, object, end, node, at);

    TypeElem *sizeType = types().fundamental(IRI::TP_UINT);
    TypeHelper::TypeSpec sizeSpec = typeSpecOf(sizeType);
    SmallObject *destructor = node.semanticObject();
    if (destructor != nullptr && tt().isTrivial(destructor))
        destructor = nullptr;
    TypeElem *pointee = tt().nextCode(tt().skipRefs(node.first().type()), true, true);
    std::function<Reg()> blockSize;

    // A block freed with its size keeps its count in front of the elements even when they need
    // no destructor: the count gives the size.
    bool cookied = array && (destructor != nullptr || takesSize(tt(), functionType));
    if (cookied) {
        int cookie = arrayCookieSize();
        Reg c = loadConstant(sizeSpec, createExpr(unsigned(cookie)), node);
        Reg start = newRegister();
        dbgInsert(gen().sub(10, start, pointer, c, at, 0), false);
        Reg count = newRegister();
        dbgInsert(gen().loadRegOffset(sizeSpec.spec, sizeSpec.type, count, 10, start, createExpr(0),
                                      at, false, 0),
                  false);
        // The count is that of the innermost elements, also for an array of arrays.
        TypeElem *leaf = tt().NUM(pointee, true) == IRI::TT_ARRAY
                             ? static_cast<TypeElem *>(tt().arrayTermType(pointee))
                             : pointee;
        Reg step = loadConstant(pointerSpec(), createExpr(unsigned(sizeOf(leaf))), node);
        Reg bytes = newRegister();
        dbgInsert(gen().mul(sizeSpec.type, bytes, step, count, at, 0), false);
        Reg offset = newRegister();
        dbgInsert(gen().convert(0, 10, offset, bytes, sizeSpec.type, at, 0), false);
        Reg none = 0;
        if (destructor != nullptr) {
            none = loadConstant(pointerSpec(), createExpr(0), node);
            getFunMembAddress(destructor, 0, NodeIterator(), true, false);
        }
        // The whole block, count included, for a deallocation function that takes its size.
        blockSize = [this, node, bytes, sizeSpec, cookie, at] {
            Reg elements = newRegister();
            dbgInsert(gen().convert(0, 10, elements, bytes, sizeSpec.type, at, 0), false);
            Reg c = loadConstant(pointerSpec(), createExpr(unsigned(cookie)), node);
            Reg total = newRegister();
            dbgInsert(gen().add(10, total, elements, c, at, 0), false);
            return total;
        };

        if (destructor != nullptr) {
            ICI::Block *head = newBlock();
            ICI::Block *body = newBlock();
            ICI::Block *exit = newBlock();
            setCurrentBlock(head, node, true, true);
            Reg more = newRegister();
            dbgInsert(gen().compareNE(10, more, offset, none, at, 0), false);
            branchOn(more, body, exit, at);
            setCurrentBlock(body, node, false, true);
            Reg lower = newRegister();
            dbgInsert(gen().sub(10, lower, offset, step, at, 0), false);
            dbgInsert(gen().copy(10, offset, lower, at, 0), false);
            Reg element = convertLValue2Poinetr(
                Result(Result::RegReg{}, pointer, offset, pointerSpec()), node, 0);
            callCtorDtor(Ctor(destructor, false), node, element, NodeIterator(), -1, false, 1,
                         nullptr);
            gen().jumpToLabel(head->getFirstLabel(), at, 0);
            function->getCFG()->addEdge(currentBlock, head, ICI::edgeNormal);
            setCurrentBlock(exit, node, false, true);
        }
        arguments.front().value = start;
    } else if (destructor != nullptr && tt().getStorage(destructor) == IRI::ST_VIRTUAL && !array) {
        // Destroyed and freed by the class's own destructor, through the virtual table; ::delete
        // adds bit value 4, which asks it to free with the global deallocation function.
        unsigned flag = node.tag() == IRI::N_GLOBAL_DELETE ? 7 : 3;
        Reg three = loadConstant(sizeSpec, createExpr(flag), node);
        arguments.push_back(CallArgument{sizeType, nullptr, three, nullptr});
        Result address = getFunMembAddress(destructor, pointer, node, true, false);
        callFunction(address, node, types().fundamental(IRI::TP_VOID), arguments,
                     uint16_t(types().getCallConvention(tt().getType(destructor))), nullptr,
                     nullptr);
        setCurrentBlock(end, node, true, true);
        return Result();
    } else if (destructor != nullptr) {
        callCtorDtor(Ctor(destructor, false), node, pointer, NodeIterator(), -1, false, 1, nullptr);
    }
    if (!array && pointee != nullptr)
        blockSize = [this, node, pointee] {
            return loadConstant(pointerSpec(), createExpr(unsigned(sizeOf(pointee))), node);
        };
    appendDeallocationSize(deallocation, arguments, blockSize);

    std::string label = highCodeGenerator->mangler().mangle(deallocation);
    Result callee(Result::Constant{}, exprs().installLabel(label.c_str(), nullptr),
                  typeSpecOf(tt().addPtr(functionType)));
    callFunction(callee, node, returnTypeOf(functionType), arguments,
                 uint16_t(types().getCallConvention(functionType)), nullptr, deallocation);
    setCurrentBlock(end, node, true, true);
    return Result();
}

Result FunctionGenerator::evaluateNew(NodeIterator node) {
    bool array = node.tag() == IRI::N_NEW_ARRAY || node.tag() == IRI::N_GLOBAL_NEW_ARRAY;
    SmallObject *allocation = node.reserveObject();
    TypeElem *functionType = tt().getType(allocation);
    auto trivialIsNone = [this](SmallObject *f) {
        return f != nullptr && tt().isTrivial(f) ? nullptr : f;
    };
    NodeIterator sizeHolder = node.getRight();
    SmallObject *constructor = trivialIsNone(node.semanticObject());
    SmallObject *destructor = trivialIsNone(sizeHolder.semanticObject());
    SmallObject *deallocation = sizeHolder.reserveObject();
    NodeIterator initHolder = sizeHolder.getRight();
    NodeIterator init = node.second();
    bool emptyParentheses = isNode(initHolder) && initHolder.reserve() != nullptr;
    bool withInit = constructor != nullptr || isNode(init) || emptyParentheses;
    int count = 0;
    if (isNode(init)) {
        if (!array)
            count = 1;
        else if (init.tag() == IRI::N_AGGREGATE)
            for (NodeIterator h = init.getRight(); isNode(h); h.right())
                ++count;
        else if (init.tag() == IRI::N_STRING || init.tag() == IRI::N_WSTRING ||
                 init.tag() == IRI::N_STRING16 || init.tag() == IRI::N_STRING32)
            count = literalUnits(init);
    }
    bool exceptions = highCodeGenerator->options().exceptions;
    bool handled = exceptions && (destructor != nullptr || deallocation != nullptr) &&
                   (constructor != nullptr || count >= 1);

    Expr at = nodePosition(node);
    MMF::Arena scratch(highCodeGenerator->chunkPool());
    CallArguments arguments(scratch);
    Reg elements = 0;
    Reg end = 0;
    TypeHelper::TypeSpec sizeSpec;
    int cookie = arrayCookieSize();
    // The count goes in front of the elements when their destructors need it, or when the
    // block is freed by a function that takes its size.
    bool cookied =
        array && (destructor != nullptr ||
                  (deallocation != nullptr && takesSize(tt(), tt().getType(deallocation))));
    if (array && (withInit || cookied)) {
        NodeIterator size = node.first();
        NodeIterator placement;
        if (size.tag() == IRI::N_LIST) {
            placement = size.getRight().getRight();
            size = size.getRight().getDown();
        }
        elements = evaluate(size.first(), edValue).getRegister();
        Reg each = evaluate(size.second(), edValue).getRegister();
        sizeSpec = typeSpecOf(size.type());
        end = newRegister();
        dbgInsert(gen().mul(sizeSpec.type, end, each, elements, at, 0), false);
        Reg total = end;
        if (cookied) {
            Reg c = loadConstant(sizeSpec, createExpr(unsigned(cookie)), node);
            total = newRegister();
            dbgInsert(gen().add(sizeSpec.type, total, end, c, at, 0), false);
        }
        arguments.push_back(CallArgument{size.type(), nullptr, total, nullptr});
        if (isNode(placement))
            calculateCallArguments(placement, functionType, arguments, -1, false, 1);
    } else {
        calculateCallArguments(sizeHolder, functionType, arguments, 1, true, 0);
    }

    std::string label = highCodeGenerator->mangler().mangle(allocation);
    Result callee(Result::Constant{}, exprs().installLabel(label.c_str(), nullptr),
                  typeSpecOf(tt().addPtr(functionType)));
    Result result =
        callFunction(callee, node, returnTypeOf(functionType), arguments,
                     uint16_t(types().getCallConvention(functionType)), nullptr, allocation);
    if (destructor == nullptr && !withInit && !cookied)
        return result;
    Reg pointer = result.getRegister();

    TypeHelper::TypeSpec nodeSpec = typeSpecOf(node.type());
    // With a count in front, the value is the elements' address on the constructing path and
    // stays the null pointer when the allocation gave none: one register holds it on both.
    Reg value = 0;
    if (cookied) {
        value = newRegister();
        dbgInsert(gen().copy(10, value, pointer, at, 0), false);
    }
    ICI::Block *initBlock = nullptr;
    ICI::Block *endBlock = nullptr;
    branchOnNotNull(nodeSpec, pointer, initBlock, endBlock, node, at);

    // A constructor that throws inside a handled expression: the handler destroys the elements
    // built so far, frees the block and throws on. Registers hold nothing when the run time
    // comes back to the try block, so what the handler needs lives in the frame: the allocation's
    // arguments (the block in place of the size) and the offset of the elements built so far.
    ICI::Variable *tryBlock = nullptr;
    ICI::Block *handler = nullptr;
    ICI::Variable *built = nullptr;
    std::vector<ICI::Variable *> saved;
    std::vector<TypeElem *> savedTypes;
    Reg allocated = arguments.empty() ? 0 : arguments.front().value;
    if (handled) {
        CallArguments kept = arguments;
        kept.front().type = returnTypeOf(functionType);
        kept.front().value = pointer;
        if (deallocation != nullptr)
            appendDeallocationSize(deallocation, kept, [&] { return allocated; });
        for (const CallArgument &argument : kept) {
            ICI::Variable *slot =
                addVariableFunction(argument.type, nullptr, true, ICI::vbTemporary);
            slot->setRegister(false);
            TypeHelper::TypeSpec s = typeSpecOf(argument.type);
            gen().storeRegOffset(s.spec, s.type, argument.value, 10, framePointer,
                                 slot->getOffset(), at, false, 0);
            saved.push_back(slot);
            savedTypes.push_back(argument.type);
        }
        if (array && destructor != nullptr) {
            built = addVariableFunction(tt().addPtr(types().fundamental(IRI::TP_VOID)), nullptr,
                                        true, ICI::vbTemporary);
            built->setRegister(false);
            Reg none = loadConstant(pointerSpec(), createExpr(0), node);
            gen().storeRegOffset(0, 10, none, 10, framePointer, built->getOffset(), at, false, 0);
        }
        ICI::Variable *catches = newCatchTypes("0", 0, {nullptr});
        tryBlock = generateExceptionTryEntry(node, catches, &handler, nullptr);
    }
    auto recordBuilt = [&](Reg offset) {
        if (built != nullptr)
            gen().storeRegOffset(0, 10, offset, 10, framePointer, built->getOffset(), at, false, 0);
    };

    Reg base = pointer;
    if (cookied) {
        dbgInsert(gen().storeRegOffset(sizeSpec.spec, sizeSpec.type, elements, 10, pointer, 0, at,
                                       false, 0),
                  false);
        base = convertLValue2Poinetr(
            Result(Result::RegOffset{}, pointer, createExpr(unsigned(cookie)), pointerSpec()), node,
            0);
        dbgInsert(gen().copy(10, value, base, at, 0), false);
        result = Result(Result::Register{}, value, result.typeSpec());
    }

    int space = types().getMemSpec(node.type());
    TypeElem *element = tt().nextCode(tt().skipRefs(node.type()), true, true);
    bool endedInEnd = false;
    if (array && withInit) {
        TypeElem *leaf = tt().NUM(element, true) == IRI::TT_ARRAY
                             ? static_cast<TypeElem *>(tt().arrayTermType(element))
                             : element;
        int elementSize = types().getPlacement(element, space).size;
        int leafSize = types().getPlacement(leaf, space).size;
        TypeHelper::TypeSpec leafSpec = types().getRValueTypeSpec(leaf, space);
        Reg offset = loadConstant(pointerSpec(), createExpr(0), node);
        Reg last = newRegister();
        dbgInsert(gen().convert(0, 10, last, end, sizeSpec.type, at, 0), false);
        auto advance = [&](Reg step) {
            Reg next = newRegister();
            dbgInsert(gen().add(10, next, offset, step, at, 0), false);
            dbgInsert(gen().copy(10, offset, next, at, 0), false);
        };
        if (count != 0 && built == nullptr) {
            generateInit(node, init, tt().addArray(element, count), Ctor(constructor, false),
                         Result(Result::RegReg{}, base, offset, leafSpec), -1, false, nullptr,
                         ICI::vbNone, nullptr, nullptr);
            advance(loadConstant(pointerSpec(), createExpr(unsigned(count * elementSize)), node));
        } else if (count != 0) {
            // Leaf by leaf, each counted as built once its constructor has returned.
            Reg leafStep = loadConstant(pointerSpec(), createExpr(unsigned(leafSize)), node);
            // A cell holds the element's initialiser and the constructor chosen for it; a cell
            // without an initialiser, or a row the list leaves out, is built by the default
            // constructor.
            std::function<void(NodeIterator, TypeElem *)> leaves = [&](NodeIterator cell,
                                                                       TypeElem *type) {
                NodeIterator item = isNode(cell) ? cell.getDown() : NodeIterator();
                if (tt().NUM(type, true) == IRI::TT_ARRAY) {
                    TypeElem *inner = tt().nextCode(type, true, true);
                    NodeIterator h = isNode(item) ? item.getRight() : NodeIterator();
                    for (int i = 0; i < int(tt().SIZ(type)); ++i) {
                        leaves(h, inner);
                        if (isNode(h))
                            h.right();
                    }
                    return;
                }
                IRI::Node *probe = cell;
                SmallObject *itemConstructor =
                    isNode(cell) ? tt().determineInPlaceCtor(&probe, type) : constructor;
                if (itemConstructor != nullptr && tt().isTrivial(itemConstructor))
                    itemConstructor = nullptr;
                if (itemConstructor == nullptr && !isNode(NodeIterator(probe)))
                    itemConstructor = constructor;
                NodeIterator position = isNode(item) ? item : node;
                bool valueInit = itemConstructor != nullptr && !isNode(NodeIterator(probe)) &&
                                 tt().getFunMembImplicit(itemConstructor);
                generateInit(position, NodeIterator(probe), type, Ctor(itemConstructor, valueInit),
                             Result(Result::RegReg{}, base, offset, leafSpec), 1, false, nullptr,
                             ICI::vbNone, nullptr, nullptr);
                advance(leafStep);
                recordBuilt(offset);
            };
            for (NodeIterator h = init.getRight(); isNode(h); h.right())
                leaves(h, element);
        }
        Reg step = loadConstant(pointerSpec(), createExpr(unsigned(leafSize)), node);
        ICI::Block *head = newBlock();
        ICI::Block *body = newBlock();
        ICI::Block *exit = handled ? newBlock() : endBlock;
        setCurrentBlock(head, node, true, true);
        Reg more = newRegister();
        dbgInsert(gen().compareNE(10, more, offset, last, at, 0), false);
        branchOn(more, body, exit, at);
        setCurrentBlock(body, node, false, true);
        generateInit(node, count != 0 ? NodeIterator() : init, leaf, Ctor(constructor, false),
                     Result(Result::RegReg{}, base, offset, leafSpec), -1, false, nullptr,
                     ICI::vbNone, nullptr, nullptr);
        advance(step);
        recordBuilt(offset);
        gen().jumpToLabel(head->getFirstLabel(), at, 0);
        function->getCFG()->addEdge(currentBlock, head, ICI::edgeNormal);
        if (handler != nullptr)
            function->getCFG()->addEdge(body, handler, ICI::edgeAbnormal);
        setCurrentBlock(exit, node, false, true);
        endedInEnd = exit == endBlock;
    } else if (withInit) {
        // Empty parentheses value-initialise: an object whose constructor is not user-written
        // is zeroed first, even when that constructor is trivial.
        SmallObject *chosen = node.semanticObject();
        SmallObject *valueInit =
            emptyParentheses && chosen != nullptr && tt().getFunMembImplicit(chosen) ? chosen
                                                                                     : nullptr;
        generateInit(node, init, element,
                     valueInit != nullptr ? Ctor(valueInit, true) : Ctor(constructor, false),
                     Result(Result::RegOffset{}, pointer, 0, types().getRValueTypeSpec(element, 0)),
                     -1, false, nullptr, ICI::vbNone, nullptr, nullptr);
    }
    if (handled) {
        removeTryBlock(node, tryBlock);
        gen().jumpToLabel(endBlock->getFirstLabel(), at, 0);
        function->getCFG()->addEdge(currentBlock, endBlock, ICI::edgeNormal);
        setCurrentBlock(handler, node, false, true);
        std::vector<Reg> values;
        for (std::size_t i = 0; i < saved.size(); ++i) {
            TypeHelper::TypeSpec s = typeSpecOf(savedTypes[i]);
            Reg value = newRegister();
            gen().loadRegOffset(s.spec, s.type, value, 10, framePointer, saved[i]->getOffset(), at,
                                false, 0);
            values.push_back(value);
        }
        if (built != nullptr) {
            // The elements whose constructors returned, from the last to the first.
            TypeElem *leaf = tt().NUM(element, true) == IRI::TT_ARRAY
                                 ? static_cast<TypeElem *>(tt().arrayTermType(element))
                                 : element;
            int leafSize = types().getPlacement(leaf, space).size;
            Reg offset = newRegister();
            gen().loadRegOffset(0, 10, offset, 10, framePointer, built->getOffset(), at, false, 0);
            Reg elements0 =
                convertLValue2Poinetr(Result(Result::RegOffset{}, values.front(),
                                             createExpr(unsigned(cookie)), pointerSpec()),
                                      node, 0);
            Reg step = loadConstant(pointerSpec(), createExpr(unsigned(leafSize)), node);
            Reg none = loadConstant(pointerSpec(), createExpr(0), node);
            ICI::Block *head = newBlock();
            ICI::Block *body = newBlock();
            ICI::Block *exit = newBlock();
            setCurrentBlock(head, node, true, true);
            Reg more = newRegister();
            gen().compareNE(10, more, offset, none, at, 0);
            branchOn(more, body, exit, at);
            setCurrentBlock(body, node, false, true);
            Reg previous = newRegister();
            gen().sub(10, previous, offset, step, at, 0);
            gen().copy(10, offset, previous, at, 0);
            Reg address = convertLValue2Poinetr(
                Result(Result::RegReg{}, elements0, offset, pointerSpec()), node, 0);
            callCtorDtor(Ctor(destructor, false), node, address, NodeIterator(), -1, false, 1,
                         nullptr);
            gen().jumpToLabel(head->getFirstLabel(), at, 0);
            function->getCFG()->addEdge(currentBlock, head, ICI::edgeNormal);
            setCurrentBlock(exit, node, false, true);
        }
        if (deallocation != nullptr) {
            TypeElem *type = tt().getType(deallocation);
            CallArguments undo(scratch);
            for (std::size_t i = 0; i < values.size(); ++i)
                undo.push_back(CallArgument{savedTypes[i], nullptr, values[i], nullptr});
            std::string name = highCodeGenerator->mangler().mangle(deallocation);
            Result freeing(Result::Constant{}, exprs().installLabel(name.c_str(), nullptr),
                           typeSpecOf(tt().addPtr(type)));
            callFunction(freeing, node, returnTypeOf(type), undo,
                         uint16_t(types().getCallConvention(type)), nullptr, deallocation);
        }
        callRuntime(rtExceptionCatched, ICI::ParamList(), 0, 0, node);
        ICI::ParamList rethrow;
        for (int i = 0; i < 2; ++i)
            rethrow.emplace_back(10, loadConstant(pointerSpec(), createExpr(0), node));
        callRuntime(rtThrowObject, rethrow, 0, 0, node);
        endedInEnd = false;
    }
    if (!endedInEnd)
        setCurrentBlock(endBlock, node, true, true);
    return result;
}

} // namespace QOR::HCG
