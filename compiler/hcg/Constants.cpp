// Literals and constants: integer, floating, character and string literals and sizeof as
// results; memory for named constants when their address is first needed; function
// addresses; and constant images copied into objects (an initialiser's static image, a class's
// value-initialisation pattern).

#include "compiler/hcg/FunctionGenerator.h"

#include "compiler/hcg/Mangler.h"
#include "compiler/hcg/SectionStamp.h"
#include "compiler/hcg/StaticInit.h"
#include "compiler/ici/CompilationUnit.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace QOR::HCG {

using IRI::SmallObject;
using IRI::TypeElem;

namespace {

// The literal's value record: a 32-bit length, then the units.
struct LiteralRecord {
    uint32_t length = 0;
    const unsigned char *units = nullptr;
};

LiteralRecord literalRecord(NodeIterator node) {
    LiteralRecord r;
    const auto *record = static_cast<const unsigned char *>(node.semantic());
    if (record != nullptr) {
        std::memcpy(&r.length, record, 4);
        r.units = record + 4;
    }
    return r;
}

// The value cut to the width and signedness of a placement.
long long cutToPlacement(unsigned long long value, const TypeHelper::Placement &p) {
    int bits = p.bitSize;
    if (bits <= 0 || bits >= 64)
        return static_cast<long long>(value);
    unsigned long long mask = (1ull << bits) - 1;
    value &= mask;
    if (p.isSigned && (value >> (bits - 1)) != 0)
        value |= ~mask;
    return static_cast<long long>(value);
}

} // namespace

Result FunctionGenerator::evaluateConstant(NodeIterator node) {
    TypeHelper::TypeSpec ts = types().getTypeSpec(tt().skipRefs(node.type()), 0);
    const auto *text = static_cast<const char *>(node.semantic());
    // A literal the front end made without text (int(), a value-initialised scalar) is 0.
    if (node.tag() == IRI::N_NULLPTR || text == nullptr)
        return Result(Result::Constant{}, exprs().installNumber("0"), ts);
    std::string digits(text);
    digits.erase(std::remove_if(digits.begin(), digits.end(), remover_chars("uUlL")), digits.end());
    return Result(Result::Constant{}, exprs().installNumber(digits.c_str()), ts);
}

Result FunctionGenerator::evaluateCharConstant(NodeIterator node) {
    TypeElem *t = tt().skipRefs(node.type());
    TypeHelper::TypeSpec ts = typeSpecOf(t);
    LiteralRecord r = literalRecord(node);
    long long value = 0;
    if (r.units != nullptr && r.length > 0) {
        switch (node.tag()) {
        case IRI::N_CHARACTER:
            value = static_cast<signed char>(r.units[0]);
            break;
        default: {
            // The wide forms hold the character's code in their units (one 32-bit unit for
            // wchar_t and char32_t, one 16-bit unit for char16_t); the value is that code in the
            // literal's own type, as the front end computes it for a case label.
            std::size_t width = node.tag() == IRI::N_CHAR16 ? 2 : 4;
            unsigned long long code = 0;
            for (std::size_t i = 0; i < width && i < r.length; ++i)
                code |= static_cast<unsigned long long>(r.units[i]) << (8 * i);
            value = cutToPlacement(code, types().getPlacement(t, types().getMemSpec(t)));
            break;
        }
        }
    }
    return Result(Result::Constant{}, exprs().installNumber(std::to_string(value).c_str()), ts);
}

Result FunctionGenerator::evaluateSizeof(NodeIterator node) {
    auto size = static_cast<int>(reinterpret_cast<intptr_t>(node.reserve()));
    if (node.tag() == IRI::N_SIZEOF && size == -1) {
        // A variable-length array type: its operand is run and its size computed.
        NodeIterator operand = node.first();
        if (operand.tag() != IRI::N_TYPEID)
            evaluate(operand, edNothing);
        return Result(Result::Register{}, variableSize(tt().skipRefs(operand.type()), node),
                      typeSpecOf(tt().skipRefs(node.type())));
    }
    return Result(Result::Constant{}, createExpr(unsigned(size)),
                  typeSpecOf(tt().skipRefs(node.type())));
}

Result FunctionGenerator::evaluateStringConstant(NodeIterator node) {
    int space = functionSpace();
    ICI::Variable *variable = highCodeGenerator->createStringVariable(node, space);
    TypeElem *element = tt().nextCode(tt().skipRefs(node.type()), true, true);
    TypeHelper::TypeSpec ts = types().getTypeSpec(tt().addPtr(element), 0);
    return Result(Result::RegOffset{}, 0,
                  exprs().installLabel(variable->getName().c_str(), nullptr), ts);
}

