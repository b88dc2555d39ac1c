// The tree image: fixture trees survive a save and a load node for node, object for object and
// type for type; the image's outer layout; damaged images fail with the library's error.

#include "compiler/persist/Loader.h"
#include "compiler/persist/OFileErr.h"
#include "compiler/persist/tests/MemoryContainer.h"
#include "compiler/persist/tests/TreeFixtures.h"
#include "compiler/tree/BaseDerived.h"
#include "compiler/tree/BlockTables.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/ConstValues.h"
#include "compiler/tree/FileNames.h"
#include "compiler/tree/Ident.h"
#include "compiler/tree/NodeOps.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TTT.h"
#include "compiler/tree/TTTContainers.h"
#include "compiler/tree/TreeMemory.h"
#include "compiler/tree/TypeChains.h"
#include "compiler/tree/TypeQueries.h"
#include "compiler/tree/TypesDescription.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace QOR::IRI::testing {
namespace {

// The image of a tree (its 4-byte length first, as a store holds it).
std::vector<uint8_t> imageOf(TTT &tree) { return MemoryContainer(&tree).bytes; }

// The tree rebuilt from the bytes into a new tree of its own.
std::unique_ptr<TTT> load(const std::vector<uint8_t> &bytes) {
    LockCurrentTTT none(nullptr);
    MemoryContainer container(bytes);
    return std::unique_ptr<TTT>(container.createTTT());
}

// Loading the bytes fails with the library's error, whose text holds the message.
void expectLoadFails(const std::vector<uint8_t> &bytes, const std::string &message,
                     const char *what) {
    try {
        load(bytes);
        ADD_FAILURE() << what;
    } catch (const OFILE::OFileErr &error) {
        EXPECT_NE(std::string(error.why()).find(message), std::string::npos) << error.why();
    }
}

uint32_t word(const std::vector<uint8_t> &bytes, size_t at) {
    uint32_t v;
    std::memcpy(&v, bytes.data() + at, 4);
    return v;
}

void putWord(std::vector<uint8_t> &bytes, size_t at, uint32_t v) {
    std::memcpy(bytes.data() + at, &v, 4);
}

// Appends the statement to the end of the tree's chain of statements.
void appendStatement(TTT &tree, Node *statement) {
    Node *last = tree.getRoot();
    while (last->down != nullptr)
        last = last->down;
    BindNodes(last, statement, 0);
}

// The kernel's types and a block of one statement under the root.
void oneStatementTree(TTT &tree) {
    describeTypes(tree);
    buildLongChain(tree, 1);
}

class TreeImageTest : public ::testing::Test {
protected:
    TreeImageTest() {
        describeTypes(tree);
        buildFixture(tree);
    }
    TTT tree;
};

TEST_F(TreeImageTest, FixtureSurvivesSaveAndLoad) {
    std::unique_ptr<TTT> loaded = load(imageOf(tree));
    EXPECT_EQ(compareTrees(tree, *loaded), "");
    std::string dump = dumpTree(tree);
    EXPECT_NE(dump.find("RETURN"), std::string::npos) << dump;
    EXPECT_EQ(dumpTree(*loaded), dump);

    EXPECT_EQ(loaded->getDialect(), 3);
    EXPECT_EQ(loaded->getCompatibilityLevel(), 7);
    LockCurrentTTT lock(loaded.get());
    ASSERT_EQ(numFileNames(), 2);
    EXPECT_STREQ(getFileName(0), "src/a.cpp");
    EXPECT_STREQ(getFileName(1), "inc/b.h");
    ASSERT_NE(loaded->getTypesDescription(), nullptr);
    EXPECT_EQ(loaded->getTypesDescription()->getFundTypePlacement(TP_DOUBLE).size, 8);
    // The base/derived relation is found again, with its offsets, under the loaded blocks.
    BlockTables *root = loaded->getRootBlock();
    SmallObject *s = nullptr;
    SmallObject *d = nullptr;
    for (int i = 0; i < GiveBlockSize(root); ++i) {
        SmallObject *o = GiveObjectByNum(i, root);
        if (o->ident != nullptr && std::strcmp(o->ident->text, "S") == 0)
            s = o;
        if (o->ident != nullptr && std::strcmp(o->ident->text, "D") == 0)
            d = o;
    }
    ASSERT_NE(s, nullptr);
    ASSERT_NE(d, nullptr);
    BDHashElem *relation = find_base_derived(s, d);
    ASSERT_NE(relation, nullptr);
    EXPECT_EQ(relation->staticOffset, 16);
    // Identifiers are entered in the loaded tree's table.
    EXPECT_EQ(find_in_hash("g", false), GiveObjectByNum(0, root)->ident);
    auto named = [&](const char *name) {
        for (int i = 0; i < GiveBlockSize(root); ++i) {
            SmallObject *o = GiveObjectByNum(i, root);
            if (o->ident != nullptr && std::strcmp(o->ident->text, name) == 0)
                return o;
        }
        return static_cast<SmallObject *>(nullptr);
    };
    // Function types that differ only in their exception lists stay apart.
    auto typeOf = [&](const char *name) { return getTypedefType(named(name)); };
    ASSERT_NE(typeOf("nx"), nullptr);
    EXPECT_NE(typeOf("nx"), typeOf("nx0"));
    EXPECT_NE(typeOf("nx0"), typeOf("t7")); // the same function type without a list
    // A pack's state that two objects share, and its elements that a pack node shares, stay
    // shared.
    PackInfo *pack = getTypedefPackInfo(named("Ts"));
    ASSERT_NE(pack, nullptr);
    EXPECT_EQ(getTypedefPackInfo(named("Ts2")), pack);
    std::vector<Node *> work = {loaded->getRoot()};
    Node *packNode = nullptr;
    while (!work.empty() && packNode == nullptr) {
        Node *n = work.back();
        work.pop_back();
        if (n->tag == N_PACKINFO)
            packNode = n;
        for (Node *next : {n->right, n->down})
            if (next != nullptr)
                work.push_back(next);
    }
    ASSERT_NE(packNode, nullptr);
    EXPECT_EQ(packNode->semantic, pack->body);
    // A node made in the loaded tree is numbered after every node of the image.
    EXPECT_EQ(CreateNode(N_EMPTY)->number, tree.getNodeCounter() + 1);
}

TEST_F(TreeImageTest, LoadedTreeSavesToTheSameImageAgain) {
    TTT plain;
    describeTypes(plain);
    buildLongChain(plain, 50);
    std::vector<uint8_t> first = imageOf(plain);
    std::unique_ptr<TTT> loaded = load(first);
    EXPECT_EQ(imageOf(*loaded), first);
}

std::vector<intptr_t> markValues(TTT &tree) {
    std::vector<intptr_t> values;
    for (void **mark : newInitialiserMarks(tree))
        values.push_back(intptr_t(*mark));
    return values;
}

TEST(TreeImageNew, NewExpressionsKeepTheMarkOfTheirInitialiser) {
    for (int32_t mark : {0, 1}) {
        SCOPED_TRACE(mark);
        TTT tree;
        describeTypes(tree);
        buildNewExpressions(tree, mark);
        std::unique_ptr<TTT> loaded = load(imageOf(tree));
        EXPECT_EQ(markValues(*loaded), std::vector<intptr_t>(8, mark));
        EXPECT_EQ(compareTrees(tree, *loaded), "");
        EXPECT_EQ(dumpTree(*loaded), dumpTree(tree));
    }
}

// An image of the earlier layout has no mark word after a new expression: read as such, every
// initialiser holder comes back unmarked and nothing after it shifts.
TEST(TreeImageNew, AnImageWithoutMarksReadsBackUnmarked) {
    const int32_t mark = 0x4B52414D; // a plain number found nowhere else in the image
    TTT tree;
    describeTypes(tree);
    buildNewExpressions(tree, mark);
    std::vector<uint8_t> bytes = imageOf(tree);
    ASSERT_EQ(dropWords(bytes, 4, bytes.size(), uint32_t(mark)), 8u);
    putWord(bytes, 0, uint32_t(bytes.size() - 4));
    LockCurrentTTT none(nullptr);
    MemoryContainer container(bytes);
    container.setCompactNew(true);
    std::unique_ptr<TTT> loaded(container.createTTT());
    EXPECT_EQ(markValues(*loaded), std::vector<intptr_t>(8, 0));
    for (void **word : newInitialiserMarks(tree))
        *word = nullptr;
    EXPECT_EQ(compareTrees(tree, *loaded), "");
}

TEST_F(TreeImageTest, IndexZeroIsNullAndIndexesAreBounded) {
    MemoryContainer container(imageOf(tree));
    Loader loader(*container.image(), false);
    EXPECT_EQ(loader.getNode(0), nullptr);
    EXPECT_EQ(loader.getObject(0), nullptr);
    EXPECT_EQ(loader.getType(0), nullptr);
    EXPECT_THROW(loader.getNode(1), OFILE::OFileErr);
}

TEST(TreeImageLayout, EmptyTreeHoldsKernelsDescriptionHeaderAndEightCounts) {
    TTT empty;
    describeTypes(empty);
    std::vector<uint8_t> bytes = imageOf(empty);
    EXPECT_EQ(word(bytes, 0), bytes.size() - 4);
    EXPECT_EQ(word(bytes, 4), 1u); // one kernel
    const char version[] = "QOR::IRI::TypesDescriptionImpl v1.1";
    EXPECT_EQ(word(bytes, 8), sizeof version);
    EXPECT_EQ(std::memcmp(bytes.data() + 12, version, sizeof version), 0);
    // The tail: header, no files, the root node, the root block, no objects or layouts,
    // no identifiers, the fundamental types, no relations, no constant values.
    std::unique_ptr<TTT> loaded = load(bytes);
    EXPECT_EQ(compareTrees(empty, *loaded), "");
    EXPECT_NE(loaded->getRoot(), nullptr);
    EXPECT_NE(loaded->getRootBlock(), nullptr);
}

TEST(TreeImageLayout, LoadingIntoTheCurrentTreeKeepsItsDescriptions) {
    TTT source;
    describeTypes(source);
    std::vector<uint8_t> bytes = imageOf(source);
    TTT target;
    describeTypes(target);
    TypesDescription *kept = target.getTypesDescription();
    LockCurrentTTT lock(&target);
    MemoryContainer container(bytes);
    EXPECT_EQ(container.createTTT(), &target);
    EXPECT_EQ(target.getTypesDescription(), kept);
}

// Object records shorter than four bytes a word (null 64-bit values, packs) are not taken for a
// count that runs past the end.
TEST(TreeImageLayout, ManyShortObjectRecordsLoad) {
    TTT tree;
    describeTypes(tree);
    {
        LockCurrentTTT lock(&tree);
        for (int i = 0; i < 200; ++i)
            ReserveObject(tree.getRootBlock(), i % 2 == 0 ? ObCnst : ObTypedef);
    }
    std::unique_ptr<TTT> loaded = load(imageOf(tree));
    EXPECT_EQ(compareTrees(tree, *loaded), "");
}

// Every prefix of an image fails on its own with the library's error, never with an overrun.
TEST_F(TreeImageTest, TruncatedImagesFail) {
    std::vector<uint8_t> bytes = imageOf(tree);
    size_t length = bytes.size() - 4;
    size_t step = length > 200 ? length / 200 : 1;
    for (size_t cut = 0; cut < length; cut += step) {
        std::vector<uint8_t> damaged(bytes.begin(), bytes.begin() + 4 + long(cut));
        putWord(damaged, 0, uint32_t(cut));
        EXPECT_THROW(load(damaged), OFILE::OFileErr) << "cut at " << cut;
    }
}

TEST(TreeImageDamage, CountPastTheEndAndIndexOutOfRangeFail) {
    TTT empty;
    describeTypes(empty);
    std::vector<uint8_t> bytes = imageOf(empty);
    size_t nodes = 4 + 4 + 4 + word(bytes, 8); // length, kernels, text length, text
    // The description's data runs to the tree header; find the header by the saver's values.
    TTT probe;
    describeTypes(probe);
    probe.setDialect(0x5eed);
    std::vector<uint8_t> marked = imageOf(probe);
    while (nodes + 4 <= marked.size() && word(marked, nodes) != 0x5eed)
        nodes += 1;
    ASSERT_LT(nodes + 16, bytes.size());
    nodes += 12 + 4;                       // the header and the empty file section
    ASSERT_EQ(word(bytes, nodes), 1u);     // one node: the root
    ASSERT_EQ(word(bytes, nodes + 4), 1u); // the root's index

    std::vector<uint8_t> count = bytes;
    putWord(count, nodes, 0x7fffffff);
    try {
        load(count);
        ADD_FAILURE() << "a count past the end was accepted";
    } catch (const OFILE::OFileErr &error) {
        EXPECT_NE(std::string(error.why()).find("count"), std::string::npos) << error.why();
    }
    std::vector<uint8_t> index = bytes;
    putWord(index, nodes + 4, 2);
    EXPECT_THROW(load(index), OFILE::OFileErr);
    std::vector<uint8_t> kind = bytes;
    putWord(kind, nodes + 8, 0xffff);
    EXPECT_THROW(load(kind), OFILE::OFileErr);
}

// A stored image length is not trusted for the allocation: the read fails at the store's end.
TEST(TreeImageDamage, ALengthPastTheStoreFailsWithoutTakingIt) {
    std::vector<uint8_t> bytes = {0xf0, 0xff, 0xff, 0xff, 1, 0, 0, 0};
    EXPECT_THROW(MemoryContainer{bytes}, OFILE::OFileErr);
}

TEST(TreeImageDamage, ADescriptionOfAnotherVersionFails) {
    TTT empty;
    describeTypes(empty);
    std::vector<uint8_t> bytes = imageOf(empty);
    bytes[12] = 'X';
    try {
        load(bytes);
        ADD_FAILURE() << "a foreign description was accepted";
    } catch (const OFILE::OFileErr &error) {
        EXPECT_STREQ(error.why(), "incorrect type description");
    }
}

// A long statement chain is walked without recursion along the chain.
TEST(TreeImageChain, TwoHundredThousandStatements) {
    TTT big;
    describeTypes(big);
    buildLongChain(big, 200000);
    std::unique_ptr<TTT> loaded = load(imageOf(big));
    EXPECT_EQ(compareTrees(big, *loaded), "");
}

// Trees that each put one marker word into a record that holds a count or an index; a case
// damages the word at a distance from its marker.
constexpr uint32_t MARK = 0x5eed0000;

void markedTree(TTT &tree, int which) {
    describeTypes(tree);
    LockCurrentTTT lock(&tree);
    BlockTables *root = tree.getRootBlock();
    TypeElem *intT = getFundamentalType(TP_INT);
    SmallObject *g = ReserveObject(root, ObVar);
    g->ident = find_in_hash("g", true);
    setVarType(g, intT);
    switch (which) {
    case 1: { // namespace list
        SmallObject *ns = ReserveObject(root, ObNamsp);
        setNamspLocals(ns, CreateBlockTables(ns, false));
        SetUnique(root, int(MARK + 1));
        AddNamespace(root, ns, false);
        break;
    }
    case 2: { // pack
        auto *body = new (AllocTTT) PackBody(EK_TYPES, false, 1);
        body->elements[0] = ObjectTreeOrType(intT);
        SmallObject *t = ReserveObject(root, ObTypedef);
        setTypedefPackInfo(t, new (AllocTTT) PackInfo(body, int(MARK + 2)));
        break;
    }
    case 3: { // lambda
        Node *n = CreateNode(N_LAMBDA);
        auto *lambda = new (AllocTTT) LambdaDescriptor();
        lambda->owner = g;
        lambda->word = MARK + 3;
        lambda->captures.emplace_back(g, LCM_BY_COPY);
        n->semantic = lambda;
        BindNodes(tree.getRoot(), n, 0);
        break;
    }
    case 4:   // constant value
    case 5: { // and the value block it points into
        auto *block = static_cast<char *>(place_forever(8 + 4));
        std::memset(block, 0, 12);
        uint32_t length = MARK + 5;
        std::memcpy(block, &length, 4);
        SmallObject *p = ReserveObject(root, ObVar);
        setVarType(p, addPtr(intT));
        auto *value = static_cast<char *>(place_forever(POINTER_IMAGE_SIZE));
        uintptr_t w[9] = {GT_BASE_OBJECT,
                          MARK + 4,
                          0,
                          0,
                          0,
                          reinterpret_cast<uintptr_t>(g),
                          reinterpret_cast<uintptr_t>(intT),
                          reinterpret_cast<uintptr_t>(block),
                          0};
        std::memcpy(value, w, sizeof w);
        setVarCValue(p, value);
        break;
    }
    case 6: { // exception list
        TypeElem *f = addFunType(0, intT, nullptr, nullptr, false, false, false, LK_CPP, MARK + 6,
                                 RQ_NONE, CreateNode(N_BOOL));
        SmallObject *t = ReserveObject(root, ObTypedef);
        setTypedefType(t, f);
        break;
    }
    case 7: { // a class value whose member's type is damaged into the class itself
        SmallObject *inner = makeClass(root, "In", CM_STRUCT, 4);
        makeMember(inner, "x", intT);
        SmallObject *outer = makeClass(root, "Out", CM_STRUCT, 4);
        SmallObject *y = makeMember(outer, "y", getClassType(inner));
        setVarMembInnerOffset(y, int(MARK + 7));
        SmallObject *v = ReserveObject(root, ObVar);
        setVarType(v, getClassType(outer));
        setVarOffset(v, int(MARK + 8));
        auto *value = static_cast<char *>(place_forever(4));
        std::memset(value, 0, 4);
        setVarCValue(v, value);
        break;
    }
    }
}

size_t markAt(const std::vector<uint8_t> &bytes, uint32_t marker) {
    size_t found = 0;
    int count = 0;
    for (size_t at = 4; at + 4 <= bytes.size(); ++at)
        if (word(bytes, at) == marker) {
            found = at;
            ++count;
        }
    EXPECT_EQ(count, 1) << std::hex << marker;
    return found;
}

// Each damaged count, length or index of the packs, lambdas, namespace lists, constant values,
// value blocks and exception lists fails on its own with the library's error.
TEST(TreeImageDamage, NewCountsAndIndexesAreBounded) {
    struct Case {
        const char *what;
        int tree;
        int distance; // from the marker
        uint32_t value;
        const char *why; // a part of the error's text
    };
    const Case cases[] = {
        {"namespace count", 1, 16, 0x7fffffff, "count"},
        {"namespace index", 1, 20, 999, "object index"},
        {"pack element count", 2, 17, 0x7fffffff, "count"},
        {"pack element index", 2, 21, 999, "type index"},
        {"pack kind", 2, 12, 77, "unknown kind"},
        {"pack body id", 2, 8, 5, "out of order"},
        {"pack id", 2, -4, 2, "out of order"},
        {"lambda owner", 3, -4, 999, "object index"},
        {"lambda capture count", 3, 28, 0x7fffffff, "count"},
        {"lambda capture object", 3, 32, 999, "object index"},
        {"value record length", 4, -8, 0x7fffffff, "count"},
        {"value size past its record", 4, -12, 1000, "larger than its record"},
        {"value size other than its type's", 4, -12, 8, "differs from its type"},
        {"value object index", 4, 16, 999, "object index"},
        {"value type index", 4, 20, 999, "type index"},
        {"value block index", 4, 24, 999, "constant value index"},
        {"value block count", 5, -8, 0x7fffffff, "count"},
        {"value block type", 5, -4, 999, "type index"},
        {"value block size", 5, 8, 1000, "larger than its record"},
        {"exception list node", 6, 12, 999, "node index"},
    };
    for (const Case &c : cases) {
        TTT tree;
        markedTree(tree, c.tree);
        std::vector<uint8_t> bytes = imageOf(tree);
        ASSERT_NO_THROW(load(bytes)) << c.what;
        size_t at = markAt(bytes, MARK + uint32_t(c.tree));
        std::vector<uint8_t> damaged = bytes;
        putWord(damaged, size_t(long(at) + c.distance), c.value);
        try {
            load(damaged);
            ADD_FAILURE() << c.what << " was accepted";
        } catch (const OFILE::OFileErr &error) {
            EXPECT_NE(std::string(error.why()).find(c.why), std::string::npos)
                << c.what << ": " << error.why();
        }
    }
}

// A class value whose member is damaged into a member of the class's own type fails cleanly
// instead of nesting without end.
// Links that would send a walk over the tree round in a circle fail the load: each damage is made
// in a chain of statements before the image is written (the writer numbers every node once,
// whatever its links).
TEST(TreeImageDamage, LinksInACircleFail) {
    using Nodes = std::vector<Node *>;
    struct Damage {
        const char *what;
        void (*apply)(Nodes &n);
        const char *message;
    };
    const Damage damages[] = {
        {"the last node's Right leads back to the first below the root",
         [](Nodes &n) {
             (n[0]->down == n[1] ? n[0]->down : n[0]->right) = nullptr;
             n[0]->left = n[1]; // still written
             n.back()->right = n[1];
         },
         "circle"},
        {"the last node's Right leads to a node above it, which hangs below two",
         [](Nodes &n) { n.back()->right = n[2]; }, "circle"},
        {"a node names itself", [](Nodes &n) { n.back()->down = n.back(); }, "circle"},
        {"a chain of Up links comes back",
         [](Nodes &n) {
             n[1]->up = n[2];
             n[2]->up = n[1];
         },
         "circle"},
    };
    for (const Damage &damage : damages) {
        SCOPED_TRACE(damage.what);
        TTT tree;
        describeTypes(tree);
        buildLongChain(tree, 4);
        Nodes nodes;
        for (Nodes work = {tree.getRoot()}; !work.empty();) {
            Node *n = work.back();
            work.pop_back();
            nodes.push_back(n);
            for (Node *next : {n->right, n->down})
                if (next != nullptr)
                    work.push_back(next);
        }
        ASSERT_GE(nodes.size(), 4u);
        damage.apply(nodes);
        expectLoadFails(imageOf(tree), damage.message, "the damaged links loaded");
    }
}

// A node may hang below two holders, as the operand of a converting constructor's call does;
// but holders that each name the next one twice make a walk reach the last ones more times over
// than the image has nodes, and fail the load.
TEST(TreeImageDamage, SharedNodesLoadUntilAWalkReachesThemWithoutBound) {
    for (int holders : {3, 40}) {
        SCOPED_TRACE(holders);
        TTT tree;
        describeTypes(tree);
        buildLongChain(tree, 1);
        {
            LockCurrentTTT lock(&tree);
            Node *holder = CreateNode(N_EMPTY);
            appendStatement(tree, holder);
            for (int i = 1; i < holders; ++i) {
                Node *next = CreateNode(N_EMPTY);
                holder->right = holder->down = next;
                next->up = holder;
                holder = next;
            }
        }
        if (holders == 3) {
            std::unique_ptr<TTT> loaded = load(imageOf(tree));
            EXPECT_EQ(compareTrees(tree, *loaded), "");
            continue;
        }
        expectLoadFails(imageOf(tree), "too many times", "the walk without bound loaded");
    }
}

// A call whose callee has a type that is no class holds its object expression as a subtree of
// its own, which the walks over a tree go into: a damaged image must not make that subtree a
// node above the call, or the walks go round without end.
TEST(TreeImageDamage, ACallsSubtreeInACircleOrSharedFails) {
    using Calls = std::vector<Node *>;
    struct Damage {
        const char *what;
        void (*apply)(TTT &tree, Calls &calls);
        const char *message; // empty: the image loads
    };
    const Damage damages[] = {
        {"each call holds a subtree of its own", [](TTT &, Calls &) {}, ""},
        {"a call's subtree is the tree's root",
         [](TTT &tree, Calls &calls) { calls[0]->semantic = tree.getRoot(); }, "circle"},
        {"a call's subtree is the call itself",
         [](TTT &, Calls &calls) { calls[0]->semantic = calls[0]; }, "circle"},
        {"a call's subtree is the call before it",
         [](TTT &, Calls &calls) { calls[1]->semantic = calls[0]; }, "circle"},
    };
    for (const Damage &damage : damages) {
        SCOPED_TRACE(damage.what);
        TTT tree;
        describeTypes(tree);
        buildLongChain(tree, 1);
        Calls calls;
        {
            LockCurrentTTT lock(&tree);
            for (int i = 0; i < 2; ++i) {
                Node *callee = CreateNode(N_DATUM);
                callee->ntype = getFundamentalType(TP_INT);
                Node *call = CreateUnTree(CreateNode(N_FUN_CALL), callee);
                call->semantic = CreateNode(N_DATUM);
                appendStatement(tree, call);
                calls.push_back(call);
            }
            damage.apply(tree, calls);
        }
        if (*damage.message == 0) {
            std::unique_ptr<TTT> loaded = load(imageOf(tree));
            EXPECT_EQ(compareTrees(tree, *loaded), "");
            continue;
        }
        expectLoadFails(imageOf(tree), damage.message, "the damaged call loaded");
    }
}

// A call whose callee has no type writes its semantic word as 0, and the printer reads any other
// value there as the subtree of the call's object expression: an image that puts a value there
// fails the load.
TEST(TreeImageDamage, ACallOfAnOperandWithoutTypeHoldsNoSubtree) {
    TTT tree;
    describeTypes(tree);
    buildLongChain(tree, 1);
    {
        LockCurrentTTT lock(&tree);
        Node *call = CreateUnTree(CreateNode(N_FUN_CALL), CreateNode(N_DATUM));
        call->pos.line = int32_t(MARK + 20);
        appendStatement(tree, call);
    }
    std::vector<uint8_t> bytes = imageOf(tree);
    ASSERT_NO_THROW(load(bytes));
    // The line, the column and the serial number, then the semantic word.
    putWord(bytes, markAt(bytes, MARK + 20) + 12, 1);
    expectLoadFails(bytes, "holds a subtree", "a call without a typed callee held a subtree");
}

// A linkage statement keeps its text, which the printer shows as an assembly statement's.
TEST(TreeImageLayout, ALinkageStatementKeepsItsText) {
    TTT tree;
    describeTypes(tree);
    buildLongChain(tree, 1);
    {
        LockCurrentTTT lock(&tree);
        Node *linkage = CreateNode(N_LINKAGE);
        linkage->semantic = PutIdent("C++");
        appendStatement(tree, linkage);
    }
    std::unique_ptr<TTT> loaded = load(imageOf(tree));
    EXPECT_EQ(compareTrees(tree, *loaded), "");
    EXPECT_NE(dumpTree(*loaded).find("String: `C++'"), std::string::npos) << dumpTree(*loaded);
}

// Words that the printer reads by the node's kind travel as what it reads them as: __classid and
// __uuidof name their class's type, and the name of a member template in a dependent qualified
// name is an identifier, as a member's name is.
TEST(TreeImageLayout, NodeWordsKeepTheirKind) {
    struct Case {
        NodeTag tag;
        void *(*word)(TTT &tree);
        const char *shown;
    };
    auto classType = [](TTT &tree) -> void * {
        return getClassType(makeClass(tree.getRootBlock(), "K", CM_CLASS, 4));
    };
    const Case cases[] = {
        {N_CLASSID, classType, "CLASS=class K();"},
        {N_UUIDOF, classType, "CLASS=class K();"},
        {N_TEMPLATE_REF, [](TTT &) -> void * { return find_in_hash("apply", true); },
         "Template member: apply"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shown);
        TTT tree;
        oneStatementTree(tree);
        {
            LockCurrentTTT lock(&tree);
            Node *n = CreateNode(c.tag);
            n->semantic = c.word(tree);
            n->ntype = getFundamentalType(TP_INT);
            appendStatement(tree, n);
        }
        std::unique_ptr<TTT> loaded = load(imageOf(tree));
        EXPECT_EQ(compareTrees(tree, *loaded), "");
        EXPECT_NE(dumpTree(*loaded).find(c.shown), std::string::npos) << dumpTree(*loaded);
    }
}

// A block's start whose end is a node of another kind, or whose end leads back above the start,
// fails the load: the walks over statements pass a block through its end, read that end's words
// as nodes and go on after the block from it.
TEST(TreeImageDamage, ABlockStartWithoutASoundEndFails) {
    struct Damage {
        const char *what;
        bool endBelowStart;
        void (*apply)(TTT &tree, Node *start, Node *end);
        const char *message;
    };
    const Damage damages[] = {
        {"a start naming a COMPOUND, whose reserve would be a block", true,
         [](TTT &, Node *start, Node *) { start->semantic = CreateNode(N_COMPOUND); }, "block end"},
        // The end is reached only as the start's end, so that no Down link closes the circle.
        {"an end leading back above its start", false,
         [](TTT &tree, Node *, Node *end) { end->down = tree.getRoot()->down; }, "circle"},
    };
    for (const Damage &damage : damages) {
        SCOPED_TRACE(damage.what);
        TTT tree;
        describeTypes(tree);
        buildLongChain(tree, 2);
        {
            LockCurrentTTT lock(&tree);
            Node *start = CreateNode(N_START_BLCK);
            Node *end = CreateNode(N_END_BLOCK);
            start->semantic = end;
            end->semantic = start;
            end->reserve = start;
            if (damage.endBelowStart) {
                start->down = end;
                end->up = start;
            }
            Node *last = tree.getRoot();
            while (last->down != nullptr)
                last = last->down;
            last->down = start;
            start->up = last;
            ASSERT_NO_THROW(load(imageOf(tree)));
            damage.apply(tree, start, end);
        }
        expectLoadFails(imageOf(tree), damage.message, "the damaged block loaded");
    }
}

// Words that the tree's printer reads as objects by the node's kind: a sizeof's semantic word,
// kept as it stands, is read as a unary operator's function, the reserve word of an operand's
// holder as the operand's copy constructor, a function body's semantic word as its function in
// every state, and a declaration's as a text in the states of a text. A node that holds anything
// else there fails the load.
TEST(TreeImageDamage, WordsThePrinterReadsAsObjectsFail) {
    struct Damage {
        const char *what;
        Node *(*statement)();
        void (*apply)(Node *statement);
        const char *message;
    };
    const Damage damages[] = {
        {"a sizeof with a value in its semantic word",
         [] { return CreateUnTree(CreateNode(N_SIZEOF), CreateNode(N_DATUM)); },
         [](Node *n) { n->semantic = reinterpret_cast<void *>(intptr_t(0x2032)); }, "sizeof"},
        {"a block's end, whose reserve word names a node, as an operand's holder",
         [] { return CreateBinTree(CreateNode(N_PLUS), CreateNode(N_DATUM), CreateNode(N_DATUM)); },
         [](Node *n) {
             n->right->tag = N_END_BLOCK;
             n->right->reserve = n;
         },
         "copy constructor"},
        {"a function body in state 4 with a subtree where its function stands",
         [] { return CreateUnTree(CreateNode(N_FUN_BODY), CreateNode(N_DATUM)); },
         [](Node *n) {
             n->state = NS_PTR_TO_TREE;
             n->semantic = n->right;
         },
         "names an object holds a subtree"},
        {"a declaration of a variable in a state whose semantic word is a text",
         [] {
             Node *datum = CreateNode(N_DATUM);
             datum->state = NS_PTR_TO_TABLE;
             datum->semantic = ReserveObject(TTT::get_ttt()->getRootBlock(), ObVar);
             return datum;
         },
         [](Node *n) { n->state = NS_PART_DEFINED; }, "state that reads a text"},
    };
    for (const Damage &damage : damages) {
        SCOPED_TRACE(damage.what);
        TTT tree;
        describeTypes(tree);
        buildLongChain(tree, 1);
        Node *statement = nullptr;
        {
            LockCurrentTTT lock(&tree);
            statement = damage.statement();
            appendStatement(tree, statement);
        }
        ASSERT_NO_THROW(load(imageOf(tree)));
        damage.apply(statement);
        expectLoadFails(imageOf(tree), damage.message, "the damaged words loaded");
    }
}

// The literals of char16_t and char32_t travel in the image as their units, as the narrow ones
// do: the printer reads them as such a record.
TEST_F(TreeImageTest, WideLiteralsTravelAsTheirUnits) {
    std::vector<uint8_t> bytes = imageOf(tree);
    const std::string image(bytes.begin(), bytes.end());
    EXPECT_NE(image.find("Qq"), std::string::npos);
    EXPECT_NE(image.find("xyzw"), std::string::npos);
}

// A function is spelled, and its name entered in a module's tables, through its function type: a
// function of another type fails the load, and the empty type of a name that stands for its
// overloads loads.
TEST_F(TreeImageTest, AFunctionOfAnotherTypeFails) {
    SmallObject *f = nullptr;
    {
        LockCurrentTTT lock(&tree);
        for (int i = 0; i < GiveBlockSize(tree.getRootBlock()); ++i)
            if (SmallObject *o = GiveObjectByNum(i, tree.getRootBlock()); o->kind == ObFun)
                f = o;
    }
    ASSERT_NE(f, nullptr);
    const struct {
        TPCODE code;
        bool pointer, loads;
    } cases[] = {{TP_INT, false, false}, {TP_VOID, true, false}, {TP_NONE, false, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.code) + (c.pointer ? " *" : ""));
        {
            LockCurrentTTT lock(&tree);
            TypeElem *type = CreateType(c.code);
            setFunType(f, c.pointer ? static_cast<TypeElem *>(addPtr(type)) : type);
        }
        std::vector<uint8_t> bytes = imageOf(tree);
        if (c.loads) {
            EXPECT_NO_THROW(load(bytes));
            continue;
        }
        try {
            load(bytes);
            ADD_FAILURE() << "a function of another type was accepted";
        } catch (const OFILE::OFileErr &error) {
            EXPECT_STREQ(error.why(), "Invalid tree image: a function's type is no function type.");
        }
    }
}

