// Friends defined in a class template: operator== and operator< defined inline as friends are found
// for each instance through argument-dependent lookup, and a friend function reaches private data.
template <class T> class Money {
    T cents;

public:
    explicit Money(T c) : cents(c) {}
    friend bool operator==(const Money &a, const Money &b) { return a.cents == b.cents; }
    friend bool operator<(const Money &a, const Money &b) { return a.cents < b.cents; }
    friend Money operator+(const Money &a, const Money &b) { return Money(a.cents + b.cents); }
    friend T raw(const Money &m) { return m.cents; }
};

template <class T> bool between(const T &lo, const T &v, const T &hi) {
    return !(v < lo) && !(hi < v);
}

int main() {
    Money<int> a(100), b(250), c(100);
    if (!(a == c) || a == b)
        return 1;
    if (!(a < b) || b < a)
        return 2;
    if (raw(a + b) != 350)
        return 3;
    Money<long> big(5000000L);
    if (raw(big + big) != 10000000L)
        return 4;
    if (!between(a, Money<int>(200), b) || between(a, Money<int>(300), b))
        return 5;
    return 0;
}
