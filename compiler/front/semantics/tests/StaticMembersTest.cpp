// Static data members defined outside their complete class, as the declarator of "int S::n = 3;"
// hands them over inside the class's scope: the definition merges with the member declared in
// the class, completes an array bound left out there, and the errors of a second definition, a
// non-static member, a name the class lacks and `static` written on the definition.

#include "compiler/front/semantics/ClassEnum.h"
#include "compiler/front/semantics/DeclarationServices.h"
#include "compiler/front/semantics/Declarations.h"
#include "compiler/front/semantics/Tree2.h"
#include "compiler/front/semantics/Types2.h"
#include "compiler/front/semantics/tests/SemanticsFixture.h"
#include "compiler/tree/Node.h"
#include "compiler/tree/NodeOps.h"

namespace QOR::FEC::testing {
namespace {

class StaticMembersTest : public ClassBodyTest {
protected:
    void TearDown() override {
        RemoveScopes();
        ClassBodyTest::TearDown();
    }
    // The member the declarator of name reserves in the class, declared as MemberDeclaration
    // does it.
    SmallObject *declareMember(const char *name, TypeElem *type, bool isStatic,
                               Node *init = nullptr) {
        SmallObject *m = ReserveObject(getClassLocals(cls), ObReserved);
        setObXIdent(m, id(name));
        return MemberDeclaration(m, isStatic, type, init, 0, false, false);
    }
    // Closes the class: what follows are definitions outside it.
    void complete() { setClassForward(cls, 0); }
};

// The definition stands for the member declared in the class: the declaration gives it back and
// leaves nothing of its own. An array declared without bound takes the bound of its definition.
TEST_F(StaticMembersTest, DefinitionsMergeWithTheDeclaredMember) {
    SmallObject *n = declareMember("n", t(TP_INT), true);
    SmallObject *a = declareMember("a", addArray(t(TP_INT), 0), true);
    ASSERT_NE(n, nullptr);
    complete();
    const int size = GiveBlockSize(getClassLocals(cls));
    EXPECT_EQ(declareMember("n", t(TP_INT), false), n);
    EXPECT_EQ(GiveBlockSize(getClassLocals(cls)), size);
    TypeElem *three = addArray(t(TP_INT), 3);
    EXPECT_EQ(declareMember("a", three, false), a);
    EXPECT_EQ(shown(), "");
    EXPECT_EQ(getObMode(n), ObVarMemb);
    EXPECT_EQ(getVarMembStorage(n), ST_STATIC);
    EXPECT_TRUE(EQTypes(getVarMembType(a), three));
}

// What a definition outside the class may not do: each is reported and declares nothing, except
// `static` on the definition, which is reported and still merges.
TEST_F(StaticMembersTest, RefusedDefinitions) {
    SmallObject *n = declareMember("n", t(TP_INT), true);
    declareMember("x", t(TP_INT), false);
    declareMember("c", addArray(t(TP_INT), 2), true);
    complete();
    // n is defined once already: its declaration node is its back reference.
    Node *datum = CreateNode(N_DATUM);
    setObBackRef(n, datum);
    struct Row {
        const char *name;
        TypeElem *type;
        bool isStatic;
        const char *expected;
    } rows[] = {
        {"n", t(TP_INT), false, "error 0702: Multiple definition of a static class member 'n'"},
        {"x", t(TP_INT), false, "error 0020"},
        {"c", addArray(t(TP_INT), 3), false, "error 0020"},
        {"n", t(TP_CHAR), false, "error 0020"},
        {"undeclared", t(TP_INT), false, "error 0197: 'undeclared' is not a member of 'S'"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Node *init = CreateIntegerNode(1);
        EXPECT_EQ(declareMember(row.name, row.type, row.isStatic, init), nullptr);
        EXPECT_NE(shown().find(row.expected), std::string::npos) << shown();
    }
    EXPECT_EQ(getObBackRef(n), datum);

    setObBackRef(n, nullptr);
    EXPECT_EQ(declareMember("n", t(TP_INT), true), n);
    EXPECT_NE(shown().find("error 0626: Storage class 'static' is not allowed here"),
              std::string::npos);
}

} // namespace
} // namespace QOR::FEC::testing
