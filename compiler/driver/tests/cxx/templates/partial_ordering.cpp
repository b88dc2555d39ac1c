// Partial ordering of function templates: among viable templates the more specialised one is
// called (T* over T, const T* over T*, T (&)[N] ... ), and a pair of the same type beats two types.
template <class T> int f(T) { return 1; }
template <class T> int f(T *) { return 2; }
template <class T> int f(const T *) { return 3; }

template <class T, class U> int g(T, U) { return 1; }
template <class T> int g(T, T) { return 2; }
template <class T> int g(T *, T *) { return 3; }

template <class T> int h(T &) { return 1; }
template <class T> int h(const T &) { return 2; }

template <class T> struct W {};
template <class T> int k(T) { return 1; }
template <class T> int k(W<T>) { return 2; }
template <class T> int k(W<T *>) { return 3; }

int main() {
    int i = 0;
    const int ci = 0;
    if (f(i) != 1 || f(&i) != 2 || f(&ci) != 3)
        return 1;
    if (g(1, 'a') != 1 || g(1, 2) != 2 || g(&i, &i) != 3)
        return 2;
    if (h(i) != 1 || h(ci) != 2)
        return 3;
    W<int> wi;
    W<int *> wp;
    if (k(5) != 1 || k(wi) != 2 || k(wp) != 3)
        return 4;
    return 0;
}
