// errors: 0425@4 0427@6
// An enumeration whose list a syntax error abandoned has no underlying type of its own: its
// values promote as int in arithmetic and comparisons.
enum M { A = 1, B = 4, C = };
struct L {
    enum Mode { Off = 1, Blink = 4, On 8 = };
    Mode mode;
};
int f(M m, L l) { return m + B + (l.mode != 8) + l.mode + l.Blink + (l.mode == L::Off); }
