// A scripted conversion insertion and lvalue-to-rvalue step for the operator tests, in place of
// the expression typing's: a conversion is recorded and changes the operand's type in place, and
// the rvalue step drops references and qualifiers. Every member is accessible (each check asked
// for is recorded), and a resolved call keeps its chosen function without further checks.

#include "compiler/front/semantics/tests/FakeConversions.h"
#include "compiler/front/semantics/OperatorServices.h"

#include "compiler/front/semantics/Bestmatching.h"
#include "compiler/front/semantics/Conv.h"
#include "compiler/front/semantics/ExpressionTyping.h"
#include "compiler/front/semantics/ParserServices.h"
#include "compiler/tree/TypeQueries.h"

namespace QOR::FEC {

using namespace IRI;

namespace testing {
std::vector<std::pair<Node *, TypeElem *>> insertedConversions;
std::vector<AccessCheck> accessChecks;
} // namespace testing

namespace {
Node *record(Node *node, TypeElem *type) {
    testing::insertedConversions.emplace_back(node, type);
    if (node != nullptr)
        NType(node) = type;
    return node;
}
} // namespace

Node *InsertSoftConversion(Node *node, TypeElem *type, bool) { return record(node, type); }
Node *InsertConversion(Node *node, TypeElem *type, TypeElem *, Conv *, bool) {
    return record(node, type);
}
Node *InsertConversion0(Node *node, TypeElem *type, TypeElem *, bool, Conv *, bool) {
    return record(node, type);
}
Node *InsertConversionEx(Node *node, TypeElem *type, Conv *, bool, bool) {
    return record(node, type);
}
TypeElem *ResolveTrivialConversion(Node *, TypeElem *, TypeElem *T, Conv *, Node *, bool, bool) {
    return T;
}
SmallObject *Bestmatcher::checks() {
    return getBest() >= 0 ? candidates()[size_t(getBest())].function : nullptr;
}
void Bestmatcher::treeTyping() {}
void setProcForCall(Node *call) { TreeProcessed(call) = true; }
int CheckAccessRights(SmallObject *member, Node *, SmallObject *naming, SmallObject *object) {
    testing::accessChecks.push_back({member, naming, object});
    return 1;
}
TypeElem *PopUpRValue(Node **, TypeElem *t, bool) {
    return t != nullptr ? delQuals(skipRefs(t)) : nullptr;
}

} // namespace QOR::FEC
