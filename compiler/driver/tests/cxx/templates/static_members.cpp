// Static data members of class templates: each instance has its own, defined once for all
// instances out of class, with an explicitly specialised definition for one instance, and a
// const static member used as a constant.
template <class T> struct Registry {
    static int count;
    static const int size = sizeof(T);
    Registry() { ++count; }
};
template <class T> int Registry<T>::count = 0;
template <> int Registry<double>::count = 100;

template <class T> struct Limits { static T low, high; };
template <class T> T Limits<T>::low = T(1);
template <class T> T Limits<T>::high = T(9);

int main() {
    Registry<int> a, b, c;
    Registry<char> d;
    Registry<double> e;
    if (Registry<int>::count != 3 || Registry<char>::count != 1)
        return 1;
    if (Registry<double>::count != 101)
        return 2;
    if (Registry<long>::count != 0)
        return 3;
    char buffer[Registry<short>::size];
    if (sizeof(buffer) != sizeof(short))
        return 4;
    Limits<int>::high = 20;
    if (Limits<int>::low != 1 || Limits<int>::high != 20 || Limits<long>::high != 9)
        return 5;
    if (&Registry<int>::count == &Registry<char>::count)
        return 6;
    return 0;
}
