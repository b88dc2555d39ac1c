// The passes over a unit and over each function definition: pass 1 restructures the statement
// tree (compound wrappers, one-element lists, the blocks of labels and jumps, nested function
// definitions), pass 1a forbids jumps into try blocks and handlers, pass 2 completes function
// definitions and local declarations, and the reference pass gives class-valued expressions
// their reference types. Beside them: the completion of C's unsized file-scope arrays and the
// end-of-unit check of static and inline functions used but never defined.
//
// The typing of function bodies, sizeof and the initialiser engine belong to the typing layers;
// a body that reaches them fails as not available until they are built.

#include "compiler/front/semantics/DeclarationServices.h"
#include "compiler/front/semantics/Semantics.h"

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/base/kernel/FrontEndServices.h"
#include "compiler/base/kernel/Unavailable.h"
#include "compiler/front/semantics/CheckTypes.h"
#include "compiler/front/semantics/ConstExpression.h"
#include "compiler/front/semantics/Context.h"
#include "compiler/front/semantics/Declarations.h"
#include "compiler/front/semantics/ExpressionTyping.h"
#include "compiler/front/semantics/Initialisation.h"
#include "compiler/front/semantics/Neighbours.h"
#include "compiler/front/semantics/Semantics.h"
#include "compiler/front/semantics/Table.h"
#include "compiler/front/semantics/Templates.h"
#include "compiler/front/semantics/Tree2.h"
#include "compiler/front/semantics/Types2.h"
#include "compiler/tree/BlockTables.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/Node.h"
#include "compiler/tree/NodeOps.h"
#include "compiler/tree/TypeChains.h"
#include "compiler/tree/TypeQueries.h"

#include "compiler/tree/TreeMemory.h"
#include "compiler/tree/Verbalize.h"

#include <cstring>
#include <vector>

