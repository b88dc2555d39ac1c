// Objects of a class with a constructor of its own (and the implicit copy constructor)
// initialised from the class result of a member function, an operator function, a postfix
// operator and a static member function, inline and defined in the class before the use, by
// "=" and by "( )", and such a result passed on by value.
struct Fixed {
    long raw;
    Fixed() : raw(0) {}
    Fixed(int v) : raw(v * 256L) {}
    static Fixed fromRaw(long r) {
        Fixed f;
        f.raw = r;
        return f;
    }
    Fixed doubled() const { return fromRaw(raw * 2); }
    Fixed operator+(const Fixed &o) const { return fromRaw(raw + o.raw); }
    Fixed operator-() const { return fromRaw(-raw); }
    Fixed operator++(int) {
        Fixed old = *this;
        raw += 256;
        return old;
    }
    int whole() const { return (int)(raw / 256); }
};

int wholeOf(Fixed f) { return f.whole(); }

int main() {
    Fixed a(3);
    Fixed b = a.doubled();
    if (b.whole() != 6)
        return 1;
    Fixed c(a + b);
    if (c.whole() != 9)
        return 2;
    Fixed d = -c;
    if (d.whole() != -9)
        return 3;
    Fixed e = a++;
    if (e.whole() != 3 || a.whole() != 4)
        return 4;
    Fixed f = Fixed::fromRaw(512);
    if (f.whole() != 2)
        return 5;
    if (wholeOf(a.doubled()) != 8 || wholeOf(a + f) != 6)
        return 6;
    return 0;
}
