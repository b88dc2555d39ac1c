// The global initialisation function of each processor core, "__init" and the core number: the
// code that initialises objects of static storage whose value cannot be placed as data, and the
// registration with the run-time library ("__addDtor") of every static object with a
// destructor, through a destructor node that names the object and its destructor. Also the
// calls of the run-time library that all generated code makes through the contract's table.

#include "compiler/hcg/FunctionGenerator.h"
#include "compiler/hcg/RuntimeContract.h"
#include "compiler/hcg/SectionStamp.h"
#include "compiler/ici/CompilationUnit.h"
#include "compiler/tree/TypeElem.h"

#include <cstdio>
#include <stdexcept>

namespace QOR::HCG {

using IRI::SmallObject;
using IRI::TypeElem;

// Builds one initialisation function per processor core that needs one and appends to it while the
// unit's data is generated. The first request for a core creates its generator, whose constructor
// opens the function; the function then stays open between requests, so addDestroyGlobalVariable
// first returns to the current block. finishInitGlobalVariables closes them all and must come
// after the last addition. Run-time calls go through callRuntime, which checks them against the
// contract's table and has the callee declared external once per unit.
void HighCodeGenerator::InitGeneratorDelete::operator()(FunctionGenerator *generator) const {
    delete generator;
}

// A space outside the range of cores falls back to core 0: with two cores, space 5 gives 0, and so
// does a negative one, which becomes huge as size_t. Creating the generator adds a function to the
// unit, so a core that is not asked for gets none.
FunctionGenerator &HighCodeGenerator::initGenerator(int space) {
    std::size_t core = std::size_t(space) < initGenerators_.size() ? std::size_t(space) : 0;
    if (initFunctionGenerators_.size() < initGenerators_.size())
        initFunctionGenerators_.resize(initGenerators_.size());
    if (initFunctionGenerators_[core] == nullptr)
        initFunctionGenerators_[core].reset(new FunctionGenerator(this, true, int(core)));
    return *initFunctionGenerators_[core];
}

void HighCodeGenerator::addInitGlobalVariable(ICI::Variable *variable, SmallObject *object,
                                              NodeIterator definition, TypeElem *type,
                                              SmallObject *constructor, TypeElem *referenceType,
                                              ICI::Variable *temporary, bool flag) {
    initGenerator(spaceOf(type, true))
        .addInitGlobalVariable(variable, object, definition, type, constructor, referenceType,
                               temporary, flag);
}

void HighCodeGenerator::addDestroyGlobalVariable(ICI::Variable *variable, SmallObject *object,
                                                 NodeIterator definition, TypeElem *type,
                                                 SmallObject *destructor) {
    initGenerator(spaceOf(type, true))
        .addDestroyGlobalVariable(variable, object, definition, type, destructor);
}

void HighCodeGenerator::finishInitGlobalVariables() {
    for (auto &generator : initFunctionGenerators_)
        if (generator != nullptr)
            generator->finishInitGlobalVariable();
}

// The first use of a name declares it and later uses return early, so the platform data of the
// first call is what gets recorded.
void HighCodeGenerator::addRuntimeExternal(RuntimeName name, int platformData) {
    const RuntimeEntry &entry = runtimeEntry(name);
    if (!runtimeExternals_.insert(entry.name).second)
        return;
    unit_->addExternRefs(ICI::ExternalReference(entry.name, entry.kind != rkData, platformData));
}

// The entry must be a function and the argument count must match the table, otherwise this throws
// before anything is emitted. A zero result type means no result, and register 0 is returned.
// dbgInsert comes before dbgEscape, so the call itself still joins the location of the open debug
// variables.
Reg FunctionGenerator::callRuntime(RuntimeName name, const ICI::ParamList &arguments,
                                   int platformData, Type resultType, NodeIterator position) {
    const RuntimeEntry &entry = runtimeEntry(name);
    if (entry.kind != rkFunction || entry.arguments != int(arguments.size()))
        throw std::logic_error(std::string("a call of ") + entry.name +
                               " that the run-time contract does not describe");
    highCodeGenerator->addRuntimeExternal(name, platformData);
    Reg result = resultType != 0 ? newRegister() : 0;
    dbgInsert(gen().callLabel(resultType, result, exprs().installLabel(entry.name, nullptr),
                              arguments, nodePosition(position), 1, 0),
              false);
    dbgEscape();
    return result;
}

// The order matters: newBlock and newRegister work on the function's flow graph, so the function
// has to exist first, and the entry instruction goes to the block made current just before it.
void FunctionGenerator::startInitGlobalVariable(int core) {
    char name[32];
    // The table's name for this entry serves as a format that takes the core number.
    std::snprintf(name, sizeof name, runtimeEntry(rtInit).name, core);
    MMF::Arena &unitArena = unit().getArena();
    function = new (unitArena) ICI::Function(unitArena, name, ICI::fbLocal, gen());
    unit().addNewFunction(function);
    function->setFuncLabel(exprs().installLabel(name, nullptr));
    function->setCallingConvention(1);
    function->setInit(true);
    updatePlatformData(function);
    function->setPlatformData(encodePlatformData(core, false));

    ICI::Block *body = newBlock();
    setCurrentBlock(body, NodeIterator(), false, true);
    function->getCFG()->addEdge(function->getCFG()->getStartBlock(), body, ICI::edgeNormal);
    framePointer = newRegister();
    entryPoint = gen().entry(framePointer, ICI::ParamList(), 0, 0);
    entryBlock = body;
}

void FunctionGenerator::finishInitGlobalVariable() {
    // Moves the insertion point back to the end of the open block, without a jump and without
    // listing the block again, before the return is added.
    setCurrentBlock(currentBlock, NodeIterator(), false, false);
    gen().makeReturn(0, 0, 0, 0);
    function->getCFG()->addEdge(currentBlock, function->getCFG()->getEndBlock(), ICI::edgeNormal);
    setCurrentBlock(nullptr, NodeIterator(), false, true);
}

// Lays out a static node, then emits a call that hands the node's address to the library. The
// plain form has room for three pointers, the array form for four pointers and two words; with
// 8-byte pointers and 4-byte words that makes 24 and 40 bytes.
void FunctionGenerator::addDestroyGlobalVariable(ICI::Variable *variable, SmallObject *object,
                                                 NodeIterator position, TypeElem *type,
                                                 SmallObject *destructor) {
    setCurrentBlock(currentBlock, NodeIterator(), false, false);
    int count = 1;
    TypeElem *element = type;
    bool array = false;
    // Flattens nested arrays: T a[2][3] gives a count of 6 and the element type T, so the node
    // needs a single count.
    while (element != nullptr && tt().NUM(element, true) == IRI::TT_ARRAY) {
        array = true;
        count *= tt().SIZ(element);
        element = tt().nextCode(element, true, true);
    }
    int space = types().getMemSpec(element);
    TypeHelper::Placement pointer = types().getPlacement(tt().addPtr(element), space);
    TypeElem *unsignedType = types().fundamental(IRI::TP_UINT);
    TypeHelper::Placement word = types().getPlacement(unsignedType, space);
    TypeHelper::TypeSpec wordSpec = types().getTypeSpec(unsignedType, space);

    const char *identifier = object != nullptr ? tt().getObIdent(object) : nullptr;
    std::string name = unit().createNewLabel() + "__nodedtor__" +
                       (identifier != nullptr ? std::string(identifier) : variable->getName());
    Result address = getFunMembAddress(destructor, 0, NodeIterator(), true, true);
    std::string dtorLabel = exprs().getLabel(address.getConstant());

    MMF::Arena &unitArena = unit().getArena();
    std::vector<ICI::InitElement> elements;
    ICI::Variable *node;
    if (!array) {
        node = new (unitArena)
            ICI::Variable(unitArena, name, ICI::vbStatic, 3 * pointer.size, pointer.alignment);
        elements.emplace_back("0", 10, 0, ICI::ikReference, variable->getName(), true);
        elements.emplace_back("0", 10, 0, ICI::ikReference, dtorLabel, true);
    } else {
        node = new (unitArena)
            ICI::Variable(unitArena, name, ICI::vbStatic, 4 * pointer.size + 2 * word.size,
                          word.alignment > pointer.alignment ? word.alignment : pointer.alignment);
        // The first slot is zero here, where the plain form holds the object's address; the
        // array's address comes fourth, followed by the count and the size of one element.
        elements.emplace_back("0", 10, 0, ICI::ikData);
        elements.emplace_back("0", 10, 0, ICI::ikReference, dtorLabel, true);
        elements.emplace_back("0", 10, 0, ICI::ikData);
        elements.emplace_back("0", 10, 0, ICI::ikReference, variable->getName(), true);
        elements.emplace_back(std::to_string(count), wordSpec.type, wordSpec.spec, ICI::ikData);
        elements.emplace_back(std::to_string(types().getPlacement(element, space).size),
                              wordSpec.type, wordSpec.spec, ICI::ikData);
    }
    node->setInit(elements);
    node->setRegister(false);
    node->setPlatformData(encodePlatformData(space, false));
    unit().globalVarTable()->newVariable(node);
    updatePlatformData(node);

    Reg nodeAddress = convertLValue2Poinetr(
        Result(Result::RegOffset{}, 0, exprs().installLabel(name.c_str(), nullptr), pointerSpec()),
        position, 0);
    ICI::ParamList arguments;
    arguments.emplace_back(10, nodeAddress);
    callRuntime(rtAddDtor, arguments, space, 0, position);
}

} // namespace QOR::HCG
