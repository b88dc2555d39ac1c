// How results change form: a result reshaped to what the caller wants (a register, a location
// or nothing), the load through a reference, stores, the address of a location; and the
// variables, temporaries and full expressions of the function being generated.

#include "compiler/hcg/FunctionGenerator.h"

#include "compiler/hcg/StaticInit.h"
#include "compiler/ici/CompilationUnit.h"
#include "compiler/ici/ProcessorSpecific.h"

#include <algorithm>

namespace QOR::HCG {

using IRI::SmallObject;
using IRI::TypeElem;

namespace {

// Whether a value of the type is the address of its object: a complex value among them, as it
// travels to and from calls.
bool isAggregateValue(AllTTT &t, TypeElem *type) {
    // convertResult passes a null type when it has no node, and its result is then treated as a
    // plain value and loaded.
    if (type == nullptr)
        return false;
    if (passedByAddress(t, type))
        return true;
    // The tag is taken with the second argument true, as everywhere in these files where a type is
    // sorted by its form. Pointers, references and enumerations are absent from the list on
    // purpose: their value is the word itself, not the address of one.
    switch (t.NUM(type, true)) {
    case IRI::TT_ARRAY:
    case IRI::TT_CLASS:
    case IRI::TT_PTRMEMB:
    case IRI::TT_FUNC:
        return true;
    default:
        return false;
    }
}

} // namespace

// Emits at most one load, or the address arithmetic of convertLValue2Poinetr. edValue ends in a
// register, edLocation in a base register with an offset, and every other direction in an empty
// result. The node gives only the type and the source position, and may be null as far as the type
// is concerned.
Result FunctionGenerator::convertResult(Result r, NodeIterator node, EvaluateDirection direction) {
    switch (EvaluateDirectionE(direction)) {
    case edValue: {
        // A result that is already in a register, or has no value, needs no code, so asking twice
        // for the value costs nothing.
        if (r.kind() == Result::kRegister || r.kind() == Result::kEmpty)
            return r;
        // References are skipped so that the volatile test and the aggregate test look at the
        // object referred to, not at the reference.
        TypeElem *t =
            static_cast<IRI::Node *>(node) != nullptr ? tt().skipRefs(node.type()) : nullptr;
        // An aggregate is not loaded: its value is its address. The register made here turns back
        // into the same location when edLocation is asked for later.
        if (r.isLocation() && isAggregateValue(tt(), t))
            return Result(Result::Register{}, convertLValue2Poinetr(r, node, 0), r.type(), 0);
        Reg v = newRegister();
        bool isVolatile = t != nullptr && tt().isVolat(t);
        Expr at = nodePosition(node);
        ICI::InstIterator made;
        if (r.kind() == Result::kRegOffset)
            made = gen().loadRegOffset(r.spec(), r.type(), v, 10, r.getRegister(), r.getOffset(),
                                       at, isVolatile, 0);
        else if (r.kind() == Result::kRegReg)
            made = gen().loadRegReg(r.spec(), r.type(), v, 10, r.getRegister(), 10, r.getIndex(),
                                    at, isVolatile, 0);
        else
            made = gen().loadConst(r.spec(), r.type(), v, r.getConstant(), at, 0);
        dbgInsert(made, true);
        return Result(Result::Register{}, v, r.type(), 0);
    }
    case edLocation:
        // The register is taken to hold an address, so the location is that register with offset
        // 0. This is the inverse of the aggregate case of edValue; a register that holds a scalar
        // must not be sent here.
        if (r.kind() == Result::kRegister)
            return Result(Result::RegOffset{}, r.getRegister(), 0, r.type(), r.spec());
        // Register 0 stands for no base: the constant alone is the address. convertLValue2Poinetr
        // tests for the same 0 before it emits an addition.
        if (r.kind() == Result::kConstant)
            return Result(Result::RegOffset{}, 0, r.getConstant(), r.type(), r.spec());
        return r;
    default:
        return Result();
    }
}

// Turns the slot of a reference, or of an object passed by address, into the location of the
// object itself: the address is loaded into p, and the result is p with offset 0 and the type of
// the node. The given result must be a location, as only the two location kinds emit a load into
// p.
Result FunctionGenerator::dereferenceResult(Result r, NodeIterator node) {
    // The slot holds an address, whatever the node's own type: a class parameter's node has
    // the class type, which has no operand type to load with.
    TypeHelper::TypeSpec ts = pointerSpec();
    Reg p = newRegister();
    Expr at = nodePosition(node);
    if (r.kind() == Result::kRegOffset)
        gen().loadRegOffset(ts.spec, ts.type, p, 10, r.getRegister(), r.getOffset(), at, false, 0);
    else if (r.kind() == Result::kRegReg)
        gen().loadRegReg(ts.spec, ts.type, p, 10, r.getRegister(), 10, r.getIndex(), at, false, 0);
    return Result(Result::RegOffset{}, p, 0, types().getRValueTypeSpec(node.type(), 0));
}

// The location must be one of the two location kinds; whatever is not register plus register is
// stored as base plus offset. The instruction made is handed back so that the caller can refer to
// it.
ICI::InstIterator FunctionGenerator::storeValue(Result l, Reg value, NodeIterator node,
                                                bool isVolatile) {
    Expr at = nodePosition(node);
    ICI::InstIterator made =
        l.kind() == Result::kRegReg
            ? gen().storeRegReg(l.spec(), l.type(), value, 10, l.getRegister(), 10, l.getIndex(),
                                at, isVolatile, 0)
            : gen().storeRegOffset(l.spec(), l.type(), value, 10, l.getRegister(), l.getOffset(),
                                   at, isVolatile, 0);
    dbgInsert(made, true);
    return made;
}

// Brings the address of a location into a register. With dest 0 the method picks the register, and
// that may be the base register of r itself, so the caller must not overwrite what it gets. With a
// dest given, the address ends there, by a copy if need be.
Reg FunctionGenerator::convertLValue2Poinetr(Result r, NodeIterator node, Reg dest) {
    Expr at = nodePosition(node);
    switch (r.kind()) {
    case Result::kRegOffset:
        if (r.getOffset() != 0) {
            checkAddressOfVariable(r.getOffset());
            if (dest == 0)
                dest = newRegister();
            // With a base in register 5 and an offset of 8, the code is c = 8, dest = c + r5.
            // Without a base the offset is the whole address, as for a label, and one constant
            // load is enough.
            if (r.getRegister() != 0) {
                Reg c = newRegister();
                dbgInsert(gen().loadConst(0, 10, c, r.getOffset(), at, 0), true);
                dbgInsert(gen().add(10, dest, c, r.getRegister(), at, 0), true);
            } else {
                dbgInsert(gen().loadConst(0, 10, dest, r.getOffset(), at, 0), true);
            }
            return dest;
        }
        // Nothing to add and no register asked for: the base is the address, and no instruction is
        // emitted.
        if (dest == 0)
            return r.getRegister();
        // The base register holds an address, whatever the type of the value it locates.
        dbgInsert(gen().copy(10, dest, r.getRegister(), at, 0), true);
        return dest;
    case Result::kRegReg:
        if (dest == 0)
            dest = newRegister();
        dbgInsert(gen().add(10, dest, r.getRegister(), r.getIndex(), at, 0), true);
        return dest;
    case Result::kConstant:
        if (dest == 0)
            dest = newRegister();
        dbgInsert(gen().loadConst(0, 10, dest, r.getConstant(), at, 0), true);
        return dest;
    // A register or empty result has no address. No code is emitted, and the caller gets back the
    // dest it passed, which is 0 if it passed none.
    default:
        return dest;
    }
}

// Makes a variable in the arena of the unit, which owns it, and enters it in the local or the
// parameter table. The requested alignment can only raise the one the type asks for. Without a
// bind, an unnamed local becomes a temporary and anything else a local.
ICI::Variable *FunctionGenerator::addVariableFunction(TypeElem *type, const char *name, bool local,
                                                      ICI::VariableBind bind, int alignment) {
    int space = types().getMemSpec(type);
    TypeHelper::Placement p = types().getPlacement(type, space);
    p.alignment = std::max(p.alignment, alignment);
    if (bind == ICI::vbNone)
        bind = local && name == nullptr ? ICI::vbTemporary : ICI::vbLocal;
    MMF::Arena &unitArena = unit().getArena();
    auto *variable = new (unitArena)
        ICI::Variable(unitArena, name != nullptr ? name : "", bind, p.size, p.alignment);
    variable->setRegister(p.registerCandidate);
    variable->setVolatile(tt().isVolat(type));
    variable->setPlatformData(encodePlatformData(space, false));
    IRI::TypeTag tag = tt().NUM(type, true);
    // A reference counts as a pointer here, because its slot holds an address.
    variable->setPointer(tag == IRI::TT_POINTER || tag == IRI::TT_REFERENCE ||
                         tag == IRI::TT_RREFERENCE);
    variable->setArray(tag == IRI::TT_ARRAY);
    // The sign of the number tells the two tables apart in the offset expression: index 3 gives 3
    // for a local and -3 for a parameter.
    int k = local ? function->localVarTable()->newVariable(variable)
                  : function->paramVarTable()->newVariable(variable);
    variable->setOffset(exprs().installLocalOffset(local ? k : -k, nullptr));
    return variable;
}

// Prepares a variable that needs more alignment than the frame gives; frameAddress does the
// rounding later. It has to run before the address is first taken. A second call does nothing,
// since the variable then has the frame's alignment.
void FunctionGenerator::alignInFrame(ICI::Variable *variable) {
    // The frame keeps the alignment its locals area is padded to. The slot has room for the
    // object at its alignment from any word, whatever the frame pointer's parity.
    const int frame = highCodeGenerator->processor().alignLocalSize(1);
    const int alignment = variable->getAlignment();
    // Only powers of two can be reached by clearing low bits, which is how frameAddress rounds.
    if (alignment <= frame || (alignment & (alignment - 1)) != 0)
        return;
    // With size 12, alignment 8 and a frame alignment of 4, the slot grows to 19: rounding up
    // skips at most 7, and 7 + 12 still fits.
    variable->setSize(variable->getSize() + alignment - 1);
    variable->setAlignment(frame);
    variable->setRegister(false);
    // The variable now states the alignment of the frame, so the one the object needs is kept here
    // for frameAddress.
    frameAligned[variable] = alignment;
}

// An ordinary variable is the frame pointer with its own offset and costs no code. One recorded by
// alignInFrame has its rounded address computed anew at each call, in new registers, so the code
// lands wherever the caller is generating.
void FunctionGenerator::frameAddress(ICI::Variable *variable, NodeIterator node, Reg &base,
                                     Expr &offset) {
    base = framePointer;
    offset = variable->getOffset();
    auto found = frameAligned.find(variable);
    if (found == frameAligned.end())
        return;
    // (slot + alignment - 1) with the low bits cleared, in int arithmetic.
    const int alignment = found->second;
    unsigned bits = 0;
    // Finds the logarithm of the alignment: 8 gives 3 bits.
    while ((1 << bits) < alignment)
        ++bits;
    Expr at = nodePosition(node);
    const TypeHelper::TypeSpec word{1, 0};
    Reg slot =
        convertLValue2Poinetr(Result(Result::RegOffset{}, base, offset, pointerSpec()), node, 0);
    Reg value = newRegister();
    gen().convert(0, 1, value, slot, 10, at, 0);
    Reg up = newRegister();
    gen().add(1, up, value, loadConstant(word, createExpr(unsigned(alignment - 1)), node), at, 0);
    Reg shift = loadConstant(word, createExpr(bits), node);
    Reg down = newRegister();
    // Shifting down and up again clears the low bits. For a slot at 1004 and alignment 8: 1004 + 7
    // = 1011, shifted down by 3 gives 126, and shifted up gives 1008.
    gen().LSR(1, down, up, 1, shift, at, 0);
    Reg cleared = newRegister();
    gen().LSL(1, cleared, down, 1, shift, at, 0);
    base = newRegister();
    gen().convert(0, 10, base, cleared, 1, at, 0);
    // The offset is already part of the rounded base and must not be added twice.
    offset = createExpr(0);
}

Result FunctionGenerator::frameLocation(ICI::Variable *variable, TypeHelper::TypeSpec spec,
                                        NodeIterator node) {
    Reg base = 0;
    Expr offset = 0;
    frameAddress(variable, node, base, offset);
    return Result(Result::RegOffset{}, base, offset, spec);
}

// The bind decides who ends the object's life: a temporary is recorded in the full expression, a
// local goes to the exception table of the current block, and a global or static one is made by
// the generator outside the function.
FunctionGenerator::TempVariable
FunctionGenerator::addTemporaryVariable(TypeElem *type, ICI::VariableBind bind, NodeIterator node) {
    TempVariable t;
    t.type = type;
    switch (bind) {
    case ICI::vbNone:
    case ICI::vbTemporary: {
        t.variable = addVariableFunction(type, nullptr, true, ICI::vbNone);
        alignInFrame(t.variable);
        if (types().destructable(type, nullptr) != nullptr) {
            if (highCodeGenerator->options().exceptions) {
                // One table serves the whole full expression and is made when the first object
                // with a destructor turns up; beginFullExpression drops it again.
                if (fullExpression.objectTable == nullptr)
                    fullExpression.objectTable = generateExceptionCreateTable();
                // Inside a conditional part the object may never be constructed, so the entry
                // keeps the table in order to find out at run time. Elsewhere construction is
                // certain and a null table says so.
                t.table = fullExpression.conditional != 0 ? fullExpression.objectTable : nullptr;
                t.index = fullExpression.entryCount++;
                if (fullExpression.entryCount > fullExpression.largestCount)
                    fullExpression.largestCount = fullExpression.entryCount;
            } else if (fullExpression.conditional != 0) {
                // Without exceptions there is no table, and a bool variable takes its place. It is
                // made directly, not through this method, so it does not join the list of
                // temporaries.
                t.table = addVariableFunction(types().fundamental(IRI::TP_BOOL), nullptr, true,
                                              ICI::vbNone);
            }
            fullExpression.needsDestruction = true;
        }
        // Recorded after table and index are set, so that the entry carries them.
        fullExpression.temporaries.push_back(t);
        return t;
    }
    case ICI::vbGlobal:
    case ICI::vbStatic: {
        t.variable = highCodeGenerator->addTemporaryVariable(type);
        TypeElem *element = type;
        // Peels all dimensions of an array, since the elements decide whether an initial image is
        // needed.
        while (element != nullptr && tt().NUM(element, true) == IRI::TT_ARRAY)
            element = tt().nextCode(element, true, true);
        if (element != nullptr && tt().NUM(element, true) == IRI::TT_CLASS) {
            StaticInit::Elements elements;
            StaticInit image(highCodeGenerator, elements, this, true);
            image.init(nullptr, t.variable, type, NodeIterator(), nullptr);
            t.variable->setInit(elements);
        }
        return t;
    }
    case ICI::vbLocal:
        t.variable = addVariableFunction(type, nullptr, true, ICI::vbLocal);
        alignInFrame(t.variable);
        extendCurrentBlockExceptionTable(type, node);
        return t;
    default:
        return t;
    }
}

// For a variable in the frame this may emit the rounding code of frameAddress, so it is called
// where the address is needed. A global is its label as offset without a base register. A missing
// temporary gives an empty result.
Result FunctionGenerator::getTemporaryAddress(TempVariable *t) {
    if (t == nullptr || t->variable == nullptr)
        return Result();
    TypeHelper::TypeSpec ts = types().getRValueTypeSpec(t->type, types().getMemSpec(t->type));
    switch (t->variable->getBind()) {
    case ICI::vbGlobal:
    case ICI::vbStatic:
        return Result(Result::RegOffset{}, 0,
                      exprs().installLabel(t->variable->getName().c_str(), nullptr), ts);
    case ICI::vbLocal:
    case ICI::vbTemporary:
        return frameLocation(t->variable, ts, NodeIterator());
    default:
        return Result();
    }
}

// Uses the caller's target when it has a variable, and otherwise makes a temporary in own. The
// pointer returned may point to own, which must therefore live as long as the pointer is used.
FunctionGenerator::TempVariable *FunctionGenerator::targetOrOwn(TempVariable *target,
                                                                TempVariable &own, TypeElem *type) {
    if (target != nullptr && target->variable != nullptr)
        return target;
    own = addTemporaryVariable(type, ICI::vbNone, NodeIterator());
    return &own;
}

void FunctionGenerator::beginFullExpression() {
    fullExpression.block = currentBlock;
    if (currentBlock != nullptr) {
        ICI::InstructionList &list = currentBlock->instructionList();
        // The mark is the last instruction before the expression, not its first one, which does
        // not exist yet. In an empty block there is none, and end() stands for the start of the
        // block.
        fullExpression.start = list.empty() ? list.end() : std::prev(list.end());
    }
    fullExpression.blocks.clear();
    fullExpression.blocks.push_back(currentBlock);
    fullExpression.objectTable = nullptr;
    fullExpression.largestCount = 0;
    fullExpression.entryCount = 0;
}

} // namespace QOR::HCG
