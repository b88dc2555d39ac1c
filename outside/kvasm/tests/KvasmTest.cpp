// Tests of kvasm: the compiler's instruction texts against the decoder's, code layout and delay
// slots, data, errors, the object read back, assembled programs run on the emulator, and the
// debug sections of the compiler's DWARF directives and of -ga, read by the kit's DWARF reader,
// kvdump and this machine's readelf and llvm-dwarfdump.

#include "outside/kvasm/Kvasm.h"

#include "emulator/Korchip.h"
#include "isa/Decoder.h"
#include "isa/InstructionSet.h"
#include "testing/Process.h"
#include "testing/Scratch.h"
#include "tools/dump/dwarf/Dwarf.h"
#include "tools/objfile/Elf.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <sstream>

namespace {

using kvasm::Unit;
using mnemonic::Generation;

// The result of the first two stages, held by value so that a test can look at the unit after its
// source text is gone. When `ok` is false the unit may be partly filled, so the tests of refused
// texts read `errors` and leave `unit` alone.
struct Assembled {
    bool ok = false;
    std::string errors;
    Unit unit;
};

// Runs the reader and the assembler in this process without writing an object, which keeps table
// tests quick and leaves the unit's words, symbols and relocations open to inspection. The text
// goes through a file because readSource opens a path. Tests of options, exit status or the ELF
// output go through runKvasm below instead.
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
    // The `&&` stops after a failed reading, so a text that cannot be read yields just the
    // reader's messages and none of the assembler's that would follow from missing tokens.
    result.ok = kvasm::readSource(options.input, options, source, diagnostics) &&
                kvasm::assemble(source, options, result.unit, diagnostics);
    result.errors = err.str();
    // Messages name the file by its path; tests read them as t.asm.
    for (size_t at; (at = result.errors.find(dir.path() + "/")) != std::string::npos;)
        result.errors.erase(at, dir.path().size() + 1);
    return result;
}

// Selects the decoder's table: 1 for KV2105, 0 for the other generations. KV2104 therefore shares
// the KV2103 decoder, which is why some KV2104 texts in the table below are expected to come back
// as `reserved` or with another register.
int kv2105(Generation g) { return g == Generation::KV2105 ? 1 : 0; }

// The decoder's lines for a section's words, one instruction a line.
std::string listing(const std::vector<uint32_t> &words, Generation g) {
    std::string out;
    // The loop has no step of its own: the body advances by the number of words the decoder
    // consumed.
    for (size_t i = 0; i < words.size();) {
        char text[mnmBufferSize];
        // The decoder wants the following word as well, in case the instruction carries a
        // constant. At the last word there is none, and 0 is passed rather than reading past the
        // vector.
        const int n = mnmPut(text, words[i], i + 1 < words.size() ? words[i + 1] : 0, kv2105(g));
        out += text;
        out += '\n';
        // A two-word instruction takes its constant with it, so `gr1 = 5 set` gives one line and
        // the 5 is not decoded as an instruction of its own.
        i += static_cast<size_t>(n);
    }
    return out;
}

// Runs the program in this process; its exit status, with its messages in `err`.
int runKvasm(std::vector<std::string> args, std::string &err) {
    // The program's name takes the place of argv[0]. This insertion has to come before the
    // pointers are gathered, since it moves the strings.
    args.insert(args.begin(), "kvasm");
    // These pointers lead into the strings of `args`, the function's own copy, so they hold for
    // the whole call and the caller's list is left as it was.
    std::vector<char *> argv;
    for (std::string &a : args)
        argv.push_back(a.data());
    std::ostringstream out;
    const int status = kvasm::runKvasm(static_cast<int>(argv.size()), argv.data(), out);
    // Replaces what `err` held, so one string can serve several runs in a test without old
    // messages adding up.
    err = out.str();
    return status;
}

std::string code(const std::string &body) {
    return "begin \".text\"\n" + body + "end \".text\";\n";
}

// Each text of the compiler (and a few of the decoder's own) against the text the decoder
// prints for its words; "" for a text the generation refuses, with the message expected.
struct TextCase {
    // Written without its semicolon, which the test appends.
    const char *text;
    // Used twice, for the encoding and for choosing the decoder that reads the words back.
    Generation generation;
    const char *decoded; // the first instruction's line, or the error's text
};

// Each text is assembled by itself and then either decoded and compared, or expected to fail with
// one exact message. The same table holds both sorts, and the wording of `decoded` tells them
// apart.
TEST(KvasmText, CompilerTextsAgainstTheDecoder) {
    const Generation G1 = Generation::KV2103, G4 = Generation::KV2104, G5 = Generation::KV2105;
    // The decoder prints constants as eight hexadecimal digits modulo 2^32, so a subtraction shows
    // as an addition: `ar2 - 7` becomes `ar2+fffffff9`, because 2^32 - 7 is 0xfffffff9. The `l`
    // constants have 64 bits: 4294967296l is 2^32, whose high word is 1, and the double 0.5 is
    // 3fe00000 00000000, whose high word is 3fe00000.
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
        {"ar7 = ar7 + 2", G1, " ar7+=00000002 with  nul "},
        {"ar7 = ar7 - 2", G1, " ar7+=fffffffe with  nul "},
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
        // Vector instructions, as the decoder prints them.
        {"rep 32 ram = [ar1] with vnul", G1, " rep 32 ram = [ar1] with vnul"},
        {"rep 1 [ar0++] ,ram = afifo ,ftw ,wtw with vsum afifo, activate shift ram, vr", G5,
         " rep  1 [ar0++] ,ram = afifo ,ftw ,wtw with vsum afifo, activate shift ram, vr"},
        {"rep 4 data = [ar2+gr2] with activate ram xor data", G5,
         " rep  4 data = [ar2+gr2] with activate ram xor data"},
        {"rep 1 wfifo = [--ar2] with mask data, 0, activate afifo", G1,
         " rep  1 wfifo = [--ar2] with mask data, 0, activate afifo"},
        {"rep 10 vnul with store vregs", G1, " rep 10  vnul with store vregs"},
        {"rep 1 vnul with vnul", G1, " rep  1  vnul with vnul"},
        {"vnul", G1, "*vnul "},
        {"vnul", G5, " vnul "},
        {"rep 33 data = [ar0] with vnul", G1,
         "no KV2103 vector instruction reads 'rep 33 data = [ ar0 ]'"},
        {"rep 1 data = [ar4+gr4] with vnul", G1,
         "no KV2103 vector instruction reads 'rep 1 data = [ ar4 + gr4 ]'"},
        {"rep 1 data = [ar0] with vsum", G5, "no second-generation vector operation reads 'vsum'"},
        {"rep 2 data = [ar0]", G1,
         "a vector instruction reads 'rep N ... with OPERATION', not 'rep 2 data = [ ar0 ]'"},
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
        // There is no flag for a refused case; it is recognised by an apostrophe or one of three
        // words in the expected text, none of which occurs in the decoder's lines here. `a symbol
        // cannot be subtracted` has no apostrophe and is found by `cannot`. A new message with
        // none of these marks would be taken for a decoder line, so the condition has to grow with
        // it.
        const bool refused = std::strchr(c.decoded, '\'') || std::strstr(c.decoded, "needs") ||
                             std::strstr(c.decoded, "cannot") || std::strstr(c.decoded, "nothing");
        const Assembled a = assembleText(
            "extern x : label;\n" + code("\t" + std::string(c.text) + ";\n"), c.generation);
        if (refused) {
            EXPECT_FALSE(a.ok);
            // The whole output is compared, so a second message after the expected one fails the
            // case too.
            EXPECT_EQ(a.errors, std::string("t.asm:3: error: ") + c.decoded + "\n");
            continue;
        }
        // A failed ASSERT leaves the test function, so the cases after it do not run; the EXPECTs
        // above and below let the table go on.
        ASSERT_TRUE(a.ok) << a.errors;
        const auto &words = a.unit.sections.at(0).words;
        const std::string text = listing(words, c.generation);
        // Just the first line counts, because a transfer such as `goto 16` is followed by the nul
        // words of its delay slots. The layout test below checks those.
        EXPECT_EQ(text.substr(0, text.find('\n')), c.decoded);
    }
}

