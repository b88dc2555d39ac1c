// Dependent names and parameter packs over the trees that real declarations build
// (TemplateTreeChild.h): the reading of the rest of a qualified name from a scripted token layer,
// the comparisons of dependent trees and self types, the argument types of template-ids,
// qualified types, the resolution of a qualification under the bindings, and the walk over pack
// expansions with the checks of packs.

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/driver/tests/TemplateTreeChild.h"
#include "compiler/front/lexer/Lexem.h"
#include "compiler/front/lexer/LexemCodes.h"
#include "compiler/front/semantics/ClassifierServices.h"
#include "compiler/front/semantics/Context.h"
#include "compiler/front/semantics/Neighbours.h"
#include "compiler/front/semantics/Packs.h"
#include "compiler/front/semantics/ParserServices.h"
#include "compiler/front/semantics/Templates.h"
#include "compiler/front/semantics/TemplatesDependent.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/Ident.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TTTContainers.h"
#include "compiler/tree/TreeMemory.h"
#include "compiler/tree/TypeQueries.h"
#include "compiler/tree/Verbalize.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using namespace QOR::IRI;
using namespace QOR::FEC;
using kvtest::find;
using kvtest::inChild;
using kvtest::typeList;

// A scripted token layer: the lexems given, one step at a time, then end of input.
struct TokenScript {
    std::vector<Lexem *> lexems;
    size_t at = 0;

    static TokenScript *current;

    explicit TokenScript(const std::vector<std::pair<int, const char *>> &tokens) {
        for (const auto &[code, text] : tokens) {
            auto *lexem = new (AllocTTT) Lexem(code, 0, 1, int(lexems.size() + 1));
            if (code == LEX_IDENTIFIER)
                lexem->setShared(find_in_hash(text, true));
            lexems.push_back(lexem);
        }
        lexems.push_back(new (AllocTTT) Lexem(LEX_EOF, 0, 1, int(lexems.size() + 1)));
        current = this;
        parserQueries.step = [] { return current->lexems[current->at]; };
        parserQueries.forget = [] {
            if (current->at + 1 < current->lexems.size())
                ++current->at;
        };
        parserQueries.recall = [] {
            if (current->at > 0)
                --current->at;
        };
        parserQueries.inDecl = [] { return false; };
    }
    int next() const { return lexems[at]->code; }
};
TokenScript *TokenScript::current = nullptr;

std::string elementText(Node *n) {
    if (n == nullptr)
        return "?";
    const bool dtor = Reserve(n) == n;
    switch (Type(n)) {
    case N_MEMBER:
        return (dtor ? "~" : "") + std::string(static_cast<XSYM *>(Semantic(n))->text);
    case N_MEMBER_CONV:
        return "operator <conversion>";
    case N_TEMPLATE_REF:
        return "template " + std::string(static_cast<XSYM *>(Semantic(n))->text);
    case N_DATA_REF:
        return getObIdent(static_cast<SmallObject *>(Semantic(n)));
    default:
        return MakeType("", nodeToType(n));
    }
}

// A qualification as written: its elements joined by "::".
std::string qualText(Node *qual) {
    if (qual == nullptr)
        return "null";
    if (Type(qual) != N_QUAL)
        return elementText(qual);
    std::string text;
    for (Node *e = Right(qual); e != nullptr; e = Right(e))
        text += (text.empty() ? "" : "::") + elementText(Down(e));
    return text;
}

// T followed by `::name`s, as the reading builds it.
Node *qualified(SmallObject *head, std::initializer_list<const char *> names) {
    Node *q = CreateDataRefNode(head);
    for (const char *name : names) {
        Node *m = CreateNode(N_MEMBER);
        Semantic(m) = find_in_hash(name, true);
        q = AddQualNodes(q, m);
    }
    return q;
}

const char *yes(bool b) { return b ? " yes" : " no"; }

