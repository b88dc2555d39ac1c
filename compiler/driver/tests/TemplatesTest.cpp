// The template stack, parameter bindings and parameter-list comparison over the trees that real
// template declarations build: each unit goes through the front end in a child process, which
// then works on the templates it declared (bindings, comparisons, visibility) and reports what
// it sees as text that the parent compares.

#include "compiler/front/semantics/Templates.h"
#include "compiler/driver/tests/FrontEndChild.h"
#include "compiler/front/semantics/TemplatesScans.h"
#include "compiler/front/semantics/Tree2.h"
#include "compiler/front/semantics/TreeType.h"
#include "compiler/front/semantics/Types2.h"
#include "compiler/tree/BlockTables.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/Ident.h"
#include "compiler/tree/NodeOps.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TTTContainers.h"
#include "compiler/tree/TreeMemory.h"
#include "compiler/tree/TypeChains.h"
#include "compiler/tree/TypeQueries.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace {

using namespace QOR::IRI;
using namespace QOR::FEC;

// The class or typedef template of that name in the unit's global block.
SmallObject *find(TTT &tree, const char *name) {
    BlockTables *block = tree.getRootBlock();
    for (int i = 0; block != nullptr && i < GiveBlockSize(block); ++i) {
        SmallObject *o = GiveObjectByNum(i, block);
        if (o != nullptr && (o->kind == ObClass || o->kind == ObTypedef) &&
            getObIdent(o) != nullptr && std::strcmp(getObIdent(o), name) == 0)
            return o;
    }
    return nullptr;
}

// The function of that name in the unit's global block.
SmallObject *findFunction(TTT &tree, const char *name) {
    BlockTables *block = tree.getRootBlock();
    for (int i = 0; block != nullptr && i < GiveBlockSize(block); ++i) {
        SmallObject *o = GiveObjectByNum(i, block);
        if (o != nullptr && o->kind == ObFun && getObIdent(o) != nullptr &&
            std::strcmp(getObIdent(o), name) == 0)
            return o;
    }
    return nullptr;
}

// The names of a scan's set in the order the scan met them, after its answer.
std::string names(bool answer, const TTTSmallSet<SmallObject *> &set) {
    std::string text = answer ? "yes" : "no";
    for (SmallObject *o : set)
        text += std::string(" ") + (getObIdent(o) != nullptr ? getObIdent(o) : "?");
    return text;
}

// "name:kind" per parameter, kind T (type), C (constant), V (object), with "=" when it has a
// default and "..." for a pack.
std::string describe(SmallObject *tmpl) {
    SmallObject *list = templateParameterList(tmpl);
    if (list == nullptr)
        return "no list";
    std::string text;
    for (int i = 1; i <= getTemplParsNumPars(list); ++i) {
        SmallObject *p = GetTemplateParameter(list, i);
        text += i > 1 ? " " : "";
        text += getObIdent(p) != nullptr ? getObIdent(p) : "?";
        text += p->kind == ObTypedef ? ":T" : p->kind == ObCnst ? ":C" : ":V";
        if (getPack(p))
            text += "...";
        if ((p->kind == ObTypedef && getTypedefDefaultType(p) != nullptr) ||
            (p->kind != ObTypedef && getDefaultValue(p) != nullptr))
            text += "=";
    }
    return text;
}

// Runs the unit and then work() on its tree in the child; answers what work() wrote, or the
// compilation's exit code when it failed.
std::string inChild(const std::string &source, const std::function<std::string(TTT &)> &work) {
    kvtest::ScratchDir dir("templates");
    kvtest::writeBytes(dir / "t.cpp", source + "\n");
    const int code = kvtest::compileTreeInChild(
        {"-P0", dir / "t.cpp"},
        [&](TTT &tree) {
            LockCurrentTTT lock(&tree);
            kvtest::writeBytes(dir / "out.txt", work(tree));
        },
        dir / "messages.txt");
    if (code != 0)
        return "exit " + std::to_string(code) + ": " + kvtest::readBytes(dir / "messages.txt");
    return kvtest::readBytes(dir / "out.txt");
}

TEST(Templates, HeadersGiveTheirParametersToTheTemplates) {
    struct Row {
        const char *source;
        const char *name;
        const char *parameters;
    } rows[] = {
        {"template<class T, int N, typename U = char> struct A { T a[N]; U u; };", "A",
         "T:T N:C U:T="},
        {"template<class T, T *P, class... Ts> struct B;", "B", "T:T P:V Ts:T..."},
        {"template<template<class> class TT, int = 3> struct C;", "C", "TT:T ?:C="},
        // The definition after a declaration renames the first declaration's parameters and
        // the default stays with the first declaration.
        {"template<class T, class U = int> struct D; template<class X, class Y> struct D { };", "D",
         "X:T Y:T="},
        {"template<class T = char, class U = int> struct E;", "E", "T:T= U:T="},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.source);
        EXPECT_EQ(inChild(row.source, [&](TTT &tree) { return describe(find(tree, row.name)); }),
                  row.parameters);
    }
}

