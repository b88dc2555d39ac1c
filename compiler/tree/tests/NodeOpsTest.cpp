// Tests of the node-tree operations: blocks, lists, walks, copies and shared trees.

#include "TreeHarness.h"

#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TypeChains.h"

#include <cstring>
#include <memory>
#include <set>

namespace QOR::IRI::testing {
namespace {

// Builds small trees with the harness helpers and checks the links after each operation. Nodes
// follow one another through down, with up as the way back, and hang operands or list slots on
// right, with left as the way back; each slot holds its operand in its own down. A block's start
// and end nodes name each other through their semantic words. The walking tests hand the function
// record to for_all, and it reports through the variables visits and stopAt.
class NodeOpsTest : public TreeTest {
protected:
    // The statements of a block, up to its END BLOCK.
    static std::vector<Node *> statements(Node *block) {
        return downChain(block, static_cast<Node *>(block->semantic));
    }
    // Looks only at the neighbours to the right and below. A whole chain is proved by asking this
    // of each of its nodes.
    static bool linksConsistent(Node *n) {
        return (n->right == nullptr || n->right->left == n) &&
               (n->down == nullptr || n->down->up == n);
    }
};

TEST_F(NodeOpsTest, BlocksPairStartAndEnd) {
    Node *b = CreateCmpdNode();
    // The end node exists from the start and is reached through the semantic word, with no walk
    // down the block. Statements go between the two nodes.
    Node *end = static_cast<Node *>(b->semantic);
    EXPECT_EQ(b->tag, N_START_BLCK);
    EXPECT_EQ(end->tag, N_END_BLOCK);
    EXPECT_EQ(b->down, end);
    EXPECT_EQ(end->semantic, b);
    EXPECT_EQ(b->state, NS_PTR_TO_TREE);
    EXPECT_EQ(end->state, NS_PTR_TO_TREE);
    EXPECT_EQ(CreateDeclNode()->tag, N_DECL_BLOCK);
}

TEST_F(NodeOpsTest, AddNodeCases) {
    Node *s1 = node(N_BREAK), *s2 = node(N_CONTINUE), *s3 = node(N_RETURN);

    // With no block given, AddNode makes one around the statement; with no statement, as further
    // down, it answers the block unchanged.
    Node *made = AddNode(nullptr, s1);
    EXPECT_EQ(made->tag, N_START_BLCK);
    EXPECT_EQ(statements(made), (std::vector<Node *>{s1}));
    EXPECT_EQ(AddNode(made, nullptr), made);

    // Neither node is a block, so a new block takes both, the first argument first. Callers must
    // go on with the node answered.
    Node *wrapped = AddNode(s2, s3);
    EXPECT_EQ(wrapped->tag, N_START_BLCK);
    EXPECT_EQ(statements(wrapped), (std::vector<Node *>{s2, s3}));

    // A block added to a block gives up its statements, in order.
    Node *inner = AddNode(AddNode(CreateCmpdNode(), node(N_GOTO)), node(N_IF));
    // Collected before the join, because afterwards these statements hang in the outer block.
    std::vector<Node *> innerStatements = statements(inner);
    Node *outer = AddNode(made, inner);
    std::vector<Node *> all = statements(outer);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0], s1);
    EXPECT_EQ(all[1], innerStatements[0]);
    EXPECT_EQ(all[2], innerStatements[1]);
    // The last statement taken over must lead to the outer block's end, not to that of the block
    // it came from.
    EXPECT_EQ(all[2]->down, outer->semantic);
    for (Node *s : all)
        EXPECT_TRUE(linksConsistent(s));

    // A SYNC without semantic word stands for the statement it wraps.
    Node *sync = node(N_SYNC);
    sync->semantic = nullptr;
    Node *wrappedStatement = node(N_THROW);
    // The wrapped statement hangs below the SYNC. After AddNode it is itself the last statement
    // and the SYNC is not in the chain.
    BindNodes(sync, wrappedStatement, 0);
    AddNode(outer, sync);
    EXPECT_EQ(statements(outer).back(), wrappedStatement);

