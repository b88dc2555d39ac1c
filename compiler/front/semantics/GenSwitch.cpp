// The switch check of the body check pass: the case values are evaluated, converted to the type
// of the condition and written back as integer literals of that type; case and default labels
// outside a switch, a second default label and two case labels of the same value are errors; a
// label that enters the scope of an initialised object, a variable-length array or a variably
// modified typedef declared in the switch body is message 132. At the end of each switch the
// case nodes are linked into the dispatch chain the later passes follow: from the SWITCH node
// through the case nodes in source order to the DEFAULT node.

#include "compiler/front/semantics/ConstExpression.h"
#include "compiler/front/semantics/GenBlock.h"
#include "compiler/front/semantics/Semantics.h"
#include "compiler/front/semantics/Types2.h"

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/base/kernel/FrontEndServices.h"
#include "compiler/base/kernel/Options.h"
#include "compiler/base/numeric/x64.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/FileNames.h"
#include "compiler/tree/Node.h"
#include "compiler/tree/NodeOps.h"
#include "compiler/tree/TreeMemory.h"
#include "compiler/tree/TypeQueries.h"

#include <algorithm>
#include <new>
#include <string>
#include <vector>

namespace QOR::FEC {

using namespace IRI;

// One case label of the switch being checked.
struct CaseLabel {
    Label *label;
    int64_t value;
    Node *node;
    CaseLabel *next; // the case label met before this one
};

// One switch being checked; the innermost is cg_CurrentSwitch.
struct SwitchInfo {
    Label *entry;
    Label *defaultLabel;
    Node *defaultNode;
    CaseLabel *cases; // the most recent first
    SwitchInfo *enclosing;
    TypeElem *conditionType;
};

SwitchInfo *cg_CurrentSwitch = nullptr;

void InitGenSwitch() { cg_CurrentSwitch = nullptr; }

int compare_case_labels(const CaseLabel *a, const CaseLabel *b) {
    x64_t x = a->value, y = b->value;
    const int c = x64cmp(&x, &y);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

namespace {

Label *newLabel() {
    Label *label = cg_ReserveNLab();
    label->frame = StackModelTop;
    return label;
}

// A break that leaves the switch, outside the loops and switches nested in its body.
bool hasBreak(Node *n, int depth = 0) {
    for (; n != nullptr && depth < 10000; n = Type(n) == N_END_BLOCK ? nullptr : Down(n)) {
        switch (Type(n)) {
        case N_BREAK:
            return true;
        case N_WHILE:
        case N_DO:
        case N_FOR:
        case N_SWITCH:
            continue;
        default:
            break;
        }
        for (Node *holder = Right(n); holder != nullptr; holder = Right(holder))
            if (hasBreak(Down(holder), depth + 1))
                return true;
    }
    return false;
}

// The value converted to the condition's type (an enumeration by its underlying type).
int64_t converted(int64_t value, TypeElem *type) {
    Btype b(type);
    if (grpBOOL(b))
        return value != 0;
    if (grpENUM(b) && getEnumUnder(OBJ(b)) != nullptr)
        type = getEnumUnder(OBJ(b));
    x64cut(&value, type);
    return value;
}

// An integer literal of the condition's type, its tag following the type.
Node *caseLiteral(int64_t value, TypeElem *type, Node *at) {
    Node *literal = CreateNode(N_INTEGER);
    Pos(literal) = Pos(at);
    // int and the types narrower than int keep the INTEGER tag.
    const NodeTag tag = determineIntConstNodeType(type);
    if (tag == N_U_INTEGER || tag == N_L_INTEGER || tag == N_UL_INTEGER || tag == N_LL_INTEGER ||
        tag == N_ULL_INTEGER)
        Type(literal) = tag;
    char text[X64TOA_BUFFER_SIZE];
    getGTLiteral(text, value, type);
    Semantic(literal) = PutIdent(text);
    NType(literal) = type;
    TreeProcessed(literal) = true;
    return literal;
}

void replaceOperand(Node *node, Node *operand) {
    Node *holder = Right(node);
    if (holder == nullptr)
        return;
    Down(holder) = operand;
    Up(operand) = holder;
}

std::string nameOf(SmallObject *object) {
    const char *name = object != nullptr ? getObIdent(object) : nullptr;
    return name != nullptr ? name : "";
}

// Message 132 for a label that enters the scope of the last initialised entry of the current
// top, which the switch's entry did not see.
void bypassCheck(Node *node, bool isCase) {
    SwitchInfo *info = cg_CurrentSwitch;
    StackObject *top = StackModelTop;
    if (info == nullptr || top == nullptr || info->entry->frame == nullptr)
        return;
    StackObject *entry = top->lastInitialized;
    if (entry == nullptr || info->entry->frame->lastInitialized == entry)
        return;
    std::string text = isCase ? "case' label bypasses " : "'default' label bypasses ";
    if (!isCase || entry->bypass == BK_INITIALIZATION)
        text += "initialization of ";
    else if (entry->bypass == BK_VLA)
        text += "declaration of variable length array ";
    else
        text += "definition of variably modified type ";
    text += "`" + nameOf(entry->object) + "' in line ";
    Node *declaration = entry->object != nullptr ? getObBackRef(entry->object) : nullptr;
    text += std::to_string(declaration != nullptr ? Line(declaration) : 0);
    if (declaration != nullptr && File(declaration) != File(node)) {
        const char *file = getFileName(File(declaration));
        text += " (";
        text += file != nullptr ? file : "";
        text += ")";
    }
    const bool asWarning =
        optOldStyle() || (getFeature(32) && (!isCase || entry->bypass == BK_INITIALIZATION));
    if (asWarning)
        MakeWarning(errorJumpBypasses, node, text.c_str());
    else
        MakeError(errorJumpBypasses, node, text.c_str());
}

} // namespace

Node *cg_switch(Node *node) {
    Node *condition = Operand(node, 0);
    auto *info = new (Malloc(sizeof(SwitchInfo)))
        SwitchInfo{newLabel(), nullptr,          nullptr,
                   nullptr,    cg_CurrentSwitch, condition != nullptr ? NType(condition) : nullptr};
    if (info->conditionType != nullptr)
        info->conditionType = delQuals(skipRefs(info->conditionType));
    cg_CurrentSwitch = info;
    if (Node *body = Operand(node, 1)) {
        cg_block(body);
        // Control leaves the switch without a return unless every value reaches a label and
        // the body ends in a return with no break out of it.
        last_node_return = last_node_return != 0 && info->defaultNode != nullptr && !hasBreak(body);
    }

    // The dispatch chain, in source order.
    std::vector<CaseLabel *> labels;
    for (CaseLabel *c = info->cases; c != nullptr; c = c->next)
        labels.push_back(c);
    std::reverse(labels.begin(), labels.end());
    Semantic(node) = labels.empty() ? info->defaultNode : labels.front()->node;
    for (std::size_t i = 0; i < labels.size(); ++i)
        Semantic(labels[i]->node) = i + 1 < labels.size() ? labels[i + 1]->node : info->defaultNode;

    // Equal values, reported at the later label with the place of the earlier one.
    if (info->conditionType != nullptr) {
        std::vector<CaseLabel *> sorted = labels;
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](CaseLabel *a, CaseLabel *b) { return compare_case_labels(a, b) < 0; });
        for (std::size_t i = 1; i < sorted.size(); ++i) {
            if (compare_case_labels(sorted[i], sorted[i - 1]) != 0)
                continue;
            char text[X64TOA_BUFFER_SIZE];
            x64_t x = sorted[i]->value;
            Node *previous = sorted[i - 1]->node;
            const char *file = getFileName(File(previous));
            MakeError(errorDuplicateCase, sorted[i]->node, x64toa(&x, text),
                      file != nullptr ? file : "", long(Line(previous)));
        }
    }
    for (CaseLabel *c : labels) {
        Free(c->label);
        Free(c);
    }
    Free(info->entry);
    if (info->defaultLabel != nullptr)
        Free(info->defaultLabel);
    cg_CurrentSwitch = info->enclosing;
    Free(info);
    return Down(node);
}

