// Candidates of an overloaded operator: a member and a non-member both viable, the one needing
// no conversion of its left operand winning; a built-in operator reached through a conversion
// function when no user operator fits; a non-member taking a converted left operand, which a
// member cannot; an enumeration's own operator over the built-in one; and a const member
// chosen for a const object while a non-const one serves the others.
struct Num {
    int v;
    Num(int x) : v(x) {}
    int operator+(const Num &o) const { return v + o.v + 1000; }
    int operator-(int o) { return v - o; }
    int operator-(int o) const { return v - o + 500; }
};
static int operator+(const Num &a, int b) { return a.v + b; }
static int operator*(const Num &a, const Num &b) { return a.v * b.v; }

struct Level {
    int l;
    operator int() const { return l; }
};

enum Day { Mon, Tue, Wed };
static Day operator++(Day &d) {
    d = d == Wed ? Mon : Day(d + 1);
    return d;
}
static bool operator<(Day a, Day b) { return int(a) > int(b); }

int main() {
    Num a(3), b(4);
    // Num + Num: the member takes both exactly; Num + int: the non-member needs no conversion.
    if (a + b != 1007 || a + 5 != 8)
        return 1;
    // 2 * a converts the left operand, which only a non-member can take.
    if (2 * a != 6 || a * 3 != 9)
        return 2;
    const Num c(10);
    if (a - 1 != 2 || c - 1 != 509)
        return 3;
    Level x = {5}, y = {7};
    if (!(x < y) || x + y != 12 || -x != -5)
        return 4;
    Day d = Wed;
    ++d;
    if (d != Mon || !(Tue < Mon) || (Mon < Tue))
        return 5;
    return 0;
}