    Node *first = node(N_LABEL);
    AddNodeFirst(outer, first);
    EXPECT_EQ(statements(outer).front(), first);
    Node *empty = CreateCmpdNode();
    // s2 still stands before s3 in the block wrapped above. Here it must lead straight to the end
    // of its new block and not bring s3 along.
    AddNodeFirst(empty, s2);
    EXPECT_EQ(statements(empty), (std::vector<Node *>{s2}));
}

TEST_F(NodeOpsTest, ListAppendPositionsAndJoins) {
    Node *list = CreateInitList(N_LIST);
    // For an empty list the last element is the head itself.
    EXPECT_EQ(findLastInList(list), list);
    // A null element is ignored unless the last argument is true, which appends a slot holding
    // nothing.
    EXPECT_EQ(AddListNode(list, nullptr, false), list);
    EXPECT_EQ(list->right, nullptr);

    FTB::SourcePos pos(1, 12, 5);
    // Nodes made while this pointer is set take their position from pos. It is reset right after a
    // is made, so later nodes do not.
    CurrentPosPtr(&pos);
    Node *a = node(N_INTEGER);
    CurrentPosPtr(nullptr);
    AddListNode(list, a, false);
    // The head was made without a position and takes file and line from its first element.
    EXPECT_EQ(list->pos.file, 1);
    EXPECT_EQ(list->pos.line, 12);
    EXPECT_EQ(list->pos.col, 0) << "the head keeps its column";
    AddListNode(list, nullptr, true);
    Node *forced = findLastInList(list);
    EXPECT_EQ(forced->down, nullptr);
    EXPECT_EQ(forced->pos.line, 12) << "an empty element is positioned like the last one";

    Node *b = node(N_FLOAT), *c = node(N_DOUBLE);
    // The local variable list hides the harness method of that name, hence this->.
    Node *joined = addLists(list, this->list(N_LIST, {b, c}));
    EXPECT_EQ(joined, list);
    EXPECT_EQ(elements(list), (std::vector<Node *>{a, nullptr, b, c}));
    // Appending after a join goes after the joined elements.
    Node *d = node(N_LONG);
    AddListNode(list, d, false);
    EXPECT_EQ(elements(list), (std::vector<Node *>{a, nullptr, b, c, d}));

    Node *emptyList = CreateInitList(N_LIST);
    // Joining onto an empty list answers the second list, not the first, so the result has to be
    // used in place of the first argument.
    EXPECT_EQ(addLists(emptyList, list), list);
    EXPECT_EQ(addLists(list, nullptr), list);
}

TEST_F(NodeOpsTest, ExcludingTheLastElementKeepsTheListUsable) {
    Node *a = node(N_INTEGER), *b = node(N_FLOAT);
    Node *l = list(N_LIST, {a, b});
    // Takes the slot and answers the element that hung in it, with up cleared so that it can be
    // bound elsewhere.
    EXPECT_EQ(excludeFromList(findLastInList(l)), b);
    EXPECT_EQ(b->up, nullptr);
    Node *c = node(N_LONG);
    // Fails if the list still counts the slot just taken out as its last one.
    AddListNode(l, c, false);
    EXPECT_EQ(elements(l), (std::vector<Node *>{a, c}));
}

TEST_F(NodeOpsTest, MergeSublistsIntoTheFirst) {
    Node *x = node(N_INTEGER), *y = node(N_FLOAT), *z = node(N_LONG), *other = node(N_DOUBLE);
    Node *first = list(N_DESIGNATORS, {x});
    Node *second = list(N_DESIGNATORS, {y, z});
    Node *outer = list(N_LIST, {first, other, second});
    // Only sublists with the tag asked for are merged. The elements y and z move over in order,
    // the emptied sublist's slot leaves the outer list, and the element with another tag keeps its
    // place.
    EXPECT_EQ(mergeSublists(outer, N_DESIGNATORS), first);
    EXPECT_EQ(elements(first), (std::vector<Node *>{x, y, z}));
    EXPECT_EQ(elements(outer), (std::vector<Node *>{first, other}));
    // No sublist has this tag, so there is nothing to answer.
    EXPECT_EQ(mergeSublists(outer, N_AGGREGATE), nullptr);
}