namespace QOR::FEC {

using namespace IRI;

namespace {

Node *here_is_start_function = nullptr;

struct InlineCheck {
    SmallObject *function;
    Node *use;
};
std::vector<InlineCheck> inlinesToCheck;

// The object expression a call keeps in its semantic word (state PTR TO TREE), unless the
// callee is of class type (a call through an operator function walks it itself).
Node *callSubtree(Node *call) {
    if (State(call) != 4 || Semantic(call) == nullptr)
        return nullptr;
    Node *callee = Operand(call, 0);
    if (callee != nullptr && NType(callee) != nullptr && classCLASS(skipRefs(NType(callee))))
        return nullptr;
    return static_cast<Node *>(Semantic(call));
}

bool isDefinition(NodeTag tag) { return tag == N_FUN_BODY || tag == N_CTOR || tag == N_DESTRUCTOR; }

// The statement before n: its predecessor, else (from the first operand cell) the cell's owner.
Node *backwards(Node *n) { return Up(n) != nullptr ? Up(n) : Left(n); }

// The START node of the block enclosing n, found by walking backwards and counting the END
// nodes passed; null when there is none.
Node *enclosingBlock(Node *n) {
    int ends = 0;
    for (Node *m = backwards(n); m != nullptr; m = backwards(m)) {
        if (Type(m) == N_END_BLOCK) {
            ++ends;
        } else if (Type(m) == N_START_BLCK || Type(m) == N_DECL_BLOCK) {
            if (ends == 0)
                return m;
            --ends;
        }
    }
    return nullptr;
}

// Links b after a in a statement chain (either may be null).
void link(Node *a, Node *b) {
    if (a != nullptr)
        Down(a) = b;
    if (b != nullptr)
        Up(b) = a;
}

// Whether a one-element list keeps its list node: the first operand of a function definition or
// of VIRTL_SUPP, the second operand of TRY or SEHTRY or of a call.
bool listStays(Node *cell) {
    int index = 0;
    Node *c = cell;
    while (Left(c) != nullptr && Type(Left(c)) == N_EMPTY && Right(Left(c)) == c) {
        c = Left(c);
        ++index;
    }
    Node *owner = Left(c);
    if (owner == nullptr || Right(owner) != c)
        return false;
    const NodeTag tag = Type(owner);
    if (index == 0)
        return isDefinition(tag) || tag == N_VIRTL_SUPP;
    if (index == 1)
        return tag == N_TRY || tag == N_SEHTRY || tag == N_FUN_CALL;
    return false;
}

bool isNumericLiteral(NodeTag tag) {
    return tag == N_INTEGER || tag == N_FLOAT || (tag >= N_U_INTEGER && tag <= N_LONG) ||
           tag == N_BOOL || tag == N_LL_INTEGER || tag == N_ULL_INTEGER;
}

// Whether the block of START node `inner` is `block` or lies inside it.
bool within(Node *inner, Node *block) {
    for (Node *b = inner; b != nullptr;
         b = Semantic(b) != nullptr ? static_cast<Node *>(Reserve(static_cast<Node *>(Semantic(b))))
                                    : nullptr)
        if (b == block)
            return true;
    return false;
}

} // namespace

void InitPass2() {
    here_is_start_function = nullptr;
    inlinesToCheck.clear();
}

Node *pass1(Node *n) {
    switch (Type(n)) {
    case N_FUN_BODY:
    case N_CTOR:
    case N_DESTRUCTOR:
        if (for_all_depth > 0) {
            Node *before = Up(n);
            Node *after = Down(n);
            Up(n) = nullptr;
            Down(n) = nullptr;
            SaveInstantiationTree(n, true, false);
            link(before, after);
            return after;
        }
        return n;
    case N_START_BLCK:
    case N_DECL_BLOCK:
        if (Node *end = static_cast<Node *>(Semantic(n)))
            Reserve(end) = enclosingBlock(n);
        return n;
    case N_COMPOUND: {
        Node *cell = Right(n);
        if (cell == nullptr) {
            UnExpectedNode(n);
            return nullptr;
        }
        Node *before = Up(n);
        Node *after = Down(n);
        Node *start = Down(cell);
        if (start != nullptr) {
            Node *end = static_cast<Node *>(Semantic(start));
            link(before, start);
            if (before == nullptr && Left(n) != nullptr) {
                // The compound was an operand: its cell takes the block.
                Down(Left(n)) == n ? (void)(Down(Left(n)) = start) : (void)(Right(Left(n)) = start);
                Left(start) = Left(n);
            }
            Reserve(start) = Reserve(n);
            link(end != nullptr ? end : start, after);
            return start;
        }
        link(before, after);
        return after;
    }
    case N_GOTO:
    case N_CASE:
    case N_DEFAULT:
    case N_LABEL:
        Reserve(n) = enclosingBlock(n);
        return n;
    case N_LIST: {
        Node *first = Right(n);
        if (first == nullptr || Right(first) != nullptr || Down(first) == nullptr)
            return n;
        Node *holder = Left(n);
        if (holder == nullptr || Type(holder) != N_EMPTY || Down(holder) != n || listStays(holder))
            return n;
        Node *element = Down(first);
        CorrectInitialization(n, holder, element);
        Reserve(holder) = Reserve(first);
        Down(holder) = element;
        Left(element) = holder;
        Down(element) = Down(n);
        return element;
    }
    case N_LEAVE: {
        Node *found = nullptr;
        for (Node *m = backwards(n); m != nullptr; m = backwards(m)) {
            if (Type(m) == N_FINALLY || Type(m) == N_EXCEPT)
                break;
            if (Type(m) == N_SEHTRY) {
                found = m;
                break;
            }
        }
        if (found == nullptr)
            MakeError(errorLeaveOutsideTry, n);
        Semantic(n) = found;
        State(n) = 0;
        return n;
    }
    default:
        return n;
    }
}

Node *pass1ButList(Node *n) { return Type(n) == N_LIST ? n : pass1(n); }

Node *pass1a(Node *n) {
    if (Type(n) != N_GOTO)
        return n;
    Node *label = static_cast<Node *>(Semantic(n));
    Node *own = static_cast<Node *>(Reserve(n));
    if (label == nullptr)
        return n;
    for (Node *b = static_cast<Node *>(Reserve(label)); b != nullptr;) {
        if (Node *t = isTryBlock(b)) {
            if (!within(own, b))
                MakeError(Type(t) == N_TRY ? errorGotoIntoTry : errorGotoIntoHandler, n);
            break;
        }
        Node *end = static_cast<Node *>(Semantic(b));
        b = end != nullptr ? static_cast<Node *>(Reserve(end)) : nullptr;
    }
    return n;
}

Node *pass2(Node *n) {
    const NodeTag tag = Type(n);
    if (isDefinition(tag)) {
        auto *function = static_cast<SmallObject *>(Semantic(n));
        Node *bodyCell = Right(n) != nullptr ? Right(Right(n)) : nullptr;
        if (function == nullptr || bodyCell == nullptr || Down(bodyCell) == nullptr)
            return nullptr;
        if (getType(function) != nullptr && CheckObjectTypeForTemplate(getType(function))) {
            MakeError(errorTemplateWithoutInstantiating, n,
                      VerbalizeType(getType(function), false, false, false).c_str());
            return nullptr;
        }
        if (State(n) == 2)
            return nullptr;
        here_is_start_function = n;
        ContextSentinel context(function, function);
        for_all(bodyCell, pass2, false);
        here_is_start_function = nullptr;
        Function_Manufacture(n);
        return nullptr;
    }
    if (isNumericLiteral(tag) || tag == N_CHARACTER || tag == N_WCHAR) {
        fillEmptyInitIntegerNode(n);
        return n;
    }
    switch (tag) {
    case N_DATUM: {
        auto *object = static_cast<SmallObject *>(Semantic(n));
        if (Visited(n) || State(n) == 1 || State(n) == 2 || NType(n) != nullptr ||
            object == nullptr)
            return n;
        TypeElem *type = getType(object);
        if (type != nullptr && CheckObjectTypeForTemplate(type))
            return n;
        NType(n) = type;
        if (type != nullptr)
            getIRType(type);
        Data_Manufacture(n, here_is_start_function, nullptr);
        if (State(n) == 0 && TreeProcessed(n))
            State(n) = 1;
        Visited(n) = true;
        return n;
    }
    case N_FUN_CALL:
        if (Node *object = callSubtree(n))
            for_all(object, pass2, false);
        return n;
    case N_SIZEOF:
        return ProcessSizeof(n);
    case N_SYNC:
        if (here_is_start_function == nullptr && Semantic(n) != nullptr)
            CopyObject1(static_cast<SmallObject *>(Reserve(n)),
                        static_cast<SmallObject *>(Semantic(n)));
        return n;
    default:
        return n;
    }
}

namespace {

// The condition of a loop: a block (a declaration in the condition) holds it as the third node
// of its chain.
Node *conditionOf(Node *cond) {
    if (cond != nullptr && Type(cond) == N_START_BLCK && Down(cond) != nullptr)
        return Down(Down(cond));
    return cond;
}

bool isExpressionStatement(NodeTag tag) {
    const int t = int(tag);
    return (t >= 7 && t <= 26) || (t >= 40 && t <= 44) || (t >= 46 && t <= 55) ||
           (t >= 57 && t <= 68) || (t >= 70 && t <= 79) || t == 82 || t == 86 || t == 87 ||
           t == 92 || t == 96 || t == 97 || (t >= 101 && t <= 105) || (t >= 115 && t <= 120) ||
           t == 123 || t == 128 || t == 129 || t == 136 || (t >= 139 && t <= 141) || t == 163 ||
           t == 164;
}

void handleStatement(Node *n, bool inTemplate) {
    switch (Type(n)) {
    case N_IF:
        if (CheckCondition(Operand(n, 0), "if") == 0) {
            do_treetype(Operand(n, 1));
            do_treetype(Operand(n, 2));
            if (!inTemplate)
                State(n) = 2;
        }
        return;
    case N_WHILE: {
        Node *cond = Operand(n, 0);
        if (CheckCondition(conditionOf(cond), "while") == 0) {
            do_treetype(cond);
            do_treetype(Operand(n, 1));
            if (!inTemplate)
                State(n) = 2;
        }
        return;
    }
    case N_DO:
        do_treetype(Operand(n, 0));
        if (CheckCondition(Operand(n, 1), "do") == 0 && !inTemplate)
            State(n) = 2;
        return;
    case N_FOR: {
        // Only the permissive C++ level switches this on, and no command line selects it.
        if (getFeature(95))
            notAvailable("the scopes of for statements of the Microsoft dialect");
        if (Node *cond = Operand(n, 0);
            cond != nullptr && CheckCondition(conditionOf(cond), "for") != 0)
            return;
        if (Node *step = Operand(n, 1); step != nullptr && hookedTreeType(step, false) == nullptr)
            return;
        do_treetype(Operand(n, 2));
        return;
    }
    case N_SWITCH: {
        // The controlling expression is an rvalue of integer or enumeration type, promoted.
        Node *cell = Right(n);
        Node *condition = cell != nullptr ? Down(cell) : nullptr;
        TypeElem *type = hookedTreeType(condition, false);
        if (condition == nullptr || !TreeProcessed(condition))
            return;
        // A class object is switched on through its one conversion to an integer type.
        if (type != nullptr && classCLASS(type)) {
            Conv conversion =
                hookedConversionForGroup(OBJ(Btype(skipRefs(type))), classINTEGER, condition);
            if (conversion.status == CS_CONVERTIBLE) {
                TypeElem *to = getRetType(Btype(getType(conversion.function)));
                hookedInsertConversion(condition, to, type, &conversion);
                type = to;
            }
        }
        if (type != nullptr && grpREFERENCE(type) && !grpPTRMEMB(skipRefs(type)))
            type = hookedPopUpRValue(&Down(cell), type, false);
        if (type == nullptr || grpPTRMEMB(type) || !(grpINTEGRAL(type) || classENUM(type))) {
            MakeError(errorIllegalConditionType, condition, "switch");
            return;
        }
        Node *operand = Down(cell);
        type = hookedPopUpRValue(&operand, type, false);
        IntegralPromotion(type, Down(cell), false);
        do_treetype(Operand(n, 1));
        return;
    }
    case N_CASE:
        hookedTreeType(Operand(n, 0), false);
        return;
    case N_RETURN:
        ProcessReturnNode(n);
        return;
    case N_TRY: {
        do_treetype(Operand(n, 0));
        Node *handlers = Operand(n, 1);
        for (Node *cell = handlers != nullptr ? Right(handlers) : nullptr; cell != nullptr;
             cell = Right(cell)) {
            Node *handler = Down(cell);
            if (handler != nullptr)
                do_treetype(Operand(handler, 0));
        }
        return;
    }
    case N_SEHTRY: {
        do_treetype(Operand(n, 0));
        Node *handler = Operand(n, 1);
        do_treetype(Operand(handler, 1));
        do_treetype(Operand(handler, 0));
        return;
    }
    case N_STATIC_ASSERT:
        // An assertion that waited for a template's arguments is decided in the instance.
        if (!inTemplate) {
            Node *condition = Operand(n, 0);
            try {
                Tree_Type(condition, false);
            } catch (const Btype &) {
                // The typing has reported the error.
                return;
            }
            processStaticAssert(condition, Operand(n, 1));
        }
        return;
    case N_SYNC:
        if (Semantic(n) != nullptr)
            CopyObject1(static_cast<SmallObject *>(Reserve(n)),
                        static_cast<SmallObject *>(Semantic(n)));
        return;
    case N_VIRTL_SUPP:
        if (Operand(n, 0) == nullptr)
            Type(n) = N_EMPTY;
        else
            do_treetype(Operand(n, 0));
        return;
    default:
        if (isExpressionStatement(Type(n)) && !TreeProcessed(n))
            hookedTreeType(n, false);
        return;
    }
}

} // namespace

int CheckCondition(Node *cond, const char *keyword) {
    if (cond == nullptr || TreeProcessed(cond))
        return 0;
    TypeElem *type = nullptr;
    try {
        type = hookedTreeType(cond, false);
    } catch (const Btype &) {
        return 0;
    }
    if (!TreeProcessed(cond)) {
        // A condition that depends on template parameters waits for its instance; any other
        // left untyped with no error reported would drop the statement without a word.
        SmallObject *context = GetContext();
        const bool inTemplate = context != nullptr && FEC::isInTemplate(context);
        if (!inTemplate && !TypeDependent(cond) && !ValueDependent(cond) && !wereErrors(true))
            InternalErrorIn(cond, "the condition is left untyped", "CheckCondition");
        return 1;
    }
    const general_type value = iCalculateTree(cond, false, false, nullptr, nullptr, false);
    if (type == nullptr || !classARITHM(skipRefs(type))) {
        MakeError(errorIllegalConditionType, cond, keyword);
        return 1;
    }
    // A constant condition other than a literal is always true or always false. The written
    // condition lies under the conversion to bool the statement added.
    Node *written = cond;
    while (written != nullptr && Type(written) == N_TYPE_CONV && Operand(written, 0) != nullptr)
        written = Operand(written, 0);
    if (Type(written) != N_INTEGER && Type(written) != N_BOOL && value.kind == CT_INTEGER &&
        value.status == 0) {
        if (value._82.value.integer == 0)
            MakeWarning(warningConditionFalse, cond, keyword);
        else
            MakeWarning(warningConditionTrue, cond, keyword);
    }
    return 0;
}

void do_treetype(Node *first) {
    SmallObject *context = GetContext();
    const bool inTemplate = context != nullptr && FEC::isInTemplate(context);
    if (first == nullptr)
        return;
    Node *end = Type(first) == N_START_BLCK ? static_cast<Node *>(Semantic(first)) : nullptr;
    ContextSentinel sentinel(context, getBlockContextAnyway());
    int depth = 0;
    for (Node *n = first; n != nullptr; n = n == end ? nullptr : Down(n)) {
        if (Type(n) == N_START_BLCK) {
            ++depth;
            if (auto *table = static_cast<BlockTables *>(Reserve(n)))
                setBlockContext(GetOwner(table));
        } else if (Type(n) == N_END_BLOCK) {
            if (--depth > 0)
                if (auto *start = static_cast<Node *>(Reserve(n)))
                    if (auto *table = static_cast<BlockTables *>(Reserve(start)))
                        setBlockContext(GetOwner(table));
        }
        if (State(n) == 2 || (State(n) == 1 && Type(n) != N_STRING))
            continue;
        PosSentinel position(Pos(n));
        try {
            handleStatement(n, inTemplate);
        } catch (const Btype &) {
            // A reported typing failure ends this statement only.
        }
    }
}

int pass2i(Node *n) {
    pass2(n);
    return 1;
}

Node *passRefs(Node *n) {
    // The subtree of a call is looked at before the call's callee becomes a reference.
    Node *object = Type(n) == N_FUN_CALL ? callSubtree(n) : nullptr;
    TypeElem *type = NType(n);
    if (type != nullptr && (classCLASS(type) || classPTRMEMB(type))) {
        type = addRef(type);
        // A non-static data member is reached through its object: one more reference layer.
        auto *member = Type(n) == N_DATA_REF ? static_cast<SmallObject *>(Semantic(n)) : nullptr;
        if (member != nullptr && getObMode(member) == ObVarMemb && getStorage(member) != ST_STATIC)
            type = put_ref_type(type, int(getHash(type)));
        NType(n) = type;
    }
    if (object != nullptr)
        for_all(object, passRefs, false);
    return n;
}

void fillEmptyInitIntegerNode(Node *e) {
    if (Semantic(e) != nullptr)
        return;
    if (isNumericLiteral(Type(e))) {
        Semantic(e) = PutIdent("0");
    } else if (Type(e) == N_CHARACTER || Type(e) == N_WCHAR) {
        auto *value = static_cast<unsigned char *>(place_forever(6));
        const uint32_t length = 2;
        std::memcpy(value, &length, sizeof length);
        value[4] = value[5] = 0;
        Semantic(e) = value;
    }
}

void addInlineFunctionForCheck(SmallObject *function, Node *use) {
    if (unevaluatedContext > 1)
        return;
    inlinesToCheck.push_back({function, use});
}

void checkInlineFunctions() {
    for (const InlineCheck &check : inlinesToCheck)
        if (getForward(check.function))
            MakeError(errorUndefinedStaticFunction, check.use, getObIdent(check.function));
    inlinesToCheck.clear();
}

void completeArrays() {
    BlockTables *global = getBlock(DisplayScope(0));
    if (global == nullptr)
        return;
    for (int i = GiveBlockSize(global) - 1; i >= 1; --i) {
        SmallObject *v = GiveObjectByNum(i, global);
        if (v == nullptr || getObMode(v) != ObVar)
            continue;
        TypeElem *type = getVarType(v);
        Node *definition = getObBackRef(v);
        if (type == nullptr || !isArray(type) || SIZ(type) != 0 || definition == nullptr)
            continue;
        TypeElem *one = addArrayPreType(ArrayElemType(type), nullptr, 1);
        setVarType(v, one);
        NType(definition) = one;
    }
}

} // namespace QOR::FEC
