// The values deduction keeps in the template parameters of real declarations: single values and
// pack elements (an open pack grows, a closed one refuses), the parameter set that undoes a
// trial, and the lists of parameters a type still needs deduced. Each unit goes through the
// front end in a child process, which works on the parameters it declared and reports what it
// sees as text that the parent compares.

#include "compiler/front/semantics/TemplatesDeduced.h"

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/driver/tests/TemplateTreeChild.h"
#include "compiler/front/semantics/TemplateStack.h"
#include "compiler/front/semantics/Tree2.h"
#include "compiler/front/semantics/Types2.h"
#include "compiler/tree/BlockTables.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/Ident.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TTTContainers.h"
#include "compiler/tree/TreeMemory.h"
#include "compiler/tree/TypeChains.h"
#include "compiler/tree/TypeQueries.h"
#include "compiler/tree/Verbalize.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace {

using namespace QOR::IRI;
using namespace QOR::FEC;

// The class, function or variable of that name in the unit's global block.
SmallObject *find(TTT &tree, const char *name) {
    for (ObModeE kind : {ObClass, ObFun, ObVar})
        if (SmallObject *o = kvtest::find(tree, name, kind))
            return o;
    return nullptr;
}

SmallObject *parameter(TTT &tree, const char *tmpl, int i) {
    return GetTemplateParameter(templateParameterList(find(tree, tmpl)), i);
}

std::string text(TypeElem *type) {
    return type != nullptr ? VerbalizeType(type, false, false, false) : "-";
}

// The elements of a pack, "-" for an empty one.
std::string elements(SmallObject *pack) {
    PackInfo *info = packRecord(pack);
    if (info == nullptr || info->body == nullptr)
        return "no body";
    std::string out;
    for (const ObjectTreeOrType &e : info->body->elements)
        out += (out.empty() ? "" : ",") + text(e.type());
    return "[" + out + "]";
}

// Gives a pack a body of the elements, open or closed, at the index.
void makePack(SmallObject *pack, std::initializer_list<TypeElem *> types, bool open, int index) {
    if (packRecord(pack) == nullptr)
        setTypedefPackInfo(pack, new (AllocTTT) PackInfo());
    PackInfo *info = packRecord(pack);
    info->setppb(pack, open);
    for (TypeElem *t : types)
        info->body->elements.push_back(t);
    info->index = index;
}

// Two packs of the one element int at index 0, the first open, the second as asked.
void intPacks(SmallObject *first, SmallObject *second, bool secondOpen) {
    TypeElem *i = getFundamentalType(TP_INT);
    makePack(first, {i}, true, 0);
    makePack(second, {i}, secondOpen, 0);
}

std::string names(TPNode *list) {
    std::string out;
    for (TPNode *n = list; n != nullptr; n = n->next)
        out += (out.empty() ? "" : " ") + std::string(getObIdent(n->param));
    DestroyTmlpParList(list);
    return out;
}

TEST(TemplateDeducedValues, PackElementsGrowOnlyWhileThePackIsOpen) {
    EXPECT_EQ(kvtest::inChild("template<class... Ts> struct A; template<class... Us> struct B;",
                              [](TTT &tree) {
                                  SmallObject *ts = parameter(tree, "A", 1);
                                  SmallObject *us = parameter(tree, "B", 1);
                                  intPacks(ts, us, false);
                                  TypeElem *c = getFundamentalType(TP_CHAR);
                                  std::string out;
                                  out += setTypeValue(ts, c, 3) ? "grown " : "refused ";
                                  out += elements(ts) + " ";
                                  out += setTypeValue(us, c, 3) ? "grown " : "refused ";
                                  out += elements(us) + "; ";
                                  // The element at the current index is the parameter's value too.
                                  out += setTypeValue(us, c, 0) ? "stored " : "refused ";
                                  out +=
                                      text(getTypeValue(us)) + " " + text(getTypedefType(us)) + " ";
                                  out +=
                                      text(getTypeValue(ts, 3)) + " " + text(getTypeValue(ts, 4));
                                  return out;
                              }),
              "grown [int,-,-,char] refused [int]; stored char char char -");
}

