// The beginning of a function body: a constructor's initialiser list (its bases, members and
// virtual bases, in order), the release list that a destructor walks backwards where its body
// is left, and the stores of the virtual-table pointers of constructors and destructors.

#include "compiler/hcg/FunctionGenerator.h"

#include "compiler/app/kernel/Unavailable.h"
#include "compiler/tree/BlockTables.h"
#include "compiler/tree/CompositeAttributes.h"

namespace QOR::HCG {

using IRI::SmallObject;

namespace {

int ctorDtorCode(AllTTT &t, SmallObject *function) {
    return function != nullptr && t.getObMode(function) == IRI::ObFunMemb
               ? int(t.getFunMembCtorDtor(function))
               : 0;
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
    SmallObject *owner = tt().getMembOwner(functionObject);
    SmallObject *cls = owner != nullptr ? tt().getClassReal(owner) : nullptr;
    if (cls == nullptr)
        cls = owner;
    IRI::ClassRepresentation *repr = cls != nullptr ? tt().giveRepr(cls) : nullptr;
    bool pointers =
        repr != nullptr && (repr->virtualTable != nullptr || tt().isPolymorphicClass(cls));
    if (!pointers)
        return;
    // The pointers' places come with the class-information record of the run-time type records.
    notAvailable("virtual-table pointers");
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
        // The deleting epilogue calls the class's deallocation function, which the tree does not
        // record yet.
        notAvailable("the deleting epilogue of virtual destructors");
}

} // namespace QOR::HCG
