// The text document of kvdbg's text windows: numbered lines with per-line flags, kept in a ring.
//
// A plain document holds all its lines (a source file, the call stack); a virtual one serves a
// line space far larger than what it keeps and generates lines on demand: asked for a line
// outside the kept range, it refills around it when the distance exceeds the ring, else it
// scrolls the ring by the distance (the disassembly window). A line's flags are also the number
// of the gutter mark the view draws beside it.
#pragma once

#include <cstdint>
#include <istream>
#include <memory>
#include <vector>

namespace kvdbg {

struct LINEINFO {
    const char *text = "";
    uint32_t flags = 0;
    uint32_t extra = 0;            // free for the document: a code address, say
    std::unique_ptr<char[]> owned; // the text's buffer when the line owns it

    void setText(const char *value);
    void take(std::unique_ptr<char[]> value) {
        owned = std::move(value);
        text = owned.get();
    }
    static LINEINFO of(std::unique_ptr<char[]> value) {
        LINEINFO line;
        line.take(std::move(value));
        return line;
    }
    void borrow(const char *value) {
        owned.reset();
        text = value;
    }
};

class CMvDoc {
public:
    virtual ~CMvDoc() = default;

    // Line n; lines outside the kept range are made first (virtual documents).
    virtual LINEINFO &GetLine(uint32_t n);
    virtual void GoToLine(uint32_t) {}
    virtual bool IsVirtual() const { return false; }
    virtual bool IsEmpty() const { return ring.empty(); }
    virtual void Refill(uint32_t) {}
    virtual void Scroll(int64_t) {}

    // Reads text lines of at most 199 characters (the rest of a longer line is the next line)
    // as lines with flags 0.
    void LoadText(std::istream &in);
    // Sizes the ring to `count` plain lines numbered from 0.
    void SetLineCount(uint32_t count);
    LINEINFO &element(uint32_t n) { return ring[(n + start) % ring.size()]; }
    bool kept(uint32_t n) const { return n >= first && n <= last && !ring.empty(); }

    std::vector<LINEINFO> ring;
    uint32_t start = 0;      // line n is ring element (n + start) mod size
    uint32_t first = 0;      // first line kept
    uint32_t last = 0;       // last line kept
    uint32_t lastLine = 0;   // the document's highest line number
    uint32_t lineToShow = 0; // where the views put the caret after an update

private:
    LINEINFO placeholder_;
};

} // namespace kvdbg
