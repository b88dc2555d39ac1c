// The instance records of templates, the names of instances, the earlier declarations of
// functions, the replay of stored template bodies and the checks of template arguments and
// declarations, over the trees that real declarations build (TemplateTreeChild.h).

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/driver/tests/TemplateTreeChild.h"
#include "compiler/front/lexer/Suspended.h"
#include "compiler/front/semantics/AccessRights.h"
#include "compiler/front/semantics/Context.h"
#include "compiler/front/semantics/ExpressionTyping.h"
#include "compiler/front/semantics/LookUp.h"
#include "compiler/front/semantics/ParserServices.h"
#include "compiler/front/semantics/Semantics.h"
#include "compiler/front/semantics/Table.h"
#include "compiler/front/semantics/Templates.h"
#include "compiler/front/semantics/TemplatesBodies.h"
#include "compiler/front/semantics/TemplatesChecks.h"
#include "compiler/front/semantics/TemplatesClassInstances.h"
#include "compiler/front/semantics/TemplatesInstances.h"
#include "compiler/front/semantics/Tree2.h"
#include "compiler/tree/BlockTables.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/Fatal.h"
#include "compiler/tree/Ident.h"
#include "compiler/tree/NodeOps.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TypeChains.h"
#include "compiler/tree/TypeQueries.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace {

using namespace QOR::IRI;
using namespace QOR::FEC;
using kvtest::find;
using kvtest::inChild;
using kvtest::typeList;

// A class instance is made once per name, with its record, the record's table and the pair of
// the template; asked again by the same name it is the same object.
TEST(TemplateInstances, ClassInstancesAreMadeOncePerName) {
    EXPECT_EQ(inChild("template<class T> struct A { T t; };",
                      [](TTT &tree) {
                          SmallObject *a = find(tree, "A", ObClass);
                          XSYM *name = find_in_hash("A<int>", true);
                          const int before = GiveBlockSize(tree.getRootBlock());
                          SmallObject *cls = GenerateClassInstance(a, name, typeList({TP_INT}));
                          const int made = GiveBlockSize(tree.getRootBlock()) - before;
                          SmallObject *again = GenerateClassInstance(a, name, typeList({TP_INT}));
                          SmallObject *record = getClassTmplInfo(cls);
                          std::string text = "made " + std::to_string(made);
                          text += again == cls ? " same" : " other";
                          text += getForward(cls) ? " forward" : " defined";
                          text += getTemplInstOrigin(record) == a ? " origin" : " no-origin";
                          text += getTemplInstItself(record) == cls ? " itself" : "";
                          text += " pars " + std::to_string(getTemplInstNumPar(record));
                          text += FindMatch(record, a) == cls ? " matched" : " unmatched";
                          text += FindTmplOrigin(cls) == a ? " from-A" : " from-?";
                          text += getTemplateOrigin(cls, true, false) == a ? " primary-A" : "";
                          text += isGeneratedSpec(cls) ? " generated" : "";
                          setExplSpec(cls, true);
                          text += isExplicitSpec(cls) && !isGeneratedSpec(cls) ? " explicit" : "";
                          text += OutermostTemplate(a) == a ? " outermost-A" : "";
                          text += OutermostTemplate(cls) == nullptr ? " cls-in-none" : "";
                          return text;
                      }),
              "made 2 same forward origin itself pars 1 matched from-A primary-A generated "
              "explicit outermost-A cls-in-none");
}

