// A function template whose only parameter is a template template parameter: it is deduced from
// an argument of an instance, by value, by reference and through a pointer, and a second argument
// of another template makes the deduction fail so that the other overload is chosen.
template <class T> struct Box { T v; };
template <class T> struct Pair { T a, b; };

template <template <class> class C> int sizeOfInt(C<int>) { return sizeof(C<int>); }
template <template <class> class C> int widenTo(const C<int> &, C<char> *) { return 1; }
int widenTo(...) { return 2; }
template <template <class> class C> C<long> rebind(const C<int> &) { return C<long>(); }

int main() {
    Box<int> b;
    Pair<int> p;
    Box<char> bc;
    Pair<char> pc;
    if (sizeOfInt(b) != sizeof(int) || sizeOfInt(p) != 2 * sizeof(int))
        return 1;
    if (widenTo(b, &bc) != 1 || widenTo(b, &pc) != 2)
        return 2;
    if (sizeof(rebind(p)) != 2 * sizeof(long))
        return 3;
    return 0;
}
