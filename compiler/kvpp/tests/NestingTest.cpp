// kvpp on inputs nested deeper than any source needs: #if expressions, macro calls inside
// arguments and chains of #include. Each kind works up to its bound and gives one clear message
// beyond it, however deep the input goes, and kvpp never crashes (the tests run the sanitizer
// build). The inputs are made here, since they run to many thousands of characters.
#include "testing/Process.h"
#include "testing/Scratch.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using Files = std::vector<std::pair<std::string, std::string>>;

std::string repeat(const std::string &text, int count) {
    std::string out;
    for (int i = 0; i < count; ++i)
        out += text;
    return out;
}

// Runs "kvpp -P in.c out.i" over the files; the messages are on standard output.
struct KvppRun {
    kvtest::Outcome outcome;
    std::string output; // out.i
};

KvppRun runKvpp(const Files &files) {
    const char *kit = std::getenv("KORVANE");
    if (kit == nullptr)
        throw std::runtime_error("KORVANE is not set");
    kvtest::ScratchDir dir("kvppnest");
    for (const auto &[name, text] : files)
        kvtest::writeBytes(dir / name, text);
    kvtest::RunOptions options;
    options.dir = dir.path();
    KvppRun run;
    run.outcome = kvtest::run({std::string(kit) + "/bin/kvpp", "-P", "in.c", "out.i"}, options);
    run.output = kvtest::readBytes(dir / "out.i");
    return run;
}

// The run ended by itself, with the status, and printed exactly the messages.
void expectEnd(const KvppRun &run, int exit, const std::string &messages) {
    EXPECT_EQ(run.outcome.signal, 0);
    EXPECT_EQ(run.outcome.exit, exit);
    EXPECT_EQ(run.outcome.out, messages);
}

struct IfShape {
    const char *what;
    std::function<std::string(int)> expression; // true at every depth
};

const IfShape ifShapes[] = {
    {"parentheses", [](int n) { return repeat("(", n) + "1" + repeat(")", n); }},
    {"\"!\" operators", [](int n) { return repeat("!", n) + (n % 2 == 0 ? "1" : "0"); }},
    {"\"-\" operators", [](int n) { return repeat("- ", n) + "1"; }},
    {"\"?:\" middle operands", [](int n) { return repeat("1 ? ", n) + "1" + repeat(" : 0", n); }},
    {"\"?:\" last operands", [](int n) { return repeat("0 ? 0 : ", n) + "1"; }},
};

TEST(Nesting, IfExpressionsUpToTheBoundAndFarBeyond) {
    for (const IfShape &shape : ifShapes)
        for (int depth : {256, 257, 50000}) {
            SCOPED_TRACE(std::string(shape.what) + " nested " + std::to_string(depth));
            KvppRun run = runKvpp({{"in.c", "#if " + shape.expression(depth) + "\nyes\n#endif\n"}});
            if (depth == 256) {
                expectEnd(run, 0, "");
                EXPECT_EQ(run.output, "\nyes\n\n");
            } else {
                expectEnd(run, 1,
                          "\"in.c\", line 1: incorrect syntax in expression: nested too deeply\n");
                EXPECT_EQ(run.output, "\n\n\n");
            }
        }
}

TEST(Nesting, MacroCallsInArgumentsUpToTheBoundAndFarBeyond) {
    for (int depth : {200, 201, 1000}) {
        SCOPED_TRACE("calls nested " + std::to_string(depth));
        KvppRun run = runKvpp(
            {{"in.c", "#define F(x) x\n" + repeat("F(", depth) + "1" + repeat(")", depth) + "\n"}});
        if (depth == 200) {
            expectEnd(run, 0, "");
            EXPECT_EQ(run.output, "\n1 \n");
        } else {
            expectEnd(run, 1, "\"in.c\", line 2: too nested macros \n");
        }
    }
}

// in.c includes h1.h, which includes h2.h and so on up to the last, which holds "deep".
Files includeChain(int headers) {
    Files files = {{"in.c", "#include \"h1.h\"\nafter\n"}};
    for (int i = 1; i < headers; ++i)
        files.push_back(
            {"h" + std::to_string(i) + ".h", "#include \"h" + std::to_string(i + 1) + ".h\"\n"});
    files.push_back({"h" + std::to_string(headers) + ".h", "deep\n"});
    return files;
}

TEST(Nesting, IncludesUpToTheBoundAndFarBeyond) {
    // 200 files open at once, in.c among them.
    KvppRun full = runKvpp(includeChain(199));
    expectEnd(full, 0, "");
    EXPECT_EQ(full.output, "deep\nafter\n");

    const std::string tooDeep = "line 1: block is too nested. sorry... #include (200 files open)\n";
    KvppRun over = runKvpp(includeChain(200));
    expectEnd(over, 1, "\"h199.h\", " + tooDeep);

    // A file that includes itself, without a guard, would go on for ever.
    KvppRun self =
        runKvpp({{"in.c", "#include \"self.h\"\n"}, {"self.h", "#include \"self.h\"\nx\n"}});
    expectEnd(self, 1, "\"self.h\", " + tooDeep);
}

} // namespace
