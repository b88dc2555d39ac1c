// The statement walk of the body check. Each statement of a chain is looked at once: returns and
// throws end the current path, a statement after a jump is unreachable, an expression statement
// without side effect is an unused result, break and continue must lie in a loop (or a switch),
// declarations of automatic objects enter the stack model and blocks open and close it. The
// outermost call for a function ends in the missing-return check.
//
// Unlike the bare statement order, an if statement ends its path only when both branches do, and
// a while or for loop only when its condition is a constant true (a do loop runs its body once).

#include "compiler/front/semantics/GenBlock.h"

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/front/semantics/ConstExpression.h"
#include "compiler/front/semantics/DeclarationServices.h"
#include "compiler/front/semantics/Tree2.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/Node.h"
#include "compiler/tree/NodeOps.h"
#include "compiler/tree/ObjectAttributes.h"
#include "compiler/tree/TreeMemory.h"

#include <cctype>
#include <cstring>

namespace QOR::FEC {

using namespace IRI;

int last_node_return = 0;
int have_return = 0;
int inLoop = 0;
int inSwitch = 0;

void InitGenBlock() {
    last_node_return = 0;
    have_return = 0;
    inLoop = 0;
    inSwitch = 0;
}

namespace {

// The tags of expressions without side effect: operators, constants, this, member selections,
// casts, sizeof, indexing and the conditional.
bool sideEffectFree(NodeTag tag) {
    const int t = tag;
    return (t >= 8 && t <= 26) || (t >= 40 && t <= 43) || t == 45 || (t >= 60 && t <= 62) ||
           (t >= 70 && t <= 75) || t == 81 || t == 82 || t == 86 || t == 87 ||
           (t >= 92 && t <= 94) || t == 97 || (t >= 115 && t <= 118) || t == 128 || t == 129 ||
           (t >= 163 && t <= 166);
}

bool keepsPath(Node *n) {
    return Type(n) == N_END_BLOCK || Type(n) == N_PSEUDO_DESTR ||
           (Type(n) == N_EMPTY && State(n) == 2);
}

// A compiler temporary: "__tmp" followed by decimal digits only.
bool isTemporaryName(const char *name) {
    if (name == nullptr || std::strncmp(name, "__tmp", 5) != 0 || name[5] == '\0')
        return false;
    for (const char *p = name + 5; *p != '\0'; ++p)
        if (!std::isdigit(static_cast<unsigned char>(*p)))
            return false;
    return true;
}

void declaration(Node *n) {
    if (State(n) == 1 || State(n) == 2)
        return;
    auto *object = static_cast<SmallObject *>(Semantic(n));
    if (object == nullptr)
        return;
    const ObModeE kind = getObMode(object);
    if (kind != ObVar && kind != ObCnst)
        return;
    const StorageE storage = getStorage(object);
    if ((storage == ST_AUTO || storage == ST_REGISTER) && !isTemporaryName(getObIdent(object)))
        cg_add_stackobject(object, BK_NONE);
}

void ifStatement(Node *n) {
    Node *thenPart = Operand(n, 1);
    Node *elsePart = Operand(n, 2);
    int thenEnds = 0;
    if (thenPart != nullptr) {
        cg_block(thenPart);
        thenEnds = last_node_return;
    }
    last_node_return = 0;
    if (elsePart != nullptr) {
        cg_block(elsePart);
        last_node_return = thenEnds != 0 && last_node_return != 0;
    }
}

// A condition whose constant value is true: the loop ends only by a jump.
bool alwaysTrue(Node *condition) {
    if (condition == nullptr)
        return false;
    const general_type value = iCalculateTree(condition, false, false, nullptr, nullptr, true);
    return value.kind == CT_INTEGER && value.status == 0 && value._82.value.integer != 0;
}

// A loop whose condition can end it leaves a path that does not end in a return.
void loop(Node *body, Node *condition) {
    ++inLoop;
    if (body != nullptr)
        cg_block(body);
    --inLoop;
    if (condition != nullptr && !alwaysTrue(condition))
        last_node_return = 0;
}

void tryStatement(Node *n) {
    if (Node *body = Operand(n, 0))
        cg_block(body);
    Node *handlers = Operand(n, 1);
    if (handlers == nullptr)
        return;
    if (Type(handlers) != N_LIST) {
        if (Node *body = Operand(handlers, 0))
            cg_block(body);
        return;
    }
    for (Node *element = Right(handlers); element != nullptr; element = Right(element))
        if (Node *handler = Down(element))
            if (Node *body = Operand(handler, 0))
                cg_block(body);
}

// The label object a GOTO names through its target LABEL node; null while it has none.
SmallObject *gotoTarget(Node *n) {
    auto *target = static_cast<Node *>(Semantic(n));
    if (target == nullptr || Type(target) != N_LABEL)
        return nullptr;
    return static_cast<SmallObject *>(Semantic(target));
}

// Handles one statement; the statement to go on with.
Node *statement(Node *n, Node *next) {
    switch (Type(n)) {
    case N_START_BLCK:
        cg_add_blockdelimeter();
        break;
    case N_END_BLOCK:
        cg_unwind_block(n);
        break;
    case N_THROW:
    case N_RETURN:
        check_unreachable(n);
        last_node_return = 1;
        ++have_return;
        break;
    case N_IF:
        ifStatement(n);
        break;
    case N_WHILE:
        loop(Operand(n, 1), Operand(n, 0));
        break;
    case N_DO:
        loop(Operand(n, 0), nullptr);
        break;
    case N_FOR:
        loop(Operand(n, 2), Operand(n, 0));
        break;
    case N_SWITCH: {
        ++inSwitch;
        Node *after = cg_switch(n);
        --inSwitch;
        return after;
    }
    case N_CASE:
        cg_switch_case(n);
        break;
    case N_DEFAULT:
        cg_switch_default(n);
        break;
    case N_LABEL:
        if (auto *label = static_cast<SmallObject *>(Semantic(n)))
            cg_label(label, Line(n), File(n));
        break;
    case N_GOTO:
        check_unreachable(n);
        if (SmallObject *label = gotoTarget(n))
            cg_goto(label, n, Line(n), File(n));
        break;
    case N_BREAK:
        check_unreachable(n);
        if (inLoop == 0 && inSwitch == 0)
            MakeError(errorBreakOutsideLoop, n);
        break;
    case N_CONTINUE:
        check_unreachable(n);
        if (inLoop == 0)
            MakeError(errorContinueOutsideLoop, n);
        break;
    case N_DATUM:
        declaration(n);
        break;
    case N_ARRAY_DIMENSION:
        if (auto *object = static_cast<SmallObject *>(Reserve(n)))
            cg_add_stackobject(object, BK_VARIABLY_MODIFIED);
        break;
    case N_TRY:
        tryStatement(n);
        break;
    default:
        if (sideEffectFree(Type(n)) && last_node_return == 0)
            WarnUnusedExpression(n);
        break;
    }
    return next;
}

// Closes the stack model of a function, also when its check ends early.
struct FunctionModel {
    ~FunctionModel() {
        cg_release_labels();
        while (StackModelTop != nullptr) {
            StackObject *e = StackModelTop;
            StackModelTop = e->previous;
            Free(e);
        }
        inLoop = 0;
        inSwitch = 0;
    }
};

} // namespace

void check_unreachable(Node *node) {
    Node *n = Down(node);
    while (n != nullptr && ((Type(n) == N_EMPTY && State(n) == 2) || Type(n) == N_START_BLCK))
        n = Down(n);
    if (n == nullptr)
        return;
    const NodeTag tag = Type(n);
    if (tag != N_END_BLOCK && tag != N_CASE && tag != N_DEFAULT && tag != N_LABEL)
        MakeWarning(warningUnreachable, n);
}

void cg_block(Node *node) {
    if (StackModelTop == nullptr) {
        FunctionModel model;
        cg_add_blockdelimeter();
        last_node_return = 0;
        have_return = 0;
        cg_block(node);
        CheckNoReturn(node, last_node_return != 0, have_return);
        cg_del_labels(StackModelTop);
        return;
    }
    for (Node *n = node; n != nullptr;) {
        Node *next = Down(n);
        if (!keepsPath(n))
            last_node_return = 0;
        n = statement(n, next);
    }
}

} // namespace QOR::FEC
