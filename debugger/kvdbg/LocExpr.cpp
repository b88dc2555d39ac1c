// The location machine: a stack of values and register references run over the operations of
// the description that holds the frame's PC, in address, read or write mode.
#include "debugger/kvdbg/LocExpr.h"

#include "debugger/kvdbg/DebugErrors.h"
#include "debugger/kvdbg/Functions.h"
#include "debugger/kvdbg/Location.h"
#include "debugger/kvdbg/ScopeTree.h"
#include "tools/dump/dwarf/Dwarf.h"

#include <vector>

namespace {

// Runs a location description to compute an address or to move words between a buffer and the
// place described. The address, read and write functions go through runMachine, which builds a
// fresh Machine, pushes the optional base and runs it. The machine picks the description whose
// range holds the frame's PC and executes its operations in order. Arithmetic works on plain
// values, while register references wait on the stack until a piece or the end consumes them.
// Pieces move their words at once and advance position; finish then moves the rest or, in address
// mode, returns the top value.
enum Mode { kAddress, kRead, kWrite };

// A reference holds the DWARF register number, not the contents, so the same operation can serve a
// read or a write.
struct Entry {
    uint32_t kind; // 0 value, 1 register reference
    uint32_t value;
};

class Stack {
public:
    // The capacity is only reserved in advance; the stack can grow beyond it.
    explicit Stack(size_t capacity) {
        if (capacity == 0)
            throw DEBUG_ERROR();
        entries.reserve(capacity);
    }
    void push(uint32_t value, uint32_t kind = 0) { entries.push_back({kind, value}); }
    // Arithmetic takes its operands here, so a register reference used as a number throws instead
    // of passing its register number off as data.
    uint32_t pop() {
        if (entries.empty() || entries.back().kind != 0)
            throw DEBUG_ERROR_LOCATION_EXPR();
        uint32_t v = entries.back().value;
        entries.pop_back();
        return v;
    }
    // The value `depth` entries below the top.
    uint32_t peek(size_t depth) const {
        if (depth >= entries.size() || entries[entries.size() - 1 - depth].kind != 0)
            throw DEBUG_ERROR_LOCATION_EXPR();
        return entries[entries.size() - 1 - depth].value;
    }
    size_t size() const { return entries.size(); }
    // top, at and drop check nothing: the caller must make sure that the entry exists.
    Entry &top() { return entries.back(); }
    Entry &at(size_t depth) { return entries[entries.size() - 1 - depth]; }
    void drop() { entries.pop_back(); }

private:
    std::vector<Entry> entries;
};

// Indexed by DWARF register number. Entries 0 to 15 are 32-bit registers and 16 to 23 are 64-bit
// ones: DWARF register 10 is chip id 18, and 17 is chip id 33.
constexpr int kRegisterIds[24] = {0,  1,  2,  3,  4,  5,  6,  7,  16, 17, 18, 19,
                                  20, 21, 22, 23, 32, 33, 34, 35, 36, 37, 38, 39};

bool is64(uint32_t dwarfRegister) { return dwarfRegister >= 16; }

// The function's own description runs in a second machine in address mode, so the stack of the
// current one is not touched.
uint32_t frameBaseOf(DBG_LOCATION *context) {
    DBG_FUNCTION *function = context->scope.currentFunction;
    // Without a current function there is no frame base to count from.
    if (!function)
        throw DEBUG_ERROR_LOCATION_EXPR();
    return function->frameBase(context);
}

// Good for one run, since the stack and position are not reset. For reading and writing, words
// must point to n words; in address mode it is null and n is 0.
class Machine {
public:
    Machine(Mode mode, uint32_t *words, uint32_t n, DBG_LOCATION *context)
        : mode(mode), words(words), n(n), context(context), stack(10) {}

    // A null list goes straight to finish, so a base pushed beforehand is itself the location.
    // Otherwise the first range that holds the PC wins. The upper end is exclusive: for 0x100 to
    // 0x120 a PC of 0x11F matches and 0x120 does not. No match throws.
    uint32_t run(Dwarf_Locdesc_Tab *list) {
        if (list) {
            Dwarf_Locdesc *chosen = nullptr;
            for (Dwarf_Locdesc *d = list->getnext(nullptr); d; d = list->getnext(d))
                if (d->lowpc <= context->pc && context->pc < d->highpc) {
                    chosen = d;
                    break;
                }
            if (!chosen)
                throw DEBUG_ERROR();
            for (Dwarf_Loc *op = chosen->getnext(nullptr); op; op = chosen->getnext(op))
                execute(*op);
        }
        return finish();
    }

