// Tests of kvcpp's application below the command line: the options object after parsing, the
// output-file names, the listing, diagnostics routed through the kernel to the sink, and units
// compiled one after another in one process.

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/base/shell/Activity.h"
#include "compiler/chip/BackendFactory_KV2103.h"
#include "compiler/driver/FrontEnd.h"
#include "compiler/driver/KVCppStarterApp.h"
#include "compiler/driver/PassDriver.h"
#include "compiler/tree/Fatal.h"
#include "compiler/tree/FileNames.h"
#include "compiler/tree/Node.h"
#include "compiler/tree/TTT.h"
#include "testing/Scratch.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <iostream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace {

using QOR::KVCppStarterApp;

struct Parsed {
    bool ok;
    std::unique_ptr<KVCppStarterApp> app;
};

QOR::LCG::KV::BackendFactory_KV2103 factory;

Parsed parse(std::vector<std::string> words) {
    words.insert(words.begin(), "kvcpp");
    std::vector<char *> argv;
    for (std::string &word : words)
        argv.push_back(word.data());
    auto app = std::make_unique<KVCppStarterApp>(&factory);
    bool ok = app->parse(static_cast<int>(argv.size()), argv.data());
    return {ok, std::move(app)};
}

std::string define(const KVCppStarterApp &app, const std::string &name) {
    auto it = app.frontEndOptions().defines().find(name);
    return it == app.frontEndOptions().defines().end() ? "<none>" : it->second.first;
}

TEST(CommandLine, OutputFileNames) {
    struct Case {
        std::vector<std::string> words;
        std::string output;
    } cases[] = {
        {{"x.cpp"}, "x.asm"},
        {{"-P1", "x.cpp"}, "x.hcd"},
        {{"-P0", "x.cpp"}, "x.ir"},
        {{"-p", "x.cpp"}, "x.i"},
        {{"-pl", "x.cpp"}, "x.i"},
        {{"-Oy.s", "-P1", "x.cpp"}, "y.s"},
        {{"-O", "-p", "x.cpp"}, "x.i"},
        {{"-P-1", "x.cpp"}, "x.asm"},
        {{"dir.v/x"}, "dir.asm"},
        {{"-P0", "dir/x.y.cpp"}, "dir/x.y.ir"},
        {{"-O", "x.cpp"}, "x.cpp"},
        {{"-OPTx.s", "a.cpp"}, "a.asm"},
        {{"a.cpp", "-Sb.cpp"}, "b.asm"},
        {{"a.cpp", "b.cpp"}, "a.asm"},
    };
    for (const Case &c : cases) {
        Parsed p = parse(c.words);
        ASSERT_TRUE(p.ok) << c.words[0];
        EXPECT_EQ(p.app->frontEndOptions().outputFilename(), c.output) << c.words[0];
        EXPECT_TRUE(p.app->frontEndOptions().storeOutput());
    }
}

TEST(CommandLine, OptionsReachTheOptionsObject) {
    Parsed p = parse({"-OPT2", "-debug", "-except",  "-rtti", "-inline", "-2104", "-2105", "-E7",
                      "-W9",   "-w",     "-q",       "-l",    "-Tc",     "-Tp",   "-ti",   "-wd151",
                      "-Mru",  "-C1251", "-Iafirst", "-Ibb1", "-Ibb2",   "-Iaa2", "-I",    "a",
                      "-I",    "b",      "-Xo",      "-s",    "-u",      "x.cpp"});
    ASSERT_TRUE(p.ok);
    const KVCppStarterApp &app = *p.app;
    EXPECT_EQ(app.optimizationLevel(), 2);
    EXPECT_TRUE(app.debug() && app.exceptions() && app.rtti() && app.inlineSubstitution());
    EXPECT_EQ(app.chipMode(), 3);
    const auto &o = app.frontEndOptions();
    EXPECT_EQ(o.maxNumberOfErrors(), 7);
    EXPECT_EQ(o.maxNumberOfWarnings(), 9);
    EXPECT_FALSE(o.warnings());
    EXPECT_TRUE(o.errorLevel() && o.oldStyle() && o.warnOldStatics() && o.undefAll());
    EXPECT_EQ(o.moduleType(), 1);
    EXPECT_EQ(o.dialect(), 3);
    EXPECT_EQ(o.compatLevel(), 2);
    EXPECT_TRUE(o.getQuiets(151));
    EXPECT_EQ(o.messagesLanguage(), "ru");
    EXPECT_EQ(o.sourceLanguage(), "1251");
    EXPECT_EQ(o.includesAtBegin(), "b1;b2");
    EXPECT_EQ(o.includesAtEnd(), "first;a2");
    EXPECT_EQ(o.userPaths(), "b;a");
}

