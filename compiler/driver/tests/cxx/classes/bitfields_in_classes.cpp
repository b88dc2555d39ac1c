// Bit-fields in classes: packed flags and small counters read and written
// through members, signed and unsigned fields wrapping at their width, a
// bit-field set in a constructor's initialiser list, and one updated with
// compound assignment.
struct Flags {
    unsigned ready : 1;
    unsigned mode : 3;
    unsigned count : 4;
    int delta : 5;
    Flags() : ready(0), mode(2), count(0), delta(-3) {}
    void bump() {
        ++count;
        delta += 2;
    }
};

class Header {
    unsigned version : 4;
    unsigned length : 12;

public:
    Header(unsigned v, unsigned l) : version(v), length(l) {}
    unsigned total() const { return version * 10000 + length; }
    void grow(unsigned by) { length += by; }
};

int main() {
    Flags f;
    if (f.ready != 0 || f.mode != 2 || f.delta != -3)
        return 1;
    f.ready = 1;
    f.mode = 9; // wraps to 1 in three bits
    if (f.ready != 1 || f.mode != 1)
        return 2;
    for (int i = 0; i < 17; ++i)
        f.count = f.count + 1;
    if (f.count != 1) // 17 wraps to 1 in four bits
        return 3;
    f.bump();
    if (f.count != 2 || f.delta != -1)
        return 4;
    f.delta = 15;
    f.delta += 1; // 16 does not fit in a signed five-bit field
    if (f.delta != -16)
        return 5;
    Header h(3, 4000);
    h.grow(95);
    if (h.total() != 34095)
        return 6;
    h.grow(4);
    if (h.total() != 30003) // 4099 wraps to 3 in twelve bits
        return 7;
    return 0;
}
