// Tests of kvasm: the compiler's instruction texts against the decoder's, code layout and delay
// slots, data, errors, the object read back, and assembled programs run on the emulator.

#include "outside/kvasm/Kvasm.h"

#include "debugger/decoder/Decoder.h"
#include "debugger/isa/InstructionSet.h"
#include "debugger/kvrun/Korchip.h"
#include "testing/Process.h"
#include "testing/Scratch.h"
#include "tools/objfile/Elf.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

namespace {

using kvasm::Unit;
using mnemonic::Generation;

struct Assembled {
    bool ok = false;
    std::string errors;
    Unit unit;
};

Assembled assembleText(const std::string &text, Generation generation = Generation::KV2103) {
    kvtest::ScratchDir dir("kvasm");
    kvtest::writeBytes(dir / "t.asm", text);
    kvasm::Options options;
    options.generation = generation;
    options.input = dir / "t.asm";
    std::ostringstream err;
    kvasm::Diagnostics diagnostics(err);
    kvasm::Source source;
    Assembled result;
    result.ok = kvasm::readSource(options.input, options, source, diagnostics) &&
                kvasm::assemble(source, options, result.unit, diagnostics);
    result.errors = err.str();
    // Messages name the file by its path; tests read them as t.asm.
    for (size_t at; (at = result.errors.find(dir.path() + "/")) != std::string::npos;)
        result.errors.erase(at, dir.path().size() + 1);
    return result;
}

int kv2105(Generation g) { return g == Generation::KV2105 ? 1 : 0; }

// The decoder's lines for a section's words, one instruction a line.
std::string listing(const std::vector<uint32_t> &words, Generation g) {
    std::string out;
    for (size_t i = 0; i < words.size();) {
        char text[mnmBufferSize];
        const int n = mnmPut(text, words[i], i + 1 < words.size() ? words[i + 1] : 0, kv2105(g));
        out += text;
        out += '\n';
        i += static_cast<size_t>(n);
    }
    return out;
}

// Runs the program in this process; its exit status, with its messages in `err`.
int runKvasm(std::vector<std::string> args, std::string &err) {
    args.insert(args.begin(), "kvasm");
    std::vector<char *> argv;
    for (std::string &a : args)
        argv.push_back(a.data());
    std::ostringstream out;
    const int status = kvasm::runKvasm(static_cast<int>(argv.size()), argv.data(), out);
    err = out.str();
    return status;
}

std::string code(const std::string &body) {
    return "begin \".text\"\n" + body + "end \".text\";\n";
}

// Each text of the compiler (and a few of the decoder's own) against the text the decoder
// prints for its words; "" for a text the generation refuses, with the message expected.
struct TextCase {
    const char *text;
    Generation generation;
    const char *decoded; // the first instruction's line, or the error's text
};

TEST(KvasmText, CompilerTextsAgainstTheDecoder) {
    const Generation G1 = Generation::KV2103, G4 = Generation::KV2104, G5 = Generation::KV2105;
    const TextCase cases[] = {
        // Loads, stores and address arithmetic.
        {"gr1 = [ar2]", G1, " gr1=[ar2] with  nul "},
        {"gr1 = [ar2]", G5, " gr1=[ar2] with  nul "},
        {"gr1 = [gr2]", G1, " gr1=[gr2] with  nul "},
        {"gr1 = [ar2++]", G1, " gr1=[ar2++] with  nul "},
        {"gr1 = [--ar2]", G1, " gr1=[--ar2] with  nul "},
        {"gr1 = [ar2+=5]", G1, " gr1=[ar2+=00000005] with  nul "},
        {"gr1 = [ar2+5]", G5, " gr1=[ar2+00000005] with  nul "},
        {"gr1 = [ar2+5]", G4, " gr1=[ reserved ] with  nul "}, // the first generation's decoder
        {"[ar2 + 5] = gr1", G5, " [ar2+00000005]=gr1 with  nul "},
        {"[ar2 += 5] = gr1", G1, " [ar2+=00000005]=gr1 with  nul "},
        {"[ar2++] = gr1", G1, " [ar2++]=gr1 with  nul "},
        {"[--ar2] = gr1", G1, " [--ar2]=gr1 with  nul "},
        {"[7] = gr1", G1, " [00000007]=gr1 with  nul "},
        {"gr1 = [7]", G5, " gr1=[00000007] with  nul "},
        {"ar3++", G1, " ar3+=00000001 with  nul "},
        {"ar3--", G5, " ar3+=ffffffff with  nul "},
        {"ar1 = ar2 + 7", G1, " ar1=ar2+00000007 with  nul "},
        {"ar1 = ar2 - 7", G1, " ar1=ar2+fffffff9 with  nul "},
        {"ar5 = ar1 - 7", G4, " ar1+=fffffff9 with  nul "}, // the first generation reads ar1
        {"ar5 = ar1 - 7", G5, " ar5=ar1+fffffff9 with  nul "},
        // The prologue's and epilogue's texts.
        {"push ar6, gr6", G1, " [ar7++]=gr6,ar6 with  nul "},
        {"push ar6, gr6", G5, " [ar7++]=gr6,ar6 with  nul "},
        {"ar6 = ar7", G1, " ar6=ar7 with  nul "},
        {"ar7 += 5", G1, " ar7+=00000005 with  nul "},
        {"ar5 = gr5", G1, " ar5=gr5 with  nul "},
        {"push ar3,gr3", G1, " [ar7++]=gr3,ar3 with  nul "},
        {"gr5 = [ar7 -= 2]", G1, " gr5=[ar7+=fffffffe] with  nul "},
        {"pop ar4,gr4", G5, " gr4,ar4=[--ar7] with  nul "},
        {"ar7 -= 5", G1, " ar7+=fffffffb with  nul "},
        {"ar6 = [ar7 -= 2]", G1, " ar6=[ar7+=fffffffe] with  nul "},
        {"push gr1", G1, " [ar7++]=gr1 with  nul "},
        // Copies and constants.
        {"gr1 = ar2 set", G1, " gr1=ar2 set with  nul "},
        {"ar0,gr0 = ar1,gr1 set", G1, " gr0,ar0=gr1,ar1 set with  nul "},
        {"gr1 = pswr set", G1, " gr1=pswr set with  nul "},
        {"gr2 = pc set", G1, " gr2=rx set with  nul "},
        {"gr2 = pc set", G5, " gr2=pc set with  nul "},
        {"gr1 = gr2 noflags", G1, "*nul with gr1 = gr2 noflags "},
        {"gr1 = gr2 noflags", G5, "*nul with gr1 = gr2 noflags "},
        {"gr1 = -7 set", G1, " gr1=fffffff9 set with  nul "},
        {"gr1 = 4294967295 set", G1, " gr1=ffffffff set with  nul "},
        {"gr1 = hiword( 4294967296l ) set", G1, " gr1=00000001 set with  nul "},
        {"gr1 = loword( -1l ) set", G1, " gr1=ffffffff set with  nul "},
        {"gr1 = hiword( -1l ) set", G1, " gr1=ffffffff set with  nul "},
        {"gr1 = hiword( 18446744073709551615l ) set", G1, " gr1=ffffffff set with  nul "},
        {"gr1 = hiword( double(0.5) ) set", G1, " gr1=3fe00000 set with  nul "},
        {"gr1 = loword( double(0.1) ) set", G1, " gr1=9999999a set with  nul "},
        {"gr1 = hiword( double(-0.5) ) set", G1, " gr1=bfe00000 set with  nul "},
        {"gr1 = float(2.5) set", G1, " gr1=40200000 set with  nul "},
        {"gr1 = float(0.1) set", G1, " gr1=3dcccccd set with  nul "},
        {"gr1 = float(1e+10) set", G1, " gr1=501502f9 set with  nul "},
        // Arithmetic, logic, shifts and flag tests: the scalar part, alone and after a load.
        {"gr1 = gr2 + gr3", G1, "*nul with gr1 = gr2+gr3"},
        {"gr1 = gr2 + gr3 + carry noflags", G1, "*nul with gr1 = gr2+gr3+carry noflags"},
        {"gr1 = gr2 - gr3", G1, "*nul with gr1 = gr2-gr3"},
        {"gr1 = gr2 - gr3 -1 + carry", G5, "*nul with gr1 = gr2-gr3-1+carry"},
        {"gr1 = - gr2", G1, "*nul with gr1 = -gr2"},
        {"gr1 = gr2 + 1", G1, "*nul with gr1 = gr2+1"},
        {"gr1 = gr2 - 1 noflags", G1, "*nul with gr1 = gr2-1 noflags"},
        {"gr1 = not gr2", G1, "*nul with gr1 = not gr2"},
        {"gr1 = gr2 and gr3", G1, "*nul with gr1 = gr2 and gr3"},
        {"gr1 = gr2 or gr3 noflags", G1, "*nul with gr1 = gr2 or gr3 noflags "},
        {"gr1 = gr2 xor gr3", G1, "*nul with gr1 = gr2 xor gr3"},
        {"gr1 = gr2 xor not gr3", G1, "*nul with gr1 = not gr2 xor gr3"},
        {"gr1 = gr2 *: gr7", G1, "*nul with gr1 = gr2*:gr7"},
        {"gr1 = gr2 * gr7", G1, "*nul with gr1 = gr2*gr7"},
        {"gr1 = gr2 + carry", G1, "*nul with gr1 = gr2+carry"},
        {"gr1 = false", G1, "*nul with gr1 =  false "},
        {"gr1 = true noflags", G1, "*nul with gr1 =  true  noflags "},
        {"gr1 = gr2 A<< 3", G1, "*nul with gr1 = gr2 A<< 3"},
        {"gr1 = gr2 A>> 31", G1, "*nul with gr1 = gr2 A>> 31"},
        {"gr1 = gr2 << 31", G1, "*nul with gr1 = gr2 << 31"},
        {"gr1 = gr2 >> 1", G1, "*nul with gr1 = gr2 >> 1"},
        {"gr1 = gr2 >> 0", G1, "*nul with gr1 = gr2 << 0"},
        {"gr1 = gr2 R<< 4", G1, "*nul with gr1 = gr2 R<< 4"},
        {"gr1 = gr2 R>> 4", G1, "*nul with gr1 = gr2 R>> 4"},
        {"gr1 = gr2 C<< 1", G1, "*nul with gr1 = gr2 C<< 1"},
        {"gr1 = gr2 C>> 1", G1, "*nul with gr1 = gr2 C>> 1"},
        {"gr2", G1, "*nul with gr2"},
        {"- gr2", G1, "*nul with -gr2"},
        {"not gr2", G1, "*nul with not gr2"},
        {"gr2 and gr3", G1, "*nul with gr2 and gr3"},
        {"gr2 or gr3", G1, "*nul with gr2 or gr3"},
        {"gr2 xor gr3", G1, "*nul with gr2 xor gr3"},
        {"gr2 + gr3 + carry", G1, "*nul with gr2+gr3+carry"},
        {"gr2 - gr3 - 1 + carry", G1, "*nul with gr2-gr3-1+carry"},
        {"gr2 - gr3", G5, "*nul with gr2-gr3"},
        {"gr1 = [ar2] with gr3 = gr4 + gr5", G1, " gr1=[ar2] with gr3 = gr4+gr5"},
        {"gr1 = [ar2] with gr3 = gr4 + gr5", G5, " gr1=[ar2] with gr3 = gr4+gr5"},
        // Control transfer.
        {"nul", G1, " nul with  nul "},
        {"goto 16", G1, "  goto 00000010 with  nul "},
        {"goto gr1", G1, "  goto gr1 with  nul "},
        {"goto ar1", G5, "  goto ar1 with  nul "},
        {"if =0 goto 16", G1, " if =0 goto 00000010 with  nul "},
        {"if <>0 goto 16", G1, " if <>0 goto 00000010 with  nul "},
        {"if v> goto 16", G1, " if v> goto 00000010 with  nul "},
        {"if v<= goto 16", G1, " if v<= goto 00000010 with  nul "},
        {"if v< goto 16", G1, " if v< goto 00000010 with  nul "},
        {"if v>= goto 16", G5, " if v>= goto 00000010 with  nul "},
        {"if u< goto 16", G1, " if not carry goto 00000010 with  nul "},
        {"if u>= goto 16", G1, " if carry goto 00000010 with  nul "},
        {"if vtrue goto 16", G1, " if vtrue goto 00000010 with  nul "},
        {"if vfalse goto 16", G1, " if vfalse goto 00000010 with  nul "},
        {"call 256", G1, "  call 00000100 with  nul "},
        {"call ar1", G1, "  call ar1 with  nul "},
        {"delayed call gr2", G5, "  call gr2 with  nul "},
        {"return", G1, "  return with  nul "},
        {"return", G5, "  return with  nul "},
        {"skip 6", G1, "  skip 00000006 with  nul "},
        // What a generation cannot encode.
        {"gr1 = [ar2+5]", G1, "no KV2103 instruction reads 'gr1 = [ ar2 + 5 ]'"},
        {"ar5 = ar1 - 7", G1, "no KV2103 instruction reads 'ar5 = ar1 - 7'"},
        {"gr1 = pcr set", G1, "no KV2103 instruction reads 'gr1 = pcr set'"},
        {"gr1 = pr3 set", G1, "no KV2103 instruction reads 'gr1 = pr3 set'"},
        {"gr1 = oca0 set", G5, "no second-generation instruction reads 'gr1 = oca0 set'"},
        {"gr1 = gr2 >> 32", G1, "no KV2103 instruction reads 'gr1 = gr2 >> 32'"},
        {"gr1 = [ar2] with gr1 = gr2 >> 32", G1,
         "no KV2103 scalar operation reads 'gr1 = gr2 >> 32'"},
        {"gr1 = gr9", G1, "no KV2103 instruction reads 'gr1 = gr9'"},
        {"gr1 = 1.5 set", G1, "a floating-point constant needs float() or double()"},
        {"gr1 = 3 + 4 set with gr2 = 5", G1, "no KV2103 scalar operation reads 'gr2 = 5'"},
        {"ar1 = ar2 - x", G1, "a symbol cannot be subtracted"},
        {"with gr1", G1, "nothing before 'with'"},
    };
    for (const TextCase &c : cases) {
        SCOPED_TRACE(c.text);
        const bool refused = std::strchr(c.decoded, '\'') || std::strstr(c.decoded, "needs") ||
                             std::strstr(c.decoded, "cannot") || std::strstr(c.decoded, "nothing");
        const Assembled a = assembleText(
            "extern x : label;\n" + code("\t" + std::string(c.text) + ";\n"), c.generation);
        if (refused) {
            EXPECT_FALSE(a.ok);
            EXPECT_EQ(a.errors, std::string("t.asm:3: error: ") + c.decoded + "\n");
            continue;
        }
        ASSERT_TRUE(a.ok) << a.errors;
        const auto &words = a.unit.sections.at(0).words;
        const std::string text = listing(words, c.generation);
        EXPECT_EQ(text.substr(0, text.find('\n')), c.decoded);
    }
}

// Layout: two-word instructions and labels at even addresses, delay slots of every transfer.
TEST(KvasmLayout, DelaySlotsAndAlignment) {
    struct Case {
        const char *name;
        const char *body;
        const char *listing;
    };
    const Case cases[] = {
        {"a two-word instruction after one word moves to an even address",
         "\tgr2;\n\tgr1 = 5 set;\n",
         "*nul with gr2\n nul with  nul \n gr1=00000005 set with  nul \n"},
        {"a label moves to an even address", "\tgr1;\n<a>\n\tgr2;\n",
         "*nul with gr1\n nul with  nul \n*nul with gr2\n"},
        {"a transfer without delayed runs nul words in its slots", "\tgoto 8;\n\tgr1;\n",
         "  goto 00000008 with  nul \n nul with  nul \n nul with  nul \n*nul with gr1\n"},
        {"a one-word transfer at an even address has three slots", "\tgoto gr1;\n",
         "  goto gr1 with  nul \n nul with  nul \n nul with  nul \n nul with  nul \n"},
        {"a one-word transfer at an odd address has two", "\tgr0;\n\treturn;\n",
         "*nul with gr0\n  return with  nul \n nul with  nul \n nul with  nul \n"},
        {"delayed: the next instructions fill the slots",
         "\tdelayed goto 8;\n\tgr1;\n\tgr2;\n\tgr3;\n",
         "  goto 00000008 with  nul \n*nul with gr1\n*nul with gr2\n*nul with gr3\n"},
        {"delayed: a label ends the slots, nul fills the rest",
         "\tdelayed goto 8;\n\tgr1;\n<l>\n\tgr3;\n",
         "  goto 00000008 with  nul \n*nul with gr1\n nul with  nul \n*nul with gr3\n"},
        {"delayed: the section's end fills the rest", "\tdelayed call ar1;\n",
         "  call ar1 with  nul \n nul with  nul \n nul with  nul \n nul with  nul \n"},
        {"delayed: a two-word instruction in the slots of a one-word transfer",
         "\tdelayed goto gr1;\n\tgr1 = 5 set;\n",
         "  goto gr1 with  nul \n nul with  nul \n gr1=00000005 set with  nul \n"},
        {"delayed: an instruction too long for the rest of the slots comes after them",
         "\tdelayed goto 8;\n\tgr1;\n\tgr1 = 5 set;\n",
         "  goto 00000008 with  nul \n*nul with gr1\n nul with  nul \n gr1=00000005 set with  nul "
         "\n"},
        {"the call with two pushes in its slots",
         "\tdelayed call 64;\n\tpush ar0;\n\tpush gr1;\n\tgr2;\n",
         "  call 00000040 with  nul \n [ar7++]=ar0 with  nul \n [ar7++]=gr1 with  nul \n*nul with "
         "gr2\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Assembled a = assembleText(code(c.body));
        ASSERT_TRUE(a.ok) << a.errors;
        EXPECT_EQ(listing(a.unit.sections.at(0).words, Generation::KV2103), c.listing);
    }
    // A transfer in the slots is refused.
    Assembled a = assembleText(code("\tdelayed goto 8;\n\tgoto gr1;\n"));
    EXPECT_EQ(a.errors, "t.asm:3: error: a jump, call or return in the delay slots of another\n");
}

// Data: values, dup, strings one character a word, addresses, sizes, alignment and sections.
TEST(KvasmData, ValuesAndSymbols) {
    const Assembled a = assembleText(
        "extern f : label;\nextern x : word[6];\nlocal s : word[4];\ncommon c : word[3];\n"
        "const K = 40 + 2;\n"
        "data \".data\"\n\tglobal x : word[6] = (0 dup 3, 4294967295, -1, K);\nend \".data\";\n"
        "data \".data\"\n\t.align;\n\tlocal s : word[4] = (\"a\"\"\\012\", f + 2);\nend "
        "\".data\";\n"
        "nobits \".bss\"\n\tglobal y : word[10];\n\t.align;\n\tweak z : word;\nend \".bss\";\n"
        "data \"fast\"\n\tglobal w : word = (float(1.5));\nend \"fast\";\n");
    ASSERT_TRUE(a.ok) << a.errors;
    const auto &sections = a.unit.sections;
    ASSERT_EQ(sections.size(), 3u);
    EXPECT_EQ(sections[0].words,
              (std::vector<uint32_t>{0, 0, 0, 0xffffffff, 0xffffffff, 42, 'a', '"', '\n', 2}));
    ASSERT_EQ(sections[0].relocations.size(), 1u);
    EXPECT_EQ(sections[0].relocations[0].offset, 9u);
    EXPECT_EQ(sections[0].relocations[0].symbol, "f");
    EXPECT_EQ(sections[1].bssWords, 11u);
    EXPECT_EQ(sections[2].name, "fast");
    EXPECT_EQ(sections[2].words, (std::vector<uint32_t>{0x3fc00000}));
    const auto &sym = a.unit.symbols;
    EXPECT_EQ(sym.at("x").size, 6u);
    EXPECT_EQ(sym.at("x").bind, 1);
    EXPECT_EQ(sym.at("s").value, 6u);
    EXPECT_EQ(sym.at("s").bind, 0);
    EXPECT_EQ(sym.at("z").value, 10u);
    EXPECT_EQ(sym.at("z").bind, 2);
    EXPECT_TRUE(sym.at("c").common);
    EXPECT_EQ(sym.at("c").size, 3u);
}

// The program: the errors of a table, each with exit status 1 and no object.
TEST(KvasmProgram, ErrorsLeaveNoObject) {
    struct Case {
        std::vector<std::string> options;
        const char *source;
        const char *message;
    };
    const Case cases[] = {
        {{},
         "begin \".text\"\n\tgr1 = gr9;\nend \".text\";\n",
         "t.asm:2: error: no KV2103 instruction reads 'gr1 = gr9'\n"},
        {{},
         "# 7 \"a.c\"\nbegin \".text\"\n\tgr1 = gr9;\nend \".text\";\n",
         "a.c:8: error: no KV2103 instruction reads 'gr1 = gr9'\n"},
        {{},
         "#line 20 \"b.c\"\n\n\tgoto nowhere;\n",
         "b.c:21: error: an instruction belongs to a code section (begin \"NAME\")\n"},
        {{},
         "begin \".text\"\n\tgoto nowhere;\nend \".text\";\n",
         "t.asm:2: error: undefined symbol 'nowhere'\n"},
        {{}, "global f : label;\n", "t.asm:1: error: 'f' is declared but not defined\n"},
        {{},
         "begin \".text\"\n<a>\n<a>\nend \".text\";\n",
         "t.asm:3: error: 'a' is defined twice\n"},
        {{},
         "begin \".text\"\n\tnul\n",
         "t.asm:2: error: ';' expected at the end of the statement\n"},
        {{}, "begin \".text\"\n\tnul;\n", "t.asm:2: error: section \".text\" is not ended\n"},
        {{},
         "data \".data\"\n\tglobal x : word[1] = (1, 2);\nend \".data\";\n",
         "t.asm:2: error: more initial values than 'x' has words\n"},
        {{}, "import from nothere;\n", "t.asm:1: error: cannot find module 'nothere'\n"},
        {{}, "INCLUDE \"nothere.inc\"\n", "t.asm:1: error: cannot find 'nothere.inc'\n"},
        {{}, "#define X 1\n", "t.asm:1: error: preprocessor directive left in the source\n"},
        {{}, "\tgr1 = \"x\n", "t.asm:1: error: string without its closing quote\n"},
        {{"-kvc4"},
         "",
         "kvasm: error: -kvc4: this assembler has no encoding for the KorvaneCore4\n"},
        {{"-l"}, "", "kvasm: error: -l: not provided by this assembler\n"},
        {{"-xa.xrf"}, "", "kvasm: error: -xa.xrf: not provided by this assembler\n"},
        {{"-kv2ms"}, "", "kvasm: error: -kv2ms: not provided by this assembler\n"},
        {{"-z"}, "", "kvasm: error: unknown option '-z'\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.source);
        kvtest::ScratchDir dir("kvasm");
        kvtest::writeBytes(dir / "t.asm", c.source);
        kvtest::writeBytes(dir / "t.elf", "an older object");
        std::vector<std::string> args{"-q"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back(dir / "t.asm");
        args.push_back("-o" + (dir / "t.elf"));
        std::string text;
        EXPECT_EQ(runKvasm(args, text), 1);
        for (size_t at; (at = text.find(dir.path() + "/")) != std::string::npos;)
            text.erase(at, dir.path().size() + 1);
        EXPECT_EQ(text, c.message);
        EXPECT_EQ(dir.entries(), std::vector<std::string>{"t.asm"});
    }
}

// The object read back by the kit's ELF reader and by readelf.
TEST(KvasmProgram, ObjectReadsBack) {
    kvtest::ScratchDir dir("kvasm");
    kvtest::writeBytes(dir / "m.asm",
                       "extern g : label;\nglobal f : label;\nextern v : word;\n"
                       "data \".data\"\n\tglobal v : word[2] = (f + 1, 7);\nend \".data\";\n"
                       "begin \".text\"\n<f>\n\tcall g;\n\tgr0 = [v];\n\treturn;\n"
                       "end \".text\";\nbegin \".init\"\n\tcall f;\nend \".init\";\n");
    for (const char *target : {"", "-2105", "-kvc3", "-soc", "-2104"}) {
        SCOPED_TRACE(target);
        std::vector<std::string> args{"-q", "-I" + dir.path(), dir / "m.asm",
                                      "-o" + (dir / "m.elf")};
        if (*target)
            args.insert(args.begin() + 1, target);
        std::string err;
        ASSERT_EQ(runKvasm(args, err), 0) << err;
        ELF elf((dir / "m.elf").c_str(), ELF_CMD_READ);
        const uint16_t machine = std::string(target) == "-2105"   ? EM_KV_GEN2
                                 : std::string(target) == "-kvc3" ? EM_KV_CORE3
                                 : std::string(target) == "-soc"  ? EM_KV_SOC
                                                                  : EM_KV_GEN1;
        Elf32_Ehdr *ehdr = elf.GetEhdr(machine);
        EXPECT_EQ(ehdr->e_type, ET_REL);
        EXPECT_EQ(ehdr->e_machine, machine);
        std::map<std::string, ELF_SCN *> byName;
        for (uint32_t i = 1; i < ehdr->e_shnum; ++i) {
            ELF_SCN *scn = elf.GetScn(i);
            byName[scn->GetName()] = scn;
        }
        ASSERT_TRUE(byName.count(".text") && byName.count(".rel.text") && byName.count(".symtab"));
        ELF_DATA *text = byName[".text"]->GetData(nullptr);
        ASSERT_EQ(text->Size, 4u * 10); // call + 2 slots, load, return + 3 slots
        const uint32_t *words = reinterpret_cast<const uint32_t *>(text->Buffer);
        const int k = std::string(target).empty() || std::string(target) == "-2104" ? 0 : 1;
        char line[mnmBufferSize];
        mnmPut(line, words[4], words[5], k);
        EXPECT_STREQ(line, " gr0=[00000000] with  nul ");
        ELF_SCN *rel = byName[".rel.text"];
        EXPECT_EQ(rel->Shdr.sh_info, byName[".text"]->Index);
        EXPECT_EQ(rel->Shdr.sh_link, byName[".symtab"]->Index);
        ELF_DATA *records = rel->GetData(nullptr);
        ASSERT_EQ(records->Size, 2 * sizeof(Elf32_Rel));
        const Elf32_Rel *r = reinterpret_cast<const Elf32_Rel *>(records->Buffer);
        EXPECT_EQ(r[0].r_offset, 4u);  // the call's constant word
        EXPECT_EQ(r[1].r_offset, 20u); // the load's
        EXPECT_EQ(ELF32_R_TYPE(r[0].r_info), kvasm::kAbsolute);
    }
    if (kvtest::haveProgram("readelf")) {
        const kvtest::Outcome o = kvtest::shell("readelf -a -W " + (dir / "m.elf"));
        EXPECT_EQ(o.exit, 0);
        EXPECT_EQ(o.err, "");
        EXPECT_NE(o.out.find("REL (Relocatable file)"), std::string::npos);
        EXPECT_NE(o.out.find("GLOBAL DEFAULT    1 v"), std::string::npos) << o.out;
    }
}

// Assembled programs on the emulator: branches on the flags of a subtraction at its edges agree
// with the host's comparisons; calls, returns and delayed calls come back where they should.
struct Machine {
    Korchip chip{64000, Korchip::kInterrupts, {}};

    // Loads the code at 0, resolving its relocations against its own labels, and runs until the
    // label "stop" is reached.
    void run(const Unit &unit, unsigned limit = 2000) {
        const kvasm::Section &s = unit.sections.at(0);
        std::vector<uint32_t> words = s.words;
        for (const kvasm::Relocation &r : s.relocations)
            words[r.offset] += unit.symbols.at(r.symbol).value;
        for (uint32_t i = 0; i < words.size(); ++i)
            chip.writeWord(i, words[i]);
        chip.registers().set(Reg::AR7, 0x8000);
        chip.setPC(0);
        const uint32_t stop = unit.symbols.at("stop").value;
        while (chip.getPC() != stop && limit--)
            chip.stepInstruction();
        ASSERT_EQ(chip.getPC(), stop);
    }
    uint32_t gr(unsigned n) const { return chip.registers().get(grOf(n)); }
};

TEST(KvasmRun, BranchesAtFlagEdges) {
    struct Condition {
        const char *text;
        bool (*host)(uint32_t, uint32_t);
    };
    const Condition conditions[] = {
        {"=0", [](uint32_t a, uint32_t b) { return a == b; }},
        {"<>0", [](uint32_t a, uint32_t b) { return a != b; }},
        {"v>", [](uint32_t a, uint32_t b) { return int32_t(a) > int32_t(b); }},
        {"v<=", [](uint32_t a, uint32_t b) { return int32_t(a) <= int32_t(b); }},
        {"v<", [](uint32_t a, uint32_t b) { return int32_t(a) < int32_t(b); }},
        {"v>=", [](uint32_t a, uint32_t b) { return int32_t(a) >= int32_t(b); }},
        {"u<", [](uint32_t a, uint32_t b) { return a < b; }},
        {"u>=", [](uint32_t a, uint32_t b) { return a >= b; }},
    };
    const uint32_t edges[] = {0, 1, 0x7fffffff, 0x80000000, 0x80000001, 0xffffffff};
    for (const Condition &c : conditions) {
        SCOPED_TRACE(c.text);
        // Each pair's outcome is stored at 0x1000 and on.
        std::string body = "\tar0 = 4096 set;\n";
        int n = 0;
        for (uint32_t a : edges)
            for (uint32_t b : edges) {
                const std::string k = std::to_string(n++);
                body += "\tgr0 = " + std::to_string(a) + " set;\n\tgr1 = " + std::to_string(b) +
                        " set;\n\tgr2 = false;\n\tgr0 - gr1;\n\tif " + c.text + " goto y" + k +
                        ";\n\tgoto n" + k + ";\n<y" + k + ">\n\tgr2 = true;\n<n" + k +
                        ">\n\t[ar0++] = gr2;\n";
            }
        const Assembled p = assembleText(code(body + "<stop>\n\tnul;\n"));
        ASSERT_TRUE(p.ok) << p.errors;
        Machine m;
        m.run(p.unit, 100000);
        n = 0;
        for (uint32_t a : edges)
            for (uint32_t b : edges)
                EXPECT_EQ(m.chip.readWord(0x1000 + static_cast<uint32_t>(n++)) != 0, c.host(a, b))
                    << a << " " << b;
    }
}

TEST(KvasmRun, CallsReturnsAndDelayedCalls) {
    const Assembled p = assembleText(code("\tgr0 = 5 set;\n"
                                          "\tcall twice;\n"
                                          "\tgr1 = gr0 noflags;\n"
                                          "\tdelayed call twice;\n"
                                          "\tgr0 = gr0 + 1;\n" // runs before the call takes effect
                                          "\tgr3 = 9 set;\n"
                                          "\tar0 = 0 set;\n"
                                          "\tdelayed goto stop;\n"
                                          "\tgr4 = gr3 + 1;\n"
                                          "<twice>\n"
                                          "\tgr0 = gr0 + gr0;\n"
                                          "\treturn;\n"
                                          "<stop>\n\tnul;\n"));
    ASSERT_TRUE(p.ok) << p.errors;
    Machine m;
    m.run(p.unit);
    EXPECT_EQ(m.gr(1), 10u);
    EXPECT_EQ(m.gr(0), 22u);
    EXPECT_EQ(m.gr(3), 9u);
    EXPECT_EQ(m.gr(4), 10u);
}

// A golden object: kvdump's listing of an object with data, externs, common and weak symbols,
// code and .init (tests/golden/objects.asm and objects.dump).
TEST(KvasmProgram, GoldenObjectThroughKvdump) {
    const std::string golden = std::string(KVASM_SOURCE_DIR) + "/tests/golden/";
    kvtest::ScratchDir dir("kvasm");
    kvtest::writeBytes(dir / "objects.asm", kvtest::readBytes(golden + "objects.asm"));
    std::string err;
    ASSERT_EQ(runKvasm({"-q", dir / "objects.asm", "-o" + (dir / "objects.elf")}, err), 0) << err;
    const kvtest::Outcome o =
        kvtest::run({KVDUMP_PROGRAM, "-h", "-e", "-p", "-s", "-a", dir / "objects.elf"});
    EXPECT_EQ(o.exit, 0) << o.err;
    EXPECT_EQ(o.out, kvtest::readBytes(golden + "objects.dump"));
}

} // namespace