TEST(CommandLine, Defines) {
    Parsed p = parse({"-DX", "-DY=1", "-DZ#2", "-DW = 3 ", "-DV#Y=Z", "-D__KV__=0",
                      "-D__KV2105__=2", "-2105", "-DY=5", "x.cpp"});
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(define(*p.app, "X"), "");
    EXPECT_EQ(define(*p.app, "Y"), "1");
    EXPECT_EQ(define(*p.app, "Z"), "2");
    EXPECT_EQ(define(*p.app, "W"), "3");
    EXPECT_EQ(define(*p.app, "V#Y"), "Z");
    EXPECT_EQ(define(*p.app, "__KV__"), "1");
    EXPECT_TRUE(p.app->frontEndOptions().defines().at("__KV__").second);
    EXPECT_EQ(define(*p.app, "__KV2103__"), "1");
    EXPECT_EQ(define(*p.app, "__KV2105__"), "2");
    EXPECT_EQ(p.app->chipMode(), 4);
}

// One application (one front-end kernel) exists at a time.
TEST(CommandLine, HelpModeAndErrors) {
    EXPECT_EQ(parse({}).app->mode(), QOR::FeStarterApp::helpMode);
    EXPECT_EQ(parse({"-?", "x.cpp"}).app->mode(), QOR::FeStarterApp::helpMode);
    EXPECT_EQ(parse({"x.cpp"}).app->mode(), QOR::FeStarterApp::compileMode);
    EXPECT_FALSE(parse({"x.cpp", "-E"}).ok);
    EXPECT_FALSE(parse({"-S", "-P1"}).ok);
    EXPECT_TRUE(parse({"-zz", "x.cpp"}).ok);
}

TEST(CommandLine, HelpText) {
    std::ostringstream text;
    parse({"-?"}).app->help(text);
    std::string help = text.str();
    EXPECT_EQ(help.rfind("C/C++ Compiler, Version 3.1 for Arventa Korvane\nbuilt on ", 0), 0u);
    EXPECT_NE(help.find("\n-P<phase>    : 0 - FE, 1 - HCG, 2 - LCG\n"), std::string::npos);
    EXPECT_NE(help.find("-2104        : Generate code for KV2104\n-S<src_file> :"),
              std::string::npos);
    std::ostringstream quiet;
    parse({"-nologo", "-?"}).app->help(quiet);
    EXPECT_EQ(quiet.str().rfind("-P<phase>", 0), 0u);
}

// The run's front end with its sink on a string, over a tree with one source file.
class ThroughTheKernel : public ::testing::Test {
protected:
    void SetUp() override {
        tree.set_ttt();
        QOR::IRI::addFileName("/src/t.cpp");
        QOR::FEC::setOptions(&options);
        QOR::FEC::InitErrors();
        node = tree.createNode();
        node->pos = QOR::FTB::SourcePos(0, 12, 5);
    }
    void TearDown() override {
        QOR::IRI::TTT::set_ttt(nullptr);
        QOR::FEC::Options defaults;
        QOR::FEC::setOptions(&defaults);
    }

    QOR::IRI::TTT tree;
    QOR::FrontEndForFS::Options options;
    std::ostringstream out;
    QOR::KVReportMessage sink{out};
    QOR::FrontEndForFS frontEnd{&sink, &options, nullptr};
    QOR::IRI::Node *node = nullptr;
};

TEST_F(ThroughTheKernel, PositionsCountsAndTheWarningLimit) {
    QOR::FEC::MakeWarning(QOR::FEC::ErrorCode(151), node);
    QOR::FEC::MakeError(QOR::FEC::ErrorCode(19), nullptr, "x");
    EXPECT_EQ(out.str(), "/src/t.cpp (12, 5): warning 0151: Possible incorrect assignment\n"
                         "/src/t.cpp: error 0019: Identifier 'x' is undefined\n");
    EXPECT_EQ(frontEnd.statistic().warnings, 1);
    EXPECT_EQ(frontEnd.statistic().errors, 1);
    EXPECT_EQ(QOR::FEC::makeErrorLevel(), 19 * 256 + 2);

    options.setMaxNumberOfWarnings(2);
    QOR::FEC::setOptions(&options);
    out.str("");
    EXPECT_THROW(QOR::FEC::MakeWarning(QOR::FEC::ErrorCode(151), node), QOR::IRI::Fatal);
    EXPECT_EQ(out.str(), "/src/t.cpp (12, 5): warning 0151: Possible incorrect assignment\n"
                         "/src/t.cpp: fatal 0405: Too many errors and/or warnings - compilation "
                         "abandoned\n");
    EXPECT_EQ(QOR::FEC::makeErrorLevel(), 405 * 256 + 3);
    EXPECT_EQ(frontEnd.statistic().fatals, 1);
}

