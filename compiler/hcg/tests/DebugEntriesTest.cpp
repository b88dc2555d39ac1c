// The debug entries of global data: shared type entries, incomplete classes and function types
// with an ellipsis.

#include "compiler/hcg/tests/HcgFixture.h"

#include "compiler/hcg/DebugGenerator.h"

namespace QOR::HCG::Testing {
namespace {

// Defines global variables in hand-built trees, generates them with debug information on, and
// checks the debug entries this leaves on the compile unit. One test compares the dumped text and
// then the linked entry objects; the other reads the objects alone. Both flatten the root's
// children into a vector and address them by position, so the order in which entries are made is
// part of what is tested. Entries refer to their types by entry number, not by pointer.
HighCodeGenerator::Options withDebug() {
    HighCodeGenerator::Options options;
    options.debugInfo = true;
    return options;
}

TEST_F(HcgTest, DebugEntriesShareTypes) {
    TypeElem *constInt = IRI::addConst(fund(IRI::TP_INT));
    define(variable("a", constInt), integerNode("1"), integer("1"));
    define(variable("b", constInt), integerNode("2"), integer("2"));
    std::string dump = generate(withDebug());
    // A variable's entry is made before its type's, and a modifier before the type it modifies: a
    // is 1, const is 2, int is 3. The second variable has the same type, so b follows directly as
    // 4 with no new type entries.
    EXPECT_NE(dump.find("Entry 0, dkCompilationUnit, \n"
                        "\tEntry 1, dkVariable, a\n"
                        "\t, Variable kind: dvkGlobal\n"
                        "\tlabel: _a, offset: 0, start scope: 0, Nodes: \n"
                        "\tEntry 2, dkTypeModifier, \n"
                        "\tModifier: tmConst, type to Modify: 3, byteSize: 1, arraySize: 0\n"
                        "\tEntry 3, dkBaseType, int\n"
                        "\tEncoding: bteSigned, type size: 1, bitSize: 32, bitOffset: 0\n"
                        "\tEntry 4, dkVariable, b\n"),
              std::string::npos)
        << dump;
    ICI::DebugEntry *root = generator_->getCompileUnit()->getDebugInfo()->getDebugEntryRoot();
    ASSERT_NE(root, nullptr);
    std::vector<ICI::DebugEntry *> top;
    for (ICI::DebugEntry *e = root->firstChild; e != nullptr; e = e->nextSibling)
        top.push_back(e);
    // a, its const modifier, int, then b alone.
    ASSERT_EQ(top.size(), 4u);
    // The casts are unchecked and rest on position alone, which is why the count is asserted
    // before them.
    auto *a = static_cast<ICI::DebugVariable *>(top[0]);
    auto *modifier = static_cast<ICI::DebugTypeModifier *>(top[1]);
    auto *base = static_cast<ICI::DebugBaseType *>(top[2]);
    auto *b = static_cast<ICI::DebugVariable *>(top[3]);
    EXPECT_EQ(a->name, "a");
    EXPECT_EQ(a->variableKind, ICI::dvkGlobal);
    EXPECT_EQ(modifier->modifier, ICI::tmConst);
    EXPECT_EQ(modifier->modifiedType, base->number);
    EXPECT_EQ(base->name, "int");
    EXPECT_EQ(base->encoding, ICI::bteSigned);
    // Sizes count 32-bit words: the dump gives int a bitSize of 32 and a type size of 1.
    EXPECT_EQ(base->size, 1);
    EXPECT_EQ(base->bitOffset, 0);
    EXPECT_EQ(a->type, modifier->number);
    EXPECT_EQ(b->type, modifier->number);
    EXPECT_EQ(generator_->getCompileUnit()->globalVarTable()->getVariable(1)->getDebugVariable(),
              a);
}

TEST_F(HcgTest, DebugEntriesOfIncompleteClassesAndEllipsis) {
    SmallObject *cls = record("Opaque", IRI::CM_CLASS, 0, {}, {});
    // The forward mark, with no members and size 0, is what must come out as an incomplete entry
    // without children.
    IRI::setClassForward(cls, 1);
    TypeElem *pointer = IRI::addPtr(IRI::TTTObjects::getClassType(cls));
    define(variable("p", pointer), nullptr, nullptr);
    IRI::Btype parameters[1] = {IRI::Btype(fund(IRI::TP_INT))};
    TypeElem *function = IRI::addFunType(1, IRI::Btype(fund(IRI::TP_INT)), parameters, nullptr,
                                         true, false, false, IRI::LK_C, 0, IRI::RQ_NONE, nullptr);
    define(variable("f", IRI::addPtr(function)), nullptr, nullptr);
    generate(withDebug());
    ICI::DebugEntry *root = generator_->getCompileUnit()->getDebugInfo()->getDebugEntryRoot();
    std::vector<ICI::DebugEntry *> top;
    for (ICI::DebugEntry *e = root->firstChild; e != nullptr; e = e->nextSibling)
        top.push_back(e);
    // p, pointer, Opaque, f, pointer, function type, int.
    ASSERT_EQ(top.size(), 7u);
    auto *toClass = static_cast<ICI::DebugTypeModifier *>(top[1]);
    auto *opaque = static_cast<ICI::DebugClass *>(top[2]);
    EXPECT_EQ(toClass->modifier, ICI::tmPointer);
    EXPECT_EQ(toClass->modifiedType, opaque->number);
    EXPECT_TRUE(opaque->incomplete);
    EXPECT_EQ(opaque->size, 0);
    EXPECT_EQ(opaque->firstChild, nullptr);
    EXPECT_EQ(opaque->classKind, ICI::dctClass);
    auto *type = static_cast<ICI::DebugFunctionType *>(top[5]);
    // The kind is asserted before the children are read, because the cast above would accept an
    // entry of another kind.
    ASSERT_EQ(type->kind, ICI::dkFunctionType);
    std::vector<ICI::DebugVariable *> children;
    for (ICI::DebugEntry *e = type->firstChild; e != nullptr; e = e->nextSibling)
        children.push_back(static_cast<ICI::DebugVariable *>(e));
    ASSERT_EQ(children.size(), 2u);
    EXPECT_EQ(children[0]->variableKind, ICI::dvkParameter);
    EXPECT_EQ(children[0]->type, top[6]->number);
    // The ellipsis becomes a last child after the declared parameters. Its type is 0, the number
    // of the compilation unit's entry, so it can't be mistaken for a reference to a type.
    EXPECT_EQ(children[1]->variableKind, ICI::dvkUnspecifiedParameters);
    EXPECT_EQ(children[1]->type, 0u);
    // The return type and the parameter share one int entry, which follows the function type
    // because that entry is made first.
    EXPECT_EQ(type->returnType, top[6]->number);
}

} // namespace
} // namespace QOR::HCG::Testing
