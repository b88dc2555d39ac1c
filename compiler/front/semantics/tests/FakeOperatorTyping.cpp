// A scripted operator typing for the built-in candidate tests, in place of the one the front end
// will have: in trial mode it accepts a binary operator whose operands are both arithmetic or
// unscoped enumerations and answers the built-in function type whose parameters and result are
// the operands' common type (an enumeration counting as int). It records every pair of operand
// types it was asked about, so a test sees what the candidate search tried.

#include "compiler/front/semantics/tests/FakeOperatorTyping.h"
#include "compiler/front/semantics/CheckTypes.h"
#include "compiler/tree/TypeChains.h"
#include "compiler/tree/TypeQueries.h"

#include <gtest/gtest.h>

namespace QOR::FEC {

using namespace IRI;

namespace testing {
std::vector<std::pair<TypeElem *, TypeElem *>> operatorTypingAsked;
}

namespace {
TypeElem *asArithmetic(TypeElem *t) {
    if (t == nullptr)
        return nullptr;
    t = skipRefs(t);
    if (grpENUM(Btype(t)))
        return getFundamentalType(TP_INT);
    return grpARITHM(Btype(t)) ? t : nullptr;
}
} // namespace

TypeElem *Check_Types(Node *, TypeElem *t1, TypeElem *t2, Node *, Node *, bool trial,
                      TypeElem **sig) {
    EXPECT_TRUE(trial) << "the candidate search types operators in trial mode only";
    testing::operatorTypingAsked.emplace_back(t1, t2);
    TypeElem *a = asArithmetic(t1), *b = asArithmetic(t2);
    if (a == nullptr || b == nullptr)
        return nullptr;
    TypeElem *common = TypeArithmConversion(nullptr, a, b);
    Btype pars[2] = {common, common};
    *sig = addFunType(2, common, pars, nullptr, false, false, false, LK_CPP, 0, RQ_NONE, nullptr);
    return common;
}

TypeElem *ProcessQuest(Node *, TypeElem *, TypeElem **, TypeElem **, Node *, Node *, bool,
                       TypeElem **, bool *) {
    ADD_FAILURE() << "no conditional operator is typed in these tests";
    return nullptr;
}

} // namespace QOR::FEC
