// The location machine, a row per operation: results in address and read mode, register
// pieces, writes, and the errors, over the symbol fixture stopped inside g.
#include "debugger/kvdbg/LocExpr.h"
#include "debugger/kvdbg/ScopeTree.h"
#include "debugger/kvdbg/tests/Symbols.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using namespace kvdbgtest;

// The operations of `bytes` as one description valid everywhere, or for [low, high).
std::unique_ptr<Dwarf_Locdesc_Tab> describe(Dwarf_Debug *debug, const Bytes &bytes,
                                            uint32_t low = 0, uint32_t high = 0xFFFFFFFF) {
    const auto *data = reinterpret_cast<const uint8_t *>(bytes.data().data());
    std::unique_ptr<Dwarf_Locdesc> d(
        Dwarf_Attribute::get_locdesc(data, static_cast<uint32_t>(bytes.size()), debug));
    d->lowpc = low;
    d->highpc = high;
    auto tab = std::make_unique<Dwarf_Locdesc_Tab>(1);
    tab->convert_list(d.release());
    return tab;
}

// One operation as the reader would deliver it, for opcodes the reader itself refuses.
std::unique_ptr<Dwarf_Locdesc_Tab> single(uint8_t atom) {
    auto *loc = new Dwarf_Loc(atom, 0, 0, 1);
    auto d = std::make_unique<Dwarf_Locdesc>(1);
    d->convert_list(loc);
    d->lowpc = 0;
    d->highpc = 0xFFFFFFFF;
    auto tab = std::make_unique<Dwarf_Locdesc_Tab>(1);
    tab->convert_list(d.release());
    return tab;
}

Bytes op(unsigned atom) { return Bytes().u8(atom); }
Bytes lit(unsigned n) { return op(0x30 + n); }
Bytes ops(std::initializer_list<Bytes> parts) {
    Bytes b;
    for (const Bytes &p : parts)
        b.add(p);
    return b;
}

struct Fixture {
    Fixture() : s(symbolProgram("/nonexistent")) {
        s.chip.setRegister(1, 0xBBBB0002);  // AR1, the low half of GAR1
        s.chip.setRegister(17, 0xAAAA0001); // GR1, its high half
        s.engine.runToAddress(0x304);
        g = s.engine.location.get();
        g->scope.ensureBuilt(); // the frame base of g: AR7 + 0x100 = 0x8107
        s.chip.writeWord(0x2000, 0x11223344);
        s.chip.writeWord(0x2001, 0x55667788);
    }
    std::string addressOf(const Bytes &bytes, DBG_LOCATION *at = nullptr) {
        try {
            // An empty expression is no description at all.
            auto d = bytes.size() ? describe(s.engine.dwarf.get(), bytes) : nullptr;
            char text[16];
            std::snprintf(text, sizeof text, "%x", DBG_LOCEXPR::address(d.get(), at ? at : g));
            return text;
        } catch (const DEBUG_EXCEPTION &e) {
            return e.what();
        } catch (const Dwarf_Error &e) {
            return "reader";
        }
    }
    std::string readOf(const Bytes &bytes, uint32_t n) {
        auto d = describe(s.engine.dwarf.get(), bytes);
        std::vector<uint32_t> words(n);
        try {
            DBG_LOCEXPR::read(words.data(), n, d.get(), g);
        } catch (const DEBUG_EXCEPTION &e) {
            return e.what();
        }
        std::string text;
        for (uint32_t w : words) {
            char part[16];
            std::snprintf(part, sizeof part, "%s%x", text.empty() ? "" : " ", w);
            text += part;
        }
        return text;
    }
    Session<> s;
    DBG_LOCATION *g;
};

const std::string kLocation = "Error in location expression";
const std::string kAddress = "location expression don't evaluate address";
const std::string kDwarfError = "Error in DWARF debug information";
const std::string kDwarf = "Can't recognize DWARF debug information";
const std::string kUnrealised = "this path not yet realised";
const std::string kCommon = "common error in debugger";