// A function template's redeclaration merges into the first declaration, which takes the new
// parameter names (of the header and of the function), while templates that differ in return
// type and plain functions of the same name stay overloads of their own.
TEST(Templates, FunctionTemplateRedeclarationsMergeAndOverloadsStayApart) {
    const char *source = "template<class T> T f(T); template<class U> U f(U x); int f(int);\n"
                         "template<class T> int f(T, int); template<class T> T g(T);\n"
                         "template<class T> int g(T);";
    EXPECT_EQ(inChild(source,
                      [](TTT &tree) {
                          std::string text;
                          BlockTables *block = tree.getRootBlock();
                          for (int i = 0; i < GiveBlockSize(block); ++i) {
                              SmallObject *o = GiveObjectByNum(i, block);
                              // The unit's own f and g, not the implicit declarations.
                              if (o == nullptr || o->kind != ObFun || getObIdent(o) == nullptr ||
                                  std::strlen(getObIdent(o)) != 1)
                                  continue;
                              text += text.empty() ? "" : ", ";
                              text += getObIdent(o);
                              if (isTemplate(o))
                                  text += "<" + describe(o) + ">";
                              BlockTables *params = getBlock(o);
                              for (int k = 0; params != nullptr && k < GiveBlockSize(params); ++k)
                                  if (SmallObject *p = GiveObjectByNum(k, params);
                                      p != nullptr && p->kind == ObFormPar)
                                      text += std::string(" ") +
                                              (getObIdent(p) != nullptr ? getObIdent(p) : "?");
                          }
                          return text;
                      }),
              "f<U:T> x, f ?, f<T:T> ? ?, g<T:T> ?, g<T:T> ?");
}

// Friend templates of a class outside templates belong to the nearest namespace, and their
// parameter lists go there with them: the class template's list is moved before the class is
// made, the function template's copied once the function is new there. The old parameters lead
// to the new ones, so the function's type still names its own parameters.
TEST(Templates, FriendTemplatesTakeTheirParametersToTheNamespace) {
    EXPECT_EQ(inChild("struct A { template<class T, int N> friend class F;\n"
                      "template<class U> friend U *f(U); };",
                      [](TTT &tree) {
                          BlockTables *root = tree.getRootBlock();
                          std::string text;
                          for (SmallObject *o : {find(tree, "F"), findFunction(tree, "f")}) {
                              if (o == nullptr) {
                                  text += "missing; ";
                                  continue;
                              }
                              SmallObject *list = getTmplPar(o);
                              text += std::string(getObIdent(o)) + "<" + describe(o) + ">";
                              text += list != nullptr && getTemplParsOwnBlock(list) == root
                                          ? " here"
                                          : " elsewhere";
                              text += list != nullptr && getTemplParsOwnTmpl(list) == o
                                          ? " own; "
                                          : " not own; ";
                          }
                          SmallObject *f = findFunction(tree, "f");
                          SmallObject *u = GetTemplateParameter(getTmplPar(f), 1);
                          TypeElem *ret = getRetType(Btype(getType(f)));
                          text += EQTypes(ret, addPtr(getTypeType(u))) ? "U* returned" : "other";
                          return text;
                      }),
              "F<T:T N:C> here own; f<U:T> here own; U* returned");
}

// An instance type's arguments as an argument list: a type as a type-id, a value as a copy of
// its expression, a pack expansion as its pattern wrapped again with its shift.
TEST(Templates, InstanceTypesGiveTheirArgumentLists) {
    EXPECT_EQ(inChild("template<class T, int N, class... Ts> struct A;",
                      [](TTT &tree) {
                          SmallObject *a = find(tree, "A");
                          SmallObject *ts = GetTemplateParameter(getTmplPar(a), 3);
                          TypeElem *args[] = {getFundamentalType(TP_INT),
                                              getNodeType(CreateIntegerNode(3)),
                                              addPackShift(getTypeType(ts), 2)};
                          Node *list = CreateActuals(getInstType(a, 3, args));
                          std::string text;
                          for (Node *e = list != nullptr ? Right(list) : nullptr; e != nullptr;
                               e = Right(e)) {
                              Node *v = Down(e);
                              if (v == nullptr)
                                  text += "none ";
                              else if (Type(v) == N_TYPEID)
                                  text += "type ";
                              else if (Node *operand =
                                           Right(v) != nullptr ? Down(Right(v)) : nullptr;
                                       Type(v) == N_PACKSHIFT && operand != nullptr &&
                                       Type(operand) == N_TYPEID)
                                  text += "pack<" + std::to_string(intptr_t(v->reserve)) + "> ";
                              else
                                  text += Type(v) == N_INTEGER ? "3 " : "other ";
                          }
                          return text + (CreateActuals(getFundamentalType(TP_INT)) == nullptr
                                             ? "| no instance"
                                             : "| list");
                      }),
              "type 3 pack<2> | no instance");
}

