// Static constant members used as objects, not only as values: their addresses taken (also in
// constant initialisers) and bound to const references, for a plain class and for instances of a
// class template, defined only in the class or again outside it without an initialiser; each keeps
// its value and one address.
struct Limits {
    static constexpr int low = -3;
    static constexpr int high = 12;
    static const int step = 5;
    enum Mode { slow, fast };
    static constexpr Mode mode = fast;
};
const int Limits::step;

template <class T> struct Traits {
    static constexpr int size = int(sizeof(T)) + 6;
    static const unsigned mask = 0xf0u;
    static constexpr bool flag = sizeof(T) > 1;
};
template <class T> const unsigned Traits<T>::mask;

template <class T> struct Bounds { static const T limit = 6; };
template <class T> const T Bounds<T>::limit;

constexpr const int *lowest = &Limits::low;
static const int *const highest = &Limits::high;

static const int &larger(const int &a, const int &b) { return a < b ? b : a; }

template <class T> static int readThrough(const T *p) { return int(*p); }

int main() {
    const int *pl = &Limits::low;
    const int *ph = &Limits::high;
    if (*pl != -3 || *ph != 12 || ph - pl == 0 || lowest != pl || highest != ph)
        return 1;
    if (larger(Limits::low, Limits::high) != 12 || &larger(Limits::high, 0) != ph)
        return 2;
    const int &step = Limits::step;
    if (step != 5 || &step != &Limits::step)
        return 3;
    const Limits::Mode *m = &Limits::mode;
    if (*m != Limits::fast)
        return 4;
    const int *ts = &Traits<char>::size;
    if (*ts != int(sizeof(char)) + 6 || ts != &Traits<char>::size)
        return 5;
    if (readThrough(&Traits<double>::size) != int(sizeof(double)) + 6)
        return 6;
    if (readThrough(&Traits<char>::mask) != 0xf0 || &Traits<int>::mask == &Traits<char>::mask)
        return 7;
    const bool &flag = Traits<char>::flag;
    if (flag != (sizeof(char) > 1) || readThrough(&Traits<long long>::flag) != 1)
        return 8;
    const long *limit = &Bounds<long>::limit;
    if (*limit != 6 || readThrough(&Bounds<short>::limit) != 6)
        return 9;
    return 0;
}