TEST(LocationMachine, AddressModeOperations) {
    Fixture f;
    struct Row {
        Bytes bytes;
        std::string expected;
    } rows[] = {
        {Bytes().u8(0x03).u32(0x1234), "1234"},
        {Bytes().u8(0x08).u8(0xFE), "fe"},
        {Bytes().u8(0x09).u8(0xFE), "fffffffe"},
        {Bytes().u8(0x0a).u16(0xBEEF), "beef"},
        {Bytes().u8(0x0c).u32(0xCAFE0000), "cafe0000"},
        {Bytes().u8(0x10).uleb(300), "12c"},
        {Bytes().u8(0x11).sleb(-3), "fffffffd"},
        {ops({Bytes().u8(0x03).u32(0x2000), op(0x06)}), "11223344"},
        {ops({lit(3), op(0x12), op(0x22)}), "6"},
        {ops({lit(3), lit(4), op(0x13)}), "3"},
        {ops({lit(3), lit(4), op(0x14)}), "3"},
        {ops({lit(3), lit(4), lit(5), Bytes().u8(0x15).u8(2)}), "3"},
        {ops({lit(3), Bytes().u8(0x15).u8(1)}), kLocation},
        {ops({lit(2), lit(5), op(0x16), op(0x1c)}), "3"},
        {ops({lit(1), lit(2), lit(3), op(0x17)}), "2"},
        {ops({lit(1), lit(2), op(0x17)}), kCommon},
        {ops({lit(1), op(0x18)}), kDwarf},
        {ops({Bytes().u8(0x11).sleb(-5), op(0x19)}), "5"},
        {ops({lit(12), lit(10), op(0x1a)}), "8"},
        // What the compiler writes for a local aligned to 8 words in a larger slot, and for one
        // whose slot holds its address (frame base 0x8107).
        {ops({Bytes().u8(0x91).sleb(3), Bytes().u8(0x23).uleb(7), Bytes().u8(0x0d).u32(-8u),
              op(0x1a)}),
         "8110"},
        {ops({Bytes().u8(0x91).sleb(0x2000 - 0x8107), op(0x06)}), "11223344"},
        {ops({lit(12), lit(10), op(0x21)}), "e"},
        {ops({lit(12), lit(10), op(0x27)}), "6"},
        {ops({lit(17), lit(5), op(0x1b)}), "3"},
        {ops({lit(17), lit(5), op(0x1d)}), "2"},
        {ops({lit(17), lit(0), op(0x1b)}), kLocation},
        {ops({lit(17), lit(0), op(0x1d)}), kLocation},
        {ops({lit(2), lit(5), op(0x1c)}), "fffffffd"},
        {ops({lit(6), lit(7), op(0x1e)}), "2a"},
        {ops({lit(6), op(0x1f)}), "fffffffa"},
        {ops({lit(6), op(0x20)}), "fffffff9"},
        {ops({lit(6), Bytes().u8(0x23).uleb(0x200)}), "206"},
        {ops({lit(1), lit(4), op(0x24)}), "10"},
        {ops({Bytes().u8(0x11).sleb(-16), lit(2), op(0x25)}), "3ffffffc"},
        {ops({Bytes().u8(0x11).sleb(-16), lit(2), op(0x26)}), "fffffffc"},
        {ops({lit(1), Bytes().u8(0x10).uleb(33), op(0x24)}), "2"},
        {ops({lit(4), lit(4), op(0x29)}), "1"},
        {ops({lit(4), lit(5), op(0x2e)}), "1"},
        {ops({lit(2), lit(5), op(0x2a)}), "1"},
        {ops({lit(2), lit(5), op(0x2b)}), "1"},
        {ops({lit(2), lit(5), op(0x2c)}), "0"},
        {ops({lit(2), lit(5), op(0x2d)}), "0"},
        {ops({lit(7), lit(0), Bytes().u8(0x28).u16(0)}), "7"},
        {ops({lit(7), lit(1), Bytes().u8(0x28).u16(0)}), kDwarfError},
        {ops({lit(7), Bytes().u8(0x2f).u16(0)}), kDwarfError},
        {lit(31), "1f"},
        {opReg(0), kAddress},
        {Bytes().u8(0x90).uleb(3), kAddress},
        {op(0x68), kDwarfError},
        {opBreg(7, 1), "8008"},
        {opBreg(3, -0x777), "0"},
        {op(0x80).sleb(0), kDwarfError},
        {op(0x88).sleb(0), kDwarfError},
        {opFbreg(-4), "8103"},
        {opBregx(7, 2), "8009"},
        {opBregx(17, 0), kDwarfError},
        {opBregx(24, 0), kDwarfError},
        {ops({Bytes().u8(0x03).u32(0x2000), Bytes().u8(0x94).u8(4)}), "11223344"},
        {ops({Bytes().u8(0x03).u32(0x2000), Bytes().u8(0x94).u8(1)}), "44"},
        {ops({Bytes().u8(0x03).u32(0x2000), Bytes().u8(0x94).u8(3)}), "223344"},
        {ops({Bytes().u8(0x03).u32(0x2000), Bytes().u8(0x94).u8(0)}), kLocation},
        {ops({Bytes().u8(0x03).u32(0x2000), Bytes().u8(0x94).u8(5)}), kLocation},
        {ops({lit(9), op(0x96)}), "9"},
        {op(0x12), kLocation},
        {op(0x13), kLocation},
        {Bytes(), kLocation},
        {ops({lit(1), Bytes().u8(0x93).uleb(4)}), kAddress},
    };
    for (const Row &row : rows)
        EXPECT_EQ(f.addressOf(row.bytes), row.expected) << row.expected;
    EXPECT_THROW(DBG_LOCEXPR::address(single(0x0e).get(), f.g), DEBUG_ERROR_UNREALISED);
    EXPECT_THROW(DBG_LOCEXPR::address(single(0x0f).get(), f.g), DEBUG_ERROR_UNREALISED);
    EXPECT_THROW(DBG_LOCEXPR::address(single(0xE0).get(), f.g), DEBUG_ERROR_DWARF_ERROR);
}