// The rest of a dependent qualified name after `T::`: each name a MEMBER element, `::` going
// on; `template` before a member template, `*` of a pointer to member and the destructor of a
// decltype stop the reading with their token recorded; `T::~T` in an expression is a
// pseudo-destructor; a conversion function's name ends the name before its type; a tilde
// without a name gives 674 and no tree, `template` without one 674 and the tree so far, any
// other start 39.
TEST(TemplateDependentNames, QualificationsAreReadUpToWhereTheGrammarTakesOver) {
    using Tokens = std::vector<std::pair<int, const char *>>;
    const std::pair<Tokens, bool> cases[] = {
        {{{LEX_IDENTIFIER, "value_type"}, {TOK_SEMICOLON, ";"}}, false},
        {{{LEX_IDENTIFIER, "a"}, {LEX_COLONCOLON, "::"}, {LEX_IDENTIFIER, "b"}, {TOK_LPAREN, "("}},
         false},
        {{{TOK_TEMPLATE, "template"}, {LEX_IDENTIFIER, "X"}, {LEX_LESS, "<"}}, false},
        {{{TOK_TEMPLATE, "template"}, {LEX_IDENTIFIER, "X"}, {TOK_GREATER, ">"}}, false},
        {{{TOK_TEMPLATE, "template"}, {LEX_INTEGER_LITERAL, "3"}}, false},
        {{{TOK_STAR, "*"}}, false},
        {{{TOK_TILDE, "~"}, {TOK_DECLTYPE, "decltype"}}, false},
        {{{TOK_TILDE, "~"}, {LEX_IDENTIFIER, "T"}, {TOK_LPAREN, "("}}, true},
        {{{TOK_TILDE, "~"}, {LEX_IDENTIFIER, "T"}, {TOK_LPAREN, "("}}, false},
        {{{TOK_TILDE, "~"}, {LEX_PLUS, "+"}}, false},
        {{{LEX_OPERATOR, "operator"}, {LEX_PLUS, "+"}, {TOK_SEMICOLON, ";"}}, false},
        {{{LEX_IDENTIFIER, "a"},
          {LEX_COLONCOLON, "::"},
          {LEX_OPERATOR, "operator"},
          {LEX_INT, "int"}},
         false},
        {{{LEX_INTEGER_LITERAL, "1"}}, false},
    };
    EXPECT_EQ(inChild("template<class T> struct A;",
                      [&](TTT &tree) {
                          SmallObject *t = GetTemplateParameter(find(tree, "A", ObClass), 1);
                          std::string text;
                          for (const auto &[tokens, withPseudo] : cases) {
                              TokenScript script(tokens);
                              globQualUnfinished.Off();
                              QualStruct()->dependentParts = 1;
                              InitErrors();
                              bool pseudo = false;
                              Node *qual = ParseQualification(nullptr, CreateDataRefNode(t),
                                                              withPseudo ? &pseudo : nullptr);
                              text += qualText(qual);
                              if (globQualUnfinished.on)
                                  text += " stop " + std::to_string(globQualUnfinished.state) +
                                          (globQualUnfinished.specs != 0 ? " ~" : "");
                              text += pseudo ? " pseudo" : "";
                              if (wereErrors(false))
                                  text += " error " + std::to_string(makeErrorLevel() >> 8);
                              text += " next " + std::to_string(script.next()) + "\n";
                          }
                          return text;
                      }),
              "T::value_type next 265\n"
              "T::a::b next 260\n"
              "T stop 278 next 10472\n"
              "T::template X next 270\n"
              "T error 674 next 10391\n"
              "T stop 269 next 10473\n"
              "T stop 406 ~ next 10473\n"
              "T pseudo next 272\n"
              "T::~T next 260\n"
              "null error 674 next 10419\n"
              "T::operator + next 265\n"
              "T::a::operator <conversion> next 10427\n"
              "T error 39 next 10473\n");
}

