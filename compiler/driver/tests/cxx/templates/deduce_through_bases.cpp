// Deduction through a derived class: a parameter naming a class template (by reference, by
// pointer, or by value) takes an argument of a class derived from one of its instances, the
// nearest instance on the way up deciding; a template template parameter deduces both the
// template and its argument through a base, and a deduced base instance takes part in
// overload resolution against a non-template.
template <class T> struct Holder {
    T value;
    Holder() : value(T()) {}
    T get() const { return value; }
};
template <class T, int N> struct Sized : Holder<T> {
    int size() const { return N; }
};
struct Ints : Holder<int> {
    Ints() { value = 7; }
};
struct Chars : Sized<char, 3> {
    Chars() { value = 'c'; }
};
struct More : Ints {};

template <class T> struct Code { static const int value = 0; };
template <> struct Code<char> { static const int value = 1; };
template <> struct Code<int> { static const int value = 2; };

template <class T> int kind(const Holder<T> &) { return Code<T>::value; }
template <class T> T fetch(const Holder<T> *h) { return h->get(); }
template <class T> T copyOut(Holder<T> h) { return h.value; }
template <class T, int N> int count(const Sized<T, N> &s) { return s.size() * N; }

template <template <class> class H, class T> T through(const H<T> &h) { return h.get(); }

static int pick(const Holder<int> &) { return 10; }
template <class T> int pick(const Holder<T> &) { return 20; }

int main() {
    Ints ints;
    Chars chars;
    More more;
    if (kind(ints) != 2 || kind(chars) != 1 || kind(more) != 2)
        return 1;
    if (fetch(&ints) != 7 || fetch(&chars) != 'c' || fetch(&more) != 7)
        return 2;
    if (copyOut(ints) != 7 || copyOut(chars) != 'c')
        return 3;
    if (count(chars) != 9)
        return 4;
    if (through(ints) != 7 || through(chars) != 'c')
        return 5;
    // The non-template needs the same derived-to-base conversion and wins the tie.
    if (pick(ints) != 10 || pick(chars) != 20)
        return 6;
    return 0;
}