TEST_F(ThroughTheKernel, ListingLines) {
    std::ostringstream listing;
    frontEnd.setListing(&listing);
    QOR::FEC::FrontEnd::setCurrentLevel(0);
    QOR::FEC::FrontEnd::setCurrentLine(7, "int a;");
    QOR::FEC::FrontEnd::setCurrentLevel(2);
    QOR::FEC::FrontEnd::setCurrentLine(12345, "}");
    frontEnd.setListing(nullptr);
    QOR::FEC::FrontEnd::setCurrentLine(8, "lost");
    EXPECT_EQ(listing.str(), " stmt lvl     source\n\n"
                             "    7   1     int a;\n"
                             "12345   3     }\n");
}

// A fault signal is reported with the fault, the phase and where the compiler was: in the front
// end the position it works on, in code generation the function it generates. The handler ends
// the process, so each case runs in a child whose output goes to a file.
TEST_F(ThroughTheKernel, FaultSignalNamesThePhaseAndThePlace) {
    struct Case {
        bool frontEnd;
        int signal;
        const char *phase, *function, *expected;
    } cases[] = {
        {true, SIGSEGV, "body typing", nullptr,
         "/src/t.cpp (12, 5): fatal 0045: segmentation fault in phase 'body typing'\n"},
        {false, SIGBUS, "back end", "_Z1fv",
         "/src/t.cpp: fatal 0045: bus error in phase 'back end', function '_Z1fv'\n"},
    };
    kvtest::ScratchDir dir("fault");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.phase);
        const std::string report = dir / "report";
        std::fflush(nullptr);
        const pid_t child = fork();
        if (child == 0) {
            const int fd = open(report.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd < 0 || dup2(fd, 1) < 0)
                _exit(4);
            QOR::IRI::CurrentPosPtr(&node->pos);
            QOR::SHL::Activity::frontEnd.store(c.frontEnd);
            QOR::SHL::ActivityScope phase(QOR::SHL::Activity::phase, c.phase);
            QOR::SHL::ActivityScope function(QOR::SHL::Activity::function, c.function);
            std::signal(c.signal, QOR::FEC::FatalMemoryError);
            std::raise(c.signal);
            _exit(5);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 1);
        EXPECT_EQ(kvtest::readBytes(report), c.expected);
    }
}

TEST(ModuleName, StripsDirectoriesOfBothKinds) {
    EXPECT_EQ(QOR::FrontEndWithTTT::moduleName("dir/x.y.cpp"), "x.y");
    EXPECT_EQ(QOR::FrontEndWithTTT::moduleName("a\\b/c.cpp"), "c");
    EXPECT_EQ(QOR::FrontEndWithTTT::moduleName("d\\e.c"), "e");
    EXPECT_EQ(QOR::FrontEndWithTTT::moduleName("plain"), "plain");
}

// One unit compiled to assembly by its own tree and application, as kvcpp does in a process of
// its own: the exit code, the messages on standard output.
std::pair<int, std::string> compileUnit(const kvtest::ScratchDir &dir, const std::string &source,
                                        const char *level) {
    std::vector<std::string> words = {"kvcpp", "-nologo", level, "-O" + (dir / "out.asm"), source};
    std::vector<char *> argv;
    for (std::string &word : words)
        argv.push_back(word.data());
    std::ostringstream messages;
    std::streambuf *out = std::cout.rdbuf(messages.rdbuf());
    int code = -1;
    {
        QOR::IRI::TTT tree;
        KVCppStarterApp app(&factory);
        if (app.parse(static_cast<int>(argv.size()), argv.data()))
            code = app.run(&tree);
        QOR::IRI::TTT::set_ttt(nullptr);
    }
    std::cout.rdbuf(out);
    return {code, messages.str()};
}

// A unit that stops with a lexem read ahead of a string literal leaves nothing in the raw feed
// for the units after it, whose lexems it would otherwise read from its own freed tree.
TEST(Units, AnEarlierUnitLeavesNothingInTheRawFeed) {
    kvtest::ScratchDir dir("units");
    kvtest::writeBytes(dir / "a.cpp", "enum E { a };\nE operator\"s\"~(E, E);\n"
                                      "E operator+(E, E, E);\nE operator==(E);\n");
    kvtest::writeBytes(dir / "b.cpp", "int f(int x) { return x + 1; }\n");
    for (const char *level : {"-OPT0", "-OPT2"}) {
        auto [code, messages] = compileUnit(dir, dir / "a.cpp", level);
        EXPECT_NE(code, 0) << messages;
        EXPECT_EQ(messages.find("error 0252"), std::string::npos) << messages;
    }
    auto [code, messages] = compileUnit(dir, dir / "b.cpp", "-OPT2");
    EXPECT_EQ(code, 0) << messages;
    EXPECT_EQ(messages, "");
}

