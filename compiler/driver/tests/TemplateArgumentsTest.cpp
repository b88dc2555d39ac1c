// Template arguments bound to the parameters of real declarations (TemplateTreeChild.h): a pack
// parameter takes every remaining argument into a closed pack body, a non-type argument is
// converted to its parameter's type, a short list is completed from the defaults, and extra
// arguments or a pack expansion end the walk. A pointer parameter takes a zero for the null
// pointer only under the permissive rules.

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/base/kernel/FrontEndServices.h"
#include "compiler/driver/tests/TemplateTreeChild.h"
#include "compiler/front/semantics/ConstExpression.h"
#include "compiler/front/semantics/TemplateStack.h"
#include "compiler/front/semantics/Templates.h"
#include "compiler/front/semantics/TemplatesArguments.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TTTContainers.h"
#include "compiler/tree/TypeQueries.h"
#include "compiler/tree/Verbalize.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace QOR::IRI;
using namespace QOR::FEC;
using kvtest::find;
using kvtest::inChild;
using kvtest::typeList;

std::string packText(SmallObject *pack) {
    PackInfo *info = packRecord(pack);
    if (info == nullptr || info->body == nullptr)
        return "no pack";
    std::string text = std::to_string(info->body->elements.size());
    for (const ObjectTreeOrType &element : info->body->elements)
        text += " " + MakeType("", static_cast<TypeElem *>(element.value));
    return text + (info->body->flag ? " open" : " closed");
}

// A bound constant: its value and type.
std::string valueText(Node *value) {
    int64_t v = 0;
    if (value == nullptr || integralConstExpression(value, &v, false, nullptr) != ICE_CONSTANT)
        return "-";
    return std::to_string(v) + " " + MakeType("", NType(value));
}

Node *constants(std::initializer_list<int64_t> values) {
    Node *list = CreateInitList(N_LIST);
    for (int64_t v : values)
        AddListNode(list, CreateIntConstNode(v, getFundamentalType(TP_INT), nullptr, false), false);
    return list;
}

std::string lastError() {
    return wereErrors(false) ? " error " + std::to_string(makeErrorLevel() >> 8) : "";
}

// V<int, char> puts both types into the body of T; V<> leaves it empty; both bodies are closed.
// An expansion among the arguments makes the list dependent and stops the walk there.
TEST(TemplateArguments, PacksTakeTheRemainingArguments) {
    EXPECT_EQ(inChild("template<class... T> struct V; template<class U, class... T> struct W;",
                      [](TTT &tree) {
                          SmallObject *v = find(tree, "V", ObClass);
                          SmallObject *w = find(tree, "W", ObClass);
                          std::string text;
                          int dependence = 0;
                          text += CheckTemplateArguments(v, typeList({TP_INT, TP_CHAR}), dependence,
                                                         true, true)
                                      ? "accepted "
                                      : "refused ";
                          text += packText(GetTemplateParameter(v, 1)) + "; ";
                          CheckTemplateArguments(v, typeList({}), dependence, true, true);
                          text += packText(GetTemplateParameter(v, 1)) + "; ";
                          Node *args = typeList({TP_LONG, TP_SHORT});
                          Node *expansion = CreateNode(N_PACK_EXP);
                          AddListNode(args, expansion, false);
                          CheckTemplateArguments(w, args, dependence, true, true);
                          text += "dependence " + std::to_string(dependence) + " " +
                                  MakeType("", getTypedefType(GetTemplateParameter(w, 1))) + ", " +
                                  packText(GetTemplateParameter(w, 2));
                          return text + lastError();
                      }),
              "accepted 2 int char closed; 0 closed; dependence 2 long, 1 short closed");
}

