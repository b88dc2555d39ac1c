// Default template arguments: for class templates (referring to earlier parameters), for
// non-type parameters, for function templates, and defaults given by a later declaration.
template <class T, class U = T *, int N = sizeof(T)> struct Defaults {
    T value;
    U pointer;
    static int size() { return N; }
};

template <class T = int> T make() { return T(7); }
template <class T, class R = long> R widen(T v) { return v; }

template <class T, int N> struct Array;
template <class T, int N = 4> struct Array { T data[N]; };

int main() {
    Defaults<char> a;
    a.value = 'x';
    a.pointer = &a.value;
    if (*a.pointer != 'x' || Defaults<char>::size() != 1)
        return 1;
    if (Defaults<int, char, 9>::size() != 9 || sizeof(Defaults<int, char, 9>().pointer) != 1)
        return 2;
    if (make() != 7 || make<char>() != 7)
        return 3;
    if (sizeof(widen('a')) != sizeof(long) || sizeof(widen<char, short>('a')) != sizeof(short))
        return 4;
    if (sizeof(Array<char>) != 4 || sizeof(Array<char, 2>) != 2)
        return 5;
    return 0;
}