TEST(LocationMachine, ReadModeRegistersAndPieces) {
    Fixture f;
    struct Row {
        Bytes bytes;
        uint32_t n;
        std::string expected;
    } rows[] = {
        {opReg(3), 1, "777"},
        {opReg(3), 2, kLocation},
        {opReg(17), 2, "bbbb0002 aaaa0001"},
        {Bytes().u8(0x90).uleb(3), 1, "777"},
        {Bytes().u8(0x90).uleb(24), 1, kDwarfError},
        {Bytes().u8(0x03).u32(0x2000), 2, "11223344 55667788"},
        {ops({opReg(3), Bytes().u8(0x93).uleb(4), Bytes().u8(0x03).u32(0x2001),
              Bytes().u8(0x93).uleb(4)}),
         2, "777 55667788"},
        {ops({opReg(17), Bytes().u8(0x93).uleb(4)}), 1, kLocation},
        {ops({opReg(3), Bytes().u8(0x93).uleb(2)}), 1, kDwarf},
        {ops({opReg(3), Bytes().u8(0x93).uleb(8)}), 1, kDwarf},
        {Bytes().u8(0x93).uleb(4), 1, kCommon},
        {ops({lit(1), op(0x13)}), 1, kCommon},
    };
    for (const Row &row : rows)
        EXPECT_EQ(f.readOf(row.bytes, row.n), row.expected) << row.expected;
}

TEST(LocationMachine, WritesAndRanges) {
    Fixture f;
    Dwarf_Debug *debug = f.s.engine.dwarf.get();
    uint32_t two[2] = {0x99, 0x98};
    auto memory = describe(debug, Bytes().u8(0x03).u32(0x2000));
    DBG_LOCEXPR::write(two, 2, memory.get(), f.g);
    EXPECT_EQ(f.s.chip.readWord(0x2000), 0x99u);
    EXPECT_EQ(f.s.chip.readWord(0x2001), 0x98u);
    auto reg = describe(debug, opReg(5));
    DBG_LOCEXPR::write(two, 1, reg.get(), f.g);
    EXPECT_EQ(f.s.chip.getRegister(5), 0x99u);
    uint32_t back = 0;
    DBG_LOCEXPR::read(&back, 1, reg.get(), f.g); // the frame reads what was written
    EXPECT_EQ(back, 0x99u);
    auto reg64 = describe(debug, opReg(17));
    EXPECT_THROW(DBG_LOCEXPR::write(two, 2, reg64.get(), f.g), DEBUG_ERROR_UNREALISED);
    // A member three words into an object at 0x200.
    auto member = describe(debug, Bytes().u8(0x23).uleb(3));
    EXPECT_EQ(DBG_LOCEXPR::addressAt(member.get(), f.g, 0x200), 0x203u);
    // A description for other addresses than the PC's.
    auto elsewhere = describe(debug, lit(1), 0x100, 0x200);
    EXPECT_THROW(DBG_LOCEXPR::address(elsewhere.get(), f.g), DEBUG_ERROR);
    // A frame outside every function has no frame base to count from.
    DBG_LOCATION *start = f.g->caller->caller->caller;
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(f.addressOf(opFbreg(0), start), kLocation);
}

} // namespace