TEST_F(NodeOpsTest, ConvertListToCommaNestsToTheLeft) {
    Node *a = node(N_INTEGER), *b = node(N_FLOAT), *c = node(N_LONG);
    Node *l = list(N_LIST, {a, b, c});
    l->reserve = a; // the operator function the COMMA nodes take as semantic word
    // The list a, b, c becomes COMMA(COMMA(a, b), c). In each COMMA, right->down is the left
    // operand and right->right->down the right one.
    Node *outer = ConvertListToComma(l);
    ASSERT_EQ(outer->tag, N_COMMA);
    EXPECT_EQ(outer->up, nullptr);
    EXPECT_EQ(outer->state, NS_PTR_TO_TREE);
    EXPECT_EQ(outer->semantic, a);
    Node *inner = outer->right->down;
    ASSERT_EQ(inner->tag, N_COMMA);
    EXPECT_EQ(outer->right->right->down, c);
    EXPECT_EQ(inner->right->down, a);
    EXPECT_EQ(inner->right->right->down, b);

    Node *single = node(N_DOUBLE);
    // One element needs no COMMA: it is answered itself, cut loose from its slot.
    EXPECT_EQ(ConvertListToComma(list(N_LIST, {single})), single);
    EXPECT_EQ(single->up, nullptr);
    Node *empty = CreateInitList(N_LIST);
    // An empty list comes back as it is, so the answer is not always a COMMA or an expression.
    EXPECT_EQ(ConvertListToComma(empty), empty);
}

TEST_F(NodeOpsTest, LinkingKeepsBackLinks) {
    Node *x = node(N_IF), *y = node(N_WHILE), *z = node(N_DO);
    BindNodes(x, y, 0);
    // Takes the two neighbours first and the new node third. downChain lists what lies below x,
    // without x itself.
    InsertBetween(x, y, z, 0);
    EXPECT_EQ(downChain(x), (std::vector<Node *>{z, y}));
    Node *w = node(N_FOR);
    insert_after(z, w);
    EXPECT_EQ(downChain(x), (std::vector<Node *>{z, w, y}));
    Node *v = node(N_SWITCH);
    // z already has x above it, so v must be linked to both of them.
    insert_before(z, v);
    EXPECT_EQ(downChain(x), (std::vector<Node *>{v, z, w, y}));
    for (Node *n : {x, v, z, w, y})
        EXPECT_TRUE(linksConsistent(n));
    // The nodes above and below are joined to each other, in both directions.
    DeleteFromTrunk(w);
    EXPECT_EQ(downChain(x), (std::vector<Node *>{v, z, y}));
    EXPECT_EQ(y->up, z);

    // Move the chain v.. below a fresh node: x loses it, the target keeps its own below.
    Node *target = node(N_CASE), *below = node(N_DEFAULT);
    BindNodes(target, below, 0);
    // All of v, z and y moves, and what hung below the target before is attached after the last of
    // them.
    move_subtree(target, v);
    EXPECT_EQ(x->down, nullptr);
    EXPECT_EQ(downChain(target), (std::vector<Node *>{v, z, y, below}));
    BindNodes(x, nullptr, 0);
    EXPECT_EQ(x->down, nullptr);
}

// Kept outside the fixture so that record, a plain function, can reach them. They last from test
// to test, so each walk has to clear visits and set stopAt first.
std::vector<std::pair<Node *, int>> visits;
Node *stopAt = nullptr;

Node *record(Node *n) {
    // The depth is read from the global at the moment of the visit.
    visits.emplace_back(n, for_all_depth);
    return n == stopAt ? nullptr : n;
}

