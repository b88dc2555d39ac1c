// The selection node that the grammar builds from the names after . and ->, and the messages for
// member functions named without an object.

#include "compiler/kvfront/members/MemberSelection.h"

#include "compiler/kvfront/decl/ClassLayout.h"
#include "compiler/kvfront/driver/Messages.h"
#include "compiler/kvfront/lexparse/GrammarSteps.h"
#include "compiler/kvfront/lexparse/QualifiedNames.h"
#include "compiler/kvfront/members/Access.h"
#include "compiler/kvfront/tables/Lookup.h"
#include "compiler/kvfront/tables/NameTexts.h"
#include "compiler/kvfront/tables/SyntaxTree.h"

#include <string>

namespace kvfront {

namespace {

const char *text(const NameRecord *name) { return name != nullptr ? name->text : ""; }

// The qualifier names of the current qualified name, each followed by ::.
std::string qualifierText(const QualifiedNameRecord *record) {
    std::string out;
    for (int32_t i = 0; record != nullptr && i < record->count; ++i) {
        const char *name = getName(record->qualifiers[i]);
        out += name != nullptr ? name : "";
        out += "::";
    }
    return out;
}

// The member operand of the destructor named ~name after a qualifier (or none): a data reference
// to the destructor; after a message, a member node holding the name; for a class whose layout
// records no destructor, a member node holding ~name, which typing reads as a destructor that does
// nothing rather than as a member named like the class.
Node *destructorOperand(Object q, NameRecord *name) {
    int32_t status = 1;
    Object cls = LookupInDisplay(name, 2, &status);
    bool refused = true;
    if (cls == nullptr || objKind(cls) != 9 || (q != nullptr && getObjName(cls) != name))
        Error(214, nullptr);
    else if (getForward(cls) != 0)
        Error(281, nullptr, text(getObjName(cls)));
    else
        refused = false;
    auto *layout = refused ? nullptr : static_cast<ClassLayout *>(GetClassLayout(cls));
    if (layout != nullptr && layout->destructor != nullptr)
        return CreateDataRefNode(layout->destructor);
    Node *operand = NewNode(93);
    operand->object = refused ? name : FindOrAddName(("~" + std::string(text(name))).c_str());
    return operand;
}

} // namespace

Node *BuildSelector(int32_t arrow, intptr_t qualifier, intptr_t name, intptr_t flags,
                    TypeChain conversionType) {
    auto *q = reinterpret_cast<Object>(qualifier);
    auto *member = reinterpret_cast<NameRecord *>(name);
    Node *operand = nullptr;
    int32_t destructor = static_cast<int32_t>(flags >= UnresolvedSelector ? flags - 100 : flags);
    if (conversionType != nullptr) {
        operand = MakeTypeNode(94, conversionType, false);
    } else if (destructor != 0 && member != nullptr &&
               reinterpret_cast<Object>(name) != PseudoDestructorMarker) {
        operand = destructorOperand(q, member);
    } else {
        operand = NewNode(93);
        operand->object = member;
    }
    Node *selector = NewNode(arrow != 0 ? 87 : 86);
    return MakeTernaryNode(selector, nullptr, q != nullptr ? CreateDataRefNode(q) : nullptr,
                           operand);
}

Node *LinkSelectorLeft(Node *left, Node *selector) {
    if (selector == nullptr || left == nullptr)
        return selector;
    Node *cell = selector->firstChild;
    cell->next = left;
    left->previous = cell;
    selector->file = left->file;
    selector->line = left->line;
    return selector;
}

Object ReportMemberCallWithoutObject(Object contextClass, Object member) {
    Object memberClass = MemberClass(member);
    if (member == nullptr || getStorage(member) == 3 || contextClass == nullptr ||
        memberClass == nullptr || IsSameOrBase(memberClass, contextClass))
        return member;
    std::string call = qualifierText(QualifiedName()) + text(getObjName(member)) + "()";
    Error(120, nullptr, call.c_str());
    return nullptr;
}

// The qualifiers are those of the qualified name that the conversion-function id was read into.
void ReportConversionCallWithoutObject(intptr_t name, TypeChain type) {
    std::string call =
        qualifierText(reinterpret_cast<QualifiedNameRecord *>(name)) + TypeNameText(type) + "()";
    Error(120, nullptr, call.c_str());
}

} // namespace kvfront
