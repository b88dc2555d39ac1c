// The classification of names over the real token layer and the real scopes: names are declared
// through the scope services, small sources go through the scanner, the preprocessor and the
// token layer, and every token is printed with its semantic value. Then the diagnostics of the
// name services as one table, fatal 332 at each fixed stack's bound, and the names an
// inline-assembly statement records.

#include "compiler/base/kernel/CurrentFileStack.h"
#include "compiler/base/kernel/FrontEndDiags.h"
#include "compiler/base/kernel/FrontEndServices.h"
#include "compiler/base/kernel/Options.h"
#include "compiler/base/kernel/Unavailable.h"
#include "compiler/front/lexer/Lexan.h"
#include "compiler/front/lexer/LexanPre.h"
#include "compiler/front/lexer/LexemCodes.h"
#include "compiler/front/lexer/Lexer.h"
#include "compiler/front/lexer/ScannerState.h"
#include "compiler/front/lexer/Words.h"
#include "compiler/front/parser/ExtendedLexan.h"
#include "compiler/front/parser/Parser.h"
#include "compiler/front/parser/tests/NamesFeedFixture.h"
#include "compiler/front/parser/tests/TokenFeedFixture.h"
#include "compiler/front/preprocessor/CPP-input.h"
#include "compiler/front/preprocessor/Preprocessor.h"
#include "compiler/front/semantics/Context.h"
#include "compiler/front/semantics/DeclarationServices.h"
#include "compiler/front/semantics/LookUp.h"
#include "compiler/front/semantics/Multicore.h"
#include "compiler/front/semantics/Names.h"
#include "compiler/front/semantics/Namespace.h"
#include "compiler/front/semantics/Neighbours.h"
#include "compiler/front/semantics/RunTime.h"
#include "compiler/front/semantics/Semantics.h"
#include "compiler/front/semantics/Table.h"
#include "compiler/front/semantics/tests/ScopeBuilders.h"
#include "compiler/tree/AsmNames.h"
#include "compiler/tree/BaseDerived.h"
#include "compiler/tree/BlockTables.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/Ident.h"
#include "compiler/tree/Node.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TTT.h"
#include "compiler/tree/TreeMemory.h"
#include "compiler/tree/TypeChains.h"
#include "compiler/tree/Verbalize.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>

namespace QOR::FEC::testing {
namespace {

using namespace IRI;

class NamesHarness : public NamesFeedTest {
protected:
    // The C dialects: no "::", and C's tag rule.
    void dialectC() {
        feature(19, true);
        feature(16, true);
    }

    // A public data member; an external variable of type int; a typedef.
    static SmallObject *publicMember(SmallObject *cls, const char *name) {
        SmallObject *m = member(cls, name);
        setAccess(m, AC_PUBLIC);
        return m;
    }
    static SmallObject *variable(const char *name, BlockTables *block = nullptr) {
        return ScopeBuilders::variable(name, block, ST_EXTERN);
    }
    static SmallObject *typedefName(const char *name, TypeElem *type) {
        SmallObject *t = declare(ObTypedef, name);
        setTypedefType(t, type);
        return t;
    }

    // ---- The tokens and their values ----

