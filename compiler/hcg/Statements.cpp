// Function bodies and the statements: the per-function entry with its implicit return, the
// statement walker, if, while, for, do, switch and return, labels, case and default, goto,
// break and continue. Jumps leave the scopes they cross before they jump; the scope that
// encloses a statement is the innermost open scope record, so no jump walks the statements.

#include "compiler/hcg/FunctionGenerator.h"

#include "compiler/hcg/DebugGenerator.h"
#include "compiler/hcg/SectionStamp.h"
#include "compiler/ici/CompilationUnit.h"
#include "compiler/ici/DebugInfo.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TypeElem.h"

namespace QOR::HCG {

using IRI::SmallObject;
using IRI::TypeElem;

namespace {

// The binding of a function: a static free function is local to the unit, an inline or
// template function weak, every other function global.
// Every unit that uses an instance makes it, so an instance is weak like an inline function; an
// explicit specialisation is written once for the program and is global like a plain function.
ICI::FunctionBind functionBinding(AllTTT &tree, SmallObject *object) {
    // The kind is kept as an int so that an object mode outside the three tested below drops
    // through to fbNone instead of being given a linkage.
    int kind = int(tree.getObMode(object));
    const bool weak = tree.getInline(object) ||
                      (tree.getTmplInfo(object) != nullptr && !tree.getExplSpec(object));
    if (kind == IRI::ObFun) {
        // Static is tested before weak, so a static inline free function stays local to the unit.
        if (tree.getStorage(object) == IRI::ST_STATIC)
            return ICI::fbLocal;
        return weak ? ICI::fbWeak : ICI::fbGlobal;
    }
    // Storage is not consulted for members and conversions: static on a member function says that
    // it has no object, not that its name is private to the unit.
    if (kind == IRI::ObFunMemb || kind == IRI::ObFunConv)
        return weak ? ICI::fbWeak : ICI::fbGlobal;
    return ICI::fbNone;
}

} // namespace

// The function type may be qualified (that of a const member function named through a pointer
// to member): its qualifiers are taken off before the function record is read.
TypeElem *FunctionGenerator::returnTypeOf(TypeElem *type) const {
    // Codes are peeled from the outside until the function code is reached, so a pointer to
    // function also ends at its function record. A type with no function code in it runs down to
    // null.
    while (type != nullptr && tt().NUM(type, true) != IRI::TT_FUNC)
        type = tt().nextCode(type, true, true);
    if (type != nullptr)
        type = tt().delQuals(type);
    // Null means that no return type was found; generateReturn treats that like void.
    return type != nullptr && type->tag == IRI::TT_FUNC ? static_cast<IRI::FuncType *>(type)->ret
                                                        : nullptr;
}

// Picks the block that a loop jumps back to. An empty current block can serve as it stands. A
// block that already holds code must not, because the back edge would run that code again on each
// round, so a new block is opened and the current one falls into it.
ICI::Block *FunctionGenerator::loopHeader(NodeIterator node) {
    if (currentBlock->isEmpty())
        return currentBlock;
    ICI::Block *header = newBlock();
    setCurrentBlock(header, node, true, true);
    return header;
}

// Without a debug generator nothing is recorded and lexicalBlocks stays as it was. Otherwise the
// block pushed here is the function's outermost lexical block.
void FunctionGenerator::addDebugEntry(SmallObject *object, const std::string &name) {
    DebugGenerator *debug = highCodeGenerator->debugGenerator();
    if (debug == nullptr)
        return;
    ICI::DebugFunction *entry = debug->addFunction(object, name, function);
    lexicalBlocks.push_back(debug->addBlock(entry));
    function->setDebugInfo(entry);
}

// Makes the first real block, linked from the graph's own start block, and puts the entry
// instruction in it. The frame pointer register has to exist before that instruction, which takes
// it as an operand. The parameter list is passed empty; generate calls createFunctionParameters
// later.
void FunctionGenerator::openEntryBlock(NodeIterator definition) {
    ICI::Block *first = newBlock();
    setCurrentBlock(first, NodeIterator(), false, true);
    function->getCFG()->addEdge(function->getCFG()->getStartBlock(), first, ICI::edgeNormal);
    framePointer = newRegister();
    entryPoint = gen().entry(framePointer, ICI::ParamList(), nodePosition(definition), 0);
    entryBlock = currentBlock;
}

// Builds one function from its definition node. The order matters: the ICI function must exist
// before any block or register is made, the entry block before the parameters, and the
// exception-specification try entry before the body that it covers.
void FunctionGenerator::generate(SmallObject *object, NodeIterator definition) {
    functionObject = object;
    TypeElem *type = tt().getType(object);
    int space = types().getMemSpec(type);
    // A constructor puts off its function beginning until its initialisers have been generated,
    // which generateBlock does once the body's scope is open.
    bool constructor =
        tt().getObMode(object) == IRI::ObFunMemb && int(tt().getFunMembCtorDtor(object)) == 1;
    NodeIterator body = definition.second();

    std::string name = highCodeGenerator->mangler().mangle(object);
    MMF::Arena &unitArena = unit().getArena();
    function = new (unitArena) ICI::Function(unitArena, name, functionBinding(tt(), object), gen());
    unit().addNewFunction(function);
    function->setFuncLabel(exprs().installLabel(name.c_str(), nullptr));
    function->setCallingConvention(uint16_t(types().getCallConvention(type)));
    // The section stamp comes right after creation, so the selected code section is on the
    // function before code is generated into it.
    updatePlatformData(function);
    function->setPlatformData(encodePlatformData(space, tt().getDspRoot(object)));
    highCodeGenerator->functions()[object] = function;

    // A body expanded into a caller gets no debug entry of its own.
    if (inlineCaller == nullptr)
        addDebugEntry(object, name);
    openEntryBlock(definition);

    beginFullExpression();
    // generateReturn reads this member too, so it is cleared first; a try block left from an
    // earlier function would otherwise be removed by returns that never entered it.
    throwListTryBlock = nullptr;
    ICI::Variable *catchInfo = nullptr;
    if (highCodeGenerator->options().exceptions && generateExceptionSpecCatches(object, &catchInfo))
        throwListTryBlock = generateExceptionTryEntry(definition, catchInfo, nullptr, nullptr);
    generateExceptionStartBlock(body);
    createFunctionParameters(definition);
    endFullExpression(definition, true);

    if (!constructor)
        generateFunctionBeginning(definition);
    // The stack top is saved before the first statement of the body, ahead of any variable-length
    // array that the body declares.
    if (declaresVariableArray(tt(), body))
        saveStackTop(definition);
    generateBlock(body, false, constructor ? definition : NodeIterator());
    // No current block means that control cannot reach the closing brace, for example after a
    // final return, so there is no implicit return to make.
    if (currentBlock == nullptr)
        return;

    // The body links its END BLOCK, so the implicit return carries the position of the closing
    // brace.
    Expr position = nodePosition(body.semanticNode());
    Type returnType = 0;
    Reg value = 0;
    // Falling off the end of this one function yields the constant 0. In other functions the type
    // code and the register both stay 0, which makes a return without a value.
    if (name == "__main") {
        returnType = 1;
        value = newRegister();
        gen().loadConst(0, 1, value, exprs().installNumber("0"), position, 0);
    }
    // The exception-specification try block must be closed on this path as well; generateReturn
    // does the same for explicit returns.
    if (throwListTryBlock != nullptr)
        removeTryBlock(definition, throwListTryBlock);
    gen().makeReturn(returnType, value, position, 0);
    function->getCFG()->addEdge(currentBlock, function->getCFG()->getEndBlock(), ICI::edgeNormal);
}

// Walks a chain of sibling statements. The first switch takes the nodes that can do without a
// current block; the second takes those that emit code. A compound statement is not a nested call:
// its START BLCK, its statements and its END BLOCK follow one another on the same chain, so this
// loop opens and closes the scope as it passes them.
void FunctionGenerator::generateBlock(NodeIterator first, bool, NodeIterator constructor) {
    for (NodeIterator s = first; isNode(s); s.down()) {
        switch (s.tag()) {
        case IRI::N_LABEL:
            generateLabel(s);
            continue;
        case IRI::N_DATUM:
            generateData(s, false);
            continue;
        case IRI::N_SYNC:
        case IRI::N_TYPEDEB:
            continue;
        case IRI::N_PRAGMA: {
            // The handler gets a copy, so this loop's own iterator keeps its place whatever the
            // handler does with its argument.
            NodeIterator pragma = s;
            highCodeGenerator->pragmaHandler().handleLocalPragma(pragma, function);
            continue;
        }
        case IRI::N_END_BLOCK:
            generateEndBlock(s);
            continue;
        case IRI::N_CASE:
            generateCase(s);
            continue;
        case IRI::N_DEFAULT:
            generateDefault(s);
            continue;
        case IRI::N_START_BLCK:
            generateStartBlock(s);
            // Still set only for the first scope of a constructor's body: the initialisers run
            // inside that scope, before the first statement.
            if (isNode(constructor)) {
                NodeIterator initialisers = constructor.third();
                if (isNode(initialisers))
                    generateBlock(initialisers, true, NodeIterator());
                NodeIterator inner = s.getDown();
                // When the body starts with a try node that has its semantic word set, the
                // constructor stays pending and is handed to generateTry. In the other cases the
                // function beginning comes now, and the iterator is cleared so that inner scopes
                // do not repeat it.
                if (!(isNode(inner) && inner.tag() == IRI::N_TRY && inner.semantic() != nullptr)) {
                    generateFunctionBeginning(constructor);
                    constructor = NodeIterator();
                }
            }
            continue;
        default:
            break;
        }
        // A statement after a jump has no block to go into. In "return; x = 1;" the return leaves
        // currentBlock null, and the assignment gets a fresh block with no edge into it.
        if (currentBlock == nullptr)
            setCurrentBlock(newBlock(), NodeIterator(), false, true);
        switch (s.tag()) {
        case IRI::N_ASM:
            generateAsm(s);
            break;
        case IRI::N_IF:
            generateIf(s);
            break;
        case IRI::N_BREAK:
            generateBreak(s);
            break;
        case IRI::N_CONTINUE:
            generateContinue(s);
            break;
        case IRI::N_GOTO:
            generateGoto(s);
            break;
        case IRI::N_RETURN:
            generateReturn(s);
            break;
        case IRI::N_WHILE:
            generateWhile(s);
            break;
        case IRI::N_DO:
            generateDo(s);
            break;
        case IRI::N_FOR:
            generateFor(s);
            break;
        case IRI::N_SWITCH:
            generateSwitch(s);
            break;
        case IRI::N_TRY:
            generateTry(s, constructor);
            // Cleared because generateTry has taken the constructor over; a later scope in this
            // chain must not start the initialisers again.
            constructor = NodeIterator();
            break;
        case IRI::N_REGISTRY:
        case IRI::N_RELEASE:
        case IRI::N_UNREGISTRY:
        case IRI::N_STATIC_ASSERT:
            break;
        default:
            // An expression statement is a full expression of its own: its value is dropped and
            // its temporaries end here. The position is reset afterwards so that it does not stick
            // to code generated later.
            setExpressionPosition(s);
            beginFullExpression();
            evaluate(s, edNothing);
            endFullExpression(s, true);
            setExpressionPosition(NodeIterator());
            break;
        }
    }
}

// Without an else the false edge goes straight to the join block. With an else the join is made
// when the first arm arrives at it. If both arms end in a jump it is never made, and the code
// after the statement counts as unreachable.
void FunctionGenerator::generateIf(NodeIterator node) {
    ICI::Block *whenTrue = nullptr;
    ICI::Block *whenElse = nullptr;
    ICI::Block *join = nullptr;
    NodeIterator elseStatement = node.third();
    bool hasElse = isNode(elseStatement);
    branchFullExpr(node.first(), &whenTrue, hasElse ? &whenElse : &join);
    setCurrentBlock(whenTrue, NodeIterator(), false, true);
    NodeIterator thenStatement = node.second();
    generateBlock(thenStatement, false, NodeIterator());
    // A compound statement links its END BLOCK, whose position is the closing brace; the
    // semantic word of other statements holds objects, not nodes.
    auto jumpToJoin = [&](NodeIterator statement) {
        // The arm ended in a return, goto, break or continue, so no edge to the join is wanted.
        if (currentBlock == nullptr)
            return;
        if (join == nullptr)
            join = newBlock();
        bool compound = isNode(statement) && statement.tag() == IRI::N_START_BLCK;
        setCurrentBlock(join, compound ? statement.semanticNode() : statement, true, false);
    };
    jumpToJoin(thenStatement);
    if (hasElse) {
        setCurrentBlock(whenElse, NodeIterator(), false, true);
        generateBlock(elseStatement, false, NodeIterator());
        jumpToJoin(elseStatement);
    }
    // For "if (a) return 1; else return 2;" join is still null here, which leaves no current
    // block, and generate then skips the implicit return.
    setCurrentBlock(join, NodeIterator(), false, join != nullptr);
}

void FunctionGenerator::generateWhile(NodeIterator node) {
    ICI::Block *header = loopHeader(node);
    ICI::Block *body = nullptr;
    ICI::Block *exit = nullptr;
    // The exit block is made by this call whatever the condition is, so the code after the loop
    // has a block even for "while (1)".
    branchFullExpr(node.first(), &body, &exit);
    {
        // The targets hold for the body alone. They are released at the closing brace, so a break
        // after an inner loop finds the outer loop's block and node again.
        Lock<ICI::Block *> breakTarget(exit, &breakBlock);
        Lock<IRI::Node *> breakOwner(node, &breakNode);
        Lock<ICI::Block *> continueTarget(header, &continueBlock);
        Lock<IRI::Node *> continueOwner(node, &continueNode);
        setCurrentBlock(body, NodeIterator(), false, true);
        if (isNode(node.second()))
            generateBlock(node.second(), false, NodeIterator());
        // The back edge goes to the header, not to the body, so the condition is evaluated anew on
        // each round.
        setCurrentBlock(header, node, true, false);
    }
    setCurrentBlock(exit, NodeIterator(), false, true);
}

// The node holds the condition, the step and the body, in that order. The blocks are laid out as
// header, body, step and exit.
void FunctionGenerator::generateFor(NodeIterator node) {
    ICI::Block *header = loopHeader(node);
    ICI::Block *body = nullptr;
    ICI::Block *exit = nullptr;
    branchFullExpr(node.first(), &body, &exit);
    NodeIterator step = node.second();
    ICI::Block *stepBlock = isNode(step) ? newBlock() : nullptr;
    {
        Lock<ICI::Block *> breakTarget(exit, &breakBlock);
        Lock<IRI::Node *> breakOwner(node, &breakNode);
        // A continue must still run the step. With "for (; i < n; ++i)" a jump to the header would
        // skip the increment, so the header is the target only when there is no step.
        Lock<ICI::Block *> continueTarget(stepBlock != nullptr ? stepBlock : header,
                                          &continueBlock);
        Lock<IRI::Node *> continueOwner(node, &continueNode);
        setCurrentBlock(body, NodeIterator(), false, true);
        generateBlock(node.third(), false, NodeIterator());
        setCurrentBlock(stepBlock != nullptr ? stepBlock : header, node, true, false);
        if (stepBlock != nullptr) {
            setCurrentBlock(stepBlock, NodeIterator(), false, true);
            // The step is its own full expression, so its temporaries end before the condition is
            // tested again.
            beginFullExpression();
            evaluate(step, edNothing);
            endFullExpression(step, true);
            setCurrentBlock(header, node, true, false);
        }
    }
    setCurrentBlock(exit, NodeIterator(), false, true);
}

// The body is generated before the jump table, because the case and default labels add their
// targets to the list as they are met. The generator then goes back to the dispatch block and
// emits the table there.
void FunctionGenerator::generateSwitch(NodeIterator node) {
    beginFullExpression();
    NodeIterator control = node.first();
    Result value = evaluate(control, edValue);
    endFullExpression(node, true);
    // Taken after the control expression has ended, since evaluating it, as with a conditional
    // operator, can move the generator to another block.
    ICI::Block *dispatch = currentBlock;

    ICI::JumpTargetList targets;
    ICI::Block *body = newBlock();
    ICI::Block *exit = newBlock();
    {
        // A nested switch installs its own list, so its labels do not end up in this one. The
        // continue target is left alone: a continue inside the switch belongs to the enclosing
        // loop.
        Lock<ICI::JumpTargetList *> list(&targets, &switchTargets);
        Lock<ICI::Block *> breakTarget(exit, &breakBlock);
        Lock<IRI::Node *> breakOwner(node, &breakNode);
        // The body starts without an edge from the dispatch block, so statements before the first
        // case label are not reached by falling into them.
        setCurrentBlock(body, NodeIterator(), false, true);
        generateBlock(node.second(), false, NodeIterator());
        setCurrentBlock(exit, node, true, false);
    }
    bool hasDefault = false;
    // A target value of 0 marks the default entry, as generateDefault writes it.
    for (const ICI::JumpTarget &target : targets)
        hasDefault = hasDefault || target.value == 0;
    // Values without a case go to the exit. A switch with cases 1 and 2 and no default ends up
    // with three targets, the last one being the exit's label.
    if (!hasDefault)
        targets.emplace_back(0, exit->getFirstLabel());

    setCurrentBlock(dispatch, NodeIterator(), false, false);
    Type type = types().getRValueTypeSpec(control.type(), 0).type;
    gen().jumpToTable(type, value.getRegister(), targets, nodePosition(node), 0);
    // The flow graph does not follow from the table instruction alone here: each target gets its
    // edge from the dispatch block explicitly.
    for (const ICI::JumpTarget &target : targets)
        function->getCFG()->addEdge(dispatch, exprs().getBlockLabel(target.label), ICI::edgeNormal);
    setCurrentBlock(exit, NodeIterator(), false, true);
}

// The value is computed first, then the temporaries end, the open scopes are left and the
// exception-specification try block is closed; the jump comes last. Destructors that run on the
// way out therefore cannot change a scalar result, which is already in its register.
void FunctionGenerator::generateReturn(NodeIterator node) {
    beginFullExpression();
    TypeElem *type = returnTypeOf(tt().getType(functionObject));
    NodeIterator operand = node.first();
    Type typeCode = 0;
    Reg value = 0;
    IRI::TypeTag tag = type != nullptr ? tt().NUM(type, true) : IRI::TT_FUND;
    if (isComplex(type)) {
        if (isNode(operand))
            returnComplex(node, operand, type);
    } else if (tag == IRI::TT_CLASS || tag == IRI::TT_PTRMEMB) {
        // Complex, class and member-pointer results go through their own helpers, so the register
        // and type code stay 0 and the return instruction carries no value.
        if (isNode(operand))
            returnClass(node, operand, type);
    } else {
        // In a void function, a constructor or a destructor an operand such as the call in "return
        // f();" is evaluated for its effects only.
        bool isVoid = type == nullptr || tt().classVOID(type);
        bool ctorDtor = tt().getObMode(functionObject) == IRI::ObFunMemb &&
                        tt().getCtorDtor(functionObject) != 0;
        if (isVoid || ctorDtor) {
            if (isNode(operand))
                evaluate(operand, edNothing);
        } else if (isNode(operand)) {
            // Small integers are returned in their promoted type, a char as an int. The tag was
            // read before this, so the reference test below still sees the declared type.
            type = types().integralPromotion(type);
            typeCode = types().getTypeSpec(type, 0).type;
            if (tag == IRI::TT_REFERENCE || tag == IRI::TT_RREFERENCE) {
                // A returned reference is the address of the operand, so the operand is evaluated
                // as a location and not read.
                Result location = evaluate(operand, edLocation);
                value = convertLValue2Poinetr(location, node, 0);
            } else {
                value = evaluate(operand, edValue).getRegister();
            }
        }
    }
    endFullExpression(node, true);
    // The front record is the outermost scope, so all scopes from the current one outwards are
    // left. This is code on the leaving path only; the END BLOCK nodes further down the chain
    // still close the scopes themselves.
    if (!blockObjects.empty())
        generateLeaveBlock(node, currentScope(), blockObjects.front().scope, false);
    if (throwListTryBlock != nullptr)
        removeTryBlock(node, throwListTryBlock);
    Expr position = nodePosition(node);
    // Inside an inline expansion a return must not leave the caller: the value is copied to the
    // caller's result register and control jumps to the expansion's exit block.
    if (inlineCaller != nullptr) {
        if (value != 0)
            gen().copy(typeCode, inlineResult, value, position, 0);
        setCurrentBlock(inlineExitBlock, node, true, false);
    } else {
        gen().makeReturn(typeCode, value, position, 0);
        function->getCFG()->addEdge(currentBlock, function->getCFG()->getEndBlock(),
                                    ICI::edgeNormal);
    }
    // Nothing follows a return in its block; generateBlock opens a new one if more statements
    // come.
    setCurrentBlock(nullptr, NodeIterator(), false, false);
}

void FunctionGenerator::returnClass(NodeIterator node, NodeIterator operand, TypeElem *type) {
    // The value is built in the caller's return slot.
    Expr position = nodePosition(node);
    TypeHelper::TypeSpec slot = typeSpecOf(tt().addRef(type));
    Reg address = newRegister();
    // The frame holds the address of the slot, not the slot itself, so the address is loaded from
    // the return variable first. The ways of building the value below all write through it.
    gen().loadRegOffset(slot.spec, slot.type, address, 10, framePointer,
                        returnVariable->getOffset(), position, false, 0);
    SmallObject *constructor = node.reserveObject();
    bool memberPointer = tt().NUM(type, true) == IRI::TT_PTRMEMB;
    // A member pointer or a trivial constructor needs no call: the operand is evaluated and its
    // value copied into the slot.
    if (memberPointer || (constructor != nullptr && tt().isTrivial(constructor))) {
        callCopyCtor(type, constructor, node, address, evaluate(operand, edValue).getRegister(),
                     nullptr);
    } else if (constructor != nullptr) {
        callCtorDtor(Ctor(constructor, false), node, address, operand, -1, false, 1, nullptr);
    } else if (operand.tag() == IRI::N_AGGREGATE) {
        generateInitClass(node, operand, type, Ctor(nullptr, false), address, 1, true, nullptr,
                          ICI::vbNone, nullptr, nullptr);
    } else {
        // The constructor that builds the value: a call of a constructor, possibly under
        // conversions that name theirs.
        SmallObject *found = nullptr;
        NodeIterator arguments;
        // Looks down through type conversions for a function call, whose callee is then run
        // directly on the slot with the call's own arguments. This avoids building a temporary and
        // copying it. A node of another kind ends the search.
        for (NodeIterator at = operand; isNode(at) && found == nullptr;) {
            if (at.tag() == IRI::N_FUN_CALL) {
                found = at.first().semanticObject();
                arguments = at.second();
                break;
            }
            if (at.tag() != IRI::N_TYPE_CONV)
                break;
            if (auto *conversion = static_cast<IRI::Conv *>(at.reserve()))
                found = conversion->function;
            at = at.first();
        }
        if (found != nullptr)
            callCtorDtor(Ctor(found, false), node, address, arguments, -1, false, 1, nullptr);
        else
            // Nothing names a constructor: the value is copied as it is.
            callCopyCtor(type, nullptr, node, address, evaluate(operand, edValue).getRegister(),
                         nullptr);
    }
    // The address is recorded once the value is complete, and only if the class has a destructor
    // to run and the outermost scope has an object table to record it in.
    if (highCodeGenerator->options().exceptions && !memberPointer &&
        types().destructable(type, nullptr) != nullptr && !blockObjects.empty() &&
        blockObjects.front().objectTable != nullptr) {
        // The slot's object is entry 0 of the outermost scope's object table.
        TypeHelper::TypeSpec f = types().getExceptionObjectTable(0).object;
        gen().storeRegOffset(f.spec, f.type, address, 10, framePointer,
                             objectField(blockObjects.front().objectTable, 0), position, false, 0);
    }
}

namespace {

// The fresh unit label in front keeps two labels apart that share a source name, such as "end" in
// two functions.
std::string labelName(ICI::CompilationUnit &unit, AllTTT &tree, SmallObject *label) {
    return unit.createNewLabel() + "__label__" + tree.getObIdent(label);
}

} // namespace

void FunctionGenerator::generateLabel(NodeIterator node) {
    SmallObject *label = node.semanticObject();
    ICI::Block *block = nullptr;
    // A goto met before the label has already made the block; it is used here so that both meet in
    // one place.
    auto known = labels.find(label);
    if (known != labels.end()) {
        block = known->second;
    } else {
        std::string name = labelName(unit(), tt(), label);
        // An empty current block takes the name as a further label, so "a: b: x();" needs a single
        // block for both labels.
        if (currentBlock != nullptr && currentBlock->isEmpty()) {
            block = currentBlock;
            block->addBlockLabel(exprs().installLabel(name.c_str(), block));
        } else {
            block = newBlock(name.c_str());
        }
    }
    labels[label] = block;
    if (block == currentBlock)
        return;
    // Code running into the label falls through to its block. Without a current block the label is
    // reached by gotos alone.
    if (currentBlock != nullptr)
        setCurrentBlock(block, node, true, true);
    else
        setCurrentBlock(block, NodeIterator(), false, true);
}

void FunctionGenerator::generateCase(NodeIterator node) {
    // Consecutive labels share a block: after "case 1:" the block is still empty, so "case 2:"
    // adds a second target with the same label. Otherwise the previous case falls through into the
    // new block. switchTargets must have been set by generateSwitch.
    if (currentBlock == nullptr || !currentBlock->isEmpty())
        setCurrentBlock(newBlock(), node, true, true);
    switchTargets->emplace_back(evaluateConstant(node.first()).getConstant(),
                                currentBlock->getFirstLabel());
}

void FunctionGenerator::generateDefault(NodeIterator node) {
    // Shares blocks like generateCase, so "case 3: default:" gives two targets with one label.
    if (currentBlock == nullptr || !currentBlock->isEmpty())
        setCurrentBlock(newBlock(), node, true, true);
    switchTargets->emplace_back(0, currentBlock->getFirstLabel());
}

// Leaves the scopes that the goto's position has and the label's position lacks, then jumps. The
// label may come later in the function, in which case its block is made here and generateLabel
// finds it in the map.
void FunctionGenerator::generateGoto(NodeIterator node) {
    SmallObject *label = node.semanticNode().semanticObject();
    IRI::BlockTables *from = node.reserveNode().reserveBlock();
    auto *labelNode = static_cast<IRI::Node *>(tt().getLabelNode(label));
    IRI::BlockTables *to =
        labelNode != nullptr ? NodeIterator(labelNode).reserveNode().reserveBlock() : nullptr;
    if (from != to) {
        std::vector<IRI::BlockTables *> left;
        std::vector<IRI::BlockTables *> target;
        getEnclosingBlock(from, left);
        getEnclosingBlock(to, target);
        std::size_t common = std::min(left.size(), target.size());
        IRI::BlockTables *outermost = nullptr;
        std::size_t i = 0;
        // The lists run from the innermost scope outwards, so they are compared from the back.
        // With left {C, B, A} and target {D, A}, A matches and B differs from D: B becomes the
        // outermost scope to leave, and C goes with it.
        for (; i < common; ++i)
            if (left[left.size() - 1 - i] != target[target.size() - 1 - i])
                break;
        // When all the scopes of the goto also enclose the label, as in a jump into an inner
        // block, i equals left.size() and nothing is left.
        if (i < left.size())
            outermost = left[left.size() - 1 - i];
        if (outermost != nullptr)
            generateLeaveBlock(node, currentScope(), outermost, false);
    }
    ICI::Block *block = nullptr;
    auto known = labels.find(label);
    if (known != labels.end()) {
        block = known->second;
    } else {
        block = newBlock(labelName(unit(), tt(), label).c_str());
        labels[label] = block;
    }
    setCurrentBlock(block, node, true, false);
    setCurrentBlock(nullptr, NodeIterator(), false, true);
}

namespace {

// The body of a loop or switch statement, whose scope a break or continue leaves last.
NodeIterator loopBody(NodeIterator owner) {
    switch (owner.tag()) {
    case IRI::N_DO:
        return owner.first();
    case IRI::N_FOR:
        return owner.third();
    default:
        return owner.second();
    }
}

// Leaves the scopes up to the body of the loop or switch, then jumps to its target.
void jumpOutOf(FunctionGenerator &g, NodeIterator node, IRI::Node *owner, ICI::Block *target) {
    NodeIterator body = loopBody(NodeIterator(owner));
    // A body that is a single statement, as in "while (c) break;", opens no scope of its own, so
    // there is nothing to leave.
    if (isNode(body) && body.tag() == IRI::N_START_BLCK)
        g.generateLeaveBlock(node, g.currentScope(), body.reserveBlock(), false);
    g.setCurrentBlock(target, node, true, false);
    g.setCurrentBlock(nullptr, NodeIterator(), false, true);
}

} // namespace

void FunctionGenerator::generateBreak(NodeIterator node) {
    jumpOutOf(*this, node, breakNode, breakBlock);
}

// The owner is the enclosing loop even inside a switch, so the scopes of the switch are left
// together with those of the loop body.
void FunctionGenerator::generateContinue(NodeIterator node) {
    jumpOutOf(*this, node, continueNode, continueBlock);
}

// Generates a condition with its temporaries and sets both output blocks, whatever they held
// before. The caller decides which of them becomes current next.
void FunctionGenerator::branchFullExpr(NodeIterator condition, ICI::Block **whenTrue,
                                       ICI::Block **whenFalse) {
    *whenTrue = newBlock();
    *whenFalse = newBlock();
    NodeIterator scope;
    // A declaration in the condition, as in "while (T *p = next())", comes as a scope: START BLCK,
    // the datum, the tested expression, END BLOCK. Loops call this after the header is current, so
    // the variable is made again on each round.
    if (condition.tag() == IRI::N_START_BLCK) {
        scope = condition;
        generateStartBlock(condition);
        condition.down();
        if (isNode(condition) && condition.tag() == IRI::N_DATUM) {
            generateData(condition, false);
            condition.down();
        }
    }
    beginFullExpression();
    branch(condition, *whenTrue, *whenFalse);
    NodeIterator end = isNode(scope) ? condition.getDown() : NodeIterator();
    bool closes = isNode(end) && end.tag() == IRI::N_END_BLOCK;
    // With no temporaries to destroy, the branch made above can go straight to the two blocks.
    if (!fullExpression.needsDestruction) {
        endFullExpression(condition, true);
        if (closes)
            generateEndBlock(end);
        return;
    }
    // The temporaries are destroyed once, on the joined path, so the truth value goes through
    // a register and is tested again.
    TypeHelper::TypeSpec s =
        typeSpecOf(types().integralPromotion(types().fundamental(IRI::TP_BOOL)));
    Expr position = nodePosition(condition);
    Reg truth = newRegister();
    ICI::Block *join = newBlock();
    // Each outcome loads its own constant and meets the other at the join. If the condition holds,
    // truth is 1; the temporaries are destroyed, 1 is compared with 0, and the true block follows.
    setCurrentBlock(*whenTrue, NodeIterator(), false, true);
    gen().loadConst(s.spec, s.type, truth, createExpr(1), position, 0);
    setCurrentBlock(join, condition, true, false);
    setCurrentBlock(*whenFalse, NodeIterator(), false, true);
    gen().loadConst(s.spec, s.type, truth, createExpr(0), position, 0);
    setCurrentBlock(join, condition, true, true);
    endFullExpression(condition, true);
    // The scope of a declaration in the condition closes on the joined path too, so both
    // branches leave it closed.
    if (closes)
        generateEndBlock(end);
    *whenTrue = newBlock();
    *whenFalse = newBlock();
    // The first pair of blocks is used up by the constant loads, so the caller gets a new pair and
    // this second test chooses between them.
    Reg zero = newRegister();
    gen().loadConst(s.spec, s.type, zero, createExpr(0), position, 0);
    Reg test = newRegister();
    gen().compareNE(s.type, test, truth, zero, position, 0);
    branchOn(test, *whenTrue, *whenFalse, position);
    setCurrentBlock(nullptr, NodeIterator(), false, false);
}

} // namespace QOR::HCG
