// The temporaries that constexpr references bind to: a reference initialised by a value that is
// no lvalue of the referred type gets a hidden object (a numbered temporary in unevaluated
// operands) holding that value, and the bound expression becomes a comma expression that first
// defines the temporary and then names it, so that the constant evaluator sees the object and
// the temporary lives as long as the reference.

#include "compiler/front/semantics/Initialisation.h"

#include "compiler/front/semantics/CompareTypes.h"
#include "compiler/front/semantics/ExpressionTyping.h"
#include "compiler/front/semantics/Semantics.h"
#include "compiler/front/semantics/Table.h"
#include "compiler/front/semantics/Tree2.h"
#include "compiler/tree/BlockTables.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/Ident.h"
#include "compiler/tree/Node.h"
#include "compiler/tree/NodeOps.h"
#include "compiler/tree/ObjectAttributes.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TypeQueries.h"

#include <cstdio>

namespace QOR::FEC {

using namespace IRI;

namespace {

// The running number of the hidden temporaries of a unit.
int tempNumber = 0;

Conv *conversionRecord(Node *node) {
    return node != nullptr && Type(node) == N_TYPE_CONV ? static_cast<Conv *>(Reserve(node))
                                                        : nullptr;
}

// A conversion or cast that calls no function.
bool plainConversion(Node *node) {
    const NodeTag tag = Type(node);
    if (tag == N_CONST_CAST || tag == N_STATC_CAST)
        return true;
    if (tag != N_TYPE_CONV)
        return false;
    const Conv *conv = conversionRecord(node);
    return conv == nullptr || conv->function == nullptr;
}

// The complete object a reference binds through member selections and plain conversions.
Node *completeObject(Node *operand) {
    Node *n = operand;
    while (n != nullptr) {
        const NodeTag tag = Type(n);
        Node *next = nullptr;
        if (tag == N_DOT_STAR || tag == N_DIR_PTR || plainConversion(n))
            next = Operand(n, 0);
        if (next == nullptr)
            break;
        n = next;
    }
    return n;
}

// The hidden object of an evaluated initialiser, declared in the block of the current context.
SmallObject *hiddenTemporary(SmallObject *reference, TypeElem *type, bool isConstexpr) {
    SmallObject *context = GetContext();
    if (context != nullptr && (getObMode(context) == ObVar || getObMode(context) == ObVarMemb))
        context = getMembOwner(context);
    SmallObject *global = DisplayScope(0);
    BlockTables *block = getBlock(context != nullptr ? context : global);
    SmallObject *temporary =
        ReserveObject(block, reference != nullptr ? getObMode(reference) : ObVar);
    char name[32];
    std::snprintf(name, sizeof name, "__temporary%d$", tempNumber++);
    setObXIdent(temporary, find_in_hash(name, true));
    setObHidden(temporary, temporary);
    setMembOwner(temporary, context != global ? context : nullptr);
    StorageE storage = reference != nullptr ? getStorage(reference) : StorageE(11);
    if (storage == ST_EXTERN || storage == ST_NAMESPACE_DEFINITION)
        storage = ST_STATIC;
    setStorage(temporary, storage);
    setType(temporary, type);
    setGenerated(temporary, true);
    if (isConstexpr)
        setConstexpr(temporary, true);
    return temporary;
}

} // namespace

void resetRefTemporaries() { tempNumber = 0; }

Node *insertRefTemporary(Node *init, SmallObject *reference, bool isConstexpr) {
    Conv *conv = conversionRecord(init);
    Node *operand = Operand(init, 0);
    if (conv == nullptr || operand == nullptr)
        return init;
    // The temporary's type, or none when the reference binds directly.
    TypeElem *type = nullptr;
    SmallObject *function = conv->function;
    if (function == nullptr) {
        if (!isPrvalue(operand) && !isBitfield(operand, nullptr))
            return init;
        type = NType(operand);
    } else if (getObMode(function) == ObFunConv) {
        TypeElem *returned =
            getType(function) != nullptr ? getRetType(Btype(getType(function))) : nullptr;
        if (returned == nullptr || grpREFERENCE(returned))
            return init;
        type = returned;
    } else {
        SmallObject *cls = getMembOwner(function);
        type = cls != nullptr ? getClassType(cls) : nullptr;
    }
    // The bound expression: the operand of a conversion through an intermediate type, else the
    // complete object below member selections and plain conversions.
    Node *bound = operand;
    InitializerTag tag = IT_NONE;
    if (conv->type != nullptr) {
        conv->type = nullptr;
    } else {
        bound = completeObject(operand);
        type = NType(bound);
        tag = IT_PARENTHESISED;
    }
    if (bound == nullptr || type == nullptr)
        return init;
    Node *slot = Up(bound);
    Up(bound) = nullptr;
    if (slot != nullptr)
        Down(slot) = nullptr;
    Node *definition = nullptr;
    Node *use = nullptr;
    if (unevaluatedContext == 0) {
        SmallObject *temporary = hiddenTemporary(reference, type, isConstexpr);
        definition = CreateNode(N_DATUM);
        Pos(definition) = Pos(bound);
        SetSem(definition, temporary, false);
        setObBackRef(temporary, definition);
        setInit(temporary, bound);
        setInitMode(temporary, tag);
        use = CreateDataRefNode(temporary);
    } else {
        const int number = getTemporaryIndex();
        definition = CreateNode(N_TEMPORARY_INIT);
        Pos(definition) = Pos(bound);
        Semantic(definition) = reinterpret_cast<void *>(intptr_t(number));
        NType(definition) = type;
        use = createTempRefNode(unsigned(number), type);
    }
    Pos(use) = Pos(bound);
    CreateUnTree(definition, bound);
    dataManufacture(definition, nullptr, nullptr);
    if (reference != nullptr &&
        (getObMode(reference) == ObVar || getObMode(reference) == ObVarMemb))
        setInnerDefs(reference, true);
    Node *comma = CreateBinTree(CreateNode(N_COMMA), definition, use);
    ReserveOffset(comma) = 1;
    Pos(comma) = Pos(bound);
    if (slot != nullptr)
        BindNodes(slot, comma, 0);
    Tree_Type(comma, false);
    if (reference != nullptr &&
        (getObMode(reference) == ObVar || getObMode(reference) == ObVarMemb) &&
        getInit(reference) == bound)
        setInit(reference, comma);
    return init;
}

} // namespace QOR::FEC
