// Constructor templates: a class built from any pointer-and-length range, from an instance of a
// sibling class template, and a constructor template that never acts as the copy constructor.
static int copies;

template <class T> struct Range {
    T sum;
    int count;
    template <class P> Range(P begin, P end) : sum(0), count(0) {
        for (; begin != end; ++begin, ++count)
            sum += *begin;
    }
    template <class U> Range(const Range<U> &other) : sum(static_cast<T>(other.sum)), count(-1) {}
    Range(const Range &other) : sum(other.sum), count(other.count) { ++copies; }
};

struct Any {
    int size;
    template <class T> Any(const T &) : size(sizeof(T)) {}
};

int main() {
    int a[4] = {1, 2, 3, 4};
    Range<long> r(a, a + 4);
    if (r.sum != 10 || r.count != 4)
        return 1;
    const char *text = "abc";
    Range<int> t(text, text + 3);
    if (t.sum != 'a' + 'b' + 'c')
        return 2;
    Range<int> converted(r);
    if (converted.sum != 10 || converted.count != -1)
        return 3;
    Range<long> copy(r);
    if (copy.count != 4 || copies != 1)
        return 4;
    Any x(3.0), y('c');
    if (x.size != static_cast<int>(sizeof(double)) || y.size != 1)
        return 5;
    return 0;
}