void FunctionGenerator::declareConstant(SmallObject *object) {
    auto *record = MMF::newObjectParam<TrueConstant>(*arena, *arena);
    record->block = currentBlock;
    ICI::InstructionList &list = currentBlock->instructionList();
    record->position = list.empty() ? list.end() : std::prev(list.end());
    record->blocks.push_back(currentBlock);
    trueConstants[object] = record;
}

ICI::Variable *FunctionGenerator::placeConstant(SmallObject *object, TypeElem *type, Expr value) {
    auto found = trueConstants.find(object);
    TrueConstant *record = found != trueConstants.end() ? found->second : nullptr;
    ICI::Variable *variable = addVariableFunction(type, tt().getObIdent(object), true, ICI::vbNone);
    enterLocal(object, variable);
    if (record == nullptr)
        return variable;
    trueConstants.erase(found);
    for (ICI::Block *block : record->blocks)
        variable->addDefinedBlock(block->getFirstLabel());
    gen().pushParameters();
    ICI::InstructionList &list = record->block->instructionList();
    ICI::InstIterator after =
        record->position == list.end() ? list.begin() : std::next(record->position);
    gen().setParameters(function->getCFG()->getArena(), *record->block, after);
    TypeHelper::TypeSpec ts = types().getRValueTypeSpec(type, 0);
    auto *definition = static_cast<IRI::Node *>(tt().getObBackRef(object));
    Expr at = nodePosition(NodeIterator(definition));
    Reg r = newRegister();
    gen().loadConst(ts.spec, ts.type, r, value, at, 0);
    gen().storeRegOffset(ts.spec, ts.type, r, 10, framePointer, variable->getOffset(), at, false,
                         0);
    gen().popParameters();
    return variable;
}

ICI::VariableBind FunctionGenerator::determineStaticVarBinding(SmallObject *object,
                                                               std::string &name) {
    name = unit().createNewLabel() + "__static__" + tt().getObIdent(object);
    return ICI::vbStatic;
}

ICI::Variable *FunctionGenerator::placeGlobalConstant(SmallObject *object, TypeElem *type) {
    SmallObject *owner = tt().getMembOwner(object);
    int ownerKind = owner != nullptr ? int(tt().getObMode(owner)) : 0;
    if (owner == nullptr || ownerKind == IRI::ObNamsp || ownerKind == IRI::ObClass) {
        auto *definition = static_cast<IRI::Node *>(tt().getObBackRef(object));
        highCodeGenerator->doGenerateData(NodeIterator(definition), object, false);
        return highCodeGenerator->variables()[object];
    }
    int space = types().getMemSpec(type);
    TypeHelper::Placement p = types().getPlacement(type, space);
    std::string name;
    ICI::VariableBind bind = determineStaticVarBinding(object, name);
    MMF::Arena &unitArena = unit().getArena();
    auto *variable = new (unitArena) ICI::Variable(unitArena, name, bind, p.size, p.alignment);
    variable->setRegister(false);
    variable->setVolatile(tt().isVolat(type));
    updatePlatformData(variable);
    variable->setPlatformData(encodePlatformData(space, false));
    unit().globalVarTable()->newVariable(variable);
    enterLocal(object, variable);
    StaticInit::Elements elements;
    try {
        StaticInit image(highCodeGenerator, elements, this, false);
        image.init(object, nullptr, nullptr, NodeIterator(), nullptr);
        variable->setInit(elements);
        variable->setConst(true);
    } catch (const StaticInit::EvaluateExplicitError &) {
    }
    return variable;
}

Result FunctionGenerator::getFunMembAddress(SmallObject *object, Reg objectRegister,
                                            NodeIterator position, bool markUsed, bool vectorForm) {
    int storage = int(tt().getStorage(object));
    if (storage == IRI::ST_VIRTUAL && objectRegister != 0)
        return virtualFunctionAddress(object, objectRegister, position);
    if (storage != IRI::ST_STATIC && storage != IRI::ST_MEMBER && storage != IRI::ST_VIRTUAL)
        return Result();
    if (markUsed && !highCodeGenerator->functions().contains(object))
        highCodeGenerator->functions()[object] = nullptr;
    std::string name = highCodeGenerator->mangler().mangle(object);
    if (vectorForm && isSecondParamCtorDtor(object) && tt().getFunMembCtorDtor(object) == 2) {
        name += "__vector";
        highCodeGenerator->vectorDtorClasses()[object] = true;
    }
    TypeElem *pointer = tt().addPtr(tt().getType(object));
    return Result(Result::Constant{}, exprs().installLabel(name.c_str(), nullptr),
                  typeSpecOf(pointer));
}