    static std::string named(void *object) {
        return object != nullptr ? objectName(static_cast<SmallObject *>(object)) : "-";
    }
    static std::string node(IRI::Node *n) {
        if (n == nullptr)
            return "";
        switch (Type(n)) {
        case N_DATA_REF:
            return "=ref " + named(Semantic(n));
        case N_MEMBER:
            return "=member";
        case N_QUAL_NAME:
            return "=qual " + named(Semantic(Down(Right(Right(n))))) +
                   "::" + named(Semantic(Down(Right(Right(Right(n))))));
        default:
            return std::string("=") + NodeName(n);
        }
    }
    static std::string record(QualIdent *r) {
        std::string text;
        for (int i = 0; i < r->count; ++i)
            text += (r->qualifiers[i] == DisplayScope(0) ? "" : named(r->qualifiers[i])) + "::";
        return text + (r->name != nullptr ? r->name->text : "?") + node(r->node);
    }
    static std::string shownToken(int token) {
        const std::string name = lexemName(token);
        switch (token) {
        case TOK_IDENTIFIER:
        case TOK_CONSTRUCTOR:
        case TOK_ACCESSMODIFIER:
            return name + ":" + record(yylval.name.qualified);
        case TOK_DESTRUCTOR: {
            char cv[24];
            std::snprintf(cv, sizeof cv, "%llx", static_cast<unsigned long long>(yylval.name.cv));
            return name + ":" + record(yylval.name.qualified) + "/" + cv;
        }
        case TOK_GLOBTYPEDEFNAME:
        case TOK_QUALCLASSSPEC:
        case TOK_QUALTYPESPEC:
        case TOK_QUALENUMSPEC:
        case TOK_THISCLASSSPEC: {
            const Specs &s = yylval.specifier.specs;
            return name + ":" + named(s.typeObject) +
                   (s.qualifier != nullptr ? "@" + named(s.qualifier) : "");
        }
        case TOK_LABEL:
            return name + yylval.name.ident->text;
        case TOK_PTROP:
            return name + ":" +
                   (yylval.pointerOperator.cls != nullptr
                        ? VerbalizeType(yylval.pointerOperator.cls, false, false, false)
                        : "-");
        case TOK_MEMBERNAME:
        case TOK_DIRECTBASECLASS:
            return name + ":" + named(yylval.object.object);
        default:
            return name;
        }
    }
    // The next count tokens, or all up to the end of input.
    std::string tokens(int count = 1000) { return parsed(shownToken, count); }
    std::string shown() { return host.take(); }