// Qualifications compare element by element, their heads included (T::a is not U::a), literals
// by their text; a template's self type is its own parameters in order, unqualified.
TEST(TemplateDependentNames, DependentTreesCompareByStructure) {
    EXPECT_EQ(inChild("template<class T, class U> struct A;",
                      [](TTT &tree) {
                          SmallObject *a = find(tree, "A", ObClass);
                          SmallObject *t = GetTemplateParameter(a, 1);
                          SmallObject *u = GetTemplateParameter(a, 2);
                          std::string text = "quals";
                          text += yes(CompareTemplateQualifications(qualified(t, {"a", "b"}),
                                                                    qualified(t, {"a"}), nullptr));
                          text += yes(CompareTemplateQualifications(qualified(t, {"a"}),
                                                                    qualified(u, {"a"}), nullptr));
                          text += yes(CompareTemplateQualifications(qualified(t, {"a"}),
                                                                    qualified(t, {"a"}), nullptr));
                          text += yes(CompareTemplateQualifications(qualified(t, {"a"}),
                                                                    qualified(t, {"b"}), nullptr));
                          auto literal = [](const char *spelling) {
                              Node *n = CreateNode(N_INTEGER);
                              Semantic(n) = const_cast<char *>(spelling);
                              return n;
                          };
                          text += ", literals";
                          text += yes(CompareTrees(literal("1"), literal("01"), nullptr));
                          text += yes(CompareTrees(literal("1"), literal("1"), nullptr));
                          TypeElem *tt = getTypeType(t);
                          TypeElem *ut = getTypeType(u);
                          auto inst = [&](TypeElem *x, TypeElem *y) {
                              TypeElem *args[] = {x, y};
                              return getInstType(a, 2, args);
                          };
                          text += ", self";
                          text += yes(CompareTypeWithTemplate(inst(tt, ut), a));
                          text += yes(CompareTypeWithTemplate(inst(ut, tt), a));
                          text += yes(CompareTypeWithTemplate(inst(addConst(tt), ut), a));
                          TypeElem *self = CreateIncompleteTypeWithFormals(a, a);
                          text += yes(CompareTypeWithTemplate(self, a));
                          return text + " " + MakeType("", self);
                      }),
              "quals no no yes no, literals no yes, self yes no no yes A<T, U>");
}

// Argument types: a list of two asked for five gives two; a pack of three types gives three.
// Qualified types: the head of T::x, its length, the template-ref ending, and qualifiers moved
// onto another type.
TEST(TemplateDependentNames, ArgumentTypesAndQualifiedTypes) {
    EXPECT_EQ(
        inChild("template<class T> struct A;",
                [](TTT &tree) {
                    SmallObject *t = GetTemplateParameter(find(tree, "A", ObClass), 1);
                    int n = 5;
                    std::string text =
                        std::to_string(MakeInstTypePars(n, typeList({TP_INT, TP_CHAR})).size());
                    text += " n " + std::to_string(n);
                    auto *body = new (AllocTTT) PackBody(EK_TYPES, false, 0);
                    for (TPCODE code : {TP_INT, TP_CHAR, TP_LONG})
                        body->elements.push_back(static_cast<TypeElem *>(getFundamentalType(code)));
                    Node *pack = CreateNode(N_PACKINFO);
                    Semantic(pack) = body;
                    Node *list = CreateInitList(N_LIST);
                    AddListNode(list, pack, false);
                    n = 5;
                    std::vector<TypeElem *> types = MakeInstTypePars(n, list);
                    text += ", " + std::to_string(types.size()) + " n " + std::to_string(n) + " " +
                            MakeType("", types[2]);
                    Node *x = CreateNode(N_MEMBER);
                    Semantic(x) = find_in_hash("x", true);
                    TypeElem *qt = AddQualTypes(getTypeType(t), x);
                    text += ", " + MakeType("", getQualHeadType(qt)) + " len " +
                            std::to_string(getQualLen(NDE(Btype(qt))));
                    text += isTemplateQual(qt) ? " template" : " plain";
                    Node *ref = CreateNode(N_TEMPLATE_REF);
                    Semantic(ref) = find_in_hash("X", true);
                    text += isTemplateQual(AddQualTypes(qt, ref)) ? " template" : " plain";
                    TypeElem *cv = addVolat(addConst(getFundamentalType(TP_INT)));
                    return text + ", " +
                           MakeType("", replaceUnderlyingType(cv, getFundamentalType(TP_CHAR)));
                }),
        "2 n 2, 3 n 3 long, T len 2 plain template, char const volatile ");
}

