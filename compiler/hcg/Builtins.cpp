// The builtins the generator expands in place of a call: the two walks over a variable argument
// list, upwards (__builtin_va_arg) and downwards (__builtin_va_arg_rev). Both take the address
// of the argument pointer and a null pointer of the wanted type, step the pointer past the
// argument and answer the argument's address. Also the expressions that lean on the run-time
// library's records: typeid, throw, a data member reached through a pointer to member, the
// address of a qualified member taken as a pointer to member, and the image a pointer-to-member
// object is initialised from.

#include "compiler/base/kernel/Unavailable.h"
#include "compiler/hcg/FunctionGenerator.h"
#include "compiler/ici/ProcessorSpecific.h"
#include "compiler/tree/BlockTables.h"
#include "compiler/tree/ConstValues.h"

#include <stdexcept>

namespace QOR::HCG {

using IRI::SmallObject;
using IRI::TypeElem;

namespace {

// The first two written arguments of a call node: the holders after the callee, or the holders
// of an argument LIST.
std::pair<NodeIterator, NodeIterator> firstTwoArguments(NodeIterator call) {
    NodeIterator holder = call.getRight().getRight();
    if (isNode(holder) && isNode(holder.getDown()) && holder.getDown().tag() == IRI::N_LIST)
        holder = holder.getDown().getRight();
    NodeIterator first = isNode(holder) ? holder.getDown() : NodeIterator();
    NodeIterator next = isNode(holder) ? holder.getRight() : NodeIterator();
    NodeIterator second = isNode(next) ? next.getDown() : NodeIterator();
    return {first, second};
}

} // namespace

FunctionGenerator::VaArgument FunctionGenerator::startVaArgument(NodeIterator node) {
    auto [pointerArgument, typeArgument] = firstTwoArguments(node);
    if (!isNode(pointerArgument) || !isNode(typeArgument))
        throw std::logic_error("a variable-argument builtin without its two arguments");
    VaArgument a;
    a.pointerAddress = evaluate(pointerArgument, edValue).getRegister();
    a.wanted = tt().nextCode(tt().skipRefs(typeArgument.type()), true, true);
    int space = types().getMemSpec(a.wanted);
    a.byAddress = passedByAddress(tt(), a.wanted);
    TypeElem *slotType = a.byAddress ? static_cast<TypeElem *>(tt().addPtr(a.wanted)) : a.wanted;
    a.slot = types().getPlacement(slotType, space);
    return a;
}

Result FunctionGenerator::finishVaArgument(const VaArgument &a, Reg argument) {
    if (a.byAddress)
        return Result(Result::RegOffset{}, argument, createExpr(0), pointerSpec());
    return Result(Result::Register{}, argument, pointerSpec());
}

Result FunctionGenerator::evaluateBuiltinVaArg(NodeIterator node, SmallObject *) {
    VaArgument a = startVaArgument(node);
    Expr at = nodePosition(node);
    int step = 0;
    int slot = 0;
    highCodeGenerator->processor().paramOffset(a.slot.size, 0, a.slot.alignment, step, slot);
    Reg current = newRegister();
    dbgInsert(
        gen().loadRegOffset(0, 10, current, 10, a.pointerAddress, createExpr(0), at, false, 0),
        false);
    Reg stepReg = loadConstant(pointerSpec(), createExpr(unsigned(step)), node);
    Reg next = newRegister();
    dbgInsert(gen().add(10, next, current, stepReg, at, 0), false);
    dbgInsert(gen().storeRegOffset(0, 10, next, 10, a.pointerAddress, createExpr(0), at, false, 0),
              false);
    return finishVaArgument(a, current);
}

Result FunctionGenerator::evaluateBuiltinVaArgRev(NodeIterator node, SmallObject *) {
    VaArgument a = startVaArgument(node);
    Expr at = nodePosition(node);
    Reg current = newRegister();
    dbgInsert(
        gen().loadRegOffset(0, 10, current, 10, a.pointerAddress, createExpr(0), at, false, 0),
        false);
    Reg one = loadConstant(TypeHelper::TypeSpec{1, 0}, createExpr(1), node);
    if (a.slot.size == 2) {
        // A two-word argument starts on the even word below the highest unread one.
        Reg q = newRegister();
        dbgInsert(gen().convert(0, 1, q, current, 10, at, 0), false);
        Reg less = newRegister();
        dbgInsert(gen().sub(1, less, q, one, at, 0), false);
        Reg half = newRegister();
        dbgInsert(gen().LSR(1, half, less, 1, one, at, 0), false);
        Reg even = newRegister();
        dbgInsert(gen().LSL(1, even, half, 1, one, at, 0), false);
        current = newRegister();
        dbgInsert(gen().convert(0, 10, current, even, 1, at, 0), false);
    }
    Reg next = newRegister();
    dbgInsert(gen().sub(10, next, current, one, at, 0), false);
    dbgInsert(gen().storeRegOffset(0, 10, next, 10, a.pointerAddress, createExpr(0), at, false, 0),
              false);
    return finishVaArgument(a, current);
}

Result FunctionGenerator::evaluateTypeid(NodeIterator node) {
    TypeElem *type = node.semanticType();
    NodeIterator operand = node.first();
    bool dynamic = operand.tag() != IRI::N_TYPEID && type != nullptr &&
                   tt().NUM(type, true) == IRI::TT_CLASS && tt().isPolymorphicClass(tt().OBJ(type));
    if (dynamic) {
        // The run time answers the record of the dynamic type from the object's table pointer,
        // or 0 for a null object.
        SmallObject *cls = tt().getClassReal(tt().OBJ(type));
        IRI::ClassRepresentation *repr = tt().giveRepr(cls != nullptr ? cls : tt().OBJ(type));
        // The class layout places the table pointer of every polymorphic class first.
        if (repr == nullptr || repr->vtablePointerOffset < 0)
            notAvailable("typeid of an object whose table pointer the class layout has not placed");
        Expr at = nodePosition(node);
        Reg object = evaluate(operand, edValue).getRegister();
        TypeHelper::TypeSpec so = types().getRValueTypeSpec(operand.type(), 0);
        ICI::Block *present = nullptr;
        ICI::Block *call = nullptr;
        branchOnNotNull(so, object, present, call, node, at);
        Reg table = newRegister();
        int offset = repr->vtablePointerOffset / types().getCharBit(0);
        dbgInsert(gen().loadRegOffset(so.spec, so.type, table, 10, object,
                                      createExpr(unsigned(offset)), at, false, 0),
                  false);
        dbgInsert(gen().copy(so.type, object, table, at, 0), false);
        setCurrentBlock(call, node, true, true);
        TypeHelper::TypeSpec sr = types().getRValueTypeSpec(node.type(), 0);
        ICI::ParamList arguments;
        arguments.emplace_back(so.type, object);
        Reg result = callRuntime(rtTypeid, arguments, 0, sr.type, node);
        return Result(Result::Register{}, result, sr);
    }
    ICI::Variable *record = highCodeGenerator->addTypeInfo(type);
    return Result(Result::RegOffset{}, 0, exprs().installLabel(record->getName().c_str(), nullptr),
                  types().getRValueTypeSpec(node.type(), 0));
}

Result FunctionGenerator::evaluateThrow(NodeIterator node) {
    NodeIterator operand = node.first();
    if (!isNode(operand)) {
        generateRethrow(node);
        return Result();
    }
    Expr at = nodePosition(node);
    Reg value = evaluate(operand, edValue).getRegister();
    TypeElem *type = tt().skipRefs(operand.type());
    int space = types().getMemSpec(type);
    TypeElem *sizeType = types().fundamental(IRI::TP_UINT);
    Reg size = loadConstant(types().getTypeSpec(sizeType, space),
                            createExpr(unsigned(types().getPlacement(type, space).size)), node);
    ICI::ParamList sizeArgument;
    sizeArgument.emplace_back(types().getTypeSpec(sizeType, space).type, size);
    Reg object = callRuntime(rtAllocateThrownObject, sizeArgument,
                             int(encodePlatformData(space, false)), 10, node);
    if (passedByAddress(tt(), type)) {
        callCopyCtor(type, node.semanticObject(), node, object, value, nullptr);
    } else {
        TypeHelper::TypeSpec s = types().getTypeSpec(type, space);
        dbgInsert(
            gen().storeRegOffset(s.spec, s.type, value, 10, object, createExpr(0), at, false, 0),
            false);
    }
    ICI::Variable *record = highCodeGenerator->addCatchType(type);
    Reg catchInfo =
        loadConstant(pointerSpec(), exprs().installLabel(record->getName().c_str(), nullptr), node);
    Reg destructor = 0;
    if (SmallObject *d = types().destructable(type, nullptr);
        d != nullptr && tt().NUM(type, true) == IRI::TT_CLASS)
        destructor =
            convertResult(getFunMembAddress(d, 0, NodeIterator(), true, true), node, edValue)
                .getRegister();
    else
        destructor = loadConstant(pointerSpec(), createExpr(0), node);
    ICI::ParamList arguments;
    arguments.emplace_back(10, catchInfo);
    arguments.emplace_back(10, destructor);
    callRuntime(rtThrowObject, arguments, 0, 0, node);
    return Result();
}

void FunctionGenerator::generateRethrow(NodeIterator position) {
    ICI::ParamList arguments;
    arguments.emplace_back(10, loadConstant(pointerSpec(), createExpr(0), position));
    arguments.emplace_back(10, loadConstant(pointerSpec(), createExpr(0), position));
    callRuntime(rtThrowObject, arguments, 0, 0, position);
}

Result FunctionGenerator::evaluatePtrMemb(NodeIterator node, TempVariable *temporary) {
    Reg object = evaluate(node.first(), EvaluateDirection(edValue, temporary)).getRegister();
    NodeIterator member = node.second();
    Reg record = evaluate(member, edValue).getRegister();
    TypeElem *pointerType = tt().skipRefs(member.type());
    TypeElem *pointee = pointerType != nullptr ? tt().nextCode(pointerType, true, true) : nullptr;
    if (pointee != nullptr && tt().grpFUNC(pointee))
        return Result();
    // The record's one word: the member's offset in the object.
    Reg offset = newRegister();
    dbgInsert(
        gen().loadRegOffset(0, 10, offset, 10, record, createExpr(0), nodePosition(node), false, 0),
        false);
    return Result(Result::RegReg{}, object, offset, types().getRValueTypeSpec(node.type(), 0));
}

Reg FunctionGenerator::memberPointerAddress(NodeIterator node) {
    NodeIterator name = node.first();
    SmallObject *member = name.third().semanticObject();
    // The record is that of the pointer's own class, the member's (&Derived::m of a base's m
    // points into the base), not the class that qualifies the name.
    TypeElem *type = tt().skipRefs(node.type());
    SmallObject *cls = type != nullptr ? tt().OBJ(type) : nullptr;
    if (cls == nullptr)
        cls = name.second().semanticObject();
    ICI::Variable *record = highCodeGenerator->addPtrMemb(cls, member, type);
    Result label(Result::RegOffset{}, 0, exprs().installLabel(record->getName().c_str(), nullptr),
                 0, 0);
    return convertLValue2Poinetr(label, node, 0);
}

bool FunctionGenerator::memberPointerImage(NodeIterator position, NodeIterator initialiser,
                                           TypeElem *type, Reg destination) {
    ICI::Variable *image = nullptr;
    if (isNode(initialiser)) {
        NodeIterator cell = initialiser.getUp();
        auto *value =
            isNode(cell) ? static_cast<IRI::general_type_str *>(cell.semantic()) : nullptr;
        if (value == nullptr)
            return false;
        // The value names the class and the member; without a member it is the null pointer.
        auto *cls = reinterpret_cast<SmallObject *>(value->words[1]);
        auto *member = reinterpret_cast<SmallObject *>(value->words[2]);
        image = value->words[0] == IRI::CT_PTRMEMB && cls != nullptr && member != nullptr
                    ? highCodeGenerator->addPtrMemb(cls, member, type)
                    : highCodeGenerator->addNullPtrMemb(type);
    } else {
        image = highCodeGenerator->addNullPtrMemb(type);
    }
    copyImage(image, isNode(initialiser) ? initialiser : position, type, destination);
    return true;
}

} // namespace QOR::HCG