// A unit's dialect and switches are its own: a C unit compiled after a C++ one is C, and leaves
// no switch of C's on for the C++ unit after it, whose class is completed as a C++ class, not
// laid out as a C structure.
TEST(Units, AnEarlierCUnitLeavesCsRulesOff) {
    kvtest::ScratchDir dir("dialects");
    kvtest::writeBytes(dir / "b.cpp",
                       "struct Q { Q(); Q(const Q &); Q &operator=(const Q &); ~Q();\n"
                       "    operator char *(); char *p; };\n"
                       "Q::Q() : p(0) {}\nQ::Q(const Q &o) : p(o.p) {}\n"
                       "Q &Q::operator=(const Q &o) { p = o.p; return *this; }\nQ::~Q() {}\n"
                       "Q::operator char *() { return p; }\n");
    kvtest::writeBytes(dir / "first.cpp", "int f();\n");
    auto [firstCode, firstMessages] = compileUnit(dir, dir / "first.cpp", "-OPT0");
    EXPECT_EQ(firstCode, 0) << firstMessages;
    kvtest::writeBytes(dir / "new.c", "int new = 1;\n");
    auto [cCode, cMessages] = compileUnit(dir, dir / "new.c", "-Tc");
    EXPECT_EQ(cCode, 0) << cMessages;
    EXPECT_EQ(cMessages, "");
    auto [code, messages] = compileUnit(dir, dir / "b.cpp", "-OPT0");
    EXPECT_EQ(code, 0) << messages;
    EXPECT_EQ(messages, "");
}

// A unit that stops on a syntax error inside a template header leaves no template-header nesting
// behind, with which the next unit would read the parameters of a member of a class template
// without the slot for its object parameter in front.
TEST(Units, AnEarlierUnitStoppedInATemplateHeaderLeavesMembersTheirObjectParameter) {
    kvtest::ScratchDir dir("units");
    kvtest::writeBytes(dir / "a.cpp", "template<clas\nvoid f(void) { void g(void) { } }\n");
    kvtest::writeBytes(dir / "b.cpp", "template<class T, class T> struct A;\n"
                                      "template<class T> struct B { void f(int T); };\n");
    for (const char *level : {"-OPT0", "-OPT2"}) {
        auto [code, messages] = compileUnit(dir, dir / "a.cpp", level);
        EXPECT_NE(code, 0) << messages;
        EXPECT_NE(messages.find("error 0426"), std::string::npos) << messages;
        std::tie(code, messages) = compileUnit(dir, dir / "b.cpp", level);
        EXPECT_NE(code, 0) << messages;
        EXPECT_NE(messages.find("error 0653"), std::string::npos) << messages;
        EXPECT_EQ(messages.find("error 0252"), std::string::npos) << messages;
    }
}

// A unit that stops midway through a friend declaration, a conditional expression, a pointer
// to member or a using declaration leaves the token layer's settings at their start for the unit
// after it: the next class's member is no friend, the next label is a label, the next plain
// function is given no object parameter, a slot without a type that the code generator would
// read, and the next qualified name is not read as the name of a using declaration.
TEST(Units, AnEarlierUnitStoppedMidwayLeavesTheTokenLayerAtItsStart) {
    struct Case {
        const char *stopped, *valid;
    } cases[] = {
        {"struct S { friend", "struct B { int m; int f(); };\nint B::f() { return m; }\n"},
        {"int a, b, c = a ? b", "int f(int x) { L: if (x) goto L; return x; }\n"},
        {"struct S; int (S::*p", "int g(int x) { return x; }\nint h() { return g(1); }\n"},
        {"using", "struct S { int operator+(int); };\nint S::operator+(int x) { return x; }\n"},
        {"using", "struct S { struct T { int f(); }; };\nint S::T::f() { return 1; }\n"},
    };
    kvtest::ScratchDir dir("units");
    for (const Case &c : cases) {
        kvtest::writeBytes(dir / "a.cpp", c.stopped);
        kvtest::writeBytes(dir / "b.cpp", c.valid);
        auto [code, messages] = compileUnit(dir, dir / "a.cpp", "-OPT2");
        EXPECT_NE(code, 0) << c.stopped;
        std::tie(code, messages) = compileUnit(dir, dir / "b.cpp", "-OPT2");
        EXPECT_EQ(code, 0) << c.stopped << "\n" << messages;
        EXPECT_EQ(messages, "") << c.stopped;
    }
}

} // namespace
