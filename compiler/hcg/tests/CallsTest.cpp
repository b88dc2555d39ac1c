// Calls of member functions through pointers to members and through virtual tables in whole
// hand-built functions, as golden texts of their instructions.

#include "compiler/hcg/tests/BodyFixture.h"

#include "compiler/base/kernel/Unavailable.h"
#include "compiler/tree/TreeMemory.h"

namespace QOR::HCG::Testing {
namespace {

class CallsTest : public BodyTest {
protected:
    // A member function of the class with its object parameter.
    SmallObject *member(SmallObject *cls, const char *name, TypeElem *result,
                        IRI::StorageE storage = IRI::ST_MEMBER) {
        return memberFunction(cls, name, result, 0, {}, storage);
    }
};

// A call through a pointer to member function: the object pointer is adjusted by the record's
// third word, the record's first word tells a function read from the virtual table (any value
// but -2, the offset of the table's pointer in the adjusted object) from one whose address the
// record holds; both paths leave the address in one register, and the call passes the adjusted
// pointer.
TEST_F(CallsTest, ThroughAPointerToMemberFunction) {
    tree_->setDialect(2);
    SmallObject *cls = record("S", IRI::CM_STRUCT, 32, {{"m", intT()}}, {0});
    SmallObject *m = member(cls, "m", intT());
    TypeElem *pointer = IRI::addPtrMemb(IRI::getType(m), cls, nullptr);
    function("g", intT(), {{"p", IRI::addPtr(IRI::getClassType(cls))}, {"pm", pointer}});
    Node *callee = op(IRI::N_ARROW_STAR, IRI::getType(m), {ref(params_[0]), ref(params_[1])});
    body({ret(callNode(callee, intT(), {}))});
    EXPECT_EQ(blocks(), R"(_g:
"L1"
  -> "L2"
  -> "L3"
  t0 m0 ENTRY  ==>  r1
  t10 m0 LDor  c3(@-1) r1 ==>  r2 { 10} {}
  t10 m0 LDor  c4(@-2) r1 ==>  r3 { 10} {}
  t10 m0 LDor  c5(2) r3 ==>  r4 { 10} {}
  t10 m0 ADD  r2 r4 ==>  r5
  t10 m0 LDor  c6(0) r3 ==>  r6 { 10} {}
  t10 m0 LDI  c7(-2) ==>  r7
  t10 m0 CMPne  r6 r7 ==>  r8
  t0 m0 BR  c8(L2) c9(L3) r8
"L2"
  -> "L4"
  t10 m0 LDrr  r5 r6 ==>  r10 { 10 10} {}
  t10 m0 LDor  c11(1) r3 ==>  r11 { 10} {}
  t10 m0 LDrr  r10 r11 ==>  r9 { 10 10} {}
  t0 m0 JMPl  c10(L4)
"L3"
  -> "L4"
  t10 m0 LDor  c11(1) r3 ==>  r9 { 10} {}
  t0 m0 JMPl  c10(L4)
"L4"
  -> END BLOCK:
  t1 m0 JSRr  r9 r5 ==>  r12 { 10} { 1}
  t1 m0 RTN  r12
)");
}

// A virtual function called through a pointer reads the table's pointer at the offset the
// class layout placed it (bit 32: one unit), then the slot at its index times the pointer size;
// the same function qualified by its class is called by its label.
TEST_F(CallsTest, VirtualFunctionsThroughThePointerOrByTheirLabel) {
    tree_->setDialect(2);
    SmallObject *cls = record("S", IRI::CM_STRUCT, 64, {{"m", intT()}}, {0});
    IRI::ClassRepresentation *repr = IRI::GiveRepr(cls, nullptr);
    if (repr == nullptr) {
        repr =
            new (IRI::place_forever(sizeof(IRI::ClassRepresentation))) IRI::ClassRepresentation{};
        IRI::SetRepr(cls, repr);
    }
    repr->vtablePointerOffset = 32;
    SmallObject *v = member(cls, "v", intT(), IRI::ST_VIRTUAL);
    IRI::setFunMembIndexVT(v, 2);
    function("g", intT(), {{"p", IRI::addPtr(IRI::getClassType(cls))}});
    Node *virtualCall = callNode(ref(v), intT(), {});
    virtualCall->semantic = ref(params_[0]);
    Node *qualified = op(IRI::N_QUAL_NAME, IRI::getType(v), {num("0"), num("0"), num("0")});
    static_cast<Node *>(NodeIterator(qualified).second())->semantic = cls;
    static_cast<Node *>(NodeIterator(qualified).third())->semantic = v;
    Node *direct = callNode(qualified, intT(), {});
    direct->semantic = ref(params_[0]);
    // The right operand comes first.
    body({ret(op(IRI::N_PLUS, intT(), {virtualCall, direct}))});
    EXPECT_EQ(blocks(), R"(_g:
"L1"
  -> END BLOCK:
  t0 m0 ENTRY  ==>  r1
  t10 m0 LDor  c3(@-1) r1 ==>  r2 { 10} {}
  t1 m0 JSRl  c4(_v) r2 ==>  r3 { 10} { 1}
  t10 m0 LDor  c3(@-1) r1 ==>  r4 { 10} {}
  t10 m0 LDor  c5(1) r4 ==>  r5 { 10} {}
  t10 m0 LDor  c6(2) r5 ==>  r6 { 10} {}
  t1 m0 JSRr  r6 r4 ==>  r7 { 10} { 1}
  t1 m0 ADD  r7 r3 ==>  r8
  t1 m0 RTN  r8
)");

    // A virtual function defined inline is expanded where it is called by its label, never at
    // a call through the table, which calls whichever overrider the table holds.
    fn_ = v;
    block_ = IRI::getBlock(v);
    body({ret(num("7"))});
    AllTTT::setInline(v, true);
    HighCodeGenerator::Options options = noDebug();
    options.inlineMode = 3;
    std::string dump = blocks(options);
    std::string g = dump.substr(0, dump.find("\n_v:"));
    EXPECT_EQ(g, R"(_g:
"L1"
  -> "L2"
  t0 m0 ENTRY  ==>  r1
  t10 m0 LDor  c3(@-1) r1 ==>  r2 { 10} {}
  t10 m0 STor  c6(@1) r1 r2 { 10} {}
  t1 m0 LDI  c7(7) ==>  r4
  t1 m0 COPY  r4 ==>  r3
  t0 m0 JMPl  c5(L2)
"L2"
  -> END BLOCK:
  t10 m0 LDor  c3(@-1) r1 ==>  r5 { 10} {}
  t10 m0 LDor  c8(1) r5 ==>  r6 { 10} {}
  t10 m0 LDor  c9(2) r6 ==>  r7 { 10} {}
  t1 m0 JSRr  r7 r5 ==>  r8 { 10} { 1}
  t1 m0 ADD  r8 r3 ==>  r9
  t1 m0 RTN  r9
)");

    // An explicit call of a virtual destructor goes through the table too and passes the
    // complete-object flag 1, so that the destructor frees nothing (delete passes 3).
    SmallObject *d = memberFunction(cls, "~S", fund(IRI::TP_VOID), 2, {}, IRI::ST_VIRTUAL);
    IRI::setFunMembIndexVT(d, 1);
    function("h", fund(IRI::TP_VOID), {{"p", IRI::addPtr(IRI::getClassType(cls))}});
    Node *destroy = callNode(ref(d), fund(IRI::TP_VOID), {});
    destroy->semantic = ref(params_[0]);
    body({destroy});
    dump = blocks(noDebug());
    std::string h = dump.substr(dump.find("_h:"));
    EXPECT_EQ(h.substr(0, h.find("_v:")), R"(_h:
"L2"
  -> END BLOCK:
  t0 m0 ENTRY  ==>  r1
  t10 m0 LDor  c3(@-1) r1 ==>  r2 { 10} {}
  t10 m0 LDor  c4(1) r2 ==>  r3 { 10} {}
  t10 m0 LDor  c4(1) r3 ==>  r4 { 10} {}
  t2 m0 LDI  c4(1) ==>  r5
  t0 m0 JSRr  r4 r2 r5 ==>  r0 { 10 2} { 1}
  t0 m0 RTN  r0
)");

    // Without a placed pointer the call cannot be made.
    repr->vtablePointerOffset = -1;
    EXPECT_THROW(blocks(), SubsystemUnavailable);
}

} // namespace
} // namespace QOR::HCG::Testing
