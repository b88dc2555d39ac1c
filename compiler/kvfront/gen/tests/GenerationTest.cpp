// The generators' parts that no C function of this build reaches whole: the one-time guards of
// local statics, the scope records' upkeep of labels and jumps, the cleanups of blocks whose
// objects have destructors, the moving of definitions to the top level, and the growth of the
// frame offset stack.

#include "compiler/kvfront/gen/Generation.h"
#include "compiler/kvfront/decl/ClassLayout.h"
#include "compiler/kvfront/driver/Driver.h"
#include "compiler/kvfront/driver/IcWriter.h"
#include "compiler/kvfront/driver/MemPools.h"
#include "compiler/kvfront/driver/Messages.h"
#include "compiler/kvfront/driver/tests/CapturedOutput.h"
#include "compiler/kvfront/tables/PredefinedNames.h"
#include "compiler/kvfront/tables/Tables.h"
#include "compiler/kvfront/tables/TypeChains.h"
#include "compiler/kvfront/tables/TypeCompare.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace kvfront {
namespace {

using testing_output::CapturedOutput;

class Generation : public ::testing::Test {
protected:
    void SetUp() override {
        CompilerPass = 2;
        OptionG = 0;
        ResetMessages();
        ResetWriter();
        ResetTables();
        ResetFunctionNumbers();
        InitScopes();
    }
    void TearDown() override {
        SetCurrentFunction(nullptr);
        TopScope = nullptr;
        FreeAllBlocks();
    }
    // A variable under the name, of type int, with the assembler name given.
    static Object variable(const char *name, const char *assemblerName) {
        Object v = NewNamedObject(FindOrAddName(name), 1);
        setStorage(v, 3);
        setType(v, SimpleType(tpInt));
        setModName(v, assemblerName);
        return v;
    }
    static Node *declaration(Object object, int32_t line) {
        Node *node = NewNode(56);
        node->object = object;
        node->file = 0;
        node->line = line;
        return node;
    }
    // The run linked in order; its first node.
    static Node *run(std::initializer_list<Node *> nodes) {
        Node *previous = nullptr;
        for (Node *node : nodes) {
            node->next = node->previous = nullptr;
            LinkNodes(previous, node, false);
            previous = node;
        }
        return *nodes.begin();
    }
    static std::string text(char *piece) {
        std::string s = piece != nullptr ? piece : "";
        if (piece != nullptr)
            FreeString(piece);
        return s;
    }
};

// Inside a function the guard is the object's name with "__init"; the first piece skips the
// initialisation when the guard is 1 and sets it, the second defines the skip label. In the
// two-step form the guard is 2 during the initialisation and 1 after it.
TEST_F(Generation, GuardsOfALocalStaticTestAndSetTheirWord) {
    CapturedOutput output;
    SetCurrentFunction(NewNamedObject(FindOrAddName("f"), 6));
    Node *node = declaration(variable("n", "_n"), 5);
    char *first = nullptr, *second = nullptr;
    GuardedInitBegin(node, &first, &second, true, false, false);
    EXPECT_EQ("&4;\n&1;1;\n&10;_n__init\n&16;1;\n", output.take());
    EXPECT_EQ(".5;\n109;0;\n81;4;\n2;0;0;4;_n__init\n4;1;0;4;\n4;1;0;4;\n"
              ".5;\n58;4;\n2;0;0;4;_n__init\n4;1;0;4;\n",
              text(first));
    EXPECT_EQ("&9;1;\n", text(second));
    ASSERT_NE(nullptr, GuardName(node));
    EXPECT_STREQ("_n__init", GuardName(node));

    // The destruction is skipped while the guard is 0; the guard's name is then forgotten.
    GuardedTermBegin(node, &first, &second);
    EXPECT_EQ(".5;\n109;0;\n81;4;\n2;0;0;4;_n__init\n4;0;0;4;\n4;2;0;4;\n&9;3;\n", text(first));
    EXPECT_EQ("&9;2;\n", text(second));
    EXPECT_EQ(nullptr, GuardName(node));

    Node *twoStep = declaration(variable("m", "_m"), 7);
    GuardedInitBegin(twoStep, &first, &second, false, false, true);
    EXPECT_EQ(".7;\n109;0;\n81;4;\n2;0;0;4;_m__init\n4;1;0;4;\n4;4;0;4;\n"
              ".7;\n58;4;\n2;0;0;4;_m__init\n4;2;0;4;\n",
              text(first));
    EXPECT_EQ("&9;4;\n.7;\n58;4;\n2;0;0;4;_m__init\n4;1;0;4;\n", text(second));
    EXPECT_EQ(nullptr, GuardName(twoStep));
}

// Outside a function the guard is a new label name; an object already guarded only sets it.
TEST_F(Generation, GuardsOutsideFunctionsAreNumberedLabels) {
    CapturedOutput output;
    Node *node = declaration(variable("g", "_g"), 2);
    char *first = nullptr, *second = nullptr;
    GuardedInitBegin(node, &first, &second, true, false, false);
    EXPECT_EQ("&4;\n&1;1;\n&10;L1\n&16;1;\n", output.take());
    EXPECT_EQ(".2;\n109;0;\n81;4;\n2;0;0;4;L1\n4;1;0;4;\n4;2;0;4;\n.2;\n58;4;\n2;0;0;4;L1\n"
              "4;1;0;4;\n",
              text(first));
    text(second);
    GuardedInitBegin(node, &first, &second, true, true, false);
    EXPECT_EQ("", output.take());
    EXPECT_EQ(".2;\n58;4;\n2;0;0;4;L1\n4;1;0;4;\n", text(first));
    EXPECT_EQ("", text(second));
}

// A block whose labels are still needed stays on the stack until its enclosing block ends; a
// label defined after an initialised object records the object when the object's scope ends.
TEST_F(Generation, ScopeRecordsKeepBlocksWithLabelsAndMarkBypassedLabels) {
    Node *outerEnd = NewNode(6), *innerEnd = NewNode(6);
    ScopeRecord *outer = PushBlockScope(nullptr);
    EXPECT_EQ(outer, outer->initialised);
    ScopeRecord *inner = PushBlockScope(nullptr);
    EXPECT_EQ(outer, inner->initialised);
    Object i = variable("i", "i");
    setStorage(i, 1);
    i[7] = 1; // an initialiser
    ScopeRecord *object = PushObjectScope(i);
    EXPECT_EQ(object, object->initialised);
    EXPECT_EQ(outer, object->destructible);
    ScopeLabel after{};
    AddScopeLabel(object, &after);
    PopBlockScopes(innerEnd);
    EXPECT_EQ(i, after.bypassed);
    // The inner block had no label left of its own: it is gone.
    EXPECT_EQ(outer, TopScope);

    ScopeRecord *kept = PushBlockScope(nullptr);
    ScopeLabel plain{};
    AddScopeLabel(kept, &plain);
    PopBlockScopes(innerEnd);
    EXPECT_EQ(kept, TopScope);
    EXPECT_EQ(2, kept->kind);
    // The enclosing block's end moves the kept block's label out to it.
    PopBlockScopes(outerEnd);
    EXPECT_EQ(outer, TopScope);
    EXPECT_EQ(outer, plain.scope);
    EXPECT_EQ(nullptr, plain.bypassed);
    FreeScopeRecord(outer);
    FreeNode(outerEnd);
    FreeNode(innerEnd);
}

// A class whose destructor has a body, and a local object of it as a declaration makes one.
class Cleanups : public Generation {
protected:
    void SetUp() override {
        Generation::SetUp();
        cls = DeclareObject(FindOrAddName("A"), 9);
        setStorage(cls, tpClass);
        NewTableBlock(cls);
        layout.destructor = DeclareObject(FindOrAddName("A"), 7);
        SetClassLayout(cls, &layout);
        auto *type = static_cast<TypeChain>(TableAlloc(2 * sizeof(TpWord)));
        type[0] = tpClass;
        type[1] = reinterpret_cast<TpWord>(cls);
        classType = type;
    }
    Object local(const char *name) {
        Object v = NewNamedObject(FindOrAddName(name), 1);
        setStorage(v, 1);
        setType(v, classType);
        return v;
    }
    static Node *statement(int32_t kind, int32_t line, void *object = nullptr) {
        Node *node = NewNode(kind);
        node->line = line;
        node->object = object;
        return node;
    }
    // The generated run, one entry a node: {} for blocks, the text of pieces, reg<n> for the
    // n-th registration, rel<n> for a release of it, leave(...) with the objects a leaving node
    // names, decl and label for what stays.
    static std::string describe(Node *first) {
        std::string out;
        std::vector<const Node *> registrations;
        for (Node *node = first; node != nullptr; node = node->next) {
            switch (node->kind) {
            case 5:
                out += "{ ";
                break;
            case 6:
                out += "} ";
                break;
            case 56:
                out += "decl ";
                break;
            case 39:
                out += "label ";
                break;
            case 108:
                registrations.push_back(node);
                out += "reg" + std::to_string(registrations.size()) + " ";
                break;
            case 109:
                for (size_t i = 0; i < registrations.size(); ++i)
                    if (registrations[i] == node->object)
                        out += "rel" + std::to_string(i + 1) + " ";
                break;
            case 90: {
                out += "leave(";
                for (Node *reference = Operand(node, 1); reference != nullptr;
                     reference = reference->next)
                    out += getName(static_cast<Object>(reference->object));
                out += ") ";
                EXPECT_EQ(Operand(node, 1)->object, node->object);
                break;
            }
            default:
                out += "[" + std::string(static_cast<const char *>(node->object)) + "] ";
                break;
            }
        }
        return out;
    }
    Object cls = nullptr;
    ClassLayout layout{};
    TypeChain classType = nullptr;
};

// A block with two objects to destroy gets one registration after its start and one release
// before its end. A goto out of the inner block gets that block's release when the block ends;
// a return leaves every block, innermost first; a break leaves the blocks inside its loop only.
TEST_F(Cleanups, JumpsOutOfBlocksWithDestructibleObjectsLeaveThem) {
    Node *outer = NewListNode(), *inner = NewListNode();
    Node *outerEnd = outer->next, *innerEnd = inner->next;
    Object label = NewNamedObject(FindOrAddName("l"), 12);
    Node *labelled = statement(39, 7, label);
    Node *body = run({outer, statement(56, 1, local("a")), statement(56, 1, local("c")), inner,
                      statement(56, 2, local("b")), statement(31, 3, labelled), statement(32, 4),
                      innerEnd, statement(34, 5), labelled, outerEnd});
    // do { A d; { break; } } while (0) at line 5: its body a block with an object of its own.
    Node *doNode = outerEnd->previous->previous;
    Node *loopBlock = NewListNode(), *deeper = NewListNode();
    Node *loopBody = run({loopBlock, statement(56, 5, local("d")), deeper, statement(29, 5),
                          deeper->next, loopBlock->next});
    MakeBinaryNode(doNode, loopBody, MakeIntConstNode(0));

    Generating.returnLabel = NewLabel();
    BeginFunctionStatements();
    GenerateStatements(body);
    EndFunctionStatements();
    FreeLabel(Generating.returnLabel);
    Generating.returnLabel = nullptr;
    EXPECT_EQ(
        "{ reg1 decl decl { reg2 decl rel2 [.3;\n&11;2;\n] leave(b) leave(ca) [.4;\n&11;1;\n] "
        "rel2 } [.5;\n&9;3;\n] { reg3 decl { leave(d) [.5;\n&11;5;\n] } rel3 } "
        "[&9;4;\n109;0;\n] [0] [4;5;0;4;\n&11;3;\n&9;5;\n] [.7;\n&9;2;\n&56;\"l\",50,0,0,L2\n] "
        "label rel1 } ",
        describe(body));
    EXPECT_EQ(0, ErrorCount);
    FreeTree(body, true);
}

// A goto whose label follows in the same block leaves nothing; a goto out of a block with two
// objects to destroy gets one release, not one per object.
TEST_F(Cleanups, ForwardGotosGetOneReleasePerBlockTheyLeave) {
    Node *outer = NewListNode(), *inner = NewListNode();
    Node *m = statement(39, 5, NewNamedObject(FindOrAddName("m"), 12));
    Node *n = statement(39, 6, NewNamedObject(FindOrAddName("n"), 12));
    Node *body =
        run({outer, inner, statement(56, 1, local("a")), statement(31, 2, m),
             statement(56, 3, local("c")), statement(31, 4, n), m, inner->next, n, outer->next});
    BeginFunctionStatements();
    GenerateStatements(body);
    EndFunctionStatements();
    EXPECT_EQ("{ { reg1 decl [.2;\n&11;1;\n] decl rel1 [.4;\n&11;2;\n] [.5;\n&9;1;\n"
              "&56;\"m\",50,0,0,L1\n] label rel1 } [.6;\n&9;2;\n&56;\"n\",50,0,0,L2\n] label } ",
              describe(body));
    FreeTree(body, true);
}

// A return with a value while an object needs destruction stores the value in the return-value
// object, leaves the blocks (unwinding the destructor chain to the block's registration) and
// jumps to the exit, where the value is loaded; the registration takes a frame word of its own.
TEST_F(Cleanups, AReturnPastObjectsToDestroyGoesThroughTheReturnValue) {
    CapturedOutput output;
    Object f = NewNamedObject(FindOrAddName("f"), 6);
    setType(f, SimpleType(tpInt));
    setModName(f, "_f");
    setStorage(f, 3);
    Node *body = NewListNode();
    Node *value = MakeIntConstNode(7);
    value->valueCode = 4;
    Node *declaration = statement(56, 2, local("a"));
    Node *ret = MakeUnaryNode(statement(32, 3), value);
    run({body, declaration, ret, body->next});
    Node *definition = MakeBinaryNode(statement(4, 1, f), nullptr, body);
    Function_Manufacture(definition, false, true);
    EXPECT_EQ(0, ErrorCount);
    std::string chain = PredefinedName(Pn::DtorChain)->text;
    std::string unwind = PredefinedName(Pn::UnwindFor)->text;
    EXPECT_EQ(
        "&2;\n&62;4;32;32;\n&13;1;1;0;_f\n[1;64;t6;13;t\n.0;\n58;16;\n95;1;14;16;\n2;0;0;16;" +
            chain + "\n.3;\n58;4;\n95;0;14;4;\n4;7;0;4;\n.3;\n70;0;\n4;0;0;144;" + unwind +
            "\n95;1;14;16;\n.3;\n&11;2;\n.0;\n70;0;\n4;0;0;144;" + unwind +
            "\n95;1;14;16;\n&9;2;\n.0;\n120;0;4;\n95;0;14;4;\n&25;\n&9;1;\n&14;\n];\n",
        output.take());
    FreeTree(definition, true);
}

// The marks write the destructor chain into the registration's frame slot, unwind to it, and
// restore it; a release of mode 1 has no line record of its own.
TEST_F(Cleanups, RegistrationMarksWriteTheDestructorChainRecords) {
    CapturedOutput output;
    Node *registration = statement(108, 4);
    registration->scale = 3;
    Node *release = statement(109, 6, registration);
    GenerateExpression(registration);
    GenerateExpression(release);
    release->mode = 1;
    GenerateExpression(release);
    Node *unregistration = statement(110, 8, registration);
    GenerateExpression(unregistration);
    std::string chain = PredefinedName(Pn::DtorChain)->text;
    std::string unwind = PredefinedName(Pn::UnwindFor)->text;
    EXPECT_EQ(".4;\n58;16;\n95;3;14;16;\n2;0;0;16;" + chain + "\n" + ".6;\n70;0;\n4;0;0;144;" +
                  unwind + "\n95;3;14;16;\n" + "70;0;\n4;0;0;144;" + unwind + "\n95;3;14;16;\n" +
                  ".8;\n58;16;\n2;0;0;16;" + chain + "\n95;3;14;16;\n",
              output.take());
}

// Definitions met inside other constructs go after the last top-level item in the order they
// were met; one-element lists give way to their element, except the single argument of a call
// that is itself a list with operands; a qualified name in such a list stays the qualified name,
// for the generation walk to make it the member it names.
TEST_F(Generation, HoistingMovesDefinitionsOutAndFlattensLists) {
    ResetProgram();
    Node *first = NewNode(4), *second = NewNode(4), *kept = NewNode(56);
    Node *linkage = MakeUnaryNode(NewNode(69), run({first, kept, second}));
    Node *last = NewNode(56);
    AppendToProgram(linkage);
    AppendToProgram(last);

    auto list = [](Node *element) { return AppendToList(NewSelfNode(58), element); };
    Node *single = list(MakeIntConstNode(1));
    Node *comma = AppendToList(list(MakeIntConstNode(2)), MakeIntConstNode(3));
    Node *call = MakeBinaryNode(NewNode(59), CreateDataRefNode(variable("f", "_f")), list(comma));
    Node *plainCall =
        MakeBinaryNode(NewNode(59), CreateDataRefNode(variable("g", "_g")), list(NewNode(57)));
    Node *qualified = list(NewNode(98));
    for (Node *item : {single, call, plainCall, qualified})
        AppendToProgram(item);
    WalkTree(ProgramHead()->next, HoistDefinitions);

    std::vector<int32_t> kinds;
    for (Node *item = ProgramHead()->next; item != nullptr; item = item->next)
        kinds.push_back(item->kind);
    EXPECT_EQ((std::vector<int32_t>{69, 56, 40, 59, 59, 98, 4, 4}), kinds);
    EXPECT_EQ(kept, Operand(linkage, 1));
    EXPECT_EQ(nullptr, kept->next);
    Node *tail = ProgramHead();
    while (tail->next != nullptr)
        tail = tail->next;
    EXPECT_EQ(second, tail);
    EXPECT_EQ(first, tail->previous);
    // The call with a comma list as its argument keeps the list around it.
    EXPECT_EQ(58, Operand(call, 2)->kind);
    EXPECT_EQ(comma, Operand(Operand(call, 2), 1));
    EXPECT_EQ(57, Operand(plainCall, 2)->kind);
    ResetProgram();
}

// The frame offset stack grows past its first 256 levels; each level starts where the enclosing
// one stands.
TEST_F(Generation, FrameLevelsGrowBeyondTheirFirstRoom) {
    int32_t level = 0;
    for (int i = 0; i < 600; ++i)
        level = PushFrameLevel();
    EXPECT_GE(level, 600);
    for (int i = 0; i < 600; ++i)
        PopFrameLevel();
    EXPECT_EQ(0, ErrorCount);
}

} // namespace
} // namespace kvfront