TEST(TemplateDeducedValues, AParameterSetUndoesATrial) {
    EXPECT_EQ(
        kvtest::inChild("template<class T, int N, class... Ts> struct A; template<class... Us> "
                        "struct B;",
                        [](TTT &tree) {
                            SmallObject *t = parameter(tree, "A", 1);
                            SmallObject *n = parameter(tree, "A", 2);
                            SmallObject *ts = parameter(tree, "A", 3);
                            SmallObject *us = parameter(tree, "B", 1);
                            intPacks(ts, us, true);
                            TypeElem *c = getFundamentalType(TP_CHAR);
                            ParamSet set;
                            pSetSet = &set;
                            setTypeValue(t, c);
                            setNontypeValue(n, CreateIntegerNode(7));
                            setTypeValue(ts, c, 1);
                            // A second pack is not taken.
                            setTypeValue(us, c, 0);
                            pSetSet = nullptr;
                            std::string out = std::to_string(set.params().size()) + " params, " +
                                              getObIdent(set.pack()) + "; ";
                            out += text(getTypeValue(t)) + " " + elements(ts) + "; ";
                            set.null();
                            out += text(getTypeValue(t)) + " ";
                            out += getNontypeValue(n) == nullptr ? "no value " : "value ";
                            out += elements(ts) + " " + elements(us);
                            return out;
                        }),
        "2 params, Ts; char [int,char]; - no value [int] [char]");
}

TEST(TemplateDeducedValues, ListsHoldTheParametersStillToDeduce) {
    EXPECT_EQ(kvtest::inChild("template<class T, class U, int N, class... Ts> struct X { };\n"
                              "template<class T, class U, int N, class... Ts> "
                              "T f(U *, T (&)[N], X<Ts...>);\n"
                              "X<int, char, 1> xi;",
                              [](TTT &tree) {
                                  SmallObject *f = find(tree, "f");
                                  SmallObject *xi = find(tree, "xi");
                                  SmallObject *t = parameter(tree, "f", 1);
                                  SmallObject *ts = parameter(tree, "f", 4);
                                  std::string out =
                                      names(CreateTmplParList(getType(f), nullptr)) + "; ";
                                  TypeElem *xint = addPtr(getType(xi));
                                  out += NeedDeduction(xint) ? "X needs; " : "X does not; ";
                                  TypeElem *pt = addPtr(getTypeType(t));
                                  out += NeedDeduction(pt) ? "T* needs " : "T* does not ";
                                  setTypedefExplInst(t, true);
                                  setTypedefExplInst(ts, true);
                                  out += NeedDeduction(pt) ? "then needs; " : "then does not; ";
                                  out += names(CreateTmplParList(getType(f), nullptr));
                                  return out;
                              }),
              "Ts N T U T; X does not; T* needs then does not; Ts N U");
}

// A qualified type gives the parameter it starts from, through a parameter or a template-id;
// a template-id's arguments are read by position, and a position outside them (or a type that
// is no template-id) is internal error 252 with no type.
TEST(TemplateDeducedValues, QualifiedNamesAndTemplateIdArguments) {
    EXPECT_EQ(
        kvtest::inChild(
            "template<class T> struct X { typedef T y; };\n"
            "template<class T, class U> void g(typename T::x, U);\n"
            "template<class T, class U> void h(U, typename X<T>::y);",
            [](TTT &tree) {
                std::string out =
                    names(CreateTmplParList(getType(find(tree, "g")), nullptr)) + "; ";
                out += names(CreateTmplParList(getType(find(tree, "h")), nullptr)) + "; ";
                TypeElem *args[] = {getFundamentalType(TP_INT), getFundamentalType(TP_CHAR)};
                TypeElem *id = getInstType(find(tree, "X"), 2, args);
                out += text(getTmplArgType(id, 2)) + " ";
                // Each answer is taken before the error level it leaves is read.
                for (TypeElem *t : {id, static_cast<TypeElem *>(getFundamentalType(TP_INT))}) {
                    InitErrors();
                    const std::string answer = text(getTmplArgType(t, 3));
                    out += answer + " " + std::to_string(makeErrorLevel() >> 8) + " ";
                }
                return out;
            }),
        "U T; T U; char - 252 - 252 ");
}

} // namespace