    // A namespace defined through the token layer, with what members declares in it.
    SmallObject *defineNamespace(const std::string &name,
                                 const std::function<void(SmallObject *)> &members = {}) {
        source("namespace " + name + " { }");
        tokens(1);
        SmallObject *ns = DisplayTop();
        if (members)
            members(ns);
        FinishNamespace();
        return ns;
    }
};

TEST_F(NamesHarness, TypedefNamesAndTagsInC) {
    dialectC();
    typedefName("T", getFundamentalType(TP_INT));
    SmallObject *tag = makeClass("s");
    // In C a tag is found only after its class key: the plain name is an ordinary identifier.
    variable("s");
    source("T x; struct s y; struct n *v; s;");
    EXPECT_EQ(tokens(), "QualTypeSpec:T Identifier:x ; ClassSpec QualClassSpec:s Identifier:y ; "
                        "ClassSpec Identifier:n * Identifier:v ; Identifier:s=ref s ;");
    EXPECT_EQ(getClassLocals(tag) != nullptr, true);
    EXPECT_EQ(shown(), "");
}

TEST_F(NamesHarness, TypedefNamesAndTagsInCpp) {
    typedefName("T", getFundamentalType(TP_INT));
    makeClass("S");
    SmallObject *e = declare(ObEnum, "E");
    (void)e;
    source("T x; S y; struct S z; enum E w; ::T u;");
    EXPECT_EQ(tokens(),
              "QualTypeSpec:T Identifier:x ; QualClassSpec:S Identifier:y ; "
              "ClassSpec QualClassSpec:S Identifier:z ; enum QualEnumSpec:E Identifier:w ; "
              "GlobTypedefName:T@ Identifier:u ;");
    EXPECT_EQ(shown(), "");
}

TEST_F(NamesHarness, LabelsAndEnumerators) {
    declare(ObEnumConst, "Red");
    source("again: Red;");
    EXPECT_EQ(tokens(), "<Label>:again Identifier:Red=ref Red ;");
}

TEST_F(NamesHarness, NamesThroughNamespacesAliasesAndUsingDirectives) {
    source("namespace N { inline namespace V { inline namespace W { } } }"
           " namespace A = N; namespace M { } using namespace M;"
           " N::x N::y A::x N::V::y ::N::x z y");
    EXPECT_EQ(tokens(3), "namespace Id { namespace Id { namespace Id {");
    // The names below are read in an expression.
    variable("y");
    FinishNamespace();
    FinishNamespace();
    variable("x");
    FinishNamespace();
    EXPECT_EQ(tokens(3), "} } }");
    EXPECT_EQ(tokens(1), "namespace Id =");
    EXPECT_EQ(tokens(1), "namespace Id {");
    variable("z");
    FinishNamespace();
    EXPECT_EQ(tokens(2), "} using namespace");
    ProcessUsingNamespace(nullptr);
    EXPECT_EQ(tokens(1), ";");
    SetState(stateExpr);
    EXPECT_EQ(tokens(), "Identifier:N::x=ref x Identifier:N::y=ref y Identifier:A::x=ref x "
                        "Identifier:N::V::y=ref y Identifier:N::x=ref x Identifier:z=ref z "
                        "Identifier:y");
    EXPECT_EQ(shown(), "");
}

TEST_F(NamesHarness, ReopenedAndUnnamedNamespacesAreOneObject) {
    source("namespace A { } namespace A { } namespace { } namespace { } u");
    tokens(1);
    SmallObject *first = DisplayTop();
    FinishNamespace();
    tokens(2);
    EXPECT_EQ(DisplayTop(), first);
    FinishNamespace();
    tokens(2);
    SmallObject *unnamed = DisplayTop();
    variable("u");
    FinishNamespace();
    tokens(2);
    EXPECT_EQ(DisplayTop(), unnamed);
    EXPECT_EQ(getObXIdent(unnamed), NameUnique);
    FinishNamespace();
    EXPECT_EQ(tokens(), "} Identifier:u=ref u");
    EXPECT_EQ(GiveNamespaceNum(CurrentScope()), 1);
}

TEST_F(NamesHarness, InlineReopeningsAndAliasRedefinitions) {
    const auto definitions = [this](const char *text, int count) {
        source(text);
        for (int i = 0; i < count; ++i) {
            const int token = yylex();
            if (token == TOK_NAMESPACE_DEF)
                FinishNamespace();
        }
        return shown();
    };
    EXPECT_EQ(definitions("inline namespace I { } namespace I { }", 4), "");
    EXPECT_NE(definitions("namespace P { } inline namespace P { }", 4)
                  .find("namespace 'P' was not declared inline"),
              std::string::npos);
    EXPECT_NE(definitions("inline namespace std { }", 2).find("cannot be named 'std'"),
              std::string::npos);
    EXPECT_EQ(definitions("namespace Q { } namespace R { } namespace B = Q; namespace B = Q;", 6),
              "");
    EXPECT_NE(definitions("namespace B = R;", 1)
                  .find("error 0219: Cannot use the previously defined name 'B' as a namespace "
                        "name"),
              std::string::npos);
}

TEST_F(NamesHarness, ClassMembersThroughBases) {
    SmallObject *base = makeClass("Base");
    publicMember(base, "m");
    SmallObject *f = declare(ObFunMemb, "f", getClassLocals(base));
    setMembOwner(f, base);
    SmallObject *derived = makeClass("Derived");
    addBase(derived, base);
    source("Derived::m Derived::f Base::Base");
    SetState(stateExpr);
    EXPECT_EQ(tokens(2),
              "Identifier:Derived::m=qual Derived::m Identifier:Derived::f=qual Derived::f");
    SetState(stateDecl);
    EXPECT_EQ(tokens(), "Constructor:Base::Base");
    EXPECT_EQ(shown(), "");
}

TEST_F(NamesHarness, ClassBodiesAndMemberInitialisers) {
    SmallObject *base = makeClass("B");
    SmallObject *derived = makeClass("D");
    addBase(derived, base);
    publicMember(derived, "m");
    SmallObject *f = declare(ObFun, "f");
    setFunLinkage(f, LK_CPP);
    AddScope(derived);
    source("D B f < 1");
    // Inside its own body a class's name is the class being defined.
    EXPECT_EQ(tokens(2), "ThisClassSpec:D QualClassSpec:B");
    // A function name before "<" that names no template leaves the "<" in the stream.
    SetState(stateExpr);
    EXPECT_EQ(tokens(), "Identifier:f=ref f Relation PrimaryExpr");
    source("B m");
    SetState(stateCtorInit);
    EXPECT_EQ(tokens(), "DirectBaseClass:B MemberName:m");
    RemoveScope(false);
    EXPECT_EQ(shown(), "");
}

TEST_F(NamesHarness, DestructorOperatorAndMemberPointerNames) {
    SmallObject *cls = makeClass("S");
    declare(ObFunMemb, "operator +", getClassLocals(cls));
    source("S::~S() S::~S(void) const S::* S::operator+ S::operator int");
    EXPECT_EQ(tokens(2), "Destructor:S::S/0 Destructor:S::S/2000000");
    EXPECT_EQ(tokens(1), "PtrOp:class S");
    // An operator symbol names an operator function; without one a conversion function follows.
    EXPECT_EQ(tokens(2), "Identifier:S::operator + ConvFunId");
    // In an expression the destructor's name is a reference to it under its qualifier.
    source("S::~S");
    SetState(stateExpr);
    EXPECT_EQ(tokens(), "Identifier:S=qual S::S");
    EXPECT_EQ(shown(), "");
}

// The diagnostics of the name services, each with its text, each reported once.
TEST_F(NamesHarness, ErrorRows) {
    makeClass("S");
    variable("A");
    defineNamespace("N");
    // A name that lookup did not find names a placeholder of a failed declaration.
    const auto undefinedAfter = [this](const char *text) {
        source(text);
        EXPECT_EQ(yylex(), TOK_IDENTIFIER);
        Node *ref = undefinedName(yylval.name.qualified);
        ASSERT_NE(ref, nullptr);
        EXPECT_EQ(getObMode(static_cast<SmallObject *>(Semantic(ref))), ObUndefined);
    };
    const auto usingDirective = [this](const char *text) {
        source(text);
        ProcessUsingNamespace(nullptr);
    };
    // A function body or a constructor's member-initialiser list around the source.
    const auto inScope = [this](SmallObject *scope, const std::function<void()> &run) {
        AddScope(scope);
        run();
        RemoveScope(false);
    };
    SmallObject *fn = declare(ObFun, "fn");
    InitFunction(fn, 0, nullptr);
    SmallObject *ctorClass = makeClass("C");
    struct Row {
        const char *message;
        std::function<void()> run;
    } rows[] = {
        {"error 0019: Identifier 'nope' is undefined", [&] { undefinedAfter("nope"); }},
        // The rest of the directive is skipped up to the next ";".
        {"error 0039: Syntax error in or after qualification",
         [&] { usingDirective("N::; int after;"); }},
        {"error 0102: Qualified name is not allowed",
         [&] {
             inScope(fn, [&] {
                 UnqualifiedName(id("q"), false, nullptr, nullptr);
                 AddQualification(DisplayScope(0), nullptr);
                 MakeContext(QualStruct(), nullptr);
             });
         }},
        {"error 0156: Unknown identifier 'nope' in global scope",
         [&] { undefinedAfter("::nope"); }},
        {"error 0197: 'nope' is not a member of 'S'",
         [&] {
             source("S::nope");
             tokens(1);
         }},
        {"error 0218: Namespace definition must appear in the global scope or in a namespace "
         "scope",
         [&] {
             inScope(fn, [&] {
                 source("namespace Inner {");
                 tokens(1);
                 FinishNamespace();
             });
         }},
        {"error 0219: Cannot use the previously defined name 'A' as a namespace name",
         [&] {
             source("namespace A {");
             tokens(1);
             FinishNamespace();
         }},
        {"error 0244: Undefined namespace 'Nope'", [&] { usingDirective("Nope;"); }},
        // The qualified form names the file scope's namespace and is reported alike.
        {"error 0244: Undefined namespace 'Nope'", [&] { usingDirective("::Nope;"); }},
        {"error 0673: Entity 'zz' in ctor-initializer for 'class C' is neither a direct base "
         "class nor a class member",
         [&] {
             inScope(ctorClass, [&] {
                 source("zz");
                 SetState(stateCtorInit);
                 EXPECT_EQ(tokens(1), "MemberName:-");
             });
         }},
        {"error 0729: Nested name specifier in a pointer to member declarator doesn't name a "
         "class",
         [&] {
             source("N::*");
             EXPECT_EQ(tokens(1), "PtrOp:-");
         }},
    };
    for (const Row &row : rows) {
        row.run();
        const std::string messages = shown();
        const size_t at = messages.find(row.message);
        EXPECT_NE(at, std::string::npos) << row.message << "\n" << messages;
        EXPECT_EQ(messages.find(row.message, at + 1), std::string::npos) << row.message;
        SetState(stateDecl);
    }
}

TEST_F(NamesHarness, EveryFixedStackEndsAtItsBoundWithFatal332) {
    source("x");
    const auto fatal = [this](const std::function<void()> &push) {
        InitContext();
        EXPECT_THROW(push(), FakeFatal);
        EXPECT_NE(shown().find("0332"), std::string::npos);
    };
    fatal([] {
        for (int i = 0; i < kQualLevels; ++i)
            incQualParsingLevel();
    });
    fatal([this] {
        UnqualifiedName(id("x"), false, nullptr, nullptr);
        for (int i = 0; i <= kQualifierSlots; ++i)
            AddQualification(DisplayScope(0), nullptr);
    });
    fatal([] {
        for (int i = 0; i < kLambdaLevels; ++i)
            newLambdaLevel(nullptr);
        EXPECT_EQ(currentLambdaLevel(), kLambdaLevels - 1);
        newLambdaLevel(nullptr);
    });
    fatal([] {
        // A trial restored inside a deep template header: the balances go on from its depth.
        const int32_t saved = WeAreInTemplateHeader;
        WeAreInTemplateHeader = kTemplateBalances - 1;
        ContextState state{};
        state.update();
        state.restore();
        IncTemplateHeaderLevel();
        WeAreInTemplateHeader = saved;
        IncTemplateHeaderLevel();
    });
    WeAreInTemplateHeader = 0;
}

TEST_F(NamesHarness, SavedRecordsSwapsAndLevels) {
    source("x");
    UnqualifiedName(id("a"), false, nullptr, nullptr);
    SaveQualification();
    UnqualifiedName(nullptr, false, nullptr, nullptr);
    AddQualifiedName(NameFinal);
    RestoreQualification();
    EXPECT_EQ(QualStruct()->name, id("a"));
    EXPECT_EQ(QualStruct()->specialName, NameFinal);
    // Two swaps in a row leave the record and its save area as they were, at every level.
    for (int level = 0; level < 3; ++level) {
        UnqualifiedName(id("r"), false, nullptr, nullptr);
        getSavedQualStruct()->name = id("s");
        SwapQualification();
        EXPECT_EQ(QualStruct()->name, id("s"));
        SwapQualification();
        EXPECT_EQ(QualStruct()->name, id("r"));
        EXPECT_EQ(getSavedQualStruct()->name, id("s"));
        incQualParsingLevel();
    }
    // After "using", only the outermost record reads as the using-declaration's name.
    AfterUsing = true;
    EXPECT_FALSE(InUsing());
    for (int level = 0; level < 3; ++level)
        decQualParsingLevel();
    EXPECT_TRUE(InUsing());
    AfterUsing = false;
    // A level keeps the type-specifier flag of its enclosing construct.
    SetTypeSpec(1, false);
    incQualParsingLevel();
    EXPECT_EQ(GetTypeSpec(), 0);
    decQualParsingLevel();
    EXPECT_EQ(GetTypeSpec(), 1);
}

TEST_F(NamesHarness, TrialSnapshotsAndDeclarationPositions) {
    source("x");
    ContextState state{};
    state.update();
    incQualParsingLevel();
    newLambdaLevel(nullptr);
    setFromTypename(true);
    state.restore();
    EXPECT_EQ(qualLevel(), 0);
    EXPECT_EQ(currentLambdaLevel(), -1);
    EXPECT_FALSE(getFromTypename());

    // A position locked before "{" comes back locked at the matching "}".
    Lexem first = *Step();
    first.pos.line = 4;
    first.pos.col = 2;
    SetDeclarationCoordinates(&first);
    IncDeclCoordLevel();
    Lexem inner = first;
    inner.pos.line = 9;
    SetDeclarationCoordinates(&inner);
    UnlockDeclCoord();
    DecDeclCoordLevel();
    EXPECT_EQ(currentDeclCoord.line, 4);
    EXPECT_TRUE(currentDeclCoord.locked);
    // A "}" with nothing saved leaves the position as it is.
    DecDeclCoordLevel();
    EXPECT_EQ(currentDeclCoord.line, 4);
}

TEST_F(NamesHarness, QualifiedDeclaratorsEnterTheirScopes) {
    SmallObject *x = nullptr;
    SmallObject *ns = defineNamespace("N", [&](SmallObject *n) {
        x = variable("x");
        setVarOwner(x, n);
    });
    UnqualifiedName(id("x"), false, nullptr, nullptr);
    AddQualification(ns, ns);
    SmallObject *last = nullptr;
    EXPECT_EQ(MakeContext(QualStruct(), &last), x);
    EXPECT_EQ(last, ns);
    EXPECT_EQ(DisplayTop(), ns);
    EXPECT_EQ(GiveDepth(), 1);
    RemoveScope(false);
    // An unqualified declarator enters nothing.
    UnqualifiedName(id("y"), false, nullptr, nullptr);
    EXPECT_NE(MakeContext(QualStruct(), nullptr), nullptr);
    EXPECT_EQ(GiveDepth(), 0);
    EXPECT_EQ(CurrentLevel(), 0);
    EXPECT_EQ(shown(), "");
}

TEST_F(NamesHarness, ClassContextsSuspendedBodiesAndSentinels) {
    SmallObject *inner = nullptr;
    SmallObject *ns = defineNamespace("N", [&](SmallObject *n) {
        inner = makeClass("C");
        setMembOwner(inner, n);
    });
    // A class defined outside its namespace: the namespace is entered for the definition.
    bool entered = false;
    EXPECT_EQ(MakeClassContext(inner, true, true, &entered), inner);
    EXPECT_TRUE(entered);
    EXPECT_EQ(DisplayTop(), ns);
    RemoveScope(false);
    EXPECT_EQ(shown(), "");

    // A member function's stored body is replayed inside its class and its own scope.
    SmallObject *method = declare(ObFunMemb, "run", getClassLocals(inner));
    setMembOwner(method, inner);
    InitFunction(method, 0, inner);
    makeSuspendedContext(method);
    EXPECT_EQ(DisplayTop(), method);
    EXPECT_EQ(GiveSDepth(), 2);
    removeSuspendedContext();
    EXPECT_EQ(CurrentLevel(), 0);
    EXPECT_EQ(GiveSDepth(), 0);

    // A sentinel makes another object the context for its lifetime.
    const int32_t pass = PassNo;
    {
        ContextSentinel sentinel(method, nullptr);
        EXPECT_EQ(GetContext(), method);
        EXPECT_EQ(PassNo, 2);
    }
    EXPECT_EQ(GetContext(), nullptr);
    EXPECT_EQ(PassNo, pass);
}

TEST_F(NamesHarness, BaseClassNamesThroughTypedefs) {
    SmallObject *cls = makeClass("Base");
    Specs specs{};
    specs.bits = 0x400000;
    specs.typeObject = typedefName("Alias", getClassType(cls));
    TypedefClass(specs);
    EXPECT_EQ(specs.bits, 0x100000u);
    EXPECT_EQ(specs.typeObject, cls);
    specs.bits = 0x400000;
    specs.typeObject = typedefName("Number", getFundamentalType(TP_INT));
    TypedefClass(specs);
    EXPECT_NE(shown().find("cannot be used as a base class"), std::string::npos);
    EXPECT_EQ(specs.bits, 0x400000u);
}

TEST_F(NamesHarness, AsmNamesAreRecordedOnceInCreationOrder) {
    SmallObject *b = variable("b");
    SmallObject *a = variable("a");
    IRI::Node *asmNode = CreateNode(N_ASM);
    Semantic(asmNode) = PutIdent("mov a, b\n add a, c");
    FindAsmNames(asmNode);
    auto *names = static_cast<AsmNames *>(Semantic(asmNode));
    ASSERT_EQ(names->count, 2u);
    EXPECT_EQ(names->objects()[0], b);
    EXPECT_EQ(names->objects()[1], a);
    EXPECT_STREQ(names->text, "mov a, b\n add a, c");
}

TEST_F(NamesHarness, CvQualifiersAfterAParameterList) {
    source("const volatile const x");
    EXPECT_EQ(CVQualCode(nullptr), 0x6000000u);
    EXPECT_EQ(lexemText(Step()), std::string("const"));
    EXPECT_EQ(CVQualToFunQual(4 | 8), 0x6000000u);
}

} // namespace
} // namespace QOR::FEC::testing
