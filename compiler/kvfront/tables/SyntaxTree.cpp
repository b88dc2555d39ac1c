// The syntax tree: making, linking, walking, copying and releasing nodes, and the program lists.
//
// Walks go along sibling runs in loops and down first-child chains by recursion, so a long
// statement list costs no stack depth.

#include "compiler/kvfront/tables/SyntaxTree.h"

#include "compiler/kvfront/driver/FileNames.h"
#include "compiler/kvfront/driver/MemPools.h"
#include "compiler/kvfront/numbers/X64.h"
#include "compiler/kvfront/tables/TypeChains.h"
#include "compiler/kvfront/tables/TypeCompare.h"

#include <cstdio>
#include <cstring>
#include <unordered_set>
#include <utility>
#include <vector>

namespace kvfront {

// Builds and edits the trees that hold expressions and statements. Operands hang on a chain of
// kind 2 cells: a cell's next is its operand and its firstChild is the following cell. Statements
// are siblings between a list head (kind 5 or 88) and an end node (kind 6), which find each other
// through their object fields. Appending one list to another uses up the second list's head and
// end, so callers must go on with the returned pointer. Finished statements join the program run,
// which starts at a static head and keeps no list ends of its own.
int32_t WalkDepth = 0;
// When nonzero, AppendToProgram adds to the list at the front of the program, provided a list head
// stands there.
int32_t AppendIntoFirstList = 0;
// While this is null, conditions go into the tree unchanged.
Node *(*ConvertToTruthValue)(Node *) = nullptr;
// Writes the value's text into the buffer and returns what it found: MakeCaseLabel takes 1 as a
// constant, 5 as an expression to keep, and anything else as an error.
int32_t (*CaseValueFolder)(char *, Node *) = nullptr;

namespace {

// Nodes of these kinds start in mode 3. copyOne duplicates the object as text only in modes 1 and
// 2, so a copy of such a node shares the object pointer with its original.
bool isObjectKind(int32_t kind) {
    switch (kind) {
    case 3:
    case 4:
    case 31:
    case 37:
    case 39:
    case 40:
    case 41:
    case 42:
    case 43:
    case 56:
    case 57:
    case 59:
    case 62:
    case 69:
    case 70:
    case 71:
    case 72:
    case 73:
    case 74:
    case 80:
    case 83:
    case 89:
    case 90:
    case 93:
    case 94:
    case 99:
    case 107:
        return true;
    default:
        return false;
    }
}

bool isListHead(const Node *node) {
    return node != nullptr && (node->kind == 5 || node->kind == 88);
}

// Every zero constant from MakeIntConstNode points here, so this text must not be released or
// changed through a node.
const char zeroText[] = "0";

Node programHead;
// Pointing at the static head while the program is empty lets an append link to the tail without a
// special case.
Node *programTail = &programHead;
Node *globalStatements = nullptr;
Node *typedefDebugList = nullptr;

// For operands a and b the node gets cell 1 with next = a, and cell 1 gets cell 2 as its
// firstChild, with next = b. A null operand still takes a cell, so the later ones keep their
// numbers for Operand. Children that the node had before are overwritten.
Node *attachOperands(Node *node, std::initializer_list<Node *> operands) {
    Node *parent = node;
    for (Node *operand : operands) {
        Node *cell = NewNode(2);
        parent->firstChild = cell;
        cell->parent = parent;
        cell->next = operand;
        if (operand != nullptr)
            operand->previous = cell;
        parent = cell;
    }
    return node;
}

Node *truthValue(Node *condition) {
    return ConvertToTruthValue != nullptr && condition != nullptr ? ConvertToTruthValue(condition)
                                                                  : condition;
}

// A declaration used as a condition: a statement list whose first statement defines a variable.
Object declaredCondition(Node *condition) {
    if (!isListHead(condition))
        return nullptr;
    Node *first = condition->next;
    return first != nullptr && first->kind == 56 ? static_cast<Object>(first->object) : nullptr;
}

// The statement goes into the same list, behind the declaration, so that it can use the declared
// variable; a kind 28 node then holds the list.
Node *wrapInDeclaration(Node *declaration, Node *statement) {
    return MakeUnaryNode(NewNode(28), AppendStatement(declaration, statement));
}

void freeStructure(Node *node) {
    while (node != nullptr) {
        // The link must be read before FreeNode gives the memory back. What a node's object points
        // to is not released here.
        Node *next = node->next;
        freeStructure(node->firstChild);
        FreeNode(node);
        node = next;
    }
}

// The refused nodes (a few, and only after an error).
std::unordered_set<const Node *> refusedNodes;

// Marks are kept by address, and memory may be handed out again: without this a new node could
// inherit the mark of a released one.
void forgetRefused(const Node *node) {
    if (!refusedNodes.empty())
        refusedNodes.erase(node);
}

// Takes over all fields, the source place included, but no links, since the copy will stand
// elsewhere.
Node *copyOne(const Node *node) {
    Node *copy = NewNode(node->kind);
    *copy = *node;
    // The mark is not part of the node, so the assignment above does not carry it.
    if (IsRefused(node))
        MarkRefused(copy);
    copy->firstChild = copy->parent = copy->next = copy->previous = nullptr;
    if ((node->mode == 1 || node->mode == 2) && node->object != nullptr)
        copy->object = SaveString(static_cast<const char *>(node->object));
    return copy;
}

// Pairs of original and copy, gathered while copying so that CopyTree can redirect references
// between nodes once every copy exists.
struct CopyMaps {
    std::vector<std::pair<Node *, Node *>> jumps;         // gotos and label statements
    std::vector<std::pair<Node *, Node *>> registrations; // exception-object registrations
    std::vector<Node *> releases;                         // copied releases and unregistrations
    // Set only during CopyTree; a plain CopyNode collects nothing.
    bool active = false;
};
CopyMaps copyMaps;

Node *copyStructure(Node *node) {
    Node *first = nullptr, *last = nullptr;
    // List heads of this sibling run whose end has not been met. A stack pairs nested lists
    // correctly, and it can be local because a head and its end are always siblings.
    std::vector<Node *> heads;
    for (; node != nullptr; node = node->next) {
        Node *copy = copyOne(node);
        copy->firstChild = copyStructure(node->firstChild);
        if (copy->firstChild != nullptr)
            copy->firstChild->parent = copy;
        if (last != nullptr) {
            last->next = copy;
            copy->previous = last;
        } else {
            first = copy;
        }
        last = copy;
        // In a plain CopyNode the object fields keep pointing at the originals, so statement
        // lists, jumps and indirect calls need CopyTree.
        if (!copyMaps.active)
            continue;
        if (isListHead(node)) {
            heads.push_back(copy);
        } else if (node->kind == 6 && !heads.empty()) {
            // The copied head and end must name each other; otherwise an append to the copy would
            // go into the original list.
            heads.back()->object = copy;
            copy->object = heads.back();
            heads.pop_back();
        } else if (node->kind == 31 || node->kind == 39) {
            copyMaps.jumps.emplace_back(node, copy);
        } else if (node->kind == 108) {
            copyMaps.registrations.emplace_back(node, copy);
        } else if (node->kind == 109 || node->kind == 110 ||
                   (node->kind == 32 && node->object != nullptr)) {
            // A return that releases its temporaries names their registration too.
            copyMaps.releases.push_back(copy);
        } else if (node->kind == 59 && node->object != nullptr) {
            // The called expression hangs on the object field, outside the child links, so the
            // recursion does not reach it. The node itself is copied alone and only its children
            // as a run.
            Node *called = static_cast<Node *>(node->object);
            Node *calledCopy = copyOne(called);
            calledCopy->firstChild = copyStructure(called->firstChild);
            if (calledCopy->firstChild != nullptr)
                calledCopy->firstChild->parent = calledCopy;
            if (copy->firstChild != nullptr)
                calledCopy->previous = copy->firstChild->firstChild;
            copy->object = calledCopy;
        }
    }
    return first;
}

Node *copyOf(const std::vector<std::pair<Node *, Node *>> &map, const void *original) {
    for (const auto &[from, to] : map)
        if (from == original)
            return to;
    return nullptr;
}

} // namespace

SourcePlace NodePlace(const Node *node) {
    return node != nullptr ? SourcePlace{node->file, node->line} : SourcePlace{CurrentFile(), 0};
}

// Clearing the memory makes all links null, which the linking routines count on. The place is the
// one being read now, so callers that build nodes later set file and line themselves.
Node *NewNode(int32_t kind) {
    auto *node = static_cast<Node *>(MemAlloc(sizeof(Node)));
    std::memset(node, 0, sizeof(Node));
    node->kind = kind;
    node->mode = isObjectKind(kind) ? 3 : 0;
    node->file = CurrentFile();
    node->line = static_cast<int32_t>(CurrentLine());
    forgetRefused(node);
    return node;
}

// Releases this one node; its children and its object remain the caller's concern.
void FreeNode(Node *node) {
    forgetRefused(node);
    MemFree(node, sizeof(Node));
}

void MarkRefused(Node *node) {
    if (node != nullptr)
        refusedNodes.insert(node);
}

// Marks the node and everything below it, but not its own siblings.
void MarkRefusedTree(Node *node) {
    if (node == nullptr)
        return;
    MarkRefused(node);
    for (Node *child = node->firstChild; child != nullptr; child = child->next)
        MarkRefusedTree(child);
}

bool IsRefused(const Node *node) { return !refusedNodes.empty() && refusedNodes.count(node) != 0; }

// Keeps the node's address, place and links, so whatever points to it stays valid. The former
// children are not released here, and the replacement must not be used afterwards.
void TakeOverNode(Node *node, Node *replacement) {
    node->kind = replacement->kind;
    node->object = replacement->object;
    node->scale = replacement->scale;
    node->firstChild = replacement->firstChild;
    if (node->firstChild != nullptr)
        node->firstChild->parent = node;
    replacement->firstChild = nullptr;
    FreeNode(replacement);
    // Both fields described the old expression and would be wrong for the new content.
    node->valueCode = 0;
    node->lvalue = 0;
}

// An empty list is a head followed directly by its end. As each holds the other in object, an
// append finds the end without walking the list.
Node *NewListHead(int32_t kind) {
    Node *head = NewNode(kind);
    Node *end = NewNode(6);
    head->mode = end->mode = 4;
    head->next = end;
    end->previous = head;
    head->object = end;
    end->object = head;
    return head;
}

Node *NewListNode() { return NewListHead(5); }
Node *NewDeclBlock() { return NewListHead(88); }

Node *DeclBlockToBlock(Node *node) {
    if (node != nullptr && node->kind == 88)
        node->kind = 5;
    return node;
}

// An object that points to the node itself is the sign of an empty list that AppendToList looks
// for.
Node *NewSelfNode(int32_t kind) {
    Node *node = NewNode(kind);
    node->mode = 4;
    node->object = node;
    return node;
}

Node *MakeUnaryNode(Node *node, Node *a) { return attachOperands(node, {a}); }
Node *MakeBinaryNode(Node *node, Node *a, Node *b) { return attachOperands(node, {a, b}); }
Node *MakeTernaryNode(Node *node, Node *a, Node *b, Node *c) {
    return attachOperands(node, {a, b, c});
}
Node *MakeQuaternaryNode(Node *node, Node *a, Node *b, Node *c, Node *d) {
    return attachOperands(node, {a, b, c, d});
}
Node *MakeSenaryNode(Node *node, Node *a, Node *b, Node *c, Node *d, Node *e, Node *f) {
    return attachOperands(node, {a, b, c, d, e, f});
}

// Counts from 1. Null means either that there are too few operands or that this one is absent.
Node *Operand(Node *node, int i) {
    Node *cell = node != nullptr ? node->firstChild : nullptr;
    for (int k = 1; k < i && cell != nullptr; ++k)
        cell = cell->firstChild;
    return cell != nullptr ? cell->next : nullptr;
}

// True only for the sole operand of a kind 24 node: its cell must be the node's first one and have
// no cell after it.
bool IsAddressOperand(const Node *node) {
    const Node *cell = node->previous;
    const Node *address = cell != nullptr ? cell->parent : nullptr;
    return address != nullptr && address->kind == 24 && address->firstChild == cell &&
           cell->firstChild == nullptr;
}

// Here list->object names the last cell, so an append takes no walk. The list must come from
// NewSelfNode, whose self-reference marks it as empty. A null element adds no cell.
Node *AppendToList(Node *list, Node *element) {
    if (element == nullptr)
        return list;
    Node *cell = NewNode(2);
    cell->mode = 4;
    bool empty = list->object == list;
    // The first element also gives the list its source place.
    if (empty) {
        list->file = element->file;
        list->line = element->line;
    }
    Node *last = empty ? list : static_cast<Node *>(list->object);
    last->firstChild = cell;
    cell->parent = last;
    cell->next = element;
    element->previous = cell;
    list->object = cell;
    cell->object = list;
    return list;
}

// The result may be a new list, when the list was null or a single statement, so callers must
// store it. A null statement leaves everything as it was.
Node *AppendStatement(Node *list, Node *statement) {
    if (statement == nullptr)
        return list;
    if (list == nullptr)
        list = NewListNode();
    if (!isListHead(list)) {
        Node *fresh = AppendStatement(NewListNode(), list);
        return AppendStatement(fresh, statement);
    }
    Node *end = static_cast<Node *>(list->object);
    if (!isListHead(statement)) {
        // Old links are cut first, so a statement taken from elsewhere does not drag its former
        // neighbours along.
        statement->next = statement->previous = statement->parent = nullptr;
        InsertBefore(end, statement);
        return list;
    }
    Node *innerEnd = static_cast<Node *>(statement->object);
    Node *first = statement->next;
    // Joins the inner run before the end node: a list with s1 that receives t1 and t2 becomes s1,
    // t1, t2. If the inner list is empty, its next is its own end and there is nothing to join.
    if (first != innerEnd) {
        Node *last = innerEnd->previous;
        Node *before = end->previous;
        before->next = first;
        first->previous = before;
        last->next = end;
        end->previous = last;
    }
    // Only the inner head and end are released; the statements live on in the outer list, and the
    // caller's pointer to the inner list is dead.
    FreeNode(statement);
    FreeNode(innerEnd);
    return list;
}

// Puts the element in front. A kind 58 node with b and c becomes a, b, c; any other node x is
// wrapped into a new kind 58 node with a and x, which takes its place in the tree.
Node *InsertIntoList(Node *node, Node *element) {
    if (node == nullptr) {
        InternalErrorIn(nullptr, "NULL list", "InsertIntoList");
        return nullptr;
    }
    if (node->kind == 58) {
        Node *cell = NewNode(2);
        cell->next = element;
        if (element != nullptr)
            element->previous = cell;
        cell->firstChild = node->firstChild;
        if (cell->firstChild != nullptr)
            cell->firstChild->parent = cell;
        node->firstChild = cell;
        cell->parent = node;
        return node;
    }
    Node *list = NewNode(58);
    list->previous = node->previous;
    list->next = node->next;
    list->parent = node->parent;
    // The neighbour is changed only if it really points to this node, because a previous or parent
    // link need not be matched from the other side.
    if (list->previous != nullptr && list->previous->next == node)
        list->previous->next = list;
    if (list->next != nullptr)
        list->next->previous = list;
    if (list->parent != nullptr && list->parent->firstChild == node)
        list->parent->firstChild = list;
    node->previous = node->next = node->parent = nullptr;
    MakeBinaryNode(list, element, node);
    // Walks the new node and its two cells, giving them the place of the wrapped node instead of
    // the current line.
    for (Node *cell = list; cell != nullptr; cell = cell->firstChild) {
        cell->line = node->line;
        cell->file = node->file;
    }
    return list;
}

Node *MakeIntConstNode(int32_t value) {
    Node *node = NewNode(40);
    if (value == 0) {
        node->object = const_cast<char *>(zeroText);
    } else {
        // The longest text, -2147483648, takes 12 characters with its terminator.
        char text[16];
        std::snprintf(text, sizeof text, "%ld", static_cast<long>(value));
        node->object = SaveString(text);
    }
    return node;
}

Node *CreateStringNode(const char *text) {
    if (text == nullptr) {
        InternalErrorIn(nullptr, "EMPTY string", "CreateStringNode");
        text = "";
    }
    Node *node = NewNode(43);
    node->object = SaveCountedString(text);
    return node;
}

Node *CreateDataRefNode(Object object) {
    // The error does not stop the work: a node with a null object is still returned.
    if (object == nullptr)
        InternalErrorIn(nullptr, "EMPTY sem. word", "CreateDataRefNode");
    Node *node = NewNode(57);
    node->object = object;
    return node;
}

Node *CreateTemplateParNode(Object object) {
    if (object == nullptr)
        InternalErrorIn(nullptr, "EMPTY sem. word", "CreateTemplateParNode");
    Node *node = NewNode(107);
    node->object = object;
    return node;
}

// The node gets its own copy of the chain, and release says whether the caller's chain is freed
// after that. A null chain stands for void.
Node *MakeTypeNode(int32_t kind, TypeChain chain, bool release) {
    Node *node = NewNode(kind);
    node->object = chain != nullptr ? DupType(chain) : SimpleType(tpVoid);
    if (release)
        FreeType(chain);
    return node;
}

Node *MakeConvNode(TypeChain chain, Node *subtree) {
    Node *node = NewNode(62);
    node->object = DupType(chain);
    return MakeUnaryNode(node, subtree);
}

// Frees the old node for new content while links to its address stay valid. The children go with
// the new node, which starts without siblings or parent.
Node *MoveIntoNewNode(Node *node) {
    Node *moved = NewNode(node->kind);
    *moved = *node;
    moved->next = moved->previous = moved->parent = nullptr;
    if (moved->firstChild != nullptr)
        moved->firstChild->parent = moved;
    node->firstChild = nullptr;
    return moved;
}

// Unlike TakeOverNode, this copies every field except the links and releases the old operands. The
// replacement must not lie among those operands, since both are freed.
void BecomeNode(Node *node, Node *replacement) {
    Node *operands = node->firstChild;
    Node *next = node->next, *previous = node->previous, *parent = node->parent;
    *node = *replacement;
    node->next = next;
    node->previous = previous;
    node->parent = parent;
    if (node->firstChild != nullptr)
        node->firstChild->parent = node;
    replacement->firstChild = nullptr;
    FreeNode(replacement);
    FreeTree(operands, true);
}

Node *MakeWrittenConversion(TypeChain chain, Node *subtree) {
    Node *node = MakeUnaryNode(MakeTypeNode(62, chain, true), subtree);
    // The node's own address in scale distinguishes a conversion made here from one made by
    // MakeConvNode, which leaves scale at 0.
    node->scale = reinterpret_cast<intptr_t>(node);
    return node;
}

// Outside a function with such a parameter it reports error 91 and returns null.
Node *MakeThisNode() {
    Object self = CurrentThisParam();
    if (self == nullptr) {
        Error(91, nullptr);
        return nullptr;
    }
    return CreateDataRefNode(self);
}

Node *MemberRefNode(Node *base, Object member) {
    if (base == nullptr) {
        Error(66, nullptr, getName(member) != nullptr ? getName(member) : "");
        // After the error a plain reference to the member stands in, so the caller still gets a
        // usable node.
        return CreateDataRefNode(member);
    }
    // A member of kind 28 is reached in two steps: first the object in its cell 6 through the
    // base, then the one in its cell 5 through that access.
    if (objKind(member) == 28) {
        Node *unionAccess =
            MakeBinaryNode(NewNode(87), base, CreateDataRefNode(cellPtr<Cell>(member, 6)));
        return MakeBinaryNode(NewNode(86), unionAccess,
                              CreateDataRefNode(cellPtr<Cell>(member, 5)));
    }
    return MakeBinaryNode(NewNode(87), base, CreateDataRefNode(member));
}

// Takes over the expression: it is freed for a constant label and after an error, and kept in the
// node for kind 5. A null result means that there was no expression or that it was refused.
Node *MakeCaseLabel(Node *expression) {
    if (expression == nullptr)
        return nullptr;
    char text[X64TOA_BUFFER_SIZE] = "";
    int32_t kind = CaseValueFolder != nullptr ? CaseValueFolder(text, expression) : 0;
    // Read now, because the expression may be freed before its place is needed for the last time.
    SourcePlace place = NodePlace(expression);
    if (kind == 1) {
        Node *node = NewNode(37);
        node->object = SaveString(text);
        node->file = place.file;
        node->line = place.line;
        FreeTree(expression, true);
        return node;
    }
    if (kind == 5) {
        // The value hangs on the label's object, not as an operand: the operands of a label
        // are the labels written before it (OperandsToStatements).
        Node *node = NewNode(112);
        node->object = expression;
        node->file = place.file;
        node->line = place.line;
        return node;
    }
    if (kind == 0)
        Error(150, &place, "case");
    else
        Error(330, &place, "case value");
    FreeTree(expression, true);
    return nullptr;
}

// With a declaration as condition, as in if (int n = f()), the test becomes a reference to n, and
// the result is a block that holds the declaration followed by the if.
Node *MakeIf(Node *condition, Node *then, Node *otherwise) {
    Node *node = NewNode(27);
    Object declared = declaredCondition(condition);
    Node *test = declared != nullptr ? CreateDataRefNode(declared) : condition;
    if (condition != nullptr) {
        node->file = condition->file;
        node->line = condition->line;
    }
    MakeTernaryNode(node, truthValue(test), then, otherwise);
    return declared != nullptr ? wrapInDeclaration(condition, node) : node;
}

Node *MakeLoopOrSwitch(Node *node, Node *condition, Node *body) {
    Object declared = declaredCondition(condition);
    Node *test = declared != nullptr ? CreateDataRefNode(declared) : condition;
    if (condition != nullptr) {
        node->file = condition->file;
        node->line = condition->line;
    }
    // Only kind 33 tests for truth; other kinds need the condition's own value.
    if (node->kind == 33)
        test = truthValue(test);
    MakeBinaryNode(node, test, body);
    // Tells later steps that the surrounding declaration belongs to each round and not just to the
    // first.
    if (declared != nullptr && node->kind == 33)
        node->scale = RoundDeclaration;
    return declared != nullptr ? wrapInDeclaration(condition, node) : node;
}

Node *MakeFor(Node *init, Node *condition, Node *step, Node *body) {
    Node *node = NewNode(35);
    // The loop takes the place of its first part that is present, so an empty initialisation does
    // not leave it at the current line.
    for (Node *first : {init, condition, step, body})
        if (first != nullptr) {
            node->file = first->file;
            node->line = first->line;
            break;
        }
    Object declared = declaredCondition(condition);
    Node *test = declared != nullptr ? CreateDataRefNode(declared) : condition;
    // The initialisation goes before the block of a declared condition, which every round
    // enters anew; the condition's object lives through the body and the step.
    bool initList = isListHead(init);
    // For for (i = 0; int n = f(i); ++i) the result is an outer block with i = 0, then an inner
    // block with the declaration of n and the loop. A simple initialisation without a declared
    // condition stays an operand.
    bool hoisted = init != nullptr && (initList || declared != nullptr);
    MakeQuaternaryNode(node, hoisted ? nullptr : init, truthValue(test), step, body);
    Node *loop = node;
    if (declared != nullptr) {
        node->scale = RoundDeclaration;
        loop = wrapInDeclaration(condition, node);
    }
    if (!hoisted)
        return loop;
    return wrapInDeclaration(initList ? init : AppendStatement(NewListNode(), init), loop);
}

Node *MakeTypedefDebugNode(Object typedefObject) {
    Node *node = NewNode(100);
    node->object = typedefObject;
    return node;
}

// Collects the nodes until TakeTypedefDebugList hands the list over and leaves none behind.
Node *AddTypedefDebugNode(Object typedefObject) {
    Node *node = MakeTypedefDebugNode(typedefObject);
    typedefDebugList =
        AppendStatement(typedefDebugList != nullptr ? typedefDebugList : NewListNode(), node);
    return node;
}

Node *TakeTypedefDebugList() { return std::exchange(typedefDebugList, nullptr); }

// Moves the called expression from the object field into the operands. The node becomes kind 58
// with two operands: the expression, and a new kind 59 call that receives the old arguments.
// Reusing the node keeps the links from outside valid.
Node *RewriteIndirectCall(Node *node) {
    auto *called = static_cast<Node *>(node->object);
    if (called == nullptr)
        return node;
    node->object = nullptr;
    // A plain reference to an object needs no evaluation of its own, so it is dropped and the call
    // stays as it is.
    if (called->kind == 57) {
        FreeTree(called, true);
        return node;
    }
    Node *call = NewNode(59);
    call->file = node->file;
    call->line = node->line;
    call->firstChild = node->firstChild;
    if (call->firstChild != nullptr)
        call->firstChild->parent = call;
    node->firstChild = nullptr;
    node->kind = 58;
    node->mode = 0;
    called->previous = called->next = called->parent = nullptr;
    return MakeBinaryNode(node, called, call);
}

// Either side may be null; the other side's link is then cut.
void LinkNodes(Node *a, Node *b, bool asChild) {
    if (asChild) {
        if (a != nullptr)
            a->firstChild = b;
        if (b != nullptr)
            b->parent = a;
    } else {
        if (a != nullptr)
            a->next = b;
        if (b != nullptr)
            b->previous = a;
    }
}

void InsertAfter(Node *a, Node *b) {
    b->next = a->next;
    if (a->next != nullptr)
        a->next->previous = b;
    a->next = b;
    b->previous = a;
}

void InsertBefore(Node *a, Node *b) {
    b->previous = a->previous;
    if (a->previous != nullptr)
        a->previous->next = b;
    else if (a->parent != nullptr) {
        // Only the first node of a run carries the parent link, so when b becomes the first it
        // takes the link over from a.
        a->parent->firstChild = b;
        b->parent = a->parent;
        a->parent = nullptr;
    }
    b->next = a;
    a->previous = b;
}

void LinkBetween(Node *a, Node *b, Node *c, bool asChild) {
    if (asChild) {
        LinkNodes(a, c, true);
        LinkNodes(c, b, true);
    } else {
        LinkNodes(a, c, false);
        LinkNodes(c, b, false);
    }
}

// Moves b together with all siblings after it. They are cut loose from the old parent or
// predecessor first, then placed between a and its former successor.
void MoveRunAfter(Node *a, Node *b) {
    if (b->parent != nullptr) {
        // The whole run leaves its parent, which keeps no child of it.
        if (b->parent->firstChild == b)
            b->parent->firstChild = nullptr;
        b->parent = nullptr;
    }
    if (b->previous != nullptr && b->previous->next == b)
        b->previous->next = nullptr;
    Node *last = b;
    while (last->next != nullptr)
        last = last->next;
    Node *oldNext = a->next;
    a->next = b;
    b->previous = a;
    last->next = oldNext;
    if (oldNext != nullptr)
        oldNext->previous = last;
}

// Without backLink only the node knows the object. Callers ask for the back link when the object
// should name this node as well.
void SetNodeObject(Node *node, void *object, bool backLink) {
    node->object = object;
    if (backLink && object != nullptr)
        setObjNode(static_cast<Object>(object), node);
}

// Covers the node, everything below it and also all siblings after it.
void SetTreePosition(Node *node, int32_t line, int32_t file) {
    for (; node != nullptr; node = node->next) {
        node->line = line;
        node->file = file;
        SetTreePosition(node->firstChild, line, file);
    }
}

// The callback may return another node, from which the walk goes on. Null ends the whole walk at
// sibling level, but for a cell it ends only the descent through that operand chain.
void WalkTree(Node *node, NodeCallback callback) {
    for (Node *n = node; n != nullptr; n = n->next) {
        n = callback(n);
        if (n == nullptr)
            return;
        int32_t depth = WalkDepth;
        // Each cell raises WalkDepth by one, and its operand is walked at that depth: from depth 0
        // the first operand sees 1 and the second 2. The saved depth is restored before the next
        // sibling.
        for (Node *child = n->firstChild; child != nullptr; child = child->firstChild) {
            ++WalkDepth;
            child = callback(child);
            if (child == nullptr)
                break;
            WalkTree(child->next, callback);
        }
        WalkDepth = depth;
    }
}

// Passes over kinds 4, 80 and 89 with their children. A null result skips the children but not the
// siblings, and since the walk then reads the node's next link, the callback must not free the
// node in that case.
void WalkStatements(Node *node, NodeCallback callback) {
    for (Node *n = node; n != nullptr; n = n->next) {
        if (n->kind == 4 || n->kind == 80 || n->kind == 89)
            continue;
        Node *result = callback(n);
        if (result == nullptr)
            continue;
        WalkStatements(result->firstChild, callback);
        n = result;
    }
}

// Goes on only while the callback returns exactly 1.
void ForEachSibling(Node *node, int (*callback)(Node *)) {
    for (Node *n = node; n != nullptr && callback(n) == 1; n = n->next) {
    }
}

// Siblings after the node are copied too, as copyStructure follows the next links.
Node *CopyNode(Node *node) { return node != nullptr ? copyStructure(node) : nullptr; }

// Copies first and repairs references afterwards, since a goto may come before its label. The maps
// are shared, so one copy must finish before another starts.
Node *CopyTree(Node *tree) {
    if (tree == nullptr)
        return nullptr;
    copyMaps.active = true;
    Node *copy = copyStructure(tree);
    copyMaps.active = false;
    for (Node *release : copyMaps.releases)
        if (Node *registration = copyOf(copyMaps.registrations, release->object))
            release->object = registration;
    for (const auto &[from, to] : copyMaps.jumps) {
        if (to->kind != 39)
            continue;
        // Each copied label gets an object of its own, entered in the current block, so the block
        // that is to own the copy must be current during the call.
        Object label = DeclareObject(getObjName(static_cast<Object>(from->object)), 12);
        setCellInt(label, 5, 1);
        setCellPtr(label, 6, to);
        to->object = label;
    }
    for (const auto &[from, to] : copyMaps.jumps)
        if (to->kind == 31)
            if (Node *target = copyOf(copyMaps.jumps, from->object))
                to->object = target;
    // The recorded addresses must not outlive this copy, or a later one could match against them.
    copyMaps = CopyMaps{};
    return copy;
}

// Releases the node, all siblings after it and everything below them; freeSelf can spare only the
// first node. Called on a list head, it therefore frees the whole list.
void FreeTree(Node *node, bool freeSelf) {
    while (node != nullptr) {
        Node *next = node->next;
        freeStructure(node->firstChild);
        node->firstChild = nullptr;
        if (freeSelf)
            FreeNode(node);
        freeSelf = true;
        node = next;
    }
}

// Flattens a label into a list: the label itself, then its operands in order, then the tail. Label
// L with operands a and b and tail t gives L, a, b, t.
Node *OperandsToStatements(Node *node, Node *tail) {
    // A refused case label leaves no node.
    if (node == nullptr)
        return AppendStatement(NewListNode(), tail);
    std::vector<Node *> operands;
    Node *cell = node->firstChild;
    while (cell != nullptr) {
        Node *below = cell->firstChild;
        if (cell->next != nullptr) {
            // The cell is freed just below, so the operand must not keep a link to it.
            cell->next->previous = nullptr;
            operands.push_back(cell->next);
        }
        FreeNode(cell);
        cell = below;
    }
    node->firstChild = nullptr;
    Node *list = AppendStatement(NewListNode(), node);
    for (Node *operand : operands)
        list = AppendStatement(list, operand);
    return AppendStatement(list, tail);
}

Node *ProgramHead() { return &programHead; }

void AppendToProgram(Node *statement) {
    if (statement == nullptr)
        return;
    if (AppendIntoFirstList != 0 && isListHead(programHead.next)) {
        AppendStatement(programHead.next, statement);
        return;
    }
    Node *first = statement, *last = statement;
    if (isListHead(statement)) {
        // Both ends of the run are read before the head and end are freed. An empty list adds
        // nothing to the program.
        Node *end = static_cast<Node *>(statement->object);
        first = statement->next != end ? statement->next : nullptr;
        last = end->previous;
        FreeNode(statement);
        FreeNode(end);
        if (first == nullptr)
            return;
    }
    programTail->next = first;
    first->previous = programTail;
    last->next = nullptr;
    programTail = last;
}

// Replaces an empty program or extends an existing one. If the program is empty, the argument must
// be a list head, because its object is read as the end node. A null list gives a warning only
// while there is no program.
void SetProgram(Node *list) {
    if (list == nullptr) {
        if (programHead.next == nullptr)
            Warning(103, nullptr);
        return;
    }
    Node *target = list;
    // A list at the front of the program absorbs the new one, and the joined list is then
    // unwrapped into the plain run below.
    if (isListHead(programHead.next)) {
        target = AppendStatement(programHead.next, list);
    } else if (programHead.next != nullptr) {
        AppendToProgram(list);
        return;
    }
    Node *end = static_cast<Node *>(target->object);
    Node *first = target->next != end ? target->next : nullptr;
    Node *last = end->previous;
    FreeNode(target);
    FreeNode(end);
    if (first == nullptr) {
        programHead.next = nullptr;
        programTail = &programHead;
        return;
    }
    programHead.next = first;
    first->previous = &programHead;
    last->next = nullptr;
    programTail = last;
}

void AppendGlobalStatement(Node *statement) {
    globalStatements =
        AppendStatement(globalStatements != nullptr ? globalStatements : NewListNode(), statement);
}

Node *GlobalStatements() { return globalStatements; }
// Hands the list over and leaves none, so the next global statement starts a new one;
// GlobalStatements only looks at it.
Node *TakeGlobalStatements() { return std::exchange(globalStatements, nullptr); }
void SetGlobalStatements(Node *list) { globalStatements = list; }

// Forgets the lists without freeing their nodes, whose memory has to be released elsewhere.
void ResetProgram() {
    programHead = Node{};
    programTail = &programHead;
    globalStatements = nullptr;
    typedefDebugList = nullptr;
}

void CheckValueUsed(Node *node) {
    if (node == nullptr)
        return;
    // A conversion to void, qualified or not, states that the value is unused on purpose and
    // silences the warning.
    if (node->kind == 62) {
        auto chain = static_cast<TypeChain>(node->object);
        if (chain != nullptr && SkipCV(&chain) == tpVoid)
            return;
    }
    SourcePlace place = NodePlace(node);
    Warning(37, &place);
}

// Accepts only a kind 40 constant whose text is exactly 0, comparing the text because not every
// such node points to zeroText. The node is freed whether it passes or not.
bool IsPureSpecifier(Node *node) {
    bool pure = node != nullptr && node->kind == 40 &&
                std::strcmp(static_cast<const char *>(node->object), "0") == 0;
    if (!pure) {
        SourcePlace place = NodePlace(node);
        Error(67, node != nullptr ? &place : nullptr, "function declaration");
    }
    FreeTree(node, true);
    return pure;
}

} // namespace kvfront