TEST_F(NodeOpsTest, ForAllVisitsNodeThenOperandsThenChain) {
    // s1: a + b, then s2; a is itself a - c.
    Node *a = CreateBinTree(node(N_MINUS), node(N_INTEGER), nullptr);
    Node *b = node(N_FLOAT);
    Node *s1 = CreateBinTree(node(N_PLUS), a, b);
    Node *s2 = node(N_BREAK);
    BindNodes(s1, s2, 0);
    visits.clear();
    stopAt = nullptr;
    // The walk counts from whatever value is there, and the expected depths assume 0.
    for_all_depth = 0;
    for_all(s1, record, false);
    Node *slot1 = s1->right, *slot2 = slot1->right;
    // Slot 2 is the right subtree of slot 1, so the second operand comes before the first.
    std::vector<std::pair<Node *, int>> expected = {
        {s1, 0},       {slot1, 1},           {slot2, 2},          {b, 2}, {a, 1},
        {a->right, 2}, {a->right->right, 3}, {a->right->down, 2}, {s2, 0}};
    // A step to the right adds one to the depth and a step down adds none, so b has the 2 of its
    // slot and a the 1 of its own. The second slot of a is empty and is visited with nothing after
    // it.
    EXPECT_EQ(visits, expected);
    // Each step to the right was taken back on the way out.
    EXPECT_EQ(for_all_depth, 0);

    // A null answer ends the chain it was given on (a's operands are not visited); the
    // enclosing chain goes on.
    visits.clear();
    stopAt = a;
    for_all(s1, record, false);
    expected = {{s1, 0}, {slot1, 1}, {slot2, 2}, {b, 2}, {a, 1}, {s2, 0}};
    EXPECT_EQ(visits, expected);
}

TEST_F(NodeOpsTest, ForAllWalksCallsAndAggregates) {
    Node *call = CreateUnTree(node(N_FUN_CALL), node(N_DATA_REF));
    // This state makes the semantic word a subtree, so the walk can enter it.
    call->state = NS_PTR_TO_TREE;
    Node *hidden = node(N_THIS);
    call->semantic = hidden;
    Node *x = node(N_INTEGER);
    Node *aggregate = list(N_AGGREGATE, {x});
    aggregate->semantic = nullptr;
    BindNodes(call, aggregate, 0);
    visits.clear();
    stopAt = nullptr;
    for_all(call, record, true);
    std::vector<std::pair<Node *, int>> expected = {{call, 0},
                                                    {hidden, 1},
                                                    {call->right, 1},
                                                    {call->right->down, 1},
                                                    {aggregate, 0},
                                                    {aggregate->right, 0},
                                                    {x, 0}};
    // The semantic subtree comes before the operands, one level deeper. The slots and elements of
    // the aggregate stay at the depth of the aggregate itself, unlike the operands of an operator.
    EXPECT_EQ(visits, expected);
    visits.clear();
    for_all(call, record, false);
    // Seven visits become six: hidden drops out, while the operands of the call are still visited.
    EXPECT_EQ(visits.size(), expected.size() - 1)
        << "without intoCalls the call subtree is skipped";
}

TEST_F(NodeOpsTest, ForAllNfSkipsFunctionBodies) {
    Node *body = node(N_FUN_BODY), *ctor = node(N_CTOR), *dtor = node(N_DESTRUCTOR),
         *s = node(N_BREAK);
    CreateUnTree(body, node(N_INTEGER));
    BindNodes(body, ctor, 0);
    BindNodes(ctor, dtor, 0);
    BindNodes(dtor, s, 0);
    visits.clear();
    stopAt = nullptr;
    // The three skipped nodes are not visited, nor is the operand of the body, but the chain below
    // them goes on to s.
    for_all_nf(body, record);
    ASSERT_EQ(visits.size(), 1u);
    EXPECT_EQ(visits[0].first, s);
}

