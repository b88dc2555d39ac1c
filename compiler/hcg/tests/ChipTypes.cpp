// The chip's fundamental types as kvcpp describes them, for the generator's tests and benchmark.

#include "compiler/hcg/tests/ChipTypes.h"

namespace QOR::HCG::Testing {

// Turns a fixed table indexed by type code into the entries of a new types description, then adds
// the underlying types and the pointer sizes. Sizes count 32-bit address units while the last
// column counts value bits, so char fills a whole unit for 8 bits and double takes two for 64.
IRI::TypesDescriptionImpl *makeChipTypes() {
    static const struct {
        const char *name;
        int size, alignment, bits;
    } rows[IRI::TPCODE_COUNT] = {
        {"none", 0, 0, 0},
        {"void", 0, 0, 0},
        {"char", 1, 1, 8},
        {"signed char", 1, 1, 8},
        {"unsigned char", 1, 1, 8},
        {"short", 1, 1, 16},
        {"unsigned short", 1, 1, 16},
        {"int", 1, 1, 32},
        {"unsigned int", 1, 1, 32},
        {"long", 2, 2, 64},
        {"unsigned long", 2, 2, 64},
        {"long long", 2, 2, 64},
        {"unsigned long long", 2, 2, 64},
        {"bool", 1, 1, 32},
        {"wchar_t", 1, 1, 16},
        {"char16_t", 1, 1, 16},
        {"char32_t", 1, 1, 32},
        {"float", 1, 1, 32},
        {"double", 2, 2, 64},
        {"long double", 2, 2, 64},
        {"Bit", 1, 1, 1},
        {"_Complex float", 8, 4, 32},
        {"_Complex double", 16, 4, 64},
        {"_Complex long double", 16, 4, 64},
        {"std::nullptr_t", 1, 1, 32},
    };
    IRI::TypesDescriptionImpl::FundamentalEntry entries[IRI::TPCODE_COUNT];
    // The index is the type code, so the rows must stay in the order of the codes; a row left out
    // at the end compiles and yields zeros and a null name.
    for (int i = 0; i < IRI::TPCODE_COUNT; ++i)
        entries[i] = {{rows[i].size, rows[i].alignment, rows[i].bits},
                      const_cast<char *>(rows[i].name)};
    IRI::TypesDescriptionImpl::DataHolder data{};
    data.numFundTypes = IRI::TPCODE_COUNT;
    data.entries = entries;
    data.charUnder = IRI::TP_SCHAR;
    data.wcharTUnder = IRI::TP_INT;
    data.char16TUnder = IRI::TP_UINT;
    data.char32TUnder = IRI::TP_UINT;
    data.boolUnder = IRI::TP_UINT;
    data.varPointer = {1, 1};
    data.funPointer = {1, 1};
    data.memberVarPointer = {1, 1};
    // Three units: the virtual table pointer's offset or -2, the function's address or slot
    // offset, and the object pointer's adjustment.
    data.memberFunPointer = {3, 1};
    data.charBit = 32;
    return new IRI::TypesDescriptionImpl(&data);
}

} // namespace QOR::HCG::Testing