// The 513th pair doubles the table to 1024 and keeps the first 512 in order; the first pair of
// an object wins, the reverse search finds the template side, re-targeting changes every pair.
TEST(TemplateInstances, MatchesTablesGrowPastTheirFirstBlock) {
    EXPECT_EQ(inChild("template<class T> struct A { T t; }; int v[700];",
                      [](TTT &tree) {
                          SmallObject *a = find(tree, "A", ObClass);
                          SmallObject *cls = GenerateClassInstance(a, find_in_hash("A<char>", true),
                                                                   typeList({TP_CHAR}));
                          SmallObject *record = getClassTmplInfo(cls);
                          // Distinct objects to pair: the unit's own variable and fresh ones.
                          BlockTables *scratch = tree.getRootBlock();
                          std::vector<SmallObject *> from, to;
                          for (int i = 0; i < 600; ++i) {
                              from.push_back(ReserveObject(scratch, ObVar));
                              to.push_back(ReserveObject(scratch, ObVar));
                          }
                          for (int i = 0; i < 600; ++i)
                              AddMatch(record, from[i], to[i]);
                          AddMatch(record, from[3], to[0]);
                          auto *table = static_cast<MatchesTable *>(getTemplInstMatches(record));
                          std::string text = "count " + std::to_string(table->count) + " room " +
                                             std::to_string(table->capacity);
                          bool inOrder = table->pairs()[0] == a && table->pairs()[1] == cls;
                          for (int i = 0; i < 600; ++i)
                              inOrder = inOrder && table->pairs()[2 * (i + 1)] == from[i] &&
                                        table->pairs()[2 * (i + 1) + 1] == to[i];
                          text += inOrder ? " in-order" : " out-of-order";
                          text +=
                              FindMatch(record, from[3]) == to[3] ? " first-wins" : " last-wins";
                          text += FindMatch(record, from[599]) == to[599] ? " found-last" : "";
                          text += FindMatchReverse(record, to[511]) == from[511] ? " reverse" : "";
                          text += FindMatch(record, to[5]) == nullptr ? " miss" : "";
                          changeMatch(record, from[3], to[7]);
                          text += FindMatch(record, from[3]) == to[7] ? " changed" : "";
                          DeleteMatches(record);
                          text += getTemplInstMatches(record) == nullptr ? " deleted" : "";
                          return text;
                      }),
              "count 602 room 1024 in-order first-wins found-last reverse miss changed deleted");
}

// A lookup in a record without table is an internal error and finds nothing; so is an addition.
TEST(TemplateInstances, ARecordWithoutTableIsAnInternalError) {
    const std::string out = inChild("template<class T> struct A { T t; };", [](TTT &tree) {
        SmallObject *a = find(tree, "A", ObClass);
        SmallObject *cls =
            GenerateClassInstance(a, find_in_hash("A<long>", true), typeList({TP_LONG}));
        SmallObject *record = getClassTmplInfo(cls);
        DeleteMatches(record);
        std::string text = wereErrors(false) ? "errors" : "clean";
        AddMatch(record, a, cls);
        text += wereErrors(false) ? " reported" : " silent";
        text += FindMatch(record, a) == nullptr ? " none" : " found";
        return text;
    });
    EXPECT_EQ(out, "clean reported none");
}

// Instance names: a class template's is its specialisation's text, any other template's its
// name, "__T$" and each argument: a type as "t", its text's length and the text, a missing
// value as "X", a literal as written.
TEST(TemplateInstances, InstanceNamesSpellTheirArguments) {
    EXPECT_EQ(inChild("template<class T, int N> void f(T); template<class T, class U> void g(T);"
                      "template<class T> struct A { T t; };",
                      [](TTT &tree) {
                          SmallObject *f = find(tree, "f", ObFun);
                          SmallObject *g = find(tree, "g", ObFun);
                          SmallObject *a = find(tree, "A", ObClass);
                          Node *fArgs = typeList({TP_INT});
                          AddListNode(fArgs, CreateIntegerNode(3), false);
                          Node *gArgs = typeList({TP_CHAR});
                          AddListNode(gArgs, nullptr, true);
                          std::string text = MakeTemplateSignature(f, fArgs)->text;
                          text += " " + std::string(MakeTemplateSignature(g, gArgs)->text);
                          text +=
                              " " + std::string(MakeTemplateSignature(a, typeList({TP_INT}))->text);
                          // Equal arguments name the same instance.
                          text += MakeTemplateSignature(f, fArgs) == MakeTemplateSignature(f, fArgs)
                                      ? " interned"
                                      : " twice";
                          return text;
                      }),
              "f__T$t3int3 g__T$t4charX A<int> interned");
}

// An address argument adds the object's name and, for a non-zero offset, "_" and the offset.
TEST(TemplateInstances, AddressArgumentsNameTheirObjects) {
    EXPECT_EQ(inChild("template<int *P> void h(); int x; int arr[4];"
                      "int *const p = &x; int *const q = &arr[2];",
                      [](TTT &tree) {
                          SmallObject *h = find(tree, "h", ObFun);
                          std::string text;
                          for (const char *name : {"p", "q"}) {
                              SmallObject *v = find(tree, name, ObVar);
                              Node *value = v != nullptr ? getVarInitValue(v) : nullptr;
                              Node *list = CreateInitList(N_LIST);
                              AddListNode(list, value, false);
                              text += text.empty() ? "" : " ";
                              text += MakeTemplateSignature(h, list)->text;
                          }
                          return text;
                      }),
              "h__T$::x h__T$::arr_2");
}