// The scans over the types of function templates: the parameters a type mentions, in the order
// met (return type first), through pointers and array bounds; a pack counts only outside an
// expansion; a type depends on a template through a parameter or, when asked, a placeholder.
TEST(Templates, ScansFindParametersPacksAndDependence) {
    const char *source =
        "template<class T, class U, class V> T f(U, V *);\n"
        "template<int N> void r(int (&)[N]); template<class... Ts> void g(Ts...);\n"
        "int h(int *);";
    EXPECT_EQ(
        inChild(source,
                [](TTT &tree) {
                    TypeElem *f = getType(findFunction(tree, "f"));
                    TypeElem *r = getType(findFunction(tree, "r"));
                    SmallObject *g = findFunction(tree, "g");
                    TypeElem *h = getType(findFunction(tree, "h"));
                    std::string text;
                    TTTSmallSet<SmallObject *> fs, rs, gs, ps, hs;
                    text += "f: " + names(checkTypeForTemplPars(f, &fs), fs);
                    text += "; r: " + names(checkTypeForTemplPars(r, &rs), rs);
                    text += "; g packs: " + names(checkTypeForPacks(getType(g), &gs), gs);
                    // The pack named outside an expansion, as a pointer to it.
                    SmallObject *ts = GetTemplateParameter(getTmplPar(g), 1);
                    text += "; Ts*: " + names(checkTypeForPacks(addPtr(getTypeType(ts)), &ps), ps);
                    text += "; h: " + names(checkTypeForTemplPars(h, &hs), hs);
                    TypeElem *placeholder = addPtr(createAutoType(false));
                    text += "; dependent:";
                    for (TypeElem *t : {f, r, h, placeholder})
                        text += " " + std::to_string(CheckTypeForTemplate(t, false));
                    text += " auto " + std::to_string(CheckTypeForTemplate(placeholder, true));
                    return text;
                }),
        "f: yes T U V; r: yes N; g packs: no; Ts*: yes Ts; h: no; dependent: 1 1 0 0 auto 1");
}

// The lists are compared with the first one's parameters bound to the second's as the walk
// goes, so a later parameter's dependent type compares in terms of the second list.
TEST(Templates, ParameterListsCompareByKindAndType) {
    struct Row {
        const char *source;
        bool equal;
    } rows[] = {
        {"template<class T, int N> struct P; template<class U, int M> struct Q;", true},
        {"template<class T, T V> struct P; template<class U, U W> struct Q;", true},
        {"template<int N> struct P; template<const int N> struct Q;", true},
        {"template<class T> struct P; template<int N> struct Q;", false},
        {"template<template<class> class X> struct P; template<class X> struct Q;", false},
        {"template<class T, class U> struct P; template<class T> struct Q;", false},
        {"template<class T, T V> struct P; template<class U, int W> struct Q;", false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.source);
        EXPECT_EQ(inChild(row.source,
                          [](TTT &tree) {
                              SmallObject *p = find(tree, "P");
                              SmallObject *q = find(tree, "Q");
                              const bool equal =
                                  CompareTemplates(getTmplPar(p), getTmplPar(q), false, false);
                              // The first list is left unbound either way.
                              SmallObject *first = GetTemplateParameter(getTmplPar(p), 1);
                              const bool unbound =
                                  first->kind != ObTypedef || getTypedefType(first) == nullptr;
                              return std::string(equal ? "equal" : "different") +
                                     (unbound ? "" : " bound");
                          }),
                  row.equal ? "equal" : "different");
    }
}

TEST(Templates, PackTolerantComparisonLetsAPackStandForSeveralParameters) {
    EXPECT_EQ(
        inChild("template<class... T> struct P; template<class A, class B> struct Q;",
                [](TTT &tree) {
                    SmallObject *p = getTmplPar(find(tree, "P"));
                    SmallObject *q = getTmplPar(find(tree, "Q"));
                    return std::string(CompareTemplates(p, q, false, false, nullptr, false, true)
                                           ? "P~Q "
                                           : "P!Q ") +
                           (CompareTemplates(q, p, false, false, nullptr, false, true) ? "Q~P"
                                                                                       : "Q!P");
                }),
        "P~Q Q!P");
}

