// The evaluation of sizeof: the operand (a type-id, a string, a name or any other expression) is
// typed at unevaluated level 4, checked for a type sizeof may measure, and the node gets the size
// in its reserve word with the type unsigned int. A failure turns the node into the integer
// literal 0, so that no later pass meets a sizeof without a value.

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/base/kernel/FrontEndServices.h"
#include "compiler/front/semantics/ExpressionTyping.h"
#include "compiler/front/semantics/Semantics.h"
#include "compiler/front/semantics/Templates.h"
#include "compiler/front/semantics/Types2.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/Node.h"
#include "compiler/tree/ObjectAttributes.h"
#include "compiler/tree/TreeMemory.h"
#include "compiler/tree/TypeChains.h"
#include "compiler/tree/TypeElem.h"
#include "compiler/tree/TypeQueries.h"

namespace QOR::FEC {

using namespace IRI;

namespace {

// Every failure ends here: the node becomes the literal 0 without operands.
Node *constantZero(Node *e) {
    Type(e) = N_INTEGER;
    State(e) = 3;
    Semantic(e) = PutIdent("0");
    Right(e) = nullptr;
    return e;
}

Node *notAllowed(Node *e, TypeElem *type) {
    TypeError(errorSizeofType, true, e, skipRefs(type), nullptr);
    return constantZero(e);
}

// 0: not measurable, 1: measurable, 2: a bit-field.
int allowedInSizeof(SmallObject *object) {
    if (object == nullptr)
        return 0;
    const ObModeE kind = getObMode(object);
    if (kind == ObBitField)
        return 2;
    if (kind != ObVar && kind != ObVarMemb)
        return 1;
    TypeElem *type = getType(object);
    if (type == nullptr)
        return 0;
    if (!grpARRAY(type))
        return grpFUNC(type) ? 0 : 1;
    return static_cast<ArrayType *>(typeElement(type))->count != 0 ? 1 : 0;
}

} // namespace

Node *ProcessSizeof(Node *e) {
    GlobVarSentinel<uneval, &unevaluatedContext> level(4);
    Node *cell = Right(e);
    Node *operand = cell != nullptr ? Down(cell) : nullptr;
    if (operand == nullptr)
        return constantZero(e);
    TypeElem *type = nullptr;
    int allowed = 1;
    const bool typeId = Type(operand) == N_TYPEID;
    if (Type(operand) == N_STRING || Type(operand) == N_WSTRING || typeId) {
        try {
            type = hookedTreeType(operand, true);
        } catch (const Btype &) {
            return constantZero(e);
        }
    } else if (Type(operand) == N_DATA_REF) {
        auto *object = static_cast<SmallObject *>(Semantic(operand));
        allowed = allowedInSizeof(object);
        if (object == nullptr || getObMode(object) == ObNone) {
            MakeError(errorSizeofIncompleteObject, operand,
                      object != nullptr ? getObIdent(object) : "");
            return constantZero(e);
        }
        type = getObMode(object) == ObUndefined ? nullptr : getType(object);
        if (type == nullptr) {
            if (getObMode(object) == ObEnumConst)
                MakeError(errorStillIncomplete, operand, getObIdent(object));
            return constantZero(e);
        }
        if (allowed == 2) {
            MakeError(errorSizeofBitfield, operand);
            return constantZero(e);
        }
        // A variable-length array has its size, known at run time (below).
        if (grpARRAY(type) && allowed == 0 && !isVLADerived(type)) {
            TypeError(errorSizeofIncomplete, true, operand, type, nullptr);
            return constantZero(e);
        }
        if (allowed == 0 && !isVLADerived(type))
            return notAllowed(e, type);
        NType(operand) = type;
    } else {
        try {
            type = hookedTreeType(operand, true);
        } catch (const Btype &failure) {
            if (grpINTEGRAL(static_cast<TypeElem *>(failure)))
                throw;
            return constantZero(e);
        }
        // A bit-field selected through . or -> is refused as a named one is.
        if (Node *typed = Down(cell);
            typed != nullptr && Type(typed) != N_QUESTION && isBitfield(typed, nullptr)) {
            MakeError(errorSizeofBitfield, typed);
            return constantZero(e);
        }
    }
    // The size of a type that depends on template parameters is known only in an instance, as
    // is that of an operand whose typing waits for one (a call of gt<T>).
    const bool dependentOperand = Down(cell) != nullptr && TypeDependent(Down(cell));
    if (type == nullptr && !dependentOperand)
        return constantZero(e);
    if (type == nullptr || CheckTypeForTemplate(type, false) != 0) {
        ValueDependent(e) = true;
        NType(e) = getFundamentalType(TP_UINT);
        return e;
    }
    if (classVOID(type) && !getFeature(82))
        return notAllowed(e, type);
    // A variable-length array's size is computed at run time: the size -1 tells the code
    // generator so, and keeps the expression out of constant evaluation.
    if (isVLADerived(skipRefs(type))) {
        NType(operand) = type;
        Reserve(e) = reinterpret_cast<void *>(intptr_t(-1));
        NType(e) = getFundamentalType(TP_UINT);
        TreeProcessed(e) = true;
        return e;
    }
    if (classCLASS(type) && CheckForwardAndAbstract(type, useSizeof, operand) != 0)
        return constantZero(e);
    const int32_t size = SizeOfType(skipRefs(type), operand);
    if (size == 0) {
        if (typeId || allowed == 1)
            return constantZero(e);
        return notAllowed(e, type);
    }
    Reserve(e) = reinterpret_cast<void *>(intptr_t(size));
    NType(e) = getFundamentalType(TP_UINT);
    TreeProcessed(e) = true;
    return e;
}

} // namespace QOR::FEC
