// The end of a full expression: the destruction of its constructed temporaries and the
// prologue, inserted where the full expression began, that records the blocks defining its
// temporaries and clears the flags of conditionally made ones; the early destruction of an
// argument temporary after a call.

#include "compiler/hcg/FunctionGenerator.h"

namespace QOR::HCG {

using IRI::SmallObject;
using IRI::TypeElem;

// Emits the code that ends a full expression, in two places: destructor calls at the current
// position, and set-up code back where the expression began. Both work from the fullExpression
// record, whose temporaries, destroyAtEnd list, blocks and counts have been filled in by the time
// endFullExpression runs. destruction walks a list backwards and guards each object that has a
// table or flag with a run-time test, while removeTemporaryVariable takes one temporary out early
// and destroys it untested. needsDestructor decides for both whether a call is emitted, and
// destroyedObject gives the address to call it on.
bool FunctionGenerator::needsDestructor(TypeElem *type) const {
    return type != nullptr && tt().NUM(type, true) == IRI::TT_CLASS &&
           types().destructable(type, nullptr) != nullptr;
}

// The index must name a real entry. With a header of 8, entries of 12 and the object field at 4,
// entry 2 gives 8 + 24 + 4 = 36 past the table's own frame offset, while index -1 would land in
// the header.
Expr FunctionGenerator::objectField(ICI::Variable *table, int index) {
    TypeHelper::ObjectTableLayout l = types().getExceptionObjectTable(0);
    int offset = l.headerSize + index * l.entrySize + l.objectOffset;
    return exprs().installSum(table->getOffset(), createExpr(unsigned(offset)));
}

// With final false only the destructor calls are emitted and the whole record is kept, so another
// exit of the same expression can emit them again. The call with final true also writes the
// prologue and empties the record.
void FunctionGenerator::endFullExpression(NodeIterator node, bool final) {
    TypeElem *boolType = types().fundamental(IRI::TP_BOOL);
    TypeHelper::TypeSpec b = types().getTypeSpec(boolType, types().getMemSpec(boolType));
    bool exceptions = highCodeGenerator->options().exceptions;
    // This must come before the table is taken down below, because destruction still reads and
    // releases entries of that table.
    if (fullExpression.needsDestruction)
        destruction(fullExpression.destroyAtEnd, fullExpression.objectTable, node);
    if (!final)
        return;
    bool flags = false;
    for (const TempVariable &t : fullExpression.temporaries)
        flags = flags || t.table != nullptr;
    // The prologue can only be written now: the table's size and the set of flags are not known
    // until the whole expression has been generated.
    if (fullExpression.largestCount > 0 || flags) {
        if (exceptions && fullExpression.objectTable != nullptr)
            generateExceptionDestroyTable(fullExpression.objectTable, node);
        // The generator's insertion point is saved here and restored by popParameters, so code
        // after the full expression continues at its end and not inside the prologue.
        gen().pushParameters();
        ICI::Block *start = fullExpression.block;
        ICI::InstructionList &list = start->instructionList();
        // start is the last instruction that stood before the expression, so the prologue goes
        // right after it. Where there was none, start equals end() and the prologue goes to the
        // front of the block.
        ICI::InstIterator at =
            fullExpression.start == list.end() ? list.begin() : std::next(fullExpression.start);
        gen().setParameters(function->getCFG()->getArena(), *start, at);
        if (exceptions && fullExpression.objectTable != nullptr)
            generateExceptionInitTable(fullExpression.objectTable, fullExpression.largestCount, 0,
                                       node);
        // One register serves both loops below because only one of them can load it: the first
        // needs exceptions off and holds a bool zero, the second needs them on and holds a zero of
        // the object field's type.
        Reg zero = 0;
        Expr position = nodePosition(node);
        for (const TempVariable &t : fullExpression.temporaries) {
            for (ICI::Block *block : fullExpression.blocks) {
                if (block == nullptr)
                    continue;
                t.variable->addDefinedBlock(block->getFirstLabel());
                if (t.table != nullptr && !exceptions)
                    t.table->addDefinedBlock(block->getFirstLabel());
            }
            // Without exception tables, table is this temporary's own flag. It has to be 0 before
            // any path of the expression branches, or the test in destruction would read an
            // undefined value.
            if (t.table == nullptr || exceptions)
                continue;
            if (zero == 0) {
                zero = newRegister();
                gen().loadConst(b.spec, b.type, zero, createExpr(0), position, 0);
            }
            gen().storeRegOffset(b.spec, b.type, zero, 10, framePointer, t.table->getOffset(),
                                 position, false, 0);
        }
        if (exceptions && fullExpression.objectTable != nullptr) {
            // A conditionally made temporary's flag is the object field of the entry it is
            // registered at, which stays 0 on the paths that do not make it.
            TypeHelper::ObjectTableLayout l = types().getExceptionObjectTable(0);
            for (const TempVariable &t : fullExpression.destroyAtEnd) {
                if (t.table == nullptr || t.index < 0)
                    continue;
                if (zero == 0) {
                    zero = newRegister();
                    gen().loadConst(l.object.spec, l.object.type, zero, createExpr(0), position, 0);
                }
                gen().storeRegOffset(l.object.spec, l.object.type, zero, 10, framePointer,
                                     objectField(t.table, t.index), position, false, 0);
            }
        }
        gen().popParameters();
    } else {
        // With no table and no flags nothing is inserted at the start; the temporaries only need
        // their defining blocks recorded.
        for (const TempVariable &t : fullExpression.temporaries)
            for (ICI::Block *block : fullExpression.blocks)
                if (block != nullptr)
                    t.variable->addDefinedBlock(block->getFirstLabel());
    }
    // The lists are emptied only here, since destruction reads destroyAtEnd without removing
    // anything and the prologue loop above needs it afterwards.
    fullExpression.block = nullptr;
    fullExpression.temporaries.clear();
    fullExpression.blocks.clear();
    fullExpression.destroyAtEnd.clear();
    fullExpression.needsDestruction = false;
    fullExpression.objectTable = nullptr;
    fullExpression.largestCount = 0;
    fullExpression.entryCount = 0;
}

namespace {

// The address of one object to destroy: its storage on the frame, the element's place within an
// array, typed as the destructor's object parameter.
Result destroyedObject(FunctionGenerator &g, const FunctionGenerator::TempVariable &object,
                       SmallObject *destructor) {
    Reg base = 0;
    Expr offset = 0;
    g.frameAddress(object.variable, NodeIterator(), base, offset);
    // elements is a displacement counted in array elements: 3 with an element size of 8 addresses
    // the object 24 units into the storage, and 0 leaves the address of the variable itself.
    if (object.elements != 0) {
        int size = g.types().getPlacement(object.type, g.types().getMemSpec(object.type)).size;
        Expr element = g.createExpr(unsigned(object.elements * size));
        // An over-aligned local's address is a register of its own, at offset 0.
        offset = base == g.framePointer ? g.exprs().installSum(offset, element) : element;
    }
    // The type comes from the destructor's first parameter; a destructor without a block has none
    // to ask, so a plain pointer to the object's class is used.
    IRI::BlockTables *block = g.tt().getBlock(destructor);
    SmallObject *self = block != nullptr ? g.tt().giveObjectByNum(0, block) : nullptr;
    TypeElem *selfType = self != nullptr ? static_cast<TypeElem *>(g.tt().getType(self))
                                         : static_cast<TypeElem *>(g.tt().addPtr(object.type));
    return Result(Result::RegOffset{}, base, offset, g.typeSpecOf(selfType));
}

} // namespace

void FunctionGenerator::destruction(ICI::ArenaVector<TempVariable> &objects, ICI::Variable *table,
                                    NodeIterator position) {
    TypeElem *boolType = types().fundamental(IRI::TP_BOOL);
    TypeHelper::TypeSpec b = typeSpecOf(boolType);
    TypeHelper::TypeSpec promoted = typeSpecOf(types().integralPromotion(boolType));
    bool exceptions = highCodeGenerator->options().exceptions;
    Expr at = nodePosition(position);
    Reg zero = 0;
    // Objects are destroyed in the reverse of their list order, so A, B, C go as C, B, A. An empty
    // list emits nothing.
    for (std::size_t i = objects.size(); i-- > 0;) {
        TempVariable object = objects[i];
        if (!needsDestructor(object.type))
            continue;
        SmallObject *destructor = types().destructable(object.type, nullptr);
        ICI::Block *next = nullptr;
        if (object.table != nullptr) {
            // Only a constructed object is destroyed: its flag, or with exception tables the
            // object field of its entry, says whether it was.
            TypeHelper::TypeSpec f = b;
            Expr slot = object.table->getOffset();
            if (exceptions) {
                f = types().getExceptionObjectTable(0).object;
                slot = objectField(object.table, object.index);
            }
            Reg flag = newRegister();
            gen().loadRegOffset(f.spec, f.type, flag, 10, framePointer, slot, at, false, 0);
            Reg value = newRegister();
            gen().convertSpec(promoted.spec, promoted.type, value, flag, f.type, f.spec, at, 0);
            // The zero is loaded ahead of the first branch, in a block that every later test is
            // reached through, so those tests can reuse the register whether or not the earlier
            // objects were destroyed.
            if (zero == 0) {
                zero = newRegister();
                gen().loadConst(promoted.spec, promoted.type, zero, createExpr(0), at, 0);
            }
            Reg test = newRegister();
            gen().compareNE(promoted.type, test, value, zero, at, 0);
            ICI::Block *destroy = newBlock();
            next = newBlock();
            // The branch already supplies the edges to both blocks, which is why the destroy block
            // is entered without a jump.
            branchOn(test, destroy, next, at);
            setCurrentBlock(destroy, NodeIterator(), false, true);
        }
        Reg address =
            convertLValue2Poinetr(destroyedObject(*this, object, destructor), position, 0);
        // The entry is released before the destructor runs, so an exception leaving the destructor
        // does not find this object still registered.
        if (exceptions)
            generateExceptionDelObject(table, object.index, position);
        callCtorDtor(Ctor(destructor, false), position, address, NodeIterator(), -1, false, 1,
                     nullptr);
        // The destroying path joins the skipping path here, and the next object's test goes into
        // this block. An object without a table made no blocks, so its code simply continues in
        // the current one.
        if (next != nullptr)
            setCurrentBlock(next, position, true, true);
    }
}

// The list must not be empty, and a variable that is given must be in it, because the search stops
// at entry 0 without comparing it.
void FunctionGenerator::removeTemporaryVariable(NodeIterator node, ICI::Variable *variable) {
    ICI::ArenaVector<TempVariable> &list = fullExpression.temporaries;
    std::size_t found = list.size() - 1;
    if (variable != nullptr)
        while (found > 0 && list[found].variable != variable)
            --found;
    // A copy is taken because the entry is erased below while its type, index and variable are
    // still needed.
    TempVariable temporary = list[found];
    if (highCodeGenerator->options().exceptions && temporary.index != -1)
        generateExceptionDelObject(fullExpression.objectTable, temporary.index, node);
    list.erase(list.begin() + std::ptrdiff_t(found));
    // Only a temporary with an entry in the object table was counted live.
    if (temporary.index != -1)
        --fullExpression.entryCount;
    // The bookkeeping above applies to every temporary, so a type without a destructor leaves only
    // at this point.
    if (!needsDestructor(temporary.type))
        return;
    // The temporary was made for the call just emitted, so it exists: no flag is tested.
    SmallObject *destructor = types().destructable(temporary.type, nullptr);
    // Clearing the element displacement makes destroyedObject give the start of the temporary's
    // storage.
    temporary.elements = 0;
    Reg address = convertLValue2Poinetr(destroyedObject(*this, temporary, destructor), node, 0);
    callCtorDtor(Ctor(destructor, false), node, address, NodeIterator(), -1, false, 1, nullptr);
}

} // namespace QOR::HCG
