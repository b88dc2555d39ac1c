// Adjustor stubs of virtual-table slots: a stub moves the incoming this to the class that
// declares the overrider (by a constant or through the word that holds the complete object's
// address), calls the overrider with the stub's own parameters passed on, and moves a returned
// pointer to the class the overridden function promised. The driver generates every stub the
// virtual tables named, and the vector and subobject forms of destructors, after all functions.

#include "compiler/hcg/FunctionGenerator.h"

#include "compiler/hcg/SectionStamp.h"
#include "compiler/ici/CompilationUnit.h"
#include "compiler/tree/BaseDerived.h"
#include "compiler/tree/TypeElem.h"

#include <cstdio>

namespace QOR::HCG {

using IRI::SmallObject;
using IRI::TypeElem;

void HighCodeGenerator::generatrStub() {
    for (std::size_t i = 0; i < stubs_.size(); ++i) {
        FunctionGenerator generator(this, false, 0);
        generator.generateStub(stubs_[i]);
    }
    for (std::size_t i = 0; i < vectorDtors_.size(); ++i) {
        FunctionGenerator generator(this, false, 0);
        generator.generateVectorDtor(vectorDtors_.at(i).first);
    }
    for (std::size_t i = 0; i < subobjectDtors_.size(); ++i) {
        FunctionGenerator generator(this, false, 0);
        generator.generateVectorDtor(subobjectDtors_.at(i).first, false);
    }
}

Reg FunctionGenerator::adjustThroughPath(Reg value, IRI::BDHashElem *path, NodeIterator position) {
    if (path == nullptr)
        return value;
    Expr at = nodePosition(position);
    int charBit = types().getCharBit(0);
    int offset = path->staticOffset;
    if (path->vbPtrOffset != -1) {
        Reg base = newRegister();
        gen().loadRegOffset(0, 10, base, 10, value,
                            createExpr(unsigned(path->vbPtrOffset / charBit)), at, false, 0);
        value = base;
        offset = path->nonVirtualOffset;
    }
    if (offset != -1 && offset != 0) {
        Reg amount = newRegister();
        gen().loadConst(0, 10, amount, createExpr(unsigned(offset / charBit)), at, 0);
        Reg moved = newRegister();
        gen().add(10, moved, value, amount, at, 0);
        value = moved;
    }
    return value;
}

void FunctionGenerator::generateStub(const HighCodeGenerator::StubInfo &info) {
    stub = &info;
    SmallObject *target = info.function;
    functionObject = target;
    TypeElem *type = tt().getType(target);
    Mangler &mangler = highCodeGenerator->mangler();
    std::string name = mangler.mangle(target);
    char suffix[64];
    if (info.virtualBase == -1)
        std::snprintf(suffix, sizeof suffix, "__stub%d", info.delta);
    else
        std::snprintf(suffix, sizeof suffix, "__vstub%d__", info.virtualBase);
    name += suffix;
    if (info.virtualBase != -1)
        name += mangler.mangle(info.cls);

    MMF::Arena &unitArena = unit().getArena();
    function = new (unitArena) ICI::Function(unitArena, name, ICI::fbWeak, gen());
    function->setPlatformData(encodePlatformData(types().getMemSpec(type), false));
    unit().addNewFunction(function);
    function->setFuncLabel(exprs().installLabel(name.c_str(), nullptr));
    unsigned short convention = uint16_t(types().getCallConvention(type));
    function->setCallingConvention(convention);
    function->setStub(true);
    updatePlatformData(function);

    auto *definitionNode = static_cast<IRI::Node *>(tt().getObBackRef(target));
    NodeIterator definition(definitionNode);
    openEntryBlock(definition);
    createFunctionParameters(definition);
    Expr at = nodePosition(definition);

    // What the target returns in a register: nothing for a destructor or a value built in the
    // caller's slot.
    TypeElem *returned = returnTypeOf(type);
    bool destructor =
        tt().getObMode(target) == IRI::ObFunMemb && int(tt().getFunMembCtorDtor(target)) == 2;
    if (returned == nullptr || destructor || tt().NUM(returned, true) == IRI::TT_CLASS ||
        tt().NUM(returned, true) == IRI::TT_PTRMEMB)
        returned = types().fundamental(IRI::TP_VOID);
    else
        returned = types().integralPromotion(returned);
    Type resultType = types().getTypeSpec(returned, 0).type;
    Reg value = resultType != 0 ? newRegister() : 0;

    if (info.virtualBase != -1 || info.delta != 0) {
        ICI::Variable *self = getVariable(tt().giveObjectByNum(0, tt().getBlock(target)));
        Reg current = newRegister();
        gen().loadRegOffset(0, 10, current, 10, framePointer, self->getOffset(), at, false, 0);
        if (info.virtualBase == -1) {
            Reg delta = newRegister();
            gen().loadConst(0, 10, delta, createExpr(unsigned(info.delta)), at, 0);
            Reg moved = newRegister();
            gen().sub(10, moved, current, delta, at, 0);
            current = moved;
        } else {
            Reg full = newRegister();
            gen().loadRegOffset(0, 10, full, 10, current, createExpr(unsigned(info.virtualBase)),
                                at, false, 0);
            current = full;
            SmallObject *declaring = tt().getClassReal(tt().getMembOwner(target));
            SmallObject *cls = tt().getClassReal(info.cls);
            if (declaring != nullptr && declaring != cls)
                current =
                    adjustThroughPath(current, tt().findBaseDerived(declaring, cls), definition);
        }
        gen().storeRegOffset(0, 10, current, 10, framePointer, self->getOffset(), at, false, 0);
    }

    // The target gets the stub's own parameters, this as adjusted above: a call pushes its
    // arguments afresh above the stub's frame, where the target's frame finds them.
    ICI::ParamList forwarded;
    for (const auto &[variable, spec] : stubParameters) {
        Reg forwardedValue = newRegister();
        gen().loadRegOffset(spec.spec, spec.type, forwardedValue, 10, framePointer,
                            variable->getOffset(), at, false, 0);
        forwarded.emplace_back(spec.type, forwardedValue);
    }
    gen().callLabel(resultType, value,
                    exprs().installLabel(mangler.mangle(target).c_str(), nullptr), forwarded, at,
                    convention, 0);

    TypeElem *promised = returnTypeOf(type);
    if (info.returnType != nullptr && value != 0 && promised != nullptr) {
        TypeElem *from = tt().nextCode(promised, true, true);
        IRI::BDHashElem *path =
            from != nullptr && tt().NUM(from, true) == IRI::TT_CLASS &&
                    tt().NUM(info.returnType, true) == IRI::TT_CLASS
                ? tt().findBaseDerived(tt().OBJ(info.returnType), tt().OBJ(from))
                : nullptr;
        bool moves = path != nullptr && (path->vbPtrOffset != -1 ||
                                         (path->staticOffset != 0 && path->staticOffset != -1));
        if (moves && tt().NUM(promised, true) == IRI::TT_POINTER) {
            // A null result stays null.
            Reg zero = newRegister();
            gen().loadConst(0, 10, zero, createExpr(0), at, 0);
            Reg test = newRegister();
            gen().compareNE(10, test, value, zero, at, 0);
            ICI::Block *adjust = newBlock();
            ICI::Block *join = newBlock();
            branchOn(test, adjust, join, at);
            setCurrentBlock(adjust, definition, false, true);
            Reg moved = adjustThroughPath(value, path, definition);
            gen().copy(10, value, moved, at, 0);
            setCurrentBlock(join, definition, true, true);
        } else if (moves) {
            Reg moved = adjustThroughPath(value, path, definition);
            gen().copy(10, value, moved, at, 0);
        }
    }
    gen().makeReturn(resultType, value, at, 0);
    function->getCFG()->addEdge(currentBlock, function->getCFG()->getEndBlock(), ICI::edgeNormal);
}

} // namespace QOR::HCG