// What the readers of a loaded tree take without looking: the marking of used objects reads the
// reserve word of a typed allocation as an object, the printer names a compound scope by the
// number of its block and reads a handler's holder as naming a copy constructor, and every walk
// to the enclosing scopes ends. A tree that lacks them fails the load.
TEST(TreeImageDamage, WordsTheReadersTakeForGrantedFail) {
    struct Damage {
        const char *what;
        void (*apply)(TTT &tree);
        const char *message;
    };
    const Damage damages[] = {
        {"a typed allocation with a value in its reserve word",
         [](TTT &tree) {
             Node *allocation = CreateUnTree(CreateNode(N_NEW), CreateNode(N_DATUM));
             allocation->state = NS_PASS1_DONE;
             allocation->reserve = reinterpret_cast<void *>(intptr_t(0x2032));
             appendStatement(tree, allocation);
         },
         "marking of used objects"},
        {"a handler whose holder has a value in its reserve word",
         [](TTT &tree) {
             Node *holder = CreateNode(N_LIST);
             BindNodes(holder, CreateNode(N_CATCH), 0);
             holder->reserve = reinterpret_cast<void *>(intptr_t(4));
             appendStatement(tree, holder);
         },
         "marking of used objects"},
        {"a compound scope without its block",
         [](TTT &tree) { ReserveObject(tree.getRootBlock(), ObCmpd); },
         "compound scope has no block"},
        {"a function type that throws what a node of another kind holds",
         [](TTT &tree) {
             // A thrown type is held by a type-id node; a declaration's node holds an object.
             Node *thrown = CreateNode(N_DATUM);
             thrown->semantic = ReserveObject(tree.getRootBlock(), ObVar);
             TypeElem *type =
                 addFunType(0, getFundamentalType(TP_INT), nullptr, nullptr, false, false, false,
                            LK_CPP, 0, RQ_NONE, AddListNode(CreateInitList(N_LIST), thrown, false));
             setFunType(ReserveObject(tree.getRootBlock(), ObFun), type);
         },
         "thrown type is no type"},
        {"a class that owns itself",
         [](TTT &tree) {
             SmallObject *c = makeClass(tree.getRootBlock(), "C", CM_STRUCT, 4);
             setMembOwner(c, c);
         },
         "owners of an object run in a circle"},
        {"a class whose member class owns it",
         [](TTT &tree) {
             SmallObject *outer = makeClass(tree.getRootBlock(), "O", CM_STRUCT, 4);
             SmallObject *inner = makeClass(getBlock(outer), "I", CM_STRUCT, 4);
             setMembOwner(inner, outer);
             setMembOwner(outer, inner);
         },
         "owners of an object run in a circle"},
    };
    for (const Damage &damage : damages) {
        SCOPED_TRACE(damage.what);
        TTT tree;
        describeTypes(tree);
        buildLongChain(tree, 1);
        ASSERT_NO_THROW(load(imageOf(tree)));
        {
            LockCurrentTTT lock(&tree);
            damage.apply(tree);
        }
        expectLoadFails(imageOf(tree), damage.message, "the damaged tree loaded");
    }
}

