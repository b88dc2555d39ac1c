// Tests of the node record: creation, states, names and the node predicates.

#include "TreeHarness.h"

#include <cstring>
#include <set>

namespace QOR::IRI::testing {
namespace {

class NodeTest : public TreeTest {};

TEST_F(NodeTest, CreateNodeNumbersClearsAndPositions) {
    Node *a = node(N_PLUS);
    EXPECT_EQ(a->number, 2) << "the root START node is number 1";
    EXPECT_EQ(tree().getNodeCounter(), 2);
    EXPECT_EQ(a->pos.file, 0);
    EXPECT_EQ(a->pos.line, 0);
    EXPECT_EQ(a->pos.col, 0);
    EXPECT_EQ(a->semantic, nullptr);
    EXPECT_EQ(a->reserve, nullptr);
    EXPECT_EQ(a->exType, 0);
    EXPECT_FALSE(a->lValue || a->xValue || a->visited || a->treeProcessed || a->isTryBody ||
                 a->typeDependent || a->valueDependent);
    EXPECT_EQ(a->right, nullptr);
    EXPECT_EQ(a->up, nullptr);

    FTB::SourcePos pos(3, 41, 7);
    CurrentPosPtr(&pos);
    Node *b = node(N_MINUS);
    EXPECT_EQ(b->number, 3);
    EXPECT_EQ(File(b), 3);
    EXPECT_EQ(Line(b), 41);
    EXPECT_EQ(Col(b), 7);
}

TEST_F(NodeTest, InitialStateByTag) {
    const std::set<int> inTable = {3,  4,  31, 37,  39,  40,  41,  42,  43,  45,  56,  57,  59,
                                   62, 69, 70, 71,  72,  73,  74,  80,  83,  89,  90,  93,  94,
                                   96, 97, 99, 107, 114, 128, 129, 152, 153, 163, 164, 165, 166};
    for (int t = 0; t < NODE_TAG_COUNT; ++t)
        EXPECT_EQ(node(NodeTag(t))->state, inTable.count(t) ? NS_PTR_TO_TABLE : NS_NOT_DEFINED)
            << "tag " << t;
}

TEST_F(NodeTest, NamesOfTagsStatesAndAttributes) {
    EXPECT_EQ(NODE_TAG_COUNT, 167);
    Node *n = node(N_UNKNOWN);
    EXPECT_STREQ(NodeName(n), "UNKNOWN   ");
    n->tag = N_INDR_PTR;
    EXPECT_STREQ(NodeName(n), "INDR-PTR->");
    n->tag = N_ACCESS_CHECK_LIST;
    EXPECT_STREQ(NodeName(n), "ACCESS CHECK LIST");
    n->tag = N_SIZEOF_PACK;
    EXPECT_STREQ(NodeName(n), "SIZEOF... ");
    n->tag = N_TEMPORARY; // from 152 on names are not padded
    EXPECT_STREQ(NodeName(n), "TEMPORARY");
    n->tag = N_NOEXCEPT2;
    EXPECT_STREQ(NodeName(n), "NOEXCEPT");
    EXPECT_STREQ(node_name[N_STRING32], "STRING32");
    for (int t = 0; t < 152; ++t)
        EXPECT_GE(std::strlen(node_name[t]), 10u) << t;

    n->state = NS_PTR_TO_TREE;
    EXPECT_STREQ(StateName(n), "PTR TO TREE ");
    n->state = NS_NOT_DEFINED;
    EXPECT_STREQ(StateName(n), "NOT DEFINED ");
    n->state = NS_INSTANTIATION_NEEDED;
    EXPECT_STREQ(StateName(n), "INSTANTIATION NEEDED");
    EXPECT_STREQ(AttrName(AT_UNKNOWN), "UNKNOWN ");
    EXPECT_STREQ(AttrName(AT_CARRIES_DEPENDENCY), "carries_dependency");

    // A tag or state read from outside never indexes past its table.
    n->tag = NodeTag(500);
    n->state = -3;
    EXPECT_STREQ(NodeName(n), "UNKNOWN   ");
    EXPECT_STREQ(StateName(n), "NOT DEFINED ");
}

TEST_F(NodeTest, AccessorsAreReferencesToTheFields) {
    Node *n = node(N_SIZEOF);
    Type(n) = N_ALIGNOF;
    EXPECT_EQ(n->tag, N_ALIGNOF);
    ReserveOffset(n) = -1;
    EXPECT_EQ(intptr_t(ReserveOffset(n)), -1);
    EXPECT_EQ(Reserve(n), reinterpret_cast<void *>(intptr_t(-1))) << "a count fills the word";
    ++ReserveOffset(n);
    EXPECT_EQ(Reserve(n), nullptr);
    ReserveOffset(n) += 42;
    EXPECT_EQ(ReserveOffset(n), 42);
    L_Value(n) = true;
    EXPECT_TRUE(isGlvalue(n));
    EXPECT_FALSE(Node::isPrvalue(n));
    L_Value(n) = false;
    X_Value(n) = true;
    EXPECT_TRUE(Node::isGlvalue(n));
    TreeProcessed(n, true);
    EXPECT_TRUE(TreeProcessed(n));
}

TEST_F(NodeTest, OverloadableOperatorTags) {
    std::set<int> expected = {61, 123};
    for (int t = 8; t <= 26; ++t)
        expected.insert(t);
    for (int t = 46; t <= 55; ++t)
        expected.insert(t);
    for (int t = 75; t <= 79; ++t)
        expected.insert(t);
    for (int t = 115; t <= 118; ++t)
        expected.insert(t);
    for (int t = 0; t < NODE_TAG_COUNT; ++t)
        EXPECT_EQ(isNMOverloadableOperatorNode(NodeTag(t)), expected.count(t) == 1) << t;
}

TEST_F(NodeTest, StringLiteralsAndTheirLength) {
    struct Record {
        int32_t count;
        char text[8];
    };
    auto *record = static_cast<Record *>(place_forever(sizeof(Record)));
    record->count = 6;
    std::memcpy(record->text, "hello", 6);
    for (NodeTag t : {N_STRING, N_WSTRING, N_STRING16, N_STRING32, N_CHARACTER}) {
        Node *s = node(t);
        s->semantic = record;
        bool string = t == N_STRING || t == N_WSTRING;
        EXPECT_EQ(isStringLiteral(s), string) << t;
        EXPECT_EQ(getStringLen(s), string ? 6 : 0) << t;
    }
}

TEST_F(NodeTest, BitfieldThroughMemberSelection) {
    SmallObject *field = makeObject(ObBitField);
    SmallObject *member = makeObject(ObVarMemb);
    Node *ref = node(N_DATA_REF);
    ref->semantic = field;
    Node *member_out = nullptr;
    EXPECT_TRUE(isBitfield(ref, &member_out));
    EXPECT_EQ(member_out, ref);
    ref->semantic = member;
    EXPECT_FALSE(isBitfield(ref, nullptr));

    // p.f: the member hangs in the slot after the second one.
    Node *select = CreateTripletTree(node(N_DIR_PTR), node(N_DATA_REF), nullptr, node(N_DATA_REF));
    Node *f = select->right->right->right->down;
    f->semantic = field;
    EXPECT_TRUE(isBitfield(select, &member_out));
    EXPECT_EQ(member_out, f);

    Node *question = node(N_QUESTION);
    member_out = ref;
    question->reserve = question;
    EXPECT_TRUE(isBitfield(question, &member_out));
    EXPECT_EQ(member_out, nullptr) << "a conditional names no member";
    question->reserve = nullptr;
    EXPECT_FALSE(isBitfield(question, &member_out));
}

} // namespace
} // namespace QOR::IRI::testing
