// The run-time libraries' test harness: a routine's source assembled in process with a calling
// stub, laid out in emulator memory from word 0x200 and run on the first-generation emulator.
// Each helper is called through the compiler's own call sequence for its form; the harness
// checks the stack pointer and every register the helper must keep.
#pragma once

#include "emulator/Korchip.h"
#include "outside/kvasm/Kvasm.h"
#include "testing/Scratch.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace rtlib {

// The call forms of the compiler's helper calls, named by words in and out.
enum class Form { Call21, Call21Prim, Call41Prim, Call22, Call32, Call42, Call11, Call12 };

// Arguments: a1 to a4 in gr0 to gr3; results into gr4 (the low or only word) and gr5.
inline std::string callSequence(Form form, const std::string &name) {
    const std::string store2 =
        "\tar0 = ar7 set;\n\tar7 += 2;\n\t[ar0++] = gr0;\n\t[ar0++] = gr1;\n";
    const std::string store4 = "\tar0 = ar7 set;\n\tar7 += 4;\n\t[ar0++] = gr0;\n\t[ar0++] = gr1;\n"
                               "\t[ar0++] = gr2;\n\t[ar0++] = gr3;\n";
    const std::string fetch2 = "\tar0 = ar7 set;\n\tgr5 = [--ar0];\n\tgr4 = [--ar0];\n";
    switch (form) {
    case Form::Call21:
        return "\tdelayed call " + name + ";\n\tpush gr0;\n\tpush gr1;\n\tgr4 = gr7 set;\n";
    case Form::Call21Prim:
        return store2 + "\tcall " + name + ";\n\tar7 -= 2 with gr4 = gr7 noflags;\n\tgr7;\n";
    case Form::Call41Prim:
        return store4 + "\tcall " + name + ";\n\tar7 -= 4 with gr4 = gr7 noflags;\n\tgr7;\n";
    case Form::Call22:
        return store2 + "\tcall " + name + ";\n" + fetch2 + "\tar7 -= 2;\n";
    case Form::Call32:
        return "\tar0 = ar7 set;\n\tar7 += 2;\n\t[ar0++] = gr0 with gr7 = gr2 noflags;\n"
               "\t[ar0++] = gr1;\n\tcall " +
               name + ";\n" + fetch2 + "\tar7 -= 2;\n";
    case Form::Call42:
        return store4 + "\tcall " + name + ";\n" + fetch2 + "\tar7 -= 4;\n";
    case Form::Call11:
        return "\tgr7 = gr0 set;\n\tcall " + name + ";\n\tgr4 = gr7 set;\n";
    case Form::Call12:
        return "\tgr7 = gr0 noflags;\n\tcall " + name + ";\n" + fetch2 + "\tar7 -= 2;\n";
    }
    return "";
}

// An assembled text laid out in memory: code from 0x200, then data, then bss.
struct Image {
    std::map<std::string, uint32_t> address;
    std::vector<std::pair<uint32_t, std::vector<uint32_t>>> blocks;
    std::string errors;
    bool ok = false;
};

inline Image assembleImage(const std::string &text, mnemonic::Generation generation) {
    Image image;
    kvtest::ScratchDir dir("rtlib");
    { std::ofstream(dir / "t.asm") << text; }
    kvasm::Options options;
    options.generation = generation;
    options.includeDirs.push_back(RTLIB_SOURCE_DIR);
    options.input = dir / "t.asm";
    std::ostringstream err;
    kvasm::Diagnostics diagnostics(err);
    kvasm::Source source;
    kvasm::Unit unit;
    image.ok = kvasm::readSource(options.input, options, source, diagnostics) &&
               kvasm::assemble(source, options, unit, diagnostics);
    image.errors = err.str();
    if (!image.ok)
        return image;
    std::vector<uint32_t> base(unit.sections.size());
    uint32_t at = 0x200;
    for (int kind : {kvasm::Section::Code, kvasm::Section::Data, kvasm::Section::Bss})
        for (size_t i = 0; i < unit.sections.size(); ++i)
            if (unit.sections[i].kind == kind) {
                base[i] = at;
                at += (unit.sections[i].size() + 1) & ~1u;
            }
    for (const auto &[name, symbol] : unit.symbols)
        if (symbol.defined && symbol.section >= 0)
            image.address[name] = base[static_cast<size_t>(symbol.section)] + symbol.value;
    for (size_t i = 0; i < unit.sections.size(); ++i) {
        const kvasm::Section &s = unit.sections[i];
        std::vector<uint32_t> words =
            s.kind == kvasm::Section::Bss ? std::vector<uint32_t>(s.bssWords, 0) : s.words;
        for (const kvasm::Relocation &r : s.relocations) {
            const auto found = image.address.find(r.symbol);
            if (found == image.address.end()) {
                image.ok = false;
                image.errors += "undefined " + r.symbol + "\n";
                continue;
            }
            uint32_t value = found->second;
            if (r.type == 2)
                value -= base[i] + r.offset + 1;
            words[r.offset] += value;
        }
        image.blocks.emplace_back(base[i], std::move(words));
    }
    return image;
}

// A chip with an image loaded. The registers a helper must keep get distinct patterns.
// kv2104 runs the chip in the KV2104 mode, which reads some register fields elsewhere.
struct Machine {
    Korchip chip;
    Image image;
    static constexpr uint32_t kStack = 0x8000;

