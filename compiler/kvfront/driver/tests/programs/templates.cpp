/* Class templates with type and constant parameters, an instance inside another instance, function
   templates deduced from values, pointers, arrays of a class instance and instances, explicit
   arguments, a default argument, and an explicit specialisation. */
template <class T, int N> struct Buffer {
    T items[N];
    int used;
    void put(T v) { items[used++] = v; }
    int size() const { return N; }
};

template <class T> struct Pair {
    T first;
    Buffer<T, 2> spare;
};

template <class T> T larger(T a, T b) { return a > b ? a : b; }

template <class T> T twice(T *p) { return *p * 2; }

template <class T, int N> T head(Buffer<T, N> &b) { return b.items[0] + N; }

template <int N> int count() { return N; }

template <class T, class R = long> R widen(T v) {
    R r = v;
    return r;
}

template <class T> int kind(T) { return 1; }
template <> int kind<char>(char) { return 2; }

Buffer<int, 4> numbers;
Pair<long> pair;

int main() {
    numbers.used = 0;
    numbers.put(5);
    pair.first = 3;
    int k = 4;
    long wide = widen(7);
    int result = larger(2, 9) + larger('a', 'c') - 'c' + twice(&k) + head(numbers) + count<3>();
    result += (int)wide + kind(1) + kind('x') + (int)pair.first;
    return result == 9 + 8 + 9 + 3 + 7 + 1 + 2 + 3 ? 0 : 1;
}