TEST_F(NodeOpsTest, ForTrunkStopsUnlessOne) {
    Node *a = node(N_IF), *b = node(N_DO), *c = node(N_FOR);
    BindNodes(a, b, 0);
    BindNodes(b, c, 0);
    std::vector<Node *> seen;
    // The lambda captures nothing and can use only a static. It is pointed at the local vector
    // again on each run.
    static std::vector<Node *> *sink;
    sink = &seen;
    for_trunk(a, [](Node *n) {
        sink->push_back(n);
        // An answer of 2 ends the walk at b, so being non-zero is not enough to go on.
        return n->tag == N_DO ? 2 : 1;
    });
    EXPECT_EQ(seen, (std::vector<Node *>{a, b}));
}

TEST_F(NodeOpsTest, CopySubtreeDuplicatesTextsAndSharesTables) {
    SmallObject *var = makeObject(ObVar);
    Node *ref = node(N_DATA_REF);
    ref->semantic = var;
    Node *text = node(N_MEMBER);
    // In this state the semantic word holds a text rather than an object or a subtree.
    text->state = NS_PART_DEFINED;
    char *name = PutIdent("member");
    text->semantic = name;
    Node *root = CreateBinTree(node(N_PLUS), ref, text);
    root->lValue = true;
    root->visited = true;
    root->reserve = var;
    Node *next = node(N_BREAK);
    BindNodes(root, next, 0);

    Node *copy = CopySubtree(root);
    EXPECT_NE(copy, root);
    // Numbers grow as nodes are made, and the copy was made last.
    EXPECT_GT(copy->number, next->number);
    EXPECT_TRUE(copy->lValue);
    // The visited mark belongs to a walk and is not copied, while lValue is part of the node's
    // meaning and is.
    EXPECT_FALSE(copy->visited);
    EXPECT_EQ(copy->reserve, var);
    Node *refCopy = copy->right->down;
    Node *textCopy = copy->right->right->down;
    // Objects and the reserve word are shared between copy and source, but the text is duplicated,
    // so changing it in one tree leaves the other alone.
    EXPECT_EQ(refCopy->semantic, var);
    EXPECT_NE(textCopy->semantic, name);
    EXPECT_STREQ(static_cast<char *>(textCopy->semantic), "member");
    ASSERT_NE(copy->down, nullptr);
    // The copy takes in the nodes below the root as well as its operands, with up links inside the
    // copy.
    EXPECT_EQ(copy->down->tag, N_BREAK);
    EXPECT_EQ(copy->down->up, copy);
    EXPECT_EQ(CopySubtree(nullptr), nullptr);
}

TEST_F(NodeOpsTest, DestroyedNodesAreReused) {
    Node *root = CreateBinTree(node(N_PLUS), node(N_INTEGER), node(N_FLOAT));
    Node *below = node(N_BREAK);
    BindNodes(root, below, 0);
    // Gives back the root, its two slots, the two operands and also the node below.
    DestroyTree(root, 0);
    EXPECT_EQ(root->right, nullptr);
    EXPECT_EQ(root->down, nullptr);
    // The six cells given back are handed out again before any new one.
    std::set<Node *> reused;
    for (int i = 0; i < 5; ++i)
        reused.insert(node(N_EMPTY));
    EXPECT_TRUE(reused.count(below) == 1);
}

TEST_F(NodeOpsTest, SharedTreeLivesWhileACountedHandleDoes) {
    struct Case {
        bool destroyFirstHandleFirst;
    };
    // Either handle may be the last one, so both orders of destruction are tried.
    for (Case c : {Case{true}, Case{false}}) {
        Node *shared = CreateUnTree(node(N_SHARED), node(N_INTEGER));
        ReserveOffset(shared) = 1;
        auto first = std::make_unique<shared_tree>(shared);
        auto second = std::make_unique<shared_tree>(*first);
        // Copying a handle counts up; making the first one from the node did not.
        EXPECT_EQ(ReserveOffset(shared), 2);
        EXPECT_FALSE(first->locked());
        (c.destroyFirstHandleFirst ? first : second).reset();
        EXPECT_EQ(ReserveOffset(shared), 1);
        EXPECT_EQ(shared->tag, N_SHARED) << "still alive";
        (c.destroyFirstHandleFirst ? second : first).reset();
        // Its cells went back to the node allocator: the next nodes reuse them.
        Node *again = node(N_EMPTY);
        Node *again2 = node(N_EMPTY);
        Node *again3 = node(N_EMPTY);
        // The tree had three cells: the node, its slot and its operand. Three new nodes use them
        // all up, in whatever order the allocator hands them out.
        EXPECT_TRUE(again == shared || again2 == shared || again3 == shared);
    }
}