// An array whose size is a pack of one value, the node given.
TypeElem *arraySizedByPack(Node *value) {
    auto *values = new (AllocTTT) PackBody(EK_VALUES, false, 1);
    values->elements[0] = ObjectTreeOrType(value);
    Node *pack = CreateNode(N_PACKINFO);
    pack->semantic = values;
    return addArray(getFundamentalType(TP_INT), pack);
}

// Spelling a type spells the expressions it holds, and what those name: the operands of an
// array's size, the subtree a call there holds, the values of a pack, the expression of decltype,
// and the arguments of an instance type. A conversion deep in them to the type itself fails the
// load, as does a pack whose value leads back to the pack.
TEST(TreeImageDamage, ATypeSpelledThroughItsOwnExpressionFails) {
    struct Shape {
        const char *what;
        // The type to hold, built around hook, a conversion to int.
        TypeElem *(*build)(Node *hook);
        // The damage: by default the conversion is turned to the type itself.
        void (*damage)(Node *hook, TypeElem *type);
        const char *message;
    };
    auto toItself = [](Node *hook, TypeElem *type) { hook->semantic = type; };
    const Shape shapes[] = {
        {"an operand of the size",
         [](Node *hook) -> TypeElem * {
             return addArray(getFundamentalType(TP_INT),
                             CreateUnTree(CreateNode(N_UNARY_MINUS), hook));
         },
         toItself, "names itself"},
        {"the subtree a call in the size holds",
         [](Node *hook) -> TypeElem * {
             Node *callee = CreateNode(N_DATUM);
             callee->ntype = getFundamentalType(TP_INT);
             Node *call = CreateUnTree(CreateNode(N_FUN_CALL), callee);
             call->semantic = hook;
             return addArray(getFundamentalType(TP_INT), call);
         },
         toItself, "names itself"},
        {"a value of a pack in the size", arraySizedByPack, toItself, "names itself"},
        {"the expression of decltype",
         [](Node *hook) -> TypeElem * {
             return getDecltypeType(CreateUnTree(CreateNode(N_UNARY_MINUS), hook),
                                    getFundamentalType(TP_INT));
         },
         toItself, "names itself"},
        {"an instance type over an array whose size is the conversion",
         [](Node *hook) -> TypeElem * {
             TypeElem *array = addArray(getFundamentalType(TP_INT), hook);
             return getInstType(
                 ReserveObject(TTT::get_ttt()->getRootBlock(), ObTypedef), 1,
                 new (AllocTTT) TypeElem *[1] { array });
         },
         toItself, "names itself"},
        {"a pack in the size whose value leads back to the pack", arraySizedByPack,
         [](Node *hook, TypeElem *type) {
             // The conversion gets the pack as its operand.
             hook->right = CreateNode(N_EMPTY);
             hook->right->down = NDE(type);
         },
         "circle"},
    };
    for (const Shape &shape : shapes) {
        SCOPED_TRACE(shape.what);
        TTT tree;
        oneStatementTree(tree);
        Node *hook = nullptr;
        TypeElem *type = nullptr;
        {
            LockCurrentTTT lock(&tree);
            hook = CreateNode(N_TYPE_CONV);
            hook->semantic = getFundamentalType(TP_INT);
            type = shape.build(hook);
            setTypedefType(ReserveObject(tree.getRootBlock(), ObTypedef), type);
        }
        ASSERT_NO_THROW(load(imageOf(tree)));
        {
            LockCurrentTTT lock(&tree);
            shape.damage(hook, type);
        }
        expectLoadFails(imageOf(tree), shape.message, "the type spelled through itself loaded");
    }
}

