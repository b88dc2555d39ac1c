// An explicit specialisation of a static data member of a class template, declared before the
// generic definition: the instance for int takes the specialised value and keeps it constant,
// every other instance the generic one.
template <class T> struct Registry {
    static const int id;
    static int uses;
};
template <> const int Registry<int>::id = 1;
template <> int Registry<int>::uses = 10;
template <class T> const int Registry<T>::id = 7;
template <class T> int Registry<T>::uses = 0;

int main() {
    if (Registry<int>::id != 1 || Registry<char>::id != 7 || Registry<long>::id != 7)
        return 1;
    ++Registry<int>::uses;
    ++Registry<char>::uses;
    if (Registry<int>::uses != 11 || Registry<char>::uses != 1)
        return 2;
    const int *p = &Registry<int>::id;
    return *p == 1 ? 0 : 3;
}