TEST_F(NodeOpsTest, LockedAndSelfAssignedSharedTrees) {
    Node *shared = CreateUnTree(node(N_SHARED), node(N_INTEGER));
    ReserveOffset(shared) = 1;
    {
        shared_tree h(shared);
        // If the old tree were let go before the new one was counted, the count would fall from 1
        // to 0 and the tree would be destroyed in the middle of the assignment.
        h = h;
        EXPECT_EQ(ReserveOffset(shared), 1);
        shared_tree other;
        other = h;
        EXPECT_EQ(ReserveOffset(shared), 2);
        h.lock();
        EXPECT_TRUE(h.locked());
        // The lock lies in the node's count, which both handles share.
        EXPECT_TRUE(other.locked());
    }
    // Both handles have been destroyed by now. A count of -1 is not lowered further, so a locked
    // tree outlives its handles.
    EXPECT_EQ(ReserveOffset(shared), -1);
    EXPECT_EQ(shared->tag, N_SHARED);
    EXPECT_TRUE(shared_tree(node(N_INTEGER)).locked()) << "any other node behaves as locked";
    // An empty handle also reads as locked, as there is no count to keep.
    EXPECT_TRUE(shared_tree().locked());

    // An explicit destroy lets go once; the destructor does not count down again.
    Node *s2 = CreateUnTree(node(N_SHARED), nullptr);
    // Two holders are assumed, of which h is one, so a second countdown would show as 0.
    ReserveOffset(s2) = 2;
    {
        shared_tree h(s2);
        h.destroy();
        EXPECT_EQ(static_cast<Node *>(h), nullptr);
    }
    EXPECT_EQ(ReserveOffset(s2), 1);
}

TEST_F(NodeOpsTest, SetUsed2MarksByKind) {
    for (ObModeE kind :
         {ObVar, ObCnst, ObVarMemb, ObBitField, ObFormPar, ObFun, ObFunMemb, ObFunConv, ObMou}) {
        SmallObject *o = makeObject(kind);
        setUsed2(o);
        bool used = false;
        // Each kind keeps its used mark in a place of its own and needs its own getter.
        switch (kind) {
        case ObVar:
            used = getVarUsed(o);
            break;
        case ObCnst:
            used = getCnstUsed(o);
            break;
        case ObVarMemb:
            used = getVarMembUsed(o);
            break;
        case ObBitField:
            used = getBitFieldUsed(o);
            break;
        case ObFormPar:
            used = getFormParUsed(o);
            break;
        case ObFun:
            used = getFunUsed(o);
            break;
        case ObFunMemb:
            used = getFunMembUsed(o);
            break;
        case ObFunConv:
            used = getFunConvUsed(o);
            break;
        // Only ObMou is left for this branch; a kind added to the list above needs its own case.
        default:
            used = getMouUsed(o);
            break;
        }
        EXPECT_TRUE(used) << kind;
    }
    SmallObject *cls = makeObject(ObClass);
    setUsed2(cls);
    // A class is left without a mark, and setUsed2 must not write into any of its words instead.
    for (AttrWord w : cls->words)
        EXPECT_EQ(w, 0u);
    setUsed2(nullptr);
}

