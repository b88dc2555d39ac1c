// Layout packing, field and group widths, and field texts.
#include "debugger/targets/MatrixGrid.h"

#include <cinttypes>
#include <cstdio>

namespace kvgrid {

uint32_t PackLayout(uint64_t sb) {
    uint32_t packed = 0;
    for (int k = 0; k < 32; ++k)
        packed |= uint32_t((sb >> (2 * k + 1)) & 1) << k;
    return packed;
}

uint64_t UnpackLayout(uint32_t packed) {
    uint64_t sb = 0;
    for (int k = 0; k < 32; ++k)
        sb |= uint64_t((packed >> k) & 1) << (2 * k + 1);
    return sb;
}

namespace {
// Walks the bits from `top` down to `bottom`: a set bit closes the field before it.
std::vector<int> widths(uint64_t bits, int top, int bottom) {
    std::vector<int> out;
    int counter = 1;
    for (int b = top; b >= bottom; --b) {
        if ((bits >> b) & 1) {
            out.push_back(counter);
            counter = 1;
        } else {
            ++counter;
        }
    }
    out.push_back(counter);
    return out;
}
} // namespace

std::vector<int> ColumnFields(uint64_t nb) { return widths(nb, 62, 0); }
std::vector<int> RowGroups(uint32_t packed) { return widths(packed, 31, 1); }

std::string FieldText(uint64_t row, int offset, int width, int mode) {
    if (width <= 0 || offset < 0 || offset + width > 64)
        return {};
    const int64_t value = int64_t(row << offset) >> (64 - width);
    const uint64_t mask = width == 64 ? ~uint64_t(0) : (uint64_t(1) << width) - 1;
    char text[32];
    if (mode == kHex)
        std::snprintf(text, sizeof text, "%0*" PRIx64, width / 4, uint64_t(value) & mask);
    else if (mode == kSigned && width > 1)
        std::snprintf(text, sizeof text, "%" PRId64, value);
    else
        std::snprintf(text, sizeof text, "%" PRIu64, uint64_t(value) & mask);
    return text;
}

} // namespace kvgrid
