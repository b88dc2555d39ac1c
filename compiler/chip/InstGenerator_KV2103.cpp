// The chip generator's frame: construction with the pseudo-register variables, the tables of
// those variables, the operations that make one instruction or none, and the helpers every
// generate operation shares (operand sizes, register mapping, numbers, routine labels and the
// internal error).

#include "compiler/chip/InstGenerator_KV2103.h"

#include "compiler/chip/Control.h"
#include "compiler/ici/CompilationUnit.h"
#include "compiler/ici/ExprTab.h"
#include "compiler/tree/Fatal.h"

namespace QOR::ICI::KV {

namespace {

// These two types are the ones a pseudo-register row can name: 2 is unsigned int, one word, and 4
// marks the rows that stand for a register pair.
constexpr Type typeOneWord = 2, typeTwoWord = 4;
// The access values are bit sets, 1 for read and 2 for write, so 3 allows both and a test for one
// direction is a bitwise and.
constexpr uint32_t readWrite = 3, writeOnly = 2, readOnly = 1;
// The fatal diagnostic "(internal) '%s'".
constexpr int internalErrorCode = 253;

} // namespace

// A pair has a register number of its own, apart from its halves: ___ar0gr0 is 17 while ___ar0 is
// 1 and ___gr0 is 9. Two labels may share a register, as ___ar7 and ___sp both name 8. The bound
// must equal the number of rows and match the header's declaration: with fewer rows the rest would
// have null labels, and fillPseudoRegs builds a string from each label.
const PseudoRegRow pr[59] = {
    {"___ar0", 1, typeOneWord, readWrite},       {"___ar1", 2, typeOneWord, readWrite},
    {"___ar2", 3, typeOneWord, readWrite},       {"___ar3", 4, typeOneWord, readWrite},
    {"___ar4", 5, typeOneWord, readWrite},       {"___ar5", 6, typeOneWord, readWrite},
    {"___ar6", 7, typeOneWord, readWrite},       {"___ar7", 8, typeOneWord, readWrite},
    {"___sp", 8, typeOneWord, readWrite},        {"___gr0", 9, typeOneWord, readWrite},
    {"___gr1", 10, typeOneWord, readWrite},      {"___gr2", 11, typeOneWord, readWrite},
    {"___gr3", 12, typeOneWord, readWrite},      {"___gr4", 13, typeOneWord, readWrite},
    {"___gr5", 14, typeOneWord, readWrite},      {"___gr6", 15, typeOneWord, readWrite},
    {"___gr7", 16, typeOneWord, readWrite},      {"___ar0gr0", 17, typeTwoWord, readWrite},
    {"___ar1gr1", 18, typeTwoWord, readWrite},   {"___ar2gr2", 19, typeTwoWord, readWrite},
    {"___ar3gr3", 20, typeTwoWord, readWrite},   {"___ar4gr4", 21, typeTwoWord, readWrite},
    {"___ar5gr5", 22, typeTwoWord, readWrite},   {"___ar6gr6", 23, typeTwoWord, readWrite},
    {"___ar7gr7", 24, typeTwoWord, readWrite},   {"___icc0", 26, typeOneWord, readWrite},
    {"___ica0", 27, typeOneWord, readWrite},     {"___icc1", 28, typeOneWord, readWrite},
    {"___ica1", 29, typeOneWord, readWrite},     {"___occ0", 30, typeOneWord, readWrite},
    {"___oca0", 31, typeOneWord, readWrite},     {"___occ1", 32, typeOneWord, readWrite},
    {"___oca1", 33, typeOneWord, readWrite},     {"___t0", 34, typeOneWord, readWrite},
    {"___t1", 35, typeOneWord, readWrite},       {"___lmicr", 37, typeOneWord, readWrite},
    {"___gmicr", 38, typeOneWord, readWrite},    {"___nb1l", 39, typeOneWord, writeOnly},
    {"___nb1h", 40, typeOneWord, writeOnly},     {"___sbl", 41, typeOneWord, writeOnly},
    {"___sbh", 42, typeOneWord, writeOnly},      {"___f1crl", 43, typeOneWord, writeOnly},
    {"___f1crh", 44, typeOneWord, writeOnly},    {"___f2crl", 45, typeOneWord, writeOnly},
    {"___f2crh", 46, typeOneWord, writeOnly},    {"___vrl", 47, typeOneWord, writeOnly},
    {"___vrh", 48, typeOneWord, writeOnly},      {"___intr", 49, typeOneWord, readOnly},
    {"___icc0ica0", 50, typeTwoWord, readWrite}, {"___icc1ica1", 51, typeTwoWord, readWrite},
    {"___occ0oca0", 52, typeTwoWord, readWrite}, {"___occ1oca1", 53, typeTwoWord, readWrite},
    {"___t0t1", 54, typeTwoWord, readWrite},     {"___pswrpc", 55, typeTwoWord, readWrite},
    {"___nb1", 56, typeTwoWord, writeOnly},      {"___sb", 57, typeTwoWord, writeOnly},
    {"___f1cr", 58, typeTwoWord, writeOnly},     {"___f2cr", 59, typeTwoWord, writeOnly},
    {"___vr", 60, typeTwoWord, writeOnly},
};

// These labels enter the map only when generatorType() is 4. With any other kind, a lookup of
// ___pcr finds nothing. None of them repeats a label of pr.
const PseudoRegRow pr2105[16] = {
    {"___pcr", 62, typeOneWord, readWrite},   {"___lema", 63, typeOneWord, readWrite},
    {"___gema", 64, typeOneWord, readWrite},  {"___lima", 65, typeOneWord, readWrite},
    {"___gima", 66, typeOneWord, readWrite},  {"___irr", 67, typeOneWord, readOnly},
    {"___imr", 68, typeOneWord, readWrite},   {"___gpa", 69, typeOneWord, readWrite},
    {"___lmcr0", 70, typeOneWord, writeOnly}, {"___lmcr1", 71, typeOneWord, writeOnly},
    {"___gmcr0", 72, typeOneWord, writeOnly}, {"___gmcr1", 73, typeOneWord, writeOnly},
    {"___dmac0", 74, typeOneWord, readWrite}, {"___dmac1", 75, typeOneWord, readWrite},
    {"___iop", 76, typeOneWord, readWrite},   {"___iopcr", 77, typeOneWord, readWrite},
};

// Types 3 and 5 give 1, and every other value gives 2 without a check, so 4 gives 2. The caller
// must already know that the type is a two-word integer.
Type getHalfType(Type type) { return type == 3 || type == 5 ? 1 : 2; }

// The chip is handed to the base and also kept with its own type, which spares the type queries
// below a cast.
InstGenerator_KV2103::InstGenerator_KV2103(OperationKind kind, ProcessorSpecificKV2103 *chip)
    : InstGenerator_LowCode(kind, chip), processor(chip) {
    // This runs after the base is constructed, because filling the map asks the base for
    // generatorType().
    fillPseudoRegs();
}

// The first entry of a label wins; the second generation's registers exist only under kind 4.
void InstGenerator_KV2103::fillPseudoRegs() {
    // emplace leaves an existing entry alone, so the order of rows and of tables decides which one
    // a repeated label keeps.
    for (const PseudoRegRow &row : pr)
        pseudoRegs.emplace(row.label, PseudoRegVar{row.reg, row.type, row.access});
    if (generatorType() == 4)
        for (const PseudoRegRow &row : pr2105)
            pseudoRegs.emplace(row.label, PseudoRegVar{row.reg, row.type, row.access});
}

// The operation is made in the generator's arena, so nothing here deletes it; generateInstruction
// places it and its iterator is the answer.
InstIterator InstGenerator_KV2103::nop(Expr src, unsigned comment) const {
    return generateInstruction(make<Nop>(src, comment));
}

// Nothing is generated and the argument is ignored; the caller gets the current position back,
// which is still a valid answer to chain from.
InstIterator InstGenerator_KV2103::special(Instruction *) const { return getIter(); }

// The register jump is never generated: the back end's own passes place indirect jumps.
InstIterator InstGenerator_KV2103::jumpToReg(Reg, Expr, unsigned) const { return getIter(); }

// The answer is the store size in words. Type 0 and numbers past the table are refused before
// getType is called, so a bad operand type ends the compilation instead of indexing outside the
// table.
int InstGenerator_KV2103::sizeOf(Type type) const {
    TypesTable *types = processor->getTypesTable();
    if (type == 0 || type >= types->getNumTypes())
        internalError("operand type " + std::to_string(type) + " has no size");
    return types->getType(type)->getStoreSize();
}

// Unlike sizeOf, an unknown type is not an error here: 0 or a number past the table simply answers
// false, so the test can be made before the type is known to be valid.
bool InstGenerator_KV2103::isFloatType(Type type) const {
    TypesTable *types = processor->getTypesTable();
    return type != 0 && type < types->getNumTypes() && types->getType(type)->isFloat();
}

// The range test must stay to the left of getType, since the short circuit is what keeps a bad
// number from reaching the table.
bool InstGenerator_KV2103::isPointerType(Type type) const {
    TypesTable *types = processor->getTypesTable();
    return type != 0 && type < types->getNumTypes() && types->getType(type)->isPointer();
}

// The base's register table does the conversion. A failed conversion throws, so the initial 0 in
// low never reaches a caller as a register.
Reg InstGenerator_KV2103::mapReg(Reg high) const {
    Reg low = 0;
    if (!convertReg(high, low))
        internalError("register " + std::to_string(high) + " is not a one-word register");
    return low;
}

// The pair comes back through the references, low word first. They hold a usable result only when
// the call returns, because a failed conversion throws.
void InstGenerator_KV2103::mapReg2(Reg high, Reg &low, Reg &highWord) const {
    if (!convertReg2(high, low, highWord))
        internalError("register " + std::to_string(high) + " is not a register pair");
}

// The path runs from the current block through its flow graph to the function, so the generator
// must be positioned in a block before number or routine is used.
ExprTab &InstGenerator_KV2103::exprTab() const {
    return *getBlock()->getCFG()->getFunction()->exprTable();
}

// The number is interned in the current function's table, so the expression belongs with
// operations of that function.
Expr InstGenerator_KV2103::number(int value) const { return exprTab().installNumber(value); }

// Two tables are involved: the external reference goes to the compilation unit, while the label
// expression returned for the call goes to the function's own table.
Expr InstGenerator_KV2103::routine(const std::string &name) const {
    getBlock()->getCFG()->getFunction()->getCU()->addExternRefs(ExternalReference(name, true, 0));
    return exprTab().installLabel(name.c_str(), nullptr);
}

// This never returns, which is why sizeOf and the mapping helpers need no fallback value after
// calling it.
void InstGenerator_KV2103::internalError(const std::string &what) {
    throw IRI::Fatal(internalErrorCode, what.c_str());
}

} // namespace QOR::ICI::KV
