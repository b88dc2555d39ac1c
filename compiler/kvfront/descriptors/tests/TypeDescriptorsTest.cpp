// Run-time type descriptors: the data records written for plain types, pointers to classes and
// classes with bases, read back from the intermediate code. Classes are declared as the class
// heads declare them, their bases are copies of the base classes' records at the start of the
// class block, and each class has the layout record that the class layout makes, with its base
// lists and offsets.

#include "compiler/kvfront/descriptors/TypeDescriptors.h"
#include "compiler/kvfront/driver/IcWriter.h"
#include "compiler/kvfront/driver/XOptions.h"
#include "compiler/kvfront/driver/tests/CapturedOutput.h"
#include "compiler/kvfront/tables/tests/TablesFixture.h"

#include <deque>
#include <memory>
#include <string>

namespace {

using namespace kvfront;

// The two descriptor words after the name string: the descriptor's own label, the name's label
// and the type_info virtual table.
std::string descriptor(const std::string &nameLabel, const std::string &text,
                       const std::string &label) {
    return "&10;" + nameLabel + "\n&30;" + text + "\n&1;1;\n&10;" + label + "\n&29;" + nameLabel +
           "\n&29;__vtbl__for__9type_info\n";
}

class TypeDescriptors : public testing_tables::TablesTest {
protected:
    void SetUp() override {
        TablesTest::SetUp();
        ResetXOptions();
        ResetWriter();
        ResetTypeDescriptors();
        output = std::make_unique<testing_output::CapturedOutput>();
    }
    void TearDown() override {
        output.reset();
        ResetWriter();
        TablesTest::TearDown();
    }
    std::string written() { return output->take(); }

    // A struct at the file scope with its layout record.
    Object layoutClass(const char *name) {
        Object cls = declareClass(name, tpStruct);
        SetClassLayout(cls, &layouts.emplace_back());
        return cls;
    }
    ClassLayout &layout(Object cls) { return *static_cast<ClassLayout *>(GetClassLayout(cls)); }
    // Derives cls from base: the base entry in the class block and its node, placed at the
    // offset, at the end of the class's direct or virtual base list.
    void derive(Object cls, Object base, int32_t offset, bool isPublic, bool isVirtual = false) {
        Object entry = NewObject(getBlock(cls), 9);
        CopyObjectData(entry, base);
        setAccess(entry, isPublic ? 1 : 3);
        incObjByte36(cls);
        BaseListNode **end = isVirtual ? &layout(cls).virtualBases : &layout(cls).directBases;
        while (*end != nullptr)
            end = &(*end)->next;
        *end = &nodes.emplace_back(BaseListNode{entry, offset, isPublic, nullptr});
    }