    Mode mode;
    uint32_t *words;
    uint32_t n;
    DBG_LOCATION *context;
    Stack stack;
    uint32_t position = 0;

private:
    DBG_UNICHIP *chip() { return context->chip; }

    // b is the old top and a the entry below it, so pushing 10, then 3, and subtracting gives 7.
    // Sums, differences and products wrap modulo 2^32.
    void binary(uint8_t atom) {
        uint32_t b = stack.pop();
        uint32_t a = stack.pop();
        uint32_t r = 0;
        switch (atom) {
        case 0x1a:
            r = a & b;
            break;
        case 0x21:
            r = a | b;
            break;
        case 0x27:
            r = a ^ b;
            break;
        case 0x1b:
        case 0x1d:
            // A zero divisor is a fault of the expression, not of the host.
            if (b == 0)
                throw DEBUG_ERROR_LOCATION_EXPR();
            r = atom == 0x1b ? a / b : a % b;
            break;
        case 0x1c:
            r = a - b;
            break;
        case 0x1e:
            r = a * b;
            break;
        case 0x22:
            r = a + b;
            break;
        case 0x24:
            // The remainder keeps the count below 32, as C++ leaves larger shifts of a 32-bit
            // value undefined; a count of 33 shifts by 1.
            r = a << (b % 32);
            break;
        case 0x25:
            r = a >> (b % 32);
            break;
        case 0x26:
            // The signed cast makes copies of the sign bit move in from the left: 0x80000000
            // shifted by 4 gives 0xF8000000.
            r = static_cast<uint32_t>(static_cast<int32_t>(a) >> (b % 32));
            break;
        case 0x29:
            r = a == b;
            break;
        case 0x2e:
            r = a != b;
            break;
        // t is the top (b), n the next (a).
        case 0x2a:
            r = b >= a;
            break;
        case 0x2b:
            r = b > a;
            break;
        case 0x2c:
            r = b <= a;
            break;
        case 0x2d:
            r = b < a;
            break;
        }
        stack.push(r);
    }

    // A register has no memory address to return, so address mode gives up here.
    void pushRegisterReference(uint32_t dwarfRegister) {
        if (mode == kAddress)
            throw DEBUG_ERROR_ADDRESS();
        stack.push(dwarfRegister, 1);
    }

    // Pushes base register plus offset. The sum wraps, so -4 passed as 0xFFFFFFFC works: 0x1000
    // becomes 0xFFC. Reading through the context gives the register as this frame sees it, which
    // for a caller is the unwound value. A 64-bit register cannot be a base.
    void pushRegisterValue(uint32_t dwarfRegister, uint32_t offset) {
        if (dwarfRegister >= 24 || is64(dwarfRegister))
            throw DEBUG_ERROR_DWARF_ERROR();
        stack.push(context->readRegister(kRegisterIds[dwarfRegister]) + offset);
    }

    // Moves c words at `position` to or from the DWARF register.
    void moveRegister(uint32_t dwarfRegister, uint32_t c) {
        int id = kRegisterIds[dwarfRegister];
        // A 64-bit register takes exactly two words, the low half first, and can be read but not
        // written.
        if (is64(dwarfRegister)) {
            if (c != 2)
                throw DEBUG_ERROR_LOCATION_EXPR();
            if (mode == kWrite)
                throw DEBUG_ERROR_UNREALISED();
            uint32_t high, low;
            context->readRegister64(id, high, low);
            words[position] = low;
            words[position + 1] = high;
        } else {
            if (c != 1)
                throw DEBUG_ERROR_LOCATION_EXPR();
            if (mode == kWrite)
                context->writeRegister(id, words[position]);
            else
                words[position] = context->readRegister(id);
        }
    }

    // Consecutive words lie one address apart, because chip addresses count words even though
    // piece sizes count bytes.
    void moveMemory(uint32_t address, uint32_t c) {
        for (uint32_t i = 0; i < c; ++i) {
            if (mode == kWrite)
                chip()->writeWord(address + i, words[position + i]);
            else
                words[position + i] = chip()->readWord(address + i);
        }
    }