// Layout: two-word instructions and labels at even addresses, delay slots of every transfer.
TEST(KvasmLayout, DelaySlotsAndAlignment) {
    // `listing` here is the entire section, unlike the first-line comparison above, so each
    // padding nul is part of the expectation.
    struct Case {
        const char *name;
        const char *body;
        const char *listing;
    };
    // In these cases the slots run up to word 4. `goto 8` takes words 0 and 1 and has slots 2 and
    // 3; `goto gr1` is one word at 0 with slots 1 to 3; `return` at 1 has slots 2 and 3. In the
    // delayed form a two-word instruction must still start at an even word, so after `delayed goto
    // gr1` word 1 is nul and `gr1 = 5 set` fills 2 and 3. After `delayed goto 8; gr1;` just word 3
    // is left, so it gets a nul and the constant load starts at 4.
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

// Data: values (a signed offset among them), dup, strings one character a word, addresses, sizes,
// alignment and sections.
TEST(KvasmData, ValuesAndSymbols) {
    // The text declares symbols first and defines some of them later, and it opens `.data` twice.
    // `x` is extern and then global, `s` is declared local before its definition, and `c` is
    // common, so it has a size but no place in a section.
    const Assembled a = assembleText(
        "extern f : label;\nextern x : word[6];\nlocal s : word[4];\ncommon c : word[3];\n"
        "const K = 40 + 2;\n"
        "data \".data\"\n\tglobal x : word[6] = (0 dup 3, 4294967295, 0 + -1, K);\nend \".data\";\n"
        "data \".data\"\n\t.align;\n\tlocal s : word[4] = (\"a\"\"\\012\", f + 2);\nend "
        "\".data\";\n"
        "nobits \".bss\"\n\tglobal y : word[10];\n\t.align;\n\tweak z : word;\nend \".bss\";\n"
        "data \"fast\"\n\tglobal w : word = (float(1.5));\nend \"fast\";\n");
    ASSERT_TRUE(a.ok) << a.errors;
    const auto &sections = a.unit.sections;
    // Four blocks make three sections: the second `.data` block continues the first, so its
    // symbols get offsets after those of `x`.
    ASSERT_EQ(sections.size(), 3u);
    // `x` fills words 0 to 5: three zeros from the dup, two spellings of 0xffffffff, and K as 42.
    // The string gives one word per character, with the doubled quote standing for a single one
    // and \012 for a newline. The last word holds the 2 of `f + 2`, the addend that stays in place
    // while the relocation brings in the address of `f`.
    EXPECT_EQ(sections[0].words,
              (std::vector<uint32_t>{0, 0, 0, 0xffffffff, 0xffffffff, 42, 'a', '"', '\n', 2}));
    ASSERT_EQ(sections[0].relocations.size(), 1u);
    // Offsets in the unit count words: `s` starts at 6 and the address is its fourth value, so 9.
    // writeObject multiplies by four when it writes the record.
    EXPECT_EQ(sections[0].relocations[0].offset, 9u);
    EXPECT_EQ(sections[0].relocations[0].symbol, "f");
    // Ten words of `y` and one of `z`. The `.align` between them adds nothing, because 10 is
    // already even.
    EXPECT_EQ(sections[1].bssWords, 11u);
    EXPECT_EQ(sections[2].name, "fast");
    // 1.5 as a single-precision IEEE number.
    EXPECT_EQ(sections[2].words, (std::vector<uint32_t>{0x3fc00000}));
    const auto &sym = a.unit.symbols;
    EXPECT_EQ(sym.at("x").size, 6u);
    // The bindings are ELF's numbers: 0 is local, 1 global and 2 weak. They are copied into the
    // symbol table as they stand.
    EXPECT_EQ(sym.at("x").bind, 1);
    // The plain `.align` asks for an even word, and 6 is one, so `s` follows `x` without padding.
    EXPECT_EQ(sym.at("s").value, 6u);
    EXPECT_EQ(sym.at("s").bind, 0);
    EXPECT_EQ(sym.at("z").value, 10u);
    EXPECT_EQ(sym.at("z").bind, 2);
    // A common symbol is marked by this flag and its size. The object writer tests the flag before
    // `defined` and gives the symbol the index SHN_COMMON.
    EXPECT_TRUE(sym.at("c").common);
    EXPECT_EQ(sym.at("c").size, 3u);
}

// `.align N;` pads code with nul, data with zeros and bss with words to a multiple of N words,
// and the section records the largest alignment asked in it, which the object carries.
TEST(KvasmData, WideAlignment) {
    // Three kinds of section, each with an alignment that pads and a symbol or an instruction
    // after it to show where the padding ended. The requests in `.data` go from 8 down to 4 and 1,
    // to show that a later, smaller one does not lower what the section records.
    const Assembled a = assembleText(
        "data \".data\"\n\tlocal a : word = (1);\n\t.align 8;\n\tlocal b : word = (2);\n"
        "\t.align 4;\n\tlocal c : word = (3);\n\t.align 1;\nend \".data\";\n"
        "nobits \".bss\"\n\tlocal d : word[3];\n\t.align 16;\n\tlocal e : word;\nend "
        "\".bss\";\n" +
        code("\tgr1;\n\t.align 4;\n\tgr2;\n\t.align;\n\tgr3;\n"));
    ASSERT_TRUE(a.ok) << a.errors;
    const auto &sections = a.unit.sections;
    ASSERT_EQ(sections.size(), 3u);
    // `a` is at 0, seven zeros reach 8 for `b`, three more reach 12 for `c`, and `.align 1` adds
    // nothing: 13 words.
    EXPECT_EQ(sections[0].words, (std::vector<uint32_t>{1, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 3}));
    EXPECT_EQ(sections[0].alignWords, 8u);
    EXPECT_EQ(a.unit.symbols.at("b").value, 8u);
    EXPECT_EQ(a.unit.symbols.at("c").value, 12u);
    EXPECT_EQ(a.unit.symbols.at("e").value, 16u);
    // `d` takes 0 to 2, the padding runs to 16, and `e` adds one word, so 17. Nothing rounds the
    // section's length up to its alignment.
    EXPECT_EQ(sections[1].bssWords, 17u);
    EXPECT_EQ(sections[1].alignWords, 16u);
    // `gr1` is at 0 and nul words fill 1 to 3 so that `gr2` lands on 4. The plain `.align` then
    // means two words: one nul at 5, and `gr3` at 6.
    EXPECT_EQ(listing(sections[2].words, Generation::KV2103),
              "*nul with gr1\n nul with  nul \n nul with  nul \n nul with  nul \n*nul with gr2\n"
              " nul with  nul \n*nul with gr3\n");
    EXPECT_EQ(sections[2].alignWords, 4u);

    // Each operand fails for its own reason: not a power of two, zero, a name, a fraction, a power
    // of two above 16384, and a second operand after a good one.
    const char *bad[] = {"3", "0", "x", "1.5", "32768", "4 4"};
    for (const char *n : bad) {
        SCOPED_TRACE(n);
        const Assembled e =
            assembleText("data \".data\"\n\t.align " + std::string(n) + ";\nend \".data\";\n");
        EXPECT_EQ(e.errors, "t.asm:2: error: '.align' takes a power of two up to 16384 words\n");
    }

    // The unit's alignment counts words, so the second half runs the whole program and reads the
    // object's section headers, where the figure must be in bytes.
    kvtest::ScratchDir dir("kvasm");
    kvtest::writeBytes(dir / "m.asm", "nobits \".bss\"\n\t.align 32;\n\tglobal v : word;\nend "
                                      "\".bss\";\ndata \".data\"\n\tglobal w : word = (1);\nend "
                                      "\".data\";\n");
    std::string err;
    ASSERT_EQ(runKvasm({dir / "m.asm", "-o" + (dir / "m.elf")}, err), 0) << err;
    ELF elf((dir / "m.elf").c_str(), ELF_CMD_READ);
    Elf32_Ehdr *ehdr = elf.GetEhdr(EM_KV_GEN1);
    std::map<std::string, uint32_t> alignments;
    // Section 0 is ELF's null entry and is left out.
    for (uint32_t i = 1; i < ehdr->e_shnum; ++i)
        alignments[elf.GetScn(i)->GetName()] = elf.GetScn(i)->Shdr.sh_addralign;
    EXPECT_EQ(alignments.at(".bss"), 128u); // bytes
    // `.data` has no `.align` here, so this is the default of two words, or 8 bytes. In `.bss` the
    // 32 words asked for become 128 bytes.
    EXPECT_EQ(alignments.at(".data"), 8u);
}

// Sizes, `dup` counts and alignments that would take the unit's sections past 16 Mi words are
// refused: 64 nobits blocks of 16 Mi words once wrapped the section's byte size round to 4, and
// as many data blocks filled the memory.
TEST(KvasmData, SectionsPastTheirLimitAreRefused) {
    const std::string full = "nobits \".bss\"\n\tlocal a : word[16777215];\n";
    const struct {
        std::string text;
        int line; // of the statement refused
    } cases[] = {
        {full + "\tlocal b : word[2];\nend \".bss\";\n", 3},
        {full + "end \".bss\";\ndata \".data\"\n\tlocal b : word[2] = (1);\nend \".data\";\n", 5},
        {"data \".data\"\n\tlocal a : word = (0 dup 16777215);\n\tlocal b : word[2] = (1 dup "
         "2);\nend \".data\";\n",
         3},
        {"data \".data\"\n\tlocal d : word = (1);\nend \".data\";\n" + full +
             "\t.align 2;\nend \".bss\";\n",
         6},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const Assembled a = assembleText(c.text);
        EXPECT_FALSE(a.ok);
        // Later statements may draw messages of their own after the first refusal, so the
        // comparison ends at the first newline.
        const std::string first = a.errors.substr(0, a.errors.find('\n') + 1);
        EXPECT_EQ(first, "t.asm:" + std::to_string(c.line) +
                             ": error: the sections pass 16777216 words\n");
    }
    // Up to the limit everything fits, an alignment that needs no padding included.
    const Assembled a = assembleText(full + "\tlocal b : word;\n\t.align 16384;\nend \".bss\";\n");
    ASSERT_TRUE(a.ok) << a.errors;
    EXPECT_EQ(a.unit.sections[0].bssWords, 16777216u);
}

// The program: the errors of a table, each with exit status 1 and no object.
TEST(KvasmProgram, ErrorsLeaveNoObject) {
    struct Case {
        // Options go between `-q` and the source's path. For the cases about options the source is
        // empty, so that what is printed comes from the command line alone.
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
        // Read once per level and twice as often at each, this ran for days before the first
        // nesting error ended the reading.
        {{},
         "INCLUDE \"t.asm\"\nINCLUDE \"t.asm\"\n",
         "t.asm:1: error: includes nested too deeply\n"},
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
        // An older object lies at the output path beforehand. With it the test can tell a failed
        // run that removes the output from one that merely writes nothing, which would leave a
        // stale object for the next build step to link.
        kvtest::writeBytes(dir / "t.elf", "an older object");
        std::vector<std::string> args{"-q"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back(dir / "t.asm");
        args.push_back("-o" + (dir / "t.elf"));
        std::string text;
        EXPECT_EQ(runKvasm(args, text), 1);
        // Messages carry the full path of the source; dropping the directory and its slash leaves
        // `t.asm:2: ...`, as the table has it.
        for (size_t at; (at = text.find(dir.path() + "/")) != std::string::npos;)
            text.erase(at, dir.path().size() + 1);
        EXPECT_EQ(text, c.message);
        // The directory holds the source alone: the older object is gone and no partial or
        // temporary file is left.
        EXPECT_EQ(dir.entries(), std::vector<std::string>{"t.asm"});
    }
}

// The object read back by the kit's ELF reader and by readelf.
TEST(KvasmProgram, ObjectReadsBack) {
    kvtest::ScratchDir dir("kvasm");
    // `f` has a call and a load that both need relocations, while `.init` has a relocation of its
    // own and so gets a separate `.rel.init`. `v` is extern first and then defined, and `.data`
    // comes first in the text, which gives it section index 1.
    kvtest::writeBytes(dir / "m.asm",
                       "extern g : label;\nglobal f : label;\nextern v : word;\n"
                       "data \".data\"\n\tglobal v : word[2] = (f + 1, 7);\nend \".data\";\n"
                       "begin \".text\"\n<f>\n\tcall g;\n\tgr0 = [v];\n\treturn;\n"
                       "end \".text\";\nbegin \".init\"\n\tcall f;\nend \".init\";\n");
    // The same source for each target option, written over the same m.elf. The object of the last
    // target, -2104, is the one readelf sees after the loop.
    for (const char *target : {"", "-2105", "-kvc3", "-soc", "-2104"}) {
        SCOPED_TRACE(target);
        std::vector<std::string> args{"-q", "-I" + dir.path(), dir / "m.asm",
                                      "-o" + (dir / "m.elf")};
        // The empty string stands for no option at all and must not be passed on. Others go in
        // after `-q`.
        if (*target)
            args.insert(args.begin() + 1, target);
        std::string err;
        ASSERT_EQ(runKvasm(args, err), 0) << err;
        ELF elf((dir / "m.elf").c_str(), ELF_CMD_READ);
        // -2104 has no machine number of its own in this mapping: it shares the first generation's
        // with the default.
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
        // Asserted before the lookups below, because `byName[...]` would insert a null pointer for
        // a missing name and the next step would follow it.
        ASSERT_TRUE(byName.count(".text") && byName.count(".rel.text") && byName.count(".symtab"));
        ELF_DATA *text = byName[".text"]->GetData(nullptr);
        // In words: the call is 0 and 1 with slots 2 and 3, the load is 4 and 5, and the one-word
        // return at 6 has slots 7 to 9.
        ASSERT_EQ(text->Size, 4u * 10); // call + 2 slots, load, return + 3 slots
        const uint32_t *words = reinterpret_cast<const uint32_t *>(text->Buffer);
        // The decoder for each target: the first generation's for the default and -2104, the
        // second's for the rest. It must agree with the target, or the load's word would be read
        // by the wrong table.
        const int k = std::string(target).empty() || std::string(target) == "-2104" ? 0 : 1;
        char line[mnmBufferSize];
        mnmPut(line, words[4], words[5], k);
        // The address prints as zero although `v` is defined in this unit: the word holds just the
        // addend, and the place of `.data` comes in through the relocation.
        EXPECT_STREQ(line, " gr0=[00000000] with  nul ");
        ELF_SCN *rel = byName[".rel.text"];
        // For a relocation section `sh_info` names the section its records change and `sh_link`
        // the symbol table that their symbol numbers index.
        EXPECT_EQ(rel->Shdr.sh_info, byName[".text"]->Index);
        EXPECT_EQ(rel->Shdr.sh_link, byName[".symtab"]->Index);
        ELF_DATA *records = rel->GetData(nullptr);
        // One record for the call of `g` and one for the load of `v`. The call in `.init` is
        // recorded in that section's own relocations.
        ASSERT_EQ(records->Size, 2 * sizeof(Elf32_Rel));
        const Elf32_Rel *r = reinterpret_cast<const Elf32_Rel *>(records->Buffer);
        // Byte offsets: the constants are words 1 and 5 of the section, so 4 and 20.
        EXPECT_EQ(r[0].r_offset, 4u);  // the call's constant word
        EXPECT_EQ(r[1].r_offset, 20u); // the load's
        EXPECT_EQ(ELF32_R_TYPE(r[0].r_info), kvasm::kAbsolute);
    }
    if (kvtest::haveProgram("readelf")) {
        const kvtest::Outcome o = kvtest::shell("readelf -a -W " + (dir / "m.elf"));
        EXPECT_EQ(o.exit, 0);
        // An empty error stream matters as much as the exit status, since readelf can warn about a
        // malformed table and still exit with 0.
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
        // Just the unit's first section is loaded. Since it goes to address 0, the values of its
        // labels are at once their addresses, so the programs run here keep their code in one
        // section.
        const kvasm::Section &s = unit.sections.at(0);
        // A copy, because the unit is const and the relocations below change the words.
        std::vector<uint32_t> words = s.words;
        // Adding, not storing, keeps the addend that the assembler left in the word. `at` throws
        // for a name the unit does not have, so a program here cannot refer to outside symbols.
        for (const kvasm::Relocation &r : s.relocations)
            words[r.offset] += unit.symbols.at(r.symbol).value;
        for (uint32_t i = 0; i < words.size(); ++i)
            chip.writeWord(i, words[i]);
        // ar7 is the pointer that `push` and `pop` work through, and it moves upwards as
        // `[ar7++]`. 0x8000 keeps it away from the code at 0 and from the results that the branch
        // test stores from 0x1000.
        chip.registers().set(Reg::AR7, 0x8000);
        chip.setPC(0);
        const uint32_t stop = unit.symbols.at("stop").value;
        // The counter goes down just while the label is not reached, so a program that runs astray
        // ends after `limit` steps instead of hanging the test.
        while (chip.getPC() != stop && limit--)
            chip.stepInstruction();
        // Tells arriving at the label from running out of steps. A failed ASSERT returns from this
        // method alone; the caller goes on to its own checks.
        ASSERT_EQ(chip.getPC(), stop);
    }
    uint32_t gr(unsigned n) const { return chip.registers().get(grOf(n)); }
};

TEST(KvasmRun, BranchesAtFlagEdges) {
    struct Condition {
        const char *text;
        // What the branch should do, computed by the host's own comparison of the same two
        // operands.
        bool (*host)(uint32_t, uint32_t);
    };
    // The `v` conditions compare signed values and the `u` ones unsigned, hence the casts to
    // int32_t. For 0xffffffff and 1, `v<` must branch, as -1 < 1, and `u<` must not.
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
    // Values around zero and around the change of sign, in 36 ordered pairs. Some subtractions
    // overflow: 0x80000000 - 1 leaves 0x7fffffff, which looks positive though the first operand is
    // the smaller signed one, so a condition that read just the sign of the result would fail
    // here.
    const uint32_t edges[] = {0, 1, 0x7fffffff, 0x80000000, 0x80000001, 0xffffffff};
    for (const Condition &c : conditions) {
        SCOPED_TRACE(c.text);
        // Each pair's outcome is stored at 0x1000 and on.
        std::string body = "\tar0 = 4096 set;\n";
        int n = 0;
        for (uint32_t a : edges)
            for (uint32_t b : edges) {
                // The pair's number makes its two labels unique within the program, since defining
                // a label twice is an error.
                const std::string k = std::to_string(n++);
                // `gr2 = false` comes before the subtraction so that nothing stands between it and
                // the branch to disturb the flags. The subtraction has no destination and is there
                // for its flags alone. On the taken path gr2 becomes true; both paths meet at the
                // store, which moves ar0 on by one word per pair.
                body += "\tgr0 = " + std::to_string(a) + " set;\n\tgr1 = " + std::to_string(b) +
                        " set;\n\tgr2 = false;\n\tgr0 - gr1;\n\tif " + c.text + " goto y" + k +
                        ";\n\tgoto n" + k + ";\n<y" + k + ">\n\tgr2 = true;\n<n" + k +
                        ">\n\t[ar0++] = gr2;\n";
            }
        const Assembled p = assembleText(code(body + "<stop>\n\tnul;\n"));
        ASSERT_TRUE(p.ok) << p.errors;
        // A new machine for each condition, so that no stored result or register of the previous
        // program can stand in for a missing one.
        Machine m;
        m.run(p.unit, 100000);
        // Counts again from zero through the same nested loops, so the pair a, b meets the word
        // its own code stored.
        n = 0;
        for (uint32_t a : edges)
            for (uint32_t b : edges)
                EXPECT_EQ(m.chip.readWord(0x1000 + static_cast<uint32_t>(n++)) != 0, c.host(a, b))
                    << a << " " << b;
    }
}

TEST(KvasmRun, CallsReturnsAndDelayedCalls) {
    // The first call doubles 5 to 10, which gr1 keeps. In the delayed call `gr0 + 1` runs in a
    // slot, giving 11, and the routine doubles that to 22. `gr3 = 9 set` has two words and does
    // not fit the one slot left, so it runs after the return. The last jump has the addition for
    // gr4 in its slot, and the label `twice` ends the slots.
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
    // 22 shows the order: had the addition run after the routine's return, the result would be 21,
    // and without it 20.
    EXPECT_EQ(m.gr(0), 22u);
    EXPECT_EQ(m.gr(3), 9u);
    // Computed in the slot of the jump to `stop`, so 10 shows that the slot of a taken jump is
    // executed.
    EXPECT_EQ(m.gr(4), 10u);
}

// A golden object: kvdump's listing of an object with data, externs, common and weak symbols,
// code and .init (tests/golden/objects.asm and objects.dump).
TEST(KvasmProgram, GoldenObjectThroughKvdump) {
    const std::string golden = std::string(KVASM_SOURCE_DIR) + "/tests/golden/";
    kvtest::ScratchDir dir("kvasm");
    // The source is copied so that the object is written beside it in the scratch directory and
    // the golden directory stays untouched.
    kvtest::writeBytes(dir / "objects.asm", kvtest::readBytes(golden + "objects.asm"));
    std::string err;
    ASSERT_EQ(runKvasm({"-q", dir / "objects.asm", "-o" + (dir / "objects.elf")}, err), 0) << err;
    const kvtest::Outcome o =
        kvtest::run({KVDUMP_PROGRAM, "-h", "-e", "-p", "-s", "-a", dir / "objects.elf"});
    EXPECT_EQ(o.exit, 0) << o.err;
    // Compared byte for byte, so a change in section order, symbol order or the encoding of a
    // single word shows up here.
    EXPECT_EQ(o.out, kvtest::readBytes(golden + "objects.dump"));
}

using namespace Dwarf;
constexpr uint16_t kReturnAddr = 0x2a; // DW_AT_return_addr

// An object assembled from a text into a scratch directory, with the kit's DWARF reader over it.
struct DebugObject {
    // Members are destroyed in reverse order: the DWARF reader first, then the ELF object it was
    // built over, then the directory that holds the file. Reordering them would let the reader
    // outlive what it points into.
    kvtest::ScratchDir dir{"kvasm"};
    std::string path, errors;
    std::unique_ptr<ELF> elf;
    std::unique_ptr<Dwarf_Debug> debug;

    // On failure `errors` has the messages and `elf` and `debug` stay null, so callers assert the
    // result before they use anything else. On success `debug` is set just when the object has a
    // `.debug_info` or `.debug_frame` section.
    bool assemble(const std::string &text, std::vector<std::string> options = {}) {
        kvtest::writeBytes(dir / "t.asm", text);
        path = dir / "t.elf";
        // Puts the kit's include directory on the search path, for texts that include or import
        // its files; the reader looks beside the source first.
        options.insert(options.begin(), "-I" + std::string(KVASM_KIT_INCLUDE));
        options.push_back(dir / "t.asm");
        options.push_back("-o" + path);
        if (runKvasm(options, errors) != 0)
            return false;
        elf = std::make_unique<ELF>(path.c_str(), ELF_CMD_READ);
        if (section(".debug_info") || section(".debug_frame"))
            debug = std::make_unique<Dwarf_Debug>(elf.get());
        return true;
    }
    // The first compilation unit. It needs `debug`, so an object without debug sections must not
    // be asked for it.
    Dwarf_CU *unit() { return debug->next_cu(nullptr); }
    // The rows of the unit's line table: "address line file-name" (end of sequence: "end").
    std::string rows() {
        std::string out;
        Dwarf_Line_Tab *tab = unit()->get_lineinfo();
        for (Dwarf_Line *r = tab->getnext(nullptr); r; r = tab->getnext(r)) {
            // The reader hands over an allocated name for each row, which the unique_ptr frees.
            std::unique_ptr<char[]> file(r->srcfile());
            char text[80];
            std::snprintf(text, sizeof text, "%x %d %s%s\n", r->address, r->line,
                          std::strrchr(file.get(), '/') + 1, r->end_sequence ? " end" : "");
            out += text;
        }
        return out;
    }
    // The first section of that name, or null when there is none, which some tests rely on to show
    // that a section is absent.
    ELF_SCN *section(const std::string &name) {
        Elf32_Ehdr *ehdr = elf->GetEhdr();
        for (uint32_t i = 1; i < ehdr->e_shnum; ++i)
            if (name == elf->GetScn(i)->GetName())
                return elf->GetScn(i);
        return nullptr;
    }
};

std::string goldenDebugText() {
    return kvtest::readBytes(std::string(KVASM_SOURCE_DIR) + "/tests/golden/debug.asm");
}

// The compiler's debug text (tests/golden/debug.asm) through kvdump: sections, symbols,
// relocations and the decoded DWARF (tests/golden/debug.dump).
TEST(KvasmDwarf, GoldenObjectThroughKvdump) {
    DebugObject o;
    ASSERT_TRUE(o.assemble(goldenDebugText())) << o.errors;
    const kvtest::Outcome dump = kvtest::run({KVDUMP_PROGRAM, "-h", "-e", "-p", "-s", o.path});
    EXPECT_EQ(dump.exit, 0) << dump.err;
    std::string out = dump.out;
    // The listing contains the object's path, which changes with each scratch directory, so it is
    // cut down to the file's name before it is compared with the golden text.
    for (size_t at; (at = out.find(o.dir.path() + "/")) != std::string::npos;)
        out.erase(at, o.dir.path().size() + 1);
    EXPECT_EQ(out, kvtest::readBytes(std::string(KVASM_SOURCE_DIR) + "/tests/golden/debug.dump"));
}

// The same object as the kit's reader reads it: the root DIE's line table relocated to
// .debug_line, rows, call-frame rules with negative offsets, DW_OP_bregx, names and ranges.
TEST(KvasmDwarf, TheKitsReaderReadsTheCompilersText) {
    DebugObject o;
    ASSERT_TRUE(o.assemble(goldenDebugText())) << o.errors;
    Dwarf_Die *root = o.unit()->top_die();
    // The line table starts at offset 0 of its section, so the stored value is 0 either way.
    // Whether the field is tied to `.debug_line` can be seen just from its relocation, which the
    // next steps look for.
    EXPECT_EQ(root->attr(DW_AT_stmt_list)->form_udata(), 0u);
    ELF_SCN *rel = o.section(".rel.debug_info");
    ASSERT_TRUE(rel);
    const Elf32_Rel *r = reinterpret_cast<const Elf32_Rel *>(rel->GetData(nullptr)->Buffer);
    // The reader gives a pointer to the attribute's bytes; its distance from the start of
    // `.debug_info` is the offset a relocation record would carry.
    const uint32_t stmtList =
        static_cast<uint32_t>(root->attr(DW_AT_stmt_list)->value - o.debug->info_data);
    const Elf32_Rel *stmt = nullptr;
    for (size_t i = 0; i < rel->Shdr.sh_size / sizeof(Elf32_Rel); ++i)
        if (r[i].r_offset == stmtList)
            stmt = &r[i];
    ASSERT_TRUE(stmt);
    // References within debug sections count bytes, unlike code and data addresses, which count
    // words, so they have a relocation type of their own.
    EXPECT_EQ(ELF32_R_TYPE(stmt->r_info), kvasm::kByteOffset);
    Elf32_Sym *symbols =
        reinterpret_cast<Elf32_Sym *>(o.section(".symtab")->GetData(nullptr)->Buffer);
    // The record names a symbol by number. Following it to its section index proves that the field
    // refers to the line table and not merely to some relocated place.
    EXPECT_EQ(symbols[ELF32_R_SYM(stmt->r_info)].st_shndx, o.section(".debug_line")->Index);

    // Line 3 at the sequence's start (no special opcode can say it), the two-word load after a
    // nul at 5, the branch's delay slots, the call's, the second file, the end.
    EXPECT_EQ(o.rows(), "0 3 f.cpp\n6 4 f.cpp\n8 5 f.cpp\ne 6 f.h\n1a 8 f.cpp\n26 8 f.cpp end\n");

    Dwarf_Fde *fde = o.debug->get_fdeinfo()->at_pc(0);
    uint32_t location = 0;
    struct Rule {
        uint32_t pc;
        uint16_t column;
        Dwarf_Reg_Rule rule;
    };
    // Each rule is the offset flag, the register and the offset in words. Column 17 is the CFA
    // itself, and the other offsets count from it: the return address is 4 words below it and ar6
    // 2 below. At 0x1b ar1 is back to the same-value rule, which shows that the description of the
    // epilogue is read as well.
    const Rule rules[] = {
        {0, 16, {1, 17, -4}}, // the return address, from the CIE
        {0, 17, {1, 7, 2}},   // CFA = sp + 2 before the frame is set up
        {1, 6, {1, 17, -2}},  // ar6 saved below the CFA
        {1, 14, {1, 17, -1}}, // gr6
        {5, 1, {1, 17, 2}},   // ar1 in the frame
        {0x1b, 1, {0, DW_FRAME_REG_SAME, 0}},
    };
    for (const Rule &each : rules) {
        // Folds address and column into one number for the failure message: column 1 at 5 shows as
        // 501, and at 0x1b, which is 27, as 2701.
        SCOPED_TRACE(each.pc * 100 + each.column);
        // The caller owns the rule that the reader returns.
        std::unique_ptr<Dwarf_Reg_Rule> got(fde->get_info_for_reg(each.column, each.pc, location));
        EXPECT_EQ(got->offset_flag, each.rule.offset_flag);
        EXPECT_EQ(got->reg, each.rule.reg);
        EXPECT_EQ(got->offset, each.rule.offset);
    }

    Dwarf_Global_Tab *names = o.debug->get_globalinfo();
    std::string listed;
    for (Dwarf_Global *g = names->getnext(nullptr); g; g = names->getnext(g))
        listed += std::string(g->name) + "=" + g->get_die()->name() + " ";
    // Each entry pairs the public name with the name of the DIE its offset leads to, so a wrong
    // offset shows as another DIE's name. The two need not match: the table has the qualified name
    // and the DIE the plain one.
    EXPECT_EQ(listed, "g=_g space::point::f=f ");
    // The second entry of the table, the function `f`.
    Dwarf_Die *function = o.debug->get_globalinfo()->getnext(nullptr)->next->get_die();
    std::unique_ptr<Dwarf_Locdesc_Tab> ra(function->attr(kReturnAddr)->form_loc());
    const Dwarf_Loc *op = (*(*ra)[0])[0];
    EXPECT_EQ(op->atom, 0x92); // the register, then the offset
    // Register 6 is ar6, so the return address is found at ar6 - 3. The reader keeps the operand
    // unsigned, hence the cast before the comparison.
    EXPECT_EQ(op->op1, 6u);
    EXPECT_EQ(static_cast<int32_t>(op->op2), -3);
    // One past the function's last word, the same 0x26 at which the line table's sequence ends.
    EXPECT_EQ(function->highpc(), 0x26u);

    // 0x25 is the last address inside the range that starts at 0 and has 0x26 words, so finding it
    // checks the upper edge.
    Dwarf_Arange *range = o.debug->get_arangeinfo()->get_arange(0x25);
    EXPECT_EQ(range->address, 0u);
    EXPECT_EQ(range->length, 0x26u);
}

// readelf and llvm-dwarfdump accept the object and read its DIEs, rows and frame rules as the
// kit's reader does. (They cannot apply the chip's relocations; the unlinked values stand.)
TEST(KvasmDwarf, HostToolsAcceptAndAgree) {
    if (!kvtest::haveProgram("readelf") || !kvtest::haveProgram("llvm-dwarfdump"))
        GTEST_SKIP() << "no readelf or llvm-dwarfdump";
    DebugObject o;
    ASSERT_TRUE(o.assemble(goldenDebugText())) << o.errors;
    const kvtest::Outcome all = kvtest::shell("readelf -a -W " + o.path);
    EXPECT_EQ(all.exit, 0);
    EXPECT_EQ(all.err, "");
    const kvtest::Outcome verify = kvtest::shell("llvm-dwarfdump --verify " + o.path);
    EXPECT_EQ(verify.exit, 0) << verify.out;
    EXPECT_NE(verify.out.find("No errors."), std::string::npos) << verify.out;

    auto lines = [](const std::string &text) {
        std::vector<std::string> out;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);)
            out.push_back(line);
        return out;
    };
    auto words = [](const std::string &line) {
        std::vector<std::string> w;
        std::istringstream in(line);
        for (std::string word; in >> word;)
            w.push_back(word);
        return w;
    };
    // DIEs: offset and abbreviation number, in order (" <1><43>: Abbrev Number: 2 (...)").
    std::string theirs, ours;
    for (const std::string &line :
         lines(kvtest::shell("readelf --debug-dump=info " + o.path).out)) {
        const size_t number = line.find(">: Abbrev Number: ");
        // When the marker is missing, `number` is npos and this searches the whole line; the test
        // on the next line discards both failures together.
        const size_t open = line.rfind('<', number);
        if (number == std::string::npos || open == std::string::npos)
            continue;
        const std::string code = words(line.substr(number + 18))[0];
        // Code 0 is the null entry that closes a list of children. It is no DIE, and the kit's
        // walk below does not give it.
        if (code != "0")
            theirs += line.substr(open + 1, number - open - 1) + ":" + code + " ";
    }
    // The offset is printed in hexadecimal without a prefix, the form readelf uses between the
    // angle brackets, so the two strings can be compared directly.
    for (Dwarf_Die *d = o.unit()->get_first_die(); d; d = d->next()) {
        char text[32];
        std::snprintf(text, sizeof text, "%x:%u ", d->offset, d->abbrev->code);
        ours += text;
    }
    EXPECT_EQ(ours, theirs);

    // Rows: address and line, in order.
    theirs.clear();
    ours.clear();
    // " f.cpp    3    0x6    x": file, line ("-" at the end of a sequence), address.
    for (const std::string &line :
         lines(kvtest::shell("readelf --debug-dump=decodedline " + o.path).out)) {
        // Header and title lines are filtered by shape: the third word must be an address and the
        // second a line number or `-`. The address is then rewritten in decimal, which removes the
        // difference between `0` and `0x6`.
        const std::vector<std::string> w = words(line);
        if (w.size() >= 3 && (w[2] == "0" || w[2].rfind("0x", 0) == 0) &&
            (w[1] == "-" || std::isdigit(static_cast<unsigned char>(w[1][0]))))
            theirs += std::to_string(std::stoul(w[2], nullptr, 16)) + ":" + w[1] + " ";
    }
    Dwarf_Line_Tab *tab = o.unit()->get_lineinfo();
    for (Dwarf_Line *r = tab->getnext(nullptr); r; r = tab->getnext(r))
        ours += std::to_string(r->address) + ":" +
                (r->end_sequence ? std::string("-") : std::to_string(r->line)) + " ";
    EXPECT_EQ(ours, theirs);

    // Frame rows of the FDE: location, CFA and every rule at an offset from the CFA (readelf
    // shows a negative offset as its unsigned 32-bit value).
    theirs.clear();
    ours.clear();
    // The registers that readelf's current table shows, in the order of its columns. Each `LOC`
    // heading sets them anew, and the rows after it are read by them.
    std::vector<int> columns;
    bool inFde = false;
    for (const std::string &line :
         lines(kvtest::shell("readelf --debug-dump=frames-interp " + o.path).out)) {
        const std::vector<std::string> w = words(line);
        // The fourth word of an entry's heading says what it is. Tables under a CIE are passed
        // over, because the kit's side below lists the rows of the FDE alone.
        if (w.size() >= 4 && (w[3] == "FDE" || w[3] == "CIE"))
            inFde = w[3] == "FDE";
        else if (inFde && w.size() > 2 && w[0] == "LOC") {
            columns.clear();
            // The first two headings are the location and the CFA. `ra` is the return address
            // column, 16 here, and `r6` becomes 6.
            for (size_t i = 2; i < w.size(); ++i)
                columns.push_back(w[i] == "ra" ? 16 : std::stoi(w[i].substr(1)));
        } else if (inFde && w.size() == columns.size() + 2 &&
                   std::stoul(w[0], nullptr, 16) < 0x26) { // rows past the range are not read
            theirs += std::to_string(std::stoul(w[0], nullptr, 16)) + " cfa " + w[1];
            // Cells that are not offsets from the CFA are left out, as the kit's side leaves out
            // rules without the offset flag. `c+4294967292` becomes -4 through the cast, since
            // 2^32 - 4 is 4294967292.
            for (size_t i = 0; i < columns.size(); ++i)
                if (w[i + 2].rfind("c+", 0) == 0)
                    theirs += " r" + std::to_string(columns[i]) + "@" +
                              std::to_string(static_cast<int32_t>(std::stoul(w[i + 2].substr(2))));
            theirs += "\n";
        }
    }
    Dwarf_Fde *fde = o.debug->get_fdeinfo()->at_pc(0);
    // No row starts at this address, so the first row is always written.
    uint32_t previous = 0xFFFFFFFF;
    // The kit answers for one address at a time, while readelf lists rows. Asking for each address
    // and writing a line just when the row's start changes turns the answers into the same list.
    for (uint32_t pc = fde->low_pc; pc < fde->low_pc + fde->addr_range; ++pc) {
        uint32_t location = 0;
        std::unique_ptr<Dwarf_Frame> row(fde->get_info_for_all_reg(pc, location));
        if (location == previous)
            continue;
        previous = location;
        const Dwarf_Reg_Rule &cfa = row->rules[DW_FRAME_CFA_COLUMN];
        ours += std::to_string(location) + " cfa r" + std::to_string(cfa.reg) + "+" +
                std::to_string(cfa.offset);
        // Columns 0 to 16 are the registers and the return address. The CFA's own column is
        // printed at the head of the line instead.
        for (int c = 0; c < 17; ++c)
            if (row->rules[c].offset_flag)
                ours += " r" + std::to_string(c) + "@" + std::to_string(row->rules[c].offset);
        ours += "\n";
    }
    EXPECT_EQ(ours, theirs);
}

