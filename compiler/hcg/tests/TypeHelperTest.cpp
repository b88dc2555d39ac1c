// The target types: placements, operand types and memory specs, promotions and rvalue types
// over the chip's layout.

#include "compiler/hcg/tests/HcgFixture.h"

#include "compiler/base/kernel/Unavailable.h"
#include "compiler/tree/ObjectAttributes.h"
#include "compiler/tree/TypeQueries.h"

namespace QOR::HCG::Testing {
namespace {

class TypeHelperTest : public HcgTest {
protected:
    void SetUp() override {
        HcgTest::SetUp();
        generate();
    }
    TypeHelper &types() { return generator_->typeHelper(); }
    // An enumeration over the type, answered as its type.
    TypeElem *enumeration(TypeElem *under) {
        SmallObject *e = IRI::ReserveObject(tree_->getRootBlock(), IRI::ObEnum);
        IRI::setEnumUnder(e, under);
        return IRI::createEnumType(e);
    }
};

TEST_F(TypeHelperTest, PlacementsAndTypeSpecs) {
    TypeElem *intT = fund(IRI::TP_INT);
    TypeElem *uintT = fund(IRI::TP_UINT);
    SmallObject *cls = record("C", IRI::CM_STRUCT, 64, {{"a", intT}}, {0});
    TypeElem *classT = IRI::TTTObjects::getClassType(cls);
    TypeElem *enumT = enumeration(uintT);
    const struct {
        const char *what;
        TypeElem *type;
        int size, alignment, bitSize;
        bool registerCandidate;
        ICI::Type opType;
        ICI::Spec spec;
    } cases[] = {
        {"int", intT, 1, 1, 32, true, 1, 0},
        {"unsigned long long", fund(IRI::TP_ULLONG), 2, 2, 64, true, 6, 0},
        {"double", fund(IRI::TP_DOUBLE), 2, 2, 64, false, 8, 0},
        {"int[10]", arrayOf(intT, 10), 10, 1, 0, false, 0, 0},
        {"enum : unsigned", enumT, 1, 1, 32, true, 2, 0},
        {"int &", IRI::addRef(intT), 1, 1, 32, true, 10, 0},
        {"int *", IRI::addPtr(intT), 1, 1, 32, true, 10, 0},
        {"class", classT, 2, 1, 0, false, 0, 0},
        {"char16_t", fund(IRI::TP_CHAR16), 1, 1, 16, false, 2, 0},
        {"char32_t", fund(IRI::TP_CHAR32), 1, 1, 32, false, 2, 0},
        {"bool", fund(IRI::TP_BOOL), 1, 1, 32, false, 2, 0},
    };
    for (const auto &row : cases) {
        TypeHelper::Placement p = types().getPlacement(row.type, 0);
        EXPECT_EQ(p.size, row.size) << row.what;
        EXPECT_EQ(p.alignment, row.alignment) << row.what;
        EXPECT_EQ(p.bitSize, row.bitSize) << row.what;
        EXPECT_EQ(p.registerCandidate, row.registerCandidate) << row.what;
        TypeHelper::TypeSpec s = types().getTypeSpec(row.type, 0);
        EXPECT_EQ(s.type, row.opType) << row.what;
        EXPECT_EQ(s.spec, row.spec) << row.what;
    }
    // The narrow types are ints with a memory spec of their width and sign.
    TypeHelper::TypeSpec shortSpec = types().getTypeSpec(fund(IRI::TP_SHORT), 0);
    EXPECT_EQ(shortSpec.type, 1u);
    const ICI::MemorySpec *m = processor_->getMemorySpecTable()->getSpec(shortSpec.spec);
    EXPECT_EQ(m->getBitSize(), 16);
    EXPECT_TRUE(m->sign());
    EXPECT_EQ(types().getTypeSpec(fund(IRI::TP_CHAR), 0),
              types().getTypeSpec(fund(IRI::TP_SCHAR), 0));
    EXPECT_EQ(types().getMemSpec(intT), 0);
    EXPECT_EQ(types().alignSize(3, 0), 4);
}

TEST_F(TypeHelperTest, PromotionsAndRValueTypes) {
    TypeElem *intT = fund(IRI::TP_INT);
    TypeElem *enumT = enumeration(fund(IRI::TP_UINT));
    const struct {
        IRI::TPCODE code;
        IRI::TPCODE promoted;
    } promotions[] = {{IRI::TP_CHAR, IRI::TP_INT},  {IRI::TP_UCHAR, IRI::TP_INT},
                      {IRI::TP_SHORT, IRI::TP_INT}, {IRI::TP_BOOL, IRI::TP_INT},
                      {IRI::TP_WCHAR, IRI::TP_INT}, {IRI::TP_LONG, IRI::TP_LONG},
                      {IRI::TP_UINT, IRI::TP_UINT}, {IRI::TP_DOUBLE, IRI::TP_DOUBLE}};
    for (const auto &row : promotions)
        EXPECT_EQ(types().integralPromotion(fund(row.code)), fund(row.promoted)) << row.code;
    EXPECT_EQ(types().integralPromotion(enumT), fund(IRI::TP_UINT));

    EXPECT_EQ(types().getRValueType(IRI::addRef(intT)), intT);
    EXPECT_EQ(types().getRValueType(arrayOf(intT, 4)), static_cast<TypeElem *>(IRI::addPtr(intT)));
    SmallObject *cls = record("C", IRI::CM_STRUCT, 32, {}, {});
    TypeElem *classT = IRI::TTTObjects::getClassType(cls);
    EXPECT_EQ(types().getRValueType(classT), static_cast<TypeElem *>(IRI::addPtr(classT)));
    EXPECT_EQ(types().getRValueTypeSpec(arrayOf(intT, 4), 0).type, 10u);
}

// A class without a destructor has none to call, also as an array's element.
TEST_F(TypeHelperTest, DestructorsOfClasses) {
    SmallObject *plain = record("P", IRI::CM_STRUCT, 32, {{"a", fund(IRI::TP_INT)}}, {0});
    TypeElem *plainT = IRI::TTTObjects::getClassType(plain);
    TypeElem *element = nullptr;
    EXPECT_EQ(types().destructable(arrayOf(plainT, 3), &element), nullptr);
    EXPECT_EQ(element, plainT);
    EXPECT_EQ(types().destructable(fund(IRI::TP_INT), nullptr), nullptr);

    // The destructor is the class's member marked as one; a trivial one has nothing to do.
    SmallObject *owning = record("D", IRI::CM_STRUCT, 32, {{"a", fund(IRI::TP_INT)}}, {0});
    IRI::setClassDtor(owning, true);
    SmallObject *destructor = IRI::ReserveObject(IRI::getClassLocals(owning), IRI::ObFunMemb);
    IRI::InitFunction(destructor, 0, owning);
    IRI::setFunMembCtorDtor(destructor, 2);
    TypeElem *owningT = IRI::TTTObjects::getClassType(owning);
    EXPECT_EQ(types().destructable(arrayOf(owningT, 2), &element), destructor);
    EXPECT_EQ(element, owningT);
    IRI::setFunMembTrivial(destructor, true);
    EXPECT_EQ(types().destructable(owningT, nullptr), nullptr);
}

} // namespace
} // namespace QOR::HCG::Testing
