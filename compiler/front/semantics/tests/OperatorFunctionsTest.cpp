// Operator functions declared as members of a class being defined, as the declarator actions
// hand them over: the parameter counts and types each operator takes, the allocation and
// deallocation functions made static, and a literal operator refused as a member.

#include "compiler/front/lexer/Lexan.h"
#include "compiler/front/lexer/Words.h"
#include "compiler/front/semantics/ClassEnum.h"
#include "compiler/front/semantics/Declarations.h"
#include "compiler/front/semantics/SpecialFuns.h"
#include "compiler/front/semantics/Tree2.h"
#include "compiler/front/semantics/Types2.h"
#include "compiler/front/semantics/tests/SemanticsFixture.h"
#include "compiler/tree/Node.h"
#include "compiler/tree/ObjectRelations.h"

#include <deque>
#include <vector>

namespace QOR::FEC::testing {
namespace {

class OperatorFunctionsTest : public ClassBodyTest {
protected:
    void TearDown() override {
        RemoveScopes();
        ClassBodyTest::TearDown();
    }
    // A parameter: its type, and whether it has a default argument.
    struct Par {
        TypeElem *type;
        bool defaulted = false;
    };
    // The function type keeps its default arguments' array: the fixture holds it.
    TypeElem *funType(TypeElem *ret, std::vector<Par> pars) {
        std::vector<Btype> types;
        std::vector<Node *> &defaults = defaultArrays.emplace_back();
        for (const Par &p : pars) {
            types.push_back(p.type);
            defaults.push_back(p.defaulted ? CreateIntegerNode(1) : nullptr);
        }
        return addFunType(int(types.size()), ret, types.data(), defaults.data(), false, false,
                          false, LK_NONE, 0, RQ_NONE, nullptr);
    }
    // Declares "ret name(pars);" in the class body; the parameter block keeps its first slot for
    // the object parameter, except for a static member and the allocation and deallocation
    // functions.
    SmallObject *declare(XSYM *name, TypeElem *type, uint64_t mask = 0) {
        SmallObject *f = ReserveObject(getClassLocals(cls), ObReserved);
        setObXIdent(f, name);
        const bool allocation = name == NameNew || name == NameDelete || name == NameArrayNew ||
                                name == NameArrayDelete;
        const int slots = IsIn(mask, SP_STATIC) || allocation ? 0 : 1;
        const int n = getNumPars(Btype(type));
        BlockTables *params = InitFunction(f, n + slots, nullptr);
        for (int i = 0; i < n; ++i) {
            SmallObject *p = GiveObjectByNum(i + slots, params);
            setFormParType(p, getParamType(Btype(type), i));
            setFormParMode(p, ST_AUTO);
        }
        return FunctionMemberDeclaration(f, nullptr, mask, nullptr, type, params, nullptr, 0,
                                         kNoLexem);
    }
    TypeElem *voidPtr() { return addPtr(t(TP_VOID)); }