    explicit Machine(const std::string &text,
                     mnemonic::Generation generation = mnemonic::Generation::KV2103,
                     bool kv2104 = false)
        : chip(64000, Korchip::kInterrupts | (kv2104 ? Korchip::kKV2104 : 0u), {}),
          image(assembleImage(text, generation)) {
        for (const auto &[at, words] : image.blocks)
            for (uint32_t i = 0; i < words.size(); ++i)
                chip.writeWord(at + i, words[i]);
    }
    uint32_t gr(unsigned n) const { return chip.registers().get(grOf(n)); }
    uint32_t ar(unsigned n) const { return chip.registers().get(arOf(n)); }
    void setGr(unsigned n, uint32_t v) { chip.registers().set(grOf(n), v); }
    void setAr(unsigned n, uint32_t v) { chip.registers().set(arOf(n), v); }

    // Runs until the PC is `stop`: "" or the fault's text (with the PC).
    std::string runTo(uint32_t stop, unsigned limit = 200000) {
        try {
            while (chip.getPC() != stop && limit--)
                chip.stepInstruction();
        } catch (const XBASE &e) {
            return std::string(e.what()) + " at " + std::to_string(chip.getPC());
        }
        return chip.getPC() == stop ? "" : "no end at " + std::to_string(chip.getPC());
    }

    // Runs from `from` until the PC is `to`; false when `limit` instructions do not get there.
    bool run(const std::string &from, const std::string &to, unsigned limit = 200000) {
        chip.setPC(image.address.at(from));
        const std::string fault = runTo(image.address.at(to), limit);
        EXPECT_EQ(fault, "");
        return fault.empty();
    }
};

// A program calling one helper through its form's sequence; `sources` are included after it.
inline std::string helperProgram(Form form, const std::string &name, const std::string &sources) {
    std::string text = "extern " + name + " : label;\nbegin \".text\"\n<call>\n" +
                       callSequence(form, name) + "<stop>\n\tnul;\nend \".text\";\n";
    std::istringstream list(sources);
    for (std::string file; list >> file;)
        text += "INCLUDE \"" + file + "\"\n";
    return text;
}

// Calls one helper with up to four argument words; the result words, with the checks made.
// The library is assembled once for the first generation and linked for the KV2103 and the
// KV2104 alike: every call runs in both modes, which must agree.
struct HelperCall {
    Machine machine;
    Machine kv2104;
    Form form;
    explicit HelperCall(Form f, const std::string &name, const std::string &sources,
                        mnemonic::Generation generation = mnemonic::Generation::KV2103)
        : machine(helperProgram(f, name, sources), generation),
          kv2104(helperProgram(f, name, sources), generation,
                 generation == mnemonic::Generation::KV2103),
          form(f) {}

    bool ok() const { return machine.image.ok; }
    const std::string &errors() const { return machine.image.errors; }

    // The result words (low first); failures of the stack pointer or a kept register are
    // reported as test failures with `what` attached.
    std::vector<uint32_t> operator()(std::vector<uint32_t> args, const std::string &what) {
        const std::vector<uint32_t> result = call(machine, args, what);
        EXPECT_EQ(call(kv2104, args, what + " (KV2104)"), result) << what << ": the KV2104 differs";
        return result;
    }

private:
    std::vector<uint32_t> call(Machine &m, std::vector<uint32_t> args, const std::string &what) {
        // Argument registers a form does not read hold a pattern, so that a helper that reads
        // one by mistake shows.
        for (std::size_t i = args.size(); i < 4; ++i)
            args.push_back(0xa5a5a5a0u + uint32_t(i));
        for (unsigned i = 0; i < 4; ++i)
            m.setGr(i, args[i]);
        const uint32_t patterns[] = {0x4a4a4a4a, 0x5b5b5b5b, 0x6c6c6c6c, 0x7d7d7d7d};
        m.setGr(4, 0x11111111);
        m.setGr(5, 0x22222222);
        m.setGr(6, 0x33333333);
        m.setGr(7, form == Form::Call32 ? args[2] : 0x44444444);
        for (unsigned i = 1; i < 5; ++i)
            m.setAr(i, patterns[i - 1] + i);
        m.setAr(6, 0x0f0f0f0f);
        m.setAr(7, Machine::kStack);
        const bool ended = m.run("call", "stop");
        EXPECT_TRUE(ended) << what << ": the helper did not come back";
        EXPECT_EQ(m.ar(7), Machine::kStack) << what << ": stack pointer";
        for (unsigned i = 0; i < 4; ++i)
            EXPECT_EQ(m.gr(i), args[i]) << what << ": gr" << i << " changed";
        for (unsigned i = 1; i < 5; ++i)
            EXPECT_EQ(m.ar(i), patterns[i - 1] + i) << what << ": ar" << i << " changed";
        EXPECT_EQ(m.ar(6), 0x0f0f0f0fu) << what << ": ar6 changed";
        const bool two = form == Form::Call22 || form == Form::Call32 || form == Form::Call42 ||
                         form == Form::Call12;
        if (!two) {
            EXPECT_EQ(m.gr(5), 0x22222222u) << what << ": gr5 changed";
        }
        return two ? std::vector<uint32_t>{m.gr(4), m.gr(5)} : std::vector<uint32_t>{m.gr(4)};
    }
};

} // namespace rtlib