// The writer and the printer read an element description from every cell of a declaration: an
// image whose cells run on past the declaration's element list, into a node that is no cell,
// fails the load.
TEST(TreeImageDamage, ADeclarationsCellsPastItsElementsFail) {
    TTT tree;
    oneStatementTree(tree);
    {
        LockCurrentTTT lock(&tree);
        for (uint32_t i = 0; i < 2; ++i) {
            Node *datum = CreateUnTree(CreateNode(N_DATUM), CreateNode(N_RETURN));
            datum->semantic = ReserveObject(tree.getRootBlock(), ObVar);
            datum->right->pos.line = int32_t(MARK + 30 + i);
            appendStatement(tree, datum);
        }
    }
    std::vector<uint8_t> bytes = imageOf(tree);
    ASSERT_NO_THROW(load(bytes));
    // A cell's record: its tag, Right, Left and Down, its number, file and line. The first
    // cell's Right gets the second cell's Down, the initialiser below it.
    size_t first = markAt(bytes, MARK + 30) - 24;
    size_t second = markAt(bytes, MARK + 31) - 24;
    putWord(bytes, first + 4, word(bytes, second + 12));
    expectLoadFails(bytes, "element list is shorter",
                    "a declaration with more cells than elements loaded");
}

TEST(TreeImageDamage, AValueNestedInItselfFails) {
    TTT tree;
    markedTree(tree, 7);
    std::vector<uint8_t> bytes = imageOf(tree);
    ASSERT_NO_THROW(load(bytes));
    // The member's type word lies before its inner-offset word, the variable's after its offset.
    size_t member = markAt(bytes, MARK + 7);
    size_t variable = markAt(bytes, MARK + 8);
    putWord(bytes, member - 4, word(bytes, variable + 4));
    try {
        load(bytes);
        ADD_FAILURE() << "a value nested in itself was accepted";
    } catch (const OFILE::OFileErr &error) {
        EXPECT_NE(std::string(error.why()).find("nests"), std::string::npos) << error.why();
    }
}

} // namespace
} // namespace QOR::IRI::testing