void cg_switch_case(Node *node) {
    SwitchInfo *info = cg_CurrentSwitch;
    Node *expression = Operand(node, 0);
    int64_t value = 0;
    TypeElem *conditionType = info != nullptr ? info->conditionType : nullptr;
    if (conditionType != nullptr) {
        switch (integralConstExpression(expression, &value, false, nullptr)) {
        case ICE_CONSTANT:
            break;
        case ICE_DEPENDENT:
            Type(node) = N_CASE_TEMPL;
            return;
        default:
            MakeError(errorCaseConstantRequired, expression != nullptr ? expression : node);
            return;
        }
    }
    if (info == nullptr) {
        MakeError(errorCaseOutsideSwitch, node);
        return;
    }
    auto *c = new (Malloc(sizeof(CaseLabel))) CaseLabel{newLabel(), value, node, info->cases};
    info->cases = c;
    bypassCheck(node, true);
    if (conditionType != nullptr) {
        // The value as the condition's type holds it, written back as a literal of that type.
        c->value = converted(value, conditionType);
        replaceOperand(node, caseLiteral(c->value, conditionType, expression));
    }
}

void cg_switch_default(Node *node) {
    SwitchInfo *info = cg_CurrentSwitch;
    if (info == nullptr) {
        MakeError(errorDefaultOutsideSwitch, node);
        return;
    }
    if (info->defaultNode != nullptr)
        MakeError(errorDuplicateDefault, node);
    info->defaultNode = node;
    if (info->defaultLabel != nullptr)
        Free(info->defaultLabel);
    info->defaultLabel = newLabel();
    if (info->cases != nullptr)
        Semantic(info->cases->node) = node;
    bypassCheck(node, false);
}

} // namespace QOR::FEC