// While the unit is parsed, an instance whose body is stored waits on the queue; after the parse
// it is made at once.
TEST(TemplateInstances, StoredBodiesWaitWhileTheUnitIsParsed) {
    EXPECT_EQ(inChild(
                  "template<class T> struct A { int f(int x) { return x + 1; } };",
                  [](TTT &tree) {
                      SmallObject *a = find(tree, "A", ObClass);
                      SmallObject *f = find(tree, "f", ObFunMemb, getClassLocals(a));
                      std::string text = getBodyLexem(f) != nullptr ? "stored" : "not stored";
                      const int32_t pass = PassNo1;
                      PassNo1 = 1;
                      {
                          BodyLexemSentinel during(f, f);
                          text += during.Skip() ? " queued" : " made";
                      }
                      PassNo1 = 2;
                      {
                          BodyLexemSentinel after(f, f);
                          text += after.Skip() ? " queued" : " made";
                      }
                      BodyLexemSentinel::DelayInstantiation(f, f);
                      text += " queue " +
                              std::to_string(BodyLexemSentinel::DelayedInstantiation.size());
                      PassNo1 = pass;
                      return text;
                  },
                  true),
              "stored queued made queue 1");
}

// The stored body of a class template's member is replayed for another member: the scopes
// of the template are opened around it and closed after, the function's parameter takes the
// template's parameter name, the body becomes the function's, and the pass numbers, the
// template depth and the bindings are as before. (Names in the body are typed as names in a
// template, which comes with the instantiation of trees.)
TEST(TemplateInstances, StoredBodiesAreReplayedForAnInstance) {
    EXPECT_EQ(inChild(
                  "template<class T> struct A { int f(int x) { int y; return 1; } };\n"
                  "struct B { int g(int other); };",
                  [](TTT &tree) {
                      SmallObject *a = find(tree, "A", ObClass);
                      SmallObject *f = find(tree, "f", ObFunMemb, getClassLocals(a));
                      SmallObject *g =
                          find(tree, "g", ObFunMemb, getClassLocals(find(tree, "B", ObClass)));
                      SmallObject *t = GetTemplateParameter(getTmplPar(a), 1);
                      const int level = CurrentLevel();
                      const int32_t pass = PassNo, pass1 = PassNo1;
                      const int32_t depth = WeAreInTemplateDeclaration;
                      {
                          BodyLexemSentinel replay(nullptr, g);
                          BodyLexemSentinel::Original = f;
                          // The instance's arguments are bound while its body is made.
                          Node *args = typeList({TP_INT});
                          SetTemplateParameters(a, args, false, false);
                          replay.Parse();
                          NullTemplateParameters(a, false);
                      }
                      std::string text = getObBackRef(g) != nullptr ? "defined" : "undefined";
                      // Parameter 1 is the object parameter.
                      SmallObject *x = FunctionParam(g, 2);
                      text += std::string(" param ") +
                              (x != nullptr && getObIdent(x) != nullptr ? getObIdent(x) : "?");
                      text += CurrentLevel() == level ? " scopes-closed" : " scopes-open";
                      text += PassNo == pass && PassNo1 == pass1 ? " passes" : " passes-changed";
                      text += WeAreInTemplateDeclaration == depth ? " depth" : " depth-changed";
                      text += getBodyLexemOriginal() == nullptr ? " done" : " replaying";
                      text += getObHidden(t) == t ? " hidden" : " shown";
                      text += getBodyLexem(f) != nullptr && getBodyLexem(g) == getBodyLexem(f)
                                  ? " shared"
                                  : " own";
                      return text;
                  },
                  true),
              "defined param x scopes-closed passes depth done hidden shared");
}

// The code of the last error a check reported, 0 when it reported none; the count starts
// afresh for each check.
template <typename Check> std::string lastError(Check check) {
    InitErrors();
    const auto answer = check();
    const int code = wereErrors(false) ? int(makeErrorLevel() >> 8) : 0;
    return std::string(answer ? "yes" : "no") + (code != 0 ? " " + std::to_string(code) : "");
}

