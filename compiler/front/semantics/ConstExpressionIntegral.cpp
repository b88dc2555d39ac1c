// The integral constant expressions of the front end: array bounds, case labels, bit-field
// widths and the like are typed, evaluated and converted to the type they are used as. Kept
// apart from the evaluator so that a test may script the answers of this one call.

#include "compiler/front/semantics/ConstExpression.h"

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/base/kernel/FrontEndServices.h"
#include "compiler/front/semantics/ExpressionTyping.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/TypeQueries.h"

namespace QOR::FEC {

using namespace IRI;

namespace {

// The value of an integer converted to an integer type, bool or enumeration.
int64_t convertedInteger(int64_t value, TypeElem *type) {
    if (type == nullptr)
        return value;
    Btype b(type);
    if (grpBOOL(b))
        return value != 0;
    if (grpENUM(b)) {
        TypeElem *under = getEnumUnder(OBJ(b));
        if (under == nullptr)
            return value;
        type = under;
    }
    x64cut(&value, type);
    return value;
}

} // namespace

int integralConstExpression(Node *node, int64_t *out, bool report, TypeElem *targetType) {
    if (node == nullptr)
        return ICE_NOT_CONSTANT;
    if (targetType != nullptr)
        targetType = delQuals(targetType);
    try {
        hookedTreeType(node, false);
    } catch (const Btype &) {
        return ICE_NOT_CONSTANT;
    }
    if (TypeDependent(node) || ValueDependent(node))
        return ICE_DEPENDENT;
    TypeElem *source = NType(node) != nullptr ? skipRefs(NType(node)) : nullptr;
    if (source == nullptr)
        return ICE_NOT_CONSTANT;
    Btype bs(source);
    if (!grpINTEGER(bs) && !grpUNSCOPED_ENUM(bs)) {
        // Class operands go through their conversion function to an integral type, which the
        // conversion search of the overloading library chooses; this build gives them none.
        if (grpCLASS(bs) && report)
            MakeError(errorIntegralConstantRequired, node);
        return ICE_NOT_CONSTANT;
    }
    const general_type value = FEC::iCalculateTree(node, false, false, nullptr, nullptr, true);
    if (value.kind == CT_DEPENDENT)
        return ICE_DEPENDENT;
    if (value.kind != CT_INTEGER || (value.status != GS_INTEGRAL && !getFeature(190))) {
        if (report)
            MakeError(errorIntegralConstantRequired, node);
        return ICE_NOT_CONSTANT;
    }
    // The value as the conversion to the target type gives it.
    if (out != nullptr)
        *out = convertedInteger(value._82.value.integer, targetType);
    return ICE_CONSTANT;
}

} // namespace QOR::FEC