bool FunctionGenerator::generateTryStaticInit(NodeIterator position, NodeIterator initialiser,
                                              TypeElem *type, Reg destination, bool flag) {
    int space = types().getMemSpec(type);
    TypeHelper::Placement p = types().getPlacement(type, space);
    IRI::TypeTag tag = tt().NUM(type, true);
    if (tag == IRI::TT_PTRMEMB)
        return memberPointerImage(position, initialiser, type, destination);
    StaticInit::Elements elements;
    try {
        StaticInit image(highCodeGenerator, elements, this, flag);
        if (tag == IRI::TT_ARRAY)
            image.initArray(initialiser, type, nullptr);
        else if (tag == IRI::TT_CLASS)
            image.initClass(initialiser, type, true, nullptr);
    } catch (const StaticInit::EvaluateExplicitError &) {
        return false;
    }
    MMF::Arena &unitArena = unit().getArena();
    auto *variable = new (unitArena) ICI::Variable(
        unitArena, unit().createNewLabel() + "__copy_init", ICI::vbStatic, p.size, p.alignment);
    // The image is read through its address, never held in a register.
    variable->setRegister(false);
    unit().globalVarTable()->newVariable(variable);
    variable->setInit(elements);
    variable->setConst(true);
    updatePlatformData(variable);
    variable->setPlatformData(encodePlatformData(space, false));
    copyImage(variable, static_cast<IRI::Node *>(initialiser) != nullptr ? initialiser : position,
              type, destination);
    return true;
}

void FunctionGenerator::copyImage(ICI::Variable *image, NodeIterator node, TypeElem *type,
                                  Reg destination) {
    dbgSetRev(true);
    Reg source =
        convertLValue2Poinetr(Result(Result::RegOffset{}, 0,
                                     exprs().installLabel(image->getName().c_str(), nullptr), 0, 0),
                              node, 0);
    dbgSetRev(false);
    int size = copySize(type);
    if (size != 0)
        dbgInsert(gen().memoryCopy(destination, source, createExpr(unsigned(size)),
                                   nodePosition(node), 0),
                  true);
}

void FunctionGenerator::generateValueInitFromPattern(NodeIterator position, SmallObject *cls,
                                                     Reg destination) {
    TypeElem *t = static_cast<TypeElem *>(tt().TTTObjects::getClassType(cls));
    int space = types().getMemSpec(t);
    TypeHelper::Placement p = types().getPlacement(t, space);
    ICI::Variable *&pattern = highCodeGenerator->valueInitPatterns()[cls];
    if (pattern == nullptr) {
        StaticInit::Elements elements;
        StaticInit image(highCodeGenerator, elements, this, true);
        image.initClass(NodeIterator(), t, true, nullptr);
        MMF::Arena &unitArena = unit().getArena();
        pattern = new (unitArena) ICI::Variable(
            unitArena, highCodeGenerator->mangler().mangle(cls) + "__value_init_pattern",
            ICI::vbWeak, p.size, p.alignment);
        pattern->setPlatformData(encodePlatformData(space, false));
        unit().globalVarTable()->newVariable(pattern);
        pattern->setInit(elements);
        pattern->setConst(true);
    }
    dbgSetRev(true);
    Reg source = convertLValue2Poinetr(
        Result(Result::RegOffset{}, 0, exprs().installLabel(pattern->getName().c_str(), nullptr), 0,
               0),
        position, 0);
    dbgSetRev(false);
    if (p.size != 0)
        dbgInsert(gen().memoryCopy(destination, source, createExpr(unsigned(p.size)),
                                   nodePosition(position), 0),
                  true);
}

bool FunctionGenerator::generateClassValueInit(NodeIterator position, SmallObject *constructor,
                                               Reg destination) {
    SmallObject *cls = tt().getMembOwner(constructor);
    if (cls != nullptr && tt().getClassNonEmpty(cls)) {
        if (!tt().getClassHasMemPtr(cls)) {
            TypeElem *t = static_cast<TypeElem *>(tt().TTTObjects::getClassType(cls));
            int size = types().getPlacement(t, types().getMemSpec(t)).size;
            gen().memoryZero(destination, createExpr(unsigned(size)), nodePosition(position), 0);
        } else {
            generateValueInitFromPattern(position, cls, destination);
        }
    }
    return tt().isTrivial(constructor);
}

} // namespace QOR::HCG
