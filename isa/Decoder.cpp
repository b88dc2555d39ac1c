// The instruction decoder: class, operands and the scalar or vector operation as text.
//
// One pass over the word appends the text in place in the caller's buffer: a marker character,
// the first part chosen by the instruction class, then " with " and either the scalar part or,
// for a vector instruction, the vector operation. Every bit pattern gives a text; encodings
// without meaning print "illegal instruction", "Reserved", "[ reserved ]" or a reserved name
// and the line goes on. Operation texts are data: "$1" and "$2" in a pattern stand for its two
// operands.

#include "isa/Decoder.h"
#include "isa/DecoderState.h"
#include "isa/InstructionSet.h"

namespace mnemonic {

namespace field = isa::field;

// The generation-dependent helpers below read this instead of taking a parameter, so a helper
// called on its own uses whatever value was stored last. Encoder.cpp therefore sets it directly
// before it calls make_addr or DecodeRegister without mnmPut.
int kv2105 = 0;

namespace {

// Scalar operations with bit 13 set; $1 is "gr"Y, $2 is "gr"Z.
constexpr const char *arithmeticOps[16] = {
    "$2-$1",
    "$2-$1-1+carry",
    "$2+1",
    "$2+carry",
    "$2-1",
    "$2-1+carry",
    "$2+$1",
    "$2+$1+carry",
    "$1*:$2",
    "$1*$2",
    "<reserved arithmetic>",
    "<reserved arithmetic>",
    "-$2",
    "<reserved arithmetic>",
    "<reserved arithmetic>",
    "<reserved arithmetic>",
};

// Scalar operations with bit 13 clear; $1 is "gr"Y, $2 is "gr"Z.
constexpr const char *logicOps[16] = {
    " false ",
    "not $1 and not $2",
    "not $1 and $2",
    "not $1",
    "$1 and not $2",
    "not $2",
    "$1 xor $2",
    "not $1 or not $2",
    "$1 and $2",
    "not $1 xor $2",
    "$2",
    "not $1 or $2",
    "$1",
    "$1 or not $2",
    "$1 or $2",
    " true ",
};

// Vector logic operations (bits 7-10); $1 is Q, $2 is P, each with its "activate " prefix.
constexpr const char *vectorLogicOps[16] = {
    "vfalse",
    "not $1 and not $2",
    "$1 and not $2",
    "not $2",
    "not $1 and $2",
    "not $1",
    "$1 xor $2",
    "not $1 or not $2",
    "$1 and $2",
    "not $1 xor $2",
    "$1",
    "$1 or not $2",
    "$2",
    "not $1 or $2",
    "$1 or $2",
    "vtrue",
};

// Vector arithmetic (bits 8-9); operands as for the logic operations.
constexpr const char *vectorArithOps[4] = {"$1 - $2", "$1 + 1", "$1 - 1", "$1 + $2"};

// Shift operators by bits 12-13: rotate, logical, arithmetic, through carry.
constexpr const char *rightShifts[4] = {" R>> ", " >> ", " A>> ", " C>> "};
// Must keep the order of rightShifts: mnmSPCode chooses the table by the sign of the count and
// indexes either one with the same kind.
constexpr const char *leftShifts[4] = {" R<< ", " << ", " A<< ", " C<< "};

// Conditions by code; c and c + 8 are opposites, 7 is unconditional.
constexpr const char *conditions[16] = {
    "if not carry", "if vfalse", "if >",  "if >=", "if v>",  "if v>=", "if <>0", "",
    "if carry",     "if vtrue",  "if <=", "if <",  "if v<=", "if v<",  "if =0",  "never",
};

constexpr const char *vectorOperands[4] = {"0", "ram", "afifo", "data"};

// Replaces the markers while copying and writes no terminator. With first "gr1" and second "gr2",
// "$2-$1" becomes "gr2-gr1". A "$" before any other character is copied as it stands, and inserted
// text is not scanned again.
char *expand(char *out, const char *pattern, const char *first, const char *second) {
    for (const char *p = pattern; *p; ++p) {
        if (p[0] == '$' && (p[1] == '1' || p[1] == '2')) {
            // The increment here moves onto the digit and the loop's own increment moves past it,
            // so neither character of the marker reaches the output.
            out = strapp(out, *++p == '1' ? first : second);
            continue;
        }
        *out++ = *p;
    }
    return out;
}

char *decimal(char *out, unsigned value) {
    char digits[10];
    int n = 0;
    // The digits come out lowest first and are written back in reverse. Testing after the first
    // round makes 0 print as "0" rather than as nothing; ten places hold the largest 32-bit value.
    do {
        digits[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value);
    while (n)
        *out++ = digits[--n];
    return out;
}

// A register digit 0-7.
char *putDigit(char *out, unsigned n) {
    *out++ = static_cast<char>('0' + (n & 7));
    return out;
}

// A register name made of letters and one digit: "ar"N, "gr"X.
char *reg(char *out, const char *prefix, unsigned n) { return putDigit(strapp(out, prefix), n); }

// "gr" and a digit as a NUL-terminated operand for `expand`.
struct RegText {
    // Exactly "gr", one digit and the terminator. It fits because putDigit masks the number to 0-7
    // and so never writes a second digit.
    char text[4];
    explicit RegText(unsigned digit) { *reg(text, "gr", digit) = '\0'; }
};

char *hex(char *out, uint32_t constant) { return T32b_to_hex(constant, out); }

// The operand of a memory access: stores write the register, loads read into it.
char *memoryAccess(char *out, uint32_t word, const char *address) {
    const int r6 = static_cast<int>(field::r6.of(word));
    // A set direction bit is a store: the address goes left of "=" and the register is named as a
    // source (1). Otherwise the register is on the left and named as a destination (0).
    if (field::direction.of(word)) {
        out = strapp(out, address);
        *out++ = '=';
        return strapp(out, DecodeRegister(r6, 1));
    }
    out = strapp(out, DecodeRegister(r6, 0));
    *out++ = '=';
    return strapp(out, address);
}

// The direction bit that marks a store in memoryAccess selects a call here, and in the
// address-register forms it decides whether a register is modified at all.
const char *transferKind(uint32_t word) { return field::direction.of(word) ? " call " : " goto "; }

const char *relativeKind(uint32_t word) {
    return field::direction.of(word) ? " callrel " : " skip ";
}

// The address register that an address-register instruction modifies.
unsigned modifiedRegister(uint32_t word) {
    if (kv2105)
        return field::modified3.of(word);
    // The first generation splits the number over two fields: low bits 1 and high bit 1 give 1 | 1
    // << 2 = 5.
    return field::modifiedLow2.of(word) | field::modifiedHigh1.of(word) << 2;
}

// Must not depend on the generation flag, since Encoder.cpp builds one table of these texts and
// uses it for every generation. V and "shift " are printed for kinds 0 and 1 only, so words of the
// other kinds that differ just there share a text.
char *vectorOperation(char *out, uint32_t word) {
    const char *p = vectorOperands[field::vectorP.of(word)];
    const char *q = vectorOperands[field::vectorQ.of(word)];
    const char *v = vectorOperands[field::vectorV.of(word)];
    const char *aP = field::activateP.of(word) ? "activate " : "";
    const char *aQ = field::activateQ.of(word) ? "activate " : "";
    const char *sQ = field::shiftQ.of(word) ? "shift " : "";
    // The longest operand, "activate afifo", takes 14 characters and a terminator.
    char operandP[16], operandQ[16];
    *strapp(strapp(operandP, aP), p) = '\0';
    *strapp(strapp(operandQ, aQ), q) = '\0';

    switch (field::vectorKind.of(word)) {
    case 0:
        if ((word & field::vectorNulMask) == 0)
            return strapp(out, "vnul");
        out = strapp(strapp(strapp(out, "vsum "), v), ", ");
        out = strapp(strapp(strapp(strapp(out, aQ), sQ), q), ", ");
        // The flag puts "vr" in place of P together with its "activate " prefix; in kind 1 the
        // same flag replaces the whole operation text.
        return strapp(out, field::vectorFlag.of(word) ? "vr" : operandP);
    case 1:
        if (field::vectorFlag.of(word))
            return strapp(out, "store vregs");
        out = strapp(strapp(strapp(out, "mask "), v), ", ");
        out = strapp(strapp(strapp(strapp(out, aQ), sQ), q), ", ");
        return strapp(out, operandP);
    case 2:
        // Q is passed first and P second, which is the $1 and $2 order that both vector tables are
        // written for.
        return expand(out, vectorLogicOps[field::vectorLogic.of(word)], operandQ, operandP);
    default:
        return expand(out, vectorArithOps[field::vectorArith.of(word)], operandQ, operandP);
    }
}

char *vectorInstruction(char *out, uint32_t word) {
    // Owns the address text, so it has to live until the last use of get() below. When the move
    // prints " vnul", the register digit does not show in the text.
    const auto address =
        make_addr(static_cast<int>(field::mode.of(word)), static_cast<int>(field::digit.of(word)));
    // The field holds the count less one. The number takes two columns: a field of 1 prints " 2"
    // and a field of 11 prints "12".
    const unsigned count = field::repeat.of(word) + 1;
    out = strapp(out, "rep ");
    *out++ = count < 10 ? ' ' : static_cast<char>('0' + count / 10);
    *out++ = static_cast<char>('0' + count % 10);
    *out++ = ' ';

    const bool ram = field::ramOperand.of(word);
    // In subclass 1 the ram bit adds a second destination to a store from afifo, or picks ram over
    // data for a load. In the other subclasses it decides whether wfifo is loaded or nothing
    // moves.
    if (field::subclass.of(word) == 1) {
        if (field::direction.of(word)) {
            out = strapp(out, address.get());
            if (ram)
                out = strapp(out, " ,ram");
            out = strapp(out, " = afifo");
        } else {
            out = strapp(strapp(out, ram ? "ram = " : "data = "), address.get());
        }
    } else {
        out = ram ? strapp(strapp(out, "wfifo = "), address.get()) : strapp(out, " vnul");
    }
    // These suffixes must come before " with ", because Encoder.cpp splits the line there and
    // looks up the two halves separately.
    if (field::ftw.of(word))
        out = strapp(out, " ,ftw");
    if (field::wtw.of(word))
        out = strapp(out, " ,wtw");
    return vectorOperation(strapp(out, " with "), word);
}

// One digit names both registers: mode 1 with digit 3, no condition and the direction bit clear
// gives " goto ar3+gr3".
char *transferShort(char *out, uint32_t word, unsigned n) {
    out = mnmCondition(out, word);
    switch (field::mode2.of(word)) {
    case 0:
        return reg(strapp(out, transferKind(word)), "ar", n);
    case 1:
        return reg(strapp(reg(strapp(out, transferKind(word)), "ar", n), "+"), "gr", n);
    case 2:
        return reg(strapp(out, transferKind(word)), "gr", n);
    default:
        return reg(strapp(out, relativeKind(word)), "gr", n);
    }
}

char *transferLong(char *out, uint32_t word, uint32_t constant, unsigned n) {
    out = mnmCondition(out, word);
    switch (field::mode2.of(word)) {
    case 0:
        // The constant is not printed in this mode, so the text is the same whatever the second
        // word holds.
        return reg(strapp(out, transferKind(word)), "ar", n);
    case 1:
        return hex(strapp(reg(strapp(out, transferKind(word)), "ar", n), " + "), constant);
    case 2:
        return hex(strapp(out, transferKind(word)), constant);
    default:
        return hex(strapp(out, relativeKind(word)), constant);
    }
}

char *memoryLong(char *out, uint32_t word, uint32_t constant, unsigned n) {
    // The address is built apart because memoryAccess may put it on either side of the "=". The
    // longest form, such as "[ar7+=0123abcd]", has 15 characters.
    char address[32];
    char *a = address;
    switch (field::mode2.of(word)) {
    case 0:
        a = strapp(hex(strapp(a, "["), constant), "]");
        break;
    case 1:
        a = strapp(hex(strapp(reg(strapp(a, "["), "ar", n), "+="), constant), "]");
        break;
    case 2:
        a = strapp(hex(strapp(reg(strapp(a, "["), "ar", n), "="), constant), "]");
        break;
    default:
        // Encoder.cpp searches for the exact text "[ reserved ]" and replaces its 12 characters,
        // so the wording must stay the same here and in make_addr.
        a = kv2105 ? strapp(hex(strapp(reg(strapp(a, "["), "ar", n), "+"), constant), "]")
                   : strapp(a, "[ reserved ]");
        break;
    }
    *a = '\0';
    return memoryAccess(out, word, address);
}

// The modified register and its new value; `operand` writes GRn or the constant word, which
// is all the short and the long form differ in.
template <typename Operand>
char *modification(char *out, uint32_t word, unsigned n, Operand operand) {
    const unsigned a = modifiedRegister(word);
    out = reg(out, "ar", a);
    switch (field::mode2.of(word)) {
    case 0:
        return reg(strapp(out, "="), "ar", n);
    case 1:
        // Adding to the register itself is shortened: with n = 2, a = 2 gives "ar2+=" and a = 1
        // gives "ar1=ar2+", each followed by the operand.
        if (a == n)
            return operand(strapp(out, "+="));
        return operand(strapp(reg(strapp(out, "="), "ar", n), "+"));
    case 2:
        return operand(strapp(out, "="));
    default:
        return kv2105 ? operand(strapp(out, "=pc+")) : strapp(out, "Reserved");
    }
}

char *addressModify(char *out, uint32_t word, unsigned n) {
    // With the direction bit clear no register changes, and the mode and register fields are left
    // out of the text. The long form still shows its constant.
    if (!field::direction.of(word))
        return strapp(out, "nul");
    return modification(out, word, n, [n](char *at) { return reg(at, "gr", n); });
}

char *addressModifyLong(char *out, uint32_t word, uint32_t constant, unsigned n) {
    if (!field::direction.of(word))
        return hex(strapp(out, "nul "), constant);
    return modification(out, word, n, [constant](char *at) { return hex(at, constant); });
}

} // namespace

// The returned end lets calls nest without searching for a terminator. The caller provides the
// room and writes the final '\0'.
char *strapp(char *dst, const char *source) {
    while (*source)
        *dst++ = *source++;
    return dst;
}

char *T32b_to_hex(uint32_t value, char *out) {
    static constexpr char digits[] = "0123456789abcdef";
    // Fills from the right, lowest digit first, and keeps leading zeros: 0x1a gives "0000001a".
    // Encoder.cpp recognizes a constant by this fixed width of eight lower-case digits.
    for (int i = 7; i >= 0; --i) {
        out[i] = digits[value & 15];
        value >>= 4;
    }
    return out + 8;
}

const char *make_vect_arg(int select) { return vectorOperands[select & 3]; }

char *mnmCondition(char *out, uint32_t word) {
    // No condition ends in a space, so the texts that follow, such as " goto " and " return",
    // begin with one.
    return strapp(out, conditions[field::condition.of(word)]);
}

// The caller owns the terminated text. The digit serves for both registers, so mode 1 with digit 2
// gives "[ar2+=gr2]".
std::unique_ptr<char[]> make_addr(int mode, int digit) {
    auto text = std::make_unique<char[]>(30);
    const unsigned n = static_cast<unsigned>(digit);
    char *out = text.get();
    switch (mode & 7) {
    case 0:
        out = strapp(putDigit(strapp(out, "[gr"), n), "]");
        break;
    case 1:
        out = strapp(putDigit(strapp(reg(out, "[ar", n), "+=gr"), n), "]");
        break;
    case 2:
        out = strapp(putDigit(strapp(reg(out, "[ar", n), "=gr"), n), "]");
        break;
    case 3:
        out = kv2105 ? strapp(putDigit(strapp(reg(out, "[ar", n), "+gr"), n), "]")
                     : strapp(out, "[ reserved ]");
        break;
    case 4:
        out = strapp(reg(out, "[ar", n), "]");
        break;
    case 5:
        out = strapp(putDigit(strapp(reg(out, "[ar", n), "++gr"), n), "]");
        break;
    case 6:
        out = strapp(reg(out, "[--ar", n), "]");
        break;
    default:
        out = strapp(reg(out, "[ar", n), "++]");
        break;
    }
    *out = '\0';
    return text;
}

// Reads only the word and not the generation flag; Encoder.cpp relies on this when it shares one
// table of scalar texts between generations.
char *mnmSPCode(char *out, uint32_t word) {
    const uint32_t part = field::scalar.of(word);
    // Encoder.cpp matches " with  nul " at the end of a line, with both spaces, so the spaces
    // around "nul" are significant.
    if (part == 0)
        return strapp(out, " nul ");
    const unsigned x = field::x.of(word);
    const RegText y(field::y.of(word));
    const RegText z(field::z.of(word));

    // An operation with neither a result nor flags would have no effect; this combination encodes
    // a shift of Y into X instead.
    if (!field::writesResult.of(word) && !field::keepsFlags.of(word)) {
        out = strapp(strapp(reg(out, "gr", x), " = "), y.text);
        int count = static_cast<int>(field::shiftCount.of(word));
        // The count is a six-bit signed number, and negative means right: 5 prints a left shift by
        // 5, while 60 becomes -4 and prints a right shift by 4. A stored 32 becomes -32 and prints
        // as a right shift by 0.
        if (count >= 32)
            count -= 64;
        const unsigned kind = field::shiftKind.of(word);
        if (count < 0)
            return decimal(strapp(out, rightShifts[kind]),
                           count == -32 ? 0 : static_cast<unsigned>(-count));
        return decimal(strapp(out, leftShifts[kind]), static_cast<unsigned>(count));
    }

    if (field::writesResult.of(word))
        out = strapp(reg(out, "gr", x), " = ");
    const bool arithmetic = field::arithmetic.of(word);
    const unsigned code = field::operation.of(word);
    // The same code means different things in the two tables: with Y = 1 and Z = 2, code 6 is
    // "gr2+gr1" in arithmetic and "gr1 xor gr2" in logic.
    out = expand(out, arithmetic ? arithmeticOps[code] : logicOps[code], y.text, z.text);
    if (!field::keepsFlags.of(word))
        out = strapp(out, arithmetic ? " noflags" : " noflags ");
    return out;
}

} // namespace mnemonic

int mnmPut(char *text, uint32_t word, uint32_t constant, int kv2105) {
    using namespace mnemonic;
    // The parameter hides the variable of the same name, hence the qualified name. The store must
    // come before the first helper call.
    mnemonic::kv2105 = kv2105;

    char *out = text;
    // The marker bit has opposite senses: "*" means set in the second generation and clear in the
    // first. Encoder::markerBit applies the same rule in reverse.
    const bool marked = field::marker.of(word);
    *out++ = (kv2105 ? marked : !marked) ? '*' : ' ';

    const isa::ClassEncoding &encoding = isa::classify(word);
    const unsigned n = field::digit.of(word);
    using Form = isa::OperandForm;
    switch (encoding.form) {
    case Form::MemoryShort: {
        const auto address = make_addr(static_cast<int>(field::mode.of(word)), n);
        out = memoryAccess(out, word, address.get());
        break;
    }
    case Form::Vector:
        // Only the all-zero word prints "vnul" alone; a word with just the marker bit set goes
        // through vectorInstruction and prints its repeat count.
        out = word == 0 ? strapp(out, "vnul ") : vectorInstruction(out, word);
        *out = '\0';
        // Leaves before the common ending, because a vector word has its vector operation in place
        // of a scalar part.
        return encoding.words;
    // Adds nothing of its own; the line is the marker, " with " and the scalar part.
    case Form::ScalarOnly:
        break;
    case Form::TransferShort:
        out = transferShort(out, word, n);
        break;
    case Form::Return: {
        // The kind bit also changes sense with the generation: set means "ireturn" in the first
        // and clear means it in the second.
        const bool interrupt = field::returnKind.of(word) ? !kv2105 : kv2105;
        out = strapp(mnmCondition(out, word), interrupt ? " ireturn" : " return");
        break;
    }
    case Form::RegisterMove:
        out = strapp(out, DecodeRegister(static_cast<int>(field::d6.of(word)), 0));
        *out++ = '=';
        out = strapp(strapp(out, DecodeRegister(static_cast<int>(field::r6.of(word)), 1)), " set");
        break;
    case Form::MemoryLong:
        out = memoryLong(out, word, constant, n);
        break;
    case Form::AddressModify:
        out = addressModify(out, word, n);
        break;
    case Form::ConstantLoad:
        out = strapp(out, DecodeRegister(static_cast<int>(field::d6.of(word)), 0));
        *out++ = '=';
        out = strapp(T32b_to_hex(constant, out), " set");
        break;
    case Form::AddressModifyLong:
        out = addressModifyLong(out, word, constant, n);
        break;
    case Form::TransferLong:
        out = transferLong(out, word, constant, n);
        break;
    case Form::Illegal:
        out = strapp(out, "illegal instruction");
        break;
    }
    // Every form except Vector ends here, illegal ones included, so their scalar part is still
    // shown.
    out = mnmSPCode(strapp(out, " with "), word);
    *out = '\0';
    return encoding.words;
}