// A<> binds the default 3; K<300> binds a char constant of the converted value; A<1, 2> is
// refused with 544; a type where a constant is wanted gives 550.
TEST(TemplateArguments, ConstantsAreConvertedAndDefaultsAdded) {
    EXPECT_EQ(inChild("template<int N = 3> struct A; template<char C> struct K;",
                      [](TTT &tree) {
                          SmallObject *a = find(tree, "A", ObClass);
                          SmallObject *k = find(tree, "K", ObClass);
                          std::string text;
                          int dependence = 0;
                          Node *none = CreateInitList(N_LIST);
                          const bool error = AddDefaultParameters(a, 0, 1, none, &dependence);
                          text += std::string(error ? "error " : "added ") +
                                  valueText(getCnstValue(GetTemplateParameter(a, 1)));
                          CheckTemplateArguments(k, constants({300}), dependence, true, true);
                          text += "; " + valueText(getCnstValue(GetTemplateParameter(k, 1)));
                          InitErrors();
                          text +=
                              CheckTemplateArguments(a, constants({1, 2}), dependence, true, true)
                                  ? "; accepted"
                                  : "; refused";
                          text += lastError();
                          InitErrors();
                          CheckTemplateArguments(a, typeList({TP_INT}), dependence, true, true);
                          return text + lastError() + ", dependence " + std::to_string(dependence);
                      }),
              "added 3 int; 44 char; refused error 544 error 550, dependence 0");
}

// M<C, R> inside M<R, C>: each argument reads the bindings from before the walk, so the swapped
// parameters come out swapped, both while M<2, 3> is bound and while nothing is (where both stay
// references to the other parameter).
TEST(TemplateArguments, ArgumentsReadTheBindingsFromBeforeTheWalk) {
    EXPECT_EQ(inChild("template<int R, int C> struct M;",
                      [](TTT &tree) {
                          SmallObject *m = find(tree, "M", ObClass);
                          SmallObject *r = GetTemplateParameter(m, 1);
                          SmallObject *c = GetTemplateParameter(m, 2);
                          auto swapped = [&] {
                              Node *list = CreateInitList(N_LIST);
                              AddListNode(list, CreateTemplateParNode(c), false);
                              AddListNode(list, CreateTemplateParNode(r), false);
                              int dependence = 0;
                              CheckTemplateArguments(m, list, dependence, true, true);
                              return list;
                          };
                          auto named = [](Node *value) -> std::string {
                              if (value == nullptr || Type(value) != N_TMPL_PARAM)
                                  return valueText(value);
                              return getObIdent(static_cast<SmallObject *>(Semantic(value)));
                          };
                          int dependence = 0;
                          CheckTemplateArguments(m, constants({2, 3}), dependence, true, true);
                          swapped();
                          std::string text =
                              valueText(getCnstValue(r)) + ", " + valueText(getCnstValue(c)) + "; ";
                          NullTemplateParameters(m, false);
                          swapped();
                          return text + named(getCnstValue(r)) + ", " + named(getCnstValue(c)) +
                                 lastError();
                      }),
              "3 int, 2 int; C, R");
}

// B<0> for template<int *P>: refused as no address (447) by default; under the permissive
// pointer rules an int constant 0, converted to int * when that rule is on too; B<1> is a type
// error there (418).
TEST(TemplateArguments, PermissivePointerRulesTakeZeroForTheNullPointer) {
    EXPECT_EQ(inChild("template<int *P> struct B;",
                      [](TTT &tree) {
                          SmallObject *b = find(tree, "B", ObClass);
                          auto bind = [b](int64_t v) {
                              InitErrors();
                              int dependence = 0;
                              const bool ok =
                                  CheckTemplateArguments(b, constants({v}), dependence, true, true);
                              Node *value = getVarInitValue(GetTemplateParameter(b, 1));
                              std::string text = ok ? "accepted" : "refused";
                              if (ok && value != nullptr)
                                  text += " " + MakeType("", NType(value));
                              return text + lastError() + "; ";
                          };
                          std::string text = bind(0);
                          setFeature(132, true);
                          text += bind(0) + bind(1);
                          setFeature(122, true);
                          return text + bind(0);
                      }),
              "refused error 447; accepted int; refused error 418; accepted int *; ");
}

} // namespace
