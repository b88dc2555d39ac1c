// Global data objects and their static images, as golden texts of the high-code dump of
// hand-built trees.

#include "compiler/hcg/tests/HcgFixture.h"

#include "compiler/hcg/SectionStamp.h"
#include "compiler/tree/Ident.h"
#include "compiler/tree/TreeMemory.h"

#include <sstream>

namespace QOR::HCG::Testing {
namespace {

const std::string kNoExternals =
    "--- external references ---\n--- end of external references ---\n";

std::string externals(const std::string &lines) {
    return "--- external references ---\n" + lines + "--- end of external references ---\n";
}

TEST_F(HcgTest, EmptyUnit) {
    EXPECT_EQ(generate(), kNoExternals);
    EXPECT_EQ(generator_->generate()->globalVarTable()->numVariables(), 0);
}

TEST_F(HcgTest, ScalarsReferencesAndStrings) {
    define(variable("x", fund(IRI::TP_INT)), integerNode("5"), integer("5"));
    SmallObject *e = variable("e", fund(IRI::TP_INT), IRI::ST_EXTERN);
    TypeElem *pointer = IRI::addPtr(fund(IRI::TP_INT));
    define(variable("pe", pointer), IRI::CreateNode(IRI::N_DATA_REF), addressOf(e));
    auto *hi = addressOf(nullptr);
    Node *text = literal(IRI::N_STRING, "hi");
    hi->words[1] = IRI::GT_BASE_STRING;
    hi->words[2] = reinterpret_cast<uintptr_t>(text);
    define(variable("p", IRI::addPtr(fund(IRI::TP_CHAR))), text, hi);
    EXPECT_EQ(generate(), externals("_e 0 0\n") +
                              "Variable: _x, GLOBAL, size:1, align:1, inReg, reg: 0,offset: "
                              "0,offsetHint: 0\n"
                              "\tDATA, 5, type: 1, memSpec: 0\n"
                              "Variable: _pe, GLOBAL, size:1, align:1, inReg, pointer, reg: "
                              "0,offset: 0,offsetHint: 0\n"
                              "\tREFERENCE, _e, value: , 0, type: 10, memSpec: 0\n"
                              "Variable: _p, GLOBAL, size:1, align:1, inReg, pointer, reg: "
                              "0,offset: 0,offsetHint: 0\n"
                              "\tREFERENCE, __str__6869, value: , 0, type: 10, memSpec: 0\n"
                              "Variable: __str__6869, WEAK, size:2, align:1, reg: 0,offset: "
                              "0,offsetHint: 0\n"
                              "\tSTRING, hi, type: 1, memSpec: 1\n");
}

TEST_F(HcgTest, StringVariablesAreSharedByContents) {
    generate();
    HighCodeGenerator &g = *generator_;
    ICI::Variable *narrow = g.createStringVariable("hi", 0, true);
    EXPECT_EQ(g.createStringVariable("hi", 0, true), narrow);
    ICI::Variable *wide = g.createStringVariable("hi", 0, false);
    EXPECT_NE(wide, narrow);
    EXPECT_EQ(wide->getName(), "__wstr__6869");
    EXPECT_EQ(g.createStringVariable("\xe9", 0, true)->getName(), "__str__e9");

    ICI::Variable *named = g.createStringVariable(std::string(256, 'a'), 0, true);
    std::string digits;
    for (int i = 0; i < 256; ++i)
        digits += "61";
    EXPECT_EQ(named->getName(), "__str__" + digits);
    EXPECT_EQ(named->getBind(), ICI::vbWeak);
    ICI::Variable *long1 = g.createStringVariable(std::string(257, 'a'), 0, true);
    EXPECT_EQ(long1->getName(), "L1__str");
    EXPECT_EQ(long1->getBind(), ICI::vbStatic);
    EXPECT_EQ(long1->getSize(), 257);
}

TEST_F(HcgTest, ArraysPadAndCut) {
    define(variable("a", arrayOf(fund(IRI::TP_INT), 4)),
           aggregate({{integerNode("1"), integer("1")}, {integerNode("2"), integer("2")}}),
           nullptr);
    define(variable("c", arrayOf(fund(IRI::TP_CHAR), 6)), literal(IRI::N_STRING, "ab"),
           stringValue());
    define(variable("d", arrayOf(fund(IRI::TP_CHAR), 2)), literal(IRI::N_STRING, "abc"),
           stringValue());
    std::string c("ab\0\0\0\0", 6);
    EXPECT_EQ(generate(), kNoExternals +
                              "Variable: _a, GLOBAL, size:4, align:1, reg: 0,offset: "
                              "0,offsetHint: 0\n"
                              "\tDATA, 1, type: 1, memSpec: 0\n"
                              "\tDATA, 2, type: 1, memSpec: 0\n"
                              "\tDATA, 0, type: 1, memSpec: 0\n"
                              "\tDATA, 0, type: 1, memSpec: 0\n"
                              "Variable: _c, GLOBAL, size:6, align:1, reg: 0,offset: "
                              "0,offsetHint: 0\n"
                              "\tSTRING, " +
                              c +
                              ", type: 1, memSpec: 1\n"
                              "Variable: _d, GLOBAL, size:2, align:1, reg: 0,offset: "
                              "0,offsetHint: 0\n"
                              "\tSTRING, ab, type: 1, memSpec: 1\n");
}

// A 16-bit literal holds units: each unit is one element, and the image is cut or padded by
// units, never by bytes.
TEST_F(HcgTest, WideLiteralsAreLaidOutPerUnit) {
    define(variable("s", arrayOf(fund(IRI::TP_CHAR16), 3)),
           literal(IRI::N_STRING16, std::string("a\0b\0", 4)), stringValue());
    define(variable("t", arrayOf(fund(IRI::TP_CHAR32), 1)),
           literal(IRI::N_STRING32, std::string("\x01\x02\0\0z\0\0\0", 8)), stringValue());
    EXPECT_EQ(generate(), kNoExternals + "Variable: _s, GLOBAL, size:3, align:1, reg: 0,offset: "
                                         "0,offsetHint: 0\n"
                                         "\tDATA, 97, type: 2, memSpec: 0\n"
                                         "\tDATA, 98, type: 2, memSpec: 0\n"
                                         "\tDATA, 0, type: 2, memSpec: 0\n"
                                         "Variable: _t, GLOBAL, size:1, align:1, reg: 0,offset: "
                                         "0,offsetHint: 0\n"
                                         "\tDATA, 513, type: 2, memSpec: 0\n");
}

TEST_F(HcgTest, BitFieldsShareTheirUnit) {
    TypeElem *u = fund(IRI::TP_UINT);
    SmallObject *s = record("S", IRI::CM_STRUCT, 64, {}, {});
    bitField(s, "a", u, 3, 0, 0);
    bitField(s, "b", u, 4, 3, 0);
    bitField(s, "w", u, 32, 32, 32);
    define(variable("s", IRI::TTTObjects::getClassType(s)),
           aggregate({{integerNode("5"), integer("5")},
                      {integerNode("2"), integer("2")},
                      {integerNode("5"), integer("5")}}),
           nullptr);
    // The field as wide as its unit keeps its value (its mask is all ones).
    EXPECT_EQ(generate(), kNoExternals + "Variable: _s, GLOBAL, size:2, align:1, reg: 0,offset: "
                                         "0,offsetHint: 0\n"
                                         "\tDATA, 21, type: 2, memSpec: 0\n"
                                         "\tDATA, 5, type: 2, memSpec: 0\n");
}

TEST_F(HcgTest, ClassesPadBetweenAndAfterMembers) {
    SmallObject *s = record("S", IRI::CM_STRUCT, 128,
                            {{"c", fund(IRI::TP_CHAR)}, {"i", fund(IRI::TP_INT)}}, {0, 64});
    define(variable("s", IRI::TTTObjects::getClassType(s)),
           aggregate({{integerNode("1"), integer("1")}, {integerNode("2"), integer("2")}}),
           nullptr);
    SmallObject *u = record("U", IRI::CM_UNION, 64,
                            {{"i", fund(IRI::TP_INT)}, {"l", fund(IRI::TP_LONG)}}, {0, 0});
    define(variable("u", IRI::TTTObjects::getClassType(u)),
           aggregate({{integerNode("7"), integer("7")}}), nullptr);
    define(variable("z", IRI::TTTObjects::getClassType(s), IRI::ST_STATIC), nullptr, nullptr);
    EXPECT_EQ(generate(), kNoExternals + "Variable: _s, GLOBAL, size:4, align:1, reg: 0,offset: "
                                         "0,offsetHint: 0\n"
                                         "\tDATA, 1, type: 1, memSpec: 1\n"
                                         "\tDATA, 0, type: 1, memSpec: 1\n"
                                         "\tDATA, 2, type: 1, memSpec: 0\n"
                                         "\tDATA, 0, type: 1, memSpec: 1\n"
                                         "Variable: _u, GLOBAL, size:2, align:1, reg: 0,offset: "
                                         "0,offsetHint: 0\n"
                                         "\tDATA, 7, type: 1, memSpec: 0\n"
                                         "\tDATA, 0, type: 1, memSpec: 1\n"
                                         "Variable: _z, STATIC, size:4, align:1, reg: 0,offset: "
                                         "0,offsetHint: 0\n"
                                         "\tDATA, 0, type: 1, memSpec: 1\n"
                                         "\tDATA, 0, type: 1, memSpec: 1\n"
                                         "\tDATA, 0, type: 1, memSpec: 0\n"
                                         "\tDATA, 0, type: 1, memSpec: 1\n");
}

// An image that meets a value known only at run time part way is given up whole: an array keeps
// none of the elements before it, a structure gets its zero image, and later images start
// cleanly after them.
TEST_F(HcgTest, ImagesGivenUpPartWayLeaveNoElements) {
    TypeElem *i = fund(IRI::TP_INT);
    define(variable("a", arrayOf(i, 4)),
           aggregate({{integerNode("1"), integer("1")},
                      {integerNode("2"), integer("2")},
                      {integerNode("3"), nullptr}}),
           nullptr);
    SmallObject *s = record("S", IRI::CM_STRUCT, 64, {{"x", i}, {"y", i}}, {0, 32});
    define(variable("s", IRI::TTTObjects::getClassType(s)),
           aggregate({{integerNode("7"), integer("7")}, {integerNode("8"), nullptr}}), nullptr);
    define(variable("b", arrayOf(i, 2)), aggregate({{integerNode("5"), integer("5")}}), nullptr);
    generate();
    std::ostringstream globals;
    generator_->getCompileUnit()->globalVarTable()->dumpAll(globals);
    EXPECT_EQ(globals.str(),
              "Variable: _a, GLOBAL, size:4, align:1, reg: 0,offset: 0,offsetHint: 0\n"
              "Variable: _s, GLOBAL, size:2, align:1, reg: 0,offset: 0,offsetHint: 0\n"
              "\tDATA, 0, type: 1, memSpec: 0\n"
              "\tDATA, 0, type: 1, memSpec: 0\n"
              "Variable: _b, GLOBAL, size:2, align:1, reg: 0,offset: 0,offsetHint: 0\n"
              "\tDATA, 5, type: 1, memSpec: 0\n"
              "\tDATA, 0, type: 1, memSpec: 0\n");
}

TEST_F(HcgTest, BracedScalarAndDataSection) {
    pragma("data_section(fast)");
    define(variable("y", fund(IRI::TP_INT)), aggregate({{integerNode("3"), integer("3")}}),
           nullptr);
    pragma("default_data_section");
    define(variable("w", fund(IRI::TP_INT)), integerNode("4"), integer("4"));
    std::string dump = generate();
    EXPECT_NE(dump.find("Variable: _y, GLOBAL, size:1, align:1, inReg, reg: 0,offset: "
                        "0,offsetHint: 0\n\tDATA, 3, type: 1, memSpec: 0\n"),
              std::string::npos)
        << dump;
    ICI::VarTable *globals = generator_->getCompileUnit()->globalVarTable();
    EXPECT_EQ(globals->getVariable(1)->getSegment(), "fast");
    EXPECT_EQ(globals->getVariable(2)->getSegment(), "");
}

TEST_F(HcgTest, BindingsFollowStorageAndOptions) {
    generate();
    SmallObject *uninitialised = variable("u", fund(IRI::TP_INT));
    define(uninitialised, nullptr, nullptr);
    SmallObject *local = variable("s", fund(IRI::TP_INT), IRI::ST_STATIC);
    SmallObject *automatic = variable("a", fund(IRI::TP_INT), IRI::ST_AUTO);
    EXPECT_EQ(generator_->determineVarBinding(uninitialised), ICI::vbGlobal);
    EXPECT_EQ(generator_->determineVarBinding(local), ICI::vbStatic);
    EXPECT_EQ(generator_->determineVarBinding(automatic), ICI::vbNone);
    HighCodeGenerator::Options common = noDebug();
    common.commonUninitialized = true;
    generate(common);
    EXPECT_EQ(generator_->determineVarBinding(uninitialised), ICI::vbCommon);
}

// A static named constant makes no variable; with debug information it is a constant entry.
TEST_F(HcgTest, StaticNamedConstantsMakeNoVariable) {
    SmallObject *c = IRI::ReserveObject(tree_->getRootBlock(), IRI::ObCnst);
    c->ident = IRI::find_in_hash("limit", true);
    IRI::setCnstType(c, IRI::addConst(fund(IRI::TP_INT)));
    IRI::setCnstStorage(c, IRI::ST_STATIC);
    IRI::TTTObjects(tree_.get()).setCnstValueString(c, "42");
    define(c, nullptr, nullptr);
    HighCodeGenerator::Options debug;
    generate(debug);
    EXPECT_EQ(generator_->getCompileUnit()->globalVarTable()->numVariables(), 0);
    ICI::DebugEntry *root = generator_->getCompileUnit()->getDebugInfo()->getDebugEntryRoot();
    auto *entry = static_cast<ICI::DebugVariable *>(root->firstChild);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->name, "limit");
    EXPECT_EQ(entry->variableKind, ICI::dvkConst);
    EXPECT_EQ(entry->constValue, "42");
    EXPECT_EQ(entry->label, "_limit");
}

// A class's named constant whose address is taken becomes data holding its value, whether it
// has no definition outside its class (no definition node), one without an initialiser, or one
// whose initialiser an instance of a class template has left without a value.
TEST_F(HcgTest, ClassConstantsHoldTheirValue) {
    SmallObject *cls = record("K", IRI::CM_STRUCT, 32, {}, {});
    generate();
    struct Case {
        const char *name, *value;
        bool defined, initialiser;
    } cases[] = {{"k", "42", false, false}, {"j", "9", true, false}, {"n", "6", true, true}};
    for (const Case &c : cases) {
        SmallObject *constant = IRI::ReserveObject(IRI::getClassLocals(cls), IRI::ObCnst);
        constant->ident = IRI::find_in_hash(c.name, true);
        IRI::setCnstType(constant, IRI::addConst(fund(IRI::TP_INT)));
        IRI::setCnstStorage(constant, IRI::ST_STATIC);
        IRI::setCnstOwner(constant, cls);
        IRI::TTTObjects(tree_.get()).setCnstValueString(constant, c.value);
        Node *definition = nullptr;
        if (c.defined)
            definition = datum(constant, c.initialiser ? integerNode(c.value) : nullptr);
        generator_->doGenerateData(NodeIterator(definition), constant, false);
        ICI::Variable *v = generator_->variables()[constant];
        ASSERT_NE(v, nullptr);
        ASSERT_EQ(v->getInit().size(), 1u) << c.name;
        EXPECT_EQ(v->getInit().front().getValue(), c.value);
    }
}

// An object that an initialiser refers to and that has a definition outside the top level is
// generated before the externals are declared, not listed as one.
TEST_F(HcgTest, ReferencedDefinitionsAreGeneratedFirst) {
    SmallObject *hidden = variable("hidden", fund(IRI::TP_INT), IRI::ST_STATIC);
    Node *inner = IRI::CreateNode(IRI::N_DATUM);
    inner->semantic = hidden;
    IRI::setObBackRef(hidden, inner);
    define(variable("p", IRI::addPtr(fund(IRI::TP_INT))), IRI::CreateNode(IRI::N_DATA_REF),
           addressOf(hidden));
    EXPECT_EQ(generate(), kNoExternals +
                              "Variable: _p, GLOBAL, size:1, align:1, inReg, pointer, reg: "
                              "0,offset: 0,offsetHint: 0\n"
                              "\tREFERENCE, _hidden, value: , 0, type: 10, memSpec: 0\n"
                              "Variable: _hidden, STATIC, size:1, align:1, inReg, reg: 0,offset: "
                              "0,offsetHint: 0\n");
}

// External references follow the order in which the unit first used them, whatever the
// addresses of the objects; the same unit built over differently placed trees dumps the same.
TEST_F(HcgTest, OrderFollowsCreationNotAddresses) {
    auto build = [this](bool pad) {
        SmallObject *second = variable("second", fund(IRI::TP_INT), IRI::ST_EXTERN);
        if (pad)
            IRI::place_forever(4096);
        SmallObject *first = variable("first", fund(IRI::TP_INT), IRI::ST_EXTERN);
        TypeElem *pointer = IRI::addPtr(fund(IRI::TP_INT));
        define(variable("p1", pointer), IRI::CreateNode(IRI::N_DATA_REF), addressOf(first));
        define(variable("p2", pointer), IRI::CreateNode(IRI::N_DATA_REF), addressOf(second));
    };
    build(false);
    std::string one = generate();
    EXPECT_EQ(one.substr(0, one.find("Variable")), externals("_first 0 0\n_second 0 0\n"));
    TearDown();
    SetUp();
    IRI::place_forever(12345);
    build(true);
    EXPECT_EQ(generate(), one);
}

} // namespace
} // namespace QOR::HCG::Testing
