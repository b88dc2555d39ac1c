// The line ring of the text document and its on-demand growth.
#include "debugger/kvdbg/ui/TextDoc.h"

#include <cstring>

namespace kvdbg {

void LINEINFO::setText(const char *value) {
    const size_t size = std::strlen(value) + 1;
    owned.reset(new char[size]);
    std::memcpy(owned.get(), value, size);
    text = owned.get();
}

LINEINFO &CMvDoc::GetLine(uint32_t n) {
    if (IsEmpty())
        return placeholder_;
    if (!kept(n)) {
        const int64_t d = n < first ? int64_t(n) - int64_t(first) : int64_t(n) - int64_t(last);
        if ((d < 0 ? -d : d) > int64_t(ring.size()) - 1)
            Refill(n);
        else
            Scroll(d);
        if (!kept(n))
            return placeholder_;
    }
    return element(n);
}

void CMvDoc::LoadText(std::istream &in) {
    ring.clear();
    start = 0;
    char buffer[200];
    for (;;) {
        in.getline(buffer, sizeof buffer);
        const bool cut = in.fail() && !in.bad() && in.gcount() == sizeof buffer - 1;
        if (in.gcount() == 0 && !in.good())
            break;
        LINEINFO line;
        line.setText(buffer);
        ring.push_back(std::move(line));
        if (cut)
            in.clear();
        else if (!in.good())
            break;
    }
    first = 0;
    last = ring.empty() ? 0 : uint32_t(ring.size() - 1);
    lastLine = last;
}

void CMvDoc::SetLineCount(uint32_t count) {
    ring.resize(count);
    start = 0;
    first = 0;
    last = count ? count - 1 : 0;
    lastLine = last;
}

} // namespace kvdbg