// Objects for non-type parameters: external linkage when strict (548 with an index, 547 with
// a template, else 635), static members; anything else is an illegal value (447, 448).
TEST(TemplateChecks, NontypeArgumentsNeedExternalObjects) {
    EXPECT_EQ(inChild("template<class T> struct A { T t; }; int ext; static int internal;"
                      "struct S { static int sm; int m; };",
                      [](TTT &tree) {
                          SmallObject *a = find(tree, "A", ObClass);
                          SmallObject *ext = find(tree, "ext", ObVar);
                          SmallObject *internal = find(tree, "internal", ObVar);
                          BlockTables *s = getClassLocals(find(tree, "S", ObClass));
                          SmallObject *sm = find(tree, "sm", ObVarMemb, s);
                          SmallObject *m = find(tree, "m", ObVarMemb, s);
                          auto check = [&](SmallObject *o, int index, SmallObject *tmpl,
                                           bool strict) {
                              return lastError([&] {
                                  return CheckNontypeObject(o, index, tmpl, nullptr, nullptr,
                                                            nullptr, strict);
                              });
                          };
                          return check(internal, 2, a, true) + ", " + check(internal, 0, a, true) +
                                 ", " + check(internal, 0, nullptr, true) + ", " +
                                 check(internal, 1, a, false) + ", " + check(ext, 1, a, true) +
                                 ", " + check(sm, 1, a, true) + ", " + check(m, 1, a, true) + ", " +
                                 check(m, 0, a, true) + ", " + check(m, 1, a, false);
                      }),
              "no 548, no 547, no 635, yes, yes, yes, no 447, no 448, no");
}

// A class named as a type argument must have a name (664 through a pointer, 665 as it is); the
// count covers every argument, and the answer stays true.
TEST(TemplateChecks, TypeArgumentsMayNotBeUnnamedClasses) {
    EXPECT_EQ(inChild("struct { int x; } u;",
                      [](TTT &tree) {
                          TypeElem *unnamed = getType(find(tree, "u", ObVar));
                          auto checkList = [&](std::initializer_list<TypeElem *> types,
                                               bool report) {
                              Node *list = CreateInitList(N_LIST);
                              for (TypeElem *t : types)
                                  AddListNode(list, CreateTypeIdNode(t, false), false);
                              int count = -1;
                              std::string text = lastError([&] {
                                  return CheckTemplateArgumentsThemselves(list, count, report);
                              });
                              return text + " count " + std::to_string(count);
                          };
                          TypeElem *integer = getFundamentalType(TP_INT);
                          return checkList({integer, addPtr(unnamed), integer}, true) + ", " +
                                 checkList({unnamed}, true) + ", " + checkList({unnamed}, false) +
                                 ", " + checkList({}, true);
                      }),
              "yes 664 count 3, yes 665 count 1, yes count 1, yes count 0");
}

// Objects beside a templated class declaration: 668 in an explicit specialisation, 669 in an
// explicit instantiation, 670 in a template; nothing for what is no class.
TEST(TemplateChecks, TemplatedDeclarationsDeclareNoObjects) {
    EXPECT_EQ(inChild("template<class T> struct A { T t; }; void f();",
                      [](TTT &tree) {
                          SmallObject *a = find(tree, "A", ObClass);
                          SmallObject *cls = GenerateClassInstance(a, find_in_hash("A<int>", true),
                                                                   typeList({TP_INT}));
                          SmallObject *list = getTmplPar(a);
                          auto check = [&](SmallObject *params, SmallObject *o) {
                              return lastError([&] {
                                  CheckDeclaration(params, o, nullptr);
                                  return true;
                              });
                          };
                          return check(list, cls) + ", " + check(nullptr, cls) + ", " +
                                 check(nullptr, a) + ", " + check(list, find(tree, "f", ObFun));
                      }),
              "yes 668, yes 669, yes 670, yes");
}

