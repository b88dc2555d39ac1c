// Functions defined inside functions: generated once on first use, called with the enclosing
// frame pointer, and addressed through one stub object per enclosing function, set up at its
// entry.

#include "compiler/hcg/tests/BodyFixture.h"

#include "compiler/tree/ObjectRelations.h"

namespace QOR::HCG::Testing {
namespace {

class InnerFunctionsTest : public BodyTest {
protected:
    // A function g of no parameters defined inside f, with an empty body.
    SmallObject *inner(const char *name) {
        SmallObject *g = IRI::ReserveObject(block_, IRI::ObFun);
        g->ident = IRI::find_in_hash(name, true);
        IRI::setFunType(g, IRI::addFunType(0, voidT(), nullptr, nullptr, false, false, false,
                                           IRI::LK_C, 0, IRI::RQ_NONE, nullptr));
        IRI::setFunOwner(g, fn_);
        IRI::BlockTables *own = IRI::CreateBlockTables(g, false);
        IRI::setFunLocals(g, own);
        Node *definition = op(IRI::N_FUN_BODY, nullptr, {nullptr, chain(scope(own, {}))});
        definition->semantic = g;
        IRI::setObBackRef(g, definition);
        return g;
    }
};

// f calls g and takes its address twice: g is generated once, local, and takes f's frame
// pointer as its hidden first argument and again as the filler word after it; the two
// addresses share one stub of the chip's size, set up once after f's entry with the stub's
// address, f's frame pointer and g's address.
TEST_F(InnerFunctionsTest, AnInnerFunctionIsGeneratedOnceAndAddressedThroughOneStub) {
    function("f", voidT(), {});
    SmallObject *g = inner("g");
    SmallObject *h = inner("h");
    (void)h;
    TypeElem *pointer = IRI::addPtr(IRI::getType(g));
    SmallObject *p = local("p", pointer);
    Node *call = callNode(ref(g), voidT(), {});
    body({call, assign(p, ref(g)), assign(p, ref(g))});
    EXPECT_EQ(blocks(),
              "_f:\n"
              "\"L1\"\n"
              "  -> END BLOCK:\n"
              "  t0 m0 ENTRY  ==>  r1\n"
              "  t10 m0 LDI  c5(@1) ==>  r3\n"
              "  t10 m0 ADD  r3 r1 ==>  r2\n"
              "  t10 m0 LDI  c3(L2__innerfunc__g) ==>  r4\n"
              "  t0 m0 JSRl  c6(__initInnerFunctionStub) r2 r1 r4 ==>  r0 { 10 10 10} { 1}\n"
              "  t0 m0 JSRl  c3(L2__innerfunc__g) r1 r1 ==>  r0 { 10 10} { 1}\n"
              "  t10 m0 LDI  c5(@1) ==>  r6\n"
              "  t10 m0 ADD  r6 r1 ==>  r5\n"
              "  t10 m0 STor  c4(_p) r0 r5 { 10} {}\n"
              "  t10 m0 LDI  c5(@1) ==>  r8\n"
              "  t10 m0 ADD  r8 r1 ==>  r7\n"
              "  t10 m0 STor  c4(_p) r0 r7 { 10} {}\n"
              "  t0 m0 RTN  r0\n"
              "L2__innerfunc__g:\n"
              "\"L3\"\n"
              "  -> END BLOCK:\n"
              "  t0 m0 ENTRY  ==>  r1\n"
              "  t0 m0 RTN  r0\n");
    const std::string variables = functions(noDebug());
    EXPECT_NE(variables.find("Variable: , TEMPORARY, size:6, align:2"), std::string::npos)
        << variables;
}

} // namespace
} // namespace QOR::HCG::Testing
