// The beginning of a function body: a constructor's initialiser list (its bases, members and
// virtual bases, in order), the release list that a destructor walks backwards where its body
// is left with the deleting epilogue of a virtual destructor, and the stores of the
// virtual-table pointers of constructors and destructors.

#include "compiler/hcg/FunctionGenerator.h"

#include "compiler/base/kernel/Unavailable.h"
#include "compiler/tree/BaseDerived.h"
#include "compiler/tree/BlockTables.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/TypeElem.h"

namespace QOR::HCG {

using IRI::SmallObject;
using IRI::TypeElem;

namespace {

int ctorDtorCode(AllTTT &t, SmallObject *function) {
    return function != nullptr && t.getObMode(function) == IRI::ObFunMemb
               ? int(t.getFunMembCtorDtor(function))
               : 0;
}

// The class a member function belongs to: its owner's real class, or the owner itself where
// that has none.
SmallObject *ownerClass(AllTTT &t, SmallObject *function) {
    SmallObject *owner = t.getMembOwner(function);
    SmallObject *cls = owner != nullptr ? t.getClassReal(owner) : nullptr;
    return cls != nullptr ? cls : owner;
}

} // namespace

void FunctionGenerator::generateFunctionBeginning(NodeIterator definition) {
    int code = ctorDtorCode(tt(), functionObject);
    beginFullExpression();
    if (code != 2) {
        NodeIterator list = definition.first();
        if (isNode(list))
            generateCtorInit(list, false);
    }
    endFullExpression(definition, true);
    if (code == 0 || tt().getFunMembNoCtorInits(functionObject))
        return;
    SmallObject *cls = ownerClass(tt(), functionObject);
    IRI::ClassRepresentation *repr = cls != nullptr ? tt().giveRepr(cls) : nullptr;
    bool pointers =
        repr != nullptr && (repr->virtualTable != nullptr || tt().isPolymorphicClass(cls));
    if (!pointers)
        return;

    // Each virtual-table pointer of the object, in the object itself or in a virtual base,
    // receives the address of its table in the class-information record.
    const HighCodeGenerator::VTableOffsets *offsets = nullptr;
    ICI::Variable *info = highCodeGenerator->addClassInfo(cls, &offsets);
    Expr label = exprs().installLabel(info->getName().c_str(), nullptr);
    int space = types().getMemSpec(tt().getType(functionObject));
    TypeHelper::TypeSpec s =
        types().getTypeSpec(tt().addPtr(types().fundamental(IRI::TP_VOID)), space);
    SmallObject *self = tt().giveObjectByNum(0, tt().getBlock(functionObject));
    Expr at = nodePosition(definition);
    Reg object = newRegister();
    gen().loadRegOffset(s.spec, s.type, object, 10, framePointer, getVariable(self)->getOffset(),
                        at, false, 0);
    for (const HighCodeGenerator::VTableOffset &o : *offsets) {
        Reg table = convertLValue2Poinetr(
            Result(Result::RegOffset{}, 0,
                   exprs().installSum(label, createExpr(unsigned(o.tableOffset))), s),
            definition, 0);
        Reg base = object;
        if (o.virtualBaseOffset != -1) {
            base = newRegister();
            gen().loadRegOffset(s.spec, s.type, base, 10, object,
                                createExpr(unsigned(o.virtualBaseOffset)), at, false, 0);
        }
        storeValue(Result(Result::RegOffset{}, base, createExpr(unsigned(o.pointerOffset)), s),
                   table, definition, false);
    }
    // A constructor registers its complete object before its pointers are stored.
    if (code == 2)
        generateSetFullObject(definition, object);
}

void FunctionGenerator::generateSetFullObject(NodeIterator node, Reg object) {
    SmallObject *cls = ownerClass(tt(), functionObject);
    IRI::ClassRepresentation *repr = cls != nullptr ? tt().giveRepr(cls) : nullptr;
    int charBit = types().getCharBit(0);
    TypeElem *voidPointer = tt().addPtr(types().fundamental(IRI::TP_VOID));
    TypeHelper::TypeSpec s = typeSpecOf(voidPointer);
    Expr at = nodePosition(node);
    // Only a polymorphic virtual base holds the address of the complete object.
    for (IRI::BaseClassEntry *v = repr != nullptr ? repr->virtualBases : nullptr; v != nullptr;
         v = v->next) {
        if (!tt().isPolymorphicClass(v->base))
            continue;
        IRI::BDHashElem *path = tt().findBaseDerived(v->base, cls);
        SmallObject *baseClass = tt().getClassReal(v->base);
        IRI::ClassRepresentation *baseRepr =
            tt().giveRepr(baseClass != nullptr ? baseClass : v->base);
        // The class layout places both pointers for every polymorphic virtual base.
        if (path == nullptr || path->vbPtrOffset < 0 || baseRepr == nullptr ||
            baseRepr->completeObjectPointerOffset < 0)
            notAvailable("complete-object pointers the class layout has not placed");
        Reg base = newRegister();
        gen().loadRegOffset(s.spec, s.type, base, 10, object,
                            createExpr(unsigned(path->vbPtrOffset / charBit)), at, false, 0);
        gen().storeRegOffset(s.spec, s.type, object, 10, base,
                             createExpr(unsigned(baseRepr->completeObjectPointerOffset / charBit)),
                             at, false, 0);
    }
}

void FunctionGenerator::generateCtorInit(NodeIterator list, bool skipList) {
    SmallObject *self = tt().giveObjectByNum(0, tt().getBlock(functionObject));
    TypeHelper::TypeSpec s = types().getTypeSpec(tt().getType(self), 0);
    Reg object = newRegister();
    gen().loadRegOffset(s.spec, s.type, object, 10, framePointer, getVariable(self)->getOffset(),
                        nodePosition(list), false, 0);
    int code = ctorDtorCode(tt(), functionObject);
    if (!skipList) {
        // The list's head is never an item: a constructor takes the items after it in order, a
        // destructor from the last back to the one after the head.
        std::vector<NodeIterator> items;
        for (NodeIterator item = list.getRight(); isNode(item); item.right())
            items.push_back(item);
        if (code == 2)
            std::reverse(items.begin(), items.end());
        for (NodeIterator item : items) {
            NodeIterator element = item.getDown();
            if (!isNode(element))
                continue;
            if (element.tag() == IRI::N_VIRTL_SUPP) {
                generateInitVirtual(element, object);
                continue;
            }
            SmallObject *target = element.semanticObject();
            int kind = target != nullptr ? int(tt().getObMode(target)) : 0;
            if (kind == IRI::ObVarMemb || kind == IRI::ObBitField)
                generateInitMember(element, target, object);
            else if (kind == IRI::ObClass)
                generateInitBase(element, target, object);
        }
    }
    if (code == 1)
        generateSetFullObject(list, object);
    if (code == 2 && tt().getStorage(functionObject) == IRI::ST_VIRTUAL)
        generateDeletingEpilogue(list, object);
}

void FunctionGenerator::generateDeletingEpilogue(NodeIterator position, Reg object) {
    // Bit value 2 of the flag asks the destructor to free the object it has destroyed, with the
    // deallocation function the class completion chose for the class; bit value 4 (::delete)
    // with the global one instead, where the class has its own.
    SmallObject *cls = ownerClass(tt(), functionObject);
    IRI::ClassRepresentation *repr = cls != nullptr ? tt().giveRepr(cls) : nullptr;
    SmallObject *deallocation = repr != nullptr ? repr->classDelete : nullptr;
    // The class completion records the deallocation function of every class with a virtual
    // destructor, and such a destructor always has its flag parameter.
    if (deallocation == nullptr || virtualFlagVariable == nullptr)
        notAvailable("a deallocation function the class completion has not recorded");
    Expr at = nodePosition(position);
    ICI::Block *next = branchOnVirtualFlag(2, true, at);
    SmallObject *global = repr->globalDelete;
    if (global != nullptr && global != deallocation) {
        ICI::Block *own = branchOnVirtualFlag(4, true, at);
        callDeallocation(global, position, object);
        gen().jumpToLabel(next->getFirstLabel(), at, 0);
        function->getCFG()->addEdge(currentBlock, next, ICI::edgeNormal);
        setCurrentBlock(own, position, false, true);
    }
    callDeallocation(deallocation, position, object);
    setCurrentBlock(next, position, true, true);
}

void FunctionGenerator::callDeallocation(SmallObject *deallocation, NodeIterator position,
                                         Reg object) {
    SmallObject *cls = ownerClass(tt(), functionObject);
    SmallObject *self = tt().giveObjectByNum(0, tt().getBlock(functionObject));
    TypeElem *functionType = tt().getType(deallocation);
    MMF::Arena scratch(highCodeGenerator->chunkPool());
    CallArguments arguments(scratch);
    arguments.push_back(CallArgument{tt().getType(self), nullptr, object, nullptr});
    // A deallocation function that takes the size frees the whole object of this class.
    appendDeallocationSize(deallocation, arguments, [this, cls, position] {
        return loadConstant(pointerSpec(), createExpr(unsigned(sizeOf(IRI::getClassType(cls)))),
                            position);
    });
    std::string label = highCodeGenerator->mangler().mangle(deallocation);
    Result callee(Result::Constant{}, exprs().installLabel(label.c_str(), nullptr),
                  typeSpecOf(tt().addPtr(functionType)));
    callFunction(callee, position, returnTypeOf(functionType), arguments,
                 uint16_t(types().getCallConvention(functionType)), nullptr, deallocation);
}

} // namespace QOR::HCG
