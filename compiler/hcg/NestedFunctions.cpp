// Functions defined inside functions. An inner function is generated once, when it is first
// called or its address taken, on a generator of its own chained to the enclosing function's,
// and reaches the enclosing frames through its hidden outer frame pointer. Its address is the
// address of a stub object in the enclosing frame, which the run-time library sets up at the
// enclosing function's entry so that a call through it passes that frame pointer.

#include "compiler/hcg/FunctionGenerator.h"

#include "compiler/hcg/SectionStamp.h"
#include "compiler/ici/CompilationUnit.h"
#include "compiler/tree/TypeElem.h"

namespace QOR::HCG {

using IRI::SmallObject;
using IRI::TypeElem;

FunctionGenerator *FunctionGenerator::enclosingGenerator(SmallObject *inner) {
    SmallObject *outer = tt().getInnerFunctionOuter(inner);
    for (FunctionGenerator *g = this; g != nullptr; g = g->outerGenerator)
        if (g->functionObject == outer)
            return g;
    return this;
}

ICI::Function *FunctionGenerator::getInnerFunction(SmallObject *inner) {
    auto &functions = highCodeGenerator->functions();
    if (functions.contains(inner) && functions[inner] != nullptr)
        return functions[inner];
    FunctionGenerator *outer = enclosingGenerator(inner);
    FunctionGenerator generator(highCodeGenerator, false, 0);
    gen().pushParameters();
    generator.generateInnerFunction(inner, outer);
    gen().popParameters();
    return generator.function;
}

void FunctionGenerator::generateInnerFunction(SmallObject *inner, FunctionGenerator *outer) {
    functionObject = inner;
    outerGenerator = outer;
    TypeElem *type = tt().getType(inner);
    std::string name = unit().createNewLabel() + "__innerfunc__" + tt().getObIdent(inner);
    MMF::Arena &unitArena = unit().getArena();
    function = new (unitArena) ICI::Function(unitArena, name, ICI::fbLocal, gen());
    unit().addNewFunction(function);
    function->setFuncLabel(exprs().installLabel(name.c_str(), nullptr));
    function->setCallingConvention(uint16_t(types().getCallConvention(type)));
    updatePlatformData(function);
    function->setPlatformData(encodePlatformData(types().getMemSpec(type), false));
    highCodeGenerator->functions()[inner] = function;

    auto *definitionNode = static_cast<IRI::Node *>(tt().getObBackRef(inner));
    NodeIterator definition(definitionNode);
    if (inlineCaller == nullptr)
        addDebugEntry(inner, name);
    openEntryBlock(definition);
    NodeIterator body = definition.second();
    beginFullExpression();
    generateExceptionStartBlock(body);
    createFunctionParameters(definition);
    endFullExpression(definition, true);
    generateBlock(body, false, NodeIterator());
    if (currentBlock == nullptr)
        return;
    gen().makeReturn(0, 0, isNode(body) ? nodePosition(body.semanticNode()) : 0, 0);
    function->getCFG()->addEdge(currentBlock, function->getCFG()->getEndBlock(), ICI::edgeNormal);
}

Result FunctionGenerator::getInnerFunctionStub(SmallObject *inner, NodeIterator position) {
    FunctionGenerator *outer = enclosingGenerator(inner);
    auto found = outer->innerFunctionStubs.find(inner);
    Expr offset =
        found != outer->innerFunctionStubs.end()
            ? found->second
            : (outer->innerFunctionStubs[inner] = outer->generateInnerFunctionStub(inner));
    Reg frame = getOuterFunctionFP(outer->functionObject, position);
    if (outer != this)
        offset = exprs().installLocalOffset(outer->exprs().getLocalIndex(offset), outer->function);
    return Result(Result::RegOffset{}, frame, offset,
                  types().getRValueTypeSpec(tt().getType(inner), 0));
}

Expr FunctionGenerator::generateInnerFunctionStub(SmallObject *inner) {
    // The stub is set up at the beginning of the enclosing function, after the stubs before it.
    gen().pushParameters();
    gen().setParameters(function->getCFG()->getArena(), *entryBlock, std::next(entryPoint));
    TypeHelper::Placement p = types().getInnerFunctionStubPlacement(0);
    MMF::Arena &unitArena = unit().getArena();
    auto *stubObject =
        new (unitArena) ICI::Variable(unitArena, "", ICI::vbTemporary, p.size, p.alignment);
    stubObject->setRegister(false);
    int k = function->localVarTable()->newVariable(stubObject);
    Expr offset = exprs().installLocalOffset(k, nullptr);
    stubObject->setOffset(offset);

    Type pointer = types().getTypeSpec(tt().addPtr(types().fundamental(IRI::TP_VOID)), 0).type;
    ICI::ParamList arguments;
    arguments.emplace_back(pointer, convertLValue2Poinetr(Result(Result::RegOffset{}, framePointer,
                                                                 offset, pointerSpec()),
                                                          NodeIterator(), 0));
    arguments.emplace_back(pointer, framePointer);
    ICI::Function *target = getInnerFunction(inner);
    Reg address = newRegister();
    gen().loadConst(0, pointer, address, exprs().installLabel(target->getName().c_str(), nullptr),
                    0, 0);
    arguments.emplace_back(pointer, address);
    callRuntime(rtInitInnerFunctionStub, arguments, 0, 0, NodeIterator());
    // The next stub goes after this one, in the same entry block.
    entryPoint = std::prev(gen().getIter());
    gen().popParameters();
    return offset;
}

} // namespace QOR::HCG
