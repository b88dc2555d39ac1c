// Calls: the callee and the arguments of a call expression, the call instruction with its
// argument copies and its result, and the copy of one object into another.

#include "compiler/base/kernel/Unavailable.h"
#include "compiler/hcg/FunctionGenerator.h"
#include "compiler/ici/DebugInfo.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/TypeElem.h"
#include "compiler/tree/TypeQueries.h"

#include <cstring>

namespace QOR::HCG {

using IRI::SmallObject;
using IRI::TypeElem;
using CallArguments = FunctionGenerator::CallArguments;

namespace {

// The function type a callee expression of the given type calls: through a reference and
// through a pointer.
TypeElem *calledType(AllTTT &t, TypeElem *type) {
    if (type == nullptr)
        return nullptr;
    type = t.skipRefs(type);
    if (type != nullptr && t.NUM(type, true) == IRI::TT_POINTER)
        type = t.nextCode(type, true, true);
    return type;
}

bool isFunctionType(AllTTT &t, TypeElem *type) {
    return type != nullptr && t.NUM(type, true) == IRI::TT_FUNC;
}

bool isFunctionKind(int kind) {
    return kind == IRI::ObFun || kind == IRI::ObFunMemb || kind == IRI::ObFunConv;
}

bool isReference(AllTTT &t, TypeElem *type) {
    IRI::TypeTag tag = t.NUM(type, true);
    return tag == IRI::TT_REFERENCE || tag == IRI::TT_RREFERENCE;
}

int ctorDtorCode(AllTTT &t, SmallObject *function) {
    return function != nullptr && t.getObMode(function) == IRI::ObFunMemb
               ? int(t.getFunMembCtorDtor(function))
               : 0;
}

} // namespace

bool passedByAddress(AllTTT &t, TypeElem *type) {
    if (type == nullptr)
        return false;
    IRI::TypeTag tag = t.NUM(type, true);
    return tag == IRI::TT_CLASS || tag == IRI::TT_PTRMEMB ||
           (tag == IRI::TT_FUND && IRI::grpCOMPLEX(IRI::Btype(type)));
}

TypeElem *objectParameterType(AllTTT &t, SmallObject *function) {
    IRI::BlockTables *block = t.getBlock(function);
    SmallObject *self = block != nullptr ? t.giveObjectByNum(0, block) : nullptr;
    if (self != nullptr)
        return t.getType(self);
    return t.addPtr(IRI::getClassType(t.getMembOwner(function)));
}

Result FunctionGenerator::virtualFunctionAddress(SmallObject *function, Reg object,
                                                 NodeIterator position) {
    SmallObject *owner = tt().getMembOwner(function);
    SmallObject *cls = owner != nullptr ? tt().getClassReal(owner) : nullptr;
    if (cls == nullptr)
        cls = owner;
    IRI::ClassRepresentation *repr = cls != nullptr ? tt().giveRepr(cls) : nullptr;
    // The class layout places the table pointer of every polymorphic class before generation.
    if (repr == nullptr || repr->vtablePointerOffset < 0)
        notAvailable(
            "virtual calls through a virtual-table pointer the class layout has not placed");
    TypeElem *classType = IRI::getClassType(cls);
    int charBit = types().getCharBit(types().getMemSpec(classType));
    Expr at = nodePosition(position);
    TypeElem *voidPointer = tt().addPtr(types().fundamental(IRI::TP_VOID));
    TypeHelper::TypeSpec v = typeSpecOf(voidPointer);
    Reg table = newRegister();
    gen().loadRegOffset(v.spec, v.type, table, 10, object,
                        createExpr(unsigned(repr->vtablePointerOffset / charBit)), at, false, 0);
    TypeElem *pointer = tt().addPtr(tt().getType(function));
    TypeHelper::TypeSpec p = typeSpecOf(pointer);
    int slot = int(tt().getIndexVT(function)) *
               types().getPlacement(pointer, types().getMemSpec(pointer)).size;
    Reg address = newRegister();
    gen().loadRegOffset(p.spec, p.type, address, 10, table, createExpr(unsigned(slot)), at, false,
                        0);
    return Result(Result::Register{}, address, p);
}

Result FunctionGenerator::memberFunctionAddress(NodeIterator memberPointer, Reg &object,
                                                NodeIterator node) {
    // The record: the virtual-table pointer's offset in the object (-2 for a function that is
    // not virtual), the slot offset or the function's address in the next word, and the
    // adjustment of the object pointer in the third.
    Reg record = evaluate(memberPointer, edValue).getRegister();
    TypeHelper::TypeSpec word = pointerSpec();
    int pointerSize = types().getPlacement(tt().addPtr(types().fundamental(IRI::TP_VOID)), 0).size;
    Expr at = nodePosition(node);
    auto field = [&](int index) {
        Reg value = newRegister();
        dbgInsert(gen().loadRegOffset(word.spec, word.type, value, 10, record,
                                      createExpr(unsigned(index * pointerSize)), at, false, 0),
                  false);
        return value;
    };
    Reg adjustment = field(2);
    Reg adjusted = newRegister();
    gen().add(word.type, adjusted, object, adjustment, at, 0);
    Reg tableOffset = field(0);
    Reg notVirtual = newRegister();
    gen().loadConst(word.spec, word.type, notVirtual, exprs().installNumber("-2"), at, 0);
    Reg test = newRegister();
    gen().compareNE(word.type, test, tableOffset, notVirtual, at, 0);
    ICI::Block *throughTable = newBlock();
    ICI::Block *direct = newBlock();
    ICI::Block *join = newBlock();
    branchOn(test, throughTable, direct, at);

    // The virtual-table pointer lies in the part of the object that the adjusted pointer
    // points to, the class that declares the function.
    Reg address = newRegister();
    setCurrentBlock(throughTable, NodeIterator(), false, true);
    Reg table = newRegister();
    gen().loadRegReg(word.spec, word.type, table, 10, adjusted, 10, tableOffset, at, false, 0);
    Reg slot = field(1);
    gen().loadRegReg(word.spec, word.type, address, 10, table, 10, slot, at, false, 0);
    setCurrentBlock(join, node, true, false);

    setCurrentBlock(direct, NodeIterator(), false, true);
    dbgInsert(gen().loadRegOffset(word.spec, word.type, address, 10, record,
                                  createExpr(unsigned(pointerSize)), at, false, 0),
              false);
    setCurrentBlock(join, node, true, true);
    object = adjusted;
    return Result(Result::Register{}, address, word);
}

Result FunctionGenerator::evaluateCall(NodeIterator node, EvaluateDirection direction) {
    MMF::Arena scratch(highCodeGenerator->chunkPool());
    CallArguments arguments(scratch);
    Result callee;
    NodeIterator calleeNode = node.first();
    NodeIterator objectExpression;
    NodeIterator memberPointer;
    SmallObject *object = nullptr;
    SmallObject *qualifier = nullptr;
    TypeElem *type = calledType(tt(), calleeNode.type());

    if (!isFunctionType(tt(), type)) {
        object = node.semanticObject();
        type = object != nullptr ? tt().getType(object) : nullptr;
        objectExpression = calleeNode;
    } else {
        if (node.semantic() != nullptr)
            objectExpression = node.semanticNode();
        switch (calleeNode.tag()) {
        case IRI::N_QUAL_NAME:
            object = calleeNode.third().semanticObject();
            qualifier = calleeNode.second().semanticObject();
            break;
        case IRI::N_DOT_STAR:
        case IRI::N_ARROW_STAR:
            objectExpression = calleeNode.first();
            memberPointer = calleeNode.second();
            break;
        default:
            if (calleeNode.tag() == IRI::N_DATA_REF && calleeNode.semanticObject() != nullptr &&
                isFunctionKind(int(tt().getObMode(calleeNode.semanticObject())))) {
                object = calleeNode.semanticObject();
                break;
            }
            callee = evaluate(calleeNode, edValue);
            break;
        }
    }

    int kind = object != nullptr ? int(tt().getObMode(object)) : 0;
    if (kind == IRI::ObFun && tt().getMembOwner(object) == nullptr &&
        tt().getFunLink(IRI::Btype(type)) == IRI::LK_C) {
        Result builtin;
        if (checkBuiltinFunction(node, object, &builtin))
            return builtin;
    }

    int ctorDtor = kind == IRI::ObFunMemb ? ctorDtorCode(tt(), object) : 0;
    TypeElem *returnType = ctorDtor != 0 ? types().fundamental(IRI::TP_VOID) : returnTypeOf(type);
    bool trivial = kind == IRI::ObFunMemb && tt().isTrivial(object);
    bool isVirtual = object != nullptr && tt().getStorage(object) == IRI::ST_VIRTUAL;

    if (!trivial && (kind == IRI::ObFun || ((kind == IRI::ObFunConv || kind == IRI::ObFunMemb) &&
                                            (!isVirtual || qualifier != nullptr)))) {
        std::string label = tt().isInnerFunction(object)
                                ? getInnerFunction(object)->getName()
                                : highCodeGenerator->mangler().mangle(object);
        callee = Result(Result::Constant{}, exprs().installLabel(label.c_str(), nullptr),
                        typeSpecOf(tt().addPtr(type)));
    }

    if (isNode(objectExpression)) {
        if (object != nullptr && tt().getStorage(object) == IRI::ST_STATIC) {
            evaluate(objectExpression, edNothing);
        } else {
            // An object of class type (the left operand of an operator the class overloads) is
            // passed by its address, so that the function works on the object and not on a copy.
            TypeElem *objectType = objectExpression.type();
            Reg self = 0;
            TempVariable objectTemporary;
            if (tt().NUM(objectType, true) == IRI::TT_CLASS) {
                self = convertLValue2Poinetr(
                    evaluate(objectExpression, EvaluateDirection(edLocation, &objectTemporary)),
                    objectExpression, 0);
                objectType = tt().addPtr(objectType);
            } else {
                self = evaluate(objectExpression, edValue).getRegister();
            }
            arguments.push_back(CallArgument{objectType, nullptr, self, nullptr});
        }
    }

    if (isNode(memberPointer) && !arguments.empty())
        callee = memberFunctionAddress(memberPointer, arguments[0].value, node);
    // A destructor that takes the hidden flag takes it through the virtual table too: an explicit
    // call destroys the complete object and frees nothing (the table's slot is the destructor a
    // delete-expression calls with 3).
    bool destructorFlag = kind == IRI::ObFunMemb && ctorDtor == 2 && isSecondParamCtorDtor(object);
    // A call through the virtual table calls whichever overrider the object's table holds: it
    // has no callee the generator could expand in place.
    SmallObject *called = object;
    if (!trivial && callee.kind() == Result::kEmpty) {
        callee = virtualFunctionAddress(object, arguments.empty() ? 0 : arguments[0].value, node);
        kind = 0;
        called = nullptr;
    }

    // The hidden return slot, or the extra argument of a constructor or a destructor.
    TempVariable local;
    if (direction.target() != nullptr)
        local = *direction.target();
    std::size_t returnSlot = SIZE_MAX;
    bool completeObjectFlag = destructorFlag;
    if (returnType != nullptr && passedByAddress(tt(), returnType)) {
        returnSlot = arguments.size();
        arguments.push_back(CallArgument{tt().addPtr(returnType), nullptr, 0, nullptr});
    } else if (kind == IRI::ObFunMemb && ctorDtor == 1) {
        if (isNode(objectExpression)) {
            if (virtualFlagVariable != nullptr && functionObject != nullptr &&
                tt().getObMode(functionObject) == IRI::ObFunMemb &&
                tt().getFunMembNoCtorInits(functionObject)) {
                TypeElem *flagType = types().fundamental(IRI::TP_UINT);
                TypeHelper::TypeSpec s = types().getTypeSpec(flagType, 0);
                Reg flag = newRegister();
                dbgInsert(gen().loadRegOffset(s.spec, s.type, flag, 10, framePointer,
                                              virtualFlagVariable->getOffset(), nodePosition(node),
                                              false, 0),
                          true);
                arguments.push_back(CallArgument{flagType, nullptr, flag, nullptr});
            }
        } else {
            TypeElem *objectType = objectParameterType(tt(), object);
            if (local.variable == nullptr)
                local = addTemporaryVariable(IRI::getClassType(tt().getMembOwner(object)),
                                             ICI::vbNone, NodeIterator());
            Reg address = convertLValue2Poinetr(getTemporaryAddress(&local), node, 0);
            arguments.push_back(CallArgument{objectType, nullptr, address, nullptr});
            // A temporary is a complete object: it builds its own virtual bases.
            completeObjectFlag = isSecondParamCtorDtor(object);
        }
    }
    if (completeObjectFlag) {
        TypeElem *flagType = types().fundamental(IRI::TP_UINT);
        Reg one = loadConstant(types().getTypeSpec(flagType, 0), createExpr(1), node);
        arguments.push_back(CallArgument{flagType, nullptr, one, nullptr});
    }

    calculateCallArguments(NodeIterator(node.getRight().getRight()), type, arguments, -1, false, 0);

    if (returnSlot != SIZE_MAX) {
        if (local.variable == nullptr)
            local = addTemporaryVariable(returnType, ICI::vbNone, NodeIterator());
        arguments[returnSlot].value = convertLValue2Poinetr(getTemporaryAddress(&local), node, 0);
    }
    // An implicit constructor called without arguments value-initialises its object first.
    const std::size_t implicitArguments = ctorDtor == 1 && completeObjectFlag ? 2 : 1;
    if (kind == IRI::ObFunMemb && ctorDtor == 1 && arguments.size() == implicitArguments &&
        tt().getFunMembImplicit(object))
        generateClassValueInit(node, object, arguments[0].value);

    Result value;
    if (trivial) {
        if (tt().getNumPars(object) != 0 && ctorDtor != 2 && arguments.size() >= 2)
            callCopyCtor(IRI::getClassType(tt().getMembOwner(object)), nullptr, node,
                         arguments[0].value, arguments[1].value, &local);
    } else {
        auto convention = uint16_t(types().getCallConvention(type));
        value = callFunction(callee, node, returnType, arguments, convention, &local, called);
    }
    if (local.variable != nullptr)
        return getTemporaryAddress(&local);
    return value;
}

bool FunctionGenerator::checkBuiltinFunction(NodeIterator node, SmallObject *function,
                                             Result *result) {
    const char *name = tt().getObIdent(function);
    if (name == nullptr || tt().getNumPars(function) != 1 || !tt().getEllipsis(function))
        return false;
    if (std::strcmp(name, "__builtin_va_arg") == 0) {
        *result = evaluateBuiltinVaArg(node, function);
        return true;
    }
    if (std::strcmp(name, "__builtin_va_arg_rev") == 0) {
        *result = evaluateBuiltinVaArgRev(node, function);
        return true;
    }
    return false;
}

void FunctionGenerator::calculateCallArguments(NodeIterator holder, TypeElem *functionType,
                                               CallArguments &arguments, int limit, bool noCopy,
                                               int index) {
    int count = tt().getNumPars(IRI::Btype(functionType));
    bool ellipsis = tt().getEllipsis(IRI::Btype(functionType));
    if (count == 0 && !ellipsis)
        return;
    arguments.reserve(arguments.size() + std::size_t(count) + (ellipsis ? 10 : 0));
    if (isNode(holder) && isNode(holder.getDown()) && holder.getDown().tag() == IRI::N_LIST) {
        holder = holder.getDown().getRight();
        limit = -1;
    }
    for (; isNode(holder) && (limit == -1 || index < limit) && isNode(holder.getDown());
         holder.right(), ++index) {
        NodeIterator expression = holder.getDown();
        TypeElem *type =
            index < count
                ? static_cast<TypeElem *>(tt().getParamType(IRI::Btype(functionType), index))
                : tt().skipRefs(expression.type());
        IRI::TypeTag tag = tt().NUM(type, true);
        if (tag == IRI::TT_FUND || tag == IRI::TT_ENUM)
            type = types().integralPromotion(type);

        CallArgument argument{type, nullptr, 0, nullptr};
        if (isReference(tt(), type)) {
            argument.value = convertLValue2Poinetr(evaluate(expression, edLocation), expression, 0);
        } else if (expression.tag() == IRI::N_AGGREGATE) {
            // Built in a temporary of its own, whose address is passed without a copy.
            TempVariable temporary = addTemporaryVariable(type, ICI::vbNone, NodeIterator());
            argument.value = initTemporaryAggregate(expression, &temporary);
            argument.storage = temporary.variable;
            // Its initialisation registers a destructible temporary already; one that it did
            // not is entered here.
            bool registered = false;
            for (const TempVariable &t : fullExpression.destroyAtEnd)
                registered = registered || t.variable == temporary.variable;
            if (highCodeGenerator->options().exceptions && temporary.index != -1 && !registered)
                generateExceptionAddObject(fullExpression.objectTable, temporary.index,
                                           types().destructable(type, nullptr), argument.value,
                                           expression);
        } else {
            // A class argument can come back as the location of a temporary (the result of a
            // user conversion); the copy into the parameter reads from its address.
            Result value = evaluate(expression, edValue);
            argument.value = passedByAddress(tt(), type) && value.isLocation()
                                 ? convertLValue2Poinetr(value, expression, 0)
                                 : value.getRegister();
        }
        if (!noCopy) {
            SmallObject *copy = holder.reserveObject();
            argument.copyConstructor = copy != nullptr && !tt().isTrivial(copy) ? copy : nullptr;
        }
        arguments.push_back(argument);
    }
}

Result FunctionGenerator::callFunction(Result callee, NodeIterator position, TypeElem *returnType,
                                       const CallArguments &arguments, unsigned short convention,
                                       TempVariable *resultTemporary, SmallObject *object) {
    ICI::ParamList parameters;
    if (object != nullptr && tt().isInnerFunction(object)) {
        Reg outer = getOuterFunctionFP(tt().getInnerFunctionOuter(object), position);
        Type pointer = typeSpecOf(tt().addPtr(types().fundamental(IRI::TP_VOID))).type;
        // Twice: the second is the filler word of the inner function's parameters.
        parameters.emplace_back(pointer, outer);
        parameters.emplace_back(pointer, outer);
    }
    bool exceptions = highCodeGenerator->options().exceptions;
    // Argument copies are entered in the object table above the objects registered so far, so
    // the count the run time reads covers only constructed objects.
    int registered = int(fullExpression.destroyAtEnd.size());
    for (const CallArgument &argument : arguments) {
        if (!passedByAddress(tt(), argument.type)) {
            parameters.emplace_back(typeSpecOf(argument.type).type, argument.value);
            continue;
        }
        // The register type of the address (a complex type's rvalue type is its own).
        TypeHelper::TypeSpec s = types().getRValueTypeSpec(
            isComplex(argument.type) ? static_cast<TypeElem *>(tt().addPtr(argument.type))
                                     : argument.type,
            0);
        if (argument.storage != nullptr) {
            parameters.emplace_back(s.type, argument.value);
            continue;
        }
        // A class argument is copied into a temporary of the caller whose address is passed.
        TempVariable copy = addTemporaryVariable(argument.type, ICI::vbNone, NodeIterator());
        if (exceptions && copy.index != -1)
            copy.index = fullExpression.temporaries.back().index = registered++;
        Reg address = convertLValue2Poinetr(frameLocation(copy.variable, s, position), position, 0);
        callCopyCtor(argument.type, argument.copyConstructor, position, address, argument.value,
                     nullptr);
        parameters.emplace_back(s.type, address);
        if (exceptions && copy.index != -1)
            generateExceptionAddObject(fullExpression.objectTable, copy.index,
                                       types().destructable(argument.type, nullptr), address,
                                       position);
    }

    TypeElem *declared = returnType != nullptr ? returnType : types().fundamental(IRI::TP_VOID);
    TypeElem *callType = declared;
    if (passedByAddress(tt(), declared))
        callType = types().fundamental(IRI::TP_VOID);
    else if (IRI::TypeTag tag = tt().NUM(declared, true);
             tag == IRI::TT_FUND || tag == IRI::TT_ENUM)
        callType = types().integralPromotion(declared);
    TypeHelper::TypeSpec callSpec = typeSpecOf(callType);
    Reg result = tt().classVOID(callType) ? 0 : newRegister();

    if (object != nullptr && rateInline(object)) {
        ICI::Block *continuation = newBlock();
        ICI::CFG *cfg = function->getCFG();
        int firstNew = cfg->blocksCount() + 1;
        {
            FunctionGenerator expansion(highCodeGenerator, false, 0);
            expansion.generateInline(object, this, parameters, result, continuation);
        }
        // The blocks of the expansion belong to the caller's full expression and lexical blocks
        // as the caller's own blocks do; the locals' log already holds them.
        for (int i = firstNew; i <= cfg->blocksCount(); ++i) {
            ICI::Block *block = cfg->getBlockByNum(i);
            fullExpression.blocks.push_back(block);
            for (auto &entry : trueConstants)
                entry.second->blocks.push_back(block);
            for (ICI::DebugLexicalBlock *lexical : lexicalBlocks)
                lexical->blocks.push_back(block->getFirstLabel());
        }
        setCurrentBlock(continuation, position, false, true);
    } else {
        // A called function is used: the driver generates it or declares it as an external.
        if (object != nullptr && !highCodeGenerator->functions().contains(object))
            highCodeGenerator->functions()[object] = nullptr;
        Expr at = nodePosition(position);
        if (callee.kind() == Result::kConstant) {
            dbgInsert(gen().callLabel(callSpec.type, result, callee.getConstant(), parameters, at,
                                      convention, 0),
                      false);
            dbgEscape();
        } else if (callee.kind() == Result::kRegister) {
            dbgInsert(gen().callReg(callSpec.type, result, callee.getRegister(), parameters, at,
                                    convention, 0),
                      false);
            dbgEscape();
        }
    }

    // The argument copies die before the result is registered, which then takes their place in
    // the object table.
    for (const CallArgument &argument : arguments)
        if (passedByAddress(tt(), argument.type) &&
            (argument.storage == nullptr || tt().NUM(argument.type, true) == IRI::TT_PTRMEMB))
            removeTemporaryVariable(position, nullptr);
    if (resultTemporary != nullptr && resultTemporary->type != nullptr)
        addTemporaryToDestroy(resultTemporary, position);

    TypeHelper::TypeSpec resultSpec = callSpec;
    if (result != 0 && !tt().eqTypesTTT(callType, declared)) {
        TypeHelper::TypeSpec s = typeSpecOf(declared);
        if (s.type == callSpec.type || s.spec == callSpec.spec) {
            result = convertValue(result, callSpec, s, position);
            resultSpec = s;
        }
    }
    if (isReference(tt(), declared))
        return Result(Result::RegOffset{}, result, 0,
                      types().getRValueTypeSpec(tt().skipRefs(declared), 0));
    return Result(Result::Register{}, result, resultSpec);
}

void FunctionGenerator::callCopyCtor(TypeElem *type, SmallObject *copyConstructor,
                                     NodeIterator position, Reg destination, Reg source,
                                     TempVariable *temporary) {
    if (copyConstructor != nullptr && !tt().isTrivial(copyConstructor)) {
        MMF::Arena scratch(highCodeGenerator->chunkPool());
        CallArguments arguments(scratch);
        // The object parameter is the block's first object; the function type lists only the
        // declared parameter, the source.
        TypeElem *ctorType = tt().getType(copyConstructor);
        arguments.push_back(CallArgument{objectParameterType(tt(), copyConstructor), nullptr,
                                         destination, nullptr});
        if (isSecondParamCtorDtor(copyConstructor)) {
            TypeElem *flagType = types().fundamental(IRI::TP_UINT);
            Reg one = loadConstant(types().getTypeSpec(flagType, 0), createExpr(1), position);
            arguments.push_back(CallArgument{flagType, nullptr, one, nullptr});
        }
        TypeElem *sourceType = tt().getNumPars(IRI::Btype(ctorType)) > 0
                                   ? static_cast<TypeElem *>(tt().getParamType(ctorType, 0))
                                   : tt().addRef(type);
        arguments.push_back(CallArgument{sourceType, nullptr, source, nullptr});
        Result callee = getFunMembAddress(copyConstructor, 0, NodeIterator(), false, false);
        callFunction(callee, position, nullptr, arguments,
                     uint16_t(types().getCallConvention(ctorType)), temporary, copyConstructor);
        return;
    }
    int size = copySize(type);
    if (size != 0)
        dbgInsert(gen().memoryCopy(destination, source, createExpr(unsigned(size)),
                                   nodePosition(position), 0),
                  false);
    if (temporary != nullptr && temporary->type != nullptr)
        addTemporaryToDestroy(temporary, position);
}

} // namespace QOR::HCG