// Line entries: the rows they give and those they do not.
TEST(KvasmDwarf, LineEntries) {
    struct Case {
        const char *name;
        const char *body;
        const char *rows;
    };
    const Case cases[] = {
        {"an entry that no instruction follows makes no row",
         ".debug_line 2,1;\n.debug_line 3,1;\n\tgr1;\n.debug_line 4,1;\n",
         "0 3 a.c\n1 3 a.c end\n"},
        {"a row where the line goes back, and one without a line advance",
         ".debug_line 5,1;\n\tgr1;\n.debug_line 4,1;\n\tgr2;\n.debug_line 4,1;\n\tgr3;\n",
         "0 5 a.c\n1 4 a.c\n2 4 a.c\n3 4 a.c end\n"},
        {"far lines and addresses, and a file change",
         ".debug_line 100,1;\n\tgr1;\n\tgr2 = 7 set;\n.debug_line 1,2;\n\tgr3;\n",
         "0 100 a.c\n4 1 b.h\n5 1 b.h end\n"},
        {"an entry takes the instruction's address after its padding and delay slots",
         "\tgr1;\n\tgoto gr1;\n.debug_line 2,1;\n\tgr2 = 7 set;\n", "4 2 a.c\n6 2 a.c end\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DebugObject o;
        // The cases share two source files in /src, one sequence and a root DIE. The directory
        // gives the names the slash that `rows` cuts at, and the root DIE (tag 17, a compile unit,
        // with attribute 3, its name) is what makes the debug information a unit that the reader
        // can open.
        ASSERT_TRUE(o.assemble(std::string(".debug_source_directory 1,'/src';\n"
                                           ".debug_source_file 1,1,'a.c',0,0;\n"
                                           ".debug_source_file 2,1,'b.h',0,0;\n"
                                           "begin \".text\"\n.debug_start_sequence;\n") +
                               c.body +
                               ".debug_end_sequence;\nend \".text\";\n"
                               ".debug_root_die cu, 17, 3, string, 'a.c';\n"))
            << o.errors;
        EXPECT_EQ(o.rows(), c.rows);
    }
}

// -ga: a line table of the assembler source itself, after kvcpp's #line directives, with a
// sequence and an address range per code section.
TEST(KvasmDwarf, SourceLineTable) {
    DebugObject o;
    ASSERT_TRUE(o.assemble("#line 10 \"/src/start.asm\"\nbegin \".text\"\n<a>\n\tgr0 = 5 set;\n\n"
                           "\tgr1 = gr0; gr2 = gr0;\n#line 3 \"/src/inc.h\"\n\tgr2 = gr1;\n"
                           "end \".text\";\nbegin \".init\"\n\tnul;\nend \".init\";\n",
                           {"-ga"}))
        << o.errors;
    EXPECT_STREQ(o.unit()->top_die()->name(), "/src/start.asm");
    EXPECT_EQ(
        o.rows(),
        "0 12 start.asm\n2 14 start.asm\n4 3 inc.h\n5 3 inc.h end\n0 6 inc.h\n1 6 inc.h end\n");
    Dwarf_Arange_Tab *ranges = o.debug->get_arangeinfo();
    // Two words for the constant load and one for each of the other three instructions; `.init`
    // has the single nul.
    EXPECT_EQ(ranges->getnext(nullptr)->length, 5u);
    EXPECT_EQ(ranges->getnext(ranges->getnext(nullptr))->length, 1u);
    // Without -ga, and without directives, an object has no debug sections.
    DebugObject plain;
    ASSERT_TRUE(plain.assemble("begin \".text\"\n\tgr0;\nend \".text\";\n")) << plain.errors;
    EXPECT_EQ(plain.section(".debug_line"), nullptr);
}

// Errors of the directives: the line, the message, no object.
TEST(KvasmDwarf, ErrorsInDirectives) {
    struct Case {
        const char *source;
        const char *message;
    };
    // Positions are those of the offending operand and not of the directive's start, as the
    // descriptions that run over two lines show. In the third case `a` is 0 and `b`, after one
    // word, is moved to the even address 2, so `a - b` is an advance of -2. The case with the
    // empty value checks that a failed DIE still opens its level, so that one message comes out
    // and not a second about unopened children.
    const Case cases[] = {
        {".debug_frame_fde 1, 0, 0, {};\n",
         "t.asm:1: error: no call-frame entry 1 before this description\n"},
        {".debug_frame_cie 'kr v1', 1, 1, 1, 16, {{99, 0, 0}};\n",
         "t.asm:1: error: no call-frame instruction has the code 99\n"},
        {"begin \".text\"\n<a>\n\tgr0;\n<b>\nend \".text\";\n"
         ".debug_frame_cie 'kr v1', 1, 1, 1, 16, {};\n"
         ".debug_frame_fde 1, a, b - a,\n  {{64, a - b, 0}};\n",
         "t.asm:8: error: a location advance of -2 words\n"},
        {".debug_frame_cie 'kr v1', 1, 1, 1, 16,\n {{12, 6, 0} {12, 6, 0}};\n",
         "t.asm:2: error: '}' expected at '{'\n"},
        {".debug_source_file 2,1,'a.c',0,0;\n",
         "t.asm:1: error: source file 2 where 1 comes next\n"},
        {".debug_die x, 17;\n",
         "t.asm:1: error: '.debug_die' outside the tree of '.debug_root_die'\n"},
        {".debug_root_die cu, 17;\n.debug_root_die cu2, 17;\n",
         "t.asm:2: error: a second '.debug_root_die'\n"},
        {".debug_root_die cu, 17;\n.debug_die_child t, 36;\n",
         "t.asm:1: error: the children of this DIE are not closed with '.debug_die_endchild;'\n"},
        {".debug_root_die cu, 17;\n.debug_die_endchild;\n",
         "t.asm:2: error: '.debug_die_endchild' without open children\n"},
        {".debug_root_die cu, 17,\n 73, ref, type_9;\n",
         "t.asm:2: error: no DIE is labelled 'type_9'\n"},
        {".debug_root_die cu, 17,\n 2, locdesc, {3, nowhere, 0};\n",
         "t.asm:2: error: undefined symbol 'nowhere'\n"},
        {".debug_root_die cu, 17,\n 2, locdesc, {7, 0, 0};\n",
         "t.asm:2: error: no location operation has the code 7\n"},
        {".debug_root_die cu, 17, 3, text, 'a';\n", "t.asm:1: error: unknown form 'text'\n"},
        // The entry that fails keeps its place: its sibling and the end of the children follow.
        {".debug_root_die cu, 17;\n.debug_die_child t, 36,\n 2, locdesc, {3, , 0};\n"
         ".debug_die u, 36;\n.debug_die_endchild;\n",
         "t.asm:3: error: a value is expected at ','\n"},
        {".debug_root_die cu, 17, 3, string, 'a;\n",
         "t.asm:1: error: string without its closing quote\n"},
        {".debug_pubname 'x', nothing;\n.debug_root_die cu, 17;\n",
         "t.asm:1: error: no DIE is labelled 'nothing'\n"},
        {".debug_arange 0, 4;\n",
         "t.asm:1: error: the debug information has no '.debug_root_die'\n"},
        {"begin \".text\"\n.debug_line 3,1;\nend \".text\";\n",
         "t.asm:2: error: '.debug_line' outside a sequence of this section\n"},
        {".debug_root_die cu, 17;\nbegin \".text\"\n.debug_start_sequence;\n.debug_line 3,1;\n"
         "\tgr1;\n.debug_end_sequence;\nend \".text\";\n",
         "t.asm:4: error: line entry for file 1, which no '.debug_source_file' declares\n"},
        {"begin \".text\"\n.debug_start_sequence;\nend \".text\";\n",
         "t.asm:3: error: a sequence of line entries is not ended\n"},
        {".debug_start_sequence;\n",
         "t.asm:1: error: '.debug_start_sequence' belongs to a code section\n"},
        {"DWARF_V2_CONST;\n", "t.asm:1: error: the call reads 'DWARF_V2_CONST();'\n"},
        {".debug_sourcefile 1;\n", "t.asm:1: error: unknown directive '.debug_sourcefile'\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.source);
        DebugObject o;
        EXPECT_FALSE(o.assemble(c.source));
        for (size_t at; (at = o.errors.find(o.dir.path() + "/")) != std::string::npos;)
            o.errors.erase(at, o.dir.path().size() + 1);
        EXPECT_EQ(o.errors, c.message);
        // The source is alone in the directory, so an error found late, such as a reference to an
        // unknown DIE, leaves no object either.
        EXPECT_EQ(o.dir.entries(), std::vector<std::string>{"t.asm"});
    }
}

} // namespace
