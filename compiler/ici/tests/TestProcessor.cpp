// The test processor: its operand types from TestOperandTypes.def and a plain word frame.

#include "compiler/ici/tests/TestProcessor.h"

namespace QOR::ICI::Testing {

namespace {

// Builds the test processor's tables and supplies its frame layout, register names and the shared
// chunk pool. The constructor expands each row of the operand type list into a makeType call,
// whose kind letter picks the class; only the float default uses the bit count. Row order fixes
// the Type numbers, so it must match TestType.
OpType *makeType(MMF::Arena &arena, const char *name, char kind, int bits, int storeSize,
                 int alignment, bool isSigned) {
    switch (kind) {
    case 'W':
        return new (arena) OpTypeWord32(name, storeSize, alignment, isSigned, false);
    case 'P':
        return new (arena) OpTypeWord32(name, storeSize, alignment, isSigned, true);
    case 'L':
        return new (arena) OpTypeWord64(name, storeSize, alignment, isSigned);
    default:
        return new (arena) OpTypeFloat(name, bits, storeSize, alignment);
    }
}

constexpr char WORD32 = 'W', POINTER = 'P', WORD64 = 'L', FLOAT = 'F';

} // namespace

TestProcessor::TestProcessor(MMF::Arena &arena, bool installTypes) : ProcessorSpecific(arena) {
    // Leaves the type table without even its null entry.
    if (!installTypes)
        return;
    TypesTable *types = getTypesTable();
    // Takes index 0, so the first row becomes Type 1, typeInt.
    types->installType(nullptr);
#define OPERAND_TYPE(name, kind, bits, storeSize, alignment, isSigned)                             \
    types->installType(makeType(arena, name, kind, bits, storeSize, alignment, isSigned));
#include "compiler/ici/tests/TestOperandTypes.def"
#undef OPERAND_TYPE
    getConventionTable()->installConvention(new (arena) CallingConvention(arena, 0, typeInt));
}

// Ignores alignment: offset 4 with size 2 gives slot 4 and next 6.
void TestProcessor::localOffset(int offset, int size, int, int &next, int &slot) const {
    slot = offset;
    next = offset + size;
}

void TestProcessor::paramOffset(int offset, int size, int, int &next, int &slot) const {
    slot = offset;
    next = offset + size;
}

const char *TestProcessor::getPhysRegisterName(Reg reg) const {
    static const char *const names[] = {"-", "r1", "r2", "r3", "r4", "r5", "r6", "fp", "sp"};
    return reg <= 8 ? names[reg] : "?";
}

} // namespace QOR::ICI::Testing

namespace QOR::ICI::Testing {

MMF::ChunkPool &runChunks() {
    // Never deleted, so no destructor runs at exit; the heap comes first because the pool draws on
    // it.
    static MMF::LinuxMemoryPool *heap = new MMF::LinuxMemoryPool();
    static MMF::ChunkPool *chunks = new MMF::ChunkPool(*heap, true, 4096);
    return *chunks;
}

} // namespace QOR::ICI::Testing