// An explicit specialisation belongs to the global scope or a namespace around its entity (676
// inside a class or another namespace); an instantiated variable of function type is 738.
TEST(TemplateChecks, SpecialisationScopesAndFunctionTypedVariables) {
    EXPECT_EQ(inChild("namespace N { void h(); } void f(); struct S { int m; }; int v;",
                      [](TTT &tree) {
                          SmallObject *n = find(tree, "N", ObNamsp);
                          SmallObject *h = find(tree, "h", ObFun, getNamspLocals(n));
                          SmallObject *f = find(tree, "f", ObFun);
                          SmallObject *s = find(tree, "S", ObClass);
                          auto inScope = [&](SmallObject *scope, SmallObject *o) {
                              AddScope(scope);
                              std::string text = lastError([&] {
                                  CheckFullSpecScope(o, false);
                                  return true;
                              });
                              RemoveScope(false);
                              return text;
                          };
                          std::string text = lastError([&] {
                              CheckFullSpecScope(f, false);
                              return true;
                          });
                          text +=
                              ", " + inScope(n, h) + ", " + inScope(n, f) + ", " + inScope(s, f);
                          SmallObject *variable = ReserveObject(tree.getRootBlock(), ObVar);
                          setType(variable, getType(f));
                          text +=
                              ", " + lastError([&] { return checkFunctionVar(variable, nullptr); });
                          text += ", " + lastError([&] {
                                      return checkFunctionVar(find(tree, "v", ObVar), nullptr);
                                  });
                          return text;
                      }),
              "yes, yes, yes 676, yes 676, no 738, yes");
}

// Access checks met in a template: none while template checks are off; with no checking mode
// the mode is the answer.
TEST(TemplateChecks, AccessChecksFollowTheirMode) {
    EXPECT_EQ(
        inChild("struct S { int m; };",
                [](TTT &tree) {
                    SmallObject *m =
                        find(tree, "m", ObVarMemb, getClassLocals(find(tree, "S", ObClass)));
                    std::string text;
                    const bool saved = templateErrorChecking;
                    templateErrorChecking = false;
                    templateAccessChecking = 3;
                    text +=
                        templateCheckAccessRights(m, nullptr, nullptr, nullptr) ? "checked" : "off";
                    templateErrorChecking = saved;
                    text += templateCheckAccessRights(m, nullptr, nullptr, nullptr) ? " 3" : " 3?";
                    templateAccessChecking = 0;
                    text += templateCheckAccessRights(m, nullptr, nullptr, nullptr) ? " 0?" : " 0";
                    // A non-static data member needs no check of its own.
                    text += templateCheckAccessRightsForObject(m, nullptr, nullptr, nullptr)
                                ? " member"
                                : " member?";
                    return text;
                }),
        "off 3 0 member");
}

// An instance used inside an unevaluated context of level 2 needs no body; while a default
// argument is processed it is recorded with the parameter, in order; a class in the default's
// place keeps no list, so its instance is made now.
TEST(TemplateChecks, InstancesOfDefaultArgumentsWaitForTheirUse) {
    EXPECT_EQ(inChild("void f(int p); void g(); void h(); struct S {};",
                      [](TTT &tree) {
                          SmallObject *p = FunctionParam(find(tree, "f", ObFun), 1);
                          SmallObject *g = find(tree, "g", ObFun);
                          SmallObject *h = find(tree, "h", ObFun);
                          auto answer = [](SmallObject *inst) {
                              return instIrrealContextCheck(inst) ? "later" : "now";
                          };
                          std::string text;
                          {
                              GlobVarSentinel<uneval, &unevaluatedContext> unevaluated(2);
                              text += answer(g);
                          }
                          text += std::string(" ") + answer(g);
                          {
                              GlobVarSentinel<SmallObject *, &defaultProcessing> in(p);
                              text += std::string(" ") + answer(g);
                              text += std::string(" ") + answer(h);
                          }
                          {
                              GlobVarSentinel<SmallObject *, &defaultProcessing> in(
                                  find(tree, "S", ObClass));
                              text += std::string(" ") + answer(g);
                          }
                          text += " recorded";
                          if (const TTTVector<SmallObject *> *list = getDefaultInstances(p))
                              for (SmallObject *o : *list)
                                  text += std::string(" ") + getObIdent(o);
                          return text;
                      }),
              "later now later later now recorded g h");
}

