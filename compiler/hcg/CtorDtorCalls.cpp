// Calls of constructors and destructors on an object whose address is in a register: the
// object as the first argument, the hidden flag that constructors and destructors of classes
// with virtual bases take (1 for a complete object, 0 for a base subobject), then the written
// arguments. A value-initialised object is zero-filled first, and a trivial constructor is then
// not called at all.

#include "compiler/hcg/FunctionGenerator.h"

#include "compiler/tree/TypeElem.h"

namespace QOR::HCG {

using IRI::SmallObject;
using IRI::TypeElem;

namespace {

// The type in which the object's address is passed: the member function's object parameter,
// or, for a function that builds its class result in place, a pointer to that result.
TypeElem *objectArgumentType(AllTTT &t, SmallObject *callee, TypeElem *result) {
    IRI::BlockTables *block = t.getBlock(callee);
    SmallObject *self = block != nullptr ? t.giveObjectByNum(0, block) : nullptr;
    if (t.getObMode(callee) == IRI::ObFunMemb && self != nullptr)
        return t.getType(self);
    SmallObject *owner = t.getMembOwner(callee);
    if (owner != nullptr && t.getObMode(owner) == IRI::ObClass)
        return t.addPtr(IRI::getClassType(owner));
    return t.addPtr(result);
}

} // namespace

void FunctionGenerator::callCtorDtor(Ctor ctor, NodeIterator position, Reg object,
                                     NodeIterator arguments, int limit, bool noCopy,
                                     unsigned second, TempVariable *temporary) {
    SmallObject *callee = ctor.object;
    if (ctor.valueInit && generateClassValueInit(position, callee, object))
        return;
    TypeElem *type = tt().getType(callee);
    MMF::Arena scratch(highCodeGenerator->chunkPool());
    CallArguments list(scratch);
    list.push_back(CallArgument{objectArgumentType(tt(), callee, returnTypeOf(type)), nullptr,
                                object, nullptr});
    if (isSecondParamCtorDtor(callee)) {
        TypeElem *flagType = types().fundamental(IRI::TP_UINT);
        Reg flag = loadConstant(typeSpecOf(flagType), createExpr(second), position);
        list.push_back(CallArgument{flagType, nullptr, flag, nullptr});
    }
    if (isNode(arguments))
        calculateCallArguments(arguments.getUp(), type, list, limit, noCopy, 0);
    Result address = getFunMembAddress(callee, 0, NodeIterator(), false, false);
    if (address.kind() == Result::kEmpty) {
        // A free function building its class result in the object: called by its label.
        std::string label = highCodeGenerator->mangler().mangle(callee);
        address = Result(Result::Constant{}, exprs().installLabel(label.c_str(), nullptr),
                         typeSpecOf(tt().addPtr(type)));
    }
    callFunction(address, position, nullptr, list, uint16_t(types().getCallConvention(type)),
                 temporary, callee);
}

} // namespace QOR::HCG
