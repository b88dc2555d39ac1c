// Objects of classes with constructors and destructors in whole functions: locals destroyed
// where their scope ends or is left, temporaries destroyed at the end of their full expression
// (guarded when made on one path only), constructors of complete objects, bases and members,
// and the return of a class, as golden texts of the instructions made for hand-built trees.

#include "compiler/hcg/tests/BodyFixture.h"
#include "compiler/hcg/tests/FunctionFixture.h"

#include "compiler/base/kernel/Unavailable.h"
#include "compiler/hcg/FunctionGenerator.h"
#include "compiler/tree/BaseDerived.h"
#include "compiler/tree/BlockTables.h"
#include "compiler/tree/NodeOps.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TreeMemory.h"

#include <sstream>

namespace QOR::HCG::Testing {
namespace {

class ConstructionTest : public BodyTest {
protected:
    // A class T of one int with a constructor T() and a destructor ~T().
    void SetUp() override {
        BodyTest::SetUp();
        cls_ = record("T", IRI::CM_STRUCT, 32, {{"m", intT()}}, {0});
        type_ = IRI::getClassType(cls_);
        ctor_ = member(cls_, "T", 1, {});
        dtor_ = member(cls_, "~T", 2, {});
        IRI::setClassDtor(cls_, true);
    }
    // A member function of the class with its object parameter.
    SmallObject *member(SmallObject *cls, const char *name, int ctorDtor,
                        std::vector<IRI::Btype> parameters,
                        IRI::StorageE storage = IRI::ST_MEMBER) {
        return memberFunction(cls, name, voidT(), ctorDtor, std::move(parameters), storage);
    }
    // An automatic variable of a scope, owned as the scope's objects are.
    SmallObject *localIn(IRI::BlockTables *block, const char *name, TypeElem *type) {
        SmallObject *o = IRI::ReserveObject(block, IRI::ObVar);
        o->ident = IRI::find_in_hash(name, true);
        IRI::setVarType(o, type);
        IRI::setVarStorage(o, IRI::ST_AUTO);
        IRI::setVarOwner(o, IRI::GetOwner(block));
        return o;
    }
    // The definition of a local built by a constructor.
    Node *constructed(SmallObject *object, SmallObject *constructor, Node *init = nullptr) {
        Node *n = datum(object, init);
        n->reserve = constructor;
        return n;
    }
    // A call of a constructor without an object: a temporary of its class.
    Node *temporary(SmallObject *constructor, std::initializer_list<Node *> arguments) {
        return callNode(ref(constructor), IRI::getClassType(IRI::getFunMembOwner(constructor)),
                        arguments);
    }

    // A direct non-virtual base, or a virtual base, at an offset in bits.
    static IRI::BaseClassEntry *entry(SmallObject *base, int bits) {
        auto *e = new (IRI::place_forever(sizeof(IRI::BaseClassEntry))) IRI::BaseClassEntry{};
        e->base = base;
        e->words[0] = IRI::AttrWord(bits);
        return e;
    }
    static void directBase(SmallObject *cls, SmallObject *base, int bits) {
        layout(cls)->directBases = entry(base, bits);
        derivedAt(cls, base, bits);
    }
    static void virtualBase(SmallObject *cls, SmallObject *base, int bits) {
        layout(cls)->virtualBases = entry(base, bits);
        derivedAt(cls, base, bits);
    }
    static void derivedAt(SmallObject *cls, SmallObject *base, int bits) {
        IRI::add_base_derived(base, cls);
        IRI::find_base_derived(base, cls)->staticOffset = bits;
    }
    // A free function with C++ linkage.
    SmallObject *freeFunction(const char *name, TypeElem *result,
                              std::vector<IRI::Btype> parameters) {
        return HcgTest::freeFunction(name, result, std::move(parameters), false, IRI::LK_CPP);
    }
    Node *call(SmallObject *function, std::initializer_list<Node *> arguments) {
        return callNode(ref(function), IRI::getRetType(IRI::getType(function)), arguments);
    }
    // An item of an initialiser or release list: its target, the function that makes or
    // destroys it (or none), and the arguments.
    Node *item(SmallObject *target, SmallObject *with, std::initializer_list<Node *> args) {
        Node *n = op(IRI::N_LIST, nullptr, args);
        n->semantic = target;
        n->reserve = with;
        return n;
    }

    // The definition of a member function with an empty body and its initialiser or release
    // list, appended to the unit's top level.
    Node *defineMember(SmallObject *f, Node *list) {
        fn_ = f;
        block_ = IRI::getBlock(f);
        Node *definition = op(IRI::N_FUN_BODY, nullptr, {list, chain(scope(block_, {}))});
        definition->semantic = f;
        IRI::setObBackRef(f, definition);
        return top(definition);
    }

    // Without exception tables, which the run-time features bring.
    static HighCodeGenerator::Options noExceptions() {
        HighCodeGenerator::Options options = noDebug();
        options.exceptions = false;
        return options;
    }