// An earlier declaration of a function: the same signature answers it exactly, a template is
// compared with templates only, and a signature that matches nothing falls back on the first
// function of the name met (the newest). An object of another kind under the name conflicts (683)
// and the walk goes on; a specialisation search deduces against the templates and answers the
// instance.
TEST(TemplateInstances, EarlierDeclarationsOfFunctions) {
    EXPECT_EQ(
        inChild("template<class T> void f(T); void f(int); void f(double); void g(char);",
                [](TTT &tree) {
                    BlockTables *root = tree.getRootBlock();
                    XSYM *f = find_in_hash("f", true);
                    SmallObject *fInt = nullptr, *fDouble = nullptr, *fT = nullptr;
                    for (SmallObject *c = FindInScopeInt(root, nullptr, f, 0, false, false);
                         c != nullptr; c = FindInScopeInt(root, c, f, 0, false, false))
                        (isTemplate(c)                                           ? fT
                         : FunctionParamType(c, 1) == getFundamentalType(TP_INT) ? fInt
                                                                                 : fDouble) = c;
                    SmallObject *g = find(tree, "g", ObFun);
                    auto search = [&](SmallObject *like, XSYM *name, SmallObject *params,
                                      bool deduce) {
                        bool exact = true;
                        InitErrors();
                        SmallObject *r =
                            TemplateFindSameFunction(root, getType(like), ObFun, name, params,
                                                     nullptr, nullptr, deduce, exact, 0);
                        std::string t = r == fInt                                 ? "f(int)"
                                        : r == fDouble                            ? "f(double)"
                                        : r == fT                                 ? "f<T>"
                                        : r == g                                  ? "g"
                                        : r != nullptr && isFunctionByTemplate(r) ? "an instance"
                                                                                  : "none";
                        t += exact ? " exact" : "";
                        if (wereErrors(false))
                            t += " " + std::to_string(makeErrorLevel() >> 8);
                        return t;
                    };
                    std::string text = search(fDouble, f, nullptr, false);
                    text += ", " + search(fT, f, getTmplPar(fT), false);
                    text += ", " + search(g, f, nullptr, false);
                    // A variable named g in front of the function g.
                    SmallObject *v = ReserveObject(root, ObVar);
                    setObXIdent(v, getObXIdent(g));
                    IncludeInHashChain(root, v);
                    text += ", " + search(g, getObXIdent(g), nullptr, false);
                    text += ", " + search(g, getObXIdent(g), nullptr, true);
                    text += ", " + search(g, f, nullptr, true);
                    return text;
                }),
        "f(double) exact, f<T> exact, f(double), g exact 683, g exact 683, an instance exact");
}

// A function template that took a friend of a class instance over is made through that friend:
// the friend's instance for the same arguments gets the friend classes and the body, records the
// move, and the instance takes its definition and locals. A function template that is its own
// origin is made from its own body.
TEST(TemplateInstances, FunctionTemplatesWithAnOriginAreMadeThroughIt) {
    EXPECT_EQ(
        inChild("template<class T> T g(T x) { T y = x; return y + 1; }\n"
                "template<class T> T f(T x);\n"
                "template<class T> T h(T x) { return x; }\n"
                "struct C {};",
                [](TTT &tree) {
                    SmallObject *g = find(tree, "g", ObFun);
                    SmallObject *f = find(tree, "f", ObFun);
                    SmallObject *c = find(tree, "C", ObClass);
                    setFunOrigin(f, g);
                    int created = 0;
                    SmallObject *fi = GenerateFunctionInstance(f, typeList({TP_INT}), &created);
                    FormFriend(fi, c, nullptr, false);
                    MakeFunctionInstantiation(f, fi, true, true);
                    SmallObject *gi = GenerateFunctionInstance(g, typeList({TP_INT}), &created);
                    std::string text = created == 0 ? "generated" : "not generated";
                    text += gi != fi ? " apart" : " same";
                    text += getTemplInstOrigin(getTmplInfo(gi)) == g ? " of-g" : " of-?";
                    text += getFriends(gi) == 1 && sameClass(getFriend(gi, 1), c) ? " friend"
                                                                                  : " no-friend";
                    text += !getForward(gi) && getObBackRef(gi) != nullptr ? " made" : " not-made";
                    text += getFunMoved(gi) == fi ? " moved" : " not-moved";
                    text += getObBackRef(fi) == getObBackRef(gi) ? " tree" : " own-tree";
                    text += getFunLocals(fi) != nullptr && getFunLocals(fi) == getFunLocals(gi)
                                ? " locals"
                                : " own-locals";

                    SmallObject *h = find(tree, "h", ObFun);
                    setFunOrigin(h, h);
                    SmallObject *hi = GenerateFunctionInstance(h, typeList({TP_INT}), &created);
                    MakeFunctionInstantiation(h, hi, true, true);
                    text +=
                        !getForward(hi) && getObBackRef(hi) != nullptr ? ", own body" : ", no body";
                    text += getFunMoved(hi) == nullptr ? " unmoved" : " moved";
                    return text;
                }),
        "generated apart of-g friend made moved tree locals, own body unmoved");
}