// A qualification resolves under the bindings: T bound to S finds S's nested class and typedef;
// the last element may name a member, which is no type; an unknown name, a head alone or an
// unbound head resolve to nothing.
TEST(TemplateDependentNames, QualificationsResolveUnderTheBindings) {
    EXPECT_EQ(inChild("struct S { struct B { int m; }; typedef long I; int d; };"
                      "template<class T> struct A;",
                      [](TTT &tree) {
                          SmallObject *t = GetTemplateParameter(find(tree, "A", ObClass), 1);
                          auto resolve = [&](std::initializer_list<const char *> names) {
                              TypeElem *r = ResolveTemplateQualification(qualified(t, names));
                              return r != nullptr ? MakeType("", r) : std::string("null");
                          };
                          std::string text = resolve({"B"});
                          setTypedefType(t, getType(find(tree, "S", ObClass)));
                          return text + ", " + resolve({"B"}) + ", " + resolve({"I"}) + ", " +
                                 resolve({"d"}) + ", " + resolve({"nothing"}) + ", " + resolve({});
                      }),
              "null, class S::B, long, null, null, null");
}

// Under the GNU dialect a declaration `A<T>::N n;` whose template has a member class, typedef
// or enumeration N declares n of that type without `typename`; the standard reading wants
// `typename` for them.
TEST(TemplateDependentNames, TypedefQualifiersNameMemberTypesOfTemplateIds) {
    const std::string unit = "template<class T> struct A { struct N { int v; }; typedef T I;"
                             " enum E { e0 }; int d; };\n"
                             "template<class T> struct C { int g() { A<T>::N n; A<T>::I i = 2;"
                             " A<T>::E e = A<T>::e0; n.v = 1; return n.v + i + e; } };";
    auto declared = [](TTT &) { return std::string("declared"); };
    EXPECT_EQ(inChild(unit, declared, true), "declared");
    EXPECT_NE(inChild(unit, declared, false).find("error 0049: 'n' is not a type name"),
              std::string::npos);
}

// The token for a qualification met outside declarations: under the typedef-qualifier dialect
// one that the current bindings resolve to a type (`T::N` with T bound to a class with a member
// class N) is a class type specifier; otherwise, and for a member it does not name as a type, it
// stays a dependent name.
TEST(TemplateDependentNames, TypedefQualifiersMakeResolvedQualificationsTypes) {
    auto token = [](const char *member) {
        return [member](TTT &tree) {
            SmallObject *t = GetTemplateParameter(find(tree, "A", ObClass), 1);
            setTypedefType(t, getType(find(tree, "S", ObClass)));
            TokenScript script({{TOK_RPAREN, ")"}});
            parserQueries.inExpr = [] { return false; };
            parserQueries.inClassHeader = [] { return false; };
            parserQueries.inCtorInit = [] { return false; };
            UnqualifiedName(nullptr, false, nullptr, nullptr);
            setFromTypename(false);
            setIncomplete(qualified(t, {member}));
            const int code = ProcessIncompleteName(nullptr, true);
            std::string text = code == TOK_QUALCLASSSPEC ? "class type"
                               : code == TOK_IDENTIFIER  ? "name"
                                                         : std::to_string(code);
            return text + (getIncomplete() == nullptr ? "" : ", still pending");
        };
    };
    const std::string unit =
        "struct S { struct N { int v; }; int d; }; template<class T> struct A;";
    EXPECT_EQ(inChild(unit, token("N"), true), "class type");
    EXPECT_EQ(inChild(unit, token("d"), true), "name");
    EXPECT_EQ(inChild(unit, token("N"), false), "name");
}