    std::unique_ptr<testing_output::CapturedOutput> output;
    std::deque<ClassLayout> layouts;
    std::deque<BaseListNode> nodes;
};

TEST_F(TypeDescriptors, EachTypeHasOneDescriptorPerFile) {
    TypeChain integer = SimpleType(tpInt);
    EXPECT_STREQ("L2", PlainTypeDescriptor(integer));
    EXPECT_EQ(descriptor("L1", "int", "L2"), written());
    // A reference is described as what it refers to, a copy of the chain as the chain itself.
    EXPECT_STREQ("L2", TypeDescriptor(chain({tpReference, tpInt})));
    EXPECT_STREQ("L2", PlainTypeDescriptor(chain({tpInt})));
    EXPECT_EQ("", written());
    // const int is another chain.
    EXPECT_STREQ("L4", TypeDescriptor(chain({tpConst, tpInt})));
    EXPECT_EQ(descriptor("L3", "const int", "L4"), written());
    // A new file describes its types anew.
    ResetWriter();
    ResetTypeDescriptors();
    EXPECT_STREQ("L2", PlainTypeDescriptor(integer));
    EXPECT_EQ(descriptor("L1", "int", "L2"), written());
}

TEST_F(TypeDescriptors, PointersToAClassAreKeptInItsLayoutByQualifiers) {
    Object c = layoutClass("C");
    struct {
        TypeChain type;
        const char *text;
        const char **word;
    } cases[] = {
        {PointerToClassType(c, 0), "struct C*", &layout(c).pointerDescriptors[PlainPointer]},
        {chain({tpPointer, tpConst, tpStruct, word(c)}), "const struct C*",
         &layout(c).pointerDescriptors[ConstPointer]},
        {chain({tpPointer, tpVolatile, tpStruct, word(c)}), "volatile struct C*",
         &layout(c).pointerDescriptors[VolatilePointer]},
        {chain({tpPointer, tpVolatile, tpConst, tpStruct, word(c)}), "const volatile struct C*",
         &layout(c).pointerDescriptors[ConstVolatilePointer]},
        {chain({tpStruct, word(c)}), "struct C", &layout(c).typeDescriptor},
    };
    int label = 0;
    for (const auto &t : cases) {
        SCOPED_TRACE(t.text);
        std::string name = "L" + std::to_string(++label), own = "L" + std::to_string(++label);
        EXPECT_EQ(own, PlainTypeDescriptor(t.type));
        EXPECT_EQ(descriptor(name, t.text, own), written());
        ASSERT_NE(nullptr, *t.word);
        EXPECT_EQ(own, *t.word);
        EXPECT_EQ(own, PlainTypeDescriptor(t.type));
        EXPECT_EQ("", written());
    }
    EXPECT_EQ(nullptr, layout(c).classDescriptor) << "the plain descriptor is not the class's";
}

TEST_F(TypeDescriptors, AClassWritesItsBasesFirstAndThenItsBaseTables) {
    Object a = layoutClass("A");
    Object b = layoutClass("B");
    derive(b, a, 0, true);
    EXPECT_STREQ("L4", TypeDescriptor(chain({tpReference, tpStruct, word(b)})));
    // Each class: the data section, the descriptors of its bases, the two separator words, its
    // own name and descriptor, then its public bases and all its bases, each table ended.
    const std::string baseOfA = "&3;\n&1;1;\n&1;1;\n&6;1;\n&6;0;\n&1;1;\n" +
                                descriptor("L1", "struct A", "L2") + "&6;0;\n&6;1;\n&6;0;\n&6;0;\n";
    EXPECT_EQ("&3;\n&1;1;\n" + baseOfA + "&1;1;\n&6;1;\n&6;0;\n&1;1;\n" +
                  descriptor("L3", "struct B", "L4") +
                  "&29;L2\n&6;0;\n&6;0;\n&6;1;\n&29;L2\n&6;0;\n&6;0;\n&6;0;\n",
              written());
    EXPECT_STREQ("L4", layout(b).classDescriptor);
    EXPECT_STREQ("L4", ClassDescriptor(b));
    EXPECT_STREQ("L2", TypeDescriptor(chain({tpStruct, word(a)})));
    EXPECT_EQ("", written());
}

TEST_F(TypeDescriptors, BaseTablesListPublicPathsFirstAndThenEveryBase) {
    // struct D : B1, private B2, virtual V, with B1 : A and B2 : A2 placed at 32 in B2.
    Object a = layoutClass("A"), a2 = layoutClass("A2"), v = layoutClass("V");
    Object b1 = layoutClass("B1"), b2 = layoutClass("B2"), d = layoutClass("D");
    derive(b1, a, 0, true);
    derive(b2, a2, 32, true);
    derive(d, b1, 0, true);
    derive(d, b2, 64, false);
    derive(d, v, 128, true, true);
    ClassDescriptor(d);
    written();
    std::string la = layout(a).classDescriptor, la2 = layout(a2).classDescriptor;
    std::string lb1 = layout(b1).classDescriptor, lb2 = layout(b2).classDescriptor;
    std::string lv = layout(v).classDescriptor;
    BaseClassTable(layout(d).directBases, 0, BaseTableMode::PublicBases);
    BaseClassTable(layout(d).virtualBases, 0, BaseTableMode::PublicBases);
    EXPECT_EQ("&29;" + lb1 + "\n&6;0;\n&29;" + la + "\n&6;0;\n&29;" + lv + "\n&6;4;\n", written());
    BaseClassTable(layout(d).directBases, 0, BaseTableMode::AllBases);
    BaseClassTable(layout(d).virtualBases, 0, BaseTableMode::AllBases);
    EXPECT_EQ("&29;" + lb1 + "\n&6;0;\n&29;" + la + "\n&6;0;\n&29;" + lb2 + "\n&6;2;\n&29;" + la2 +
                  "\n&6;3;\n&29;" + lv + "\n&6;4;\n",
              written());
}

TEST_F(TypeDescriptors, AClassWithoutALayoutHasNoDescriptor) {
    Object incomplete = DeclareObject(FindOrAddName("I"), 9);
    EXPECT_EQ(nullptr, TypeDescriptor(chain({tpClass, word(incomplete)})));
    EXPECT_NE(std::string::npos, printed().find("NULL layout in ClassDescriptor()"));
    EXPECT_EQ("", written());
}

} // namespace
