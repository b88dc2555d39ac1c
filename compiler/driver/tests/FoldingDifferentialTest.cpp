// Differential integer folding: random constant expressions over int, unsigned and long long
// (shift counts masked, divisors kept away from zero and from -1) are folded by kvcpp in array
// bounds of the form int a[(E) == V ? 1 : -1], where V is what the host computes for the same
// expression compiled by gcc and run. A value kvcpp folds differently makes a bound negative.

#include "compiler/driver/tests/KitRuns.h"

#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace kvtest {
namespace {

// Random expressions whose every operation is defined on the host as on the chip (32-bit int,
// 64-bit long long) under wrapping signed arithmetic.
class Expressions {
public:
    explicit Expressions(unsigned seed) : random_(seed) {}

    std::string make(int depth) {
        if (depth == 0 || pick(4) == 0)
            return leaf();
        const std::string a = make(depth - 1), b = make(depth - 1);
        switch (pick(16)) {
        case 0:
            return "(" + a + " + " + b + ")";
        case 1:
            return "(" + a + " - " + b + ")";
        case 2:
            return "(" + a + " * " + b + ")";
        case 3:
            return "(" + a + " / ((" + b + " & 7) + 1))";
        case 4:
            return "(" + a + " % ((" + b + " & 7) + 1))";
        case 5:
            return "(" + a + " << (" + b + " & 31))";
        case 6:
            return "(" + a + " >> (" + b + " & 31))";
        case 7:
            return "(" + a + " & " + b + ")";
        case 8:
            return "(" + a + " | " + b + ")";
        case 9:
            return "(" + a + " ^ " + b + ")";
        case 10:
            return "(~" + a + ")";
        case 11:
            return "(-" + a + ")";
        case 12:
            return "(" + a + " < " + b + ")";
        case 13:
            return "(" + a + " == " + b + ")";
        case 14:
            return "(" + a + " ? " + b + " : " + make(depth - 1) + ")";
        default:
            return "(" + a + " && " + b + ")";
        }
    }

private:
    unsigned pick(unsigned n) { return unsigned(random_() % n); }
    std::string leaf() {
        static const char *const suffixes[] = {"", "u", "LL", "uLL"};
        static const unsigned long long samples[] = {
            0, 1, 2, 7, 31, 255, 65535, 2147483647ULL, 4294967295ULL, 9223372036854775807ULL};
        const unsigned s = pick(4);
        unsigned long long v = pick(3) == 0 ? samples[pick(10)] : random_() % 100000;
        // Without a suffix a literal above int's range would be long long on one side and long
        // on the other.
        if (s == 0 && v > 2147483647ULL)
            v = 2147483647ULL;
        if (s == 1 && v > 4294967295ULL)
            v = 4294967295ULL;
        return std::to_string(v) + suffixes[s];
    }

    std::mt19937_64 random_;
};

class FoldingDifferentialTest : public GccAndKit<> {};

TEST_F(FoldingDifferentialTest, RandomIntegerExpressionsFoldAsTheHostComputesThem) {
    ScratchDir dir;
    Expressions expressions(53);
    std::vector<std::string> list;
    for (int i = 0; i < 300; ++i)
        list.push_back(expressions.make(4));

    std::ostringstream host;
    host << "#include <stdio.h>\nint main(void) {\n";
    for (const std::string &e : list)
        host << "  printf(\"%llu\\n\", (unsigned long long)(" << e << "));\n";
    host << "  return 0;\n}\n";
    std::ofstream(dir / "host.c") << host.str();
    ASSERT_EQ(gccBuild(dir, dir / "host.c", "-fwrapv "), 0);
    ASSERT_EQ(status(quoted(dir / "host") + " > " + quoted(dir / "values")), 0);

    std::ifstream values(dir / "values");
    std::ostringstream unit;
    for (size_t i = 0; i < list.size(); ++i) {
        std::string v;
        ASSERT_TRUE(std::getline(values, v));
        unit << "int a" << i << "[(unsigned long long)(" << list[i] << ") == " << v
             << "uLL ? 1 : -1];\n";
    }
    std::ofstream(dir / "t.cpp") << unit.str();
    const int result = status("cd " + quoted(dir.path()) + " && " + kit.env() + kit.tool("kvcpp") +
                              " -P0 t.cpp > out");
    std::ifstream out(dir / "out");
    std::string line, errors;
    while (std::getline(out, line))
        if (line.find("error") != std::string::npos)
            errors += line + "\n";
    EXPECT_EQ(errors, "");
    EXPECT_EQ(result, 0);
}

} // namespace
} // namespace kvtest
