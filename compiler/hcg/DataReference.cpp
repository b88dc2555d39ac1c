// Uses of named objects: where a variable, parameter, constant, function or enumerator lives as
// seen from the function being generated (its frame, an enclosing function's frame, the unit's
// data, or outside the unit) and the result that stands for it.

#include "compiler/hcg/FunctionGenerator.h"

#include "compiler/hcg/DebugGenerator.h"
#include "compiler/hcg/Mangler.h"
#include "compiler/ici/CompilationUnit.h"

namespace QOR::HCG {

using IRI::SmallObject;
using IRI::TypeElem;

namespace {

// How the slot of an object of type t is read: aggregates by their address, a class,
// pointer-to-member or complex parameter (in a frame) through the address it was passed by.
TypeElem *adjustLocationType(AllTTT &t, TypeElem *type, bool parameter) {
    IRI::TypeTag tag = t.NUM(type, true);
    if (parameter && passedByAddress(t, type))
        return t.addRef(type);
    switch (tag) {
    case IRI::TT_CLASS:
    case IRI::TT_PTRMEMB:
        return t.addPtr(type);
    case IRI::TT_ARRAY:
        return t.addPtr(t.nextCode(type, true, true));
    default:
        return type;
    }
}

bool isReference(AllTTT &t, TypeElem *type) {
    IRI::TypeTag tag = t.NUM(type, true);
    return tag == IRI::TT_REFERENCE || tag == IRI::TT_RREFERENCE;
}

} // namespace

Result FunctionGenerator::evaluateDataRef(NodeIterator node, EvaluateDirection direction) {
    if (EvaluateDirectionE(direction) == edNothing)
        return Result();
    SmallObject *object = node.semanticObject();
    if (object == nullptr)
        return Result();
    int kind = int(tt().getObMode(object));
    TypeElem *type = tt().getType(object);
    bool isStatic = tt().getStorage(object) == IRI::ST_STATIC;

    // A location of the adjusted type, read through the slot when that holds a reference.
    auto location = [&](Reg base, Expr offset, TypeElem *t) {
        Result r(Result::RegOffset{}, base, offset, typeSpecOf(t));
        if (isReference(tt(), t))
            r = dereferenceResult(r, node);
        return convertResult(r, node, direction);
    };

    if (kind == IRI::ObVar || kind == IRI::ObFormPar || (kind == IRI::ObVarMemb && isStatic)) {
        bool parameter = kind == IRI::ObFormPar;
        if (ICI::Variable *start = variableArrayStart(object)) {
            Reg address = newRegister();
            gen().loadRegOffset(pointerSpec().spec, pointerSpec().type, address, 10, framePointer,
                                start->getOffset(), nodePosition(node), false, 0);
            return location(address, 0, type);
        }
        if (ICI::Variable *v = getVariable(object)) {
            TypeElem *t = adjustLocationType(tt(), type, parameter);
            if (isStatic)
                return location(0, exprs().installLabel(v->getName().c_str(), nullptr), t);
            Reg base = 0;
            Expr offset = 0;
            frameAddress(v, node, base, offset);
            return location(base, offset, t);
        }
        std::string label;
        auto &globals = highCodeGenerator->variables();
        if (globals.contains(object) && globals[object] != nullptr) {
            label = globals[object]->getName();
        } else {
            if (!globals.contains(object)) {
                for (FunctionGenerator *g = outerGenerator; g != nullptr; g = g->outerGenerator) {
                    ICI::Variable *v = g->getVariable(object);
                    if (v == nullptr)
                        continue;
                    TypeElem *t = adjustLocationType(tt(), type, parameter);
                    if (isStatic)
                        return location(0, exprs().installLabel(v->getName().c_str(), nullptr), t);
                    Reg frame = getOuterFunctionFP(g->functionObject, node);
                    Expr slot = exprs().installLocalOffset(g->exprs().getLocalIndex(v->getOffset()),
                                                           g->function);
                    checkAddressOfVariable(slot);
                    return location(frame, slot, t);
                }
                globals[object] = nullptr;
            }
            label = highCodeGenerator->mangler().mangle(object);
        }
        return location(0, exprs().installLabel(label.c_str(), nullptr),
                        adjustLocationType(tt(), type, false));
    }

    if (kind == IRI::ObCnst) {
        Expr value = exprs().installNumber(tt().getCnstValueString(object).c_str());
        if (EvaluateDirectionE(direction) == edValue)
            return convertResult(Result(Result::Constant{}, value, typeSpecOf(type)), node,
                                 EvaluateDirection(edValue));
        int storage = int(tt().getStorage(object));
        if (storage == IRI::ST_AUTO || storage == IRI::ST_REGISTER) {
            ICI::Variable *v = getVariable(object);
            if (v == nullptr)
                v = placeConstant(object, type, value);
            return Result(Result::RegOffset{}, framePointer, v->getOffset(), typeSpecOf(type));
        }
        ICI::Variable *v = getVariable(object);
        auto &globals = highCodeGenerator->variables();
        if (v == nullptr && globals.contains(object))
            v = globals[object];
        if (v == nullptr)
            v = placeGlobalConstant(object, type);
        return Result(Result::RegOffset{}, 0, exprs().installLabel(v->getName().c_str(), nullptr),
                      typeSpecOf(type));
    }

    if (kind == IRI::ObFun || kind == IRI::ObFunMemb) {
        if (tt().isInnerFunction(object))
            return convertResult(getInnerFunctionStub(object, node), node, direction);
        if (!highCodeGenerator->functions().contains(object))
            highCodeGenerator->functions()[object] = nullptr;
        std::string name = highCodeGenerator->mangler().mangle(object);
        return convertResult(Result(Result::Constant{}, exprs().installLabel(name.c_str(), nullptr),
                                    typeSpecOf(tt().addPtr(type))),
                             node, direction);
    }

    if (kind == IRI::ObEnumConst) {
        DebugGenerator *debug = highCodeGenerator->debugGenerator();
        if (debug != nullptr && inlineCaller == nullptr)
            debug->addObject(tt().OBJ(tt().getEnumConstType(object)));
        Expr value = exprs().installNumber(tt().getEnumConstValueString(object).c_str());
        return convertResult(Result(Result::Constant{}, value, types().getRValueTypeSpec(type, 0)),
                             node, direction);
    }
    return Result();
}

} // namespace QOR::HCG