// A template with a body whose copy for an instance cannot be made (here the copy of its
// definition, its value parameter left without a value) reports that the instance cannot be
// made: the unit must not compile with a call that only the linker finds undefined.
TEST(TemplateInstances, AnInstanceWhoseBodyCannotBeMadeIsAnError) {
    EXPECT_EQ(inChild("template<int N> int k() { return N; }",
                      [](TTT &tree) {
                          SmallObject *k = find(tree, "k", ObFun);
                          std::string text = getObBackRef(k) != nullptr ? "tree" : "no-tree";
                          Node *actuals = CreateInitList(N_LIST);
                          AddListNode(actuals, nullptr, true);
                          int created = 0;
                          SmallObject *ki = GenerateFunctionInstance(k, actuals, &created);
                          setBodyLexem(k, nullptr);
                          setBodyLexem(ki, nullptr);
                          MakeFunctionInstantiation(k, ki, true, true);
                          text += wereErrors(false) ? " " + std::to_string(LastMessage.errors)
                                                    : " silent";
                          return text;
                      }),
              "tree 611");
}

// While the unit is parsed, the body of the origin's instance waits on the queue; when the
// queue is drained the body defines the function the calls moved to, which becomes defined.
TEST(TemplateInstances, BodiesMadeThroughAnOriginWaitWhileTheUnitIsParsed) {
    EXPECT_EQ(
        inChild("template<class T> T g(T x) { return x + 1; }\n"
                "template<class T> T f(T x);",
                [](TTT &tree) {
                    SmallObject *g = find(tree, "g", ObFun);
                    SmallObject *f = find(tree, "f", ObFun);
                    setFunOrigin(f, g);
                    int created = 0;
                    SmallObject *fi = GenerateFunctionInstance(f, typeList({TP_INT}), &created);
                    const int32_t pass = PassNo1;
                    PassNo1 = 1;
                    MakeFunctionInstantiation(f, fi, true, true);
                    SmallObject *gi = GenerateFunctionInstance(g, typeList({TP_INT}), &created);
                    std::string text = getFunMoved(gi) == fi ? "moved" : "not-moved";
                    text += getObBackRef(fi) == nullptr && getForward(fi) ? " waiting" : " made";
                    text += BodyLexemSentinel::DelayedInstantiation.size() == 1 &&
                                    BodyLexemSentinel::DelayedInstantiation[0].second == gi
                                ? " queued"
                                : " not-queued";
                    PassNo1 = 2;
                    BodyLexemSentinel::InstantiateSuspendedFunction();
                    PassNo1 = pass;
                    Node *body = getObBackRef(gi);
                    text += body != nullptr && getObBackRef(fi) == body && body->semantic == fi
                                ? " defines-f"
                                : " defines-?";
                    text += getForward(fi) ? " forward" : " defined";
                    return text;
                }),
        "moved waiting queued defines-f defined");
}

// While a body is read, a function that took a friend in a template over is checked in the
// class being read; afterwards, and without an origin, a function gives no class.
TEST(TemplateInstances, FunctionsWithAnOriginAreCheckedInTheClassBeingRead) {
    EXPECT_EQ(inChild("struct C {}; void k(); void m();",
                      [](TTT &tree) {
                          SmallObject *c = find(tree, "C", ObClass);
                          SmallObject *k = find(tree, "k", ObFun);
                          SmallObject *m = find(tree, "m", ObFun);
                          setFunOrigin(k, k);
                          setFunInTemplate(k, true);
                          setFunInTemplate(m, true);
                          const int32_t pass1 = PassNo1;
                          std::string text;
                          AddScope(c);
                          for (SmallObject *fn : {k, m}) {
                              for (int32_t pass : {1, 2}) {
                                  ContextSentinel context(fn, getBlockContextAnyway());
                                  PassNo1 = pass;
                                  SmallObject *function = nullptr, *cls = nullptr;
                                  determine_current_point(&function, &cls);
                                  text += text.empty() ? "" : " ";
                                  text += std::string(getObIdent(fn)) + std::to_string(pass);
                                  text += function == fn ? ":fn" : ":?";
                                  text += cls == c ? "+C" : "";
                              }
                          }
                          RemoveScope(false);
                          PassNo1 = pass1;
                          return text;
                      }),
              "k1:fn+C k2:fn m1:fn m2:fn");
}

} // namespace
