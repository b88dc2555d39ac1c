// The exception records a function keeps in its frame while exceptions are on: the object
// tables that list the constructed objects the run time destroys when an exception passes, the
// try blocks the run time returns to with longjmp, and the catch-types record of a function's
// throw list. Each table and try block is pushed on its run-time chain where it starts and
// popped on every normal way out.

#include "compiler/hcg/FunctionGenerator.h"

#include "compiler/hcg/SectionStamp.h"
#include "compiler/ici/CompilationUnit.h"
#include "compiler/tree/TypeElem.h"

namespace QOR::HCG {

using IRI::SmallObject;
using IRI::TypeElem;

namespace {

// The frame location of a field of a record in the frame.
Expr fieldAt(FunctionGenerator &g, ICI::Variable *record, int offset) {
    // The first field shares the record's own slot expression; a sum is built only for a nonzero
    // offset.
    Expr slot = record->getOffset();
    return offset == 0 ? slot : g.exprs().installSum(slot, g.createExpr(unsigned(offset)));
}

} // namespace

// Reads a word of the run time through its label. The name is declared as an external first, so
// that the unit refers to a symbol it has declared; storeRuntimeWord does the same for writing.
Reg FunctionGenerator::loadRuntimeWord(RuntimeName name, int platformData, Expr at) {
    highCodeGenerator->addRuntimeExternal(name, platformData);
    Reg value = newRegister();
    gen().loadRegOffset(0, 10, value, 0, 0, exprs().installLabel(runtimeEntry(name).name, nullptr),
                        at, false, 0);
    return value;
}

void FunctionGenerator::storeRuntimeWord(RuntimeName name, int platformData, Reg value, Expr at) {
    highCodeGenerator->addRuntimeExternal(name, platformData);
    gen().storeRegOffset(0, 10, value, 0, 0, exprs().installLabel(runtimeEntry(name).name, nullptr),
                         at, false, 0);
}

// Only creates the frame variable, with size 0, because the number of entries isn't known yet;
// generateExceptionInitTable sets the size and emits the code. The table must stay out of
// registers, since its address goes on the run-time chain.
ICI::Variable *FunctionGenerator::generateExceptionCreateTable() {
    TypeHelper::Placement word = types().getPlacement(types().fundamental(IRI::TP_UINT), 0);
    MMF::Arena &unitArena = unit().getArena();
    auto *table = new (unitArena)
        ICI::Variable(unitArena, "__objectTable", ICI::vbTemporary, 0, word.alignment);
    table->setRegister(false);
    table->setPlatformData(
        encodePlatformData(types().getMemSpec(types().fundamental(IRI::TP_UINT)), false));
    int k = function->localVarTable()->newVariable(table);
    table->setOffset(exprs().installLocalOffset(k, nullptr));
    return table;
}

void FunctionGenerator::generateExceptionInitTable(ICI::Variable *table, int entries, int count,
                                                   NodeIterator position) {
    TypeHelper::ObjectTableLayout l = types().getExceptionObjectTable(0);
    Expr at = nodePosition(position);
    // Sized from the layout: the header, then entries of an address and a destructor's address.
    table->setSize(l.headerSize + entries * l.entrySize);
    // The count says how many entries are in use, not how many there is room for. With a header of
    // 8 bytes and entries of 8, three entries make a table of 32 bytes even when the count starts
    // at 0.
    Reg number = newRegister();
    gen().loadConst(l.count.spec, l.count.type, number, createExpr(unsigned(count)), at, 0);
    gen().storeRegOffset(l.count.spec, l.count.type, number, 10, framePointer,
                         fieldAt(*this, table, l.countOffset), at, false, 0);
    // The current head is saved in the table before it is replaced below; in the other order the
    // table would point to itself and the outer tables would be lost.
    Reg previous = loadRuntimeWord(rtCurObjectTable, 0, at);
    gen().storeRegOffset(l.previous.spec, l.previous.type, previous, 10, framePointer,
                         fieldAt(*this, table, l.previousOffset), at, false, 0);
    // The table becomes the head last, when its count and its link are already stored, so the run
    // time never reaches it half filled.
    Reg address = convertLValue2Poinetr(
        Result(Result::RegOffset{}, framePointer, table->getOffset(), pointerSpec()), position, 0);
    storeRuntimeWord(rtCurObjectTable, 0, address, at);
}

// Fills one entry with an object's address and its destructor's address and then makes it count.
// Without a table nothing is emitted, so callers needn't check for one.
void FunctionGenerator::generateExceptionAddObject(ICI::Variable *table, int index,
                                                   SmallObject *destructor, Reg object,
                                                   NodeIterator position, bool subobject) {
    if (table == nullptr)
        return;
    TypeHelper::ObjectTableLayout l = types().getExceptionObjectTable(0);
    Expr at = nodePosition(position);
    // Register 0 means that no object address was given; the entry then holds address 0.
    if (object == 0) {
        object = newRegister();
        gen().loadConst(l.object.spec, l.object.type, object, createExpr(0), at, 0);
    }
    // With a header of 8 bytes and entries of 8, index 2 starts at 8 + 2 * 8 = 24.
    int entry = l.headerSize + index * l.entrySize;
    gen().storeRegOffset(l.object.spec, l.object.type, object, 10, framePointer,
                         fieldAt(*this, table, entry + l.objectOffset), at, false, 0);
    // An object that is part of another one has its destructor address taken by a separate
    // function, chosen by the caller's flag.
    Reg address = convertLValue2Poinetr(
        subobject ? subobjectDtorAddress(destructor)
                  : getFunMembAddress(destructor, 0, NodeIterator(), true, true),
        position, 0);
    gen().storeRegOffset(l.destructor.spec, l.destructor.type, address, 10, framePointer,
                         fieldAt(*this, table, entry + l.destructorOffset), at, false, 0);
    // The count is raised only after both fields are stored, so an exception in between doesn't
    // meet an unfinished entry. It is set from the index and not incremented: index 2 gives 3,
    // which requires entries 0 and 1 to be filled already.
    Reg number = newRegister();
    gen().loadConst(l.count.spec, l.count.type, number, createExpr(unsigned(index + 1)), at, 0);
    gen().storeRegOffset(l.count.spec, l.count.type, number, 10, framePointer,
                         fieldAt(*this, table, l.countOffset), at, false, 0);
}

// Takes an entry out by lowering the count to its index. Index 2 leaves entries 0 and 1 in use and
// drops every later one as well, so objects must be removed in the reverse order of their
// construction. The stored addresses stay but no longer count.
void FunctionGenerator::generateExceptionDelObject(ICI::Variable *table, int index,
                                                   NodeIterator position) {
    if (table == nullptr)
        return;
    TypeHelper::ObjectTableLayout l = types().getExceptionObjectTable(0);
    Expr at = nodePosition(position);
    Reg number = newRegister();
    gen().loadConst(l.count.spec, l.count.type, number, createExpr(unsigned(index)), at, 0);
    gen().storeRegOffset(l.count.spec, l.count.type, number, 10, framePointer,
                         fieldAt(*this, table, l.countOffset), at, false, 0);
}

// Unlinks the table by making its saved predecessor the head again. The present head isn't looked
// at, so tables pushed later would be dropped along with this one; they have to be popped first.
void FunctionGenerator::generateExceptionDestroyTable(ICI::Variable *table, NodeIterator position) {
    if (table == nullptr)
        return;
    TypeHelper::ObjectTableLayout l = types().getExceptionObjectTable(0);
    Expr at = nodePosition(position);
    highCodeGenerator->addRuntimeExternal(rtCurObjectTable, 0);
    Reg previous = newRegister();
    gen().loadRegOffset(l.previous.spec, l.previous.type, previous, 10, framePointer,
                        fieldAt(*this, table, l.previousOffset), at, false, 0);
    storeRuntimeWord(rtCurObjectTable, 0, previous, at);
}

// Enters a constructed object in the table of the innermost block, taking the next index in order
// of construction. Types without a destructor take no index. The room for it comes from
// extendCurrentBlockExceptionTable.
void FunctionGenerator::generateExceptionInitData(NodeIterator position, TypeElem *type,
                                                  Reg object) {
    SmallObject *destructor = types().destructable(type, nullptr);
    if (destructor == nullptr || blockObjects.empty())
        return;
    BlockObjects &record = blockObjects.back();
    int index = record.used++;
    generateExceptionAddObject(record.objectTable, index, destructor, object, position);
}

// Makes room in the innermost block's table for an object about to be declared; the entry itself
// is filled by generateExceptionInitData. Nothing happens with exceptions off, outside a block, or
// for a type that needs no destructor.
void FunctionGenerator::extendCurrentBlockExceptionTable(TypeElem *type, NodeIterator position) {
    if (!highCodeGenerator->options().exceptions || blockObjects.empty())
        return;
    int n = 1;
    // An array needs an entry for each element: T a[4] reserves 4, and the test for a destructor
    // is then made on T.
    if (tt().NUM(type, true) == IRI::TT_ARRAY) {
        n = tt().SIZ(type);
        type = tt().arrayTermType(type);
    }
    if (tt().NUM(type, true) != IRI::TT_CLASS || types().destructable(type, nullptr) == nullptr)
        return;
    BlockObjects &record = blockObjects.back();
    // The table is created at the first object that needs it, so a block without such objects has
    // no table and no code for one.
    if (record.objectTable == nullptr) {
        record.objectTable = generateExceptionCreateTable();
        gen().pushParameters();
        // The code that sets up the table goes to the start of the full expression under way, not
        // to the current position, so that it runs before everything that expression does. The
        // generator's position is saved before and restored after.
        ICI::Block *start = fullExpression.block != nullptr ? fullExpression.block : currentBlock;
        ICI::InstructionList &list = start->instructionList();
        // The stored start is the last instruction before the full expression, so the code goes
        // right after it. The list's end stands for an expression that begins with the block, and
        // the code then goes to the front.
        ICI::InstIterator at =
            fullExpression.start == list.end() ? list.begin() : std::next(fullExpression.start);
        gen().setParameters(function->getCFG()->getArena(), *start, at);
        generateExceptionInitTable(record.objectTable, 1, 0, position);
        gen().popParameters();
        // The block's table is linked before the full expression's own, which is inserted at
        // the full expression's start later: that start now lies after this table's code, so
        // that the full expression's end unlinks only its own table.
        if (fullExpression.block == start)
            fullExpression.start = std::prev(at);
    }
    TypeHelper::ObjectTableLayout l = types().getExceptionObjectTable(0);
    // Only the variable's size grows, so the code already emitted for the table stays valid. The
    // table starts with room for one entry, and each object adds its own n to that.
    record.objectTable->setSize(record.objectTable->getSize() + n * l.entrySize);
    record.reserved += n;
}

// Collects what is known about a temporary, taking the type and the variable from the object when
// the caller gives none; the object may be null only if both are given. A null table and index -1
// mean it has no entry yet.
FunctionGenerator::TempVariable FunctionGenerator::gatherExceptionInfo(SmallObject *object,
                                                                       ICI::Variable *variable,
                                                                       int count, TypeElem *type) {
    TempVariable t;
    t.type = type != nullptr ? type : tt().getType(object);
    t.variable = variable != nullptr ? variable : getVariable(object);
    t.table = nullptr;
    t.index = -1;
    t.elements = count;
    return t;
}

// Builds a constant static record: the kind, the number of types, then one entry for each type.
// Kind "2" with two types gives a size of headerSize + 2 * entrySize and four initial values. The
// kind must remain the first one, because generateExceptionTryEntry reads it back from there.
ICI::Variable *FunctionGenerator::newCatchTypes(const char *kind, int space,
                                                const std::vector<TypeElem *> &caught) {
    TypeHelper::CatchTypesLayout l = types().getExceptionCatchTypes(space);
    std::string name = unit().createNewLabel() + "__catch_info";
    MMF::Arena &unitArena = unit().getArena();
    auto *record =
        new (unitArena) ICI::Variable(unitArena, name, ICI::vbStatic,
                                      l.headerSize + int(caught.size()) * l.entrySize, l.alignment);
    record->setRegister(false);
    record->setPlatformData(encodePlatformData(space, false));
    unit().globalVarTable()->newVariable(record);
    std::vector<ICI::InitElement> elements;
    elements.emplace_back(kind, l.kind.type, l.kind.spec, ICI::ikData);
    elements.emplace_back(std::to_string(caught.size()), l.count.type, l.count.spec, ICI::ikData);
    for (TypeElem *type : caught) {
        // A handler of every exception has no record.
        std::string target = "0";
        // References are removed first, so catching T and catching T & name the same type record.
        if (type != nullptr)
            target = highCodeGenerator->addCatchType(tt().skipRefs(type))->getName();
        elements.emplace_back("0", l.entry.type, l.entry.spec, ICI::ikReference, target, false);
    }
    record->setInit(elements);
    record->setConst(true);
    updatePlatformData(record);
    return record;
}

// Tells whether the function needs a try block around its body for its exception specification.
// True with a null record stands for noexcept, and generateExceptionTryEntry takes a null record
// in just that sense. A generated function has none.
bool FunctionGenerator::generateExceptionSpecCatches(SmallObject *object, ICI::Variable **record) {
    *record = nullptr;
    if (tt().getGenerated(object))
        return false;
    TypeElem *type = tt().getType(object);
    // Steps through the declared type until the function type itself is reached, which is where
    // the fallback clause is kept.
    while (type != nullptr && type->tag != IRI::TT_FUNC)
        type = tt().nextCode(type, true, true);
    // The function's own clause: an instance of a template has its clause instantiated there
    // (a noexcept clause evaluated for its arguments), while its type keeps none.
    auto *list = static_cast<IRI::Node *>(tt().getExceptions(object));
    if (list == nullptr && type != nullptr)
        list = static_cast<IRI::Node *>(static_cast<IRI::FuncType *>(type)->exceptions);
    if (list == nullptr)
        return false;
    NodeIterator first(list);
    if (first.tag() == IRI::N_NOEXCEPT2)
        return first.reserve() != nullptr;
    std::vector<TypeElem *> listed;
    // The list starts to the right of the first node, so an empty throw() gives a record with no
    // types and still returns true. An item without a type is listed as null.
    for (NodeIterator n = first.getRight(); isNode(n); n.right())
        listed.push_back(isNode(n.getDown()) ? n.getDown().semanticType() : nullptr);
    *record = newCatchTypes("2", types().getMemSpec(type), listed);
    return true;
}

// Fills a try block in the frame, makes it the current one and, where handlers exist, calls setjmp
// and branches on its result. The outputs dispatch and selector are written only on the setjmp
// path, so the caller must set them beforehand if it reads them in the other cases.
ICI::Variable *FunctionGenerator::generateExceptionTryEntry(NodeIterator position,
                                                            ICI::Variable *catchTypes,
                                                            ICI::Block **dispatch, Reg *selector) {
    int space = isNode(position) ? types().getMemSpec(position.type()) : 0;
    TypeHelper::TryBlockLayout l = types().getExceptionTryBlock(0);
    Expr at = nodePosition(position);
    MMF::Arena &unitArena = unit().getArena();
    auto *tryBlock = new (unitArena)
        ICI::Variable(unitArena, "__tryBlock", ICI::vbTemporary, l.size, l.alignment);
    tryBlock->setRegister(false);
    tryBlock->setPlatformData(uint32_t(space));
    int k = function->localVarTable()->newVariable(tryBlock);
    tryBlock->setOffset(exprs().installLocalOffset(k, nullptr));

    // Records which object table was current when the block was entered. For noexcept, which has
    // no catch record of its own, the field isn't written.
    if (catchTypes != nullptr) {
        Reg table = loadRuntimeWord(rtCurObjectTable, space, at);
        gen().storeRegOffset(l.objectTable.spec, l.objectTable.type, table, 10, framePointer,
                             fieldAt(*this, tryBlock, l.objectTableOffset), at, false, 0);
    }
    std::string catches = catchTypes != nullptr
                              ? catchTypes->getName()
                              : std::string(runtimeEntry(rtNoexceptCatchTypes).name);
    if (catchTypes == nullptr)
        highCodeGenerator->addRuntimeExternal(rtNoexceptCatchTypes, space);
    Reg record = newRegister();
    gen().loadConst(0, 10, record, exprs().installLabel(catches.c_str(), nullptr), at, 0);
    gen().storeRegOffset(l.catchTypes.spec, l.catchTypes.type, record, 10, framePointer,
                         fieldAt(*this, tryBlock, l.catchTypesOffset), at, false, 0);
    // As with the object tables, the old head is saved before the new block's address replaces it,
    // and the block is linked only once these fields are stored.
    Reg previous = loadRuntimeWord(rtCurTryBlock, space, at);
    gen().storeRegOffset(l.previous.spec, l.previous.type, previous, 10, framePointer,
                         fieldAt(*this, tryBlock, l.previousOffset), at, false, 0);
    Reg address = convertLValue2Poinetr(
        Result(Result::RegOffset{}, framePointer, tryBlock->getOffset(), l.previous), position, 0);
    storeRuntimeWord(rtCurTryBlock, space, address, at);

    // A noexcept block has no handlers to return to, so neither a setjmp call nor a branch is
    // needed.
    if (catchTypes == nullptr)
        return tryBlock;
    // The kind is the first character of the record's first initial value, with '0' assumed for a
    // record that has none. Kinds '1' and '2' end early; the others go on to setjmp.
    char kind = catchTypes->getInit().empty() ? '0' : catchTypes->getInit().front().getValue()[0];
    if (kind == '1')
        return tryBlock;
    if (kind == '2') {
        // A throw list is checked by the run time itself; its jump buffer is only marked.
        Reg marker = newRegister();
        gen().loadConst(l.character.spec, l.character.type, marker, createExpr(2), at, 0);
        gen().storeRegOffset(l.character.spec, l.character.type, marker, 10, framePointer,
                             fieldAt(*this, tryBlock, l.jumpBufferOffset), at, false, 0);
        return tryBlock;
    }
    Reg buffer = convertLValue2Poinetr(Result(Result::RegOffset{}, framePointer,
                                              fieldAt(*this, tryBlock, l.jumpBufferOffset),
                                              TypeHelper::TypeSpec{l.jumpBufferType, 0}),
                                       position, 0);
    ICI::ParamList arguments;
    arguments.emplace_back(l.jumpBufferType, buffer);
    // The call returns twice: first with 0, and again with a nonzero value when the run time jumps
    // back with longjmp. That value is handed out as the selector.
    Reg result = callRuntime(rtSetjmp, arguments, space, l.resultType, position);
    if (selector != nullptr)
        *selector = result;
    Reg zero = newRegister();
    gen().loadConst(0, l.resultType, zero, createExpr(0), at, 0);
    ICI::Block *next = newBlock();
    ICI::Block *handlers = newBlock();
    if (dispatch != nullptr)
        *dispatch = handlers;
    Reg flag = newRegister();
    // A result of 0 leads to the guarded code and any other to the handlers, so the value 1 goes
    // to the handlers block.
    gen().compareNE(l.resultType, flag, zero, result, at, 0);
    branchOn(flag, handlers, next, at);
    // Code generation continues in the guarded part. The handlers block is still empty and is left
    // to the caller, who receives it through dispatch.
    setCurrentBlock(next, position, false, true);
    return tryBlock;
}

// Pops the try block on a normal way out by restoring the head it saved on entry. Blocks have to
// be removed innermost first, since the head is overwritten without a look at what it holds.
void FunctionGenerator::removeTryBlock(NodeIterator position, ICI::Variable *tryBlock) {
    TypeHelper::TryBlockLayout l = types().getExceptionTryBlock(0);
    Expr at = nodePosition(position);
    int space = functionSpace();
    highCodeGenerator->addRuntimeExternal(rtCurTryBlock, space);
    Reg previous = newRegister();
    gen().loadRegOffset(l.previous.spec, l.previous.type, previous, 10, framePointer,
                        fieldAt(*this, tryBlock, l.previousOffset), at, false, 0);
    storeRuntimeWord(rtCurTryBlock, space, previous, at);
}

} // namespace QOR::HCG
