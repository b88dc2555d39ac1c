// Variable-length arrays: each bound is computed once, where its declaration is reached, into a
// variable that every size naming it reads; the storage of an array object is taken from the
// top of the stack where its declaration is reached and given back where its scope is left, by
// the end of the block, a jump out of it or a return; sizes of such types are computed at run
// time.
//
// The stack grows upwards from the frame and ar7 addresses its first free word. A function with
// such arrays keeps the stack top it had on entry in a slot of its own; each array starts where
// the array declared before it in the scopes still open ends (or at that top), so a declaration
// reached again, in the next iteration of a loop or after a jump back, reuses the same words.
// Two short assembler texts alone touch ar7, each in a block of its own: one stores it into a
// frame slot, one loads it from one. Neither changes a register the back end allocates: the
// first parks ar0 in the free word at the stack top, the second reaches the slot through ar7.

#include "compiler/hcg/FunctionGenerator.h"

#include "compiler/tree/TypeQueries.h"

namespace QOR::HCG {

using IRI::SmallObject;
using IRI::TypeElem;

namespace {

constexpr const char *kSlot = "__stack_slot";

// ar7 into the slot.
constexpr const char *kStoreStackTop = "\t[ar7] = ar0;\n"
                                       "\tar0 = ar6 set;\n"
                                       "\t[ar0 += __stack_slot] = ar7;\n"
                                       "\tar0 = [ar7];\n";

// ar7 from the slot.
constexpr const char *kLoadStackTop = "\tar7 = ar6 set;\n"
                                      "\tar7 += __stack_slot;\n"
                                      "\tar7 = [ar7];\n";

} // namespace

bool declaresVariableArray(AllTTT &tree, NodeIterator node) {
    for (NodeIterator x = node; isNode(x); x.down()) {
        if (x.tag() == IRI::N_DATUM && x.semanticObject() != nullptr &&
            tree.getObMode(x.semanticObject()) == IRI::ObVar &&
            tree.getStorage(x.semanticObject()) != IRI::ST_STATIC) {
            TypeElem *type = tree.getType(x.semanticObject());
            if (type != nullptr && tree.NUM(type, true) == IRI::TT_ARRAY &&
                IRI::isVLADerived(IRI::Btype(type)))
                return true;
        }
        for (NodeIterator s = x.getRight(); isNode(s); s.right())
            if (declaresVariableArray(tree, s.getDown()))
                return true;
    }
    return false;
}

bool FunctionGenerator::hasVariableSize(TypeElem *type) const {
    return type != nullptr && tt().NUM(type, true) == IRI::TT_ARRAY &&
           IRI::isVLADerived(IRI::Btype(type));
}

ICI::Variable *FunctionGenerator::variableArrayStart(SmallObject *object) const {
    auto found = variableArrayStarts.find(object);
    return found != variableArrayStarts.end() ? found->second : nullptr;
}

void FunctionGenerator::stackText(const char *text, ICI::Variable *slot, NodeIterator position) {
    setCurrentBlock(newBlock(), position, true, true);
    std::vector<ICI::InlineAsmSubst> pairs;
    pairs.emplace_back(kSlot, slot->getOffset());
    gen().inlineAsm(text, pairs, nodePosition(position), 0);
    setCurrentBlock(newBlock(), position, true, true);
}

void FunctionGenerator::saveStackTop(NodeIterator position) {
    TypeElem *pointer = tt().addPtr(types().fundamental(IRI::TP_VOID));
    stackTopOnEntry = addVariableFunction(pointer, nullptr, true, ICI::vbTemporary);
    stackTopOnEntry->setRegister(false);
    if (currentBlock == nullptr)
        setCurrentBlock(newBlock(), NodeIterator(), false, true);
    stackText(kStoreStackTop, stackTopOnEntry, position);
}

void FunctionGenerator::generateArrayBound(NodeIterator dimension) {
    IRI::Node *bound = IRI::NDE(IRI::Btype(dimension.semanticType()));
    if (bound == nullptr)
        return;
    NodeIterator value(bound);
    if (currentBlock == nullptr)
        setCurrentBlock(newBlock(), NodeIterator(), false, true);
    TypeHelper::TypeSpec u = typeSpecOf(types().fundamental(IRI::TP_UINT));
    Reg r = evaluate(value, edValue).getRegister();
    TypeHelper::TypeSpec from = typeSpecOf(tt().skipRefs(value.type()));
    if (from.type != u.type || from.spec != u.spec)
        r = convertValue(r, from, u, dimension);
    ICI::Variable *&slot = arrayBounds[bound];
    if (slot == nullptr)
        slot =
            addVariableFunction(types().fundamental(IRI::TP_UINT), nullptr, true, ICI::vbTemporary);
    dbgInsert(gen().storeRegOffset(u.spec, u.type, r, 10, framePointer, slot->getOffset(),
                                   nodePosition(dimension), false, 0),
              true);
}

Reg FunctionGenerator::variableSize(TypeElem *type, NodeIterator node) {
    TypeHelper::TypeSpec u = typeSpecOf(types().fundamental(IRI::TP_UINT));
    if (!hasVariableSize(type))
        return loadConstant(u, createExpr(unsigned(sizeOf(type))), node);
    Reg element = variableSize(tt().nextCode(type, true, true), node);
    Reg count = 0;
    if (IRI::isVLA(IRI::Btype(type))) {
        IRI::Node *bound = IRI::NDE(IRI::Btype(type));
        auto found = arrayBounds.find(bound);
        if (found != arrayBounds.end()) {
            count = newRegister();
            dbgInsert(gen().loadRegOffset(u.spec, u.type, count, 10, framePointer,
                                          found->second->getOffset(), nodePosition(node), false, 0),
                      true);
        } else {
            // A bound no declaration computed (a type named in sizeof or a cast) is computed
            // where the type stands.
            NodeIterator value(bound);
            count = evaluate(value, edValue).getRegister();
            TypeHelper::TypeSpec from = typeSpecOf(tt().skipRefs(value.type()));
            if (from.type != u.type || from.spec != u.spec)
                count = convertValue(count, from, u, node);
        }
    } else {
        count = loadConstant(u, createExpr(unsigned(tt().SIZ(type))), node);
    }
    Reg size = newRegister();
    dbgInsert(gen().mul(u.type, size, count, element, nodePosition(node), 0), true);
    return size;
}

void FunctionGenerator::declareVariableArray(NodeIterator node, SmallObject *object,
                                             TypeElem *type) {
    if (currentBlock == nullptr)
        setCurrentBlock(newBlock(), NodeIterator(), false, true);
    if (stackTopOnEntry == nullptr)
        saveStackTop(node);
    Expr at = nodePosition(node);
    TypeHelper::TypeSpec u = typeSpecOf(types().fundamental(IRI::TP_UINT));
    TypeHelper::TypeSpec p = pointerSpec();
    VariableArray array;
    array.scope = currentScope();
    array.start = variableArrays.empty() ? stackTopOnEntry : variableArrays.back().end;
    TypeElem *pointer = tt().addPtr(types().fundamental(IRI::TP_VOID));
    array.end = addVariableFunction(pointer, nullptr, true, ICI::vbTemporary);
    array.end->setRegister(false);

    Reg size = variableSize(type, node);
    // The stack stays aligned as a frame is: the size is rounded up to the alignment of double.
    const unsigned align = unsigned(types().alignSize(1, 0));
    if (align > 1) {
        Reg addend = loadConstant(u, createExpr(align - 1), node);
        Reg raised = newRegister();
        dbgInsert(gen().add(u.type, raised, size, addend, at, 0), true);
        Reg mask = loadConstant(u, createExpr(~(align - 1)), node);
        size = newRegister();
        dbgInsert(gen().makeAnd(u.type, size, raised, mask, at, 0), true);
    }
    Reg start = newRegister();
    dbgInsert(gen().loadRegOffset(p.spec, p.type, start, 10, framePointer, array.start->getOffset(),
                                  at, false, 0),
              true);
    Reg offset = newRegister();
    dbgInsert(gen().convert(p.spec, p.type, offset, size, u.type, at, 0), true);
    Reg end = newRegister();
    dbgInsert(gen().add(p.type, end, start, offset, at, 0), true);
    dbgInsert(gen().storeRegOffset(p.spec, p.type, end, 10, framePointer, array.end->getOffset(),
                                   at, false, 0),
              true);
    stackText(kLoadStackTop, array.end, node);
    variableArrays.push_back(array);
    variableArrayStarts[object] = array.start;
}

void FunctionGenerator::releaseVariableArrays(IRI::BlockTables *scope, NodeIterator position,
                                              bool remove) {
    auto first = variableArrays.begin();
    while (first != variableArrays.end() && first->scope != scope)
        ++first;
    if (first == variableArrays.end())
        return;
    if (currentBlock != nullptr)
        stackText(kLoadStackTop, first->start, position);
    if (remove)
        variableArrays.erase(first, variableArrays.end());
}

} // namespace QOR::HCG
