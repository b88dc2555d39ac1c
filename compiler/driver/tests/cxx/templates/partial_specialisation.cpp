// Partial specialisation of class templates: pointer, const, reference, array and pair-of-same
// patterns are chosen over the primary, and the more specialised of two matching ones wins.
template <class T> struct Kind { static const int value = 0; };
template <class T> struct Kind<T *> { static const int value = 1; };
template <class T> struct Kind<const T> { static const int value = 2; };
template <class T> struct Kind<T &> { static const int value = 3; };
template <class T, int N> struct Kind<T[N]> { static const int value = 10 + N; };
template <class T> struct Kind<const T *> { static const int value = 4; };

template <class A, class B> struct Both { static const int value = 0; };
template <class A> struct Both<A, A> { static const int value = 1; };
template <class A> struct Both<A, int> { static const int value = 2; };
template <> struct Both<int, int> { static const int value = 3; };

int main() {
    if (Kind<int>::value != 0 || Kind<int *>::value != 1 || Kind<const int>::value != 2)
        return 1;
    if (Kind<int &>::value != 3 || Kind<char[5]>::value != 15)
        return 2;
    if (Kind<const char *>::value != 4 || Kind<int **>::value != 1)
        return 3;
    if (Both<char, long>::value != 0 || Both<char, char>::value != 1)
        return 4;
    if (Both<char, int>::value != 2 || Both<int, int>::value != 3)
        return 5;
    return 0;
}