    std::deque<std::vector<Node *>> defaultArrays;
};

// Each row declares one member operator (of its own signature): the error it draws ("" for
// none), and whether the member ends up static. An operator new declared static is checked as
// any other.
TEST_F(OperatorFunctionsTest, MemberOperatorsTakeTheirParameters) {
    size_t_type = t(TP_UINT);
    struct Row {
        const char *what;
        XSYM *name;
        TypeElem *type;
        uint64_t mask;
        const char *expected;
        bool isStatic;
    } rows[] = {
        {"new(int)", NameNew, funType(voidPtr(), {{t(TP_INT)}}), 0, "error 0235", true},
        {"new(size_t)", NameNew, funType(voidPtr(), {{t(TP_UINT)}}), 0, "", true},
        {"int new[](size_t)", NameArrayNew, funType(t(TP_INT), {{t(TP_UINT)}}), 0,
         "error 0234: 'operator new []()' must return 'void*'", true},
        {"virtual new(size_t, int)", NameNew, funType(voidPtr(), {{t(TP_UINT)}, {t(TP_INT)}}),
         SP_VIRTUAL, "error 0334: 'operator new' is always static; cannot be declared 'virtual'",
         true},
        {"new()", NameNew, funType(voidPtr(), {}), 0, "error 0562", true},
        {"static new(int, char)", NameNew, funType(voidPtr(), {{t(TP_INT)}, {t(TP_CHAR)}}),
         SP_STATIC, "error 0235", true},
        {"static new(size_t, char)", NameNew, funType(voidPtr(), {{t(TP_UINT)}, {t(TP_CHAR)}}),
         SP_STATIC, "", true},
        {"delete(int)", NameDelete, funType(t(TP_VOID), {{t(TP_INT)}}), 0, "error 0364", true},
        {"void delete(void*)", NameArrayDelete, funType(t(TP_VOID), {{voidPtr()}}), 0, "", true},
        {"+(int, int)", NamePlus, funType(t(TP_INT), {{t(TP_INT)}, {t(TP_INT)}}), 0, "error 0561",
         false},
        {"static +(int)", NamePlus, funType(t(TP_INT), {{t(TP_INT)}}), SP_STATIC, "error 0231",
         true},
        {"=(int, int)", NameAssign, funType(t(TP_INT), {{t(TP_INT)}, {t(TP_INT)}}), 0, "error 0560",
         false},
        {"~(int)", NameComlement, funType(t(TP_INT), {{t(TP_INT)}}), 0, "error 0229", false},
        {"->(int)", NameIndirectPtr, funType(t(TP_INT), {{t(TP_INT)}}), 0, "error 0229", false},
        {"++(long)", NameIncrement, funType(t(TP_INT), {{t(TP_LONG)}}), 0, "error 0233", false},
        {"--(int)", NameDecrement, funType(t(TP_INT), {{t(TP_INT)}}), 0, "", false},
        {"-(int = 1)", NameMinus, funType(t(TP_INT), {{t(TP_INT), true}}), 0, "error 0348", false},
        {"()(int = 1, int = 1)", NameCall,
         funType(t(TP_INT), {{t(TP_INT), true}, {t(TP_INT), true}}), 0, "", false},
        {"[](int)", NameArray, funType(t(TP_INT), {{t(TP_INT)}}), 0, "", false},
    };
    for (const Row &row : rows) {
        SmallObject *f = declare(row.name, row.type, row.mask);
        const std::string out = shown();
        if (*row.expected == '\0')
            EXPECT_EQ(out, "") << row.what;
        else
            EXPECT_NE(out.find(row.expected), std::string::npos) << row.what << ": " << out;
        EXPECT_EQ(getObMode(f), ObFunMemb) << row.what;
        EXPECT_EQ(getFunMembMode(f) == ST_STATIC, row.isStatic) << row.what;
        // A static member has no object parameter: its first parameter is the first written.
        if (row.isStatic && getNumPars(Btype(row.type)) > 0) {
            TypeElem *first = getParamType(Btype(row.type), 0);
            EXPECT_EQ(getFormParType(FunctionParam(f, 1)), first) << row.what;
        }
    }
}

// A literal operator cannot be a member: it is refused (kind 19), and the class does not find it.
TEST_F(OperatorFunctionsTest, AMemberLiteralOperatorIsRefused) {
    feature(211, true);
    XSYM *name = makeLiteralOperatorId("_x");
    SmallObject *f = declare(name, funType(t(TP_INT), {{t(TP_ULLONG)}}));
    EXPECT_NE(shown().find("error 0904: literal operator cannot be a class member"),
              std::string::npos);
    EXPECT_EQ(getObMode(f), ObRejectedFunMemb);
    EXPECT_EQ(FindInScope(getClassLocals(cls), name, SK_ORDINARY, false, false, false, false),
              nullptr);
}

// Every interned operator name has its row, spelled as the name after "operator "; exactly the
// assignment, subscript, call and member access operators must be members.
TEST_F(OperatorFunctionsTest, EveryOperatorNameHasItsRow) {
    const XSYM *names[] = {
        NameDiv,
        NameRest,
        NameLeftShift,
        NameRighShift,
        NameLT,
        NameGT,
        NameLE,
        NameGE,
        NameEQ,
        NameNEQ,
        NameLogicalOr,
        NameLogicalAnd,
        NameMulAssign,
        NameDivAssign,
        NameRemAssign,
        NamePlusAssign,
        NameMinusAssign,
        NameRighShiftAssign,
        NameLeftShiftAssign,
        NameAndAssign,
        NameXorAssign,
        NameOrAssign,
        NameOr,
        NameExclusive,
        NameIndirectPtrMemb,
        NameArray,
        NameNegation,
        NameComlement,
        NameIncrement,
        NameDecrement,
        NamePlus,
        NameMinus,
        NameMult,
        NameAnd,
        NameAssign,
        NameList,
        NameCall,
        NameIndirectPtr,
        NameNew,
        NameDelete,
        NameArrayNew,
        NameArrayDelete,
    };
    int members = 0;
    for (const XSYM *name : names) {
        ASSERT_EQ(std::string(name->text).rfind("operator ", 0), 0u) << name->text;
        const OperatorInfo *row = findOperatorInfo(name->text + 9);
        ASSERT_NE(row, nullptr) << name->text;
        if (row->placement == 1) {
            ++members;
            EXPECT_TRUE(name == NameAssign || name == NameArray || name == NameCall ||
                        name == NameIndirectPtr)
                << name->text;
        }
    }
    EXPECT_EQ(members, 4);
    EXPECT_EQ(findOperatorInfo("<=>"), nullptr);
}

// A function made from a template is checked again for what depends on types: the results of
// the allocation and deallocation functions and the first parameter of operator delete. Other
// operators and literal operators are left alone.
TEST_F(OperatorFunctionsTest, InstancesAreCheckedForTheirTypes) {
    struct Row {
        XSYM *name;
        TypeElem *type;
        const char *expected;
    } rows[] = {
        {NameNew, funType(t(TP_INT), {{t(TP_UINT)}}), "error 0234: 'operator new()' must return"},
        {NameArrayNew, funType(voidPtr(), {{t(TP_INT)}}), ""},
        {NameDelete, funType(t(TP_VOID), {{t(TP_INT)}}), "error 0364"},
        {NameArrayDelete, funType(t(TP_INT), {{voidPtr()}}),
         "error 0234: 'operator delete []()' must return 'void'"},
        {NamePlus, funType(t(TP_INT), {{t(TP_INT)}, {t(TP_INT)}, {t(TP_INT)}}), ""},
        {makeLiteralOperatorId("_x"), funType(t(TP_INT), {{t(TP_INT)}}), ""},
    };
    for (const Row &row : rows) {
        SmallObject *f = ScopeBuilders::declare(ObFun, row.name->text, global());
        setFunType(f, row.type);
        CheckOperatorFunctionAfterInstantiation(f);
        const std::string out = shown();
        if (*row.expected == '\0')
            EXPECT_EQ(out, "") << row.name->text;
        else
            EXPECT_NE(out.find(row.expected), std::string::npos) << row.name->text << ": " << out;
    }
}

} // namespace
} // namespace QOR::FEC::testing