    // The size is in bytes, so 8 moves two words to or from the place on top of the stack. The
    // test against n comes before the move and keeps it inside the buffer. Pieces already moved
    // stay moved if a later one throws.
    void piece(uint32_t size) {
        if (mode == kAddress)
            throw DEBUG_ERROR_ADDRESS();
        if (size % 4)
            throw DEBUG_ERROR_DWARF();
        uint32_t c = size / 4;
        if (position + c > n)
            throw DEBUG_ERROR_DWARF();
        if (stack.size() == 0)
            throw DEBUG_ERROR();
        if (stack.top().kind == 1) {
            // pop refuses register references, so the entry is read through top and removed with
            // drop.
            uint32_t reg = stack.top().value;
            stack.drop();
            moveRegister(reg, c);
        } else {
            moveMemory(stack.pop(), c);
        }
        position += c;
    }

    void execute(const Dwarf_Loc &op) {
        uint8_t atom = op.atom;
        // The opcodes in these ranges carry a number in themselves: 0x35 pushes 5, 0x53 refers to
        // register 3, and 0x73 pushes register 3 plus op1.
        if (atom >= 0x30 && atom <= 0x4f) {
            stack.push(atom - 0x30u);
            return;
        }
        if (atom >= 0x50 && atom <= 0x67) {
            pushRegisterReference(atom - 0x50u);
            return;
        }
        // These would refer to registers 24 to 31, beyond the end of kRegisterIds.
        if (atom >= 0x68 && atom <= 0x6f)
            throw DEBUG_ERROR_DWARF_ERROR();
        if (atom >= 0x70 && atom <= 0x8f) {
            pushRegisterValue(atom - 0x70u, op.op1);
            return;
        }
        switch (atom) {
        case 0x03:
        case 0x08:
        case 0x09:
        case 0x0a:
        case 0x0b:
        case 0x0c:
        case 0x0d:
        case 0x10:
        case 0x11:
            stack.push(op.op1);
            break;
        case 0x06:
            stack.push(chip()->readWord(stack.pop()));
            break;
        case 0x0e:
        case 0x0f:
            throw DEBUG_ERROR_UNREALISED();
        case 0x12:
            stack.push(stack.peek(0));
            break;
        case 0x13:
            stack.pop();
            break;
        case 0x14:
            if (stack.size() < 2)
                throw DEBUG_ERROR_LOCATION_EXPR();
            stack.push(stack.peek(1));
            break;
        case 0x15:
            // op1 counts down from the top, 0 being the top itself; peek rejects a depth past the
            // bottom.
            stack.push(stack.peek(op.op1));
            break;
        case 0x16: {
            uint32_t a = stack.pop();
            uint32_t b = stack.pop();
            stack.push(a);
            stack.push(b);
            break;
        }
        case 0x17: {
            if (stack.size() < 3)
                throw DEBUG_ERROR();
            // From bottom to top, 1 2 3 becomes 3 1 2: the top goes to third place and the other
            // two move up.
            uint32_t first = stack.pop(), second = stack.pop(), third = stack.pop();
            stack.push(first);
            stack.push(third);
            stack.push(second);
            break;
        }
        case 0x18:
        case 0x95:
            throw DEBUG_ERROR_DWARF();
        case 0x19: {
            uint32_t v = stack.pop();
            // Negating as unsigned cannot overflow: 0xFFFFFFFB gives 5, and 0x80000000 comes back
            // unchanged.
            stack.push(static_cast<int32_t>(v) > 0 ? v : 0u - v);
            break;
        }
        case 0x1a:
        case 0x1b:
        case 0x1c:
        case 0x1d:
        case 0x1e:
        case 0x21:
        case 0x22:
        case 0x24:
        case 0x25:
        case 0x26:
        case 0x27:
        case 0x29:
        case 0x2a:
        case 0x2b:
        case 0x2c:
        case 0x2d:
        case 0x2e:
            binary(atom);
            break;
        case 0x1f:
            stack.push(0u - stack.pop());
            break;
        case 0x20:
            stack.push(~stack.pop());
            break;
        case 0x23:
            stack.push(stack.pop() + op.op1);
            break;
        case 0x28:
            // A branch that is not taken just uses up its condition. A taken one would need a
            // jump, which the straight walk in run cannot make.
            if (stack.pop() != 0)
                throw DEBUG_ERROR_DWARF_ERROR();
            break;
        case 0x2f:
            throw DEBUG_ERROR_DWARF_ERROR();
        case 0x90:
            if (mode == kAddress)
                throw DEBUG_ERROR_ADDRESS();
            // The register number is an operand here, not part of the opcode, so it has to be
            // checked before moveRegister uses it as an index.
            if (op.op1 >= 24)
                throw DEBUG_ERROR_DWARF_ERROR();
            stack.push(op.op1, 1);
            break;
        case 0x91:
            stack.push(frameBaseOf(context) + op.op1);
            break;
        case 0x92:
            // The reader delivers DWARF's order: the register, then the offset.
            pushRegisterValue(op.op1, op.op2);
            break;
        case 0x93:
            piece(op.op1);
            break;
        case 0x94: {
            // Sizes outside 1 to 4 have no meaning for a 32-bit word.
            if (op.op1 < 1 || op.op1 > 4)
                throw DEBUG_ERROR_LOCATION_EXPR();
            uint32_t word = chip()->readWord(stack.pop());
            // Keeps the low bytes: 0x11223344 with size 2 gives 0x3344. Size 4 is handled apart
            // because shifting 1 by 32 bits is undefined.
            stack.push(op.op1 == 4 ? word : word & ((1u << (8 * op.op1)) - 1));
            break;
        }
        case 0x96:
            break;
        default:
            throw DEBUG_ERROR_DWARF_ERROR();
        }
    }

