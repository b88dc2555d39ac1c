// Stand-ins for the expression typing and the constant evaluator until they are built: every
// operation fails as not available, so no declaration is given an invented type or bound.

#include "compiler/app/kernel/Unavailable.h"
#include "compiler/front/semantics/ConstExpression.h"
#include "compiler/front/semantics/ExpressionTyping.h"

namespace QOR::FEC {

IRI::TypeElem *Tree_Type(IRI::Node *, bool) { throw SubsystemUnavailable("expression typing"); }

IRI::TypeElem *Tree_TypeExEx(IRI::Node *, bool) { throw SubsystemUnavailable("expression typing"); }

int integralConstExpression(IRI::Node *, int64_t *, bool, IRI::TypeElem *) {
    throw SubsystemUnavailable("constant evaluation");
}

} // namespace QOR::FEC
