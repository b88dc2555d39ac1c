// Names looked up again when a class template's member body is instantiated, where the dialect
// parses templates loosely (the switch the Microsoft and GNU tables turn on, which kvcpp's command
// line does not reach; the GNU extensions would also replay the bodies as tokens instead of
// instantiating their trees). The unit is compiled in a child with only that switch on: a call
// of a function declared after the template and one of a member of a dependent base are resolved
// in the instance, as g++ -fpermissive resolves them, and a name that nothing declares is an
// error at the instantiation.

#include "compiler/base/kernel/FrontEndServices.h"
#include "compiler/base/kernel/FrontendFeatures.h"
#include "compiler/driver/tests/FrontEndChild.h"
#include "compiler/driver/tests/KitRuns.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kvtest::quoted;

// kvcpp in a child, as kvcc runs it for a C++ source, with loosely parsed templates: the status.
int compileLoosely(const std::vector<std::string> &arguments, const std::string &messages) {
    return kvtest::compileTreeInChild(
        arguments, [](QOR::IRI::TTT &) {}, messages,
        [](QOR::KVCppStarterApp &) {
            QOR::FEC::setFeature(QOR::FEC::featureUnknownTemplateNames, true);
        });
}

TEST(LooselyParsedTemplates, NamesUnknownInTheTemplateAreFoundInTheInstance) {
    if (!kvtest::haveGcc())
        GTEST_SKIP() << "no host g++ to compare against";
    const char *kitPath = std::getenv("KORVANE");
    ASSERT_NE(kitPath, nullptr);
    kvtest::Kit kit{kitPath};
    kvtest::ScratchDir dir("looselyparsed");
    const std::string source = dir / "p.cpp";
    kvtest::writeBytes(source,
                       "template<class T> struct A : T {\n"
                       "  int f(int k) { return twice(k) + h(); }\n"
                       "};\n"
                       "int twice(int x) { return 2 * x; }\n"
                       "struct B { int base; B() : base(5) {} int h() { return base * 10; } };\n"
                       "int main() { A<B> a; return a.f(3) == 56 ? 0 : 1; }\n");
    ASSERT_EQ(
        kvtest::status("g++ -fpermissive -w -o " + quoted(dir / "host") + " " + quoted(source)), 0);
    const int expected = kvtest::hostResult(dir);
    ASSERT_EQ(expected, 0);
    ASSERT_EQ(compileLoosely({"-nologo", "-except", "-S" + source, "-O" + (dir / "p.asm")},
                             dir / "messages.txt"),
              0)
        << kvtest::readBytes(dir / "messages.txt");
    ASSERT_EQ(kvtest::status("cd " + quoted(dir.path()) + " && " + kit.env() + kit.tool("kvcc") +
                             " -2103 -o" + quoted(dir / "p.abs") + " " + quoted(dir / "p.asm") +
                             " cxxrt.lib kvcrt.lib"),
              0);
    EXPECT_EQ(kit.kvrun(dir), expected);
}

TEST(LooselyParsedTemplates, ANameNothingDeclaresIsAnErrorAtTheInstantiation) {
    kvtest::ScratchDir dir("looselyparsed");
    const std::string source = dir / "t.cpp";
    kvtest::writeBytes(source, "template<class T> struct A { T f() { return nowhere(T()); } };\n"
                               "int g() { A<int> a; return a.f(); }\n");
    EXPECT_NE(compileLoosely({"-P0", source}, dir / "messages.txt"), 0);
    EXPECT_NE(kvtest::readBytes(dir / "messages.txt")
                  .find("error 0019: Identifier 'nowhere' is undefined"),
              std::string::npos)
        << kvtest::readBytes(dir / "messages.txt");
}

} // namespace