// A dependent name that is no type goes to the parser as an identifier whose record holds the
// node in its dependent-name and member-node slots: a member name after "." on a dependent
// object, a destructor's template-id and a qualification in an expression; as a declarator's
// name the record keeps no final name of its own.
TEST(TemplateDependentNames, DependentNamesKeepTheirNodeInTheRecord) {
    EXPECT_EQ(inChild("template<class T> struct A;",
                      [](TTT &tree) {
                          SmallObject *a = find(tree, "A", ObClass);
                          SmallObject *t = GetTemplateParameter(a, 1);
                          parserQueries.inClassHeader = [] { return false; };
                          parserQueries.inCtorInit = [] { return false; };
                          parserQueries.inExpr = [] { return true; };
                          Node *member = CreateNode(N_MEMBER);
                          Semantic(member) = find_in_hash("x", true);
                          Node *dtor = CreateNode(N_INCOMPLETE);
                          TypeElem *args[] = {getTypeType(t)};
                          Semantic(dtor) = getInstType(a, 1, args);
                          Reserve(dtor) = dtor;
                          std::string text;
                          for (Node *node : {member, dtor, qualified(t, {"y"})}) {
                              TokenScript script({{TOK_RPAREN, ")"}});
                              UnqualifiedName(find_in_hash("z", true), false, nullptr, nullptr);
                              setFromTypename(false);
                              setIncomplete(node);
                              const int code = ProcessIncompleteName(nullptr, true);
                              QualIdent *r = QualStruct();
                              text += std::to_string(code) + (r->qualNode == node ? " dep" : "") +
                                      (r->node == node ? " member" : "") +
                                      (r->name != nullptr ? " named" : "") + "; ";
                          }
                          TokenScript script({{TOK_SEMICOLON, ";"}});
                          parserQueries.inDecl = [] { return true; };
                          UnqualifiedName(find_in_hash("z", true), false, nullptr, nullptr);
                          Node *declared = qualified(t, {"y"});
                          setIncomplete(declared);
                          const int code = ProcessIncompleteName(nullptr, true);
                          QualIdent *r = QualStruct();
                          return text + std::to_string(code) +
                                 (r->qualNode == declared ? " dep" : "") +
                                 (r->name == nullptr ? " unnamed" : "");
                      }),
              "292 dep member named; 292 dep member named; 292 dep member named; 292 dep unnamed");
}

// ---- Parameter packs ----

// Gives a type parameter pack the elements of a closed (or, open set, a still deduced) body.
PackBody *givePack(SmallObject *pack, std::initializer_list<TPCODE> codes, bool open = false) {
    auto *body = new (AllocTTT) PackBody(EK_TYPES, open, 0);
    for (TPCODE code : codes)
        body->elements.push_back(static_cast<TypeElem *>(getFundamentalType(code)));
    PackInfo *info = packRecord(pack);
    info->body = body;
    info->desactivate();
    return body;
}

std::string boundText(SmallObject *pack) {
    TypeElem *type = getTypedefType(pack);
    return type != nullptr ? MakeType("", type) : "-";
}

