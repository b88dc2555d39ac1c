// Explicit specialisations of a class template's destructor and constructor, and an
// out-of-class destructor of the template itself.
int hits = 0;
template <class T> struct S {
    S();
    ~S();
};
template <class T> S<T>::S() { hits += 100; }
template <class T> S<T>::~S() { hits += 1; }
template <> S<int>::S() { hits += 1000; }
template <> S<int>::~S() { hits += 10; }
template <class T> struct Q {
    ~Q() { hits += 5; }
};
template <> Q<long>::~Q() { hits += 50; }
int main() {
    {
        S<int> a;
        S<char> b;
        Q<long> c;
        Q<int> d;
    }
    return hits == 1000 + 100 + 10 + 1 + 50 + 5 ? 0 : 1;
}
