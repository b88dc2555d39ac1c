// Value packs folded by recursion through partial specialisation: the sum, the largest and the
// count of the values of a non-type pack, a pack of a type given as a parameter before it, and
// the results used as constants (an array bound, a template argument, a case label).
template <class T, T... V> struct Sum;
template <class T> struct Sum<T> { static const T value = 0; };
template <class T, T First, T... Rest> struct Sum<T, First, Rest...> {
    static const T value = First + Sum<T, Rest...>::value;
};

template <long... V> struct Largest;
template <long Last> struct Largest<Last> { static const long value = Last; };
template <long First, long... Rest> struct Largest<First, Rest...> {
    static const long tail = Largest<Rest...>::value;
    static const long value = First > tail ? First : tail;
};

template <int Limit, int... V> struct CountAbove { static const int value = 0; };
template <int Limit, int First, int... Rest> struct CountAbove<Limit, First, Rest...> {
    static const int value = (First > Limit ? 1 : 0) + CountAbove<Limit, Rest...>::value;
};

// A value computed from a pack picks the specialisation of another template.
template <int N> struct Parity { static const int value = 0; };
template <> struct Parity<10> { static const int value = 1; };

int classify(int v) {
    switch (v) {
    case Sum<int, 1, 2, 3, 4>::value:
        return 1;
    case Largest<3, -9, 7>::value:
        return 2;
    default:
        return 0;
    }
}

int main() {
    if (Sum<int>::value != 0 || Sum<int, 5>::value != 5 || Sum<int, 1, 2, 3, 4>::value != 10)
        return 1;
    if (Sum<long, 100000L, 200000L, -5L>::value != 299995L)
        return 2;
    if (Sum<char, 'a', 1>::value != 'b')
        return 3;
    if (Largest<3, 9, -4, 8>::value != 9 || Largest<-5, -7>::value != -5 ||
        Largest<42>::value != 42)
        return 4;
    if (CountAbove<2, 1, 5, 3, 2, 7>::value != 3 || CountAbove<0>::value != 0)
        return 5;
    char buffer[Sum<int, 2, 3>::value];
    if (sizeof(buffer) != 5)
        return 6;
    if (Parity<Sum<int, 1, 2, 3, 4>::value>::value != 1 || Parity<Sum<int, 1>::value>::value != 0)
        return 7;
    if (classify(10) != 1 || classify(7) != 2 || classify(3) != 0)
        return 8;
    return 0;
}