// Binding (int, char, long) to <class T, class... Us>: T takes int and the pack the rest; the
// bindings saved as a list come back in order; a sentinel puts the earlier bindings back.
TEST(Templates, BindingsAreSetSavedAndRestored) {
    EXPECT_EQ(
        inChild("template<class T, class... Us> struct A; template<int N = 4> struct B;"
                "template<int N> struct C;",
                [](TTT &tree) {
                    SmallObject *a = find(tree, "A");
                    Node *list = CreateInitList(N_LIST);
                    for (TPCODE code : {TP_INT, TP_CHAR, TP_LONG})
                        AddListNode(list, CreateTypeIdNode(getFundamentalType(code), false), false);
                    std::string text;
                    {
                        TemplateSentinel sentinel(a, false, false);
                        SetTemplateParameters(a, list, false, false);
                        SmallObject *t = GetTemplateParameter(getTmplPar(a), 1);
                        SmallObject *us = GetTemplateParameter(getTmplPar(a), 2);
                        text +=
                            getTypedefType(t) == static_cast<TypeElem *>(getFundamentalType(TP_INT))
                                ? "T=int "
                                : "T? ";
                        PackInfo *pack = getTypedefPackInfo(us);
                        text += "Us:" + std::to_string(pack != nullptr && pack->body != nullptr
                                                           ? pack->body->elements.size()
                                                           : 0);
                        Node *saved = MakeActualList(a, false);
                        int elements = 0;
                        for (Node *e = Right(saved); e != nullptr; e = Right(e))
                            ++elements;
                        text += " saved:" + std::to_string(elements);
                        NullTemplateParameters(a, false);
                    }
                    // B's default stands in for its unbound parameter, C's parameter without
                    // one is the integer 1; a partial list leaves the place empty.
                    auto first = [](Node *l) {
                        return Right(l) != nullptr ? Down(Right(l)) : nullptr;
                    };
                    Node *b = first(MakeActualList(find(tree, "B"), false));
                    Node *c = first(MakeActualList(find(tree, "C"), false));
                    Node *partial = first(MakeActualList(find(tree, "C"), true));
                    text += std::string(" B:") + (b != nullptr ? "value" : "none");
                    text += std::string(" C:") + (c != nullptr ? "value" : "none");
                    text += std::string(" partial:") + (partial != nullptr ? "value" : "empty");
                    return text;
                }),
        "T=int Us:2 saved:2 B:value C:value partial:empty");
}

// Switching a list on twice and off once leaves it counted once, and the last switch hides its
// parameters; a sentinel holds at most 16 templates.
TEST(Templates, SwitchesCountAndSentinelsHoldSixteenTemplates) {
    EXPECT_EQ(inChild("template<class T> struct A;",
                      [](TTT &tree) {
                          SmallObject *list = getTmplPar(find(tree, "A"));
                          const int before = getTemplParsSwitched(list);
                          SwitchTemplateParameters(list, 1);
                          SwitchTemplateParameters(list, 1);
                          SwitchTemplateParameters(list, 0);
                          SmallObject *t = GetTemplateParameter(list, 1);
                          std::string text =
                              "switched:" + std::to_string(getTemplParsSwitched(list) - before) +
                              (getObHidden(t) == t ? " hidden" : " shown");
                          TemplateSentinel sentinel(false);
                          int saved = 0;
                          for (int i = 0; i < 17; ++i)
                              saved += sentinel.SaveInst(list) ? 1 : 0;
                          return text + " saved:" + std::to_string(saved);
                      }),
              "switched:1 hidden saved:16");
}

// <int, Ts..., 3> with Ts bound to {char, long}, and with Ts empty: the pack's elements come in
// its place, an empty pack is passed over.
TEST(Templates, ActualsStepIntoPacks) {
    EXPECT_EQ(
        inChild(
            "int x;",
            [](TTT &) {
                std::string text;
                for (unsigned count : {2u, 0u}) {
                    auto *body = new (AllocTTT) PackBody(EK_TYPES, false, 0);
                    if (count == 2)
                        for (TPCODE code : {TP_CHAR, TP_LONG})
                            body->elements.push_back(ObjectTreeOrType(getFundamentalType(code)));
                    Node *pack = CreateNode(N_PACKINFO);
                    Semantic(pack) = body;
                    Node *list = CreateInitList(N_LIST);
                    AddListNode(list, CreateTypeIdNode(getFundamentalType(TP_INT), false), false);
                    AddListNode(list, pack, false);
                    AddListNode(list, CreateIntegerNode(3), false);
                    for (ActualsIterator it(list); !it.end(); ++it) {
                        const bool type = it->kind == 2;
                        text +=
                            type ? (it->value == static_cast<TypeElem *>(getFundamentalType(TP_INT))
                                        ? "int "
                                    : it->value ==
                                            static_cast<TypeElem *>(getFundamentalType(TP_CHAR))
                                        ? "char "
                                        : "long ")
                                 : "3 ";
                    }
                    text += "| ";
                }
                return text;
            }),
        "int char long 3 | int 3 | ");
}

} // namespace