// Packs of one expansion must have one length (818); a shifted pattern starts at its shift; a
// walk of fixed length ends at its end and overruns past it (9).
TEST(TemplatePacks, ExpansionsWalkTheirPacksTogether) {
    EXPECT_EQ(inChild("template<class... T> struct V; template<class... U> struct W;",
                      [](TTT &tree) {
                          SmallObject *v = find(tree, "V", ObClass);
                          SmallObject *t = GetTemplateParameter(v, 1);
                          SmallObject *u = GetTemplateParameter(find(tree, "W", ObClass), 1);
                          TypeElem *both[] = {getTypeType(t), getTypeType(u)};
                          TypeElem *pattern = getInstType(v, 2, both);
                          std::string text;
                          givePack(t, {TP_INT, TP_CHAR});
                          givePack(u, {TP_INT, TP_CHAR, TP_LONG});
                          {
                              InitErrors();
                              PackIterator it;
                              text += it.init(pattern, purposeInstantiation) ? "walks" : "refused";
                              text += wereErrors(false)
                                          ? " " + std::to_string(makeErrorLevel() >> 8)
                                          : std::string();
                          }
                          givePack(u, {TP_SHORT, TP_LONG});
                          {
                              PackIterator it;
                              text +=
                                  it.init(pattern, purposeInstantiation) ? ", walks" : ", refused";
                              while (!it.end() && it.next(false) == 1)
                                  text += " " + boundText(t) + "/" + boundText(u);
                              text += " overrun " + std::to_string(it.next(false));
                              it.clear();
                              text += " after " + boundText(t);
                          }
                          givePack(t, {TP_INT, TP_CHAR, TP_LONG});
                          {
                              PackIterator it;
                              it.init(addPackShift(getTypeType(t), 1), purposeInstantiation);
                              text += ", shifted";
                              for (bool more = true; more; more = !it.end())
                                  text += it.next(false) == 1 ? " " + boundText(t) : " ?";
                          }
                          return text;
                      }),
              "refused 818, walks int/short char/long overrun 9 after -, shifted char long");
}

// Deduction grows the open pack by one element per argument and fixes its length at the end;
// an inner walk over the same pack gives the outer element back when it ends; starting a walk
// twice fails without disturbing the first.
TEST(TemplatePacks, DeductionAndNestedWalks) {
    EXPECT_EQ(inChild("template<class... T> struct V;",
                      [](TTT &tree) {
                          SmallObject *t = GetTemplateParameter(find(tree, "V", ObClass), 1);
                          std::string text;
                          PackBody *body = givePack(t, {}, true);
                          {
                              PackIterator it;
                              text += it.init(getTypeType(t), purposeDeduction) ? "deducing" : "no";
                              for (int i = 0; i < 3; ++i) {
                                  it.next(false);
                                  it.addActual(false, 0);
                              }
                              it.finish();
                              text += " " + std::to_string(body->elements.size()) +
                                      (body->flag ? " open" : " closed") + " size " +
                                      std::to_string(it.size());
                          }
                          givePack(t, {TP_INT, TP_CHAR});
                          PackIterator outer;
                          outer.init(getTypeType(t), purposeInstantiation);
                          outer.next(false);
                          outer.next(false);
                          text += ", outer " + boundText(t);
                          {
                              PackIterator inner;
                              inner.init(getTypeType(t), purposeInstantiation);
                              inner.next(false);
                              text += " inner " + boundText(t);
                              text += outer.init(getTypeType(t), purposeInstantiation) ? " again"
                                                                                       : " twice";
                              text += outer.error() && outer.active() ? " kept" : " lost";
                              inner.clear();
                          }
                          text += " back " + boundText(t);
                          return text;
                      }),
              "deducing 3 closed size 3, outer char inner int twice kept back char");
}

// An expansion must hold a pack (819); a pack must not be used outside one (821, naming it).
TEST(TemplatePacks, PacksAndExpansionsAreChecked) {
    EXPECT_EQ(inChild("template<class... T> struct V;",
                      [](TTT &tree) {
                          SmallObject *t = GetTemplateParameter(find(tree, "V", ObClass), 1);
                          auto errors = [](bool answer) {
                              std::string text = answer ? "yes" : "no";
                              if (wereErrors(false))
                                  text += " " + std::to_string(makeErrorLevel() >> 8);
                              InitErrors();
                              return text;
                          };
                          InitErrors();
                          std::string text = errors(checkPackExpansion(getTypeType(t)));
                          text += ", " + errors(checkPackExpansion(getFundamentalType(TP_INT)));
                          text += ", " + errors(checkNoPackExpansion(getTypeType(t)));
                          text += ", " + errors(checkNoPackExpansion(getFundamentalType(TP_INT)));
                          text += ", " + errors(checkNoPackExpansion(CreateTemplateParNode(t)));
                          return text;
                      }),
              "yes, no 819, no 821, yes, no 821");
}

} // namespace