    SmallObject *cls_ = nullptr;
    TypeElem *type_ = nullptr;
    SmallObject *ctor_ = nullptr;
    SmallObject *dtor_ = nullptr;
};

// Each scope destroys its objects where it ends; a break out of two scopes destroys the inner
// scope's object, then the outer one's, before it jumps.
TEST_F(ConstructionTest, DestructorsAtScopeEndAndOnBreak) {
    function("f", voidT(), {{"a", intT()}});
    SmallObject *a = params_[0];
    IRI::BlockTables *loop = nested(block_);
    IRI::BlockTables *inner = nested(loop);
    SmallObject *x = localIn(loop, "x", type_);
    SmallObject *y = localIn(inner, "y", type_);
    std::vector<Node *> innerScope =
        scope(inner, {datum(y), statement(IRI::N_IF, {ref(a), statement(IRI::N_BREAK, {})})});
    std::vector<Node *> loopScope = scope(loop, {constructed(x, ctor_)});
    loopScope.insert(loopScope.end() - 1, innerScope.begin(), innerScope.end());
    body({statement(IRI::N_WHILE, {ref(a), chain(loopScope)})});
    EXPECT_EQ(blocks(noExceptions()), R"(_f:
"L1"
  -> "L2"
  t0 m0 ENTRY  ==>  r1
  t0 m0 JMPl  c4(L2)
"L2"
  -> "L3"
  -> "L4"
  t1 m0 LDor  c3(@-1) r1 ==>  r2 { 10} {}
  t1 m0 LDI  c7(0) ==>  r3
  t1 m0 CMPne  r2 r3 ==>  r4
  t0 m0 BR  c5(L3) c6(L4) r4
"L3"
  -> "L5"
  -> "L6"
  t10 m0 LDI  c8(@1) ==>  r6
  t10 m0 ADD  r6 r1 ==>  r5
  t0 m0 JSRl  c9(_T) r5 ==>  r0 { 10} { 1}
  t10 m0 LDI  c10(@2) ==>  r8
  t10 m0 ADD  r8 r1 ==>  r7
  t1 m0 LDor  c3(@-1) r1 ==>  r9 { 10} {}
  t1 m0 LDI  c7(0) ==>  r10
  t1 m0 CMPne  r9 r10 ==>  r11
  t0 m0 BR  c11(L5) c12(L6) r11
"L4"
  -> END BLOCK:
  t0 m0 RTN  r0
"L5"
  -> "L4"
  t10 m0 LDI  c10(@2) ==>  r13
  t10 m0 ADD  r13 r1 ==>  r12
  t0 m0 JSRl  c13(_.aT) r12 ==>  r0 { 10} { 1}
  t10 m0 LDI  c8(@1) ==>  r15
  t10 m0 ADD  r15 r1 ==>  r14
  t0 m0 JSRl  c13(_.aT) r14 ==>  r0 { 10} { 1}
  t0 m0 JMPl  c6(L4)
"L6"
  -> "L2"
  t10 m0 LDI  c10(@2) ==>  r17
  t10 m0 ADD  r17 r1 ==>  r16
  t0 m0 JSRl  c13(_.aT) r16 ==>  r0 { 10} { 1}
  t10 m0 LDI  c8(@1) ==>  r19
  t10 m0 ADD  r19 r1 ==>  r18
  t0 m0 JSRl  c13(_.aT) r18 ==>  r0 { 10} { 1}
  t0 m0 JMPl  c4(L2)
)");
}

// Value-initialisation zero-fills the object; a trivial implicit constructor is then not
// called, another one is.
TEST_F(ConstructionTest, ValueInitialisedObjects) {
    IRI::setClassNonEmpty(cls_, true);
    IRI::setFunMembImplicit(ctor_, true);
    SmallObject *plain = record("P", IRI::CM_STRUCT, 64, {{"a", intT()}, {"b", intT()}}, {0, 32});
    IRI::setClassNonEmpty(plain, true);
    SmallObject *trivial = member(plain, "P", 1, {});
    IRI::setFunMembImplicit(trivial, true);
    IRI::setFunMembTrivial(trivial, true);
    function("f", voidT(), {});
    SmallObject *p = local("p", IRI::getClassType(plain));
    SmallObject *t = local("t", type_);
    IRI::setVarInitMode(p, IRI::InitializerTag(1));
    IRI::setVarInitMode(t, IRI::InitializerTag(1));
    body({constructed(p, trivial), constructed(t, ctor_)});
    EXPECT_EQ(blocks(noExceptions()), R"(_f:
"L1"
  -> END BLOCK:
  t0 m0 ENTRY  ==>  r1
  t10 m0 LDI  c3(@1) ==>  r3
  t10 m0 ADD  r3 r1 ==>  r2
  t0 m0 MZERO  c4(2) r2
  t10 m0 LDI  c5(@2) ==>  r5
  t10 m0 ADD  r5 r1 ==>  r4
  t0 m0 MZERO  c6(1) r4
  t0 m0 JSRl  c7(_T) r4 ==>  r0 { 10} { 1}
  t10 m0 LDI  c5(@2) ==>  r7
  t10 m0 ADD  r7 r1 ==>  r6
  t0 m0 JSRl  c8(_.aT) r6 ==>  r0 { 10} { 1}
  t0 m0 RTN  r0
)");
}

// The constructor and the destructor of a class with a virtual base take the flag after the
// object: 1 for a complete object; the written arguments follow.
TEST_F(ConstructionTest, ConstructorAndDestructorOfAClassWithAVirtualBase) {
    SmallObject *base = record("V", IRI::CM_STRUCT, 32, {{"v", intT()}}, {0});
    SmallObject *derived = record("D", IRI::CM_STRUCT, 64, {{"d", intT()}}, {0});
    virtualBase(derived, base, 32);
    SmallObject *constructor = member(derived, "D", 1, {intT()});
    member(derived, "~D", 2, {});
    IRI::setClassDtor(derived, true);
    function("f", voidT(), {});
    SmallObject *d = local("d", IRI::getClassType(derived));
    body({constructed(d, constructor, num("5"))});
    EXPECT_EQ(blocks(noExceptions()), R"(_f:
"L1"
  -> END BLOCK:
  t0 m0 ENTRY  ==>  r1
  t10 m0 LDI  c3(@1) ==>  r3
  t10 m0 ADD  r3 r1 ==>  r2
  t2 m0 LDI  c4(1) ==>  r4
  t1 m0 LDI  c5(5) ==>  r5
  t0 m0 JSRl  c6(_D) r2 r4 r5 ==>  r0 { 10 2 1} { 1}
  t10 m0 LDI  c3(@1) ==>  r7
  t10 m0 ADD  r7 r1 ==>  r6
  t2 m0 LDI  c4(1) ==>  r8
  t0 m0 JSRl  c7(_.aD) r6 r8 ==>  r0 { 10 2} { 1}
  t0 m0 RTN  r0
)");
}

// A constructor's initialiser list builds its base, then its members in order; the destructor
// releases them where its body ends, from the last back.
TEST_F(ConstructionTest, InitialiserAndReleaseLists) {
    SmallObject *base = record("B", IRI::CM_STRUCT, 32, {{"b", intT()}}, {0});
    SmallObject *baseCtor = member(base, "B", 1, {intT()});
    SmallObject *baseDtor = member(base, "~B", 2, {});
    IRI::setClassDtor(base, true);
    SmallObject *derived = record("D", IRI::CM_STRUCT, 96, {{"m", intT()}, {"t", type_}}, {32, 64});
    directBase(derived, base, 0);
    IRI::BlockTables *members = IRI::getClassLocals(derived);
    SmallObject *m = IRI::GiveObjectByNum(0, members);
    SmallObject *t = IRI::GiveObjectByNum(1, members);
    SmallObject *constructor = member(derived, "D", 1, {intT()});
    SmallObject *destructor = member(derived, "~D", 2, {});
    IRI::setClassDtor(derived, true);
    SmallObject *v = IRI::GiveObjectByNum(1, IRI::getBlock(constructor));
    Node *inits =
        op(IRI::N_LIST, nullptr,
           {item(base, baseCtor, {ref(v)}), item(m, nullptr, {ref(v)}), item(t, ctor_, {})});
    defineMember(constructor, inits);
    Node *releases = op(IRI::N_LIST, nullptr, {item(base, baseDtor, {}), item(t, dtor_, {})});
    defineMember(destructor, releases);
    EXPECT_EQ(blocks(noExceptions()), R"(_D:
"L1"
  -> END BLOCK:
  t0 m0 ENTRY  ==>  r1
  t10 m0 LDor  c3(@-1) r1 ==>  r2 { 10} {}
  t1 m0 LDor  c4(@-2) r1 ==>  r3 { 10} {}
  t0 m0 JSRl  c5(_B) r2 r3 ==>  r0 { 10 1} { 1}
  t1 m0 LDor  c4(@-2) r1 ==>  r4 { 10} {}
  t1 m0 STor  c6(1) r2 r4 { 10} {}
  t10 m0 LDI  c7(2) ==>  r6
  t10 m0 ADD  r6 r2 ==>  r5
  t0 m0 JSRl  c8(_T) r5 ==>  r0 { 10} { 1}
  t0 m0 RTN  r0
_.aD:
"L2"
  -> END BLOCK:
  t0 m0 ENTRY  ==>  r1
  t10 m0 LDor  c3(@-1) r1 ==>  r2 { 10} {}
  t10 m0 LDI  c4(2) ==>  r4
  t10 m0 ADD  r4 r2 ==>  r3
  t0 m0 JSRl  c5(_.aT) r3 ==>  r0 { 10} { 1}
  t0 m0 JSRl  c6(_.aB) r2 ==>  r0 { 10} { 1}
  t0 m0 RTN  r0
)");
}

// A temporary made on one path only is destroyed only when its flag says it was made; the flag
// is cleared before the full expression starts. With exception tables the flag is the object
// field of the temporary's entry in the full expression's table.
TEST_F(ConstructionTest, ATemporaryMadeOnOnePath) {
    SmallObject *f = freeFunction("f", intT(), {IRI::addRef(type_)});
    function("g", voidT(), {{"a", intT()}});
    body({op(IRI::N_LOG_AND, intT(), {ref(params_[0]), call(f, {temporary(ctor_, {})})})});
    EXPECT_EQ(blocks(noExceptions()), R"(_g:
"L1"
  -> "L5"
  -> "L3"
  t0 m0 ENTRY  ==>  r1
  t2 m0 LDI  c8(0) ==>  r22
  t2 m0 STor  c12(@2) r1 r22 { 10} {}
  t1 m0 LDor  c3(@-1) r1 ==>  r2 { 10} {}
  t1 m0 LDI  c8(0) ==>  r3
  t1 m0 CMPne  r2 r3 ==>  r4
  t0 m0 BR  c7(L5) c5(L3) r4
"L2"
  -> "L4"
  t1 m0 LDI  c13(1) ==>  r15
  t0 m0 JMPl  c6(L4)
"L3"
  -> "L4"
  t1 m0 LDI  c8(0) ==>  r15
  t0 m0 JMPl  c6(L4)
"L4"
  -> "L6"
  -> "L7"
  t2 m0 LDor  c12(@2) r1 ==>  r16 { 10} {}
  t1 m0 CONV  r16 ==>  r17 { 2 0} {}
  t1 m0 LDI  c8(0) ==>  r18
  t1 m0 CMPne  r17 r18 ==>  r19
  t0 m0 BR  c14(L6) c15(L7) r19
"L5"
  -> "L2"
  -> "L3"
  t10 m0 LDI  c11(@1) ==>  r6
  t10 m0 ADD  r6 r1 ==>  r5
  t0 m0 JSRl  c10(_T) r5 ==>  r0 { 10} { 1}
  t10 m0 LDI  c11(@1) ==>  r8
  t10 m0 ADD  r8 r1 ==>  r7
  t2 m0 LDI  c13(1) ==>  r9
  t2 m0 STor  c12(@2) r1 r9 { 10} {}
  t10 m0 LDI  c11(@1) ==>  r11
  t10 m0 ADD  r11 r1 ==>  r10
  t1 m0 JSRl  c9(_f) r10 ==>  r12 { 10} { 1}
  t1 m0 LDI  c8(0) ==>  r13
  t1 m0 CMPne  r12 r13 ==>  r14
  t0 m0 BR  c4(L2) c5(L3) r14
"L6"
  -> "L7"
  t10 m0 LDI  c11(@1) ==>  r21
  t10 m0 ADD  r21 r1 ==>  r20
  t0 m0 JSRl  c16(_.aT) r20 ==>  r0 { 10} { 1}
  t0 m0 JMPl  c15(L7)
"L7"
  -> END BLOCK:
  t0 m0 RTN  r0
)");
    // With exception tables: the table of one entry is linked in and the entry's object field
    // cleared before the full expression; the registration fills the entry, the test reads
    // it, and the table is unlinked at the end.
    EXPECT_NE(functions().find("Variable: __objectTable, TEMPORARY, size:4,"), std::string::npos);
    EXPECT_EQ(blocks(), R"(_g:
"L1"
  -> "L5"
  -> "L3"
  t0 m0 ENTRY  ==>  r1
  t2 m0 LDI  c8(0) ==>  r25
  t2 m0 STor  c12(@2) r1 r25 { 10} {}
  t10 m0 LDor  c22(__curObjectTable) r0 ==>  r26 { 10} {}
  t10 m0 STor  c21(@2 + 1) r1 r26 { 10} {}
  t10 m0 LDI  c12(@2) ==>  r28
  t10 m0 ADD  r28 r1 ==>  r27
  t10 m0 STor  c22(__curObjectTable) r0 r27 { 10} {}
  t10 m0 LDI  c8(0) ==>  r29
  t10 m0 STor  c14(@2 + 2) r1 r29 { 10} {}
  t1 m0 LDor  c3(@-1) r1 ==>  r2 { 10} {}
  t1 m0 LDI  c8(0) ==>  r3
  t1 m0 CMPne  r2 r3 ==>  r4
  t0 m0 BR  c7(L5) c5(L3) r4
"L2"
  -> "L4"
  t1 m0 LDI  c18(1) ==>  r16
  t0 m0 JMPl  c6(L4)
"L3"
  -> "L4"
  t1 m0 LDI  c8(0) ==>  r16
  t0 m0 JMPl  c6(L4)
"L4"
  -> "L6"
  -> "L7"
  t10 m0 LDor  c14(@2 + 2) r1 ==>  r17 { 10} {}
  t1 m0 CONV  r17 ==>  r18 { 10 0} {}
  t1 m0 LDI  c8(0) ==>  r19
  t1 m0 CMPne  r18 r19 ==>  r20
  t0 m0 BR  c19(L6) c20(L7) r20
"L5"
  -> "L2"
  -> "L3"
  t10 m0 LDI  c11(@1) ==>  r6
  t10 m0 ADD  r6 r1 ==>  r5
  t0 m0 JSRl  c10(_T) r5 ==>  r0 { 10} { 1}
  t10 m0 LDI  c11(@1) ==>  r8
  t10 m0 ADD  r8 r1 ==>  r7
  t10 m0 STor  c14(@2 + 2) r1 r7 { 10} {}
  t10 m0 LDI  c15(_.aT) ==>  r9
  t10 m0 STor  c17(@2 + 3) r1 r9 { 10} {}
  t2 m0 LDI  c18(1) ==>  r10
  t2 m0 STor  c12(@2) r1 r10 { 10} {}
  t10 m0 LDI  c11(@1) ==>  r12
  t10 m0 ADD  r12 r1 ==>  r11
  t1 m0 JSRl  c9(_f) r11 ==>  r13 { 10} { 1}
  t1 m0 LDI  c8(0) ==>  r14
  t1 m0 CMPne  r13 r14 ==>  r15
  t0 m0 BR  c4(L2) c5(L3) r15
"L6"
  -> "L7"
  t10 m0 LDI  c11(@1) ==>  r22
  t10 m0 ADD  r22 r1 ==>  r21
  t2 m0 LDI  c8(0) ==>  r23
  t2 m0 STor  c12(@2) r1 r23 { 10} {}
  t0 m0 JSRl  c15(_.aT) r21 ==>  r0 { 10} { 1}
  t0 m0 JMPl  c20(L7)
"L7"
  -> END BLOCK:
  t10 m0 LDor  c21(@2 + 1) r1 ==>  r24 { 10} {}
  t10 m0 STor  c22(__curObjectTable) r0 r24 { 10} {}
  t0 m0 RTN  r0
)");
}

// Temporaries are destroyed at the end of their full expression, the later one first; a class
// argument's copy is destroyed right after its call.
TEST_F(ConstructionTest, TemporariesAndArgumentCopies) {
    SmallObject *copy = member(cls_, "T", 1, {IRI::addRef(type_)});
    SmallObject *f = freeFunction("f", intT(), {IRI::addRef(type_)});
    SmallObject *g = freeFunction("g", intT(), {type_});
    function("h", voidT(), {});
    SmallObject *x = local("x", type_);
    Node *byValue = call(g, {ref(x)});
    byValue->right->right->reserve = copy;
    body({datum(x),
          op(IRI::N_PLUS, intT(),
             {call(f, {temporary(ctor_, {})}), call(f, {temporary(ctor_, {})})}),
          byValue});
    EXPECT_EQ(blocks(noExceptions()), R"(_h:
"L1"
  -> END BLOCK:
  t0 m0 ENTRY  ==>  r1
  t10 m0 LDI  c3(@1) ==>  r3
  t10 m0 ADD  r3 r1 ==>  r2
  t10 m0 LDI  c6(@2) ==>  r5
  t10 m0 ADD  r5 r1 ==>  r4
  t0 m0 JSRl  c5(_T) r4 ==>  r0 { 10} { 1}
  t10 m0 LDI  c6(@2) ==>  r7
  t10 m0 ADD  r7 r1 ==>  r6
  t10 m0 LDI  c6(@2) ==>  r9
  t10 m0 ADD  r9 r1 ==>  r8
  t1 m0 JSRl  c4(_f) r8 ==>  r10 { 10} { 1}
  t10 m0 LDI  c7(@3) ==>  r12
  t10 m0 ADD  r12 r1 ==>  r11
  t0 m0 JSRl  c5(_T) r11 ==>  r0 { 10} { 1}
  t10 m0 LDI  c7(@3) ==>  r14
  t10 m0 ADD  r14 r1 ==>  r13
  t10 m0 LDI  c7(@3) ==>  r16
  t10 m0 ADD  r16 r1 ==>  r15
  t1 m0 JSRl  c4(_f) r15 ==>  r17 { 10} { 1}
  t1 m0 ADD  r17 r10 ==>  r18
  t10 m0 LDI  c7(@3) ==>  r20
  t10 m0 ADD  r20 r1 ==>  r19
  t0 m0 JSRl  c8(_.aT) r19 ==>  r0 { 10} { 1}
  t10 m0 LDI  c6(@2) ==>  r22
  t10 m0 ADD  r22 r1 ==>  r21
  t0 m0 JSRl  c8(_.aT) r21 ==>  r0 { 10} { 1}
  t10 m0 LDI  c3(@1) ==>  r24
  t10 m0 ADD  r24 r1 ==>  r23
  t10 m0 LDI  c10(@4) ==>  r26
  t10 m0 ADD  r26 r1 ==>  r25
  t0 m0 JSRl  c5(_T) r25 r23 ==>  r0 { 10 10} { 1}
  t1 m0 JSRl  c9(_g) r25 ==>  r27 { 10} { 1}
  t10 m0 LDI  c10(@4) ==>  r29
  t10 m0 ADD  r29 r1 ==>  r28
  t0 m0 JSRl  c8(_.aT) r28 ==>  r0 { 10} { 1}
  t10 m0 LDI  c3(@1) ==>  r31
  t10 m0 ADD  r31 r1 ==>  r30
  t0 m0 JSRl  c8(_.aT) r30 ==>  r0 { 10} { 1}
  t0 m0 RTN  r0
)");
}

// With exception tables, temporaries take the entries of their full expression's table in the
// order they are registered and release them in reverse; an argument copy is entered once it is
// made and released right after its call. A copy made while a temporary waits for its
// constructor, or before a call's class result exists, takes the entry above the registered
// objects only: the count the run time reads never covers an object not yet built.
TEST_F(ConstructionTest, ObjectTableEntriesOfTemporariesAndArgumentCopies) {
    SmallObject *copy = member(cls_, "T", 1, {IRI::addRef(type_)});
    SmallObject *fromInt = member(cls_, "T", 1, {intT()});
    SmallObject *f = freeFunction("f", intT(), {IRI::addRef(type_)});
    SmallObject *g = freeFunction("g", intT(), {type_});
    SmallObject *make = freeFunction("make", type_, {type_});
    function("h", voidT(), {});
    SmallObject *x = local("x", type_);
    auto byValue = [&](SmallObject *callee) {
        Node *n = call(callee, {ref(x)});
        n->right->right->reserve = copy;
        return n;
    };
    body({datum(x),
          op(IRI::N_PLUS, intT(),
             {call(f, {temporary(ctor_, {})}), call(f, {temporary(ctor_, {})})}),
          call(f, {temporary(fromInt, {byValue(g)})}), call(f, {byValue(make)})});
    EXPECT_EQ(blocks(), R"(_h:
"L1"
  -> END BLOCK:
  t0 m0 ENTRY  ==>  r1
  t2 m0 LDI  c4(0) ==>  r2
  t2 m0 STor  c3(@1) r1 r2 { 10} {}
  t10 m0 LDor  c5(__curObjectTable) r0 ==>  r3 { 10} {}
  t10 m0 STor  c7(@1 + 1) r1 r3 { 10} {}
  t10 m0 LDI  c3(@1) ==>  r5
  t10 m0 ADD  r5 r1 ==>  r4
  t10 m0 STor  c5(__curObjectTable) r0 r4 { 10} {}
  t10 m0 LDI  c8(@2) ==>  r7
  t10 m0 ADD  r7 r1 ==>  r6
  t10 m0 STor  c10(@1 + 2) r1 r6 { 10} {}
  t10 m0 LDI  c11(_.aT) ==>  r8
  t10 m0 STor  c13(@1 + 3) r1 r8 { 10} {}
  t2 m0 LDI  c6(1) ==>  r9
  t2 m0 STor  c3(@1) r1 r9 { 10} {}
  t2 m0 LDI  c4(0) ==>  r36
  t2 m0 STor  c17(@4) r1 r36 { 10} {}
  t10 m0 LDor  c5(__curObjectTable) r0 ==>  r37 { 10} {}
  t10 m0 STor  c25(@4 + 1) r1 r37 { 10} {}
  t10 m0 LDI  c17(@4) ==>  r39
  t10 m0 ADD  r39 r1 ==>  r38
  t10 m0 STor  c5(__curObjectTable) r0 r38 { 10} {}
  t10 m0 LDI  c16(@3) ==>  r11
  t10 m0 ADD  r11 r1 ==>  r10
  t0 m0 JSRl  c15(_T) r10 ==>  r0 { 10} { 1}
  t10 m0 LDI  c16(@3) ==>  r13
  t10 m0 ADD  r13 r1 ==>  r12
  t10 m0 STor  c18(@4 + 2) r1 r12 { 10} {}
  t10 m0 LDI  c11(_.aT) ==>  r14
  t10 m0 STor  c19(@4 + 3) r1 r14 { 10} {}
  t2 m0 LDI  c6(1) ==>  r15
  t2 m0 STor  c17(@4) r1 r15 { 10} {}
  t10 m0 LDI  c16(@3) ==>  r17
  t10 m0 ADD  r17 r1 ==>  r16
  t1 m0 JSRl  c14(_f) r16 ==>  r18 { 10} { 1}
  t10 m0 LDI  c20(@5) ==>  r20
  t10 m0 ADD  r20 r1 ==>  r19
  t0 m0 JSRl  c15(_T) r19 ==>  r0 { 10} { 1}
  t10 m0 LDI  c20(@5) ==>  r22
  t10 m0 ADD  r22 r1 ==>  r21
  t10 m0 STor  c22(@4 + 4) r1 r21 { 10} {}
  t10 m0 LDI  c11(_.aT) ==>  r23
  t10 m0 STor  c24(@4 + 5) r1 r23 { 10} {}
  t2 m0 LDI  c9(2) ==>  r24
  t2 m0 STor  c17(@4) r1 r24 { 10} {}
  t10 m0 LDI  c20(@5) ==>  r26
  t10 m0 ADD  r26 r1 ==>  r25
  t1 m0 JSRl  c14(_f) r25 ==>  r27 { 10} { 1}
  t1 m0 ADD  r27 r18 ==>  r28
  t10 m0 LDI  c20(@5) ==>  r30
  t10 m0 ADD  r30 r1 ==>  r29
  t2 m0 LDI  c6(1) ==>  r31
  t2 m0 STor  c17(@4) r1 r31 { 10} {}
  t0 m0 JSRl  c11(_.aT) r29 ==>  r0 { 10} { 1}
  t10 m0 LDI  c16(@3) ==>  r33
  t10 m0 ADD  r33 r1 ==>  r32
  t2 m0 LDI  c4(0) ==>  r34
  t2 m0 STor  c17(@4) r1 r34 { 10} {}
  t0 m0 JSRl  c11(_.aT) r32 ==>  r0 { 10} { 1}
  t10 m0 LDor  c25(@4 + 1) r1 ==>  r35 { 10} {}
  t10 m0 STor  c5(__curObjectTable) r0 r35 { 10} {}
  t2 m0 LDI  c4(0) ==>  r63
  t2 m0 STor  c27(@7) r1 r63 { 10} {}
  t10 m0 LDor  c5(__curObjectTable) r0 ==>  r64 { 10} {}
  t10 m0 STor  c32(@7 + 1) r1 r64 { 10} {}
  t10 m0 LDI  c27(@7) ==>  r66
  t10 m0 ADD  r66 r1 ==>  r65
  t10 m0 STor  c5(__curObjectTable) r0 r65 { 10} {}
  t10 m0 LDI  c26(@6) ==>  r41
  t10 m0 ADD  r41 r1 ==>  r40
  t10 m0 LDI  c8(@2) ==>  r43
  t10 m0 ADD  r43 r1 ==>  r42
  t10 m0 LDI  c29(@8) ==>  r45
  t10 m0 ADD  r45 r1 ==>  r44
  t0 m0 JSRl  c15(_T) r44 r42 ==>  r0 { 10 10} { 1}
  t10 m0 STor  c30(@7 + 2) r1 r44 { 10} {}
  t10 m0 LDI  c11(_.aT) ==>  r46
  t10 m0 STor  c31(@7 + 3) r1 r46 { 10} {}
  t2 m0 LDI  c6(1) ==>  r47
  t2 m0 STor  c27(@7) r1 r47 { 10} {}
  t1 m0 JSRl  c28(_g) r44 ==>  r48 { 10} { 1}
  t2 m0 LDI  c4(0) ==>  r49
  t2 m0 STor  c27(@7) r1 r49 { 10} {}
  t10 m0 LDI  c29(@8) ==>  r51
  t10 m0 ADD  r51 r1 ==>  r50
  t0 m0 JSRl  c11(_.aT) r50 ==>  r0 { 10} { 1}
  t0 m0 JSRl  c15(_T) r40 r48 ==>  r0 { 10 1} { 1}
  t10 m0 LDI  c26(@6) ==>  r53
  t10 m0 ADD  r53 r1 ==>  r52
  t10 m0 STor  c30(@7 + 2) r1 r52 { 10} {}
  t10 m0 LDI  c11(_.aT) ==>  r54
  t10 m0 STor  c31(@7 + 3) r1 r54 { 10} {}
  t2 m0 LDI  c6(1) ==>  r55
  t2 m0 STor  c27(@7) r1 r55 { 10} {}
  t10 m0 LDI  c26(@6) ==>  r57
  t10 m0 ADD  r57 r1 ==>  r56
  t1 m0 JSRl  c14(_f) r56 ==>  r58 { 10} { 1}
  t10 m0 LDI  c26(@6) ==>  r60
  t10 m0 ADD  r60 r1 ==>  r59
  t2 m0 LDI  c4(0) ==>  r61
  t2 m0 STor  c27(@7) r1 r61 { 10} {}
  t0 m0 JSRl  c11(_.aT) r59 ==>  r0 { 10} { 1}
  t10 m0 LDor  c32(@7 + 1) r1 ==>  r62 { 10} {}
  t10 m0 STor  c5(__curObjectTable) r0 r62 { 10} {}
  t2 m0 LDI  c4(0) ==>  r89
  t2 m0 STor  c35(@10) r1 r89 { 10} {}
  t10 m0 LDor  c5(__curObjectTable) r0 ==>  r90 { 10} {}
  t10 m0 STor  c39(@10 + 1) r1 r90 { 10} {}
  t10 m0 LDI  c35(@10) ==>  r92
  t10 m0 ADD  r92 r1 ==>  r91
  t10 m0 STor  c5(__curObjectTable) r0 r91 { 10} {}
  t10 m0 LDI  c8(@2) ==>  r68
  t10 m0 ADD  r68 r1 ==>  r67
  t10 m0 LDI  c34(@9) ==>  r70
  t10 m0 ADD  r70 r1 ==>  r69
  t10 m0 LDI  c36(@11) ==>  r72
  t10 m0 ADD  r72 r1 ==>  r71
  t0 m0 JSRl  c15(_T) r71 r67 ==>  r0 { 10 10} { 1}
  t10 m0 STor  c37(@10 + 2) r1 r71 { 10} {}
  t10 m0 LDI  c11(_.aT) ==>  r73
  t10 m0 STor  c38(@10 + 3) r1 r73 { 10} {}
  t2 m0 LDI  c6(1) ==>  r74
  t2 m0 STor  c35(@10) r1 r74 { 10} {}
  t0 m0 JSRl  c33(_make) r69 r71 ==>  r0 { 10 10} { 1}
  t2 m0 LDI  c4(0) ==>  r75
  t2 m0 STor  c35(@10) r1 r75 { 10} {}
  t10 m0 LDI  c36(@11) ==>  r77
  t10 m0 ADD  r77 r1 ==>  r76
  t0 m0 JSRl  c11(_.aT) r76 ==>  r0 { 10} { 1}
  t10 m0 LDI  c34(@9) ==>  r79
  t10 m0 ADD  r79 r1 ==>  r78
  t10 m0 STor  c37(@10 + 2) r1 r78 { 10} {}
  t10 m0 LDI  c11(_.aT) ==>  r80
  t10 m0 STor  c38(@10 + 3) r1 r80 { 10} {}
  t2 m0 LDI  c6(1) ==>  r81
  t2 m0 STor  c35(@10) r1 r81 { 10} {}
  t10 m0 LDI  c34(@9) ==>  r83
  t10 m0 ADD  r83 r1 ==>  r82
  t1 m0 JSRl  c14(_f) r82 ==>  r84 { 10} { 1}
  t10 m0 LDI  c34(@9) ==>  r86
  t10 m0 ADD  r86 r1 ==>  r85
  t2 m0 LDI  c4(0) ==>  r87
  t2 m0 STor  c35(@10) r1 r87 { 10} {}
  t0 m0 JSRl  c11(_.aT) r85 ==>  r0 { 10} { 1}
  t10 m0 LDor  c39(@10 + 1) r1 ==>  r88 { 10} {}
  t10 m0 STor  c5(__curObjectTable) r0 r88 { 10} {}
  t10 m0 LDI  c8(@2) ==>  r94
  t10 m0 ADD  r94 r1 ==>  r93
  t2 m0 LDI  c4(0) ==>  r95
  t2 m0 STor  c3(@1) r1 r95 { 10} {}
  t0 m0 JSRl  c11(_.aT) r93 ==>  r0 { 10} { 1}
  t10 m0 LDor  c7(@1 + 1) r1 ==>  r96 { 10} {}
  t10 m0 STor  c5(__curObjectTable) r0 r96 { 10} {}
  t0 m0 RTN  r0
)");
}

// With exception tables, a class without a destructor passed by value has no entry in the
// table, and its copy's removal after the call leaves the count of live entries as it was.
TEST_F(ConstructionTest, ATriviallyDestructibleArgumentLeavesTheLiveCount) {
    HighCodeGenerator::Options options = noDebug();
    options.exceptions = true;
    generator_ = std::make_unique<HighCodeGenerator>(
        tree_.get(), runChunks(), *mangler_, instGenerator_, *processor_, pragmas_, options);
    std::unique_ptr<FunctionGenerator> fg = openFunction(*generator_, nullptr, "_f");
    SmallObject *plain = record("S", IRI::CM_STRUCT, 64, {{"a", intT()}, {"b", intT()}}, {0, 32});
    SmallObject *g = freeFunction("g", intT(), {IRI::getClassType(plain)});
    SmallObject *s = variable("s", IRI::getClassType(plain), IRI::ST_AUTO);
    fg->enterLocal(s, fg->addVariableFunction(IRI::getClassType(plain), "s", true, ICI::vbNone));
    fg->fullExpression.entryCount = 1;
    fg->evaluate(NodeIterator(call(g, {ref(s)})), FunctionGenerator::edNothing);
    EXPECT_EQ(fg->fullExpression.entryCount, 1);
    EXPECT_TRUE(fg->fullExpression.temporaries.empty());
}

// A declaration in a condition whose full expression destroys a temporary: the temporary and
// then the declared object are destroyed once, on the joined path, before the second test, so
// the declaration's scope is closed on both branches.
TEST_F(ConstructionTest, ConditionDeclarationClosedOnBothPaths) {
    SmallObject *f = freeFunction("f", intT(), {IRI::addRef(type_)});
    function("g", intT(), {});
    IRI::BlockTables *condition = nested(block_);
    SmallObject *c = localIn(condition, "c", type_);
    std::vector<Node *> declaration =
        scope(condition, {constructed(c, ctor_), call(f, {temporary(ctor_, {})})});
    body({statement(IRI::N_IF, {chain(declaration), ret(num("1"))}), ret(num("2"))});
    EXPECT_EQ(blocks(noExceptions()), R"(_g:
"L1"
  -> "L2"
  -> "L3"
  t0 m0 ENTRY  ==>  r1
  t10 m0 LDI  c5(@1) ==>  r3
  t10 m0 ADD  r3 r1 ==>  r2
  t0 m0 JSRl  c6(_T) r2 ==>  r0 { 10} { 1}
  t10 m0 LDI  c8(@2) ==>  r5
  t10 m0 ADD  r5 r1 ==>  r4
  t0 m0 JSRl  c6(_T) r4 ==>  r0 { 10} { 1}
  t10 m0 LDI  c8(@2) ==>  r7
  t10 m0 ADD  r7 r1 ==>  r6
  t10 m0 LDI  c8(@2) ==>  r9
  t10 m0 ADD  r9 r1 ==>  r8
  t1 m0 JSRl  c7(_f) r8 ==>  r10 { 10} { 1}
  t1 m0 LDI  c9(0) ==>  r11
  t1 m0 CMPne  r10 r11 ==>  r12
  t0 m0 BR  c3(L2) c4(L3) r12
"L2"
  -> "L4"
  t1 m0 LDI  c11(1) ==>  r13
  t0 m0 JMPl  c10(L4)
"L3"
  -> "L4"
  t1 m0 LDI  c9(0) ==>  r13
  t0 m0 JMPl  c10(L4)
"L4"
  -> "L5"
  -> "L6"
  t10 m0 LDI  c8(@2) ==>  r15
  t10 m0 ADD  r15 r1 ==>  r14
  t0 m0 JSRl  c12(_.aT) r14 ==>  r0 { 10} { 1}
  t10 m0 LDI  c5(@1) ==>  r17
  t10 m0 ADD  r17 r1 ==>  r16
  t0 m0 JSRl  c12(_.aT) r16 ==>  r0 { 10} { 1}
  t1 m0 LDI  c9(0) ==>  r18
  t1 m0 CMPne  r13 r18 ==>  r19
  t0 m0 BR  c13(L5) c14(L6) r19
"L5"
  -> END BLOCK:
  t1 m0 LDI  c11(1) ==>  r20
  t1 m0 RTN  r20
"L6"
  -> END BLOCK:
  t1 m0 LDI  c15(2) ==>  r21
  t1 m0 RTN  r21
)");
}

// A class is returned in the caller's slot: by the constructor recorded on the return, by the
// constructor the value is made with, or member by member from a brace list.
TEST_F(ConstructionTest, ReturnsOfClasses) {
    SmallObject *copy = member(cls_, "T", 1, {IRI::addRef(type_)});
    SmallObject *fromInt = member(cls_, "T", 1, {intT()});
    function("byCopy", type_, {});
    SmallObject *x = local("x", type_);
    Node *copied = ret(ref(x));
    copied->reserve = copy;
    body({datum(x), copied});
    function("made", type_, {});
    body({ret(temporary(fromInt, {num("7")}))});
    SmallObject *pair = record("P", IRI::CM_STRUCT, 64, {{"a", intT()}, {"b", intT()}}, {0, 32});
    function("listed", IRI::getClassType(pair), {{"a", intT()}});
    body({ret(aggregate({{ref(params_[0]), nullptr}, {num("2"), integer("2")}}))});
    EXPECT_EQ(blocks(noExceptions()), R"(_byCopy:
"L1"
  -> END BLOCK:
  t0 m0 ENTRY  ==>  r1
  t10 m0 LDI  c4(@1) ==>  r3
  t10 m0 ADD  r3 r1 ==>  r2
  t10 m0 LDor  c3(@-1) r1 ==>  r4 { 10} {}
  t10 m0 LDI  c4(@1) ==>  r6
  t10 m0 ADD  r6 r1 ==>  r5
  t0 m0 JSRl  c5(_T) r4 r5 ==>  r0 { 10 10} { 1}
  t10 m0 LDI  c4(@1) ==>  r8
  t10 m0 ADD  r8 r1 ==>  r7
  t0 m0 JSRl  c6(_.aT) r7 ==>  r0 { 10} { 1}
  t0 m0 RTN  r0
_made:
"L2"
  -> END BLOCK:
  t0 m0 ENTRY  ==>  r1
  t10 m0 LDor  c3(@-1) r1 ==>  r2 { 10} {}
  t1 m0 LDI  c4(7) ==>  r3
  t0 m0 JSRl  c5(_T) r2 r3 ==>  r0 { 10 1} { 1}
  t0 m0 RTN  r0
_listed:
"L3"
  -> END BLOCK:
  t0 m0 ENTRY  ==>  r1
  t10 m0 LDor  c3(@-1) r1 ==>  r2 { 10} {}
  t1 m0 LDor  c4(@-2) r1 ==>  r3 { 10} {}
  t1 m0 STor  c5(0) r2 r3 { 10} {}
  t1 m0 LDI  c7(2) ==>  r4
  t1 m0 STor  c6(1) r2 r4 { 10} {}
  t0 m0 RTN  r0
)");
}

// With exception tables, a class returned in the caller's slot is the object of entry 0 of the
// outermost scope's table, which reserves an entry for it.
TEST_F(ConstructionTest, ReturnedClassInTheOutermostObjectTable) {
    SmallObject *fromInt = member(cls_, "T", 1, {intT()});
    function("made", type_, {});
    body({ret(temporary(fromInt, {num("7")}))});
    EXPECT_NE(functions().find("Variable: __objectTable, TEMPORARY, size:4,"), std::string::npos);
    EXPECT_EQ(blocks(), R"(_made:
"L1"
  -> END BLOCK:
  t0 m0 ENTRY  ==>  r1
  t2 m0 LDI  c4(0) ==>  r2
  t2 m0 STor  c3(@1) r1 r2 { 10} {}
  t10 m0 LDor  c5(__curObjectTable) r0 ==>  r3 { 10} {}
  t10 m0 STor  c7(@1 + 1) r1 r3 { 10} {}
  t10 m0 LDI  c3(@1) ==>  r5
  t10 m0 ADD  r5 r1 ==>  r4
  t10 m0 STor  c5(__curObjectTable) r0 r4 { 10} {}
  t10 m0 LDor  c8(@-1) r1 ==>  r6 { 10} {}
  t1 m0 LDI  c9(7) ==>  r7
  t0 m0 JSRl  c10(_T) r6 r7 ==>  r0 { 10 1} { 1}
  t10 m0 STor  c12(@1 + 2) r1 r6 { 10} {}
  t10 m0 LDor  c7(@1 + 1) r1 ==>  r8 { 10} {}
  t10 m0 STor  c5(__curObjectTable) r0 r8 { 10} {}
  t0 m0 RTN  r0
)");
}

// The function that destroys one array element for the run time calls the destructor on its
// object with the flag 1.
TEST_F(ConstructionTest, VectorFormOfADestructor) {
    SmallObject *base = record("V", IRI::CM_STRUCT, 32, {{"v", intT()}}, {0});
    virtualBase(cls_, base, 32);
    generator_ = std::make_unique<HighCodeGenerator>(
        tree_.get(), runChunks(), *mangler_, instGenerator_, *processor_, pragmas_, noDebug());
    FunctionGenerator fg(generator_.get(), false, 0);
    fg.generateVectorDtor(dtor_);
    std::ostringstream out;
    fg.function->dumpAll(out, nullptr);
    EXPECT_EQ(blocksOf(out.str()), R"(_.aT__vector:
"L1"
  -> END BLOCK:
  t0 m0 ENTRY  ==>  r1
  t10 m0 LDor  c3(@-1) r1 ==>  r2 { 10} {}
  t2 m0 LDI  c4(1) ==>  r3
  t0 m0 JSRl  c5(_.aT) r2 r3 ==>  r0 { 10 2} { 1}
  t0 m0 RTN  r0
)");
}

// Arrays of class objects: brace-list elements by their recorded constructors, the rest by the
// array's own; the elements are registered in order and destroyed from the last.
TEST_F(ConstructionTest, ArraysOfClassObjects) {
    SmallObject *fromInt = member(cls_, "T", 1, {intT()});
    function("f", voidT(), {});
    SmallObject *v = local("v", arrayOf(type_, 3));
    Node *list = aggregate({{num("4"), nullptr}, {num("5"), nullptr}});
    list->right->reserve = fromInt;
    list->right->right->reserve = fromInt;
    body({constructed(v, ctor_, list)});
    EXPECT_EQ(blocks(noExceptions()), R"(_f:
"L1"
  -> END BLOCK:
  t0 m0 ENTRY  ==>  r1
  t10 m0 LDI  c3(@1) ==>  r3
  t10 m0 ADD  r3 r1 ==>  r2
  t10 m0 LDI  c4(0) ==>  r5
  t10 m0 ADD  r5 r2 ==>  r4
  t1 m0 LDI  c5(4) ==>  r6
  t0 m0 JSRl  c6(_T) r4 r6 ==>  r0 { 10 1} { 1}
  t10 m0 LDI  c7(1) ==>  r8
  t10 m0 ADD  r8 r2 ==>  r7
  t1 m0 LDI  c8(5) ==>  r9
  t0 m0 JSRl  c6(_T) r7 r9 ==>  r0 { 10 1} { 1}
  t10 m0 LDI  c9(2) ==>  r11
  t10 m0 ADD  r11 r2 ==>  r10
  t0 m0 JSRl  c6(_T) r10 ==>  r0 { 10} { 1}
  t10 m0 LDI  c10(@1 + 2) ==>  r13
  t10 m0 ADD  r13 r1 ==>  r12
  t0 m0 JSRl  c11(_.aT) r12 ==>  r0 { 10} { 1}
  t10 m0 LDI  c12(@1 + 1) ==>  r15
  t10 m0 ADD  r15 r1 ==>  r14
  t0 m0 JSRl  c11(_.aT) r14 ==>  r0 { 10} { 1}
  t10 m0 LDI  c3(@1) ==>  r17
  t10 m0 ADD  r17 r1 ==>  r16
  t0 m0 JSRl  c11(_.aT) r16 ==>  r0 { 10} { 1}
  t0 m0 RTN  r0
)");
}

// A compound literal is a local of its type built from its brace list; a brace list passed to
// a class parameter is built in a temporary whose address is passed as it is.
TEST_F(ConstructionTest, CompoundLiteralsAndBraceListArguments) {
    SmallObject *pair = record("P", IRI::CM_STRUCT, 64, {{"a", intT()}, {"b", intT()}}, {0, 32});
    TypeElem *pairT = IRI::getClassType(pair);
    SmallObject *g = freeFunction("g", intT(), {pairT});
    function("f", intT(), {{"a", intT()}});
    SmallObject *a = params_[0];
    Node *literal =
        op(IRI::N_COMP_LITERAL, pairT, {aggregate({{ref(a), nullptr}, {num("1"), integer("1")}})});
    SmallObject *second = IRI::GiveObjectByNum(1, IRI::getClassLocals(pair));
    body({call(g, {aggregate({{ref(a), nullptr}, {ref(a), nullptr}})}),
          ret(op(IRI::N_DIR_PTR, intT(), {literal, nullptr, ref(second)}))});
    EXPECT_EQ(blocks(noExceptions()), R"(_f:
"L1"
  -> END BLOCK:
  t0 m0 ENTRY  ==>  r1
  t10 m0 LDI  c5(@1) ==>  r3
  t10 m0 ADD  r3 r1 ==>  r2
  t1 m0 LDor  c3(@-1) r1 ==>  r4 { 10} {}
  t1 m0 STor  c6(0) r2 r4 { 10} {}
  t1 m0 LDor  c3(@-1) r1 ==>  r5 { 10} {}
  t1 m0 STor  c7(1) r2 r5 { 10} {}
  t1 m0 JSRl  c4(_g) r2 ==>  r6 { 10} { 1}
  t10 m0 LDI  c8(@2) ==>  r8
  t10 m0 ADD  r8 r1 ==>  r7
  t1 m0 LDor  c3(@-1) r1 ==>  r9 { 10} {}
  t1 m0 STor  c6(0) r7 r9 { 10} {}
  t1 m0 LDI  c7(1) ==>  r10
  t1 m0 STor  c7(1) r7 r10 { 10} {}
  t10 m0 LDI  c7(1) ==>  r11
  t10 m0 LDI  c8(@2) ==>  r12
  t10 m0 ADD  r11 r12 ==>  r13
  t1 m0 LDrr  r1 r13 ==>  r14 { 10 10} {}
  t1 m0 RTN  r14
)");
}

// With exception tables, a brace list passed by value is built in a temporary that is entered
// once in the full expression's table before the call, and destroyed at the end.
TEST_F(ConstructionTest, BraceListArgumentInTheObjectTable) {
    SmallObject *g = freeFunction("g", intT(), {type_});
    function("f", voidT(), {{"a", intT()}});
    body({call(g, {aggregate({{ref(params_[0]), nullptr}})})});
    EXPECT_EQ(blocks(), R"(_f:
"L1"
  -> END BLOCK:
  t0 m0 ENTRY  ==>  r1
  t2 m0 LDI  c7(0) ==>  r12
  t2 m0 STor  c6(@2) r1 r12 { 10} {}
  t10 m0 LDor  c15(__curObjectTable) r0 ==>  r13 { 10} {}
  t10 m0 STor  c14(@2 + 1) r1 r13 { 10} {}
  t10 m0 LDI  c6(@2) ==>  r15
  t10 m0 ADD  r15 r1 ==>  r14
  t10 m0 STor  c15(__curObjectTable) r0 r14 { 10} {}
  t10 m0 LDI  c5(@1) ==>  r3
  t10 m0 ADD  r3 r1 ==>  r2
  t1 m0 LDor  c3(@-1) r1 ==>  r4 { 10} {}
  t1 m0 STor  c7(0) r2 r4 { 10} {}
  t10 m0 STor  c9(@2 + 2) r1 r2 { 10} {}
  t10 m0 LDI  c10(_.aT) ==>  r5
  t10 m0 STor  c12(@2 + 3) r1 r5 { 10} {}
  t2 m0 LDI  c13(1) ==>  r6
  t2 m0 STor  c6(@2) r1 r6 { 10} {}
  t1 m0 JSRl  c4(_g) r2 ==>  r7 { 10} { 1}
  t10 m0 LDI  c5(@1) ==>  r9
  t10 m0 ADD  r9 r1 ==>  r8
  t2 m0 LDI  c7(0) ==>  r10
  t2 m0 STor  c6(@2) r1 r10 { 10} {}
  t0 m0 JSRl  c10(_.aT) r8 ==>  r0 { 10} { 1}
  t10 m0 LDor  c14(@2 + 1) r1 ==>  r11 { 10} {}
  t10 m0 STor  c15(__curObjectTable) r0 r11 { 10} {}
  t0 m0 RTN  r0
)");
}

// The constructor of a class with a virtual base builds the base only for a complete object
// (bit 0 of its flag), pointing the class's virtual-base pointer at it; the members follow on
// both paths.
TEST_F(ConstructionTest, VirtualBasesOfTheMostDerivedObject) {
    SmallObject *base = record("V", IRI::CM_STRUCT, 32, {{"v", intT()}}, {0});
    SmallObject *baseCtor = member(base, "V", 1, {});
    SmallObject *derived = record("D", IRI::CM_STRUCT, 96, {{"m", intT()}}, {32});
    virtualBase(derived, base, 64);
    IRI::find_base_derived(base, derived)->vbPtrOffset = 0;
    SmallObject *m = IRI::GiveObjectByNum(0, IRI::getClassLocals(derived));
    SmallObject *constructor = member(derived, "D", 1, {});
    // The support node over the list of the virtual bases' entries, as the front end builds it.
    Node *entries =
        IRI::AddListNode(IRI::CreateInitList(IRI::N_LIST), item(base, baseCtor, {}), false);
    Node *virtuals = op(IRI::N_VIRTL_SUPP, nullptr, {entries});
    defineMember(constructor, op(IRI::N_LIST, nullptr, {virtuals, item(m, nullptr, {num("3")})}));
    EXPECT_EQ(blocks(noExceptions()), R"(_D:
"L1"
  -> "L2"
  -> "L3"
  t0 m0 ENTRY  ==>  r1
  t10 m0 LDor  c3(@-1) r1 ==>  r2 { 10} {}
  t2 m0 LDor  c4(@-2) r1 ==>  r3 { 10} {}
  t2 m0 LDI  c5(1) ==>  r4
  t2 m0 AND  r3 r4 ==>  r5
  t2 m0 LDI  c6(0) ==>  r6
  t2 m0 CMPne  r5 r6 ==>  r7
  t0 m0 BR  c7(L2) c8(L3) r7
"L2"
  -> "L3"
  t10 m0 LDI  c9(2) ==>  r9
  t10 m0 ADD  r9 r2 ==>  r8
  t10 m0 STor  c6(0) r2 r8 { 10} {}
  t0 m0 JSRl  c10(_V) r8 ==>  r0 { 10} { 1}
  t0 m0 JMPl  c8(L3)
"L3"
  -> END BLOCK:
  t1 m0 LDI  c11(3) ==>  r10
  t1 m0 STor  c5(1) r2 r10 { 10} {}
  t0 m0 RTN  r0
)");
}

// The elements of an array new-expression's brace list are stored at a running offset that
// moves by the element step after each one.
TEST_F(ConstructionTest, ElementsOfAnArrayNewExpression) {
    generator_ = std::make_unique<HighCodeGenerator>(
        tree_.get(), runChunks(), *mangler_, instGenerator_, *processor_, pragmas_, noExceptions());
    std::unique_ptr<FunctionGenerator> fg = openFunction(*generator_, nullptr, "_f");
    Reg base = fg->newRegister(), offset = fg->newRegister(), step = fg->newRegister(),
        scratch = fg->newRegister();
    Node *list = aggregate({{num("1"), integer("1")}, {num("2"), integer("2")}});
    fg->generateArrayNewElemInit(NodeIterator(list), arrayOf(intT(), 2), base, offset, step,
                                 scratch);
    std::ostringstream out;
    fg->function->dumpAll(out, nullptr);
    EXPECT_EQ(blocksOf(out.str()), R"(_f:
"L1"
  t0 m0 ENTRY  ==>  r1
  t1 m0 LDI  c2(1) ==>  r6
  t1 m0 STrr  r6 r2 r3 { 10 10} {}
  t10 m0 ADD  r3 r4 ==>  r5
  t10 m0 COPY  r5 ==>  r3
  t1 m0 LDI  c3(2) ==>  r7
  t1 m0 STrr  r7 r2 r3 { 10 10} {}
  t10 m0 ADD  r3 r4 ==>  r5
  t10 m0 COPY  r5 ==>  r3
)");
}

// A local reference bound to a temporary of its class keeps it to the end of its scope: the
// temporary is a local built in place, destroyed with the scope and not with the full
// expression.
TEST_F(ConstructionTest, AReferenceKeepsItsTemporary) {
    SmallObject *f = freeFunction("f", voidT(), {});
    function("g", voidT(), {});
    SmallObject *r = local("r", IRI::addRef(type_));
    body({datum(r, temporary(ctor_, {})), call(f, {})});
    EXPECT_EQ(blocks(noExceptions()), R"(_g:
"L1"
  -> END BLOCK:
  t0 m0 ENTRY  ==>  r1
  t10 m0 LDI  c4(@2) ==>  r3
  t10 m0 ADD  r3 r1 ==>  r2
  t0 m0 JSRl  c5(_T) r2 ==>  r0 { 10} { 1}
  t10 m0 LDI  c4(@2) ==>  r5
  t10 m0 ADD  r5 r1 ==>  r4
  t10 m0 LDI  c4(@2) ==>  r7
  t10 m0 ADD  r7 r1 ==>  r6
  t10 m0 STor  c3(@1) r1 r6 { 10} {}
  t0 m0 JSRl  c6(_f) ==>  r0 {} { 1}
  t10 m0 LDI  c4(@2) ==>  r9
  t10 m0 ADD  r9 r1 ==>  r8
  t0 m0 JSRl  c7(_.aT) r8 ==>  r0 { 10} { 1}
  t0 m0 RTN  r0
)");
}

// A member array of class objects is copied element by element, each call reading the source
// array's element in place of the whole array, and released from its last element.
TEST_F(ConstructionTest, MemberArraysOfClassObjects) {
    SmallObject *copy = member(cls_, "T", 1, {IRI::addRef(type_)});
    TypeElem *pairT = arrayOf(type_, 2);
    SmallObject *derived = record("D", IRI::CM_STRUCT, 64, {{"a", pairT}}, {0});
    SmallObject *a = IRI::GiveObjectByNum(0, IRI::getClassLocals(derived));
    SmallObject *constructor = member(derived, "D", 1, {});
    SmallObject *destructor = member(derived, "~D", 2, {});
    IRI::setClassDtor(derived, true);
    SmallObject *source = variable("g", pairT, IRI::ST_EXTERN);
    defineMember(constructor, op(IRI::N_LIST, nullptr, {item(a, copy, {ref(source)})}));
    defineMember(destructor, op(IRI::N_LIST, nullptr, {item(a, dtor_, {})}));
    EXPECT_EQ(blocks(noExceptions()), R"(_D:
"L1"
  -> END BLOCK:
  t0 m0 ENTRY  ==>  r1
  t10 m0 LDor  c3(@-1) r1 ==>  r2 { 10} {}
  t10 m0 LDI  c4(0) ==>  r4
  t10 m0 ADD  r4 r2 ==>  r3
  t10 m0 LDI  c5(_g) ==>  r5
  t10 m0 LDI  c4(0) ==>  r7
  t10 m0 ADD  r7 r3 ==>  r6
  t10 m0 LDI  c4(0) ==>  r9
  t10 m0 ADD  r9 r5 ==>  r8
  t0 m0 JSRl  c6(_T) r6 r8 ==>  r0 { 10 10} { 1}
  t10 m0 LDI  c7(1) ==>  r11
  t10 m0 ADD  r11 r3 ==>  r10
  t10 m0 LDI  c7(1) ==>  r13
  t10 m0 ADD  r13 r5 ==>  r12
  t0 m0 JSRl  c6(_T) r10 r12 ==>  r0 { 10 10} { 1}
  t0 m0 RTN  r0
_.aD:
"L2"
  -> END BLOCK:
  t0 m0 ENTRY  ==>  r1
  t10 m0 LDor  c3(@-1) r1 ==>  r2 { 10} {}
  t10 m0 LDI  c4(0) ==>  r4
  t10 m0 ADD  r4 r2 ==>  r3
  t10 m0 LDI  c5(1) ==>  r6
  t10 m0 ADD  r6 r3 ==>  r5
  t0 m0 JSRl  c6(_.aT) r5 ==>  r0 { 10} { 1}
  t10 m0 LDI  c4(0) ==>  r8
  t10 m0 ADD  r8 r3 ==>  r7
  t0 m0 JSRl  c6(_.aT) r7 ==>  r0 { 10} { 1}
  t0 m0 RTN  r0
)");
}

// A static local of a class with a destructor is built under its guard on the first pass, and
// its destructor is registered there, after the construction: an object never built is never
// registered, and the unit needs no initialisation function for it.
TEST_F(ConstructionTest, StaticLocalRegisteredAfterItsConstruction) {
    function("f", voidT(), {});
    SmallObject *s = local("s", type_, IRI::ST_STATIC);
    body({constructed(s, ctor_)});
    function("g", voidT(), {});
    SmallObject *r = local("r", IRI::addRef(type_), IRI::ST_STATIC);
    body({datum(r, temporary(ctor_, {}))});
    // The reference's temporary, a static of its own, is registered under the reference's guard.
    EXPECT_EQ(blocks(noExceptions()), R"(_f:
"L1"
  -> "L5"
  -> "L4"
  t0 m0 ENTRY  ==>  r1
  t2 m0 LDor  c3(L3__staticinit__s) r0 ==>  r2 { 10} {}
  t1 m0 CONV  r2 ==>  r3 { 2 0} {}
  t1 m0 LDI  c4(0) ==>  r4
  t1 m0 CMPne  r3 r4 ==>  r5
  t0 m0 BR  c6(L5) c5(L4) r5
"L4"
  -> "L5"
  t10 m0 LDI  c7(L2__static__s) ==>  r6
  t0 m0 JSRl  c8(_T) r6 ==>  r0 { 10} { 1}
  t10 m0 LDI  c10(L6__nodedtor__s) ==>  r7
  t0 m0 JSRl  c11(__addDtor) r7 ==>  r0 { 10} { 1}
  t2 m0 LDI  c12(1) ==>  r8
  t2 m0 STor  c3(L3__staticinit__s) r0 r8 { 10} {}
  t0 m0 JMPl  c6(L5)
"L5"
  -> END BLOCK:
  t0 m0 RTN  r0
_g:
"L7"
  -> "L12"
  -> "L11"
  t0 m0 ENTRY  ==>  r1
  t2 m0 LDor  c3(L10__staticinit__r) r0 ==>  r2 { 10} {}
  t1 m0 CONV  r2 ==>  r3 { 2 0} {}
  t1 m0 LDI  c4(0) ==>  r4
  t1 m0 CMPne  r3 r4 ==>  r5
  t0 m0 BR  c6(L12) c5(L11) r5
"L11"
  -> "L12"
  t10 m0 LDI  c7(L9__temporary__) ==>  r6
  t10 m0 LDI  c9(@1) ==>  r8
  t10 m0 ADD  r8 r1 ==>  r7
  t0 m0 JSRl  c8(_T) r7 ==>  r0 { 10} { 1}
  t10 m0 LDI  c9(@1) ==>  r10
  t10 m0 ADD  r10 r1 ==>  r9
  t10 m0 LDI  c9(@1) ==>  r12
  t10 m0 ADD  r12 r1 ==>  r11
  t0 m0 MCOPY  c10(1) r11 r6
  t10 m0 LDI  c9(@1) ==>  r14
  t10 m0 ADD  r14 r1 ==>  r13
  t0 m0 JSRl  c11(_.aT) r13 ==>  r0 { 10} { 1}
  t10 m0 LDI  c12(L13__nodedtor__r) ==>  r15
  t0 m0 JSRl  c13(__addDtor) r15 ==>  r0 { 10} { 1}
  t2 m0 LDI  c10(1) ==>  r16
  t2 m0 STor  c3(L10__staticinit__r) r0 r16 { 10} {}
  t0 m0 JMPl  c6(L12)
"L12"
  -> END BLOCK:
  t0 m0 RTN  r0
)");
}

// A constructor and a destructor of a class with a virtual table store the address of the
// table in the class-information record into the object's virtual-table pointer; a
// constructor of a class with a polymorphic virtual base stores the complete object's address
// into the base's complete-object pointer, reached through the object's virtual-base pointer.
TEST_F(ConstructionTest, VirtualTablePointersAndCompleteObjects) {
    tree_->setDialect(2);
    SmallObject *p = record("P", IRI::CM_STRUCT, 64, {{"m", intT()}}, {32});
    SmallObject *v = member(p, "v", 0, {}, IRI::ST_VIRTUAL);
    IRI::setFunMembIndexVT(v, 0);
    auto *table = new (IRI::place_forever(sizeof(IRI::ClassVirtualTable))) IRI::ClassVirtualTable();
    table->first = 1;
    table->second = 1;
    table->slots.push_back(IRI::VTEntry{v, v});
    layout(p)->virtualTable = table;
    layout(p)->vtablePointerOffset = 0;
    layout(p)->completeObjectPointerOffset = 32;
    IRI::setClassVirtFunc(p, true);
    defineMember(member(p, "P", 1, {}), op(IRI::N_LIST, nullptr, {}));
    defineMember(member(p, "~P", 2, {}), op(IRI::N_LIST, nullptr, {}));

    SmallObject *d = record("D", IRI::CM_STRUCT, 128, {{"d", intT()}}, {32});
    virtualBase(d, p, 64);
    IRI::find_base_derived(p, d)->vbPtrOffset = 0;
    defineMember(member(d, "D", 1, {}), op(IRI::N_LIST, nullptr, {}));
    HighCodeGenerator::Options options = noExceptions();
    options.rtti = false;
    EXPECT_EQ(blocks(options), R"(_P:
"L1"
  -> END BLOCK:
  t0 m0 ENTRY  ==>  r1
  t10 m0 LDor  c3(@-1) r1 ==>  r2 { 10} {}
  t10 m0 LDor  c3(@-1) r1 ==>  r3 { 10} {}
  t10 m0 LDI  c6(__P__class_info + 0) ==>  r4
  t10 m0 STor  c5(0) r3 r4 { 10} {}
  t0 m0 RTN  r0
_.aP:
"L2"
  -> END BLOCK:
  t0 m0 ENTRY  ==>  r1
  t10 m0 LDor  c3(@-1) r1 ==>  r2 { 10} {}
  t10 m0 LDI  c6(__P__class_info + 0) ==>  r3
  t10 m0 STor  c5(0) r2 r3 { 10} {}
  t10 m0 LDor  c3(@-1) r1 ==>  r4 { 10} {}
  t0 m0 RTN  r0
_D:
"L3"
  -> END BLOCK:
  t0 m0 ENTRY  ==>  r1
  t10 m0 LDor  c3(@-1) r1 ==>  r2 { 10} {}
  t10 m0 LDor  c5(0) r2 ==>  r3 { 10} {}
  t10 m0 STor  c6(1) r3 r2 { 10} {}
  t0 m0 RTN  r0
)");
}

// A virtual destructor tests bit value 2 of its flag after releasing its members and frees the
// object with the class's deallocation function only on that path; a deallocation function
// that takes the size gets the size of the whole object. A non-virtual destructor frees nothing.
TEST_F(ConstructionTest, DeletingEpilogueOfAVirtualDestructor) {
    TypeElem *voidPointer = IRI::addPtr(voidT());
    SmallObject *plain = freeFunction("operator delete", voidT(), {voidPointer});
    SmallObject *sized = freeFunction("operator delete", voidT(),
                                      {voidPointer, IRI::getFundamentalType(IRI::TP_UINT)});
    SmallObject *v = record("V", IRI::CM_STRUCT, 32, {{"t", type_}}, {0});
    SmallObject *w = record("W", IRI::CM_STRUCT, 96, {{"a", intT()}}, {0});
    layout(v)->classDelete = plain;
    layout(w)->classDelete = sized;
    SmallObject *t = IRI::GiveObjectByNum(0, IRI::getClassLocals(v));
    defineMember(member(v, "~V", 2, {}, IRI::ST_VIRTUAL),
                 op(IRI::N_LIST, nullptr, {item(t, dtor_, {})}));
    defineMember(member(w, "~W", 2, {}, IRI::ST_VIRTUAL), nullptr);
    defineMember(member(cls_, "~T", 2, {}), op(IRI::N_LIST, nullptr, {}));
    EXPECT_EQ(blocks(noExceptions()), R"(_.aV:
"L1"
  -> "L2"
  -> "L3"
  t0 m0 ENTRY  ==>  r1
  t10 m0 LDor  c3(@-1) r1 ==>  r2 { 10} {}
  t10 m0 LDI  c5(0) ==>  r4
  t10 m0 ADD  r4 r2 ==>  r3
  t0 m0 JSRl  c6(_.aT) r3 ==>  r0 { 10} { 1}
  t2 m0 LDor  c4(@-2) r1 ==>  r5 { 10} {}
  t2 m0 LDI  c7(2) ==>  r6
  t2 m0 AND  r6 r5 ==>  r7
  t2 m0 LDI  c5(0) ==>  r8
  t2 m0 CMPne  r7 r8 ==>  r9
  t0 m0 BR  c8(L2) c9(L3) r9
"L2"
  -> "L3"
  t0 m0 JSRl  c10(_operator._delete) r2 ==>  r0 { 10} { 1}
  t0 m0 JMPl  c9(L3)
"L3"
  -> END BLOCK:
  t0 m0 RTN  r0
_.aW:
"L4"
  -> "L5"
  -> "L6"
  t0 m0 ENTRY  ==>  r1
  t10 m0 LDor  c3(@-1) r1 ==>  r2 { 10} {}
  t2 m0 LDor  c4(@-2) r1 ==>  r3 { 10} {}
  t2 m0 LDI  c5(2) ==>  r4
  t2 m0 AND  r4 r3 ==>  r5
  t2 m0 LDI  c6(0) ==>  r6
  t2 m0 CMPne  r5 r6 ==>  r7
  t0 m0 BR  c7(L5) c8(L6) r7
"L5"
  -> "L6"
  t10 m0 LDI  c9(3) ==>  r8
  t0 m0 JSRl  c10(_operator._delete) r2 r8 ==>  r0 { 10 2} { 1}
  t0 m0 JMPl  c8(L6)
"L6"
  -> END BLOCK:
  t0 m0 RTN  r0
_.aT:
"L7"
  -> END BLOCK:
  t0 m0 ENTRY  ==>  r1
  t10 m0 LDor  c3(@-1) r1 ==>  r2 { 10} {}
  t0 m0 RTN  r0
)");
}

// A class with its own deallocation function frees with it when asked by bit value 2 alone, and
// with the global one when bit value 4 (::delete) is set too.
TEST_F(ConstructionTest, DeletingEpilogueChoosesTheGlobalFunctionForGlobalDelete) {
    TypeElem *voidPointer = IRI::addPtr(voidT());
    SmallObject *global = freeFunction("operator delete", voidT(), {voidPointer});
    SmallObject *own = freeFunction("release", voidT(), {voidPointer});
    SmallObject *v = record("V", IRI::CM_STRUCT, 32, {{"t", type_}}, {0});
    layout(v)->classDelete = own;
    layout(v)->globalDelete = global;
    defineMember(member(v, "~V", 2, {}, IRI::ST_VIRTUAL), nullptr);
    EXPECT_EQ(blocks(noExceptions()), R"(_.aV:
"L1"
  -> "L2"
  -> "L3"
  t0 m0 ENTRY  ==>  r1
  t10 m0 LDor  c3(@-1) r1 ==>  r2 { 10} {}
  t2 m0 LDor  c4(@-2) r1 ==>  r3 { 10} {}
  t2 m0 LDI  c5(2) ==>  r4
  t2 m0 AND  r4 r3 ==>  r5
  t2 m0 LDI  c6(0) ==>  r6
  t2 m0 CMPne  r5 r6 ==>  r7
  t0 m0 BR  c7(L2) c8(L3) r7
"L2"
  -> "L4"
  -> "L5"
  t2 m0 LDor  c4(@-2) r1 ==>  r8 { 10} {}
  t2 m0 LDI  c9(4) ==>  r9
  t2 m0 AND  r9 r8 ==>  r10
  t2 m0 LDI  c6(0) ==>  r11
  t2 m0 CMPne  r10 r11 ==>  r12
  t0 m0 BR  c10(L4) c11(L5) r12
"L3"
  -> END BLOCK:
  t0 m0 RTN  r0
"L4"
  -> "L3"
  t0 m0 JSRl  c12(_operator._delete) r2 ==>  r0 { 10} { 1}
  t0 m0 JMPl  c8(L3)
"L5"
  -> "L3"
  t0 m0 JSRl  c13(_release) r2 ==>  r0 { 10} { 1}
  t0 m0 JMPl  c8(L3)
)");
}

} // namespace
} // namespace QOR::HCG::Testing
