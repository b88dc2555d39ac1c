// The class-information records of classes with virtual tables, with and without their
// run-time type records, the adjustor stubs their slots name, and the constants of pointers to
// members, for hand-built class layouts.

#include "compiler/hcg/tests/BodyFixture.h"
#include "compiler/hcg/tests/FunctionFixture.h"

#include "compiler/base/kernel/Unavailable.h"
#include "compiler/hcg/FunctionGenerator.h"
#include "compiler/tree/BaseDerived.h"
#include "compiler/tree/BlockTables.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TTTContainers.h"
#include "compiler/tree/TreeMemory.h"

#include <sstream>

namespace QOR::HCG::Testing {
namespace {

class VirtualTablesTest : public BodyTest {
protected:
    // A virtual member function of the class with its object parameter and a definition.
    SmallObject *method(SmallObject *cls, const char *name, TypeElem *result = voidT()) {
        SmallObject *f = memberFunction(cls, name, result, 0, {}, IRI::ST_VIRTUAL);
        Node *definition = op(IRI::N_FUN_BODY, nullptr, {nullptr, nullptr});
        definition->semantic = f;
        IRI::setObBackRef(f, definition);
        return f;
    }
    // The class's table: its own slots come first; slots are (declared in, final overrider).
    static void table(SmallObject *cls, int own, int pointerBits,
                      std::vector<std::pair<SmallObject *, SmallObject *>> slots) {
        auto *t = new (IRI::place_forever(sizeof(IRI::ClassVirtualTable))) IRI::ClassVirtualTable();
        t->first = int32_t(slots.size());
        t->second = own;
        for (const auto &s : slots)
            t->slots.push_back(IRI::VTEntry{s.first, s.second});
        layout(cls)->virtualTable = t;
        layout(cls)->vtablePointerOffset = pointerBits;
    }
    static void base(SmallObject *cls, SmallObject *b, int bits, IRI::Access access) {
        auto *e = new (IRI::place_forever(sizeof(IRI::BaseClassEntry))) IRI::BaseClassEntry{};
        e->base = b;
        e->words[0] = IRI::AttrWord(bits);
        IRI::BaseClassEntry **at = &layout(cls)->directBases;
        while (*at != nullptr)
            at = &(*at)->next;
        *at = e;
        IRI::add_base_derived(b, cls);
        IRI::BDHashElem *path = IRI::find_base_derived(b, cls);
        path->staticOffset = bits;
        path->unambiguity[0] = 1;
        path->publicAccess = access;
    }
    TypeElem *typeInfoClass() {
        SmallObject *std = IRI::ReserveObject(tree_->getRootBlock(), IRI::ObNamsp);
        std->ident = IRI::find_in_hash("std", true);
        IRI::BlockTables *scope = IRI::CreateBlockTables(std, false);
        IRI::setNamspLocals(std, scope);
        SmallObject *info = IRI::ReserveObject(scope, IRI::ObClass);
        info->ident = IRI::find_in_hash("type_info", true);
        IRI::setClassMode(info, IRI::CM_CLASS);
        IRI::InitClass(info);
        IRI::setClassType(info, IRI::createClassType(info));
        return IRI::getClassType(info);
    }
    void open(bool rtti) {
        HighCodeGenerator::Options options = noDebug();
        options.rtti = rtti;
        generator_ = std::make_unique<HighCodeGenerator>(
            tree_.get(), runChunks(), *mangler_, instGenerator_, *processor_, pragmas_, options);
    }
    std::string dump(ICI::Variable *v) {
        std::ostringstream out;
        v->dump(out);
        return out.str();
    }
    std::string name(SmallObject *o) { return generator_->mangler().mangle(o); }
    ICI::Function *function(const std::string &n) {
        for (ICI::Function *f : generator_->getCompileUnit()->getFunctions())
            if (f->getName() == n)
                return f;
        return nullptr;
    }
};

// B (a vptr and one int) has the virtual f. D derives from A (no table) at 0 and from B at one
// word, overrides f and adds g. D's own table holds g; B's part of it names D::f through a stub
// that moves this back by B's offset. With rtti each table starts with its run-time type record.
TEST_F(VirtualTablesTest, ClassInformationListsTheTablesOfEverySubObject) {
    SmallObject *a = record("A", IRI::CM_STRUCT, 32, {{"x", intT()}}, {0});
    SmallObject *b = record("B", IRI::CM_STRUCT, 64, {{"y", intT()}}, {32});
    SmallObject *d = record("D", IRI::CM_STRUCT, 128, {{"z", intT()}}, {96});
    SmallObject *bf = method(b, "f");
    SmallObject *df = method(d, "f");
    SmallObject *dg = method(d, "g");
    table(b, 1, 0, {{bf, bf}});
    base(d, a, 0, IRI::AC_PUBLIC);
    base(d, b, 32, IRI::AC_PUBLIC);
    table(d, 1, 64, {{dg, dg}, {bf, df}});
    typeInfoClass();

    open(false);
    const HighCodeGenerator::VTableOffsets *offsets = nullptr;
    ICI::Variable *info = generator_->addClassInfo(b, &offsets);
    EXPECT_EQ(info->getName(), "_" + name(b) + "__class_info");
    EXPECT_EQ(info->getSize(), 1);
    ASSERT_EQ(offsets->size(), 1u);
    EXPECT_EQ((*offsets)[0].virtualBaseOffset, -1);
    EXPECT_EQ((*offsets)[0].tableOffset, 0);
    EXPECT_EQ(generator_->addClassInfo(b, nullptr), info);

    info = generator_->addClassInfo(d, &offsets);
    std::string stub = name(df) + "__stub1";
    EXPECT_EQ(dump(info), "Variable: " + info->getName() +
                              ", WEAK, size:2, align:1, reg: 0,offset: 0,offsetHint: 0\n"
                              "\tREFERENCE, " +
                              name(dg) +
                              ", value: , 0, type: 10, memSpec: 0\n"
                              "\tREFERENCE, " +
                              stub + ", value: , 0, type: 10, memSpec: 0\n");
    ASSERT_EQ(offsets->size(), 2u);
    EXPECT_EQ((*offsets)[0].pointerOffset, 2);
    EXPECT_EQ((*offsets)[1].pointerOffset, 1);
    EXPECT_EQ((*offsets)[1].tableOffset, 1);
    ASSERT_EQ(generator_->stubs().size(), 1u);
    EXPECT_EQ(generator_->stubs()[0].function, df);
    EXPECT_EQ(generator_->stubs()[0].delta, 1);
    EXPECT_EQ(generator_->stubs()[0].virtualBase, -1);

    // The stub moves this back to D and calls D::f with its own parameters, this as moved.
    generator_->generatrStub();
    ICI::Function *generated = function(stub);
    ASSERT_NE(generated, nullptr);
    EXPECT_TRUE(generated->isStub());
    EXPECT_EQ(generated->getBind(), ICI::fbWeak);
    EXPECT_EQ(instructions(generated), "t10 m0 LDor  c3(@-1) r1 ==>  r2 { 10} {}\n"
                                       "t10 m0 LDI  c4(1) ==>  r3\n"
                                       "t10 m0 SUB  r2 r3 ==>  r4\n"
                                       "t10 m0 STor  c3(@-1) r1 r4 { 10} {}\n"
                                       "t10 m0 LDor  c3(@-1) r1 ==>  r5 { 10} {}\n"
                                       "t0 m0 JSRl  c5(" +
                                           name(df) +
                                           ") r5 ==>  r0 { 10} { 1}\n"
                                           "t0 m0 RTN  r0\n");

    open(true);
    info = generator_->addClassInfo(d, &offsets);
    EXPECT_EQ(info->getName(), "_" + name(d) + "__class_rinfo");
    EXPECT_EQ(info->getSize(), 4);
    EXPECT_EQ((*offsets)[0].tableOffset, 1);
    EXPECT_EQ((*offsets)[1].tableOffset, 3);
    std::ostringstream globals;
    generator_->getCompileUnit()->globalVarTable()->dumpAll(globals);
    std::string text = globals.str();
    // The record of B's table: its offset, D's catch and type information, then the path of
    // one entry, B, reached publicly.
    std::string rtti = info->getName() + "__rtti1";
    std::size_t at = text.find("Variable: " + rtti + ",");
    ASSERT_NE(at, std::string::npos) << text;
    EXPECT_EQ(text.substr(at, text.find("Variable:", at + 1) - at),
              "Variable: " + rtti +
                  ", WEAK, size:6, align:1, reg: 0,offset: 0,offsetHint: 0\n"
                  "\tREFERENCE, 0, value: , 1, type: 10, memSpec: 0\n"
                  "\tREFERENCE, ___class._D__catch_info, value: , 0, type: 10, memSpec: 0\n"
                  "\tREFERENCE, ___class._D__type_info, value: , 0, type: 10, memSpec: 0\n"
                  "\tREFERENCE, 0, value: , 1, type: 10, memSpec: 0\n"
                  "\tREFERENCE, ___class._B__catch_info, value: , 0, type: 10, memSpec: 0\n"
                  "\tREFERENCE, 0, value: , 0, type: 10, memSpec: 0\n");
}

// A pure virtual slot names "__pureCall", declared once; a class whose layout placed no table
// pointer cannot have its tables written.
TEST_F(VirtualTablesTest, PureSlotsCallThePureCallHandler) {
    SmallObject *b = record("B", IRI::CM_STRUCT, 64, {{"y", intT()}}, {32});
    SmallObject *f = method(b, "f");
    SmallObject *g = method(b, "g");
    IRI::setFunMembPureVirtual(f, true);
    IRI::setFunMembPureVirtual(g, true);
    table(b, 2, 0, {{f, f}, {g, g}});
    open(false);
    ICI::Variable *info = generator_->addClassInfo(b, nullptr);
    EXPECT_EQ(dump(info), "Variable: " + info->getName() +
                              ", WEAK, size:2, align:1, reg: 0,offset: 0,offsetHint: 0\n"
                              "\tREFERENCE, __pureCall, value: , 0, type: 10, memSpec: 0\n"
                              "\tREFERENCE, __pureCall, value: , 0, type: 10, memSpec: 0\n");
    std::ostringstream out;
    generator_->getCompileUnit()->dumpExternRefs(out);
    EXPECT_NE(out.str().find("__pureCall 1 0\n"), std::string::npos);
    EXPECT_EQ(out.str().find("__pureCall", out.str().find("__pureCall") + 1), std::string::npos);

    layout(b)->vtablePointerOffset = -1;
    SmallObject *c = record("C", IRI::CM_STRUCT, 64, {{"y", intT()}}, {32});
    layout(c)->virtualTable = layout(b)->virtualTable;
    EXPECT_THROW(generator_->addClassInfo(c, nullptr), SubsystemUnavailable);
}

// A pointer to a data member holds the member's offset in words plus the offset of its class in
// the named class; one to a non-virtual member function is -2, its address and the adjustment.
// The null constants of both kinds are the zero images, each made once.
TEST_F(VirtualTablesTest, MemberPointerConstantsHoldOffsetsAndAddresses) {
    SmallObject *a = record("A", IRI::CM_STRUCT, 64, {{"x", intT()}, {"y", intT()}}, {0, 32});
    SmallObject *d = record("D", IRI::CM_STRUCT, 96, {{"z", intT()}}, {0});
    base(d, a, 32, IRI::AC_PUBLIC);
    SmallObject *y = IRI::GiveObjectByNum(1, IRI::getClassLocals(a));
    SmallObject *f = method(a, "f");
    AllTTT::setStorage(f, IRI::ST_MEMBER);
    TypeElem *data = IRI::addPtrMemb(intT(), d, nullptr);
    TypeElem *code = IRI::addPtrMemb(IRI::getType(f), a, nullptr);
    open(false);
    ICI::Variable *offset = generator_->addPtrMemb(d, y, data);
    EXPECT_EQ(dump(offset), "Variable: _" + name(d) + name(y) +
                                "__ptr_memb, WEAK, size:1, align:1, reg: 0,offset: "
                                "0,offsetHint: 0\n"
                                "\tDATA, 2, type: 10, memSpec: 0\n");
    EXPECT_EQ(generator_->addPtrMemb(d, y, data), offset);
    ICI::Variable *address = generator_->addPtrMemb(a, f, code);
    EXPECT_EQ(dump(address).substr(dump(address).find('\n') + 1),
              "\tDATA, -2, type: 10, memSpec: 0\n"
              "\tREFERENCE, " +
                  name(f) +
                  ", value: , 0, type: 10, memSpec: 0\n"
                  "\tDATA, 0, type: 10, memSpec: 0\n");
    EXPECT_TRUE(generator_->functions().contains(f));
    ICI::Variable *nullData = generator_->addNullPtrMemb(data);
    EXPECT_EQ(nullData->getName(), "__NULL_data__ptr_memb");
    EXPECT_EQ(generator_->addNullPtrMemb(code)->getName(), "__NULL_fun__ptr_memb");
    EXPECT_EQ(generator_->addNullPtrMemb(data), nullData);
}

// typeid of an object of a polymorphic class reads the table pointer where the layout placed it,
// unless the object is null, and asks the run time for the dynamic type's record.
TEST_F(VirtualTablesTest, TypeidOfAPolymorphicObjectAsksTheRunTime) {
    SmallObject *b = record("B", IRI::CM_STRUCT, 64, {{"y", intT()}}, {0});
    SmallObject *f = method(b, "f");
    table(b, 1, 32, {{f, f}});
    IRI::setClassVirtFunc(b, true);
    TypeElem *info = typeInfoClass();
    open(true);
    auto generator = openFunction(*generator_, nullptr, "_t");
    SmallObject *pointer = variable("pb", IRI::addPtr(IRI::getClassType(b)));
    Node *object = op(IRI::N_UNARY_MUL, IRI::getClassType(b), {ref(pointer)});
    Node *id = op(IRI::N_TYPEIDENT, info, {object});
    id->semantic = IRI::getClassType(b);
    Result r = generator->evaluate(NodeIterator(id), FunctionGenerator::edValue);
    EXPECT_EQ(r.kind(), Result::kRegister);
    EXPECT_EQ(r.type(), 10u);
    EXPECT_EQ(instructions(generator->function),
              "t10 m0 LDor  c2(_pb) r0 ==>  r2 { 10} {}\n"
              "t10 m0 LDI  c3(0) ==>  r3\n"
              "t10 m0 CMPne  r2 r3 ==>  r4\n"
              "t0 m0 BR  c4(L2) c5(L3) r4\n"
              "t10 m0 LDor  c6(1) r2 ==>  r5 { 10} {}\n"
              "t10 m0 COPY  r5 ==>  r2\n"
              "t0 m0 JMPl  c5(L3)\n"
              "t10 m0 JSRl  c7(__typeid) r2 ==>  r6 { 10} { 1}\n");
}

} // namespace
} // namespace QOR::HCG::Testing
