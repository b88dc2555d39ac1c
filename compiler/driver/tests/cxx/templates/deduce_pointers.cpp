// Deduction through pointer parameters: T* takes the pointee, const T* binds pointers to const and
// to non-const, and T** reaches two levels down.
template <class T> int pointee(T *) { return sizeof(T); }
template <class T> T first(const T *p) { return p[0]; }
template <class T> T deref2(T **pp) { return **pp; }
template <class T> void swapThrough(T *a, T *b) {
    T t = *a;
    *a = *b;
    *b = t;
}
template <class T> T *advance(T *p, int n) { return p + n; }

struct Pair {
    int a, b;
};

int main() {
    int values[4] = {5, 6, 7, 8};
    const int fixed[2] = {11, 12};
    Pair pr = {1, 2};
    if (pointee(values) != static_cast<int>(sizeof(int)))
        return 1;
    if (pointee(&pr) != static_cast<int>(sizeof(Pair)))
        return 2;
    if (first(values) != 5 || first(fixed) != 11)
        return 3;
    int *p = values + 2;
    if (deref2(&p) != 7)
        return 4;
    swapThrough(&values[0], &values[3]);
    if (values[0] != 8 || values[3] != 5)
        return 5;
    swapThrough(&pr.a, &pr.b);
    if (pr.a != 2 || pr.b != 1)
        return 6;
    if (*advance(values, 1) != 6 || advance(fixed, 1) != fixed + 1)
        return 7;
    return 0;
}
