// Explicit specialisations of static data members of a class template written after the generic
// definitions: the instance for int takes the specialised values, constant or not, and every
// other instance the generic ones; the addresses of both kinds of constant are taken.
template <class T> struct Registry {
    static const int id;
    static int uses;
    static const long scale;
};
template <class T> const int Registry<T>::id = 7;
template <class T> int Registry<T>::uses = 0;
template <class T> const long Registry<T>::scale = sizeof(T) * 100;
template <> const int Registry<int>::id = 1;
template <> int Registry<int>::uses = 10;
template <> const long Registry<int>::scale = 3;

int table[Registry<int>::id + Registry<char>::id];

int main() {
    if (Registry<int>::id != 1 || Registry<char>::id != 7 || Registry<long>::id != 7)
        return 1;
    if (sizeof(table) != 8 * sizeof(int))
        return 2;
    ++Registry<int>::uses;
    ++Registry<char>::uses;
    if (Registry<int>::uses != 11 || Registry<char>::uses != 1)
        return 3;
    if (Registry<int>::scale != 3 || Registry<char>::scale != 100)
        return 4;
    const int *specialised = &Registry<int>::id;
    const int *generic = &Registry<char>::id;
    return *specialised == 1 && *generic == 7 ? 0 : 5;
}