    // Settles what the operations left on the stack. Address mode needs a plain value on top. The
    // other modes are finished once pieces have covered all n words; otherwise the top entry
    // locates the rest. With n 3 and a single 4-byte piece, the last two words are moved here. The
    // 0 returned in those modes carries no meaning.
    uint32_t finish() {
        if (mode == kAddress) {
            if (stack.size() == 0)
                throw DEBUG_ERROR_LOCATION_EXPR();
            if (stack.top().kind == 1)
                throw DEBUG_ERROR_ADDRESS();
            return stack.pop();
        }
        if (position >= n)
            return 0;
        if (stack.size() == 0)
            throw DEBUG_ERROR();
        uint32_t rest = n - position;
        if (stack.top().kind == 1) {
            uint32_t reg = stack.top().value;
            stack.drop();
            moveRegister(reg, rest);
        } else {
            moveMemory(stack.pop(), rest);
        }
        return 0;
    }
};

// base is a pointer so that a base of 0 differs from no base at all. Errors of the DWARF reader
// become DEBUG_ERROR_DWARF_ERROR, while the machine's own errors pass through unchanged.
uint32_t runMachine(Mode mode, uint32_t *words, uint32_t n, Dwarf_Locdesc_Tab *list,
                    DBG_LOCATION *context, const uint32_t *base) {
    if (!context)
        throw DEBUG_ERROR_NULLPARAMETER();
    Machine machine(mode, words, n, context);
    // The base has to be on the stack before the first operation, since a member's description
    // computes from it.
    if (base)
        machine.stack.push(*base);
    try {
        return machine.run(list);
    } catch (const Dwarf_Error &) {
        throw DEBUG_ERROR_DWARF_ERROR();
    }
}

} // namespace

int DBG_LOCEXPR::chipRegister(uint32_t dwarfRegister) {
    if (dwarfRegister >= 24)
        throw DEBUG_ERROR_DWARF_ERROR();
    return kRegisterIds[dwarfRegister];
}

uint32_t DBG_LOCEXPR::address(Dwarf_Locdesc_Tab *list, DBG_LOCATION *context) {
    return runMachine(kAddress, nullptr, 0, list, context, nullptr);
}
void DBG_LOCEXPR::read(uint32_t *words, uint32_t n, Dwarf_Locdesc_Tab *list,
                       DBG_LOCATION *context) {
    runMachine(kRead, words, n, list, context, nullptr);
}
void DBG_LOCEXPR::write(const uint32_t *words, uint32_t n, Dwarf_Locdesc_Tab *list,
                        DBG_LOCATION *context) {
    // Write mode only reads from words, so dropping const does not change the caller's data; the
    // same holds for writeAt.
    runMachine(kWrite, const_cast<uint32_t *>(words), n, list, context, nullptr);
}
uint32_t DBG_LOCEXPR::addressAt(Dwarf_Locdesc_Tab *list, DBG_LOCATION *context, uint32_t base) {
    return runMachine(kAddress, nullptr, 0, list, context, &base);
}
void DBG_LOCEXPR::readAt(uint32_t *words, uint32_t n, Dwarf_Locdesc_Tab *list,
                         DBG_LOCATION *context, uint32_t base) {
    runMachine(kRead, words, n, list, context, &base);
}
void DBG_LOCEXPR::writeAt(const uint32_t *words, uint32_t n, Dwarf_Locdesc_Tab *list,
                          DBG_LOCATION *context, uint32_t base) {
    runMachine(kWrite, const_cast<uint32_t *>(words), n, list, context, &base);
}
