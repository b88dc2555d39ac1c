// Arithmetic and compound-assignment operators on a small fixed-point class: members and
// friends, mixed with ints through a converting constructor, compound forms returning *this,
// and unary minus and plus.
class Fixed {
    int raw; // value times 16

public:
    Fixed(int whole = 0) : raw(whole * 16) {}
    static Fixed fromRaw(int r) {
        Fixed f;
        f.raw = r;
        return f;
    }
    int rawValue() const { return raw; }
    Fixed operator-() const { return fromRaw(-raw); }
    Fixed operator+() const { return *this; }
    Fixed &operator+=(const Fixed &o) {
        raw += o.raw;
        return *this;
    }
    Fixed &operator-=(const Fixed &o) {
        raw -= o.raw;
        return *this;
    }
    Fixed &operator*=(const Fixed &o) {
        raw = raw * o.raw / 16;
        return *this;
    }
    Fixed operator/(const Fixed &o) const { return fromRaw(raw * 16 / o.raw); }
    friend Fixed operator+(Fixed a, const Fixed &b) { return a += b; }
    friend Fixed operator-(Fixed a, const Fixed &b) { return a -= b; }
    friend Fixed operator*(Fixed a, const Fixed &b) { return a *= b; }
};

int main() {
    Fixed a(3), b(2);
    if ((a + b).rawValue() != 80 || (a - b).rawValue() != 16)
        return 1;
    if ((a * b).rawValue() != 96 || (a / b).rawValue() != 24)
        return 2;
    // A converting constructor serves either side of a friend operator.
    if ((a + 1).rawValue() != 64 || (1 + a).rawValue() != 64 || (10 - a).rawValue() != 112)
        return 3;
    Fixed c = a;
    c += b;
    c *= 2;
    c -= Fixed::fromRaw(8);
    if (c.rawValue() != 152)
        return 4;
    (c += 1) += 1;
    if (c.rawValue() != 184)
        return 5;
    if ((-a).rawValue() != -48 || (+b).rawValue() != 32 || (-(-a)).rawValue() != 48)
        return 6;
    Fixed half = Fixed(1) / Fixed(2);
    if ((half * 6).rawValue() != 48)
        return 7;
    return 0;
}
