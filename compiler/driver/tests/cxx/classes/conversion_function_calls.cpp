// A conversion function called by name: through "." and "->", to a pointer type, qualified by its
// class, through this, and in templates, also with a dependent
// target type; its address taken as a pointer to member.
struct Counter {
    int n;
    operator int() const { return n; }
    operator const char *() const { return n > 0 ? "pos" : "neg"; }
    int twice() const { return (*this).operator int() * 2; }
    int viaThis() const { return this->operator int() + 1; }
};

struct Wrapped {
    long v;
    operator long() const { return v; }
};

template <class T> int asInt(const T &t) { return t.operator int(); }
template <class R, class T> R convert(const T *t) { return t->operator R(); }

int main() {
    Counter c = {4};
    Counter *p = &c;
    if (c.operator int() != 4)
        return 1;
    if (p->operator int() + 1 != 5)
        return 2;
    if (*c.operator const char *() != 'p' || p->operator const char *()[1] != 'o')
        return 3;
    if (c.Counter::operator int() != 4)
        return 4;
    if (c.twice() != 8 || c.viaThis() != 5)
        return 5;
    if (asInt(c) != 4)
        return 6;
    Wrapped w = {7};
    if (convert<long>(&w) != 7 || convert<int>(p) != 4)
        return 7;
    int (Counter::*member)() const = &Counter::operator int;
    if ((c.*member)() != 4)
        return 8;
    return 0;
}
