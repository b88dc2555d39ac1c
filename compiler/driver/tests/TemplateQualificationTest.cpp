// Qualified names into templates resolved over the qualifications that real declarations store:
// with the parameter bound the name denotes its entity, with it unbound a partial substitution
// keeps the name dependent and a full one fails. Each unit goes through the front end in a child
// process, which resolves the qualified type of a class template's member and reports what it
// gets as text that the parent compares.

#include "compiler/front/semantics/TemplatesCodes.h"

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/driver/tests/TemplateTreeChild.h"
#include "compiler/front/semantics/ClassifierServices.h"
#include "compiler/front/semantics/Context.h"
#include "compiler/front/semantics/TemplateStack.h"
#include "compiler/front/semantics/TemplatesDeduced.h"
#include "compiler/front/semantics/Types2.h"
#include "compiler/tree/BlockTables.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/Ident.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TypeChains.h"
#include "compiler/tree/TypeQueries.h"
#include "compiler/tree/Verbalize.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using namespace QOR::IRI;
using namespace QOR::FEC;

// What the qualified type of member m of the template denotes with its parameter bound to the
// class given (none: unbound) under the mode: the entity's kind and the type's text.
std::string resolve(TTT &tree, const char *tmpl, const char *bound, InstTypeMode mode) {
    SmallObject *a = kvtest::find(tree, tmpl, ObClass);
    SmallObject *m = kvtest::find(tree, "m", ObVarMemb, getBlock(a));
    TypeElem *value = nullptr;
    if (bound != nullptr)
        value = getClassBtype(kvtest::find(tree, bound, ObClass));
    setTypeValue(GetTemplateParameter(templateParameterList(a), 1), value);
    TypeElem *type = nullptr;
    SmallObject *entity =
        ProcessTemplateQualification(true, NDE(Btype(getType(m))), nullptr, nullptr, &type, mode,
                                     false, nullptr, false, nullptr, false);
    std::string text = entity == nullptr ? "none" : entity->kind == ObTypedef ? "typedef" : "other";
    if (type == nullptr)
        return text + " -";
    if (NUM(Btype(type), true) == TT_QUAL)
        return text + " dependent";
    return text + " " + VerbalizeType(type, false, false, false);
}

// T::x and T::In::y: a bound parameter's class gives the typedef, one without the name gives
// nothing; unbound, a partial substitution keeps the dependent name and a full one fails.
TEST(TemplateQualification, BoundParametersResolveAndUnboundOnesStayDependent) {
    const char *source = "struct S { typedef int x; struct In { typedef char y; }; };\n"
                         "struct N { struct In { }; };\n"
                         "template<class T> struct A { typename T::x m; };\n"
                         "template<class T> struct B { typename T::In::y m; };";
    const InstTypeMode full(instFull, false, false);
    const InstTypeMode partial(instPartial, false, false);
    EXPECT_EQ(kvtest::inChild(source,
                              [&](TTT &tree) {
                                  std::string out;
                                  for (const char *tmpl : {"A", "B"}) {
                                      out += resolve(tree, tmpl, "S", full) + ", ";
                                      out += resolve(tree, tmpl, "N", full) + ", ";
                                      out += resolve(tree, tmpl, nullptr, partial) + ", ";
                                      out += resolve(tree, tmpl, nullptr, full) + "; ";
                                  }
                                  return out;
                              }),
              "typedef int, none -, none dependent, none -; "
              "typedef char, none -, none dependent, none -; ");
}

// The qualifiers read before an out-of-line member's dependent name: a class instance made by
// instantiation stands for an explicit specialisation there and wants its `template<>`, which
// is missing here (662, unless the dialect lets it be left out); an explicit specialisation
// wants none. Either way the header counts as checked for the declaration.
TEST(TemplateQualification, InstancesBeforeAnOutOfLineMemberWantTheirHeader) {
    const char *source = "template<class T> struct A { void f(); };\n"
                         "template<> struct A<char> { void f(); };\n"
                         "A<int> i; A<char> c;";
    auto check = [](TTT &tree) {
        std::string out;
        for (const char *object : {"i", "c"}) {
            SmallObject *instance = RealOBJ(getType(kvtest::find(tree, object, ObVar)));
            UnqualifiedName(nullptr, false, nullptr, nullptr);
            AddQualification(instance, nullptr);
            setIncomplete(nullptr);
            Templates.HeaderChecked(false);
            InitErrors();
            int token = 0;
            XSYM *name = nullptr;
            IdentifyTemplateQualification(&token, false, &name);
            out += std::string(object) + " " + std::to_string(makeErrorLevel() >> 8) +
                   (Templates.HeaderChecked() ? " checked; " : "; ");
        }
        return out;
    };
    EXPECT_EQ(kvtest::inChild(source, check), "i 662 checked; c 0 checked; ");
    EXPECT_EQ(kvtest::inChild(source, check, true), "i 0 checked; c 0 checked; ");
}

} // namespace
