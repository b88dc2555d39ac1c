// The parameters of a function, block scopes with their records of objects to destroy, data
// defined inside functions with the initialisers of scalars and arrays, and the end of a full
// expression that destroys nothing.

#include "compiler/hcg/FunctionGenerator.h"

#include "compiler/base/kernel/Unavailable.h"
#include "compiler/hcg/DebugGenerator.h"
#include "compiler/hcg/SectionStamp.h"
#include "compiler/hcg/StaticInit.h"
#include "compiler/ici/CompilationUnit.h"
#include "compiler/ici/DebugInfo.h"
#include "compiler/tree/TypeElem.h"

#include <algorithm>

namespace QOR::HCG {

using IRI::SmallObject;
using IRI::TypeElem;

namespace {

// Declarations become frame slots, initialising code and records of what must be destroyed.
// generateData sorts each object into a constant, an array of variable size, a frame variable or a
// static, and passes its initialiser to generateInit, which branches on the type and comes back to
// itself through generateInitArray for elements. Objects with destructors are recorded in the
// innermost entry of blockObjects or in fullExpression, and generateLeaveBlock replays the block
// entries when control leaves a scope. generateStartBlock must run before the data of its block
// and be matched by generateEndBlock, because both work on the top of the same stacks. A null
// currentBlock means that no block is open to receive code, so code that emits opens one or skips
// its work.
bool isFunctionKind(int kind) {
    return kind == IRI::ObFun || kind == IRI::ObFunMemb || kind == IRI::ObFunConv;
}

} // namespace

// The generator lives on the stack for this one call, so the state it holds, such as open blocks,
// locals and the full expression, starts afresh for each function.
void HighCodeGenerator::runFunctionGenerator(SmallObject *object, NodeIterator definition) {
    FunctionGenerator generator(this, false, 0);
    generator.generate(object, definition);
}

// The order of creation here is the order of the parameters: outer frame pointer and filler, self,
// return address, virtual flag, then the declared ones. A non-static member function with one int
// parameter that returns a class by address thus gets self, __return and the int. An inline
// expansion takes its argument registers in this same order, so moving a step would pair registers
// with the wrong variables.
void FunctionGenerator::createFunctionParameters(NodeIterator position) {
    SmallObject *object = functionObject;
    IRI::BlockTables *block = tt().getBlock(object);
    bool local = inlineCaller != nullptr;
    // The argument registers of an inline expansion, taken in order.
    ICI::ParamList none;
    // A missing argument list is replaced by the empty one, so the iterator starts at its end and
    // store writes nothing.
    ICI::ParamList &values = inlineArguments != nullptr ? *inlineArguments : none;
    auto argument = values.cbegin();
    // Handles one parameter for whichever use is active. A stub notes the variable with its type
    // spec. An inline expansion writes the next argument register to the variable's frame slot and
    // moves on. When the registers run out, the remaining variables are created but not written.
    auto store = [&](ICI::Variable *variable, TypeHelper::TypeSpec s) {
        if (stub != nullptr)
            stubParameters.emplace_back(variable, s);
        if (!local || argument == values.cend())
            return;
        gen().storeRegOffset(s.spec, s.type, argument->reg, 10, framePointer, variable->getOffset(),
                             nodePosition(position), false, 0);
        ++argument;
    };
    DebugGenerator *debug = highCodeGenerator->debugGenerator();
    // Ties the debug entry of a parameter to its slot. A parameter passed by address is marked
    // indirect, because its slot holds a pointer to the object and not the object itself.
    auto describe = [&](SmallObject *parameter, ICI::Variable *variable) {
        if (debug == nullptr || stub != nullptr || local || vectorDtorMode)
            return;
        ICI::DebugEntry *entry = debug->addObject(parameter);
        if (entry == nullptr || entry->kind != ICI::dkVariable)
            return;
        auto *described = static_cast<ICI::DebugVariable *>(entry);
        described->object = variable;
        described->indirect = passedByAddress(tt(), tt().getType(parameter));
        described->offset = exprs().getLocalIndex(variable->getOffset());
    };
    if (outerGenerator != nullptr) {
        TypeElem *type = tt().addPtr(types().fundamental(IRI::TP_VOID));
        outerFrameVariable = addVariableFunction(type, "__outer_FP", local, ICI::vbNone);
        outerFrameVariable->setRegister(false);
        store(outerFrameVariable, types().getTypeSpec(type, 0));
        // A filler word follows, so that the declared parameters lie where they lie in a call
        // without the frame pointer: an inner function's stub inserts both words into such a
        // call and keeps the stack even.
        ICI::Variable *filler = addVariableFunction(type, "__outer_filler", local, ICI::vbNone);
        filler->setRegister(false);
        store(filler, types().getTypeSpec(type, 0));
    }
    int kind = int(tt().getObMode(object));
    // Object 0 of the function's table is self in a non-static member or conversion function, so
    // the declared parameters start at number 1 there and at 0 elsewhere. Parameter i is then read
    // as object first + i.
    int first = 0;
    if ((kind == IRI::ObFunMemb || kind == IRI::ObFunConv) &&
        tt().getStorage(object) != IRI::ST_STATIC) {
        SmallObject *self = tt().giveObjectByNum(0, block);
        TypeElem *type = tt().getType(self);
        ICI::Variable *variable =
            addVariableFunction(type, tt().getObIdent(self), local, ICI::vbNone);
        enterLocal(self, variable);
        store(variable, types().getTypeSpec(type, 0));
        describe(self, variable);
        first = 1;
    }
    // A result that is passed by address needs a slot for the address where the caller wants it.
    // The slot's type is a reference to the return type, and it has no object in the tree, so it
    // is kept in returnVariable and not entered as a local.
    TypeElem *returnType = returnTypeOf(tt().getType(object));
    if (returnType != nullptr && passedByAddress(tt(), returnType)) {
        TypeElem *type = tt().addRef(returnType);
        returnVariable = addVariableFunction(type, "__return", local, ICI::vbNone);
        store(returnVariable, types().getTypeSpec(type, 0));
    }
    if (isSecondParamCtorDtor(object) && !vectorDtorMode) {
        TypeElem *type = types().fundamental(IRI::TP_UINT);
        virtualFlagVariable = addVariableFunction(type, "__virtual", local, ICI::vbNone);
        store(virtualFlagVariable, types().getTypeSpec(type, 0));
    }
    // The value 2 marks a destructor. It has no declared parameters to create, so the work ends
    // after self and the flag.
    if (kind == IRI::ObFunMemb && int(tt().getFunMembCtorDtor(object)) == 2)
        return;
    int count = tt().getNumPars(object);
    for (int i = 0; i < count; ++i) {
        SmallObject *parameter = tt().giveObjectByNum(first + i, block);
        TypeElem *type = tt().getType(parameter);
        // From here on the type is a reference, so the slot is sized for an address and the tag
        // test below no longer sees a class. A class that stays by value keeps its own type and
        // takes the rvalue spec.
        if (passedByAddress(tt(), type))
            type = tt().addRef(type);
        ICI::Variable *variable =
            addVariableFunction(type, tt().getObIdent(parameter), local, ICI::vbNone);
        enterLocal(parameter, variable);
        IRI::TypeTag tag = tt().NUM(type, true);
        bool value = tag == IRI::TT_CLASS || tag == IRI::TT_PTRMEMB || tag == IRI::TT_FUNC;
        store(variable, value ? types().getRValueTypeSpec(type, 0) : types().getTypeSpec(type, 0));
        describe(parameter, variable);
    }
}

// The destruction record is opened in every case, the lexical block only outside inline expansions
// and with debug information on. generateEndBlock pops lexicalBlocks under matching conditions. If
// one of the two tests changes, the other must follow, or the stack goes out of step with the
// blocks.
void FunctionGenerator::generateStartBlock(NodeIterator start) {
    generateExceptionStartBlock(start);
    DebugGenerator *debug = highCodeGenerator->debugGenerator();
    if (inlineCaller != nullptr || debug == nullptr)
        return;
    ICI::DebugLexicalBlock *block =
        debug->addBlock(lexicalBlocks.empty() ? nullptr : lexicalBlocks.back());
    lexicalBlocks.push_back(block);
    // The label is a comment on the last instruction emitted so far, so the range starts at the
    // block's first code. Without a current block there is no instruction to mark, and lowPC is
    // left alone.
    if (currentBlock != nullptr) {
        block->blocks.push_back(currentBlock->getFirstLabel());
        block->lowPC = currentBlock->instructionList().back()->firstOperation()->setComment();
    }
}

// Opens the destruction record of a scope, or completes the one on top if it already belongs to
// this scope. It then counts how many objects the block may have to destroy, because the object
// table gets its size before the first of them is built.
void FunctionGenerator::generateExceptionStartBlock(NodeIterator start) {
    IRI::BlockTables *scope = start.reserveBlock();
    if (blockObjects.empty() || blockObjects.back().scope != scope) {
        blockObjects.emplace_back(*arena);
        blockObjects.back().scope = scope;
    } else {
        BlockObjects &own = blockObjects.back();
        // A handler without a parameter has no declaration that would start it, so the catch is
        // initialised here. A handler with a parameter is initialised when generateData reaches
        // that parameter.
        if (own.handler != nullptr && NodeIterator(own.handler).reserveObject() == nullptr)
            generateExceptionInitCatch(start, nullptr, nullptr, nullptr);
        // A count other than zero means that this record has been through the counting below.
        // Counting again would add the same objects twice and make a second table.
        if (own.reserved != 0)
            return;
    }
    BlockObjects &record = blockObjects.back();
    if (scope == nullptr)
        return;
    // A table that has no owner, or whose owner is a class, as with a member function, is treated
    // as belonging to the function being generated. generateLeaveBlock applies the same rule.
    SmallObject *owner = tt().getOwner(scope);
    if (owner == nullptr || tt().getObMode(owner) == IRI::ObClass)
        owner = functionObject;
    // One more entry is reserved, on top of those for variables, when the function returns a class
    // that has a destructor.
    if (owner == functionObject) {
        TypeElem *returnType = returnTypeOf(tt().getType(functionObject));
        if (returnType != nullptr && tt().NUM(returnType, true) == IRI::TT_CLASS &&
            types().destructable(returnType, nullptr) != nullptr)
            ++record.reserved;
    }
    // The front end makes the function the owner of the variables of its inner blocks.
    int size = tt().giveBlockSize(scope);
    for (int i = 0; i < size; ++i) {
        SmallObject *object = tt().giveObjectByNum(i, scope);
        if (object == nullptr || tt().getObMode(object) != IRI::ObVar ||
            tt().getStorage(object) == IRI::ST_STATIC)
            continue;
        // In a function made from a template the block is its function's, while its variables
        // name the compound block whose table it is.
        if (SmallObject *of = tt().getMembOwner(object);
            of != owner && of != functionObject && (of == nullptr || tt().getBlock(of) != scope))
            continue;
        TypeElem *type = tt().getType(object);
        int elements = 1;
        // Arrays are counted by their innermost elements, because addArrayToDestroy registers each
        // of those separately. A variable of type T[2][3] reserves 2 * 3 = 6 entries. A smaller
        // count would leave the table too short for the objects entered later.
        while (tt().NUM(type, true) == IRI::TT_ARRAY) {
            elements *= tt().SIZ(type);
            type = tt().nextCode(type, true, true);
        }
        if (tt().NUM(type, true) == IRI::TT_CLASS && types().destructable(type, nullptr))
            record.reserved += elements;
    }
    // A block with nothing to destroy gets neither a table nor a new code block, so plain scopes
    // cost no instructions.
    if (record.reserved == 0)
        return;
    if (currentBlock == nullptr)
        setCurrentBlock(newBlock(), NodeIterator(), false, true);
    // The capacity of the table is the count just made. Without exceptions there is no table, and
    // leaving the block relies on the list of objects alone.
    if (highCodeGenerator->options().exceptions) {
        record.objectTable = generateExceptionCreateTable();
        generateExceptionInitTable(record.objectTable, record.reserved, 0, start);
    }
}

// Leaves exactly one level, since the scope is both start and end of the walk, and forgets its
// names. The end label is set after the destructor calls, so that the block's address range covers
// them. The record is popped last because generateLeaveBlock reads it from the top of the stack.
void FunctionGenerator::generateEndBlock(NodeIterator end) {
    IRI::BlockTables *scope = end.semanticNode().reserveBlock();
    generateLeaveBlock(end, scope, scope, true);
    if (inlineCaller == nullptr && highCodeGenerator->debugGenerator() != nullptr &&
        !lexicalBlocks.empty()) {
        if (currentBlock != nullptr)
            lexicalBlocks.back()->highPC =
                currentBlock->instructionList().back()->firstOperation()->setComment();
        lexicalBlocks.pop_back();
    }
    if (!blockObjects.empty())
        blockObjects.pop_back();
}

// Walks outward from one scope to another, both included, and emits the clean-up of each level on
// the way. With remove set, the names of the levels are forgotten as well; without it they stay
// known to the code that follows. blockObjects itself is not popped here. The result is the scope
// reached, or null when the chain of owners ends before it.
IRI::BlockTables *FunctionGenerator::generateLeaveBlock(NodeIterator position,
                                                        IRI::BlockTables *from,
                                                        IRI::BlockTables *to, bool remove) {
    // Counts the records already matched, from the top of the stack. With records for A and B, B
    // on top, a walk from B to A finds B at depth 0 and A at depth 1. A level without a record
    // leaves the depth unchanged, so the next level is still compared with the right record.
    std::size_t depth = 0;
    bool intoFunction = false;
    for (IRI::BlockTables *level = from; level != nullptr;) {
        BlockObjects *record = nullptr;
        if (depth < blockObjects.size() &&
            blockObjects[blockObjects.size() - 1 - depth].scope == level)
            record = &blockObjects[blockObjects.size() - 1 - depth];
        bool exceptions = highCodeGenerator->options().exceptions;
        // Destruction comes before the rest of the level's clean-up, because it still needs the
        // object table and the storage of the objects. It is skipped where no block is open.
        if (record != nullptr && currentBlock != nullptr && !record->objects.empty())
            destruction(record->objects, exceptions ? record->objectTable : nullptr, position);
        SmallObject *owner = tt().getOwner(level);
        if (owner == nullptr || tt().getObMode(owner) == IRI::ObClass)
            owner = functionObject;
        bool parameterMet = false;
        for (int i = tt().giveBlockSize(level) - 1; i >= 0; --i) {
            SmallObject *object = tt().giveObjectByNum(i, level);
            if (object == nullptr)
                continue;
            int kind = int(tt().getObMode(object));
            if (kind == IRI::ObVar && tt().getMembOwner(object) != owner)
                continue;
            // A constant is stored either as a local or in trueConstants, and is dropped from the
            // place where it was found.
            if (kind == IRI::ObCnst) {
                if (locals.count(object) != 0) {
                    if (remove)
                        locals.erase(object);
                } else if (remove) {
                    trueConstants.erase(object);
                }
            } else if (kind == IRI::ObFormPar && !parameterMet) {
                // A formal parameter shows that this table is the function's outermost one. The
                // flag makes the step below run once for the table, however many parameters it
                // has. At this point the block's own objects have been destroyed, so members and
                // bases go after the locals that may use them.
                parameterMet = true;
                if (currentBlock != nullptr && tt().getObMode(functionObject) == IRI::ObFunMemb &&
                    int(tt().getFunMembCtorDtor(functionObject)) == 2) {
                    // A destructor releases its members and bases where its body is left.
                    auto *definition = static_cast<IRI::Node *>(tt().getObBackRef(functionObject));
                    NodeIterator list =
                        definition != nullptr ? NodeIterator(definition).first() : NodeIterator();
                    if (isNode(list))
                        generateCtorInit(list, false);
                    else
                        generateCtorInit(position, true);
                }
            } else if (kind == IRI::ObVar) {
                if (remove && currentBlock != nullptr && tt().getStorage(object) != IRI::ST_STATIC)
                    locals.erase(object);
            }
        }
        releaseVariableArrays(level, position, remove);
        // The order matters: the object table is released after the destruction that used it. The
        // try block is removed next, and a rethrow comes before the thrown object is destroyed,
        // since it needs that object alive.
        if (record != nullptr && currentBlock != nullptr) {
            if (exceptions && record->reserved != 0)
                generateExceptionDestroyTable(record->objectTable, position);
            if (record->tryBlock != nullptr)
                removeTryBlock(position, record->tryBlock);
            if (record->handler != nullptr && record->rethrowAtEnd && remove)
                generateRethrow(position);
            if (record->handler != nullptr)
                callRuntime(rtDestroyThrownObject, ICI::ParamList(),
                            int(encodePlatformData(functionSpace(), false)), 0, position);
        }
        if (record != nullptr)
            ++depth;
        if (level == to)
            return level;
        SmallObject *levelOwner = tt().getOwner(level);
        // A level owned by a class belongs to a member function, so the function being generated
        // stands in for the owner.
        SmallObject *function = levelOwner != nullptr && tt().getObMode(levelOwner) == IRI::ObClass
                                    ? functionObject
                                    : levelOwner;
        if (!intoFunction && function != nullptr && isFunctionKind(int(tt().getObMode(function))) &&
            tt().getBlock(function) != level) {
            // A block that its function owns directly (a block of a function made from a
            // template; a member function's block answers its class) does not name the block
            // around it: that is the scope of the next open block, and the function's own table
            // after the last. Once there, the walk goes on as usual.
            if (depth < blockObjects.size()) {
                // The scope chosen is that of the record at the current depth, so the next round
                // matches this record and raises the depth. That progress keeps the loop from
                // visiting the same level for ever.
                level = blockObjects[blockObjects.size() - 1 - depth].scope;
            } else {
                intoFunction = true;
                level = tt().getBlock(function);
            }
            continue;
        }
        // In the ordinary case the block's owner names the enclosing owner, whose table is the
        // next level. A missing owner or table ends the walk with null.
        SmallObject *outer = levelOwner != nullptr ? tt().getMembOwner(levelOwner) : nullptr;
        level = outer != nullptr ? tt().getBlock(outer) : nullptr;
    }
    return nullptr;
}

// Enters a built object where its lifetime ends: the innermost open block, the full expression, or
// the end of the program. Types without a destructor and variables bound in other ways, such as
// vbNone, are ignored. Call it once the object exists, because an entry made earlier could lead to
// the destruction of something never built. A local needs an open record in blockObjects.
void FunctionGenerator::addVariableToDestroy(Reg address, TempVariable *object,
                                             NodeIterator position) {
    if (tt().NUM(object->type, true) == IRI::TT_ARRAY) {
        addArrayToDestroy(address, object, position);
        return;
    }
    SmallObject *destructor = types().destructable(object->type, nullptr);
    if (destructor == nullptr)
        return;
    bool exceptions = highCodeGenerator->options().exceptions;
    // Without exceptions, table names a flag in the frame, and 1 is stored there on the path that
    // built the object. A path that skips the construction skips the store too. For an array the
    // flag is written with the first element, the one for which elements is 0.
    if (object->table != nullptr && object->elements == 0 && !exceptions) {
        // The conditionally made object now exists.
        TypeElem *boolType = types().fundamental(IRI::TP_BOOL);
        TypeHelper::TypeSpec b = typeSpecOf(boolType);
        Expr at = nodePosition(position);
        Reg one = newRegister();
        gen().loadConst(b.spec, b.type, one, createExpr(1), at, 0);
        gen().storeRegOffset(b.spec, b.type, one, 10, framePointer, object->table->getOffset(), at,
                             false, 0);
    }
    switch (object->variable->getBind()) {
    case ICI::vbLocal: {
        // The index is taken before the object is appended, so it is the object's own position in
        // the list. With exceptions the object is also entered in the run-time table; without them
        // a counter is raised instead.
        BlockObjects &scope = blockObjects.back();
        object->index = int(scope.objects.size());
        scope.objects.push_back(*object);
        if (exceptions)
            generateExceptionInitData(position, object->type, address);
        else
            ++scope.used;
        break;
    }
    case ICI::vbTemporary:
        // The position in destroyAtEnd doubles as the entry number in the full expression's object
        // table, so list and table must grow together.
        object->index = int(fullExpression.destroyAtEnd.size());
        fullExpression.destroyAtEnd.push_back(*object);
        if (exceptions)
            generateExceptionAddObject(fullExpression.objectTable, object->index, destructor,
                                       address, position);
        break;
    case ICI::vbGlobal:
    case ICI::vbStatic:
        // Registered where the object has just been built: under a static local's guard, or in
        // the initialisation function that builds a global.
        addDestroyGlobalVariable(object->variable, nullptr, position, object->type, destructor);
        break;
    default:
        break;
    }
}

// Registers an array as its separate innermost elements, whatever its number of dimensions. It
// works on a copy of the record, so the caller's type and element number are unchanged afterwards.
void FunctionGenerator::addArrayToDestroy(Reg address, TempVariable *object,
                                          NodeIterator position) {
    TempVariable copy = *object;
    TypeElem *element = object->type;
    int count = 1;
    while (tt().NUM(element, true) == IRI::TT_ARRAY) {
        count *= tt().SIZ(element);
        element = tt().nextCode(element, true, true);
    }
    copy.type = element;
    // The element number is changed from units of this array to units of its innermost elements. A
    // whole array starts at 0 and stays at 0; the second row of a T[2][3] arrives as 1 and becomes
    // 3.
    copy.elements *= count;
    int size = types().getPlacement(element, types().getMemSpec(element)).size;
    TypeHelper::TypeSpec v = types().getRValueTypeSpec(element, 0);
    // Registered from the first element on, so destroyed from the last.
    for (int i = 0; i < count; ++i) {
        Reg at = convertLValue2Poinetr(
            Result(Result::RegOffset{}, address, createExpr(unsigned(size * i)), v), position, 0);
        addVariableToDestroy(at, &copy, position);
        ++copy.elements;
    }
}

// For callers that hold the record but no address. A frame object has its address computed here,
// while a static or global is registered by its variable and needs none. Without a variable there
// is nothing to register.
void FunctionGenerator::addTemporaryToDestroy(TempVariable *object, NodeIterator position) {
    SmallObject *destructor = types().destructable(object->type, nullptr);
    if (destructor == nullptr || object->variable == nullptr)
        return;
    switch (object->variable->getBind()) {
    case ICI::vbGlobal:
    case ICI::vbStatic:
        // Registered where the object has just been built: under a static local's guard, or in
        // the initialisation function that builds a global.
        addDestroyGlobalVariable(object->variable, nullptr, position, object->type, destructor);
        break;
    case ICI::vbLocal:
    case ICI::vbTemporary:
        addVariableToDestroy(convertLValue2Poinetr(getTemporaryAddress(object), position, 0),
                             object, position);
        break;
    default:
        break;
    }
}

// Generates one declared object of a function. With inner set, the declaration stands inside a
// full expression that is already open: none is begun or ended here for a frame variable, so its
// temporaries live until the outer one ends, and a frame variable gets no debug entry. Each path
// enters the object under its tree node before any initialiser is evaluated.
void FunctionGenerator::generateData(NodeIterator node, bool inner) {
    SmallObject *object = node.semanticObject();
    int kind = int(tt().getObMode(object));
    TypeElem *type = tt().getType(object);
    DebugGenerator *debug = inlineCaller == nullptr ? highCodeGenerator->debugGenerator() : nullptr;
    auto ensureBlock = [&] {
        if (currentBlock == nullptr)
            setCurrentBlock(newBlock(), NodeIterator(), false, true);
    };
    // Labels the place from which the variable is visible to a debugger. A null entry is accepted,
    // so callers pass on what they have without a test.
    auto startMark = [&](ICI::DebugVariable *entry) {
        if (entry == nullptr)
            return;
        ensureBlock();
        entry->startScope = currentBlock->instructionList().back()->firstOperation()->setComment();
    };
    ICI::DebugEntry *parent = lexicalBlocks.empty() ? nullptr : lexicalBlocks.back();
    if (kind == IRI::ObCnst) {
        // A constant declared past a return still needs a block to stand in.
        ensureBlock();
        declareConstant(object);
        ICI::DebugVariable *entry = nullptr;
        if (debug != nullptr) {
            entry = debug->addConst(object, parent, "");
            startMark(entry);
        }
        dbgBegVar(entry);
        dbgEndVar();
        return;
    }
    int space = types().getMemSpec(type);
    NodeIterator init = isNode(node.getRight()) ? node.first() : NodeIterator();
    int storage = int(tt().getStorage(object));
    if ((storage == 1 || storage == 2) && hasVariableSize(type)) {
        declareVariableArray(node, object, type);
        // Described through the slot that holds where the array starts.
        if (!inner && debug != nullptr) {
            ICI::Variable *start = variableArrayStart(object);
            ICI::DebugVariable *entry = debug->addVariable(
                object, parent, "", exprs().getLocalIndex(start->getOffset()), nullptr);
            entry->object = start;
            entry->indirect = true;
        }
        return;
    }
    // Storage 1 and 2 give a local that is destroyed with its block, and 11 a temporary that is
    // destroyed with the full expression. The bind chosen here later decides in
    // addVariableToDestroy which list the object joins. Other storage values go on to the static
    // part below.
    if (storage == 1 || storage == 2 || storage == 11) {
        ICI::VariableBind bind = storage == 11 ? ICI::vbTemporary : ICI::vbLocal;
        ICI::Variable *variable = addVariableFunction(type, tt().getObIdent(object), true, bind,
                                                      tt().getExplicitAlignment(object));
        // An assembler text can name only a frame offset: a local it names keeps its slot, at
        // an offset that is a multiple of its alignment.
        if (!namedInAssembly(object))
            alignInFrame(variable);
        if (currentBlock != nullptr)
            variable->addDefinedBlock(currentBlock->getFirstLabel());
        // Entered before the initialiser is evaluated, because an initialiser may name its own
        // variable, as in void *p = &p.
        enterLocal(object, variable);
        if (storage == 11) {
            TempVariable record;
            record.type = type;
            record.variable = variable;
            fullExpression.temporaries.push_back(record);
        }
        ICI::DebugVariable *entry = nullptr;
        if (!inner && debug != nullptr) {
            entry = debug->addVariable(object, parent, "",
                                       exprs().getLocalIndex(variable->getOffset()), variable);
            auto aligned = frameAligned.find(variable);
            if (aligned != frameAligned.end())
                entry->frameAlignment = aligned->second;
            startMark(entry);
        }
        dbgBegVar(entry);
        // The thrown object supplies the value, so the usual choice of constructor and initialiser
        // is passed over.
        if (!blockObjects.empty() && blockObjects.back().handler != nullptr &&
            NodeIterator(blockObjects.back().handler).reserveObject() == object) {
            // A handler's parameter is made from the thrown object.
            generateExceptionInitCatch(node, type, variable, object);
            dbgEndVar();
            return;
        }
        SmallObject *constructor = node.reserveObject();
        bool valueInit = false;
        // An implicit constructor can leave scalar members unset, so an object written with empty
        // braces, as in T x{}, must be zeroed first. The flag is set for an aggregate without
        // elements, or for initialisation mode 1 or 2 without an initialiser.
        if (constructor != nullptr && tt().getFunMembImplicit(constructor)) {
            int mode = int(tt().getInitMode(object));
            valueInit =
                (!isNode(init) && (mode == 1 || mode == 2)) ||
                (isNode(init) && init.tag() == IRI::N_AGGREGATE && !isNode(init.getRight()));
        }
        // A trivial constructor has no work to do and is dropped. It is kept for value
        // initialisation, because the request to zero the object travels with it into
        // generateInit.
        if (constructor != nullptr && !valueInit && tt().isTrivial(constructor))
            constructor = nullptr;
        IRI::TypeTag tag = tt().NUM(type, true);
        TempVariable destroy;
        destroy.type = type;
        destroy.variable = variable;
        if (isComplex(type) && isNode(init)) {
            ensureBlock();
            if (!inner)
                beginFullExpression();
            ComplexValue value = convertComplex(complexValue(init), complexPart(type), node);
            // The frame address its uses reach: an over-aligned slot is realigned.
            storeComplex(convertLValue2Poinetr(frameLocation(variable, value.s, node), node, 0),
                         value, node);
            if (!inner)
                endFullExpression(node, true);
        } else if (constructor != nullptr || isNode(init)) {
            ensureBlock();
            TypeHelper::TypeSpec s = types().getRValueTypeSpec(type, space);
            // The pair around generateInit ends the life of the initialiser's temporaries with the
            // declaration and not with the block. A temporary bound to a reference is exempt,
            // since it is created with the bind of the reference.
            if (!inner)
                beginFullExpression();
            // A reference (lvalue or rvalue) bound to a temporary: the temporary lives as long
            // as the reference.
            const bool reference = tag == IRI::TT_REFERENCE || tag == IRI::TT_RREFERENCE;
            TypeElem *bound = reference && isNode(init)
                                  ? types().determineRefTemporaryType(init, nullptr)
                                  : nullptr;
            TempVariable referenced;
            if (bound != nullptr)
                referenced = addTemporaryVariable(bound, bind, NodeIterator());
            // Selects what has to be destroyed later. T x = f() registers x itself, and const T &r
            // = f() registers the temporary that r refers to. T &r = x registers nothing, because
            // r does not own the object.
            TempVariable *target = !reference ? &destroy : bound != nullptr ? &referenced : nullptr;
            generateInit(node, init, type, Ctor(constructor, valueInit),
                         frameLocation(variable, s, node), -1, false, nullptr, bind, target,
                         object);
            if (!inner)
                endFullExpression(node, true);
        } else if (types().destructable(type, nullptr) != nullptr) {
            // With no constructor to run and no initialiser there is nothing to generate for the
            // start of the object's life, but its destructor must still run. generateInit, which
            // receives the record in the branch above, is not called, so the object is registered
            // directly.
            ensureBlock();
            Reg address = convertLValue2Poinetr(
                frameLocation(variable, types().getRValueTypeSpec(type, 0), node), node, 0);
            addVariableToDestroy(address, &destroy, node);
        }
        dbgEndVar();
        return;
    }

    // Static storage: one variable per tree object for the whole unit, so that every inline
    // expansion of a function shares the static and its guard.
    auto &statics = highCodeGenerator->localStatics();
    ICI::Variable *variable = statics.contains(object) ? statics[object] : nullptr;
    if (variable != nullptr) {
        enterLocal(object, variable);
        return;
    }
    TypeHelper::Placement p = types().getPlacement(type, space);
    p.alignment = std::max(p.alignment, tt().getExplicitAlignment(object));
    if (kind == IRI::ObVar)
        p.size += int(tt().getVarExtraSize(object));
    std::string name;
    ICI::VariableBind bind = determineStaticVarBinding(object, name);
    // The variable stays in the unit's table and in localStatics after this function is finished,
    // so it must come from the unit's arena and not from the function's.
    MMF::Arena &unitArena = unit().getArena();
    variable = new (unitArena) ICI::Variable(unitArena, name, bind, p.size, p.alignment);
    variable->setRegister(p.registerCandidate);
    variable->setVolatile(tt().isVolat(type));
    variable->setPlatformData(encodePlatformData(space, false));
    updatePlatformData(variable);
    unit().globalVarTable()->newVariable(variable);
    statics[object] = variable;
    enterLocal(object, variable);
    ICI::DebugVariable *entry = nullptr;
    if (debug != nullptr) {
        entry = debug->addVariable(object, parent, name, 0, variable);
        startMark(entry);
    }
    dbgBegVar(entry);
    if (currentBlock != nullptr)
        variable->addDefinedBlock(currentBlock->getFirstLabel());

    SmallObject *constructor = node.reserveObject();
    // Says whether the value must be computed when the program runs. It starts false, is raised by
    // the cases below, and is raised again if the attempt at a constant image fails.
    bool dynamic = false;
    bool otherType = false;
    TypeElem *bound = nullptr;
    ICI::Variable *boundVariable = nullptr;
    if (tt().NUM(type, true) == IRI::TT_REFERENCE) {
        // A reference bound to a temporary: the temporary is a global of its own, made with the
        // constructor the temporary needs.
        bound = types().determineRefTemporaryType(init, &constructor);
        if (bound != nullptr) {
            bound = tt().delQuals(bound);
            boundVariable = highCodeGenerator->addTemporaryVariable(bound);
            // Take static const Base &r = Derived(), with a temporary of type Derived: the type
            // differs from the one the reference names, so both flags are set. The temporary and
            // the reference are then initialised together at run time. A result of a conversion
            // function is handled in the same way.
            if (!tt().eqTypesTTT(tt().delQuals(tt().skipRefs(type)), bound) ||
                types().isConversionFunctionTemporary(init))
                dynamic = otherType = true;
        }
    }
    if (constructor != nullptr) {
        // A trivial constructor does not stand in the way of a constant image. Any other one calls
        // for code at run time, unless the node on the right carries a semantic node, in which
        // case the constant image is tried first.
        if (tt().isTrivial(constructor))
            constructor = nullptr;
        else if (bound == nullptr)
            dynamic = !(isNode(node.getRight()) && node.getRight().semantic() != nullptr);
    }
    TypeElem *initialised = bound != nullptr ? bound : type;
    TypeElem *element = initialised;
    while (tt().NUM(element, true) == IRI::TT_ARRAY)
        element = tt().nextCode(element, true, true);
    SmallObject *destructor =
        tt().NUM(element, true) == IRI::TT_CLASS ? types().destructable(element, nullptr) : nullptr;
    // Tries to lay the value down as data, which needs no code at run time. The element list is
    // declared outside the try block because the handler goes on with what the attempt left in it.
    if (!dynamic && isNode(node.getRight())) {
        MMF::Arena scratch(highCodeGenerator->chunkPool());
        StaticInit::Elements elements;
        try {
            StaticInit image(highCodeGenerator, elements, this, false);
            image.init(object, boundVariable, initialised, NodeIterator(), nullptr);
            variable->setInit(elements);
            // Reached when the whole value is constant. A variable with a destructor is not
            // marked, since the destructor may write to the object, and neither is one that is
            // filled in at run time.
            if (destructor == nullptr && tt().isConstEx(type))
                variable->setConst(true);
        } catch (const StaticInit::EvaluateExplicitError &) {
            // The initialiser holds a value that is not constant, so the guarded code below has to
            // run.
            dynamic = true;
            if (bound != nullptr)
                variable->setInit(elements);
            if (tt().NUM(element, true) == IRI::TT_CLASS) {
                // The failed attempt may have left part of an image behind. It is cleared for a
                // plain object before the second pass starts again. With a bound temporary the
                // list already belongs to the reference and is kept.
                if (bound == nullptr)
                    elements.clear();
                StaticInit image(highCodeGenerator, elements, this, true);
                image.init(object, boundVariable, initialised, NodeIterator(), nullptr);
                if (bound == nullptr)
                    variable->setInit(elements);
            }
        }
    }
    // Code is placed under a guard that starts at 0. The first pass loads 0 and enters initBlock;
    // later passes load 1 and branch straight to done. A constant object with a destructor needs
    // the guard too, because its destruction must be registered once and no earlier than the first
    // pass.
    if (dynamic || destructor != nullptr) {
        ensureBlock();
        Expr position = nodePosition(node);
        TypeElem *boolType = types().fundamental(IRI::TP_BOOL);
        int boolSpace = types().getMemSpec(boolType);
        TypeHelper::TypeSpec b = types().getTypeSpec(boolType, boolSpace);
        TypeHelper::Placement bp = types().getPlacement(boolType, boolSpace);
        // The new label in front keeps the guards of two statics with the same identifier apart.
        std::string guardName =
            unit().createNewLabel() + "__staticinit__" + tt().getObIdent(object);
        auto *guard = new (unitArena)
            ICI::Variable(unitArena, guardName, ICI::vbStatic, bp.size, bp.alignment);
        guard->setPlatformData(encodePlatformData(boolSpace, false));
        StaticInit::Elements zero;
        zero.push_back(ICI::InitElement("0", b.type, b.spec, ICI::ikData));
        guard->setInit(zero);
        unit().globalVarTable()->newVariable(guard);
        guard->addDefinedBlock(currentBlock->getFirstLabel());
        updatePlatformData(guard);
        Expr label = exprs().installLabel(guardName.c_str(), nullptr);
        Reg loaded = newRegister();
        gen().loadRegOffset(b.spec, b.type, loaded, 0, 0, label, position, false, 0);
        // The flag is compared in the promoted type of bool, so the loaded value is converted and
        // the zero is loaded in that type.
        TypeHelper::TypeSpec p2 = typeSpecOf(types().integralPromotion(boolType));
        Reg promoted = newRegister();
        gen().convertSpec(p2.spec, p2.type, promoted, loaded, b.type, b.spec, position, 0);
        Reg zeroReg = newRegister();
        gen().loadConst(p2.spec, p2.type, zeroReg, createExpr(0), position, 0);
        Reg test = newRegister();
        gen().compareNE(p2.type, test, promoted, zeroReg, position, 0);
        ICI::Block *initBlock = newBlock();
        ICI::Block *done = newBlock();
        branchOn(test, done, initBlock, position);
        setCurrentBlock(initBlock, NodeIterator(), false, true);
        if (dynamic) {
            if (boundVariable == nullptr || otherType)
                addInitGlobalVariable(variable, object, node, type, constructor, bound,
                                      boundVariable, false);
            else
                // The temporary of the reference's own type is initialised in its place from
                // the value bound: a prvalue initialiser itself, or the operand of the
                // conversion that binds the temporary.
                addInitGlobalVariable(boundVariable, object,
                                      init.isPrvalue() ? node : NodeIterator(init), bound,
                                      constructor, nullptr, nullptr, false);
        }
        // When the types differ, the record of the temporary has already gone to generateInit
        // through addInitGlobalVariable. Registering here as well would enter the same object
        // twice.
        if (destructor != nullptr && !otherType)
            // After the construction and under the guard, so that only an object that was
            // built is registered, once.
            addDestroyGlobalVariable(boundVariable != nullptr ? boundVariable : variable, object,
                                     node, type, destructor);
        // The guard is set after construction and registration. If the constructor throws, this
        // store is not reached, the guard stays 0, and the next pass tries the initialisation
        // again.
        Reg one = newRegister();
        gen().loadConst(b.spec, b.type, one, createExpr(1), position, 0);
        gen().storeRegOffset(b.spec, b.type, one, 0, 0, label, position, false, 0);
        setCurrentBlock(done, node, true, true);
    }
    dbgEndVar();
}

// Initialises a variable of static storage in the current block. The destination is the variable's
// label with register 0 in place of the frame pointer, so the code does not depend on any frame.
// As in generateData, inner leaves the full expression to the caller.
void FunctionGenerator::addInitGlobalVariable(ICI::Variable *variable, SmallObject *,
                                              NodeIterator node, TypeElem *type,
                                              SmallObject *constructor, TypeElem *referenceType,
                                              ICI::Variable *referenceTemporary, bool inner) {
    setCurrentBlock(currentBlock, NodeIterator(), false, false);
    TypeHelper::TypeSpec s = types().getRValueTypeSpec(type, types().getMemSpec(type));
    TempVariable record;
    record.type = referenceType;
    record.variable = referenceTemporary;
    if (!inner)
        beginFullExpression();
    Expr label = exprs().installLabel(variable->getName().c_str(), nullptr);
    // A record is passed when there is a temporary for a reference. A plain static passes null,
    // and this, together with vbStatic, tells generateInitArray to protect the finished elements
    // through the full expression's table.
    generateInit(node, isNode(node.getRight()) ? node.first() : NodeIterator(), type,
                 Ctor(constructor, false), Result(Result::RegOffset{}, 0, label, s), -1, false,
                 nullptr, ICI::vbStatic, referenceTemporary != nullptr ? &record : nullptr,
                 nullptr);
    if (!inner)
        endFullExpression(node, true);
}

// Sends a declaration found inside an expression to the generator that owns its storage. Storage 1
// and 11 belong to the function, and 4, 9 and 10 to the unit. Any value without a case generates
// nothing.
void FunctionGenerator::generateInnerData(NodeIterator node) {
    SmallObject *object = node.semanticObject();
    switch (int(tt().getStorage(object))) {
    case 1:
    case 11:
        generateData(node, true);
        break;
    case 3:
        // Storage 3 is a static of the function while one is being generated. Outside a function
        // there is no frame or block to work with, so the unit's generator takes it.
        if (functionObject != nullptr)
            generateData(node, true);
        else
            highCodeGenerator->generateData(node, true);
        break;
    case 4:
    case 9:
    case 10:
        highCodeGenerator->generateData(node, true);
        break;
    default:
        break;
    }
}

// Initialises one object at a given destination. Arrays, classes and pointers to members are built
// in place from an address, while other types are evaluated and then stored. A missing initialiser
// means zero for a scalar, so generateData must not call this for a plain int x. temporary is the
// record of the object to destroy later, or null when nothing is to be registered.
void FunctionGenerator::generateInit(NodeIterator node, NodeIterator init, TypeElem *type,
                                     Ctor ctor, Result destination, int argumentLimit, bool noCopy,
                                     InitCallback callback, ICI::VariableBind bind,
                                     TempVariable *temporary, SmallObject *object) {
    NodeIterator at = isNode(init) ? init : node;
    IRI::TypeTag tag = tt().NUM(type, true);
    if (tag == IRI::TT_ARRAY) {
        Reg address = convertLValue2Poinetr(destination, at, 0);
        generateInitArray(node, init, type, ctor, address, callback, bind, temporary, object);
        return;
    }
    if (tag == IRI::TT_CLASS || tag == IRI::TT_PTRMEMB) {
        Reg address = convertLValue2Poinetr(destination, at, 0);
        generateInitClass(node, init, type, ctor, address, argumentLimit, noCopy, callback, bind,
                          temporary, object);
        return;
    }
    if (isComplex(type)) {
        // An element or member of complex type: both parts, 0 where no value is written. A
        // compound literal's value comes in braces.
        TypeHelper::TypeSpec part = complexPart(type);
        NodeIterator written = init;
        if (isNode(written) && written.tag() == IRI::N_AGGREGATE)
            written = isNode(written.getRight()) ? written.first() : NodeIterator();
        ComplexValue value;
        if (isNode(written)) {
            value = convertComplex(complexValue(written), part, at);
        } else {
            Reg zero = loadConstant(part, exprs().installNumber("0"), at, false);
            value = ComplexValue{zero, zero, part};
        }
        storeComplex(convertLValue2Poinetr(destination, at, 0), value, at);
        return;
    }
    TypeHelper::TypeSpec s = typeSpecOf(type);
    Reg value = 0;
    // For const double &r = 1 with an int initialiser and a double temporary, the 1 is evaluated,
    // converted to double and stored in the temporary's slot. The address of the slot then becomes
    // the value of r. The store has to come first, so that the reference does not lead to an unset
    // slot.
    if (isNode(init) && (tag == IRI::TT_REFERENCE || tag == IRI::TT_RREFERENCE) &&
        temporary != nullptr && temporary->variable != nullptr && init.isPrvalue() &&
        isScalarTemporary(temporary->type)) {
        // A reference bound to a scalar value: the temporary holds the value converted to its
        // type, and the reference its address.
        TypeElem *from = tt().skipRefs(init.type());
        TypeHelper::TypeSpec fs = types().getRValueTypeSpec(from, types().getMemSpec(from));
        TypeHelper::TypeSpec ts =
            types().getRValueTypeSpec(temporary->type, types().getMemSpec(temporary->type));
        Reg held = evaluate(init, edValue).getRegister();
        if (!(fs == ts))
            held = convertValue(held, fs, ts, init);
        Result slot = getTemporaryAddress(temporary);
        dbgInsert(storeValue(slot, held, init, false), true);
        value = convertLValue2Poinetr(slot, init, 0);
        // What is stored is an address, so the destination takes the spec of the reference in
        // place of the one the caller gave it.
        destination.setTypeSpec(s);
    } else if (isNode(init) && (tag == IRI::TT_REFERENCE || tag == IRI::TT_RREFERENCE)) {
        // The initialiser is evaluated as a location and not as a value, so the reference gets the
        // address of the object itself. The record goes along for the case where evaluation needs
        // a temporary.
        Result location = evaluate(init, EvaluateDirection(edLocation, temporary));
        value = convertLValue2Poinetr(location, init, 0);
        destination.setTypeSpec(s);
    } else if (isNode(init)) {
        value = evaluate(init, edValue).getRegister();
        // An arithmetic value of another type (the operand of the conversion that made a
        // reference's temporary) is converted to the type it initialises.
        TypeElem *from = tt().skipRefs(init.type());
        if (from != nullptr && isArithmetic(from) && isArithmetic(type) &&
            !tt().eqTypesTTT(tt().delQuals(from), tt().delQuals(type))) {
            TypeHelper::TypeSpec fs = types().getRValueTypeSpec(from, types().getMemSpec(from));
            // Types that differ but share a spec, as an enum and an integer may, have the same
            // representation and need no conversion.
            if (!(fs == s))
                value = convertValue(value, fs, s, init);
        }
    } else {
        // Elements that a list leaves out arrive here without an initialiser and are set to zero.
        value = newRegister();
        dbgInsert(gen().loadConst(s.spec, s.type, value, createExpr(0), nodePosition(node), 0),
                  false);
    }
    dbgInsert(storeValue(destination, value, at, false), true);
}

// Enumerations count as arithmetic because their values take part in the same conversions.
// Pointers do not, so generateInit stores them without a conversion.
bool FunctionGenerator::isArithmetic(TypeElem *type) {
    IRI::TypeTag tag = tt().NUM(type, true);
    return tag == IRI::TT_ENUM || (tag == IRI::TT_FUND && tt().grpARITHM(type));
}

// True for types whose value is handled in a register, pointers included. The three types excluded
// are built in memory through their address.
bool FunctionGenerator::isScalarTemporary(TypeElem *type) {
    IRI::TypeTag tag = tt().NUM(type, true);
    return tag != IRI::TT_CLASS && tag != IRI::TT_ARRAY && tag != IRI::TT_PTRMEMB;
}

// First tries to set the whole array from a constant image, and otherwise initialises it element
// by element through generateInit. For an array of arrays generateInit calls back here for each
// row, so the bookkeeping below has to work at every depth.
void FunctionGenerator::generateInitArray(NodeIterator node, NodeIterator init, TypeElem *type,
                                          Ctor ctor, Reg address, InitCallback callback,
                                          ICI::VariableBind bind, TempVariable *temporary,
                                          SmallObject *) {
    NodeIterator at = isNode(init) ? init : node;
    if (ctor.object == nullptr && isNode(init) &&
        generateTryStaticInit(node, init, type, address, false)) {
        // The image bypasses the loop in which elements are registered one by one, so the array is
        // registered here as a whole.
        if (temporary != nullptr && types().destructable(type, nullptr) != nullptr)
            addArrayToDestroy(address, temporary, at);
        return;
    }
    TypeElem *element = tt().nextCode(type, true, true);
    if (isNode(init) && (init.tag() == IRI::N_STRING || init.tag() == IRI::N_WSTRING))
        return;
    int size = types().getPlacement(element, types().getMemSpec(element)).size;
    TypeHelper::TypeSpec v = types().getRValueTypeSpec(element, 0);
    int count = tt().SIZ(type);
    TempVariable copy;
    if (temporary != nullptr) {
        // The record is copied so that its element number can advance without touching the
        // caller's. In a T[2][3] the second row arrives with elements 1; multiplied by its 3
        // elements it starts at 3, and its classes are numbered 3, 4 and 5.
        copy = *temporary;
        copy.type = element;
        copy.elements = temporary->elements * count;
    }
    // An array of static storage has no block to destroy its elements when a constructor
    // throws: each element built is entered into the full expression's object table until the
    // whole array is built, and released then (its destruction at program end is registered
    // apart).
    int firstElement = -1;
    if (temporary == nullptr && (bind == ICI::vbStatic || bind == ICI::vbGlobal) &&
        fullExpression.staticElement < 0 && highCodeGenerator->options().exceptions) {
        TypeElem *leaf = tt().arrayTermType(type);
        SmallObject *destructor =
            tt().NUM(leaf, true) == IRI::TT_CLASS ? types().destructable(leaf, nullptr) : nullptr;
        // The outermost array takes entries for all innermost elements at once. For a static
        // T[2][3] with 4 entries in use, firstElement is 4 and entryCount becomes 10. The rows
        // then find staticElement at 0 or more, skip this step and fill entries 4 to 9.
        // largestCount keeps the highest count reached, since the table has to hold that many.
        if (destructor != nullptr) {
            int total = 1;
            for (TypeElem *t = type; tt().NUM(t, true) == IRI::TT_ARRAY;
                 t = tt().nextCode(t, true, true))
                total *= tt().SIZ(t);
            if (fullExpression.objectTable == nullptr)
                fullExpression.objectTable = generateExceptionCreateTable();
            firstElement = fullExpression.entryCount;
            fullExpression.entryCount += total;
            fullExpression.largestCount =
                std::max(fullExpression.largestCount, fullExpression.entryCount);
            fullExpression.staticElement = firstElement;
            fullExpression.staticDestructor = destructor;
        }
    }
    // Just the innermost arrays have class elements. An outer array must not enter its rows as
    // well, or the same storage would be entered twice.
    bool classElements = tt().NUM(element, true) == IRI::TT_CLASS;
    NodeIterator holder = init;
    for (int i = 0; i < count; ++i) {
        NodeIterator elementInit;
        // The holder starts at the list itself, and each step to the right reaches the next
        // written element. Once it runs out it stays empty: in int a[4] = {1, 2} the first two
        // elements get nodes, and the last two get none and become 0.
        if (isNode(holder)) {
            holder.right();
            if (isNode(holder))
                elementInit = holder.getDown();
        }
        SmallObject *constructor = ctor.object;
        // This choice applies to elements that are written in the list. The others keep the
        // constructor given for the whole array.
        if (tt().NUM(element, true) == IRI::TT_CLASS && isNode(holder)) {
            // The constructor the front end chose for the element, run in place; a call of a
            // constructor written as the element gives its arguments.
            IRI::Node *probe = holder;
            constructor = tt().determineInPlaceCtor(&probe, element);
            elementInit = NodeIterator(probe);
            if (constructor != nullptr && tt().isTrivial(constructor))
                constructor = nullptr;
        }
        // An element its list leaves out is value-initialised: zeroed before an implicit
        // constructor builds its members.
        bool valueInit = ctor.valueInit || (constructor != nullptr && !isNode(elementInit) &&
                                            tt().getFunMembImplicit(constructor));
        generateInit(node, elementInit, element, Ctor(constructor, valueInit),
                     Result(Result::RegOffset{}, address, createExpr(unsigned(size * i)), v), 1,
                     false, callback, bind, temporary != nullptr ? &copy : nullptr, nullptr);
        if (temporary != nullptr)
            ++copy.elements;
        // An element is entered after it has been built. If the constructor of the third one
        // throws, the table holds the first two and not the unfinished third.
        if (classElements && fullExpression.staticElement >= 0) {
            Reg built = convertLValue2Poinetr(
                Result(Result::RegOffset{}, address, createExpr(unsigned(size * i)), v), at, 0);
            generateExceptionAddObject(fullExpression.objectTable, fullExpression.staticElement++,
                                       fullExpression.staticDestructor, built, at);
        }
    }
    if (firstElement >= 0) {
        // The array is complete, so its entries are withdrawn from the first one on. The reset to
        // -1 allows a later array to take entries of its own. entryCount is not lowered, so that
        // array gets numbers after these.
        generateExceptionDelObject(fullExpression.objectTable, firstElement, at);
        fullExpression.staticElement = -1;
        fullExpression.staticDestructor = nullptr;
    }
}

// Gives the literal a frame variable without a name and returns its location, so the literal can
// be used as an object and have its address taken. It has the bind vbNone and no record, so no
// destruction is entered for it here.
Result FunctionGenerator::evaluateCompoundLiteral(NodeIterator node) {
    // The front end types a class literal as a reference to its object: the object is sized and
    // initialised by its own type.
    TypeElem *type = tt().skipRefs(node.type());
    ICI::Variable *variable = addVariableFunction(type, nullptr, true, ICI::vbNone);
    Result location(Result::RegOffset{}, framePointer, variable->getOffset(),
                    types().getRValueTypeSpec(type, 0));
    NodeIterator init = isNode(node.getRight()) ? node.first() : NodeIterator();
    generateInit(node, init, type, Ctor(nullptr, false), location, -1, false, nullptr, ICI::vbNone,
                 nullptr, nullptr);
    return location;
}

// Writes the elements of a nested list for an array made by new. The registers are shared by all
// levels: base stays fixed, and offset moves on by step after each innermost element. With offset
// 0 and step 4, the list {{1, 2}, {3, 4}} is written at 0, 4, 8 and 12. On entry offset must point
// at the first element, and afterwards it points just past the last one written.
void FunctionGenerator::generateArrayNewElemInit(NodeIterator node, TypeElem *type, Reg base,
                                                 Reg offset, Reg step, Reg scratch) {
    if (tt().NUM(type, true) == IRI::TT_ARRAY) {
        TypeElem *element = tt().nextCode(type, true, true);
        for (NodeIterator holder = node.getRight(); isNode(holder); holder.right())
            generateArrayNewElemInit(holder.getDown(), element, base, offset, step, scratch);
        return;
    }
    NodeIterator parent = node.getUp();
    // The constructor of an element is noted on the node above it, not on the element.
    SmallObject *constructor = isNode(parent) ? parent.reserveObject() : nullptr;
    generateInit(node, node, type, Ctor(constructor, false),
                 Result(Result::RegReg{}, base, offset, types().getRValueTypeSpec(type, 0)), -1,
                 false, nullptr, ICI::vbNone, nullptr, nullptr);
    Expr at = nodePosition(node);
    // The sum is formed in scratch and copied back, so offset keeps its register and the next
    // element, at whatever depth, reads the new value from it.
    gen().add(10, scratch, offset, step, at, 0);
    gen().copy(10, offset, scratch, at, 0);
}

// Builds a braced list in a temporary and returns the temporary's address. The record must already
// have its variable, because the bind is read from it. That bind and the record go on to the
// initialiser, so the object is destroyed where the temporary's life ends. For a type that is
// neither an array nor a class, just the address is produced.
Reg FunctionGenerator::initTemporaryAggregate(NodeIterator node, TempVariable *temporary) {
    Reg address = convertLValue2Poinetr(getTemporaryAddress(temporary), node, 0);
    ICI::VariableBind bind = temporary->variable->getBind();
    IRI::TypeTag tag = tt().NUM(temporary->type, true);
    if (tag == IRI::TT_ARRAY)
        generateInitArray(node, node, temporary->type, Ctor(nullptr, false), address, nullptr, bind,
                          temporary, nullptr);
    else if (tag == IRI::TT_CLASS)
        generateInitClass(node, node, temporary->type, Ctor(nullptr, false), address, 1, true,
                          nullptr, bind, temporary, nullptr);
    return address;
}

} // namespace QOR::HCG
