// The debugger tests' program: a start-up that calls main, main calling f, f calling g, with
// DWARF information built by the test-side builder, loaded into the emulator and attached.
//
//   0x100 start-up: AR7 = 0x8000, call main, end at 0x106 (entry + 6)
//   0x110 main (main.c lines 3, 4, 6, 7; line 5 has no code): calls f at 0x112
//   0x200 f (f.c lines 10-12): calls g at 0x202
//   0x300 g (f.c lines 20-23): saves AR3 on the stack, sets it to 0x777, restores it
// A call pushes the return word (call address + 2) and the PSW; the CFA is AR7 before the call,
// the return word is at CFA + 0 and g keeps AR3 at CFA + 2.
#pragma once

#include "debugger/kvdbg/Engine.h"
#include "emulator/EmulatorDebug.h"
#include "emulator/tests/Encode.h"
#include "testing/Scratch.h"
#include "testing/dwarf/DwarfBuilder.h"
#include "tools/dump/dwarf/Dwarf.h"
#include "tools/objfile/Elf.h"

#include <string>

namespace kvdbgtest {

using namespace enc;
using namespace dwarfbuild;

inline uint32_t call() { return jumpLong(2, 0, kAlways, true); }

inline Program nestedCalls(const std::string &dir) {
    Program p;
    p.entry = 0x100;
    p.code = {
        {0x100, {loadConst(7), 0x8000, call(), 0x110, skip(), skip(), 0, 0}},
        {0x110,
         {skip(), skip(), call(), 0x200, skip(), skip(), skip(), skip(), ret(), skip(), skip(),
          skip()}},
        {0x200, {skip(), skip(), call(), 0x300, skip(), skip(), skip(), ret(), skip(), skip()}},
        {0x300,
         {loadStore(7, 7, 3, true), skip(), loadConst(3), 0x777, skip(), loadStore(6, 7, 3, false),
          ret(), skip(), skip(), skip()}},
    };
    p.cieInstructions =
        Bytes().add(cfa::defCfa(7, -2)).add(cfa::offset(16, 0)).add(cfa::registerRule(7, 17));
    Unit main{"main.c",
              dir,
              {},
              {{"main.c"}},
              {{0x110, 1, 3}, {0x112, 1, 4}, {0x116, 1, 6}, {0x118, 1, 7}},
              0x11C,
              {{"main", 0x110, 0x11C, true, {}}}};
    Function f{"f", 0x200, 0x20A, true, {}};
    Function g{"g", 0x300, 0x30A, true,
               Bytes()
                   .add(cfa::advance(1))
                   .add(cfa::defCfaOffset(-3))
                   .add(cfa::offset(3, 2))
                   .add(cfa::advance(5))
                   .add(cfa::defCfaOffset(-2))
                   .add(cfa::restore(3))};
    Unit fc{"f.c",
            dir,
            {"inc"},
            {{"f.c"}, {"inc.h", 1}, {"/nonexistent/kvdbg/abs.h"}},
            {{0x200, 1, 10},
             {0x202, 1, 11},
             {0x206, 1, 12},
             {0x300, 1, 20},
             {0x302, 1, 21},
             {0x304, 1, 22},
             {0x306, 1, 23}},
            0x30A,
            {f, g}};
    p.units = {main, fc};
    return p;
}

// The source texts: main.c has 8 lines, f.c 25 (CR LF ends, the last line without one).
inline void writeSources(const kvtest::ScratchDir &dir) {
    std::string main, f;
    for (int i = 1; i <= 8; ++i)
        main += "main line " + std::to_string(i) + "\n";
    for (int i = 1; i <= 25; ++i)
        f += "f line " + std::to_string(i) + (i < 25 ? "\r\n" : "");
    kvtest::writeBytes(dir / "main.c", main);
    kvtest::writeBytes(dir / "f.c", f);
}

// The emulator with a program loaded and the engine attached to it.
template <class Chip = DBG_UNI_EMULATOR> struct Session {
    explicit Session(const Program &program = {}, bool attach = true)
        : korchip(64000, Korchip::kInterrupts, KorchipWarning{}), chip(&korchip) {
        writeSources(dir);
        Program p = program.code.empty() ? nestedCalls(dir.path()) : program;
        path = dir / "p.abs";
        writeProgram(path, p);
        ELF elf(path.c_str(), ELF_CMD_READ);
        chip.loadProgram(elf);
        chip.setRegister(3, 0x1234);
        if (attach)
            engine.attach(&chip);
    }
    std::string file(const char *name) const { return dir / name; }

    kvtest::ScratchDir dir{"kvdbg"};
    std::string path;
    Korchip korchip;
    Chip chip;
    DBG_ENGINE engine;
};

} // namespace kvdbgtest