// Every element of an aggregate initialiser is walked, and a conversion names its function.
TEST_F(NodeOpsTest, DetermineUsedMarksTheReferencedObjects) {
    std::vector<SmallObject *> objects;
    // Makes an object and a node that refers to it, and remembers the object for the check at the
    // end.
    auto ref = [&](ObModeE kind) {
        objects.push_back(makeObject(kind));
        Node *n = node(N_DATA_REF);
        n->semantic = objects.back();
        return n;
    };
    // One aggregate inside another: the marking has to go into the elements of both.
    Node *inner = list(N_AGGREGATE, {ref(ObVar), ref(ObCnst)});
    Node *aggregate = list(N_AGGREGATE, {ref(ObFun), inner});
    Node *conversion = CreateUnTree(node(N_TYPE_CONV), ref(ObVarMemb));
    SmallObject *function = makeObject(ObFunMemb);
    conversion->ntype = tree().getFundamentalTypes()[TP_INT];
    // The function is named only here, in the Conv that the reserve word points to; no node refers
    // to it.
    conversion->reserve = new (AllocTTT) Conv(CS_CONVERTIBLE, function, nullptr, false);
    // The conversion hangs below the aggregate, so the marking must also follow the chain down
    // from the node it is given.
    BindNodes(aggregate, conversion, 0);
    DetermineUsed(aggregate);
    for (SmallObject *o : objects)
        EXPECT_TRUE(getUsed(o)) << o->kind;
    EXPECT_TRUE(getUsed(function));
}

// An operator in state 4 holds a subtree in its semantic word: the marking leaves it as it is
// (an EMPTY node there would read as a variable and take its used bit), and marks the operator
// function of the same operator in another state.
TEST_F(NodeOpsTest, DetermineUsedLeavesAnOperatorsSubtree) {
    Node *subtree = CreateUnTree(node(N_EMPTY), node(N_INTEGER));
    Node *held = CreateBinTree(node(N_PLUS), node(N_INTEGER), node(N_INTEGER));
    held->state = NS_PTR_TO_TREE;
    held->semantic = subtree;
    unsigned char before[sizeof(Node)];
    // A copy of the raw bytes catches any change to the node, not just one to the used bit.
    std::memcpy(before, subtree, sizeof(Node));
    DetermineUsed(held);
    EXPECT_EQ(std::memcmp(before, subtree, sizeof(Node)), 0);
    SmallObject *function = makeObject(ObFun);
    Node *called = CreateBinTree(node(N_PLUS), node(N_INTEGER), node(N_INTEGER));
    // The state stays as the harness made it, so this semantic word is taken as an object and not
    // as a subtree.
    called->semantic = function;
    DetermineUsed(called);
    EXPECT_TRUE(getUsed(function));
}

TEST_F(NodeOpsTest, InPlaceConstructors) {
    SmallObject *cls = makeObject(ObClass);
    TypeElem *type = createClassType(cls);
    SmallObject *ctor = makeObject(ObFunMemb);
    Node *operand = node(N_INTEGER);
    Node *conversion = CreateUnTree(node(N_TYPE_CONV), operand);
    conversion->reserve = new (AllocTTT) Conv(CS_CONVERTIBLE, ctor, nullptr, false);
    Node *holder = node(N_DATUM);
    BindNodes(holder, conversion, 0);
    Node *p = holder;
    // Passed by address because it is moved: p goes from the holder past the conversion to its
    // operand, and the constructor comes from the conversion's Conv.
    EXPECT_EQ(determineInPlaceCtor(&p, type), ctor);
    EXPECT_EQ(p, operand);

    // A named constructor stays, and so does the initialiser.
    SmallObject *named = makeObject(ObFunMemb);
    holder->reserve = named;
    p = holder;
    // The constructor in the holder's reserve word goes before the one in the conversion. This
    // time p stops at the conversion, which remains part of the initialiser.
    EXPECT_EQ(determineInPlaceCtor(&p, type), named);
    EXPECT_EQ(p, conversion);
    Node *none = nullptr;
    EXPECT_EQ(determineInPlaceCtor(&none, type), nullptr);
}

} // namespace
} // namespace QOR::IRI::testing
